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

    // The value TipoCertificado takes for a certificate held in a token.
    static constexpr int TipoToken = 2;

  private:
    void AbrirModulo();
    void FecharModulo();

    PKCS11_ctx_st* m_contexto = nullptr;
    PKCS11_slot_st* m_slots = nullptr;
    unsigned int m_quantidadeSlots = 0;
};
