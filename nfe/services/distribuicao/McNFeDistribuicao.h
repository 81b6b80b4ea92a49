#pragma once
// The NF-e distribution service: asks the national environment for documents by NSU or key and names
// and saves each document it downloads. The request and answer are the framework's.
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "nfe/services/McNFeWebServices.h"

#include <QStringList>
#include <memory>

namespace nfe {

class TDistribuicaoDFe : public TNFeWebService {
  public:
    explicit TDistribuicaoDFe(TMcNFe& owner);
    ~TDistribuicaoDFe() override;
    const char* ClassName() const override { return "TDistribuicaoDFe"; }
    void Clear() override;

    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chNFe;

    std::unique_ptr<TRetDistDFeInt> retDistDFeInt;
    QStringList ListaArqs;
    QString NomeArq;

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception&) override;
};

} // namespace nfe
