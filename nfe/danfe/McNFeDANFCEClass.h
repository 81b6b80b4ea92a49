#pragma once
// Settings every NFC-e printer shares (the 80 mm roll and the A4 sheet): roll width, what the receipt
// shows, how items and payments are written.
#include "nfe/danfe/McDFeDANFeReport.h"

#include <QSet>

namespace nfe {

enum class TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };

class TMcNFeDANFCEClass : public TMcDFeDANFeReport {
  public:
    TMcNFeDANFCEClass();

    int EspacoFinal = 38;    // blank left for the cutter, report pixels
    int LarguraBobina = 302; // report pixels: 80 mm at 96 per inch
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true; // off: the summary receipt
    bool ViaDoConsumidor = false;
    Currency ValorTroco; // printed when the note carries no change
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    QSet<TDescricaoPagamento> DescricaoPagamentos{TDescricaoPagamento::icaTipo,
                                                  TDescricaoPagamento::icaBandeira};
    bool FormatarNumeroDocumento = true;

    bool ImprimeEmUmaLinha() const { return m_umaLinha; }
    // True clears ImprimeEmDuasLinhas.
    void SetImprimeEmUmaLinha(bool v);
    bool ImprimeEmDuasLinhas() const { return m_duasLinhas; }
    // True clears ImprimeEmUmaLinha.
    void SetImprimeEmDuasLinhas(bool v);

    // One payment line: means, brand and authorisation as DescricaoPagamentos asks.
    virtual QString TextoFormaPagamento(const TpagCollectionItem& pagamento) const;

    // The payment means' name: "Outro" with an xPag prints the xPag.
    static QString NomeFormaPagamento(const TpagCollectionItem& pagamento);
    // nNF with 9 digits when FormatarNumeroDocumento, else plain.
    QString TextoNumeroNota(const TNFe& nfe) const;

  protected:
    // The document given, or else the linked component's first note.
    TNFe& NotaParaImprimir(TNFe* nfe) const;

  private:
    bool m_umaLinha = false;
    bool m_duasLinhas = false;
};

} // namespace nfe
