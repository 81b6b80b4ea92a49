// The service-message writer: what it escapes, what it leaves alone, and how it closes elements.
#include "dfe/xml/McXmlMensagem.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

#include <gtest/gtest.h>

using dfe::xml::TMensagemXml;

namespace {

TEST(MensagemXml, TextoEAtributoEscapadosUmaVez) {
    const struct {
        const char* valor;
        const char* texto;
        const char* atributo;
    } casos[] = {
        {"simples", "simples", "simples"},
        {"a & b", "a &amp; b", "a &amp; b"},
        {"<x>", "&lt;x&gt;", "&lt;x&gt;"},
        {"diz \"sim\"", "diz \"sim\"", "diz &quot;sim&quot;"},
        {"&amp;", "&amp;amp;", "&amp;amp;"}, // outside data that looks escaped is still data
        {"ação", "ação", "ação"},
    };
    for (const auto& c : casos) {
        const QString valor = QString::fromUtf8(c.valor);
        const QString xml = TMensagemXml().Abrir("r").Atributo("a", valor).Elemento("t", valor).Texto();
        EXPECT_EQ(xml, QStringLiteral("<r a=\"%1\"><t>%2</t></r>")
                           .arg(QString::fromUtf8(c.atributo), QString::fromUtf8(c.texto)));
        // What libxml2 reads back is the value itself.
        TMcXmlDocument doc;
        doc.LoadFromXml(xml);
        EXPECT_EQ(doc.Root()->Attributes().Find(QStringLiteral("a"))->GetContent(), valor) << c.valor;
        EXPECT_EQ(doc.Root()->Children().Find(QStringLiteral("t"))->GetContent(), valor) << c.valor;
    }
}

TEST(MensagemXml, FragmentosEConteudoXmlVerbatim) {
    const QString assinado =
        QStringLiteral("<NFe xmlns=\"n\"><infNFe Id=\"x\"><xNome>A &amp; B</xNome></infNFe></NFe>");
    const QString xml =
        TMensagemXml()
            .Declaracao()
            .Abrir("lote")
            .Namespace(QStringLiteral("n"))
            .Atributo("versao", QStringLiteral("4.00"))
            .Fragmento(assinado)
            .ElementoXml(QStringLiteral("xMotivo"), QStringLiteral("Rejei&#231;&#227;o &amp; fim"))
            .Texto();
    EXPECT_EQ(xml,
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><lote xmlns=\"n\" versao=\"4.00\">") +
                  assinado + QStringLiteral("<xMotivo>Rejei&#231;&#227;o &amp; fim</xMotivo></lote>"));
}

TEST(MensagemXml, CamposTipadosEFechamento) {
    TMensagemXml m;
    m.Abrir("a").Inteiro("n", 7, 3).Campo("d", {TFormaCampo::Decimal, 2}, 1.5).Elemento("vazio", QString());
    m.Abrir("b").Fechar();
    m.Abrir("c").AtributosProntos(QStringLiteral("xmlns=\"u\"")).Elemento("x", QStringLiteral("1"));
    // Texto closes what is still open, innermost first; an empty group keeps its end tag.
    EXPECT_EQ(m.Texto(),
              QStringLiteral("<a><n>007</n><d>1.50</d><vazio></vazio><b></b><c xmlns=\"u\"><x>1</x>"
                             "</c></a>"));
}

} // namespace

// What an answer is compared and stored by is read as written, from the only element of its name in the
// parent's namespace: blanks stay, a status with blanks is none, and a key element in another namespace
// or beside a second one gives no key.
TEST(LeituraResposta, ValorUnicoNoNamespaceDoPai) {
    const QString ns = QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/cte\"");
    struct Caso {
        const char* nome;
        QString infProt;
        QString chave, nProt;
        int cStat;
    };
    const Caso casos[] = {
        {"como o leiaute escreve", "<chCTe>K</chCTe><nProt>1</nProt><cStat>100</cStat>", "K", "1", 100},
        {"brancos em volta", "<chCTe> K</chCTe><nProt>1 </nProt><cStat> 100</cStat>", " K", "1 ", 0},
        {"chave em outro namespace",
         "<z:chCTe xmlns:z=\"urn:outro\">K</z:chCTe><nProt>1</nProt><cStat>100</cStat>", "", "1", 100},
        {"segunda chave",
         "<chCTe>K</chCTe><chCTe>L</chCTe><nProt>1</nProt><nProt>2</nProt><cStat>100</cStat>", "", "", 100},
    };
    for (const Caso& c : casos) {
        TMcXmlDocument doc;
        const TMcXmlNode* inf =
            dfe::xml::AbrirResposta(doc, QStringLiteral("<infProt") + ns + u'>' + c.infProt + "</infProt>");
        ASSERT_NE(inf, nullptr) << c.nome;
        EXPECT_EQ(dfe::xml::Chave(inf, "chCTe"), c.chave) << c.nome;
        EXPECT_EQ(dfe::xml::Valor(inf, "nProt"), c.nProt) << c.nome;
        EXPECT_EQ(dfe::xml::Status(inf, "cStat"), c.cStat) << c.nome;
    }
}
