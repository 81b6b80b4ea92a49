/*
 * Backs up, restores and checks the Firebird database, mostly by running gbak and gfix. The
 * constructor fixes the paths and the name of the new backup, so one object stands for one backup.
 * Backup chooses the route by connection type: a file written on this machine is rotated after
 * success and, in the local modes, may be copied online; one written by the server stays there.
 * VerificarBanco likewise validates inside the program in embedded mode and through gfix
 * otherwise, and its true means that damage was reported, not that the check passed.
 */
#include "app/backup/KdBackup.h"

#include "app/api/KdAPI.h"
#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/base/KdProcesso.h"
#include "app/config/libConfig.h"
#include "app/mail/KdMail.h"
#include "database/FbSql.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A name with a slash is tested as a path: "./gbak" must be an executable file and comes back
// absolute. A bare "gbak" is searched in the PATH. Either way, empty means not found.
QString LocalizarPrograma(const char* chave, const char* padrao) {
    const QString nome = Instalacao::valor(QString::fromLatin1(chave), QString::fromLatin1(padrao)).trimmed();
    if (nome.contains(u'/')) {
        const QFileInfo f(nome);
        return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(nome);
}

// The name as configured, for warnings: LocalizarPrograma has only an empty text to give when it
// finds nothing.
QString NomePrograma(const char* chave, const char* padrao) {
    return Instalacao::valor(QString::fromLatin1(chave), QString::fromLatin1(padrao)).trimmed();
}

TOpcoesProcesso OpcoesFerramenta(const QString& senha, bool visivel) {
    TOpcoesProcesso op;
    op.Visivel = visivel;
    op.Esperar = true;
    // The Firebird tools read the password from this variable, which keeps it off the command
    // line, where other users could list it.
    op.Ambiente.insert(QStringLiteral("ISC_PASSWORD"), senha);
    return op;
}

QString SenhaBanco() {
    return Config->SenhaBancoClara();
}

// Mode 0750 for the folder and 0640 for the files: the group may read but not write.
constexpr QFile::Permissions kPermissoesPasta = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                                QFile::ReadGroup | QFile::ExeGroup;
constexpr QFile::Permissions kPermissoesArquivo =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
// Used as a mask to take the others' rights away while leaving the rest of an existing folder's
// mode.
constexpr QFile::Permissions kOutros = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// The backup file exists with its final mode before the tool writes into it, so it is never readable
// by others, not even while it is being written.
void PrepararArquivoBackup(const QString& caminho) {
    // The mode given here counts only when the file is created, and the process mask may narrow
    // it; setPermissions below settles it in both cases. Content already there is not truncated.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0640);
    if (fd >= 0)
        ::close(fd);
    QFile::setPermissions(caminho, kPermissoesArquivo);
}

// The last lines the tool wrote, for a warning.
QString Resumo(const TResultadoProcesso& r) {
    QString t = QString::fromLocal8Bit(r.Erros).trimmed();
    if (t.isEmpty()) {
        // Used only when the error stream is empty. Of 12 lines, mid(7) keeps the last 5; of 3
        // lines, all stay, since the start cannot go below 0.
        const QStringList linhas = QString::fromLocal8Bit(r.Saida).trimmed().split(u'\n');
        t = linhas.mid(qMax(0, linhas.size() - 5)).join(u'\n');
    }
    if (!r.Terminado)
        t = QStringLiteral("A ferramenta não terminou normalmente.\n") + t;
    return t.trimmed();
}

// Errors of gfix that say it could not look at the database, not that the database is damaged.
bool NaoPodeVerificar(const QString& erros) {
    // Searched in lower-cased text, so an entry with a capital would never match. Any part of the
    // text counts: "lock" is also found in "deadlock". An entry added here turns a damage report
    // into a mere "could not check".
    static const char* const sinais[] = {"password",
                                         "user name",
                                         "lock",
                                         "no such file",
                                         "unavailable database",
                                         "shutdown",
                                         "permission denied",
                                         "unable to complete network request",
                                         "object in use",
                                         "cannot attach",
                                         "is in use",
                                         "cannot validate"};
    const QString e = erros.toLower();
    for (const char* s : sinais)
        if (e.contains(QLatin1String(s)))
            return true;
    return false;
}

} // namespace

// Config must exist before an object is made: it is used here and below without a test.
TKdBackup::TKdBackup() {
    m_arquivoBanco = Config->LocalBanco().trimmed();
    m_pastaBackup = Config->LocalBackup().trimmed();
    // Backups hold every row, password hashes included: the folder is the owner's and the group's only.
    if (!m_pastaBackup.isEmpty()) {
        // Only the last folder of the path is created, already with its final mode. An existing
        // folder just loses the others' rights.
        if (!QDir(m_pastaBackup).exists())
            QDir().mkdir(m_pastaBackup, kPermissoesPasta);
        else
            QFile::setPermissions(m_pastaBackup, QFile::permissions(m_pastaBackup) & ~kOutros);
    }
    // Year first, down to the second, so that the order of names is the order of time, on which
    // the rotation's listing depends. Two objects made within the same second share a name.
    const QString nome =
        Relogio::atual().agora().toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss")) + QStringLiteral(".fbk");
    m_arquivoBackup = m_pastaBackup + u'/' + nome;
    // Published for code that has no access to this object.
    Config->NomeArquivoBackup = nome;
}

QString TKdBackup::ProgramaGbak() {
    return LocalizarPrograma("PROGRAMA GBAK", "gbak");
}
QString TKdBackup::ProgramaGfix() {
    return LocalizarPrograma("PROGRAMA GFIX", "gfix");
}

void TKdBackup::GravarLog(const QByteArray& saida, const QByteArray& erros) {
    // The setting governs only the tools' output; RegistrarLinhaLog writes its lines regardless. A
    // log that cannot be opened is passed over, so it never stops a backup.
    if (!Config->GeraLogBackup)
        return;
    QFile log(ArquivoLog());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(saida);
    log.write(erros);
}

// True says that the tool was found and run, not that it succeeded: failures of the tool are told
// in a warning. A caller that needs the file must look for it.
bool TKdBackup::Backup() {
    bool resultado = false;
    bool copiaPossivel = false;
    switch (Config->TipoConexao()) {
    case TTipoConexao::tcWindowsLocalEmbarcado:
    case TTipoConexao::tcWindowsLocalInstalado:
        resultado = BackupLocal();
        // The file test matters because BackupLocal also returns true after a failed run;
        // GerarNaEstacao has then removed the file, so nothing broken is uploaded. A restore has
        // nothing to upload.
        copiaPossivel = resultado && Modo == TModoB::mbBackup && QFileInfo(m_arquivoBackup).isFile();
        break;
    case TTipoConexao::tcRedeLocal:
        // No online copy follows on this route, even when the file ends up on this machine.
        resultado = BackupServidor();
        break;
    // Nothing is run in this mode, and the result stays false.
    case TTipoConexao::tcLinuxOnline:
        break;
    }
    if (copiaPossivel && Config->BackupOnLine()) {
        // A fresh installation has no maker's service yet: the copy and its failure mail would only
        // put two error dialogs in front of every exit.
        if (TKdAPI::EnderecoServico().isEmpty())
            RegistrarLinhaLog(QStringLiteral("Backup online ignorado: endereço do serviço não configurado."));
        else
            CopiaOnLine();
    }
    return resultado;
}

void TKdBackup::RegistrarLinhaLog(const QString& texto) {
    QFile log(ArquivoLog());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString carimbo = Relogio::atual().agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss - "));
    log.write((carimbo + texto + u'\n').toUtf8());
}

// With a server holding the database (the installed one or the network's), the tools reach the file through
// it: opened beside a running server, the file is locked by the server's engine and every backup and check
// fails.
QString TKdBackup::BancoPelasFerramentas(const QString& arquivo) {
    // Embedded mode has no server to go through, so the plain path is used.
    if (Config->TipoConexao() == TTipoConexao::tcWindowsLocalEmbarcado)
        return arquivo;
    return EnderecoBanco(Servidor(), Config->PortaBanco(), arquivo);
}

// The server of the installed or network modes; the installed one answers on this machine.
QString TKdBackup::Servidor() {
    const QString host = Config->IP_Servidor_Banco().trimmed();
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

// "service_mgr" stands where a database path would: it addresses Firebird's service manager, which
// runs backups and validations on the server itself.
QString TKdBackup::ServicoDoServidor() {
    return EnderecoBanco(Servidor(), Config->PortaBanco(), QStringLiteral("service_mgr"));
}

// A backup that gbak writes on this workstation: rotated when made, removed and reported when not.
void TKdBackup::GerarNaEstacao(const QString& gbak, const QStringList& opcoes, bool visivel, bool comLog) {
    // Must come before the tool runs, or the file would take its mode from the tool while it is
    // being written.
    PrepararArquivoBackup(m_arquivoBackup);
    // The switches come first, then the source and the target, in that order. The password is not
    // among them: it goes in the environment.
    const TResultadoProcesso r =
        TKdProcesso::Executar(gbak,
                              opcoes + QStringList{QStringLiteral("-user"), Config->UsuarioBanco(),
                                                   BancoPelasFerramentas(m_arquivoBanco), m_arquivoBackup},
                              OpcoesFerramenta(SenhaBanco(), visivel));
    if (comLog)
        GravarLog(r.Saida, r.Erros);
    // Set again in case the tool replaced the file; a failed run may have left none.
    if (QFileInfo::exists(m_arquivoBackup))
        QFile::setPermissions(m_arquivoBackup, kPermissoesArquivo);
    if (r.Sucesso()) {
        // Only a good backup may push an old one out.
        RotacionarBackups();
    } else {
        // A broken backup must not take the place of a good one in the rotation nor be uploaded.
        QFile::remove(m_arquivoBackup);
        TKdBase::MostrarAviso(QStringLiteral("Falha ao gerar o backup do banco de dados!\r") + Resumo(r));
    }
}

// False only when gbak is missing. A failed backup or restore has shown its warning and still
// gives true.
bool TKdBackup::BackupLocal() {
    const QString gbak = ProgramaGbak();
    if (gbak.isEmpty()) {
        TKdBase::MostrarAviso(QStringLiteral("Arquivo ") + NomePrograma("PROGRAMA GBAK", "gbak") +
                              QStringLiteral(" não encontrado!"));
        return false;
    }
    try {
        if (Modo == TModoB::mbBackup) {
            // "-l" ignores transactions left in limbo, which would otherwise stop the backup; "-t"
            // makes the file portable between machines; "-z" and "-v" add the version and progress
            // to the log.
            GerarNaEstacao(gbak,
                           {QStringLiteral("-b"), QStringLiteral("-l"), QStringLiteral("-t"),
                            QStringLiteral("-z"), QStringLiteral("-v")},
                           true, true);
        } else {
            // "-c" creates the database and fails if the target exists, so DestinoRestaura must
            // name a new file. Here the backup is the source and comes first.
            const TResultadoProcesso r = TKdProcesso::Executar(
                gbak,
                {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("-v"), QStringLiteral("-user"),
                 Config->UsuarioBanco(), OrigemRestaura, DestinoRestaura},
                OpcoesFerramenta(SenhaBanco(), true));
            GravarLog(r.Saida, r.Erros);
            if (!r.Sucesso())
                TKdBase::MostrarAviso(QStringLiteral("Falha ao restaurar o backup!\r") + Resumo(r));
        }
    } catch (const std::exception& e) {
        // Callers get one exception type, whatever was thrown inside.
        throw Exception(QString::fromUtf8(e.what()));
    }
    return true;
}

bool TKdBackup::BackupServidor() {
    // Restoring is not done over the network: false is returned without a warning.
    if (Modo != TModoB::mbBackup)
        return false;
    const QString gbak = ProgramaGbak();
    // Throws where BackupLocal warns and returns false, so callers must be ready for both.
    if (gbak.isEmpty())
        throw Exception(QStringLiteral("Arquivo ") + NomePrograma("PROGRAMA GBAK", "gbak") +
                        QStringLiteral(" não encontrado!"));
    // The service manager resolves the backup's name on the server, where a relative folder (the default
    // "./bkp") names nothing this terminal chose: the backup then comes over the server's link and is
    // written in this terminal's own folder, rotated there like any backup made here.
    if (QDir::isRelativePath(m_pastaBackup)) {
        GerarNaEstacao(gbak, {QStringLiteral("-b"), QStringLiteral("-v")}, false, false);
        // GerarNaEstacao removes a failed backup, so a file still here means success.
        if (QFileInfo::exists(m_arquivoBackup)) {
            // Where it went is logged each time, and said with the first backup the folder holds.
            const QString onde = QFileInfo(m_arquivoBackup).absoluteFilePath();
            RegistrarLinhaLog(QStringLiteral("Backup gravado nesta estação: ") + onde);
            // The new backup is already in the folder, so a count of 1 means it is the only one.
            // Later backups add to the count and the dialog is not repeated while they are kept.
            if (QDir(m_pastaBackup).entryList({QStringLiteral("*.fbk")}, QDir::Files).size() == 1)
                TKdBase::MostrarAviso(
                    QStringLiteral("O backup do banco de dados foi gravado nesta estação, em \"%1\": a pasta "
                                   "de backup \"%2\" é relativa e o servidor não a conhece. Para gravar os "
                                   "backups no servidor, informe em \"LOCAL BACKUP\" uma pasta do servidor.")
                        .arg(onde, m_pastaBackup));
        }
        return true;
    }
    // Both paths are read by the server and name files on its disk. Hence no mode is set and no
    // rotation is done here.
    const TResultadoProcesso r = TKdProcesso::Executar(
        gbak,
        {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-user"), Config->UsuarioBanco(),
         QStringLiteral("-se"), ServicoDoServidor(), m_arquivoBanco, m_arquivoBackup},
        OpcoesFerramenta(SenhaBanco(), false));
    if (!r.Sucesso())
        TKdBase::MostrarAviso(QStringLiteral("Falha ao gerar o backup do banco de dados!\r") +
                              QStringLiteral("O servidor grava o backup na pasta dele: ") + m_arquivoBackup +
                              QStringLiteral("\r") + Resumo(r));
    // Reached after a failure too, once the warning has been shown.
    return true;
}

void TKdBackup::CopiaOnLine() {
    // A new object starts with status 0, so an upload that got no answer also counts as failed
    // below.
    TKdAPI api;
    api.EnviarBackup(Config->CNPJEmissor(), m_arquivoBackup);
    const int status = api.StatusCode;
    const QString retorno = api.Retorno;
    // EnviarBackup has already warned the user; what follows only tells support by mail.
    if (status == 200)
        return;
    try {
        TKdMail mail;
        mail.TipoEmail = TTipoEmail::tpOutros;
        mail.EmailEmissor = EmailEmissor;
        mail.RazaoEmissor = RazaoEmissor;
        // Optional: when empty, no recipient is added here.
        const QString suporte = Instalacao::valor(QStringLiteral("EMAIL SUPORTE")).trimmed();
        if (!suporte.isEmpty())
            mail.SetAddDestinatarios(suporte);
        mail.SetTitulo(QStringLiteral("Falha do backup online."));
        // The error text is empty when the service never answered.
        mail.SetMensagem(QStringLiteral("O backup online do cliente ") + RazaoEmissor +
                         QStringLiteral(" falhou com o erro: ") + u'\n' + retorno);
        mail.Enviar();
    } catch (const std::exception&) {
        TKdBase::MostrarAviso(QStringLiteral("Falha ao enviar erro de backup ao desenvolvedor!"));
    }
}

// Deletes one file per pass and lists the folder again, until no more than BackupsMantidos remain:
// with 7 kept and 10 present, three passes remove three files.
void TKdBackup::RotacionarBackups() {
    const QString pasta = Config->LocalBackup().trimmed();
    for (;;) {
        QDir dir(pasta);
        dir.setNameFilters({QStringLiteral("*.fbk")});
        dir.setFilter(QDir::Files | QDir::Hidden);
        // By name the oldest come first, so the first BackupsMantidos + 1 entries hold the
        // candidates. The loops below look no further.
        dir.setSorting(QDir::Name);
        const QFileInfoList lista = dir.entryInfoList();
        // Also guards the indexes below, which run up to BackupsMantidos and so need one entry
        // more than that.
        if (lista.size() <= BackupsMantidos)
            return;
        for (int i = 0; i <= BackupsMantidos; ++i) {
            // One file that is too small stops the rotation before this pass deletes anything,
            // since the older copies may be the only good ones.
            if (lista[i].size() < TamanhoMinimo) {
                TKdBase::MostrarAviso(QStringLiteral(
                    "Atenção!\rFalha no backup!\rEntre em contato com o suporte imediatamente!"));
                return;
            }
        }
        // The oldest of the eight by its write time, kept to two seconds as the backups' disks keep it;
        // on a tie the first listed.
        const auto carimbo = [](const QFileInfo& f) { return f.lastModified().toSecsSinceEpoch() / 2; };
        qsizetype maisAntigo = 0;
        for (qsizetype i = 1; i <= BackupsMantidos; ++i)
            if (carimbo(lista[i]) < carimbo(lista[maisAntigo]))
                maisAntigo = i;
        // Without leaving here, a file that cannot be deleted would be chosen again on every pass
        // and the loop would not end.
        if (!QFile::remove(lista[maisAntigo].absoluteFilePath()))
            return;
    }
}

// True means the check found something to report. False covers a sound database, one that is not
// found and one that could not be checked; only the last of these warns.
bool TKdBackup::VerificarBanco() {
    const QString banco = Config->LocalBanco();
    // The path is tested on this machine. Where it names no file here, the check ends silently, in
    // network mode too.
    if (!QFileInfo(banco).isFile())
        return false;
    if (Config->TipoConexao() == TTipoConexao::tcWindowsLocalEmbarcado)
        return VerificarBancoEmbarcado(banco);
    const QString gfix = ProgramaGfix();
    if (gfix.isEmpty()) {
        TKdBase::MostrarAviso(QStringLiteral("Não foi possível verificar o banco de dados: ") +
                              NomePrograma("PROGRAMA GFIX", "gfix") + QStringLiteral(" não encontrado!"));
        return false;
    }
    // The check logs in as SYSDBA, not as the program's database user, so its password has a
    // setting of its own with a default.
    const QString senha =
        Instalacao::valor(QStringLiteral("SENHA VERIFICACAO BANCO"), TKdConfig::SenhaBancoPadrao());
    TResultadoProcesso r;
    try {
        r = TKdProcesso::Executar(gfix,
                                  {QStringLiteral("-v"), QStringLiteral("-full"),
                                   BancoPelasFerramentas(banco), QStringLiteral("-user"),
                                   QStringLiteral("SYSDBA")},
                                  OpcoesFerramenta(senha, false));
    } catch (const std::exception& e) {
        TKdBase::MostrarAviso(QStringLiteral("Não foi possível verificar o banco de dados: ") +
                              QString::fromUtf8(e.what()));
        return false;
    }
    const QString saida = TKdBase::Aparar33(QString::fromLocal8Bit(r.Saida));
    const QString erros = TKdBase::Aparar33(QString::fromLocal8Bit(r.Erros));
    // A sound database makes gfix say nothing and exit well; all three conditions are needed.
    if (saida.isEmpty() && erros.isEmpty() && r.Sucesso())
        return false;
    // Other terminals on the server keep the full validation out; the server's own validation runs beside
    // them.
    if (saida.isEmpty() && erros.contains(QLatin1String("secondary server attachments cannot validate")))
        return VerificarBancoEmUso(banco, senha);
    // Only without output can the run count as not done. Once gfix has printed something, it is
    // treated as a finding even if the errors mention a lock.
    if (saida.isEmpty() && (erros.isEmpty() || !r.Terminado || NaoPodeVerificar(erros))) {
        TKdBase::MostrarAviso(
            QStringLiteral("Não foi possível verificar o banco de dados!\r") +
            (erros.isEmpty() ? QStringLiteral("A ferramenta não terminou normalmente.") : erros));
        return false;
    }
    // What is left is taken as damage, and both streams are shown, output first.
    QString texto = saida;
    if (!erros.isEmpty())
        texto += (texto.isEmpty() ? QString() : QStringLiteral("\n")) + erros;
    TKdBase::MostrarAviso(texto);
    return true;
}

// Validates inside the program, without gfix, and follows the same rule for its result as
// VerificarBanco.
bool TKdBackup::VerificarBancoEmbarcado(const QString& banco) {
    const QString senha =
        Instalacao::valor(QStringLiteral("SENHA VERIFICACAO BANCO"), TKdConfig::SenhaBancoPadrao());
    QStringList linhas;
    QString erro;
    try {
        // If this throws, nothing is assigned, so either the lines or the error can be filled, not
        // both.
        linhas = ValidarBancoCompleto(banco, QStringLiteral("SYSDBA"), senha);
    } catch (const std::exception& e) {
        erro = TKdBase::Aparar33(MensagemFirebird(e));
    }
    // As with the tool: a sound database gives neither output nor error.
    if (linhas.isEmpty() && erro.isEmpty())
        return false;
    // An error outside the list counts as damage: a validation that broke off for an unknown
    // reason is reported, not passed over.
    if (linhas.isEmpty() && NaoPodeVerificar(erro)) {
        TKdBase::MostrarAviso(QStringLiteral("Não foi possível verificar o banco de dados!\r") + erro);
        return false;
    }
    QString texto = TKdBase::Aparar33(linhas.join(u'\n'));
    if (!erro.isEmpty())
        texto += (texto.isEmpty() ? QString() : QStringLiteral("\n")) + erro;
    TKdBase::MostrarAviso(texto);
    return true;
}

// Validation by the server while others are connected. Unlike the embedded check, any exception
// here means "could not check" and never counts as damage; only returned lines do.
bool TKdBackup::VerificarBancoEmUso(const QString& banco, const QString& senha) {
    QStringList danos;
    try {
        danos = ValidarBancoEmUso(ServicoDoServidor(), banco, QStringLiteral("SYSDBA"), senha);
    } catch (const std::exception& e) {
        TKdBase::MostrarAviso(QStringLiteral("Não foi possível verificar o banco de dados!\r") +
                              TKdBase::Aparar33(MensagemFirebird(e)));
        return false;
    }
    if (danos.isEmpty())
        return false;
    TKdBase::MostrarAviso(danos.join(u'\n'));
    return true;
}

// Making the object also prepares the backup folder and sets Config->NomeArquivoBackup, though no
// backup is made. On damage the user sees two dialogs: the findings from VerificarBanco, then this
// advice.
bool TKdBackup::VerificarBancoAoIniciar() {
    TKdBackup backup;
    if (!backup.VerificarBanco())
        return false;
    TKdBase::MostrarAviso(
        QStringLiteral("Seu banco aparenta estar corrompido, avise o suporte o mais rápido possível!"));
    return true;
}
