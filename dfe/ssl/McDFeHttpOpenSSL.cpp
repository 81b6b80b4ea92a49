/*
 * Turns the fields set on the base class and the settings of the TDFeSSL facade into one HTTP
 * request and runs it through a client object. ExecutarRequisicao drives the exchange: it has
 * ConfigurarConexao rebuild the request, adds method and URL, then copies the answer back into the
 * base class. A failure leaves its text in m_ultimoErro and is thrown as EMcDFeException.
 */
#include "dfe/ssl/McDFeHttpOpenSSL.h"

#include "platform/net/ClienteHttp.h"

#include <openssl/crypto.h>

// Defined here because the header only declares it, which keeps the net request type out of the
// header.
struct TDFeHttpOpenSSL::Requisicao {
    net::RequisicaoHttp http;
};

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSL* ssl)
    : TDFeSSLHttpClass(ssl), m_cliente(std::make_unique<net::ClienteHttp>()),
      m_requisicao(std::make_unique<Requisicao>()) {}

// Defaulted here, where Requisicao and ClienteHttp are complete types: the unique_ptr members
// cannot delete incomplete ones.
TDFeHttpOpenSSL::~TDFeHttpOpenSSL() = default;

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpOpenSSL::NovaInstancia(TDFeSSL* ssl) const {
    return std::make_unique<TDFeHttpOpenSSL>(ssl);
}

QList<QByteArray> TDFeHttpOpenSSL::CabecalhosEnviados() const {
    return m_requisicao->http.cabecalhos;
}

// Starts from an empty request, so no header, key or password of the previous exchange carries
// over. Method and URL are not set here; ExecutarRequisicao adds them afterwards.
void TDFeHttpOpenSSL::ConfigurarConexao() {
    TDFeSSLHttpClass::ConfigurarConexao();
    m_requisicao->http = net::RequisicaoHttp();
    m_ultimoErro.clear();
    // Each request's failure is its own: one refused here is not told with the last exchange's error.
    m_cliente->EsquecerErro();
    net::RequisicaoHttp& r = m_requisicao->http;

    r.proxyHost = m_ssl->ProxyHost();
    r.proxyPorta = m_ssl->ProxyPort();
    r.proxyUsuario = m_ssl->ProxyUser();
    r.proxySenha = m_ssl->ProxyPass();
    r.tipoConteudo = m_mimeType.toUtf8();
    r.agente = Agente;
    if (!m_soapAction.isEmpty())
        r.cabecalhos << "SOAPAction: \"" + m_soapAction.toUtf8() + "\"";
    for (const QString& linha : m_headerReq)
        r.cabecalhos << linha.toUtf8();

    if (m_ssl->UseCertificateHTTP()) {
        r.tls.certificadoPkcs12 = m_ssl->SSLCryptClass().ObterDadosPFX();
        if (!r.tls.certificadoPkcs12.isEmpty())
            r.tls.senhaPkcs12 = m_ssl->Senha();
        else // a certificate without PKCS#12 bytes (a token's) is presented from its loaded key
            m_ssl->SSLCryptClass().ChaveECertificadoTls(&r.tls.chavePrivada, &r.tls.certificado,
                                                        &r.tls.guardaChave);
    }

    // Only TLS 1.2 and later are offered; older protocol choices are refused up front.
    switch (m_ssl->SSLType()) {
    // The text is also kept in m_ultimoErro, so DescricaoUltimoErro can still give it after the
    // throw.
    case TSSLType::LT_SSLv2:
    case TSSLType::LT_SSLv3:
    case TSSLType::LT_TLSv1:
    case TSSLType::LT_TLSv1_1:
        m_ultimoErro =
            QStringLiteral("%1, não suporta %2")
                .arg(QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)), NomeSSLType(m_ssl->SSLType()));
        throw EMcDFeException(m_ultimoErro);
    case TSSLType::LT_TLSv1_3:
        r.tls.versaoMinima = net::VersaoTls::TLSv1_3;
        break;
    default:
        r.tls.versaoMinima = net::VersaoTls::TLSv1_2;
        break;
    }
    r.tls.arquivoCA = m_ssl->ArquivoCA();
    r.tempoLimiteMs = m_ssl->TimeOut();
    r.limiteCorpo = m_ssl->LimiteResposta();
    r.corpo = m_dataReq;
    r.hostSemPorta = true;
}

// The client's own text wins; m_ultimoErro serves for failures raised before the client ran.
QString TDFeHttpOpenSSL::DescricaoUltimoErro() {
    const QString socket = m_cliente->DescricaoErro();
    return socket.isEmpty() ? m_ultimoErro : socket;
}

void TDFeHttpOpenSSL::ExecutarRequisicao() {
    net::RequisicaoHttp& r = m_requisicao->http;
    // The password lives in the request only while the exchange runs.
    struct Limpeza {
        net::RequisicaoHttp& r;
        ~Limpeza() {
            r.tls.senhaPkcs12.fill(QLatin1Char('\0'));
            r.tls.senhaPkcs12.clear();
            r.proxySenha.clear();
        }
    } limpeza{r};
    ConfigurarConexao();
    r.metodo = m_metodo.toUtf8();
    r.url = m_url;
    net::RespostaHttp resposta;
    const bool ok = m_cliente->Executar(r, resposta);
    // Both codes are copied before the result is tested, so a failed exchange reports them too.
    m_codigoErroHTTP = resposta.codigoHttp;
    m_codigoErroInterno = m_cliente->CodigoErro();
    if (!ok) {
        // The URL is filled in last: an escape in it such as %20 would be taken for a placeholder
        // by a later arg().
        m_ultimoErro = QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                           .arg(m_codigoErroInterno)
                           .arg(m_codigoErroHTTP)
                           .arg(m_url) +
                       QStringLiteral("\r\n") + DescricaoUltimoErro();
        throw EMcDFeException(m_ultimoErro);
    }
    m_dataResp = resposta.corpo;
    m_headerResp.clear();
    for (const QByteArray& linha : resposta.cabecalhos)
        m_headerResp << QString::fromUtf8(linha);
}

void TDFeHttpOpenSSL::Abortar() {
    m_cliente->Abortar();
}
