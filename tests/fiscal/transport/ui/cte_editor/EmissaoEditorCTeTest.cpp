// A CT-e written by hand in the editor and its sub-windows, saved (built, signed and validated, kept
// unsent), then sent to the fake authority of São Paulo: authorised (100) and stored as a cteProc that the
// official schema (xmllint) and xmlsec1 accept, kept under test-artifacts/cte as <key>-editor.xml. Then
// its correction letters through the window and the engine: written, corrected, deleted, sent (135, the
// stored procEventoCTe checked the same way) and locked.
#include "tests/fiscal/transport/ui/cte_editor/JanelasCTe.h"

#include "app/base/KdBase.h"
#include "cte/services/McCTe.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_CartaCorrecao.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_ICMS.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_Listas.h"
#include "tests/fiscal/transport/cte/LigacaoCTe.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using testecte::JanelasCTe;
using namespace testsupport::sefaz;

namespace {

// The fixture routes the engine's component hook to a fake authority and silences printing, and
// its single test carries one CT-e id through three stages. The editor fills and saves the row, a
// separate engine object sends it by id alone, and the correction letter window then works on that
// same id. The stages meet only in the database, so each one is checked by reading back what the
// previous one stored. Their order cannot change: every later check relies on the status, XML or
// letter rows left by the step before.
class EmissaoEditorCTe : public JanelasCTe {
  protected:
    testsupport::FusoFixo fuso;
    AutoridadeCTe sefaz;
    // The folder is deleted with the fixture, so the XML files meant to outlive the run are
    // written to the artifacts directory instead.
    QTemporaryDir pasta;

    void SetUp() override {
        JanelasCTe::SetUp();
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(pasta.path());
        config.SetNFContigencia(false);
        // The hook is a static member and the lambda captures this fixture, so it must not stay
        // installed once the test ends.
        TCTE::AjustarComponente = [this](cte::TMcCTe& mc) { testecte::LigarComponente(mc, sefaz); };
        // An empty function rather than a null one: whatever calls the hook finds something to
        // run, and nothing is printed.
        TCTE::ImprimirCTe = [](cte::TMcCTe&) {};
    }
    void TearDown() override {
        // Both hooks are cleared while sefaz is still alive, and the base class is torn down last,
        // mirroring SetUp.
        TCTE::AjustarComponente = nullptr;
        TCTE::ImprimirCTe = nullptr;
        JanelasCTe::TearDown();
    }
};

TEST_F(EmissaoEditorCTe, EscritaNoEditorEmitidaEAutorizada) {
    // The sender is registered with a 14-digit number and the recipient, with that argument empty,
    // with an 11-digit one, so the CT-e covers both kinds of taxpayer id.
    const int remetente = cliente(QStringLiteral("REMETENTE LTDA"), QStringLiteral("11222333000181"));
    const int destinatario =
        cliente(QStringLiteral("DESTINATARIO"), QString(), QStringLiteral("52998224725"));
    TFormCTE_2 j;
    j.Acao = 1;
    // The answer is queued before Iniciar runs; the id is read only afterwards, from the started
    // editor.
    banco.dialogos().respostas = {true};
    ASSERT_TRUE(j.Iniciar());
    const int id = j.ID_CTE;

    // The sub-windows write at once: a cargo line, an NF-e key and the ICMS 00 row.
    aoAbrir = [](QDialog& d) {
        // One callback serves all the sub-windows and tells them apart by type; a dialog of
        // another type passes through untouched.
        if (auto* c = dynamic_cast<TFormCTE_INF_CARGA*>(&d)) {
            c->Listar();
            c->ComboBoxCUNID->setCurrentText(QStringLiteral("KG"));
            c->EditTPMED->setText(QStringLiteral("PESO BRUTO"));
            c->EditQCARGA->setText(QStringLiteral("350"));
            c->btnAdicionar->click();
        } else if (auto* k = dynamic_cast<TFormCTE_CHAVES*>(&d)) {
            k->Listar();
            k->EditChave->setText(testecte::kChaveNFe);
            k->btnAdicionar->click();
        } else if (auto* i = dynamic_cast<TFormCTE_ICMS_000*>(&d)) {
            // The order matters: the row is loaded, the rate typed over it, the tax calculated,
            // and only then is the dialog accepted.
            i->Carregar();
            i->EditPICMS->setText(QStringLiteral("12"));
            i->btnCalculaICMS->click();
            i->accept();
        }
    };
    j.btnInfCarga->click();
    j.btnNotasFiscais->click();

    // The ICMS 00 row, at 12% of the value to receive then shown; the typed header outlives the dialog.
    j.EditVTPREST->setText(QStringLiteral("700"));
    // setText alone does not count as leaving a field in Qt, so the exit is simulated; the typed
    // 700 is expected as 700,00 further down.
    sair(j.EditVTPREST);
    j.ComboBoxCST_ICMS->setCurrentText(QStringLiteral("00"));
    j.btnICMS->click();
    EXPECT_EQ(abertas, QStringList({QStringLiteral("FormCTE_INF_CARGA"), QStringLiteral("FormCTE_CHAVES"),
                                    QStringLiteral("FormCTE_ICMS_000")}));
    EXPECT_EQ(j.ComboBoxCST_ICMS->currentText(), QStringLiteral("00"));
    EXPECT_EQ(j.EditVTPREST->text(), QStringLiteral("700,00"));

    // The chosen client is set before the search buttons are clicked: the recipient also fills the
    // payer, then the choice changes for the sender.
    clienteEscolhido = destinatario;
    j.Partes[TFormCTE_2::Tomador].busca->click();
    j.Partes[TFormCTE_2::Destinatario].busca->click();
    clienteEscolhido = remetente;
    j.Partes[TFormCTE_2::Remetente].busca->click();
    janelas::DefinirTexto(j.ComboBoxMunicipio_Ini, QStringLiteral("SAO PAULO"));
    janelas::DefinirTexto(j.ComboBoxUF_Fim, QStringLiteral("RJ"));
    janelas::DefinirTexto(j.ComboBoxMunicipio_Fim, QStringLiteral("RIO DE JANEIRO"));
    // The 350 of cargo entered earlier at 2,00 each gives 700,00, the same total the ICMS was
    // calculated on. Changing the quantity or the price alone would leave the 84.00 expected later
    // out of step with the total.
    j.EditValorTranporteUnidade->setText(QStringLiteral("2,00"));
    sair(j.EditValorTranporteUnidade);
    j.btnCalculaTotalServico->click();
    ASSERT_EQ(j.EditVTPREST->text(), QStringLiteral("700,00"));
    j.EditVCARGA->setText(QStringLiteral("12000,00"));
    j.EditPROPRED->setText(QStringLiteral("CAIXAS"));
    j.EditRNTRC->setText(QStringLiteral("12345678"));
    foto(j, QStringLiteral("FormCTE_2_emitida"));

    j.btnSalvar->click();
    ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    EXPECT_EQ(j.result(), QDialog::Accepted);
    // Saved unsent: key and signed document kept, no status yet.
    const QString chave = texto(QStringLiteral("SELECT CHAVE") + onde(id));
    // Stops the test here if the key is not complete, since it also names the artifact files.
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(TKdBase::ValidarChaveAcesso(chave, false));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT") + onde(id)), 0);
    const QByteArray assinado =
        valorComo(QStringLiteral("SELECT XML") + onde(id), [](const TField& f) { return f.AsBytes(); });
    EXPECT_TRUE(assinado.contains("<CTe ")) << assinado.left(200).toStdString();

    TCTE e;
    e.Transmitir(id);
    ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT") + onde(id)), 100);
    // The same column is read again: sending has replaced the signed CTe with the cteProc.
    const QByteArray xml =
        valorComo(QStringLiteral("SELECT XML") + onde(id), [](const TField& f) { return f.AsBytes(); });
    const QString arquivo =
        testsupport::artifactsDir(QStringLiteral("cte")) + u'/' + chave + QStringLiteral("-editor.xml");
    // Written before the content checks, because the schema and signature checks take a file path,
    // and so the file remains for inspection if one of them fails.
    testsupport::writeFile(arquivo, xml);
    EXPECT_TRUE(xml.contains("<cteProc"));
    EXPECT_TRUE(xml.contains("<vTPrest>700.00</vTPrest>"));
    EXPECT_TRUE(xml.contains("<CST>00</CST>"));
    EXPECT_TRUE(xml.contains("<vICMS>84.00</vICMS>")) << "12% of 700,00";
    EXPECT_TRUE(xml.contains(testecte::kChaveNFe.toUtf8()));
    EXPECT_TRUE(testsupport::SchemaConfere(arquivo, testsupport::schemasDir() +
                                                        QStringLiteral("/cte/procCTe_v4.00.xsd")));
    EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo, {QStringLiteral("infCte")},
                                               QStringLiteral("http://www.portalfiscal.inf.br/cte")));

    // ---- its correction letters, through the window over the engine
    TFormCTE_CartaCorrecao c;
    c.ID_CTE = id;
    c.Listar(0);
    // Fills the four fields and saves, but does not start a letter: btnNovo has to be clicked
    // before each call.
    auto escrever = [&](const char* grupo, const char* campo, const char* valor, const char* item) {
        c.EditGrupo->setText(QString::fromLatin1(grupo));
        c.EditCampo->setText(QString::fromLatin1(campo));
        c.EditValor->setText(QString::fromLatin1(valor));
        c.EditNroItem->setText(QString::fromLatin1(item));
        c.btnSalvar->click();
    };
    c.btnNovo->click();
    escrever("ide", "natOp", "PRESTACAO DE SERVICO", "1");
    c.btnNovo->click();
    escrever("rem", "xNome", "REMETENTE ERRADO", "1");
    ASSERT_EQ(c.QtdCartas, 2);
    // The newest, on top and selected, is corrected, then deleted; the list lands on the other one.
    c.btnEditar->click();
    EXPECT_EQ(c.EditCampo->text(), QStringLiteral("xNome"));
    // Only the value is retyped; the query below must list two values, showing that the edit
    // changed the row instead of adding a third.
    c.EditValor->setText(QStringLiteral("REMETENTE S/A"));
    c.btnSalvar->click();
    const QString cartas = QStringLiteral(" FROM CTE_CARTA_CORRECAO WHERE ID_CTE = %1").arg(id);
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(VALOR, '|')") + cartas),
              QStringLiteral("PRESTACAO DE SERVICO|REMETENTE S/A"));
    // What remains is the natOp letter, the one the event checks below look for. With a single row
    // left, the later queries can filter by CT-e alone.
    c.btnExcluir->click();
    ASSERT_EQ(c.QtdCartas, 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*)") + cartas), 1);

    c.btnTransmitir->click();
    ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT") + cartas), 135);
    // The test does not call Listar again, so the window itself must have refreshed its buffer
    // after sending.
    EXPECT_EQ(c.BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger(), 135);
    EXPECT_EQ(c.LabelStatus->text(),
              QStringLiteral("Status: ") + texto(QStringLiteral("SELECT XMOTIVO") + cartas));
    for (QPushButton* b : {c.btnTransmitir, c.btnEditar, c.btnExcluir})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {c.btnImprimir, c.btnExportar, c.btnEmail})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    foto(c, QStringLiteral("FormCTE_CartaCorrecao_enviada"));
    const QByteArray evento =
        valorComo(QStringLiteral("SELECT XML") + cartas, [](const TField& f) { return f.AsBytes(); });
    const QString arquivoEvento = testsupport::artifactsDir(QStringLiteral("events")) + u'/' + chave +
                                  QStringLiteral("-editor-cce.xml");
    testsupport::writeFile(arquivoEvento, evento);
    EXPECT_TRUE(evento.contains("<procEventoCTe"));
    EXPECT_TRUE(evento.contains("<grupoAlterado>ide</grupoAlterado>"));
    EXPECT_TRUE(evento.contains("<campoAlterado>natOp</campoAlterado>"));
    EXPECT_TRUE(evento.contains("<valorAlterado>PRESTACAO DE SERVICO</valorAlterado>"));
    EXPECT_TRUE(testsupport::SchemaConfere(
        arquivoEvento, testsupport::schemasDir() + QStringLiteral("/cte/procEventoCTe_v4.00.xsd")));
    // In an event the signed element is infEvento, not the infCte of the document itself.
    EXPECT_TRUE(testsupport::AssinaturaConfere(arquivoEvento, {QStringLiteral("infEvento")},
                                               QStringLiteral("http://www.portalfiscal.inf.br/cte")));
    // A registered letter is left alone even when its handlers run.
    c.btnExcluirClick();
    c.btnTransmitirClick();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*)") + cartas), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT") + cartas), 135);
}

} // namespace
