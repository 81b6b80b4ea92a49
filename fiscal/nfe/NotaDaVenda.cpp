// A note from a stored sale: the sale's items with the tax rule of their classification, its payments
// and instalments, copied into the note store; and the small operations of the link between a note and
// its sale (NF.ID_VENDA).
#include "fiscal/nfe/NotaDaVenda.h"

#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/schema/Esquema.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/GerarNFe.h"
#include "fiscal/nfe/NotaItens.h"
#include "fiscal/nfe/NotaTributos.h"
#include "fiscal/nfe/TributosItem.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/ChaveAcesso.h"

#include <algorithm>
#include <vector>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

const QString kItensDaVenda = QStringLiteral(
    "SELECT P.CPROD, VI.DESCR, P.UCOM, VI.QTD, VI.VALOR, VI.DESCONTO, P.NCM, P.CEST, TRIB.CFOP, "
    "TRIB.ICMS_CST, "
    "TRIB.ICMS_PORCENT, TRIB.ICMS_PRED, TRIB.PIS_COFINS_PRED, TRIB.PIS_CST, TRIB.PIS_PORCENT, "
    "TRIB.COFINS_CST, "
    "TRIB.COFINS_PORCENT, P.CEANTRIB, P.CBARRATRIB, P.UTRIB, P.QTRIB, P.ORIGEM, P.INFADPROD, P.CEAN, "
    "P.CBARRA, "
    "TRIB.CBENEF, TRIB.ADREMICMSRET, COMB.CPRODANP, COMB.DESCANP, COMB.PGLP, COMB.PGNN, COMB.PGNI, "
    "COMB.VPART, "
    "COMB.CODIF, COMB.QTEMP, COMB.QBCPROD, COMB.VALIQPROD, COMB.VCIDE, COMB.UFCONS FROM VENDA_ITENS VI LEFT "
    "JOIN PRODUTOS P ON VI.ID_PRODUTO = P.ID LEFT JOIN PRODUTOS_TRIB TRIB ON P.NCM = TRIB.NCM AND P.CEST = "
    "TRIB.CEST LEFT JOIN PRODUTOS_COMB COMB ON P.NCM = COMB.NCM AND P.CEST = COMB.CEST WHERE VI.ID_VENDA = "
    ":ID_VENDA ORDER BY VI.ID");

// The warning names the model; the database's words go to the log, while a refusal the program words
// itself (a CNPJ the layout takes no letters of) follows it, so the user learns why.
void avisarFalha(const QString& erro, const std::exception& e) {
    if (dynamic_cast<const EDatabaseError*>(&e)) {
        TKdBase::GravarNoRegistro(e);
        Dialogos::atual().MostrarAviso(erro);
    } else {
        Dialogos::atual().MostrarAviso(erro + QStringLiteral("\r") + MensagemDe(e));
    }
}

} // namespace

bool fiscal::TNotaDaVenda::CriarNFdaVenda(bool emitir) {
    const QString erro = QStringLiteral("Erro ao Criar NF modelo ") + QString::number(m_f.Modelo);
    if (TFiscal::MotorNFdaVenda) {
        m_f.ID_NF = 0;
        try {
            if (TFiscal::MotorNFdaVenda(m_f, emitir))
                return true;
        } catch (const std::exception& e) {
            avisarFalha(erro, e);
            m_f.ID_NF = 0;
            return false;
        }
        if (m_f.ID_NF == 0)
            Dialogos::atual().MostrarAviso(erro);
        return false;
    }

    const int idVenda = m_f.ID_VENDA, modelo = m_f.Modelo;
    int idNF = 0;
    // The note's row with its number, the items, their taxes and the payments are written as one
    // transaction, committed once: a sale of many items does not wait on a commit per row, and a failure
    // anywhere leaves none of it and gives the number back. It ends before the issue begins.
    {
        TOperacaoFiscal nota(m_f);
        try {
            const int cliente = executar(m_f, QString(), [&](TOperacaoFiscal& op) {
                TSQLQuery& q = op.sql(QStringLiteral("SELECT ID_CLIENTE FROM VENDAS WHERE ID = :ID"));
                p(q, "ID").SetAsInteger(idVenda);
                q.Open();
                return q.Eof() ? 0 : c(q, "ID_CLIENTE").AsInteger();
            });

            m_f.LimparDados();
            m_f.ID_Cliente = cliente > 0 ? cliente : 0;
            m_f.ID_VENDA = idVenda;
            m_f.Modelo = modelo;
            m_f.NATOP = QStringLiteral("VENDA");
            m_f.TPNF = m_f.IDDEST = m_f.FINNFE = m_f.INDFINAL = m_f.INDPRESS = 1;
            m_f.InserirNF();
            idNF = m_f.ID_NF;
        } catch (const std::exception& e) {
            avisarFalha(erro, e);
            m_f.ID_NF = 0;
            return false;
        }

        TMemDataset itens;
        executar(m_f, QStringLiteral("Erro ao carregar itens da venda!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(kItensDaVenda);
            p(q, "ID_VENDA").SetAsInteger(idVenda);
            q.Open();
            q.CopiarPara(itens);
        });
        for (itens.First(); !itens.Eof(); itens.Next()) {
            auto campo = [&](const char* nome) -> const TField& {
                return itens.FieldByName(QString::fromLatin1(nome));
            };
            fiscal::TItemNota item;
            item.CPROD = campo("CPROD").AsString();
            item.XPROD = campo("DESCR").AsString();
            item.UCOM = campo("UCOM").AsString();
            item.QCOM = campo("QTD").AsCurrency();
            item.VUNCOM = campo("VALOR").AsCurrency();
            item.VDESC = campo("DESCONTO").AsCurrency();
            item.NCM = campo("NCM").AsString();
            item.CEST = campo("CEST").AsString();
            item.CFOP = campo("CFOP").AsString();
            item.CSOSN_CST = campo("ICMS_CST").AsInteger();
            item.CEANTRIB = campo("CEANTRIB").AsString();
            item.CBARRATRIB = campo("CBARRATRIB").AsString();
            item.UTRIB = campo("UTRIB").AsString();
            // The product's QTRIB is the number of taxable units in one commercial unit.
            item.QTRIB = ProdutoComoEscrito(campo("QTRIB").AsCurrency(), item.QCOM, 4);
            item.VFRETE = item.VSEG = item.VOUTRO = Currency();
            item.INDTOT = 1;
            item.ORIG = campo("ORIGEM").AsInteger();
            item.INFADPROD = campo("INFADPROD").AsString();
            item.CEAN = campo("CEAN").AsString();
            item.CBARRA = campo("CBARRA").AsString();
            item.CBENEF = campo("CBENEF").AsString();
            // Fuel bought with the tax already paid.
            if (item.CFOP.trimmed() == QLatin1String("5656"))
                item.CSOSN_CST = modelo == 55 ? 61 : 500;
            const int idItem = TNotaItens(m_f).InserirItem(idNF, item);
            TNotaTributos tributosItem(m_f);
            tributos::TRegraTributaria regra;
            regra.icmsAliquota = campo("ICMS_PORCENT").AsCurrency();
            regra.icmsReducao = campo("ICMS_PRED").AsCurrency();
            regra.adRemICMSRet = campo("ADREMICMSRET").AsCurrency();
            regra.pisCST = campo("PIS_CST").AsInteger();
            regra.pisAliquota = campo("PIS_PORCENT").AsCurrency();
            regra.cofinsCST = campo("COFINS_CST").AsInteger();
            regra.cofinsAliquota = campo("COFINS_PORCENT").AsCurrency();
            regra.pisCofinsReducao = campo("PIS_COFINS_PRED").AsCurrency();
            // The item's value as vProd less its discount writes it: the taxes' bases start from it.
            const Currency valorItem = tributos::ValorItem(item.QCOM, item.VUNCOM, item.VDESC);
            // Other situations keep their code on the item, without an ICMS row.
            if (tributos::PreencherICMS(item, regra, valorItem))
                tributosItem.SalvarICMS(idItem, item);

            item.CPRODANP = campo("CPRODANP").AsInteger();
            item.DESCANP = campo("DESCANP").AsString();
            item.PGLP = campo("PGLP").AsCurrency();
            item.PGNN = campo("PGNN").AsCurrency();
            item.PGNI = campo("PGNI").AsCurrency();
            item.VPART = campo("VPART").AsCurrency();
            item.CODIF = campo("CODIF").AsString();
            item.QTEMP = campo("QTEMP").AsCurrency();
            item.QBCPROD = campo("QBCPROD").AsCurrency();
            item.VALIQPROD = campo("VALIQPROD").AsCurrency();
            item.VCIDE = campo("VCIDE").AsCurrency();
            item.UFCONS = campo("UFCONS").AsString();
            tributosItem.SalvarCombustivel(idItem, item);

            tributos::PreencherPIS(item, regra, valorItem);
            tributosItem.SalvarPIS(idItem, item);
            tributos::PreencherCOFINS(item, regra, valorItem);
            tributosItem.SalvarCOFINS(idItem, item);
        }

        TMemDataset pagamentos;
        executar(m_f, QStringLiteral("Erro ao carregar pagamentos da venda!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q =
                op.sql(QStringLiteral("SELECT ID_FORMA_PAGAMENTO, ID_BANDEIRA, VALOR, TROCO, DESCR FROM "
                                      "PAGAMENTOS WHERE ATIVO = TRUE AND ID_VENDA = :ID_VENDA ORDER BY ID"));
            p(q, "ID_VENDA").SetAsInteger(idVenda);
            q.Open();
            q.CopiarPara(pagamentos);
        });
        // The sale's payment means and card brands are the layout's codes. A reversed overpayment is
        // stored as a negative payment; the note carries what was paid net of it (the layout takes no
        // negative vPag): taken off the payments of its own means first, the latest first, then off the
        // others.
        struct TPagamentoVenda {
            int forma, bandeira;
            Currency valor, troco;
            QString autorizacao;
            bool estornado = false;
        };
        std::vector<TPagamentoVenda> pagos;
        Currency aEstornar;
        std::vector<int> formasEstornadas;
        // The layout's cAut, as the note's column holds it.
        const int tamanhoAut = esquema::TamanhoTexto(QStringLiteral("NF_PAG"), QStringLiteral("CAUT"));
        for (pagamentos.First(); !pagamentos.Eof(); pagamentos.Next()) {
            auto campo = [&](const char* nome) -> const TField& {
                return pagamentos.FieldByName(QString::fromLatin1(nome));
            };
            TPagamentoVenda pg{campo("ID_FORMA_PAGAMENTO").AsInteger(),
                               campo("ID_BANDEIRA").AsInteger(),
                               campo("VALOR").AsCurrency(),
                               campo("TROCO").AsCurrency(),
                               campo("DESCR").AsString().trimmed().left(tamanhoAut),
                               false};
            if (pg.valor < Currency()) {
                aEstornar -= pg.valor;
                formasEstornadas.push_back(pg.forma);
            } else {
                pagos.push_back(pg);
            }
        }
        auto abater = [&](bool mesmaForma) {
            for (auto it = pagos.rbegin(); it != pagos.rend() && aEstornar > Currency(); ++it) {
                const bool daForma = std::find(formasEstornadas.begin(), formasEstornadas.end(), it->forma) !=
                                     formasEstornadas.end();
                if (daForma != mesmaForma || it->valor <= Currency())
                    continue;
                const Currency parte = std::min(aEstornar, it->valor);
                it->valor -= parte;
                it->estornado = it->valor == Currency();
                aEstornar -= parte;
            }
        };
        abater(true);
        abater(false);
        for (const TPagamentoVenda& pg : pagos) {
            // A payment the reversal took whole is no payment of the note.
            if (pg.estornado)
                continue;
            m_f.LimparDados();
            m_f.ID_NF = idNF;
            m_f.TPag = pg.forma;
            m_f.TBand = pg.bandeira;
            m_f.VPag = pg.valor;
            m_f.CAut = pg.autorizacao;
            m_f.VTroco = pg.troco;
            m_f.InserirPagamento();
        }
        const Currency parcelas = executar(m_f, QString(), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral(
                "SELECT COALESCE(SUM(VALOR), 0) T FROM PARCELAS WHERE ATIVO = TRUE AND ID_VENDA = :ID"));
            p(q, "ID").SetAsInteger(idVenda);
            q.Open();
            return c(q, "T").AsCurrency();
        });
        if (parcelas > Currency()) {
            m_f.LimparDados();
            m_f.ID_NF = idNF;
            m_f.TPag = 5; // store credit
            m_f.TBand = -1;
            m_f.VPag = parcelas;
            m_f.InserirPagamento();
        }
        // The note's totals as its items make them, so it opens in the editor with its total and what is
        // left to pay before it is first built (the build stores them again, with the taxes).
        m_f.LimparDados();
        m_f.ID_NF = idNF;
        TMemDataset linhas;
        TNotaItens(m_f).ListarItens(linhas);
        m_f.TotalNF = m_f.TotalVPROD + m_f.TotalVFRETE + m_f.TotalVSEG + m_f.TotalVOUTRO - m_f.TotalVDESC;
        m_f.SalvarTotais();
        nota.Concluir();
    }

    m_f.LimparDados();
    m_f.ID_NF = idNF;
    m_f.ID_VENDA = idVenda;
    m_f.Modelo = modelo;
    m_f.EmitirNF(idNF, emitir ? modelo : 0, 0);
    m_f.ID_NF = idNF;
    return true;
}

int fiscal::TNotaDaVenda::BuscarIDNFdaVenda() {
    return executar(m_f, QStringLiteral("Erro buscar dados da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT FIRST 1 ID FROM NF WHERE ID_VENDA = :ID_VENDA ORDER BY ID"));
        p(q, "ID_VENDA").SetAsInteger(m_f.ID_VENDA);
        q.Open();
        return q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
}

int fiscal::TNotaDaVenda::CarregarNFdaVenda(int idVenda) {
    return executar(m_f, QStringLiteral("Erro buscar dados da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, MOD, DATA_EMISSAO FROM NF WHERE ID_VENDA = :ID_VENDA"));
        p(q, "ID_VENDA").SetAsInteger(idVenda);
        q.Open();
        if (q.Eof())
            return 0;
        m_f.Modelo = c(q, "MOD").AsInteger();
        m_f.DATA_EMISSAO = c(q, "DATA_EMISSAO").AsDateTime();
        return c(q, "ID").AsInteger();
    });
}

void fiscal::TNotaDaVenda::VincularVenda(int idNF, int idVenda) {
    executar(m_f, QStringLiteral("Erro ao salvar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF SET ID_VENDA = :ID_VENDA WHERE ID = :ID"));
        p(q, "ID_VENDA").SetAsInteger(idVenda);
        p(q, "ID").SetAsInteger(idNF);
        q.ExecSQL();
    });
}

void fiscal::TNotaDaVenda::DesvincularVenda(int idNF) {
    DataModulo->ExecutarSQL(QStringLiteral("UPDATE NF SET ID_VENDA = NULL WHERE ID = ") +
                            QString::number(idNF));
}

int fiscal::TNotaDaVenda::BuscarNFPorChave(const QString& chave) {
    // Read as a typed key is: the letters of an alphanumeric CNPJ stay, so its note is found too.
    const QString lida = util::TextoChave(util::TextoId(chave));
    return executar(m_f, QStringLiteral("Erro ao buscar id da chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID FROM NF WHERE CHAVE = :CHAVE"));
        p(q, "CHAVE").SetAsString(lida);
        q.Open();
        return q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
}

// TFiscal's members of this part.

bool TFiscal::CriarNFdaVenda(bool emitir) {
    return fiscal::TNotaDaVenda(*this).CriarNFdaVenda(emitir);
}

int TFiscal::BuscarIDNFdaVenda() {
    return fiscal::TNotaDaVenda(*this).BuscarIDNFdaVenda();
}

int TFiscal::CarregarNFdaVenda(int idVenda) {
    return fiscal::TNotaDaVenda(*this).CarregarNFdaVenda(idVenda);
}

void TFiscal::VincularVenda(int idNF, int idVenda) {
    fiscal::TNotaDaVenda(*this).VincularVenda(idNF, idVenda);
}

void TFiscal::DesvincularVenda(int idNF) {
    fiscal::TNotaDaVenda(*this).DesvincularVenda(idNF);
}

int TFiscal::BuscarNFPorChave(const QString& chave) {
    return fiscal::TNotaDaVenda(*this).BuscarNFPorChave(chave);
}
