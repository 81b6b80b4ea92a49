#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "dfe_reports/mdfe/McMDFeDAEventoRLRetrato.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLRetrato.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "mdfe/services/McMDFeException.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

namespace mdfe {

namespace {

QString IdDoManifesto(const TMDFe& m) {
    return m.infMDFe.Id;
}

QString ChaveDoEvento(const TInfEventoCollectionItem& e) {
    return e.InfEvento.chMDFe;
}

} // namespace

std::vector<TMDFe*> TMcMDFeDAMDFeRL::ManifestosCarregados() const {
    std::vector<TMDFe*> r;
    if (TMcMDFe* componente = McMDFe())
        for (int i = 0; i < componente->Manifestos().Count(); ++i)
            r.push_back(&componente->Manifestos()[i].MDFe());
    return r;
}

std::vector<const TInfEventoCollectionItem*> TMcMDFeDAMDFeRL::Eventos() const {
    std::vector<const TInfEventoCollectionItem*> r;
    const TEventoMDFe* lote = EventoMDFe ? EventoMDFe : (McMDFe() ? &McMDFe()->EventoMDFe() : nullptr);
    if (lote)
        for (int i = 0; i < lote->Evento.Count(); ++i)
            r.push_back(lote->Evento.Items(i));
    return r;
}

std::vector<TMDFe*> TMcMDFeDAMDFeRL::Documentos(TMDFe* mdfe) const {
    if (mdfe)
        return {mdfe};
    return ManifestosCarregados();
}

std::vector<std::pair<const TInfEventoCollectionItem*, TMDFe*>>
TMcMDFeDAMDFeRL::EventosComManifestos(TMDFe* mdfe) const {
    return transporte::EventosComDocumentos(Eventos(), ManifestosCarregados(), mdfe, IdDoManifesto,
                                            ChaveDoEvento);
}

QString TMcMDFeDAMDFeRL::NomeArquivoPDF(const TMDFe& mdfe) {
    return ResolverArquivoPDF(util::TextoId(mdfe.infMDFe.Id) + QStringLiteral("-mdfe.pdf"));
}

QString TMcMDFeDAMDFeRL::NomeArquivoPDF(const TInfEventoCollectionItem& evento) {
    return ResolverArquivoPDF(util::TextoId(evento.InfEvento.Id) + QStringLiteral("-procEventoMDFe.pdf"));
}

void TMcMDFeDAMDFeRL::ImprimirDAMDFe(TMDFe* mdfe) {
    const std::vector<TMDFe*> docs = Documentos(mdfe);
    TfrlDAMDFeRLRetrato::Imprimir(*this, std::vector<const TMDFe*>(docs.begin(), docs.end()));
}

void TMcMDFeDAMDFeRL::ImprimirDAMDFePDF(TMDFe* mdfe) {
    SetArquivoPDF({});
    for (TMDFe* m : Documentos(mdfe)) {
        const QString arquivo = NomeArquivoPDF(*m);
        TfrlDAMDFeRLRetrato::SalvarPDF(*this, *m, arquivo);
        SetArquivoPDF(arquivo);
    }
}

void TMcMDFeDAMDFeRL::ImprimirDAMDFePDF(QIODevice* stream, TMDFe* mdfe) {
    if (!stream)
        throw EMcMDFeException(QStringLiteral("AStream precisa estar definido"));
    for (TMDFe* m : Documentos(mdfe)) {
        TDFeReportFortes::EsvaziarStream(stream);
        TfrlDAMDFeRLRetrato::SalvarPDFStream(*this, *m, stream);
    }
}

void TMcMDFeDAMDFeRL::ImprimirEVENTO(TMDFe* mdfe) {
    for (const auto& [evento, manifesto] : EventosComManifestos(mdfe))
        TfrmMDFeDAEventoRLRetrato::Imprimir(*this, *evento, manifesto);
}

void TMcMDFeDAMDFeRL::ImprimirEVENTOPDF(TMDFe* mdfe) {
    SetArquivoPDF({});
    QStringList nomes;
    for (const auto& [evento, manifesto] : EventosComManifestos(mdfe)) {
        const QString arquivo = NomeArquivoPDF(*evento);
        TfrmMDFeDAEventoRLRetrato::SalvarPDF(*this, *evento, arquivo, manifesto);
        nomes << arquivo;
        SetArquivoPDF(nomes.join(QStringLiteral("\r\n")));
    }
}

void TMcMDFeDAMDFeRL::ImprimirEVENTOPDF(QIODevice* stream, TMDFe* mdfe) {
    if (!stream)
        throw EMcMDFeException(QStringLiteral("AStream precisa estar definido"));
    const std::vector<const TInfEventoCollectionItem*> eventos = Eventos();
    const std::vector<TMDFe*> carregados = ManifestosCarregados();
    if (mdfe || carregados.empty()) {
        // The first event of the given manifest's key; else the first event, without a manifest.
        for (const TInfEventoCollectionItem* e : eventos)
            if (mdfe && transporte::MesmaChave(util::ChaveDoId(mdfe->infMDFe.Id), e->InfEvento.chMDFe)) {
                TDFeReportFortes::EsvaziarStream(stream);
                TfrmMDFeDAEventoRLRetrato::SalvarPDFStream(*this, *e, stream, mdfe);
                return;
            }
        if (!eventos.empty()) {
            TDFeReportFortes::EsvaziarStream(stream);
            TfrmMDFeDAEventoRLRetrato::SalvarPDFStream(*this, *eventos.front(), stream, nullptr);
        }
        return;
    }
    // An event whose manifest is not loaded is written as the file form does: by itself.
    for (const auto& [evento, manifesto] : EventosComManifestos(nullptr)) {
        TDFeReportFortes::EsvaziarStream(stream);
        TfrmMDFeDAEventoRLRetrato::SalvarPDFStream(*this, *evento, stream, manifesto);
    }
}

} // namespace mdfe
