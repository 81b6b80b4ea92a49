/*
 * Exercises signing, signature verification and schema validation through the TDFeSSL facade, and
 * the libxml2 and canonical form functions beneath it. Most tests take an invoice from
 * amostra::NFe, sign it, check the resulting bytes, verify it with the facade and then hand it to
 * XmlSecAceita, which writes it to disk for an independent check. Each test gets a new facade from
 * the fixture, but the parsed schemas and their reading counter are static and outlive it.
 */
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "dfe/xml/McXmlSerializar.h"
#include "tests/dfe/ssl/AmostraNFe.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

QString SchemaNFe() {
    return schemasDir() + "/nfe/nfe_v4.00.xsd";
}

QString SchemaEvento() {
    return schemasDir() + "/nfe/envEventoCancNFe_v1.00.xsd";
}

// Where a signed document is kept for the independent tools: documents as they are sent go to nfe/
// and must pass the official schema; those made only to exercise the signer (other digests, odd
// text) go to assinatura/; tampered copies to a temporary folder, so everything kept verifies.
enum class Destino { NFe, Assinador, Descarte };

::testing::AssertionResult XmlSecAceita(const QByteArray& xml, const QString& nome, Destino destino) {
    // Declared at function scope, whichever destination is used, so that the object is still alive
    // when the file is checked at the end.
    TempDir temporaria;
    const QString pasta = destino == Destino::NFe         ? artifactsDir("nfe")
                          : destino == Destino::Assinador ? artifactsDir("assinatura")
                                                          : temporaria.path();
    const QString arquivo = pasta + "/" + nome;
    writeFile(arquivo, xml);
    // A schema failure is recorded here as a test failure and does not change the returned result,
    // which speaks only of the signature. Copies that are expected to be refused must therefore
    // not use Destino::NFe.
    if (destino == Destino::NFe) {
        EXPECT_TRUE(SchemaConfere(arquivo, SchemaNFe()));
    }
    // The list names the elements that carry the signed Id in the invoices and events used here.
    return AssinaturaConfere(arquivo, {QStringLiteral("infNFe"), QStringLiteral("infEvento")});
}

int Contar(const QByteArray& texto, const QByteArray& trecho) {
    return int(texto.count(trecho));
}

// GoogleTest builds a new fixture for each test, so a digest or handler set on m_ssl in one test
// cannot reach the next.
class AssinaturaXml : public ::testing::Test {
  protected:
    void SetUp() override { m_ssl = FacadeTeste(); }
    // The second argument names the element that receives the Signature, the third the element
    // whose content is signed.
    QByteArray AssinarNFe(const QByteArray& xml) { return m_ssl->Assinar(xml, "NFe", "infNFe"); }
    std::unique_ptr<TDFeSSL> m_ssl;
};

} // namespace

TEST_F(AssinaturaXml, SignedNFeIsValidForTheSchemaXmlsecAndOurVerifier) {
    const QByteArray assinado = AssinarNFe(amostra::NFe(3));
    // The signature is the last child of NFe, after infNFe, pointing at its Id.
    EXPECT_TRUE(assinado.endsWith("</Signature></NFe>"));
    // Matching both tags together proves that nothing stands between the signed element and its
    // signature.
    EXPECT_TRUE(assinado.contains("</infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));
    EXPECT_TRUE(assinado.contains("<Reference URI=\"#NFe" +
                                  amostra::ChaveAcesso("11222333000181", 123).toLatin1() + "\">"));
    EXPECT_TRUE(
        assinado.contains("<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\">"));
    EXPECT_TRUE(assinado.contains("<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\">"));
    // This covers the base64 values as well: the digest, the signature and the certificate must
    // come out unbroken.
    EXPECT_FALSE(assinado.contains('\n'));
    EXPECT_FALSE(assinado.startsWith("<?xml"));

    EXPECT_TRUE(XmlSecAceita(assinado, "nfe-assinada-sha1.xml", Destino::NFe));

    QString msg;
    EXPECT_TRUE(m_ssl->Validar(assinado, SchemaNFe(), msg)) << msg.toStdString();
    // Success must leave the message empty, not just return true.
    EXPECT_TRUE(msg.isEmpty());

    // The element may be given by its bare name or, as on the next call, by its path from the
    // root.
    EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg, "infNFe")) << msg.toStdString();
    EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg, "NFe/infNFe")) << msg.toStdString();
    // Verification leaves no certificate loaded; the next signing loads the shop's again.
    EXPECT_FALSE(m_ssl->CertificadoLido());
    EXPECT_TRUE(
        XmlSecAceita(AssinarNFe(amostra::NFe(1, "11222333000181", 124)), "nfe-assinada-2.xml", Destino::NFe));
}

TEST_F(AssinaturaXml, TamperedCopiesAreRefusedByUsAndByXmlsec) {
    const QByteArray assinado = AssinarNFe(amostra::NFe(2));
    QByteArray conteudo = assinado;
    // The document stays well formed and only the text of item 2 changes, so the digest of infNFe
    // no longer matches while SignedInfo and its signature are untouched.
    conteudo.replace("PRODUTO DE TESTE 2", "PRODUTO DE TESTE 3");
    QString msg;
    EXPECT_FALSE(m_ssl->ValidarAssinatura(conteudo, msg, "infNFe"));
    EXPECT_EQ(msg, QStringLiteral("DigestValue não confere. Conteúdo de \"infNFe\" foi alterado"));
    EXPECT_FALSE(XmlSecAceita(conteudo, "nfe-adulterada-conteudo.xml", Destino::Descarte));

    // Same digest, forged signature value: the RSA check fails without a message.
    QByteArray valor = assinado;
    // The 16 is the length of the "<SignatureValue>" tag, so p is the first base64 character of
    // the value.
    const qsizetype p = valor.indexOf("<SignatureValue>") + 16;
    // Picking B when the character is already A guarantees a real change, whatever signature was
    // produced. The text remains valid base64, and the decoded bytes differ.
    valor[p] = valor[p] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(m_ssl->ValidarAssinatura(valor, msg, "infNFe"));
    // msg still held the digest text from the earlier refusal, so this also shows that each
    // verification clears it first.
    EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
    EXPECT_FALSE(XmlSecAceita(valor, "nfe-adulterada-assinatura.xml", Destino::Descarte));
}

TEST_F(AssinaturaXml, Sha256AndSha512SwitchBothAlgorithmIdentifiers) {
    const struct {
        TSSLDgst digest;
        const char* metodo;
        const char* resumo;
        const char* arquivo;
    } casos[] = {
        {TSSLDgst::dgstSHA256, dsig::RsaSha256, dsig::Sha256, "nfe-assinada-sha256.xml"},
        {TSSLDgst::dgstSHA512, dsig::RsaSha512, dsig::Sha512, "nfe-assinada-sha512.xml"},
    };
    for (const auto& c : casos) {
        // The setting stays on the facade, so the second case has to replace the first one's
        // digest for both the signature and the reference.
        m_ssl->SetSSLDgst(c.digest);
        const QByteArray assinado = AssinarNFe(amostra::NFe(1));
        // The closing quote is left out of the searched text, so this matches the start of the
        // attribute value.
        EXPECT_TRUE(assinado.contains(QByteArray("<SignatureMethod Algorithm=\"") + c.metodo));
        EXPECT_TRUE(assinado.contains(QByteArray("<DigestMethod Algorithm=\"") + c.resumo));
        // ObterDigestAssinatura is static and sees only the bytes, so the answer comes from the
        // document and not from the facade's setting.
        EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigestAssinatura(assinado), c.digest);
        QString msg;
        EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg, "infNFe")) << msg.toStdString();
        EXPECT_TRUE(XmlSecAceita(assinado, c.arquivo, Destino::Assinador));
    }
}

TEST_F(AssinaturaXml, EventInsideABatchIsSignedUnderItsOwnElement) {
    const QString chave = amostra::ChaveAcesso("11222333000181", 123);
    // The Id is "ID", the event type 110111, the 44-digit key and the sequence number in two
    // digits: 2 + 6 + 44 + 2 = 54 characters. tpEvento, chNFe and nSeqEvento repeat the same
    // values and must change with it.
    const QByteArray evento =
        "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>"
        "<evento versao=\"1.00\"><infEvento Id=\"ID110111" +
        chave.toLatin1() +
        "01\"><cOrgao>35</cOrgao>"
        "<tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" +
        chave.toLatin1() +
        "</chNFe><dhEvento>2024-03-15T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
        "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
        "<descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt>"
        "<xJust>Erro na digitacao dos dados da nota</xJust></detEvento></infEvento></evento></envEvento>";
    const QByteArray assinado = m_ssl->Assinar(evento, "evento", "infEvento");
    // The signature closes evento, not the batch around it, so a batch element can wrap a signed
    // event without being covered by the signature.
    EXPECT_TRUE(assinado.endsWith("</Signature></evento></envEvento>"));
    QString msg;
    EXPECT_TRUE(m_ssl->Validar(assinado, SchemaEvento(), msg)) << msg.toStdString();
    EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg, "infEvento")) << msg.toStdString();
    EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg, "envEvento/evento/infEvento")) << msg.toStdString();
    // XmlSecAceita is not used here because its schema check for documents as sent is tied to the
    // invoice schema; the event needs its own.
    const QString arquivo = artifactsDir("events") + "/evento-cancelamento-assinado.xml";
    writeFile(arquivo, assinado);
    EXPECT_TRUE(SchemaConfere(arquivo, SchemaEvento()));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}));
}

TEST_F(AssinaturaXml, ResigningReplacesTheOldSignature) {
    const QByteArray uma = AssinarNFe(amostra::NFe(1));
    // The input already carries a signature, which has to go before the new one is added.
    const QByteArray duas = AssinarNFe(uma);
    // The space after the name matters: without it SignatureMethod and SignatureValue would be
    // counted too.
    EXPECT_EQ(Contar(duas, "<Signature "), 1);
    EXPECT_TRUE(XmlSecAceita(duas, "nfe-reassinada.xml", Destino::NFe));
}

TEST_F(AssinaturaXml, DocumentWithoutIdSignsTheWholeDocument) {
    // There is no Id to point at, so the Reference URI stays empty, which in XML-DSig means the
    // whole document. The enveloped-signature transform then leaves the Signature itself out of
    // the digest.
    const QByteArray xml = "<raiz><dado a=\"1\">texto</dado></raiz>";
    const QByteArray assinado = m_ssl->Assinar(xml, "", "");
    EXPECT_TRUE(assinado.contains("<Reference URI=\"\">"));
    EXPECT_TRUE(assinado.endsWith("</Signature></raiz>"));
    QString msg;
    EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg)) << msg.toStdString();
    EXPECT_TRUE(XmlSecAceita(assinado, "documento-inteiro.xml", Destino::Assinador));
}

TEST_F(AssinaturaXml, DeclarationAndLineBreaks) {
    // A UTF-8 declaration comes back as the caller wrote it; line breaks go before signing, and a
    // line break written as a character reference stays in the signed content.
    const QByteArray declaracao = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    QByteArray xml = amostra::NFe(1);
    // Puts two kinds of break in one place: a raw CR LF followed by two spaces, and a &#10;
    // reference inside the text.
    xml.replace("<infAdic><infCpl>DOCUMENTO", "<infAdic>\r\n  <infCpl>LINHA 1&#10;DOCUMENTO");
    xml.replace("<ide>", "\n<ide>");
    const QByteArray assinado = AssinarNFe(declaracao + "\r\n" + xml);
    EXPECT_TRUE(assinado.startsWith(declaracao + "<NFe")) << assinado.left(80).toStdString();
    EXPECT_FALSE(assinado.contains("\r"));
    // Only the raw break is gone: the two spaces after it remain, and the reference has become a
    // real line feed, as canonical form writes it in text. Removing that one after signing would
    // invalidate the digest.
    EXPECT_TRUE(assinado.contains("<infAdic>  <infCpl>LINHA 1\nDOCUMENTO"));
    QString msg;
    EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg, "infNFe")) << msg.toStdString();
    EXPECT_TRUE(XmlSecAceita(assinado, "nfe-com-declaracao.xml", Destino::Assinador));

    // Another encoding declaration is dropped: the text is taken as UTF-8.
    const QByteArray latin = AssinarNFe("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + amostra::NFe(1));
    EXPECT_TRUE(latin.startsWith("<NFe"));
}

TEST_F(AssinaturaXml, CanonicalFormOfTheSignedElementCarriesTheDocumentNamespace) {
    QString erro;
    const auto doc = TDFeSSLXmlSignLibXml2::LerXml(amostra::NFe(1), erro);
    ASSERT_NE(doc, nullptr);
    xmlNodePtr inf = TDFeSSLXmlSignLibXml2::EncontrarElemento(xmlDocGetRootElement(doc.get()), "infNFe");
    const QByteArray c14n = TDFeSSLXmlSignLibXml2::Canonizar(doc.get(), inf);
    // The namespace is declared on NFe, yet it must appear on infNFe once that element is taken
    // alone. Id comes before versao because canonical form sorts attributes, although the sample
    // writes versao first.
    EXPECT_TRUE(c14n.startsWith("<infNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" Id=\"NFe"));
    // Children do not repeat the namespace that infNFe already declares.
    EXPECT_TRUE(c14n.contains("<vBC>0.00</vBC>"));
}

// The canonical form is written directly for documents in default namespaces: the same bytes as
// libxml2's C14N, for the element signed, the element with its signature left out, and SignedInfo
// under a namespace of its own. Prefixes, an inherited xml:* attribute, processing instructions and
// relative namespace names go to libxml2 (the last fails there, as C14N requires).
TEST_F(AssinaturaXml, DirectCanonicalFormMatchesLibxml2) {
    // Gathers what canonical form has to rewrite: escapes in attributes and text, a CDATA section
    // that becomes escaped text, a comment that is dropped, empty elements that get an end tag,
    // and repeated namespace declarations that disappear. The empty xmlns on g must stay when f is
    // written around it, but the one on h is redundant.
    const QByteArray rico =
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\" _u=\"1\" "
        "a-b=\"&quot;t&#9;&#10;&#13;&lt;&gt;&amp;'\"><c>&lt;&gt;&amp;&#13;\"'\xC3\xA9 \xE2\x82\xAC</c>"
        "<![CDATA[<x>&\"]]><!--nota--><d/><e xmlns=\"http://www.portalfiscal.inf.br/nfe\">1</e>"
        "<f xmlns=\"http://x.example/b\"><g xmlns=\"\">u<h xmlns=\"\"/></g><f "
        "xmlns=\"http://x.example/b\"/></f>"
        "</infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference "
        "URI=\"#NFe1\">"
        "<DigestValue>x</DigestValue></Reference></SignedInfo></Signature></NFe>";
    const struct {
        QByteArray xml;
        const char* apice;
        const char* excluido;
        // Whether the direct writer is expected to handle the case itself. False marks documents
        // that have to take the libxml2 route.
        bool direto;
    } casos[] = {
        {rico, "infNFe", nullptr, true},
        {rico, "infNFe", "g", true},
        {rico, "SignedInfo", nullptr, true},
        {rico, "NFe", "Signature", true},
        {rico, "g", nullptr, true},
        {"<a><b z=\"1\" y=\"2\">t</b></a>", "b", nullptr, true},
        {"<a xmlns=\"http://x.example/a\"><b xmlns=\"\"><c/></b></a>", "b", nullptr, true},
        {"<p:a xmlns:p=\"http://x.example/p\"><p:b>t</p:b></p:a>", "b", nullptr, false},
        {"<a xmlns=\"http://x.example/a\"><b xmlns:p=\"http://x.example/p\" p:c=\"1\"/></a>", "b", nullptr,
         false},
        {"<a xml:lang=\"pt\"><b>t</b></a>", "b", nullptr, false},
        {"<a><b><?pi x?></b></a>", "b", nullptr, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.xml.toStdString() + " @ " + c.apice);
        QString erro;
        const auto doc = TDFeSSLXmlSignLibXml2::LerXml(c.xml, erro);
        ASSERT_NE(doc, nullptr) << erro.toStdString();
        xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
        // The search includes the root, as the NFe case needs, and goes by local name: the
        // prefixed case asks for "b" and holds only p:b.
        xmlNodePtr apice = TDFeSSLXmlSignLibXml2::EncontrarElemento(raiz, c.apice);
        xmlNodePtr excluido =
            c.excluido ? TDFeSSLXmlSignLibXml2::EncontrarElemento(raiz, c.excluido) : nullptr;
        ASSERT_NE(apice, nullptr);
        // The reference bytes for this case; both the direct writer and Canonizar are held against
        // them.
        const QByteArray libxml2 = TDFeSSLXmlSignLibXml2::CanonizarLibXml2(doc.get(), apice, excluido);
        QByteArray direto;
        // The return value tells whether the output can be used. After false, the content of
        // direto is not looked at.
        EXPECT_EQ(McXmlCanonizarElemento(apice, excluido, direto), c.direto);
        if (c.direto) {
            EXPECT_EQ(direto, libxml2);
        }
        // Whichever route Canonizar takes, its bytes must be the same, since a single different
        // byte changes the digest.
        EXPECT_EQ(TDFeSSLXmlSignLibXml2::Canonizar(doc.get(), apice, excluido), libxml2);
    }
    QString erro;
    const auto relativo = TDFeSSLXmlSignLibXml2::LerXml("<a><z xmlns=\"relativo\"/><b/></a>", erro);
    ASSERT_NE(relativo, nullptr);
    // b is a sibling of z, so the relative namespace is neither on it nor inherited by it. The
    // document is still refused by the direct writer, and Canonizar raises.
    xmlNodePtr b = xmlLastElementChild(xmlDocGetRootElement(relativo.get()));
    QByteArray direto;
    EXPECT_FALSE(McXmlCanonizarElemento(b, nullptr, direto));
    EXPECT_THROW(TDFeSSLXmlSignLibXml2::Canonizar(relativo.get(), b), EMcDFeException);

    // Signed over the direct form, the odd text verifies for xmlsec1 too.
    const QByteArray assinado = AssinarNFe(rico);
    QString msg;
    EXPECT_TRUE(m_ssl->ValidarAssinatura(assinado, msg, "NFe/infNFe")) << msg.toStdString();
    EXPECT_TRUE(XmlSecAceita(assinado, "c14n-direta.xml", Destino::Assinador));
}

TEST_F(AssinaturaXml, TreeEntriesSignAndVerifyACallersDocument) {
    QString erro;
    const auto doc = TDFeSSLXmlSignLibXml2::LerXml(amostra::NFe(2), erro);
    ASSERT_NE(doc, nullptr);
    // The cast is unchecked, so it holds only while the facade is set to the libxml2 signer.
    auto& xs = static_cast<TDFeSSLXmlSignLibXml2&>(m_ssl->SSLXmlSignClass());
    const QString id = "NFe" + amostra::ChaveAcesso("11222333000181", 123);
    // The signature is added to the caller's own tree, not to a copy. The id is passed without the
    // leading "#".
    xs.AssinarDocumento(doc.get(), id, "NFe", "infNFe");
    QString msg;
    EXPECT_TRUE(xs.ValidarAssinaturaDocumento(doc.get(), msg, "NFe/infNFe")) << msg.toStdString();
    // The schema requires a Signature, which the sample lacks, so passing proves that the new
    // nodes are in the tree with the right name, namespace and position.
    EXPECT_TRUE(xs.ValidarDocumento(doc.get(), SchemaNFe(), msg)) << msg.toStdString();
}

TEST_F(AssinaturaXml, SigningErrors) {
    // Each case breaks one step: parsing, the DOCTYPE refusal, finding the signed element, finding
    // the document element, and reading the Id. The last document is malformed too but gets the
    // message about the quote, which shows that the Id is read from the text before parsing.
    const struct {
        QByteArray xml;
        const char* doc;
        const char* inf;
        const char* mensagem;
    } casos[] = {
        {"<NFe><infNFe Id=\"x\">", "NFe", "infNFe", "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a Id=\"1\">&e;</a>", "a", "a", "DOCTYPE"},
        {"<NFe><infNFe Id=\"x\"/></NFe>", "NFe", "outro", "Erro: Falha ao localizar o nó de Assinatura"},
        {"<NFe><infNFe Id=\"x\"/></NFe>", "Lote", "infNFe", "Nenhum elemento encontrado"},
        {"<NFe><infNFe Id=\"x/></NFe>", "NFe", "infNFe", "Não encontrei inicio do URI: aspas final"},
    };
    for (const auto& c : casos) {
        try {
            m_ssl->Assinar(c.xml, c.doc, c.inf);
            // Reached only when Assinar returns normally, which is a failure for every case here.
            ADD_FAILURE() << c.xml.toStdString();
        } catch (const EMcDFeException& e) {
            // The expected text is a fragment, so details around it may vary. It contains accents
            // and is decoded as UTF-8 before comparing.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.mensagem))) << e.Message().toStdString();
        }
    }
}

TEST_F(AssinaturaXml, VerificationProblemsAreReportedNotRaised) {
    QString msg;
    // A document that cannot be parsed, or that has no signature, gives false and a message, so
    // callers need no try block for these.
    EXPECT_FALSE(m_ssl->ValidarAssinatura("<a>", msg));
    EXPECT_TRUE(msg.startsWith("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> "));
    EXPECT_FALSE(m_ssl->ValidarAssinatura("<NFe><infNFe Id=\"x\"/></NFe>", msg, "infNFe"));
    EXPECT_EQ(msg, QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
    // An unknown algorithm raises.
    QByteArray assinado = AssinarNFe(amostra::NFe(1));
    // The document still parses and its signed content is unchanged; only the algorithm name
    // inside SignedInfo differs.
    assinado.replace("xmldsig#rsa-sha1", "xmldsig#dsa-sha1");
    EXPECT_THROW(m_ssl->ValidarAssinatura(assinado, msg, "infNFe"), EMcDFeException);
}

TEST_F(AssinaturaXml, SchemaValidation) {
    QString msg;
    // Missing Signature (required by the layout): refused with libxml2's own text.
    EXPECT_FALSE(m_ssl->Validar(amostra::NFe(1), SchemaNFe(), msg));
    // A validation error has no text before the arrow, which sets it apart from a parse failure,
    // whose message begins with "Erro:".
    EXPECT_TRUE(msg.startsWith(" --> ")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("Signature")) << msg.toStdString();
    EXPECT_FALSE(m_ssl->Validar("<NFe", SchemaNFe(), msg));
    EXPECT_TRUE(msg.startsWith("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
    // Only the path string is kept: the temporary TempDir ends with this statement and the file
    // was never written.
    const QString ruim = TempDir().path() + "/inexistente.xsd";
    EXPECT_THROW(m_ssl->Validar(amostra::NFe(1), ruim, msg), EMcDFeException);
    EXPECT_THROW(m_ssl->Validar(amostra::NFe(1), "", msg), EMcDFeException);
    TempDir pasta;
    // Well-formed XML, but xs:elemento is not a schema element. A schema that exists and cannot be
    // compiled gives false with a message, while one that does not exist raises.
    writeFile(pasta.file("ruim.xsd"),
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:elemento/></xs:schema>");
    EXPECT_FALSE(m_ssl->Validar(amostra::NFe(1), pasta.file("ruim.xsd"), msg));
    EXPECT_TRUE(msg.startsWith("Erro: Schema inválido")) << msg.toStdString();
}

// The validation context is kept between calls: a failure must not colour the next result, and a
// schema parsed again gets a context of its own.
TEST_F(AssinaturaXml, KeptValidationContextStartsCleanEveryRun) {
    const QByteArray assinado = AssinarNFe(amostra::NFe(2));
    QString primeira, msg;
    // Every round runs a failure and then a success on the same facade, so leftovers from either
    // would show in the next.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(m_ssl->Validar(amostra::NFe(1), SchemaNFe(), msg));
        if (i == 0)
            primeira = msg;
        // Equal text in all rounds shows that errors do not pile up from earlier runs.
        EXPECT_EQ(msg, primeira);
        EXPECT_TRUE(m_ssl->Validar(assinado, SchemaNFe(), msg)) << msg.toStdString();
        EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
        // Clearing after the second round makes the third one parse the schema again, so it runs
        // with a new context.
        if (i == 1)
            TDFeSSLXmlSignLibXml2::LimparSchemas();
    }
    EXPECT_TRUE(primeira.contains("Signature")) << primeira.toStdString();
}

TEST_F(AssinaturaXml, BeforeSigningHandler) {
    int chamadas = 0;
    // This handler leaves the XML alone, so the normal signing goes on after it.
    m_ssl->AntesDeAssinar = [&](QByteArray&, const QString& doc, const QString& inf, const QString&,
                                const QString&, const QString&) {
        ++chamadas;
        EXPECT_EQ(doc, "NFe");
        EXPECT_EQ(inf, "infNFe");
    };
    EXPECT_TRUE(AssinarNFe(amostra::NFe(1)).contains("<SignatureValue>"));
    // Assigning replaces the first handler. Since this one changes the XML, Assinar returns its
    // text as it stands, with no Signature added.
    m_ssl->AntesDeAssinar = [&](QByteArray& xml, const QString&, const QString&, const QString&,
                                const QString&, const QString&) { xml = "<assinado-por-fora/>"; };
    EXPECT_EQ(AssinarNFe(amostra::NFe(1)), "<assinado-por-fora/>");
    // One signing means one call; the second signing went to the other handler.
    EXPECT_EQ(chamadas, 1);
}

TEST(AssinaturaUtil, TemplateUriAndDigestAlgorithm) {
    // The template is compared byte for byte, including the space before "/>". Digest, signature
    // and certificate are left empty, and the "#" before the id is added by the function.
    EXPECT_EQ(MontarAssinatura("ID1", true, "", TSSLDgst::dgstSHA1, ""),
              QByteArray(
                  "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                  "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
                  "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
                  "<Reference URI=\"#ID1\"><Transforms>"
                  "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
                  "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
                  "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
                  "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
                  "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>"));
    // The attribute text is pasted right after the namespace, so the caller has to supply its
    // leading space.
    EXPECT_TRUE(
        MontarAssinatura("", false, " Id=\"S1\"", TSSLDgst::dgstMD5, " Id=\"V1\"")
            .contains("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S1\"><SignedInfo>"));

    // The search starts at the named element: the Id "L" on lote comes before NFe and is passed
    // over, and the first Id after it is taken.
    EXPECT_EQ(ObterURIAssinatura("<lote Id=\"L\"><NFe><infNFe versao=\"4.00\" Id=\"NFe1\">", "NFe", ""),
              "NFe1");
    // The third argument names the attribute, here in lower case.
    EXPECT_EQ(ObterURIAssinatura("<evento><infEvento id=\"E1\">", "evento", "id"), "E1");
    // A missing Id is not an error and gives an empty result, whereas an Id without quotes raises.
    EXPECT_EQ(ObterURIAssinatura("<a><b/></a>", "a", ""), "");
    EXPECT_THROW(ObterURIAssinatura("<a Id=x>", "a", ""), EMcDFeException);

    // The second case shows that the algorithm name is compared without regard to case.
    const struct {
        QByteArray algoritmo;
        TSSLDgst esperado;
    } casos[] = {
        {"http://www.w3.org/2000/09/xmldsig#rsa-sha1", TSSLDgst::dgstSHA1},
        {"http://www.w3.org/2000/09/xmldsig#RSA-SHA1", TSSLDgst::dgstSHA1},
        {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", TSSLDgst::dgstSHA256},
        {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512", TSSLDgst::dgstSHA512},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigestAssinatura("<SignatureMethod Algorithm=\"" + c.algoritmo +
                                                             "\"/>"),
                  c.esperado);
    try {
        TDFeSSLXmlSignClass::ObterDigestAssinatura(
            "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-md5\"/>");
        ADD_FAILURE();
    } catch (const EMcDFeException& e) {
        // The message quotes only the part after "#", not the whole identifier.
        EXPECT_EQ(e.Message(), QStringLiteral("Digest Algorithm, \"rsa-md5\" não suportado"));
    }
    EXPECT_THROW(TDFeSSLXmlSignClass::ObterDigestAssinatura("<x/>"), EMcDFeException);
}

TEST_F(AssinaturaXml, EachSchemaIsParsedOnceAndSharedAcrossThreads) {
    TempDir pasta;
    // A copy of the layout folder, so this test's counts are its own.
    for (const QString& f : QDir(schemasDir() + "/nfe")
                                .entryList({"nfe_v4.00.xsd", "leiauteNFe_v4.00.xsd", "tiposBasico_v4.00.xsd",
                                            "xmldsig-core-schema_v1.01.xsd", "DFeTiposBasicos_v1.00.xsd"}))
        QFile::copy(schemasDir() + "/nfe/" + f, pasta.file(f));
    const QString schema = pasta.file("nfe_v4.00.xsd");
    const QByteArray assinado = AssinarNFe(amostra::NFe(5));
    // The counter is shared by the whole process, so only differences from this value mean
    // anything.
    const int antes = TDFeSSLXmlSignLibXml2::LeiturasDeSchema();
    QString msg;
    ASSERT_TRUE(m_ssl->Validar(assinado, schema, msg)) << msg.toStdString();
    // The schema and the files copied beside it count as a single reading.
    EXPECT_EQ(TDFeSSLXmlSignLibXml2::LeiturasDeSchema(), antes + 1);

    std::atomic<int> validos{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread has a facade of its own; what they share is the parsed schema. No
            // certificate is set up, as validation does not sign.
            TDFeSSL local;
            local.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
            for (int i = 0; i < 10; ++i) {
                QString erro;
                if (local.Validar(assinado, schema, erro))
                    ++validos;
            }
        });
    for (auto& t : threads)
        t.join();
    // Four threads with ten validations each. The joins above must come first, because the threads
    // use locals of this test by reference.
    EXPECT_EQ(validos.load(), 40);
    // The schema was read before the threads started, so none of the 40 validations may read it
    // again.
    EXPECT_EQ(TDFeSSLXmlSignLibXml2::LeiturasDeSchema(), antes + 1);

    // A changed file is parsed again.
    QFile f(schema);
    // The file has to be open for its time to be set, and this mode does not truncate it.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Only the modification time changes, not the content. A full minute ahead differs even where
    // the file system keeps coarse times.
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_TRUE(m_ssl->Validar(assinado, schema, msg));
    EXPECT_EQ(TDFeSSLXmlSignLibXml2::LeiturasDeSchema(), antes + 2);
}
