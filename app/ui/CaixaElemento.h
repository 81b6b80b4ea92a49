#pragma once
// A box that feeds an element of the fiscal layouts takes only what the element takes: its length and its
// characters, letters upper-cased as typed (what is refused is never typed). One rule per kind of element,
// taken from the official schemas the program carries; set after the window's own settings, which replace
// validators.
class QLineEdit;

enum class TElemento {
    Placa, // [A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}|[A-Z0-9]{7}: up to seven letters and digits
    RNTRC, // the MDF-e's [0-9]{8}
    CIOT,  // [0-9]{12}
};

void VincularElemento(QLineEdit* edit, TElemento elemento);
