#include "nfe/services/distribuicao/McNFeDistribuicao.h"

#include "dfe/conversao/mcnConversao.h"
#include "nfe/services/eventos/McNFeEventoClass.h"
#include "platform/dfeutil/McStrUtil.h"

namespace nfe {

namespace {

bool ehEvento(const TdocZipCollectionItem& item) {
    return item.schema == TSchemaDFe::schresEvento || item.schema == TSchemaDFe::schprocEventoNFe;
}

} // namespace

TDistribuicaoDFe::TDistribuicaoDFe(TMcNFe& owner) : TDFeDistribuicao(owner) {
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear() {
    TDFeDistribuicao::Clear();
    Status = TStatusNFe::stNFeDistribuicao;
    Layout = TLayOut::LayDistDFeInt;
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

QString TDistribuicaoDFe::NamespaceDistribuicao() const {
    return QString::fromLatin1(kNFeNamespaceServicos);
}

QStringList TDistribuicaoDFe::ElementosResultado() const {
    return {QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")};
}

QString TDistribuicaoDFe::GerarPathDistribuicao(const TdocZipCollectionItem& item) {
    TArquivosConfNFe& a = ConfiguracoesNFe().Arquivos();
    if (ehEvento(item)) {
        const TDateTime data = a.EmissaoPathNFe()
                                   ? (item.resDFe.dhEmi != 0         ? item.resDFe.dhEmi
                                      : item.resEvento.dhEvento != 0 ? item.resEvento.dhEvento
                                                                     : item.procEvento.dhEvento)
                                   : 0;
        const TMcTipoEvento tipo =
            item.schema == TSchemaDFe::schresEvento ? item.resEvento.tpEvento : item.procEvento.tpEvento;
        const QString doc =
            item.schema == TSchemaDFe::schresEvento ? item.resEvento.CNPJCPF : item.procEvento.CNPJCPF;
        return a.PastaDownloadEvento(TpEventoToNome(tipo), item.resDFe.xNome, OnlyAlphaNum(doc),
                                     OnlyAlphaNum(item.resDFe.IE), data);
    }
    const TDateTime data = a.EmissaoPathNFe() ? item.resDFe.dhEmi : 0;
    return a.PastaDownload(item.resDFe.xNome, OnlyAlphaNum(item.resDFe.CNPJCPF), OnlyAlphaNum(item.resDFe.IE),
                           data);
}

bool TDistribuicaoDFe::SalvarDistribuido(const TdocZipCollectionItem& item) const {
    const TArquivosConfNFe& a = ConfiguracoesNFe().Arquivos();
    return a.Salvar() && (!ehEvento(item) || a.SalvarEvento());
}

dfe::eventos::TFamiliaEvento TDistribuicaoDFe::FamiliaEventoDistribuido() const {
    return FamiliaEvento();
}

} // namespace nfe
