#pragma once
// How the stored events of each document family are read and printed: the event reader and the report
// printer of the family's component (NF-e for 55, CT-e for 57 and 67, MDF-e for 58).
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>

namespace eventosdoc {

// True for the models whose events are read and printed here.
bool Suportado(int modelo);
// The document key and the event's date and time of an event XML; false when the XML holds no event.
bool Ler(int modelo, const QByteArray& xml, QString& chave, TDateTime& dhEvento);
// An event file from outside checked as a received document: its infEvento signed by its author under
// a trusted certificate valid at dhEvento, and the key read (`chave`, from Ler) the one it signed; one
// that fails is put to the user. False when refused: nothing of it may be stored.
bool Conferir(const QByteArray& xml, const QString& chave);
// The event's report: printed (preview), or saved as PDF into the folder when one is given.
void Imprimir(int modelo, const QByteArray& xml, const QString* pasta);

} // namespace eventosdoc
