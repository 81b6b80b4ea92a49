// The MDF-e list offscreen: the buttons of an empty list, the status guard and the status colours read
// from the grid, the delete rule, and manifests issued from it against the fake tax authority: one
// written by hand in the editor and its sub-windows, sent, exported (official schema, xmlsec1) and
// closed; a clone of a stored one sent, cancelled and read back as cancelled.
#include "app/base/KdBase.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/comum/ui/UnitEventos.h"
#include "fiscal/transport/ui/mdfe/UnitMDF.h"
#include "fiscal/transport/ui/mdfe/UnitMDF2.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Condutores.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Descargas.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Reboques.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Seguros.h"
#include "platform/core/Excecao.h"
#include "platform/core/KdSistemaUI.h"
#include "tests/fiscal/transport/ui/mdfe/BaseJanelasMDFe.h"
#include "tests/support/fiscal/ConferenciaXml.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace testemdfe;

namespace {

// Drives the list window and the windows it opens without a person at the screen. status() and
// assinado() prepare rows in the database, dirigir() installs the handler that fills the editor
// and its sub-windows, and the colour helpers read back what the grid painted. The tests that
// check colours give the list a size and show it first.
class ListaMDFe : public BaseJanelasMDFe {
  protected:
    // Writes straight to the row, so no reply or event is stored with the status. QString::arg
    // fills both %1 marks at once: status(7, 100) stores CSTAT 100 and XMOTIVO 'MOTIVO 100' for ID
    // 7, the text GuardaECoresDoStatus then looks for in the label.
    void status(int id, int cstat) {
        sql(QStringLiteral("UPDATE MDF SET CSTAT = %1, XMOTIVO = 'MOTIVO %1' WHERE ID = %2")
                .arg(cstat)
                .arg(id));
    }
    // A manifest built, signed and stored, never sent; its id.
    int assinado() {
        const int id = registro();
        TMDF m;
        m.ID_MDF = id;
        mdfe::TMcMDFe mc;
        m.GerarMDFe(mc, true);
        // Status 0 with an empty reason stores the signed manifest as one still waiting to be
        // sent; the cancellation test relies on CSTAT staying 0 after the refusal.
        m.SalvarRetorno(mc, 0, QString());
        return id;
    }
    // The grid row of a manifest.
    static int linhaDe(TFormMDF& l, int id) {
        // Rows are found by the ID column, itself located through the buffer, so neither the sort
        // order nor a moved column matters to the tests.
        for (int r = 0; r < l.DBGridDados->model()->rowCount(); ++r)
            if (l.DBGridDados->model()->index(r, ColunaDe(l.BufDados, QStringLiteral("ID"))).data().toInt() ==
                id)
                return r;
        // No such row. corDoStatus passes the result on unchecked, so it must be asked only for an
        // id the list holds.
        return -1;
    }
    // The colour depends on the selection as well as on the status: to read the unselected shade,
    // list with another id current first. corDaCelula samples two pixels inside the cell's corner.
    static QColor corDoStatus(TFormMDF& l, int id) {
        return corDaCelula(*l.DBGridDados, linhaDe(l, id), "Status");
    }
    // findText gives -1 for a text the box lacks, accents included, and the assertion then fails.
    // ASSERT leaves only this helper: the caller carries on with nothing chosen, so the first
    // failure reported is the one to read.
    static void escolher(QComboBox* c, const QString& texto) {
        c->setCurrentIndex(c->findText(texto));
        ASSERT_GE(c->currentIndex(), 0) << texto.toStdString();
    }

    // The manifest as an operator writes it: the editor's fields, then each sub-window by its buttons.
    void escrever(TFormMDF2& e) {
        // The answer to the creation question has to be queued before Iniciar asks it.
        banco.dialogos().respostas = {true};
        // The recorded window is never shown, so the first activation that would ask the question
        // does not come; Iniciar is called by hand.
        ASSERT_TRUE(e.Iniciar());
        escolher(e.ComboBoxTPEMIT, QStringLiteral("Carga Própria"));
        escolher(e.ComboBoxUFINI, QStringLiteral("SP"));
        escolher(e.ComboBoxUFFIM, QStringLiteral("RJ"));
        e.EditRNTRC->setText(QStringLiteral("12345678"));
        e.EditPLACA->setText(QStringLiteral("ABC1D23"));
        e.EditRENAVAM->setText(QStringLiteral("123456789"));
        e.EditTARA->setText(QStringLiteral("8000"));
        e.EditCAPKG->setText(QStringLiteral("20000"));
        e.EditCAPM3->setText(QStringLiteral("60"));
        escolher(e.ComboBoxTPROD, QStringLiteral("Truck"));
        escolher(e.ComboBoxTPCAR, QStringLiteral("Fechada / Baú"));
        escolher(e.ComboBoxUFVeiculo, QStringLiteral("SP"));
        escolher(e.ComboBoxCUNID, QStringLiteral("KG"));
        // Quantities are typed with a decimal comma: this is one thousand and a half, with the
        // four decimal places the box shows.
        e.EditQCARGA->setText(QStringLiteral("1000,5000"));
        e.EditVCARGA->setText(QStringLiteral("5000,00"));
        e.EditINFCPL->setText(QStringLiteral("CARGA SECA"));
        // The state comes before the town, because choosing it is what lists the towns of the next
        // box.
        escolher(e.ComboBoxUFCarga, QStringLiteral("SP"));
        escolher(e.ComboBoxMunCarga, QStringLiteral("SAO PAULO"));
        e.btnAddCarga->click();
        escolher(e.ComboBoxUFPercurso, QStringLiteral("MG"));
        e.btnAddPercurso->click();
        // Each click runs the handler of dirigir() again, nested inside this call, and returns
        // with the sub-window already filled in. The order here is the order of names the test
        // expects in "abertas". It has to come before "Salvar", which closes the editor.
        for (QPushButton* b : {e.btnCondutores, e.btnReboques, e.btnDescarrega, e.btnSeguro})
            b->click();
        foto(e, QStringLiteral("FormMDF2_Escrito"));
        e.btnSalvar->click();
    }
    void condutores(TFormMDF_Condutores& j) {
        j.Carregar(0);
        j.btnNovo->click();
        j.EditXNOME->setText(QStringLiteral("JOSE DA SILVA"));
        // Typed with its punctuation on purpose: the manifest sent must carry the eleven digits
        // alone, 52998224725.
        j.EditCPF->setText(QStringLiteral("529.982.247-25"));
        j.EditEmail->setText(QStringLiteral("jose@exemplo.com"));
        j.btnSalvar->click();
        foto(j, QStringLiteral("FormMDF_Condutores_Lista"));
    }
    void reboques(TFormMDF_Reboques& j) {
        j.Carregar(0);
        j.btnNovo->click();
        // This plate is looked for later in the XML sent, so a change here must be made there too.
        j.EditPLACA->setText(QStringLiteral("XYZ9A87"));
        j.EditRENAVAM->setText(QStringLiteral("987654321"));
        j.EditTARA->setText(QStringLiteral("4500"));
        j.EditCAPKG->setText(QStringLiteral("25000"));
        escolher(j.ComboBoxTPCAR, QStringLiteral("Aberta"));
        j.btnSalvar->click();
    }
    void descargas(TFormMDF_Descargas& j) {
        j.CarregarMunicipios(0);
        escolher(j.ComboBoxUF, QStringLiteral("RJ"));
        // The town also decides the closing: the event is expected to name its IBGE code, 3304557.
        escolher(j.ComboBoxMun, QStringLiteral("RIO DE JANEIRO"));
        j.btnAddMun->click();
        // Model 55 because the editor chose "Carga Própria", which refuses CT-e keys (57). The 43
        // digits built for number 321 give a weighted sum of 344, remainder 3 modulo 11, so the
        // key ends in check digit 8. The XML check rebuilds the same key from the same two
        // arguments.
        j.EditChave->setText(chaveValida(55, 321));
        j.btnAddDoc->click();
    }
    void seguros(TFormMDF_Seguros& j) {
        j.CarregarSeguradoras(0);
        j.EditRazao->setText(QStringLiteral("SEGURADORA BRASIL SA"));
        j.EditCNPJSeguradora->setText(QStringLiteral("33000167000101"));
        j.EditNApolice->setText(QStringLiteral("APOLICE123"));
        j.btnAdicionarSeguradora->click();
        j.EditNAverbacao->setText(QStringLiteral("AVERB0001"));
        j.btnAdicionarAverb->click();
    }
    // Drives the editor and its sub-windows as they are opened.
    void dirigir() {
        // One handler serves the whole chain, since the editor's buttons bring it back in while
        // escrever() is still running. Replacing aoAbrir inside one of these steps would leave the
        // following sub-windows undriven. A window of another type is recorded by name and
        // otherwise left alone.
        aoAbrir = [this](QDialog& d) {
            if (auto* e = qobject_cast<TFormMDF2*>(&d))
                escrever(*e);
            else if (auto* c = qobject_cast<TFormMDF_Condutores*>(&d))
                condutores(*c);
            else if (auto* r = qobject_cast<TFormMDF_Reboques*>(&d))
                reboques(*r);
            else if (auto* g = qobject_cast<TFormMDF_Descargas*>(&d))
                descargas(*g);
            else if (auto* s = qobject_cast<TFormMDF_Seguros*>(&d))
                seguros(*s);
        };
    }
    // Takes the stored authorised XML through the official schema and the signature check. Only
    // ID_MDF is set beforehand, so CarregarXML has to run before CHAVE can name the file.
    void conferirProc(int id, const QString& nome) {
        QByteArray xml;
        TMDF l;
        l.ID_MDF = id;
        ASSERT_TRUE(l.CarregarXML(xml));
        const QString arquivo = testsupport::artifactsDir(QStringLiteral("mdfe")) + u'/' + l.CHAVE + u'-' +
                                nome + QStringLiteral("-mdfeProc.xml");
        // Both checks read from a path, so the XML goes to disk first; "nome" keeps the files of
        // the different tests apart.
        testsupport::writeFile(arquivo, xml);
        EXPECT_TRUE(testsupport::SchemaConfere(arquivo, testsupport::schemasDir() +
                                                            QStringLiteral("/mdfe/procMDFe_v3.00.xsd")));
        EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo, {QStringLiteral("infMDFe")}, kNs));
    }
};

// Building the window is enough to list: Listar is not called here, and the count and the buttons
// must already match an empty table.
TEST_F(ListaMDFe, ListaVaziaSoNovoEEventos) {
    TFormMDF l;
    EXPECT_EQ(l.windowTitle(), QStringLiteral("MERCADO TESTE - MDF"));
    EXPECT_EQ(l.QtdRegistros, 0);
    QStringList ativos;
    for (QPushButton* b : l.findChildren<QPushButton*>())
        if (b->isEnabled())
            ativos << b->text();
    // Sorted because findChildren follows the window's construction order, which the test should
    // not depend on.
    ativos.sort();
    EXPECT_EQ(ativos, QStringList({"Eventos", "Novo"}));
    // With no row, the prefix stands alone, its trailing space included.
    EXPECT_EQ(l.LabelStatus->text(), QStringLiteral("Status: "));
}

TEST_F(ListaMDFe, GuardaECoresDoStatus) {
    // Each row gives the Status cell's colour when another manifest is current, its colour when it
    // is current itself, the notice of "Editar" and whether "Encerrar" is enabled. With 100 the
    // cell goes from yellow to pale yellow, editing is refused with "Já autorizada!" and closing
    // stays available. An invalid QColor, as for 539, skips the selected shade.
    const struct {
        int cstat;
        QColor fundo, fundoSelecionada;
        const char* aviso; // of "Editar"; empty: the editor opens
        bool encerrar;
    } casos[] = {
        {99, QColor(0, 0, 255), QColor(0, 255, 255), "", true},
        {100, QColor(255, 255, 0), QColor(255, 255, 196), "Já autorizada!", true},
        {101, QColor(255, 0, 0), QColor(245, 169, 169), "Cancelada!", false},
        {132, QColor(0, 128, 0), QColor(192, 220, 192), "Encerrada!", false},
        {135, QColor(0, 128, 0), QColor(192, 220, 192), "Encerrada!", false},
        {539, QColor(Qt::white), QColor(), "", true},
    };
    // Exists only to be the current row while the others are read unselected.
    const int neutro = novoMDF();
    QList<int> ids;
    for (const auto& c : casos) {
        ids << novoMDF();
        status(ids.last(), c.cstat);
    }
    TFormMDF l;
    l.resize(1000, 600);
    l.show();
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const auto& c = casos[i];
        l.Listar(neutro);
        EXPECT_EQ(corDoStatus(l, ids[i]), c.fundo) << c.cstat;
        // Makes the case's own row current; the label, "Encerrar" and "Editar" checks below all
        // act on it.
        l.Listar(ids[i]);
        if (c.fundoSelecionada.isValid()) {
            EXPECT_EQ(corDoStatus(l, ids[i]), c.fundoSelecionada) << c.cstat;
        }
        EXPECT_EQ(l.LabelStatus->text(), QStringLiteral("Status: MOTIVO %1").arg(c.cstat));
        EXPECT_EQ(l.btnEncerrar->isEnabled(), c.encerrar) << c.cstat;
        // Notices and opened windows pile up across the cases, so both are emptied before each
        // click.
        banco.dialogos().avisos.clear();
        abertas.clear();
        l.btnEditar->click();
        const QString aviso = QString::fromUtf8(c.aviso);
        EXPECT_EQ(banco.dialogos().avisos, aviso.isEmpty() ? QStringList() : QStringList({aviso})) << c.cstat;
        EXPECT_EQ(abertas, aviso.isEmpty() ? QStringList({"FormMDF2"}) : QStringList()) << c.cstat;
    }
    foto(l, QStringLiteral("FormMDF_Status"));
}

TEST_F(ListaMDFe, EditorMostradoDeVerdadePerguntaAoAtivarEFecha) {
    // The editor shown modally: its first activation asks, and No closes it (a timer rescues a hang).
    janelas::MostrarModal = [this](QDialog& j) {
        abertas << j.objectName();
        // The rescue fires at 15 s, beyond the 10 s limit checked below, so a window that fails to
        // close by itself ends as a failed test instead of a blocked run. With the dialog as
        // context, the timer is dropped if the dialog goes first.
        QTimer::singleShot(15000, &j, &QDialog::reject);
        j.exec();
    };
    const int id = novoMDF();
    TFormMDF l;
    l.show();
    QElapsedTimer tempo;
    tempo.start();
    l.btnNovo->click();
    EXPECT_LT(tempo.elapsed(), 10000);
    // No answer was queued, and the fake dialogs then answer No.
    EXPECT_EQ(banco.dialogos().perguntas, QStringList({QStringLiteral("Deseja criar um novo MDF?")}));
    // Refusing leaves no new row behind, and the list returns to the manifest that was current.
    EXPECT_EQ(l.QtdRegistros, 1);
    EXPECT_EQ(l.IdAtual(), id);
}

// Deleting in the ordinary mode gives only a notice, without even a question; with ADM set it asks
// first. The second half follows which row becomes current after each deletion.
TEST_F(ListaMDFe, ExclusaoSoNoModoDeServico) {
    const int primeiro = novoMDF(), segundo = novoMDF(), terceiro = novoMDF();
    TFormMDF l;
    l.Listar(segundo);
    l.btnExcluir->click();
    EXPECT_EQ(banco.dialogos().avisos,
              QStringList({QStringLiteral("Entre em contato com o suporte para realizar essa exclusão.")}));
    EXPECT_TRUE(banco.dialogos().perguntas.isEmpty());
    config.SetADM(true);
    // Consumed in order: the first click is refused and keeps three rows, the second is accepted
    // and leaves two.
    banco.dialogos().respostas = {false, true};
    l.btnExcluir->click();
    EXPECT_EQ(l.QtdRegistros, 3);
    l.btnExcluir->click();
    EXPECT_EQ(banco.dialogos().perguntas,
              QStringList(2, QStringLiteral("Confirma a exclusão da MDF selecionada?")));
    EXPECT_EQ(l.QtdRegistros, 2);
    // Newest first: the row above the deleted one was the third.
    EXPECT_EQ(l.IdAtual(), terceiro);
    banco.dialogos().respostas = {true};
    l.btnExcluir->click();
    // The third was the top row, so there is none above it to take over; the selection falls on
    // the one manifest left.
    EXPECT_EQ(l.IdAtual(), primeiro);
    config.SetADM(false);
}

// An action that fails still lists the row as it is stored (here changed by another station meanwhile),
// and its failure goes on to the program's handler.
TEST_F(ListaMDFe, AcaoQueFalhaListaALinhaComoGravada) {
    // Kept so that the real hook can be put back after every case.
    const auto componente = TMDF::AjustarComponente;
    sql(QStringLiteral("CREATE EXCEPTION E_TESTE_EXCLUSAO 'Exclusao recusada'"));
    // Deleting is made to fail in the database itself, so that the failure does not depend on the
    // component hook the cases replace below.
    sql(QStringLiteral("CREATE TRIGGER MDF_TESTE_EXCLUSAO FOR MDF BEFORE DELETE AS BEGIN EXCEPTION "
                       "E_TESTE_EXCLUSAO; END"));
    config.SetADM(true);
    // The starting status must get past each action's guard, or it would stop with a notice before
    // failing: an authorised manifest (100) is not sent, consulted or deleted again, so those
    // three start from 0.
    const struct {
        const char* nome;
        int cstat;
        void (TFormMDF::*acao)();
    } casos[] = {{"transmitir", 0, &TFormMDF::btnTransmitirClick},
                 {"consultar", 0, &TFormMDF::btnConsultarClick},
                 {"cancelar", 100, &TFormMDF::btnCancelarMDFClick},
                 {"encerrar", 100, &TFormMDF::btnEncerrarClick},
                 {"excluir", 0, &TFormMDF::btnExcluirClick}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Built and signed: the consultation and the events read the stored manifest.
        const int id = assinado();
        status(id, c.cstat);
        TFormMDF l;
        l.Listar(id);
        // Changed after Listar, so the window still holds the old reason. "GRAVADO" can reach the
        // label only if the failed action lists the row again.
        sql(QStringLiteral("UPDATE MDF SET XMOTIVO = 'GRAVADO' WHERE ID = %1").arg(id));
        banco.dialogos().respostas = {true};
        // Only the cancellation needs this text; it is queued for every case to keep the loop
        // uniform.
        banco.dialogos().respostasEntrada = {QStringLiteral("MDF Cancelada devido a erro nos dados.")};
        TMDF::AjustarComponente = [](mdfe::TMcMDFe&) { throw Exception(QStringLiteral("Sem certificado")); };
        EXPECT_ANY_THROW((l.*c.acao)());
        // Put back before the next turn, where assinado() builds and signs another manifest.
        // EXPECT_ANY_THROW does not leave the test, so this line runs even when nothing was
        // thrown.
        TMDF::AjustarComponente = componente;
        EXPECT_EQ(l.IdAtual(), id);
        EXPECT_EQ(l.LabelStatus->text(), QStringLiteral("Status: GRAVADO"));
        EXPECT_TRUE(l.isEnabled());
    }
    config.SetADM(false);
}

TEST_F(ListaMDFe, EscritoAMaoEmitidoExportadoEEncerrado) {
    TFormMDF l;
    l.resize(1000, 600);
    l.show();
    // Must be installed before "Novo", whose click runs the editor and its four sub-windows to the
    // end before returning.
    dirigir();
    l.btnNovo->click();
    EXPECT_EQ(abertas, QStringList({"FormMDF2", "FormMDF_Condutores", "FormMDF_Reboques", "FormMDF_Descargas",
                                    "FormMDF_Seguros"}));
    ASSERT_EQ(l.QtdRegistros, 1);
    const int id = l.IdAtual();
    EXPECT_EQ(l.ID_MDF, id);
    EXPECT_EQ(texto("SELECT CHAVE" + onde(id)).size(), 44);
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join('\n').toStdString();

    l.btnTransmitir->click();
    EXPECT_TRUE(autoridade->erros().isEmpty()) << autoridade->erros().join('\n').toStdString();
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100) << texto("SELECT XMOTIVO" + onde(id)).toStdString();
    EXPECT_EQ(l.CStatAtual(), 100);
    // The shade of a selected row, since the manifest just sent is still the current one.
    EXPECT_EQ(corDoStatus(l, id), QColor(255, 255, 196));
    conferirProc(id, QStringLiteral("escrito"));
    // What the sub-windows wrote went out with the manifest.
    QByteArray enviado;
    // Picks out the request that carries the manifest among all those the fake authority received;
    // with several, the last one stays.
    for (const auto& p : autoridade->pedidos())
        if (p.dados.contains("<infMDFe"))
            enviado = p.dados;
    // One fragment for each thing typed: driver, trailer, route, loading town, insurance and
    // document. The driver's fragment also fixes the order of name and CPF.
    for (const QByteArray& parte :
         {QByteArray("<condutor><xNome>JOSE DA SILVA</xNome><CPF>52998224725</CPF></condutor>"),
          QByteArray("<placa>XYZ9A87</placa>"), QByteArray("<infPercurso><UFPer>MG</UFPer></infPercurso>"),
          QByteArray("<xMunCarrega>SAO PAULO</xMunCarrega>"), QByteArray("<nAver>AVERB0001</nAver>"),
          QByteArray("<chNFe>") + chaveValida(55, 321).toLatin1()})
        EXPECT_TRUE(enviado.contains(parte)) << parte.toStdString();

    // Exported into the folder chosen.
    TKdSistemaUIFalso ui;
    const QString destino = testsupport::artifactsDir(QStringLiteral("mdfe-exportado"));
    // The folder question is answered in advance, so the answer has to be queued before the click.
    ui.respostas = {destino};
    l.btnExportar->click();
    EXPECT_EQ(ui.titulos, QStringList({QStringLiteral("Selecione o Local para Exportação")}));
    const QString exportado =
        QDir(destino).filePath(texto("SELECT CHAVE" + onde(id)) + QStringLiteral(".xml"));
    EXPECT_TRUE(testsupport::SchemaConfere(exportado, testsupport::schemasDir() +
                                                          QStringLiteral("/mdfe/procMDFe_v3.00.xsd")));
    EXPECT_TRUE(l.isEnabled());

    // Printed by the engine (the print recorded; the authorisation printed once already); the window
    // comes back enabled.
    impressos.clear();
    l.btnImprimir->click();
    EXPECT_EQ(impressos, QStringList({texto("SELECT CHAVE" + onde(id))}))
        << impressos.join(u',').toStdString();
    EXPECT_TRUE(l.isEnabled());

    // Emptied so that the counts below cover the closing alone: one request now, and still one at
    // the end.
    autoridade->limpar();
    l.btnEncerrar->click();
    ASSERT_EQ(autoridade->pedidos().size(), 1);
    // The code of Rio de Janeiro, the unloading town chosen in descargas(), not of São Paulo,
    // where the cargo was loaded.
    EXPECT_EQ(autoridade->pedidos().first().Campo(QStringLiteral("cMun")), QStringLiteral("3304557"));
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 132);
    EXPECT_EQ(l.CStatAtual(), 132);
    EXPECT_EQ(l.LabelStatus->text(), QStringLiteral("Status: ") + texto("SELECT XMOTIVO" + onde(id)));
    EXPECT_FALSE(l.btnEncerrar->isEnabled());
    EXPECT_EQ(corDoStatus(l, id), QColor(192, 220, 192));
    foto(l, QStringLiteral("FormMDF_Encerrado"));

    // Closed: not edited nor sent again; its stored events open as model 58.
    abertas.clear();
    // Replaces the driver of dirigir(), which has nothing for the events window.
    aoAbrir = [&](QDialog& d) {
        auto* ev = qobject_cast<TFormEventos*>(&d);
        ASSERT_TRUE(ev);
        EXPECT_EQ(ev->ID, id);
        EXPECT_EQ(ev->Modelo, 58);
    };
    banco.dialogos().avisos.clear();
    // Five buttons, five equal notices: the guard must stop each one before it opens a window or
    // reaches the authority.
    for (QPushButton* b : {l.btnEditar, l.btnTransmitir, l.btnConsultar, l.btnExcluir, l.btnCancelarMDF})
        b->click();
    EXPECT_EQ(banco.dialogos().avisos, QStringList(5, QStringLiteral("Encerrada!")));
    // The list opens the events window through the wiring's hook, installed here as the program does.
    janelas::MostrarEventos = [](QWidget* dono, int modelo, int idDocumento) {
        TFormEventos j(dono);
        j.SetDono(dono);
        j.ID = idDocumento;
        j.Modelo = modelo;
        // Goes through the recorded hook as well, which is how the window reaches the checks in
        // aoAbrir.
        janelas::MostrarModal(j);
    };
    l.btnEventos->click();
    janelas::MostrarEventos = [](QWidget*, int, int) {};
    EXPECT_EQ(abertas, QStringList({"FormEventos"}));
    // Still the closing request alone: none of the refused buttons sent anything.
    EXPECT_EQ(autoridade->pedidos().size(), 1);
}

TEST_F(ListaMDFe, ClonadoEmitidoCanceladoEConsultado) {
    const int origem = registro();
    TFormMDF l;
    l.resize(1000, 600);
    l.show();
    l.Listar(origem);
    // Accepts the clone as it comes: the copied data must be enough to save and to be authorised
    // without typing anything.
    aoAbrir = [this](QDialog& d) {
        auto* e = qobject_cast<TFormMDF2*>(&d);
        ASSERT_TRUE(e);
        banco.dialogos().respostas = {true};
        ASSERT_TRUE(e->Iniciar());
        e->btnSalvar->click();
    };
    l.btnClonar->click();
    EXPECT_EQ(banco.dialogos().perguntas,
              QStringList({QStringLiteral("Confirma a clonagem da MDF selecionada?")}));
    ASSERT_EQ(l.QtdRegistros, 2);
    const int id = l.IdAtual();
    ASSERT_NE(id, origem);
    // The clone takes the next number of the sequence, not the number of its source.
    EXPECT_EQ(inteiro("SELECT NMDF" + onde(id)), 151);

    l.btnTransmitir->click();
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100) << texto("SELECT XMOTIVO" + onde(id)).toStdString();
    conferirProc(id, QStringLiteral("clonado"));
    // Read before the cancellation, to be compared with the protocol the event quotes.
    const QString protocolo = texto("SELECT NPROT" + onde(id));
    // Authorised: neither sent, consulted nor deleted again.
    banco.dialogos().avisos.clear();
    l.btnTransmitir->click();
    EXPECT_EQ(banco.dialogos().avisos, QStringList({QStringLiteral("Já autorizada!")}));

    const QString justificativa = QStringLiteral("MDF Cancelada devido a erro nos dados.");
    banco.dialogos().respostasEntrada = {justificativa};
    autoridade->limpar();
    l.btnCancelarMDF->click();
    EXPECT_TRUE(autoridade->erros().isEmpty()) << autoridade->erros().join('\n').toStdString();
    // The pause of 4000 ms is recorded by the test's clock, so it can be checked here.
    EXPECT_EQ(relogio.esperas().count(4000), 1);
    // value(0) gives an empty request when none arrived, so the field checks below fail instead of
    // reading past the list.
    const testsupport::sefaz::Pedido evento =
        autoridade->pedidos(QStringLiteral("MDFeRecepcaoEvento")).value(0);
    EXPECT_EQ(evento.Campo(QStringLiteral("xJust")), justificativa);
    EXPECT_EQ(evento.Campo(QStringLiteral("nProt")), protocolo);
    // One consultation goes with the event, and the row ends at 101, cancelled.
    EXPECT_EQ(autoridade->pedidos(QStringLiteral("MDFeConsulta")).size(), 1);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 101) << texto("SELECT XMOTIVO" + onde(id)).toStdString();
    EXPECT_EQ(l.IdAtual(), id);
    EXPECT_EQ(corDoStatus(l, id), QColor(245, 169, 169));
    EXPECT_FALSE(l.btnEncerrar->isEnabled());
    // Makes the source current, so that the clone's cell shows its unselected red.
    l.Listar(origem);
    EXPECT_EQ(corDoStatus(l, id), QColor(255, 0, 0));
    foto(l, QStringLiteral("FormMDF_Cancelado"));
    banco.dialogos().avisos.clear();
    l.Listar(id);
    l.btnCancelarMDF->click();
    EXPECT_EQ(banco.dialogos().avisos, QStringList({QStringLiteral("Cancelada!")}));
}

TEST_F(ListaMDFe, NaoEnviadoPassaPelaGuardaDoCancelamento) {
    // Built and signed, never sent: the guard lets the cancellation through and the authority refuses it.
    const int id = assinado();
    TFormMDF l;
    l.Listar(id);
    banco.dialogos().respostasEntrada = {QStringLiteral("MDF Cancelada devido a erro nos dados.")};
    // The engine raises the authority's refusal to the program's error handler; nothing is stored.
    try {
        l.btnCancelarMDF->click();
        // Reached only if the click returned normally, which would mean the refusal was lost.
        ADD_FAILURE() << "the refusal was not reported";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Rejeição: MDFe não consta na base de dados da SEFAZ"));
    }
    // It reached the authority.
    EXPECT_FALSE(autoridade->pedidos().isEmpty());
    EXPECT_TRUE(autoridade->erros().isEmpty()) << autoridade->erros().join(u'\n').toStdString();
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 0);
    // A refused cancellation must leave no event behind, just as the status above stays at 0.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF_EVENTOS WHERE ID_MDF = %1").arg(id)), 0);
}

TEST_F(ListaMDFe, EmailAosMotoristasDevolveAJanela) {
    // Built and signed, not sent: the stored XML carries no authorisation.
    const int id = assinado();
    TFormMDF l;
    l.Listar(id);
    // No does nothing.
    l.btnEmail->click();
    EXPECT_EQ(banco.dialogos().perguntas,
              QStringList({QStringLiteral("Deseja enviar MDF por email aos Motoristas?")}));
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty());

    // Yes: the engine reports its steps in the window while it runs; a manifest the authority did not
    // authorise is refused, and the window comes back enabled without the bar.
    TKdBase base;
    // The engine's progress goes through this global object; it points to a local, so it is
    // cleared right after the click.
    Base = &base;
    QStringList passos;
    QList<bool> durante;
    // Takes a sample at each step of the bar. "durante" gets true when the window is enabled or
    // the bar hidden, so a list without true means that both held at every step. isHidden is used
    // because this list is never shown, and isVisible would be false throughout.
    QObject::connect(l.ProgressBarra, &QProgressBar::valueChanged, [&](int) {
        passos << l.LabelStatus->text();
        durante << (l.isEnabled() || l.ProgressBarra->isHidden());
    });
    banco.dialogos().respostas = {true};
    l.btnEmail->click();
    Base = nullptr;
    EXPECT_EQ(passos.value(0), QStringLiteral("Definindo Locais..."));
    EXPECT_FALSE(durante.contains(true));
    EXPECT_EQ(banco.dialogos().avisos,
              QStringList({QStringLiteral("Só é permitido o envio de MDFs autorizadas!")}));
    EXPECT_TRUE(l.isEnabled());
    EXPECT_TRUE(l.ProgressBarra->isHidden());
    // The text callback must be gone once the sending ends, so that no later progress reaches a
    // window that may have closed.
    EXPECT_FALSE(base.OnProgressoTexto);
}

} // namespace
