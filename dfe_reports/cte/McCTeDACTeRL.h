#pragma once
// The base of every DACTE layout: one form per CT-e over one banded report, the table of originating
// documents the layouts fill (two documents a row), and the class operations that print a chain of
// CT-e or write one CT-e's PDF to a file or a stream.
#include "cte/model/McCTeClasses.h"
#include "platform/report/FonteDados.h"
#include "platform/report/Relatorio.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace cte {

class TMcCTeDACTeRL;

class TfrmDACTeRL {
  public:
    using Fabrica = std::function<std::unique_ptr<TfrmDACTeRL>(TMcCTeDACTeRL&, const TCTe&)>;

    TfrmDACTeRL(TMcCTeDACTeRL& componente, const TCTe& cte);
    virtual ~TfrmDACTeRL();
    TfrmDACTeRL(const TfrmDACTeRL&) = delete;
    TfrmDACTeRL& operator=(const TfrmDACTeRL&) = delete;

    relatorio::Relatorio& RLCTe() { return *m_relatorio; }
    // The originating documents: TIPO_1, CNPJCPF_1, DOCUMENTO_1 on the left, the same ending in 2 on
    // the right.
    relatorio::TabelaDados& Documentos() { return m_documentos; }

    const TCTe& FCTe;
    TMcCTeDACTeRL& FDACTe;

    // One form per CT-e, in list order, their reports chained behind the first's.
    static std::vector<std::unique_ptr<TfrmDACTeRL>>
    CriarCadeia(const Fabrica& layout, TMcCTeDACTeRL& componente, const std::vector<TCTe*>& ctes);
    // Every CT-e of the list in one job (preview or printer), each numbered from page 1; an empty list
    // does nothing.
    static void Imprimir(const Fabrica& layout, TMcCTeDACTeRL& componente, const std::vector<TCTe*>& ctes);
    static void SalvarPDF(const Fabrica& layout, TMcCTeDACTeRL& componente, const TCTe& cte,
                          const QString& arquivo);
    static void SalvarPDFStream(const Fabrica& layout, TMcCTeDACTeRL& componente, const TCTe& cte,
                                QIODevice* stream);

    // The one-line summary of the receipt stub: issuer, emission, taker and the amount to receive.
    QString ResumoCanhoto() const;
    // The taker's name: toma4 when named, else the party toma03 points at (empty for another value).
    static QString NomeTomador(const TCTe& cte);
    // The protocol's receipt moment on the emission's clock (every time a print shows is in one zone).
    // The CT-e keeps no offsets of its own: both moments are on the issuer state's clock.
    TDateTime RecebimentoNoFusoDaEmissao() const;

  protected:
    // Prepares the originating-documents table (its six fields, empty).
    void FormCreate();
    static std::unique_ptr<TfrmDACTeRL> Preparar(const Fabrica& layout, TMcCTeDACTeRL& componente,
                                                 const TCTe& cte);
    // Title and key words of the PDF.
    void ConfigurarDocumentoPDF();

    std::unique_ptr<relatorio::Relatorio> m_relatorio;
    relatorio::TabelaDados m_documentos;
};

} // namespace cte
