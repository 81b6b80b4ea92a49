#include "tests/database/BancoCompleto.h"

#include "database/schema/libTabelas.h"
#include "tests/support/BancoTeste.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {

// The model belongs to this build of the tests: its name carries the executable's hash.
QString modelo() {
    static QString caminho;
    if (!caminho.isEmpty())
        return caminho;
    QFile exe(QCoreApplication::applicationFilePath());
    exe.open(QIODevice::ReadOnly);
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(exe.readAll(), QCryptographicHash::Sha1).toHex().left(16));
    const QString nome = QStringLiteral("mercanta-esquema-") + hash + QStringLiteral(".fdb");
    const QString destino = QDir::temp().filePath(nome);
    if (!QFile::exists(destino)) {
        TempDir pasta;
        {
            DirGuard guarda(pasta.path());
            DialogosFalsos dialogos;
            RelogioFalso relogio;
            TParametrosBanco p;
            p.LocalBanco = pasta.file(QStringLiteral("db.fdb"));
            p.SenhaCifrada = senhaCifrada();
            TDataModulo dm(p);
            criarTudo(dm);
        }
        // Written under a temporary name and renamed, so that parallel tests never see half a file.
        const QString parcial =
            destino + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid());
        QFile::copy(pasta.file(QStringLiteral("db.fdb")), parcial);
        QFile::rename(parcial, destino);
        QFile::remove(parcial);
        // Models of older builds go once nobody can be copying them any more.
        const QDateTime limite = QDateTime::currentDateTime().addSecs(-3600);
        for (const QFileInfo& velho : QDir::temp().entryInfoList({QStringLiteral("mercanta-esquema-*.fdb")}))
            if (velho.fileName() != nome && velho.lastModified() < limite)
                QFile::remove(velho.filePath());
    }
    caminho = destino;
    return caminho;
}

} // namespace

void criarTudo(TDataModulo& dm) {
    TDataModulo* anterior = DataModulo;
    DataModulo = &dm;
    dm.CriarTabelasBase();
    TTabelas::CriarTabelas();
    dm.CriarUFs();
    dm.CriarMunicipios();
    DataModulo = anterior;
}

BancoCompleto::BancoCompleto() : m_guarda(m_pasta.path()) {
    const QString arquivo = m_pasta.file(QStringLiteral("db.fdb"));
    const bool copiado = QFile::copy(modelo(), arquivo);
    if (copiado)
        QFile(arquivo).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_dm = std::make_unique<TDataModulo>(parametros());
    DataModulo = m_dm.get();
    if (!copiado) {
        RelogioFalso relogio;
        criarTudo(*m_dm);
        DataModulo = m_dm.get();
        m_dialogos.avisos.clear();
    }
}

BancoCompleto::~BancoCompleto() {
    DataModulo = nullptr;
    m_dm.reset();
}

TParametrosBanco BancoCompleto::parametros() const {
    TParametrosBanco p;
    p.LocalBanco = m_pasta.file(QStringLiteral("db.fdb"));
    p.SenhaCifrada = senhaCifrada();
    return p;
}

int contar(TDataModulo& dm, const QString& sql) {
    dm.AbrirSQL(sql);
    return dm.Consulta->Fields(0).AsInteger();
}

QString erroDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    return QStringLiteral("<nada lançado>");
}

} // namespace testsupport
