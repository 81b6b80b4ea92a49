/*
 * Creates and checks the administrator code, of which only a hash is stored under kChave. Entrar
 * is the login: with a usable hash it asks for the code and lets Verificar compare it, otherwise
 * Criar has a new code typed twice and stores what GerarHash returns. A successful creation counts
 * as a login too. The setting is read again on each check, so nothing is cached here.
 */
#include "shell/CodigoADM.h"

#include "app/base/Instalacao.h"
#include "platform/core/Dialogos.h"

#include <crypt.h>
#include <openssl/crypto.h>

#include <cstring>
#include <memory>

namespace CodigoADM {

namespace {
const QString kTitulo = QStringLiteral("Acesso Restrito!");
constexpr int kTamanhoMinimo = 4;

// Accepts the bcrypt prefixes and the yescrypt one, although GerarHash writes only "$2b$". Just
// the prefix is tested; crypt_r judges the rest.
bool HashValido(const QByteArray& h) {
    return h.startsWith("$2b$") || h.startsWith("$2y$") || h.startsWith("$y$");
}

// The first login: the code is typed twice and only its hash is kept.
bool Criar(QWidget* dono) {
    Dialogos& d = Dialogos::atual();
    QString codigo;
    if (!d.PedirSenha(dono, kTitulo,
                      QStringLiteral("Nenhum código de administrador foi definido nesta instalação. "
                                     "Escolha o código do ADM..."),
                      codigo))
        return false;
    // Checked before the second prompt, so a code that is too short is not typed twice.
    if (codigo.size() < kTamanhoMinimo) {
        d.MostrarAviso(QStringLiteral("O código do administrador precisa ter ao menos %1 caracteres. "
                                      "Nenhum código foi definido.")
                           .arg(kTamanhoMinimo));
        return false;
    }
    QString repetido;
    if (!d.PedirSenha(dono, kTitulo, QStringLiteral("Digite o código do ADM novamente..."), repetido))
        return false;
    if (repetido != codigo) {
        d.MostrarAviso(
            QStringLiteral("Os dois códigos digitados são diferentes. Nenhum código foi definido."));
        return false;
    }
    const QString hash = GerarHash(codigo);
    // This reason is shown when the hash is empty, since gravar is then skipped; otherwise gravar
    // receives the variable to report its own.
    QString erro = QStringLiteral("não foi possível calcular o resumo do código");
    if (hash.isEmpty() || !Instalacao::gravar(QString::fromLatin1(kChave), hash, &erro)) {
        d.MostrarAviso(QStringLiteral("O código do administrador não foi definido: %1").arg(erro));
        return false;
    }
    d.MostrarAviso(QStringLiteral("Código do administrador definido. Guarde-o: ele é pedido para alterar "
                                  "os dados da empresa e as configurações restritas."));
    return true;
}
} // namespace

bool Verificar(const QString& codigo) {
    return Verificar(codigo, Instalacao::valor(QString::fromLatin1(kChave)));
}

bool Verificar(const QString& codigo, const QString& hash) {
    // Stray spaces around the setting would break the exact length comparison at the end.
    const QByteArray h = hash.trimmed().toLatin1();
    // Only a real salted hash counts: an empty or clear-text setting opens nothing.
    if (!HashValido(h))
        return false;
    // The structure is large, so it lives on the heap, and it has to be zeroed before crypt_r
    // first uses it.
    auto dados = std::make_unique<crypt_data>();
    std::memset(dados.get(), 0, sizeof(crypt_data));
    const QByteArray c = codigo.toUtf8();
    // The stored hash doubles as the setting: it carries method, cost and salt, so the right code
    // reproduces it exactly. Failure comes back as null or as a text starting with "*".
    const char* r = crypt_r(c.constData(), h.constData(), dados.get());
    if (!r || r[0] == '*')
        return false;
    const size_t n = std::strlen(r);
    // The lengths must agree first, because the comparison reads n bytes from both sides.
    return n == size_t(h.size()) && CRYPTO_memcmp(r, h.constData(), n) == 0;
}

bool Definido() {
    return HashValido(Instalacao::valor(QString::fromLatin1(kChave)).trimmed().toLatin1());
}

bool Entrar(QWidget* dono) {
    if (!Definido())
        return Criar(dono);
    QString codigo;
    if (!Dialogos::atual().PedirSenha(dono, kTitulo, QStringLiteral("Digite a senha do ADM..."), codigo))
        return false;
    return Verificar(codigo);
}

QString GerarHash(const QString& codigo) {
    char sal[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes passed in, the library draws its own, so the same code gives a
    // different hash each time. Cost 12 means 2^12 = 4096 rounds; raising it affects new hashes
    // only, as a stored one carries its own cost.
    if (!crypt_gensalt_rn("$2b$", 12, nullptr, 0, sal, sizeof sal))
        return {};
    auto dados = std::make_unique<crypt_data>();
    std::memset(dados.get(), 0, sizeof(crypt_data));
    const QByteArray c = codigo.toUtf8();
    const char* r = crypt_r(c.constData(), sal, dados.get());
    if (!r || r[0] == '*')
        return {};
    return QString::fromLatin1(r);
}

} // namespace CodigoADM
