#pragma once
// The security facade of the fiscal components: certificate, digests and signatures, XML signing and
// schema validation, and the HTTPS exchange with the tax web services, each through a replaceable
// back-end. Also the back-end bases, the certificate record and the send thread.
#include "dfe/McDFeException.h"
#include "dfe/ssl/McSenhaEmbaralhada.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QDateTime;
class QIODevice;
typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;
struct _xmlDoc;
class TMcXmlDocument;
class TSignature;

enum class TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum class TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum class TSSLDgst { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum class TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum class TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };
enum class TFormatoHash { fhHexa, fhBase64, fhBinario };

QString NomeSSLType(TSSLType tipo);
QString NomeSSLCryptLib(TSSLCryptLib lib);
QString NomeSSLHttpLib(TSSLHttpLib lib);
QString NomeSSLXmlSignLib(TSSLXmlSignLib lib);

class TDFeSSL;

// What is known of the loaded certificate.
class TDadosCertificado {
  public:
    QString ImpressaoDigital() const { return m_impressaoDigital; }
    void SetImpressaoDigital(const QString& v) { m_impressaoDigital = v; }
    QString NomeCertificadora() const { return m_nomeCertificadora; }
    void SetNomeCertificadora(const QString& v) { m_nomeCertificadora = v; }
    QString DocumentoTitular() const { return m_documentoTitular; }
    void SetDocumentoTitular(const QString& v) { m_documentoTitular = v; }
    TDateTime ValidadeFim() const { return m_validadeFim; }
    void SetValidadeFim(TDateTime v) { m_validadeFim = v; }
    QString NomeEmissor() const { return m_nomeEmissor; }
    void SetNomeEmissor(const QString& v); // also sets NomeCertificadora
    QString NumeroSerie() const { return m_numeroSerie; }
    void SetNumeroSerie(const QString& v) { m_numeroSerie = v; }
    QString NomeTitular() const { return m_nomeTitular; }
    void SetNomeTitular(const QString& v) { m_nomeTitular = v; }
    QString NomeSujeito() const { return m_nomeSujeito; }
    void SetNomeSujeito(const QString& v); // also sets NomeTitular and DocumentoTitular
    int TipoCertificado() const { return m_tipoCertificado; }
    void SetTipoCertificado(int v) { m_tipoCertificado = v; }
    QString CertificadoBase64() const { return m_certificadoBase64; }
    void SetCertificadoBase64(const QString& v) { m_certificadoBase64 = v; }
    TDateTime ValidadeInicio() const { return m_validadeInicio; }
    void SetValidadeInicio(TDateTime v) { m_validadeInicio = v; }

    void Clear();

    // Derivations from a distinguished name whose CN is "NAME:CNPJ" (or CPF).
    static QString NomeDoSujeito(const QString& nomeSujeito);
    static QString DocumentoDoSujeito(const QString& nomeSujeito);
    static QString CertificadoraDoEmissor(const QString& nomeEmissor);

  private:
    QString m_impressaoDigital;
    QString m_nomeCertificadora;
    QString m_documentoTitular;
    TDateTime m_validadeFim = 0;
    QString m_nomeEmissor;
    QString m_numeroSerie;
    QString m_nomeTitular;
    QString m_nomeSujeito;
    int m_tipoCertificado = 0;
    QString m_certificadoBase64;
    TDateTime m_validadeInicio = 0;
};

class TListaCertificados {
  public:
    TDadosCertificado* GetObject(int indice) const { return m_itens.at(size_t(indice)).get(); }
    TDadosCertificado* New();
    int Count() const { return int(m_itens.size()); }
    void Clear() { m_itens.clear(); }

  private:
    std::vector<std::unique_ptr<TDadosCertificado>> m_itens;
};

// Base of the crypto back-ends (certificate, digests, signatures).
class TDFeSSLCryptClass {
  public:
    explicit TDFeSSLCryptClass(TDFeSSL* ssl);
    virtual ~TDFeSSLCryptClass();
    TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
    TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

    virtual const char* ClassName() const { return "TDFeSSLCryptClass"; }
    virtual void* GetContextoCertificadoWinApi() { return nullptr; }
    virtual QByteArray ObterDadosPFX();
    virtual void CarregarCertificadoDeArquivoPFX();
    virtual void CarregarCertificadoDeURLPFX();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void AposCarregarCertificado() {}
    virtual void LimparDadosCertificado();
    virtual QString GetVersaoBiblioteca() { return {}; }
    // Raw digest bytes of the stream, or its signature with the private key when `assinar`.
    virtual QByteArray CalcHash(QIODevice* stream, TSSLDgst digest, bool assinar);
    virtual bool ValidarHash(QIODevice* stream, TSSLDgst digest, const QByteArray& hash, bool assinado);
    virtual void DescarregarCertificado();
    virtual QString SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const QString& derBase64);
    // The loaded private key and certificate as OpenSSL objects, for a TLS client certificate that
    // has no PKCS#12 bytes (a token's); false when the back-end holds none. The back-end keeps them;
    // `guarda`, when given, receives what must outlive every holder of a reference to the key (a
    // token's slots and module), to be released after that reference.
    virtual bool ChaveECertificadoTls(EVP_PKEY** chave, X509** certificado,
                                      std::shared_ptr<const void>* guarda) {
        *chave = nullptr;
        *certificado = nullptr;
        if (guarda)
            guarda->reset();
        return false;
    }

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    bool CertificadoCarregado() const { return m_certificadoCarregado; }
    // The record, loading the certificate first when it holds none.
    TDadosCertificado& DadosCertificado();
    TListaCertificados& ListaCertificados() { return m_listaCertificados; }

  protected:
    [[noreturn]] void NaoSuportado(const QString& operacao) const;
    TDadosCertificado& Dados() { return m_dadosCertificado; }
    TDFeSSL* m_ssl;
    bool m_certificadoCarregado = false;

  private:
    TDadosCertificado m_dadosCertificado;
    TListaCertificados m_listaCertificados;
};

// Base of the HTTP back-ends.
class TDFeSSLHttpClass {
  public:
    explicit TDFeSSLHttpClass(TDFeSSL* ssl);
    virtual ~TDFeSSLHttpClass() = default;
    TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
    TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

    virtual const char* ClassName() const { return "TDFeSSLHttpClass"; }
    // A new back-end of the same class, linked to the given facade (the send thread's own).
    virtual std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL* ssl) const;
    virtual void ConfigurarConexao();
    virtual QString DescricaoUltimoErro() { return {}; }
    virtual void ExecutarRequisicao() { ConfigurarConexao(); }
    virtual void Abortar() {}

    void Limpar();
    QByteArray Enviar(const QByteArray& conteudoXML, const QString& url, const QString& soapAction,
                      const QString& mimeType, const QString& autorizacao, bool validarCodigoHTTP);

    QByteArray& DataReq() { return m_dataReq; }
    QByteArray& DataResp() { return m_dataResp; }
    QStringList& HeaderReq() { return m_headerReq; }
    QStringList& HeaderResp() { return m_headerResp; }
    QString URL() const { return m_url; }
    void SetURL(const QString& v) { m_url = v; }
    QString Metodo() const { return m_metodo; }
    void SetMetodo(const QString& v) { m_metodo = v; }
    QString MimeType() const { return m_mimeType; }
    QString SoapAction() const { return m_soapAction; }
    int CodigoErroHTTP() const { return m_codigoErroHTTP; }
    int CodigoErroInterno() const { return m_codigoErroInterno; }

  protected:
    TDFeSSL* m_ssl;
    QByteArray m_dataResp;
    QByteArray m_dataReq;
    QStringList m_headerReq;
    QStringList m_headerResp;
    QString m_url;
    QString m_metodo;
    QString m_mimeType;
    QString m_soapAction;
    int m_codigoErroHTTP = 0;
    int m_codigoErroInterno = 0;
};

// Base of the XML-signature back-ends.
class TDFeSSLXmlSignClass {
  public:
    explicit TDFeSSLXmlSignClass(TDFeSSL* ssl) : m_ssl(ssl) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
    TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

    virtual const char* ClassName() const { return "TDFeSSLXmlSignClass"; }
    virtual QByteArray Assinar(const QByteArray& conteudoXML, const QString& docElement,
                               const QString& infElement, const QString& signatureNode,
                               const QString& selectionNamespaces, const QString& idSignature,
                               const QString& nomeAtributoId, const QString& idValorAssinatura);
    virtual bool Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro);
    // See TDFeSSL::ValidarParte.
    virtual bool ValidarParte(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro,
                              QStringList* ids = nullptr);
    // The parsed tree itself against the schema, so that what is checked is what is then read.
    virtual bool ValidarArvore(_xmlDoc* doc, const QString& arqSchema, QString& msgErro);
    virtual bool ValidarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement,
                                   const QString& signatureNode, const QString& selectionNamespaces,
                                   const QString& idSignature, const QString& idValorAssinatura);
    // The certificates (Base64 DER) in the X509Data of the signature that ValidarAssinatura checks,
    // the signer's first.
    virtual QStringList CertificadosAssinatura(const QByteArray& conteudoXML, const QString& infElement);

    // The digest named by the SignatureMethod of a signature's XML.
    static TSSLDgst ObterDigestAssinatura(const QByteArray& assinaturaXml);

  protected:
    [[noreturn]] void NaoSuportado(const QString& operacao) const;
    TDFeSSL* m_ssl;
};

// Runs one HTTP exchange on a thread of its own, so the caller can give up after a time-out.
class TDFeSendThread {
  public:
    TDFeSendThread(TDFeSSL* ssl, const QByteArray& mensagem, const QString& url, const QString& soapAction,
                   const QString& mimeType, const TDFeSSLHttpClass& modelo, const QString& autorizacao = {},
                   bool validarCodigoHTTP = true);
    ~TDFeSendThread(); // waits for the thread
    TDFeSendThread(const TDFeSendThread&) = delete;
    TDFeSendThread& operator=(const TDFeSendThread&) = delete;

    bool Terminado() const { return m_terminado.load(); }
    bool EnvioConcluido() const { return m_envioConcluido.load(); }
    void SetEnvioConcluido(bool v) { m_envioConcluido.store(v); }
    QByteArray Resposta() const;
    QString Erro() const;
    TDFeSSLHttpClass& HTTP() { return *m_http; }

  private:
    void Execute();

    std::recursive_mutex* m_secao;
    std::unique_ptr<TDFeSSLHttpClass> m_http;
    QByteArray m_mensagem;
    QString m_url;
    QString m_soapAction;
    QString m_mimeType;
    QString m_autorizacao;
    bool m_validarCodigoHTTP = true;
    mutable std::mutex m_estado;
    QByteArray m_resposta;
    QString m_erro;
    std::atomic<bool> m_envioConcluido{true};
    std::atomic<bool> m_terminado{false};
    std::thread m_thread;
};

using TDFeSSLAntesDeAssinar = std::function<void(
    QByteArray& conteudoXML, const QString& docElement, const QString& infElement,
    const QString& signatureNode, const QString& selectionNamespaces, const QString& idSignature)>;

class TDFeSSL {
  public:
    TDFeSSL();
    virtual ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    using FabricaCrypt = std::function<std::unique_ptr<TDFeSSLCryptClass>(TDFeSSL*)>;
    using FabricaHttp = std::function<std::unique_ptr<TDFeSSLHttpClass>(TDFeSSL*)>;
    // Back-ends built outside this library (store certificates, other transports) plug in here.
    static void RegistrarCryptLib(TSSLCryptLib lib, FabricaCrypt fabrica);
    static void RegistrarHttpLib(TSSLHttpLib lib, FabricaHttp fabrica);

    // Settings
    TSSLCryptLib SSLCryptLib() const { return m_sslCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return m_sslHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return m_sslXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib v);
    TSSLType SSLType() const { return m_sslType; }
    void SetSSLType(TSSLType v) { m_sslType = v; }
    TSSLDgst SSLDgst() const { return m_sslDgst; }
    void SetSSLDgst(TSSLDgst v) { m_sslDgst = v; }
    TSSLStoreLocation StoreLocation() const { return m_storeLocation; }
    void SetStoreLocation(TSSLStoreLocation v) { m_storeLocation = v; }
    QString StoreName() const { return m_storeName; }
    void SetStoreName(const QString& v) { m_storeName = v; }
    QString URLPFX() const { return m_urlPFX; }
    void SetURLPFX(const QString& v);
    QByteArray DadosPFX() const { return m_dadosPFX; }
    void SetDadosPFX(const QByteArray& v);
    QString ArquivoPFX() const { return m_arquivoPFX; }
    void SetArquivoPFX(const QString& v);
    QString NumeroSerie() const { return m_numeroSerie; }
    void SetNumeroSerie(const QString& v);
    // The password is kept scrambled; the getter unscrambles it for the moment of use.
    QString Senha() const;
    void SetSenha(const QString& v);
    // Set by a token that refused the password given here (not one the user typed at its prompt), so
    // the caller that stored it stops giving it; a new password clears it.
    bool SenhaRecusada() const { return m_senhaRecusada; }
    // `senha`, given here, was refused: marked, and recorded where it is stored (SetSenhaGuardada).
    void MarcarSenhaRecusada(const QString& senha);
    // Where the password is stored when several terminals share it: `ler` gives it as stored now (empty
    // when it is no longer to be given; nothing when the store cannot be reached, and the facade's own
    // stands), `recusar` records that a token refused the one given. Both reach the shop's settings, so
    // they are called on the windows' thread only.
    struct TSenhaGuardada {
        std::function<std::optional<QString>()> ler;
        std::function<void(const QString& recusada)> recusar;
    };
    void SetSenhaGuardada(TSenhaGuardada s) { m_senhaGuardada = std::move(s); }
    // The password to present to a token now: the stored one read again first, since another terminal
    // may have seen it refused (or a new one typed) since it was given here.
    QString SenhaParaApresentar();
    QString ProxyHost() const { return m_proxyHost; }
    void SetProxyHost(const QString& v) { m_proxyHost = v; }
    QString ProxyPort() const { return m_proxyPort; }
    void SetProxyPort(const QString& v) { m_proxyPort = v; }
    QString ProxyUser() const { return m_proxyUser; }
    void SetProxyUser(const QString& v) { m_proxyUser = v; }
    QString ProxyPass() const { return m_proxyPass; }
    void SetProxyPass(const QString& v) { m_proxyPass = v; }
    int TimeOut() const { return m_timeOut; }
    void SetTimeOut(int v) { m_timeOut = v; }
    // The largest answer body taken, in bytes, checked as it arrives; 0: no limit.
    qint64 LimiteResposta() const { return m_limiteResposta; }
    void SetLimiteResposta(qint64 v) { m_limiteResposta = v; }
    bool TimeOutPorThread() const { return m_timeOutPorThread; }
    void SetTimeOutPorThread(bool v) { m_timeOutPorThread = v; }
    QString NameSpaceURI() const { return m_nameSpaceURI; }
    void SetNameSpaceURI(const QString& v) { m_nameSpaceURI = v; }
    bool UseCertificateHTTP() const { return m_useCertificateHTTP.load(); }
    void SetUseCertificateHTTP(bool v) { m_useCertificateHTTP.store(v); }
    // Extra trusted CA file (PEM) for the server check, beside the system store; empty = the
    // installation setting "ArquivoCA".
    QString ArquivoCA() const { return m_arquivoCA; }
    void SetArquivoCA(const QString& v) { m_arquivoCA = v; }
    // PKCS#11 module of the certificate store (A3 tokens and smart cards); empty = what the program's
    // installation settings name ("ModuloPKCS11"), answered through FonteModuloPKCS11.
    QString ModuloPKCS11() const;
    static std::function<QString()>& FonteModuloPKCS11();
    void SetModuloPKCS11(const QString& v);
    TDFeSSLAntesDeAssinar AntesDeAssinar;

    // Operations
    QByteArray Assinar(const QByteArray& conteudoXML, const QString& docElement, const QString& infElement,
                       const QString& signatureNode = {}, const QString& selectionNamespaces = {},
                       const QString& idSignature = {}, const QString& nomeAtributoId = {},
                       const QString& idValorAssinatura = {});
    // The document a writer has just built, signed on the writer's own tree as Assinar signs the text
    // the writer gives of it (the same Signature, values and place; nothing written out or read back);
    // `assinatura` gets its values. False, with nothing signed, where only signing the writer's text
    // gives the same bytes (a hook before signing, another signer, a tree its text would not read back
    // as it stands): the caller signs that text then.
    bool AssinarEscrito(TMcXmlDocument& documento, const QString& docElement, const QString& infElement,
                        TSignature& assinatura);
    QByteArray Enviar(const QByteArray& conteudoXML, const QString& url, const QString& soapAction,
                      const QString& mimeType = {}, const QString& autorizacao = {},
                      bool validarCodigoHTTP = false);
    QByteArray BaixarUrl(const QString& url);
    bool Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro);
    // The one element inside the root of `conteudoXML` (blanks may stand beside it, nothing else)
    // against its declaration inside that root's declaration in `arqSchema`, by a schema holding that
    // declaration and the definitions it refers to alone (built once and kept): a part checked as it
    // stands in the whole, with the namespace the root declares, without compiling the whole layout.
    // `ids` receives the values of the part's attributes of type xs:ID (as the parser read them), which
    // the whole document would have required unique beside the other parts'.
    bool ValidarParte(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro,
                      QStringList* ids = nullptr);
    // A document already parsed (an authority's answer, read from that same tree) against the schema.
    bool ValidarArvore(_xmlDoc* doc, const QString& arqSchema, QString& msgErro);
    // Whether documents may be validated on several threads at once (the libxml2 validator: a parsed
    // schema shared read-only, a validation context per thread).
    bool ValidacaoEmParalelo() const;
    // Whether documents may be signed on several threads at once, loading the certificate here, on the
    // caller's thread, when they may: the libxml2 signer over a private key held in memory (a PFX),
    // which OpenSSL lets threads use at once; no hook before signing (it may ask the user). False when
    // a token holds the key, or the certificate has none, so that the run in order raises as it does.
    bool PrepararAssinaturaEmParalelo();
    bool ValidarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement = {},
                           const QString& signatureNode = {}, const QString& selectionNamespaces = {},
                           const QString& idSignature = {}, const QString& idValorAssinatura = {});
    // Who signed, for documents that come from outside (purchase notes, downloads, received events):
    // the signer's certificate must chain to the trust store (system store plus ArquivoCA), be valid
    // at `dataAssinatura` (the document's emission or event date) and belong to the issuer: same CNPJ
    // root (first 8 digits) for a CNPJ, same number for a CPF. `intermediarios` are extra untrusted
    // certificates that may complete the chain. False with the reason in `msgErro`.
    bool VerificarConfianca(const QString& certificadoBase64, const QDateTime& dataAssinatura,
                            const QString& documentoEmitente, QString& msgErro,
                            const QStringList& intermediarios = {});
    // Integrity and trust of a received document: ValidarAssinatura at the element's path (e.g.
    // "nfeProc/NFe/infNFe"), then VerificarConfianca of the certificate in that signature.
    bool ValidarAssinaturaRecebida(const QByteArray& conteudoXML, const QString& caminhoAssinado,
                                   const QDateTime& dataAssinatura, const QString& documentoEmitente,
                                   QString& msgErro);
    QByteArray CalcHash(QIODevice* stream, TSSLDgst digest, TFormatoHash formato = TFormatoHash::fhBase64,
                        bool assinar = false);
    QByteArray CalcHashDeTexto(const QByteArray& texto, TSSLDgst digest,
                               TFormatoHash formato = TFormatoHash::fhBase64, bool assinar = false);
    bool ValidarHash(QIODevice* stream, TSSLDgst digest, const QByteArray& hash, bool assinado = false);
    bool ValidarHashDeTexto(const QByteArray& texto, TSSLDgst digest, const QByteArray& hash,
                            bool assinado = false);
    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const QString& derBase64);
    void DescarregarCertificado();
    void ConferirCNPJCertificado(const QString& cnpjDocumento);

    bool CertificadoLido() const;
    TDateTime GetCertDataVenc();
    QString GetCertCNPJ();
    QString GetCertRazaoSocial();
    TDadosCertificado& DadosCertificado();
    TListaCertificados& GetListaCertificados();
    void* CertContextWinApi();
    int CodigoErroHTTP() const { return m_http->CodigoErroHTTP(); }
    int CodigoErroInterno() const { return m_http->CodigoErroInterno(); }

    TDFeSSLCryptClass& SSLCryptClass() { return *m_crypt; }
    TDFeSSLHttpClass& SSLHttpClass() { return *m_http; }
    TDFeSSLXmlSignClass& SSLXmlSignClass() { return *m_xmlSign; }
    std::recursive_mutex& SecaoCritica() { return m_secao; }

  private:
    void Inicializar();
    void LiberarEnviosAbandonados(bool esperar);

    TSSLCryptLib m_sslCryptLib = TSSLCryptLib::cryNone;
    TSSLHttpLib m_sslHttpLib = TSSLHttpLib::httpNone;
    TSSLXmlSignLib m_sslXmlSignLib = TSSLXmlSignLib::xsNone;
    TSSLType m_sslType = TSSLType::LT_TLSv1_2;
    TSSLDgst m_sslDgst = TSSLDgst::dgstSHA1;
    TSSLStoreLocation m_storeLocation = TSSLStoreLocation::slCurrentUser;
    QString m_storeName;
    QString m_urlPFX;
    QByteArray m_dadosPFX;
    QString m_arquivoPFX;
    QString m_numeroSerie;
    TSenhaEmbaralhada m_senha;
    std::atomic<bool> m_senhaRecusada{false};
    TSenhaGuardada m_senhaGuardada;
    QString m_proxyHost, m_proxyPort, m_proxyUser, m_proxyPass;
    int m_timeOut = 5000;
    qint64 m_limiteResposta = 0;
    bool m_timeOutPorThread = false;
    QString m_nameSpaceURI;
    std::atomic<bool> m_useCertificateHTTP{true};
    QString m_arquivoCA;
    QString m_moduloPKCS11;

    std::recursive_mutex m_secao;
    std::unique_ptr<TDFeSSLCryptClass> m_crypt;
    std::unique_ptr<TDFeSSLHttpClass> m_http;
    std::unique_ptr<TDFeSSLXmlSignClass> m_xmlSign;
    std::vector<std::unique_ptr<TDFeSendThread>> m_enviosAbandonados;
};
