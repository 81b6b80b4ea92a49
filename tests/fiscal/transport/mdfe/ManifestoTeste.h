#pragma once
// What the MDF-e issuing tests and the benchmark share: a stored road manifest ready to send, and the
// component pointed at the fake authority with the test CA and the project's schemas.
#include "fiscal/transport/libMDF.h"
#include "mdfe/services/McMDFe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <QStringList>

namespace testemdfe {

// From São Paulo to Rio de Janeiro: one truck, one driver (no e-mail), the NF-e keys in the one
// unloading municipality. Gives the row's ID.
inline int manifestoRodoviario(const QStringList& chavesNFe) {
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
    for (const QString& chave : chavesNFe)
        m.InserirDocumentoDescarga(desc, 55, chave);
    return m.ID_MDF;
}

// The component sends to the fake's service table and trusts the test CA; no waiting between polls.
inline void apontarParaAutoridade(mdfe::TMcMDFe& mc, const QStringList& tabela) {
    mc.Configuracoes().WebServices().Params() = tabela;
    mc.Configuracoes().WebServices().SetTimeOut(10000);
    mc.Configuracoes().WebServices().SetAguardarConsultaRet(0);
    mc.SSL().SetArquivoCA(testsupport::caPem());
    mc.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/mdfe"));
}

} // namespace testemdfe
