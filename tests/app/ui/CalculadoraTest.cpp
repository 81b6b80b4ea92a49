// The calculator of the checkout and the payments window: its arithmetic as a table of key sequences,
// the keyboard of its window, and the tape it leaves in MemCalc.txt.
#include "app/ui/Calculadora.h"
#include "platform/core/Excecao.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

Currency M(const char* t) {
    return Currency::fromDouble(QString::fromLatin1(t).replace(u',', u'.').toDouble());
}

struct Caso {
    const char* nome;
    const char* teclas;
    const char* visor; // value
    const char* texto; // as shown
};

class Contas : public ::testing::TestWithParam<Caso> {};

TEST_P(Contas, TeclasDaoOVisor) {
    const Caso& c = GetParam();
    TCalculadora calc;
    for (QChar t : QString::fromUtf8(c.teclas))
        calc.Tecla(t == u'<' ? QChar(8) : t);
    EXPECT_EQ(calc.Visor(), M(c.visor)) << c.nome;
    EXPECT_EQ(calc.TextoVisor(), QString::fromUtf8(c.texto)) << c.nome;
}

INSTANTIATE_TEST_SUITE_P(
    Calculadora, Contas,
    ::testing::Values(Caso{"soma", "12+3=", "15", "15"}, Caso{"subtracao_negativa", "3-12=", "-9", "-9"},
                      Caso{"multiplicacao_com_x", "12,5x2=", "25", "25"},
                      Caso{"multiplicacao_com_asterisco", "1,5*3=", "4,5", "4,5"},
                      Caso{"divisao_quatro_casas", "10/3=", "3,3333", "3,3333"},
                      Caso{"em_cadeia", "2+3x4=", "20", "20"}, // left to right, as the adding machines do
                      Caso{"percentual_do_valor", "200+10%=", "220", "220"},
                      Caso{"percentual_sozinho", "50%", "0,5", "0,5"},
                      Caso{"ponto_vira_virgula", "1.25+1=", "2,25", "2,25"},
                      Caso{"digitando_com_milhar", "1234,5", "1234,5", "1.234,5"},
                      Caso{"apagar_digito", "123<", "12", "12"}, Caso{"limpar", "12+3C", "0", "0"},
                      Caso{"divisao_por_zero", "5/0=", "0", "Erro"},
                      Caso{"depois_do_erro_recomeca", "5/0=7+1=", "8", "8"},
                      Caso{"virgula_repetida", "1,,5+0=", "1,5", "1,5"},
                      Caso{"no_maximo_quatro_decimais", "0,123456=", "0,1234", "0,1234"}),
    [](const auto& i) { return std::string(i.param.nome); });

// Enter settles and hands the result back; Esc leaves without one; every key reaches the tape's events.
TEST(Calculadora, JanelaPeloTeclado) {
    TFormCalculadora c;
    QStringList teclas;
    Currency visor;
    c.CalcKey = [&](QChar t) { teclas << QString(t); };
    c.DisplayChange = [&](Currency v) { visor = v; };
    c.show();
    QTest::keyClicks(&c, QStringLiteral("7*6"));
    QTest::keyClick(&c, Qt::Key_Return);
    EXPECT_EQ(c.result(), int(QDialog::Accepted));
    EXPECT_EQ(c.Resultado(), Currency(42));
    EXPECT_EQ(visor, Currency(42));
    EXPECT_EQ(c.LabelVisor->text(), QStringLiteral("42"));
    EXPECT_EQ(teclas, (QStringList{"7", "x", "6", "="}));
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Kendaro"));

    TFormCalculadora d;
    d.show();
    QTest::keyClicks(&d, QStringLiteral("5"));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
}

// The tape: the old lines first, a dated header for each opening, one line per operator and the result
// after "=", saved back to the file.
TEST(Calculadora, FitaEmMemCalc) {
    TempDir pasta;
    const QString arquivo = pasta.file(QStringLiteral("MemCalc.txt"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linha antiga\n");
    }
    TFitaCalculadora fita(arquivo);
    fita.Abrir(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    TCalculadora calc;
    for (QChar t : QStringLiteral("12+3=")) {
        calc.Tecla(t);
        fita.Visor(calc.Visor());
        fita.Tecla(t);
    }
    ASSERT_NO_THROW(fita.Salvar());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("linha antiga\n*******************\n04/03/2026 05:06:07\n*******************\n"
                             "12,0000 +\n3,0000 =\n15,0000\n-------------------\n"));
}

// A tape that cannot be written is not lost in silence: the file error reaches the caller, naming the file.
TEST(Calculadora, FitaQueNaoGravaAvisa) {
    TempDir pasta;
    const QString arquivo = pasta.file(QStringLiteral("sem_pasta/MemCalc.txt"));
    TFitaCalculadora fita(arquivo);
    fita.Abrir(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    try {
        fita.Salvar();
        FAIL() << "a tape that was not written was taken as saved";
    } catch (const Exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(arquivo)) << e.what();
    }
    EXPECT_FALSE(QFile::exists(arquivo));
}

} // namespace
