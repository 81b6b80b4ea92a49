#pragma once
// The NF-e services of events and NFC-e CSC administration, over the NF-e service base. They are compiled
// into the service library (nfe_services), whose service set and component hold them.
#include "nfe/services/McNFeWebServices.h"
#include "nfe/services/eventos/McNFeEnvEvento.h"
#include "nfe/services/eventos/McNFeMensagens.h"
#include "nfe/services/eventos/McNFeRetEnvEvento.h"

#include <QStringList>
#include <cstdint>
#include <memory>

namespace nfe {

// Sends the component's event batch and writes each event's result and procEventoNFe.
class TNFeEnvEvento : public TNFeWebService {
  public:
    TNFeEnvEvento(TMcNFe& owner, nfe::TEventoNFe& evento);
    ~TNFeEnvEvento() override;
    const char* ClassName() const override { return "TNFeEnvEvento"; }
    void Clear() override;

    int64_t idLote = 0;
    int cStat = 0;
    QString xMotivo;
    TMcTipoAmbiente TpAmb = TMcTipoAmbiente::taHomologacao;
    QString CNPJ;
    QString IE;
    std::unique_ptr<nfe::TRetEventoNFe> EventoRetorno;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString PrefixoArquivo() override { return QString::number(idLote); }

  private:
    nfe::TEventoNFe& m_evento;
    QStringList m_assinados; // each evento as signed, in batch order
};

class TAdministrarCSCNFCe : public TNFeWebService {
  public:
    explicit TAdministrarCSCNFCe(TMcNFe& owner);
    ~TAdministrarCSCNFCe() override;
    const char* ClassName() const override { return "TAdministrarCSCNFCe"; }
    void Clear() override;

    QString raizCNPJ;
    TpcnIndOp indOp = TpcnIndOp::indOp1;
    int idCsc = 0;
    QString codigoCsc; // a secret: never logged, saved or put into an error text
    std::unique_ptr<TRetAdmCSCNFCe> RetAdmCSCNFCe;

  protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    // The program carries no schema of the CSC answer.
    QStringList RespostasSemLeiaute() const override { return {QStringLiteral("retAdmCscNFCe")}; }
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception&) override;
};

} // namespace nfe
