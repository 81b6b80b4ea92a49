/*
 * Sends batches of NF-e events and administers the NFC-e security codes through the web services.
 * EnviarEvento completes the component's events from the loaded notes and runs TNFeEnvEvento,
 * which finds the address, builds, signs and checks the message, and finally writes each answer
 * back into its event. The signed texts wait in m_assinados between DefinirDadosMsg and
 * TratarResposta and are found again by position, so the batch must not be reordered in between.
 * TAdministrarCSCNFCe fills the same steps of the shared base class for its own, simpler message.
 */
#include "nfe/services/eventos/McNFeServicosEventos.h"

#include "dfe/base/McDFeLeiaute.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/integrador/McIntegrador.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlLeitura.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/core/Texto.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

namespace nfe {

namespace {

using E = TMcTipoEvento;

// Two fixed decimals with a point whatever the system's locale: 4.0 becomes 4.00, the form the
// version takes in the messages.
QString versaoTexto(double v) {
    return QString::number(v, 'f', 2);
}

// For text that will be placed inside another document, where XML allows no declaration. Trimming
// comes first, because leading blanks would hide the declaration from the test.
QString semDeclaracao(QString xml) {
    xml = xml.trimmed();
    if (xml.startsWith(QStringLiteral("<?xml")))
        xml = xml.mid(xml.indexOf(QStringLiteral("?>")) + 2);
    return xml;
}

// Both ends are included and the comparison follows the order in which the enumeration declares
// its values, so inserting or moving a value there changes which events fall into a range.
bool entre(E tipo, E primeiro, E ultimo) {
    return static_cast<int>(tipo) >= static_cast<int>(primeiro) &&
           static_cast<int>(tipo) <= static_cast<int>(ultimo);
}

// The fields each event's copy carries beyond the common ones.
void copiarDetalhe(const nfe::TInfEvento& o, nfe::TInfEvento& d) {
    const nfe::TDetEvento& od = o.detEvento;
    nfe::TDetEvento& dd = d.detEvento;
    auto listas = [&] { nfe::CopiarDetEvento(od, dd); };
    switch (o.tpEvento) {
    case E::teCCe:
        dd.xCorrecao = od.xCorrecao;
        dd.SetxCondUso(od.xCondUso());
        break;
    case E::teCancelamento:
        dd.nProt = od.nProt;
        dd.xJust = od.xJust;
        break;
    case E::teCancSubst:
        dd.nProt = od.nProt;
        dd.xJust = od.xJust;
        dd.chNFeRef = od.chNFeRef;
        break;
    // Among the recipient's manifestations only this one has a case, for its justification; the
    // others reach the default and take just the common fields.
    case E::teManifDestOperNaoRealizada:
        dd.xJust = od.xJust;
        break;
    case E::teEPECNFe:
        dd.dhEmi = od.dhEmi;
        dd.tpNF = od.tpNF;
        dd.IE = od.IE;
        dd.UF = od.UF; // the recipient's state when dest.UF is not given
        dd.dest = od.dest;
        dd.vNF = od.vNF;
        dd.vICMS = od.vICMS;
        dd.vST = od.vST;
        break;
    // The items are copied by value into new ones, so the request does not share them with the
    // caller's event.
    case E::tePedProrrog1:
    case E::tePedProrrog2:
        dd.nProt = od.nProt;
        for (const auto& i : od.itemPedido)
            *dd.itemPedido.New() = *i;
        break;
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2:
        dd.idPedidoCancelado = od.idPedidoCancelado;
        dd.nProt = od.nProt;
        break;
    case E::teComprEntregaNFe:
        dd.dhEntrega = od.dhEntrega;
        dd.nDoc = od.nDoc;
        dd.xNome = od.xNome;
        dd.latGPS = od.latGPS;
        dd.longGPS = od.longGPS;
        dd.hashComprovante = od.hashComprovante;
        dd.dhHashComprovante = od.dhHashComprovante;
        break;
    case E::teCancComprEntregaNFe:
        dd.nProtEvento = od.nProtEvento;
        break;
    case E::teAtorInteressadoNFe:
        for (const auto& i : od.autXML)
            *dd.autXML.New() = *i;
        dd.tpAutorizacao = od.tpAutorizacao;
        dd.SetxCondUso(od.xCondUso());
        break;
    case E::teInsucessoEntregaNFe:
        dd.dhTentativaEntrega = od.dhTentativaEntrega;
        dd.nTentativa = od.nTentativa;
        dd.tpMotivo = od.tpMotivo;
        dd.xJustMotivo = od.xJustMotivo;
        dd.latGPS = od.latGPS;
        dd.longGPS = od.longGPS;
        dd.hashTentativaEntrega = od.hashTentativaEntrega;
        dd.dhHashTentativaEntrega = od.dhHashTentativaEntrega;
        dd.UF = od.UF;
        break;
    case E::teCancInsucessoEntregaNFe:
        dd.nProtEvento = od.nProtEvento;
        break;
    case E::teConcFinanceira:
        for (const auto& i : od.detPag)
            *dd.detPag.New() = *i;
        break;
    case E::teCancConcFinanceira:
        dd.nProtEvento = od.nProtEvento;
        break;
    case E::teCancGenerico:
        dd.tpEventoAut = od.tpEventoAut;
        dd.nProtEvento = od.nProtEvento;
        break;
    default:
        break;
    }
    // The reform's events: each carries its own lists (the others stay empty) and indAceitacao.
    if (entre(o.tpEvento, E::tePagIntegLibCredPresAdq, E::teAtualizacaoDataPrevisaoEntrega))
        listas();
}

// A batch may carry several events of one note (two corrections, a correction and a cancellation): an
// answer item belongs to the event whose key it names and whose type and sequence it does not contradict.
bool respondeAoEvento(const nfe::TRetInfEvento& r, const nfe::TInfEvento& ev) {
    // Type teNaoMapeado and sequence 0 count as not stated. An answer with sequence 2 is refused
    // for an event with sequence 1, while one with sequence 0 and no known type is matched by the
    // key alone.
    return util::MesmaChave(r.chNFe, ev.chNFe) &&
           (r.tpEvento == E::teNaoMapeado || r.tpEvento == ev.tpEvento) &&
           (r.nSeqEvento == 0 || r.nSeqEvento == ev.nSeqEvento);
}

} // namespace

// ------------------------------------------------------------------------------------ event sending

TNFeEnvEvento::TNFeEnvEvento(TMcNFe& owner, nfe::TEventoNFe& evento)
    : TNFeWebService(owner), EventoRetorno(std::make_unique<nfe::TRetEventoNFe>()), m_evento(evento) {}

// Defined here, where TRetEventoNFe is complete, as the unique_ptr member needs to delete it.
TNFeEnvEvento::~TNFeEnvEvento() = default;

// The base runs first, so that the values set here stand. The events in m_evento are left alone,
// since they belong to the caller.
void TNFeEnvEvento::Clear() {
    TNFeWebService::Clear();
    Status = TStatusNFe::stNFeEvento;
    Layout = TLayOut::LayNFeEvento;
    ArqEnv = QStringLiteral("ped-eve");
    ArqResp = QStringLiteral("eve");
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    TpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    // Replaced rather than emptied, because reading appends to the answer list and would mix in
    // those of the last sending. References into the old object are no longer valid after this.
    EventoRetorno = std::make_unique<nfe::TRetEventoNFe>();
}

// The first event decides the address for the whole batch, so the events sent together have to
// belong to the same service.
void TNFeEnvEvento::DefinirURL() {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    Layout = TLayOut::LayNFeEvento;
    double versao = VersaoDFToDouble(c.Geral().VersaoDF());
    TpcnModeloDF modelo = c.Geral().ModeloDF();
    QString secao;
    E tipo = E::teNaoMapeado;
    if (m_evento.Evento.Count() > 0) {
        const nfe::TInfEvento& ev = m_evento.Evento.Items(0)->infEvento;
        CNPJ = ev.CNPJ;
        TpAmb = ev.tpAmb;
        IE = ev.detEvento.IE;
        tipo = ev.tpEvento;
        // Model and state come from the key, not from the settings: a key beginning with 35 leads
        // to the section SP.
        modelo = ExtrairModeloChaveAcesso(ev.chNFe);
        secao = CUFtoUF(ExtrairUFChave(ev.chNFe));
    }
    // Contingency replaces the key's state, but only for events the states handle; the national
    // ones set their section again further down.
    if (c.Geral().FormaEmissao() == TMcTipoEmissao::teSVCAN)
        secao = QStringLiteral("SVC-AN");
    else if (c.Geral().FormaEmissao() == TMcTipoEmissao::teSVCRS)
        secao = QStringLiteral("SVC-RS");

    // São Paulo (code 35) has a layout of its own for the NFC-e's EPEC. The types excluded in the
    // next condition, such as correction and cancellation, keep the state's or the contingency
    // section.
    if (tipo == E::teEPECNFe && c.WebServices().UFCodigo() == 35 &&
        c.Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
        Layout = TLayOut::LayNFCeEPEC;
    } else if (tipo != E::teCCe && tipo != E::teCancelamento && tipo != E::tePedProrrog1 &&
               tipo != E::tePedProrrog2 && tipo != E::teCanPedProrrog1 && tipo != E::teCanPedProrrog2 &&
               tipo != E::teCancSubst) {
        // The recipient's and the other national events go to the national environment.
        Layout = TLayOut::LayNFeEventoAN;
        // Assigned after the contingency test on purpose: a recipient's manifestation goes to AN
        // even when the notes are issued through SVC-RS.
        secao = QStringLiteral("AN");
        // These national events are served by SVRS with the ordinary event layout, so the choice
        // just made is replaced. The range includes both of its ends.
        if (tipo == E::teInsucessoEntregaNFe || tipo == E::teCancInsucessoEntregaNFe ||
            entre(tipo, E::teCancGenerico, E::teAtualizacaoDataPrevisaoEntrega)) {
            Layout = TLayOut::LayNFeEvento;
            secao = QStringLiteral("SVRS");
        } else if (tipo == E::teConcFinanceira || tipo == E::teCancConcFinanceira) {
            // Financial conciliation goes to the key's own state for the NFC-e and to SVRS
            // otherwise. Items(0) is sure to exist here, because tipo has one of these values only
            // when it was read from that item.
            Layout = TLayOut::LayNFeEvento;
            secao = c.Geral().ModeloDF() == TpcnModeloDF::moNFCe
                        ? CUFtoUF(ExtrairUFChave(m_evento.Evento.Items(0)->infEvento.chNFe))
                        : QStringLiteral("SVRS");
        }
    }
    // Emptied before the lookup so nothing remains from an earlier service; DefinirServicoEAction
    // takes an empty name as the sign to build the default one.
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    NFe().ObterServicoDoIni(ModeloDFToPrefixo(modelo), secao, TpAmb, LayOutToServico(Layout), versao, URL,
                            Servico, SoapAction);
    VersaoServico = versaoTexto(versao);
}

// From version 4.00 on, names found by the lookup win and only empty ones are built; below it they
// are always built. Servico is settled first because the action is derived from it.
void TNFeEnvEvento::DefinirServicoEAction() {
    if (ConfiguracoesNFe().Geral().VersaoDF() >= TpcnVersaoDF::ve400) {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NFeRecepcaoEvento4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeRecepcaoEvento");
    } else {
        Servico = ObterUrlWsdl() + QStringLiteral("RecepcaoEvento");
        SoapAction = Servico;
    }
}

void TNFeEnvEvento::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    TMcIntegrador* integrador = NFe().Integrador();
    if (!integrador)
        return;
    // Only a batch that starts with a cancellation sends the note's data along, and the first
    // loaded note provides them. Without notes just the method name is set.
    if (m_evento.Evento.Count() > 0 && m_evento.Evento.Items(0)->infEvento.tpEvento == E::teCancelamento &&
        NFe().NotasFiscais().Count() > 0) {
        const TNFe& nota = NFe().NotasFiscais()[0].NFe();
        integrador->SetParametro(QStringLiteral("versaoDados"), versaoTexto(nota.infNFe.versao));
        integrador->SetParametro(QStringLiteral("NumeroNFCe"), util::TextoId(nota.infNFe.ID));
        // Digits only, without separators: 08:30:00 on 10 May 2024 is passed as 20240510083000.
        integrador->SetParametro(
            QStringLiteral("DataHoraNFCeGerado"),
            DateTimeToQDateTime(nota.Ide.dEmi).toString(QStringLiteral("yyyyMMddHHmmss")));
        integrador->SetParametro(QStringLiteral("ValorNFCe"),
                                 QString::number(nota.Total.ICMSTot.vNF.toDouble(), 'f', 2));
    }
    integrador->SetNomeMetodo(QStringLiteral("RecepcaoEvento"),
                              ConfiguracoesNFe().WebServices().Ambiente() == TMcTipoAmbiente::taHomologacao);
}

// Works on a copy of the batch, so the writer's options and the values settled for sending do not
// reach the caller's events; at the end only the generated Id goes back. The events are written
// together, split, signed one by one, joined again and checked before anything is sent.
void TNFeEnvEvento::DefinirDadosMsg() {
    nfe::TEventoNFe pedido;
    pedido.idLote = idLote;
    for (const auto& origem : m_evento.Evento) {
        const nfe::TInfEvento& o = origem->infEvento;
        nfe::TInfEvento& d = pedido.Evento.New()->infEvento;
        // One environment for the whole batch, the one DefinirURL used to find the address, so
        // message and address cannot disagree.
        d.tpAmb = TpAmb;
        d.CNPJ = o.CNPJ;
        d.chNFe = o.chNFe;
        d.dhEvento = o.dhEvento;
        d.tpEvento = o.tpEvento;
        d.nSeqEvento = o.nSeqEvento;
        d.versaoEvento = o.versaoEvento;
        // Asked of the source event, which works out the agency, instead of copying its plain
        // field.
        d.cOrgao = o.ObterCOrgao();
        d.detEvento.cOrgaoAutor = o.detEvento.cOrgaoAutor;
        d.detEvento.tpAutor = o.detEvento.tpAutor;
        d.detEvento.verAplic = o.detEvento.verAplic;
        copiarDetalhe(o, d);
    }
    pedido.Versao = VersaoServico;
    // The options have to be in place before GerarXml, which writes the text.
    ConfigurarOpcoesWriter(pedido.Opcoes());
    pedido.GerarXml();

    // Each evento carries its own signature over its infEvento, so the generated batch is taken
    // apart here.
    const nfe::TPartesEnvEvento partes = nfe::SepararEventos(pedido.Xml);
    m_assinados.clear();
    QString assinados;
    for (const QString& ev : partes.eventos) {
        // The signed result comes back in DadosMsg, which serves as a working buffer in this loop
        // until the whole envelope takes its place.
        AssinarDados(ev.toUtf8(), QStringLiteral("evento"), QStringLiteral("infEvento"),
                     QStringLiteral("Falha ao assinar o Envio de Evento "));
        // Kept in the order of the batch, because TratarResposta picks the signed text of event i
        // from position i.
        m_assinados.append(semDeclaracao(QString::fromUtf8(DadosMsg)));
        assinados += m_assinados.back();
    }
    // The signed texts are joined as they are: a change to signed content would make its signature
    // invalid.
    DadosMsg = nfe::MontarEnvEvento(partes.cabecalho, assinados).toUtf8();

    // The envelope, then each event's own detail by its own type: a batch may mix types.
    const double versao = VersaoServico.toDouble();
    QString arquivo = NFe().ObterArquivoSchema(Layout, versao);
    // The NFC-e EPEC service of São Paulo has no envelope package of its own: the general one holds it.
    if (arquivo.isEmpty())
        arquivo = NFe().ObterArquivoSchema(TLayOut::LayNFeEvento, versao);
    const TPedidoForaDoLeiaute fora = PedidoDeEventoForaDoLeiaute(NFe(), DadosMsg, arquivo, versao);
    Msg = fora.motivo;
    // The message tells whether an event's detail or the envelope failed. Either way the exception
    // leaves before sending, with the reason also kept in Msg.
    if (fora.parte == TPedidoForaDoLeiaute::TParte::Detalhe)
        throw EMcNFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + Msg);
    if (fora.parte != TPedidoForaDoLeiaute::TParte::Nenhuma)
        throw EMcNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") + Msg);
    // Pairs the two batches by position. The caller's event needs the Id later, when
    // TratarResposta names the file after it.
    for (int i = 0; i < m_evento.Evento.Count() && i < pedido.Evento.Count(); ++i)
        m_evento.Evento.Items(i)->infEvento.Id = pedido.Evento.Items(i)->infEvento.Id;
}

// The services do not agree on the name of the result element, so the known ones are all offered.
QByteArray TNFeEnvEvento::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS, {QStringLiteral("nfeRecepcaoEventoResult"),
                                            QStringLiteral("nfeRecepcaoEventoNFResult"),
                                            QStringLiteral("nfeResultMsg")});
}

// True means that the batch was processed, not that its events were accepted: a refused event
// shows only in its own RetInfEvento.
bool TNFeEnvEvento::TratarResposta() {
    m_evento.idLote = idLote;
    // Without a parsed answer the new EventoRetorno keeps cStat 0, so the method ends in false
    // below.
    if (const TMcXmlNode* lida = RespostaLida())
        EventoRetorno->Ler(*lida);
    cStat = EventoRetorno->cStat;
    xMotivo = EventoRetorno->xMotivo;
    TpAmb = EventoRetorno->tpAmb;
    Msg = xMotivo;
    // 128 is the status of a processed batch; with another one there are no event results to hand
    // out.
    if (cStat != 128)
        return false;

    TConfiguracoesNFe& c = ConfiguracoesNFe();
    const QString v = NFe().LerVersaoDoLayout(TLayOut::LayNFeEvento);
    for (int i = 0; i < m_evento.Evento.Count(); ++i) {
        nfe::TInfEventoCollectionItem& item = *m_evento.Evento.Items(i);
        // The first matching answer is taken and the search stops. An event that no answer matches
        // keeps its RetInfEvento as it was.
        for (const auto& r : EventoRetorno->retEvento) {
            nfe::TRetInfEvento& ret = r->RetInfEvento;
            if (!respondeAoEvento(ret, item.infEvento))
                continue;
            // The processed event passes its schema before the event takes anything of the answer.
            const bool registrou = nfe::FamiliaEvento().Registrou(ret.cStat);
            // Joins the event as it was signed with its answer. A refused event has no processed
            // document, so the text stays empty and is neither checked nor saved.
            const QString proc = registrou ? dfe::eventos::MontarProcEvento(
                                                 nfe::FamiliaEvento(), v,
                                                 i < m_assinados.size() ? m_assinados[i] : QString(), ret.XML)
                                           : QString();
            if (registrou)
                ConferirProcessado(NFe(), proc);
            nfe::TRetInfEvento& res = item.RetInfEvento;
            res.tpAmb = ret.tpAmb;
            res.nProt = ret.nProt;
            res.dhRegEvento = ret.dhRegEvento;
            res.dhRegEventoOffset = ret.dhRegEventoOffset;
            res.cStat = ret.cStat;
            res.xMotivo = ret.xMotivo;
            if (registrou) {
                // Saving depends on the settings, but the processed text reaches both objects
                // either way.
                if (c.Arquivos().SalvarEvento()) {
                    const QString nome =
                        util::TextoId(item.infEvento.Id) + QStringLiteral("-procEventoNFe.xml");
                    QString pasta =
                        c.Arquivos().PastaEvento(m_evento.Evento.Items(0)->infEvento.tpEvento,
                                                 item.infEvento.CNPJ, item.infEvento.detEvento.IE);
                    // The folder may come with or without its final slash; exactly one has to
                    // stand before the file name.
                    if (!pasta.endsWith(u'/'))
                        pasta += u'/';
                    NFe().SalvarArquivoXml(pasta + nome, proc.toUtf8(), {}, true);
                    ret.NomeArquivo = pasta + nome;
                    res.NomeArquivo = ret.NomeArquivo;
                }
                // Replaces the bare answer in ret.XML with the whole processed event, so it must
                // come after MontarProcEvento, which still needs the bare one.
                ret.XML = QString::fromUtf8(ConverteXMLtoUTF8(proc.toUtf8()));
                res.XML = ret.XML;
            }
            break;
        }
    }
    return true;
}

QString TNFeEnvEvento::GerarMsgLog() {
    QString s = QStringLiteral(
                    "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                    "Status Descrição: %5 \r\n")
                    .arg(EventoRetorno->versao, TpAmbToStr(EventoRetorno->tpAmb), EventoRetorno->verAplic,
                         QString::number(EventoRetorno->cStat), EventoRetorno->xMotivo);
    // The time shown is that of the first answer only; a batch refused as a whole has none and the
    // line is left out.
    if (EventoRetorno->retEvento.Count() > 0)
        s += QStringLiteral("Recebimento: %1 \r\n")
                 .arg(DataHoraDaResposta(EventoRetorno->retEvento.Items(0)->RetInfEvento.dhRegEvento,
                                         "dhRegEvento"));
    return s;
}

// ----------------------------------------------------------------------- NFC-e CSC administration

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TMcNFe& owner)
    : TNFeWebService(owner), RetAdmCSCNFCe(std::make_unique<TRetAdmCSCNFCe>()) {}

TAdministrarCSCNFCe::~TAdministrarCSCNFCe() = default;

void TAdministrarCSCNFCe::Clear() {
    TNFeWebService::Clear();
    Status = TStatusNFe::stNFeAdmCSC;
    Layout = TLayOut::LayAdministrarCSCNFCe;
    // No request or answer file: both carry security codes.
    ArqEnv.clear();
    ArqResp.clear();
    RetAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::InicializarServico() {
    TNFeWebService::InicializarServico();
    // Unlike the other 4.00 services this one still takes the header with the state and data version.
    ElementoCabecalho = QStringLiteral("nfeCabecMsg");
}

// The names are always built from the address here, so a configured name would not be used.
void TAdministrarCSCNFCe::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("CscNFCe");
    SoapAction = Servico + QStringLiteral("/admCscNFCe");
}

// The code and its id are handed over for every operation; GerarXML decides whether they are
// written, which it does only for a revocation.
void TAdministrarCSCNFCe::DefinirDadosMsg() {
    TAdmCSCNFCe adm;
    adm.tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    adm.raizCNPJ = raizCNPJ;
    adm.indOp = indOp;
    adm.idCsc = idCsc;
    adm.codigoCsc = codigoCsc;
    adm.Versao = VersaoServico;
    DadosMsg = adm.GerarXML().toUtf8();
}

QByteArray TAdministrarCSCNFCe::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS, {QStringLiteral("admCscNFCeResult")});
}

// Success is any status from 150 to 153, both included. With no parsed answer cStat is 0 and the
// result is false.
bool TAdministrarCSCNFCe::TratarResposta() {
    if (const TMcXmlNode* lida = RespostaLida())
        RetAdmCSCNFCe->Ler(*lida);
    Msg = RetAdmCSCNFCe->xMotivo;
    return RetAdmCSCNFCe->cStat >= 150 && RetAdmCSCNFCe->cStat <= 153;
}

// Only the header goes into the log; the returned security codes are secrets and stay out of it.
QString TAdministrarCSCNFCe::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n")
        .arg(RetAdmCSCNFCe->versao, TpAmbToStr(RetAdmCSCNFCe->tpAmb), QString::number(RetAdmCSCNFCe->cStat),
             RetAdmCSCNFCe->xMotivo);
}

// The text is fixed, so the exception's own message does not reach the user through here.
QString TAdministrarCSCNFCe::GerarMsgErro(const std::exception&) {
    return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}

// --------------------------------------------------------------------------- component operation

bool TMcNFe::EnviarEvento(int64_t idLote) {
    // The component's own batch is completed in place, so the caller finds the keys, CNPJ and
    // protocols filled in here afterwards.
    nfe::TEventoNFe& lote = EventoNFe();
    const int n = lote.Evento.Count();
    if (n <= 0)
        LancarErro(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    // A batch holds 1 to 20 events: 20 still pass and 21 are refused.
    if (n > 20)
        LancarErro(QStringLiteral(
                       "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ") +
                   QString::number(n));
    TNFeEnvEvento& envio = *WebServices().EnvEvento;
    envio.idLote = idLote;
    const TMcTipoAmbiente ambiente = Configuracoes().WebServices().Ambiente();
    for (const auto& item : lote.Evento) {
        nfe::TInfEvento& ev = item->infEvento;
        // Zero means that the caller gave no sequence, and events are numbered from 1.
        if (ev.nSeqEvento == 0)
            ev.nSeqEvento = 1;
        // The configured environment overrides whatever the event had, so that DefinirURL, which
        // reads it from the first event, finds the same one.
        ev.tpAmb = ambiente;
        // With no notes loaded there is nothing to complete from: key, CNPJ and protocol must then
        // come from the caller.
        if (NotasFiscais().Count() == 0)
            continue;
        // An event without a key is the first note's; a key must be a loaded note's as the layout writes it.
        const bool semChave = ev.chNFe.trimmed().isEmpty();
        NotaFiscal* nota = nullptr;
        if (semChave) {
            nota = &NotasFiscais()[0];
        } else {
            for (const auto& n : NotasFiscais())
                if (util::MesmaChave(util::ChaveDoId(n->NFe().infNFe.ID), ev.chNFe)) {
                    nota = n.get();
                    break;
                }
            if (!nota) {
                LancarErro(QStringLiteral("Não existe NFe com a chave [") + ev.chNFe +
                           QStringLiteral("] carregada"));
                // Needed in case LancarErro returns instead of raising, since nota is null and is
                // used below.
                continue;
            }
        }
        if (ev.CNPJ.isEmpty())
            ev.CNPJ = nota->NFe().Emit.CNPJCPF;
        // Has to precede the cancellation step, whose lookup at the service goes by this key.
        if (semChave)
            ev.chNFe = nota->NumID();
        // A cancellation must name the note's authorization protocol. The caller's value is used
        // first, then the one stored in the note, and only when both are empty is the service
        // asked, which costs one more request per event.
        if (ev.tpEvento == E::teCancelamento && ev.detEvento.nProt.trimmed().isEmpty()) {
            ev.detEvento.nProt = nota->NFe().procNFe.nProt;
            if (ev.detEvento.nProt.isEmpty()) {
                TNFeConsulta& consulta = WebServices().Consulta;
                consulta.SetNFeChave(ev.chNFe);
                if (!consulta.Executar())
                    LancarErro(consulta.Msg);
                ev.detEvento.nProt = consulta.Protocolo;
            }
        }
    }
    const bool ok = envio.Executar();
    // Reached with false when the batch itself was not processed; the refusal of a single event
    // does not raise an error here.
    if (!ok)
        LancarErro(envio.Msg);
    return ok;
}

} // namespace nfe
