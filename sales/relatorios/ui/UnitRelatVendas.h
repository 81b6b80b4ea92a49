#pragma once
// The sales-report window: a period, optionally a client, and one of four sales reports, whose preview
// it opens. Also the window the main menu opens for the reports that have none of their own (the
// purchase list, the terms of use): it shows the report's preview and closes.
#include "app/ui/KdPadrao.h"

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormRelatVendas : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormRelatVendas(QWidget* parent = nullptr);

    QDateEdit *dtpInicio, *dtpFim;
    QGroupBox* GroupBoxIDCliente;
    QLineEdit* EditIDCliente;
    QLabel* LabelCliente;
    QPushButton *btnBuscaCliente, *btnLimpaCliente, *btnGerar;
    QComboBox* ComboBoxTipos;
    int IDClienteFiltro = 0;

    void btnGerarClick();
    void btnBuscaClienteClick(QObject* sender);
    void EditIDClienteKeyPress(QChar& tecla);
    void EditIDClienteExit();
    void GroupBoxIDClienteDblClick();
    // Refreshes the client caption, falling back to all clients when the id names none.
    void MostrarCliente();

    // The client picker (the client list in pick mode); the chosen id, 0 when none.
    static std::function<int(QWidget* dono)> EscolherCliente;

  protected:
    void AoPressionarTecla(QChar& tecla) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
};

// A report without a window of its own, opened from the main menu: exec() shows its preview.
class TJanelaRelatorio : public TKdPadrao {
    Q_OBJECT
  public:
    // mostrar builds the layout, previews it through kdrel::Visualizar and frees it.
    explicit TJanelaRelatorio(std::function<void(QWidget* pai)> mostrar, QWidget* parent = nullptr);
    int exec() override;

  private:
    std::function<void(QWidget*)> m_mostrar;
};

// Main-menu entries for the purchase list and the terms of use.
TJanelaRelatorio* NovaJanelaListaCompras();
TJanelaRelatorio* NovaJanelaTermoUso();
