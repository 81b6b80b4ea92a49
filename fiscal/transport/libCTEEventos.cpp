// The CT-e engine: the CT-e's events: cancellation, correction letters, the disagreement with other carriers'
// CT-e.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "cte/services/McCTe.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/EventosCTe.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;
using transporte::TCartaCorrecao;
using transporte::TEventosCTe;

namespace {

// The observation of a disagreement when the operator gave none.
const QString kObservacaoPadrao = QStringLiteral("Não reconheço essa serviço, erro do emitente.");

// The CT-e's tables and set-up for the mechanism it shares with the CT-e OS.
TEventosCTe eventos(TCTE& e) {
    return TEventosCTe(e, {QStringLiteral("CTE"), QStringLiteral("ID_CTE"),
                           [&e](cte::TMcCTe& mc) { e.ConfigurarMc(mc); },
                           [&e](QIODevice& destino) { e.CarregarXML(destino); }});
}

} // namespace

// ------------------------------------------------------------------------------------ cancellation

void TCTE::Cancelar() {
    eventos(*this).Cancelar(ID_CTE);
}

// ------------------------------------------------------------------------------ correction letters

void TCTE::ListarCartasCorrecao(TMemDataset& dados) {
    QTD_REG = eventos(*this).ListarCartas(ID_CTE, ID, dados);
}

void TCTE::InserirCartaCorrecao() {
    ID_CartaCorrecao = eventos(*this).InserirCarta(ID_CTE, transporte::TextosCarta(*this));
}

void TCTE::AlterarCartaCorrecao() {
    eventos(*this).AlterarCarta(ID_CartaCorrecao, transporte::TextosCarta(*this));
}

void TCTE::ExcluirCartaCorrecao() {
    eventos(*this).ExcluirCarta(ID_CartaCorrecao);
}

void TCTE::TransmitirCartaCorrecao() {
    TCartaCorrecao carta;
    carta.id = ID_CartaCorrecao;
    eventos(*this).TransmitirCarta(carta);
    transporte::DevolverCarta(carta, *this);
}

void TCTE::ImprimirCartaCorrecao(const QByteArray& xml) {
    TEventosCTe::ImprimirEvento(xml);
}

void TCTE::ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta) {
    TEventosCTe::ExportarEvento(xml, pasta, CHAVE,
                                TEventosCTe::NomeEvento(QStringLiteral("110110"), CHAVE, SEQUENCIA));
}

// ------------------------------------------------------- service in disagreement (other carriers' CT-e)

void TCTE::ListarRejeicoes(TMemDataset& dados) {
    executar(*this, QStringLiteral("Erro ao listar rejeições!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT, XML FROM "
                                  "CTE_REJEICAO ORDER BY DATA_HORA DESC"));
        q.Open();
        q.CopiarPara(dados);
    });
    QTD_REG = dados.RecordCount();
}

void TCTE::InserirRejeicao() {
    // The key names the event and its files, and its state receives the event: only a valid one is kept.
    CHAVE = CHAVE.trimmed();
    if (!TKdBase::ValidarChaveAcesso(CHAVE, false)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Chave inválida!"));
        return;
    }
    ID = executar(*this, QStringLiteral("Erro ao consultar chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID FROM CTE_REJEICAO WHERE CHAVE = :CHAVE"));
        p(q, "CHAVE").SetAsString(CHAVE);
        q.Open();
        return q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
    if (ID >= 1) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Chave já cadastrada"));
        return;
    }
    ID = executar(*this, QStringLiteral("Erro ao inserir chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO CTE_REJEICAO (DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, "
                                  "CSTAT) VALUES (CURRENT_TIMESTAMP, :CHAVE, '', '', 0) RETURNING ID"));
        p(q, "CHAVE").SetAsString(CHAVE);
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

void TCTE::TransmitirRejeicao(const QString& observacao) {
    CSTAT =
        executar(*this, QStringLiteral("Erro ao veriricar status da rejeição!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral("SELECT CSTAT FROM CTE_REJEICAO WHERE ID = :ID"));
            p(q, "ID").SetAsInteger(ID);
            q.Open();
            return q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
        });
    if (CSTAT == 135 || CSTAT == 136) {
        Dialogos::atual().MostrarAviso(QStringLiteral("CTE já rejeitada!"));
        return;
    }
    // The operator's reason is the observation; the layout takes one line of 15 to 255 characters.
    QString xObs = observacao.simplified();
    if (xObs.isEmpty())
        xObs = kObservacaoPadrao;
    if (xObs.size() < 15) {
        Dialogos::atual().MostrarAviso(QStringLiteral("É necessário ao menos 15 caracteres na observação!"));
        return;
    }
    cte::TMcCTe mc;
    cte::TInfEvento& ev = mc.EventoCTe().Evento.New()->InfEvento;
    ev.nSeqEvento = 1;
    // The event goes to the state of the other carrier's CT-e.
    ev.cOrgao = CHAVE.left(2).toInt();
    ConfigurarMc(mc);
    ev.chCTe = CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = QDateTimeToDateTime(Relogio::atual().agora());
    ev.tpEvento = TMcTipoEvento::tePrestDesacordo;
    ev.detEvento.xObs = xObs.left(255).trimmed();
    const cte::TRetInfEvento& r = TEventosCTe::EnviarEvento(mc);
    if (r.cStat != 135 && r.cStat != 136)
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Ocorreu o seguinte erro ao enviar a rejeição:\rCódigo: ") +
            QString::number(r.cStat) + QStringLiteral("\rMotivo: ") + r.xMotivo);
    NPROT = r.nProt;
    CSTAT = r.cStat;
    XMOTIVO = r.xMotivo;
    const QByteArray xml = r.XML.toUtf8();
    executar(*this, QStringLiteral("Erro ao atualizar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("UPDATE CTE_REJEICAO SET DATA_HORA = CURRENT_TIMESTAMP, XMOTIVO = "
                                  ":XMOTIVO, PROTOCOLO = :PROTOCOLO, CSTAT = :CSTAT, XML = :XML WHERE "
                                  "ID = :ID"));
        p(q, "XMOTIVO").SetAsString(XMOTIVO.left(128));
        p(q, "PROTOCOLO").SetAsString(NPROT);
        p(q, "CSTAT").SetAsInteger(CSTAT);
        p(q, "XML").SetAsBlob(xml);
        p(q, "ID").SetAsInteger(ID);
        q.ExecSQL();
    });
}

void TCTE::ImprimirRejeicao(const QByteArray& xml) {
    TEventosCTe::ImprimirEvento(xml);
}

void TCTE::ExportarRejeicao(const QByteArray& xml, const QString& pasta) {
    TEventosCTe::ExportarEvento(xml, pasta, CHAVE,
                                TEventosCTe::NomeEvento(QStringLiteral("610110"), CHAVE, 1));
}

void TCTE::ExcluirRejeicao() {
    executar(*this, QStringLiteral("Erro ao excluir rejeição!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM CTE_REJEICAO WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID);
        q.ExecSQL();
    });
}
