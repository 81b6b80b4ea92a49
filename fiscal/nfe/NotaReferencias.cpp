// The note's rows beside its items and payments: referenced NF-e keys and producer notes, the delivery
// and pickup places, the carrier with its vehicle, trailers and volumes; and the pickers of earlier
// free texts and carriers.
#include "fiscal/nfe/NotaReferencias.h"

#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/DocumentosBR.h"

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// Shared by the list methods: runs one query inside an operation and copies the whole result into
// dados, so the caller can walk the rows after the query is gone. idNF must be 0 or more exactly
// when the SQL holds :ID_NF. The default -1 is for queries over all notes, which have no such
// parameter to bind.
void listar(TFiscal& f, TMemDataset& dados, const QString& texto, const QString& sql, int idNF = -1) {
    executar(f, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(sql);
        // Zero still counts as a note id and is bound; only a negative value skips the parameter.
        if (idNF >= 0)
            p(q, "ID_NF").SetAsInteger(idNF);
        q.Open();
        q.CopiarPara(dados);
    });
}

// Deletes by the row's own ID, not by note, so the caller must have the right ID in place first.
// An ID that matches no row deletes nothing and raises no error. The table name is joined into the
// SQL because a parameter cannot stand for a table; callers pass fixed literals.
void excluirPorId(TFiscal& f, const QString& texto, const QString& tabela, int id) {
    executar(f, texto, [&](TOperacaoFiscal& op) {
        // Only the table name is joined in; the ID goes through a parameter.
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

} // namespace

// ------------------------------------------------------------------ references

void fiscal::TNotaReferencias::ListarNFReferenciadas(TMemDataset& dados) {
    // Rows come in ID order. The ID column is what a caller puts in the engine's ID before calling
    // ExcluirNFReferenciada.
    listar(m_f, dados, QStringLiteral("Erro ao carregar Notas fiscais referenciadas!\r"),
           QStringLiteral("SELECT ID, CHAVE FROM NF_REF WHERE ID_NF = :ID_NF ORDER BY ID"), m_f.ID_NF);
}

void fiscal::TNotaReferencias::InserirNFReferenciada() {
    // The new row's ID replaces the engine's ID, so a delete right after the insert removes this
    // same row. The assignment happens only once the operation has returned; if it throws, ID
    // keeps its earlier value.
    m_f.ID = executar(m_f, QStringLiteral("Erro ao adicionar NF REF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO NF_REF (ID_NF, CHAVE) VALUES (:ID_NF, :CHAVE) RETURNING ID"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        p(q, "CHAVE").SetAsString(aparar(m_f.CHAVE));
        // RETURNING makes the INSERT give back a row, so it is opened like a SELECT. ExecSQL would
        // leave no ID to read on the next line.
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

bool fiscal::TNotaReferencias::ExcluirNFReferenciada() {
    // Needs ID to hold a NF_REF row, either from the list or from the last insert. Other inserts
    // of the engine also write to ID, so it must be set again after one of those.
    excluirPorId(m_f, QStringLiteral("Erro ao apagar chave da nota fiscal referenciada!\r"),
                 QStringLiteral("NF_REF"), m_f.ID);
    // Failure comes as an exception from the operation, never as false. True is also returned when
    // no row had that ID.
    return true;
}

void fiscal::TNotaReferencias::ListarNFProdutorReferenciadas(TMemDataset& dados) {
    // AAMM is stored as year then month, and DATA turns it round for display: '2403' gives '03'
    // from position 3 and '24' from position 1, so '03/24'. The LEFT JOIN keeps a reference whose
    // CUF has no match in UFS; its UF is then null.
    listar(m_f, dados, QStringLiteral("Erro ao carregar Notas fiscais referenciadas do produtor!\r"),
           QStringLiteral(
               "SELECT R.ID, R.CUF, R.AAMM, U.UF, SUBSTRING(R.AAMM FROM 3 FOR 2) || '/' || "
               "SUBSTRING(R.AAMM FROM 1 FOR 2) DATA, R.CNPJCPF, R.IE, R.SERIE, R.NNF FROM NF_REF_PROD "
               "R LEFT JOIN UFS U ON U.CODIGO = R.CUF WHERE R.ID_NF = :ID_NF ORDER BY R.ID"),
           m_f.ID_NF);
}

void fiscal::TNotaReferencias::InserirNFProdutorReferenciada() {
    // As with the referenced keys, the ID of the new row ends up in the engine's ID, ready for
    // ExcluirNFProdutorReferenciada.
    m_f.ID = executar(m_f, QStringLiteral("Erro ao adicionar NF REF produtor!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO NF_REF_PROD (ID_NF, CUF, AAMM, CNPJCPF, IE, SERIE, NNF) "
                                  "VALUES (:ID_NF, :CUF, :AAMM, :CNPJCPF, :IE, :SERIE, :NNF) RETURNING ID"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        p(q, "CUF").SetAsInteger(m_f.CUF);
        // The date is cut down to four digits, year before month: any day of March 2024 is stored
        // as '2403'. The list query takes the text apart by position, so this format and its
        // SUBSTRING calls must change together.
        p(q, "AAMM").SetAsString(DateToQDate(m_f.AAMM).toString(QStringLiteral("yyMM")));
        p(q, "CNPJCPF").SetAsString(m_f.CNPJCPF());
        p(q, "IE").SetAsString(m_f.IE());
        p(q, "SERIE").SetAsInteger(m_f.SERIE);
        p(q, "NNF").SetAsInteger(m_f.NNF);
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

bool fiscal::TNotaReferencias::ExcluirNFProdutorReferenciada() {
    // Same contract as ExcluirNFReferenciada, but ID must come from NF_REF_PROD. The two tables
    // share the engine's ID field, and the same number may exist in both.
    excluirPorId(m_f, QStringLiteral("Erro ao apagar chave da nota fiscal referenciada do produtor!\r"),
                 QStringLiteral("NF_REF_PROD"), m_f.ID);
    return true;
}

// ------------------------------------------------------------------ places

int fiscal::TNotaReferencias::CarregarEndereco() {
    // Loads the place chosen by ID_NF and Tipo, both of which must be set first. The values land
    // in engine fields that the carrier also uses, such as XNOME, XMUN, UF and the CNPJ/CPF, so
    // loading a place overwrites a carrier loaded before it, and the other way round.
    executar(m_f, QStringLiteral("Erro ao carregar endereço!\r"), [&](TOperacaoFiscal& op) {
        // If a note had several rows of one type, the one with the lowest ID would be used, so
        // repeated loads give the same place.
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT FIRST 1 CNPJCPF, IE, XNOME, XLGR, NRO, XCPL, XBAIRRO, CMUN, XMUN, UF, CEP, FONE FROM "
            "NF_ENDERECOS WHERE ID_NF = :ID_NF AND TIPO = :TIPO ORDER BY ID"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        p(q, "TIPO").SetAsInteger(m_f.Tipo);
        q.Open();
        m_f.SetCNPJCPF(c(q, "CNPJCPF").AsString());
        m_f.SetIE(c(q, "IE").AsString());
        m_f.XNOME = c(q, "XNOME").AsString();
        m_f.XLGR = c(q, "XLGR").AsString();
        m_f.NRO = c(q, "NRO").AsString();
        m_f.XCPL = c(q, "XCPL").AsString();
        m_f.XBAIRRO = c(q, "XBAIRRO").AsString();
        m_f.CMUN = c(q, "CMUN").AsInteger();
        m_f.XMUN = c(q, "XMUN").AsString();
        m_f.UF = c(q, "UF").AsString();
        // The postal code goes through CEPTexto on load as well as on save, so the engine and the
        // table hold it in the same form.
        m_f.CEP = util::CEPTexto(c(q, "CEP").AsString());
        m_f.FONE = c(q, "FONE").AsString();
    });
    // The load alone cannot tell a missing place from one with blank fields, so the rows are
    // counted and the count returned: 0 means there is no such place.
    return executar(m_f, QStringLiteral("Erro ao contar endereço!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(
            QStringLiteral("SELECT COUNT(*) T FROM NF_ENDERECOS WHERE ID_NF = :ID_NF AND TIPO = :TIPO"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        p(q, "TIPO").SetAsInteger(m_f.Tipo);
        q.Open();
        return c(q, "T").AsInteger();
    });
}

void fiscal::TNotaReferencias::SalvarEndereco() {
    // MATCHING (ID_NF, TIPO) makes this an update when the note already has a place of this type
    // and an insert otherwise. Saving twice therefore leaves one row, and the delivery and pickup
    // places do not overwrite each other.
    executar(m_f, QStringLiteral("Erro ao atualizar endereço!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE OR INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, IE, "
                                             "XNOME, XLGR, NRO, XCPL, XBAIRRO, CMUN, "
                                             "XMUN, UF, CEP, FONE) VALUES (:ID_NF, :TIPO, :CNPJCPF, :IE, "
                                             ":XNOME, :XLGR, :NRO, :XCPL, :XBAIRRO, "
                                             ":CMUN, :XMUN, :UF, :CEP, :FONE) MATCHING (ID_NF, TIPO)"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        p(q, "TIPO").SetAsInteger(m_f.Tipo);
        p(q, "CNPJCPF").SetAsString(m_f.CNPJCPF());
        p(q, "IE").SetAsString(m_f.IE());
        p(q, "XNOME").SetAsString(aparar(m_f.XNOME));
        p(q, "XLGR").SetAsString(aparar(m_f.XLGR));
        p(q, "NRO").SetAsString(aparar(m_f.NRO));
        p(q, "XCPL").SetAsString(aparar(m_f.XCPL));
        p(q, "XBAIRRO").SetAsString(aparar(m_f.XBAIRRO));
        p(q, "CMUN").SetAsInteger(m_f.CMUN);
        p(q, "XMUN").SetAsString(aparar(m_f.XMUN));
        p(q, "UF").SetAsString(aparar(m_f.UF));
        // A postal code for which CEPTexto gives nothing is stored as NULL instead of as an empty
        // text.
        if (const QString cep = util::CEPTexto(m_f.CEP); cep.isEmpty())
            p(q, "CEP").Clear();
        else
            p(q, "CEP").SetAsString(cep);
        p(q, "FONE").SetAsString(m_f.FONE);
        q.ExecSQL();
    });
}

void fiscal::TNotaReferencias::ExcluirEndereco() {
    // Removes only the place of the current Tipo; the note's other place stays. The engine fields
    // are not cleared, so they still hold the deleted place until the next load.
    executar(m_f, QStringLiteral("Erro ao limpar endereço!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("DELETE FROM NF_ENDERECOS WHERE ID_NF = :ID_NF AND TIPO = :TIPO"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        p(q, "TIPO").SetAsInteger(m_f.Tipo);
        q.ExecSQL();
    });
}

// ------------------------------------------------------------------ transport

int fiscal::TNotaReferencias::CarregarTransporte() {
    // Counted first because a missing row has to read as freight mode 9. Reading the absent row
    // directly would give MODFRETE 0, which is a real mode in the NF-e layout.
    const int n = executar(m_f, QStringLiteral("Erro ao contar transportadora!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT COUNT(*) T FROM NF_FRETE WHERE ID_NF = :ID_NF"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        q.Open();
        return c(q, "T").AsInteger();
    });
    // The result must match what SalvarTransporte leaves behind: saving mode 9 deletes the row,
    // and loading again finds no row and gives mode 9. Clearing the other fields keeps a
    // previously loaded carrier or place from showing up in this note.
    if (n == 0) {
        m_f.MODFRETE = 9;
        m_f.SetCNPJCPF(QString());
        m_f.SetIE(QString());
        m_f.XNOME.clear();
        m_f.XENDER.clear();
        m_f.XMUN.clear();
        m_f.UF.clear();
        m_f.VEIC_PLACA.clear();
        m_f.VEIC_UF.clear();
        m_f.VEIC_RNTC.clear();
        return n;
    }
    // MODFRETE is taken from NF_FRETE here, although the note itself carries a copy.
    // SalvarTransporte writes both, so any other code that changes the mode must do the same to
    // keep them equal.
    executar(m_f, QStringLiteral("Erro ao carregar transportadora!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT FIRST 1 MODFRETE, CNPJCPF, IE, XNOME, XENDER, XMUN, UF, "
                                             "VEIC_PLACA, VEIC_UF, VEIC_RNTC FROM "
                                             "NF_FRETE WHERE ID_NF = :ID_NF ORDER BY ID"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        q.Open();
        m_f.MODFRETE = c(q, "MODFRETE").AsInteger();
        m_f.SetCNPJCPF(c(q, "CNPJCPF").AsString());
        m_f.SetIE(c(q, "IE").AsString());
        m_f.XNOME = c(q, "XNOME").AsString();
        m_f.XENDER = c(q, "XENDER").AsString();
        m_f.XMUN = c(q, "XMUN").AsString();
        m_f.UF = c(q, "UF").AsString();
        m_f.VEIC_PLACA = c(q, "VEIC_PLACA").AsString();
        m_f.VEIC_UF = c(q, "VEIC_UF").AsString();
        m_f.VEIC_RNTC = c(q, "VEIC_RNTC").AsString();
    });
    return n;
}

void fiscal::TNotaReferencias::SalvarTransporte() {
    // One operation: inside an outer one (an imported note) it joins that transaction instead of
    // committing it halfway.
    executar(m_f, QStringLiteral("Erro ao atualizar transportadora!\r"), [&](TOperacaoFiscal& op) {
        // The note's own freight mode is updated in every case, before the branch, so it also
        // becomes 9 when the carrier row is dropped.
        TSQLQuery& nf = op.sql(QStringLiteral("UPDATE NF SET MODFRETE = :MODFRETE WHERE ID = :ID_NF"));
        p(nf, "MODFRETE").SetAsInteger(m_f.MODFRETE);
        p(nf, "ID_NF").SetAsInteger(m_f.ID_NF);
        nf.ExecSQL();
        if (m_f.MODFRETE == 9) {
            // No transport: no carrier row.
            TSQLQuery& d = op.sql(QStringLiteral("DELETE FROM NF_FRETE WHERE ID_NF = :ID_NF"));
            p(d, "ID_NF").SetAsInteger(m_f.ID_NF);
            d.ExecSQL();
            // Leaves only the lambda; the operation then ends normally and keeps both the update
            // and the delete.
            return;
        }
        // Matching on ID_NF alone keeps one carrier per note: a second save with another carrier
        // replaces the first.
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE OR INSERT INTO NF_FRETE (ID_NF, MODFRETE, CNPJCPF, XNOME, IE, XENDER, XMUN, UF, "
            "VEIC_PLACA, "
            "VEIC_UF, VEIC_RNTC) VALUES (:ID_NF, :MODFRETE, :CNPJCPF, :XNOME, :IE, :XENDER, :XMUN, :UF, "
            ":VEIC_PLACA, :VEIC_UF, :VEIC_RNTC) MATCHING (ID_NF)"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        p(q, "MODFRETE").SetAsInteger(m_f.MODFRETE);
        p(q, "CNPJCPF").SetAsString(m_f.CNPJCPF());
        p(q, "XNOME").SetAsString(aparar(m_f.XNOME));
        p(q, "IE").SetAsString(m_f.IE());
        p(q, "XENDER").SetAsString(aparar(m_f.XENDER));
        p(q, "XMUN").SetAsString(aparar(m_f.XMUN));
        p(q, "UF").SetAsString(aparar(m_f.UF));
        p(q, "VEIC_PLACA").SetAsString(aparar(m_f.VEIC_PLACA));
        p(q, "VEIC_UF").SetAsString(aparar(m_f.VEIC_UF));
        p(q, "VEIC_RNTC").SetAsString(aparar(m_f.VEIC_RNTC));
        q.ExecSQL();
    });
}

void fiscal::TNotaReferencias::ListarTransportadoras(TMemDataset& dados) {
    // Draws on the carriers of all notes, so no note id is passed. GROUP BY over every selected
    // column returns each combination once: one carrier used with two plates gives two entries,
    // and the same carrier and plate on ten notes gives one.
    listar(m_f, dados, QStringLiteral("Erro ao carregar transportadoras!\r"),
           QStringLiteral("SELECT CNPJCPF, XNOME, IE, XENDER, XMUN, UF, VEIC_PLACA, VEIC_UF, VEIC_RNTC FROM "
                          "NF_FRETE GROUP BY CNPJCPF, XNOME, IE, XENDER, XMUN, UF, VEIC_PLACA, VEIC_UF, "
                          "VEIC_RNTC"));
}

void fiscal::TNotaReferencias::ListarReboques(TMemDataset& dados) {
    // The ID column serves ExcluirReboque, which deletes by the engine's ID.
    listar(m_f, dados, QStringLiteral("Erro ao carregar reboques!\r"),
           QStringLiteral("SELECT ID, UF, PLACA, RNTC FROM NF_REBOQUE WHERE ID_NF = :ID_NF ORDER BY ID"),
           m_f.ID_NF);
}

void fiscal::TNotaReferencias::InserirReboque() {
    // Adds a row each time, without MATCHING, so a note can have several trailers and a repeated
    // call repeats the trailer.
    executar(m_f, QStringLiteral("Erro ao inserir reboque!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "INSERT INTO NF_REBOQUE (ID_NF, UF, PLACA, RNTC) VALUES (:ID_NF, :UF, :PLACA, :RNTC)"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        // The trailer's state, plate and RNTC are taken from the same engine fields as the
        // carrier's vehicle. Set them to the trailer before the call, and back to the vehicle
        // before the next SalvarTransporte, or the trailer's data is saved as the vehicle.
        p(q, "UF").SetAsString(aparar(m_f.VEIC_UF));
        p(q, "PLACA").SetAsString(aparar(m_f.VEIC_PLACA));
        p(q, "RNTC").SetAsString(aparar(m_f.VEIC_RNTC));
        q.ExecSQL();
    });
}

void fiscal::TNotaReferencias::ExcluirReboque() {
    // Runs straight on the data module, so unlike the inserts it gives no error text of its own
    // here. QString::number turns the int into plain digits for the SQL. ID must hold a NF_REBOQUE
    // row.
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_REBOQUE WHERE ID = ") + QString::number(m_f.ID));
}

void fiscal::TNotaReferencias::ListarVolumes(TMemDataset& dados) {
    // Ordered by ID, so volumes appear in the order in which they were numbered by the table.
    listar(
        m_f, dados, QStringLiteral("Erro ao carregar volumes!\r"),
        QStringLiteral("SELECT ID, QVOL, ESP, MARCA, NVOL, PESOL, PESOB FROM NF_VOLUMES WHERE ID_NF = :ID_NF "
                       "ORDER BY ID"),
        m_f.ID_NF);
}

void fiscal::TNotaReferencias::InserirVolume() {
    // Does not ask for the new ID back, so the engine's ID is unchanged; to delete this volume,
    // the caller must first take its ID from ListarVolumes.
    executar(m_f, QStringLiteral("Erro ao adicionar volume!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO NF_VOLUMES (ID_NF, QVOL, ESP, MARCA, NVOL, PESOL, PESOB) "
                                  "VALUES (:ID_NF, :QVOL, :ESP, :MARCA, :NVOL, :PESOL, :PESOB)"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        // The quantity is a whole number, while both weights below are bound as Currency and so
        // keep at most four decimals.
        p(q, "QVOL").SetAsInteger(m_f.QVOL);
        p(q, "ESP").SetAsString(aparar(m_f.ESP));
        p(q, "MARCA").SetAsString(aparar(m_f.MARCA));
        p(q, "NVOL").SetAsString(aparar(m_f.NVOL));
        p(q, "PESOL").SetAsCurrency(m_f.PESOL);
        p(q, "PESOB").SetAsCurrency(m_f.PESOB);
        q.ExecSQL();
    });
}

void fiscal::TNotaReferencias::ExcluirVolume() {
    // The note id plays no part: the volume is found by ID alone, which must come from
    // ListarVolumes.
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_VOLUMES WHERE ID = ") + QString::number(m_f.ID));
}

// ------------------------------------------------------------------ earlier free texts

void fiscal::TNotaReferencias::ListarInfAdFisco(TMemDataset& dados) {
    // Collects the distinct texts of all notes. COALESCE makes a null text count as empty, so
    // null, empty and blank ones all drop out. CONTAINING ignores case, so the excluded phrase is
    // caught however it is written.
    listar(m_f, dados, QStringLiteral("Erro ao carregar info fisco!\r"),
           QStringLiteral("SELECT INFADFISCO FROM NF WHERE TRIM(COALESCE(INFADFISCO, '')) <> '' AND NOT "
                          "INFADFISCO CONTAINING 'NOTA FISCAL DE PRODUTOR REFERENCIADA NUMERO' GROUP BY "
                          "INFADFISCO"));
}

void fiscal::TNotaReferencias::ListarInfCpl(TMemDataset& dados) {
    // The approximate-tax text that the document builder adds is no text of the operator's.
    listar(
        m_f, dados, QStringLiteral("Erro ao carregar info CPL!\r"),
        QStringLiteral("SELECT INFCPL FROM NF WHERE TRIM(COALESCE(INFCPL, '')) <> '' AND NOT INFCPL "
                       "CONTAINING 'Trib aprox R$' AND NOT INFCPL CONTAINING 'fonte IBPT/' GROUP BY INFCPL"));
}

// TFiscal's members of this part.

void TFiscal::ListarNFReferenciadas(TMemDataset& dados) {
    // The wrapper lives only for this call and holds nothing but a reference to this engine.
    // Inputs are read from, and results left in, the engine's own fields, so nothing is lost when
    // it goes.
    fiscal::TNotaReferencias(*this).ListarNFReferenciadas(dados);
}

void TFiscal::InserirNFReferenciada() {
    fiscal::TNotaReferencias(*this).InserirNFReferenciada();
}

bool TFiscal::ExcluirNFReferenciada() {
    return fiscal::TNotaReferencias(*this).ExcluirNFReferenciada();
}

void TFiscal::ListarNFProdutorReferenciadas(TMemDataset& dados) {
    fiscal::TNotaReferencias(*this).ListarNFProdutorReferenciadas(dados);
}

void TFiscal::InserirNFProdutorReferenciada() {
    fiscal::TNotaReferencias(*this).InserirNFProdutorReferenciada();
}

bool TFiscal::ExcluirNFProdutorReferenciada() {
    return fiscal::TNotaReferencias(*this).ExcluirNFProdutorReferenciada();
}

int TFiscal::CarregarEndereco() {
    return fiscal::TNotaReferencias(*this).CarregarEndereco();
}

QString TFiscal::LocalIncompleto() const {
    // Without a CNPJ/CPF the place is left out of the note, so nothing can be missing from it. An
    // empty result means complete or unused; anything else is the message to show. The check reads
    // the engine fields as they are, so the place has to be loaded or filled in first.
    if (util::CNPJouCPFCompacto(CNPJCPF()).isEmpty())
        return {};
    QStringList faltam;
    // Each pair holds the name to show and whether the field is missing. Texts of blanks alone
    // count as missing, and the municipality is judged by its code, not its name: XMUN filled in
    // with CMUN 0 is still reported.
    const std::pair<QString, bool> campos[] = {{QStringLiteral("Logradouro"), XLGR.trimmed().isEmpty()},
                                               {QStringLiteral("Número"), NRO.trimmed().isEmpty()},
                                               {QStringLiteral("Bairro"), XBAIRRO.trimmed().isEmpty()},
                                               {QStringLiteral("UF"), UF.trimmed().isEmpty()},
                                               {QStringLiteral("Município"), CMUN <= 0}};
    for (const auto& [nome, falta] : campos)
        if (falta)
            faltam << nome;
    if (faltam.isEmpty())
        return {};
    // The last name is taken off so that it can be joined with ' e ' instead of a comma. Missing
    // Bairro, UF and Município gives 'Bairro, UF e Município'; with only UF missing the list is
    // now empty and the result is just 'UF'. takeLast needs a list that is not empty, which the
    // return above ensures.
    const QString ultimo = faltam.takeLast();
    const QString nomes =
        faltam.isEmpty() ? ultimo : faltam.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
    // Tipo 1 is named as the pickup place and any other value as the delivery place.
    return QStringLiteral("O %1 da nota está sem %2, que a nota exige do local: preencha-os ou apague o "
                          "CNPJ/CPF para a nota ir sem o local.")
        .arg(Tipo == 1 ? QStringLiteral("Local de Retirada") : QStringLiteral("Local de Entrega"), nomes);
}

void TFiscal::SalvarEndereco() {
    fiscal::TNotaReferencias(*this).SalvarEndereco();
}

void TFiscal::ExcluirEndereco() {
    fiscal::TNotaReferencias(*this).ExcluirEndereco();
}

int TFiscal::CarregarTransporte() {
    // Returns the number of carrier rows; 0 tells the caller that the fields hold the no-transport
    // defaults.
    return fiscal::TNotaReferencias(*this).CarregarTransporte();
}

void TFiscal::SalvarTransporte() {
    fiscal::TNotaReferencias(*this).SalvarTransporte();
}

void TFiscal::ListarTransportadoras(TMemDataset& dados) {
    fiscal::TNotaReferencias(*this).ListarTransportadoras(dados);
}

void TFiscal::ListarReboques(TMemDataset& dados) {
    fiscal::TNotaReferencias(*this).ListarReboques(dados);
}

void TFiscal::InserirReboque() {
    fiscal::TNotaReferencias(*this).InserirReboque();
}

void TFiscal::ExcluirReboque() {
    fiscal::TNotaReferencias(*this).ExcluirReboque();
}

void TFiscal::ListarVolumes(TMemDataset& dados) {
    fiscal::TNotaReferencias(*this).ListarVolumes(dados);
}

void TFiscal::InserirVolume() {
    fiscal::TNotaReferencias(*this).InserirVolume();
}

void TFiscal::ExcluirVolume() {
    fiscal::TNotaReferencias(*this).ExcluirVolume();
}

void TFiscal::ListarInfAdFisco(TMemDataset& dados) {
    fiscal::TNotaReferencias(*this).ListarInfAdFisco(dados);
}

void TFiscal::ListarInfCpl(TMemDataset& dados) {
    fiscal::TNotaReferencias(*this).ListarInfCpl(dados);
}
