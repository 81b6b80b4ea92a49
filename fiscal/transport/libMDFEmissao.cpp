// Taking a stored manifest to the tax authority and back: the component for the shop, the build, the
// send, the consultation and the storing of the answer.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "dfe/base/McDFeConfiguracoes.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "fiscal/comum/CicloEmissao.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "mdfe/services/McMDFeWebServices.h"
#include "mdfe/services/distribuicao/McMDFeDistribuicao.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#include "mdfe/services/eventos/McMDFeServicosEventos.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"

#include <cmath>

using fiscal::c;
using fiscal::executar;
using fiscal::p;
using namespace mdfe;

// Describes this document family through callbacks and hands them to the shared
// fiscal::ConfigurarMc together with the component. The callbacks capture mc and this by
// reference, so they are only valid during this call. No component is kept between operations:
// each operation in this class that talks to the authority creates its own and has to run this on
// it.
bool TMDF::ConfigurarMc(TMcMDFe& mc) {
    fiscal::TConfiguracaoFamilia familia;
    familia.geral = [&](TConfiguracoes&) {
        mc.Configuracoes().Geral().SetVersaoDF(TVersaoMDFe::ve300);
        // Every answer is shown, in production as in homologation.
        mc.Configuracoes().WebServices().SetVisualizar(true);
        // The technician's code comes from the settings; the writer only writes its hash.
        const fiscal::TRespTecnico rt = fiscal::RespTecnico();
        // MontarMDFe reads the same RespTecnico settings for the document's idCSRT. The two must
        // agree, because the hash is made from the CSRT that belongs to that id.
        mc.Configuracoes().RespTec().SetIdCSRT(rt.idCSRT);
        mc.Configuracoes().RespTec().SetCSRT(rt.CSRT);
    };
    // This sets the emission form of the component. The tpEmis inside the document is chosen
    // separately, in MontarMDFe, from NF_Contigencia.
    familia.contingencia = [&](TConfiguracoes& cfg) { cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCRS); };
    familia.arquivos = [&](TConfiguracoes&, const QString& raiz) {
        auto& arq = mc.Configuracoes().Arquivos();
        arq.SetSalvar(true);
        arq.SetSepararPorMes(true);
        arq.SetSepararPorModelo(true);
        arq.SetSalvarEvento(true);
        // Only what the authority answered is written: a signed manifest never sent (its store failed,
        // or it is built again) leaves no file behind.
        arq.SetSalvarApenasMDFeProcessados(true);
        // With no root folder the paths are left as they were, but the saving switches above are
        // already set.
        if (raiz.isEmpty())
            return;
        arq.SetPathSalvar(fiscal::Subpasta(raiz, QStringLiteral("MDFe")));
        arq.SetPathMDFe(fiscal::Subpasta(raiz, QStringLiteral("MDFe")));
        arq.SetPathEvento(fiscal::Subpasta(raiz, QStringLiteral("Evento")));
    };
    familia.pastaSchemas = QStringLiteral("MDFe");
    familia.ajustar = [&] {
        // The hook is optional, and an unset one must not be called.
        if (AjustarComponente)
            AjustarComponente(mc);
    };
    TDateTime vencimento = 0;
    return fiscal::ConfigurarMc(mc, familia, vencimento);
}

// The order matters. The document has to be complete before Assinar, because the signature's
// digest covers its content and a field changed later would no longer match. Validation comes
// after signing, since the MDF-e schema requires the signature element.
void TMDF::GerarMDFe(TMcMDFe& mc, bool validar) {
    TManifesto& m = mc.Manifestos().Add();
    MontarMDFe(m.MDFe());
    ConfigurarMc(mc);
    mc.Manifestos().Assinar();
    if (validar)
        mc.Manifestos().Validar();
}

// Returns the access key of the first manifest, or an empty text when there is none or the check
// fails. The Id is the key behind a four-character prefix, so "MDFe" plus 44 digits gives just the
// digits. The check may also raise, which SalvarRetorno and Transmitir treat as no key.
QString TMDF::chaveValida(TMcMDFe& mc) {
    if (mc.Manifestos().Count() == 0)
        return {};
    const QString chave = mc.Manifestos()[0].MDFe().infMDFe.Id.mid(4, 44);
    return TKdBase::ValidarChaveAcesso(chave, false) ? chave : QString();
}

namespace {

// The processed event the component made for this event, checked: only an event the authority took
// (135, 136) whose return named this manifest has one; anything else raises, so no row is stored for it.
QByteArray eventoProcessado(const TInfEventoCollectionItem& item) {
    const TRetInfEvento& r = item.RetInfEvento;
    const QString xml = r.XML.trimmed();
    // Both tests must pass: code 135 with an empty XML still raises. When the authority gave no
    // reason, the message names the manifest's key instead.
    if ((r.cStat != 135 && r.cStat != 136) || !xml.startsWith(u'<'))
        throw EMcMDFeException(QStringLiteral("Retorno do evento não recebido: ") +
                               (r.xMotivo.isEmpty()
                                    ? QStringLiteral("nenhum retorno para o MDF-e ") + item.InfEvento.chMDFe
                                    : r.xMotivo));
    return xml.toUtf8();
}

// Empty when the answer is the first manifest's own: after a send, the protocol attached to it; after a
// consultation, the answer's key, environment and protocol.
QString conferirRetorno(TMcMDFe& mc, int modo) {
    // An empty result means accepted, so the missing manifest must return a text. The test also
    // protects the read of index 0 below.
    if (mc.Manifestos().Count() == 0)
        return QStringLiteral("Nenhum MDF-e carregado.");
    const TManifesto& m = mc.Manifestos()[0];
    // The digest ties the answer to this exact signed content, which the key alone cannot do: the
    // same key can be signed again over changed data.
    const TDFeDocumentoConferido documento{m.NumID(), m.AmbienteDFe(), true, m.DigestDFe()};
    // A consultation's digest is compared without regard to case, while the one received after a
    // send must match exactly.
    if (modo == 2)
        return ConferirConsulta(documento, mc.WebServices().Consulta().Resposta, TMcMDFe::CodigosStatus(),
                                TDFeDigest::IgnorarCaixa);
    // After a send: the protocol attached to the manifest, else (a denial the reception does not attach)
    // what the reception's answer named.
    const TProcDFe& p = m.MDFe().procMDFe;
    TDFeProtocoloConferido protocolo{p.chDFe, p.tpAmb, p.digVal, p.cStat};
    const TMDFeRecepcao& r = mc.WebServices().Enviar();
    // The fallback is limited to codes that do not authorise. An authorisation with no protocol
    // attached keeps its empty key and goes to ConferirProtocolo that way, instead of borrowing
    // data from the reception's answer.
    if (protocolo.chDFe.isEmpty() && r.RetornoSincrono && !TMcMDFe::CodigosStatus().Autorizou(r.cStat)) {
        const TProcDFe& s = r.RetornoSincrono->protMDFe;
        protocolo = {s.chDFe, s.tpAmb, s.digVal, s.cStat};
    }
    return ConferirProtocolo(documento, protocolo, TMcMDFe::CodigosStatus(), TDFeDigest::Exato);
}

} // namespace

// Stores the outcome of one step in the row. modo selects its source: 1 is the send, 2 the
// consultation, and 3 a contingency issue that has no answer yet and is stored as 99. The three
// answer fields are cleared first, so nothing from an earlier document is stored with this one.
// The result says whether there was XML to store, not whether the authority accepted the manifest.
bool TMDF::SalvarRetorno(TMcMDFe& mc, int modo, const QString& chaveReserva) {
    CSTAT = 0;
    NPROT.clear();
    XMOTIVO.clear();
    QString chave;
    try {
        // A key check that raises counts as no key, so the answer can still be stored, with
        // chaveReserva in its place.
        chave = chaveValida(mc);
    } catch (const std::exception&) {
    }
    CHAVE = chave.isEmpty() ? chaveReserva : chave;
    if (modo == 1) {
        const TMDFeRecepcao& r = mc.WebServices().Enviar();
        CSTAT = r.cStat;
        XMOTIVO = r.xMotivo;
        NPROT = r.Protocolo;
    } else if (modo == 2) {
        const auto& r = mc.WebServices().Consulta();
        CSTAT = r.cStat;
        XMOTIVO = r.xMotivo;
        NPROT = r.Protocolo;
    } else if (modo == 3) {
        CSTAT = 99;
        XMOTIVO = QStringLiteral("Gerada em contigência, transmitir o mais rápido possível!");
    }
    // An answer that changes the manifest (authorised, cancelled, closed ...) is stored only for the
    // manifest itself: its key and environment, and the digest of its signature.
    if ((modo == 1 || modo == 2) && TMcMDFe::CodigosStatus().MudaDocumento(CSTAT)) {
        // On a mismatch nothing is written, so the row keeps its previous state. CSTAT goes back
        // to 0, which is what the salvar step in Transmitir then reports.
        const QString erro = conferirRetorno(mc, modo);
        if (!erro.isEmpty()) {
            Dialogos::atual().MostrarAviso(
                QStringLiteral("O retorno da SEFAZ não foi guardado, pois não é do MDF-e enviado!\r") + erro);
            CSTAT = 0;
            NPROT.clear();
            XMOTIVO.clear();
            return false;
        }
    }
    // Without a status code there was no usable answer, so this text replaces whatever reason the
    // service left. modo 0 expects no answer and keeps the empty reason.
    if (modo > 0 && CSTAT == 0)
        XMOTIVO = QStringLiteral("Falha na Transmissão");
    QString xml;
    try {
        if (mc.Manifestos().Count() > 0)
            xml = mc.Manifestos()[0].XMLOriginal();
    } catch (const std::exception&) {
        xml.clear();
    }
    // The state and its document go in one commit: they belong together. Each step keeps its message.
    executar(*this, QString(), [&](TOperacaoFiscal&) {
        // ID_MDF decides which row is written, so it must be right before this method is called.
        fiscal::GravarRetorno(*this, QStringLiteral("MDF"), ID_MDF, {CHAVE, CSTAT, XMOTIVO, NPROT});
        // An empty XML is skipped so that it cannot replace the document already stored.
        if (!xml.isEmpty())
            fiscal::GravarXML(*this, QStringLiteral("MDF"), ID_MDF, xml.toUtf8());
    });
    return !xml.isEmpty();
}

// Reads the document of row ID_MDF and, as a side effect, takes CHAVE from the same row. When the
// row does not exist, xml is empty and CHAVE keeps its earlier value. A column holding only blanks
// also returns false, although xml then contains those blanks.
bool TMDF::CarregarXML(QByteArray& xml) {
    xml.clear();
    executar(*this, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML, CHAVE FROM MDF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_MDF);
        q.Open();
        if (q.IsEmpty())
            return;
        CHAVE = c(q, "CHAVE").AsString();
        xml = c(q, "XML").AsBytes();
    });
    return !xml.trimmed().isEmpty();
}

// Describes each step of the issue as a callback and lets fiscal::EmitirDocumento run them. The
// steps share mc, damdfe and id by reference, so ciclo must not outlive this call. They also
// communicate through members: ID_MDF selects the row and CSTAT carries the result.
void TMDF::Transmitir(int id, int status) {
    ID_MDF = id;
    // 99 is the code SalvarRetorno writes for modo 3. While NF_Contigencia is on, such a manifest
    // stops here with nothing loaded or sent. Once the setting is off, the same call continues
    // with inalteravel true and contingencia false.
    if (status == 99 && Config->NF_Contigencia()) {
        Dialogos::atual().MostrarAviso(QStringLiteral(
            "O sistema se encontra em modo de \"CONTIGÊNCIA\", favor entrar em contato com o suporte e "
            "solicitar a alteração do modo de emissão fiscal para \"NORMAL\"!"));
        return;
    }
    TMcMDFe mc;
    TMcMDFeDAMDFeRL damdfe;
    ConfigurarDAMDFE(damdfe);
    mc.SetDAMDFE(&damdfe);
    fiscal::TCicloEmissao ciclo;
    ciclo.codigos = TMcMDFe::CodigosStatus();
    // The contingency manifest was printed: it goes out as it was generated.
    ciclo.inalteravel = status == 99;
    ciclo.contingencia = Config->NF_Contigencia();
    ciclo.semEnvioEmContingencia = true;
    ciclo.carregarGuardado = [&] {
        QByteArray xml;
        // ID_MDF is a member that the other methods also use, so each step that reads or writes
        // the row sets it again from id.
        ID_MDF = id;
        if (!CarregarXML(xml))
            return false;
        mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
        QString chave;
        try {
            chave = chaveValida(mc);
        } catch (const std::exception&) {
        }
        // A stored document without a valid key is removed again, so returning false leaves the
        // list empty for a later step.
        if (chave.isEmpty()) {
            mc.Manifestos().Clear();
            return false;
        }
        ConfigurarMc(mc);
        return true;
    };
    ciclo.consultar = [&] {
        try {
            mc.Consultar();
        } catch (const std::exception&) {
            // A key the authority does not know raises too; the consultation keeps its status.
        }
        return mc.WebServices().Consulta().cStat;
    };
    ciclo.gerar = [&](TOperacaoFiscal&) {
        // carregarGuardado may have loaded a manifest. Without this Clear the new one would land
        // at index 1, while chaveValida and SalvarRetorno read index 0.
        mc.Manifestos().Clear();
        ID_MDF = id;
        GerarMDFe(mc, true);
        ID_MDF = id;
    };
    ciclo.enviar = [&] {
        // Its key and emission type unchanged.
        if (status == 99)
            mc.Configuracoes().Geral().SetFormaEmissao(TMcTipoEmissao::teOffLine);
        try {
            mc.Enviar(QStringLiteral("1"), false, false);
        } catch (const std::exception&) {
            // What the send service holds is stored; no status is "Falha na Transmissão".
        }
        return mc.WebServices().Enviar().cStat;
    };
    ciclo.salvar = [&](int modo) {
        ID_MDF = id;
        // CSTAT is read only after this call, because SalvarRetorno sets it, and sets it to 0 when
        // the answer belongs to another manifest.
        SalvarRetorno(mc, modo, QString());
        return CSTAT;
    };
    // Printed once the answer is stored: a printer fault never costs the authorisation.
    ciclo.imprimir = [&] { imprimirManifestos(mc, damdfe); };
    fiscal::EmitirDocumento(*this, ciclo);
}

// Consults the manifest of row ID_MDF and stores the answer as modo 2. Unlike the consultation
// step in Transmitir, an exception from the service is not caught here, so it reaches the caller
// and the row stays as it was.
void TMDF::Consultar() {
    QByteArray xml;
    if (!CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML não encotrado!"));
        return;
    }
    TMcMDFe mc;
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
    ConfigurarMc(mc);
    mc.Consultar();
    SalvarRetorno(mc, 2, QString());
}

// Sends the closing event, stores the new status and the event, then goes on to the printing. A
// refusal does not end the method: it is shown, and its status code decides what is stored.
void TMDF::Encerrar() {
    QByteArray xml;
    CarregarXML(xml);
    TMcMDFe mc;
    ConfigurarMc(mc);
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
    // The result of CarregarXML is not tested above, so this count detects a missing document
    // before index 0 is read.
    if (mc.Manifestos().Count() == 0)
        throw EDatabaseError(QStringLiteral("XML do MDF-e não encontrado!"));
    const TMDFe& doc = mc.Manifestos()[0].MDFe();
    if (doc.infDoc.infMunDescarga.Count() == 0)
        throw EDatabaseError(QStringLiteral("O MDF-e não tem município de descarga!"));
    // The closing is declared at the first unloading municipality, even when the manifest lists
    // several.
    const int cMun = doc.infDoc.infMunDescarga.GetItem(0)->cMunDescarga;

    mc.EventoMDFe().Evento.Clear();
    auto* item = mc.EventoMDFe().Evento.New();
    TInfEvento& ev = item->InfEvento;
    ev.chMDFe = chaveValida(mc);
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = QDateTimeToDateTime(Relogio::atual().agora());
    ev.tpEvento = TMcTipoEvento::teEncerramento;
    ev.nSeqEvento = 1;
    ev.detEvento.nProt = doc.procMDFe.nProt;
    // A TDateTime holds the day in its whole part and the time in its fraction, so 45000.75
    // becomes 45000, the same day at midnight.
    ev.detEvento.dtEnc = std::floor(ev.dhEvento);
    // IBGE municipality codes have seven digits and begin with the two of the state: 3550308 /
    // 100000 gives 35.
    ev.detEvento.cUF = cMun / 100000;
    ev.detEvento.cMun = cMun;
    TMDFeEnvEvento& servico = mc.WebServices().EnvEvento();
    QByteArray evento;
    try {
        mc.EnviarEvento(1);
        // This check sits inside the try, so a refusal that EnviarEvento reports without raising
        // is handled like one that raises.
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
    // When no answer was received the status stays 0, which matches none of the codes below, and
    // nothing is stored.
    int status = servico.EventoRetorno ? servico.EventoRetorno->cStat : 0;
    QString motivo = servico.EventoRetorno ? servico.EventoRetorno->xMotivo : QString();
    // 631 is stored as 135 with the matching text, so a closing the authority already holds also
    // closes the row. The XML kept for it is the returned answer.
    if (status == 631) {
        status = 135;
        motivo = QStringLiteral("Evento registrado e vinculado ao MDF-e");
    }
    if ((status == 101 || status == 132 || status == 135) && !evento.isEmpty()) {
        CSTAT = status;
        XMOTIVO = motivo;
        // A failed update is only shown. The event is still saved afterwards, so the authority's
        // answer is not lost along with the status.
        try {
            executar(*this, QStringLiteral("Erro ao Atualizar status do MDF!\r"), [&](TOperacaoFiscal& op) {
                TSQLQuery& u = op.sql(
                    QStringLiteral("UPDATE MDF SET CSTAT = :CSTAT, XMOTIVO = :XMOTIVO WHERE ID = :ID"));
                p(u, "CSTAT").SetAsInteger(CSTAT);
                p(u, "XMOTIVO").SetAsString(XMOTIVO);
                p(u, "ID").SetAsInteger(ID_MDF);
                u.ExecSQL();
            });
        } catch (const std::exception& e) {
            Dialogos::atual().MostrarAviso(MensagemDe(e));
        }
        salvarEvento(QStringLiteral("Erro ao salvar evento de encerramento!\r"), evento);
    }
    TMcMDFeDAMDFeRL damdfe;
    ConfigurarDAMDFE(damdfe);
    mc.SetDAMDFE(&damdfe);
    imprimirEventos(mc, damdfe);
}

// Returns false only for invalid input, before anything is read or sent. A missing document or a
// refused event raises, so true means the inclusion was accepted and passed on to be stored.
bool TMDF::IncluirCondutor(const QString& nome, const QString& cpf) {
    const QString digitos = TKdBase::ExtrairNumeros(cpf, true);
    // The length test admits only a CPF: a 14-digit CNPJ is turned away before the validator sees
    // it.
    if (nome.trimmed().isEmpty() || digitos.size() != 11 || !TKdBase::ValidarCNPJ_CPF(digitos, false)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Informe o nome e um CPF válido do condutor!"));
        return false;
    }
    QByteArray xml;
    CarregarXML(xml);
    // Each inclusion of the manifest takes the next sequence number.
    int anteriores = 0;
    executar(*this, QStringLiteral("Erro ao buscar eventos do MDF!\r"), [&](TOperacaoFiscal& op) {
        // Inclusions are recognised by this literal tag in the stored XML, so the XML must keep it
        // unbroken. Refused ones are never stored and use up no number.
        TSQLQuery& q = op.sql(QStringLiteral("SELECT COUNT(*) AS N FROM MDF_EVENTOS WHERE ID_MDF = :ID AND "
                                             "XML CONTAINING '<tpEvento>110114</tpEvento>'"));
        p(q, "ID").SetAsInteger(ID_MDF);
        q.Open();
        anteriores = c(q, "N").AsInteger();
        q.Close();
    });
    TMcMDFe mc;
    ConfigurarMc(mc);
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
    if (mc.Manifestos().Count() == 0)
        throw EDatabaseError(QStringLiteral("XML do MDF-e não encontrado!"));
    mc.EventoMDFe().Evento.Clear();
    auto* item = mc.EventoMDFe().Evento.New();
    TInfEvento& ev = item->InfEvento;
    ev.chMDFe = chaveValida(mc);
    ev.dhEvento = QDateTimeToDateTime(Relogio::atual().agora());
    ev.tpEvento = TMcTipoEvento::teInclusaoCondutor;
    // With two inclusions stored this one is number 3; with none it is number 1.
    ev.nSeqEvento = anteriores + 1;
    ev.detEvento.xNome = nome.trimmed();
    ev.detEvento.CPF = digitos;
    mc.EnviarEvento(1);
    salvarEvento(QStringLiteral("Erro ao salvar evento de inclusão de condutor!\r"), eventoProcessado(*item));
    return true;
}

// Used by closing, driver inclusion and cancellation. The row is tied to the manifest through
// ID_MDF, and its date is the database server's, not the one from Relogio. IncluirCondutor later
// counts these rows.
void TMDF::salvarEvento(const QString& mensagem, const QByteArray& xml) {
    executar(*this, mensagem, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(
            QStringLiteral("INSERT INTO MDF_EVENTOS (ID_MDF, DATA, XML) VALUES (:ID, CURRENT_DATE, :XML)"));
        p(q, "ID").SetAsInteger(ID_MDF);
        p(q, "XML").SetAsBlob(xml);
        q.ExecSQL();
    });
}

void TMDF::Cancelar() {
    QString justificativa = QStringLiteral("MDF Cancelada devido a erro nos dados.");
    // The variable goes in with a default reason and comes back with the user's text. Declining
    // ends the method before anything is loaded or sent.
    if (!Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Cancelamento de MDF"),
                                      QStringLiteral("Digite a justificativa..."), justificativa, false))
        return;
    QByteArray xml;
    CarregarXML(xml);
    TMcMDFe mc;
    ConfigurarMc(mc);
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
    mc.EventoMDFe().Evento.Clear();
    auto* item = mc.EventoMDFe().Evento.New();
    item->InfEvento.dhEvento = QDateTimeToDateTime(Relogio::atual().agora());
    item->InfEvento.tpEvento = TMcTipoEvento::teCancelamento;
    item->InfEvento.nSeqEvento = 1;
    item->InfEvento.detEvento.xJust = justificativa;
    mc.EnviarEvento(1);
    // The argument is evaluated first, so a refused cancellation raises before the insert starts.
    salvarEvento(QStringLiteral("Erro ao salvar evento de cancelamento!\r"), eventoProcessado(*item));
}
