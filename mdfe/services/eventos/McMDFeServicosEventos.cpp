#include "mdfe/services/eventos/McMDFeServicosEventos.h"

#include "dfe/base/McDFeLeiaute.h"
#include "dfe/conversao/mcnConversao.h"
#include "mdfe/services/McMDFeServicosComum.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <QDir>

namespace mdfe {

using namespace servicos;

// ---------------------------------------------------------------------------------------- events

TMDFeEnvEvento::TMDFeEnvEvento(TMcMDFe& owner, TEventoMDFe& evento)
    : TMDFeWebService(owner), m_evento(evento) {
    TMDFeEnvEvento::Clear();
}

TMDFeEnvEvento::~TMDFeEnvEvento() = default;

void TMDFeEnvEvento::Clear() {
    TMDFeWebService::Clear();
    Status = TStatusMDFe::stmEvento;
    Layout = TLayOutMDFe::LayMDFeEvento;
    ArqEnv = QStringLiteral("ped-eve");
    ArqResp = QStringLiteral("eve");
    cStat = 0;
    xMotivo.clear();
    CNPJ.clear();
    tpAmb = ConfiguracoesMDFe().WebServices().Ambiente();
    EventoRetorno = std::make_unique<TRetEventoMDFe>();
    m_assinado.clear();
}

void TMDFeEnvEvento::DefinirURL() {
    const TConfiguracoesMDFe& c = ConfiguracoesMDFe();
    double versao = VersaoMDFeToDbl(c.Geral().VersaoDF());
    QString uf = c.WebServices().UF();
    if (m_evento.Evento.Count() > 0) {
        const TInfEvento& ev = m_evento.Evento.Items(0)->InfEvento;
        CNPJ = ev.CNPJ;
        tpAmb = ev.tpAmb;
        uf = CUFtoUF(ev.chMDFe.left(2).toInt());
    }
    Layout = TLayOutMDFe::LayMDFeEvento;
    URL.clear();
    MDFe().ObterURLDoIni(MDFe().ObterNomeModelo(), uf, tpAmb, LayOutMDFeToServico(Layout), versao, URL);
    VersaoServico = VersaoTexto(versao);
}

void TMDFeEnvEvento::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("MDFeRecepcaoEvento");
    SoapAction = Servico + QStringLiteral("/mdfeRecepcaoEvento");
}

void TMDFeEnvEvento::DefinirDadosMsg() {
    // One event per request: the batch writes its first one. It is written from a batch of its own, so
    // the caller's events get back their Ids (and later their returns), never this run's environment.
    TEventoMDFe lote;
    lote.idLote = idLote;
    dfe::eventos::CopiarEventosParaEnvio(m_evento.Evento, lote.Evento, tpAmb,
                                         [](const TInfEvento& de, TInfEvento& para) {
                                             para.chMDFe = de.chMDFe;
                                             // A type the service does not write carries no detail.
                                             if (SchemaDoDetalheEvento(de.tpEvento) == TSchemaMDFe::schErro)
                                                 return;
                                             CopiarDetalheEvento(de.detEvento, para.detEvento);
                                         });
    lote.Versao = VersaoServico;
    ConfigurarOpcoesWriter(lote.Opcoes());
    lote.GerarXml();

    AssinarDados(lote.XML.toUtf8(), QStringLiteral("eventoMDFe"), QStringLiteral("infEvento"),
                 QStringLiteral("Falha ao assinar o Envio de Evento "));
    m_assinado = SemDeclaracao(QString::fromUtf8(DadosMsg));
    DadosMsg = m_assinado.toUtf8();

    // The envelope, then the event's detail by its own type (a type outside the table has none).
    const double versao = VersaoServico.toDouble();
    Msg = PedidoDeEventoForaDoLeiaute(
              MDFe(), DadosMsg, MDFe().ArquivoSchemaDoLayout(TLayOutMDFe::LayMDFeEvento, versao), versao)
              .motivo;
    if (!Msg.isEmpty())
        throw EMcMDFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + Msg);
    dfe::eventos::DevolverIds(lote.Evento, m_evento.Evento);
}

QByteArray TMDFeEnvEvento::ExtrairResposta() {
    return ConteudoDecodificado(
        RetornoWS, {QStringLiteral("mdfeRecepcaoEventoResult"), QStringLiteral("mdfeResultMsg")});
}

bool TMDFeEnvEvento::TratarResposta() {
    m_evento.idLote = idLote;
    if (const TMcXmlNode* lida = RespostaLida())
        EventoRetorno->Ler(*lida);
    cStat = EventoRetorno->cStat;
    xMotivo = EventoRetorno->xMotivo;
    tpAmb = EventoRetorno->tpAmb;
    Msg = xMotivo;
    if (!FamiliaEventoMDFe().Registrou(cStat))
        return false;

    TArquivosConfMDFe& a = ConfiguracoesMDFe().Arquivos();
    const QString v = MDFe().VersaoServicoDoLayout(TLayOutMDFe::LayMDFeEvento);
    for (const auto& item : m_evento.Evento) {
        for (const auto& r : EventoRetorno->retEvento) {
            TRetInfEvento& ret = r->RetInfEvento;
            if (ret.chMDFe != item->InfEvento.chMDFe)
                continue;
            // The processed event passes its schema before the event takes anything of the answer.
            const QString proc = MontarProcEventoMDFe(v, m_assinado, ret.XML);
            ConferirProcessado(MDFe(), proc);
            TRetInfEvento& res = item->RetInfEvento;
            res.tpAmb = ret.tpAmb;
            res.nProt = ret.nProt;
            res.dhRegEvento = ret.dhRegEvento;
            res.dhRegEventoOffset = ret.dhRegEventoOffset;
            res.cStat = ret.cStat;
            res.xMotivo = ret.xMotivo;
            // The file is named by the identifier the writer made: type, key and sequence, all digits.
            const QString id = util::TextoId(item->InfEvento.Id);
            if (a.SalvarEvento() && id.size() == 52) {
                const QString pasta =
                    a.GetPathEvento(m_evento.Evento.Items(0)->InfEvento.tpEvento,
                                    util::CNPJouCPFCompacto(item->InfEvento.CNPJ), QString());
                const QString nome = id + QStringLiteral("-procEventoMDFe.xml");
                MDFe().SalvarArquivoXml(nome, proc.toUtf8(), pasta);
                ret.NomeArquivo = QDir(pasta).filePath(nome);
                res.NomeArquivo = ret.NomeArquivo;
            }
            ret.XML = proc;
            res.XML = proc;
            break;
        }
    }
    return true;
}

QString TMDFeEnvEvento::GerarMsgLog() {
    QString s = QStringLiteral(
                    "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                    "Status Descrição: %5 \r\n")
                    .arg(EventoRetorno->versao, TpAmbToStr(EventoRetorno->tpAmb),
                         EventoRetorno->retEvento.Count() > 0
                             ? EventoRetorno->retEvento.Items(0)->RetInfEvento.verAplic
                             : QString(),
                         QString::number(EventoRetorno->cStat), EventoRetorno->xMotivo);
    if (EventoRetorno->retEvento.Count() > 0)
        s += QStringLiteral("Recebimento: %1 \r\n")
                 .arg(DataHoraDaResposta(EventoRetorno->retEvento.Items(0)->RetInfEvento.dhRegEvento,
                                         "dhRegEvento"));
    return s;
}

} // namespace mdfe
