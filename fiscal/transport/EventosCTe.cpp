#include "fiscal/transport/EventosCTe.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeConsulta.h"
#include "cte/services/McCTeWebServices.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "cte/services/eventos/McCTeServicosEventos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/comum/EventoDocumento.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/EventosGuardados.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

#include <cmath>

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace transporte {

namespace {

TDateTime agora() {
    return QDateTimeToDateTime(Relogio::atual().agora());
}

} // namespace

TEventosCTe::TEventosCTe(fiscal::TMotorFiscal& motor, TFamiliaEventos familia)
    : m_motor(motor), m_familia(std::move(familia)) {}

// ------------------------------------------------------------------------------------ cancellation

void TEventosCTe::Cancelar(int idDocumento) {
    const QString nome = m_familia.tabela;
    QString justificativa = nome + QStringLiteral(" Cancelada devido a erro nos dados.");
    if (!Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Cancelamento de ") + nome,
                                      QStringLiteral("Digite a justificativa..."), justificativa, false))
        return;
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    m_familia.carregarXML(xml);
    // Without its document the component would send an event that names no CT-e.
    if (xml.data().trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    cte::TMcCTe mc;
    m_familia.configurar(mc);
    mc.Conhecimentos().CarregarGuardado(QString::fromUtf8(xml.data()));
    // Key, issuer, protocol and sequence 1 come from the loaded document.
    cte::TInfEvento& ev = mc.EventoCTe().Evento.New()->InfEvento;
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teCancelamento;
    ev.detEvento.xJust = justificativa;
    const QString chave = mc.Conhecimentos().Count() > 0 ? mc.Conhecimentos().Items(0).NumID() : QString();
    fiscal::TPassoEvento passo = Passo(mc, QStringLiteral("o cancelamento"), chave, ev.tpEvento, 1);
    passo.erroGravar = QStringLiteral("Erro ao salvar evento de cancelamento!\r");
    // The registered cancellation cancels the document: its event and its status in one commit.
    passo.gravar = [&](TOperacaoFiscal& op, const dfe::eventos::TRespostaConferida& r) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO %1_EVENTOS (%2, DATA, XML) VALUES (:ID, :DATA, :XML)")
                       .arg(m_familia.tabela, m_familia.coluna));
        p(q, "ID").SetAsInteger(idDocumento);
        p(q, "DATA").SetAsDate(std::floor(agora()));
        p(q, "XML").SetAsBlob(r.processado.toUtf8());
        q.ExecSQL();
        fiscal::GravarCancelamento(op, m_familia.tabela, idDocumento, cte::TMcCTe::CodigosStatus(), r);
    };
    fiscal::RegistrarEvento(m_motor, passo);
}

// ------------------------------------------------------------------------------ correction letters

int TEventosCTe::ListarCartas(int idDocumento, int id, TMemDataset& dados) {
    executar(m_motor, QStringLiteral("Erro ao carregar Cartas de Correção da %1!\r").arg(m_familia.tabela),
             [&](TOperacaoFiscal& op) {
                 TSQLQuery& q =
                     op.sql(QStringLiteral(
                                "SELECT CCC.ID, CCC.DATA_HORA, CCC.SEQUENCIA, D.CHAVE, CCC.CSTAT, CCC.NPROT, "
                                "CCC.XMOTIVO, CCC.XML, CCC.GRUPO, CCC.CAMPO, CCC.NRO_ITEM, CCC.VALOR FROM %1 "
                                "CCC LEFT JOIN %2 D ON D.ID = CCC.%3 WHERE CCC.%3 = :ID ORDER BY CCC.ID DESC")
                                .arg(cartas(), m_familia.tabela, m_familia.coluna));
                 p(q, "ID").SetAsInteger(idDocumento);
                 q.Open();
                 q.CopiarPara(dados);
             });
    if (!dados.Locate(QStringLiteral("ID"), QString::number(id)))
        dados.First();
    return dados.RecordCount();
}

QString TEventosCTe::texto(const QString& t) const {
    return m_familia.apararCarta ? aparar(t) : t;
}

int TEventosCTe::InserirCarta(int idDocumento, const TTextosCarta& carta) {
    // A deleted letter's number comes back only when it was the highest.
    const int sequencia =
        executar(m_motor, QStringLiteral("Erro ao calcular sequência!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q =
                op.sql(QStringLiteral("SELECT (COALESCE(MAX(SEQUENCIA), 0) + 1) M FROM %1 WHERE %2 = :ID")
                           .arg(cartas(), m_familia.coluna));
            p(q, "ID").SetAsInteger(idDocumento);
            q.Open();
            return c(q, "M").AsInteger();
        });
    return executar(
        m_motor, QStringLiteral("Erro ao inserir carta de correção!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(
                QStringLiteral("INSERT INTO %1 (%2, DATA_HORA, SEQUENCIA, GRUPO, CAMPO, VALOR, NRO_ITEM, "
                               "NPROT, CSTAT, XMOTIVO) VALUES (:ID_DOC, :DATA_HORA, :SEQUENCIA, :GRUPO, "
                               ":CAMPO, :VALOR, :NRO_ITEM, '', 0, '') RETURNING ID")
                    .arg(cartas(), m_familia.coluna));
            p(q, "ID_DOC").SetAsInteger(idDocumento);
            p(q, "DATA_HORA").SetAsDateTime(agora());
            p(q, "SEQUENCIA").SetAsInteger(sequencia);
            p(q, "GRUPO").SetAsString(texto(carta.grupo));
            p(q, "CAMPO").SetAsString(texto(carta.campo));
            p(q, "VALOR").SetAsString(texto(carta.valor));
            p(q, "NRO_ITEM").SetAsInteger(carta.nroItem);
            q.Open();
            return c(q, "ID").AsInteger();
        });
}

void TEventosCTe::AlterarCarta(int id, const TTextosCarta& carta) {
    executar(m_motor, QStringLiteral("Erro ao alterar carta de correção!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE %1 SET DATA_HORA = :DATA_HORA, GRUPO = :GRUPO, CAMPO = "
                                             ":CAMPO, VALOR = :VALOR, NRO_ITEM = :NRO_ITEM WHERE ID = :ID")
                                  .arg(cartas()));
        p(q, "DATA_HORA").SetAsDateTime(agora());
        p(q, "GRUPO").SetAsString(texto(carta.grupo));
        p(q, "CAMPO").SetAsString(texto(carta.campo));
        p(q, "VALOR").SetAsString(texto(carta.valor));
        p(q, "NRO_ITEM").SetAsInteger(carta.nroItem);
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

void TEventosCTe::ExcluirCarta(int id) {
    executar(m_motor, QStringLiteral("Erro ao deletar a carta de correção!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM %1 WHERE ID = :ID").arg(cartas()));
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

void TEventosCTe::TransmitirCarta(TCartaCorrecao& carta) {
    executar(m_motor, QStringLiteral("Erro ao carregar carta de correção!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT CC.SEQUENCIA, D.CHAVE, CC.GRUPO, CC.CAMPO, CC.NRO_ITEM, "
                                  "CC.VALOR FROM %1 CC LEFT JOIN %2 D ON D.ID = CC.%3 WHERE CC.ID = :ID")
                       .arg(cartas(), m_familia.tabela, m_familia.coluna));
        p(q, "ID").SetAsInteger(carta.id);
        q.Open();
        // A letter deleted meanwhile must not go out under sequence 0 (the component would make it 1).
        if (q.Eof())
            throw EDatabaseError(QStringLiteral("Carta de correção não encontrada."));
        carta.sequencia = c(q, "SEQUENCIA").AsInteger();
        carta.chave = c(q, "CHAVE").AsString();
        carta.grupo = c(q, "GRUPO").AsString();
        carta.campo = c(q, "CAMPO").AsString();
        carta.nroItem = c(q, "NRO_ITEM").AsInteger();
        carta.valor = c(q, "VALOR").AsString();
    });
    cte::TMcCTe mc;
    m_familia.configurar(mc);
    cte::TInfEvento& ev = mc.EventoCTe().Evento.New()->InfEvento;
    ev.nSeqEvento = carta.sequencia;
    ev.chCTe = carta.chave;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teCCe;
    ev.detEvento.SetxCondUso(cte::kCondUsoCCeCTe);
    cte::TInfCorrecaoCollectionItem& correcao = *ev.detEvento.infCorrecao.New();
    correcao.grupoAlterado = carta.grupo;
    correcao.campoAlterado = carta.campo;
    correcao.valorAlterado = carta.valor;
    correcao.nroItemAlterado = carta.nroItem;
    // The component raises on a refusal: only a registered letter comes back, and the row keeps the
    // refusal's absence as it was.
    fiscal::TPassoEvento passo =
        Passo(mc, QStringLiteral("a carta de correção"), carta.chave, ev.tpEvento, carta.sequencia);
    passo.erroGravar = QStringLiteral("Erro ao atualizar status da carta de correção!\r");
    passo.gravar = [&](TOperacaoFiscal& op, const dfe::eventos::TRespostaConferida& r) {
        carta.cStat = r.cStat;
        carta.nProt = r.nProt;
        carta.xMotivo = r.xMotivo;
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE %1 SET NPROT = :NPROT, CSTAT = :CSTAT, XMOTIVO = "
                                             ":XMOTIVO, XML = :XML WHERE ID = :ID")
                                  .arg(cartas()));
        p(q, "NPROT").SetAsString(carta.nProt);
        p(q, "CSTAT").SetAsInteger(carta.cStat);
        p(q, "XMOTIVO").SetAsString(carta.xMotivo.left(255));
        p(q, "XML").SetAsBlob(r.processado.toUtf8());
        p(q, "ID").SetAsInteger(carta.id);
        q.ExecSQL();
    };
    fiscal::RegistrarEvento(m_motor, passo);
}

// ------------------------------------------------------------------- sending, printing and export

fiscal::TPassoEvento TEventosCTe::Passo(cte::TMcCTe& mc, const QString& nome, const QString& chave,
                                        TMcTipoEvento tipo, int sequencia) {
    fiscal::TPassoEvento passo;
    passo.nome = nome;
    passo.familia = cte::FamiliaEventoCTe(mc.Configuracoes().Geral().VersaoDF());
    passo.evento = {chave, tipo, sequencia > 0 ? sequencia : 1, mc.Configuracoes().WebServices().Ambiente()};
    passo.enviar = [&mc] {
        mc.EnviarEvento(1);
        const cte::TRetEventoCTe& retorno = mc.WebServices().EnvEvento->RetornoEvento();
        fiscal::TRetornoEnvio r;
        r.xMotivo = retorno.xMotivo;
        r.itens = dfe::eventos::RespostasConferidas(retorno.retEvento,
                                                    [](const cte::TRetInfEvento& i) { return i.chCTe; });
        return r;
    };
    return passo;
}

namespace {

// The event report of the XML through a DACTE printer the family set up; to PDF in `pasta` when given.
void imprimir(const QByteArray& xml, const QString* pasta, TConfigurarDACTE configurar) {
    cte::TMcCTe mc;
    mc.EventoCTe().LerXMLDeString(QString::fromUtf8(xml));
    cte::TMcCTeDACTeRL dacte;
    configurar(dacte);
    // The printer unlinks itself when it goes, before the component.
    mc.SetDACTE(&dacte);
    if (pasta) {
        dacte.SetPathPDF(*pasta);
        mc.ImprimirEventoPDF();
    } else if (TCTE::ImprimirEventoCTe) {
        TCTE::ImprimirEventoCTe(mc);
    } else {
        mc.ImprimirEvento();
    }
}

} // namespace

void TEventosCTe::ImprimirEvento(const QByteArray& xml, TConfigurarDACTE configurar) {
    if (xml.trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    imprimir(xml, nullptr, configurar);
}

void TEventosCTe::ExportarEvento(const QByteArray& xml, const QString& pasta, const QString& chave,
                                 const QString& nomeXml, TConfigurarDACTE configurar) {
    if (xml.trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    if (!TKdBase::ValidarChaveAcesso(chave, false))
        throw cte::EMcCTeException(QStringLiteral("Chave inválida!"));
    const QString destino = pasta.endsWith(u'/') ? pasta : pasta + u'/';
    QDir().mkpath(destino);
    imprimir(xml, &destino, configurar);
    QSaveFile f(destino + nomeXml);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw cte::EMcCTeException(QStringLiteral("Erro ao salvar o arquivo ") + destino + nomeXml);
}

bool TEventosCTe::LerEventoGuardado(const QByteArray& xml, QString& chave, TDateTime& dhEvento) {
    cte::TMcCTe mc;
    mc.EventoCTe().LerXMLDeString(QString::fromUtf8(xml));
    return PrimeiroEvento(
        mc.EventoCTe(), [](const cte::TInfEvento& ev) { return ev.chCTe; }, chave, dhEvento);
}

void TEventosCTe::ImprimirEventoGuardado(const QByteArray& xml, const QString* pasta) {
    if (xml.trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    cte::TMcCTe mc;
    mc.EventoCTe().LerXMLDeString(QString::fromUtf8(xml));
    cte::TMcCTeDACTeRL dacte;
    ImprimirRelatorioEvento(
        mc, dacte, [&mc](cte::TMcCTeDACTeRL* d) { mc.SetDACTE(d); }, pasta);
}

QString TEventosCTe::NomeEvento(const QString& codigo, const QString& chave, int sequencia) {
    return codigo + chave + QStringLiteral("%1").arg(sequencia, 3, 10, QLatin1Char('0')) +
           QStringLiteral("-procEventoCTe.xml");
}

} // namespace transporte
