// The sales report chooser offscreen over the seeded month: the current month by default, the client
// caption and its fall-back, the report each type opens with the window's period and client (captured
// as PDFs), nothing without a type; and the main window's report entries.
#include "app/relatorios/ApoioRelatorios.h"
#include "sales/relatorios/ui/UnitRelatVendas.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "tests/sales/relatorios/SementesRelatorios.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TextoCabe.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace relteste;

namespace {

class JanelaRelatVendas : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        s = semear(b.dm());
        kdrel::Visualizar = [this](relatorio::Relatorio& r, QWidget*) {
            const QString arquivo =
                artifactsDir(QStringLiteral("pdf")) + u'/' + r.nome() + QStringLiteral("-janela.pdf");
            r.salvarPdf(arquivo);
            abertos << r.nome();
            ultimoTexto = textoPdf(arquivo);
        };
    }
    void TearDown() override {
        kdrel::Visualizar = [](relatorio::Relatorio& r, QWidget* pai) { r.visualizar(pai); };
        TFormRelatVendas::EscolherCliente = nullptr;
        Config = nullptr;
    }
    void escolher(TFormRelatVendas& f, int codigo) {
        f.ComboBoxTipos->setCurrentIndex(f.ComboBoxTipos->findData(codigo));
        f.dtpInicio->setDate(QDate(2026, 3, 1));
        f.dtpFim->setDate(QDate(2026, 3, 31));
        f.btnGerar->click();
    }

    RelogioFalso relogio; // 07/03/2026
    BancoCompleto b;
    TConfig config;
    Semeado s;
    QStringList abertos;
    QString ultimoTexto;
};

TEST_F(JanelaRelatVendas, AbreNoMesCorrenteSemTipoNemCliente) {
    TFormRelatVendas f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Relatórios de Venda"));
    EXPECT_EQ(f.dtpInicio->date(), QDate(2026, 3, 1));
    EXPECT_EQ(f.dtpFim->date(), QDate(2026, 3, 31));
    EXPECT_EQ(f.ComboBoxTipos->currentIndex(), -1);
    EXPECT_EQ(f.ComboBoxTipos->count(), 4);
    EXPECT_EQ(f.LabelCliente->text(), QStringLiteral("Todos Clientes"));
    EXPECT_FALSE(f.btnLimpaCliente->isEnabled());
    EXPECT_FALSE(f.EditIDCliente->isEnabled());
    // No type chosen: "Gerar" does nothing.
    f.btnGerar->click();
    EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(JanelaRelatVendas, LegendaDoClienteEQuedaParaTodos) {
    TFormRelatVendas f;
    f.show(); // keys reach only a shown edit
    f.GroupBoxIDClienteDblClick();
    ASSERT_TRUE(f.EditIDCliente->isEnabled());
    ASSERT_EQ(f.focusWidget(), f.EditIDCliente);
    f.EditIDCliente->setText(QString::number(s.clienteAlfa));
    QTest::keyClick(f.EditIDCliente, Qt::Key_Return);
    EXPECT_EQ(f.IDClienteFiltro, s.clienteAlfa);
    EXPECT_TRUE(f.LabelCliente->text().startsWith(
        QStringLiteral("Cliente Nº: %1 - ALFA COMERCIO LTDA").arg(s.clienteAlfa)))
        << f.LabelCliente->text().toStdString();
    EXPECT_TRUE(f.btnLimpaCliente->isEnabled());
    EXPECT_FALSE(f.EditIDCliente->isEnabled());
    // A client at its longest (60 characters, a lettered CNPJ, the state) is read whole, covering nothing.
    ASSERT_TRUE(b.dm().ExecutarSQL(
        QStringLiteral(
            "UPDATE CLIENTES SET RAZAO = 'COMERCIO ATACADISTA DE GENEROS ALIMENTICIOS DO VALE LTDA ME', "
            "CNPJ = '12ABC34501DE35', UF = 'SP' WHERE ID = %1")
            .arg(s.clienteAlfa)));
    f.GroupBoxIDClienteDblClick();
    f.EditIDCliente->setText(QString::number(s.clienteAlfa));
    QTest::keyClick(f.EditIDCliente, Qt::Key_Return);
    EXPECT_TRUE(f.LabelCliente->text().endsWith(QStringLiteral("CNPJ: 12.ABC.345/01DE-35, UF: SP")))
        << f.LabelCliente->text().toStdString();
    EXPECT_TRUE(testsupport::RotuloMostraTudo(f.LabelCliente));
    for (QWidget* w : f.GroupBoxIDCliente->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == f.LabelCliente)
            continue;
        EXPECT_FALSE(w->geometry().intersects(f.LabelCliente->geometry())) << w->objectName().toStdString();
    }
    EXPECT_TRUE(f.GroupBoxIDCliente->contentsRect().contains(f.LabelCliente->geometry()));
    EXPECT_FALSE(f.GroupBoxIDCliente->geometry().intersects(f.ComboBoxTipos->geometry()));

    // A client that does not exist falls back to all clients.
    f.GroupBoxIDClienteDblClick();
    f.EditIDCliente->setText(QStringLiteral("999"));
    f.EditIDClienteExit();
    EXPECT_EQ(f.IDClienteFiltro, 0);
    EXPECT_EQ(f.LabelCliente->text(), QStringLiteral("Todos Clientes"));

    // Empty text opens the picker; letters never reach the edit.
    TFormRelatVendas::EscolherCliente = [this](QWidget*) { return s.clienteBruno; };
    f.GroupBoxIDClienteDblClick();
    f.EditIDCliente->clear();
    QTest::keyClicks(f.EditIDCliente, QStringLiteral("a"));
    EXPECT_TRUE(f.EditIDCliente->text().isEmpty());
    QTest::keyClick(f.EditIDCliente, Qt::Key_Return);
    EXPECT_EQ(f.IDClienteFiltro, s.clienteBruno);
    f.btnLimpaCliente->click();
    EXPECT_EQ(f.IDClienteFiltro, 0);
    EXPECT_EQ(f.LabelCliente->text(), QStringLiteral("Todos Clientes"));
    // The search button keeps the filter when nothing is chosen.
    TFormRelatVendas::EscolherCliente = [](QWidget*) { return 0; };
    f.IDClienteFiltro = s.clienteAlfa;
    f.btnBuscaCliente->click();
    EXPECT_EQ(f.IDClienteFiltro, s.clienteAlfa);
}

// Enter in the emptied client box opens one client list: the list taking the focus is no second exit.
TEST_F(JanelaRelatVendas, EnterNoClienteVazioAbreUmaSoLista) {
    TFormRelatVendas f;
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    int listas = 0;
    TFormRelatVendas::EscolherCliente = [&](QWidget* dono) {
        ++listas;
        // As the real list: a modal window that takes the focus while it is open.
        QDialog lista(dono);
        auto* busca = new QLineEdit(&lista);
        QTimer::singleShot(0, &lista, [&] {
            QApplication::setActiveWindow(&lista);
            busca->setFocus();
            QApplication::processEvents();
            lista.accept();
        });
        lista.exec();
        return listas == 1 ? s.clienteBruno : 0;
    };
    f.GroupBoxIDClienteDblClick();
    f.EditIDCliente->clear();
    QTest::keyClick(f.EditIDCliente, Qt::Key_Return);
    EXPECT_EQ(listas, 1);
    EXPECT_EQ(f.IDClienteFiltro, s.clienteBruno);
}

struct CasoTipo {
    int codigo;
    const char* relatorio;
    const char* comCliente; // what the report shows with client Alfa
};

void PrintTo(const CasoTipo& c, std::ostream* os) {
    *os << c.relatorio;
}

class TiposRelatVendas : public JanelaRelatVendas, public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(TiposRelatVendas, GerarAbreORelatorioDoTipoComPeriodoECliente) {
    TFormRelatVendas f;
    TFormRelatVendas::EscolherCliente = [this](QWidget*) { return s.clienteAlfa; };
    f.btnBuscaCliente->click();
    escolher(f, GetParam().codigo);
    ASSERT_EQ(abertos, QStringList{QString::fromLatin1(GetParam().relatorio)});
    EXPECT_TRUE(ultimoTexto.contains(QString::fromUtf8(GetParam().comCliente))) << ultimoTexto.toStdString();
    EXPECT_FALSE(ultimoTexto.contains(QStringLiteral("BRUNO SILVA")));
    EXPECT_TRUE(ultimoTexto.contains(QStringLiteral("fl. 1/1")));
}

INSTANTIATE_TEST_SUITE_P(Tipos, TiposRelatVendas,
                         ::testing::Values(CasoTipo{1, "RLReportRelat01", "Total das Vendas: R$ 29,00"},
                                           CasoTipo{2, "RLReportRelat03", "Cliente Nº: "},
                                           CasoTipo{3, "RLReportRelat04", "Soma das vendas: R$ 29,00"},
                                           CasoTipo{4, "RLReportRelat05", "Cliente Nº: "}));

TEST_F(JanelaRelatVendas, EntradasDaJanelaPrincipal) {
    TNucleo nucleo;
    TServicosPrincipal sp = TServicosPrincipal::Padrao(nucleo);
    for (const char* classe : {"TFormRelatVendas", "TFormReportRelat02", "TFormReportTermoUso"})
        ASSERT_TRUE(sp.Janelas.contains(QString::fromLatin1(classe))) << classe;
    std::unique_ptr<QDialog> vendas(sp.Janelas.value(QStringLiteral("TFormRelatVendas"))());
    EXPECT_STREQ(vendas->metaObject()->className(), "TFormRelatVendas");
    // The two reports without a window show their preview when the menu runs them.
    for (const char* classe : {"TFormReportRelat02", "TFormReportTermoUso"}) {
        std::unique_ptr<QDialog> j(sp.Janelas.value(QString::fromLatin1(classe))());
        j->exec();
    }
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("RLReportRelat02"), QStringLiteral("RLReportTermoUso")}));
    EXPECT_TRUE(ultimoTexto.contains(QStringLiteral("Termos de Uso")));
}

} // namespace
