#pragma once
// A box that feeds an element of the fiscal layouts takes only what the element takes: its length and,
// for a plate, its characters, letters upper-cased as typed (what is refused is never typed). A code's box
// (RNTRC, CIOT) leaves out only the marks a code is written with and keeps any other character typed. What
// the box keeps and the element refuses (a plate too short, a letter in a code, an address without its
// domain) is refused at "Salvar" by the window and the field's names. One rule per kind of element, taken
// from the official schemas the program carries; set after the window's own settings, which replace
// validators.
#include <QString>

class QLineEdit;

enum class TElemento {
    Placa,    // [A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}|[A-Z0-9]{7}
    RNTRC,    // the MDF-e's [0-9]{8}; a code's box
    RNTRCCTe, // the CT-e's [0-9]{8}|ISENTO, a shorter number padded with zeros by the window; a code's box
    CIOT,     // [0-9]{12}; a code's box
    Email,    // [^@]+@[^\.]+\..+, 6 to 60 characters; typed as the box's window keeps it (lower case)
};

// `campo` names the box in the refusal (the window is named by its title).
void VincularElemento(QLineEdit* edit, TElemento elemento, const QString& campo);

// True when the text is empty (the element left out) or the element takes it whole.
bool ElementoAceita(TElemento elemento, const QString& texto);

// At "Salvar": false, once the user has been told (window, field, what was typed and what the layout
// asks) and the box has the focus, when the bound box holds what its element refuses.
bool ConferirElemento(QLineEdit* edit);
