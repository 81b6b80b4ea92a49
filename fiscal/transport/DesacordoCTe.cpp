// The CT-e engine's service in disagreement (event 610110) about other carriers' CT-e: the CTE_REJEICAO rows
// and the event sent for one of them.
#include "fiscal/transport/DesacordoCTe.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "cte/services/McCTe.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "fiscal/comum/EventoDocumento.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/transport/EventosCTe.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace transporte {

namespace {

// The observation of a disagreement when the operator gave none.
const QString kObservacaoPadrao = QStringLiteral("Não reconheço essa serviço, erro do emitente.");

constexpr int kRegistradoComAlerta = 134;

} // namespace

void TDesacordoCTe::Listar(TMemDataset& dados) {
    executar(m, QStringLiteral("Erro ao listar rejeições!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, CSTAT, XML FROM "
                                  "CTE_REJEICAO ORDER BY DATA_HORA DESC"));
        q.Open();
        q.CopiarPara(dados);
    });
    m.QTD_REG = dados.RecordCount();
}

void TDesacordoCTe::Inserir() {
    // The key names the event and its files, and its state receives the event: only a valid one is kept.
    m.CHAVE = m.CHAVE.trimmed();
    if (!TKdBase::ValidarChaveAcesso(m.CHAVE, false)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Chave inválida!"));
        return;
    }
    m.ID = executar(m, QStringLiteral("Erro ao consultar chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID FROM CTE_REJEICAO WHERE CHAVE = :CHAVE"));
        p(q, "CHAVE").SetAsString(m.CHAVE);
        q.Open();
        return q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
    if (m.ID >= 1) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Chave já cadastrada"));
        return;
    }
    m.ID = executar(m, QStringLiteral("Erro ao inserir chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO CTE_REJEICAO (DATA_HORA, CHAVE, XMOTIVO, PROTOCOLO, "
                                  "CSTAT) VALUES (CURRENT_TIMESTAMP, :CHAVE, '', '', 0) RETURNING ID"));
        p(q, "CHAVE").SetAsString(m.CHAVE);
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

void TDesacordoCTe::Transmitir(const QString& observacao) {
    m.CSTAT =
        executar(m, QStringLiteral("Erro ao veriricar status da rejeição!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral("SELECT CSTAT FROM CTE_REJEICAO WHERE ID = :ID"));
            p(q, "ID").SetAsInteger(m.ID);
            q.Open();
            return q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
        });
    // Registered by any of the family's codes (134 with an alert too): never sent again.
    if (TCTE::RejeicaoRegistrada(m.CSTAT)) {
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
    ev.cOrgao = m.CHAVE.left(2).toInt();
    m.ConfigurarMc(mc);
    ev.chCTe = m.CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = QDateTimeToDateTime(Relogio::atual().agora());
    ev.tpEvento = TMcTipoEvento::tePrestDesacordo;
    ev.detEvento.xObs = xObs.left(255).trimmed();
    fiscal::TPassoEvento passo =
        TEventosCTe::Passo(mc, QStringLiteral("a rejeição"), m.CHAVE, ev.tpEvento, 1);
    passo.erroGravar = QStringLiteral("Erro ao atualizar dados!\r");
    passo.gravar = [this](TOperacaoFiscal& op, const dfe::eventos::TRespostaConferida& r) {
        m.NPROT = r.nProt;
        m.CSTAT = r.cStat;
        m.XMOTIVO = r.xMotivo;
        TSQLQuery& q =
            op.sql(QStringLiteral("UPDATE CTE_REJEICAO SET DATA_HORA = CURRENT_TIMESTAMP, XMOTIVO = "
                                  ":XMOTIVO, PROTOCOLO = :PROTOCOLO, CSTAT = :CSTAT, XML = :XML WHERE "
                                  "ID = :ID"));
        p(q, "XMOTIVO").SetAsString(m.XMOTIVO.left(128));
        p(q, "PROTOCOLO").SetAsString(m.NPROT);
        p(q, "CSTAT").SetAsInteger(m.CSTAT);
        p(q, "XML").SetAsBlob(r.processado.toUtf8());
        p(q, "ID").SetAsInteger(m.ID);
        q.ExecSQL();
    };
    // Registered with an alert (134): kept, and the alert shown.
    if (fiscal::RegistrarEvento(m, passo) && m.CSTAT == kRegistradoComAlerta)
        Dialogos::atual().MostrarAviso(fiscal::ErroEvento(QStringLiteral("a rejeição"), m.CSTAT, m.XMOTIVO));
}

void TDesacordoCTe::Excluir() {
    executar(m, QStringLiteral("Erro ao excluir rejeição!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM CTE_REJEICAO WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m.ID);
        q.ExecSQL();
    });
}

} // namespace transporte

bool TCTE::RejeicaoRegistrada(int cstat) {
    return cte::FamiliaEventoCTe().Registrou(cstat);
}
