#pragma once
// The NF-e component's side of the monthly package and of the A4 exports, so the engine's unit of the
// package needs none of the component's headers.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TFiscal;
class TMcNFe;

namespace fiscal {

// What the CSV summary shows of a stored note.
struct TResumoNota {
    int nNF = 0;
    TDateTime dEmi = 0;
    QString natOp, xNome, CNPJCPF, xMun, UF;
    Currency vNF;
};

// One component reads every stored XML of a month in turn.
class TLeitorResumo {
  public:
    TLeitorResumo();
    ~TLeitorResumo();
    // False when the text holds no readable note.
    bool Ler(const QByteArray& xml, TResumoNota& resumo);

  private:
    std::unique_ptr<TMcNFe> m_mc;
};

struct TNotaGravada {
    QString chave;
    int cstat = 0;
    QString pdf, xml;
};
// Writes the note's A4 PDF (the DANFE for model 55, the A4 receipt otherwise; modelo 0 takes the note's
// own) and <key>.xml into the folder (ending with "/"). False when the text holds no note; a key that is
// not 44 valid digits raises.
bool GravarNotaA4(TFiscal& fiscal, const QByteArray& xml, int modelo, const QString& pasta,
                  TNotaGravada& nota);

} // namespace fiscal
