// The one grid-column layout every window uses: columns found by field name whatever their order, the
// widths as shares of the grid less the window's margin, titles centred or aligned as their cells, money
// formats and masks, and the fields left out or not shown hidden.
#include "app/ui/ApoioJanelas.h"
#include "platform/dataset/MemDataset.h"

#include <gtest/gtest.h>

#include <QTableView>

namespace {

TValorSQL Numero(int64_t bruto, int escala) {
    TValorSQL v;
    v.tipo = TValorSQL::Tipo::Inteiro;
    v.inteiro = bruto;
    v.escala = escala;
    return v;
}

TValorSQL Texto(const char* t) {
    TValorSQL v;
    v.tipo = TValorSQL::Tipo::Texto;
    v.texto = QString::fromUtf8(t);
    return v;
}

struct CasoGrade {
    int margem;
    TTitulosGrade titulos;
};

class ConfigurarGradeTest : public ::testing::TestWithParam<CasoGrade> {
  protected:
    void SetUp() override {
        dados.DefinirCampos({"ID", "DESCR", "VALOR", "QTD", "ESTOQUE", "TOTAL"});
        dados.AdicionarRegistro(
            {Numero(7, 0), Texto("Café"), Numero(123456700, 4), Numero(25, 1), Numero(3, 0), TValorSQL{}});
        modelo = new TModeloGrade(&grade);
        LigarGrade(&grade, &dados, modelo);
        grade.resize(837, 300);
    }
    QString Celula(int coluna) const { return modelo->index(0, coluna).data().toString(); }
    int Alinhamento(int coluna) const { return modelo->index(0, coluna).data(Qt::TextAlignmentRole).toInt(); }
    int AlinhamentoTitulo(int coluna) const {
        return modelo->headerData(coluna, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    }

    TMemDataset dados;
    QTableView grade;
    TModeloGrade* modelo = nullptr;
};

TEST_P(ConfigurarGradeTest, LarguraTitulosFormatosEOcultas) {
    const CasoGrade c = GetParam();
    const int centro = Qt::AlignHCenter | Qt::AlignVCenter, esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    // listed out of the dataset's order: each found by its name
    ConfigurarGrade(&grade, dados, modelo,
                    {{"VALOR", "Valor", 0.2, true, TColunaGrade::Formato::ValorMilhar},
                     {"DESCR", "Descrição", 0.5, false},
                     {"QTD", "Qtd", 0.15, true, TColunaGrade::Formato::Texto, "#,##0.0000"},
                     {"ESTOQUE", "Estoque", 0.15, true, TColunaGrade::Formato::Texto, nullptr, false},
                     {"TOTAL", "Total", 0.15, true, TColunaGrade::Formato::Valor},
                     {"SEM_CAMPO", "Nada", 0.5}},
                    c.margem, c.titulos);
    const int util = 837 - c.margem;
    EXPECT_EQ(grade.columnWidth(2), int(util * 0.2));
    EXPECT_EQ(grade.columnWidth(1), int(util * 0.5));
    EXPECT_EQ(grade.columnWidth(3), int(util * 0.15));
    EXPECT_TRUE(grade.isColumnHidden(0)); // left out
    EXPECT_TRUE(grade.isColumnHidden(4)); // listed, not shown
    EXPECT_FALSE(grade.isColumnHidden(1));
    EXPECT_FALSE(grade.isColumnHidden(2));
    EXPECT_FALSE(grade.isColumnHidden(5));
    EXPECT_EQ(modelo->headerData(1, Qt::Horizontal).toString(), "Descrição");
    EXPECT_EQ(modelo->headerData(2, Qt::Horizontal).toString(), "Valor");
    EXPECT_EQ(Alinhamento(1), esquerda);
    EXPECT_EQ(Alinhamento(2), centro);
    EXPECT_EQ(AlinhamentoTitulo(2), centro);
    EXPECT_EQ(AlinhamentoTitulo(1), c.titulos == TTitulosGrade::ComoCelulas ? esquerda : centro);
    EXPECT_EQ(Celula(2), "12.345,67");
    EXPECT_EQ(Celula(3), "2,5000");
    EXPECT_EQ(Celula(5), ""); // an empty money cell stays empty
    EXPECT_EQ(Celula(1), "Café");
    // laid out again without the money format: the cell shows as it is
    ConfigurarGrade(&grade, dados, modelo, {{"VALOR", "Valor", 0.2}}, c.margem, c.titulos);
    EXPECT_EQ(Celula(2), "12345,67");
    EXPECT_TRUE(grade.isColumnHidden(1));
}

INSTANTIATE_TEST_SUITE_P(Janelas, ConfigurarGradeTest,
                         ::testing::Values(CasoGrade{40, TTitulosGrade::Centrados},
                                           CasoGrade{37, TTitulosGrade::Centrados},
                                           CasoGrade{40, TTitulosGrade::ComoCelulas}));

} // namespace
