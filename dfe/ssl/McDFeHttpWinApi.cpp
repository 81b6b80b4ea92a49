/*
 * Runs an exchange through a TMcWinReqResp object, of the WinINet or the WinHTTP kind, chosen at
 * construction. ConfigurarConexao copies the base class fields and the facade's settings into that
 * object, and ExecutarRequisicao executes it and brings back body, headers and codes. The
 * certificate data stays in the request object only for the length of the exchange.
 */
#include "dfe/ssl/McDFeHttpWinApi.h"

// A null facade is accepted here and gives the WinHTTP kind.
TDFeHttpWinHttp::TDFeHttpWinHttp(TDFeSSL* ssl) : TDFeSSLHttpClass(ssl) {
    if (ssl && ssl->SSLHttpLib() == TSSLHttpLib::httpWinINet)
        m_reqResp = std::make_unique<TMcWinINetReqResp>();
    else
        m_reqResp = std::make_unique<TMcWinHTTPReqResp>();
}

TDFeHttpWinHttp::~TDFeHttpWinHttp() = default;

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpWinHttp::NovaInstancia(TDFeSSL* ssl) const {
    auto novo = std::make_unique<TDFeHttpWinHttp>(ssl);
    // The send thread's back-end makes the same kind of request as this one.
    if (dynamic_cast<const TMcWinINetReqResp*>(m_reqResp.get()))
        novo->m_reqResp = std::make_unique<TMcWinINetReqResp>();
    return novo;
}

void TDFeHttpWinHttp::ConfigurarConexao() {
    TDFeSSLHttpClass::ConfigurarConexao();
    TMcWinReqResp& r = *m_reqResp;
    r.Clear();
    r.ProxyHost = m_ssl->ProxyHost();
    r.ProxyPort = m_ssl->ProxyPort();
    r.ProxyUser = m_ssl->ProxyUser();
    r.ProxyPass = m_ssl->ProxyPass();
    r.SetURL(m_url);
    r.SetMethod(m_metodo);
    r.MimeType = m_mimeType;
    r.SOAPAction = m_soapAction;
    r.HeaderReq << m_headerReq;
    if (m_ssl->UseCertificateHTTP()) {
        TDFeSSLCryptClass& crypt = m_ssl->SSLCryptClass();
        // The load has to come first: ChaveECertificadoTls only hands out the key and certificate
        // already held.
        crypt.CarregarCertificadoSeNecessario();
        r.CertContext.Pkcs12 = crypt.ObterDadosPFX();
        if (!r.CertContext.Pkcs12.isEmpty())
            r.CertContext.Senha = m_ssl->Senha();
        else
            crypt.ChaveECertificadoTls(&r.CertContext.Chave, &r.CertContext.Certificado,
                                       &r.CertContext.GuardaChave);
    }
    r.SSLType = m_ssl->SSLType();
    r.TimeOut = m_ssl->TimeOut();
    r.LimiteResposta = m_ssl->LimiteResposta();
    r.ArquivoCA = m_ssl->ArquivoCA();
    r.Data = m_dataReq;
}

void TDFeHttpWinHttp::ExecutarRequisicao() {
    // Runs on success and on a throw alike, so the codes of a failed Execute still reach the base
    // class. Replacing CertContext also drops GuardaChave, which for a token keeps its slots and
    // module in use.
    struct Copiar {
        TDFeHttpWinHttp* b;
        ~Copiar() {
            b->m_codigoErroHTTP = b->m_reqResp->HTTPResultCode;
            b->m_codigoErroInterno = b->m_reqResp->InternalErrorCode;
            b->m_reqResp->CertContext.Senha.fill(u'\0');
            b->m_reqResp->CertContext = TCertificadoReqResp();
        }
    } copiar{this};
    ConfigurarConexao();
    m_reqResp->Execute(m_dataResp);
    m_headerResp = m_reqResp->HeaderResp;
}

// Works from the code saved by the last ExecutarRequisicao, not from the request object's current
// one.
QString TDFeHttpWinHttp::DescricaoUltimoErro() {
    return m_reqResp->GetWinInetError(m_codigoErroInterno);
}

void TDFeHttpWinHttp::Abortar() {
    m_reqResp->AbortRequest();
}
