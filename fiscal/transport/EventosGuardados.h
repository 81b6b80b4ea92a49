#pragma once
// What the transport families share in reading and printing a stored event: the batch read from the XML
// and the report through the family's printer.
#include "platform/core/DateTime.h"

#include <QString>

namespace transporte {

// The first event of a batch read from the XML: its key and time; the reader appends an item whatever
// the text, so one without a key is no event.
template <class Lote, class Chave>
bool PrimeiroEvento(const Lote& lote, Chave chaveDe, QString& chave, TDateTime& dhEvento) {
    if (lote.Evento.Count() == 0)
        return false;
    const auto& ev = lote.Evento.Items(0)->InfEvento;
    chave = chaveDe(ev).trimmed();
    dhEvento = ev.dhEvento;
    return !chave.isEmpty();
}

// The report through the family's printer with its own defaults, linked for the call only.
template <class Componente, class Impressora, class Ligar>
void ImprimirRelatorioEvento(Componente& mc, Impressora& impressora, Ligar ligar, const QString* pasta) {
    ligar(&impressora);
    struct Desligar {
        Ligar ligar;
        ~Desligar() { ligar(nullptr); }
    } desligar{ligar};
    if (pasta) {
        impressora.SetPathPDF(*pasta);
        mc.ImprimirEventoPDF();
    } else {
        mc.ImprimirEvento();
    }
}

} // namespace transporte
