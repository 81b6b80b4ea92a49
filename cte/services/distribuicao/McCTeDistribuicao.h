#pragma once
// The CT-e distribution service: the written-once distribution over the CT-e base, asking the national
// environment for the CT-e and CT-e events addressed to a CNPJ or CPF. Documents and events of the CT-e
// family are stored in the download folders (the events too, whatever SalvarEvento says) and listed by
// file name; summaries and other families' items get no folder and stay out of the list.
#include "cte/services/McCTeWebServices.h"
#include "dfe/soap/McDFeDistribuicaoServico.h"

namespace cte {

class TDistribuicaoDFe : public TDFeDistribuicao<TCTeWebService> {
  public:
    explicit TDistribuicaoDFe(TMcCTe& owner);
    ~TDistribuicaoDFe() override;
    const char* ClassName() const override { return "TDistribuicaoDFe"; }
    void Clear() override;

    // cUFAutor goes in only when above 0.
    int cUFAutor = 0;
    QString chCTe;

    // The download folder of a document, the event download folder of an event; dated by its emission
    // (EmissaoPathCTe) or today. Empty for summaries and other families.
    QString GerarPathDistribuicao(const TdocZipCollectionItem& item) override;

  protected:
    void DefinirURL() override;
    QString Sigla() const override { return QStringLiteral("CTe"); }
    QString NamespaceDistribuicao() const override;
    QString ElementoCorpoDistribuicao() const override { return QStringLiteral("cteDistDFeInteresse"); }
    QString GrupoDadosMsg() const override { return QStringLiteral("cteDadosMsg"); }
    int UFAutor() const override { return cUFAutor; }
    QString ChaveConsultada() const override { return chCTe; }
    QStringList ElementosResultado() const override;
    bool SalvarDistribuido(const TdocZipCollectionItem& item) const override;
    dfe::eventos::TFamiliaEvento FamiliaEventoDistribuido() const override;
    TLeiauteRecebido LeiauteDistribuido(const QString& caminho) const override {
        return {caminho, {QStringLiteral("ide/dhEmi")}, QStringLiteral("emit"), {}};
    }
};

} // namespace cte
