/*
 * Checks the 44-character access key handled by TChaveNF and the delimited text read and written
 * by TKdCSV. The key tests run both ways: parts go in through setters and Chave() joins them and
 * appends the check digit, while SetChave() cuts a finished key back into parts. Expected digits
 * come from digitoIndependente or from the shared case table, not from the class under test. The
 * CSV tests write literal bytes to a temporary folder, load them with SetLocalLeitura and read
 * single fields. DialogosFalsos stands ahead of the calls because it collects in avisos the
 * notices that the tests compare.
 */
#include "app/base/KdBase.h"
#include "app/base/KdCSV.h"
#include "app/base/KdChaveNF.h"
#include "platform/core/Dialogos.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// The printer sits in Qt's namespace so that argument-dependent lookup finds it and failed
// comparisons show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Check digit recomputed here, independently: weights 2..9 from the right.
int digitoIndependente(const QString& corpo) {
    int soma = 0, peso = 2;
    for (qsizetype i = corpo.size() - 1; i >= 0; --i) {
        soma += (corpo[i].unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 both give digit 0, since 11 minus them would not fit one digit. For the
    // key in the first test the weighted sum is 555, the remainder 5 and the digit 6.
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

// Fills the eight parts at full width, 2+4+14+2+3+9+1+8 = 43 characters, leaving only the check
// digit to be computed.
TChaveNF chaveCompleta() {
    TChaveNF c;
    c.SetCUF(u"35"_qs);
    c.SetAnoMes(u"2501"_qs);
    c.SetCNPJ(u"11222333000181"_qs);
    c.SetModelo(u"55"_qs);
    c.SetSerie(u"001"_qs);
    c.SetNumero(u"000000123"_qs);
    c.SetFormaEmissao(u"1"_qs);
    c.SetCodigo(u"87654321"_qs);
    return c;
}

TEST(KdChaveNF, MontaComDigitoModulo11) {
    DialogosFalsos f;
    TChaveNF c = chaveCompleta();
    const QString k = c.Chave();
    const QString corpo = u"3525011122233300018155001000000123187654321"_qs;
    ASSERT_EQ(k.size(), 44);
    EXPECT_EQ(k, corpo + QString::number(digitoIndependente(corpo)));
    // A second build must return the same key, so building may not alter the stored parts.
    EXPECT_EQ(c.Chave(), k);
    // The message is the list of problems closed by "!", so a bare "!" means the list was empty.
    EXPECT_EQ(c.Mensagem(), u"!"_qs);
    EXPECT_TRUE(f.avisos.isEmpty());
}

TEST(KdChaveNF, PartesFaltandoEAvisos) {
    DialogosFalsos f;
    TChaveNF c = chaveCompleta();
    TChaveNF vazia;
    vazia.SetCUF(u"35"_qs);
    vazia.SetAnoMes(u"2501"_qs);
    vazia.SetCNPJ(u"11222333000181"_qs);
    vazia.SetModelo(u"55"_qs);
    vazia.SetNumero(u"123"_qs); // wrong length: ignored
    // FormaEmissao and Codigo are unset here too, yet the expected message names only the série
    // and the number.
    EXPECT_EQ(vazia.Chave(), QString());
    EXPECT_EQ(vazia.Mensagem(), u"Série inválida, Número inválido!"_qs);
    ASSERT_EQ(f.avisos.size(), 1);
    EXPECT_EQ(f.avisos[0], u"Série inválida, Número inválido!"_qs);

    TChaveNF duas;
    duas.SetAnoMes(u"2501"_qs);
    duas.SetModelo(u"55"_qs);
    duas.SetSerie(u"001"_qs);
    duas.SetNumero(u"000000123"_qs);
    EXPECT_EQ(duas.Chave(), QString());
    EXPECT_EQ(duas.Mensagem(), u"CUF inválida, CNPJ inválido!"_qs);
}

TEST(KdChaveNF, DividirChaveEDigitoGuardado) {
    DialogosFalsos f;
    const QString k = chaveCompleta().Chave();
    TChaveNF c;
    c.SetChave(k);
    EXPECT_EQ(c.Modelo(), k.mid(20, 2));
    EXPECT_EQ(c.CNPJ(), u"11222333000181"_qs);
    EXPECT_EQ(c.Numero(), u"000000123"_qs);
    EXPECT_EQ(c.Digito(), k.right(1));
    TChaveNF outra;
    // With 43 characters the text is not a whole key, so nothing is split and the parts stay
    // empty.
    outra.SetChave(k.left(43));
    EXPECT_EQ(outra.Modelo(), QString());
    // The key's own digit stays: changing a part makes the build fail with the bare "!".
    c.SetNumero(u"000000124"_qs);
    // Recomputes the digit over the 25 characters before the number, the new number and the 9
    // after it. Here the sum moves from 555 to 558, the remainder becomes 8 and the digit 3, which
    // no longer matches the stored 6.
    if (digitoIndependente(c.ChaveArmazenada().left(25) + u"000000124"_qs + k.mid(34, 9)) !=
        k.right(1).toInt()) {
        EXPECT_EQ(c.Chave(), QString());
        EXPECT_EQ(f.avisos.value(0), u"!"_qs);
    }
}

// The program's key object keeps an alphanumeric CNPJ: built from the parts, split back, and accepted by the
// base validation as typed (lower case, groups of four); a wrong digit is refused and a letter outside the
// CNPJ raises as any non-digit does.
TEST(KdChaveNF, CNPJAlfanumerico) {
    DialogosFalsos f;
    // Cuts the first 43 characters at the fixed offsets and drops the last one, so a match with
    // the whole key proves that Chave() computed the digit itself.
    const auto pelasPartes = [](const QString& k) {
        TChaveNF c;
        c.SetCUF(k.left(2));
        c.SetAnoMes(k.mid(2, 4));
        c.SetCNPJ(k.mid(6, 14));
        c.SetModelo(k.mid(20, 2));
        c.SetSerie(k.mid(22, 3));
        c.SetNumero(k.mid(25, 9));
        c.SetFormaEmissao(k.mid(34, 1));
        c.SetCodigo(k.mid(35, 8));
        return c;
    };
    for (const chaves::Caso& caso : chaves::Casos) {
        SCOPED_TRACE(caso.nome);
        const QString esperada = QString::fromLatin1(caso.chave);
        EXPECT_EQ(pelasPartes(esperada).Chave(), esperada);
        TChaveNF lida;
        lida.SetChave(esperada);
        EXPECT_EQ(lida.CNPJ(), esperada.mid(6, 14));
        EXPECT_EQ(lida.Digito(), esperada.right(1));

        QString digitada = esperada.toLower();
        // Inserting from the right keeps the remaining positions valid: ten spaces at 40, 36 down
        // to 4 give eleven groups of four.
        for (qsizetype i = 40; i > 0; i -= 4)
            digitada.insert(i, u' ');
        EXPECT_TRUE(TKdBase::ValidarChaveAcesso(digitada, false)) << digitada.toStdString();
    }
    EXPECT_TRUE(f.avisos.isEmpty());
    for (const QString& k : {chaves::DigitoErrado, chaves::LetraNoDigitoDoCnpj, chaves::LetraNoModelo})
        EXPECT_FALSE(TKdBase::ValidarChaveAcesso(k, false)) << k.toStdString();
    TChaveNF x = pelasPartes(chaves::LetraNoModelo);
    EXPECT_THROW(x.Chave(), EConvertError);
}

TEST(KdChaveNF, TipoECaracterInvalido) {
    DialogosFalsos f;
    TChaveNF c;
    // Models 55 and 57 have types of their own; the other models tried here fall into type 3.
    const std::pair<const char*, int> tipos[] = {{"55", 1}, {"57", 2}, {"65", 3}, {"67", 3}, {"58", 3}};
    for (auto [m, t] : tipos) {
        c.SetModelo(QString::fromLatin1(m));
        EXPECT_EQ(c.Tipo(), t) << m;
    }
    EXPECT_TRUE(f.avisos.isEmpty());
    // Without a model the type is 0 and a notice is raised, whereas an unlisted model such as 58
    // raises none.
    EXPECT_EQ(TChaveNF().Tipo(), 0);
    EXPECT_EQ(f.avisos, QStringList{u"Modelo invalido!"_qs});
    TChaveNF x = chaveCompleta();
    x.SetCodigo(u"8765432X"_qs);
    EXPECT_THROW(x.Chave(), EConvertError);
}

// ---- delimited text
// ----------------------------------------------------------------------------------------------

class KdCSV : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    DialogosFalsos dialogos;
    QString arquivo(const QByteArray& conteudo, const QString& nome = u"a.csv"_qs) {
        testsupport::writeFile(dir.file(nome), conteudo);
        return dir.file(nome);
    }
    // The starting text is a marker: if it comes back, LerCampo left the output alone, which an
    // empty field would not show. Lines count from 1 and columns from 0.
    QString campo(TKdCSV& csv, int linha, int coluna, bool ponto = false) {
        QString t = u"<intacto>"_qs;
        csv.LerCampo(linha, coluna, ponto, t);
        return t;
    }
};

TEST_F(KdCSV, AspasDelimitadorEBordas) {
    TKdCSV csv;
    // One input covers spaces before the path, a byte order mark, and lines ended by CRLF, LF and
    // a lone CR. The literal is split after the mark because the following "a" would otherwise be
    // read as part of the hex escape.
    csv.SetLocalLeitura(u"  "_qs + arquivo("\xEF\xBB\xBF"
                                           "a;'b;c';d\r\nx;y;\n\n;a;b\r'it''s';z\n"));
    ASSERT_EQ(csv.Count(), 5);
    EXPECT_EQ(campo(csv, 1, 0), u"a"_qs);
    EXPECT_EQ(campo(csv, 1, 1), u"b;c"_qs);
    EXPECT_EQ(campo(csv, 1, 2), u"d"_qs);
    // A delimiter at the end of the line opens one more field, which is empty.
    EXPECT_EQ(campo(csv, 2, 2), QString());
    EXPECT_THROW(campo(csv, 3, 0), Exception); // an empty line has no field
    EXPECT_THROW(campo(csv, 1, 3), Exception);
    EXPECT_THROW(campo(csv, 0, 0), Exception);
    EXPECT_EQ(campo(csv, 5, 0), u"it's"_qs);
    csv.ComecaComDelimitador = true;
    EXPECT_EQ(campo(csv, 4, 0), u"a"_qs);
    EXPECT_TRUE(dialogos.avisos.isEmpty());
    EXPECT_EQ(campo(csv, 6, 0), u"<intacto>"_qs);
    EXPECT_EQ(dialogos.avisos, QStringList{u"A linha informada não existe!"_qs});
    csv.Delimitador = QChar(0);
    EXPECT_EQ(campo(csv, 1, 0), u"<intacto>"_qs);
    EXPECT_EQ(dialogos.avisos.last(), u"Informe um delimitador para leitura!"_qs);
}

TEST_F(KdCSV, OpcoesDeCampo) {
    TKdCSV csv;
    csv.SetLocalLeitura(arquivo("12.50;1.234.5; a\xe7\xe3o ;\"x\"&y\n"));
    EXPECT_EQ(campo(csv, 1, 0, true), u"12,50"_qs);
    EXPECT_EQ(campo(csv, 1, 1, true), u"1,234,5"_qs);
    // The options are changed after loading, so they act when a field is read and the file need
    // not be loaded again.
    csv.ConverteCP1252ToUTF8 = true;
    EXPECT_EQ(campo(csv, 1, 2), u"ação"_qs);
    csv.CharCase = TKdCSVCharCase::cccUppercase;
    // Only ASCII letters change case; the accented ones stay lower.
    EXPECT_EQ(campo(csv, 1, 2), u"AçãO"_qs);
    csv.CharCase = TKdCSVCharCase::cccNormal;
    csv.LimpaCaracteresEspeciais = true;
    // Double quotes are dropped and the ampersand becomes "E".
    EXPECT_EQ(campo(csv, 1, 3), u"xEy"_qs);
}

TEST_F(KdCSV, ArquivoAusenteEGravacao) {
    TKdCSV csv;
    csv.SetLocalLeitura(arquivo("a;b\n"));
    EXPECT_EQ(csv.Count(), 1);
    // Loading a missing path must discard the line read before it, or stale data would still be
    // served.
    csv.SetLocalLeitura(dir.file(u"nao_existe.csv"_qs));
    EXPECT_EQ(csv.Count(), 0);
    EXPECT_EQ(campo(csv, 1, 0), u"<intacto>"_qs);
    EXPECT_EQ(dialogos.avisos.last(), u"Não há registros no arquivo para se ler!"_qs);

    TKdCSV saida;
    // The folder "nova" is not made by the test; writing has to create it.
    saida.SetLocalEscrita(dir.file(u"nova/contas.csv"_qs));
    saida.AdicionarLinha(u"1;ação"_qs);
    saida.AdicionarLinha(u"2;b"_qs);
    saida.Salvar();
    // The output is UTF-8 without a byte order mark, and each line ends in a single LF.
    EXPECT_EQ(testsupport::readFile(dir.file(u"nova/contas.csv"_qs)),
              QByteArray("1;a\xc3\xa7\xc3\xa3o\n2;b\n"));
    TKdCSV semNome;
    semNome.AdicionarLinha(u"x"_qs);
    EXPECT_THROW(semNome.Salvar(), Exception);
}

} // namespace
