#pragma once
// An MDF-e record ready to be sent: a road manifest from São Paulo to Rio de Janeiro with its vehicle,
// one loading place, one driver and one unloading place carrying one NF-e.
#include "fiscal/transport/libMDF.h"

namespace testemdfe {

// Inserts and saves the record with its child rows; returns its id.
inline int ManifestoParaEnvio() {
    TMDF m;
    m.Inserir();
    m.TPEMIT = 2;
    m.UFINI = QStringLiteral("SP");
    m.UFFIM = QStringLiteral("RJ");
    m.DHINIVIAGEM = m.DHEMI;
    m.RNTRC = QStringLiteral("12345678");
    m.VEIC_PLACA = QStringLiteral("ABC1D23");
    m.VEIC_TARA = 8000;
    m.VEIC_TPROD = 1;
    m.VEIC_TPCAR = 2;
    m.VEIC_UF = QStringLiteral("SP");
    m.CUNID = 1;
    m.QCARGA = Currency::fromDouble(1000);
    m.VCARGA = Currency::fromDouble(5000);
    m.Alterar();
    m.SalvarCarregamentos({{QStringLiteral("SAO PAULO"), 3550308}});
    m.InserirCondutor(m.ID_MDF, QStringLiteral("JOSE DA SILVA"), QStringLiteral("52998224725"), QString());
    const int desc = m.InserirDescarga(m.ID_MDF, 3304557, QStringLiteral("RIO DE JANEIRO"));
    m.InserirDocumentoDescarga(desc, 55, QStringLiteral("35260311222333000181550010000001231000003690"));
    return m.ID_MDF;
}

} // namespace testemdfe
