#pragma once
// The NF-e component's side of the monthly package and of the A4 exports, so the engine's unit of the
// package needs none of the component's headers.
#include "fiscal/comum/PacoteContabil.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TFiscal;
namespace nfe {
class TMcNFe;
}

namespace fiscal {

// The summary reader of the NF-e and NFC-e: one component reads every stored XML of a month in turn.
class TLeitorResumoNFe : public TLeitorResumo {
  public:
    TLeitorResumoNFe();
    ~TLeitorResumoNFe() override;
    bool Ler(const QByteArray& xml, TResumoDocumento& resumo) override;

  private:
    std::unique_ptr<nfe::TMcNFe> m_mc;
};

using TNotaGravada = TDocumentoGravado;
// Writes the note's A4 PDF (the DANFE for model 55, the A4 receipt otherwise; modelo 0 takes the note's
// own) and <key>.xml into the folder (ending with "/"); the PDF marked cancelled when the row ID_NF of
// `fiscal` is (TFiscal::SituacaoNota). A text that holds no note, or a key that is not 44 valid digits,
// raises.
void GravarNotaA4(TFiscal& fiscal, const QByteArray& xml, int modelo, const QString& pasta,
                  TNotaGravada& nota);

} // namespace fiscal
