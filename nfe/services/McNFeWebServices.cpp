#include "nfe/services/McNFeWebServices.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "dfe/eventos/McDFeEventoConferido.h"
#include "dfe/integrador/McIntegrador.h"
#include "dfe/mensagens/McDFeAnexarProtocolo.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "nfe/services/McNFeConsultaCadastro.h"
#include "nfe/services/McNFeEnvioWebService.h"
#include "nfe/services/McNFeInutilizacao.h"
#include "nfe/services/distribuicao/McNFeDistribuicao.h"
#include "nfe/services/eventos/McNFeServicosEventos.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace nfe {

using dfe::xml::AbrirResposta;
using dfe::xml::Atributo;
using dfe::xml::DataHora;
using dfe::xml::Filho;
using dfe::xml::LerCabecalho;
using dfe::xml::Texto;
using dfe::xml::TMensagemXml;

namespace {

const QString kQuebra = QStringLiteral("\r\n");
const QString kNs = QString::fromLatin1(kNFeNamespaceServicos);
const QString kAtributoNs = QStringLiteral("xmlns=\"") + kNs + u'"';

QString versaoTexto(double v) {
    return QString::number(v, 'f', 2);
}

TMcTipoAmbiente ambiente(const QString& t) {
    return t == u"1" ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
}

QString ufDe(int cUF) {
    return CUFtoUF(cUF);
}

} // namespace

QString SemSegredos(const QString& texto, const QString& csc) {
    QString r = texto;
    if (!csc.trimmed().isEmpty())
        r.replace(csc.trimmed(), QStringLiteral("***"));
    static const QRegularExpression token(
        QStringLiteral("<((?:[\\w.-]+:)?(?:CSC|CSRT|token|cToken|hashCSRT)[^>]*)>[^<]*</"),
        QRegularExpression::CaseInsensitiveOption);
    r.replace(token, QStringLiteral("<\\1>***</"));
    return r;
}

// ------------------------------------------------------------------------------------------ messages

QString TConsSitNFe::GerarXML() const {
    return TMensagemXml()
        .Abrir("consSitNFe")
        .AtributosProntos(kAtributoNs)
        .Atributo("versao", Versao)
        .Elemento("tpAmb", TpAmbToStr(tpAmb))
        .Elemento("xServ", QStringLiteral("CONSULTAR"))
        .Elemento("chNFe", chNFe)
        .Texto();
}

TRetConsSitNFe::TRetConsSitNFe(const QString& versaoServico)
    : protNFe(versaoServico, kAtributoNs, QStringLiteral("nfeProc"), QStringLiteral("NFe")) {}

bool TRetConsSitNFe::LerXml() {
    if (TextoXml.isEmpty())
        return false;
    try {
        TMcXmlDocument doc;
        const TMcXmlNode* raiz = AbrirResposta(doc, TextoXml);
        if (!raiz)
            return false;
        const dfe::xml::TCabecalhoResposta c = LerCabecalho(raiz);
        versao = c.versao;
        verAplic = c.verAplic;
        bool ok = false;
        tpAmb = StrToTpAmb(ok, c.tpAmb);
        cUF = c.cUF;
        nRec = Texto(raiz, "nRec");
        // The batch answer carries its receipt inside infRec.
        if (nRec.isEmpty())
            nRec = Texto(Filho(raiz, "infRec"), "nRec");
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        dhRecbto = DataHora(Texto(raiz, "dhRecbto"));
        chNFe = Texto(raiz, "chNFe");
        // A note cancelled by event (135) is answered with its authorisation protocol as well.
        const int comProtocolo[] = {100, 101, 104, 135, 150, 151, 155};
        const TMcXmlNode* prot = Filho(raiz, "protNFe");
        if (prot &&
            std::find(std::begin(comProtocolo), std::end(comProtocolo), cStat) != std::end(comProtocolo)) {
            XMLprotNFe = prot->OuterXml();
            const TMcXmlNode* inf = Filho(prot, "infProt");
            protNFe.tpAmb = ambiente(Texto(inf, "tpAmb"));
            protNFe.verAplic = Texto(inf, "verAplic");
            protNFe.chDFe = Texto(inf, "chNFe");
            protNFe.dhRecbto = DataHora(Texto(inf, "dhRecbto"));
            protNFe.nProt = Texto(inf, "nProt");
            protNFe.digVal = Texto(inf, "digVal");
            protNFe.cStat = Texto(inf, "cStat").toInt();
            protNFe.xMotivo = Texto(inf, "xMotivo");
            protNFe.cMsg = Texto(inf, "cMsg").toInt();
            protNFe.xMsg = Texto(inf, "xMsg");
        }
        retCancNFe.cStat = 0;
        const TMcXmlNode* canc = Filho(Filho(raiz, "retCancNFe"), "infCanc");
        if (canc && (cStat == 101 || cStat == 151 || cStat == 155)) {
            retCancNFe.tpAmb = ambiente(Texto(canc, "tpAmb"));
            retCancNFe.verAplic = Texto(canc, "verAplic");
            retCancNFe.cStat = Texto(canc, "cStat").toInt();
            retCancNFe.xMotivo = Texto(canc, "xMotivo");
            retCancNFe.cUF = Texto(canc, "cUF").toInt();
            retCancNFe.chNFe = Texto(canc, "chNFe");
            retCancNFe.dhRecbto = DataHora(Texto(canc, "dhRecbto"));
            retCancNFe.nProt = Texto(canc, "nProt");
        }
        procEventoNFe.Clear();
        for (const TMcXmlNode* proc : raiz->Children().FindAllByLocalName(QStringLiteral("procEventoNFe"))) {
            TRetEventoNFe& e = procEventoNFe.New()->RetEventoNFe;
            e.XmlRetorno = proc->OuterXml();
            e.LerXml();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ------------------------------------------------------------------------------------------- NF-e base

TNFeWebService::TNFeWebService(TMcNFe& owner) : TDFeWebService(owner), m_nfe(owner) {}

void TNFeWebService::Clear() {
    TDFeWebService::Clear();
    Status = TStatusNFe::stNFeOcioso;
    m_nfe.SSL().SetUseCertificateHTTP(true);
}

void TNFeWebService::InicializarServico() {
    TDFeWebService::InicializarServico();
    SSLTypeAnterior = m_nfe.SSL().SSLType();
    CabecalhoAnterior = ElementoCabecalho;
    if (ConfiguracoesNFe().Geral().VersaoDF() == TpcnVersaoDF::ve400)
        ElementoCabecalho.clear();
    m_nfe.SetStatus(Status);
}

void TNFeWebService::DefinirURL() {
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    double versao = 0;
    m_nfe.ObterServicoDoLayout(Layout, versao, URL, Servico, SoapAction);
    VersaoServico = versaoTexto(versao);
}

void TNFeWebService::DefinirDadosIntegrador() {
    TDFeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = m_nfe.Integrador())
        integrador->SetNomeComponente(m_nfe.ObterNomeModelo().toUpper());
}

void TNFeWebService::EnviarDados() {
    TMcIntegrador* integrador = m_nfe.Integrador();
    // NF-e of model 55 never go through the integrator: only NFC-e do.
    if (integrador && ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFe) {
        m_nfe.SetIntegrador(nullptr);
        try {
            TDFeWebService::EnviarDados();
        } catch (...) {
            m_nfe.SetIntegrador(integrador);
            throw;
        }
        m_nfe.SetIntegrador(integrador);
        return;
    }
    TDFeWebService::EnviarDados();
}

void TNFeWebService::FinalizarServico() {
    m_nfe.SSL().SetSSLType(SSLTypeAnterior);
    ElementoCabecalho = CabecalhoAnterior.isEmpty() ? ElementoCabecalho : CabecalhoAnterior;
    m_nfe.SetStatus(TStatusNFe::stNFeOcioso);
}

QString TNFeWebService::GerarVersaoDadosSoap() {
    if (VersaoServico.isEmpty())
        VersaoServico = m_nfe.LerVersaoDoLayout(Layout);
    return TMensagemXml().Elemento("versaoDados", VersaoServico).Texto();
}

void TNFeWebService::SalvarArquivoEnvio() {
    m_salvandoEnvio = true;
    m_prefixo.clear();
    TDFeWebService::SalvarArquivoEnvio();
    m_salvandoEnvio = false;
}

void TNFeWebService::SalvarArquivoResposta() {
    m_prefixo.clear();
    TDFeWebService::SalvarArquivoResposta();
}

// The service's prefix, with "-2", "-3" ... when an earlier exchange already left files under it: two
// sends of batch "1", or two status queries in one second, keep their own files.
QString TNFeWebService::GerarPrefixoArquivo() {
    if (!m_prefixo.isEmpty())
        return m_prefixo;
    const QString base = PrefixoArquivo();
    const QString fim = m_salvandoEnvio ? ArqEnv : ArqResp;
    const QString pasta = ConfiguracoesNFe().Arquivos().PathSalvar();
    const auto existe = [&](const QString& p) {
        return QFile::exists(pasta + p + u'-' + fim + QStringLiteral(".xml")) ||
               QFile::exists(pasta + p + u'-' + fim + QStringLiteral("-soap.xml"));
    };
    QString prefixo = base;
    for (int n = 2; existe(prefixo); ++n)
        prefixo = base + u'-' + QString::number(n);
    m_prefixo = prefixo;
    return prefixo;
}

void TNFeWebService::ConferirRespostaVazia() {
    if (!RetWS.isEmpty())
        return;
    QString t = QStringLiteral("Erro ao obter resposta do webservice.");
    if (!RetornoWS.isEmpty())
        t += kQuebra + SemSegredos(QString::fromUtf8(RetornoWS), ConfiguracoesNFe().Geral().CSC());
    throw EMcDFeException(t);
}

TpcnModeloDF TNFeWebService::ExtrairModeloChaveAcesso(const QString& chave) const {
    const QString c = chave.trimmed();
    if (!c.isEmpty()) {
        const QString m = c.mid(20, 2);
        if (m == u"55")
            return TpcnModeloDF::moNFe;
        if (m == u"65")
            return TpcnModeloDF::moNFCe;
    }
    return ConfiguracoesNFe().Geral().ModeloDF();
}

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
    const TDateTime agora = QDateTimeToDateTime(Relogio::atual().agora());
    const qint64 minutos = qint64((ret.dhRecbto - agora) * 24 * 60);
    if (std::abs(minutos) > 50 && !HorarioDeVerao(ufDe(ret.cUF), ret.dhRecbto))
        return ret.dhRecbto - 1.0 / 24.0;
    return ret.dhRecbto;
}

// ------------------------------------------------------------------------------------ batch services

void TNFeLoteWebService::InicializarServico() {
    if (m_notas.Count() > 0) {
        bool ok = false;
        VersaoDF = DoubleToVersaoDF(ok, m_notas[0].NFe().infNFe.versao);
    } else {
        VersaoDF = ConfiguracoesNFe().Geral().VersaoDF();
    }
    TNFeWebService::InicializarServico();
    ElementoCabecalho = VersaoDF == TpcnVersaoDF::ve400 ? QString() : CabecalhoAnterior;
}

void TNFeLoteWebService::DefinirURL() {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    TpcnModeloDF modelo = c.Geral().ModeloDF();
    int cUF = c.WebServices().UFCodigo();
    if (m_notas.Count() > 0) {
        const TNFe& n = m_notas[0].NFe();
        modelo = n.Ide.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        cUF = n.Ide.cUF;
        if (n.Ide.tpAmb != c.WebServices().Ambiente())
            throw EMcNFeException(
                QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                               "(Configuracoes.WebServices.Ambiente)"));
    }
    Layout = LayoutDoLote(NFe().UsaLayoutAutorizacao(VersaoDF, modelo, cUF));
    VersaoServico.clear();
    double versao = 0;
    NFe().ObterServicoDoLayout(Layout, modelo, ufDe(cUF), versao, URL, Servico, SoapAction);
    VersaoServico = versaoTexto(versao);
}

NotaFiscal* TNFeLoteWebService::NotaDaChave(const QString& chave) const {
    const QString digitos = util::TextoChave(chave);
    for (const auto& n : m_notas)
        if (n->NumID() == digitos)
            return n.get();
    return nullptr;
}

void TNFeLoteWebService::AnexarProtocolo(NotaFiscal& nota, const TProtocoloNota& p) {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    TDFePassosAnexo passos;
    if (TMcNFe::StatusAutorizado(p.cStat))
        passos.montarProcessado = [&] {
            TProcNFe montador;
            QString assinado = nota.XMLAssinado();
            if (assinado.startsWith(QLatin1String("<?xml")))
                assinado = assinado.mid(assinado.indexOf(QLatin1String("?>")) + 2);
            montador.XML_NFe = assinado;
            montador.XML_Prot = p.XMLprot;
            montador.Versao = VersaoServico;
            return montador.GerarXML() ? montador.Gerador.ArquivoFormatoXML : QString();
        };
    passos.gravar = [&](const QString& processado) {
        nota.NFe().procNFe.XML_Prot = p.XMLprot;
        if (!processado.isEmpty())
            nota.SetXMLOriginal(processado);
    };
    passos.salvar = [&] {
        if (!c.Arquivos().Salvar() || (c.Arquivos().SalvarApenasNFeProcessadas() && !nota.Processada()))
            return;
        if (!nota.NomeArq.isEmpty() && QFile::exists(nota.NomeArq))
            NFe().SalvarArquivoXml(nota.NomeArq, nota.XMLOriginal().toUtf8(), {}, true);
        if (nota.NomeArquivoCompleto() != nota.NomeArq)
            nota.SalvarXml();
    };
    dfe::TCamposProtocolo campos;
    campos.tpAmb = p.tpAmb;
    campos.verAplic = p.verAplic;
    campos.chDFe = p.chNFe;
    campos.dhRecbto = p.dhRecbto;
    campos.nProt = p.nProt;
    campos.digVal = p.digVal;
    campos.cStat = p.cStat;
    campos.xMotivo = p.xMotivo;
    campos.cMsg = p.cMsg;
    campos.xMsg = p.xMsg;
    ::AnexarProtocolo(nota, campos, p.XMLprot, nota.NFe().procNFe, &TProcNFe::chNFe, TMcNFe::CodigosStatus(),
                      c.Geral().ValidarDigest() ? TDFeDigest::Exato : TDFeDigest::NaoConferir, passos);
}

void TNFeLoteWebService::AnexarProtocolos(const std::vector<TProtocoloNota>& protocolos) {
    const QStringList recusas = AnexarProtocolosDoLote(
        protocolos, [](const TProtocoloNota& p) { return p.chNFe; },
        [this](const QString& chave) { return NotaDaChave(chave); },
        [this](NotaFiscal& nota, const TProtocoloNota& p) { AnexarProtocolo(nota, p); },
        QStringLiteral("nenhuma nota"));
    if (!recusas.isEmpty())
        throw EMcNFeException(recusas.join(kQuebra));
}

// -------------------------------------------------------------------------------------------- sending

TNFeRecepcao::TNFeRecepcao(TMcNFe& owner, TNotasFiscais& notas) : TNFeLoteWebService(owner, notas) {
    TNFeRecepcao::Clear();
}

TNFeRecepcao::~TNFeRecepcao() = default;

void TNFeRecepcao::Clear() {
    TNFeWebService::Clear();
    Status = TStatusNFe::stNFeRecepcao;
    Layout = TLayOut::LayNfeRecepcao;
    ArqEnv = QStringLiteral("env-lot");
    ArqResp = QStringLiteral("rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = 0;
    tMed = 0;
    Recibo.clear();
    Protocolo.clear();
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
    RetornoSincrono = std::make_unique<TRetConsSitNFe>(VersaoServico);
    Retorno = std::make_unique<TretEnvDFe>();
}

void TNFeRecepcao::InicializarServico() {
    if (ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
        Sincrono = true;
        if (m_notas.Count() > 1)
            NFe().LancarErro(
                QStringLiteral("Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade "
                               "atual: ") +
                QString::number(m_notas.Count()));
    } else if (m_notas.Count() > 50) {
        NFe().LancarErro(
            QStringLiteral("Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ") +
            QString::number(m_notas.Count()));
    }
    TNFeLoteWebService::InicializarServico();
}

void TNFeRecepcao::DefinirServicoEAction() {
    if (Layout == TLayOut::LayNfeRecepcao) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeRecepcao2");
        SoapAction = Servico;
    } else if (VersaoDF < TpcnVersaoDF::ve400) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeAutorizacao");
        SoapAction = Servico;
    } else {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NFeAutorizacao4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeAutorizacaoLote");
    }
    if (Zipado) {
        SoapAction += VersaoDF == TpcnVersaoDF::ve400 ? QStringLiteral("ZIP") : QStringLiteral("LoteZip");
        ElementoCorpo = QStringLiteral("nfeDadosMsgZip");
    } else {
        ElementoCorpo = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    TMcIntegrador* integrador = NFe().Integrador();
    if (!integrador || m_notas.Count() == 0)
        return;
    const TNFe& n = m_notas[0].NFe();
    integrador->SetParametro(QStringLiteral("versaoDados"), versaoTexto(n.infNFe.versao));
    integrador->SetParametro(QStringLiteral("NumeroNFCe"), util::TextoId(n.infNFe.ID));
    integrador->SetParametro(QStringLiteral("DataHoraNFCeGerado"),
                             DateTimeToQDateTime(n.Ide.dEmi).toString(QStringLiteral("yyyyMMddhhmmss")));
    integrador->SetParametro(QStringLiteral("ValorNFCe"),
                             QString::number(n.Total.ICMSTot.vNF.toDouble(), 'f', 2));
    integrador->SetNomeMetodo(QStringLiteral("NfeAutorizacaoLote12"),
                              ConfiguracoesNFe().WebServices().AmbienteCodigo() == 2);
}

void TNFeRecepcao::DefinirDadosMsg() {
    QString indSinc;
    if (Layout == TLayOut::LayNfeAutorizacao ||
        ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe || VersaoDF >= TpcnVersaoDF::ve310)
        indSinc = Sincrono ? QStringLiteral("1") : QStringLiteral("0");
    TMensagemXml m;
    m.Abrir("enviNFe")
        .AtributosProntos(kAtributoNs)
        .Atributo("versao", VersaoServico)
        .Elemento("idLote", Lote);
    if (!indSinc.isEmpty())
        m.Elemento("indSinc", indSinc);
    // Each signed note goes in as it stands.
    for (const auto& n : m_notas) {
        const QString assinado = n->XMLAssinado();
        const qsizetype i = assinado.indexOf(QLatin1String("<NFe"));
        const qsizetype f = assinado.indexOf(QLatin1String("</NFe>"), i);
        if (i >= 0 && f >= 0)
            m.Fragmento(assinado.mid(i, f + 6 - i));
    }
    QByteArray dados = m.Texto().toUtf8();
    if (Zipado)
        dados = CompactarGzip("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + dados).toBase64();
    DadosMsg = dados;
    if (DadosMsg.size() > 512000)
        NFe().LancarErro(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ") +
                         QString::number(DadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    Recibo.clear();
}

bool TNFeRecepcao::sincronoDeFato() const {
    return Sincrono &&
           (ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe || VersaoDF >= TpcnVersaoDF::ve310);
}

QByteArray TNFeRecepcao::ExtrairResposta() {
    return ConteudoDecodificado(
        RetornoWS, {QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                    QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                    QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
}

bool TNFeRecepcao::TratarResposta() {
    if (!sincronoDeFato()) {
        Retorno = std::make_unique<TretEnvDFe>();
        Retorno->TextoXml = QString::fromUtf8(RetWS);
        Retorno->LerXml();
        versao = Retorno->versao;
        tpAmb = Retorno->tpAmb;
        verAplic = Retorno->verAplic;
        cStat = Retorno->cStat;
        xMotivo = Retorno->xMotivo;
        cUF = Retorno->cUF;
        dhRecbto = Retorno->infRec.dhRecbto;
        tMed = Retorno->infRec.tMed;
        Recibo = Retorno->infRec.nRec;
        Msg = xMotivo;
        return cStat == 103;
    }

    QString t = QString::fromUtf8(RetWS);
    static const QRegularExpression enviNFe(QStringLiteral("retEnviNFe"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression consReci(QStringLiteral("retConsReciNFe"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (t.contains(enviNFe))
        t.replace(enviNFe, QStringLiteral("retConsSitNFe"));
    else
        t.replace(consReci, QStringLiteral("retConsSitNFe"));
    RetornoSincrono = std::make_unique<TRetConsSitNFe>(VersaoServico);
    RetornoSincrono->TextoXml = t;
    RetornoSincrono->LerXml();
    const TRetConsSitNFe& r = *RetornoSincrono;
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    dhRecbto = r.dhRecbto;
    cUF = r.cUF;
    Recibo = r.nRec;
    cStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
    xMotivo = r.protNFe.xMotivo.isEmpty() ? r.xMotivo : r.protNFe.xMotivo;
    Msg = xMotivo;
    ArqResp = Recibo.trimmed().isEmpty() ? QStringLiteral("pro-lot") : QStringLiteral("pro-rec");
    // Answered "received, in processing" with a receipt: the note may yet be authorised, so this is no
    // failure; the front door goes on to poll the receipt.
    if (r.cStat == 103 && !Recibo.trimmed().isEmpty())
        return true;
    const bool resultado = r.cStat == 104 && TMcNFe::StatusProtocoloValido(r.protNFe.cStat);
    if (!resultado)
        return false;
    Protocolo = r.protNFe.nProt;
    TProtocoloNota p;
    p.tpAmb = r.protNFe.tpAmb;
    p.verAplic = r.verAplic;
    p.chNFe = r.protNFe.chDFe;
    p.dhRecbto = r.protNFe.dhRecbto;
    p.nProt = r.protNFe.nProt;
    p.digVal = r.protNFe.digVal;
    p.cStat = r.protNFe.cStat;
    p.xMotivo = r.protNFe.xMotivo;
    p.cMsg = r.protNFe.cMsg;
    p.xMsg = r.protNFe.xMsg;
    p.XMLprot = r.XMLprotNFe;
    AnexarProtocolos({p});
    return true;
}

QString TNFeRecepcao::PrefixoArquivo() {
    // A synchronous answer is named after the receipt it carried.
    if (sincronoDeFato() && !RetWS.isEmpty() && !Recibo.trimmed().isEmpty())
        return Recibo.trimmed();
    return Lote;
}

QString TNFeRecepcao::chaveSincrona() const {
    // The synchronous answer carries the key in its protocol, not at its root.
    if (!RetornoSincrono)
        return {};
    return RetornoSincrono->chNFe.isEmpty() ? RetornoSincrono->protNFe.chDFe : RetornoSincrono->chNFe;
}

QString TNFeRecepcao::GerarMsgLog() {
    if (sincronoDeFato())
        return QStringLiteral(
                   "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                   "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchNFe: %8 \r\n")
            .arg(versao, TpAmbToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, ufDe(cUF),
                 DataHoraDoLog(dhRecbto), chaveSincrona());
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\nTempo Médio: %9 \r\n")
        .arg(versao, TpAmbToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, ufDe(cUF), Recibo,
             DataHoraDoLog(dhRecbto), QString::number(tMed));
}

// ---------------------------------------------------------------------------------------- receipt query

namespace {

QByteArray consultaRecibo(const QString& versao, TMcTipoAmbiente tpAmb, const QString& recibo) {
    TConsReciDFe cons(versao, kAtributoNs, QStringLiteral("NFe"));
    cons.tpAmb = tpAmb;
    cons.nRec = recibo;
    cons.GerarXML();
    return cons.Gerador.ArquivoFormatoXML.toUtf8();
}

TProtocoloNota protocoloDoItem(const TProtDFeCollectionItem& it) {
    TProtocoloNota p;
    p.tpAmb = it.tpAmb;
    p.verAplic = it.verAplic;
    p.chNFe = it.chDFe;
    p.dhRecbto = it.dhRecbto;
    p.nProt = it.nProt;
    p.digVal = it.digVal;
    p.cStat = it.cStat;
    p.xMotivo = it.xMotivo;
    p.cMsg = it.cMsg;
    p.xMsg = it.xMsg;
    p.XMLprot = it.XMLprotDFe;
    return p;
}

} // namespace

TNFeRecibo::TNFeRecibo(TMcNFe& owner, TNotasFiscais& notas) : TNFeLoteWebService(owner, notas) {
    TNFeRecibo::Clear();
}

TNFeRecibo::~TNFeRecibo() = default;

void TNFeRecibo::Limpar(TStatusNFe status) {
    TNFeWebService::Clear();
    Status = status;
    Layout = TLayOut::LayNfeRetRecepcao;
    ArqEnv = QStringLiteral("ped-rec");
    ArqResp = QStringLiteral("pro-rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    xMsg.clear();
    cMsg = 0;
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
}

void TNFeRecibo::Clear() {
    Limpar(TStatusNFe::stNFeRecibo);
    Retorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

void TNFeRecibo::DefinirServicoEAction() {
    if (Layout == TLayOut::LayNfeRetRecepcao) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeRetRecepcao2");
        SoapAction = Servico;
    } else if (VersaoDF < TpcnVersaoDF::ve400) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeRetAutorizacao");
        SoapAction = Servico;
    } else {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NFeRetAutorizacao4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeRetAutorizacaoLote");
    }
}

void TNFeRecibo::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = NFe().Integrador()) {
        integrador->SetParametro(QStringLiteral("versaoDados"),
                                 VersaoDFToStr(ConfiguracoesNFe().Geral().VersaoDF()));
        integrador->SetNomeMetodo(QStringLiteral("NfeRetAutorizacaoLote12"));
    }
}

void TNFeRecibo::DefinirDadosMsg() {
    DadosMsg = consultaRecibo(VersaoServico, tpAmb, Recibo);
}

QByteArray TNFeRecibo::ExtrairResposta() {
    return ConteudoDecodificado(
        RetornoWS, {QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
                    QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")});
}

int TNFeRecibo::LerResposta() {
    Retorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
    Retorno->TextoXml = QString::fromUtf8(RetWS);
    Retorno->LerXml();
    versao = Retorno->versao;
    tpAmb = Retorno->tpAmb;
    verAplic = Retorno->verAplic;
    cStat = Retorno->cStat;
    cUF = Retorno->cUF;
    xMotivo = Retorno->xMotivo;
    cMsg = Retorno->cMsg;
    xMsg = Retorno->xMsg;
    Msg = xMotivo;
    return cStat;
}

bool TNFeRecibo::TratarResposta() {
    return LerResposta() == TMcNFe::CodigosStatus().LoteProcessado;
}

QString TNFeRecibo::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus "
               "Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\n")
        .arg(versao, TpAmbToStr(tpAmb), verAplic, Recibo, QString::number(cStat), xMotivo, ufDe(cUF));
}

// ------------------------------------------------------------------------------------ receipt polling

TNFeRetRecepcao::TNFeRetRecepcao(TMcNFe& owner, TNotasFiscais& notas) : TNFeRecibo(owner, notas) {
    TNFeRetRecepcao::Clear();
}

TNFeRetRecepcao::~TNFeRetRecepcao() = default;

void TNFeRetRecepcao::Clear() {
    Limpar(TStatusNFe::stNFeRetRecepcao);
    // The protocol data the previous answer attached goes with it, from every note loaded with the
    // protocol's key (the same note may be loaded twice).
    if (Retorno)
        for (int i = 0; i < Retorno->ProtDFe.Count(); ++i) {
            const QString chave = util::TextoChave(Retorno->ProtDFe.GetItem(i)->chDFe);
            for (const auto& n : m_notas) {
                if (n->NumID() != chave)
                    continue;
                TProcNFe& p = n->NFe().procNFe;
                p.verAplic.clear();
                p.chNFe.clear();
                p.dhRecbto = 0;
                p.nProt.clear();
                p.digVal.clear();
                p.cStat = 0;
                p.xMotivo.clear();
                p.cMsg = 0;
                p.xMsg.clear();
            }
        }
    Retorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

bool TNFeRetRecepcao::Executar() {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    NFe().SetStatus(TStatusNFe::stNFeRetRecepcao);
    Consultas = 0;
    bool resultado = false;
    try {
        const int tentativas = c.WebServices().Tentativas() <= 0 ? 5 : c.WebServices().Tentativas();
        ExecutarConsultas(c.WebServices().AguardarConsultaRet(), tentativas,
                          std::max(1000, c.WebServices().IntervaloTentativas()), Consultas);
        resultado = cStat == TMcNFe::CodigosStatus().LoteProcessado && conferirProtocolos();
    } catch (...) {
        NFe().SetStatus(TStatusNFe::stNFeOcioso);
        throw;
    }
    NFe().SetStatus(TStatusNFe::stNFeOcioso);
    return resultado;
}

bool TNFeRetRecepcao::TratarResposta() {
    // True keeps polling: the batch is still being processed.
    return LerResposta() == TMcNFe::CodigosStatus().LoteEmProcessamento;
}

bool TNFeRetRecepcao::conferirProtocolos() {
    const TProtDFeCollection& prots = Retorno->ProtDFe;
    if (prots.Count() > 0) {
        Msg = prots.GetItem(0)->xMotivo;
        xMotivo = Msg;
        ChaveNFe = prots.GetItem(0)->chDFe;
        Protocolo = prots.GetItem(0)->nProt;
    }
    std::vector<TProtocoloNota> protocolos;
    protocolos.reserve(size_t(prots.Count()));
    for (int i = 0; i < prots.Count(); ++i)
        protocolos.push_back(protocoloDoItem(*prots.GetItem(i)));
    AnexarProtocolos(protocolos);
    bool algumaConfirmada = false;
    QString naoConfirmadas;
    for (const auto& n : m_notas) {
        if (n->Confirmada())
            algumaConfirmada = true;
        else
            naoConfirmadas += QString::number(n->NFe().Ide.nNF) + QStringLiteral("->") +
                              QString::number(n->cStat()) + u'-' + n->xMotivo() + kQuebra;
    }
    if (!naoConfirmadas.isEmpty())
        Msg = QStringLiteral("Nota(s) não confirmadas:") + kQuebra + naoConfirmadas;
    if (prots.Count() > 0)
        cStat = prots.GetItem(0)->cStat;
    return algumaConfirmada;
}

void TNFeRetRecepcao::FinalizarServico() {
    NFe().SSL().SetSSLType(SSLTypeAnterior);
    if (!CabecalhoAnterior.isEmpty())
        ElementoCabecalho = CabecalhoAnterior;
}

QString TNFeRetRecepcao::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus "
               "Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\ncMsg: %8 \r\nxMsg: %9 \r\n")
        .arg(versao, TpAmbToStr(tpAmb), verAplic, Retorno ? Retorno->nRec : QString(), QString::number(cStat),
             xMotivo, ufDe(cUF), QString::number(cMsg), xMsg);
}

// ------------------------------------------------------------------------------------- consultation

TNFeConsulta::TNFeConsulta(TMcNFe& owner, TNotasFiscais& notas)
    : TDFeConsultaSituacao<TNFeWebService>(owner), m_notas(notas) {
    TNFeConsulta::Clear();
}

TNFeConsulta::~TNFeConsulta() = default;

void TNFeConsulta::Clear() {
    TDFeConsultaSituacao<TNFeWebService>::Clear();
    Status = TStatusNFe::stNFeConsulta;
    Layout = TLayOut::LayNfeConsulta;
    DhRecbto = 0;
    XmlNFeDFe.clear();
    m_digValProtocolo.clear();
    procNFe = std::make_unique<TProcNFe>();
    retCancNFe = std::make_unique<TRetCancNFe>();
    procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
}

void TNFeConsulta::SetNFeChave(const QString& chave) {
    if (chave == m_chave)
        return;
    const QString digitos = util::TextoChave(chave);
    // The shared key check leaves the model out; only an NF-e or NFC-e key is consulted here.
    const QString modelo = ExtrairModeloChave(digitos);
    if (!ValidarChaveAcesso(digitos) || (modelo != u"55" && modelo != u"65"))
        throw EMcNFeException(QStringLiteral("Chave \"") + chave + QStringLiteral("\" inválida."));
    m_chave = digitos;
}

void TNFeConsulta::DefinirURL() {
    VersaoServico.clear();
    URL.clear();
    const TpcnModeloDF modelo = ExtrairModeloChaveAcesso(m_chave);
    cUF = ExtrairUFChave(m_chave);
    tpAmb = m_notas.Count() > 0 ? m_notas[0].NFe().Ide.tpAmb : ConfiguracoesNFe().WebServices().Ambiente();
    double versao = 0;
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    // The service of the key's state (or the contingency section), in the environment of the note.
    QString secao = ufDe(cUF);
    if (c.Geral().FormaEmissao() == TMcTipoEmissao::teSVCAN)
        secao = QStringLiteral("SVC-AN");
    else if (c.Geral().FormaEmissao() == TMcTipoEmissao::teSVCRS)
        secao = QStringLiteral("SVC-RS");
    versao = VersaoDFToDouble(c.Geral().VersaoDF());
    Servico.clear();
    SoapAction.clear();
    NFe().ObterServicoDoIni(ModeloDFToPrefixo(modelo), secao, tpAmb, LayOutToServico(Layout), versao, URL,
                            Servico, SoapAction);
    VersaoServico = versaoTexto(versao);
}

void TNFeConsulta::DefinirServicoEAction() {
    const TConfiguracoesNFe& c = ConfiguracoesNFe();
    const TpcnVersaoDF v = c.Geral().VersaoDF();
    if (v == TpcnVersaoDF::ve400) {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NFeConsultaProtocolo4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeConsultaNF");
    } else if (cUF == 29 && c.Geral().ModeloDF() == TpcnModeloDF::moNFe && v == TpcnVersaoDF::ve310 &&
               c.Geral().FormaEmissao() == TMcTipoEmissao::teNormal) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeConsulta");
        SoapAction = Servico;
    } else {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeConsulta2");
        SoapAction = Servico;
    }
}

void TNFeConsulta::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = NFe().Integrador()) {
        integrador->SetParametro(QStringLiteral("versaoDados"),
                                 VersaoDFToStr(ConfiguracoesNFe().Geral().VersaoDF()));
        integrador->SetNomeMetodo(QStringLiteral("NfeConsulta2Soap12"));
    }
}

void TNFeConsulta::DefinirDadosMsg() {
    TConsSitNFe cons;
    cons.tpAmb = tpAmb;
    cons.chNFe = m_chave;
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXML().toUtf8();
}

QString TNFeConsulta::GerarUFSoap() {
    return TMensagemXml().Inteiro("cUF", ExtrairUFChave(m_chave)).Texto();
}

namespace {

// From the first "<procEventoNFe" up to the root's closing tag.
QString blocoEventos(const QString& resposta) {
    const qsizetype i = resposta.indexOf(QLatin1String("<procEventoNFe"));
    if (i < 0)
        return {};
    const qsizetype f = resposta.indexOf(QLatin1String("</retConsSitNFe"), i);
    return resposta.mid(i, f < 0 ? -1 : f - i);
}

QString versaoDoBloco(const QString& bloco) {
    static const QRegularExpression re(QStringLiteral("versao=\"([^\"]*)\""));
    return re.match(bloco).captured(1);
}

// The content of the first element of the text (without its own tags).
QString conteudoDoElemento(const QString& xml, const QString& tag) {
    const qsizetype i = xml.indexOf(u'<' + tag);
    if (i < 0)
        return {};
    const qsizetype abre = xml.indexOf(u'>', i);
    const qsizetype f = xml.lastIndexOf(QStringLiteral("</") + tag + u'>');
    return abre < 0 || f < abre ? QString() : xml.mid(abre + 1, f - abre - 1);
}

} // namespace

QByteArray TNFeConsulta::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("NfeConsultaNF2Result"),
                                 QStringLiteral("NfeConsultaNFResult"), QStringLiteral("nfeResultMsg")});
}

bool TNFeConsulta::TratarResposta() {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    TRetConsSitNFe ret(VersaoServico);
    ret.TextoXml = QString::fromUtf8(RetWS);
    ret.LerXml();
    LerSituacao(ret, ret.chNFe, ret.XMLprotNFe, ret.protNFe);

    // The old cancellation group decides only as a cancellation of this key, in the environment asked.
    if (TMcNFe::StatusCancelado(ret.retCancNFe.cStat) && util::TextoChave(ret.retCancNFe.chNFe) == m_chave &&
        ret.retCancNFe.tpAmb == AmbientePedido) {
        *retCancNFe = ret.retCancNFe;
        DecidirSituacao({ret.retCancNFe.nProt, ret.retCancNFe.dhRecbto, ret.xMotivo});
    }
    procNFe->tpAmb = ret.protNFe.tpAmb;
    procNFe->verAplic = ret.protNFe.verAplic;
    procNFe->chNFe = ret.protNFe.chDFe;
    procNFe->dhRecbto = ret.protNFe.dhRecbto;
    procNFe->nProt = ret.protNFe.nProt;
    procNFe->digVal = ret.protNFe.digVal;
    procNFe->cStat = ret.protNFe.cStat;
    procNFe->xMotivo = ret.protNFe.xMotivo;
    procNFe->cMsg = ret.protNFe.cMsg;
    procNFe->xMsg = ret.protNFe.xMsg;
    procNFe->Versao = versao;
    m_digValProtocolo = ret.protNFe.digVal;
    if (!ret.procEventoNFe.IsEmpty()) {
        // The answer is read once and goes away: its events are taken over whole.
        *procEventoNFe = std::move(ret.procEventoNFe);
        for (const auto& item : *procEventoNFe)
            for (const auto& r : item->RetEventoNFe.retEvento) {
                const TRetInfEvento& inf = r->RetInfEvento;
                ConsiderarEvento({inf.chNFe, inf.tpEvento, inf.cStat, inf.tpAmb},
                                 {inf.nProt, inf.dhRegEvento, inf.xMotivo}, m_chave,
                                 {TMcTipoEvento::teCancelamento, TMcTipoEvento::teCancSubst}, FamiliaEvento(),
                                 TMcNFe::CodigosStatus());
            }
    }
    FecharSituacao({ret.protNFe.nProt, ret.protNFe.dhRecbto, ret.protNFe.xMotivo}, DhRecbto);
    const bool resultado = TMcNFe::StatusProtocoloValido(cStat) || TMcNFe::StatusCancelado(cStat);
    if (!resultado)
        return false;

    const QString resposta = QString::fromUtf8(RetWS);
    NotaFiscal* nota = nullptr;
    for (const auto& n : m_notas)
        if (n->NumID() == m_chave) {
            nota = n.get();
            break;
        }
    if (nota) {
        // The answer changes the note only when it is the note's: its key, environment and digest.
        const QString recusa =
            ConferirConsulta({nota->NumID(), nota->NFe().Ide.tpAmb, true, nota->NFe().signature.DigestValue},
                             Resposta, TMcNFe::CodigosStatus(),
                             c.Geral().ValidarDigest() ? TDFeDigest::IgnorarCaixa : TDFeDigest::NaoConferir);
        if (!recusa.isEmpty())
            throw EMcNFeException(recusa);
        const bool cancelada = TMcNFe::StatusCancelado(cStat);
        const bool protocoloDaNota =
            !ret.XMLprotNFe.isEmpty() && util::TextoChave(ret.protNFe.chDFe) == m_chave;
        bool atualizar = protocoloDaNota;
        if (cancelada && !c.Geral().AtualizarXMLCancelado())
            atualizar = false;
        if (TMcNFe::StatusProtocoloValido(ret.protNFe.cStat) && protocoloDaNota)
            atualizar = true;
        TProcNFe& p = nota->NFe().procNFe;
        p.cStat = cStat;
        if (atualizar) {
            dfe::CopiarProtocolo(dfe::ProtocoloInteiro(ret.protNFe, ret.XMLprotNFe), p, &TProcNFe::chNFe);
            p.Versao = versao;
            if (cancelada) {
                // The stored note records the cancellation, its file keeps the authorised document.
                p.cStat = cStat;
                p.xMotivo = xMotivo;
                p.nProt = Protocolo;
                p.dhRecbto = DhRecbto;
            }
            // The signed NFe as it stands, wrapped with the protocol as received; never rebuilt from
            // the model, so the signature stays valid.
            QString assinado = nota->XMLOriginal();
            if (assinado.contains(QLatin1String("<nfeProc"))) {
                const qsizetype i = assinado.indexOf(QLatin1String("<NFe"));
                const qsizetype f = assinado.indexOf(QLatin1String("</NFe>"), i);
                assinado = i < 0 || f < 0 ? QString() : assinado.mid(i, f + 6 - i);
            } else if (assinado.startsWith(QLatin1String("<?xml"))) {
                assinado = assinado.mid(assinado.indexOf(QLatin1String("?>")) + 2);
            }
            TProcNFe montador;
            montador.XML_NFe = assinado;
            montador.XML_Prot = QString(ret.XMLprotNFe).replace(u'\'', u'"');
            montador.Versao = versao.isEmpty() ? VersaoServico : versao;
            if (montador.GerarXML())
                nota->SetXMLOriginal(montador.Gerador.ArquivoFormatoXML);
        }
        XmlNFeDFe.clear();
        const QString bloco = blocoEventos(resposta);
        if (!bloco.isEmpty())
            XmlNFeDFe = TMensagemXml()
                            .Declaracao()
                            .Abrir("NFeDFe")
                            .Abrir("procNFe")
                            .Atributo("versao", versao)
                            .Fragmento(conteudoDoElemento(nota->XMLOriginal(), QStringLiteral("nfeProc")))
                            .Fechar()
                            .Fragmento(bloco)
                            .Texto();
        if (c.Arquivos().Salvar() && atualizar) {
            const TDateTime data = c.Arquivos().EmissaoPathNFe() ? nota->NFe().Ide.dEmi : 0;
            const QString pasta = c.Arquivos().PastaNFe(nota->NFe().Emit.CNPJCPF, nota->NFe().Emit.IE,
                                                        nota->NFe().Ide.mod, data);
            if (!XmlNFeDFe.isEmpty())
                NFe().SalvarArquivoXml(pasta + u'/' + m_chave + QStringLiteral("-NFeDFe.xml"),
                                       XmlNFeDFe.toUtf8(), {}, true);
            if (!nota->NomeArq.isEmpty() && QFile::exists(nota->NomeArq))
                NFe().SalvarArquivoXml(nota->NomeArq, nota->XMLOriginal().toUtf8(), {}, true);
            if (nota->NomeArquivoCompleto() != nota->NomeArq)
                nota->SalvarXml();
            if (ExtrairEventos && !bloco.isEmpty())
                salvarEventos(bloco, versaoDoBloco(bloco));
        }
    } else if (m_notas.Count() == 0 && ExtrairEventos && c.Arquivos().SalvarEvento()) {
        const QString bloco = blocoEventos(resposta);
        if (!bloco.isEmpty())
            salvarEventos(bloco, versaoDoBloco(bloco));
    }
    return true;
}

void TNFeConsulta::salvarEventos(QString bloco, const QString& versaoBloco) {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    const QString fecha = QStringLiteral("</procEventoNFe>");
    while (!bloco.isEmpty()) {
        const qsizetype i = bloco.indexOf(QLatin1String("<procEventoNFe"));
        const qsizetype f = bloco.indexOf(fecha, i < 0 ? 0 : i);
        if (i < 0 || f < 0)
            break;
        const QString evento = bloco.mid(i, f + fecha.size() - i);
        bloco = bloco.mid(f + fecha.size());
        const QString conteudo = conteudoDoElemento(evento, QStringLiteral("procEventoNFe"));
        const QString arquivo = TMensagemXml()
                                    .Abrir("procEventoNFe")
                                    .Atributo("versao", versaoBloco)
                                    .AtributosProntos(kAtributoNs)
                                    .Fragmento(conteudo)
                                    .Texto();
        // The id names the file: event type, key and sequence, letters and digits only, so a received text
        // cannot lead the file out of its folder.
        const qsizetype id = arquivo.indexOf(QLatin1String("Id="));
        QString nome = id < 0 ? QString() : util::CompactarDocumento(arquivo.mid(id + 6, 52));
        if (nome.size() != 52)
            nome = Relogio::atual().agora().toString(QStringLiteral("yyyyMMddhhmmss"));
        const QString tpEvento = TextoDoElemento(arquivo, QStringLiteral("tpEvento"));
        QString autor = TextoDoElemento(arquivo, QStringLiteral("CNPJ"));
        if (autor.isEmpty())
            autor = TextoDoElemento(arquivo, QStringLiteral("CPF"));
        const QDate dia = QDate::fromString(TextoDoElemento(arquivo, QStringLiteral("dhEvento")).left(10),
                                            QStringLiteral("yyyy-MM-dd"));
        bool ok = false;
        const TMcTipoEvento tipo = StrToTpEventoNFe(ok, tpEvento);
        if (!c.Arquivos().SalvarEvento())
            continue;
        const QString pasta = c.Arquivos().PastaEvento(tipo, util::CNPJouCPFCompacto(autor), {},
                                                       dia.isValid() ? QDateToDateTime(dia) : 0);
        NFe().SalvarArquivoXml(pasta + u'/' + nome + QStringLiteral("-procEventoNFe.xml"), arquivo.toUtf8(),
                               {}, true);
    }
}

QString TNFeConsulta::chaveRespondida() const {
    // The key the answer named (its root, else its protocol): an answer about another note shows that
    // note's key, not the one asked for.
    if (!Resposta.chDFe.trimmed().isEmpty())
        return Resposta.chDFe.trimmed();
    if (!Resposta.protocolo.chDFe.trimmed().isEmpty())
        return Resposta.protocolo.chDFe.trimmed();
    return m_chave;
}

QString TNFeConsulta::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
               "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\n"
               "Recebimento: %9 \r\nProtocolo: %10 \r\nDigest Value: %11 \r\n")
        .arg(versao, m_chave, TpAmbToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, ufDe(cUF),
             chaveRespondida(), DataHoraDoLog(DhRecbto))
        .arg(Protocolo, m_digValProtocolo);
}

// ------------------------------------------------------------------------------------------- the set

TWebServices::TWebServices(TMcNFe& owner)
    : StatusServico(owner), Enviar(owner, owner.NotasFiscais()), Retorno(owner, owner.NotasFiscais()),
      Recibo(owner, owner.NotasFiscais()), Consulta(owner, owner.NotasFiscais()),
      Inutilizacao(std::make_unique<TNFeInutilizacao>(owner)),
      ConsultaCadastro(std::make_unique<TNFeConsultaCadastro>(owner)),
      EnvEvento(std::make_unique<TNFeEnvEvento>(owner, owner.EventoNFe())),
      AdministrarCSCNFCe(std::make_unique<TAdministrarCSCNFCe>(owner)),
      EnvioWebService(std::make_unique<TNFeEnvioWebService>(owner)),
      DistribuicaoDFe(std::make_unique<TDistribuicaoDFe>(owner)), m_owner(owner) {}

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
