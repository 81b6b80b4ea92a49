#pragma once
// The CT-e web services over the framework's SOAP template. TCTeWebService is what every CT-e service
// shares: the header and body elements, the address and version of its layout through the component,
// the versaoDados header part, and the component's status following the run. TCTeStatusServico is the
// status call, on the status mechanism every family shares.
//
// The reception, receipt, consultation, voiding, register, event and distribution services, and the
// TWebServices set that holds them all with the send sequences, come next on this base.
#include "cte/services/McCTe.h"
#include "dfe/soap/McDFeServicoStatus.h"
#include "dfe/soap/McDFeWebService.h"

namespace cte {

class TCTeWebService : public TDFeWebService {
  public:
    explicit TCTeWebService(TMcCTe& owner);
    const char* ClassName() const override { return "TCTeWebService"; }
    void Clear() override;

    TStatusCTe Status = TStatusCTe::stcOcioso;
    TLayOutCTe Layout = TLayOutCTe::LayCTeStatusServico;

  protected:
    TMcCTe& CTe() const { return m_cte; }
    TConfiguracoesCTe& ConfiguracoesCTe() const { return m_cte.Configuracoes(); }
    // Layout 4.00 and later send no SOAP header.
    bool SemCabecalho() const { return ConfiguracoesCTe().Geral().VersaoDF() > TVersaoCTe::ve300; }
    void InicializarServico() override;
    void DefinirURL() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

  private:
    TMcCTe& m_cte;
};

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

} // namespace cte
