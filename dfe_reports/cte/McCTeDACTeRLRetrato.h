#pragma once
// The portrait A4 DACTE of one CT-e or CT-e OS: receipt stub, identification header, parties, cargo,
// complemented keys, values and taxes, originating documents over as many pages as they need, the modal
// bands, observations with the status marks, the issuer's and the authority's fields and the system
// line. Each band decides before it prints, from the CT-e and the printer's settings.
#include "dfe_reports/cte/McCTeDACTeRL.h"

#include <QFont>
#include <QString>

#include <memory>

namespace cte {

class TfrmDACTeRLRetrato : public TfrmDACTeRL {
  public:
    TfrmDACTeRLRetrato(TMcCTeDACTeRL& componente, const TCTe& cte);
    ~TfrmDACTeRLRetrato() override;

    // Rows of the originating-documents table on the first page and on each later one.
    static constexpr int kLinhasPrimeiraPagina = 10;
    static constexpr int kLinhasDemaisPaginas = 59;

    // Fills the originating-documents table, two documents a row, once per report.
    void PreencherDocumentos();

  protected:
    struct Campos;

    void montar();
    void RLCTeBeforePrint();
    QFont fonte(double pontos, bool negrito = false) const;

    std::unique_ptr<Campos> m_c;
    bool FValorImpresso = false;
    bool FLinhasIniciadas = false;
    int FContadorLinhas = 0;
    int FLinhaAtual = 0;
};

} // namespace cte
