// A note as some issuers write it, every element with a namespace prefix ("nfe:nfeProc",
// "ds:Signature") and signed by xmlsec1 in that form: loaded as one note, recognised as signed, its
// signed text kept byte for byte (xmlsec1 still verifies what the list saves), and printed. The files
// stay under test-artifacts/danfe/prefixada/.
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/tls/KitTls.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testedanfe;
using namespace testerelatorio;
using namespace nfe;
using namespace testsupport;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kPasta = QStringLiteral("prefixada");

// The enveloped-signature template xmlsec1 fills: SHA-1 and inclusive C14N, as the layout signs.
QString modeloAssinatura(const QString& id) {
    return QStringLiteral(
               "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo>"
               "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
               "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
               "<ds:Reference URI=\"#%1\"><ds:Transforms>"
               "<ds:Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
               "<ds:Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></ds:Transforms>"
               "<ds:DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><ds:DigestValue/>"
               "</ds:Reference></ds:SignedInfo><ds:SignatureValue/><ds:KeyInfo><ds:X509Data/></ds:KeyInfo>"
               "</ds:Signature>")
        .arg(id);
}

// The note's nfeProc with every element under the "nfe" prefix, signed by xmlsec1 with the test A1.
QString nfeProcPrefixado(TNFe& nota, const QString& arquivo) {
    QString xml = QString::fromUtf8(XmlDaNota(nota));
    xml.remove(QStringLiteral(" xmlns=\"") + kNs + u'"');
    xml.replace(QRegularExpression(QStringLiteral("<(/?)([A-Za-z])")), QStringLiteral("<\\1nfe:\\2"));
    xml.replace(QStringLiteral("<nfe:nfeProc"), QStringLiteral("<nfe:nfeProc xmlns:nfe=\"") + kNs + u'"');
    xml.replace(QStringLiteral("</nfe:NFe>"),
                modeloAssinatura(nota.infNFe.ID) + QStringLiteral("</nfe:NFe>"));
    const QString modelo = arquivo + QStringLiteral(".modelo");
    writeFile(modelo, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml.toUtf8());
    // The key and the certificate alone (the PKCS#12 also carries the CA, which the layout's single
    // X509Certificate has no room for).
    TempDir chaves;
    const QString pfx = certificadoA1(QStringLiteral("cliente")),
                  senha = QStringLiteral("pass:") + OpcoesA1().senha;
    writeFile(chaves.file(QStringLiteral("chave.pem")),
              openssl({QStringLiteral("pkcs12"), QStringLiteral("-in"), pfx, QStringLiteral("-passin"), senha,
                       QStringLiteral("-nodes"), QStringLiteral("-nocerts")}));
    writeFile(chaves.file(QStringLiteral("cert.pem")),
              openssl({QStringLiteral("pkcs12"), QStringLiteral("-in"), pfx, QStringLiteral("-passin"), senha,
                       QStringLiteral("-clcerts"), QStringLiteral("-nokeys")}));
    QByteArray saida;
    const int codigo = rodarPrograma(
        QStringLiteral("xmlsec1"),
        {QStringLiteral("--sign"), QStringLiteral("--privkey-pem"),
         chaves.file(QStringLiteral("chave.pem")) + u',' + chaves.file(QStringLiteral("cert.pem")),
         QStringLiteral("--id-attr:Id"), kNs + QStringLiteral(":infNFe"), QStringLiteral("--output"), arquivo,
         modelo},
        &saida);
    QFile::remove(modelo);
    EXPECT_EQ(codigo, 0) << saida.toStdString();
    return QString::fromUtf8(readFile(arquivo));
}

TEST(DocumentoPrefixado, CarregadoReconhecidoComoAssinadoEImpresso) {
    TMcNFe origem;
    ConfigurarComponente(origem);
    TNFe& nota = NovaNFe(origem, 2, 4321);
    const QString chave = Chave(nota);
    const QString arquivo = QDir(PastaArtefatos(kPasta)).filePath(chave + QStringLiteral("-nfe.xml"));
    const QString recebido = nfeProcPrefixado(nota, arquivo);
    ASSERT_TRUE(recebido.contains(QStringLiteral("<ds:SignatureValue>")));
    ASSERT_TRUE(AssinaturaConfere(arquivo));
    EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/nfe/procNFe_v4.00.xsd")));

    TMcNFe destino;
    ConfigurarComponente(destino);
    ASSERT_TRUE(destino.NotasFiscais().CarregarDeArquivo(arquivo));
    ASSERT_EQ(destino.NotasFiscais().Count(), 1);
    NotaFiscal& carregada = destino.NotasFiscais()[0];
    EXPECT_EQ(carregada.NFe().Ide.nNF, 4321);
    EXPECT_EQ(carregada.NFe().procNFe.nProt, nota.procNFe.nProt);
    EXPECT_EQ(carregada.NumID(), chave);
    EXPECT_FALSE(carregada.NFe().signature.SignatureValue.isEmpty());

    // Signed as it came: never signed again, the text kept byte for byte.
    EXPECT_TRUE(XmlEstaAssinado(carregada.XMLOriginal()));
    EXPECT_EQ(carregada.XMLAssinadoAtual(), carregada.XMLOriginal());
    auto doDocumento = [](const QString& t) {
        return t.mid(t.indexOf(QStringLiteral("<nfe:nfeProc"))).trimmed();
    };
    EXPECT_EQ(doDocumento(carregada.XMLAssinado()), doDocumento(recebido));
    TempDir pasta;
    ASSERT_TRUE(carregada.SalvarXml(QStringLiteral("salva-nfe.xml"), pasta.path()));
    EXPECT_TRUE(AssinaturaConfere(pasta.file(QStringLiteral("salva-nfe.xml"))));

    // Printed from the loaded note: its key in text and in the barcode.
    TMcNFeDANFeRL impressora;
    impressora.MostraPreview = false;
    impressora.SetMcNFe(&destino);
    impressora.SetPathPDF(PastaArtefatos(kPasta));
    destino.SetDANFE(&impressora);
    destino.NotasFiscais().ImprimirTodasPDF();
    destino.SetDANFE(nullptr);
    const QString pdf = impressora.ArquivoPDF();
    ASSERT_EQ(QFileInfo(pdf).fileName(), chave + QStringLiteral("-nfe.pdf"));
    const QString texto = TextoPdf(pdf).simplified();
    EXPECT_TRUE(texto.contains(FormatarChaveAcesso(chave))) << texto.toStdString();
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(chave));
}

} // namespace
