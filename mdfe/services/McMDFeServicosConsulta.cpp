// The situation of one manifest and the list of those not closed.
#include "dfe/base/McDFeLeiaute.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "dfe/eventos/McDFeEventoConferido.h"
#include "dfe/mensagens/McDFeAnexarProtocolo.h"
#include "dfe/util/DFeUtil.h"
#include "mdfe/services/McMDFeConsultas.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "mdfe/services/McMDFeServicosComum.h"
#include "mdfe/services/McMDFeWebServices.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <QDir>
#include <QRegularExpression>

namespace mdfe {

using namespace servicos;

namespace {

// The content of the first element `tag`, between its opening and its closing tag.
QString conteudoDe(const QString& xml, const QString& tag) {
    const QRegularExpression abertura(QStringLiteral("<%1(?:\\s[^>]*)?>").arg(tag));
    const QRegularExpressionMatch m = abertura.match(xml);
    if (!m.hasMatch())
        return {};
    const qsizetype fim = xml.lastIndexOf(QStringLiteral("</") + tag + u'>');
    return fim < m.capturedEnd() ? QString() : xml.mid(m.capturedEnd(), fim - m.capturedEnd());
}

} // namespace

// ------------------------------------------------------------------------------------- situation

TMDFeConsulta::TMDFeConsulta(TMcMDFe& owner, TManifestos& manifestos)
    : TDFeConsultaSituacao<TMDFeWebService>(owner), m_manifestos(manifestos) {
    TMDFeConsulta::Clear();
}

TMDFeConsulta::~TMDFeConsulta() = default;

void TMDFeConsulta::SetMDFeChave(const QString& chave) {
    if (chave == m_chave)
        return;
    // The key as given, typed or stored: blanks and dots go, as a user's key is read.
    const QString digitos = util::TextoChave(util::TextoId(chave));
    // The key travels into the request and names files: nothing but a valid 44-digit key is taken.
    if (digitos.size() != 44 || !ValidarChaveAcesso(digitos))
        throw EMcMDFeException(QStringLiteral("Chave \"%1\" inválida.").arg(chave));
    m_chave = digitos;
}

void TMDFeConsulta::Clear() {
    TDFeConsultaSituacao<TMDFeWebService>::Clear();
    Status = TStatusMDFe::stmConsulta;
    Layout = TLayOutMDFe::LayMDFeConsulta;
    DhRecbto = 0;
    RetMDFeDFe.clear();
    ArquivosEventos.clear();
    protMDFe = std::make_unique<TProcDFe>(VersaoServico,
                                          QStringLiteral("xmlns=\"%1\"").arg(QLatin1String(kMDFeNamespace)),
                                          QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    procEventoMDFe = std::make_unique<TRetEventoMDFeCollection>();
    procInfraSA = TProcInfraSA();
}

void TMDFeConsulta::DefinirURL() {
    const TConfiguracoesMDFe& c = ConfiguracoesMDFe();
    VersaoServico.clear();
    URL.clear();
    cUF = m_chave.left(2).toInt();
    tpAmb = m_manifestos.Count() > 0 ? m_manifestos[0].MDFe().Ide.tpAmb : c.WebServices().Ambiente();
    double versao = VersaoMDFeToDbl(c.Geral().VersaoDF());
    MDFe().ObterURLDoIni(MDFe().ObterNomeModelo(), CUFtoUF(cUF), tpAmb,
                         LayOutMDFeToServico(TLayOutMDFe::LayMDFeConsulta), versao, URL);
    VersaoServico = VersaoTexto(versao);
}

void TMDFeConsulta::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("MDFeConsulta");
    SoapAction = Servico + QStringLiteral("/mdfeConsultaMDF");
}

void TMDFeConsulta::DefinirDadosMsg() {
    TConsSitMDFe cons;
    cons.tpAmb = tpAmb;
    cons.chMDFe = m_chave;
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXML().toUtf8();
}

QByteArray TMDFeConsulta::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("mdfeConsultaMDFResult"), QStringLiteral("mdfeResultMsg")});
}

bool TMDFeConsulta::TratarResposta() {
    TRetConsSitMDFe ret(VersaoServico);
    if (const TMcXmlNode* lida = RespostaLida())
        ret.Ler(*lida);
    LerSituacao(ret, ret.chMDFe, ret.XMLprotMDFe, ret.protMDFe);
    procInfraSA = ret.procInfraSA;
    TProcDFe& p = *protMDFe;
    p.tpAmb = ret.protMDFe.tpAmb;
    p.verAplic = ret.protMDFe.verAplic;
    p.chDFe = ret.protMDFe.chDFe;
    p.dhRecbto = ret.protMDFe.dhRecbto;
    p.nProt = ret.protMDFe.nProt;
    p.digVal = ret.protMDFe.digVal;
    p.cStat = ret.protMDFe.cStat;
    p.xMotivo = ret.protMDFe.xMotivo;

    if (ret.procEventoMDFe && ret.procEventoMDFe->Count() > 0) {
        procEventoMDFe = std::move(ret.procEventoMDFe);
        const dfe::eventos::TFamiliaEvento familia = FamiliaEventoMDFe();
        // The issuer's events are judged against the issuer of the manifest, when it is here.
        const TManifesto* manifesto = ManifestoDaChave(m_manifestos, m_chave);
        const QString emitente = manifesto ? manifesto->MDFe().Emit.CNPJCPF : QString();
        size_t i = 0;
        for (const auto& item : *procEventoMDFe) {
            const TRetEventoMDFe& ev = item->RetEventoMDFe;
            const TMcXmlNode* listado = EventoListado(familia, i++);
            for (const auto& r : ev.retEvento) {
                const TRetInfEvento& inf = r->RetInfEvento;
                ConsiderarEvento(
                    {inf.chMDFe, inf.tpEvento, inf.cStat, inf.tpAmb, inf.nSeqEvento},
                    {ev.InfEvento.chMDFe, ev.InfEvento.tpEvento, ev.InfEvento.nSeqEvento, listado},
                    {inf.nProt, inf.dhRegEvento, inf.xMotivo}, m_chave,
                    {TMcTipoEvento::teCancelamento, TMcTipoEvento::teEncerramento}, familia,
                    TMcMDFe::CodigosStatus(), {}, emitente);
            }
        }
    }
    FecharSituacao({p.nProt, p.dhRecbto, p.xMotivo}, DhRecbto);

    const bool resultado = TMcMDFe::CodigosStatus().SituacaoConsultada(cStat);
    if (!resultado)
        return false;

    // The answer's events this consultation took, as its tree holds them (each checked against its
    // schema), in order.
    QString eventos;
    size_t listado = 0;
    for (const auto& ev : *procEventoMDFe)
        if (EventoTomado(FamiliaEventoMDFe(), listado++))
            eventos += ev->RetEventoMDFe.XML;

    if (m_manifestos.Count() > 0) {
        if (TManifesto* m = ManifestoDaChave(m_manifestos, m_chave))
            atualizarManifesto(*m, ret, eventos);
    } else if (ExtrairEventos && ConfiguracoesMDFe().Arquivos().SalvarEvento() && !eventos.isEmpty()) {
        extrairEventos();
    }
    return true;
}

void TMDFeConsulta::atualizarManifesto(TManifesto& m, const TRetConsSitMDFe& ret, const QString& eventos) {
    // The answer changes the manifest only when it is the manifest's: key, environment, digest.
    const QString recusa = ConferirConsulta(
        {m.NumID(), m.AmbienteDFe(), true, m.DigestDFe()}, Resposta, TMcMDFe::CodigosStatus(),
        ConfiguracoesMDFe().Geral().ValidarDigest() ? TDFeDigest::IgnorarCaixa : TDFeDigest::NaoConferir);
    if (!recusa.isEmpty())
        throw EMcMDFeException(recusa);
    // The protocol's own status decides whether the manifest takes it, whatever the answer's: a pending
    // manifest whose consultation lists its cancellation is stored with the authorisation it had. A
    // cancelled status carried with only the manifest's own protocol proves that protocol, never the
    // cancellation.
    const bool soProtocolo = Resposta.ato == TDFeAtoSituacao::Protocolo;
    const bool atualizar = !ret.XMLprotMDFe.isEmpty() && !TMcMDFe::CStatCancelado(ret.protMDFe.cStat);
    // A manifest already processed keeps its signed element; the protocol is the answer's. The processed
    // form is checked against its schema before the manifest changes.
    QString processado;
    if (atualizar) {
        const QString manifesto = ElementoDocumento(m.XMLOriginal(), QStringLiteral("MDFe"));
        processado =
            MontarMDFeProc(VersaoServico, manifesto.isEmpty() ? m.XMLAssinado() : manifesto, ret.XMLprotMDFe);
        ConferirProcessado(MDFe(), processado);
    }
    TProcDFe& p = m.MDFe().procMDFe;
    p.cStat = atualizar && soProtocolo ? ret.protMDFe.cStat : cStat;
    if (!atualizar)
        return;
    p.tpAmb = tpAmb;
    p.verAplic = verAplic;
    p.chDFe = ret.chMDFe.isEmpty() ? ret.protMDFe.chDFe : ret.chMDFe;
    p.dhRecbto = DhRecbto;
    // The moment keeps its offset when it is the protocol's.
    p.dhRecbtoOffset = DhRecbto == ret.protMDFe.dhRecbto ? ret.protMDFe.dhRecbtoOffset : QString();
    p.nProt = Protocolo;
    p.digVal = ret.protMDFe.digVal;
    p.xMotivo = p.cStat == cStat ? xMotivo : ret.protMDFe.xMotivo;
    m.SetXMLOriginal(processado);

    RetMDFeDFe.clear();
    if (!eventos.isEmpty())
        RetMDFeDFe = QStringLiteral("<MDFeDFe><procMDFe versao=\"%1\">").arg(versao) +
                     conteudoDe(m.XMLOriginal(), QStringLiteral("mdfeProc")) +
                     QStringLiteral("</procMDFe><procEventoMDFe versao=\"%1\">").arg(versao) + eventos +
                     QStringLiteral("</procEventoMDFe></MDFeDFe>");

    // Processed is what the protocol the answer carries says: a manifest the consultation found cancelled or
    // closed keeps its authorisation, and the file that joins it with the event taken is written as for the
    // other families.
    TArquivosConfMDFe& a = ConfiguracoesMDFe().Arquivos();
    if (a.Salvar() && (!a.SalvarApenasMDFeProcessados() || TMcMDFe::CStatProcessado(ret.protMDFe.cStat))) {
        const TMDFe& d = m.MDFe();
        const TDateTime data =
            a.EmissaoPathMDFe() ? d.Ide.dhEmi : QDateTimeToDateTime(Relogio::atual().agora());
        if (!RetMDFeDFe.isEmpty()) {
            const QString pasta =
                a.GetPathMDFe(util::CNPJouCPFCompacto(d.Emit.CNPJCPF), OnlyAlphaNum(d.Emit.IE), data);
            MDFe().SalvarArquivoXml(m_chave + QStringLiteral("-MDFeDFe.xml"), RetMDFeDFe.toUtf8(), pasta);
        }
        GuardarManifesto(MDFe(), m);
    }
    if (ExtrairEventos && !eventos.isEmpty())
        extrairEventos();
}

void TMDFeConsulta::extrairEventos() {
    TArquivosConfMDFe& a = ConfiguracoesMDFe().Arquivos();
    const dfe::eventos::TFamiliaEvento& familia = FamiliaEventoMDFe();
    size_t i = 0;
    for (const auto& item : *procEventoMDFe) {
        if (!EventoTomado(familia, i++))
            continue;
        const TRetEventoMDFe& ev = item->RetEventoMDFe;
        const QString proc = QStringLiteral("<procEventoMDFe versao=\"%1\" xmlns=\"%2\">")
                                 .arg(versao, QLatin1String(kMDFeNamespace)) +
                             conteudoDe(ev.XML, QStringLiteral("procEventoMDFe")) +
                             QStringLiteral("</procEventoMDFe>");
        // The file is named by the event's identifier (type, key and sequence) as the layout writes it,
        // the issuer's CNPJ with its letters: the event passed its schema, so the name holds only those
        // letters and digits. An event without one goes under the moment it is saved.
        const QString id = util::TextoId(ev.InfEvento.Id);
        const QString identificador =
            ev.InfEvento.Id.isEmpty() ? Relogio::atual().agora().toString(QStringLiteral("yyyyMMddhhmmss"))
                                      : id;
        if (identificador.size() < 14 || identificador.size() > 53)
            continue;
        const TDateTime data =
            QDateTimeToDateTime(QDateTime(DateTimeToQDateTime(ev.InfEvento.dhEvento).date(), QTime(0, 0)));
        const QString pasta = a.GetPathEvento(ev.InfEvento.tpEvento,
                                              util::CNPJouCPFCompacto(ev.InfEvento.CNPJ), QString(), data);
        if (a.SalvarEvento()) {
            const QString nome = identificador + QStringLiteral("-procEventoMDFe.xml");
            if (GravarRecebido(MDFe(), pasta, nome, proc.toUtf8()))
                ArquivosEventos << QDir(pasta).filePath(nome);
        }
    }
}

QString TMDFeConsulta::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
               "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\n"
               "Recebimento: %9 \r\nProtocolo: %10 \r\nDigest Value: %11 \r\n")
        .arg(versao, m_chave, TpAmbToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, CUFtoUF(cUF),
             m_chave, DataHoraDaResposta(DhRecbto, "dhRecbto"), Protocolo, protMDFe->digVal);
}

// ------------------------------------------------------------------------------------ not closed

TMDFeConsultaMDFeNaoEnc::TMDFeConsultaMDFeNaoEnc(TMcMDFe& owner) : TMDFeWebService(owner) {
    TMDFeConsultaMDFeNaoEnc::Clear();
}

TMDFeConsultaMDFeNaoEnc::~TMDFeConsultaMDFeNaoEnc() = default;

void TMDFeConsultaMDFeNaoEnc::Clear() {
    TMDFeWebService::Clear();
    Status = TStatusMDFe::stmConsulta;
    Layout = TLayOutMDFe::LayMDFeConsNaoEnc;
    ArqEnv = QStringLiteral("ped-cons");
    ArqResp = QStringLiteral("cons");
    tpAmb = ConfiguracoesMDFe().WebServices().Ambiente();
    cUF = ConfiguracoesMDFe().WebServices().UFCodigo();
    InfMDFe = std::make_unique<TRetInfMDFeCollection>();
    RetConsMDFeNaoEnc = std::make_unique<TRetConsMDFeNaoEnc>();
}

void TMDFeConsultaMDFeNaoEnc::DefinirURL() {
    Layout = TLayOutMDFe::LayMDFeConsNaoEnc;
    TMDFeWebService::DefinirURL();
}

void TMDFeConsultaMDFeNaoEnc::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("MDFeConsNaoEnc");
    SoapAction = Servico + QStringLiteral("/mdfeConsNaoEnc");
}

void TMDFeConsultaMDFeNaoEnc::DefinirDadosMsg() {
    TConsMDFeNaoEnc cons;
    cons.tpAmb = ConfiguracoesMDFe().WebServices().Ambiente();
    cons.CNPJCPF = util::CNPJouCPFCompacto(CNPJCPF);
    cons.Versao = VersaoServico;
    DadosMsg = cons.GerarXML().toUtf8();
}

QByteArray TMDFeConsultaMDFeNaoEnc::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("mdfeConsNaoEncResult"), QStringLiteral("mdfeResultMsg")});
}

bool TMDFeConsultaMDFeNaoEnc::TratarResposta() {
    RetConsMDFeNaoEnc = std::make_unique<TRetConsMDFeNaoEnc>();
    if (const TMcXmlNode* lida = RespostaLida())
        RetConsMDFeNaoEnc->Ler(*lida);
    const TRetConsMDFeNaoEnc& r = *RetConsMDFeNaoEnc;
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    MensagemRetorno = xMotivo;
    if (r.InfMDFe)
        for (const auto& i : *r.InfMDFe) {
            TRetInfMDFeCollectionItem& item = *InfMDFe->New();
            item.chMDFe = i->chMDFe;
            item.nProt = i->nProt;
        }
    return cStat == 111 || cStat == 112;
}

QString TMDFeConsultaMDFeNaoEnc::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nUF: %6 \r\n")
        .arg(versao, TpAmbToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, CUFtoUF(cUF));
}

QString TMDFeConsultaMDFeNaoEnc::GerarMsgErro(const std::exception&) {
    return QStringLiteral(
        "WebService Consulta MDF-e nao Encerradas:\r\n- Inativo ou Inoperante tente novamente.");
}

} // namespace mdfe
