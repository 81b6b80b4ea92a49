// The stored events of a CT-e and of an MDF-e in the events window of the fiscal window kit, each family's
// reader and printer registered as the program does: the documents issued and cancelled against the fake
// authorities, their events printed (the preview), exported as PDF read back by pdftotext, deleted and
// imported again. Screenshots under test-artifacts/ui.
#include "tests/fiscal/transport/mdfe/ManifestoTeste.h"
#include "tests/fiscal/transport/ui/cte/ListaCTe.h"

#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "fiscal/comum/ui/UnitEventos.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "shell/LigacoesJanelas.h"
#include "tests/support/sefaz/PerfilMDFe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

namespace eventostransporte {

using namespace testsupport;
using namespace testsupport::sefaz;
using testecte::ListaCTe;
using testecte::textoPdf;

// The window's first activation, as showing it runs it.
struct Eventos : TFormEventos {
    using TFormEventos::AoAtivar;
};

class EventosTransporte : public ListaCTe {
  protected:
    AutoridadeMDFe sefazMDFe;

    // Closes the preview a print opens, once it is up, after a picture of it.
    static void fecharPrevia(const QString& nome, bool& vista) {
        QTimer::singleShot(50, [nome, &vista] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                vista = true;
                foto(*w, nome);
                w->close();
            } else {
                fecharPrevia(nome, vista);
            }
        });
    }

    void SetUp() override {
        ListaCTe::SetUp();
        // Each family's reader and printer, as the program registers them.
        ligacoes::InstalarEventos();
        config.SetMDFSerie(1);
        config.SetMDFNumero(150);
        TMDF::AjustarComponente = [this](mdfe::TMcMDFe& mc) {
            testemdfe::apontarParaAutoridade(mc, TabelaMDFe(sefazMDFe));
        };
        // The manifest is authorised to have an event: its DAMDFE is not this test's, and a preview would
        // wait.
        TMDF::ImprimirDAMDFE = [](mdfe::TMcMDFe&, mdfe::TMcMDFeDAMDFeRL&) {};
    }
    void TearDown() override {
        TMDF::AjustarComponente = nullptr;
        TMDF::ImprimirDAMDFE = nullptr;
        TMDF::ImprimirEventos = nullptr;
        ListaCTe::TearDown();
    }

    // An authorised and cancelled CT-e: its cancellation is the one stored event.
    int cteCancelado() {
        const int id = registro();
        TCTE e;
        e.Transmitir(id);
        banco.dialogos().respostasEntrada << QStringLiteral("CTE Cancelada devido a erro nos dados.");
        e.ID_CTE = id;
        e.Cancelar();
        return id;
    }
    // An authorised and cancelled manifest: likewise.
    int mdfeCancelado() {
        const int id =
            testemdfe::manifestoRodoviario({QStringLiteral("35260311222333000181550010000001231000003690")});
        TMDF t;
        t.Transmitir(id, 0);
        banco.dialogos().respostasEntrada << QStringLiteral("MDF Cancelada devido a erro nos dados.");
        TMDF c;
        c.ID_MDF = id;
        c.Cancelar();
        return id;
    }
};

// Each family's event printed (its preview), saved as PDF (read back), exported and imported again.
TEST_F(EventosTransporte, ImprimeExportaEImportaEventoDeCTeEDeMDFe) {
    const struct {
        int modelo;
        const char* tabela;
        const char* documento;
        const char* filtro;
        const char* alheio;
    } casos[] = {
        {57, "CTE_EVENTOS", "CTE", "Evento CTE|*.xml", "Esse evento não pertence ao CTE selecionado!"},
        {58, "MDF_EVENTOS", "MDF", "Evento MDF|*.xml", "Esse evento não pertence ao MDF selecionado!"}};
    config.SetADM(true);
    const int ids[] = {cteCancelado(), mdfeCancelado()};
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    ASSERT_TRUE(sefazMDFe.erros().isEmpty()) << sefazMDFe.erros().join(u'\n').toStdString();
    for (int i = 0; i < 2; ++i) {
        const auto& c = casos[i];
        const QString tabela = QString::fromLatin1(c.tabela);
        const QString modelo = QString::number(c.modelo);
        const QString chave =
            texto(QStringLiteral("SELECT CHAVE FROM %1 WHERE ID = %2").arg(c.documento).arg(ids[i]));
        ASSERT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), 1) << c.modelo;
        Eventos j;
        j.ID = ids[i];
        j.Modelo = c.modelo;
        j.AoAtivar();
        ASSERT_EQ(j.ComboBoxEventos->count(), 1) << c.modelo;
        for (QPushButton* b : {j.btnImprimir, j.btnExportar, j.btnImportar, j.btnExcluir})
            EXPECT_TRUE(b->isEnabled()) << c.modelo << b->objectName().toStdString();
        foto(j, QStringLiteral("FormEventos-") + modelo);

        bool vista = false;
        fecharPrevia(QStringLiteral("FormEventos-previa-") + modelo, vista);
        j.btnImprimir->click();
        EXPECT_TRUE(vista) << c.modelo;

        // The report as PDF only, named by the event, with the document's key in it.
        const QString destino = artifactsDir(QStringLiteral("events")) + QStringLiteral("/janela-") + modelo;
        QDir(destino).removeRecursively();
        QDir().mkpath(destino);
        sistema.respostas = {destino};
        j.btnExportar->click();
        const QStringList pdfs = QDir(destino).entryList(QDir::Files);
        ASSERT_EQ(pdfs.size(), 1) << c.modelo;
        EXPECT_TRUE(pdfs.first().endsWith(QStringLiteral(".pdf")));
        // Read back: the cancellation registered under the protocol of the stored answer (its last nProt).
        const QByteArray xml = valorComo(QStringLiteral("SELECT XML FROM ") + tabela,
                                         [](const TField& f) { return f.AsBytes(); });
        const int fim = int(xml.lastIndexOf("</nProt>"));
        const QString protocolo = QString::fromLatin1(xml.mid(fim - 15, 15));
        const QString relatorio = textoPdf(destino + u'/' + pdfs.first());
        EXPECT_TRUE(pdfs.first().startsWith(QStringLiteral("110111") + chave)) << pdfs.first().toStdString();
        EXPECT_TRUE(relatorio.contains(QStringLiteral("CANCELAMENTO"))) << c.modelo;
        EXPECT_TRUE(relatorio.contains(QStringLiteral("135 - Evento registrado"))) << c.modelo;
        EXPECT_TRUE(relatorio.contains(protocolo)) << c.modelo << relatorio.toStdString();

        // The stored XML written to a file, deleted, and imported again: listed with its own date.
        const QString arquivo = destino + QStringLiteral("/evento.xml");
        writeFile(arquivo, xml);
        banco.dialogos().respostas = {true, true};
        j.btnExcluir->click();
        ASSERT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), 0);
        // Another document of the family refuses it.
        j.ID = ids[i] + 1000;
        sistema.respostas = {arquivo};
        j.btnImportar->click();
        EXPECT_EQ(avisos().last(), QString::fromUtf8(c.alheio));
        j.ID = ids[i];
        sistema.respostas = {arquivo};
        // Its signer cannot be confirmed in this set-up: put to the user, who takes it.
        banco.dialogos().respostas = {true};
        j.btnImportar->click();
        EXPECT_EQ(sistema.filtros.last(), QString::fromUtf8(c.filtro));
        ASSERT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), 1) << c.modelo;
        EXPECT_EQ(j.ComboBoxEventos->count(), 1);
        EXPECT_EQ(valorComo(QStringLiteral("SELECT XML FROM ") + tabela,
                            [](const TField& f) { return f.AsBytes(); }),
                  xml);
        EXPECT_TRUE(j.ComboBoxEventos->currentText().endsWith(
            relogio.agora().date().toString(QStringLiteral("dd/MM/yyyy"))))
            << j.ComboBoxEventos->currentText().toStdString();
    }
}

// A registered cancellation (CT-e) or closing (MDF-e) that reaches the document only as a file taken into
// the events window marks its print as the row's status would: the row left authorised, the page reads
// the mark once the event is imported, and not before.
TEST_F(EventosTransporte, EventoImportadoMarcaAImpressao) {
    config.SetADM(true);
    // The event as the authority registered it, then taken off the document: the row back to authorised.
    const auto separar = [&](const QString& documento, int id) {
        const QString eventos = documento + QStringLiteral("_EVENTOS");
        const QByteArray xml =
            valorComo(QStringLiteral("SELECT XML FROM %1 WHERE ID_%2 = %3").arg(eventos, documento).arg(id),
                      [](const TField& f) { return f.AsBytes(); });
        sql(QStringLiteral("DELETE FROM %1").arg(eventos));
        sql(QStringLiteral("UPDATE %1 SET CSTAT = 100 WHERE ID = %2").arg(documento).arg(id));
        const QString arquivo = artifactsDir(QStringLiteral("events")) + QStringLiteral("/importado-") +
                                documento + QStringLiteral(".xml");
        writeFile(arquivo, xml);
        return arquivo;
    };
    const auto importar = [&](int modelo, int id, const QString& arquivo) {
        TKdSistemaUIFalso sistema;
        sistema.respostas = {arquivo};
        // Its signer cannot be confirmed in this set-up: put to the user, who takes it.
        banco.dialogos().respostas = {true};
        Eventos j;
        j.ID = id;
        j.Modelo = modelo;
        j.AoAtivar();
        j.btnImportar->click();
        EXPECT_EQ(j.ComboBoxEventos->count(), 1) << modelo;
    };

    // CT-e, issued in production so that its page reads the cancellation.
    const int cte = cteCancelado();
    ASSERT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM CTE WHERE ID = %1").arg(cte)), 101);
    const QString cancelamento = separar(QStringLiteral("CTE"), cte);
    QString guardado = valorComo(QStringLiteral("SELECT XML FROM CTE WHERE ID = %1").arg(cte),
                                 [](const TField& f) { return QString::fromUtf8(f.AsBytes()); });
    const qsizetype ide = guardado.indexOf(QStringLiteral("<tpAmb>2</tpAmb>"));
    ASSERT_GE(ide, 0);
    guardado.replace(ide, 16, QStringLiteral("<tpAmb>1</tpAmb>"));
    sql(QStringLiteral("UPDATE CTE SET XML = '%1' WHERE ID = %2").arg(guardado).arg(cte));
    const auto paginaCTe = [&] {
        TCTE e;
        e.ID_CTE = cte;
        return textoPdf(e.ImprimirPDF(artifactsDir(QStringLiteral("dacte")))).simplified();
    };
    const QString antes = paginaCTe();
    EXPECT_FALSE(antes.contains(QStringLiteral("CT-e CANCELADO"))) << antes.toStdString();
    importar(57, cte, cancelamento);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM CTE WHERE ID = %1").arg(cte)), 100);
    const QString depois = paginaCTe();
    EXPECT_TRUE(depois.contains(QStringLiteral("CT-e CANCELADO"))) << depois.toStdString();

    // MDF-e closed.
    const int mdf =
        testemdfe::manifestoRodoviario({QStringLiteral("35260311222333000181550010000001231000003690")});
    TMDF t;
    t.Transmitir(mdf, 0);
    // The closing's own report is not this test's, and a preview would wait.
    TMDF::ImprimirEventos = [](mdfe::TMcMDFe&, mdfe::TMcMDFeDAMDFeRL&) {};
    TMDF e;
    e.ID_MDF = mdf;
    e.Encerrar();
    TMDF::ImprimirEventos = nullptr;
    ASSERT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM MDF WHERE ID = %1").arg(mdf)), 132);
    const QString encerramento = separar(QStringLiteral("MDF"), mdf);
    QString pdf;
    TMDF::ImprimirDAMDFE = [&pdf](mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe) {
        damdfe.MostraPreview = false;
        damdfe.SetPathPDF(artifactsDir(QStringLiteral("damdfe")) + u'/');
        mc.Manifestos().ImprimirPDF();
        pdf = damdfe.ArquivoPDF();
    };
    const auto paginaMDFe = [&] {
        pdf.clear();
        TMDF l;
        l.ID_MDF = mdf;
        l.Imprimir();
        return textoPdf(pdf).simplified();
    };
    const QString aberto = paginaMDFe();
    EXPECT_FALSE(aberto.contains(QStringLiteral("MDF-e ENCERRADO"))) << aberto.toStdString();
    importar(58, mdf, encerramento);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM MDF WHERE ID = %1").arg(mdf)), 100);
    const QString encerrado = paginaMDFe();
    EXPECT_TRUE(encerrado.contains(QStringLiteral("MDF-e ENCERRADO"))) << encerrado.toStdString();
    EXPECT_FALSE(encerrado.contains(QStringLiteral("MDF-e CANCELADO"))) << encerrado.toStdString();
}

} // namespace eventostransporte
