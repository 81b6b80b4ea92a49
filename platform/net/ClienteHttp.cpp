/*
 * Runs one HTTP(S) exchange at a time on a libcurl easy handle that outlives the exchange.
 * Executar prepares the TLS state, renews the handle if that state changed, sets the options anew
 * from the request and blocks in curl_easy_perform. Meanwhile libcurl calls back into the
 * functions at the top, which share one Contexto: they feed the body, collect headers, route the
 * answer to memory or to the destination, and watch the abort flag. Afterwards the flags left in
 * Contexto and libcurl's code decide the error text.
 */
#include "platform/net/ClienteHttp.h"

#include "platform/net/TlsCurl.h"

#include <curl/curl.h>

#include <QIODevice>

namespace net {

namespace {

// What the callbacks share during one Executar. It lives on that call's stack and owns nothing:
// the pointers lead to the caller's request and answer and to the client's handle and abort flag.
// excedeu and falhaEscrita record why Escrever refused data, which libcurl's return code alone
// does not tell.
struct Contexto {
    void* curl;
    const RequisicaoHttp* req;
    RespostaHttp* resposta;
    std::atomic<bool>* abortar;
    bool falhaEscrita = false;
    qint64 recebido = 0;
    bool excedeu = false;
};

// Takes each piece of the body. Returning less than the size offered makes libcurl end the
// transfer with a write error, so 0 is the way to stop here.
size_t Escrever(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto* ctx = static_cast<Contexto*>(usuario);
    const size_t total = tamanho * n;
    // The piece is counted before the check and refused whole: with a limit of 1000 and 900 bytes
    // received, a piece of 200 makes 1100, and only the first 900 are kept.
    ctx->recebido += qint64(total);
    if (ctx->req->limiteCorpo > 0 && ctx->recebido > ctx->req->limiteCorpo) {
        ctx->excedeu = true;
        return 0;
    }
    // Only a successful answer's body is the data asked for: an error page never lands in the destination.
    long codigo = 0;
    curl_easy_getinfo(static_cast<CURL*>(ctx->curl), CURLINFO_RESPONSE_CODE, &codigo);
    if (!ctx->req->destino || codigo < 200 || codigo > 299) {
        ctx->resposta->corpo.append(dados, qsizetype(total));
    } else if (ctx->req->destino->write(dados, qint64(total)) != qint64(total)) {
        ctx->falhaEscrita = true;
        return 0;
    }
    return total;
}

// Feeds the streamed body. 0 tells libcurl that the body has ended, so a read error (-1) has to
// become the abort code and not a size.
size_t Ler(char* destino, size_t tamanho, size_t n, void* usuario) {
    auto* ctx = static_cast<Contexto*>(usuario);
    const qint64 lido = ctx->req->corpoArquivo->read(destino, qint64(tamanho * n));
    return lido < 0 ? CURL_READFUNC_ABORT : size_t(lido);
}

// Rewinds a streamed body when a redirect sends it again.
int Posicionar(void* usuario, curl_off_t deslocamento, int origem) {
    auto* ctx = static_cast<Contexto*>(usuario);
    if (origem != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    return ctx->req->corpoArquivo->seek(qint64(deslocamento)) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

// Receives one header line per call, the status line included, without a terminating zero. A
// redirect from 302 to 200 brings two sets: the second "HTTP/" line empties the list, so only the
// final answer's headers remain. The return value is the untrimmed size, because any other number
// would end the transfer.
size_t Cabecalho(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto* ctx = static_cast<Contexto*>(usuario);
    QByteArray linha(dados, qsizetype(tamanho * n));
    linha = linha.trimmed();
    if (linha.startsWith("HTTP/"))
        ctx->resposta->cabecalhos.clear(); // an interim answer (100 Continue) or a new one
    else if (!linha.isEmpty())
        ctx->resposta->cabecalhos.append(linha);
    return tamanho * n;
}

// libcurl calls this repeatedly, also while no data moves, so an abort is noticed even with a
// silent server. A result other than 0 ends the exchange with CURLE_ABORTED_BY_CALLBACK.
int Progresso(void* usuario, curl_off_t totalBaixar, curl_off_t baixado, curl_off_t, curl_off_t) {
    auto* ctx = static_cast<Contexto*>(usuario);
    if (ctx->req->aoReceber)
        ctx->req->aoReceber(qint64(totalBaixar), qint64(baixado));
    return ctx->abortar->load() ? 1 : 0;
}

// The host of the URL as it goes in a Host header without port (IPv6 keeps its brackets).
QByteArray HostDaUrl(const QByteArray& url) {
    CURLU* u = curl_url();
    QByteArray host;
    if (curl_url_set(u, CURLUPART_URL, url.constData(), 0) == CURLUE_OK) {
        char* h = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h)
            host = h;
        curl_free(h);
    }
    curl_url_cleanup(u);
    return host;
}

} // namespace

// libcurl is set up at the first request: a facade that never sends never loads it.
ClienteHttp::ClienteHttp() : m_tls(std::make_unique<detalhe::EstadoTls>()) {}

// The connections (and the TLS contexts holding the client key) close before the TLS state, which
// holds what keeps a token's key usable, goes.
ClienteHttp::~ClienteHttp() {
    // With no request sent the handle is still null, which curl_easy_cleanup accepts.
    curl_easy_cleanup(static_cast<CURL*>(m_curl));
    m_tls.reset();
}

// Blocks until the exchange ends, and the callbacks run on the calling thread. The handle and the
// error fields have no lock, so one client serves one Executar at a time; the atomic abort flag is
// what another thread may touch.
bool ClienteHttp::Executar(const RequisicaoHttp& req, RespostaHttp& resposta) {
    resposta = RespostaHttp();
    m_codigoErro = 0;
    m_descricaoErro.clear();
    const QByteArray url = req.url.toUtf8();
    // Taken before Preparar, which may change the state; the comparison further down needs the
    // earlier value.
    const QByteArray tlsAntes = m_tls->Assinatura();
    // The open connections may hold the key in force: what keeps it usable stays until they are closed.
    const std::shared_ptr<const void> guardaAntes = m_tls->GuardaChave();
    QString erroTls;
    const CURLcode rcTls = m_tls->Preparar(req.tls, erroTls);
    // A TLS preparation failure stops only an https address; a plain http request goes on. The
    // abort flag is cleared here too, since this refused exchange also counts as the one an
    // earlier Abortar was meant for.
    if (rcTls != CURLE_OK && url.toLower().startsWith("https:")) {
        m_abortar.store(false);
        m_codigoErro = int(rcTls);
        m_descricaoErro = erroTls;
        return false;
    }
    // Connections and TLS sessions opened under other trust or another certificate are dropped.
    if (m_curl && !tlsAntes.isEmpty() && tlsAntes != m_tls->Assinatura()) {
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
    }
    if (!m_curl) {
        detalhe::IniciarCurl();
        m_curl = curl_easy_init();
    }
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        m_codigoErro = CURLE_FAILED_INIT;
        m_descricaoErro = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return false;
    }
    // Drops the options of the previous exchange but keeps open connections, the DNS cache and TLS
    // sessions. Whatever a request needs must therefore be set again below, TLS included.
    curl_easy_reset(curl);

    char erro[CURL_ERROR_SIZE] = {0};
    Contexto ctx{curl, &req, &resposta, &m_abortar};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which would be unsuitable in a program
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // With tempoLimiteMs 5000 and tempoConexaoMs 0, connecting may take up to the full 5000 ms;
    // with tempoConexaoMs 2000 it fails after 2000. The connecting time counts within the total.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(req.tempoLimiteMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     long(req.tempoConexaoMs > 0 ? req.tempoConexaoMs : req.tempoLimiteMs));
    // Refuses an answer whose announced length is over the limit before its body is read. An
    // answer that announces no length is caught by the count in Escrever.
    if (req.limiteCorpo > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(req.limiteCorpo));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Escrever);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Cabecalho);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ctx);
    // Progress calls are off by default in libcurl; without this line neither Abortar nor
    // aoReceber would have effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ctx);
    detalhe::ConfigurarTls(curl, req.tls, *m_tls);
    if (req.apenasConectar)
        curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    if (req.seguirRedirecionamentos) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        // Never down to clear text; a POST stays a POST on 301/302/303.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                         url.startsWith("https:") ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    }
    // Declared outside the block so that the password copy is still in reach to be overwritten
    // after the exchange.
    QByteArray usuario, senha;
    if (!req.usuario.isEmpty()) {
        usuario = req.usuario.toUtf8();
        senha = req.senha.toUtf8();
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, senha.constData());
    }

    const QByteArray metodo = req.metodo.toUpper();
    const bool temCorpo = req.corpoArquivo || !req.corpo.isEmpty();
    // A device takes precedence over corpo when both are given. libcurl pulls the data through
    // Ler, and the size set here becomes the Content-Length.
    if (req.corpoArquivo) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Ler);
        curl_easy_setopt(curl, CURLOPT_READDATA, &ctx);
        curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, &Posicionar);
        curl_easy_setopt(curl, CURLOPT_SEEKDATA, &ctx);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.tamanhoCorpoArquivo));
    } else if (metodo == "POST" || temCorpo) {
        // libcurl keeps this pointer without copying the bytes, so req.corpo must stay unchanged
        // until the exchange ends. The explicit size lets a body contain zero bytes and gives a
        // POST without data an empty body.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.corpo.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.corpo.size()));
    }
    // CURLOPT_CUSTOMREQUEST replaces only the word on the request line: a PUT with a body travels
    // through the POST set-up above under its own name.
    if (metodo != "GET" && metodo != "POST")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, metodo.constData());
    else if (metodo == "GET")
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);

    const QByteArray agente = req.agente;
    if (!agente.isEmpty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, agente.constData());

    QByteArray proxy, proxyUsuario, proxySenha;
    if (!req.proxyHost.isEmpty()) {
        proxy = req.proxyHost.toUtf8();
        if (!req.proxyPorta.isEmpty())
            proxy += ":" + req.proxyPorta.toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        const QByteArray semProxy = req.semProxy.toUtf8();
        // Null leaves the environment's no_proxy in force, whereas an empty string would override
        // it and send every host through the proxy.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, semProxy.isEmpty() ? nullptr : semProxy.constData());
        if (!req.proxyUsuario.isEmpty()) {
            proxyUsuario = req.proxyUsuario.toUtf8();
            proxySenha = req.proxySenha.toUtf8();
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUsuario.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxySenha.constData());
        }
    }
    // A request that names no proxy takes the environment's (https_proxy, http_proxy, no_proxy), as read
    // by libcurl.

    curl_slist* lista = nullptr;
    // The caller's headers go last. curl_slist_append copies each line, but the handle only points
    // to the list, which therefore must not be freed before curl_easy_perform returns.
    QList<QByteArray> linhas;
    if (!req.tipoConteudo.isEmpty() && temCorpo)
        linhas << "Content-Type: " + req.tipoConteudo;
    linhas << QByteArray("Expect:"); // no 100-continue round trip
    if (req.hostSemPorta)
        linhas << "Host: " + HostDaUrl(url);
    linhas << req.cabecalhos;
    for (const QByteArray& l : linhas)
        lista = curl_slist_append(lista, l.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lista);

    const CURLcode rc = curl_easy_perform(curl);
    // Cleared after the exchange and not before it, so that an Abortar made while nothing was
    // running still stops the next one.
    m_abortar.store(false);
    long codigo = 0;
    // The status stays 0 when no answer arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &codigo);
    resposta.codigoHttp = int(codigo);
    curl_slist_free_all(lista);
    proxySenha.fill('\0');
    senha.fill('\0');
    // The handle survives this call and holds its own copies of the passwords, so they are removed
    // from it as well as from the local buffers.
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, nullptr);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);
    if (rc == CURLE_OK)
        return true;
    m_codigoErro = int(rc);
    // Both refusals by Escrever reach this point as the same libcurl write error, so the flags are
    // looked at before the general description.
    if (ctx.excedeu || rc == CURLE_FILESIZE_EXCEEDED)
        m_descricaoErro =
            QStringLiteral("Falha na comunicação com %1: a resposta passou do tamanho permitido "
                           "(%2 bytes) e foi recusada")
                .arg(req.url, QString::number(req.limiteCorpo));
    else if (ctx.falhaEscrita)
        m_descricaoErro = QStringLiteral("Falha ao gravar o arquivo: %1").arg(req.destino->errorString());
    else
        m_descricaoErro = DescreverFalha(
            int(rc), req.url, QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(rc)), req.tls.arquivoCA);
    return false;
}

QString ClienteHttp::DescreverFalha(int codigo, const QString& url, const QString& detalhe,
                                    const QString& arquivoCA) {
    // The operator reads what happened, in Portuguese, with the address; libcurl's own words follow
    // only for the failures this table does not name.
    QString causa;
    // The header passes the code as int and does not include curl.h; the cast gives back libcurl's
    // names.
    switch (CURLcode(codigo)) {
    case CURLE_COULDNT_RESOLVE_HOST:
        causa = QStringLiteral("o nome do servidor não foi encontrado (verifique o endereço e a internet)");
        break;
    case CURLE_COULDNT_RESOLVE_PROXY:
        causa = QStringLiteral("o nome do proxy não foi encontrado");
        break;
    case CURLE_COULDNT_CONNECT:
        causa = QStringLiteral("o servidor recusou a conexão ou não pôde ser alcançado");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        causa = QStringLiteral("o servidor não respondeu no tempo limite");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        causa = QStringLiteral("a conexão segura (TLS) não pôde ser estabelecida");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        causa = ServidorNaoConfiavel(arquivoCA);
        break;
    case CURLE_SSL_CERTPROBLEM:
        causa = QStringLiteral("o certificado digital do cliente não pôde ser usado");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        causa = QStringLiteral("a conexão foi interrompida durante a comunicação");
        break;
    case CURLE_GOT_NOTHING:
        causa = QStringLiteral("o servidor encerrou a conexão sem responder");
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        causa = QStringLiteral("a comunicação foi cancelada");
        break;
    default:
        causa = detalhe.trimmed();
        break;
    }
    // Both values go in with one arg call: in a chained call, a URL containing "%2F" would have
    // its "%2" replaced by the cause.
    return QStringLiteral("Falha na comunicação com %1: %2").arg(url, causa);
}

} // namespace net
