#pragma once
// The A4 NFC-e form: receipt stub (page 1, identified consumers), issuer, items, totals, payments,
// approximate taxes, taxpayer message, fiscal area, consumer and the QR-code footer.
#include "nfe/model/McNFeClasses.h"
#include "platform/report/Relatorio.h"

#include <QString>
#include <memory>

namespace nfe {

class TMcNFeDANFCeFortesA4;

class TfrmMcDANFCeFortesFrA4 {
  public:
    explicit TfrmMcDANFCeFortesFrA4(TMcNFeDANFCeFortesA4& dono);
    ~TfrmMcDANFCeFortesFrA4();
    TfrmMcDANFCeFortesFrA4(const TfrmMcDANFCeFortesFrA4&) = delete;
    TfrmMcDANFCeFortesFrA4& operator=(const TfrmMcDANFCeFortesFrA4&) = delete;

    relatorio::Relatorio& rlReportA4() { return *m_relatorio; }
    int TipoSaida = 0;
    bool Resumido = false; // kept for the callers; no band reads it

    void PrepararDocumento(const QString& titulo) const;
    // "Tributos aproxidamente R$:" with the federal, state and municipal values above 0.
    static QString TextoTributosEsferas(double federal, double estadual, double municipal);

  private:
    struct Campos;
    void montar();
    void preencher();
    const TNFe& nfe() const;

    TMcNFeDANFCeFortesA4& m_dono;
    std::unique_ptr<Campos> m_c;
    std::unique_ptr<relatorio::Relatorio> m_relatorio;
    QString m_recebemosDe;
    int m_item = 0;
    int m_pagamento = 0;
};

} // namespace nfe
