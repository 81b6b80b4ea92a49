// The one row mover of every list moved from its search box or by the arrows: only the rows the grid shows
// are reached, the first and the last hold, with none chosen Down takes the first and Up the last, and a
// list loaded on demand loads its next block as Down passes its last row.
#include "app/ui/ApoioJanelas.h"
#include "platform/dataset/MemDataset.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

TValorSQL Texto(const QString& t) {
    TValorSQL v;
    v.tipo = TValorSQL::Tipo::Texto;
    v.texto = t;
    return v;
}

constexpr int kNenhuma = -1;

struct CasoMover {
    const char* filtro;
    int escolhida; // dataset row, or kNenhuma
    int passo;
    int esperada; // dataset row chosen after the move, or kNenhuma
    bool moveu;
};

class MoverLinhaTest : public ::testing::TestWithParam<CasoMover> {
  protected:
    void SetUp() override {
        dados.DefinirCampos({"NOME"});
        // "AN" keeps rows 0, 2 and 4.
        for (const char* nome : {"ANA", "BRUNO", "ANDRE", "CARLA", "ANTONIO"})
            dados.AdicionarRegistro({Texto(QString::fromLatin1(nome))});
        modelo = new TModeloGrade(&grade);
        filtro = new TFiltroTexto(&grade);
        filtro->DefinirColunas({0}, Qt::CaseInsensitive);
        LigarGrade(&grade, &dados, modelo, filtro);
    }
    void Escolher(int linha) {
        if (linha == kNenhuma) {
            grade.selectionModel()->clear();
            return;
        }
        dados.SetRecNo(linha + 1);
        MostrarLinhaAtual(&grade, dados);
        ASSERT_EQ(LinhaEscolhida(&grade), linha);
    }

    TMemDataset dados;
    QTableView grade;
    TModeloGrade* modelo = nullptr;
    TFiltroTexto* filtro = nullptr;
};

TEST_P(MoverLinhaTest, SoLinhasVisiveisELimites) {
    const CasoMover c = GetParam();
    filtro->Filtrar(QString::fromLatin1(c.filtro));
    Escolher(c.escolhida);
    EXPECT_EQ(MoverLinha(&grade, c.passo), c.moveu);
    EXPECT_EQ(LinhaEscolhida(&grade), c.esperada);
    if (c.esperada != kNenhuma) {
        // The dataset's cursor follows the grid, and the row is current where the grid shows it.
        EXPECT_EQ(dados.RecNo(), c.esperada + 1);
        EXPECT_EQ(grade.currentIndex().row(), filtro->mapFromSource(modelo->index(c.esperada, 0)).row());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Janelas, MoverLinhaTest,
    ::testing::Values(CasoMover{"", 0, 1, 1, true}, CasoMover{"", 1, -1, 0, true},
                      CasoMover{"", 0, -1, 0, true},  // the first holds
                      CasoMover{"", 4, 1, 4, true},   // the last holds
                      CasoMover{"", 0, 3, 3, true},   // a longer step
                      CasoMover{"", 1, 10, 4, true},  // held at the last
                      CasoMover{"", 3, -10, 0, true}, // held at the first
                      CasoMover{"AN", 0, 1, 2, true}, // BRUNO, hidden, is passed over
                      CasoMover{"AN", 2, 1, 4, true}, CasoMover{"AN", 4, -1, 2, true},
                      CasoMover{"AN", 4, 1, 4, true}, CasoMover{"AN", 0, -1, 0, true},
                      CasoMover{"AN", kNenhuma, 1, 0, true},  // none chosen: Down takes the first
                      CasoMover{"AN", kNenhuma, -1, 4, true}, // and Up the last
                      CasoMover{"", kNenhuma, -1, 4, true},
                      CasoMover{"ZZ", kNenhuma, 1, kNenhuma, false}, // nothing shown, nothing chosen
                      CasoMover{"ZZ", kNenhuma, -1, kNenhuma, false}));

TEST_F(MoverLinhaTest, PrimeiraLinhaVisivel) {
    filtro->Filtrar(QStringLiteral("ANT"));
    EXPECT_TRUE(EscolherPrimeiraLinha(&grade));
    EXPECT_EQ(LinhaEscolhida(&grade), 4);
    filtro->Filtrar(QStringLiteral("ZZ"));
    EXPECT_FALSE(EscolherPrimeiraLinha(&grade));
    EXPECT_EQ(LinhaEscolhida(&grade), kNenhuma);
}

// Up and Down in the search box move the grid; the box keeps the other keys.
TEST_F(MoverLinhaTest, SetasDaCaixaDeBusca) {
    QLineEdit busca;
    SetasMovemGrade(&busca, &grade);
    QObject::connect(&busca, &QLineEdit::textChanged, [this](const QString& t) {
        filtro->Filtrar(t);
        EscolherPrimeiraLinha(&grade);
    });
    QTest::keyClicks(&busca, QStringLiteral("an"));
    EXPECT_EQ(busca.text(), QStringLiteral("an"));
    EXPECT_EQ(LinhaEscolhida(&grade), 0);
    const struct {
        Qt::Key tecla;
        int esperada;
    } teclas[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 4}, {Qt::Key_Down, 4},
                  {Qt::Key_Up, 2},   {Qt::Key_Up, 0},   {Qt::Key_Up, 0}};
    for (const auto& t : teclas) {
        QTest::keyClick(&busca, t.tecla);
        EXPECT_EQ(LinhaEscolhida(&grade), t.esperada) << t.tecla;
    }
    EXPECT_EQ(busca.text(), QStringLiteral("an"));
}

// A list loaded in blocks: Down past the last row loaded brings the next block and goes on into it.
TEST(MoverLinhaSobDemanda, DescerCarregaOProximoBloco) {
    TMemDataset dados;
    dados.DefinirCampos({"NOME"});
    int proximo = 0;
    const auto bloco = [&proximo](TMemDataset& d) {
        for (int i = 0; i < 2; ++i, ++proximo)
            d.AdicionarRegistro({Texto(QStringLiteral("L%1").arg(proximo))});
        return proximo < 6;
    };
    bloco(dados);
    dados.BuscarSobDemanda(6, bloco);
    QTableView grade;
    auto* modelo = new TModeloGrade(&grade);
    LigarGrade(&grade, &dados, modelo);
    ASSERT_TRUE(EscolherPrimeiraLinha(&grade));
    ASSERT_EQ(dados.RecordCount(), 2);
    for (int esperada = 1; esperada < 6; ++esperada) {
        EXPECT_TRUE(MoverLinha(&grade, 1));
        EXPECT_EQ(LinhaEscolhida(&grade), esperada);
    }
    EXPECT_EQ(dados.RecordCount(), 6);
    EXPECT_TRUE(MoverLinha(&grade, 1));
    EXPECT_EQ(LinhaEscolhida(&grade), 5);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("L5"));
}

} // namespace
