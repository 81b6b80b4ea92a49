/*
 * Carries a printer's settings over to a report and its logo, and fits texts to the width they are
 * printed in. The caller's report, picture, memo or stream is changed in place; print options, PDF
 * names and spread lines are returned, and nothing is kept between calls. A named PDF output
 * passes through the folder check before the progress setting shared with stream output. Column
 * filling searches for a length in characters, measuring a spread line at each probe.
 */
#include "dfe/impressao/DFeReportFortes.h"

#include "platform/core/Excecao.h"
#include "platform/report/Controles.h"
#include "platform/report/MedidorTexto.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStringList>

using namespace relatorio;

OpcoesImpressao TDFeReportFortes::AjustarReport(Relatorio& report, const TMcDFeReport& dfeReport) {
    report.setMostrarProgresso(dfeReport.MostraStatus);
    OpcoesImpressao opcoes;
    // With a preview the dialog is not asked for here, even when MostraSetup is set.
    opcoes.mostrarDialogo = dfeReport.MostraSetup && !dfeReport.MostraPreview;
    // Copies 0 leaves the printer, its duplex and its copy count as they are.
    opcoes.copias = 0;
    // Printer and copy count go together: with NumCopias 0 the name in Impressora is not passed on
    // either.
    if (dfeReport.NumCopias() > 0) {
        opcoes.impressora = dfeReport.Impressora;
        opcoes.copias = dfeReport.NumCopias();
    }
    return opcoes;
}

void TDFeReportFortes::AjustarMargem(Relatorio& report, const TMcDFeReport& dfeReport) {
    ConfigPagina& p = report.pagina();
    p.margemSuperior = dfeReport.MargemSuperior;
    p.margemInferior = dfeReport.MargemInferior;
    p.margemEsquerda = dfeReport.MargemEsquerda;
    p.margemDireita = dfeReport.MargemDireita;
}

QString TDFeReportFortes::AjustarFiltroPDF(Relatorio& report, const TMcDFeReport& dfeReport,
                                           const QString& arquivo) {
    const QString nome = arquivo.trimmed();
    if (nome.isEmpty())
        throw Exception(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    // Only "/" parts folder from file: "/saida/nota.pdf" gives the folder "/saida/", while
    // "nota.pdf" has none and creates nothing.
    const int barra = nome.lastIndexOf(u'/');
    if (barra >= 0) {
        const QString pasta = nome.left(barra + 1);
        if (!QDir().mkpath(pasta))
            throw Exception(QStringLiteral("Erro ao gerar PDF. Diretório: ") + pasta +
                            QStringLiteral(" não pode ser criado"));
    }
    AjustarFiltroPDF(report, dfeReport);
    return barra < 0 ? QCoreApplication::applicationDirPath() + u'/' + nome : nome;
}

void TDFeReportFortes::AjustarFiltroPDF(Relatorio& report, const TMcDFeReport& dfeReport) {
    report.setMostrarProgressoPdf(dfeReport.MostraStatus);
}

void TDFeReportFortes::EsvaziarStream(QIODevice* stream) {
    // Clearing a QBuffer's bytes does not move its position, so an open stream is rewound first;
    // otherwise the next write would start beyond the new end. A device that is neither buffer nor
    // file is only rewound.
    if (stream->isOpen())
        stream->seek(0);
    if (auto* buffer = qobject_cast<QBuffer*>(stream))
        buffer->buffer().clear();
    else if (auto* arquivo = qobject_cast<QFileDevice*>(stream))
        arquivo->resize(0);
}

bool TDFeReportFortes::CarregarLogo(Imagem& imagem, const QString& logo) {
    imagem.limpar();
    if (logo.trimmed().isEmpty())
        return false;
    // An existing file decides the result alone: when it cannot be read as a picture, its path is
    // not tried as picture bytes.
    if (QFileInfo(logo).isFile())
        return imagem.carregarArquivo(logo);
    // A logo kept in the settings as the picture's own bytes, raw or in base64.
    if (imagem.carregarDados(logo.toLatin1()) ||
        imagem.carregarDados(QByteArray::fromBase64(logo.toLatin1())))
        return true;
    imagem.limpar();
    return false;
}

void TDFeReportFortes::CarregarLogoOuFalhar(Imagem& imagem, const QString& logo, bool soArquivo) {
    // With soArquivo even a missing file goes to carregarArquivo, so the message raised is the
    // loader's own and the text is not tried as picture bytes.
    if (soArquivo || QFileInfo(logo).isFile()) {
        QString erro;
        if (!imagem.carregarArquivo(logo, &erro))
            throw Exception(erro);
    } else if (!CarregarLogo(imagem, logo)) {
        // Picture bytes can be long: the message shows their start.
        const QString inicio = logo.size() > 60 ? logo.left(60) + QStringLiteral("…") : logo;
        throw Exception(
            QStringLiteral("Não foi possível carregar o logotipo \"%1\": não é um arquivo nem uma imagem")
                .arg(inicio));
    }
}

void TDFeReportFortes::AjustarLogo(Imagem& imagem, const TExpandeLogoMarcaConfig& config) {
    imagem.setProporcional(config.Dimensionar);
    imagem.setEsticar(config.Esticar);
    // With all four values below 1 the logo keeps the place its layout gave it. A single value of
    // 1 or more applies all four, zeros included, so a configuration has to give the whole
    // rectangle.
    if (config.Altura >= 1 || config.Esquerda >= 1 || config.Topo >= 1 || config.Largura >= 1)
        imagem.setGeometria(config.Esquerda, config.Topo, config.Largura, config.Altura);
}

void TDFeReportFortes::ReduzirFonteAteCaber(ControleTexto& memo, int tamanhoMinimo) {
    QFont fonte = memo.fonte();
    const int minimo = tamanhoMinimo < 1 ? 1 : tamanhoMinimo;
    // The lines are joined without a separator and measured as one line, so the width must hold
    // the whole text. At the minimum size the loop stops even if the text is still too wide.
    const QString texto = memo.linhas().join(QString());
    while (fonte.pointSize() > minimo) {
        if (MedidorTexto::largura(texto, fonte) <= memo.largura())
            break;
        fonte.setPointSize(fonte.pointSize() - 1);
    }
    memo.setFonte(fonte);
}

// The result has `tamanho` characters, or the text's own length when that is greater. "A|B|C"
// spread to 10 has 5 blanks to share between 2 separators: 2 each and 1 left over, so the gaps are
// 4 and 3 wide, each counting the blank that replaced its "|".
QString TDFeReportFortes::DistribuirColunas(const QString& texto, int tamanho) {
    QString base = texto;
    QList<int> separadores;
    for (int i = 0; i < base.size(); ++i)
        if (base[i] == u'|') {
            separadores << i;
            base[i] = u' ';
        }
    const int extra = tamanho - base.size();
    // Without separators the blanks go to the end of the line; this return also keeps the division
    // below from dividing by zero.
    if (separadores.isEmpty() || extra <= 0)
        return extra > 0 ? base + QString(extra, u' ') : base;
    // The blanks go to the separators in turn, the first ones taking the remainder.
    const int porSeparador = extra / separadores.size();
    int resto = extra % separadores.size();
    QString saida;
    saida.reserve(tamanho);
    int inicio = 0;
    for (int pos : separadores) {
        saida += QStringView(base).mid(inicio, pos - inicio);
        saida += QString(1 + porSeparador + (resto > 0 ? 1 : 0), u' ');
        if (resto > 0)
            --resto;
        inicio = pos + 1;
    }
    saida += QStringView(base).mid(inicio);
    return saida;
}

QString TDFeReportFortes::PreencherColunas(const QString& texto, int largura, const QFont& fonte) {
    // The width grows with every blank added, so the first length that reaches the target is found
    // by search instead of a measure per character.
    const auto alcanca = [&](int n) {
        return MedidorTexto::largura(DistribuirColunas(texto, n), fonte) >= largura;
    };
    // The distance from the text's length doubles until a spread line reaches the width. For 40
    // characters that first reach it at 53, `alto` goes 41, 42, 44, 48, 56 and the search goes on
    // between 48 and 56.
    int baixo = texto.size(); // the answer is at least this length
    int alto = texto.size() + 1;
    while (!alcanca(alto)) {
        baixo = alto;
        alto = texto.size() + (alto - texto.size()) * 2;
        // A width that blanks do not reach would keep the loop running; the limit ends it with the
        // last length tried.
        if (alto > texto.size() + 100000)
            return DistribuirColunas(texto, baixo);
    }
    // alcanca(alto) holds and alto - 1 == baixo or alcanca(baixo) does not hold (baixo > len).
    while (alto - baixo > 1) {
        const int meio = baixo + (alto - baixo) / 2;
        if (alcanca(meio))
            alto = meio;
        else
            baixo = meio;
    }
    // `alto` is the first length that reaches the width, so one less is the last that stays below
    // it: 52 in the example above. If one added blank already reaches it, the text keeps its own
    // length.
    return DistribuirColunas(texto, alto - 1);
}
