#pragma once
// The MDF-e web services over the framework's SOAP template. TMDFeWebService is what every MDF-e service
// shares: the header and body elements, the address and version of its layout through the component,
// the versaoDados header part, and the component's status following the run. TMDFeStatusServico is the
// status call, on the status mechanism every family shares. TWebServices holds the component's services.
#include "dfe/soap/McDFeServicoStatus.h"
#include "dfe/soap/McDFeWebService.h"
#include "mdfe/services/McMDFe.h"

#include <memory>

namespace mdfe {

class TMDFeWebService : public TDFeWebService {
  public:
    explicit TMDFeWebService(TMcMDFe& owner);
    const char* ClassName() const override { return "TMDFeWebService"; }
    void Clear() override;

    TStatusMDFe Status = TStatusMDFe::stmOcioso;
    TLayOutMDFe Layout = TLayOutMDFe::LayMDFeStatusServico;

  protected:
    TMcMDFe& MDFe() const { return m_mdfe; }
    TConfiguracoesMDFe& ConfiguracoesMDFe() const { return m_mdfe.Configuracoes(); }
    void InicializarServico() override;
    void DefinirURL() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

  private:
    TMcMDFe& m_mdfe;
};

class TMDFeStatusServico : public TDFeServicoStatus<TMDFeWebService> {
  public:
    explicit TMDFeStatusServico(TMcMDFe& owner);
    const char* ClassName() const override { return "TMDFeStatusServico"; }
    void Clear() override;

  protected:
    void DefinirServicoEAction() override;
    QString SufixoTag() const override { return QStringLiteral("MDFe"); }
    // consStatServMDFe has no state element.
    bool IncluirCUF() const override { return false; }
    // The authority answers in the operation's result; an answer in the generic result element is read too.
    QStringList ElementosResultado() const override {
        return {QStringLiteral("mdfeStatusServicoMDFResult"), QStringLiteral("mdfeResultMsg")};
    }
};

// The component's services, one object each, living as long as the component's set.
class TWebServices {
  public:
    explicit TWebServices(TMcMDFe& owner);
    ~TWebServices();
    TWebServices(const TWebServices&) = delete;
    TWebServices& operator=(const TWebServices&) = delete;

    TMDFeStatusServico& StatusServico() { return *m_statusServico; }

  private:
    std::unique_ptr<TMDFeStatusServico> m_statusServico;
};

} // namespace mdfe
