#include "cte/services/eventos/McCTeServicosEventos.h"

#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeRecepcao.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "dfe/base/McDFeLeiaute.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventos.h"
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

QString versaoTexto(double v) {
    return QString::number(v, 'f', 2);
}

// The family's registering codes (134 with an alert, 135, 136), from its one table.
bool registrado(int cStat) {
    return FamiliaEventoCTe().Registrou(cStat);
}

// The event types the state's service takes; any other goes to the national one (EPEC).
bool eventoDoEstado(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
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

} // namespace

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
    m_retorno = std::make_unique<TRetEventoCTe>();
}

void TCTeEnvEvento::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() +
              (SemCabecalho() ? QStringLiteral("CTeRecepcaoEventoV4") : QStringLiteral("CteRecepcaoEvento"));
    SoapAction = Servico + QStringLiteral("/cteRecepcaoEvento");
}

void TCTeEnvEvento::DefinirURL() {
    dfe::eventos::TEventoUnico::ConferirQuantidade(m_evento.Evento.Count());
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    DefinirCabecalhoPorVersao();
    double v = VersaoCTeToDbl(c.Geral().VersaoDF());
    const TInfEvento& ev = m_evento.Evento.Items(0)->InfEvento;
    CNPJ = ev.CNPJ;
    IE = ev.detEvento.IE;
    tpAmb = ev.tpAmb;
    const QString chave = util::TextoChave(ev.chCTe);
    Layout = eventoDoEstado(ev.tpEvento) ? TLayOutCTe::LayCTeEvento : TLayOutCTe::LayCTeEventoAN;
    URL.clear();
    CTe().ObterURLDoIni(PrefixoDaChaveCTe(chave), LugarDoServico(c, chave.left(2).toInt()), tpAmb,
                        LayOutCTeToServico(Layout), v, URL);
    VersaoServico = versaoTexto(v);
}

void TCTeEnvEvento::DefinirDadosMsg() {
    // The request is written from a batch of its own: the caller's events get back their Ids (and later
    // their returns), never this run's environment or organ.
    TEventoCTe lote;
    lote.VersaoDF = m_evento.VersaoDF;
    lote.idLote = idLote;
    dfe::eventos::CopiarEventosParaEnvio(m_evento.Evento, lote.Evento, tpAmb,
                                         [](const TInfEvento& de, TInfEvento& para) {
                                             para.cOrgao = de.ObterCOrgao();
                                             para.chCTe = de.chCTe;
                                             // A type the service does not write carries no detail.
                                             if (SchemaDoDetalheEvento(de.tpEvento) == TSchemaCTe::schErro)
                                                 return;
                                             CopiarDetalheEvento(de.detEvento, para.detEvento);
                                             // What a stored event's reading leaves aside and the request
                                             // carries.
                                             para.detEvento.dhEmi = de.detEvento.dhEmi;
                                             para.detEvento.xRegistro = de.detEvento.xRegistro;
                                             para.detEvento.nProtIE = de.detEvento.nProtIE;
                                         });
    lote.Versao = VersaoServico;
    ConfigurarOpcoesWriter(lote.Opcoes());
    lote.GerarXml();
    AssinarDados(ConverteXMLtoUTF8(lote.XML.toUtf8()), QStringLiteral("eventoCTe"),
                 QStringLiteral("infEvento"), QStringLiteral("Falha ao assinar o Envio de Evento "));
    // Inside the envelope the request cannot keep its declaration; the signed content is untouched.
    if (DadosMsg.startsWith("<?xml"))
        DadosMsg = DadosMsg.mid(DadosMsg.indexOf("?>") + 2).trimmed();

    bool ok = false;
    double versao = VersaoServico.toDouble(&ok);
    if (!ok)
        versao = 0;
    // The envelope, then the event's detail by its own type (a type outside the table has none).
    Msg = PedidoDeEventoForaDoLeiaute(CTe(), DadosMsg, CTe().ArquivoSchemaDoLayout(Layout, versao), versao)
              .motivo;
    if (!Msg.isEmpty())
        throw EMcCTeException(QStringLiteral("Falha na validação dos dados do Evento: ") + Msg);
    dfe::eventos::DevolverIds(lote.Evento, m_evento.Evento);
}

void TCTeEnvEvento::DefinirEnvelopeSoap() {
    DefinirEnvelopeSemCabecalho(QStringLiteral("cteDadosMsg"), PrefixoSoapDoEstado());
}

QByteArray TCTeEnvEvento::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("cteRecepcaoEventoResult"), QStringLiteral("cteResultMsg")});
}

bool TCTeEnvEvento::TratarResposta() {
    m_evento.idLote = idLote;
    m_retorno = std::make_unique<TRetEventoCTe>();
    if (const TMcXmlNode* lida = RespostaLida())
        m_retorno->Ler(*lida);
    cStat = m_retorno->cStat;
    xMotivo = m_retorno->xMotivo;
    tpAmb = m_retorno->tpAmb;
    Msg = xMotivo;
    if (!registrado(cStat))
        return false;

    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    const QString dados = QString::fromUtf8(DadosMsg);
    const QString retWS = QString::fromUtf8(RetWS);
    const QString versaoProc = CTe().VersaoServicoDoLayout(TLayOutCTe::LayCTeEvento);
    for (int i = 0; i < m_evento.Evento.Count(); ++i) {
        TInfEventoCollectionItem& item = *m_evento.Evento.Items(i);
        for (int j = 0; j < m_retorno->retEvento.Count(); ++j) {
            TRetInfEvento& r = m_retorno->retEvento.Items(j)->RetInfEvento;
            if (!util::MesmaChave(r.chCTe, item.InfEvento.chCTe))
                continue;
            // The processed event passes its schema before the event takes anything of the answer.
            const QString texto =
                registrado(r.cStat) ? MontarProcEventoCTe(versaoProc, dados,
                                                          ElementoDoTexto(retWS, QStringLiteral("infEvento")))
                                    : QString();
            if (registrado(r.cStat))
                ConferirProcessado(CTe(), texto);
            TRetInfEvento& destino = item.RetInfEvento;
            destino.tpAmb = r.tpAmb;
            destino.nProt = r.nProt;
            destino.dhRegEvento = r.dhRegEvento;
            destino.dhRegEventoOffset = r.dhRegEventoOffset;
            destino.cStat = r.cStat;
            destino.xMotivo = r.xMotivo;
            destino.chCTe = r.chCTe;
            if (registrado(r.cStat)) {
                if (c.Arquivos().SalvarEvento()) {
                    const TInfEvento& primeiro = m_evento.Evento.Items(0)->InfEvento;
                    QString pasta = const_cast<TConfiguracoesCTe&>(c).Arquivos().PastaEvento(
                        primeiro.tpEvento, util::CNPJouCPFCompacto(item.InfEvento.CNPJ),
                        item.InfEvento.detEvento.IE);
                    if (!pasta.endsWith(u'/'))
                        pasta += u'/';
                    const QString nome =
                        pasta + util::TextoId(item.InfEvento.Id) + QStringLiteral("-procEventoCTe.xml");
                    CTe().SalvarArquivoXml(nome, texto.toUtf8(), {}, true);
                    r.NomeArquivo = nome;
                    destino.NomeArquivo = nome;
                }
                const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto;
                r.XML = xml;
                destino.XML = xml;
            }
            break;
        }
    }
    return true;
}

QString TCTeEnvEvento::GerarMsgLog() {
    QString s =
        LinhaLog(QStringLiteral("Versão Layout"), m_retorno->versao) +
        LinhaLog(QStringLiteral("Ambiente"), TpAmbToStr(m_retorno->tpAmb)) +
        LinhaLog(QStringLiteral("Versão Aplicativo"),
                 m_retorno->retEvento.Count() > 0 ? m_retorno->retEvento.Items(0)->RetInfEvento.verAplic
                                                  : QString()) +
        LinhaLog(QStringLiteral("Status Código"), QString::number(m_retorno->cStat)) +
        LinhaLog(QStringLiteral("Status Descrição"), m_retorno->xMotivo);
    if (m_retorno->retEvento.Count() > 0)
        s += LinhaLog(
            QStringLiteral("Recebimento"),
            DataHoraDaResposta(m_retorno->retEvento.Items(0)->RetInfEvento.dhRegEvento, "dhRegEvento"));
    return s;
}

} // namespace cte
