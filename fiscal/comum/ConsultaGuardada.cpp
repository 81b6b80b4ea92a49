/*
 * Judges what a consultation may change in a stored row, and tells from the row whether its
 * document is cancelled or closed. Both start from the CSTAT read by SituacaoGuardada.
 * SituacaoDaLinha adds to it what the stored event XMLs prove, each read by SituacaoDoEvento.
 * ConsultaMudaLinha weighs the stored status against the answer through the family's
 * TDFeCodigosStatus; it writes nothing to the database, but may replace the caller's cStat and
 * xMotivo, so the caller must store the values as they stand after the call.
 */
#include "fiscal/comum/ConsultaGuardada.h"

#include "dfe/eventos/McDFeEventos.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/SituacaoImpressa.h"
#include "platform/core/Dialogos.h"
#include "platform/util/ChaveAcesso.h"

#include <QStringList>

#include <exception>
#include <utility>
#include <vector>

namespace fiscal {

namespace {

// What the act `ato` of the answer lacked for its status `cStat`, or that the row does not move back.
QString motivoRecusa(const TDFeCodigosStatus& codigos, int cStat, TDFeAtoSituacao ato) {
    // Each text ends its article with a bare "d" before %1, so "a NF-e" reads "da NF-e". The
    // marker stays unfilled here because the callers append text with markers of their own and
    // fill them all in one arg call.
    const TDFeAtoSituacao exigido = codigos.AtoDaSituacao(cStat);
    if (ato == exigido)
        return QStringLiteral("A consulta não muda a situação já registrada d%1");
    if (exigido == TDFeAtoSituacao::Cancelamento)
        return QStringLiteral("A consulta respondeu o cancelamento d%1 sem o seu evento de cancelamento");
    if (exigido == TDFeAtoSituacao::Encerramento)
        return QStringLiteral("A consulta respondeu o encerramento d%1 sem o seu evento de encerramento");
    return QStringLiteral("A consulta não trouxe a situação d%1 com o seu protocolo");
}

// The authority's text as it came (taken in one pass, never read as a format).
QString retorno(int cStat, const QString& xMotivo) {
    // Status 0 means no status came, so the text stands alone without a "0 - " before it.
    return cStat == 0 ? xMotivo : QString::number(cStat) + QStringLiteral(" - ") + xMotivo;
}

} // namespace

int SituacaoGuardada(TMotorFiscal& motor, const QString& tabela, int id) {
    return ler(motor, QStringLiteral("Erro ao carregar o status!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT CSTAT FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
        // A table name cannot be a bound parameter, so it is joined into the text and must be a
        // fixed name of the program; the id is bound.
        p(q, "ID").SetAsInteger(id);
        q.Open();
        // A missing row reads as 0, which the caller cannot tell from a stored 0.
        return q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
    });
}

// The stored events count as well as CSTAT: a row whose status is still the authorised one is
// cancelled once a registered cancellation is among them.
bool LinhaCancelada(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos) {
    return SituacaoDaLinha(motor, tabela, id, codigos).Cancelada;
}

// The status gives the first answer and the events can add a flag to it; an event that proves
// nothing takes none away.
TSituacaoImpressa SituacaoDaLinha(TMotorFiscal& motor, const QString& tabela, int id,
                                  const TDFeCodigosStatus& codigos) {
    const int guardado = SituacaoGuardada(motor, tabela, id);
    TSituacaoImpressa situacao{codigos.Cancelou(guardado), codigos.Fechado(guardado)};
    // The documents' tables each keep their events beside them, under fixed names.
    static const QStringList comEventos{QStringLiteral("NF"), QStringLiteral("CTE"), QStringLiteral("CTEOS"),
                                        QStringLiteral("MDF")};
    // Another table has no events query to run, so its status alone decides.
    if (!comEventos.contains(tabela))
        return situacao;
    const auto [chave, eventos] =
        ler(motor, QStringLiteral("Erro ao carregar os eventos!\r"), [&](TOperacaoFiscal& op) {
            // For NF this joins NF_EVENTOS on E.ID_NF = D.ID. A document without events gives no
            // row: the key stays empty, the loop below does not run, and the status decides alone.
            TSQLQuery& q =
                op.sql(QStringLiteral("SELECT D.CHAVE, E.XML FROM ") + tabela + QStringLiteral(" D JOIN ") +
                       tabela + QStringLiteral("_EVENTOS E ON E.ID_") + tabela +
                       QStringLiteral(" = D.ID WHERE D.ID = :ID ORDER BY E.ID"));
            p(q, "ID").SetAsInteger(id);
            q.Open();
            std::pair<QString, std::vector<QByteArray>> r;
            for (; !q.Eof(); q.Next()) {
                r.first = c(q, "CHAVE").AsString().trimmed();
                r.second.push_back(c(q, "XML").AsBytes());
            }
            return r;
        });
    for (const QByteArray& xml : eventos) {
        const TSituacaoImpressa evento = SituacaoDoEvento(xml, chave);
        situacao.Cancelada = situacao.Cancelada || evento.Cancelada;
        // A closing marks only a family that has one.
        situacao.Encerrada = situacao.Encerrada || (evento.Encerrada && tabela == QStringLiteral("MDF"));
    }
    // A cancelled document is void: no closing is marked on it.
    if (situacao.Cancelada)
        situacao.Encerrada = false;
    return situacao;
}

// Both flags stay false unless the XML proves a registered event of this very key: the key, the
// root's name, the registration and the event's own key are checked in turn before the type is
// read.
TSituacaoImpressa SituacaoDoEvento(const QByteArray& xml, const QString& chave) {
    using namespace dfe::xml;
    TSituacaoImpressa situacao;
    // Without a full key no event could be tied to the document, so nothing is parsed.
    if (util::TextoChave(chave).size() != 44)
        return situacao;
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(xml, TTipoXmlExterno::DocumentoFiscal);
        const TMcXmlNode* raiz = doc.Root();
        if (!raiz)
            return situacao;
        const QString nome = raiz->GetLocalName();
        const TMcXmlNode* evento = raiz;
        bool registrado = true; // a summary is the authority's own word: it lists registered events only
        // The processed event holds the signed request and the authority's answer side by side;
        // the first of each is taken. "retEvento" does not start with "evento", so the two tests
        // cannot claim the same child.
        if (nome.startsWith(QStringLiteral("procEvento"))) {
            const TMcXmlNode* assinado = nullptr;
            const TMcXmlNode* registro = nullptr;
            for (const auto& filho : raiz->Children()) {
                const QString f = filho->GetLocalName();
                if (!assinado && f.startsWith(QStringLiteral("evento")))
                    assinado = filho.get();
                else if (!registro && f.startsWith(QStringLiteral("retEvento")))
                    registro = filho.get();
            }
            // From here `evento` is the signed request's infEvento; for a summary it remains the
            // root, which carries the same fields itself.
            evento = Filho(assinado, "infEvento");
            const TMcXmlNode* resposta = Filho(registro, "infEvento");
            const QString tipoRegistrado = Texto(resposta, "tpEvento");
            // The answer must carry a registering status and, when it names a type, the type that
            // was requested; an answer that leaves the type out is accepted.
            registrado = resposta && dfe::eventos::EventoRegistrado(Inteiro(resposta, "cStat")) &&
                         (tipoRegistrado.isEmpty() || tipoRegistrado == Texto(evento, "tpEvento"));
        } else if (nome != u"resEvento") {
            return situacao;
        }
        const QString tipo = Texto(evento, "tpEvento");
        QString chaveEvento;
        // Each family names its key field differently; the first one filled is the event's key.
        for (const char* campo : {"chNFe", "chCTe", "chMDFe"})
            if (chaveEvento.isEmpty())
                chaveEvento = Texto(evento, campo);
        if (!registrado || !util::MesmaChave(chaveEvento, chave))
            return situacao;
        // Type 110112 depends on the family: under procEventoNFe or resEvento it cancels, under
        // procEventoMDFe it closes, and under any other processed event it sets neither flag. Type
        // 110111 cancels in each of them.
        const bool manifesto = nome == u"procEventoMDFe";
        const bool nota = nome == u"procEventoNFe" || nome == u"resEvento";
        situacao.Cancelada = tipo == u"110111" || (nota && tipo == u"110112");
        situacao.Encerrada = manifesto && tipo == u"110112";
    } catch (const std::exception&) {
        // An event that cannot be read proves nothing, and the caller's loop goes on to the next
        // one.
        return {};
    }
    return situacao;
}

// A pending row is settled first, because that step may lower the answer to what its protocol
// proves; the two tests after it then judge the cStat left by that step.
bool ConsultaMudaLinha(TMotorFiscal& motor, const QString& tabela, int id, const TDFeCodigosStatus& codigos,
                       int& cStat, QString& xMotivo, const TAtoConsultado& consultado,
                       const QString& documento) {
    const int guardado = SituacaoGuardada(motor, tabela, id);
    const TDFeAtoSituacao ato = consultado.ato;
    if (!codigos.MudaDocumento(guardado)) {
        const int provado = codigos.SituacaoProvada(cStat, ato, consultado.cStatProtocolo);
        if (provado != cStat) {
            // The notice is built before the assignments below: it quotes the answer as it came,
            // which they overwrite.
            Dialogos::atual().MostrarAviso(
                (motivoRecusa(codigos, cStat, ato) +
                 QStringLiteral("; %2 ficou com a autorização do seu protocolo.\rRetorno da SEFAZ: %3"))
                    .arg(documento, documento, retorno(cStat, xMotivo)));
            cStat = provado;
            xMotivo = consultado.xMotivoProtocolo;
        }
    }
    if (codigos.ConsultaMudaGuardado(guardado, cStat, ato))
        return true;
    // An answer that repeats what the row holds is no news: false without a notice. Any other
    // refusal reaches the notice below.
    if (codigos.ConfirmaGuardado(guardado, cStat))
        return false;
    Dialogos::atual().MostrarAviso(
        (motivoRecusa(codigos, cStat, ato) +
         QStringLiteral("; %2 ficou como estava (status %3).\rRetorno da SEFAZ: %4"))
            .arg(documento, documento, QString::number(guardado), retorno(cStat, xMotivo)));
    return false;
}

} // namespace fiscal
