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

// An NF-e event as the authority keeps and hands it out (procEventoNFe): the `evento` (with its
// namespace, not yet signed) signed with the test certificate, as its author sent it, beside the
// authority's `retEvento`.
QByteArray ProcEventoAssinado(const QByteArray& evento, const QByteArray& retEvento,
                              const QString& certificado = QStringLiteral("cliente"),
                              const OpcoesA1& opcoes = {});

} // namespace testsupport
