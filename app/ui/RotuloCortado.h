#pragma once
// A caption whose room is fixed by its window (a status-bar panel's share of the bar).
#include <QLabel>

// A text longer than the room ends in "…" instead of being cut mid-letter; the whole text stays its
// text() and its tooltip.
class TRotuloCortado : public QLabel {
  public:
    using QLabel::QLabel;
    void DefinirTexto(const QString& texto);
    // The text as painted in the room it has now.
    QString TextoVisivel() const;
    // A label showing a person's or a company's name (a client, a taker, the operator, a seller): the
    // whole text in its tip, and painted cut with "…" where its room ends, never mid-letter. A label that
    // wraps its words shows them as it wraps. Every label that shows a name is set here.
    static void MostrarNome(QLabel* rotulo, const QString& texto);
    // The text a label shows in its room by that rule.
    static QString TextoVisivel(const QLabel* rotulo);

  protected:
    void paintEvent(QPaintEvent* e) override;
};
