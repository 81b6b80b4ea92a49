#pragma once
// The NF-e distribution service: the written-once distribution over the NF-e base, asking the national
// environment for the NF-e, their summaries and events by NSU or key; every item is named and stored
// (events only with SalvarEvento) and listed with its folder.
#include "dfe/soap/McDFeDistribuicaoServico.h"
#include "nfe/services/McNFeWebServices.h"

namespace nfe {

class TDistribuicaoDFe : public TDFeDistribuicao<TNFeWebService> {
  public:
    explicit TDistribuicaoDFe(TMcNFe& owner);
    ~TDistribuicaoDFe() override;
    const char* ClassName() const override { return "TDistribuicaoDFe"; }
    void Clear() override;

    // cUFAutor goes in only when above 0.
    int cUFAutor = 0;
    QString chNFe;

    // The download folder of a document or summary, the event download folder of an event; dated by its
    // emission (EmissaoPathNFe) or today.
    QString GerarPathDistribuicao(const TdocZipCollectionItem& item) override;

  protected:
    void DefinirURL() override;
    QString Sigla() const override { return QStringLiteral("NFe"); }
    QString NamespaceDistribuicao() const override;
    QString ElementoCorpoDistribuicao() const override { return QStringLiteral("nfeDistDFeInteresse"); }
    QString GrupoDadosMsg() const override { return QStringLiteral("nfeDadosMsg"); }
    int UFAutor() const override { return cUFAutor; }
    QString ChaveConsultada() const override { return chNFe; }
    QStringList ElementosResultado() const override;
    bool SalvarDistribuido(const TdocZipCollectionItem& item) const override;
    dfe::eventos::TFamiliaEvento FamiliaEventoDistribuido() const override;
    TLeiauteRecebido LeiauteDistribuido(const QString& caminho) const override {
        return {
            caminho, {QStringLiteral("ide/dhEmi"), QStringLiteral("ide/dEmi")}, QStringLiteral("emit"), {}};
    }
    QString NomeListado(const TdocZipCollectionItem& item) const override { return item.NomeArq; }
};

} // namespace nfe
