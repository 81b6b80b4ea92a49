#pragma once
// The small dialog of the checkout's discount (F1) and surcharge (F2): the amount and how it applies —
// on the line's total, per unit, by percentage on every line, or cleared.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "sales/RegrasCaixa.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QAction;

enum class TOperacao { toNenhuma, toDesconto, toAcrescimo };

class TFormDescAcres : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormDescAcres(QWidget* parent = nullptr);

    TOperacao Operacao = TOperacao::toNenhuma;
    caixa::TForma Forma = caixa::TForma::tfTotal;
    Currency Valor() const { return m_valor; }
    // Keeps a new value only when it differs and is above 0.
    void SetValor(Currency v);
    bool Aplica = false;

    QGroupBox* GroupBoxValor;
    QLineEdit* EditValor;
    QPushButton* btnAdicionar;
    QGroupBox* RadioGroupModo;
    QButtonGroup* Modos;
    QAction* ActionTotal;
    QAction* ActionUnitario;
    QAction* ActionPorcentagem;
    QAction* ActionLimpar;

    void btnAdicionarClick();
    void EditValorExit();

  protected:
    void showEvent(QShowEvent* e) override;
    void AoPressionarTecla(QChar& tecla) override;

  private:
    void escolher(int item);
    Currency m_valor;
};
