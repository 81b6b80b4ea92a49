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
#include "registers/ui/UnitClientes.h"
#include "registers/ui/UnitClientes2.h"
#include "registers/ui/UnitProdutos.h"
#include "registers/ui/UnitProdutos_Grupos.h"
#include "registers/ui/UnitVendedores.h"
#include "sales/financeiro/ui/UnitDespesasGrupos.h"
#include "sales/financeiro/ui/UnitSangrias.h"
#include "sales/vendas/ui/UnitPagamentos.h"
#include "sales/vendas/ui/UnitVendas.h"
#include "tests/database/BancoCompleto.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/sales/financeiro/SementesCaixa.h"
#include "tests/support/TeclaSegurada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testsupport;
using namespace sementes;

namespace {

// The warning box on the screen, as the program shows it: closed by Enter on the X keyboard (else by the
// toolkit) a moment after it opens, over the window that asked.
class AvisoNaTela : public DialogosGravados {
  public:
    explicit AvisoNaTela(TeclaSegurada& teclado) : m_teclado(teclado), m_anterior(&Dialogos::atual()) {
        Dialogos::definir(this);
    }
    ~AvisoNaTela() override { Dialogos::definir(m_anterior); }
    void MostrarAviso(const QString& mensagem) override {
        avisos << mensagem;
        QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Atenção"), mensagem, QMessageBox::Ok,
                          QApplication::activeWindow());
        QTimer::singleShot(500, &caixa, [&] {
            if (m_teclado.disponivel() && caixa.isActiveWindow())
                m_teclado.teclar(0xff0d, 150);
            if (caixa.isVisible())
                caixa.accept();
        });
        caixa.exec();
    }

  private:
    TeclaSegurada& m_teclado;
    Dialogos* m_anterior;
};

} // namespace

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
    // The window active again after a box closed over it: the window manager's doing under X; offscreen
    // nobody does it, so the test does.
    static void ativaDeNovo(QWidget& w) {
        if (!QTest::qWaitForWindowActive(&w, 3000))
            mostrar(w);
    }
    // A click as the hand gives it: on the X server's pointer under Xvfb, else where the toolkit sends it.
    void clicar(QWidget* w) {
        if (teclado.disponivel()) {
            teclado.clicar(w->mapToGlobal(w->rect().center()));
            return;
        }
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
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

// The refused save: the warning box closes over the reload that disabled "Salvar", and the window comes back
// active with its focus on its spot, never on "Excluir": the further Enters deactivate no seller.
TEST_F(EnterDepoisDeSalvar, VendedorRecusadoComAvisoNaTela) {
    TFormVendedores j;
    mostrar(j);
    const auto ativos = [&] {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDEDORES WHERE ATIVO"));
    };
    const int antes = ativos();
    ASSERT_GT(antes, 0);
    AvisoNaTela aviso(teclado);
    j.btnNovo->click();
    j.btnSalvar->setFocus(Qt::TabFocusReason);
    enter();
    ASSERT_EQ(aviso.avisos, QStringList{QStringLiteral("Informe o nome do vendedor!")});
    ativaDeNovo(j);
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    EXPECT_FALSE(TKdPadrao::BotaoQueDesfaz(foco)) << foco->objectName().toStdString();
    for (int i = 0; i < 3; ++i) {
        enter();
        ativaDeNovo(j);
    }
    EXPECT_EQ(ativos(), antes) << "an Enter after the refusal deactivated a seller";
}

// The letter as its window opens, in every family, with no focus put anywhere first: the first Enter presses
// "Nova" and what is typed next is the correction, its first word and its space included.
TEST_F(EnterDepoisDeSalvar, CartaAbertaOPrimeiroEnterAbreANova) {
    TFiscal f;
    f.Modelo = 55;
    ASSERT_TRUE(f.InserirNF());
    const int cte = inteiro(QStringLiteral("INSERT INTO CTE (SERIE, NCT, ID_TOMADOR, ID_REMETENTE, "
                                           "ID_DESTINATARIO) VALUES (1, 99, 1, 1, 1) RETURNING ID"));
    const int cteos = inteiro(QStringLiteral("INSERT INTO CTEOS (SERIE, NCT) VALUES (1, 99) RETURNING ID"));
    const struct {
        const char* familia;
        std::function<std::unique_ptr<TJanelaCartaCorrecao>()> abrir;
    } casos[] = {
        {"NF-e",
         [&] {
             auto j = std::make_unique<TFormNF_CartaCorrecao>();
             j->ID_NF = f.ID_NF;
             return std::unique_ptr<TJanelaCartaCorrecao>(std::move(j));
         }},
        {"CT-e",
         [&] {
             auto j = std::make_unique<TFormCTE_CartaCorrecao>();
             j->ID_CTE = cte;
             return std::unique_ptr<TJanelaCartaCorrecao>(std::move(j));
         }},
        {"CT-e OS",
         [&] {
             auto j = std::make_unique<TFormCTEOS_CartaCorrecao>();
             j->ID_CTEOS = cteos;
             return std::unique_ptr<TJanelaCartaCorrecao>(std::move(j));
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.familia);
        std::unique_ptr<TJanelaCartaCorrecao> j = c.abrir();
        mostrar(*j);
        enter();
        auto* grupo = j->findChild<QLineEdit*>(QStringLiteral("EditGrupo"));
        if (grupo) {
            ASSERT_EQ(QApplication::focusWidget(), grupo);
            teclar("compl");
            enter();
            teclar("xobs");
            EXPECT_EQ(grupo->text().toLower(), "compl");
            EXPECT_EQ(j->findChild<QLineEdit*>(QStringLiteral("EditCampo"))->text().toLower(), "xobs");
        } else {
            auto* texto = j->findChild<QLineEdit*>(QStringLiteral("EditTexto"));
            ASSERT_NE(texto, nullptr);
            ASSERT_EQ(QApplication::focusWidget(), texto);
            teclar("correcao do endereco");
            EXPECT_EQ(texto->text().toUpper(), "CORRECAO DO ENDERECO");
        }
        dialogos().respostas = {true};
        j->hide();
    }
}

// After "Excluir" acted, clicked as the user clicks it, the next Enter acts on no other row: in the products
// and clients lists (no question, as written), the sales list (its reason box comes filled) and the
// payments of a sale (no question).
TEST_F(EnterDepoisDeSalvar, EnterDepoisDeExcluirNaoExcluiOProximo) {
    const auto contar = [&](const char* sql) { return inteiro(QString::fromLatin1(sql)); };
    const auto depoisDeExcluir = [&](QWidget& j, QAbstractButton* excluir,
                                     const std::function<int()>& ativos) {
        const int antes = ativos();
        ASSERT_GT(antes, 1);
        clicar(excluir);
        ativaDeNovo(j);
        ASSERT_EQ(ativos(), antes - 1) << dialogos().avisos.join(u'|').toStdString();
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        EXPECT_FALSE(TKdPadrao::BotaoQueDesfaz(foco)) << foco->objectName().toStdString();
        enter();
        ativaDeNovo(j);
        EXPECT_EQ(ativos(), antes - 1) << "the Enter after the deletion deleted the next row";
    };
    {
        SCOPED_TRACE("products");
        for (int i = 0; i < 3; ++i)
            inteiro(
                QStringLiteral("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, VENDA, ATIVO) "
                               "VALUES (1, 1, 'P%1', 'PRODUTO %1', 1, TRUE) RETURNING ID")
                    .arg(i));
        TFormProdutos j;
        mostrar(j);
        depoisDeExcluir(j, j.btnExcluir, [&] { return contar("SELECT COUNT(*) FROM PRODUTOS WHERE ATIVO"); });
        j.hide();
    }
    {
        SCOPED_TRACE("clients");
        for (int i = 0; i < 3; ++i)
            inteiro(QStringLiteral("INSERT INTO CLIENTES (RAZAO, FANTASIA, CNPJ, UF, ATIVO) VALUES "
                                   "('CLIENTE %1', 'CLIENTE %1', '12ABC34501DE3%1', 'SP', TRUE) RETURNING ID")
                        .arg(i));
        TFormClientes j;
        mostrar(j);
        depoisDeExcluir(j, j.btnExcluir, [&] { return contar("SELECT COUNT(*) FROM CLIENTES WHERE ATIVO"); });
        j.hide();
    }
    const int a = abertura(dm(), 1, QDate::currentDate(), R("0"));
    {
        SCOPED_TRACE("sales");
        for (int i = 0; i < 3; ++i)
            sementes::venda(dm(), a, 1, QDate::currentDate());
        TFormVendas j;
        mostrar(j);
        // Every reason box the deletions open comes filled, as the window fills it.
        dialogos().respostasEntrada = {QStringLiteral("ERRO DO OPERADOR"), QStringLiteral("ERRO DO OPERADOR"),
                                       QStringLiteral("ERRO DO OPERADOR")};
        depoisDeExcluir(j, j.btnExcluirVenda,
                        [&] { return contar("SELECT COUNT(*) FROM VENDAS WHERE ATIVO"); });
        j.hide();
    }
    {
        SCOPED_TRACE("payments");
        const int venda = sementes::venda(dm(), a, 1, QDate::currentDate());
        for (int i = 0; i < 3; ++i)
            pagamento(dm(), venda, a, 1, 1, R("10"), R("0"), QDate::currentDate());
        TFormPagamentos j;
        j.ID_Venda = venda;
        j.ID_Cliente = 1;
        mostrar(j);
        depoisDeExcluir(j, j.btnExcluir, [&] {
            return inteiro(
                QStringLiteral("SELECT COUNT(*) FROM PAGAMENTOS WHERE ATIVO AND ID_VENDA = %1").arg(venda));
        });
        j.hide();
    }
}

// A group saved by Enter, then Enter three times more ("Novo", the empty name, "Salvar"): the empty name is
// refused by name and no group without one is stored, for products and expenses alike.
TEST_F(EnterDepoisDeSalvar, TresEntersDepoisDoGrupoNaoGuardamGrupoSemNome) {
    const struct {
        const char* grupo;
        std::function<std::unique_ptr<TKdPadrao>()> abrir;
        const char* tabela;
    } casos[] = {
        {"products", [] { return std::unique_ptr<TKdPadrao>(std::make_unique<TFormProdutos_Grupos>()); },
         "PRODUTOS_GRUPOS"},
        {"expenses", [] { return std::unique_ptr<TKdPadrao>(std::make_unique<TFormDespesasGrupo>()); },
         "DESPESA_GRUPOS"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.grupo);
        std::unique_ptr<TKdPadrao> j = c.abrir();
        mostrar(*j);
        const QString todos = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.tabela));
        const QString vazios = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRIM(COALESCE(DESCR, '')) = ''")
                                   .arg(QLatin1String(c.tabela));
        const int antes = inteiro(todos);
        j->findChild<QPushButton*>(QStringLiteral("btnNovo"))->click();
        digitar(j->findChild<QLineEdit*>(QStringLiteral("EditDescr")), "BEBIDAS");
        dialogos().avisos.clear();
        salvarEAcertar(
            j->findChild<QPushButton*>(QStringLiteral("btnSalvar")), [&] { return inteiro(todos); },
            antes + 1);
        enter();
        enter();
        EXPECT_EQ(inteiro(todos), antes + 1);
        EXPECT_EQ(inteiro(vazios), 0);
        EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Informe o nome do grupo!")});
        dialogos().respostas = {true};
        j->hide();
    }
}

// The client editor's save refused for its name: the message names "Razão", and the focus is in that box when
// the message closes, not on "Salvar" (where the next Enter would only ask again).
TEST_F(EnterDepoisDeSalvar, RecusaDoClienteFocaACaixaQueNomeia) {
    TFormClientes2 j;
    j.Acao = 1;
    mostrar(j);
    AvisoNaTela aviso(teclado);
    j.btnSalvar->setFocus(Qt::TabFocusReason);
    enter();
    ASSERT_EQ(aviso.avisos.size(), 1);
    EXPECT_TRUE(aviso.avisos.first().contains(QStringLiteral("Razão")));
    ativaDeNovo(j);
    EXPECT_EQ(QApplication::focusWidget(), j.EditRazao);
    teclar("maria");
    EXPECT_EQ(j.EditRazao->text(), "MARIA");
    dialogos().respostas = {true};
    j.hide();
}
