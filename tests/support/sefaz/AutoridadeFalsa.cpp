/*
 * Answers SOAP requests over HTTPS in place of a tax authority and records what arrived. A request
 * goes through `tratar`: `ler` takes the envelope apart, `validar` runs the profile's schema and
 * signature checks, `guardar` writes it to disk, and the answer comes from a queue, a script or
 * `padrao`, then goes into an envelope unless its body is raw. Failures are not thrown: they pile
 * up in the request's `erros`, which decide the folder it is kept in and the default answer.
 * `m_trava` guards the requests and the test's settings, `m_validacao` the one verifier, and the
 * book has its own lock. The rest builds service tables pointing at the fake and edits XML as
 * text.
 */
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include "dfe/ssl/McDFeSSL.h"
#include "tests/support/TestSupport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <atomic>
#include <stdexcept>

namespace testsupport::sefaz {

namespace {

const QByteArray kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

QString NomeLocal(xmlNodePtr n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(n->name));
}

QString Namespace(xmlNodePtr n) {
    return n->ns && n->ns->href ? QString::fromUtf8(reinterpret_cast<const char*>(n->ns->href)) : QString();
}

// Conteudo searches the bytes as sent, where the tag still carries its prefix, so the name has to
// be rebuilt as `prefix:name` rather than taken as the local name.
QString QualificadoNoTexto(xmlNodePtr n) {
    if (n->ns && n->ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char*>(n->ns->prefix)) + u':' + NomeLocal(n);
    return NomeLocal(n);
}

// Skips text and comment nodes, so indentation inside the envelope is not taken for a message. A
// null parent gives null, which lets calls be chained without a test at each step.
xmlNodePtr PrimeiroFilho(xmlNodePtr n) {
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

xmlNodePtr Filho(xmlNodePtr n, const char* nome) {
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST nome) == 0)
            return c;
    return nullptr;
}

// The raw text between the opening and the closing tag of an element named `qualificado`, as it was
// sent: the signed content must reach the checks byte for byte.
QByteArray Conteudo(const QByteArray& texto, const QString& qualificado) {
    const QByteArray abre = '<' + qualificado.toUtf8();
    int i = 0;
    for (;;) {
        i = texto.indexOf(abre, i);
        if (i < 0)
            return {};
        // The character after the match must end the name: a search for `nfeDadosMsg` passes over
        // `<nfeDadosMsgZip>` and goes on behind it. At the end of the text '\0' stands in, which
        // is no match either.
        const char prox = i + abre.size() < texto.size() ? texto.at(i + abre.size()) : '\0';
        if (prox == '>' || prox == ' ' || prox == '/' || prox == '\t' || prox == '\r' || prox == '\n')
            break;
        i += abre.size();
    }
    const int fimAbre = texto.indexOf('>', i);
    // A self-closed element has no content and no closing tag to look for.
    if (fimAbre < 0 || texto.at(fimAbre - 1) == '/')
        return {};
    // The last closing tag is taken, so when an element holds another of the same name the outer
    // one's whole content comes back, inner tags included.
    const int fecha = texto.lastIndexOf("</" + qualificado.toUtf8() + '>');
    if (fecha < fimAbre)
        return {};
    return texto.mid(fimAbre + 1, fecha - fimAbre - 1);
}

// The verifier trusts the test CA, so signatures made with the kit's certificates can be checked.
// It belongs to the fake and is separate from the component under test.
std::unique_ptr<TDFeSSL> Verificador() {
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl->SetArquivoCA(caPem());
    return ssl;
}

// What a SOAP server answers a request it cannot read.
QByteArray FalhaSoap(const QStringList& erros) {
    // The messages are escaped because they may quote markup from the request, which would break
    // the fault's own XML.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + kSoap12 +
           "\"><soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
           "<soap:Reason><soap:Text xml:lang=\"pt\">" +
           xml::Esc(erros.join(QStringLiteral("; "))) +
           "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
}

} // namespace

QString Pedido::Campo(const QString& nome) const {
    return xml::Texto(dados, nome);
}

// The non-empty `corpoBruto` is what keeps `tratar` from wrapping this in an envelope or passing
// it to a rewriter.
Resposta Resposta::Falha() {
    Resposta r;
    r.status = 500;
    r.corpoBruto = "falha";
    return r;
}

// ------------------------------------------------------------------------------------------------ book

QString Livro::novoProtocolo() {
    // Protocols and receipts draw on the same counter, so a number is not repeated between them in
    // one book. In 2025 with the counter going to 7 this gives "1" + "25" + "000000000007", 15
    // digits.
    std::lock_guard t(m_trava);
    return QStringLiteral("1%1%2")
        .arg(QDate::currentDate().year() % 100, 2, 10, QChar('0'))
        .arg(++m_sequencia, 12, 10, QChar('0'));
}

QString Livro::novoRecibo(int cUF) {
    std::lock_guard t(m_trava);
    return QStringLiteral("%1%2").arg(cUF, 2, 10, QChar('0')).arg(++m_sequencia, 13, 10, QChar('0'));
}

// Both maps change under one lock, so no reader finds a key with its protocol but without its
// digest. A key authorised again replaces both entries.
void Livro::autorizar(const QString& chave, const QByteArray& protocolo, const QString& digest) {
    std::lock_guard t(m_trava);
    m_autorizadas.insert(chave, protocolo);
    m_digests.insert(chave, digest);
}

QByteArray Livro::protocolo(const QString& chave) const {
    std::lock_guard t(m_trava);
    return m_autorizadas.value(chave);
}

QString Livro::digest(const QString& chave) const {
    std::lock_guard t(m_trava);
    return m_digests.value(chave);
}

QHash<QString, QByteArray> Livro::autorizadas() const {
    std::lock_guard t(m_trava);
    return m_autorizadas;
}

void Livro::registrarEvento(const QString& chave, const QByteArray& procEvento) {
    std::lock_guard t(m_trava);
    // The index operator creates the list at a key's first event; later ones are appended, so they
    // are read back in the order registered.
    m_eventos[chave] << procEvento;
}

QList<QByteArray> Livro::eventos(const QString& chave) const {
    std::lock_guard t(m_trava);
    return m_eventos.value(chave);
}

void Livro::guardarRecibo(const QString& nRec, const QList<QByteArray>& protocolos) {
    std::lock_guard t(m_trava);
    m_recibos.insert(nRec, protocolos);
}

std::optional<QList<QByteArray>> Livro::recibo(const QString& nRec) const {
    std::lock_guard t(m_trava);
    // An unknown receipt gives nullopt, which a caller can tell from a known receipt stored with
    // an empty list.
    const auto it = m_recibos.constFind(nRec);
    if (it == m_recibos.constEnd())
        return std::nullopt;
    return *it;
}

void Livro::adiarRecibos(int consultas) {
    std::lock_guard t(m_trava);
    m_adiadas = consultas;
}

// Tests and counts down under one lock, so two polls at once cannot use up the same delay. After
// `adiarRecibos(2)` it returns true, true, then false until set again.
bool Livro::consultaAdiada() {
    std::lock_guard t(m_trava);
    if (m_adiadas <= 0)
        return false;
    --m_adiadas;
    return true;
}

// -------------------------------------------------------------------------------------------- checks

Conferencia::Conferencia(Pedido& pedido, TDFeSSL& ssl, const QString& pastaSchemas,
                         const QString& namespaceDocumentos)
    : m_pedido(pedido), m_ssl(ssl), m_pasta(pastaSchemas), m_ns(namespaceDocumentos) {}

// A relative name is looked up in the family's folder. The message shows just the file name, so it
// does not change with where the schemas are installed.
void Conferencia::schema(const QByteArray& xml, const QString& xsd) {
    const QString caminho = QFileInfo(xsd).isAbsolute() ? xsd : m_pasta + u'/' + xsd;
    QString msg;
    if (!m_ssl.Validar(xml, caminho, msg))
        m_pedido.erros << QStringLiteral("schema %1: %2").arg(caminho.section(u'/', -1), msg);
}

// Looks for the signature as text first, so a document sent unsigned is told apart from one whose
// signature does not verify.
void Conferencia::assinatura(const QByteArray& elemento, const QString& caminho) {
    QString erro;
    if (!elemento.contains("<Signature"))
        m_pedido.erros << QStringLiteral("%1 sem assinatura").arg(caminho);
    else if (!m_ssl.ValidarAssinatura(isolado(elemento), erro, caminho))
        m_pedido.erros << QStringLiteral("assinatura de %1 não confere: %2").arg(caminho, erro);
}

// Adds the default namespace right after the element's name when the opening tag has none:
// `<infNFe Id="x">` becomes `<infNFe xmlns="..." Id="x">`. A prefixed declaration such as
// `xmlns:ds=` does not count as one, since the text searched for is `xmlns=`.
QByteArray Conferencia::isolado(QByteArray elemento) const {
    const int fim = elemento.indexOf('>');
    if (fim > 0 && !elemento.left(fim).contains("xmlns=")) {
        const int espaco = elemento.indexOf(' ');
        const int nome = espaco > 0 && espaco < fim ? espaco : fim;
        elemento.insert(nome, " xmlns=\"" + m_ns.toUtf8() + '"');
    }
    return elemento;
}

// Compares with `nome`, the last part of the service namespace. With no match, both strings of the
// result are empty.
Perfil::Servico Perfil::servico(const QString& nome) const {
    for (const Servico& s : servicos())
        if (s.nome == nome)
            return s;
    return {};
}

// -------------------------------------------------------------------------------------------- server

AutoridadeFalsa::AutoridadeFalsa(const Perfil& perfil) : AutoridadeFalsa(perfil, Opcoes{}) {}

// The profile is held by reference and must outlive the fake. The options are copied, so an empty
// `verAplic` can be filled from the profile here without touching the caller's.
AutoridadeFalsa::AutoridadeFalsa(const Perfil& perfil, const Opcoes& opcoes)
    : m_perfil(perfil), m_opcoes(opcoes), m_ssl(Verificador()) {
    if (m_opcoes.verAplic.isEmpty())
        m_opcoes.verAplic = m_perfil.verAplic();
    ServidorHttpsTeste::Opcoes o;
    o.exigirCertificadoCliente = opcoes.exigirCertificadoCliente;
    m_servidor = std::make_unique<ServidorHttpsTeste>(o);
    // The handler keeps `this` and runs on the server's threads. It is installed last, when the
    // members it reads are ready, and the destructor stops the server before they are destroyed.
    m_servidor->responder([this](const ServidorHttpsTeste::Requisicao& r) { return tratar(r); });
}

AutoridadeFalsa::~AutoridadeFalsa() {
    parar();
}

void AutoridadeFalsa::manterConexoes() {
    m_servidor->manterConexoes();
}

int AutoridadeFalsa::porta() const {
    return m_servidor->porta();
}

// The path carries the service's name, but `tratar` chooses queue and script by the namespace of
// the Body's element, not by this address.
QString AutoridadeFalsa::url(const QString& servico) const {
    return m_servidor->url(QStringLiteral("/ws/%1.asmx").arg(servico));
}

Contexto AutoridadeFalsa::contexto() const {
    Contexto c;
    c.tpAmb = m_opcoes.tpAmb;
    c.cUF = m_opcoes.cUF;
    c.verAplic = m_opcoes.verAplic;
    return c;
}

// A second script for the same service replaces the first, and an empty one brings back the
// default answer, since `tratar` tests it before calling.
void AutoridadeFalsa::roteiro(const QString& servico, Roteiro r) {
    std::lock_guard t(m_trava);
    m_roteiros.insert(servico, std::move(r));
}

void AutoridadeFalsa::enfileirar(const QString& servico, const Resposta& r) {
    std::lock_guard t(m_trava);
    m_filas[servico] << r;
}

void AutoridadeFalsa::foraDoAr(bool fora, const QStringList& servicos) {
    std::lock_guard t(m_trava);
    m_foraDoAr = fora;
    m_servicosFora = servicos;
}

void AutoridadeFalsa::perderResposta(const QString& servico, int vezes) {
    std::lock_guard t(m_trava);
    // Calls add up: two calls with 1 lose the next two answers.
    m_perdidas[servico] += vezes;
}

QList<Pedido> AutoridadeFalsa::pedidos() const {
    std::lock_guard t(m_trava);
    return m_pedidos;
}

// Filters the copy that `pedidos()` returns and takes no lock itself: `m_trava` is not recursive,
// so holding it across that call would deadlock.
QList<Pedido> AutoridadeFalsa::pedidos(const QString& servico) const {
    QList<Pedido> lista;
    for (const Pedido& p : pedidos())
        if (p.servico == servico)
            lista << p;
    return lista;
}

QStringList AutoridadeFalsa::erros() const {
    QStringList lista;
    for (const Pedido& p : pedidos())
        for (const QString& e : p.erros)
            lista << QStringLiteral("%1 #%2: %3").arg(p.servico).arg(p.numero).arg(e);
    return lista;
}

// Forgets the recorded requests and nothing else. The book, scripts, queues and request counter
// stay, so the next request's `numero` carries on from the last one.
void AutoridadeFalsa::limpar() {
    std::lock_guard t(m_trava);
    m_pedidos.clear();
}

void AutoridadeFalsa::parar() {
    if (m_servidor)
        m_servidor->parar();
}

// Fills the request step by step and returns early once the envelope cannot be followed, leaving
// `raiz` empty. `validar` then skips the request and `padrao` answers it with a SOAP fault instead
// of a rejection.
Pedido AutoridadeFalsa::ler(const ServidorHttpsTeste::Requisicao& r) const {
    Pedido p;
    p.caminho = QString::fromUtf8(r.caminho);
    p.envelope = r.corpo;
    p.sujeitoCliente = r.sujeitoCliente;
    p.tipoConteudo = r.cabecalho("Content-Type");
    // SOAP 1.2 carries the action as a parameter of the content type, quoted or not:
    // `action="urn:a"` gives `urn:a`. The SOAPAction header is read when that parameter is absent,
    // and its quotes are taken off below.
    const QRegularExpression acao(QStringLiteral("action=\"?([^\";]*)\"?"));
    const auto m = acao.match(QString::fromUtf8(p.tipoConteudo));
    p.acao = m.hasMatch() ? m.captured(1).toUtf8() : r.cabecalho("SOAPAction");
    if (p.acao.size() >= 2 && p.acao.startsWith('"') && p.acao.endsWith('"'))
        p.acao = p.acao.mid(1, p.acao.size() - 2);
    // A wrong content type is noted but does not stop the reading, so the remaining failures of
    // the same request are reported with it.
    if (!p.tipoConteudo.startsWith("application/soap+xml"))
        p.erros
            << QStringLiteral("tipo de conteúdo não é SOAP 1.2: %1").arg(QString::fromUtf8(p.tipoConteudo));

    // The tree serves to find names and namespaces; the contents are cut from the raw bytes,
    // because serialising it again could change what was signed. XML_PARSE_NONET keeps the parser
    // off the network. Each return below has to free `doc`.
    xmlDocPtr doc =
        xmlReadMemory(r.corpo.constData(), int(r.corpo.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) {
        p.erros << QStringLiteral("envelope não é XML bem formado");
        return p;
    }
    xmlNodePtr env = xmlDocGetRootElement(doc);
    if (!env || NomeLocal(env) != QLatin1String("Envelope") || Namespace(env).toUtf8() != kSoap12) {
        p.erros << QStringLiteral("raiz não é um Envelope SOAP 1.2");
        xmlFreeDoc(doc);
        return p;
    }
    xmlNodePtr header = Filho(env, "Header");
    if (xmlNodePtr cab = PrimeiroFilho(header))
        p.cabecalho = Conteudo(r.corpo, QualificadoNoTexto(cab));
    xmlNodePtr corpo = PrimeiroFilho(Filho(env, "Body"));
    if (!corpo) {
        p.erros << QStringLiteral("Body vazio");
        xmlFreeDoc(doc);
        return p;
    }
    // A namespace ending in `/wsdl/NFeAutorizacao4` gives `NFeAutorizacao4`, the name under which
    // queues, scripts and outages are looked up.
    p.servico = Namespace(corpo).section(u'/', -1);
    xmlNodePtr msg = corpo;
    // An element named like a message is the message itself. Another name is taken as an operation
    // wrapping it, and `operacao` later makes `envelopar` answer in the Response/Result form.
    if (!NomeLocal(corpo).contains(QLatin1String("DadosMsg"))) {
        p.operacao = NomeLocal(corpo);
        msg = PrimeiroFilho(corpo);
    }
    if (!msg) {
        p.erros << QStringLiteral("mensagem ausente no Body");
        xmlFreeDoc(doc);
        return p;
    }
    p.elementoCorpo = NomeLocal(msg);
    QByteArray dados = Conteudo(r.corpo, QualificadoNoTexto(msg));
    // Mato Grosso's register lookup doubles the message element: the request is inside the second.
    if (xmlNodePtr dentro = PrimeiroFilho(msg); dentro && NomeLocal(dentro) == p.elementoCorpo)
        dados = Conteudo(dados, QualificadoNoTexto(dentro));
    // The "...Zip" messages, and the synchronous receptions of the transport families (a document
    // gzipped in Base64 inside the plain message element), come compressed.
    if (p.elementoCorpo.endsWith(QLatin1String("Zip")) ||
        (!dados.trimmed().isEmpty() && !dados.trimmed().startsWith('<'))) {
        // Damaged Base64 or a broken stream both end as an empty result here, as Gunzip gives back
        // nothing on failure.
        dados = Gunzip(QByteArray::fromBase64(dados.trimmed()));
        if (dados.isEmpty())
            p.erros << QStringLiteral("corpo compactado não se descompacta");
    }
    p.dados = dados;
    xmlFreeDoc(doc);

    // Parses the document on its own, outside the envelope, and sets `raiz` only if that works.
    // Empty data adds no second message, so a body that failed to inflate is reported once.
    if (xmlDocPtr d =
            xmlReadMemory(dados.constData(), int(dados.size()), nullptr, nullptr, XML_PARSE_NONET)) {
        p.raiz = NomeLocal(xmlDocGetRootElement(d));
        xmlFreeDoc(d);
    } else if (!dados.isEmpty()) {
        p.erros << QStringLiteral("documento do pedido não é XML bem formado");
    }
    return p;
}

// The lock is held through all the checks because the requests share `m_ssl`. It is not `m_trava`,
// so a slow validation does not hold up a test reading the requests. The profile's `conferir` runs
// even after a schema failure, so one request can show several errors.
void AutoridadeFalsa::validar(Pedido& p) {
    if (p.raiz.isEmpty())
        return;
    std::lock_guard t(m_validacao);
    Conferencia c(p, *m_ssl, schemasDir() + u'/' + m_perfil.pastaSchemas(), m_perfil.namespaceDocumentos());
    const QString schema = m_perfil.schemaDoPedido(p);
    if (schema.isEmpty())
        p.erros << QStringLiteral("documento sem schema conhecido: %1").arg(p.raiz);
    else
        c.schema(p.dados, schema);
    m_perfil.conferir(p, c);
}

// Requests the authority refused are kept apart, so every file under soap/ is one a real authority
// would accept. The file number runs over the whole process: several fakes may live in it.
void AutoridadeFalsa::guardar(Pedido& p) const {
    // Shared by the process and atomic, since requests may be saved from several threads at once.
    // With the process id it keeps names apart, as in `enviNFe-4242-0007.xml`.
    static std::atomic<int> arquivos{0};
    const QString servico = p.servico.isEmpty() ? QStringLiteral("desconhecido") : p.servico;
    const QString pasta = artifactsDir(
        (p.erros.isEmpty() ? QStringLiteral("soap/") : QStringLiteral("soap-recusados/")) + servico);
    p.arquivo = QStringLiteral("%1/%2-%3-%4.xml")
                    .arg(pasta, p.raiz.isEmpty() ? QStringLiteral("pedido") : p.raiz)
                    .arg(QCoreApplication::applicationPid())
                    .arg(++arquivos, 4, 10, QChar('0'));
    // With no document extracted, the envelope is written instead, so even an unreadable request
    // can be inspected.
    writeFile(p.arquivo, p.dados.isEmpty() ? p.envelope : p.dados);
}

// Reading and checking come first, without `m_trava`. The lock is then held just long enough to
// number the request and take its queue entry, script and counters together. The answer is worked
// out after it is released, so a script may call `padrao`, `pedidos` or `enfileirar` on this
// object without deadlock.
ServidorHttpsTeste::Resposta AutoridadeFalsa::tratar(const ServidorHttpsTeste::Requisicao& r) {
    Pedido p = ler(r);
    if (m_opcoes.validar)
        validar(p);
    Roteiro roteiro;
    Reescrita reescrita;
    std::optional<Resposta> daFila;
    bool fora = false;
    bool perdida = false;
    {
        std::lock_guard t(m_trava);
        p.numero = ++m_sequencia;
        fora = m_foraDoAr && (m_servicosFora.isEmpty() || m_servicosFora.contains(p.servico));
        // While the service is down nothing is used up: queued answers and answers to be lost wait
        // for the first request after it is back.
        if (!fora) {
            roteiro = m_roteiros.value(p.servico);
            // A rewriter set for the service wins over the one stored under the empty name; the
            // two are not chained.
            reescrita = m_reescritas.value(p.servico, m_reescritas.value(QString()));
            auto fila = m_filas.find(p.servico);
            if (fila != m_filas.end() && !fila->isEmpty())
                daFila = fila->takeFirst();
            auto perdidas = m_perdidas.find(p.servico);
            if (perdidas != m_perdidas.end() && *perdidas > 0) {
                --*perdidas;
                perdida = true;
            }
        }
    }
    // Saving comes after validation, which decides the folder, and before recording, so the copy
    // in `m_pedidos` already has `arquivo` filled. Recording comes before answering, so a client
    // that has its answer finds its request in `pedidos()`.
    guardar(p);
    {
        std::lock_guard t(m_trava);
        m_pedidos << p;
    }

    // Order of precedence: outage, queue, script, default. A queued answer skips the script and
    // `padrao`, so the book does not change for it.
    Resposta resposta;
    if (fora)
        resposta = Resposta::Falha();
    else if (daFila)
        resposta = *daFila;
    else if (roteiro)
        resposta = roteiro(p);
    else
        resposta = padrao(p);
    // The loss is applied after the answer was produced, so whatever the script or profile wrote
    // in the book stays, as the client's retry should find it. A rewriter sees answer documents
    // but not raw bodies, which go out without using `retorno`.
    if (perdida)
        resposta = Resposta::Falha();
    else if (reescrita && !fora && resposta.corpoBruto.isEmpty())
        resposta.retorno = reescrita(p, resposta.retorno);

    ServidorHttpsTeste::Resposta saida;
    saida.status = resposta.status;
    saida.atrasoMs = resposta.atrasoMs;
    saida.corpo = resposta.corpoBruto.isEmpty() ? envelopar(p, resposta.retorno) : resposta.corpoBruto;
    // A comment after the root element is still well-formed XML, so an enveloped answer grows
    // without changing meaning. The markers add 7 bytes to the size asked for.
    if (resposta.enchimento > 0)
        saida.corpo += "<!--" + QByteArray(resposta.enchimento, 'x') + "-->";
    return saida;
}

// Removing a service's own rewriter lets the one for every service, if set, apply to it again.
void AutoridadeFalsa::reescrever(const QString& servico, Reescrita r) {
    std::lock_guard t(m_trava);
    if (r)
        m_reescritas.insert(servico, std::move(r));
    else
        m_reescritas.remove(servico);
}

// The answer's element follows the request's: operation `nfeDistDFeInteresse` gives
// `nfeDistDFeInteresseResponse` around `nfeDistDFeInteresseResult`, while `nfeDadosMsg` and
// `nfeDadosMsgZip` both give `nfeResultMsg`. `ret` is inserted unescaped, so it must be an element
// without an XML declaration.
QByteArray AutoridadeFalsa::envelopar(const Pedido& p, const QByteArray& ret) const {
    const QByteArray ns = (m_perfil.namespaceServicos() + p.servico).toUtf8();
    QByteArray corpo;
    if (!p.operacao.isEmpty()) {
        const QByteArray op = p.operacao.toUtf8();
        corpo = '<' + op + "Response xmlns=\"" + ns + "\"><" + op + "Result>" + ret + "</" + op +
                "Result></" + op + "Response>";
    } else {
        QString nome = p.elementoCorpo;
        nome.replace(QRegularExpression(QStringLiteral("DadosMsg(Zip)?$")), QStringLiteral("ResultMsg"));
        // Happens when `ler` gave up before the message element but a queue or script still
        // supplies a document to wrap.
        if (nome.isEmpty())
            nome = m_perfil.elementoResultado();
        const QByteArray n = nome.toUtf8();
        corpo = '<' + n + " xmlns=\"" + ns + "\">" + ret + "</" + n + '>';
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + kSoap12 +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
           corpo + "</soap:Body></soap:Envelope>";
}

// Errors with no readable document give HTTP 500 and a SOAP fault; errors in a readable one give
// the family's rejection under HTTP 200. Only a request without errors reaches `responder` and can
// change the book. It takes no `m_trava`, so scripts can call it.
Resposta AutoridadeFalsa::padrao(const Pedido& p) {
    const Contexto c = contexto();
    Resposta r;
    if (!p.erros.isEmpty() && p.raiz.isEmpty()) {
        r.status = 500;
        r.corpoBruto = FalhaSoap(p.erros);
        return r;
    }
    if (!p.erros.isEmpty()) {
        r.retorno = m_perfil.rejeicao(c);
        return r;
    }
    return m_perfil.responder(p, m_livro, c);
}

// ------------------------------------------------------------------------------------- service table

QStringList& TabelaServicos::linhasDa(const QString& secao) {
    // A plain search in a list keeps the sections in the order they were first named. The
    // reference returned points into `m_secoes` and may go stale when another section is added, so
    // callers use it at once.
    for (auto& s : m_secoes)
        if (s.first == secao)
            return s.second;
    m_secoes.append({secao, {}});
    return m_secoes.last().second;
}

// Each line is the profile's table key, `=`, and the address on the fake. Names the profile does
// not list add no line and raise no error.
TabelaServicos& TabelaServicos::secao(const QString& secao, const QStringList& servicos) {
    QStringList& linhas = linhasDa(secao);
    for (const Perfil::Servico& s : m_sefaz.perfil().servicos())
        if (servicos.isEmpty() || servicos.contains(s.nome))
            linhas << s.chaveTabela + u'=' + m_sefaz.url(s.nome);
    return *this;
}

TabelaServicos& TabelaServicos::servico(const QString& secao, const QString& chave, const QString& caminho) {
    linhasDa(secao) << chave + u'=' + m_sefaz.url(caminho);
    return *this;
}

TabelaServicos& TabelaServicos::valor(const QString& secao, const QString& chave, const QString& valor) {
    linhasDa(secao) << chave + u'=' + valor;
    return *this;
}

QStringList TabelaServicos::linhas() const {
    QStringList t;
    for (const auto& s : m_secoes)
        t << u'[' + s.first + u']' << s.second;
    return t;
}

QStringList TabelaCarregadaNaFalsa(const AutoridadeFalsa& sefaz, const QString& texto) {
    static const QRegularExpression servico(QStringLiteral("^([^=;\\[]+_\\d+\\.\\d+=)https?://(.+)$"));
    const QString base = QStringLiteral("https://127.0.0.1:") + QString::number(sefaz.porta()) + u'/';
    // Accepts both line endings, so no carriage return is left at the end of a path.
    QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r?\n")));
    for (QString& l : linhas) {
        const QRegularExpressionMatch m = servico.match(l);
        if (m.hasMatch())
            l = m.captured(1) + base + m.captured(2);
    }
    return linhas;
}

// ---------------------------------------------------------------------------------------- text helpers

namespace xml {

// The content may not hold `<`, so just elements without children match: a container of that name
// is passed over and the search goes on. Entities come back as written, `&amp;` included. `nome`
// goes into the pattern unescaped and must be a plain element name.
QString Texto(const QByteArray& xml, const QString& nome) {
    const QRegularExpression re(
        QStringLiteral("<(?:\\w+:)?%1(?:\\s[^>]*)?>([^<]*)</(?:\\w+:)?%1>").arg(nome));
    const auto m = re.match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString Atributo(const QByteArray& xml, const QString& elemento, const QString& atributo) {
    const QRegularExpression re(QStringLiteral("<%1\\s[^>]*%2=\"([^\"]*)\"").arg(elemento, atributo));
    const auto m = re.match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

QList<QByteArray> Elementos(const QByteArray& texto, const QByteArray& nome) {
    QList<QByteArray> lista;
    const QByteArray abre = '<' + nome;
    const QByteArray fecha = "</" + nome + '>';
    int i = 0;
    while ((i = texto.indexOf(abre, i)) >= 0) {
        const char prox = i + abre.size() < texto.size() ? texto.at(i + abre.size()) : '\0';
        // Keeps `det` from matching `<detPag>`.
        if (prox != ' ' && prox != '>') {
            i += abre.size();
            continue;
        }
        const int f = texto.indexOf(fecha, i);
        if (f < 0)
            break;
        lista << texto.mid(i, f + fecha.size() - i);
        // The search resumes behind the closing tag, so the elements returned do not overlap. One
        // that is not closed ends the list.
        i = f + fecha.size();
    }
    return lista;
}

// Qt's HTML escaping covers `<`, `>`, `&` and the double quote, which suits text and double-quoted
// attributes.
QByteArray Esc(const QString& s) {
    return s.toHtmlEscaped().toUtf8();
}

QByteArray Tag(const char* nome, const QString& valor) {
    return QByteArray("<") + nome + '>' + Esc(valor) + "</" + nome + '>';
}

// The two groups hold the opening and closing tags, so prefix and attributes survive and only the
// text between them changes. Elements with children do not match. The value is escaped here, so
// callers pass it plain.
QByteArray TrocarTexto(QByteArray xml, const QString& nome, const QString& valor, bool soPrimeiro) {
    const QRegularExpression re(
        QStringLiteral("(<(?:\\w+:)?%1(?:\\s[^>]*)?>)[^<]*(</(?:\\w+:)?%1>)").arg(nome));
    QString texto = QString::fromUtf8(xml);
    const QString novo = QString::fromUtf8(Esc(valor));
    if (!soPrimeiro) {
        texto.replace(re, QStringLiteral("\\1") + novo + QStringLiteral("\\2"));
        return texto.toUtf8();
    }
    // Replaces by position: in `<v>old</v>` group 1 ends at 3 and group 2 starts at 6, so three
    // characters at 3 are exchanged and later elements stay as they were.
    const QRegularExpressionMatch m = re.match(texto);
    if (m.hasMatch())
        texto.replace(m.capturedEnd(1), m.capturedStart(2) - m.capturedEnd(1), novo);
    return texto.toUtf8();
}

// `trocar` receives the text from the opening tag up to, but not including, the closing one, so it
// has to give the opening tag back. If either tag is not found the document is returned unchanged.
QByteArray DentroDe(const QByteArray& xml, const QByteArray& nome,
                    const std::function<QByteArray(const QByteArray&)>& trocar) {
    const qsizetype i = xml.indexOf('<' + nome);
    const qsizetype f = xml.indexOf("</" + nome + '>', i);
    if (i < 0 || f < 0)
        return xml;
    return xml.left(i) + trocar(xml.mid(i, f - i)) + xml.mid(f);
}

// Removes elements that hold text or nothing, tags included; one with child elements stays, since
// the pattern admits no `<` inside.
QByteArray SemElemento(QByteArray xml, const QString& nome) {
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1(?:\\s[^>]*)?>[^<]*</(?:\\w+:)?%1>").arg(nome));
    QString texto = QString::fromUtf8(xml);
    texto.remove(re);
    return texto.toUtf8();
}

} // namespace xml

// Converts to a fixed offset of -10800 seconds, so the result does not depend on the machine's
// time zone: 15:00 UTC is written as 12:00:00-03:00. The format does not write the offset, hence
// the suffix.
QString Agora() {
    const QDateTime agora = QDateTime::currentDateTime().toTimeZone(QTimeZone(-3 * 3600));
    return agora.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral("-03:00");
}

// `segundos` is captured by value because the rewriter runs long after this call. With 90 seconds,
// a dhEmi of 10:00:00-04:00 gives a dhRecbto of 11:01:30-03:00. A request without a valid dhEmi,
// such as a status query, leaves the answer untouched.
Reescrita RecebidoDepoisDaEmissao(int segundos) {
    return [segundos](const Pedido& p, const QByteArray& retorno) {
        const QDateTime emissao = QDateTime::fromString(p.Campo(QStringLiteral("dhEmi")), Qt::ISODate);
        if (!emissao.isValid())
            return retorno;
        const QDateTime recebido = emissao.addSecs(segundos).toTimeZone(QTimeZone(-3 * 3600));
        return xml::TrocarTexto(retorno, QStringLiteral("dhRecbto"),
                                recebido.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
                                    QStringLiteral("-03:00"));
    };
}

QStringList MomentosNoFusoDaEmissao(const QString& dhEmi, int segundos) {
    const QDateTime emissao = QDateTime::fromString(dhEmi, Qt::ISODate);
    // To the minute: some prints leave the seconds out.
    const QString forma = QStringLiteral("dd/MM/yyyy HH:mm");
    // The parsed moment keeps the offset written in `dhEmi`, and both are shown in it:
    // 10:00:00-04:00 with 90 seconds gives 10:00 and 10:01, not 11:01.
    return {emissao.toString(forma), emissao.addSecs(segundos).toString(forma)};
}

QByteArray Gzip(const QByteArray& dados) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit2");
    // The whole input is compressed in one call, so the buffer has to hold the worst case from the
    // start. It is cut to the bytes actually written at the end.
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int rc = deflate(&z, Z_FINISH);
    // Frees zlib's state before the result is tested, so the exception leaks nothing.
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("gzip: deflate");
    saida.resize(int(z.total_out));
    return saida;
}

QByteArray Gunzip(const QByteArray& dados) {
    z_stream z{};
    // Adding 32 makes zlib detect a gzip or zlib header by itself. Failures return an empty array
    // rather than throw, which `ler` turns into an error of the request.
    if (inflateInit2(&z, 15 + 32) != Z_OK)
        return {};
    QByteArray saida;
    char bloco[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    int rc;
    // Runs until the stream's own end mark, 16384 bytes at a time at most. Truncated or empty
    // input cannot loop for ever: a call that makes no progress returns Z_BUF_ERROR, and what was
    // inflated so far is dropped.
    do {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            return {};
        }
        saida.append(bloco, int(sizeof bloco - z.avail_out));
    } while (rc != Z_STREAM_END);
    inflateEnd(&z);
    return saida;
}

} // namespace testsupport::sefaz
