#pragma once
// Client of Kendaro's service: the version report, the seed files by SHA-1, the monthly emission report
// and the online backup copy. Every request authenticates with the service account of the installation
// ("KDAPI ENDERECO", "KDAPI USUARIO" and the enciphered "KDAPI SENHA") and reports its own failures
// through the warning dialog.
#include "platform/net/ClienteHttp.h"

#include <QString>

#include <functional>

// The service clients' requests over the program's HTTP client, with the installation's time-outs:
// "REDE TEMPO CONEXAO" (15 s) to connect, "REDE TEMPO LIMITE" (120 s) for a short exchange and
// "REDE TEMPO ARQUIVO" (1 h) for a file transfer.
namespace KdRede {
int TempoConexaoPadraoMs();
int TempoLimitePadraoMs();
int TempoArquivoPadraoMs();
net::RequisicaoHttp Requisicao(const QByteArray& metodo, const QString& url);
// The answer, whatever its status; a transport failure throws Exception with its text.
net::RespostaHttp Executar(const net::RequisicaoHttp& requisicao);
} // namespace KdRede

class TKdAPI {
  public:
    TKdAPI();
    TKdAPI(const TKdAPI&) = delete;
    TKdAPI& operator=(const TKdAPI&) = delete;

    // The progress bar a download moves from 0 to 100; unset, nothing moves.
    std::function<void(int posicao)> Barra;
    // Body and HTTP status of the last upload (0 until one has run).
    QString Retorno;
    int StatusCode = 0;

    static QString NomeArquivoDados(int indice);
    void EnviarVersao();
    bool AtualizarArquivo(int indice);
    bool BaixarArquivo(int indice);
    bool EnviarRelatorioXML(int modelo, const QString& cnpj, bool emitido);
    void EnviarBackup(const QString& prefixo, const QString& arquivo);
    // Received-data notification of a download.
    void AtualizarBarra(qint64 total, qint64 recebido);

    // The service address with its trailing "/" (installation setting).
    static QString EnderecoServico();
    // True when the installation names the service. A fresh installation names none: then every
    // exchange is skipped without a dialog, leaving only a line naming `troca` in the program's log.
    static bool ServicoConfigurado(const char* troca);
    static constexpr int QuantidadeArquivosDados = 7;

  private:
    static QString Api(const QString& caminho);
};
