#pragma once
// Backup and restore of the database with gbak, rotation of the backup folder, the online copy to
// Kendaro's service with a mail to support when it fails, and the integrity check (gfix's full validation;
// with the embedded engine it runs through the engine's service manager inside this process). The tools
// run from an argument list; the database password reaches them only in their environment (ISC_PASSWORD).
#include <QString>
#include <QStringList>

enum class TModoB { mbBackup, mbRestaura };

class TKdBackup {
  public:
    TKdBackup();
    TKdBackup(const TKdBackup&) = delete;
    TKdBackup& operator=(const TKdBackup&) = delete;

    TModoB Modo = TModoB::mbBackup;
    QString OrigemRestaura;
    QString DestinoRestaura;
    QString RazaoEmissor;
    QString CNPJEmissor;
    QString EmailEmissor;

    const QString& ArquivoBanco() const { return m_arquivoBanco; }
    const QString& ArquivoBackup() const { return m_arquivoBackup; }

    // True when a tool command was run (whether or not the tool succeeded).
    bool Backup();
    void RotacionarBackups();
    // True when the database looks damaged.
    bool VerificarBanco();
    // The start-up check: runs VerificarBanco on a fresh object and, when the database looks damaged,
    // adds the corruption warning. True when it does.
    static bool VerificarBancoAoIniciar();

    // Backups kept by the rotation, and the size under which a backup counts as failed.
    static constexpr int BackupsMantidos = 7;
    static constexpr qint64 TamanhoMinimo = 400000;
    // The tools (installation settings "PROGRAMA GBAK", "PROGRAMA GFIX"); empty when not found.
    static QString ProgramaGbak();
    static QString ProgramaGfix();
    // The backup log: the tools' output when GeraLogBackup is on, and the steps the backup skipped.
    static QString ArquivoLog() { return QStringLiteral("./log_bkp.txt"); }

  private:
    bool BackupLocal();
    bool BackupServidor();
    // The database as the tools name it: the file itself with the embedded engine, otherwise through the
    // server.
    static QString BancoPelasFerramentas(const QString& arquivo);
    static QString Servidor();
    // That server's service manager, "host[/port]:service_mgr".
    static QString ServicoDoServidor();
    // The server's validation beside other attachments, when they keep the full one out.
    static bool VerificarBancoEmUso(const QString& banco, const QString& senha);
    // Runs gbak with these switches on the database into ArquivoBackup, on this workstation.
    void GerarNaEstacao(const QString& gbak, const QStringList& opcoes, bool visivel, bool comLog);
    void CopiaOnLine();
    // Appends the tool's output to the backup log when GeraLogBackup is on.
    static void GravarLog(const QByteArray& saida, const QByteArray& erros);
    // One time-stamped line in the backup log, whatever GeraLogBackup says: what the backup left out.
    static void RegistrarLinhaLog(const QString& texto);
    // The embedded engine's check: the same full validation run inside this process.
    static bool VerificarBancoEmbarcado(const QString& banco);

    QString m_arquivoBanco;
    QString m_arquivoBackup;
    QString m_pastaBackup;
};
