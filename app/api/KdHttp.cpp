/*
 * Runs one blocking HTTP request on a libcurl handle made for that call. Executar turns the
 * request into options, and libcurl then calls back into the functions above it to store the
 * answer, read a streamed body, rewind it and report progress. These callbacks share one Contexto
 * on Executar's stack, which also records whether a local write failed, so that the error text can
 * name the file and not the network.
 */
#include "app/api/KdHttp.h"

#include "platform/core/Instalacao.h"
#include "platform/net/OpcoesTls.h"
#include "platform/net/TlsCurl.h"

#include <curl/curl.h>

#include <QIODevice>

#include <mutex>

namespace {

// Borrows the caller's request and reply; valid only while Executar runs.
struct Contexto {
    const TKdHttpRequisicao* req;
    TKdHttpResposta* resp;
    bool falhaEscrita = false;
};

size_t Escrever(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto* ctx = static_cast<Contexto*>(usuario);
    const size_t total = tamanho * n;
    if (ctx->req->Destino) {
        // A short write counts as failure. Returning less than was offered makes libcurl stop the
        // transfer.
        if (ctx->req->Destino->write(dados, qint64(total)) != qint64(total)) {
            ctx->falhaEscrita = true;
            return 0;
        }
    } else {
        ctx->resp->Corpo.append(dados, qsizetype(total));
    }
    return total;
}

size_t Ler(char* destino, size_t tamanho, size_t n, void* usuario) {
    auto* ctx = static_cast<Contexto*>(usuario);
    // 0 at the end of the file tells libcurl that the body is complete; a negative result is a
    // read error and aborts the transfer.
    const qint64 lido = ctx->req->CorpoArquivo->read(destino, qint64(tamanho * n));
    return lido < 0 ? CURL_READFUNC_ABORT : size_t(lido);
}

// Rewinds a streamed body when a redirect sends it again.
int Posicionar(void* usuario, curl_off_t deslocamento, int origem) {
    auto* ctx = static_cast<Contexto*>(usuario);
    // Only positions counted from the start are served.
    if (origem != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
    return ctx->req->CorpoArquivo->seek(qint64(deslocamento)) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

int Progresso(void* usuario, curl_off_t totalBaixar, curl_off_t baixado, curl_off_t, curl_off_t) {
    auto* ctx = static_cast<Contexto*>(usuario);
    // Also called while nothing has arrived yet, so the receiver must accept a total of 0.
    if (ctx->req->AoReceber) ctx->req->AoReceber(qint64(totalBaixar), qint64(baixado));
    // Any other value could make libcurl cancel the transfer.
    return 0;
}

// Text that is no number, zero and negative values give the default.
int Inteiro(const char* chave, int padrao) {
    bool ok = false;
    const int v = Instalacao::valor(QString::fromLatin1(chave)).toInt(&ok);
    return ok && v > 0 ? v : padrao;
}

}  // namespace

namespace KdHttp {

int TempoConexaoPadraoMs() { return Inteiro("REDE TEMPO CONEXAO", 15000); }
int TempoLimitePadraoMs() { return Inteiro("REDE TEMPO LIMITE", 120000); }
int TempoArquivoPadraoMs() { return Inteiro("REDE TEMPO ARQUIVO", 3600000); }

QByteArray AutorizacaoBasica(const QString& usuario, const QString& senha) {
    // "a" and "b" give "a:b", then "Basic YTpi". The user name must hold no colon, since the
    // receiver splits at the first one.
    return "Basic " + (usuario + u':' + senha).toUtf8().toBase64();
}

bool Executar(const TKdHttpRequisicao& req, TKdHttpResposta& resposta, QString& erro) {
    // Global set-up must run once, before any handle; requests starting together on several
    // threads wait here for it.
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Emptied first because Escrever appends: a reused reply would otherwise keep the previous
    // body in front.
    resposta = TKdHttpResposta();
    erro.clear();
    CURL* curl = curl_easy_init();
    if (!curl) {
        erro = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return false;
    }
    const QByteArray url = req.Url.toUtf8();
    // libcurl writes here during the transfer, so it must outlive the handle.
    char textoErro[CURL_ERROR_SIZE] = {0};
    Contexto ctx{&req, &resposta};
    net::detalhe::EstadoTls estadoTls;
    const QByteArray metodo = req.Metodo.toUpper();

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which is unfit for a program with
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, textoErro);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Zero or a negative value falls back to the installation's time-out.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     long(req.TempoConexaoMs > 0 ? req.TempoConexaoMs : TempoConexaoPadraoMs()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(req.TempoLimiteMs > 0 ? req.TempoLimiteMs : TempoLimitePadraoMs()));
    net::detalhe::ConfigurarTls(curl, net::OpcoesTls(), estadoTls);
    if (req.SeguirRedirecionamentos) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        // Never downgrade to clear text; a POST stays a POST on 301/302/303.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, url.startsWith("https") ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    }
    QByteArray usuario, senha;
    if (!req.Usuario.isEmpty()) {
        usuario = req.Usuario.toUtf8();
        senha = req.Senha.toUtf8();
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Escrever);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);
    // Progress calls are off by default; without this Progresso would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ctx);

    if (metodo == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // With no POSTFIELDS set, libcurl takes the body from Ler; the size is given so that the
        // length can be announced.
        if (req.CorpoArquivo) {
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Ler);
            curl_easy_setopt(curl, CURLOPT_READDATA, &ctx);
            curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, &Posicionar);
            curl_easy_setopt(curl, CURLOPT_SEEKDATA, &ctx);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.TamanhoCorpoArquivo));
        } else {
            // libcurl keeps this pointer without copying, so req.Corpo must stay unchanged until
            // the transfer ends. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.Corpo.constData());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.Corpo.size()));
        }
    } else if (metodo == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // Only the verb changes here: neither Corpo nor CorpoArquivo is sent.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, metodo.constData());
    }

    // A header name without a value removes that header, so a larger POST does not wait for the
    // server's "100 Continue".
    curl_slist* lista = curl_slist_append(nullptr, "Expect:");
    for (const QByteArray& l : req.Cabecalhos) lista = curl_slist_append(lista, l.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lista);

    const CURLcode rc = curl_easy_perform(curl);
    long codigo = 0;
    // Stays 0 when no answer came. It must be read before the handle is freed.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &codigo);
    resposta.StatusCode = int(codigo);
    // libcurl uses the list without copying it, so it is freed only after the transfer.
    curl_slist_free_all(lista);
    curl_easy_cleanup(curl);
    // Overwrites the local copies of the passwords; req.Senha belongs to the caller and is left as
    // it was.
    senha.fill('\0');
    estadoTls.senha.fill('\0');
    if (rc == CURLE_OK) return true;
    // After a failed write the file's own error says more than libcurl's general one. Otherwise
    // the detailed buffer is preferred, and the text of the code serves when it is empty.
    if (ctx.falhaEscrita && req.Destino)
        erro = QStringLiteral("Falha ao gravar o arquivo: %1").arg(req.Destino->errorString());
    else
        erro = QString::fromUtf8(textoErro[0] ? textoErro : curl_easy_strerror(rc)).trimmed();
    return false;
}

}  // namespace KdHttp
