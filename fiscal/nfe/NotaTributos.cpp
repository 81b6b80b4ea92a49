// The item's tax groups, each at most once per item (matched on ID_ITEM) except the fuel origins:
// ICMS, PIS, COFINS, fuel with its origins, ICMS due to the destination state and new vehicle; and the
// copy of an item with all its groups.
#include "fiscal/nfe/NotaTributos.h"

#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/LinhasDaNota.h"
#include "platform/dataset/MemDataset.h"

#include <QStringList>

#include <vector>

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// A group's columns as engine fields, so that load and store read one list.
struct TColunas {
    // The pointers lead into the item the list was built from, so a list must not outlive that
    // item. Each pair's first part is the column name, which is also used as the parameter name on
    // a store.
    std::vector<std::pair<QString, int*>> inteiros;
    std::vector<std::pair<QString, Currency*>> valores;
    std::vector<std::pair<QString, QString*>> textos;

    // The order is fixed: integers, then values, then texts. The SQL builders take column names
    // from here, so a column added to a group's list reaches both its SELECT and its store.
    QStringList nomes() const {
        QStringList r;
        for (const auto& i : inteiros)
            r << i.first;
        for (const auto& v : valores)
            r << v.first;
        for (const auto& t : textos)
            r << t.first;
        return r;
    }
    // Reads the current row of a query or of an in-memory dataset alike. The constness is that of
    // the list only; the item behind the pointers is overwritten.
    void ler(const TDataSet& q) const {
        for (const auto& [nome, campo] : inteiros)
            *campo = q.FieldByName(nome).AsInteger();
        for (const auto& [nome, campo] : valores)
            *campo = q.FieldByName(nome).AsCurrency();
        for (const auto& [nome, campo] : textos)
            *campo = q.FieldByName(nome).AsString();
    }
    // What a missing row reads as.
    void zerar() const {
        // Writes the same values that a query without rows would give, so an item loads alike from
        // the note's rows and from the database. It also wipes what an earlier item left in the
        // fields.
        for (const auto& i : inteiros)
            *i.second = 0;
        for (const auto& v : valores)
            *v.second = Currency();
        for (const auto& t : textos)
            t.second->clear();
    }
    // Binds only the group's own columns; the caller binds ID_ITEM. apararTextos matters only for
    // the groups with texts, fuel and vehicle, and both of those ask for it.
    void gravar(TSQLQuery& q, bool apararTextos) const {
        for (const auto& [nome, campo] : inteiros)
            p(q, nome).SetAsInteger(*campo);
        for (const auto& [nome, campo] : valores)
            p(q, nome).SetAsCurrency(*campo);
        for (const auto& [nome, campo] : textos)
            p(q, nome).SetAsString(apararTextos ? aparar(*campo) : *campo);
    }
};

// Column named as its engine field unless given.
template <class T> std::pair<QString, T*> col(const char* nome, T& campo) {
    // Keeps the address of campo, not its value, so campo must be a field that lives on and not a
    // temporary.
    return {QString::fromLatin1(nome), &campo};
}

// For PIS this gives SELECT FIRST 1 CST, INDSOMAPISST, VBC, PPIS and so on, FROM NF_ITEM_PIS. The
// lowest ID wins if an item has more than one row, a rule that LerLinhasDaNota has to follow too.
QString selecao(const QString& tabela, const TColunas& g) {
    return QStringLiteral("SELECT FIRST 1 ") + g.nomes().join(QStringLiteral(", ")) +
           QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ID_ITEM = :ID_ITEM ORDER BY ID");
}

// Updates the item's row or inserts it if there is none, which keeps a group to one row per item.
// The separator ', :' puts the colon on each name after the first, whose colon comes from the
// piece before: CST and VBC become ':ID_ITEM, :CST, :VBC'. The group needs at least one column, or
// the SQL would have a dangling comma.
QString gravacao(const QString& tabela, const TColunas& g) {
    const QStringList nomes = g.nomes();
    return QStringLiteral("UPDATE OR INSERT INTO ") + tabela + QStringLiteral(" (ID_ITEM, ") +
           nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:ID_ITEM, :") +
           nomes.join(QStringLiteral(", :")) + QStringLiteral(") MATCHING (ID_ITEM)");
}

// With the note's rows read (a note being built), the item's group row comes from there: 1 when it
// has one, 0 when it has none; -1 when the item must be read from the database.
int lida(TFiscal& f, int idItem, const QString& tabela, const TColunas& g) {
    // Both tests are needed: the engine may have no rows read, or may be asked for an item that is
    // not among them, such as one inserted since.
    if (!f.LinhasDaNota || !f.LinhasDaNota->conhece(idItem))
        return -1;
    if (const TMemDataset* linha = f.LinhasDaNota->linha(tabela, idItem)) {
        g.ler(*linha);
        return 1;
    }
    // The item is known but has no row in this table. That is a final answer, so the fields are
    // cleared and the database is not asked.
    g.zerar();
    return 0;
}

// Tries the rows already read and turns to the database only on -1. Either way each field of the
// group is set, so nothing of the previous item remains.
void carregar(TFiscal& f, int idItem, const QString& texto, const QString& tabela, const TColunas& g) {
    if (lida(f, idItem, tabela, g) >= 0)
        return;
    executar(f, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(selecao(tabela, g));
        p(q, "ID_ITEM").SetAsInteger(idItem);
        q.Open();
        // A missing row reads as zeros and empty texts.
        g.ler(q);
    });
}

// Writes to the database only. Rows held in LinhasDaNota are not changed, so a load that is served
// from them still gives the values from the time they were read.
void salvar(TFiscal& f, int idItem, const QString& texto, const QString& tabela, const TColunas& g,
            bool apararTextos) {
    executar(f, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(gravacao(tabela, g));
        p(q, "ID_ITEM").SetAsInteger(idItem);
        g.gravar(q, apararTextos);
        q.ExecSQL();
    });
}

// Removal inside the caller's transaction (an item copy must not commit half-way); it fails with the
// data module's own message.
void remover(TFiscal& f, int idItem, const QString& tabela) {
    // Built outside the try because the handler also puts it in the message.
    const QString sql = QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ID_ITEM = :ID_ITEM");
    try {
        executar(f, QString(), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(sql);
            p(q, "ID_ITEM").SetAsInteger(idItem);
            q.ExecSQL();
        });
    } catch (const std::exception& e) {
        // The statement in the message still shows :ID_ITEM, not the number, as the value was
        // bound as a parameter.
        throw EDatabaseError(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") + sql +
                             QStringLiteral("\r") + MensagemDe(e));
    }
}

// Tells a missing row from a row of zeros, which a plain load cannot. PIS and COFINS depend on
// that difference, since their missing row reads as CST 49.
int contar(TFiscal& f, int idItem, const QString& texto, const QString& tabela) {
    return executar(f, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT COUNT(*) T FROM ") + tabela +
                              QStringLiteral(" WHERE ID_ITEM = :ID_ITEM"));
        p(q, "ID_ITEM").SetAsInteger(idItem);
        q.Open();
        return c(q, "T").AsInteger();
    });
}

// Besides load and store, this list is what CampoInteiroICMS and CampoValorICMS search, so a
// column left out here cannot be reached by name either.
TColunas icms(fiscal::TItemNota& f) {
    TColunas g;
    // The kind of list decides the conversion: a field placed here is read and bound as an
    // integer, those below as Currency.
    g.inteiros = {col("MODBC", f.MODBC), col("MODBCST", f.MODBCST), col("MOTDESICMSST", f.MOTDESICMSST),
                  col("MOTDESICMS", f.MOTDESICMS)};
    g.valores = {col("VBC", f.VBC),
                 col("PICMS", f.PICMS),
                 col("VICMS", f.VICMS),
                 col("PFCP", f.PFCP),
                 col("VFCP", f.VFCP),
                 col("VBCFCP", f.VBCFCP),
                 col("PMVAST", f.PMVAST),
                 col("PREDBCST", f.PREDBCST),
                 col("VBCST", f.VBCST),
                 col("PICMSST", f.PICMSST),
                 col("VICMSST", f.VICMSST),
                 col("VBCFCPST", f.VBCFCPST),
                 col("PFCPST", f.PFCPST),
                 col("VFCPST", f.VFCPST),
                 col("VICMSSTDESON", f.VICMSSTDESON),
                 col("PREDBC", f.PREDBC),
                 col("VICMSDESON", f.VICMSDESON),
                 col("VICMSOP", f.VICMSOP),
                 col("PDIF", f.PDIF),
                 col("VICMSDIF", f.VICMSDIF),
                 col("PFCPDIF", f.PFCPDIF),
                 col("VFCPDIF", f.VFCPDIF),
                 col("VFCPEFET", f.VFCPEFET),
                 col("VBCSTRET", f.VBCSTRET),
                 col("PST", f.PST),
                 col("VICMSSUBSTITUTO", f.VICMSSUBSTITUTO),
                 col("VICMSSTRET", f.VICMSSTRET),
                 col("VBCFCPSTRET", f.VBCFCPSTRET),
                 col("PFCPSTRET", f.PFCPSTRET),
                 col("VFCPSTRET", f.VFCPSTRET),
                 col("VBCEFET", f.VBCEFET),
                 col("PREDBCEFET", f.PREDBCEFET),
                 col("PICMSEFET", f.PICMSEFET),
                 col("VICMSEFET", f.VICMSEFET),
                 col("QBCMONORET", f.QBCMONORET),
                 col("ADREMICMSRET", f.ADREMICMSRET),
                 col("VICMSMONORET", f.VICMSMONORET),
                 col("PCREDSN", f.PCREDSN),
                 col("VCREDICMSSN", f.VCREDICMSSN)};
    return g;
}

TColunas pis(fiscal::TItemNota& f) {
    TColunas g;
    // Column and field names differ here: the table's CST is the item's PIS, and its VBC is
    // PIS_VBC, because the plain VBC field belongs to ICMS. Taking the plain field would make the
    // two groups overwrite each other.
    g.inteiros = {col("CST", f.PIS), col("INDSOMAPISST", f.INDSOMAPISST)};
    g.valores = {col("VBC", f.PIS_VBC), col("PPIS", f.PPIS), col("VPIS", f.VPIS),
                 col("QBCPROD", f.PIS_QBCPROD), col("VALIQPROD", f.PIS_VALIQPROD)};
    return g;
}

TColunas cofins(fiscal::TItemNota& f) {
    TColunas g;
    // Mirrors PIS: CST goes to the field COFINS, and base, quantity and rate have the COFINS_
    // prefix to keep them apart from the PIS and fuel fields.
    g.inteiros = {col("CST", f.COFINS), col("INDSOMACOFINSST", f.INDSOMACOFINSST)};
    g.valores = {col("VBC", f.COFINS_VBC), col("PCOFINS", f.PCOFINS), col("VCOFINS", f.VCOFINS),
                 col("QBCPROD", f.COFINS_QBCPROD), col("VALIQPROD", f.COFINS_VALIQPROD)};
    return g;
}

TColunas combustivel(fiscal::TItemNota& f) {
    TColunas g;
    // CPRODANP also decides whether the group exists: SalvarCombustivel removes the row when it is
    // 0, and a missing row loads as 0.
    g.inteiros = {col("CPRODANP", f.CPRODANP)};
    g.valores = {col("PGLP", f.PGLP),           col("PGNN", f.PGNN),   col("PGNI", f.PGNI),
                 col("VPART", f.VPART),         col("QTEMP", f.QTEMP), col("QBCPROD", f.QBCPROD),
                 col("VALIQPROD", f.VALIQPROD), col("VCIDE", f.VCIDE)};
    g.textos = {col("DESCANP", f.DESCANP), col("CODIF", f.CODIF), col("UFCONS", f.UFCONS)};
    return g;
}

TColunas interestadual(fiscal::TItemNota& f) {
    TColunas g;
    // All of the group is Currency. VBCUFDEST is the one that SalvarICMSInterestadual checks to
    // choose between storing and removing.
    g.valores = {col("VBCUFDEST", f.VBCUFDEST),       col("PICMSINTER", f.PICMSINTER),
                 col("PICMSUFDEST", f.PICMSUFDEST),   col("VICMSUFDEST", f.VICMSUFDEST),
                 col("VBCFCPUFDEST", f.VBCFCPUFDEST), col("PFCPUFDEST", f.PFCPUFDEST),
                 col("VFCPUFDEST", f.VFCPUFDEST)};
    return g;
}

TColunas veiculo(fiscal::TItemNota& f) {
    TColunas g;
    g.inteiros = {col("TPOP", f.TPOP),     col("ANOMOD", f.ANOMOD),   col("ANOFAB", f.ANOFAB),
                  col("TPVEIC", f.TPVEIC), col("ESPVEIC", f.ESPVEIC), col("CONDVEIC", f.CONDVEIC),
                  col("LOTA", f.LOTA),     col("TPREST", f.TPREST)};
    // Many of these look like numbers but are kept as text, so leading zeros survive. The columns
    // PESOL and PESOB are the vehicle's weights and go to the VN_ fields, not to the weights that
    // the note's volumes use.
    g.textos = {col("CCOR", f.CCOR),
                col("CILIN", f.CILIN),
                col("TPCOMB", f.TPCOMB),
                col("CHASSI", f.CHASSI),
                col("XCOR", f.XCOR),
                col("NSERIE", f.NSERIE),
                col("NMOTOR", f.NMOTOR),
                col("CMT", f.CMT),
                col("DIST", f.DIST),
                col("TPPINT", f.TPPINT),
                col("VIN", f.VIN),
                col("CMOD", f.CMOD),
                col("CCORDENATRAN", f.CCORDENATRAN),
                col("POT", f.POT),
                col("PESOL", f.VN_PESOL),
                col("PESOB", f.VN_PESOB)};
    return g;
}

// The column lists point into the value; a store only reads through them.
fiscal::TItemNota& paraGravar(const fiscal::TItemNota& item) {
    // The group builders take a non-const item because a load writes through the pointers. The
    // cast holds good only while the list is used for names and gravar; calling ler or zerar on it
    // would change an item that the caller passed as const.
    return const_cast<fiscal::TItemNota&>(item);
}

// These names serve both as table names in the SQL and as keys of the rows read ahead.
// LerLinhasDaNota and the loads must use the same constant, or a group would seem to be missing
// from each item.
const QString kICMS = QStringLiteral("NF_ITEM_ICMS");
const QString kPIS = QStringLiteral("NF_ITEM_PIS");
const QString kCOFINS = QStringLiteral("NF_ITEM_COFINS");
const QString kComb = QStringLiteral("NF_ITEM_COMB");
const QString kInter = QStringLiteral("NF_ITEM_ICMS_INTER");
const QString kVeic = QStringLiteral("NF_ITEM_VEIC_NOVO");

} // namespace

void fiscal::TNotaTributos::LerLinhasDaNota() {
    // Built aside and handed to the engine only at the end. If one of the reads throws, the engine
    // keeps whatever it had and never sees a half-filled set, in which an unread group would pass
    // for a missing one.
    auto linhas = std::make_shared<fiscal::TLinhasDaNota>();
    // Reads one table for the whole note and indexes it by the item id found in column chave. With
    // the items and six groups this makes seven queries however many items the note has, in place
    // of at least one per group and item.
    auto ler = [&](const QString& tabela, const QString& sql, const QString& chave) {
        auto t = std::make_unique<fiscal::TLinhasDaNota::TTabela>();
        executar(m_f, QString(), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(sql);
            p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
            q.Open();
            q.CopiarPara(t->linhas);
        });
        // The first row of an item, as the loads of one item read it.
        int n = 0;
        // n is the row's position counted from 1, and it moves on for repeated items too, so it
        // stays in step with the dataset. Rows of items 10, 10 and 12 give 10 at 1 and 12 at 3.
        for (t->linhas.First(); !t->linhas.Eof(); t->linhas.Next()) {
            const int id = t->linhas.FieldByName(chave).AsInteger();
            ++n;
            // Rows come ordered by ID, so the first one kept is the lowest ID, the same row that
            // selecao picks with FIRST 1. A plain insert would keep the last row instead.
            if (!t->porItem.contains(id))
                t->porItem.insert(id, n);
        }
        linhas->tabelas[tabela] = std::move(t);
    };
    // The item table is indexed by its own ID, while the groups below are indexed by ID_ITEM.
    ler(fiscal::kTabelaItens, fiscal::selecaoItens(QStringLiteral("I.ID_NF = :ID_NF ORDER BY I.ID")),
        QStringLiteral("ID"));
    fiscal::TItemNota nomes; // only the groups' column names are read
    // The fuel origins are not among the groups, since an item can have many;
    // ListarOrigensCombustivel queries them each time.
    const std::pair<QString, TColunas> grupos[] = {
        {kICMS, icms(nomes)},           {kPIS, pis(nomes)},
        {kCOFINS, cofins(nomes)},       {kComb, combustivel(nomes)},
        {kInter, interestadual(nomes)}, {kVeic, veiculo(nomes)}};
    // The note's id is matched on NF_ITENS, so each group is joined to it. The column names get
    // the prefix G. because both tables have an ID and may share other names.
    for (const auto& [tabela, g] : grupos)
        ler(tabela,
            QStringLiteral("SELECT G.ID_ITEM, G.") + g.nomes().join(QStringLiteral(", G.")) +
                QStringLiteral(" FROM ") + tabela +
                QStringLiteral(" G JOIN NF_ITENS I ON I.ID = G.ID_ITEM WHERE I.ID_NF = :ID_NF ORDER BY G.ID"),
            QStringLiteral("ID_ITEM"));
    // From here on the loads of this note's items answer from memory. Later changes in the
    // database show only after another call.
    m_f.LinhasDaNota = std::move(linhas);
}

void fiscal::TNotaTributos::CarregarICMS(int idItem, TItemNota& item) {
    // An item without an ICMS row loads as zeros; there is no special default as for PIS and
    // COFINS.
    carregar(m_f, idItem, QStringLiteral("Erro ao buscar ICMS do Item!\r"), kICMS, icms(item));
}

void fiscal::TNotaTributos::SalvarICMS(int idItem, const TItemNota& item) {
    // Always stores, even when all values are zero, so a saved item has an ICMS row. The other
    // groups can remove theirs.
    salvar(m_f, idItem, QStringLiteral("Erro ao salvar ICMS do Item!\r"), kICMS, icms(paraGravar(item)),
           false);
}

int* fiscal::TNotaTributos::CampoInteiroICMS(TItemNota& item, const QString& coluna) {
    // Gives the address of the item's own field, so the caller can read or change it through the
    // pointer for as long as the item lives. The list is temporary, but the loop keeps it alive
    // while it runs, and the pointer does not depend on it.
    for (const auto& [nome, campo] : icms(item).inteiros)
        if (nome == coluna)
            return campo;
    // Reached for an unknown name and also for a value column such as VICMS, which only
    // CampoValorICMS finds. The comparison is case-sensitive. Callers have to check for null.
    return nullptr;
}

Currency* fiscal::TNotaTributos::CampoValorICMS(TItemNota& item, const QString& coluna) {
    // Searches the Currency columns only; an integer column such as MODBC gives null here.
    for (const auto& [nome, campo] : icms(item).valores)
        if (nome == coluna)
            return campo;
    return nullptr;
}

void fiscal::TNotaTributos::CarregarPIS(int idItem, TItemNota& item) {
    // Three outcomes: 1 means the fields are already filled, 0 that the item is known to have no
    // row, and -1 that the database must be asked. Only the last one goes on to contar.
    const int lido = lida(m_f, idItem, kPIS, pis(item));
    if (lido == 1)
        return;
    // The order of the test matters: with lido 0 the count is skipped and no query is made. lida
    // has by then set PIS to 0, which is a valid index but not the default wanted, so the lines
    // below set it again.
    if (lido == 0 || contar(m_f, idItem, QStringLiteral("Erro ao contar PIS!\r"), kPIS) == 0) {
        // No PIS row: the item reads as CST 49 (other operations) with nothing to pay.
        item.PIS = 49;
        item.PIS_VBC = item.PPIS = item.VPIS = item.PIS_QBCPROD = item.PIS_VALIQPROD = Currency();
        item.INDSOMAPISST = 0;
        return;
    }
    // Reached only when the database holds a row, so the CST read is a stored one, including a
    // stored 0.
    carregar(m_f, idItem, QStringLiteral("Erro ao carregar PIS!\r"), kPIS, pis(item));
}

void fiscal::TNotaTributos::SalvarPIS(int idItem, const TItemNota& item) {
    // A negative CST means no PIS group, and the row goes. CST 0 is stored like any other. After a
    // removal, a fresh load from the database gives 49, not the negative value.
    if (item.PIS < 0)
        return remover(m_f, idItem, kPIS);
    salvar(m_f, idItem, QStringLiteral("Erro ao atualizar PIS!\r"), kPIS, pis(paraGravar(item)), false);
}

void fiscal::TNotaTributos::CarregarCOFINS(int idItem, TItemNota& item) {
    // The same three outcomes as in CarregarPIS; a change to the default of one tax should be
    // weighed for the other.
    const int lido = lida(m_f, idItem, kCOFINS, cofins(item));
    if (lido == 1)
        return;
    if (lido == 0 || contar(m_f, idItem, QStringLiteral("Erro ao contar COFINS!\r"), kCOFINS) == 0) {
        // Without a row the item reads as CST 49 with zero amounts. The fields are set one by one
        // since lida clears them only when it answers 0, not when it answers -1.
        item.COFINS = 49;
        item.COFINS_VBC = item.PCOFINS = item.VCOFINS = item.COFINS_QBCPROD = item.COFINS_VALIQPROD =
            Currency();
        item.INDSOMACOFINSST = 0;
        return;
    }
    carregar(m_f, idItem, QStringLiteral("Erro ao carregar COFINS!\r"), kCOFINS, cofins(item));
}

void fiscal::TNotaTributos::SalvarCOFINS(int idItem, const TItemNota& item) {
    // Negative removes, 0 and above stores, as for PIS.
    if (item.COFINS < 0)
        return remover(m_f, idItem, kCOFINS);
    salvar(m_f, idItem, QStringLiteral("Erro ao atualizar COFINS!\r"), kCOFINS, cofins(paraGravar(item)),
           false);
}

void fiscal::TNotaTributos::CarregarCombustivel(int idItem, TItemNota& item) {
    // A missing row leaves CPRODANP at 0, which SalvarCombustivel takes as no fuel, so loading and
    // saving an item without fuel creates no row.
    carregar(m_f, idItem, QStringLiteral("Erro ao carregar Combustível!\r"), kComb, combustivel(item));
}

void fiscal::TNotaTributos::SalvarCombustivel(int idItem, const TItemNota& item) {
    // The origins stay: they go only with the item.
    if (item.CPRODANP == 0)
        return remover(m_f, idItem, kComb);
    salvar(m_f, idItem, QStringLiteral("Erro ao atualizar combustivel!\r"), kComb,
           combustivel(paraGravar(item)), true);
}

Currency fiscal::TNotaTributos::ListarOrigensCombustivel(int idItem, TMemDataset& dados) {
    // TRIM takes off any padding that the CASE gives the shorter label, 8 characters against 9.
    // Any INDIMPORT other than 0 is labelled as imported.
    executar(m_f, QStringLiteral("Erro ao carregar dados da origem do combustível!\r"),
             [&](TOperacaoFiscal& op) {
                 TSQLQuery& q = op.sql(QStringLiteral(
                     "SELECT ID, INDIMPORT, TRIM(CASE WHEN INDIMPORT = 0 THEN 'NACIONAL' ELSE 'IMPORTADO' "
                     "END) DESCR_IND_IMPORT, "
                     "CUFORIG, PORIG FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = :ID_ITEM ORDER BY ID"));
                 p(q, "ID_ITEM").SetAsInteger(idItem);
                 q.Open();
                 q.CopiarPara(dados);
             });
    // The sum is taken by the database over the same item's rows. COALESCE is needed because SUM
    // over no rows is null; an item without origins gives 0, and shares of 60 and 40 give 100.
    return executar(
        m_f, QStringLiteral("Erro ao somar porcentagem da origem do combustível!\r"),
        [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral(
                "SELECT COALESCE(SUM(PORIG), 0) T FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = :ID_ITEM"));
            p(q, "ID_ITEM").SetAsInteger(idItem);
            q.Open();
            return c(q, "T").AsCurrency();
        });
}

void fiscal::TNotaTributos::InserirOrigemCombustivel() {
    // Takes the item and the origin's data from the engine, not from arguments, so ID_Item must be
    // right before the call. The new row's ID replaces the engine's ID, which is the one
    // ExcluirOrigemCombustivel deletes.
    m_f.ID = executar(m_f, QStringLiteral("Erro ao salvar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO NF_ITEM_COMB_ORIG (ID_ITEM, INDIMPORT, CUFORIG, PORIG) "
                                  "VALUES (:ID_ITEM, :INDIMPORT, :CUFORIG, :PORIG) RETURNING ID"));
        p(q, "ID_ITEM").SetAsInteger(m_f.ID_Item);
        p(q, "INDIMPORT").SetAsInteger(m_f.INDIMPORT);
        p(q, "CUFORIG").SetAsInteger(m_f.CUFORIG);
        p(q, "PORIG").SetAsCurrency(m_f.PORIG);
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

void fiscal::TNotaTributos::ExcluirOrigemCombustivel() {
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_ITEM_COMB_ORIG WHERE ID = ") +
                            QString::number(m_f.ID));
}

void fiscal::TNotaTributos::CarregarICMSInterestadual(int idItem, TItemNota& item) {
    carregar(m_f, idItem, QStringLiteral("Erro ao carregar ICMS interestadual!\r"), kInter,
             interestadual(item));
}

void fiscal::TNotaTributos::SalvarICMSInterestadual(int idItem, const TItemNota& item) {
    // The base alone decides: with VBCUFDEST at zero the row is removed, even if other fields of
    // the group are filled.
    if (item.VBCUFDEST == Currency())
        return remover(m_f, idItem, kInter);
    salvar(m_f, idItem, QStringLiteral("Erro ao atualizar ICMS interestadual!\r"), kInter,
           interestadual(paraGravar(item)), false);
}

void fiscal::TNotaTributos::CarregarVeiculoNovo(int idItem, TItemNota& item) {
    carregar(m_f, idItem, QStringLiteral("Erro ao carregar veiculo novo!\r"), kVeic, veiculo(item));
}

void fiscal::TNotaTributos::SalvarVeiculoNovo(int idItem, const TItemNota& item) {
    // A chassis of 6 characters or fewer means no vehicle.
    if (TKdBase::ContarCaracteres(item.CHASSI) <= 6)
        return remover(m_f, idItem, kVeic);
    salvar(m_f, idItem, QStringLiteral("Erro ao atualizar carro novo!\r"), kVeic, veiculo(paraGravar(item)),
           true);
}

int fiscal::TNotaTributos::CopiarItem(int idNF, int idItem) {
    // One transaction: a failure leaves no copied item nor any of its groups.
    return executar(m_f, QString(), [&](TOperacaoFiscal&) {
        // The order is essential: the source item is loaded first, then ID_NF is switched to the
        // target note, and only then is the item inserted. Switching after the insert would put
        // the copy in the note the engine was on before.
        m_f.ID_Item = idItem;
        m_f.CarregarItem();
        m_f.ID_NF = idNF;
        const int novo = m_f.InserirItem();
        // Copies one group by way of the engine's fields: load under the source id, change
        // ID_Item, save under the new id. Going through the TFiscal members applies the usual
        // rules, so a source without fuel, destination ICMS or vehicle gets no such row in the
        // copy, while one without PIS gets a stored row with CST 49.
        auto copiarGrupo = [&](void (TFiscal::*carregarGrupo)(), void (TFiscal::*salvarGrupo)()) {
            m_f.ID_Item = idItem;
            (m_f.*carregarGrupo)();
            m_f.ID_Item = novo;
            (m_f.*salvarGrupo)();
        };
        copiarGrupo(&TFiscal::CarregarCOFINS, &TFiscal::SalvarCOFINS);
        copiarGrupo(&TFiscal::CarregarCombustivel, &TFiscal::SalvarCombustivel);
        // The origins are held in memory before the first insert, since the loop below adds rows
        // to the table they came from.
        TMemDataset origens;
        m_f.ID_Item = idItem;
        m_f.ListarOrigensCombustivel(origens);
        // InserirOrigemCombustivel takes its item from ID_Item. Without this switch the origins
        // would be added once more to the source.
        m_f.ID_Item = novo;
        // With no origins Eof is true at once and nothing is inserted. Each turn overwrites the
        // engine's INDIMPORT, CUFORIG, PORIG and ID.
        for (origens.First(); !origens.Eof(); origens.Next()) {
            m_f.INDIMPORT = origens.FieldByName(QStringLiteral("INDIMPORT")).AsInteger();
            m_f.CUFORIG = origens.FieldByName(QStringLiteral("CUFORIG")).AsInteger();
            m_f.PORIG = origens.FieldByName(QStringLiteral("PORIG")).AsCurrency();
            InserirOrigemCombustivel();
        }
        copiarGrupo(&TFiscal::CarregarICMS, &TFiscal::SalvarICMS);
        copiarGrupo(&TFiscal::CarregarICMSInterestadual, &TFiscal::SalvarICMSInterestadual);
        copiarGrupo(&TFiscal::CarregarPIS, &TFiscal::SalvarPIS);
        copiarGrupo(&TFiscal::CarregarVeiculoNovo, &TFiscal::SalvarVeiculoNovo);
        m_f.ID_Item = novo;
        // The engine is left on the copy: ID_Item is the new item and ID_NF the target note. A
        // caller that wants to go on with the source must set both again.
        return novo;
    });
}

// TFiscal's members of this part.

void TFiscal::LerLinhasDaNota() {
    fiscal::TNotaTributos(*this).LerLinhasDaNota();
}

void TFiscal::CarregarICMS() {
    // The group methods get the id and the item as arguments, so they can also work on an item
    // other than the engine's current one. Here both come from the engine and have to belong
    // together.
    fiscal::TNotaTributos(*this).CarregarICMS(ID_Item, ItemAtual());
}

void TFiscal::SalvarICMS() {
    fiscal::TNotaTributos(*this).SalvarICMS(ID_Item, ItemAtual());
}

int* TFiscal::CampoInteiroICMS(const QString& coluna) {
    // The pointer leads into the current item, so fetch it again after the engine moves to another
    // one.
    return fiscal::TNotaTributos(*this).CampoInteiroICMS(ItemAtual(), coluna);
}

Currency* TFiscal::CampoValorICMS(const QString& coluna) {
    return fiscal::TNotaTributos(*this).CampoValorICMS(ItemAtual(), coluna);
}

void TFiscal::CarregarPIS() {
    fiscal::TNotaTributos(*this).CarregarPIS(ID_Item, ItemAtual());
}

void TFiscal::SalvarPIS() {
    fiscal::TNotaTributos(*this).SalvarPIS(ID_Item, ItemAtual());
}

void TFiscal::CarregarCOFINS() {
    fiscal::TNotaTributos(*this).CarregarCOFINS(ID_Item, ItemAtual());
}

void TFiscal::SalvarCOFINS() {
    fiscal::TNotaTributos(*this).SalvarCOFINS(ID_Item, ItemAtual());
}

void TFiscal::CarregarCombustivel() {
    fiscal::TNotaTributos(*this).CarregarCombustivel(ID_Item, ItemAtual());
}

void TFiscal::SalvarCombustivel() {
    fiscal::TNotaTributos(*this).SalvarCombustivel(ID_Item, ItemAtual());
}

void TFiscal::ListarOrigensCombustivel(TMemDataset& dados) {
    // The sum is kept in TotalPORIG, which is refreshed only by this call. After an origin is
    // added or deleted, list again before relying on the total.
    TotalPORIG = fiscal::TNotaTributos(*this).ListarOrigensCombustivel(ID_Item, dados);
}

void TFiscal::InserirOrigemCombustivel() {
    fiscal::TNotaTributos(*this).InserirOrigemCombustivel();
}

void TFiscal::ExcluirOrigemCombustivel() {
    fiscal::TNotaTributos(*this).ExcluirOrigemCombustivel();
}

void TFiscal::CarregarICMSInterestadual() {
    fiscal::TNotaTributos(*this).CarregarICMSInterestadual(ID_Item, ItemAtual());
}

void TFiscal::SalvarICMSInterestadual() {
    fiscal::TNotaTributos(*this).SalvarICMSInterestadual(ID_Item, ItemAtual());
}

void TFiscal::CarregarVeiculoNovo() {
    fiscal::TNotaTributos(*this).CarregarVeiculoNovo(ID_Item, ItemAtual());
}

void TFiscal::SalvarVeiculoNovo() {
    fiscal::TNotaTributos(*this).SalvarVeiculoNovo(ID_Item, ItemAtual());
}

int TFiscal::CopiarItem(int idNF, int idItem) {
    // Returns the new item's id; a failure comes as an exception.
    return fiscal::TNotaTributos(*this).CopiarItem(idNF, idItem);
}
