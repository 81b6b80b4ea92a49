#pragma once
// Settings of the program, first half: run-time state and the database connection keys of this
// workstation's "Config.ini". Reading a property returns its cached value; assigning writes its store at
// once, and only when the value changed.
#include "database/KdDB.h"
#include "platform/core/Currency.h"
#include "platform/core/TipoConexao.h"

#include <QString>

#include <functional>

class TIniFile;
class TMemDataset;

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
    // Kept in the CONFIG table as "BACKUP_ONLINE". Set before any data module exists, the value waits
    // and is written as soon as one is set or the settings are loaded.
    bool BackupOnLine() const { return m_backupOnLine; }
    void SetBackupOnLine(bool v);

    // The shop's settings live in the CONFIG table of this data module; unset, the global one.
    void SetDataModulo(TDataModulo* dm);
    TDataModulo& Banco() const;

    // The CONFIG routines every shop setting goes through.
    bool ExisteConfig(const QString& chave) const;
    // Empty when the key is absent.
    void LerConfig(const QString& chave, QString& valor) const;
    // Trims the value (blanks, control characters, no-break spaces) and inserts or replaces the row;
    // a key or value over 128 characters fails with the data module's message.
    void GravarConfig(const QString& chave, const QString& valor);

    // Issuer data (the shop as the issuer of its fiscal documents).
    const QString& FantasiaEmissor() const { return m_fantasiaEmissor; }
    void SetFantasiaEmissor(const QString& v) { atribuirBanco(m_fantasiaEmissor, v, "EMISSOR_FANTASIA", Aparo::Sim); }
    const QString& RazaoEmissor() const { return m_razaoEmissor; }
    void SetRazaoEmissor(const QString& v) { atribuirBanco(m_razaoEmissor, v, "EMISSOR_RAZAO", Aparo::Sim); }
    const QString& CNPJEmissor() const { return m_cnpjEmissor; }
    void SetEmissorCNPJ(const QString& v) { atribuirDigitos(m_cnpjEmissor, v, "EMISSOR_CNPJ"); }
    void SetCNPJEmissor(const QString& v) { SetEmissorCNPJ(v); }
    const QString& IE_Emissor() const { return m_ieEmissor; }
    void SetIE_Emissor(const QString& v) { atribuirDigitos(m_ieEmissor, v, "EMISSOR_IE"); }
    const QString& LogradouroEmissor() const { return m_logradouroEmissor; }
    void SetLogradouroEmissor(const QString& v) { atribuirBanco(m_logradouroEmissor, v, "EMISSOR_LOGRADOURO", Aparo::Sim); }
    const QString& NumeroEmissor() const { return m_numeroEmissor; }
    void SetNumeroEmissor(const QString& v) { atribuirBanco(m_numeroEmissor, v, "EMISSOR_NUMERO", Aparo::Sim); }
    const QString& BairroEmissor() const { return m_bairroEmissor; }
    void SetBairroEmissor(const QString& v) { atribuirBanco(m_bairroEmissor, v, "EMISSOR_BAIRRO", Aparo::Sim); }
    const QString& ComplementoEmissor() const { return m_complementoEmissor; }
    void SetComplementoEmissor(const QString& v) { atribuirBanco(m_complementoEmissor, v, "EMISSOR_COMPLEMENTO", Aparo::Sim); }
    const QString& MunicipioEmissor() const { return m_municipioEmissor; }
    void SetMunicipioEmissor(const QString& v) { atribuirBanco(m_municipioEmissor, v, "EMISSOR_MUNICIPIO", Aparo::Sim); }
    int CodMunEmissor() const { return m_codMunEmissor; }
    void SetCodMunEmissor(int v) { atribuirBanco(m_codMunEmissor, v, "EMISSOR_COD_MUNIC"); }
    const QString& UFEmissor() const { return m_ufEmissor; }
    void SetUFEmissor(const QString& v) { atribuirBanco(m_ufEmissor, v, "EMISSOR_UF", Aparo::Sim); }
    int CEP_Emissor() const { return m_cepEmissor; }
    void SetCEP_Emissor(int v) { atribuirBanco(m_cepEmissor, v, "EMISSOR_CEP"); }
    const QString& FoneEmissor() const { return m_foneEmissor; }
    void SetFoneEmissor(const QString& v) { atribuirDigitos(m_foneEmissor, v, "EMISSOR_FONE"); }
    const QString& EmailEmissor() const { return m_emailEmissor; }
    void SetEmailEmissor(const QString& v) { atribuirBanco(m_emailEmissor, v, "EMISSOR_EMAIL", Aparo::Sim); }
    int CRT_Emissor() const { return m_crtEmissor; }
    void SetCRT_Emissor(int v) { atribuirBanco(m_crtEmissor, v, "EMISSOR_CRT"); }
    bool CFOP_CST_Auto() const { return m_cfopCstAuto; }
    void SetCFOPCSTAuto(bool v) { atribuirBanco(m_cfopCstAuto, v, "CFOP_CST_AUTO"); }
    void SetCFOP_CST_Auto(bool v) { SetCFOPCSTAuto(v); }
    // The issuer's state code: the first two digits of its municipality code.
    int32_t GetEmissorCUF() const;
    int32_t CodUFEmissor() const { return GetEmissorCUF(); }

    // Accounting offices: adds each office (by name) with its id to the combo box, which is not cleared.
    void CarregarContabilidades(TComboItens& combo);
    // The mail address of one office; empty when there is no such office.
    void LerEmailContabilidade(int id, QString& email);

    // Every stored setting in one table (CAMPO, VALOR, LOCAL): the CONFIG rows by key, then the keys of
    // the two sections of "Config.ini" in file order. Positions on the row of the key given, else the
    // first, and returns the number of rows.
    int ListarConfiguracoes(TMemDataset& dados, const QString& chave);
    int ContarConfiguracoes(TMemDataset& dados);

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

    // The same pattern on the CONFIG table: compare with the cache, write the stored form, then keep the
    // value; a failed write leaves the cache as it was. Texts: Aparo::Nao compares and keeps the value
    // given (the row gets it trimmed); Aparo::Sim strips characters below 33 first. Cifra::Sim stores the
    // text enciphered.
    enum class Cifra { Nao, Sim };
    void atribuirBanco(bool& campo, bool v, const char* chave);
    void atribuirBanco(int& campo, int v, const char* chave);
    void atribuirBanco(Currency& campo, Currency v, const char* chave);
    void atribuirBanco(QString& campo, const QString& v, const char* chave, Aparo aparo, Cifra cifra = Cifra::Nao);
    void atribuirDigitos(QString& campo, const QString& v, const char* chave);
    // Loading a key: its stored text goes straight into the cache; a missing key gets its default
    // through the setter, which writes only when the default differs from the start value.
    void carregarBanco(bool& campo, const char* chave, bool padrao);
    void carregarBanco(int& campo, const char* chave, int padrao);
    void carregarBanco(Currency& campo, const char* chave, Currency padrao);
    void carregarBanco(QString& campo, const char* chave, const QString& padrao, Aparo aparo, Cifra cifra = Cifra::Nao);
    void carregarDigitos(QString& campo, const char* chave);

    bool m_backupOnLine = false;

private:
    bool temBanco() const { return m_dm || DataModulo; }
    void gravarPendentes();
    bool m_backupOnLinePendente = false;
    TDataModulo* m_dm = nullptr;
    QString m_fantasiaEmissor;
    QString m_razaoEmissor;
    QString m_cnpjEmissor;
    QString m_ieEmissor;
    QString m_logradouroEmissor;
    QString m_numeroEmissor;
    QString m_bairroEmissor;
    QString m_complementoEmissor;
    QString m_municipioEmissor;
    int m_codMunEmissor = 0;
    QString m_ufEmissor;
    int m_cepEmissor = 0;
    QString m_foneEmissor;
    QString m_emailEmissor;
    int m_crtEmissor = 0;
    bool m_cfopCstAuto = false;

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
