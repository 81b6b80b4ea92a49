/*
 * Issues throw-away certificates by driving the openssl command line, and runs loopback servers
 * for TLS clients to call. The certificate functions first make sure the test CA exists, then take
 * a lock file and return the files kept under the asked name, or sign new ones and leave them on
 * disk for later calls and other processes. ServidorHttpsTeste loads such a certificate, listens
 * on a thread of its own and, for each GET or POST, records the request and then asks the current
 * script for the answer. The recorded list and the script are shared between the test and the
 * server's threads, so both are touched only under one mutex. ServidorMudo is a bare listening
 * socket.
 */
#include "tests/support/tls/KitTls.h"

#include "tests/support/TestSupport.h"

#include <httplib.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

QString pastaCertificados() {
    return artifactsDir(QStringLiteral("certs"));
}

// Certificates are issued as valid from long before the fixed clocks the tests run on (documents and
// events of 2026), so a signature made at such a moment verifies as it would with a real certificate:
// the CA from kDesdeCA, every certificate it issues from kDesde, until its number of days from now.
const char* const kDesdeCA = "20150101000000Z";
const char* const kDesde = "20200101000000Z";

// The time is taken in UTC because the closing Z says so. For 365 days from noon UTC on 1 March
// 2026 the result is 20270301120000Z, the same form as the two start dates above.
QString validoAte(int dias) {
    return QDateTime::currentDateTimeUtc().addDays(dias).toString(QStringLiteral("yyyyMMddHHmmss")) + u'Z';
}

// Signs the request `csr` into `pem` with `openssl ca` (the one command line that takes a start date),
// by `ca`/`caKey`, or by the request's own key when `ca` is empty, with the extensions given; each call
// keeps its own throw-away database, so test processes issuing at once never share one.
void assinarPedido(const QString& csr, const QString& pem, const QString& ca, const QString& caKey,
                   const QString& chavePropria, const QString& extensoes, const char* desde,
                   const QString& ate) {
    // The folder with the database, serial file and configuration goes away when this function
    // returns or throws; only `pem` stays.
    QTemporaryDir banco;
    if (!banco.isValid())
        throw std::runtime_error("cannot make the signing folder");
    const QString dir = banco.path();
    // `openssl ca` refuses to run without its database file; an empty one means nothing has been
    // issued yet.
    writeFile(dir + "/index.txt", QByteArray());
    writeFile(dir + "/serial", "1000\n");
    const QString cnf = dir + "/ca.cnf";
    // The policy marks the listed subject fields optional, so neither a company's nor a server's
    // subject is turned down for lacking one. The caller's extensions come last, inside [ext], so
    // they may open further sections of their own.
    writeFile(cnf, ("[ca]\ndefault_ca = d\n[d]\ndatabase = " + dir + "/index.txt\nserial = " + dir +
                    "/serial\nnew_certs_dir = " + dir +
                    "\ndefault_md = sha256\npolicy = p\nunique_subject = no\nemail_in_dn = no\n"
                    "[p]\ncountryName = optional\nstateOrProvinceName = optional\nlocalityName = optional\n"
                    "organizationName = optional\norganizationalUnitName = optional\ncommonName = optional\n"
                    "emailAddress = optional\n[ext]\n" +
                    extensoes)
                       .toUtf8());
    // As each call starts from the same serial file, every certificate would be number 1000;
    // -rand_serial gives each a random number instead, so two from one issuer can be told apart.
    // -batch answers the signing questions that would otherwise wait for a person, and -preserveDN
    // keeps the subject's fields in the order of the request.
    QStringList args{"ca",          "-batch", "-config",    cnf,           "-in",          csr,
                     "-out",        pem,      "-startdate", desde,         "-enddate",     ate,
                     "-extensions", "ext",    "-notext",    "-preserveDN", "-rand_serial", "-utf8"};
    if (ca.isEmpty())
        args << "-selfsign"
             << "-keyfile" << chavePropria;
    else
        args << "-cert" << ca << "-keyfile" << caKey;
    openssl(args);
}

// Makes the test CA once for every test process (others wait on the lock).
void garantirCA() {
    // The flag covers the threads of this process and the lock file the other processes. If the
    // making throws, the flag stays unset and the next call tries again.
    static std::once_flag uma;
    std::call_once(uma, [] {
        QLockFile trava(pastaCertificados() + "/ca.lock");
        // A lock older than 120 seconds counts as left behind; making RSA keys can be slow, so
        // this is longer than Qt's default of 30 seconds.
        trava.setStaleLockTime(120000);
        if (!trava.lock())
            throw std::runtime_error("cannot lock the test CA");
        const QString pem = artifactsDir(QString()) + "/ca.pem";
        const QString chave = pastaCertificados() + "/ca.key";
        // A CA made before its certificates were dated from kDesdeCA is made again (the marker says).
        const QString marca = pastaCertificados() + "/ca-desde-" + QString::fromLatin1(kDesdeCA).left(8);
        // The CA is remade at 300 days, well before its own 3650 run out, for the sake of the
        // certificates kept beside it: one issued for 365 days on the CA's first day still has 65
        // left when all are thrown away together.
        const bool existe = QFileInfo::exists(pem) && QFileInfo::exists(chave) && QFileInfo::exists(marca) &&
                            QFileInfo(pem).lastModified().daysTo(QDateTime::currentDateTime()) < 300;
        if (!existe) {
            // Certificates made under an older CA are no longer valid.
            for (const QString& f :
                 QDir(pastaCertificados()).entryList({"*.pfx", "*.pem", "*.key"}, QDir::Files))
                QFile::remove(pastaCertificados() + "/" + f);
            const QString pedido = pastaCertificados() + "/ca.csr";
            openssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", chave, "-out", pedido,
                     "-subj", "/C=BR/O=ICP-Brasil/OU=Mercanta Testes/CN=AC Mercanta Teste v5"});
            // The empty `ca` makes the request sign itself with `chave`, which gives a root.
            assinarPedido(pedido, pem, QString(), QString(), chave,
                          "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n"
                          "subjectKeyIdentifier=hash\n",
                          kDesdeCA, validoAte(3650));
            QFile::remove(pedido);
            // On a first make the marker appears only after the key and ca.pem, so a run that
            // stopped halfway is not taken for a finished CA.
            writeFile(marca, QByteArray());
        }
    });
}

// Issues a leaf certificate: key + certificate PEM files with the given extensions.
void emitir(const QString& base, const QString& sujeito, const QString& extensoes, int dias,
            const QString& ca, const QString& caKey) {
    // The key is written without a password and stays beside the certificate as `base`.key and
    // `base`.pem; the callers build on those two names.
    openssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", base + ".key", "-out", base + ".csr",
             "-subj", sujeito, "-utf8"});
    assinarPedido(base + ".csr", base + ".pem", ca, caKey, QString(), extensoes, kDesde, validoAte(dias));
    QFile::remove(base + ".csr");
}

// A CA nobody trusts, for the refusal tests.
void garantirCAEstranha(QString& pem, QString& chave) {
    // Both parameters are outputs: whatever the caller had in them, usually the test CA's paths,
    // is replaced. The callers hold the CA lock, so two processes do not make this pair at once.
    pem = pastaCertificados() + "/ca-estranha.pem";
    chave = pastaCertificados() + "/ca-estranha.key";
    if (QFileInfo::exists(pem) && QFileInfo::exists(chave))
        return;
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", chave, "-out", pem, "-days", "3650",
             "-subj", "/C=BR/O=Estranha/CN=AC Estranha", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

} // namespace

// Only standard output is returned; standard error is read just for the exception's text. The
// program has 10 seconds to start and 60 to finish.
QByteArray openssl(const QStringList& argumentos, const QByteArray& entrada) {
    QProcess p;
    p.setProgram(QStringLiteral("openssl"));
    p.setArguments(argumentos);
    p.start();
    if (!p.waitForStarted(10000))
        throw std::runtime_error("openssl did not start");
    if (!entrada.isEmpty())
        p.write(entrada);
    // Closing the channel gives the program an end of input, even when nothing was written, so a
    // command that reads standard input does not wait until the time-out.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(
            ("openssl " + argumentos.join(' ') + ": " + p.readAllStandardError()).toStdString());
    return p.readAllStandardOutput();
}

QString caPem() {
    garantirCA();
    return artifactsDir(QString()) + "/ca.pem";
}

QString caChave() {
    garantirCA();
    return pastaCertificados() + "/ca.key";
}

QString certificadoA1(const QString& nome, const OpcoesA1& o) {
    // This must come before the lock below: garantirCA() takes the same lock file through another
    // object, and would wait on this very process if the CA had still to be made.
    garantirCA();
    QLockFile trava(pastaCertificados() + "/ca.lock");
    trava.setStaleLockTime(120000);
    trava.lock();
    const QString base = pastaCertificados() + "/" + nome;
    const QString pfx = base + ".pfx";
    // The name alone decides: a kept file is returned even if `o` differs from the options it was
    // made with, so other options need another name.
    if (QFileInfo::exists(pfx))
        return pfx;

    // A CPF wins over the CNPJ, which has a default and is therefore usually filled in too.
    const bool pessoa = !o.cpf.isEmpty();
    const QString documento = pessoa ? o.cpf : o.cnpj;
    // With the default options the name becomes "EMPRESA TESTE LTDA:11222333000181".
    const QString cn = o.documentoNoCN ? o.nome + ":" + documento : o.nome;
    const QString sujeito = "/C=BR/O=ICP-Brasil/ST=SP/L=Sao Paulo/OU=AC Mercanta Teste/OU=RFB e-" +
                            QString(pessoa ? "CPF" : "CNPJ") + " A1/CN=" + cn;
    QString ext = "basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment\n"
                  "extendedKeyUsage=clientAuth,emailProtection\n";
    if (o.outroNome) {
        // [alt] opens a new section, so every line added after this belongs to the alternative
        // names; a further extension has to go in before it.
        ext += "subjectAltName=@alt\n[alt]\n";
        if (pessoa) {
            // Birth date, CPF, NIS, RG and issuer, as the ICP-Brasil field for natural persons holds them.
            ext += "otherName.0=2.16.76.1.3.1;FORMAT:ASCII,OCTETSTRING:01011980" + o.cpf +
                   "000000000000000000000000000SSPSP\n";
        } else {
            // A company's certificate carries three fields: the responsible person's name, the
            // CNPJ, and that person's data, where 0101198012345678909 is the birth date 01011980
            // followed by the CPF 12345678909.
            ext += "otherName.0=2.16.76.1.3.2;FORMAT:ASCII,OCTETSTRING:RESPONSAVEL TESTE\n";
            ext += "otherName.1=2.16.76.1.3.3;FORMAT:ASCII,OCTETSTRING:" + o.cnpj + "\n";
            ext += "otherName.2=2.16.76.1.3.4;FORMAT:ASCII,OCTETSTRING:0101198012345678909"
                   "000000000000000000000000000SSPSP\n";
        }
        ext += "email.0=teste@mercanta.test\n";
    }
    // The CA was ensured above, so these calls only build the paths and do not take the lock
    // again.
    QString ca = caPem(), caKey = caChave();
    if (o.autoAssinado)
        garantirCAEstranha(ca, caKey);
    emitir(base, sujeito, ext, o.dias, ca, caKey);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The file holds the key, the certificate and, through -certfile, the issuer's certificate. It
    // is made last, after the .key and .pem it is built from, which stay beside it.
    QStringList args{"pkcs12", "-export", "-inkey", base + ".key", "-in", base + ".pem", "-certfile",
                     ca,       "-name",   nome,     "-out",        pfx,   "-passout",    "pass:" + o.senha};
    if (o.legado)
        args << "-legacy";
    openssl(args);
    return pfx;
}

CertificadoServidor certificadoServidor(const QString& nome, const QStringList& alternativos,
                                        bool confiavel) {
    // As in certificadoA1, the CA has to exist before the lock is taken.
    garantirCA();
    QLockFile trava(pastaCertificados() + "/ca.lock");
    trava.setStaleLockTime(120000);
    trava.lock();
    // The suffix keeps the untrusted certificate apart from the trusted one of the same name. The
    // alternative names are not part of the file name, so a kept certificate is returned whatever
    // `alternativos` says.
    const QString base = pastaCertificados() + "/servidor-" + nome + (confiavel ? "" : "-estranho");
    CertificadoServidor c{base + ".pem", base + ".key"};
    if (QFileInfo::exists(c.certificado) && QFileInfo::exists(c.chave))
        return c;
    QString ca = caPem(), caKey = caChave();
    if (!confiavel)
        garantirCAEstranha(ca, caKey);
    emitir(base, "/C=BR/O=Mercanta Testes/CN=" + nome,
           "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
           "extendedKeyUsage=serverAuth\nsubjectAltName=" +
               alternativos.join(',') + "\n",
           365, ca, caKey);
    return c;
}

// ---------------------------------------------------------------------------------------------

QByteArray ServidorHttpsTeste::Requisicao::cabecalho(const std::string& nome) const {
    // Header names are compared without regard to case, as HTTP has them. The first match is
    // returned, and a header that is absent gives the same empty value as one sent empty.
    for (const auto& [k, v] : cabecalhos)
        if (QByteArray::fromStdString(k).compare(QByteArray::fromStdString(nome), Qt::CaseInsensitive) == 0)
            return QByteArray::fromStdString(v);
    return {};
}

// `trava` guards `requisicoes` and `roteiro`; `servidor` and `thread` are handled by the test's
// side alone.
struct ServidorHttpsTeste::Impl {
    std::unique_ptr<httplib::SSLServer> servidor;
    std::thread thread;
    mutable std::mutex trava;
    QList<Requisicao> requisicoes;
    Roteiro roteiro;
};

ServidorHttpsTeste::ServidorHttpsTeste() : ServidorHttpsTeste(Opcoes{}) {}

ServidorHttpsTeste::ServidorHttpsTeste(const Opcoes& opcoes) : m_impl(std::make_unique<Impl>()) {
    CertificadoServidor cert = opcoes.certificado;
    if (cert.certificado.isEmpty())
        cert = certificadoServidor(QStringLiteral("127.0.0.1"), {"IP:127.0.0.1", "DNS:localhost"});
    // The paths are turned to bytes here and captured by value, so the set-up function below
    // depends on no local variable.
    const QByteArray certPem = QFile::encodeName(cert.certificado);
    const QByteArray chavePem = QFile::encodeName(cert.chave);
    const QByteArray ca = QFile::encodeName(caPem());
    const bool exigir = opcoes.exigirCertificadoCliente;
    m_impl->servidor = std::make_unique<httplib::SSLServer>([=](SSL_CTX& ctx) {
        SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
        // Clients resume sessions; with client certificates that needs a session id context.
        static const unsigned char contexto[] = "mercanta-teste";
        // sizeof counts the closing zero of the text, hence the minus one: 14 bytes are used.
        SSL_CTX_set_session_id_context(&ctx, contexto, sizeof contexto - 1);
        // Returning false leaves the server invalid; the bind below then yields no port and the
        // constructor throws.
        if (SSL_CTX_use_certificate_chain_file(&ctx, certPem.constData()) != 1)
            return false;
        if (SSL_CTX_use_PrivateKey_file(&ctx, chavePem.constData(), SSL_FILETYPE_PEM) != 1)
            return false;
        // The first call sets what a client's certificate is checked against; the second sends the
        // CA's name in the handshake, by which a client can choose which certificate to offer.
        SSL_CTX_load_verify_locations(&ctx, ca.constData(), nullptr);
        SSL_CTX_set_client_CA_list(&ctx, SSL_load_client_CA_file(ca.constData()));
        // When required, a missing certificate or one from another CA ends the handshake, so no
        // request is recorded. Otherwise the callback accepts whatever the check found, and an
        // untrusted certificate's subject is recorded too.
        if (exigir)
            SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        else // ask for a certificate but accept its absence, to see whether one was offered
            SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
        return true;
    });
    // Runs on the HTTP library's worker threads, possibly several at once.
    auto tratar = [this](const httplib::Request& req, httplib::Response& res) {
        Requisicao r;
        r.metodo = QByteArray::fromStdString(req.method);
        r.caminho = QByteArray::fromStdString(req.path);
        r.cabecalhos = {req.headers.begin(), req.headers.end()};
        r.corpo = QByteArray::fromStdString(req.body);
        if (req.ssl) {
            r.sessaoRetomada = SSL_session_reused(req.ssl) == 1;
            // The get1 call hands over a reference of its own, which X509_free below gives back. A
            // subject too long for the 512 bytes is cut.
            if (X509* par = SSL_get1_peer_certificate(req.ssl)) {
                char texto[512] = {0};
                X509_NAME_oneline(X509_get_subject_name(par), texto, sizeof texto);
                r.sujeitoCliente = QString::fromUtf8(texto);
                X509_free(par);
            }
        }
        // The script is copied under the lock but runs outside it, so it may call requisicoes()
        // without blocking itself, and finds its own request there already.
        Roteiro roteiro;
        {
            std::lock_guard t(m_impl->trava);
            m_impl->requisicoes << r;
            roteiro = m_impl->roteiro;
        }
        const Resposta resposta = roteiro ? roteiro(r) : Resposta{};
        // The wait also happens outside the lock, so the test can read the requests meanwhile, but
        // parar() has to wait for it to end.
        if (resposta.atrasoMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(resposta.atrasoMs));
        res.status = resposta.status;
        res.set_content(resposta.corpo.toStdString(), resposta.tipo.toStdString());
    };
    m_impl->servidor->Get(".*", tratar);
    m_impl->servidor->Post(".*", tratar);
    m_impl->servidor->set_read_timeout(10, 0);
    // One request per connection, so stopping never waits on a client's idle keep-alive.
    m_impl->servidor->set_keep_alive_max_count(1);
    // Binding here, before the thread starts, makes the port known by the time the constructor
    // returns.
    m_porta = m_impl->servidor->bind_to_any_port("127.0.0.1");
    if (m_porta <= 0)
        throw std::runtime_error("test HTTPS server: cannot bind");
    m_impl->thread = std::thread([this] { m_impl->servidor->listen_after_bind(); });
    // Waits at most 200 times 5 ms, one second, for the loop to run. stop() acts only on a running
    // server, so a stop before that would leave the join waiting.
    for (int i = 0; i < 200 && !m_impl->servidor->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

ServidorHttpsTeste::~ServidorHttpsTeste() {
    parar();
}

// May be called more than once: after the first join the thread is no longer joinable. The
// recorded requests remain readable.
void ServidorHttpsTeste::parar() {
    if (!m_impl->thread.joinable())
        return;
    m_impl->servidor->stop();
    m_impl->thread.join();
}

void ServidorHttpsTeste::manterConexoes() {
    m_impl->servidor->set_keep_alive_max_count(100);
    m_impl->servidor->set_keep_alive_timeout(1);
}

QString ServidorHttpsTeste::url(const QString& caminho) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_porta).arg(caminho);
}

// Counts from the next request that copies the script; one already being answered finishes with
// the old script.
void ServidorHttpsTeste::responder(Roteiro roteiro) {
    std::lock_guard t(m_impl->trava);
    m_impl->roteiro = std::move(roteiro);
}

QList<ServidorHttpsTeste::Requisicao> ServidorHttpsTeste::requisicoes() const {
    std::lock_guard t(m_impl->trava);
    return m_impl->requisicoes;
}

// Nothing here calls accept(): the system completes the TCP connection from the listen queue, so a
// client connects and then waits for a reply that does not come.
ServidorMudo::ServidorMudo() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_socket, 16) != 0)
        throw std::runtime_error("silent server: cannot listen");
    // The port was left at zero for the system to choose, so it has to be asked for after the
    // bind.
    socklen_t n = sizeof a;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &n);
    m_porta = ntohs(a.sin_port);
}

ServidorMudo::~ServidorMudo() {
    if (m_socket >= 0)
        ::close(m_socket);
}

} // namespace testsupport
