/*
 * Turns the configuration, the service table and the schema folder into what a request needs: an
 * address, a namespace, a version and a schema file. The settings object is built on first use and
 * its starting values are pushed into the security facade; from then on its own setters keep the
 * facade in step. A service lookup asks the table first and the schema folder second, both filled
 * lazily under one recursive lock. Saving and error reporting share the log hook, where a handler
 * can turn an exception into a plain failure value.
 */
#include "dfe/base/McDFe.h"

#include "dfe/integrador/McIntegrador.h"
#include "platform/core/Texto.h"
#include "platform/dfeutil/McDateTime.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace {
const QByteArray kDeclaracaoUtf8 = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Whether the first 50 characters declare UTF-8.
bool declaraUtf8(const QByteArray& xml) {
    // Limiting the search to the head keeps the word "encoding" somewhere in the document's
    // content from passing for a declaration.
    const QByteArray inicio = xml.left(50).toLower();
    const qsizetype p = inicio.indexOf("encoding");
    // The charset has to follow the word "encoding"; a "utf-8" standing before it does not count.
    return p >= 0 && inicio.indexOf("utf-8", p) > p;
}

} // namespace

QByteArray ConverteXMLtoUTF8(const QByteArray& xml) {
    if (declaraUtf8(xml))
        return xml;
    QByteArray corpo = xml;
    bool outraCodificacao = false;
    if (corpo.trimmed().startsWith("<?xml")) {
        const qsizetype fim = corpo.indexOf("?>");
        outraCodificacao = corpo.left(fim).toLower().contains("encoding");
        corpo = corpo.mid(fim + 2);
        // Line breaks left behind by the dropped declaration go too, so the new declaration stands
        // directly against what follows.
        while (!corpo.isEmpty() && (corpo.front() == '\r' || corpo.front() == '\n'))
            corpo.remove(0, 1);
    }
    // Only a text that named another encoding is converted. XML without a named encoding is UTF-8
    // by default, and converting that from Windows-1252 would encode its accented letters twice.
    if (outraCodificacao)
        corpo = Win1252ParaUtf8(corpo).toUtf8();
    return kDeclaracaoUtf8 + corpo;
}

TMcDFe::TMcDFe() : m_ssl(std::make_unique<TDFeSSL>()) {}

TMcDFe::~TMcDFe() = default;

TMcIntegrador* TMcDFe::Integrador() const {
    // The link is held as a QPointer to QObject, because the header only forward-declares the
    // integrator; the cast back needs the full type included here. The pointer reads null once the
    // integrator is destroyed.
    return static_cast<TMcIntegrador*>(m_integrador.data());
}

void TMcDFe::SetIntegrador(TMcIntegrador* v) {
    m_integrador = v;
}

std::unique_ptr<TConfiguracoes> TMcDFe::CriarConfiguracoes() {
    return std::make_unique<TConfiguracoes>(this);
}

TConfiguracoes& TMcDFe::Configuracoes() {
    if (m_configuracoes)
        return *m_configuracoes;
    // Built here and not in the constructor: CriarConfiguracoes and ObterNamespace are virtual,
    // and during base construction a family's overrides would not be reached. The member is set
    // before the copying below, so a nested call gets this same object.
    m_configuracoes = CriarConfiguracoes();
    TConfiguracoes& c = *m_configuracoes;
    // The facade takes what the configuration starts with; later changes reach it through the setters.
    TCertificadosConf& cert = c.Certificados();
    m_ssl->SetURLPFX(cert.URLPFX());
    m_ssl->SetArquivoPFX(cert.ArquivoPFX());
    m_ssl->SetDadosPFX(cert.DadosPFX());
    m_ssl->SetNameSpaceURI(ObterNamespace());
    m_ssl->SetNumeroSerie(cert.NumeroSerie());
    m_ssl->SetSenha(cert.Senha());
    const TWebServicesConf& ws = c.WebServices();
    m_ssl->SetProxyHost(ws.ProxyHost());
    m_ssl->SetProxyPass(ws.ProxyPass());
    m_ssl->SetProxyPort(ws.ProxyPort());
    m_ssl->SetProxyUser(ws.ProxyUser());
    m_ssl->SetTimeOut(ws.TimeOut());
    m_ssl->SetTimeOutPorThread(ws.TimeOutPorThread());
    m_ssl->SetSSLType(ws.SSLType());
    const TGeralConf& g = c.Geral();
    m_ssl->SetSSLCryptLib(g.SSLCryptLib());
    m_ssl->SetSSLHttpLib(g.SSLHttpLib());
    m_ssl->SetSSLXmlSignLib(g.SSLXmlSignLib());
    return c;
}

// ---------------------------------------------------------------------------------------- log, errors

void TMcDFe::ChamarOnGerarLog(const QString& mensagem, bool& tratado) {
    // Cleared before anything else, so without a handler, or with an empty message, the caller
    // always sees "not handled" and goes on to raise.
    tratado = false;
    if (!mensagem.isEmpty() && OnGerarLog)
        OnGerarLog(mensagem, tratado);
}

void TMcDFe::LancarErro(const QString& mensagem, const std::exception* erro) {
    QString texto = mensagem;
    if (erro) {
        const QString deErro = MensagemDe(*erro);
        // With both texts the cause goes on its own line under the message; with an empty message
        // the cause stands alone, without a leading blank line.
        texto = mensagem.isEmpty() ? deErro : mensagem + QStringLiteral("\r\n") + deErro;
    }
    bool tratado = false;
    ChamarOnGerarLog(QStringLiteral("ERRO: ") + texto, tratado);
    if (!tratado)
        throw EMcDFeException::CreateSemMcStr(texto);
}

bool TMcDFe::SalvarArquivoXml(const QString& nomeArquivo, const QByteArray& conteudoXml, const QString& pasta,
                              bool manterConteudo) {
    // Two kinds of failure leave this block differently: an EMcDFeException keeps its own text and
    // type, anything else is wrapped by LancarErro under "Erro ao salvar.". Either way a handler
    // that takes the error makes the method return false.
    try {
        const QFileInfo info(nomeArquivo);
        const QString nome = info.fileName();
        if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
            throw EMcDFeException(QStringLiteral("Nome de arquivo não informado"));
        // QFileInfo gives "." as the path of a bare name, which would hide the `pasta` fallback.
        // So "docs/nota.xml" goes to "docs", while "nota.xml" goes on to `pasta` and then to
        // PathSalvar.
        QString destino = nomeArquivo.contains('/') ? info.path() : QString();
        if (destino.isEmpty())
            destino = pasta.trimmed();
        if (destino.isEmpty())
            destino = Configuracoes().Arquivos().PathSalvar();
        if (!destino.endsWith('/'))
            destino += '/';

        QByteArray xml = conteudoXml;
        xml.replace("<-><->", "");
        // Content kept: only a text without any declaration gets one put in front; a declaration of its
        // own (naming no encoding, or another one) is replaced by the conversion, so there is always one.
        if (!manterConteudo || declaraUtf8(xml) || xml.trimmed().startsWith("<?xml"))
            xml = ConverteXMLtoUTF8(xml);
        else
            xml.prepend(kDeclaracaoUtf8);

        // Folder and write failures are the save's own: they reach the user after "Erro ao salvar.".
        if (!QDir().mkpath(destino))
            throw std::runtime_error(
                (QStringLiteral("Não foi possível criar a pasta \"") + destino + u'"').toStdString());
        const QString caminho = destino + nome;
        QSaveFile f(caminho);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
        // write or a failed commit leaves an earlier file as it was. The tests run in this order
        // because each step needs the one before it.
        if (QFileInfo(caminho).isDir() || !f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() ||
            !f.commit())
            throw std::runtime_error(
                (QStringLiteral("Não foi possível gravar o arquivo \"") + caminho + u'"').toStdString());
        return true;
    } catch (const EMcDFeException& e) {
        bool tratado = false;
        ChamarOnGerarLog(QStringLiteral("ERRO: ") + e.Message(), tratado);
        // A bare rethrow keeps the derived type, such as EMcDFeServicoSemEndereco, which a new
        // exception would lose.
        if (!tratado)
            throw;
    } catch (const std::exception& e) {
        // What LancarErro throws from here is not caught by the handler above, since both belong
        // to the same try; the error is logged once.
        LancarErro(QStringLiteral("Erro ao salvar."), &e);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------- mail

void TMcDFe::EnviarEmail(const QString& para, const QString& assunto, const QStringList* mensagem,
                         const QStringList* cc, const QStringList* anexos, QIODevice* streamDocumento,
                         const QString& nomeDocumento, const QStringList* replyTo, const QStringList* cco) {
    TMcDFeMail* mail = m_mail.data();
    // Raised directly, so a missing mail component does not pass through the log hook.
    if (!mail)
        throw EMcDFeException(QStringLiteral("Componente REZiVadu não associado"));
    mail->Clear();
    mail->AddAddress(para);
    mail->SetSubject(assunto);
    if (mensagem) {
        const QString corpo = mensagem->join(QStringLiteral("\r\n"));
        mail->SetBody(corpo);
        // The plain-text alternative is the same body with its tags cut out: "<b>Total</b>"
        // becomes "Total". It works on a copy because remove changes the string it is called on.
        mail->SetAltBody(QString(corpo).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
    }
    mail->ClearAttachments();
    if (streamDocumento)
        mail->AddAttachment(streamDocumento, nomeDocumento);
    if (anexos)
        for (const QString& a : *anexos)
            mail->AddAttachment(a);
    if (cc)
        for (const QString& e : *cc)
            mail->AddCC(e);
    if (cco)
        for (const QString& e : *cco)
            mail->AddBCC(e);
    if (replyTo)
        for (const QString& e : *replyTo)
            mail->AddReplyTo(e);
    mail->Send();
}

// ------------------------------------------------------------------------------------- service table

void TMcDFe::PrepararLote() {
    TConfiguracoes& c = Configuracoes();
    // These getters are called for their side effect: each stores its default path on first read.
    // They do that without a lock, so this has to run before the batch's threads start.
    c.Arquivos().PathSalvar();
    c.Arquivos().PathSchemas();
    c.Arquivos().IniServicos();
    TimeZoneConfGlobal().Assign(c.WebServices().TimeZoneConf());
}

void TMcDFe::CarregarParamsServicos(bool apenasSeNecessario) {
    // The lookups below already hold this lock when they call here, which is why the mutex is
    // recursive.
    const std::lock_guard trava(m_travaTabelas);
    if (apenasSeNecessario && m_tabelaServicos.Carregada())
        return;
    TWebServicesConf& ws = Configuracoes().WebServices();
    // Lines the caller put into Params win. Once they are filled, a forced reload parses those
    // same lines again; the file or the carried table is consulted only while Params is blank.
    const bool vazio = std::all_of(ws.Params().cbegin(), ws.Params().cend(),
                                   [](const QString& l) { return l.trimmed().isEmpty(); });
    if (vazio)
        ws.CarregarParams();
    m_tabelaServicos.Carregar(ws.Params().join('\n'));
}

QString TMcDFe::LerChaveServicoIni(const QString& secao, const QString& servico, double& versao) {
    const std::lock_guard trava(m_travaTabelas);
    CarregarParamsServicos(true);
    return m_tabelaServicos.LerChaveServicoIni(secao, servico, versao);
}

void TMcDFe::ObterServicoDoIni(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                               const QString& servico, double& versao, QString& url, QString& nameSpace,
                               QString& soapAction) {
    const std::lock_guard trava(m_travaTabelas);
    CarregarParamsServicos(true);
    // ObterServico overwrites `versao` with the table's version, but the schema search must start
    // from the version the caller asked for.
    const double pedida = versao;
    m_tabelaServicos.ObterServico(modelo, uf, ambiente, servico, versao, url, nameSpace, soapAction,
                                  Configuracoes().WebServices().NomeRecurso());
    const QString schema = SchemaDoServico(servico);
    if (!schema.isEmpty()) {
        double w = pedida;
        QString arquivo;
        VersaoSchemaNaPasta(schema, w, arquivo);
        // A schema version replaces the table's only when one was found; otherwise the table's
        // version stands. The address, namespace and action come from the table in both cases.
        if (McDFeServicos::Centesimos(w) > 0)
            versao = w;
    }
}

void TMcDFe::ObterURLDoIni(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                           const QString& servico, double& versao, QString& url) {
    QString nameSpace, soapAction;
    ObterServicoDoIni(modelo, uf, ambiente, servico, versao, url, nameSpace, soapAction);
}

double TMcDFe::LerVersaoDoIni(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                              const QString& servico, double versao) {
    QString url;
    ObterURLDoIni(modelo, uf, ambiente, servico, versao, url);
    // `versao` is a copy, so the caller's own value stays as it was and the settled version comes
    // back as the result.
    return versao;
}

QString TMcDFe::LerURLDoIni(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                            const QString& servico, double versao) {
    QString url;
    ObterURLDoIni(modelo, uf, ambiente, servico, versao, url);
    return url;
}

// -------------------------------------------------------------------------------------------- schemas

QString TMcDFe::SchemaDoServico(const QString&) const {
    return {};
}

QString TMcDFe::VersaoDoNomeArquivoSchema(const QString& arquivo) const {
    const qsizetype p = arquivo.indexOf(m_marcaVersaoSchema);
    if (p < 0)
        return {};
    // In "consStatServ_v4.00.xsd" the marker is at 12, so the version starts at 14 and ends before
    // ".xsd" at 18, giving "4.00".
    const qsizetype inicio = p + m_marcaVersaoSchema.size();
    const qsizetype fim = arquivo.indexOf(QLatin1String(".xsd"), inicio);
    return fim >= 0 ? arquivo.mid(inicio, fim - inicio) : arquivo.mid(inicio, arquivo.size() - 1 - inicio);
}

QString TMcDFe::VersaoParaTexto(double versao) const {
    // QString::number ignores the system locale, so the text has a dot and two decimals, as schema
    // file names do: 3.1 gives "3.10".
    return versao > 0 ? QString::number(versao, 'f', 2) : QString();
}

double TMcDFe::TextoParaVersao(const QString& texto) const {
    return McDFeServicos::TextoParaVersao(texto);
}

void TMcDFe::VersaoSchemaNaPasta(const QString& schema, double& versao, QString& arquivo) {
    // Without a schema name neither output is touched; any other call resets `arquivo`.
    if (schema.isEmpty())
        return;
    const std::lock_guard trava(m_travaTabelas);
    double achada = 0;
    arquivo.clear();
    const QString pasta = Configuracoes().Arquivos().PathSchemas();
    // The folder is listed once and the list kept, so a file added later to the same folder goes
    // unseen. Another folder drops the list; an empty one is read again on the next call.
    if (pasta != m_pastaListaSchemas) {
        m_listaSchemas.clear();
        m_pastaListaSchemas = pasta;
    }
    if (m_listaSchemas.isEmpty()) {
        m_listaSchemas = QDir(pasta).entryList({QStringLiteral("*.xsd")}, QDir::Files, QDir::Name);
        if (m_listaSchemas.isEmpty())
            throw EMcDFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n") +
                                  pasta);
    }
    // Versions are compared as whole numbers, since two doubles for the same version may differ in
    // their last bits. A version of 0 looks for the bare name, without the "_v" part.
    const int pedida = McDFeServicos::Centesimos(versao);
    const QString nome = schema + (pedida == 0 ? QString() : m_marcaVersaoSchema + VersaoParaTexto(versao)) +
                         QStringLiteral(".xsd");
    // Names compare without regard to case, as the families' schema names were written for a file
    // system that ignores it ("CTe" is the file cte_v4.00.xsd). A plain comparison: every answer and
    // every document looks its schema up here.
    const auto exata =
        std::find_if(m_listaSchemas.cbegin(), m_listaSchemas.cend(),
                     [&nome](const QString& e) { return e.compare(nome, Qt::CaseInsensitive) == 0; });
    if (exata != m_listaSchemas.cend()) {
        arquivo = *exata;
        achada = versao;
    } else if (pedida > 0) {
        const QString prefixo = schema + m_marcaVersaoSchema;
        int melhor = 0;
        for (const QString& entrada : std::as_const(m_listaSchemas)) {
            if (!entrada.startsWith(prefixo, Qt::CaseInsensitive))
                continue;
            const double v = TextoParaVersao(VersaoDoNomeArquivoSchema(entrada));
            const int c = McDFeServicos::Centesimos(v);
            // Keeps the newest version not above the one asked. With 4.00 asked and files of 2.00,
            // 3.00 and 5.00, the loop takes 2.00, replaces it with 3.00 and passes over 5.00.
            // Names without a readable version count as 0 and are skipped.
            if (c > 0 && c <= pedida && c > melhor) {
                melhor = c;
                achada = v;
                arquivo = entrada;
            }
        }
    }
    versao = achada;
    if (!arquivo.isEmpty())
        arquivo = pasta + arquivo;
}
