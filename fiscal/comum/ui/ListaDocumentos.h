#pragma once
// What the lists of fiscal documents and of their events share: the colours of the status column (an
// authorised or cancelled document, a registered event), the painter of that column, the row to select
// after a deletion and the reload that keeps a row, an action whose row is listed again also when it fails,
// the month picker's empty date, and a long operation run with the window disabled and its progress bar
// bound to the base object's progress event.
#include "platform/core/DateTime.h"
#include "platform/dataset/MemDataset.h"

#include <QColor>

#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractButton;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QWidget;

namespace janelas {

// Background and text of a status cell, selected or not.
using TCoresStatus = std::function<std::pair<QColor, QColor>(int cstat, bool selecionada)>;
// A document: authorised (100) green, cancelled (101) red, any other the grid's plain colours.
std::pair<QColor, QColor> CoresStatusDocumento(int cstat, bool selecionada);
// An event: registered (135, 136) green, any other the grid's plain colours.
std::pair<QColor, QColor> CoresStatusEvento(int cstat, bool selecionada);
// Paints the dataset's CSTAT column with the colours while the dataset has rows.
void ColorirStatus(QTableView* grade, const TMemDataset& dados, TCoresStatus cores);

// The id of the row above the current one (0 on the top row); the cursor stays.
int IdAcima(TMemDataset& dados);
// Reloads positioned on the row of the id, on the first row when absent.
void Posicionar(QTableView* grade, TMemDataset& dados, int id);

// A document's deletion is the support's job: outside the administrator mode it warns and refuses;
// otherwise the question decides.
bool ConfirmarExclusao(const QString& pergunta);
// The month picker of a list on the date's month; the empty date (nothing pending) is shown as such, and
// its month lists nothing.
void DefinirMes(QDateEdit* periodo, TDateTime data);
// The folder chosen for an export, as the engines take it (ending in "/"); false when none was chosen.
bool PastaExportacao(QString& local);
// The authority needs a moment after a cancellation before it can be read back.
void AguardarCancelamento();

// Runs the operation with the window disabled, enabled again also when it raises.
void Desabilitada(QWidget* janela, const std::function<void()>& operacao);
// Runs an action on a document, then the listing, also when the action fails: a step that failed halfway
// (a consultation refused after the cancellation was registered, a send that got no answer) may still have
// changed the row, which is listed as stored before the failure goes on.
void AcaoNaLinha(const std::function<void()>& acao, const std::function<void()>& listar);

// Runs the operation with the window disabled and the bar shown; the base object's progress event moves
// the bar and writes its text into the label meanwhile. Everything is given back also when it raises.
void OperacaoLonga(QWidget* janela, QProgressBar* barra, QLabel* status,
                   const std::function<void()>& operacao);
// A list's toolbar: the buttons in rows of the given number of columns from (8, y), each cell `largura`
// wide and `altura` high, a caption too long taking a smaller font.
struct TBotaoLista {
    QPushButton** botao;
    const char* texto;
    const char* nome;
};
void CriarBotoes(QWidget* pai, std::initializer_list<TBotaoLista> botoes, int colunas, int largura, int y,
                 int altura);
// A caption too long for its button takes a smaller font (down to 7 points) rather than losing its ends.
void CaberTexto(QAbstractButton* botao);
// The progress handler itself: the label's text, the bar's range and position, the window repainted.
void MostrarProgresso(QProgressBar* barra, QLabel* status, int maximo, int posicao, const QString& texto);

} // namespace janelas

namespace janelas {

// The stored-events window of a document (model 55, 57, 58 or 67 and the document's id); the shell
// installs it, so the document lists reach it without knowing the window.
extern std::function<void(QWidget* dono, int modelo, int id)> MostrarEventos;

} // namespace janelas
