#pragma once
// The MDF-e distribution service: the written-once distribution over the MDF-e base, asking the national
// environment for the MDF-e and their events addressed to a CNPJ or CPF. Manifests are stored in the
// download folders whenever Salvar is on, their events only with SalvarEvento too; both are listed by
// file name either way.
#include "dfe/soap/McDFeDistribuicaoServico.h"
#include "mdfe/services/McMDFeWebServices.h"

namespace mdfe {

class TDistribuicaoDFe : public TDFeDistribuicao<TMDFeWebService> {
  public:
    explicit TDistribuicaoDFe(TMcMDFe& owner);
    ~TDistribuicaoDFe() override;
    const char* ClassName() const override { return "TDistribuicaoDFe"; }
    void Clear() override;

    QString chMDFe;

    // The download folder of a manifest, the event download folder of its event; dated by its emission
    // (EmissaoPathMDFe) or today. Empty for summaries and other families.
    QString GerarPathDistribuicao(const TdocZipCollectionItem& item) override;

  protected:
    QString Sigla() const override { return QStringLiteral("MDFe"); }
    QString NamespaceDistribuicao() const override;
    bool ComCUFAutor() const override { return false; }
    QString ChaveConsultada() const override { return chMDFe; }
    QStringList ElementosResultado() const override;
    bool SalvarDistribuido(const TdocZipCollectionItem& item) const override;
    dfe::eventos::TFamiliaEvento FamiliaEventoDistribuido() const override;
    TLeiauteRecebido LeiauteDistribuido(const QString& caminho) const override {
        return {caminho, {QStringLiteral("ide/dhEmi")}, QStringLiteral("emit"), {}};
    }
};

} // namespace mdfe
