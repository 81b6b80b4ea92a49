#pragma once
#include "cte/services/McCTeWebService.h"
#include "dfe/soap/McDFeConsultaCadastro.h"

#include <QStringList>

namespace cte {

// The taxpayer register of a state by IE, CNPJ or CPF, through the NF-e register services, on the
// shared mechanism. True when one or more registrations were found (111, 112); they are in RetConsCad.
// An empty UF asks the configured state (and keeps it). Its envelope is its own: no header, the message
// always in nfeDadosMsg.
class TCTeConsultaCadastro : public TDFeConsultaCadastro<TCTeWebService> {
  public:
    explicit TCTeConsultaCadastro(TMcCTe& owner);
    ~TCTeConsultaCadastro() override;
    const char* ClassName() const override { return "TCTeConsultaCadastro"; }
    void Clear() override;

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosIntegrador() override;
    void DefinirEnvelopeSoap() override;
    // Layout 3.00 or later.
    bool CorpoMT() const override;
    QStringList ElementosResultado() const override;
};

} // namespace cte
