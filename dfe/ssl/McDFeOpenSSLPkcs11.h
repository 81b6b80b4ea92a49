#pragma once
// Certificate-store back-end for A3 certificates (tokens and smart cards) through PKCS#11, over
// libp11 and OpenSSL: the store's certificates are listed, one is chosen by its serial number and the
// token's PIN (the facade's Senha), and signatures are made inside the token. PKCS#12 data still
// loads as in the OpenSSL back-end.
#include "dfe/ssl/McDFeOpenSSL.h"

struct PKCS11_ctx_st;
struct PKCS11_slot_st;

class TDFeOpenSSLPkcs11 : public TDFeOpenSSL {
  public:
    explicit TDFeOpenSSLPkcs11(TDFeSSL* ssl);
    ~TDFeOpenSSLPkcs11() override;

    const char* ClassName() const override { return "TDFeOpenSSLPkcs11"; }
    void CarregarCertificadoDeNumeroSerie() override;
    void LerCertificadosStore() override;
    void DescarregarCertificado() override;
    // The module's file name and description, as the store library's name and version.
    QString GetVersaoBiblioteca() override;
    // The store's certificates offered through the dialog door; the chosen one is loaded and its
    // serial returned (empty when none was chosen).
    QString SelecionarCertificado() override;

    // The token's answer to a PIN (a PKCS#11 return value) as the store's texts: 0 and "no token" are
    // no error; a wrong or blocked PIN always raises; any other code raises when `lancar` is set.
    static void CheckPINResult(unsigned long codigo, bool lancar);

    // The value TipoCertificado takes for a certificate held in a token.
    static constexpr int TipoToken = 2;

  private:
    void AbrirModulo();
    void FecharModulo();

    PKCS11_ctx_st* m_contexto = nullptr;
    PKCS11_slot_st* m_slots = nullptr;
    unsigned int m_quantidadeSlots = 0;
};
