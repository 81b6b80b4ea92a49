// The restaurant, budget, payables and payments windows offscreen on a real embedded database: their
// commands, states and messages, the A4 printouts as PDFs read back with pdftotext, and the main window's
// entries.
#include "app/config/libConfig.h"
#include "app/shell/Nucleo.h"
#include "app/shell/ServicosPrincipal.h"
#include "database/KdDB.h"
#include "sales/restaurante/libContasPagar.h"
#include "sales/restaurante/libMesas.h"
#include "sales/restaurante/libOrcamentos.h"
#include "sales/restaurante/ui/UnitContasPagar.h"
#include "sales/restaurante/ui/UnitItensMesas.h"
#include "sales/restaurante/ui/UnitOrcamento.h"
#include "sales/restaurante/ui/UnitPagamentosPorCliente.h"
#include "sales/restaurante/ui/UnitReportRestaurante.h"
#include "tests/database/BancoCompleto.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class JanelasRestaurante : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        config.ID_Usuario = 1;
        config.SetFantasiaEmissor(QStringLiteral("LOJA TESTE"));
        config.SetRazaoEmissor(QStringLiteral("LOJA TESTE LTDA"));
        b.dialogos().avisos.clear();
    }
    void TearDown() override {
        Config = nullptr;
        VisualizarRelatorioRestaurante = [](relatorio::Relatorio& r, QWidget* pai) { r.visualizar(pai); };
    }
    int exec(const QString& sql) {
        b.dm().AbrirSQL(sql);
        const int r = b.dm().Consulta->Eof() ? 0 : b.dm().Consulta->Fields(0).AsInteger();
        b.dm().Transacao->Commit();
        return r;
    }
    int produto(const char* cprod, const char* xprod, const char* venda) {
        return exec(
            QStringLiteral(
                "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, VENDA, ATIVO) VALUES "
                "(1, 1, '%1', '%2', %3, TRUE) RETURNING ID")
                .arg(QString::fromLatin1(cprod), QString::fromLatin1(xprod), QString::fromLatin1(venda)));
    }
    int cliente(const char* razao) {
        return exec(
            QStringLiteral(
                "INSERT INTO CLIENTES (RAZAO, FANTASIA, ATIVO) VALUES ('%1', '%1', TRUE) RETURNING ID")
                .arg(QString::fromLatin1(razao)));
    }
    QString capturarPdf(const QString& nome) {
        const QString arquivo = artifactsDir(QStringLiteral("pdf")) + QLatin1Char('/') + nome;
        QFile::remove(arquivo);
        VisualizarRelatorioRestaurante = [arquivo](relatorio::Relatorio& r, QWidget*) {
            r.salvarPdf(arquivo);
        };
        return arquivo;
    }
    static QString textoPdf(const QString& arquivo) {
        QString t = testerelatorio::TextoPdf(arquivo);
        t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        return t;
    }
    QStringList& avisos() { return b.dialogos().avisos; }

    BancoCompleto b;
    TConfig config;
};

TEST_F(JanelasRestaurante, ContasPagarNovaSerieTotaisSelecaoERelatorio) {
    TFormContasPagar f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "LOJA TESTE - Contas à Pagar");
    EXPECT_EQ(f.ComboBoxRepetir->count(), 60);
    EXPECT_EQ(f.ComboBoxRepetir->itemText(2), "+ 02 vezes");
    EXPECT_FALSE(f.btnEditar->isEnabled());
    f.btnNovo->click();
    EXPECT_EQ(f.Modo(), 1);
    EXPECT_FALSE(f.DBGridDados->isEnabled());
    f.EditDescr->setText(QStringLiteral("ALUGUEL"));
    f.EditValor->setText(QStringLiteral("1500,00"));
    const QDate mes = f.dtpIni->date();
    f.dtpVencimento->setDate(mes.addDays(1));
    f.ComboBoxRepetir->setCurrentIndex(1);
    f.btnSalvar->click();
    EXPECT_EQ(f.Modo(), 0);
    EXPECT_EQ(f.BufDados.RecordCount(), 1) << "the second bill is due next month";
    EXPECT_EQ(f.LabelTotal->text(), "R$ 1.500,00");
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM CONTAS_PAGAR")), 2);
    // The cash register is closed: no paying.
    EXPECT_TRUE(f.btnEditar->isEnabled());
    EXPECT_FALSE(f.btnPagar->isEnabled());

    f.btnProximoMes->click();
    EXPECT_EQ(f.dtpIni->date(), mes.addMonths(1));
    EXPECT_EQ(f.BufDados.FieldByName(QStringLiteral("DESCR")).AsString(), "ALUGUEL - 02/02");
    f.DBGridDadosCellClick(0, 1);
    EXPECT_EQ(f.LabelTotalSelecionado->text(), "R$ 1.500,00");
    f.DBGridDadosCellClick(0, 1);
    EXPECT_EQ(f.LabelTotalSelecionado->text(), "R$ 0,00");

    const QString pdf = capturarPdf(QStringLiteral("contas_pagar.pdf"));
    f.btnImprimir->click();
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Contas à Pagar"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ALUGUEL - 02/02")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: R$ 1.500,00")));
}

TEST_F(JanelasRestaurante, OrcamentoPedeClienteFaturaEImprime) {
    const int c = cliente("MARIA");
    produto("10", "PARAFUSO", "10");
    TOrcamento o;
    o.ID_Cliente = c;
    o.Inserir();
    o.ID_Produto = exec(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '10'"));
    o.DESCR = QStringLiteral("PARAFUSO");
    o.VALOR = Currency(10);
    o.QTD = Currency(2);
    o.DESCONTO = Currency::fromRaw(15000);
    o.InserirItem();

    TFormOrcamento f;
    f.show();
    EXPECT_EQ(f.LabelCliente->text(), "Todos Clientes");
    EXPECT_EQ(f.LabelQTDRegistros->text(), "1 registros encontrados");
    EXPECT_TRUE(f.BtnFaturar->isEnabled());
    EXPECT_EQ(f.Dica(0), "Não Faturado");
    f.BtnNovo->click();
    EXPECT_EQ(avisos().value(0), "É necessário escolher um cliente cadastrado!");

    b.dialogos().respostasEntrada = {0};
    const QString pdf = capturarPdf(QStringLiteral("orcamento_a4.pdf"));
    f.BtnImprimir->click();
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Orçamento"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Emitente: LOJA TESTE LTDA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("PARAFUSO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: R$ 18,50")));

    f.CheckBoxAtivos->setChecked(false);
    EXPECT_EQ(f.btnExcluir->text(), "Restaurar");
    f.CheckBoxAtivos->setChecked(true);

    // Closed cash register: the warning, no sale, and the list still closes for the sales list.
    avisos().clear();
    f.BtnFaturar->click();
    EXPECT_EQ(avisos().value(0), "Abra o caixa primeiro!");
    EXPECT_TRUE(f.property("Faturado").toBool());
    EXPECT_EQ(exec(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
}

TEST_F(JanelasRestaurante, HistoricoDasMesasFiltraColoreERestaura) {
    produto("10", "COCA", "5");
    TMesas m;
    m.InserirItem(4, QStringLiteral("10"), Currency(1));
    m.InserirItem(4, QStringLiteral("10"), Currency(2));
    m.ExcluirItem(1, 4, QStringLiteral("10"));
    TFormItensMesas f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Itens das Mesas");
    EXPECT_EQ(f.QTDRegistros, 2);
    EXPECT_EQ(f.LabelTotal->text(), "R$ 15,00");
    f.RadioGroupSituacao[2]->click();
    EXPECT_EQ(f.QTDRegistros, 1);
    EXPECT_EQ(f.LabelQTDItens->text(), "1 registros");
    QColor fundo, fonte;
    TFormItensMesas::CoresLinha(false, false, false, fundo, fonte);
    EXPECT_EQ(fundo, QColor(0xF5, 0xA9, 0xA9));
    EXPECT_EQ(
        f.DBGridDados->model()->data(f.DBGridDados->model()->index(0, 6), Qt::BackgroundRole).value<QColor>(),
        QColor(0xFF, 0, 0))
        << "the current row of a deleted item";

    b.dialogos().respostas = {true};
    f.btnRestaurar->click();
    EXPECT_EQ(b.dialogos().perguntas.value(0), "Deseja restaurar item selecionado?");
    EXPECT_EQ(f.QTDRegistros, 0);
    EXPECT_TRUE(m.VerificarMesa(4));
    f.EditMesas->setText(QStringLiteral("5"));
    f.RadioGroupSituacao[0]->click();
    EXPECT_EQ(f.QTDRegistros, 0);
}

TEST_F(JanelasRestaurante, PagamentosPorClienteSemRegistrosERelatorio) {
    TFormPagamentosPorCliente f;
    f.show();
    EXPECT_EQ(f.LabelCliente->text(), "Todos Clientes");
    EXPECT_EQ(f.LabelTotal->text(), "Total: R$ 0,00");
    EXPECT_FALSE(f.btnImprimir->isEnabled());
    EXPECT_FALSE(f.dtpInicio->isEnabled());
    f.CheckBoxPeriodo->setChecked(true);
    EXPECT_TRUE(f.dtpInicio->isEnabled());
    const QString pdf = capturarPdf(QStringLiteral("pagamentos_por_cliente.pdf"));
    f.btnImprimirClick();
    EXPECT_TRUE(textoPdf(pdf).contains(QStringLiteral("Total Valor + Juros: R$ 0,00")));
}

TEST_F(JanelasRestaurante, AsEntradasDaJanelaPrincipalAbremAsJanelas) {
    TNucleo nucleo;
    TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    for (const char* classe :
         {"TFormItensMesas", "TFormOrcamento", "TFormContasPagar", "TFormPagamentosPorCliente"}) {
        ASSERT_TRUE(s.Janelas.contains(classe)) << classe;
        std::unique_ptr<QDialog> j(s.Janelas.value(classe)());
        EXPECT_EQ(QString::fromLatin1(j->metaObject()->className()), QString::fromLatin1(classe));
    }
}

} // namespace
