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
    // The layout as its list of bands, each built by its own function, and filled the same way.
    void montar();
    void montarRecibo(relatorio::Relatorio& r);
    void montarEmitente(relatorio::Relatorio& r);
    void montarTitulo(relatorio::Relatorio& r);
    void montarCabecalhoItens(relatorio::SubDetalhe& itens);
    void montarItem(relatorio::SubDetalhe& itens);
    void montarTotais(relatorio::SubDetalhe& itens);
    void montarPagamentos(relatorio::SubDetalhe& pagamentos);
    void montarTributos(relatorio::SubDetalhe& fim);
    void montarContribuinte(relatorio::SubDetalhe& fim);
    void montarAreaFiscal(relatorio::SubDetalhe& fim);
    void montarConsumidor(relatorio::SubDetalhe& fim);
    void montarRodape(relatorio::SubDetalhe& fim);
    void preencher();
    void preencherRecibo(const QString& numero, const QString& serie);
    void preencherEmitente();
    void preencherTotais();
    void preencherTributos();
    void preencherContribuinte();
    void preencherAreaFiscal(const QString& numero, const QString& serie);
    void preencherConsumidor();
    void preencherRodape();
    const TNFe& nfe() const;

    TMcNFeDANFCeFortesA4& m_dono;
    std::unique_ptr<Campos> m_c;
    std::unique_ptr<relatorio::Relatorio> m_relatorio;
    QString m_recebemosDe;
    int m_item = 0;
    int m_pagamento = 0;
};

} // namespace nfe
