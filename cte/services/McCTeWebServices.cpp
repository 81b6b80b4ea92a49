#include "cte/services/McCTeWebServices.h"

#include "cte/services/McCTeConsulta.h"
#include "cte/services/McCTeEnvioWebService.h"
#include "cte/services/McCTeRecepcao.h"
#include "cte/services/distribuicao/McCTeDistribuicao.h"
#include "cte/services/eventos/McCTeServicosEventos.h"
#include "cte/services/pcteInutCTe.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/integrador/McIntegrador.h"
#include "dfe/soap/McDFeSequenciaEnvio.h"
#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

namespace cte {

namespace {

const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

QString versaoTexto(double v) {
    return QString::number(v, 'f', 2);
}

} // namespace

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
    VersaoServico = versaoTexto(versao);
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

// ---------------------------------------------------------------------------------------- voiding

TCTeInutilizacao::TCTeInutilizacao(TMcCTe& owner) : TCTeWebService(owner) {
    TCTeInutilizacao::Clear();
}

void TCTeInutilizacao::Clear() {
    TCTeWebService::Clear();
    Status = TStatusCTe::stcInutilizacao;
    Layout = TLayOutCTe::LayCTeInutilizacao;
    ArqEnv = QStringLiteral("ped-inu");
    ArqResp = QStringLiteral("inu");
    verAplic.clear();
    xMotivo.clear();
    versao.clear();
    XMLProcInut.clear();
    cStat = 0;
    dhRecbto = 0;
    tpAmb = ConfiguracoesCTe().WebServices().Ambiente();
    cUF = ConfiguracoesCTe().WebServices().UFCodigo();
}

void TCTeInutilizacao::DefinirURL() {
    DefinirCabecalhoPorVersao();
    URL.clear();
    VersaoServico.clear();
    bool ok = false;
    const TModeloCTe modelo = StrToModeloCTe(ok, QString::number(Modelo));
    if (!ok)
        throw EMcCTeException(QStringLiteral("Modelo Inválido: ") + QString::number(Modelo));
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    double versao = VersaoCTeToDbl(c.Geral().VersaoDF());
    CTe().ObterURLDoIni(ModeloCTeToPrefixo(modelo), c.WebServices().UF(), c.WebServices().Ambiente(),
                        LayOutCTeToServico(TLayOutCTe::LayCTeInutilizacao), versao, URL);
    VersaoServico = versaoTexto(versao);
}

void TCTeInutilizacao::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("CteInutilizacao");
    SoapAction = Servico + QStringLiteral("/cteInutilizacaoCT");
}

void TCTeInutilizacao::DefinirDadosMsg() {
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    if (c.Geral().VersaoDF() == TVersaoCTe::ve400)
        throw EMcCTeException(
            QStringLiteral("A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."));
    // Written on the component's own request, so that the caller reads its alerts and the DACTE printer
    // prints the last voiding; the previous answer goes with it.
    TinutCTe& inut = CTe().InutCTe();
    inut.RetInutCTe() = TRetInutCTe();
    inut.Signature().URI.clear(); // signed below, never with a block of its own
    inut.tpAmb = c.WebServices().Ambiente();
    inut.cUF = c.WebServices().UFCodigo();
    inut.ano = Ano;
    inut.CNPJ = CNPJ;
    inut.modelo = Modelo;
    inut.serie = Serie;
    inut.nCTIni = NumeroInicial;
    inut.nCTFin = NumeroFinal;
    inut.xJust = Justificativa;
    inut.Versao = VersaoServico;
    ConfigurarOpcoesGerador(inut.Gerador().Opcoes);
    // The alerts stay in the generator: the authority's answer decides.
    inut.GerarXML();
    AssinarDados(inut.Gerador().ArquivoFormatoXML.toUtf8(), QStringLiteral("inutCTe"),
                 QStringLiteral("infInut"), QStringLiteral("Falha ao assinar Inutilização de numeração."));
    Id = inut.Id;
}

QByteArray TCTeInutilizacao::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("cteInutilizacaoCTResult"), QStringLiteral("cteResultMsg")});
}

bool TCTeInutilizacao::TratarResposta() {
    TRetInutCTe ret;
    ret.XmlRetorno = QString::fromUtf8(RetWS);
    ret.LerXml();
    versao = ret.versao;
    tpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = ret.dhRecbto;
    Protocolo = ret.nProt;
    Msg = xMotivo;

    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    const QString divergentes =
        cStat == 102 || cStat == 682
            ? DivergenciasInutilizacao(RetWS, QStringLiteral("CTe"),
                                       {c.WebServices().Ambiente(), c.WebServices().UFCodigo(), Ano, CNPJ,
                                        Modelo, Serie, NumeroInicial, NumeroFinal},
                                       cStat == 102)
            : QString();
    if (!divergentes.isEmpty()) {
        // Nothing of another request's answer is kept, on the service or on the component.
        Protocolo.clear();
        Msg = MsgInutilizacaoDivergente(divergentes);
        return false;
    }
    if (cStat == 102 || cStat == 682) {
        XMLProcInut = MontarProcInut(QStringLiteral("ProcInutCTe"), VersaoServico,
                                     QString::fromLatin1(kCTeNamespace), DadosMsg, RetWS);
        TArquivosConfCTe& a = ConfiguracoesCTe().Arquivos();
        const QString pasta =
            a.PastaInutilizacao(a.SepararPorCNPJ() ? util::CNPJouCPFCompacto(CNPJ) : QString(), QString(), 0);
        const QString nome = GerarPrefixoArquivo() + QStringLiteral("-procInutCTe.xml");
        NomeArquivo = pasta + u'/' + nome;
        if (a.Salvar())
            CTe().SalvarArquivoXml(nome, XMLProcInut.toUtf8(), pasta);
    }
    // The component's request keeps the answer; read from the processed voiding when there is one, it
    // also holds the justification and the Id the request carried.
    TRetInutCTe& doComponente = CTe().InutCTe().RetInutCTe();
    doComponente = ret;
    if (!XMLProcInut.isEmpty()) {
        doComponente.XmlRetorno = XMLProcInut;
        doComponente.LerXml();
    }
    return cStat == 102;
}

QString TCTeInutilizacao::GerarMsgLog() {
    return MsgLogInutilizacao(versao, tpAmb, verAplic, cStat, xMotivo, cUF, dhRecbto);
}

QString TCTeInutilizacao::GerarPrefixoArquivo() {
    const QString digitos = util::TextoId(Id).trimmed();
    return digitos.isEmpty() ? TCTeWebService::GerarPrefixoArquivo() : digitos;
}

// -------------------------------------------------------------------------------- register lookup

TCTeConsultaCadastro::TCTeConsultaCadastro(TMcCTe& owner) : TDFeConsultaCadastro<TCTeWebService>(owner) {
    TCTeConsultaCadastro::Clear();
}

TCTeConsultaCadastro::~TCTeConsultaCadastro() = default;

void TCTeConsultaCadastro::Clear() {
    TDFeConsultaCadastro<TCTeWebService>::Clear();
    Status = TStatusCTe::stcCadastro;
    Layout = TLayOutCTe::LayCTeCadastro;
}

bool TCTeConsultaCadastro::CorpoMT() const {
    return ConfiguracoesCTe().Geral().VersaoDF() >= TVersaoCTe::ve300 && UF.trimmed().toUpper() == u"MT";
}

QStringList TCTeConsultaCadastro::ElementosResultado() const {
    return {QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
            QStringLiteral("consultaCadastro4Result")};
}

void TCTeConsultaCadastro::DefinirURL() {
    DefinirCabecalhoPorVersao();
    VersaoServico.clear();
    URL.clear();
    // The table's section may name the namespace and action; otherwise the defaults apply.
    Servico.clear();
    SoapAction.clear();
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    if (UF.isEmpty())
        UF = c.WebServices().UF();
    double versao = VersaoCTeToDbl(c.Geral().VersaoDF());
    CTe().ObterServicoDoIni(CTe().ObterNomeModelo(), UF, c.WebServices().Ambiente(),
                            LayOutCTeToServico(TLayOutCTe::LayCTeCadastro), versao, URL, Servico, SoapAction);
    VersaoServico = versaoTexto(versao);
}

void TCTeConsultaCadastro::DefinirServicoEAction() {
    const QString wsdl = QString::fromLatin1(kConsCadNamespace) + QStringLiteral("/wsdl/");
    if (ConfiguracoesCTe().Geral().VersaoDF() >= TVersaoCTe::ve300) {
        if (Servico.isEmpty())
            Servico = wsdl + QStringLiteral("CadConsultaCadastro4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/consultaCadastro");
        return;
    }
    Servico = wsdl + QStringLiteral("CadConsultaCadastro2");
    SoapAction = Servico;
}

void TCTeConsultaCadastro::DefinirDadosIntegrador() {
    TCTeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = CTe().Integrador()) {
        integrador->SetParametro(QStringLiteral("versaoDados"),
                                 VersaoCTeToStr(ConfiguracoesCTe().Geral().VersaoDF()));
        integrador->SetNomeMetodo(QStringLiteral("CadConsultaCadastro2Soap12"),
                                  ConfiguracoesCTe().WebServices().AmbienteCodigo() == 2);
    }
}

void TCTeConsultaCadastro::DefinirEnvelopeSoap() {
    DefinirEnvelopeSemCabecalho(QStringLiteral("nfeDadosMsg"), QStringLiteral("soap12"));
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
