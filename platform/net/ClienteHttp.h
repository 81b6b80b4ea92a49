#pragma once
// One HTTP(S) exchange at a time over libcurl: client certificate from PKCS#12 bytes, proxy, one
// time-out for connecting and for the whole exchange, caller's headers, and an abort that another
// thread may call while the exchange runs.
#include "platform/net/OpcoesTls.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

namespace net {

struct RequisicaoHttp {
    QByteArray metodo = "GET";
    QString url;
    QList<QByteArray> cabecalhos; // "Name: value", one per line
    QByteArray corpo;
    QByteArray tipoConteudo;   // Content-Type of the body
    QByteArray agente;         // User-Agent
    bool hostSemPorta = false; // send "Host:" with the host name only
    int tempoLimiteMs = 5000;
    QString proxyHost;
    QString proxyPorta;
    QString proxyUsuario;
    QString proxySenha;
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

    // True when an answer arrived (whatever its HTTP status); false on a transport failure, whose
    // code and text are then in CodigoErro()/DescricaoErro(). What arrived so far is in `resposta`.
    bool Executar(const RequisicaoHttp& requisicao, RespostaHttp& resposta);
    // Stops the running exchange, or the next one when none runs. Any thread.
    void Abortar() { m_abortar.store(true); }

    int CodigoErro() const { return m_codigoErro; }
    QString DescricaoErro() const { return m_descricaoErro; }

  private:
    void* m_curl = nullptr;
    std::atomic<bool> m_abortar{false};
    int m_codigoErro = 0;
    QString m_descricaoErro;
};

} // namespace net
