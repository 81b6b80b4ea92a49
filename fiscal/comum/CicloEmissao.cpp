#include "fiscal/comum/CicloEmissao.h"

#include "dfe/base/McDFeRespostasSemAviso.h"
#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/core/Dialogos.h"

#include <optional>

namespace fiscal {

std::function<void(int modo)> TCicloEmissao::AntesDeGuardar;

namespace {

constexpr int kDesconhecido = 217;

bool duplicidade(int cStat) {
    return cStat == 204 || cStat == 539;
}

// A stored document without its XML declaration, so that several stand one after the other in one text.
QByteArray semDeclaracao(QByteArray xml) {
    xml = xml.trimmed();
    if (xml.startsWith("<?xml")) {
        const qsizetype fim = xml.indexOf("?>");
        xml = fim < 0 ? QByteArray() : xml.mid(fim + 2).trimmed();
    }
    return xml;
}

// A document column (XML, XML_SUBSTITUIDO) of the row, inside the operation; empty when none.
QByteArray lerColuna(TOperacaoFiscal& op, const QString& tabela, int id, const QString& coluna) {
    TSQLQuery& q = op.sql(QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela +
                          QStringLiteral(" WHERE ID = :ID"));
    p(q, "ID").SetAsInteger(id);
    q.Open();
    QByteArray xml = q.Eof() ? QByteArray() : c(q, coluna).AsBytes();
    q.Close();
    return xml;
}

const QString kNaoImpresso = QStringLiteral("O documento não foi impresso: o registro não guarda o documento "
                                            "assinado.\rConfira o registro na lista antes de imprimi-lo.");

} // namespace

int EmitirDocumento(TMotorFiscal& motor, const TCicloEmissao& c) {
    auto guardar = [&](TOperacaoFiscal&, int modo) {
        if (TCicloEmissao::AntesDeGuardar)
            TCicloEmissao::AntesDeGuardar(modo);
        return c.salvar(modo);
    };
    // What goes on paper is the document the store put in the row: confirmed inside the store's own
    // transaction (the row as that commit leaves it), then printed once the commit is through, from the
    // component itself when its model reads as the stored text (nothing parsed again).
    std::optional<TDocumentoGuardado> aImprimir;
    bool naoImpresso = false;
    auto conferirGuardado = [&](TOperacaoFiscal& op) {
        aImprimir.reset();
        naoImpresso = false;
        if (!c.imprimir || c.tabela.isEmpty())
            return;
        TDocumentoGuardado d = c.documentoGuardado ? c.documentoGuardado() : TDocumentoGuardado();
        // A failed reading only leaves the print out: it never costs the store around it.
        QByteArray linha;
        try {
            linha = lerColuna(op, c.tabela, c.id, QStringLiteral("XML"));
        } catch (const std::exception&) {
            linha.clear();
        }
        if (d.texto.trimmed().isEmpty() || linha != d.texto)
            naoImpresso = true;
        else
            aImprimir = std::move(d);
    };
    auto imprimir = [&] {
        if (aImprimir)
            c.imprimir(aImprimir->texto, aImprimir->modeloDoTexto);
        else if (naoImpresso)
            Dialogos::atual().MostrarAviso(kNaoImpresso);
    };
    auto responder = [&](int modo) {
        const int status = executar(motor, QString(), [&](TOperacaoFiscal& op) {
            const int s = guardar(op, modo);
            if (s == 100)
                conferirGuardado(op);
            return s;
        });
        if (status == 100)
            imprimir();
        return status;
    };
    // The cycle's own consultations decide what is sent; they answer the program, not the operator, who
    // would read a document not yet sent ("não consta na base de dados", 217) as a failure.
    auto consultar = [&] {
        const TRespostasSemAviso semAviso;
        return c.consultar();
    };
    // The documents builds replaced, each consulted in turn: the first the authority authorised (with its
    // own protocol) stands for the component.
    auto consultarSubstituido = [&] {
        if (c.tabela.isEmpty() || !c.separarGuardados)
            return false;
        const TRespostasSemAviso semAviso;
        for (const QString& documento : c.separarGuardados(LerSubstituido(motor, c.tabela, c.id)))
            if (c.carregarGuardadoAParte(documento) && c.guardadoAParteAutorizado()) {
                c.adotarGuardadoAParte();
                return true;
            }
        return false;
    };

    // A document the row holds may have been sent (its answer lost, the program stopped after the send):
    // what the authority holds decides.
    bool reenviar = false;
    bool guardado = false;
    if (c.carregarGuardado && c.carregarGuardado()) {
        guardado = true;
        // Signed for the other environment (the setting switched since it was built), it never went to the
        // one in force: kept aside and built again, unless it is already out.
        const bool outroAmbiente = !c.inalteravel && c.deOutroAmbiente && c.deOutroAmbiente();
        const int consultado = outroAmbiente ? kDesconhecido : consultar();
        // A refusal of the consultation itself (a rejection, not the document's situation) says nothing of
        // the document: it is no answer about it, and it is never the row's status.
        const bool recusada = ConsultaRecusada(c.codigos, consultado);
        if (consultado == kDesconhecido || consultado == 0 || recusada) {
            // Unknown to the authority: built again, unless it is already out. Unanswered or refused: it goes
            // unchanged when it is out; in contingency a new one is built (the authority cannot be
            // reached); otherwise nothing is sent until the authority can say.
            reenviar = c.inalteravel;
            if (consultado != kDesconhecido && !c.inalteravel && !c.contingencia) {
                const int status = recusada
                                       ? (c.tabela.isEmpty() ? 0 : SituacaoGuardada(motor, c.tabela, c.id))
                                       : responder(Consultado);
                if (c.naoEnviado)
                    c.naoEnviado();
                return status;
            }
        } else {
            // Authorised: perhaps the document a build replaced, of the same key, rather than this one; when
            // so, the component holds that one now and it is what the row stores.
            if (c.codigos.Autorizou(consultado))
                consultarSubstituido();
            return responder(Consultado);
        }
    }

    if (!reenviar) {
        // The build's reads and writes and the signed document with its key commit once, before the send:
        // whatever happens to the send, the key sent is the key stored.
        const bool offline = c.contingencia && c.semEnvioEmContingencia;
        TOperacaoFiscal op(motor);
        // The document replaced may have reached the authority (its answer lost, or not yet processed).
        if (guardado && !c.tabela.isEmpty())
            GuardarSubstituido(motor, c.tabela, c.id);
        c.gerar(op);
        const int status = guardar(op, offline ? EmContingencia : Montado);
        if (offline)
            conferirGuardado(op);
        op.Concluir();
        if (offline) {
            imprimir();
            return status;
        }
    }

    const int resposta = c.enviar();
    if (duplicidade(resposta)) {
        // The authority already holds a document of this number: perhaps the one a build replaced, which
        // it authorised after all (same key or not); else its protocol is ours when key and digest are
        // the sent document's.
        if (consultarSubstituido())
            return responder(Consultado);
        if (c.codigos.Autorizou(consultar()))
            return responder(Consultado);
    }
    return responder(Enviado);
}

bool ConsultaRecusada(const TDFeCodigosStatus& codigos, int cStat) {
    return cStat != 0 && cStat != kDesconhecido && !codigos.SituacaoConsultada(cStat);
}

QString CausaDaRecusa(const TDFeCodigosStatus& codigos, int cStat, const QString& xMotivo) {
    return ConsultaRecusada(codigos, cStat) ? QString::number(cStat) + QStringLiteral(" - ") + xMotivo
                                            : QString();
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

void GuardarSubstituido(TMotorFiscal& motor, const QString& tabela, int id) {
    executar(motor, QStringLiteral("Erro ao salvar XML!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& l = op.sql(QStringLiteral("SELECT XML, XML_SUBSTITUIDO FROM ") + tabela +
                              QStringLiteral(" WHERE ID = :ID"));
        p(l, "ID").SetAsInteger(id);
        l.Open();
        if (l.Eof())
            return;
        const QByteArray atual = semDeclaracao(c(l, "XML").AsBytes());
        QByteArray guardados = semDeclaracao(c(l, "XML_SUBSTITUIDO").AsBytes());
        l.Close();
        // Every one replaced so far stays: of a number's documents, any may be the one authorised.
        if (atual.isEmpty() || guardados.contains(atual))
            return;
        guardados += atual;
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE ") + tabela +
                              QStringLiteral(" SET XML_SUBSTITUIDO = :XML WHERE ID = :ID"));
        p(q, "XML").SetAsBlob(guardados);
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

QByteArray LerSubstituido(TMotorFiscal& motor, const QString& tabela, int id) {
    return executar(motor, QStringLiteral("Erro ao carregar XML!\r"), [&](TOperacaoFiscal& op) {
        return lerColuna(op, tabela, id, QStringLiteral("XML_SUBSTITUIDO"));
    });
}

void GravarSubstituido(TMotorFiscal& motor, const QString& tabela, int id, const QByteArray& xml) {
    executar(motor, QStringLiteral("Erro ao salvar XML!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE ") + tabela +
                              QStringLiteral(" SET XML_SUBSTITUIDO = :XML WHERE ID = :ID"));
        p(q, "XML").SetAsBlob(xml);
        p(q, "ID").SetAsInteger(id);
        q.ExecSQL();
    });
}

QString AvisoAutorizadaComOutraChave(const QString& documento, const QString& chaveAutorizada,
                                     const QString& protocolo, const QString& chaveDaLinha, bool guardado) {
    const QString autorizada = QStringLiteral("A numeração d%1 está autorizada na SEFAZ com outra chave de "
                                              "acesso: %2 (protocolo %3).\r")
                                   .arg(documento, chaveAutorizada, protocolo);
    const QString situacao =
        guardado
            ? QStringLiteral("Esse documento, assinado antes por este computador, foi guardado com o seu "
                             "protocolo no lugar do documento de chave %1.\r")
                  .arg(chaveDaLinha)
            : QStringLiteral("Este computador não guarda o documento autorizado, e nada foi alterado.\r");
    return autorizada + situacao +
           QStringLiteral("O documento de chave %1, impresso ou guardado para essa numeração, não é válido.")
               .arg(chaveDaLinha);
}

} // namespace fiscal
