#pragma once
// Models of the checkout scale and the values a reading gives back.
#include <QString>

// One value per scale model; the number is the one stored in the setting "MODELO BALANCA" for the
// first 37 (TKdBase::ListarModelosBalanca lists their names in this order). The last three can be
// set on the component but no setting selects them.
enum class TMcBALModelo : int {
    balNenhum = 0,
    balFilizola,
    balToledo,
    balToledo2090,
    balToledo2180,
    balUrano,
    balLucasTec,
    balMagna,
    balDigitron,
    balMagellan,
    balUranoPOP,
    balLider,
    balRinnert,
    balMuller,
    balSaturno,
    balAFTS,
    balGenerica,
    balLibratek,
    balMicheletti,
    balAlfa,
    balToledo9091_8530_8540,
    balWeightechWT1000,
    balMarelCG62XL,
    balWeightechWT3000_ABS,
    balToledo2090N,
    balToledoBCS21,
    balPrecision,
    balDigitron_UL,
    balLibratekWT3000IR,
    balToledoTi420,
    balWeightechWT27R_ETH,
    balCapital,
    balMarte,
    balLenkeLK2500,
    balWeighTRUTest,
    balUranoUDC,
    balSiciliano,
    balTrentin,
    balWeightechWT3000IR_ABS,
    balRamuza,
};
inline constexpr int kMcBALTotalModelos = 40;

// The checkout contract. A reading (`TMcBAL::LePeso`, `UltimoPesoLido`) is a double that is either a
// weight in kilograms (greater than 0), 0 (no weight: empty answer or no number in it) or one of the
// codes below. A code is never a weight: show McBALMensagemPeso, never the number.
namespace McBALCodigo {
inline constexpr double Instavel = -1;     // unstable weight; also the start of the wait loop
inline constexpr double Negativo = -2;     // negative weight (any answer with a minus sign)
inline constexpr double FalhaLeitura = -9; // no answer within the time-out, a port error, no valid frame
inline constexpr double Sobrecarga = -10;  // overload
inline constexpr double CondicaoC = -11;   // Toledo family and Ramuza "C", Trentin "M"
inline constexpr double CondicaoE = -12;   // Toledo family and Ramuza "E"
} // namespace McBALCodigo

// True for a reading the checkout writes into its code box: a weight, or 0 when the scale gave none
// (written as 0,000).
inline bool McBALPesoValido(double valor) {
    return valor >= 0;
}
// The message for each code; empty for a weight or 0 (and for a value that is neither, which no driver
// produces).
QString McBALMensagemPeso(double valor);
