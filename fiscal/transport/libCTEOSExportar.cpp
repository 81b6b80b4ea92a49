// The CT-e OS engine: the CT-e OS's export, mail and the monthly accountant package.
#include "fiscal/transport/libCTEOS.h"

void TCTEOS::Exportar() {}

void TCTEOS::EnviarEmailTomador() {}

void TCTEOS::GerarRelatorioCSV(TDateTime) {}

int TCTEOS::EnviarXMLsContabilidade(TDateTime) {
    return 0;
}

void TCTEOS::ProgressoCompactacao(int) {}

QString TCTEOS::PastaTemporariaXML() {
    return QString();
}

QString TCTEOS::ArquivoRelatorioXML(TDateTime) {
    return QString();
}

QString TCTEOS::ArquivoZipXML(TDateTime) {
    return QString();
}
