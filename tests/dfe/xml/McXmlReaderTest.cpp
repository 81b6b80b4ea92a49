#include "dfe/xml/McXmlReader.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/dfe/xml/ImprimirQt.h"

#include <gtest/gtest.h>

namespace {

using T = TTipoCampoXml;

TMcVariant ler(const QString& conteudo, T tipo) {
    TMcXmlDocument d;
    d.LoadFromXml(QStringLiteral("<v>%1</v>").arg(conteudo));
    return LerConteudoNo(d.Root(), tipo);
}

TEST(DfeXmlReader, InteirosSoOsDigitos) {
    EXPECT_EQ(ler(QStringLiteral("00012"), T::tcxInteiro).toInt64(), 12);
    EXPECT_EQ(ler(QStringLiteral("-5"), T::tcxInteiro).toInt64(), 5);
    EXPECT_EQ(ler(QStringLiteral(""), T::tcxInteiro).toInt64(), 0);
    EXPECT_EQ(ler(QStringLiteral("99999999999"), T::tcxInteiro).toInt64(), 0); // too large for 32 bits
    EXPECT_EQ(ler(QStringLiteral("99999999999"), T::tcxInteiro64).toInt64(), 99999999999LL);
    EXPECT_EQ(ler(QStringLiteral("1.234"), T::tcxInteiro).toInt64(), 1234);
}

TEST(DfeXmlReader, Decimais) {
    const std::vector<std::pair<QString, double>> casos = {{QStringLiteral("1,5"), 1.5},
                                                           {QStringLiteral("1.5"), 1.5},
                                                           {QStringLiteral(" 987.50 "), 987.5},
                                                           {QStringLiteral("1.234,56"), 1234.56},
                                                           {QStringLiteral("1,234.56"), 1234.56},
                                                           {QStringLiteral(""), 0.0},
                                                           {QStringLiteral("abc"), 0.0},
                                                           {QStringLiteral("-0.0001"), -0.0001},
                                                           {QStringLiteral("0.1234567891"), 0.1234567891}};
    for (const auto& [texto, valor] : casos) {
        EXPECT_DOUBLE_EQ(ler(texto, T::tcxDecimal2).toDouble(), valor) << texto.toStdString();
        EXPECT_EQ(ler(texto, T::tcxDecimal10).tipo(), TMcVariant::Tipo::Flutuante);
    }
    EXPECT_EQ(ler(QStringLiteral("12.3456"), T::tcxDecimal4).toCurrency(), Currency::fromRaw(123456));
}

TEST(DfeXmlReader, DatasEHoras) {
    EXPECT_EQ(DateTimeTodh(ler(QStringLiteral("2024-02-05T08:07:06-03:00"), T::tcxDataHora).toDateTime()),
              QStringLiteral("2024-02-05T08:07:06"));
    EXPECT_EQ(DateTimeTodh(ler(QStringLiteral("2024-02-05"), T::tcxData).toDateTime()),
              QStringLiteral("2024-02-05T00:00:00"));
    EXPECT_EQ(DateTimeTodh(ler(QStringLiteral("20240205"), T::tcxDataCompacta).toDateTime()),
              QStringLiteral("2024-02-05T00:00:00"));
    EXPECT_EQ(DateTimeTodh(ler(QStringLiteral("05/02/2024"), T::tcxDataDMA).toDateTime()),
              QStringLiteral("2024-02-05T00:00:00"));
    EXPECT_EQ(DateTimeTodh(ler(QStringLiteral("02/05/2024"), T::tcxDataMDA).toDateTime()),
              QStringLiteral("2024-02-05T00:00:00"));
    EXPECT_EQ(DateTimeTodh(ler(QStringLiteral("05022024"), T::tcxDataCompactaDMA).toDateTime()),
              QStringLiteral("2024-02-05T00:00:00"));
    EXPECT_EQ(ler(QStringLiteral(""), T::tcxData).toDateTime(), 0.0);
    EXPECT_EQ(ler(QStringLiteral("0000-00-00"), T::tcxData).toDateTime(), 0.0);
    EXPECT_EQ(ler(QStringLiteral("sem data"), T::tcxDataHora).toDateTime(), 0.0);

    EXPECT_EQ(DateTimeToQTime(ler(QStringLiteral("08:07:06"), T::tcxHora).toDateTime()), QTime(8, 7, 6));
    EXPECT_EQ(DateTimeToQTime(ler(QStringLiteral("080706"), T::tcxHoraCompacta).toDateTime()),
              QTime(8, 7, 6));
    EXPECT_EQ(DateTimeToQTime(ler(QStringLiteral("08:07:xx"), T::tcxHora).toDateTime()), QTime(8, 7, 0));
    EXPECT_EQ(ler(QStringLiteral(""), T::tcxHora).toDateTime(), 0.0);
    try {
        ler(QStringLiteral("08:xx:00"), T::tcxHora);
        FAIL();
    } catch (const EMcXmlException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Node <v> com conteúdo inválido. ")))
            << e.Message().toStdString();
    }
}

// A text that makes no date reads as empty (0), whatever the kind of date field, instead of failing
// the whole document; only the fixed-position times keep raising.
TEST(DfeXmlReader, DataImpossivelLeVazia) {
    const std::vector<std::pair<const char*, T>> casos = {
        {"2024-02-30", T::tcxData},
        {"2024-13-01", T::tcxData},
        {"2023-02-29T10:00:00", T::tcxDataHora},
        {"2024-04-31T10:00:00-03:00", T::tcxDataHora},
        {"20241301", T::tcxDataCompacta},
        {"2024-00-10", T::tcxDataAlternativa},
        {"31/04/2024", T::tcxDataDMA},
        {"13/13/2024", T::tcxDataMDA},
        {"30022024", T::tcxDataCompactaDMA},
        {"3x022024", T::tcxDataCompactaDMA},
    };
    for (const auto& [texto, tipo] : casos) {
        TMcVariant v;
        ASSERT_NO_THROW(v = ler(QString::fromLatin1(texto), tipo)) << texto;
        EXPECT_EQ(v.toDateTime(), 0.0) << texto;
    }
    EXPECT_THROW(ler(QStringLiteral("25:00:00"), T::tcxHora), EMcXmlException);
}

TEST(DfeXmlReader, TextoELogico) {
    EXPECT_EQ(ler(QStringLiteral("  a &amp; b "), T::tcxTexto).texto(), QStringLiteral("a & b"));
    EXPECT_TRUE(ler(QStringLiteral("TRUE"), T::tcxLogico).toBool());
    EXPECT_FALSE(ler(QStringLiteral("1"), T::tcxLogico).toBool());
    EXPECT_FALSE(ler(QStringLiteral(""), T::tcxLogicoAlternativo).toBool());
    EXPECT_EQ(NormalizarBooleano(QStringLiteral("tRuE")), QStringLiteral("True"));
    EXPECT_EQ(LerConteudoNo(nullptr, T::tcxTexto).texto(), QString());
    EXPECT_EQ(LerConteudoNo(nullptr, T::tcxDecimal2).toDouble(), 0.0);
    EXPECT_EQ(LerConteudoNo(nullptr, T::tcxData).toDateTime(), 0.0);
}

TEST(DfeXmlReader, LerCNPJouCPF) {
    TMcXmlDocument d;
    d.LoadFromXml(QStringLiteral("<dest><CNPJ>   </CNPJ><CPF>52998224725</CPF></dest>"));
    EXPECT_EQ(LerCNPJouCPFNo(d.Root()), QStringLiteral("52998224725"));
    d.LoadFromXml(QStringLiteral("<dest><CNPJ>11222333000181</CNPJ><CPF>52998224725</CPF></dest>"));
    EXPECT_EQ(LerCNPJouCPFNo(d.Root()), QStringLiteral("11222333000181"));
    d.LoadFromXml(QStringLiteral("<dest/>"));
    EXPECT_EQ(LerCNPJouCPFNo(d.Root()), QString());
    EXPECT_EQ(ObterValorAtributo(nullptr), QString());
}

struct CasoFiltro {
    bool espacos, acentos, quebras;
    const char* quebra;
    const char* entrada;
    const char* saida;
};

TEST(DfeXmlReader, FiltrarConteudoCampo) {
    const std::vector<CasoFiltro> casos = {
        {true, true, true, ";", "  Ação  de\r\nteste  ", "Acao de;teste"},
        {false, true, true, ";", "Ação  de", "Acao  de"},
        {true, false, true, ";", "Ação  de", "Ação de"},
        {true, true, false, ";", "a\r\nb", "a\r\nb"},
        {true, true, true, "\n", "a\r\nb\rc", "a\nb\nc"},
        {true, true, true, "|", "a\nb", "a|b"},
        {true, true, true, ";", "   ", ""},
        {true, true, true, ";", "Preço: 5€\tok", "Preco: 5 ok"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FiltrarConteudoCampo(c.espacos, QString::fromUtf8(c.entrada), c.acentos, c.quebras,
                                       QString::fromUtf8(c.quebra)),
                  QString::fromUtf8(c.saida))
            << c.entrada;
}

// Write then read back a value of each kind the layouts use.
TEST(DfeXmlReader, IdaEVolta) {
    struct W : TMcXmlWriter {
        bool GerarXml() override { return true; }
        std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override {
            return std::make_unique<TMcXmlWriterOptions>();
        }
    } w;
    const TDateTime quando = CodificarDataHora(QDate(2024, 2, 5), QTime(8, 7, 6));
    auto r = w.CreateElement(QStringLiteral("r"));
    r->AppendChild(w.AdicionarCampo(T::tcxInteiro, {}, QStringLiteral("i"), 3, 9, 1, 42));
    r->AppendChild(
        w.AdicionarCampo(T::tcxDecimal10, {}, QStringLiteral("d"), 1, 20, 1, Currency::fromRaw(-98765)));
    r->AppendChild(
        w.AdicionarCampo(T::tcxDataHora, {}, QStringLiteral("t"), 19, 19, 1, TMcVariant::DataHora(quando)));
    r->AppendChild(
        w.AdicionarCampo(T::tcxTexto, {}, QStringLiteral("x"), 1, 60, 1, QStringLiteral("a<b>&c")));
    w.Document().SetRoot(std::move(r));
    TMcXmlDocument d;
    d.LoadFromXml(w.GetXml());
    const auto& f = d.Root()->Children();
    EXPECT_EQ(LerConteudoNo(f.Find(QStringLiteral("i")), T::tcxInteiro).toInt64(), 42);
    EXPECT_EQ(LerConteudoNo(f.Find(QStringLiteral("d")), T::tcxDecimal10).toCurrency(),
              Currency::fromRaw(-98765));
    EXPECT_EQ(DateTimeTodh(LerConteudoNo(f.Find(QStringLiteral("t")), T::tcxDataHora).toDateTime()),
              DateTimeTodh(quando));
    EXPECT_EQ(LerConteudoNo(f.Find(QStringLiteral("x")), T::tcxTexto).texto(), QStringLiteral("a<b>&c"));
}

} // namespace

namespace {

// The reader base in its own unit: a descendant parses Arquivo and reads through the base.
class LeitorTeste : public TMcXmlReader {
  public:
    bool LerXml() override {
        Document().LoadFromXml(Arquivo);
        const TMcXmlNode* r = Document().Root();
        m_valor = LerConteudo(r->Children().Find(QStringLiteral("v")), TTipoCampoXml::tcxDecimal2).toDouble();
        m_doc = LerCNPJouCPF(r);
        return true;
    }
    double m_valor = 0;
    QString m_doc;
};

TEST(DfeXmlReader, BaseDosLeitores) {
    LeitorTeste l;
    l.Arquivo = QStringLiteral("<r><CPF>52998224725</CPF><v>1,25</v></r>");
    ASSERT_TRUE(l.LerXml());
    EXPECT_DOUBLE_EQ(l.m_valor, 1.25);
    EXPECT_EQ(l.m_doc, QStringLiteral("52998224725"));
}

} // namespace
