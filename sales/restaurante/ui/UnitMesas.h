#pragma once
// The table map: 54 buttons that show which tables have open items, and the table-number box. The
// checkout opens it with its open-sale dataset; billing a table closes it.
#include "app/ui/KdPadrao.h"

#include <array>

class QLabel;
class QLineEdit;
class QToolButton;
class TBufCaixa;

class TFormMesas : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormMesas(QWidget* parent = nullptr);
    TBufCaixa* BufCaixa = nullptr;
    QLineEdit* EditNMesa;
    std::array<QToolButton*, 54> Botoes{};
    std::array<QLabel*, 54> Rotulos{};
    // True for a table shown as occupied.
    std::array<bool, 54> Ocupada{};

    void AtualizarMesas();
    void AbrirMesa(int numero);
    void EditNMesaEnter();
    // The table of a button or label name ("btnMesa07", "LabelNumero07"); 0 for another name.
    static int NumeroDoNome(const QString& nome);

  protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
};
