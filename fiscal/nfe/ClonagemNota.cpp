// A new note as a copy of another: the next number of the model, the header as a new unsent note,
// the child rows, and every item with its tax groups. One transaction: a failure leaves no new note,
// no copied row and the number setting as it was.
#include "fiscal/nfe/ClonagemNota.h"

#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/PartesNota.h"
#include "platform/core/Excecao.h"
#include "platform/dataset/MemDataset.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

struct TTabelaFilha {
    const char* tabela;
    const char* colunas;
};

// Duplicatas, events and correction letters belong to the source alone.
const TTabelaFilha kFilhas[] = {
    {"NF_ENDERECOS", "TIPO, CNPJCPF, IE, XNOME, XLGR, NRO, XCPL, XBAIRRO, CMUN, XMUN, UF, CEP, FONE"},
    {"NF_FRETE", "MODFRETE, CNPJCPF, XNOME, IE, XENDER, XMUN, UF, VEIC_PLACA, VEIC_UF, VEIC_RNTC"},
    {"NF_PAG", "TPAG, VPAG, TBAND, CAUT, VTROCO"},
    {"NF_REBOQUE", "UF, PLACA, RNTC"},
    {"NF_REF", "CHAVE"},
    {"NF_REF_PROD", "CUF, AAMM, CNPJCPF, IE, SERIE, NNF"},
    {"NF_VOLUMES", "QVOL, ESP, MARCA, NVOL, PESOL, PESOB"},
};

} // namespace

bool fiscal::TClonagemNota::ClonarNF() {
    const int origem = m_f.ID_NF;
    // The clone carries the source's parties: refused for any of them, before its number.
    if (const QString recusa =
            NotaRecusadaPeloLeiaute(m_f.Modelo, Config->CNPJEmissor(), PartesDaNotaGuardada(origem));
        !recusa.isEmpty())
        throw Exception(recusa);
    const bool nfe = m_f.Modelo == 55;
    int numero = 0;
    int nova = 0;
    try {
        executar(m_f, QString(), [&](TOperacaoFiscal&) {
            nova = executar(m_f, QStringLiteral("Erro ao clonar NF!\r"), [&](TOperacaoFiscal& op) {
                const int serie = nfe ? Config->SerieNotaFiscal55() : Config->SerieNotaFiscal65();
                numero = Config->ReservarNumero(nfe ? TDocumentoNumerado::NFe55 : TDocumentoNumerado::NFCe65);
                TSQLQuery& q = op.sql(QStringLiteral(
                    "INSERT INTO NF (CRT, ID_CLIENTE, NATOP, MOD, TPNF, IDDEST, FINNFE, INDFINAL, INDPRESS, "
                    "INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN, INFADFISCO, INFCPL, XNEMP, XPED, "
                    "LEI_TRANSP_FISCAL, "
                    "VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST, ID_VENDA, CHAVE, NPROT, XMOTIVO, XML, CSTAT, "
                    "SERIE, "
                    "NNF, DATA_EMISSAO, DATA_SAI_ENT, HORA_EMISSAO, HORA_SAI_ENT) SELECT CRT, ID_CLIENTE, "
                    "NATOP, "
                    "MOD, TPNF, IDDEST, FINNFE, INDFINAL, INDPRESS, INDINTERMED, CNPJ_INTERMED, "
                    "IDCADINTTRAN, "
                    "INFADFISCO, INFCPL, XNEMP, XPED, LEI_TRANSP_FISCAL, VPROD, VDESC, VSEG, VFRETE, VOUTRO, "
                    "VST, "
                    "NULL, '', '', '', NULL, 0, CAST(:SERIE AS VARCHAR(3)), CAST(:NNF AS VARCHAR(9)), "
                    "CURRENT_DATE, CURRENT_DATE, CURRENT_TIME, CURRENT_TIME FROM NF WHERE ID = :ID RETURNING "
                    "ID"));
                p(q, "SERIE").SetAsString(QString::number(serie));
                p(q, "NNF").SetAsString(QString::number(numero));
                p(q, "ID").SetAsInteger(origem);
                q.Open();
                // RETURNING gives one empty row when nothing was copied.
                if (q.IsEmpty() || c(q, "ID").IsNull())
                    throw EDatabaseError(QStringLiteral("Nota fiscal ") + QString::number(origem) +
                                         QStringLiteral(" não encontrada."));
                return c(q, "ID").AsInteger();
            });
            for (const TTabelaFilha& f : kFilhas) {
                const QString tabela = QLatin1String(f.tabela);
                const QString colunas = QLatin1String(f.colunas);
                executar(m_f, QStringLiteral("Erro clonar ") + tabela + QStringLiteral("!\r"),
                         [&](TOperacaoFiscal& op) {
                             TSQLQuery& q = op.sql(QStringLiteral("INSERT INTO ") + tabela +
                                                   QStringLiteral(" (ID_NF, ") + colunas +
                                                   QStringLiteral(") SELECT :NOVA, ") + colunas +
                                                   QStringLiteral(" FROM ") + tabela +
                                                   QStringLiteral(" WHERE ID_NF = :ORIGEM ORDER BY ID"));
                             p(q, "NOVA").SetAsInteger(nova);
                             p(q, "ORIGEM").SetAsInteger(origem);
                             q.ExecSQL();
                         });
            }
            // The items in their order, each with all its tax groups.
            TMemDataset itens;
            m_f.ID_NF = origem;
            m_f.ID = 0;
            m_f.ListarItens(itens);
            for (itens.First(); !itens.Eof(); itens.Next())
                m_f.CopiarItem(nova, itens.FieldByName(QStringLiteral("ID")).AsInteger());
        });
    } catch (...) {
        // Everything went back with the rollback, the number too; the setting's cache follows it.
        if (numero > 0)
            Config->AvancarNumero(nfe ? TDocumentoNumerado::NFe55 : TDocumentoNumerado::NFCe65, numero);
        m_f.ID_NF = origem;
        throw;
    }
    m_f.LimparDados();
    m_f.ID_NF = nova;
    return true;
}

// TFiscal's members of this part.

bool TFiscal::ClonarNF() {
    return fiscal::TClonagemNota(*this).ClonarNF();
}
