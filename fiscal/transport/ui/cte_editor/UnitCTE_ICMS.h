#pragma once
// The ICMS of one CT-e, one dialog per situation: "ICMS 00", "ICMS 90" and "ICMS Outra UF". Each shows its
// own columns of the CT-e's single ICMS row and, however it is closed, writes the whole row: the columns it
// does not show are written as 0, so the dialog closed last decides the row.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"

#include <QList>

class QLineEdit;
class QPushButton;
class TCTE;

class TFormCTE_ICMS : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_CTE MEMBER ID_CTE)
  public:
    int ID_CTE = 0;
    // The default base: the editor's value to receive (none for the other-state dialog).
    Currency VBC;

    QLineEdit *EditPREDBC = nullptr, *EditVBC = nullptr, *EditPICMS = nullptr, *EditVICMS = nullptr,
              *EditVCRED = nullptr;
    QPushButton *btnCalculaICMS, *btnLimpaICMS;

    // Shows the stored row's columns of this dialog with 2 decimals.
    void Carregar();
    // Writes the whole row from the fields (the others as 0).
    void Gravar();
    // With an empty base the default base is taken; then ICMS = rate / 100 x base (no reduction applied,
    // the credit left alone).
    void btnCalculaICMSClick();
    void btnLimpaICMSClick();

  protected:
    // A field of the dialog and the engine's column it holds.
    struct TCampoICMS {
        QLineEdit** edit;
        const char* nome;
        const char* titulo;
        Currency TCTE::*coluna;
    };
    TFormCTE_ICMS(QWidget* parent, const QString& nome, const QString& titulo,
                  const QList<TCampoICMS>& campos);
    void AoAtivar() override { Carregar(); }
    void closeEvent(QCloseEvent* e) override;
    void done(int resultado) override;

  private:
    QList<TCampoICMS> m_campos;
    bool m_gravado = false;
};

class TFormCTE_ICMS_000 : public TFormCTE_ICMS {
    Q_OBJECT
  public:
    explicit TFormCTE_ICMS_000(QWidget* parent = nullptr);
};

class TFormCTE_ICMS_090 : public TFormCTE_ICMS {
    Q_OBJECT
  public:
    explicit TFormCTE_ICMS_090(QWidget* parent = nullptr);
};

class TFormCTE_ICMS_OUT : public TFormCTE_ICMS {
    Q_OBJECT
  public:
    explicit TFormCTE_ICMS_OUT(QWidget* parent = nullptr);
};
