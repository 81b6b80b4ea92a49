/*
 * Sends a command to an external integrator as an XML file and turns the file it answers with into
 * text and fields. Enviar picks the session number, has GerarArquivo build the XML and passes both
 * to EnviaComando, which writes the file, polls the output folder and unwraps the answer. The
 * session number is the only link between the two files, so it goes into the command's
 * Identificador and is looked for in each answer. One reader, m_leitor, serves both the search and
 * the unwrapping, so its text must be loaded again before each use. The method name must be set
 * before Enviar is called.
 */
#include "dfe/integrador/McIntegrador.h"

#include "dfe/xml/mcnGerador.h"
#include "platform/core/Relogio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Swaps only the last suffix and keeps the folder part exactly as given: "in/a.b.tmp" with ".xml"
// gives "in/a.b.xml".
QString comExtensao(const QString& arquivo, const QString& extensao) {
    const QFileInfo info(arquivo);
    const QString pasta = arquivo.left(arquivo.size() - info.fileName().size());
    return pasta + info.completeBaseName() + extensao;
}

// A short write counts as failure too: the number of bytes taken must equal the size of the data.
bool gravar(const QString& arquivo, const QByteArray& dados) {
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size();
}

// applicationDirPath needs a live application object, so without one the current folder is the
// base. The result ends in a slash because callers append file names to it directly.
QString pastaAplicacao(const QString& sub) {
    const QString base =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return base + QStringLiteral("/Integrador/") + sub + u'/';
}

} // namespace

// ------------------------------------------------------------------------------------- the answer's header

void TIntegradorResposta::Clear() {
    Identificador = 0;
    Codigo.clear();
    Valor.clear();
}

// Groups that are absent leave their fields untouched, so Clear must run first or values of the
// previous answer would remain; EnviaComando does this through Limpar.
void TIntegradorResposta::LerResposta(const QString& respostaXml) {
    m_leitor.Arquivo = respostaXml;
    if (m_leitor.ExtrairGrupo(1, QStringLiteral("Integrador")).isEmpty())
        return;
    if (!m_leitor.ExtrairGrupo(2, QStringLiteral("Identificador")).isEmpty())
        Identificador =
            int(m_leitor.LerCampoTipado(TTipoCampoGerador::tcgInteiro, QStringLiteral("valor")).toInt64());
    if (!m_leitor.ExtrairGrupo(2, QStringLiteral("IntegradorResposta")).isEmpty()) {
        Codigo = m_leitor.LerCampoTipado(TTipoCampoGerador::tcgTexto, QStringLiteral("Codigo")).toString();
        Valor = m_leitor.LerCampoTipado(TTipoCampoGerador::tcgTexto, QStringLiteral("Valor")).toString();
    }
}

// ------------------------------------------------------------------------------------------ file exchanger

TComandoIntegrador::TComandoIntegrador(TMcIntegrador* owner)
    : m_owner(owner), m_pastaInput(pastaAplicacao(QStringLiteral("Input"))),
      m_pastaOutput(pastaAplicacao(QStringLiteral("Output"))) {}

// An empty folder would come out as "/", which is why SetPastaBackup lets an empty value through
// unchanged: there it means that no backup is made.
QString TComandoIntegrador::comBarra(const QString& pasta) {
    return pasta.endsWith(u'/') ? pasta : pasta + u'/';
}

void TComandoIntegrador::Log(const QString& linha) {
    if (m_owner)
        m_owner->GravarLog(linha);
}

// m_erro has to be emptied before each command, since PegaResposta reads it to decide whether the
// whole answer may stand in for a missing inner one.
void TComandoIntegrador::Limpar() {
    m_erro.clear();
    m_erroTimeout = false;
    m_respostaComando.clear();
    m_integradorResposta.Clear();
}

QString TComandoIntegrador::EnviaComando(int numeroSessao, const QString& nome, const QString& comando,
                                         int timeout) {
    Limpar();
    Relogio& relogio = Relogio::atual();
    // The name is lowered and the session appended: "Abc" with session 42 gives "abc-42.xml" in
    // the input folder.
    const QString base = m_pastaInput + nome.toLower() + u'-' + QString::number(numeroSessao);
    QString arquivo = CriarXml(base + QStringLiteral(".xml"), comando);

    // With the default setting of 30, a timeout of 0 gives 30 seconds, 10 is raised to 25 and 60
    // stays 60.
    const int segundos = std::max(timeout >= 1 ? timeout : m_timeout, TimeoutMinimo);
    const QDateTime limite = relogio.agora().addSecs(segundos);
    QDateTime proximaConferencia = relogio.agora().addSecs(5);

    QString resposta = AguardaArqResposta(numeroSessao);
    // The limit is tested only between passes. A pass that has begun runs to its end, with its own
    // waits for files that do not open, so the call can last somewhat longer than the limit.
    while (resposta.isEmpty() && relogio.agora() <= limite) {
        relogio.esperar(100);
        resposta = AguardaArqResposta(numeroSessao);
        if (relogio.agora() > proximaConferencia) {
            proximaConferencia = relogio.agora().addSecs(5);
            // Not taken by the integrator: written again under a new name, which it may notice.
            if (QFile::exists(arquivo)) {
                Log(QStringLiteral("Apagando arquivo não processado: ") + arquivo);
                QFile::remove(arquivo);
                // The time is added to the original base, so suffixes do not pile up over several
                // rewrites: "abc-42-101530.xml", then "abc-42-101535.xml". The variable follows
                // the new name because the next check and the final removal must act on the file
                // that is there now.
                arquivo = CriarXml(base + u'-' + relogio.agora().toString(QStringLiteral("HHmmss")) +
                                       QStringLiteral(".xml"),
                                   comando);
            }
        }
    }
    // Done before the timeout is raised: a command left in the folder could still be carried out
    // after the caller was told that it failed.
    if (QFile::exists(arquivo)) {
        Log(QStringLiteral("Apagando arquivo: ") + arquivo);
        QFile::remove(arquivo);
    }
    if (resposta.isEmpty()) {
        // Set before the throw, so whoever catches the exception can still ask ErroTimeout.
        m_erroTimeout = true;
        const QString texto = QStringLiteral("Sem Resposta do Integrador");
        Log(QStringLiteral("EComandoIntegradorException: ") + texto);
        throw EComandoIntegradorException(texto);
    }
    FazerBackup(nome + QStringLiteral("-resposta-") + QString::number(numeroSessao) + QStringLiteral(".xml"),
                resposta);
    Log(QStringLiteral("RespostaIntegrador: ") + resposta);
    m_respostaComando = resposta;
    m_integradorResposta.LerResposta(resposta);
    // This path skips PegaResposta, so Erro stays empty and Enviar hands the full XML to its
    // caller instead of raising.
    if (m_integradorResposta.Codigo == QLatin1String("EE"))
        return resposta;
    return PegaResposta(resposta);
}

// Returns the path of the finished ".xml" file, or raises when the temporary file cannot be
// written or renamed.
QString TComandoIntegrador::CriarXml(const QString& nomeArquivo, const QString& comando) {
    const QString tmp = comExtensao(nomeArquivo, QStringLiteral(".tmp"));
    Log(QStringLiteral("Criando arquivo: ") + tmp);
    QDir().mkpath(QFileInfo(tmp).path());
    if (!gravar(tmp, comando.toUtf8()) || !QFile::exists(tmp)) {
        const QString texto = QStringLiteral("Erro ao criar o arquivo: ") + tmp;
        Log(QStringLiteral("EComandoIntegradorException: ") + texto);
        throw EComandoIntegradorException(texto);
    }
    FazerBackup(tmp, comando);
    const QString xml = comExtensao(tmp, QStringLiteral(".xml"));
    Log(QStringLiteral("Renomeando arquivo: ") + tmp + QStringLiteral(" para: ") + xml);
    // QFile::rename does not overwrite, so an existing file of the same name also ends here; the
    // temporary file is then removed rather than left in the input folder.
    if (!QFile::rename(tmp, xml)) {
        QFile::remove(tmp);
        const QString texto =
            QStringLiteral("Erro ao renomear o arquivo: ") + tmp + QStringLiteral(" para: ") + xml;
        Log(QStringLiteral("EComandoIntegradorException: ") + texto);
        throw EComandoIntegradorException(texto);
    }
    return xml;
}

// The result of the write is not looked at, so a failed copy does not stop the command. The copies
// go into one folder per day, and a ".tmp" name is stored as ".xml".
void TComandoIntegrador::FazerBackup(const QString& nomeArquivo, const QString& texto) {
    if (m_pastaBackup.isEmpty())
        return;
    const QString pasta =
        m_pastaBackup + Relogio::atual().agora().toString(QStringLiteral("yyyyMMdd")) + u'/';
    QDir().mkpath(pasta);
    // Only the name part: whatever folder the command came from, the copy stays in the backup folder.
    const QString destino = comExtensao(pasta + QFileInfo(nomeArquivo).fileName(), QStringLiteral(".xml"));
    QFile::remove(destino);
    gravar(destino, texto.toUtf8());
}

// Makes a single pass over the folder; the repeated waiting is in EnviaComando. Files are matched
// by the session number inside them, not by name, and those of other sessions stay where they are.
QString TComandoIntegrador::AguardaArqResposta(int numeroSessao) {
    Relogio& relogio = Relogio::atual();
    Log(relogio.agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
        QStringLiteral(" - AguardaArqResposta, sessao: ") + QString::number(numeroSessao));
    const QDir pasta(m_pastaOutput);
    const QStringList arquivos = pasta.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Unsorted);
    relogio.esperar(50);
    const QString numero = QString::number(numeroSessao);
    for (const QString& nome : arquivos) {
        const QString caminho = pasta.filePath(nome);
        QString texto;
        // The integrator may still hold the file: a few tries before giving up on it.
        for (int tentativa = 1; tentativa <= 5; ++tentativa) {
            QFile f(caminho);
            if (f.open(QIODevice::ReadOnly)) {
                texto = QString::fromUtf8(f.readAll());
                break;
            }
            // There is no wait after the fifth try, so one locked file costs at most 4 x 500 ms,
            // or 2 seconds, per pass. Its text stays empty and the next pass tries it again.
            if (tentativa < 5)
                relogio.esperar(500);
        }
        m_leitor.Arquivo = texto;
        if (m_leitor.ExtrairGrupo(1, QStringLiteral("Identificador")).isEmpty())
            continue;
        if (m_leitor.LerCampoTipado(TTipoCampoGerador::tcgTexto, QStringLiteral("Valor")).toString() !=
            numero)
            continue;
        // Removed once matched, so a later command with the same number does not pick up this old
        // answer.
        QFile::remove(caminho);
        return texto.trimmed();
    }
    return {};
}

// Takes "retorno" first and "Resposta" only when that group is absent. An "Erro" group is kept in
// m_erro; if there is no inner text either, the empty result makes Enviar raise that error. With
// neither text nor error, the whole answer is returned.
QString TComandoIntegrador::PegaResposta(const QString& resposta) {
    m_leitor.Arquivo = resposta;
    QString resultado;
    if (!m_leitor.ExtrairGrupo(1, QStringLiteral("retorno")).isEmpty())
        resultado =
            m_leitor.LerCampoTipado(TTipoCampoGerador::tcgTexto, QStringLiteral("retorno")).toString();
    else if (!m_leitor.ExtrairGrupo(1, QStringLiteral("Resposta")).isEmpty())
        resultado =
            m_leitor.LerCampoTipado(TTipoCampoGerador::tcgTexto, QStringLiteral("Resposta")).toString();
    const QString erro = m_leitor.ExtrairGrupo(1, QStringLiteral("Erro"));
    if (!erro.isEmpty())
        m_erro = erro;
    if (resultado.isEmpty() && m_erro.isEmpty())
        resultado = resposta;
    return resultado;
}

// ------------------------------------------------------------------------------------------------ component

TMcIntegrador::TMcIntegrador(QObject* parent)
    : QObject(parent), m_comando(std::make_unique<TComandoIntegrador>(this)) {
    LimparComando();
}

TMcIntegrador::~TMcIntegrador() = default;

void TMcIntegrador::GravarLog(const QString& linha) {
    bool tratado = false;
    if (OnGravarLog)
        OnGravarLog(linha, tratado);
    if (tratado || m_arqLog.isEmpty())
        return;
    // Opened and closed for each line; a line is dropped silently when the file cannot be opened.
    QFile f(m_arqLog);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((Relogio::atual().agora().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) +
                 QStringLiteral(" - ") + linha + u'\n')
                    .toUtf8());
}

void TMcIntegrador::SetParametro(const QString& nome, const QString& valor) {
    // The "=" belongs to the prefix so that setting "serie" does not overwrite "serieFiscal=1". A
    // replaced parameter keeps its place in the list.
    const QString prefixo = nome + u'=';
    for (QString& linha : m_parametros)
        if (linha.startsWith(prefixo)) {
            linha = prefixo + valor;
            return;
        }
    m_parametros << prefixo + valor;
}

void TMcIntegrador::LimparComando() {
    m_numeroSessao = 0;
    m_nomeMetodo.clear();
    m_nomeComponente.clear();
    m_parametros.clear();
}

QString TMcIntegrador::GerarArquivo() {
    TGerador g;
    g.EscreverGrupo(QStringLiteral("Integrador"), {});
    g.EscreverGrupo(QStringLiteral("Identificador"), {});
    g.EscreverCampo(TTipoCampoGerador::tcgTexto, {}, QStringLiteral("Valor"), 1, 99, 1,
                    QString::number(m_numeroSessao), QStringLiteral("Valor do Identificador"));
    g.EscreverGrupo(QStringLiteral("/Identificador"), {});
    g.EscreverGrupo(QStringLiteral("Componente Nome=\"%1\"").arg(m_nomeComponente), {});
    g.EscreverGrupo(QStringLiteral("Metodo Nome=\"%1\"").arg(m_nomeMetodo), {});
    g.EscreverGrupo(QStringLiteral("Parametros"), {});
    for (const QString& linha : std::as_const(m_parametros)) {
        // Split at the first "=" only, so "chave=a=b" gives the name "chave" and the value "a=b".
        // A line without "=" is all name, with an empty value.
        const qsizetype igual = linha.indexOf(u'=');
        const QString nome = igual < 0 ? linha : linha.left(igual);
        const QString valor = igual < 0 ? QString() : linha.mid(igual + 1);
        g.EscreverGrupo(QStringLiteral("Parametro"), {});
        g.EscreverCampo(TTipoCampoGerador::tcgTexto, {}, QStringLiteral("Nome"), 1, 99, 1, nome,
                        QStringLiteral("Nome do Parâmetro"));
        g.EscreverCampo(TTipoCampoGerador::tcgTexto, {}, QStringLiteral("Valor"), 0, 999999999, 1, valor,
                        QStringLiteral("Valor do Parâmetro"), !valor.contains(QLatin1String("<![CDATA[")));
        g.EscreverGrupo(QStringLiteral("/Parametro"), {});
    }
    g.EscreverGrupo(QStringLiteral("/Parametros"), {});
    g.EscreverGrupo(QStringLiteral("/Metodo"), {});
    g.EscreverGrupo(QStringLiteral("/Componente"), {});
    g.EscreverGrupo(QStringLiteral("/Integrador"), {});
    return g.ArquivoFormatoXML;
}

QString TMcIntegrador::Enviar(bool adicionarNumeroSessao) {
    m_respostas.clear();
    m_comando->Limpar();

    // The draw gives 0 to 999998. The hook receives it and may replace it, but a result of zero or
    // less is discarded in favour of the drawn number.
    const int sorteado = int(QRandomGenerator::global()->bounded(999999));
    int numero = sorteado;
    if (OnGetNumeroSessao)
        OnGetNumeroSessao(numero);
    m_numeroSessao = numero > 0 ? numero : sorteado;
    if (adicionarNumeroSessao) {
        // A command sent again (a retry) carries only its new number.
        m_parametros.removeIf([](const QString& l) { return l.startsWith(QLatin1String("numeroSessao=")); });
        m_parametros.prepend(QStringLiteral("numeroSessao=") + QString::number(m_numeroSessao));
    }

    const QString xml = GerarArquivo();
    if (m_nomeMetodo.isEmpty()) {
        const QString texto = QStringLiteral("NomeMetodo não definido");
        GravarLog(QStringLiteral("EIntegradorException: ") + texto);
        throw EIntegradorException(texto);
    }
    const QString nome =
        m_nomeMetodo + u'-' + Relogio::atual().agora().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString sessao = QStringLiteral("Sessão: ") + QString::number(m_numeroSessao);
    GravarLog(sessao + QStringLiteral(", Dados: ") + xml);
    // A timeout or a file error leaves here as EComandoIntegradorException, not as this
    // component's own exception, and Respostas stays empty.
    QString resposta = m_comando->EnviaComando(m_numeroSessao, nome, xml);
    GravarLog(sessao + QStringLiteral(", Resposta: ") + resposta);
    if (resposta.isEmpty()) {
        const QString texto =
            m_comando->Erro().isEmpty() ? QStringLiteral("Sem resposta do Integrador") : m_comando->Erro();
        GravarLog(QStringLiteral("EIntegradorException: ") + texto);
        throw EIntegradorException(texto);
    }
    // Drops a leading backslash and quote, two characters, so that they do not end up in the first
    // field.
    if (resposta.startsWith(QLatin1String("\\\"")))
        resposta.remove(0, 2);
    // Empty fields are kept, so positions hold: "a||b" gives three entries.
    m_respostas = resposta.split(u'|');
    return resposta;
}
