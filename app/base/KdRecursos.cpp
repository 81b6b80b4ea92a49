// Carried files: data the program keeps inside itself as Qt resources and writes next to itself when
// missing. The native libraries and tools (Firebird client and tools, OpenSSL, libxml2) come from the
// system's packages and are not carried.
#include "app/base/KdBase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTranslator>

namespace {

struct Recurso {
    const char* nome;
    const char* tipo;
    const char* caminho;
};

// Registration order; "fundo" is read by the base window and never written out.
const Recurso kRecursos[] = {
    {"fundo", "PNG", ":/kdbase/fundo.png"},
    {"logo300x300", "BMP", ":/kdbase/logo300x300.bmp"},
    {"pt-BR", "QM", ":/kdbase/pt-BR.qm"},
};

const Recurso* procurar(const QString& nome) {
    for (const Recurso& r : kRecursos)
        if (nome.compare(QLatin1String(r.nome), Qt::CaseInsensitive) == 0 &&
            QFile::exists(QLatin1String(r.caminho)))
            return &r;
    return nullptr;
}

} // namespace

QStringList TKdBase::ArquivosCarregados() {
    return {QStringLiteral("./logo300x300.bmp"), QStringLiteral("./pt-BR.qm")};
}

QByteArray TKdBase::LerRecurso(const QString& nome) {
    const Recurso* r = procurar(nome);
    if (!r)
        return {};
    QFile f(QLatin1String(r->caminho));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TKdBase::SalvarRecurso(const QString& arquivo) {
    QString nome = QFileInfo(arquivo).fileName();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    if (ponto >= 0)
        nome.remove(nome.mid(ponto), Qt::CaseInsensitive);
    const Recurso* r = procurar(nome);
    if (!r) {
        MostrarAviso(QStringLiteral("O resource ") + nome + QStringLiteral(" não foi encontrado!"));
        return false;
    }
    QFile origem(QLatin1String(r->caminho));
    QSaveFile destino(arquivo);
    if (!origem.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly) ||
        destino.write(origem.readAll()) < 0 || !destino.commit())
        throw Exception(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                            .arg(arquivo, destino.errorString()));
    return true;
}

void TKdBase::Inicializar() {
    for (const QString& arquivo : ArquivosCarregados())
        if (!QFileInfo::exists(arquivo))
            SalvarRecurso(arquivo); // exists() follows links
    // Qt's own widget texts in Portuguese, when the file is there.
    static QTranslator tradutor;
    if (QCoreApplication::instance() && QFileInfo::exists(QStringLiteral("./pt-BR.qm")) &&
        tradutor.load(QStringLiteral("./pt-BR.qm")))
        QCoreApplication::installTranslator(&tradutor);
    OnProgresso = nullptr;
    OnProgressoTexto = nullptr;
    DefinirADM(false);
}
