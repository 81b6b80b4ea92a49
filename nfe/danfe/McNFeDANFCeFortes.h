#pragma once
// The 80 mm NFC-e receipt printer: per job it makes the receipt form, picks the sale or the
// cancellation receipt, applies the settings and prints, previews or writes the PDF.
#include "nfe/danfe/McNFeDANFCEClass.h"

#include <QFont>

namespace nfe {

class TMcNFeDANFCeFortes : public TMcNFeDANFCEClass {
  public:
    TMcNFeDANFCeFortes();
    ~TMcNFeDANFCeFortes() override;

    QFont FonteLinhaItem; // item band and item discount / additions bands
    int TamanhoLogoHeight = 50;
    int TamanhoLogoWidth = 77;

    // The note being printed; set by every print operation.
    TNFe* NFeAtual() const { return m_nfe; }

    void ImprimirDANFE(TNFe* nfe = nullptr) override;
    // The cancellation receipt; Cancelada is left as it is.
    void ImprimirDANFECancelado(TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumido(TNFe* nfe = nullptr) override;
    // With no document: every loaded note to its own file, IndiceNotaAtual walking them.
    void ImprimirDANFEPDF(TNFe* nfe = nullptr) override;
    void ImprimirDANFEPDFStream(QIODevice* stream, TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumidoPDFStream(QIODevice* stream, TNFe* nfe = nullptr) override;
    void ImprimirEVENTO(TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDF(TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDFStream(QIODevice* stream, TNFe* nfe = nullptr) override;

    // Paper width in millimetres of the roll at the report's 96 pixels per inch.
    int LarguraPapelMm() const;

  public:
    const char* ClassName() const override { return "TMcNFeDANFCeFortes"; }

  private:
    enum class Recibo { Venda, Cancelamento };
    enum class Saida { Impressora = 0, PDF = 1 };
    void escolherNota(TNFe* nfe);
    void executarRelatorio(Recibo recibo, bool resumido, QIODevice* stream, Saida saida);

    TNFe* m_nfe = nullptr;
};

} // namespace nfe
