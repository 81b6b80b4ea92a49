#pragma once
// A database with the whole schema, the states and the municipalities, for tests that use the tables
// rather than create them: every test starts from its own copy of the shared model (BancoTeste.h).
#include "database/KdDB.h"
#include "platform/core/Dialogos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace testsupport {

class BancoCompleto : public BancoTeste {
  public:
    BancoCompleto() : BancoTeste(Conteudo::Completo) {}
};

// First column of the first row of a query.
int contar(TDataModulo& dm, const QString& sql);
// The error text a call raises ("<nada lançado>" when it raises nothing).
QString erroDe(const std::function<void()>& f);

} // namespace testsupport
