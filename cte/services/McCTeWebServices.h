#pragma once
// The CT-e web services over the framework's SOAP template. TCTeWebService is what every CT-e service
// shares: the header and body elements by layout version, the address and version of its layout through
// the component, the versaoDados header part, the component's status following the run, the envelope
// the services that build their own use (with the "soap" prefix Mato Grosso's event service wants), and
// the reception's checks of a request (environment of the document, size of the message).
//
// Here too: the status call, the voiding of numbers (layouts before 4.00), the register lookup, and the
// service set TWebServices with the two send sequences. Events are in eventos/McCTeServicosEventos.h,
// distribution in distribuicao/McCTeDistribuicao.h, the generic sending in McCTeEnvioWebService.h, the
// situation consultation in McCTeConsulta.h, reception and receipt in McCTeRecepcao.h; they plug into
// the set (see TWebServices).
#include "cte/services/McCTe.h"
#include "dfe/soap/McDFeConsultaCadastro.h"
#include "dfe/soap/McDFeServicoStatus.h"
#include "dfe/soap/McDFeWebService.h"

#include <memory>

namespace cte {

class TCTeWebService : public TDFeWebService {
  public:
    explicit TCTeWebService(TMcCTe& owner);
    const char* ClassName() const override { return "TCTeWebService"; }
    void Clear() override;

    TStatusCTe Status = TStatusCTe::stcOcioso;
    TLayOutCTe Layout = TLayOutCTe::LayCTeStatusServico;

    // Largest request message the reception takes, in characters, measured as sent (compressed).
    static constexpr qsizetype kTamanhoMaximoDadosMsg = 512000;

    // The reception's checks of what it is about to send. A document whose tpAmb is not the configured
    // environment raises EMcCTeException before anything goes out.
    void ConferirAmbiente(TMcTipoAmbiente ambienteDocumento) const;

  protected:
    TMcCTe& CTe() const { return m_cte; }
    TConfiguracoesCTe& ConfiguracoesCTe() const { return m_cte.Configuracoes(); }
    // Layout 4.00 and later send no SOAP header.
    bool SemCabecalho() const { return ConfiguracoesCTe().Geral().VersaoDF() > TVersaoCTe::ve300; }
    // The header element by layout: none from 4.00 on, "cteCabecMsg" before.
    void DefinirCabecalhoPorVersao() {
        ElementoCabecalho = SemCabecalho() ? QString() : QStringLiteral("cteCabecMsg");
    }
    void InicializarServico() override;
    void DefinirURL() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    // The envelope prefix of the services that take it by state: "soap" for Mato Grosso (code 51),
    // "soap12" elsewhere; the namespace is SOAP 1.2 either way.
    QString PrefixoSoapDoEstado() const;
    // An envelope without header, the xsi/xsd declarations and `prefixo` bound to SOAP 1.2, whose body
    // holds `elementoCorpo` (xmlns = Servico) around DadosMsg.
    void DefinirEnvelopeSemCabecalho(const QString& elementoCorpo, const QString& prefixo);

    // A DadosMsg longer than the limit is reported through LancarErro with its size in Kbytes.
    void ConferirTamanhoDadosMsg();

  private:
    TMcCTe& m_cte;
};

// ------------------------------------------------------------------------------------------ status

class TCTeStatusServico : public TDFeServicoStatus<TCTeWebService> {
  public:
    explicit TCTeStatusServico(TMcCTe& owner);
    const char* ClassName() const override { return "TCTeStatusServico"; }
    void Clear() override;

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    // Layout 4.00: "CTe" with the state; the older layouts: "Cte" without it.
    QString SufixoTag() const override {
        return SemCabecalho() ? QStringLiteral("CTe") : QStringLiteral("Cte");
    }
    bool IncluirCUF() const override { return SemCabecalho(); }
    QStringList ElementosResultado() const override;
    QByteArray AjustarResposta(const QByteArray& ret) const override;
    bool EmOperacao(int codigo) const override { return codigo == 107 || codigo == 113; }
};

// ---------------------------------------------------------------------------------------- voiding

// Voids a range of CT-e numbers (layouts before 4.00; 4.00 withdrew the service). True when the
// authority granted it (102); a range it had already voided (682) still gets its ProcInutCTe built and
// saved, and answers false.
class TCTeInutilizacao : public TCTeWebService {
  public:
    explicit TCTeInutilizacao(TMcCTe& owner);
    const char* ClassName() const override { return "TCTeInutilizacao"; }
    void Clear() override;

    // Inputs: they survive a Clear.
    QString CNPJ;
    int Modelo = 57;
    int Serie = 0;
    int Ano = 0; // four digits or two
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    QString Justificativa;

    // The request's infInut Id, and the answer.
    QString Id;
    QString Protocolo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto = 0;
    // Folder and name of the ProcInutCTe file, and its text.
    QString NomeArquivo;
    QString XMLProcInut;

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    // The Id's digits: the request and answer files are named after the range.
    QString GerarPrefixoArquivo() override;
};

// -------------------------------------------------------------------------------- register lookup

// The taxpayer register of a state by IE, CNPJ or CPF, through the NF-e register services, on the
// shared mechanism. True when one or more registrations were found (111, 112); they are in RetConsCad.
// An empty UF asks the configured state (and keeps it). Its envelope is its own: no header, the message
// always in nfeDadosMsg.
class TCTeConsultaCadastro : public TDFeConsultaCadastro<TCTeWebService> {
  public:
    explicit TCTeConsultaCadastro(TMcCTe& owner);
    ~TCTeConsultaCadastro() override;
    const char* ClassName() const override { return "TCTeConsultaCadastro"; }
    void Clear() override;

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosIntegrador() override;
    void DefinirEnvelopeSoap() override;
    // Layout 3.00 or later.
    bool CorpoMT() const override;
    QStringList ElementosResultado() const override;
};

// ------------------------------------------------------------------------------------------ the set

// What the send sequences ask of the reception and of its receipt polling. The reception module's
// TCTeRecepcao and TCTeRetRecepcao derive from these and are installed into the set with
// TWebServices::InstalarRecepcao.
class TCTeRecepcaoLote : public TCTeWebService {
  public:
    using TCTeWebService::TCTeWebService;
    QString Lote;
    // Asked by the caller; the reception may turn a batch synchronous by layout (4.00 always is).
    bool Sincrono = false;
    QString Recibo;
    int cStat = 0;
};

class TCTeRetRecepcaoLote : public TCTeWebService {
  public:
    using TCTeWebService::TCTeWebService;
    QString Recibo;
};

class TDistribuicaoDFe;
class TCTeEnvioWebService;
class TCTeConsulta;
class TCTeEnvEvento;
class TCTeRecibo;

class TWebServices {
  public:
    explicit TWebServices(TMcCTe& owner);
    ~TWebServices();
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    TCTeStatusServico StatusServico;
    // Null until the reception module installs them.
    std::unique_ptr<TCTeRecepcaoLote> Enviar;
    std::unique_ptr<TCTeRetRecepcaoLote> Retorno;
    TCTeInutilizacao Inutilizacao;
    TCTeConsultaCadastro ConsultaCadastro;
    std::unique_ptr<TDistribuicaoDFe> DistribuicaoDFe;
    std::unique_ptr<TCTeEnvioWebService> EnvioWebService;
    // Made by the component with its documents and event batch.
    std::unique_ptr<TCTeRecibo> Recibo;
    std::unique_ptr<TCTeConsulta> Consulta;
    std::unique_ptr<TCTeEnvEvento> EnvEvento;

    void InstalarRecepcao(std::unique_ptr<TCTeRecepcaoLote> enviar,
                          std::unique_ptr<TCTeRetRecepcaoLote> retorno);

    // CT-e: the reception, then, for a batch the authority took (103) with a receipt, its polling. A
    // failed run is reported with its Msg through LancarErro.
    bool Envia(const QString& lote, bool sincrono);
    // CT-e OS: the reception alone, never polled.
    bool EnviaOS(const QString& lote);

  private:
    void exigirRecepcao() const;
    TMcCTe& m_owner;
};

} // namespace cte
