#include "platform/kdcrypt/KdCrypt.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kPrefixo[] = "KD1:";
constexpr int kNonce = 12;
constexpr int kTag = 16;

QMutex g_mutex;
QByteArray g_chave;
QString g_arquivoCarregado;

QByteArray lerOuCriarChave() {
    const QString caminho = KdCrypt::arquivoChave();
    const QString absoluto = QFileInfo(caminho).absoluteFilePath();
    if (!g_chave.isEmpty() && g_arquivoCarregado == absoluto) return g_chave;
    QFile f(caminho);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw EKdCrypt(QStringLiteral("Não foi possível ler a chave de criptografia \"%1\"").arg(caminho));
        const QByteArray chave = QByteArray::fromHex(f.readAll().trimmed());
        if (chave.size() != 32) throw EKdCrypt(QStringLiteral("Chave de criptografia inválida em \"%1\"").arg(caminho));
        g_chave = chave;
    } else {
        QByteArray chave(32, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(chave.data()), 32) != 1)
            throw EKdCrypt(QStringLiteral("Falha ao gerar a chave de criptografia"));
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        // Created 0600 from the start: the key is never readable by others, not even for a moment.
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) throw EKdCrypt(QStringLiteral("Não foi possível criar a chave de criptografia \"%1\"").arg(caminho));
        const QByteArray hex = chave.toHex() + '\n';
        const bool ok = ::write(fd, hex.constData(), size_t(hex.size())) == hex.size();
        ::close(fd);
        if (!ok) throw EKdCrypt(QStringLiteral("Não foi possível gravar a chave de criptografia"));
        g_chave = chave;
    }
    g_arquivoCarregado = absoluto;
    return g_chave;
}

struct Ctx {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    ~Ctx() { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

std::function<QString()>& KdCrypt::FonteArquivoChave() {
    static std::function<QString()> fonte;
    return fonte;
}

QString KdCrypt::arquivoChave() {
    const QString arquivo = FonteArquivoChave() ? FonteArquivoChave()() : QString();
    return arquivo.isEmpty() ? QStringLiteral("kdcrypt.key") : arquivo;
}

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
    RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonce);
    QByteArray cifrado(claro.size(), '\0');
    QByteArray tag(kTag, '\0');
    Ctx ctx;
    int n = 0;
    bool ok = EVP_EncryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(chave.constData()),
                                 reinterpret_cast<const unsigned char*>(nonce.constData())) == 1;
    ok = ok && EVP_EncryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(cifrado.data()), &n,
                                 reinterpret_cast<const unsigned char*>(claro.constData()), int(claro.size())) == 1;
    int fim = 0;
    ok = ok && EVP_EncryptFinal_ex(ctx.c, reinterpret_cast<unsigned char*>(cifrado.data()) + n, &fim) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) == 1;
    if (!ok) throw EKdCrypt(QStringLiteral("Falha ao criptografar"));
    return QString::fromLatin1(kPrefixo) + QString::fromLatin1((nonce + cifrado + tag).toBase64());
}

QString Decripta(const QString& cifrado) {
    if (!cifrado.startsWith(QLatin1String(kPrefixo))) throw EKdCrypt(QStringLiteral("Texto não criptografado"));
    const QByteArray bruto = QByteArray::fromBase64(cifrado.mid(int(sizeof kPrefixo) - 1).toLatin1());
    if (bruto.size() < kNonce + kTag) throw EKdCrypt(QStringLiteral("Texto criptografado inválido"));
    QMutexLocker l(&g_mutex);
    const QByteArray chave = lerOuCriarChave();
    const QByteArray nonce = bruto.left(kNonce);
    QByteArray tag = bruto.right(kTag);
    const QByteArray dados = bruto.mid(kNonce, bruto.size() - kNonce - kTag);
    QByteArray claro(dados.size(), '\0');
    Ctx ctx;
    int n = 0, fim = 0;
    const bool ok =
        EVP_DecryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.c, nullptr, nullptr, reinterpret_cast<const unsigned char*>(chave.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
        EVP_DecryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(claro.data()), &n,
                          reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.c, reinterpret_cast<unsigned char*>(claro.data()) + n, &fim) == 1;
    if (!ok) throw EKdCrypt(QStringLiteral("Texto criptografado inválido ou chave diferente"));
    return QString::fromUtf8(claro.left(n + fim));
}
