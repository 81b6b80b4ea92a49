#pragma once
// Creation of the program's tables beyond the base ones, with their indexes and default rows, the views
// and the column migrations of older databases. Works on the global DataModulo.
class TTabelas {
public:
    TTabelas() = delete;
    // Creates what is missing; an error is shown in the warning box and ends the run (the next start
    // goes on from there).
    static void CriarTabelas();
};
