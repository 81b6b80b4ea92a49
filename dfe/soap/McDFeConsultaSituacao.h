#pragma once
// What the situation consultation of every family shares, written once over the family's own service
// base (the template parameter, a TDFeWebService descendant): the answer's head as results, the file
// names, the state in the SOAP header, and what the answer names (key, environment, status, protocol)
// for ConferirConsulta. A family keeps its key, its request, its protocol and event reading and how the
// answer changes its document: those differ by layout (the NF-e's state comes from the key, the CT-e
// reads a cancellation group, the MDF-e a closing event and the infrastructure's protocol). Which
// protocol stands with the answer's status is decided here, once (ConsiderarEvento, FecharSituacao).
#include "dfe/McDFeException.h"
#include "dfe/base/McDFe.h"
#include "dfe/base/McDFeDocumentos.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventoConferido.h"
#include "dfe/eventos/McDFeEventoRecebido.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "dfe/soap/McDFeWebService.h"
#include "dfe/ssl/McDFeConfianca.h"
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/xml/McXmlDocument.h"
#include "platform/util/ChaveAcesso.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

template <class TBaseFamilia> class TDFeConsultaSituacao : public TBaseFamilia {
  public:
    using TBaseFamilia::TBaseFamilia;

    void Clear() override {
        TBaseFamilia::Clear();
        this->ArqEnv = QStringLiteral("ped-sit");
        this->ArqResp = QStringLiteral("sit");
        verAplic.clear();
        cStat = 0;
        xMotivo.clear();
        Protocolo.clear();
        versao.clear();
        tpAmb = this->Configuracoes().WebServices().Ambiente();
        cUF = this->Configuracoes().WebServices().UFCodigo();
        Resposta = {};
        m_decidida = false;
        m_tomados.clear();
    }

    // The answer's events saved as files when no document of the key is loaded.
    bool ExtrairEventos = false;

    // Results of the last run.
    QString Protocolo;
    QString xMotivo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    // What the last answer named (key, environment, protocol), for ConferirConsulta.
    TDFeRespostaConsulta Resposta;
    // The environment the last request asked (tpAmb becomes the answer's).
    TMcTipoAmbiente AmbientePedido = TMcTipoAmbiente::taHomologacao;

    // A protocol of the answer that may decide the document's situation: its number, moment and message.
    struct TProtocoloSituacao {
        QString nProt;
        TDateTime dhRecbto = 0;
        QString xMotivo;
    };

  protected:
    QString GerarUFSoap() override {
        return QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
    }

    // The answer's head into the results and the message, and what it names kept in Resposta: the key
    // at its root, its environment and status, and its protocol (`xmlProtocolo` as received, `prot` as
    // read; either tells that there is one).
    template <class TRet, class TProt>
    void LerSituacao(const TRet& ret, const QString& chave, const QString& xmlProtocolo, const TProt& prot) {
        AmbientePedido = tpAmb;
        versao = ret.versao;
        tpAmb = ret.tpAmb;
        verAplic = ret.verAplic;
        cStat = ret.cStat;
        xMotivo = ret.xMotivo;
        cUF = ret.cUF;
        this->Msg = xMotivo;
        m_decidida = false;
        m_tomados.clear();
        Resposta = {chave,
                    ret.tpAmb,
                    ret.cStat,
                    !xmlProtocolo.isEmpty() || !prot.chDFe.isEmpty(),
                    {prot.chDFe, prot.tpAmb, prot.digVal, prot.cStat}};
    }

    // What decides the situation by itself, and the act it stands for.
    void DecidirSituacao(const TProtocoloSituacao& protocolo, TDFeAtoSituacao ato) {
        m_situacao = protocolo;
        m_ato = ato;
        m_decidida = true;
    }

    // The old cancellation group of the answer decides only as a cancellation of the key consulted, in the
    // environment asked, with its protocol. True when it decided.
    bool ConsiderarCancelamento(int cStatGrupo, const QString& chaveGrupo, TMcTipoAmbiente ambienteGrupo,
                                const TProtocoloSituacao& protocolo, const QString& chave,
                                const TDFeCodigosStatus& codigos) {
        if (!codigos.Cancelou(cStatGrupo) || !util::MesmaChave(chaveGrupo, chave) ||
            ambienteGrupo != AmbientePedido || protocolo.nProt.trimmed().isEmpty())
            return false;
        DecidirSituacao(protocolo, TDFeAtoSituacao::Cancelamento);
        return true;
    }

    // An event of the answer decides the situation when it decides this document (EventoDecideSituacao)
    // with its registration's protocol, and the answer's status is the one its type gives: a cancellation
    // with a cancelled status, another type (the MDF-e's closing) with a registered one. The stored status
    // is the answer's, so its protocol is the event's only with that status: an answer 100 keeps the
    // authorisation's protocol whatever event it carries. The last event that decides wins.
    // Every listed event of this document is taken only whole: its signed half names what its
    // registration names, and the event, on the answer's own tree, is one the program may take
    // (ConferirEventoListado: its signature verifies by a trusted certificate of its author, the party its
    // type allows; `destinatario` and `emitente` are the document's recipient and issuer when the family
    // holds the document), and it is as its own schema and its detail's write it (ListadoForaDoLeiaute). One
    // that is not refuses the answer when it would decide the row: nothing changed, its results those of no
    // answer, the user told why; any other is left out (not stored) and logged.
    void ConsiderarEvento(const dfe::eventos::TEventoConsultado& evento,
                          const dfe::eventos::TEventoAssinado& assinado, const TProtocoloSituacao& protocolo,
                          const QString& chave, std::initializer_list<TMcTipoEvento> tipos,
                          const dfe::eventos::TFamiliaEvento& familia, const TDFeCodigosStatus& codigos,
                          const QString& destinatario = {}, const QString& emitente = {}) {
        // An event its layouts refuse (its own schema, its detail's) was set apart when the answer was read:
        // what it says may be misread, so it decides when either half, as read, would.
        const QString foraDoLeiaute =
            assinado.listado ? this->ListadoForaDoLeiaute(*assinado.listado) : QString();
        const auto decidiria = [&](const dfe::eventos::TEventoConsultado& lido) {
            return dfe::eventos::EventoDecideSituacao(lido, chave, AmbientePedido, tipos, familia) &&
                   !protocolo.nProt.trimmed().isEmpty();
        };
        const dfe::eventos::TEventoConsultado assinadoLido{assinado.chave, assinado.tpEvento, evento.cStat,
                                                           evento.tpAmb, assinado.nSeqEvento};
        const bool decide = decidiria(evento) || (!foraDoLeiaute.isEmpty() && decidiria(assinadoLido));
        if (!decide && !util::MesmaChave(evento.chave, chave) &&
            (foraDoLeiaute.isEmpty() || !util::MesmaChave(assinado.chave, chave)))
            return;
        QString motivo = foraDoLeiaute;
        if (motivo.isEmpty())
            motivo = dfe::eventos::ConferirMetadesEvento(evento, assinado);
        if (motivo.isEmpty())
            motivo = assinado.listado ? dfe::eventos::ConferirEventoListado(
                                            *assinado.listado, familia,
                                            {chave, destinatario, this->Owner().SSL().ArquivoCA(), emitente})
                                      : QStringLiteral("o evento não está na resposta.");
        if (!motivo.isEmpty() && !decide) {
            // An event that does not decide the row (one the authority registers itself, a recipient's) is
            // left out, never stored, and costs the answer nothing.
            bool tratado = false;
            this->Owner().ChamarOnGerarLog(
                QStringLiteral("Evento %1 da chave %2 listado na consulta e não guardado: %3")
                    .arg(TpEventoToStr(evento.tpEvento), evento.chave, motivo),
                tratado);
            return;
        }
        if (!motivo.isEmpty())
            RecusarResposta(QStringLiteral("A resposta da SEFAZ lista um evento %1 que não foi considerado; "
                                           "nada foi alterado.\r\n")
                                .arg(TpEventoToStr(evento.tpEvento)) +
                            motivo);
        m_tomados.push_back(assinado.listado);
        if (!decide)
            return;
        const bool cancelamento =
            evento.tpEvento == TMcTipoEvento::teCancelamento || evento.tpEvento == TMcTipoEvento::teCancSubst;
        if (cancelamento ? codigos.Cancelou(cStat) : codigos.RegistrouEvento(cStat))
            DecidirSituacao(protocolo,
                            cancelamento ? TDFeAtoSituacao::Cancelamento : TDFeAtoSituacao::Encerramento);
    }

    // The events the answer lists (the family's proc elements under its root), in order, on its tree;
    // `i` past the last gives none.
    const TMcXmlNode* EventoListado(const dfe::eventos::TFamiliaEvento& familia, size_t i) const {
        const TMcXmlNode* raiz = this->RespostaLida();
        const TMcXmlNodeArray listados =
            raiz ? raiz->Children().FindAllByLocalName(familia.tagProc) : TMcXmlNodeArray();
        return i < listados.size() ? listados[i] : nullptr;
    }

    // Whether the `i`-th event the answer lists was checked and taken by ConsiderarEvento: only such an
    // event is stored as a file. Another document's, or one without its registration, is not this
    // document's and was never checked.
    bool EventoTomado(const dfe::eventos::TFamiliaEvento& familia, size_t i) const {
        const TMcXmlNode* listado = EventoListado(familia, i);
        return listado && std::find(m_tomados.begin(), m_tomados.end(), listado) != m_tomados.end();
    }

    // The answer refused whole: its results become those of no answer (so that nothing read before the
    // refusal is taken for it) and the user is told `motivo`.
    [[noreturn]] void RecusarResposta(const QString& motivo) {
        verAplic.clear();
        cStat = 0;
        xMotivo.clear();
        Protocolo.clear();
        Resposta = {};
        m_decidida = false;
        m_tomados.clear();
        this->Msg = motivo;
        throw EMcDFeRespostaRecusada(motivo);
    }

    // Protocolo and the message from what decided the situation, else from the document's own protocol
    // when it carries a number; `momento` takes the moment that goes with them, Resposta the act the
    // situation stands on. False when neither.
    bool FecharSituacao(const TProtocoloSituacao& doDocumento, TDateTime& momento) {
        const bool proprio = !doDocumento.nProt.trimmed().isEmpty();
        Resposta.ato = m_decidida ? m_ato : proprio ? TDFeAtoSituacao::Protocolo : TDFeAtoSituacao::Nenhum;
        if (!m_decidida && !proprio)
            return false;
        const TProtocoloSituacao& p = m_decidida ? m_situacao : doDocumento;
        Protocolo = p.nProt;
        momento = p.dhRecbto;
        this->Msg = p.xMotivo;
        return true;
    }

  private:
    TProtocoloSituacao m_situacao;
    TDFeAtoSituacao m_ato = TDFeAtoSituacao::Nenhum;
    bool m_decidida = false;
    // The listed events ConsiderarEvento checked and took, in the answer's tree.
    std::vector<const TMcXmlNode*> m_tomados;
};
