// The CT-e engine: the CT-e's export, mail and the monthly accountant package.
#include "fiscal/transport/libCTE.h"

void TCTE::Exportar() {}

void TCTE::EnviarEmailTomador() {}

void TCTE::EnviarEmailCartaCorrecao() {}

void TCTE::GerarRelatorioCSV(TDateTime) {}

int TCTE::EnviarXMLContabilidade(TDateTime) {
    return 0;
}

void TCTE::ProgressoCompactacao(int) {}

QString TCTE::PastaTemporariaXML() {
    return QString();
}

QString TCTE::ArquivoRelatorioXML(TDateTime) {
    return QString();
}

QString TCTE::ArquivoZipXML(TDateTime) {
    return QString();
}
