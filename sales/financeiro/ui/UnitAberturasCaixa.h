#pragma once
// The closed cash openings of this terminal from a date on, with the totals stored at closing beside the
// balance recalculated from the rows; the two balance cells of an opening where they differ are marked.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

#include <optional>

class QDateEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormAberturasCaixa : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormAberturasCaixa(QWidget* parent = nullptr);

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QDateEdit* dtpInicio;
    QPushButton* btnDetalhar;
    QPushButton* btnImprimir;

    void Atualizar(int id);
    void btnDetalharClick();
    void DBGridDadosDblClick();
    void btnImprimirClick();
    int QtdRegistros() const { return m_quantidade; }

    // The background and text colours of a cell whose stored and recalculated balances differ; nothing
    // for a cell drawn as usual.
    struct TCores {
        QColor fundo, texto;
    };
    std::optional<TCores> CoresCelula(int linha, int coluna, bool selecionada) const;

  private:
    TModeloGrade* m_modelo;
    int m_quantidade = 0;
};
