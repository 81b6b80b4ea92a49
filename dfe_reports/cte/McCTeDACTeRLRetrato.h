#pragma once
// The portrait A4 DACTE of one CT-e or CT-e OS: receipt stub, identification header, parties, cargo,
// complemented keys, values and taxes, originating documents over as many pages as they need, the modal
// bands, observations with the status marks, the issuer's and the authority's fields and the system
// line. Each band decides before it prints, from the CT-e and the printer's settings.
#include "dfe_reports/cte/McCTeDACTeRL.h"

#include <QFont>
#include <QString>

#include <memory>

namespace relatorio {
class Banda;
}

namespace cte {

class TfrmDACTeRLRetrato : public TfrmDACTeRL {
  public:
    TfrmDACTeRLRetrato(TMcCTeDACTeRL& componente, const TCTe& cte);
    ~TfrmDACTeRLRetrato() override;

    // Rows of the originating-documents table on the first page and on each later one.
    static constexpr int kLinhasPrimeiraPagina = 10;
    static constexpr int kLinhasDemaisPaginas = 59;
    // Components of the value of the service printed, four in each of three columns.
    static constexpr int kMaximoComponentes = 12;

    // Fills the originating-documents table, two documents a row, once per report.
    void PreencherDocumentos();
    // The contingency data code of the CT-e: the taker's state, document and the values.
    static QString DadosContingencia(const TCTe& cte);

    // The form's controls by name (shared by the two halves of the layout).
    struct Campos;

  protected:
    // Lays the bands out at the first preparation, between the margins the print applied.
    void montar();
    void montarCanhotos();
    void montarCabecalho();
    void montarPartes();
    void montarCarga();
    void montarValores();
    void montarDocumentos();
    void montarEspeciais();
    void montarModais();
    void montarFinais();

    // Handlers, each just before its band prints.
    void RLCTeBeforePrint();
    void posicionaCanhoto();
    void rlb_01_ReciboBeforePrint(bool& imprimir);
    void rlb_01_Recibo_AereoBeforePrint(bool& imprimir);
    void rlb_02_CabecalhoBeforePrint();
    void cabecalhoVersao30();
    void rlb_03_DadosDACTeBeforePrint(bool& imprimir);
    void rlb_03_DadosDACTe_OSBeforePrint(bool& imprimir);
    void rlb_04_DadosNotaFiscalBeforePrint(bool& imprimir);
    void rlb_05_ComplementoBeforePrint(bool& imprimir);
    void rlb_06_ProdutosPerigososBeforePrint(bool& imprimir);
    void rlb_CTeOS_PrestacaoServicoBeforePrint(bool& imprimir);
    void rlb_06_ValorPrestacaoBeforePrint(bool& imprimir);
    void rlb_07_HeaderItensBeforePrint(bool& imprimir);
    void rlb_07_HeaderItensAfterPrint();
    void rlb_Cte_Anulado_SubstituidoBeforePrint(bool& imprimir);
    void rlb_Fluxo_CargaBeforePrint(bool& imprimir);
    void rlb_09_ObsBeforePrint(bool& imprimir);
    void rlb_06_VeiculosNovosBeforePrint(bool& imprimir);
    void rlb_Dados_SeguradoraBeforePrint(bool& imprimir);
    void rlb_10_ModRodFracionadoBeforePrint(bool& imprimir);
    void modalRodoviarioMod67();
    void rlb_11_ModRodLot104BeforePrint(bool& imprimir);
    void rlb_12_ModAereoBeforePrint(bool& imprimir);
    void rlb_13_ModAquaviarioBeforePrint(bool& imprimir);
    void rlb_16_DadosExcEmitenteBeforePrint(bool& imprimir);
    void rlb_17_SistemaBeforePrint(bool& imprimir);
    void rlb_18_ContinuacaoObsBeforePrint(bool& imprimir);
    void rlb_19_ContinuacaoExcEmitenteBeforePrint(bool& imprimir);

    QFont fonte(double pontos, bool negrito = false) const;
    bool primeiraPagina() const;
    bool versao30() const;
    bool cteOS() const { return FCTe.ide.mod == 67; }
    bool simplificado() const;

    std::unique_ptr<Campos> m_c;
    bool m_montado = false;
    double m_largura = 0; // the width the bands are laid out with, in report pixels before any scale
    bool FValorImpresso = false;
    bool FLinhasIniciadas = false;
    int FContadorLinhas = 0;
    int FLinhaAtual = 0;
    // What the first page's observation boxes could not hold, printed after the first page's bands.
    QString FRestoObs, FRestoEmitente, FRestoFisco;
};

} // namespace cte
