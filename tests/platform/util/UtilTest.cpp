/*
 * Exercises the checks and helpers for GTINs, CPF and CNPJ numbers, state registrations and
 * 44-character access keys. Fixed examples pin the known answers, then seeded random numbers are
 * held against a second opinion: python-stdnum for documents and GTINs, a local weight table for
 * the key's digit. The key tests run over a table of sample keys from the support header, and a
 * parameterized suite bends each of those keys in many ways to pin what still counts as the same
 * key. The tests share only constants and small helper functions, so they can run in any order.
 */
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"
#include "platform/util/GTIN.h"
#include "platform/util/McValidador.h"
#include "platform/util/Modulo11.h"
#include "tests/support/ChavesAlfanumericas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>

namespace {} // namespace
// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to sit in QString's
// own namespace. These macros open and close it when Qt is built inside one, and expand to nothing
// otherwise. Without the overload a failed comparison would not show the string as readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
namespace {

// ---- GTIN -------------------------------------------------------------------------------------------------

TEST(UtilGTIN, CodigosPublicados) {
    // Lengths 8, 12, 13 and 14 are all accepted. The weights 3 and 1 alternate from the right of
    // the body: 9638507 gives 21+0+15+8+9+6+27 = 86, and 4 completes 90. Thirteen zeros pass too,
    // since their sum is 0 and so is their digit.
    for (const char* c :
         {"7891000315507", "96385074", "036000291452", "17891000315504", "4006381333931", "0000000000000"})
        EXPECT_TRUE(util::ValidarGTIN(QString::fromLatin1(c))) << c;
    // Beyond wrong digits, these cover lengths 0, 7 and 15, a letter and a leading blank, so a
    // caller must trim first. Dropping or adding a digit can still leave an accepted length:
    // 789100031550 has 12 digits, but its body calls for a 7, not a 0.
    for (const char* c : {"7891000315508", "96385075", "789100031550", "78910003155070", "789100031550X", "",
                          "1234567", " 7891000315507", "123456789012345"})
        EXPECT_FALSE(util::ValidarGTIN(QString::fromLatin1(c))) << c;
}

TEST(UtilGTIN, CadaDigitoErradoFalha) {
    const QString ok = QStringLiteral("7891000315507");
    for (int d = 0; d <= 9; ++d) {
        // Index 12 is the check digit. The body 789100031550 sums to 73, so only 7 reaches the
        // next multiple of ten, and exactly one of the ten candidates may pass.
        QString c = ok;
        c[12] = QChar(u'0' + d);
        EXPECT_EQ(util::ValidarGTIN(c), d == 7) << d;
    }
}

// ---- CPF / CNPJ
// ---------------------------------------------------------------------------------------------

TEST(UtilDocumentos, CPFeCNPJ) {
    EXPECT_TRUE(util::ValidarCPF(u"529.982.247-25"));
    EXPECT_TRUE(util::ValidarCPF(u"52998224725"));
    EXPECT_FALSE(util::ValidarCPF(u"529.982.247-26"));
    // The sums alone would let this through: nine ones give 54, remainder 10, digit 1, and the
    // second digit comes out as 1 as well. Only the separate rule on repeated digits stops it.
    EXPECT_FALSE(util::ValidarCPF(u"111.111.111-11")); // repeated digits are refused
    // Ten digits: a short number is refused, not padded with a zero on the left.
    EXPECT_FALSE(util::ValidarCPF(u"5299822472"));
    EXPECT_TRUE(util::ValidarCNPJ(u"11.222.333/0001-81"));
    EXPECT_FALSE(util::ValidarCNPJ(u"11.222.333/0001-82"));
    // All zeros also satisfy the weighted sums, so this case depends on the repeated-digit rule as
    // the CPF of ones does.
    EXPECT_FALSE(util::ValidarCNPJ(u"00.000.000/0000-00"));
    EXPECT_FALSE(util::ValidarCNPJ(u"11.222.333/0001-8"));
}

// A letter is worth its ASCII code minus 48, so A is 17 and E is 21. For 12ABC34501DE the first
// sum is 459, remainder 8, digit 3; with that 3 appended the second is 424, remainder 6, digit 5.
TEST(UtilDocumentos, CNPJAlfanumerico) {
    // Example published with the alphanumeric CNPJ rule: 12.ABC.345/01DE-35.
    EXPECT_TRUE(util::ValidarCNPJ(u"12.ABC.345/01DE-35"));
    EXPECT_TRUE(util::ValidarCNPJ(u"12abc34501de35"));
    EXPECT_FALSE(util::ValidarCNPJ(u"12.ABC.345/01DE-36"));
    // With false as the second argument letters are not accepted, so a number that is valid by the
    // newer rule fails.
    EXPECT_FALSE(util::ValidarCNPJ(u"12.ABC.345/01DE-35", false));
    EXPECT_FALSE(util::ValidarCNPJ(u"12.ABC.345/01DE-3A")); // check digits are always numeric
    // Takes the twelve characters without their check digits and returns both digits as text.
    EXPECT_EQ(util::DigitosCNPJ(u"12ABC34501DE"), u"35"_qs);
}

// The fixed system path wins over whatever python3 comes first on PATH. The result is empty when
// neither exists, which veredictosStdnum turns into "no verdict".
QString python3() {
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Asks python-stdnum for its verdict on each line: "cpf NUMBER", "cnpj NUMBER" or "ean NUMBER".
std::optional<QList<bool>> veredictosStdnum(const QStringList& linhas) {
    const QString py = python3();
    if (py.isEmpty())
        return std::nullopt;
    QProcess p;
    // The script prints one line, 1 or 0, for each line it reads, in the same order. A missing
    // package is told by a marker and exit code 0, so it can be distinguished from a real answer.
    p.start(py, {QStringLiteral("-c"), QStringLiteral("import sys\n"
                                                      "try:\n"
                                                      "    from stdnum.br import cpf, cnpj\n"
                                                      "    from stdnum import ean\n"
                                                      "except ImportError:\n"
                                                      "    print('SEM_STDNUM'); sys.exit(0)\n"
                                                      "m = {'cpf': cpf, 'cnpj': cnpj, 'ean': ean}\n"
                                                      "for l in sys.stdin:\n"
                                                      "    k, n = l.split()\n"
                                                      "    print('1' if m[k].is_valid(n) else '0')\n")});
    if (!p.waitForStarted())
        return std::nullopt;
    p.write(linhas.join(u'\n').toLatin1() + '\n');
    // The script reads until end of input. Without closing the channel its loop would not end, and
    // the wait below would use up its whole minute.
    p.closeWriteChannel();
    // The outcome is not tested here: if the script dies or runs out of time, fewer verdicts come
    // back and the caller's comparison of sizes fails.
    p.waitForFinished(60000);
    const QString saida = QString::fromLatin1(p.readAllStandardOutput());
    if (saida.startsWith(u"SEM_STDNUM"))
        return std::nullopt;
    QList<bool> r;
    for (const QString& s : saida.split(u'\n', Qt::SkipEmptyParts))
        r << (s == u"1");
    return r;
}

// Digits are drawn one by one, so leading zeros are kept and the text has exactly n characters.
// Each call advances the generator: adding or reordering calls changes every number that follows
// for the same seed.
QString aleatorio(QRandomGenerator& g, int n) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + int(g.bounded(10)));
    return s;
}

// Reads the first character, so the text must not be empty.
bool todosIguais(const QString& s) {
    return s.count(s[0]) == s.size();
}

TEST(UtilDocumentos, ConfereComPythonStdnum) {
    // A fixed seed gives the same numbers on each run, so a disagreement can be reproduced.
    QRandomGenerator g(20240315);
    QStringList linhas;
    QList<bool> nossos;
    // The two lists grow together: entry i of nossos is our verdict on line i, which is what lets
    // the answers be matched by position later.
    auto add = [&](const char* tipo, const QString& n, bool nosso) {
        linhas << QString::fromLatin1(tipo) + u' ' + n;
        nossos << nosso;
    };
    for (int i = 0; i < 1500; ++i) {
        QString cpf = aleatorio(g, 9);
        // Odd rounds get the computed digits and are valid; even rounds get two random ones, right
        // about once in a hundred. Both verdicts are therefore compared.
        cpf += (i % 2) ? util::DigitosCPF(cpf) : aleatorio(g, 2);
        // This leaves the whole round, so its CNPJ and GTIN are not drawn either.
        if (todosIguais(cpf))
            continue; // stdnum accepts repeated digits; the Receita refuses them
        add("cpf", cpf, util::ValidarCPF(cpf));
        QString cnpj = aleatorio(g, 12);
        cnpj += (i % 2) ? util::DigitosCNPJ(cnpj) : aleatorio(g, 2);
        if (!todosIguais(cnpj))
            add("cnpj", cnpj, util::ValidarCNPJ(cnpj));
        // The length repeats every 4 rounds and the choice of digit every 3. As 3 and 4 have no
        // common factor, each length meets both computed and random digits over any 12 consecutive
        // values of i.
        static const int tamanhos[] = {8, 12, 13, 14};
        const int t = tamanhos[i % 4];
        QString ean = aleatorio(g, t - 1);
        ean += (i % 3) ? QString::number(util::DigitoGTIN(ean)) : aleatorio(g, 1);
        add("ean", ean, util::ValidarGTIN(ean));
    }
    const auto deles = veredictosStdnum(linhas);
    if (!deles)
        GTEST_SKIP() << "python3-stdnum não instalado (scripts/setup.sh o instala)";
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(deles->size(), nossos.size());
    int validos = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(nossos[i], (*deles)[i]) << linhas[i].toStdString();
        validos += nossos[i];
    }
    // About 1.7 of the 3 numbers in a round should be valid: half of the CPFs, half of the CNPJs
    // and some 70% of the GTINs, plus lucky random digits. A third is a loose floor that still
    // catches a validator refusing nearly everything.
    EXPECT_GT(validos, linhas.size() / 3); // both verdicts are well represented
    EXPECT_LT(validos, linhas.size());
}

// ---- state registrations ---------------------------------------------------------------------------------

struct CasoIE {
    const char* uf;
    const char* ie;
    int posicaoDV = -1; // in the compacted text; -1 = the last character
};

// Examples published with each state's rule.
const CasoIE kIEValidas[] = {
    {"AC", "01.004.823/001-12"},
    {"AL", "240000048"},
    {"AP", "030123459"},
    {"BA", "123456-63"},
    {"BA", "612345-57"},
    {"BA", "1000003-06"},
    {"CE", "06000001-5"},
    {"DF", "07.300.001.001-09"},
    {"ES", "999.999.99-0"},
    {"GO", "10.987.654-7"},
    {"MA", "12000038-5"},
    {"MT", "0013000001-9"},
    {"MG", "062.307.904/0081"},
    {"PA", "15-999999-5"},
    {"PB", "06000001-5"},
    {"PR", "123.45678-50"},
    {"PE", "0321418-40"},
    {"PE", "18.1.001.0000004-9"},
    {"PI", "01234567-9"},
    {"RJ", "99.999.99-3"},
    {"RN", "20.040.040-1"},
    {"RN", "20.0.040.040-0"},
    {"RS", "224/3658792"},
    {"RO", "0000000062521-3"},
    {"RO", "101.62521-3"},
    {"RR", "24006628-1"},
    {"RR", "24001755-6"},
    {"SC", "251.040.852"},
    {"SP", "110.042.490.114"},
    {"SP", "P-01100424.3/002", 9},
    {"SE", "27123456-3"},
    {"TO", "29.01.022783-6"},
    {"MT", "13000001-9"},
    // No example is published with these two rules; computed by hand from them.
    {"AM", "04.155.011-0"},
    {"MS", "28.345.678-7"},
    {"GO", "10.103.105-1"},
};

TEST(UtilInscricaoEstadual, ExemplosPublicados) {
    for (const auto& c : kIEValidas) {
        const QString ie = QString::fromUtf8(c.ie), uf = QString::fromLatin1(c.uf);
        // ErroIE answers with a message, and an empty one means the number is valid.
        EXPECT_EQ(util::ErroIE(ie, uf), QString()) << c.uf << " " << c.ie;
        // Any other last digit fails.
        QString d = util::CompactarDocumento(ie);
        // The position counts after the mask is gone. P-01100424.3/002 becomes P011004243002,
        // where index 9 is the 3 before the final 002; changing the last character there would not
        // test the check digit.
        const qsizetype pos = c.posicaoDV < 0 ? d.size() - 1 : c.posicaoDV;
        const QChar certo = d[pos];
        for (char x = '0'; x <= '9'; ++x) {
            // The right digit is skipped, leaving nine wrong ones. The text need not be restored
            // between rounds, since the same position is overwritten each time.
            if (QChar(x) == certo)
                continue;
            d[pos] = QChar(x);
            EXPECT_FALSE(util::ValidarIE(d, uf)) << c.uf << " " << d.toStdString();
        }
    }
}

TEST(UtilInscricaoEstadual, Recusas) {
    // The rows cover wrong leading digits, wrong lengths, an unknown state, the word ISENTO and an
    // empty text. A caller that admits ISENTO has to handle it before asking for validation.
    const CasoIE invalidas[] = {
        {"AC", "0200482300112"}, // must start with 01
        {"AL", "250000048"},     // must start with 24
        {"AP", "040123459"},
        {"MA", "13000038-5"},
        {"RR", "25006628-1"},
        {"RN", "21.040.040-1"},
        {"SP", "11004249011"}, // 11 digits
        {"PR", "12345678"},
        {"MG", "06230790400"},
        {"XX", "123456789"},
        {"SP", "ISENTO"},
        {"SC", ""},
        {"RS", "22436587920"},
    };
    for (const auto& c : invalidas)
        EXPECT_FALSE(util::ValidarIE(QString::fromUtf8(c.ie), QString::fromLatin1(c.uf)))
            << c.uf << " " << c.ie;
    EXPECT_TRUE(util::ValidarIE(u"224/3658792", u"rs")) << "state abbreviation in lower case";
}

TEST(UtilMcValidador, TiposEVazio) {
    // One object is reused with new values: each Validar call judges the document, complement and
    // options as they stand at that moment.
    TMcValidador v(TMcValTipoDoc::docCNPJ, QStringLiteral("11.222.333/0001-81"));
    EXPECT_TRUE(v.Validar());
    v.setDocumento(QStringLiteral("11.222.333/0001-80"));
    EXPECT_FALSE(v.Validar());
    EXPECT_FALSE(v.MsgErro().isEmpty());
    v.setDocumento(QString());
    EXPECT_FALSE(v.Validar());
    // An empty document is an error by default and becomes valid only through this option.
    v.setPermiteVazio(true);
    EXPECT_TRUE(v.Validar());
    TMcValidador ie(TMcValTipoDoc::docInscEstadual, QStringLiteral("251.040.852"), QStringLiteral("SC"));
    EXPECT_TRUE(ie.Validar());
    // The complement carries the state for a registration. The same nine digits that are valid for
    // SC fail for PR, whose published example has ten.
    ie.setComplemento(QStringLiteral("PR"));
    EXPECT_FALSE(ie.Validar());
    TMcValidador gtin(TMcValTipoDoc::docGTIN, QStringLiteral("7891000315507"));
    EXPECT_TRUE(gtin.Validar());
}

// ---- modulo 11 and the access key
// ----------------------------------------------------------------------------

// Independent check digit: explicit weight table from the left, as the layout manual prints it.
int digitoReferencia(const QString& corpo) {
    // The weights run 2 to 9 from the right and start again. As 43 is 5 times 8 plus 3, the
    // leftmost cycle is cut to 4, 3, 2.
    static const int pesos[43] = {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7,
                                  6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int s = 0;
    // Expects at least 43 characters, all digits; nothing is checked here, and the callers pass
    // only generated bodies.
    for (int i = 0; i < 43; ++i)
        s += (corpo[i].unicode() - '0') * pesos[i];
    const int r = s % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    // Forty-three ones sum to 229, remainder 9, digit 2.
    return (r == 0 || r == 1) ? 0 : 11 - r;
}

TEST(UtilChaveAcesso, DigitoConfereComTabelaIndependente) {
    QRandomGenerator g(44);
    int zeros = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString corpo = aleatorio(g, 43);
        const int d = util::DigitoChaveAcesso(corpo);
        ASSERT_EQ(d, digitoReferencia(corpo)) << corpo.toStdString();
        zeros += (d == 0);
        EXPECT_TRUE(util::DigitoChaveAcessoConfere(corpo + QString::number(d)));
        // The modulo turns 9 into 0, so the altered key keeps 44 characters and fails for its
        // digit, not for its length.
        EXPECT_FALSE(util::DigitoChaveAcessoConfere(corpo + QString::number((d + 1) % 10)));
    }
    // Two remainders of eleven lead to 0, so some 545 of the 3000 keys should have it.
    EXPECT_GT(zeros, 0); // remainders 0 and 1 were met
    // A body of the wrong length or with a misplaced letter yields -1, which no real digit can
    // equal.
    EXPECT_EQ(util::DigitoChaveAcesso(u"123"), -1);
    EXPECT_EQ(util::DigitoChaveAcesso(QString(42, u'1') + u'x'), -1);
    // Forty-three characters are a body without its digit, so there is nothing to confirm.
    EXPECT_FALSE(util::DigitoChaveAcessoConfere(QString(43, u'1')));
}

// Letters count as their ASCII code minus 48, and only in the CNPJ's first twelve characters of a key;
// an Id gives its key with its letters, and a typed text (blanks, dots, lower case) is compacted first.
TEST(UtilChaveAcesso, CNPJAlfanumerico) {
    QRandomGenerator g(45);
    for (int i = 0; i < 200; ++i) {
        const QString digitos = aleatorio(g, 43);
        // For digits, the ASCII code minus 48 is the digit itself, so both functions must agree on
        // them.
        ASSERT_EQ(util::Modulo11Alfanumerico(digitos), util::Modulo11(digitos));
    }
    for (const chaves::Caso& c : chaves::Casos) {
        const QString k = QString::fromLatin1(c.chave);
        EXPECT_EQ(util::DigitoChaveAcesso(QStringView(k).first(43)), k.right(1).toInt()) << c.nome;
        EXPECT_TRUE(util::DigitoChaveAcessoConfere(k)) << c.nome;
        EXPECT_EQ(util::ChaveDoId(u"NFe"_qs + k), k);
        // TextoId drops the blanks and the dot and raises the letters; TextoChave then accepts the
        // result. TextoChave alone would refuse the typed form.
        EXPECT_EQ(util::TextoChave(util::TextoId(k.toLower().insert(20, u" . "))), k);
        // Only the leading ID goes: the six digits before the key and the two after it stay.
        EXPECT_EQ(util::TextoId(u"ID110111"_qs + k + u"01"_qs), u"110111"_qs + k + u"01"_qs);
    }
    EXPECT_FALSE(util::DigitoChaveAcessoConfere(chaves::DigitoErrado));
    EXPECT_FALSE(util::DigitoChaveAcessoConfere(chaves::LetraNoDigitoDoCnpj));
    EXPECT_FALSE(util::DigitoChaveAcessoConfere(chaves::LetraNoModelo));
    // The CNPJ takes indexes 6 to 17, so index 5 is the last place before it. The text has 5+1+37
    // = 43 characters, so the letter is the reason for the refusal.
    EXPECT_EQ(util::DigitoChaveAcesso(QString(5, u'1') + u'A' + QString(37, u'1')), -1); // in the date
    // A text that is not a key gives none: its digits are not a key either.
    EXPECT_EQ(util::TextoChave(u"Chave: 3525-0111 (NF-e)"_qs), QString());
    // The prefix is removed even when what follows is too short for a key: TextoId cleans a text
    // and does not validate it.
    EXPECT_EQ(util::TextoId(u"NFe35250111222333000181"_qs), u"35250111222333000181"_qs);
    EXPECT_EQ(util::DocumentoChave(u"12.abc.345/01de-35"_qs), chaves::CnpjAlfa);
    // The mask goes, never a letter: a mistyped alphanumeric CNPJ is no CPF of its digits.
    EXPECT_EQ(util::CNPJouCPFCompacto(u"12.abc.345/01de-35"_qs), chaves::CnpjAlfa);
    // The wrong check digits pass through unchanged, since compacting does not validate.
    EXPECT_EQ(util::CNPJouCPFCompacto(u"12.ABC.345/01DE-36"_qs), u"12ABC34501DE36"_qs);
    EXPECT_EQ(util::CNPJouCPFCompacto(u"CPF 529.982.247-25"_qs), u"CPF52998224725"_qs);
    EXPECT_EQ(util::CNPJouCPFCompacto(u"<x>&"_qs), u"X"_qs);
    // A key holds its issuer in 14 characters, so the 11 digits of a CPF get three zeros on the
    // left.
    EXPECT_EQ(util::DocumentoChave(u"529.982.247-25"_qs), u"00052998224725"_qs);
}

// The one comparison of keys: letters kept; the same digits with other letters are another key. A key
// already read comes back shared, not rebuilt.
TEST(UtilChaveAcesso, MesmaChaveGuardaAsLetras) {
    const QString alfa = QString::fromLatin1(chaves::Casos[1].chave);
    QString outra = alfa;
    outra[8] = u'X'; // 12XBC34501DE35
    EXPECT_TRUE(util::MesmaChave(alfa, util::ChaveDoId(u"CTe"_qs + alfa)));
    EXPECT_FALSE(util::MesmaChave(alfa, outra));
    // Two missing keys are not the same key, so documents without one do not match each other.
    EXPECT_FALSE(util::MesmaChave(QString(), QString()));
    // Compares addresses, not text: a rebuilt string would be equal but live in another buffer. It
    // relies on Qt's implicit sharing.
    EXPECT_EQ(util::TextoChave(alfa).constData(), alfa.constData());
    EXPECT_FALSE(util::MesmoTitular(chaves::CnpjAlfa, u"12XBC34501DE35"_qs));
    // Holders of a CNPJ are compared by its first eight characters, 12ABC345 here. The branch,
    // 01DE against 0001, and the check digits do not count.
    EXPECT_TRUE(util::MesmoTitular(u"12.abc.345/01de-35"_qs, u"12ABC345000199"_qs));
    EXPECT_TRUE(util::MesmoTitular(u"529.982.247-25"_qs, u"52998224725"_qs));
    EXPECT_FALSE(util::MesmoTitular(u"52998224725"_qs, QString()));
}

// A key compares only as the layout writes a key element: upper case, 44 characters, letters only in the
// CNPJ's first twelve. Any other text (an answer's key in lower case or after a family's prefix or between
// blanks, a letter inserted into an all-digit key, another length, a typed grouping) matches no key, not
// even itself. Only an Id is read after its prefix (`doId`: what ChaveDoId takes).
struct CasoMesmaChave {
    const char* nome;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each builds
    // its text from the key alone.
    QString (*texto)(const QString& chave);
    bool mesma;
    bool doId = false;
};

// Shows the case by its name in failure messages, where GoogleTest would otherwise dump the
// struct's bytes.
void PrintTo(const CasoMesmaChave& caso, std::ostream* os) {
    *os << caso.nome;
}

class UtilMesmaChave : public ::testing::TestWithParam<CasoMesmaChave> {};

// Each row's text is built from every sample key and compared in both directions and with itself.
// The last of these shows that a text which is no key is refused before any comparison of
// characters.
TEST_P(UtilMesmaChave, SoComoOLeiauteEscreve) {
    const CasoMesmaChave& caso = GetParam();
    for (const chaves::Caso& c : chaves::Casos) {
        const QString k = QString::fromLatin1(c.chave);
        const QString texto = caso.texto(k);
        if (texto == k && !caso.mesma)
            continue; // lower case leaves an all-digit key as it is
        SCOPED_TRACE(std::string(c.nome) + ": " + texto.toStdString());
        EXPECT_EQ(util::MesmaChave(k, texto), caso.mesma);
        EXPECT_EQ(util::MesmaChave(texto, k), caso.mesma);
        EXPECT_EQ(util::MesmaChave(texto, texto), caso.mesma);
        EXPECT_EQ(util::TextoChave(texto), caso.mesma ? k : QString());
        // ChaveDoId accepts more than TextoChave: a bare key or one right after a known prefix,
        // still with nothing else around it.
        EXPECT_EQ(util::ChaveDoId(texto), caso.mesma || caso.doId ? k : QString());
        // The number named by a text that is no key is nobody's either.
        EXPECT_EQ(util::MesmaNumeracao(k, texto), caso.mesma);
    }
}

// The row names become part of the test names, so they must be unique and use only ASCII letters,
// digits and underscores. The replaced positions all lie outside the letters' range, 6 to 17: 3 is
// in the date, 18 is the CNPJ's first check digit, 30 is in the number.
INSTANTIATE_TEST_SUITE_P(
    Textos, UtilMesmaChave,
    ::testing::Values(
        CasoMesmaChave{"a_chave", [](const QString& k) { return k; }, true},
        CasoMesmaChave{"prefixo_nfe", [](const QString& k) { return u"NFe"_qs + k; }, false, true},
        CasoMesmaChave{"prefixo_cte", [](const QString& k) { return u"CTe"_qs + k; }, false, true},
        CasoMesmaChave{"prefixo_mdfe", [](const QString& k) { return u"MDFe"_qs + k; }, false, true},
        CasoMesmaChave{"branco_antes", [](const QString& k) { return u' ' + k; }, false},
        CasoMesmaChave{"branco_depois", [](const QString& k) { return k + u' '; }, false},
        CasoMesmaChave{"id_com_branco_depois", [](const QString& k) { return u"CTe"_qs + k + u' '; }, false},
        CasoMesmaChave{"minusculas", [](const QString& k) { return k.toLower(); }, false},
        CasoMesmaChave{"id_minusculo", [](const QString& k) { return u"nfe"_qs + k; }, false},
        CasoMesmaChave{"outro_prefixo", [](const QString& k) { return u"ID"_qs + k; }, false},
        CasoMesmaChave{"prefixo_e_branco", [](const QString& k) { return u"NFe "_qs + k; }, false},
        CasoMesmaChave{"43_caracteres", [](const QString& k) { return k.left(43); }, false},
        CasoMesmaChave{"45_com_letra_inserida", [](const QString& k) { return QString(k).insert(30, u'X'); },
                       false},
        CasoMesmaChave{"45_com_digito_a_mais", [](const QString& k) { return k + u'0'; }, false},
        CasoMesmaChave{"letra_no_ano_mes", [](const QString& k) { return QString(k).replace(3, 1, u'A'); },
                       false},
        CasoMesmaChave{"letra_no_digito_do_cnpj",
                       [](const QString& k) { return QString(k).replace(18, 1, u'A'); }, false},
        CasoMesmaChave{"letra_no_numero", [](const QString& k) { return QString(k).replace(30, 1, u'B'); },
                       false},
        CasoMesmaChave{"agrupada_como_impressa",
                       [](const QString& k) {
                           // Eleven groups of four joined by ten blanks make 54 characters.
                           // TextoId would be the one to compact such a text before comparing.
                           QStringList grupos;
                           for (int i = 0; i < 44; i += 4)
                               grupos << k.mid(i, 4);
                           return grupos.join(u' ');
                       },
                       false},
        CasoMesmaChave{"com_brancos_em_volta", [](const QString& k) { return u' ' + k + u'\n'; }, false}),
    [](const ::testing::TestParamInfo<CasoMesmaChave>& info) { return std::string(info.param.nome); });

// From the right, 3, 3, 5, 1, 6, 2 times 2 to 7 give 6+9+20+5+36+14 = 90, remainder 2, digit 9.
// This body is too short for the weights to start again.
TEST(UtilModulo11, PesosComRetorno) {
    // 261533-9: weights 2..9 from the right, classic bank example.
    EXPECT_EQ(util::Modulo11(u"261533"), 9);
    EXPECT_EQ(util::Modulo11(u"0"), 0);
    // An empty text has no digit and gives the error value, unlike "0", whose sum of 0 gives a
    // true 0.
    EXPECT_EQ(util::Modulo11(u""), -1);
    // Weights pair with characters from the left: 1+4+9 = 14. Pairing from the right would give
    // 10.
    EXPECT_EQ(util::SomaPonderada(u"123", {1, 2, 3}), 14);
}

} // namespace
