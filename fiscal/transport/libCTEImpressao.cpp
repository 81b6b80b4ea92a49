// The CT-e engine: the printing of a stored CT-e through the DACTE.
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "fiscal/transport/DocumentoGuardadoCTe.h"
#include "fiscal/transport/libCTE.h"

using namespace cte;

namespace {

// Prints a stored CT-e or writes its PDF: both entry points build a short-lived
// TDocumentoGuardadoCTe over this record, hand it this text and leave the work to it.
const QString kSemXML = QStringLiteral("XML do CT-e não encontrado!");

} // namespace

void TCTE::ConfigurarDACTE(TMcCTeDACTeRL& dacte) {
    transporte::ConfigurarDACTE(dacte, false);
}

void TCTE::Imprimir() {
    transporte::TDocumentoGuardadoCTe(*this, kSemXML).Imprimir();
}

QString TCTE::ImprimirPDF(const QString& pasta) {
    return transporte::TDocumentoGuardadoCTe(*this, kSemXML).Gravar(pasta, false);
}
