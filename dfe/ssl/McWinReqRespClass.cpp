/*
 * Runs an HTTP or HTTPS request through a libcurl-backed client and reports failures as
 * WinINet-style numbers with Portuguese texts. Execute drives the steps in a fixed order (reset,
 * session, connection, request, send, receive) and goes back to the connection step for each
 * redirect it follows. The steps share one request object, one response object and one client, and
 * the client outlives a run. A failed step sets InternalErrorCode first and then throws through
 * Falhar, which builds the message from it. AbortRequest can interrupt a run from another thread:
 * an atomic flag is checked between steps, and a mutex covers its access to the client.
 */
#include "dfe/ssl/McWinReqRespClass.h"

#include "platform/net/ClienteHttp.h"

#include <QUrl>

#include <curl/curl.h>

namespace {

// The platform's own time-out when none is set: a silent server must not hang the program.
constexpr int kTimeOutPlataformaMs = 60000;
constexpr qsizetype kBloco = 32768;

// Tells whether the port can be left out of the Host header. The ports are compared as text and
// must fit the protocol: https with 80 is not a default and stays in the header.
bool portaPadrao(const QString& protocolo, const QString& porta) {
    return (protocolo == QLatin1String("https") && porta == QLatin1String("443")) ||
           (protocolo == QLatin1String("http") && porta == QLatin1String("80"));
}

} // namespace

TMcWinReqResp::TMcWinReqResp()
    : m_requisicao(std::make_unique<net::RequisicaoHttp>()),
      m_resposta(std::make_unique<net::RespostaHttp>()) {
    Clear();
}

// Defined here because destroying the unique_ptr members needs the complete net types, which
// ClienteHttp.h brings in.
TMcWinReqResp::~TMcWinReqResp() = default;

// Puts the request settings back to their defaults. The URL, the proxy settings and ArquivoCA are
// not touched, so they carry over to the next request.
void TMcWinReqResp::Clear() {
    Data.clear();
    HeaderReq.clear();
    HeaderResp.clear();
    TimeOut = 10000;
    LimiteResposta = 0;
    m_method = QStringLiteral("GET");
    MimeType = QStringLiteral("text/html");
    Charset = QStringLiteral("utf-8");
    SOAPAction.clear();
    CertContext = TCertificadoReqResp();
    SSLType = TSSLType::LT_all;
    RedirectCount = 0;
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

void TMcWinReqResp::SetURL(const QString& url) {
    if (url == m_url)
        return;
    m_url = url;
    QString resto = url;
    const qsizetype marca = resto.indexOf(QLatin1String("://"));
    m_protocol = marca >= 0 ? resto.left(marca).toLower() : QStringLiteral("http");
    if (marca >= 0)
        resto = resto.mid(marca + 3);
    const qsizetype barra = resto.indexOf(u'/');
    const QString autoridade = barra >= 0 ? resto.left(barra) : resto;
    m_path = barra >= 0 ? resto.mid(barra) : QStringLiteral("/");
    const qsizetype doisPontos = autoridade.lastIndexOf(u':');
    // The last colon marks the port, so "[::1]:8080" splits correctly. An authority ending in "]"
    // is an IPv6 literal without a port: its colons belong to the address and the protocol's
    // default port applies.
    if (doisPontos >= 0 && !autoridade.endsWith(u']')) {
        m_host = autoridade.left(doisPontos);
        m_port = autoridade.mid(doisPontos + 1);
    } else {
        m_host = autoridade;
        m_port = m_protocol == QLatin1String("https") ? QStringLiteral("443") : QStringLiteral("80");
    }
}

// An empty, non-numeric or zero port counts as not set, and the host is returned alone.
QString TMcWinReqResp::GetProxyHostAndPort() const {
    bool numero = false;
    const int porta = ProxyPort.toInt(&numero);
    return numero && porta != 0 ? ProxyHost + u':' + ProxyPort : ProxyHost;
}

// Keeps one line per header name: the first line with that name, compared without regard to case,
// is overwritten in place, and a new line is added when there is none.
void TMcWinReqResp::SetHeader(const QString& nome, const QString& valor) {
    const QString linha = nome + QStringLiteral(": ") + valor;
    for (QString& l : HeaderReq)
        if (l.section(u':', 0, 0).trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            l = linha;
            return;
        }
    HeaderReq << linha;
}

// Brings HeaderReq up to date from the current fields and also returns it as CRLF-ended text.
// SetHeaderReq calls it for the first effect and ignores the text.
QString TMcWinReqResp::CalculateHeaderReq() {
    QString host = QStringLiteral("Host: ") + m_host;
    if (!portaPadrao(m_protocol, m_port))
        host += u':' + m_port;
    // Any Host line already there is dropped before the new one goes in front, so the header
    // always matches the host and port of the current URL.
    HeaderReq.removeIf(
        [](const QString& l) { return l.startsWith(QLatin1String("Host:"), Qt::CaseInsensitive); });
    HeaderReq.prepend(host);
    if (!MimeType.isEmpty())
        SetHeader(QStringLiteral("Content-Type"),
                  Charset.isEmpty() ? MimeType : MimeType + QStringLiteral("; charset=") + Charset);
    if (!Charset.isEmpty())
        SetHeader(QStringLiteral("Accept-Charset"), Charset);
    // The action is sent between quotes, with inner quotes doubled: a"b goes out as "a""b". The
    // replacement works on a copy because QString::replace changes the string it is called on.
    if (!SOAPAction.isEmpty())
        SetHeader(QStringLiteral("SOAPAction"),
                  u'"' + QString(SOAPAction).replace(u'"', QStringLiteral("\"\"")) + u'"');
    return HeaderReq.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Builds the text for an error number: 12002 gives "Erro: 12002 - TimeOut de Requisição". Zero has
// no text and gives an empty string, without the prefix.
QString TMcWinReqResp::GetWinInetError(int codigo) const {
    static const QHash<int, QString> tabela = {
        {12002, QStringLiteral("TimeOut de Requisição")},
        {12007, QStringLiteral("O nome do servidor não pode ser resolvido")},
        {12029, QStringLiteral("Conexão com o Servidor falhou")},
        {12030, QStringLiteral("A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL "
                               "incompatível foi encontrado")},
        {12031, QStringLiteral("A conexão com o servidor foi redefinida")},
        {12045, QStringLiteral("Certificado raiz não é confiável pelo provedor de confiança")},
        {12057,
         QStringLiteral("Revogação do Certificado não pode ser verificada porque o servidor de revogação "
                        "está offline")},
        {12157, QStringLiteral("Erro relacionado ao Canal Seguro")},
        {12175, QStringLiteral("Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) "
                               "enviado pelo servidor")},
        {12185,
         QStringLiteral("O contexto para o certificado de cliente SSL não tem uma chave privada associada "
                        "a ele. O certificado de cliente pode ter sido importado para o computador sem a "
                        "chave privada")},
        {12186, QStringLiteral("Falha ao obter a Chave Privada do Certificado para comunicação segura")},
    };
    // No system message table here: the table, else the transport's own description of its failure.
    QString texto = tabela.value(codigo);
    // The transport's description belongs to the last failure, so it is used just when the number
    // asked about is that failure's.
    if (texto.isEmpty() && codigo != 0 && codigo == InternalErrorCode)
        texto = m_descricaoTransporte;
    QString resultado = texto;
    if (codigo != 0)
        resultado = QString::number(codigo) + QStringLiteral(" - ") + texto;
    // The server's certificate refused: which authorities were trusted, and the setting that adds more.
    if (codigo == ErroCertificadoServidor)
        resultado += QStringLiteral(" (") + net::ConfiancaArquivoCA(ArquivoCA) + u')';
    if (!resultado.isEmpty())
        resultado.prepend(QStringLiteral("Erro: "));
    return resultado;
}

// Translates a curl result into the numbers GetWinInetError knows. Unlisted codes pass through
// unchanged; they are far below the 12000 range, so they miss the table and get the transport's
// own description.
int TMcWinReqResp::CodigoDoCurl(int codigoCurl) {
    switch (codigoCurl) {
    case CURLE_OPERATION_TIMEDOUT:
        return ErroTimeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ErroNomeNaoResolvido;
    case CURLE_COULDNT_CONNECT:
        return ErroConexaoFalhou;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return ErroConexaoEncerrada;
    case CURLE_GOT_NOTHING:
        return ErroConexaoRedefinida;
    case CURLE_PEER_FAILED_VERIFICATION:
        return ErroCertificadoServidor;
    case CURLE_SSL_CERTPROBLEM:
        return ErroChavePrivada;
    case CURLE_SSL_CONNECT_ERROR:
        return ErroCanalSeguro;
    case CURLE_ABORTED_BY_CALLBACK:
        return ErroAbortado;
    default:
        return codigoCurl;
    }
}

// Expects the raw curl code, not the number CodigoDoCurl returns. Time-outs, name resolution and
// refused connections have no case of their own and are reported as a failure to send.
QString TMcWinReqResp::PassoDaFalha(int codigoCurl) {
    // One exchange does every step; the step named is the one the failure belongs to.
    switch (codigoCurl) {
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("Falha abrindo Sessão HTTP.");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Falha abrindo Requisição HTTP.");
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
        // The server certificate's validation could not be set up (its trust or revocation file).
        return QStringLiteral("Falha ajustando parâmetros de segurança na Conexão.");
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
        return QStringLiteral("Falha ajustando certificado na Conexão.");
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Falha ao Receber Resposta.");
    case CURLE_PARTIAL_FILE:
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("Falha ao Ler Dados da Resposta.");
    default:
        return QStringLiteral("Falha Enviando a Requisição.");
    }
}

// Never returns: callers count on the throw to stop the run. InternalErrorCode must be set before
// the call, since the message is built from it; the HTTP status received so far is kept for the
// caller.
void TMcWinReqResp::Falhar(const QString& passo) {
    HTTPResultCode = m_resposta->codigoHttp;
    throw EMcWinReqResp(passo + u' ' + GetWinInetError(InternalErrorCode));
}

// Called between steps so that an abort arriving while no exchange is running still ends the run.
// It also rejects a step called outside an open session.
void TMcWinReqResp::ConferirAbortado() {
    if (m_abortado.load() || !m_sessaoAberta)
        throw EMcWinReqResp(QStringLiteral("Conexão foi abortada"));
}

// The flag is raised before the lock is taken, so the next check sees it even if the client is not
// there yet. Send runs the exchange without holding this lock; otherwise the abort would wait for
// the very exchange it has to interrupt.
void TMcWinReqResp::AbortRequest() {
    m_abortado.store(true);
    std::lock_guard trava(m_travaCliente);
    if (m_cliente && m_sessaoAberta)
        m_cliente->Abortar();
}

// ----------------------------------------------------------------------------------------------- the steps

void TMcWinReqResp::ResetRequest() {
    CloseHandles();
    HeaderResp.clear();
    RedirectCount = 0;
    m_abortado.store(false);
}

bool TMcWinReqResp::SetConnectionSSL() {
    if (m_protocol != QLatin1String("https"))
        return true;
    switch (SSLType) {
    case TSSLType::LT_TLSv1_3:
        m_requisicao->tls.versaoMinima = net::VersaoTls::TLSv1_3;
        return true;
    case TSSLType::LT_SSLv2:
    case TSSLType::LT_SSLv3:
    case TSSLType::LT_TLSv1:
    case TSSLType::LT_TLSv1_1:
        // Broken protocols are never offered: TLS 1.2 is the floor.
        InternalErrorCode = ErroCanalSeguro;
        return false;
    // Every other setting, including the LT_all that Clear puts in place, takes TLS 1.2 as the
    // minimum version.
    default:
        m_requisicao->tls.versaoMinima = net::VersaoTls::TLSv1_2;
        return true;
    }
}

void TMcWinReqResp::OpenSession() {
    // Without a proxy of its own the exchange takes the user's, which the HTTP client reads from the
    // environment.
    *m_requisicao = net::RequisicaoHttp();
    // The request was just replaced by a new one, so everything below has to be filled in again
    // for this run. These values then hold for all redirects, because Execute does not come back
    // to this step.
    m_requisicao->agente = Agente();
    m_requisicao->proxyHost = ProxyHost;
    if (!ProxyHost.isEmpty())
        m_requisicao->semProxy = SemProxy();
    bool numero = false;
    const int porta = ProxyPort.toInt(&numero);
    m_requisicao->proxyPorta = numero && porta != 0 ? ProxyPort : QString();
    {
        // AbortRequest reads the client pointer and the session flag under the same lock, so it
        // never meets a client half created.
        std::lock_guard trava(m_travaCliente);
        if (!m_cliente)
            m_cliente = std::make_unique<net::ClienteHttp>();
        m_sessaoAberta = true;
    }
    // TimeOut is in milliseconds: the default of Clear gives 10 seconds, while zero or a negative
    // value falls back to the platform's 60.
    m_requisicao->tempoLimiteMs = TimeOut > 0 ? TimeOut : kTimeOutPlataformaMs;
    m_requisicao->limiteCorpo = LimiteResposta;
    m_requisicao->tls.arquivoCA = ArquivoCA;
    if (!SetConnectionSSL())
        Falhar(QStringLiteral("Falha ajustando SSL."));
}

void TMcWinReqResp::OpenConnection() {
    ConferirAbortado();
    // No connection is made here, since libcurl connects during Send. An empty host is caught
    // early and reported as a name that could not be resolved.
    if (m_host.isEmpty()) {
        InternalErrorCode = ErroNomeNaoResolvido;
        Falhar(QStringLiteral("Falha abrindo Conexão HTTP."));
    }
}

void TMcWinReqResp::OpenRequest() {
    ConferirAbortado();
    net::RequisicaoHttp& r = *m_requisicao;
    r.metodo = m_method.toUtf8();
    r.url = m_protocol + QStringLiteral("://") + m_host + u':' + m_port + m_path;
    // The same request object serves each redirect, so the certificate of the previous hop is
    // removed first. A hop from https to http therefore goes out without it.
    r.tls.certificadoPkcs12.clear();
    r.tls.chavePrivada = nullptr;
    r.tls.certificado = nullptr;
    r.tls.guardaChave.reset();
    if (m_protocol == QLatin1String("https") && !CertContext.Vazio()) {
        r.tls.certificadoPkcs12 = CertContext.Pkcs12;
        r.tls.senhaPkcs12 = CertContext.Senha;
        r.tls.chavePrivada = CertContext.Chave;
        r.tls.certificado = CertContext.Certificado;
        r.tls.guardaChave = CertContext.GuardaChave;
    }
    ConferirAbortado();
    // A user name made of blanks counts as none, and a password is passed on just when there is a
    // user. Values that are kept go unchanged, with their surrounding spaces.
    r.proxyUsuario = ProxyUser.trimmed().isEmpty() ? QString() : ProxyUser;
    r.proxySenha = r.proxyUsuario.isEmpty() || ProxyPass.trimmed().isEmpty() ? QString() : ProxyPass;
}

bool TMcWinReqResp::SetHeaderReq() {
    CalculateHeaderReq();
    QList<QByteArray> linhas;
    for (const QString& l : std::as_const(HeaderReq))
        linhas << l.toUtf8();
    m_requisicao->cabecalhos = linhas;
    return true;
}

void TMcWinReqResp::Send() {
    ConferirAbortado();
    if (!SetHeaderReq())
        Falhar(QStringLiteral("Falha ajustando o Cabeçalho da Requisição."));
    ConferirAbortado();
    m_requisicao->corpo = Data;
    // Receive counts its position from here; without the reset, the body of a second exchange
    // would be read from where the first one ended.
    m_lido = 0;
    // One libcurl exchange carries the connection, the send and the answer.
    const bool ok = m_cliente->Executar(*m_requisicao, *m_resposta);
    // The request gives up the certificate password as soon as the exchange returns, whether it
    // worked or not. OpenRequest must therefore run before each Send to supply it again from
    // CertContext.
    m_requisicao->tls.senhaPkcs12.fill(u'\0');
    m_requisicao->tls.senhaPkcs12.clear();
    if (!ok) {
        InternalErrorCode = CodigoDoCurl(m_cliente->CodigoErro());
        m_descricaoTransporte = m_cliente->DescricaoErro();
        // An interrupted exchange also comes back as a curl failure, so the flag is checked first
        // to report the abort as such and not as a network error.
        if (m_abortado.load())
            throw EMcWinReqResp(QStringLiteral("Conexão foi abortada"));
        Falhar(PassoDaFalha(m_cliente->CodigoErro()));
    }
    // Extra headers set by the caller serve a single successful exchange and must be set again for
    // the next run.
    HeaderReq.clear();
}

// The whole answer is already in memory after Send, so this only copies it. Bytes are appended:
// what the caller left in resposta stays in front of the body unless a redirect clears it.
void TMcWinReqResp::Receive(QByteArray& resposta) {
    ConferirAbortado();
    HeaderResp.clear();
    for (const QByteArray& l : std::as_const(m_resposta->cabecalhos))
        HeaderResp << QString::fromUtf8(l);
    const QByteArray& corpo = m_resposta->corpo;
    while (m_lido < corpo.size()) {
        // The last block takes what remains: a body of 70000 bytes is copied as 32768, 32768 and
        // 4464.
        const qsizetype n = std::min(kBloco, corpo.size() - m_lido);
        resposta.append(corpo.constData() + m_lido, n);
        m_lido += n;
    }
}

QString TMcWinReqResp::GetURLBasePath() const {
    return m_url.left(m_url.lastIndexOf(u'/') + 1);
}

void TMcWinReqResp::AdjustForRedirection() {
    ++RedirectCount;
    QString local;
    for (const QString& l : std::as_const(HeaderResp))
        if (l.startsWith(QLatin1String("Location:"), Qt::CaseInsensitive)) {
            // Nine is the length of "Location:". Anything from the first semicolon on is cut off.
            local = l.mid(9).section(u';', 0, 0).trimmed();
            break;
        }
    // A target starting with "//" names a new host but no protocol, so the current one is put in
    // front.
    if (local.startsWith(QLatin1String("//")))
        SetURL(m_protocol + u':' + local);
    else if (local.contains(QLatin1String("://")) ||
             local.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        SetURL(local);
    else
        SetURL(GetURLBasePath() + local);
    Data.clear();
    HeaderReq.clear();
    HeaderResp.clear();
    MimeType = QStringLiteral("text/html");
    // A 303 turns any other method into GET, while 301 and 302 do so just for POST: a HEAD
    // answered with 302 stays a HEAD.
    if ((m_method != QLatin1String("GET") && HTTPResultCode == 303) ||
        ((HTTPResultCode == 301 || HTTPResultCode == 302) && m_method == QLatin1String("POST")))
        m_method = QStringLiteral("GET");
}

// Up to ten redirects are followed. With the count at ten, a further redirect answer is handed to
// the caller as the final result, with its 3xx status.
bool TMcWinReqResp::FollowRedirect() {
    const int s = HTTPResultCode;
    return (s == 301 || s == 302 || s == 303 || s == 307) && RedirectCount < 10;
}

// The client stays (with its connection and TLS session); an abort that came too late for this exchange
// must not stop the next one.
void TMcWinReqResp::CloseHandles() {
    std::lock_guard trava(m_travaCliente);
    m_sessaoAberta = false;
    if (m_cliente)
        m_cliente->DescartarAbortar();
}

void TMcWinReqResp::Execute(QByteArray& resposta) {
    // Closes the session on every way out, including the exceptions thrown by the steps.
    struct Fechar {
        TMcWinReqResp* r;
        ~Fechar() { r->CloseHandles(); }
    } fechar{this};
    // Leftovers of an earlier run go before OpenSession, because a failure there already reads the
    // response's status through Falhar.
    ResetRequest();
    *m_resposta = net::RespostaHttp();
    m_descricaoTransporte.clear();
    OpenSession();
    OpenConnection();
    OpenRequest();
    for (;;) {
        Send();
        Receive(resposta);
        // Reaching this point means the exchange worked, so the error number of an earlier failure
        // is cleared. An HTTP status such as 500 is not a failure here: the caller has to look at
        // HTTPResultCode.
        InternalErrorCode = 0;
        HTTPResultCode = m_resposta->codigoHttp;
        if (!FollowRedirect())
            break;
        AdjustForRedirection();
        // The body of the redirect answer is discarded, so the caller receives the content of the
        // last exchange alone.
        resposta.clear();
        OpenConnection();
        OpenRequest();
    }
}
