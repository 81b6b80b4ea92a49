// The CT-e engine: the printing of a stored CT-e through the DACTE.
#include "fiscal/transport/libCTE.h"

#include "dfe_reports/cte/McCTeDACTeRLClass.h"

void TCTE::ConfigurarDACTE(cte::TMcCTeDACTeRL& dacte) {
    Q_UNUSED(dacte);
}

void TCTE::Imprimir() {}

QString TCTE::ImprimirPDF(const QString& pasta) {
    Q_UNUSED(pasta);
    return {};
}
