/*
 * Carries out the maintenance commands, either over the program's own connection (index
 * statistics, the SQL window) or by starting external tools. Tool names come from installation
 * settings with a default, and those that pass through Localizar end up as a runnable path or an
 * empty text, which the commands test before use. Config and DataModulo are shared with the rest
 * of the program and must exist before most commands run. The database password reaches gfix and
 * isql through the environment, not through their arguments.
 */
#include "shell/ComandosManutencao.h"

#include "app/backup/KdBackup.h"
#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/base/KdProcesso.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "shell/AcessoPrincipal.h"
#include "shell/ui/UnitSQL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace ComandosManutencao {

namespace {

// A program named by an installation setting: a path is taken as it stands, a bare name is looked up on
// the PATH. Empty when it cannot be run.
QString Localizar(const QString& nome) {
    if (nome.isEmpty())
        return {};
    // Any slash makes it a path, so "./Kdinstal" is resolved against the working directory and not
    // searched for. isFile is needed because directories can carry the executable permission too.
    if (nome.contains(u'/')) {
        const QFileInfo f(nome);
        return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(nome);
}

QString SenhaBanco() {
    // Without a configuration the password is simply empty.
    const QString senha = Config ? Config->SenhaBancoClara() : QString();
    TKdBase::RegistrarSegredo(senha); // kept out of the error log
    return senha;
}

void MostrarStatus(QWidget* principal, const QString& texto) {
    // A missing window or label is tolerated, so callers need no check of their own.
    if (QLabel* l = principal ? principal->findChild<QLabel*>(QStringLiteral("LabelStatus")) : nullptr)
        l->setText(texto);
}

// The statement's identifier quoted, so a name from the catalogue can never be read as more SQL.
QString Identificador(const QString& nome) {
    // Doubling the inner quotes keeps them part of the name: A"B becomes "A""B".
    QString n = nome;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace

QString ProgramaIsql() {
    return Localizar(Instalacao::valor(QStringLiteral("PROGRAMA ISQL"), QStringLiteral("isql-fb")).trimmed());
}

QString ProgramaTerminal() {
    return Localizar(
        Instalacao::valor(QStringLiteral("TERMINAL"), QStringLiteral("x-terminal-emulator")).trimmed());
}

QString ProgramaSuporteRemoto() {
    const QString nome =
        Instalacao::valor(QStringLiteral("PROGRAMA SUPORTE REMOTO"), QStringLiteral("rustdesk"));
    // Always a path below LocalData, never a search on the PATH; whether it can be run is tested
    // in SuporteRemoto.
    return (Config ? Config->LocalData() : QString()) + u'/' + nome.trimmed();
}

QString ProgramaAtualizador() {
    // Returned as configured, without Localizar, so that Atualizacoes can name it in its message
    // when it is not found.
    return Instalacao::valor(QStringLiteral("PROGRAMA ATUALIZADOR"), QStringLiteral("./Kdinstal")).trimmed();
}

QStringList ArgumentosIsql() {
    QString banco = Config->LocalBanco();
    // Only the local network mode puts the server in front. Server srv with port 3051 and database
    // /dados/x.fdb gives srv/3051:/dados/x.fdb; Firebird's default port 3050, or a port of 0 or
    // less, is left out and gives srv:/dados/x.fdb.
    if (Config->TipoConexao() == TTipoConexao::tcRedeLocal) {
        QString servidor = Config->IP_Servidor_Banco();
        if (Config->PortaBanco() != 3050 && Config->PortaBanco() > 0)
            servidor += u'/' + QString::number(Config->PortaBanco());
        banco = servidor + u':' + banco;
    }
    return {QStringLiteral("-u"), Config->UsuarioBanco(), banco};
}

void RecalcularIndices(QWidget* principal) {
    auto* barra =
        principal ? principal->findChild<QProgressBar*>(QStringLiteral("ProgressBarStatus")) : nullptr;
    // The bar goes back to empty however the loop ends.
    const std::unique_ptr<QProgressBar, void (*)(QProgressBar*)> zerar(barra, [](QProgressBar* b) {
        if (b)
            b->setValue(0);
    });
    DataModulo->AbrirSQL(
        QStringLiteral("SELECT RDB$INDEX_NAME INDICE FROM RDB$INDICES WHERE RDB$INDEX_NAME LIKE 'IDX_%'"));
    // The names are copied out first because the count below reuses the same Consulta. They are
    // trimmed because the catalogue pads them with blanks, which would otherwise end up inside the
    // quotes.
    QStringList indices;
    for (; !DataModulo->Consulta->Eof(); DataModulo->Consulta->Next())
        indices << DataModulo->Consulta->FieldByName(QStringLiteral("INDICE")).AsString().trimmed();
    DataModulo->AbrirSQL(
        QStringLiteral("SELECT COUNT(*) T FROM RDB$INDICES WHERE RDB$INDEX_NAME LIKE 'IDX_%'"));
    const int total = DataModulo->Consulta->FieldByName(QStringLiteral("T")).AsInteger();
    MostrarStatus(principal, QStringLiteral("Reindexando Indices..."));
    if (barra) {
        // A maximum of 0 would turn the bar into Qt's endless busy indicator, so a database with
        // no matching index still gets 1.
        barra->setMaximum(qMax(total, 1));
        barra->setValue(0);
    }
    // The work runs on the interface thread, so label and bar are repainted only when events are
    // processed here and after each index.
    QCoreApplication::processEvents();
    int feitos = 0;
    for (const QString& indice : indices) {
        // This recalculates the selectivity the optimizer relies on; it does not rebuild the
        // index.
        DataModulo->ExecutarSQL(QStringLiteral("SET STATISTICS INDEX ") + Identificador(indice));
        ++feitos;
        MostrarStatus(principal, QStringLiteral("Reindexando Indice ") + indice);
        if (barra)
            barra->setValue(feitos);
        QCoreApplication::processEvents();
    }
    MostrarStatus(principal, QString());
}

void RestaurarBackup(QWidget*) {
    QString backup;
    if (!TKdBase::AbrirArquivo(QStringLiteral("Selecione um arquivo de Backup!"),
                               QStringLiteral("Firebird|*.FBK"), backup))
        return;
    QString destino;
    if (!TKdBase::SalvarArquivo(QStringLiteral("Selecione o nome e local do novo arquivo!"),
                                QStringLiteral("Firebird|*.FDB"), destino))
        return;
    TKdBackup restauracao;
    // The mode decides what Backup() does, so mode, source and destination must all be set before
    // the call. Cancelling either dialog above leaves before anything is started.
    restauracao.Modo = TModoB::mbRestaura;
    restauracao.OrigemRestaura = backup;
    restauracao.DestinoRestaura = destino;
    restauracao.Backup();
}

void VerificarBanco(QWidget*) {
    // Read while still connected. The connection is then closed because a full gfix validation
    // needs the database to itself.
    const QString banco = DataModulo->Conexao->Endereco();
    DataModulo->Desconectar();
    const QString gfix = TKdBackup::ProgramaGfix();
    if (gfix.isEmpty()) {
        TKdBase::MostrarAviso(
            QStringLiteral("Arquivo ") +
            Instalacao::valor(QStringLiteral("PROGRAMA GFIX"), QStringLiteral("gfix")).trimmed() +
            QStringLiteral(" não encontrado!"));
        return;
    }
    TOpcoesProcesso op;
    // The output is read right after the call, so the tool has to have finished.
    op.Esperar = true;
    op.Ambiente.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    op.Ambiente.insert(QStringLiteral("ISC_PASSWORD"), SenhaBanco());
    const TResultadoProcesso r =
        TKdProcesso::Executar(gfix, {QStringLiteral("-v"), QStringLiteral("-full"), banco}, op);
    // The tool's own words are the report; its exit status is not looked at.
    QFile log(ArquivoLogGfix());
    // Appending keeps the earlier reports. If the log cannot be opened, this run's output is not
    // saved, but the file is still handed to the viewer.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        log.write(r.Saida);
        log.write(r.Erros);
        // Closing flushes the text before another program opens the file.
        log.close();
    }
    TKdBase::AbrirURL(QUrl::fromLocalFile(QFileInfo(ArquivoLogGfix()).absoluteFilePath()).toString());
}

void SQL(QWidget* principal) {
    const TTipoConexao tipo = Config->TipoConexao();
    // This mode uses the built-in SQL window, and exec returns only once it is closed; the other
    // modes need isql installed.
    if (tipo == TTipoConexao::tcLinuxOnline) {
        TFormSQL janela;
        janela.SetDono(principal);
        janela.exec();
        MostrarStatus(principal, AcessoPrincipal::TextoStatus(QStringLiteral("SQL")));
        return;
    }
    const QString isql = ProgramaIsql();
    if (isql.isEmpty()) {
        TKdBase::MostrarAviso(
            QStringLiteral("Arquivo ") +
            Instalacao::valor(QStringLiteral("PROGRAMA ISQL"), QStringLiteral("isql-fb")).trimmed() +
            QStringLiteral(" não encontrado!"));
        return;
    }
    TOpcoesProcesso op;
    op.Visivel = true;
    op.Esperar = true;
    op.Ambiente.insert(QStringLiteral("ISC_PASSWORD"), SenhaBanco());
    // isql is interactive and needs a terminal to talk to. Everything after -e is the command the
    // terminal runs, so isql and its arguments must come last; with no terminal found, isql is
    // started directly.
    const QString terminal = ProgramaTerminal();
    if (terminal.isEmpty())
        TKdProcesso::Executar(isql, ArgumentosIsql(), op);
    else
        TKdProcesso::Executar(terminal, QStringList{QStringLiteral("-e"), isql} + ArgumentosIsql(), op);
}

void SuporteRemoto(QWidget*) {
    const QString programa = ProgramaSuporteRemoto();
    const QFileInfo f(programa);
    if (f.isFile() && f.isExecutable()) {
        TOpcoesProcesso op;
        // Not waiting keeps this program usable while the support tool is open.
        op.Esperar = false;
        TKdProcesso::Executar(f.absoluteFilePath(), {}, op);
    } else {
        TKdBase::MostrarAviso(QStringLiteral("RustDesk não encontrado!"));
    }
}

void Atualizacoes(QWidget*) {
    TOpcoesProcesso op;
    op.Esperar = false;
    // The user is told what happened: no updater installed, or one that did not start.
    const QString programa = Localizar(ProgramaAtualizador());
    if (programa.isEmpty()) {
        TKdBase::MostrarAviso(
            QStringLiteral("O programa de atualização não está instalado nesta máquina (%1): nenhuma "
                           "atualização foi verificada. Atualize pelo pacote de instalação do sistema.")
                .arg(ProgramaAtualizador()));
        return;
    }
    // A start that fails with an exception becomes a message here and does not reach the caller.
    try {
        TKdProcesso::Executar(programa, {}, op);
    } catch (const std::exception& e) {
        TKdBase::MostrarAviso(
            QStringLiteral("Não foi possível iniciar o programa de atualização: %1").arg(MensagemDe(e)));
    }
}

} // namespace ComandosManutencao
