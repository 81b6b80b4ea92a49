/*
 * Keeps the settings file in an in-memory table and answers every lookup from it. The first valor
 * call after start, after recarregar or after a successful gravar finds g_lido false and has ler
 * read the whole file again; later calls use only the table. One mutex covers the table, the flag
 * and the writing, so threads can read and store at the same time. segredo works on top of valor
 * and deciphers what it returns, while g_ligado hands the lookup to lower layers as callbacks.
 */
#include "app/base/Instalacao.h"

#include "app/base/KdBase.h"
#include "platform/core/Excecao.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "platform/net/OpcoesTls.h"
#include "resources/Recursos.h"

#include <QHash>
#include <QMutex>

namespace {
// Not recursive: code that holds it must not call valor, gravar or recarregar. arquivo takes no
// lock, so ler and gravar may use it.
QMutex g_mutex;
bool g_lido = false;
QHash<QString, QString> g_valores;

// The caller holds g_mutex. Keys are stored in upper case because valor looks them up that way.
void ler() {
    g_valores.clear();
    // A key set twice keeps its last value, wherever its section.
    for (const auto& [chave, valor] : TIniFile(Instalacao::arquivo()).ReadAllValues())
        g_valores.insert(chave.toUpper(), valor);
    // Set last: if reading throws, the flag stays false and the next lookup tries again.
    g_lido = true;
}

// The platform layers know nothing of this file: it answers their questions. Linked into every
// program part that reads an installation setting, so the answers are in place before main().
const bool g_ligado = [] {
    // The lambdas only run when a layer asks, so nothing reads the file during static
    // initialisation.
    KdCrypt::FonteArquivoChave() = [] { return Instalacao::valor(QStringLiteral("ARQUIVO CHAVE")); };
    net::FonteArquivoCA() = [] { return Instalacao::valor(QStringLiteral("ArquivoCA")); };
    Recursos::FontePasta() = [] { return Instalacao::valor(QStringLiteral("PastaRecursos")); };
    return true;
}();
} // namespace

QString Instalacao::arquivo() {
    const QByteArray env = qgetenv("MERCANTA_INSTALACAO");
    return env.isEmpty() ? QStringLiteral("Instalacao.ini") : QString::fromLocal8Bit(env);
}

QString Instalacao::valor(const QString& chave, const QString& padrao) {
    QMutexLocker lock(&g_mutex);
    if (!g_lido)
        ler();
    auto it = g_valores.constFind(chave.toUpper());
    // padrao stands in for an absent key only; a key stored with an empty value returns that empty
    // value.
    return it == g_valores.constEnd() ? padrao : it.value();
}

bool Instalacao::gravar(const QString& chave, const QString& valor, QString* erro) {
    QMutexLocker lock(&g_mutex);
    try {
        TIniFile ini(arquivo());
        QString secao = QStringLiteral("MERCANTA");
        // No break: with the key in several sections the last one is written, matching the value
        // ler lets win.
        for (const QString& s : ini.ReadSections())
            if (ini.ValueExists(s, chave))
                secao = s;
        ini.WriteString(secao, chave, valor);
    } catch (const Exception& e) {
        if (erro)
            *erro = e.Message();
        return false;
    }
    // The table is not patched but marked stale, so the next valor sees the file as written. A
    // failed write returns earlier and keeps the table.
    g_lido = false;
    return true;
}

const QStringList& Instalacao::ChavesCifradas() {
    static const QStringList chaves = {QStringLiteral("EMAIL SENHA"), QStringLiteral("KDAPI SENHA"),
                                       QStringLiteral("RESP TEC CSRT")};
    return chaves;
}

QString Instalacao::segredo(const QString& chave) {
    const QString gravado = valor(chave);
    const KdCrypt::TGravado lido = KdCrypt::LerGravado(gravado);
    if (lido.estado == KdCrypt::TGravado::Estado::Vazio || lido.estado == KdCrypt::TGravado::Estado::Cifrado)
        return lido.claro;
    // Where to run the command, as the README says it: the working folder, whose settings and key file
    // the program uses.
    throw EKdCrypt(QStringLiteral("\"%1\" de %2 não está criptografada com a chave deste terminal (%3). "
                                  "Grave-a com: mercanta --cifrar-senha \"%1\" (a senha pela entrada "
                                  "padrão), executado na pasta de trabalho da instalação (a pasta em que o "
                                  "programa é iniciado), para que use o mesmo Instalacao.ini e o mesmo "
                                  "arquivo de chave.")
                       .arg(chave, arquivo(), KdCrypt::arquivoChave()));
}

QString Instalacao::FoneFabricante() {
    return valor(QStringLiteral("FONE KENDARO"));
}

QString Instalacao::SiteFabricante() {
    return valor(QStringLiteral("SiteKendaro"), QStringLiteral("https://www.mercanta.com.br"));
}

QString Instalacao::SloganFabricante() {
    return valor(QStringLiteral("SLOGAN KENDARO"), TKdBase::NomePrograma());
}

void Instalacao::recarregar() {
    QMutexLocker lock(&g_mutex);
    g_lido = false;
}
