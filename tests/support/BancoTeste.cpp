#include "tests/support/BancoTeste.h"

#include "platform/kdcrypt/KdCrypt.h"

namespace testsupport {

QString senhaCifrada(const QString& senha) {
    KdCrypt::esquecerChave();
    return Encripta(senha);
}

BancoTeste::BancoTeste() : m_guarda(m_pasta.path()) {
    // A test database is thrown away: no need to wait for the disk on every commit.
    TIBConnection::EscritaForcadaAoCriar = false;
    m_dm = std::make_unique<TDataModulo>(parametros());
    DataModulo = m_dm.get();
}

BancoTeste::~BancoTeste() {
    DataModulo = nullptr;
    m_dm.reset();
    KdCrypt::esquecerChave();
}

TParametrosBanco BancoTeste::parametros() const {
    TParametrosBanco p;
    p.LocalBanco = m_pasta.file(QStringLiteral("db.fdb"));
    p.SenhaCifrada = senhaCifrada();
    return p;
}

void TesteComServidor::SetUpTestSuite() {
    servidor = new FirebirdServer();
    if (!servidor->start()) {
        erro = servidor->erro();
        delete servidor;
        servidor = nullptr;
    }
}

void TesteComServidor::TearDownTestSuite() {
    delete servidor;
    servidor = nullptr;
}

void TesteComServidor::SetUp() {
    ASSERT_NE(servidor, nullptr) << erro.toStdString();
}

TParametrosBanco TesteComServidor::parametros(TTipoConexao tipo, const QString& arquivo) const {
    TParametrosBanco p;
    p.TipoConexao = tipo;
    p.Host = servidor->host();
    p.Porta = servidor->port();
    p.LocalBanco = servidor->dataDir() + "/" + arquivo;
    p.SenhaCifrada = senhaCifrada(servidor->password());
    return p;
}

} // namespace testsupport
