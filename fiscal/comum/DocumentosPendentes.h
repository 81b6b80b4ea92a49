#pragma once
// The documents of every family still to be settled with the authority, counted for the main window.

namespace fiscal {

// Per model, the documents whose status is none of 100, 101, 102, 302, 526.
struct TDocumentosPendentes {
    int NFE55 = 0;
    int NFC65 = 0;
    int CTE57 = 0;
    int CTEOS67 = 0;
};

// Query errors are raised.
TDocumentosPendentes ContarPendentes();

} // namespace fiscal
