#pragma once
// Texts made of parts for boxes too small for all of them: an address whose number and district must
// print whole while the street's end gives way.
#include <QString>
#include <vector>

namespace relatorio {
class ControleTexto;
}

namespace danfe {

// One part of a printed text: a whole part always prints whole; the end of a part that may be shortened
// gives way when the text does not fit.
struct ParteTexto {
    QString texto;
    bool encurtavel = false;
};

// The parts joined, the shortenable ones cut at their ends (the longest first, a character at a time) as
// little as needed for the text to print whole in the control: its box, its font and how far it shrinks.
QString TextoQueCabe(const relatorio::ControleTexto& caixa, const std::vector<ParteTexto>& partes);

} // namespace danfe
