#include "dfe/xml/McXmlCampos.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/mcnGerador.h"
#include "platform/dfeutil/McException.h"

#include "tests/dfe/xml/ImprimirQt.h"

#include <gtest/gtest.h>

namespace {

using F = TFormaCampo;

TDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi, s));
}

struct CasoFormato {
    const char* nome;
    TCampoXml campo;
    TMcVariant valor;
    int minimo, ocorrencia;
    QChar separador;
    bool suprimir;
    const char* texto;
    bool vazio, casasExcedidas, digitosInvalidos;
};
void PrintTo(const CasoFormato& c, std::ostream* os) {
    *os << c.nome;
}

class DfeXmlFormatarCampo : public ::testing::TestWithParam<CasoFormato> {};

TEST_P(DfeXmlFormatarCampo, Tabela) {
    const CasoFormato& c = GetParam();
    const TCampoFormatado f =
        FormatarCampo(c.campo, c.valor, c.minimo, c.ocorrencia, c.separador, c.suprimir);
    EXPECT_EQ(f.texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(f.vazio, c.vazio);
    EXPECT_EQ(f.casasExcedidas, c.casasExcedidas);
    EXPECT_EQ(f.digitosInvalidos, c.digitosInvalidos);
}

const QChar P = u'.';

INSTANTIATE_TEST_SUITE_P(
    DfeXml, DfeXmlFormatarCampo,
    ::testing::Values(
        CasoFormato{"textoAparado",
                    {F::Texto},
                    QStringLiteral("  a b  "),
                    0,
                    1,
                    P,
                    false,
                    "a b",
                    false,
                    false,
                    false},
        CasoFormato{"textoVazio", {F::Texto}, QStringLiteral("   "), 0, 1, P, false, "", true, false, false},
        CasoFormato{"textoOriginal",
                    {F::TextoOriginal},
                    QStringLiteral(" a "),
                    0,
                    1,
                    P,
                    false,
                    " a ",
                    false,
                    false,
                    false},
        CasoFormato{"textoNumerico",
                    {F::TextoNumerico},
                    QStringLiteral(" 7 "),
                    4,
                    1,
                    P,
                    false,
                    "0007",
                    false,
                    false,
                    false},
        CasoFormato{
            "textoNumericoVazio", {F::TextoNumerico}, QString(), 3, 1, P, false, "000", true, false, false},
        CasoFormato{
            "digitos", {F::Digitos}, QStringLiteral("0123"), 0, 1, P, false, "0123", false, false, false},
        CasoFormato{"digitosInvalidos",
                    {F::Digitos},
                    QStringLiteral("12A"),
                    0,
                    1,
                    P,
                    false,
                    "12A",
                    false,
                    false,
                    true},
        CasoFormato{"digitosVazio", {F::Digitos}, QString(), 0, 0, P, false, "", true, false, true},
        CasoFormato{"inteiroZeros", {F::Inteiro}, 7, 3, 1, P, false, "007", false, false, false},
        CasoFormato{"inteiroNegativo", {F::Inteiro}, -7, 4, 1, P, false, "00-7", false, false, false},
        CasoFormato{"inteiroZeroOpcional", {F::Inteiro}, 0, 3, 0, P, false, "000", true, false, false},
        CasoFormato{"inteiroNaoNumero",
                    {F::Inteiro},
                    QStringLiteral("3.7"),
                    0,
                    1,
                    P,
                    false,
                    "0",
                    false,
                    false,
                    false},
        CasoFormato{
            "inteiroAcimaDe32Bits", {F::Inteiro}, 5000000000LL, 0, 1, P, false, "0", false, false, false},
        CasoFormato{
            "inteiro64", {F::Inteiro64}, 5000000000LL, 0, 1, P, false, "5000000000", false, false, false},
        CasoFormato{"decimal2", {F::Decimal, 2}, 987.5, 0, 1, P, false, "987.50", false, false, false},
        CasoFormato{"decimalMinimo", {F::Decimal, 2}, 1.5, 5, 1, P, false, "01.50", false, false, false},
        CasoFormato{"decimalVirgula",
                    {F::Decimal, 3},
                    Currency::fromRaw(15000),
                    0,
                    1,
                    u',',
                    false,
                    "1,500",
                    false,
                    false,
                    false},
        CasoFormato{"decimal10",
                    {F::Decimal, 10},
                    Currency::fromRaw(-98765),
                    0,
                    1,
                    P,
                    false,
                    "-9.8765000000",
                    false,
                    false,
                    false},
        CasoFormato{
            "decimalArredondado", {F::Decimal, 2}, 12.345, 0, 1, P, false, "12.35", false, true, false},
        CasoFormato{"decimalNaoNumero",
                    {F::Decimal, 4},
                    QStringLiteral("x"),
                    0,
                    1,
                    P,
                    false,
                    "0.00",
                    false,
                    false,
                    false},
        CasoFormato{"decimalZeroOpcional", {F::Decimal, 2}, 0.0, 0, 0, P, false, "0.00", true, false, false},
        CasoFormato{"decimalSuprimido", {F::Decimal, 2}, 12.0, 0, 1, P, true, "12", false, false, false},
        CasoFormato{
            "decimalSuprimidoComFracao", {F::Decimal, 2}, 12.5, 0, 1, P, true, "12.50", false, false, false},
        CasoFormato{"data",
                    {F::Data},
                    TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)),
                    0,
                    1,
                    P,
                    false,
                    "2024-02-05",
                    false,
                    false,
                    false},
        CasoFormato{"dataVazia",
                    {F::Data},
                    TMcVariant::DataHora(0),
                    0,
                    0,
                    P,
                    false,
                    "1899-12-30",
                    true,
                    false,
                    false},
        CasoFormato{"dataHora",
                    {F::DataHora},
                    TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)),
                    0,
                    1,
                    P,
                    false,
                    "2024-02-05T08:07:06",
                    false,
                    false,
                    false},
        CasoFormato{"dataCompacta",
                    {F::DataCompacta},
                    TMcVariant::DataHora(dh(2024, 2, 5)),
                    0,
                    1,
                    P,
                    false,
                    "20240205",
                    false,
                    false,
                    false},
        CasoFormato{"dataDMA",
                    {F::DataDMA},
                    TMcVariant::DataHora(dh(2024, 2, 5)),
                    0,
                    1,
                    P,
                    false,
                    "05/02/2024",
                    false,
                    false,
                    false},
        CasoFormato{"dataHoraCompacta",
                    {F::DataHoraCompacta},
                    TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)),
                    0,
                    1,
                    P,
                    false,
                    "20240205080706",
                    false,
                    false,
                    false},
        CasoFormato{"hora",
                    {F::Hora},
                    TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6)),
                    0,
                    1,
                    P,
                    false,
                    "08:07:06",
                    false,
                    false,
                    false},
        CasoFormato{"horaCompactaZero",
                    {F::HoraCompacta},
                    TMcVariant::DataHora(dh(2024, 2, 5)),
                    0,
                    1,
                    P,
                    false,
                    "000000",
                    true,
                    false,
                    false},
        CasoFormato{"logico", {F::Logico}, true, 0, 1, P, false, "true", false, false, false},
        CasoFormato{"semTexto", {F::SemTexto}, QStringLiteral("x"), 0, 1, P, false, "", false, false, false},
        CasoFormato{"omitida", {F::Omitida}, QStringLiteral("x"), 0, 1, P, false, "", true, false, false}));

TEST(DfeXmlCampos, DataQueNaoEDataLevanta) {
    EXPECT_THROW(FormatarCampo({F::Data}, QStringLiteral("amanhã"), 0, 1), EVariantTypeCastError);
}

struct CasoLeitura {
    const char* nome;
    TCampoXml campo;
    const char* texto;
    bool porPosicao;
    ResultadoCampo resultado;
    TMcVariant valor; // compared as text
};
void PrintTo(const CasoLeitura& c, std::ostream* os) {
    *os << c.nome;
}

class DfeXmlLerCampo : public ::testing::TestWithParam<CasoLeitura> {};

TEST_P(DfeXmlLerCampo, Tabela) {
    const CasoLeitura& c = GetParam();
    TRegrasLeitura regras;
    regras.datasPorPosicao = c.porPosicao;
    TMcVariant v;
    QString erro;
    EXPECT_EQ(LerCampo(c.campo, QString::fromUtf8(c.texto), regras, v, erro), c.resultado);
    if (c.resultado == ResultadoCampo::Ok) {
        EXPECT_EQ(v.toString(), c.valor.toString());
    } else if (c.resultado == ResultadoCampo::Invalido) {
        EXPECT_FALSE(erro.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    DfeXml, DfeXmlLerCampo,
    ::testing::Values(
        CasoLeitura{"texto", {F::Texto}, "a &amp; b", false, ResultadoCampo::Ok, QStringLiteral("a &amp; b")},
        CasoLeitura{"inteiroSoDigitos", {F::Inteiro}, "-1.234", false, ResultadoCampo::Ok, 1234},
        CasoLeitura{"inteiroEstouro", {F::Inteiro}, "99999999999", false, ResultadoCampo::Ok, 0},
        CasoLeitura{"inteiro64", {F::Inteiro64}, "99999999999", false, ResultadoCampo::Ok, 99999999999LL},
        CasoLeitura{"decimalVirgula", {F::Decimal, 2}, "1.234,56", false, ResultadoCampo::Ok, 1234.56},
        CasoLeitura{"decimalInvalido", {F::Decimal, 2}, "abc", false, ResultadoCampo::Ok, 0.0},
        CasoLeitura{"logico", {F::Logico}, "TRUE", false, ResultadoCampo::Ok, true},
        CasoLeitura{"logicoUm", {F::Logico}, "1", false, ResultadoCampo::Ok, false},
        CasoLeitura{"dataTolerante",
                    {F::DataHora},
                    "2024-02-05T08:07:06-03:00",
                    false,
                    ResultadoCampo::Ok,
                    TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6))},
        CasoLeitura{"dataImpossivelTolerante",
                    {F::Data},
                    "2024-02-30",
                    false,
                    ResultadoCampo::Ok,
                    TMcVariant::DataHora(0)},
        CasoLeitura{"mesImpossivelTolerante",
                    {F::Data},
                    "2024-13-01",
                    false,
                    ResultadoCampo::Ok,
                    TMcVariant::DataHora(0)},
        CasoLeitura{"dataDMAPosicao",
                    {F::DataDMA},
                    "05/02/2024",
                    true,
                    ResultadoCampo::Ok,
                    TMcVariant::DataHora(dh(2024, 2, 5))},
        CasoLeitura{"dataHoraBRPosicao",
                    {F::DataHora},
                    "05/02/202408:07:06",
                    true,
                    ResultadoCampo::Ok,
                    TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6))},
        CasoLeitura{"dataHoraCompactaPosicao",
                    {F::DataHoraCompacta},
                    "20240205080706",
                    true,
                    ResultadoCampo::Ok,
                    TMcVariant::DataHora(dh(2024, 2, 5, 8, 7, 6))},
        CasoLeitura{"dataCompactaDMA",
                    {F::DataCompactaDMA},
                    "05022024",
                    false,
                    ResultadoCampo::Ok,
                    TMcVariant::DataHora(dh(2024, 2, 5))},
        CasoLeitura{"dataImpossivelPosicao", {F::Data}, "2024-02-30", true, ResultadoCampo::Invalido, 0},
        CasoLeitura{"dataNaoNumeroPosicao", {F::DataCompacta}, "2024AB01", true, ResultadoCampo::Invalido, 0},
        CasoLeitura{"dataVazia", {F::Data}, "", true, ResultadoCampo::Ok, TMcVariant::DataHora(0)},
        CasoLeitura{"hora",
                    {F::Hora},
                    "08:07:06",
                    false,
                    ResultadoCampo::Ok,
                    TMcVariant::DataHora(dh(1899, 12, 30, 8, 7, 6))},
        CasoLeitura{"horaImpossivel", {F::HoraCompacta}, "250000", false, ResultadoCampo::Invalido, 0},
        CasoLeitura{"semTextoRecusado", {F::SemTexto}, "x", false, ResultadoCampo::Recusado, 0}));

// Every form that is both written and read comes back as it went.
TEST(DfeXmlCampos, IdaEVoltaPorForma) {
    const TDateTime quando = dh(2024, 2, 5, 8, 7, 6);
    const std::vector<std::pair<TCampoXml, TMcVariant>> casos = {
        {{F::Texto}, QStringLiteral("abc")},
        {{F::Inteiro}, 42},
        {{F::Inteiro64}, 5000000000LL},
        {{F::Decimal, 4}, 12.3456},
        {{F::Data}, TMcVariant::DataHora(dh(2024, 2, 5))},
        {{F::DataHora}, TMcVariant::DataHora(quando)},
        {{F::DataCompacta}, TMcVariant::DataHora(dh(2024, 2, 5))},
        {{F::DataDMA}, TMcVariant::DataHora(dh(2024, 2, 5))},
        {{F::DataHoraCompacta}, TMcVariant::DataHora(quando)},
        {{F::Hora}, TMcVariant::DataHora(dh(1899, 12, 30, 8, 7, 6))},
        {{F::HoraCompacta}, TMcVariant::DataHora(dh(1899, 12, 30, 8, 7, 6))},
        {{F::Logico}, true},
    };
    for (bool porPosicao : {false, true})
        for (const auto& [campo, valor] : casos) {
            const QString texto = FormatarCampo(campo, valor, 0, 1).texto;
            TRegrasLeitura regras;
            regras.datasPorPosicao = porPosicao;
            TMcVariant lido;
            QString erro;
            ASSERT_EQ(LerCampo(campo, texto, regras, lido, erro), ResultadoCampo::Ok) << texto.toStdString();
            EXPECT_EQ(lido.toString(), valor.toString()) << texto.toStdString();
        }
}

// The two families of kind codes name the same forms where their tables agree.
TEST(DfeXmlCampos, CodigosDasDuasFamilias) {
    EXPECT_EQ(CampoDe(TTipoCampoXml::tcxDecimal10).casas, 10);
    EXPECT_EQ(CampoDe(TTipoCampoGerador::tcgDecimal10).casas, 10);
    EXPECT_EQ(CampoDe(TTipoCampoXml::tcxDecimal8).casas, 8);
    EXPECT_EQ(CampoDe(TTipoCampoGerador::tcgDecimal1).casas, 1);
    EXPECT_EQ(CampoDe(TTipoCampoXml::tcxDecimal1).forma, F::SemTexto);
    EXPECT_EQ(CampoDe(TTipoCampoGerador::tcgDecimal7).forma, F::Omitida);
    EXPECT_EQ(CampoDe(TTipoCampoXml::tcxLogico).forma, F::Logico);
    EXPECT_EQ(CampoDe(TTipoCampoGerador::tcgLogico).forma, F::Logico);
    EXPECT_EQ(CampoDe(TTipoCampoGerador::tcgDataHoraCompacta).forma, F::DataHoraCompacta);
    EXPECT_EQ(CasasDecimais(TTipoCampoXml::tcxTexto), 0);
    EXPECT_EQ(CasasDecimaisGerador(TTipoCampoGerador::tcgDecimal7), 7);
}

TEST(DfeXmlCampos, FiltroDeTexto) {
    EXPECT_EQ(
        FiltrarTextoCampo(QStringLiteral("  Ação   de\r\nteste  "), true, true, true, QStringLiteral(";")),
        QStringLiteral("Acao de;teste"));
    // Only blanks and a line break: replaced only when asked to always.
    EXPECT_EQ(FiltrarTextoCampo(QStringLiteral(" \r\n "), true, true, true, QStringLiteral(";")), QString());
    EXPECT_EQ(FiltrarTextoCampo(QStringLiteral(" \r\n "), true, true, true, QStringLiteral(";"), true),
              QStringLiteral(";"));
}

} // namespace
