// The MDF-e record: the manifest row and its children (loading places, states crossed, drivers,
// trailers, unloading places with their documents, insurance with its endorsements), the list of
// manifests and the editing windows' choice lists.
#include "fiscal/transport/libMDF.h"

#include "fiscal/transport/ClonagemMDFe.h"
#include "fiscal/transport/EmissaoMDFe.h"
#include "fiscal/transport/EventosMDFe.h"
#include "fiscal/transport/ImpressaoMDFe.h"
#include "fiscal/transport/MontagemMDFe.h"

#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/DocumentosBR.h"

#include <initializer_list>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// The columns shared by the INSERT, the UPDATE and the SELECT of the MDF row, so the three
// statements cannot drift apart. A new column also needs its line in gravarColunas and in
// Carregar: one that is listed here but not bound there has a placeholder without a value. ID and
// CHAVE are left out on purpose of these statements: ID is the row's key, and CHAVE is neither
// loaded by Carregar nor written by Inserir or Alterar.
const QStringList kColunas = {
    QStringLiteral("TPEMIT"),     QStringLiteral("SERIE"),       QStringLiteral("NMDF"),
    QStringLiteral("DHEMI"),      QStringLiteral("DHINIVIAGEM"), QStringLiteral("UFINI"),
    QStringLiteral("UFFIM"),      QStringLiteral("RNTRC"),       QStringLiteral("CIOT"),
    QStringLiteral("VEIC_CINT"),  QStringLiteral("VEIC_PLACA"),  QStringLiteral("VEIC_RENAVAM"),
    QStringLiteral("VEIC_TARA"),  QStringLiteral("VEIC_CAP_KG"), QStringLiteral("VEIC_CAP_M3"),
    QStringLiteral("VEIC_TPROD"), QStringLiteral("VEIC_TPCAR"),  QStringLiteral("VEIC_UF"),
    QStringLiteral("CUNID"),      QStringLiteral("QCARGA"),      QStringLiteral("VCARGA"),
    QStringLiteral("CSTAT"),      QStringLiteral("NPROT"),       QStringLiteral("XMOTIVO"),
    QStringLiteral("INFCPL"),     QStringLiteral("INFADFISCO")};

// Builds the VALUES list from the same column names, giving ":TPEMIT, :SERIE, :NMDF" and so on, in
// the order of kColunas. The order has to match the column list of the INSERT, since SQL pairs the
// two by position.
QString parametros() {
    QStringList r;
    for (const QString& col : kColunas)
        r << u':' + col;
    return r.join(QStringLiteral(", "));
}

// Reduces a typed CPF to its digits before it is stored, so that a masked and an unmasked entry of
// the same number give the same text in MDF_CONDUTORES.
QString digitos(const QString& t) {
    return TKdBase::ExtrairNumeros(t, true);
}

using Itens = std::initializer_list<std::pair<const char*, int>>;

// Refills a combo from (label, code) pairs and then selects the entry whose code is `padrao`. A
// negative `padrao` fills the list without touching the selection; a code found in no pair would
// set an empty text.
void preencher(TComboItens& combo, Itens itens, int padrao) {
    // Emptied first, so calling a loader again on the same combo does not double its entries.
    combo.Limpar();
    QString texto;
    for (const auto& [t, codigo] : itens) {
        // The labels are narrow literals with accented letters, read as UTF-8; the source file has
        // to stay in that encoding.
        const QString s = QString::fromUtf8(t);
        combo.Adicionar(s, codigo);
        if (codigo == padrao)
            texto = s;
    }
    // The test is against 0 inclusive because 0 is a real code: the body types use it for "Não
    // Aplicável" and select it by default. The choice is made after the loop, once the whole list
    // is in the combo.
    if (padrao >= 0)
        combo.DefinirTexto(texto);
}

} // namespace

TMDF::TMDF() = default;

// ---------------------------------------------------------------- the MDF row

namespace {

// Binds one value for each name in kColunas, for both the INSERT and the UPDATE. The ID is not
// bound here: the INSERT gets it back from the database and Alterar binds it itself. The values
// are those in the object at the time of the call, so any change to a field must come before it.
void gravarColunas(TSQLQuery& q, const TMDF& m) {
    p(q, "TPEMIT").SetAsInteger(m.TPEMIT);
    p(q, "SERIE").SetAsInteger(m.SERIE);
    p(q, "NMDF").SetAsInteger(m.NMDF);
    p(q, "DHEMI").SetAsDateTime(m.DHEMI);
    p(q, "DHINIVIAGEM").SetAsDateTime(m.DHINIVIAGEM);
    p(q, "UFINI").SetAsString(m.UFINI);
    p(q, "UFFIM").SetAsString(m.UFFIM);
    p(q, "RNTRC").SetAsString(m.RNTRC);
    p(q, "CIOT").SetAsString(m.CIOT);
    p(q, "VEIC_CINT").SetAsString(m.VEIC_CINT);
    p(q, "VEIC_PLACA").SetAsString(m.VEIC_PLACA);
    p(q, "VEIC_RENAVAM").SetAsString(m.VEIC_RENAVAM);
    p(q, "VEIC_TARA").SetAsInteger(m.VEIC_TARA);
    p(q, "VEIC_CAP_KG").SetAsInteger(m.VEIC_CAP_KG);
    p(q, "VEIC_CAP_M3").SetAsInteger(m.VEIC_CAP_M3);
    p(q, "VEIC_TPROD").SetAsInteger(m.VEIC_TPROD);
    p(q, "VEIC_TPCAR").SetAsInteger(m.VEIC_TPCAR);
    p(q, "VEIC_UF").SetAsString(m.VEIC_UF);
    p(q, "CUNID").SetAsInteger(m.CUNID);
    p(q, "QCARGA").SetAsCurrency(m.QCARGA);
    p(q, "VCARGA").SetAsCurrency(m.VCARGA);
    p(q, "CSTAT").SetAsInteger(m.CSTAT);
    p(q, "NPROT").SetAsString(m.NPROT);
    p(q, "XMOTIVO").SetAsString(m.XMOTIVO);
    p(q, "INFCPL").SetAsString(m.INFCPL);
    p(q, "INFADFISCO").SetAsString(m.INFADFISCO);
}

} // namespace

void TMDF::Inserir() {
    // Refused before a number is taken or a row left without key.
    if (const QString recusa = fiscal::EmissaoRecusadaPeloLeiaute(58, Config->CNPJEmissor());
        !recusa.isEmpty())
        throw Exception(recusa);
    // A new draft starts as a copy of the newest manifest, read through the data module's own query: its
    // failure reaches the caller with the data module's message.
    DataModulo->AbrirSQL(QStringLiteral("SELECT MAX(ID) M FROM MDF"));
    // ID_MDF points at the manifest being copied from here until the insert returns the new ID. If
    // that ID matches no row, Carregar sets the row's fields to zero or empty, and the draft
    // starts blank.
    ID_MDF = DataModulo->Consulta->FieldByName(QStringLiteral("M")).AsInteger();
    // Closed before Carregar runs; the ID has already been taken from the shared query.
    DataModulo->Consulta->Close();
    Carregar();
    // Declared outside the operation so that the handler below can tell whether a number was
    // reserved before the failure: still 0 means the reservation itself did not finish.
    int numero = 0;
    try {
        executar(*this, QStringLiteral("Erro ao inserir MDF!\r"), [&](TOperacaoFiscal& op) {
            // Taken in this transaction from the shared reservation: two terminals never get the same
            // number, and a failed insert gives it back.
            numero = Config->ReservarNumero(TDocumentoNumerado::MDFe);
            // These assignments replace what Carregar has just copied, so they must stay after it
            // and before gravarColunas. The copied vehicle, route, cargo and notes stay as they
            // were; series, number, status, protocol, reason and emission time belong to the new
            // draft.
            SERIE = Config->SerieMDF();
            NMDF = numero;
            CSTAT = 0;
            NPROT.clear();
            XMOTIVO.clear();
            // The key is not among the inserted columns; clearing it keeps the object from
            // carrying a previous manifest's key next to the new row.
            CHAVE.clear();
            // DHINIVIAGEM is not reset here and keeps the copied trip start. Alterar moves it up
            // to the new emission time when the draft is saved.
            DHEMI = QDateTimeToDateTime(Relogio::atual().agora());
            TSQLQuery& q =
                op.sql(QStringLiteral("INSERT INTO MDF (") + kColunas.join(QStringLiteral(", ")) +
                       QStringLiteral(") VALUES (") + parametros() + QStringLiteral(") RETURNING ID"));
            // Runs after the overwrites above, since it reads the fields at this moment.
            gravarColunas(q, *this);
            q.Open();
            // The statement returns the generated key as a one-row result, which is why it is
            // opened and not executed. From here on ID_MDF is the new draft, and the child-row
            // methods work on it.
            ID_MDF = c(q, "ID").AsInteger();
        });
    } catch (...) {
        // The setting went back with the rollback; its cache follows it.
        if (numero > 0)
            Config->AvancarNumero(TDocumentoNumerado::MDFe, numero);
        // The same exception goes on to the caller, with the message the operation gave it.
        throw;
    }
}

// Reads the row ID_MDF into the fields. A missing row is not an error: each field read here
// becomes zero or empty, so values of a previously loaded manifest do not linger. CHAVE, the
// insurance fields and ID_MDF itself are left untouched.
void TMDF::Carregar() {
    executar(*this, QStringLiteral("Erro ao buscar dados do MDF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ") + kColunas.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM MDF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_MDF);
        q.Open();
        // Taken once, before the readers below, which check it so that no column is read from an
        // empty result.
        const bool vazio = q.IsEmpty();
        // Four readers by type, each giving its zero value when there is no row: 0, an empty text,
        // the zero date and a zero amount.
        auto i = [&](const char* n) { return vazio ? 0 : c(q, QLatin1String(n)).AsInteger(); };
        auto t = [&](const char* n) { return vazio ? QString() : c(q, QLatin1String(n)).AsString(); };
        auto d = [&](const char* n) { return vazio ? TDateTime(0) : c(q, QLatin1String(n)).AsDateTime(); };
        auto m = [&](const char* n) { return vazio ? Currency() : c(q, QLatin1String(n)).AsCurrency(); };
        TPEMIT = i("TPEMIT");
        SERIE = i("SERIE");
        NMDF = i("NMDF");
        DHEMI = d("DHEMI");
        DHINIVIAGEM = d("DHINIVIAGEM");
        UFINI = t("UFINI");
        UFFIM = t("UFFIM");
        RNTRC = t("RNTRC");
        CIOT = t("CIOT");
        VEIC_CINT = t("VEIC_CINT");
        VEIC_PLACA = t("VEIC_PLACA");
        VEIC_RENAVAM = t("VEIC_RENAVAM");
        VEIC_TARA = i("VEIC_TARA");
        VEIC_CAP_KG = i("VEIC_CAP_KG");
        VEIC_CAP_M3 = i("VEIC_CAP_M3");
        VEIC_TPROD = i("VEIC_TPROD");
        VEIC_TPCAR = i("VEIC_TPCAR");
        VEIC_UF = t("VEIC_UF");
        CUNID = i("CUNID");
        QCARGA = m("QCARGA");
        VCARGA = m("VCARGA");
        CSTAT = i("CSTAT");
        NPROT = t("NPROT");
        XMOTIVO = t("XMOTIVO");
        INFCPL = t("INFCPL");
        INFADFISCO = t("INFADFISCO");
    });
}

// Rewrites the whole set of columns in kColunas, status and protocol included, from the object's
// fields. The manifest must therefore have been loaded first: calling this on an object with only
// ID_MDF set would blank the rest of the row.
void TMDF::Alterar() {
    // With an emission at 10:00 and a start at 08:00 the start becomes 10:00; a start at 12:00
    // stays. An unset start (0) is earlier than any current emission and is filled the same way.
    // The field itself changes, so the caller sees the corrected time.
    if (DHINIVIAGEM < DHEMI)
        DHINIVIAGEM = DHEMI;
    executar(*this, QStringLiteral("Erro ao atualizar MDF!\r"), [&](TOperacaoFiscal& op) {
        // Gives "TPEMIT = :TPEMIT, SERIE = :SERIE, ..."; the placeholders carry the column names,
        // which lets gravarColunas serve this statement as well as the INSERT.
        QStringList sets;
        for (const QString& col : kColunas)
            sets << col + QStringLiteral(" = :") + col;
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE MDF SET ") + sets.join(QStringLiteral(", ")) +
                              QStringLiteral(" WHERE ID = :ID"));
        gravarColunas(q, *this);
        // The key appears only in the WHERE clause and is bound apart, as gravarColunas does not
        // know it.
        p(q, "ID").SetAsInteger(ID_MDF);
        q.ExecSQL();
    });
}

void TMDF::excluir(const QString& tabela, int id) {
    // The child rows go with it (ON DELETE CASCADE).
    executar(*this, QStringLiteral("Erro ao excluir registro!\r"), [&](TOperacaoFiscal& op) {
        // A table name cannot be a bound parameter, so it is joined into the text; the callers in
        // this class pass fixed names. The id is bound. An id that matches no row deletes nothing
        // and raises no error here.
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

// Deletes the row but leaves the object's fields and ID_MDF as they were; the object then
// describes a manifest that is gone.
void TMDF::Excluir() {
    excluir(QStringLiteral("MDF"), ID_MDF);
}

// The common path of the lists: runs `sql`, copies the result into the caller's dataset and puts
// its cursor on the first row. `texto` is the message a failure carries. The query belongs to the
// operation, so the rows are copied out before the operation ends.
void TMDF::listar(TMemDataset& dados, const QString& sql, const QString& texto, int id) {
    executar(*this, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(sql);
        // A negative id means that the statement has no :ID to bind, as in Listar, which passes
        // -1. Zero is still bound, so a list for a record not yet saved (ID 0) runs normally with
        // that value.
        if (id >= 0)
            p(q, "ID").SetAsInteger(id);
        q.Open();
        q.CopiarPara(dados);
    });
    dados.First();
}

void TMDF::Listar(TMemDataset& dados, int manterId) {
    listar(dados,
           QStringLiteral(
               "SELECT ID, SERIE, NMDF, DHEMI, UFFIM, CHAVE, CSTAT, XMOTIVO FROM MDF ORDER BY ID DESC"),
           QStringLiteral("Erro ao buscar dados!\r"), -1);
    // Keeps the user's place when the list is refreshed; if the manifest is gone, for instance
    // after a deletion, the first row is taken, which is the one with the highest ID.
    if (!dados.Locate(QStringLiteral("ID"), QString::number(manterId)))
        dados.First();
}

// The common path of the child inserts: adds RETURNING ID to `sql`, lets `valores` bind the
// parameters, and gives back the new row's key. The statement passed in must not have a RETURNING
// clause of its own, and `valores` has to bind each placeholder.
int TMDF::inserir(const QString& texto, const QString& sql, const std::function<void(TSQLQuery&)>& valores) {
    return executar(*this, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(sql + QStringLiteral(" RETURNING ID"));
        valores(q);
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

// ---------------------------------------------------------------- child rows

void TMDF::SalvarCarregamentos(const std::vector<std::pair<QString, int>>& itens) {
    // The old rows must go before the new ones are written, since the condition covers the whole
    // manifest and would take the new ones too. An empty list simply leaves the manifest without
    // loading places. ID_MDF is an integer, so joining it into the text adds nothing but a number.
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM MDF_CARREGA WHERE ID_MDF = ") +
                            QString::number(ID_MDF));
    // Each row on its own: a failure leaves the rows saved so far.
    for (const auto& [nome, codigo] : itens)
        inserir(QStringLiteral("Erro ao salvar MDF_CARREGA!\r"),
                QStringLiteral(
                    "INSERT INTO MDF_CARREGA (ID_MDF, CMUNCARREGA, XMUNCARREGA) VALUES (:ID_MDF, :C, :X)"),
                [&](TSQLQuery& q) {
                    // The pair holds name first and code second, while the table's columns take
                    // the code first; the placeholders are bound by name, so the difference does
                    // no harm.
                    p(q, "ID_MDF").SetAsInteger(ID_MDF);
                    p(q, "C").SetAsInteger(codigo);
                    p(q, "X").SetAsString(nome);
                });
}

void TMDF::ListarCarregamentos(TMemDataset& dados) {
    listar(dados,
           QStringLiteral("SELECT CMUNCARREGA, XMUNCARREGA FROM MDF_CARREGA WHERE ID_MDF = :ID ORDER BY ID"),
           QStringLiteral("Erro ao carregar dados dos carregamentos!\r"), ID_MDF);
}

void TMDF::SalvarPercursos(const QStringList& ufs) {
    // Replaces the stored states the same way as the loading places. The states are inserted in
    // the order of `ufs`, and ListarPercursos reads them back by ID; repeated states are not
    // filtered here.
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM MDF_PERCURSOS WHERE ID_MDF = ") +
                            QString::number(ID_MDF));
    for (const QString& uf : ufs)
        inserir(QStringLiteral("Erro ao salvar MDF_PERCURSOS!\r"),
                QStringLiteral("INSERT INTO MDF_PERCURSOS (ID_MDF, UFPER) VALUES (:ID_MDF, :UFPER)"),
                [&](TSQLQuery& q) {
                    p(q, "ID_MDF").SetAsInteger(ID_MDF);
                    p(q, "UFPER").SetAsString(uf);
                });
}

void TMDF::ListarPercursos(TMemDataset& dados) {
    listar(dados, QStringLiteral("SELECT UFPER FROM MDF_PERCURSOS WHERE ID_MDF = :ID ORDER BY ID"),
           QStringLiteral("Erro ao carregar dados dos percursos!\r"), ID_MDF);
}

void TMDF::ListarCondutores(TMemDataset& dados) {
    listar(dados,
           QStringLiteral("SELECT ID, XNOME, CPF, EMAIL FROM MDF_CONDUTORES WHERE ID_MDF = :ID ORDER BY ID"),
           QStringLiteral("Erro ao buscar condutores do MDF!\r"), ID_MDF);
}

// The parent is the `idMdf` argument and not ID_MDF, so a driver can be attached to a manifest
// other than the one loaded. This stores a row in the database; sending a driver to the authority
// is the work of IncluirCondutor.
int TMDF::InserirCondutor(int idMdf, const QString& nome, const QString& cpf, const QString& email) {
    return inserir(QStringLiteral("Erro ao inserir condutor!\r"),
                   QStringLiteral("INSERT INTO MDF_CONDUTORES (ID_MDF, XNOME, CPF, EMAIL) VALUES (:ID_MDF, "
                                  ":XNOME, :CPF, :EMAIL)"),
                   [&](TSQLQuery& q) {
                       p(q, "ID_MDF").SetAsInteger(idMdf);
                       p(q, "XNOME").SetAsString(nome);
                       // Stored as digits, as in AlterarCondutor; both writers must do the same,
                       // or equal CPFs would be stored in two forms.
                       p(q, "CPF").SetAsString(digitos(cpf));
                       p(q, "EMAIL").SetAsString(email);
                   });
}

// Found by the driver row's own ID, and the link to its manifest is not changed. All three values
// are replaced, so the caller passes the unchanged ones too.
void TMDF::AlterarCondutor(int id, const QString& nome, const QString& cpf, const QString& email) {
    executar(*this, QStringLiteral("Erro ao alterar condutor!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE MDF_CONDUTORES SET XNOME = :XNOME, CPF = :CPF, EMAIL = :EMAIL WHERE ID = :ID"));
        p(q, "XNOME").SetAsString(nome);
        p(q, "CPF").SetAsString(digitos(cpf));
        p(q, "EMAIL").SetAsString(email);
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

void TMDF::ExcluirCondutor(int id) {
    excluir(QStringLiteral("MDF_CONDUTORES"), id);
}

namespace {
// Binds the eight values that the trailer INSERT and UPDATE have in common; both statements must
// keep these placeholder names. The caller adds what differs: ID_MDF for a new row, ID for an
// existing one.
void valoresReboque(TSQLQuery& q, const TMDF::TReboque& r) {
    p(q, "CINT").SetAsString(r.CINT);
    p(q, "PLACA").SetAsString(r.PLACA);
    p(q, "RENAVAM").SetAsString(r.RENAVAM);
    p(q, "TARA").SetAsInteger(r.TARA);
    p(q, "CAP_KG").SetAsInteger(r.CAP_KG);
    p(q, "CAP_M3").SetAsInteger(r.CAP_M3);
    p(q, "TPCAR").SetAsInteger(r.TPCAR);
    p(q, "UF").SetAsString(r.UF);
}
} // namespace

void TMDF::ListarReboques(TMemDataset& dados) {
    listar(
        dados,
        QStringLiteral("SELECT ID, CINT, PLACA, RENAVAM, TARA, CAP_KG, CAP_M3, TPCAR, UF FROM MDF_REBOQUES "
                       "WHERE ID_MDF = :ID ORDER BY ID"),
        QStringLiteral("Erro ao buscar reboques do MDF!\r"), ID_MDF);
}

// Attached to the manifest in ID_MDF, which must already be a stored row; the driver and
// unloading-place inserts take their parent as an argument instead.
int TMDF::InserirReboque(const TReboque& r) {
    return inserir(
        QStringLiteral("Erro ao inserir reboque!\r"),
        QStringLiteral("INSERT INTO MDF_REBOQUES (ID_MDF, CINT, PLACA, RENAVAM, TARA, CAP_KG, CAP_M3, "
                       "TPCAR, UF) VALUES (:ID_MDF, :CINT, :PLACA, :RENAVAM, :TARA, :CAP_KG, :CAP_M3, "
                       ":TPCAR, :UF)"),
        [&](TSQLQuery& q) {
            p(q, "ID_MDF").SetAsInteger(ID_MDF);
            valoresReboque(q, r);
        });
}

// `id` is the trailer row's key, not the manifest's. The eight values are all written, so a
// TReboque filled in part resets the remaining ones to empty or 0.
void TMDF::AlterarReboque(int id, const TReboque& r) {
    executar(*this, QStringLiteral("Erro ao alterar reboque!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("UPDATE MDF_REBOQUES SET CINT = :CINT, PLACA = :PLACA, RENAVAM = :RENAVAM, "
                                  "TARA = :TARA, CAP_KG = "
                                  ":CAP_KG, CAP_M3 = :CAP_M3, TPCAR = :TPCAR, UF = :UF WHERE ID = :ID"));
        valoresReboque(q, r);
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

void TMDF::ExcluirReboque(int id) {
    excluir(QStringLiteral("MDF_REBOQUES"), id);
}

void TMDF::ListarDescargas(TMemDataset& dados) {
    listar(dados,
           QStringLiteral(
               "SELECT ID, CMUNDESCARGA, XMUNDESCARGA FROM MDF_DESCARGAS WHERE ID_MDF = :ID ORDER BY ID"),
           QStringLiteral("Erro ao buscar descargas!\r"), ID_MDF);
}

// The returned ID is what InserirDocumentoDescarga needs as `idDescarga`, so the unloading place
// is stored before its documents.
int TMDF::InserirDescarga(int idMdf, int cMun, const QString& xMun) {
    return inserir(QStringLiteral("Erro ao salvar município de descarga!\r"),
                   QStringLiteral("INSERT INTO MDF_DESCARGAS (ID_MDF, CMUNDESCARGA, XMUNDESCARGA) VALUES "
                                  "(:ID_MDF, :C, :X)"),
                   [&](TSQLQuery& q) {
                       p(q, "ID_MDF").SetAsInteger(idMdf);
                       p(q, "C").SetAsInteger(cMun);
                       p(q, "X").SetAsString(xMun);
                   });
}

void TMDF::ExcluirDescarga(int id) {
    excluir(QStringLiteral("MDF_DESCARGAS"), id);
}

// The :ID here is the unloading place, not the manifest. DOC is a display label worked out from
// the model: 57 gives CTE, 55 gives NFE, and a model outside the four gives an empty label. MODELO
// comes along unchanged for code that needs the number.
void TMDF::ListarDocumentosDescarga(int idDescarga, TMemDataset& dados) {
    listar(dados,
           QStringLiteral("SELECT ID, MODELO, CAST(CASE MODELO WHEN 55 THEN 'NFE' WHEN 57 THEN 'CTE' WHEN 58 "
                          "THEN 'MDF' WHEN 65 THEN 'NFC' ELSE '' END AS VARCHAR(3)) DOC, CHAVE FROM "
                          "MDF_DESC_DOCS WHERE ID_DESCARGA = :ID ORDER BY ID"),
           QStringLiteral("Erro ao buscar documentos das descargas!\r"), idDescarga);
}

// Documents hang from an unloading place and not directly from the manifest, so the join climbs
// from the document to its place to reach ID_MDF. A key listed under any town of this manifest is
// found; the same key in another manifest does not count.
bool TMDF::DocumentoDescargaListado(const QString& chave) {
    return executar(
        *this, QStringLiteral("Erro ao buscar documentos das descargas!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q =
                op.sql(QStringLiteral("SELECT COUNT(*) N FROM MDF_DESC_DOCS D JOIN MDF_DESCARGAS M ON "
                                      "M.ID = D.ID_DESCARGA WHERE M.ID_MDF = :ID AND D.CHAVE = :CHAVE"));
            p(q, "ID").SetAsInteger(ID_MDF);
            p(q, "CHAVE").SetAsString(chave);
            q.Open();
            // COUNT gives one row even when nothing matches, so the value is read without testing
            // for an empty result.
            return c(q, "N").AsInteger() > 0;
        });
}

// Stores what it is given: neither a repeated key nor a model unsuited to the issuer type is
// stopped here. DocumentoDescargaListado and DocumentoDescargaForaDoTipo answer those two
// questions for a caller that asks first.
int TMDF::InserirDocumentoDescarga(int idDescarga, int modelo, const QString& chave) {
    return inserir(
        QStringLiteral("Erro ao salvar documento de descarga!\r"),
        QStringLiteral("INSERT INTO MDF_DESC_DOCS (ID_DESCARGA, MODELO, CHAVE) VALUES (:ID_DESCARGA, "
                       ":MODELO, :CHAVE)"),
        [&](TSQLQuery& q) {
            p(q, "ID_DESCARGA").SetAsInteger(idDescarga);
            p(q, "MODELO").SetAsInteger(modelo);
            p(q, "CHAVE").SetAsString(chave);
        });
}

void TMDF::ExcluirDocumentoDescarga(int id) {
    excluir(QStringLiteral("MDF_DESC_DOCS"), id);
}

// Gives the responsible party twice: as a label for the grid (1 EMITENTE, 2 TOMADOR, otherwise
// empty) and as the raw TIPO_RESPONSAVEL. The codes are the ones CarregarResponsaveisSeguro
// offers, so a new choice has to be added in both places.
void TMDF::ListarSeguros(TMemDataset& dados) {
    listar(dados,
           QStringLiteral(
               "SELECT ID, RAZAO, CNPJ_SEGURADORA, N_APOLICE, CAST(CASE TIPO_RESPONSAVEL WHEN 1 THEN "
               "'EMITENTE' WHEN 2 THEN 'TOMADOR' ELSE '' END AS VARCHAR(8)) RESPONSAVEL, "
               "CNPJ_CPF_RESPONSAVEL, TIPO_RESPONSAVEL FROM MDF_SEGURO WHERE ID_MDF = :ID ORDER BY ID"),
           QStringLiteral("Erro ao carregar seguradoras!\r"), ID_MDF);
}

// Takes the policy from the object's SEGURADORA_ and SEGURO_ fields, which the caller fills
// beforehand, and ties it to ID_MDF. SEGURO_NAVERBACAO is not written here: endorsements are rows
// of their own, added by InserirAverbacao with the ID this returns.
int TMDF::InserirSeguro() {
    return inserir(QStringLiteral("Erro ao inserir seguradora!\r"),
                   QStringLiteral("INSERT INTO MDF_SEGURO (ID_MDF, RAZAO, CNPJ_SEGURADORA, N_APOLICE, "
                                  "TIPO_RESPONSAVEL, CNPJ_CPF_RESPONSAVEL) VALUES (:ID_MDF, :RAZAO, :CNPJ, "
                                  ":APOLICE, :TIPO, :RESP)"),
                   [&](TSQLQuery& q) {
                       p(q, "ID_MDF").SetAsInteger(ID_MDF);
                       p(q, "RAZAO").SetAsString(SEGURADORA_RAZAO);
                       // As typed, its mask gone and any letter kept.
                       p(q, "CNPJ").SetAsString(util::CNPJouCPFCompacto(SEGURADORA_CNPJ));
                       p(q, "APOLICE").SetAsString(SEGURO_NAPOLICE);
                       p(q, "TIPO").SetAsInteger(SEGURADORA_RESPONSAVEL_TIPO);
                       p(q, "RESP").SetAsString(util::CNPJouCPFCompacto(SEGURADORA_RESPONSAVEL_CNPJ_CPF));
                   });
}

// Goes through the data module's record deletion, with a text naming what was removed, and not
// through `excluir` as the other child rows do.
void TMDF::ExcluirSeguro(int id) {
    DataModulo->ExcluirRegistro(QStringLiteral("MDF_SEGURO"), id,
                                QStringLiteral("Seguradora do MDF-e excluída"));
}

// Lists by the policy's ID, so the endorsements of the manifest's other policies do not appear.
void TMDF::ListarAverbacoes(int idSeguro, TMemDataset& dados) {
    listar(dados,
           QStringLiteral("SELECT ID, NUMERO FROM MDF_SEGURO_AVERB WHERE ID_MDF_SEGURO = :ID ORDER BY ID"),
           QStringLiteral("Erro carregar averbações!\r"), idSeguro);
}

int TMDF::InserirAverbacao(int idSeguro, const QString& numero) {
    return inserir(
        QStringLiteral("Erro ao inserir averbação do seguro!\r"),
        QStringLiteral(
            "INSERT INTO MDF_SEGURO_AVERB (ID_MDF_SEGURO, NUMERO) VALUES (:ID_MDF_SEGURO, :NUMERO)"),
        [&](TSQLQuery& q) {
            p(q, "ID_MDF_SEGURO").SetAsInteger(idSeguro);
            p(q, "NUMERO").SetAsString(numero);
        });
}

void TMDF::ExcluirAverbacao(int id) {
    DataModulo->ExcluirRegistro(QStringLiteral("MDF_SEGURO_AVERB"), id,
                                QStringLiteral("Averbação do seguro do MDF-e excluída"));
}

// ---------------------------------------------------------------- choice lists

QString TMDF::DocumentoDescargaForaDoTipo(int tpemit, int modelo) {
    // The two comparisons agree exactly when the document suits the issuer. Type 1 with model 57
    // is true and true, type 2 with model 55 is false and false: both give an empty text. Type 1
    // with 55, or type 3 with 57, disagree and go on to the message. Any model other than 57 is
    // treated as the NF-e side, and a type outside 1 to 3 is not restricted.
    if (tpemit < 1 || tpemit > 3 || (modelo == 57) == (tpemit == 1))
        return {};
    return tpemit == 1
               ? QStringLiteral("Um MDF-e de \"Prestador de Serviço\" leva só chaves de CT-e (modelo 57): "
                                "esta chave de NF-e ficaria fora do MDF-e.")
               : QStringLiteral("Um MDF-e de \"Carga Própria\" ou \"Prestador CTE Globalizado\" leva só "
                                "chaves de NF-e (modelo 55): esta chave de CT-e ficaria fora do MDF-e.");
}

// These codes go into TPEMIT and are the ones DocumentoDescargaForaDoTipo tests, so they must not
// be renumbered on one side alone. Own cargo (2) is selected at first.
void TMDF::CarregarTiposEmitente(TComboItens& combo) {
    preencher(combo, {{"Prestador de Serviço", 1}, {"Carga Própria", 2}, {"Prestador CTE Globalizado", 3}},
              2);
}

void TMDF::CarregarTiposRodado(TComboItens& combo) {
    preencher(
        combo,
        {{"Truck", 1}, {"Toco", 2}, {"Cavalo Mecânico", 3}, {"VAN", 4}, {"Utilitário", 5}, {"Outros", 6}}, 1);
}

void TMDF::CarregarTiposCarroceria(TComboItens& combo) {
    preencher(combo,
              {{"Não Aplicável", 0},
               {"Aberta", 1},
               {"Fechada / Baú", 2},
               {"Granelera", 3},
               {"Porta Container", 4},
               {"Sider", 5}},
              0);
}

void TMDF::CarregarUnidades(TComboItens& combo) {
    preencher(combo, {{"KG", 1}, {"TON", 2}}, 1);
}

void TMDF::CarregarResponsaveisSeguro(TComboItens& combo) {
    preencher(combo, {{"Emitente", 1}, {"Tomador", 2}}, 1);
}

// States and municipalities come from the data module and not from a fixed list; the
// municipalities depend on the state passed to CarregarMunicipios.
void TMDF::CarregarUFs(TComboItens& combo) {
    DataModulo->CarregarUFs(combo);
}

void TMDF::CarregarMunicipios(TComboItens& combo, const QString& uf) {
    DataModulo->CarregarMunicipios(combo, uf);
}

// ---------------------------------------------------------------- the concerns, each in its own file

void TMDF::MontarMDFe(mdfe::TMDFe& doc) {
    // This method and those below hand the work to a helper built on this object for a single
    // call. The helper is gone when the call returns, so whatever must last between calls has to
    // be in this object's fields or in the database.
    transporte::TMontagemMDFe(*this).Montar(doc);
}

bool TMDF::ConfigurarMc(mdfe::TMcMDFe& mc) {
    return transporte::TEmissaoMDFe(*this).ConfigurarMc(mc);
}
void TMDF::GerarMDFe(mdfe::TMcMDFe& mc, bool validar) {
    transporte::TEmissaoMDFe(*this).GerarMDFe(mc, validar);
}
bool TMDF::SalvarRetorno(mdfe::TMcMDFe& mc, int modo, const QString& chaveReserva) {
    return transporte::TEmissaoMDFe(*this).SalvarRetorno(mc, modo, chaveReserva);
}
// The manifest and its status come in as arguments here, while Consultar, Cancelar and Encerrar
// take no argument and work from this object.
void TMDF::Transmitir(int id, int status) {
    transporte::TEmissaoMDFe(*this).Transmitir(id, status);
}
bool TMDF::CarregarXML(QByteArray& xml) {
    return transporte::TEmissaoMDFe(*this).CarregarXML(xml);
}
void TMDF::Consultar() {
    transporte::TEmissaoMDFe(*this).Consultar();
}

void TMDF::Cancelar() {
    transporte::TEventosMDFe(*this).Cancelar();
}
void TMDF::Encerrar() {
    transporte::TEventosMDFe(*this).Encerrar();
}
// Adds a driver to a manifest already authorised by sending an event; drivers of a draft are
// written with InserirCondutor instead.
bool TMDF::IncluirCondutor(const QString& nome, const QString& cpf) {
    return transporte::TEventosMDFe(*this).IncluirCondutor(nome, cpf);
}

void TMDF::ConfigurarDAMDFE(mdfe::TMcMDFeDAMDFeRL& damdfe) {
    // Called on the class, with no manifest passed: the report's setup does not depend on the
    // loaded row.
    transporte::TImpressaoMDFe::ConfigurarDAMDFE(damdfe);
}
void TMDF::Imprimir() {
    transporte::TImpressaoMDFe(*this).Imprimir();
}
QString TMDF::Exportar() {
    return transporte::TImpressaoMDFe(*this).Exportar();
}
void TMDF::EnviarEmailMotoristas() {
    transporte::TImpressaoMDFe(*this).EnviarEmailMotoristas();
}

// Unlike Inserir, which copies just the row of the newest manifest, this starts from the manifest
// in ID_MDF and brings child rows along, so ID_MDF must be set before the call.
bool TMDF::Clonar() {
    return transporte::TClonagemMDFe(*this).Clonar();
}
void TMDF::ClonarDocumentosDescarga(int idDescargaOrigem, int idDescargaNova) {
    transporte::TClonagemMDFe(*this).ClonarDocumentosDescarga(idDescargaOrigem, idDescargaNova);
}
