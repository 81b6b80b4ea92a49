#pragma once
// The CT-e service set TWebServices with the two send sequences, and the status call. The service base
// TCTeWebService is in McCTeWebService.h, the voiding of numbers in McCTeInutilizacao.h, the register
// lookup in McCTeConsultaCadastro.h; events in eventos/McCTeServicosEventos.h, distribution in
// distribuicao/McCTeDistribuicao.h, the generic sending in McCTeEnvioWebService.h, the situation
// consultation in McCTeConsulta.h, reception and receipt in McCTeRecepcao.h; they plug into the set
// (see TWebServices).
#include "cte/services/McCTeConsultaCadastro.h"
#include "cte/services/McCTeInutilizacao.h"
#include "cte/services/McCTeWebService.h"
#include "dfe/soap/McDFeServicoStatus.h"

#include <memory>

namespace cte {

// ------------------------------------------------------------------------------------------ status

class TCTeStatusServico : public TDFeServicoStatus<TCTeWebService> {
  public:
    explicit TCTeStatusServico(TMcCTe& owner);
    const char* ClassName() const override { return "TCTeStatusServico"; }
    void Clear() override;

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    // Layout 4.00: "CTe" with the state; the older layouts: "Cte" without it.
    QString SufixoTag() const override {
        return SemCabecalho() ? QStringLiteral("CTe") : QStringLiteral("Cte");
    }
    bool IncluirCUF() const override { return SemCabecalho(); }
    QStringList ElementosResultado() const override;
    QByteArray AjustarResposta(const QByteArray& ret) const override;
    bool EmOperacao(int codigo) const override { return codigo == 107 || codigo == 113; }
};

// ------------------------------------------------------------------------------------------ the set

// What the send sequences ask of the reception and of its receipt polling. The reception module's
// TCTeRecepcao and TCTeRetRecepcao derive from these and are installed into the set with
// TWebServices::InstalarRecepcao.
class TCTeRecepcaoLote : public TCTeWebService {
  public:
    using TCTeWebService::TCTeWebService;
    QString Lote;
    // Asked by the caller; the reception may turn a batch synchronous by layout (4.00 always is).
    bool Sincrono = false;
    QString Recibo;
    int cStat = 0;

  protected:
    // The batch answers of the layouts before 4.00: the program carries no schema of them. A 4.00
    // service reads none of them: what it takes unchecked is its own version's business, never the root
    // an answer names.
    QStringList RespostasSemLeiaute() const override {
        if (LeiauteDoServico400())
            return {};
        return {QStringLiteral("retEnviCte"), QStringLiteral("retEnviOS"), QStringLiteral("retConsReciCTe")};
    }
};

class TCTeRetRecepcaoLote : public TCTeWebService {
  public:
    using TCTeWebService::TCTeWebService;
    QString Recibo;

  protected:
    // The receipt belongs to the layouts before 4.00: the program carries no schema of its answer.
    QStringList RespostasSemLeiaute() const override {
        if (LeiauteDoServico400())
            return {};
        return {QStringLiteral("retConsReciCTe")};
    }
};

class TDistribuicaoDFe;
class TCTeEnvioWebService;
class TCTeConsulta;
class TCTeEnvEvento;
class TCTeRecibo;

class TWebServices {
  public:
    explicit TWebServices(TMcCTe& owner);
    ~TWebServices();
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    TCTeStatusServico StatusServico;
    // Null until the reception module installs them.
    std::unique_ptr<TCTeRecepcaoLote> Enviar;
    std::unique_ptr<TCTeRetRecepcaoLote> Retorno;
    TCTeInutilizacao Inutilizacao;
    TCTeConsultaCadastro ConsultaCadastro;
    std::unique_ptr<TDistribuicaoDFe> DistribuicaoDFe;
    std::unique_ptr<TCTeEnvioWebService> EnvioWebService;
    // Made by the component with its documents and event batch.
    std::unique_ptr<TCTeRecibo> Recibo;
    std::unique_ptr<TCTeConsulta> Consulta;
    std::unique_ptr<TCTeEnvEvento> EnvEvento;

    void InstalarRecepcao(std::unique_ptr<TCTeRecepcaoLote> enviar,
                          std::unique_ptr<TCTeRetRecepcaoLote> retorno);

    // CT-e: the reception, then, for a batch the authority took (103) with a receipt, its polling. A
    // failed run is reported with its Msg through LancarErro.
    bool Envia(const QString& lote, bool sincrono);
    // CT-e OS: the reception alone, never polled.
    bool EnviaOS(const QString& lote);

  private:
    void exigirRecepcao() const;
    TMcCTe& m_owner;
};

} // namespace cte
