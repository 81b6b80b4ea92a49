#include "cte/services/distribuicao/McCTeDistribuicao.h"

#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "dfe/conversao/mcnConversao.h"
#include "platform/dfeutil/McStrUtil.h"

namespace cte {

TDistribuicaoDFe::TDistribuicaoDFe(TMcCTe& owner) : TDFeDistribuicao(owner) {
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear() {
    TDFeDistribuicao::Clear();
    Status = TStatusCTe::stcDistDFe;
    Layout = TLayOutCTe::LayCTeDistDFeInt;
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

QString TDistribuicaoDFe::NamespaceDistribuicao() const {
    return QString::fromLatin1(kCTeNamespace);
}

QStringList TDistribuicaoDFe::ElementosResultado() const {
    return {QStringLiteral("cteDistDFeInteresseResult")};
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
        return a.PastaDownloadEvento(TpEventoToNome(item.procEvento.tpEvento), item.resDFe.xNome,
                                     OnlyAlphaNum(item.procEvento.CNPJCPF), OnlyAlphaNum(item.resDFe.IE),
                                     data);
    default:
        return {};
    }
}

bool TDistribuicaoDFe::SalvarDistribuido(const TdocZipCollectionItem&) const {
    return ConfiguracoesCTe().Arquivos().Salvar();
}

dfe::eventos::TFamiliaEvento TDistribuicaoDFe::FamiliaEventoDistribuido() const {
    return FamiliaEventoCTe();
}

} // namespace cte
