// The note header: the month's listing with its totals, creation with the next number of the model,
// loading, saving, the client, deletion, the stored totals, the intermediary and the stored XML.
#include "fiscal/nfe/NotaCabecalho.h"

#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/SituacaoImpressa.h"
#include "fiscal/nfe/PartesNota.h"
#include "nfe/services/McNFe.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

#include <QIODevice>
#include <QStringList>

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// The listing and every sum start from this text, so they cover the same month and model. Both
// ends of BETWEEN are included. Further conditions are appended after it and must open with "
// AND"; each query built on it has to bind INICIO, FIM and MOD.
const QString kFiltroMes = QStringLiteral(" WHERE DATA_EMISSAO BETWEEN :INICIO AND :FIM AND MOD = :MOD");

} // namespace

// Fills the dataset with the month's notes in any status, then runs one query per total and leaves
// the sums in the engine's fields. Periodo, Modelo and ID_Cliente must be set beforehand, as they
// choose the rows of both.
void fiscal::TNotaCabecalho::ListarNotas(TMemDataset& dados) {
    // A client number below 1 means every client: the condition is then left out of the text and
    // its parameter is not bound either.
    const bool porCliente = m_f.ID_Cliente >= 1;
    const QString filtro =
        kFiltroMes + (porCliente ? QStringLiteral(" AND ID_CLIENTE = :CLIENTE") : QString());
    // Shared by the listing and the sums so that their filters cannot drift apart. CLIENTE is
    // bound under the same test that puts it in the text, since the two have to agree.
    auto parametros = [&](TSQLQuery& q) {
        p(q, "INICIO").SetAsDateTime(TKdBase::InicioDoMes(m_f.Periodo));
        p(q, "FIM").SetAsDateTime(TKdBase::FimDoMes(m_f.Periodo));
        p(q, "MOD").SetAsInteger(m_f.Modelo);
        if (porCliente)
            p(q, "CLIENTE").SetAsInteger(m_f.ID_Cliente);
    };
    executar(m_f, QStringLiteral("Erro ao listar notas fiscais!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, ID_VENDA, DATA_EMISSAO, MOD, SERIE, NNF, CHAVE, CSTAT, "
                                  "NPROT, XMOTIVO, ID_CLIENTE, RAZAO, CNPJ, CPF, VNF, VPAG FROM VWNF") +
                   filtro + QStringLiteral(" ORDER BY ID DESC, DATA_EMISSAO DESC, HORA_EMISSAO DESC"));
        parametros(q);
        q.Open();
        // The rows are copied out while the operation that owns the query is still open; the
        // caller's dataset then no longer needs it.
        q.CopiarPara(dados);
    });
    // One total of the month: the column to sum, the extra condition, the engine field that
    // receives it and the error heading. Column and condition are joined into the SQL as they are,
    // so they must stay literals written here.
    struct Soma {
        const char* coluna;
        const char* condicao;
        Currency* destino;
        const char* texto;
    };
    // Entries and exits count only normal notes (FINNFE 1), and returns (FINNFE 4) count in either
    // direction. With 100.00 of normal exits, 30.00 of normal entries and 20.00 of returns the
    // first total is 150.00. A note of another purpose enters that first total alone, so the parts
    // need not add up to it.
    const Soma somas[] = {
        {"VNF", "", &m_f.m_totalNFs, "Erro ao somar notas fiscais!\r"},
        {"VNF", " AND TPNF = 0 AND FINNFE = 1", &m_f.TotalNFsEntradas,
         "Erro ao somar notas fiscais de entrada!\r"},
        {"VNF", " AND TPNF = 1 AND FINNFE = 1", &m_f.TotalNFsSaidas,
         "Erro ao somar notas fiscais de SAIDA!\r"},
        {"VNF", " AND FINNFE = 4", &m_f.TotalNFsDevolvidas, "Erro ao somar notas fiscais de SAIDA!\r"},
        {"VPAG", " AND TPNF = 1 AND FINNFE = 1", &m_f.TotalPagamentos,
         "Erro ao somar pagamentos das fiscais de SAIDA!\r"},
    };
    // Each total is its own operation and is assigned only once its query has answered. If one
    // throws, the totals before it are already new and those after it keep their former values.
    for (const Soma& s : somas) {
        *s.destino = executar(m_f, QString::fromUtf8(s.texto), [&](TOperacaoFiscal& op) {
            // COALESCE turns the NULL that SUM gives for no rows into 0. Only notes with CSTAT
            // 100, the authority's code for an authorised use, are summed, so a note can be in the
            // listing and in none of the totals.
            TSQLQuery& q = op.sql(QStringLiteral("SELECT COALESCE(SUM(") + QLatin1String(s.coluna) +
                                  QStringLiteral("), 0) T FROM VWNF") + filtro +
                                  QStringLiteral(" AND CSTAT = 100") + QLatin1String(s.condicao));
            parametros(q);
            q.Open();
            return c(q, "T").AsCurrency();
        });
    }
}

// Checks the model, then the parties, and only then takes a number and inserts the row. It returns
// true or throws; on success ID_NF holds the new note, which the other methods here work on.
bool fiscal::TNotaCabecalho::InserirNF() {
    // Needed first: everything below takes any model other than 55 to be 65, so another value
    // would use up an NFC-e number.
    if (m_f.Modelo != 55 && m_f.Modelo != 65)
        throw EDatabaseError(QStringLiteral("O Modelo ") + QString::number(m_f.Modelo) +
                             QStringLiteral(" para NF é inválido!"));
    // Refused before a number is taken or a row left without key, for the parties it has so far: the
    // client and, for an NF-e, the intermediary it declares.
    TPartesNota partes;
    partes.destinatario = CNPJDoCliente(m_f.ID_Cliente);
    if (m_f.Modelo == 55 && m_f.INDINTERMED == 1)
        partes.intermediador = m_f.CNPJ_INTERMED();
    // An empty answer means the layout accepts the parties; otherwise the text itself is the
    // message shown.
    if (const QString recusa = NotaRecusadaPeloLeiaute(m_f.Modelo, Config->CNPJEmissor(), partes);
        !recusa.isEmpty())
        throw Exception(recusa);
    const bool nfe = m_f.Modelo == 55;
    // Kept outside the operation so the handler below can tell whether a number was taken: 0 means
    // the failure came before that.
    int numero = 0;
    try {
        executar(m_f, QStringLiteral("Erro ao criar nota fiscai!\r"), [&](TOperacaoFiscal& op) {
            // Series and counter are chosen by the same flag, as a number only has meaning within
            // the series of its model.
            const int serie = nfe ? Config->SerieNotaFiscal55() : Config->SerieNotaFiscal65();
            // The number is taken in this transaction: the note and the advanced setting are kept together,
            // and a failed insert gives the number back.
            numero = Config->ReservarNumero(nfe ? TDocumentoNumerado::NFe55 : TDocumentoNumerado::NFCe65);
            // The clock is read once, so date and time belong to the same instant even around
            // midnight. DATA and HORA each stand twice in the statement, which makes the exit date
            // and time start equal to those of issue.
            const QDateTime agora = Relogio::atual().agora();
            // The literals are the state of a new note: no key or protocol, CSTAT 0, which keeps
            // it out of the month's totals, the tax transparency flag on, amounts at zero and
            // MODFRETE 9, no transport. RETURNING brings back the generated ID in the same
            // statement.
            TSQLQuery& q = op.sql(QStringLiteral(
                "INSERT INTO NF (CRT, ID_CLIENTE, ID_VENDA, CHAVE, NATOP, MOD, SERIE, NNF, DATA_EMISSAO, "
                "HORA_EMISSAO, DATA_SAI_ENT, HORA_SAI_ENT, TPNF, IDDEST, FINNFE, INDFINAL, INDPRESS, "
                "INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN, INFADFISCO, INFCPL, XNEMP, XPED, NPROT, XMOTIVO, "
                "CSTAT, LEI_TRANSP_FISCAL, VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST, MODFRETE) VALUES (:CRT, "
                ":ID_CLIENTE, :ID_VENDA, '', :NATOP, :MOD, :SERIE, :NNF, :DATA, :HORA, :DATA, :HORA, :TPNF, "
                ":IDDEST, :FINNFE, :INDFINAL, :INDPRESS, :INDINTERMED, :CNPJ_INTERMED, :IDCADINTTRAN, "
                ":INFADFISCO, :INFCPL, '', '', '', '', 0, 1, 0, 0, 0, 0, 0, 0, 9) RETURNING ID"));
            // The tax regime comes from the settings here, not from the engine's CRT field, which
            // may still hold another note's value.
            p(q, "CRT").SetAsInteger(Config->CRT_Emissor());
            // A note without a client has no recipient, never the register's first client.
            if (m_f.ID_Cliente > 0)
                p(q, "ID_CLIENTE").SetAsInteger(m_f.ID_Cliente);
            else
                p(q, "ID_CLIENTE").Clear();
            // A note not born of a sale stores NULL, not 0, in the sale's column.
            if (m_f.ID_VENDA > 0)
                p(q, "ID_VENDA").SetAsInteger(m_f.ID_VENDA);
            else
                p(q, "ID_VENDA").Clear();
            p(q, "NATOP").SetAsString(aparar(m_f.NATOP));
            p(q, "MOD").SetAsInteger(m_f.Modelo);
            // Series and number are kept as text in the table; CarregarNF turns them back into
            // integers.
            p(q, "SERIE").SetAsString(QString::number(serie));
            p(q, "NNF").SetAsString(QString::number(numero));
            p(q, "DATA").SetAsDate(QDateToDateTime(agora.date()));
            p(q, "HORA").SetAsTime(QTimeToDateTime(agora.time()));
            p(q, "TPNF").SetAsInteger(m_f.TPNF);
            p(q, "IDDEST").SetAsInteger(m_f.IDDEST);
            p(q, "FINNFE").SetAsInteger(m_f.FINNFE);
            p(q, "INDFINAL").SetAsInteger(m_f.INDFINAL);
            p(q, "INDPRESS").SetAsInteger(m_f.INDPRESS);
            p(q, "INDINTERMED").SetAsInteger(m_f.INDINTERMED);
            p(q, "CNPJ_INTERMED").SetAsString(m_f.CNPJ_INTERMED());
            p(q, "IDCADINTTRAN").SetAsString(aparar(m_f.IDCADINTTRAN));
            p(q, "INFADFISCO").SetAsString(aparar(m_f.INFADFISCO));
            p(q, "INFCPL").SetAsString(aparar(m_f.INFCPL));
            // Opened rather than executed, because the insert answers with a row.
            q.Open();
            m_f.ID_NF = c(q, "ID").AsInteger();
        });
    } catch (...) {
        // The row went back with the rollback; the setting's cache follows it.
        if (numero > 0)
            Config->AvancarNumero(nfe ? TDocumentoNumerado::NFe55 : TDocumentoNumerado::NFCe65, numero);
        // Rethrown after the cache is put right, so the caller still gets the original error and
        // never a false success.
        throw;
    }
    return true;
}

// Reads the header of ID_NF over the engine's fields, replacing unsaved edits in them. AlterarNF
// writes many of these same fields, so an edit starts from here.
void fiscal::TNotaCabecalho::CarregarNF() {
    executar(m_f, QStringLiteral("Erro ao salvar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT CRT, ID_CLIENTE, MOD, SERIE, NNF, TPNF, FINNFE, INDFINAL, IDDEST, INDPRESS, NATOP, "
            "DATA_SAI_ENT, INFADFISCO, INFCPL, LEI_TRANSP_FISCAL, INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN "
            "FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.Open();
        m_f.CRT = c(q, "CRT").AsInteger();
        m_f.ID_Cliente = c(q, "ID_CLIENTE").AsInteger();
        m_f.Modelo = c(q, "MOD").AsInteger();
        // The text is trimmed before conversion: " 12 " gives 12, while an empty or non-numeric
        // text gives 0.
        m_f.SERIE = c(q, "SERIE").AsString().trimmed().toInt();
        m_f.NNF = c(q, "NNF").AsString().trimmed().toInt();
        m_f.TPNF = c(q, "TPNF").AsInteger();
        m_f.FINNFE = c(q, "FINNFE").AsInteger();
        m_f.INDFINAL = c(q, "INDFINAL").AsInteger();
        m_f.IDDEST = c(q, "IDDEST").AsInteger();
        m_f.INDPRESS = c(q, "INDPRESS").AsInteger();
        m_f.NATOP = c(q, "NATOP").AsString();
        m_f.DATA_SAI_ENT = c(q, "DATA_SAI_ENT").AsDateTime();
        m_f.INFADFISCO = c(q, "INFADFISCO").AsString();
        m_f.INFCPL = c(q, "INFCPL").AsString();
        // Only a stored 1 turns the flag on; AlterarNF writes it back as 1 or 0.
        m_f.LEI_TRANSP_FISCAL = c(q, "LEI_TRANSP_FISCAL").AsInteger() == 1;
        m_f.INDINTERMED = c(q, "INDINTERMED").AsInteger();
        m_f.SetCNPJIntermed(c(q, "CNPJ_INTERMED").AsString());
        m_f.IDCADINTTRAN = c(q, "IDCADINTTRAN").AsString();
    });
}

// Writes the header from the engine's fields, whatever they hold, so they must belong to ID_NF.
// The client and the intermediary are not touched: each has its own method below.
bool fiscal::TNotaCabecalho::AlterarNF() {
    executar(m_f, QStringLiteral("Erro ao atualizar NF!\r"), [&](TOperacaoFiscal& op) {
        // Every save moves the issue date and time to now. A note created on 31 March and saved
        // again on 1 April therefore leaves March's listing and totals for April's.
        const QDateTime agora = Relogio::atual().agora();
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF SET CRT = :CRT, NATOP = :NATOP, MOD = :MOD, SERIE = :SERIE, NNF = :NNF, DATA_EMISSAO "
            "= "
            ":DATA, HORA_EMISSAO = :HORA, DATA_SAI_ENT = :DATA_SAI_ENT, HORA_SAI_ENT = :HORA_SAI_ENT, TPNF = "
            ":TPNF, IDDEST = :IDDEST, FINNFE = :FINNFE, INDFINAL = :INDFINAL, INDPRESS = :INDPRESS, "
            "INFADFISCO = :INFADFISCO, INFCPL = :INFCPL, LEI_TRANSP_FISCAL = :LEI WHERE ID = :ID"));
        p(q, "CRT").SetAsInteger(m_f.CRT);
        p(q, "NATOP").SetAsString(aparar(m_f.NATOP));
        p(q, "MOD").SetAsInteger(m_f.Modelo);
        p(q, "SERIE").SetAsString(QString::number(m_f.SERIE));
        p(q, "NNF").SetAsString(QString::number(m_f.NNF));
        p(q, "DATA").SetAsDate(QDateToDateTime(agora.date()));
        p(q, "HORA").SetAsTime(QTimeToDateTime(agora.time()));
        // Unlike the issue date, the exit date and time are the user's and come from the engine.
        p(q, "DATA_SAI_ENT").SetAsDate(m_f.DATA_SAI_ENT);
        p(q, "HORA_SAI_ENT").SetAsTime(m_f.HORA_SAI_ENT);
        p(q, "TPNF").SetAsInteger(m_f.TPNF);
        p(q, "IDDEST").SetAsInteger(m_f.IDDEST);
        p(q, "FINNFE").SetAsInteger(m_f.FINNFE);
        p(q, "INDFINAL").SetAsInteger(m_f.INDFINAL);
        p(q, "INDPRESS").SetAsInteger(m_f.INDPRESS);
        p(q, "INFADFISCO").SetAsString(aparar(m_f.INFADFISCO));
        p(q, "INFCPL").SetAsString(aparar(m_f.INFCPL));
        p(q, "LEI").SetAsInteger(m_f.LEI_TRANSP_FISCAL ? 1 : 0);
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.ExecSQL();
    });
    return true;
}

// Changes only the client of the note. The existence test is part of the update itself, so a
// single statement both checks and writes.
void fiscal::TNotaCabecalho::AlterarClienteNF() {
    executar(m_f, QStringLiteral("Erro ao atualizar cliente!\r"), [&](TOperacaoFiscal& op) {
        // A client that does not exist is refused by its number, in the user's words, before the
        // database's key would refuse it in its own.
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF SET ID_CLIENTE = :CLIENTE WHERE ID = :ID AND EXISTS (SELECT 1 FROM CLIENTES C WHERE "
            "C.ID = :CLIENTE) RETURNING ID"));
        p(q, "CLIENTE").SetAsInteger(m_f.ID_Cliente);
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.Open();
        // An update that meets no row answers with NULLs.
        if (q.Eof() || q.Fields(0).IsNull())
            throw Exception(QStringLiteral("Cliente %1 não encontrado.").arg(m_f.ID_Cliente));
    });
}

// Deletes by ID_NF without looking at the note's status; whether it may go is for the caller to
// decide beforehand.
void fiscal::TNotaCabecalho::ExcluirNF() {
    // The cascades remove every child row of the note.
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF WHERE ID = ") + QString::number(m_f.ID_NF));
}

// Reads the stored amounts as they are and sums nothing from the items, so they are as recent as
// the last write to the row.
void fiscal::TNotaCabecalho::CarregarTotais() {
    executar(m_f, QStringLiteral("Erro ao carregar totais!\r"), [&](TOperacaoFiscal& op) {
        // The total is the notes list's (VWNF), so the header window and the list never differ.
        TSQLQuery& q = op.sql(
            QStringLiteral("SELECT NF.VPROD, NF.VOUTRO, NF.VFRETE, NF.VSEG, NF.VST, NF.VDESC, V.VNF FROM NF "
                           "JOIN VWNF V ON V.ID = NF.ID WHERE NF.ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.Open();
        m_f.TotalVPROD = c(q, "VPROD").AsCurrency();
        m_f.TotalOutros = c(q, "VOUTRO").AsCurrency();
        m_f.TotalVFRETE = c(q, "VFRETE").AsCurrency();
        m_f.TotalVSEG = c(q, "VSEG").AsCurrency();
        m_f.TotalVST = c(q, "VST").AsCurrency();
        m_f.TotalVDESC = c(q, "VDESC").AsCurrency();
        m_f.TotalNF = c(q, "VNF").AsCurrency();
    });
}

// Reads just the three intermediary fields, so the rest of the header being edited in the engine
// is left alone.
void fiscal::TNotaCabecalho::CarregarIntermediador() {
    executar(m_f, QStringLiteral("Erro ao carregar intermediador!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.Open();
        m_f.INDINTERMED = c(q, "INDINTERMED").AsInteger();
        m_f.SetCNPJIntermed(c(q, "CNPJ_INTERMED").AsString());
        m_f.IDCADINTTRAN = c(q, "IDCADINTTRAN").AsString();
    });
}

// Stores what CarregarIntermediador reads. AlterarNF leaves these columns out, so a change to them
// on an existing note has to be saved through here.
void fiscal::TNotaCabecalho::SalvarIntermediador() {
    executar(m_f, QStringLiteral("Erro ao atualizadar dados do intermediador!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF SET INDINTERMED = :IND, CNPJ_INTERMED = :CNPJ, "
                                             "IDCADINTTRAN = :IDCAD WHERE ID = :ID"));
        p(q, "IND").SetAsInteger(m_f.INDINTERMED);
        p(q, "CNPJ").SetAsString(m_f.CNPJ_INTERMED());
        p(q, "IDCAD").SetAsString(aparar(m_f.IDCADINTTRAN));
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.ExecSQL();
    });
}

// Copies the stored XML to the device and tells whether there is one. It also sets the engine's
// CHAVE and ID_Cliente from the row. The device must be open for writing, seekable and empty.
bool fiscal::TNotaCabecalho::CarregarXML(QIODevice& destino) {
    QByteArray xml;
    fiscal::ler(m_f, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID_CLIENTE, XML, CHAVE FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.Open();
        m_f.CHAVE = c(q, "CHAVE").AsString();
        m_f.ID_Cliente = c(q, "ID_CLIENTE").AsInteger();
        xml = c(q, "XML").AsBytes();
    });
    // Written after the database operation has ended, so a slow device does not hold it open.
    destino.write(xml);
    // The size is the whole device's, not the count of bytes just written, which is why it has to
    // arrive empty.
    const bool temXML = destino.size() > 0;
    // Back to the start, so the caller reads the XML from its first byte.
    destino.seek(0);
    return temXML;
}

// TFiscal's members of this part.

void TFiscal::ListarNotas(TMemDataset& dados) {
    // This and the forwarders below work through a temporary bound to this engine, so inputs and
    // results stay in the engine's own fields between calls.
    fiscal::TNotaCabecalho(*this).ListarNotas(dados);
}

bool TFiscal::InserirNF() {
    return fiscal::TNotaCabecalho(*this).InserirNF();
}

void TFiscal::CarregarNF() {
    fiscal::TNotaCabecalho(*this).CarregarNF();
}

bool TFiscal::AlterarNF() {
    return fiscal::TNotaCabecalho(*this).AlterarNF();
}

void TFiscal::AlterarClienteNF() {
    fiscal::TNotaCabecalho(*this).AlterarClienteNF();
}

void TFiscal::ExcluirNF() {
    fiscal::TNotaCabecalho(*this).ExcluirNF();
}

void TFiscal::CarregarTotais() {
    fiscal::TNotaCabecalho(*this).CarregarTotais();
}

void TFiscal::CarregarIntermediador() {
    fiscal::TNotaCabecalho(*this).CarregarIntermediador();
}

void TFiscal::SalvarIntermediador() {
    fiscal::TNotaCabecalho(*this).SalvarIntermediador();
}

bool TFiscal::CarregarXML(QIODevice& destino) {
    return fiscal::TNotaCabecalho(*this).CarregarXML(destino);
}

// Taken from SituacaoNota, so this answer and the printed situation follow one rule.
bool TFiscal::NotaCancelada() {
    return SituacaoNota().Cancelada;
}

// The shared reading of a document's situation is given the NF table, this note's ID and the NF-e
// status codes.
fiscal::TSituacaoImpressa TFiscal::SituacaoNota() {
    return fiscal::SituacaoDaLinha(*this, QStringLiteral("NF"), ID_NF, nfe::TMcNFe::CodigosStatus());
}
