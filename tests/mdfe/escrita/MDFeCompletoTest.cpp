// Whole manifests, one per modal: written, signed with the test A1, written again with the signature
// and the QR code as the document holder does, then checked by tools we did not write (the official
// schemas through xmllint, the modal's own schema, xmlsec1) and kept under test-artifacts/mdfe/.
#include "dfe/ssl/McDFeSSL.h"
#include "mdfe/model/McMDFeXmlWriter.h"

#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace mdfe;
using namespace testsupport;
using namespace amostrasmdfe;

namespace {

const QString kNsMDFe = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

QString schema(const QString& nome) {
    return schemasDir() + "/mdfe/" + nome;
}

// The first element `tag` with its content, as written.
QString grupo(const QString& xml, const QString& tag) {
    const QRegularExpression re(QStringLiteral("<%1(?: [^>]*)?(?:/>|>.*?</%1>)").arg(tag),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
}

QString valor(const QString& xml, const char* tag) {
    return QRegularExpression(QStringLiteral("<%1>([^<]+)<").arg(QLatin1String(tag))).match(xml).captured(1);
}

// Drawn for each run: the technician's code lives in settings only.
QString csrtDeTeste() {
    QString s;
    for (int i = 0; i < 36; ++i)
        s += QChar(u'A' + QRandomGenerator::global()->bounded(26));
    return s;
}

class MDFeCompletoTeste : public ::testing::TestWithParam<TAmostraMDFe> {
  protected:
    FusoFixo fuso;
};

TEST_P(MDFeCompletoTeste, AssinadoValidoNosEsquemasEComProtocolo) {
    const TAmostraMDFe& a = GetParam();
    TMDFe m;
    a.preencher(m);
    TMDFeXmlWriter w(m);
    w.IdCSRT = 1;
    w.CSRT = csrtDeTeste();
    ASSERT_TRUE(w.GerarXml());
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = w.GetXml();
    EXPECT_TRUE(
        xml.startsWith(QStringLiteral("<MDFe xmlns=\"%1\"><infMDFe Id=\"MDFe%2\" versao=\"3.00\"><ide>")
                           .arg(kNsMDFe, w.Chave)))
        << xml.left(200).toStdString();
    EXPECT_FALSE(xml.contains(w.CSRT));
    EXPECT_FALSE(xml.contains(QStringLiteral("<Signature")));

    // hashCSRT: SHA-1 of the code followed by the key, Base64, as openssl computes it.
    const QByteArray hash = openssl({"dgst", "-sha1", "-binary"}, (w.CSRT + w.Chave).toUtf8());
    EXPECT_EQ(valor(xml, "hashCSRT"), QString::fromLatin1(hash.toBase64()));
    EXPECT_EQ(valor(xml, "idCSRT"), QStringLiteral("001"));

    // The holder's road: sign the first pass, keep the values, set the QR code, write again.
    auto ssl = FacadeTeste();
    const QByteArray assinado = ssl->Assinar(xml.toUtf8(), QStringLiteral("MDFe"), QStringLiteral("infMDFe"));
    const QString s = QString::fromUtf8(assinado);
    m.signature.DigestValue = valor(s, "DigestValue");
    m.signature.SignatureValue = valor(s, "SignatureValue");
    m.signature.X509Certificate = valor(s, "X509Certificate");
    m.infMDFeSupl.qrCodMDFe =
        QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=%1&tpAmb=2").arg(w.Chave);
    ASSERT_TRUE(w.GerarXml());
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
    const QString final = w.GetXml();
    EXPECT_EQ(grupo(final, QStringLiteral("infMDFe")), grupo(xml, QStringLiteral("infMDFe")));
    EXPECT_TRUE(final.contains(QStringLiteral("</infMDFe><infMDFeSupl><qrCodMDFe><![CDATA[https://")));
    EXPECT_TRUE(final.contains(
        QStringLiteral("</infMDFeSupl><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
    EXPECT_TRUE(final.contains(QStringLiteral("<Reference URI=\"#MDFe%1\">").arg(w.Chave)));

    QString erro;
    EXPECT_TRUE(ssl->Validar(final.toUtf8(), schema(QStringLiteral("mdfe_v3.00.xsd")), erro))
        << erro.toStdString();
    const QString pasta = artifactsDir(QStringLiteral("mdfe"));
    const QString base = pasta + "/" + w.Chave + "-" + QString::fromLatin1(a.nome);
    writeFile(base + "-mdfe.xml", final.toUtf8());
    EXPECT_TRUE(SchemaConfere(base + "-mdfe.xml", schema(QStringLiteral("mdfe_v3.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(base + "-mdfe.xml", {QStringLiteral("infMDFe")}, kNsMDFe));

    // infModal takes any element: the modal is checked against its own schema.
    QString modal = grupo(final, QString::fromLatin1(a.modal));
    ASSERT_FALSE(modal.isEmpty());
    modal.insert(1 + qstrlen(a.modal), QStringLiteral(" xmlns=\"%1\"").arg(kNsMDFe));
    writeFile(base + "-modal.xml", modal.toUtf8());
    EXPECT_TRUE(SchemaConfere(base + "-modal.xml", schema(QString::fromLatin1(a.esquema))));

    // With the authority's protocol: mdfeProc around the signed manifest.
    TProcDFe& p = m.procMDFe;
    p.tpAmb = TMcTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("RS20260301");
    p.chDFe = w.Chave;
    p.dhRecbto = dh(2026, 3, 10, 14, 6, 12);
    p.nProt = QStringLiteral("935260000012345");
    p.digVal = m.signature.DigestValue;
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso do MDF-e");
    ASSERT_TRUE(w.GerarXml());
    const QString proc = w.GetXml();
    EXPECT_TRUE(proc.startsWith(
        QStringLiteral("<mdfeProc xmlns=\"%1\" versao=\"3.00\"><MDFe xmlns=\"%1\">").arg(kNsMDFe)));
    EXPECT_TRUE(proc.contains(
        QStringLiteral("</Signature></MDFe><protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb>")));
    EXPECT_TRUE(proc.contains(QStringLiteral("<dhRecbto>2026-03-10T14:06:12-03:00</dhRecbto>")));
    EXPECT_TRUE(ssl->Validar(proc.toUtf8(), schema(QStringLiteral("procMDFe_v3.00.xsd")), erro))
        << erro.toStdString();
    writeFile(base + "-procMDFe.xml", proc.toUtf8());
    EXPECT_TRUE(SchemaConfere(base + "-procMDFe.xml", schema(QStringLiteral("procMDFe_v3.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(base + "-procMDFe.xml", {QStringLiteral("infMDFe")}, kNsMDFe));
}

INSTANTIATE_TEST_SUITE_P(Modais, MDFeCompletoTeste, ::testing::ValuesIn(Amostras()),
                         [](const ::testing::TestParamInfo<TAmostraMDFe>& i) {
                             return std::string(i.param.nome);
                         });

// Each run starts over: the same manifest written twice gives the same text and the same alerts.
TEST(MDFeEscrita, UmaSegundaExecucaoNaoAcumula) {
    FusoFixo fuso;
    TMDFe m;
    Rodoviario(m);
    m.lacres.New(); // an empty seal: one alert
    TMDFeXmlWriter w(m);
    w.GerarXml();
    const QString primeiro = w.GetXml();
    const QStringList alertas = w.ListaDeAlertas;
    ASSERT_EQ(alertas.size(), 1) << alertas.join(u'\n').toStdString();
    w.GerarXml();
    EXPECT_EQ(w.GetXml(), primeiro);
    EXPECT_EQ(w.ListaDeAlertas, alertas);
}

} // namespace
