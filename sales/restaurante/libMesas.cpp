#include "sales/restaurante/libMesas.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/core/TotalDeItem.h"
#include "platform/dataset/MemDataset.h"
#include "sales/BufCaixa.h"
#include "sales/restaurante/ApoioRestaurante.h"

#include <algorithm>

using namespace restaurante;

namespace {

const char* const kInserirItem =
    "INSERT INTO MESAS_ITENS (ID_MESA, ID_PRODUTO, DESCR, QTD, VALOR, ATIVO, FATURADO, DATA, HORA, NCAIXA, "
    "ID_USUARIO) VALUES (:ID_MESA, :ID_PRODUTO, :DESCR, :QTD, :VALOR, TRUE, FALSE, CURRENT_DATE, "
    "CURRENT_TIME, :NCAIXA, :ID_USUARIO) RETURNING ID";
const QString kErroComando = QStringLiteral("Erro ao Executar comando SQL!");

// A product looked up by its code; id 0 when there is none.
struct TProdutoMesa {
    int id = 0;
    QString xprod;
    Currency venda;
};

TProdutoMesa produtoPorCodigo(const QString& codigo) {
    TProdutoMesa p;
    EmOperacao(*dm().Transacao, kErroComando, TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT ID, XPROD, VENDA FROM PRODUTOS WHERE CPROD = :CPROD"));
        q.ParamByName(QStringLiteral("CPROD")).SetAsString(CodigoProduto(codigo));
        q.Open();
        if (!q.Eof()) {
            p.id = q.Fields(0).AsInteger();
            p.xprod = q.Fields(1).AsString();
            p.venda = q.Fields(2).AsCurrency();
        }
    });
    return p;
}

// The stored factors of an item, for a change of the other one.
struct TItemGuardado {
    QString descr;
    Currency qtd, valor;
};

TItemGuardado itemGuardado(int idItem) {
    TItemGuardado r;
    EmOperacao(*dm().Transacao, kErroComando, TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT DESCR, QTD, VALOR FROM MESAS_ITENS WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idItem);
        q.Open();
        if (!q.Eof()) {
            r.descr = q.Fields(0).AsString();
            r.qtd = q.Fields(1).AsCurrency();
            r.valor = q.Fields(2).AsCurrency();
        }
    });
    return r;
}

void atualizar(const QString& mensagem, const QString& sql, int id,
               const std::function<void(TSQLQuery&)>& p) {
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(sql);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        if (p)
            p(q);
        q.ExecSQL();
    });
}

// Another attachment holds or changed the row: the engine's update and lock conflicts.
bool conflito(const std::exception& e) {
    const QString m = QString::fromUtf8(e.what()).toLower();
    return m.contains(QStringLiteral("conflict")) || m.contains(QStringLiteral("deadlock"));
}

} // namespace

bool TMesas::VerificarMesa(int idMesa) {
    int t = 0;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao verificar as mesas!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT COUNT(ID) T FROM MESAS_ITENS WHERE ID_MESA = :ID_MESA "
                                               "AND FATURADO = FALSE AND ATIVO = TRUE"));
        q.ParamByName(QStringLiteral("ID_MESA")).SetAsInteger(idMesa);
        q.Open();
        t = q.Fields(0).AsInteger();
    });
    return t != 0;
}

int TMesas::ListarItens(TMemDataset& destino, int idMesa) {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao listar itens da mesa!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral(
            "SELECT I.ID, FALSE AS SELECIONADO, I.ID_PRODUTO, P.CPROD, I.DESCR, I.QTD, I.VALOR, I.TOTAL FROM "
            "MESAS_ITENS I LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID WHERE I.ID_MESA = :ID_MESA AND "
            "I.ATIVO = "
            "TRUE AND I.FATURADO = FALSE ORDER BY I.ID DESC"));
        q.ParamByName(QStringLiteral("ID_MESA")).SetAsInteger(idMesa);
        q.Open();
        CopiarConsulta(q, destino);
    });
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao somar itens da mesa!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q =
            Preparar(QStringLiteral("SELECT SUM(TOTAL) T FROM MESAS_ITENS WHERE ID_MESA = :ID_MESA "
                                    "AND ATIVO = TRUE AND FATURADO = FALSE"));
        q.ParamByName(QStringLiteral("ID_MESA")).SetAsInteger(idMesa);
        q.Open();
        m_totalMesa = q.Fields(0).AsCurrency();
    });
    return destino.RecordCount();
}

bool TMesas::InserirItem(int idMesa, const QString& codigo, Currency qtd) {
    m_recusado = false;
    const TProdutoMesa p = produtoPorCodigo(codigo);
    if (p.id <= 0)
        return false;
    m_idItem = 0;
    if (!ConferirTotalDeItem(p.xprod, p.venda, qtd)) {
        m_recusado = true;
        return false;
    }
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao inserir item na mesa!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(QString::fromLatin1(kInserirItem));
        q.ParamByName(QStringLiteral("ID_MESA")).SetAsInteger(idMesa);
        q.ParamByName(QStringLiteral("ID_PRODUTO")).SetAsInteger(p.id);
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(p.xprod);
        q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(qtd);
        q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(p.venda);
        q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
        q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(IDUsuario());
        q.Open();
        m_idItem = q.Fields(0).AsInteger();
    });
    return m_idItem > 0;
}

bool TMesas::AlterarQTD(int idItem, Currency qtd) {
    const TItemGuardado item = itemGuardado(idItem);
    if (!ConferirTotalDeItem(item.descr, item.valor, qtd))
        return false;
    atualizar(QStringLiteral("Erro ao alterar qtd do item!"),
              QStringLiteral("UPDATE MESAS_ITENS SET QTD = :QTD WHERE ID = :ID"), idItem,
              [&](TSQLQuery& q) { q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(qtd); });
    return true;
}

bool TMesas::AlterarValor(int idItem, Currency valor) {
    const TItemGuardado item = itemGuardado(idItem);
    if (!ConferirTotalDeItem(item.descr, valor, item.qtd))
        return false;
    atualizar(QStringLiteral("Erro ao alterar valor do item!"),
              QStringLiteral("UPDATE MESAS_ITENS SET VALOR = :VALOR WHERE ID = :ID"), idItem,
              [&](TSQLQuery& q) { q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor); });
    return true;
}

void TMesas::AlterarDescricao(int idItem, const QString& descr) {
    atualizar(QStringLiteral("Erro ao alterar descrição do item!"),
              QStringLiteral("UPDATE MESAS_ITENS SET DESCR = :DESCR WHERE ID = :ID"), idItem,
              [&](TSQLQuery& q) { q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr); });
}

void TMesas::ExcluirItem(int idItem, int idMesa, const QString& codigo) {
    atualizar(QStringLiteral("Erro ao excluir item!"),
              QStringLiteral("UPDATE MESAS_ITENS SET ATIVO = FALSE, DATA = CURRENT_DATE, HORA = CURRENT_TIME "
                             "WHERE ID = :ID"),
              idItem, {});
    dm().RegistrarAlteracao(QStringLiteral("EXCLUSÃO DE ITEM CÓDIGO ") + codigo +
                                QStringLiteral(" DA MESA ") + QString::number(idMesa),
                            QStringLiteral("MESAS_ITENS"), QStringLiteral("REGISTRO"),
                            QStringLiteral("ID: ") + QString::number(idItem), QString());
}

bool TMesas::InserirPizza(int idMesa, const QString& descr, Currency valor) {
    const QString codigo = Config ? Config->CProdPizza().trimmed() : QString();
    if (codigo.isEmpty()) {
        TKdBase::MostrarAviso(QStringLiteral("Código da pizza padrão não configurado!"));
        return false;
    }
    const TProdutoMesa p = produtoPorCodigo(codigo);
    m_idItem = 0;
    if (!ConferirTotalDeItem(descr, valor, Currency(1)))
        return false;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao inserir pizza na mesa!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(QString::fromLatin1(kInserirItem));
        q.ParamByName(QStringLiteral("ID_MESA")).SetAsInteger(idMesa);
        // A pizza product that went missing gives id 0, which no product has: the insert fails with its
        // message, as an item is never rung without its product.
        q.ParamByName(QStringLiteral("ID_PRODUTO")).SetAsInteger(p.id);
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
        q.ParamByName(QStringLiteral("QTD")).SetAsCurrency(Currency(1));
        q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
        q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
        q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(IDUsuario());
        q.Open();
        m_idItem = q.Fields(0).AsInteger();
    });
    return m_idItem > 0;
}

void TMesas::FaturarItem(int idItem) {
    atualizar(
        QStringLiteral("Erro ao faturar item item!"),
        QStringLiteral("UPDATE MESAS_ITENS SET FATURADO = TRUE, DATA = CURRENT_DATE, HORA = CURRENT_TIME "
                       "WHERE ID = :ID"),
        idItem, {});
}

Currency TMesas::ListarItensMesas(TMemDataset& destino, int idMesa, int situacao, TDateTime inicio,
                                  TDateTime fim) {
    // Fixed pieces only: the filters' values travel as parameters.
    QString filtros;
    if (situacao == 1)
        filtros += QStringLiteral(" AND #FATURADO = TRUE");
    else if (situacao == 2)
        filtros += QStringLiteral(" AND #ATIVO = FALSE");
    else if (situacao == 3)
        filtros += QStringLiteral(" AND #FATURADO = FALSE AND #ATIVO = TRUE");
    if (idMesa >= 1)
        filtros += QStringLiteral(" AND #ID_MESA = :ID_MESA");
    auto parametros = [&](TSQLQuery& q) {
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(inicio);
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(fim);
        if (idMesa >= 1)
            q.ParamByName(QStringLiteral("ID_MESA")).SetAsInteger(idMesa);
    };
    EmOperacao(
        *dm().Transacao, QStringLiteral("Erro ao carregar itens das mesas!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q = Preparar(
                QStringLiteral(
                    "SELECT M.ID, M.ID_MESA, M.DATA, M.HORA, M.ID_PRODUTO, P.CPROD, M.DESCR, M.QTD, "
                    "M.VALOR, M.TOTAL, M.ATIVO, M.FATURADO, M.NCAIXA, M.ID_USUARIO FROM MESAS_ITENS M "
                    "LEFT JOIN PRODUTOS P ON M.ID_PRODUTO = P.ID WHERE (M.DATA BETWEEN :INICIO AND :FIM)") +
                QString(filtros).replace(u'#', QStringLiteral("M.")) + QStringLiteral(" ORDER BY M.ID DESC"));
            parametros(q);
            q.Open();
            CopiarConsulta(q, destino);
        });
    Currency total;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao somar itens das mesas!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(
            QStringLiteral("SELECT SUM(TOTAL) T FROM MESAS_ITENS WHERE (DATA BETWEEN :INICIO AND :FIM)") +
            QString(filtros).remove(u'#'));
        parametros(q);
        q.Open();
        total = q.Fields(0).AsCurrency();
    });
    return total;
}

void TMesas::ReverterFaturado(int idItem) {
    atualizar(
        kErroComando,
        QStringLiteral("UPDATE MESAS_ITENS SET FATURADO = FALSE, DATA = CURRENT_DATE, HORA = CURRENT_TIME "
                       "WHERE ID = :ID"),
        idItem, {});
}

void TMesas::RestaurarItem(int idItem) {
    atualizar(kErroComando,
              QStringLiteral("UPDATE MESAS_ITENS SET ATIVO = TRUE, DATA = CURRENT_DATE, HORA = CURRENT_TIME "
                             "WHERE ID = :ID"),
              idItem, {});
}

bool TMesas::FaturarItens(TDataModulo& banco, const QList<int>& ids,
                          const std::function<void()>& antesDoCommit) {
    TGuardaTransacao guarda(*banco.Transacao);
    try {
        TSQLQuery& q = *banco.Consulta;
        q.Close();
        // Only a row still pending is billed: a row another terminal billed or deleted counts 0.
        q.SetSQL(QStringLiteral("UPDATE MESAS_ITENS SET FATURADO = TRUE, DATA = CURRENT_DATE, HORA = "
                                "CURRENT_TIME WHERE ID = :ID AND FATURADO = FALSE AND ATIVO = TRUE"));
        // Rows are always met in the same order: two terminals billing one table in opposite orders
        // would otherwise each hold a row the other needs, and both would lose.
        QList<int> ordem = ids;
        std::sort(ordem.begin(), ordem.end());
        for (int id : ordem) {
            q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
            q.ExecSQL();
            if (q.RowsAffected() != 1)
                return false;
        }
    } catch (const std::exception& e) {
        guarda.Desfazer();
        if (conflito(e))
            return false;
        throw EDatabaseError(QStringLiteral("Erro ao faturar item item!\r") + MensagemDe(e));
    }
    // The rows stay held, uncommitted, while the caller's step runs: when it fails the guard rolls them
    // back and no item was ever marked.
    if (antesDoCommit)
        antesDoCommit();
    try {
        guarda.Commit();
    } catch (const std::exception& e) {
        guarda.Desfazer();
        throw EDatabaseError(QStringLiteral("Erro ao faturar item item!\r") + MensagemDe(e));
    }
    return true;
}

bool TMesas::FaturarItens(const QList<int>& ids) {
    return FaturarItens(dm(), ids);
}

TResultadoFaturamento FaturarMesa(const QList<TItemMesa>& itens, TBufCaixa& buf, const QString& arquivoBuf) {
    QList<int> ids;
    for (const TItemMesa& i : itens)
        ids << i.ID;
    buf.Open();
    const int antes = buf.RecordCount();
    // The checkout never keeps rows of items that stay pending on the table: it would sell them while the
    // table still holds them.
    auto retirar = [&] {
        while (buf.RecordCount() > antes) {
            buf.Last();
            buf.Delete();
        }
    };
    bool gravando = false, salvo = false;
    try {
        // The items are held billed while the checkout's file is written, and marked for good only once
        // it is: a file that cannot be written leaves every item pending with its own date and time.
        const bool faturado = TMesas::FaturarItens(dm(), ids, [&] {
            gravando = true;
            int k = antes;
            for (const TItemMesa& i : itens)
                buf.Adicionar({++k, i.ID_Produto, i.CProd, i.Descr, i.QTD, i.Valor, Currency(0), i.Total});
            buf.SalvarArquivo(arquivoBuf);
            salvo = true;
        });
        return faturado ? TResultadoFaturamento::Faturado : TResultadoFaturamento::MesaAlterada;
    } catch (const std::exception&) {
        retirar();
        if (gravando && !salvo)
            return TResultadoFaturamento::ErroBuffer;
        if (!salvo)
            throw; // the marking failed: nothing reached the checkout
        // The file was written but the marks were not committed: the file goes back to the checkout's own
        // rows before the failure reaches the handler.
        try {
            buf.SalvarArquivo(arquivoBuf);
        } catch (const std::exception&) {
        }
        throw;
    }
}

QStringList LinhasPedidoMesa(int idMesa, const QList<TLinhaPedido>& linhas, TDateTime momento) {
    QStringList r;
    r << QStringLiteral("</ce><e>MESA ") + QString::number(idMesa) + QStringLiteral("</e>");
    r << QStringLiteral("</ae></linha_dupla>");
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const TLinhaPedido& l = linhas[n];
        if (l.Selecionado) {
            r << QStringLiteral("Código: ") + l.CProd;
            r << l.Descr;
            r << Valor(l.Valor, 2, true) + QStringLiteral(" Vun x ") + Valor(l.QTD, 4, true) +
                     QStringLiteral(" Qtd");
            r << QStringLiteral("Total Item: R$ ") + Valor(l.Total, 2, true);
        }
        if (n + 1 < linhas.size())
            r << QStringLiteral("</linha_simples>");
    }
    r << QStringLiteral("</linha_dupla>");
    r << QStringLiteral("</ad>") + DataCurta(momento) + u' ' + HoraLonga(momento);
    return r;
}

TPosicaoMesa PosicaoMesa(int n) {
    const int k = n - 1;
    return {8 + (k % 9) * 88, 8 + (k / 9) * 88};
}
