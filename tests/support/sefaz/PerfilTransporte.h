#pragma once
// What the CT-e and MDF-e profiles of the fake tax authority share: families whose documents travel one
// per request (the document itself, gzipped in Base64, to a synchronous reception) and whose events travel
// one per request too. The answers follow one pattern with the family's suffix ("CTe", "MDFe"), version and
// namespace: retConsStatServ<S>, ret<Documento> with prot<S>, retConsSit<S>, retEvento<S>, retDistDFeInt.
// Each family fills its services, request schemas and signed elements (PerfilCTe.h, PerfilMDFe.h).
#include "tests/support/sefaz/AutoridadeFalsa.h"
#include "tests/support/sefaz/PerfilNFe.h"

#include <map>

namespace testsupport::sefaz {

class PerfilTransporte : public Perfil {
  public:
    struct Familia {
        QString sufixo; // "CTe", "MDFe"
        QString pasta;  // "cte", "mdfe"
        QString versao; // "4.00", "3.00"
        QString verAplic;
        QString elementoInf;  // the signed element of a document ("infCte", "infMDFe")
        QString namespaceDoc; // the family's namespace
    };
    explicit PerfilTransporte(Familia f) : m_f(std::move(f)) {}

    QString pastaSchemas() const override { return m_f.pasta; }
    QString namespaceDocumentos() const override { return m_f.namespaceDoc; }
    QString namespaceServicos() const override { return m_f.namespaceDoc + QStringLiteral("/wsdl/"); }
    QString verAplic() const override { return m_f.verAplic; }
    QString elementoResultado() const override { return m_f.pasta + QStringLiteral("ResultMsg"); }
    QByteArray rejeicao(const Contexto& c) const override;
    Resposta responder(const Pedido& p, Livro& livro, const Contexto& c) const override;
    void conferir(const Pedido& p, Conferencia& c) const override;

    const Familia& familia() const { return m_f; }

    // ---- the family's return layouts ----
    QByteArray Status(int cStat, const QString& xMotivo, const Contexto& c) const;
    // prot<S>; nProt and digVal are left out when empty (rejections).
    QByteArray Prot(const QString& chave, int cStat, const QString& xMotivo, const QString& nProt,
                    const QString& digVal, const Contexto& c) const;
    // The answer of a synchronous reception (`raiz` "retCTe", "retCTeOS", "retMDFe" ...).
    QByteArray RetRecepcao(const QString& raiz, int cStat, const QString& xMotivo, const QByteArray& prot,
                           const Contexto& c) const;
    QByteArray RetConsSit(int cStat, const QString& xMotivo, const QByteArray& prot,
                          const QList<QByteArray>& procEventos, const Contexto& c) const;
    struct Evento {
        QString chave;
        QString tpEvento = QStringLiteral("110111");
        int nSeqEvento = 1;
        int cStat = 135;
        QString xMotivo = QStringLiteral("Evento registrado e vinculado");
        QString xEvento = QStringLiteral("Cancelamento registrado");
        int cOrgao = 35;
        QString nProt;
    };
    QByteArray RetEvento(const Evento& e, const Contexto& c) const;
    QByteArray RetDistDFeInt(int cStat, const QString& xMotivo, const QString& ultNSU, const QString& maxNSU,
                             const Contexto& c) const;
    // retDistDFeInt with the documents, each gzipped in Base64 into its docZip (or put raw).
    QByteArray RetDistDFeInt(int cStat, const QString& xMotivo, const QString& ultNSU, const QString& maxNSU,
                             const QList<retorno::DocumentoDistribuido>& docs, const Contexto& c) const;

    // A family's batch reception and receipt query (MDF-e, CT-e layout 3.00): the roots of their answers,
    // the version of the answers and of their protocols, and the authority's words.
    struct Lotes {
        QByteArray retEnvi;     // "retEnviMDFe", "retEnviCte"
        QByteArray retConsReci; // "retConsReciMDFe", "retConsReciCTe"
        QString versao;
        QString autorizado; // each protocol's reason
        QString recebido;   // 103
        QString processado; // 104
    };
    // ret<Envi> with infRec when a receipt is given.
    QByteArray RetEnvi(const Lotes& l, int cStat, const QString& xMotivo, const QString& nRec,
                       const Contexto& c) const;
    // retConsReci<S> holding the protocols as given.
    QByteArray RetConsReci(const Lotes& l, const QString& nRec, int cStat, const QString& xMotivo,
                           const QByteArray& prots, const Contexto& c) const;

    // The access key (44 digits of the signed element's Id) and the digest of a signed document.
    QString ChaveDoDocumento(const QByteArray& documento) const;
    static QString DigestDoDocumento(const QByteArray& documento);

  protected:
    using Tratador = Resposta (PerfilTransporte::*)(const Pedido&, Livro&, const Contexto&) const;
    // The family's answers by request root, beyond status, consultation, event and distribution.
    virtual std::map<QString, Tratador> tratadores() const = 0;
    // The roots of its documents sent alone to a synchronous reception, with the root of their answer.
    virtual std::map<QString, QString> documentos() const = 0;
    // The schema file of an event type's detail (empty when the family has none).
    virtual QString schemaDoDetalhe(const QString& tpEvento) const = 0;

    // A document authorised at once: its protocol kept in the book and answered in ret<Documento>.
    Resposta Recepcao(const Pedido& p, Livro& livro, const Contexto& c) const;
    // Every document of the batch authorised and kept in the book under a new receipt (103).
    Resposta ReceberLote(const Lotes& l, const Pedido& p, Livro& livro, const Contexto& c) const;
    // The receipt's protocols (104), "in processing" while polls are held back (105), or 106 for a
    // receipt never given.
    Resposta ConsultarRecibo(const Lotes& l, const Pedido& p, Livro& livro, const Contexto& c) const;
    QByteArray Ns() const;
    static Resposta Com(const QByteArray& retorno);

  private:
    Resposta Consulta(const Pedido& p, Livro& livro, const Contexto& c) const;
    Resposta Evento_(const Pedido& p, Livro& livro, const Contexto& c) const;
    Resposta Distribuicao(const Pedido& p, Livro& livro, const Contexto& c) const;

    Familia m_f;
};

} // namespace testsupport::sefaz
