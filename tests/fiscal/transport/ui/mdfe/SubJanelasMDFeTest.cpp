// The MDF-e editor's drivers, trailers, unloading and insurance windows offscreen: each action written
// at once and read back, the driver's name and CPF checks, the unloading document's key and model
// checks, and the rule of who answers for the insurance.
#include "app/ui/KdPadrao.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Condutores.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Descargas.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Reboques.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Seguros.h"
#include "tests/fiscal/transport/ui/mdfe/BaseJanelasMDFe.h"
#include "tests/support/ChavesAlfanumericas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testemdfe;

namespace {

// Fixture for these windows: each test gets a manifest of its own, and each window under test is
// bound to it by setting ID_MDF before its load call. The checks look both at the widgets and at
// the stored rows, so a value shown but not written is caught too.
class SubJanelasMDFe : public BaseJanelasMDFe {
  protected:
    // The base fixture has to be set up first, because novoMDF() works on what it prepares; the
    // returned id is what the tests hand to the windows and to their SQL.
    void SetUp() override {
        BaseJanelasMDFe::SetUp();
        id = novoMDF();
    }
    // Runs the query on the shared Consulta and joins the first column of its rows with
    // semicolons, so a whole result is compared as one string, such as
    // "JOSE/52998224725;MARIA/11144477735". No rows give an empty string. Queries needing several
    // fields concatenate them in SQL, where one NULL part makes the whole value NULL. Closing and
    // committing ends the read before the window's next action.
    QString linhas(const QString& sql) {
        QStringList r;
        banco.dm().AbrirSQL(sql);
        for (; !banco.dm().Consulta->Eof(); banco.dm().Consulta->Next())
            r << banco.dm().Consulta->Fields(0).AsString();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return r.join(u';');
    }
    // The Base palette role is the background a line edit paints its text on, which is where the
    // window marks a field in error.
    static QColor fundo(const QLineEdit* e) { return e->palette().color(QPalette::Base); }

    int id = 0;
};

// Walks one window through refused and accepted drivers in turn, so each case also proves that the
// previous one left no state behind.
TEST_F(SubJanelasMDFe, CondutorNomeECPFConferidos) {
    TFormMDF_Condutores j;
    j.ID_MDF = id;
    j.Carregar(0);
    EXPECT_FALSE(j.btnEditar->isEnabled());
    // Taken before any error, so that cancelling can be checked against the real normal colour
    // instead of a fixed one.
    const QColor padrao = fundo(j.EditXNOME);
    const struct {
        const char* nome;
        const char* cpf;
        const char* aviso; // empty: stored
    } casos[] = {
        {"", "529.982.247-25", "Digite o nome do condutor!"},
        {"   ", "52998224725", "Digite o nome do condutor!"},
        {"JOSE", "", "CPF inválido!"},
        {"JOSE", "52998224724", "CPF inválido!"},
        // Only a CPF fits the driver's column and the layout.
        {"TRANSPORTADORA", "11222333000181", "CPF inválido!"},
        {"JOSE", "529.982.247-25", ""},
        {"MARIA", "11144477735", ""},
    };
    // Counts only the accepted cases: the first makes QtdCondutores 1, the second 2. A refused
    // driver that slipped in would shift the count.
    int gravados = 0;
    for (const auto& c : casos) {
        banco.dialogos().avisos.clear();
        j.btnNovo->click();
        j.EditXNOME->setText(QString::fromUtf8(c.nome));
        j.EditCPF->setText(QString::fromLatin1(c.cpf));
        j.btnSalvar->click();
        const QString aviso = QString::fromUtf8(c.aviso);
        if (aviso.isEmpty()) {
            EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << c.nome;
            EXPECT_EQ(j.Modo, 0);
            EXPECT_EQ(j.QtdCondutores, ++gravados);
            continue;
        }
        // One exact notice per refusal, with Modo still 1: the window stays in the new-driver
        // state and the typed text can be corrected.
        EXPECT_EQ(banco.dialogos().avisos, QStringList({aviso})) << c.nome << '/' << c.cpf;
        EXPECT_EQ(j.Modo, 1);
        if (aviso.startsWith(QStringLiteral("Digite"))) {
            EXPECT_EQ(fundo(j.EditXNOME), QColor(245, 169, 169));
            foto(j, QStringLiteral("FormMDF_Condutores_SemNome"));
        }
        // Cancelling with typed data asks for confirmation, so the answer has to be queued before
        // the click.
        banco.dialogos().respostas = {true}; // the typed driver is dropped
        j.btnCancelar->click();
        EXPECT_EQ(fundo(j.EditXNOME), padrao);
    }
    // The CPF typed with dots and dash is stored as its 11 digits, and ordering by ID shows that
    // the two accepted drivers are the only rows, in the order they were saved.
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT XNOME || '/' || CPF FROM MDF_CONDUTORES WHERE ID_MDF = %1 ORDER BY ID")
                   .arg(id)),
        QStringLiteral("JOSE/52998224725;MARIA/11144477735"));
}

// Only digits are typed into the driver's CPF; leaving it formats the number, which can still be mended
// by the keyboard.
TEST_F(SubJanelasMDFe, CondutorCPFSoDigitosNoTeclado) {
    TFormMDF_Condutores j;
    j.ID_MDF = id;
    j.Carregar(0);
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    j.btnNovo->click();
    j.EditCPF->setFocus();
    // Sent as key presses because setText would bypass filtering done on typing. The dot, space,
    // dash and letter are dropped, leaving 52998224725.
    QTest::keyClicks(j.EditCPF, QStringLiteral("529.982 247-2a5"));
    EXPECT_EQ(j.EditCPF->text(), QStringLiteral("52998224725"));
    QTest::keyClick(j.EditCPF, Qt::Key_Tab);
    EXPECT_EQ(j.EditCPF->text(), QStringLiteral("529.982.247-25"));
    j.EditCPF->setFocus();
    // The cursor goes to the end so that Backspace removes the last digit of the formatted number:
    // 529.982.247-25 becomes 529.982.247-2, and typing 6 completes it again. The result is not
    // saved, so its check digits do not matter here.
    j.EditCPF->end(false);
    QTest::keyClick(j.EditCPF, Qt::Key_Backspace);
    QTest::keyClicks(j.EditCPF, QStringLiteral("6"));
    EXPECT_EQ(j.EditCPF->text(), QStringLiteral("529.982.247-26"));
}

// Edits only the name of a stored driver, to prove that the CPF and e-mail loaded into the boxes
// go back unchanged with it.
TEST_F(SubJanelasMDFe, CondutorEditadoMantemOEmail) {
    TFormMDF_Condutores j;
    j.ID_MDF = id;
    j.Carregar(0);
    j.btnNovo->click();
    j.EditXNOME->setText(QStringLiteral("JOSE"));
    j.EditCPF->setText(QStringLiteral("52998224725"));
    // Typed key by key, because the lower-casing is expected while the text is being entered,
    // before anything is saved.
    QTest::keyClicks(j.EditEmail, QStringLiteral("Jose.Silva@Exemplo.COM"));
    EXPECT_EQ(j.EditEmail->text(), QStringLiteral("jose.silva@exemplo.com"));
    j.btnSalvar->click();
    j.btnEditar->click();
    EXPECT_EQ(j.EditCPF->text(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(j.EditEmail->text(), QStringLiteral("jose.silva@exemplo.com"));
    // The grid is locked during an edit, so the current row cannot change under the values being
    // edited.
    EXPECT_FALSE(j.DBGridDados->isEnabled());
    j.EditXNOME->setText(QStringLiteral("JOSE DA SILVA"));
    j.btnSalvar->click();
    // There is no WHERE on purpose: a single line in the result proves that saving updated the row
    // instead of inserting a second driver.
    EXPECT_EQ(linhas(QStringLiteral("SELECT XNOME || '/' || CPF || '/' || EMAIL FROM MDF_CONDUTORES")),
              QStringLiteral("JOSE DA SILVA/52998224725/jose.silva@exemplo.com"));
    foto(j, QStringLiteral("FormMDF_Condutores"));
    j.btnExcluir->click();
    EXPECT_EQ(j.QtdCondutores, 0);
    EXPECT_FALSE(j.btnExcluir->isEnabled());
}

TEST_F(SubJanelasMDFe, ReboqueNovoComecaDoEmissor) {
    TFormMDF_Reboques j;
    j.ID_MDF = id;
    j.Carregar(0);
    EXPECT_EQ(j.ComboBoxUF->currentIndex(), -1);
    j.btnNovo->click();
    // The three boxes are joined to check them at once: a zero in each gives "000".
    EXPECT_EQ(j.EditTARA->text() + j.EditCAPKG->text() + j.EditCAPM3->text(), QStringLiteral("000"));
    EXPECT_EQ(j.ComboBoxUF->currentText(), QStringLiteral("SP"));
    EXPECT_EQ(j.ComboBoxTPCAR->currentText(), QStringLiteral("Não Aplicável"));
    j.EditPLACA->setText(QStringLiteral("XYZ9A87"));
    j.EditTARA->setText(QStringLiteral("4500"));
    j.ComboBoxTPCAR->setCurrentIndex(j.ComboBoxTPCAR->findText(QStringLiteral("Sider")));
    j.ComboBoxUF->setCurrentIndex(j.ComboBoxUF->findText(QStringLiteral("PR")));
    j.btnSalvar->click();
    // The body type is stored as its code, not its text: "Sider" goes in as 5. Editing afterwards
    // must turn the 5 back into the same text.
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT PLACA || '/' || TARA || '/' || TPCAR || '/' || UF FROM MDF_REBOQUES "
                              "WHERE ID_MDF = %1")
                   .arg(id)),
        QStringLiteral("XYZ9A87/4500/5/PR"));
    j.btnEditar->click();
    EXPECT_EQ(j.ComboBoxTPCAR->currentText(), QStringLiteral("Sider"));
    EXPECT_EQ(j.ComboBoxUF->currentText(), QStringLiteral("PR"));
    EXPECT_EQ(j.EditTARA->text(), QStringLiteral("4500"));
    foto(j, QStringLiteral("FormMDF_Reboques"));
    j.btnCancelar->click();
    EXPECT_TRUE(j.EditPLACA->text().isEmpty());
}

// Covers the checks on the key itself: the accepted ones are kept with their model, and the others
// give one notice and no row.
TEST_F(SubJanelasMDFe, DescargaAceitaSoNFeECTeComChaveValida) {
    TFormMDF_Descargas j;
    j.ID_MDF = id;
    j.CarregarMunicipios(0);
    EXPECT_FALSE(j.btnAddDoc->isEnabled());
    EXPECT_EQ(j.ComboBoxUF->currentText(), QStringLiteral("SP"));
    // The state is changed before the town is looked up, since findText returns -1 for a town that
    // the list does not hold.
    j.ComboBoxUF->setCurrentIndex(j.ComboBoxUF->findText(QStringLiteral("RJ")));
    j.ComboBoxMun->setCurrentIndex(j.ComboBoxMun->findText(QStringLiteral("RIO DE JANEIRO")));
    j.btnAddMun->click();
    ASSERT_TRUE(j.btnAddDoc->isEnabled());
    EXPECT_GT(j.IdDescarga, 0);

    QString errada = chaveValida(55, 7);
    // Raises the last of the 44 digits by one, wrapping 9 to 0, so only the check digit is wrong
    // and the model is still a permitted 55.
    errada[43] = QChar(u'0' + (errada[43].digitValue() + 1) % 10);
    const QString modelo = QStringLiteral("Modelo de documento inválido!\rSó é Permitido NFe 55 e CTe 57");
    const struct {
        QString chave;
        QString aviso; // empty: stored
    } casos[] = {
        {chaveValida(55, 1), {}},
        // Typed with spaces and dots: only the digits count.
        {chaveValida(57, 2).insert(4, QStringLiteral(" ")).insert(10, QStringLiteral(".")), {}},
        {chaveValida(65, 3), modelo},
        {chaveValida(58, 4), modelo},
        {errada, QStringLiteral("Chave inválida!")},
        {QString(), QStringLiteral("Chave inválida!")},
    };
    // The notices are cleared for each key, so an accepted key must leave the list empty and a
    // refused one exactly its own message.
    for (const auto& c : casos) {
        banco.dialogos().avisos.clear();
        j.EditChave->setText(c.chave);
        j.btnAddDoc->click();
        EXPECT_EQ(banco.dialogos().avisos, c.aviso.isEmpty() ? QStringList() : QStringList({c.aviso}))
            << c.chave.toStdString();
    }
    // The spaced and dotted CT-e key comes back as plain digits, and its model is stored beside it
    // as 57.
    EXPECT_EQ(linhas(QStringLiteral("SELECT MODELO || '/' || CHAVE FROM MDF_DESC_DOCS ORDER BY ID")),
              QStringLiteral("55/") + chaveValida(55, 1) + QStringLiteral(";57/") + chaveValida(57, 2));
    // Row and column count from zero, so this is the second document, the model 57 one, shown by
    // name in the grid.
    EXPECT_EQ(j.DBGridDocumentos->model()->index(1, 2).data().toString(), QStringLiteral("CTE"));
    foto(j, QStringLiteral("FormMDF_Descargas"));

    // A second municipality has no documents; going back to the first shows its two.
    j.ComboBoxMun->setEditText(QStringLiteral("NITEROI"));
    j.btnAddMun->click();
    // NITEROI was typed as text rather than picked by index, yet it is stored with its own code,
    // 3303302.
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT XMUNDESCARGA || '=' || CMUNDESCARGA FROM MDF_DESCARGAS ORDER BY ID")),
        QStringLiteral("RIO DE JANEIRO=3304557;NITEROI=3303302"));
    EXPECT_FALSE(j.btnDelDoc->isEnabled());
    // The town just added is the current one, so this removes NITEROI and not the town that holds
    // the documents.
    j.btnDelMun->click();
    EXPECT_EQ(j.BufDocumentos.RecordCount(), 2);
    EXPECT_TRUE(j.btnDelDoc->isEnabled());
}

// Enter after "Adicionar Documento" (the key still in its box, the focus on the button) lists nothing twice:
// the key the manifest already lists, in this town or another, is refused by name and stored once.
TEST_F(SubJanelasMDFe, DescargaNaoListaAMesmaChaveDuasVezes) {
    TFormMDF_Descargas j;
    j.ID_MDF = id;
    j.CarregarMunicipios(0);
    j.show();
    j.ComboBoxUF->setCurrentIndex(j.ComboBoxUF->findText(QStringLiteral("RJ")));
    j.ComboBoxMun->setCurrentIndex(j.ComboBoxMun->findText(QStringLiteral("RIO DE JANEIRO")));
    j.btnAddMun->click();
    j.EditChave->setText(chaveValida(55, 1));
    j.btnAddDoc->setFocus();
    j.btnAddDoc->click();
    // Drops whatever the first, successful click left, so the single notice expected below can
    // only come from the Enter key.
    banco.dialogos().avisos.clear();
    QTest::keyClick(j.btnAddDoc, Qt::Key_Return);
    const QString aviso = QStringLiteral("Esta chave já está nos documentos de descarga do MDF-e!");
    EXPECT_EQ(banco.dialogos().avisos, QStringList{aviso});
    EXPECT_EQ(j.BufDocumentos.RecordCount(), 1);
    // In another town of the same manifest.
    j.ComboBoxMun->setEditText(QStringLiteral("NITEROI"));
    j.btnAddMun->click();
    banco.dialogos().avisos.clear();
    j.EditChave->setText(chaveValida(55, 1));
    j.btnAddDoc->click();
    // The second town has no documents of its own, so this refusal shows that the search covers
    // the whole manifest and not just the selected town.
    EXPECT_EQ(banco.dialogos().avisos, QStringList{aviso});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM MDF_DESC_DOCS")), QStringLiteral("1"));
    // Another key goes in.
    j.EditChave->setText(chaveValida(55, 2));
    j.btnAddDoc->click();
    EXPECT_EQ(j.BufDocumentos.RecordCount(), 1);
    j.hide();
}

// A key of the kind the issuer type does not carry is refused at the window instead of being kept and left
// out of every build.
TEST_F(SubJanelasMDFe, DescargaRecusaAChaveQueOTipoDoEmitenteNaoLeva) {
    // For each issuer type, the model it takes and the one it refuses. Types 2 and 3 share the
    // same rule and message; only the start of the message is compared.
    const struct {
        int tpemit;
        int aceito, recusado;
        const char* aviso;
    } casos[] = {
        {1, 57, 55, "Um MDF-e de \"Prestador de Serviço\" leva só chaves de CT-e (modelo 57)"},
        {2, 55, 57, "Um MDF-e de \"Carga Própria\" ou \"Prestador CTE Globalizado\" leva só chaves de NF-e"},
        {3, 55, 57, "Um MDF-e de \"Carga Própria\" ou \"Prestador CTE Globalizado\" leva só chaves de NF-e"}};
    // Raised before each key, giving 11 and 12 for the first type, 13 and 14 for the next. No key
    // repeats within the shared manifest, so a refusal cannot come from the duplicate check.
    int n = 10;
    for (const auto& c : casos) {
        // The type is written before the window is created and loaded, so the window works with
        // the new value.
        banco.dm().ExecutarSQL(
            QStringLiteral("UPDATE MDF SET TPEMIT = %1 WHERE ID = %2").arg(c.tpemit).arg(id));
        TFormMDF_Descargas j;
        j.ID_MDF = id;
        j.CarregarMunicipios(0);
        j.ComboBoxUF->setCurrentIndex(j.ComboBoxUF->findText(QStringLiteral("RJ")));
        j.ComboBoxMun->setCurrentIndex(j.ComboBoxMun->findText(QStringLiteral("RIO DE JANEIRO")));
        j.btnAddMun->click();
        banco.dialogos().avisos.clear();
        j.EditChave->setText(chaveValida(c.recusado, ++n));
        j.btnAddDoc->click();
        // A fatal check, because the next line reads the first notice and would index an empty
        // list.
        ASSERT_EQ(banco.dialogos().avisos.size(), 1) << c.tpemit;
        EXPECT_TRUE(banco.dialogos().avisos[0].startsWith(QString::fromUtf8(c.aviso))) << c.tpemit;
        EXPECT_EQ(j.BufDocumentos.RecordCount(), 0);
        j.EditChave->setText(chaveValida(c.aceito, ++n));
        j.btnAddDoc->click();
        EXPECT_EQ(j.BufDocumentos.RecordCount(), 1) << c.tpemit;
    }
}

TEST_F(SubJanelasMDFe, SeguroResponsavelEExclusaoDoPrimeiro) {
    TFormMDF_Seguros j;
    j.ID_MDF = id;
    j.CarregarSeguradoras(0);
    const QString emissor = QStringLiteral("11.222.333/0001-81");
    // Emitente appears twice so that the way back from Tomador is tested as well: the issuer's
    // document must return and the box must lock again.
    const struct {
        const char* responsavel;
        QString documento;
        bool aberto;
    } casos[] = {{"Emitente", emissor, false}, {"Tomador", {}, true}, {"Emitente", emissor, false}};
    for (const auto& c : casos) {
        j.ComboBoxResponsavelSeguro->setCurrentIndex(
            j.ComboBoxResponsavelSeguro->findText(QString::fromLatin1(c.responsavel)));
        EXPECT_EQ(j.EditCNPJ_CPF_Responsavel->text(), c.documento) << c.responsavel;
        EXPECT_EQ(j.EditCNPJ_CPF_Responsavel->isEnabled(), c.aberto) << c.responsavel;
    }
    EXPECT_FALSE(j.btnAdicionarAverb->isEnabled());
    // Fills and adds one insurer. The responsible party is chosen before its document, because
    // that choice rewrites the document box; a null doc keeps what the window filled in. An
    // emptied name box afterwards is the sign that the insurer was accepted, since a refusal keeps
    // the text.
    auto adicionar = [&](const char* razao, const char* tipo, const char* doc) {
        j.EditRazao->setText(QString::fromLatin1(razao));
        j.EditCNPJSeguradora->setText(QStringLiteral("33.000.167/0001-01"));
        j.EditNApolice->setText(QStringLiteral("AP-1"));
        j.ComboBoxResponsavelSeguro->setCurrentIndex(
            j.ComboBoxResponsavelSeguro->findText(QString::fromLatin1(tipo)));
        if (doc)
            j.EditCNPJ_CPF_Responsavel->setText(QString::fromLatin1(doc));
        j.btnAdicionarSeguradora->click();
        EXPECT_TRUE(j.EditRazao->text().isEmpty());
    };
    adicionar("SEGURADORA A", "Emitente", nullptr);
    adicionar("SEGURADORA B", "Tomador", "529.982.247-25");
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT RAZAO || '/' || CNPJ_SEGURADORA || '/' || TIPO_RESPONSAVEL || '/' || "
                              "CNPJ_CPF_RESPONSAVEL FROM MDF_SEGURO ORDER BY ID")),
        QStringLiteral("SEGURADORA A/33000167000101/1/11222333000181;"
                       "SEGURADORA B/33000167000101/2/52998224725"));
    // The new insurer is selected and takes the endorsement.
    j.EditNAverbacao->setText(QStringLiteral("AV-900"));
    j.btnAdicionarAverb->click();
    // The join goes through the endorsement's insurer id, so the result shows that it was attached
    // to B and not to A.
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT S.RAZAO || '/' || A.NUMERO FROM MDF_SEGURO_AVERB A JOIN MDF_SEGURO S "
                              "ON S.ID = A.ID_MDF_SEGURO")),
        QStringLiteral("SEGURADORA B/AV-900"));
    EXPECT_TRUE(j.btnExcluirAverb->isEnabled());
    foto(j, QStringLiteral("FormMDF_Seguros"));

    // Deleting the top insurer selects the new first row.
    j.CarregarSeguradoras(-1);
    EXPECT_EQ(j.BufSeguradoras.FieldByName(QStringLiteral("RAZAO")).AsString(),
              QStringLiteral("SEGURADORA A"));
    j.btnExcluirSeguradora->click();
    EXPECT_EQ(j.QtdSeguros, 1);
    EXPECT_EQ(j.BufSeguradoras.FieldByName(QStringLiteral("RAZAO")).AsString(),
              QStringLiteral("SEGURADORA B"));
    // B is the insurer with the one endorsement, AV-900, so a count of 1 proves that the
    // endorsement list was reloaded for the newly selected row.
    EXPECT_EQ(j.QtdAverbacoes, 1);
}

// An insurer or the party answering for the insurance may have a CNPJ with letters: both fields take it as
// typed and the row keeps its letters. A document that is no valid one (its check digits mistyped, letters
// or not), or a CPF for the insurer, is refused by name and stores nothing.
TEST_F(SubJanelasMDFe, SeguroAceitaCnpjComLetras) {
    TFormMDF_Seguros j;
    j.ID_MDF = id;
    j.CarregarSeguradoras(0);
    const QString formatado = QStringLiteral("12.ABC.345/01DE-35");
    // Each row has one bad document and one good one, so the notice must name the right field. It
    // quotes the number without punctuation: 12.ABC.345/01DE-99 is reported as 12ABC34501DE99.
    const struct {
        const char* seguradora;
        const char* responsavel;
        const char* aviso;
    } recusados[] = {
        {"12.ABC.345/01DE-99", "12ABC34501DE35",
         "O CNPJ/CPF 12ABC34501DE99 informado para a seguradora não é válido: confira os dígitos."},
        {"12ABC34501DE35", "12ABC34501DE36",
         "O CNPJ/CPF 12ABC34501DE36 informado para o responsável pelo seguro não é válido: confira os "
         "dígitos."},
        {"11222333000182", "12ABC34501DE35",
         "O CNPJ/CPF 11222333000182 informado para a seguradora não é válido: confira os dígitos."},
        {"529.982.247-25", "12ABC34501DE35",
         "O CPF 52998224725 informado para a seguradora não serve: o leiaute só aceita CNPJ nesse campo."},
    };
    // With Tomador the document box is open and not filled from the issuer, so the value under
    // test is the one that counts.
    j.ComboBoxResponsavelSeguro->setCurrentIndex(
        j.ComboBoxResponsavelSeguro->findText(QStringLiteral("Tomador")));
    for (const auto& r : recusados) {
        banco.dialogos().avisos.clear();
        j.EditRazao->setText(QStringLiteral("SEGURADORA RECUSADA"));
        j.EditCNPJSeguradora->setText(QString::fromLatin1(r.seguradora));
        j.EditCNPJ_CPF_Responsavel->setText(QString::fromLatin1(r.responsavel));
        j.btnAdicionarSeguradora->click();
        EXPECT_EQ(banco.dialogos().avisos, QStringList{QString::fromUtf8(r.aviso)}) << r.seguradora;
        // The typed name survives a refusal, so the user can mend the document without starting
        // over.
        EXPECT_EQ(j.EditRazao->text(), QStringLiteral("SEGURADORA RECUSADA")) << r.seguradora;
        EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM MDF_SEGURO")), QStringLiteral("0"))
            << r.seguradora;
    }
    // The last refused attempt left its text in both boxes, and key presses would be added to it.
    j.EditCNPJSeguradora->clear();
    j.EditCNPJ_CPF_Responsavel->clear();
    j.EditRazao->setText(QStringLiteral("SEGURADORA ALFA"));
    // Real key presses prove that the box lets letters and punctuation through; setText would not
    // show that.
    QTest::keyClicks(j.EditCNPJSeguradora, formatado);
    j.ComboBoxResponsavelSeguro->setCurrentIndex(
        j.ComboBoxResponsavelSeguro->findText(QStringLiteral("Tomador")));
    QTest::keyClicks(j.EditCNPJ_CPF_Responsavel, chaves::CnpjAlfa);
    EXPECT_EQ(j.EditCNPJSeguradora->text(), formatado);
    EXPECT_EQ(j.EditCNPJ_CPF_Responsavel->text(), chaves::CnpjAlfa);
    j.btnAdicionarSeguradora->click();
    // The insurer typed with punctuation and the party typed without it end up stored in the same
    // bare form, letters kept.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CNPJ_SEGURADORA || '/' || CNPJ_CPF_RESPONSAVEL FROM MDF_SEGURO")),
              chaves::CnpjAlfa + u'/' + chaves::CnpjAlfa);
}

} // namespace
