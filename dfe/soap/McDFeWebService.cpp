/*
 * Runs one SOAP exchange with a fiscal web service and turns the answer into a document its
 * descendants can read. Executar drives it in a fixed order: definitions, request, envelope,
 * request files, transmission, extraction, layout check, result, log and answer files. The data
 * moves from DadosMsg to EnvelopeSoap, then from RetornoWS (the raw answer) to RetWS (the part
 * extracted) and m_resposta (its parsed form). Descendants supply the definitions and
 * TratarResposta. The free functions before the class cut and decode answers as text and compare a
 * number-voiding answer with its request.
 */
#include "dfe/soap/McDFeWebService.h"

#include "dfe/base/McDFe.h"
#include "dfe/base/McDFeRespostasSemAviso.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/integrador/McIntegrador.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"
#include "dfe/xml/McXmlRecorte.h"
#include "dfe/xml/McXmlWriter.h"
#include "dfe/xml/mcnGerador.h"
#include "platform/core/DateTime.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/util/DocumentosBR.h"

#include <QFileInfo>
#include <QRegularExpression>

// Searches the text with patterns instead of parsing it, so an answer that is not well formed can
// still give up its content. The order of the names in the list decides, not their position in the
// document. An empty result means either that nothing was found or that the element was empty.
QByteArray ConteudoDoPrimeiro(const QByteArray& xml, const QStringList& elementos) {
    const QString t = QString::fromUtf8(xml);
    for (const QString& e : elementos) {
        // The namespace prefix is optional, and after the name only whitespace or the closing
        // bracket may follow: "Body" finds <soap:Body a="1"> but not <BodyX>.
        const QRegularExpression abre(QStringLiteral("<(?:[\\w.-]+:)?") + QRegularExpression::escape(e) +
                                          QStringLiteral("(?:\\s[^>]*)?>"),
                                      QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = abre.match(t);
        if (!m.hasMatch())
            continue;
        const QRegularExpression fecha(QStringLiteral("</(?:[\\w.-]+:)?") + QRegularExpression::escape(e) +
                                           QStringLiteral("\\s*>"),
                                       QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch f = fecha.match(t, m.capturedEnd());
        if (!f.hasMatch())
            continue;
        return t.mid(m.capturedEnd(), f.capturedStart() - m.capturedEnd()).toUtf8();
    }
    return {};
}

// Decodes one level in a single pass and does not look again at what it has written: "&amp;lt;"
// becomes "&lt;", not "<". References it does not know stay as they were.
QByteArray DecodificarEntidadesXml(const QByteArray& texto) {
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char c = texto.at(i);
        const qsizetype fim = c == '&' ? texto.indexOf(';', i + 1) : -1;
        // The longest valid code point, "&#x10FFFF;", puts the semicolon 9 positions after the
        // ampersand, so a limit of 12 leaves room for it while a loose "&" far from a semicolon is
        // copied as plain text.
        if (fim < 0 || fim - i > 12) {
            r += c;
            continue;
        }
        const QByteArray nome = texto.mid(i + 1, fim - i - 1);
        QByteArray valor;
        if (nome == "lt")
            valor = "<";
        else if (nome == "gt")
            valor = ">";
        else if (nome == "amp")
            valor = "&";
        else if (nome == "quot")
            valor = "\"";
        else if (nome == "apos")
            valor = "'";
        else if (nome.startsWith('#')) {
            // Takes hexadecimal and decimal forms: "&#xE7;" gives 231, written as the two UTF-8
            // bytes of "ç". A failed conversion, zero or a value above 0x10FFFF leaves valor
            // empty, and the reference is then kept literally.
            bool ok = false;
            const uint codigo = nome.startsWith("#x") || nome.startsWith("#X") ? nome.mid(2).toUInt(&ok, 16)
                                                                               : nome.mid(1).toUInt(&ok, 10);
            if (ok && codigo > 0 && codigo <= 0x10FFFF) {
                const char32_t ponto = codigo;
                valor = QString::fromUcs4(&ponto, 1).toUtf8();
            }
        }
        // Only the "&" is copied here; the index does not jump, so the following passes copy the
        // rest of the reference character by character.
        if (valor.isEmpty()) {
            r += c;
            continue;
        }
        r += valor;
        i = fim;
    }
    return r;
}

// An answer may come inside its element as CDATA, as child markup or as escaped text, and the
// three need different handling. The caller gets the inner XML in each case, or empty content when
// none of the elements is found.
QByteArray ConteudoDecodificado(const QByteArray& xml, const QStringList& elementos) {
    const QByteArray c = ConteudoDoPrimeiro(xml, elementos).trimmed();
    // The 12 is the 9 characters of the opening mark plus the 3 of the closing one:
    // "<![CDATA[<a/>]]>" has 16, so 4 are kept, "<a/>".
    if (c.startsWith("<![CDATA[") && c.endsWith("]]>"))
        return c.mid(9, c.size() - 12).trimmed();
    // Child markup is returned undecoded: turning an "&amp;" inside it into a bare "&" would make
    // the XML malformed.
    if (c.startsWith('<'))
        return c;
    return DecodificarEntidadesXml(c).trimmed();
}

namespace {
// XML allows a declaration only at the very start of a document, so request and answer must lose
// theirs before they are nested under a new root. A declaration without its end mark is left in
// place.
QByteArray semDeclaracaoXml(const QByteArray& xml) {
    const QByteArray t = xml.trimmed();
    if (!t.startsWith("<?xml"))
        return t;
    const qsizetype fim = t.indexOf("?>");
    return fim < 0 ? t : t.mid(fim + 2).trimmed();
}
} // namespace

QString MontarProcInut(const QString& raiz, const QString& versao, const QString& ns,
                       const QByteArray& pedido, const QByteArray& resposta) {
    return dfe::xml::TMensagemXml()
        .Declaracao()
        .Abrir(raiz)
        .Atributo("versao", versao)
        .Namespace(ns)
        .Fragmento(QString::fromUtf8(semDeclaracaoXml(pedido)))
        .Fragmento(QString::fromUtf8(semDeclaracaoXml(resposta)))
        .Texto();
}

// Returns the names of the differing fields joined by ", "; empty means the answer matches the
// request. With completa false, a field the answer omits is accepted, but one it does carry must
// still match.
QString DivergenciasInutilizacao(const TMcXmlNode* resposta, const QString& familia,
                                 const TPedidoInutilizacao& pedido, bool completa) {
    using namespace dfe::xml;
    // The last letter of the family is dropped to form the range fields: "NFe" gives "nNF", hence
    // "nNFIni" and "nNFFin".
    const QString faixa = QStringLiteral("n") + familia.chopped(1);
    const QString numeros[] = {faixa + QStringLiteral("Ini"), faixa + QStringLiteral("Fin")};
    const QString nomeRet = QStringLiteral("retInut") + familia;
    // The node received may be the return element itself or one that contains it.
    const TMcXmlNode* ret = resposta && resposta->GetLocalName() == nomeRet
                                ? resposta
                                : Unico(resposta, nomeRet.toUtf8().constData());
    // Without this group there is nothing to compare, so its own name is reported as the single
    // divergence.
    const TMcXmlNode* grupo = Unico(ret, "infInut");
    if (!grupo)
        return QStringLiteral("infInut");

    QStringList campos;
    // A field differs when it is missing from a complete answer or holds another value.
    const auto conferir = [&](const QString& nome, const QString& lido, const QString& esperado) {
        if (lido.isEmpty() ? completa : lido != esperado)
            campos << nome;
    };
    // Numbers are compared by value, so "001" equals 1. Text that is not a number becomes -1 and
    // so differs from a request's non-negative value, while empty text stays empty and follows the
    // missing-field rule. With modulo 100, a requested year of 2024 matches an answered "24".
    const auto numero = [&](const QString& nome, int esperado, int modulo = 0) {
        const QString texto = Valor(grupo, nome.toUtf8().constData());
        bool ok = false;
        int valor = texto.toInt(&ok);
        if (ok && modulo > 0)
            valor %= modulo;
        conferir(nome, texto.isEmpty() ? QString() : QString::number(ok ? valor : -1),
                 QString::number(modulo > 0 ? esperado % modulo : esperado));
    };
    conferir(QStringLiteral("tpAmb"), Valor(grupo, "tpAmb"), TpAmbToStr(pedido.tpAmb));
    numero(QStringLiteral("cUF"), pedido.cUF);
    numero(QStringLiteral("ano"), pedido.ano, 100);
    // The holder may be identified by either element, and a difference is listed as "CNPJ" in both
    // cases. Both sides go through the same compaction before they are compared.
    QString documento = Valor(grupo, "CNPJ");
    if (documento.isEmpty())
        documento = Valor(grupo, "CPF");
    conferir(QStringLiteral("CNPJ"), documento.isEmpty() ? QString() : util::CNPJouCPFCompacto(documento),
             util::CNPJouCPFCompacto(pedido.CNPJ));
    numero(QStringLiteral("mod"), pedido.modelo);
    numero(QStringLiteral("serie"), pedido.serie);
    numero(numeros[0], pedido.numeroInicial);
    numero(numeros[1], pedido.numeroFinal);
    // A granted voiding is registered by its protocol, as every registering answer is.
    if (completa && Valor(grupo, "nProt").isEmpty())
        campos << QStringLiteral("nProt");
    return campos.join(QStringLiteral(", "));
}

QString MsgInutilizacaoDivergente(const QString& campos) {
    return QStringLiteral("Resposta da inutilização não corresponde ao pedido: ") + campos;
}

QString MsgLogInutilizacao(const QString& versao, TMcTipoAmbiente tpAmb, const QString& verAplic, int cStat,
                           const QString& xMotivo, int cUF, const QString& recebimento) {
    // The values go in through one arg call, which replaces the markers in a single pass; with
    // chained calls, a "%1" inside xMotivo could be taken for a marker.
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nUF: %6 \r\nRecebimento: %7 \r\n")
        .arg(versao, TpAmbToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, CUFtoUF(cUF), recebimento);
}

namespace {

const QString kQuebra = QStringLiteral("\r\n");

// Base64 as the integrator sends it: standard alphabet, "=" padding, whole groups of four.
bool pareceBase64(const QString& texto) {
    // Empty text is refused here because the pattern below would accept it.
    if (texto.isEmpty() || texto.size() % 4 != 0)
        return false;
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    return re.match(texto).hasMatch();
}

} // namespace

// The object keeps a pointer to the owner's configuration, so the owner must outlive it. During
// construction a descendant's Clear cannot run yet; it runs when InicializarServico calls it.
TDFeWebService::TDFeWebService(TMcDFe& owner) : m_owner(owner), m_configuracoes(&owner.Configuracoes()) {
    AtributosEnvelope = QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                       "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");
    TDFeWebService::Clear();
}

TDFeWebService::~TDFeWebService() = default;

// The nodes belong to m_resposta, which Executar releases as soon as TratarResposta returns.
// Descendants must copy the values they need and keep no node pointer. It is null when the answer
// was empty, or was taken unread and did not parse.
const TMcXmlNode* TDFeWebService::RespostaLida() const {
    return m_resposta ? m_resposta->Root() : nullptr;
}

// Returns empty text when the answer may be treated, otherwise the reason to refuse it. A service
// that lists "*" skips the layout check and still gets the document if the text happens to parse.
QString TDFeWebService::lerResposta() {
    m_listadosForaDoLeiaute.clear();
    const QStringList semLeiaute = RespostasSemLeiaute();
    const bool semLer = semLeiaute.contains(QStringLiteral("*"));
    auto doc = std::make_unique<TMcXmlDocument>();
    try {
        dfe::xml::AbrirResposta(*doc, QString::fromUtf8(RetWS), TipoResposta);
    } catch (const std::exception& e) {
        // An answer taken unread may be anything; a service that reads its answer needs a document.
        if (semLer)
            return {};
        return QStringLiteral("a resposta não é um XML legível: ") + QString::fromUtf8(e.what());
    }
    if (semLer) {
        m_resposta = std::move(doc);
        return {};
    }
    m_resposta = std::move(doc);
    const TEventosListados listados = EventosListados();
    // Listed events found outside their layout are collected in m_listadosForaDoLeiaute, apart
    // from the returned reason that refuses the whole answer. A descendant can then ask about each
    // event through ListadoForaDoLeiaute.
    const QString motivo = ForaDoLeiaute(m_owner, *m_resposta, semLeiaute, listados, PastaLeiauteResposta(),
                                         &m_listadosForaDoLeiaute);
    // The events an answer lists are read down to their detail, which their own schema leaves unread.
    const QString detalhe =
        motivo.isEmpty() ? DetalhesForaDoLeiaute(m_owner, *m_resposta, listados.nome, m_listadosForaDoLeiaute)
                         : motivo;
    // When the whole answer is refused, the reasons kept for single events no longer apply.
    if (!detalhe.isEmpty())
        m_listadosForaDoLeiaute.clear();
    return detalhe;
}

// Matches by node identity, not by content, so the node must come from the document currently held
// in m_resposta. Empty text means no objection was recorded for it.
QString TDFeWebService::ListadoForaDoLeiaute(const TMcXmlNode& listado) const {
    for (const TEventoForaDoLeiaute& e : m_listadosForaDoLeiaute)
        if (e.no == listado.Handle())
            return e.motivo;
    return {};
}

// Either code makes EnviarDados raise the time-out exception after OnTransmitError has run,
// whatever that handler answered about retrying or having handled the error.
bool TDFeWebService::CodigoTimeOutSocket(int codigoInterno) {
    return codigoInterno == 10060 || codigoInterno == 28;
}

// Here true from Executar means "ask again" and false ends the polling. tentativas counts
// repetitions after the first query: with 2 there are up to 3 queries and 2 waits between them,
// and with 0 there is one query. The counter is incremented, not reset, so the caller must
// initialise it.
void TDFeWebService::ExecutarConsultas(int aguardarMs, int tentativas, int intervaloMs, int& consultas) {
    Relogio::atual().esperar(aguardarMs);
    for (int feitas = 0;; ++feitas) {
        ++consultas;
        // The qualified call bypasses a descendant's own Executar, which can therefore call this
        // method without recursing into itself.
        if (!TDFeWebService::Executar() || feitas >= tentativas)
            return;
        Relogio::atual().esperar(intervaloMs);
    }
}

// The limit is in bytes and a request of exactly that size passes. The message shows whole Kbytes
// rounded down, so a small excess can show the same figure twice.
void TDFeWebService::ConferirTamanhoDadosMsg(qsizetype limite) {
    if (DadosMsg.size() > limite)
        LancarErro(QStringLiteral("Tamanho do XML de Dados superior a %1 Kbytes. Tamanho atual: %2 Kbytes")
                       .arg(limite / 1024)
                       .arg(DadosMsg.size() / 1024));
}

bool TDFeWebService::ContemAssinatura(const QByteArray& texto) {
    return dfe::xml::ContemAssinaturaXml(QString::fromUtf8(texto));
}

QString TDFeWebService::naoImplementado(const char* operacao) const {
    return QString::fromLatin1(operacao) + QStringLiteral(" não implementado para: ") +
           QString::fromLatin1(ClassName());
}

// URL, Servico and SoapAction are left alone on purpose of the order of calls: TDFeEnvioWebService
// receives SoapAction from its caller before the run, and Clear is the run's first step. The list
// of events goes together with the document because its entries refer to that document's nodes.
void TDFeWebService::Clear() {
    DadosMsg.clear();
    RetornoWS.clear();
    RetWS.clear();
    m_resposta.reset();
    m_listadosForaDoLeiaute.clear();
    m_fusos.clear();
    Msg.clear();
    if (TMcIntegrador* integrador = m_owner.Integrador())
        integrador->LimparComando();
}

// --------------------------------------------------------------------------------------------- log, errors

void TDFeWebService::RegistrarLog(const QString& mensagem, bool exibir) {
    if (mensagem.isEmpty())
        return;
    // The owner's handler sees the message first. A box appears only if the handler did not take
    // it, the call allows display, the configuration asks for it and no TRespostasSemAviso is
    // active.
    bool tratado = false;
    m_owner.ChamarOnGerarLog(mensagem, tratado);
    if (!tratado && exibir && m_configuracoes->WebServices().Visualizar() && !TRespostasSemAviso::Ativo())
        Dialogos::atual().MostrarAviso(mensagem);
}

void TDFeWebService::LancarErro(const QString& mensagem, const std::exception* erro) {
    m_owner.LancarErro(mensagem, erro);
}

namespace {
// The moments an answer reports of itself, whose offsets its log and result boxes show.
const char* const kMomentosDaResposta[] = {"dhRecbto", "dhRetorno", "dhResp", "dhCons", "dhRegEvento"};

// The offset written with the first element of each of those names, in document order.
void lerFusos(const TMcXmlNode* no, QHash<QString, QString>& fusos) {
    // A parent is examined before its children and a name already stored is not replaced, so in a
    // list of events the first dhRegEvento counts. A null node skips the loop and leaves the table
    // empty.
    for (int i = 0; no && i < no->Children().GetCount(); ++i) {
        const TMcXmlNode* filho = no->Children().GetItem(i);
        const QString nome = filho->GetLocalName();
        for (const char* momento : kMomentosDaResposta)
            if (nome == QLatin1String(momento) && !fusos.contains(nome))
                fusos.insert(nome, OffsetUTCDoTexto(filho->GetContent().trimmed()));
        lerFusos(filho, fusos);
    }
}
} // namespace

// The offset comes from m_fusos because the document has normally been released by the time the
// log is written.
QString TDFeWebService::DataHoraDaResposta(TDateTime valor, const char* elemento) const {
    return DataHoraDoLog(valor, m_fusos.value(QString::fromLatin1(elemento)));
}

// ----------------------------------------------------------------------------------------- the definitions

void TDFeWebService::InicializarServico() {
    // Clear comes before the definitions so that the defaults a descendant sets there do not
    // overwrite what DefinirURL and DefinirServicoEAction establish.
    Clear();
    DefinirURL();
    if (URL.isEmpty())
        LancarErro(QStringLiteral("URL não definida para: ") + QString::fromLatin1(ClassName()));
    DefinirServicoEAction();
    if (Servico.isEmpty())
        LancarErro(QStringLiteral("Servico não definido para: ") + QString::fromLatin1(ClassName()));
    // An empty action is refused here, so a service without one has to say so with "*"; that mark
    // can be emptied only after this check.
    if (SoapAction.isEmpty())
        LancarErro(QStringLiteral("SoapAction não definido para: ") + QString::fromLatin1(ClassName()));
    // "*" asks for a call without a SOAP action.
    if (SoapAction == QLatin1String("*"))
        SoapAction.clear();
}

// The base versions of the definitions raise an error naming the class, so a descendant that
// forgets one fails before anything is sent.
void TDFeWebService::DefinirServicoEAction() {
    Servico.clear();
    SoapAction.clear();
    LancarErro(naoImplementado("DefinirServicoEAction"));
}

void TDFeWebService::DefinirURL() {
    LancarErro(naoImplementado("DefinirURL"));
}

void TDFeWebService::DefinirDadosMsg() {
    DadosMsg.clear();
    LancarErro(naoImplementado("DefinirDadosMsg"));
}

void TDFeWebService::DefinirDadosIntegrador() {
    TMcIntegrador* integrador = m_owner.Integrador();
    if (!integrador)
        return;
    // Starts a fresh command; EnviarPeloIntegrador later adds the envelope to these same
    // parameters, so this must run before the transmission.
    integrador->LimparComando();
    integrador->SetParametro(QStringLiteral("versaoDados"), VersaoServico);
    integrador->SetParametro(QStringLiteral("cUF"),
                             QString::number(m_configuracoes->WebServices().UFCodigo()));
}

bool TDFeWebService::TratarResposta() {
    LancarErro(naoImplementado("TratarResposta"));
    return false;
}

QString TDFeWebService::GerarVersaoDadosSoap() {
    LancarErro(naoImplementado("GerarVersaoDadosSoap"));
    return {};
}

QString TDFeWebService::GerarUFSoap() {
    return QStringLiteral("<cUF>") + QString::number(m_configuracoes->WebServices().UFCodigo()) +
           QStringLiteral("</cUF>");
}

// Called only when ElementoCabecalho is set, so a service without a SOAP header need not supply
// GerarVersaoDadosSoap.
QString TDFeWebService::GerarCabecalhoSoap() {
    return GerarUFSoap() + GerarVersaoDadosSoap();
}

// Computed separately for the request and the answer, so the two files of one exchange can carry
// different times.
QString TDFeWebService::GerarPrefixoArquivo() {
    return Relogio::atual().agora().toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString TDFeWebService::ObterUrlWsdl() {
    return m_owner.ObterNamespace() + QStringLiteral("/wsdl/");
}

// Servico serves as the namespace of both the header and the body element. DadosMsg is inserted
// byte for byte, without escaping or rewriting, so signed content enters the envelope unchanged.
void TDFeWebService::DefinirEnvelopeSoap() {
    const QByteArray p = PrefixoSoap.toUtf8();
    const QByteArray ns = Servico.toUtf8();
    QByteArray env =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + p + ":Envelope " + AtributosEnvelope.toUtf8() + '>';
    if (!ElementoCabecalho.isEmpty()) {
        const QByteArray cab = ElementoCabecalho.toUtf8();
        env += '<' + p + ":Header><" + cab + " xmlns=\"" + ns + "\">" + GerarCabecalhoSoap().toUtf8() + "</" +
               cab + "></" + p + ":Header>";
    }
    const QByteArray corpo = ElementoCorpo.toUtf8();
    env += '<' + p + ":Body><" + corpo + " xmlns=\"" + ns + "\">" + DadosMsg + "</" + corpo + "></" + p +
           ":Body>";
    env += "</" + p + ":Envelope>";
    EnvelopeSoap = env;
}

// DadosMsg is replaced only when signing succeeds; a failure is raised with msgErro, if given, on
// a line before the cause.
void TDFeWebService::AssinarDados(const QByteArray& xml, const QString& docElement, const QString& infElement,
                                  const QString& msgErro, const QString& signatureNode,
                                  const QString& selectionNamespaces, const QString& idSignature) {
    try {
        DadosMsg = m_owner.SSL().Assinar(xml, docElement, infElement, signatureNode, selectionNamespaces,
                                         idSignature);
    } catch (const std::exception& e) {
        LancarErro(msgErro + (msgErro.isEmpty() ? QString() : kQuebra) + MensagemDe(e));
    }
}

void TDFeWebService::ConfigurarOpcoesGerador(TGeradorOpcoes& opcoes) {
    const TGeralConf& g = m_configuracoes->Geral();
    opcoes.FormatoAlerta = g.FormatoAlerta();
    opcoes.RetirarAcentos = g.RetirarAcentos();
    opcoes.RetirarEspacos = g.RetirarEspacos();
    opcoes.IdentarXML = g.IdentarXML();
    // This changes the global time zone setting, not just the options received.
    // ConfigurarOpcoesWriter has no such side effect.
    TimeZoneConfGlobal().Assign(m_configuracoes->WebServices().TimeZoneConf());
    opcoes.QuebraLinha = m_configuracoes->WebServices().QuebradeLinha();
}

void TDFeWebService::ConfigurarOpcoesWriter(TMcXmlWriterOptions& opcoes) {
    const TGeralConf& g = m_configuracoes->Geral();
    opcoes.FormatoAlerta = g.FormatoAlerta();
    opcoes.RetirarAcentos = g.RetirarAcentos();
    opcoes.RetirarEspacos = g.RetirarEspacos();
    opcoes.IdentarXML = g.IdentarXML();
    opcoes.QuebraLinha = m_configuracoes->WebServices().QuebradeLinha();
}

// ------------------------------------------------------------------------------------------------- files

void TDFeWebService::SalvarArquivoEnvio() {
    // An empty ArqEnv turns off both files. The data and the envelope have separate switches, and
    // both are written before transmission, so the request stays on disk even when sending fails.
    if (ArqEnv.isEmpty())
        return;
    const QString prefixo = GerarPrefixoArquivo() + u'-' + ArqEnv;
    if (m_configuracoes->Geral().Salvar())
        m_owner.SalvarArquivoXml(prefixo + QStringLiteral(".xml"), DadosMsg, {}, ContemAssinatura(DadosMsg));
    if (m_configuracoes->WebServices().Salvar())
        m_owner.SalvarArquivoXml(prefixo + QStringLiteral("-soap.xml"), EnvelopeSoap, {},
                                 ContemAssinatura(EnvelopeSoap));
}

void TDFeWebService::SalvarArquivoResposta() {
    if (ArqResp.isEmpty())
        return;
    const QString prefixo = GerarPrefixoArquivo() + u'-' + ArqResp;
    if (m_configuracoes->Geral().Salvar())
        m_owner.SalvarArquivoXml(prefixo + QStringLiteral(".xml"), RetWS, {}, true);
    if (m_configuracoes->WebServices().Salvar())
        m_owner.SalvarArquivoXml(prefixo + QStringLiteral("-soap.xml"), RetornoWS, {}, true);
}

// RetWS can be empty while RetornoWS is not, when the expected element was absent or had no
// content. The raw answer then goes into the message, since it may hold the server's own
// explanation.
void TDFeWebService::ConferirRespostaVazia() {
    if (!RetWS.isEmpty())
        return;
    QString texto = QStringLiteral("Erro ao obter resposta do webservice.");
    if (!RetornoWS.isEmpty())
        texto += kQuebra + QString::fromUtf8(RetornoWS);
    throw EMcDFeException(texto);
}

// ------------------------------------------------------------------------------------------------ exchange

void TDFeWebService::EnviarPeloIntegrador() {
    TMcIntegrador& integrador = *m_owner.Integrador();
    integrador.SetParametro(QStringLiteral("dados"), QString::fromLatin1(EnvelopeSoap.toBase64()));
    integrador.Enviar(true);
    const QStringList& campos = integrador.Respostas();
    // With seven or more fields the answer is at index 6, in Base64 or as plain text. With three
    // to six, index 2 is raised as the error text; fewer are treated as an invalid answer.
    if (campos.size() >= 7) {
        const QString resposta = campos.at(6);
        RetornoWS = pareceBase64(resposta) ? QByteArray::fromBase64(resposta.toLatin1()) : resposta.toUtf8();
    } else if (campos.size() >= 3) {
        throw EMcDFeException(campos.at(2));
    } else {
        throw EMcDFeException(QStringLiteral("Resposta do Integrador inválida"));
    }
}

void TDFeWebService::EnviarDados() {
    RetWS.clear();
    RetornoWS.clear();

    const TCertificadosConf& cert = m_configuracoes->Certificados();
    TDFeSSL& ssl = m_owner.SSL();
    // A certificate given only by address (URLPFX) is not checked here: it is fetched when first used.
    if ((!cert.NumeroSerie().isEmpty() || !cert.DadosPFX().isEmpty() || !cert.ArquivoPFX().isEmpty()) &&
        cert.VerificarValidade()) {
        // An expired certificate stops the run before any transmission route is tried, including
        // the owner's OnTransmit.
        const TDateTime vencimento = ssl.GetCertDataVenc();
        if (vencimento < QDateTimeToDateTime(Relogio::atual().agora()))
            throw EMcDFeException(QStringLiteral("Data de Validade do Certificado já expirou: ") +
                                  DateToQDate(vencimento).toString(QStringLiteral("dd/MM/yyyy")));
    }

    // Only unsigned XML is converted: changing signed bytes could invalidate the signature. An
    // empty MimeType counts as XML.
    if ((MimeType.isEmpty() || MimeType.toLower().contains(QLatin1String("xml"))) &&
        !EnvelopeSoap.isEmpty() && !ContemAssinatura(EnvelopeSoap))
        EnvelopeSoap = ConverteXMLtoUTF8(EnvelopeSoap);

    bool retentar = true;
    while (retentar) {
        // Reset on every pass, so OnTransmitError has to ask again for each new attempt. No limit
        // is set here; the handler decides when to stop.
        retentar = false;
        bool tratado = false;
        RetWS.clear();
        RetornoWS.clear();
        int codigoHttp = 0;
        int codigoInterno = 0;
        try {
            // The routes have a fixed precedence: the owner's OnTransmit, then the integrator,
            // then the SSL facade.
            if (m_owner.OnTransmit) {
                QString resposta;
                m_owner.OnTransmit(QString::fromUtf8(EnvelopeSoap), URL, SoapAction, MimeType, resposta,
                                   codigoHttp, codigoInterno);
                RetornoWS = resposta.toUtf8();
                // The handler reports failure through this code; raising it here sends the failure
                // down the same error path as the other routes.
                if (codigoInterno != 0)
                    throw EMcDFeException(QStringLiteral("Erro ao Transmitir"));
            } else if (m_owner.Integrador()) {
                EnviarPeloIntegrador();
            } else {
                try {
                    ssl.SetLimiteResposta(LimiteXml(TipoResposta));
                    RetornoWS =
                        ssl.Enviar(EnvelopeSoap, URL, SoapAction, MimeType, Autorizacao, ValidarCodigoHTTP);
                } catch (...) {
                    // The codes are copied before the exception leaves, because the outer catch
                    // passes them to OnTransmitError and uses them to recognise a time-out.
                    codigoHttp = ssl.CodigoErroHTTP();
                    codigoInterno = ssl.CodigoErroInterno();
                    throw;
                }
                codigoHttp = ssl.CodigoErroHTTP();
                codigoInterno = ssl.CodigoErroInterno();
            }
        } catch (const std::exception&) {
            if (m_owner.OnTransmitError)
                m_owner.OnTransmitError(codigoHttp, codigoInterno, URL, QString::fromUtf8(EnvelopeSoap),
                                        SoapAction, retentar, tratado);
            // The facade's own text already names the address and, in Portuguese, what happened.
            if (CodigoTimeOutSocket(codigoInterno))
                throw EMcDFeExceptionTimeOut(QStringLiteral("Connection Time Out"));
            if (!retentar && !tratado)
                throw;
            // An error marked as handled ends the method normally with no answer. The run goes on,
            // and AceitaRespostaVazia decides whether that emptiness is an error.
            if (!retentar)
                RetornoWS.clear();
        }
    }
}

// --------------------------------------------------------------------------------------------------- run

bool TDFeWebService::Executar() {
    RegistrarLog(QStringLiteral("Inicio ") + QString::fromLatin1(ClassName()), false);
    // This runs outside the try blocks, so an error in the definitions reaches the caller without
    // passing through FinalizarServico.
    InicializarServico();

    bool resultado = false;
    // The answer files and the result line follow every exchange that returned, even when reading the
    // answer fails.
    const auto aposResposta = [this] {
        // After a successful reading m_resposta is already released, so GerarMsgLog must work from
        // the values TratarResposta copied.
        RegistrarLog(GerarMsgLog(), true);
        SalvarArquivoResposta();
    };
    try {
        DefinirDadosMsg();
        if (m_owner.Integrador())
            DefinirDadosIntegrador();
        DefinirEnvelopeSoap();
        SalvarArquivoEnvio();
        try {
            EnviarDados();
            try {
                RetWS = ExtrairResposta();
                if (!AceitaRespostaVazia())
                    ConferirRespostaVazia();
                m_resposta.reset();
                if (!RetWS.isEmpty()) {
                    // A refusal is raised before TratarResposta, so a rejected answer does not
                    // reach the service's results.
                    const QString motivo = lerResposta();
                    if (!motivo.isEmpty())
                        throw EMcDFeException(
                            QStringLiteral("A resposta da SEFAZ não segue o leiaute e foi descartada; nada "
                                           "foi alterado.") +
                            kQuebra + motivo);
                }
                // The offsets are taken while the document still exists and before TratarResposta,
                // so the log has them even if that method fails.
                m_fusos.clear();
                lerFusos(RespostaLida(), m_fusos);
                resultado = TratarResposta();
                // Read: a large answer (a distribution batch) is not held until the next run.
                m_resposta.reset();
                if (m_owner.OnTransmitted)
                    m_owner.OnTransmitted(QString::fromUtf8(EnvelopeSoap), m_owner.SSL().CodigoErroHTTP());
            } catch (...) {
                aposResposta();
                throw;
            }
            aposResposta();
        } catch (const EMcDFeException& e) {
            // These exceptions already carry their final text. If the log handler takes the error,
            // Executar returns normally with the result reached so far, which is false unless
            // TratarResposta had already returned true.
            bool tratado = false;
            m_owner.ChamarOnGerarLog(QStringLiteral("ERRO: ") + e.Message(), tratado);
            if (!tratado)
                throw;
        } catch (const std::exception& e) {
            resultado = false;
            // Other exceptions get the service's own wording from GerarMsgErro, with the original
            // passed along as the cause.
            LancarErro(GerarMsgErro(e), &e);
        }
    } catch (...) {
        FinalizarServico();
        throw;
    }
    FinalizarServico();
    return resultado;
}
