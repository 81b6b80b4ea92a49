#pragma once
// Two CT-e services without a component operation of their own, reached through the component's
// WebServices: the distribution of the CT-e and CT-e events addressed to a CNPJ or CPF (by last NSU,
// one NSU or access key), stored in the download folders; and the generic sending of a request the
// caller wrote to an address and SOAP action the caller gives, which hands back the answer's body.
#include "cte/services/McCTeWebServices.h"
#include "dfe/distribuicao/McDFeDistribuicao.h"

#include <QStringList>
#include <memory>

namespace cte {

class TDistribuicaoDFe : public TCTeWebService {
  public:
    explicit TDistribuicaoDFe(TMcCTe& owner);
    ~TDistribuicaoDFe() override;
    const char* ClassName() const override { return "TDistribuicaoDFe"; }
    void Clear() override;

    // The query: it survives a Clear. cUFAutor goes in only when above 0; an NSU wins over a key, a key
    // over the last NSU.
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chCTe;

    // The file name of the last item stored, and the names of every document and event the answer
    // gave (each item's NomeArq holds its folder too). An item whose docZip could not be read is left
    // out and named in retDistDFeInt->Falhas.
    QString NomeArq;
    QStringList ListaArqs;
    std::unique_ptr<TRetDistDFeInt> retDistDFeInt;

    // The folder of an item: the download folder of its document, or the event download folder of its
    // event; dated by its emission (EmissaoPathCTe) or today. Empty for summaries and other families.
    QString GerarPathDistribuicao(const TdocZipCollectionItem& item);

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception&) override;
};

// Sends XMLEnvio to URLEnvio with SoapAction (also the namespace of the header and body elements);
// RetWS is the answer's SOAP body as received. Only https addresses are taken: the request carries the
// client certificate, and the server's chain and host name are verified by the transport.
class TCTeEnvioWebService : public TCTeWebService {
  public:
    explicit TCTeEnvioWebService(TMcCTe& owner);
    const char* ClassName() const override { return "TCTeEnvioWebService"; }
    void Clear() override;

    QString XMLEnvio;
    QString URLEnvio;
    // The request root's versao, sent in versaoDados.
    QString Versao;

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgErro(const std::exception&) override;
    QString GerarVersaoDadosSoap() override;
};

} // namespace cte
