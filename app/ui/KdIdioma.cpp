#include "app/ui/KdIdioma.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's catalogue, plus the file dialog's type names, which Qt 6 asks for under a context the
// catalogue still keeps them in under its Qt 5 name.
class TTradutorQt : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char* contexto, const char* texto, const char* desambiguacao,
                      int n) const override {
        QString r = QTranslator::translate(contexto, texto, desambiguacao, n);
        if (r.isEmpty() && qstrcmp(contexto, "QAbstractFileIconProvider") == 0) {
            r = QTranslator::translate("QFileDialog", texto, desambiguacao, n);
            if (r.isEmpty())
                r = QTranslator::translate("QFileDialog", texto, nullptr, n);
        }
        return r;
    }
};

QString arquivoTraducao() {
    const QString arquivo = KdIdioma::PastaTraducoesQt() + QStringLiteral("/qtbase_pt_BR.qm");
    return QFileInfo::exists(arquivo) ? arquivo : QString();
}

void instalarTraducao() {
    auto* app = QCoreApplication::instance();
    const QString arquivo = arquivoTraducao();
    if (!app || arquivo.isEmpty())
        return;
    auto* tradutor = new TTradutorQt(app);
    if (tradutor->load(arquivo))
        QCoreApplication::installTranslator(tradutor);
    else
        delete tradutor;
}

} // namespace

namespace KdIdioma {

QString PastaTraducoesQt() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool Preparar() {
    // Before anything asks for a locale. LC_ALL, when set, is left alone: it also rules the tools the
    // program runs.
    if (!qEnvironmentVariableIsSet("LC_ALL"))
        qputenv("LC_TIME", "pt_BR.UTF-8");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (QCoreApplication::instance())
        instalarTraducao();
    else
        qAddPreRoutine(instalarTraducao);
    return !arquivoTraducao().isEmpty();
}

} // namespace KdIdioma
