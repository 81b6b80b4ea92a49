/*
 * Encrypts texts with AES-256-GCM under a 32-byte key kept in hexadecimal in a file, which is
 * created on first use. An encrypted text is a fixed prefix followed by the base64 of nonce,
 * encrypted bytes and tag, and Decripta cuts it apart by those fixed lengths. Both directions take
 * the global mutex and then get the key from lerOuCriarChave, which caches it together with the
 * path it came from. LerGravado sits on top and sorts a stored text into empty, clear, encrypted
 * or unreadable.
 */
#include "platform/kdcrypt/KdCrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The prefix is what tells an encrypted text from a clear one. If it changes, texts already stored
// are taken for clear text by LerGravado and refused by Decripta.
constexpr char kPrefixo[] = "KD1:";
constexpr int kNonce = 12;
constexpr int kTag = 16;

// Guards the two variables below, which belong together: the key and the absolute path it was
// loaded from.
QMutex g_mutex;
QByteArray g_chave;
QString g_arquivoCarregado;

// Writes all of the text; false on any failure (a short write included).
bool gravarTudo(int fd, const QByteArray& dados) {
    qsizetype feito = 0;
    while (feito < dados.size()) {
        // write may accept only part of the data, so the loop goes on from what was taken, and it
        // repeats a call that a signal interrupted.
        const ssize_t n = ::write(fd, dados.constData() + feito, size_t(dados.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        feito += n;
    }
    return true;
}

// The key is written whole under a temporary name (0600 from the start), synced, and only then given
// its name: a failed or killed write leaves no key file, never an empty one that would lock every later
// start out. Linking instead of renaming keeps a key another process wrote meanwhile. False when
// another key got there first.
bool gravarChave(const QString& caminho, const QByteArray& chave, bool substituir) {
    const QByteArray destino = QFile::encodeName(caminho);
    // The process number keeps two processes from sharing a temporary file. A leftover of the same
    // name is removed first, since O_EXCL would refuse to open it.
    const QByteArray temporario = destino + ".tmp" + QByteArray::number(qint64(::getpid()));
    ::unlink(temporario.constData());
    const int fd = ::open(temporario.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EKdCrypt(QStringLiteral("Não foi possível criar a chave de criptografia \"%1\"").arg(caminho));
    const bool gravada = gravarTudo(fd, chave.toHex() + '\n') && ::fsync(fd) == 0;
    // Closed in its own statement so that the descriptor is released even when the write or the
    // sync failed.
    const bool fechada = ::close(fd) == 0;
    if (!gravada || !fechada) {
        ::unlink(temporario.constData());
        throw EKdCrypt(QStringLiteral("Não foi possível gravar a chave de criptografia"));
    }
    // rename replaces the destination, while link fails with EEXIST if the name is already there,
    // and that is how a key from another process is noticed.
    const int r = substituir ? ::rename(temporario.constData(), destino.constData())
                             : ::link(temporario.constData(), destino.constData());
    // Saved at once, because the unlink that follows may change errno.
    const int erro = errno;
    ::unlink(temporario.constData());
    if (r != 0) {
        if (!substituir && erro == EEXIST)
            return false;
        throw EKdCrypt(QStringLiteral("Não foi possível gravar a chave de criptografia"));
    }
    // Syncing the folder makes the new name itself durable, not only the content. The key is
    // already in place, so a failure here is not reported.
    const QByteArray pasta = QFile::encodeName(QFileInfo(caminho).absolutePath());
    const int dir = ::open(pasta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// The caller must hold g_mutex. It is not taken here, because Encripta and Decripta already have
// it and a QMutex is not recursive.
QByteArray lerOuCriarChave() {
    const QString caminho = KdCrypt::arquivoChave();
    const QString absoluto = QFileInfo(caminho).absoluteFilePath();
    // The cached key counts only for the same absolute path, so a new path, or a relative one
    // after a change of working directory, causes a fresh read.
    if (!g_chave.isEmpty() && g_arquivoCarregado == absoluto)
        return g_chave;
    for (;;) {
        QFile f(caminho);
        // An empty file is what a failed write of older versions left: no text was ever enciphered under
        // it, so it is replaced by a new key.
        const bool vazio = f.exists() && f.size() == 0;
        if (f.exists() && !vazio) {
            if (!f.open(QIODevice::ReadOnly))
                throw EKdCrypt(
                    QStringLiteral("Não foi possível ler a chave de criptografia \"%1\"").arg(caminho));
            // fromHex skips characters that are not hexadecimal, so the length test is what
            // catches a cut or damaged file.
            const QByteArray chave = QByteArray::fromHex(f.readAll().trimmed());
            if (chave.size() != 32)
                throw EKdCrypt(QStringLiteral("Chave de criptografia inválida em \"%1\"").arg(caminho));
            g_chave = chave;
            break;
        }
        QByteArray chave(32, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(chave.data()), 32) != 1)
            throw EKdCrypt(QStringLiteral("Falha ao gerar a chave de criptografia"));
        // The result is not looked at: if the folder is still missing, gravarChave fails to create
        // its temporary file and throws.
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        if (gravarChave(caminho, chave, vazio)) {
            g_chave = chave;
            break;
        }
        // Another process wrote its key first: that one is read.
    }
    g_arquivoCarregado = absoluto;
    return g_chave;
}

// Ties the context to the scope, so it is also freed when a failure throws.
struct Ctx {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    ~Ctx() { EVP_CIPHER_CTX_free(c); }
};

} // namespace

std::function<QString()>& KdCrypt::FonteArquivoChave() {
    static std::function<QString()> fonte;
    return fonte;
}

// Without a source function, or when it returns an empty text, the name is relative and depends on
// the working directory.
QString KdCrypt::arquivoChave() {
    const QString arquivo = FonteArquivoChave() ? FonteArquivoChave()() : QString();
    return arquivo.isEmpty() ? QStringLiteral("kdcrypt.key") : arquivo;
}

int KdCrypt::MaiorTextoQueCabe(int caracteres) {
    // The prefix, then base64 (four characters for every three bytes) of nonce, text and tag.
    const int bytes = (caracteres - int(sizeof kPrefixo - 1)) / 4 * 3 - kNonce - kTag;
    return std::max(bytes, 0);
}

// The next encryption or decryption reads the key file again.
void KdCrypt::esquecerChave() {
    QMutexLocker l(&g_mutex);
    g_chave.clear();
    g_arquivoCarregado.clear();
}

QString Encripta(const QString& texto) {
    QMutexLocker l(&g_mutex);
    const QByteArray chave = lerOuCriarChave();
    const QByteArray claro = texto.toUtf8();
    QByteArray nonce(kNonce, '\0');
    // A nonce used twice under GCM gives the key stream away: no random bytes, no encryption.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonce) != 1)
        throw EKdCrypt(QStringLiteral("Falha ao gerar números aleatórios para a criptografia"));
    // GCM output is as long as its input, so no room for padding is needed.
    QByteArray cifrado(claro.size(), '\0');
    QByteArray tag(kTag, '\0');
    Ctx ctx;
    int n = 0;
    // The cipher is chosen first, then the nonce length, and only then are key and nonce given,
    // because the length has to be set before the nonce is read.
    bool ok =
        EVP_EncryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(chave.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1;
    ok = ok &&
         EVP_EncryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(cifrado.data()), &n,
                           reinterpret_cast<const unsigned char*>(claro.constData()), int(claro.size())) == 1;
    int fim = 0;
    // The tag exists only after the final step, so it is fetched last.
    ok = ok && EVP_EncryptFinal_ex(ctx.c, reinterpret_cast<unsigned char*>(cifrado.data()) + n, &fim) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) == 1;
    if (!ok)
        throw EKdCrypt(QStringLiteral("Falha ao criptografar"));
    // Decripta relies on this order. As the nonce is new each time, encrypting the same text twice
    // gives different results, and encrypted texts cannot be compared to find equal contents.
    return QString::fromLatin1(kPrefixo) + QString::fromLatin1((nonce + cifrado + tag).toBase64());
}

QString Decripta(const QString& cifrado) {
    if (!cifrado.startsWith(QLatin1String(kPrefixo)))
        throw EKdCrypt(QStringLiteral("Texto não criptografado"));
    const QByteArray bruto = QByteArray::fromBase64(cifrado.mid(int(sizeof kPrefixo) - 1).toLatin1());
    // Exactly 28 bytes is valid: that is the encryption of an empty text.
    if (bruto.size() < kNonce + kTag)
        throw EKdCrypt(QStringLiteral("Texto criptografado inválido"));
    QMutexLocker l(&g_mutex);
    const QByteArray chave = lerOuCriarChave();
    const QByteArray nonce = bruto.left(kNonce);
    QByteArray tag = bruto.right(kTag);
    const QByteArray dados = bruto.mid(kNonce, bruto.size() - kNonce - kTag);
    QByteArray claro(dados.size(), '\0');
    Ctx ctx;
    int n = 0, fim = 0;
    // The expected tag must be set before the final call, which is the step that compares it.
    // Until that succeeds the bytes in claro are unverified, so they are not used before ok is
    // tested.
    const bool ok =
        EVP_DecryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(chave.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
        EVP_DecryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(claro.data()), &n,
                          reinterpret_cast<const unsigned char*>(dados.constData()),
                          int(dados.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.c, reinterpret_cast<unsigned char*>(claro.data()) + n, &fim) == 1;
    if (!ok)
        throw EKdCrypt(QStringLiteral("Texto criptografado inválido ou chave diferente"));
    return QString::fromUtf8(claro.left(n + fim));
}

KdCrypt::TGravado KdCrypt::LerGravado(const QString& gravado) {
    if (gravado.isEmpty())
        return {};
    // Text without the prefix is handed back unchanged, marked as clear.
    if (!gravado.startsWith(QLatin1String(kPrefixo)))
        return {TGravado::Estado::Claro, gravado};
    try {
        return {TGravado::Estado::Cifrado, Decripta(gravado)};
    } catch (const EKdCrypt&) {
        // Reached for a damaged text or a different key, and also when the key file cannot be read
        // or created, since those failures throw the same type. The state alone does not tell them
        // apart.
        return {TGravado::Estado::Ilegivel, {}};
    }
}
