#include "cte/services/McCTeWebServices.h"

#include "cte/services/McCTeConsulta.h"
#include "cte/services/McCTeEnvioWebService.h"
#include "cte/services/McCTeRecepcao.h"
#include "cte/services/distribuicao/McCTeDistribuicao.h"
#include "cte/services/eventos/McCTeServicosEventos.h"
#include "dfe/soap/McDFeSequenciaEnvio.h"

namespace cte {

// ---------------------------------------------------------------------------------------- status

TCTeStatusServico::TCTeStatusServico(TMcCTe& owner) : TDFeServicoStatus<TCTeWebService>(owner) {
    TCTeStatusServico::Clear();
}

void TCTeStatusServico::Clear() {
    TDFeServicoStatus<TCTeWebService>::Clear();
    Status = TStatusCTe::stcStatusServico;
    Layout = TLayOutCTe::LayCTeStatusServico;
}

void TCTeStatusServico::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() +
              (SemCabecalho() ? QStringLiteral("CTeStatusServicoV4") : QStringLiteral("CteStatusServico"));
    SoapAction = Servico + QStringLiteral("/cteStatusServicoCT");
}

void TCTeStatusServico::DefinirURL() {
    TCTeWebService::DefinirURL();
    DefinirCabecalhoPorVersao();
}

QStringList TCTeStatusServico::ElementosResultado() const {
    // The 4.00 services answer in cteResultMsg; the older ones in the operation's result.
    return {QStringLiteral("cteStatusServicoCTResult"), QStringLiteral("cteResultMsg")};
}

QByteArray TCTeStatusServico::AjustarResposta(const QByteArray& ret) const {
    return QByteArray(ret).replace("retConsStatServCte", "retConsStatServCTe");
}

// ------------------------------------------------------------------------------------------ the set

TWebServices::TWebServices(TMcCTe& owner)
    : StatusServico(owner), Inutilizacao(owner), ConsultaCadastro(owner),
      DistribuicaoDFe(std::make_unique<TDistribuicaoDFe>(owner)),
      EnvioWebService(std::make_unique<TCTeEnvioWebService>(owner)), m_owner(owner) {}

TWebServices::~TWebServices() = default;

void TWebServices::InstalarRecepcao(std::unique_ptr<TCTeRecepcaoLote> enviar,
                                    std::unique_ptr<TCTeRetRecepcaoLote> retorno) {
    Enviar = std::move(enviar);
    Retorno = std::move(retorno);
}

void TWebServices::exigirRecepcao() const {
    if (!Enviar || !Retorno)
        throw EMcCTeException(QStringLiteral("Serviço de recepção de CT-e não disponível"));
}

bool TWebServices::Envia(const QString& lote, bool sincrono) {
    exigirRecepcao();
    Enviar->Clear();
    Retorno->Clear();
    Enviar->Lote = lote;
    Enviar->Sincrono = sincrono;
    return EnviarEAcompanharRecibo(m_owner, *Enviar, *Retorno, 103, {}, TConsultaDoLote::SempreAssincrono);
}

bool TWebServices::EnviaOS(const QString& lote) {
    exigirRecepcao();
    Enviar->Clear();
    Retorno->Clear();
    Enviar->Lote = lote;
    if (!Enviar->Executar())
        m_owner.LancarErro(Enviar->Msg);
    return true;
}

} // namespace cte
