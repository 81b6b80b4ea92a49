#include "cte/services/McCTeWebService.h"

namespace cte {

namespace {

const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

} // namespace

QString TCTeWebService::VersaoTexto(double versao) {
    return QString::number(versao, 'f', 2);
}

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
    VersaoServico = VersaoTexto(versao);
}

void TCTeWebService::FinalizarServico() {
    m_cte.SetStatus(TStatusCTe::stcOcioso);
}

QString TCTeWebService::GerarVersaoDadosSoap() {
    if (VersaoServico.isEmpty())
        VersaoServico = m_cte.VersaoServicoDoLayout(Layout);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

QString TCTeWebService::PrefixoSoapDoEstado() const {
    return ConfiguracoesCTe().WebServices().UFCodigo() == 51 ? QStringLiteral("soap")
                                                             : QStringLiteral("soap12");
}

void TCTeWebService::DefinirEnvelopeSemCabecalho(const QString& elementoCorpo, const QString& prefixo) {
    const QString prefixoAntes = PrefixoSoap;
    const QString atributosAntes = AtributosEnvelope;
    const QString cabecalhoAntes = ElementoCabecalho;
    const QString corpoAntes = ElementoCorpo;
    PrefixoSoap = prefixo;
    AtributosEnvelope = QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:%1=\"%2\"")
                            .arg(prefixo, kSoap12);
    ElementoCabecalho.clear();
    ElementoCorpo = elementoCorpo;
    TDFeWebService::DefinirEnvelopeSoap();
    PrefixoSoap = prefixoAntes;
    AtributosEnvelope = atributosAntes;
    ElementoCabecalho = cabecalhoAntes;
    ElementoCorpo = corpoAntes;
}

void TCTeWebService::ConferirAmbiente(TMcTipoAmbiente ambienteDocumento) const {
    if (ambienteDocumento != ConfiguracoesCTe().WebServices().Ambiente())
        throw EMcCTeException(
            QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                           "(Configuracoes.WebServices.Ambiente)"));
}

void TCTeWebService::ConferirTamanhoDadosMsg() {
    TDFeWebService::ConferirTamanhoDadosMsg(kTamanhoMaximoDadosMsg);
}

} // namespace cte
