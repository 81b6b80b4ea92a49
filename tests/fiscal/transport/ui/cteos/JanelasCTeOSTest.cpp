// The CT-e OS windows offscreen over a real embedded database, driven by their own buttons: the editor's
// end-state rules (CFOP, TAF or state registration, zero padding), its exit without saving and its
// questions; the list's guards and status colours read from the painted grid; a CT-e OS typed in the
// editor, saved (signed, status 0) and transmitted from the list to the fake authority (100), its stored
// document checked by xmllint and xmlsec1; the correction letters locked once registered. Screenshots of
// every window under test-artifacts/ui.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "cte/services/McCTe.h"
#include "database/schema/libTabelas.h"
#include "fiscal/comum/RelatorioXMLMes.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/transport/libCTE.h"
#include "fiscal/transport/libCTEOS.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_2.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_CartaCorrecao.h"
#include "platform/core/KdSistemaUI.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/fiscal/transport/cte/LigacaoCTe.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/MexerControle.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;
using namespace testsupport::sefaz;

class JanelasCTeOS : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        testenota::configurarEmissor(config);
        config.SetCRT_Emissor(3);
        config.SetCTEOSSerie(1);
        config.SetCTEOSNumero(500);
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(arquivos.path());
        config.SetNFContigencia(false);
        TCTE::AjustarComponente = [this](cte::TMcCTe& mc) { testecte::LigarComponente(mc, sefaz); };
        TCTE::ImprimirCTe = [this](cte::TMcCTe&) { ++impressos; };
        fiscal::EnviarRelatorioXML() = [this](int modelo, const QString& cnpj, bool possui) {
            relatos << QStringLiteral("%1|%2|%3").arg(modelo).arg(cnpj).arg(possui);
            return true;
        };
        // A window the list opens runs in the test's hands instead of being shown.
        janelas::MostrarModal = [this](QDialog& j) {
            abertas << j.metaObject()->className();
            if (auto* e = qobject_cast<TFormCTEOS_2*>(&j); e && noEditor)
                noEditor(*e);
        };
        janelas::MostrarEventos = [this](QWidget*, int modelo, int id) {
            abertas << QStringLiteral("TFormEventos %1 %2").arg(modelo).arg(id);
        };
    }
    void TearDown() override {
        janelas::MostrarModal = [](QDialog& j) { j.exec(); };
        janelas::MostrarEventos = m_eventos;
        janelas::EscolherCliente = m_cliente;
        TCTE::AjustarComponente = nullptr;
        TCTE::ImprimirCTe = nullptr;
        fiscal::EnviarRelatorioXML() = m_relatorio;
        Config = nullptr;
    }

    DialogosGravados& dialogos() { return banco.dialogos(); }
    void sql(const QString& s) { banco.dm().ExecutarSQL(s); }
    QString texto(const QString& s) {
        banco.dm().AbrirSQL(s);
        const QString v =
            banco.dm().Consulta->IsEmpty() ? QString() : banco.dm().Consulta->Fields(0).AsString();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return v;
    }
    int tomador(const QString& cnpj = QStringLiteral("11444777000161")) {
        return texto(
                   QStringLiteral(
                       "INSERT INTO CLIENTES (INDIEDEST, CNPJ, RAZAO, FANTASIA, LOGRADOURO, NUMERO, BAIRRO, "
                       "COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, EMAIL, ATIVO) VALUES (9, '%1', "
                       "'VIAGENS LTDA', 'VIAGENS', 'RUA A', '10', 'CENTRO', 3304557, 'RIO DE JANEIRO', "
                       "'RJ', '20010000', '2133330000', 'tomador@exemplo.com.br', TRUE) RETURNING ID")
                       .arg(cnpj))
            .toInt();
    }
    // A CT-e OS row of this month with a status and a value; its id.
    int registro(int cstat, const char* valor = "100", const char* motivo = "") {
        TCTEOS e;
        e.Inserir();
        sql(QStringLiteral("UPDATE CTEOS SET CSTAT = %1, VTPREST = %2, XMOTIVO = '%3' WHERE ID = %4")
                .arg(cstat)
                .arg(QString::fromLatin1(valor), QString::fromLatin1(motivo))
                .arg(e.ID_CTEOS));
        return e.ID_CTEOS;
    }
    static void foto(QWidget& w, const QString& nome) {
        w.grab().save(artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }
    // The background painted in the status cell of a row, as the grid draws it.
    static QColor fundoStatus(TFormCTEOS& j, int linha) {
        const int coluna = ColunaDe(j.BufDados, QStringLiteral("CSTAT"));
        const QModelIndex i = j.DBGridDados->model()->index(linha, coluna);
        const QRect r = j.DBGridDados->visualRect(i);
        return j.DBGridDados->viewport()->grab().toImage().pixelColor(r.left() + 2, r.top() + 2);
    }
    static int linhaDe(TFormCTEOS& j, int id) {
        for (int l = 0; l < j.DBGridDados->model()->rowCount(); ++l)
            if (j.DBGridDados->model()->index(l, ColunaDe(j.BufDados, QStringLiteral("ID"))).data().toInt() ==
                id)
                return l;
        return -1;
    }
    // Fills the editor as a user would: the taker, a trip from São Paulo to Rio, values, vehicle, texts.
    // A new CT-e OS opened in the editor and filled as below, for the taker given.
    void novoPreenchido(TFormCTEOS_2& e, int idTomador) {
        e.Acao = TAcao::acNovo;
        dialogos().respostas = {true};
        ASSERT_TRUE(e.Iniciar());
        preencher(e, idTomador);
    }
    void preencher(TFormCTEOS_2& e, int idTomador) {
        janelas::EscolherCliente = [idTomador](QWidget*) { return idTomador; };
        e.btnBuscaTomador->click();
        janelas::DefinirTexto(e.ComboBoxUF_Ini, QStringLiteral("SP"));
        janelas::DefinirTexto(e.ComboBoxMunicipio_Ini, QStringLiteral("CAMPINAS"));
        janelas::DefinirTexto(e.ComboBoxUF_Fim, QStringLiteral("RJ"));
        janelas::DefinirTexto(e.ComboBoxMunicipio_Fim, QStringLiteral("RIO DE JANEIRO"));
        e.EditVTPREST->setText(QStringLiteral("1500"));
        emit e.EditVTPREST->editingFinished();
        e.dtpDHVIAGEM->setDateTime(RelogioFalso::InicioPadrao().addDays(2));
        e.EditTAF->setText(QStringLiteral("123456"));
        emit e.EditTAF->editingFinished();
        e.EditVEIC_PLACA->setText(QStringLiteral("ABC1D23"));
        janelas::DefinirTexto(e.ComboBoxVEIC_UF, QStringLiteral("SP"));
        e.EditVEIC_RENAVAM->setText(QStringLiteral("12345678901"));
        e.EditCPLXOBX->setText(QStringLiteral("EXCURSAO ESCOLAR|SAIDA AS 7H"));
        e.EditXDESCRSERV->setText(QStringLiteral("FRETAMENTO EVENTUAL"));
    }

    FusoFixo fuso;
    RelogioFalso relogio;
    BancoTeste banco{Conteudo::Completo};
    TConfig config;
    AutoridadeCTe sefaz;
    QTemporaryDir arquivos;
    int impressos = 0;
    QStringList abertas;
    std::function<void(TFormCTEOS_2&)> noEditor;
    const decltype(janelas::EscolherCliente) m_cliente = janelas::EscolherCliente;
    const decltype(janelas::MostrarEventos) m_eventos = janelas::MostrarEventos;
    const std::function<bool(int, const QString&, bool)> m_relatorio = fiscal::EnviarRelatorioXML();
    QStringList relatos;
};

// ---------------------------------------------------------------- editor

TEST_F(JanelasCTeOS, FimDaViagemDecideCFOPeTAF) {
    TFormCTEOS_2 e;
    e.Acao = TAcao::acNovo;
    dialogos().respostas = {true};
    ASSERT_TRUE(e.Iniciar());
    ASSERT_GT(e.ID_CTEOS, 0);
    EXPECT_EQ(dialogos().perguntas.value(0), QStringLiteral("Deseja criar uma nova CTEOS?"));
    EXPECT_EQ(e.EditNCT->text(), QStringLiteral("500"));
    EXPECT_FALSE(e.EditSerie->isEnabled());
    struct Caso {
        const char* uf;
        int cfop;
        const char* titulo;
        int limite;
    } casos[] = {{"RJ", 6353, "TAF", 12},
                 {"SP", 5353, "Nº Registro Estadual", 25},
                 {"MG", 6353, "TAF", 12},
                 {"SP", 5353, "Nº Registro Estadual", 25}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uf);
        janelas::DefinirTexto(e.ComboBoxUF_Fim, QString::fromLatin1(c.uf));
        EXPECT_EQ(e.ComboBoxCFOP->currentData().toInt(), c.cfop);
        EXPECT_EQ(e.GroupBoxTAF->title(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(e.EditTAF->maxLength(), c.limite);
        // The box says how many digits it takes.
        EXPECT_EQ(e.EditTAF->placeholderText(), QStringLiteral("%1 dígitos").arg(c.limite));
        // The end municipalities are those of the state.
        EXPECT_GE(e.ComboBoxMunicipio_Fim->findText(c.uf == QByteArray("SP") ? QStringLiteral("CAMPINAS")
                                                    : c.uf == QByteArray("RJ")
                                                        ? QStringLiteral("NITEROI")
                                                        : QStringLiteral("BELO HORIZONTE")),
                  0);
    }

    // The charter term is padded to twelve digits; a state registration stays as typed.
    struct Preenchimento {
        const char* uf;
        const char* digitado;
        const char* fica;
    } preenchimentos[] = {{"RJ", "12", "000000000012"},
                          {"RJ", "123456789012", "123456789012"},
                          {"RJ", "", ""},
                          {"SP", "12", "12"}};
    for (const Preenchimento& p : preenchimentos) {
        SCOPED_TRACE(std::string(p.uf) + "/" + p.digitado);
        janelas::DefinirTexto(e.ComboBoxUF_Fim, QString::fromLatin1(p.uf));
        e.EditTAF->setText(QString::fromLatin1(p.digitado));
        emit e.EditTAF->editingFinished();
        EXPECT_EQ(e.EditTAF->text(), QString::fromLatin1(p.fica));
    }

    // A value to receive left at zero follows the total, and follows it again when it changes; one typed
    // apart stays.
    e.EditVREC->setText(QStringLiteral("0,00"));
    e.EditVTPREST->setText(QStringLiteral("250,5"));
    emit e.EditVTPREST->editingFinished();
    EXPECT_EQ(e.EditVTPREST->text(), QStringLiteral("250,50"));
    EXPECT_EQ(e.EditVREC->text(), QStringLiteral("250,50"));
    e.EditVTPREST->setText(QStringLiteral("300"));
    emit e.EditVTPREST->editingFinished();
    EXPECT_EQ(e.EditVREC->text(), QStringLiteral("300,00"));
    e.EditVREC->setText(QStringLiteral("100,00"));
    e.EditVTPREST->setText(QStringLiteral("400"));
    emit e.EditVTPREST->editingFinished();
    EXPECT_EQ(e.EditVREC->text(), QStringLiteral("100,00"));

    // The series typed becomes the series of every later new CT-e OS.
    e.EditSerie->setEnabled(true);
    e.EditSerie->setText(QStringLiteral("007"));
    emit e.EditSerie->editingFinished();
    EXPECT_EQ(e.EditSerie->text(), QStringLiteral("7"));
    EXPECT_FALSE(e.EditSerie->isEnabled());
    EXPECT_EQ(config.SerieCTEOS(), 7);
    foto(e, QStringLiteral("FormCTEOS_2"));
}

TEST_F(JanelasCTeOS, NumeroDigitadoVaiParaTAFOuRegistroAoSalvar) {
    const int t = tomador();
    struct Caso {
        const char* uf;
        const char* taf;
        const char* registro;
    } casos[] = {{"RJ", "000000000042", ""}, {"SP", "", "42"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uf);
        TFormCTEOS_2 e;
        e.Acao = TAcao::acNovo;
        dialogos().respostas = {true};
        ASSERT_TRUE(e.Iniciar());
        preencher(e, t);
        janelas::DefinirTexto(e.ComboBoxUF_Fim, QString::fromLatin1(c.uf));
        // A town of the end state (one of another state is refused by name).
        janelas::DefinirTexto(e.ComboBoxMunicipio_Fim, c.uf == QByteArray("SP")
                                                           ? QStringLiteral("SAO PAULO")
                                                           : QStringLiteral("RIO DE JANEIRO"));
        e.EditTAF->setText(QStringLiteral("42"));
        emit e.EditTAF->editingFinished();
        ASSERT_TRUE(e.Salvar(false));
        const QString onde = QStringLiteral(" FROM CTEOS WHERE ID = %1").arg(e.ID_CTEOS);
        EXPECT_EQ(texto("SELECT COALESCE(TAF, '')" + onde), QString::fromLatin1(c.taf));
        EXPECT_EQ(texto("SELECT COALESCE(NROREGESTADUAL, '')" + onde), QString::fromLatin1(c.registro));
        EXPECT_EQ(texto("SELECT CFOP" + onde), c.uf == QByteArray("SP") ? "5353" : "6353");
        // Saving signs the document and keeps it unsent.
        EXPECT_EQ(texto("SELECT CSTAT" + onde), "0");
        EXPECT_EQ(texto("SELECT CHAR_LENGTH(CHAVE)" + onde), "44");
        // The search button brings back the newest row's number of the same kind.
        e.EditTAF->clear();
        e.btnBuscaTAF_NroRegistroEstadual->click();
        EXPECT_EQ(e.EditTAF->text(), QString::fromLatin1(*c.taf ? c.taf : c.registro));
    }
}

// A trip end with no municipality chosen is stored as the code of no item, -1.
TEST_F(JanelasCTeOS, SemMunicipioGuardaMenosUm) {
    TFormCTEOS_2 e;
    ASSERT_NO_FATAL_FAILURE(novoPreenchido(e, tomador()));
    e.ComboBoxMunicipio_Fim->setCurrentIndex(-1);
    e.ComboBoxMunicipio_Fim->setEditText(QString());
    ASSERT_TRUE(e.Salvar(false));
    EXPECT_EQ(texto(QStringLiteral("SELECT CMUNFIM FROM CTEOS WHERE ID = %1").arg(e.ID_CTEOS)), "-1");
}

TEST_F(JanelasCTeOS, SairSemSalvarDescartaOuFica) {
    const int t = tomador();
    TFormCTEOS_2 e;
    e.Acao = TAcao::acNovo;
    dialogos().respostas = {true};
    ASSERT_TRUE(e.Iniciar());
    const int id = e.ID_CTEOS;
    const QString onde = QStringLiteral(" FROM CTEOS WHERE ID = %1").arg(id);
    EXPECT_TRUE(e.Salvo);
    preencher(e, t);
    EXPECT_FALSE(e.Salvo);
    e.show();
    // No keeps the editor open and the record as it was.
    dialogos().perguntas.clear();
    dialogos().respostas = {false};
    e.reject();
    EXPECT_EQ(dialogos().perguntas, QStringList{QStringLiteral("Deseja sair sem salvar?")});
    EXPECT_TRUE(e.isVisible());
    // Yes leaves without saving: nothing typed is stored, nothing is built or signed.
    dialogos().respostas = {true};
    e.reject();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(
        texto("SELECT COALESCE(ID_TOMADOR, 0) || '/' || VTPREST || '/' || COALESCE(XDESCRSERV, '') || '/' "
              "|| COALESCE(CHAVE, '') || '/' || CSTAT" +
              onde),
        "0/0.0000///0");
    EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join(u'|').toStdString();
}

// A taker whose CNPJ is no valid one (its check digits mistyped) is refused by name, picked or typed, and
// the editor keeps the taker it had; a valid CNPJ with letters is taken.
TEST_F(JanelasCTeOS, TomadorComDocumentoInvalidoRecusadoPeloNome) {
    const int errado = tomador(chaves::CnpjAlfaDigitoErrado);
    const int alfa = tomador(chaves::CnpjAlfa);
    TFormCTEOS_2 e;
    e.Acao = TAcao::acNovo;
    dialogos().respostas = {true};
    ASSERT_TRUE(e.Iniciar());
    const QStringList aviso{QString::fromUtf8(
        "O CNPJ/CPF 12ABC34501DE99 informado para o tomador do serviço não é válido: confira os dígitos.")};
    dialogos().avisos.clear();
    janelas::EscolherCliente = [errado](QWidget*) { return errado; };
    e.btnBuscaTomador->click();
    EXPECT_EQ(e.ID_Tomador, 0);
    EXPECT_EQ(dialogos().avisos, aviso);
    janelas::EscolherCliente = [alfa](QWidget*) { return alfa; };
    e.btnBuscaTomador->click();
    EXPECT_EQ(e.ID_Tomador, alfa);
    dialogos().avisos.clear();
    e.EditIDTomador->setEnabled(true);
    e.EditIDTomador->setText(QString::number(errado));
    emit e.EditIDTomador->editingFinished();
    EXPECT_EQ(e.ID_Tomador, alfa);
    EXPECT_EQ(dialogos().avisos, aviso);
}

// Every input counts as an unsaved change but the three state lists; a town typed that names none of the
// list (stored as typed, with no code) counts too.
TEST_F(JanelasCTeOS, CadaEntradaMarcaAlteradoOuNao) {
    TFormCTEOS_2 e;
    e.Acao = TAcao::acNovo;
    dialogos().respostas = {true};
    ASSERT_TRUE(e.Iniciar());
    janelas::DefinirTexto(e.ComboBoxUF_Fim, QStringLiteral("SP"));
    testsupport::ConferirAlterado(
        e,
        {// the states first: an end state of another meaning empties a TAF typed (a change of its own)
         {"ComboBoxUF_Ini", true},
         {"ComboBoxUF_Fim", true},
         {"ComboBoxVEIC_UF", true},
         {"EditSerie", false},
         {"EditNCT", false},
         {"ComboBoxCFOP", false},
         {"EditNATOP", false},
         {"ComboBoxMunicipio_Ini", false},
         {"ComboBoxMunicipio_Fim", false},
         {"EditIDTomador", false},
         {"ComboBoxTPCTEOS", false},
         {"ComboBoxTPSERV", false},
         {"EditVTPREST", false},
         {"EditVREC", false},
         {"dtpDHVIAGEM", false},
         {"EditTAF", false},
         {"EditVEIC_PLACA", false},
         {"EditVEIC_RENAVAM", false},
         {"EditCPLXOBX", false},
         {"EditXDESCRSERV", false}},
        [&] { e.Salvo = true; }, [&] { return e.Salvo; });
    for (QComboBox* municipio : {e.ComboBoxMunicipio_Ini, e.ComboBoxMunicipio_Fim}) {
        SCOPED_TRACE(municipio->objectName().toStdString());
        municipio->setCurrentIndex(-1);
        e.Salvo = true;
        QTest::keyClicks(municipio->lineEdit(), QStringLiteral("VILA DO SOSSEGO"));
        ASSERT_EQ(municipio->currentIndex(), -1);
        EXPECT_FALSE(e.Salvo);
    }
}

// The three state lists only reload their municipalities (the end state also sets the CFOP): choosing
// one leaves the record saved. What was typed survives the client picker.
TEST_F(JanelasCTeOS, ListasDeEstadoNaoContamComoAlteracao) {
    const int t = tomador();
    TFormCTEOS_2 e;
    e.Acao = TAcao::acNovo;
    dialogos().respostas = {true};
    ASSERT_TRUE(e.Iniciar());
    janelas::DefinirTexto(e.ComboBoxVEIC_UF, QStringLiteral("RJ"));
    janelas::DefinirTexto(e.ComboBoxUF_Ini, QStringLiteral("RJ"));
    EXPECT_EQ(e.ComboBoxVEIC_UF->currentText(), QStringLiteral("RJ"));
    EXPECT_GT(e.ComboBoxMunicipio_Ini->count(), 50);
    EXPECT_TRUE(e.Salvo);
    for (const char* uf : {"RJ", "SP"}) {
        janelas::DefinirTexto(e.ComboBoxUF_Fim, QLatin1String(uf));
        EXPECT_EQ(e.ComboBoxCFOP->currentText().left(4), uf == QByteArray("SP") ? "5353" : "6353");
        EXPECT_TRUE(e.Salvo) << uf;
    }
    e.ComboBoxTPSERV->setCurrentIndex(e.ComboBoxTPSERV->currentIndex() == 0 ? 1 : 0);
    EXPECT_FALSE(e.Salvo);
    e.EditXDESCRSERV->setText(QStringLiteral("FRETAMENTO"));
    janelas::EscolherCliente = [t](QWidget*) { return t; };
    e.btnBuscaTomador->click();
    EXPECT_EQ(e.EditXDESCRSERV->text(), QStringLiteral("FRETAMENTO"));
    EXPECT_EQ(e.ComboBoxUF_Ini->currentText(), QStringLiteral("RJ"));
}

TEST_F(JanelasCTeOS, PerguntasDeAberturaEClonagem) {
    // No to the new record creates nothing.
    {
        TFormCTEOS_2 e;
        e.Acao = TAcao::acNovo;
        dialogos().respostas = {false};
        EXPECT_FALSE(e.Iniciar());
        EXPECT_EQ(texto("SELECT COUNT(*) FROM CTEOS"), "0");
        EXPECT_EQ(config.NumeroCTEOS(), 500);
    }
    const int origem = registro(100, "80");
    // A clone opens as the editor of a new row with the next number; the source stays.
    {
        TFormCTEOS_2 e;
        e.Acao = TAcao::acClonar;
        e.ID_CTEOS = origem;
        dialogos().respostas = {true};
        ASSERT_TRUE(e.Iniciar());
        EXPECT_EQ(dialogos().perguntas.last(), QStringLiteral("Deseja clonar a CTEOS selecionada?"));
        EXPECT_NE(e.ID_CTEOS, origem);
        EXPECT_EQ(e.Acao, TAcao::acEditar);
        EXPECT_EQ(e.EditNCT->text(), QStringLiteral("501"));
        EXPECT_EQ(e.EditVTPREST->text(), QStringLiteral("80,00"));
    }
    // A clone that fails raises the engine's error for the program's handler (the window shows nothing
    // of its own) and nothing opens on the source.
    {
        TFormCTEOS_2 e;
        e.Acao = TAcao::acClonar;
        e.ID_CTEOS = 999999;
        dialogos().respostas = {true};
        dialogos().avisos.clear();
        const int numero = config.NumeroCTEOS();
        EXPECT_THROW(e.Iniciar(), std::exception);
        EXPECT_EQ(e.ID_CTEOS, 0);
        // Nothing was copied and no number was spent.
        EXPECT_EQ(texto("SELECT COUNT(*) FROM CTEOS"), "2");
        EXPECT_EQ(config.NumeroCTEOS(), numero);
        EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join(u'|').toStdString();
        EXPECT_TRUE(e.EditNCT->text().isEmpty());
    }
}

// ---------------------------------------------------------------- list

TEST_F(JanelasCTeOS, MesVazioSoLiberaNovoTomadorEPendentes) {
    TFormCTEOS j;
    EXPECT_EQ(j.windowTitle(), QStringLiteral("MERCADO TESTE - CTEOS"));
    EXPECT_EQ(j.QtdCTEOS, 0);
    EXPECT_EQ(j.LabelQTD->text(), QStringLiteral("0 CTEOSs"));
    EXPECT_EQ(j.LabelTotal->text(), QStringLiteral("Total: R$ 0,00"));
    EXPECT_EQ(j.LabelTomador->text(), QStringLiteral("Todos Tomadores"));
    for (QPushButton* b : j.findChildren<QPushButton*>())
        EXPECT_EQ(b->isEnabled(), b == j.btnNovo || b == j.btnListarPendentes)
            << b->objectName().toStdString();
    EXPECT_TRUE(j.btnBuscaTomador->isEnabled());
    EXPECT_FALSE(j.btnLimpaTomador->isEnabled());
    // Nothing pending: the picker takes the empty date, whose month lists nothing.
    j.btnListarPendentes->click();
    EXPECT_EQ(DataDe(j.dtpPeriodo), TDateTime(0));
    EXPECT_EQ(j.QtdCTEOS, 0);
}

TEST_F(JanelasCTeOS, EnvioMensalDoMesAnteriorSemPerguntarEFecha) {
    // Opened by the start-up for last month's package: no question, even for a month without CT-e OS,
    // the month recorded, the window closed.
    TFormCTEOS j;
    j.setProperty("EnvioMensal", true);
    QEvent ativar(QEvent::WindowActivate);
    QApplication::sendEvent(&j, &ativar);
    EXPECT_EQ(j.dtpPeriodo->date(), QDate(2026, 2, 7));
    EXPECT_TRUE(dialogos().perguntas.isEmpty()) << dialogos().perguntas.join(u'|').toStdString();
    EXPECT_EQ(texto("SELECT COUNT(*) FROM RELATORIO_XML WHERE MODELO = 67 AND "
                    "EXTRACT(MONTH FROM PERIODO) = 2 AND NOT POSSUI"),
              "1");
    EXPECT_EQ(relatos, QStringList{QStringLiteral("67|11222333000181|0")});
    EXPECT_TRUE(j.isEnabled());
    j.setResult(QDialog::Accepted);
    QApplication::processEvents();
    EXPECT_EQ(j.result(), int(QDialog::Rejected));
}

TEST_F(JanelasCTeOS, ListaGuardasECoresDoStatus) {
    const int t = tomador();
    const int autorizada = registro(100, "1234.5", "Autorizado o uso do CT-e");
    const int cancelada = registro(101, "50");
    const int rejeitada = registro(204, "70", "Rejeicao: Duplicidade");
    const int nova = registro(0, "10");
    sql(QStringLiteral("UPDATE CTEOS SET ID_TOMADOR = %1 WHERE ID = %2").arg(t).arg(autorizada));
    TFormCTEOS j;
    j.resize(1000, 640);
    ASSERT_EQ(j.QtdCTEOS, 4);
    EXPECT_EQ(j.IdAtual(), nova);
    EXPECT_EQ(j.LabelQTD->text(), QStringLiteral("4 CTEOSs"));
    // Only the authorised document counts in the total.
    EXPECT_EQ(j.LabelTotal->text(), QStringLiteral("Total: R$ 1.234,50"));
    j.Listar(autorizada);
    EXPECT_EQ(j.LabelSelecionado->text(), QStringLiteral("Tomador: VIAGENS, CNPJ: 11.444.777/0001-61"));
    EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: Autorizado o uso do CT-e"));
    j.show();
    foto(j, QStringLiteral("FormCTEOS"));

    // Colours of the status cell, the selected row (the authorised one) in its light tone.
    struct Cor {
        int id;
        QColor fundo;
    } cores[] = {{autorizada, QColor(192, 220, 192)},
                 {cancelada, QColor(255, 0, 0)},
                 {rejeitada, QColor(Qt::white)},
                 {nova, QColor(Qt::white)}};
    for (const Cor& c : cores)
        EXPECT_EQ(fundoStatus(j, linhaDe(j, c.id)), c.fundo) << c.id;
    // Not selected, the authorised one is dark green.
    j.Listar(cancelada);
    EXPECT_EQ(fundoStatus(j, linhaDe(j, autorizada)), QColor(0, 128, 0));
    EXPECT_EQ(fundoStatus(j, linhaDe(j, cancelada)), QColor(245, 169, 169));

    // The guards: authorised and cancelled documents stop the editor, the consultation and the sending.
    struct Guarda {
        int id;
        QPushButton* botao;
        const char* aviso;
    } guardas[] = {
        {autorizada, j.btnEditar, "Já autorizada!"},     {autorizada, j.btnConsultar, "Já autorizada!"},
        {autorizada, j.btnTransmitir, "Já autorizada!"}, {cancelada, j.btnEditar, "Cancelada!"},
        {cancelada, j.btnTransmitir, "Cancelada!"},      {cancelada, j.btnCancelarCTEOS, "Cancelada!"},
        {autorizada, j.btnExcluir, "Já autorizada!"}};
    for (const Guarda& g : guardas) {
        SCOPED_TRACE(g.botao->objectName().toStdString() + " " + std::to_string(g.id));
        j.Listar(g.id);
        dialogos().avisos.clear();
        dialogos().entradas.clear();
        abertas.clear();
        g.botao->click();
        EXPECT_EQ(dialogos().avisos, QStringList{QString::fromUtf8(g.aviso)});
        EXPECT_TRUE(abertas.isEmpty());
        EXPECT_TRUE(dialogos().entradas.isEmpty());
    }
    EXPECT_EQ(texto(QStringLiteral("SELECT CSTAT FROM CTEOS WHERE ID = %1").arg(autorizada)), "100");

    // Deleting needs the administrator mode, then the confirmation.
    j.Listar(rejeitada);
    dialogos().avisos.clear();
    j.btnExcluir->click();
    EXPECT_EQ(dialogos().avisos,
              QStringList{QStringLiteral("Entre em contato com o suporte para realizar essa exclusão.")});
    config.SetADM(true);
    dialogos().respostas = {true};
    j.btnExcluir->click();
    config.SetADM(false);
    EXPECT_EQ(dialogos().perguntas.last(), QStringLiteral("Confirma a exclusão da CTEOS selecionada?"));
    EXPECT_EQ(j.QtdCTEOS, 3);
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) FROM CTEOS WHERE ID = %1").arg(rejeitada)), "0");

    // The taker filter; another month is empty, the pending search comes back to this one.
    janelas::EscolherCliente = [t](QWidget*) { return t; };
    j.btnBuscaTomador->click();
    EXPECT_EQ(j.QtdCTEOS, 1);
    EXPECT_TRUE(j.LabelTomador->text().startsWith(QStringLiteral("Tomador Nº: %1 - VIAGENS").arg(t)));
    EXPECT_TRUE(j.btnLimpaTomador->isEnabled());
    j.btnLimpaTomador->click();
    EXPECT_EQ(j.QtdCTEOS, 3);
    j.dtpPeriodo->setDate(QDate(2026, 1, 10));
    EXPECT_EQ(j.QtdCTEOS, 0);
    j.btnListarPendentes->click();
    EXPECT_EQ(j.dtpPeriodo->date().month(), 3);
    EXPECT_EQ(j.QtdCTEOS, 3);
}

TEST_F(JanelasCTeOS, NovoNoEditorSalvoETransmitidoAutorizado) {
    const int t = tomador();
    TFormCTEOS j;
    noEditor = [&](TFormCTEOS_2& e) {
        dialogos().respostas = {true};
        ASSERT_TRUE(e.Iniciar());
        preencher(e, t);
        foto(e, QStringLiteral("FormCTEOS_2_preenchido"));
        e.btnSalvar->click();
    };
    dialogos().avisos.clear();
    j.btnNovo->click();
    ASSERT_EQ(j.QtdCTEOS, 1) << dialogos().avisos.join(u'|').toStdString();
    const int id = j.IdAtual();
    const QString onde = QStringLiteral(" FROM CTEOS WHERE ID = %1").arg(id);
    EXPECT_EQ(texto("SELECT CSTAT" + onde), "0");
    EXPECT_EQ(texto("SELECT TAF" + onde), "000000123456");
    // From the list: sent, authorised, printed once.
    j.btnTransmitir->click();
    EXPECT_EQ(texto("SELECT CSTAT" + onde), "100") << dialogos().avisos.join(u'|').toStdString();
    EXPECT_EQ(j.CStatAtual(), 100);
    EXPECT_FALSE(texto("SELECT NPROT" + onde).isEmpty());
    EXPECT_EQ(impressos, 1);
    EXPECT_EQ(j.LabelTotal->text(), QStringLiteral("Total: R$ 1.500,00"));
    // Printing one document disables the window alone: no progress bar, no progress handler.
    {
        bool desabilitada = false, barra = true;
        TCTE::ImprimirCTe = [&](cte::TMcCTe&) {
            desabilitada = !j.isEnabled();
            barra = !j.ProgressBarra->isHidden() || (Base && Base->OnProgressoTexto);
        };
        j.btnImprimir->click();
        EXPECT_TRUE(desabilitada);
        EXPECT_FALSE(barra);
        EXPECT_TRUE(j.isEnabled());
        TCTE::ImprimirCTe = [this](cte::TMcCTe&) { ++impressos; };
    }
    const QString chave = texto("SELECT CHAVE" + onde);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("67"));
    const QString arquivo = artifactsDir(QStringLiteral("cte")) + u'/' + chave + QStringLiteral(".xml");
    banco.dm().AbrirSQL("SELECT XML" + onde);
    writeFile(arquivo, banco.dm().Consulta->Fields(0).AsBytes());
    banco.dm().Consulta->Close();
    banco.dm().Transacao->Commit();
    const QByteArray xml = readFile(arquivo);
    EXPECT_TRUE(xml.contains("<cteOSProc")) << xml.left(200).constData();
    EXPECT_TRUE(xml.contains("<TAF>000000123456</TAF>"));
    EXPECT_TRUE(xml.contains("<xObs>EXCURSAO ESCOLAR|SAIDA AS 7H</xObs>"));
    EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/cte/procCTeOS_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infCte")},
                                  QStringLiteral("http://www.portalfiscal.inf.br/cte")));
    // Exported from the list, the one row and the taker's period: the XML and its DACTE side by side.
    {
        TKdSistemaUIFalso sistema;
        QTemporaryDir uma, periodo;
        sistema.respostas = {uma.path(), periodo.path()};
        j.btnExportar->click();
        j.btnExportarTomador->click();
        EXPECT_EQ(sistema.titulos, QStringList(2, QStringLiteral("Selecione o Local para Exportação")));
        for (const QTemporaryDir* pasta : {&uma, &periodo}) {
            EXPECT_EQ(readFile(pasta->filePath(chave + QStringLiteral(".xml"))), xml);
            QByteArray texto;
            EXPECT_EQ(rodarPrograma(
                          QStringLiteral("pdftotext"),
                          {pasta->filePath(chave + QStringLiteral("-cte.pdf")), QStringLiteral("-")}, &texto),
                      0);
            EXPECT_TRUE(texto.contains("VIAGENS LTDA")) << texto.left(400).constData();
        }
        EXPECT_TRUE(j.isEnabled());
        EXPECT_FALSE(j.ProgressBarra->isVisible());
    }

    // Now authorised: editing stops at the guard.
    dialogos().avisos.clear();
    abertas.clear();
    j.btnEditar->click();
    EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Já autorizada!")});
    EXPECT_TRUE(abertas.isEmpty());
    // The correction letters and the stored events open on the row.
    j.btnCartaCorrecao->click();
    j.btnEventos->click();
    EXPECT_EQ(abertas, QStringList({QStringLiteral("TFormCTEOS_CartaCorrecao"),
                                    QStringLiteral("TFormEventos 67 %1").arg(id)}));

    // Cancelling an authorised CT-e OS asks the reason, sends the event, waits and consults: cancelled.
    dialogos().avisos.clear();
    dialogos().respostasEntrada = {QStringLiteral("CTEOS CANCELADA DEVIDO A ERRO NOS DADOS DO TOMADOR")};
    j.btnCancelarCTEOS->click();
    EXPECT_EQ(dialogos().entradas.value(0).titulo, QStringLiteral("Cancelamento de CTEOS"));
    EXPECT_EQ(texto("SELECT COUNT(*) FROM CTEOS_EVENTOS WHERE ID_CTEOS = " + QString::number(id)), "1");
    EXPECT_TRUE(relogio.esperas().contains(4000));
    EXPECT_EQ(texto("SELECT CSTAT" + onde), "101") << dialogos().avisos.join(u'|').toStdString();
    EXPECT_EQ(j.CStatAtual(), 101);
    EXPECT_EQ(j.LabelTotal->text(), QStringLiteral("Total: R$ 0,00"));
    j.show();
    foto(j, QStringLiteral("FormCTEOS_cancelada"));
}

// The trip time the editor filled itself, left as it was, is saved minutes later and sent an hour later
// without a word; a past time the user typed is told at "Salvar".
TEST_F(JanelasCTeOS, HoraDaViagemDoEditorSemAvisoSoADigitadaAvisa) {
    const int t = tomador();
    const struct {
        const char* caso;
        bool digitada;
    } casos[] = {{"deixada", false}, {"digitada uma hora antes", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TFormCTEOS j;
        noEditor = [&](TFormCTEOS_2& e) {
            dialogos().respostas = {true};
            ASSERT_TRUE(e.Iniciar());
            const QDateTime mostrada = e.dtpDHVIAGEM->dateTime();
            preencher(e, t);
            e.dtpDHVIAGEM->setDateTime(c.digitada ? relogio.agora().addSecs(-3600) : mostrada);
            relogio.avancar(2 * 60 * 1000);
            e.btnSalvar->click();
        };
        const auto passou = [&] {
            return dialogos().avisos.filter(QStringLiteral("\"Data / Hora da Viagem\" informada")).size();
        };
        dialogos().avisos.clear();
        j.btnNovo->click();
        ASSERT_EQ(j.QtdCTEOS, 1 + (c.digitada ? 1 : 0)) << dialogos().avisos.join(u'|').toStdString();
        EXPECT_EQ(passou(), c.digitada ? 1 : 0) << dialogos().avisos.join(u'|').toStdString();
        relogio.avancar(3600 * 1000);
        dialogos().avisos.clear();
        j.btnTransmitir->click();
        EXPECT_EQ(j.CStatAtual(), 100) << dialogos().avisos.join(u'|').toStdString();
        EXPECT_EQ(passou(), 0) << dialogos().avisos.join(u'|').toStdString();
    }
}

TEST_F(JanelasCTeOS, EnvioSemRespostaAvisaEConsulta) {
    // A saved CT-e OS whose send fails at the authority: the warning of the reception, the row still 0,
    // then the list consults at once (3 ms) and stores the authority's answer.
    const int t = tomador();
    TFormCTEOS j;
    noEditor = [&](TFormCTEOS_2& e) {
        dialogos().respostas = {true};
        ASSERT_TRUE(e.Iniciar());
        preencher(e, t);
        e.btnSalvar->click();
    };
    j.btnNovo->click();
    ASSERT_EQ(j.QtdCTEOS, 1);
    const QString onde = QStringLiteral(" FROM CTEOS WHERE ID = %1").arg(j.IdAtual());
    sefaz.enfileirar(QStringLiteral("CTeRecepcaoOSV4"), Resposta::Falha());
    dialogos().avisos.clear();
    j.btnTransmitir->click();
    EXPECT_TRUE(dialogos().avisos.value(0).startsWith(QStringLiteral("O CT-e OS não foi transmitido: ")))
        << dialogos().avisos.join(u'|').toStdString();
    EXPECT_TRUE(relogio.esperas().contains(3));
    EXPECT_EQ(impressos, 0);
    // Unknown to the authority: its answer is kept, the document stays out of the total.
    EXPECT_NE(texto("SELECT CSTAT" + onde), "0");
    EXPECT_NE(texto("SELECT CSTAT" + onde), "100");
    EXPECT_FALSE(texto("SELECT XMOTIVO" + onde).isEmpty());
    EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: ") + texto("SELECT XMOTIVO" + onde));
}

// ---------------------------------------------------------------- correction letters

TEST_F(JanelasCTeOS, CartaRegistradaFicaTravada) {
    const int id = registro(100);
    auto carta = [&](int seq, int cstat) {
        return texto(QStringLiteral(
                         "INSERT INTO CTEOS_CARTA_CORRECAO (ID_CTEOS, DATA_HORA, SEQUENCIA, GRUPO, "
                         "CAMPO, VALOR, NRO_ITEM, CSTAT, XMOTIVO) VALUES (%1, CURRENT_TIMESTAMP, %2, "
                         "'compl', 'xObs', 'NOVO TEXTO', 1, %3, 'MOTIVO %3') RETURNING ID")
                         .arg(id)
                         .arg(seq)
                         .arg(cstat))
            .toInt();
    };
    const int registrada = carta(1, 135);
    const int pendente = carta(2, 0);
    TFormCTEOS_CartaCorrecao c;
    c.ID_CTEOS = id;
    c.Listar(registrada);
    EXPECT_EQ(c.QtdCartas, 2);
    EXPECT_EQ(c.IdAtual(), registrada);
    EXPECT_EQ(c.LabelStatus->text(), QStringLiteral("Status: MOTIVO 135"));
    for (QPushButton* b : {c.btnTransmitir, c.btnEditar, c.btnExcluir})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {c.btnImprimir, c.btnExportar, c.btnEnviarEmail, c.btnNova})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    c.show();
    foto(c, QStringLiteral("FormCTEOS_CartaCorrecao"));
    // The unsent one can be edited; the checks name the first missing input.
    c.Listar(pendente);
    for (QPushButton* b : {c.btnTransmitir, c.btnEditar, c.btnExcluir})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    c.btnEditar->click();
    EXPECT_EQ(c.EditValor->text(), QStringLiteral("NOVO TEXTO"));
    EXPECT_FALSE(c.DBGridDados->isEnabled());
    struct Falta {
        QLineEdit* edit;
        const char* aviso;
    } faltas[] = {{c.EditGrupo, "Digite o Grupo da correção!"},
                  {c.EditCampo, "Digite o Campo da correção!"},
                  {c.EditValor, "Digite o Valor da correção!"},
                  {c.EditNroItem, "Digite o Número do item da correção!"}};
    for (const Falta& f : faltas) {
        const QString antes = f.edit->text();
        f.edit->setText(f.edit == c.EditNroItem ? QStringLiteral("0") : QString());
        dialogos().avisos.clear();
        c.btnSalvar->click();
        EXPECT_EQ(dialogos().avisos, QStringList{QString::fromUtf8(f.aviso)});
        f.edit->setText(antes);
    }
    c.EditValor->setText(QStringLiteral("TEXTO CORRIGIDO"));
    c.btnSalvar->click();
    EXPECT_EQ(texto(QStringLiteral("SELECT VALOR FROM CTEOS_CARTA_CORRECAO WHERE ID = %1").arg(pendente)),
              QStringLiteral("TEXTO CORRIGIDO"));
    EXPECT_TRUE(c.DBGridDados->isEnabled());
    // The registered letter cannot be deleted; the pending one can.
    c.Listar(registrada);
    c.btnExcluir->click();
    c.Listar(pendente);
    c.btnExcluir->click();
    EXPECT_EQ(
        texto(QStringLiteral("SELECT LIST(SEQUENCIA) FROM CTEOS_CARTA_CORRECAO WHERE ID_CTEOS = %1").arg(id)),
        "1");
}

// An empty "Nº Registro Estadual" is refused by the button's save in plain words, as a short one is, before
// anything is stored; the trip time the editor filled itself is then still its own at the next save, which
// tells nothing about it.
TEST_F(JanelasCTeOS, RegistroEstadualVazioRecusadoSemMoverAHoraDaViagem) {
    TFormCTEOS_2 e;
    ASSERT_NO_FATAL_FAILURE(novoPreenchido(e, tomador()));
    janelas::DefinirTexto(e.ComboBoxUF_Fim, QStringLiteral("SP"));
    janelas::DefinirTexto(e.ComboBoxMunicipio_Fim, QStringLiteral("SAO PAULO"));
    ASSERT_EQ(e.GroupBoxTAF->title(), QString::fromUtf8("Nº Registro Estadual"));
    const QString onde = QStringLiteral(" FROM CTEOS WHERE ID = %1").arg(e.ID_CTEOS);
    const QString horaGuardada = texto("SELECT DHVIAGEM" + onde);
    const struct {
        const char* digitado;
        int tamanho;
    } casos[] = {{"", 0}, {"000000000012", 12}};
    for (const auto& c : casos) {
        e.EditTAF->setText(QString::fromLatin1(c.digitado));
        dialogos().avisos.clear();
        relogio.avancar(2 * 60 * 1000);
        EXPECT_FALSE(e.Salvar(true));
        EXPECT_EQ(
            dialogos().avisos,
            QStringList{QString::fromUtf8("O campo \"Nº Registro Estadual\" deve ter 25 dígitos (tem %1).")
                            .arg(c.tamanho)});
        EXPECT_EQ(texto("SELECT DHVIAGEM" + onde), horaGuardada);
    }
    e.EditTAF->setText(QStringLiteral("0000000000000000000000042"));
    dialogos().avisos.clear();
    EXPECT_TRUE(e.Salvar(true)) << dialogos().avisos.join(u'|').toStdString();
    EXPECT_TRUE(dialogos().avisos.filter(QStringLiteral("Data / Hora da Viagem")).isEmpty())
        << dialogos().avisos.join(u'|').toStdString();
}

} // namespace
