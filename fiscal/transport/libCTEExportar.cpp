// The CT-e engine: the CT-e's export, mail and the monthly accountant package (the flows shared with
// the CT-e OS are in ContabilidadeConhecimentos).
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "fiscal/transport/ContabilidadeConhecimentos.h"
#include "fiscal/transport/DocumentoGuardadoCTe.h"
#include "fiscal/transport/libCTE.h"

void TCTE::Exportar() {
    transporte::TDocumentoGuardadoCTe(*this, QStringLiteral("XML do CT-e não encontrado!"))
        .Gravar(Local, true);
}

void TCTE::EnviarEmailTomador() {
    fiscal::EnviarEmailTomador(*this, fiscal::FamiliaCTe(), ID_CTE, CHAVE, &TCTE::ConfigurarDACTE);
}

void TCTE::EnviarEmailCartaCorrecao() {
    fiscal::EnviarEmailCartaCorrecao(
        *this, fiscal::FamiliaCTe(), ID_CartaCorrecao, CHAVE, SEQUENCIA,
        [this](const QByteArray& xml, const QString& pasta) { ExportarCartaCorrecao(xml, pasta); });
}

void TCTE::GerarRelatorioCSV(TDateTime data) {
    fiscal::GerarResumoMes(*this, fiscal::PacoteConhecimentos(fiscal::FamiliaCTe(), data, EnvioXMLAuto),
                           data);
}

int TCTE::EnviarXMLContabilidade(TDateTime data) {
    return fiscal::EnviarPacoteContabil(
        *this, fiscal::PacoteConhecimentos(fiscal::FamiliaCTe(), data, EnvioXMLAuto), data);
}

void TCTE::ProgressoCompactacao(int percentual) {
    fiscal::ProgressoCompactacao(percentual);
}

QString TCTE::PastaTemporariaXML() {
    return fiscal::PacoteConhecimentos(fiscal::FamiliaCTe(), 0, false).pastaTemporaria;
}

QString TCTE::ArquivoRelatorioXML(TDateTime data) {
    return fiscal::PacoteConhecimentos(fiscal::FamiliaCTe(), data, false).arquivoRelatorio;
}

QString TCTE::ArquivoZipXML(TDateTime data) {
    return fiscal::PacoteConhecimentos(fiscal::FamiliaCTe(), data, false).arquivoZip;
}
