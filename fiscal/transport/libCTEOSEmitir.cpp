// The CT-e OS engine: configuration, transmission, stored-document operations, printing and cloning
// (each forwarding to its concern).
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/transport/ClonagemCTe.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "fiscal/transport/DocumentoGuardadoCTe.h"
#include "fiscal/transport/MontagemCTeOS.h"
#include "fiscal/transport/PartesCTe.h"
#include "fiscal/transport/libCTEOS.h"

#include <QFileInfo>

using namespace cte;

namespace {

// Joins the CT-e OS record to the routines in the transporte and fiscal namespaces, giving them
// what is particular to it: model 67, the CTEOS table, the CTeOS name and this text. Transmitir
// passes GerarCTeOS as a member pointer, so the shared flow can build the document through it, and
// GerarCTeOS relies in turn on MontarCTeOS and ConfigurarMc. The operations on a stored document
// work on the row ID_CTEOS.
const QString kSemXML = QStringLiteral("XML da CTEOS não encontrado!");

} // namespace

void TCTEOS::MontarCTeOS(TCTe& doc) {
    transporte::TMontagemCTeOS(*this).Montar(doc);
}

bool TCTEOS::ConfigurarMc(TMcCTe& mc) {
    return transporte::ConfigurarMc(mc, TModeloCTe::moCTeOS, QStringLiteral("CTeOS"));
}

void TCTEOS::ConfigurarDACTE(TMcCTeDACTeRL& dacte) {
    transporte::ConfigurarDACTE(dacte, true);
}

void TCTEOS::GerarCTeOS(TMcCTe& mc, bool validar) {
    // Put back after the assembly, so the record still points at the caller's row whatever
    // MontarCTeOS did to the field.
    const int id = ID_CTEOS;
    Conhecimento& d = mc.Conhecimentos().Add();
    try {
        MontarCTeOS(d.CTe());
    } catch (...) {
        // Nothing half built stays in the component.
        mc.Conhecimentos().Clear();
        throw;
    }
    ID_CTEOS = id;
    // Placed before the set-up and the signing, so a refusal raised here stops the document while
    // it is still unsigned.
    transporte::RecusarConhecimentoPeloLeiaute(mc, 67);
    ConfigurarMc(mc);
    // Signing comes before validation, so the document that gets validated already carries its
    // signature.
    mc.Conhecimentos().Assinar();
    if (validar)
        mc.Conhecimentos().Validar();
}

bool TCTEOS::SalvarRetorno(TMcCTe& mc, int modo, const QString& chave) {
    return transporte::SalvarRetorno(*this, mc, modo, chave, QStringLiteral("CTEOS"), ID_CTEOS);
}

void TCTEOS::Transmitir(int id) {
    transporte::Transmitir(*this, QStringLiteral("CTEOS"), &TCTEOS::ID_CTEOS, id, &TCTEOS::GerarCTeOS);
}

void TCTEOS::CarregarXML(QIODevice& destino) {
    CHAVE = transporte::CarregarXML(*this, QStringLiteral("CTEOS"), ID_CTEOS, destino);
}

fiscal::TSituacaoImpressa TCTEOS::Situacao() {
    return fiscal::SituacaoDaLinha(*this, QStringLiteral("CTEOS"), ID_CTEOS, TMcCTe::CodigosStatus());
}

void TCTEOS::Imprimir() {
    transporte::TDocumentoGuardadoCTe(*this, kSemXML).Imprimir();
}

void TCTEOS::Consultar() {
    transporte::TDocumentoGuardadoCTe(*this, kSemXML).Consultar();
}

QString TCTEOS::Exportar() {
    // Gravar runs first because the XML's path is built from the folder of the PDF it returns: a
    // PDF in /saida with CHAVE 123 gives /saida/123.xml.
    const QString pdf = transporte::TDocumentoGuardadoCTe(*this, kSemXML).Gravar(Local, true);
    return QFileInfo(pdf).absolutePath() + u'/' + CHAVE + QStringLiteral(".xml");
}

bool TCTEOS::Clonar() {
    return transporte::TClonagemCTeOS(*this).Clonar();
}
