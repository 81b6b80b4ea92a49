#include "dfe/McDFeException.h"
#include "dfe/xml/McXmlLimites.h"
#include "dfe/xml/mcnGerador.h"
#include "dfe/xml/mcnLeitor.h"
#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"

#include "tests/support/TestSupport.h"

#include "tests/dfe/xml/ImprimirQt.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using G = TTipoCampoGerador;

TDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi, s));
}

struct CasoG {
    const char* nome;
    G tipo;
    int minimo, maximo, ocorrencia;
    TMcVariant valor;
    const char* xml;
    const char* alerta; // message, "" for none
};
void PrintTo(const CasoG& c, std::ostream* os) {
    *os << c.nome;
}

class DfeXmlGeradorTest : public ::testing::TestWithParam<CasoG> {};

TEST_P(DfeXmlGeradorTest, EscreverCampo) {
    const CasoG& c = GetParam();
    TGerador g;
    g.Opcoes.FormatoAlerta = QStringLiteral("%ID%/%TAG% - %MSG%");
    g.EscreverCampo(c.tipo, QStringLiteral("Z1"), QStringLiteral("f"), c.minimo, c.maximo, c.ocorrencia,
                    c.valor);
    EXPECT_EQ(g.ArquivoFormatoXML, QString::fromUtf8(c.xml));
    if (*c.alerta)
        EXPECT_EQ(g.ListaDeAlertas, QStringList{QStringLiteral("Z1/f - ") + QString::fromUtf8(c.alerta)});
    else
        EXPECT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, DfeXmlGeradorTest,
    ::testing::Values(
        CasoG{"inteiroZeros", G::tcgInteiro, 2, 5, 0, 5, "<f>05</f>", ""},
        CasoG{"inteiroZeroOpcional", G::tcgInteiro, 2, 5, 0, 0, "", ""},
        CasoG{"inteiroZeroObrigatorio", G::tcgInteiro, 2, 5, 1, 0, "<f>00</f>", ""},
        CasoG{"decimal2", G::tcgDecimal2, 1, 15, 1, 12.3, "<f>12.30</f>", ""},
        CasoG{"decimalCasasDemais", G::tcgDecimal2, 1, 15, 1, 12.345, "<f>12.35</f>",
              "Numero máximo de casas decimais permitidas 2"},
        CasoG{"decimal1", G::tcgDecimal1, 1, 15, 1, Currency::fromRaw(15000), "<f>1.5</f>", ""},
        CasoG{"decimal7NaoEscreve", G::tcgDecimal7, 0, 15, 0, 1.5, "", ""},
        CasoG{"decimal8", G::tcgDecimal8, 1, 15, 1, 1, "<f>1.00000000</f>", ""},
        CasoG{"textoObrigatorioVazio", G::tcgTexto, 1, 10, 1, QString(), "<f/>", "Nenhum valor informado"},
        CasoG{"textoLongo", G::tcgTexto, 1, 15, 1, QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
              "<f>ABCDEFGHIJKLMNOPQRST</f>", "Tamanho maior que o máximo permitido [ABCDEFGHIJKLMNOPQRST]"},
        CasoG{"textoCurto", G::tcgTexto, 3, 15, 1, QStringLiteral("A"), "<f>A</f>",
              "Tamanho menor que o mínimo permitido [A]"},
        CasoG{"textoEntidades", G::tcgTexto, 1, 30, 1, QStringLiteral("Pão & <b>  x"),
              "<f>Pao &amp; &lt;b&gt; x</f>", ""},
        CasoG{"digitosInvalidos", G::tcgDigitos, 1, 5, 1, QStringLiteral("1a"), "<f>1a</f>",
              "Conteúdo inválido"},
        CasoG{"data", G::tcgData, 10, 10, 1, TMcVariant::DataHora(dh(2024, 2, 5)), "<f>2024-02-05</f>", ""},
        CasoG{"dataHora", G::tcgDataHora, 19, 19, 1, TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)),
              "<f>2024-02-05T08:07:06</f>", ""},
        CasoG{"dataHoraCompacta", G::tcgDataHoraCompacta, 14, 14, 1,
              TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)), "<f>20240205080706</f>", ""},
        CasoG{"dataDMA", G::tcgDataDMA, 10, 10, 1, TMcVariant::DataHora(dh(2024, 2, 5)), "<f>05/02/2024</f>",
              ""},
        CasoG{"horaCompacta", G::tcgHoraCompacta, 6, 6, 1, TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)),
              "<f>080706</f>", ""},
        CasoG{"logico", G::tcgLogico, 1, 5, 1, true, "<f>true</f>", ""},
        CasoG{"textoNumerico", G::tcgTextoNumerico, 4, 5, 1, QStringLiteral("7"), "<f>0007</f>", ""},
        CasoG{"negativo", G::tcgTexto, 1, 5, -1, QStringLiteral("x"), "", ""}));

TEST(DfeXmlGerador, SuprimirDecimaisEOpcoes) {
    TGerador g;
    g.Opcoes.SuprimirDecimais = true;
    g.EscreverCampo(G::tcgDecimal2, QStringLiteral("Z"), QStringLiteral("v"), 1, 15, 1, 12.0);
    g.EscreverCampo(G::tcgDecimal2, QStringLiteral("Z"), QStringLiteral("v"), 1, 15, 1, 12.5);
    EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<v>12</v><v>12.50</v>"));
    TGerador h;
    h.Opcoes.TagVaziaNoFormatoResumido = false;
    h.Opcoes.DecimalChar = u',';
    h.Prefixo = QStringLiteral("p:");
    h.EscreverCampo(G::tcgTexto, QStringLiteral("Z"), QStringLiteral("a"), 1, 5, 1, QString(), {}, true,
                    QStringLiteral("x=\"1\""));
    h.EscreverCampo(G::tcgDecimal2, QStringLiteral("Z"), QStringLiteral("b"), 1, 15, 1, 1.5, {}, true,
                    QStringLiteral("y=\"2\""));
    EXPECT_EQ(h.ArquivoFormatoXML, QStringLiteral("<p:a x=\"1\"></p:a><p:b y=\"2\">1,50</p:b>"));
}

TEST(DfeXmlGerador, GruposEIdentacao) {
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.Opcoes.FormatoAlerta = QStringLiteral("%TAGNIVEL%|%MSG%");
    g.EscreverGrupo(QStringLiteral("NFe xmlns=\"urn:x\""), QStringLiteral("A01"));
    g.EscreverGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    g.EscreverCampo(G::tcgTexto, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, QString());
    g.EscreverGrupo(QStringLiteral("/ide"), {});
    g.EscreverGrupo(QStringLiteral("/NFe"), {});
    EXPECT_EQ(g.ArquivoFormatoXML,
              QStringLiteral("<NFe xmlns=\"urn:x\">\r\n   <ide>\r\n      <cUF/>\r\n   </ide>\r\n</NFe>\r\n"));
    // The path names each group as opened, attributes included; a closing removes the bare name only.
    EXPECT_EQ(g.ListaDeAlertas,
              QStringList{QStringLiteral("<NFe xmlns=\"urn:x\"><ide>|Nenhum valor informado")});
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<NFe xmlns=\"urn:x\">"));
    EXPECT_EQ(g.IDNivel, QString());
}

// An item's alerts name the item they belong to; closing the item cuts the path before it.
TEST(DfeXmlGerador, CaminhoDoAlertaNomeiaOItem) {
    TGerador g;
    g.Opcoes.FormatoAlerta = QStringLiteral("%TAGNIVEL%|%MSG%");
    g.EscreverGrupo(QStringLiteral("infNFe"), QStringLiteral("A01"));
    for (const char* item : {"1", "2"}) {
        g.EscreverGrupo(QStringLiteral("det nItem=\"%1\"").arg(QLatin1String(item)), QStringLiteral("H01"));
        g.EscreverGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
        g.EscreverCampo(G::tcgTexto, QStringLiteral("I02"), QStringLiteral("cProd"), 1, 60, 1, QString());
        g.EscreverGrupo(QStringLiteral("/prod"), {});
        g.EscreverGrupo(QStringLiteral("/det"), {});
        EXPECT_EQ(g.TagNivel(), QStringLiteral("<infNFe>"));
    }
    EXPECT_EQ(g.ListaDeAlertas,
              (QStringList{QStringLiteral("<infNFe><det nItem=\"1\"><prod>|Nenhum valor informado"),
                           QStringLiteral("<infNFe><det nItem=\"2\"><prod>|Nenhum valor informado")}));
}

TEST(DfeXmlGerador, TextoPlanoPeloLayout) {
    TGerador g;
    g.LayoutArquivoTXT = {QStringLiteral("<B01>B|cUF¨|natOp¨"), QStringLiteral("<C01>C|xNome¨")};
    g.EscreverGrupo(QStringLiteral("ide"), QStringLiteral("b01"));
    g.EscreverCampo(G::tcgInteiro, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, 35);
    g.EscreverCampo(G::tcgTexto, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1,
                    QStringLiteral("VENDA"));
    EXPECT_EQ(g.ArquivoFormatoTXT, QStringLiteral("<B01>B|35|VENDA\r"));
}

TEST(DfeXmlGerador, AssinaturaEscritaPeloGerador) {
    TSignature s;
    s.URI = QStringLiteral("#ID1");
    s.DigestValue = QStringLiteral("ZGln");
    s.SignatureValue = QStringLiteral("c2ln");
    s.X509Certificate = QStringLiteral("Y2Vy");
    EXPECT_TRUE(s.GerarXml());
    const QString xml = s.Gerador().ArquivoFormatoXML;
    EXPECT_TRUE(xml.startsWith(
        QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Reference URI=\"#ID1\"><Transforms>")));
    EXPECT_TRUE(xml.endsWith(
        QStringLiteral("<X509Certificate>Y2Vy</X509Certificate></X509Data></KeyInfo></Signature>")));
    TSignature vazia;
    EXPECT_FALSE(vazia.GerarXml());
    EXPECT_EQ(vazia.Gerador().ListaDeAlertas.size(), 3);
}

const QString kNota = QStringLiteral(
    "<NFe><infNFe Id=\"NFe1\" "
    "versao=\"4.00\"><ide><cUF>35</cUF><dhEmi>2024-02-05T08:07:06-03:00</dhEmi></ide>"
    "<det nItem=\"1\"><prod><cProd>A</cProd><vProd>10.50</vProd></prod></det>"
    "<det nItem=\"2\"><prod><cProd>B</cProd><vProd>-12</vProd><xProd>P&amp;B</xProd></prod></det>"
    "</infNFe></NFe>");

TEST(DfeXmlLeitor, ExtrairGrupoECampos) {
    TLeitor l;
    l.Arquivo = kNota;
    EXPECT_EQ(l.ExtrairGrupo(1, QStringLiteral("infNFe")).left(40),
              QStringLiteral("<infNFe Id=\"NFe1\" versao=\"4.00\"><ide><cU"));
    EXPECT_EQ(l.LerAtributo(QStringLiteral("versao"), QStringLiteral("infNFe")), QStringLiteral("4.00"));
    const QString det2 = l.ExtrairGrupo(2, QStringLiteral("det"), 2);
    EXPECT_TRUE(det2.startsWith(QStringLiteral("<det nItem=\"2\">"))) << det2.toStdString();
    EXPECT_TRUE(det2.endsWith(QStringLiteral("</det>")));
    EXPECT_EQ(l.LerAtributo(QStringLiteral("nItem")), QStringLiteral("2"));
    EXPECT_EQ(l.LerCampoTipado(G::tcgTexto, QStringLiteral("cProd")).texto(), QStringLiteral("B"));
    EXPECT_EQ(l.LerCampoTipado(G::tcgTexto, QStringLiteral("xProd")).texto(), QStringLiteral("P&B"));
    EXPECT_EQ(l.LerCampoTipado(G::tcgInteiro, QStringLiteral("vProd")).toInt64(), 12); // digits only
    EXPECT_DOUBLE_EQ(l.LerCampoTipado(G::tcgDecimal2, QStringLiteral("VPROD")).toDouble(), -12.0);
    EXPECT_EQ(l.ExtrairGrupo(2, QStringLiteral("det"), 3), QString());
    EXPECT_TRUE(l.Grupo.startsWith(QStringLiteral("<det nItem=\"2\">"))); // unchanged
    l.ExtrairGrupo(1, QStringLiteral("ide"));
    EXPECT_EQ(DateTimeTodh(l.LerCampoTipado(G::tcgDataHora, QStringLiteral("dhEmi")).toDateTime()),
              QStringLiteral("2024-02-05T08:07:06"));
    EXPECT_EQ(l.LerCampoTipado(G::tcgData, QStringLiteral("ausente")).toDateTime(), 0.0);
    EXPECT_THROW(l.LerCampoTipado(G::tcgLogico, QStringLiteral("cUF")), EMcException);
    EXPECT_THROW(l.LerCampoTipado(G::tcgTextoBruto, QStringLiteral("cUF")), EMcException);
}

// A tag with attributes: the content begins after its own opening tag's ">", so a ">" written plainly in
// the text (XML allows it) stays in the value.
TEST(DfeXmlLeitor, CampoComAtributosComecaAoFimDaPropriaTag) {
    TLeitor l;
    l.Grupo = QStringLiteral("<obs xCampo=\"nota\">peso > 10kg</obs><n a=\"1\">7</n>");
    EXPECT_EQ(l.LerCampoTipado(G::tcgTexto, QStringLiteral("obs")).texto(), QStringLiteral("peso > 10kg"));
    EXPECT_EQ(l.LerCampoTipado(G::tcgInteiro, QStringLiteral("n")).toInt64(), 7);
}

TEST(DfeXmlLeitor, FormasDeDataHoraEDecimaisInteiros) {
    TLeitor l;
    l.Grupo = QStringLiteral(
        "<a>05/02/2024 08:07:06</a><b>05/02/202408:07:06</b><c>1050</c><d>05022024</d><e>2024-02-30</e>");
    EXPECT_EQ(DateTimeTodh(l.LerCampoTipado(G::tcgDataHora, QStringLiteral("a")).toDateTime()),
              QStringLiteral("2024-02-05T08:07:06"));
    EXPECT_EQ(DateTimeTodh(l.LerCampoTipado(G::tcgDataHora, QStringLiteral("b")).toDateTime()),
              QStringLiteral("2024-02-05T08:07:06"));
    EXPECT_EQ(DateTimeTodh(l.LerCampoTipado(G::tcgDataCompactaDMA, QStringLiteral("d")).toDateTime()),
              QStringLiteral("2024-02-05T00:00:00"));
    EXPECT_THROW(l.LerCampoTipado(G::tcgData, QStringLiteral("e")), EConvertError);
    l.FloatIsIntString = true;
    EXPECT_DOUBLE_EQ(l.LerCampoTipado(G::tcgDecimal2, QStringLiteral("c")).toDouble(), 10.5);
    l.FloatIsIntString = false;
    EXPECT_DOUBLE_EQ(l.LerCampoTipado(G::tcgDecimal2, QStringLiteral("c")).toDouble(), 1050.0);
}

TEST(DfeXmlLeitor, ConversaoGlobalAtendePrimeiro) {
    DefinirConversaoLeitor(
        [](TTipoCampoGerador tipo, const QString& tag, const QString& conteudo, TMcVariant& v) {
            if (tipo != TTipoCampoGerador::tcgTexto || tag != u"x")
                return false;
            v = TMcVariant(conteudo.toUpper());
            return true;
        });
    TLeitor l;
    l.Grupo = QStringLiteral("<x>abc</x><y>abc</y>");
    EXPECT_EQ(l.LerCampoTipado(G::tcgTexto, QStringLiteral("x")).texto(), QStringLiteral("ABC"));
    EXPECT_EQ(l.LerCampoTipado(G::tcgTexto, QStringLiteral("y")).texto(), QStringLiteral("abc"));
    DefinirConversaoLeitor(nullptr);
}

TEST(DfeXmlLeitor, CarregarArquivoEAtributoComAspasSimples) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file(QStringLiteral("a.xml")), "<r a='x &amp; y'><s a=\"2\"/></r>");
    TLeitor l;
    ASSERT_TRUE(l.CarregarArquivo(dir.file(QStringLiteral("a.xml"))));
    EXPECT_FALSE(l.CarregarArquivo(dir.file(QStringLiteral("nada.xml"))));
    // Attributes are read from the current group: with none, there is nothing to read.
    EXPECT_EQ(l.LerAtributo(QStringLiteral("a")), QString());
    l.ExtrairGrupo(1, QStringLiteral("r"));
    EXPECT_EQ(l.LerAtributo(QStringLiteral("a")), QStringLiteral("x & y"));
    EXPECT_EQ(l.LerAtributo(QStringLiteral("a"), QStringLiteral("s")), QStringLiteral("2"));
    EXPECT_EQ(l.LerAtributo(QString()), QString());
    // A file beyond the fiscal document limit is refused before it is taken in.
    QFile grande(dir.file(QStringLiteral("grande.xml")));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    grande.resize(LimitesXml::DocumentoFiscal + 1);
    grande.close();
    EXPECT_THROW(l.CarregarArquivo(grande.fileName()), EMcDFeException);
    EXPECT_TRUE(l.Arquivo.startsWith(QStringLiteral("<r a="))); // what was loaded stays
}

} // namespace
