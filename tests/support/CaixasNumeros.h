#pragma once
// The next-number boxes of the general and fiscal settings windows, each with the CONFIG key it stores.

namespace testsupport {

struct TCaixaNumero {
    const char* caixa;
    const char* chave;
};

inline constexpr TCaixaNumero kCaixasNumeros[] = {{"EditNumNFE", "NF_NUMERO_55"},
                                                  {"EditNumNFC", "NF_NUMERO_65"},
                                                  {"EditNumCTE", "CTE_NUMERO"},
                                                  {"EditNumCTEOS", "CTEOS_NUMERO"},
                                                  {"EditNumMDF", "MDF_NUMERO"}};

} // namespace testsupport
