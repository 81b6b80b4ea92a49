#pragma once
// Creation of the program's tables beyond the base ones, with their indexes and default rows, the views
// and the column migrations of older databases. Works on the global DataModulo.
class TDataModulo;

class TTabelas {
  public:
    TTabelas() = delete;
    // Creates what is missing; an error is shown in the warning box and ends the run (the next start
    // goes on from there).
    static void CriarTabelas();
    // The same run on a given module, raising its error instead of showing it.
    static void CriarTabelasOuFalhar(TDataModulo& dm);
    // True when the run would change the structure (tables, keys, indexes, columns, the trigger), not
    // only insert default rows.
    static bool FaltaEstrutura(TDataModulo& dm);
    // What a new local database receives before it is put in place (the data module's
    // PreencherBancoNovo): the main run, the states and the municipalities.
    static void PreencherBancoNovo(TDataModulo& dm);
};
