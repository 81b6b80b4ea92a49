#pragma once
// Shared set-up of the security tests: a facade over OpenSSL and libxml2 holding a test A1.
#include "dfe/ssl/McDFeSSL.h"
#include "tests/platform/net/KitTls.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

#include <memory>

namespace comum {

inline std::unique_ptr<TDFeSSL> Facade(const QString& certificado = QStringLiteral("cliente"),
                                       const testsupport::OpcoesA1& opcoes = {}) {
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl->SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl->SetArquivoCA(testsupport::caPem());
    ssl->SetArquivoPFX(testsupport::certificadoA1(certificado, opcoes));
    ssl->SetSenha(opcoes.senha);
    return ssl;
}

// Runs a program with arguments; returns its exit code and fills the output.
inline int Rodar(const QString& programa, const QStringList& argumentos, QByteArray* saida = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000))
        return -1;
    if (saida)
        *saida = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace comum
