#pragma once
// The layout document built from the note's rows, group by group and item by item.
#include "fiscal/nfe/libFiscal.h"

namespace nfe {
class TIde;
class TEmit;
} // namespace nfe

namespace fiscal {

// The issuer group (emit) from the shop's settings, as the NF-e and the NFC-e send it; a CRT out of 1..3
// raises, naming it.
void PreencherEmitente(nfe::TEmit& emitente);

// Works on the engine it is given; TFiscal forwards these members to it.
class TMontagemNFe {
  public:
    explicit TMontagemNFe(TFiscal& f) : m_f(f) {}

    static int CodigoNumerico(int nNF);
    static int CodigoNumericoDaNota(const QString& chaveGuardada, int modelo, int serie, int nNF);
    static TFiscal::TRespTecnico RespTecnico();
    static QString FonteIBPT();
    // The groups in layout order, each by its function below; the totals written back at the end.
    void MontarNFe(nfe::TNFe& nfe);

  private:
    // What the groups read of the note besides the engine's fields, and the build's sums.
    struct TNotaEmMontagem;

    // The note-level groups (MontagemNFe.cpp).
    void MontarIde(nfe::TNFe& nfe, const TNotaEmMontagem& n);
    void MontarIntermediador(nfe::TNFe& nfe);
    void MontarReferenciadas(nfe::TNFe& nfe);
    void MontarLocais(nfe::TNFe& nfe, const TNotaEmMontagem& n);
    void MontarPresenca(nfe::TIde& ide, const TNotaEmMontagem& n);
    void MontarDestinatario(nfe::TNFe& nfe, const TNotaEmMontagem& n);
    void MontarItens(nfe::TNFe& nfe, TNotaEmMontagem& n);
    void MontarInfAdic(nfe::TNFe& nfe, const TNotaEmMontagem& n);
    void MontarTransporte(nfe::TNFe& nfe, const TNotaEmMontagem& n);
    void MontarPagamentos(nfe::TNFe& nfe, TNotaEmMontagem& n);
    void MontarCobranca(nfe::TNFe& nfe, TNotaEmMontagem& n);
    void MontarTotais(nfe::TNFe& nfe, const TNotaEmMontagem& n);
    void GravarTotais(const TNotaEmMontagem& n);

    // The item step (MontagemNFeItens.cpp): one det group from the item idItem, numbered n, added to the
    // sums; its groups are filled by the functions there, one per group.
    void MontarItem(nfe::TNFe& nfe, int n, int idItem, bool leiTransparencia, TAcumuladosNFe& a);

    TFiscal& m_f;
};

} // namespace fiscal
