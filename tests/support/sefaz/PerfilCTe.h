#pragma once
// The CT-e 4.00 profile of the fake tax authority: status, synchronous reception of CT-e, CT-e OS, GTV-e
// and simplified CT-e (each gzipped in Base64, signed, against its own schema), consultation, events (one
// per request, the detail against its own schema) and distribution, answered in the official return
// layouts. Beside them, what a CT-e issuer also reaches: layout 3.00's batch reception (enviCTe, each
// CT-e's signature checked, every one authorised under a receipt), its receipt query (consReciCTe:
// 104 with the protocols, 105 while polls are held back, 106 for a receipt it never gave) and voiding of
// numbers (signed inutCTe) — the carried packages are 4.00's, which withdrew all three, so those requests
// are checked against the *_v3.00.xsd files of this folder, transcriptions of the 3.00 layout written
// for the tests — and the state register lookup (the NF-e ConsCad against the NF-e package, Mato
// Grosso's doubled nfeDadosMsg included).
#include "tests/support/sefaz/PerfilNFe.h"
#include "tests/support/sefaz/PerfilTransporte.h"

namespace testsupport::sefaz {

class PerfilCTe : public PerfilTransporte {
  public:
    PerfilCTe();
    static const PerfilCTe& instancia();

    QList<Servico> servicos() const override;
    QString schemaDoPedido(const Pedido& p) const override;
    void conferir(const Pedido& p, Conferencia& c) const override;

    // retInutCTe (layout 3.00) for the range of an inutCTe request; the range and protocol only when
    // granted (102).
    QByteArray RetInutCTe(int cStat, const QString& xMotivo, const Pedido& p, const Contexto& c) const;

  protected:
    std::map<QString, Tratador> tratadores() const override;
    std::map<QString, QString> documentos() const override;
    QString schemaDoDetalhe(const QString& tpEvento) const override;

  private:
    Resposta Lote(const Pedido& p, Livro& livro, const Contexto& c) const;
    Resposta Recibo(const Pedido& p, Livro& livro, const Contexto& c) const;
    Resposta Inutilizacao(const Pedido& p, Livro& livro, const Contexto& c) const;
    Resposta Cadastro(const Pedido& p, Livro& livro, const Contexto& c) const;
};

// Layout 3.00's batch answers (retEnviCte, retConsReciCTe), for scripts: RetEnvi and RetConsReci.
const PerfilTransporte::Lotes& LotesCTe300();

class AutoridadeCTe : public AutoridadeFalsa {
  public:
    AutoridadeCTe() : AutoridadeCTe(Opcoes{}) {}
    explicit AutoridadeCTe(const Opcoes& opcoes) : AutoridadeFalsa(PerfilCTe::instancia(), opcoes) {}
};

// The table the CT-e component reads, São Paulo in homologation: every CT-e service of the profile in
// the section "CTe_SP_H" (voiding and register lookup included), the other models' sections sent there,
// and the distribution in "CTe_AN_H".
TabelaServicos TabelaCTe(const AutoridadeFalsa& sefaz);

} // namespace testsupport::sefaz
