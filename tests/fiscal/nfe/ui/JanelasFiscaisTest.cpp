// The stored events window and the NSU window offscreen over a real embedded database: listing, import of
// an event file of the document (and refusal of another's), printing and PDF export, the two-question
// delete, the NSU period with its per-row rules, the key filter, the clean-up of summaries and keys
// added by hand or from a file. Screenshots under test-artifacts/ui.
#include "dfe/util/DFeUtil.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe/ui/UnitEventos.h"
#include "fiscal/nfe/ui/UnitNSU.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/core/Relogio.h"
#include "tests/nfe/services/distribuicao/ComumDistribuicao.h"
#include "tests/sales/BancoVendas.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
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
        config().SetEmissorCNPJ(kCNPJ);
        config().SetFantasiaEmissor(QStringLiteral("LOJA"));
        TFiscal::ImprimirEventoNF = [this](nfe::TMcNFe& mc, nfe::TMcNFeDANFeRL& report) {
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
    int contar(const QString& sql) {
        TSQLQuery& q = *dm().Consulta;
        q.Close();
        q.SetSQL(sql);
        q.Open();
        const int n = q.Fields(0).AsInteger();
        q.Close();
        dm().Transacao->Commit();
        return n;
    }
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

// ------------------------------------------------------------------------------------ NSU window

class JanelaNSU : public JanelasFiscais {
  protected:
    int linha(const QString& tipo, const QString& k, bool manifestada) {
        TSQLQuery& q = *dm().Consulta;
        q.Close();
        q.SetSQL(QStringLiteral("INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, MANIFESTADA) VALUES "
                                "(:DATA, '000000000000001', :TIPO, :CHAVE, 'Documento localizado', "
                                ":M) RETURNING ID"));
        q.ParamByName(QStringLiteral("DATA")).SetAsDate(QDateToDateTime(Relogio::atual().agora().date()));
        q.ParamByName(QStringLiteral("TIPO")).SetAsString(tipo);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsString(k);
        q.ParamByName(QStringLiteral("M")).SetAsBoolean(manifestada);
        q.Open();
        const int id = q.Fields(0).AsInteger();
        q.Close();
        dm().Transacao->Commit();
        return id;
    }
    static int visiveis(const TFormNSU& j) {
        int n = 0;
        for (int i = 0; i < j.BufDados.RecordCount(); ++i)
            n += j.DBGridDados->isRowHidden(i) ? 0 : 1;
        return n;
    }
};

TEST_F(JanelaNSU, PeriodoRegrasFiltroLimpezaEChaves) {
    const QString n = chave(21, QStringLiteral("99888777000160")),
                  m = chave(22, QStringLiteral("99888777000160"));
    const QString e = chave(23, QStringLiteral("99888777000160"));
    const int completa = linha(QStringLiteral("NOTA COMPLETA"), n, true);
    linha(QStringLiteral("RESUMO NOTA"), n, false);
    const int resumoM = linha(QStringLiteral("RESUMO NOTA"), m, false);
    linha(QStringLiteral("RESUMO EVENTO"), e, true);
    config().SetUltimoNSU(QStringLiteral("000000000000040"));
    TKdSistemaUIFalso sistema;
    TFormNSU j;
    EXPECT_EQ(j.windowTitle(), QStringLiteral("LOJA - Baixar NFs por NSU"));
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("4 registros"));
    EXPECT_EQ(j.EditUltimaNSU->text(), QStringLiteral("40"));
    EXPECT_FALSE(j.EditUltimaNSU->isEnabled());
    EXPECT_FALSE(j.Barra->isVisibleTo(&j));
    foto(j, QStringLiteral("FormNSU"));

    // Per row: a full note is not deleted, a manifested row is not manifested again.
    j.Atualizar(completa);
    EXPECT_FALSE(j.btnExcluir->isEnabled());
    EXPECT_FALSE(j.btnReconhecer->isEnabled());
    EXPECT_FALSE(j.btnTomarCiencia->isEnabled());
    j.Atualizar(resumoM);
    EXPECT_TRUE(j.btnExcluir->isEnabled());
    EXPECT_TRUE(j.btnReconhecer->isEnabled());
    EXPECT_TRUE(j.btnTomarCiencia->isEnabled());

    // Part of a key filters the grid as plain text; clearing shows every row.
    j.EditChave->setText(m.mid(25, 9));
    EXPECT_EQ(visiveis(j), 1);
    j.EditChave->setText(QStringLiteral(".*"));
    EXPECT_EQ(visiveis(j), 0);
    j.EditChave->clear();
    EXPECT_EQ(visiveis(j), 4);

    // Clean-up keeps the full note and its summary; M's summary and the event summary go.
    dialogos().respostas = {true};
    j.btnLimpar->click();
    EXPECT_EQ(dialogos().perguntas.last(), QStringLiteral("Deseja limpar todas os resumos do Periodo?"));
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("2 registros"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE CHAVE = '%1'").arg(n)), 2);

    // Keys: an invalid one typed is refused; a file with one valid key, one with a wrong digit and an
    // empty line adds one row.
    j.EditChave->setText(m.left(43) + QString::number((m.right(1).toInt() + 1) % 10));
    j.btnAdicionarChave->click();
    EXPECT_EQ(dialogos().avisos.last(), QStringLiteral("Chave inválida!"));
    sistema.respostas = {arquivo(QStringLiteral("chaves.txt"),
                                 (m + QStringLiteral("\n") + e.left(43) +
                                  QString::number((e.right(1).toInt() + 1) % 10) + QStringLiteral("\n\n"))
                                     .toUtf8())};
    j.btnImportarChaves->click();
    EXPECT_EQ(sistema.filtros.last(), QStringLiteral("Texto|*.txt"));
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("3 registros"));
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE CHAVE = '%1' AND NSU = '000000000000000' AND "
                              "XMOTIVO = 'Chave importada manualmente'")
                   .arg(m)),
        1);

    // Exporting the keys of the period through the window.
    const QTemporaryDir destino;
    sistema.respostas = {destino.path()};
    j.btnExportarChaves->click();
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(QString::fromUtf8(readFile(destino.filePath(QStringLiteral("Chaves.txt"))))
                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                  .size(),
              3);

    // A period without rows leaves only searching, adding, importing and cleaning.
    j.dtpInicio->setDate(QDate(2001, 1, 1));
    j.dtpFim->setDate(QDate(2001, 1, 2));
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("0 registros"));
    for (QPushButton* b : j.findChildren<QPushButton*>()) {
        const bool livre = b == j.btnBuscarDocumentos || b == j.btnAdicionarChave ||
                           b == j.btnImportarChaves || b == j.btnLimpar;
        EXPECT_EQ(b->isEnabled(), livre) << b->objectName().toStdString();
    }
}

// The NSU boxes and the key box are digit strings: leaving them keeps every digit and the leading zeros
// (a 44-digit key used to come back through a double with its last digits changed).
TEST_F(JanelaNSU, CaixasDeDigitosSaemComoDigitadas) {
    TFormNSU j;
    const QString chave44 = chave(7, QStringLiteral("99888777000160"));
    const struct {
        QLineEdit* edit;
        QString texto;
    } casos[] = {{j.EditUltimaNSU, QStringLiteral("000000000000123")},
                 {j.EditMaxNSU, QStringLiteral("000000000000123")},
                 {j.EditChave, chave44}};
    for (const auto& c : casos) {
        c.edit->setEnabled(true);
        c.edit->setText(c.texto);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(c.edit, &saida);
        EXPECT_EQ(c.edit->text(), c.texto) << c.edit->objectName().toStdString();
    }
}

} // namespace
