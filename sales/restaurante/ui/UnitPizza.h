#pragma once
// The pizza assembly: 1 to 4 flavours and an optional border by product code, the description and the
// price as they form, the kitchen ticket; hands OK, Descr and Valor back to its caller.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"
#include "sales/restaurante/libPizza.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TFormPizza : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormPizza(QWidget* parent = nullptr);
    bool OK = false;
    QString Descr;
    Currency Valor;

    QSpinBox* SpinEditQTD;
    QLineEdit* EditBorda;
    QLabel* LabelBorda;
    std::array<QGroupBox*, 4> GrupoSabor{};
    std::array<QLineEdit*, 4> EditSabor{};
    std::array<QLabel*, 4> LabelSabor{};
    QPlainTextEdit* MemoPizza;
    QLabel* LabelTotal;
    QPushButton* btnAdicionar;
    QPushButton* btnImprimirClick;

    void SpinEditQTDChange();
    void EditBordaChange();
    void btnAdicionarClick();
    void btnImprimirClickClick();
    // The product search of an empty code edit on Enter; tests replace it.
    static inline std::function<QString(QWidget*)> BuscarProduto;

  protected:
    void AoAtivar() override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

  private:
    TMontagemPizza m_pizza;
};
