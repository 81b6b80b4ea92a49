#pragma once
// Settings of the program, first half: run-time state and the database connection keys of this
// workstation's "Config.ini". Reading a property returns its cached value; assigning writes its store at
// once, and only when the value changed.
#include "app/base/TipoConexao.h"
#include "database/KdDB.h"
#include "platform/core/Currency.h"

#include <QSet>
#include <QString>

#include <functional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <variant>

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

    // A secret of the CONFIG table enciphered under another terminal's key cannot be read here: it is
    // named (never read as empty) until this terminal has the same key or a new value is stored.
    bool SegredoIlegivel(const QString& chave) const { return m_segredosIlegiveis.contains(chave); }
    // What the user is told about it: the secret by name and the installation step that mends it.
    static QString MensagemSegredoIlegivel(const QString& chave);
    // Empty when the secret (a key of CONFIG) fits the column once enciphered; otherwise why it cannot be
    // stored, naming the field and the window.
    static QString SegredoGrandeDemais(const QString& campo, const QString& janela, const QString& texto);
    // The same for any other setting: a stored value holds at most the characters of CONFIG.VALOR.
    static QString ValorGrandeDemais(const QString& campo, const QString& janela, const QString& texto);
    // A secret stored in clear (by an older version or by hand) too long to fit the column once
    // enciphered: it is read as it is and the row kept, so the load goes on; the user is asked to type it
    // again, shorter.
    bool SegredoEmClaro(const QString& chave) const { return m_segredosEmClaro.contains(chave); }
    static QString MensagemSegredoEmClaro(const QString& chave);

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
    void SetIP_Servidor_Banco(const QString& v) { atribuirIni(&TKdConfig::m_ipServidorBanco, v); }
    const QString& LocalBanco() const { return m_localBanco; }
    void SetLocalBanco(const QString& v) { atribuirIni(&TKdConfig::m_localBanco, v); }
    int PortaBanco() const { return m_portaBanco; }
    void SetPortaBanco(int v) { atribuirIni(&TKdConfig::m_portaBanco, v); }
    const QString& UsuarioBanco() const { return m_usuarioBanco; }
    void SetUsuarioBanco(const QString& v) { atribuirIni(&TKdConfig::m_usuarioBanco, v); }
    // Enciphered; whoever sets it passes the enciphered text.
    const QString& SenhaBanco() const { return m_senhaBanco; }
    // The database password the tools use (backup, integrity check, SQL console), read as the data module
    // connects with it: deciphered, or as it stands when written in clear. Raises EKdCrypt when it was
    // made under another key.
    QString SenhaBancoClara() const;
    void SetSenhaBanco(const QString& v) { atribuirIni(&TKdConfig::m_senhaBanco, v); }
    const QString& LocalBackup() const { return m_localBackup; }
    void SetLocalBackup(const QString& v) { atribuirIni(&TKdConfig::m_localBackup, v); }
    int NCaixa() const { return m_nCaixa; }
    void SetNCaixa(int v) { atribuirIni(&TKdConfig::m_nCaixa, v); }
    const QString& LocalData() const { return m_localData; }
    void SetLocalData(const QString& v) { atribuirIni(&TKdConfig::m_localData, v); }
    int Font_Grids() const { return m_fontGrids; }
    void SetFont_Grids(int v) { atribuirIni(&TKdConfig::m_fontGrids, v); }
    bool PossuiInternet() const { return m_possuiInternet; }
    void SetPossuiInternet(bool v) { atribuirIni(&TKdConfig::m_possuiInternet, v); }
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
    void SetFantasiaEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_fantasiaEmissor, v); }
    const QString& RazaoEmissor() const { return m_razaoEmissor; }
    void SetRazaoEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_razaoEmissor, v); }
    const QString& CNPJEmissor() const { return m_cnpjEmissor; }
    void SetEmissorCNPJ(const QString& v) { atribuirBanco(&TKdConfig::m_cnpjEmissor, v); }
    void SetCNPJEmissor(const QString& v) { SetEmissorCNPJ(v); }
    const QString& IE_Emissor() const { return m_ieEmissor; }
    void SetIE_Emissor(const QString& v) { atribuirBanco(&TKdConfig::m_ieEmissor, v); }
    const QString& LogradouroEmissor() const { return m_logradouroEmissor; }
    void SetLogradouroEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_logradouroEmissor, v); }
    const QString& NumeroEmissor() const { return m_numeroEmissor; }
    void SetNumeroEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_numeroEmissor, v); }
    const QString& BairroEmissor() const { return m_bairroEmissor; }
    void SetBairroEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_bairroEmissor, v); }
    const QString& ComplementoEmissor() const { return m_complementoEmissor; }
    void SetComplementoEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_complementoEmissor, v); }
    const QString& MunicipioEmissor() const { return m_municipioEmissor; }
    void SetMunicipioEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_municipioEmissor, v); }
    int CodMunEmissor() const { return m_codMunEmissor; }
    void SetCodMunEmissor(int v) { atribuirBanco(&TKdConfig::m_codMunEmissor, v); }
    const QString& UFEmissor() const { return m_ufEmissor; }
    void SetUFEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_ufEmissor, v); }
    // Eight digits of text: a CEP may begin with zero (01001-000). Older databases held it as a number,
    // so a shorter value is read with its zeros back.
    QString CEP_Emissor() const;
    void SetCEP_Emissor(const QString& v) { atribuirBanco(&TKdConfig::m_cepEmissor, v); }
    const QString& FoneEmissor() const { return m_foneEmissor; }
    void SetFoneEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_foneEmissor, v); }
    const QString& EmailEmissor() const { return m_emailEmissor; }
    void SetEmailEmissor(const QString& v) { atribuirBanco(&TKdConfig::m_emailEmissor, v); }
    int CRT_Emissor() const { return m_crtEmissor; }
    void SetCRT_Emissor(int v) { atribuirBanco(&TKdConfig::m_crtEmissor, v); }
    bool CFOP_CST_Auto() const { return m_cfopCstAuto; }
    void SetCFOPCSTAuto(bool v) { atribuirBanco(&TKdConfig::m_cfopCstAuto, v); }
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

    // The default of a text key: a fixed UTF-8 text, or one computed when it is needed (installation
    // settings, enciphered values).
    struct TPadraoTexto {
        constexpr TPadraoTexto(const char* t) : texto(t) {}
        constexpr TPadraoTexto(QString (*f)()) : funcao(f) {}
        QString valor() const { return funcao ? funcao() : QString::fromUtf8(texto); }
        const char* texto = "";
        QString (*funcao)() = nullptr;
    };
    template <class T> using Padrao = std::conditional_t<std::is_same_v<T, QString>, TPadraoTexto, T>;

    // "Config.ini". Setter rule of a text: Nao: stored as given; Sim: stripped before the comparison;
    // AoGravar: the file gets the stripped value while the comparison and the property keep the one given.
    enum class Aparo { Nao, Sim, AoGravar };
    // How a key is read: as it stands, stripped, or as it stands from a file that is not given the key.
    enum class Leitura { Crua, Aparada, SemGarantir };
    using TCampoIni = std::variant<int*, bool*, QString*, TTipoConexao*>;
    using TPadraoIni = std::variant<int, bool, TPadraoTexto, TTipoConexao>;
    struct TChaveIniBase {
        const char* secao;
        const char* chave;
        TPadraoIni padrao;
        Aparo aparo;
        Leitura leitura;
    };
    // One key of "Config.ini": its section, name, default, the member it loads into and its rules.
    template <class Dono> struct TChaveIni : TChaveIniBase {
        template <class T>
        constexpr TChaveIni(const char* s, const char* c, T Dono::*m, Padrao<T> p, Aparo a = Aparo::Nao,
                            Leitura l = Leitura::Crua)
            : TChaveIniBase{s, c, TPadraoIni(std::in_place_type<Padrao<T>>, p), a, l}, campo(m) {}
        std::variant<int Dono::*, bool Dono::*, QString Dono::*, TTipoConexao Dono::*> campo;
    };
    // Writes the default of each key the file lacks, in the table's order, then reads every key.
    template <class Dono> void carregarIni(TIniFile& ini, std::span<const TChaveIni<Dono>> tabela) {
        for (const TChaveIni<Dono>& l : tabela)
            garantirIni(ini, l);
        for (const TChaveIni<Dono>& l : tabela)
            lerIni(
                ini, l,
                std::visit([this](auto m) -> TCampoIni { return &(static_cast<Dono&>(*this).*m); }, l.campo));
    }
    // The setter pattern: compare, write the one key at once (file reopened), then keep the value.
    template <class Dono, class T> void atribuirIni(T Dono::*campo, const std::type_identity_t<T>& v) {
        const TChaveIni<Dono>& l = chaveDe(Dono::chavesIni(), campo);
        atribuir(static_cast<Dono&>(*this).*campo, v, l);
    }

    // The CONFIG table. Setter rule: Valor compares and keeps the value given (a text row gets it
    // trimmed); Aparado strips characters below 33 first; Cifrado strips and stores the text
    // enciphered; Digitos keeps the digits only; Documento keeps a valid alphanumeric CNPJ with its
    // letters and any other document as its digits; MesmoAusente writes also while the key is missing.
    enum class Regra { Valor, Aparado, Cifrado, Digitos, Documento, MesmoAusente };
    using TCampoBanco = std::variant<bool*, int*, Currency*, QString*>;
    using TPadraoBanco = std::variant<bool, int, Currency, TPadraoTexto>;
    struct TChaveBancoBase {
        const char* chave;
        TPadraoBanco padrao;
        Regra regra;
    };
    // One key of the CONFIG table: its name, default, the member it loads into and its setter's rule.
    template <class Dono> struct TChaveBanco : TChaveBancoBase {
        template <class T>
        constexpr TChaveBanco(const char* c, T Dono::*m, Padrao<T> p, Regra r = Regra::Valor)
            : TChaveBancoBase{c, TPadraoBanco(std::in_place_type<Padrao<T>>, p), r}, campo(m) {}
        std::variant<bool Dono::*, int Dono::*, Currency Dono::*, QString Dono::*> campo;
    };
    // Loading, in the table's order: a stored key's text goes straight into the cache; a missing key
    // gets its default through the setter, which writes only when the default differs from the cache.
    template <class Dono> void carregarBanco(std::span<const TChaveBanco<Dono>> tabela) {
        for (const TChaveBanco<Dono>& l : tabela)
            carregarChave(
                l, std::visit([this](auto m) -> TCampoBanco { return &(static_cast<Dono&>(*this).*m); },
                              l.campo));
    }
    // Compare with the cache, write the stored form, then keep the value; a failed write leaves the
    // cache as it was.
    template <class Dono, class T> void atribuirBanco(T Dono::*campo, const std::type_identity_t<T>& v) {
        const TChaveBanco<Dono>& l = chaveDe(Dono::chavesBanco(), campo);
        gravarBanco(static_cast<Dono&>(*this).*campo, v, l.chave, l.regra);
    }
    // One key of the CONFIG table read again into its cache: another terminal may have written it since
    // this one loaded. Without a database the cache stands.
    template <class Dono, class T> void relerBanco(T Dono::*campo) {
        if (temBanco())
            carregarChave(chaveDe(Dono::chavesBanco(), campo), &(static_cast<Dono&>(*this).*campo));
    }
    // The cached secret; raises, naming it, when it could not be deciphered.
    const QString& segredo(const QString& campo, const char* chave) const;
    template <class Dono, class M> static const char* chaveBanco(M Dono::*campo) {
        return chaveDe(Dono::chavesBanco(), campo).chave;
    }
    bool m_backupOnLine = false;

  private:
    template <class Linha, class M> static const Linha& chaveDe(std::span<const Linha> tabela, M campo) {
        for (const Linha& l : tabela)
            if (const M* m = std::get_if<M>(&l.campo); m && *m == campo)
                return l;
        throw std::logic_error("a setting without its key");
    }
    static std::span<const TChaveIni<TKdConfig>> chavesIni();
    static std::span<const TChaveBanco<TKdConfig>> chavesBanco();
    static void garantirIni(TIniFile& ini, const TChaveIniBase& l);
    static void lerIni(const TIniFile& ini, const TChaveIniBase& l, TCampoIni campo);
    void atribuir(int& campo, int v, const TChaveIniBase& l);
    void atribuir(bool& campo, bool v, const TChaveIniBase& l);
    void atribuir(QString& campo, const QString& v, const TChaveIniBase& l);
    void carregarChave(const TChaveBancoBase& l, TCampoBanco campo);
    void gravarBanco(bool& campo, bool v, const char* chave, Regra regra);
    void gravarBanco(int& campo, int v, const char* chave, Regra regra);
    void gravarBanco(Currency& campo, Currency v, const char* chave, Regra regra);
    void gravarBanco(QString& campo, const QString& v, const char* chave, Regra regra);
    // A stored text into its member; a secret is deciphered, or enciphered now if an older version
    // stored it in clear.
    void lerSegredo(QString& campo, const QString& t, const TChaveBancoBase& l);
    QSet<QString> m_segredosIlegiveis;
    QSet<QString> m_segredosEmClaro;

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
    QString m_cepEmissor;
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
