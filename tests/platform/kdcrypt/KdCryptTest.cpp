// The key file and the cipher's use of the random source, under injected failures.
#define OPENSSL_SUPPRESS_DEPRECATED // RAND_set_rand_method: the one way to make the generator fail
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/rand.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class PastaComChave : public ::testing::Test {
  protected:
    void SetUp() override { KdCrypt::esquecerChave(); }
    void TearDown() override { KdCrypt::esquecerChave(); }
    TempDir pasta;
    DirGuard guarda{pasta.path()};
};

// Files of this process may not grow past a few bytes while it lives: writes fail as on a full disk.
class LimiteArquivo {
  public:
    explicit LimiteArquivo(rlim_t bytes) {
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_antes);
        rlimit novo = m_antes;
        novo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    ~LimiteArquivo() {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }

  private:
    rlimit m_antes{};
    void (*m_sinal)(int) = nullptr;
};

int semBytes(unsigned char*, int) {
    return 0;
}
int comSucesso() {
    return 1;
}

// A generator that never delivers, installed for the lifetime of the object.
class GeradorQuebrado {
  public:
    GeradorQuebrado() {
        m_metodo = *RAND_get_rand_method();
        m_metodo.bytes = semBytes;
        m_metodo.pseudorand = semBytes;
        m_metodo.status = comSucesso;
        RAND_set_rand_method(&m_metodo);
    }
    ~GeradorQuebrado() { RAND_set_rand_method(nullptr); }

  private:
    RAND_METHOD m_metodo{};
};

} // namespace

TEST_F(PastaComChave, KeyFileIsWrittenWholeWithOwnerOnlyAccess) {
    const QString texto = Encripta(QStringLiteral("segredo"));
    const QFileInfo chave(KdCrypt::arquivoChave());
    ASSERT_TRUE(chave.exists());
    EXPECT_EQ(chave.size(), 65);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(chave.filePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{chave.fileName()}); // no temporary left
    KdCrypt::esquecerChave();
    EXPECT_EQ(Decripta(texto), QStringLiteral("segredo"));
}

TEST_F(PastaComChave, FailedKeyWriteLeavesNoKeyFileAndTheNextStartWorks) {
    {
        LimiteArquivo limite(10);
        EXPECT_THROW(Encripta(QStringLiteral("x")), EKdCrypt);
    }
    // Neither an empty nor a partial key: nothing that would refuse every later start.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    KdCrypt::esquecerChave();
    const QString texto = Encripta(QStringLiteral("depois"));
    KdCrypt::esquecerChave();
    EXPECT_EQ(Decripta(texto), QStringLiteral("depois"));
    EXPECT_EQ(QFileInfo(KdCrypt::arquivoChave()).size(), 65);
}

TEST_F(PastaComChave, EmptyKeyLeftByAnOlderVersionIsReplaced) {
    writeFile(KdCrypt::arquivoChave(), QByteArray());
    const QString texto = Encripta(QStringLiteral("y"));
    KdCrypt::esquecerChave();
    EXPECT_EQ(Decripta(texto), QStringLiteral("y"));
    EXPECT_EQ(QFileInfo(KdCrypt::arquivoChave()).size(), 65);

    // A key that is there but damaged is not replaced: texts enciphered under it would be lost.
    KdCrypt::esquecerChave();
    writeFile(KdCrypt::arquivoChave(), "abc\n");
    EXPECT_THROW(Encripta(QStringLiteral("z")), EKdCrypt);
    EXPECT_EQ(readFile(KdCrypt::arquivoChave()), QByteArray("abc\n"));
}

TEST_F(PastaComChave, NoRandomBytesNoEncryption) {
    Encripta(QStringLiteral("chave criada antes")); // the key exists; only the nonce is missing
    {
        GeradorQuebrado quebrado;
        EXPECT_THROW(Encripta(QStringLiteral("segredo")), EKdCrypt);
        KdCrypt::esquecerChave();
        QFile::remove(KdCrypt::arquivoChave());
        EXPECT_THROW(Encripta(QStringLiteral("segredo")), EKdCrypt); // nor a key made of zeros
        EXPECT_FALSE(QFile::exists(KdCrypt::arquivoChave()));
    }
    EXPECT_TRUE(Encripta(QStringLiteral("segredo")).startsWith(QStringLiteral("KD1:")));
}
