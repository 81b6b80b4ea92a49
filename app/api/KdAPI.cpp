/*
 * Exchanges data with the service over HTTP: reports, data files and the backup upload. An
 * exchange first asks ServicoConfigurado, so an installation without an address leaves quietly; it
 * then builds its request with the local Requisicao, which adds the account to what
 * KdRede::Requisicao prepares, and runs it. Failures of the exchange become exceptions that the
 * same method catches and shows as a warning. AtualizarArquivo compares hashes and hands over to
 * BaixarArquivo when they differ. EnviarBackup alone leaves its outcome in StatusCode and Retorno,
 * for the caller to read afterwards.
 */
#include "app/api/KdAPI.h"

#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "platform/core/Excecao.h"
#include "platform/util/DocumentosBR.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace {

// JSON text with the members in the order given (QJsonObject would sort them).
QByteArray TextoJson(const QList<QPair<const char*, QJsonValue>>& membros) {
    // Names are written between quotes as they come, without escaping, so they must be plain
    // literals; values are escaped by Qt.
    QByteArray r = "{";
    for (const auto& [nome, valor] : membros) {
        // More than the opening brace means a member is already there, so a comma goes before the
        // next one.
        if (r.size() > 1)
            r += ',';
        // QJsonDocument takes only an array or object at the top, so the value travels in a
        // one-element array whose brackets are then cut: [true] is 6 bytes, and mid(1, 4) leaves
        // true.
        const QByteArray v = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
        r += '"' + QByteArray(nome) + "\":" + v.mid(1, v.size() - 2);
    }
    return r + '}';
}

struct Conta {
    QString usuario;
    QString senha;
};

// Read at each request; the password is kept enciphered by the installation.
Conta LerConta() {
    Conta c;
    c.usuario = Instalacao::valor(QStringLiteral("KDAPI USUARIO"));
    c.senha = Instalacao::segredo(QStringLiteral("KDAPI SENHA"));
    return c;
}

// Throws when no address is set, though callers have asked before: the setting is read anew each
// time. Callers build the request inside their try, so this too ends as a warning.
net::RequisicaoHttp Requisicao(const QByteArray& metodo, const QString& url, bool redirecionar) {
    if (TKdAPI::EnderecoServico().isEmpty())
        throw Exception(QStringLiteral("Endereço do serviço não configurado."));
    const Conta conta = LerConta();
    net::RequisicaoHttp r = KdRede::Requisicao(metodo, url);
    r.usuario = conta.usuario;
    r.senha = conta.senha;
    r.seguirRedirecionamentos = redirecionar;
    return r;
}

// Takes only a whole number above zero: "2000" gives 2000, while "0", "-5" or "abc" give the
// default, so a bad setting cannot switch a time-out off.
int Inteiro(const char* chave, int padrao) {
    bool ok = false;
    const int v = Instalacao::valor(QString::fromLatin1(chave)).toInt(&ok);
    return ok && v > 0 ? v : padrao;
}

QString TextoStatus(int status) {
    return QStringLiteral("Status HTTP %1").arg(status);
}

// Works before the configuration exists: with Config null the folder is relative to the working
// directory.
QString PastaDados() {
    return Config ? Config->LocalData() : QStringLiteral("./data");
}

} // namespace

namespace KdRede {

int TempoConexaoPadraoMs() {
    return Inteiro("REDE TEMPO CONEXAO", 15000);
}
int TempoLimitePadraoMs() {
    return Inteiro("REDE TEMPO LIMITE", 120000);
}
int TempoArquivoPadraoMs() {
    return Inteiro("REDE TEMPO ARQUIVO", 3600000);
}

net::RequisicaoHttp Requisicao(const QByteArray& metodo, const QString& url) {
    net::RequisicaoHttp r;
    r.metodo = metodo;
    r.url = url;
    r.tempoConexaoMs = TempoConexaoPadraoMs();
    r.tempoLimiteMs = TempoLimitePadraoMs();
    return r;
}

// Does not look at the status, so callers must test codigoHttp. Since a transport failure throws,
// a caller that needs the status even then runs ClienteHttp itself, as BaixarArquivo does.
net::RespostaHttp Executar(const net::RequisicaoHttp& requisicao) {
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    if (!cliente.Executar(requisicao, resposta))
        throw Exception(cliente.DescricaoErro());
    return resposta;
}

} // namespace KdRede

TKdAPI::TKdAPI() = default;

QString TKdAPI::EnderecoServico() {
    QString e = Instalacao::valor(QStringLiteral("KDAPI ENDERECO")).trimmed();
    // An empty address stays empty: a lone "/" would pass the isEmpty tests that decide whether
    // the service is configured.
    if (!e.isEmpty() && !e.endsWith(u'/'))
        e += u'/';
    return e;
}

bool TKdAPI::ServicoConfigurado(const char* troca) {
    if (!EnderecoServico().isEmpty())
        return true;
    qInfo("%s ignorado: endereço do serviço não configurado.", troca);
    return false;
}

// The path is joined as it is, so it must not start with "/".
QString TKdAPI::Api(const QString& caminho) {
    return EnderecoServico() + QStringLiteral("api/") + caminho;
}

QString TKdAPI::NomeArquivoDados(int indice) {
    // The position in this list is the index callers pass; reordering it changes which file they
    // get.
    static const char* const nomes[QuantidadeArquivosDados] = {
        "ibpt.csv", "anp.csv", "cbenef.txt", "cestST.csv", "CFOP.txt", "Contabilidade.txt", "NCMs.txt"};
    // An index out of range gives an empty name, not an exception.
    if (indice < 0 || indice >= QuantidadeArquivosDados)
        return {};
    return QString::fromLatin1(nomes[indice]);
}

void TKdAPI::EnviarVersao() {
    const QString cnpj = Config ? Config->CNPJEmissor() : QString();
    // The document is tested first, so without a valid one the method leaves with no dialog and no
    // log line.
    if (!TKdBase::ValidarCNPJ_CPF(cnpj, false) || !ServicoConfigurado("Envio da versão"))
        return;
    try {
        net::RequisicaoHttp r = Requisicao("POST", Api(QStringLiteral("clientes/versao_sistema")), true);
        r.tipoConteudo = "application/json";
        r.corpo = TextoJson({{"versao", TKdBase::LerVersaoSistema()}, {"cnpj", cnpj}});
        const net::RespostaHttp resp = KdRede::Executar(r);
        if (resp.codigoHttp != 200)
            TKdBase::MostrarAviso(QString::fromUtf8(resp.corpo));
    } catch (const Exception& e) {
        TKdBase::MostrarAviso(QStringLiteral("Erro: ") + e.Message());
    }
}

// True only when a new copy was put in place; false covers an equal hash, an unconfigured service
// and a failed exchange alike.
bool TKdAPI::AtualizarArquivo(int indice) {
    const QString nome = NomeArquivoDados(indice);
    if (!ServicoConfigurado("Atualização dos arquivos de dados"))
        return false;
    const QString local = PastaDados() + u'/' + nome;
    // Stays empty when there is no local file, so a hash sent by the service differs from it and
    // the file is downloaded.
    QString hashLocal;
    if (QFileInfo::exists(local)) {
        QFile f(local);
        // Opened to prove the file readable, as the hash is taken by path. This stands before the
        // try: the exception reaches the caller instead of becoming a warning.
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(
                QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(local, f.errorString()));
        hashLocal = TKdBase::CalcularSHA1(local);
    }
    QString hashServico;
    try {
        // Redirects are not followed for hashes and files, so a 3xx answer fails the test for 200.
        net::RequisicaoHttp r = Requisicao("GET", Api(QStringLiteral("download/hash/") + nome), false);
        r.cabecalhos << "Accept: application/json";
        const net::RespostaHttp resp = KdRede::Executar(r);
        if (resp.codigoHttp != 200)
            throw Exception(TextoStatus(resp.codigoHttp));
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(resp.corpo, &pe);
        if (pe.error != QJsonParseError::NoError || !doc.isObject())
            throw Exception(QStringLiteral("Resposta inválida: ") + pe.errorString());
        const QJsonValue v = doc.object().value(QStringLiteral("hash"));
        if (v.isUndefined())
            throw Exception(QStringLiteral("Campo \"hash\" não encontrado"));
        hashServico = v.isString() ? v.toString() : v.toVariant().toString();
    } catch (const Exception& e) {
        TKdBase::MostrarAviso(QStringLiteral("Erro ao obter o hash do arquivo ") + nome +
                              QStringLiteral("!\n") + QStringLiteral("Erro: ") + e.Message());
        return false;
    }
    // The comparison is exact, letter case included.
    if (hashServico == hashLocal)
        return false;
    return BaixarArquivo(indice);
}

// Downloads without comparing hashes, so it can also be called alone to force a new copy.
bool TKdAPI::BaixarArquivo(int indice) {
    const QString nome = NomeArquivoDados(indice);
    if (!ServicoConfigurado("Atualização dos arquivos de dados"))
        return false;
    // Declared outside the try because the handler needs it; 0 means that no answer came.
    int status = 0;
    try {
        const QString pasta = PastaDados();
        // Creates only the last folder of the path. If that fails, opening the file below throws.
        if (!QDir(pasta).exists())
            QDir().mkdir(pasta);
        net::RequisicaoHttp r = Requisicao("GET", Api(QStringLiteral("download/") + nome), false);
        r.cabecalhos << "Accept: application/octet-stream";
        r.tempoLimiteMs = KdRede::TempoArquivoPadraoMs();
        // Runs during Executar, so this object must live until the transfer ends.
        r.aoReceber = [this](qint64 total, qint64 recebido) { AtualizarBarra(total, recebido); };
        // Written beside the file and put in its place only when the whole answer is a 200: a failed or
        // broken transfer leaves the old copy as it was (its hash still differs, so the next check
        // fetches it again).
        QSaveFile destino(pasta + u'/' + nome);
        if (!destino.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                .arg(destino.fileName(), destino.errorString()));
        // The request only borrows the file, which must stay open until Executar returns.
        r.destino = &destino;
        net::ClienteHttp cliente;
        net::RespostaHttp resp;
        const bool ok = cliente.Executar(r, resp);
        // Kept before any throw, so that the handler can tell a 304 from other failures.
        status = resp.codigoHttp;
        if (!ok)
            throw Exception(cliente.DescricaoErro());
        if (status != 200)
            throw Exception(TextoStatus(status));
        if (!destino.commit())
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                .arg(destino.fileName(), destino.errorString()));
        return true;
    } catch (const Exception& e) {
        // 304 says the file has not changed: the old copy stays and no dialog appears.
        if (status != 304)
            TKdBase::MostrarAviso(QStringLiteral("Erro ao baixar arquivo com verificação SHA1!\nErro: ") +
                                  e.Message());
        return false;
    }
}

void TKdAPI::AtualizarBarra(qint64 total, qint64 recebido) {
    // Without a known size there is no percentage, and the division would be by zero.
    if (!Barra || total <= 0)
        return;
    // Rounded to the nearest whole: 512 of 2048 gives 25, 2 of 3 gives 67.
    Barra(int(std::lround(double(recebido) / double(total) * 100.0)));
    // Lets the window repaint while the download blocks this thread; other pending events run here
    // too.
    QCoreApplication::processEvents();
}

bool TKdAPI::EnviarRelatorioXML(int modelo, const QString& cnpj, bool emitido) {
    // Not sent: the month stays pending until the service is named.
    if (!ServicoConfigurado("Relatório mensal de XML"))
        return false;
    try {
        net::RequisicaoHttp r =
            Requisicao("POST", Api(QStringLiteral("clientes/registra_relatorio_xml")), true);
        r.tipoConteudo = "application/json";
        // Types are kept in the JSON: the model goes as a number, the document as text, the flag
        // as true or false.
        r.corpo =
            TextoJson({{"modelo", modelo}, {"cnpj", util::CNPJouCPFCompacto(cnpj)}, {"emitido", emitido}});
        const net::RespostaHttp resp = KdRede::Executar(r);
        if (resp.codigoHttp == 200)
            return true;
        TKdBase::MostrarAviso(QString::fromUtf8(resp.corpo));
        return false;
    } catch (const Exception&) {
        // Any exception ends here, and the dialog names the address instead of the cause.
        TKdBase::MostrarAviso(QStringLiteral("Falha ao inserir relatório do XML no servidor: ") +
                              EnderecoServico());
        return false;
    }
}

void TKdAPI::EnviarBackup(const QString& prefixo, const QString& arquivo) {
    if (!ServicoConfigurado("Backup online"))
        return;
    const QFileInfo info(arquivo);
    if (!info.exists() || !info.isFile()) {
        TKdBase::MostrarAviso(
            QStringLiteral("O Arquivo \"") + arquivo +
            QStringLiteral("\" não pode ser encotrado e o backup online reserva não será executado!"));
        return;
    }
    try {
        QFile corpo(arquivo);
        if (!corpo.open(QIODevice::ReadOnly))
            throw Exception(corpo.errorString());
        net::RequisicaoHttp r = Requisicao("POST", Api(QStringLiteral("uploads/backup_cliente")), true);
        // The service gets the name without its folder: prefix "123" and file "/x/a.fbk" give
        // "123_a.fbk".
        r.cabecalhos << "X-File-Name: " + (prefixo + u'_' + info.fileName()).toUtf8();
        r.tipoConteudo = "application/octet-stream";
        r.corpoArquivo = &corpo;
        r.tamanhoCorpoArquivo = corpo.size();
        r.tempoLimiteMs = KdRede::TempoArquivoPadraoMs();
        const net::RespostaHttp resp = KdRede::Executar(r);
        corpo.close();
        // Set only when an answer came. After a transport failure a new object still holds 0 and
        // an empty text, which a caller must read as failure.
        StatusCode = resp.codigoHttp;
        Retorno = QString::fromUtf8(resp.corpo);
        if (StatusCode != 200)
            TKdBase::MostrarAviso(QStringLiteral("Erro: ") + Retorno);
    } catch (const Exception& e) {
        TKdBase::MostrarAviso(QStringLiteral("Erro ao fazer backup online: ") + e.Message());
    }
}
