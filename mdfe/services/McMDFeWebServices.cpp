#include "mdfe/services/McMDFeWebServices.h"

namespace mdfe {

// ------------------------------------------------------------------------------------ the MDF-e base

TMDFeWebService::TMDFeWebService(TMcMDFe& owner) : TDFeWebService(owner), m_mdfe(owner) {
    ElementoCabecalho = QStringLiteral("mdfeCabecMsg");
    ElementoCorpo = QStringLiteral("mdfeDadosMsg");
}

void TMDFeWebService::Clear() {
    TDFeWebService::Clear();
    Status = TStatusMDFe::stmOcioso;
    m_mdfe.SSL().SetUseCertificateHTTP(true);
}

void TMDFeWebService::InicializarServico() {
    TDFeWebService::InicializarServico();
    m_mdfe.SetStatus(Status);
}

void TMDFeWebService::DefinirURL() {
    URL.clear();
    VersaoServico.clear();
    double versao = 0;
    m_mdfe.URLServicoDoLayout(Layout, versao, URL);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TMDFeWebService::FinalizarServico() {
    m_mdfe.SetStatus(TStatusMDFe::stmOcioso);
}

QString TMDFeWebService::GerarVersaoDadosSoap() {
    if (VersaoServico.isEmpty())
        VersaoServico = m_mdfe.VersaoServicoDoLayout(Layout);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

// ---------------------------------------------------------------------------------------- status

TMDFeStatusServico::TMDFeStatusServico(TMcMDFe& owner) : TDFeServicoStatus<TMDFeWebService>(owner) {
    TMDFeStatusServico::Clear();
}

void TMDFeStatusServico::Clear() {
    TDFeServicoStatus<TMDFeWebService>::Clear();
    Status = TStatusMDFe::stmStatusServico;
    Layout = TLayOutMDFe::LayMDFeStatusServico;
}

void TMDFeStatusServico::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("MDFeStatusServico");
    SoapAction = Servico + QStringLiteral("/mdfeStatusServicoMDF");
}

// -------------------------------------------------------------------------------------- the set

TWebServices::TWebServices(TMcMDFe& owner) : m_statusServico(std::make_unique<TMDFeStatusServico>(owner)) {}

TWebServices::~TWebServices() = default;

} // namespace mdfe
