/*
 * Sends one finished message over SMTP in a single blocking call. EnviarSmtp refuses credentials
 * without TLS, builds the address, applies TLS, login and envelope to a fresh libcurl handle, and
 * lets libcurl pull the message bytes through Ler. The handle and TLS state belong to the call, so
 * nothing carries over to the next message.
 */
#include "platform/net/ClienteSmtp.h"

#include "platform/net/TlsCurl.h"

#include <curl/curl.h>

#include <cstring>

namespace net {

namespace {

// Read position in the message, which belongs to the caller and must outlive the transfer.
struct Leitura {
    const QByteArray* dados;
    qsizetype posicao = 0;
};

// Copies as much as fits and moves on. For 20000 bytes and a buffer of 16384 the calls return
// 16384, then 3616, then 0, which ends the message.
size_t Ler(char* destino, size_t tamanho, size_t n, void* usuario) {
    auto* l = static_cast<Leitura*>(usuario);
    const qsizetype resta = l->dados->size() - l->posicao;
    const size_t quanto = std::min(size_t(resta), tamanho * n);
    std::memcpy(destino, l->dados->constData() + l->posicao, quanto);
    l->posicao += qsizetype(quanto);
    return quanto;
}

} // namespace

bool EnviarSmtp(const MensagemSmtp& m, QString& erro) {
    detalhe::IniciarCurl();
    erro.clear();
    if (m.seguranca == SegurancaSmtp::Nenhuma && !m.usuario.isEmpty()) {
        // A password never crosses the network in clear text.
        erro = QStringLiteral("Autenticação SMTP exige TLS");
        return false;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        erro = QStringLiteral("Falha ao iniciar o cliente SMTP");
        return false;
    }
    const bool implicito = m.seguranca == SegurancaSmtp::TlsImplicito;
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(QLatin1String(implicito ? "smtps" : "smtp"), m.servidor, QString::number(m.porta))
            .toUtf8();
    const QByteArray usuario = m.usuario.toUtf8();
    QByteArray senha = m.senha.toUtf8();
    const QByteArray remetente = "<" + m.remetente + ">";
    char textoErro[CURL_ERROR_SIZE] = {0};
    // The TLS state must outlast the handle configured with it, so each path below cleans up the
    // handle before returning.
    detalhe::EstadoTls estadoTls;
    Leitura leitura{&m.mensagem};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, textoErro);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m.tempoLimiteMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m.tempoLimiteMs));
    if (m.seguranca != SegurancaSmtp::Nenhuma) {
        QString erroTls;
        if (estadoTls.Preparar(m.tls, erroTls) != CURLE_OK) {
            curl_easy_cleanup(curl);
            senha.fill('\0');
            erro = erroTls;
            return false;
        }
        detalhe::ConfigurarTls(curl, m.tls, estadoTls);
        // Makes TLS mandatory: if the server does not offer STARTTLS the transfer fails before the
        // login is sent.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    }
    if (!usuario.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, remetente.constData());
    curl_slist* destinos = nullptr;
    // The list keeps its own copy of each address, so the temporary text may go.
    for (const QByteArray& d : m.destinatarios)
        destinos = curl_slist_append(destinos, ("<" + d + ">").constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, destinos);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Ler);
    curl_easy_setopt(curl, CURLOPT_READDATA, &leitura);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);

    const CURLcode rc = curl_easy_perform(curl);
    // The handle only points to the list, hence the release after the transfer.
    curl_slist_free_all(destinos);
    curl_easy_cleanup(curl);
    senha.fill('\0');
    if (rc == CURLE_OK)
        return true;
    // libcurl's detailed text is preferred; the general text for the code serves when the buffer
    // stayed empty.
    erro = QString::fromUtf8(textoErro[0] ? textoErro : curl_easy_strerror(rc)).trimmed();
    if (rc == CURLE_PEER_FAILED_VERIFICATION)
        erro = ServidorNaoConfiavel(m.tls.arquivoCA) + QStringLiteral(": ") + erro;
    return false;
}

} // namespace net
