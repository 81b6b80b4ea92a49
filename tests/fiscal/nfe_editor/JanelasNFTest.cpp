// The NF-e editor's transport window, note sub-windows, correction letters, key generator and rejection
// window offscreen over a real embedded database: rows written and read back, the per-window rules and
// refusals, the letters' and rejections' per-status guards, and keys checked by a modulo-11 routine of
// this test's own. Screenshots under test-artifacts/ui.
#include "app/api/KdConsultaCNPJ.h"
#include "app/ui/ApoioJanelas.h"
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/UnitNF.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "fiscal/nfe_editor/ui/UnitNF_3.h"
#include "fiscal/nfe_editor/ui/UnitNF_BuscaInfo.h"
#include "fiscal/nfe_editor/ui/UnitNF_CartaCorrecao.h"
#include "fiscal/nfe_editor/ui/UnitNF_ConsultaTransportadoras.h"
#include "fiscal/nfe_editor/ui/UnitNF_Duplicatas.h"
#include "fiscal/nfe_editor/ui/UnitNF_GerarChave.h"
#include "fiscal/nfe_editor/ui/UnitNF_Intermed.h"
#include "fiscal/nfe_editor/ui/UnitNF_LocalEntregaRetirada.h"
#include "fiscal/nfe_editor/ui/UnitNF_Referenciada.h"
#include "fiscal/nfe_editor/ui/UnitNF_ReferenciadaProdutor.h"
#include "fiscal/nfe_editor/ui/UnitNF_Transporte.h"
#include "fiscal/nfe_editor/ui/UnitRejeicaoNF.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/dataset/MemDataset.h"
#include "registers/pessoas/libClientes.h"
#include "tests/sales/BancoVendas.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using namespace testsupport;

// This number passes the CNPJ check and serves as shop, carrier and delivery place alike. The
// tests lean on its three shapes: stored as these 14 digits, shown as 11.222.333/0001-81, and
// refused once the last digit becomes 2.
const QString kCNPJ = QStringLiteral("11222333000181");
// A valid CPF, shown as 529.982.247-25. It stands for a person's document where a window must
// either accept it or, as the registry lookup does, refuse it for not being a CNPJ.
const QString kCPF = QStringLiteral("52998224725");

// The access key's check digit as the layout defines it: weights 2 to 9 from the right, modulo 11.
int digitoModulo11(const QString& corpo) {
    // The sum starts at the rightmost digit. For the body "19" it is 9*2 + 1*3 = 21, which leaves
    // 10 modulo 11 and gives the digit 1. Keeping the routine apart from the application's own
    // lets the tests catch an error in that one.
    int soma = 0, peso = 2;
    for (int i = int(corpo.size()) - 1; i >= 0; --i) {
        // The body must hold decimal digits alone: digitValue() gives -1 for a letter, which would
        // silently lower the sum instead of failing.
        soma += corpo[i].digitValue() * peso;
        // Eight digits use the weights 2 to 9, and the ninth from the right starts again at 2.
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one position, so both become 0
    // and the key keeps its 44 characters. A remainder of 3 gives 8.
    return resto < 2 ? 0 : 11 - resto;
}

// A valid key of another issuer with the given number.
QString chaveValida(int numero) {
    // The fixed head has 24 digits, the series' last digit with the zero-padded number 10, and the
    // tail 9: 43 in all, leaving one place for the check digit. The number must fit in nine
    // digits, since padding does not shorten a longer one.
    const QString corpo = QStringLiteral("352603112223330001815500") +
                          QStringLiteral("1%1").arg(numero, 9, 10, QChar(u'0')) + QStringLiteral("100000001");
    // For number 10 the weighted sum is 322, the remainder 3 and the check digit 8. Numbers 11,
    // 501 and 502 end in 5, 6 and 3 in the same way, so keys of different numbers stay distinct
    // and valid.
    return corpo + QString::number(digitoModulo11(corpo));
}

// Common ground for the window tests: a database from BancoVendas, a configured issuer, and
// application hooks replaced for the length of one test. A test sets aoAbrir to play whatever
// sub-window opens next, clicks the button that opens it, and then checks abertas and the tables.
class JanelasNF : public BancoVendas {
  protected:
    // The saved hooks further down are member initialisers, so they have taken their copies before
    // this body replaces anything. The issuer is set here because windows built later show its
    // trade name in their titles, as in "LOJA - Frete / Transporte".
    JanelasNF() {
        config().SetUFEmissor(QStringLiteral("SP"));
        config().SetCodMunEmissor(3550308);
        config().SetEmissorCNPJ(kCNPJ);
        config().SetFantasiaEmissor(QStringLiteral("LOJA"));
        // Saving builds and signs the note; these windows are tested without a certificate.
        TFormNF_2::Janelas.GerarNF = [](TFiscal&, bool) {};
        // Sub-windows opened by a window are recorded and driven in place instead of shown.
        janelas::MostrarModal = [this](QDialog& j) {
            // The name is noted before the window is played, so a window opened from inside
            // another comes after its opener in the list.
            abertas << j.objectName();
            // With no script the call returns at once, which to the opener looks like a window
            // closed with nothing chosen.
            if (aoAbrir)
                aoAbrir(j);
        };
    }
    // The hooks are global or static and outlive the test, and some of the lambdas hold this
    // fixture's address. Putting back the saved ones, and default-built operations for the letter
    // and rejection windows, keeps the next test from calling into a destroyed object.
    ~JanelasNF() override {
        janelas::MostrarModal = [](QDialog& j) { j.exec(); };
        janelas::EscolherCliente = m_cliente;
        editornfui::ConsultarEmpresa = m_empresa;
        editornfui::EscolherFornecedor = m_fornecedor;
        TFormNF_CartaCorrecao::Operacoes = TOperacoesCartaCorrecao();
        TFormRejeicaoNF::Operacoes = TOperacoesRejeicao();
        TFormNF::Acoes = m_acoes;
        TFormNF_2::Janelas = m_janelas;
    }
    // Creates a note through the engine and then forces its status by SQL, so a test can start
    // from, say, an authorised note (100) without sending anything. The id returned is what the
    // windows take as ID_NF.
    int nota(int modelo = 55, int cstat = 0) {
        TFiscal f;
        f.Modelo = modelo;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. A failed insert is reported here and the test goes on.
        EXPECT_TRUE(f.InserirNF());
        executar(QStringLiteral("UPDATE NF SET CSTAT = %1 WHERE ID = %2").arg(cstat).arg(f.ID_NF));
        return f.ID_NF;
    }
    // Runs a query on the data module's shared Consulta and leaves the rows in the dataset given.
    // The fake operations of the derived fixtures use it to feed the windows' grids.
    void consultar(const QString& sql, TMemDataset& dados) {
        TSQLQuery& q = *dm().Consulta;
        q.Close();
        q.SetSQL(sql);
        q.Open();
        // The rows are copied while the query is still open; after Close and Commit the dataset
        // stands on its own, so the window can browse it while other statements run.
        q.CopiarPara(dados);
        q.Close();
        dm().Transacao->Commit();
    }
    static void foto(QWidget& w, const QString& nome) {
        // grab() renders the widget even when it was never shown, so the pictures can be taken
        // without a visible window. No assertion depends on them.
        w.grab().save(artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }
    // The Base role is where a line edit's background colour lives, and the windows report a valid
    // or invalid document by changing it.
    static QColor fundo(const QLineEdit* e) { return e->palette().color(QPalette::Base); }

    // These copies must stay member initialisers: assigned in the constructor's body after the
    // replacements, they would save the test's own hooks and the destructor would put those back.
    const decltype(janelas::EscolherCliente) m_cliente = janelas::EscolherCliente;
    const decltype(editornfui::ConsultarEmpresa) m_empresa = editornfui::ConsultarEmpresa;
    const decltype(editornfui::EscolherFornecedor) m_fornecedor = editornfui::EscolherFornecedor;
    const TAcoesNF m_acoes = TFormNF::Acoes;
    const TJanelasNF_2 m_janelas = TFormNF_2::Janelas;
    // Names of the windows opened since the test began, in order. Nothing clears it on the way, so
    // a test compares the whole history.
    QStringList abertas;
    // Called while the opener's click is still running. It may therefore capture the test's locals
    // by reference, and what it does to the sub-window is in place when the opener reads the
    // result.
    std::function<void(QDialog&)> aoAbrir;
};

// No database is needed to choose a colour, so this runs outside the fixture. The four cases cover
// a registered event unselected (dark green) and selected (pale green), another status on plain
// white, and status 0 on a selected row, which takes the application's highlight.
TEST(JanelasNFRegras, CoresDoStatusDoEvento) {
    // Read from the palette at run time because the highlight depends on the platform's style; a
    // fixed colour would fail under another one.
    const QColor realce = QApplication::palette().color(QPalette::Highlight);
    const struct {
        int cstat;
        bool selecionada;
        std::pair<QColor, QColor> cores;
    } casos[] = {{135, false, {QColor(0, 128, 0), QColor(Qt::white)}},
                 {136, true, {QColor(192, 220, 192), QColor(Qt::black)}},
                 {573, false, {QColor(Qt::white), QColor(Qt::black)}},
                 {0, true, {realce, QColor(Qt::white)}}};
    for (const auto& c : casos)
        EXPECT_EQ(editornfui::CoresStatusEvento(c.cstat, c.selecionada), c.cores) << c.cstat;
}

// ---------------------------------------------------------------- transport

TEST_F(JanelasNF, TransporteSemFreteAbreNoModo9EGuardaAoFechar) {
    // A new note has no transport data, so what the window shows here are its own defaults: mode
    // 9, the carrier's group locked, one volume and a weight of zero.
    const int id = nota();
    TFormNF_Transporte j;
    j.ID_NF = id;
    j.CarregarDados();
    EXPECT_EQ(editornfui::Codigo(j.ComboBoxMODFRETE), 9);
    EXPECT_FALSE(j.GroupBoxTranportadora->isEnabled());
    EXPECT_FALSE(j.btnConsultaAntigos->isEnabled());
    EXPECT_TRUE(j.EditCNPJCPF->text().isEmpty());
    EXPECT_EQ(j.ComboBoxUFVeic->currentIndex(), -1);
    // With no transport the carrier's, the vehicle's and the trailer's states are left unselected.
    EXPECT_EQ(j.ComboBoxUFTransp->currentIndex(), -1);
    EXPECT_EQ(j.ComboBoxUFReboque->currentIndex(), -1);
    EXPECT_EQ(j.EditQVOL->text(), QStringLiteral("1"));
    EXPECT_EQ(j.EditPESOB->text(), QStringLiteral("0,000"));
    EXPECT_EQ(j.windowTitle(), QStringLiteral("LOJA - Frete / Transporte"));
    // The stored mode is changed behind the open window. Reading 9 again after the close then
    // proves that closing wrote the window's mode, where an untouched row would have read 0.
    executar(QStringLiteral("UPDATE NF SET MODFRETE = 0 WHERE ID = %1").arg(id));
    j.reject();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT MODFRETE FROM NF WHERE ID = %1").arg(id)), 9);
    // Mode 9 is kept on the note itself; with no carrier to describe, no freight row is created.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_FRETE WHERE ID_NF = %1").arg(id)), 0);
}

// A round trip: the first window, in its own block, stores the carrier on closing and is
// destroyed, so whatever the second one shows can only have come from the database.
TEST_F(JanelasNF, TransportadoraEVeiculoGuardadosERelidos) {
    const int id = nota();
    {
        TFormNF_Transporte j;
        j.ID_NF = id;
        j.CarregarDados();
        // The mode is chosen before anything is typed, because the carrier's group opens with it:
        // a note without transport starts at 9 with the group locked.
        editornfui::SelecionarCodigo(j.ComboBoxMODFRETE, 1);
        EXPECT_TRUE(j.GroupBoxTranportadora->isEnabled());
        EXPECT_TRUE(j.btnConsultaClientes->isEnabled());
        j.EditCNPJCPF->setText(TKdBase::FormatarCNPJ_CPF(kCNPJ));
        j.EditIE->setText(QStringLiteral("110042490114"));
        editornfui::DefinirTexto(j.ComboBoxUFTransp, QStringLiteral("SP"));
        // The exit handler is called directly, as no focus moves here. It fills the municipality
        // list for the state, so it has to run before a town is chosen; more than 100 entries
        // shows that the list was loaded.
        j.ComboBoxUFTranspExit();
        EXPECT_GT(j.ComboBoxMunicipio->count(), 100);
        editornfui::DefinirTexto(j.ComboBoxMunicipio, QStringLiteral("CAMPINAS"));
        j.EditXNOME->setText(QStringLiteral("TRANSPORTES RAPIDOS"));
        j.EditXENDER->setText(QStringLiteral("RUA A, 10, CENTRO"));
        j.EditPlacaVeic->setText(QStringLiteral("ABC1D23"));
        j.EditRNTC_Veic->setText(QStringLiteral("12345678"));
        editornfui::DefinirTexto(j.ComboBoxUFVeic, QStringLiteral("PR"));
        foto(j, QStringLiteral("FormNF_Transporte"));
        // reject() is the ordinary way out of this window and also its save; there is no separate
        // button to press.
        j.reject();
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT MODFRETE FROM NF WHERE ID = %1").arg(id)), 1);
    // Ten columns are compared in one string. In SQL a null operand makes the whole concatenation
    // null, so the match also proves that none of them was left null. The document is stored as
    // digits, without the dots it was typed with.
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT MODFRETE || '|' || CNPJCPF || '|' || IE || '|' || UF || '|' || XMUN "
                              "|| '|' || XNOME || '|' || XENDER || '|' || VEIC_PLACA || '|' || VEIC_UF || "
                              "'|' || VEIC_RNTC FROM NF_FRETE WHERE ID_NF = %1")
                   .arg(id)),
        QStringList({QStringLiteral("1|11222333000181|110042490114|SP|CAMPINAS|TRANSPORTES RAPIDOS|RUA A, "
                                    "10, CENTRO|ABC1D23|PR|12345678")}));
    TFormNF_Transporte j;
    j.ID_NF = id;
    j.CarregarDados();
    EXPECT_EQ(editornfui::Codigo(j.ComboBoxMODFRETE), 1);
    EXPECT_EQ(j.EditCNPJCPF->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(j.EditIE->text(), QStringLiteral("110042490114"));
    EXPECT_EQ(j.ComboBoxUFTransp->currentText(), QStringLiteral("SP"));
    EXPECT_EQ(j.ComboBoxMunicipio->currentText(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(j.EditXNOME->text(), QStringLiteral("TRANSPORTES RAPIDOS"));
    EXPECT_EQ(j.EditPlacaVeic->text(), QStringLiteral("ABC1D23"));
    EXPECT_EQ(j.ComboBoxUFVeic->currentText(), QStringLiteral("PR"));
    // Modes without a carrier of their own clear it and lock its sources.
    for (int modo : {3, 4, 9}) {
        SCOPED_TRACE(modo);
        // Every round goes back to mode 0 and types a name first. The emptied fields are then the
        // work of the change to this mode and not something left over from the round before.
        editornfui::SelecionarCodigo(j.ComboBoxMODFRETE, 0);
        j.EditXNOME->setText(QStringLiteral("X"));
        editornfui::SelecionarCodigo(j.ComboBoxMODFRETE, modo);
        EXPECT_TRUE(j.EditXNOME->text().isEmpty());
        EXPECT_TRUE(j.EditCNPJCPF->text().isEmpty());
        EXPECT_TRUE(j.ComboBoxUFTransp->currentText().isEmpty());
        EXPECT_FALSE(j.GroupBoxTranportadora->isEnabled());
        EXPECT_FALSE(j.btnConsultaFornecedores->isEnabled());
    }
}

// Four sources of a carrier in turn: typed by hand, from the company registry, from the client
// list and from an earlier note. The registry and the client picker are replaced by hooks, so
// neither a network nor a real dialog takes part.
TEST_F(JanelasNF, TransportadoraPeloCadastroCNPJClienteEAntigas) {
    const int id = nota();
    TFormNF_Transporte j;
    j.ID_NF = id;
    j.CarregarDados();
    editornfui::SelecionarCodigo(j.ComboBoxMODFRETE, 0);
    // The registry button takes only a valid CNPJ.
    const struct {
        QString doc;
        bool liberado;
    } docs[] = {{kCPF, false},
                {QStringLiteral("11222333000182"), false},
                {kCNPJ, true},
                {QString(), false},
                {QStringLiteral("12.ABC.345/01DE-35"), true},
                {QStringLiteral("12.ABC.345/01DE-36"), false}};
    // A valid CPF is refused along with a wrong check digit and an empty text. With letters,
    // 12ABC34501DE is accepted with the digits 35 and refused with 36, so the button goes by the
    // check digits and not by the length alone.
    for (const auto& d : docs) {
        j.EditCNPJCPF->setText(d.doc);
        EXPECT_EQ(j.btnConsultaCNPJ->isEnabled(), d.liberado) << d.doc.toStdString();
    }
    j.EditCNPJCPF->setText(kCNPJ);
    QString consultado;
    // The fake registry keeps the document it was asked for. This is how the test sees that the
    // dots, slash and dash of the edit are taken off before the lookup.
    editornfui::ConsultarEmpresa = [&](const QString& cnpj, TDadosEmpresa& e) {
        consultado = cnpj;
        e.Nome = QStringLiteral("EMPRESA DO CADASTRO");
        // Long enough to force the cut: 40 characters of street, 8 for ", 1500 ," and 23 of
        // district make 71, so the last 11 characters of the district are lost.
        e.Logradouro = QStringLiteral("AVENIDA DAS ARAUCARIAS DO NORTE PIONEIRO");
        e.Numero = QStringLiteral("1500");
        e.Bairro = QStringLiteral("JARDIM BOTANICO DE CIMA");
        e.UF = QStringLiteral("PR");
        e.Municipio = QStringLiteral("CURITIBA");
        return true;
    };
    j.btnConsultaCNPJ->click();
    EXPECT_EQ(consultado, kCNPJ);
    j.EditCNPJCPF->setText(QStringLiteral("12.ABC.345/01DE-35"));
    j.btnConsultaCNPJ->click();
    EXPECT_EQ(consultado, QStringLiteral("12ABC34501DE35")) << "looked up with its letters";
    EXPECT_EQ(j.EditXNOME->text(), QStringLiteral("EMPRESA DO CADASTRO"));
    // "street, number ,district" cut at 60 characters.
    EXPECT_EQ(j.EditXENDER->text(),
              QStringLiteral("AVENIDA DAS ARAUCARIAS DO NORTE PIONEIRO, 1500 ,JARDIM BOTAN"));
    EXPECT_EQ(j.ComboBoxUFTransp->currentText(), QStringLiteral("PR"));
    EXPECT_EQ(j.ComboBoxMunicipio->currentText(), QStringLiteral("CURITIBA"));
    // An index of 0 or more shows that the town was matched to an entry of the list, which the
    // displayed text alone would not prove for an editable box.
    EXPECT_GE(j.ComboBoxMunicipio->currentIndex(), 0);

    // A client without CNPJ gives its CPF.
    const int cliente = novoCliente(QStringLiteral("JOSE TRANSPORTADOR"));
    // The CNPJ is set to null so that the CPF is the one document the client has to give.
    executar(QStringLiteral("UPDATE CLIENTES SET CNPJ = NULL, CPF = '%1', UF = 'SP', MUNICIPIO = 'SANTOS', "
                            "LOGRADOURO = 'RUA X', NUMERO = '5', BAIRRO = 'PORTO' WHERE ID = %2")
                 .arg(kCPF)
                 .arg(cliente));
    // Stands in for the client picker by answering with this client's id. It does not pass through
    // MostrarModal, so it adds nothing to abertas.
    janelas::EscolherCliente = [cliente](QWidget*) { return cliente; };
    j.btnConsultaClientes->click();
    EXPECT_EQ(j.EditCNPJCPF->text(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(j.EditXNOME->text(), QStringLiteral("JOSE TRANSPORTADOR"));
    // A client's address is joined with ", " in both places, while the registry's has the comma
    // after a space (", 1500 ,"). The two sources are expected to differ.
    EXPECT_EQ(j.EditXENDER->text(), QStringLiteral("RUA X, 5, PORTO"));
    EXPECT_EQ(j.ComboBoxMunicipio->currentText(), QStringLiteral("SANTOS"));

    // An earlier note's carrier, found by a search taken literally.
    j.reject();
    // Closing the first window stored its carrier, so a second, still empty note has exactly one
    // earlier carrier to pick from.
    const int outra = nota();
    TFormNF_Transporte k;
    k.ID_NF = outra;
    k.CarregarDados();
    editornfui::SelecionarCodigo(k.ComboBoxMODFRETE, 0);
    // Plays the picker: it checks what is listed, tries the searches and chooses the row with a
    // double click, all before the opener's click returns.
    aoAbrir = [&](QDialog& d) {
        auto& p = dynamic_cast<TFormNF_ConsultaTransportadoras&>(d);
        EXPECT_EQ(p.Quantidade(), 1);
        // The vehicle tells apart two rows of one carrier; the address is not shown.
        const QHeaderView* cabecalho = p.DBGridDados->horizontalHeader();
        QStringList titulos;
        // Goes through the header by visual position and maps each to its model column, so the
        // titles are compared in the order the user sees, hidden columns left out.
        for (int v = 0; v < cabecalho->count(); ++v) {
            const int c = cabecalho->logicalIndex(v);
            if (!p.DBGridDados->isColumnHidden(c))
                titulos << p.DBGridDados->model()->headerData(c, Qt::Horizontal).toString();
        }
        EXPECT_EQ(titulos,
                  QStringList({"Documento", "IE", "Nome", "UF", "Município", "V.UF", "PLACA", "RNTC"}));
        // A lone "%" would match every row as a wildcard; finding none proves that it is searched
        // for as a character. The asterisk below is the same check for the other common wildcard.
        p.EditBusca->setText(QStringLiteral("%"));
        EXPECT_EQ(p.Quantidade(), 0);
        p.EditBusca->setText(QStringLiteral("*"));
        EXPECT_EQ(p.Quantidade(), 0);
        // Typed in lower case and still found, since the search ignores case.
        p.EditBusca->setText(QStringLiteral("jose"));
        EXPECT_EQ(p.Quantidade(), 1);
        // The document is searched as stored: 9982 runs through 52998224725, but in the formatted
        // 529.982.247-25 a dot would break it.
        p.EditBusca->setText(QStringLiteral("9982"));
        EXPECT_EQ(p.Quantidade(), 1);
        foto(p, QStringLiteral("FormNF_ConsultaTransportadoras"));
        p.DBGridDadosDblClick();
    };
    k.btnConsultaAntigos->click();
    EXPECT_EQ(abertas, QStringList({QStringLiteral("FormNF_ConsultaTransportadoras")}));
    EXPECT_EQ(k.EditCNPJCPF->text(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(k.EditXNOME->text(), QStringLiteral("JOSE TRANSPORTADOR"));
    EXPECT_EQ(k.ComboBoxUFTransp->currentText(), QStringLiteral("SP"));
    // Nothing chosen: nothing changes.
    aoAbrir = nullptr;
    // A text that no source would give, so that any write by the opener after an empty choice
    // would show.
    k.EditXNOME->setText(QStringLiteral("MANTIDO"));
    k.btnConsultaAntigos->click();
    EXPECT_EQ(k.EditXNOME->text(), QStringLiteral("MANTIDO"));
    // Enter over a search that found nothing closes the picker with no carrier, as the client lookup does.
    bool fechada = false;
    aoAbrir = [&](QDialog& d) {
        auto& p = dynamic_cast<TFormNF_ConsultaTransportadoras&>(d);
        // The picker is really shown this time, because its visibility afterwards is how the test
        // tells that Enter closed it.
        p.show();
        QApplication::setActiveWindow(&p);
        p.EditBusca->setFocus();
        p.EditBusca->setText(QStringLiteral("%"));
        QTest::keyClick(p.EditBusca, Qt::Key_Return);
        fechada = !p.isVisible();
    };
    k.btnConsultaAntigos->click();
    EXPECT_TRUE(fechada);
    EXPECT_EQ(k.EditXNOME->text(), QStringLiteral("MANTIDO"));
}

// The company registry writes towns with accents ("SÃO PAULO"); the carrier's and the delivery place's
// lists have them without, and the town is still found.
TEST_F(JanelasNF, MunicipioDoCadastroComAcentos) {
    const int id = nota();
    // The answer is the same for whatever document is asked; the town's accents are all that
    // matters here.
    editornfui::ConsultarEmpresa = [](const QString&, TDadosEmpresa& e) {
        e.UF = QStringLiteral("SP");
        e.Municipio = QStringLiteral("SÃO PAULO");
        return true;
    };
    TFormNF_Transporte t;
    t.ID_NF = id;
    t.CarregarDados();
    // Without a freight mode the lookup button stays locked, and click() on a disabled button does
    // nothing.
    editornfui::SelecionarCodigo(t.ComboBoxMODFRETE, 0); // a freight mode opens the carrier's fields
    TFormNF_LocalEntregaRetirada l;
    l.ID_NF = id;
    l.CarregarDados();
    const struct {
        QLineEdit* cnpj;
        QPushButton* consulta;
        QComboBox* municipio;
    } janelas[] = {{t.EditCNPJCPF, t.btnConsultaCNPJ, t.ComboBoxMunicipio},
                   {l.EditCNPJCPF, l.btnConsultaCNPJ, l.ComboBoxMunicipio}};
    // Both windows go through the same steps, so a difference between their town matching would
    // show up in one row of the table.
    for (const auto& j : janelas) {
        j.cnpj->setText(kCNPJ);
        j.consulta->click();
        EXPECT_EQ(j.municipio->currentText(), QStringLiteral("SAO PAULO"))
            << j.cnpj->window()->windowTitle().toStdString();
        EXPECT_GE(j.municipio->currentIndex(), 0);
    }
}

// A window opened on the company the note holds (its carrier, its delivery place): a lookup of the same
// company keeps the IE the registry does not give; one of another company leaves none of the held
// company's IE or phone, and no address made of separators alone.
TEST_F(JanelasNF, ConsultaDeOutraEmpresaNaoDeixaIEOuFoneDaGuardada) {
    const int id = nota();
    const QString ie = QStringLiteral("110042490114");
    {
        // Stores the company in both windows by closing them. The block then destroys them, so the
        // windows built below must read the company back from the note.
        TFormNF_Transporte t;
        t.ID_NF = id;
        t.CarregarDados();
        editornfui::SelecionarCodigo(t.ComboBoxMODFRETE, 0);
        t.EditCNPJCPF->setText(kCNPJ);
        t.EditIE->setText(ie);
        t.EditXNOME->setText(QStringLiteral("TRANSPORTES ANTIGOS"));
        t.EditXENDER->setText(QStringLiteral("RUA DO GASOMETRO, 10, BRAS"));
        t.reject();
        TFormNF_LocalEntregaRetirada l;
        l.ID_NF = id;
        l.CarregarDados();
        l.EditCNPJCPF->setText(kCNPJ);
        l.EditIE->setText(ie);
        l.EditXNOME->setText(QStringLiteral("DEPOSITO ANTIGO"));
        l.EditFONE->setText(QStringLiteral("(11) 3333-4444"));
        l.reject();
    }
    // Name, state and town are all this registry gives. IE, phone and street are left empty on
    // purpose, since the test is about what the windows do with fields that the lookup does not
    // fill.
    editornfui::ConsultarEmpresa = [](const QString&, TDadosEmpresa& e) {
        e.Nome = QStringLiteral("EMPRESA NOVA");
        e.UF = QStringLiteral("SP");
        e.Municipio = QStringLiteral("SAO PAULO");
        return true;
    };
    TFormNF_Transporte t;
    t.ID_NF = id;
    t.CarregarDados();
    TFormNF_LocalEntregaRetirada l;
    l.ID_NF = id;
    l.CarregarDados();
    const struct {
        const char* janela;
        QLineEdit* cnpj;
        QPushButton* consulta;
        QLineEdit* ie;
        QLineEdit* nome;
        QLineEdit* fone;
    } janelas[] = {{"transportadora", t.EditCNPJCPF, t.btnConsultaCNPJ, t.EditIE, t.EditXNOME, nullptr},
                   {"local de entrega", l.EditCNPJCPF, l.btnConsultaCNPJ, l.EditIE, l.EditXNOME, l.EditFONE}};
    for (const auto& j : janelas) {
        SCOPED_TRACE(j.janela);
        // A precondition: if the IE had not come back from the database, the checks for keeping
        // and clearing it would prove nothing.
        ASSERT_EQ(j.ie->text(), ie);
        ASSERT_TRUE(j.consulta->isEnabled());
        j.consulta->click();
        // The document asked for is the one already held, so an IE missing from the answer does
        // not mean that it changed.
        EXPECT_EQ(j.ie->text(), ie);
        // A different company. From here on the held IE and phone would belong to someone else, so
        // they have to go.
        j.cnpj->setText(chaves::CnpjAlfa);
        j.consulta->click();
        EXPECT_EQ(j.nome->text(), QStringLiteral("EMPRESA NOVA"));
        EXPECT_EQ(j.ie->text(), QString());
        // The carrier has no phone field; its row of the table carries a null pointer.
        if (j.fone) {
            EXPECT_EQ(j.fone->text(), QString());
        }
    }
    // Street, number and district came back empty. Joined as they are, they would leave the
    // separators alone in the address, so an empty text is expected.
    EXPECT_EQ(t.EditXENDER->text(), QString());
}

// A party's CNPJ with its check digits mistyped is named with its letters when the window closes, which
// stays open; nothing is stored, where its digits alone were stored before and written as a CPF.
TEST_F(JanelasNF, DocumentoInvalidoDaParteRecusadoAoFechar) {
    const int id = nota();
    TFormNF_Transporte t;
    t.ID_NF = id;
    t.CarregarDados();
    editornfui::SelecionarCodigo(t.ComboBoxMODFRETE, 0);
    TFormNF_LocalEntregaRetirada l;
    l.ID_NF = id;
    l.CarregarDados();
    TFormNF_Intermed m;
    m.ID_NF = id;
    m.CarregarDados();
    // The intermediary's document is taken once the note says that there is one; at 0 its edit is
    // disabled.
    editornfui::SelecionarCodigo(m.ComboBoxINDINTERMED, 1);
    const struct {
        const char* parte;
        QDialog* janela;
        QLineEdit* cnpj;
        // Carrier and delivery place have rows of their own to count. The intermediary lives in
        // columns of the note, so its query counts the note only when that column holds something.
        const char* guardado; // what the note holds of the party
    } casos[] = {
        {"o transportador", &t, t.EditCNPJCPF, "SELECT COUNT(*) FROM NF_FRETE WHERE ID_NF = %1"},
        {"o local de entrega", &l, l.EditCNPJCPF, "SELECT COUNT(*) FROM NF_ENDERECOS WHERE ID_NF = %1"},
        {"o intermediador", &m, m.EditCNPJ,
         "SELECT COUNT(*) FROM NF WHERE ID = %1 AND CNPJ_INTERMED IS NOT NULL AND CNPJ_INTERMED <> ''"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.parte);
        // A dialog that was never shown is invisible either way. Showing it first is what makes
        // "still open after reject()" something that can be checked.
        c.janela->show();
        c.cnpj->setText(QStringLiteral("12.ABC.345/01DE-99"));
        // The list of warnings is shared by the three windows, so it is emptied to compare this
        // one's alone.
        dialogos().avisos.clear();
        c.janela->reject();
        EXPECT_TRUE(c.janela->isVisible());
        EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("O CNPJ/CPF 12ABC34501DE99 informado para %1 "
                                                                "não é válido: confira os dígitos.")
                                                     .arg(QString::fromUtf8(c.parte))});
        EXPECT_EQ(inteiro(QString::fromUtf8(c.guardado).arg(id)), 0);
        // Mended, it is stored as typed.
        c.cnpj->setText(QStringLiteral("12.ABC.345/01DE-35"));
        // The same window is closed a second time, which shows that the refusal left it usable and
        // that nothing of the first attempt blocks the save.
        c.janela->reject();
        EXPECT_FALSE(c.janela->isVisible());
        EXPECT_EQ(inteiro(QString::fromUtf8(c.guardado).arg(id)), 1);
    }
}

// Trailers and volumes do not wait for the window to close: adding or deleting writes to the
// database at once, which is why the tables are read here with the window still open.
TEST_F(JanelasNF, ReboquesEVolumesGravadosNaHora) {
    const int id = nota();
    TFormNF_Transporte j;
    j.ID_NF = id;
    j.CarregarDados();
    // The two grids are loaded by calls of their own. With no rows in either, both delete buttons
    // must be off.
    j.AtualizarReboques();
    j.AtualizarVolumes();
    EXPECT_FALSE(j.btnExcluirReboque->isEnabled());
    EXPECT_FALSE(j.btnExcluirVol->isEnabled());
    // A trailer without plate is ignored.
    j.EditPlacaReb->setText(QStringLiteral("  "));
    j.btnAddReboque->click();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_REBOQUE WHERE ID_NF = %1").arg(id)), 0);
    // After the first trailer is added, plate and state are empty again, so the second round
    // starts from a clean form and cannot inherit the first one's state.
    for (const char* placa : {"REB1A11", "REB2B22"}) {
        j.EditPlacaReb->setText(QString::fromLatin1(placa));
        j.EditRNTC_Reb->setText(QStringLiteral("999"));
        editornfui::DefinirTexto(j.ComboBoxUFReboque, QStringLiteral("SC"));
        j.btnAddReboque->click();
        EXPECT_TRUE(j.EditPlacaReb->text().isEmpty());
        EXPECT_EQ(j.ComboBoxUFReboque->currentIndex(), -1);
    }
    EXPECT_EQ(j.BufReb.RecordCount(), 2);
    EXPECT_EQ(coluna(QStringLiteral("SELECT UF || PLACA || RNTC FROM NF_REBOQUE WHERE ID_NF = %1 ORDER BY ID")
                         .arg(id)),
              QStringList({QStringLiteral("SCREB1A11999"), QStringLiteral("SCREB2B22999")}));
    j.btnExcluirReboque->click();
    EXPECT_EQ(j.BufReb.RecordCount(), 1);
    // The plate's exit clears the state of an empty plate.
    editornfui::DefinirTexto(j.ComboBoxUFVeic, QStringLiteral("SP"));
    j.EditPlacaExit(j.EditPlacaVeic);
    EXPECT_EQ(j.ComboBoxUFVeic->currentIndex(), -1);

    // Volumes: the kind (espécie) is required and the quantity must be a whole number.
    struct Caso {
        const char* qvol;
        const char* esp;
        const char* aviso;
    };
    // The first case has a good quantity and a blank kind, the others a good kind and a bad
    // quantity, so each warning has a single cause. "1,5" is a valid number but not a whole one,
    // and is refused like the rest.
    const Caso recusas[] = {{"1", " ", "Digite uma especificação para o volume!"},
                            {"abc", "CAIXA", "Quantidade do Volume inválido!"},
                            {"", "CAIXA", "Quantidade do Volume inválido!"},
                            {"1,5", "CAIXA", "Quantidade do Volume inválido!"}};
    for (const Caso& c : recusas) {
        dialogos().avisos.clear();
        j.EditQVOL->setText(QString::fromLatin1(c.qvol));
        j.EditESP->setText(QString::fromLatin1(c.esp));
        j.btnAddVol->click();
        EXPECT_EQ(dialogos().avisos, QStringList({QString::fromUtf8(c.aviso)}));
    }
    // Counted once after the four refusals: if any of them had stored a row, it would still be
    // there.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_VOLUMES WHERE ID_NF = %1").arg(id)), 0);
    j.EditQVOL->setText(QStringLiteral("3"));
    j.EditESP->setText(QStringLiteral("CAIXA"));
    j.EditMARCA->setText(QStringLiteral("ACME"));
    j.EditNVOL->setText(QStringLiteral("1-3"));
    j.EditPESOB->setText(QStringLiteral("12,5"));
    j.EditPESOL->setText(QStringLiteral("11,250"));
    j.btnAddVol->click();
    // A successful add returns the editors to what they were when the window opened: one volume,
    // no kind and zero weight.
    EXPECT_EQ(j.EditQVOL->text(), QStringLiteral("1"));
    EXPECT_TRUE(j.EditESP->text().isEmpty());
    EXPECT_EQ(j.EditPESOL->text(), QStringLiteral("0,000"));
    EXPECT_TRUE(j.btnExcluirVol->isEnabled());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT QVOL FROM NF_VOLUMES WHERE ID_NF = %1").arg(id)), 3);
    // Compared as money values, so 12,5 typed with one decimal and the column's own scale do not
    // matter.
    EXPECT_EQ(moeda(QStringLiteral("SELECT PESOB FROM NF_VOLUMES WHERE ID_NF = %1").arg(id)), C("12,5"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT PESOL FROM NF_VOLUMES WHERE ID_NF = %1").arg(id)), C("11,25"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ESP || MARCA || NVOL FROM NF_VOLUMES WHERE ID_NF = %1").arg(id)),
              QStringLiteral("CAIXAACME1-3"));
    // The grid shows both weights with three decimals.
    const QAbstractItemModel* grade = j.DBGridVolumes->model();
    // Reads the first row as the grid shows it, by field name. ColunaDe turns the name into the
    // column's index, so the check does not depend on the order of the columns.
    const auto celula = [&](const char* campo) {
        return grade->index(0, ColunaDe(j.BufVol, QString::fromLatin1(campo))).data().toString();
    };
    EXPECT_EQ(celula("PESOL"), QStringLiteral("11,250"));
    EXPECT_EQ(celula("PESOB"), QStringLiteral("12,500"));
    j.btnExcluirVol->click();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_VOLUMES WHERE ID_NF = %1").arg(id)), 0);
    EXPECT_FALSE(j.btnExcluirVol->isEnabled());
}

// ---------------------------------------------------------------- sub-windows

TEST_F(JanelasNF, IntermediadorExigeCNPJ) {
    const int id = nota();
    TFormNF_Intermed j;
    j.ID_NF = id;
    j.CarregarDados();
    EXPECT_EQ(editornfui::Codigo(j.ComboBoxINDINTERMED), 0);
    EXPECT_FALSE(j.EditCNPJ->isEnabled());
    editornfui::SelecionarCodigo(j.ComboBoxINDINTERMED, 1);
    EXPECT_TRUE(j.EditCNPJ->isEnabled());
    j.show();
    ASSERT_TRUE(j.isVisible());
    // With an intermediary and no CNPJ the window stays open and nothing is written.
    j.reject();
    EXPECT_TRUE(j.isVisible());
    EXPECT_EQ(dialogos().avisos, QStringList({QStringLiteral("Deve-se preencher o CNPJ do Intermediador!")}));
    // The refusal comes before any write: the indicator still reads 0 although the window shows 1.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT INDINTERMED FROM NF WHERE ID = %1").arg(id)), 0);
    j.EditCNPJ->setText(kCNPJ);
    // Leaving the edit formats the document on the screen; the row read below shows that it is
    // stored without the punctuation.
    j.EditCNPJExit();
    EXPECT_EQ(j.EditCNPJ->text(), QStringLiteral("11.222.333/0001-81"));
    j.EditIDCADINTTRAN->setText(QStringLiteral("LOJA-123"));
    foto(j, QStringLiteral("FormNF_Intermed"));
    j.reject();
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT INDINTERMED || '|' || CNPJ_INTERMED || '|' || IDCADINTTRAN FROM NF WHERE "
                        "ID = %1")
                        .arg(id)),
              QStringLiteral("1|11222333000181|LOJA-123"));
    // Back to "without": document and identifier are emptied.
    TFormNF_Intermed k;
    k.ID_NF = id;
    k.CarregarDados();
    EXPECT_EQ(k.EditIDCADINTTRAN->text(), QStringLiteral("LOJA-123"));
    // Changing the indicator back is enough. The CNPJ and the identifier are not touched by the
    // test, so their disappearance is the window's doing.
    editornfui::SelecionarCodigo(k.ComboBoxINDINTERMED, 0);
    k.reject();
    // COALESCE makes null and empty count the same; without it one null column would turn the
    // whole string into null.
    EXPECT_EQ(valor(QStringLiteral("SELECT INDINTERMED || '|' || COALESCE(CNPJ_INTERMED, '') || '|' || "
                                   "COALESCE(IDCADINTTRAN, '') FROM NF WHERE ID = %1")
                        .arg(id)),
              QStringLiteral("0||"));
}

// Keys of referenced notes are accepted by their check digit. A wrong one is refused by colouring
// the edit, with no warning, unlike the rejection window, which shows a message.
TEST_F(JanelasNF, ChavesReferenciadasPeloDigito) {
    const int id = nota();
    TFormNF_Referenciada j;
    j.ID_NF = id;
    j.Listar(0);
    EXPECT_FALSE(j.btnExcluir->isEnabled());
    QString errada = chaveValida(10);
    // Adds one to the last digit, with 9 wrapping to 0 so that it stays a single digit. The key of
    // number 10 ends in 8, so this one ends in 9 and is wrong in that place alone.
    errada[43] = QChar(u'0' + (errada[43].digitValue() + 1) % 10);
    j.EditChave->setText(errada);
    j.btnAdd->click();
    EXPECT_EQ(fundo(j.EditChave), TKdPadrao::CorInvalido);
    EXPECT_TRUE(dialogos().avisos.isEmpty());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_REF WHERE ID_NF = %1").arg(id)), 0);
    j.EditChave->setText(chaveValida(10));
    // New text takes the red away at once, before the button is pressed again.
    EXPECT_NE(fundo(j.EditChave), TKdPadrao::CorInvalido);
    j.btnAdd->click();
    j.EditChave->setText(chaveValida(11));
    j.btnAdd->click();
    EXPECT_TRUE(j.EditChave->text().isEmpty());
    EXPECT_EQ(j.BufDados.RecordCount(), 2);
    // The key just added becomes the current row, which is also the one that the delete button
    // takes.
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("CHAVE")).AsString(), chaveValida(11));
    foto(j, QStringLiteral("FormNF_Referenciada"));
    // Deleting asks; No keeps the key, Yes removes it and selects the one above.
    dialogos().respostas = {false, true};
    j.btnExcluir->click();
    EXPECT_EQ(j.BufDados.RecordCount(), 2);
    j.btnExcluir->click();
    // The second of the two questions. value() gives an empty string if it was not asked, so a
    // missing question fails the comparison instead of ending the program.
    EXPECT_EQ(dialogos().perguntas.value(1),
              QStringLiteral("Deseja excluir a chave da nota fiscal selecionada?"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT CHAVE FROM NF_REF WHERE ID_NF = %1").arg(id)),
              QStringList({chaveValida(10)}));
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("CHAVE")).AsString(), chaveValida(10));
}

TEST_F(JanelasNF, NotasDoProdutor) {
    const int id = nota();
    // The window fills in the producer from the client, so the client has to be given its state,
    // CPF and IE before the data is loaded.
    executar(
        QStringLiteral("UPDATE CLIENTES SET UF = 'MG', CNPJ = NULL, CPF = '%1', IE = '0623079040081' WHERE "
                       "ID = 1")
            .arg(kCPF));
    TFormNF_ReferenciadaProdutor j;
    j.ID_NF = id;
    j.ID_Cliente = 1;
    j.CarregarDados();
    EXPECT_EQ(j.ComboBoxUF->currentText(), QStringLiteral("MG"));
    EXPECT_EQ(j.EditCNPJ_CPF->text(), kCPF);
    EXPECT_EQ(j.EditIE->text(), QStringLiteral("0623079040081"));
    EXPECT_EQ(j.EditSerie->text(), QStringLiteral("1"));
    // Refusals write nothing.
    const struct {
        const char* doc;
        const char* serie;
        const char* nnf;
        const char* aviso;
    } recusas[] = {{"11222333000182", "1", "5", "Documento inválido!"},
                   {"", "x", "5", "Série inválida!"},
                   {"", "1", "", "Número inválido!"},
                   // A client's CNPJ with letters comes in as the register keeps it: the producer's note of
                   // the layout takes none.
                   {"12.ABC.345/01DE-35", "1", "5",
                    "A NF-e ainda não pode ser emitida com a nota do produtor de CNPJ 12ABC34501DE35: o "
                    "leiaute da NF-e que o sistema usa ainda não aceita CNPJ com letras."}};
    // The checks run in the order document, series, number. An empty document gets past the first,
    // as the second case reaches the series with one.
    for (const auto& r : recusas) {
        dialogos().avisos.clear();
        j.EditCNPJ_CPF->setText(QString::fromLatin1(r.doc));
        j.EditSerie->setText(QString::fromLatin1(r.serie));
        j.EditNNF->setText(QString::fromLatin1(r.nnf));
        j.btnAddClick();
        EXPECT_EQ(dialogos().avisos, QStringList({QString::fromUtf8(r.aviso)}));
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_REF_PROD WHERE ID_NF = %1").arg(id)), 0);
    j.EditCNPJ_CPF->setText(kCPF);
    j.EditSerie->setText(QStringLiteral("2"));
    j.EditNNF->setText(QStringLiteral("77"));
    // Month and year are what is kept: this date is stored as 2602 and shown as 02/26.
    j.dtpMMAA->setDate(QDate(2026, 2, 14));
    j.btnAdd->click();
    ASSERT_EQ(j.BufDados.RecordCount(), 1);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CUF || '|' || AAMM || '|' || CNPJCPF || '|' || SERIE || '|' || NNF FROM "
                             "NF_REF_PROD WHERE ID_NF = %1")
                  .arg(id)),
        QStringLiteral("31|2602|52998224725|2|77"));
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("DATA")).AsString(), QStringLiteral("02/26"));
    foto(j, QStringLiteral("FormNF_ReferenciadaProdutor"));
    // A double click copies the row back into the editors.
    j.EditNNF->clear();
    // A date far from the stored one, so the double click must really bring the row's date back.
    j.dtpMMAA->setDate(QDate(2020, 1, 1));
    j.DBGridDadosDblClick();
    EXPECT_EQ(j.EditNNF->text(), QStringLiteral("77"));
    // The day typed was the 14th; since it is not stored, the date returns as the first of its
    // month.
    EXPECT_EQ(j.dtpMMAA->date(), QDate(2026, 2, 1));
    // Deleting asks nothing.
    j.btnExcluir->click();
    EXPECT_TRUE(dialogos().perguntas.isEmpty());
    EXPECT_EQ(j.BufDados.RecordCount(), 0);
    EXPECT_FALSE(j.btnExcluir->isEnabled());
}

// A document box goes on filtering once its exit formatting has put points, slash and dash in (a validator
// that its own text failed filtered nothing more): the producer's takes digits only, its note's CNPJ or CPF
// having no letters, and the formatted text is stored as digits; the delivery place's takes the letters of
// an alphanumeric CNPJ and nothing else.
TEST_F(JanelasNF, CaixasDeDocumentoFiltramDepoisDeFormatadas) {
    const int id = nota();
    TFormNF_ReferenciadaProdutor p;
    p.ID_NF = id;
    TFormNF_LocalEntregaRetirada l;
    l.ID_NF = id;
    // Each row has the box, its exit handler, the keys pressed, what must remain of them, the
    // formatted text and the characters to refuse. In the first, the letters, dots, space and dash
    // of "5a29.982 247-2x5" are dropped and 52998224725 is left.
    const struct {
        QLineEdit* edit;
        std::function<void()> sair;
        const char* digitado;
        const char* aceito;
        const char* formatado;
        const char* recusados;
    } casos[] = {{p.EditCNPJ_CPF, [&] { p.EditCNPJ_CPFExit(); }, "5a29.982 247-2x5", "52998224725",
                  "529.982.247-25", "xA@.ç"},
                 {l.EditCNPJCPF, [&] { l.EditCNPJCPFExit(); }, "12abc34501de35", "12ABC34501DE35",
                  "12.ABC.345/01DE-35", "@ç_ "}};
    for (const auto& c : casos) {
        QTest::keyClicks(c.edit, QString::fromUtf8(c.digitado));
        // Upper-cased before comparing, so the test does not settle whether letters are shown as
        // typed or converted; it asks which characters got in.
        EXPECT_EQ(c.edit->text().toUpper(), QString::fromLatin1(c.aceito)) << c.formatado;
        c.sair();
        ASSERT_EQ(c.edit->text().toUpper(), QString::fromLatin1(c.formatado));
        // Key presses that carry the character, as a keyboard gives them (QTest types ASCII only).
        for (QChar ch : QString::fromUtf8(c.recusados)) {
            // The event carries the character as its text, which is what a line edit inserts. The
            // key code plays no part, so letters outside ASCII can be tried too.
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(c.edit, &tecla);
        }
        // insert() goes through the validator as well, so text that arrives all at once is
        // filtered like typed text.
        c.edit->insert(QString::fromUtf8(c.recusados)); // as a paste
        EXPECT_EQ(c.edit->text().toUpper(), QString::fromLatin1(c.formatado)) << c.formatado;
        // The formatted document can still be mended by the keyboard.
        c.edit->end(false);
        QTest::keyClick(c.edit, Qt::Key_Backspace);
        QTest::keyClicks(c.edit, QStringLiteral("5"));
        EXPECT_EQ(c.edit->text().toUpper(), QString::fromLatin1(c.formatado).chopped(1) + u'5');
    }
    p.EditCNPJ_CPF->setText(QStringLiteral("529.982.247-25"));
    // A producer's note needs a state, and no client was loaded to give one; any entry of the list
    // will do.
    p.ComboBoxUF->setCurrentIndex(0);
    p.EditSerie->setText(QStringLiteral("1"));
    p.EditNNF->setText(QStringLiteral("9"));
    p.btnAdd->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT CNPJCPF FROM NF_REF_PROD WHERE ID_NF = %1").arg(id)), kCPF);
}

// Delivery (type 0) and pickup (type 1) share one window and one table. Both are written for the
// same note, so the later steps can show that removing one leaves the other alone.
TEST_F(JanelasNF, LocaisDeEntregaERetirada) {
    const int id = nota();
    // This client is not picked anywhere. It is there so that its CEP is known to the database
    // when the address form asks.
    const int cliente = novoCliente(QStringLiteral("VIZINHO"));
    executar(QStringLiteral(
                 "UPDATE CLIENTES SET CEP = '80010000', UF = 'PR', MUNICIPIO = 'CURITIBA' WHERE ID = %1")
                 .arg(cliente));
    for (int tipo : {0, 1}) {
        TFormNF_LocalEntregaRetirada j;
        j.ID_NF = id;
        j.Tipo = tipo;
        j.CarregarDados();
        // The type has to be set before the data is loaded, since it decides the title and which
        // of the two places is read.
        EXPECT_EQ(j.windowTitle(), tipo == 0 ? QStringLiteral("LOJA - Local de Entrega")
                                             : QStringLiteral("LOJA - Local de Retirada"));
        // The pickup place's supplier has an alphanumeric CNPJ, typed with its letters.
        if (tipo == 0)
            j.EditCNPJCPF->setText(kCNPJ);
        else
            QTest::keyClicks(j.EditCNPJCPF, QStringLiteral("12abc34501de35"));
        EXPECT_TRUE(j.btnConsultaCNPJ->isEnabled());
        j.EditCNPJCPFExit();
        EXPECT_EQ(fundo(j.EditCNPJCPF), TKdPadrao::CorValido);
        j.EditXNOME->setText(tipo == 0 ? QStringLiteral("DEPOSITO") : QStringLiteral("FABRICA"));
        j.EditXLGR->setText(QStringLiteral("RUA B"));
        // A blank number counts as none, and leaving the edit turns it into "S/N".
        j.EditNRO->setText(QStringLiteral(" "));
        j.EditNROExit();
        EXPECT_EQ(j.EditNRO->text(), QStringLiteral("S/N"));
        // The CEP box takes digits only; the CEP of a known client brings its state and municipality.
        EXPECT_EQ(j.EditCEP->text(), QStringLiteral("00000-000"));
        // The box opens filled with 00000-000, so it is emptied before typing; the eight digits of
        // a CEP are then the ones typed here.
        j.EditCEP->clear();
        QTest::keyClicks(j.EditCEP, QStringLiteral("8a0010-0O00"));
        // From "8a0010-0O00" the letter a, the dash and the letter O are dropped. The remaining
        // eight digits are the client's CEP.
        EXPECT_EQ(j.EditCEP->text(), QStringLiteral("80010000"));
        j.EditCEPExit();
        EXPECT_EQ(j.EditCEP->text(), QStringLiteral("80010-000"));
        EXPECT_EQ(j.ComboBoxUF->currentText(), QStringLiteral("PR"));
        EXPECT_EQ(j.ComboBoxMunicipio->currentText(), QStringLiteral("CURITIBA"));
        j.EditFONE->setText(QStringLiteral("4133334444"));
        if (tipo == 0)
            foto(j, QStringLiteral("FormNF_LocalEntregaRetirada"));
        j.reject();
    }
    // Each type keeps a row of its own. The municipality's code was not typed: it follows from the
    // town and state that the CEP brought.
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT TIPO || '|' || CNPJCPF || '|' || XNOME || '|' || NRO || '|' || UF || "
                              "'|' || CMUN || '|' || CEP FROM NF_ENDERECOS WHERE ID_NF = %1 ORDER BY TIPO")
                   .arg(id)),
        QStringList({QStringLiteral("0|11222333000181|DEPOSITO|S/N|PR|4106902|80010000"),
                     QStringLiteral("1|12ABC34501DE35|FABRICA|S/N|PR|4106902|80010000")}));
    // Reloaded as stored; an invalid document turns the edit red.
    TFormNF_LocalEntregaRetirada j;
    // The type is left at its default, which loads the delivery place and not the pickup one.
    j.ID_NF = id;
    j.CarregarDados();
    EXPECT_EQ(j.EditCNPJCPF->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(j.ComboBoxMunicipio->currentText(), QStringLiteral("CURITIBA"));
    EXPECT_EQ(j.EditCEP->text(), QStringLiteral("80010-000"));
    j.EditCNPJCPF->setText(QStringLiteral("12345678900"));
    j.EditCNPJCPFExit();
    EXPECT_EQ(fundo(j.EditCNPJCPF), TKdPadrao::CorInvalido);
    // Closing the delivery window with no document removes the delivery place only.
    j.EditCNPJCPF->clear();
    j.reject();
    EXPECT_EQ(coluna(QStringLiteral("SELECT TIPO FROM NF_ENDERECOS WHERE ID_NF = %1").arg(id)),
              QStringList({QStringLiteral("1")}));
    TFormNF_LocalEntregaRetirada r;
    r.ID_NF = id;
    r.Tipo = 1;
    r.CarregarDados();
    // The clear button deletes the stored place straight away; the count below is taken without
    // closing the window.
    r.btnLimpar->click();
    EXPECT_TRUE(r.EditCNPJCPF->text().isEmpty());
    EXPECT_EQ(r.EditCEP->text(), QStringLiteral("00000-000"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ENDERECOS WHERE ID_NF = %1").arg(id)), 0);
}

// Duplicatas typed one after another by keyboard (Nova, Enter, the value, Salvar) are numbered 001, 002,
// 003: each "Nova" offers one past the highest number the note holds, a number typed apart included.
TEST_F(JanelasNF, DuplicatasNovaOfereceONumeroSeguinte) {
    // Each saved number is the base for the next offer: 001 leads to 2, which the exit handler
    // pads to 002, and so on.
    const int id = nota();
    TFormNF_Duplicatas j;
    j.ID_NF = id;
    j.Listar();
    // The number offered is accepted as it comes, with the exit handler doing what Enter would do.
    for (const char* valor : {"10,00", "20,00", "30,00"}) {
        j.btnNova->click();
        j.EditNDUPExit();
        j.EditVDUP->setText(QString::fromLatin1(valor));
        j.btnSalvar->click();
    }
    EXPECT_EQ(
        valor(QStringLiteral("SELECT LIST(NDUP, ',') FROM (SELECT NDUP FROM NF_DUPLICATAS WHERE ID_NF = "
                             "%1 ORDER BY NDUP)")
                  .arg(id)),
        QStringLiteral("001,002,003"));
    j.btnNova->click();
    // A jump typed by hand. The next offer counts from the highest number, 12, and not from how
    // many rows there are, which would have offered 5.
    j.EditNDUP->setText(QStringLiteral("12"));
    j.EditNDUPExit();
    j.EditVDUP->setText(QStringLiteral("5"));
    j.btnSalvar->click();
    j.btnNova->click();
    EXPECT_EQ(j.EditNDUP->text(), QStringLiteral("13"));
    j.EditNDUPExit();
    // The offer appears unpadded and is brought to three digits when the edit is left.
    EXPECT_EQ(j.EditNDUP->text(), QStringLiteral("013"));
    dialogos().respostas = {true};
    j.btnCancelar->click();
}

// Estado tells what the window is doing: 0 browsing, 1 a new row, 3 changing the current one. The
// buttons and the grid follow it, and saving or cancelling returns it to 0.
TEST_F(JanelasNF, DuplicatasNumeroValorEEstados) {
    const int id = nota();
    TFormNF_Duplicatas j;
    j.ID_NF = id;
    j.Listar();
    EXPECT_EQ(j.Estado, 0);
    EXPECT_FALSE(j.btnEditar->isEnabled());
    EXPECT_FALSE(j.btnSalvar->isEnabled());
    // The first due date offered is one month after today, taken from the test's clock so that the
    // result does not depend on the day the test runs.
    EXPECT_EQ(j.dtpDVENC->date(), relogio.agora().date().addMonths(1));
    j.btnNova->click();
    EXPECT_EQ(j.Estado, 1);
    EXPECT_EQ(j.EditNDUP->text(), QStringLiteral("1"));
    EXPECT_EQ(j.EditVDUP->text(), QStringLiteral("0,00"));
    // With the grid locked the current row cannot move while a new one is being typed.
    EXPECT_FALSE(j.DBGridDados->isEnabled());
    EXPECT_FALSE(j.btnNova->isEnabled());
    // A value of zero is refused.
    j.btnSalvar->click();
    EXPECT_EQ(dialogos().avisos, QStringList({QStringLiteral("Valor inválido!")}));
    // The refusal keeps the window in the new row, with what was typed still there to be mended.
    EXPECT_EQ(j.Estado, 1);
    // A long number keeps every digit.
    for (const auto& [digitado, mostrado] :
         {std::pair{"0007", "007"}, std::pair{"20260000012345", "20260000012345"}}) {
        // "0007" is reduced to 7 and padded to three digits. The long number is beyond a 32-bit
        // integer (2147483647), so reading it as one would lose it.
        j.EditNDUP->setText(QString::fromLatin1(digitado));
        j.EditNDUPExit();
        EXPECT_EQ(j.EditNDUP->text(), QString::fromLatin1(mostrado));
    }
    j.EditNDUP->setText(QStringLiteral("12"));
    j.EditNDUPExit();
    EXPECT_EQ(j.EditNDUP->text(), QStringLiteral("012"));
    j.EditVDUP->setText(QStringLiteral("150,75"));
    j.dtpDVENC->setDate(QDate(2026, 5, 10));
    j.btnSalvar->click();
    EXPECT_EQ(j.Estado, 0);
    EXPECT_EQ(j.QtdDuplicatas, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT NDUP FROM NF_DUPLICATAS WHERE ID_NF = %1").arg(id)),
              QStringLiteral("012"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT VDUP FROM NF_DUPLICATAS WHERE ID_NF = %1").arg(id)), C("150,75"));
    // A number that is no number becomes 001; a second one; editing keeps the row selected.
    j.btnNova->click();
    j.EditNDUP->setText(QStringLiteral("X"));
    j.EditNDUPExit();
    EXPECT_EQ(j.EditNDUP->text(), QStringLiteral("001"));
    j.EditVDUP->setText(QStringLiteral("10"));
    j.btnSalvar->click();
    EXPECT_EQ(j.QtdDuplicatas, 2);
    // Saving left the new row selected, so Editar opens 001 with its 10,00 and not the older 012.
    j.btnEditar->click();
    EXPECT_EQ(j.Estado, 3);
    EXPECT_EQ(j.EditVDUP->text(), QStringLiteral("10,00"));
    j.EditVDUP->setText(QStringLiteral("20,00"));
    j.btnSalvar->click();
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("NDUP")).AsString(), QStringLiteral("001"));
    // 150,75 of the first and 20,00 of the second. Had the edit inserted a row instead of changing
    // it, the sum would be 180,75.
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(VDUP) FROM NF_DUPLICATAS WHERE ID_NF = %1").arg(id)),
              C("170,75"));
    foto(j, QStringLiteral("FormNF_Duplicatas"));
    // Cancel, once the typed value may be dropped, returns to browsing without writing.
    j.btnEditar->click();
    j.EditVDUP->setText(QStringLiteral("99"));
    dialogos().respostas = {true};
    j.btnCancelar->click();
    EXPECT_EQ(dialogos().perguntas, QStringList{TKdPadrao::PerguntaSairSemSalvar});
    // Emptied so that the question about deleting can be compared alone further down.
    dialogos().perguntas.clear();
    EXPECT_EQ(j.Estado, 0);
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(VDUP) FROM NF_DUPLICATAS WHERE ID_NF = %1").arg(id)),
              C("170,75"));
    // Deleting asks, then selects the row above.
    dialogos().respostas = {true};
    j.btnExcluir->click();
    EXPECT_EQ(dialogos().perguntas, QStringList({QStringLiteral("Deseja excluir a duplicata selecionada?")}));
    EXPECT_EQ(j.QtdDuplicatas, 1);
    // With 001 gone the selection falls on the one row left.
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("NDUP")).AsString(), QStringLiteral("012"));
}

// Notes a and c hold the same text for the tax authority and must appear as one entry, and empty
// texts are not listed. That gives two entries in each list for an empty search.
TEST_F(JanelasNF, TextosAnterioresComBuscaLiteral) {
    const int a = nota(), b = nota(), c = nota();
    executar(QStringLiteral(
                 "UPDATE NF SET INFADFISCO = 'REGIME ESPECIAL 100%', INFCPL = 'ENTREGA NO PORTAO' WHERE "
                 "ID = %1")
                 .arg(a));
    executar(QStringLiteral(
                 "UPDATE NF SET INFADFISCO = 'DIFERIMENTO PARCIAL', INFCPL = 'PEDIDO 55_A' WHERE ID = %1")
                 .arg(b));
    executar(QStringLiteral("UPDATE NF SET INFADFISCO = 'REGIME ESPECIAL 100%' WHERE ID = %1").arg(c));
    struct Caso {
        const char* busca;
        int fisco;
        int cpl;
    };
    // Wildcard and pattern characters count as themselves.
    const Caso casos[] = {{"", 2, 2},  {"regime", 1, 0},  {"%", 1, 0},          {"_", 0, 1},
                          {"*", 0, 0}, {"REGIME*", 0, 0}, {"PEDIDO 55_A", 0, 1}};
    TFormNF_BuscaInfoFisco fisco;
    TFormNF_BuscaInfoCPL cpl;
    fisco.Listar();
    cpl.Listar();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.busca);
        // Changing the text is enough to search again; no button is pressed.
        fisco.editBusca->setText(QString::fromLatin1(k.busca));
        cpl.editBusca->setText(QString::fromLatin1(k.busca));
        // "%" finds the one text with a percent sign (100%) and "_" the one with an underscore
        // (55_A). As wildcards both would have matched every entry.
        EXPECT_EQ(fisco.Quantidade(), k.fisco);
        EXPECT_EQ(cpl.Quantidade(), k.cpl);
    }
    fisco.editBusca->setText(QStringLiteral("DIFER"));
    foto(fisco, QStringLiteral("FormNF_BuscaInfoFisco"));
    fisco.DBGridDadosDblClick();
    // The double click is what fills Info(), and the opener reads it after the window closes.
    EXPECT_EQ(fisco.Info(), QStringLiteral("DIFERIMENTO PARCIAL"));
    // Through the header editor: the picked text goes into its field, also an empty one.
    TFormNF_2 e;
    // The header editor is opened on an existing note, b, whose text for the tax authority is not
    // empty. The last lookup below can therefore show that picking nothing clears the field.
    e.Acao = 3;
    e.ID_NF = b;
    ASSERT_TRUE(e.Iniciar());
    aoAbrir = [](QDialog& d) {
        auto& p = dynamic_cast<TFormNF_BuscaInfo&>(d);
        p.Listar();
        p.editBusca->setText(QStringLiteral("PORTAO"));
        p.DBGridDadosDblClick();
    };
    e.btnBuscaINFCPL->click();
    EXPECT_EQ(e.EditINFCPL->text(), QStringLiteral("ENTREGA NO PORTAO"));
    aoAbrir = nullptr;
    e.btnBuscaINFADFISCO->click();
    EXPECT_TRUE(e.EditINFADFISCO->text().isEmpty());
    EXPECT_EQ(abertas,
              QStringList({QStringLiteral("FormNF_BuscaInfoCPL"), QStringLiteral("FormNF_BuscaInfoFisco")}));
}

// Follows each button to the window it opens and the note it hands over. The menu's own buttons
// are pressed from inside the hook, so the order checked is that of nested windows.
TEST_F(JanelasNF, CabecalhoEOutrosDadosAbremAsJanelas) {
    const int id = nota();
    TFormNF_2 e;
    e.Acao = 3;
    e.ID_NF = id;
    ASSERT_TRUE(e.Iniciar());
    QList<std::pair<QString, int>> notas;
    aoAbrir = [&](QDialog& d) {
        // The note is read through the property system, which works for any of the windows without
        // knowing its class; a window lacking the property would give 0.
        notas << std::pair{d.objectName(), d.property("ID_NF").toInt()};
        // Clicking here enters this same hook again for each sub-window before the menu's call is
        // over. The menu therefore comes first in the list and its five windows right after it.
        if (auto* menu = qobject_cast<TFormNF_3*>(&d)) {
            foto(*menu, QStringLiteral("FormNF_3"));
            EXPECT_EQ(menu->windowTitle(), QStringLiteral("Outros dados da Nota"));
            for (QPushButton* b : {menu->btnLocalEntrega, menu->btnLocalRetirada, menu->btnIntermediador,
                                   menu->btnDuplicata, menu->btnTransporte})
                b->click();
        }
        if (auto* local = qobject_cast<TFormNF_LocalEntregaRetirada*>(&d))
            notas.last().second = local->Tipo;
    };
    e.btnNFRef->click();
    e.btnNFRefProd->click();
    e.btnTransporte->click();
    e.btnOutros->click();
    const QList<std::pair<QString, int>> esperadas = {{QStringLiteral("FormNF_Referenciada"), id},
                                                      {QStringLiteral("FormNF_ReferenciadaProdutor"), id},
                                                      {QStringLiteral("FormNF_Transporte"), id},
                                                      {QStringLiteral("FormNF_3"), id},
                                                      {QStringLiteral("FormNF_LocalEntregaRetirada"), 0},
                                                      {QStringLiteral("FormNF_LocalEntregaRetirada"), 1},
                                                      {QStringLiteral("FormNF_Intermed"), id},
                                                      {QStringLiteral("FormNF_Duplicatas"), id},
                                                      {QStringLiteral("FormNF_Transporte"), id}};
    EXPECT_EQ(notas, esperadas);
    // Opening and leaving the windows does not count as saving the header.
    EXPECT_FALSE(e.Salvo);
}

// ---------------------------------------------------------------- correction letters

class CartaCorrecao : public JanelasNF {
  protected:
    // The base constructor has already run, so these operations replace the application's for the
    // test, and the base destructor discards them. Each works on the real table, which lets the
    // window read its changes back like those of the real engine.
    CartaCorrecao() {
        // The engine's letter store over the real table; sending answers with the status of the script.
        auto& o = TFormNF_CartaCorrecao::Operacoes;
        // The window's grid, status label and guards read these columns, so a column removed here
        // would be missing there. Ordering by ID puts the oldest letter on top, which the deletion
        // test counts on.
        o.Listar = [this](int idNF, TMemDataset& d) {
            consultar(QStringLiteral(
                          "SELECT C.ID, C.DATA_HORA, N.SERIE, N.NNF, C.SEQUENCIA, N.CHAVE, C.CSTAT, C.NPROT, "
                          "C.XCORRECAO, C.XMOTIVO, C.XML FROM NF_CARTA_CORRECAO C JOIN NF N ON N.ID = "
                          "C.ID_NF WHERE C.ID_NF = %1 ORDER BY C.ID")
                          .arg(idNF),
                      d);
        };
        o.Inserir = [this](int idNF, const QString& texto) {
            // The next sequence of this note: MAX is null when there are no letters, and COALESCE
            // turns that into 0, so the first gets 1.
            const int seq =
                inteiro(QStringLiteral(
                            "SELECT COALESCE(MAX(SEQUENCIA), 0) + 1 FROM NF_CARTA_CORRECAO WHERE ID_NF = %1")
                            .arg(idNF));
            executar(QStringLiteral(
                         "INSERT INTO NF_CARTA_CORRECAO (ID_NF, SEQUENCIA, XCORRECAO, CSTAT) VALUES (%1, "
                         "%2, '%3', 0)")
                         .arg(idNF)
                         .arg(seq)
                         .arg(texto));
            // The newest row has the highest ID, so the maximum just after the insert is the
            // letter created. The window uses it to select the new row.
            return inteiro(QStringLiteral("SELECT MAX(ID) FROM NF_CARTA_CORRECAO"));
        };
        o.Alterar = [this](int id, const QString& texto) {
            executar(QStringLiteral("UPDATE NF_CARTA_CORRECAO SET XCORRECAO = '%1' WHERE ID = %2")
                         .arg(texto)
                         .arg(id));
        };
        // Notes what it was asked to send and writes the scripted status on the letter, as an
        // answer from the authority would. The window has to read the letter again to show it.
        o.Enviar = [this](int id, const QString& chave, int seq, const QString& texto) {
            enviadas << QStringLiteral("%1|%2|%3|%4").arg(id).arg(chave).arg(seq).arg(texto);
            executar(QStringLiteral("UPDATE NF_CARTA_CORRECAO SET CSTAT = %1, XMOTIVO = '%2' WHERE ID = %3")
                         .arg(statusEnvio)
                         .arg(statusEnvio == 135 ? QStringLiteral("Evento registrado")
                                                 : QStringLiteral("Rejeicao"))
                         .arg(id));
        };
        o.Excluir = [this](int id) {
            executar(QStringLiteral("DELETE FROM NF_CARTA_CORRECAO WHERE ID = %1").arg(id));
        };
        o.Imprimir = [this](int id) { impressas << id; };
    }
    QStringList enviadas;
    QList<int> impressas;
    // 135 registers the letter; any other value is stored with the text "Rejeicao". A test changes
    // it between two sends to have one refused and the next accepted.
    int statusEnvio = 135;
};

// One letter's life in order: created, edited, refused, sent again, registered and locked. The
// steps build on one another, with the first letter left unsent so that it can be deleted at the
// end.
TEST_F(CartaCorrecao, SequenciaTextoEGuardasPorStatus) {
    // Status 100 is an authorised note, the kind a correction letter is written for.
    const int id = nota(55, 100);
    const QString chave = chaveValida(1);
    executar(QStringLiteral("UPDATE NF SET CHAVE = '%1' WHERE ID = %2").arg(chave).arg(id));
    TFormNF_CartaCorrecao j;
    j.ID_NF = id;
    j.Chave = chave;
    j.Listar(0);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("LOJA - Carta de Correção Eletrônica"));
    // Without letters only "Nova" is enabled.
    for (QPushButton* b : j.findChildren<QPushButton*>())
        EXPECT_EQ(b->isEnabled(), b == j.btnNovo) << b->objectName().toStdString();
    EXPECT_FALSE(j.EditTexto->isEnabled());
    j.btnNovo->click();
    EXPECT_EQ(j.Estado, 1);
    EXPECT_TRUE(j.EditTexto->isEnabled());
    EXPECT_FALSE(j.DBGridDados->isEnabled());
    for (QPushButton* b : j.findChildren<QPushButton*>())
        EXPECT_EQ(b->isEnabled(), b == j.btnSalvar || b == j.btnCancelar) << b->objectName().toStdString();
    // The window takes a short text; the 15-character rule is the sending's.
    j.EditTexto->setText(QStringLiteral("  CURTO  "));
    j.btnSalvar->click();
    EXPECT_EQ(j.Estado, 0);
    EXPECT_EQ(j.QtdCartas, 1);
    // The spaces typed around the text are taken off before it is stored.
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("XCORRECAO")).AsString(), QStringLiteral("CURTO"));
    j.btnEditar->click();
    EXPECT_EQ(j.Estado, 3);
    EXPECT_EQ(j.EditTexto->text(), QStringLiteral("CURTO"));
    j.EditTexto->setText(QStringLiteral("ONDE SE LE PESO 10 KG LEIA-SE 12 KG"));
    j.btnSalvar->click();
    j.btnNovo->click();
    j.EditTexto->setText(QStringLiteral("SEGUNDA CORRECAO DO ENDERECO"));
    j.btnSalvar->click();
    EXPECT_EQ(j.QtdCartas, 2);
    EXPECT_EQ(
        coluna(
            QStringLiteral("SELECT SEQUENCIA FROM NF_CARTA_CORRECAO WHERE ID_NF = %1 ORDER BY ID").arg(id)),
        QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    // The new letter is selected; a rejected one stays editable and may be sent again.
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("SEQUENCIA")).AsInteger(), 2);
    // The first send is refused, which must not lock the letter: the guard asks for a registered
    // status and not for a mere attempt.
    statusEnvio = 573;
    j.btnTransmitir->click();
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: Rejeicao"));
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("SEQUENCIA")).AsInteger(), 2);
    statusEnvio = 135;
    j.btnTransmitir->click();
    const int segunda = j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    // The same letter goes twice with the same sequence, 2. A refusal does not use up the number
    // or create another row.
    EXPECT_EQ(enviadas,
              QStringList({QStringLiteral("%1|%2|2|SEGUNDA CORRECAO DO ENDERECO").arg(segunda).arg(chave),
                           QStringLiteral("%1|%2|2|SEGUNDA CORRECAO DO ENDERECO").arg(segunda).arg(chave)}));
    foto(j, QStringLiteral("FormNF_CartaCorrecao"));
    // A registered letter is neither edited, sent again nor deleted.
    dialogos().avisos.clear();
    // Editing, sending and deleting are tried in turn on the registered letter, and each is
    // stopped with the same warning, which makes the three compared below.
    j.btnEditar->click();
    EXPECT_EQ(j.Estado, 0);
    j.btnTransmitir->click();
    j.btnExcluir->click();
    EXPECT_EQ(dialogos().avisos, QStringList(3, QStringLiteral("Carta já enviada!")));
    EXPECT_EQ(enviadas.size(), 2);
    EXPECT_EQ(j.QtdCartas, 2);
    j.btnImprimir->click();
    EXPECT_EQ(impressas, QList<int>({segunda}));
    // The unsent one goes at once, without a question; the top row then goes to the first remaining.
    j.Listar(0);
    const int primeira = j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    // Makes sure that the list went back to its first row; otherwise the delete would hit the
    // registered letter and be refused.
    ASSERT_NE(primeira, segunda);
    j.btnExcluir->click();
    EXPECT_TRUE(dialogos().perguntas.isEmpty());
    EXPECT_EQ(j.QtdCartas, 1);
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), segunda);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_CARTA_CORRECAO WHERE ID = %1").arg(primeira)),
              0);
    // Export: a cancelled folder does nothing.
    TKdSistemaUIFalso sistema;
    // Turned true if the export operation is reached. The fake system interface gives no folder,
    // so it has to stay false.
    bool exportou = false;
    TFormNF_CartaCorrecao::Operacoes.Exportar = [&](const QString&, int, const QByteArray&, const QString&) {
        exportou = true;
    };
    j.btnExportar->click();
    EXPECT_FALSE(exportou);
    EXPECT_EQ(sistema.titulos, QStringList({QStringLiteral("Selecione o local para exportação...")}));
}

// The list hands the selected note to the letter window. The second half leaves out one operation,
// which is an empty function, to see that the window tests it before the call.
TEST_F(CartaCorrecao, ListaAbreACartaEOperacaoAusenteAvisa) {
    const int id = nota(55, 100);
    TFormNF l;
    l.Listar(id);
    aoAbrir = [&](QDialog& d) {
        auto& c = dynamic_cast<TFormNF_CartaCorrecao&>(d);
        EXPECT_EQ(c.ID_NF, id);
        c.Listar(0);
        EXPECT_EQ(c.QtdCartas, 0);
    };
    l.btnCartaCorrecao->click();
    EXPECT_EQ(abertas, QStringList({QStringLiteral("FormNF_CartaCorrecao")}));
    // An operation not yet installed says so and changes nothing.
    TFormNF_CartaCorrecao::Operacoes.Inserir = nullptr;
    TFormNF_CartaCorrecao j;
    j.ID_NF = id;
    j.Listar(0);
    j.btnNovo->click();
    j.EditTexto->setText(QStringLiteral("TEXTO QUALQUER DE CORRECAO"));
    j.btnSalvar->click();
    EXPECT_EQ(dialogos().avisos, QStringList({QStringLiteral("Operação não disponível!")}));
    // Counted over the whole table, so a letter stored for another note would show as well.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_CARTA_CORRECAO")), 0);
}

// ---------------------------------------------------------------- key generator

TEST_F(JanelasNF, GeradorDeChaveMontaERegistra) {
    // Each case runs the static key builder alone, without a window, and then takes the key apart
    // by position.
    struct Caso {
        int modelo, serie, numero, finalidade;
        const char* codigo;
    };
    // The numeric code is three times the number, so the key of a note issued elsewhere is rebuilt the
    // same each time; past eight digits the key keeps its eight zeros.
    const Caso casos[] = {{55, 7, 123, 1, "00000369"},
                          {65, 2, 33333333, 4, "99999999"},
                          {55, 1, 33333334, 1, "00000000"},
                          {55, 1, 999999999, 1, "00000000"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        // The first case comes to 35, 2603, the CNPJ, 55, 007, 000000123, 1, 00000369 and the
        // check digit: 2+4+14+2+3+9+1+8+1 = 44. Its weighted sum is 410, the remainder 3 and the
        // last digit 8.
        const QString chave = TFormNF_GerarChave::MontarChave(35, QDateToDateTime(QDate(2026, 3, 9)), kCNPJ,
                                                              c.modelo, c.serie, c.numero, c.finalidade);
        ASSERT_EQ(chave.size(), 44);
        EXPECT_EQ(chave.mid(0, 2), QStringLiteral("35"));
        EXPECT_EQ(chave.mid(2, 4), QStringLiteral("2603"));
        EXPECT_EQ(chave.mid(6, 14), kCNPJ);
        EXPECT_EQ(chave.mid(20, 2).toInt(), c.modelo);
        EXPECT_EQ(chave.mid(22, 3), QStringLiteral("%1").arg(c.serie, 3, 10, QChar(u'0')));
        EXPECT_EQ(chave.mid(25, 9), QStringLiteral("%1").arg(c.numero, 9, 10, QChar(u'0')));
        EXPECT_EQ(chave.mid(34, 1).toInt(), c.finalidade);
        // 123 gives 00000369, and 33333333 gives 99999999, the largest that fits. One more makes
        // 100000002, nine digits, so zeros are used. Three times 999999999 is also beyond a 32-bit
        // integer.
        EXPECT_EQ(chave.mid(35, 8), QString::fromLatin1(c.codigo));
        EXPECT_EQ(chave.mid(43, 1).toInt(), digitoModulo11(chave.left(43)));
    }

    // The window: refusals keep it open with nothing stored; a registered key closes it.
    TFormNF_GerarChave j;
    EXPECT_EQ(j.windowTitle(), QStringLiteral("LOJA - Gerador de Chave"));
    EXPECT_EQ(j.EditSerie->text(), QStringLiteral("0"));
    EXPECT_EQ(editornfui::Codigo(j.ComboBoxFINNFE), 1);
    j.Modelo = 65;
    // Model and period are given by whoever opens the window, and Mostrar() carries them into the
    // editors.
    j.Periodo = QDateToDateTime(relogio.agora().date());
    j.Mostrar();
    EXPECT_EQ(editornfui::Codigo(j.ComboBoxMOD), 65);
    const struct {
        QDate data;
        const char* serie;
        const char* numero;
        const char* aviso;
    } recusas[] = {
        {relogio.agora().date().addDays(1), "1", "1", "O Período não pode ser maior que a data atual!"},
        {relogio.agora().date(), "0", "1", "Serie inválida!"},
        {relogio.agora().date(), "1", "0", "Número inválido!"},
        {relogio.agora().date(), "1", "", "Número inválido!"},
        // A part of the wrong length: the key says which, and nothing is registered.
        {relogio.agora().date(), "1000", "1", "Série inválida!"}};
    // Each row has one fault and everything else in order, so the warning names that fault. A
    // series of 1000 passes the check for zero but has four digits, where the key has room for
    // three.
    for (const auto& r : recusas) {
        dialogos().avisos.clear();
        j.dtpPeriodo->setDate(r.data);
        j.EditSerie->setText(QString::fromLatin1(r.serie));
        j.EditNNF->setText(QString::fromLatin1(r.numero));
        EXPECT_FALSE(j.btnGerarClick());
        EXPECT_EQ(dialogos().avisos, QStringList({QString::fromUtf8(r.aviso)}));
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), 0);
    j.EditSerie->setText(QStringLiteral("7"));
    j.EditNNF->setText(QStringLiteral("123"));
    // The series' exit handler takes the edit as its argument and serves the number's box too.
    j.EditSerieExit(j.EditNNF);
    editornfui::SelecionarCodigo(j.ComboBoxFINNFE, 4);
    foto(j, QStringLiteral("FormNF_GerarChave"));
    ASSERT_TRUE(j.btnGerarClick());
    // The window leaves the id of the registered note in ID_NF, which is how its opener finds the
    // row.
    const QString chave = valor(QStringLiteral("SELECT CHAVE FROM NF WHERE ID = %1").arg(j.ID_NF));
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("4"));
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("65"));
    EXPECT_EQ(chave.mid(43, 1).toInt(), digitoModulo11(chave.left(43)));
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT MOD || '|' || SERIE || '|' || NNF || '|' || CSTAT || '|' || XMOTIVO FROM "
                        "NF WHERE ID = %1")
                        .arg(j.ID_NF)),
              QStringLiteral("65|7|123|98|Chave gerada pelo sistema!"));
    // The same key again: the engine says so and its note is reused.
    const int primeira = j.ID_NF;
    dialogos().avisos.clear();
    ASSERT_TRUE(j.btnGerarClick());
    EXPECT_EQ(j.ID_NF, primeira);
    EXPECT_EQ(dialogos().avisos, QStringList({QStringLiteral("A chave já consta no banco de dados!")}));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), 1);
}

// A shop whose CNPJ has letters cannot have its note registered by key: the carried layout takes no such
// key, so the row would stay pending for good. Refused before anything is stored.
TEST_F(JanelasNF, GeradorDeChaveRecusaEmitenteComLetras) {
    // Set before the window is built, since the shop's CNPJ becomes part of the key.
    config().SetEmissorCNPJ(QStringLiteral("12ABC34501DE35"));
    TFormNF_GerarChave j;
    j.dtpPeriodo->setDate(relogio.agora().date());
    j.EditSerie->setText(QStringLiteral("1"));
    j.EditNNF->setText(QStringLiteral("5"));
    // This refusal arrives as an exception and not as a warning, so the message is read from
    // what(). Reaching the line after the call means that the key was registered, and fails the
    // test.
    try {
        j.btnGerarClick();
        ADD_FAILURE() << "registrada";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("A NF-e ainda não pode ser emitida para o CNPJ 12ABC34501DE35: o leiaute da "
                                 "NF-e que o sistema usa ainda não aceita CNPJ com letras."));
    }
    // The id stays at 0, so an opener that looks at it finds no note to select.
    EXPECT_EQ(j.ID_NF, 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), 0);
}

// From the list's button to the list's row: the generator is filled in by the hook, and the list
// must then show the month of the new note and select it.
TEST_F(JanelasNF, ListaGeraChaveESelecionaANota) {
    TFormNF l;
    aoAbrir = [](QDialog& d) {
        auto& g = dynamic_cast<TFormNF_GerarChave&>(d);
        EXPECT_EQ(g.Modelo, 55);
        // The date lies in January, and the list's own period is not touched by the test. Finding
        // it at month 1 afterwards shows that the list moved there to make the note visible.
        g.dtpPeriodo->setDate(QDate(2026, 1, 20));
        g.EditSerie->setText(QStringLiteral("1"));
        g.EditNNF->setText(QStringLiteral("900"));
        // The window is accepted once the key is registered; a refused key would leave the list
        // with nothing to select.
        if (g.btnGerarClick())
            g.accept();
    };
    l.btnGerarChaveNFE->click();
    EXPECT_EQ(abertas, QStringList({QStringLiteral("FormNF_GerarChave")}));
    EXPECT_EQ(l.dtpPeriodo->date().month(), 1);
    EXPECT_EQ(l.QtdNotas, 1);
    EXPECT_EQ(l.CStatAtual(), 98);
    EXPECT_EQ(l.CampoAtual("NNF"), QStringLiteral("900"));
}

// ---------------------------------------------------------------- rejection of other issuers' notes

class RejeicaoNF : public JanelasNF {
  protected:
    // The same arrangement as for the letters, over the rejections' table. The base destructor
    // resets these operations as well.
    RejeicaoNF() {
        auto& o = TFormRejeicaoNF::Operacoes;
        // The newest comes first, and the ID settles the order of two keys added within the same
        // instant.
        o.Listar = [this](TMemDataset& d) {
            consultar(
                QStringLiteral(
                    "SELECT ID, DATA_HORA, CHAVE, CSTAT, PROTOCOLO, XMOTIVO, XML FROM NF_REJEICAO ORDER "
                    "BY DATA_HORA DESC, ID DESC"),
                d);
        };
        o.Inserir = [this](const QString& chave) {
            executar(
                QStringLiteral("INSERT INTO NF_REJEICAO (DATA_HORA, CHAVE, CSTAT) VALUES (CURRENT_TIMESTAMP, "
                               "'%1', 0)")
                    .arg(chave));
            // The new row is found again by its key, so a test must not add the same key twice.
            return inteiro(QStringLiteral("SELECT ID FROM NF_REJEICAO WHERE CHAVE = '%1'").arg(chave));
        };
        // Sending succeeds every time, so the key is registered with 135. The guards of the window
        // are then tried on a registered row and an untouched one.
        o.Rejeitar = [this](const QString& chave) {
            rejeitadas << chave;
            executar(QStringLiteral(
                         "UPDATE NF_REJEICAO SET CSTAT = 135, XMOTIVO = 'Evento registrado' WHERE CHAVE = "
                         "'%1'")
                         .arg(chave));
        };
        o.Excluir = [this](int id) {
            executar(QStringLiteral("DELETE FROM NF_REJEICAO WHERE ID = %1").arg(id));
        };
    }
    QStringList rejeitadas;
};

// Two keys are added and the second is sent. It must then resist deletion, while the first, never
// sent, goes without a question.
TEST_F(RejeicaoNF, ChavesTransmitidasEGuardas) {
    TFormRejeicaoNF j;
    j.Listar(0);
    EXPECT_EQ(j.QtdChaves, 0);
    EXPECT_TRUE(j.btnAdicionarChave->isEnabled());
    EXPECT_FALSE(j.btnTransmitir->isEnabled());
    EXPECT_FALSE(j.btnExcluir->isEnabled());
    // Dots and spaces go on leaving the edit; a wrong check digit is refused.
    const QString a = chaveValida(501), b = chaveValida(502);
    // Three characters are put between the digits, making 47 out of 44. Leaving the edit must
    // bring back the plain key.
    j.EditChave->setText(a.left(4) + QStringLiteral(". ") + a.mid(4, 20) + QStringLiteral(" ") + a.mid(24));
    j.EditChaveExit();
    EXPECT_EQ(j.EditChave->text(), a);
    QString errada = b;
    // The key of number 502 ends in 3, so the altered one ends in 4 and fails by its check digit
    // alone.
    errada[43] = QChar(u'0' + (errada[43].digitValue() + 1) % 10);
    j.EditChave->setText(errada);
    j.btnAdicionarChave->click();
    EXPECT_EQ(dialogos().avisos, QStringList({QStringLiteral("Chave inválida!")}));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_REJEICAO")), 0);
    for (const QString& k : {a, b}) {
        j.EditChave->setText(k);
        j.btnAdicionarChave->click();
        // The key stays in the edit after being added, unlike in the referenced notes' window,
        // which empties it.
        EXPECT_EQ(j.EditChave->text(), k);
    }
    EXPECT_EQ(j.QtdChaves, 2);
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("CHAVE")).AsString(), b);
    EXPECT_TRUE(j.btnTransmitir->isEnabled());
    // The selected key is sent; a registered one is kept, also when sent again.
    j.btnTransmitir->click();
    EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: Evento registrado"));
    j.btnTransmitir->click();
    EXPECT_EQ(rejeitadas, QStringList({b, b}));
    foto(j, QStringLiteral("FormRejeicaoNF"));
    dialogos().avisos.clear();
    j.btnExcluir->click();
    EXPECT_EQ(dialogos().avisos, QStringList({QStringLiteral("Rejeição já enviada!")}));
    EXPECT_EQ(j.QtdChaves, 2);
    // An unsent key goes at once, without a question.
    ASSERT_TRUE(j.BufDados.Locate(QStringLiteral("CHAVE"), a));
    // Locate moved the dataset alone. The grid's selection is brought to the same row, so that the
    // delete acts on the unsent key and not on the registered one.
    MostrarLinhaAtual(j.DBGridDados, j.BufDados);
    j.btnExcluir->click();
    EXPECT_TRUE(dialogos().perguntas.isEmpty());
    EXPECT_EQ(coluna(QStringLiteral("SELECT CHAVE FROM NF_REJEICAO")), QStringList({b}));
}

} // namespace
