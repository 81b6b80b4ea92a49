#pragma once
// The voiding of CT-e numbers (inutCTe, layouts before 4.00): the signed request, the answer checked
// against the request, and the processed voiding kept as the settings say.
#include "cte/services/McCTeWebService.h"

namespace cte {

// Voids a range of CT-e numbers (layouts before 4.00; 4.00 withdrew the service). True when the
// authority granted it (102); a range it had already voided (682) still gets its ProcInutCTe built and
// saved, and answers false.
class TCTeInutilizacao : public TCTeWebService {
  public:
    explicit TCTeInutilizacao(TMcCTe& owner);
    const char* ClassName() const override { return "TCTeInutilizacao"; }
    void Clear() override;

    // Inputs: they survive a Clear.
    QString CNPJ;
    int Modelo = 57;
    int Serie = 0;
    int Ano = 0; // four digits or two
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    QString Justificativa;

    // The request's infInut Id, and the answer.
    QString Id;
    QString Protocolo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto = 0;
    // Folder and name of the ProcInutCTe file, and its text.
    QString NomeArquivo;
    QString XMLProcInut;

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    // A service of the layouts before 4.00: the program carries no schema of its answer.
    QStringList RespostasSemLeiaute() const override { return {QStringLiteral("retInutCTe")}; }
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    // The Id's digits: the request and answer files are named after the range.
    QString GerarPrefixoArquivo() override;
};

} // namespace cte
