// Purchase entries: their items are linked to products, split, and put into stock as a whole, which can
// be reversed. Stock moves are relative to the row's stock at the moment of the update and commit
// together with the entry's mark and their log rows.
#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/dataset/MemDataset.h"
#include "registers/produtos/ProdutosInterno.h"
#include "registers/produtos/libProdutos.h"

using namespace produtos;

namespace {
const QString kIgnorado = QStringLiteral("IGNORADO");
} // namespace

void TProduto::ListarXMLEntrada(TMemDataset& dados, int situacao, TDateTime inicio, TDateTime fim,
                                const QString& busca) {
    QString sql = QStringLiteral("SELECT E.ID, E.ID_FORNECEDOR, E.DATA, E.SERIE, E.NNF, E.CHAVE, (SELECT "
                                 "COUNT(*) FROM XML_ENT_ITENS I "
                                 "WHERE I.ID_XML_ENTRADA = E.ID) AS QTD_ITENS, E.CNPJ_EMIT, E.RAZAO_EMIT, "
                                 "E.IMPORTADO FROM XML_ENTRADA E "
                                 "WHERE E.DATA BETWEEN :INICIO AND :FIM AND (E.RAZAO_EMIT CONTAINING :RAZAO "
                                 "OR E.CNPJ_EMIT STARTING WITH :CNPJ)");
    if (situacao == 0)
        sql += QStringLiteral(" AND COALESCE(E.IMPORTADO, FALSE) = FALSE");
    else if (situacao == 1)
        sql += QStringLiteral(" AND E.IMPORTADO = TRUE");
    sql += QStringLiteral(" ORDER BY E.DATA");
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao buscar XMLs de entrada!"), TFimTransacao::Manter,
               [&] {
                   TSQLQuery& q = consulta(sql);
                   q.ParamByName(QStringLiteral("INICIO")).SetAsDate(inicio);
                   q.ParamByName(QStringLiteral("FIM")).SetAsDate(fim);
                   // Each column its own parameter, cut to the column's size: a longer text cannot fail
                   // the query.
                   q.ParamByName(QStringLiteral("RAZAO")).SetAsString(busca.trimmed().left(60));
                   q.ParamByName(QStringLiteral("CNPJ")).SetAsString(busca.trimmed().left(14));
                   q.Open();
                   copiar(q, dados);
               });
}

int TProduto::ListarItensXMLEntrada(TMemDataset& dados, int idEntrada) {
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao buscar itens do xml e entrada!"), TFimTransacao::Manter,
        [&] {
            TSQLQuery& q = consulta(QStringLiteral(
                "SELECT I.ID, I.CPROD_EXT, I.CPROD_INT, I.CBARRA, I.CBARRATRIB, I.CEAN, I.CEANTRIB, I.XPROD, "
                "I.NCM, "
                "I.INFADPROD, I.CEST, I.UCOM, I.UTRIB, I.CBENEF, I.CFOP, I.ICMS_CST, I.ICMS_PORCENT, "
                "I.IPI_CST, "
                "I.IPI_PORCENT, I.PIS_CST, I.PIS_PORCENT, I.COFINS_CST, I.COFINS_PORCENT, I.ADREMICMSRET, "
                "I.ICMS_PRED, "
                "I.CPRODANP, I.DESCANP, I.PGLP, I.PGNN, I.PGNI, I.VPART, I.CODIF, I.QTEMP, I.QBCPROD, "
                "I.VALIQPROD, "
                "I.VCIDE, I.UFCONS, I.QTD, I.CUSTO, I.QTD_ORIG, I.CUSTO_ORIG, I.FRACIONADO, P.VENDA, P.XPROD "
                "AS "
                "DESCR, "
                "P.UCOM AS UN FROM XML_ENT_ITENS I LEFT JOIN PRODUTOS P ON P.CPROD = I.CPROD_INT WHERE "
                "I.ID_XML_ENTRADA = :ID ORDER BY I.ID"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idEntrada);
            q.Open();
            copiar(q, dados);
        });
    return dados.RecordCount();
}

void TProduto::FracionarItem(int idItem, Currency fator) {
    Currency qtdOrig, custoOrig;
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao buscar valores originais!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q =
                consulta(QStringLiteral("SELECT QTD_ORIG, CUSTO_ORIG FROM XML_ENT_ITENS WHERE ID = :ID"));
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(idItem);
            q.Open();
            if (!q.Eof()) {
                qtdOrig = q.FieldByName(QStringLiteral("QTD_ORIG")).AsCurrency();
                custoOrig = q.FieldByName(QStringLiteral("CUSTO_ORIG")).AsCurrency();
            }
        });
    // Always from the values as received, so a second split replaces the first instead of compounding it.
    const Currency qtd = ProdutoComoEscrito(fator, qtdOrig, 4);
    const Currency custo = ArredondarRealComoEscrito(QuocienteComoEscrito(custoOrig, fator, 2), 2);
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao atualizar valores!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = consulta(QStringLiteral(
            "UPDATE XML_ENT_ITENS SET QTD = :QTD, CUSTO = :CUSTO, FRACIONADO = TRUE WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(qtd);
        q.ParamByName(QStringLiteral("CUSTO")).SetAsCurrency(custo);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idItem);
        q.ExecSQL();
    });
}

void TProduto::RestaurarQtdOriginal(int idItem) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao restaurar valores!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = consulta(QStringLiteral("UPDATE XML_ENT_ITENS SET QTD = QTD_ORIG, CUSTO = CUSTO_ORIG, "
                                               "FRACIONADO = FALSE WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idItem);
        q.ExecSQL();
    });
}

namespace {
void vincular(TSQLQuery& q, int idItem, const QString& codigo) {
    q.ParamByName(QStringLiteral("CPROD_INT")).SetAsString(cortar(codigo, kTamanhoCPROD));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(idItem);
    q.ExecSQL();
}
const QString kSqlVincular = QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = :CPROD_INT WHERE ID = :ID");
} // namespace

void TProduto::VincularItem(int idItem, const QString& codigo) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao vincular item!"), TFimTransacao::Commit,
               [&] { vincular(consulta(kSqlVincular), idItem, codigo); });
}

void TProduto::DesvincularItem(int idItem) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao desvincular item!"), TFimTransacao::Commit,
               [&] { vincular(consulta(kSqlVincular), idItem, QString()); });
}

void TProduto::IgnorarItem(int idItem) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao ignorar item!"), TFimTransacao::Commit,
               [&] { vincular(consulta(kSqlVincular), idItem, kIgnorado); });
}

bool TProduto::AdicionarItensEstoque(TDataSet& itens, int idEntrada) {
    return moverEstoque(itens, idEntrada, true);
}

bool TProduto::EstornarEstoque(TDataSet& itens, int idEntrada) {
    return moverEstoque(itens, idEntrada, false);
}

bool TProduto::moverEstoque(TDataSet& itens, int idEntrada, bool adicionar) {
    // Where the entry stands now; a missing entry has nothing to move.
    TSQLQuery& ler = consulta(QStringLiteral("SELECT IMPORTADO FROM XML_ENTRADA WHERE ID = :ID"));
    ler.ParamByName(QStringLiteral("ID")).SetAsInteger(idEntrada);
    TDataModulo::AbrirComando(ler);
    if (ler.Eof()) {
        // Deleted meanwhile (another terminal): said, not passed over in silence.
        TKdBase::MostrarAviso(QStringLiteral("XML de entrada não encontrado!"));
        return false;
    }
    const bool importado = ler.FieldByName(QStringLiteral("IMPORTADO")).AsBoolean();
    // Either way the entry already stands where it was asked to go, and the answer says so: true for an
    // entry already in stock (after "Já importado!") and for one already taken out of it, so a window
    // that reversed it meanwhile in another terminal leaves this one offering to add it again.
    auto recusar = [&] {
        TKdBase::MostrarAviso(adicionar ? QStringLiteral("Já importado!")
                                        : QStringLiteral("Os itens deste XML não estão no estoque!"));
        return true;
    };
    if (importado == adicionar)
        return recusar();

    TGuardaTransacao guarda(*m_dm.Transacao);
    // The mark is claimed first, inside the transaction: another terminal doing the same waits for it
    // and then finds the mark already changed, so an entry never enters stock twice.
    TSQLQuery& marcar = consulta(
        adicionar
            ? QStringLiteral(
                  "UPDATE XML_ENTRADA SET IMPORTADO = TRUE WHERE ID = :ID AND IMPORTADO IS NOT TRUE")
            : QStringLiteral("UPDATE XML_ENTRADA SET IMPORTADO = FALSE WHERE ID = :ID AND IMPORTADO = TRUE"));
    marcar.ParamByName(QStringLiteral("ID")).SetAsInteger(idEntrada);
    TDataModulo::ExecutarComando(marcar);
    if (marcar.RowsAffected() == 0) {
        guarda.Desfazer();
        return recusar();
    }

    const QString ident = adicionar ? QStringLiteral("IMPORTACAO DE XML") : QStringLiteral("ESTORNO DE XML");
    const QString sql =
        adicionar
            ? QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = COALESCE(ESTOQUE, 0) + :QTD, CUSTO = :CUSTO "
                             "WHERE CPROD = :CPROD RETURNING OLD.ESTOQUE, NEW.ESTOQUE, OLD.CUSTO")
            : QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = COALESCE(ESTOQUE, 0) - :QTD WHERE CPROD = :CPROD "
                             "RETURNING OLD.ESTOQUE, NEW.ESTOQUE, OLD.CUSTO");
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const QString cprod = itens.FieldByName(QStringLiteral("CPROD_INT")).AsString();
        if (cprod == kIgnorado)
            continue;
        const Currency qtd = itens.FieldByName(QStringLiteral("QTD")).AsCurrency();
        const Currency custo = itens.FieldByName(QStringLiteral("CUSTO")).AsCurrency();
        bool achou = false;
        Currency estoqueAntigo, estoqueNovo, custoAntigo;
        // An unlinked item (empty code) or a code longer than any product's changes no row.
        if (!cprod.trimmed().isEmpty() && TKdBase::ContarCaracteres(cprod) <= kTamanhoCPROD)
            EmOperacao(*m_dm.Transacao,
                       adicionar ? QStringLiteral("Erro ao adicionar estoque!")
                                 : QStringLiteral("Erro ao estornar estoque!"),
                       TFimTransacao::Manter, [&] {
                           // On the second query: the log rows take the main one, and each statement stays
                           // prepared through the whole entry instead of being prepared again for every item.
                           TSQLQuery& q = *m_dm.Consulta2;
                           q.Close();
                           q.SetSQL(sql);
                           q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(qtd);
                           if (adicionar)
                               q.ParamByName(QStringLiteral("CUSTO")).SetAsCurrency(custo);
                           q.ParamByName(QStringLiteral("CPROD")).SetAsString(cprod);
                           q.Open();
                           achou = !q.Eof() && !q.Fields(1).IsNull();
                           if (achou) {
                               estoqueAntigo = q.Fields(0).AsCurrency();
                               estoqueNovo = q.Fields(1).AsCurrency();
                               custoAntigo = q.Fields(2).AsCurrency();
                           }
                       });
        if (!achou) {
            // A code of no product changes no row, but the movement is still logged from a stock and cost
            // of 0, so the entry's log accounts for every item it carried.
            estoqueAntigo = Currency();
            estoqueNovo = adicionar ? qtd : -qtd;
            custoAntigo = Currency();
        }
        registrar(ident, QStringLiteral("PRODUTOS"), QStringLiteral("ESTOQUE"),
                  textoQuatroCasas(estoqueAntigo), textoQuatroCasas(estoqueNovo), false);
        if (adicionar)
            registrar(ident, QStringLiteral("PRODUTOS"), QStringLiteral("CUSTO"),
                      textoQuatroCasas(custoAntigo), textoQuatroCasas(custo), false);
    }
    guarda.Commit();
    return true;
}

void TProduto::AjustarPrecoVenda(const QString& codigo, Currency custo, Currency margem) {
    // cost × (100 + margin) ÷ 100, exact before it is rounded.
    const Currency venda = ProdutoComoEscrito(custo, Currency(100) + margem, 4, 100);
    TGuardaTransacao guarda(*m_dm.Transacao);
    bool achou = false;
    Currency custoAntigo, vendaAntiga;
    // A code longer than any product's changes no row.
    if (TKdBase::ContarCaracteres(codigo) <= kTamanhoCPROD)
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao ajustar valor de venda!"), TFimTransacao::Manter,
                   [&] {
                       TSQLQuery& q =
                           consulta(QStringLiteral("UPDATE PRODUTOS SET CUSTO = :CUSTO, VENDA = :VENDA WHERE "
                                                   "CPROD = :CPROD RETURNING OLD.CUSTO, OLD.VENDA, "
                                                   "NEW.ID"));
                       q.ParamByName(QStringLiteral("CUSTO")).SetAsCurrency(custo);
                       q.ParamByName(QStringLiteral("VENDA")).SetAsCurrency(venda);
                       q.ParamByName(QStringLiteral("CPROD")).SetAsString(codigo);
                       q.Open();
                       achou = !q.Eof() && !q.Fields(2).IsNull();
                       if (achou) {
                           custoAntigo = q.Fields(0).AsCurrency();
                           vendaAntiga = q.Fields(1).AsCurrency();
                       }
                   });
    // Without a product the adjustment is still logged, from a cost and price of 0.
    const QString ident = QStringLiteral("IMPORTACAO DE XML");
    registrar(ident, QStringLiteral("PRODUTOS"), QStringLiteral("CUSTO"), textoQuatroCasas(custoAntigo),
              textoQuatroCasas(custo), false);
    registrar(ident, QStringLiteral("PRODUTOS"), QStringLiteral("VENDA"), textoQuatroCasas(vendaAntiga),
              textoQuatroCasas(venda), false);
    guarda.Commit();
}
