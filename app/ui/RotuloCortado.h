#pragma once
// A caption whose room is fixed by its window (a status-bar panel's share of the bar).
#include <QLabel>

class QComboBox;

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
    // A drop-down list of names (the users of the login): the chosen name painted by the same rule, cut
    // with "…" where the box ends, whole in its tip.
    static void ListaDeNomes(QComboBox* lista);
    static QString TextoVisivel(const QComboBox* lista);

  protected:
    void paintEvent(QPaintEvent* e) override;
};
