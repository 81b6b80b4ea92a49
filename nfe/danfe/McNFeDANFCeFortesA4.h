#pragma once
// The NFC-e printed on an A4 sheet, for a customer who asks for a full-page document. It shares the
// NFC-e settings and lays the note out with the A4 form; the cancelled print is the base's (the
// layout prints "NF-e CANCELADA").
#include "nfe/danfe/McNFeDANFCEClass.h"

namespace nfe {

class TMcNFeDANFCeFortesA4 : public TMcNFeDANFCEClass {
  public:
    const char* ClassName() const override { return "TMcNFeDANFCeFortesA4"; }

    TNFe* NFeAtual() const { return m_nfe; }

    void ImprimirDANFE(TNFe* nfe = nullptr) override;
    // The summary prints the same pages: no band of the layout reads the flag.
    void ImprimirDANFEResumido(TNFe* nfe = nullptr) override;
    // Needs the linked component even with a document; with none, every loaded note to its own file.
    void ImprimirDANFEPDF(TNFe* nfe = nullptr) override;
    void ImprimirDANFEPDFStream(QIODevice* stream, TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumidoPDFStream(QIODevice* stream, TNFe* nfe = nullptr) override;

  private:
    void escolherNota(TNFe* nfe);
    void executar(bool resumido, int tipoSaida, QIODevice* stream);

    TNFe* m_nfe = nullptr;
};

} // namespace nfe
