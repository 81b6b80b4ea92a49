/*
 * Prints receipts on the configured printer by wrapping the caller's lines in reset, font, feed
 * and cut tags and handing the buffer to the printer component. Each print reads the settings
 * again and reopens the port, saves the unframed lines to a file, prints, and then opens the
 * drawer if the settings ask for it. Reprinting reads that file and goes through the same path, so
 * the frame is added anew with the current settings.
 */
#include "devices/posprinter/KdImpTerm.h"

#include "app/config/libConfig.h"
#include "devices/ports/SpoolerImpressao.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Texto.h"

#include <QFile>
#include <QSaveFile>

TKdImpTerm::TKdImpTerm() {
    m_impressoraPos.SetModelo(TMcPosPrinterModelo::ppEscPosEpson);
    m_impressoraPos.PaginaDeCodigo = TMcPosPaginaCodigo::pc850;
    m_impressoraPos.EspacoEntreLinhas = 0;
    m_impressoraPos.LinhasEntreCupons = 0;
}

// Tests Config for null as well, so code that runs after a true answer may use Config directly. A
// name of blanks counts as no printer.
bool TKdImpTerm::Configurada() {
    return Config && !Config->ImpressoraTermicaPadrao().trimmed().isEmpty();
}

const QString TKdImpTerm::AvisoSemImpressora = QStringLiteral(
    "Nenhuma impressora de cupom está configurada: nada foi impresso.\rEscolha a impressora em "
    "Sistema > Configurar Impressões.");

bool TKdImpTerm::ImpressoraEscolhida() {
    if (Configurada())
        return true;
    Dialogos::atual().MostrarAviso(AvisoSemImpressora);
    return false;
}

bool TKdImpTerm::Preparar() {
    // A shop without a receipt printer prints no receipts, and is not told so at every one.
    if (!Configurada())
        return false;
    const QString p = Config->ImpressoraTermicaPadrao();
    m_impressoraPos.ColunasFonteNormal = Config->QtdColTermicaPadrao();
    m_impressoraPos.CortaPapel = Config->CortaPapelTermicaPadrao();
    // Closes the port left open by the previous print, so that the name set below is the one
    // opened.
    m_impressoraPos.Desativar();
    try {
        m_impressoraPos.SetPorta(QStringLiteral("RAW:") + p);
        m_impressoraPos.Ativar();
    } catch (const std::exception& e) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Erro na impressão!\r") + MensagemDe(e));
        return false;
    }
    return true;
}

bool TKdImpTerm::Imprimir(const QStringList& Linhas) {
    if (!Preparar())
        return false;
    // Drops lines left from an earlier print before this receipt is framed.
    m_impressoraPos.Buffer.Clear();
    TMcPosBuffer& b = m_impressoraPos.Buffer;
    // Filled without the component's flush, which only a positive LinhasBuffer would trigger.
    b.Add(QByteArray("</zera>"));
    if (Config->FonteCondensadaImpTermicaPadrao())
        b.Add(QByteArray("<c>"));
    // A count of zero or less adds no feed lines.
    for (int i = 0; i < Config->QtdLnInicioTermicaPadrao(); ++i)
        b.Add(QByteArray("</pular_linhas>"));
    for (const QString& l : Linhas)
        b.Add(Utf8ParaWin1252(l));
    for (int i = 0; i < Config->QtdLnFimTermicaPadrao(); ++i)
        b.Add(QByteArray("</pular_linhas>"));
    b.Add(QByteArray("</corte_total>"));

    // The receipt still prints without its copy; the user learns that reprinting will not have it.
    QString erro;
    // Saved before printing starts, so the copy is already on disk if the print itself fails.
    if (!SalvarUltima(Linhas, erro))
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Não foi possível gravar \"%1\"!\r").arg(QLatin1String(kUltimaImpressao)) + erro);
    // The text argument is empty because the receipt is already in Buffer.
    m_impressoraPos.Imprimir({}, false, true, true, 1);
    AbrirGaveta();
    return true;
}

// Stores the lines without the frame; otherwise a reprint would carry the feeds and the cut twice.
// QSaveFile replaces the old file only on commit, so a failed write leaves the previous receipt
// intact.
bool TKdImpTerm::SalvarUltima(const QStringList& Linhas, QString& erro) {
    QSaveFile f(QString::fromLatin1(kUltimaImpressao));
    bool ok = f.open(QIODevice::WriteOnly);
    for (qsizetype i = 0; ok && i < Linhas.size(); ++i)
        ok = f.write(Linhas[i].toUtf8() + "\r\n") >= 0;
    ok = ok && f.commit();
    if (!ok)
        erro = f.errorString();
    return ok;
}

void TKdImpTerm::ReimprimirUltima() {
    if (!ImpressoraEscolhida())
        return;
    QFile f(QString::fromLatin1(kUltimaImpressao));
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Não foi possível encontrar \"%1\"!").arg(QLatin1String(kUltimaImpressao)));
        return;
    }
    QString texto = QString::fromUtf8(f.readAll());
    // The pair must be replaced before the lone CR, or each CRLF would turn into two line breaks.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList linhas = texto.split(u'\n');
    // Splitting "a\nb\n" gives "a", "b" and an empty piece after the last break; that piece is not
    // a line of the receipt. An empty file also splits into one empty piece and ends up with no
    // lines.
    if (texto.endsWith(u'\n') || texto.isEmpty())
        linhas.removeLast();
    Imprimir(linhas);
}

void TKdImpTerm::AbrirGaveta() {
    // The drawer hangs on the receipt printer: without one there is nothing to open.
    if (!Config || !Config->AbrirGavetaCaixa() || !Configurada())
        return;
    // After a print the port is still active and is used as it is; a call on its own opens it
    // first.
    if (!m_impressoraPos.Ativo() && !Preparar())
        return;
    m_impressoraPos.AbrirGaveta(1);
}

QStringList TKdImpTerm::ListarImpressoras() {
    // The empty entry stands for no printer, as Configurada() reads a blank name.
    QStringList r{QString()};
    if (SpoolerImpressao* s = SpoolerImpressao::atual())
        r += s->Impressoras();
    return r;
}

void TKdImpTerm::ImprimirAjudaTags() {
    QStringList l = {QStringLiteral("</ce>"),
                     QStringLiteral("Comandos de formatação."),
                     QStringLiteral("</ae>"),
                     QStringLiteral("</pular_linhas>"),
                     QStringLiteral("Obs. Tags de Bloco necessitam de fechamento para funcionar!"),
                     QStringLiteral("<ignorar_tags>")};
    // The tag list comes from the component itself, so the help follows the tags it knows. The
    // block opened above keeps their names from being carried out as commands.
    const TMcTags& tags = m_impressoraPos.TagProcessor().Tags();
    for (int i = 0; i < tags.Count(); ++i) {
        const TMcTag* t = tags[i];
        // The ignore block is described by hand after the loop, with its opening and closing tags
        // together.
        if (t->Nome() == "<mp_pos>" || t->Nome() == "<ignorar_tags>")
            continue;
        l << QString::fromLatin1(t->Nome()) + QStringLiteral(" - ") +
                 (t->EhBloco ? QStringLiteral("Bloco - ") : QString()) + t->Ajuda;
    }
    l << QStringLiteral("<ignorar_tags> - Abre o Bloco de Tags ignoradas")
      << QStringLiteral("</ignorar_tags> - Fecha o Bloco de Tags ignoradas. (Obrigatório)");
    Imprimir(l);
}
