/*
 * Gives the printing tests their common steps: fixed printer settings, a protocol, a large cargo
 * and the print itself. A test adjusts the manifest first and then calls Imprimir, which writes
 * it, completes what depends on its key, and saves the XML and the PDF under that key.
 */
#include "tests/dfe_reports/mdfe/ImpressaoMDFe.h"

#include "dfe/util/DFeUtil.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLRetrato.h"
#include "fiscal/transport/MontagemMDFe.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace testedamdfe {

using namespace mdfe;

void ConfigurarImpressora(TMcMDFeDAMDFeClass& impressora) {
    impressora.MostraPreview = false;
    impressora.MostraStatus = false;
    impressora.Site = QStringLiteral("www.transporteteste.com.br");
    impressora.Email = QStringLiteral("mdfe@transporteteste.com.br");
    impressora.Sistema = QStringLiteral("Mercanta - Sistema de Gestão");
    impressora.Usuario = QStringLiteral("OPERADOR");
}

// Leaves the protocol's key unset, because Imprimir fills it once the key is known.
void Protocolar(TMDFe& m, int cStat, const QString& xMotivo) {
    TProcDFe& p = m.procMDFe;
    p.tpAmb = m.Ide.tpAmb;
    p.verAplic = QStringLiteral("RS20260301");
    p.dhRecbto = amostrasmdfe::dh(2026, 3, 10, 14, 6, 12);
    p.nProt = QStringLiteral("935260000012345");
    p.cStat = cStat;
    p.xMotivo = xMotivo;
}

QString TextoQRCode(const QString& chave) {
    return QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=%1&tpAmb=2").arg(chave);
}

// Changes the manifest it is given, and returns the key with both paths.
Impresso Imprimir(TMDFe& m, TMcMDFeDAMDFeClass& impressora) {
    TMDFeXmlWriter w(m);
    EXPECT_TRUE(w.GerarXml());
    // The key is known once written: the QR code and the protocol name it, so the text is written again.
    m.infMDFeSupl.qrCodMDFe = TextoQRCode(w.Chave);
    m.procMDFe.chDFe = w.Chave;
    EXPECT_TRUE(w.GerarXml());
    Impresso r;
    r.chave = w.Chave;
    const QDir pasta(testsupport::artifactsDir(QStringLiteral("damdfe")));
    r.xml = pasta.filePath(w.Chave + QStringLiteral("-mdfe.xml"));
    r.pdf = pasta.filePath(w.Chave + QStringLiteral("-mdfe.pdf"));
    testsupport::writeFile(r.xml, w.GetXml().toUtf8());
    TfrlDAMDFeRLRetrato::SalvarPDF(impressora, m, r.pdf);
    return r;
}

// Replaces the unloading list. The municipality count must be at least 1 when there are notes, as
// it divides below.
void MuitasNFe(TMDFe& m, int quantas, int municipios) {
    m.infDoc.infMunDescarga.Clear();
    for (int i = 0; i < municipios; ++i) {
        auto* d = m.infDoc.infMunDescarga.New();
        d->cMunDescarga = 3106200 + i;
        d->xMunDescarga = QStringLiteral("MUNICIPIO %1").arg(i + 1, 2, 10, QChar(u'0'));
    }
    // Deals the notes out in turn: five notes over two municipalities give 1, 3 and 5 to the
    // first, 2 and 4 to the second.
    for (int n = 0; n < quantas; ++n)
        m.infDoc.infMunDescarga[n % municipios]->infNFe.New()->chNFe =
            amostrasmdfe::Chave(55, n + 1, amostrasmdfe::kCNPJEmitente);
    // The totals must agree with the list just built.
    m.tot.qCTe = 0;
    m.tot.qNFe = quantas;
    m.tot.qMDFe = 0;
}

void EmitenteDasConfiguracoes(mdfe::Temit& emitente) {
    transporte::PreencherEmitente(emitente);
}

} // namespace testedamdfe
