#pragma once
// Text measures in report pixels (96 dpi), the same on every output, for the engine's own line
// breaking and for the fit loops of the layouts (receipt columns, fonts shrunk until a text fits).
#include <QFont>

class QPaintDevice;
#include <QString>
#include <QStringList>

namespace relatorio {

class MedidorTexto {
  public:
    // Width of one line of text.
    static double largura(const QString& texto, const QFont& fonte);
    // Height of one line (ascent + descent + leading).
    static double alturaLinha(const QFont& fonte);
    // From a line's top to its baseline, where capitals and figures end.
    static double ascendente(const QFont& fonte);
    // Lines of a text: explicit breaks (CR LF, LF or CR) always; with quebraAutomatica also at word
    // boundaries so that no line is wider than the width (a word longer than the width is cut).
    static QStringList quebrarLinhas(const QString& texto, const QFont& fonte, double largura,
                                     bool quebraAutomatica);
    // Height of a text laid out as a memo of that width.
    static double alturaTexto(const QString& texto, const QFont& fonte, double largura,
                              bool quebraAutomatica);
    // The 96-dpi device the engine measures and lays out text on.
    static QPaintDevice* dispositivo();
    // The font as the engine prints it: unhinted, so that measures match on screen, paper and PDF.
    static QFont fonteDeImpressao(QFont fonte);
};

} // namespace relatorio
