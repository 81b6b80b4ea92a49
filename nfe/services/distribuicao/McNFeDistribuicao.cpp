#include "nfe/services/distribuicao/McNFeDistribuicao.h"

#include "dfe/conversao/mcnConversao.h"
#include "platform/dfeutil/McStrUtil.h"

namespace nfe {

namespace {

const QString kNs = QString::fromLatin1(kNFeNamespaceServicos);

} // namespace

// ------------------------------------------------------------------------------------------ service

TDistribuicaoDFe::TDistribuicaoDFe(TMcNFe& owner) : TNFeWebService(owner) {
    TipoResposta = TTipoXmlExterno::LoteDistribuicao;
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear() {
    TNFeWebService::Clear();
    Status = TStatusNFe::stNFeDistribuicao;
    Layout = TLayOut::LayDistDFeInt;
    ArqEnv = QStringLiteral("con-dist-dfe");
    ArqResp = QStringLiteral("dist-dfe");
    ElementoCorpo = QStringLiteral("nfeDistDFeInteresse");
    ElementoCabecalho.clear();
    retDistDFeInt = std::make_unique<TRetDistDFeInt>(&NFe(), QStringLiteral("NFe"));
    ListaArqs.clear();
    NomeArq.clear();
}

void TDistribuicaoDFe::DefinirURL() {
    URL.clear();
    VersaoServico.clear();
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    double versao = VersaoDFToDouble(c.Geral().VersaoDF());
    const TpcnModeloDF modelo = ExtrairModeloChaveAcesso(chNFe);
    QString servico;
    QString acao;
    NFe().ObterServicoDoIni(ModeloDFToPrefixo(modelo), QStringLiteral("AN"), c.WebServices().Ambiente(),
                            LayOutToServico(TLayOut::LayDistDFeInt), versao, URL, servico, acao);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("NFeDistribuicaoDFe");
    SoapAction = Servico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg() {
    TDistDFeInt d(VersaoServico, QStringLiteral("xmlns=\"") + kNs + u'"', QStringLiteral("nfeDadosMsg"),
                  QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    d.tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    d.cUFAutor = cUFAutor;
    d.CNPJCPF = CNPJCPF;
    d.ultNSU = ultNSU.trimmed();
    d.NSU = NSU.trimmed();
    d.chDFe = chNFe.trimmed();
    DadosMsg = d.GerarXML().toUtf8();
}

bool TDistribuicaoDFe::TratarResposta() {
    RetWS = ConteudoDoPrimeiro(RetornoWS,
                               {QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")})
                .trimmed();
    ConferirRespostaVazia();
    retDistDFeInt->XmlRetorno = QString::fromUtf8(RetWS);
    retDistDFeInt->LerXml();

    TArquivosConfNFe& a = ConfiguracoesNFe().Arquivos();
    const auto evento = [](const TdocZipCollectionItem& item) {
        return item.schema == TSchemaDFe::schresEvento || item.schema == TSchemaDFe::schprocEventoNFe;
    };
    const auto pasta = [&](const TdocZipCollectionItem& item) {
        if (evento(item)) {
            const TDateTime data = a.EmissaoPathNFe()
                                       ? (item.resDFe.dhEmi != 0         ? item.resDFe.dhEmi
                                          : item.resEvento.dhEvento != 0 ? item.resEvento.dhEvento
                                                                         : item.procEvento.dhEvento)
                                       : 0;
            const TMcTipoEvento tipo =
                item.schema == TSchemaDFe::schresEvento ? item.resEvento.tpEvento : item.procEvento.tpEvento;
            const QString doc =
                item.schema == TSchemaDFe::schresEvento ? item.resEvento.CNPJCPF : item.procEvento.CNPJCPF;
            return a.PastaDownloadEvento(TipoEventoToString(tipo), item.resDFe.xNome, OnlyAlphaNum(doc),
                                         OnlyAlphaNum(item.resDFe.IE), data);
        }
        const TDateTime data = a.EmissaoPathNFe() ? item.resDFe.dhEmi : 0;
        return a.PastaDownload(item.resDFe.xNome, OnlyAlphaNum(item.resDFe.CNPJCPF),
                               OnlyAlphaNum(item.resDFe.IE), data);
    };
    const auto salvar = [&](const TdocZipCollectionItem& item) {
        return a.Salvar() && (!evento(item) || a.SalvarEvento());
    };
    GuardarDocumentosDistribuidos(NFe(), *retDistDFeInt, pasta, salvar,
                                  [this](const TdocZipCollectionItem& item) {
                                      NomeArq = item.NomeArq;
                                      ListaArqs << item.NomeArq;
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

} // namespace nfe
