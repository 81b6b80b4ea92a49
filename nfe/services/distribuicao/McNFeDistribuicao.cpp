#include "nfe/services/distribuicao/McNFeDistribuicao.h"

#include "dfe/conversao/mcnConversao.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QDir>
#include <QFileInfo>

namespace nfe {

namespace {

const QString kNs = QString::fromLatin1(kNFeNamespaceServicos);

} // namespace

// ------------------------------------------------------------------------------------------ service

TDistribuicaoDFe::TDistribuicaoDFe(TMcNFe& owner) : TNFeWebService(owner) {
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
    for (TdocZipCollectionItem& item : retDistDFeInt->docZip) {
        if (item.XML.isEmpty())
            continue;
        const QString nome = retDistDFeInt->NomeArquivo(item);
        if (nome.isEmpty())
            continue;
        const bool evento =
            item.schema == TSchemaDFe::schresEvento || item.schema == TSchemaDFe::schprocEventoNFe;
        QString pasta;
        if (evento) {
            const TDateTime data = a.EmissaoPathNFe()
                                       ? (item.resDFe.dhEmi != 0         ? item.resDFe.dhEmi
                                          : item.resEvento.dhEvento != 0 ? item.resEvento.dhEvento
                                                                         : item.procEvento.dhEvento)
                                       : 0;
            const TMcTipoEvento tipo =
                item.schema == TSchemaDFe::schresEvento ? item.resEvento.tpEvento : item.procEvento.tpEvento;
            const QString doc =
                item.schema == TSchemaDFe::schresEvento ? item.resEvento.CNPJCPF : item.procEvento.CNPJCPF;
            pasta = a.PastaDownloadEvento(TipoEventoToString(tipo), item.resDFe.xNome, OnlyAlphaNum(doc),
                                          OnlyAlphaNum(item.resDFe.IE), data);
        } else {
            const TDateTime data = a.EmissaoPathNFe() ? item.resDFe.dhEmi : 0;
            pasta = a.PastaDownload(item.resDFe.xNome, OnlyAlphaNum(item.resDFe.CNPJCPF),
                                    OnlyAlphaNum(item.resDFe.IE), data);
        }
        // The folder levels are built from filtered data; this only guards against a setting gone wrong.
        const QString raiz = QDir::cleanPath(QFileInfo(a.DownloadDFe().PathDownload).absoluteFilePath());
        const QString alvo = QDir::cleanPath(QFileInfo(pasta + u'/' + nome).absoluteFilePath());
        if (!alvo.startsWith(raiz + u'/'))
            continue;
        item.NomeArq = pasta + u'/' + nome;
        NomeArq = item.NomeArq;
        ListaArqs << item.NomeArq;
        if (a.Salvar() && (!evento || a.SalvarEvento()))
            NFe().SalvarArquivoXml(nome, item.XML.toUtf8(), pasta);
    }
    Msg = retDistDFeInt->xMotivo;
    return retDistDFeInt->cStat == 137 || retDistDFeInt->cStat == 138;
}

QString TDistribuicaoDFe::GerarMsgLog() {
    const TRetDistDFeInt& r = *retDistDFeInt;
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
        .arg(r.versao, TpAmbToStr(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
             r.dhResp == 0 ? QString() : DataHoraParaTextoBR(r.dhResp), r.ultNSU, r.maxNSU);
}

QString TDistribuicaoDFe::GerarMsgErro(const std::exception&) {
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}

} // namespace nfe
