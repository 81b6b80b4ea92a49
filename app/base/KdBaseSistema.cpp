// Dialogs, files, processes and system services of the base object.
#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/base/KdInstancia.h"
#include "app/base/KdProcesso.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/net/ClienteHttp.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

bool TKdBase::SelecionarPasta(const QString& titulo, QString& pasta) {
    // The previous path is gone even when the user cancels; a caller that wants to keep it must
    // pass a separate variable.
    pasta.clear();
    return TKdSistemaUI::atual().SelecionarPasta(titulo, pasta);
}

bool TKdBase::AbrirArquivo(const QString& titulo, const QString& filtro, QString& arquivo) {
    arquivo.clear();
    return TKdSistemaUI::atual().AbrirArquivo(titulo, filtro, arquivo);
}

bool TKdBase::AbrirArquivos(const QString& titulo, const QString& filtro, QStringList& lista) {
    // Collected apart, so that a cancelled dialog leaves the caller's list as it was. Names
    // already in that list are not filtered out when the new ones are appended.
    QStringList escolhidos;
    if (!TKdSistemaUI::atual().AbrirArquivos(titulo, filtro, escolhidos))
        return false;
    lista << escolhidos;
    return true;
}

bool TKdBase::SalvarArquivo(const QString& titulo, const QString& filtro, QString& arquivo) {
    arquivo.clear();
    return TKdSistemaUI::atual().SalvarArquivo(titulo, filtro, arquivo);
}

bool TKdBase::ExecutarComando(const QString& comando, bool visivel, bool esperar) {
    TOpcoesProcesso op;
    op.Visivel = visivel;
    op.Esperar = esperar;
    return TKdProcesso::ExecutarLinhaShell(comando, op).Sucesso();
}

void TKdBase::Reiniciar() {
    // The restart works with the instance given through DefinirInstancia, which is nullptr until
    // that is called.
    TKdReinicio reinicio(m_instancia);
    reinicio.Executar();
}

void TKdBase::AbrirURL(const QString& endereco) {
    TKdSistemaUI::atual().AbrirURL(endereco);
}

QString TKdBase::LerPastaSistema() {
    return QCoreApplication::applicationDirPath();
}

QString TKdBase::LerVersaoSistema() {
    // The text follows the file's timestamp, not a number built into the program: 9 March 2024
    // reads "24.03.09".
    const QDateTime data = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    return data.toString(QStringLiteral("yy.MM.dd"));
}

bool TKdBase::VerificarInternet() {
    return VerificarInternet(
        Instalacao::valor(QStringLiteral("SiteInternet"), QStringLiteral("https://www.google.com")), 5000);
}

bool TKdBase::VerificarInternet(const QString& endereco, int limiteMs) {
    // Only a connection is made: nothing is sent or downloaded.
    net::RequisicaoHttp r;
    r.url = endereco;
    r.apenasConectar = true;
    r.tempoLimiteMs = limiteMs;
    net::ClienteHttp cliente;
    net::RespostaHttp resposta;
    return cliente.Executar(r, resposta);
}

QString TKdBase::CalcularSHA1(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha1);
    // The digest is fed from the open file, so the content need not be held in memory at once. A
    // read that fails midway gives the same empty text as a file that does not open.
    if (!h.addData(&f))
        return {};
    return QString::fromLatin1(h.result().toHex());
}

void TKdBase::ListarArquivos(const QString& pasta, QStringList& lista) {
    // Goes down into subfolders and includes hidden and system files, but lists no folders. Paths
    // are appended in no guaranteed order, so sort them if the order matters.
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        lista << it.next();
}

void TKdBase::ApagarPasta(const QString& pasta) {
    QDir d(pasta);
    // An empty path must stop here: QDir takes it as the current folder, which would then be
    // deleted with its contents.
    if (pasta.isEmpty() || !d.exists())
        return;
    // Qt goes on past an entry it cannot delete, so a failure may still have emptied most of the
    // folder.
    if (d.removeRecursively())
        return;
    // Whatever resists stays; the caller is not told.
    QDir().rmdir(pasta);
}

QString TKdBase::ColarAreaTransferencia() {
    return TKdSistemaUI::atual().LerAreaTransferencia();
}
void TKdBase::CopiarAreaTransferencia(const QString& texto) {
    TKdSistemaUI::atual().GravarAreaTransferencia(texto);
}

// ---- administrator mode
// --------------------------------------------------------------------------------------

void TKdBase::DefinirADM(bool ativo) {
    // The timer is created on the first call, even one that switches the mode off, so the code
    // below can use it without testing. It belongs to this object, which keeps the captured
    // pointer valid, and it needs a thread with a running event loop to tick.
    if (!m_timerADM) {
        m_timerADM = std::make_unique<QTimer>();
        m_timerADM->setInterval(1000);
        QObject::connect(m_timerADM.get(), &QTimer::timeout, [this] { ContarTempoADM(); });
    }
    if (ativo) {
        if (m_timerADM->isActive())
            return; // already on: the countdown is not restarted
        m_segundosADM = SegundosADMInicial;
        m_timerADM->start();
    } else {
        m_segundosADM = 0;
        m_timerADM->stop();
    }
}

void TKdBase::ContarTempoADM() {
    // Counting starts at 180, so the 180th tick reaches 0 and expires the mode, about three
    // minutes after the start.
    --m_segundosADM;
    if (m_segundosADM > 0)
        return;
    // Stopped before the hook runs, so the hook finds the timer inactive and a DefinirADM(true)
    // made from it would start a full countdown.
    if (m_timerADM)
        m_timerADM->stop();
    if (m_aoExpirarADM)
        m_aoExpirarADM();
}

bool TKdBase::TimerADMAtivo() const {
    // The timer does not exist until DefinirADM is first called, and that counts as inactive.
    return m_timerADM && m_timerADM->isActive();
}
