/*
 * Gives the program one object, TDFeSSL, through which documents are signed, validated, hashed and
 * sent with a digital certificate. It owns three replaceable back-ends (certificate and hash,
 * HTTP, XML signature), which start as base classes and are swapped by the SetSSL setters. The
 * certificate source set on the facade is read back by the crypt back-end, which loads it when
 * first needed. A send runs inline or in a TDFeSendThread polled up to a time limit; both hold
 * m_secao, so exchanges of one TDFeSSL do not overlap.
 */
#include "dfe/ssl/McDFeSSL.h"

#include "dfe/ssl/McDFeConfianca.h"
#include "dfe/ssl/McDFeHttpOpenSSL.h"
#include "dfe/ssl/McDFeHttpWinApi.h"
#include "dfe/ssl/McDFeOpenSSL.h"
#ifdef MERCANTA_COM_PKCS11
#include "dfe/ssl/McDFeOpenSSLPkcs11.h"
#endif
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/mcnSignature.h"
#include "platform/core/Relogio.h"
#include "platform/net/OpcoesTls.h"
#include "platform/util/DocumentosBR.h"
#include "platform/util/McValidador.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

#include <map>
#include <typeinfo>

namespace {

// Empty when valid, otherwise the platform validator's reason.
QString ValidarDocumento(TMcValTipoDoc tipo, const QString& documento) {
    TMcValidador validador(tipo, documento);
    return validador.Validar() ? QString() : validador.MsgErro();
}
QString ValidarCNPJ(const QString& cnpj) {
    return ValidarDocumento(TMcValTipoDoc::docCNPJ, cnpj);
}
QString ValidarCPF(const QString& cpf) {
    return ValidarDocumento(TMcValTipoDoc::docCPF, cpf);
}

// Built on first use, so a factory registered from another unit's static initialiser already finds
// a live map. Access goes through the g_fabricas lock.
std::map<TSSLCryptLib, TDFeSSL::FabricaCrypt>& FabricasCrypt() {
    static std::map<TSSLCryptLib, TDFeSSL::FabricaCrypt> m;
    return m;
}
std::map<TSSLHttpLib, TDFeSSL::FabricaHttp>& FabricasHttp() {
    static std::map<TSSLHttpLib, TDFeSSL::FabricaHttp> m;
    return m;
}
std::mutex g_fabricas;

// "encoding" followed by "utf-8" within the first 50 characters.
bool DeclaraUTF8(const QByteArray& xml) {
    const QByteArray inicio = xml.left(50).toLower();
    const qsizetype p = inicio.indexOf("encoding");
    return p >= 0 && inicio.indexOf("utf-8", p) >= 0;
}

// Returns the declaration with both delimiters: for <?xml version="1.0"?> at i = 0, f is 19 and 19
// + 2 - 0 takes all 21 bytes. An unclosed declaration counts as none.
QByteArray DeclaracaoXml(const QByteArray& xml) {
    const qsizetype i = xml.indexOf("<?xml");
    if (i < 0)
        return {};
    const qsizetype f = xml.indexOf("?>", i);
    return f < 0 ? QByteArray() : xml.mid(i, f + 2 - i);
}

} // namespace

QString NomeSSLType(TSSLType t) {
    // The enum's numeric value is the index, so the table must keep the enum's order and grow with
    // it; a missing entry would be read past the end. The three tables below follow the same rule.
    static const char* nomes[] = {"LT_all",     "LT_SSLv2",   "LT_SSLv3",   "LT_TLSv1",
                                  "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
    return QString::fromLatin1(nomes[int(t)]);
}
QString NomeSSLCryptLib(TSSLCryptLib l) {
    static const char* nomes[] = {"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt"};
    return QString::fromLatin1(nomes[int(l)]);
}
QString NomeSSLHttpLib(TSSLHttpLib l) {
    static const char* nomes[] = {"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy"};
    return QString::fromLatin1(nomes[int(l)]);
}
QString NomeSSLXmlSignLib(TSSLXmlSignLib l) {
    static const char* nomes[] = {"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2"};
    return QString::fromLatin1(nomes[int(l)]);
}

// ---------------------------------------------------------------------------------------------
// TDadosCertificado

void TDadosCertificado::SetNomeSujeito(const QString& v) {
    // Holder name and document are both derived from the subject here, so they stay in step with
    // it; an unchanged subject skips the parsing and the document validation.
    if (v == m_nomeSujeito)
        return;
    m_nomeSujeito = v;
    m_nomeTitular = NomeDoSujeito(v);
    m_documentoTitular = DocumentoDoSujeito(v);
}

void TDadosCertificado::SetNomeEmissor(const QString& v) {
    m_nomeEmissor = v;
    m_nomeCertificadora = CertificadoraDoEmissor(v);
}

void TDadosCertificado::Clear() {
    *this = TDadosCertificado();
}

// The name ends at the colon that precedes the document, else at a comma, else at the end of the
// text: "CN=EMPRESA LTDA:12345678000195, OU=X" gives "EMPRESA LTDA".
QString TDadosCertificado::NomeDoSujeito(const QString& s) {
    const qsizetype cn = s.indexOf(QLatin1String("CN="));
    if (cn < 0)
        return {};
    const qsizetype ini = cn + 3;
    qsizetype fim = s.indexOf(QLatin1Char(':'), ini);
    if (fim < 0)
        fim = s.indexOf(QLatin1Char(','), ini);
    if (fim < 0)
        fim = s.size();
    return s.mid(ini, fim - ini);
}

// Takes the document written after the colon of the CN. In "CN=NOME:12345678909,OU=X" the
// 14-character window is "12345678909,OU"; the loop stops at the comma and leaves 11 digits. The
// result is tried as a CNPJ first and then as a CPF, and text that passes neither gives an empty
// document.
QString TDadosCertificado::DocumentoDoSujeito(const QString& s) {
    const qsizetype cn = s.indexOf(QLatin1String("CN="));
    if (cn < 0)
        return {};
    const qsizetype dp = s.indexOf(QLatin1Char(':'), cn + 3);
    if (dp < 0)
        return {};
    // The 14 characters after the colon, without the marks a formatted number carries; letters are kept
    // (an alphanumeric CNPJ), and whatever else ends the document (the next field of the name).
    QString doc;
    const QString janela = s.mid(dp + 1, 14);
    for (const QChar ch : janela) {
        const QChar c = ch.toUpper();
        if (c == u'.' || c == u'/' || c == u'-')
            continue;
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
            break;
        doc += c;
    }
    if (ValidarCNPJ(doc).isEmpty())
        return doc;
    if (ValidarCPF(doc).isEmpty())
        return doc;
    return {};
}

QString TDadosCertificado::CertificadoraDoEmissor(const QString& e) {
    const qsizetype cn = e.indexOf(QLatin1String("CN="));
    if (cn < 0)
        return {};
    const qsizetype ini = cn + 3;
    // Comma plus space is tried before a bare comma, so a comma inside the name survives: "CN=AC
    // X,Y, O=Z" gives "AC X,Y".
    qsizetype fim = e.indexOf(QLatin1String(", "), ini);
    if (fim < 0)
        fim = e.indexOf(QLatin1Char(','), ini);
    if (fim < 0)
        fim = e.size();
    return e.mid(ini, fim - ini).trimmed();
}

// The list owns the entry. The pointer stays valid while the list grows, because only the
// unique_ptr can move, not the object it holds.
TDadosCertificado* TListaCertificados::New() {
    m_itens.push_back(std::make_unique<TDadosCertificado>());
    return m_itens.back().get();
}

// ---------------------------------------------------------------------------------------------
// TDFeSSLCryptClass

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL* ssl) : m_ssl(ssl) {}
TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

// Always throws, which is what lets the value-returning operations below end without a return
// statement.
void TDFeSSLCryptClass::NaoSuportado(const QString& operacao) const {
    throw EMcDFeException(QStringLiteral("\"%1\" não suportado em: %2").arg(operacao, ClassName()));
}

QByteArray TDFeSSLCryptClass::ObterDadosPFX() {
    return m_ssl->DadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX() {
    const QString caminho = m_ssl->ArquivoPFX();
    QFile f(caminho);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        throw EMcDFeException(QStringLiteral("Arquivo: %1 não encontrado").arg(caminho));
    // New, non-empty bytes make the facade clear ArquivoPFX, URLPFX and NumeroSerie. From here the
    // bytes are the configured source, and a later CarregarCertificado starts from them without
    // reading the file again.
    m_ssl->SetDadosPFX(f.readAll());
    CarregarCertificadoDeDadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX() {
    // Both settings are copied before anything is loaded: SetDadosPFX clears them on the facade,
    // while the download, the messages and the cache write below still need them.
    const QString url = m_ssl->URLPFX();
    const QString arquivo = m_ssl->ArquivoPFX();
    // The certificate and its password travel here: never over plain HTTP.
    if (QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        throw EMcDFeException(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));

    QString documentoAnterior;
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
        bool cacheLido = false;
        try {
            CarregarCertificadoDeArquivoPFX();
            // Run inside the try so that a failure in this step also counts as a bad cache and
            // leads to the download.
            AposCarregarCertificado();
            cacheLido = true;
        } catch (const EMcDFeException&) {
            // A damaged cache is replaced by a fresh download.
        }
        if (cacheLido) {
            // Remembered so that the downloaded certificate can be held to the same holder. It
            // stays empty when the cache could not be read, and then no comparison is made.
            documentoAnterior = Dados().DocumentoTitular();
            const QDateTime agora = Relogio::atual().agora();
            const qint64 diasRestantes = agora.date().daysTo(DateToQDate(Dados().ValidadeFim()));
            // With 16 days of validity left the cached certificate is kept without a download;
            // with 15 the flow goes on. An expired certificate gives a negative count and goes on
            // too.
            if (diasRestantes > 15)
                return;
            const QDate modificado = QFileInfo(arquivo).lastModified().date();
            if (agora <= QDateTime(modificado, QTime(0, 0)))
                return;
        }
    }

    // This download is what supplies the certificate, so the use of a client certificate is
    // switched off for it. The caller's setting is put back both when BaixarUrl returns and when
    // it throws.
    const bool usaCertificado = m_ssl->UseCertificateHTTP();
    m_ssl->SetUseCertificateHTTP(false);
    QByteArray corpo;
    try {
        corpo = m_ssl->BaixarUrl(url);
    } catch (...) {
        m_ssl->SetUseCertificateHTTP(usaCertificado);
        throw;
    }
    m_ssl->SetUseCertificateHTTP(usaCertificado);
    const int codigo = m_ssl->CodigoErroHTTP();
    // BaixarUrl does not judge the status itself, so an error page has to be refused here before
    // its body is taken for a certificate.
    if (codigo < 200 || codigo > 202)
        throw EMcDFeException(
            QStringLiteral("Http erro %1, baixando Certificado de %2").arg(codigo).arg(url));
    if (corpo.isEmpty())
        throw EMcDFeException(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));

    m_ssl->SetDadosPFX(corpo);
    // SetDadosPFX returns early when the bytes equal those already held, and otherwise unloads
    // only a certificate flagged as loaded. The explicit unload makes sure nothing from the cached
    // certificate remains before the new one is read.
    DescarregarCertificado();
    try {
        CarregarCertificadoDeDadosPFX();
    } catch (const std::exception&) {
        throw EMcDFeException(QStringLiteral("Certificado obtido de %1 é inválido").arg(url));
    }
    // Checked before the cache is written, so a certificate of another holder does not replace the
    // cached file.
    if (!documentoAnterior.isEmpty() && Dados().DocumentoTitular() != documentoAnterior)
        throw EMcDFeException(
            QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url));
    if (!arquivo.isEmpty()) {
        // A cache that cannot be written would download the certificate again at every load: say so.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        // QSaveFile writes to a temporary file and renames it on commit, so a write that fails
        // halfway leaves the previous cache as it was.
        QSaveFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(corpo) != corpo.size() || !f.commit())
            throw EMcDFeException(QStringLiteral("Erro ao gravar o certificado obtido de %1 em %2")
                                      .arg(url, QDir::toNativeSeparators(arquivo)));
    }
}

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX() {
    throw EMcDFeException(
        QStringLiteral("\"CarregarCertificadoDeDadosPFX\" não implementado em: %1").arg(ClassName()));
}
void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie() {
    NaoSuportado("CarregarCertificadoDeNumeroSerie");
}
QByteArray TDFeSSLCryptClass::CalcHash(QIODevice*, TSSLDgst, bool) {
    NaoSuportado("CalcHash");
}
bool TDFeSSLCryptClass::ValidarHash(QIODevice*, TSSLDgst, const QByteArray&, bool) {
    NaoSuportado("ValidarHash");
}
QString TDFeSSLCryptClass::SelecionarCertificado() {
    NaoSuportado("SelecionarCertificado");
}
void TDFeSSLCryptClass::LerCertificadosStore() {
    NaoSuportado("LerCertificadosStore");
}
bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QString&) {
    NaoSuportado("CarregarCertificadoPublico");
}

// Also empties the list of certificates read from the store, which DescarregarCertificado leaves
// in place.
void TDFeSSLCryptClass::LimparDadosCertificado() {
    m_dadosCertificado.Clear();
    m_listaCertificados.Clear();
}

void TDFeSSLCryptClass::DescarregarCertificado() {
    m_dadosCertificado.Clear();
    m_certificadoCarregado = false;
}

// The first source that is set wins, in the order URL, bytes, file, serial number. URL comes
// before file because both may be set together, the file then being the URL's cache. The loaded
// flag is raised only after the load and the step that follows it succeed, so after a failure the
// next CarregarCertificadoSeNecessario tries again.
void TDFeSSLCryptClass::CarregarCertificado() {
    DescarregarCertificado();
    LimparDadosCertificado();
    if (!m_ssl->URLPFX().isEmpty())
        CarregarCertificadoDeURLPFX();
    else if (!m_ssl->DadosPFX().isEmpty())
        CarregarCertificadoDeDadosPFX();
    else if (!m_ssl->ArquivoPFX().isEmpty())
        CarregarCertificadoDeArquivoPFX();
    else if (!m_ssl->NumeroSerie().isEmpty())
        CarregarCertificadoDeNumeroSerie();
    else
        throw EMcDFeException(
            QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    AposCarregarCertificado();
    m_certificadoCarregado = true;
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario() {
    if (!m_certificadoCarregado)
        CarregarCertificado();
}

TDadosCertificado& TDFeSSLCryptClass::DadosCertificado() {
    // An empty serial number is taken to mean that no certificate has been read, so a plain getter
    // may start a whole load and raise its errors.
    if (m_dadosCertificado.NumeroSerie().isEmpty())
        CarregarCertificado();
    return m_dadosCertificado;
}

// ---------------------------------------------------------------------------------------------
// TDFeSSLHttpClass

TDFeSSLHttpClass::TDFeSSLHttpClass(TDFeSSL* ssl) : m_ssl(ssl) {
    Limpar();
}

// Gives TDFeSendThread an HTTP object of its own, so a threaded send does not touch the request
// and response held by the facade's m_http.
std::unique_ptr<TDFeSSLHttpClass> TDFeSSLHttpClass::NovaInstancia(TDFeSSL* ssl) const {
    return std::make_unique<TDFeSSLHttpClass>(ssl);
}

// Resets only the response side. The URL, method and body have already been set when a request is
// about to run, and clearing them here would lose it; Limpar resets both sides.
void TDFeSSLHttpClass::ConfigurarConexao() {
    m_dataResp.clear();
    m_codigoErroHTTP = 0;
    m_codigoErroInterno = 0;
}

void TDFeSSLHttpClass::Limpar() {
    m_dataReq.clear();
    m_dataResp.clear();
    m_headerReq.clear();
    m_headerResp.clear();
    m_codigoErroHTTP = 0;
    m_codigoErroInterno = 0;
    m_url.clear();
    m_metodo.clear();
    m_soapAction.clear();
    m_mimeType.clear();
}

QByteArray TDFeSSLHttpClass::Enviar(const QByteArray& conteudoXML, const QString& url,
                                    const QString& soapAction, const QString& mimeType,
                                    const QString& autorizacao, bool validarCodigoHTTP) {
    // Cleared first because the object is reused: a call without a body becomes a GET and must not
    // carry the previous POST's content.
    m_dataReq.clear();
    QString metodo = QStringLiteral("GET");
    if (!conteudoXML.isEmpty()) {
        metodo = QStringLiteral("POST");
        m_dataReq = conteudoXML;
    }
    m_headerReq.clear();
    if (!autorizacao.isEmpty())
        m_headerReq << QStringLiteral("Authorization: ") + autorizacao;
    m_soapAction = soapAction;
    m_mimeType = mimeType;
    QByteArray resultado;
    try {
        m_metodo = metodo;
        m_url = url;
        ExecutarRequisicao();
        resultado = m_dataResp;
        // Only 200 to 202 pass as success. With validarCodigoHTTP off, the caller receives the
        // body whatever the status was.
        if (validarCodigoHTTP && (m_codigoErroHTTP < 200 || m_codigoErroHTTP > 202))
            throw EMcDFeException(QStringLiteral("HTTP %1").arg(m_codigoErroHTTP));
    } catch (const std::exception&) {
        // Every standard exception, the status one above included, is replaced by one message
        // holding both error codes, the URL, the last error's description and the body received.
        // The server's own explanation is often in that body.
        throw EMcDFeException(QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                                  .arg(m_codigoErroInterno)
                                  .arg(m_codigoErroHTTP)
                                  .arg(m_url) +
                              QStringLiteral("\r\n") + DescricaoUltimoErro() + QStringLiteral("\r\n") +
                              QString::fromUtf8(m_dataResp));
    }
    return resultado;
}

// ---------------------------------------------------------------------------------------------
// TDFeSSLXmlSignClass

void TDFeSSLXmlSignClass::NaoSuportado(const QString& operacao) const {
    throw EMcDFeException(QStringLiteral("\"%1\" não suportado em: %2").arg(operacao, ClassName()));
}

QByteArray TDFeSSLXmlSignClass::Assinar(const QByteArray&, const QString&, const QString&, const QString&,
                                        const QString&, const QString&, const QString&, const QString&) {
    throw EMcDFeException(QString::fromLatin1(ClassName()) + QStringLiteral(".Assinar, não implementado"));
}
bool TDFeSSLXmlSignClass::Validar(const QByteArray&, const QString&, QString&) {
    NaoSuportado("Validar");
}
bool TDFeSSLXmlSignClass::ValidarParte(const QByteArray&, const QString&, QString&, QStringList*) {
    NaoSuportado("ValidarParte");
}
bool TDFeSSLXmlSignClass::ValidarArvore(_xmlDoc*, const QString&, QString&) {
    NaoSuportado("ValidarArvore");
}
bool TDFeSSLXmlSignClass::ValidarAssinatura(const QByteArray&, QString&, const QString&, const QString&,
                                            const QString&, const QString&, const QString&) {
    NaoSuportado("ValidarAssinatura");
}
QStringList TDFeSSLXmlSignClass::CertificadosAssinatura(const QByteArray&, const QString&) {
    NaoSuportado("CertificadosAssinatura");
}

// Works by text search, without parsing the XML: it takes the Algorithm value that follows the
// first SignatureMethod and keeps what comes after the namespace prefix, so a value ending in
// "#rsa-sha256" gives dgstSHA256.
TSSLDgst TDFeSSLXmlSignClass::ObterDigestAssinatura(const QByteArray& xml) {
    static const QByteArray xmldsig = "http://www.w3.org/2000/09/xmldsig#";
    static const QByteArray more = "http://www.w3.org/2001/04/xmldsig-more#";
    QByteArray algoritmo;
    const qsizetype metodo = xml.indexOf("SignatureMethod");
    if (metodo >= 0) {
        const qsizetype a = xml.indexOf("Algorithm=\"", metodo);
        if (a >= 0) {
            // 11 is the length of Algorithm=" with its opening quote. A missing closing quote
            // makes fim -1, so algoritmo stays empty and the prefix test below raises.
            const qsizetype ini = a + 11;
            const qsizetype fim = xml.indexOf('"', ini);
            if (fim > ini)
                algoritmo = xml.mid(ini, fim - ini);
        }
    }
    QByteArray nome;
    if (algoritmo.startsWith(xmldsig))
        nome = algoritmo.mid(xmldsig.size()).toLower();
    else if (algoritmo.startsWith(more))
        nome = algoritmo.mid(more.size()).toLower();
    else
        throw EMcDFeException(QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    if (nome == "rsa-sha1")
        return TSSLDgst::dgstSHA1;
    if (nome == "rsa-sha256")
        return TSSLDgst::dgstSHA256;
    if (nome == "rsa-sha512")
        return TSSLDgst::dgstSHA512;
    throw EMcDFeException(
        QStringLiteral("Digest Algorithm, \"%1\" não suportado").arg(QString::fromUtf8(nome)));
}

// ---------------------------------------------------------------------------------------------
// TDFeSendThread

TDFeSendThread::TDFeSendThread(TDFeSSL* ssl, const QByteArray& mensagem, const QString& url,
                               const QString& soapAction, const QString& mimeType,
                               const TDFeSSLHttpClass& modelo, const QString& autorizacao,
                               bool validarCodigoHTTP) {
    if (!ssl || mensagem.isEmpty() || url.isEmpty())
        throw EMcDFeException(QStringLiteral("TDFeSendThread, parâmetros inválidos"));
    // The thread locks the facade's own section, so its exchange waits for inline ones and they
    // wait for it. The TDFeSSL must therefore outlive this object.
    m_secao = &ssl->SecaoCritica();
    m_http = modelo.NovaInstancia(ssl);
    m_mensagem = mensagem;
    m_url = url;
    m_soapAction = soapAction;
    m_mimeType = mimeType;
    m_autorizacao = autorizacao;
    m_validarCodigoHTTP = validarCodigoHTTP;
    m_envioConcluido.store(true);
    // Started last: Execute reads the fields above without a lock, so they must all be set before
    // the thread exists.
    m_thread = std::thread([this] { Execute(); });
}

// Blocks until the exchange has ended. Destroying one of these objects is therefore a wait, which
// TDFeSSL::Enviar takes care to avoid after a timeout.
TDFeSendThread::~TDFeSendThread() {
    if (m_thread.joinable())
        m_thread.join();
}

// Returns a copy made under the lock, since the caller polls this while the thread may be storing
// the answer.
QByteArray TDFeSendThread::Resposta() const {
    std::lock_guard trava(m_estado);
    return m_resposta;
}

QString TDFeSendThread::Erro() const {
    std::lock_guard trava(m_estado);
    return m_erro;
}

void TDFeSendThread::Execute() {
    m_envioConcluido.store(false);
    {
        std::lock_guard trava(m_estado);
        m_resposta.clear();
        m_erro.clear();
    }
    // An exception that escapes a thread's function ends the program, so a failure is kept as text
    // in m_erro for the polling side to raise again.
    try {
        // The time spent waiting for this section counts against the caller's time limit, which
        // starts running before the thread is created.
        std::lock_guard secao(*m_secao);
        const QByteArray resposta =
            m_http->Enviar(m_mensagem, m_url, m_soapAction, m_mimeType, m_autorizacao, m_validarCodigoHTTP);
        {
            // m_estado is held only to store the result, not during the exchange; otherwise
            // Resposta and Erro would block the poll and the time limit could not be honoured.
            std::lock_guard trava(m_estado);
            m_resposta = resposta;
        }
        m_envioConcluido.store(true);
    } catch (const std::exception& e) {
        std::lock_guard trava(m_estado);
        m_erro = MensagemDe(e);
    }
    // Set last, so whoever sees the thread as finished also finds its answer or error already
    // stored.
    m_terminado.store(true);
}

// ---------------------------------------------------------------------------------------------
// TDFeSSL

void TDFeSSL::RegistrarCryptLib(TSSLCryptLib lib, FabricaCrypt fabrica) {
    // A second registration for the same value replaces the first. Back-ends already created are
    // not affected; the factory is used the next time the library is selected.
    std::lock_guard trava(g_fabricas);
    FabricasCrypt()[lib] = std::move(fabrica);
}

void TDFeSSL::RegistrarHttpLib(TSSLHttpLib lib, FabricaHttp fabrica) {
    std::lock_guard trava(g_fabricas);
    FabricasHttp()[lib] = std::move(fabrica);
}

TDFeSSL::TDFeSSL() {
    Inicializar();
}

// Whoever holds the certificate's key goes before the certificate: the sends, then the connections,
// then the signer. A token's module stays loaded until its last key is freed in any case.
TDFeSSL::~TDFeSSL() {
    // Passing true waits for every abandoned thread. Those threads still use this object's
    // m_secao, so it cannot be destroyed before they end.
    LiberarEnviosAbandonados(true);
    m_http.reset();
    m_xmlSign.reset();
    if (m_crypt)
        m_crypt->DescarregarCertificado();
}

void TDFeSSL::Inicializar() {
    m_sslCryptLib = TSSLCryptLib::cryNone;
    m_sslHttpLib = TSSLHttpLib::httpNone;
    m_sslXmlSignLib = TSSLXmlSignLib::xsNone;
    m_sslType = TSSLType::LT_TLSv1_2;
    m_sslDgst = TSSLDgst::dgstSHA1;
    m_storeLocation = TSSLStoreLocation::slCurrentUser;
    m_storeName = QStringLiteral("My");
    m_timeOut = 5000;
    m_timeOutPorThread = false;
    m_useCertificateHTTP.store(true);
    // The base classes stand in until a library is chosen, so the three pointers are set from
    // construction and an unsupported operation raises a message instead of meeting a null
    // pointer.
    m_crypt = std::make_unique<TDFeSSLCryptClass>(this);
    m_http = std::make_unique<TDFeSSLHttpClass>(this);
    m_xmlSign = std::make_unique<TDFeSSLXmlSignClass>(this);
}

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib v) {
    if (v == m_sslCryptLib)
        return;
    FabricaCrypt fabrica;
    {
        // The factory is copied under the lock and called after its release. The mutex is not
        // recursive, so a factory that registered another library while the lock was held would
        // deadlock.
        std::lock_guard trava(g_fabricas);
        auto it = FabricasCrypt().find(v);
        if (it != FabricasCrypt().end())
            fabrica = it->second;
    }
#ifdef MERCANTA_COM_PKCS11
    // The Windows store's place is taken by the PKCS#11 store (tokens and smart cards).
    const bool temStore = true;
#else
    const bool temStore = false;
#endif
    // Refused before the current back-end is released, so a choice that is not available leaves
    // the object working as it was. A registered factory takes precedence over the built-in
    // classes.
    if (!fabrica && v != TSSLCryptLib::cryNone && v != TSSLCryptLib::cryOpenSSL &&
        !(v == TSSLCryptLib::cryWinCrypt && temStore))
        throw EMcDFeException(
            QStringLiteral("Suporte a %1 foi desativado na compilação").arg(NomeSSLCryptLib(v)));
    m_crypt.reset();
    if (fabrica)
        m_crypt = fabrica(this);
    else if (v == TSSLCryptLib::cryOpenSSL)
        m_crypt = std::make_unique<TDFeOpenSSL>(this);
#ifdef MERCANTA_COM_PKCS11
    else if (v == TSSLCryptLib::cryWinCrypt)
        m_crypt = std::make_unique<TDFeOpenSSLPkcs11>(this);
#endif
    else
        m_crypt = std::make_unique<TDFeSSLCryptClass>(this);
    m_sslCryptLib = v;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib v) {
    if (v == m_sslHttpLib)
        return;
    // WinINet and WinHTTP share one back-end.
    const TSSLHttpLib chave = v == TSSLHttpLib::httpWinINet ? TSSLHttpLib::httpWinHttp : v;
    FabricaHttp fabrica;
    {
        std::lock_guard trava(g_fabricas);
        auto it = FabricasHttp().find(chave);
        if (it != FabricasHttp().end())
            fabrica = it->second;
    }
    if (!fabrica && v == TSSLHttpLib::httpIndy)
        throw EMcDFeException(QStringLiteral("Suporte a httpIndy não está disponível nesta versão"));
    if (!fabrica && v != TSSLHttpLib::httpNone && v != TSSLHttpLib::httpOpenSSL &&
        chave != TSSLHttpLib::httpWinHttp)
        throw EMcDFeException(
            QStringLiteral("Suporte a %1 foi desativado na compilação").arg(NomeSSLHttpLib(v)));
    // The swap waits for the exchange in progress, inline or threaded, so the connection object is
    // not destroyed while a request is using it.
    std::lock_guard secao(m_secao);
    m_http.reset();
    if (fabrica)
        m_http = fabrica(this);
    else if (v == TSSLHttpLib::httpOpenSSL)
        m_http = std::make_unique<TDFeHttpOpenSSL>(this);
    else if (chave == TSSLHttpLib::httpWinHttp) {
        m_sslHttpLib = v; // the back-end picks its request kind from the choice
        m_http = std::make_unique<TDFeHttpWinHttp>(this);
    } else
        m_http = std::make_unique<TDFeSSLHttpClass>(this);
    m_sslHttpLib = v;
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib v) {
    if (v == m_sslXmlSignLib)
        return;
    // The refused cases throw before anything is assigned, so the signer in use and
    // m_sslXmlSignLib keep matching each other.
    switch (v) {
    case TSSLXmlSignLib::xsNone:
        m_xmlSign = std::make_unique<TDFeSSLXmlSignClass>(this);
        break;
    case TSSLXmlSignLib::xsLibXml2:
        m_xmlSign = std::make_unique<TDFeSSLXmlSignLibXml2>(this);
        break;
    case TSSLXmlSignLib::xsMsXmlCapicom:
        throw EMcDFeException(QStringLiteral(
            "Suporte a xsMsXmlCapicom disponível apenas em versões Windows com suporte a MSXML"));
    default:
        throw EMcDFeException(
            QStringLiteral("Suporte a %1 foi desativado na compilação").arg(NomeSSLXmlSignLib(v)));
    }
    m_sslXmlSignLib = v;
}

// Shared by the whole process: a function that supplies the module path to each TDFeSSL that has
// none of its own.
std::function<QString()>& TDFeSSL::FonteModuloPKCS11() {
    static std::function<QString()> fonte;
    return fonte;
}

QString TDFeSSL::ModuloPKCS11() const {
    // A path set on this object wins. Otherwise the source is asked at each call, so a change in
    // what it answers is seen without setting anything here.
    if (!m_moduloPKCS11.isEmpty() || !FonteModuloPKCS11())
        return m_moduloPKCS11;
    return FonteModuloPKCS11()();
}

void TDFeSSL::SetModuloPKCS11(const QString& v) {
    if (v == m_moduloPKCS11)
        return;
    m_moduloPKCS11 = v;
    // A certificate already loaded may have come through the previous module, so the next use has
    // to load it again.
    DescarregarCertificado();
}

// A non-empty value in one of these source setters drops the competing sources and unloads the
// certificate. File and URL do not clear each other, because the file also serves as the URL's
// cache. An empty value only clears its own field and leaves a loaded certificate in place.
void TDFeSSL::SetArquivoPFX(const QString& v) {
    if (v == m_arquivoPFX)
        return;
    m_arquivoPFX = v;
    if (v.isEmpty())
        return;
    m_numeroSerie.clear();
    m_dadosPFX.clear();
    DescarregarCertificado();
}

// Bytes displace every other source, file and URL included. The loaders that fetch bytes end up
// here, so they must copy the path or URL they still need beforehand.
void TDFeSSL::SetDadosPFX(const QByteArray& v) {
    if (v == m_dadosPFX)
        return;
    m_dadosPFX = v;
    if (v.isEmpty())
        return;
    m_arquivoPFX.clear();
    m_urlPFX.clear();
    m_numeroSerie.clear();
    DescarregarCertificado();
}

void TDFeSSL::SetURLPFX(const QString& v) {
    if (v == m_urlPFX)
        return;
    m_urlPFX = v;
    if (v.isEmpty())
        return;
    m_numeroSerie.clear();
    m_dadosPFX.clear();
    DescarregarCertificado();
}

void TDFeSSL::SetNumeroSerie(const QString& v) {
    // Normalised before the comparison, so "01 ab 3f" and "01AB3F" are the same serial number and
    // giving either form again does not unload the certificate.
    const QString valor = QString(v).remove(QLatin1Char(' ')).toUpper().trimmed();
    if (valor == m_numeroSerie)
        return;
    m_numeroSerie = valor;
    if (valor.isEmpty())
        return;
    m_arquivoPFX.clear();
    m_dadosPFX.clear();
    m_urlPFX.clear();
    DescarregarCertificado();
}

QString TDFeSSL::Senha() const {
    return m_senha.Texto();
}

namespace {
// The settings a stored password lives in are reached from the thread that owns the windows only.
bool NaThreadDasJanelas() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no window thread to respect, so the calling thread is
    // accepted.
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

void TDFeSSL::MarcarSenhaRecusada(const QString& senha) {
    // The refusal is noted on this object in every case; the callback that records it for the
    // stored password runs only on the windows' thread.
    m_senhaRecusada = true;
    if (!m_senhaGuardada.recusar || !NaThreadDasJanelas())
        return;
    try {
        m_senhaGuardada.recusar(senha);
    } catch (const std::exception&) {
        // not recorded: this run's own list of refused PINs still keeps it from the token
    }
}

QString TDFeSSL::SenhaParaApresentar() {
    // An answer without a value keeps the password already held, while a value replaces it, even
    // an empty one. Away from the windows' thread the stored state is not consulted and the held
    // password is used.
    if (m_senhaGuardada.ler && NaThreadDasJanelas()) {
        std::optional<QString> agora;
        try {
            agora = m_senhaGuardada.ler();
        } catch (const std::exception&) {
            agora = QString(); // the stored state unknown: nothing stored is presented
        }
        // Taken without unloading: this is the load that presents it.
        if (agora && m_senha.Definir(*agora))
            m_senhaRecusada = false;
    }
    return Senha();
}

void TDFeSSL::SetSenha(const QString& v) {
    // Unlike SenhaParaApresentar, this also unloads, so the next use opens the certificate with
    // the new password.
    if (m_senha.Definir(v)) {
        m_senhaRecusada = false;
        DescarregarCertificado();
    }
}

void TDFeSSL::DescarregarCertificado() {
    if (m_crypt && m_crypt->CertificadoCarregado())
        m_crypt->DescarregarCertificado();
}

QByteArray TDFeSSL::Assinar(const QByteArray& conteudoXML, const QString& docElement,
                            const QString& infElement, const QString& signatureNode,
                            const QString& selectionNamespaces, const QString& idSignature,
                            const QString& nomeAtributoId, const QString& idValorAssinatura) {
    // The original declaration is remembered only when it names UTF-8, so that it can be put back
    // after signing if the signer dropped or rewrote it.
    const QByteArray declaracao = DeclaraUTF8(conteudoXML) ? DeclaracaoXml(conteudoXML) : QByteArray();
    if (AntesDeAssinar) {
        QByteArray copia = conteudoXML;
        AntesDeAssinar(copia, docElement, infElement, signatureNode, selectionNamespaces, idSignature);
        // A handler that changes the copy is taken to have signed it: its text is returned and the
        // internal signer does not run. An unchanged copy means the handler left the work to the
        // signer.
        if (copia != conteudoXML)
            return copia;
    }
    QByteArray assinado =
        m_xmlSign->Assinar(conteudoXML, docElement, infElement, signatureNode, selectionNamespaces,
                           idSignature, nomeAtributoId, idValorAssinatura);
    if (!declaracao.isEmpty()) {
        // Only the text up to the first '>' is searched, so a declaration embedded further down is
        // not mistaken for the document's own. If the output starts with <?xml version="1.0"?> and
        // the input also named UTF-8, the input's form replaces it.
        const QByteArray atual = DeclaracaoXml(assinado.left(assinado.indexOf('>') + 1));
        if (atual.isEmpty())
            assinado.prepend(declaracao);
        else if (atual != declaracao)
            assinado.replace(assinado.indexOf(atual), atual.size(), declaracao);
    }
    return assinado;
}

// Signs the document's own tree, without a round trip through text. False tells the caller to use
// another route: a handler in AntesDeAssinar works on text, and only the libxml2 signer can work
// on a tree.
bool TDFeSSL::AssinarEscrito(TMcXmlDocument& documento, const QString& docElement, const QString& infElement,
                             TSignature& assinatura) {
    auto* assinador = dynamic_cast<TDFeSSLXmlSignLibXml2*>(m_xmlSign.get());
    if (AntesDeAssinar || !assinador)
        return false;
    // From here the tree changes under the wrappers: only the root keeps one.
    documento.SincronizarArvore();
    xmlDocPtr doc = documento.Handle();
    if (!assinador->AssinarArvoreEscrita(doc, docElement, infElement))
        return false;
    // The signature is read back from the root's last element child, so this relies on the signer
    // having placed it there.
    assinatura.LerDaAssinatura(xmlLastElementChild(xmlDocGetRootElement(doc)));
    return true;
}

void TDFeSSL::LiberarEnviosAbandonados(bool esperar) {
    auto it = m_enviosAbandonados.begin();
    while (it != m_enviosAbandonados.end()) {
        // Erasing an entry joins its thread. Without esperar only finished threads are erased, so
        // the call does not stall; with it, each remaining exchange is waited for.
        if (esperar || (*it)->Terminado())
            it = m_enviosAbandonados.erase(it);
        else
            ++it;
    }
}

QByteArray TDFeSSL::Enviar(const QByteArray& conteudoXML, const QString& url, const QString& soapAction,
                           const QString& mimeType, const QString& autorizacao, bool validarCodigoHTTP) {
    LiberarEnviosAbandonados(false);
    QByteArray resultado;
    // The certificate is loaded on the caller's thread and before the time limit starts, so load
    // errors reach the caller directly and a slow load does not use up the time for the answer.
    if (UseCertificateHTTP())
        CarregarCertificadoSeNecessario();
    const QString tipo =
        mimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : mimeType;

    if (!m_timeOutPorThread) {
        // Inline, the section is held for the whole exchange, and a second caller waits here.
        std::lock_guard secao(m_secao);
        return m_http->Enviar(conteudoXML, url, soapAction, tipo, autorizacao, validarCodigoHTTP);
    }

    Relogio& relogio = Relogio::atual();
    // m_timeOut is in milliseconds and is cut to whole seconds: the initial 5000 gives 5 s, and
    // 5999 gives 5 s as well.
    const QDateTime limite = relogio.agora().addSecs(m_timeOut / 1000);
    // The caller's authorisation and status check go to the thread too, as they do inline.
    auto envio = std::make_unique<TDFeSendThread>(this, conteudoXML, url, soapAction, tipo, *m_http,
                                                  autorizacao, validarCodigoHTTP);
    // An exchange that ends with an empty body leaves neither answer nor error, so only Terminado
    // can reveal that it is over.
    auto terminou = [&] {
        return envio->Terminado() || !envio->Resposta().isEmpty() || !envio->Erro().isEmpty();
    };
    bool acabou = terminou();
    while (!acabou && relogio.agora() <= limite) {
        relogio.esperar(50);
        acabou = terminou();
    }
    // Read before envio is destroyed or handed over. An answer that arrives between the last poll
    // and this line is still returned, even though the time limit has passed.
    resultado = envio->Resposta();
    const QString erro = envio->Erro();
    if (acabou) {
        envio.reset();
    } else {
        // Tell the exchange to stop even when it has not reached the socket yet, so it never runs late.
        envio->SetEnvioConcluido(true);
        envio->HTTP().Abortar();
        // Kept alive instead of destroyed: its destructor would join the thread and hold the
        // caller beyond the time limit. Later sends release it once it has finished.
        m_enviosAbandonados.push_back(std::move(envio));
    }
    if (!erro.isEmpty())
        throw EMcDFeException(QStringLiteral("Erro na thread de envio: ") + erro);
    // An empty body counts as no answer, even when the exchange ended in time.
    if (resultado.isEmpty())
        throw EMcDFeExceptionTimeOut(
            QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    return resultado;
}

// Goes directly to the request, without Enviar's status check or its error message, so the caller
// has to look at CodigoErroHTTP. Limpar comes first so that no body, header or action of an
// earlier send goes along.
QByteArray TDFeSSL::BaixarUrl(const QString& url) {
    std::lock_guard secao(m_secao);
    m_http->Limpar();
    m_http->SetMetodo(QStringLiteral("GET"));
    m_http->SetURL(url);
    m_http->ExecutarRequisicao();
    return m_http->DataResp();
}

namespace {

// The schema every validation names must be given and exist.
void exigirSchema(const QString& arqSchema) {
    // A missing schema is a set-up error and raises, instead of coming back as false with a text
    // in msgErro.
    if (arqSchema.isEmpty())
        throw EMcDFeException(QStringLiteral("Arquivo de Schema não especificado"));
    if (!QFileInfo::exists(arqSchema))
        throw EMcDFeException(QStringLiteral("Arquivo \r\n") + arqSchema +
                              QStringLiteral("\r\nNão encontrado"));
}

} // namespace

bool TDFeSSL::Validar(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro) {
    exigirSchema(arqSchema);
    // Emptied first so that a text left over from an earlier validation is not read as this one's
    // result.
    msgErro.clear();
    return m_xmlSign->Validar(conteudoXML, arqSchema, msgErro);
}

bool TDFeSSL::ValidarParte(const QByteArray& conteudoXML, const QString& arqSchema, QString& msgErro,
                           QStringList* ids) {
    exigirSchema(arqSchema);
    msgErro.clear();
    return m_xmlSign->ValidarParte(conteudoXML, arqSchema, msgErro, ids);
}

bool TDFeSSL::ValidarArvore(_xmlDoc* doc, const QString& arqSchema, QString& msgErro) {
    exigirSchema(arqSchema);
    msgErro.clear();
    return m_xmlSign->ValidarArvore(doc, arqSchema, msgErro);
}

bool TDFeSSL::ValidacaoEmParalelo() const {
    const TDFeSSLXmlSignClass& assinador = *m_xmlSign;
    // The exact type is compared, not the base: a class derived from this signer answers false,
    // since its overrides may not stand being called from several threads.
    return typeid(assinador) == typeid(TDFeSSLXmlSignLibXml2);
}

bool TDFeSSL::PrepararAssinaturaEmParalelo() {
    const TDFeSSLCryptClass& crypt = *m_crypt;
    // Again the exact type: TDFeOpenSSLPkcs11 derives from TDFeOpenSSL, and its key, held in a
    // token, is kept out of parallel signing. A handler in AntesDeAssinar rules it out as well.
    if (AntesDeAssinar || !ValidacaoEmParalelo() || typeid(crypt) != typeid(TDFeOpenSSL))
        return false;
    m_crypt->CarregarCertificadoSeNecessario();
    // The two pointers are not used afterwards; the call only has to show that the key and
    // certificate can be obtained now, before the threads start.
    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    // The threads only read the key and the certificate's data: nothing may be left to load lazily.
    return m_crypt->ChaveECertificadoTls(&chave, &certificado, nullptr) &&
           !m_crypt->DadosCertificado().NumeroSerie().isEmpty();
}

bool TDFeSSL::ValidarAssinatura(const QByteArray& conteudoXML, QString& msgErro, const QString& infElement,
                                const QString& signatureNode, const QString& selectionNamespaces,
                                const QString& idSignature, const QString& idValorAssinatura) {
    msgErro.clear();
    return m_xmlSign->ValidarAssinatura(conteudoXML, msgErro, infElement, signatureNode, selectionNamespaces,
                                        idSignature, idValorAssinatura);
}

bool TDFeSSL::VerificarConfianca(const QString& certificadoBase64, const QDateTime& dataAssinatura,
                                 const QString& documentoEmitente, QString& msgErro,
                                 const QStringList& intermediarios) {
    TDFeConfianca confianca;
    confianca.arquivoCA = net::ArquivoCAEfetivo(m_arquivoCA);
    confianca.dataAssinatura = dataAssinatura;
    confianca.documentoEmitente = documentoEmitente;
    // Certificates come as base64 text and are checked as DER. By default fromBase64 skips
    // characters outside its alphabet, so line breaks in text copied from an XML do no harm.
    for (const QString& c : intermediarios)
        confianca.intermediarios << QByteArray::fromBase64(c.toLatin1());
    return confianca.Verificar(QByteArray::fromBase64(certificadoBase64.toLatin1()), msgErro);
}

bool TDFeSSL::ValidarAssinaturaRecebida(const QByteArray& conteudoXML, const QString& caminhoAssinado,
                                        const QDateTime& dataAssinatura, const QString& documentoEmitente,
                                        QString& msgErro) {
    // Two separate checks: first that the signature matches the content, then that its certificate
    // can be trusted for this issuer and date. The first alone proves little, because the signer
    // supplies the certificate inside the same document.
    if (!ValidarAssinatura(conteudoXML, msgErro, caminhoAssinado)) {
        // A signer may answer false without giving a reason; the caller still needs a text to
        // show.
        if (msgErro.isEmpty())
            msgErro = QStringLiteral("Assinatura digital inválida");
        return false;
    }
    QStringList certificados = m_xmlSign->CertificadosAssinatura(conteudoXML, caminhoAssinado);
    if (certificados.isEmpty()) {
        msgErro = QStringLiteral("Erro: Falha ao ler o certificado X509 da assinatura");
        return false;
    }
    // The first certificate is taken as the signer's. Removing it from the list leaves the others
    // to be passed on as intermediates.
    const QString assinante = certificados.takeFirst();
    return VerificarConfianca(assinante, dataAssinatura, documentoEmitente, msgErro, certificados);
}

QByteArray TDFeSSL::CalcHash(QIODevice* stream, TSSLDgst digest, TFormatoHash formato, bool assinar) {
    if (!stream)
        throw EMcDFeException(QStringLiteral("Stream inválido"));
    // Empty content raises, so the digest of an empty file is not handed out as if there had been
    // something to hash.
    if (stream->size() == 0)
        throw EMcDFeException(QStringLiteral("Stream vazio"));
    const QByteArray bruto = m_crypt->CalcHash(stream, digest, assinar);
    // The back-end returns raw bytes and only the presentation differs: bytes 0A FF become "0AFF"
    // in hexadecimal and "Cv8=" in base64.
    switch (formato) {
    case TFormatoHash::fhHexa:
        return bruto.toHex().toUpper();
    case TFormatoHash::fhBase64:
        return bruto.toBase64().trimmed();
    case TFormatoHash::fhBinario:
        break;
    }
    return bruto;
}

QByteArray TDFeSSL::CalcHashDeTexto(const QByteArray& texto, TSSLDgst digest, TFormatoHash formato,
                                    bool assinar) {
    // QBuffer takes a non-const array that must outlive it. The copy shares the caller's bytes,
    // because the buffer is opened for reading only.
    QByteArray copia = texto;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    return CalcHash(&buffer, digest, formato, assinar);
}

bool TDFeSSL::ValidarHash(QIODevice* stream, TSSLDgst digest, const QByteArray& hash, bool assinado) {
    if (!stream)
        throw EMcDFeException(QStringLiteral("Stream inválido"));
    if (stream->size() == 0)
        throw EMcDFeException(QStringLiteral("Stream vazio"));
    if (hash.isEmpty())
        throw EMcDFeException(QStringLiteral("Hash vazio"));
    // The hash is passed on as given: text produced by CalcHash in hexadecimal or base64 is not
    // decoded here.
    return m_crypt->ValidarHash(stream, digest, hash, assinado);
}

bool TDFeSSL::ValidarHashDeTexto(const QByteArray& texto, TSSLDgst digest, const QByteArray& hash,
                                 bool assinado) {
    QByteArray copia = texto;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    return ValidarHash(&buffer, digest, hash, assinado);
}

void TDFeSSL::CarregarCertificado() {
    m_crypt->CarregarCertificado();
}
void TDFeSSL::CarregarCertificadoSeNecessario() {
    m_crypt->CarregarCertificadoSeNecessario();
}
void TDFeSSL::LerCertificadosStore() {
    m_crypt->LerCertificadosStore();
}

bool TDFeSSL::CarregarCertificadoPublico(const QString& derBase64) {
    // Unloaded before the argument is looked at, so an empty one returns false with no earlier
    // certificate left loaded.
    m_crypt->DescarregarCertificado();
    if (derBase64.isEmpty())
        return false;
    return m_crypt->CarregarCertificadoPublico(derBase64);
}

void TDFeSSL::ConferirCNPJCertificado(const QString& cnpjDocumento) {
    // Letters kept on both sides: a document or a certificate of an alphanumeric CNPJ is compared too.
    // Only a CPF on either side (a natural person's document or certificate) is not this comparison.
    const QString documento = util::CompactarDocumento(cnpjDocumento);
    if (documento.size() != 14)
        return;
    // This may load the certificate, so it comes after the length test: a document that will not
    // be compared causes no load and no password question.
    const QString certificado = util::CompactarDocumento(m_crypt->DadosCertificado().DocumentoTitular());
    if (certificado.size() != 14)
        return;
    const QString erro = ValidarCNPJ(documento);
    if (!erro.isEmpty())
        throw EMcDFeException(QStringLiteral("Erro CNPJ Documento: ") + erro);
    if (!util::MesmoTitular(documento, certificado))
        throw EMcDFeException(
            QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

// Only reports the state. The getters below go through DadosCertificado and may start a load.
bool TDFeSSL::CertificadoLido() const {
    return m_crypt->CertificadoCarregado();
}
TDateTime TDFeSSL::GetCertDataVenc() {
    return m_crypt->DadosCertificado().ValidadeFim();
}
QString TDFeSSL::GetCertCNPJ() {
    return m_crypt->DadosCertificado().DocumentoTitular();
}
QString TDFeSSL::GetCertRazaoSocial() {
    return m_crypt->DadosCertificado().NomeTitular();
}
TDadosCertificado& TDFeSSL::DadosCertificado() {
    return m_crypt->DadosCertificado();
}
// CarregarCertificado empties this list, so what is needed from an entry must be copied before a
// certificate is loaded.
TListaCertificados& TDFeSSL::GetListaCertificados() {
    return m_crypt->ListaCertificados();
}
void* TDFeSSL::CertContextWinApi() {
    // The context belongs to a loaded certificate, so the load has to come before it is asked for.
    m_crypt->CarregarCertificadoSeNecessario();
    return m_crypt->GetContextoCertificadoWinApi();
}
