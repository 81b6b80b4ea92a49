/*
 * Checks the fiscal helpers: access keys, numeric codes, registry numbers, town lookup and small
 * XML operations. Keys are built, taken apart, damaged and validated again, so that building,
 * reading and validation are held against each other. Where a check digit matters, several tests
 * work it out with their own arithmetic instead of trusting the function under test. The tests
 * share no state; a false clock fixes the date for the rules that depend on the year, and the town
 * data comes from a reference table on disk.
 */
#include "dfe/util/DFeUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

// GoogleTest finds PrintTo by argument-dependent lookup, so it must be declared in the namespace
// of QString, which these macros open when Qt is built inside one. It makes a failed comparison
// show the text itself.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Independent check digit: the weight table as printed in the layout manual.
int digitoManual(const QString& corpo) {
    // Read from the right, the weights run from 2 to 9 and start again, which is why the row
    // begins with 4. The loop reads 43 characters without checking, so a shorter text must not be
    // passed.
    static const int pesos[43] = {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7,
                                  6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int s = 0;
    for (int i = 0; i < 43; ++i)
        s += (corpo[i].unicode() - '0') * pesos[i];
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0. A
    // remainder of 2 gives 9.
    return s % 11 < 2 ? 0 : 11 - s % 11;
}

TEST(DFeChaveAcesso, MontarComCodigoSorteado) {
    // As integers the codes lose their leading zeros: 0 stands for 00000000 and 1234567 for
    // 01234567.
    const QList<int> proibidos = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                                  77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                                  56789012, 67890123, 78901234, 89012345, 90123456, 1234567};
    QSet<QString> codigos;
    // The code is drawn at random, so one key would prove little; the rules must hold for every
    // one of the 200 rounds. In the call with a site number, i % 2 - 1 alternates between -1 and
    // 0, the two values that ask for a drawn code.
    for (int i = 0; i < 200; ++i) {
        const QString k =
            MontarChaveAcesso(41, u"11.222.333/0001-81"_qs, 1, QDate(2024, 3, 15), 123, 1, 0, 55);
        ASSERT_EQ(k.size(), 44);
        // With a site number the drawn code takes the 7 places after it.
        const QString comSite =
            MontarChaveAcesso(41, u"11.222.333/0001-81"_qs, 1, QDate(2024, 3, 15), 123, 1, i % 2 - 1, 55, 3);
        ASSERT_EQ(comSite.size(), 44) << comSite.toStdString();
        // The first 35 characters don't depend on the code. The site then takes one place and
        // leaves seven for the draw, so the code is checked with length 7 instead of 8.
        EXPECT_EQ(comSite.left(35), k.left(35));
        EXPECT_EQ(comSite.mid(35, 1), u"3"_qs);
        EXPECT_TRUE(CodigoNumericoValido(comSite.mid(36, 7).toInt(), 123, 7)) << comSite.toStdString();
        EXPECT_TRUE(ValidarChaveAcesso(comSite)) << comSite.toStdString();
        // The slices follow the layout of the key: state 2, year and month 4, CNPJ 14, model 2,
        // series 3, number 9, emission type 1, code 8 and check digit 1, 44 in all.
        EXPECT_EQ(k.mid(0, 2), u"41"_qs);
        EXPECT_EQ(k.mid(2, 4), u"2403"_qs);
        EXPECT_EQ(k.mid(6, 14), u"11222333000181"_qs);
        EXPECT_EQ(k.mid(20, 2), u"55"_qs);
        EXPECT_EQ(k.mid(22, 3), u"001"_qs);
        EXPECT_EQ(k.mid(25, 9), u"000000123"_qs);
        EXPECT_EQ(k.mid(34, 1), u"1"_qs);
        const int codigo = k.mid(35, 8).toInt();
        // The code may not repeat the number of the document, which is 123 here.
        EXPECT_NE(codigo, 123);
        EXPECT_FALSE(proibidos.contains(codigo));
        EXPECT_EQ(k.right(1).toInt(), digitoManual(k.left(43)));
        EXPECT_TRUE(ValidarChaveAcesso(k)) << k.toStdString();
        codigos << k.mid(35, 8);
    }
    // Two equal draws among 200 out of nearly a hundred million codes are very unlikely, and the
    // margin of ten keeps chance from failing the test.
    EXPECT_GT(codigos.size(), 190); // drawn, not fixed
}

TEST(DFeChaveAcesso, CodigoFixoSiteECPF) {
    const QString k =
        MontarChaveAcesso(35, u"529.982.247-25"_qs, 920, QDate(2025, 1, 2), 7, 1, 1234567, 55, 3);
    // A CPF has 11 digits and the field 14, so it is filled with zeros on the left;
    // ExtrairCNPJouCPFChave gives it back without them.
    EXPECT_EQ(k.mid(6, 14), u"00052998224725"_qs);
    // The site number 3 comes before the seven digits of the code, 1234567, and together they fill
    // the eight places.
    EXPECT_EQ(k.mid(35, 8), u"31234567"_qs);
    EXPECT_EQ(ExtrairCNPJouCPFChave(k), u"52998224725"_qs);
    EXPECT_TRUE(ValidarChaveAcesso(k));
    // -1 asks for a drawn code as 0 does: never one of the forbidden codes such as eight zeros.
    const QString sorteado = MontarChaveAcesso(35, u"11222333000181"_qs, 1, QDate(2025, 1, 2), 7, 1, -1, 55);
    EXPECT_TRUE(CodigoNumericoValido(sorteado.mid(35, 8).toInt(), 7, 8)) << sorteado.toStdString();
    EXPECT_TRUE(ValidarChaveAcesso(sorteado));
    // Unlike 0 and -1, the value -5 draws nothing: it writes eight zeros, a code that
    // CodigoNumericoValido refuses.
    EXPECT_EQ(MontarChaveAcesso(35, u"11222333000181"_qs, 1, QDate(2025, 1, 2), 7, 1, -5, 55).mid(35, 8),
              u"00000000"_qs);
}

TEST(DFeChaveAcesso, ValidacaoEPartes) {
    const QString base =
        MontarChaveAcesso(41, u"11222333000181"_qs, 1, QDate(2024, 3, 15), 123, 1, 87654321, 55);
    // A key as printed is no key as the layout writes it; compacted as a typed key is, it is.
    EXPECT_FALSE(ValidarChaveAcesso(FormatarChaveAcesso(base)));
    EXPECT_TRUE(ValidarChaveAcesso(util::TextoChave(util::TextoId(FormatarChaveAcesso(base)))));
    QString errada = base;
    // Moves the last digit one up, with 9 turning into 0, so that it is still a digit but a wrong
    // one.
    errada[43] = QChar(u'0' + (base[43].unicode() - '0' + 1) % 10);
    EXPECT_FALSE(ValidarChaveAcesso(errada));
    // Gives a damaged key the right check digit again. Without this the validation would fail on
    // the digit and the tests below would prove nothing about the month, the state or the CNPJ.
    auto comCorpo = [](QString k) {
        k.chop(1);
        return k + QString::number(digitoManual(k));
    };
    QString mes13 = base;
    mes13.replace(4, 2, u"13"_qs);
    EXPECT_FALSE(ValidarChaveAcesso(comCorpo(mes13)));
    QString uf99 = base;
    uf99.replace(0, 2, u"99"_qs);
    EXPECT_FALSE(ValidarChaveAcesso(comCorpo(uf99)));
    QString cnpjRuim = base;
    // Position 19 is the last digit of the CNPJ, so 81 becomes 82 and the CNPJ's own check fails.
    cnpjRuim.replace(19, 1, u"2"_qs);
    EXPECT_FALSE(ValidarChaveAcesso(comCorpo(cnpjRuim)));
    EXPECT_FALSE(ValidarChaveAcesso(base.left(43)));

    int dv = -1;
    // Takes the key without its digit and hands the calculated digit back in dv; a body of 42
    // characters is refused.
    EXPECT_TRUE(ConferirDVChaveAcesso(base.left(43), dv));
    EXPECT_EQ(dv, base.right(1).toInt());
    EXPECT_FALSE(ConferirDVChaveAcesso(base.left(42), dv));

    const QString f = FormatarChaveAcesso(base);
    // Eleven groups of four are parted by ten blanks, with none at the end.
    EXPECT_EQ(f.size(), 44 + 10);
    EXPECT_FALSE(f.endsWith(u' '));
    EXPECT_EQ(f.left(5), base.left(4) + u' ');
    EXPECT_EQ(FormatarNumeroNota(123), u"000.000.123"_qs);
    EXPECT_EQ(ExtrairModeloChave(base), u"55"_qs);
    EXPECT_EQ(ExtrairUFChave(base), 41);
    EXPECT_EQ(ExtrairSerieChave(base), 1);
    EXPECT_EQ(ExtrairTipoEmissaoChave(base), 1);
    EXPECT_EQ(ExtrairCodigoNumericoChave(base), u"87654321"_qs);
    EXPECT_EQ(ExtrairDigitoChave(base), base.right(1).toInt());
    EXPECT_EQ(ExtrairCNPJouCPFChave(base), u"11222333000181"_qs);
}

// An issuer with an alphanumeric CNPJ gets it, letters and all, in its key; the digit counts each character
// as its ASCII code minus 48, which keeps every all-digit key as it was. The key reads back and validates.
TEST(DFeChaveAcesso, CNPJAlfanumericoMontadoLidoEValidado) {
    for (const chaves::Caso& c : chaves::Casos) {
        SCOPED_TRACE(c.nome);
        const QString esperada = QString::fromLatin1(c.chave);
        const QString k = MontarChaveAcesso(c.cUF, QString::fromLatin1(c.documento), c.serie,
                                            QDate(c.ano, c.mes, 1), c.numero, c.tpEmis, c.codigo, c.modelo);
        EXPECT_EQ(k, esperada);
        EXPECT_TRUE(ValidarChaveAcesso(k));
        EXPECT_FALSE(ValidarChaveAcesso(FormatarChaveAcesso(k))); // as printed: no key
        // A key made of digits alone is the same in lower case and would still be valid, so the
        // check is for keys with letters.
        if (k != k.toLower()) {
            EXPECT_FALSE(ValidarChaveAcesso(k.toLower()));
        }
        EXPECT_FALSE(ValidarChaveAcesso(u"CTe"_qs + k)); // an Id's prefix is no part of a key
        EXPECT_TRUE(ValidarChaveAcesso(util::ChaveDoId(u"CTe"_qs + k)));
        EXPECT_EQ(FormatarChaveAcesso(k).remove(u' '), esperada);
        int dv = -1;
        EXPECT_TRUE(ConferirDVChaveAcesso(k.left(43), dv));
        EXPECT_EQ(dv, esperada.right(1).toInt());
        EXPECT_EQ(ExtrairCNPJouCPFChave(k), esperada.mid(6, 14));
        EXPECT_EQ(ExtrairUFChave(k), c.cUF);
        EXPECT_EQ(ExtrairSerieChave(k), c.serie);
        EXPECT_EQ(ExtrairTipoEmissaoChave(k), c.tpEmis);
        EXPECT_EQ(ExtrairCodigoNumericoChave(k), QString::number(c.codigo));
        EXPECT_EQ(ExtrairDigitoChave(k), esperada.right(1).toInt());
    }
    for (const QString& k :
         {chaves::DigitoErrado, chaves::CnpjErrado, chaves::LetraNoDigitoDoCnpj, chaves::LetraNoModelo})
        EXPECT_FALSE(ValidarChaveAcesso(k)) << k.toStdString();
    EXPECT_TRUE(CNPJEhValido(chaves::CnpjAlfa));
    // Letters count as code minus 48, so A is 17. For 12ABC34501DE the first sum is 459, remainder
    // 8, digit 3; the second, with that 3 included, is 424, remainder 6, digit 5. The ending 35 is
    // therefore right and 36 is not.
    EXPECT_TRUE(CNPJouCPFEhValido(u"12.ABC.345/01DE-35"_qs));
    EXPECT_FALSE(CNPJEhValido(u"12ABC34501DE36"_qs));
}

// The key a writer takes from a stored text: a key as the layout writes it comes back as it is; one typed
// with blanks, lower case or an Id's prefix is compacted; any other text is compacted too (its letters
// and digits, a CNPJ's letters kept), for the checks and the schema to name it.
TEST(DFeChaveAcesso, ChaveEscritaDeCadaTexto) {
    for (const chaves::Caso& c : chaves::Casos) {
        SCOPED_TRACE(c.nome);
        const QString k = QString::fromLatin1(c.chave);
        // A text of the wrong length is not repaired: 43 characters stay 43, and an added 0 makes
        // 45. In the case with "-X" the hyphen goes but the letter stays. The text "chave ruim"
        // yields an empty key.
        const struct {
            QString texto, escrita;
        } casos[] = {{k, k},
                     {k.toLower(), k},
                     {FormatarChaveAcesso(k), k},
                     {u"CTe"_qs + k, k},
                     {k.left(43), k.left(43)},
                     {k + u'0', k + u'0'},
                     {FormatarChaveAcesso(k.left(43)).toLower(), k.left(43)},
                     {k.left(20) + u"-X"_qs + k.mid(20), k.left(20) + u'X' + k.mid(20)},
                     {u"chave ruim"_qs, QString()},
                     {QString(), QString()}};
        for (const auto& caso : casos)
            EXPECT_EQ(ChaveEscrita(caso.texto), caso.escrita) << caso.texto.toStdString();
    }
}

TEST(DFeCodigoNumerico, ProibidosENumero) {
    EXPECT_FALSE(CodigoNumericoValido(12345678, 1, 8));
    EXPECT_FALSE(CodigoNumericoValido(90123456, 1, 8));
    EXPECT_FALSE(CodigoNumericoValido(1234567, 1, 8)); // 01234567
    EXPECT_FALSE(CodigoNumericoValido(0, 1, 8));
    // Codes of seven digits, as used beside a site number, have forbidden sequences of their own.
    EXPECT_FALSE(CodigoNumericoValido(4567890, 1, 7));
    // Refused because the code equals the document number given as the second argument.
    EXPECT_FALSE(CodigoNumericoValido(555, 555, 8));
    EXPECT_TRUE(CodigoNumericoValido(12345679, 1, 8));
    EXPECT_TRUE(CodigoNumericoValido(11111111, 1, 6)); // other lengths have no forbidden codes
    for (int i = 0; i < 500; ++i) {
        // With one digit the draw gives 0 to 8 without 5, the number to be avoided. So few values
        // make a forbidden one likely to show within 500 draws.
        const int c = GerarCodigoNumerico(5, 1);
        EXPECT_TRUE(c >= 0 && c < 9 && c != 5) << c;
    }
}

TEST(DFeValidacoes, UFMunicipioPaisServico) {
    EXPECT_TRUE(ValidarCodigoUF(91));
    EXPECT_TRUE(ValidarCodigoUF(90));
    EXPECT_FALSE(ValidarCodigoUF(10));
    EXPECT_TRUE(ValidarSiglaUF(u"EX"_qs));
    EXPECT_TRUE(ValidarSiglaUF(u"PR"_qs));
    EXPECT_FALSE(ValidarSiglaUF(u"XX"_qs));
    // Every municipality of the IBGE table passes the check digit (or the exception list).
    QFile f(testsupport::referenciaDir() + u"/municipios.csv"_qs);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skips the heading, whose first field is no code. On the other lines the code is the text
    // before the first semicolon.
    f.readLine();
    int n = 0;
    while (!f.atEnd()) {
        const int codigo = f.readLine().split(';').value(0).toInt();
        EXPECT_TRUE(ValidarCodigoMunicipio(codigo)) << codigo;
        ++n;
    }
    // Guards against a table that is empty or cut short, with which the loop would pass having
    // checked little or nothing.
    EXPECT_GT(n, 5000);
    EXPECT_TRUE(ValidarCodigoMunicipio(9999999));
    EXPECT_FALSE(ValidarCodigoMunicipio(3550307));
    EXPECT_FALSE(ValidarCodigoMunicipio(2201910)); // shares six digits with an exception but is not one
    EXPECT_FALSE(ValidarCodigoMunicipio(1000003));
    // This function returns a number, not a bool: 0 means the code is right, so the result must
    // not be tested as true or false.
    EXPECT_EQ(ValidarCodigoPais(1058), 0);
    EXPECT_EQ(ValidarCodigoPais(132), 0);
    EXPECT_EQ(ValidarCodigoPais(1057), 1);
    EXPECT_EQ(ValidarCodigoPais(1059), 1);
    EXPECT_EQ(ValidarCodigoPais(41058), 0);
    // The number is the item times 100 plus the subitem: 1401 is 14.01 and 722 is 7.22. Being in
    // the range of an item is not enough, as 714 and 1707 are refused.
    EXPECT_TRUE(ValidarItemListaServico(1401));
    EXPECT_TRUE(ValidarItemListaServico(722));
    EXPECT_FALSE(ValidarItemListaServico(714));
    EXPECT_FALSE(ValidarItemListaServico(1707));
    EXPECT_TRUE(ValidarAAMM(u"2412"_qs));
    EXPECT_FALSE(ValidarAAMM(u"2413"_qs));
    EXPECT_FALSE(ValidarAAMM(u"2400"_qs));
    // Model 2 depends on the layout version: refused in 3.10 and accepted in 4.00, while model 1
    // already passes in 3.10.
    EXPECT_FALSE(ValidarModeloNFRef(2, 3.10));
    EXPECT_TRUE(ValidarModeloNFRef(2, 4.00));
    EXPECT_TRUE(ValidarModeloNFRef(1, 3.10));
}

TEST(DFeValidacoes, RegistrosDeComercioExterior) {
    // The clock has to be fixed before the checks, because the year in these numbers is compared
    // with the present one. In June 2024 an export record of 24 passes and one of 20 doesn't.
    testsupport::RelogioFalso relogio(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    // A blank number and one of twelve zeros both count as valid, so a caller that needs the
    // number filled in must check that itself.
    EXPECT_TRUE(ValidarNumeroRE(u"000000000000"_qs));
    EXPECT_TRUE(ValidarNumeroRE(QString()));
    EXPECT_TRUE(ValidarNumeroRE(u"241234567001"_qs));
    EXPECT_FALSE(ValidarNumeroRE(u"201234567001"_qs));
    EXPECT_FALSE(ValidarNumeroRE(u"241234567000"_qs));
    EXPECT_FALSE(ValidarNumeroRE(u"24123456700"_qs));
    // Drawback: 9 digits, year within two, ninth digit modulo 11 of the first eight.
    const QString corpo = u"23123456"_qs;
    // Weights run from 2 to 9 from the right and start again. For 23123456 the sum is 119, the
    // remainder 9 and the digit 2, which gives 231234562.
    int s = 0, p = 2;
    for (int i = 7; i >= 0; --i, p = p == 9 ? 2 : p + 1)
        s += (corpo[i].unicode() - '0') * p;
    const QString dv = QString::number(s % 11 < 2 ? 0 : 11 - s % 11);
    EXPECT_TRUE(ValidarNumeroDrawback(corpo + dv));
    // The same number is also accepted with the year in four digits, which makes eleven in all.
    EXPECT_TRUE(ValidarNumeroDrawback(u"20"_qs + corpo + dv));
    EXPECT_FALSE(ValidarNumeroDrawback(corpo + QString::number((dv.toInt() + 1) % 10)));
    EXPECT_FALSE(ValidarNumeroDrawback(u"19123456"_qs + dv));
    EXPECT_TRUE(ValidarNVE(u"AB1234"_qs));
    EXPECT_FALSE(ValidarNVE(u"A11234"_qs));
    EXPECT_FALSE(ValidarNVE(u"AB123"_qs));
    // RECOPI: digits 19 and 20 are modulo 11 with weights 1..18 and 1..19 from the right.
    QString recopi = u"201203251234567890"_qs;
    // The rightmost digit has weight 1, and after ultimoPeso the weight returns to 1. For the 18
    // digits above the sum is 410, the remainder 3 and the digit 8.
    auto mod11 = [](const QString& d, int ultimoPeso) {
        int soma = 0, peso = 1;
        for (qsizetype i = d.size() - 1; i >= 0; --i, peso = peso == ultimoPeso ? 1 : peso + 1)
            soma += (d[i].unicode() - '0') * peso;
        return soma % 11 < 2 ? 0 : 11 - soma % 11;
    };
    recopi += QString::number(mod11(recopi, 18));
    // This must follow the line above, because the second digit also covers the first. With the 8
    // appended the sum is 478, the remainder 5 and the digit 6, so the number ends in 86.
    recopi += QString::number(mod11(recopi, 19));
    EXPECT_TRUE(ValidarNumeroRECOPI(recopi));
    QString trocado = recopi;
    trocado[19] = QChar(u'0' + (recopi[19].unicode() - '0' + 1) % 10);
    EXPECT_FALSE(ValidarNumeroRECOPI(trocado));
    EXPECT_FALSE(ValidarNumeroRECOPI(recopi.left(19)));
}

TEST(DFeValidacoes, SUFRAMA) {
    // The ninth digit takes part in its own sum with weight 1.
    auto valido = [](const QString& d) {
        // Weights go from 9 down to 1. The first eight digits of 10107200 add up to 59; with 9 as
        // the last digit the sum is 68, the remainder 2 and the result 9, which matches. A result
        // of 10 or 11 counts as 0.
        int s = 0;
        for (int i = 1; i <= 9; ++i)
            s += (d[i - 1].unicode() - '0') * (10 - i);
        int dv = 11 - s % 11;
        return (dv > 9 ? 0 : dv) == d[8].unicode() - '0';
    };
    int aceitos = 0;
    for (int x = 0; x <= 9; ++x) {
        const QString d = u"10107200"_qs + QString::number(x);
        EXPECT_EQ(ValidarInscricaoSUFRAMA(d), valido(d)) << x;
        aceitos += valido(d);
    }
    // Without at least one accepted digit, the loop would also pass for a function that refuses
    // everything.
    EXPECT_GT(aceitos, 0);
    EXPECT_FALSE(ValidarInscricaoSUFRAMA(u"1010720"_qs));
}

TEST(DFeValidacoes, DocumentosECodigos) {
    EXPECT_TRUE(CNPJEhValido(u"11.222.333/0001-81"_qs));
    EXPECT_TRUE(CPFEhValido(u"529.982.247-25"_qs));
    EXPECT_TRUE(CNPJouCPFEhValido(u"529.982.247-25"_qs));
    EXPECT_FALSE(CNPJouCPFEhValido(u"11.222.333/0001-80"_qs));
    EXPECT_TRUE(IEEhValida(u"224/3658792"_qs, u"RS"_qs));
    // Blanks are trimmed and a number is filled with zeros to three places. A code with a letter,
    // or a call with the flag off, comes back unchanged.
    EXPECT_EQ(CompletarCodigoComZeros(true, u" 5 "_qs), u"005"_qs);
    EXPECT_EQ(CompletarCodigoComZeros(true, u"45"_qs), u"045"_qs);
    EXPECT_EQ(CompletarCodigoComZeros(true, u"A5"_qs), u"A5"_qs);
    EXPECT_EQ(CompletarCodigoComZeros(false, u"5"_qs), u"5"_qs);
}

TEST(DFeMunicipios, BuscaNoArquivoDeCache) {
    testsupport::TempDir dir;
    // The lookup reads McIBGE.txt from the folder it is given, so the reference table is copied
    // there under that name before the first search.
    QFile::copy(testsupport::referenciaDir() + u"/municipios.csv"_qs, dir.file(u"McIBGE.txt"_qs));
    QString uf;
    EXPECT_EQ(BuscarNomeMunicipio(4113700, dir.path(), uf), u"Londrina"_qs);
    EXPECT_EQ(uf, u"PR"_qs);
    // An unknown town gives an empty name and must also clear uf, which still holds PR from the
    // search before.
    EXPECT_EQ(BuscarNomeMunicipio(9913700, dir.path(), uf), QString());
    EXPECT_EQ(uf, QString());
    // The name is matched without regard to case or accents, but the state must agree: Londrina in
    // SP gives 0, the answer for not found.
    EXPECT_EQ(BuscarCodigoMunicipio(u"londrina"_qs, u"PR"_qs, dir.path()), 4113700);
    EXPECT_EQ(BuscarCodigoMunicipio(u"SAO PAULO"_qs, u"SP"_qs, dir.path()), 3550308);
    EXPECT_EQ(BuscarCodigoMunicipio(u"Londrina"_qs, u"SP"_qs, dir.path()), 0);
}

// A place is abroad by its country; without a country, by its own town or state: a stored Brazilian town
// never becomes EXTERIOR.
TEST(DFeMunicipios, EnderecoNoExteriorSoPeloPaisOuPeloProprioLugar) {
    // Country 0 means none was given. Country 249 sends even a São Paulo address abroad, while
    // without a country it takes the town 9999999 or the state EX, in either case of letters. An
    // address with nothing filled in stays as it is.
    const struct {
        int cMun;
        const char* uf;
        int cPais;
        bool exterior;
    } casos[] = {{3550308, "SP", 1058, false}, {3548500, "SP", 0, false},   {0, "", 0, false},
                 {3550308, "SP", 249, true},   {9999999, "EX", 0, true},    {9999999, "", 0, true},
                 {0, "ex", 0, true},           {3304557, "RJ", 1058, false}};
    for (const auto& c : casos) {
        const TMunicipioEndereco m =
            NormalizarMunicipioEndereco(c.cMun, u"LUGAR"_qs, QString::fromLatin1(c.uf), c.cPais, false, {});
        SCOPED_TRACE(testing::Message() << c.cMun << " " << c.uf << " " << c.cPais);
        if (c.exterior) {
            // Town, name and state change together, so an address is never left half Brazilian and
            // half foreign.
            EXPECT_EQ(m.cMun, 9999999);
            EXPECT_EQ(m.xMun, u"EXTERIOR"_qs);
            EXPECT_EQ(m.UF, u"EX"_qs);
        } else {
            EXPECT_EQ(m.cMun, c.cMun);
            EXPECT_EQ(m.xMun, u"LUGAR"_qs);
            EXPECT_EQ(m.UF, QString::fromLatin1(c.uf));
        }
    }
}

TEST(DFeXml, HashCSRTElementoEAssinatura) {
    const QString csrt = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_qs;
    const QString chave = u"41180678393592000146558900000006041028190697"_qs;
    // The hash is taken over the CSRT followed by the key, in that order. Its 20 raw bytes make 28
    // characters in base64; encoding the 40 hexadecimal digits instead would make 56.
    EXPECT_EQ(CalcularHashCSRT(csrt, chave),
              QString::fromLatin1(
                  QCryptographicHash::hash((csrt + chave).toUtf8(), QCryptographicHash::Sha1).toBase64()));
    EXPECT_EQ(CalcularHashCSRT(csrt, chave).size(), 28);

    const QString ns = u"http://www.portalfiscal.inf.br/nfe"_qs;
    const QString comNs =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc><NFe xmlns=\"x\"><a/></NFe></nfeProc>"_qs;
    // An element that has its own namespace is copied as it stands, even when that differs from
    // the one passed in, and the XML declaration is put in front.
    EXPECT_EQ(ExtrairElementoComNameSpace(comNs, u"NFe"_qs, ns),
              u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"x\"><a/></NFe>"_qs);
    // NFeX begins with the same letters and must not be taken for NFe. The element found has no
    // namespace, so its opening tag is written anew with the given one, and the Id attribute is
    // lost.
    const QString semNs = u"<r><NFeX/><NFe Id=\"1\"><b>1</b></NFe></r>"_qs;
    EXPECT_EQ(ExtrairElementoComNameSpace(semNs, u"NFe"_qs, ns),
              u"<NFe xmlns=\""_qs + ns + u"\"><b>1</b></NFe>"_qs);
    EXPECT_EQ(ExtrairElementoComNameSpace(semNs, u"CTe"_qs, ns), QString());
    // An empty Signature element is enough: the function reports that a signature is present and
    // doesn't verify it.
    EXPECT_TRUE(XmlEstaAssinado(u"<NFe><Signature xmlns=\"\"/></NFe>"_qs));
    EXPECT_FALSE(XmlEstaAssinado(u"<NFe/>"_qs));
}

} // namespace
