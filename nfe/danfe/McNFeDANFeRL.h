#pragma once
// The base of the A4 DANFE forms: one form per note over one banded report, and the class
// operations that print a chain of notes, or save one note's PDF to a file or a stream.
#include "nfe/model/McNFeClasses.h"
#include "platform/report/Relatorio.h"

#include <QColor>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace nfe {

class TMcNFeDANFeRL;

class TfrlDANFeRL {
  public:
    using Fabrica = std::function<std::unique_ptr<TfrlDANFeRL>(TMcNFeDANFeRL&, const TNFe&)>;

    TfrlDANFeRL(TMcNFeDANFeRL& componente, const TNFe& documento);
    virtual ~TfrlDANFeRL();
    TfrlDANFeRL(const TfrlDANFeRL&) = delete;
    TfrlDANFeRL& operator=(const TfrlDANFeRL&) = delete;

    relatorio::Relatorio& RLNFe() { return *m_relatorio; }
    const TNFe& FDocumento;
    TMcNFeDANFeRL& FComponente;
    const QColor FCorFundoItem{0xE5, 0xE5, 0xE5};
    int FAjusteLarguraPDF = 0;
    int FQtdeItens = 0;

    // One form per note, each report numbered from page 1 and chained after the first.
    static std::vector<std::unique_ptr<TfrlDANFeRL>>
    CriarCadeia(const Fabrica& layout, TMcNFeDANFeRL& componente, const std::vector<TNFe*>& notas);
    // Every note in one job (print or preview), pages numbered from 1 for each note.
    static void Imprimir(const Fabrica& layout, TMcNFeDANFeRL& componente, const std::vector<TNFe*>& notas);
    static void SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente, const TNFe& nfe,
                          const QString& arquivo);
    static void SalvarPDF(const Fabrica& layout, TMcNFeDANFeRL& componente, const TNFe& nfe,
                          QIODevice* stream);
    static void AjustarEscala(TfrlDANFeRL& form);
    static void ConfigurarDocumentoPDF(TfrlDANFeRL& form);
    // "000.000.123" with FormatarNumeroDocumento, else the plain number.
    static QString NumeroDocumento(int numero, bool formatar);

  protected:
    std::unique_ptr<relatorio::Relatorio> m_relatorio;
};

} // namespace nfe
