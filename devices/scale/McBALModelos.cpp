// The driver of each model: one table, so the model number, the class and its setting name (the
// order of TKdBase::ListarModelosBalanca) cannot drift apart.
#include "devices/scale/McBAL.h"
#include "devices/scale/McBALTexto.h"
#include "devices/scale/McBALToledo.h"

namespace {
using Criador = std::unique_ptr<TMcBALClass> (*)(TMcBAL*);

// Gives one plain function for each class, so its address fits Criador and can sit in the table.
// On return the unique_ptr<T> converts to a pointer to the base, so T must derive from
// TMcBALClass. dono travels as a plain pointer and no ownership moves here.
template <class T> std::unique_ptr<TMcBALClass> criar(TMcBAL* dono) {
    return std::make_unique<T>(dono);
}

// classe points to a string literal, which lives as long as the program, so it can be handed out
// without a copy.
struct Modelo {
    const char* classe;
    Criador criador;
};

// The row index is the numeric value of TMcBALModelo, so a row inserted in the middle shifts the
// driver of the models after it. A row too many does not compile; a row too few does, and leaves
// null pointers at the end. Row 16 is TMcBALClass again, so a class name does not always lead back
// to one model.
const Modelo kModelos[kMcBALTotalModelos] = {
    {"TMcBALClass", criar<TMcBALClass>},
    {"TMcBALFilizola", criar<TMcBALFilizola>},
    {"TMcBALToledo", criar<TMcBALToledo>},
    {"TMcBALToledo2090", criar<TMcBALToledo2090>},
    {"TMcBALToledo2180", criar<TMcBALToledo2180>},
    {"TMcBALUrano", criar<TMcBALUrano>},
    {"TMcBALLucasTec", criar<TMcBALLucasTec>},
    {"TMcBALMagna", criar<TMcBALMagna>},
    {"TMcBALDigitron", criar<TMcBALDigitron>},
    {"TMcBALMagellan", criar<TMcBALMagellan>},
    {"TMcBALUranoPOP", criar<TMcBALUranoPOP>},
    {"TMcBALLider", criar<TMcBALLider>},
    {"TMcBALRinnert", criar<TMcBALRinnert>},
    {"TMcBALMuller", criar<TMcBALMuller>},
    {"TMcBALSaturno", criar<TMcBALSaturno>},
    {"TMcBALAFTS", criar<TMcBALAFTS>},
    {"TMcBALClass", criar<TMcBALClass>},
    {"TMcBALLibratek", criar<TMcBALLibratek>},
    {"TMcBALMicheletti", criar<TMcBALMicheletti>},
    {"TMcBALAlfa", criar<TMcBALAlfa>},
    {"TMcBALToledo9091_8530_8540", criar<TMcBALToledo9091_8530_8540>},
    {"TMcBALWeightechWT1000", criar<TMcBALWeightechWT1000>},
    {"TMcBALMarelCG62XL", criar<TMcBALMarelCG62XL>},
    {"TMcBALWeightechWT3000_ABS", criar<TMcBALWeightechWT3000_ABS>},
    {"TMcBALToledo2090N", criar<TMcBALToledo2090N>},
    {"TMcBALToledoBCS21", criar<TMcBALToledoBCS21>},
    {"TMcBALPrecision", criar<TMcBALPrecision>},
    {"TMcBALDigitron_UL", criar<TMcBALDigitron_UL>},
    {"TMcBALLibratekWT3000IR", criar<TMcBALLibratekWT3000IR>},
    {"TMcBALToledoTi420", criar<TMcBALToledoTi420>},
    {"TMcbalWeightechWT27R_ETH", criar<TMcbalWeightechWT27R_ETH>},
    {"TMcBALCapital", criar<TMcBALCapital>},
    {"TMcBALMarte", criar<TMcBALMarte>},
    {"TMcBALLenkeLK2500", criar<TMcBALLenkeLK2500>},
    {"TMcBALWeighTRUTest", criar<TMcBALWeighTRUTest>},
    {"TMcBALUranoUDC", criar<TMcBALUranoUDC>},
    {"TMcBALSiciliano", criar<TMcBALSiciliano>},
    {"TMcBALTrentin", criar<TMcBALTrentin>},
    {"TMcBALWeightechWT3000IR_ABS", criar<TMcBALWeightechWT3000IR_ABS>},
    {"TMcBALRamuza", criar<TMcBALRamuza>},
};

const Modelo& modelo(TMcBALModelo m) {
    const int i = static_cast<int>(m);
    // A number outside the table falls back to row 0, the plain TMcBALClass: -1 and
    // kMcBALTotalModelos both end there.
    return kModelos[i >= 0 && i < kMcBALTotalModelos ? i : 0];
}
} // namespace

// The caller owns the new driver. An unknown model still gets one, through the fallback in modelo.
std::unique_ptr<TMcBALClass> McBALCriarDriver(TMcBALModelo m, TMcBAL* dono) {
    return modelo(m).criador(dono);
}

const char* TMcBAL::ClasseDoModelo(TMcBALModelo m) {
    return modelo(m).classe;
}
