#include "nfe/services/McNFeWebServices.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/integrador/McIntegrador.h"
#include "nfe/services/McNFeConsultaCadastro.h"
#include "nfe/services/McNFeEnvioWebService.h"
#include "nfe/services/McNFeInutilizacao.h"
#include "nfe/services/McNFeServicosComum.h"
#include "nfe/services/distribuicao/McNFeDistribuicao.h"
#include "nfe/services/eventos/McNFeServicosEventos.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"

#include <cmath>

namespace nfe {

using servicos::ufDe;

// -------------------------------------------------------------------------------------------- status

TNFeStatusServico::TNFeStatusServico(TMcNFe& owner) : TDFeServicoStatus<TNFeWebService>(owner) {
    TNFeStatusServico::Clear();
}

void TNFeStatusServico::Clear() {
    TDFeServicoStatus<TNFeWebService>::Clear();
    Status = TStatusNFe::stNFeStatusServico;
    Layout = TLayOut::LayNfeStatusServico;
}

void TNFeStatusServico::DefinirServicoEAction() {
    const TConfiguracoesNFe& c = ConfiguracoesNFe();
    const TpcnVersaoDF v = c.Geral().VersaoDF();
    if (v == TpcnVersaoDF::ve400) {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NFeStatusServico4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeStatusServicoNF");
    } else if (c.WebServices().UFCodigo() == 29 && c.Geral().ModeloDF() == TpcnModeloDF::moNFe &&
               v == TpcnVersaoDF::ve310 && c.Geral().FormaEmissao() == TMcTipoEmissao::teNormal) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeStatusServico");
        SoapAction = Servico + QStringLiteral("/NfeStatusServicoNF");
    } else {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeStatusServico2");
        SoapAction = Servico;
    }
}

void TNFeStatusServico::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = NFe().Integrador()) {
        integrador->SetParametro(QStringLiteral("versaoDados"),
                                 VersaoDFToStr(ConfiguracoesNFe().Geral().VersaoDF()));
        integrador->SetNomeMetodo(QStringLiteral("NfeStatusServico2Soap12"),
                                  ConfiguracoesNFe().WebServices().AmbienteCodigo() == 2);
    }
}

QStringList TNFeStatusServico::ElementosResultado() const {
    return {QStringLiteral("nfeStatusServicoNF2Result"), QStringLiteral("NfeStatusServicoNFResult"),
            QStringLiteral("nfeResultMsg")};
}

// One authority farm has answered an hour off outside daylight-saving time.
TDateTime TNFeStatusServico::AjustarRecebimento(const TRetConsStatServ& ret) const {
    if (HostAjusteHorario.isEmpty() || !URL.contains(HostAjusteHorario, Qt::CaseInsensitive) ||
        ret.dhRecbto == 0)
        return ret.dhRecbto;
    // Whole seconds first: a difference of day fractions makes 51 minutes 50.999... of them.
    const TDateTime agora = QDateTimeToDateTime(Relogio::atual().agora());
    const qint64 minutos = std::llround((ret.dhRecbto - agora) * 24 * 60 * 60) / 60;
    if (std::abs(minutos) > 50 && !HorarioDeVerao(ufDe(ret.cUF), ret.dhRecbto))
        return ret.dhRecbto - 1.0 / 24.0;
    return ret.dhRecbto;
}

// ------------------------------------------------------------------------------------------- the set

TWebServices::TWebServices(TMcNFe& owner)
    : StatusServico(owner), Enviar(owner, owner.NotasFiscais()), Retorno(owner, owner.NotasFiscais()),
      Recibo(owner, owner.NotasFiscais()), Consulta(owner, owner.NotasFiscais()),
      Inutilizacao(std::make_unique<TNFeInutilizacao>(owner)),
      ConsultaCadastro(std::make_unique<TNFeConsultaCadastro>(owner)),
      EnvEvento(std::make_unique<TNFeEnvEvento>(owner, owner.EventoNFe())),
      AdministrarCSCNFCe(std::make_unique<TAdministrarCSCNFCe>(owner)),
      DistribuicaoDFe(std::make_unique<TDistribuicaoDFe>(owner)),
      EnvioWebService(std::make_unique<TNFeEnvioWebService>(owner)), m_owner(owner) {}

TWebServices::~TWebServices() = default;

bool TWebServices::EnviaNFe(const QString& lote, bool sincrono, bool zipado) {
    Enviar.Clear();
    Retorno.Clear();
    Enviar.Lote = lote;
    Enviar.Sincrono = sincrono;
    Enviar.Zipado = zipado;
    if (!Enviar.Executar())
        m_owner.LancarErro(Enviar.Msg);
    if (Enviar.Sincrono && (Enviar.Recibo.trimmed().isEmpty() || Enviar.cStat != 103))
        return true;
    Retorno.Recibo = Enviar.Recibo;
    if (!Retorno.Executar())
        m_owner.LancarErro(Retorno.Msg);
    return true;
}

} // namespace nfe
