#pragma once
// The MDF-e engine's events: cancellation, closing and the inclusion of a driver, each sent for the stored
// manifest of the record (TMDF) and kept, once the authority took it, in MDF_EVENTOS.
#include "platform/core/DateTime.h"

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

    // The events window's reader and printer of the MDF-e (registered by the shell's wiring): the key
    // and time of the first event of the XML, false when it holds none; the report printed (preview) or
    // saved as PDF into the folder with the printer's own defaults.
    static bool LerEventoGuardado(const QByteArray& xml, QString& chave, TDateTime& dhEvento);
    static void ImprimirEventoGuardado(const QByteArray& xml, const QString* pasta);

  private:
    // One processed event of the manifest, inside the event step's commit.
    void inserirEvento(fiscal::TOperacaoFiscal& op, const QByteArray& xml);

    TMDF& m;
};

} // namespace transporte
