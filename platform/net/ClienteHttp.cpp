#include "platform/net/ClienteHttp.h"

#include "platform/net/TlsCurl.h"

#include <curl/curl.h>

#include <mutex>

namespace net {

namespace {

void IniciarCurl() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Contexto {
    RespostaHttp* resposta;
    std::atomic<bool>* abortar;
};

size_t Escrever(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto* ctx = static_cast<Contexto*>(usuario);
    ctx->resposta->corpo.append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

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

int Progresso(void* usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Contexto*>(usuario)->abortar->load() ? 1 : 0;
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

ClienteHttp::ClienteHttp() {
    IniciarCurl();
    m_curl = curl_easy_init();
}

ClienteHttp::~ClienteHttp() {
    curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

bool ClienteHttp::Executar(const RequisicaoHttp& req, RespostaHttp& resposta) {
    resposta = RespostaHttp();
    m_codigoErro = 0;
    m_descricaoErro.clear();
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        m_codigoErro = CURLE_FAILED_INIT;
        m_descricaoErro = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return false;
    }
    curl_easy_reset(curl);

    const QByteArray url = req.url.toUtf8();
    char erro[CURL_ERROR_SIZE] = {0};
    Contexto ctx{&resposta, &m_abortar};
    detalhe::EstadoTls estadoTls;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(req.tempoLimiteMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(req.tempoLimiteMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Escrever);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Cabecalho);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ctx);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ctx);
    detalhe::ConfigurarTls(curl, req.tls, estadoTls);

    const QByteArray metodo = req.metodo.toUpper();
    if (metodo == "POST" || !req.corpo.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.corpo.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.corpo.size()));
    }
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
        if (!req.proxyUsuario.isEmpty()) {
            proxyUsuario = req.proxyUsuario.toUtf8();
            proxySenha = req.proxySenha.toUtf8();
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUsuario.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxySenha.constData());
        }
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXY, ""); // no proxy from the environment either
    }

    curl_slist* lista = nullptr;
    QList<QByteArray> linhas;
    if (!req.tipoConteudo.isEmpty() && !req.corpo.isEmpty())
        linhas << "Content-Type: " + req.tipoConteudo;
    linhas << QByteArray("Expect:"); // no 100-continue round trip
    if (req.hostSemPorta)
        linhas << "Host: " + HostDaUrl(url);
    linhas << req.cabecalhos;
    for (const QByteArray& l : linhas)
        lista = curl_slist_append(lista, l.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lista);

    const CURLcode rc = curl_easy_perform(curl);
    m_abortar.store(false);
    long codigo = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &codigo);
    resposta.codigoHttp = int(codigo);
    curl_slist_free_all(lista);
    estadoTls.senha.fill('\0');
    proxySenha.fill('\0');
    curl_easy_setopt(curl, CURLOPT_KEYPASSWD, nullptr);
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, nullptr);
    if (rc == CURLE_OK)
        return true;
    m_codigoErro = int(rc);
    m_descricaoErro = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(rc)).trimmed();
    return false;
}

} // namespace net
