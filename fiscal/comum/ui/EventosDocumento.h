#pragma once
// Where the stored events of each document family are kept, and how they are read and printed. The
// window knows no family: each registers its tables, the event reader and the report printer of its
// component for its models through the shell's wiring (NF-e for 55, CT-e for 57 and 67, MDF-e for 58).
#include "dfe/eventos/McDFeEventos.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TMcDFe;

namespace eventosdoc {

// What a family gives for each of its models.
struct TLeitorEventos {
    // The document key and the event's date and time of an event XML; false when the XML holds no event.
    std::function<bool(const QByteArray& xml, QString& chave, TDateTime& dhEvento)> ler;
    // The event's report: printed (preview), or saved as PDF into the folder when one is given.
    std::function<void(const QByteArray& xml, const QString* pasta)> imprimir;
    // Where the model keeps its events; fixed names, never taken from input: the events' table, its
    // column of the document's ID, the documents' table (with the key, CHAVE), the import's file filter
    // and the box of an event of another document.
    const char* eventos = nullptr;
    const char* coluna = nullptr;
    const char* documento = nullptr;
    const char* filtro = nullptr;
    const char* alheio = nullptr;
    // The family's hook: whose events of a type are (the issuer's, the recipient's, another party's).
    dfe::eventos::TParteEvento (*parte)(const QString& tpEvento) = nullptr;
    // A fresh component of the family, whose schemas an event file must pass.
    std::function<std::unique_ptr<TMcDFe>()> componente = {};
};

// The model's tables, reader and printer; one without reader, printer or tables takes the model off.
void Registrar(int modelo, TLeitorEventos leitor);

// True for the models whose events are read and printed here.
bool Suportado(int modelo);
// The model's registration (its tables), or null.
const TLeitorEventos* Registro(int modelo);
// The document key and the event's date and time of an event XML; false when the XML holds no event.
bool Ler(int modelo, const QByteArray& xml, QString& chave, TDateTime& dhEvento);
// An event file from outside checked as a received document: its infEvento signed by its author under
// a trusted certificate valid at dhEvento (one that fails is put to the user), the key read (`chave`,
// from Ler) the one it signed, and its author the party the model's family allows for its type (the
// document's issuer for a cancellation, a correction, a closing ...), else refused and told. The issuer is
// the one the stored document names (`documento`, its row's XML), else the one its key names where the
// key tells it alone. False when refused: nothing of it may be stored.
bool Conferir(int modelo, const QByteArray& xml, const QString& chave, const QByteArray& documento = {});
// The event's report: printed (preview), or saved as PDF into the folder when one is given.
void Imprimir(int modelo, const QByteArray& xml, const QString* pasta);

} // namespace eventosdoc
