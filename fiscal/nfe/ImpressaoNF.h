#pragma once
// A4 printing through the linked report.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TImpressaoNF {
  public:
    explicit TImpressaoNF(TFiscal& f) : m_f(f) {}

    void ConfigurarSistemaDANFE(TMcDFeReport& report);
    void ConfigurarDANFE(nfe::TMcNFeDANFeRL& danfe, const nfe::TNFe& nfe);
    static void ImprimirNotas(nfe::TMcNFe& mc, nfe::TMcDFeDANFeReport& report);
    void ImprimirA4();
    void ImprimirDANFEXML(const QByteArray& xml);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
