// The note header: the month's listing with its totals, creation with the next number of the model,
// loading, saving, the client, deletion, the stored totals, the intermediary and the stored XML.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

#include <QIODevice>

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// Moves the NF header row between the database and the fields of TFiscal, with ID_NF naming the
// row. InserirNF creates the row and sets ID_NF; the loading, saving, client, totals and deletion
// steps then depend on it. Database work mostly runs inside fiscal::executar, which receives the
// error text and the operation that supplies the queries. The listing works differently: it goes
// by Periodo, Modelo and an optional client, and also fills the month's sums.
const QString kFiltroMes = QStringLiteral(" WHERE DATA_EMISSAO BETWEEN :INICIO AND :FIM AND MOD = :MOD");

} // namespace

// Replaces both the rows in dados and the five totals kept in the object. An ID_Cliente below 1
// means all clients.
void TFiscal::ListarNotas(TMemDataset& dados) {
    const bool porCliente = ID_Cliente >= 1;
    // Listing and sums share this filter, so the totals cover the same month, model and client as
    // the rows shown.
    const QString filtro =
        kFiltroMes + (porCliente ? QStringLiteral(" AND ID_CLIENTE = :CLIENTE") : QString());
    // Binds what the filter names. CLIENTE may be bound only when its condition is in the text,
    // hence the same porCliente test.
    auto parametros = [&](TSQLQuery& q) {
        p(q, "INICIO").SetAsDateTime(TKdBase::InicioDoMes(Periodo));
        p(q, "FIM").SetAsDateTime(TKdBase::FimDoMes(Periodo));
        p(q, "MOD").SetAsInteger(Modelo);
        if (porCliente)
            p(q, "CLIENTE").SetAsInteger(ID_Cliente);
    };
    executar(*this, QStringLiteral("Erro ao listar notas fiscais!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, ID_VENDA, DATA_EMISSAO, MOD, SERIE, NNF, CHAVE, CSTAT, "
                                  "NPROT, XMOTIVO, ID_CLIENTE, RAZAO, CNPJ, CPF, VNF, VPAG FROM VWNF") +
                   filtro + QStringLiteral(" ORDER BY ID DESC, DATA_EMISSAO DESC, HORA_EMISSAO DESC"));
        parametros(q);
        q.Open();
        q.CopiarPara(dados);
    });
    // Describes one total: the column to add up, the extra condition, the member that receives the
    // result and the error text.
    struct Soma {
        const char* coluna;
        const char* condicao;
        Currency* destino;
        const char* texto;
    };
    // The first total takes every authorised note. The others narrow it by direction (TPNF 0 in, 1
    // out) and purpose (FINNFE 1 normal, 4 return), so their sum need not equal the first. The
    // column and condition are joined into the SQL text, so they have to remain fixed literals.
    const Soma somas[] = {
        {"VNF", "", &m_totalNFs, "Erro ao somar notas fiscais!\r"},
        {"VNF", " AND TPNF = 0 AND FINNFE = 1", &TotalNFsEntradas,
         "Erro ao somar notas fiscais de entrada!\r"},
        {"VNF", " AND TPNF = 1 AND FINNFE = 1", &TotalNFsSaidas, "Erro ao somar notas fiscais de SAIDA!\r"},
        {"VNF", " AND FINNFE = 4", &TotalNFsDevolvidas, "Erro ao somar notas fiscais de SAIDA!\r"},
        {"VPAG", " AND TPNF = 1 AND FINNFE = 1", &TotalPagamentos,
         "Erro ao somar pagamentos das fiscais de SAIDA!\r"},
    };
    for (const Soma& s : somas) {
        *s.destino = executar(*this, QString::fromUtf8(s.texto), [&](TOperacaoFiscal& op) {
            // COALESCE turns the NULL of a month without notes into 0. CSTAT 100 limits the sums
            // to authorised notes, while the listing shows notes in any state.
            TSQLQuery& q = op.sql(QStringLiteral("SELECT COALESCE(SUM(") + QLatin1String(s.coluna) +
                                  QStringLiteral("), 0) T FROM VWNF") + filtro +
                                  QStringLiteral(" AND CSTAT = 100") + QLatin1String(s.condicao));
            parametros(q);
            q.Open();
            return c(q, "T").AsCurrency();
        });
    }
}

// Creates the note from the fields already set and leaves its id in ID_NF. The model is checked
// first, so a wrong one fails before a number is taken. The result is always true; failures arrive
// as exceptions.
bool TFiscal::InserirNF() {
    if (Modelo != 55 && Modelo != 65)
        throw EDatabaseError(QStringLiteral("O Modelo ") + QString::number(Modelo) +
                             QStringLiteral(" para NF é inválido!"));
    const bool nfe = Modelo == 55;
    // Declared outside the operation so that the handler below can tell whether a number had been
    // reserved.
    int numero = 0;
    try {
        executar(*this, QStringLiteral("Erro ao criar nota fiscai!\r"), [&](TOperacaoFiscal& op) {
            const int serie = nfe ? Config->SerieNotaFiscal55() : Config->SerieNotaFiscal65();
            // The number is taken in this transaction: the note and the advanced setting are kept together,
            // and a failed insert gives the number back.
            numero = Config->ReservarNumero(nfe ? TDocumentoNumerado::NFe55 : TDocumentoNumerado::NFCe65);
            // One reading of the clock serves both the issue and the exit columns, since :DATA and
            // :HORA each appear twice in the statement.
            const QDateTime agora = Relogio::atual().agora();
            TSQLQuery& q = op.sql(QStringLiteral(
                "INSERT INTO NF (CRT, ID_CLIENTE, ID_VENDA, CHAVE, NATOP, MOD, SERIE, NNF, DATA_EMISSAO, "
                "HORA_EMISSAO, DATA_SAI_ENT, HORA_SAI_ENT, TPNF, IDDEST, FINNFE, INDFINAL, INDPRESS, "
                "INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN, INFADFISCO, INFCPL, XNEMP, XPED, NPROT, XMOTIVO, "
                "CSTAT, LEI_TRANSP_FISCAL, VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST, MODFRETE) VALUES (:CRT, "
                ":ID_CLIENTE, :ID_VENDA, '', :NATOP, :MOD, :SERIE, :NNF, :DATA, :HORA, :DATA, :HORA, :TPNF, "
                ":IDDEST, :FINNFE, :INDFINAL, :INDPRESS, :INDINTERMED, :CNPJ_INTERMED, :IDCADINTTRAN, "
                ":INFADFISCO, :INFCPL, '', '', '', '', 0, 1, 0, 0, 0, 0, 0, 0, 9) RETURNING ID"));
            p(q, "CRT").SetAsInteger(Config->CRT_Emissor());
            // A note without a client has no recipient, never the register's first client.
            if (ID_Cliente > 0)
                p(q, "ID_CLIENTE").SetAsInteger(ID_Cliente);
            else
                p(q, "ID_CLIENTE").Clear();
            // A note made without a sale stores NULL rather than 0, as with the client above.
            if (ID_VENDA > 0)
                p(q, "ID_VENDA").SetAsInteger(ID_VENDA);
            else
                p(q, "ID_VENDA").Clear();
            p(q, "NATOP").SetAsString(aparar(NATOP));
            p(q, "MOD").SetAsInteger(Modelo);
            p(q, "SERIE").SetAsString(QString::number(serie));
            p(q, "NNF").SetAsString(QString::number(numero));
            p(q, "DATA").SetAsDate(QDateToDateTime(agora.date()));
            p(q, "HORA").SetAsTime(QTimeToDateTime(agora.time()));
            p(q, "TPNF").SetAsInteger(TPNF);
            p(q, "IDDEST").SetAsInteger(IDDEST);
            p(q, "FINNFE").SetAsInteger(FINNFE);
            p(q, "INDFINAL").SetAsInteger(INDFINAL);
            p(q, "INDPRESS").SetAsInteger(INDPRESS);
            p(q, "INDINTERMED").SetAsInteger(INDINTERMED);
            p(q, "CNPJ_INTERMED").SetAsString(CNPJ_INTERMED());
            p(q, "IDCADINTTRAN").SetAsString(aparar(IDCADINTTRAN));
            p(q, "INFADFISCO").SetAsString(aparar(INFADFISCO));
            p(q, "INFCPL").SetAsString(aparar(INFCPL));
            // Opened like a query, not executed, because RETURNING delivers the new id as a row.
            q.Open();
            ID_NF = c(q, "ID").AsInteger();
        });
    } catch (...) {
        // The row went back with the rollback; the setting's cache follows it.
        if (numero > 0)
            nfe ? Config->SetNFNumero55(numero) : Config->SetNFNumero65(numero);
        // The original exception goes on to the caller; the handler only repairs the cached
        // number. If the failure came before the reservation, numero is 0 and the cache is left
        // alone.
        throw;
    }
    return true;
}

// Overwrites the header fields with the stored row, including Modelo and ID_Cliente, which also
// act as filters in ListarNotas.
void TFiscal::CarregarNF() {
    executar(*this, QStringLiteral("Erro ao salvar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT CRT, ID_CLIENTE, MOD, SERIE, NNF, TPNF, FINNFE, INDFINAL, IDDEST, INDPRESS, NATOP, "
            "DATA_SAI_ENT, INFADFISCO, INFCPL, LEI_TRANSP_FISCAL, INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN "
            "FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_NF);
        q.Open();
        CRT = c(q, "CRT").AsInteger();
        ID_Cliente = c(q, "ID_CLIENTE").AsInteger();
        Modelo = c(q, "MOD").AsInteger();
        // Series and number are stored as text, so they are trimmed and converted: " 12 " gives
        // 12, and text that is not a number gives 0.
        SERIE = c(q, "SERIE").AsString().trimmed().toInt();
        NNF = c(q, "NNF").AsString().trimmed().toInt();
        TPNF = c(q, "TPNF").AsInteger();
        FINNFE = c(q, "FINNFE").AsInteger();
        INDFINAL = c(q, "INDFINAL").AsInteger();
        IDDEST = c(q, "IDDEST").AsInteger();
        INDPRESS = c(q, "INDPRESS").AsInteger();
        NATOP = c(q, "NATOP").AsString();
        DATA_SAI_ENT = c(q, "DATA_SAI_ENT").AsDateTime();
        INFADFISCO = c(q, "INFADFISCO").AsString();
        INFCPL = c(q, "INFCPL").AsString();
        // Stored as a number; only 1 switches the option on, and NULL or anything else reads as
        // off.
        LEI_TRANSP_FISCAL = c(q, "LEI_TRANSP_FISCAL").AsInteger() == 1;
        INDINTERMED = c(q, "INDINTERMED").AsInteger();
        SetCNPJIntermed(c(q, "CNPJ_INTERMED").AsString());
        IDCADINTTRAN = c(q, "IDCADINTTRAN").AsString();
    });
}

// Saves the header from the fields, so they have to be loaded or set beforehand: each listed
// column is overwritten. The client, the sale and the intermediary are not touched here; the
// client and the intermediary have their own methods.
bool TFiscal::AlterarNF() {
    executar(*this, QStringLiteral("Erro ao atualizar NF!\r"), [&](TOperacaoFiscal& op) {
        // Saving moves the issue date and time to the present moment, whereas the exit date and
        // time come from the fields.
        const QDateTime agora = Relogio::atual().agora();
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF SET CRT = :CRT, NATOP = :NATOP, MOD = :MOD, SERIE = :SERIE, NNF = :NNF, DATA_EMISSAO "
            "= "
            ":DATA, HORA_EMISSAO = :HORA, DATA_SAI_ENT = :DATA_SAI_ENT, HORA_SAI_ENT = :HORA_SAI_ENT, TPNF = "
            ":TPNF, IDDEST = :IDDEST, FINNFE = :FINNFE, INDFINAL = :INDFINAL, INDPRESS = :INDPRESS, "
            "INFADFISCO = :INFADFISCO, INFCPL = :INFCPL, LEI_TRANSP_FISCAL = :LEI WHERE ID = :ID"));
        p(q, "CRT").SetAsInteger(CRT);
        p(q, "NATOP").SetAsString(aparar(NATOP));
        p(q, "MOD").SetAsInteger(Modelo);
        p(q, "SERIE").SetAsString(QString::number(SERIE));
        p(q, "NNF").SetAsString(QString::number(NNF));
        p(q, "DATA").SetAsDate(QDateToDateTime(agora.date()));
        p(q, "HORA").SetAsTime(QTimeToDateTime(agora.time()));
        p(q, "DATA_SAI_ENT").SetAsDate(DATA_SAI_ENT);
        p(q, "HORA_SAI_ENT").SetAsTime(HORA_SAI_ENT);
        p(q, "TPNF").SetAsInteger(TPNF);
        p(q, "IDDEST").SetAsInteger(IDDEST);
        p(q, "FINNFE").SetAsInteger(FINNFE);
        p(q, "INDFINAL").SetAsInteger(INDFINAL);
        p(q, "INDPRESS").SetAsInteger(INDPRESS);
        p(q, "INFADFISCO").SetAsString(aparar(INFADFISCO));
        p(q, "INFCPL").SetAsString(aparar(INFCPL));
        p(q, "LEI").SetAsInteger(LEI_TRANSP_FISCAL ? 1 : 0);
        p(q, "ID").SetAsInteger(ID_NF);
        q.ExecSQL();
    });
    return true;
}

// Changes the client alone, so a choice of client does not write the other header fields or renew
// the issue date.
void TFiscal::AlterarClienteNF() {
    executar(*this, QStringLiteral("Erro ao atualizar cliente!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF SET ID_CLIENTE = :CLIENTE WHERE ID = :ID"));
        p(q, "CLIENTE").SetAsInteger(ID_Cliente);
        p(q, "ID").SetAsInteger(ID_NF);
        q.ExecSQL();
    });
}

// The statement is joined as text, which works because ID_NF is an integer. The id stays in the
// object after the row is gone.
void TFiscal::ExcluirNF() {
    // The cascades remove every child row of the note.
    DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF WHERE ID = ") + QString::number(ID_NF));
}

// Reads the sums stored in the header, not the items, so it shows the state of the last time those
// columns were written.
void TFiscal::CarregarTotais() {
    executar(*this, QStringLiteral("Erro ao carregar totais!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT VPROD, VOUTRO, VFRETE, VSEG, VST, VDESC FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_NF);
        q.Open();
        TotalVPROD = c(q, "VPROD").AsCurrency();
        TotalOutros = c(q, "VOUTRO").AsCurrency();
        TotalVFRETE = c(q, "VFRETE").AsCurrency();
        TotalVSEG = c(q, "VSEG").AsCurrency();
        TotalVST = c(q, "VST").AsCurrency();
        TotalVDESC = c(q, "VDESC").AsCurrency();
    });
    // The discount is the one part subtracted: products 100.00, other costs 5.00, freight 10.00,
    // insurance 2.00, ST 3.00 and discount 20.00 give 100.00.
    TotalNF = TotalOutros + TotalVPROD + TotalVFRETE + TotalVSEG + TotalVST - TotalVDESC;
}

// Refreshes the three intermediary fields alone and leaves other unsaved header changes in the
// object as they are.
void TFiscal::CarregarIntermediador() {
    executar(*this, QStringLiteral("Erro ao carregar intermediador!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_NF);
        q.Open();
        INDINTERMED = c(q, "INDINTERMED").AsInteger();
        SetCNPJIntermed(c(q, "CNPJ_INTERMED").AsString());
        IDCADINTTRAN = c(q, "IDCADINTTRAN").AsString();
    });
}

// Counterpart of CarregarIntermediador. AlterarNF does not write these columns, so changes to them
// on an existing note are kept through this method.
void TFiscal::SalvarIntermediador() {
    executar(
        *this, QStringLiteral("Erro ao atualizadar dados do intermediador!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF SET INDINTERMED = :IND, CNPJ_INTERMED = :CNPJ, "
                                                 "IDCADINTTRAN = :IDCAD WHERE ID = :ID"));
            p(q, "IND").SetAsInteger(INDINTERMED);
            p(q, "CNPJ").SetAsString(CNPJ_INTERMED());
            p(q, "IDCAD").SetAsString(aparar(IDCADINTTRAN));
            p(q, "ID").SetAsInteger(ID_NF);
            q.ExecSQL();
        });
}

// Writes the stored XML into destino and returns whether there is any. The device has to be open
// for reading and writing, and seekable. CHAVE and ID_Cliente are replaced by the values of the
// note as a side effect.
bool TFiscal::CarregarXML(QIODevice& destino) {
    QByteArray xml;
    fiscal::ler(*this, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID_CLIENTE, XML, CHAVE FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_NF);
        q.Open();
        CHAVE = c(q, "CHAVE").AsString();
        ID_Cliente = c(q, "ID_CLIENTE").AsInteger();
        xml = c(q, "XML").AsBytes();
    });
    destino.write(xml);
    // Measured on the device rather than on the bytes read, so destino has to be empty on entry
    // for the answer to be about this note.
    const bool temXML = destino.size() > 0;
    // Rewound so that the caller can read from the beginning without seeking.
    destino.seek(0);
    return temXML;
}
