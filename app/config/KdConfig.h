#pragma once
// Settings of the program, first half: run-time state and the database connection keys of this
// workstation's "Config.ini". Reading a property returns its cached value; assigning writes its store at
// once, and only when the value changed.
#include "database/KdDB.h"
#include "platform/core/TipoConexao.h"

#include <QString>

#include <functional>

class TIniFile;

class TKdConfig {
public:
    static constexpr const char* kArquivo = "Config.ini";
    static constexpr const char* kSecao = "CONFIGS";

    TKdConfig();
    virtual ~TKdConfig() = default;
    // Loads the settings kept in the database; needs a connected data module.
    virtual void Carregar();

    // Run-time state, never stored.
    bool ADM() const { return m_adm; }
    void SetADM(bool valor);
    int ID_Usuario = 0;
    QString Nome_Usuario;
    QString NomeArquivoBackup;
    bool GeraLogBackup = false;
    // Called when administrator mode switches (the base object's countdown follows it).
    std::function<void(bool)> AoMudarADM;

    const QString& IP_Servidor_Banco() const { return m_ipServidorBanco; }
    void SetIP_Servidor_Banco(const QString& v) { atribuir(m_ipServidorBanco, v, kSecao, "IP SERVIDOR BANCO", Aparo::Sim); }
    const QString& LocalBanco() const { return m_localBanco; }
    void SetLocalBanco(const QString& v) { atribuir(m_localBanco, v, kSecao, "LOCAL BANCO", Aparo::Sim); }
    int PortaBanco() const { return m_portaBanco; }
    void SetPortaBanco(int v) { atribuir(m_portaBanco, v, kSecao, "PORTA BANCO"); }
    const QString& UsuarioBanco() const { return m_usuarioBanco; }
    void SetUsuarioBanco(const QString& v) { atribuir(m_usuarioBanco, v, kSecao, "USUARIO BANCO", Aparo::Nao); }
    // Enciphered; whoever sets it passes the enciphered text.
    const QString& SenhaBanco() const { return m_senhaBanco; }
    void SetSenhaBanco(const QString& v) { atribuir(m_senhaBanco, v, kSecao, "SENHA BANCO", Aparo::Nao); }
    const QString& LocalBackup() const { return m_localBackup; }
    void SetLocalBackup(const QString& v) { atribuir(m_localBackup, v, kSecao, "LOCAL BACKUP", Aparo::Sim); }
    int NCaixa() const { return m_nCaixa; }
    void SetNCaixa(int v) { atribuir(m_nCaixa, v, kSecao, "CAIXA"); }
    const QString& LocalData() const { return m_localData; }
    void SetLocalData(const QString& v) { atribuir(m_localData, v, kSecao, "LOCAL DATA", Aparo::Sim); }
    int Font_Grids() const { return m_fontGrids; }
    void SetFont_Grids(int v) { atribuir(m_fontGrids, v, kSecao, "FONT GRIDS"); }
    bool PossuiInternet() const { return m_possuiInternet; }
    void SetPossuiInternet(bool v) { atribuir(m_possuiInternet, v, kSecao, "POSSUI INTERNET"); }
    TTipoConexao TipoConexao() const { return m_tipoConexao; }
    void SetTipoConexao(TTipoConexao v);
    // Kept in the CONFIG table as "BACKUP_ONLINE".
    bool BackupOnLine() const { return m_backupOnLine; }
    void SetBackupOnLine(bool v);

    // What the data module needs to connect.
    TParametrosBanco ParametrosBanco() const;

    // The installation's defaults that must not live in the source.
    static QString SenhaBancoPadrao();
    static QString HostOnline();
    // Only 1, 2 and 3 stand; anything else is mode 0.
    static TTipoConexao LimitarTipoConexao(int valor);

protected:
    // Rule of the Read and Set columns: strip leading and trailing characters below code 33.
    static QString Aparar(const QString& s);
    // Nao: stored as given; Sim: stripped before the comparison; AoGravar: the file gets the stripped
    // value while the comparison and the property keep the one given.
    enum class Aparo { Nao, Sim, AoGravar };
    // The setter pattern: compare, write the one key at once (file reopened), then keep the value.
    void atribuir(int& campo, int v, const char* secao, const char* chave);
    void atribuir(bool& campo, bool v, const char* secao, const char* chave);
    void atribuir(QString& campo, const QString& v, const char* secao, const char* chave, Aparo aparo);
    // Writes the default of a key the file lacks.
    static void Garantir(TIniFile& ini, const char* secao, const char* chave, const QString& padrao);

    bool m_backupOnLine = false;

private:
    bool m_adm = false;
    QString m_ipServidorBanco;
    QString m_localBanco;
    int m_portaBanco = 3050;
    QString m_usuarioBanco;
    QString m_senhaBanco;
    QString m_localBackup;
    int m_nCaixa = 1;
    QString m_localData;
    int m_fontGrids = 8;
    bool m_possuiInternet = true;
    TTipoConexao m_tipoConexao = TTipoConexao::tcWindowsLocalEmbarcado;
};
