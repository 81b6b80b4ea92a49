// The CT-e list and the rejection window offscreen over a real embedded database and the fake tax
// authority of São Paulo, driven by their own buttons: the month's list with its per-status guards and
// the status colours read from the painted grid, sending, consulting, cancelling, the export read back by
// xmllint and pdftotext, the mail and the package reaching the engine, the correction letters and the
// events opened; the disagreement of another carrier's CT-e registered (135), printed and exported.
// Screenshots under test-artifacts/ui.
#include "tests/fiscal/transport/ui/cte/ListaCTe.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "cte/services/McCTe.h"
#include "dfe/util/DFeUtil.h"
#include "fiscal/transport/ui/cte/UnitRejeicaoCTE.h"
#include "platform/core/Relogio.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

using testecte::ListaCTe;
using testecte::textoPdf;

// A valid CT-e key of another carrier (model 57) with the given number.
QString chaveTerceiro(int numero) {
    return MontarChaveAcesso(35, QStringLiteral("99888777000160"), 1, QDate(2026, 3, 10), numero, 1, 12345678,
                             57);
}

// The titles of the shown columns, left to right as the header places them.
QStringList titulosVisiveis(QTableView* grade) {
    QStringList t;
    const QHeaderView* h = grade->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logica = h->logicalIndex(v);
        if (!grade->isColumnHidden(logica))
            t << grade->model()->headerData(logica, Qt::Horizontal).toString();
    }
    return t;
}

// The windows' first activation, as showing them runs it.
struct JanelaListaCTe : TFormCTE {
    using TFormCTE::AoAtivar;
};

// ---------------------------------------------------------------- list

TEST_F(ListaCTe, MesVazioSoDeixaNovoPendentesTomadorEPeriodo) {
    TFormCTE j;
    EXPECT_EQ(j.windowTitle(), QStringLiteral("MERCADO TESTE - CTE"));
    EXPECT_EQ(j.LabelQTD->text(), QStringLiteral("0 CTEs"));
    EXPECT_EQ(j.LabelTotal->text(), QStringLiteral("Total: R$ 0,00"));
    EXPECT_EQ(j.LabelSelecionado->text(), QStringLiteral("Tomador: "));
    EXPECT_EQ(j.LabelTomador->text(), QStringLiteral("Todos Tomadores"));
    EXPECT_FALSE(j.ProgressBarra->isVisibleTo(&j));
    for (QPushButton* b : j.findChildren<QPushButton*>()) {
        const bool livre = b == j.btnNovo || b == j.btnListarPendenstes;
        EXPECT_EQ(b->isEnabled(), livre) << b->objectName().toStdString();
    }
    EXPECT_TRUE(j.btnBuscaTomador->isEnabled());
    EXPECT_FALSE(j.btnLimpaTomador->isEnabled());
    EXPECT_TRUE(j.dtpPeriodo->isEnabled());
}

TEST_F(ListaCTe, ListaDoMesComTotalCoresEGuardas) {
    registro(); // creates the parties
    sql(QStringLiteral("DELETE FROM CTE"));
    const int autorizada = linha(100, 1234.5);
    const int cancelada = linha(101, 300);
    const int evento = linha(135, 50);
    const int nova = linha(0, 70);
    const int rejeitada = linha(204, 80);
    linha(100, 999, -2);

    TFormCTE j;
    j.show();
    QApplication::processEvents();
    EXPECT_EQ(j.Quantidade, 5);
    EXPECT_EQ(j.LabelQTD->text(), QStringLiteral("5 CTEs"));
    // Only the authorised service of the month counts.
    EXPECT_EQ(j.LabelTotal->text(), QStringLiteral("Total: R$ 1.234,50"));
    for (QPushButton* b : j.findChildren<QPushButton*>())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // The status cell: green or red with white text, money green or light red when selected, the
    // grid's plain white for any other status.
    const struct {
        int id;
        QColor fundo, selecionada;
    } cores[] = {{autorizada, QColor(0, 128, 0), QColor(192, 220, 192)},
                 {cancelada, QColor(255, 0, 0), QColor(245, 169, 169)},
                 {evento, QColor(Qt::white), QApplication::palette().color(QPalette::Highlight)},
                 {nova, QColor(Qt::white), QApplication::palette().color(QPalette::Highlight)},
                 {rejeitada, QColor(Qt::white), QApplication::palette().color(QPalette::Highlight)}};
    for (const auto& c : cores) {
        selecionar(j, c.id);
        QApplication::processEvents();
        const int linhaSelecionada = j.BufDados.RecNo() - 1;
        EXPECT_EQ(corStatus(j, linhaSelecionada), c.selecionada) << c.id;
        const int outra = linhaSelecionada == 0 ? 1 : 0;
        j.BufDados.SetRecNo(outra + 1);
        const int idOutra = j.IdAtual();
        selecionar(j, idOutra);
        QApplication::processEvents();
        EXPECT_EQ(corStatus(j, linhaSelecionada), c.fundo) << c.id;
    }
    selecionar(j, autorizada);
    foto(j, QStringLiteral("FormCTE"));
    EXPECT_EQ(titulosVisiveis(j.DBGridDados),
              QStringList({QStringLiteral("Data/Hora"), QStringLiteral("Série"), QStringLiteral("Número"),
                           QStringLiteral("Chave"), QStringLiteral("Valor"), QStringLiteral("Status"),
                           QStringLiteral("Protocolo")}));

    // The row's taker and reason.
    EXPECT_EQ(j.LabelSelecionado->text(), QStringLiteral("Tomador: FANT DESTINATARIO, CPF: 529.982.247-25"));
    EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: Motivo 100"));

    // Editing, sending and consulting stop at 100 and 101; cancelling stops at 101 only.
    const struct {
        int id;
        QPushButton* botao;
        const char* aviso;
    } guardas[] = {
        {autorizada, j.btnEditar, "Já autorizada!"},    {autorizada, j.btnTransmitir, "Já autorizada!"},
        {autorizada, j.btnConsultar, "Já autorizada!"}, {cancelada, j.btnEditar, "Cancelada!"},
        {cancelada, j.btnTransmitir, "Cancelada!"},     {cancelada, j.btnConsultar, "Cancelada!"},
        {cancelada, j.btnCancelarCTE, "Cancelada!"},    {cancelada, j.btnExcluir, "Cancelada!"}};
    for (const auto& g : guardas) {
        selecionar(j, g.id);
        avisos().clear();
        g.botao->click();
        EXPECT_EQ(avisos(), QStringList({QString::fromUtf8(g.aviso)})) << g.botao->objectName().toStdString();
    }
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_TRUE(sefaz.pedidos().isEmpty());
}

TEST_F(ListaCTe, TomadorFiltraEExclusaoSelecionaAVizinha) {
    registro();
    sql(QStringLiteral("DELETE FROM CTE"));
    const int a = linha(0, 10), b = linha(0, 20), c = linha(0, 30);
    const int outro = cliente("OUTRO TOMADOR", "11444777000161");
    sql(QStringLiteral("UPDATE CTE SET ID_TOMADOR = %1 WHERE ID = %2").arg(outro).arg(c));
    clienteEscolhido = outro;
    TFormCTE j;
    j.btnBuscaTomador->click();
    EXPECT_EQ(j.IDTomador, outro);
    EXPECT_EQ(j.Quantidade, 1);
    EXPECT_TRUE(j.LabelTomador->text().startsWith(QStringLiteral("Tomador Nº: %1 - ").arg(outro)))
        << j.LabelTomador->text().toStdString();
    EXPECT_TRUE(j.btnLimpaTomador->isEnabled());
    j.btnLimpaTomador->click();
    EXPECT_EQ(j.IDTomador, 0);
    EXPECT_EQ(j.Quantidade, 3);

    // Outside administrator mode nothing is deleted; then the first row (newest) goes and the new first
    // row is selected; a middle row gives its place to the row above it.
    selecionar(j, c);
    j.btnExcluir->click();
    EXPECT_EQ(avisos(),
              QStringList({QStringLiteral("Entre em contato com o suporte para realizar essa exclusão.")}));
    config.SetADM(true);
    banco.dialogos().respostas = {false};
    j.btnExcluir->click();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE")), 3);
    banco.dialogos().respostas = {true};
    j.btnExcluir->click();
    EXPECT_EQ(banco.dialogos().perguntas.last(), QStringLiteral("Confirma a exclusão da CTE selecionada?"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*)") + onde(c)), 0);
    EXPECT_EQ(j.IdAtual(), b);
    j.AtualizarLista(a);
    banco.dialogos().respostas = {true};
    j.btnExcluir->click();
    EXPECT_EQ(j.IdAtual(), b);
    EXPECT_EQ(j.Quantidade, 1);
}

// New, clone and edit open the editor on the row; the list then stands on the CT-e the editor leaves.
// A clone that did not happen opens nothing on the source row and says so.
TEST_F(ListaCTe, EditorECartasAbremSobreALinha) {
    registro();
    sql(QStringLiteral("DELETE FROM CTE"));
    const int a = linha(0, 10), b = linha(0, 20);
    QList<QPair<int, int>> pedidos; // Acao and ID_CTE as the list set them
    int devolver = 0;
    bool clonar = true;
    aoAbrir = [&](QDialog& j) {
        if (j.property("Acao").isValid()) {
            pedidos << qMakePair(j.property("Acao").toInt(), j.property("ID_CTE").toInt());
            if (j.property("Acao").toInt() != 2 || clonar)
                j.setProperty("Acao", 3);
            if (devolver > 0)
                j.setProperty("ID_CTE", devolver);
        }
    };
    TFormCTE j;
    selecionar(j, a);
    devolver = b;
    j.btnNovo->click();
    EXPECT_EQ(j.IdAtual(), b);
    devolver = a;
    j.btnEditar->click();
    EXPECT_EQ(j.IdAtual(), a);
    devolver = b;
    j.btnClonar->click();
    EXPECT_EQ(j.IdAtual(), b);
    devolver = 0;
    clonar = false;
    j.btnClonar->click();
    EXPECT_EQ(j.IdAtual(), b);
    EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: CTE não clonada."));
    EXPECT_EQ(pedidos, (QList<QPair<int, int>>{{1, 0}, {3, b}, {2, a}, {2, b}}));
    j.btnCartaCorrecao->click();
    EXPECT_EQ(abertas, QStringList({QStringLiteral("FormCTE_2"), QStringLiteral("FormCTE_2"),
                                    QStringLiteral("FormCTE_2"), QStringLiteral("FormCTE_2"),
                                    QStringLiteral("FormCTE_CartaCorrecao")}));
    EXPECT_EQ(j.IdAtual(), b);
}

TEST_F(ListaCTe, PendentesLevamAoMesDaPrimeiraOuADataVazia) {
    registro();
    sql(QStringLiteral("DELETE FROM CTE"));
    const int antiga = linhaEm(0, 10, QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    linhaEm(100, 10, QDateTime(QDate(2025, 12, 15), QTime(10, 0)));
    TFormCTE j;
    j.btnListarPendenstes->click();
    EXPECT_EQ(j.dtpPeriodo->date(), QDate(2026, 1, 15));
    EXPECT_EQ(j.IdAtual(), antiga);
    sql(QStringLiteral("UPDATE CTE SET CSTAT = 100"));
    j.btnListarPendenstes->click();
    EXPECT_EQ(DataDe(j.dtpPeriodo), TDateTime(0));
    EXPECT_EQ(j.Quantidade, 0);
}

// ---------------------------------------------------------------- actions reaching the engine

TEST_F(ListaCTe, TransmiteExportaCancelaEConsulta) {
    const int id = registro();
    const QTemporaryDir automatica;
    config.SetLocalExportNFAuto(automatica.path());
    TFormCTE j;
    selecionar(j, id);
    j.btnTransmitir->click();
    ASSERT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    EXPECT_EQ(j.CStatAtual(), 100);
    EXPECT_EQ(impressos, QStringList({QStringLiteral("DACTE")}));
    const QString chave = texto(QStringLiteral("SELECT CHAVE") + onde(id));
    // Authorised with an automatic export folder: its XML and DACTE are there at once.
    EXPECT_TRUE(QFile::exists(automatica.filePath(chave + QStringLiteral(".xml"))));
    EXPECT_TRUE(QFile::exists(automatica.filePath(chave + QStringLiteral("-cte.pdf"))));

    // The export to a chosen folder: a cancelled chooser writes nothing.
    const QString destino = artifactsDir(QStringLiteral("cte")) + QStringLiteral("/lista");
    QDir(destino).removeRecursively();
    QDir().mkpath(destino);
    sistema.respostas = {QString(), destino};
    j.btnExportar->click();
    EXPECT_TRUE(QDir(destino).isEmpty());
    j.btnExportar->click();
    EXPECT_EQ(sistema.titulos.last(), QStringLiteral("Selecione o Local para Exportação"));
    const QString xml = destino + u'/' + chave + QStringLiteral(".xml");
    const QString pdf = destino + u'/' + chave + QStringLiteral("-cte.pdf");
    ASSERT_TRUE(QFile::exists(xml));
    EXPECT_TRUE(SchemaConfere(xml, schemasDir() + QStringLiteral("/cte/procCTe_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(xml, {QStringLiteral("infCte")},
                                  QStringLiteral("http://www.portalfiscal.inf.br/cte")));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(textoPdf(pdf).remove(u' ').contains(chave)) << pdf.toStdString();
    EXPECT_TRUE(j.isEnabled());
    EXPECT_FALSE(j.ProgressBarra->isVisibleTo(&j));

    // The whole list exported to a folder, row by row, and the cursor back on the first row.
    const QTemporaryDir periodo;
    sistema.respostas = {periodo.path()};
    j.btnExportarPeriodoTomador->click();
    EXPECT_EQ(QDir(periodo.path()).entryList(QDir::Files),
              QStringList({chave + QStringLiteral("-cte.pdf"), chave + QStringLiteral(".xml")}));
    EXPECT_EQ(j.ProgressBarra->value(), 1);
    EXPECT_EQ(j.IdAtual(), id);
    EXPECT_TRUE(j.isEnabled());

    // Cancelled with the justification asked, then consulted: 101, painted red.
    banco.dialogos().respostasEntrada << QStringLiteral("CTE Cancelada devido a erro nos dados.");
    j.btnCancelarCTE->click();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    ASSERT_EQ(banco.dialogos().entradas.size(), 1);
    EXPECT_EQ(banco.dialogos().entradas.first().titulo, QStringLiteral("Cancelamento de CTE"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_EVENTOS WHERE ID_CTE = %1").arg(id)), 1);
    EXPECT_EQ(j.CStatAtual(), 101) << j.LabelStatus->text().toStdString();
    EXPECT_EQ(j.IdAtual(), id);
    // The grid shows the row as stored now, not the authorisation it showed before.
    QApplication::processEvents();
    const QModelIndex atual = j.DBGridDados->currentIndex();
    ASSERT_TRUE(atual.isValid());
    for (const char* campo : {"CSTAT", "NPROT", "XMOTIVO"}) {
        const int coluna = ColunaDe(j.BufDados, QString::fromLatin1(campo));
        ASSERT_GE(coluna, 0) << campo;
        EXPECT_EQ(j.DBGridDados->model()->index(atual.row(), coluna).data().toString(),
                  texto(QStringLiteral("SELECT %1").arg(QString::fromLatin1(campo)) + onde(id)))
            << campo;
    }
    EXPECT_TRUE(j.LabelStatus->text().endsWith(texto(QStringLiteral("SELECT XMOTIVO") + onde(id))))
        << j.LabelStatus->text().toStdString();

    // The events of the row, the correction letters and the mail to the taker go where they belong.
    j.btnEventos->click();
    EXPECT_EQ(eventos, QStringList({QStringLiteral("57:%1").arg(id)}));
    avisos().clear();
    banco.dialogos().respostas = {false, true};
    j.btnEnviarEmailTomador->click();
    EXPECT_TRUE(avisos().isEmpty());
    j.btnEnviarEmailTomador->click();
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("Só é permitido o envio de CTEs autorizadas!")}));
    EXPECT_TRUE(j.isEnabled());
}

// An action that fails after it changed the row (authorised and stored, then the DACTE's printer fails)
// still leaves the list on the row as stored, before the failure reaches the operator.
TEST_F(ListaCTe, LinhaComoGravadaDepoisDeUmaAcaoQueFalha) {
    TCTE::ImprimirCTe = [](cte::TMcCTe&) { throw Exception(QStringLiteral("Impressora desligada")); };
    const int id = registro();
    TFormCTE j;
    selecionar(j, id);
    ASSERT_EQ(j.CStatAtual(), 0);
    EXPECT_ANY_THROW(j.btnTransmitirClick());
    ASSERT_EQ(texto(QStringLiteral("SELECT CSTAT") + onde(id)), QStringLiteral("100"));
    EXPECT_EQ(j.IdAtual(), id);
    EXPECT_EQ(j.CStatAtual(), 100);
    const QModelIndex atual = j.DBGridDados->currentIndex();
    ASSERT_TRUE(atual.isValid());
    for (const char* campo : {"CSTAT", "NPROT"})
        EXPECT_EQ(j.DBGridDados->model()
                      ->index(atual.row(), ColunaDe(j.BufDados, QString::fromLatin1(campo)))
                      .data()
                      .toString(),
                  texto(QStringLiteral("SELECT %1").arg(QString::fromLatin1(campo)) + onde(id)))
            << campo;
}

TEST_F(ListaCTe, RejeitadaFicaNoEstadoMontadoEConsultaEmSeguida) {
    sefaz.roteiro(QStringLiteral("CTeRecepcaoSincV4"), [this](const Pedido& p) {
        const PerfilCTe& perfil = PerfilCTe::instancia();
        const QByteArray prot = perfil.Prot(
            perfil.ChaveDoDocumento(p.dados), 204, QStringLiteral("Rejeição: Duplicidade de CT-e"),
            sefaz.livro().novoProtocolo(), PerfilCTe::DigestDoDocumento(p.dados), sefaz.contexto());
        Resposta r;
        r.retorno =
            perfil.RetRecepcao(QStringLiteral("retCTe"), 204, QStringLiteral("Rejeição: Duplicidade de CT-e"),
                               prot, sefaz.contexto());
        return r;
    });
    const int id = registro();
    TFormCTE j;
    selecionar(j, id);
    j.btnTransmitir->click();
    ASSERT_FALSE(avisos().isEmpty());
    EXPECT_TRUE(
        avisos().front().startsWith(QStringLiteral("cStat: 204\rxMotivo: Rejeição: Duplicidade de CT-e")))
        << avisos().front().toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT") + onde(id)), j.CStatAtual());
    EXPECT_EQ(texto(QStringLiteral("SELECT CHAVE") + onde(id)).size(), 44);
    // A duplicate is consulted by the engine (the authority does not hold it authorised); left at 0, the
    // list consulted the authority about it again at once.
    EXPECT_EQ(sefaz.pedidos(QStringLiteral("CTeConsultaV4")).size(), 2);
    EXPECT_TRUE(impressos.isEmpty());
}

// "Cancelar" from the list: the authority registers the cancellation, and the list's own consultation
// answers cancelled without listing the event, as an authority may. The registration cancelled the row
// (101 with the event's protocol); nothing says the cancellation lacks its event, and "Consultar"
// afterwards agrees: "Cancelada!", nothing sent.
TEST_F(ListaCTe, CanceladaPeloRegistroMesmoSemOEventoNaConsulta) {
    const int id = registro();
    TFormCTE j;
    selecionar(j, id);
    j.btnTransmitir->click();
    ASSERT_EQ(j.CStatAtual(), 100);
    const QString autorizacao = texto(QStringLiteral("SELECT NPROT") + onde(id));
    sefaz.reescrever(QStringLiteral("CTeConsultaV4"), [](const Pedido&, const QByteArray& r) {
        QByteArray semEvento = xml::TrocarTexto(r, QStringLiteral("cStat"), QStringLiteral("101"), true);
        for (const QByteArray& e : xml::Elementos(semEvento, "procEventoCTe"))
            semEvento.replace(e, QByteArray());
        return semEvento;
    });
    const qsizetype consultas = sefaz.pedidos(QStringLiteral("CTeConsultaV4")).size();
    banco.dialogos().respostasEntrada << QStringLiteral("CTE Cancelada devido a erro nos dados.");
    avisos().clear();
    j.btnCancelarCTE->click();
    EXPECT_GT(sefaz.pedidos(QStringLiteral("CTeConsultaV4")).size(), consultas) << "not consulted";
    EXPECT_EQ(j.CStatAtual(), 101);
    const QString protocolo = texto(QStringLiteral("SELECT NPROT") + onde(id));
    EXPECT_FALSE(protocolo.isEmpty());
    EXPECT_NE(protocolo, autorizacao);
    EXPECT_TRUE(avisos().filter(QStringLiteral("sem o seu evento")).isEmpty())
        << avisos().join(u'|').toStdString();

    avisos().clear();
    const qsizetype antes = sefaz.pedidos(QStringLiteral("CTeConsultaV4")).size();
    j.btnConsultar->click();
    sefaz.reescrever(QStringLiteral("CTeConsultaV4"), nullptr);
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("Cancelada!")});
    EXPECT_EQ(sefaz.pedidos(QStringLiteral("CTeConsultaV4")).size(), antes);
    EXPECT_EQ(texto(QStringLiteral("SELECT NPROT") + onde(id)), protocolo);
}

// "Transmitir" left the CT-e pending (its send got no answer), so the list consults it at once: an answer
// that the authority does not know it (217) only says it was not sent and is not shown; a consultation
// that fails (no answer either) is told.
TEST_F(ListaCTe, ConsultaAposTransmitirSoCalaONaoEncontrado) {
    const struct {
        const char* nome;
        bool consultaForaDoAr;
        int avisosDaConsulta;
    } casos[] = {{"217", false, 0}, {"fora do ar", true, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sefaz.foraDoAr(true, c.consultaForaDoAr ? QStringList{QStringLiteral("CTeRecepcaoSincV4"),
                                                              QStringLiteral("CTeConsultaV4")}
                                                : QStringList{QStringLiteral("CTeRecepcaoSincV4")});
        const int id = registro();
        TFormCTE j;
        selecionar(j, id);
        avisos().clear();
        const qsizetype consultas = sefaz.pedidos(QStringLiteral("CTeConsultaV4")).size();
        j.btnTransmitir->click();
        sefaz.foraDoAr(false);
        EXPECT_GT(sefaz.pedidos(QStringLiteral("CTeConsultaV4")).size(), consultas) << "not consulted";
        EXPECT_NE(j.CStatAtual(), 100);
        EXPECT_EQ(avisos().filter(QStringLiteral("A consulta após a transmissão falhou")).size(),
                  c.avisosDaConsulta)
            << avisos().join(u'|').toStdString();
    }
}

TEST_F(ListaCTe, PacoteDoMesComCTeACorrigirPosicionaNela) {
    registro();
    sql(QStringLiteral("DELETE FROM CTE"));
    linha(100, 10);
    const int pendente = linha(0, 20);
    linha(100, 30);
    TFormCTE j;
    j.AtualizarLista(0);
    ASSERT_NE(j.IdAtual(), pendente);
    banco.dialogos().respostas = {false};
    j.btnMandarContabilidade->click();
    EXPECT_EQ(banco.dialogos().perguntas,
              QStringList({QStringLiteral("Deseja enviar os XMLs das CTEs para a contabilidade?")}));
    EXPECT_TRUE(avisos().isEmpty());
    banco.dialogos().respostas = {true};
    j.btnMandarContabilidade->click();
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("Existem ctes que necessitam de correção!")}));
    EXPECT_EQ(j.IdAtual(), pendente);
    EXPECT_TRUE(j.isEnabled());
    EXPECT_FALSE(j.ProgressBarra->isVisibleTo(&j));
}

// Opened by the start-up for last month's package: no question, the package runs, the window closes.
TEST_F(ListaCTe, ModoAutomaticoMandaOMesAnteriorSemPerguntarEFecha) {
    registro();
    sql(QStringLiteral("DELETE FROM CTE"));
    const int pendente = linha(0, 20, -1);
    JanelaListaCTe j;
    bool fechada = false;
    QObject::connect(&j, &QDialog::rejected, [&fechada] { fechada = true; });
    j.setProperty("EnvioMensal", true);
    EXPECT_TRUE(j.EnvioAutomatico);
    j.AoAtivar();
    QApplication::processEvents();
    EXPECT_TRUE(banco.dialogos().perguntas.isEmpty());
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("Existem ctes que necessitam de correção!")}));
    EXPECT_EQ(j.dtpPeriodo->date().month(), relogio.agora().date().addMonths(-1).month());
    EXPECT_EQ(j.IdAtual(), pendente);
    EXPECT_TRUE(fechada);
}

// ---------------------------------------------------------------- rejection of other carriers' CT-e

TEST_F(ListaCTe, RejeicaoRegistraEnviaImprimeExportaEExclui) {
    TFormRejeicaoCTE j;
    j.Listar(0);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Rejeição de CTE e CTEOS de Terceiros"));
    for (QPushButton* b : {j.btnTransmitir, j.btnImprimir, j.btnExportar, j.btnExcluir})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // Digits only on leaving the key; a short key or a wrong check digit stores nothing.
    const QString chave = chaveTerceiro(77);
    QString errada = chave;
    errada[43] = QChar(u'0' + (chave[43].digitValue() + 1) % 10);
    for (const QString& k : {chave.left(43), errada}) {
        avisos().clear();
        j.EditChave->setText(k.left(10) + QStringLiteral(" .") + k.mid(10));
        j.EditChaveExit();
        EXPECT_EQ(j.EditChave->text(), k);
        j.btnAdicionarChave->click();
        EXPECT_EQ(avisos(), QStringList({QStringLiteral("Chave inválida!")}));
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_REJEICAO")), 0);

    j.EditChave->setText(chave);
    j.btnAdicionarChave->click();
    ASSERT_EQ(j.QtdRegistros, 1);
    EXPECT_EQ(titulosVisiveis(j.DBGridDados),
              QStringList({QStringLiteral("Data Hora"), QStringLiteral("Chave"), QStringLiteral("Status"),
                           QStringLiteral("Protocolo")}));
    const int id = j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    // The same key again: the operation's warning, and the existing row stays selected.
    const QString outra = chaveTerceiro(78);
    j.EditChave->setText(outra);
    j.btnAdicionarChave->click();
    ASSERT_EQ(j.QtdRegistros, 2);
    const int idOutra = j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    ASSERT_NE(idOutra, id);
    avisos().clear();
    j.EditChave->setText(chave);
    j.btnAdicionarChave->click();
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("Chave já cadastrada")}));
    EXPECT_EQ(j.QtdRegistros, 2);
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), id);

    // Sent with the typed reason: the authority's answer lands in that very row.
    j.EditMotivo->setText(QStringLiteral("Serviço não contratado por esta empresa."));
    j.btnTransmitir->click();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    ASSERT_EQ(sefaz.pedidos(QStringLiteral("CTeRecepcaoEventoV4")).size(), 1);
    // The CT-e's texts go without accents.
    EXPECT_EQ(sefaz.pedidos().last().Campo(QStringLiteral("xObs")),
              QStringLiteral("SERVICO NAO CONTRATADO POR ESTA EMPRESA."));
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), id);
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger(), 135);
    const QString protocolo = j.BufDados.FieldByName(QStringLiteral("PROTOCOLO")).AsString();
    EXPECT_EQ(protocolo.size(), 15);
    EXPECT_EQ(j.LabelStatus->text(),
              QStringLiteral("Status: ") + j.BufDados.FieldByName(QStringLiteral("XMOTIVO")).AsString());
    j.show();
    QApplication::processEvents();
    foto(j, QStringLiteral("FormRejeicaoCTE"));

    // Exported: the event's PDF and its XML, named by the event and the key.
    const QString destino = artifactsDir(QStringLiteral("events")) + QStringLiteral("/rejeicao-cte");
    QDir(destino).removeRecursively();
    QDir().mkpath(destino);
    sistema.respostas = {destino};
    j.btnExportar->click();
    EXPECT_EQ(sistema.titulos.last(), QStringLiteral("Selecione o local para exportação..."));
    const QString xml = destino + QStringLiteral("/610110") + chave + QStringLiteral("001-procEventoCTe.xml");
    ASSERT_TRUE(QFile::exists(xml)) << QDir(destino).entryList().join(u' ').toStdString();
    EXPECT_TRUE(SchemaConfere(xml, schemasDir() + QStringLiteral("/cte/procEventoCTe_v4.00.xsd")));
    const QStringList pdfs = QDir(destino).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    const QString relatorio = textoPdf(destino + u'/' + pdfs.first());
    EXPECT_TRUE(relatorio.contains(QStringLiteral("PRESTAÇÃO DE SERVIÇO EM DESACORDO")));
    EXPECT_TRUE(relatorio.contains(QStringLiteral("SERVICO NAO CONTRATADO POR ESTA EMPRESA.")));
    EXPECT_TRUE(relatorio.contains(protocolo)) << relatorio.toStdString();

    // A registered disagreement is kept; a row never sent goes without a question, its neighbour selected.
    avisos().clear();
    j.btnExcluir->click();
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("Rejeição já enviada!")}));
    // Registered with an alert (134) is registered too.
    sql(QStringLiteral("UPDATE CTE_REJEICAO SET CSTAT = 134 WHERE ID = %1").arg(id));
    j.Listar(id);
    avisos().clear();
    j.btnExcluir->click();
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("Rejeição já enviada!")}));
    j.Listar(idOutra);
    ASSERT_EQ(j.BufDados.FieldByName(QStringLiteral("CHAVE")).AsString(), outra);
    j.btnExcluir->click();
    EXPECT_EQ(j.QtdRegistros, 1);
    EXPECT_TRUE(banco.dialogos().perguntas.isEmpty());
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), id);
}

} // namespace
