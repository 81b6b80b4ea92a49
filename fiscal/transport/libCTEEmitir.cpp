// The CT-e at the authority: the component set up from the shop's settings, the document built and
// signed, sent, the answer and the XML stored, and the consultation of a sent CT-e.
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "fiscal/transport/DocumentoGuardadoCTe.h"
#include "fiscal/transport/MontagemCTe.h"
#include "fiscal/transport/PartesCTe.h"
#include "fiscal/transport/libCTE.h"

using namespace cte;

void TCTE::MontarCTe(TCTe& doc) {
    transporte::TMontagemCTe(*this).Montar(doc);
}

bool TCTE::ConfigurarMc(TMcCTe& mc) {
    return transporte::ConfigurarMc(mc, TModeloCTe::moCTe, QStringLiteral("CTe"));
}

void TCTE::GerarCTe(TMcCTe& mc, bool validar) {
    const int id = ID_CTE;
    // The document first, then the component: a certificate that cannot be loaded leaves the built
    // document in the list, unsigned.
    Conhecimento& d = mc.Conhecimentos().Add();
    try {
        MontarCTe(d.CTe());
    } catch (...) {
        // Nothing half built stays in the component.
        mc.Conhecimentos().Clear();
        throw;
    }
    ID_CTE = id;
    transporte::RecusarConhecimentoPeloLeiaute(mc, 57);
    if (validar)
        transporte::RecusarConhecimentoIncompleto(mc);
    ConfigurarMc(mc);
    mc.Conhecimentos().Assinar();
    if (validar)
        mc.Conhecimentos().Validar();
}

bool TCTE::SalvarRetorno(TMcCTe& mc, int modo, const QString& chave) {
    return transporte::SalvarRetorno(*this, mc, modo, chave, QStringLiteral("CTE"), ID_CTE);
}

void TCTE::Transmitir(int idCte) {
    Limpar();
    transporte::Transmitir(*this, QStringLiteral("CTE"), &TCTE::ID_CTE, idCte, &TCTE::GerarCTe);
}

void TCTE::Consultar() {
    transporte::TDocumentoGuardadoCTe(*this, QStringLiteral("XML do CT-e não encontrado!")).Consultar();
}
