#pragma once
// The NF-e and NFC-e profile of the fake tax authority: the 4.00 services, the schema of each request
// (events by their type, with the event's own detail schema), the signed notes, events and voidings, and
// the answers of an authority in good health (status in operation, notes authorised, events registered,
// numbers voided, nothing to download) in the official return layouts.
#include "tests/support/sefaz/AutoridadeFalsa.h"

namespace testsupport::sefaz {

class PerfilNFe : public Perfil {
  public:
    static const PerfilNFe& instancia();

    QString pastaSchemas() const override;
    QString namespaceDocumentos() const override;
    QString namespaceServicos() const override;
    QString verAplic() const override;
    QString elementoResultado() const override;
    QList<Servico> servicos() const override;
    QString schemaDoPedido(const Pedido& p) const override;
    void conferir(const Pedido& p, Conferencia& c) const override;
    QByteArray rejeicao(const Contexto& c) const override;
    Resposta responder(const Pedido& p, Livro& livro, const Contexto& c) const override;
};

// The fake with the NF-e profile.
class AutoridadeNFe : public AutoridadeFalsa {
  public:
    AutoridadeNFe() : AutoridadeNFe(Opcoes{}) {}
    explicit AutoridadeNFe(const Opcoes& opcoes) : AutoridadeFalsa(PerfilNFe::instancia(), opcoes) {}
};

// The table the NF-e component reads, São Paulo in homologation: the issuing services (status,
// authorisation, receipt, consultation) in the NF-e and NFC-e sections, and the NFC-e's QR code and
// consultation addresses. Tests add the other services they need.
TabelaServicos TabelaNFe(const AutoridadeFalsa& sefaz);

// ---- the official return layouts, namespace of the NF-e ----
namespace retorno {

using sefaz::Contexto;

QByteArray StatusServico(int cStat, const QString& xMotivo, const Contexto& c = {});
// One protNFe; nProt and digVal are left out when empty (rejections).
QByteArray ProtNFe(const QString& chave, int cStat, const QString& xMotivo, const QString& nProt,
                   const QString& digVal, const Contexto& c = {});
// retEnviNFe answered synchronously with one protNFe, or with a receipt when `protNFe` is empty.
QByteArray RetEnviNFe(int cStat, const QString& xMotivo, const QByteArray& protNFe, const QString& nRec,
                      const Contexto& c = {});
QByteArray RetConsReciNFe(const QString& nRec, int cStat, const QString& xMotivo,
                          const QList<QByteArray>& prot, const Contexto& c = {});
QByteArray RetConsSitNFe(const QString& chave, int cStat, const QString& xMotivo, const QByteArray& protNFe,
                         const QList<QByteArray>& procEventos = {}, const Contexto& c = {});
struct Evento {
    QString chave;
    int tpEvento = 110111;
    int nSeqEvento = 1;
    int cStat = 135;
    QString xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    QString xEvento = QStringLiteral("Cancelamento registrado");
    int cOrgao = 35;
    QString nProt = QStringLiteral("135260000000001");
};
QByteArray RetEvento(const Evento& e, const Contexto& c = {});
QByteArray RetEnvEvento(const QString& idLote, int cStat, const QString& xMotivo, int cOrgao,
                        const QList<QByteArray>& retEventos, const Contexto& c = {});
QByteArray RetInutNFe(int cStat, const QString& xMotivo, int ano, const QString& cnpj, int mod, int serie,
                      int nIni, int nFin, const QString& nProt, const Contexto& c = {});
QByteArray RetConsCad(int cStat, const QString& xMotivo, const QString& uf, const QString& cnpj,
                      const QByteArray& infCad = {}, const Contexto& c = {});
struct DocumentoDistribuido {
    QString nsu; // 15 digits
    QString schema = QStringLiteral("procNFe_v4.00.xsd");
    QByteArray xml;         // gzipped and Base64-coded into docZip
    QByteArray docZipBruto; // when not empty, put into docZip as it is (broken items)
};
QByteArray RetDistDFeInt(int cStat, const QString& xMotivo, const QString& ultNSU, const QString& maxNSU,
                         const QList<DocumentoDistribuido>& docs = {}, const Contexto& c = {});

// The NFe documents of an enviNFe, each as its own text; their key and digest.
QList<QByteArray> NotasDoLote(const QByteArray& enviNFe);
QString ChaveDaNota(const QByteArray& nfe);
QString DigestDaNota(const QByteArray& nfe);

} // namespace retorno

} // namespace testsupport::sefaz
