#pragma once
// The base of the CT-e voiding report: one form per voiding request over one A4 banded report, and
// the class operations that print or preview it, or save it as a PDF file. A CT-e may go along; it
// only names the PDF (title and key words).
#include "cte/model/McCTeClasses.h"
#include "cte/services/pcteInutCTe.h"
#include "dfe/impressao/McDFeReport.h"
#include "platform/report/FonteDados.h"
#include "platform/report/Relatorio.h"

#include <functional>
#include <memory>

namespace cte {

class TfrmCTeDAInutRL {
  public:
    using Fabrica = std::function<std::unique_ptr<TfrmCTeDAInutRL>(TMcDFeReport&, TinutCTe&)>;

    TfrmCTeDAInutRL(TMcDFeReport& componente, TinutCTe& inutilizacao);
    virtual ~TfrmCTeDAInutRL();
    TfrmCTeDAInutRL(const TfrmCTeDAInutRL&) = delete;
    TfrmCTeDAInutRL& operator=(const TfrmCTeDAInutRL&) = delete;

    relatorio::Relatorio& RLCTeInut() { return *m_relatorio; }
    TMcDFeReport& FComponente;
    TinutCTe& FInutCTe;
    const TCTe* FCTe = nullptr;

    // Preview (MostraPreview) or print.
    static void Imprimir(const Fabrica& layout, TMcDFeReport& componente, TinutCTe& inutilizacao,
                         const TCTe* cte = nullptr);
    static void SalvarPDF(const Fabrica& layout, TMcDFeReport& componente, TinutCTe& inutilizacao,
                          const QString& arquivo, const TCTe* cte = nullptr);

  protected:
    // One row (CODIGO "1"): the report's data, so that its detail bands print exactly once.
    relatorio::TabelaDados m_tabela;
    std::unique_ptr<relatorio::Relatorio> m_relatorio;

  private:
    static std::unique_ptr<TfrmCTeDAInutRL> Criar(const Fabrica& layout, TMcDFeReport& componente,
                                                  TinutCTe& inutilizacao, const TCTe* cte);
};

} // namespace cte
