#pragma once
// A fake tax authority on loopback HTTPS for the fiscal tests: it checks the client certificate,
// speaks SOAP 1.2 as the services do, validates every request document against the official schemas,
// verifies every signature in it, keeps each request under test-artifacts/soap/<service>/ and answers
// from a per-test script, or by default as an authority in good health would (status in operation,
// notes authorised, events registered, numbers voided, nothing to download).
#include "tests/platform/net/KitTls.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace testsupport::sefaz {

// One request as the authority saw it.
struct Pedido {
    int numero = 0;          // order of arrival, from 1
    QString servico;         // last part of the service namespace ("NFeAutorizacao4")
    QString caminho;         // URL path
    QByteArray envelope;     // the body as received
    QByteArray tipoConteudo; // Content-Type header
    QByteArray acao;         // SOAP 1.2 action (Content-Type parameter) or the SOAPAction header
    QString elementoCorpo;   // "nfeDadosMsg", "nfeDadosMsgZip", ...
    QString operacao;        // the Body's first element when it wraps the message ("nfeDistDFeInteresse")
    QByteArray cabecalho;    // content of the SOAP header element (cUF, versaoDados), empty when none
    QByteArray dados;        // the request document, inflated when it came zipped
    QString raiz;            // local name of the request document's root
    QString sujeitoCliente;  // subject of the client certificate
    QString arquivo;         // where the request document was kept
    QStringList erros;       // SOAP, schema and signature failures found in this request

    // Text of the first element with this local name in the request document (empty when absent).
    QString Campo(const QString& nome) const;
};

// What the authority answers.
struct Resposta {
    QByteArray retorno;    // the answer document (retConsStatServ, ...), wrapped in the SOAP envelope
    int status = 200;      // HTTP status
    QByteArray corpoBruto; // when not empty, sent as it is instead of an envelope (broken answers)
    int atrasoMs = 0;      // wait before answering (a silent server for the client's time-out)
};

using Roteiro = std::function<Resposta(const Pedido&)>;

class AutoridadeFalsa {
  public:
    struct Opcoes {
        bool exigirCertificadoCliente = true;
        bool validar = true; // schemas and signatures of every request
        int cUF = 35;        // state the authority answers for
        int tpAmb = 2;       // environment it answers in
        QString verAplic = QStringLiteral("SP_NFE_PL009_V4");
    };

    AutoridadeFalsa();
    explicit AutoridadeFalsa(const Opcoes& opcoes);
    ~AutoridadeFalsa();
    AutoridadeFalsa(const AutoridadeFalsa&) = delete;
    AutoridadeFalsa& operator=(const AutoridadeFalsa&) = delete;

    int porta() const;
    // Address of a service: https://127.0.0.1:<port>/ws/<servico>.asmx
    QString url(const QString& servico) const;
    const Opcoes& opcoes() const { return m_opcoes; }

    // The script of a service: called for every request to it that no queued answer takes.
    void roteiro(const QString& servico, Roteiro r);
    // One-shot answers, taken in order before the script.
    void enfileirar(const QString& servico, const Resposta& r);
    // The default answer of a service (what the authority does when no script is set); scripts may call
    // it to change only part of the answer.
    Resposta padrao(const Pedido& p);

    QList<Pedido> pedidos() const;
    QList<Pedido> pedidos(const QString& servico) const;
    // Every failure of every request so far (empty in a test where everything was sent right).
    QStringList erros() const;
    void limpar();
    void parar();

    // The notes authorised so far (key -> protNFe), so the consultation answers what was authorised.
    QHash<QString, QByteArray> autorizadas() const;

  private:
    ServidorHttpsTeste::Resposta tratar(const ServidorHttpsTeste::Requisicao& r);
    Pedido ler(const ServidorHttpsTeste::Requisicao& r);
    void validar(Pedido& p);
    QByteArray envelopar(const Pedido& p, const QByteArray& retorno) const;

    struct Estado;
    Opcoes m_opcoes;
    std::unique_ptr<Estado> m_estado;
    std::unique_ptr<ServidorHttpsTeste> m_servidor;
};

// ---- the official return layouts, namespace of the NF-e ----
namespace retorno {

struct Contexto {
    int tpAmb = 2;
    int cUF = 35;
    QString verAplic = QStringLiteral("SP_NFE_PL009_V4");
    QString dhRecbto; // empty: now, in the authority's offset
};

QString Agora();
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

QByteArray Gzip(const QByteArray& dados);
QByteArray Gunzip(const QByteArray& dados);

// The NFe documents of an enviNFe, each as its own text; their key and digest.
QList<QByteArray> NotasDoLote(const QByteArray& enviNFe);
QString ChaveDaNota(const QByteArray& nfe);
QString DigestDaNota(const QByteArray& nfe);

} // namespace retorno

} // namespace testsupport::sefaz
