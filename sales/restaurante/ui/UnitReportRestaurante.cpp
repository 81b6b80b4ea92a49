#include "sales/restaurante/ui/UnitReportRestaurante.h"

#include "app/base/KdBase.h"
#include "platform/report/Banda.h"

using namespace relatorio;

TFormReportTabela::TFormReportTabela(const QString& nome, const QList<kdrel::TColuna>& colunas,
                                     bool somaTotal, QWidget* parent)
    : TKdPadrao(parent), Relatorio(nome) {
    const double w = kdrel::PrepararRelatorio(Relatorio, QStringLiteral("Relatório"), 60);
    Relatorio.setFonteDados(&m_fonte);
    RLLabelTitulo = Relatorio.controle<Rotulo>(QStringLiteral("RLLabelTitulo"));
    RLMemoCliente =
        Relatorio.banda(QStringLiteral("RLBandTitulo"))->adicionar<Memo>(QStringLiteral("RLMemoCliente"));
    RLMemoCliente->setGeometria(0, 28, w, 18);
    RLMemoCliente->setFonte(kdrel::Fonte(9));
    RLMemoCliente->setQuebraAutomatica(true);
    RLMemoCliente->setCresce(true);
    kdrel::Cabecalhos(
        Relatorio.adicionarBanda(TipoBanda::CabecalhoColuna, 16, QStringLiteral("RLBandCabecalho")), w,
        colunas);
    kdrel::Detalhe(&Relatorio, w, colunas, QStringLiteral("RLBandDados"));
    Banda* resumo = Relatorio.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("RLBandResumo"));
    if (somaTotal) {
        kdrel::Soma(resumo, QStringLiteral("TOTAL"), QStringLiteral("Total: R$ "), 0, 4, w,
                    QString::fromLatin1(kdrel::kMoeda), QStringLiteral("RLDBResultTotal"));
        return;
    }
    RLLabelTotal = kdrel::NovoRotulo(resumo, QString(), 0, 4, w, 10, true, QStringLiteral("RLLabelTotal"));
    RLLabelTotal->setAlinhamentoTexto(AlinhamentoTexto::Direita);
}

TFormReportOrcamento::TFormReportOrcamento(QWidget* parent)
    : TFormReportTabela(QStringLiteral("RLReportOrcamento"),
                        {{"Código", "CPROD", 0.12},
                         {"Descrição", "XPROD", 0.40},
                         {"Valor", "VALOR", 0.12, kdrel::kMoeda},
                         {"Quantidade", "QTD", 0.12, kdrel::kQtd4},
                         {"Desconto", "DESCONTO", 0.12, kdrel::kMoeda},
                         {"Total", "TOTAL", 0.12, kdrel::kMoeda}},
                        true, parent) {}

TFormReportContasPagar::TFormReportContasPagar(QWidget* parent)
    : TFormReportTabela(QStringLiteral("RLReportContasPagar"),
                        {{"Vencimento", "VENCIMENTO", 0.15},
                         {"Descrição", "DESCR", 0.55},
                         {"Valor", "VALOR", 0.15},
                         {"Operação", "OPERACAO", 0.15}},
                        false, parent) {
    // The amount comes as the dataset gives it and is shown with 2 decimals and thousands separators.
    Relatorio.controle<ControleTexto>(QStringLiteral("RLLabelVALOR"))
        ->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    auto* valor = Relatorio.controle<CampoDados>(QStringLiteral("RLDBTextVALOR"));
    valor->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    valor->antesImprimir = [](Controle&, QString& texto, bool&) {
        if (!texto.isEmpty())
            texto = TKdBase::FormatarValorTexto(texto, 2, true);
    };
}

TFormReportPagamentosPorCliente::TFormReportPagamentosPorCliente(QWidget* parent)
    : TFormReportTabela(QStringLiteral("RLReportPagamentosPorCliente"),
                        {{"Data", "DATA", 0.1},
                         {"Hora", "HORA", 0.09},
                         {"Valor", "VALOR", 0.1, kdrel::kMoeda},
                         {"Juros", "JUROS", 0.09, kdrel::kMoeda},
                         {"Troco", "TROCO", 0.09, kdrel::kMoeda},
                         {"Descrição", "DESCR", 0.22},
                         {"Nº Venda", "ID_VENDA", 0.09},
                         {"Data Venda", "DATA_VENDA", 0.11},
                         {"Hora Venda", "HORA_VENDA", 0.11}},
                        false, parent) {}
