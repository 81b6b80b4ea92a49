#pragma once
// While one lives on its thread, no service shows its answer in a box, whatever the component's
// Visualizar says: a consultation the program makes for itself (may this document be sent?) answers the
// program, not the operator. Guards nest.
class TRespostasSemAviso {
  public:
    TRespostasSemAviso();
    ~TRespostasSemAviso();
    TRespostasSemAviso(const TRespostasSemAviso&) = delete;
    TRespostasSemAviso& operator=(const TRespostasSemAviso&) = delete;
    static bool Ativo();
};
