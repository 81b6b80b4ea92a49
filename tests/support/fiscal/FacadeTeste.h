#pragma once
// The security facade as the fiscal tests use it: OpenSSL and libxml2, the test CA trusted, and a test
// A1 certificate (made once per name by the TLS kit) with its password.
#include "dfe/ssl/McDFeSSL.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <memory>

namespace testsupport {

std::unique_ptr<TDFeSSL> FacadeTeste(const QString& certificado = QStringLiteral("cliente"),
                                     const OpcoesA1& opcoes = {});

} // namespace testsupport
