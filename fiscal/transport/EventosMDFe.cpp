// The MDF-e engine's events: cancellation, closing and the inclusion of a driver.
#include "fiscal/transport/EventosMDFe.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "fiscal/comum/EventoDocumento.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/EmissaoMDFe.h"
#include "fiscal/transport/EventosGuardados.h"
#include "fiscal/transport/ImpressaoMDFe.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "mdfe/services/McMDFeWebServices.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"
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

// What the event service holds of the answer; `falha` is told when it holds no item.
fiscal::TRetornoEnvio retornoEvento(TMcMDFe& mc, const QString& falha) {
    fiscal::TRetornoEnvio r;
    const TMDFeEnvEvento& servico = mc.WebServices().EnvEvento();
    if (servico.EventoRetorno) {
        r.xMotivo = servico.EventoRetorno->xMotivo;
        r.itens = dfe::eventos::RespostasConferidas(servico.EventoRetorno->retEvento,
                                                    [](const TRetInfEvento& i) { return i.chMDFe; });
    }
    if (r.itens.empty() && !falha.isEmpty())
        r.xMotivo = falha;
    return r;
}

// The event step of the component's one event about the loaded manifest (fiscal/comum/EventoDocumento.h).
fiscal::TPassoEvento passoEvento(TMcMDFe& mc, const QString& nome, const TInfEvento& ev) {
    fiscal::TPassoEvento passo;
    passo.nome = nome;
    passo.familia = FamiliaEventoMDFe();
    passo.evento = {TEmissaoMDFe::ChaveValida(mc), ev.tpEvento, ev.nSeqEvento > 0 ? ev.nSeqEvento : 1,
                    mc.Configuracoes().WebServices().Ambiente()};
    passo.enviar = [&mc] {
        mc.EnviarEvento(1);
        return retornoEvento(mc, QString());
    };
    return passo;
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
    fiscal::TPassoEvento passo = passoEvento(mc, QStringLiteral("o encerramento"), ev);
    // A refusal (a duplicate closing among them) comes as an exception: the answer it left is checked like
    // any other, and what the step tells the user says why nothing was stored.
    passo.enviar = [&mc] {
        QString falha;
        try {
            mc.EnviarEvento(1);
        } catch (const std::exception& e) {
            falha = MensagemDe(e);
        }
        return retornoEvento(mc, falha);
    };
    passo.erroGravar = QStringLiteral("Erro ao salvar evento de encerramento!\r");
    // The manifest's status and its event go together: a closed manifest always has its closing. The row
    // is the one a consultation listing the closing gives: closed (132) with the closing's protocol.
    passo.gravar = [this](TOperacaoFiscal& op, const dfe::eventos::TRespostaConferida& r) {
        m.CSTAT =
            fiscal::GravarEncerramento(op, QStringLiteral("MDF"), m.ID_MDF, TMcMDFe::CodigosStatus(), r);
        m.XMOTIVO = r.xMotivo;
        m.NPROT = r.nProt;
        inserirEvento(op, r.processado.toUtf8());
    };
    fiscal::RegistrarEvento(m, passo);
    // Registered or refused, the answer is printed; an answer holding no event leaves nothing to print.
    const TMDFeEnvEvento& servico = mc.WebServices().EnvEvento();
    if (!servico.EventoRetorno || servico.EventoRetorno->retEvento.Count() == 0)
        return;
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
    fiscal::TPassoEvento passo = passoEvento(mc, QStringLiteral("a inclusão de condutor"), ev);
    passo.erroGravar = QStringLiteral("Erro ao salvar evento de inclusão de condutor!\r");
    passo.gravar = [this](TOperacaoFiscal& op, const dfe::eventos::TRespostaConferida& r) {
        inserirEvento(op, r.processado.toUtf8());
    };
    return fiscal::RegistrarEvento(m, passo);
}

void TEventosMDFe::inserirEvento(TOperacaoFiscal& op, const QByteArray& xml) {
    TSQLQuery& q = op.sql(
        QStringLiteral("INSERT INTO MDF_EVENTOS (ID_MDF, DATA, XML) VALUES (:ID, CURRENT_DATE, :XML)"));
    p(q, "ID").SetAsInteger(m.ID_MDF);
    p(q, "XML").SetAsBlob(xml);
    q.ExecSQL();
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
    // Without its manifest the component would write an event that names no MDF-e.
    if (mc.Manifestos().Count() == 0)
        throw EDatabaseError(QStringLiteral("XML do MDF-e não encontrado!"));
    mc.EventoMDFe().Evento.Clear();
    auto* item = mc.EventoMDFe().Evento.New();
    item->InfEvento.dhEvento = QDateTimeToDateTime(Relogio::atual().agora());
    item->InfEvento.tpEvento = TMcTipoEvento::teCancelamento;
    item->InfEvento.nSeqEvento = 1;
    item->InfEvento.detEvento.xJust = justificativa;
    fiscal::TPassoEvento passo = passoEvento(mc, QStringLiteral("o cancelamento"), item->InfEvento);
    passo.erroGravar = QStringLiteral("Erro ao salvar evento de cancelamento!\r");
    // The registered cancellation cancels the manifest: its event and its status in one commit.
    passo.gravar = [this](TOperacaoFiscal& op, const dfe::eventos::TRespostaConferida& r) {
        inserirEvento(op, r.processado.toUtf8());
        m.CSTAT =
            fiscal::GravarCancelamento(op, QStringLiteral("MDF"), m.ID_MDF, TMcMDFe::CodigosStatus(), r);
        m.XMOTIVO = r.xMotivo;
        m.NPROT = r.nProt;
    };
    fiscal::RegistrarEvento(m, passo);
}

bool TEventosMDFe::LerEventoGuardado(const QByteArray& xml, QString& chave, TDateTime& dhEvento) {
    mdfe::TMcMDFe mc;
    mc.EventoMDFe().LerXMLDeString(QString::fromUtf8(xml));
    return PrimeiroEvento(
        mc.EventoMDFe(), [](const mdfe::TInfEvento& ev) { return ev.chMDFe; }, chave, dhEvento);
}

void TEventosMDFe::ImprimirEventoGuardado(const QByteArray& xml, const QString* pasta) {
    if (xml.trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    mdfe::TMcMDFe mc;
    mc.EventoMDFe().LerXMLDeString(QString::fromUtf8(xml));
    mdfe::TMcMDFeDAMDFeRL damdfe;
    ImprimirRelatorioEvento(
        mc, damdfe, [&mc](mdfe::TMcMDFeDAMDFeRL* d) { mc.SetDAMDFE(d); }, pasta);
}

} // namespace transporte
