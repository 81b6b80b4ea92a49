#pragma once
// The MDF-e engine's events: cancellation, closing and the inclusion of a driver, each sent for the stored
// manifest of the record (TMDF) and kept, once the authority took it, in MDF_EVENTOS.
#include <QByteArray>
#include <QString>

class TMDF;
namespace fiscal {
class TOperacaoFiscal;
} // namespace fiscal

namespace transporte {

class TEventosMDFe {
  public:
    explicit TEventosMDFe(TMDF& mdf) : m(mdf) {}

    void Cancelar();
    void Encerrar();
    bool IncluirCondutor(const QString& nome, const QString& cpf);

  private:
    // One processed event of the manifest, inside the event step's commit.
    void inserirEvento(fiscal::TOperacaoFiscal& op, const QByteArray& xml);

    TMDF& m;
};

} // namespace transporte
