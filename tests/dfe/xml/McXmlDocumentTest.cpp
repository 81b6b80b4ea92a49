#include "dfe/xml/McXmlDocument.h"
#include "dfe/McDFeException.h"

#include "tests/support/TestSupport.h"

#include "tests/dfe/xml/ImprimirQt.h"
#include <QFile>

#include <gtest/gtest.h>
#include <libxml/parser.h>

namespace {

TEST(DfeXmlDocument, DocumentoVazioTemSoADeclaracao) {
    TMcXmlDocument doc;
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(doc.SaveToString().trimmed(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST(DfeXmlDocument, RaizComNamespacePadrao) {
    TMcXmlDocument doc(QStringLiteral("NFe"), QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    ASSERT_NE(doc.Root(), nullptr);
    EXPECT_EQ(doc.Root()->Namespaces().GetCount(), 1);
    EXPECT_TRUE(
        doc.SaveToString().contains(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>")));
}

TEST(DfeXmlDocument, OpcoesDoEscritorSemDeclaracaoESemTagVazia) {
    TMcXmlDocument doc;
    doc.SetSaveOptions(XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY);
    doc.SetRoot(doc.CreateElement(QStringLiteral("a")));
    EXPECT_EQ(doc.SaveToString().trimmed(), QStringLiteral("<a></a>"));
}

TEST(DfeXmlDocument, ConteudoCDATAEEscape) {
    TMcXmlDocument doc(QStringLiteral("r"));
    doc.SetSaveOptions(XML_SAVE_NO_DECL);
    TMcXmlNode* a = doc.Root()->AddChild(QStringLiteral("a"));
    a->SetContent(QStringLiteral("x<![CDATA[<b>1</b>]]>y"));
    ASSERT_EQ(a->Children().GetCount(), 1);
    EXPECT_EQ(a->Children().GetItem(0)->Handle()->type, XML_CDATA_SECTION_NODE);
    TMcXmlNode* b = doc.Root()->AddChild(QStringLiteral("b"));
    b->SetContent(QStringLiteral("1 < 2 & 3"));
    b->SetContent(QStringLiteral(" ok"));
    EXPECT_EQ(b->GetContent(), QStringLiteral("1 < 2 & 3 ok"));
    EXPECT_EQ(b->Children().GetCount(), 1); // merged by libxml2, mirrored once
    EXPECT_EQ(doc.SaveToString().trimmed(),
              QStringLiteral("<r><a><![CDATA[<b>1</b>]]></a><b>1 &lt; 2 &amp; 3 ok</b></r>"));
}

TEST(DfeXmlDocument, AtributoRepetidoFicaUmSo) {
    TMcXmlDocument doc(QStringLiteral("r"));
    doc.Root()->SetAttribute(QStringLiteral("versao"), QStringLiteral("3.10"));
    doc.Root()->SetAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    EXPECT_EQ(doc.Root()->Attributes().GetCount(), 1);
    EXPECT_EQ(doc.Root()->Attributes().Find(QStringLiteral("versao"))->GetContent(), QStringLiteral("4.00"));
    EXPECT_EQ(doc.Root()->Attributes().Find(QStringLiteral("Id")), nullptr);
}

TEST(DfeXmlDocument, BuscaUmNivelComEspacosEPrefixos) {
    TMcXmlDocument doc;
    doc.LoadFromXml(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">\n"
                                   "  <soap:Body>\n    <NFe><infNFe Id=\"x\"/></NFe>\n  </soap:Body>\n"
                                   "</soap:Envelope>"));
    TMcXmlNode* raiz = doc.Root();
    EXPECT_EQ(raiz->GetName(), QStringLiteral("Envelope"));
    EXPECT_EQ(raiz->Children().GetCount(), 3); // text, Body, text
    EXPECT_EQ(raiz->Children().Find(QStringLiteral("soap:Body")), nullptr);
    TMcXmlNode* body = raiz->Children().FindByLocalName(QStringLiteral("Body"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Children().Find(QStringLiteral("infNFe")), nullptr); // one level only
    TMcXmlNode* nfe = body->Children().Find(QStringLiteral("NFe"));
    ASSERT_NE(nfe, nullptr);
    EXPECT_NE(nfe->Children().Find(QStringLiteral("infNFe")), nullptr);
    EXPECT_EQ(nfe->OuterXml(), QStringLiteral("<NFe><infNFe Id=\"x\"/></NFe>"));
    EXPECT_EQ(body->Children().FindAll(QStringLiteral("NFe")).size(), 1u);
    EXPECT_TRUE(body->Children().FindAll(QStringLiteral("CTe")).empty());
}

// An element cut from its document keeps the namespaces it inherited, declared on it; one that declares
// its own, or has none, is cut as it stands.
TEST(DfeXmlDocument, RecorteGuardaONamespaceHerdado) {
    struct Caso {
        const char* nome;
        const char* documento;
        const char* recorte;
    } const casos[] = {
        {"padrão herdado", "<r xmlns=\"urn:a\"><e v=\"1\"><f>x</f></e></r>",
         "<e xmlns=\"urn:a\" v=\"1\"><f>x</f></e>"},
        {"prefixo herdado", "<p:r xmlns:p=\"urn:a\"><p:e><p:f p:t=\"2\"/></p:e></p:r>",
         "<p:e xmlns:p=\"urn:a\"><p:f p:t=\"2\"/></p:e>"},
        {"declarado no próprio", "<r xmlns=\"urn:a\"><e xmlns=\"urn:b\"><f/></e></r>",
         "<e xmlns=\"urn:b\"><f/></e>"},
        {"sem namespace", "<r><e><f/></e></r>", "<e><f/></e>"},
    };
    for (const Caso& c : casos) {
        TMcXmlDocument doc;
        doc.LoadFromXml(QString::fromUtf8(c.documento));
        const TMcXmlNode* e = doc.Root()->Children().FindByLocalName(QStringLiteral("e"));
        ASSERT_NE(e, nullptr) << c.nome;
        EXPECT_EQ(e->OuterXml(), QString::fromUtf8(c.recorte)) << c.nome;
        // The document it was cut from is left as it was.
        EXPECT_EQ(doc.Root()->OuterXml(), QString::fromUtf8(c.documento)) << c.nome;
    }
}

TEST(DfeXmlDocument, NomePrefixadoCriadoPeloEscritor) {
    TMcXmlDocument doc;
    auto no = doc.CreateElement(QStringLiteral("soap12:Body"));
    EXPECT_EQ(no->GetName(), QStringLiteral("soap12:Body"));
    EXPECT_EQ(no->GetLocalName(), QStringLiteral("Body"));
}

TEST(DfeXmlDocument, FalhaDeLeituraMantemODocumento) {
    TMcXmlDocument doc;
    doc.LoadFromXml(QStringLiteral("<a><b>1</b></a>"));
    TMcXmlNode* antes = doc.Root();
    try {
        doc.LoadFromXml(QStringLiteral("<a><b></a>"));
        FAIL() << "deveria falhar";
    } catch (const EMcXmlException& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(doc.Root(), antes);
    EXPECT_EQ(doc.Root()->Children().Find(QStringLiteral("b"))->GetContent(), QStringLiteral("1"));
    // A second load replaces the tree cleanly.
    doc.LoadFromXml(QStringLiteral("<c/>"));
    EXPECT_EQ(doc.Root()->GetName(), QStringLiteral("c"));
    EXPECT_THROW(doc.LoadFromXml(QString()), EMcXmlException);
}

TEST(DfeXmlDocument, ClearTiraARaiz) {
    TMcXmlDocument doc(QStringLiteral("r"));
    doc.Root()->AddChild(QStringLiteral("a"))->SetContent(QStringLiteral("1"));
    doc.Clear();
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_FALSE(doc.SaveToString().contains(QStringLiteral("<r")));
    doc.SetRoot(doc.CreateElement(QStringLiteral("s")));
    EXPECT_TRUE(doc.SaveToString().contains(QStringLiteral("<s/>")));
}

TEST(DfeXmlDocument, NamespaceVazioENosNulos) {
    TMcXmlDocument doc(QStringLiteral("r"));
    EXPECT_THROW(doc.Root()->SetNamespace(QStringLiteral("  ")), EMcXmlException);
    EXPECT_THROW(TMcXmlNode(nullptr, doc.Root()->Handle()), EMcXmlException);
    EXPECT_THROW(TMcXmlNode(&doc, nullptr), EMcXmlException);
    doc.Root()->SetNamespace(QStringLiteral("urn:a"), QStringLiteral("p"));
    EXPECT_THROW(doc.Root()->SetNamespace(QStringLiteral("urn:b"), QStringLiteral("p")), EMcXmlException);
    EXPECT_EQ(doc.Root()->AppendChild(nullptr), nullptr);
}

TEST(DfeXmlDocument, SincronizaDepoisDeMudarPeloLibxml2) {
    TMcXmlDocument doc(QStringLiteral("r"));
    xmlNewChild(doc.Root()->Handle(), nullptr, BAD_CAST "Signature", nullptr);
    doc.SincronizarArvore();
    EXPECT_NE(doc.Root()->Children().Find(QStringLiteral("Signature")), nullptr);
}

// ---- outside XML must never reach the file system or the network through the parser ----

int g_carregamentos = 0;
xmlParserInputPtr carregadorEspiao(const char*, const char*, xmlParserCtxtPtr) {
    ++g_carregamentos;
    return nullptr;
}

class DfeXmlHostil : public ::testing::Test {
  protected:
    void SetUp() override {
        g_carregamentos = 0;
        m_anterior = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(carregadorEspiao);
    }
    void TearDown() override { xmlSetExternalEntityLoader(m_anterior); }
    void recusa(const QString& xml) {
        TMcXmlDocument doc;
        try {
            doc.LoadFromXml(xml);
            FAIL() << "aceitou: " << xml.toStdString();
        } catch (const EMcException& e) {
            // Refused by the pre-scan, before any parser reads a declaration.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("DOCTYPE"))) << e.Message().toStdString();
        }
        EXPECT_EQ(g_carregamentos, 0);
        EXPECT_EQ(doc.Root(), nullptr);
    }
    xmlExternalEntityLoader m_anterior = nullptr;
};

TEST_F(DfeXmlHostil, BombaDeEntidadesRecusada) {
    QString dtd = QStringLiteral("<!DOCTYPE lolz [<!ENTITY lol \"lol\">");
    dtd += QStringLiteral("<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">");
    for (int i = 2; i <= 9; ++i)
        dtd += QStringLiteral("<!ENTITY lol%1 \"%2\">")
                   .arg(i)
                   .arg(QStringLiteral("&lol%1;").arg(i - 1).repeated(10));
    recusa(QStringLiteral("<?xml version=\"1.0\"?>") + dtd + QStringLiteral("]><lolz>&lol9;</lolz>"));
}

TEST_F(DfeXmlHostil, EntidadeExternaRecusadaSemLerODisco) {
    testsupport::TempDir dir;
    const QString segredo = dir.file(QStringLiteral("segredo.txt"));
    testsupport::writeFile(segredo, "SEGREDO");
    recusa(QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"file://%1\">]><r>&x;</r>").arg(segredo));
    recusa(QStringLiteral("<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r/>"));
    recusa(QStringLiteral("<!DOCTYPE r PUBLIC \"-//X//Y\" \"%1\"><r/>").arg(segredo));
}

TEST_F(DfeXmlHostil, EntidadeNaoDeclaradaEXIncludeNaoFazemNada) {
    TMcXmlDocument doc;
    EXPECT_THROW(doc.LoadFromXml(QStringLiteral("<r>&x;</r>")), EMcXmlException);
    doc.LoadFromXml(QStringLiteral("<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include "
                                   "href=\"/etc/passwd\" parse=\"text\"/></r>"));
    EXPECT_EQ(doc.Root()->GetContent(), QString());
    EXPECT_EQ(g_carregamentos, 0);
}

// The layouts are UTF-8: a text that declares another encoding is refused, so that no two readers of
// the program (the signature check, the note reader) can decode it differently.
TEST(DfeXmlDocument, DeclaracaoComOutraCodificacaoRecusada) {
    TMcXmlDocument doc;
    EXPECT_THROW(doc.LoadFromXml(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>S\xe3o</r>")),
                 EMcDFeException);
    EXPECT_THROW(doc.LoadFromXml(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-7\"?><r>São</r>")),
                 EMcDFeException);
    doc.LoadFromXml(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>São</r>"));
    EXPECT_EQ(doc.Root()->GetContent(), QStringLiteral("São"));
}

} // namespace

namespace {

// A node its owner still holds when the document goes away is emptied, not left dangling.
TEST(DfeXmlDocument, NoSoltoSobreviveAoDocumento) {
    std::unique_ptr<TMcXmlNode> solto;
    {
        TMcXmlDocument doc(QStringLiteral("r"));
        solto = doc.CreateElement(QStringLiteral("a"));
        solto->AddChild(QStringLiteral("b"))->SetContent(QStringLiteral("1"));
        auto preso = doc.CreateElement(QStringLiteral("c"));
        doc.Root()->AppendChild(std::move(preso));
    }
    EXPECT_EQ(solto->Handle(), nullptr);
    EXPECT_EQ(solto->GetName(), QString());
    EXPECT_THROW(solto->SetAttribute(QStringLiteral("x"), QStringLiteral("1")), EMcXmlException);
    solto.reset();

    // A node moved to another document belongs to that one.
    TMcXmlDocument a(QStringLiteral("ra")), b(QStringLiteral("rb"));
    auto n = a.CreateElement(QStringLiteral("n"));
    b.SetSaveOptions(XML_SAVE_NO_DECL);
    TMcXmlNode* movido = b.Root()->AppendChild(std::move(n));
    EXPECT_EQ(movido->Document(), &b);
    EXPECT_TRUE(b.SaveToString().contains(QStringLiteral("<rb><n/></rb>")));

    // A subtree moved on keeps its names and text, and frees them once, after the document that made
    // it is gone (libxml2 does not move names kept in a document's dictionary: none of ours has one).
    TMcXmlDocument destino(QStringLiteral("rd"));
    destino.SetSaveOptions(XML_SAVE_NO_DECL);
    {
        TMcXmlDocument origem(QStringLiteral("ro"));
        auto m = origem.CreateElement(QStringLiteral("movido"));
        m->SetAttribute(QStringLiteral("atributo"), QStringLiteral("1"));
        m->AddChild(QStringLiteral("filho"))->SetContent(QStringLiteral("x"));
        destino.Root()->AppendChild(std::move(m));
    }
    TMcXmlDocument outro(QStringLiteral("sobre"), QStringLiteral("urn:o")); // reuses the freed memory
    EXPECT_EQ(destino.SaveToUtf8Libxml2(),
              QByteArray("<rd><movido atributo=\"1\"><filho>x</filho></movido></rd>\n"));
    EXPECT_EQ(destino.SaveToUtf8(), destino.SaveToUtf8Libxml2());
    destino.Root()->Children().GetItem(0)->SetAttribute(QStringLiteral("atributo"), QStringLiteral("2"));
    EXPECT_EQ(destino.SaveToUtf8(),
              QByteArray("<rd><movido atributo=\"2\"><filho>x</filho></movido></rd>\n"));
}

} // namespace

namespace {

// Wrappers are made on first use: changes made before a list is first looked at must show in it
// once, and changes after it must be mirrored, whatever the order.
TEST(DfeXmlDocument, EmbrulhoSobDemandaEspelhaMudancas) {
    TMcXmlDocument d;
    d.LoadFromXml(QStringLiteral("<r x=\"1\"><a>t</a><b/></r>"));
    TMcXmlNode* r = d.Root();
    r->SetAttribute(QStringLiteral("y"), QStringLiteral("2")); // before the list exists
    r->SetNamespace(QStringLiteral("urn:n"), QStringLiteral("n"));
    r->SetContent(QStringLiteral("fim"));
    TMcXmlNode* c = r->AddChild(QStringLiteral("c"));
    ASSERT_EQ(r->Children().GetCount(), 4); // a, b, the text, c
    EXPECT_EQ(r->Children().GetItem(3), c);
    EXPECT_EQ(r->Attributes().GetCount(), 2);
    EXPECT_EQ(r->Namespaces().GetCount(), 1);
    r->SetAttribute(QStringLiteral("x"), QStringLiteral("3")); // after: still one entry for x
    r->SetAttribute(QStringLiteral("z"), QStringLiteral("4"));
    EXPECT_EQ(r->Attributes().GetCount(), 3);
    r->Children().Find(QStringLiteral("a"))->SetContent(QStringLiteral("u"));
    EXPECT_EQ(r->Children().Find(QStringLiteral("a"))->Children().GetCount(), 1); // merged text
    d.SetSaveOptions(XML_SAVE_NO_DECL);
    EXPECT_EQ(d.SaveToString().trimmed(),
              QStringLiteral("<r xmlns:n=\"urn:n\" x=\"3\" y=\"2\" z=\"4\"><a>tu</a>"
                             "<b/>fim<c/></r>"));
}

// Loose nodes are tracked without a table: any mix of attached, dropped and kept nodes is freed once.
TEST(DfeXmlDocument, NosSoltosEmQualquerOrdem) {
    std::vector<std::unique_ptr<TMcXmlNode>> guardados;
    {
        TMcXmlDocument d(QStringLiteral("r"));
        for (int i = 0; i < 6; ++i) {
            auto n = d.CreateElement(QStringLiteral("n%1").arg(i));
            n->AddChild(QStringLiteral("f"))->SetContent(QStringLiteral("x"));
            if (i % 3 == 0)
                d.Root()->AppendChild(std::move(n));
            else if (i % 3 == 1)
                guardados.push_back(std::move(n)); // outlives the document
        }                                          // i % 3 == 2: dropped at once
        EXPECT_EQ(d.Root()->Children().GetCount(), 2);
    }
    for (const auto& n : guardados) {
        EXPECT_EQ(n->Handle(), nullptr);
        EXPECT_EQ(n->Document(), nullptr);
    }
}

// The direct serialiser writes what libxml2 writes, byte for byte, and leaves to libxml2 what it does
// not cover (comments, processing instructions, attribute text beyond ASCII): both give one answer.
TEST(DfeXmlDocument, SerializacaoDiretaIgualAoLibxml2) {
    const char* textos[] = {
        "<a/>",
        "<a><b></b><c/>x</a>",
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" versao=\"4.00\"><x>1 &lt; 2 "
        "&amp; 3 "
        "&gt; 0 \"a\" 'b'</x></infNFe></NFe>",
        "<r xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<ds:Signature ds:a=\"1\" xsi:b=\"&quot;q&quot; "
        "&lt;&amp;&gt;&#10;&#13;&#9;\">t&#13;&#10;u</ds:Signature></r>",
        "<r><q><![CDATA[<b>1</b>]]></q><q><![CDATA[a]]]]><![CDATA[>b]]></q><q><![CDATA[]]></q></r>",
        "<r>Ação é ótima – € ✓</r>",
        "<r a=\"ação\">x</r>",
        "<r><!-- nota --><a>1</a><?pi x?></r>",
        "<r xml:lang=\"pt\"><a xmlns=\"urn:x\"><b xmlns=\"\">1</b></a></r>",
    };
    for (const char* t : textos)
        for (int opcoes : {int(XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY), int(XML_SAVE_NO_DECL),
                           int(TMcXmlDocument::SaveOptionsPadrao)}) {
            TMcXmlDocument doc;
            doc.LoadFromXml(QByteArray(t));
            doc.SetSaveOptions(opcoes);
            EXPECT_EQ(doc.SaveToUtf8(), doc.SaveToUtf8Libxml2()) << t << " opcoes " << opcoes;
        }

    // Built through the API: text with a carriage return, attribute values with quotes and breaks.
    TMcXmlDocument doc(QStringLiteral("r"), QStringLiteral("urn:r"));
    doc.SetSaveOptions(XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY);
    TMcXmlNode* a = doc.Root()->AddChild(QStringLiteral("a"));
    a->SetContent(QStringLiteral("linha 1\r\nlinha 2 & <fim>"));
    a->SetAttribute(QStringLiteral("v"), QStringLiteral("\"x\"\n\ty"));
    doc.Root()->AddChild(QStringLiteral("vazio"));
    doc.Root()->AddChild(QStringLiteral("c"))->SetContent(QStringLiteral("<![CDATA[a]]>"));
    EXPECT_EQ(doc.SaveToUtf8(), doc.SaveToUtf8Libxml2());
}

} // namespace
