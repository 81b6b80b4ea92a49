#include "registers/ui/UnitReportPessoas.h"

#include "app/base/KdBase.h"
#include "platform/report/Banda.h"

using namespace relatorio;

namespace {

Rotulo* rotulo(Banda* b, const QString& nome, const QString& texto, double x, double y, double w,
               int pontos = 9, bool negrito = false) {
    return kdrel::NovoRotulo(b, texto, x, y, w, pontos, negrito, nome);
}

} // namespace

TFormReportLista::TFormReportLista(const QString& nomeRelatorio, QWidget* parent)
    : TKdPadrao(parent), Relatorio(nomeRelatorio) {
    Buf.DefinirCampos(QStringList{QStringLiteral("ID"), QStringLiteral("DOC"), QStringLiteral("RAZAO"),
                                  QStringLiteral("FANTASIA")});
    const double w = kdrel::PrepararRelatorio(Relatorio, QStringLiteral("Relatório"));
    Relatorio.setFonteDados(&m_fonte);
    RLLabelTitulo = Relatorio.controle<Rotulo>(QStringLiteral("RLLabelTitulo"));
    const QList<kdrel::TColuna> colunas = {
        {"Razao / Nome", "RAZAO", 0.4}, {"Fantasia / Apelido", "FANTASIA", 0.4}, {"CNPJ / CPF", "DOC", 0.2}};
    Banda* cab = Relatorio.adicionarBanda(TipoBanda::CabecalhoColuna, 18, QStringLiteral("RLBandCabecalho"));
    kdrel::Cabecalhos(cab, w, colunas);
    RLLabelRAZAO = cab->controle<Rotulo>(QStringLiteral("RLLabelRAZAO"));
    Banda* det = kdrel::Detalhe(&Relatorio, w, colunas, QStringLiteral("RLBandDados"));
    // A document prints formatted as CNPJ or CPF; none stays empty.
    det->controle(QStringLiteral("RLDBTextDOC"))->antesImprimir = [](Controle&, QString& texto, bool&) {
        if (!texto.trimmed().isEmpty())
            texto = TKdBase::FormatarCNPJ_CPF(texto);
    };
}

TFormReportCliente::TFormReportCliente(QWidget* parent) : TKdPadrao(parent) {
    const double w = kdrel::PrepararRelatorio(RLReportCliente, QStringLiteral("Dados do Cliente"));

    // The client's labels (1 to 18) in two columns, then the shop's (19 to 31).
    Banda* dados = RLReportCliente.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("RLBandCliente"));
    const double meia = w / 2;
    double y = 2;
    auto linha = [&](int n, double x, double largura) {
        m_rotulos[size_t(n - 1)] =
            rotulo(dados, QStringLiteral("RLLabel%1").arg(n), QString(), x, y, largura);
    };
    linha(1, 0, w);
    y += 18;
    for (int n = 2; n <= 18; n += 2) {
        linha(n, 0, meia - 4);
        linha(n + 1, meia, meia);
        y += 18;
    }
    RLMemo1 = dados->adicionar<Memo>(QStringLiteral("RLMemo1"));
    RLMemo1->setGeometria(0, y, w, 18);
    dados->setAltura(y + 22);
    RLMemo1->setFonte(kdrel::Fonte(9));
    RLMemo1->setQuebraAutomatica(true);
    RLMemo1->setCresce(true);

    Banda* loja = RLReportCliente.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("RLBandEmitente"));
    y = 8;
    rotulo(loja, QStringLiteral("RLLabelEmitente"), QStringLiteral("Empresa"), 0, y, w, 11, true);
    y += 22;
    const int ordem[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 30};
    for (size_t i = 0; i < std::size(ordem); i += 2) {
        m_rotulos[size_t(ordem[i] - 1)] =
            rotulo(loja, QStringLiteral("RLLabel%1").arg(ordem[i]), QString(), 0, y, meia - 4);
        if (i + 1 < std::size(ordem))
            m_rotulos[size_t(ordem[i + 1] - 1)] =
                rotulo(loja, QStringLiteral("RLLabel%1").arg(ordem[i + 1]), QString(), meia, y, meia);
        y += 18;
    }
    loja->setAltura(y + 4);
}

TFormReportAniversariantes::TFormReportAniversariantes(QWidget* parent) : TKdPadrao(parent) {
    Buf.DefinirCampos(
        QStringList{QStringLiteral("RAZAO"), QStringLiteral("NASCIMENTO"), QStringLiteral("IDADE")});
    const double w = kdrel::PrepararRelatorio(Report, QStringLiteral("    Aniversariantes    "));
    Report.setFonteDados(&m_fonte);
    const QList<kdrel::TColuna> colunas = {
        {"Clientes", "RAZAO", 0.6}, {"Data", "NASCIMENTO", 0.25}, {"Idade", "IDADE", 0.15}};
    kdrel::Cabecalhos(
        Report.adicionarBanda(TipoBanda::CabecalhoColuna, 18, QStringLiteral("RLBandCabecalho")), w, colunas);
    kdrel::Detalhe(&Report, w, colunas, QStringLiteral("BandLinhas"));
}
