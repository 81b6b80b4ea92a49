#pragma once
// A CT-e component (either model) pointed at a fake authority on loopback: its service table, the test
// authority trusted, the official schemas of the repository, no answer shown.
#include "cte/services/McCTe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

namespace testecte {

inline void LigarComponente(cte::TMcCTe& mc, const testsupport::sefaz::AutoridadeFalsa& sefaz) {
    mc.Configuracoes().WebServices().Params() = testsupport::sefaz::TabelaCTe(sefaz);
    mc.Configuracoes().WebServices().SetTimeOut(10000);
    mc.Configuracoes().WebServices().SetVisualizar(false);
    mc.SSL().SetArquivoCA(testsupport::caPem());
    mc.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/cte"));
}

} // namespace testecte
