// The settings windows driven offscreen on an embedded database: what the window writes comes back from
// CONFIG and "Config.ini" exactly, wrong values are refused with their message and nothing is stored,
// and secrets are shown masked and stored enciphered.
#include "app/base/KdBase.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "shell/config/UnitConfig.h"
#include "shell/config/UnitConfigBalanca.h"
#include "shell/config/UnitConfigGeral.h"
#include "shell/config/UnitConfigImpressao.h"
#include "shell/config/UnitExecutar.h"
#include "tests/app/usuarios/BancoUsuarios.h"
#include "tests/devices/ports/FakesDevice.h"
#include "tests/support/CaixasNumeros.h"

#include <gtest/gtest.h>

#include <functional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace testsupport;

namespace {

QByteArray lerArquivo(const QString& nome) {
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ini(const QString& secao, const QString& chave) {
    return TIniFile(QStringLiteral("Config.ini")).ReadString(secao, chave, QStringLiteral("<ausente>"));
}

void foto(QWidget& w, const char* nome) {
    w.show();
    QTest::qWait(20);
    w.grab().save(artifactsDir("ui") + "/" + nome + ".png");
}

class JanelasConfig : public ::testing::Test {
  protected:
    JanelasConfig() {
        KdCrypt::esquecerChave();
        // A few states and municipalities, as the seed would leave them.
        banco.dm().ExecutarSQL(
            "CREATE TABLE UFS (CODIGO INTEGER NOT NULL PRIMARY KEY, ESTADO VARCHAR(30), UF "
            "VARCHAR(2))");
        banco.dm().ExecutarSQL(
            "CREATE TABLE MUNICIPIOS (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(50), "
            "UF VARCHAR(2))");
        banco.dm().ExecutarSQL("INSERT INTO UFS VALUES (35, 'SAO PAULO', 'SP')");
        banco.dm().ExecutarSQL("INSERT INTO UFS VALUES (33, 'RIO DE JANEIRO', 'RJ')");
        banco.dm().ExecutarSQL("INSERT INTO MUNICIPIOS VALUES (3550308, 'SAO PAULO', 'SP')");
        banco.dm().ExecutarSQL("INSERT INTO MUNICIPIOS VALUES (3509502, 'CAMPINAS', 'SP')");
        banco.dm().ExecutarSQL("INSERT INTO MUNICIPIOS VALUES (3304557, 'RIO DE JANEIRO', 'RJ')");
        // The walk-in client as seeded.
        banco.dm().ExecutarSQL(
            "CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, INDIEDEST SMALLINT, CNPJ VARCHAR(14), "
            "CPF VARCHAR(11), IE VARCHAR(14), RAZAO VARCHAR(60), FANTASIA VARCHAR(60), LOGRADOURO "
            "VARCHAR(60), NUMERO VARCHAR(60), BAIRRO VARCHAR(60), COMPLEMENTO VARCHAR(60), COD_MUNIC "
            "INTEGER, MUNICIPIO VARCHAR(60), UF VARCHAR(2), CEP VARCHAR(8), ATIVO BOOLEAN)");
        banco.dm().ExecutarSQL("INSERT INTO CLIENTES (ID, INDIEDEST, RAZAO, FANTASIA, UF, ATIVO) VALUES "
                               "(1, 9, 'CONSUMIDOR SEM CADASTRO', 'VENDA BALCAO', 'PR', TRUE)");
        Config->Carregar();
        dialogos().avisos.clear();
    }

    DialogosGravados& dialogos() { return banco.dialogos(); }
    QString db(const QString& chave) {
        return banco.valor("SELECT VALOR FROM CONFIG WHERE CAMPO = '" + chave + "'");
    }
    QString uf(int cliente) {
        return banco.valor("SELECT UF FROM CLIENTES WHERE ID = " + QString::number(cliente));
    }
    int acoes() { return banco.inteiro("SELECT COUNT(*) FROM RELATORIO_ALTERACOES"); }

    BancoUsuarios banco;
    TKdBase base;
    TKdSistemaUIFalso sistema;
};

// ------------------------------------------------------------------ settings grid

TEST(FormaValor, PicksTheEditorFromTheText) {
    using F = TFormConfig::TForma;
    const struct {
        const char* valor;
        F forma;
    } casos[] = {{"12/05/2024", F::Data}, {"1/5/2024", F::Texto}, {"ab/cd/ef", F::Texto},
                 {"TRUE", F::Booleano},   {"false", F::Booleano}, {"1,5", F::Moeda},
                 {"15", F::Inteiro},      {"-3", F::Inteiro},     {"1.000,50", F::Texto},
                 {"C:/pasta", F::Texto},  {"", F::Texto}};
    for (const auto& c : casos)
        EXPECT_EQ(TFormConfig::FormaValor(c.valor), c.forma) << c.valor;
}

TEST_F(JanelasConfig, GridEditsEachStoreInItsOwnPlace) {
    Config->GravarConfig("TESTE_BOOL", "TRUE");
    Config->GravarConfig("TESTE_MOEDA", "1,5");
    TIniFile("Config.ini").WriteString("FISCAL", "TESTE FISCAL", "abc");
    TIniFile("Config.ini").WriteString("CONFIGS", "TESTE UM", "1");
    TFormConfig j;
    EXPECT_EQ(j.windowTitle(), "Configurações");
    EXPECT_FALSE(j.btnSalvar->isEnabled());

    // A Boolean row: the check box, saved back as FALSE.
    ASSERT_TRUE(j.SelecionarCampo("TESTE_BOOL"));
    EXPECT_TRUE(j.CheckBoxValor->isVisibleTo(&j));
    EXPECT_FALSE(j.EditValor->isVisibleTo(&j));
    EXPECT_EQ(j.CheckBoxValor->text(), "Marcado");
    EXPECT_FALSE(j.CheckBoxValor->isEnabled());
    j.btnEditar->click();
    EXPECT_FALSE(j.DBGridConfig->isEnabled());
    j.CheckBoxValor->setChecked(false);
    EXPECT_EQ(j.CheckBoxValor->text(), "Desmarcado");
    j.btnSalvar->click();
    EXPECT_EQ(db("TESTE_BOOL"), "FALSE");
    EXPECT_TRUE(j.EditBusca->text().isEmpty());
    EXPECT_EQ(j.BufConfig.FieldByName("CAMPO").AsString(), "TESTE_BOOL"); // still the current row

    // Money shows with two decimals and is saved as shown.
    ASSERT_TRUE(j.SelecionarCampo("TESTE_MOEDA"));
    EXPECT_EQ(j.EditValor->text(), "1,50");
    j.btnEditar->click();
    j.btnSalvar->click();
    EXPECT_EQ(db("TESTE_MOEDA"), "1,50");

    // An INI Boolean stored as 1 is a text value; a FISCAL key goes back to FISCAL.
    ASSERT_TRUE(j.SelecionarCampo("TESTE UM"));
    EXPECT_TRUE(j.EditValor->isVisibleTo(&j));
    EXPECT_EQ(j.EditValor->text(), "1");
    ASSERT_TRUE(j.SelecionarCampo("TESTE FISCAL"));
    j.btnEditar->click();
    j.EditValor->setText("  Caminho/Misto  ");
    j.btnSalvar->click();
    EXPECT_EQ(ini("FISCAL", "TESTE FISCAL"), "Caminho/Misto");
    EXPECT_EQ(ini("CONFIGS", "TESTE FISCAL"), "<ausente>");
    foto(j, "TFormConfig");
}

TEST_F(JanelasConfig, GridDateSearchCancelAndRefusal) {
    Config->GravarConfig("TESTE_DATA", "12/05/2024");
    Config->GravarConfig("NF_TESTE", "x");
    TIniFile(QStringLiteral("Config.ini")).WriteString("FISCAL", "Nf Teste Misto", "x");
    TFormConfig j;
    ASSERT_TRUE(j.SelecionarCampo("TESTE_DATA"));
    EXPECT_TRUE(j.dtpValor->isVisibleTo(&j));
    EXPECT_EQ(j.dtpValor->date(), QDate(2024, 5, 12));
    j.btnEditar->click();
    j.dtpValor->setDate(QDate(2025, 1, 31));
    j.btnSalvar->click();
    EXPECT_EQ(db("TESTE_DATA"), "31/01/2025");

    // Search: literal, counted, "Editar" only when something matches.
    const int todos = j.QtdRegistros();
    j.EditBusca->setText("NF_");
    EXPECT_GT(j.QtdRegistros(), 0);
    EXPECT_LT(j.QtdRegistros(), todos);
    EXPECT_EQ(j.LabelQTDReg->text(), QString::number(j.QtdRegistros()) + " configurações encontradas");
    for (int i = 0; i < j.QtdRegistros(); ++i)
        EXPECT_TRUE(j.DBGridConfig->model()->index(i, 0).data().toString().contains("NF_"));
    // Matched as written: the same letters in another case are another text.
    j.EditBusca->setText("NF TESTE MISTO");
    EXPECT_EQ(j.QtdRegistros(), 0);
    j.EditBusca->setText("NF TESTE");
    EXPECT_EQ(j.QtdRegistros(), 0);
    j.EditBusca->setText("NÃO'EXISTE");
    EXPECT_EQ(j.QtdRegistros(), 0);
    EXPECT_FALSE(j.btnEditar->isEnabled());
    j.EditBusca->clear();
    EXPECT_EQ(j.QtdRegistros(), todos);

    // Cancelar writes nothing; a value over 128 characters is refused and the window stays in edit mode.
    ASSERT_TRUE(j.SelecionarCampo("NF_TESTE"));
    j.btnEditar->click();
    j.EditValor->setText("mudado");
    banco.dialogos().respostas = {true, true}; // each typed value is dropped
    j.btnCancelar->click();
    EXPECT_EQ(db("NF_TESTE"), "x");
    j.btnEditar->click();
    j.EditValor->setMaxLength(500);
    j.EditValor->setText(QString(129, u'a'));
    EXPECT_ANY_THROW(j.btnSalvarClick(j.btnSalvar));
    EXPECT_EQ(db("NF_TESTE"), "x");
    EXPECT_TRUE(j.btnSalvar->isEnabled());
    j.btnCancelar->click();
    EXPECT_TRUE(j.btnEditar->isEnabled());
}

// A search that hides the chosen setting leaves none chosen: no value shown to edit and "Editar" off; the
// setting the user then chooses is the one shown.
TEST_F(JanelasConfig, BuscaQueEscondeOCampoEscolhidoNaoDeixaNenhum) {
    Config->GravarConfig("TESTE_A", "VALOR A");
    Config->GravarConfig("TESTE_B", "VALOR B");
    TFormConfig j;
    ASSERT_TRUE(j.SelecionarCampo("TESTE_A"));
    EXPECT_EQ(j.EditValor->text(), "VALOR A");
    j.EditBusca->setText("TESTE_B");
    ASSERT_EQ(j.QtdRegistros(), 1);
    EXPECT_FALSE(j.btnEditar->isEnabled());
    EXPECT_EQ(j.EditValor->text(), "");
    j.btnEditarClick();
    EXPECT_FALSE(j.btnSalvar->isEnabled());
    ASSERT_TRUE(j.SelecionarCampo("TESTE_B"));
    EXPECT_EQ(j.EditValor->text(), "VALOR B");
    EXPECT_TRUE(j.btnEditar->isEnabled());
}

TEST_F(JanelasConfig, GridShowsSecretsMaskedAndStoresThemEnciphered) {
    Config->SetNFCertSenha("segredo1");
    TFormConfig j;
    ASSERT_TRUE(j.SelecionarCampo("NF_CERT_SENHA"));
    const QModelIndex valor = j.DBGridConfig->currentIndex().siblingAtColumn(1);
    EXPECT_EQ(valor.data().toString(), "********");
    EXPECT_EQ(j.EditValor->echoMode(), QLineEdit::Password);
    EXPECT_EQ(j.EditValor->text(), "segredo1");
    j.btnEditar->click();
    j.EditValor->setText("outro2");
    j.btnSalvar->click();
    const QString guardado = db("NF_CERT_SENHA");
    EXPECT_NE(guardado, "outro2");
    EXPECT_EQ(Decripta(guardado), "outro2");
    // Typed here, the password is the chosen certificate's, as one typed in the fiscal settings.
    EXPECT_EQ(db("NF_CERT_SENHA_DONO"), Config->CertificadoEscolhidoParaSenha());
    EXPECT_FALSE(db("NF_CERT_SENHA_DONO").isEmpty());
    // The database password of "Config.ini" likewise.
    ASSERT_TRUE(j.SelecionarCampo("SENHA BANCO"));
    EXPECT_EQ(j.EditValor->echoMode(), QLineEdit::Password);
    j.btnEditar->click();
    j.EditValor->setText("novaSenha");
    j.btnSalvar->click();
    EXPECT_EQ(Decripta(ini("CONFIGS", "SENHA BANCO")), "novaSenha");
}

// A secret another terminal enciphered under its key: the grid shows no value but says so; "Salvar" with the
// box left empty keeps it, a typed value replaces it only when the user agrees, and a password too long for
// the column once enciphered is refused with its size.
TEST_F(JanelasConfig, GridKeepsASecretAnotherTerminalWroteUnlessTheUserAgrees) {
    const QString alheio = QStringLiteral("KD1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    Config->GravarConfig("NF_CSC", alheio);
    TFormConfig j;
    ASSERT_TRUE(j.SelecionarCampo("NF_CSC"));
    EXPECT_TRUE(j.EditValor->text().isEmpty());
    EXPECT_EQ(j.EditValor->placeholderText(), "Gravado por outro terminal");
    const struct {
        const char* digitado;
        QList<bool> respostas;
        bool substitui;
    } casos[] = {{"", {}, false}, {"NOVO-CSC", {false}, false}, {"NOVO-CSC", {true}, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        dialogos().perguntas.clear();
        dialogos().respostas = c.respostas;
        ASSERT_TRUE(j.SelecionarCampo("NF_CSC"));
        j.btnEditar->click();
        j.EditValor->setText(QString::fromLatin1(c.digitado));
        j.btnSalvar->click();
        EXPECT_EQ(dialogos().perguntas.size(), c.respostas.size());
        EXPECT_EQ(db("NF_CSC") == alheio, !c.substitui);
    }
    EXPECT_EQ(Decripta(db("NF_CSC")), "NOVO-CSC");
    dialogos().avisos.clear();
    ASSERT_TRUE(j.SelecionarCampo("NF_CERT_SENHA"));
    const QString senha = db("NF_CERT_SENHA");
    j.btnEditar->click();
    j.EditValor->setText(QString(66, u'p'));
    j.btnSalvar->click();
    EXPECT_EQ(dialogos().avisos,
              QStringList{QString::fromUtf8("Configurações: \"NF_CERT_SENHA\" tem 66 bytes e cabem "
                                            "no máximo 65 (uma letra acentuada ocupa 2).")});
    EXPECT_EQ(db("NF_CERT_SENHA"), senha);
    EXPECT_TRUE(j.btnSalvar->isEnabled()); // still editing
    j.btnCancelar->click();
}

// A secret kept in clear (too long to encipher when an older version wrote it, or written by hand) is read
// as clear, as the settings load reads it: shown as it is, and a value saved over it asks nothing about
// another terminal's key.
TEST_F(JanelasConfig, GridReadsAClearSecretAsClear) {
    const QString longo = QStringLiteral("C").repeated(128);
    Config->GravarConfig("NF_CSC", longo); // as an older version left it
    Config->Carregar();
    ASSERT_TRUE(Config->SegredoEmClaro("NF_CSC"));
    TIniFile(QStringLiteral("Config.ini")).WriteString("CONFIGS", "SENHA BANCO", "senha-em-claro");
    const struct {
        const char* campo;
        QString gravado;
        const char* novo;
        std::function<QString()> lido;
    } casos[] = {
        {"NF_CSC", longo, "NOVO-CSC", [&] { return db("NF_CSC"); }},
        {"SENHA BANCO", "senha-em-claro", "nova-senha", [] { return ini("CONFIGS", "SENHA BANCO"); }},
    };
    TFormConfig j;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        dialogos().perguntas.clear();
        dialogos().avisos.clear();
        ASSERT_TRUE(j.SelecionarCampo(QString::fromLatin1(c.campo)));
        EXPECT_EQ(j.EditValor->text(), c.gravado);
        EXPECT_TRUE(j.EditValor->placeholderText().isEmpty());
        j.btnEditar->click();
        j.EditValor->setText(QString::fromLatin1(c.novo));
        j.btnSalvar->click();
        EXPECT_TRUE(dialogos().perguntas.isEmpty()) << dialogos().perguntas.join('|').toStdString();
        EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join('|').toStdString();
        EXPECT_EQ(Decripta(c.lido()), QString::fromLatin1(c.novo));
    }
}

// The value box applies the rule "Salvar" applies to the row chosen and says it where the user types:
// a secret takes the bytes that fit the column once enciphered, any other setting the column's 128
// characters. A key beyond it is refused with the message, never a character dropped in silence, and a
// longer text already shown can still be shortened.
TEST_F(JanelasConfig, GridBoxTellsItsOneRule) {
    Config->GravarConfig("NF_TESTE", "x");
    const QString longo = QStringLiteral("C").repeated(128);
    Config->GravarConfig("NF_CSC", longo); // as an older version left it
    Config->Carregar();
    const struct {
        const char* campo;
        QString cabe;
        QString recusa;
    } casos[] = {
        {"NF_TESTE", QString(128, u'a'),
         QString::fromUtf8("Configurações: \"NF_TESTE\" tem 129 caracteres e cabem no máximo 128.")},
        {"NF_CERT_SENHA", QString(64, u'p'),
         QString::fromUtf8("Configurações: \"NF_CERT_SENHA\" tem 66 bytes e cabem no máximo 65 (uma letra "
                           "acentuada ocupa 2).")},
    };
    TFormConfig j;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        ASSERT_TRUE(j.SelecionarCampo(QString::fromLatin1(c.campo)));
        j.btnEditar->click();
        j.EditValor->clear();
        j.EditValor->setToolTip(QString());
        QTest::keyClicks(j.EditValor, c.cabe);
        EXPECT_EQ(j.EditValor->text(), c.cabe);
        EXPECT_TRUE(j.EditValor->toolTip().isEmpty());
        // One more: "a" makes 129 characters; "é" makes 66 bytes.
        QTest::sendKeyEvent(QTest::Click, j.EditValor, Qt::Key_unknown,
                            QString::fromUtf8(c.cabe.size() == 128 ? "a" : "é"), Qt::NoModifier);
        EXPECT_EQ(j.EditValor->text(), c.cabe);
        EXPECT_EQ(j.EditValor->toolTip(), c.recusa);
        j.btnCancelar->click();
    }
    // The clear CSC, longer than the secret's rule, is shown whole and can be shortened.
    ASSERT_TRUE(j.SelecionarCampo("NF_CSC"));
    j.btnEditar->click();
    EXPECT_EQ(j.EditValor->text(), longo);
    QTest::keyClick(j.EditValor, Qt::Key_End);
    QTest::keyClick(j.EditValor, Qt::Key_Backspace);
    EXPECT_EQ(j.EditValor->text().size(), 127);
    j.btnCancelar->click();
}

// ------------------------------------------------------------------ general settings

TEST_F(JanelasConfig, GeneralOpenAndCloseWithoutTouchingChangesNothing) {
    for (int tipo : {0, 2}) {
        Config->SetTipoConexao(TTipoConexao(tipo));
        Config->SetNCaixa(4);
        const QByteArray antes = lerArquivo("Config.ini");
        const QStringList linhas = banco.coluna("SELECT CAMPO || '=' || VALOR FROM CONFIG ORDER BY CAMPO");
        {
            TFormConfigGeral j;
            j.show();
            j.close();
        }
        EXPECT_EQ(lerArquivo("Config.ini"), antes) << tipo;
        EXPECT_EQ(banco.coluna("SELECT CAMPO || '=' || VALOR FROM CONFIG ORDER BY CAMPO"), linhas) << tipo;
        EXPECT_EQ(acoes(), 0);
    }
}

TEST_F(JanelasConfig, GeneralValuesComeBackFromTheirStores) {
    const QString pastaExport = QDir::current().absoluteFilePath("export");
    QDir().mkdir(pastaExport);
    {
        TFormConfigGeral j;
        j.show();
        EXPECT_FALSE(j.GroupBoxServidor->isEnabled()); // not in administrator mode
        j.CheckBoxGerarEtiquetasAuto->setChecked(true);
        j.CheckBoxAbrirGavetaCaixa->setChecked(true);
        j.CheckBoxMostrarMesas->setChecked(true);
        j.CheckBoxPegaUltimoNCMNFItens->setChecked(true);
        EXPECT_TRUE(j.CheckBoxPegarUltimoNCMNFItens->isChecked()); // the two boxes of one setting
        j.EditMargemLucro->setText("35,5");
        j.EditNumNFE->setText("120");
        j.EditNumCTEOS->setText("7");
        j.EditNCaixa->setText("3");
        j.EditLocalExportNFsAuto->setText(pastaExport);
        j.EditRotaCatalogo->setText("loja/Catalogo");
        j.EscolherTipoConexao(2);
        j.close();
    }
    TConfig lido; // read afresh from "Config.ini" and CONFIG
    lido.Carregar();
    EXPECT_TRUE(lido.GeraEtiquetaAuto());
    EXPECT_TRUE(lido.AbrirGavetaCaixa());
    EXPECT_TRUE(lido.MostrarMesas());
    EXPECT_TRUE(lido.PegaUltimoNCM_NF_Itens());
    EXPECT_EQ(db("MARGEM_LUCRO"), "35,5");
    EXPECT_EQ(lido.NumeroNotaFiscal55(), 120);
    EXPECT_EQ(lido.NumeroCTEOS(), 7);
    EXPECT_EQ(lido.NCaixa(), 3);
    EXPECT_EQ(lido.LocalExportNFAuto(), pastaExport);
    EXPECT_EQ(lido.RotaCatalogo(), "loja/Catalogo");
    EXPECT_EQ(lido.TipoConexao(), TTipoConexao::tcRedeLocal);
    EXPECT_EQ(ini("CONFIGS", "TIPO CONEXAO"), "2");

    // An export folder that does not exist is not saved; the old one stays.
    {
        TFormConfigGeral j;
        j.show();
        j.EditLocalExportNFsAuto->setText(QDir::current().absoluteFilePath("nao_existe"));
        j.close();
    }
    EXPECT_EQ(ini("FISCAL", "LOCAL EXPORT NF AUTO"), pastaExport);
}

// A next number typed below the stored one is stored as typed; the others, left as shown, are not
// written.
TEST_F(JanelasConfig, GeneralStoresALowerNextNumberTyped) {
    for (const auto& c : testsupport::kCaixasNumeros) {
        SCOPED_TRACE(c.caixa);
        banco.dm().GravarConfig(QLatin1String(c.chave), "1000");
        Config->Carregar();
        TFormConfigGeral j;
        j.show();
        j.findChild<QLineEdit*>(QLatin1String(c.caixa))->setText("1");
        j.close();
        EXPECT_FALSE(j.isVisible());
        EXPECT_EQ(db(c.chave), "1");
    }
}

// A wrong number reaches the program's error handler (logged and shown) and nothing is stored.
TEST_F(JanelasConfig, GeneralRefusesANumberThatIsNotOneAndStoresNothing) {
    Base = &base;
    const struct {
        const char* campo;
        const char* texto;
        const char* mensagem;
    } casos[] = {{"EditNumNFE", "12,5", "\"12,5\" não é um valor inteiro válido"},
                 {"EditNCaixa", "", "\"\" não é um valor inteiro válido"},
                 {"EditMargemLucro", "1.000,00", "\"1.000,00\" não é um valor monetário válido"}};
    for (const auto& c : casos) {
        const QByteArray antes = lerArquivo("Config.ini");
        const QString mesas = db("MOSTRAR_MESAS");
        TFormConfigGeral j;
        j.show();
        j.CheckBoxAbrirGavetaCaixa->setChecked(!Config->AbrirGavetaCaixa());
        j.CheckBoxMostrarMesas->setChecked(!Config->MostrarMesas());
        j.findChild<QLineEdit*>(c.campo)->setText(c.texto);
        dialogos().avisos.clear();
        j.close();
        EXPECT_TRUE(j.isVisible()) << c.campo;
        EXPECT_EQ(dialogos().avisos, QStringList{c.mensagem}) << c.campo;
        EXPECT_TRUE(QString::fromUtf8(lerArquivo("Log_Erros.txt")).contains(c.mensagem)) << c.campo;
        EXPECT_EQ(lerArquivo("Config.ini"), antes) << c.campo;
        EXPECT_EQ(db("MOSTRAR_MESAS"), mesas) << c.campo;
        j.findChild<QLineEdit*>(c.campo)->setText("1");
        j.close();
        EXPECT_FALSE(j.isVisible());
    }
}

TEST_F(JanelasConfig, GeneralOperatorChangesLogAndPreset) {
    TFormConfigGeral j;
    j.show();
    EXPECT_EQ(acoes(), 0); // opening logs nothing
    const bool inicial = j.CheckBoxBloquerarVendas30DiasAtrazo->isChecked();
    ASSERT_EQ(inicial, Config->BloquearVendas30DiasAtrazo());
    j.CheckBoxBloquerarVendas30DiasAtrazo->click();
    j.CheckBoxBloquerarVendas30DiasAtrazo->click();
    const QString a = TKdBase::BoolParaTexto(inicial);
    const QString b = TKdBase::BoolParaTexto(!inicial);
    EXPECT_EQ(banco.coluna("SELECT VAL_ANTIGO || '>' || VAL_NOVO FROM RELATORIO_ALTERACOES ORDER BY ID"),
              (QStringList{a + ">" + b, b + ">" + a}));
    EXPECT_EQ(banco.valor("SELECT FIRST 1 IDENTIFICACAO FROM RELATORIO_ALTERACOES").toStdString(),
              "ALTERAÇÃO DA PERMISSÃO DE VENDAS A CLIENTES COM MAIS DE 30 DIAS DE ATRAZO");

    // The two emission defaults exclude each other.
    j.CheckBoxManterPadraoSemEmissao->click();
    j.CheckBoxManterPadraoEmissao65->click();
    EXPECT_TRUE(j.CheckBoxManterPadraoEmissao65->isChecked());
    EXPECT_FALSE(j.CheckBoxManterPadraoSemEmissao->isChecked());
    j.CheckBoxManterPadraoSemEmissao->click();
    EXPECT_FALSE(j.CheckBoxManterPadraoEmissao65->isChecked());

    // Connection presets.
    j.EditNCaixa->setText("1");
    j.EscolherTipoConexao(2);
    EXPECT_EQ(j.EditNCaixa->text(), "2");
    EXPECT_FALSE(j.CheckBoxBackupOnline->isChecked());
    j.EditNCaixa->setText("4");
    j.EscolherTipoConexao(2);
    EXPECT_EQ(j.EditNCaixa->text(), "4");
    j.EscolherTipoConexao(1);
    EXPECT_EQ(j.EditLocalBanco->text(), TKdBase::LerPastaSistema() + "/DB.FDB");
    EXPECT_EQ(j.EditIPServidor->text(), "localhost");
    EXPECT_EQ(j.EditNCaixa->text(), "1");
    j.EscolherTipoConexao(3);
    EXPECT_EQ(j.EditIPServidor->text(), TKdConfig::HostOnline());
    EXPECT_TRUE(j.EditLocalBackup->text().isEmpty());

    // The street number left empty.
    j.EditNumero->clear();
    j.EditNumeroExit();
    EXPECT_EQ(j.EditNumero->text(), "S/N");
    j.EscolherTipoConexao(0);
    // The issuer's number is only stored by its "Salvar": closing asks before it drops a typed one.
    j.EditNumero->setText("12");
    banco.dialogos().perguntas.clear();
    banco.dialogos().respostas = {true};
    j.close();
    EXPECT_EQ(banco.dialogos().perguntas, QStringList{TKdPadrao::PerguntaSairSemSalvar});
    TConfig lido;
    lido.Carregar();
    EXPECT_TRUE(lido.ManterPadraoSemEmissao());
    EXPECT_FALSE(lido.ManterPadraoEmissao65());
}

TEST_F(JanelasConfig, GeneralAdministratorPartsIssuerAndPassword) {
    // The login itself (asking, checking) is the program's; the window opens its administrator parts when
    // it succeeds.
    QList<bool> respostas{false, true};
    QList<QWidget*> donos;
    TFormConfigGeral::EntrarADM = [&](QWidget* dono) {
        donos << dono;
        return respostas.takeFirst();
    };
    TFormConfigGeral j;
    j.show();
    EXPECT_FALSE(j.GroupBoxEmissor->isEnabled());
    EXPECT_TRUE(j.btnLoginADM->isEnabled());
    j.btnLoginADM->click();
    EXPECT_FALSE(Config->ADM());
    EXPECT_FALSE(j.GroupBoxEmissor->isEnabled());
    EXPECT_EQ(donos, QList<QWidget*>{&j});
    j.btnLoginADM->click();
    EXPECT_TRUE(Config->ADM());
    EXPECT_TRUE(j.GroupBoxEmissor->isEnabled());
    EXPECT_TRUE(j.GroupBoxServidor->isEnabled());
    EXPECT_FALSE(j.btnLoginADM->isEnabled());

    // The lookup button needs a whole valid CNPJ.
    const struct {
        const char* texto;
        bool habilitado;
    } cnpjs[] = {{"11.222.333/0001-81", true}, {"11222333000181", true},      {"11.222.333/0001-8", false},
                 {"529.982.247-25", false},    {"11.222.333/0001-82", false}, {"12.ABC.345/01DE-35", true}};
    for (const auto& c : cnpjs) {
        j.EditCNPJ->setText(c.texto);
        EXPECT_EQ(j.btnConsultaCNPJ->isEnabled(), c.habilitado) << c.texto;
    }

    // The issuer: saved only by its own button.
    j.EditCNPJ->setText("11.222.333/0001-81");
    j.EditRazao->setText("LOJA DE TESTE LTDA");
    j.EditFantasia->setText("LOJA TESTE");
    // A box showing no CEP takes typing, digits only; leaving it formats it as a CEP, keeping the leading
    // zero.
    EXPECT_EQ(j.EditCEP->text(), "00000-000");
    j.EditCEP->setFocus();
    j.EditCEP->end(false);
    QTest::keyClicks(j.EditCEP, "01a001-B000");
    EXPECT_EQ(j.EditCEP->text(), "01001000");
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(j.EditCEP, &saida);
    EXPECT_EQ(j.EditCEP->text(), "01001-000");
    // The IE and the telephone filter the keys only: leaving them keeps a leading zero and the mask.
    const struct {
        QLineEdit* edit;
        const char* texto;
    } codigos[] = {{j.EditIE, "0620012345"}, {j.EditFone1, "(43) 3298-7654"}};
    for (const auto& c : codigos) {
        c.edit->setText(c.texto);
        c.edit->setFocus();
        QCoreApplication::sendEvent(c.edit, &saida);
        EXPECT_EQ(c.edit->text(), QString(c.texto));
    }
    // A state chosen by keyboard fills the town list, as the mouse does.
    j.ComboBoxUF->setFocus();
    QTest::keyClicks(j.ComboBoxUF, "SP");
    ASSERT_EQ(j.ComboBoxUF->currentText(), "SP");
    ASSERT_EQ(j.ComboBoxMunicipio->count(), 2);
    j.ComboBoxMunicipio->lineEdit()->selectAll(); // reached as Tab reaches it: the typing replaces the text
    QTest::keyClicks(j.ComboBoxMunicipio, "CAMPINAS");
    EXPECT_EQ(j.ComboBoxMunicipio->currentText(), "CAMPINAS");
    EXPECT_EQ(j.LabelCodMun->text(), "3509502");
    j.ComboBoxCRT->setCurrentIndex(j.ComboBoxCRT->findText("MEI"));
    dialogos().avisos.clear();
    j.btnSalvar->click();
    EXPECT_EQ(dialogos().avisos, QStringList{"Emissor salvo com sucesso!!!"});
    EXPECT_EQ(db("EMISSOR_CNPJ"), "11222333000181");
    EXPECT_EQ(db("EMISSOR_RAZAO"), "LOJA DE TESTE LTDA");
    EXPECT_EQ(db("EMISSOR_CEP"), "01001000"); // the leading zero stays
    EXPECT_EQ(db("EMISSOR_IE"), "0620012345");
    EXPECT_EQ(db("EMISSOR_FONE"), "4332987654");
    EXPECT_EQ(db("EMISSOR_UF"), "SP");
    EXPECT_EQ(db("EMISSOR_MUNICIPIO"), "CAMPINAS");
    EXPECT_EQ(db("EMISSOR_COD_MUNIC"), "3509502");
    EXPECT_EQ(db("EMISSOR_CRT"), "4");
    // The walk-in client, still as seeded (Paraná), now sells in the shop's state; once it is no longer
    // as seeded, a later save leaves it alone.
    EXPECT_EQ(uf(1), "SP");
    // Another state keeps the town shown, which its list does not hold: refused by name until one is chosen.
    j.ComboBoxUF->setCurrentIndex(j.ComboBoxUF->findText("RJ"));
    EXPECT_EQ(j.ComboBoxMunicipio->currentText(), "CAMPINAS");
    EXPECT_EQ(j.LabelCodMun->text(), "");
    dialogos().avisos.clear();
    j.btnSalvar->click();
    EXPECT_EQ(dialogos().avisos,
              QStringList{QString::fromUtf8("Configurações Gerais: o município \"CAMPINAS\" do "
                                            "emissor não está na lista da UF RJ; escolha um "
                                            "município.")});
    EXPECT_EQ(db("EMISSOR_UF"), "SP");
    j.ComboBoxMunicipio->setCurrentIndex(j.ComboBoxMunicipio->findText("RIO DE JANEIRO"));
    j.btnSalvar->click();
    EXPECT_EQ(db("EMISSOR_UF"), "RJ");
    EXPECT_EQ(db("EMISSOR_COD_MUNIC"), "3304557");
    EXPECT_EQ(uf(1), "SP");

    // A CNPJ with letters is stored with them, and the save names the documents the carried layouts
    // cannot yet issue for it.
    j.EditCNPJ->setText("12.ABC.345/01DE-35");
    dialogos().avisos.clear();
    j.btnSalvar->click();
    EXPECT_EQ(db("EMISSOR_CNPJ"), "12ABC34501DE35");
    EXPECT_EQ(dialogos().avisos,
              QStringList{"Emissor salvo com sucesso!!!\rAtenção: NF-e, NFC-e e MDF-e ainda não podem ser "
                          "emitidos para o CNPJ 12ABC34501DE35: os leiautes desses documentos que o sistema "
                          "usa ainda não aceitam CNPJ com letras. CT-e e CT-e OS podem ser emitidos."});

    // The database password shows masked and is stored enciphered; unchanged, it is not rewritten.
    EXPECT_EQ(j.EditSenhaBanco->echoMode(), QLineEdit::Password);
    EXPECT_EQ(j.EditSenhaBanco->text(), Decripta(Config->SenhaBanco()));
    const QString antes = ini("CONFIGS", "SENHA BANCO");
    j.close();
    EXPECT_EQ(ini("CONFIGS", "SENHA BANCO"), antes);
    {
        TFormConfigGeral k;
        k.show();
        k.EditSenhaBanco->setText(" Nova#Senha ");
        k.close();
    }
    EXPECT_FALSE(ini("CONFIGS", "SENHA BANCO").contains("Nova"));
    EXPECT_EQ(Decripta(ini("CONFIGS", "SENHA BANCO")), "Nova#Senha");
    Config->SetADM(false);
    TFormConfigGeral::EntrarADM = nullptr;
}

// The issuer's state, town code and town name are stored in that order: a save stopped at the code leaves
// the name as it was.
TEST_F(JanelasConfig, GeneralIssuerSaveStoresTheTownCodeBeforeItsName) {
    Config->SetADM(true);
    banco.dm().ExecutarSQL("CREATE EXCEPTION E_CODIGO_RECUSADO 'codigo recusado'");
    banco.dm().ExecutarSQL("CREATE TRIGGER T_CODIGO_RECUSADO FOR CONFIG BEFORE INSERT OR UPDATE AS BEGIN "
                           "IF (NEW.CAMPO = 'EMISSOR_COD_MUNIC') THEN EXCEPTION E_CODIGO_RECUSADO; END");
    TFormConfigGeral j;
    j.show();
    j.ComboBoxUF->setCurrentIndex(j.ComboBoxUF->findText("SP"));
    j.ComboBoxMunicipio->setCurrentIndex(j.ComboBoxMunicipio->findText("CAMPINAS"));
    ASSERT_EQ(j.LabelCodMun->text(), "3509502");
    EXPECT_ANY_THROW(j.btnSalvarClick());
    EXPECT_EQ(db("EMISSOR_UF"), "SP");
    EXPECT_EQ(db("EMISSOR_MUNICIPIO"), "");
    Config->SetADM(false);
}

// A town kept with accents, as the company registry writes it, is the list's unaccented one.
TEST_F(JanelasConfig, GeneralIssuerTownWithAccentsIsTheListsOne) {
    Config->SetCodMunEmissor(3509502); // the state comes from the town code
    Config->SetMunicipioEmissor("SÃO PAULO");
    TFormConfigGeral j;
    j.show();
    EXPECT_EQ(j.ComboBoxMunicipio->currentText(), "SAO PAULO");
    EXPECT_EQ(j.LabelCodMun->text(), "3550308");
}

TEST_F(JanelasConfig, GeneralPrivilegesListNamesTheUserSafely) {
    Config->SetADM(true);
    TFormConfigGeral j;
    j.show();
    const QString pasta = QDir::current().absoluteFilePath("priv");
    QDir().mkdir(pasta);
    j.EditUsuarioBanco->setText("LOJA; DROP");
    sistema.respostas = {pasta};
    j.btnGerarPrivilegiosClick();
    EXPECT_EQ(sistema.titulos.last(), "Selecione o local para salvar a lista de permissões!");
    const QStringList linhas = QString::fromUtf8(lerArquivo(pasta + "/Pemissões.txt")).split("\r\n");
    EXPECT_TRUE(linhas.contains("GRANT ALL ON CONFIG to \"LOJA; DROP\";")) << linhas.join('|').toStdString();
    EXPECT_TRUE(linhas.contains("GRANT RDB$ADMIN TO \"LOJA; DROP\";"));
    j.EditUsuarioBanco->setText("LOJA");
    sistema.respostas = {pasta};
    j.btnGerarPrivilegiosClick();
    const QStringList simples = QString::fromUtf8(lerArquivo(pasta + "/Pemissões.txt")).split("\r\n");
    EXPECT_TRUE(simples.contains("GRANT ALL ON USUARIOS to LOJA;"));
    EXPECT_EQ(simples.mid(simples.size() - 4),
              (QStringList{"GRANT CREATE TABLE TO LOJA;", "GRANT CREATE VIEW TO LOJA;",
                           "GRANT RDB$ADMIN TO LOJA;", ""}));
    foto(j, "TFormConfigGeral");
    j.close();
    Config->SetADM(false);
}

// ------------------------------------------------------------------ receipt texts

// The print test says what happened: with no receipt printer chosen, that nothing was printed and where
// to choose one.
TEST_F(JanelasConfig, PrintTestWithoutAPrinterSaysSo) {
    TFormConfigImpressao j;
    j.btnTestarTermicaPadrao->click();
    EXPECT_TRUE(dialogos().avisos.contains(
        "Nenhuma impressora de cupom está configurada: nada foi impresso.\rEscolha a impressora em Sistema > "
        "Configurar Impressões."))
        << dialogos().avisos.join('|').toStdString();
}

// A test receipt that reaches the printer is its own answer: no box follows it.
TEST_F(JanelasConfig, PrintTestThatPrintsShowsNoBox) {
    SpoolerFalso spooler;
    spooler.nomes = {QStringLiteral("TERMICA")};
    TFormConfigImpressao j;
    j.ComboBoxImpressorasTermicaPadrao->setCurrentText(QStringLiteral("TERMICA"));
    j.MemoMsgInicioTermicaPadrao->setPlainText(QStringLiteral("LOJA TESTE"));
    j.EditQTDColunasTermicaPadrao->setText("40");
    j.btnTestarTermicaPadrao->click();
    ASSERT_EQ(spooler.jobs.size(), 1);
    EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join('|').toStdString();
}

TEST_F(JanelasConfig, ReceiptTextsRoundTripAndRefusal) {
    Base = &base;
    {
        TFormConfigImpressao j;
        EXPECT_EQ(j.windowTitle(), "Configurações de Impressão");
        EXPECT_EQ(j.ComboBoxImpressorasTermicaPadrao->itemText(0), "");
        j.MemoMensagemCarne->setPlainText("Pague em dia");
        j.MemoMsgInicioTermicaPadrao->setPlainText(QString(300, u'x'));
        EXPECT_EQ(j.GroupBoxMsgInicio->title(), "Texto Inicio Impressão - 300");
        EXPECT_EQ(j.GroupBoxMensagemCarne->title(), "Mensagem dos Carnês - 12/128");
        j.MemoMsgFimTermicaPadrao->setPlainText("</ce>Obrigado\nVolte");
        j.EditQTDLinhasInicioTermicaPadrao->setText("2");
        j.EditQTDColunasTermicaPadrao->setText("4O"); // a letter O
        j.CheckBoxImprimeRecebimentoTermica->setChecked(true);
        // A count that is not a number: logged and shown by the error handler, nothing stored, the window
        // stays.
        j.btnTestarTermicaPadrao->click();
        EXPECT_EQ(dialogos().avisos, QStringList{"\"4O\" não é um valor inteiro válido"});
        EXPECT_TRUE(
            QString::fromUtf8(lerArquivo("Log_Erros.txt")).contains("\"4O\" não é um valor inteiro válido"));
        EXPECT_NE(Config->MensagemCarne(), "Pague em dia");
        EXPECT_FALSE(QFile::exists("MsgFimTermicaPadrao.kd") &&
                     lerArquivo("MsgFimTermicaPadrao.kd").contains("Obrigado"));
        j.EditQTDColunasTermicaPadrao->setText("40");
        dialogos().avisos.clear();
        foto(j, "TFormConfigImpressao");
        j.btnSalvar->click();
        EXPECT_EQ(dialogos().avisos, QStringList{"Configurações salvas!"});
        EXPECT_FALSE(j.isVisible());
    }
    TConfig lido;
    lido.Carregar();
    EXPECT_EQ(db("MENSAGEM_CARNE"), "Pague em dia");
    EXPECT_EQ(lido.MsgInicioTermicaPadrao().trimmed(), QString(300, u'x'));
    EXPECT_EQ(lerArquivo("MsgFimTermicaPadrao.kd"), "</ce>Obrigado\r\nVolte\r\n");
    EXPECT_EQ(ini("CONFIGS", "QTD_COL_TERMICA_PADRAO"), "40");
    EXPECT_EQ(ini("CONFIGS", "QTD_LN_INICIO_TERMICA_PADRAO"), "2");
    EXPECT_TRUE(lido.ImprimeRecebimento());
    EXPECT_EQ(ini("CONFIGS", "IMPRESSORA_TERMICA_PADRAO"), "");
}

TEST_F(JanelasConfig, ReceiptIssuerHeaderAndBookletLines) {
    Config->SetFantasiaEmissor("MERCADO BOM");
    Config->SetLogradouroEmissor("RUA A");
    Config->SetNumeroEmissor("10");
    Config->SetBairroEmissor("CENTRO");
    Config->SetMunicipioEmissor("CAMPINAS");
    Config->SetUFEmissor("SP");
    TFormConfigImpressao j;
    j.MemoMsgInicioTermicaPadrao->clear();
    j.MemoMsgFimTermicaPadrao->setPlainText("meu rodapé");
    j.btnCarregarDadosEmissor->click();
    EXPECT_TRUE(dialogos().perguntas.isEmpty()); // an empty header is filled without asking
    EXPECT_EQ(j.MemoMsgInicioTermicaPadrao->toPlainText(),
              "</ce><a><n>MERCADO BOM</n></a>\n</pular_linhas>\n</ae>RUA A, 10\nBairro: CENTRO\nCAMPINAS/SP");
    EXPECT_EQ(j.MemoMsgFimTermicaPadrao->toPlainText(), "meu rodapé");
    j.MemoMsgFimTermicaPadrao->clear();
    j.MemoMsgInicioTermicaPadrao->setPlainText("antes");
    dialogos().respostas = {false};
    j.btnCarregarDadosEmissor->click();
    EXPECT_EQ(dialogos().perguntas,
              QStringList{"Deseja substituir a mensagem de inicio do cupom pelos dados do emissor?"});
    EXPECT_EQ(j.MemoMsgInicioTermicaPadrao->toPlainText(), "antes");
    dialogos().respostas = {true};
    j.btnCarregarDadosEmissor->click();
    EXPECT_EQ(j.MemoMsgFimTermicaPadrao->toPlainText(), "</ce><n>\nVOLTE SEMPRE !!!\n</n></ae>");
    EXPECT_TRUE(j.LinhasTeste().contains("</linha_dupla>"));

    // The booklet message: at most two lines, a line may hold up to 128 characters.
    j.show();
    j.MemoMensagemCarne->clear();
    j.MemoMensagemCarne->setFocus();
    QTest::keyClicks(j.MemoMensagemCarne, "um");
    QTest::keyClick(j.MemoMensagemCarne, Qt::Key_Return);
    QTest::keyClicks(j.MemoMensagemCarne, "dois");
    QTest::keyClick(j.MemoMensagemCarne, Qt::Key_Return);
    QTest::keyClicks(j.MemoMensagemCarne, "tres");
    EXPECT_EQ(j.MemoMensagemCarne->toPlainText(), "um\ndoistres");
    j.MemoMensagemCarne->setPlainText(QString(200, u'y'));
    EXPECT_EQ(j.MemoMensagemCarne->toPlainText(), QString(128, u'y'));
}

// ------------------------------------------------------------------ command lists and scale

TEST_F(JanelasConfig, CommandListsAreTrimmedAndTheOnceListIsNeverStored) {
    Config->SetComandosIni("a");
    {
        TFormExecutar j;
        EXPECT_EQ(j.MemoIni->toPlainText(), "a");
        j.MemoIni->setPlainText("\n  \n  primeiro\n\n  segundo  \n\n");
        j.MemoFim->setPlainText("fim\n");
        j.MemoFimTemp->setPlainText("  so uma vez \n");
        foto(j, "TFormExecutar");
        j.close();
    }
    EXPECT_EQ(lerArquivo("ComandosIni.kd"), "primeiro\r\n\r\n  segundo\r\n");
    EXPECT_EQ(lerArquivo("ComandosFim.kd"), "fim\r\n");
    EXPECT_EQ(Config->ComandosFimTemp, "so uma vez");
    EXPECT_FALSE(QDir().entryList().join(' ').contains("Temp"));
    // Reopened in the same run, the once list is still there.
    TFormExecutar j;
    EXPECT_EQ(j.MemoFimTemp->toPlainText(), "so uma vez");
}

TEST_F(JanelasConfig, ScaleModelAndPort) {
    const struct {
        int guardado;
        int selecao;
        int depois;
    } casos[] = {{3, 3, 3}, {0, 0, 0}, {99, -1, -1}};
    for (const auto& c : casos) {
        Config->SetModeloBalanca(c.guardado);
        Config->SetPortaBalanca("/dev/ttyS0");
        const QByteArray antes = lerArquivo("Config.ini");
        {
            TFormConfigBalanca j;
            EXPECT_EQ(j.windowTitle(), "Configuração de Balança");
            EXPECT_EQ(j.ComboBoxModelo->count(), TKdBase::ListarModelosBalanca().size());
            EXPECT_EQ(j.ComboBoxModelo->itemText(0), TKdBase::ListarModelosBalanca().at(0));
            j.show();
            EXPECT_EQ(j.ComboBoxModelo->currentIndex(), c.selecao);
            EXPECT_EQ(j.EditPorta->text(), "/dev/ttyS0");
            j.close();
        }
        EXPECT_EQ(Config->ModeloBalanca(), c.depois);
        if (c.depois == c.guardado) {
            EXPECT_EQ(lerArquivo("Config.ini"), antes); // nothing changed, nothing written
        }
    }
    TFormConfigBalanca j;
    j.show();
    j.ComboBoxModelo->setCurrentIndex(5);
    j.EditPorta->setText("  TCP:10.0.0.5:4001  ");
    foto(j, "TFormConfigBalanca");
    j.close();
    EXPECT_EQ(ini("CONFIGS", "MODELO BALANCA"), "5");
    EXPECT_EQ(ini("CONFIGS", "PORTA BALANCA"), "TCP:10.0.0.5:4001");
}

} // namespace
