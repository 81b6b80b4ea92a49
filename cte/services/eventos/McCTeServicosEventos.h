#pragma once
// The CT-e event service: sends the first event of the component's batch (eventoCTe, signed and validated)
// and stores the processed event.
#include "cte/services/McCTeWebServices.h"
#include "cte/services/eventos/McCTeRetEnvEvento.h"

#include <memory>

namespace cte {

class TEventoCTe;

class TCTeEnvEvento : public TCTeWebService {
  public:
    TCTeEnvEvento(TMcCTe& owner, TEventoCTe& evento);
    ~TCTeEnvEvento() override;
    const char* ClassName() const override { return "TCTeEnvEvento"; }
    void Clear() override;

    qint64 idLote = 0;
    int cStat = 0;
    QString xMotivo;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString CNPJ;
    QString IE;
    const TRetEventoCTe& RetornoEvento() const { return *m_retorno; }

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    void DefinirEnvelopeSoap() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override { return QString::number(idLote); }

  private:
    TEventoCTe& m_evento;
    std::unique_ptr<TRetEventoCTe> m_retorno;
};

} // namespace cte
