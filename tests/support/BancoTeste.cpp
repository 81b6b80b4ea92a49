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

}  // namespace testsupport
