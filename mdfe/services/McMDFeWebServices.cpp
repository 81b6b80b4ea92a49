/*
 * Talks to the MDF-e web services: service status, sending a manifest, polling or querying a
 * receipt. Each service supplies the steps of one exchange (address, SOAP action, request,
 * extraction, reading of the answer), and the shared base classes run them. The services work on
 * the component's one list of manifests, so an accepted protocol is written straight into the
 * loaded manifest. EnviaMDFe links sending and polling: the sending service's answer is copied
 * into the polling one, which carries the receipt number on. Clear must run before a service is
 * filled in again, since it drops the previous answer.
 */
#include "mdfe/services/McMDFeWebServices.h"
#include "mdfe/services/McMDFeEnvioWebService.h"
#include "mdfe/services/distribuicao/McMDFeDistribuicao.h"
#include "mdfe/services/eventos/McMDFeServicosEventos.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/mensagens/McDFeAnexarProtocolo.h"
#include "dfe/soap/McDFeSequenciaEnvio.h"
#include "dfe/xml/McXmlDocument.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "mdfe/services/McMDFeServicosComum.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace mdfe {

using namespace servicos;

// ------------------------------------------------------------------------------------ the MDF-e base

TMDFeWebService::TMDFeWebService(TMcMDFe& owner) : TDFeWebService(owner), m_mdfe(owner) {
    // The names of the SOAP header and body elements that the MDF-e services share.
    ElementoCabecalho = QStringLiteral("mdfeCabecMsg");
    ElementoCorpo = QStringLiteral("mdfeDadosMsg");
}

// Leaves Status idle, so a derived Clear calls this first and sets its own Status and Layout
// afterwards. In the other order its status would be lost.
void TMDFeWebService::Clear() {
    TDFeWebService::Clear();
    Status = TStatusMDFe::stmOcioso;
    // This setting is on the component's SSL object, not on the service, so clearing one service
    // sets it for the whole component.
    m_mdfe.SSL().SetUseCertificateHTTP(true);
}

// Shows this service's Status on the component. FinalizarServico puts the component back to idle.
void TMDFeWebService::InicializarServico() {
    TDFeWebService::InicializarServico();
    m_mdfe.SetStatus(Status);
}

// Address and version come from Layout alone, so Layout must be set before this runs. Services
// that depend on the loaded manifest use DefinirURLDoManifesto instead.
void TMDFeWebService::DefinirURL() {
    URL.clear();
    VersaoServico.clear();
    double versao = 0;
    m_mdfe.URLServicoDoLayout(Layout, versao, URL);
    VersaoServico = VersaoTexto(versao);
}

void TMDFeWebService::FinalizarServico() {
    m_mdfe.SetStatus(TStatusMDFe::stmOcioso);
}

QString TMDFeWebService::GerarVersaoDadosSoap() {
    // Looks the version up only when DefinirURL has not filled it, so the header carries the same
    // version as the address in use.
    if (VersaoServico.isEmpty())
        VersaoServico = m_mdfe.VersaoServicoDoLayout(Layout);
    return QStringLiteral("<versaoDados>") + VersaoServico + QStringLiteral("</versaoDados>");
}

// Only the first manifest is looked at. With an empty list, or a version the conversion does not
// know, the version of the settings stands.
TVersaoMDFe TMDFeWebService::VersaoDoManifesto(const TManifestos& manifestos) const {
    if (manifestos.Count() > 0) {
        bool ok = false;
        const TVersaoMDFe v = DblToVersaoMDFe(ok, manifestos[0].MDFe().infMDFe.versao);
        if (ok)
            return v;
    }
    return ConfiguracoesMDFe().Geral().VersaoDF();
}

// The manifest's own state decides the address, not the configured one: with settings for state 35
// and a manifest of state 31, cUF comes back as 31. Only the first manifest counts.
void TMDFeWebService::DefinirURLDoManifesto(const TManifestos& manifestos, int& cUF) {
    const TConfiguracoesMDFe& c = ConfiguracoesMDFe();
    cUF = c.WebServices().UFCodigo();
    if (manifestos.Count() > 0) {
        const TMDFe& m = manifestos[0].MDFe();
        cUF = m.Ide.cUF;
        // A manifest written for one environment must not go to the other's address, so a
        // difference raises before the URL and version are touched.
        if (c.WebServices().Ambiente() != m.Ide.tpAmb)
            throw EMcMDFeException(
                QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                               "(Configuracoes.WebServices.Ambiente)"));
    }
    VersaoServico.clear();
    URL.clear();
    double versao = VersaoMDFeToDbl(VersaoDoManifesto(manifestos));
    m_mdfe.ObterURLDoIni(m_mdfe.ObterNomeModelo(), CUFtoUF(cUF), c.WebServices().Ambiente(),
                         LayOutMDFeToServico(Layout), versao, URL);
    VersaoServico = VersaoTexto(versao);
}

// ---------------------------------------------------------------------------------------- status

TMDFeStatusServico::TMDFeStatusServico(TMcMDFe& owner) : TDFeServicoStatus<TMDFeWebService>(owner) {
    TMDFeStatusServico::Clear();
}

// The base Clear comes first because it resets Status, which is then set for this service.
void TMDFeStatusServico::Clear() {
    TDFeServicoStatus<TMDFeWebService>::Clear();
    Status = TStatusMDFe::stmStatusServico;
    Layout = TLayOutMDFe::LayMDFeStatusServico;
}

void TMDFeStatusServico::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("MDFeStatusServico");
    SoapAction = Servico + QStringLiteral("/mdfeStatusServicoMDF");
}

// ------------------------------------------------------------------------------------- reception

TMDFeRecepcao::TMDFeRecepcao(TMcMDFe& owner, TManifestos& manifestos)
    : TMDFeWebService(owner), m_manifestos(manifestos) {
    TMDFeRecepcao::Clear();
}

TMDFeRecepcao::~TMDFeRecepcao() = default;

// Lote and Sincrono are not set here, so the caller gives them after this call, as EnviaMDFe does.
void TMDFeRecepcao::Clear() {
    TMDFeWebService::Clear();
    Status = TStatusMDFe::stmRecepcao;
    Layout = TLayOutMDFe::LayMDFeRecepcaoSinc;
    ArqEnv = QStringLiteral("env-lot");
    ArqResp = QStringLiteral("rec");
    Recibo.clear();
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = 0;
    Protocolo.clear();
    chMDFe.clear();
    MsgUnZip.clear();
    tpAmb = ConfiguracoesMDFe().WebServices().Ambiente();
    cUF = ConfiguracoesMDFe().WebServices().UFCodigo();
    // Never left null, because GerarMsgLog reads it without a check, even when no answer has come.
    RetornoSincrono = std::make_unique<TRetConsSitMDFe>(VersaoServico);
}

void TMDFeRecepcao::InicializarServico() {
    // The authority offers the MDF-e only one at a time, answered at once.
    Sincrono = true;
    // The version follows the manifest to be sent and may differ from that of the settings.
    VersaoDF = VersaoDoManifesto(m_manifestos);
    TMDFeWebService::InicializarServico();
}

// tpAmb comes from the settings. DefinirURLDoManifesto raises if the manifest disagrees, so the
// two are equal once it returns.
void TMDFeRecepcao::DefinirURL() {
    Layout = TLayOutMDFe::LayMDFeRecepcaoSinc;
    tpAmb = ConfiguracoesMDFe().WebServices().Ambiente();
    DefinirURLDoManifesto(m_manifestos, cUF);
}

void TMDFeRecepcao::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("MDFeRecepcaoSinc");
    SoapAction = Servico + QStringLiteral("/mdfeRecepcao");
}

// The request is the manifest's text compressed with gzip and written in base64, while MsgUnZip
// keeps the readable text.
void TMDFeRecepcao::DefinirDadosMsg() {
    if (m_manifestos.Count() > 1)
        LancarErro(QStringLiteral("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. "
                                  "Quantidade atual: ") +
                   QString::number(m_manifestos.Count()));
    if (m_manifestos.Count() > 0) {
        MsgUnZip = dfe::DocumentoEnviado(m_manifestos[0]);
        DadosMsg = CompactarGzip(MsgUnZip.toUtf8()).toBase64();
    }
    // The size is checked on the encoded message, which is what travels: base64 turns 3000
    // compressed bytes into 4000.
    ConferirTamanhoDadosMsg(kTamanhoMaximoDadosMsg);
    // A receipt left from an earlier sending must not be taken for this one's.
    Recibo.clear();
}

QByteArray TMDFeRecepcao::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("mdfeRecepcaoLoteResult"),
                                 QStringLiteral("mdfeRecepcaoResult"), QStringLiteral("mdfeResultMsg")});
}

// Reads either of two answers. A batch answer returns true when it gives a receipt to poll. A
// synchronous one returns true only when the manifest is authorised, with its protocol already
// attached.
bool TMDFeRecepcao::TratarResposta() {
    const TMcXmlNode* lida = RespostaLida();
    // An authority that takes the manifest for later answers as a batch: its receipt is polled.
    if (lida && lida->GetLocalName() == QLatin1String("retEnviMDFe")) {
        TretEnvDFe lote;
        lote.Ler(*lida);
        versao = lote.versao;
        tpAmb = lote.tpAmb;
        verAplic = lote.verAplic;
        cUF = lote.cUF;
        cStat = lote.cStat;
        xMotivo = lote.xMotivo;
        Msg = xMotivo;
        Recibo = lote.infRec.nRec.trimmed();
        dhRecbto = lote.infRec.dhRecbto;
        // A batch reported as received but without a receipt number is a failure, since there
        // would be nothing to poll.
        return cStat == TMcMDFe::CodigosStatus().LoteRecebido && !Recibo.isEmpty();
    }
    // The synchronous answer (retMDFe) has the situation answer's shape under another name: one reader
    // takes both, from the tree its schema checked.
    RetornoSincrono = std::make_unique<TRetConsSitMDFe>(VersaoServico);
    if (lida)
        RetornoSincrono->Ler(*lida);
    const TRetConsSitMDFe& r = *RetornoSincrono;
    const TProcDFe& prot = r.protMDFe;
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cUF = r.cUF;
    chMDFe = prot.chDFe;
    dhRecbto = prot.dhRecbto;
    // The protocol speaks for the manifest and the answer only for the request, so the protocol's
    // status wins when there is one. An answer of 100 with a protocol of 204 shows 204, and one
    // whose protocol status is 0 shows 100.
    cStat = prot.cStat > 0 ? prot.cStat : r.cStat;
    xMotivo = !prot.xMotivo.isEmpty() ? prot.xMotivo : r.xMotivo;
    Msg = xMotivo;

    // Both levels must agree: the request answered with 100 and a protocol status that counts as
    // processed. Otherwise the manifest is left untouched.
    const bool autorizado = r.cStat == 100 && TMcMDFe::CStatProcessado(prot.cStat);
    if (!autorizado)
        return false;
    // With no manifest loaded there is nothing to attach to, and the result is still true.
    if (m_manifestos.Count() > 0) {
        // One manifest goes alone: a protocol of another key is refused against it, never dropped.
        TManifesto* m = ManifestoDaChave(m_manifestos, prot.chDFe);
        // A copy, because the answer itself stays as it was read. A protocol without the
        // application's version takes that of the answer around it.
        TProcDFe protocolo = prot;
        if (protocolo.verAplic.isEmpty())
            protocolo.verAplic = r.verAplic;
        AnexarProtocoloManifesto(MDFe(), m ? *m : m_manifestos[0], protocolo, r.XMLprotMDFe, VersaoServico,
                                 true);
    }
    // Reached only when the attachment did not raise, so a refused protocol never shows its number
    // here.
    Protocolo = prot.nProt;
    dhRecbto = prot.dhRecbto;
    return true;
}

// Logs the answer's own status and reason, which can differ from the members cStat and xMotivo
// when the protocol's values took their place.
QString TMDFeRecepcao::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchMDFe: %8 \r\n")
        .arg(RetornoSincrono->versao, TpAmbToStr(RetornoSincrono->tpAmb), RetornoSincrono->verAplic,
             QString::number(RetornoSincrono->cStat), RetornoSincrono->xMotivo, CUFtoUF(RetornoSincrono->cUF),
             DataHoraDaResposta(RetornoSincrono->protMDFe.dhRecbto, "dhRecbto"),
             // The synchronous answer carries the key in its protocol.
             RetornoSincrono->chMDFe.isEmpty() ? RetornoSincrono->protMDFe.chDFe : RetornoSincrono->chMDFe);
}

// Also changes the suffix of the answer's file from the "rec" that Clear sets to "pro-lot", so
// asking for the prefix has a side effect.
QString TMDFeRecepcao::GerarPrefixoArquivo() {
    ArqResp = QStringLiteral("pro-lot");
    return Lote.trimmed();
}

// ---------------------------------------------------------------------------------------- receipts

TMDFeReciboBase::TMDFeReciboBase(TMcMDFe& owner, TManifestos& manifestos)
    : TMDFeWebService(owner), m_manifestos(manifestos) {}

TMDFeReciboBase::~TMDFeReciboBase() = default;

// Recibo is not reset here. The number to ask for is set after Clear, as copiarEnvioParaRetorno
// does.
void TMDFeReciboBase::Clear() {
    TMDFeWebService::Clear();
    Layout = TLayOutMDFe::LayMDFeRetRecepcao;
    ArqEnv = QStringLiteral("ped-rec");
    ArqResp = QStringLiteral("pro-rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cMsg = 0;
    xMsg.clear();
    tpAmb = ConfiguracoesMDFe().WebServices().Ambiente();
    cUF = ConfiguracoesMDFe().WebServices().UFCodigo();
    RetornoRecibo = std::make_unique<TRetConsReciDFe>(QStringLiteral("MDFe"));
}

void TMDFeReciboBase::InicializarServico() {
    VersaoDF = VersaoDoManifesto(m_manifestos);
    TMDFeWebService::InicializarServico();
}

void TMDFeReciboBase::DefinirURL() {
    Layout = TLayOutMDFe::LayMDFeRetRecepcao;
    tpAmb = ConfiguracoesMDFe().WebServices().Ambiente();
    // The manifest's state goes into a local that is then dropped. The member cUF keeps its value
    // until LerResposta takes the one in the answer.
    int uf = 0;
    DefinirURLDoManifesto(m_manifestos, uf);
}

void TMDFeReciboBase::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("MDFeRetRecepcao");
    SoapAction = Servico + QStringLiteral("/mdfeRetRecepcao");
}

// Asks by receipt number and environment alone. The version and tpAmb come from DefinirURL, which
// therefore has to run first.
void TMDFeReciboBase::DefinirDadosMsg() {
    TConsReciDFe cons(VersaoServico, QStringLiteral("xmlns=\"%1\"").arg(QLatin1String(kMDFeNamespace)),
                      QStringLiteral("MDFe"));
    cons.tpAmb = tpAmb;
    cons.nRec = Recibo.trimmed();
    ConfigurarOpcoesGerador(cons.Gerador.Opcoes);
    cons.GerarXML();
    DadosMsg = cons.Gerador.ArquivoFormatoXML.toUtf8();
}

QByteArray TMDFeReciboBase::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("mdfeRetRecepcaoResult"), QStringLiteral("mdfeResultMsg")});
}

// Reads into a new object, so protocols from an earlier poll don't pile up. It returns the batch
// status for the derived class to judge: for the polling, true means ask again, while for the
// stand-alone query it means the batch is done.
int TMDFeReciboBase::LerResposta() {
    RetornoRecibo = std::make_unique<TRetConsReciDFe>(QStringLiteral("MDFe"));
    if (const TMcXmlNode* lida = RespostaLida())
        RetornoRecibo->Ler(*lida);
    const TRetConsReciDFe& r = *RetornoRecibo;
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    cMsg = r.cMsg;
    xMsg = r.xMsg;
    Msg = xMotivo;
    return cStat;
}

QString TMDFeReciboBase::GerarMsgLog() {
    const TRetConsReciDFe& r = *RetornoRecibo;
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\n"
               "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\ncMsg: %8 \r\nxMsg: %9 \r\n")
        .arg(r.versao, TpAmbToStr(r.tpAmb), r.verAplic, r.nRec, QString::number(r.cStat), r.xMotivo,
             CUFtoUF(r.cUF), QString::number(r.cMsg), r.xMsg);
}

// The polling.

TMDFeRetRecepcao::TMDFeRetRecepcao(TMcMDFe& owner, TManifestos& manifestos)
    : TMDFeReciboBase(owner, manifestos) {
    TMDFeRetRecepcao::Clear();
}

// Only the protocol fields of the model are wiped; the manifest's stored text is not changed. On
// the first call, from the constructor, there is no answer yet, hence the null check.
void TMDFeRetRecepcao::Clear() {
    // The manifests named by the previous answer lose the protocol data it gave them.
    if (RetornoRecibo)
        for (int i = 0; i < RetornoRecibo->ProtDFe.Count(); ++i)
            if (TManifesto* m = ManifestoDaChave(Manifestos(), RetornoRecibo->ProtDFe.GetItem(i)->chDFe)) {
                TProcDFe& p = m->MDFe().procMDFe;
                p.verAplic.clear();
                p.chDFe.clear();
                p.dhRecbto = 0;
                p.nProt.clear();
                p.digVal.clear();
                p.cStat = 0;
                p.xMotivo.clear();
            }
    // Has to follow the loop, because it replaces the RetornoRecibo the loop reads.
    TMDFeReciboBase::Clear();
    Status = TStatusMDFe::stmRetRecepcao;
    Protocolo.clear();
    ChaveMDFe.clear();
}

// Polls until the batch is no longer in process or the attempts run out, then hands the last
// answer's protocols to the manifests.
bool TMDFeRetRecepcao::Executar() {
    const TConfiguracoesMDFe& c = ConfiguracoesMDFe();
    MDFe().SetStatus(TStatusMDFe::stmRetRecepcao);
    Consultas = 0;
    bool resultado = false;
    try {
        // The interval never goes below 1000: a setting of 200 is raised to 1000, and 5000 stays
        // as it is.
        ExecutarConsultas(c.WebServices().AguardarConsultaRet(), c.WebServices().Tentativas(),
                          std::max(1000, c.WebServices().IntervaloTentativas()), Consultas);
        // Protocols are looked at only when the batch is finished. A batch still in process after
        // the last attempt gives false and leaves the manifests alone.
        resultado = cStat == TMcMDFe::CodigosStatus().LoteProcessado && processarProtocolos();
    } catch (...) {
        // The component must not stay marked as busy after a failure, so it goes back to idle
        // before the exception moves on.
        MDFe().SetStatus(TStatusMDFe::stmOcioso);
        throw;
    }
    MDFe().SetStatus(TStatusMDFe::stmOcioso);
    return resultado;
}

bool TMDFeRetRecepcao::TratarResposta() {
    // True asks again: the batch is still being processed.
    return LerResposta() == TMcMDFe::CodigosStatus().LoteEmProcessamento;
}

// Attaches each protocol to its manifest, raises the refusals together, then sums up the state of
// the loaded manifests. RetornoRecibo must hold the finished batch's answer.
bool TMDFeRetRecepcao::processarProtocolos() {
    const TProtDFeCollection& prots = RetornoRecibo->ProtDFe;
    if (prots.Count() > 0) {
        // The first protocol's reason stands for the batch, and Msg is replaced further down if a
        // manifest is not confirmed.
        Msg = prots.GetItem(0)->xMotivo;
        xMotivo = Msg;
    }
    const QStringList recusas = AnexarProtocolosDoLote(
        prots, [](const TProtDFeCollectionItem& prot) { return prot.chDFe; },
        [this](const QString& chave) { return ManifestoDaChave(Manifestos(), chave); },
        [this](TManifesto& m, const TProtDFeCollectionItem& prot) {
            // The batch's item type is not the one AnexarProtocoloManifesto takes, so its fields
            // are copied over one by one. A field left out here would not reach the manifest.
            TProcDFe protocolo(VersaoServico, {}, QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
            protocolo.tpAmb = prot.tpAmb;
            protocolo.verAplic = prot.verAplic;
            protocolo.chDFe = prot.chDFe;
            protocolo.dhRecbto = prot.dhRecbto;
            protocolo.dhRecbtoOffset = prot.dhRecbtoOffset;
            protocolo.nProt = prot.nProt;
            protocolo.digVal = prot.digVal;
            protocolo.cStat = prot.cStat;
            protocolo.xMotivo = prot.xMotivo;
            // Only status 100 builds and saves the mdfeProc. With any other status the manifest's
            // text and file stay as they are.
            AnexarProtocoloManifesto(MDFe(), m, protocolo, prot.XMLprotDFe, VersaoServico, prot.cStat == 100);
        },
        QStringLiteral("nenhum manifesto"));
    // The manifests whose protocols were taken keep them; the others are reported.
    if (!recusas.isEmpty())
        throw EMcMDFeException(recusas.join(QStringLiteral("\r\n")));
    bool algumAutorizado = false;
    QString naoConfirmados;
    // Goes through the whole list, not just the manifests the batch named, so one that got no
    // protocol is reported too. Manifest 15 refused with status 204 and reason "Duplicidade" adds
    // "15->204-Duplicidade".
    for (const auto& m : Manifestos()) {
        if (TMcMDFe::CStatAutorizado(m->cStat()))
            algumAutorizado = true;
        else
            naoConfirmados += QString::number(m->MDFe().Ide.nMDF) + QStringLiteral("->") +
                              QString::number(m->cStat()) + u'-' + m->Msg() + QStringLiteral("\r\n");
    }
    if (!naoConfirmados.isEmpty())
        Msg = QStringLiteral("Manifesto(s) não confirmado(s):\r\n") + naoConfirmados;
    if (prots.Count() > 0) {
        // From here cStat is the first protocol's status, no longer the batch's. Executar compares
        // the batch status before calling this method, so that order must hold.
        ChaveMDFe = prots.GetItem(0)->chDFe;
        Protocolo = prots.GetItem(0)->nProt;
        cStat = prots.GetItem(0)->cStat;
    }
    // One authorised manifest is enough for true. With three loaded and two refused the result is
    // true, and Msg lists the two.
    return algumAutorizado;
}

// The stand-alone query.

TMDFeRecibo::TMDFeRecibo(TMcMDFe& owner, TManifestos& manifestos) : TMDFeReciboBase(owner, manifestos) {
    TMDFeRecibo::Clear();
}

void TMDFeRecibo::Clear() {
    TMDFeReciboBase::Clear();
    Status = TStatusMDFe::stmRecibo;
}

// A single question that only reads the answer: no protocol is attached, and a batch still in
// process gives false.
bool TMDFeRecibo::TratarResposta() {
    return LerResposta() == TMcMDFe::CodigosStatus().LoteProcessado;
}

QString TMDFeRecibo::GerarMsgLog() {
    const TRetConsReciDFe& r = *RetornoRecibo;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\n"
                          "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\n")
        .arg(r.versao, TpAmbToStr(r.tpAmb), r.verAplic, r.nRec, QString::number(r.cStat), r.xMotivo,
             CUFtoUF(r.cUF));
}

// -------------------------------------------------------------------------------------- the set

TWebServices::TWebServices(TMcMDFe& owner)
    : m_owner(owner), m_statusServico(std::make_unique<TMDFeStatusServico>(owner)),
      m_enviar(std::make_unique<TMDFeRecepcao>(owner, owner.Manifestos())),
      m_retorno(std::make_unique<TMDFeRetRecepcao>(owner, owner.Manifestos())),
      m_recibo(std::make_unique<TMDFeRecibo>(owner, owner.Manifestos())),
      m_consulta(std::make_unique<TMDFeConsulta>(owner, owner.Manifestos())),
      m_envEvento(std::make_unique<TMDFeEnvEvento>(owner, owner.EventoMDFe())),
      m_consMDFeNaoEnc(std::make_unique<TMDFeConsultaMDFeNaoEnc>(owner)),
      m_distribuicaoDFe(std::make_unique<TDistribuicaoDFe>(owner)),
      m_envioWebService(std::make_unique<TMDFeEnvioWebService>(owner)) {}

TWebServices::~TWebServices() = default;

// Gives the polling service the receipt number it asks with, and the sending's outcome for callers
// that read the result there. It has to run after m_retorno is cleared.
void TWebServices::copiarEnvioParaRetorno() {
    TMDFeRecepcao& e = *m_enviar;
    TMDFeRetRecepcao& r = *m_retorno;
    r.tpAmb = e.tpAmb;
    r.verAplic = e.verAplic;
    r.cStat = e.cStat;
    r.cUF = e.cUF;
    r.xMotivo = e.xMotivo;
    r.Msg = e.Msg;
    r.Recibo = e.Recibo;
    r.Protocolo = e.Protocolo;
}

// Both services are cleared before anything is set, which also wipes the protocol data the
// previous polling gave to manifests still loaded. The value of sincrono does not last, since the
// reception's InicializarServico sets it to true.
bool TWebServices::EnviaMDFe(const QString& lote, bool sincrono) {
    m_enviar->Clear();
    m_retorno->Clear();
    m_enviar->Lote = lote;
    m_enviar->Sincrono = sincrono;
    // The copy is passed as a step because the receipt exists only once the sending has been
    // answered.
    return EnviarEAcompanharRecibo(m_owner, *m_enviar, *m_retorno, TMcMDFe::CodigosStatus().LoteRecebido,
                                   [this] { copiarEnvioParaRetorno(); });
}

} // namespace mdfe
