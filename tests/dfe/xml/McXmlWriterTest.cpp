/*
 * Checks the XML writer base through a minimal subclass: how a typed value becomes an element,
 * when the element is left out, and which alerts pile up in ListaDeAlertas. Fields come back as
 * owned nodes, so a test can compare one alone or append it to a root, move the root into the
 * writer's document and compare the whole text. Alerts stay in the writer until cleared, and bad
 * content mostly yields an alert beside the written element, not an exception. Two tests also hand
 * their output to the official schemas, and skip that last step when the schema file is absent.
 */
#include "dfe/xml/McXmlWriter.h"
#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/support/TestSupport.h"

#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include <QFile>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using T = TTipoCampoXml;

// The tests call the field methods directly, so GerarXml has nothing to build and just reports
// success.
class EscritorTeste : public TMcXmlWriter {
  public:
    bool GerarXml() override { return true; }

  protected:
    // Replaces the alert format with one that has no level placeholder, so expected alerts are
    // short, such as "ID:X01/campo(Descr) - Conteúdo inválido."
    std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override {
        auto o = std::make_unique<TMcXmlWriterOptions>();
        o->FormatoAlerta = QStringLiteral("ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
        return o;
    }
};

// Year, month, day, then an optional time that defaults to midnight. The midnight default matters
// in horaZeroOpcional, where an optional time field of zero is left out.
TDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi, s));
}

// One call of AdicionarCampo with its two results, which are independent: an element can come with
// an alert, without one, or be missing while an alert is still raised, as in
// digitosVaziosOpcional.
struct Caso {
    const char* nome;
    // Types the writer does not handle, the rows named NaoTratado, give an empty element and no
    // alert, even when ocorrencias is 0 and a value was passed.
    T tipo;
    // minimo and maximo bound the length; text outside them is written uncut, with an alert. In
    // ocorrencias, 1 forces the element to exist, 0 drops it when the value is empty or a zero
    // number, date or time, and -1 drops it with no alert even for the invalid "12A". A false
    // boolean is not taken as empty: it is written with ocorrencias 0.
    int16_t minimo, maximo, ocorrencias;
    // The kind held by the variant matters, not just its value: 123456789012 is written in full by
    // tcxInteiro64, but does not fit 32 bits and becomes 0 under tcxInteiro, without an alert.
    TMcVariant valor;
    const char* xml;    // nullptr: no element
    const char* alerta; // the alert message, or "" for none
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class DfeXmlAdicionarCampo : public ::testing::TestWithParam<Caso> {};

// Each row uses a new writer, so the alert list holds only what this one call added.
TEST_P(DfeXmlAdicionarCampo, Tabela) {
    const Caso& c = GetParam();
    EscritorTeste w;
    auto no = w.AdicionarCampo(c.tipo, QStringLiteral("X01"), QStringLiteral("campo"), c.minimo, c.maximo,
                               c.ocorrencias, c.valor, QStringLiteral("Descr"));
    if (c.xml) {
        // Stops here when the node is missing, since the next line dereferences it.
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(no->OuterXml(), QString::fromUtf8(c.xml));
    } else {
        EXPECT_EQ(no, nullptr);
    }
    const QString esperado = QString::fromUtf8(c.alerta);
    // An empty expectation demands an empty list; otherwise exactly one alert is required, so a
    // second, unexpected one fails the row.
    if (esperado.isEmpty()) {
        EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'|').toStdString();
    } else {
        ASSERT_EQ(w.ListaDeAlertas.size(), 1) << w.ListaDeAlertas.join(u'|').toStdString();
        // Rows carry the message alone; the id, tag and description are the same for the whole
        // table and are wrapped around it here.
        EXPECT_EQ(w.ListaDeAlertas[0], QStringLiteral("ID:X01/campo(Descr) - %1.").arg(esperado));
    }
}

// Twenty letters against a maximum of 15 in textoLongo: the alert quotes the value and the element
// keeps all twenty.
const QString k20 = QStringLiteral("ABCDEFGHIJKLMNOPQRST");

INSTANTIATE_TEST_SUITE_P(
    DfeXml, DfeXmlAdicionarCampo,
    ::testing::Values(
        Caso{"negativo", T::tcxTexto, 1, 10, -1, QString(), nullptr, ""},
        Caso{"negativoComValor", T::tcxDigitos, 1, 1, -1, QStringLiteral("12A"), nullptr, ""},
        // A mandatory element is always written: empty, with its alert, when it has no value.
        Caso{"textoObrigatorioVazio", T::tcxTexto, 1, 10, 1, QString(), "<campo/>", "Nenhum valor informado"},
        Caso{"textoOpcionalVazio", T::tcxTexto, 1, 10, 0, QString(), nullptr, ""},
        Caso{"textoObrigatorioMin0Vazio", T::tcxTexto, 0, 10, 1, QString(), "<campo/>", ""},
        Caso{"textoUmaLetra", T::tcxTexto, 2, 10, 1, QStringLiteral("A"), "<campo>A</campo>", ""},
        Caso{"textoCurto", T::tcxTexto, 3, 10, 1, QStringLiteral("AB"), "<campo>AB</campo>",
             "Tamanho menor que o mínimo permitido [AB]"},
        Caso{"textoLongo", T::tcxTexto, 1, 15, 1, k20, "<campo>ABCDEFGHIJKLMNOPQRST</campo>",
             "Tamanho maior que o máximo permitido [ABCDEFGHIJKLMNOPQRST]"},
        Caso{"textoApara", T::tcxTexto, 1, 10, 1, QStringLiteral("  a b  "), "<campo>a b</campo>", ""},
        Caso{"textoOriginal", T::tcxTextoOriginal, 0, 10, 1, QStringLiteral(" a "), "<campo>a</campo>", ""},
        Caso{"inteiroZeros", T::tcxInteiro, 3, 3, 1, 7, "<campo>007</campo>", ""},
        Caso{"inteiroZeroOpcional", T::tcxInteiro, 3, 3, 0, 0, nullptr, ""},
        Caso{"inteiroZeroObrigatorio", T::tcxInteiro, 3, 3, 1, 0, "<campo>000</campo>", ""},
        Caso{"inteiroNegativo", T::tcxInteiro, 4, 4, 1, -5, "<campo>00-5</campo>", ""},
        Caso{"inteiroNaoInteiro", T::tcxInteiro, 1, 3, 1, 3.7, "<campo>0</campo>", ""},
        Caso{"inteiroTexto", T::tcxInteiro, 1, 3, 1, QStringLiteral("x"), "<campo>0</campo>", ""},
        Caso{"inteiro64", T::tcxInteiro64, 1, 15, 1, 123456789012LL, "<campo>123456789012</campo>", ""},
        Caso{"inteiroForaDe32", T::tcxInteiro, 1, 15, 1, 123456789012LL, "<campo>0</campo>", ""},
        Caso{"decimal2", T::tcxDecimal2, 1, 13, 1, 987.5, "<campo>987.50</campo>", ""},
        Caso{"decimal2Moeda", T::tcxDecimal2, 1, 13, 1, Currency::fromRaw(123456), "<campo>12.35</campo>",
             ""},
        Caso{"decimal2ZerosAEsquerda", T::tcxDecimal2, 4, 13, 1, 1.5, "<campo>01.50</campo>", ""},
        Caso{"decimalMaximoConta1", T::tcxDecimal2, 1, 5, 1, 987.5, "<campo>987.50</campo>", ""},
        Caso{"decimalMaximoExcedido", T::tcxDecimal2, 1, 4, 1, 987.5, "<campo>987.50</campo>",
             "Tamanho maior que o máximo permitido [987.5]"},
        Caso{"decimalInvalido", T::tcxDecimal4, 1, 13, 1, QStringLiteral("abc"), "<campo>0.00</campo>", ""},
        Caso{"decimalZeroOpcional", T::tcxDecimal2, 1, 13, 0, 0.0, nullptr, ""},
        Caso{"decimalZeroObrigatorio", T::tcxDecimal2, 1, 13, 1, Currency(), "<campo>0.00</campo>", ""},
        Caso{"decimal3", T::tcxDecimal3, 1, 13, 1, Currency::fromRaw(12345), "<campo>1.235</campo>", ""},
        Caso{"decimal4", T::tcxDecimal4, 1, 15, 1, Currency::fromRaw(-12345), "<campo>-1.2345</campo>", ""},
        Caso{"decimal5", T::tcxDecimal5, 1, 15, 1, 1, "<campo>1.00000</campo>", ""},
        Caso{"decimal6", T::tcxDecimal6, 1, 15, 1, 0.1234567, "<campo>0.123457</campo>", ""},
        Caso{"decimal7", T::tcxDecimal7, 1, 15, 1, Currency::fromRaw(10001), "<campo>1.0001000</campo>", ""},
        Caso{"decimal8", T::tcxDecimal8, 1, 15, 1, QStringLiteral("2,5"), "<campo>2.50000000</campo>", ""},
        Caso{"decimal10", T::tcxDecimal10, 1, 15, 1, Currency::fromRaw(1), "<campo>0.0001000000</campo>", ""},
        Caso{"decimal1NaoTratado", T::tcxDecimal1, 1, 15, 0, 5.0, "<campo/>", ""},
        Caso{"data", T::tcxData, 10, 10, 1, TMcVariant::DataHora(dh(2024, 2, 5)), "<campo>2024-02-05</campo>",
             ""},
        Caso{"dataVaziaOpcional", T::tcxData, 10, 10, 0, TMcVariant::DataHora(0), nullptr, ""},
        Caso{"dataVaziaObrigatoria", T::tcxData, 10, 10, 1, TMcVariant::DataHora(0), "<campo/>",
             "Nenhum valor informado"},
        Caso{"dataHora", T::tcxDataHora, 19, 19, 1, TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)),
             "<campo>2024-02-05T08:07:06</campo>", ""},
        Caso{"dataHoraSoHora", T::tcxDataHora, 19, 19, 0, TMcVariant::DataHora(0.5), nullptr, ""},
        Caso{"hora", T::tcxHora, 8, 8, 1, TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)),
             "<campo>08:07:06</campo>", ""},
        Caso{"horaZeroOpcional", T::tcxHora, 8, 8, 0, TMcVariant::DataHora(dh(2024, 2, 5)), nullptr, ""},
        Caso{"dataCompacta", T::tcxDataCompacta, 8, 8, 1, TMcVariant::DataHora(dh(2024, 2, 5)),
             "<campo>20240205</campo>", ""},
        Caso{"horaCompacta", T::tcxHoraCompacta, 6, 6, 1, TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)),
             "<campo>080706</campo>", ""},
        Caso{"dataDMA", T::tcxDataDMA, 10, 10, 1, TMcVariant::DataHora(dh(2024, 2, 5)),
             "<campo>05/02/2024</campo>", ""},
        Caso{"digitos", T::tcxDigitos, 1, 5, 1, QStringLiteral("123"), "<campo>123</campo>", ""},
        Caso{"digitosInvalidos", T::tcxDigitos, 1, 5, 1, QStringLiteral("12A"), "<campo>12A</campo>",
             "Conteúdo inválido"},
        Caso{"digitosVaziosOpcional", T::tcxDigitos, 0, 5, 0, QString(), nullptr, "Conteúdo inválido"},
        Caso{"logico", T::tcxLogico, 1, 5, 1, true, "<campo>true</campo>", ""},
        Caso{"logicoFalso", T::tcxLogico, 1, 5, 0, false, "<campo>false</campo>", ""},
        Caso{"textoNumerico", T::tcxTextoNumerico, 5, 5, 1, QStringLiteral(" 12 "), "<campo>00012</campo>",
             ""},
        Caso{"dataMDANaoTratado", T::tcxDataMDA, 1, 5, 1, QStringLiteral("x"), "<campo/>", ""},
        Caso{"dataAlternativaNaoTratado", T::tcxDataAlternativa, 1, 5, 0, TMcVariant::DataHora(1.0),
             "<campo/>", ""},
        Caso{"logicoAlternativoNaoTratado", T::tcxLogicoAlternativo, 1, 5, 1, true, "<campo/>", ""},
        Caso{"dataCompactaDMANaoTratado", T::tcxDataCompactaDMA, 1, 8, 0, QStringLiteral("05022024"),
             "<campo/>", ""}));

// Unlike the numeric types, which fall back to zero, a date field given text that is no date
// throws, so a caller building a whole document must expect the exception.
TEST(DfeXmlWriter, DataInvalidaLevantaErro) {
    EscritorTeste w;
    EXPECT_THROW(w.AdicionarCampo(T::tcxData, QStringLiteral("X"), QStringLiteral("d"), 10, 10, 1,
                                  QStringLiteral("amanhã")),
                 EVariantTypeCastError);
}

// The filter, on in the first call, drops accents, folds the double space into one and turns the
// CR LF pair into a single semicolon; markup characters are then escaped. The attribute goes in as
// name="value" text, and the equals sign inside its value survives.
TEST(DfeXmlWriter, FiltroDoTextoEAtributo) {
    EscritorTeste w;
    auto no =
        w.AdicionarCampo(T::tcxTexto, QStringLiteral("X"), QStringLiteral("xObs"), 1, 100, 1,
                         QStringLiteral("Ação  de\r\nteste & <x>"), {}, true, QStringLiteral("id=\"a=b\""));
    EXPECT_EQ(no->OuterXml(), QStringLiteral("<xObs id=\"a=b\">Acao de;teste &amp; &lt;x&gt;</xObs>"));
    // The false argument turns the filter off: accents and the double space stay as given.
    auto cru = w.AdicionarCampo(T::tcxTexto, QStringLiteral("X"), QStringLiteral("x"), 1, 100, 1,
                                QStringLiteral("Ação  a"), {}, false);
    EXPECT_EQ(cru->GetContent(), QStringLiteral("Ação  a"));
    // With the filter off, a value that is already a CDATA section is written as one, so the
    // ampersand of the address is not escaped.
    auto cdata = w.AdicionarCampo(T::tcxTexto, QStringLiteral("X"), QStringLiteral("qrCode"), 1, 100, 1,
                                  QStringLiteral("<![CDATA[https://x?p=1&q=2]]>"), {}, false);
    EXPECT_EQ(cdata->OuterXml(), QStringLiteral("<qrCode><![CDATA[https://x?p=1&q=2]]></qrCode>"));
}

TEST(DfeXmlWriter, FormatoDeAlertaPadrao) {
    struct W : TMcXmlWriter {
        bool GerarXml() override { return true; }
        // Plain options, so the alerts below show the default format instead of the short one of
        // EscritorTeste.
        std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override {
            return std::make_unique<TMcXmlWriterOptions>();
        }
    } w;
    // A zero at minimum length 2 is written as 00, which satisfies the minimum; this call must
    // leave the list empty for the counts that follow.
    w.AdicionarCampo(T::tcxInteiro, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, 0,
                     QStringLiteral(" Código IBGE da UF "));
    // %TAGNIVEL% stays as the format has it: this writer keeps no path of groups.
    ASSERT_EQ(w.ListaDeAlertas.size(), 0); // a mandatory zero is written with its zeros
    // The description is passed with outer blanks and the alert below has none.
    w.AdicionarCampo(T::tcxTexto, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, QString(),
                     QStringLiteral(" Código IBGE da UF "));
    ASSERT_EQ(w.ListaDeAlertas.size(), 1);
    EXPECT_EQ(w.ListaDeAlertas[0],
              QStringLiteral("TAG:%TAGNIVEL% ID:B02/cUF(Código IBGE da UF) - Nenhum valor informado."));
    // A message made only of blanks is not recorded, so the count stays at 1.
    w.RegistrarAlerta(QStringLiteral("B02"), QStringLiteral("cUF"), {}, QStringLiteral("   "));
    EXPECT_EQ(w.ListaDeAlertas.size(), 1);
}

// The prefix goes on the root and on the fields alike. With a prefix, the empty mandatory field is
// written as a pair of tags, not in the short form seen in the table.
TEST(DfeXmlWriter, PrefixoEDocumento) {
    EscritorTeste w;
    w.Prefixo = QStringLiteral("nfe");
    auto raiz = w.CreateElement(QStringLiteral("NFe"));
    raiz->AppendChild(
        w.AdicionarCampo(T::tcxTexto, QStringLiteral("X"), QStringLiteral("a"), 0, 5, 1, QString()));
    // This field is optional and empty, so AdicionarCampo returns null; AppendChild must accept
    // that and add nothing, which lets callers append without testing each field.
    raiz->AppendChild(
        w.AdicionarCampo(T::tcxTexto, QStringLiteral("X"), QStringLiteral("b"), 0, 5, 0, QString()));
    // The root is complete before it is moved into the document; raiz must not be used afterwards.
    w.Document().SetRoot(std::move(raiz));
    EXPECT_EQ(w.GetXml().trimmed(), QStringLiteral("<nfe:NFe><nfe:a></nfe:a></nfe:NFe>"));
}

struct CasoCNPJCPF {
    const char* valor;
    // zeros asks for padding to the full length, 11 for a CPF and 14 for a CNPJ. obrigatorio
    // decides whether an empty value is written: if so it becomes a CNPJ of fourteen zeros with an
    // alert, otherwise there is no node and no alert.
    bool obrigatorio, zeros;
    const char* xml;
    QStringList alertas;
};

// The digits left after removing punctuation pick the tag: 4 or 11 of them make a CPF, 12 or 14 a
// CNPJ. A wrong check digit, 24 in place of 25, only raises an alert. Twelve digits without
// padding raise two, one for the failed CNPJ and one for the length under the joint id E02-E03;
// padded to 00112223330001 the length is right and only the first remains. The nine characters of
// 12ABC3450 are not padded although zeros is true, so they get both.
TEST(DfeXmlWriter, AddNodeCNPJCPF) {
    const std::vector<CasoCNPJCPF> casos = {
        {"529.982.247-25", true, true, "<CPF>52998224725</CPF>", {}},
        {"529.982.247-24",
         true,
         true,
         "<CPF>52998224724</CPF>",
         {QStringLiteral("ID:E03/CPF(CPF) - Conteúdo inválido.")}},
        {"11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        {"112223330001",
         true,
         false,
         "<CNPJ>112223330001</CNPJ>",
         {QStringLiteral("ID:E02/CNPJ(CNPJ) - Conteúdo inválido."),
          QStringLiteral("ID:E02-E03/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.")}},
        {"112223330001",
         true,
         true,
         "<CNPJ>00112223330001</CNPJ>",
         {QStringLiteral("ID:E02/CNPJ(CNPJ) - Conteúdo inválido.")}},
        {"",
         true,
         true,
         "<CNPJ>00000000000000</CNPJ>",
         {QStringLiteral("ID:E02/CNPJ(CNPJ) - Conteúdo inválido.")}},
        {"", false, true, nullptr, {}},
        {"1234",
         true,
         true,
         "<CPF>00000001234</CPF>",
         {QStringLiteral("ID:E03/CPF(CPF) - Conteúdo inválido.")}},
        // A letter makes a CNPJ at any length, written as typed: no zeros, never a CPF.
        {"12.abc.345/01de-35", true, true, "<CNPJ>12ABC34501DE35</CNPJ>", {}},
        {"12.ABC.345/01DE-99",
         true,
         true,
         "<CNPJ>12ABC34501DE99</CNPJ>",
         {QStringLiteral("ID:E02/CNPJ(CNPJ) - Conteúdo inválido.")}},
        {"12ABC3450",
         true,
         true,
         "<CNPJ>12ABC3450</CNPJ>",
         {QStringLiteral("ID:E02/CNPJ(CNPJ) - Conteúdo inválido."),
          QStringLiteral("ID:E02-E03/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.")}},
    };
    for (const auto& c : casos) {
        // A new writer for each value, because the whole alert list is compared below.
        EscritorTeste w;
        auto no = w.AddNodeCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), QString::fromUtf8(c.valor),
                                   c.obrigatorio, c.zeros);
        // Adds the value to the failure messages of this iteration, as every row shares the same
        // lines.
        SCOPED_TRACE(c.valor);
        if (c.xml) {
            ASSERT_NE(no, nullptr);
            EXPECT_EQ(no->OuterXml(), QString::fromUtf8(c.xml));
        } else {
            EXPECT_EQ(no, nullptr);
        }
        // Compares the content and the order of the alerts: the one for the CNPJ itself comes
        // before the one for the length.
        EXPECT_EQ(w.ListaDeAlertas, c.alertas);
    }
}

// The third argument decides the treatment: with 1058 the number is checked and written, with 249
// the given "123" is neither, and an empty element comes out without an alert. An optional empty
// value under 1058 gives no node but still raises alerts.
TEST(DfeXmlWriter, AddNodeCNPJ) {
    EscritorTeste w;
    EXPECT_EQ(w.AddNodeCNPJ(QStringLiteral("C02"), QString(), 1058, false), nullptr);
    // Once as an empty digits field, once as a failed CNPJ check.
    EXPECT_EQ(w.ListaDeAlertas, QStringList(2, QStringLiteral("ID:C02/CNPJ(CNPJ(MF)) - Conteúdo inválido.")));
    // The writer is reused, so the two alerts above must go before the next calls can be shown to
    // add none.
    w.ListaDeAlertas.clear();
    auto ext = w.AddNodeCNPJ(QStringLiteral("C02"), QStringLiteral("123"), 249, true);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->OuterXml(), QStringLiteral("<CNPJ/>"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty());
    // The punctuation is removed before writing, and a valid number adds no alert.
    auto br = w.AddNodeCNPJ(QStringLiteral("C02"), QStringLiteral("11.222.333/0001-81"), 1058, true);
    EXPECT_EQ(br->OuterXml(), QStringLiteral("<CNPJ>11222333000181</CNPJ>"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty());
}

TEST(DfeXmlWriter, AssinaturaVaziaValidaPeloXmllint) {
    EscritorTeste w;
    TSignature s;
    s.URI = QStringLiteral("#NFe35240511222333000181550010000000011000000017");
    s.DigestValue = QStringLiteral("ZGlnZXN0");
    s.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    s.X509Certificate = QStringLiteral("Y2VydA==");
    w.Prefixo = QStringLiteral("p"); // never applies to the signature
    // The element returned becomes the root directly, so the signature is a document by itself.
    w.Document().SetRoot(w.GerarAssinaturaVazia(s));
    const QString xml = w.GetXml();
    // The expected text ends in an open tag, so CanonicalizationMethod must be written with a
    // separate closing tag and not in the short form.
    EXPECT_TRUE(xml.startsWith(QStringLiteral(
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
        "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\">")))
        << xml.toStdString();

    // Read back through the helper, as written and with the "ds:" prefix on every element.
    QString prefixada = xml;
    // Puts the prefix after each "<" or "</" that is followed by a letter, so <SignedInfo> becomes
    // <ds:SignedInfo> and </SignedInfo> becomes </ds:SignedInfo>. The next replacement binds that
    // prefix to the signature namespace; without it the prefix would be undeclared.
    prefixada.replace(QRegularExpression(QStringLiteral("<(/?)([A-Za-z])")), QStringLiteral("<\\1ds:\\2"));
    prefixada.replace(QStringLiteral("xmlns="), QStringLiteral("xmlns:ds="));
    EXPECT_TRUE(prefixada.contains(QStringLiteral("<ds:SignedInfo><ds:CanonicalizationMethod")));
    // Both spellings must yield the same four fields, so the reader can't depend on the prefix.
    for (const QString& texto : {xml, prefixada}) {
        TMcXmlDocument d;
        d.LoadFromXml(texto);
        ASSERT_NE(d.Root(), nullptr) << texto.toStdString();
        // Declared inside the loop, so values read from the first text can't make the second pass.
        TSignature lida;
        LerAssinaturaNo(d.Root(), lida);
        EXPECT_EQ(lida.URI, s.URI);
        EXPECT_EQ(lida.DigestValue, s.DigestValue);
        EXPECT_EQ(lida.SignatureValue, s.SignatureValue);
        EXPECT_EQ(lida.X509Certificate, s.X509Certificate);
    }

    // The official signature schema accepts it.
    const QString xsd = testsupport::schemasDir() + QStringLiteral("/nfe/xmldsig-core-schema_v1.01.xsd");
    // Skipping ends the test here, after the checks above have already run; the result then shows
    // as skipped, not passed.
    if (!QFile::exists(xsd))
        GTEST_SKIP() << "schema ausente: " << xsd.toStdString();
    const QString arq =
        testsupport::artifactsDir(QStringLiteral("xml")) + QStringLiteral("/assinatura-vazia.xml");
    // The validator works on a file, so the text is saved first, in UTF-8, among the test
    // artifacts.
    testsupport::writeFile(arq, xml.toUtf8());
    EXPECT_TRUE(testsupport::SchemaConfere(arq, xsd));
}

TEST(DfeXmlWriter, EscritaDeterministica) {
    // Each call builds its own writer and document, so the two results share no state and equal
    // bytes mean the output depends on the input alone.
    auto gerar = [] {
        EscritorTeste w;
        auto raiz = w.CreateElement(QStringLiteral("r"), QStringLiteral("urn:x"));
        raiz->SetAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
        raiz->SetAttribute(QStringLiteral("Id"), QStringLiteral("a"));
        // Fifty values from 0 up to raw 604905, which is 60.4905 and is written 60.49, so rounding
        // is repeated as well.
        for (int i = 0; i < 50; ++i)
            raiz->AppendChild(w.AdicionarCampo(T::tcxDecimal2, QStringLiteral("X"), QStringLiteral("v"), 1,
                                               15, 1, Currency::fromRaw(i * 12345)));
        w.Document().SetRoot(std::move(raiz));
        return w.Document().SaveToUtf8();
    };
    const QByteArray a = gerar();
    EXPECT_EQ(a, gerar());
    // Attributes come out in the order they were set, after the namespace: versao stays before Id
    // and is not sorted.
    EXPECT_TRUE(a.startsWith("<r xmlns=\"urn:x\" versao=\"4.00\" Id=\"a\">"));
}

} // namespace

namespace {

// A small request written through the writer base is accepted by the official schema.
TEST(DfeXmlWriter, PedidoDeStatusValidoPeloSchemaOficial) {
    // The namespace is given to the root alone; the fields are created without one and the
    // expected text shows no xmlns on them, so they inherit the root's when read back.
    EscritorTeste w;
    auto raiz =
        w.CreateElement(QStringLiteral("consStatServ"), QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    raiz->SetAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    raiz->AppendChild(
        w.AdicionarCampo(T::tcxInteiro, QStringLiteral("FP03"), QStringLiteral("tpAmb"), 1, 1, 1, 2));
    raiz->AppendChild(
        w.AdicionarCampo(T::tcxInteiro, QStringLiteral("FP04"), QStringLiteral("cUF"), 2, 2, 1, 35));
    raiz->AppendChild(w.AdicionarCampo(T::tcxTexto, QStringLiteral("FP05"), QStringLiteral("xServ"), 1, 6, 1,
                                       QStringLiteral("STATUS")));
    w.Document().SetRoot(std::move(raiz));
    const QByteArray xml = w.Document().SaveToUtf8();
    // Fixes the exact text, including the order of the children, which is the order of the
    // AppendChild calls. Outer blanks are trimmed only for this comparison; the file validated
    // below holds the bytes as saved.
    EXPECT_EQ(xml.trimmed(),
              QByteArray("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                         "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"));
    // None of the three fields may raise an alert: each value fits the length limits passed with
    // it.
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty());

    const QString xsd = testsupport::schemasDir() + QStringLiteral("/nfe/consStatServ_v4.00.xsd");
    // The comparison above does not need the schema, so it still runs where the file is not
    // installed.
    if (!QFile::exists(xsd))
        GTEST_SKIP() << "schema ausente: " << xsd.toStdString();
    const QString arq =
        testsupport::artifactsDir(QStringLiteral("nfe")) + QStringLiteral("/consStatServ-escritor.xml");
    testsupport::writeFile(arq, xml);
    EXPECT_TRUE(testsupport::SchemaConfere(arq, xsd));
}

} // namespace
