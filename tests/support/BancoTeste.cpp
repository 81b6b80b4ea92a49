#include "tests/support/BancoTeste.h"

#include "app/base/Instalacao.h"
#include "database/schema/libTabelas.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "resources/Recursos.h"
#include "tests/support/RelogioFalso.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <utility>

namespace testsupport {

namespace {

// What the model is made from: the data module's and the schema's sources, the municipalities it loads
// and what the first user's row depends on. Another version of any of them is another model; empty
// when the sources cannot be read.
QString chaveModelo() {
    const QDir raiz(sourceDir());
    QStringList arquivos;
    QDirIterator it(raiz.filePath(QStringLiteral("database")),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        arquivos << it.next();
    if (arquivos.isEmpty())
        return {};
    arquivos.sort();
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& arquivo : arquivos) {
        h.addData(raiz.relativeFilePath(arquivo).toUtf8());
        h.addData(readFile(arquivo));
    }
    h.addData(readFile(Recursos::Municipios));
    h.addData(TDataModulo::CifrarSenha ? QByteArrayLiteral("hash") : QByteArrayLiteral("cifra"));
    h.addData(Instalacao::valor(QStringLiteral("SENHA GERENTE")).toUtf8());
    return QString::fromLatin1(h.result().toHex().left(16));
}

// Builds the model in a folder of its own and copies it to `destino` under a temporary name renamed
// into place, so that a parallel test never sees half a file. False when the build warned.
bool criarModelo(const QString& destino) {
    TempDir pasta;
    {
        DirGuard guarda(pasta.path());
        DialogosFalsos dialogos;
        RelogioFalso relogio;
        TParametrosBanco p;
        p.LocalBanco = pasta.file(QStringLiteral("db.fdb"));
        p.SenhaCifrada = senhaCifrada();
        // The same model whatever hooks the test executable installed: the data module makes the base
        // tables only, and criarTudo the rest.
        TDataModulo* anterior = DataModulo;
        const auto preencher = std::exchange(TDataModulo::PreencherBancoNovo, nullptr);
        const auto progresso = std::exchange(TDataModulo::ProgressoCriacao, nullptr);
        {
            TDataModulo dm(p);
            criarTudo(dm);
        }
        DataModulo = anterior;
        TDataModulo::PreencherBancoNovo = preencher;
        TDataModulo::ProgressoCriacao = progresso;
        if (!dialogos.avisos.isEmpty())
            return false;
    }
    const QString parcial = destino + u'.' + QString::number(QCoreApplication::applicationPid());
    const bool feito =
        QFile::copy(pasta.file(QStringLiteral("db.fdb")), parcial) && QFile::rename(parcial, destino);
    QFile::remove(parcial);
    return feito;
}

// The model of this version, made by the first process that needs it while the others wait for it;
// empty when it cannot be had.
QString modeloCompleto() {
    static bool procurado = false;
    static QString caminho;
    if (procurado)
        return caminho;
    procurado = true;
    const QString chave = chaveModelo();
    if (chave.isEmpty())
        return caminho;
    const QString nome = QStringLiteral("mercanta-modelo-") + chave + QStringLiteral(".fdb");
    const QString destino = QDir::temp().filePath(nome);
    QLockFile trava(destino + QStringLiteral(".trava"));
    // Stale only when its holder died: making the model may take long on a loaded machine.
    trava.setStaleLockTime(0);
    if (!trava.lock())
        return caminho;
    if (!QFile::exists(destino) && !criarModelo(destino))
        return caminho;
    // Models of other versions go once nobody can be copying them any more.
    const QDateTime limite = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo& velho : QDir::temp().entryInfoList({QStringLiteral("mercanta-modelo-*.fdb")}))
        if (velho.fileName() != nome && velho.lastModified() < limite)
            QFile::remove(velho.filePath());
    caminho = destino;
    return caminho;
}

} // namespace

QString senhaCifrada(const QString& senha) {
    KdCrypt::esquecerChave();
    return Encripta(senha);
}

QString senhaAlterada(const QString& cifrada) {
    QString alterada = cifrada;
    const qsizetype i = cifrada.indexOf(u':') + 1;
    alterada[i] = alterada[i] == u'A' ? u'B' : u'A';
    return alterada;
}

void criarTudo(TDataModulo& dm) {
    TDataModulo* anterior = DataModulo;
    DataModulo = &dm;
    dm.CriarTabelasBase();
    TTabelas::CriarTabelas();
    dm.CriarUFs();
    dm.CriarMunicipios();
    DataModulo = anterior;
}

bool copiarModeloCompleto(const QString& destino) {
    // A test database is thrown away: no need to wait for the disk on every commit.
    TIBConnection::EscritaForcadaAoCriar = false;
    const QString modelo = modeloCompleto();
    if (modelo.isEmpty() || !QFile::copy(modelo, destino))
        return false;
    QFile(destino).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

BancoTeste::BancoTeste(Conteudo conteudo) : m_guarda(m_pasta.path()) {
    // A test database is thrown away: no need to wait for the disk on every commit.
    TIBConnection::EscritaForcadaAoCriar = false;
    const bool copiado =
        conteudo == Conteudo::Completo && copiarModeloCompleto(m_pasta.file(QStringLiteral("db.fdb")));
    m_dm = std::make_unique<TDataModulo>(parametros());
    DataModulo = m_dm.get();
    if (conteudo == Conteudo::Completo && !copiado) {
        RelogioFalso relogio;
        criarTudo(*m_dm);
        DataModulo = m_dm.get();
    }
}

BancoTeste::~BancoTeste() {
    DataModulo = nullptr;
    m_dm.reset();
    KdCrypt::esquecerChave();
}

QByteArray BancoTeste::linhas(const QString& sql) {
    m_dm->AbrirSQL(sql);
    TSQLQuery& q = *m_dm->Consulta;
    QByteArray r;
    for (; !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TField& f = q.Fields(i);
            r += (f.IsNull()                                 ? QByteArray("<null>")
                  : f.Valor().tipo == TValorSQL::Tipo::Bytes ? f.AsBytes()
                                                             : f.AsString().toUtf8()) +
                 '\x1f';
        }
        r += '\x1e';
    }
    q.Close();
    m_dm->Transacao->Commit();
    return r;
}

TParametrosBanco BancoTeste::parametros() const {
    TParametrosBanco p;
    p.LocalBanco = m_pasta.file(QStringLiteral("db.fdb"));
    p.SenhaCifrada = senhaCifrada();
    return p;
}

void TesteComServidor::SetUpTestSuite() {
    servidor = new FirebirdServer();
    if (!servidor->start()) {
        erro = servidor->erro();
        delete servidor;
        servidor = nullptr;
    }
}

void TesteComServidor::TearDownTestSuite() {
    delete servidor;
    servidor = nullptr;
}

void TesteComServidor::SetUp() {
    ASSERT_NE(servidor, nullptr) << erro.toStdString();
}

TParametrosBanco TesteComServidor::parametros(TTipoConexao tipo, const QString& arquivo) const {
    TParametrosBanco p;
    p.TipoConexao = tipo;
    p.Host = servidor->host();
    p.Porta = servidor->port();
    p.LocalBanco = servidor->dataDir() + "/" + arquivo;
    p.SenhaCifrada = senhaCifrada(servidor->password());
    return p;
}

} // namespace testsupport
