// The stored events window of the fiscal window kit offscreen over a real embedded database, each family's
// reader and printer registered as the program does: listing, import of an event file of the document
// (and refusal of another's), printing and PDF export, the two-question delete. Screenshots under
// test-artifacts/ui.
#include "dfe/util/DFeUtil.h"
#include "fiscal/comum/ui/UnitEventos.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "platform/core/KdSistemaUI.h"
#include "shell/LigacoesJanelas.h"
#include "tests/nfe/services/distribuicao/ComumDistribuicao.h"
#include "tests/sales/BancoVendas.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace testsupport;

const QString kCNPJ = QStringLiteral("11222333000181");

QString chave(int numero, const QString& cnpj = kCNPJ) {
    return MontarChaveAcesso(35, cnpj, 1, QDate(2026, 3, 10), numero, 1, 12345678, 55);
}

class JanelasFiscais : public BancoVendas {
  protected:
    JanelasFiscais() {
        ligacoes::InstalarEventos();
        config().SetEmissorCNPJ(kCNPJ);
        config().SetFantasiaEmissor(QStringLiteral("LOJA"));
        TFiscal::ImprimirEventoNF = [this](nfe::TMcNFe& mc, nfe::TMcNFeDANFeRL& report) {
            // The stored event prints with the printer's own defaults, as the transport families' do.
            const nfe::TMcNFeDANFeRL padrao;
            EXPECT_EQ(report.MargemSuperior, padrao.MargemSuperior);
            EXPECT_EQ(report.MargemEsquerda, padrao.MargemEsquerda);
            EXPECT_EQ(report.Sistema, padrao.Sistema);
            report.MostraPreview = false;
            report.SetPathPDF(pasta.path());
            mc.ImprimirEventoPDF();
            impressos << report.ArquivoPDF();
        };
    }
    ~JanelasFiscais() override { TFiscal::ImprimirEventoNF = nullptr; }

    int nota(const QString& k) {
        TFiscal f;
        f.Modelo = 55;
        EXPECT_TRUE(f.InserirNF());
        executar(QStringLiteral("UPDATE NF SET CSTAT = 100, CHAVE = '%1' WHERE ID = %2").arg(k).arg(f.ID_NF));
        return f.ID_NF;
    }
    int contar(const QString& sql) { return valor(sql).toInt(); }
    QString arquivo(const QString& nome, const QByteArray& dados) {
        const QString caminho = pasta.filePath(nome);
        writeFile(caminho, dados);
        return caminho;
    }
    static void foto(QWidget& w, const QString& nome) {
        w.grab().save(artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }

    QTemporaryDir pasta;
    QStringList impressos;
};

// The window's first activation, as showing it runs it.
struct Eventos : TFormEventos {
    using TFormEventos::AoAtivar;
};

TEST_F(JanelasFiscais, EventosImportaImprimeExportaEExclui) {
    const QString k = chave(10);
    const int id = nota(k);
    TKdSistemaUIFalso sistema;
    Eventos j;
    j.ID = id;
    j.Modelo = 55;
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Eventos"));

    // Empty: nothing to print, export or delete; import and delete only in administrator mode.
    j.AoAtivar();
    EXPECT_EQ(j.ComboBoxEventos->count(), 0);
    for (QPushButton* b : {j.btnImprimir, j.btnExportar, j.btnImportar, j.btnExcluir})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    config().SetADM(true);
    j.AoAtivar();
    EXPECT_TRUE(j.btnImportar->isEnabled());
    EXPECT_TRUE(j.btnExcluir->isEnabled());
    EXPECT_FALSE(j.btnImprimir->isEnabled());

    // Another note's event, and a file without any event, are refused.
    sistema.respostas = {arquivo(QStringLiteral("outra.xml"), distribuicao::ProcEventoNFe(chave(11))),
                         arquivo(QStringLiteral("nada.xml"), "<texto>nada</texto>")};
    j.btnImportar->click();
    j.btnImportar->click();
    EXPECT_EQ(dialogos().avisos,
              QStringList({QStringLiteral("Esse evento não pertence à NF selecionada!"),
                           QStringLiteral("O arquivo selecionado não contém um evento!")}));
    EXPECT_EQ(sistema.titulos.first(), QStringLiteral("Selecione o XML do Evento."));
    EXPECT_EQ(sistema.filtros.first(), QStringLiteral("Evento NF|*.xml"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS")), 0);
    // A file that cannot be read stores nothing and raises the file's error to the error handler.
    sistema.respostas = {QStringLiteral("/nonexistent-folder/evento.xml")};
    const QString erro = erroDe([&] { j.btnImportarClick(); });
    EXPECT_TRUE(erro.startsWith(
        QStringLiteral("Não foi possível abrir o arquivo \"/nonexistent-folder/evento.xml\": ")))
        << erro.toStdString();
    EXPECT_EQ(dialogos().avisos.size(), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS")), 0);

    // The note's own event, unsigned: put to the user, and taken when they say so: stored byte for byte
    // and listed with the date of the event.
    const QByteArray xml = distribuicao::ProcEventoNFe(k);
    sistema.respostas = {arquivo(QStringLiteral("cce.xml"), xml)};
    dialogos().respostas = {true};
    j.btnImportar->click();
    ASSERT_EQ(dialogos().perguntas.size(), 1);
    EXPECT_TRUE(dialogos().perguntas[0].startsWith(
        QStringLiteral("A assinatura digital do XML não foi confirmada!")));
    dialogos().perguntas.clear();
    ASSERT_EQ(j.ComboBoxEventos->count(), 1);
    const int idEvento = j.ComboBoxEventos->currentData().toInt();
    EXPECT_EQ(j.ComboBoxEventos->currentText(), QStringLiteral("Cód: %1 - 12/03/2026").arg(idEvento));
    EXPECT_TRUE(j.btnImprimir->isEnabled());
    EXPECT_TRUE(j.btnExportar->isEnabled());
    foto(j, QStringLiteral("FormEventos"));

    // Printed through the event report; exported as its PDF only; a cancelled folder does nothing.
    j.btnImprimir->click();
    ASSERT_EQ(impressos.size(), 1);
    const QString nomePdf = QStringLiteral("110110") + k + QStringLiteral("01-procEventoNFe.pdf");
    EXPECT_TRUE(impressos[0].endsWith(nomePdf)) << impressos[0].toStdString();
    const QTemporaryDir destino;
    sistema.respostas = {QString(), destino.path()};
    j.btnExportar->click();
    j.btnExportar->click();
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList({nomePdf}));

    // Deleting asks twice; a No to either keeps the event.
    dialogos().respostas = {true, false};
    j.btnExcluir->click();
    dialogos().respostas = {false};
    j.btnExcluir->click();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS")), 1);
    dialogos().respostas = {true, true};
    j.btnExcluir->click();
    EXPECT_EQ(dialogos().perguntas.mid(dialogos().perguntas.size() - 2),
              QStringList({QStringLiteral("Deseja Excluir o evento selecionado?"),
                           QStringLiteral("Essa operação não poderá ser desfeita! \rDeseja continuar?")}));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS")), 0);
    EXPECT_EQ(j.ComboBoxEventos->count(), 0);
}

// The transport families' events are read and printed by their own components (exercised with the CT-e
// and MDF-e windows); with none stored, only import and delete are offered, as for a note.
TEST_F(JanelasFiscais, EventosDeTransporteSemEventosSoImportam) {
    config().SetADM(true);
    for (int modelo : {57, 58, 67}) {
        Eventos j;
        j.ID = 1;
        j.Modelo = modelo;
        j.AoAtivar();
        EXPECT_TRUE(j.btnImportar->isEnabled()) << modelo;
        EXPECT_FALSE(j.btnImprimir->isEnabled()) << modelo;
        EXPECT_FALSE(j.btnExportar->isEnabled()) << modelo;
    }
}

} // namespace
