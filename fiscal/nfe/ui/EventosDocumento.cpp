/*
 * Reads, checks and prints stored fiscal events, choosing the component by document model: 55 goes
 * to TFiscal, 57 and 67 to the CT-e component, 58 to the MDF-e one. Ler and Imprimir build a fresh
 * component for the call and load the XML into it, so no state passes between calls. The CT-e and
 * MDF-e paths share two templates: primeiro takes key and time from the batch, and imprimir links
 * a printer around one print.
 */
#include "fiscal/nfe/ui/EventosDocumento.h"

#include "cte/services/McCTe.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "dfe/base/McDFeDocumentos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "fiscal/nfe/libFiscal.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"
#include "platform/core/Dialogos.h"

namespace eventosdoc {

namespace {

bool cte(int modelo) {
    return modelo == 57 || modelo == 67;
}

// The first event of a batch read from the XML: its key and time; the reader appends an item whatever
// the text, so one without a key is no event.
template <class Lote, class Chave>
bool primeiro(const Lote& lote, Chave chaveDe, QString& chave, TDateTime& dhEvento) {
    if (lote.Evento.Count() == 0)
        return false;
    const auto& ev = lote.Evento.Items(0)->InfEvento;
    // Trimming makes a key of blanks count as missing; both outputs are written even when the
    // result is false.
    chave = chaveDe(ev).trimmed();
    dhEvento = ev.dhEvento;
    return !chave.isEmpty();
}

// The report through the family's printer with its own defaults, linked for the call only.
template <class Componente, class Impressora, class Ligar>
void imprimir(Componente& mc, Impressora& impressora, Ligar ligar, const QString* pasta) {
    ligar(&impressora);
    // The destructor unlinks the printer even when printing throws, so mc keeps no pointer to it.
    struct Desligar {
        Ligar ligar;
        ~Desligar() { ligar(nullptr); }
    } desligar{ligar};
    // A null pasta selects the preview; a pointer to an empty string still takes the PDF branch.
    if (pasta) {
        impressora.SetPathPDF(*pasta);
        mc.ImprimirEventoPDF();
    } else {
        mc.ImprimirEvento();
    }
}

} // namespace

bool Suportado(int modelo) {
    return modelo == 55 || modelo == 58 || cte(modelo);
}

bool Ler(int modelo, const QByteArray& xml, QString& chave, TDateTime& dhEvento) {
    if (modelo == 55)
        return TFiscal::LerEventoNFe(xml, chave, dhEvento);
    if (cte(modelo)) {
        cte::TMcCTe mc;
        mc.EventoCTe().LerXMLDeString(QString::fromUtf8(xml));
        return primeiro(
            mc.EventoCTe(), [](const cte::TInfEvento& ev) { return ev.chCTe; }, chave, dhEvento);
    }
    if (modelo == 58) {
        mdfe::TMcMDFe mc;
        mc.EventoMDFe().LerXMLDeString(QString::fromUtf8(xml));
        return primeiro(
            mc.EventoMDFe(), [](const mdfe::TInfEvento& ev) { return ev.chMDFe; }, chave, dhEvento);
    }
    return false;
}

bool Conferir(const QByteArray& xml, const QString& chave) {
    TAssinadoRecebido assinado;
    // ConfirmarLido runs only once the first check has accepted, because it works on the assinado
    // handed to that check.
    return dfe::ConferirOuPerguntar(xml, dfe::LeiauteEventoRecebido(xml), QString(), assinado) &&
           dfe::ConfirmarLido(chave, assinado);
}

void Imprimir(int modelo, const QByteArray& xml, const QString* pasta) {
    if (modelo == 55) {
        TFiscal().ImprimirEventoNFe(xml, pasta);
        return;
    }
    // Blank XML stops here with a warning for CT-e and MDF-e; model 55 has already left for
    // TFiscal.
    if (xml.trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    if (cte(modelo)) {
        cte::TMcCTe mc;
        mc.EventoCTe().LerXMLDeString(QString::fromUtf8(xml));
        cte::TMcCTeDACTeRL dacte;
        imprimir(
            mc, dacte, [&mc](cte::TMcCTeDACTeRL* d) { mc.SetDACTE(d); }, pasta);
    } else if (modelo == 58) {
        mdfe::TMcMDFe mc;
        mc.EventoMDFe().LerXMLDeString(QString::fromUtf8(xml));
        mdfe::TMcMDFeDAMDFeRL damdfe;
        imprimir(
            mc, damdfe, [&mc](mdfe::TMcMDFeDAMDFeRL* d) { mc.SetDAMDFE(d); }, pasta);
    }
}

} // namespace eventosdoc
