#pragma once
// Certificate-store back-end for A3 certificates (tokens and smart cards) through PKCS#11, over
// libp11 and OpenSSL: the store's certificates are listed, one is chosen by its serial number and the
// token's PIN (the facade's Senha), and signatures are made inside the token. PKCS#12 data still
// loads as in the OpenSSL back-end.
#include "dfe/ssl/McDFeOpenSSL.h"

#include <memory>

struct PKCS11_slot_st;
struct PKCS11_cert_st;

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
    // The token's key, with what keeps its slots and module loaded for as long as the holder keeps it.
    bool ChaveECertificadoTls(EVP_PKEY** chave, X509** certificado,
                              std::shared_ptr<const void>* guarda) override;

    // The token's answer to a PIN (a PKCS#11 return value) as the store's texts: 0 and "no token" are
    // no error; a wrong or blocked PIN always raises; any other code raises when `lancar` is set.
    static void CheckPINResult(unsigned long codigo, bool lancar);

    // What the token says of its PIN before any try, and what the load does about it.
    struct EstadoToken {
        bool bloqueado = false;
        bool autenticacaoProtegida = false; // a PIN pad: the token asks for the PIN itself
        bool ultimaTentativa = false;
        bool poucasTentativas = false;
    };
    struct DecisaoPin {
        bool bloqueado = false;  // told, no try
        bool peloLeitor = false; // login with no PIN from here (the token's own pad asks)
        bool pedir = false;      // the user is asked for the PIN
        QString aviso;           // a question put before the try; "no" stops before the token counts it
    };
    static DecisaoPin DecidirPin(const EstadoToken& token, bool temPin);
    // Forgets the PINs typed in this run and the stored ones refused (both are otherwise kept until the
    // program ends).
    static void EsquecerPinsDaSessao();
    // What the token says of the tries left, as the user reads it.
    static QString TextoTentativas(const EstadoToken& token);

    // The value TipoCertificado takes for a certificate held in a token.
    static constexpr int TipoToken = 2;

    // A module as loaded once for the whole process, shared by every back-end and key that uses it.
    struct ModuloCarregado;

  private:
    void AbrirModulo();
    void FecharModulo();
    // Which PIN the token refused: none (logged in), one not typed at this load (stored, or typed
    // earlier in the run), or the one typed now.
    enum class Recusa { Nenhuma, Guardado, Digitado };
    // Logs in to the slot holding the certificate `serie`, never with an empty PIN; `motivo`, when set,
    // opens the question put to the user.
    Recusa Entrar(PKCS11_slot_st* slot, const QString& serie, const QString& titular, const QString& motivo);
    // The certificate `serie` and its slot; raises when no token holds it.
    PKCS11_cert_st* Localizar(const QString& serie, PKCS11_slot_st*& slot, TDadosCertificado& dados);

    struct Leitores;
    // Shared with every TLS context that holds the key read from them (see ChaveECertificadoTls).
    std::shared_ptr<Leitores> m_leitores;
};
