#pragma once
// The MDF-e web services over the framework's SOAP template. TMDFeWebService is what every MDF-e service
// shares: the header and body elements, the address and version of its layout through the component,
// the versaoDados header part, the component's status following the run, and the reception's checks of
// what it sends (environment of the manifest, size of the message).
//
// The services: status, reception (always synchronous), the receipt polling that follows a batch the
// authority took for later (103), the stand-alone receipt query, the situation of one manifest, the
// manifests not closed; events (services/eventos) and distribution with the generic sending
// (services/distribuicao) build on TMDFeWebService. TWebServices holds one of each and the send sequence
// the component's Enviar runs.
#include "dfe/mensagens/McDFeRetornos.h"
#include "dfe/soap/McDFeConsultaSituacao.h"
#include "dfe/soap/McDFeServicoStatus.h"
#include "dfe/soap/McDFeWebService.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"
#include "mdfe/services/eventos/McMDFeProcInfraSA.h"
#include "mdfe/services/eventos/McMDFeRetConsNaoEnc.h"
#include "mdfe/services/eventos/McMDFeRetConsSit.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"

#include <QStringList>

#include <cstdint>
#include <memory>

namespace mdfe {

class TManifesto;
class TManifestos;
// Declared in services/eventos/McMDFeServicosEventos.h, services/distribuicao/McMDFeDistribuicao.h and
// services/McMDFeEnvioWebService.h.
class TMDFeEnvEvento;
class TDistribuicaoDFe;
class TMDFeEnvioWebService;

class TMDFeWebService : public TDFeWebService {
  public:
    explicit TMDFeWebService(TMcMDFe& owner);
    const char* ClassName() const override { return "TMDFeWebService"; }
    void Clear() override;

    TStatusMDFe Status = TStatusMDFe::stmOcioso;
    TLayOutMDFe Layout = TLayOutMDFe::LayMDFeStatusServico;

    // Largest request message the reception takes, in characters, measured as sent (compressed).
    static constexpr qsizetype kTamanhoMaximoDadosMsg = 2097152;

  protected:
    TMcMDFe& MDFe() const { return m_mdfe; }
    TConfiguracoesMDFe& ConfiguracoesMDFe() const { return m_mdfe.Configuracoes(); }
    void InicializarServico() override;
    void DefinirURL() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    // The address of `Layout` for the first manifest's state (else the configured one) and the layout
    // version of the manifest (else the configured one). With a manifest whose tpAmb is not the
    // configured environment, raises EMcMDFeException before anything goes out.
    void DefinirURLDoManifesto(const TManifestos& manifestos, int& cUF);
    // The layout version of the first manifest, else the configured one.
    TVersaoMDFe VersaoDoManifesto(const TManifestos& manifestos) const;

  private:
    TMcMDFe& m_mdfe;
};

// ------------------------------------------------------------------------------------------ status

class TMDFeStatusServico : public TDFeServicoStatus<TMDFeWebService> {
  public:
    explicit TMDFeStatusServico(TMcMDFe& owner);
    const char* ClassName() const override { return "TMDFeStatusServico"; }
    void Clear() override;

  protected:
    void DefinirServicoEAction() override;
    QString SufixoTag() const override { return QStringLiteral("MDFe"); }
    // consStatServMDFe has no state element.
    bool IncluirCUF() const override { return false; }
    // The authority answers in the operation's result; an answer in the generic result element is read too.
    QStringList ElementosResultado() const override {
        return {QStringLiteral("mdfeStatusServicoMDFResult"), QStringLiteral("mdfeResultMsg")};
    }
};

// --------------------------------------------------------------------------------------- reception

// Sends the one manifest loaded, gzipped in Base64, to the synchronous reception. True when the
// authority authorised it (or denied it keeping the protocol): the manifest then holds its protocol and
// becomes its mdfeProc, stored as the file settings say.
class TMDFeRecepcao : public TMDFeWebService {
  public:
    TMDFeRecepcao(TMcMDFe& owner, TManifestos& manifestos);
    ~TMDFeRecepcao() override;
    const char* ClassName() const override { return "TMDFeRecepcao"; }
    void Clear() override;

    // Inputs.
    QString Lote;
    // Asked by the caller; every send is synchronous, so it is on after the initialisation.
    bool Sincrono = true;

    QString Recibo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    TDateTime dhRecbto = 0;
    QString Protocolo;
    QString chMDFe;
    TVersaoMDFe VersaoDF = TVersaoMDFe::ve300;
    QString MsgUnZip;
    std::unique_ptr<TRetConsSitMDFe> RetornoSincrono;

  protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    TManifestos& m_manifestos;
};

// What the receipt services share: the request consReciMDFe and the answer read into RetornoRecibo.
class TMDFeReciboBase : public TMDFeWebService {
  public:
    TMDFeReciboBase(TMcMDFe& owner, TManifestos& manifestos);
    ~TMDFeReciboBase() override;
    void Clear() override;

    QString Recibo; // input
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    TVersaoMDFe VersaoDF = TVersaoMDFe::ve300;
    std::unique_ptr<TRetConsReciDFe> RetornoRecibo;

  protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    // Reads the answer of "mdfeRetRecepcaoResult" into RetornoRecibo and the results; its cStat.
    QByteArray ExtrairResposta() override;
    int LerResposta();
    QString GerarMsgLog() override;
    TManifestos& Manifestos() const { return m_manifestos; }

  private:
    TManifestos& m_manifestos;
};

// The polling after a batch the authority took for later. It queries while the batch is still being
// processed (105), up to Tentativas more times; on a processed batch (104) every loaded manifest named
// by a protocol takes it, and the authorised ones become their mdfeProc. True when at least one loaded
// manifest is authorised.
class TMDFeRetRecepcao : public TMDFeReciboBase {
  public:
    TMDFeRetRecepcao(TMcMDFe& owner, TManifestos& manifestos);
    const char* ClassName() const override { return "TMDFeRetRecepcao"; }
    void Clear() override;
    bool Executar() override;

    QString Protocolo;
    QString ChaveMDFe;
    // Queries made by the last Executar.
    int Consultas = 0;

  protected:
    bool TratarResposta() override;
    void FinalizarServico() override {}
    QString GerarPrefixoArquivo() override { return Recibo.trimmed(); }

  private:
    bool processarProtocolos();
};

// The receipt query on its own: reads the answer and leaves the manifests alone. True on 104.
class TMDFeRecibo : public TMDFeReciboBase {
  public:
    TMDFeRecibo(TMcMDFe& owner, TManifestos& manifestos);
    const char* ClassName() const override { return "TMDFeRecibo"; }
    void Clear() override;

  protected:
    bool TratarResposta() override;
    QString GerarMsgLog() override;
};

// ------------------------------------------------------------------------------------ consultations

// The situation of one manifest by its key. True when it is authorised (or denied), cancelled or
// closed (132); a loaded manifest of that key takes the protocol and becomes its mdfeProc.
class TMDFeConsulta : public TDFeConsultaSituacao<TMDFeWebService> {
  public:
    TMDFeConsulta(TMcMDFe& owner, TManifestos& manifestos);
    ~TMDFeConsulta() override;
    const char* ClassName() const override { return "TMDFeConsulta"; }
    void Clear() override;

    // The key's digits must form a valid access key, else EMcMDFeException "Chave "..." inválida."
    // (the previous key stays).
    QString MDFeChave() const { return m_chave; }
    void SetMDFeChave(const QString& chave);

    TDateTime DhRecbto = 0;
    QString RetMDFeDFe;
    std::unique_ptr<TProcDFe> protMDFe;
    std::unique_ptr<TRetEventoMDFeCollection> procEventoMDFe;
    TProcInfraSA procInfraSA;
    // The event files the last run wrote.
    QStringList ArquivosEventos;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    // The listed events hold the event and its registration side by side where the answer's schema names
    // one element: each is checked against its own schema, the answer without them against its own.
    TEventosListados EventosListados() const override { return {QStringLiteral("procEventoMDFe")}; }
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override { return m_chave.trimmed(); }

  private:
    void atualizarManifesto(TManifesto& m, const TRetConsSitMDFe& ret, const QString& eventos);
    void extrairEventos();

    TManifestos& m_manifestos;
    QString m_chave;
};

// The issuer's manifests authorised and not yet closed. True on 111 (found) or 112 (none).
class TMDFeConsultaMDFeNaoEnc : public TMDFeWebService {
  public:
    explicit TMDFeConsultaMDFeNaoEnc(TMcMDFe& owner);
    ~TMDFeConsultaMDFeNaoEnc() override;
    const char* ClassName() const override { return "TMDFeConsultaMDFeNaoEnc"; }
    void Clear() override;

    QString CNPJCPF; // input: only its digits are sent
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString MensagemRetorno;
    std::unique_ptr<TRetInfMDFeCollection> InfMDFe;
    std::unique_ptr<TRetConsMDFeNaoEnc> RetConsMDFeNaoEnc;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception&) override;
};

// -------------------------------------------------------------------------------------- the set

// The component's services, one object each, living as long as the component's set.
class TWebServices {
  public:
    explicit TWebServices(TMcMDFe& owner);
    ~TWebServices();
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    TMDFeStatusServico& StatusServico() { return *m_statusServico; }
    TMDFeRecepcao& Enviar() { return *m_enviar; }
    TMDFeRetRecepcao& Retorno() { return *m_retorno; }
    TMDFeRecibo& Recibo() { return *m_recibo; }
    TMDFeConsulta& Consulta() { return *m_consulta; }
    TMDFeEnvEvento& EnvEvento() { return *m_envEvento; }
    TMDFeConsultaMDFeNaoEnc& ConsMDFeNaoEnc() { return *m_consMDFeNaoEnc; }
    TDistribuicaoDFe& DistribuicaoDFe() { return *m_distribuicaoDFe; }
    TMDFeEnvioWebService& EnvioWebService() { return *m_envioWebService; }

    // Sends the manifest; the receipt is polled only when the authority took it for later (103 with a
    // receipt number), whatever `sincrono` says, so an authorised manifest never ends in an error. A
    // failed send or polling raises through LancarErro with its Msg; Retorno holds the send's results
    // whenever no polling ran.
    bool EnviaMDFe(const QString& lote, bool sincrono);

  private:
    void copiarEnvioParaRetorno();

    TMcMDFe& m_owner;
    std::unique_ptr<TMDFeStatusServico> m_statusServico;
    std::unique_ptr<TMDFeRecepcao> m_enviar;
    std::unique_ptr<TMDFeRetRecepcao> m_retorno;
    std::unique_ptr<TMDFeRecibo> m_recibo;
    std::unique_ptr<TMDFeConsulta> m_consulta;
    std::unique_ptr<TMDFeEnvEvento> m_envEvento;
    std::unique_ptr<TMDFeConsultaMDFeNaoEnc> m_consMDFeNaoEnc;
    std::unique_ptr<TDistribuicaoDFe> m_distribuicaoDFe;
    std::unique_ptr<TMDFeEnvioWebService> m_envioWebService;
};

} // namespace mdfe
