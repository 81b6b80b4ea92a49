/*
 * Chooses the form and the file name for each print operation and hands the work to the DACTE,
 * event and voiding forms. Data comes from the CT-e passed in or from the linked component, whose
 * absence gives empty lists rather than an error. The PDF file operations clear ArquivoPDF first
 * and record names as they go. The stream operations refuse a null stream before anything else and
 * empty the stream ahead of each document, so that it ends with the last one written.
 */
#include "dfe_reports/cte/McCTeDACTeRLClass.h"

#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeException.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe_reports/cte/McCTeDACTeRLRetrato.h"
#include "dfe_reports/cte/McCTeDACTeRLRetratoA5.h"
#include "dfe_reports/cte/McCTeDAEventoRLRetrato.h"
#include "dfe_reports/cte/McCTeDAInutRLRetrato.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QStringList>

namespace cte {

namespace {

// Adapts the constructor to the Fabrica signature. The stream operation passes it directly,
// whatever the paper.
std::unique_ptr<TfrmDACTeRL> Retrato(TMcCTeDACTeRL& componente, const TCTe& cte) {
    return std::make_unique<TfrmDACTeRLRetrato>(componente, cte);
}

QString IdDoCTe(const TCTe& c) {
    return c.infCTe.Id;
}

QString ChaveDoEvento(const TInfEventoCollectionItem& e) {
    return e.InfEvento.chCTe;
}

const TfrmCTeDAEventoRL::Fabrica kEvento = &TfrmCTeDAEventoRLRetrato::Criar;

} // namespace

TfrmDACTeRL::Fabrica TMcCTeDACTeRL::Layout() const {
    // The A5 paper prints the A5 form; every other paper the portrait A4.
    if (TamanhoPapel == TpcnTamanhoPapel::tpA5)
        return &TfrmDACTeRLRetratoA5::Criar;
    return Retrato;
}

std::vector<TCTe*> TMcCTeDACTeRL::CTesCarregados() const {
    std::vector<TCTe*> r;
    // The pointers refer to the component's own documents, so they are good only while its list
    // stays as it is.
    if (TMcCTe* componente = McCTE())
        for (int i = 0; i < componente->Conhecimentos().Count(); ++i)
            r.push_back(&componente->Conhecimentos()[i].CTe());
    return r;
}

std::vector<const TInfEventoCollectionItem*> TMcCTeDACTeRL::Eventos() const {
    std::vector<const TInfEventoCollectionItem*> r;
    if (TMcCTe* componente = McCTE())
        for (int i = 0; i < componente->EventoCTe().Evento.Count(); ++i)
            r.push_back(componente->EventoCTe().Evento.Items(i));
    return r;
}

std::vector<std::pair<const TInfEventoCollectionItem*, TCTe*>> TMcCTeDACTeRL::EventosComCTe(TCTe* cte) const {
    // IdDoCTe and ChaveDoEvento tell the shared pairing code where a CT-e keeps its Id and an
    // event its key.
    return transporte::EventosComDocumentos(Eventos(), CTesCarregados(), cte, IdDoCTe, ChaveDoEvento);
}

std::vector<TCTe*> TMcCTeDACTeRL::Documentos(TCTe* cte) const {
    if (cte)
        return {cte};
    return CTesCarregados();
}

QString TMcCTeDACTeRL::NomeArquivoPDF(const TCTe& cte) {
    return ResolverArquivoPDF(util::TextoId(cte.infCTe.Id) + QStringLiteral("-cte.pdf"));
}

QString TMcCTeDACTeRL::NomeArquivoPDF(const TInfEventoCollectionItem& evento) {
    return ResolverArquivoPDF(util::TextoId(evento.InfEvento.Id) + QStringLiteral("-procEventoCTe.pdf"));
}

QString TMcCTeDACTeRL::NomeArquivoPDF(const TinutCTe& inutilizacao) {
    // A request read back from its answer alone has only the answer's Id.
    const QString id = inutilizacao.Id.isEmpty() ? inutilizacao.RetInutCTe().Id : inutilizacao.Id;
    return ResolverArquivoPDF(util::TextoId(id) + QStringLiteral("-procInutCTe.pdf"));
}

void TMcCTeDACTeRL::ImprimirDACTE(TCTe* cte) {
    TfrmDACTeRL::Imprimir(Layout(), *this, Documentos(cte));
}

QString TMcCTeDACTeRL::SalvarDACTEPDF(TCTe& cte) {
    const QString arquivo = NomeArquivoPDF(cte);
    TfrmDACTeRL::SalvarPDF(Layout(), *this, cte, arquivo);
    SetArquivoPDF(arquivo);
    return arquivo;
}

void TMcCTeDACTeRL::ImprimirDACTEPDF(TCTe* cte) {
    // Cleared first, so that a run which saves nothing leaves no name from an earlier one.
    SetArquivoPDF({});
    if (cte) {
        SalvarDACTEPDF(*cte);
        return;
    }
    // Over the loaded documents each entry records the name of its own PDF.
    if (TMcCTe* componente = McCTE())
        for (int i = 0; i < componente->Conhecimentos().Count(); ++i) {
            Conhecimento& c = componente->Conhecimentos()[i];
            // Each save overwrites ArquivoPDF, so the entry is where the name of an earlier
            // document's PDF remains.
            c.NomeArqPDF = SalvarDACTEPDF(c.CTe());
        }
}

void TMcCTeDACTeRL::ImprimirDACTEPDF(QIODevice* stream, TCTe* cte) {
    if (!stream)
        throw EMcCTeException(QStringLiteral("AStream precisa estar definido"));
    for (TCTe* c : Documentos(cte)) {
        TDFeReportFortes::EsvaziarStream(stream);
        TfrmDACTeRL::SalvarPDFStream(Retrato, *this, *c, stream);
    }
}

void TMcCTeDACTeRL::ImprimirEVENTO(TCTe* cte) {
    // With CT-e loaded each event prints with the loaded one of its key; the given CT-e serves only
    // when none is loaded.
    for (const auto& [evento, doc] : EventosComCTe(CTesCarregados().empty() ? cte : nullptr))
        TfrmCTeDAEventoRL::Imprimir(kEvento, *this, *evento, doc, MarcadAgua);
}

void TMcCTeDACTeRL::ImprimirEVENTOPDF(TCTe* cte) {
    SetArquivoPDF({});
    QStringList nomes;
    for (const auto& [evento, doc] : EventosComCTe(cte)) {
        const QString arquivo = NomeArquivoPDF(*evento);
        TfrmCTeDAEventoRL::SalvarPDF(kEvento, *this, *evento, arquivo, doc, MarcadAgua);
        nomes << arquivo;
        // Updated after each file rather than at the end: if a later save throws, the property
        // still lists the files already written. Two events give two names with CR LF between
        // them.
        SetArquivoPDF(nomes.join(QStringLiteral("\r\n")));
    }
}

void TMcCTeDACTeRL::ImprimirEVENTOPDF(QIODevice* stream, TCTe* cte) {
    if (!stream)
        throw EMcCTeException(QStringLiteral("AStream precisa estar definido"));
    const std::vector<const TInfEventoCollectionItem*> eventos = Eventos();
    // One event is enough here: either a CT-e was given or none is loaded to pair events with. The
    // key taken from the CT-e's Id is compared with each event's chCTe, and the first match ends
    // the search. Without a match the first event is written with doc still null; without events
    // the stream is left untouched.
    if (cte || CTesCarregados().empty()) {
        // The first event of the given CT-e's key; else the first event, without a CT-e.
        const TInfEventoCollectionItem* escolhido = eventos.empty() ? nullptr : eventos.front();
        TCTe* doc = nullptr;
        for (const TInfEventoCollectionItem* e : eventos)
            if (cte && transporte::MesmaChave(util::ChaveDoId(cte->infCTe.Id), e->InfEvento.chCTe)) {
                escolhido = e;
                doc = cte;
                break;
            }
        if (escolhido) {
            TDFeReportFortes::EsvaziarStream(stream);
            TfrmCTeDAEventoRL::SalvarPDFStream(kEvento, *this, *escolhido, stream, doc, MarcadAgua);
        }
        return;
    }
    for (const auto& [evento, doc] : EventosComCTe(nullptr)) {
        TDFeReportFortes::EsvaziarStream(stream);
        TfrmCTeDAEventoRL::SalvarPDFStream(kEvento, *this, *evento, stream, doc, MarcadAgua);
    }
}

void TMcCTeDACTeRL::ImprimirINUTILIZACAO(TCTe* cte) {
    if (TMcCTe* componente = McCTE())
        TfrmCTeDAInutRL::Imprimir(&TfrmCTeDAInutRLRetrato::Criar, *this, componente->InutCTe(), cte);
}

void TMcCTeDACTeRL::ImprimirINUTILIZACAOPDF(TCTe* cte) {
    SetArquivoPDF({});
    TMcCTe* componente = McCTE();
    if (!componente)
        return;
    const QString arquivo = NomeArquivoPDF(componente->InutCTe());
    // Recorded before the report is written, whereas SalvarDACTEPDF records its name after the
    // save.
    SetArquivoPDF(arquivo);
    TfrmCTeDAInutRL::SalvarPDF(&TfrmCTeDAInutRLRetrato::Criar, *this, componente->InutCTe(), arquivo, cte);
}

} // namespace cte
