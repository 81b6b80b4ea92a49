// The CT-e at the authority: the component set up from the shop's settings, the document built and
// signed, sent, the answer and the XML stored, and the consultation of a sent CT-e.
#include "app/config/libConfig.h"
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeConsultaEvento.h"
#include "cte/services/McCTeRecepcao.h"
#include "cte/services/McCTeWebServices.h"
#include "fiscal/comum/ConferirProtocolo.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"

#include <QBuffer>

using namespace cte;
using fiscal::executar;
using fiscal::p;

namespace {

int ambiente(TMcTipoAmbiente a) {
    return a == TMcTipoAmbiente::taProducao ? 1 : 2;
}

} // namespace

bool TCTE::ConfigurarMc(TMcCTe& mc) {
    fiscal::TConfiguracaoFamilia cte;
    cte.geral = [&](TConfiguracoes&) {
        TGeralConfCTe& geral = mc.Configuracoes().Geral();
        geral.SetModeloDF(TModeloCTe::moCTe);
        geral.SetVersaoDF(TVersaoCTe::ve400);
        // An authorisation is attached only when its digest is the signed document's.
        geral.SetValidarDigest(true);
        const fiscal::TRespTecnico resp = fiscal::RespTecnico();
        mc.Configuracoes().RespTec().SetIdCSRT(resp.idCSRT);
        mc.Configuracoes().RespTec().SetCSRT(resp.CSRT);
    };
    cte.contingencia = [&](TConfiguracoes& cfg) { cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCRS); };
    cte.arquivos = [&](TConfiguracoes&, const QString& raiz) {
        TArquivosConfCTe& arq = mc.Configuracoes().Arquivos();
        arq.SetSalvarEvento(true);
        if (raiz.isEmpty())
            return;
        arq.SetPathCTe(fiscal::Subpasta(raiz, QStringLiteral("CTe")));
        arq.SetPathSalvar(fiscal::Subpasta(raiz, QStringLiteral("CTe")));
        arq.SetPathEvento(fiscal::Subpasta(raiz, QStringLiteral("Evento")));
    };
    cte.pastaSchemas = QStringLiteral("CTe");
    cte.ajustar = [&] {
        if (AjustarComponente)
            AjustarComponente(mc);
    };
    TDateTime vencimento = 0;
    return fiscal::ConfigurarMc(mc, cte, vencimento);
}

void TCTE::GerarCTe(TMcCTe& mc, bool validar) {
    const int id = ID_CTE;
    ConfigurarMc(mc);
    Conhecimento& d = mc.Conhecimentos().Add();
    MontarCTe(d.CTe());
    ID_CTE = id;
    mc.Conhecimentos().Assinar();
    if (validar)
        mc.Conhecimentos().Validar();
}

QString TCTE::conferirAutorizacao(TMcCTe& mc, int modo) {
    fiscal::TDocumentoEnviado documento;
    documento.tpAmb = Config->NF_AmbienteProducao() ? 1 : 2;
    if (mc.Conhecimentos().Count() > 0) {
        const TCTe& doc = mc.Conhecimentos().GetItem(0).CTe();
        documento.chave = doc.infCTe.Id;
        documento.tpAmb = ambiente(doc.ide.tpAmb);
        documento.digest = doc.signature.DigestValue;
    }
    fiscal::TProtocoloRecebido protocolo;
    const TProcCTe* proc = nullptr;
    if (mc.Conhecimentos().Count() > 0)
        proc = &mc.Conhecimentos().GetItem(0).CTe().procCTe;
    if (proc) {
        protocolo.chave = proc->chCTe;
        protocolo.tpAmb = ambiente(proc->tpAmb);
        protocolo.digVal = proc->digVal;
    }
    Q_UNUSED(modo);
    return fiscal::ConferirProtocolo(documento, protocolo);
}

bool TCTE::SalvarRetorno(TMcCTe& mc, int modo, const QString& chave) {
    CSTAT = 0;
    NPROT.clear();
    XMOTIVO.clear();
    const bool temDocumento = mc.Conhecimentos().Count() > 0;
    if (modo == 1 && temDocumento) {
        const TProcCTe& proc = mc.Conhecimentos().GetItem(0).CTe().procCTe;
        CSTAT = proc.cStat;
        NPROT = proc.nProt;
        XMOTIVO = proc.xMotivo;
    } else if (modo == 2) {
        CSTAT = mc.WebServices().Consulta->cStat;
        NPROT = mc.WebServices().Consulta->Protocolo;
        XMOTIVO = mc.WebServices().Consulta->xMotivo;
    }
    if ((modo == 1 || modo == 2) && CSTAT == 0)
        XMOTIVO = QStringLiteral("Falha na Transmissão");
    // An authorisation is stored only for the document that was sent: the protocol must name its key and
    // environment and carry the digest of its signature.
    if ((modo == 1 || modo == 2) && fiscal::StatusAutorizado(CSTAT)) {
        const QString erro = conferirAutorizacao(mc, modo);
        if (!erro.isEmpty()) {
            Dialogos::atual().MostrarAviso(
                QStringLiteral("A autorização recebida não foi guardada, pois não é do CT-e enviado!\r") +
                erro);
            CSTAT = 0;
            NPROT.clear();
            XMOTIVO.clear();
            return false;
        }
    }
    // Authorised out of time (150) is authorised: stored as 100, so it leaves the pending list and counts
    // in the month; the authority's text and the protocol inside the XML keep the 150.
    if (CSTAT == 150)
        CSTAT = 100;
    CHAVE = temDocumento ? mc.Conhecimentos().GetItem(0).CTe().infCTe.Id.mid(3, 44) : chave;
    // The state and its document go in one commit: they belong together.
    bool xmlGuardado = false;
    executar(*this, QStringLiteral("Erro ao salvar retorno!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE CTE SET CHAVE = :CHAVE, CSTAT = :CSTAT, XMOTIVO = "
                                             ":XMOTIVO, NPROT = :NPROT WHERE ID = :ID"));
        p(q, "CHAVE").SetAsString(CHAVE);
        p(q, "CSTAT").SetAsInteger(CSTAT);
        p(q, "XMOTIVO").SetAsString(XMOTIVO.left(255));
        p(q, "NPROT").SetAsString(NPROT);
        p(q, "ID").SetAsInteger(ID_CTE);
        q.ExecSQL();
        if (!temDocumento)
            return;
        TSQLQuery& x = op.sql(QStringLiteral("UPDATE CTE SET XML = :XML WHERE ID = :ID"));
        x.ParamByName(QStringLiteral("XML")).SetAsBlob(mc.Conhecimentos().GetItem(0).XMLOriginal().toUtf8());
        p(x, "ID").SetAsInteger(ID_CTE);
        x.ExecSQL();
        xmlGuardado = true;
    });
    return xmlGuardado;
}

void TCTE::Transmitir(int idCte) {
    TMcCTe mc;
    Limpar();
    ID_CTE = idCte;
    GerarCTe(mc, true);
    ID_CTE = idCte;
    SalvarRetorno(mc, 0, QString());
    try {
        mc.Enviar(QStringLiteral("1"), false, false);
    } catch (const std::exception& e) {
        // The reception's own status and reason; a failure before any answer leaves 0 and the cause.
        const TCTeRecepcaoLote& r = *mc.WebServices().Enviar;
        const auto* recepcao = dynamic_cast<const TCTeRecepcao*>(&r);
        const QString motivo = recepcao && !recepcao->xMotivo.isEmpty() ? recepcao->xMotivo : MensagemDe(e);
        Dialogos::atual().MostrarAviso(QStringLiteral("cStat: ") + QString::number(r.cStat) +
                                       QStringLiteral("\rxMotivo: ") + motivo);
        return;
    }
    ID_CTE = idCte;
    const int cStat = mc.Conhecimentos().GetItem(0).CTe().procCTe.cStat;
    SalvarRetorno(mc, 1, QString());
    if (CSTAT == 100 && cStat == 100 && ImprimirCTe)
        ImprimirCTe(mc);
}

void TCTE::Consultar() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    CarregarXML(xml);
    TMcCTe mc;
    mc.Conhecimentos().CarregarDeString(QString::fromUtf8(xml.data()));
    ConfigurarMc(mc);
    try {
        mc.Consultar();
    } catch (const std::exception& e) {
        // The answer's status (a key the authority does not know) is stored all the same.
        Q_UNUSED(e);
    }
    SalvarRetorno(mc, 2, QString());
}
