// The NF-e editor's note list and header editor offscreen over a real embedded database: the month's
// listing and totals, the per-status guards and colours, the per-note actions with the engine's network
// operations answered by the test, and the header's client, payments, numbering and save rules.
#include "app/ui/ApoioJanelas.h"
#include "database/KdDB.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/RegrasEditorNF.h"
#include "fiscal/nfe_editor/ui/UnitNF.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "platform/core/Excecao.h"
#include "platform/core/KdSistemaUI.h"
#include "tests/sales/BancoVendas.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/MexerControle.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextoCabe.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

using namespace testsupport;

class EditorNF : public BancoVendas {
  protected:
    EditorNF() {
        config().SetNFSerie55(1);
        config().SetNFSerie65(2);
        config().SetNFNumero55(120);
        config().SetNFNumero65(7);
        config().SetUFEmissor(QStringLiteral("SP"));
        // Saving builds and signs the note; these windows are tested without a certificate.
        TFormNF_2::Janelas.GerarNF = [](TFiscal&, bool) {};
        // The editor opened by the list runs its opening and is recorded instead of shown.
        janelas::MostrarModal = [this](QDialog& j) {
            if (auto* e = qobject_cast<TFormNF_2*>(&j)) {
                aberturas << std::pair{e->Acao, e->ID_NF};
                if (abrirEditor)
                    abrirEditor(*e);
            }
        };
    }
    ~EditorNF() override {
        janelas::MostrarModal = [](QDialog& j) { j.exec(); };
        janelas::EscolherCliente = m_cliente;
        TFormNF::Acoes = m_acoes;
        TFormNF_2::Janelas = m_janelas;
    }
    // A note of the model with a status, total and client; its id.
    int nota(int modelo, int cstat, const char* vnf = "0", int cliente = 1, const char* motivo = "") {
        TFiscal f;
        f.Modelo = modelo;
        f.ID_Cliente = cliente;
        EXPECT_TRUE(f.InserirNF());
        executar(
            QStringLiteral("UPDATE NF SET CSTAT = %1, VPROD = %2, XMOTIVO = '%3', CHAVE = '%4', "
                           "ID_CLIENTE = %5 WHERE ID = %6")
                .arg(cstat)
                .arg(QString::fromLatin1(vnf))
                .arg(QString::fromLatin1(motivo))
                .arg(QStringLiteral("3526031234567800019955001000000%1").arg(f.ID_NF, 13, 10, QChar(u'0')))
                .arg(cliente)
                .arg(f.ID_NF));
        return f.ID_NF;
    }
    static void foto(QWidget& w, const QString& nome) {
        w.grab().save(artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }

    const decltype(janelas::EscolherCliente) m_cliente = janelas::EscolherCliente;
    const TAcoesNF m_acoes = TFormNF::Acoes;
    const TJanelasNF_2 m_janelas = TFormNF_2::Janelas;
    QList<std::pair<int, int>> aberturas;
    std::function<void(TFormNF_2&)> abrirEditor;
};

// ---------------------------------------------------------------- rules

TEST(RegrasEditorNF, GuardasPorStatus) {
    struct Caso {
        int cstat;
        bool bloqueiaGeral;
        bool bloqueiaEdicao;
        bool avisaEdicao;
    };
    const Caso casos[] = {{100, true, true, true},   {101, true, true, true},   {102, true, true, true},
                          {302, false, true, true},  {526, false, false, true}, {539, false, false, false},
                          {99, false, true, true},   {98, false, false, false}, {0, false, false, false},
                          {204, false, false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cstat);
        EXPECT_EQ(editornf::VerificarStatus(c.cstat).bloqueada, c.bloqueiaGeral);
        const editornf::TStatusNF e = editornf::VerificarEdicao(c.cstat);
        EXPECT_EQ(e.bloqueada, c.bloqueiaEdicao);
        EXPECT_EQ(!e.aviso.isEmpty(), c.avisaEdicao);
    }
    EXPECT_EQ(editornf::VerificarStatus(539).aviso, QStringLiteral("Duplicidade de NF!"));
}

TEST(RegrasEditorNF, DestinoPeloEstadoDoEmissor) {
    struct Caso {
        const char* cliente;
        const char* emissor;
        int iddest;
    };
    const Caso casos[] = {{"SP", "SP", 1}, {"PR", "SP", 2}, {"pr ", "PR", 1}, {"", "SP", 2},
                          {"SP", "", 2},   {"EX", "SP", 3}, {"MG", "MG", 1}};
    for (const Caso& c : casos)
        EXPECT_EQ(editornf::DestinoOperacao(QString::fromLatin1(c.cliente), QString::fromLatin1(c.emissor)),
                  c.iddest)
            << c.cliente << "/" << c.emissor;
}

TEST(RegrasEditorNF, RestanteDaNota) {
    EXPECT_EQ(editornf::Restante(C("100"), C("40"), 2), C("60"));
    // The single "no payment" row settles the note.
    EXPECT_EQ(editornf::Restante(C("100"), C("0"), 1), C("0"));
    EXPECT_EQ(editornf::Restante(C("100"), C("0"), 0), C("100"));
}

TEST(RegrasEditorNF, CoresDoStatus) {
    EXPECT_EQ(CoresStatusNF(101, false), std::pair(QColor(255, 0, 0), QColor(Qt::white)));
    EXPECT_EQ(CoresStatusNF(101, true), std::pair(QColor(245, 169, 169), QColor(Qt::black)));
    EXPECT_EQ(CoresStatusNF(99, false), std::pair(QColor(0, 0, 255), QColor(Qt::white)));
    EXPECT_EQ(CoresStatusNF(100, false), std::pair(QColor(0, 128, 0), QColor(Qt::white)));
    EXPECT_EQ(CoresStatusNF(100, true), std::pair(QColor(192, 220, 192), QColor(Qt::black)));
    EXPECT_EQ(CoresStatusNF(526, false), std::pair(QColor(128, 128, 128), QColor(Qt::white)));
    EXPECT_EQ(CoresStatusNF(204, false), std::pair(QColor(Qt::white), QColor(Qt::black)));
}

// ---------------------------------------------------------------- note list

TEST_F(EditorNF, MesVazioSoLiberaOsBotoesSemNota) {
    TFormNF j;
    EXPECT_EQ(j.QtdNotas, 0);
    EXPECT_EQ(j.LabelQTDNF->text(), QStringLiteral("0 Notas encontradas"));
    EXPECT_EQ(j.LabelCliente->text(), QStringLiteral("Todos Clientes"));
    EXPECT_EQ(j.LabelTodas->text(), QStringLiteral("R$ 0,00"));
    EXPECT_TRUE(j.LabelDadosSelecionada->text().isEmpty());
    const QList<QPushButton*> livres = {j.btnNovo,         j.btnGerarChaveNFE,    j.btnImportarXML,
                                        j.btnStatusSefaz,  j.btnListarPendenstes, j.btnClonarXML,
                                        j.btnBuscaCliente, j.btnLimpaCliente};
    for (QPushButton* b : j.findChildren<QPushButton*>())
        EXPECT_EQ(b->isEnabled(), livres.contains(b)) << b->objectName().toStdString();
}

TEST_F(EditorNF, ListaDoMesTotaisEModelo) {
    const int cliente = novoCliente(QStringLiteral("MARIA"));
    const int a = nota(55, 100, "150.5", cliente, "Autorizado o uso da NF-e");
    const int b = nota(55, 0, "20");
    executar(QStringLiteral("UPDATE NF SET TPNF = 0 WHERE ID = %1").arg(a));
    nota(65, 100, "9");
    TFormNF j;
    ASSERT_EQ(j.QtdNotas, 2);
    // Newest first.
    EXPECT_EQ(j.IdAtual(), b);
    EXPECT_EQ(j.LabelQTDNF->text(), QStringLiteral("2 Notas encontradas"));
    EXPECT_EQ(j.LabelTodas->text(), QStringLiteral("R$ 150,50"));
    EXPECT_EQ(j.LabelEntradas->text(), QStringLiteral("R$ 150,50"));
    EXPECT_EQ(j.LabelSaidas->text(), QStringLiteral("R$ 0,00"));
    EXPECT_TRUE(j.btnEditar->isEnabled());
    j.Listar(a);
    EXPECT_EQ(j.IdAtual(), a);
    EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: Autorizado o uso da NF-e"));
    EXPECT_TRUE(j.LabelDadosSelecionada->text().startsWith(
        QStringLiteral("NF Selecionada: Cliente: %1 - MARIA").arg(cliente)));
    EXPECT_TRUE(j.LabelDadosSelecionada->text().endsWith(
        QStringLiteral(" - Valor NF: R$ 150,50 - Valor Pago: R$ 0,00")));
    // Seven visible columns.
    int visiveis = 0;
    for (int c = 0; c < j.DBGridDados->model()->columnCount(); ++c)
        visiveis += j.DBGridDados->isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(visiveis, 7);
    foto(j, QStringLiteral("FormNF"));
    // The main window's NFC-e entry selects the second model.
    j.setProperty("RadioGroupModelo", 1);
    EXPECT_EQ(j.Modelo(), 65);
    EXPECT_EQ(j.QtdNotas, 1);
    // A client filter lists only that client's notes; an unknown one falls back to every client.
    j.SelecionarModelo(0);
    janelas::EscolherCliente = [cliente](QWidget*) { return cliente; };
    j.btnBuscaCliente->click();
    EXPECT_EQ(j.QtdNotas, 1);
    EXPECT_TRUE(j.LabelCliente->text().startsWith(QStringLiteral("Cliente Nº: %1 - MARIA").arg(cliente)));
    // A client at its longest (60 characters, a lettered CNPJ, the state) is read whole, covering nothing.
    executar(
        QStringLiteral("UPDATE CLIENTES SET RAZAO = 'COMERCIO ATACADISTA DE GENEROS ALIMENTICIOS DO VALE "
                       "LTDA ME', CNPJ = '12ABC34501DE35', UF = 'SP' WHERE ID = %1")
            .arg(cliente));
    j.Listar(0);
    // The list's caption, and the editor's header when the note is this client's.
    TFormNF_2 editor;
    editor.ID_Cliente = cliente;
    editor.MostrarCliente();
    editor.show();
    for (auto [janela, rotulo] :
         {std::pair<QWidget*, QLabel*>{&j, j.LabelCliente}, {&editor, editor.LabelCliente}}) {
        SCOPED_TRACE(janela->objectName().toStdString());
        EXPECT_TRUE(rotulo->text().endsWith(QStringLiteral("CNPJ: 12.ABC.345/01DE-35, UF: SP")))
            << rotulo->text().toStdString();
        EXPECT_TRUE(testsupport::RotuloMostraTudo(rotulo));
        EXPECT_TRUE(janela->rect().contains(rotulo->geometry()));
        for (QWidget* w : janela->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == rotulo || !w->isVisible())
                continue;
            EXPECT_FALSE(w->geometry().intersects(rotulo->geometry())) << w->objectName().toStdString();
        }
    }
    editor.hide();
    j.ID_Cliente = 9999;
    j.Listar(0);
    EXPECT_EQ(j.LabelCliente->text(), QStringLiteral("Todos Clientes"));
    EXPECT_EQ(j.QtdNotas, 2);
    // Another month is empty; the pending list goes back to the oldest pending note's month.
    j.dtpPeriodo->setDate(QDate(2026, 5, 10));
    EXPECT_EQ(j.QtdNotas, 0);
    j.btnListarPendenstes->click();
    EXPECT_EQ(j.dtpPeriodo->date().month(), 3);
    EXPECT_EQ(j.QtdNotas, 2);
    // With nothing pending the picker shows the empty date, whose month lists nothing.
    executar(QStringLiteral("UPDATE NF SET CSTAT = 100"));
    j.btnListarPendenstes->click();
    EXPECT_EQ(j.dtpPeriodo->date(), QDate(1899, 12, 30));
    EXPECT_EQ(j.QtdNotas, 0);
}

TEST_F(EditorNF, EditarRespeitaOStatus) {
    struct Caso {
        int cstat;
        bool abre;
        const char* aviso;
    };
    const Caso casos[] = {
        {100, false, "NF já Transmitida!"},
        {101, false, "NF já Cancelada!"},
        {102, false, "Numeração Inutilizada!"},
        {99, false, "NF emitida em contingência, não pode ser alterada!"},
        {302, false, "Provavelmente o cliente deu baixa na IE!\rNF Denegada, não pode ser alterada!"},
        {539, true, ""},
        {98, true, ""},
        {204, true, ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cstat);
        const int id = nota(55, c.cstat);
        TFormNF j;
        j.Listar(id);
        aberturas.clear();
        dialogos().avisos.clear();
        j.btnEditar->click();
        EXPECT_EQ(aberturas.size(), c.abre ? 1 : 0);
        if (c.abre) {
            EXPECT_EQ(aberturas.value(0), std::pair(3, id));
        }
        EXPECT_EQ(dialogos().avisos.value(0), QString::fromUtf8(c.aviso));
        executar(QStringLiteral("DELETE FROM NF WHERE ID = %1").arg(id));
    }
}

TEST_F(EditorNF, TransmitirConsultarCancelarInutilizar) {
    QStringList chamadas;
    TFormNF::Acoes.ConsultarNF = [&](TFiscal& f) { chamadas << QStringLiteral("consultar %1").arg(f.ID_NF); };
    TFormNF::Acoes.ConsultarChave = [&](TFiscal&, const QString& chave) {
        chamadas << QStringLiteral("chave ") + chave;
    };
    TFormNF::Acoes.ConsultarChaveDoMotivo = [&](TFiscal&, const QString& motivo) {
        chamadas << QStringLiteral("motivo ") + motivo;
    };
    TFormNF::Acoes.InutilizarNumeracao = [&](TFiscal& f) {
        chamadas << QStringLiteral("inutilizar %1").arg(f.ID_NF);
    };
    TFormNF::Acoes.CancelarNF = [&](TFiscal& f) { chamadas << QStringLiteral("cancelar %1").arg(f.ID_NF); };
    int statusAposEmitir = 0;
    TFormNF::Acoes.EmitirNF = [&](TFiscal& f, int) {
        chamadas << QStringLiteral("emitir %1 %2").arg(f.ID_NF).arg(f.Modelo);
        EXPECT_TRUE(f.PedirDocumento);
        executar(QStringLiteral("UPDATE NF SET CSTAT = %1 WHERE ID = %2").arg(statusAposEmitir).arg(f.ID_NF));
    };
    const int id = nota(55, 0);
    TFormNF j;
    // A transmission whose status stays 0 is consulted at once; one that ends in 206 is voided.
    j.btnTransmitir->click();
    EXPECT_EQ(chamadas,
              QStringList({QStringLiteral("emitir %1 55").arg(id), QStringLiteral("consultar %1").arg(id)}));
    chamadas.clear();
    statusAposEmitir = 206;
    j.btnTransmitir->click();
    EXPECT_EQ(chamadas,
              QStringList({QStringLiteral("emitir %1 55").arg(id), QStringLiteral("inutilizar %1").arg(id)}));
    // An authorised note is neither transmitted nor consulted, but may be cancelled (then consulted).
    chamadas.clear();
    executar(QStringLiteral("UPDATE NF SET CSTAT = 100 WHERE ID = %1").arg(id));
    j.Listar(id);
    dialogos().avisos.clear();
    j.btnTransmitir->click();
    j.btnConsultar->click();
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_EQ(dialogos().avisos,
              QStringList({QStringLiteral("NF já Transmitida!"), QStringLiteral("NF já Transmitida!")}));
    j.btnCancelarNF->click();
    EXPECT_EQ(chamadas,
              QStringList({QStringLiteral("cancelar %1").arg(id), QStringLiteral("consultar %1").arg(id)}));
    // A duplicate is consulted by the key in its reason; a registered key by the key itself.
    chamadas.clear();
    executar(
        QStringLiteral("UPDATE NF SET CSTAT = 539, XMOTIVO = 'Duplicidade [chave]' WHERE ID = %1").arg(id));
    j.Listar(id);
    j.btnConsultar->click();
    executar(QStringLiteral("UPDATE NF SET CSTAT = 98 WHERE ID = %1").arg(id));
    j.Listar(id);
    j.btnConsultar->click();
    EXPECT_EQ(chamadas, QStringList({QStringLiteral("motivo Duplicidade [chave]"),
                                     QStringLiteral("chave ") + j.CampoAtual("CHAVE")}));
    // A correction letter needs an authorised note; an operation not yet available says so.
    dialogos().avisos.clear();
    j.btnCartaCorrecao->click();
    TFormNF::Acoes.ImprimirA4 = nullptr;
    j.btnImprimirA4->click();
    EXPECT_EQ(dialogos().avisos,
              QStringList({QStringLiteral("Só se pode fazer carta de correção para NFs autorizadas!"),
                           QStringLiteral("Operação não disponível!")}));
}

TEST_F(EditorNF, ExcluirSoNoModoADMESelecionaAVizinha) {
    const int a = nota(55, 0);
    const int b = nota(55, 0);
    const int c = nota(55, 100);
    TFormNF j;
    j.Listar(b);
    j.btnExcluir->click();
    EXPECT_EQ(dialogos().avisos.value(0),
              QStringLiteral("Entre em contato com o suporte para realizar essa exclusão."));
    EXPECT_EQ(j.QtdNotas, 3);
    config().SetADM(true);
    // An authorised note is kept.
    j.Listar(c);
    j.btnExcluir->click();
    EXPECT_EQ(dialogos().avisos.value(1), QStringLiteral("NF já Transmitida!"));
    // The middle note: the one above it is selected afterwards.
    j.Listar(b);
    dialogos().respostas = {true};
    j.btnExcluir->click();
    EXPECT_EQ(dialogos().perguntas.value(0), QStringLiteral("Confirma a exclusão da NF selecionada?"));
    EXPECT_EQ(j.QtdNotas, 2);
    EXPECT_EQ(j.IdAtual(), c);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF WHERE ID = %1").arg(b)), 0);
    // Answered No: nothing goes.
    j.Listar(a);
    dialogos().respostas = {false};
    j.btnExcluir->click();
    EXPECT_EQ(j.QtdNotas, 2);
    config().SetADM(false);
}

// An action that fails still lists the note as it is stored (here changed by another station meanwhile),
// and its failure goes on to the program's handler.
TEST_F(EditorNF, AcaoQueFalhaListaANotaComoGravada) {
    const auto falha = [](TFiscal&) { throw Exception(QStringLiteral("Falha do teste")); };
    TFormNF::Acoes.EmitirNF = [&](TFiscal& f, int) { falha(f); };
    TFormNF::Acoes.ConsultarNF = TFormNF::Acoes.CancelarNF = TFormNF::Acoes.InutilizarNumeracao =
        TFormNF::Acoes.ImprimirA4 = falha;
    executar(QStringLiteral("CREATE EXCEPTION E_TESTE_EXCLUSAO 'Exclusao recusada'"));
    executar(QStringLiteral(
        "CREATE TRIGGER NF_TESTE_EXCLUSAO FOR NF BEFORE DELETE AS BEGIN EXCEPTION E_TESTE_EXCLUSAO; END"));
    config().SetADM(true);
    const struct {
        const char* nome;
        int cstat;
        std::function<void(TFormNF&)> acao;
    } casos[] = {{"transmitir", 0, &TFormNF::btnTransmitirClick},
                 {"consultar", 0, &TFormNF::btnConsultarClick},
                 {"cancelar", 100, &TFormNF::btnCancelarNFClick},
                 {"inutilizar", 0, &TFormNF::btnInutilizarClick},
                 {"imprimir", 0, [](TFormNF& j) { j.btnImprimirA4->click(); }},
                 {"excluir", 0, &TFormNF::btnExcluirClick}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The newest note: the row above it is none, so a deletion lists it again too.
        const int id = nota(55, c.cstat);
        TFormNF j;
        j.Listar(id);
        executar(QStringLiteral("UPDATE NF SET XMOTIVO = 'GRAVADO' WHERE ID = %1").arg(id));
        dialogos().respostas = {true};
        EXPECT_ANY_THROW(c.acao(j));
        EXPECT_EQ(j.IdAtual(), id);
        EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: GRAVADO"));
    }
    config().SetADM(false);
}

// One note exported, by hand or after its authorisation, and the service status only disable the window:
// no progress bar.
TEST_F(EditorNF, ExportarEStatusSoDesabilitamAJanela) {
    TFormNF j;
    QStringList durante;
    const auto anotar = [&](const char* acao) {
        durante << QStringLiteral("%1 %2 %3")
                       .arg(QLatin1String(acao))
                       .arg(j.isEnabled() ? "habilitada" : "desabilitada")
                       .arg(j.ProgressBarra->isHidden() ? "sem barra" : "com barra");
    };
    TFormNF::Acoes.ExportarNF = [&](TFiscal&, const QString& pasta) { anotar(qPrintable(pasta)); };
    TFormNF::Acoes.StatusSefaz = [&](QWidget*, int) { anotar("status"); };
    TFormNF::Acoes.EmitirNF = [this](TFiscal& f, int) {
        executar(QStringLiteral("UPDATE NF SET CSTAT = 100 WHERE ID = %1").arg(f.ID_NF));
    };
    const int id = nota(55, 0);
    j.Listar(id);
    TKdSistemaUIFalso ui;
    ui.respostas = {QStringLiteral("/tmp/escolhida")};
    j.btnExportarSelecionada->click();
    config().SetLocalExportNFAuto(QStringLiteral("/tmp/automatica"));
    j.btnTransmitir->click();
    config().SetLocalExportNFAuto(QString());
    j.btnStatusSefaz->click();
    EXPECT_EQ(durante, QStringList({QStringLiteral("/tmp/escolhida desabilitada sem barra"),
                                    QStringLiteral("/tmp/automatica desabilitada sem barra"),
                                    QStringLiteral("status desabilitada sem barra")}));
    EXPECT_TRUE(j.isEnabled());
}

// ---------------------------------------------------------------- header editor

TEST_F(EditorNF, NovaNotaPeloListaECabecalho) {
    abrirEditor = [this](TFormNF_2& e) {
        dialogos().respostas = {true};
        ASSERT_TRUE(e.Iniciar());
        EXPECT_EQ(e.Acao, 3);
        EXPECT_TRUE(e.Salvo);
    };
    TFormNF j;
    j.SelecionarModelo(1);
    j.btnNovo->click();
    ASSERT_EQ(aberturas.size(), 1);
    EXPECT_EQ(dialogos().perguntas.value(0), QStringLiteral("Confirma a criação de uma nova Nota Fiscal?"));
    EXPECT_EQ(j.QtdNotas, 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT MOD FROM NF WHERE ID = %1").arg(j.IdAtual())), 65);
    // Refused: no note, the window closes.
    TFormNF_2 e;
    e.Acao = 1;
    e.Modelo = 55;
    dialogos().respostas = {false};
    EXPECT_FALSE(e.Iniciar());
    EXPECT_EQ(e.ID_NF, 0);

    // Declined from the list: the note selected before stays selected.
    const int criada = j.IdAtual();
    const int outra = nota(65, 0, "5");
    j.Listar(0);
    const int escolhida = j.IdAtual() == outra ? criada : outra; // not the list's first row
    j.Listar(escolhida);
    abrirEditor = [this](TFormNF_2& ed) {
        dialogos().respostas = {false};
        EXPECT_FALSE(ed.Iniciar());
    };
    j.btnNovo->click();
    EXPECT_EQ(j.IdAtual(), escolhida);
}

TEST_F(EditorNF, ClonarCriaOutraNota) {
    const int id = nota(55, 100, "10");
    TFormNF_2 e;
    e.Acao = 2;
    e.ID_NF = id;
    e.Modelo = 55;
    dialogos().respostas = {true};
    ASSERT_TRUE(e.Iniciar());
    EXPECT_EQ(dialogos().perguntas.value(0),
              QStringLiteral("Confirma a clonagem da Nota Fiscal selecionada?"));
    EXPECT_NE(e.ID_NF, id);
    EXPECT_EQ(e.Acao, 3);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), 2);
}

// A creation or clone that fails closes the editor, its error going on to the program's handler without a
// box of the editor's own: the source of a clone is never left open to be saved in the clone's place.
TEST_F(EditorNF, CriacaoOuCloneQueFalhaFechaOEditor) {
    struct Editor : TFormNF_2 {
        using TFormNF_2::AoAtivar;
    };
    const int origem = nota(55, 100, "10");
    const int numero = config().NumeroNotaFiscal55();
    const QString cnpj = config().CNPJEmissor();
    const struct {
        const char* nome;
        int acao, id;
        QString emitente;
    } casos[] = {{"nova_com_emitente_de_letras", 1, 0, chaves::CnpjAlfa},
                 {"clone_com_emitente_de_letras", 2, origem, chaves::CnpjAlfa},
                 {"clone_de_nota_que_nao_existe", 2, origem + 100, cnpj}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        config().SetCNPJEmissor(c.emitente);
        Editor e;
        e.Acao = c.acao;
        e.ID_NF = c.id;
        e.Modelo = 55;
        int fechamentos = 0;
        QObject::connect(&e, &QDialog::finished, [&] { ++fechamentos; });
        dialogos().respostas = {true};
        dialogos().avisos.clear();
        EXPECT_ANY_THROW(e.AoAtivar());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(fechamentos, 1);
        EXPECT_NE(e.Acao, 3);
        EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join(u'|').toStdString();
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), 1);
        EXPECT_EQ(config().NumeroNotaFiscal55(), numero);
    }
    config().SetCNPJEmissor(cnpj);
}

// A client whose CNPJ has letters cannot be a note's recipient in the carried layout: it is named when
// chosen, by the search or by its typed id, and the note keeps the client it had.
TEST_F(EditorNF, ClienteComLetrasRecusadoAoEscolher) {
    const int id = nota(55, 0);
    const int paulo = novoCliente(QStringLiteral("PAULO"));
    const int alfa = novoCliente(QStringLiteral("ALFA LTDA"));
    executar(QStringLiteral("UPDATE CLIENTES SET CNPJ = '%1' WHERE ID = %2").arg(chaves::CnpjAlfa).arg(alfa));
    // Its check digits mistyped in the register: named as typed, never taken as a CPF of its digits.
    const int errado = novoCliente(QStringLiteral("ALFA ERRADO"));
    executar(QStringLiteral("UPDATE CLIENTES SET CNPJ = '%1' WHERE ID = %2")
                 .arg(chaves::CnpjAlfaDigitoErrado)
                 .arg(errado));
    const QString comLetras = QStringLiteral("A NF-e ainda não pode ser emitida com o destinatário de CNPJ "
                                             "12ABC34501DE35: o leiaute da NF-e que o sistema usa ainda não "
                                             "aceita CNPJ com letras.");
    TFormNF_2::Janelas.Itens = [](QWidget*, int, int, int, int) {};
    const struct {
        const char* nome;
        std::function<void(TFormNF_2&)> escolher;
        QString aviso;
    } casos[] = {
        {"busca",
         [&](TFormNF_2& e) {
             janelas::EscolherCliente = [alfa](QWidget*) { return alfa; };
             e.btnBuscaCliente->click();
         },
         comLetras},
        {"id digitado",
         [&](TFormNF_2& e) {
             e.EditIDCliente->setEnabled(true);
             e.EditIDCliente->setText(QString::number(alfa));
             e.EditIDClienteEnter();
         },
         comLetras},
        {"digito errado",
         [&](TFormNF_2& e) {
             janelas::EscolherCliente = [errado](QWidget*) { return errado; };
             e.btnBuscaCliente->click();
         },
         QStringLiteral("O CNPJ/CPF 12ABC34501DE99 informado para o destinatário não é válido: confira os "
                        "dígitos.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executar(QStringLiteral("UPDATE NF SET ID_CLIENTE = %1 WHERE ID = %2").arg(paulo).arg(id));
        TFormNF_2 e;
        e.Acao = 3;
        e.ID_NF = id;
        ASSERT_TRUE(e.Iniciar());
        dialogos().avisos.clear();
        c.escolher(e);
        EXPECT_EQ(dialogos().avisos, QStringList{c.aviso});
        EXPECT_EQ(e.ID_Cliente, paulo);
        EXPECT_EQ(e.EditIDCliente->text(), QString::number(paulo));
        EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_CLIENTE FROM NF WHERE ID = %1").arg(id)), paulo);
        // "Itens da Nota" stores the header with the client it kept.
        e.btnItensDaNota->click();
        EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_CLIENTE FROM NF WHERE ID = %1").arg(id)), paulo);
    }
}

// A typed id no client has, or an empty Enter whose picker is closed (id 0), is never taken: the note,
// the caption and the window keep client 1, the unknown id is named in Portuguese, and a model-55 note
// is still refused at the save for want of a client.
TEST_F(EditorNF, ClienteSoETomadoDepoisDeGuardado) {
    const int id = nota(55, 0);
    TFormNF_2::Janelas.Itens = [](QWidget*, int, int, int, int) {};
    const struct {
        const char* nome;
        QString digitado;
        QStringList avisos;
    } casos[] = {{"id sem cliente",
                  QStringLiteral("999"),
                  {QStringLiteral("Cliente 999 não encontrado para o destinatário.")}},
                 {"busca fechada", QString(), {}}};
    janelas::EscolherCliente = [](QWidget*) { return 0; };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TFormNF_2 e;
        e.Acao = 3;
        e.ID_NF = id;
        ASSERT_TRUE(e.Iniciar());
        const QString legenda = e.LabelCliente->text();
        dialogos().avisos.clear();
        e.EditIDCliente->setEnabled(true);
        e.EditIDCliente->setText(c.digitado);
        e.EditIDClienteEnter();
        EXPECT_EQ(dialogos().avisos, c.avisos);
        EXPECT_EQ(e.ID_Cliente, 1);
        EXPECT_EQ(e.EditIDCliente->text(), QStringLiteral("1"));
        EXPECT_EQ(e.LabelCliente->text(), legenda);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_CLIENTE FROM NF WHERE ID = %1").arg(id)), 1);
        dialogos().avisos.clear();
        EXPECT_FALSE(e.Salvar(true));
        EXPECT_EQ(dialogos().avisos.value(0),
                  QStringLiteral("Para notas fiscais modelo 55 (NFE) é necessário escolher "
                                 "um cliente com os dados completos!"));
    }
}

TEST_F(EditorNF, ClienteDestinoESalvar) {
    const int id = nota(55, 0);
    executar(QStringLiteral("UPDATE NF SET VPROD = 100 WHERE ID = %1").arg(id));
    const int paulista = novoCliente(QStringLiteral("PAULO"));
    const int paranaense = novoCliente(QStringLiteral("PEDRO"));
    executar(QStringLiteral("UPDATE CLIENTES SET UF = 'SP' WHERE ID = %1").arg(paulista));
    executar(QStringLiteral("UPDATE CLIENTES SET UF = 'PR' WHERE ID = %1").arg(paranaense));
    TFormNF_2 e;
    e.Acao = 3;
    e.ID_NF = id;
    ASSERT_TRUE(e.Iniciar());
    EXPECT_EQ(e.TotalNota, C("100"));
    EXPECT_EQ(e.LabelRestante->text(), QStringLiteral("R$ 100,00"));
    // The destination follows the issuer's state (SP here), not a fixed one.
    janelas::EscolherCliente = [paranaense](QWidget*) { return paranaense; };
    e.btnBuscaCliente->click();
    EXPECT_EQ(CodigoSelecionado(e.ComboBoxIDDEST), 2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_CLIENTE FROM NF WHERE ID = %1").arg(id)), paranaense);
    EXPECT_TRUE(e.btnLimpaCliente->isEnabled());
    janelas::EscolherCliente = [paulista](QWidget*) { return paulista; };
    e.btnBuscaCliente->click();
    EXPECT_EQ(CodigoSelecionado(e.ComboBoxIDDEST), 1);
    foto(e, QStringLiteral("FormNF_2"));
    // "Limpa Cliente" sets the default client, which a model 55 note may not be saved with.
    e.btnLimpaCliente->click();
    EXPECT_EQ(e.ID_Cliente, 1);
    EXPECT_FALSE(e.btnLimpaCliente->isEnabled());
    // The walk-in client is seeded in Paraná; the issuer's save brings it to the shop's state, and a
    // counter sale is intrastate.
    EXPECT_EQ(CodigoSelecionado(e.ComboBoxIDDEST), 2);
    DataModulo->AdotarUFNoConsumidorSemCadastro(QStringLiteral("SP"));
    janelas::EscolherCliente = [](QWidget*) { return 1; };
    e.btnBuscaCliente->click();
    EXPECT_EQ(CodigoSelecionado(e.ComboBoxIDDEST), 1);
    janelas::EscolherCliente = [paulista](QWidget*) { return paulista; };
    dialogos().avisos.clear();
    EXPECT_FALSE(e.Salvar(true));
    EXPECT_EQ(dialogos().avisos.value(0),
              QStringLiteral("Para notas fiscais modelo 55 (NFE) é necessário escolher "
                             "um cliente com os dados completos!"));
    e.btnBuscaCliente->click();
    // Without payments the save stops; a payment above the remaining value is refused.
    EXPECT_FALSE(e.Salvar(true));
    EXPECT_EQ(dialogos().avisos.value(1), QStringLiteral("É necessário adicionar ao menos um pagamento!"));
    e.EditValor->setText(QStringLiteral("100,01"));
    e.btnAdicionarPagamento->click();
    EXPECT_EQ(dialogos().avisos.value(2),
              QStringLiteral("O valor do pagamento não pode ser maior que o valor restante!"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_PAG WHERE ID_NF = %1").arg(id)), 0);
    e.EditValor->setText(QStringLiteral("0"));
    e.btnAdicionarPagamento->click();
    EXPECT_EQ(dialogos().avisos.value(3), QStringLiteral("Pagamento não pode ser zerado!"));
    e.EditValor->setText(QStringLiteral("40,00"));
    e.btnAdicionarPagamento->click();
    EXPECT_EQ(e.QtdPagamentos, 1);
    EXPECT_EQ(e.Restante, C("60"));
    EXPECT_EQ(e.EditValor->text(), QStringLiteral("60,00"));
    // An exit date in the past becomes now; a short payment warns and the note is saved and closed.
    e.dtpSaidaEntrada->setDateTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    e.EditNATOP->setText(QStringLiteral("VENDA DE MERCADORIA"));
    bool gerada = false;
    TFormNF_2::Janelas.GerarNF = [&](TFiscal& f, bool validar) { gerada = f.ID_NF == id && validar; };
    EXPECT_TRUE(e.Salvar(true));
    EXPECT_EQ(dialogos().avisos.value(4),
              QStringLiteral("Atenção! \rO valor pago é MENOR que o valor da nota!"));
    EXPECT_TRUE(gerada);
    EXPECT_TRUE(e.Salvo);
    EXPECT_LE(std::abs(e.dtpSaidaEntrada->dateTime().secsTo(relogio.agora())), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT NATOP FROM NF WHERE ID = %1").arg(id)),
              QStringLiteral("VENDA DE MERCADORIA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_SAI_ENT FROM NF WHERE ID = %1").arg(id)).left(10),
              valor(QStringLiteral("SELECT DATA_EMISSAO FROM NF WHERE ID = %1").arg(id)).left(10));
}

// Every header control, the payment brand, authorisation and value, the client buttons and the
// referenced-note and other-data buttons count as an unsaved change; the transport button does not.
TEST_F(EditorNF, CadaControleDoCabecalhoMarcaAlterado) {
    const int id = nota(55, 0, "100");
    TFormNF_2::Janelas.Referenciadas = TFormNF_2::Janelas.Outros =
        TFormNF_2::Janelas.Transporte = [](QWidget*, int) {};
    TFormNF_2::Janelas.ReferenciadasProdutor = [](QWidget*, int, int) {};
    TFormNF_2 e;
    e.Acao = 3;
    e.ID_NF = id;
    ASSERT_TRUE(e.Iniciar());
    ASSERT_TRUE(e.Salvo);
    testsupport::ConferirAlterado(
        e,
        {{"ComboBoxMOD", false},
         {"EditSerie", false},
         {"EditNNF", false},
         {"ComboBoxTPNF", false},
         {"ComboBoxFINNFE", false},
         {"ComboBoxINDFINAL", false},
         {"ComboBoxIDDEST", false},
         {"ComboBoxINDPRES", false},
         {"EditNATOP", false},
         {"EditIDCliente", false},
         {"dtpSaidaEntrada", false},
         {"EditINFADFISCO", false},
         {"EditINFCPL", false},
         {"CheckBoxMostrarInfoImposto", false},
         {"ComboBoxTipoPagamento", false},
         {"ComboBoxBandeiraCartao", false},
         {"EditAuto", false},
         {"EditValor", false},
         {"btnLimpaCliente", false},
         {"btnNFRef", false},
         {"btnNFRefProd", false},
         {"btnOutros", false},
         {"btnTransporte", true}},
        [&] { e.Salvo = true; }, [&] { return e.Salvo; });
}

TEST_F(EditorNF, SemPagamentoEItensSalvamEmSilencio) {
    const int id = nota(65, 0);
    executar(QStringLiteral("UPDATE NF SET VPROD = 50 WHERE ID = %1").arg(id));
    TFormNF_2 e;
    e.Acao = 3;
    e.ID_NF = id;
    ASSERT_TRUE(e.Iniciar());
    e.ComboBoxTipoPagamento->setCurrentIndex(e.ComboBoxTipoPagamento->findData(90));
    EXPECT_FALSE(e.EditValor->isEnabled());
    EXPECT_EQ(e.EditValor->text(), QStringLiteral("0,00"));
    e.btnAdicionarPagamento->click();
    EXPECT_EQ(e.QtdPagamentos, 1);
    EXPECT_EQ(e.Restante, C("0"));
    EXPECT_FALSE(e.btnAdicionarPagamento->isEnabled());
    EXPECT_FALSE(e.ComboBoxTipoPagamento->isEnabled());
    EXPECT_TRUE(e.btnExcluirPagamento->isEnabled());
    // A card payment form offers the brand and the authorisation.
    e.ComboBoxTipoPagamento->setCurrentIndex(e.ComboBoxTipoPagamento->findData(3));
    EXPECT_TRUE(e.ComboBoxBandeiraCartao->isEnabled());
    EXPECT_TRUE(e.EditAuto->isEnabled());
    e.btnExcluirPagamento->click();
    EXPECT_EQ(e.QtdPagamentos, 0);
    EXPECT_EQ(e.Restante, C("50"));
    // Closing the item editor stores the header with no client or payment check.
    int itens = 0;
    TFormNF_2::Janelas.Itens = [&](QWidget*, int idNF, int modelo, int, int) {
        itens = idNF;
        EXPECT_EQ(modelo, 65);
    };
    e.EditNATOP->setText(QStringLiteral("DEVOLUCAO"));
    dialogos().avisos.clear();
    e.btnItensDaNota->click();
    EXPECT_EQ(itens, id);
    EXPECT_TRUE(dialogos().avisos.isEmpty());
    EXPECT_TRUE(e.Salvo);
    EXPECT_EQ(valor(QStringLiteral("SELECT NATOP FROM NF WHERE ID = %1").arg(id)),
              QStringLiteral("DEVOLUCAO"));
    // The number typed on a model 65 note moves the NFC-e numbering, not the NF-e one.
    e.LiberarEdicao(e.EditNNF);
    e.EditNNF->setText(QStringLiteral("300"));
    e.EditNNFExit();
    EXPECT_FALSE(e.EditNNF->isEnabled());
    EXPECT_EQ(config().NumeroNotaFiscal65(), 301);
    EXPECT_EQ(config().NumeroNotaFiscal55(), 120);
    // A lower number typed is stored as typed, as the settings window stores it; left as it stands, the
    // number another terminal took meanwhile is not written back.
    e.LiberarEdicao(e.EditNNF);
    e.EditNNF->setText(QStringLiteral("5"));
    e.EditNNFExit();
    EXPECT_EQ(config().NumeroNotaFiscal65(), 6);
    config().SetNFNumero65(40);
    e.LiberarEdicao(e.EditNNF);
    e.EditNNFExit();
    EXPECT_EQ(config().NumeroNotaFiscal65(), 40);
    // An unsaved change asks before leaving; No keeps the window.
    e.EditNATOP->setText(QStringLiteral("OUTRA"));
    emit e.EditNATOP->textEdited(QStringLiteral("OUTRA"));
    EXPECT_FALSE(e.Salvo);
    dialogos().respostas = {false};
    e.reject();
    EXPECT_EQ(dialogos().perguntas.value(0), QStringLiteral("Deseja sair sem salvar?"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NATOP FROM NF WHERE ID = %1").arg(id)),
              QStringLiteral("DEVOLUCAO"));
}

TEST_F(EditorNF, RateioDeFreteNosItens) {
    const int id = nota(55, 0);
    TFiscal f;
    f.ID_NF = id;
    f.CPROD = QStringLiteral("1");
    f.XPROD = QStringLiteral("ITEM");
    f.UCOM = f.UTRIB = QStringLiteral("UN");
    f.QCOM = f.QTRIB = C("2");
    f.VUNCOM = C("10");
    f.CSOSN_CST = 102;
    f.INDTOT = 1;
    f.InserirItem();
    TFormNF_2 e;
    e.Acao = 3;
    e.ID_NF = id;
    ASSERT_TRUE(e.Iniciar());
    dialogos().respostasEntrada = {QVariant::fromValue(C("7"))};
    e.btnFreteGeral->click();
    EXPECT_EQ(dialogos().entradas.value(0).titulo, QStringLiteral("Frete em todos os itens"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(VFRETE) FROM NF_ITENS WHERE ID_NF = %1").arg(id)), C("7"));
    // Items already carrying freight: the question zeroes it.
    dialogos().respostas = {true};
    e.btnFreteGeral->click();
    EXPECT_EQ(dialogos().perguntas.value(0),
              QStringLiteral("Já existem itens com frete, deseja zerar todos os fretes?"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(VFRETE) FROM NF_ITENS WHERE ID_NF = %1").arg(id)), C("0"));
}

} // namespace
