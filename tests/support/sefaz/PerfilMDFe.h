#pragma once
// The MDF-e 3.00 profile of the fake tax authority: status, reception synchronous (the MDF-e gzipped in
// Base64) and asynchronous (a batch answered by a receipt), receipt query, consultation, the list of
// MDF-e not closed, events (one per request, the detail against its own schema) and distribution,
// answered in the official return layouts.
#include "tests/support/sefaz/PerfilTransporte.h"

namespace testsupport::sefaz {

class PerfilMDFe : public PerfilTransporte {
  public:
    PerfilMDFe();
    static const PerfilMDFe& instancia();

    QList<Servico> servicos() const override;
    QString schemaDoPedido(const Pedido& p) const override;
    // The situation of a closed MDF-e is 132, with its events.
    Resposta responder(const Pedido& p, Livro& livro, const Contexto& c) const override;

    QByteArray RetEnviMDFe(int cStat, const QString& xMotivo, const QString& nRec, const Contexto& c) const;
    QByteArray RetConsReciMDFe(const QString& nRec, int cStat, const QString& xMotivo, const QByteArray& prot,
                               const Contexto& c) const;
    // `naoEncerrados`: key -> protocol number.
    QByteArray RetConsMDFeNaoEnc(int cStat, const QString& xMotivo,
                                 const QList<QPair<QString, QString>>& naoEncerrados,
                                 const Contexto& c) const;

  protected:
    std::map<QString, Tratador> tratadores() const override;
    std::map<QString, QString> documentos() const override { return {{"MDFe", "retMDFe"}}; }
    QString schemaDoDetalhe(const QString& tpEvento) const override;

  private:
    Resposta Lote(const Pedido& p, Livro& livro, const Contexto& c) const;
    Resposta Recibo(const Pedido& p, Livro& livro, const Contexto& c) const;
    Resposta NaoEncerrados(const Pedido& p, Livro& livro, const Contexto& c) const;
};

class AutoridadeMDFe : public AutoridadeFalsa {
  public:
    AutoridadeMDFe() : AutoridadeMDFe(Opcoes{}) {}
    explicit AutoridadeMDFe(const Opcoes& opcoes) : AutoridadeFalsa(PerfilMDFe::instancia(), opcoes) {}
};

// The table the MDF-e component reads: every service of the profile in "MDFe_SVRS_H", São Paulo sent there.
TabelaServicos TabelaMDFe(const AutoridadeFalsa& sefaz);

} // namespace testsupport::sefaz
