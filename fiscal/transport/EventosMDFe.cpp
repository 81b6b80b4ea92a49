// The MDF-e engine's events: cancellation, closing and the inclusion of a driver.
#include "fiscal/transport/EventosMDFe.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/EmissaoMDFe.h"
#include "fiscal/transport/ImpressaoMDFe.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "mdfe/services/McMDFeWebServices.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#include "mdfe/services/eventos/McMDFeServicosEventos.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"

#include <cmath>

using fiscal::c;
using fiscal::executar;
using fiscal::p;
using namespace mdfe;

namespace transporte {

namespace {

// The processed event the component made for this event, checked: only an event the authority took
// (135, 136) whose return named this manifest has one; anything else raises, so no row is stored for it.
QByteArray eventoProcessado(const TInfEventoCollectionItem& item) {
    const TRetInfEvento& r = item.RetInfEvento;
    const QString xml = r.XML.trimmed();
    if ((r.cStat != 135 && r.cStat != 136) || !xml.startsWith(u'<'))
        throw EMcMDFeException(QStringLiteral("Retorno do evento não recebido: ") +
                               (r.xMotivo.isEmpty()
                                    ? QStringLiteral("nenhum retorno para o MDF-e ") + item.InfEvento.chMDFe
                                    : r.xMotivo));
    return xml.toUtf8();
}

} // namespace

void TEventosMDFe::Encerrar() {
    QByteArray xml;
    m.CarregarXML(xml);
    TMcMDFe mc;
    m.ConfigurarMc(mc);
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
    if (mc.Manifestos().Count() == 0)
        throw EDatabaseError(QStringLiteral("XML do MDF-e não encontrado!"));
    const TMDFe& doc = mc.Manifestos()[0].MDFe();
    if (doc.infDoc.infMunDescarga.Count() == 0)
        throw EDatabaseError(QStringLiteral("O MDF-e não tem município de descarga!"));
    const int cMun = doc.infDoc.infMunDescarga.GetItem(0)->cMunDescarga;

    mc.EventoMDFe().Evento.Clear();
    auto* item = mc.EventoMDFe().Evento.New();
    TInfEvento& ev = item->InfEvento;
    ev.chMDFe = TEmissaoMDFe::ChaveValida(mc);
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = QDateTimeToDateTime(Relogio::atual().agora());
    ev.tpEvento = TMcTipoEvento::teEncerramento;
    ev.nSeqEvento = 1;
    ev.detEvento.nProt = doc.procMDFe.nProt;
    ev.detEvento.dtEnc = std::floor(ev.dhEvento);
    ev.detEvento.cUF = cMun / 100000;
    ev.detEvento.cMun = cMun;
    TMDFeEnvEvento& servico = mc.WebServices().EnvEvento();
    QByteArray evento;
    try {
        mc.EnviarEvento(1);
        evento = eventoProcessado(*item);
    } catch (const std::exception& e) {
        // A refusal (a duplicate closing among them) comes as an exception: the answer is shown and
        // read below like any other.
        const QString retorno = servico.EventoRetorno ? servico.EventoRetorno->XML : QString();
        Dialogos::atual().MostrarAviso(retorno.isEmpty() ? MensagemDe(e) : retorno);
        if (!servico.RetornoWS.isEmpty())
            Dialogos::atual().MostrarAviso(QString::fromUtf8(servico.RetornoWS));
        evento = retorno.toUtf8();
    }
    int status = servico.EventoRetorno ? servico.EventoRetorno->cStat : 0;
    QString motivo = servico.EventoRetorno ? servico.EventoRetorno->xMotivo : QString();
    if (status == 631) {
        status = 135;
        motivo = QStringLiteral("Evento registrado e vinculado ao MDF-e");
    }
    if ((status == 101 || status == 132 || status == 135) && !evento.isEmpty()) {
        m.CSTAT = status;
        m.XMOTIVO = motivo;
        try {
            executar(m, QStringLiteral("Erro ao Atualizar status do MDF!\r"), [&](TOperacaoFiscal& op) {
                TSQLQuery& u = op.sql(
                    QStringLiteral("UPDATE MDF SET CSTAT = :CSTAT, XMOTIVO = :XMOTIVO WHERE ID = :ID"));
                p(u, "CSTAT").SetAsInteger(m.CSTAT);
                p(u, "XMOTIVO").SetAsString(m.XMOTIVO);
                p(u, "ID").SetAsInteger(m.ID_MDF);
                u.ExecSQL();
            });
        } catch (const std::exception& e) {
            Dialogos::atual().MostrarAviso(MensagemDe(e));
        }
        salvarEvento(QStringLiteral("Erro ao salvar evento de encerramento!\r"), evento);
    }
    TMcMDFeDAMDFeRL damdfe;
    m.ConfigurarDAMDFE(damdfe);
    mc.SetDAMDFE(&damdfe);
    TImpressaoMDFe::ImprimirEventos(mc, damdfe);
}

bool TEventosMDFe::IncluirCondutor(const QString& nome, const QString& cpf) {
    const QString digitos = TKdBase::ExtrairNumeros(cpf, true);
    if (nome.trimmed().isEmpty() || digitos.size() != 11 || !TKdBase::ValidarCNPJ_CPF(digitos, false)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Informe o nome e um CPF válido do condutor!"));
        return false;
    }
    QByteArray xml;
    m.CarregarXML(xml);
    // Each inclusion of the manifest takes the next sequence number.
    int anteriores = 0;
    executar(m, QStringLiteral("Erro ao buscar eventos do MDF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT COUNT(*) AS N FROM MDF_EVENTOS WHERE ID_MDF = :ID AND "
                                             "XML CONTAINING '<tpEvento>110114</tpEvento>'"));
        p(q, "ID").SetAsInteger(m.ID_MDF);
        q.Open();
        anteriores = c(q, "N").AsInteger();
        q.Close();
    });
    TMcMDFe mc;
    m.ConfigurarMc(mc);
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
    if (mc.Manifestos().Count() == 0)
        throw EDatabaseError(QStringLiteral("XML do MDF-e não encontrado!"));
    mc.EventoMDFe().Evento.Clear();
    auto* item = mc.EventoMDFe().Evento.New();
    TInfEvento& ev = item->InfEvento;
    ev.chMDFe = TEmissaoMDFe::ChaveValida(mc);
    ev.dhEvento = QDateTimeToDateTime(Relogio::atual().agora());
    ev.tpEvento = TMcTipoEvento::teInclusaoCondutor;
    ev.nSeqEvento = anteriores + 1;
    ev.detEvento.xNome = nome.trimmed();
    ev.detEvento.CPF = digitos;
    mc.EnviarEvento(1);
    salvarEvento(QStringLiteral("Erro ao salvar evento de inclusão de condutor!\r"), eventoProcessado(*item));
    return true;
}

void TEventosMDFe::salvarEvento(const QString& mensagem, const QByteArray& xml) {
    executar(m, mensagem, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(
            QStringLiteral("INSERT INTO MDF_EVENTOS (ID_MDF, DATA, XML) VALUES (:ID, CURRENT_DATE, :XML)"));
        p(q, "ID").SetAsInteger(m.ID_MDF);
        p(q, "XML").SetAsBlob(xml);
        q.ExecSQL();
    });
}

void TEventosMDFe::Cancelar() {
    QString justificativa = QStringLiteral("MDF Cancelada devido a erro nos dados.");
    if (!Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Cancelamento de MDF"),
                                      QStringLiteral("Digite a justificativa..."), justificativa, false))
        return;
    QByteArray xml;
    m.CarregarXML(xml);
    TMcMDFe mc;
    m.ConfigurarMc(mc);
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
    mc.EventoMDFe().Evento.Clear();
    auto* item = mc.EventoMDFe().Evento.New();
    item->InfEvento.dhEvento = QDateTimeToDateTime(Relogio::atual().agora());
    item->InfEvento.tpEvento = TMcTipoEvento::teCancelamento;
    item->InfEvento.nSeqEvento = 1;
    item->InfEvento.detEvento.xJust = justificativa;
    mc.EnviarEvento(1);
    salvarEvento(QStringLiteral("Erro ao salvar evento de cancelamento!\r"), eventoProcessado(*item));
}

} // namespace transporte
