#pragma once
// Template of every call the fiscal components make to a tax-authority web service. One object is one
// service: a descendant says where to send, what to send and how to read the answer; this base fixes
// the order of the steps, the SOAP 1.2 envelope, the transport (the component's OnTransmit, a linked
// integrator, or the security facade), the certificate-validity check, the retry hook, the request and
// answer files, and the log and error path.
#include "dfe/McDFeException.h"
#include "dfe/base/McDFeLeiaute.h"
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/xml/McXmlLimites.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

class TMcDFe;
class TMcXmlDocument;
class TMcXmlNode;
class TConfiguracoes;
class TGeradorOpcoes;
class TMcXmlWriterOptions;

// The content (without the tags) of the first of the elements found in an answer, any namespace prefix,
// letter case ignored; empty when none is there.
QByteArray ConteudoDoPrimeiro(const QByteArray& xml, const QStringList& elementos);
// The answer document inside the first of the elements, decoded exactly once: its inner XML as it
// stands when the element holds elements (the reader's parser decodes their text), or, when the
// authority sent the document escaped as text (or as CDATA), that text with its entities resolved once.
// Empty when none is there.
QByteArray ConteudoDecodificado(const QByteArray& xml, const QStringList& elementos);
// The five XML entities and the numeric references resolved in one pass (so "&amp;lt;" gives "&lt;").
QByteArray DecodificarEntidadesXml(const QByteArray& texto);

// What the voiding services of the families share (their fields, readers and accepted codes are each
// family's own). The processed voiding: the declaration, then `raiz` ("ProcInutNFe", "ProcInutCTe") with
// the service's version and the family's namespace around the signed request and the answer, verbatim
// (each without its own declaration).
QString MontarProcInut(const QString& raiz, const QString& versao, const QString& ns,
                       const QByteArray& pedido, const QByteArray& resposta);
// A voiding as asked: environment, state code, year (four digits or two), CNPJ or CPF, model, series
// and range.
struct TPedidoInutilizacao {
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int numeroInicial = 0;
    int numeroFinal = 0;
};
// The fields of a voiding answer (the infInut group of "retInut" + `familia`, "NFe" or "CTe", in the
// answer's tree as its schema checked it, `resposta` its root or a wrapper of it) that do
// not speak of `pedido`, comma-separated ("CNPJ, serie"); empty when the answer is this request's. An
// authority may answer another request's range, so nothing is kept from an answer that names another.
// With `completa` (a granted voiding) a missing field differs, and so does a missing protocol (nProt);
// otherwise only those it carries count.
QString DivergenciasInutilizacao(const TMcXmlNode* resposta, const QString& familia,
                                 const TPedidoInutilizacao& pedido, bool completa);
// The operator's message for those fields.
QString MsgInutilizacaoDivergente(const QString& campos);
// The voiding's log: layout, environment code, application, status, reason, state and receipt time
// (as TDFeWebService::DataHoraDaResposta gives it), one "label: value " line each.
QString MsgLogInutilizacao(const QString& versao, TMcTipoAmbiente tpAmb, const QString& verAplic, int cStat,
                           const QString& xMotivo, int cUF, const QString& recebimento);

class TDFeWebService {
  public:
    explicit TDFeWebService(TMcDFe& owner);
    virtual ~TDFeWebService();
    TDFeWebService(const TDFeWebService&) = delete;
    TDFeWebService& operator=(const TDFeWebService&) = delete;

    virtual const char* ClassName() const { return "TDFeWebService"; }

    // The envelope's parts; an empty ElementoCabecalho leaves the Header out.
    QString PrefixoSoap = QStringLiteral("soap12");
    QString AtributosEnvelope;
    QString ElementoCabecalho = QStringLiteral("nfeCabecMsg");
    QString ElementoCorpo = QStringLiteral("nfeDadosMsg");
    // The request document, the whole request as sent, the raw answer and the answer document.
    QByteArray DadosMsg;
    QByteArray EnvelopeSoap;
    QByteArray RetornoWS;
    QByteArray RetWS;
    QString Msg;
    QString URL;
    QString VersaoServico;
    QString Servico;
    QString SoapAction;
    // Empty: the transport's "application/soap+xml; charset=utf-8".
    QString MimeType;
    QString Autorizacao;
    bool ValidarCodigoHTTP = true;
    // The kind of answer, whose size limit bounds the HTTP body as it arrives (the distribution's
    // batches are larger than any other answer).
    TTipoXmlExterno TipoResposta = TTipoXmlExterno::RespostaServico;
    // Name parts of the saved request and answer files; empty: nothing saved.
    QString ArqEnv;
    QString ArqResp;

    TMcDFe& Owner() const { return m_owner; }
    TConfiguracoes& Configuracoes() const { return *m_configuracoes; }

    virtual void Clear();
    // Runs the whole call; true when TratarResposta found the expected answer.
    virtual bool Executar();

    // Internal code a transport reports for a socket time-out: the socket library's (10060) and the
    // libcurl transport's operation time-out (28).
    static bool CodigoTimeOutSocket(int codigoInterno);
    // A moment of the last answer as its log and the result boxes show it: "dd/MM/yyyy hh:mm:ss" followed
    // by the UTC offset the answer's first `elemento` (dhRecbto, dhRetorno, dhResp, dhCons or dhRegEvento)
    // was written with, since the readers keep the wall clock as written; empty when the moment is 0.
    QString DataHoraDaResposta(TDateTime valor, const char* elemento) const;

  protected:
    virtual void RegistrarLog(const QString& mensagem, bool exibir = false);
    virtual void LancarErro(const QString& mensagem, const std::exception* erro = nullptr);
    virtual void InicializarServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void DefinirDadosIntegrador();
    virtual void DefinirEnvelopeSoap();
    virtual void SalvarArquivoEnvio();
    virtual void EnviarDados();
    // The answer document cut out of RetornoWS into RetWS before TratarResposta reads it (the whole
    // answer unless the service names its elements).
    virtual QByteArray ExtrairResposta() { return RetornoWS; }
    // An empty answer document is refused (ConferirRespostaVazia) before TratarResposta runs, unless the
    // service takes an empty answer as one.
    virtual bool AceitaRespostaVazia() const { return false; }
    // The answer roots this service reads though the program carries no layout of them ("*": whatever
    // comes, as the generic sending hands its answer back unread). Every other answer must pass its
    // schema (ForaDoLeiaute) before TratarResposta reads it, or it is discarded with nothing changed.
    virtual QStringList RespostasSemLeiaute() const { return {}; }
    // The events the answer lists (a consultation's): each is checked on its own (against its own
    // processed-event schema where the answer's schema holds one element there, "procEventoCTe"; else in
    // a copy of the answer holding it alone) and one that fails is set apart (ListadoForaDoLeiaute) for
    // the reader, which knows whether it decides anything; the answer without them must pass. None: the
    // whole answer against its schema.
    virtual TEventosListados EventosListados() const { return {}; }
    // The folder whose schema checks the answer where the service's answer is another family's layout
    // (the register lookup answers in the NF-e's whichever family asks): `<root>_v<versao>.xsd` there.
    // Empty: the component's own schema folder.
    virtual QString PastaLeiauteResposta() const { return {}; }
    // The answer document as parsed once and checked against its schema before TratarResposta: every
    // reader of the answer reads this tree, never the text again. Null when there is none (no answer, or
    // one taken unread that does not parse); a service that takes its answers unread ("*") gets it parsed
    // but unchecked.
    const TMcXmlNode* RespostaLida() const;
    // Why the listed event `listado` (an element of RespostaLida's tree) is not as its layouts write it;
    // empty when it is, or when it is no listed event of the answer.
    QString ListadoForaDoLeiaute(const TMcXmlNode& listado) const;
    virtual bool TratarResposta();
    virtual void SalvarArquivoResposta();
    virtual void FinalizarServico() {}
    virtual void ConferirRespostaVazia();
    virtual QString ObterUrlWsdl();
    // Signs through the facade into DadosMsg; a failure is reported as `msgErro` (and a line break)
    // followed by the failure's message.
    virtual void AssinarDados(const QByteArray& xml, const QString& docElement, const QString& infElement,
                              const QString& msgErro, const QString& signatureNode = {},
                              const QString& selectionNamespaces = {}, const QString& idSignature = {});
    virtual QString GerarMsgLog() { return {}; }
    virtual QString GerarMsgErro(const std::exception&) { return {}; }
    virtual QString GerarCabecalhoSoap();
    virtual QString GerarVersaoDadosSoap();
    virtual QString GerarUFSoap();
    // The current local time as "yyyyMMddhhmmss".
    virtual QString GerarPrefixoArquivo();

    void ConfigurarOpcoesGerador(TGeradorOpcoes& opcoes);
    void ConfigurarOpcoesWriter(TMcXmlWriterOptions& opcoes);

    // A Signature element anywhere (any prefix): signed content is never re-encoded.
    static bool ContemAssinatura(const QByteArray& texto);
    // A DadosMsg longer than `limite` bytes of UTF-8 (measured as sent: an accented letter counts two, as
    // the authority counts what it receives) is reported through LancarErro with the limit and its size
    // in Kbytes.
    void ConferirTamanhoDadosMsg(qsizetype limite);
    // The receipt polling: waits `aguardarMs`, runs the call, and runs it again every `intervaloMs` while
    // its TratarResposta asks for another query (true), at most `tentativas` more times. `consultas`
    // counts the runs as they start.
    void ExecutarConsultas(int aguardarMs, int tentativas, int intervaloMs, int& consultas);

  private:
    // The call's exchange through the linked integrator; fills RetornoWS.
    void EnviarPeloIntegrador();
    QString naoImplementado(const char* operacao) const;
    // Parses RetWS into the answer's tree and tells why it is not as its layout writes it (empty when it
    // is, or when the service reads that root without a carried schema).
    QString lerResposta();

    TMcDFe& m_owner;
    TConfiguracoes* m_configuracoes;
    std::unique_ptr<TMcXmlDocument> m_resposta;
    // The listed events of m_resposta's tree set apart by their layouts (EventosListados).
    TEventosForaDoLeiaute m_listadosForaDoLeiaute;
    // The offsets the last answer wrote its own moments with (DataHoraDaResposta), kept after the tree.
    QHash<QString, QString> m_fusos;
};
