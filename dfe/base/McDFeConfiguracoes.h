#pragma once
// Settings of a fiscal component, in five groups: general (XML and back-end choices), web services
// (state, environment, proxy, time-outs, the service table), certificate, storage folders and the
// technical responsible. Setters that matter to the security facade pass the value straight to the
// owning component's TDFeSSL, so a change takes effect at once. A configuration can be copied from
// another and saved to / loaded from an INI object; each document family derives its own
// (TConfiguracoesNFe) and overrides the Criar* of the groups it extends.
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/ssl/McSenhaEmbaralhada.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McDateTime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TIniFile;
class TMcDFe;
class TConfiguracoes;

// An enumeration kept in the INI as its ordinal: the number read, or `atual` when the key is missing or
// the number falls outside [0, total).
int LerOrdinalIni(const TIniFile& ini, const QString& secao, const QString& chave, int atual, int total);
template <typename E>
E LerEnumIni(const TIniFile& ini, const QString& secao, const QString& chave, E atual, int total) {
    return E(LerOrdinalIni(ini, secao, chave, int(atual), total));
}

// One choice that sets the three back-ends; libCustom when they do not match a row.
enum class TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };

// Base of the five groups: each knows its configuration and, through it, the owning component.
class TConfiguracoesBase {
  public:
    explicit TConfiguracoesBase(TConfiguracoes& configuracoes) : m_configuracoes(configuracoes) {}
    virtual ~TConfiguracoesBase() = default;
    TConfiguracoesBase(const TConfiguracoesBase&) = delete;
    TConfiguracoesBase& operator=(const TConfiguracoesBase&) = delete;

    TConfiguracoes& Configuracoes() const { return m_configuracoes; }

  protected:
    // The owner's facade, or null for a configuration that belongs to no component.
    TDFeSSL* ssl() const;
    TConfiguracoes& m_configuracoes;
};

class TGeralConf : public TConfiguracoesBase {
  public:
    using TConfiguracoesBase::TConfiguracoesBase;
    // The generator alerts' format when none is set, or the set one holds no placeholder.
    static const QString FormatoAlertaPadrao;

    TSSLLib SSLLib() const { return m_sslLib; }
    void SetSSLLib(TSSLLib v);
    // Applied to the facade first (which may refuse the back-end: then nothing changes), then kept.
    TSSLCryptLib SSLCryptLib() const { return m_sslCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return m_sslHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return m_sslXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib v);

    TMcTipoEmissao FormaEmissao() const { return m_formaEmissao; }
    void SetFormaEmissao(TMcTipoEmissao v) { m_formaEmissao = v; }
    // The emission type's layout code (1..9).
    int FormaEmissaoCodigo() const;
    bool Salvar() const { return m_salvar; }
    void SetSalvar(bool v) { m_salvar = v; }
    bool ExibirErroSchema() const { return m_exibirErroSchema; }
    void SetExibirErroSchema(bool v) { m_exibirErroSchema = v; }
    QString FormatoAlerta() const;
    void SetFormatoAlerta(const QString& v) { m_formatoAlerta = v; }
    bool RetirarAcentos() const { return m_retirarAcentos; }
    void SetRetirarAcentos(bool v) { m_retirarAcentos = v; }
    bool RetirarEspacos() const { return m_retirarEspacos; }
    void SetRetirarEspacos(bool v) { m_retirarEspacos = v; }
    bool IdentarXML() const { return m_identarXML; }
    void SetIdentarXML(bool v) { m_identarXML = v; }
    bool ValidarDigest() const { return m_validarDigest; }
    void SetValidarDigest(bool v) { m_validarDigest = v; }

    // IdentarXML is not copied.
    virtual void CopiarDe(const TGeralConf& origem);
    virtual void SalvarEmIni(TIniFile& ini) const;
    virtual void CarregarDeIni(const TIniFile& ini);

  private:
    void recalcularSSLLib();

    TSSLLib m_sslLib = TSSLLib::libNone;
    TSSLCryptLib m_sslCryptLib = TSSLCryptLib::cryNone;
    TSSLHttpLib m_sslHttpLib = TSSLHttpLib::httpNone;
    TSSLXmlSignLib m_sslXmlSignLib = TSSLXmlSignLib::xsNone;
    bool m_ajustandoSSLLib = false;
    TMcTipoEmissao m_formaEmissao = TMcTipoEmissao::teNormal;
    bool m_salvar = true;
    bool m_exibirErroSchema = true;
    QString m_formatoAlerta = FormatoAlertaPadrao;
    bool m_retirarAcentos = true;
    bool m_retirarEspacos = true;
    bool m_identarXML = false;
    bool m_validarDigest = true;
};

class TWebServicesConf : public TConfiguracoesBase {
  public:
    using TConfiguracoesBase::TConfiguracoesBase;
    // The 27 states (abbreviation, IBGE code) in the order the configuration lists them.
    static const QList<QPair<QString, int>>& Estados();

    QString UF() const { return m_uf; }
    // Only the 27 abbreviations, exactly as written (upper case); anything else changes nothing.
    void SetUF(const QString& v);
    int UFCodigo() const { return m_ufCodigo; }
    TMcTipoAmbiente Ambiente() const { return m_ambiente; }
    void SetAmbiente(TMcTipoAmbiente v) { m_ambiente = v; }
    int AmbienteCodigo() const { return m_ambiente == TMcTipoAmbiente::taProducao ? 1 : 2; }
    bool Visualizar() const { return m_visualizar; }
    void SetVisualizar(bool v) { m_visualizar = v; }
    QString ProxyHost() const { return m_proxyHost; }
    void SetProxyHost(const QString& v);
    QString ProxyPort() const { return m_proxyPort; }
    void SetProxyPort(const QString& v);
    QString ProxyUser() const { return m_proxyUser; }
    void SetProxyUser(const QString& v);
    QString ProxyPass() const { return m_proxyPass; }
    void SetProxyPass(const QString& v);
    int AguardarConsultaRet() const { return m_aguardarConsultaRet; }
    void SetAguardarConsultaRet(int v) { m_aguardarConsultaRet = v; }
    // 0 or less becomes 5.
    int Tentativas() const { return m_tentativas; }
    void SetTentativas(int v) { m_tentativas = v <= 0 ? 5 : v; }
    // Below 1000 ms becomes 1000.
    int IntervaloTentativas() const { return m_intervaloTentativas; }
    void SetIntervaloTentativas(int v) { m_intervaloTentativas = v < 1000 ? 1000 : v; }
    bool AjustaAguardaConsultaRet() const { return m_ajustaAguardaConsultaRet; }
    void SetAjustaAguardaConsultaRet(bool v) { m_ajustaAguardaConsultaRet = v; }
    // Also save the SOAP envelopes ("SalvarWS").
    bool Salvar() const { return m_salvar; }
    void SetSalvar(bool v) { m_salvar = v; }
    // Text of the service-address table, when the program supplies it.
    QStringList& Params() { return m_params; }
    const QStringList& Params() const { return m_params; }
    int TimeOut() const { return m_timeOut; }
    void SetTimeOut(int v);
    bool TimeOutPorThread() const { return m_timeOutPorThread; }
    void SetTimeOutPorThread(bool v);
    TSSLType SSLType() const { return m_sslType; }
    void SetSSLType(TSSLType v);
    QString QuebradeLinha() const { return m_quebradeLinha; }
    void SetQuebradeLinha(const QString& v) { m_quebradeLinha = v; }
    TTimeZoneConf& TimeZoneConf() { return m_timeZoneConf; }
    const TTimeZoneConf& TimeZoneConf() const { return m_timeZoneConf; }
    // Name of the carried service table and of its default file.
    QString NomeRecurso() const { return m_nomeRecurso; }
    void SetNomeRecurso(const QString& v) { m_nomeRecurso = v; }

    // Params := the file's text, or when that is empty the carried table's.
    void CarregarParams();
    // Whole content of Arquivos.IniServicos (name trimmed) when it exists; else empty.
    QString LerTextoIniArquivo() const;
    // The carried table named NomeRecurso.
    QString LerTextoIniRecurso() const;

    virtual void CopiarDe(const TWebServicesConf& origem);
    virtual void SalvarEmIni(TIniFile& ini) const;
    virtual void CarregarDeIni(const TIniFile& ini);

  private:
    QString m_uf = QStringLiteral("SP");
    int m_ufCodigo = 35;
    TMcTipoAmbiente m_ambiente = TMcTipoAmbiente::taHomologacao;
    bool m_visualizar = false;
    QString m_proxyHost, m_proxyPort, m_proxyUser, m_proxyPass;
    int m_aguardarConsultaRet = 0;
    int m_tentativas = 5;
    int m_intervaloTentativas = 1000;
    bool m_ajustaAguardaConsultaRet = false;
    bool m_salvar = false;
    QStringList m_params;
    int m_timeOut = 5000;
    bool m_timeOutPorThread = false;
    TSSLType m_sslType = TSSLType::LT_TLSv1_2;
    QString m_quebradeLinha = QStringLiteral("|");
    TTimeZoneConf m_timeZoneConf;
    QString m_nomeRecurso = QStringLiteral("McServicos");
};

class TCertificadosConf : public TConfiguracoesBase {
  public:
    using TConfiguracoesBase::TConfiguracoesBase;

    QString URLPFX() const { return m_urlPFX; }
    void SetURLPFX(const QString& v);
    QString ArquivoPFX() const { return m_arquivoPFX; }
    void SetArquivoPFX(const QString& v);
    QByteArray DadosPFX() const { return m_dadosPFX; }
    void SetDadosPFX(const QByteArray& v);
    // Spaces removed, upper-cased and trimmed.
    QString NumeroSerie() const { return m_numeroSerie; }
    void SetNumeroSerie(const QString& v);
    // Never kept in clear: scrambled under a key of the moment; the clear text exists only in the
    // caller's hands and while these two run.
    QString Senha() const;
    void SetSenha(const QString& v);
    bool VerificarValidade() const { return m_verificarValidade; }
    void SetVerificarValidade(bool v) { m_verificarValidade = v; }

    virtual void CopiarDe(const TCertificadosConf& origem);
    virtual void SalvarEmIni(TIniFile& ini) const;
    virtual void CarregarDeIni(const TIniFile& ini);

  private:
    QString m_urlPFX;
    QString m_arquivoPFX;
    QByteArray m_dadosPFX;
    QString m_numeroSerie;
    TSenhaEmbaralhada m_senha;
    bool m_verificarValidade = true;
};

enum class TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

struct TOrdenacaoPathItem {
    TTagOrdenacaoPath Item = TTagOrdenacaoPath::opNenhum;
    bool operator==(const TOrdenacaoPathItem&) const = default;
};

struct TDownloadConf {
    QString PathDownload;
    bool SepararPorNome = false;
};

// Where the component keeps what it writes and reads: the save folder, the schema folder, the
// service-table file, and the folder tree of documents, events and downloads.
class TArquivosConf : public TConfiguracoesBase {
  public:
    using TConfiguracoesBase::TConfiguracoesBase;

    // Trimmed, with a trailing "/". Default: the program's folder + "Docs".
    QString PathSalvar() const;
    void SetPathSalvar(const QString& v) { m_pathSalvar = v; }
    // Trimmed, with a trailing "/". Default: the program's own copy of the official schemas.
    QString PathSchemas() const;
    void SetPathSchemas(const QString& v) { m_pathSchemas = v; }
    // Default: the program's folder + WebServices.NomeRecurso + ".ini".
    QString IniServicos() const;
    void SetIniServicos(const QString& v) { m_iniServicos = v; }
    bool Salvar() const { return m_salvar; }
    void SetSalvar(bool v) { m_salvar = v; }
    bool AdicionarLiteral() const { return m_adicionarLiteral; }
    void SetAdicionarLiteral(bool v) { m_adicionarLiteral = v; }
    bool SepararPorCNPJ() const { return m_separarPorCNPJ; }
    void SetSepararPorCNPJ(bool v) { m_separarPorCNPJ = v; }
    bool SepararPorIE() const { return m_separarPorIE; }
    void SetSepararPorIE(bool v) { m_separarPorIE = v; }
    bool SepararPorModelo() const { return m_separarPorModelo; }
    void SetSepararPorModelo(bool v) { m_separarPorModelo = v; }
    bool SepararPorAno() const { return m_separarPorAno; }
    void SetSepararPorAno(bool v) { m_separarPorAno = v; }
    // Off also switches SepararPorDia off.
    bool SepararPorMes() const { return m_separarPorMes; }
    void SetSepararPorMes(bool v);
    // On also switches SepararPorMes on.
    bool SepararPorDia() const { return m_separarPorDia; }
    void SetSepararPorDia(bool v);
    // The order of the folder levels; filled from the switches at the first MontarPasta when empty.
    QList<TOrdenacaoPathItem>& OrdenacaoPath() { return m_ordenacaoPath; }
    const QList<TOrdenacaoPathItem>& OrdenacaoPath() const { return m_ordenacaoPath; }
    TDownloadConf& DownloadDFe() { return m_downloadDFe; }
    const TDownloadConf& DownloadDFe() const { return m_downloadDFe; }

    // The folder for a document: the base folder (PathSalvar when empty) and one level per item of
    // OrdenacaoPath, made only of the characters the data may hold, so it stays under the base
    // folder. Created on disk; returned without a trailing "/" (unless no level was added).
    // `data` 0 is today.
    virtual QString MontarPasta(const QString& pastaBase, const QString& literal, const QString& cnpj,
                                const QString& ie, TDateTime data, const QString& modeloDescr = {});
    QString PastaDownload(const QString& nome, const QString& cnpj, const QString& ie, TDateTime data);
    // As PastaDownload under "Evento", then, with AdicionarLiteral, a level of the event type's name.
    // The folder of event files: MontarPasta under "Evento", then, with AdicionarLiteral, a level of
    // the event type's name; created on disk.
    QString MontarPastaEvento(const QString& pastaBase, const QString& nomeTipoEvento, const QString& cnpj,
                              const QString& ie, TDateTime data);
    QString PastaDownloadEvento(const QString& nomeTipoEvento, const QString& nome, const QString& cnpj,
                                const QString& ie, TDateTime data);

    // SepararPorAno is not copied.
    virtual void CopiarDe(const TArquivosConf& origem);
    virtual void SalvarEmIni(TIniFile& ini) const;
    virtual void CarregarDeIni(const TIniFile& ini);

  protected:
    // The program's folder with a trailing "/".
    static QString PastaAplicacao();
    // Whether the defaults apply (the configuration belongs to a component).
    bool temComponente() const;

  private:
    mutable QString m_pathSalvar;
    mutable QString m_pathSchemas;
    mutable QString m_iniServicos;
    bool m_salvar = true;
    bool m_adicionarLiteral = false;
    bool m_separarPorCNPJ = false;
    bool m_separarPorIE = false;
    bool m_separarPorModelo = false;
    bool m_separarPorAno = false;
    bool m_separarPorMes = false;
    bool m_separarPorDia = false;
    QList<TOrdenacaoPathItem> m_ordenacaoPath;
    TDownloadConf m_downloadDFe;
};

class TRespTecConf : public TConfiguracoesBase {
  public:
    using TConfiguracoesBase::TConfiguracoesBase;
    int IdCSRT() const { return m_idCSRT; }
    void SetIdCSRT(int v) { m_idCSRT = v; }
    QString CSRT() const { return m_csrt; }
    void SetCSRT(const QString& v) { m_csrt = v; }

    virtual void CopiarDe(const TRespTecConf& origem);
    // The CSRT is a secret: never written; read when a settings text holds it.
    virtual void SalvarEmIni(TIniFile& ini) const;
    virtual void CarregarDeIni(const TIniFile& ini);

  private:
    int m_idCSRT = 0;
    QString m_csrt;
};

class TConfiguracoes {
  public:
    // `owner` is the component the settings belong to, or null for a free-standing configuration.
    explicit TConfiguracoes(TMcDFe* owner = nullptr);
    virtual ~TConfiguracoes();
    TConfiguracoes(const TConfiguracoes&) = delete;
    TConfiguracoes& operator=(const TConfiguracoes&) = delete;

    TMcDFe* Owner() const { return m_owner; }

    // The groups are made on first use through the virtual creators, so a family's override applies.
    TGeralConf& Geral();
    TWebServicesConf& WebServices();
    TCertificadosConf& Certificados();
    TArquivosConf& Arquivos();
    TRespTecConf& RespTec();
    const TGeralConf& Geral() const { return const_cast<TConfiguracoes*>(this)->Geral(); }
    const TWebServicesConf& WebServices() const { return const_cast<TConfiguracoes*>(this)->WebServices(); }
    const TCertificadosConf& Certificados() const {
        return const_cast<TConfiguracoes*>(this)->Certificados();
    }
    const TArquivosConf& Arquivos() const { return const_cast<TConfiguracoes*>(this)->Arquivos(); }
    const TRespTecConf& RespTec() const { return const_cast<TConfiguracoes*>(this)->RespTec(); }

    // INI section of the family's own keys; empty in the base ("NFe" for NF-e): then only the
    // "DFe" and "Proxy" sections are written and read.
    QString SessaoIni() const { return m_sessaoIni; }
    void SetSessaoIni(const QString& v) { m_sessaoIni = v; }
    // Set: the certificate and proxy passwords go into the INI text, enciphered with the
    // installation's cipher (KdCrypt, key file apart). Empty: they are left out.
    QString ChaveCrypt() const { return m_chaveCrypt; }
    void SetChaveCrypt(const QString& v) { m_chaveCrypt = v; }
    // Subfolder of the program's schema copy for this family ("nfe", "cte", "mdfe"); empty in the base.
    virtual QString PastaSchemasFamilia() const { return {}; }

    // Each runs on Geral, WebServices, Certificados, Arquivos and RespTec, in that order.
    virtual void CopiarDe(const TConfiguracoes& origem);
    virtual void SalvarEmIni(TIniFile& ini) const;
    virtual void CarregarDeIni(const TIniFile& ini);

  protected:
    virtual std::unique_ptr<TGeralConf> CriarGeral();
    virtual std::unique_ptr<TWebServicesConf> CriarWebServices();
    virtual std::unique_ptr<TCertificadosConf> CriarCertificados();
    virtual std::unique_ptr<TArquivosConf> CriarArquivos();
    virtual std::unique_ptr<TRespTecConf> CriarRespTec();

  private:
    TMcDFe* m_owner;
    QString m_sessaoIni;
    QString m_chaveCrypt;
    std::unique_ptr<TGeralConf> m_geral;
    std::unique_ptr<TWebServicesConf> m_webServices;
    std::unique_ptr<TCertificadosConf> m_certificados;
    std::unique_ptr<TArquivosConf> m_arquivos;
    std::unique_ptr<TRespTecConf> m_respTec;
};
