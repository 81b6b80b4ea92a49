/*
 * Gives the shared distribution template its MDF-e answers: namespace, result elements, download
 * folder, whether to store an item, and event family. Folder and storage both go by the item's
 * schema but are decided apart: with Salvar on, SalvarDistribuido agrees to schemas for which
 * GerarPathDistribuicao has no folder.
 */
#include "mdfe/services/distribuicao/McMDFeDistribuicao.h"

#include "dfe/conversao/mcnConversao.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#include "platform/dfeutil/McStrUtil.h"

namespace mdfe {

TDistribuicaoDFe::TDistribuicaoDFe(TMcMDFe& owner) : TDFeDistribuicao(owner) {
    // Virtual dispatch inside a constructor stops at this class, and the qualified name says so.
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear() {
    TDFeDistribuicao::Clear();
    // Set after the base Clear, so these two values stand whatever the base leaves in them.
    Status = TStatusMDFe::stmDistDFe;
    Layout = TLayOutMDFe::LayMDFeDistDFeInt;
}

QString TDistribuicaoDFe::NamespaceDistribuicao() const {
    return QString::fromLatin1(kMDFeNamespace);
}

QStringList TDistribuicaoDFe::ElementosResultado() const {
    return {QStringLiteral("mdfeDistDFeInteresseResult"), QStringLiteral("mdfeResultMsg")};
}

QString TDistribuicaoDFe::GerarPathDistribuicao(const TdocZipCollectionItem& item) {
    TArquivosConfMDFe& a = ConfiguracoesMDFe().Arquivos();
    // With EmissaoPathMDFe on, an item whose resDFe has no emission date falls back to the moment
    // of its event.
    const TDateTime data = !a.EmissaoPathMDFe()     ? 0
                           : item.resDFe.dhEmi != 0 ? item.resDFe.dhEmi
                                                    : item.procEvento.dhEvento;
    switch (item.schema) {
    case TSchemaDFe::schprocMDFe:
        return a.PastaDownload(item.resDFe.xNome, OnlyAlphaNum(item.resDFe.CNPJCPF),
                               OnlyAlphaNum(item.resDFe.IE), data);
    case TSchemaDFe::schprocEventoMDFe:
        return a.PastaDownloadEvento(TpEventoToNome(item.procEvento.tpEvento), item.resDFe.xNome,
                                     OnlyAlphaNum(item.procEvento.CNPJCPF), OnlyAlphaNum(item.resDFe.IE),
                                     data);
    default:
        return {};
    }
}

bool TDistribuicaoDFe::SalvarDistribuido(const TdocZipCollectionItem& item) const {
    const TArquivosConfMDFe& a = ConfiguracoesMDFe().Arquivos();
    // SalvarEvento counts only for events and cannot switch storage on by itself.
    return a.Salvar() && (item.schema != TSchemaDFe::schprocEventoMDFe || a.SalvarEvento());
}

dfe::eventos::TFamiliaEvento TDistribuicaoDFe::FamiliaEventoDistribuido() const {
    return FamiliaEventoMDFe();
}

} // namespace mdfe
