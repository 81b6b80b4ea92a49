#include "sales/restaurante/ui/UnitReportRestaurante.h"

#include "platform/report/Banda.h"

using namespace relatorio;

std::function<void(Relatorio&, QWidget*)> VisualizarRelatorioRestaurante = [](Relatorio& r, QWidget* pai) {
    r.visualizar(pai);
};

namespace {

QFont fonte(int pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

Rotulo* rotulo(Banda* b, const QString& nome, const QString& texto, double x, double y, double w,
               int pontos = 9, bool negrito = false) {
    auto* r = b->adicionar<Rotulo>(nome);
    r->setTexto(texto);
    r->setGeometria(x, y, w, pontos + 8);
    r->setFonte(fonte(pontos, negrito));
    return r;
}

} // namespace

TFormReportTabela::TFormReportTabela(const QString& nome, const QList<TColuna>& colunas, QWidget* parent)
    : TKdPadrao(parent), Relatorio(nome) {
    QStringList campos;
    for (const TColuna& c : colunas)
        campos << QString::fromLatin1(c.campo);
    Buf.DefinirCampos(campos);
    Relatorio.setTitulo(QStringLiteral("Relatório"));
    Relatorio.setFonte(fonte(9));
    Relatorio.setFonteDados(&m_fonte);
    const double w = Relatorio.larguraUtil();

    Banda* titulo = Relatorio.adicionarBanda(TipoBanda::Titulo, 60, QStringLiteral("RLBandTitulo"));
    RLLabelTitulo = rotulo(titulo, QStringLiteral("RLLabelTitulo"), QString(), 0, 4, w, 14, true);
    RLLabelTitulo->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    RLMemoCliente = titulo->adicionar<Memo>(QStringLiteral("RLMemoCliente"));
    RLMemoCliente->setGeometria(0, 28, w, 18);
    RLMemoCliente->setFonte(fonte(9));
    RLMemoCliente->setQuebraAutomatica(true);
    RLMemoCliente->setCresce(true);

    Banda* cab = Relatorio.adicionarBanda(TipoBanda::CabecalhoColuna, 20, QStringLiteral("RLBandCabecalho"));
    Banda* det = Relatorio.adicionarBanda(TipoBanda::Detalhe, 18, QStringLiteral("RLBandDetalhe"));
    double x = 0;
    for (const TColuna& c : colunas) {
        const double largura = w * c.parte;
        if (c.titulo) {
            rotulo(cab, QStringLiteral("RLLabel") + QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo),
                   x, 1, largura - 4, 9, true);
            auto* campo =
                det->adicionar<CampoDados>(QStringLiteral("RLDBText") + QString::fromLatin1(c.campo));
            campo->setCampo(QString::fromLatin1(c.campo));
            campo->setGeometria(x, 1, largura - 4, 16);
        }
        x += largura;
    }
    Banda* resumo = Relatorio.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("RLBandResumo"));
    RLLabelTotal = rotulo(resumo, QStringLiteral("RLLabelTotal"), QString(), 0, 4, w, 10, true);
    RLLabelTotal->setAlinhamentoTexto(AlinhamentoTexto::Direita);
}

TFormReportOrcamento::TFormReportOrcamento(QWidget* parent)
    : TFormReportTabela(QStringLiteral("RLReportOrcamento"),
                        {{"ID", nullptr, 0},
                         {"CPROD", "Código", 0.12},
                         {"XPROD", "Descrição", 0.43},
                         {"VALOR", "Valor", 0.1},
                         {"QTD", "Qtd", 0.12},
                         {"DESCONTO", "Desconto", 0.11},
                         {"TOTAL", "Total", 0.12},
                         {"ID_PRODUTO", nullptr, 0}},
                        parent) {}

TFormReportContasPagar::TFormReportContasPagar(QWidget* parent)
    : TFormReportTabela(QStringLiteral("RLReportContasPagar"),
                        {{"ID", nullptr, 0},
                         {"SELECIONADO", nullptr, 0},
                         {"VENCIMENTO", "Vencimento", 0.15},
                         {"DESCR", "Descrição", 0.55},
                         {"VALOR", "Valor", 0.15},
                         {"OPERACAO", "Operação", 0.15}},
                        parent) {}

TFormReportPagamentosPorCliente::TFormReportPagamentosPorCliente(QWidget* parent)
    : TFormReportTabela(QStringLiteral("RLReportPagamentosPorCliente"),
                        {{"ID", nullptr, 0},
                         {"DATA", "Data", 0.1},
                         {"HORA", "Hora", 0.09},
                         {"VALOR", "Valor", 0.1},
                         {"JUROS", "Juros", 0.09},
                         {"TROCO", "Troco", 0.09},
                         {"DESCR", "Descrição", 0.22},
                         {"ID_VENDA", "Nº Venda", 0.09},
                         {"DATA_VENDA", "Data Venda", 0.11},
                         {"HORA_VENDA", "Hora Venda", 0.11}},
                        parent) {}
