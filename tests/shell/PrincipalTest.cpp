// The main window driven offscreen: menu states against login and administrator mode, the function keys,
// the 180-second countdown, and the order of the start-up and shut-down steps. Windows of other parts are
// stand-ins that record how they were opened.
#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "shell/AcessoPrincipal.h"
#include "shell/CodigoADM.h"
#include "shell/Nucleo.h"
#include "shell/UnitPrincipal.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextoCabe.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using testsupport::BancoTeste;
using testsupport::InstalacaoTeste;

namespace {

const char* const kJanelas[] = {"TFormConfigGeral",
                                "TFormRelatorioAcoes",
                                "TFormConfigImpressao",
                                "TFormConfigBalanca",
                                "TFormConfig",
                                "TFormConfigFiscal",
                                "TFormPermissoesAcesso",
                                "TFormExecutar",
                                "TFormClientes",
                                "TFormFornecedores",
                                "TFormDespesasGrupo",
                                "TFormProdutos_Grupos",
                                "TFormProdutos_ImportarXML_Entrada",
                                "TFormProdutos",
                                "TFormUsuarios",
                                "TFormVendedores",
                                "TFormAberturasCaixa",
                                "TFormBalanco",
                                "TFormCaixa",
                                "TFormDespesas",
                                "TFormParcelasVencidas",
                                "TFormVendas",
                                "TFormPagamentosPorCliente",
                                "TFormCTE",
                                "TFormMDF",
                                "TFormNF",
                                "TFormRejeicaoNF",
                                "TFormRejeicaoCTE",
                                "TFormNSU",
                                "TFormRelatorioEnvioXML",
                                "TFormCTEOS",
                                "TFormRelatVendas",
                                "TFormReportRelat02",
                                "TFormRelatFiscal",
                                "TFormContasPagar",
                                "TFormEtiquetas",
                                "TFormOrcamento",
                                "TFormItensMesas",
                                "TFormSobre",
                                "TFormReportTermoUso"};

// A window of another part: records its class and what the main window set on it, then closes.
class JanelaFalsa : public TKdPadrao {
  public:
    JanelaFalsa(QString classe, QStringList& registro) : m_classe(std::move(classe)), m_registro(registro) {}
    int exec() override {
        QString r = m_classe;
        if (property("EnvioMensal").toBool())
            r += "+mensal";
        if (property("RadioGroupModelo").isValid())
            r += "+radio" + property("RadioGroupModelo").toString();
        if (Dono() == FormPrincipal && FormPrincipal)
            r += "+dono";
        m_registro << r;
        if (m_classe == "TFormOrcamento")
            setProperty("Faturado", true);
        return 0;
    }

  private:
    QString m_classe;
    QStringList& m_registro;
};

QString hashCodigo() {
    static const QString h = CodigoADM::GerarHash("1234567890");
    return h;
}

class Principal : public ::testing::Test {
  protected:
    Principal() {
        config.AoMudarADM = [](bool a) { Base->DefinirADM(a); };
        base.DefinirAoExpirarADM([] { Config->SetADM(false); });
        config.SetFantasiaEmissor("LOJA TESTE");
    }

    TServicosPrincipal servicos(bool todasJanelas = true) {
        TServicosPrincipal s;
        if (todasJanelas)
            for (const char* c : kJanelas)
                s.Janelas.insert(c, [this, c] { return new JanelaFalsa(c, abertas); });
        for (const char* c : {"MReiniciar", "MRecalcularIndices", "MRestaurarBackup", "MVerificaDB", "MSQL",
                              "MSuporteRemoto", "MAtualizacoes"})
            s.Comandos.insert(c, [this, c](QWidget*) { passos << c; });
        s.Login = [this](QWidget*) {
            passos << "Login";
            if (!usuarioLogin)
                return false;
            Config->ID_Usuario = usuarioLogin;
            return true;
        };
        s.VerificarPermissao = [this](int usuario, const QString& ponto) {
            return permissoes.contains(QString::number(usuario) + ponto);
        };
        s.EntrarADM = [](QWidget* dono) { return CodigoADM::Entrar(dono); };
        s.ContarPendentes = [this] {
            passos << "ContarPendentes";
            return pendentes;
        };
        return s;
    }

    TFormPrincipal& criar(TServicosPrincipal s) { return nucleo.CriarJanela(std::move(s)); }

    void mostrar() {
        janela()->show();
        janela()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela()));
    }

    bool habilitado(const QString& nome) {
        if (QMenu* m = janela()->Menu(nome))
            return m->menuAction()->isEnabled();
        return janela()->Acao(nome)->isEnabled();
    }

    TFormPrincipal* janela() const { return nucleo.Janela(); }

    BancoTeste banco;
    InstalacaoTeste instalacao{"[MERCANTA]\r\nCodigoADM=" + hashCodigo().toLatin1() + "\r\n"};
    // Base, Config and the window as the program holds them; freed before the test's database.
    TNucleo nucleo;
    TKdBase& base = nucleo.CriarBase();
    TConfig& config = nucleo.CriarConfig();
    QStringList abertas;
    QStringList passos;
    QStringList permissoes;
    int usuarioLogin = 2;
    TPendentes pendentes;
};

} // namespace

TEST_F(Principal, MenusFollowLoginAndAdministratorMode) {
    config.SetAtivaNFC65(true);
    config.SetAtivaNFE55(true);
    config.SetAtivaMDF58(true);
    config.SetAtivaCTE57(true);
    config.SetAtivaCTEOS67(false);
    TFormPrincipal& j = criar(servicos());
    const QStringList sempre{"MReiniciar", "MConfigImpressao", "MConfigBalanca", "MRecalcularIndices",
                             "MRestaurarBackup"};
    const QStringList deAdm{"MConfigADM", "MPermissoesAcesso", "MADMLogout",  "MConfigFiscal",
                            "MBackupLog", "MComandos",         "MVerificaDB", "MSQL"};
    const QStringList deLogin{"MLogout",           "MCadastros",   "MFinanceiro",    "MFiscal",
                              "MRelatorios",       "MOutros",      "ActionCaixa",    "ActionProdutos",
                              "ActionClientes",    "ActionVendas", "ActionDespesas", "ActionBalanco",
                              "ActionContasPagar", "ActionNFC",    "ActionNFE",      "ActionMDF",
                              "ActionCTE"};
    for (bool logado : {false, true}) {
        for (bool adm : {false, true}) {
            SCOPED_TRACE(QString("logado=%1 adm=%2").arg(logado).arg(adm).toStdString());
            j.Logado = logado;
            config.SetADM(adm);
            j.Acesso();
            EXPECT_EQ(habilitado("ActionLogin"), !logado);
            EXPECT_EQ(habilitado("MADMLogin"), !adm);
            EXPECT_EQ(habilitado("MConfigGeral"), logado || adm);
            EXPECT_TRUE(habilitado("MAjuda"));
            for (const QString& n : sempre)
                EXPECT_TRUE(habilitado(n)) << n.toStdString();
            for (const QString& n : deAdm)
                EXPECT_EQ(habilitado(n), adm) << n.toStdString();
            for (const QString& n : deLogin)
                EXPECT_EQ(habilitado(n), logado) << n.toStdString();
            EXPECT_FALSE(habilitado("ActionCTEOS")); // its switch is off
            EXPECT_EQ(j.Rotulo("LabelF1")->isVisibleTo(&j), logado);
            // Only the permission refresh opens these two.
            EXPECT_FALSE(habilitado("MUsuarios"));
            EXPECT_FALSE(habilitado("MRelatorioAcoes"));
            EXPECT_EQ(j.windowTitle(),
                      adm ? QString("Acesso Restrito: 180") : QString("LOJA TESTE - Kendaro Mercanta 7.0"));
        }
    }
}

TEST_F(Principal, AdministratorCodeOpensModeFor180Seconds) {
    DialogosFalsos dialogos;
    TFormPrincipal& j = criar(servicos());
    // A wrong code, an empty one, the right code in a box closed without OK: nothing opens, and nothing is
    // said.
    dialogos.respostasEntrada = {"123", "", DialogosGravados::Fechar()};
    for (int i = 0; i < 3; ++i)
        j.MADMLoginClick();
    EXPECT_FALSE(config.ADM());
    EXPECT_EQ(dialogos.avisos, QStringList{});
    ASSERT_EQ(dialogos.entradas.size(), 3);
    const TEntradaPedida& e = dialogos.entradas.first();
    EXPECT_EQ(e.tipo, "PedirSenha");
    EXPECT_EQ(e.titulo, "Acesso Restrito!");
    EXPECT_EQ(e.pergunta, "Digite a senha do ADM...");
    EXPECT_EQ(e.dono, &j);

    dialogos.respostasEntrada = {"1234567890"};
    j.MADMLoginClick();
    ASSERT_TRUE(config.ADM());
    j.Acesso();
    EXPECT_EQ(j.windowTitle(), "Acesso Restrito: 180");
    EXPECT_TRUE(habilitado("MConfigADM"));
    EXPECT_FALSE(habilitado("MCadastros")); // never opens the other menus
    for (int i = 0; i < 179; ++i)
        base.ContarTempoADM();
    j.Acesso();
    EXPECT_EQ(j.windowTitle(), "Acesso Restrito: 1");
    base.ContarTempoADM();
    EXPECT_FALSE(config.ADM());
    EXPECT_FALSE(base.TimerADMAtivo());
    j.Acesso();
    EXPECT_EQ(j.windowTitle(), "LOJA TESTE - Kendaro Mercanta 7.0");
    EXPECT_FALSE(habilitado("MConfigADM"));

    dialogos.respostasEntrada = {"1234567890"};
    j.MADMLoginClick();
    j.MADMLogoutClick();
    EXPECT_FALSE(config.ADM());
    EXPECT_EQ(base.SegundosADM(), 0);
}

// With no code in the installation file, the first administrator login has the code chosen, typed twice;
// only its hash is stored, and the next login asks for it.
TEST_F(Principal, FirstAdministratorLoginChoosesTheCode) {
    const QString escolha =
        "Nenhum código de administrador foi definido nesta instalação. Escolha o código do ADM...";
    const struct {
        const char* caso;
        QList<QVariant> respostas;
        bool aberto;
        QStringList avisos;
    } casos[] = {
        {"closed", {DialogosGravados::Fechar()}, false, {}},
        {"too short",
         {"123"},
         false,
         {"O código do administrador precisa ter ao menos 4 caracteres. Nenhum código foi definido."}},
        {"second closed", {"Segredo 1", DialogosGravados::Fechar()}, false, {}},
        {"different",
         {"Segredo 1", "Segredo 2"},
         false,
         {"Os dois códigos digitados são diferentes. Nenhum código foi definido."}},
        {"chosen",
         {"Segredo 1", "Segredo 1"},
         true,
         {"Código do administrador definido. Guarde-o: ele é pedido para alterar os dados da empresa e as "
          "configurações restritas."}},
    };
    InstalacaoTeste vazia("[MERCANTA]\r\nSENHA GERENTE=Chefe\r\n");
    TFormPrincipal& j = criar(servicos());
    for (const auto& c : casos) {
        DialogosFalsos dialogos;
        dialogos.respostasEntrada = c.respostas;
        j.MADMLoginClick();
        EXPECT_EQ(config.ADM(), c.aberto) << c.caso;
        EXPECT_EQ(dialogos.avisos, c.avisos) << c.caso;
        ASSERT_FALSE(dialogos.entradas.isEmpty()) << c.caso;
        EXPECT_EQ(dialogos.entradas[0].pergunta, escolha) << c.caso;
        EXPECT_EQ(dialogos.entradas[0].dono, &j) << c.caso;
        if (c.respostas.size() > 1) {
            EXPECT_EQ(dialogos.entradas.value(1).pergunta, "Digite o código do ADM novamente...") << c.caso;
        }
    }
    const QString texto = vazia.texto();
    EXPECT_FALSE(texto.contains("Segredo")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("SENHA GERENTE=Chefe")) << texto.toStdString();
    EXPECT_TRUE(CodigoADM::Definido());
    EXPECT_TRUE(CodigoADM::Verificar("Segredo 1"));

    // From now on the code is asked for as usual.
    j.MADMLogoutClick();
    DialogosFalsos dialogos;
    dialogos.respostasEntrada = {"Segredo 2", "Segredo 1"};
    j.MADMLoginClick();
    EXPECT_FALSE(config.ADM());
    j.MADMLoginClick();
    EXPECT_TRUE(config.ADM());
    EXPECT_EQ(dialogos.avisos, QStringList{});
    EXPECT_EQ(dialogos.entradas.value(1).pergunta, "Digite a senha do ADM...");
    j.MADMLogoutClick();
}

TEST_F(Principal, EnterLogsInThenOpensTheCheckoutAndKeysFollowTheirSwitches) {
    config.SetAtivaCTE57(true);
    config.SetAtivaNFC65(true);
    config.SetAtivaCTEOS67(false);
    config.SetAtivaMDF58(true);
    TFormPrincipal& j = criar(servicos());
    j.Acesso();
    mostrar();
    QTest::keyClick(&j, Qt::Key_Return);
    EXPECT_EQ(passos, QStringList{"Login"});
    EXPECT_TRUE(j.Logado);
    EXPECT_TRUE(j.FazerBackup);
    j.Acesso();
    passos.clear();
    QTest::keyClick(&j, Qt::Key_Return);
    EXPECT_EQ(abertas, QStringList{"TFormCaixa+dono"});
    EXPECT_EQ(passos, QStringList{"ContarPendentes"}); // recounted after the checkout
    EXPECT_EQ(j.Rotulo("LabelStatus")->text(), "Último recurso acessado \"Caixa\"");
    abertas.clear();
    QTest::keyClick(&j, Qt::Key_F12);
    QTest::keyClick(&j, Qt::Key_F11);
    QTest::keyClick(&j, Qt::Key_F8);
    QTest::keyClick(&j, Qt::Key_F9); // NF-e switch off
    EXPECT_EQ(abertas, (QStringList{"TFormCTE+dono", "TFormNF+radio1+dono"}));
    // A picture of the logged-in window for whoever reviews the layout.
    j.grab().save(testsupport::artifactsDir("ui") + "/principal.png");
    EXPECT_EQ(j.Rotulo("LabelStatus")->text(),
              "Último recurso acessado \"Nota Fiscal do Consumidor Modelo 65\"");
    // The longest status name of the menus is read to its end.
    j.Acao("ActionMDF")->trigger();
    EXPECT_EQ(j.Rotulo("LabelStatus")->text(),
              "Último recurso acessado \"Manifestos de Documentos Fiscais Modelo 58\"");
    EXPECT_TRUE(testsupport::RotuloMostraTudo(j.Rotulo("LabelStatus")));
}

TEST_F(Principal, PermissionItemsFollowTheLoggedUser) {
    permissoes = {"2RELATORIO_ACOES", "3RELATORIO_ACOES", "3CADASTRO_USUARIOS"};
    TFormPrincipal& j = criar(servicos());
    j.ActionLoginExecute();
    EXPECT_FALSE(habilitado("MUsuarios"));
    EXPECT_TRUE(habilitado("MRelatorioAcoes"));
    j.MLogoutClick();
    EXPECT_FALSE(habilitado("MRelatorioAcoes"));
    EXPECT_TRUE(j.FazerBackup); // logging out does not disarm the backup
    usuarioLogin = 3;
    j.ActionLoginExecute();
    EXPECT_TRUE(habilitado("MUsuarios"));
    EXPECT_TRUE(habilitado("MRelatorioAcoes"));
    // A refused login leaves nobody logged in.
    usuarioLogin = 0;
    j.ActionLoginExecute();
    EXPECT_FALSE(j.Logado);
}

TEST_F(Principal, HoverMesasAndInvoicedBudget) {
    TFormPrincipal& j = criar(servicos());
    QEvent entra(QEvent::Enter), sai(QEvent::Leave);
    QCoreApplication::sendEvent(j.Controle("btnCTEOS"), &entra);
    EXPECT_EQ(j.Rotulo("LabelF12")->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCoreApplication::sendEvent(j.Controle("btnCTEOS"), &sai);
    EXPECT_EQ(j.Rotulo("LabelF12")->palette().color(QPalette::WindowText), QColor(Qt::black));

    config.SetMostrarMesas(false);
    j.Acesso();
    EXPECT_FALSE(j.Acao("MItensMesas")->isVisible());
    config.SetMostrarMesas(true);
    j.Acesso();
    EXPECT_TRUE(j.Acao("MItensMesas")->isVisible());

    j.ActionLoginExecute();
    j.Acesso();
    j.Acao("MOrcamentos")->trigger();
    EXPECT_EQ(abertas, (QStringList{"TFormOrcamento+dono", "TFormVendas+dono"}));
    abertas.clear();
    j.Acao("MTermoUso")->trigger(); // a report window: no opener set
    EXPECT_EQ(abertas, QStringList{"TFormReportTermoUso"});
}

TEST_F(Principal, AMenuEntryWithoutItsWindowSaysSo) {
    TFormPrincipal& j = criar(servicos(false));
    QAction* sobre = j.Acao("MSobre");
    EXPECT_FALSE(sobre->isEnabled());
    EXPECT_TRUE(sobre->text().contains("Em desenvolvimento", Qt::CaseInsensitive));
    j.ActionLoginExecute();
    j.Acesso();
    EXPECT_FALSE(habilitado("ActionCaixa"));
    sobre->trigger();
    EXPECT_TRUE(abertas.isEmpty());
}

// A function key whose window is not built yet: its button is disabled and says why, like the menus.
TEST_F(Principal, AFunctionKeyWithoutItsWindowIsDisabledAndSaysSo) {
    TServicosPrincipal s = servicos(false);
    s.Janelas.insert("TFormProdutos", [this] { return new JanelaFalsa("TFormProdutos", abertas); });
    TFormPrincipal& j = criar(std::move(s));
    usuarioLogin = 1;
    j.ActionLoginExecute();
    j.Acesso();
    mostrar();
    const struct {
        const char* botao;
        const char* rotulo;
        Qt::Key tecla;
        bool pronto;
    } casos[] = {{"btnCaixa", "LabelF1", Qt::Key_F1, false},
                 {"btnProdutos", "LabelF2", Qt::Key_F2, true},
                 {"btnContasPagar", "LabelF7", Qt::Key_F7, false},
                 {"btnCTEOS", "LabelF12", Qt::Key_F12, false}};
    for (const auto& c : casos) {
        auto* botao = j.findChild<QToolButton*>(c.botao);
        ASSERT_NE(botao, nullptr) << c.botao;
        QLabel* rotulo = j.Rotulo(c.rotulo);
        EXPECT_EQ(botao->isEnabled(), c.pronto) << c.botao;
        EXPECT_EQ(rotulo->isEnabled(), c.pronto) << c.rotulo;
        EXPECT_EQ(botao->toolTip().contains("Em desenvolvimento"), !c.pronto)
            << botao->toolTip().toStdString();
        EXPECT_EQ(rotulo->toolTip(), botao->toolTip()) << c.rotulo;
        abertas.clear();
        QTest::keyClick(&j, c.tecla);
        EXPECT_EQ(abertas.size(), c.pronto ? 1 : 0) << c.botao;
    }
    j.grab().save(testsupport::artifactsDir("ui") + "/principal_teclas_em_desenvolvimento.png");
}

TEST_F(Principal, StartUpRunsItsStepsInOrder) {
    DialogosFalsos dialogos;
    config.SetComandosIni("primeiro\r\n   \r\n\r\n  segundo  ");
    TServicosPrincipal s = servicos(false);
    auto passo = [this](const char* nome) { return [this, nome] { passos << nome; }; };
    s.CriarBase = passo("CriarBase");
    s.CriarConfig = passo("CriarConfig");
    s.VerificarBanco = [this] {
        passos << "VerificarBanco";
        return true;
    };
    s.CriarDataModulo = passo("CriarDataModulo");
    s.VersaoFirebird = [] { return QString("3.0.11"); };
    s.CriarTabelas = passo("CriarTabelas");
    s.CarregarConfig = passo("CarregarConfig");
    s.Splash = [this](QWidget* w) {
        passos << (w == janela() ? "Splash" : "Splash?");
        return QStringLiteral("Erro ao atualizar NCM");
    };
    s.RelatorioXMLRegistrado = [this](int m, TDateTime) {
        passos << QString("Registrado%1").arg(m);
        return true;
    };
    s.RegistrarRelatorioXML = [this](int m) { passos << QString("Informar%1").arg(m); };
    s.ExecutarComando = [this](const QString& l) {
        passos << "cmd " + l;
        return true;
    };
    TFormPrincipal& j = criar(s);
    j.FormCreate();
    EXPECT_EQ(passos,
              (QStringList{"CriarBase", "CriarConfig", "VerificarBanco", "CriarDataModulo", "CriarTabelas",
                           "CarregarConfig", "Splash", "ContarPendentes", "Registrado55", "Registrado55",
                           "Informar55", "Registrado65", "Registrado65", "Informar65", "Registrado57",
                           "Registrado67", "cmd primeiro", "cmd segundo"}));
    EXPECT_EQ(dialogos.avisos,
              QStringList{"Seu banco aparenta estar corrompido, avise o suporte o mais rápido possível!"});
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(j.Rotulo("LabelVersaoFDB")->text(), "Versão Firebird: 3.0.11");
    EXPECT_EQ(j.Rotulo("LabelModoConexao")->text(), "Modo de Conexão: Local Embarcado");
    EXPECT_EQ(j.Rotulo("LabelTerminal")->text(), "Terminal: 01");
    EXPECT_TRUE(j.Rotulo("LabelVencimentoCertificado")->text().isEmpty());
    // The seed table that failed to reload is in the status line.
    EXPECT_EQ(j.Rotulo("LabelStatus")->text(), "Erro ao atualizar NCM");
    EXPECT_TRUE(abertas.isEmpty());
}

TEST_F(Principal, PendingDocumentsWarnAndSkipTheMonthlyMailing) {
    DialogosFalsos dialogos;
    pendentes.NFC65 = 2;
    pendentes.CTEOS67 = 1;
    TServicosPrincipal s = servicos();
    s.RelatorioXMLRegistrado = [this](int, TDateTime) {
        passos << "Registrado";
        return false;
    };
    TFormPrincipal& j = criar(s);
    j.FormCreate();
    EXPECT_FALSE(passos.contains("Registrado"));
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_EQ(dialogos.avisos,
              QStringList{"Existem documentos fiscais pendentes!\rSe não souber como proceder "
                          "solicite o suporte o quanto antes!"});
    EXPECT_FALSE(j.Rotulo("LabelQTDNFE55Pendente")->isVisibleTo(&j));
    EXPECT_TRUE(j.Rotulo("LabelQTDNFC65Pendente")->isVisibleTo(&j));
    EXPECT_EQ(j.Rotulo("LabelQTDNFC65Pendente")->text(), "2 NFCs Pendentes");
    EXPECT_EQ(j.Rotulo("LabelQTDCTEOS67Pendente")->text(), "1 CTEOSs Pendentes");
}

TEST_F(Principal, MonthlyMailingOpensEachUnrecordedModel) {
    TServicosPrincipal s = servicos();
    s.RelatorioXMLRegistrado = [](int, TDateTime) { return false; };
    s.RegistrarRelatorioXML = [this](int m) { passos << QString::number(m); };
    TFormPrincipal& j = criar(s);
    config.SetIdContabilidade(5);
    j.EnviarXMLsMensais();
    config.SetIdContabilidade(2);
    config.SetPossuiInternet(false);
    j.EnviarXMLsMensais();
    EXPECT_TRUE(abertas.isEmpty());
    config.SetPossuiInternet(true);
    j.EnviarXMLsMensais();
    EXPECT_EQ(abertas, (QStringList{"TFormNF+mensal+dono", "TFormNF+mensal+radio1+dono",
                                    "TFormCTE+mensal+dono", "TFormCTEOS+mensal+dono"}));
    EXPECT_TRUE(passos.filter(QRegularExpression("^\\d")).isEmpty()); // still unrecorded: nothing reported
}

TEST_F(Principal, ShutDownRunsItsStepsInOrder) {
    DialogosFalsos dialogos;
    config.SetComandosFim("fim1\r\nfim2");
    config.ComandosFimTemp = "temp";
    TServicosPrincipal s = servicos();
    auto passo = [this](const char* nome) { return [this, nome] { passos << nome; }; };
    s.DesconectarBanco = passo("Desconectar");
    s.LiberarDataModulo = passo("LiberarDataModulo");
    s.Backup = [this] {
        passos << (janela()->Controle("PanelBackup")->isVisible() ? "Backup com painel" : "Backup");
    };
    s.LiberarConfig = passo("LiberarConfig");
    s.LiberarBase = passo("LiberarBase");
    s.ExecutarComando = [this](const QString& l) {
        passos << "cmd " + l;
        return true;
    };
    TFormPrincipal& j = criar(s);
    QSignalSpy encerrado(&j, &TFormPrincipal::Encerrado);
    mostrar();
    passos.clear();
    // Declined: nothing happens. Esc asks the same question.
    dialogos.respostas = {false};
    QTest::keyClick(&j, Qt::Key_Escape);
    EXPECT_EQ(dialogos.perguntas, QStringList{"Deseja sair do sistema?"});
    EXPECT_TRUE(j.isVisible());
    EXPECT_TRUE(passos.isEmpty());

    j.ActionLoginExecute();
    j.MLogoutClick();
    passos.clear();
    dialogos.respostas = {true};
    j.close();
    EXPECT_EQ(passos, (QStringList{"Desconectar", "LiberarDataModulo", "Backup com painel", "cmd fim1",
                                   "cmd fim2", "cmd temp", "LiberarConfig", "LiberarBase"}));
    EXPECT_FALSE(j.Controle("PanelBackup")->isVisible());
    EXPECT_EQ(encerrado.count(), 1);
}

TEST_F(Principal, BackupWithLogSkipsTheQuestionAndWithoutLoginThereIsNoBackup) {
    DialogosFalsos dialogos;
    TServicosPrincipal s = servicos();
    s.Backup = [this] { passos << "Backup"; };
    {
        TFormPrincipal& j = criar(s);
        mostrar();
        dialogos.respostas = {true};
        j.close();
        EXPECT_FALSE(passos.contains("Backup"));
    }
    dialogos.perguntas.clear();
    TFormPrincipal& j = criar(s);
    mostrar();
    j.MBackupLogClick();
    EXPECT_TRUE(dialogos.perguntas.isEmpty());
    EXPECT_TRUE(passos.contains("Backup"));
    EXPECT_FALSE(j.isVisible());
}

TEST_F(Principal, CertificateLine) {
    TServicosPrincipal s = servicos();
    double dias = 10.5;
    bool configurado = true;
    s.LerCertificado = [&](TDateTime& v) {
        v = std::floor(QDateTimeToDateTime(QDateTime::currentDateTime())) + dias;
        return configurado;
    };
    TFormPrincipal& j = criar(s);
    QLabel* l = j.Rotulo("LabelVencimentoCertificado");
    j.AtualizarCertificado();
    EXPECT_EQ(l->text(), "Dias para vencer o certicado: 10");
    EXPECT_FALSE(l->styleSheet().contains("red"));
    dias = 9.5;
    j.AtualizarCertificado();
    EXPECT_TRUE(l->styleSheet().contains("red"));
    dias = -1;
    j.AtualizarCertificado();
    EXPECT_EQ(l->text(), "Certificado digital Vencido!");
    configurado = false;
    j.AtualizarCertificado();
    EXPECT_TRUE(l->text().isEmpty());
}

TEST_F(Principal, AFailingStepStillLeavesAUsableWindowAndAFailingBackupStillFreesEverything) {
    DialogosFalsos dialogos;
    TServicosPrincipal s = servicos();
    s.CriarTabelas = [] { throw EDatabaseError("tabela quebrada"); };
    s.CarregarConfig = [this] { passos << "CarregarConfig"; };
    s.Backup = [] { throw Exception("fita cheia"); };
    s.LiberarConfig = [this] { passos << "LiberarConfig"; };
    s.LiberarBase = [this] { passos << "LiberarBase"; };
    TFormPrincipal& j = criar(s);
    j.FormCreate();
    EXPECT_TRUE(j.isEnabled());
    EXPECT_FALSE(passos.contains("CarregarConfig"));
    ASSERT_FALSE(dialogos.avisos.isEmpty());
    EXPECT_TRUE(dialogos.avisos.last().contains("tabela quebrada"));
    EXPECT_TRUE(habilitado("ActionLogin")); // the access refresh ran

    j.FazerBackup = true;
    dialogos.respostas = {true};
    j.close();
    EXPECT_TRUE(dialogos.avisos.last().contains("fita cheia"));
    EXPECT_FALSE(j.Controle("PanelBackup")->isVisible());
    EXPECT_EQ(passos.mid(passos.size() - 2), (QStringList{"LiberarConfig", "LiberarBase"}));
}

TEST_F(Principal, AWindowThatRaisesIsStillFreedAndTheStatusStays) {
    TServicosPrincipal s = servicos();
    QPointer<QDialog> criada;
    class Quebrada : public TKdPadrao {
      public:
        int exec() override { throw Exception("janela quebrada"); }
    };
    s.Janelas.insert("TFormEtiquetas", [&criada] {
        auto* q = new Quebrada;
        criada = q;
        return q;
    });
    TFormPrincipal& j = criar(s);
    j.ActionLoginExecute();
    j.Acesso();
    EXPECT_THROW(j.Acao("MEtiquetas")->trigger(), Exception);
    EXPECT_TRUE(criada.isNull());
    EXPECT_EQ(j.Rotulo("LabelStatus")->text(), "Status:");
}
