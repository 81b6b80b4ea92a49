#pragma once
// One HTTP(S) request of the service clients over libcurl: basic authentication, redirects on request,
// the body from memory or streamed from a file, the answer into memory or streamed into a file, a
// received-data notification, and a connect and a total time-out so that a silent server cannot hang
// the program. The peer and its host name are always verified (TLS 1.2 or later).
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

struct TKdHttpRequisicao {
    QByteArray Metodo = "GET";
    QString Url;
    QList<QByteArray> Cabecalhos;  // "Name: value"
    QByteArray Corpo;
    QIODevice* CorpoArquivo = nullptr;  // streamed body (then Corpo is ignored)
    qint64 TamanhoCorpoArquivo = 0;
    QIODevice* Destino = nullptr;       // answer body streamed here instead of into the reply
    QString Usuario;                    // basic authentication when not empty
    QString Senha;
    bool SeguirRedirecionamentos = false;
    int TempoConexaoMs = 0;             // 0: the installation's defaults
    int TempoLimiteMs = 0;
    // Announced content length (0 when unknown) and the bytes received so far.
    std::function<void(qint64 total, qint64 recebido)> AoReceber;
};

struct TKdHttpResposta {
    int StatusCode = 0;
    QByteArray Corpo;
};

namespace KdHttp {
// True when an answer arrived (whatever its status); false on a transport failure, told in `erro`.
bool Executar(const TKdHttpRequisicao& requisicao, TKdHttpResposta& resposta, QString& erro);
// The installation's time-outs: "REDE TEMPO CONEXAO" (15 s) and "REDE TEMPO LIMITE" (120 s) for short
// requests; "REDE TEMPO ARQUIVO" (1 h) for file transfers.
int TempoConexaoPadraoMs();
int TempoLimitePadraoMs();
int TempoArquivoPadraoMs();
// "Basic " + base64(user:password), for callers that set the header themselves.
QByteArray AutorizacaoBasica(const QString& usuario, const QString& senha);
}  // namespace KdHttp
