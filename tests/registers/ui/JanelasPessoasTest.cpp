// The client, supplier and seller windows and the network-mode lookup, driven offscreen on an embedded
// database with the whole schema; the CNPJ lookup against the loopback HTTPS fake of the registry; the
// printouts written as PDFs and read back with pdftotext.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "platform/core/KdSistemaUI.h"
#include "registers/pessoas/libClientes.h"
#include "registers/pessoas/libFornecedores.h"
#include "registers/pessoas/libVendedores.h"
#include "registers/ui/UnitBuscaClientes.h"
#include "registers/ui/UnitClientes.h"
#include "registers/ui/UnitClientes2.h"
#include "registers/ui/UnitFornecedores.h"
#include "registers/ui/UnitFornecedores2.h"
#include "registers/ui/UnitReportPessoas.h"
#include "registers/ui/UnitVendedores.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "tests/app/api/ServicoFalso.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/database/BancoCompleto.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace testsupport;

namespace {

// The whole schema, the settings as the global Config, a shop name for the captions.
class Janelas : public ::testing::Test {
  protected:
    void SetUp() override {
        config = std::make_unique<TConfig>();
        Config = config.get();
        config->SetFantasiaEmissor(QStringLiteral("LOJA TESTE"));
        b.dialogos().avisos.clear();
    }
    void TearDown() override {
        Config = nullptr;
        kdrel::Visualizar = [](relatorio::Relatorio& r, QWidget* pai) { r.visualizar(pai); };
    }
    // A new client JOAO living in São Paulo (SP), before its other fields and its saving.
    void joaoEmSaoPaulo(TCliente& c) {
        c.SetAcao(TCliente::kAcaoInserir);
        c.SetRazao("JOAO");
        c.SetCPF("12345678909");
        c.SetUF("SP");
        c.SetMunicipio(coluna("SELECT NOME FROM MUNICIPIOS WHERE CODIGO = 3550308").value(0));
        c.SetCodMunic(3550308);
    }
    QStringList coluna(const QString& sql) {
        QStringList r;
        b.dm().AbrirSQL(sql);
        for (b.dm().Consulta->First(); !b.dm().Consulta->Eof(); b.dm().Consulta->Next())
            r << b.dm().Consulta->Fields(0).AsString();
        b.dm().Transacao->Commit();
        return r;
    }
    QStringList& avisos() { return b.dialogos().avisos; }
    // The printouts go to PDF files instead of the preview.
    QString capturarPdf(const QString& nome) {
        const QString arquivo = artifactsDir(QStringLiteral("pdf")) + QLatin1Char('/') + nome;
        QFile::remove(arquivo);
        kdrel::Visualizar = [arquivo](relatorio::Relatorio& r, QWidget*) { r.salvarPdf(arquivo); };
        return arquivo;
    }
    // The text of the pages with every run of blanks made one, since columns shift the spacing.
    static QString textoPdf(const QString& arquivo) {
        QString t = testerelatorio::TextoPdf(arquivo);
        t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        return t;
    }

    BancoCompleto b;
    std::unique_ptr<TConfig> config;
};

int novoCliente(const QString& razao, const QString& cpf = {}) {
    TCliente c;
    c.SetAcao(TCliente::kAcaoInserir);
    c.SetRazao(razao);
    c.SetFantasia(razao);
    c.SetCPF(cpf);
    c.SetNumero(QStringLiteral("10"));
    c.Salvar();
    return c.ID();
}

void mostrar(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

void sair(QWidget* campo, QWidget* proximo) {
    campo->setFocus();
    proximo->setFocus();
}

QStringList titulos(const QTableView* g) {
    QStringList r;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        r << g->model()->headerData(c, Qt::Horizontal).toString();
    return r;
}

// Runs f on the modal window that the next call opens.
template <class T> void naJanelaModal(std::function<void(T&)> f) {
    QTimer::singleShot(0, [f] {
        auto* j = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(j, nullptr);
        f(*j);
        if (j->isVisible())
            j->reject();
    });
}

} // namespace

TEST_F(Janelas, ClientListProtectsTheDefaultClientAndTogglesActive) {
    const int ana = novoCliente(QStringLiteral("ANA"), QStringLiteral("12345678909"));
    const int bia = novoCliente(QStringLiteral("BIA"));
    TFormClientes f;
    EXPECT_EQ(f.windowTitle(), "LOJA TESTE - Clientes");
    EXPECT_EQ(titulos(f.DBGridDados), (QStringList{"Cod", "Documento", "Nome ou Razão", "Fantasia"}));
    EXPECT_EQ(f.DBGridDados->columnWidth(2), int((f.DBGridDados->width() - 40) * 0.4));
    EXPECT_EQ(f.LabelQTDRegistros->text(), "3 registros encontrados");
    mostrar(f);
    f.grab().save(artifactsDir("ui") + "/clientes_lista.png");

    // Client 1 is neither edited nor deleted.
    ASSERT_TRUE(f.BufDados.Locate("ID", "1"));
    f.BtnEditar->click();
    f.btnExcluir->click();
    EXPECT_EQ(avisos(), (QStringList{QString::fromUtf8("Não se pode alterar o cliente padrão!"),
                                     QString::fromUtf8("Não se pode excluir o cliente padrão!")}));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM CLIENTES WHERE ATIVO"), QStringList{"3"});

    // The search by name and by CPF prefix; typing refreshes.
    QTest::keyClicks(f.EditBuscar, "an");
    EXPECT_EQ(f.Quantidade(), 1);
    f.EditBuscar->setText("123456");
    EXPECT_EQ(f.IDAtual(), ana);
    f.EditBuscar->clear();

    // Delete on the grid deactivates the current client at once and selects the one before it.
    ASSERT_TRUE(f.BufDados.Locate("ID", QString::number(bia)));
    MostrarLinhaAtual(f.DBGridDados, f.BufDados);
    f.DBGridDados->setFocus();
    QTest::keyClick(f.DBGridDados, Qt::Key_Delete);
    EXPECT_EQ(coluna(QStringLiteral("SELECT ATIVO FROM CLIENTES WHERE ID = %1").arg(bia)),
              QStringList{"False"});
    EXPECT_EQ(f.IDAtual(), ana);
    EXPECT_EQ(f.Quantidade(), 2);

    // Inactive clients: the button restores.
    f.CheckBoxAtivos->setChecked(false);
    EXPECT_EQ(f.btnExcluir->text(), "Restaurar");
    EXPECT_EQ(f.Quantidade(), 1);
    f.btnExcluir->click();
    EXPECT_EQ(coluna(QStringLiteral("SELECT ATIVO FROM CLIENTES WHERE ID = %1").arg(bia)),
              QStringList{"True"});
    EXPECT_EQ(f.Quantidade(), 0);
    EXPECT_FALSE(f.BtnEditar->isEnabled());
    EXPECT_FALSE(f.btnExcluir->isEnabled());
    f.CheckBoxAtivos->setChecked(true);
    EXPECT_EQ(f.btnExcluir->text(), "Excluir");

    // Esc closes the list.
    QTest::keyClick(f.EditBuscar, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Janelas, ThePickerTakesTheHighlightedClientOnEnter) {
    novoCliente(QStringLiteral("ANA"));
    const int bia = novoCliente(QStringLiteral("BIA"));
    TFormClientes f;
    f.Busca = true;
    mostrar(f);
    f.EditBuscar->setFocus();
    // Rows by name: ANA, BIA, CONSUMIDOR SEM CADASTRO.
    QTest::keyClick(f.EditBuscar, Qt::Key_Down);
    EXPECT_EQ(f.IDAtual(), bia);
    QTest::keyClick(f.EditBuscar, Qt::Key_Down);
    QTest::keyClick(f.EditBuscar, Qt::Key_Up);
    QTest::keyClick(f.EditBuscar, Qt::Key_Return);
    EXPECT_EQ(f.ID_Cliente, bia);
    EXPECT_FALSE(f.isVisible());
}

// The finishing window's client pickers: Enter on the list takes the highlighted client too.
TEST_F(Janelas, ClientPickersTakeTheRowOnEnterInTheList) {
    novoCliente(QStringLiteral("ANA"));
    const int bia = novoCliente(QStringLiteral("BIA"));
    TFormClientes f;
    f.Busca = true;
    mostrar(f);
    ASSERT_TRUE(f.BufDados.Locate("ID", QString::number(bia)));
    MostrarLinhaAtual(f.DBGridDados, f.BufDados);
    f.DBGridDados->setFocus();
    QTest::keyClick(f.DBGridDados, Qt::Key_Return);
    EXPECT_EQ(f.ID_Cliente, bia);
    EXPECT_FALSE(f.isVisible());

    TFormBuscaClientes r;
    mostrar(r);
    r.EditBusca->setText(QStringLiteral("bia"));
    r.DBGridDados->setFocus();
    r.DBGridDados->setCurrentIndex(r.DBGridDados->model()->index(0, 1));
    QTest::keyClick(r.DBGridDados, Qt::Key_Return);
    EXPECT_EQ(r.ID, bia);
    EXPECT_FALSE(r.isVisible());
}

// Esc on the client editor with typed data asks before losing it; No keeps the window and the text.
TEST_F(Janelas, EscapeOnTheClientEditorAsksBeforeLosingTypedData) {
    const struct {
        const char* digitado;
        QList<bool> respostas;
        int perguntas;
        bool aberta;
    } casos[] = {{nullptr, {}, 0, false}, {"MARIA", {false}, 1, true}, {"MARIA", {true}, 1, false}};
    for (const auto& c : casos) {
        b.dialogos().perguntas.clear();
        b.dialogos().respostas = c.respostas;
        TFormClientes2 f;
        f.Acao = 1;
        mostrar(f);
        if (c.digitado)
            QTest::keyClicks(f.EditRazao, c.digitado);
        QTest::keyClick(f.EditRazao, Qt::Key_Escape);
        EXPECT_EQ(b.dialogos().perguntas.size(), c.perguntas) << c.perguntas;
        EXPECT_EQ(f.isVisible(), c.aberta);
        if (c.aberta) {
            EXPECT_EQ(f.EditRazao->text(), "MARIA");
        }
    }
}

// An IE its state's check refuses is marked and the user told, naming the window and the indicator it
// leaves; a valid one is neither. The indicator follows its own rule in both.
TEST_F(Janelas, AnIEThatFailsItsStateIsMarkedAndNamed) {
    const struct {
        const char* ie;
        bool invalida;
        int indicador;
    } casos[] = {{"110042490114", false, 1}, {"110042490115", true, 2}};
    for (auto abrir : {+[] { return std::unique_ptr<TFormEdicaoPessoa>(new TFormClientes2); },
                       +[] { return std::unique_ptr<TFormEdicaoPessoa>(new TFormFornecedores2); }})
        for (const auto& c : casos) {
            SCOPED_TRACE(c.ie);
            std::unique_ptr<TFormEdicaoPessoa> f = abrir();
            f->Acao = 1;
            mostrar(*f);
            f->ComboBoxUF->setCurrentIndex(f->ComboBoxUF->findText(QStringLiteral("SP")));
            f->EditCNPJ->setText(QStringLiteral("12ABC34501DE35"));
            sair(f->EditCNPJ, f->EditRazao);
            avisos().clear();
            f->EditIE->setText(QString::fromLatin1(c.ie));
            sair(f->EditIE, f->EditRazao);
            EXPECT_EQ(f->Invalido(f->EditIE), c.invalida);
            EXPECT_EQ(f->ComboBoxIndIEDest->currentData().toInt(), c.indicador);
            const QStringList esperado =
                c.invalida ? QStringList{f->windowTitle() +
                                         QStringLiteral(": a IE %1 não é válida para a UF SP; o Tipo de "
                                                        "Contribuinte ICMS fica \"2 - Isento\".")
                                             .arg(QLatin1String(c.ie))}
                           : QStringList{};
            EXPECT_EQ(avisos(), esperado);
            f->hide();
        }
}

TEST_F(Janelas, NewClientDocumentMovesExitChecksAndSave) {
    novoCliente(QStringLiteral("JA EXISTE"), QStringLiteral("52998224725"));
    {
        // A new client starts in the shop's own state, its towns listed.
        config->SetCodMunEmissor(4106902);
        TFormClientes2 g;
        g.Acao = 1;
        mostrar(g);
        EXPECT_EQ(g.ComboBoxUF->currentText(), "PR");
        EXPECT_GE(g.ComboBoxMunicipio->findText(QStringLiteral("CURITIBA"), Qt::MatchFixedString), 0);
        // No town is chosen for the user: a list's first town would be stored unseen.
        EXPECT_EQ(g.ComboBoxMunicipio->currentIndex(), -1);
        EXPECT_EQ(g.ComboBoxMunicipio->currentText(), QString());
        config->SetCodMunEmissor(0);
    }
    TFormClientes2 f;
    f.Acao = 1;
    mostrar(f);
    EXPECT_EQ(f.windowTitle(), "LOJA TESTE - Cadastrando Novo Cliente...");
    EXPECT_EQ(f.ComboBoxIndIEDest->currentText(), QString::fromUtf8("9 - Não Contribuite"));
    EXPECT_EQ(f.dtpNascimento->text(), "NULL");
    EXPECT_EQ(f.EditLimite->text(), "0,00");
    EXPECT_FALSE(f.btnConsultaCNPJ->isEnabled());

    // Eleven digits typed as a CNPJ are a CPF; fourteen typed as a CPF are a CNPJ.
    QTest::keyClicks(f.EditCNPJ, "12345678909");
    sair(f.EditCNPJ, f.EditRazao);
    EXPECT_EQ(f.EditCPF->text(), "123.456.789-09");
    EXPECT_TRUE(f.EditCNPJ->text().isEmpty());
    f.EditCPF->setText("11222333000181");
    sair(f.EditCPF, f.EditRazao);
    EXPECT_EQ(f.EditCNPJ->text(), "11.222.333/0001-81");
    EXPECT_TRUE(f.EditCPF->text().isEmpty());
    EXPECT_TRUE(f.btnConsultaCNPJ->isEnabled());
    EXPECT_EQ(f.ComboBoxIndIEDest->currentData().toInt(), 2); // a CNPJ without a valid IE: exempt
    // An alphanumeric CNPJ is looked up as in every other window; its digits alone are no CNPJ.
    f.EditCNPJ->setText("12.ABC.345/01DE-35");
    EXPECT_TRUE(f.btnConsultaCNPJ->isEnabled());
    // Eleven characters with a letter are no CPF: they stay in the CNPJ box, painted, letters kept.
    f.EditCNPJ->setText("12ABC345012");
    sair(f.EditCNPJ, f.EditRazao);
    EXPECT_EQ(f.EditCNPJ->text(), "12ABC345012");
    EXPECT_TRUE(f.EditCPF->text().isEmpty());
    EXPECT_TRUE(f.Invalido(f.EditCNPJ));

    // An invalid document is painted; a duplicate warns but does not block.
    f.EditCNPJ->setText("11222333000182");
    sair(f.EditCNPJ, f.EditRazao);
    EXPECT_TRUE(f.Invalido(f.EditCNPJ));
    EXPECT_FALSE(f.btnConsultaCNPJ->isEnabled());
    f.EditCNPJ->clear();
    sair(f.EditCNPJ, f.EditRazao);
    EXPECT_FALSE(f.Invalido(f.EditCNPJ));
    f.EditCPF->setText("529.982.247-25");
    sair(f.EditCPF, f.EditRazao);
    EXPECT_EQ(avisos(), QStringList{QString::fromUtf8("Já existe um CPF igual a este cadastrado!")});
    EXPECT_TRUE(f.Invalido(f.EditCPF));
    f.EditCPF->setText("111.444.777-35");
    sair(f.EditCPF, f.EditRazao);
    EXPECT_FALSE(f.Invalido(f.EditCPF));

    // A name of blanks is no name.
    f.EditRazao->setText("   ");
    f.btnSalvar->click();
    EXPECT_TRUE(avisos().last().startsWith(QString::fromUtf8("Para emissão de NFe Modelo 55")));
    EXPECT_TRUE(f.isVisible());

    // Leaving the name copies it into an empty trade name only.
    f.EditRazao->setText(QString::fromUtf8("  MARIA  JOSÉ "));
    sair(f.EditRazao, f.EditIE);
    EXPECT_EQ(f.EditRazao->text(), QString::fromUtf8("MARIA JOSÉ"));
    EXPECT_EQ(f.EditFantasia->text(), QString::fromUtf8("MARIA JOSÉ"));
    f.EditFantasia->setText("MJ");
    sair(f.EditRazao, f.EditIE);
    EXPECT_EQ(f.EditFantasia->text(), "MJ");

    f.EditNumero->setText("  ");
    sair(f.EditNumero, f.EditRazao);
    EXPECT_EQ(f.EditNumero->text(), "S/N");
    f.EditEmail->setText("nao e email");
    sair(f.EditEmail, f.EditRazao);
    EXPECT_TRUE(f.Invalido(f.EditEmail));
    f.EditEmail->setText("maria@exemplo.com.br");
    sair(f.EditEmail, f.EditRazao);
    EXPECT_FALSE(f.Invalido(f.EditEmail));
    f.EditLimite->setText("abc");
    sair(f.EditLimite, f.EditRazao);
    EXPECT_EQ(f.EditLimite->text(), "0,00");
    f.EditLimite->setText("150,5");
    sair(f.EditLimite, f.EditRazao);
    EXPECT_EQ(f.EditLimite->text(), "150,50");
    QTest::keyClicks(f.EditFone1, "41a33334444");
    sair(f.EditFone1, f.EditRazao);
    EXPECT_EQ(f.EditFone1->text(), "(41) 3333-4444");

    // State and municipality from the seeds, with the municipality's IBGE code.
    f.ComboBoxUF->setCurrentIndex(f.ComboBoxUF->findText("PR"));
    sair(f.ComboBoxUF, f.EditRazao);
    f.ComboBoxMunicipio->setCurrentText("curitiba");
    sair(f.ComboBoxMunicipio, f.EditRazao);
    EXPECT_EQ(f.LabelCodMun->text(), "4106902");
    f.EditCEP->setText("80010000");
    f.grab().save(artifactsDir("ui") + "/clientes_edicao.png");

    avisos().clear();
    f.btnSalvar->click();
    EXPECT_EQ(avisos(), QStringList{"Cliente salvo com sucesso!"});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.Acao, 3);
    ASSERT_GT(f.ID_Cliente, 1);
    // No birth date was chosen: none is stored.
    EXPECT_EQ(coluna(QStringLiteral(
                         "SELECT RAZAO || '|' || FANTASIA || '|' || CPF || '|' || COALESCE(CNPJ, 'NULL') "
                         "|| '|' || COD_MUNIC || '|' || CEP || '|' || LIMITE || '|' || TEL1 || '|' || "
                         "COALESCE(NASCIMENTO, 'NULL') || '|' || INDIEDEST FROM CLIENTES WHERE ID = %1")
                         .arg(f.ID_Cliente)),
              QStringList{QString::fromUtf8(
                  "MARIA JOSÉ|MJ|11144477735|NULL|4106902|80010000|150.5000|4133334444|NULL|9")});
}

TEST_F(Janelas, EditingAClientLoadsItsFieldsAndTheCepFillsTheAddress) {
    TCliente c;
    joaoEmSaoPaulo(c);
    c.SetFantasia("JOAO");
    c.SetNumero("5");
    c.SetCEP(QStringLiteral("01001000"));
    c.SetNascimento(QDateToDateTime(QDate(1970, 3, 2)));
    c.SetLimite(Currency(300));
    c.SetFone1("11988887777");
    c.SetEstadoCivil("CASADO(A)");
    c.SetIndIEDest(9);
    c.Salvar();

    TFormClientes2 f;
    f.Acao = 3;
    f.ID_Cliente = c.ID();
    mostrar(f);
    EXPECT_EQ(f.windowTitle(), "LOJA TESTE - Alterando Cliente...");
    EXPECT_EQ(f.labelID->text(), QStringLiteral("ID: %1").arg(c.ID(), 4, 10, QLatin1Char('0')));
    EXPECT_EQ(f.EditCPF->text(), "123.456.789-09");
    EXPECT_FALSE(f.Invalido(f.EditCPF)); // its own row is no duplicate
    EXPECT_TRUE(avisos().isEmpty());
    EXPECT_EQ(f.EditCEP->text(), "01001-000");
    EXPECT_EQ(f.ComboBoxUF->currentText(), "SP");
    EXPECT_EQ(f.LabelCodMun->text(), "3550308");
    EXPECT_EQ(f.dtpNascimento->date(), QDate(1970, 3, 2));
    EXPECT_EQ(f.EditLimite->text(), "300,00");
    EXPECT_EQ(f.EditFone1->text(), "(11) 98888-7777");
    EXPECT_EQ(f.ComboBoxEstadoCivil->currentText(), "CASADO(A)");

    // A CEP another client has fills state and municipality; an unknown one brings nothing and changes
    // nothing: the state, town and code stay.
    f.EditCEP->setText("01001000");
    sair(f.EditCEP, f.EditRazao);
    EXPECT_EQ(f.ComboBoxUF->currentText(), "SP");
    f.EditCEP->setText("99999999");
    sair(f.EditCEP, f.EditRazao);
    EXPECT_EQ(f.EditCEP->text(), "99999-999");
    EXPECT_EQ(f.ComboBoxUF->currentText(), "SP");
    EXPECT_EQ(f.LabelCodMun->text(), "3550308");

    // Saving the change writes one log line per changed column.
    f.EditCEP->setText("01001000");
    sair(f.EditCEP, f.EditRazao);
    f.EditRazao->setText("JOAO DA SILVA");
    f.btnSalvar->click();
    EXPECT_EQ(coluna("SELECT CAMPO FROM RELATORIO_ALTERACOES ORDER BY ID"), QStringList{"RAZAO"});
}

// A CEP box showing no CEP takes typing; a state chosen by keyboard fills the town list at once, a town
// chosen from the list shows its own code; an empty birth date's arrow starts from today.
TEST_F(Janelas, ClientPostcodeStateByKeyboardAndEmptyDate) {
    TFormClientes2 f;
    f.Acao = 1;
    mostrar(f);
    f.EditCEP->setText("00000-000");
    f.EditCEP->setFocus();
    f.EditCEP->end(false);
    QTest::keyClicks(f.EditCEP, "80010000");
    EXPECT_EQ(f.EditCEP->text(), "80010000");

    f.ComboBoxUF->setFocus();
    QTest::keyClicks(f.ComboBoxUF, "PR");
    ASSERT_EQ(f.ComboBoxUF->currentText(), "PR");
    EXPECT_GT(f.ComboBoxMunicipio->count(), 300);
    const int curitiba = f.ComboBoxMunicipio->findData(4106902);
    ASSERT_GE(curitiba, 0);
    f.ComboBoxMunicipio->setCurrentIndex(curitiba);
    Q_EMIT f.ComboBoxMunicipio->activated(curitiba);
    EXPECT_EQ(f.LabelCodMun->text(), "4106902");
    EXPECT_EQ(f.ComboBoxMunicipio->currentText(), f.ComboBoxMunicipio->itemText(curitiba));

    EXPECT_EQ(f.dtpNascimento->text(), "NULL");
    f.dtpNascimento->setFocus();
    QTest::keyClick(f.dtpNascimento, Qt::Key_Up);
    EXPECT_EQ(f.dtpNascimento->date(), QDate::currentDate());
}

// After a change of state or town the town's name shown is the one of the code beside it, at once.
TEST_F(Janelas, ClientTownNameFollowsItsCode) {
    TCliente c;
    joaoEmSaoPaulo(c);
    c.Salvar();
    TFormClientes2 f;
    f.Acao = 3;
    f.ID_Cliente = c.ID();
    mostrar(f);
    ASSERT_EQ(f.LabelCodMun->text(), "3550308");
    auto nomeDoCodigo = [&] {
        return coluna(
                   QStringLiteral("SELECT NOME FROM MUNICIPIOS WHERE CODIGO = %1").arg(f.LabelCodMun->text()))
            .value(0);
    };
    // A town not chosen keeps the name shown (the old state's), with no code.
    auto conferir = [&](const char* passo, const QString& mantida = {}) {
        EXPECT_EQ(f.LabelCodMun->text() != "0000000", mantida.isEmpty()) << passo;
        const QString nome = mantida.isEmpty() ? nomeDoCodigo() : mantida;
        EXPECT_EQ(f.ComboBoxMunicipio->lineEdit()->text(), nome) << passo;
        EXPECT_EQ(f.ComboBoxMunicipio->currentText(), nome) << passo;
    };
    // Another state's list holds no town of the old one: none is chosen until the user picks one.
    const QString saoPaulo = f.ComboBoxMunicipio->currentText();
    f.ComboBoxUF->setFocus();
    QTest::keyClicks(f.ComboBoxUF, "RJ");
    ASSERT_EQ(f.ComboBoxUF->currentText(), "RJ");
    conferir("state by keyboard", saoPaulo);
    sair(f.ComboBoxUF, f.ComboBoxMunicipio);
    conferir("leaving the state", saoPaulo);
    QTest::keyClick(f.ComboBoxMunicipio, Qt::Key_Down);
    conferir("next town by keyboard");
    sair(f.ComboBoxMunicipio, f.EditRazao);
    conferir("leaving the town");
    // Typed over the town's name and left with Tab or Enter: the town typed, or none for a name that is
    // only the start of one (the text stays as typed).
    for (auto [digitado, tecla] : {std::pair{"niter", Qt::Key_Tab}, std::pair{"niteroi", Qt::Key_Tab},
                                   std::pair{"rio de janeiro", Qt::Key_Return}}) {
        f.ComboBoxMunicipio->setFocus();
        f.ComboBoxMunicipio->lineEdit()->selectAll();
        QTest::keyClicks(f.ComboBoxMunicipio, digitado);
        QTest::keyClick(f.ComboBoxMunicipio, tecla);
        if (QLatin1String(digitado) == QLatin1String("niter")) {
            EXPECT_EQ(f.LabelCodMun->text(), "0000000");
            EXPECT_EQ(f.ComboBoxMunicipio->currentText(), "NITER");
        } else {
            conferir(digitado);
        }
    }
    f.ComboBoxMunicipio->showPopup();
    QTest::keyClick(f.ComboBoxMunicipio->view(), Qt::Key_Down);
    QTest::keyClick(f.ComboBoxMunicipio->view(), Qt::Key_Return);
    conferir("town from the open list");
    // A town the new state does not hold stays as shown, with no code (never the state's first town), and
    // "Salvar" refuses it by name: the client keeps the town it had until one of the list is chosen.
    const QString doRio = f.ComboBoxMunicipio->currentText();
    const int sp = f.ComboBoxUF->findText("SP");
    f.ComboBoxUF->setCurrentIndex(sp);
    Q_EMIT f.ComboBoxUF->activated(sp);
    conferir("state by mouse", doRio);
    avisos().clear();
    f.btnSalvar->click();
    EXPECT_EQ(avisos(),
              QStringList{QStringLiteral("O município \"%1\" não está na lista da UF SP; escolha um "
                                         "município.")
                              .arg(doRio)});
    const QString sql = QStringLiteral("SELECT COD_MUNIC FROM CLIENTES WHERE ID = %1").arg(c.ID());
    EXPECT_EQ(coluna(sql), QStringList{"3550308"});
    f.ComboBoxMunicipio->setFocus();
    f.ComboBoxMunicipio->lineEdit()->selectAll();
    QTest::keyClicks(f.ComboBoxMunicipio, "Guarulhos");
    sair(f.ComboBoxMunicipio, f.EditRazao);
    conferir("town of the new state");
    f.btnSalvar->click();
    EXPECT_EQ(coluna(sql), QStringList{f.LabelCodMun->text()});
}

TEST_F(Janelas, NewAndEditFromTheListAndCloneOfASupplier) {
    TFormClientes f;
    naJanelaModal<TFormClientes2>([](TFormClientes2& e) {
        EXPECT_EQ(e.Acao, 1);
        e.EditRazao->setText("PELA LISTA");
        e.btnSalvar->click();
    });
    f.BtnNovo->click();
    EXPECT_EQ(f.BufDados.FieldByName("RAZAO").AsString(), "PELA LISTA");
    const int novo = f.IDAtual();
    naJanelaModal<TFormClientes2>([novo](TFormClientes2& e) {
        EXPECT_EQ(e.Acao, 3);
        EXPECT_EQ(e.ID_Cliente, novo);
        EXPECT_EQ(e.EditRazao->text(), "PELA LISTA");
    });
    f.DBGridDadosDblClick();

    TFornecedor fo;
    fo.SetAcao(TFornecedor::kAcaoInserir);
    fo.SetRazao("FORNECEDOR X");
    fo.SetCNPJ("11222333000181");
    fo.Salvar();
    // The default supplier is never copied; another one after the question.
    TFormClientes::EscolherFornecedor = [](QWidget*) { return 1; };
    f.BtnClonarFornecedor->click();
    EXPECT_TRUE(b.dialogos().perguntas.isEmpty());
    TFormClientes::EscolherFornecedor = [&fo](QWidget*) { return fo.ID(); };
    b.dialogos().respostas = {true};
    f.BtnClonarFornecedor->click();
    EXPECT_EQ(
        b.dialogos().perguntas,
        QStringList{QString::fromUtf8("Desenha clonar o fornecedor para usá-lo como destinatário de NFe?")});
    EXPECT_EQ(f.BufDados.FieldByName("RAZAO").AsString(), "FORNECEDOR X");
    EXPECT_EQ(f.BufDados.FieldByName("DOC").AsString(), "11222333000181");
}

TEST_F(Janelas, PrintedClientListSheetAndBirthdaysArePdfs) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    config->SetRazaoEmissor("MERCADO MODELO LTDA");
    config->SetCNPJEmissor("11222333000181");
    config->SetFoneEmissor("5511933334444");
    TCliente c;
    c.SetAcao(TCliente::kAcaoInserir);
    c.SetRazao(QString::fromUtf8("JOSÉ D'ÁVILA"));
    c.SetCPF("12345678909");
    c.SetCEP(QStringLiteral("80010000"));
    c.SetFone1("4133334444");
    c.SetFone2("55119333344445"); // 14 digits with the country code, as the column keeps it
    c.SetObs("CLIENTE ANTIGO");
    c.Salvar(); // without a birth date
    TCliente aniversariante;
    aniversariante.SetAcao(TCliente::kAcaoInserir);
    aniversariante.SetRazao("OUTRO");
    aniversariante.SetNascimento(QDateToDateTime(QDate::currentDate().addYears(-30)));
    aniversariante.Salvar();

    TFormClientes f;
    const QString lista = capturarPdf("clientes_lista.pdf");
    b.dialogos().respostasEntrada = {0};
    f.BtnImprimir->click();
    ASSERT_EQ(b.dialogos().entradas.size(), 1);
    EXPECT_EQ(b.dialogos().entradas[0].opcoes, (QStringList{"Listados", "Selecionado"}));
    QString t = textoPdf(lista);
    for (const char* s : {"Clientes", "Razão / Nome", "CNPJ / CPF", "Fantasia / Apelido", "JOSÉ D'ÁVILA",
                          "123.456.789-09", "OUTRO", "CONSUMIDOR SEM CADASTRO", "fl. 1/1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();

    // Only the rows shown are printed.
    f.EditBuscar->setText("outro");
    f.BtnImprimir->click(); // no answer: the choice is cancelled, nothing printed
    b.dialogos().respostasEntrada = {0};
    f.BtnImprimir->click();
    t = textoPdf(lista);
    EXPECT_TRUE(t.contains("OUTRO"));
    EXPECT_FALSE(t.contains("CONSUMIDOR"));

    f.EditBuscar->setText("avila");
    const QString ficha = capturarPdf("cliente_ficha.pdf");
    b.dialogos().respostasEntrada = {1};
    f.BtnImprimir->click();
    t = textoPdf(ficha);
    for (const char* s : {"Dados do Cliente", "Empresa", "Razão: JOSÉ D'ÁVILA", "CPF: 123.456.789-09",
                          "CEP: 80010-000", "Telefone 01: (41) 3333-4444", "Telefone 02: 55119333344445",
                          "Observações: CLIENTE ANTIGO", "Data de Nascimento:", "Razão: MERCADO MODELO LTDA",
                          "CNPJ: 11.222.333/0001-81", "Telefone 01: 5511933334444"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("1899"));

    const QString aniversario = capturarPdf("clientes_aniversariantes.pdf");
    f.BtnAniversariantes->click();
    t = textoPdf(aniversario);
    for (const char* s : {"Aniversariantes", "Clientes", "Data", "Idade", "OUTRO", "30"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QString::fromUtf8("JOSÉ")));

    TFormFornecedores fo;
    const QString fornecedores = capturarPdf("fornecedores_lista.pdf");
    fo.BtnImprimir->click();
    t = textoPdf(fornecedores);
    EXPECT_TRUE(t.contains("Fornecedores"));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Razão / Nome"))) << t.toStdString();
    EXPECT_TRUE(t.contains("PADRAO"));
}

TEST_F(Janelas, TheCnpjLookupFillsTheFieldsFromTheRegistry) {
    ServicoFalso s;
    QByteArray resposta =
        R"({"nome":"EMPRESA TESTE LTDA","fantasia":"TESTE","logradouro":"RUA A","numero":"10","complemento":"SALA 2",
  "bairro":"CENTRO","cep":"01.001-000","uf":"SP","municipio":"SÃO PAULO","telefone":"(11) 3333-4444",
  "abertura":"25/01/2010","email":"CONTATO@TESTE.COM.BR","situacao":"ATIVA"})";
    int status = 200;
    s.Get(R"(/v1/cnpj/(\d*))", [&](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(resposta.toStdString(), "application/json; charset=utf-8");
    });
    s.iniciar();
    escreverInstalacao({{"CONSULTA CNPJ ENDERECO", s.endereco()},
                        {"CONSULTA CNPJ PAGINA", "https://receita.teste/cnpj"},
                        {"ArquivoCA", caPem()},
                        {"REDE TEMPO LIMITE", "3000"}});
    TKdSistemaUIFalso sistema;

    TFormClientes2 f;
    mostrar(f);
    f.EditCNPJ->setText("11.222.333/0001-81");
    f.EditFone2->setText("(11) 98888-7777");
    ASSERT_TRUE(f.btnConsultaCNPJ->isEnabled());
    f.btnConsultaCNPJ->click();
    EXPECT_EQ(s.pedidos().size(), 1);
    // A complete record replaces every field: the registry's empty second phone too.
    EXPECT_EQ(f.EditFone2->text(), "");
    EXPECT_EQ(f.EditRazao->text(), "EMPRESA TESTE LTDA");
    EXPECT_EQ(f.EditFantasia->text(), "TESTE");
    EXPECT_EQ(f.EditComplemento->text(), "SALA 2");
    EXPECT_EQ(f.EditCEP->text(), "01001-000");
    EXPECT_EQ(f.ComboBoxUF->currentText(), "SP");
    EXPECT_EQ(f.LabelCodMun->text(), "3550308");
    EXPECT_EQ(f.EditEmail->text(), "contato@teste.com.br");
    EXPECT_EQ(f.EditFone1->text(), "(11) 3333-4444");
    EXPECT_EQ(f.dtpNascimento->date(), QDate(2010, 1, 25));
    EXPECT_TRUE(f.btnConsultaCNPJ->isEnabled());
    EXPECT_TRUE(avisos().isEmpty());
    f.grab().save(artifactsDir("ui") + "/clientes_consulta_cnpj.png");

    // A failing registry warns, opens the inquiry page and leaves what was typed.
    status = 500;
    f.EditRazao->setText("DIGITADO");
    f.EditFone2->setText("(11) 98888-7777");
    f.btnConsultaCNPJ->click();
    EXPECT_EQ(f.EditFone2->text(), "(11) 98888-7777");
    EXPECT_EQ(avisos().size(), 1);
    EXPECT_EQ(sistema.urls.size(), 1);
    EXPECT_EQ(f.EditRazao->text(), "DIGITADO");
    EXPECT_EQ(f.EditCEP->text(), "01001-000");
}

TEST_F(Janelas, SupplierWindowsStartExemptRefuseBlankNamesAndProtectTheDefault) {
    TFormFornecedores l;
    EXPECT_EQ(l.windowTitle(), "LOJA TESTE - Fornecedores");
    EXPECT_EQ(titulos(l.DBGridDados), (QStringList{"Cod", "Documento", "Razão", "Fantasia"}));
    ASSERT_TRUE(l.BufDados.Locate("ID", "1"));
    l.BtnEditar->click();
    l.btnExcluir->click();
    EXPECT_EQ(avisos(), (QStringList{QString::fromUtf8("Não se pode alterar o fornecedor padrão!"),
                                     QString::fromUtf8("Não se pode excluir o fornecedor padrão!")}));
    avisos().clear();

    TFormFornecedores2 f;
    mostrar(f);
    EXPECT_EQ(f.windowTitle(), "LOJA TESTE - Cadastrando Novo Fornecedor...");
    EXPECT_EQ(f.ComboBoxIndIEDest->currentData().toInt(), 2);
    f.EditRazao->setText("    ");
    f.btnSalvar->click();
    EXPECT_EQ(avisos().size(), 1);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM FORNECEDORES"), QStringList{"1"});
    f.EditRazao->setText("ATACADO BOM");
    f.EditCNPJ->setText("11222333000181");
    sair(f.EditCNPJ, f.EditRazao);
    f.btnSalvar->click();
    EXPECT_EQ(avisos().last(), "Fornecedor salvo com sucesso!");
    EXPECT_EQ(coluna("SELECT RAZAO || '|' || CNPJ || '|' || INDIEDEST FROM FORNECEDORES WHERE ID > 1"),
              QStringList{"ATACADO BOM|11222333000181|2"});

    // Editing loads it, the ID label keeps its caption.
    TFormFornecedores2 e;
    e.Acao = 3;
    e.ID_Fornecedor = f.ID_Fornecedor;
    mostrar(e);
    EXPECT_EQ(e.lbID->text(), "ID 00000");
    EXPECT_EQ(e.EditCNPJ->text(), "11.222.333/0001-81");
    EXPECT_FALSE(e.Invalido(e.EditCNPJ));
}

// A town is stored only as one of its state's list: a name the list does not hold is refused by name at
// "Salvar" and nothing is stored; a name of the list, accents and case aside, is stored with its code.
TEST_F(Janelas, SupplierTownTypedIsStoredOnlyFromItsStatesList) {
    struct Caso {
        const char* uf;
        const char* municipio;
        const char* recusa; // empty: stored
        const char* gravado;
    };
    const QString razao = QStringLiteral("DISTRIBUIDORA DE MATERIAIS PARA CONSTRUCAO E FERRAGENS LTDA.");
    for (const Caso& c :
         {Caso{"SP", "SAO PAULX",
               "O município \"SAO PAULX\" não está na lista da UF SP; escolha um "
               "município.",
               ""},
          Caso{"", "SAO PAULO", "O município \"SAO PAULO\" não está na lista; escolha uma UF e um município.",
               ""},
          Caso{"SP", "São Paulo", "", "3550308|SAO PAULO|SP"}, Caso{"SP", "", "", "0||SP"}}) {
        SCOPED_TRACE(std::string(c.uf) + "/" + c.municipio);
        b.dm().ExecutarSQL(QStringLiteral("DELETE FROM FORNECEDORES WHERE ID > 1"));
        b.dm().Transacao->Commit();
        TFormFornecedores2 f;
        mostrar(f);
        f.EditRazao->setText(razao);
        ASSERT_EQ(f.EditRazao->text(), razao); // the column's whole length
        f.EditCNPJ->setText("12.ABC.345/01DE-35");
        f.ComboBoxUF->setCurrentIndex(f.ComboBoxUF->findText(QString::fromUtf8(c.uf)));
        Q_EMIT f.ComboBoxUF->activated(f.ComboBoxUF->currentIndex());
        f.ComboBoxMunicipio->setEditText(QString::fromUtf8(c.municipio));
        avisos().clear();
        f.btnSalvar->click();
        const QStringList gravados =
            coluna("SELECT COD_MUNIC || '|' || COALESCE(MUNICIPIO, '') || '|' || COALESCE(UF, '') || '|' || "
                   "RAZAO || '|' || CNPJ FROM FORNECEDORES WHERE ID > 1");
        if (*c.recusa) {
            EXPECT_EQ(avisos(), QStringList{QString::fromUtf8(c.recusa)});
            EXPECT_TRUE(gravados.isEmpty());
            EXPECT_TRUE(f.isVisible());
        } else {
            EXPECT_EQ(avisos(), QStringList{"Fornecedor salvo com sucesso!"});
            EXPECT_EQ(gravados.join(u';').toStdString(),
                      (QString::fromUtf8(c.gravado) + "|" + razao + "|12ABC34501DE35").toStdString());
        }
    }
}

// A save the database refuses goes to the error logger as any unhandled failure: Log_Erros.txt and the
// message; the window stays open with what was typed, and the next save works on a new connection.
TEST_F(Janelas, AFailedSaveIsLoggedAndTheWindowStaysOpen) {
    testsupport::TempDir dir;
    testsupport::DirGuard guarda(dir.path());
    TKdBase base;
    Base = &base;
    ASSERT_TRUE(b.dm().ExecutarSQL(QStringLiteral(
        "ALTER TABLE FORNECEDORES ADD CONSTRAINT CK_FORNECEDOR_TESTE CHECK (RAZAO <> 'RECUSADO')")));
    b.dm().Transacao->Commit();
    TFormFornecedores2 f;
    mostrar(f);
    f.EditRazao->setText("RECUSADO");
    f.btnSalvar->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.EditRazao->text(), "RECUSADO");
    ASSERT_EQ(avisos().size(), 1);
    const QString log = QString::fromUtf8(testsupport::readFile(QStringLiteral("Log_Erros.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("CK_FORNECEDOR_TESTE"))) << log.toStdString();
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM FORNECEDORES"), QStringList{"1"});
    f.EditRazao->setText("ACEITO");
    f.btnSalvar->click();
    EXPECT_EQ(avisos().last(), "Fornecedor salvo com sucesso!");
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM FORNECEDORES"), QStringList{"2"});
    Base = nullptr;
}

TEST_F(Janelas, SellersAddRenameCancelAndRestore) {
    TFormVendedores f;
    EXPECT_EQ(f.windowTitle(), "Vendedores");
    EXPECT_EQ(titulos(f.DBGridDados), (QStringList{"Cód", "Nome"}));
    mostrar(f);
    EXPECT_FALSE(f.EditNome->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());

    f.btnNovo->click();
    EXPECT_TRUE(f.EditNome->isEnabled());
    EXPECT_FALSE(f.DBGridDados->isEnabled());
    QTest::keyClicks(f.EditNome, "  carlos  ");
    f.btnSalvar->click();
    EXPECT_EQ(f.Modo(), 0);
    EXPECT_EQ(f.BufDados.FieldByName("NOME").AsString(), "CARLOS");
    const int carlos = f.BufDados.FieldByName("ID").AsInteger();

    // A duplicate is refused and the typed name dropped.
    f.btnNovo->click();
    f.EditNome->setText("GERENTE");
    f.btnSalvar->click();
    EXPECT_EQ(avisos(), QStringList{QString::fromUtf8("Já existe um vendedor com esse nome!")});
    EXPECT_EQ(f.BufDados.RecordCount(), 2);

    // Esc while renaming cancels the edit, once the typed name may be dropped; in browsing it closes the
    // window.
    ASSERT_TRUE(f.BufDados.Locate("ID", QString::number(carlos)));
    f.btnEditar->click();
    EXPECT_EQ(f.EditNome->text(), "CARLOS");
    f.EditNome->setText("OUTRO NOME");
    b.dialogos().respostas = {true};
    QTest::keyClick(f.EditNome, Qt::Key_Escape);
    EXPECT_EQ(f.Modo(), 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(TVendedor().ObterNome(carlos), "CARLOS");

    // Delete on the grid deactivates; unchecked Ativos lists it and restores it.
    ASSERT_TRUE(f.BufDados.Locate("ID", QString::number(carlos)));
    MostrarLinhaAtual(f.DBGridDados, f.BufDados);
    f.DBGridDados->setFocus();
    QTest::keyClick(f.DBGridDados, Qt::Key_Delete);
    EXPECT_EQ(f.BufDados.RecordCount(), 1);
    f.CheckBoxAtivos->setChecked(false);
    EXPECT_EQ(f.btnExcluir->text(), "Restaurar");
    EXPECT_EQ(f.BufDados.FieldByName("ID").AsInteger(), carlos);
    f.btnExcluir->click();
    EXPECT_EQ(f.BufDados.RecordCount(), 0);
    f.CheckBoxAtivos->setChecked(true);
    f.grab().save(artifactsDir("ui") + "/vendedores.png");

    // As a picker, Enter on the grid picks.
    f.Busca = true;
    ASSERT_TRUE(f.BufDados.Locate("ID", QString::number(carlos)));
    MostrarLinhaAtual(f.DBGridDados, f.BufDados);
    f.DBGridDados->setFocus();
    QTest::keyClick(f.DBGridDados, Qt::Key_Return);
    EXPECT_EQ(f.ID_Vendedor, carlos);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Janelas, NetworkLookupMatchesQuotesAndPercentLiterally) {
    const int bar = novoCliente(QString::fromUtf8("BAR D'ÁGUA \"100%\""));
    const int joao = novoCliente(QString::fromUtf8("João"));
    TFormBuscaClientes f;
    EXPECT_EQ(f.windowTitle(), "Busca de Clientes (Modo REDE)");
    EXPECT_EQ(titulos(f.DBGridDados), (QStringList{"Cód", "Razão", "Fantasia", "CNPJ", "CPF"}));
    mostrar(f);
    f.EditBusca->setFocus();
    QTest::keyClicks(f.EditBusca, "d'agua");
    EXPECT_EQ(f.EditBusca->text(), "D'AGUA") << "typed in upper case, as every box";
    EXPECT_EQ(f.DBGridDados->model()->rowCount(), 1);
    f.EditBusca->setText("100%");
    EXPECT_EQ(f.DBGridDados->model()->rowCount(), 1);
    f.EditBusca->setText("%");
    EXPECT_EQ(f.DBGridDados->model()->rowCount(), 1);
    f.EditBusca->setText("_");
    EXPECT_EQ(f.DBGridDados->model()->rowCount(), 0);
    f.EditBusca->setText("joao");
    EXPECT_EQ(f.DBGridDados->model()->rowCount(), 1);
    f.grab().save(artifactsDir("ui") + "/busca_clientes_rede.png");
    QTest::keyClick(f.EditBusca, Qt::Key_Return);
    EXPECT_EQ(f.ID, joao);
    EXPECT_FALSE(f.isVisible());

    // The kept window is opened again empty; arrows move, Enter picks.
    f.Reabrir();
    EXPECT_EQ(f.ID, 0);
    mostrar(f);
    f.EditBusca->setFocus();
    f.EditBusca->setText("a");
    QTest::keyClick(f.EditBusca, Qt::Key_Down);
    QTest::keyClick(f.EditBusca, Qt::Key_Up);
    QTest::keyClick(f.EditBusca, Qt::Key_Return);
    EXPECT_EQ(f.ID, bar);

    // Enter over a search that found nobody closes with no client, even after a pick.
    f.Reabrir();
    mostrar(f);
    f.EditBusca->setFocus();
    f.EditBusca->setText("ninguem assim");
    ASSERT_EQ(f.DBGridDados->model()->rowCount(), 0);
    QTest::keyClick(f.EditBusca, Qt::Key_Return);
    EXPECT_EQ(f.ID, 0);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Janelas, TheMainWindowEntriesOpenTheRegisterWindows) {
    TNucleo nucleo;
    TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    for (const char* classe : {"TFormClientes", "TFormFornecedores", "TFormVendedores"}) {
        ASSERT_TRUE(s.Janelas.contains(classe)) << classe;
        std::unique_ptr<QDialog> j(s.Janelas.value(classe)());
        EXPECT_EQ(QString::fromLatin1(j->metaObject()->className()), QString::fromLatin1(classe));
    }
}
