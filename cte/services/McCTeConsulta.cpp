/*
 * Asks the authority for the situation of one CT-e by access key and applies the answer to the
 * loaded document with that key. A run resolves address, environment and layout version, writes
 * the consSitCTe request with them, and then works through the answer: cancellation, protocol,
 * events, closing situation. DefinirURL has to run before DefinirDadosMsg, which reads the
 * environment and version it sets. A document is changed only after the status is accepted, the
 * answer is matched against it and any rebuilt XML is checked. Clear resets the results but keeps
 * the key.
 */
#include "cte/services/McCTeConsulta.h"

#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "dfe/mensagens/McDFeAnexarProtocolo.h"

#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeRecepcao.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "dfe/base/McDFeLeiaute.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventoConferido.h"
#include "dfe/eventos/McDFeEventos.h"
#include "dfe/mensagens/McDFeAnexarProtocolo.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlRecorte.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <QFile>

namespace cte {

namespace {

// Converted once, since both the request and the stored events are concatenated with it.
const QString kNs = QString::fromLatin1(kCTeNamespace);

// Fixed two decimals with a point whatever the locale: 4 becomes "4.00".
QString versaoTexto(double v) {
    return QString::number(v, 'f', 2);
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
    // Assigns the base-class part alone, so the identification comes over in one go and the
    // remaining members have to be copied by name below.
    static_cast<dfe::eventos::TIdentificacaoEvento&>(b) = a;
    b.cOrgao = 0; // the one identification field not kept
    b.chCTe = a.chCTe;
    b.detEvento.nProt = a.detEvento.nProt;
    b.detEvento.xJust = a.detEvento.xJust;
    b.detEvento.SetxCondUso(a.detEvento.xCondUso());
    // Each correction goes into a new item of the target, which is therefore expected to arrive
    // with empty lists; TratarResposta passes an event it has just created.
    for (int i = 0; i < a.detEvento.infCorrecao.Count(); ++i)
        *b.detEvento.infCorrecao.New() = *a.detEvento.infCorrecao.Items(i);
    for (int i = 0; i < de.retEvento.Count(); ++i)
        *para.retEvento.New() = *de.retEvento.Items(i);
}

} // namespace

// ------------------------------------------------------------------------------------------- request

QString TConsSitCTe::GerarXML() const {
    // The values go in as they stand, so the caller must supply the version text and the key in
    // their final form.
    return QStringLiteral("<consSitCTe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") + Versao +
           QStringLiteral("\"><tpAmb>") + TpAmbToStr(tpAmb) +
           QStringLiteral("</tpAmb><xServ>CONSULTAR</xServ><chCTe>") + chCTe +
           QStringLiteral("</chCTe></consSitCTe>");
}

// -------------------------------------------------------------------------------------- consultation

TCTeConsulta::TCTeConsulta(TMcCTe& owner, TConhecimentos& conhecimentos)
    : TDFeConsultaSituacao<TCTeWebService>(owner), m_conhecimentos(conhecimentos) {
    // Besides resetting the fields, this creates the three result objects that TratarResposta and
    // GerarMsgLog dereference without a null test.
    TCTeConsulta::Clear();
}

TCTeConsulta::~TCTeConsulta() = default;

void TCTeConsulta::Clear() {
    // The base runs first so that the status and layout set below are the ones that remain.
    TDFeConsultaSituacao<TCTeWebService>::Clear();
    Status = TStatusCTe::stcConsulta;
    Layout = TLayOutCTe::LayCTeConsulta;
    XMLCTeDFe.clear();
    dhRecbto = 0;
    // The old objects are destroyed here, so a pointer or reference taken from an earlier
    // consultation's results is no longer valid after Clear.
    protCTe = std::make_unique<TProcCTe>();
    RetCancCTe = std::make_unique<TRetCancCTe>();
    procEventoCTe = std::make_unique<TRetEventoCTeCollection>();
}

void TCTeConsulta::SetChaveAcesso(const QString& valor) {
    // The comparison is with the stored, normalised text. The same key typed with blanks passes
    // this line and is normalised and checked again, while an empty value on an object that has no
    // key yet returns without an error.
    if (valor == m_chaveAcesso)
        return;
    // The key as given, typed or stored: blanks and dots go, as a user's key is read.
    const QString digitos = util::TextoChave(util::TextoId(valor));
    // The message quotes the value as the caller gave it, which is easier to recognise than the
    // normalised text.
    if (!ValidarChaveAcesso(digitos))
        throw EMcCTeException(QStringLiteral("Chave \"") + valor + QStringLiteral("\" inválida."));
    m_chaveAcesso = digitos;
}

void TCTeConsulta::DefinirServicoEAction() {
    // The headerless layouts have a service of their own. The two names differ in more than the
    // suffix (CTe against Cte), and SOAP namespaces are case-sensitive, so the spelling must stay.
    Servico =
        ObterUrlWsdl() + (SemCabecalho() ? QStringLiteral("CTeConsultaV4") : QStringLiteral("CteConsulta"));
    SoapAction = Servico + QStringLiteral("/cteConsultaCT");
}

void TCTeConsulta::DefinirURL() {
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    DefinirCabecalhoPorVersao();
    URL.clear();
    VersaoServico.clear();
    // The key opens with the state's code: one starting with 35 gives cUF 35 and so the address of
    // that state. An empty key gives 0.
    cUF = m_chaveAcesso.left(2).toInt();
    double v = VersaoCTeToDbl(c.Geral().VersaoDF());
    // With documents loaded, the first one's environment decides and the configured one is
    // ignored. The same value goes into the address lookup and into the request, so the two agree.
    tpAmb =
        m_conhecimentos.Count() > 0 ? m_conhecimentos.Items(0).CTe().ide.tpAmb : c.WebServices().Ambiente();
    CTe().ObterURLDoIni(PrefixoDaChaveCTe(m_chaveAcesso), LugarDoServico(c, cUF), tpAmb,
                        LayOutCTeToServico(TLayOutCTe::LayCTeConsulta), v, URL);
    // Written from v after the lookup, so the request carries the version v holds once the address
    // table has been consulted.
    VersaoServico = versaoTexto(v);
}

void TCTeConsulta::DefinirDadosMsg() {
    TConsSitCTe cons;
    cons.tpAmb = tpAmb;
    cons.chCTe = m_chaveAcesso;
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXML().toUtf8();
}

QByteArray TCTeConsulta::ExtrairResposta() {
    // Either element name may wrap the result, so both are offered.
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("cteConsultaCTResult"), QStringLiteral("cteResultMsg")});
}

// The first half fills this object from the answer whatever its status; the second, past the
// status test, touches the loaded document and the files. Returns whether the status is a
// processed or a cancelled one, and throws when the answer is refused for the document.
bool TCTeConsulta::TratarResposta() {
    // Starts with the version the request was sent in. When no tree was read, ret keeps its
    // initial values and the steps below run on those.
    TRetConsSitCTe ret(VersaoServico);
    if (const TMcXmlNode* lida = RespostaLida())
        ret.Ler(*lida);
    LerSituacao(ret, ret.chCTe, ret.XMLprotCTe, ret.protCTe);
    dhRecbto = ret.dhRecbto;

    // A status above zero is what shows that the answer brought a cancellation block.
    if (ret.RetCancCTe.cStat > 0) {
        *RetCancCTe = ret.RetCancCTe;
        // The block's own key and environment go along with the key asked, so that it can be
        // judged against this consultation. The message text comes from the answer's root.
        ConsiderarCancelamento(ret.RetCancCTe.cStat, ret.RetCancCTe.chCTe, ret.RetCancCTe.tpAmb,
                               {ret.RetCancCTe.nProt, ret.RetCancCTe.dhRecbto, ret.xMotivo}, m_chaveAcesso,
                               TMcCTe::CodigosStatus());
    }

    // Copied field by field because the reading uses the shared protocol type, whose names differ:
    // chDFe here becomes chCTe.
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

    // Without a key set beforehand, the protocol's key becomes the one asked. This has to precede
    // the events and the document search, which both compare against m_chaveAcesso.
    if (m_chaveAcesso.isEmpty()) {
        m_chaveAcesso = p.chCTe;
        dhRecbto = p.dhRecbto;
    }

    if (ret.procEventoCTe && ret.procEventoCTe->Count() > 0) {
        procEventoCTe->Clear();
        for (int i = 0; i < ret.procEventoCTe->Count(); ++i)
            copiarEventoConsultado(ret.procEventoCTe->Items(i)->RetEventoCTe,
                                   procEventoCTe->New()->RetEventoCTe);
        const dfe::eventos::TFamiliaEvento familia = FamiliaEventoCTe();
        // The issuer's events are judged against the issuer of the document, when it is here.
        QString emitente;
        // The issuer stays empty when no loaded document has this key.
        for (const auto& d : m_conhecimentos)
            if (util::MesmaChave(util::ChaveDoId(d->CTe().infCTe.Id), m_chaveAcesso))
                emitente = d->CTe().Emit.CNPJ;
        for (int i = 0; i < procEventoCTe->Count(); ++i) {
            const TRetEventoCTe& ev = procEventoCTe->Items(i)->RetEventoCTe;
            for (int j = 0; j < ev.retEvento.Count(); ++j) {
                const TRetInfEvento& r = ev.retEvento.Items(j)->RetInfEvento;
                // Each registration is passed next to the request it answers. The position i is
                // also how EventoTomado is asked later about this event, so procEventoCTe must
                // keep its order from here on.
                ConsiderarEvento({r.chCTe, r.tpEvento, r.cStat, r.tpAmb, r.nSeqEvento},
                                 {ev.InfEvento.chCTe, ev.InfEvento.tpEvento, ev.InfEvento.nSeqEvento,
                                  EventoListado(familia, size_t(i))},
                                 {r.nProt, r.dhRegEvento, r.xMotivo}, m_chaveAcesso,
                                 {TMcTipoEvento::teCancelamento}, familia, TMcCTe::CodigosStatus(), {},
                                 emitente);
            }
        }
    }
    // The protocol is offered after the cancellation and the events. The document update below
    // reads Protocolo and dhRecbto, so it must stay after this call.
    FecharSituacao({p.nProt, p.dhRecbto, p.xMotivo}, dhRecbto);

    // This is the answer's own status; the protocol's, p.cStat, is a separate value and is tested
    // further down.
    const bool resultado = TMcCTe::CStatProcessado(cStat) || TMcCTe::CStatCancelado(cStat);
    if (!resultado)
        return false;

    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    if (m_conhecimentos.Count() > 0) {
        Conhecimento* doc = nullptr;
        for (const auto& d : m_conhecimentos)
            if (util::MesmaChave(util::ChaveDoId(d->CTe().infCTe.Id), m_chaveAcesso)) {
                doc = d.get();
                break;
            }
        // The consultation itself succeeded, so its result is returned, but nothing is updated or
        // stored.
        if (!doc)
            return resultado;

        // The order of these tests matters, as the last one wins. A protocol element asks for an
        // update, a protocol whose own status is a cancelled one withdraws it, and state 51
        // answering 101 asks for it again even without the element.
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
        // Thrown before any field of the document is written, although this object already holds
        // the answer's values.
        if (!recusa.isEmpty())
            throw EMcCTeException(recusa);

        // The processed form, checked against its schema before the document changes. An answer without
        // the protocol element (a cancelled CT-e of Mato Grosso) builds none and leaves the XML as it was.
        const QString processado =
            atualizar ? MontarProcessado(*doc, ret.XMLprotCTe, VersaoServico) : QString();
        if (!processado.isEmpty())
            ConferirProcessado(CTe(), processado);
        TProcCTe& proc = doc->CTe().procCTe;
        // Set even without an update, so a protocol status of cancellation still reaches the
        // document.
        proc.cStat = p.cStat;
        if (atualizar) {
            proc.Id = p.Id;
            proc.tpAmb = tpAmb;
            proc.verAplic = verAplic;
            // The answer names the key at its root or only in its protocol.
            proc.chCTe = ret.chCTe.isEmpty() ? p.chCTe : ret.chCTe;
            proc.dhRecbto = dhRecbto;
            // The moment keeps its offset when it is the protocol's (not a cancellation's).
            proc.dhRecbtoOffset = dhRecbto == ret.protCTe.dhRecbto ? ret.protCTe.dhRecbtoOffset : QString();
            // The closing situation's number, which may be a cancellation's, whereas the digest
            // and status below are the protocol's.
            proc.nProt = Protocolo;
            proc.digVal = p.digVal;
            proc.cStat = p.cStat;
            proc.xMotivo = p.xMotivo;

            const bool refeito = !processado.isEmpty();
            if (refeito)
                GuardarProcessado(*doc, processado);

            // Emptied first, so that no text from an earlier answer remains when none is built
            // below.
            XMLCTeDFe.clear();
            // The events this consultation took, as the answer's tree holds them (each checked against its
            // schema), in order.
            QString eventos;
            for (int i = 0; i < procEventoCTe->Count(); ++i)
                if (EventoTomado(FamiliaEventoCTe(), size_t(i)))
                    eventos += procEventoCTe->Items(i)->RetEventoCTe.XMLprocEvento;
            // Needs both a rebuilt document and a taken event. XMLOriginal is read here, so this
            // must stay after GuardarProcessado.
            if (refeito && !eventos.isEmpty()) {
                XMLCTeDFe = QStringLiteral("<CTeDFe><procCTe versao=\"") + versao + QStringLiteral("\">") +
                            TextoDoElemento(doc->XMLOriginal(), QStringLiteral("cteProc")) +
                            QStringLiteral("</procCTe><procEventoCTe versao=\"") + versao +
                            QStringLiteral("\">") + eventos + QStringLiteral("</procEventoCTe></CTeDFe>");
            }

            // With the processed-only option on, a rebuilt document is still tested for being
            // processed before it is written.
            if (refeito && c.Arquivos().Salvar() &&
                (!c.Arquivos().SalvarApenasCTeProcessados() || doc->Processado())) {
                const QString pasta = doc->CalcularPathArquivo();
                if (!XMLCTeDFe.isEmpty())
                    CTe().SalvarArquivoXml(pasta + m_chaveAcesso + QStringLiteral("-CTeDFe.xml"),
                                           XMLCTeDFe.toUtf8());
                SalvarProcessado(CTe(), *doc);
            }
        }
        // Outside the update block, so events are handled even when the protocol was not
        // refreshed.
        if (ExtrairEventos)
            salvarEventos(ret);
    } else if (ExtrairEventos && c.Arquivos().SalvarEvento() && procEventoCTe->Count() > 0) {
        salvarEventos(ret);
    }
    return resultado;
}

void TCTeConsulta::salvarEventos(const TRetConsSitCTe&) {
    TConfiguracoesCTe& c = ConfiguracoesCTe();
    bool ok = false;
    // The conversion on the left runs before ok is read, so an unrecognised version does not count
    // as 4.00.
    const bool v4 = StrToVersaoCTe(ok, versao) == TVersaoCTe::ve400 && ok;
    const int digitosId = v4 ? 53 : 52;
    const dfe::eventos::TFamiliaEvento familia = FamiliaEventoCTe();
    for (int i = 0; i < procEventoCTe->Count(); ++i) {
        if (!EventoTomado(familia, size_t(i)))
            continue;
        TRetEventoCTe& ev = procEventoCTe->Items(i)->RetEventoCTe;
        const QString conteudo = TextoDoElemento(ev.XMLprocEvento, QStringLiteral("procEventoCTe"));
        QString texto = QStringLiteral("<procEventoCTe versao=\"") + versao + QStringLiteral("\" xmlns=\"") +
                        kNs + QStringLiteral("\">") + conteudo + QStringLiteral("</procEventoCTe>");
        // A signature the authority wrote with a prefix goes back to the default namespace it was
        // signed in, through the parser: taking "ds:" out of the text would break it and any content
        // that holds those letters.
        texto = dfe::xml::AssinaturaSemPrefixo(texto);
        // Replaced even when saving is off, so the caller finds the same text in memory that a
        // file would get.
        ev.XMLprocEvento = texto;

        // The name is the event Id's digits, and only when they are exactly an Id's: nothing else an
        // answer carries reaches a file name.
        const QString id = util::TextoId(ev.InfEvento.Id);
        // In layout 4.00 an Id of 53 characters names the file; one of 52 falls back to the clock.
        const QString nome =
            id.size() == digitosId ? id : Relogio::atual().agora().toString(QStringLiteral("yyyyMMddhhmmss"));
        QString parte = util::CNPJouCPFCompacto(ev.InfEvento.CNPJ);
        const QString pasta =
            c.Arquivos().PastaEvento(ev.InfEvento.tpEvento, parte, {}, ev.InfEvento.dhEvento);
        if (c.Arquivos().SalvarEvento() && !texto.isEmpty())
            GravarRecebido(CTe(), pasta, nome + QStringLiteral("-procEventoCTe.xml"), texto.toUtf8(), true);
    }
}

QString TCTeConsulta::GerarMsgLog() {
    // The digest comes from protCTe, which Clear guarantees to exist even before an answer.
    return LinhaLog(QStringLiteral("Versão Layout"), versao) +
           LinhaLog(QStringLiteral("Identificador"), m_chaveAcesso) +
           LinhaLog(QStringLiteral("Ambiente"), TpAmbToStr(tpAmb)) +
           LinhaLog(QStringLiteral("Versão Aplicativo"), verAplic) +
           LinhaLog(QStringLiteral("Status Código"), QString::number(cStat)) +
           LinhaLog(QStringLiteral("Status Descrição"), xMotivo) +
           LinhaLog(QStringLiteral("UF"), CUFtoUF(cUF)) +
           LinhaLog(QStringLiteral("Chave Acesso"), m_chaveAcesso) +
           LinhaLog(QStringLiteral("Recebimento"), DataHoraDaResposta(dhRecbto, "dhRecbto")) +
           LinhaLog(QStringLiteral("Protocolo"), Protocolo) +
           LinhaLog(QStringLiteral("Digest Value"), protCTe->digVal);
}

} // namespace cte
