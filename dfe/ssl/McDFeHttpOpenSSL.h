#pragma once
// HTTP back-end over OpenSSL (carried by libcurl): one HTTPS request per call, presenting the shop's
// PKCS#12 certificate as the TLS client certificate.
#include "dfe/ssl/McDFeSSL.h"

#include <memory>

namespace net {
class ClienteHttp;
}

class TDFeHttpOpenSSL : public TDFeSSLHttpClass {
  public:
    explicit TDFeHttpOpenSSL(TDFeSSL* ssl);
    ~TDFeHttpOpenSSL() override;

    const char* ClassName() const override { return "TDFeHttpOpenSSL"; }
    std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL* ssl) const override;
    void ConfigurarConexao() override;
    QString DescricaoUltimoErro() override;
    void ExecutarRequisicao() override;
    void Abortar() override;

    static constexpr const char* Agente = "Synapse OpenSSL Mc/1.0";
    // The request as built by the last ConfigurarConexao (for checks).
    QList<QByteArray> CabecalhosEnviados() const;

  private:
    std::unique_ptr<net::ClienteHttp> m_cliente;
    struct Requisicao;
    std::unique_ptr<Requisicao> m_requisicao;
    QString m_ultimoErro;
};
