/*
 * Stateless helpers that scale and chain reports, send them to preview, printer or PDF, and
 * compose the text of their cells. For output, the component's settings are applied to the report
 * before it is shown, printed or prepared. Several reports leave as one job through the first, to
 * which Encadear links the others. Repartir measures with the memo's font and width, so both must
 * be set before it is called.
 */
#include "dfe_reports/transporte/TransporteRL.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "platform/core/Excecao.h"
#include "platform/report/Banda.h"
#include "platform/report/MedidorTexto.h"

#include <algorithm>
#include <cmath>

namespace transporte {

void AjustarEscala(const TMcDFeReport& componente, relatorio::Relatorio& relatorio) {
    if (componente.AlterarEscalaPadrao)
        relatorio.escalar(componente.NovaEscala, 96);
}

// Builds the bands at the usable width divided by the scale, then scales them, so the result fills
// the page width again. With NovaEscala 48 the scale is 0.5: a usable width of 700 is laid out as
// 1400 and shrinks back to 700. The callback must create its bands on this same report, since the
// scaling walks relatorio.bandas() afterwards.
void MontarNaLarguraDaImpressao(const TMcDFeReport& componente, relatorio::Relatorio& relatorio,
                                const std::function<void(double largura)>& montar) {
    const double escala =
        componente.AlterarEscalaPadrao && componente.NovaEscala > 0 ? componente.NovaEscala / 96.0 : 1.0;
    montar(relatorio.larguraUtil() / escala);
    if (escala != 1.0)
        for (const auto& b : relatorio.bandas())
            b->escalar(escala);
}

// The first report heads the chain and is skipped when linking, so it is never chained to itself.
// Each one restarts its page numbering. The pointers must not be null.
void Encadear(const std::vector<relatorio::Relatorio*>& relatorios) {
    if (relatorios.empty())
        throw Exception(QStringLiteral("Nenhum relatorio foi inicializado."));
    relatorio::Relatorio& primeiro = *relatorios.front();
    for (relatorio::Relatorio* r : relatorios) {
        r->setReiniciarNumeracao(true);
        if (r != &primeiro)
            primeiro.encadear(r);
    }
}

void ImprimirCadeia(const TMcDFeReport& componente, const std::vector<relatorio::Relatorio*>& relatorios,
                    const QString& arquivoPdfPadrao) {
    // Must come first: it throws on an empty list, which keeps the front() below valid.
    Encadear(relatorios);
    relatorio::Relatorio& primeiro = *relatorios.front();
    TDFeReportFortes::AjustarMargem(primeiro, componente);
    const relatorio::OpcoesImpressao opcoes = TDFeReportFortes::AjustarReport(primeiro, componente);
    if (componente.MostraPreview) {
        primeiro.setArquivoPdfPadrao(arquivoPdfPadrao);
        primeiro.visualizar();
    } else {
        primeiro.imprimir(opcoes);
    }
}

QString SalvarPDF(const TMcDFeReport& componente, relatorio::Relatorio& relatorio, const QString& arquivo) {
    TDFeReportFortes::AjustarReport(relatorio, componente);
    TDFeReportFortes::AjustarMargem(relatorio, componente);
    const QString nome = TDFeReportFortes::AjustarFiltroPDF(relatorio, componente, arquivo);
    // The name is returned even when preparar() yields false and no PDF is written.
    if (relatorio.preparar())
        relatorio.salvarPdf(nome);
    return nome;
}

void SalvarPDF(const TMcDFeReport& componente, relatorio::Relatorio& relatorio, QIODevice* stream) {
    TDFeReportFortes::AjustarReport(relatorio, componente);
    TDFeReportFortes::AjustarFiltroPDF(relatorio, componente);
    if (relatorio.preparar())
        relatorio.salvarPdf(stream);
}

// The box keeps its size: long text shrinks instead of growing the control, and wraps only when
// linhas is true.
void NaCelula(relatorio::ControleTexto& valor, bool linhas) {
    valor.setReduzirFonte(true, 4);
    valor.setCresce(false);
    valor.setQuebraAutomatica(linhas);
}

QString RuaENumero(const relatorio::ControleTexto& celula, const QString& xLgr, const QString& nro) {
    return relatorio::TextoQueCabe(celula, {{xLgr, true}, {QStringLiteral(", ")}, {nro}});
}

// The parties' second address line is "complement - district" whether the complement is filled or not.
QString ComplementoEBairro(const relatorio::ControleTexto& celula, const QString& xCpl,
                           const QString& xBairro) {
    return relatorio::TextoQueCabe(celula, {{xCpl, true}, {QStringLiteral(" - ")}, {xBairro}});
}

QString Endereco(const relatorio::ControleTexto& celula, const QString& xLgr, const QString& nro,
                 const QString& xCpl, const QString& xBairro) {
    const QString traco = QStringLiteral(" - ");
    // A blank complement drops its separator too, giving "Rua A, 10 - Centro" rather than two
    // dashes in a row.
    if (xCpl.trimmed().isEmpty())
        return relatorio::TextoQueCabe(celula,
                                       {{xLgr, true}, {QStringLiteral(", ")}, {nro}, {traco}, {xBairro}});
    return relatorio::TextoQueCabe(
        celula, {{xLgr, true}, {QStringLiteral(", ")}, {nro}, {traco}, {xCpl, true}, {traco}, {xBairro}});
}

QString MunicipioEUF(const relatorio::ControleTexto& celula, const QString& xMun, const QString& UF) {
    return relatorio::TextoQueCabe(celula, {{xMun, true}, {QStringLiteral(" - ")}, {UF}});
}

Repartido Repartir(const relatorio::ControleTexto& memo, const QString& texto, double altura) {
    using relatorio::MedidorTexto;
    // Lines are broken and measured with the printing font, so the split matches the paper.
    const QFont f = MedidorTexto::fonteDeImpressao(memo.fonte());
    const QStringList linhas = MedidorTexto::quebrarLinhas(texto, f, memo.largura(), true);
    const double linha = MedidorTexto::alturaLinha(f);
    // Only whole lines count: with lines of 12 and a height of 30, two fit and r.altura becomes
    // 24. The 0.01 keeps a line that rounding would leave just short, and the clamp covers heights
    // below one line and texts shorter than the box.
    const qsizetype cabem =
        std::clamp<qsizetype>(qsizetype(std::floor((altura + 0.01) / linha)), 0, linhas.size());
    Repartido r;
    r.aqui = linhas.mid(0, cabem).join(u'\n');
    r.resto = linhas.mid(cabem).join(u'\n');
    if (r.resto.trimmed().isEmpty()) // blank lines that only pad the box do not continue
        r.resto.clear();
    r.altura = std::ceil(linha * double(cabem));
    return r;
}

QString Cep(int cep) {
    return danfe::FormatarCEP(QString::number(cep));
}

QString NumeroFormatado(int numero) {
    // Padding to nine characters guarantees the six that the cuts below need: 123456789 becomes
    // 123.456.789.
    const QString d = PadLeft(QString::number(numero), 9);
    return d.left(d.size() - 6) + u'.' + d.mid(d.size() - 6, 3) + u'.' + d.right(3);
}

} // namespace transporte
