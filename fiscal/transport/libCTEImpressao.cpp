// The CT-e engine: the printing of a stored CT-e through the DACTE.
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"

#include <QBuffer>

using namespace cte;

namespace {

const QString kSemXML = QStringLiteral("XML do CT-e não encontrado!");

} // namespace

void TCTE::ConfigurarDACTE(TMcCTeDACTeRL& dacte) {
    transporte::ConfigurarDACTE(dacte);
}

void TCTE::Imprimir() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    CarregarXML(xml);
    transporte::ImprimirXML(xml, kSemXML);
}

QString TCTE::ImprimirPDF(const QString& pasta) {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    CarregarXML(xml);
    TMcCTe mc;
    if (!transporte::CarregarDocumento(mc, xml))
        throw Exception(kSemXML);
    CHAVE = transporte::ChaveValida(mc);
    return transporte::GravarArquivos(mc, pasta, false);
}
