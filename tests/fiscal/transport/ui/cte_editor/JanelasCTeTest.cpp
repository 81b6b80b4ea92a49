// The CT-e editor and its sub-windows offscreen over a real embedded database, driven by their own
// controls: new, clone and edit, the numbering settings, the values, the ICMS button and dialogs, the
// save and the closing question, the cargo, NF-e key and previous-key lists, and the correction letters'
// states with the lock of a registered letter. Screenshots under test-artifacts/ui.
#include "tests/fiscal/transport/ui/cte_editor/JanelasCTe.h"

#include "app/base/KdBase.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_CartaCorrecao.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_ICMS.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_Listas.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/MexerControle.h"
#include "tests/support/TextoCabe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

using testecte::JanelasCTe;

namespace {

// Amounts are written as an operator types them, with a decimal comma: "2,5" is two and a half,
// "350" is three hundred and fifty. Nothing here checks that the text was read, so pass
// well-formed literals.
Currency reais(const char* v) {
    Currency c;
    janelas::LerMoeda(QString::fromLatin1(v), c);
    return c;
}

// Fixture of the editor tests. On top of the window hooks it inherits, it swaps
// TFormCTE_2::GerarCTe for a recorder, so a save can be followed up to the point where the
// document would be built. It needs no TearDown of its own: JanelasCTe took the real GerarCTe when
// the fixture was constructed, before this SetUp ran, and puts it back.
class EditorCTe : public JanelasCTe {
  protected:
    void SetUp() override {
        // The inherited part goes first: it runs BaseCTe::SetUp and installs the modal and picker
        // hooks, and what this class adds is layered over that.
        JanelasCTe::SetUp();
        // The document is built and signed by the issuing test; here only the call is recorded.
        TFormCTE_2::GerarCTe = [this](TCTE& e, bool validar) {
            // Keeps the flag of each call in order, so a test can tell "not called" (empty list)
            // from "called once with validation" (a single true). The positive id checked next
            // means the CT-e already has its row when generation is asked for.
            geracoes << validar;
            EXPECT_GT(e.ID_CTE, 0);
        };
    }
    // An editor open on a new CT-e.
    void abrirNova(TFormCTE_2& j) {
        // Action 1 asks for a new CT-e. It is set before Iniciar, which reads it to choose the
        // question and the work to do; once open, the editor stands at action 3, editing the
        // stored row.
        j.Acao = 1;
        // The answer is queued before the call because Iniciar asks its question at once.
        // Assigning the whole list also drops answers left over from an earlier step.
        banco.dialogos().respostas = {true};
        // An ASSERT in a helper returns from the helper, not from the test: if the editor fails to
        // open, the test is marked failed but its remaining lines still run.
        ASSERT_TRUE(j.Iniciar());
        // The opening question is dropped so that a later check of perguntas sees just what the
        // test itself provoked. An empty list after closing then proves that no closing question
        // was asked.
        banco.dialogos().perguntas.clear();
    }
    // The table name is pasted into the SQL as it is, so pass a fixed name and no outside text.
    int contar(const QString& tabela) { return inteiro(QStringLiteral("SELECT COUNT(*) FROM ") + tabela); }

    // One entry for each GerarCTe call, in order, holding its validation flag.
    QList<bool> geracoes;
};

// ---------------------------------------------------------------- new, clone, edit

TEST_F(EditorCTe, NovaRecusadaNaoGravaNadaEAceitaAbreComOsPadroes) {
    {
        // The refused editor lives in its own scope, so it is gone before the accepted one is
        // created below, and the count of zero rows is taken with nothing else open.
        TFormCTE_2 j;
        // Created, no state is chosen yet and neither end lists municipalities.
        for (QComboBox* uf : {j.ComboBoxUF_Ini, j.ComboBoxUF_Fim})
            EXPECT_EQ(uf->currentText(), QString());
        // The municipality lists depend on the state: with no state chosen there is nothing to
        // list, so they are empty and not merely unselected.
        for (QComboBox* m : {j.ComboBoxMunicipio_Ini, j.ComboBoxMunicipio_Fim})
            EXPECT_EQ(m->count(), 0);
        // No answer is queued here, and the question then counts as refused. Iniciar reports
        // false, leaves the id at 0 and inserts no row.
        j.Acao = 1;
        EXPECT_FALSE(j.Iniciar());
        // QDialog starts with result 0, which is also the value of Rejected. Without the odd 42
        // the check after reject() would pass even if reject() had done nothing; the same device
        // is used wherever a closing is tested here.
        j.setResult(42);
        j.reject();
        EXPECT_EQ(j.result(), QDialog::Rejected);
        // One question in the whole list also shows that closing an editor that never opened a
        // CT-e does not ask about leaving without saving.
        EXPECT_EQ(banco.dialogos().perguntas, QStringList{QStringLiteral("Deseja criar uma nova CTE?")});
        EXPECT_EQ(contar(QStringLiteral("CTE")), 0);
        EXPECT_EQ(j.ID_CTE, 0);
    }
    TFormCTE_2 j;
    abrirNova(j);
    // The action moves from 1 to 3 because accepting inserts the row straight away. From here on
    // the editor works on a stored CT-e, which is why the table already counts one before anything
    // is saved by hand.
    EXPECT_EQ(j.Acao, 3);
    EXPECT_EQ(contar(QStringLiteral("CTE")), 1);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("MERCADO TESTE - CTE"));
    EXPECT_EQ(j.EditNCT->text(), QStringLiteral("1250"));
    EXPECT_EQ(j.EditSerie->text(), QStringLiteral("1"));
    // The number and the series are locked until their box is double-clicked, so neither is
    // changed by a stray key.
    EXPECT_FALSE(j.EditNCT->isEnabled());
    // A carrier of São Paulo on the normal regime starts at home: intrastate CFOP, CST 00, its own town.
    EXPECT_EQ(j.ComboBoxCFOP->currentText(), QStringLiteral("5351"));
    EXPECT_EQ(j.ComboBoxTOMA->currentText(), QStringLiteral("Destinatario"));
    EXPECT_EQ(j.ComboBoxINDIETOMA->currentText(), QStringLiteral("Contribuinte"));
    EXPECT_EQ(j.ComboBoxCST_ICMS->currentText(), QStringLiteral("00"));
    EXPECT_TRUE(j.btnICMS->isEnabled());
    for (QComboBox* uf : {j.ComboBoxUF_Ini, j.ComboBoxUF_Fim})
        EXPECT_EQ(uf->currentText(), QStringLiteral("SP"));
    for (QComboBox* m : {j.ComboBoxMunicipio_Ini, j.ComboBoxMunicipio_Fim})
        EXPECT_EQ(janelas::Codigo(m), 3550308) << m->currentText().toStdString();
    // With no party chosen the label is its prefix alone and there is nothing to clear. The clear
    // button is thus also a sign of whether a party is set.
    EXPECT_EQ(j.Partes[TFormCTE_2::Tomador].label->text(), QStringLiteral("Tomador: "));
    EXPECT_FALSE(j.Partes[TFormCTE_2::Tomador].limpa->isEnabled());
    // Filling in the defaults changes the controls too, yet must not count as an edit; otherwise
    // each new CT-e closed untouched would ask about saving.
    EXPECT_TRUE(j.Salvo());
    foto(j, QStringLiteral("FormCTE_2"));
}

// A party counts as an unsaved change only when its id changes: a picker closed with nothing chosen, a
// box opened and left as it was or the same client chosen again leave the CT-e saved, and closing asks
// nothing. The label carries the client's documents, a CNPJ with letters as it is.
TEST_F(EditorCTe, ParteSoAlteraQuandoOIdMuda) {
    // The client is created before the editor and handed out later through clienteEscolhido, which
    // the picker hook reads at the moment of the click.
    const int tomador = cliente(QStringLiteral("TOMADOR ALFA"), chaves::CnpjAlfa);
    TFormCTE_2 j;
    abrirNova(j);
    auto& t = j.Partes[TFormCTE_2::Tomador];
    // The id sits in its "ID" box inside the party's box.
    const char* caixas[] = {"Tomador", "Remetente", "Destinátario", "Expedidor", "Recebedor"};
    // The captions array is indexed by the party number, so its order must be that of
    // TFormCTE_2::TParte. Inserting a party in the enum without a caption at the same position
    // would compare the wrong boxes or read past the array.
    for (int p = 0; p < TFormCTE_2::kPartes; ++p) {
        EXPECT_EQ(j.Partes[p].grupo->title(), QStringLiteral("ID"));
        EXPECT_EQ(j.Partes[p].edit->parentWidget(), j.Partes[p].grupo);
        // The cast gives null when the parent is not a group box, and the ASSERT stops the test
        // before the title is read through it.
        auto* parte = qobject_cast<QGroupBox*>(j.Partes[p].grupo->parentWidget());
        ASSERT_TRUE(parte);
        EXPECT_EQ(parte->title(), QString::fromUtf8(caixas[p]));
        for (QWidget* w : {static_cast<QWidget*>(j.Partes[p].busca), static_cast<QWidget*>(j.Partes[p].limpa),
                           static_cast<QWidget*>(j.Partes[p].label)})
            EXPECT_EQ(w->parentWidget(), parte);
    }
    // Zero is how the picker says that nothing was chosen. The handler has to leave the party
    // alone rather than store an id of 0 as a change.
    clienteEscolhido = 0;
    t.busca->click();
    EXPECT_TRUE(j.Salvo());
    // A double click on the "ID" box unlocks its edit, and leaving the edit locks it again. Here
    // the text is not touched in between, so the id compared on leaving is the one already held
    // and the CT-e stays saved.
    QTest::mouseDClick(t.grupo, Qt::LeftButton);
    ASSERT_TRUE(t.edit->isEnabled());
    sair(t.edit);
    EXPECT_FALSE(t.edit->isEnabled());
    EXPECT_TRUE(j.Salvo());
    // The picker now returns a real client: the id goes from 0 to that client's, which is what
    // turns the CT-e unsaved.
    clienteEscolhido = tomador;
    t.busca->click();
    EXPECT_EQ(j.IdParte(TFormCTE_2::Tomador), tomador);
    EXPECT_TRUE(t.label->text().startsWith(QStringLiteral("Tomador: TOMADOR ALFA")))
        << t.label->text().toStdString();
    // The lettered CNPJ gets the usual punctuation with its letters intact: 12ABC34501DE35 becomes
    // 12.ABC.345/01DE-35. A formatter that kept digits alone would lose half of it.
    EXPECT_TRUE(t.label->text().contains(QStringLiteral("12.ABC.345/01DE-35")))
        << t.label->text().toStdString();
    EXPECT_TRUE(t.limpa->isEnabled());
    EXPECT_FALSE(j.Salvo());
    // Saved, the same client again changes nothing; clearing it does.
    for (auto parte : {TFormCTE_2::Remetente, TFormCTE_2::Destinatario})
        j.Partes[parte].busca->click();
    // The picker still returns the same client, so one client stands in three roles at this save.
    // After it the id held by the window and the stored one agree, which is the ground for the
    // "same client again" check that follows.
    ASSERT_TRUE(j.Salvar(false));
    ASSERT_TRUE(j.Salvo());
    t.busca->click();
    EXPECT_TRUE(j.Salvo());
    // Closing a saved CT-e goes straight to Rejected. No answer is queued for a question, and the
    // empty perguntas proves that none was asked since the editor opened.
    j.setResult(42);
    j.reject();
    EXPECT_EQ(j.result(), QDialog::Rejected);
    EXPECT_TRUE(banco.dialogos().perguntas.isEmpty()) << banco.dialogos().perguntas.join(u'|').toStdString();
    // Clearing writes "0" and not an empty text, and takes the id from the client's to 0. That is
    // a real change, so unlike the repeated pick above it leaves the CT-e unsaved.
    t.limpa->click();
    EXPECT_EQ(t.edit->text(), QStringLiteral("0"));
    EXPECT_FALSE(t.limpa->isEnabled());
    EXPECT_FALSE(j.Salvo());
}

// Cloning is action 2: ID_CTE names the source going in and the copy coming out. The test follows
// one clone that works, with its cargo line, and one whose source does not exist, and checks that
// the failed one adds no row and keeps the id it was given.
TEST_F(EditorCTe, ClonarCopiaACargaEUmaFalhaFechaSemTocarNaOrigem) {
    const int origem = novoCTe();
    {
        TCTE e;
        // The cargo line is inserted through the engine and not through the window, to give the
        // source something beyond its header that the clone must carry along.
        e.ID_CTE = origem;
        e.CUNID = 1;
        e.TPMED = QStringLiteral("PESO BRUTO");
        e.QCARGA = reais("350");
        e.InserirInfCarga();
    }
    TFormCTE_2 j;
    // Both the action and the source id must be in place before Iniciar. It replaces ID_CTE with
    // the new row's id, so the source has to be remembered separately, as origem does here.
    j.Acao = 2;
    j.ID_CTE = origem;
    banco.dialogos().respostas = {true};
    ASSERT_TRUE(j.Iniciar());
    EXPECT_EQ(banco.dialogos().perguntas, QStringList{QStringLiteral("Deseja clonar a CTE selecionada?")});
    EXPECT_NE(j.ID_CTE, origem);
    EXPECT_EQ(j.Acao, 3);
    // The copy takes a number of its own instead of the source's: a first new CT-e in this fixture
    // gets 1250, and with the source already stored the clone gets 1251.
    EXPECT_EQ(j.EditNCT->text(), QStringLiteral("1251"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_INF_CARGA WHERE ID_CTE = %1").arg(j.ID_CTE)),
              1);

    // A clone that fails raises the engine's error for the program's handler (the window shows nothing of
    // its own), still naming the CT-e it was to clone, and nothing opens on it.
    const int linhas = contar(QStringLiteral("CTE"));
    TFormCTE_2 f;
    f.Acao = 2;
    // An id that no row has makes the engine raise. The question comes first all the same, which
    // is why a yes is queued again just below.
    f.ID_CTE = 999999;
    banco.dialogos().respostas = {true};
    // The helper hands back the text of the error raised, so this line proves both that Iniciar
    // lets it through and how it begins. The empty warnings after it show that the window did not
    // also report it.
    EXPECT_TRUE(testsupport::falha([&] { f.Iniciar(); }).startsWith(QStringLiteral("Erro ao clonar CTE!")));
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'|').toStdString();
    EXPECT_EQ(f.ID_CTE, 999999);
    EXPECT_EQ(f.EditNCT->text(), QString());
    // The action stays at 2 because the editor never reached editing. The closing below relies on
    // this: a window with no CT-e open has nothing to ask about.
    EXPECT_EQ(f.Acao, 2);
    EXPECT_EQ(contar(QStringLiteral("CTE")), linhas);
    f.setResult(42);
    f.reject();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The list is not cleared in this test, so the two entries are the clone confirmations of the
    // two editors.
    EXPECT_EQ(banco.dialogos().perguntas.size(), 2); // no closing question
}

// A number typed by hand makes the next number one more, a lower one too (a new start after homologation:
// 125 typed gives 126); a text that is no number is 0, whose next is 1.
TEST_F(EditorCTe, SerieENumeroDigitadosVaoParaAConfiguracao) {
    TFormCTE_2 j;
    abrirNova(j);
    // The rows run in order on one editor and one configuration, and the last one matters beyond
    // the loop: 125 leaves 126 as the next number, which the second editor further down picks up.
    const struct {
        const char* digitado;
        const char* mostrado;
        int proximo;
    } casos[] = {{"12x", "0", 1}, {"1300", "1300", 1301}, {"125", "125", 126}};
    for (const auto& c : casos) {
        // The edit is unlocked as the operator would do it. Text set in the edit reaches the
        // configuration on leaving it, so the sair() call is part of each step.
        QTest::mouseDClick(j.GroupBoxNumero, Qt::LeftButton);
        ASSERT_TRUE(j.EditNCT->isEnabled());
        j.EditNCT->setText(QString::fromLatin1(c.digitado));
        sair(j.EditNCT);
        EXPECT_FALSE(j.EditNCT->isEnabled());
        EXPECT_EQ(j.EditNCT->text(), QString::fromLatin1(c.mostrado));
        // NumeroCTE() holds the next number to give out, not the last one used. "12x" is not read
        // as 12: the whole text fails, shows 0, and the next becomes 1.
        EXPECT_EQ(config.NumeroCTE(), c.proximo) << c.digitado;
    }
    // The series is stored as typed, without the plus one that the number gets.
    QTest::mouseDClick(j.GroupBoxSerie, Qt::LeftButton);
    j.EditSerie->setText(QStringLiteral("3"));
    sair(j.EditSerie);
    EXPECT_EQ(config.SerieCTE(), 3);
    EXPECT_FALSE(j.Salvo());
    // The next new CT-e continues after the typed number, in the typed series.
    TFormCTE_2 outra;
    // The second editor inserts another CT-e while the first is still open with unsaved changes.
    // It reads the configuration and not the first window, so the typed number and series hold
    // although the first was never saved.
    abrirNova(outra);
    EXPECT_EQ(outra.EditNCT->text(), QStringLiteral("126"));
    EXPECT_EQ(outra.EditSerie->text(), QStringLiteral("3"));
}

// The value to receive starts at "0,00" and takes the total when the total's field is left. A
// value typed apart is kept, whatever the total becomes.
TEST_F(EditorCTe, ValorAReceberSegueOTotalSoEnquantoZero) {
    // The last row shows that the typed text decides: "0,00" gives way to the total, while a bare
    // "0" put there stays "0". In the row with 100,00 the total of 1500 is formatted but not
    // copied.
    const struct {
        const char* receber;
        const char* total;
        const char* esperado;
    } casos[] = {{"0,00", "1500", "1500,00"},
                 {"0,00", "12,5", "12,50"},
                 {"100,00", "1500", "100,00"},
                 {"0", "1500", "0"}};
    for (const auto& c : casos) {
        // Each row needs a fresh editor. On a shared one, the value that followed the total in one
        // row would still be linked to it in the next and change the result.
        TFormCTE_2 j;
        abrirNova(j);
        j.EditVREC->setText(QString::fromLatin1(c.receber));
        j.EditVTPREST->setText(QString::fromLatin1(c.total));
        sair(j.EditVTPREST);
        // The total is normalised on leaving the field: "12,5" becomes "12,50". The value to
        // receive then takes this formatted text and not the raw one.
        EXPECT_EQ(j.EditVTPREST->text(), TKdBase::FormatarValorTexto(QString::fromLatin1(c.total), 2, false));
        EXPECT_EQ(j.EditVREC->text(), QString::fromLatin1(c.esperado)) << c.receber << " " << c.total;
    }
}

// A total changed again is followed by the value to receive that followed it; one typed apart stays.
TEST_F(EditorCTe, ValorAReceberSegueOTotalAlterado) {
    TFormCTE_2 j;
    abrirNova(j);
    // At 1500 the field follows from zero. At 2000 it is no longer zero, but it still equals the
    // previous total of 1500,00, so it moves along to 2000,00.
    for (const char* total : {"1500", "2000"}) {
        j.EditVTPREST->setText(QString::fromLatin1(total));
        sair(j.EditVTPREST);
        EXPECT_EQ(j.EditVREC->text(), j.EditVTPREST->text()) << total;
    }
    // 800,00 differs from the total of 2000,00, so the link is broken and the new total of 2500
    // leaves it in place.
    j.EditVREC->setText(QStringLiteral("800,00"));
    j.EditVTPREST->setText(QStringLiteral("2500"));
    sair(j.EditVTPREST);
    EXPECT_EQ(j.EditVREC->text(), QStringLiteral("800,00"));
}

// The cargo lines are written in their window; the total takes the unit value times the stored sum, and
// replaces a value to receive typed before.
TEST_F(EditorCTe, CargaNaSuaJanelaETotalDoServico) {
    TFormCTE_2 j;
    abrirNova(j);
    // This runs inside the editor's button handler, in the place where the dialog would be shown.
    // When it returns, the editor goes on as if the operator had closed the window. An ASSERT in
    // here leaves the lambda alone, not the test.
    aoAbrir = [this](QDialog& d) {
        // The cast to a reference throws if the editor opened any other dialog, so the rest never
        // works on the wrong window.
        auto& c = dynamic_cast<TFormCTE_INF_CARGA&>(d);
        // The dialog is not shown here, so its list and initial fields are loaded by an explicit
        // call before they are checked.
        c.Listar();
        EXPECT_EQ(c.windowTitle(), QStringLiteral("MERCADO TESTE - Info Carga"));
        EXPECT_EQ(c.EditTPMED->text(), QStringLiteral("UND"));
        EXPECT_EQ(c.EditQCARGA->text(), QStringLiteral("0,0000"));
        EXPECT_EQ(c.ComboBoxCUNID->currentText(), QStringLiteral("UNIDADE"));
        EXPECT_FALSE(c.btnExcluir->isEnabled());
        // The quantity is still 0,0000, so the add is refused with a warning and no line is
        // written.
        c.btnAdicionar->click();
        EXPECT_EQ(banco.dialogos().avisos,
                  QStringList{QStringLiteral("Digite um valor válido para a quantidade de carga.")});
        EXPECT_EQ(c.QTD_REG, 0);
        c.EditQCARGA->setText(QStringLiteral("100,5"));
        c.btnAdicionar->click();
        c.ComboBoxCUNID->setCurrentText(QStringLiteral("KG"));
        c.EditTPMED->setText(QStringLiteral("PESO BRUTO"));
        c.EditQCARGA->setText(QStringLiteral("20"));
        c.btnAdicionar->click();
        // The second click stores the same line once more: the fields keep their values after an
        // add, and equal cargo lines are allowed. With the first line of 100,5 units that makes
        // three.
        c.btnAdicionar->click();
        ASSERT_EQ(c.QTD_REG, 3);
        EXPECT_TRUE(c.btnExcluir->isEnabled());
        foto(c, QStringLiteral("FormCTE_INF_CARGA"));
        // The first line is selected after a reload; deleting it leaves the other two.
        c.btnExcluir->click();
        EXPECT_EQ(c.QTD_REG, 2);
    };
    // Typed before the sub-window opens and not saved, to show later that coming back does not
    // reload the header from its row.
    j.EditNATOP->setText(QStringLiteral("NAO GUARDADA"));
    j.btnInfCarga->click();
    EXPECT_EQ(abertas, QStringList{QStringLiteral("FormCTE_INF_CARGA")});
    // Back from the sub-window the typed header is still there, and still unsaved.
    EXPECT_EQ(j.EditNATOP->text(), QStringLiteral("NAO GUARDADA"));
    EXPECT_FALSE(j.Salvo());
    // The line that went is the 100,5 one, so two lines of 20 remain. They also show that "KG" is
    // stored as code 1 and that quantities come back with four decimals.
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(CUNID || ':' || TPMED || ':' || QCARGA, '|') FROM "
                                   "CTE_INF_CARGA WHERE ID_CTE = %1")
                        .arg(j.ID_CTE)),
              QStringLiteral("1:PESO BRUTO:20.0000|1:PESO BRUTO:20.0000"));

    j.EditValorTranporteUnidade->setText(QStringLiteral("2,5"));
    // Leaving the field formats the unit value and writes it to the configuration at once, without
    // a save of the CT-e.
    sair(j.EditValorTranporteUnidade);
    EXPECT_EQ(j.EditValorTranporteUnidade->text(), QStringLiteral("2,50"));
    EXPECT_EQ(config.ValorTranspUndCTE(), reais("2,5"));
    j.EditVREC->setText(QStringLiteral("10,00"));
    // The sum is read from the stored lines: 20 + 20 = 40, and 40 x 2,50 = 100,00. The 10,00 put
    // in just before would survive a typed total, but not this calculation.
    j.btnCalculaTotalServico->click();
    EXPECT_EQ(j.EditVTPREST->text(), QStringLiteral("100,00"));
    EXPECT_EQ(j.EditVREC->text(), QStringLiteral("100,00"));
    // The next editor starts with the unit value kept in the settings.
    TFormCTE_2 outra;
    // This editor was never started with Iniciar, so the value comes from its construction.
    EXPECT_EQ(outra.EditValorTranporteUnidade->text(), QStringLiteral("2,50"));
}

// "Calcular" without a unit value or without a stored cargo quantity leaves the total typed as it was and
// says what is missing, by the captions on screen; with both it computes.
TEST_F(EditorCTe, CalcularSemUnidadeOuCargaGuardaOTotalDigitado) {
    TFormCTE_2 j;
    abrirNova(j);
    // A total typed by hand gives the failed calculations something to lose: it must still read
    // 1500,00 after each of them.
    j.EditVTPREST->setText(QStringLiteral("1500"));
    sair(j.EditVTPREST);
    const QString falta =
        QStringLiteral("Para calcular o \"Valor Tot Serviço\" informe %1; o valor digitado fica como está.");
    // The rows build on each other. With both things missing, the unit value alone is named. The
    // line of 4 stored in the third row stays for the fourth, which therefore has no cargo of its
    // own and computes 2,5 x 4 = 10,00.
    const struct {
        const char* unidade;
        const char* carga; // a cargo line stored before; none: no line
        const char* total;
        QString aviso;
    } casos[] = {
        {"0", nullptr, "1500,00", falta.arg(QStringLiteral("o \"Valor Transp / Und\""))},
        {"2,5", nullptr, "1500,00",
         falta.arg(QStringLiteral("a quantidade da carga em \"%1\"").arg(j.btnInfCarga->text()))},
        {"0", "4", "1500,00", falta.arg(QStringLiteral("o \"Valor Transp / Und\""))},
        {"2,5", nullptr, "10,00", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.unidade) + (c.carga ? c.carga : "-"));
        // The line goes in through the engine, behind the editor's back, so the editor has to
        // query the table at the moment of the click and cannot rely on a sum kept earlier.
        if (c.carga) {
            TCTE e;
            e.ID_CTE = j.ID_CTE;
            e.CUNID = 1;
            e.TPMED = QStringLiteral("PESO BRUTO");
            e.QCARGA = reais(c.carga);
            e.InserirInfCarga();
        }
        j.EditValorTranporteUnidade->setText(QString::fromLatin1(c.unidade));
        sair(j.EditValorTranporteUnidade);
        // Cleared after the unit value is left and right before the click, so the warnings
        // compared belong to the calculation alone.
        banco.dialogos().avisos.clear();
        j.btnCalculaTotalServico->click();
        EXPECT_EQ(banco.dialogos().avisos, c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
        EXPECT_EQ(j.EditVTPREST->text(), QString::fromLatin1(c.total));
    }
    // The warning quotes the button's caption read from the button itself, which would agree with
    // any caption. Pinning the text here is what catches an unintended change of wording.
    EXPECT_EQ(j.btnInfCarga->text(), QStringLiteral("Informações da Carga"));
}

// The header typed by hand survives each sub-window, shown for real and closed as the operator would:
// the sub-windows write their own rows only. Under a real window manager the editor is activated again
// each time a sub-window closes.
TEST_F(EditorCTe, CabecalhoDigitadoSobreviveAsSubJanelas) {
    const int tomador = cliente(QStringLiteral("TOMADOR LTDA"), QStringLiteral("11444777000161"));
    // Replaces the in-place hook from SetUp with one that runs a real modal loop, since the point
    // here is the activation events around it. TearDown restores the original in either case.
    janelas::MostrarModal = [this](QDialog& d) {
        abertas << d.objectName();
        std::function<void()> fechar;
        // Polls every 10 ms until the window is really on screen and then closes it; closing
        // sooner would skip the showing this test is about. The function captures itself by
        // reference, which holds because exec() below keeps this frame alive until the dialog has
        // closed. With the dialog as the timer's context, a pending call dies with it.
        fechar = [&d, &fechar] {
            if (d.isVisible() && d.windowHandle() && d.windowHandle()->isExposed())
                d.close();
            else
                QTimer::singleShot(10, &d, fechar);
        };
        // Scheduled before exec(), which blocks until the dialog closes; the first call then runs
        // inside the dialog's own event loop.
        QTimer::singleShot(0, &d, fechar);
        d.exec();
    };
    TFormCTE_2 j;
    j.Acao = 1;
    banco.dialogos().respostas = {true};
    // Iniciar is not called here: the editor starts by being shown, and by the time it is active
    // the action must already be 3. The yes for its question is therefore queued before show().
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    ASSERT_EQ(j.Acao, 3);
    clienteEscolhido = tomador;
    for (int p = 0; p < TFormCTE_2::kPartes; ++p)
        j.Partes[p].busca->click();
    // Types as a user does: the selection makes the new text replace the old, and Tab moves the
    // focus away, so the field's leaving handler runs through a real focus change and not a signal
    // sent by hand.
    auto digitar = [&](QLineEdit* e, const char* t) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(t));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    digitar(j.EditNATOP, "FRETE DE MUDANCA");
    digitar(j.EditVTPREST, "1500");
    digitar(j.EditRNTRC, "12345678");
    digitar(j.EditPROPRED, "MOVEIS");
    digitar(j.EditXOUTCAT, "CAIXAS");
    digitar(j.EditVCARGA, "20000");
    digitar(j.EditXOBS, "ENTREGAR DE MANHA");
    // The state comes before the town, because choosing the state is what fills the list the town
    // is picked from. In the other order RIO DE JANEIRO would be looked up among the towns of São
    // Paulo.
    janelas::DefinirTexto(j.ComboBoxUF_Fim, QStringLiteral("RJ"));
    janelas::DefinirTexto(j.ComboBoxMunicipio_Fim, QStringLiteral("RIO DE JANEIRO"));
    j.ComboBoxCFOP->setCurrentText(QStringLiteral("6352"));
    j.ComboBoxTOMA->setCurrentText(QStringLiteral("Remetente"));
    j.ComboBoxCST_ICMS->setCurrentText(QStringLiteral("90"));
    // Flattens the texts, the combo choices and the five party ids into one line, so a single
    // comparison after each sub-window tells whether any of them moved.
    const auto cabecalho = [&] {
        QStringList t;
        for (QLineEdit* e : {j.EditNATOP, j.EditVTPREST, j.EditVREC, j.EditRNTRC, j.EditPROPRED,
                             j.EditXOUTCAT, j.EditVCARGA, j.EditXOBS})
            t << e->text();
        for (QComboBox* c :
             {j.ComboBoxUF_Fim, j.ComboBoxMunicipio_Fim, j.ComboBoxCFOP, j.ComboBoxTOMA, j.ComboBoxCST_ICMS})
            t << c->currentText();
        for (int p = 0; p < TFormCTE_2::kPartes; ++p)
            t << QString::number(j.IdParte(static_cast<TFormCTE_2::TParte>(p)));
        return t.join(u'|');
    };
    // The snapshot is first checked against the expected text, so the later comparisons are not
    // between two equally wrong states. QString::arg replaces each %1, which fills all five ids
    // with the one client, and the 1500,00 appears twice because the value to receive followed the
    // total.
    const QString digitado = cabecalho();
    EXPECT_EQ(digitado, QStringLiteral("FRETE DE MUDANCA|1500,00|1500,00|12345678|MOVEIS|CAIXAS|20000,00|"
                                       "ENTREGAR DE MANHA|RJ|RIO DE JANEIRO|6352|Remetente|90|%1|%1|%1|%1|%1")
                            .arg(tomador));
    // The ICMS button is in the list because CST 90 was chosen above; under a CST without a dialog
    // it would be disabled and its click would do nothing.
    for (QPushButton* b : {j.btnInfCarga, j.btnNotasFiscais, j.btnCTEAnt, j.btnICMS}) {
        b->click();
        EXPECT_EQ(cabecalho(), digitado) << b->text().toStdString();
        EXPECT_FALSE(j.Salvo()) << b->text().toStdString();
    }
    EXPECT_EQ(abertas,
              (QStringList{QStringLiteral("FormCTE_INF_CARGA"), QStringLiteral("FormCTE_CHAVES"),
                           QStringLiteral("FormCTE_CHAVES_ANT_CTE"), QStringLiteral("FormCTE_ICMS_090")}));
    // What was kept is what is saved.
    j.btnSalvar->click();
    EXPECT_EQ(
        texto(QStringLiteral("SELECT NATOP || '|' || UFFIM || '|' || CFOP || '|' || RNTRC") + onde(j.ID_CTE)),
        QStringLiteral("FRETE DE MUDANCA|RJ|6352|12345678"));
}

// ---------------------------------------------------------------- ICMS

TEST_F(EditorCTe, BotaoICMSSegueOCSTEAbreODialogoDele) {
    // The CST decides both whether the button is enabled and which dialog class opens. A null
    // window name stands for a CST with no dialog.
    const struct {
        const char* cst;
        const char* janela; // null: the button stays disabled
    } casos[] = {{"00", "FormCTE_ICMS_000"},
                 {"40", nullptr},
                 {"41", nullptr},
                 {"51", nullptr},
                 {"90", "FormCTE_ICMS_090"},
                 {"Outra UF", "FormCTE_ICMS_OUT"},
                 {"Simples", nullptr}};
    TFormCTE_2 j;
    abrirNova(j);
    for (const auto& c : casos) {
        abertas.clear();
        j.ComboBoxCST_ICMS->setCurrentText(QString::fromLatin1(c.cst));
        // Setting a text that a fixed combo does not list leaves the old choice in place. The
        // ASSERT stops there, since the row would otherwise test the previous CST under a new
        // name.
        ASSERT_EQ(j.ComboBoxCST_ICMS->currentText(), QString::fromLatin1(c.cst));
        EXPECT_EQ(j.btnICMS->isEnabled(), c.janela != nullptr) << c.cst;
        // The handler is called directly, because click() on a disabled button does nothing. This
        // shows that the handler itself refuses a CST without a dialog.
        j.btnICMSClick();
        EXPECT_EQ(abertas, c.janela ? QStringList{QString::fromLatin1(c.janela)} : QStringList()) << c.cst;
    }
    // A change of CST alone is not an unsaved change: closing asks nothing.
    EXPECT_TRUE(j.Salvo());
    j.setResult(42);
    j.reject();
    EXPECT_EQ(j.result(), QDialog::Rejected);
    EXPECT_TRUE(banco.dialogos().perguntas.isEmpty());
}

// The three dialogs share one CTE_ICMS row per CT-e, and each one writes all of it on closing,
// with zeros for the columns it does not use. Whichever closes last therefore defines the row, and
// nothing entered in an earlier dialog is mixed in.
TEST_F(EditorCTe, DialogoICMSFechadoPorUltimoDecideALinhaInteira) {
    const int id = novoCTe();
    // Joins the nine columns in a fixed order: own base, rate, tax, reduction and credit, then the
    // four of the other state. In SQL a null operand makes the whole concatenation null, so a
    // match also proves that no column was left unset.
    auto linha = [&] {
        return texto(
            QStringLiteral("SELECT VBC || '|' || PICMS || '|' || VICMS || '|' || PREDBC || '|' || VCRED "
                           "|| '|' || PREDBCOUTRAUF || '|' || VBCOUTRAUF || '|' || PICMSOUTRAUF || '|' "
                           "|| VICMSOUTRAUF FROM CTE_ICMS WHERE ID_CTE = %1")
                .arg(id));
    };
    {
        TFormCTE_ICMS_090 d;
        d.ID_CTE = id;
        // The base is handed over by the caller before loading, and serves the calculation when
        // the row has none of its own.
        d.VBC = reais("500");
        d.Carregar();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ICMS 90"));
        d.EditPREDBC->setText(QStringLiteral("10,00"));
        d.EditPICMS->setText(QStringLiteral("7,00"));
        d.EditVCRED->setText(QStringLiteral("15,00"));
        // The calculation applies no reduction and leaves the credit alone.
        d.btnCalculaICMS->click();
        // 500,00 x 7 % = 35,00. Had the reduction of 10 % been applied, the base would be 450,00
        // and the tax 31,50.
        EXPECT_EQ(d.EditVBC->text(), QStringLiteral("500,00"));
        EXPECT_EQ(d.EditVICMS->text(), QStringLiteral("35,00"));
        EXPECT_EQ(d.EditVCRED->text(), QStringLiteral("15,00"));
        foto(d, QStringLiteral("FormCTE_ICMS_090"));
        // Even a rejected dialog writes its values: accept, reject and close all end in the same
        // storing, as the three blocks of this test show one by one.
        d.reject();
    }
    EXPECT_EQ(linha(), QStringLiteral("500.0000|7.0000|35.0000|10.0000|15.0000|0.0000|0.0000|0.0000|0.0000"));
    {
        TFormCTE_ICMS_000 d;
        d.ID_CTE = id;
        d.VBC = reais("1000");
        d.Carregar();
        // The stored 500,00 from the previous dialog wins over the 1000 handed in. The new base
        // takes over after clearing and calculating, which is what the 1000,00 checked below
        // shows.
        EXPECT_EQ(d.EditVBC->text(), QStringLiteral("500,00"));
        d.btnLimpaICMS->click();
        EXPECT_EQ(d.EditPICMS->text(), QStringLiteral("0,00"));
        d.EditPICMS->setText(QStringLiteral("12"));
        d.btnCalculaICMS->click();
        EXPECT_EQ(d.EditVBC->text(), QStringLiteral("1000,00"));
        // 1000,00 x 12 % = 120,00, with the rate typed as a bare "12".
        EXPECT_EQ(d.EditVICMS->text(), QStringLiteral("120,00"));
        foto(d, QStringLiteral("FormCTE_ICMS_000"));
        d.accept();
    }
    // The 90 dialog's reduction and credit are gone.
    EXPECT_EQ(linha(),
              QStringLiteral("1000.0000|12.0000|120.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000"));
    {
        TFormCTE_ICMS_OUT d;
        d.ID_CTE = id;
        d.Carregar();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ICMS Outra UF"));
        // The row holds a base of 1000 at this point, yet the field shows zero: this dialog reads
        // the other state's columns and not the ordinary ones.
        EXPECT_EQ(d.EditVBC->text(), QStringLiteral("0,00"));
        // There is no credit field in this dialog and the pointer is null, so code working on the
        // common base class must test it before use.
        EXPECT_EQ(d.EditVCRED, nullptr);
        d.EditVBC->setText(QStringLiteral("200"));
        d.EditPICMS->setText(QStringLiteral("4"));
        d.btnCalculaICMS->click();
        EXPECT_EQ(d.EditVICMS->text(), QStringLiteral("8,00"));
        foto(d, QStringLiteral("FormCTE_ICMS_OUT"));
        d.close();
    }
    // 200 x 4 % = 8, stored in the last three columns. The ordinary base, rate and tax written by
    // the previous dialog are back to zero.
    EXPECT_EQ(linha(), QStringLiteral("0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|200.0000|4.0000|8.0000"));
}

// "Calcular" gives the ICMS the row stores and the document sends, rounded once half away from zero:
// 10,25 x 18 % is 1,845 → 1,85 and 0,25 x 10 % is 0,025 → 0,03, in each dialog that calculates.
TEST_F(EditorCTe, CalcularICMSMeioCentavoComoGuardado) {
    // One CT-e serves all nine runs. Each dialog rewrites the whole row on closing, so no run
    // depends on what the one before it left.
    const int id = novoCTe();
    struct Caso {
        const char *base, *aliquota, *icms;
    };
    // The first two rows fall exactly on half a cent, where binary floating point or rounding to
    // even could give 1,84 or 0,02. The third, 2,50 x 12,25 % = 0,30625, lies above the half and
    // gives 0,31.
    for (const Caso& c :
         {Caso{"10,25", "18", "1,85"}, Caso{"0,25", "10", "0,03"}, Caso{"2,50", "12,25", "0,31"}}) {
        // The dialogs are driven through their common base, so the same steps cover all three and
        // just the class and the stored column differ.
        for (int qual = 0; qual < 3; ++qual) {
            std::unique_ptr<TFormCTE_ICMS> d;
            if (qual == 0)
                d = std::make_unique<TFormCTE_ICMS_000>();
            else if (qual == 1)
                d = std::make_unique<TFormCTE_ICMS_090>();
            else
                d = std::make_unique<TFormCTE_ICMS_OUT>();
            d->ID_CTE = id;
            d->Carregar();
            // Set after loading, which fills these same fields from the row and would overwrite
            // them.
            d->EditVBC->setText(QString::fromLatin1(c.base));
            d->EditPICMS->setText(QString::fromLatin1(c.aliquota));
            d->btnCalculaICMS->click();
            EXPECT_EQ(d->EditVICMS->text(), QString::fromLatin1(c.icms)) << c.base << " x " << c.aliquota;
            d->accept();
            // The dialog for another state keeps its tax in a column of its own; reading VICMS
            // after it would find the zero it writes there.
            const QString coluna = qual == 2 ? QStringLiteral("VICMSOUTRAUF") : QStringLiteral("VICMS");
            // Appending an empty string makes the database return the number as text. The column
            // has four decimals, so "1,85" on screen must be "1.8500" in the row: any trailing
            // digits other than 00 would mean that an unrounded value was stored.
            EXPECT_EQ(
                texto(QStringLiteral("SELECT %1 || '' FROM CTE_ICMS WHERE ID_CTE = %2").arg(coluna).arg(id)),
                QString::fromLatin1(c.icms).replace(u',', u'.') + QStringLiteral("00"))
                << c.base << " x " << c.aliquota << " " << qual;
        }
    }
}

// ---------------------------------------------------------------- save and closing

TEST_F(EditorCTe, SalvarGuardaOCabecalhoGeraODocumentoEFecha) {
    // The two clients differ in the kind of document, a CNPJ for the sender and a CPF for the
    // recipient, so the save passes with each.
    const int remetente = cliente(QStringLiteral("REMETENTE LTDA"), QStringLiteral("11222333000181"));
    const int destinatario =
        cliente(QStringLiteral("DESTINATARIO"), QString(), QStringLiteral("52998224725"));
    TFormCTE_2 j;
    abrirNova(j);
    // No value to receive is entered in this test; it follows this total, which is why the stored
    // row has 800.0000 twice.
    j.EditVTPREST->setText(QStringLiteral("800"));
    sair(j.EditVTPREST);
    // The engine's checks, in its order; the window stays open and nothing is built.
    j.btnSalvar->click();
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Escolha um tomador para o serviço!")});
    EXPECT_TRUE(geracoes.isEmpty());

    // A party by its typed id, the others through the picker; a missing client shows the prefix alone.
    auto& tomador = j.Partes[TFormCTE_2::Tomador];
    // The typed way in: unlock by double click, enter the id, leave. On leaving, the client is
    // looked up, the label filled in and the edit locked again.
    QTest::mouseDClick(tomador.grupo, Qt::LeftButton);
    ASSERT_TRUE(tomador.edit->isEnabled());
    tomador.edit->setText(QString::number(destinatario));
    sair(tomador.edit);
    EXPECT_FALSE(tomador.edit->isEnabled());
    EXPECT_TRUE(tomador.label->text().startsWith(QStringLiteral("Tomador: DESTINATARIO")))
        << tomador.label->text().toStdString();
    EXPECT_TRUE(tomador.limpa->isEnabled());
    clienteEscolhido = remetente;
    j.Partes[TFormCTE_2::Remetente].busca->click();
    EXPECT_TRUE(
        j.Partes[TFormCTE_2::Remetente].label->text().startsWith(QStringLiteral("Remetente: REMETENTE")));
    clienteEscolhido = destinatario;
    j.Partes[TFormCTE_2::Destinatario].busca->click();
    // Picked and cleared at once, so the party goes back to 0 after having had a real id. The
    // query below reads it through COALESCE, so a null and a 0 in the row pass alike.
    j.Partes[TFormCTE_2::Expedidor].busca->click();
    j.Partes[TFormCTE_2::Expedidor].limpa->click();
    EXPECT_EQ(j.IdParte(TFormCTE_2::Expedidor), 0);
    j.Partes[TFormCTE_2::Recebedor].edit->setEnabled(true);
    // No client has this id. The label falls back to its bare prefix, and the party is cleared
    // afterwards so that the unknown id does not reach the save.
    j.Partes[TFormCTE_2::Recebedor].edit->setText(QStringLiteral("777"));
    sair(j.Partes[TFormCTE_2::Recebedor].edit);
    EXPECT_EQ(j.Partes[TFormCTE_2::Recebedor].label->text(), QStringLiteral("Recebedor: "));
    j.Partes[TFormCTE_2::Recebedor].limpa->click();

    // The destination state goes first, as it fills the town list. The origin's town can be picked
    // directly because its state is already São Paulo by default.
    janelas::DefinirTexto(j.ComboBoxUF_Fim, QStringLiteral("RJ"));
    janelas::DefinirTexto(j.ComboBoxMunicipio_Fim, QStringLiteral("RIO DE JANEIRO"));
    janelas::DefinirTexto(j.ComboBoxMunicipio_Ini, QStringLiteral("CAMPINAS"));
    j.ComboBoxCFOP->setCurrentText(QStringLiteral("5353"));
    j.ComboBoxTPSERV->setCurrentText(QStringLiteral("Redespacho"));
    j.CheckBoxINDGLOBALIZADO->setChecked(true);
    // Three digits typed come back from the row as 00000123: the save pads with zeros up to eight.
    j.EditRNTRC->setText(QStringLiteral("123"));
    j.EditVCARGA->setText(QStringLiteral("12000,00"));
    j.EditPROPRED->setText(QStringLiteral("CAIXAS"));
    foto(j, QStringLiteral("FormCTE_2_preenchida"));
    j.setResult(42);
    j.btnSalvar->click();
    // A single true: the refused attempt above added nothing, and the successful save asks for the
    // document once, with validation. The accepted result then shows that the window closed
    // itself.
    EXPECT_EQ(geracoes, QList<bool>{true});
    EXPECT_EQ(j.result(), QDialog::Accepted);
    // Read back from the database and not from the controls, so it covers the translation on the
    // way: "Redespacho" becomes 2, the checkbox TRUE, and each town is stored as both its code and
    // its name. In the arguments %1 is the recipient, who is also the one paying.
    EXPECT_EQ(
        texto(QStringLiteral("SELECT ID_TOMADOR || '|' || ID_REMETENTE || '|' || ID_DESTINATARIO || '|' || "
                             "COALESCE(ID_EXPEDIDOR, 0) || '|' || COALESCE(ID_RECEBEDOR, 0) || '|' || CFOP "
                             "|| '|' || TPSERV || '|' || INDGLOBALIZADO || '|' || VTPREST || '|' || VREC "
                             "|| '|' || VCARGA || '|' || RNTRC || '|' || UFINI || '|' || CMUNINI || '|' "
                             "|| XMUNINI || '|' || UFFIM || '|' || CMUNFIM || '|' || XMUNFIM || '|' || "
                             "PROPRED") +
              onde(j.ID_CTE)),
        QStringLiteral("%1|%2|%1|0|0|5353|2|TRUE|800.0000|800.0000|12000.0000|00000123|SP|3509502|"
                       "CAMPINAS|RJ|3304557|RIO DE JANEIRO|CAIXAS")
            .arg(destinatario)
            .arg(remetente));
}

// Every data control counts as an unsaved change but the two states and the CST, whose own handlers list
// the towns or set the ICMS button.
TEST_F(EditorCTe, CadaControleDoCabecalhoMarcaAlteradoOuNao) {
    TFormCTE_2 j;
    abrirNova(j);
    // Each entry names a control and the Salvo() expected once it has been changed: false means
    // that the change counts as unsaved. The two callbacks give the helper a way to reload the
    // stored CT-e and a way to read the saved state.
    testsupport::ConferirAlterado(
        j,
        {{"EditSerie", false},
         {"EditNCT", false},
         {"ComboBoxCFOP", false},
         {"EditNATOP", false},
         {"ComboBoxMunicipio_Ini", false},
         {"ComboBoxMunicipio_Fim", false},
         {"CheckBoxINDGLOBALIZADO", false},
         {"EditIDTomador", false},
         {"EditIDRemetente", false},
         {"EditIDDestinatario", false},
         {"EditIDExpedidor", false},
         {"EditIDRecebedor", false},
         {"ComboBoxTPCTE", false},
         {"ComboBoxTPSERV", false},
         {"ComboBoxTOMA", false},
         {"ComboBoxINDIETOMA", false},
         {"EditVTPREST", false},
         {"EditVREC", false},
         {"EditRNTRC", false},
         {"EditVCARGA", false},
         {"EditPROPRED", false},
         {"EditXOUTCAT", false},
         {"EditValorTranporteUnidade", false},
         {"EditXOBS", false},
         {"ComboBoxUF_Ini", true},
         {"ComboBoxUF_Fim", true},
         {"ComboBoxCST_ICMS", true}},
        [&] { j.CarregarDados(); }, [&] { return j.Salvo(); });
}

// Leaving with unsaved changes asks once. Yes closes and drops the changes, no keeps the window
// open with them, and in neither case is the row touched.
TEST_F(EditorCTe, SairSemSalvarSimDescartaENaoFica) {
    const struct {
        bool resposta;
        bool fecha;
    } casos[] = {{true, true}, {false, false}};
    for (const auto& c : casos) {
        TFormCTE_2 j;
        abrirNova(j);
        j.EditNATOP->setText(QStringLiteral("FRETE ALTERADO"));
        EXPECT_FALSE(j.Salvo());
        // Assigned after the editor has opened, because abrirNova queues and uses an answer of its
        // own.
        banco.dialogos().respostas = {c.resposta};
        j.setResult(42);
        j.reject();
        EXPECT_EQ(banco.dialogos().perguntas, QStringList{QStringLiteral("Deseja sair sem salvar?")});
        // After a no the result is still 42, proving that the dialog did not close; after a yes it
        // is Rejected.
        EXPECT_EQ(j.result(), c.fecha ? int(QDialog::Rejected) : 42);
        // Nothing is stored nor built either way.
        EXPECT_EQ(texto(QStringLiteral("SELECT NATOP") + onde(j.ID_CTE)),
                  QStringLiteral("Serviço de Transporte"));
        EXPECT_TRUE(geracoes.isEmpty());
        EXPECT_TRUE(texto(QStringLiteral("SELECT COALESCE(CHAVE, '')") + onde(j.ID_CTE)).isEmpty());
        // Ends the round with a yes, so the window left open by the no answer closes as well. The
        // checks on the questions are already done, and the next round's abrirNova clears the
        // list.
        banco.dialogos().respostas = {true};
        j.reject();
    }
}

// ---------------------------------------------------------------- the key lists

// The key typed again (with spaces, or by Enter after "Adicionar" with the key still in its box) is
// refused by name: the CT-e lists each NF-e once.
TEST_F(EditorCTe, ChavesDeNFeValidadasPeloMotor) {
    const int id = novoCTe();
    TFormCTE_CHAVES c;
    c.ID_CTE = id;
    c.Listar();
    EXPECT_EQ(c.windowTitle(), QStringLiteral("MERCADO TESTE - Chaves"));
    const QString repetida = QStringLiteral("Esta chave já está nas chaves de NF-e do CT-e!");
    // The order counts: the first row stores the key, and each later row must leave that one line
    // alone. The spaced text holds the same 44 digits, so it is found as a repeat once the spaces
    // are gone. The key built from the first 43 digits plus 1 has the wrong check digit, as the
    // real one ends in 0.
    const struct {
        QString digitado;
        QString aviso; // empty: stored
    } casos[] = {{testecte::kChaveNFe, {}},
                 {QStringLiteral("3526 0311 2223 3300 0181 5500 1000 0001 2310 0000 3690"), repetida},
                 {testecte::kChaveNFe, repetida},
                 {QStringLiteral("123"), QStringLiteral("Chave inválida!")},
                 {testecte::kChaveNFe.left(43) + u'1', QStringLiteral("Chave inválida!")},
                 {QString(), QStringLiteral("Chave inválida!")}};
    for (const auto& k : casos) {
        banco.dialogos().avisos.clear();
        c.EditChave->setText(k.digitado);
        c.btnAdicionar->click();
        // The count is 1 in each round: after the first row because the key went in, after the
        // others because nothing did.
        EXPECT_EQ(c.QTD_REG, 1) << k.digitado.toStdString();
        EXPECT_EQ(banco.dialogos().avisos, k.aviso.isEmpty() ? QStringList() : QStringList{k.aviso})
            << k.digitado.toStdString();
    }
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(CHAVE) FROM CTE_CHAVES WHERE ID_CTE = %1").arg(id)),
              testecte::kChaveNFe);
    foto(c, QStringLiteral("FormCTE_CHAVES"));
    // Deleting the one line empties the list, and with nothing selected the delete button must go
    // off again.
    c.btnExcluir->click();
    EXPECT_EQ(c.QTD_REG, 0);
    EXPECT_FALSE(c.btnExcluir->isEnabled());
}

// A previous CT-e's key is stored together with its issuer, so the window asks for the issuer
// first and unlocks the key after it. The test goes through the typed and the picked issuer, the
// refusals, the reset after each add, and the rule that the key must carry the issuer's own CNPJ.
TEST_F(EditorCTe, ChaveAnteriorSoComEmissor) {
    const int id = novoCTe();
    const int emissor = cliente(QStringLiteral("TRANSPORTADORA ANTERIOR"), QStringLiteral("11222333000181"));
    TFormCTE_CHAVES_ANT_CTE c;
    c.ID_CTE = id;
    c.Listar();
    EXPECT_EQ(c.windowTitle(), QStringLiteral("MERCADO TESTE - Chaves de CTEs Anteriores"));
    // Both fields start locked: the issuer's opens by a double click on its box, the key's by
    // having an issuer.
    EXPECT_FALSE(c.EditChave->isEnabled());
    EXPECT_FALSE(c.EditIDCliente->isEnabled());
    EXPECT_EQ(c.LabelCliente->text(), QStringLiteral("Cliente:"));

    // A valid key with no issuer is refused.
    c.EditChave->setText(testecte::kChaveNFe);
    c.btnAdicionar->click();
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Escolha o emissor da CTE anterior!")});

    // Leaving the id field with a known client does three things at once: it sets the issuer,
    // unlocks the key and locks the id again.
    QTest::mouseDClick(c.GroupBoxIDCliente, Qt::LeftButton);
    ASSERT_TRUE(c.EditIDCliente->isEnabled());
    c.EditIDCliente->setText(QString::number(emissor));
    sair(c.EditIDCliente);
    EXPECT_EQ(c.ID_Cliente(), emissor);
    EXPECT_TRUE(c.EditChave->isEnabled());
    EXPECT_FALSE(c.EditIDCliente->isEnabled());
    // The issuer's description with its documents, as the registry gives it.
    EXPECT_TRUE(c.LabelCliente->text().startsWith(
        QStringLiteral("TRANSPORTADORA ANTERIOR, CNPJ: 11.222.333/0001-81")))
        << c.LabelCliente->text().toStdString();
    // An issuer at its longest (60 characters, a lettered CNPJ, the state) is read whole, covering nothing.
    const int longo = inteiro(
        QStringLiteral(
            "UPDATE CLIENTES SET RAZAO = 'COMERCIO ATACADISTA DE GENEROS ALIMENTICIOS DO VALE LTDA ME' "
            "WHERE ID = %1 RETURNING ID")
            .arg(cliente(QStringLiteral("LONGO"), QStringLiteral("12ABC34501DE35"))));
    // Opened again by double click, since leaving the field the first time locked it. The new id
    // replaces the issuer chosen before.
    QTest::mouseDClick(c.GroupBoxIDCliente, Qt::LeftButton);
    c.EditIDCliente->setText(QString::number(longo));
    sair(c.EditIDCliente);
    EXPECT_TRUE(c.LabelCliente->text().contains(QStringLiteral("CNPJ: 12.ABC.345/01DE-35")))
        << c.LabelCliente->text().toStdString();
    EXPECT_TRUE(testsupport::RotuloMostraTudo(c.LabelCliente));
    // Direct children alone are compared, because a widget's geometry is relative to its parent:
    // rectangles of deeper widgets would be in another coordinate system and the overlap test
    // would mean nothing.
    for (QWidget* w : c.GroupBoxIDCliente->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == c.LabelCliente)
            continue;
        EXPECT_FALSE(w->geometry().intersects(c.LabelCliente->geometry())) << w->objectName().toStdString();
        EXPECT_TRUE(c.GroupBoxIDCliente->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_TRUE(c.GroupBoxIDCliente->rect().contains(c.LabelCliente->geometry()));
    EXPECT_FALSE(c.GroupBoxIDCliente->geometry().intersects(c.EditChave->parentWidget()->geometry()));
    c.EditIDCliente->setEnabled(true);
    c.EditIDCliente->setText(QString::number(emissor));
    sair(c.EditIDCliente);

    // Leaving the key: an empty one passes silently, an invalid one turns light red and warns.
    const QColor normal = c.EditChave->palette().color(QPalette::Base);
    banco.dialogos().avisos.clear();
    c.EditChave->clear();
    sair(c.EditChave);
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty());
    // Four digits with a hyphen among them, the next 39 of the real key and a 9 in place of its
    // final 0: 44 digits with a wrong check digit. The length of 44 checked next shows that the
    // hyphen was removed on leaving.
    c.EditChave->setText(QStringLiteral("35-26") + testecte::kChaveNFe.mid(4, 39) + u'9');
    sair(c.EditChave);
    EXPECT_EQ(c.EditChave->text().size(), 44);
    EXPECT_EQ(c.EditChave->palette().color(QPalette::Base), QColor(245, 169, 169));
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Chave inválida!")});
    c.btnAdicionar->click();
    EXPECT_EQ(c.QTD_REG, 0);
    EXPECT_EQ(c.ID_Cliente(), emissor); // a refusal keeps what was typed

    // A valid key restores the background on leaving, so the red does not outlive the mistake. Its
    // digits 7 to 20, 11222333000181, are the CNPJ of the chosen issuer, which the add requires.
    c.EditChave->setText(testecte::kChaveNFe);
    sair(c.EditChave);
    EXPECT_EQ(c.EditChave->palette().color(QPalette::Base), normal);
    c.btnAdicionar->click();
    ASSERT_EQ(c.QTD_REG, 1);
    // The grid's data set carries the issuer's name alongside the key, so the list can show who
    // issued it.
    EXPECT_EQ(c.BufDados.FieldByName(QStringLiteral("RAZAO")).AsString(),
              QStringLiteral("TRANSPORTADORA ANTERIOR"));
    // The reload clears the issuer and the key: the next key's issuer is chosen again.
    EXPECT_EQ(c.ID_Cliente(), 0);
    EXPECT_EQ(c.LabelCliente->text(), QStringLiteral("Cliente:"));
    EXPECT_TRUE(c.EditIDCliente->text().isEmpty());
    EXPECT_FALSE(c.EditChave->isEnabled());
    EXPECT_TRUE(c.EditChave->text().isEmpty());
    banco.dialogos().avisos.clear();
    // The whole choice is repeated because the add cleared it. This second key carries the same
    // CNPJ as the first, so the same issuer fits.
    QTest::mouseDClick(c.GroupBoxIDCliente, Qt::LeftButton);
    c.EditIDCliente->setText(QString::number(emissor));
    sair(c.EditIDCliente);
    c.EditChave->setText(QStringLiteral("35260311222333000181570010000000771000007779"));
    c.btnAdicionar->click();
    ASSERT_EQ(c.QTD_REG, 2);
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join('|').toStdString();

    // A key another issuer signed (here the lettered CNPJ's) is refused by name under this issuer, and the
    // issuer and the key stay for the user to mend; under its own issuer it is taken.
    const QString alheia = QString::fromLatin1(chaves::Casos[1].chave);
    QTest::mouseDClick(c.GroupBoxIDCliente, Qt::LeftButton);
    c.EditIDCliente->setText(QString::number(emissor));
    sair(c.EditIDCliente);
    c.EditChave->setText(alheia);
    c.btnAdicionar->click();
    EXPECT_EQ(c.QTD_REG, 2);
    EXPECT_EQ(
        banco.dialogos().avisos,
        QStringList{QStringLiteral("A chave ") + alheia +
                    QStringLiteral(" é de um CT-e emitido por CNPJ 12ABC34501DE35, e o emissor escolhido, "
                                   "TRANSPORTADORA ANTERIOR, tem CNPJ 11222333000181: escolha o emissor "
                                   "da chave.")})
        << banco.dialogos().avisos.join('|').toStdString();
    // Unlike a successful add, a refusal does not reload, so the issuer, the key and its red
    // background are all still there.
    EXPECT_EQ(c.ID_Cliente(), emissor);
    EXPECT_EQ(c.EditChave->text(), alheia);
    EXPECT_EQ(c.EditChave->palette().color(QPalette::Base), QColor(245, 169, 169));
    QTest::mouseDClick(c.GroupBoxIDCliente, Qt::LeftButton);
    // This client was created above with the CNPJ 12ABC34501DE35, the one the warning names, so
    // the same key now passes.
    c.EditIDCliente->setText(QString::number(longo));
    sair(c.EditIDCliente);
    c.EditChave->setText(alheia);
    c.btnAdicionar->click();
    ASSERT_EQ(c.QTD_REG, 3);
    EXPECT_EQ(
        inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = %1 AND ID_EMISSOR "
                               "= %2 AND CHAVE = '%3'")
                    .arg(id)
                    .arg(longo)
                    .arg(alheia)),
        1);
    // Two of the three lines go, leaving one for the picker steps below and for the last delete.
    c.btnExcluir->click();
    c.btnExcluir->click();

    clienteEscolhido = emissor;
    // The picker leads to the same state as a typed id: issuer set, key unlocked. Clearing the
    // issuer locks the key again.
    c.btnBuscaCliente->click();
    EXPECT_TRUE(c.EditChave->isEnabled());
    foto(c, QStringLiteral("FormCTE_CHAVES_ANT_CTE"));
    c.btnLimpaCliente->click();
    EXPECT_FALSE(c.EditChave->isEnabled());
    c.btnExcluir->click();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = %1").arg(id)),
              0);
}

// A client whose CNPJ is no valid one (its check digits mistyped) is refused by name wherever the editor
// takes a party (each party's box, picked or typed, and the previous CT-e's issuer), which keeps the party it
// had; a valid CNPJ with letters is taken.
TEST_F(EditorCTe, ParteComDocumentoInvalidoRecusadaPeloNome) {
    const int errado = cliente(QStringLiteral("DIGITO ERRADO"), chaves::CnpjAlfaDigitoErrado);
    const int alfa = cliente(QStringLiteral("CNPJ ALFA"), chaves::CnpjAlfa);
    // Builds the expected warning. It quotes the document without punctuation and names the role
    // it was given for, so the wording differs from party to party while the reason is the same.
    auto aviso = [](const char* quem) {
        return QStringList{QStringLiteral("O CNPJ/CPF 12ABC34501DE99 informado para ") +
                           QString::fromUtf8(quem) + QStringLiteral(" não é válido: confira os dígitos.")};
    };
    // Indexed by party number like the boxes, so the order must be that of TFormCTE_2::TParte.
    const char* partes[] = {"o tomador do serviço", "o remetente", "o destinatário", "o expedidor",
                            "o recebedor"};
    TFormCTE_2 j;
    abrirNova(j);
    for (int p = 0; p < TFormCTE_2::kPartes; ++p) {
        const auto parte = static_cast<TFormCTE_2::TParte>(p);
        banco.dialogos().avisos.clear();
        clienteEscolhido = errado;
        // First refusal, with the party still empty: the id must stay 0 and not briefly take the
        // bad client.
        j.Partes[p].busca->click();
        EXPECT_EQ(j.IdParte(parte), 0) << partes[p];
        EXPECT_EQ(banco.dialogos().avisos, aviso(partes[p]));
        clienteEscolhido = alfa;
        j.Partes[p].busca->click();
        EXPECT_EQ(j.IdParte(parte), alfa) << partes[p];
        banco.dialogos().avisos.clear();
        // Second refusal, by the typed way and with a good client already in place. The party must
        // go back to that client and not to 0, although the field held the bad id when it was
        // left.
        j.Partes[p].edit->setEnabled(true);
        j.Partes[p].edit->setText(QString::number(errado));
        sair(j.Partes[p].edit);
        EXPECT_EQ(j.IdParte(parte), alfa) << partes[p];
        EXPECT_EQ(banco.dialogos().avisos, aviso(partes[p]));
    }

    TFormCTE_CHAVES_ANT_CTE c;
    c.ID_CTE = novoCTe();
    c.Listar();
    banco.dialogos().avisos.clear();
    clienteEscolhido = errado;
    // Across the pick and the add that follows there is exactly one warning, and no line is
    // stored.
    c.btnBuscaCliente->click();
    c.EditChave->setText(testecte::kChaveNFe);
    c.btnAdicionar->click();
    EXPECT_EQ(c.QTD_REG, 0);
    EXPECT_EQ(banco.dialogos().avisos, aviso("o emitente de um documento anterior"));
    clienteEscolhido = alfa;
    c.btnBuscaCliente->click();
    // This key carries the CNPJ of the client just picked, so the check of the issuer against the
    // key passes too and the line is stored under that client.
    c.EditChave->setText(QString::fromLatin1(chaves::Casos[1].chave));
    c.btnAdicionar->click();
    EXPECT_EQ(
        inteiro(QStringLiteral("SELECT ID_EMISSOR FROM CTE_CHAVES_ANT_CTE WHERE ID_CTE = %1").arg(c.ID_CTE)),
        alfa);
}

// ---------------------------------------------------------------- correction letters

// The letters kept by the test: the window's states and locks, not the engine's storage.
class CartasCTe : public JanelasCTe {
  protected:
    struct Carta {
        int id;
        TCartaCorrecaoCTe c;
        int cstat = 0;
        QString xmotivo;
    };
    void SetUp() override {
        JanelasCTe::SetUp();
        auto& o = TFormCTE_CartaCorrecao::Operacoes;
        // The table of operations is static and shared by each window of this class, so a copy is
        // taken before it is replaced. Taking it after the next line would lose the real
        // operations for the tests that follow.
        m_ops = o;
        o = TOperacoesCartaCorrecaoCTe();
        // Fills the window's data set from the list in memory. Reading it anew on each call is
        // what makes a change by another operation visible after a reload.
        o.Listar = [this](int, TMemDataset& d) {
            auto i = [](int v) {
                TValorSQL x;
                x.tipo = TValorSQL::Tipo::Inteiro;
                x.inteiro = v;
                return x;
            };
            auto t = [](const QString& v) {
                TValorSQL x;
                x.tipo = TValorSQL::Tipo::Texto;
                x.texto = v;
                return x;
            };
            TValorSQL xml;
            xml.tipo = TValorSQL::Tipo::Bytes;
            xml.bytes = "<xml/>";
            // The order of the names fixes the columns: each record added below must give its
            // values in exactly this order.
            d.DefinirCampos({QStringLiteral("ID"), QStringLiteral("DATA_HORA"), QStringLiteral("SEQUENCIA"),
                             QStringLiteral("CHAVE"), QStringLiteral("CSTAT"), QStringLiteral("NPROT"),
                             QStringLiteral("XMOTIVO"), QStringLiteral("XML"), QStringLiteral("GRUPO"),
                             QStringLiteral("CAMPO"), QStringLiteral("NRO_ITEM"), QStringLiteral("VALOR")});
            // Backwards, so the newest letter is the first row, while its sequence n + 1 still
            // counts from the oldest. The index is signed because an empty list starts it at -1
            // and the loop must then not run.
            for (int n = int(cartas.size()) - 1; n >= 0; --n) {
                const Carta& k = cartas[n];
                d.AdicionarRegistro({i(k.id), t(QStringLiteral("15/12/2026 10:00:00")), i(n + 1),
                                     t(testecte::kChaveNFe), i(k.cstat), t(QString()), t(k.xmotivo), xml,
                                     t(k.c.grupo), t(k.c.campo), i(k.c.nroItem), t(k.c.valor)});
            }
            // Puts the cursor on the first row after filling, so the newest letter is the current
            // one unless the window moves it.
            d.First();
        };
        o.Inserir = [this](int, const TCartaCorrecaoCTe& c) {
            // Ids begin at 10, so that in these tests an id passed on by the window cannot be
            // confused with a sequence or a row position, which are 1 or 2. The id is returned to
            // the window, which needs it to select the new letter.
            cartas << Carta{int(cartas.size()) + 10, c, 0, {}};
            return cartas.last().id;
        };
        // Replaces the content alone and leaves the status and the reason as they were.
        o.Alterar = [this](int id, const TCartaCorrecaoCTe& c) { carta(id).c = c; };
        // Status 135 is the registered answer that locks a letter. Setting it in the list and not
        // in the window forces the window to reload before it can show the lock.
        o.Transmitir = [this](int id) {
            carta(id).cstat = 135;
            carta(id).xmotivo = QStringLiteral("Evento registrado e vinculado a CT-e");
        };
        o.Excluir = [this](int id) { cartas.removeIf([id](const Carta& k) { return k.id == id; }); };
        // Printing and mailing leave a line of text instead of acting, so a test can check the
        // order and that the right XML and id were passed.
        o.Imprimir = [this](const QByteArray& xml) {
            feitas << QStringLiteral("imprimir ") + QString::fromUtf8(xml);
        };
        o.EnviarEmail = [this](int id) { feitas << QStringLiteral("email %1").arg(id); };
    }
    void TearDown() override {
        // Put back before the base is torn down, so no operation capturing this fixture is left in
        // the static table after the fixture is gone.
        TFormCTE_CartaCorrecao::Operacoes = m_ops;
        JanelasCTe::TearDown();
    }
    // Gives a reference into the list, to be used at once: adding or removing a letter may move
    // the elements. An unknown id throws, so an operation called with the wrong letter fails the
    // test instead of being ignored.
    Carta& carta(int id) {
        for (Carta& k : cartas)
            if (k.id == id)
                return k;
        throw std::runtime_error("no letter");
    }
    QList<Carta> cartas;
    QStringList feitas;

  private:
    TOperacoesCartaCorrecaoCTe m_ops;
};

// Takes a letter through its life: refused while incomplete, saved, edited, joined by a second
// one, sent and then locked, after which the unsent one is deleted. Estado runs 0 at rest, 1 for a
// new letter and 3 while editing, and returns to 0 with each successful save.
TEST_F(CartasCTe, NovaEditadaTransmitidaETravadaEm135) {
    TFormCTE_CartaCorrecao j;
    j.ID_CTE = 1;
    j.Listar(0);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("MERCADO TESTE - Cartas de Correção do CTE"));
    EXPECT_TRUE(j.btnNovo->isEnabled());
    // With no letter in the list there is nothing to act on, and with nothing being edited there
    // is nothing to save or cancel: a new letter is the one way forward.
    for (QPushButton* b : {j.btnEditar, j.btnExcluir, j.btnTransmitir, j.btnImprimir, j.btnExportar,
                           j.btnEmail, j.btnSalvar, j.btnCancelar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(j.EditNroItem->text(), QStringLiteral("1"));

    // The four checks, in their order.
    j.btnNovo->click();
    EXPECT_EQ(j.Estado, 1);
    // The list is locked while a letter is being written, so the current row cannot change under
    // the edit.
    EXPECT_FALSE(j.DBGridDados->isEnabled());
    EXPECT_FALSE(j.btnNovo->isEnabled());
    const struct {
        QLineEdit* edit;
        const char* texto;
        const char* aviso;
    } passos[] = {{j.EditGrupo, "ide", "Digite o Grupo da correção!"},
                  {j.EditCampo, "xObs", "Digite o Campo da correção!"},
                  {j.EditValor, "ENTREGA NO PORTAO 2", "Digite o Valor da correção!"},
                  {j.EditNroItem, "0", "Digite o Número do item da correção!"}};
    // The item starts at 1 and would pass its check, so it is emptied to make the fourth warning
    // reachable.
    j.EditNroItem->clear();
    // Each round saves first and fills in after: the warning names the first thing still missing,
    // and supplying that lets the next round get one check further.
    for (const auto& p : passos) {
        banco.dialogos().avisos.clear();
        j.btnSalvar->click();
        EXPECT_EQ(banco.dialogos().avisos, QStringList{QString::fromUtf8(p.aviso)});
        p.edit->setText(QString::fromUtf8(p.texto));
    }
    sair(j.EditNroItem);
    banco.dialogos().avisos.clear();
    // The last round put 0 in the item field. Zero is refused with the same warning as an empty
    // field, so items count from 1.
    j.btnSalvar->click();
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Digite o Número do item da correção!")});
    // The text is normalised as a number on leaving, "02" to "2", and that is the value stored.
    j.EditNroItem->setText(QStringLiteral("02"));
    sair(j.EditNroItem);
    EXPECT_EQ(j.EditNroItem->text(), QStringLiteral("2"));
    j.btnSalvar->click();
    ASSERT_EQ(cartas.size(), 1);
    EXPECT_EQ(cartas[0].c.nroItem, 2);
    EXPECT_EQ(j.Estado, 0);
    EXPECT_EQ(j.QtdCartas, 1);
    // Closed after "Salvar", the boxes show the letter just saved: the grid does not show what it corrects.
    const auto caixas = [&j] {
        // Reads the four boxes into one text, with a "+" before each one that can be edited. A
        // single comparison then covers both the contents and the lock.
        QStringList t;
        for (QLineEdit* e : {j.EditGrupo, j.EditCampo, j.EditValor, j.EditNroItem})
            t << (e->isEnabled() ? QStringLiteral("+") : QString()) + e->text();
        return t.join(u'|');
    };
    EXPECT_EQ(caixas(), QStringLiteral("ide|xObs|ENTREGA NO PORTAO 2|2"));

    // Editing copies the letter into the fields; Cancelar drops the change.
    j.btnEditar->click();
    EXPECT_EQ(j.Estado, 3);
    EXPECT_EQ(j.EditGrupo->text(), QStringLiteral("ide"));
    EXPECT_EQ(j.EditNroItem->text(), QStringLiteral("2"));
    // Saving from state 3 goes through Alterar and not Inserir: the same letter has the new text,
    // and no second one appears.
    j.EditValor->setText(QStringLiteral("ENTREGA NO PORTAO 3"));
    j.btnSalvar->click();
    EXPECT_EQ(cartas[0].c.valor, QStringLiteral("ENTREGA NO PORTAO 3"));

    EXPECT_EQ(caixas(), QStringLiteral("ide|xObs|ENTREGA NO PORTAO 3|2"));
    // A new letter starts from empty boxes, at item 1.
    j.btnNovo->click();
    EXPECT_EQ(caixas(), QStringLiteral("+|+|+|+1"));
    j.EditGrupo->setText(QStringLiteral("compl"));
    j.EditCampo->setText(QStringLiteral("xObs"));
    j.EditValor->setText(QStringLiteral("OUTRA"));
    j.btnSalvar->click();
    ASSERT_EQ(j.QtdCartas, 2);
    // After the insert the list is read again and the cursor stands on the letter just created,
    // found by the id the operation returned.
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), cartas[1].id);

    // The newest is on top and selected; the older one is sent and then locked.
    EXPECT_EQ(caixas(), QStringLiteral("compl|xObs|OUTRA|1"));
    // Moving the data set's cursor alone does not move the grid. The call after it brings the grid
    // to that row, and with it the boxes and the buttons.
    j.BufDados.Last();
    MostrarLinhaAtual(j.DBGridDados, j.BufDados);
    EXPECT_EQ(caixas(), QStringLiteral("ide|xObs|ENTREGA NO PORTAO 3|2"));
    const int primeira = cartas[0].id;
    j.btnTransmitir->click();
    EXPECT_EQ(cartas[0].cstat, 135);
    // The sending reloads the list, which would leave the cursor on the newest letter. The window
    // has to find the sent one again, or its status would be shown for the wrong letter.
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), primeira);
    EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: Evento registrado e vinculado a CT-e"));
    // A registered letter can no longer be sent, changed or removed, but printing, exporting and
    // mailing make sense from here on, and a further letter may be written.
    for (QPushButton* b : {j.btnTransmitir, j.btnEditar, j.btnExcluir})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {j.btnImprimir, j.btnExportar, j.btnEmail, j.btnNovo})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    foto(j, QStringLiteral("FormCTE_CartaCorrecao"));
    // Even run directly, the handlers leave a registered letter alone.
    j.btnExcluirClick();
    // With true the handler edits the current letter instead of starting a new one. The state of 0
    // checked below shows that it did not begin.
    j.btnNovoClick(true);
    j.btnTransmitirClick();
    EXPECT_EQ(cartas.size(), 2);
    EXPECT_EQ(j.Estado, 0);
    j.btnImprimir->click();
    j.btnEmail->click();
    // The window must be usable again once the mailing is over, since nothing else would give it
    // back.
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(feitas,
              QStringList({QStringLiteral("imprimir <xml/>"), QStringLiteral("email %1").arg(primeira)}));

    // The top letter, still unsent, is deleted; the list lands on the first row.
    j.BufDados.First();
    MostrarLinhaAtual(j.DBGridDados, j.BufDados);
    EXPECT_TRUE(j.btnExcluir->isEnabled());
    j.btnExcluir->click();
    ASSERT_EQ(cartas.size(), 1);
    EXPECT_EQ(j.QtdCartas, 1);
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), primeira);
}

// A sending or a mailing that raises gives the window back; after a sending the list is read again, so the
// answer the engine stored before raising is shown.
TEST_F(CartasCTe, FalhaNoEnvioOuNoEmailDevolveAJanela) {
    // Placed in the list directly, with id 10 and status 0: an unsent letter that the window finds
    // at its first listing.
    cartas << Carta{10, {QStringLiteral("ide"), QStringLiteral("xObs"), QStringLiteral("TEXTO"), 1}, 0, {}};
    auto& o = TFormCTE_CartaCorrecao::Operacoes;
    // Overrides two of the operations installed by SetUp; the real ones are still held by the
    // fixture and come back in TearDown. The answer is stored before the throw, as when a
    // rejection has been recorded and the error is raised afterwards.
    o.Transmitir = [this](int id) {
        carta(id).cstat = 215;
        carta(id).xmotivo = QStringLiteral("Rejeicao: Falha no schema XML");
        throw std::runtime_error("autoridade fora do ar");
    };
    o.EnviarEmail = [](int) { throw std::runtime_error("servidor de email fora do ar"); };
    TFormCTE_CartaCorrecao j;
    j.ID_CTE = 1;
    j.Listar(0);
    // The handlers are kept as member pointers so that one loop covers both. After the failed
    // sending the label shows the stored reason; after the failed mailing it still shows the
    // progress text, as no reload follows.
    const struct {
        void (TFormCTE_CartaCorrecao::*acao)();
        const char* status;
    } casos[] = {{&TFormCTE_CartaCorrecao::btnTransmitirClick, "Status: Rejeicao: Falha no schema XML"},
                 {&TFormCTE_CartaCorrecao::btnEmailClick, "Status: Enviando Email..."}};
    for (const auto& c : casos) {
        // The error must reach the caller and not be swallowed, and the window must be enabled
        // again on that way out too. A handler that enabled it after the operation in plain
        // sequence would leave it dead here.
        EXPECT_THROW((j.*c.acao)(), std::runtime_error) << c.status;
        EXPECT_TRUE(j.isEnabled()) << c.status;
        EXPECT_EQ(j.LabelStatus->text(), QString::fromUtf8(c.status));
        EXPECT_EQ(j.Estado, 0);
    }
    // Not registered: it may be sent again.
    EXPECT_TRUE(j.btnTransmitir->isEnabled());
}

} // namespace
