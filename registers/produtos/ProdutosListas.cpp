// The product lists of the product and lookup windows, validity and sold-item lists, and the export of
// the products sold by weight to the label scales' software.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/core/Texto.h"
#include "platform/dataset/MemDataset.h"
#include "registers/produtos/IndiceBuscaProdutos.h"
#include "registers/produtos/ProdutosInterno.h"
#include "registers/produtos/libProdutos.h"

#include <QDir>
#include <QSaveFile>

using namespace produtos;

namespace {

// Identifiers of the statements come only from these lists; the codes index them.
const char* const kColunasOrdem[] = {
    "P.XPROD", "P.ID", "P.ID_GRUPO", "P.NCM", "P.ESTOQUE", "P.DATA_CADASTRO", "P.DATA_ALTERACAO"};
const char* const kFiltrosEstoque[] = {"", " AND P.ESTOQUE < 0", " AND P.ESTOQUE = 0", " AND P.ESTOQUE > 0",
                                       " AND P.ESTOQUE < P.MINIMO"};

QString ordem(int campo, int direcao) {
    if (campo < 0 || campo >= int(std::size(kColunasOrdem)))
        return {};
    QString r = QStringLiteral(" ORDER BY ") + QLatin1String(kColunasOrdem[campo]);
    if (direcao == 0)
        r += QStringLiteral(" ASC");
    else if (direcao == 1)
        r += QStringLiteral(" DESC");
    return r;
}

const QString kColunasLista = QStringLiteral("SELECT P.ID, P.CPROD, P.XPROD, P.NCM, P.VENDA, P.ESTOQUE, "
                                             "P.CUSTO, O.FABRICA, O.VALIDADE, O.LOTE FROM PRODUTOS P "
                                             "LEFT JOIN PRODUTOS_OUTROS O ON O.ID_PRODUTO = P.ID ");

// The search of the product list. Each column is searched only when the text can be in it (the engine
// refuses a parameter longer than its column); NCM only for a typed text of at most 8 characters.
QString condicaoBusca(const QString& dada, const QString& busca) {
    const int n = TKdBase::ContarCaracteres(busca);
    QStringList partes;
    if (n <= 120)
        partes << QStringLiteral("P.XPROD CONTAINING :BUSCA");
    if (TKdBase::ContarCaracteres(dada) <= 8)
        partes << QStringLiteral("P.NCM STARTING WITH :BUSCA");
    if (n <= kTamanhoCPROD)
        partes << QStringLiteral("P.CPROD STARTING WITH :BUSCA");
    if (n <= kTamanhoCBARRA)
        partes << QStringLiteral("P.CBARRA CONTAINING :BUSCA");
    return partes.isEmpty() ? QStringLiteral("FALSE")
                            : QStringLiteral("(") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// The price in cents, rounded half away from zero as the two-decimal format does.
QString centavos(Currency venda) {
    const int64_t c = (venda.raw() + 50) / 100;
    return QString::number(c);
}

} // namespace

QByteArray TProduto::LinhaBalanca(const QString& cprod, const QString& xprod, Currency venda) {
    const QString preco = centavos(venda);
    // A field that does not fit would shift every later one and the scale would misread the line.
    if (TKdBase::ContarCaracteres(cprod) > 6 || venda < Currency() || preco.size() > 6)
        return {};
    return QByteArrayLiteral("01000") +
           Utf8ParaWin1252(TKdBase::PreencherEsquerda(cprod, QStringLiteral("0"), 6)) +
           TKdBase::PreencherEsquerda(preco, QStringLiteral("0"), 6).toLatin1() + QByteArrayLiteral("000") +
           Utf8ParaWin1252(xprod).left(25);
}

void TProduto::ExportarBalanca() {
    QDir().mkpath(QString::fromLatin1(kPastaBalanca));
    QByteArray conteudo;
    QStringList fora;
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao listar itens da balança!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q = consulta(
                QStringLiteral("SELECT CPROD, XPROD, VENDA FROM PRODUTOS WHERE BALANCA = TRUE ORDER BY ID"));
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const QString cprod = q.FieldByName(QStringLiteral("CPROD")).AsString();
                const QByteArray linha =
                    LinhaBalanca(cprod, q.FieldByName(QStringLiteral("XPROD")).AsString(),
                                 q.FieldByName(QStringLiteral("VENDA")).AsCurrency());
                if (linha.isEmpty())
                    fora << cprod;
                else
                    conteudo += linha + QByteArrayLiteral("\r\n");
            }
        });
    QSaveFile arquivo(QString::fromLatin1(kArquivoBalanca));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() ||
        !arquivo.commit())
        throw Exception(QStringLiteral("Erro ao gravar ") + QString::fromLatin1(kArquivoBalanca) +
                        QStringLiteral(": ") + arquivo.errorString());
    QString aviso = QStringLiteral("Itens de balança esportados com sucesso!");
    if (!fora.isEmpty())
        aviso +=
            QStringLiteral("\rNão exportados (código com mais de 6 caracteres ou preço acima de 9999,99): ") +
            fora.join(QStringLiteral(", "));
    TKdBase::MostrarAviso(aviso);
}

namespace {

// The WHERE clause of the product list and the binding of its parameters.
struct FiltroLista {
    QString sql;
    std::function<void(TSQLQuery&)> ligar;
};

// The products a term may be in, from the search index when it has few; nothing sends the search to
// SQL alone.
std::optional<std::vector<int>> candidatos(TDataModulo& dm, TIndiceBuscaProdutos* indice,
                                           const QString& busca) {
    const QString termo = busca.trimmed();
    if (!indice || termo.isEmpty() || !indice->Atualizar(dm))
        return std::nullopt;
    return indice->Candidatos(termo);
}

FiltroLista filtroLista(int idGrupo, int filtroEstoque, const QString& busca, bool ativos,
                        const std::optional<std::vector<int>>& ids = std::nullopt) {
    const QString termo = busca.trimmed();
    QString filtro = QStringLiteral("WHERE P.ATIVO = :ATIVO AND ") + condicaoBusca(busca, termo);
    if (idGrupo >= 1)
        filtro += QStringLiteral(" AND P.ID_GRUPO = :GRUPO");
    if (filtroEstoque >= 0 && filtroEstoque < int(std::size(kFiltrosEstoque)))
        filtro += QLatin1String(kFiltrosEstoque[filtroEstoque]);
    // The search condition above stays: on a few rows it costs little, and it keeps the list exact
    // whatever the index holds.
    if (ids) {
        QStringList numeros;
        for (int id : *ids)
            numeros << QString::number(id);
        filtro += ids->empty() ? QStringLiteral(" AND FALSE")
                               : QStringLiteral(" AND P.ID IN (") + numeros.join(u',') + u')';
    }
    const bool comBusca = filtro.contains(QLatin1String(":BUSCA"));
    return {filtro, [=](TSQLQuery& q) {
                q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativos);
                if (comBusca)
                    q.ParamByName(QStringLiteral("BUSCA")).SetAsString(termo);
                if (idGrupo >= 1)
                    q.ParamByName(QStringLiteral("GRUPO")).SetAsInteger(idGrupo);
            }};
}

} // namespace

int TProduto::ContarLista(int idGrupo, int filtroEstoque, const QString& busca, bool ativos,
                          TIndiceBuscaProdutos* indice) {
    const FiltroLista f = filtroLista(idGrupo, filtroEstoque, busca, ativos, candidatos(m_dm, indice, busca));
    int total = 0;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar produtos!"), TFimTransacao::Manter, [&] {
        TSQLQuery& c =
            consulta(QStringLiteral("SELECT COUNT(*) AS N FROM PRODUTOS P LEFT JOIN PRODUTOS_OUTROS O "
                                    "ON O.ID_PRODUTO = P.ID ") +
                     f.sql);
        f.ligar(c);
        c.Open();
        total = c.FieldByName(QStringLiteral("N")).AsInteger();
    });
    return total;
}

int TProduto::Listar(TMemDataset& dados, int idGrupo, int ordemCampo, int direcao, int filtroEstoque,
                     const QString& busca, bool ativos, bool contar, TIndiceBuscaProdutos* indice) {
    const std::optional<std::vector<int>> ids = candidatos(m_dm, indice, busca);
    const FiltroLista f = filtroLista(idGrupo, filtroEstoque, busca, ativos, ids);
    // The ID breaks ties, so that the blocks of one list neither repeat nor skip a row.
    QString ordenacao = ordem(ordemCampo, direcao);
    ordenacao += ordenacao.isEmpty() ? QStringLiteral(" ORDER BY P.ID") : QStringLiteral(", P.ID");
    const QString sql = kColunasLista + f.sql + ordenacao;
    const auto ligar = f.ligar;
    // One block of the list, rows de to ate (1-based, the numbers are ours).
    auto bloco = [sql](int de, int ate) { return sql + QStringLiteral(" ROWS %1 TO %2").arg(de).arg(ate); };
    int total = 0;
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar produtos!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(bloco(1, kLinhasPorBloco));
        ligar(q);
        q.Open();
        copiar(q, dados);
        total = dados.RecordCount();
    });
    // The count the window shows is the whole list's, though only its first rows are loaded.
    if (contar && total == kLinhasPorBloco)
        total = ContarLista(idGrupo, filtroEstoque, busca, ativos, indice);
    if (total < kLinhasPorBloco || (contar && total <= dados.RecordCount()))
        return total;

    TDataModulo* dm = &m_dm;
    dados.BuscarSobDemanda(total, [dm, ligar, bloco](TMemDataset& d) {
        const int antes = d.RecordCount();
        try {
            TProduto p(*dm);
            p.Ler([&] {
                EmOperacao(*dm->Transacao, QStringLiteral("Erro ao listar produtos!"), TFimTransacao::Manter,
                           [&] {
                               TSQLQuery& q = p.consulta(bloco(antes + 1, antes + kLinhasPorBloco));
                               ligar(q);
                               q.Open();
                               q.AcrescentarA(d);
                           });
            });
        } catch (const std::exception& e) {
            // Called by the grid as it scrolls: the rest of the list stays unloaded and the user is told.
            TKdBase::MostrarAviso(MensagemDe(e));
            return false;
        }
        return d.RecordCount() - antes == kLinhasPorBloco;
    });
    return total;
}

bool TProduto::AtualizarIndiceBusca(TIndiceBuscaProdutos& indice) {
    return indice.Atualizar(m_dm);
}

void TProduto::ListarParaBusca(TMemDataset& dados) {
    const QString sql =
        QStringLiteral("SELECT P.CPROD, P.XPROD, P.VENDA, P.ESTOQUE FROM PRODUTOS P WHERE P.ATIVO = TRUE") +
        ordem(Config ? Config->ProdFiltroOrdCampo() : 0, Config ? Config->ProdFiltroOrdAscDesc() : 0);
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar produtos para busca!"), TFimTransacao::Manter,
               [&] {
                   TSQLQuery& q = consulta(sql);
                   q.Open();
                   copiar(q, dados);
               });
}

int TProduto::ListarNCMInvalido(TMemDataset& dados, bool ativos) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao listar NCMs inválidos!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(
            kColunasLista + QStringLiteral("WHERE P.ATIVO = :ATIVO AND NOT EXISTS (SELECT 1 FROM NCM N WHERE "
                                           "N.COD = P.NCM)"));
        q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativos);
        q.Open();
        copiar(q, dados);
    });
    return dados.RecordCount();
}

void TProduto::ListarVencidos(TMemDataset& dados) {
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao listar produtos vencidos!"), TFimTransacao::Manter, [&] {
            TSQLQuery& q =
                consulta(kColunasLista + QStringLiteral("WHERE P.ATIVO = :ATIVO AND O.VALIDADE BETWEEN "
                                                        ":INICIO AND :FIM ORDER BY O.VALIDADE DESC"));
            q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ATIVOS);
            q.ParamByName(QStringLiteral("INICIO")).SetAsDate(INICIO);
            q.ParamByName(QStringLiteral("FIM")).SetAsDate(FIM);
            q.Open();
            copiar(q, dados);
        });
    QTD_REG = dados.RecordCount();
}

TDateTime TProduto::ObterMenorValidade() {
    TSQLQuery& q =
        consulta(QStringLiteral("SELECT MIN(O.VALIDADE) AS M FROM PRODUTOS_OUTROS O JOIN PRODUTOS P ON "
                                "P.ID = O.ID_PRODUTO WHERE P.ATIVO = :ATIVO"));
    q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ATIVOS);
    TDataModulo::AbrirComando(q);
    return q.Eof() ? DataHoraVazia : q.FieldByName(QStringLiteral("M")).AsDateTime();
}

namespace {
void listarVendidos(TSQLQuery& q, int idProduto, TDateTime inicio, TDateTime fim) {
    q.ParamByName(QStringLiteral("INICIO")).SetAsDate(inicio);
    q.ParamByName(QStringLiteral("FIM")).SetAsDate(fim);
    if (idProduto >= 1)
        q.ParamByName(QStringLiteral("PRODUTO")).SetAsInteger(idProduto);
    q.Open();
}
const QString kJuncoesVendidos =
    QStringLiteral(" FROM VENDA_ITENS I LEFT JOIN VENDAS V ON V.ID = I.ID_VENDA LEFT JOIN CLIENTES C ON C.ID "
                   "= V.ID_CLIENTE LEFT "
                   "JOIN USUARIOS U ON U.ID = V.ID_USUARIO LEFT JOIN VENDEDORES VD ON VD.ID = V.ID_VENDEDOR "
                   "LEFT JOIN PRODUTOS P ON "
                   "P.ID = I.ID_PRODUTO WHERE V.DATA BETWEEN :INICIO AND :FIM AND V.ATIVO = TRUE");
} // namespace

void TProduto::ListarVendidosPeriodo(TMemDataset& dados, int idProduto, TDateTime inicio, TDateTime fim) {
    EmOperacao(
        *m_dm.Transacao, QStringLiteral("Erro ao Listar Produtos vendidos no período!"),
        TFimTransacao::Manter, [&] {
            TSQLQuery& q = consulta(
                QStringLiteral(
                    "SELECT I.ID_VENDA, V.DATA, V.HORA, C.RAZAO, U.NOME AS USUARIO, VD.NOME AS VENDEDOR, "
                    "I.NCAIXA, P.CPROD, I.DESCR, I.VALOR, I.QTD, I.DESCONTO, I.TOTAL") +
                kJuncoesVendidos +
                (idProduto >= 1 ? QStringLiteral(" AND I.ID_PRODUTO = :PRODUTO") : QString()) +
                QStringLiteral(" ORDER BY I.ID_VENDA"));
            listarVendidos(q, idProduto, inicio, fim);
            copiar(q, dados);
        });
}

void TProduto::ListarVendidosPorVendedor(TMemDataset& dados, int idProduto, TDateTime inicio, TDateTime fim) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao Listar Produtos vendidos no período!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q = consulta(
                       QStringLiteral("SELECT I.ID_VENDA, V.DATA, VD.NOME AS VENDEDOR, I.NCAIXA, P.CPROD, "
                                      "I.DESCR, I.VALOR, I.QTD, I.DESCONTO, I.TOTAL") +
                       kJuncoesVendidos +
                       (idProduto >= 1 ? QStringLiteral(" AND I.ID_PRODUTO = :PRODUTO") : QString()) +
                       QStringLiteral(" ORDER BY VD.NOME"));
                   listarVendidos(q, idProduto, inicio, fim);
                   copiar(q, dados);
               });
}
