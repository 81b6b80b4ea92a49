// The note's rows beside its items and payments: referenced NF-e keys and producer notes, the delivery
// and pickup places, the carrier with its vehicle, trailers and volumes; and the pickers of earlier
// free texts and carriers.
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/DocumentosBR.h"

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// Shared body of the list methods: runs sql and copies the result into dados. The default idNF of
// -1 means that the text has no :ID_NF parameter, as in the pickers that search all notes; a query
// that does have it must be given the note's id. Zero counts as an id and is bound.
void listar(TFiscal& f, TMemDataset& dados, const QString& texto, const QString& sql, int idNF = -1) {
    executar(f, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(sql);
        if (idNF >= 0)
            p(q, "ID_NF").SetAsInteger(idNF);
        q.Open();
        q.CopiarPara(dados);
    });
}

// A table name cannot be a bound parameter, so tabela is joined into the statement and has to be a
// fixed name from the code, as in both callers; only the id is bound.
void excluirPorId(TFiscal& f, const QString& texto, const QString& tabela, int id) {
    executar(f, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

} // namespace

// ------------------------------------------------------------------ references

void TFiscal::ListarNFReferenciadas(TMemDataset& dados) {
    listar(*this, dados, QStringLiteral("Erro ao carregar Notas fiscais referenciadas!\r"),
           QStringLiteral("SELECT ID, CHAVE FROM NF_REF WHERE ID_NF = :ID_NF ORDER BY ID"), ID_NF);
}

// Leaves the new row's id in ID, the field that ExcluirNFReferenciada reads, so a reference just
// added can be removed without listing again. Whatever ID held before is lost.
void TFiscal::InserirNFReferenciada() {
    ID = executar(*this, QStringLiteral("Erro ao adicionar NF REF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO NF_REF (ID_NF, CHAVE) VALUES (:ID_NF, :CHAVE) RETURNING ID"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "CHAVE").SetAsString(aparar(CHAVE));
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

// ID must hold the id of a row in NF_REF, not that of the note. The result is true whether or not
// a row was there.
bool TFiscal::ExcluirNFReferenciada() {
    excluirPorId(*this, QStringLiteral("Erro ao apagar chave da nota fiscal referenciada!\r"),
                 QStringLiteral("NF_REF"), ID);
    return true;
}

// DATA turns the stored year and month round for display: AAMM '2403' gives '03' from position 3,
// then '/', then '24' from position 1, so '03/24'. The left join keeps a reference whose CUF is
// not in UFS, with a null UF.
void TFiscal::ListarNFProdutorReferenciadas(TMemDataset& dados) {
    listar(*this, dados, QStringLiteral("Erro ao carregar Notas fiscais referenciadas do produtor!\r"),
           QStringLiteral(
               "SELECT R.ID, R.CUF, R.AAMM, U.UF, SUBSTRING(R.AAMM FROM 3 FOR 2) || '/' || "
               "SUBSTRING(R.AAMM FROM 1 FOR 2) DATA, R.CNPJCPF, R.IE, R.SERIE, R.NNF FROM NF_REF_PROD "
               "R LEFT JOIN UFS U ON U.CODIGO = R.CUF WHERE R.ID_NF = :ID_NF ORDER BY R.ID"),
           ID_NF);
}

// Like the insert of an NF-e key, it puts the new row's id in ID, but this one belongs to
// NF_REF_PROD.
void TFiscal::InserirNFProdutorReferenciada() {
    ID = executar(*this, QStringLiteral("Erro ao adicionar NF REF produtor!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO NF_REF_PROD (ID_NF, CUF, AAMM, CNPJCPF, IE, SERIE, NNF) "
                                  "VALUES (:ID_NF, :CUF, :AAMM, :CNPJCPF, :IE, :SERIE, :NNF) RETURNING ID"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "CUF").SetAsInteger(CUF);
        // The field is a full date while the column holds only year and month: any day of March
        // 2024 is stored as '2403'. The capitals matter, since in Qt's formats a small mm means
        // minutes.
        p(q, "AAMM").SetAsString(DateToQDate(AAMM).toString(QStringLiteral("yyMM")));
        p(q, "CNPJCPF").SetAsString(CNPJCPF());
        p(q, "IE").SetAsString(IE());
        p(q, "SERIE").SetAsInteger(SERIE);
        p(q, "NNF").SetAsInteger(NNF);
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

// The same ID field serves NF_REF, NF_REF_PROD, trailers and volumes. The same number can be a
// different row in each table, so ID has to be set from the producer list or insert before this
// call.
bool TFiscal::ExcluirNFProdutorReferenciada() {
    excluirPorId(*this, QStringLiteral("Erro ao apagar chave da nota fiscal referenciada do produtor!\r"),
                 QStringLiteral("NF_REF_PROD"), ID);
    return true;
}

// ------------------------------------------------------------------ places

int TFiscal::CarregarEndereco() {
    // The place is chosen by ID_NF and Tipo together. Its fields are copied into the object first;
    // the number of rows, counted by the second query, is the method's result and tells the caller
    // whether an address is stored at all.
    executar(*this, QStringLiteral("Erro ao carregar endereço!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT FIRST 1 CNPJCPF, IE, XNOME, XLGR, NRO, XCPL, XBAIRRO, CMUN, XMUN, UF, CEP, FONE FROM "
            "NF_ENDERECOS WHERE ID_NF = :ID_NF AND TIPO = :TIPO ORDER BY ID"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "TIPO").SetAsInteger(Tipo);
        q.Open();
        SetCNPJCPF(c(q, "CNPJCPF").AsString());
        SetIE(c(q, "IE").AsString());
        XNOME = c(q, "XNOME").AsString();
        XLGR = c(q, "XLGR").AsString();
        NRO = c(q, "NRO").AsString();
        XCPL = c(q, "XCPL").AsString();
        XBAIRRO = c(q, "XBAIRRO").AsString();
        CMUN = c(q, "CMUN").AsInteger();
        XMUN = c(q, "XMUN").AsString();
        UF = c(q, "UF").AsString();
        // The postal code goes through CEPTexto here and again in SalvarEndereco, so loading and
        // saving use the same form of it.
        CEP = util::CEPTexto(c(q, "CEP").AsString());
        FONE = c(q, "FONE").AsString();
    });
    // COUNT gives one row even when nothing matches, so the result is 0 for a note without this
    // kind of address.
    return executar(*this, QStringLiteral("Erro ao contar endereço!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(
            QStringLiteral("SELECT COUNT(*) T FROM NF_ENDERECOS WHERE ID_NF = :ID_NF AND TIPO = :TIPO"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "TIPO").SetAsInteger(Tipo);
        q.Open();
        return c(q, "T").AsInteger();
    });
}

// Keeps one address per note and Tipo: MATCHING updates the row with that pair or inserts it if
// there is none. Every column is written from the object's fields, so load or fill all of them
// first; a field left over from another operation, such as a carrier's XNOME, would be stored as
// part of the address.
void TFiscal::SalvarEndereco() {
    executar(*this, QStringLiteral("Erro ao atualizar endereço!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE OR INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, IE, "
                                             "XNOME, XLGR, NRO, XCPL, XBAIRRO, CMUN, "
                                             "XMUN, UF, CEP, FONE) VALUES (:ID_NF, :TIPO, :CNPJCPF, :IE, "
                                             ":XNOME, :XLGR, :NRO, :XCPL, :XBAIRRO, "
                                             ":CMUN, :XMUN, :UF, :CEP, :FONE) MATCHING (ID_NF, TIPO)"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "TIPO").SetAsInteger(Tipo);
        p(q, "CNPJCPF").SetAsString(CNPJCPF());
        p(q, "IE").SetAsString(IE());
        p(q, "XNOME").SetAsString(aparar(XNOME));
        p(q, "XLGR").SetAsString(aparar(XLGR));
        p(q, "NRO").SetAsString(aparar(NRO));
        p(q, "XCPL").SetAsString(aparar(XCPL));
        p(q, "XBAIRRO").SetAsString(aparar(XBAIRRO));
        p(q, "CMUN").SetAsInteger(CMUN);
        p(q, "XMUN").SetAsString(aparar(XMUN));
        p(q, "UF").SetAsString(aparar(UF));
        // The test is made on the converted text, so a CEP that CEPTexto reduces to nothing is
        // stored as NULL and not as an empty string.
        if (const QString cep = util::CEPTexto(CEP); cep.isEmpty())
            p(q, "CEP").Clear();
        else
            p(q, "CEP").SetAsString(cep);
        p(q, "FONE").SetAsString(FONE);
        q.ExecSQL();
    });
}

// Removes just the place of the current Tipo; the note's address of another Tipo stays. The
// object's fields keep their values, so a later SalvarEndereco would write them back.
void TFiscal::ExcluirEndereco() {
    executar(*this, QStringLiteral("Erro ao limpar endereço!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("DELETE FROM NF_ENDERECOS WHERE ID_NF = :ID_NF AND TIPO = :TIPO"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "TIPO").SetAsInteger(Tipo);
        q.ExecSQL();
    });
}

// ------------------------------------------------------------------ transport

int TFiscal::CarregarTransporte() {
    // The count is taken first because it decides between resetting the fields and loading them;
    // it is also the result, 0 meaning that the note has no carrier row.
    const int n =
        executar(*this, QStringLiteral("Erro ao contar transportadora!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral("SELECT COUNT(*) T FROM NF_FRETE WHERE ID_NF = :ID_NF"));
            p(q, "ID_NF").SetAsInteger(ID_NF);
            q.Open();
            return c(q, "T").AsInteger();
        });
    // Mirrors SalvarTransporte, which stores no carrier row for MODFRETE 9: a note saved with 9
    // finds no row here and gets 9 back. The other fields are emptied so that a carrier loaded
    // earlier into the same object does not show up as this note's.
    if (n == 0) {
        MODFRETE = 9;
        SetCNPJCPF(QString());
        SetIE(QString());
        XNOME.clear();
        XENDER.clear();
        XMUN.clear();
        UF.clear();
        VEIC_PLACA.clear();
        VEIC_UF.clear();
        VEIC_RNTC.clear();
        return n;
    }
    // MODFRETE is read from the carrier row, not from NF. Should a note have several rows, the one
    // with the lowest ID wins.
    executar(*this, QStringLiteral("Erro ao carregar transportadora!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT FIRST 1 MODFRETE, CNPJCPF, IE, XNOME, XENDER, XMUN, UF, "
                                             "VEIC_PLACA, VEIC_UF, VEIC_RNTC FROM "
                                             "NF_FRETE WHERE ID_NF = :ID_NF ORDER BY ID"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        q.Open();
        MODFRETE = c(q, "MODFRETE").AsInteger();
        SetCNPJCPF(c(q, "CNPJCPF").AsString());
        SetIE(c(q, "IE").AsString());
        XNOME = c(q, "XNOME").AsString();
        XENDER = c(q, "XENDER").AsString();
        XMUN = c(q, "XMUN").AsString();
        UF = c(q, "UF").AsString();
        VEIC_PLACA = c(q, "VEIC_PLACA").AsString();
        VEIC_UF = c(q, "VEIC_UF").AsString();
        VEIC_RNTC = c(q, "VEIC_RNTC").AsString();
    });
    return n;
}

// MODFRETE is kept in two places, NF and NF_FRETE, and both are written here so that they agree.
// Trailers and volumes have tables of their own and are not touched, even when the carrier row is
// deleted.
void TFiscal::SalvarTransporte() {
    // One operation: inside an outer one (an imported note) it joins that transaction instead of
    // committing it halfway.
    executar(*this, QStringLiteral("Erro ao atualizar transportadora!\r"), [&](TOperacaoFiscal& op) {
        // Runs ahead of the branch below because the note's own row must record the mode in both
        // cases, 9 included.
        TSQLQuery& nf = op.sql(QStringLiteral("UPDATE NF SET MODFRETE = :MODFRETE WHERE ID = :ID_NF"));
        p(nf, "MODFRETE").SetAsInteger(MODFRETE);
        p(nf, "ID_NF").SetAsInteger(ID_NF);
        nf.ExecSQL();
        if (MODFRETE == 9) {
            // No transport: no carrier row.
            TSQLQuery& d = op.sql(QStringLiteral("DELETE FROM NF_FRETE WHERE ID_NF = :ID_NF"));
            p(d, "ID_NF").SetAsInteger(ID_NF);
            d.ExecSQL();
            // Leaves only the lambda, as a normal end of the operation, so the update of NF and
            // the delete take effect together.
            return;
        }
        // Matching on ID_NF alone gives each note a single carrier row: saving another carrier
        // overwrites the former one. All the columns come from the object's fields, so call
        // CarregarTransporte first when changing just some of them.
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE OR INSERT INTO NF_FRETE (ID_NF, MODFRETE, CNPJCPF, XNOME, IE, XENDER, XMUN, UF, "
            "VEIC_PLACA, "
            "VEIC_UF, VEIC_RNTC) VALUES (:ID_NF, :MODFRETE, :CNPJCPF, :XNOME, :IE, :XENDER, :XMUN, :UF, "
            ":VEIC_PLACA, :VEIC_UF, :VEIC_RNTC) MATCHING (ID_NF)"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "MODFRETE").SetAsInteger(MODFRETE);
        p(q, "CNPJCPF").SetAsString(CNPJCPF());
        p(q, "XNOME").SetAsString(aparar(XNOME));
        p(q, "IE").SetAsString(IE());
        p(q, "XENDER").SetAsString(aparar(XENDER));
        p(q, "XMUN").SetAsString(aparar(XMUN));
        p(q, "UF").SetAsString(aparar(UF));
        p(q, "VEIC_PLACA").SetAsString(aparar(VEIC_PLACA));
        p(q, "VEIC_UF").SetAsString(aparar(VEIC_UF));
        p(q, "VEIC_RNTC").SetAsString(aparar(VEIC_RNTC));
        q.ExecSQL();
    });
}

// Offers the carriers of all notes, so no note id is passed to listar. Grouping by every column
// drops exact repeats: a carrier used on ten notes with one plate is listed once, with two plates
// twice. No ID is selected, since a line may stand for several rows.
void TFiscal::ListarTransportadoras(TMemDataset& dados) {
    listar(*this, dados, QStringLiteral("Erro ao carregar transportadoras!\r"),
           QStringLiteral("SELECT CNPJCPF, XNOME, IE, XENDER, XMUN, UF, VEIC_PLACA, VEIC_UF, VEIC_RNTC FROM "
                          "NF_FRETE GROUP BY CNPJCPF, XNOME, IE, XENDER, XMUN, UF, VEIC_PLACA, VEIC_UF, "
                          "VEIC_RNTC"));
}

void TFiscal::ListarReboques(TMemDataset& dados) {
    listar(*this, dados, QStringLiteral("Erro ao carregar reboques!\r"),
           QStringLiteral("SELECT ID, UF, PLACA, RNTC FROM NF_REBOQUE WHERE ID_NF = :ID_NF ORDER BY ID"),
           ID_NF);
}

// A trailer is taken from the same VEIC_ fields that hold the vehicle. After this call they still
// describe the trailer, so reload or refill them before SalvarTransporte, or the trailer's plate
// is saved as the vehicle's.
void TFiscal::InserirReboque() {
    executar(*this, QStringLiteral("Erro ao inserir reboque!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "INSERT INTO NF_REBOQUE (ID_NF, UF, PLACA, RNTC) VALUES (:ID_NF, :UF, :PLACA, :RNTC)"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "UF").SetAsString(aparar(VEIC_UF));
        p(q, "PLACA").SetAsString(aparar(VEIC_PLACA));
        p(q, "RNTC").SetAsString(aparar(VEIC_RNTC));
        q.ExecSQL();
    });
}

// ID must be a row id of NF_REBOQUE. InserirReboque does not return one, so it has to come from
// ListarReboques.
void TFiscal::ExcluirReboque() {
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_REBOQUE WHERE ID = ") + QString::number(ID));
}

void TFiscal::ListarVolumes(TMemDataset& dados) {
    listar(
        *this, dados, QStringLiteral("Erro ao carregar volumes!\r"),
        QStringLiteral("SELECT ID, QVOL, ESP, MARCA, NVOL, PESOL, PESOB FROM NF_VOLUMES WHERE ID_NF = :ID_NF "
                       "ORDER BY ID"),
        ID_NF);
}

// Appends a volume line to the note; repeated calls add further lines, with no matching against
// existing ones. ID is not updated, unlike in the inserts of references.
void TFiscal::InserirVolume() {
    executar(*this, QStringLiteral("Erro ao adicionar volume!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO NF_VOLUMES (ID_NF, QVOL, ESP, MARCA, NVOL, PESOL, PESOB) "
                                  "VALUES (:ID_NF, :QVOL, :ESP, :MARCA, :NVOL, :PESOL, :PESOB)"));
        p(q, "ID_NF").SetAsInteger(ID_NF);
        p(q, "QVOL").SetAsInteger(QVOL);
        p(q, "ESP").SetAsString(aparar(ESP));
        p(q, "MARCA").SetAsString(aparar(MARCA));
        p(q, "NVOL").SetAsString(aparar(NVOL));
        p(q, "PESOL").SetAsCurrency(PESOL);
        p(q, "PESOB").SetAsCurrency(PESOB);
        q.ExecSQL();
    });
}

// Expects in ID a row id of NF_VOLUMES, as given by ListarVolumes.
void TFiscal::ExcluirVolume() {
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_VOLUMES WHERE ID = ") + QString::number(ID));
}

// ------------------------------------------------------------------ earlier free texts

void TFiscal::ListarInfAdFisco(TMemDataset& dados) {
    // Searches all notes and lists each distinct text once. TRIM with COALESCE leaves out null and
    // blank texts alike; CONTAINING ignores case, so the producer note sentence is dropped however
    // it was typed, along with anything else written in that same text.
    listar(*this, dados, QStringLiteral("Erro ao carregar info fisco!\r"),
           QStringLiteral("SELECT INFADFISCO FROM NF WHERE TRIM(COALESCE(INFADFISCO, '')) <> '' AND NOT "
                          "INFADFISCO CONTAINING 'NOTA FISCAL DE PRODUTOR REFERENCIADA NUMERO' GROUP BY "
                          "INFADFISCO"));
}

// Either marker is enough to leave a text out, and it is left out whole: an operator's words
// stored together with the tax sentence are not offered.
void TFiscal::ListarInfCpl(TMemDataset& dados) {
    // The approximate-tax text that the document builder adds is no text of the operator's.
    listar(
        *this, dados, QStringLiteral("Erro ao carregar info CPL!\r"),
        QStringLiteral("SELECT INFCPL FROM NF WHERE TRIM(COALESCE(INFCPL, '')) <> '' AND NOT INFCPL "
                       "CONTAINING 'Trib aprox R$' AND NOT INFCPL CONTAINING 'fonte IBPT/' GROUP BY INFCPL"));
}
