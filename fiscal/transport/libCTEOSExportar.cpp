// The CT-e OS engine: the CT-e OS's export, mail and the monthly accountant package (the flows shared with
// the CT-e are in ContabilidadeConhecimentos).
#include "fiscal/transport/ContabilidadeConhecimentos.h"
#include "fiscal/transport/libCTEOS.h"

// Mails CT-e OS documents and builds the monthly package through the shared fiscal routines, with
// FamiliaCTeOS() telling them which kind of document to handle. The record supplies the row's ID,
// the key and EnvioXMLAuto, so these must be set beforehand. The path methods ask
// PacoteConhecimentos for the same description that the sending uses, which keeps their paths in
// step with it.
void TCTEOS::EnviarEmailTomador() {
    fiscal::EnviarEmailTomador(*this, fiscal::FamiliaCTeOS(), ID_CTEOS, CHAVE, &TCTEOS::ConfigurarDACTE);
}

void TCTEOS::EnviarEmailCartaCorrecao() {
    // The lambda captures this object, so the letter is exported with its current CHAVE and
    // SEQUENCIA.
    fiscal::EnviarEmailCartaCorrecao(
        *this, fiscal::FamiliaCTeOS(), ID_CartaCorrecao, CHAVE, SEQUENCIA,
        [this](const QByteArray& xml, const QString& pasta) { ExportarCartaCorrecao(xml, pasta); });
}

void TCTEOS::GerarRelatorioCSV(TDateTime data) {
    fiscal::GerarResumoMes(*this, fiscal::PacoteConhecimentos(fiscal::FamiliaCTeOS(), data, EnvioXMLAuto),
                           data);
}

int TCTEOS::EnviarXMLsContabilidade(TDateTime data) {
    return fiscal::EnviarPacoteContabil(
        *this, fiscal::PacoteConhecimentos(fiscal::FamiliaCTeOS(), data, EnvioXMLAuto), data);
}

void TCTEOS::ProgressoCompactacao(int percentual) {
    fiscal::ProgressoCompactacao(percentual);
}

QString TCTEOS::PastaTemporariaXML() {
    // Asked with date 0, since the caller gives no month for the folder.
    return fiscal::PacoteConhecimentos(fiscal::FamiliaCTeOS(), 0, false).pastaTemporaria;
}

QString TCTEOS::ArquivoRelatorioXML(TDateTime data) {
    return fiscal::PacoteConhecimentos(fiscal::FamiliaCTeOS(), data, false).arquivoRelatorio;
}

QString TCTEOS::ArquivoZipXML(TDateTime data) {
    return fiscal::PacoteConhecimentos(fiscal::FamiliaCTeOS(), data, false).arquivoZip;
}
