#pragma once
// The about box: the maker's picture and contact data, with a link to the maker's site (Instalacao's
// FoneFabricante, SiteFabricante, SloganFabricante).
#include "app/ui/KdPadrao.h"

class QLabel;

class TFormSobre : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormSobre(QWidget* parent = nullptr);

    void Label2Click();
    void Label2MouseEnter();
    void Label2MouseLeave();

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;

  protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

  private:
    bool m_linkPressionado = false;
    void corLink(const QColor& cor);
};
