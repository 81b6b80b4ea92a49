#pragma once
// HTTP back-end of the WinHTTP and WinINet choices: each exchange goes to a request object of the
// chosen kind, which presents the certificate the crypto back-end holds (PKCS#12 bytes, or a token's
// loaded key) as the TLS client certificate.
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/ssl/McWinReqRespClass.h"

#include <memory>

class TDFeHttpWinHttp : public TDFeSSLHttpClass {
  public:
    explicit TDFeHttpWinHttp(TDFeSSL* ssl);
    ~TDFeHttpWinHttp() override;

    const char* ClassName() const override { return "TDFeHttpWinHttp"; }
    std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL* ssl) const override;
    void ConfigurarConexao() override;
    QString DescricaoUltimoErro() override;
    void ExecutarRequisicao() override;
    void Abortar() override;

    TMcWinReqResp& ReqResp() { return *m_reqResp; }

  private:
    std::unique_ptr<TMcWinReqResp> m_reqResp;
};
