/*
 * Shows progress in a dialog that exists only if the constructor found a desktop; preparando and
 * gerandoPdf both go through mostrar, which returns at once without one.
 */
#include "platform/report/JanelaProgresso.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <QThread>

namespace relatorio {

namespace {

bool HaDesktop() {
    // The cast gives null for an application object without widgets, where creating a dialog would
    // abort the program.
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread() && QGuiApplication::primaryScreen();
}

} // namespace

JanelaProgresso::JanelaProgresso(bool mostrar, const QString& titulo) {
    if (!mostrar || !HaDesktop())
        return;
    m_dialogo = std::make_unique<QProgressDialog>();
    m_dialogo->setObjectName(QStringLiteral("JanelaProgressoRelatorio"));
    m_dialogo->setWindowTitle(titulo.isEmpty() ? QStringLiteral("Relatório") : titulo);
    m_dialogo->setWindowModality(Qt::NonModal);
    m_dialogo->setCancelButton(nullptr);
    // Otherwise reaching the maximum, as on the last PDF page, would reset and hide the dialog
    // while work may still go on.
    m_dialogo->setAutoClose(false);
    m_dialogo->setAutoReset(false);
    m_dialogo->setMinimumDuration(0);
    // The user keeps working in the window that asked for the report.
    m_dialogo->setAttribute(Qt::WA_ShowWithoutActivating);
}

// Defined here because unique_ptr needs the complete QProgressDialog to delete it, and the header
// only declares it.
JanelaProgresso::~JanelaProgresso() = default;

void JanelaProgresso::preparando(int pagina) {
    mostrar(QStringLiteral("Preparando página %1…").arg(pagina), 0, 0);
}

void JanelaProgresso::gerandoPdf(int pagina, int total) {
    mostrar(QStringLiteral("Gerando PDF… página %1 de %2").arg(pagina).arg(total), pagina, total);
}

void JanelaProgresso::mostrar(const QString& texto, int valor, int maximo) {
    if (!m_dialogo)
        return;
    m_dialogo->setLabelText(texto);
    // A range of 0 to 0, as preparando passes, shows a busy bar instead of a percentage.
    m_dialogo->setRange(0, maximo);
    m_dialogo->setValue(valor);
    if (!m_dialogo->isVisible())
        m_dialogo->show();
    // Lets the window paint between pages; the user's input waits, so nothing starts meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace relatorio
