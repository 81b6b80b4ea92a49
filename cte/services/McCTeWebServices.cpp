#include "cte/services/McCTeWebServices.h"

namespace cte {

// ------------------------------------------------------------------------------------- the CT-e base

TCTeWebService::TCTeWebService(TMcCTe& owner) : TDFeWebService(owner), m_cte(owner) {
    ElementoCabecalho = QStringLiteral("cteCabecMsg");
    ElementoCorpo = QStringLiteral("cteDadosMsg");
}

void TCTeWebService::Clear() {
    TDFeWebService::Clear();
    Status = TStatusCTe::stcOcioso;
    m_cte.SSL().SetUseCertificateHTTP(true);
}

void TCTeWebService::InicializarServico() {
    TDFeWebService::InicializarServico();
    m_cte.SetStatus(Status);
}

void TCTeWebService::DefinirURL() {
    URL.clear();
    VersaoServico.clear();
    double versao = 0;
    m_cte.URLServicoDoLayout(Layout, versao, URL);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TCTeWebService::FinalizarServico() {
    m_cte.SetStatus(TStatusCTe::stcOcioso);
}

QString TCTeWebService::GerarVersaoDadosSoap() {
    if (VersaoServico.isEmpty())
        VersaoServico = m_cte.VersaoServicoDoLayout(Layout);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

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
    ElementoCabecalho = SemCabecalho() ? QString() : QStringLiteral("cteCabecMsg");
}

QStringList TCTeStatusServico::ElementosResultado() const {
    // The 4.00 services answer in cteResultMsg; the older ones in the operation's result.
    return {QStringLiteral("cteStatusServicoCTResult"), QStringLiteral("cteResultMsg")};
}

QByteArray TCTeStatusServico::AjustarResposta(const QByteArray& ret) const {
    return QByteArray(ret).replace("retConsStatServCte", "retConsStatServCTe");
}

} // namespace cte
