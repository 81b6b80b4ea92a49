#pragma once
// The CT-e 4.00 profile of the fake tax authority: status, synchronous reception of CT-e, CT-e OS, GTV-e
// and simplified CT-e (each gzipped in Base64, signed, against its own schema), consultation, events (one
// per request, the detail against its own schema) and distribution, answered in the official return
// layouts. The 4.00 layouts have no voiding nor register lookup of their own.
#include "tests/support/sefaz/PerfilTransporte.h"

namespace testsupport::sefaz {

class PerfilCTe : public PerfilTransporte {
  public:
    PerfilCTe();
    static const PerfilCTe& instancia();

    QList<Servico> servicos() const override;
    QString schemaDoPedido(const Pedido& p) const override;

  protected:
    std::map<QString, Tratador> tratadores() const override { return {}; }
    std::map<QString, QString> documentos() const override;
    QString schemaDoDetalhe(const QString& tpEvento) const override;
};

class AutoridadeCTe : public AutoridadeFalsa {
  public:
    AutoridadeCTe() : AutoridadeCTe(Opcoes{}) {}
    explicit AutoridadeCTe(const Opcoes& opcoes) : AutoridadeFalsa(PerfilCTe::instancia(), opcoes) {}
};

// The table the CT-e component reads, São Paulo in homologation: every CT-e service of the profile in
// the section "CTe_SP_H", the other models' sections sent there, and the distribution in "CTe_AN_H".
TabelaServicos TabelaCTe(const AutoridadeFalsa& sefaz);

} // namespace testsupport::sefaz
