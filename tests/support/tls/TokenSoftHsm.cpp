/*
 * Builds a PKCS#11 token for the running process and, on request, sets up a logging module in
 * front of it. Keys go in through softhsm2-util and certificates through libp11, both under the
 * same id. The work runs once per process, behind TokenSoftHsm(), and the result is shared. Both
 * halves are steered by environment variables, so TokenSoftHsm() and then EspiaoPkcs11::Ativar()
 * must run before the code under test loads the module. Logins() afterwards reads the PINs back
 * from the log, each call going on from where the last one ended.
 */
#include "tests/support/tls/TokenSoftHsm.h"

#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <libp11.h>
#include <openssl/pem.h>

namespace testsupport {

namespace {

[[noreturn]] void falhar(const QString& o_que) {
    throw std::runtime_error(("SoftHSM2 token: " + o_que).toStdString());
}

// The program's output is shown only on failure. The message names just the first argument, which
// leaves out the PINs among the others.
void programa(const QStringList& argumentos) {
    QByteArray saida;
    if (rodarPrograma(QStringLiteral("softhsm2-util"), argumentos, &saida) != 0)
        falhar(QStringLiteral("softhsm2-util ") + argumentos.value(0) + u' ' + QString::fromLocal8Bit(saida));
}

void guardarCertificado(PKCS11_CTX* ctx, const QString& pem, const QString& rotulo, unsigned char id,
                        const QString& pin) {
    PKCS11_SLOT* leitores = nullptr;
    unsigned int n = 0;
    if (PKCS11_enumerate_slots(ctx, &leitores, &n) != 0)
        falhar(QStringLiteral("no slots"));
    // The token folder belongs to this process and holds a single token, so the search needs no
    // label.
    PKCS11_SLOT* slot = PKCS11_find_token(ctx, leitores, n);
    // Each step yields null once an earlier one has failed, so all failures meet at the single
    // clean-up below and are thrown only after it.
    FILE* f = slot ? std::fopen(pem.toLocal8Bit().constData(), "r") : nullptr;
    X509* x = f ? PEM_read_X509(f, nullptr, nullptr, nullptr) : nullptr;
    if (f)
        std::fclose(f);
    QByteArray r = rotulo.toUtf8();
    unsigned char ids[] = {id};
    // The order matters: a read-write session (1), then the login as user rather than security
    // officer (0), then the writing, which needs both.
    const bool ok = x && PKCS11_open_session(slot, 1) == 0 &&
                    PKCS11_login(slot, 0, pin.toUtf8().constData()) == 0 &&
                    PKCS11_store_certificate(slot->token, x, r.data(), ids, sizeof ids, nullptr) == 0;
    X509_free(x);
    PKCS11_release_all_slots(ctx, leitores, n);
    if (!ok)
        falhar(QStringLiteral("cannot store ") + rotulo);
}

std::unique_ptr<TokenTeste> fazer() {
    if (!QFileInfo::exists(QStringLiteral(MERCANTA_SOFTHSM_MODULE)))
        return nullptr;
    auto t = std::make_unique<TokenTeste>();
    t->modulo = QStringLiteral(MERCANTA_SOFTHSM_MODULE);
    t->pin = QStringLiteral("1234");
    // The folder lives as long as the process: the token is read until the end.
    static TempDir pasta;
    // The token folder must exist before the token is initialised in it.
    QDir().mkpath(pasta.file(QStringLiteral("tokens")));
    writeFile(pasta.file(QStringLiteral("softhsm2.conf")),
              ("directories.tokendir = " + pasta.file(QStringLiteral("tokens")) +
               "\nobjectstore.backend = file\nlog.level = ERROR\n")
                  .toUtf8());
    // Set before both users of the variable: the softhsm2-util processes inherit it, and the
    // module loaded here reads it. Without it they would work on the machine's own SoftHSM2
    // set-up.
    qputenv("SOFTHSM2_CONF", pasta.file(QStringLiteral("softhsm2.conf")).toLocal8Bit());
    programa({"--init-token", "--free", "--label", "mercanta", "--pin", t->pin, "--so-pin", "4321"});

    // Loaded only now, so that the module finds the token just initialised.
    PKCS11_CTX* ctx = PKCS11_CTX_new();
    if (PKCS11_CTX_load(ctx, MERCANTA_SOFTHSM_MODULE) != 0) {
        PKCS11_CTX_free(ctx);
        falhar(QStringLiteral("cannot load the module"));
    }
    OpcoesA1 outra;
    outra.nome = QStringLiteral("OUTRA EMPRESA LTDA");
    outra.cnpj = QStringLiteral("11444777000161");
    // `serie` points at the field of `t` that receives the certificate's serial number.
    const struct {
        QString nome;
        OpcoesA1 opcoes;
        unsigned char id;
        QString* serie;
    } certificados[] = {{QStringLiteral("cliente-a3"), {}, 1, &t->serie},
                        {QStringLiteral("cliente-a3-outra"), outra, 2, &t->serieOutra}};
    try {
        for (const auto& c : certificados) {
            const QString pfx = certificadoA1(c.nome, c.opcoes);
            // certificadoA1() leaves the certificate and key beside the .pfx under the same base
            // name, so only the ending changes.
            const QString pem = QString(pfx).replace(QStringLiteral(".pfx"), QStringLiteral(".pem"));
            const QString chave = QString(pfx).replace(QStringLiteral(".pfx"), QStringLiteral(".key"));
            const QString pk8 = pasta.file(c.nome + QStringLiteral(".pk8"));
            openssl({"pkcs8", "-topk8", "-nocrypt", "-in", chave, "-out", pk8});
            // The id is given in hexadecimal: 1 becomes "01", the same byte guardarCertificado()
            // stores. The leading zero suits ids up to 9; 10 would come out as "010".
            programa({"--import", pk8, "--token", "mercanta", "--label", c.nome, "--id",
                      QStringLiteral("0%1").arg(c.id), "--pin", t->pin});
            // The certificate takes the key's label and id, by which a program pairs the two. For
            // the serial, openssl prints a line like "serial=1A2B", and mid(7) drops the seven
            // characters before the number.
            guardarCertificado(ctx, pem, c.nome, c.id, t->pin);
            *c.serie =
                QString::fromLatin1(openssl({"x509", "-in", pem, "-noout", "-serial"}).trimmed().mid(7));
        }
    } catch (...) {
        // The module is unloaded before its context is freed, here as on the normal way out.
        PKCS11_CTX_unload(ctx);
        PKCS11_CTX_free(ctx);
        throw;
    }
    PKCS11_CTX_unload(ctx);
    PKCS11_CTX_free(ctx);
    return t;
}

} // namespace

EspiaoPkcs11* EspiaoPkcs11::Ativar(const TokenTeste& token) {
    // The first call decides: later ones return the same spy whatever token they pass, or null
    // again if the spy was not found.
    static std::once_flag uma;
    static std::unique_ptr<EspiaoPkcs11> espiao;
    std::call_once(uma, [&] {
        const QString spy = QStringLiteral("/usr/lib/x86_64-linux-gnu/pkcs11-spy.so");
        if (!QFileInfo::exists(spy))
            return;
        static TempDir pasta;
        espiao = std::make_unique<EspiaoPkcs11>();
        espiao->modulo = spy;
        espiao->m_registro = pasta.file(QStringLiteral("pkcs11-spy.log"));
        // The first variable tells the spy which module to pass calls on to, the second where to
        // write its log.
        qputenv("PKCS11SPY", token.modulo.toLocal8Bit());
        qputenv("PKCS11SPY_OUTPUT", espiao->m_registro.toLocal8Bit());
    });
    return espiao.get();
}

QStringList EspiaoPkcs11::Logins() {
    QFile f(m_registro);
    QStringList pins;
    if (!f.open(QIODevice::ReadOnly))
        return pins;
    // A log shorter than what was already read has been started afresh, so it is read from the
    // beginning.
    f.seek(f.size() < m_lido ? 0 : m_lido);
    const QList<QByteArray> linhas = f.readAll().split('\n');
    m_lido = f.size();
    // A login's block: "N: C_Login", its arguments, the PIN's bytes as a hex dump ("00000000  31 32 33 34"
    // and the same as text), then "Returned:".
    static const QRegularExpression despejo(
        QStringLiteral("^\\s*[0-9a-fA-F]{8}:?\\s+([0-9a-fA-F]{2}(?= |$)(?: [0-9a-fA-F]{2}(?= |$)){0,15})"));
    // The state lasts for one call only, so call this when the logins of interest have returned: a
    // block is reported at its "Returned:" line.
    bool emLogin = false;
    QByteArray pin;
    for (const QByteArray& l : linhas) {
        const QString linha = QString::fromLatin1(l);
        if (linha.contains(QLatin1String(": C_Login"))) {
            emLogin = true;
            pin.clear();
        } else if (emLogin && linha.startsWith(QLatin1String("Returned:"))) {
            // A login with no dump lines in its block adds an empty string, which keeps the list
            // in step with the logins.
            pins << QString::fromUtf8(pin);
            emLogin = false;
        } else if (emLogin) {
            // Each line gives up to 16 bytes, and a longer PIN goes on over the next ones, so
            // bytes are appended: 31 32 33 34 becomes "1234".
            const QRegularExpressionMatch m = despejo.match(linha);
            if (m.hasMatch())
                for (const QString& b : m.captured(1).split(u' ', Qt::SkipEmptyParts))
                    pin.append(char(b.toInt(nullptr, 16)));
        }
    }
    return pins;
}

const TokenTeste* TokenSoftHsm() {
    static std::once_flag uma;
    static std::unique_ptr<TokenTeste> token;
    // A null result, for a missing module, is kept as the answer. If fazer() throws, the flag
    // stays unset and the next call tries again.
    std::call_once(uma, [] { token = fazer(); });
    return token.get();
}

} // namespace testsupport
