#pragma once
// The MDF-e event service: sends the first event of the component's batch and keeps the answer.
#include "mdfe/services/McMDFeWebServices.h"

#include <cstdint>
#include <memory>

namespace mdfe {

// ------------------------------------------------------------------------------------------- events

// Sends the first event of the component's batch, signed and checked against the event schema and its
// detail's. True when the authority registered it (135, 136): the event takes the answer and its
// procEventoMDFe, saved when SalvarEvento is on.
class TMDFeEnvEvento : public TMDFeWebService {
  public:
    TMDFeEnvEvento(TMcMDFe& owner, TEventoMDFe& evento);
    ~TMDFeEnvEvento() override;
    const char* ClassName() const override { return "TMDFeEnvEvento"; }
    void Clear() override;

    int64_t idLote = 0; // input
    int cStat = 0;
    QString xMotivo;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString CNPJ;
    std::unique_ptr<TRetEventoMDFe> EventoRetorno;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override { return QString::number(idLote); }

  private:
    TEventoMDFe& m_evento;
    QString m_assinado;
};

} // namespace mdfe
