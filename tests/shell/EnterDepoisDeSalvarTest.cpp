// Enter on a save button and Enter again never deletes what was just saved: the save's reload disables the
// focused button, and the focus it hands on lands on no button that deletes, cancels or reverses. Driven by
// the keyboard on an embedded database in the windows where it did (payments, withdrawals, sellers, the
// correction letter of each family, the NF-e duplicates); registered offscreen and under Xvfb with a window
// manager, where focus and keys are the real ones.
#include "app/config/libConfig.h"
#include "app/ui/Calculadora.h"
#include "app/ui/KdPadrao.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/UnitNF_CartaCorrecao.h"
#include "fiscal/nfe_editor/ui/UnitNF_Duplicatas.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_CartaCorrecao.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_CartaCorrecao.h"
#include "registers/ui/UnitVendedores.h"
#include "sales/financeiro/ui/UnitSangrias.h"
#include "sales/vendas/ui/UnitPagamentos.h"
#include "tests/database/BancoCompleto.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/sales/financeiro/SementesCaixa.h"
#include "tests/support/TeclaSegurada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testsupport;
using namespace sementes;

class EnterDepoisDeSalvar : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        testenota::configurarEmissor(config);
        config.SetNCaixa(1);
        config.ID_Usuario = 1;
        config.Nome_Usuario = QStringLiteral("GERENTE");
    }
    void TearDown() override { Config = nullptr; }
    TDataModulo& dm() { return b.dm(); }
    auto& dialogos() { return b.dialogos(); }
    int inteiro(const QString& sql) { return contar(dm(), sql); }

    // Enter as the keyboard sends it: on the X server's own keyboard under Xvfb, else where the toolkit
    // sends it.
    void enter() {
        if (teclado.disponivel()) {
            teclado.teclar(0xff0d, 150);
            return;
        }
        QWidget* alvo = QApplication::focusWidget();
        ASSERT_NE(alvo, nullptr);
        QTest::keyClick(alvo, Qt::Key_Return);
        QApplication::processEvents();
    }
    void teclar(const char* texto) {
        if (teclado.disponivel()) {
            teclado.digitar(QString::fromLatin1(texto));
            QTest::qWait(100);
            return;
        }
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(texto));
    }
    static void mostrar(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static void digitar(QLineEdit* e, const char* texto) {
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(texto));
    }
    // The save reached by the keyboard and pressed by Enter; then one more Enter, and where the focus went.
    void salvarEAcertar(QAbstractButton* salvar, const std::function<int()>& guardados, int esperados) {
        dialogos().perguntas.clear();
        salvar->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), salvar);
        enter();
        ASSERT_EQ(guardados(), esperados) << dialogos().avisos.join(u'|').toStdString();
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        EXPECT_FALSE(TKdPadrao::BotaoQueDesfaz(foco)) << foco->objectName().toStdString();
        enter();
        EXPECT_EQ(guardados(), esperados) << "the Enter after the save deleted what it saved";
        EXPECT_TRUE(dialogos().perguntas.isEmpty()) << dialogos().perguntas.join(u'|').toStdString();
    }

    BancoCompleto b;
    TConfig config;
    TeclaSegurada teclado;
};

// "Registrar Pagamento" pays the rest of the sale and goes off; "Excluir Pagamento" asks nothing. Before the
// first payment the focus went on to "Calculadora", whose Enter wrote over the value.
TEST_F(EnterDepoisDeSalvar, Pagamentos) {
    int calculadoras = 0;
    TFormCalculadora::ExecutarModal = [&](TFormCalculadora*) {
        ++calculadoras;
        return int(QDialog::Rejected);
    };
    for (const bool jaPago : {true, false}) {
        SCOPED_TRACE(jaPago);
        const int a = abertura(dm(), 1, QDate::currentDate(), R("0"));
        const int venda = sementes::venda(dm(), a, 1, QDate::currentDate());
        const int produto = inteiro(
            QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, VENDA, ATIVO) "
                           "VALUES (1, 1, '%1', 'ITEM', 1, TRUE) RETURNING ID")
                .arg(venda));
        executar(dm(),
                 QStringLiteral("INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, "
                                "DESCONTO) VALUES (:ID, %1, 1, 'ITEM', 100, 1, 0)")
                     .arg(produto),
                 venda);
        if (jaPago)
            pagamento(dm(), venda, a, 1, 1, R("40"), R("0"), QDate::currentDate());
        TFormPagamentos j;
        j.ID_Venda = venda;
        j.ID_Cliente = 1;
        mostrar(j);
        ASSERT_EQ(j.EditValor->text(), jaPago ? "60,00" : "100,00");
        salvarEAcertar(
            j.btnRegistrar,
            [&] {
                return inteiro(QStringLiteral("SELECT COUNT(*) FROM PAGAMENTOS WHERE ATIVO AND ID_VENDA = %1")
                                   .arg(venda));
            },
            jaPago ? 2 : 1);
        EXPECT_EQ(calculadoras, 0);
        j.hide();
    }
    TFormCalculadora::ExecutarModal = nullptr;
}

TEST_F(EnterDepoisDeSalvar, Sangrias) {
    abertura(dm(), 1, QDate::currentDate(), R("0"));
    TFormSangrias j;
    mostrar(j);
    j.btnNovo->click();
    digitar(j.EditDescr, "COFRE");
    digitar(j.EditValor, "10,50");
    salvarEAcertar(
        j.btnSalvar, [&] { return inteiro(QStringLiteral("SELECT COUNT(*) FROM SANGRIAS WHERE ATIVO")); }, 1);
}

// A further Enter removed the default seller too.
TEST_F(EnterDepoisDeSalvar, Vendedores) {
    TFormVendedores j;
    mostrar(j);
    const int antes = inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDEDORES WHERE ATIVO"));
    j.btnNovo->click();
    digitar(j.EditNome, "JOSE DA SILVA");
    salvarEAcertar(
        j.btnSalvar, [&] { return inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDEDORES WHERE ATIVO")); },
        antes + 1);
    enter();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDEDORES WHERE ATIVO")), antes + 1);
}

// The letter of every family: "Salvar" reloads, the reload disables it, and "Excluir" deleted the unsent
// letter with nothing asked.
TEST_F(EnterDepoisDeSalvar, CartaDeCorrecaoDeCadaFamilia) {
    TFiscal f;
    f.Modelo = 55;
    ASSERT_TRUE(f.InserirNF());
    const int cte = inteiro(QStringLiteral("INSERT INTO CTE (SERIE, NCT, ID_TOMADOR, ID_REMETENTE, "
                                           "ID_DESTINATARIO) VALUES (1, 99, 1, 1, 1) RETURNING ID"));
    const int cteos = inteiro(QStringLiteral("INSERT INTO CTEOS (SERIE, NCT) VALUES (1, 99) RETURNING ID"));
    const struct {
        const char* familia;
        std::function<std::unique_ptr<TJanelaCartaCorrecao>()> abrir;
        const char* tabela;
    } casos[] = {
        {"NF-e",
         [&] {
             auto j = std::make_unique<TFormNF_CartaCorrecao>();
             j->ID_NF = f.ID_NF;
             return std::unique_ptr<TJanelaCartaCorrecao>(std::move(j));
         },
         "NF_CARTA_CORRECAO"},
        {"CT-e",
         [&] {
             auto j = std::make_unique<TFormCTE_CartaCorrecao>();
             j->ID_CTE = cte;
             return std::unique_ptr<TJanelaCartaCorrecao>(std::move(j));
         },
         "CTE_CARTA_CORRECAO"},
        {"CT-e OS",
         [&] {
             auto j = std::make_unique<TFormCTEOS_CartaCorrecao>();
             j->ID_CTEOS = cteos;
             return std::unique_ptr<TJanelaCartaCorrecao>(std::move(j));
         },
         "CTEOS_CARTA_CORRECAO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.familia);
        std::unique_ptr<TJanelaCartaCorrecao> j = c.abrir();
        j->Listar(0);
        mostrar(*j);
        j->btnNovo->click();
        for (const auto& [nome, texto] :
             {std::pair{"EditGrupo", "ide"}, std::pair{"EditCampo", "xObs"},
              std::pair{"EditValor", "TEXTO CORRIGIDO"}, std::pair{"EditTexto", "TEXTO CORRIGIDO DA NOTA"}})
            if (auto* e = j->findChild<QLineEdit*>(QString::fromLatin1(nome)); e && e->isEnabled())
                digitar(e, texto);
        const QString contagem = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.tabela));
        salvarEAcertar(
            j->btnSalvar, [&] { return inteiro(contagem); }, 1);
        // The Enter after the save pressed "Nova": a new letter is open for typing, its first box focused.
        EXPECT_TRUE(j->btnSalvar->isEnabled());
        EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        dialogos().respostas = {true};
        j->hide();
    }
}

// Their question defaults to "Não", but the focus must not wait on "Excluir" either.
TEST_F(EnterDepoisDeSalvar, DuplicatasDaNFe) {
    TFiscal f;
    f.Modelo = 55;
    ASSERT_TRUE(f.InserirNF());
    TFormNF_Duplicatas j;
    j.ID_NF = f.ID_NF;
    j.Listar(0);
    mostrar(j);
    j.btnNova->click();
    digitar(j.EditVDUP, "25,00");
    salvarEAcertar(
        j.btnSalvar,
        [&] {
            return inteiro(
                QStringLiteral("SELECT COUNT(*) FROM NF_DUPLICATAS WHERE ID_NF = %1").arg(f.ID_NF));
        },
        1);
}

// "Nova" reached by the keyboard and pressed by Enter opens the letter for typing at once: what is typed next
// is the correction's group, none of it lost on the button.
TEST_F(EnterDepoisDeSalvar, CartaNovaPeloTecladoRecebeODigitado) {
    const int cte = inteiro(QStringLiteral("INSERT INTO CTE (SERIE, NCT, ID_TOMADOR, ID_REMETENTE, "
                                           "ID_DESTINATARIO) VALUES (1, 99, 1, 1, 1) RETURNING ID"));
    TFormCTE_CartaCorrecao j;
    j.ID_CTE = cte;
    mostrar(j);
    j.btnNovo->setFocus(Qt::TabFocusReason);
    enter();
    auto* grupo = j.findChild<QLineEdit*>(QStringLiteral("EditGrupo"));
    ASSERT_TRUE(grupo->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), grupo);
    teclar("ide");
    EXPECT_EQ(grupo->text(), "ide");
    dialogos().respostas = {true};
}

// "Nova" shows number 1 chosen: 001 typed over it is 001, stored so.
TEST_F(EnterDepoisDeSalvar, DuplicataNovaTomaONumeroDigitado) {
    TFiscal f;
    f.Modelo = 55;
    ASSERT_TRUE(f.InserirNF());
    TFormNF_Duplicatas j;
    j.ID_NF = f.ID_NF;
    mostrar(j);
    j.btnNova->setFocus(Qt::TabFocusReason);
    enter();
    ASSERT_EQ(QApplication::focusWidget(), j.EditNDUP);
    teclar("002");
    EXPECT_EQ(j.EditNDUP->text(), "002");
    digitar(j.EditVDUP, "25,00");
    j.btnSalvar->click();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_DUPLICATAS WHERE NDUP = '002' AND ID_NF = %1")
                          .arg(f.ID_NF)),
              1);
}
