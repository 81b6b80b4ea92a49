/*
 * Keeps the list of access keys that the note ID_NF refers to. Each addition or removal goes to
 * the database at once through a TFiscal, and Listar then reads the rows again into BufDados,
 * which feeds the grid. ID_NF has to be set before the window is activated.
 */
#include "fiscal/nfe_editor/ui/UnitNF_Referenciada.h"

#include "app/base/KdBase.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "platform/util/ChaveAcesso.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace editornfui;

TFormNF_Referenciada::TFormNF_Referenciada(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_Referenciada"));
    resize(640, 380);
    EditChave = Edit(this, QStringLiteral("Chave"), QStringLiteral("EditChave"), 8, 8, 440);
    btnAdd = Botao(this, QStringLiteral("Adicionar"), QStringLiteral("btnAdd"), 454, 20, 86);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 546, 20, 86);
    DBGridDados = Grade(this, QStringLiteral("DBGridDados"), 8, 64, 624, 308);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    janelas::CaracteresChave(EditChave);
    // An NF-e access key has 44 characters.
    EditChave->setMaxLength(44);
    setWindowTitle(LegendaLoja(QStringLiteral("Nota Fiscal Referenciada")));
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(EditChave, &QLineEdit::textChanged, this, [this] { EditChaveChange(); });
}

void TFormNF_Referenciada::Listar(int id) {
    TFiscal f;
    f.ID_NF = ID_NF;
    f.ListarNFReferenciadas(BufDados);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, {{"CHAVE", "Chave", 1.0}});
    Posicionar(DBGridDados, BufDados, id);
    btnExcluir->setEnabled(!BufDados.IsEmpty());
}

void TFormNF_Referenciada::btnAddClick() {
    // The normalised key, not the raw text of the box, is what gets validated and stored.
    const QString chave = util::TextoChave(util::TextoId(EditChave->text()));
    if (!TKdBase::ValidarChaveAcesso(chave, false)) {
        ColorirEdit(EditChave, CorInvalido);
        return;
    }
    TFiscal f;
    f.ID_NF = ID_NF;
    f.CHAVE = chave;
    f.InserirNFReferenciada();
    // Clearing also fires textChanged, so EditChaveChange takes away a red left by an earlier
    // refusal.
    EditChave->clear();
    Listar(f.ID);
}

void TFormNF_Referenciada::btnExcluirClick() {
    if (BufDados.IsEmpty() ||
        !TKdBase::Confirmar(QStringLiteral("Deseja excluir a chave da nota fiscal selecionada?")))
        return;
    // The neighbour's ID is read while the deleted row is still in BufDados; after the new listing
    // the selection lands there.
    const int acima = IdAcima(BufDados);
    TFiscal f;
    f.ID = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    if (f.ExcluirNFReferenciada())
        Listar(acima);
}

// An invalid QColor stands for no colour of its own, so the red goes at the first edit.
void TFormNF_Referenciada::EditChaveChange() {
    ColorirEdit(EditChave, QColor());
}
