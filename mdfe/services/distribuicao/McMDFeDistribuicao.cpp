#include "mdfe/services/distribuicao/McMDFeDistribuicao.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlMensagem.h"
#include "mdfe/services/McMDFeServicosComum.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace mdfe {

using namespace servicos;

// ---------------------------------------------------------------------------------- distribution

TDistribuicaoDFe::TDistribuicaoDFe(TMcMDFe& owner) : TMDFeWebService(owner) {
    TipoResposta = TTipoXmlExterno::LoteDistribuicao;
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear() {
    TMDFeWebService::Clear();
    Status = TStatusMDFe::stmDistDFe;
    Layout = TLayOutMDFe::LayMDFeDistDFeInt;
    ArqEnv = QStringLiteral("con-dist-dfe");
    ArqResp = QStringLiteral("dist-dfe");
    retDistDFeInt = std::make_unique<TRetDistDFeInt>(&MDFe(), QStringLiteral("MDFe"));
    ListaArqs.clear();
    NomeArq.clear();
}

void TDistribuicaoDFe::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("MDFeDistribuicaoDFe");
    SoapAction = Servico + QStringLiteral("/mdfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg() {
    TDistDFeInt d(VersaoServico, QStringLiteral("xmlns=\"%1\"").arg(QLatin1String(kMDFeNamespace)), QString(),
                  QStringLiteral("consChMDFe"), QStringLiteral("chMDFe"), false);
    d.tpAmb = ConfiguracoesMDFe().WebServices().Ambiente();
    d.CNPJCPF = CNPJCPF;
    d.ultNSU = ultNSU.trimmed();
    d.NSU = NSU.trimmed();
    d.chDFe = chMDFe.trimmed();
    DadosMsg = d.GerarXML().toUtf8();
}

QString TDistribuicaoDFe::GerarPathDistribuicao(const TdocZipCollectionItem& item) {
    TArquivosConfMDFe& a = ConfiguracoesMDFe().Arquivos();
    const TDateTime data = !a.EmissaoPathMDFe()     ? 0
                           : item.resDFe.dhEmi != 0 ? item.resDFe.dhEmi
                                                    : item.procEvento.dhEvento;
    switch (item.schema) {
    case TSchemaDFe::schprocMDFe:
        return a.PastaDownload(item.resDFe.xNome, OnlyAlphaNum(item.resDFe.CNPJCPF),
                               OnlyAlphaNum(item.resDFe.IE), data);
    case TSchemaDFe::schprocEventoMDFe:
        return a.PastaDownloadEvento(TipoEventoToString(item.procEvento.tpEvento), item.resDFe.xNome,
                                     OnlyAlphaNum(item.procEvento.CNPJCPF), OnlyAlphaNum(item.resDFe.IE),
                                     data);
    default:
        return {};
    }
}

bool TDistribuicaoDFe::TratarResposta() {
    RetWS = ConteudoDecodificado(
        RetornoWS, {QStringLiteral("mdfeDistDFeInteresseResult"), QStringLiteral("mdfeResultMsg")});
    ConferirRespostaVazia();
    retDistDFeInt->XmlRetorno = QString::fromUtf8(RetWS);
    retDistDFeInt->LerXml();

    // Manifests are stored whenever Salvar is on; their events only with SalvarEvento too. Both are
    // listed either way.
    const TArquivosConfMDFe& a = ConfiguracoesMDFe().Arquivos();
    const auto pasta = [this](const TdocZipCollectionItem& item) { return GerarPathDistribuicao(item); };
    const auto salvarItem = [&a](const TdocZipCollectionItem& item) {
        return a.Salvar() && (item.schema != TSchemaDFe::schprocEventoMDFe || a.SalvarEvento());
    };
    GuardarDocumentosDistribuidos(MDFe(), *retDistDFeInt, pasta, salvarItem,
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

// ------------------------------------------------------------------------------- generic sending

TMDFeEnvioWebService::TMDFeEnvioWebService(TMcMDFe& owner) : TMDFeWebService(owner) {
    TMDFeEnvioWebService::Clear();
}

void TMDFeEnvioWebService::Clear() {
    TMDFeWebService::Clear();
    Status = TStatusMDFe::stmEnvioWebService;
}

void TMDFeEnvioWebService::DefinirURL() {
    URL = URLEnvio.trimmed();
    // The request goes out with the shop's certificate: never in clear, never to a server whose
    // identity the transport did not verify.
    if (!URL.isEmpty() && QUrl(URL).scheme().toLower() != u"https")
        throw EMcMDFeException(QStringLiteral("Endereço do WebService deve usar https: ") + URL);
}

void TMDFeEnvioWebService::DefinirServicoEAction() {
    Servico = SoapAction;
}

void TMDFeEnvioWebService::DefinirDadosMsg() {
    DadosMsg = XMLEnvio.toUtf8();
}

QString TMDFeEnvioWebService::GerarVersaoDadosSoap() {
    return QStringLiteral("<versaoDados>") + Versao + QStringLiteral("</versaoDados>");
}

bool TMDFeEnvioWebService::TratarResposta() {
    RetWS = ConteudoDoPrimeiro(RetornoWS, {QStringLiteral("Body")});
    return true;
}

QString TMDFeEnvioWebService::GerarMsgErro(const std::exception&) {
    return QStringLiteral("WebService: ") + Servico +
           QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
}

} // namespace mdfe
