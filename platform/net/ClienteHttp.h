#pragma once
// The program's one HTTP(S) client, over libcurl: client certificate, proxy (the one named, else the
// environment's), basic authentication, redirects only when asked (never down to clear text), the body
// from memory or streamed from a device, the answer into memory or streamed into a device with a
// received-data notification, a connect and a whole-exchange time-out so that a silent server cannot
// hang the program, a connect-only probe, and an abort that another thread may call while the exchange
// runs. The peer and its host name are always verified (TLS 1.2 or later). Successive exchanges of one
// client take up its open connection or resume its TLS session.
#include "platform/net/OpcoesTls.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QIODevice;

namespace net {

namespace detalhe {
class EstadoTls;
}

struct RequisicaoHttp {
    QByteArray metodo = "GET";
    QString url;
    QList<QByteArray> cabecalhos; // "Name: value", one per line
    QByteArray corpo;
    // A streamed body instead of `corpo`, of the given size; it must be able to seek back to 0 when a
    // redirect sends it again.
    QIODevice* corpoArquivo = nullptr;
    qint64 tamanhoCorpoArquivo = 0;
    QByteArray tipoConteudo;   // Content-Type of the body ("application/json" for JSON bodies)
    QByteArray agente;         // User-Agent
    bool hostSemPorta = false; // send "Host:" with the host name only
    QString usuario;           // basic authentication when not empty
    QString senha;
    bool seguirRedirecionamentos = false;
    int tempoLimiteMs = 5000; // the whole exchange
    int tempoConexaoMs = 0;   // connecting; 0: the whole-exchange time-out
    // Only connects (and shakes hands for https): nothing is sent or received.
    bool apenasConectar = false;
    // A successful (2xx) answer's body goes here instead of into the answer; another answer's body (an
    // error page) stays in the answer and nothing is written here.
    QIODevice* destino = nullptr;
    // An answer whose body exceeds this many bytes (announced or as it arrives) stops the exchange
    // before more is read; 0: no limit.
    qint64 limiteCorpo = 0;
    // Announced length of the answer (0 while unknown) and the bytes received so far.
    std::function<void(qint64 total, qint64 recebido)> aoReceber;
    // The proxy; none named: the environment's (https_proxy, http_proxy, no_proxy).
    QString proxyHost;
    QString proxyPorta;
    QString proxyUsuario;
    QString proxySenha;
    // Hosts reached without the named proxy (libcurl's no-proxy list: a name matches itself and its
    // subdomains; an address matches only as written). Empty: the environment's no_proxy.
    QString semProxy;
    OpcoesTls tls;
};

struct RespostaHttp {
    int codigoHttp = 0;
    QList<QByteArray> cabecalhos; // "Name: value" of the final answer
    QByteArray corpo;
};

class ClienteHttp {
  public:
    ClienteHttp();
    ~ClienteHttp();
    ClienteHttp(const ClienteHttp&) = delete;
    ClienteHttp& operator=(const ClienteHttp&) = delete;

    // True when an answer arrived (whatever its HTTP status, 304 included); false on a transport
    // failure or a destination that refused the data, whose code and text are then in
    // CodigoErro()/DescricaoErro(). What arrived so far is in `resposta`.
    bool Executar(const RequisicaoHttp& requisicao, RespostaHttp& resposta);
    // Stops the running exchange, or the next one when none runs. Any thread.
    void Abortar() { m_abortar.store(true); }
    // Forgets an Abortar that came after the last exchange ended.
    void DescartarAbortar() { m_abortar.store(false); }

    int CodigoErro() const { return m_codigoErro; }
    QString DescricaoErro() const { return m_descricaoErro; }
    // Forgets the last exchange's failure: a request refused before it reaches Executar is then not
    // described by an earlier one.
    void EsquecerErro() {
        m_codigoErro = 0;
        m_descricaoErro.clear();
    }
    // A transfer's failure as the operator reads it: the address and, in Portuguese, the cause of the
    // libcurl code (detalhe, libcurl's own text, for a code without one); a server that failed
    // verification names the trusted authorities and the extra CA file (arquivoCA, or the setting's).
    static QString DescreverFalha(int codigo, const QString& url, const QString& detalhe,
                                  const QString& arquivoCA = {});

  private:
    // The handle keeps its connections and TLS sessions from one exchange to the next (same host,
    // same trust and client certificate); it is renewed when the TLS settings change.
    void* m_curl = nullptr;
    std::unique_ptr<detalhe::EstadoTls> m_tls;
    std::atomic<bool> m_abortar{false};
    int m_codigoErro = 0;
    QString m_descricaoErro;
};

} // namespace net
