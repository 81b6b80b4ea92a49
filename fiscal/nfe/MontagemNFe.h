#pragma once
// The layout document built from the note's rows, item by item.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TMontagemNFe {
  public:
    explicit TMontagemNFe(TFiscal& f) : m_f(f) {}

    static int CodigoNumerico(int nNF);
    static int CodigoNumericoDaNota(const QString& chaveGuardada, int modelo, int serie, int nNF);
    static TFiscal::TRespTecnico RespTecnico();
    static QString FonteIBPT();
    void MontarNFe(nfe::TNFe& nfe);

  private:
    // The item step of the build: one det group from the item idItem, numbered n, added to the sums.
    void MontarItem(nfe::TNFe& nfe, int n, int idItem, bool leiTransparencia, TAcumuladosNFe& a);

    TFiscal& m_f;
};

} // namespace fiscal
