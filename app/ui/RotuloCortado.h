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

  protected:
    void paintEvent(QPaintEvent* e) override;
};
