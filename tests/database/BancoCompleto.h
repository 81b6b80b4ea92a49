#pragma once
// A database with the whole schema, the states and the municipalities, for tests that use the tables
// rather than create them. The first test of a build creates a model once (a few seconds) and keeps it
// in the temporary folder; every test then starts from its own copy.
#include "database/KdDB.h"
#include "platform/core/Dialogos.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace testsupport {

class BancoCompleto {
  public:
    BancoCompleto();
    ~BancoCompleto();
    TDataModulo& dm() { return *m_dm; }
    DialogosGravados& dialogos() { return m_dialogos; }
    const TempDir& pasta() const { return m_pasta; }
    TParametrosBanco parametros() const;

  private:
    TempDir m_pasta;
    DirGuard m_guarda;
    DialogosFalsos m_dialogos;
    std::unique_ptr<TDataModulo> m_dm;
};

// Runs everything a first start on a local database runs: base tables, main run, states, municipalities.
void criarTudo(TDataModulo& dm);

// First column of the first row of a query.
int contar(TDataModulo& dm, const QString& sql);
// The error text a call raises ("<nada lançado>" when it raises nothing).
QString erroDe(const std::function<void()>& f);

} // namespace testsupport
