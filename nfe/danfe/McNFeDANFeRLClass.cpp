/*
 * Drives the A4 printing of notes, events and voided number ranges from the linked NF-e component.
 * Each operation first settles what to print, either the note passed in or what the component has
 * loaded, then hands it to the matching report class with a layout factory. The file variants
 * resolve a name for each document and publish the result through ArquivoPDF, while the stream
 * variants demand a stream and empty it before each document. Without a linked component, events
 * and voiding print nothing, and notes print only when one is passed in.
 */
#include "nfe/danfe/McNFeDANFeRLClass.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "nfe/danfe/McNFeDAInutRLRetrato.h"
#include "nfe/danfe/McNFeDANFeEventoRLRetrato.h"
#include "nfe/danfe/McNFeDANFeRL.h"
#include "nfe/danfe/McNFeDANFeRLEtiqueta.h"
#include "nfe/danfe/McNFeDANFeRLPaisagem.h"
#include "nfe/danfe/McNFeDANFeRLRetrato.h"
#include "nfe/danfe/McNFeDANFeRLSimplificado.h"
#include "nfe/services/McNFeException.h"
#include "nfe/services/eventos/McNFeMensagens.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QIODevice>

namespace nfe {

namespace {

// The layout of the chosen kind: simplified; landscape when the printer is set to it; the label when
// Etiqueta is on; landscape also when a note issued for it (tpImp 2) meets a printer left at the
// portrait default, so a note prints as it was issued; else the portrait.
TfrlDANFeRL::Fabrica Layout(const TMcNFeDANFeRL& componente) {
    // Tested first, so the simplified layout wins even when Etiqueta is on.
    if (componente.TipoDANFE() == TMcTipoImpressao::tiSimplificado)
        return [](TMcNFeDANFeRL& c, const TNFe& n) -> std::unique_ptr<TfrlDANFeRL> {
            return std::make_unique<TfrlDANFeRLSimplificado>(c, n);
        };
    // Landscape is excluded here, so a printer set to it ignores Etiqueta.
    if (componente.TipoDANFE() != TMcTipoImpressao::tiPaisagem && componente.Etiqueta)
        return [](TMcNFeDANFeRL& c, const TNFe& n) -> std::unique_ptr<TfrlDANFeRL> {
            return std::make_unique<TfrlDANFeRLEtiqueta>(c, n);
        };
    // The orientation is decided inside the factory because tpImp belongs to each note: with the
    // printer at portrait, one chain can hold both portrait and landscape forms. A printer type
    // other than these two ends in the portrait whatever the note says.
    return [](TMcNFeDANFeRL& c, const TNFe& n) -> std::unique_ptr<TfrlDANFeRL> {
        const bool paisagem =
            c.TipoDANFE() == TMcTipoImpressao::tiPaisagem ||
            (c.TipoDANFE() == TMcTipoImpressao::tiRetrato && n.Ide.tpImp == TMcTipoImpressao::tiPaisagem);
        if (paisagem)
            return std::make_unique<TfrlDANFeRLPaisagem>(c, n);
        return std::make_unique<TfrlDANFeRLRetrato>(c, n);
    };
}

} // namespace

TMcNFeDANFeRL::TMcNFeDANFeRL() = default;

std::unique_ptr<TfrlDANFeRL> TMcNFeDANFeRL::CriarLayout(const TNFe& nfe) {
    return Layout(*this)(*this, nfe);
}

// Under the portrait the requested value is dropped, not remembered, so the layout type has to be
// set before this option.
void TMcNFeDANFeRL::SetExibeEAN(bool valor) {
    m_exibeEAN = TipoDANFE() == TMcTipoImpressao::tiRetrato ? false : valor;
}

void TMcNFeDANFeRL::SetTipoDANFE(TMcTipoImpressao tipo) {
    TMcNFeDANFEClass::SetTipoDANFE(tipo);
    // Keeps the rule of SetExibeEAN when the type changes afterwards. Leaving the portrait later
    // does not bring the old value back.
    if (tipo == TMcTipoImpressao::tiRetrato)
        m_exibeEAN = false;
}

// The pointers refer to notes owned by the component or the caller, so the list of loaded notes
// must not change while the result is in use. The result is empty when no note is given and no
// component is linked.
std::vector<TNFe*> TMcNFeDANFeRL::Documentos(TNFe* nfe) const {
    if (nfe)
        return {nfe};
    std::vector<TNFe*> r;
    if (TMcNFe* c = McNFe())
        for (int i = 0; i < c->NotasFiscais().Count(); ++i)
            r.push_back(&c->NotasFiscais().Items(i).NFe());
    return r;
}

QString TMcNFeDANFeRL::NomeArquivoPDF(const TNFe& nfe) {
    return NomeArquivoPDF(util::TextoId(nfe.infNFe.ID) + QStringLiteral("-nfe.pdf"));
}

QString TMcNFeDANFeRL::NomeArquivoPDF(const QString& padrao) {
    return ResolverArquivoPDF(padrao);
}

void TMcNFeDANFeRL::ImprimirDANFE(TNFe* nfe) {
    TfrlDANFeRL::Imprimir(Layout(*this), *this, Documentos(nfe));
}

void TMcNFeDANFeRL::ImprimirDANFEPDF(TNFe* nfe) {
    SetArquivoPDF({});
    // Puts the index back to 0 on every way out, including an exception from a save.
    struct Volta {
        int& indice;
        ~Volta() { indice = 0; }
    } volta{IndiceNotaAtual};
    QStringList nomes;
    const std::vector<TNFe*> notas = Documentos(nfe);
    for (size_t i = 0; i < notas.size(); ++i) {
        // Set before the name is resolved and the form built, so both steps run with the current
        // note's index. A note passed in counts as index 0, wherever it may stand among the loaded
        // ones.
        IndiceNotaAtual = nfe ? 0 : static_cast<int>(i);
        const QString arquivo = NomeArquivoPDF(*notas[i]);
        TfrlDANFeRL::SalvarPDF(Layout(*this), *this, *notas[i], arquivo);
        nomes << arquivo;
    }
    // Published only after the last save; with no notes the joined text is empty.
    SetArquivoPDF(nomes.join(QStringLiteral("\r\n")));
}

void TMcNFeDANFeRL::ImprimirDANFEPDFStream(QIODevice* stream, TNFe* nfe) {
    // Checked before the notes are gathered, so a null stream throws even when there is nothing to
    // print.
    if (!stream)
        throw EMcNFeException(QStringLiteral("AStream precisa estar definido"));
    for (TNFe* n : Documentos(nfe)) {
        // Emptying inside the loop keeps each PDF from following the previous one in the same
        // stream.
        TDFeReportFortes::EsvaziarStream(stream);
        TfrlDANFeRL::SalvarPDF(Layout(*this), *this, *n, stream);
    }
}

// ---------------------------------------------------------------- events and voiding

namespace {

// Searches the loaded notes in order and returns the first whose key, taken from its identifier,
// equals the event's key. The pointer refers to the component's own note; null means no component
// or no match.
const TNFe* NotaDoEvento(TMcNFe* componente, const nfe::TInfEventoCollectionItem& evento) {
    if (!componente)
        return nullptr;
    for (int i = 0; i < componente->NotasFiscais().Count(); ++i) {
        const TNFe& n = componente->NotasFiscais().Items(i).NFe();
        if (util::MesmaChave(util::ChaveDoId(n.infNFe.ID), evento.infEvento.chNFe))
            return &n;
    }
    return nullptr;
}

} // namespace

std::vector<std::pair<const nfe::TInfEventoCollectionItem*, const TNFe*>>
TMcNFeDANFeRL::EventosComNotas(TNFe* nfe) const {
    std::vector<std::pair<const nfe::TInfEventoCollectionItem*, const TNFe*>> r;
    TMcNFe* c = McNFe();
    if (!c)
        return r;
    const bool semNotas = c->NotasFiscais().Count() == 0;
    const nfe::TInfEventoCollection& eventos = c->EventoNFe().Evento;
    for (int i = 0; i < eventos.Count(); ++i) {
        const nfe::TInfEventoCollectionItem* ev = eventos.Items(i);
        // The condition groups as (nfe || semNotas) ? nfe : search. A given note is paired with
        // each event without comparing keys; with none given and none loaded the pair holds null;
        // only otherwise does the key search run.
        r.emplace_back(ev, nfe || semNotas ? nfe : NotaDoEvento(c, *ev));
    }
    return r;
}

void TMcNFeDANFeRL::ImprimirEVENTO(TNFe* nfe) {
    for (const auto& [evento, nota] : EventosComNotas(nfe))
        TfrlDANFeEventoRL::Imprimir(TfrlDANFeEventoRLRetrato::Criar, *this, *evento, nota);
}

void TMcNFeDANFeRL::ImprimirEVENTOPDF(TNFe* nfe) {
    SetArquivoPDF({});
    QStringList nomes;
    for (const auto& [evento, nota] : EventosComNotas(nfe)) {
        // The name comes from the event's identifier, not the note's key, so several events of one
        // note have their own base names.
        const QString arquivo =
            NomeArquivoPDF(util::TextoId(evento->infEvento.Id) + QStringLiteral("-procEventoNFe.pdf"));
        TfrlDANFeEventoRL::SalvarPDF(TfrlDANFeEventoRLRetrato::Criar, *this, *evento, arquivo, nota);
        nomes << arquivo;
    }
    SetArquivoPDF(nomes.join(QStringLiteral("\r\n")));
}

void TMcNFeDANFeRL::ImprimirEVENTOPDFStream(QIODevice* stream, TNFe* nfe) {
    if (!stream)
        throw EMcNFeException(QStringLiteral("AStream precisa estar definido"));
    TMcNFe* c = McNFe();
    if (!c)
        return;
    const nfe::TInfEventoCollection& eventos = c->EventoNFe().Evento;
    // This branch writes at most one event and always returns, leaving the loop at the end for the
    // case of loaded notes with none passed in.
    if (nfe || c->NotasFiscais().Count() == 0) {
        // One event: the first of the note's key, else the first one, printed without the note.
        for (int i = 0; i < eventos.Count(); ++i)
            if (nfe && util::MesmaChave(util::ChaveDoId(nfe->infNFe.ID), eventos.Items(i)->infEvento.chNFe)) {
                TDFeReportFortes::EsvaziarStream(stream);
                TfrlDANFeEventoRL::SalvarPDF(TfrlDANFeEventoRLRetrato::Criar, *this, *eventos.Items(i),
                                             stream, nfe);
                return;
            }
        // Reached when no note was given or when no event carries its key. With no events at all
        // the stream is left as it was.
        if (eventos.Count() > 0) {
            TDFeReportFortes::EsvaziarStream(stream);
            TfrlDANFeEventoRL::SalvarPDF(TfrlDANFeEventoRLRetrato::Criar, *this, *eventos.Items(0), stream);
        }
        return;
    }
    // Here notes are loaded and none was given, so each event is paired by key. The stream is
    // emptied on each turn and ends up holding the last event.
    for (const auto& [evento, nota] : EventosComNotas(nullptr)) {
        TDFeReportFortes::EsvaziarStream(stream);
        TfrlDANFeEventoRL::SalvarPDF(TfrlDANFeEventoRLRetrato::Criar, *this, *evento, stream, nota);
    }
}

// The voiding data comes from the component, so without one the call does nothing, even if a note
// is given.
void TMcNFeDANFeRL::ImprimirINUTILIZACAO(TNFe* nfe) {
    if (TMcNFe* c = McNFe())
        TfrmNFeDAInutRL::Imprimir(TfrmNFeDAInutRLRetrato::Criar, *this, c->InutNFe(), nfe);
}

void TMcNFeDANFeRL::ImprimirINUTILIZACAOPDF(TNFe* nfe) {
    SetArquivoPDF({});
    TMcNFe* c = McNFe();
    // ArquivoPDF was already cleared, so leaving here does not keep a name from an earlier run.
    if (!c)
        return;
    // A request read back from its answer alone has only the answer's identifier.
    const QString id = c->InutNFe().ID.isEmpty() ? c->InutNFe().RetInutNFe().Id : c->InutNFe().ID;
    const QString arquivo = NomeArquivoPDF(util::TextoId(id) + QStringLiteral("-procInutNFe.pdf"));
    // Published before the report is generated, so the name is already set while SalvarPDF runs.
    SetArquivoPDF(arquivo);
    TfrmNFeDAInutRL::SalvarPDF(TfrmNFeDAInutRLRetrato::Criar, *this, c->InutNFe(), arquivo, nfe);
}

void TMcNFeDANFeRL::ImprimirINUTILIZACAOPDFStream(QIODevice* stream, TNFe* nfe) {
    // The stream is checked before the component, so a null one throws even when no component is
    // linked.
    if (!stream)
        throw EMcNFeException(QStringLiteral("AStream precisa estar definido"));
    if (TMcNFe* c = McNFe()) {
        TDFeReportFortes::EsvaziarStream(stream);
        TfrmNFeDAInutRL::SalvarPDF(TfrmNFeDAInutRLRetrato::Criar, *this, c->InutNFe(), stream, nfe);
    }
}

} // namespace nfe
