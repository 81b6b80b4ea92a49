/*
 * Asks the tax authority for the situation of one note by its access key and applies the answer to
 * the loaded note and its files. SetNFeChave checks the key; DefinirURL then derives state,
 * environment, address and layout version, which the service name and the request message rely on,
 * so it must come before them. TRetConsSitNFe turns the answer's tree into protocol, cancellation
 * and events. TratarResposta weighs these through the shared consultation base, and changes a
 * loaded note only after the answer has been matched against it. Accepted events are also gathered
 * as raw XML and can be saved one file each.
 */
#include "nfe/services/McNFeConsulta.h"

#include "dfe/base/McDFeLeiaute.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "dfe/eventos/McDFeEventoConferido.h"
#include "dfe/integrador/McIntegrador.h"
#include "dfe/mensagens/McDFeAnexarProtocolo.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "nfe/services/McNFeServicosComum.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <QFile>
#include <QRegularExpression>

namespace nfe {

using dfe::xml::AbrirResposta;
using dfe::xml::DataHora;
using dfe::xml::Filho;
using dfe::xml::LerCabecalho;
using dfe::xml::Texto;
using dfe::xml::TMensagemXml;
using dfe::xml::Unico;
using dfe::xml::Valor;
using servicos::kAtributoNs;
using servicos::ufDe;
using servicos::versaoTexto;

namespace {

// Anything but "1", an absent value included, reads as homologation.
TMcTipoAmbiente ambiente(const QString& t) {
    return t == u"1" ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
}

} // namespace

// ------------------------------------------------------------------------------------------ messages

QString TConsSitNFe::GerarXML() const {
    // The environment, version and key must be filled beforehand; DefinirDadosMsg does so from
    // what DefinirURL found.
    return TMensagemXml()
        .Abrir("consSitNFe")
        .AtributosProntos(kAtributoNs)
        .Atributo("versao", Versao)
        .Elemento("tpAmb", TpAmbToStr(tpAmb))
        .Elemento("xServ", QStringLiteral("CONSULTAR"))
        .Elemento("chNFe", chNFe)
        .Texto();
}

TRetConsSitNFe::TRetConsSitNFe(const QString& versaoServico)
    : protNFe(versaoServico, kAtributoNs, QStringLiteral("nfeProc"), QStringLiteral("NFe")) {}

// For an answer held as text; TratarResposta already has a parsed tree and calls Ler directly.
bool TRetConsSitNFe::LerXml() {
    return dfe::xml::LerTextoResposta(TextoXml, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

// Returns false when reading throws, and the fields read up to then keep their values.
bool TRetConsSitNFe::Ler(const TMcXmlNode& resposta) {
    try {
        const TMcXmlNode* raiz = &resposta;
        const dfe::xml::TCabecalhoResposta c = LerCabecalho(raiz);
        versao = c.versao;
        verAplic = c.verAplic;
        bool ok = false;
        tpAmb = StrToTpAmb(ok, c.tpAmb);
        cUF = c.cUF;
        nRec = Valor(raiz, "nRec");
        // The batch answer carries its receipt inside infRec.
        if (nRec.isEmpty())
            nRec = Valor(Unico(raiz, "infRec"), "nRec");
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        dhRecbto = DataHora(Valor(raiz, "dhRecbto"));
        chNFe = dfe::xml::Chave(raiz, "chNFe");
        // A note cancelled by event (135) is answered with its authorisation protocol as well.
        const int comProtocolo[] = {100, 101, 104, 135, 150, 151, 155};
        // The protocol is taken only with one of the seven statuses above. With another one
        // XMLprotNFe is not filled, and TratarResposta then has no protocol to attach to a note.
        const TMcXmlNode* prot = Unico(raiz, "protNFe");
        if (prot &&
            std::find(std::begin(comProtocolo), std::end(comProtocolo), cStat) != std::end(comProtocolo)) {
            // Kept as received because TratarResposta wraps this text, not the parsed fields,
            // together with the signed note.
            XMLprotNFe = prot->OuterXml();
            const TMcXmlNode* inf = Unico(prot, "infProt");
            protNFe.tpAmb = ambiente(Valor(inf, "tpAmb"));
            protNFe.verAplic = Valor(inf, "verAplic");
            protNFe.chDFe = dfe::xml::Chave(inf, "chNFe");
            protNFe.dhRecbto = dfe::xml::DataHoraComFuso(inf, "dhRecbto", protNFe.dhRecbtoOffset);
            protNFe.nProt = Valor(inf, "nProt");
            protNFe.digVal = Valor(inf, "digVal");
            protNFe.cStat = dfe::xml::Status(inf, "cStat");
            protNFe.xMotivo = Valor(inf, "xMotivo");
            protNFe.cMsg = dfe::xml::Status(inf, "cMsg");
            protNFe.xMsg = Valor(inf, "xMsg");
        }
        // Zero marks that no cancellation was read. The older retCancNFe block counts only under
        // 101, 151 or 155; a cancellation registered as an event comes in through procEventoNFe
        // below.
        retCancNFe.cStat = 0;
        const TMcXmlNode* canc = Unico(Unico(raiz, "retCancNFe"), "infCanc");
        if (canc && (cStat == 101 || cStat == 151 || cStat == 155)) {
            retCancNFe.tpAmb = ambiente(Valor(canc, "tpAmb"));
            retCancNFe.verAplic = Valor(canc, "verAplic");
            retCancNFe.cStat = dfe::xml::Status(canc, "cStat");
            retCancNFe.xMotivo = Valor(canc, "xMotivo");
            retCancNFe.cUF = dfe::xml::Status(canc, "cUF");
            retCancNFe.chNFe = dfe::xml::Chave(canc, "chNFe");
            retCancNFe.dhRecbto = DataHora(Valor(canc, "dhRecbto"));
            retCancNFe.nProt = Valor(canc, "nProt");
        }
        // Emptied first so that a second read does not add to the events of the first. The order
        // of the answer is kept, and TratarResposta later refers to events by that position.
        procEventoNFe.Clear();
        for (const TMcXmlNode* proc : raiz->Children().FindAllByLocalName(QStringLiteral("procEventoNFe"))) {
            TRetEventoNFe& e = procEventoNFe.New()->RetEventoNFe;
            // The event's element as the tree holds it, kept for its file; read from the tree itself.
            e.XmlRetorno = proc->OuterXml();
            e.Ler(*proc);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ------------------------------------------------------------------------------------- consultation

TNFeConsulta::TNFeConsulta(TMcNFe& owner, TNotasFiscais& notas)
    : TDFeConsultaSituacao<TNFeWebService>(owner), m_notas(notas) {
    // Creates the result objects that TratarResposta dereferences without a null test. The
    // qualified name makes plain that a constructor runs this class's own Clear, not an override.
    TNFeConsulta::Clear();
}

TNFeConsulta::~TNFeConsulta() = default;

// Status and Layout are set after the base's Clear so that they stand whatever it resets. The
// three result objects are replaced, not emptied, so a reference kept from an earlier consultation
// is no longer valid.
void TNFeConsulta::Clear() {
    TDFeConsultaSituacao<TNFeWebService>::Clear();
    Status = TStatusNFe::stNFeConsulta;
    Layout = TLayOut::LayNfeConsulta;
    DhRecbto = 0;
    XmlNFeDFe.clear();
    m_digValProtocolo.clear();
    procNFe = std::make_unique<TProcNFe>();
    retCancNFe = std::make_unique<TRetCancNFe>();
    procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
}

// Setting the same text again returns at once, without a check. A key that fails throws before
// m_chave is assigned, so the previous key stays. A CT-e key, model 57, is refused here even when
// its check digit is right.
void TNFeConsulta::SetNFeChave(const QString& chave) {
    if (chave == m_chave)
        return;
    // The key as given, typed or stored: blanks and dots go, as a user's key is read.
    const QString digitos = util::TextoChave(util::TextoId(chave));
    // The shared key check leaves the model out; only an NF-e or NFC-e key is consulted here.
    const QString modelo = ExtrairModeloChave(digitos);
    if (!ValidarChaveAcesso(digitos) || (modelo != u"55" && modelo != u"65"))
        throw EMcNFeException(QStringLiteral("Chave \"") + chave + QStringLiteral("\" inválida."));
    m_chave = digitos;
}

// State and model come from the key itself, not from the settings, so a note of another state is
// asked for at that state's service. The environment is that of the first loaded note, or the
// configured one when the list is empty.
void TNFeConsulta::DefinirURL() {
    VersaoServico.clear();
    URL.clear();
    const TpcnModeloDF modelo = ExtrairModeloChaveAcesso(m_chave);
    cUF = ExtrairUFChave(m_chave);
    tpAmb = m_notas.Count() > 0 ? m_notas[0].NFe().Ide.tpAmb : ConfiguracoesNFe().WebServices().Ambiente();
    double versao = 0;
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    // The service of the key's state (or the contingency section), in the environment of the note.
    QString secao = ufDe(cUF);
    if (c.Geral().FormaEmissao() == TMcTipoEmissao::teSVCAN)
        secao = QStringLiteral("SVC-AN");
    else if (c.Geral().FormaEmissao() == TMcTipoEmissao::teSVCRS)
        secao = QStringLiteral("SVC-RS");
    // The configured layout version goes into the lookup, and VersaoServico is formed only
    // afterwards, from the value the lookup leaves in `versao`. It ends up as the request's
    // version attribute.
    versao = VersaoDFToDouble(c.Geral().VersaoDF());
    // Emptied before the lookup because DefinirServicoEAction takes an empty name under layout
    // 4.00 to mean that the lookup supplied none.
    Servico.clear();
    SoapAction.clear();
    NFe().ObterServicoDoIni(ModeloDFToPrefixo(modelo), secao, tpAmb, LayOutToServico(Layout), versao, URL,
                            Servico, SoapAction);
    VersaoServico = versaoTexto(versao);
}

// Under 4.00 the names found by DefinirURL win and only gaps are filled; under the other layouts
// the fixed names replace them. Servico is settled first because SoapAction is built on it: when
// both are empty, the action becomes the namespace followed by
// "NFeConsultaProtocolo4/nfeConsultaNF".
void TNFeConsulta::DefinirServicoEAction() {
    const TConfiguracoesNFe& c = ConfiguracoesNFe();
    const TpcnVersaoDF v = c.Geral().VersaoDF();
    if (v == TpcnVersaoDF::ve400) {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NFeConsultaProtocolo4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeConsultaNF");
    } else if (cUF == 29 && c.Geral().ModeloDF() == TpcnModeloDF::moNFe && v == TpcnVersaoDF::ve310 &&
               c.Geral().FormaEmissao() == TMcTipoEmissao::teNormal) {
        // State 29 is Bahia. All four conditions must hold for the name without the "2": an NFC-e
        // setting or a contingency emission under 3.10 goes to NfeConsulta2 like the other states.
        Servico = ObterUrlWsdl() + QStringLiteral("NfeConsulta");
        SoapAction = Servico;
    } else {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeConsulta2");
        SoapAction = Servico;
    }
}

// The base fills the common data first, and these two values are added after it, only when an
// integrator is linked. The version sent is the configured layout's, not VersaoServico.
void TNFeConsulta::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = NFe().Integrador()) {
        integrador->SetParametro(QStringLiteral("versaoDados"),
                                 VersaoDFToStr(ConfiguracoesNFe().Geral().VersaoDF()));
        integrador->SetNomeMetodo(QStringLiteral("NfeConsulta2Soap12"));
    }
}

void TNFeConsulta::DefinirDadosMsg() {
    TConsSitNFe cons;
    cons.tpAmb = tpAmb;
    cons.chNFe = m_chave;
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXML().toUtf8();
}

// Reads the state from the key again, so it does not depend on DefinirURL having run.
QString TNFeConsulta::GerarUFSoap() {
    return TMensagemXml().Inteiro("cUF", ExtrairUFChave(m_chave)).Texto();
}

namespace {

// The answer's events as its tree holds them (checked by the answer's schema), in order.

QString versaoDoBloco(const QString& bloco) {
    // Takes the first double-quoted versao of the text, which for a block of events is the first
    // event's; the result is empty when there is none. The expression is static so that it is
    // compiled once.
    static const QRegularExpression re(QStringLiteral("versao=\"([^\"]*)\""));
    return re.match(bloco).captured(1);
}

// The content of the first element of the text (without its own tags).
QString conteudoDoElemento(const QString& xml, const QString& tag) {
    // Runs from the first opening tag to the last closing one, so the text should hold a single
    // outer element of that name. For <a v="1">x</a> the opening ends at 8 and the closing starts
    // at 10, leaving one character, "x". A missing or self-closed element gives an empty text,
    // since f is then -1.
    const qsizetype i = xml.indexOf(u'<' + tag);
    if (i < 0)
        return {};
    const qsizetype abre = xml.indexOf(u'>', i);
    const qsizetype f = xml.lastIndexOf(QStringLiteral("</") + tag + u'>');
    return abre < 0 || f < abre ? QString() : xml.mid(abre + 1, f - abre - 1);
}

} // namespace

// The result element is not named alike by every service, so three names are offered.
QByteArray TNFeConsulta::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("NfeConsultaNF2Result"),
                                 QStringLiteral("NfeConsultaNFResult"), QStringLiteral("nfeResultMsg")});
}

// Returns true when the final status counts as authorised or cancelled, even if the note is not
// loaded. Throws when a loaded note does not match the answer. The order matters: cancellation and
// events are weighed before the situation is closed, and cStat is tested only after that.
bool TNFeConsulta::TratarResposta() {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    TRetConsSitNFe ret(VersaoServico);
    // With no parsed answer, `ret` stays as constructed and goes through the same steps.
    if (const TMcXmlNode* lida = RespostaLida())
        ret.Ler(*lida);
    LerSituacao(ret, ret.chNFe, ret.XMLprotNFe, ret.protNFe);

    // The cancellation is kept only when the shared check accepts it for the key asked; otherwise
    // the blank one made by Clear remains. The reason passed on is the answer's own xMotivo, not
    // the one inside the cancellation block.
    if (ConsiderarCancelamento(ret.retCancNFe.cStat, ret.retCancNFe.chNFe, ret.retCancNFe.tpAmb,
                               {ret.retCancNFe.nProt, ret.retCancNFe.dhRecbto, ret.xMotivo}, m_chave,
                               TMcNFe::CodigosStatus()))
        *retCancNFe = ret.retCancNFe;
    // This copy belongs to the consultation and is filled whether or not a note is loaded, and
    // before the answer is matched against one.
    procNFe->tpAmb = ret.protNFe.tpAmb;
    procNFe->verAplic = ret.protNFe.verAplic;
    procNFe->chNFe = ret.protNFe.chDFe;
    procNFe->dhRecbto = ret.protNFe.dhRecbto;
    procNFe->nProt = ret.protNFe.nProt;
    procNFe->digVal = ret.protNFe.digVal;
    procNFe->cStat = ret.protNFe.cStat;
    procNFe->xMotivo = ret.protNFe.xMotivo;
    procNFe->cMsg = ret.protNFe.cMsg;
    procNFe->xMsg = ret.protNFe.xMsg;
    procNFe->Versao = versao;
    m_digValProtocolo = ret.protNFe.digVal;
    if (!ret.procEventoNFe.IsEmpty()) {
        // The answer is read once and goes away: its events are taken over whole.
        *procEventoNFe = std::move(ret.procEventoNFe);
        // The recipient's manifestations are judged against the note's recipient, and the issuer's events
        // against its issuer, when the note is here.
        QString destinatario, emitente;
        for (const auto& n : m_notas)
            if (util::MesmaChave(util::ChaveDoId(n->NFe().infNFe.ID), m_chave)) {
                destinatario = n->NFe().Dest.CNPJCPF;
                emitente = n->NFe().Emit.CNPJCPF;
            }
        const dfe::eventos::TFamiliaEvento familia = FamiliaEvento();
        // The index ties each event to what the base records about it: EventoListado here and
        // EventoTomado in blocoEventos use the same position. Sorting or removing entries between
        // the two would pair events with the wrong results.
        for (int i = 0; i < procEventoNFe->Count(); ++i) {
            const TRetEventoNFe& ev = procEventoNFe->Items(i)->RetEventoNFe;
            // One event may carry several results. Each is passed beside the event it claims to
            // answer, so that key, type and sequence can be compared. Both ordinary cancellation
            // and cancellation by substitution are named as types that cancel the note.
            for (const auto& r : ev.retEvento) {
                const TRetInfEvento& inf = r->RetInfEvento;
                ConsiderarEvento({inf.chNFe, inf.tpEvento, inf.cStat, inf.tpAmb, inf.nSeqEvento},
                                 {ev.infEvento.chNFe, ev.infEvento.tpEvento, ev.infEvento.nSeqEvento,
                                  EventoListado(familia, size_t(i))},
                                 {inf.nProt, inf.dhRegEvento, inf.xMotivo}, m_chave,
                                 {TMcTipoEvento::teCancelamento, TMcTipoEvento::teCancSubst}, familia,
                                 TMcNFe::CodigosStatus(), destinatario, emitente);
            }
        }
    }
    // Comes after every event has been considered. It receives the protocol's own number, date and
    // reason, apart from those of any cancellation.
    FecharSituacao({ret.protNFe.nProt, ret.protNFe.dhRecbto, ret.protNFe.xMotivo}, DhRecbto);
    const bool resultado = TMcNFe::StatusProtocoloValido(cStat) || TMcNFe::StatusCancelado(cStat);
    // With another status the loaded notes and their files are left untouched.
    if (!resultado)
        return false;

    // Stays null when the consulted key is not among the loaded notes.
    NotaFiscal* nota = nullptr;
    for (const auto& n : m_notas)
        if (util::MesmaChave(util::ChaveDoId(n->NFe().infNFe.ID), m_chave)) {
            nota = n.get();
            break;
        }
    if (nota) {
        // The answer changes the note only when it is the note's: its key, environment and digest.
        const QString recusa =
            ConferirConsulta({nota->NumID(), nota->NFe().Ide.tpAmb, true, nota->NFe().signature.DigestValue},
                             Resposta, TMcNFe::CodigosStatus(),
                             c.Geral().ValidarDigest() ? TDFeDigest::IgnorarCaixa : TDFeDigest::NaoConferir);
        // Thrown before the note or a file changes, though this object's own result fields already
        // hold the answer.
        if (!recusa.isEmpty())
            throw EMcNFeException(recusa);
        const bool cancelada = TMcNFe::StatusCancelado(cStat);
        // A protocol counts only when its XML arrived and it names the key asked for.
        const bool protocoloDaNota =
            !ret.XMLprotNFe.isEmpty() && util::MesmaChave(ret.protNFe.chDFe, m_chave);
        // Three steps decide, the last one winning. Take answer 101 with protocol status 100 and
        // AtualizarXMLCancelado off: the matching protocol gives true, the switch turns it to
        // false, and the authorised protocol turns it back to true. The switch therefore holds
        // back only a cancelled note whose own protocol does not count as authorised.
        bool atualizar = protocoloDaNota;
        if (cancelada && !c.Geral().AtualizarXMLCancelado())
            atualizar = false;
        if (TMcNFe::StatusProtocoloValido(ret.protNFe.cStat) && protocoloDaNota)
            atualizar = true;
        // The signed NFe as it stands, wrapped with the protocol as received; never rebuilt from the
        // model, so the signature stays valid. Checked against its schema before the note changes.
        QString processado;
        if (atualizar) {
            QString assinado = nota->XMLOriginal();
            if (assinado.contains(QLatin1String("<nfeProc"))) {
                // Cuts the NFe element out of an earlier nfeProc, so that the old protocol is
                // dropped instead of being wrapped again. The search is case-sensitive, so "<NFe"
                // does not match "<nfeProc". The 6 is the length of "</NFe>": with i at 10 and f
                // at 50, 46 characters are taken.
                const qsizetype i = assinado.indexOf(QLatin1String("<NFe"));
                const qsizetype f = assinado.indexOf(QLatin1String("</NFe>"), i);
                assinado = i < 0 || f < 0 ? QString() : assinado.mid(i, f + 6 - i);
            } else if (assinado.startsWith(QLatin1String("<?xml"))) {
                // The declaration must go because the note is about to be placed inside another
                // element; the 2 steps over "?>".
                assinado = assinado.mid(assinado.indexOf(QLatin1String("?>")) + 2);
            }
            TProcNFe montador;
            montador.XML_NFe = assinado;
            // Works on a copy, as replace changes the string it is called on and ret.XMLprotNFe is
            // to stay as received.
            montador.XML_Prot = QString(ret.XMLprotNFe).replace(u'\'', u'"');
            montador.Versao = versao.isEmpty() ? VersaoServico : versao;
            // If the wrapping fails, `processado` stays empty: the note still takes the protocol's
            // fields below but keeps its present XML.
            if (montador.GerarXML()) {
                processado = montador.Gerador.ArquivoFormatoXML;
                ConferirProcessado(NFe(), processado);
            }
        }
        TProcNFe& p = nota->NFe().procNFe;
        // Recorded even when `atualizar` is false, so the note shows the consulted status though
        // its protocol and XML stay.
        p.cStat = cStat;
        if (atualizar) {
            // The cancelled case must follow this copy so that its values stand: with protocol
            // status 100 and answer 101, the note ends with 101 and the number and date of the
            // closed situation.
            dfe::CopiarProtocolo(ret.protNFe, p, &TProcNFe::chNFe);
            p.Versao = versao;
            if (cancelada) {
                // The stored note records the cancellation, its file keeps the authorised document.
                p.cStat = cStat;
                p.xMotivo = xMotivo;
                p.nProt = Protocolo;
                p.dhRecbto = DhRecbto;
            }
            if (!processado.isEmpty())
                nota->SetXMLOriginal(processado);
        }
        // Built after the note's XML was replaced, so that it carries the new protocol. It joins
        // the processed note and the accepted events in one document, and stays empty when no
        // event was accepted.
        XmlNFeDFe.clear();
        const QString bloco = blocoEventos();
        if (!bloco.isEmpty())
            XmlNFeDFe = TMensagemXml()
                            .Declaracao()
                            .Abrir("NFeDFe")
                            .Abrir("procNFe")
                            .Atributo("versao", versao)
                            .Fragmento(conteudoDoElemento(nota->XMLOriginal(), QStringLiteral("nfeProc")))
                            .Fechar()
                            .Fragmento(bloco)
                            .Texto();
        if (c.Arquivos().Salvar() && atualizar) {
            // The issue date picks the folder only when EmissaoPathNFe is on; otherwise 0 is
            // passed, the same as giving PastaNFe no date.
            const TDateTime data = c.Arquivos().EmissaoPathNFe() ? nota->NFe().Ide.dEmi : 0;
            const QString pasta = c.Arquivos().PastaNFe(nota->NFe().Emit.CNPJCPF, nota->NFe().Emit.IE,
                                                        nota->NFe().Ide.mod, data);
            if (!XmlNFeDFe.isEmpty())
                NFe().SalvarArquivoXml(pasta + u'/' + m_chave + QStringLiteral("-NFeDFe.xml"),
                                       XmlNFeDFe.toUtf8(), {}, true);
            // Rewrites the file the note is linked to only if it still exists, so a moved or
            // deleted file is not created again under its old name.
            if (!nota->NomeArq.isEmpty() && QFile::exists(nota->NomeArq))
                NFe().SalvarArquivoXml(nota->NomeArq, nota->XMLOriginal().toUtf8(), {}, true);
            // Saves under the note's full name only when that differs from the file handled just
            // above, which avoids writing the same one twice.
            if (nota->NomeArquivoCompleto() != nota->NomeArq)
                nota->SalvarXml();
            // Reached only when general saving is on and the note was updated; SalvarEvento is
            // tested inside salvarEventos.
            if (ExtrairEventos && !bloco.isEmpty())
                salvarEventos(bloco, versaoDoBloco(bloco));
        }
    } else if (m_notas.Count() == 0 && ExtrairEventos && c.Arquivos().SalvarEvento()) {
        // With an empty list the events alone can still be saved. When notes are loaded but none
        // has this key, nothing is written.
        const QString bloco = blocoEventos();
        if (!bloco.isEmpty())
            salvarEventos(bloco, versaoDoBloco(bloco));
    }
    return true;
}

// Joins the XML of the events that the base took as belonging to this consultation, in the
// answer's order. It must run after TratarResposta has considered them; the result is empty when
// none was taken.
QString TNFeConsulta::blocoEventos() const {
    const dfe::eventos::TFamiliaEvento familia = FamiliaEvento();
    QString bloco;
    for (int i = 0; i < procEventoNFe->Count(); ++i)
        if (EventoTomado(familia, size_t(i)))
            bloco += procEventoNFe->Items(i)->RetEventoNFe.XmlRetorno;
    return bloco;
}

// Takes the block by value because the loop consumes it from the front. `versaoBloco` is written
// on each event's wrapper, whatever version the event itself carried.
void TNFeConsulta::salvarEventos(QString bloco, const QString& versaoBloco) {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    const QString fecha = QStringLiteral("</procEventoNFe>");
    while (!bloco.isEmpty()) {
        const qsizetype i = bloco.indexOf(QLatin1String("<procEventoNFe"));
        // The closing tag is searched from the opening one onwards, so the two belong together;
        // when either is missing the loop ends and the rest is dropped.
        const qsizetype f = bloco.indexOf(fecha, i < 0 ? 0 : i);
        if (i < 0 || f < 0)
            break;
        const QString evento = bloco.mid(i, f + fecha.size() - i);
        // Shortened before the `continue` further down, so that each pass moves forward and the
        // loop ends.
        bloco = bloco.mid(f + fecha.size());
        const QString conteudo = conteudoDoElemento(evento, QStringLiteral("procEventoNFe"));
        // Only the outer element is made anew, with the version and the namespace; what lies
        // inside is carried over as text, including any signature there.
        const QString arquivo = TMensagemXml()
                                    .Abrir("procEventoNFe")
                                    .Atributo("versao", versaoBloco)
                                    .AtributosProntos(kAtributoNs)
                                    .Fragmento(conteudo)
                                    .Texto();
        // The id names the file: event type, key and sequence, letters and digits only, so a received text
        // cannot lead the file out of its folder.
        const qsizetype id = arquivo.indexOf(QLatin1String("Id="));
        // The 6 steps over Id="ID, and the 52 characters are type (6), key (44) and sequence (2).
        // If compacting removes a character, the length no longer fits and the current date and
        // time name the file instead.
        QString nome = id < 0 ? QString() : util::CompactarDocumento(arquivo.mid(id + 6, 52));
        if (nome.size() != 52)
            nome = Relogio::atual().agora().toString(QStringLiteral("yyyyMMddhhmmss"));
        const QString tpEvento = TextoDoElemento(arquivo, QStringLiteral("tpEvento"));
        // An event's author has either a CNPJ or a CPF, and the folder is built from whichever is
        // present.
        QString autor = TextoDoElemento(arquivo, QStringLiteral("CNPJ"));
        if (autor.isEmpty())
            autor = TextoDoElemento(arquivo, QStringLiteral("CPF"));
        // The first ten characters are the date without time or offset. A text that is no date is
        // passed on as 0.
        const QDate dia = QDate::fromString(TextoDoElemento(arquivo, QStringLiteral("dhEvento")).left(10),
                                            QStringLiteral("yyyy-MM-dd"));
        bool ok = false;
        const TMcTipoEvento tipo = StrToTpEventoNFe(ok, tpEvento);
        if (!c.Arquivos().SalvarEvento())
            continue;
        const QString pasta = c.Arquivos().PastaEvento(tipo, util::CNPJouCPFCompacto(autor), {},
                                                       dia.isValid() ? QDateToDateTime(dia) : 0);
        GravarRecebido(NFe(), pasta, nome + QStringLiteral("-procEventoNFe.xml"), arquivo.toUtf8(), true);
    }
}

QString TNFeConsulta::chaveRespondida() const {
    // The key the answer named (its root, else its protocol): an answer about another note shows that
    // note's key, not the one asked for.
    if (!Resposta.chDFe.trimmed().isEmpty())
        return Resposta.chDFe.trimmed();
    if (!Resposta.protocolo.chDFe.trimmed().isEmpty())
        return Resposta.protocolo.chDFe.trimmed();
    // The answer named no key at all, so the log shows the one asked for.
    return m_chave;
}

// Describes the outcome, so it needs the fields that TratarResposta fills. The arguments follow
// the numbers %1 to %11 in order, and giving them in one call keeps a percent sign inside the
// received xMotivo from being taken as a placeholder.
QString TNFeConsulta::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
               "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\n"
               "Recebimento: %9 \r\nProtocolo: %10 \r\nDigest Value: %11 \r\n")
        .arg(versao, m_chave, TpAmbToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, ufDe(cUF),
             chaveRespondida(), DataHoraDaResposta(DhRecbto, "dhRecbto"), Protocolo, m_digValProtocolo);
}

} // namespace nfe
