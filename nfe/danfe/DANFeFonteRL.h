#pragma once
// The font step of the A4 reports that follow the printer's TFonte: every control of every band
// takes the chosen face (Courier one point smaller), measured from the sizes the layout was drawn
// with, so running the step again leaves the same fonts.
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "platform/report/Controles.h"
#include "platform/report/Relatorio.h"

#include <QFont>
#include <utility>
#include <vector>

namespace nfe {

namespace danfe {

// A font of the given face at a size in points; Courier New is one point smaller.
QFont FonteRL(TNomeFonte nome, double pontos, bool negrito = false);
// Times New Roman, the face the small reports are drawn in.
inline QFont TimesRL(double pontos, bool negrito = false) {
    return FonteRL(TNomeFonte::nfTimesNewRoman, pontos, negrito);
}
// A label of a band at its place, with its text, font and alignment.
relatorio::Rotulo* RotuloRL(relatorio::Banda* b, const QString& nome, const QString& texto, double x,
                            double y, double w, double h, const QFont& f,
                            relatorio::AlinhamentoTexto a = relatorio::AlinhamentoTexto::Esquerda);

class FontesDoRelatorio {
  public:
    // Applies the face to every control of the report's bands, sub-details and groups.
    void Aplicar(relatorio::Relatorio& relatorio, TNomeFonte nome);

  private:
    std::vector<std::pair<relatorio::Controle*, QFont>> m_desenho;
};

} // namespace danfe

} // namespace nfe
