#pragma once
// A fake tax authority on loopback HTTPS for the fiscal tests. The core is the same for every document
// family: it checks the client certificate, reads SOAP 1.2 as the services send it, validates every
// request document against the family's official schemas, verifies every signature in it, keeps each
// request under test-artifacts/soap/<service>/, keeps the book of what it authorised, and answers from a
// per-test script or queue, else as an authority in good health would. What differs by family (its
// services, the schema of each request, the signed elements, the return layouts) is a profile:
// PerfilNFe.h for NF-e and NFC-e; CT-e and MDF-e add theirs beside it.
#include "tests/support/tls/KitTls.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TDFeSSL;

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
    QByteArray retorno;       // the answer document (retConsStatServ, ...), wrapped in the SOAP envelope
    int status = 200;         // HTTP status
    QByteArray corpoBruto;    // when not empty, sent as it is instead of an envelope (broken answers)
    int atrasoMs = 0;         // wait before answering (a silent server for the client's time-out)
    qsizetype enchimento = 0; // bytes of a comment sent after the envelope (an oversized body)

    // The failure of a server in trouble: HTTP 500 with a body that is no SOAP.
    static Resposta Falha();
};

using Roteiro = std::function<Resposta(const Pedido&)>;
// A proxy between the program and the authority: takes the answer document the authority gave (queue,
// script or default) and returns what reaches the program.
using Reescrita = std::function<QByteArray(const Pedido&, const QByteArray& retorno)>;

// Who answers: the return layouts take it.
struct Contexto {
    int tpAmb = 2;
    int cUF = 35;
    QString verAplic;
    QString dhRecbto; // empty: now, in the authority's offset
};

// The authority's memory behind its default answers: documents authorised (key -> protocol element and
// digest), events registered per key, batches by receipt, and the number sequences. The server answers on
// its own threads, so every call takes the lock.
class Livro {
  public:
    // 15 digits: "1", the year and a sequence.
    QString novoProtocolo();
    // 15 digits: the state and a sequence.
    QString novoRecibo(int cUF);

    void autorizar(const QString& chave, const QByteArray& protocolo, const QString& digest);
    QByteArray protocolo(const QString& chave) const; // empty when not authorised
    QString digest(const QString& chave) const;
    QHash<QString, QByteArray> autorizadas() const;

    void registrarEvento(const QString& chave, const QByteArray& procEvento);
    QList<QByteArray> eventos(const QString& chave) const;

    void guardarRecibo(const QString& nRec, const QList<QByteArray>& protocolos);
    std::optional<QList<QByteArray>> recibo(const QString& nRec) const;
    // Polls answered "in processing" before a batch is given out; the profile takes one per poll.
    void adiarRecibos(int consultas);
    bool consultaAdiada();

  private:
    mutable std::mutex m_trava;
    QHash<QString, QByteArray> m_autorizadas;
    QHash<QString, QString> m_digests;
    QHash<QString, QList<QByteArray>> m_eventos;
    QHash<QString, QList<QByteArray>> m_recibos;
    qint64 m_sequencia = 0;
    int m_adiadas = 0;
};

// The checks a profile asks of one request; failures go into the request's errors.
class Conferencia {
  public:
    Conferencia(Pedido& pedido, TDFeSSL& ssl, const QString& pastaSchemas,
                const QString& namespaceDocumentos);
    // A document or element against a schema: a file of the family's folder, or a whole path.
    void schema(const QByteArray& xml, const QString& xsd);
    // The enveloped signature of an element; `caminho` names it in messages ("NFe/infNFe").
    void assinatura(const QByteArray& elemento, const QString& caminho);
    const QString& pastaSchemas() const { return m_pasta; }
    // An element taken out of its document keeps the default namespace it inherited there, so its
    // canonical form (and its digest) is the same as in place.
    QByteArray isolado(QByteArray elemento) const;

  private:
    Pedido& m_pedido;
    TDFeSSL& m_ssl;
    QString m_pasta;
    QString m_ns;
};

// What a document family fills: its services, the schema of each request, what is signed in it, and
// the answers of an authority in good health in its return layouts (kept in the core's book).
class Perfil {
  public:
    struct Servico {
        QString nome;        // last part of the service namespace ("NFeAutorizacao4"), also its address
        QString chaveTabela; // key of its address in the service table ("NfeAutorizacao_4.00")
    };

    virtual ~Perfil() = default;
    // Folder of the family under the installed schemas ("nfe", "cte", "mdfe").
    virtual QString pastaSchemas() const = 0;
    // Namespace of the family's documents and the base of its services' namespaces.
    virtual QString namespaceDocumentos() const = 0;
    virtual QString namespaceServicos() const = 0;
    virtual QString verAplic() const = 0;
    // Answer element of a message service, for a request that named none ("nfeResultMsg").
    virtual QString elementoResultado() const = 0;
    virtual QList<Servico> servicos() const = 0;
    // Schema file of a request document in the family's folder (empty: a document it does not know).
    virtual QString schemaDoPedido(const Pedido& p) const = 0;
    // Signatures and detail schemas beyond the document's own schema.
    virtual void conferir(const Pedido& p, Conferencia& c) const = 0;
    // What the authority answers a request that failed its checks.
    virtual QByteArray rejeicao(const Contexto& c) const = 0;
    // What it answers a valid request, keeping what it decides in the book.
    virtual Resposta responder(const Pedido& p, Livro& livro, const Contexto& c) const = 0;

    // The service whose table key this is (empty name when none).
    Servico servico(const QString& nome) const;
};

class AutoridadeFalsa {
  public:
    struct Opcoes {
        bool exigirCertificadoCliente = true;
        bool validar = true; // schemas and signatures of every request
        int cUF = 35;        // state the authority answers for
        int tpAmb = 2;       // environment it answers in
        QString verAplic;    // empty: the profile's
    };

    explicit AutoridadeFalsa(const Perfil& perfil);
    AutoridadeFalsa(const Perfil& perfil, const Opcoes& opcoes);
    ~AutoridadeFalsa();
    AutoridadeFalsa(const AutoridadeFalsa&) = delete;
    AutoridadeFalsa& operator=(const AutoridadeFalsa&) = delete;

    int porta() const;
    // Address of a service: https://127.0.0.1:<port>/ws/<servico>.asmx
    QString url(const QString& servico) const;
    const Opcoes& opcoes() const { return m_opcoes; }
    const Perfil& perfil() const { return m_perfil; }
    Contexto contexto() const;
    Livro& livro() { return m_livro; }

    // The script of a service: called for every request to it that no queued answer takes.
    void roteiro(const QString& servico, Roteiro r);
    // One-shot answers, taken in order before the script.
    void enfileirar(const QString& servico, const Resposta& r);
    // The default answer (what the authority does when no script is set); scripts may call it to
    // change only part of the answer.
    Resposta padrao(const Pedido& p);
    // Every answer document of the service (of any, when none is named) passes through `r` on its way
    // out, after the book was kept as for the original; an empty `r` stops the rewriting.
    void reescrever(const QString& servico, Reescrita r);

    // Down: every request to the services (to any, when none is named) is still recorded, and answered
    // with a server failure until switched back.
    void foraDoAr(bool fora, const QStringList& servicos = {});
    // The next `vezes` requests to the service are handled in full (queue, script or default, and the
    // book changes as for any answer) but the client gets a server failure: the request reached the
    // authority and its answer was lost on the way back.
    void perderResposta(const QString& servico, int vezes = 1);
    // The next polls of any receipt are answered "in processing".
    void adiarRecibos(int consultas) { m_livro.adiarRecibos(consultas); }

    QList<Pedido> pedidos() const;
    QList<Pedido> pedidos(const QString& servico) const;
    // Every failure of every request so far (empty in a test where everything was sent right).
    QStringList erros() const;
    void limpar();
    // Connections stay open between requests, as a real authority keeps them.
    void manterConexoes();
    void parar();

    // The documents authorised so far (key -> protocol), so the consultation answers what was authorised.
    QHash<QString, QByteArray> autorizadas() const { return m_livro.autorizadas(); }

  private:
    ServidorHttpsTeste::Resposta tratar(const ServidorHttpsTeste::Requisicao& r);
    Pedido ler(const ServidorHttpsTeste::Requisicao& r) const;
    void validar(Pedido& p);
    void guardar(Pedido& p) const;
    QByteArray envelopar(const Pedido& p, const QByteArray& retorno) const;

    const Perfil& m_perfil;
    Opcoes m_opcoes;
    Livro m_livro;
    mutable std::mutex m_trava;
    std::mutex m_validacao; // the verifier is not shared between threads
    std::unique_ptr<TDFeSSL> m_ssl;
    QList<Pedido> m_pedidos;
    QHash<QString, Roteiro> m_roteiros;
    QHash<QString, Reescrita> m_reescritas; // "" : every service
    QHash<QString, QList<Resposta>> m_filas;
    QHash<QString, int> m_perdidas;
    bool m_foraDoAr = false;
    QStringList m_servicosFora; // empty: every one
    int m_sequencia = 0;
    std::unique_ptr<ServidorHttpsTeste> m_servidor;
};

// The service table (the INI lines the components read) with the addresses of a fake.
class TabelaServicos {
  public:
    explicit TabelaServicos(const AutoridadeFalsa& sefaz) : m_sefaz(sefaz) {}
    // The named services of the profile (every one when none is named) in the section, each at its own
    // address on the fake.
    TabelaServicos& secao(const QString& secao, const QStringList& servicos = {});
    // One key in a section at the fake's address `caminho` (a service or any other name).
    TabelaServicos& servico(const QString& secao, const QString& chave, const QString& caminho);
    TabelaServicos& valor(const QString& secao, const QString& chave, const QString& valor);
    QStringList linhas() const;
    operator QStringList() const { return linhas(); }

  private:
    QStringList& linhasDa(const QString& secao);

    const AutoridadeFalsa& m_sefaz;
    QList<QPair<QString, QStringList>> m_secoes;
};

// A carried service table (its text) with the address of every service moved onto the fake: the host
// becomes the first step of the path, so a request shows which carried address it went to. Plain values
// (the QR-code and consultation pages) stay as carried.
QStringList TabelaCarregadaNaFalsa(const AutoridadeFalsa& sefaz, const QString& texto);

// ---- helpers of the profiles: the request as sent, read as text; the answers written as text ----
namespace xml {
// Text of the first element with this local name (any prefix); empty when absent.
QString Texto(const QByteArray& xml, const QString& nome);
// An attribute of the first element with this name.
QString Atributo(const QByteArray& xml, const QString& elemento, const QString& atributo);
// Each whole element `<nome ...>...</nome>` of a document whose elements of that name do not nest.
QList<QByteArray> Elementos(const QByteArray& texto, const QByteArray& nome);
// `<nome>valor</nome>` with the value escaped.
QByteArray Tag(const char* nome, const QString& valor);
// The text of the elements with this local name (the first only, with `soPrimeiro`) replaced by `valor`.
QByteArray TrocarTexto(QByteArray xml, const QString& nome, const QString& valor, bool soPrimeiro = false);
// `trocar` applied to the content of the first element `nome` only (its own tags kept).
QByteArray DentroDe(const QByteArray& xml, const QByteArray& nome,
                    const std::function<QByteArray(const QByteArray&)>& trocar);
// Every element with this local name taken out.
QByteArray SemElemento(QByteArray xml, const QString& nome);
QByteArray Esc(const QString& s);
} // namespace xml

// Now in the authority's offset (-03:00), as the layouts write it.
QString Agora();
// A send answer whose receipt moment (every dhRecbto) is `segundos` after the sent document's dhEmi,
// written as the authority writes it, in -03:00.
Reescrita RecebidoDepoisDaEmissao(int segundos);
// The emission and that receipt as a print shows them in the document's own offset, to the minute
// (dd/MM/yyyy hh:mm): a receipt more than a minute after the emission is told apart from it.
QStringList MomentosNoFusoDaEmissao(const QString& dhEmi, int segundos);
// gzip streams, as the zipped messages and the downloads carry them.
QByteArray Gzip(const QByteArray& dados);
QByteArray Gunzip(const QByteArray& dados);

} // namespace testsupport::sefaz
