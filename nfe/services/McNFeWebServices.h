#pragma once
// The NF-e service set TWebServices with the front door that sends a batch, and the service status. The
// service base TNFeWebService is in McNFeWebService.h, reception and receipt in McNFeRecepcao.h, the
// situation consultation in McNFeConsulta.h, the voiding of numbers in McNFeInutilizacao.h, the register
// lookup in McNFeConsultaCadastro.h; events in eventos/McNFeServicosEventos.h, distribution in
// distribuicao/McNFeDistribuicao.h, the generic sending in McNFeEnvioWebService.h; they plug into the set
// (see TWebServices).
#include "dfe/mensagens/McDFeStatusServico.h"
#include "dfe/soap/McDFeServicoStatus.h"
#include "nfe/services/McNFeConsulta.h"
#include "nfe/services/McNFeRecepcao.h"
#include "nfe/services/McNFeWebService.h"

#include <memory>

namespace nfe {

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
    // Distribution by NSU (nfe/services/distribuicao).
    std::unique_ptr<TDistribuicaoDFe> DistribuicaoDFe;
    std::unique_ptr<TNFeEnvioWebService> EnvioWebService;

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
