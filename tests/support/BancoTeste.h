#pragma once
// A temporary embedded database for one test: a fresh folder made current, a recording dialog door,
// a cipher key of its own, and the global DataModulo built on "./db.fdb" in mode 0.
#include "database/KdDB.h"
#include "platform/core/Dialogos.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace testsupport {

// The stored (enciphered) form of a password under the current folder's key.
QString senhaCifrada(const QString& senha = QStringLiteral("masterkey"));

class BancoTeste {
public:
    BancoTeste();
    ~BancoTeste();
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

}  // namespace testsupport
