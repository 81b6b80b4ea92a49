#pragma once
// The NF-e services over the framework's SOAP template: the NF-e base (status shown on the component,
// SOAP header by layout, file names that never overwrite each other), the service status, batch
// sending with the synchronous answer, receipt polling, the stand-alone receipt query and the protocol
// consultation; and the service set that holds one of each with the front door that sends a batch.
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "dfe/mensagens/McDFeRetornos.h"
#include "dfe/mensagens/McDFeStatusServico.h"
#include "dfe/soap/McDFeConsultaSituacao.h"
#include "dfe/soap/McDFeServicoStatus.h"
#include "dfe/soap/McDFeWebService.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/eventos/McNFeRetEnvEvento.h"

#include <memory>
#include <vector>

namespace nfe {

// ---------------------------------------------------------------------------------- shared messages

// The text with the shop's CSC and every token-like element removed, so an answer can go into an
// error message or a log.
QString SemSegredos(const QString& texto, const QString& csc);

// ------------------------------------------------------------------------------------- the NF-e base

class TNFeWebService : public TDFeWebService {
  public:
    explicit TNFeWebService(TMcNFe& owner);
    const char* ClassName() const override { return "TNFeWebService"; }
    void Clear() override;

    TStatusNFe Status = TStatusNFe::stNFeOcioso;
    TLayOut Layout = TLayOut::LayNfeStatusServico;

  protected:
    TMcNFe& NFe() const { return m_nfe; }
    TConfiguracoesNFe& ConfiguracoesNFe() const { return m_nfe.Configuracoes(); }
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirDadosIntegrador() override;
    void EnviarDados() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;
    void SalvarArquivoEnvio() override;
    void SalvarArquivoResposta() override;
    void ConferirRespostaVazia() override;
    // The service's own prefix of the saved files; GerarPrefixoArquivo makes it unique.
    virtual QString PrefixoArquivo() { return TDFeWebService::GerarPrefixoArquivo(); }
    QString GerarPrefixoArquivo() override;
    // The model of a key (positions 21-22) when it is 55 or 65, else the configured one.
    TpcnModeloDF ExtrairModeloChaveAcesso(const QString& chave) const;

    TSSLType SSLTypeAnterior = TSSLType::LT_all;
    QString CabecalhoAnterior;

  private:
    TMcNFe& m_nfe;
    QString m_prefixo;
    bool m_salvandoEnvio = false;
};

// ------------------------------------------------------------------------------------ service status

class TNFeStatusServico : public TDFeServicoStatus<TNFeWebService> {
  public:
    explicit TNFeStatusServico(TMcNFe& owner);
    const char* ClassName() const override { return "TNFeStatusServico"; }
    void Clear() override;

    // The host fragment of the authority farm whose receipt time can come one hour off.
    QString HostAjusteHorario = QStringLiteral("svrs.rs.gov.br");

  protected:
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    QString SufixoTag() const override { return {}; }
    QStringList ElementosResultado() const override;
    TDateTime AjustarRecebimento(const TRetConsStatServ& ret) const override;
};

// ----------------------------------------------------------------------- consultation answer (shared)

class TRetCancNFe {
  public:
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    TDateTime dhRecbto = 0;
    int cStat = 0;
    int cUF = 0;
    QString chNFe;
    QString verAplic;
    QString nProt;
    QString xMotivo;
};

// The events of a consultation answer, one procEventoNFe each, read whole by the events module.
class TRetEventoNFeCollectionItem {
  public:
    TRetEventoNFe RetEventoNFe;
};
class TRetEventoNFeCollection : public TListaEvento<TRetEventoNFeCollectionItem> {};

class TRetConsSitNFe {
  public:
    explicit TRetConsSitNFe(const QString& versaoServico);
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto = 0;
    QString chNFe;
    TProcDFe protNFe;
    TRetCancNFe retCancNFe;
    QString nRec;
    QString XMLprotNFe;
    TRetEventoNFeCollection procEventoNFe;
    QString TextoXml;
    bool LerXml();
};

class TConsSitNFe {
  public:
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString chNFe;
    QString Versao;
    QString GerarXML() const;
};

// ------------------------------------------------------------------------------- batch and receipt

// What the synchronous send and the receipt attach to a note.
struct TProtocoloNota {
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    QString chNFe;
    TDateTime dhRecbto = 0;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString XMLprot;
};

// Base of the three batch services: the batch's layout version, the address from the first note.
class TNFeLoteWebService : public TNFeWebService {
  public:
    TNFeLoteWebService(TMcNFe& owner, TNotasFiscais& notas) : TNFeWebService(owner), m_notas(notas) {}
    TpcnVersaoDF VersaoDF = TpcnVersaoDF::ve400;

  protected:
    void InicializarServico() override;
    void DefinirURL() override;
    // The authorisation layout or the old one, for the batch.
    virtual TLayOut LayoutDoLote(bool autorizacao) const = 0;
    // Attaches a protocol to the note (procNFe, nfeProc, files) once the shared check passes: the
    // note's key, environment and digest; else raises EMcNFeException with the reason.
    void AnexarProtocolo(NotaFiscal& nota, const TProtocoloNota& p);
    // Attaches each protocol to the note of its key. One naming no note of the batch, or failing the
    // check, attaches nothing; the others still attach, then one EMcNFeException reports them all.
    void AnexarProtocolos(const std::vector<TProtocoloNota>& protocolos);
    NotaFiscal* NotaDaChave(const QString& chave) const;
    TNotasFiscais& m_notas;
};

class TNFeRecepcao : public TNFeLoteWebService {
  public:
    TNFeRecepcao(TMcNFe& owner, TNotasFiscais& notas);
    ~TNFeRecepcao() override;
    const char* ClassName() const override { return "TNFeRecepcao"; }
    void Clear() override;

    QString Lote;
    QString Recibo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    TDateTime dhRecbto = 0;
    int tMed = 0;
    QString Protocolo;
    bool Sincrono = false;
    bool Zipado = false;
    std::unique_ptr<TRetConsSitNFe> RetornoSincrono;
    std::unique_ptr<TretEnvDFe> Retorno;

  protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString PrefixoArquivo() override;
    TLayOut LayoutDoLote(bool autorizacao) const override {
        return autorizacao ? TLayOut::LayNfeAutorizacao : TLayOut::LayNfeRecepcao;
    }

  private:
    bool sincronoDeFato() const;
    QString chaveSincrona() const;
};

// The receipt query, once for both its uses: asked alone (true when the batch was processed) and
// polled after a send (TNFeRetRecepcao). The answer is read by the shared receipt message.
class TNFeRecibo : public TNFeLoteWebService {
  public:
    TNFeRecibo(TMcNFe& owner, TNotasFiscais& notas);
    ~TNFeRecibo() override;
    const char* ClassName() const override { return "TNFeRecibo"; }
    void Clear() override;

    QString Recibo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString xMsg;
    int cMsg = 0;
    std::unique_ptr<TRetConsReciDFe> Retorno;

  protected:
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    TLayOut LayoutDoLote(bool autorizacao) const override {
        return autorizacao ? TLayOut::LayNfeRetAutorizacao : TLayOut::LayNfeRetRecepcao;
    }
    // Reads the answer into Retorno and the fields; the cStat read.
    int LerResposta();
    // Sets the query's own fields back, its status and layout given.
    void Limpar(TStatusNFe status);
};

// Receipt polling after a send: queries until the batch leaves processing or the retries end, then
// attaches each protocol to its note.
class TNFeRetRecepcao : public TNFeRecibo {
  public:
    TNFeRetRecepcao(TMcNFe& owner, TNotasFiscais& notas);
    ~TNFeRetRecepcao() override;
    const char* ClassName() const override { return "TNFeRetRecepcao"; }
    void Clear() override;
    // Polls until the batch leaves processing or the retries end; true when a note was confirmed.
    bool Executar() override;

    QString Protocolo;
    QString ChaveNFe;
    // Queries made by the last Executar.
    int Consultas = 0;

  protected:
    bool TratarResposta() override;
    void FinalizarServico() override;
    QString GerarMsgLog() override;
    QString PrefixoArquivo() override { return Recibo.trimmed(); }

  private:
    bool conferirProtocolos();
};

// ------------------------------------------------------------------------------------- consultation

class TNFeConsulta : public TDFeConsultaSituacao<TNFeWebService> {
  public:
    TNFeConsulta(TMcNFe& owner, TNotasFiscais& notas);
    ~TNFeConsulta() override;
    const char* ClassName() const override { return "TNFeConsulta"; }
    void Clear() override;

    QString NFeChave() const { return m_chave; }
    // Digits of a valid access key, else EMcNFeException "Chave "<value>" inválida.".
    void SetNFeChave(const QString& chave);

    TDateTime DhRecbto = 0;
    QString XmlNFeDFe;
    std::unique_ptr<TProcNFe> procNFe;
    std::unique_ptr<TRetCancNFe> retCancNFe;
    std::unique_ptr<TRetEventoNFeCollection> procEventoNFe = std::make_unique<TRetEventoNFeCollection>();

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarUFSoap() override;
    QString PrefixoArquivo() override { return m_chave.trimmed(); }

  private:
    void salvarEventos(QString bloco, const QString& versaoBloco);
    QString chaveRespondida() const;
    TNotasFiscais& m_notas;
    QString m_chave;
    QString m_digValProtocolo;
};

// ---------------------------------------------------------------------------------------- the set

class TNFeInutilizacao;
class TNFeConsultaCadastro;
class TNFeEnvEvento;
class TAdministrarCSCNFCe;
class TNFeEnvioWebService;
class TDistribuicaoDFe;

class TWebServices {
  public:
    explicit TWebServices(TMcNFe& owner);
    ~TWebServices();
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    TNFeStatusServico StatusServico;
    TNFeRecepcao Enviar;
    TNFeRetRecepcao Retorno;
    TNFeRecibo Recibo;
    TNFeConsulta Consulta;
    // The events module's services (nfe/services/eventos).
    std::unique_ptr<TNFeInutilizacao> Inutilizacao;
    std::unique_ptr<TNFeConsultaCadastro> ConsultaCadastro;
    std::unique_ptr<TNFeEnvEvento> EnvEvento;
    std::unique_ptr<TAdministrarCSCNFCe> AdministrarCSCNFCe;
    std::unique_ptr<TNFeEnvioWebService> EnvioWebService;
    // Distribution by NSU (nfe/services/distribuicao).
    std::unique_ptr<TDistribuicaoDFe> DistribuicaoDFe;

    // Sends the batch and, when the answer gave a receipt to wait on, polls it. A failure raises
    // through the service's LancarErro with its message.
    bool EnviaNFe(const QString& lote, bool sincrono = false, bool zipado = false);
    // Voids a range of numbers; an invalid CNPJ/CPF or a refusal raises.
    bool InutilizaNFe(const QString& cnpj, const QString& justificativa, int ano, int modelo, int serie,
                      int inicial, int final);

  private:
    TMcNFe& m_owner;
};

} // namespace nfe
