#pragma once
// Two MDF-e services without a component operation of their own, reached through the component's
// WebServices: the distribution of the MDF-e and their events, and the generic sending.
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "mdfe/services/McMDFeWebServices.h"

#include <QStringList>

#include <memory>

namespace mdfe {

// -------------------------------------------------------------------------------- distribution

// The MDF-e and their events addressed to a CNPJ or CPF, by last NSU, one NSU or key, stored in the
// download folders (events only with SalvarEvento).
class TDistribuicaoDFe : public TMDFeWebService {
  public:
    explicit TDistribuicaoDFe(TMcMDFe& owner);
    ~TDistribuicaoDFe() override;
    const char* ClassName() const override { return "TDistribuicaoDFe"; }
    void Clear() override;

    // The query: it survives a Clear.
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chMDFe;

    QString NomeArq;
    QStringList ListaArqs;
    std::unique_ptr<TRetDistDFeInt> retDistDFeInt;

    // The folder of an item: the download folder of its manifest or the event download folder of its
    // event; dated by its emission (EmissaoPathMDFe) or today. Empty for summaries and other families.
    QString GerarPathDistribuicao(const TdocZipCollectionItem& item);

  protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception&) override;
};

// Sends XMLEnvio to URLEnvio with SoapAction (also the namespace of the header and body elements);
// RetWS is the answer's SOAP body. Only https addresses are taken: the request carries the client
// certificate, and the server's chain and host name are verified by the transport.
class TMDFeEnvioWebService : public TMDFeWebService {
  public:
    explicit TMDFeEnvioWebService(TMcMDFe& owner);
    const char* ClassName() const override { return "TMDFeEnvioWebService"; }
    void Clear() override;

    QString XMLEnvio;
    QString URLEnvio;
    QString Versao;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgErro(const std::exception&) override;
    QString GerarVersaoDadosSoap() override;
};

} // namespace mdfe
