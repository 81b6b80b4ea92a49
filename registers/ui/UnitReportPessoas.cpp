/*
 * Builds the layouts of three printed reports on people: a list with document and names, one
 * client's data sheet, and a birthday list. The two lists define the fields of a buffer, connect
 * the report to a data source and describe their columns once for both headings and details. The
 * client sheet has no dataset here; it stacks summary bands of empty labels, kept by number in
 * m_rotulos to be given their texts.
 */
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
    // The title is fetched by name, so this has to come after PrepararRelatorio, which sets up the
    // report.
    RLLabelTitulo = Relatorio.controle<Rotulo>(QStringLiteral("RLLabelTitulo"));
    // The last value is the column's share of the width w; the three add up to 1 (0.4 + 0.4 +
    // 0.2).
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
    Relatorio& r = RLReportCliente;
    const double w = kdrel::PrepararRelatorio(r, QStringLiteral("Dados do Cliente"));
    const double meia = w / 2;
    // One band a line, so that a value longer than its half takes the lines it needs and pushes the next
    // line down: the client's labels (1 alone, then 2 to 18 two a line), its observation, then the shop's
    // (19 to 31) under "Empresa".
    int linhas = 0;
    // Adds one band holding the given labels: a lone number takes the full width, a pair takes
    // half each. For {2, 3}, label 2 starts at 0 and label 3 at meia, both 4 narrower than their
    // half so that the texts don't touch.
    auto linha = [&](std::initializer_list<int> numeros) {
        Banda* b = r.adicionarBanda(TipoBanda::Resumo, 18, QStringLiteral("RLBandLinha%1").arg(++linhas));
        double x = 0;
        const double largura = numeros.size() > 1 ? meia : w;
        for (int n : numeros) {
            Rotulo* rotuloN = rotulo(b, QStringLiteral("RLLabel%1").arg(n), QString(), x, 2, largura - 4);
            rotuloN->setQuebraAutomatica(true);
            rotuloN->setCresce(true);
            // Numbers start at 1 and slots at 0, so label 31 sits in slot 30; m_rotulos must hold
            // at least that many.
            m_rotulos[size_t(n - 1)] = rotuloN;
            x += largura;
        }
    };
    linha({1});
    for (int n = 2; n <= 18; n += 2)
        linha({n, n + 1});
    // The observation gets its own full-width band, which grows with the text like the label lines
    // do.
    Banda* obs = r.adicionarBanda(TipoBanda::Resumo, 22, QStringLiteral("RLBandCliente"));
    RLMemo1 = obs->adicionar<Memo>(QStringLiteral("RLMemo1"));
    RLMemo1->setGeometria(0, 2, w, 18);
    RLMemo1->setFonte(kdrel::Fonte(9));
    RLMemo1->setQuebraAutomatica(true);
    RLMemo1->setCresce(true);

    Banda* loja = r.adicionarBanda(TipoBanda::Resumo, 30, QStringLiteral("RLBandEmitente"));
    rotulo(loja, QStringLiteral("RLLabelEmitente"), QStringLiteral("Empresa"), 0, 8, w, 11, true);
    // Label 31 comes before 30 so that it shares a line with 29. The list has 13 entries, which
    // leaves 30 alone on the last line with the full width.
    const int ordem[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 30};
    for (size_t i = 0; i < std::size(ordem); i += 2) {
        // At i = 12 there is no entry 13 to pair with, so the last number goes out by itself.
        if (i + 1 < std::size(ordem))
            linha({ordem[i], ordem[i + 1]});
        else
            linha({ordem[i]});
    }
}

// The same column list feeds the headings and the detail band, which keeps them aligned; a changed
// share must leave the sum at 1 (0.6 + 0.25 + 0.15). No print hook is set here, unlike the
// document column of the people list.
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
