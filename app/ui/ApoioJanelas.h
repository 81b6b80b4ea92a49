#pragma once
// The window kit every subsystem's windows share: a combo box as the data layer fills it, grids over a
// memory dataset (column titles, alignment, widths and money formats, the current row kept in step with
// the dataset's cursor, a literal text filter), date pickers and buttons, and the doors through which a
// window shows a child window or asks for a client or a product without knowing the windows that answer (the
// shell installs them).
#include "database/KdDB.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/MemDataset.h"

#include <QIdentityProxyModel>
#include <QList>
#include <QMap>
#include <QSortFilterProxyModel>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QDialog;
class QLineEdit;
class QPushButton;
class QTableView;
class TMemDataset;
struct TDadosEmpresa;

class TComboQt : public TComboItens {
  public:
    explicit TComboQt(QComboBox* combo) : m_combo(combo) {}
    void Limpar() override;
    void Adicionar(const QString& texto, int codigo) override;
    QString Texto() const override;
    void DefinirTexto(const QString& texto) override;
    void SelecionarPrimeiro() override;
    void SelecionarNenhum() override;

  private:
    QComboBox* m_combo;
};

// No item selected and no text (an editable box would keep the last item's text).
void Desselecionar(QComboBox* combo);
// Selects the item with this text (accents and case aside), or none; an editable box then keeps the text
// typed (a town the new state does not hold stays as typed, with no code, never as the list's first).
void DefinirTexto(QComboBox* combo, const QString& texto);

// The integer attached to the selected item (0 when none is selected).
int CodigoSelecionado(const QComboBox* combo);
// The text of the selected item; empty when what an editable list holds names no item (a state typed wrong
// is stored as none, never as typed).
QString TextoSelecionado(const QComboBox* combo);
// The item whose text is this name, accents, case and outer blanks aside, as the registry ("SÃO PAULO")
// and the municipality list ("SAO PAULO") may write it; -1 when none.
int IndiceNome(const QComboBox* combo, const QString& nome);

// A grid column: field, title, share of the grid's width less the margin, centred (else left), money
// format, the display mask of another number, shown.
struct TColunaGrade {
    enum class Formato { Texto, Valor, ValorMilhar };
    const char* campo;
    const char* titulo;
    double largura;
    bool centro = true;
    Formato formato = Formato::Texto;
    const char* mascara = nullptr;
    bool visivel = true;
};

// Column titles, alignment, money formats and number masks of a grid; columns without a title keep the
// field name.
class TModeloGrade : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    void DefinirColuna(int coluna, const QString& titulo, Qt::Alignment titulo_alinhamento,
                       Qt::Alignment celula_alinhamento);
    // The column's numbers shown through a mask ("#,##0.0000", "0.000", "00"; relatorio::FormatarMascara),
    // when the grid shows a memory dataset; an empty cell stays empty.
    virtual void DefinirMascara(int coluna, const QString& mascara);
    // Money columns show 2 decimals ("0.00" or "#,##0.00"), ahead of any mask; Texto shows the cell as
    // it is.
    void DefinirFormato(int coluna, TColunaGrade::Formato formato);
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;

  protected:
    // The cell of a memory dataset as a number (none for an empty cell); false when the grid shows
    // another source.
    bool NumeroDaCelula(const QModelIndex& indice, std::optional<Currency>& numero) const;

  private:
    struct Coluna {
        QString titulo;
        Qt::Alignment alinhamentoTitulo;
        Qt::Alignment alinhamentoCelula;
    };
    QMap<int, Coluna> m_colunas;
    QMap<int, QString> m_mascaras;
    QHash<int, TColunaGrade::Formato> m_formatos;
};

// Where a grid's titles stand: centred over every column, or aligned as the column's cells.
enum class TTitulosGrade { Centrados, ComoCelulas };
// Titles, alignment, widths, formats and masks of the dataset's columns, by field name, shown in the
// order listed; fields left out (or not visivel) are hidden. Widths are shares of the grid's width less a
// margin (40 pixels unless the window's layout names another), truncated to whole pixels.
// A column of dates, times or numbers (a money format, a mask, or such cells) is never narrower than its
// title and widest cell as the grid paints them: a date or an amount is never cut ("17/12/2…"). What it
// takes comes out of the widest column of words, so the columns still share the grid's width.
void ConfigurarGrade(QTableView* grade, const TMemDataset& dados, TModeloGrade* modelo,
                     const QList<TColunaGrade>& colunas, int margem = 40,
                     TTitulosGrade titulos = TTitulosGrade::Centrados);

class TFiltroTexto;
// The grid shows the dataset through the model (and the filter, when given, over it); selecting a row moves
// the dataset's cursor there.
void LigarGrade(QTableView* grade, TMemDataset* dados, TModeloGrade* modelo, TFiltroTexto* filtro = nullptr);
// Selects in the grid the dataset's current row; a row the grid's filter hides leaves none chosen.
void MostrarLinhaAtual(QTableView* grade, const TMemDataset& dados);
// The dataset row (from 0) the user sees chosen (highlighted) in the grid, through the grid's filter; -1
// when none is (no row yet, or the filter hid the one that was). A window acts on this row only, never on the
// dataset's cursor alone.
int LinhaEscolhida(const QTableView* grade);
// The dataset rows (from 0) the grid shows, in the grid's order.
QList<int> LinhasVisiveis(const QTableView* grade);
// Runs a change of the grid's filter: the chosen row stays chosen while the grid shows it, and a filter that
// hides it leaves none chosen (the toolkit would choose a neighbour the user never picked).
void FiltrarGrade(QTableView* grade, const std::function<void()>& filtrar);
// Chooses (highlights and makes current) the first row the grid shows; false when it shows none.
bool EscolherPrimeiraLinha(QTableView* grade);
// Moves the grid's chosen row by passo among the rows it shows (a filter's hidden rows are never reached),
// held at the first and the last. With none chosen, a step down takes the first row and a step up the last.
// A list loaded on demand loads its next block when a step down passes the last row loaded. False when the
// grid shows no row.
bool MoverLinha(QTableView* grade, int passo);
// Up and Down typed in the field (a search box) move the grid's chosen row, as MoverLinha; the field keeps
// every other key.
void SetasMovemGrade(QWidget* campo, QTableView* grade);
// A memory dataset as the data module's copy routines fill it.
class TDestinoMem : public TDestinoDados {
  public:
    explicit TDestinoMem(TMemDataset& dados) : m_dados(dados) {}
    void DefinirCampos(const QStringList& nomes) override;
    void AdicionarRegistro(const std::vector<TValorSQL>& valores) override;

  private:
    TMemDataset& m_dados;
};
// Copies the fields and rows of one memory dataset into another (the cursor of the source stays).
void CopiarDados(const TMemDataset& origem, TMemDataset& destino);

// Index of a field in the dataset (-1 when missing).
int ColunaDe(const TMemDataset& dados, const QString& campo);
// Runs the action at every double click on the widget (a group box whose box the window closes after each
// load opens it so).
void AoDuploClique(QWidget* alvo, std::function<void()> acao);
// True when the event is the focus leaving a field for another control of its window, other than a button
// that cancels or deletes (TKdPadrao::BotaoQueDesfaz), which drops what the field holds. A window, list or
// message opening over the field, or a popup, takes the focus without the operator leaving it: an exit that
// opens a list would otherwise run again as that list opens.
bool SaiuDoCampo(const QEvent* e);
// True when the event is the focus leaving a field for its own lookup button ("...") by a click: the button's
// list opens over what the field holds, as it would beside a code box whose exit stores or looks up the code
// (a blank item stored, a second list opened) before it; the field is left when the user leaves it
// afterwards.
bool SaiuParaBusca(const QEvent* e, const QWidget* busca);
// Runs the field's exit each time the operator leaves it as SaiuDoCampo says, whether or not its text
// changed (an untouched empty code still opens its list); with its lookup button, not for a click on it.
void AoSairDoCampo(QWidget* campo, std::function<void()> saida, const QWidget* busca = nullptr);
// Paints a line edit's background (an invalid colour gives back the default).
void ColorirEdit(QWidget* edit, const QColor& cor);

// The grid's shown columns (or those given) as wide as their titles and texts need, read whole as the grid
// paints them, and the free column (the last when none is given) taking what is left; a grid whose texts
// need more than its width scrolls instead of cutting them. Kept as rows are added, changed or removed.
void ColunasPeloTexto(QTableView* grade, const QList<int>& colunas = {}, int livre = -1);

// "R$ 1234,56" (sem milhar) or "R$ 1.234,56".
QString TextoReais(Currency valor, bool milhar);

// Keeps the rows in which one of the given columns contains the text, taken literally.
class TFiltroTexto : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void DefinirColunas(const QList<int>& colunas, Qt::CaseSensitivity caixa);
    // An empty text keeps every row.
    void Filtrar(const QString& texto);

  protected:
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override;

  private:
    QList<int> m_colunas;
    Qt::CaseSensitivity m_caixa = Qt::CaseSensitive;
    QString m_texto;
};

// A date picker with Portuguese month names, and a push button, both named.
QDateEdit* SeletorData(QWidget* pai, const QString& nome, int x, int y);
// The day with its month's name in Portuguese ("17 de dezembro de 2026"), the picker as wide as its
// longest date in its font.
void DataPorExtenso(QDateEdit* d);
QPushButton* Botao(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w = 86);
// The picker's day as a TDateTime; the end of a period takes the day's last moment.
TDateTime DataDe(const QDateEdit* d);
TDateTime FimDoDia(const QDateEdit* d);
void DefinirData(QDateEdit* d, TDateTime data);
// A date (or date and time) that may be empty: its minimum, 30/12/1899, stands for none and shows
// "NULL". From an empty value the arrows and the wheel start at the present moment, the calendar opens
// on the present day without choosing it (Esc leaves the date empty), and typing starts in the first
// section, so a date typed whole is stored as typed. A field cleared by the keyboard is no date.
void DataOpcional(QDateTimeEdit* d);

// A field a company-registry lookup answered replaces what was typed; one it left empty (a failed or
// partial lookup) keeps what the user typed. After a complete lookup (completa) every field takes the
// record's value, an empty one included.
void CopiarConsultado(QLineEdit* e, const QString& valor, bool completa = false);

// The boxes of a company that a registry lookup fills, by the record's fields; a window leaves out those
// it has not.
struct TCamposEmpresa {
    QLineEdit* nome = nullptr;
    QLineEdit* fantasia = nullptr;
    QLineEdit* logradouro = nullptr;
    QLineEdit* numero = nullptr;
    QLineEdit* complemento = nullptr;
    QLineEdit* bairro = nullptr;
    QLineEdit* cep = nullptr;
    QLineEdit* fone = nullptr;  // formatted
    QLineEdit* fone2 = nullptr; // the registry gives one phone: a complete lookup empties the second
    // The registry gives no IE: after a complete lookup of another company than the one the boxes
    // describe (see DescreverEmpresa) it is left empty for the user; the same company's stays.
    QLineEdit* ie = nullptr;
    QLineEdit* documento = nullptr; // the CNPJ looked up, which tells the company
    // Each window sets its own state and town lists (the town list follows the state): called by the
    // same rule as the boxes, the state first.
    std::function<void(const QString&)> uf;
    std::function<void(const QString&)> municipio;
};
// Copies a lookup's record into the boxes by CopiarConsultado's rule, so that after a complete lookup
// nothing of the company the boxes held before stays; the CEP shown formatted, no CEP as "00000-000". A
// complete lookup leaves the boxes describing the company looked up.
void CopiarEmpresa(const TDadosEmpresa& dados, bool completa, const TCamposEmpresa& campos);
// The company boxes now describe the company whose document the box shows (a record loaded or copied
// into the window); an empty box: no company, what is in the boxes was typed for the next lookup.
void DescreverEmpresa(QLineEdit* documento);

namespace janelas {

// Shows a child window modally; tests answer without a screen.
extern std::function<void(QDialog& janela)> MostrarModal;
// The client picker (0 when none was chosen or no picker is installed).
extern std::function<int(QWidget* dono)> EscolherCliente;
// The product picker (id 0 when none was chosen or no picker is installed).
struct TProdutoEscolhido {
    int id = 0;
    QString descr;
    Currency valor;
};
extern std::function<TProdutoEscolhido(QWidget* dono)> EscolherProduto;
// The supplier picker (0 when none was chosen or no picker is installed).
extern std::function<int(QWidget* dono)> EscolherFornecedor;
// A money text of a box ("1.234,56"); false when it is no number.
bool LerMoeda(const QString& texto, Currency& valor);

} // namespace janelas
