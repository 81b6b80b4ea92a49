#pragma once
// The base of the voided-range report: one form per voiding request over one A4 banded report, and
// the class operations that print or preview it, or save it as PDF to a file or a stream. A note may
// go along; it only names the PDF (title and keywords).
#include "nfe/model/McNFeClasses.h"
#include "nfe/services/eventos/McNFeMensagens.h"
#include "platform/report/Relatorio.h"

#include <functional>
#include <memory>

class QIODevice;

namespace nfe {

class TMcNFeDANFeRL;

class TfrmNFeDAInutRL {
  public:
    using Fabrica = std::function<std::unique_ptr<TfrmNFeDAInutRL>(TMcNFeDANFeRL&, TinutNFe&)>;

    TfrmNFeDAInutRL(TMcNFeDANFeRL& componente, TinutNFe& inutilizacao);
    virtual ~TfrmNFeDAInutRL();
    TfrmNFeDAInutRL(const TfrmNFeDAInutRL&) = delete;
    TfrmNFeDAInutRL& operator=(const TfrmNFeDAInutRL&) = delete;

    relatorio::Relatorio& RLNFeInut() { return *m_relatorio; }
    TMcNFeDANFeRL& FComponente;
    TinutNFe& FInutNFe;
    const TNFe* FNFe = nullptr;

    static void Imprimir(const Fabrica& layout, TMcNFeDANFeRL& componente, TinutNFe& inutilizacao,
                         const TNFe* nfe = nullptr);
    static void SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente, TinutNFe& inutilizacao,
                          const QString& arquivo, const TNFe* nfe = nullptr);
    static void SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente, TinutNFe& inutilizacao,
                          QIODevice* stream, const TNFe* nfe = nullptr);

  protected:
    std::unique_ptr<relatorio::Relatorio> m_relatorio;

  private:
    static std::unique_ptr<TfrmNFeDAInutRL> Criar(const Fabrica& layout, TMcNFeDANFeRL& componente,
                                                  TinutNFe& inutilizacao, const TNFe* nfe);
    // Title and keywords from the note (its number always in nine grouped digits); drawn frames
    // one pixel wide.
    void PrepararPDF();
};

} // namespace nfe
