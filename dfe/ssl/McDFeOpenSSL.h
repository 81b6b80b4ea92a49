#pragma once
// Crypto back-end over OpenSSL: PKCS#12 (A1) certificates, digests and RSA signatures.
#include "dfe/ssl/McDFeHandlesOpenSSL.h"
#include "dfe/ssl/McDFeSSL.h"

#include <atomic>

class TDFeOpenSSL : public TDFeSSLCryptClass {
  public:
    explicit TDFeOpenSSL(TDFeSSL* ssl);
    ~TDFeOpenSSL() override;

    const char* ClassName() const override { return "TDFeOpenSSL"; }
    void* GetContextoCertificadoWinApi() override;
    void CarregarCertificadoDeDadosPFX() override;
    void LimparDadosCertificado() override;
    QString GetVersaoBiblioteca() override;
    QByteArray CalcHash(QIODevice* stream, TSSLDgst digest, bool assinar) override;
    bool ValidarHash(QIODevice* stream, TSSLDgst digest, const QByteArray& hash, bool assinado) override;
    void DescarregarCertificado() override;
    bool CarregarCertificadoPublico(const QString& derBase64) override;

    bool ChaveECertificadoTls(EVP_PKEY** chave, X509** certificado,
                              std::shared_ptr<const void>* guarda) override;

    static const char* NomeDigest(TSSLDgst digest);
    // Fills a certificate record from an X.509 certificate.
    static void PreencherDados(TDadosCertificado& dados, X509* certificado);
    QString VersaoOpenSSL();
    bool VersaoAntiga();
    bool TemChavePrivada() const { return m_chavePrivada != nullptr; }
    // Blocks read by the last digest (for checks of the streaming).
    int BlocosLidos() const { return m_blocosLidos.load(); }

  protected:
    void LerInformacoesCertificado();
    dfe::openssl::Chave m_chavePrivada;
    dfe::openssl::X509Ptr m_certificado;

  private:
    void LerVersao();

    QString m_versaoOpenSSL;
    bool m_versaoAntiga = false;
    bool m_versaoLida = false;
    std::atomic<int> m_blocosLidos{0}; // digests of a batch run on several threads
};
