/*
 * Consults the situation of a CT-e by key and sends events about CT-es, as two web-service
 * classes. The consultation reads the answer into its own fields and then passes protocol and
 * processed XML to the loaded document with the same key. The sending copies the caller's events
 * into a separate batch, signs and validates it, and matches the returned registrations to the
 * caller's events by key. In both, DefinirURL sets the environment and version that
 * DefinirDadosMsg reads, so it must run first.
 */
#include "cte/services/McCTeConsultaEvento.h"

#include "cte/eventos/McCTeEnvEvento.h"
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeRecepcao.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventos.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlRecorte.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QFile>

namespace cte {

namespace {

// Shared by the request, the stored events and the detail group that is validated alone.
const QString kNs = QString::fromLatin1(kCTeNamespace);

QString versaoTexto(double v) {
    // Always two decimals and a point: 3 becomes "3.00".
    return QString::number(v, 'f', 2);
}

// The log's moments keep their time at midnight too; no moment, no text.
QString dataBR(TDateTime d) {
    return d == 0 ? QString() : DataHoraCompletaBR(d);
}

// The model prefix of a key's model digits; anything else counts as the CT-e.
QString modeloDaChave(const QString& chave) {
    // The model is the pair of digits at offset 20 of the key, 57 for a CT-e. A shorter key gives
    // an empty text here, and the converted value is used only when ok says it was recognised.
    bool ok = false;
    const TModeloCTe m = StrToModeloCTe(ok, chave.mid(20, 2));
    return ModeloCTeToPrefixo(ok ? m : TModeloCTe::moCTe);
}

// What the consultation keeps of one event of the answer: the event's own values, the request's
// identification, the detail fields a caller reads back (protocol, reason, the letter's corrections) and
// every answer.
void copiarEventoConsultado(const TRetEventoCTe& de, TRetEventoCTe& para) {
    para.tpAmb = de.tpAmb;
    para.cStat = de.cStat;
    para.xMotivo = de.xMotivo;
    para.XMLprocEvento = de.XMLprocEvento;
    const TInfEvento& a = de.InfEvento;
    TInfEvento& b = para.InfEvento;
    // Copies only the base-class part; members declared further down, such as the key and the
    // detail, need the lines below.
    static_cast<dfe::eventos::TIdentificacaoEvento&>(b) = a;
    b.cOrgao = 0; // the one identification field not kept
    b.chCTe = a.chCTe;
    b.detEvento.nProt = a.detEvento.nProt;
    b.detEvento.xJust = a.detEvento.xJust;
    b.detEvento.SetxCondUso(a.detEvento.xCondUso());
    // Items are created one by one and assigned by content, so the copy does not share items with
    // the answer, which is gone when TratarResposta returns.
    for (int i = 0; i < a.detEvento.infCorrecao.Count(); ++i)
        *b.detEvento.infCorrecao.New() = *a.detEvento.infCorrecao.Items(i);
    for (int i = 0; i < de.retEvento.Count(); ++i)
        *para.retEvento.New() = *de.retEvento.Items(i);
}

bool registrado(int cStat) {
    // Applied twice when an event's answer is read: to the answer as a whole and then to each
    // registration in it.
    return cStat == 134 || cStat == 135 || cStat == 136;
}

// The detail schema of an event type the service writes; schErro for any other.
TSchemaCTe schemaDoDetalhe(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    // The result decides both whether an event's detail is copied into the request and which
    // schema that detail is checked against. A new type needs its case here, and one in
    // eventoDoEstado if the state's service takes it.
    switch (tipo) {
    case E::teCCe:
        return TSchemaCTe::schevCCeCTe;
    case E::teCancelamento:
        return TSchemaCTe::schevCancCTe;
    case E::teEPEC:
        return TSchemaCTe::schevEPECCTe;
    case E::teMultiModal:
        return TSchemaCTe::schevRegMultimodal;
    case E::tePrestDesacordo:
        return TSchemaCTe::schevPrestDesacordo;
    case E::teGTV:
        return TSchemaCTe::schevGTV;
    case E::teComprEntrega:
        return TSchemaCTe::schevCECTe;
    case E::teCancComprEntrega:
        return TSchemaCTe::schevCancCECTe;
    case E::teCancPrestDesacordo:
        return TSchemaCTe::schevCancPrestDesacordo;
    case E::teInsucessoEntregaCTe:
        return TSchemaCTe::schevIECTe;
    case E::teCancInsucessoEntregaCTe:
        return TSchemaCTe::schevCancIECTe;
    default:
        return TSchemaCTe::schErro;
    }
}

// The event types the state's service takes; any other goes to the national one (EPEC).
bool eventoDoEstado(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    // The types are those of schemaDoDetalhe except teEPEC, which has a schema but goes to the
    // national address. A type missing here is routed there too.
    switch (tipo) {
    case E::teCCe:
    case E::teCancelamento:
    case E::teMultiModal:
    case E::tePrestDesacordo:
    case E::teGTV:
    case E::teComprEntrega:
    case E::teCancComprEntrega:
    case E::teCancPrestDesacordo:
    case E::teInsucessoEntregaCTe:
    case E::teCancInsucessoEntregaCTe:
        return true;
    default:
        return false;
    }
}

// The text between an element's opening tag (with or without attributes) and its closing tag.
QString conteudoDe(const QString& xml, const QString& tag) {
    return TextoDoElemento(xml, tag);
}

} // namespace

// ------------------------------------------------------------------------------------------- request

QString TConsSitCTe::GerarXML() const {
    // The texts are inserted as they are, so version and key must already be in their final form
    // when DefinirDadosMsg sets them.
    return QStringLiteral("<consSitCTe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + Versao +
           QStringLiteral("\"><tpAmb>") + TpAmbToStr(tpAmb) +
           QStringLiteral("</tpAmb><xServ>CONSULTAR</xServ><chCTe>") + chCTe +
           QStringLiteral("</chCTe></consSitCTe>");
}

// -------------------------------------------------------------------------------------- consultation

TCTeConsulta::TCTeConsulta(TMcCTe& owner, TConhecimentos& conhecimentos)
    : TCTeWebService(owner), m_conhecimentos(conhecimentos) {
    // Creates the result objects as well, so the other methods can dereference them from the
    // start.
    TCTeConsulta::Clear();
}

TCTeConsulta::~TCTeConsulta() = default;

void TCTeConsulta::Clear() {
    // Called first so that the values assigned below are the ones that remain. The key is not
    // reset, so it can be set before a run.
    TCTeWebService::Clear();
    Status = TStatusCTe::stcConsulta;
    Layout = TLayOutCTe::LayCTeConsulta;
    ArqEnv = QStringLiteral("ped-sit");
    ArqResp = QStringLiteral("sit");
    verAplic.clear();
    xMotivo.clear();
    Protocolo.clear();
    versao.clear();
    XMLCTeDFe.clear();
    cStat = 0;
    dhRecbto = 0;
    // Starting values only: DefinirURL replaces both from the loaded document and the key, and
    // TratarResposta replaces them again with the answer's.
    tpAmb = ConfiguracoesCTe().WebServices().Ambiente();
    cUF = ConfiguracoesCTe().WebServices().UFCodigo();
    // New objects instead of emptied ones; whatever a caller still points to from the previous
    // results is destroyed here.
    protCTe = std::make_unique<TProcCTe>();
    RetCancCTe = std::make_unique<TRetCancCTe>();
    procEventoCTe = std::make_unique<TRetEventoCTeCollection>();
    // Emptied so that ConferirConsulta cannot be given the identity of an earlier answer.
    Resposta = {};
}

void TCTeConsulta::SetChaveAcesso(const QString& valor) {
    // Only a text equal to the stored digits returns early; the same key with separators goes
    // through the reduction and the check once more.
    if (valor == m_chaveAcesso)
        return;
    const QString digitos = OnlyNumber(valor);
    if (!ValidarChaveAcesso(digitos))
        throw EMcCTeException(QStringLiteral("Chave \"") + valor + QStringLiteral("\" inválida."));
    // Reached only after the check, so a refused key leaves the earlier one in use.
    m_chaveAcesso = digitos;
}

void TCTeConsulta::DefinirServicoEAction() {
    // Chosen by whether the layout still sends a header. The action repeats the full service name,
    // as in CTeConsultaV4/cteConsultaCT, so it must be built after Servico.
    Servico =
        ObterUrlWsdl() + (SemCabecalho() ? QStringLiteral("CTeConsultaV4") : QStringLiteral("CteConsulta"));
    SoapAction = Servico + QStringLiteral("/cteConsultaCT");
}

void TCTeConsulta::DefinirURL() {
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    DefinirCabecalhoPorVersao();
    URL.clear();
    VersaoServico.clear();
    // The two leading digits of the key are the state's code, so 35 asks that state and 51 Mato
    // Grosso. An empty key gives 0.
    cUF = m_chaveAcesso.left(2).toInt();
    double v = VersaoCTeToDbl(c.Geral().VersaoDF());
    // The first loaded document's environment takes precedence over the configured one, and the
    // address and the request both use it.
    tpAmb =
        m_conhecimentos.Count() > 0 ? m_conhecimentos.Items(0).CTe().ide.tpAmb : c.WebServices().Ambiente();
    CTe().ObterURLDoIni(modeloDaChave(m_chaveAcesso), LugarDoServico(c, cUF), tpAmb,
                        LayOutCTeToServico(TLayOutCTe::LayCTeConsulta), v, URL);
    // Derived from v once the lookup is done, so the request states the version v holds at that
    // point.
    VersaoServico = versaoTexto(v);
}

void TCTeConsulta::DefinirDadosMsg() {
    TConsSitCTe cons;
    cons.tpAmb = tpAmb;
    cons.chCTe = m_chaveAcesso;
    cons.Versao = VersaoServico;
    // The message travels as bytes, hence the conversion to UTF-8.
    DadosMsg = cons.GerarXML().toUtf8();
}

QString TCTeConsulta::GerarUFSoap() {
    // Uses the state code DefinirURL took from the key, so it is meaningful only after that step.
    return QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
}

// Fills this object from the answer first, then, for a processed or cancelled status, updates the
// matching document and stores files. A different status returns false with the documents
// untouched; an answer that does not belong to the document throws.
bool TCTeConsulta::TratarResposta() {
    TRetConsSitCTe ret(VersaoServico);
    RetWS = ConteudoDecodificado(RetornoWS,
                                 {QStringLiteral("cteConsultaCTResult"), QStringLiteral("cteResultMsg")});
    ret.XML = QString::fromUtf8(RetWS);
    ret.LerXml();
    // Keeps what identifies the answer, root and protocol apart, for ConferirConsulta to compare
    // with the document. The flag counts a protocol as present when its element came or when at
    // least its key was read.
    Resposta = {ret.chCTe,
                ret.tpAmb,
                ret.cStat,
                !ret.XMLprotCTe.isEmpty() || !ret.protCTe.chDFe.isEmpty(),
                {ret.protCTe.chDFe, ret.protCTe.tpAmb, ret.protCTe.digVal, ret.protCTe.cStat}};

    // From here on these fields describe the answer and no longer the request. The test for state
    // 51 further down therefore uses the state the answer names.
    versao = ret.versao;
    tpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = ret.dhRecbto;
    Msg = xMotivo;
    // Remembers that number, moment and message already belong to a cancellation, so that the
    // authorisation protocol does not overwrite them further down.
    bool cancelado = false;

    if (ret.RetCancCTe.cStat > 0) {
        *RetCancCTe = ret.RetCancCTe;
        cancelado = true;
        // The cancellation's own protocol and moment take the place of the values read from the
        // answer's root.
        Protocolo = ret.RetCancCTe.nProt;
        dhRecbto = ret.RetCancCTe.dhRecbto;
        Msg = ret.xMotivo;
    }

    // The reading fills the shared protocol type, so each value is carried over by name, with
    // chDFe becoming chCTe.
    TProcCTe& p = *protCTe;
    p.PathCTe = ret.protCTe.PathDFe;
    p.PathRetConsReciCTe = ret.protCTe.PathRetConsReciDFe;
    p.PathRetConsSitCTe = ret.protCTe.PathRetConsSitDFe;
    p.tpAmb = ret.protCTe.tpAmb;
    p.verAplic = ret.protCTe.verAplic;
    p.chCTe = ret.protCTe.chDFe;
    p.dhRecbto = ret.protCTe.dhRecbto;
    p.nProt = ret.protCTe.nProt;
    p.digVal = ret.protCTe.digVal;
    p.cStat = ret.protCTe.cStat;
    p.xMotivo = ret.protCTe.xMotivo;

    // With no key asked, the protocol's key is adopted. The search for the document and the file
    // name below both depend on it.
    if (m_chaveAcesso.isEmpty()) {
        m_chaveAcesso = p.chCTe;
        dhRecbto = p.dhRecbto;
    }

    if (ret.procEventoCTe && ret.procEventoCTe->Count() > 0) {
        // Emptied only when the answer lists events, and before copying, so that entries of a
        // previous answer do not mix with the new ones.
        procEventoCTe->Clear();
        for (int i = 0; i < ret.procEventoCTe->Count(); ++i)
            copiarEventoConsultado(ret.procEventoCTe->Items(i)->RetEventoCTe,
                                   procEventoCTe->New()->RetEventoCTe);
        for (int i = 0; i < procEventoCTe->Count(); ++i) {
            const TRetEventoCTe& ev = procEventoCTe->Items(i)->RetEventoCTe;
            for (int j = 0; j < ev.retEvento.Count(); ++j) {
                const TRetInfEvento& r = ev.retEvento.Items(j)->RetInfEvento;
                // Other events, such as a correction letter, leave protocol, moment and message as
                // they are.
                if (r.tpEvento != TMcTipoEvento::teCancelamento)
                    continue;
                cancelado = true;
                Protocolo = r.nProt;
                dhRecbto = r.dhRegEvento;
                Msg = r.xMotivo;
            }
        }
    }

    // The authorisation protocol speaks only for a document without a cancellation. If its number
    // is blank, the values taken from the root stay.
    if (!cancelado && !p.nProt.trimmed().isEmpty()) {
        Protocolo = p.nProt;
        dhRecbto = p.dhRecbto;
        Msg = p.xMotivo;
    }

    // Judged by the answer's status; the protocol's status plays its part separately when the
    // update is decided.
    const bool resultado = TMcCTe::CStatProcessado(cStat) || TMcCTe::CStatCancelado(cStat);
    if (!resultado)
        return false;

    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    if (m_conhecimentos.Count() > 0) {
        Conhecimento* doc = nullptr;
        for (const auto& d : m_conhecimentos)
            if (d->NumID() == OnlyNumber(m_chaveAcesso)) {
                doc = d.get();
                break;
            }
        // No loaded document has this key. The situation was still obtained, so the result stands,
        // without any update or stored event.
        if (!doc)
            return resultado;

        // Later tests override earlier ones. A protocol element with an authorised status gives
        // true; a cancelled status in the protocol turns it to false; state 51 with 101 turns it
        // to true again, with or without the element.
        bool atualizar = !ret.XMLprotCTe.isEmpty();
        if (TMcCTe::CStatCancelado(p.cStat))
            atualizar = false;
        if (cUF == 51 && cStat == 101)
            atualizar = true;

        // The answer changes the document only when it is the document's: key, environment, digest.
        const QString recusa =
            ConferirConsulta({doc->NumID(), doc->CTe().ide.tpAmb, true, doc->CTe().signature.DigestValue},
                             Resposta, TMcCTe::CodigosStatus(),
                             c.Geral().ValidarDigest() ? TDFeDigest::IgnorarCaixa : TDFeDigest::NaoConferir);
        // Raised before the document's protocol is touched, so a refused answer leaves the
        // document as it was.
        if (!recusa.isEmpty())
            throw EMcCTeException(recusa);

        TProcCTe& proc = doc->CTe().procCTe;
        // Written outside the update as well, so the document learns the protocol's status even
        // when the rest is kept.
        proc.cStat = p.cStat;
        if (atualizar) {
            proc.Id = p.Id;
            proc.tpAmb = tpAmb;
            proc.verAplic = verAplic;
            // The answer names the key at its root or only in its protocol.
            proc.chCTe = ret.chCTe.isEmpty() ? p.chCTe : ret.chCTe;
            // Moment and number are those settled above, which for a cancelled CT-e can be the
            // cancellation's; digest and status come from the protocol itself.
            proc.dhRecbto = dhRecbto;
            proc.nProt = Protocolo;
            proc.digVal = p.digVal;
            proc.cStat = p.cStat;
            proc.xMotivo = p.xMotivo;

            // The processed form replaces the stored XML only when it was built: an answer without
            // the protocol element (a cancelled CT-e of Mato Grosso) leaves the document as it was.
            // The processed form replaces the stored XML only when it was built: an answer without
            // the protocol element (a cancelled CT-e of Mato Grosso) leaves the document as it was.
            const bool refeito = ReconstruirProcessado(*doc, ret.XMLprotCTe, VersaoServico);

            // Cleared before the conditions below, so an answer without events leaves no older
            // text behind.
            XMLCTeDFe.clear();
            const QString retWS = QString::fromUtf8(RetWS);
            // The events are cut out of the raw answer in one piece, from the first procEventoCTe
            // tag up to the closing tag of the root. With the start at 900 and the end at 2400,
            // 1500 characters are taken.
            const qsizetype inicioEventos = retWS.indexOf(QLatin1String("<procEventoCTe"));
            if (refeito && inicioEventos >= 0) {
                // When the closing tag is not found, the length of -1 makes mid take everything to
                // the end.
                const qsizetype fim = retWS.indexOf(QLatin1String("</retConsSitCTe"), inicioEventos);
                const QString eventos = retWS.mid(inicioEventos, fim < 0 ? -1 : fim - inicioEventos);
                // Built from the document's stored XML, so it must come after
                // ReconstruirProcessado. Only the inside of cteProc is used, because procCTe takes
                // its place as the wrapper.
                XMLCTeDFe = QStringLiteral("<CTeDFe><procCTe versao=\"") + versao + QStringLiteral("\">") +
                            conteudoDe(doc->XMLOriginal(), QStringLiteral("cteProc")) +
                            QStringLiteral("</procCTe><procEventoCTe versao=\"") + versao +
                            QStringLiteral("\">") + eventos + QStringLiteral("</procEventoCTe></CTeDFe>");
            }

            // An XML that was not rebuilt is not written again. With the processed-only option on,
            // the document must also count as processed.
            if (refeito && c.Arquivos().Salvar() &&
                (!c.Arquivos().SalvarApenasCTeProcessados() || doc->Processado())) {
                const QString pasta = doc->CalcularPathArquivo();
                if (!XMLCTeDFe.isEmpty())
                    CTe().SalvarArquivoXml(pasta + m_chaveAcesso + QStringLiteral("-CTeDFe.xml"),
                                           XMLCTeDFe.toUtf8());
                SalvarProcessado(CTe(), *doc);
            }
        }
        // Not tied to the update: a consultation that leaves the protocol alone still handles its
        // events. The saving option is tested inside, since the events' text is rewritten either
        // way.
        if (ExtrairEventos)
            salvarEventos(ret);
    } else if (ExtrairEventos && c.Arquivos().SalvarEvento() && RetWS.contains("<procEventoCTe")) {
        salvarEventos(ret);
    }
    return resultado;
}

void TCTeConsulta::salvarEventos(const TRetConsSitCTe&) {
    TConfiguracoesCTe& c = ConfiguracoesCTe();
    bool ok = false;
    // The left side sets ok before the right side reads it, so a version that was not recognised
    // counts as an earlier layout.
    const bool v4 = StrToVersaoCTe(ok, versao) == TVersaoCTe::ve400 && ok;
    const int digitosId = v4 ? 53 : 52;
    for (int i = 0; i < procEventoCTe->Count(); ++i) {
        TRetEventoCTe& ev = procEventoCTe->Items(i)->RetEventoCTe;
        // Only the inside is kept. The new wrapper then states the version and the default
        // namespace once, whatever attributes the received tag had.
        const QString conteudo = conteudoDe(ev.XMLprocEvento, QStringLiteral("procEventoCTe"));
        QString texto = QStringLiteral("<procEventoCTe versao=\"") + versao + QStringLiteral("\" xmlns=\"") +
                        kNs + QStringLiteral("\">") + conteudo + QStringLiteral("</procEventoCTe>");
        // A signature the authority wrote with a prefix goes back to the default namespace it was
        // signed in, through the parser: taking "ds:" out of the text would break it and any content
        // that holds those letters.
        texto = dfe::xml::AssinaturaSemPrefixo(texto);
        // Kept in the event whether or not a file follows, so memory and file hold the same text.
        ev.XMLprocEvento = texto;

        // The name is the event Id's digits, and only when they are exactly an Id's: nothing else an
        // answer carries reaches a file name.
        const QString id = OnlyNumber(ev.InfEvento.Id);
        // With 4.00 the Id must have 53 digits and with the earlier layouts 52; any other length
        // gives a name from the clock, down to the second.
        const QString nome =
            id.size() == digitosId ? id : Relogio::atual().agora().toString(QStringLiteral("yyyyMMddhhmmss"));
        QString parte = OnlyNumber(ev.InfEvento.CNPJ);
        const QString pasta =
            c.Arquivos().PastaEvento(ev.InfEvento.tpEvento, parte, {}, ev.InfEvento.dhEvento);
        // The separator is added only when the folder does not already end in one.
        if (c.Arquivos().SalvarEvento() && !texto.isEmpty())
            CTe().SalvarArquivoXml(pasta + (pasta.endsWith(u'/') ? QString() : QStringLiteral("/")) + nome +
                                       QStringLiteral("-procEventoCTe.xml"),
                                   texto.toUtf8(), {}, true);
    }
}

QString TCTeConsulta::GerarMsgLog() {
    // Before any answer this still works, because Clear has created protCTe and given the other
    // fields their starting values.
    return LinhaLog(QStringLiteral("Versão Layout"), versao) +
           LinhaLog(QStringLiteral("Identificador"), m_chaveAcesso) +
           LinhaLog(QStringLiteral("Ambiente"), TpAmbToStr(tpAmb)) +
           LinhaLog(QStringLiteral("Versão Aplicativo"), verAplic) +
           LinhaLog(QStringLiteral("Status Código"), QString::number(cStat)) +
           LinhaLog(QStringLiteral("Status Descrição"), xMotivo) +
           LinhaLog(QStringLiteral("UF"), CUFtoUF(cUF)) +
           LinhaLog(QStringLiteral("Chave Acesso"), m_chaveAcesso) +
           LinhaLog(QStringLiteral("Recebimento"), DataHoraCompletaBR(dhRecbto)) +
           LinhaLog(QStringLiteral("Protocolo"), Protocolo) +
           LinhaLog(QStringLiteral("Digest Value"), protCTe->digVal);
}

// ------------------------------------------------------------------------------------------- events

TCTeEnvEvento::TCTeEnvEvento(TMcCTe& owner, TEventoCTe& evento) : TCTeWebService(owner), m_evento(evento) {
    TCTeEnvEvento::Clear();
}

TCTeEnvEvento::~TCTeEnvEvento() = default;

void TCTeEnvEvento::Clear() {
    TCTeWebService::Clear();
    Status = TStatusCTe::stcEvento;
    Layout = TLayOutCTe::LayCTeEvento;
    ArqEnv = QStringLiteral("ped-eve");
    ArqResp = QStringLiteral("eve");
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    tpAmb = ConfiguracoesCTe().WebServices().Ambiente();
    // An empty return is created so that GerarMsgLog can read it even when no answer has arrived.
    m_retorno = std::make_unique<TRetEventoCTe>();
}

void TCTeEnvEvento::DefinirServicoEAction() {
    // Only the service name changes with the headerless layouts; the action's last part is the
    // same in both.
    Servico = ObterUrlWsdl() +
              (SemCabecalho() ? QStringLiteral("CTeRecepcaoEventoV4") : QStringLiteral("CteRecepcaoEvento"));
    SoapAction = Servico + QStringLiteral("/cteRecepcaoEvento");
}

void TCTeEnvEvento::DefinirURL() {
    // Checked first because the lines below read Items(0) without a test of their own.
    dfe::eventos::TEventoUnico::ConferirQuantidade(m_evento.Evento.Count());
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    DefinirCabecalhoPorVersao();
    double v = VersaoCTeToDbl(c.Geral().VersaoDF());
    const TInfEvento& ev = m_evento.Evento.Items(0)->InfEvento;
    // Issuer, registration and environment come from the event itself, so an event's environment
    // prevails over the configured one here.
    CNPJ = ev.CNPJ;
    IE = ev.detEvento.IE;
    tpAmb = ev.tpAmb;
    const QString chave = OnlyNumber(ev.chCTe);
    // A correction letter keeps the state's layout, while EPEC switches to the national one. The
    // field is read again in DefinirDadosMsg to pick the schema, so both steps agree on the
    // destination.
    Layout = eventoDoEstado(ev.tpEvento) ? TLayOutCTe::LayCTeEvento : TLayOutCTe::LayCTeEventoAN;
    URL.clear();
    // Model and state both come from the key of the CT-e the event is about, not from the
    // configuration.
    CTe().ObterURLDoIni(modeloDaChave(chave), LugarDoServico(c, chave.left(2).toInt()), tpAmb,
                        LayOutCTeToServico(Layout), v, URL);
    VersaoServico = versaoTexto(v);
}

void TCTeEnvEvento::DefinirDadosMsg() {
    // The request is written from a batch of its own: the caller's events get back their Ids (and later
    // their returns), never this run's environment or organ.
    TEventoCTe lote;
    lote.VersaoDF = m_evento.VersaoDF;
    // The shared copy calls this lambda for what is specific to the CT-e; returning false marks an
    // event without detail. The type it gives back chooses the group and the schema further down.
    const TMcTipoEvento tipoDoDetalhe = dfe::eventos::CopiarEventosParaEnvio(
        m_evento.Evento, lote.Evento, tpAmb, [](const TInfEvento& de, TInfEvento& para) {
            // The computed organ goes only into the batch, leaving the caller's event unchanged.
            para.cOrgao = de.ObterCOrgao();
            para.chCTe = de.chCTe;
            // A type the service does not write carries no detail.
            if (schemaDoDetalhe(de.tpEvento) == TSchemaCTe::schErro)
                return false;
            CopiarDetalheEvento(de.detEvento, para.detEvento);
            // What a stored event's reading leaves aside and the request carries.
            para.detEvento.dhEmi = de.detEvento.dhEmi;
            para.detEvento.xRegistro = de.detEvento.xRegistro;
            para.detEvento.nProtIE = de.detEvento.nProtIE;
            return true;
        });
    const TSchemaCTe schema = schemaDoDetalhe(tipoDoDetalhe);
    lote.Versao = VersaoServico;
    // The writer's options have to be in place before GerarXml, which produces the text that is
    // signed.
    ConfigurarOpcoesWriter(lote.Opcoes());
    lote.GerarXml();
    // Signs infEvento within eventoCTe. From here on DadosMsg holds the signed message, and the
    // detail below is cut from it rather than from the unsigned batch.
    AssinarDados(ConverteXMLtoUTF8(lote.XML.toUtf8()), QStringLiteral("eventoCTe"),
                 QStringLiteral("infEvento"), QStringLiteral("Falha ao assinar o Envio de Evento "));
    // Inside the envelope the request cannot keep its declaration; the signed content is untouched.
    if (DadosMsg.startsWith("<?xml"))
        DadosMsg = DadosMsg.mid(DadosMsg.indexOf("?>") + 2).trimmed();

    // The detail group alone for its own schema; for a type outside the table the declaration alone
    // goes to the schema named for no detail, so such an event is refused here rather than sent.
    QString detalhe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (schema != TSchemaCTe::schErro) {
        const QString grupo = QString::fromLatin1(GrupoEventoCTe(tipoDoDetalhe, true));
        // Cut out on its own, the group no longer inherits the namespace from its parent, so the
        // namespace is written on its tag again.
        detalhe += u'<' + grupo + QStringLiteral(" xmlns=\"") + kNs + QStringLiteral("\">") +
                   conteudoDe(QString::fromUtf8(DadosMsg), grupo).trimmed() + QStringLiteral("</") + grupo +
                   u'>';
    }
    // A version text that is not a number is passed to the schema lookup as 0.
    bool ok = false;
    double versao = VersaoServico.toDouble(&ok);
    if (!ok)
        versao = 0;
    QString erro;
    // The whole message is checked first, and the detail only if that passes, so erro describes
    // the first failure.
    const bool valido =
        CTe().SSL().Validar(DadosMsg, CTe().ArquivoSchemaDoLayout(Layout, versao), erro) &&
        CTe().SSL().Validar(detalhe.toUtf8(), CTe().ArquivoSchemaDoEvento(schema, versao), erro);
    if (!valido) {
        Msg = erro;
        throw EMcCTeException(QStringLiteral("Falha na validação dos dados do Evento: ") + Msg);
    }
    // Comes after the validation, so a batch that was refused gives the caller's events no Ids.
    // TratarResposta later names the files after these Ids.
    dfe::eventos::DevolverIds(lote.Evento, m_evento.Evento);
}

void TCTeEnvEvento::DefinirEnvelopeSoap() {
    // The message goes in cteDadosMsg without a header, under a SOAP prefix that depends on the
    // state.
    DefinirEnvelopeSemCabecalho(QStringLiteral("cteDadosMsg"), PrefixoSoapDoEstado());
}

// Returns true when the answer as a whole has a registered status. Each event's own outcome is in
// its RetInfEvento and may differ, so a caller has to look there too.
bool TCTeEnvEvento::TratarResposta() {
    RetWS = ConteudoDecodificado(RetornoWS,
                                 {QStringLiteral("cteRecepcaoEventoResult"), QStringLiteral("cteResultMsg")});
    // A new object, so registrations from an earlier answer do not remain in the list.
    m_retorno = std::make_unique<TRetEventoCTe>();
    m_retorno->XML = QString::fromUtf8(RetWS);
    m_retorno->LerXml();
    cStat = m_retorno->cStat;
    xMotivo = m_retorno->xMotivo;
    tpAmb = m_retorno->tpAmb;
    Msg = xMotivo;
    if (!registrado(cStat))
        return false;

    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    const QString dados = QString::fromUtf8(DadosMsg);
    const QString retWS = QString::fromUtf8(RetWS);
    // Taken from the state's event layout even when the event went to the national service.
    const QString versaoProc = CTe().VersaoServicoDoLayout(TLayOutCTe::LayCTeEvento);
    for (int i = 0; i < m_evento.Evento.Count(); ++i) {
        TInfEventoCollectionItem& item = *m_evento.Evento.Items(i);
        for (int j = 0; j < m_retorno->retEvento.Count(); ++j) {
            TRetInfEvento& r = m_retorno->retEvento.Items(j)->RetInfEvento;
            // Key digits are the only link between a registration and an event. An event whose key
            // the answer does not name keeps its previous return.
            if (OnlyNumber(r.chCTe) != OnlyNumber(item.InfEvento.chCTe))
                continue;
            // A reference into the caller's own event, so the values written here are what the
            // caller sees afterwards.
            TRetInfEvento& destino = item.RetInfEvento;
            destino.tpAmb = r.tpAmb;
            destino.nProt = r.nProt;
            destino.dhRegEvento = r.dhRegEvento;
            destino.cStat = r.cStat;
            destino.xMotivo = r.xMotivo;
            destino.chCTe = r.chCTe;
            // The status is tested again for the single event, because an accepted answer can
            // still carry a registration that was refused. Such an event gets the status and
            // message but no processed XML.
            if (registrado(r.cStat)) {
                // Joins the request as it was signed with the infEvento of the answer, so the
                // result holds both the event and its registration.
                const QString texto = MontarProcEventoCTe(
                    versaoProc, dados, ElementoDoTexto(retWS, QStringLiteral("infEvento")));
                if (c.Arquivos().SalvarEvento()) {
                    // The folder's type comes from the first event, while CNPJ and IE come from
                    // the event being stored.
                    const TInfEvento& primeiro = m_evento.Evento.Items(0)->InfEvento;
                    QString pasta = const_cast<TConfiguracoesCTe&>(c).Arquivos().PastaEvento(
                        primeiro.tpEvento, OnlyNumber(item.InfEvento.CNPJ), item.InfEvento.detEvento.IE);
                    if (!pasta.endsWith(u'/'))
                        pasta += u'/';
                    // Relies on the Id that DefinirDadosMsg returned to the caller's event.
                    const QString nome =
                        pasta + OnlyNumber(item.InfEvento.Id) + QStringLiteral("-procEventoCTe.xml");
                    CTe().SalvarArquivoXml(nome, texto.toUtf8(), {}, true);
                    // Set only when the file option is on; the XML below is filled in either case.
                    r.NomeArquivo = nome;
                    destino.NomeArquivo = nome;
                }
                // The copy in memory starts with the declaration; the text handed over for the
                // file does not.
                const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto;
                r.XML = xml;
                destino.XML = xml;
            }
            // The first registration with this key is taken and the rest are not looked at.
            break;
        }
    }
    return true;
}

QString TCTeEnvEvento::GerarMsgLog() {
    // Read from the return object and not from this class's fields; the application version comes
    // from the first registration, or is empty when there is none.
    QString s =
        // An answer without its own version was given in the layout the request was sent in.
        LinhaLog(QStringLiteral("Versão Layout"),
                 m_retorno->versao.isEmpty() ? VersaoServico : m_retorno->versao) +
        LinhaLog(QStringLiteral("Ambiente"), TpAmbToStr(m_retorno->tpAmb)) +
        LinhaLog(QStringLiteral("Versão Aplicativo"),
                 m_retorno->retEvento.Count() > 0 ? m_retorno->retEvento.Items(0)->RetInfEvento.verAplic
                                                  : QString()) +
        LinhaLog(QStringLiteral("Status Código"), QString::number(m_retorno->cStat)) +
        LinhaLog(QStringLiteral("Status Descrição"), m_retorno->xMotivo);
    // An answer without registrations has no moment to show, so the line is left out instead of
    // printed empty.
    if (m_retorno->retEvento.Count() > 0)
        s += LinhaLog(QStringLiteral("Recebimento"),
                      dataBR(m_retorno->retEvento.Items(0)->RetInfEvento.dhRegEvento));
    return s;
}

} // namespace cte
