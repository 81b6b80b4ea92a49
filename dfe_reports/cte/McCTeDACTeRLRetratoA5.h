#pragma once
// The A5 DACTE of a normal CT-e on a landscape A5 sheet: receipts, the identification header on every
// page with its page cell, parties, cargo, values and ICMS, the originating documents four rows a page,
// the air modal's data and the road data in the observations with the status message. Bands that belong
// to the first page print only there; the summary bands therefore only when the DACTE fits on one page.
#include "dfe_reports/cte/McCTeDACTeRL.h"

#include <QString>

#include <memory>

namespace cte {

class TfrmDACTeRLRetratoA5 : public TfrmDACTeRL {
  public:
    TfrmDACTeRLRetratoA5(TMcCTeDACTeRL& componente, const TCTe& cte);
    ~TfrmDACTeRLRetratoA5() override;

    static std::unique_ptr<TfrmDACTeRL> Criar(TMcCTeDACTeRL& componente, const TCTe& cte);

    // Fills the originating-documents table once, before the first page.
    void PreencherDocumentos();
    // The status message of the observations band; empty for an authorised CT-e in production. A CT-e
    // printed as cancelled (the printer's Cancelada) is told cancelled whatever its processed status.
    static QString MensagemStatus(const TCTe& cte, bool cancelada);
    // The memo a weight goes to by its type of measure: 0 gross, 1 calculation base, 2 measured.
    static int ColunaDoPeso(const QString& tpMed);

  private:
    struct Campos;
    // The layout as its list of bands, each built by its own function below.
    void montar();
    void montarRecibo();
    void montarReciboAereo();
    void montarCabecalho();
    void montarDados();
    void montarRedespacho();
    void montarNotaFiscal();
    void montarComplemento();
    void montarValores();
    void montarObs();
    void montarDocumentos();
    void montarModalDutoviario();
    void montarModalFerroviario();
    void montarModalAquaviario();
    void montarModalAereo();
    void montarModalRodoviarioLotacao();
    void montarReciboFinal();
    void montarSistema();
    bool primeiraPagina() const;
    bool normal() const;

    void RLCTeBeforePrint();
    void rlb_01_ReciboBeforePrint(bool& imprimir);
    void rlb_01_Recibo_AereoBeforePrint(bool& imprimir);
    void rlb_02_CabecalhoBeforePrint();
    void rlb_03_DadosDACTeBeforePrint(bool& imprimir);
    void rlb_03_DadosRedespachoExpedidorBeforePrint(bool& imprimir);
    void rlb_04_DadosNotaFiscalBeforePrint(bool& imprimir);
    void rlb_06_ValorPrestacaoBeforePrint(bool& imprimir);
    void rlb_08_ItensBeforePrint(bool& imprimir);
    void rlb_08_ItensAfterPrint();
    void rlb_09_ObsBeforePrint(bool& imprimir);
    // The observation and the authority's entries: the lines their boxes hold, the rest for the
    // continuation after the documents.
    void repartirObservacoes();
    void rlb_19_ContinuacaoObsBeforePrint(bool& imprimir);
    void rlb_12_ModAereoBeforePrint(bool& imprimir);
    void modalSemConteudoBeforePrint(const relatorio::Banda& b, bool& imprimir, TModal modal);
    void rlb_17_SistemaBeforePrint(bool& imprimir);
    void rlb_18_ReciboBeforePrint(bool& imprimir);

    void preencherICMS();
    QString protocolo() const;

    std::unique_ptr<Campos> m_c;
    int FContadorLinhas = 0; // detail rows since the last forced page break
    // What the first page's observation boxes could not hold, printed after the documents.
    QString FRestoObs, FRestoFisco;
};

} // namespace cte
