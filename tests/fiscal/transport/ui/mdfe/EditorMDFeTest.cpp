// The MDF-e editor offscreen: the route moved and stored in its order, the loading places with their
// IBGE codes, whole-number boxes, the emission time written at every save, the creation and clone
// questions, and the closing question, whose Yes leaves without saving or signing.
#include "fiscal/transport/ui/mdfe/UnitMDF2.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Descargas.h"
#include "tests/fiscal/transport/ui/mdfe/BaseJanelasMDFe.h"
#include "tests/support/MexerControle.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace testemdfe;

namespace {

class EditorMDFe : public BaseJanelasMDFe {
  protected:
    // The editor opened on a stored manifest, counting how many times it closed.
    struct Editor {
        TFormMDF2 janela;
        int fechamentos = 0;
        explicit Editor(int id, int acao = 3) {
            janela.ID_MDF = id;
            janela.Acao = acao;
            QObject::connect(&janela, &QDialog::finished, [this] { ++fechamentos; });
        }
    };

    QStringList itens(const QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text() + u'=' + l->item(i)->data(Qt::UserRole).toString();
        return r;
    }
    QStringList coluna(const QString& sql) {
        QStringList r;
        banco.dm().AbrirSQL(sql);
        for (; !banco.dm().Consulta->Eof(); banco.dm().Consulta->Next())
            r << banco.dm().Consulta->Fields(0).AsString();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return r;
    }
    static void sair(QWidget* w) {
        QFocusEvent e(QEvent::FocusOut);
        QCoreApplication::sendEvent(w, &e);
    }
    static void escolher(QComboBox* c, const QString& texto) {
        c->setCurrentIndex(c->findText(texto));
        ASSERT_GE(c->currentIndex(), 0) << texto.toStdString();
    }
};

TEST_F(EditorMDFe, PercursoMovidoGuardadoNaOrdemDaLista) {
    const int id = registro();
    Editor ed(id);
    TFormMDF2& e = ed.janela;
    ASSERT_TRUE(e.Iniciar());
    EXPECT_TRUE(e.Salvo);
    for (const char* uf : {"SP", "MG", "RJ"}) {
        escolher(e.ComboBoxUFPercurso, QString::fromLatin1(uf));
        e.btnAddPercurso->click();
    }
    const QStringList inicial = {"SP=35", "MG=31", "RJ=33"};
    ASSERT_EQ(itens(e.ListBoxPercurso), inicial);
    // The ends do not move, and no selection moves nothing.
    const struct {
        int linha;
        QPushButton* botao;
        QStringList depois;
    } casos[] = {{0, e.btnCimaPercurso, inicial},
                 {2, e.btnBaixoPercurso, inicial},
                 {-1, e.btnCimaPercurso, inicial},
                 {1, e.btnBaixoPercurso, {"SP=35", "RJ=33", "MG=31"}},
                 {2, e.btnCimaPercurso, inicial}};
    for (const auto& c : casos) {
        e.ListBoxPercurso->setCurrentRow(c.linha);
        c.botao->click();
        EXPECT_EQ(itens(e.ListBoxPercurso), c.depois) << c.linha;
    }
    EXPECT_EQ(e.ListBoxPercurso->currentRow(), 1);

    // Moving counts as unsaved: the closing question, answered No, keeps the window open.
    EXPECT_FALSE(e.Salvo);
    e.reject();
    EXPECT_EQ(banco.dialogos().perguntas, QStringList({QStringLiteral("Deseja sair sem salvar?")}));
    EXPECT_EQ(ed.fechamentos, 0);

    foto(e, QStringLiteral("FormMDF2"));
    const QDateTime agora = relogio.agora();
    e.btnSalvar->click();
    EXPECT_EQ(ed.fechamentos, 1);
    EXPECT_EQ(coluna(QStringLiteral("SELECT UFPER FROM MDF_PERCURSOS WHERE ID_MDF = %1 ORDER BY ID").arg(id)),
              QStringList({"SP", "MG", "RJ"}));
    EXPECT_EQ(texto("SELECT CHAVE" + onde(id)).size(), 44);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 0);
    EXPECT_EQ(valorComo("SELECT DHEMI" + onde(id), [](const TField& f) { return f.AsDateTime(); }),
              QDateTimeToDateTime(agora));
    EXPECT_TRUE(autoridade->pedidos().isEmpty());
}

// Every box and list that feeds the row, the loading municipality and the route count as an unsaved
// change; the trip start, the route's state box and the loading state (which only lists its towns) do not.
TEST_F(EditorMDFe, CadaControleDoCabecalhoMarcaAlteradoOuNao) {
    Editor ed(registro());
    TFormMDF2& e = ed.janela;
    ASSERT_TRUE(e.Iniciar());
    escolher(e.ComboBoxMunCarga, QStringLiteral("CAMPINAS"));
    const int percurso = e.ListBoxPercurso->count(), carga = e.ListBoxCarga->count();
    testsupport::ConferirAlterado(
        e, {{"EditSERIE", false},         {"EditNMDF", false},          {"ComboBoxUFINI", false},
            {"ComboBoxUFFIM", false},     {"ComboBoxTPEMIT", false},    {"EditRNTRC", false},
            {"EditCIOT", false},          {"EditCINT", false},          {"EditPLACA", false},
            {"EditRENAVAM", false},       {"EditTARA", false},          {"EditCAPKG", false},
            {"EditCAPM3", false},         {"ComboBoxTPROD", false},     {"ComboBoxTPCAR", false},
            {"ComboBoxUFVeiculo", false}, {"ComboBoxCUNID", false},     {"EditQCARGA", false},
            {"EditVCARGA", false},        {"EditINFCPL", false},        {"EditINFADFISCO", false},
            {"ComboBoxMunCarga", false},  {"btnAddPercurso", false},    {"btnAddCarga", false},
            {"dtpInicioViagem", true},    {"ComboBoxUFPercurso", true}, {"ComboBoxUFCarga", true}},
        [&] { e.Salvo = true; }, [&] { return e.Salvo; });
    EXPECT_EQ(e.ListBoxPercurso->count(), percurso + 1);
    EXPECT_EQ(e.ListBoxCarga->count(), carga + 1);
    // "Remover" with no line chosen removes nothing, and so changes nothing; with one chosen it does.
    for (QListWidget* lista : {e.ListBoxPercurso, e.ListBoxCarga}) {
        QPushButton* remover = lista == e.ListBoxPercurso ? e.btnDelPercurso : e.btnDelCarga;
        SCOPED_TRACE(remover->objectName().toStdString());
        const int antes = lista->count();
        lista->setCurrentRow(-1);
        e.Salvo = true;
        remover->click();
        EXPECT_EQ(lista->count(), antes);
        EXPECT_TRUE(e.Salvo);
        lista->setCurrentRow(0);
        remover->click();
        EXPECT_EQ(lista->count(), antes - 1);
        EXPECT_FALSE(e.Salvo);
    }
}

TEST_F(EditorMDFe, SoOInicioDaViagemMudadoAindaGravaAEmissao) {
    const int id = registro();
    Editor ed(id);
    TFormMDF2& e = ed.janela;
    ASSERT_TRUE(e.Iniciar());
    relogio.avancar(2 * 3600 * 1000);
    const QDateTime inicio = relogio.agora().addSecs(3600);
    e.dtpInicioViagem->setDateTime(inicio);
    // The picker has no change handler: leaving asks nothing.
    EXPECT_TRUE(e.Salvo);
    e.btnSalvar->click();
    EXPECT_EQ(valorComo("SELECT DHEMI" + onde(id), [](const TField& f) { return f.AsDateTime(); }),
              QDateTimeToDateTime(relogio.agora()));
    EXPECT_EQ(DateTimeToQDateTime(
                  valorComo("SELECT DHINIVIAGEM" + onde(id), [](const TField& f) { return f.AsDateTime(); }))
                  .toSecsSinceEpoch(),
              inicio.toSecsSinceEpoch());
    EXPECT_TRUE(banco.dialogos().perguntas.isEmpty());
}

// An empty start of the trip: the arrow starts from the present moment, and a date and time typed whole
// over the empty value is stored as typed.
TEST_F(EditorMDFe, InicioDaViagemVazioComecaAgoraEGuardaODigitado) {
    const int id = registro();
    sql(QStringLiteral("UPDATE MDF SET DHINIVIAGEM = NULL WHERE ID = %1").arg(id));
    Editor ed(id);
    TFormMDF2& e = ed.janela;
    ASSERT_TRUE(e.Iniciar());
    QDateTimeEdit* d = e.dtpInicioViagem;
    EXPECT_EQ(d->text(), QStringLiteral("NULL"));
    QTest::keyClick(d, Qt::Key_Up);
    EXPECT_EQ(d->dateTime().toSecsSinceEpoch(), relogio.agora().toSecsSinceEpoch());
    d->setDateTime(d->minimumDateTime());
    EXPECT_EQ(d->text(), QStringLiteral("NULL"));
    d->setFocus();
    QTest::keyClicks(d, QStringLiteral("15/12/2026 22:30:00"));
    EXPECT_EQ(d->text().toStdString(), "15/12/2026 22:30:00");
    e.btnSalvar->click();
    EXPECT_EQ(DateTimeToQDateTime(
                  valorComo("SELECT DHINIVIAGEM" + onde(id), [](const TField& f) { return f.AsDateTime(); })),
              QDateTime(QDate(2026, 12, 15), QTime(22, 30)));
}

TEST_F(EditorMDFe, CarregamentosComCodigoIBGE) {
    const int id = registro();
    Editor ed(id);
    TFormMDF2& e = ed.janela;
    ASSERT_TRUE(e.Iniciar());
    EXPECT_EQ(itens(e.ListBoxCarga), QStringList({"SAO PAULO=3550308"}));
    escolher(e.ComboBoxUFCarga, QStringLiteral("MG"));
    EXPECT_GE(e.ComboBoxMunCarga->findText(QStringLiteral("BELO HORIZONTE")), 0);
    EXPECT_LT(e.ComboBoxMunCarga->findText(QStringLiteral("CAMPINAS")), 0);
    escolher(e.ComboBoxMunCarga, QStringLiteral("BELO HORIZONTE"));
    e.btnAddCarga->click();
    // A text that names no municipality, or none, is refused by its name; nothing goes in.
    const struct {
        const char* texto;
        QString aviso;
    } recusados[] = {{"LUGAR NENHUM", QStringLiteral("Município não encontrado: LUGAR NENHUM")},
                     {"", QStringLiteral("Escolha o município na lista!")}};
    for (const auto& r : recusados) {
        banco.dialogos().avisos.clear();
        e.ComboBoxMunCarga->setEditText(QString::fromLatin1(r.texto));
        e.btnAddCarga->click();
        EXPECT_EQ(banco.dialogos().avisos, QStringList{r.aviso});
    }
    EXPECT_EQ(itens(e.ListBoxCarga), QStringList({"SAO PAULO=3550308", "BELO HORIZONTE=3106200"}));
    // A town typed with its accents is the list's, under the list's own name.
    e.ComboBoxMunCarga->setEditText(QString::fromUtf8("UBERLÂNDIA"));
    e.btnAddCarga->click();
    EXPECT_EQ(itens(e.ListBoxCarga).value(2), QStringLiteral("UBERLANDIA=3170206"));
    e.ListBoxCarga->setCurrentRow(2);
    e.btnDelCarga->click();
    e.btnSalvar->click();
    EXPECT_EQ(coluna(QStringLiteral("SELECT XMUNCARREGA || '=' || CMUNCARREGA FROM MDF_CARREGA WHERE ID_MDF "
                                    "= %1 ORDER BY ID")
                         .arg(id)),
              QStringList({"SAO PAULO=3550308", "BELO HORIZONTE=3106200"}));
}

TEST_F(EditorMDFe, NumerosInteirosAoSairDoCampo) {
    Editor ed(registro());
    TFormMDF2& e = ed.janela;
    ASSERT_TRUE(e.Iniciar());
    const struct {
        QLineEdit* edit;
        const char* digitado;
        const char* depois;
    } casos[] = {{e.EditTARA, "8000,75", "8000"},
                 {e.EditCAPKG, "", "0"},
                 {e.EditCAPM3, "12,", "12"},
                 {e.EditSERIE, "007", "7"},
                 {e.EditNMDF, "x", "0"}};
    for (const auto& c : casos) {
        c.edit->setText(QString::fromLatin1(c.digitado));
        sair(c.edit);
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.depois)) << c.edit->objectName().toStdString();
    }
    EXPECT_EQ(e.EditQCARGA->text(), QStringLiteral("1000,0000"));
    EXPECT_EQ(e.EditVCARGA->text(), QStringLiteral("5000,00"));
}

// A CIOT typed is told once, with why it does not go into the manifest; leaving the box again says nothing.
TEST_F(EditorMDFe, CIOTDigitadoAvisaQueNaoVaiNoMDFe) {
    Editor ed(registro());
    TFormMDF2& e = ed.janela;
    ASSERT_TRUE(e.Iniciar());
    banco.dialogos().avisos.clear();
    e.EditCIOT->setText(QStringLiteral("123456789012"));
    sair(e.EditCIOT);
    sair(e.EditCIOT);
    ASSERT_EQ(banco.dialogos().avisos.size(), 1);
    EXPECT_TRUE(
        banco.dialogos().avisos[0].startsWith(QStringLiteral("O CIOT fica guardado no cadastro, mas não vai "
                                                             "no MDF-e")));
}

TEST_F(EditorMDFe, NovoRecusadoECloneQueFalhaFecham) {
    // A source whose trailer can no longer be copied: the clone fails inside its transaction.
    const int origem = registro();
    TMDF::TReboque r;
    r.PLACA = QStringLiteral("FALHA");
    TMDF fonte;
    fonte.ID_MDF = origem;
    fonte.InserirReboque(r);
    sql(QStringLiteral("ALTER TABLE MDF_REBOQUES ADD CONSTRAINT CK_TESTE_REBOQUE CHECK (PLACA <> 'FALHA')"));
    const int antes = inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF"));

    Editor novo(origem, 1);
    banco.dialogos().respostas = {false};
    EXPECT_FALSE(novo.janela.Iniciar());
    EXPECT_EQ(banco.dialogos().perguntas, QStringList({QStringLiteral("Deseja criar um novo MDF?")}));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF")), antes);

    // A clone that fails raises its error for the program's handler (the window shows nothing of its
    // own), and the source is not opened in its place; a source that is gone fails the same way.
    for (const int id : {origem, 999}) {
        Editor clone(id, 2);
        banco.dialogos().respostas = {true};
        banco.dialogos().avisos.clear();
        EXPECT_THROW(clone.janela.Iniciar(), std::exception) << id;
        EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'|').toStdString();
        EXPECT_EQ(clone.janela.ID_MDF, id);
        EXPECT_TRUE(clone.janela.EditRNTRC->text().isEmpty());
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF")), antes) << id;
        EXPECT_EQ(config.NumeroMDF(), 151) << id;
    }

    // The question accepted creates the next number, which the opener reads back.
    Editor outro(origem, 1);
    banco.dialogos().respostas = {true};
    ASSERT_TRUE(outro.janela.Iniciar());
    EXPECT_NE(outro.janela.ID_MDF, origem);
    EXPECT_EQ(outro.janela.Acao, 3);
    EXPECT_EQ(inteiro("SELECT NMDF" + onde(outro.janela.ID_MDF)), 151);
}

TEST_F(EditorMDFe, SairSemSalvarSimDescartaSemAssinar) {
    const int id = registro();
    Editor ed(id);
    TFormMDF2& e = ed.janela;
    ASSERT_TRUE(e.Iniciar());
    e.EditRNTRC->setText(QStringLiteral("99999999"));
    escolher(e.ComboBoxUFPercurso, QStringLiteral("MG"));
    e.btnAddPercurso->click();
    banco.dialogos().respostas = {true};
    e.reject();
    EXPECT_EQ(banco.dialogos().perguntas, QStringList({QStringLiteral("Deseja sair sem salvar?")}));
    EXPECT_EQ(ed.fechamentos, 1);
    EXPECT_EQ(texto("SELECT RNTRC" + onde(id)), QStringLiteral("12345678"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF_PERCURSOS WHERE ID_MDF = %1").arg(id)), 0);
    EXPECT_TRUE(texto("SELECT CHAVE" + onde(id)).isEmpty());
}

// The unloading window takes the keys of the issuer type the editor shows, saved or not: a manifest stored
// as one type and changed to the other without "Salvar" takes the other's keys and refuses its own.
TEST_F(EditorMDFe, DescargaSegueOTipoDoEmitenteMostrado) {
    const struct {
        int guardado;
        const char* mostrado;
        int aceito, recusado;
        const char* aviso;
    } casos[] = {
        {2, "Prestador de Serviço", 57, 55, "Um MDF-e de \"Prestador de Serviço\" leva só chaves de CT-e"},
        {1, "Carga Própria", 55, 57,
         "Um MDF-e de \"Carga Própria\" ou \"Prestador CTE Globalizado\" leva só"},
    };
    int n = 20;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mostrado);
        const int id = registro();
        banco.dm().ExecutarSQL(
            QStringLiteral("UPDATE MDF SET TPEMIT = %1 WHERE ID = %2").arg(c.guardado).arg(id));
        Editor ed(id);
        TFormMDF2& e = ed.janela;
        ASSERT_TRUE(e.Iniciar());
        escolher(e.ComboBoxTPEMIT, QString::fromUtf8(c.mostrado));
        QStringList avisos;
        int documentos = -1;
        aoAbrir = [&](QDialog& d) {
            auto& j = dynamic_cast<TFormMDF_Descargas&>(d);
            j.CarregarMunicipios(0);
            j.ComboBoxUF->setCurrentIndex(j.ComboBoxUF->findText(QStringLiteral("RJ")));
            j.ComboBoxMun->setCurrentIndex(j.ComboBoxMun->findText(QStringLiteral("NITEROI")));
            j.btnAddMun->click();
            banco.dialogos().avisos.clear();
            j.EditChave->setText(chaveValida(c.recusado, ++n));
            j.btnAddDoc->click();
            j.EditChave->setText(chaveValida(c.aceito, ++n));
            j.btnAddDoc->click();
            avisos = banco.dialogos().avisos;
            documentos = j.BufDocumentos.RecordCount();
        };
        e.btnDescarrega->click();
        ASSERT_EQ(avisos.size(), 1) << avisos.join(u'|').toStdString();
        EXPECT_TRUE(avisos[0].startsWith(QString::fromUtf8(c.aviso))) << avisos[0].toStdString();
        EXPECT_EQ(documentos, 1);
    }
}

// A town typed in the loading or unloading box stays when the state changes: the new state's list takes
// it under its code, and a town the list lacks is refused by name at "Adicionar".
TEST_F(EditorMDFe, MunicipioDigitadoFicaAoTrocarOEstado) {
    Editor ed(registro());
    TFormMDF2& e = ed.janela;
    ASSERT_TRUE(e.Iniciar());
    escolher(e.ComboBoxUFCarga, QStringLiteral("SP"));
    e.ComboBoxMunCarga->setEditText(QStringLiteral("NITEROI"));
    escolher(e.ComboBoxUFCarga, QStringLiteral("RJ"));
    EXPECT_EQ(e.ComboBoxMunCarga->currentText(), QStringLiteral("NITEROI"));
    e.btnAddCarga->click();
    EXPECT_EQ(itens(e.ListBoxCarga).value(1), QStringLiteral("NITEROI=3303302"));
    escolher(e.ComboBoxUFCarga, QStringLiteral("MG"));
    banco.dialogos().avisos.clear();
    e.btnAddCarga->click();
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Município não encontrado: NITEROI")});

    TFormMDF_Descargas d;
    d.ID_MDF = e.ID_MDF;
    d.CarregarMunicipios(0);
    ASSERT_EQ(d.ComboBoxUF->currentText(), QStringLiteral("SP"));
    d.ComboBoxMun->setEditText(QStringLiteral("NITEROI"));
    d.ComboBoxUF->setCurrentIndex(d.ComboBoxUF->findText(QStringLiteral("RJ")));
    EXPECT_EQ(d.ComboBoxMun->currentText(), QStringLiteral("NITEROI"));
    d.btnAddMun->click();
    EXPECT_EQ(coluna(QStringLiteral("SELECT XMUNDESCARGA || '=' || CMUNDESCARGA FROM MDF_DESCARGAS WHERE "
                                    "ID_MDF = %1 ORDER BY ID DESC")
                         .arg(e.ID_MDF))
                  .value(0),
              QStringLiteral("NITEROI=3303302"));
}

TEST_F(EditorMDFe, BotoesAbremAsSubJanelasDoManifesto) {
    const int id = registro();
    Editor ed(id);
    ASSERT_TRUE(ed.janela.Iniciar());
    QList<int> ids;
    aoAbrir = [&](QDialog& j) { ids << j.property("ID_MDF").toInt(); };
    for (QPushButton* b :
         {ed.janela.btnCondutores, ed.janela.btnReboques, ed.janela.btnDescarrega, ed.janela.btnSeguro})
        b->click();
    EXPECT_EQ(abertas, QStringList({"FormMDF_Condutores", "FormMDF_Reboques", "FormMDF_Descargas",
                                    "FormMDF_Seguros"}));
    EXPECT_EQ(ids, QList<int>({id, id, id, id}));
}

} // namespace
