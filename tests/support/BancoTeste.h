#pragma once
// A temporary embedded database for one test: a fresh folder made current, a recording dialog door,
// a cipher key of its own, and the global DataModulo built on "./db.fdb" in mode 0. Tests that use the
// program's tables rather than create them start from a copy of a complete model database instead.
#include "database/KdDB.h"
#include "platform/core/Dialogos.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The stored (enciphered) form of a password under the current folder's key.
QString senhaCifrada(const QString& senha = QStringLiteral("masterkey"));
// The same stored text with one character of its nonce changed, which no key opens. (A character just
// before base64 padding may carry only bits the decoder drops: changing it would change nothing.)
QString senhaAlterada(const QString& cifrada);

// What the test's database holds when the data module is built on it.
enum class Conteudo {
    Vazio,    // made from nothing by the data module, as a first start in an empty folder makes it
    Completo, // the whole schema, the states and the municipalities (criarTudo), copied from a model
};

// Runs everything a first start on a local database runs: base tables, main run, states, municipalities.
void criarTudo(TDataModulo& dm);
// Copies the complete model to `destino`. The model is made once per version of the schema's sources
// and kept in the temporary folder, so every test process of every test executable shares it; a model
// that cannot be had gives false (the caller then builds the database itself).
bool copiarModeloCompleto(const QString& destino);

class BancoTeste {
  public:
    explicit BancoTeste(Conteudo conteudo = Conteudo::Vazio);
    ~BancoTeste();
    TDataModulo& dm() { return *m_dm; }
    DialogosGravados& dialogos() { return m_dialogos; }
    const TempDir& pasta() const { return m_pasta; }
    TParametrosBanco parametros() const;
    // Every column of every row of a query, as bytes, read in a transaction of its own: what a test
    // compares byte for byte before and after an operation that must change nothing.
    QByteArray linhas(const QString& sql);

  private:
    TempDir m_pasta;
    DirGuard m_guarda;
    DialogosFalsos m_dialogos;
    std::unique_ptr<TDataModulo> m_dm;
};

// Tests against a real server: one private Firebird server per test suite, a fresh current folder per
// test, and the connection parameters of a database file on that server.
class TesteComServidor : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    TParametrosBanco parametros(TTipoConexao tipo, const QString& arquivo) const;

    TempDir pasta;
    DirGuard guarda{pasta.path()};
    static inline FirebirdServer* servidor = nullptr;
    static inline QString erro;
};

} // namespace testsupport
