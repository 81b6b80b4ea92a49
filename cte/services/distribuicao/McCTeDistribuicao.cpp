#include "cte/services/distribuicao/McCTeDistribuicao.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QFileInfo>
#include <QUrl>

namespace cte {

// ------------------------------------------------------------------------------------- distribution

TDistribuicaoDFe::TDistribuicaoDFe(TMcCTe& owner) : TCTeWebService(owner) {
    TipoResposta = TTipoXmlExterno::LoteDistribuicao;
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear() {
    TCTeWebService::Clear();
    Status = TStatusCTe::stcDistDFe;
    Layout = TLayOutCTe::LayCTeDistDFeInt;
    ArqEnv = QStringLiteral("con-dist-dfe");
    ArqResp = QStringLiteral("dist-dfe");
    ElementoCorpo = QStringLiteral("cteDistDFeInteresse");
    ElementoCabecalho.clear();
    retDistDFeInt = std::make_unique<TRetDistDFeInt>(&CTe(), QStringLiteral("CTe"));
    ListaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL() {
    DefinirCabecalhoPorVersao();
    URL.clear();
    VersaoServico.clear();
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    double versao = VersaoCTeToDbl(c.Geral().VersaoDF());
    CTe().ObterURLDoIni(CTe().ObterNomeModelo(), QStringLiteral("AN"), c.WebServices().Ambiente(),
                        LayOutCTeToServico(TLayOutCTe::LayCTeDistDFeInt), versao, URL);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("CTeDistribuicaoDFe");
    SoapAction = Servico + QStringLiteral("/cteDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg() {
    TDistDFeInt d(VersaoServico, QStringLiteral("xmlns=\"%1\"").arg(QLatin1String(kCTeNamespace)),
                  QStringLiteral("cteDadosMsg"), QStringLiteral("consChCTe"), QStringLiteral("chCTe"), true);
    d.tpAmb = ConfiguracoesCTe().WebServices().Ambiente();
    d.cUFAutor = cUFAutor;
    d.CNPJCPF = CNPJCPF;
    d.ultNSU = ultNSU.trimmed();
    d.NSU = NSU.trimmed();
    d.chDFe = chCTe.trimmed();
    DadosMsg = d.GerarXML().toUtf8();
}

QString TDistribuicaoDFe::GerarPathDistribuicao(const TdocZipCollectionItem& item) {
    TArquivosConfCTe& a = ConfiguracoesCTe().Arquivos();
    const TDateTime data = !a.EmissaoPathCTe()      ? 0
                           : item.resDFe.dhEmi != 0 ? item.resDFe.dhEmi
                                                    : item.procEvento.dhEvento;
    switch (item.schema) {
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    case TSchemaDFe::schprocGTVe:
    case TSchemaDFe::schprocCTeSimp:
        return a.PastaDownload(item.resDFe.xNome, OnlyAlphaNum(item.resDFe.CNPJCPF),
                               OnlyAlphaNum(item.resDFe.IE), data);
    case TSchemaDFe::schprocEventoCTe:
        return a.PastaDownloadEvento(TipoEventoToString(item.procEvento.tpEvento), item.resDFe.xNome,
                                     OnlyAlphaNum(item.procEvento.CNPJCPF), OnlyAlphaNum(item.resDFe.IE),
                                     data);
    default:
        return {};
    }
}

bool TDistribuicaoDFe::TratarResposta() {
    RetWS = ConteudoDecodificado(RetornoWS, {QStringLiteral("cteDistDFeInteresseResult")});
    ConferirRespostaVazia();
    retDistDFeInt->XmlRetorno = QString::fromUtf8(RetWS);
    retDistDFeInt->LerXml();

    // Documents and events of the CT-e family are named and stored (the events too, whatever SalvarEvento
    // says); summaries and other families' items get no folder and stay out of the list.
    const bool salvar = ConfiguracoesCTe().Arquivos().Salvar();
    const auto pasta = [this](const TdocZipCollectionItem& item) { return GerarPathDistribuicao(item); };
    const auto salvarItem = [salvar](const TdocZipCollectionItem&) { return salvar; };
    // Each item is listed before it is saved, so a save that fails leaves the earlier ones listed.
    GuardarDocumentosDistribuidos(CTe(), *retDistDFeInt, pasta, salvarItem,
                                  [this](const TdocZipCollectionItem& item) {
                                      NomeArq = QFileInfo(item.NomeArq).fileName();
                                      ListaArqs << NomeArq;
                                  });
    Msg = retDistDFeInt->xMotivo;
    return retDistDFeInt->cStat == 137 || retDistDFeInt->cStat == 138;
}

QString TDistribuicaoDFe::GerarMsgLog() {
    const TRetDistDFeInt& r = *retDistDFeInt;
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
        .arg(r.versao, TpAmbToStr(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
             DataHoraDoLog(r.dhResp), r.ultNSU, r.maxNSU);
}

QString TDistribuicaoDFe::GerarMsgErro(const std::exception&) {
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------------------------- generic sending

TCTeEnvioWebService::TCTeEnvioWebService(TMcCTe& owner) : TCTeWebService(owner) {
    TCTeEnvioWebService::Clear();
}

void TCTeEnvioWebService::Clear() {
    TCTeWebService::Clear();
    Status = TStatusCTe::stcEnvioWebService;
    Versao.clear();
}

void TCTeEnvioWebService::DefinirURL() {
    URL = URLEnvio.trimmed();
    // The request goes out with the shop's certificate: never in clear, never to a server whose
    // identity the transport did not verify.
    if (!URL.isEmpty() && QUrl(URL).scheme().toLower() != u"https")
        throw EMcCTeException(QStringLiteral("Endereço do WebService deve usar https: ") + URL);
}

void TCTeEnvioWebService::DefinirServicoEAction() {
    Servico = SoapAction;
}

void TCTeEnvioWebService::DefinirDadosMsg() {
    Versao.clear();
    try {
        TMcXmlDocument doc;
        if (const TMcXmlNode* raiz = dfe::xml::AbrirResposta(doc, XMLEnvio, TTipoXmlExterno::DocumentoFiscal))
            Versao = dfe::xml::Atributo(raiz, "versao");
    } catch (const std::exception&) {
        // A request that does not parse is still sent as given; the authority answers for it.
    }
    DadosMsg = XMLEnvio.toUtf8();
}

QString TCTeEnvioWebService::GerarVersaoDadosSoap() {
    return QStringLiteral("<versaoDados>") + Versao + QStringLiteral("</versaoDados>");
}

bool TCTeEnvioWebService::TratarResposta() {
    RetWS = ConteudoDoPrimeiro(RetornoWS, {QStringLiteral("Body")});
    return true;
}

QString TCTeEnvioWebService::GerarMsgErro(const std::exception&) {
    return QStringLiteral("WebService: ") + Servico +
           QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
}

} // namespace cte
