#pragma once
// A manifest copied into a new draft with its child rows, as one transaction. Works on the engine's
// record (TMDF): ID_MDF is the source, then the copy.
class TMDF;

namespace transporte {

class TClonagemMDFe {
  public:
    explicit TClonagemMDFe(TMDF& mdf) : m(mdf) {}

    bool Clonar();
    void ClonarDocumentosDescarga(int idDescargaOrigem, int idDescargaNova);

  private:
    TMDF& m;
};

} // namespace transporte
