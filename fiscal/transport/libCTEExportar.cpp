// The CT-e engine: the CT-e's export, mail and the monthly accountant package (the flows shared with
// the CT-e OS are in ContabilidadeConhecimentos).
#include "app/base/KdBase.h"
#include "fiscal/transport/ContabilidadeConhecimentos.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"

#include <QBuffer>

void TCTE::Exportar() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    CarregarXML(xml);
    fiscal::TDocumentoGravado gravado;
    const QString pasta = Local.endsWith(u'/') ? Local : Local + u'/';
    if (!fiscal::GravarConhecimento(xml.data(), pasta, false, gravado)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    CHAVE = gravado.chave;
}

void TCTE::EnviarEmailTomador() {
    fiscal::EnviarEmailTomador(*this, fiscal::FamiliaCTe(), ID_CTE, CHAVE);
}

void TCTE::EnviarEmailCartaCorrecao() {}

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
