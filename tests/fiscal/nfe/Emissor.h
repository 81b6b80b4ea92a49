/*
 * Fills the given TConfig with one fixed issuer's identity, address, tax regime and environment,
 * so that tests calling it start from the same settings.
 */
#pragma once
// The shop of the issuing tests: an issuer in São Paulo, homologation environment.
#include "app/config/libConfig.h"

namespace testenota {

inline void configurarEmissor(TConfig& config) {
    // The same 14 digits stand at positions 7 to 20 of the numeric key in EmissaoTest.cpp; keep
    // both in step.
    config.SetCNPJEmissor(QStringLiteral("11222333000181"));
    config.SetIE_Emissor(QStringLiteral("110042490114"));
    config.SetRazaoEmissor(QStringLiteral("MERCADO TESTE LTDA"));
    config.SetFantasiaEmissor(QStringLiteral("MERCADO TESTE"));
    config.SetLogradouroEmissor(QStringLiteral("RUA DAS FLORES"));
    config.SetNumeroEmissor(QStringLiteral("100"));
    config.SetBairroEmissor(QStringLiteral("CENTRO"));
    config.SetMunicipioEmissor(QStringLiteral("SAO PAULO"));
    config.SetCodMunEmissor(3550308);
    config.SetUFEmissor(QStringLiteral("SP"));
    config.SetCEP_Emissor("01001000");
    config.SetFoneEmissor(QStringLiteral("1133334444"));
    config.SetCRT_Emissor(1);
    config.SetNFAmbienteProducao(false);
}

} // namespace testenota
