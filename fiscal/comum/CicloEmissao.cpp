#include "fiscal/comum/CicloEmissao.h"

#include "dfe/base/McDFeRespostasSemAviso.h"
#include "fiscal/comum/OperacaoFiscal.h"

namespace fiscal {

std::function<void(int modo)> TCicloEmissao::AntesDeGuardar;

namespace {

constexpr int kDesconhecido = 217;

bool duplicidade(int cStat) {
    return cStat == 204 || cStat == 539;
}

} // namespace

int EmitirDocumento(TMotorFiscal& motor, const TCicloEmissao& c) {
    auto guardar = [&](TOperacaoFiscal&, int modo) {
        if (TCicloEmissao::AntesDeGuardar)
            TCicloEmissao::AntesDeGuardar(modo);
        return c.salvar(modo);
    };
    auto responder = [&](int modo) {
        const int status = executar(motor, QString(), [&](TOperacaoFiscal& op) { return guardar(op, modo); });
        if (status == 100 && c.imprimir)
            c.imprimir();
        return status;
    };
    // The cycle's own consultations decide what is sent; they answer the program, not the operator, who
    // would read a document not yet sent ("não consta na base de dados", 217) as a failure.
    auto consultar = [&] {
        const TRespostasSemAviso semAviso;
        return c.consultar();
    };

    // A document the row holds may have been sent (its answer lost, the program stopped after the send):
    // what the authority holds decides.
    bool reenviar = false;
    if (c.carregarGuardado && c.carregarGuardado()) {
        const int consultado = consultar();
        if (consultado == kDesconhecido || consultado == 0) {
            // Unknown to the authority: built again, unless it is already out. Unanswered: it goes unchanged
            // when it is out; in contingency a new one is built (the authority cannot be reached);
            // otherwise nothing is sent until the authority can say.
            reenviar = c.inalteravel;
            if (consultado == 0 && !c.inalteravel && !c.contingencia) {
                const int status = responder(Consultado);
                if (c.naoEnviado)
                    c.naoEnviado();
                return status;
            }
        } else {
            return responder(Consultado);
        }
    }

    if (!reenviar) {
        // The build's reads and writes and the signed document with its key commit once, before the send:
        // whatever happens to the send, the key sent is the key stored.
        const bool offline = c.contingencia && c.semEnvioEmContingencia;
        TOperacaoFiscal op(motor);
        c.gerar(op);
        const int status = guardar(op, offline ? EmContingencia : Montado);
        op.Concluir();
        if (offline) {
            if (c.imprimir)
                c.imprimir();
            return status;
        }
    }

    const int resposta = c.enviar();
    if (duplicidade(resposta)) {
        // The authority already holds a document of this number: its protocol is ours when key and digest
        // are the sent document's.
        if (c.codigos.Autorizou(consultar()))
            return responder(Consultado);
    }
    return responder(Enviado);
}

void GravarRetorno(TMotorFiscal& motor, const QString& tabela, int id, const TRetornoGuardado& r) {
    executar(motor, QStringLiteral("Erro ao salvar retorno!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("UPDATE ") + tabela +
                   QStringLiteral(" SET CHAVE = :CHAVE, CSTAT = :CSTAT, XMOTIVO = :XMOTIVO, NPROT = "
                                  ":NPROT WHERE ID = :ID"));
        p(q, "CHAVE").SetAsString(r.chave);
        p(q, "CSTAT").SetAsInteger(r.cStat);
        p(q, "XMOTIVO").SetAsString(r.xMotivo.left(255));
        p(q, "NPROT").SetAsString(r.nProt);
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

void GravarXML(TMotorFiscal& motor, const QString& tabela, int id, const QByteArray& xml) {
    executar(motor, QStringLiteral("Erro ao salvar XML!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET XML = :XML WHERE ID = :ID"));
        p(q, "XML").SetAsBlob(xml);
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

} // namespace fiscal
