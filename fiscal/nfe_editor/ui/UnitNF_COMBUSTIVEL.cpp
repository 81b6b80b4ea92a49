/*
 * Shows and edits the fuel data of one note item through short-lived TFiscal objects keyed by
 * ID_ITEM, which must be set before the window is activated. Activation fills the boxes, then the
 * origin grid; closing goes through done, which sends the boxes to Salvar only when they changed
 * since loading. Origins take a separate path: adding or deleting one calls the engine on the
 * click and reloads the grid, so closing does not undo it. The ANP description lives in a label
 * that ComboBoxANPExit keeps in step with the code and that Salvar reads back.
 */
#include "fiscal/nfe_editor/ui/UnitNF_COMBUSTIVEL.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"
#include "registers/produtos/libProdutos.h"
#include "sales/financeiro/ApoioFinanceiro.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace editornfui;

namespace {

// Shared by the writers of the label and by Salvar, which cuts this many characters off to get
// DESCANP. A label text set without the prefix would lose its first five characters when saved.
const QString kPrefixoANP = QStringLiteral("ANP: ");

// The places differ by use: a total of 33.3333 is shown with two, as 33,33, while the remainder
// offered for the next origin keeps four, as 66,6667.
QString valor(Currency v, int casas) {
    return TKdBase::FormatarValor(uint8_t(casas), false, v);
}

} // namespace

// The code lookup is the product register's window: the shell installs it.
std::function<QString(QWidget*, const QString&)> TFormNF_COMBUSTIVEL::BuscarANP =
    [](QWidget*, const QString&) { return QString(); };

TFormNF_COMBUSTIVEL::TFormNF_COMBUSTIVEL(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_COMBUSTIVEL"));
    resize(640, 520);
    ComboBoxANP = Combo(this, QStringLiteral("Cód ANP"), QStringLiteral("ComboBoxANP"), 8, 8, 150, {}, true);
    btnConsultaANP =
        ::Botao(this, QStringLiteral("Busca ANP"), QStringLiteral("btnConsultaANP"), 162, 22, 90);
    LabelDescrANP = new QLabel(kPrefixoANP, this);
    LabelDescrANP->setObjectName(QStringLiteral("LabelDescrANP"));
    LabelDescrANP->setGeometry(258, 26, 374, 20);
    EditCODIF = Edit(this, QStringLiteral("CODIF"), QStringLiteral("EditCODIF"), 8, 62, 150);
    ComboBoxUFCONS = Combo(this, QStringLiteral("UF de Consumo"), QStringLiteral("ComboBoxUFCONS"), 162, 62,
                           120, {}, true);
    EditQTEMP = Edit(this, QStringLiteral("QTEMP"), QStringLiteral("EditQTEMP"), 286, 62, 110);
    EditVPART = Edit(this, QStringLiteral("VPART"), QStringLiteral("EditVPART"), 400, 62, 110);
    EditPGLP = Edit(this, QStringLiteral("PGLP %"), QStringLiteral("EditPGLP"), 8, 116, 150);
    EditPGNN = Edit(this, QStringLiteral("PGNN %"), QStringLiteral("EditPGNN"), 162, 116, 150);
    EditPGNI = Edit(this, QStringLiteral("PGNI %"), QStringLiteral("EditPGNI"), 316, 116, 150);
    EditQBCPROD = Edit(this, QStringLiteral("Base Cálculo CIDE"), QStringLiteral("EditQBCPROD"), 8, 170, 150);
    EditVALIQPROD =
        Edit(this, QStringLiteral("Aliquota % CIDE"), QStringLiteral("EditVALIQPROD"), 162, 170, 150);
    EditVCIDE = Edit(this, QStringLiteral("Valor CIDE"), QStringLiteral("EditVCIDE"), 316, 170, 150);
    btnLimpar = ::Botao(this, QStringLiteral("Limpar"), QStringLiteral("btnLimpar"), 520, 184, 110);

    auto* origem = new QGroupBox(QStringLiteral("Origem"), this);
    origem->setGeometry(8, 228, 624, 284);
    ComboBoxCUFORIG = Combo(origem, QStringLiteral("UF de Origem"), QStringLiteral("ComboBoxCUFORIG"), 8, 18,
                            150, {}, true);
    ComboBoxINDIMPORT =
        Combo(origem, QStringLiteral("Índice de Importação"), QStringLiteral("ComboBoxINDIMPORT"), 162, 18,
              170, {{"Nacional", 0}, {"Importado", 1}});
    EditPORIG = Edit(origem, QStringLiteral("Origem %"), QStringLiteral("EditPORIG"), 336, 18, 120);
    btnADD = ::Botao(origem, QStringLiteral("Adicionar"), QStringLiteral("btnADD"), 462, 32, 74);
    btnExcluir = ::Botao(origem, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 540, 32, 74);
    DBGridOrigem = Grade(origem, QStringLiteral("DBGridOrigem"), 8, 74, 608, 180);
    auto* total = new QLabel(QStringLiteral("Total Origem %"), origem);
    total->setGeometry(8, 258, 120, 20);
    LabelTotalPORIG = new QLabel(QStringLiteral("0,00"), origem);
    LabelTotalPORIG->setObjectName(QStringLiteral("LabelTotalPORIG"));
    LabelTotalPORIG->setGeometry(130, 258, 120, 20);

    m_modelo = new TModeloGrade(this);
    // The grid reads BufOrigem through m_modelo, so refilling that one buffer is how
    // CarregaOrigens changes the rows shown.
    LigarGrade(DBGridOrigem, &BufOrigem, m_modelo);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("NF_ITEM_COMB"), {EditCODIF});
    for (QLineEdit* e : {EditQTEMP, EditQBCPROD, EditVALIQPROD, EditPORIG})
        VincularCampo(e, TCampo::QTD);
    for (QLineEdit* e : {EditPGLP, EditPGNN, EditPGNI, EditVPART, EditVCIDE})
        VincularCampo(e, TCampo::Valor);
    // Each box shows its column's places: a PGLP of 60,1234 is shown and kept whole.
    LigarAsColunas(QStringLiteral("NF_ITEM_COMB"));
    // The column name is the object name without its first four letters, so EditQTEMP gives QTEMP.
    // Renaming one of these objects would bind its box to another column name.
    for (QLineEdit* e : {EditQTEMP, EditQBCPROD, EditVALIQPROD})
        LigarAColuna(e, QStringLiteral("NF_ITEM_COMB"), e->objectName().mid(4), 4);
    // The share belongs to the origins' table, not to the item's, so its table and column are
    // named outright.
    LigarAColuna(EditPORIG, QStringLiteral("NF_ITEM_COMB_ORIG"), QStringLiteral("PORIG"), 4);
    // The origin's boxes are stored by "Adicionar", not as the window closes.
    for (QWidget* w : std::initializer_list<QWidget*>{EditPORIG, ComboBoxCUFORIG, ComboBoxINDIMPORT})
        ForaDoEstado(w);

    // FormCreate
    setWindowTitle(QStringLiteral("Combustíveis e Lubrificantes"));
    {
        // The adapter is needed only while the product register writes its codes into the combo,
        // hence the inner block.
        TComboTexto c(ComboBoxANP);
        TProduto().PreencherComboANP(c);
    }
    // Both lists are filled alike but stored differently: Salvar takes the state of consumption as
    // text, btnADDClick takes the state of origin as its code.
    PreencherUFs(ComboBoxUFCONS);
    PreencherUFs(ComboBoxCUFORIG);
    SelecionarCodigo(ComboBoxINDIMPORT, 0);
    // Both signals come from the user's own typing or choosing. Code that sets the combo must
    // therefore call ComboBoxANPExit itself, as btnConsultaANPClick and btnLimparClick do, or the
    // old description would stay and be saved.
    connect(ComboBoxANP->lineEdit(), &QLineEdit::editingFinished, this, [this] { ComboBoxANPExit(); });
    connect(ComboBoxANP, &QComboBox::activated, this, [this] { ComboBoxANPExit(); });
    connect(btnConsultaANP, &QPushButton::clicked, this, [this] { btnConsultaANPClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnADD, &QPushButton::clicked, this, [this] { btnADDClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
}

// CarregaOrigens writes EditPORIG after CarregarDados has recorded the loaded state. That does not
// count as an edit because the constructor took the origin's boxes out of the state. The id 0 asks
// for no particular row.
void TFormNF_COMBUSTIVEL::AoAtivar() {
    CarregarDados();
    CarregaOrigens(0);
}

void TFormNF_COMBUSTIVEL::CarregarDados() {
    TFiscal f;
    f.ID_Item = ID_ITEM;
    f.CarregarCombustivel();
    SelecionarCodigo(ComboBoxANP, f.CPRODANP);
    // The description is looked up again from the code rather than taken from the stored DESCANP.
    LabelDescrANP->setText(kPrefixoANP + TProduto().ObterDescricaoANP(f.CPRODANP));
    EditCODIF->setText(f.CODIF);
    DefinirTexto(ComboBoxUFCONS, f.UFCONS);
    // Each amount is formatted for its own box, so the decimals follow the column bound in the
    // constructor.
    EditQTEMP->setText(TextoNaCaixa(EditQTEMP, f.QTEMP));
    EditPGLP->setText(TextoNaCaixa(EditPGLP, f.PGLP));
    EditPGNN->setText(TextoNaCaixa(EditPGNN, f.PGNN));
    EditPGNI->setText(TextoNaCaixa(EditPGNI, f.PGNI));
    EditVPART->setText(TextoNaCaixa(EditVPART, f.VPART));
    EditQBCPROD->setText(TextoNaCaixa(EditQBCPROD, f.QBCPROD));
    EditVALIQPROD->setText(TextoNaCaixa(EditVALIQPROD, f.VALIQPROD));
    EditVCIDE->setText(TextoNaCaixa(EditVCIDE, f.VCIDE));
    // Has to come after the last box is filled: done compares against this state, and a box set
    // later would look like the user's change and cause a write.
    GuardarCarregado();
}

// Writes the whole group from what the boxes show, without checking it. The lists are checked by
// done before it calls this.
void TFormNF_COMBUSTIVEL::Salvar() {
    TFiscal f;
    f.ID_Item = ID_ITEM;
    f.CPRODANP = Codigo(ComboBoxANP);
    // Taken from the label, so it matches CPRODANP only if ComboBoxANPExit ran after the last
    // change of code.
    f.DESCANP = LabelDescrANP->text().mid(kPrefixoANP.size());
    f.CODIF = EditCODIF->text();
    f.UFCONS = TextoSelecionado(ComboBoxUFCONS);
    f.QTEMP = financeiro::TextoParaValor(EditQTEMP->text());
    f.PGLP = financeiro::TextoParaValor(EditPGLP->text());
    f.PGNN = financeiro::TextoParaValor(EditPGNN->text());
    f.PGNI = financeiro::TextoParaValor(EditPGNI->text());
    f.VPART = financeiro::TextoParaValor(EditVPART->text());
    f.QBCPROD = financeiro::TextoParaValor(EditQBCPROD->text());
    f.VALIQPROD = financeiro::TextoParaValor(EditVALIQPROD->text());
    f.VCIDE = financeiro::TextoParaValor(EditVCIDE->text());
    f.SalvarCombustivel();
}

// Called on activation and after each insert or delete, so the grid, the total, the delete button
// and the proposed share change together. With origins of 60 and 25 the total reads 85,00 and the
// box proposes 15,0000.
void TFormNF_COMBUSTIVEL::CarregaOrigens(int id) {
    TFiscal f;
    f.ID_Item = ID_ITEM;
    f.ListarOrigensCombustivel(BufOrigem);
    ConfigurarGrade(DBGridOrigem, BufOrigem, m_modelo,
                    {{"DESCR_IND_IMPORT", "Indice de Importação", 0.6},
                     {"CUFORIG", "Cód. UF Orig", 0.2},
                     {.campo = "PORIG", .titulo = "Origem %", .largura = 0.2, .mascara = "0.0000"}});
    Posicionar(DBGridOrigem, BufOrigem, id);
    btnExcluir->setEnabled(!BufOrigem.IsEmpty());
    // TotalPORIG is read from the same engine object that listed the origins; a fresh TFiscal
    // would not carry this listing's total.
    LabelTotalPORIG->setText(valor(f.TotalPORIG, 2));
    // What is still to be placed.
    EditPORIG->setText(valor(Currency(100) - f.TotalPORIG, 4));
}

void TFormNF_COMBUSTIVEL::ComboBoxANPExit() {
    // A negative code, as when no item is selected, is looked up as 0.
    LabelDescrANP->setText(kPrefixoANP + TProduto().ObterDescricaoANP(std::max(Codigo(ComboBoxANP), 0)));
}

void TFormNF_COMBUSTIVEL::btnConsultaANPClick() {
    const QString anp = BuscarANP(this, ComboBoxANP->currentText());
    DefinirTexto(ComboBoxANP, anp);
    ComboBoxANPExit();
}

// Changes only the boxes: the stored group is rewritten when the window closes, and the origins
// are left as they are.
void TFormNF_COMBUSTIVEL::btnLimparClick() {
    SelecionarCodigo(ComboBoxANP, 0);
    ComboBoxANPExit();
    EditCODIF->clear();
    Desselecionar(ComboBoxUFCONS);
    // Zero is written through TextoNaCaixa so that each box keeps its own number of decimals, as
    // after loading.
    for (QLineEdit* e :
         {EditQTEMP, EditPGLP, EditPGNN, EditPGNI, EditVPART, EditQBCPROD, EditVALIQPROD, EditVCIDE})
        e->setText(TextoNaCaixa(e, Currency()));
}

void TFormNF_COMBUSTIVEL::btnADDClick() {
    // A state typed that is not in the list stops here, before anything is written.
    if (!ListaAceita(ComboBoxCUFORIG))
        return;
    Currency porcentagem;
    // LerMoeda reports an unreadable text apart from the value, so a mistyped share is refused
    // rather than stored as some number.
    if (!janelas::LerMoeda(EditPORIG->text(), porcentagem)) {
        TKdBase::MostrarAviso(QStringLiteral("Porcentagem da origem inválida!"));
        EditPORIG->setFocus();
        return;
    }
    TFiscal f;
    f.ID_Item = ID_ITEM;
    // With no item selected the index falls back to 0, the code of "Nacional".
    f.INDIMPORT = std::max(Codigo(ComboBoxINDIMPORT), 0);
    f.CUFORIG = Codigo(ComboBoxCUFORIG);
    f.PORIG = porcentagem;
    f.InserirOrigemCombustivel();
    // The insert leaves the new row's id in f.ID, which lets the reloaded grid stand on the origin
    // just added.
    CarregaOrigens(f.ID);
}

// The neighbour's id has to be read before the delete, while its row is still in the buffer. With
// three rows, deleting the first selects the second, and deleting the third also selects the
// second; a single row leaves proxima at 0.
void TFormNF_COMBUSTIVEL::btnExcluirClick() {
    if (BufOrigem.IsEmpty())
        return;
    TFiscal f;
    f.ID = BufOrigem.FieldByName(QStringLiteral("ID")).AsInteger();
    // The row that takes the deleted one's place: the next, or the one above when it was the last.
    int proxima = 0;
    const int linha = BufOrigem.RecNo();
    if (BufOrigem.RecordCount() > 1) {
        BufOrigem.SetRecNo(linha < BufOrigem.RecordCount() ? linha + 1 : linha - 1);
        proxima = BufOrigem.FieldByName(QStringLiteral("ID")).AsInteger();
        // Puts the cursor back on the row being deleted. The delete itself goes by f.ID, read
        // before the cursor moved.
        BufOrigem.SetRecNo(linha);
    }
    f.ExcluirOrigemCombustivel();
    CarregaOrigens(proxima);
}

// Returning without calling the base keeps the window open, which happens when a list is refused
// or GravarAoFechar answers false. With ID_ITEM at 0 there is no item to write to, so both checks
// are skipped and the window just closes.
void TFormNF_COMBUSTIVEL::done(int resultado) {
    // Its lists are stored as their items' texts and codes: one typed that names none keeps the window (the
    // origin's state is taken by "Adicionar" only).
    if (ID_ITEM > 0 && (!ListaAceita(ComboBoxANP) || !ListaAceita(ComboBoxUFCONS)))
        return;
    // Closed untouched, the row stays as stored.
    if (ID_ITEM > 0 && AlteradoDesdeCarregado() && !impostositemui::GravarAoFechar([this] { Salvar(); }))
        return;
    TKdPadrao::done(resultado);
}
