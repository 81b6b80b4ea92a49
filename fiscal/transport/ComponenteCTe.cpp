#include "fiscal/transport/ComponenteCTe.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeConsulta.h"
#include "cte/services/McCTeRecepcao.h"
#include "cte/services/McCTeWebServices.h"
#include "cte/services/eventos/McCTeServicosEventos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/comum/AvisoEmissao.h"
#include "fiscal/comum/CicloEmissao.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/comum/SistemaRelatorio.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/util/ChaveAcesso.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <memory>

using namespace cte;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace transporte {

namespace {

// Empty when the answer is the first document's own: after a send, the protocol attached to it; after
// a consultation, the answer's key, environment and protocol (key, environment, digest of its signature).
QString conferirAutorizacao(TMcCTe& mc, int modo, const QString& chave) {
    TDFeDocumentoConferido documento;
    documento.chave = chave;
    documento.tpAmb =
        Config->NF_AmbienteProducao() ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
    TDFeProtocoloConferido protocolo;
    if (mc.Conhecimentos().Count() > 0) {
        const TCTe& doc = mc.Conhecimentos().GetItem(0).CTe();
        documento.chave = doc.infCTe.Id;
        documento.tpAmb = doc.ide.tpAmb;
        documento.digest = doc.signature.DigestValue;
        protocolo = {doc.procCTe.chCTe, doc.procCTe.tpAmb, doc.procCTe.digVal, doc.procCTe.cStat};
    }
    if (modo == 2)
        return ConferirConsulta(documento, mc.WebServices().Consulta->Resposta, TMcCTe::CodigosStatus(),
                                TDFeDigest::IgnorarCaixa);
    return ConferirProtocolo(documento, protocolo, TMcCTe::CodigosStatus(), TDFeDigest::Exato);
}

} // namespace

bool ConfigurarMc(TMcCTe& mc, TModeloCTe modelo, const QString& pasta) {
    fiscal::TConfiguracaoFamilia familia;
    familia.geral = [&](TConfiguracoes&) {
        TGeralConfCTe& geral = mc.Configuracoes().Geral();
        geral.SetModeloDF(modelo);
        geral.SetVersaoDF(TVersaoCTe::ve400);
        // An authorisation is attached only when its digest is the signed document's.
        geral.SetValidarDigest(true);
        // The technician's code comes from the enciphered settings and only its hash is written.
        const fiscal::TRespTecnico resp = fiscal::RespTecnico();
        mc.Configuracoes().RespTec().SetIdCSRT(resp.idCSRT);
        mc.Configuracoes().RespTec().SetCSRT(resp.CSRT);
    };
    // The CT-e OS shows the authority's answers in production and keeps them quiet in homologation, the
    // reverse of the CT-e.
    if (modelo == TModeloCTe::moCTeOS)
        familia.visualizar = [](bool producao) { return producao; };
    familia.contingencia = [&](TConfiguracoes& cfg) { cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCRS); };
    familia.arquivos = [&](TConfiguracoes&, const QString& raiz) {
        TArquivosConfCTe& arq = mc.Configuracoes().Arquivos();
        // Only what the authority answered is written: a signed document never sent (its store failed,
        // or it is built again) leaves no file behind.
        arq.SetSalvarApenasCTeProcessados(true);
        arq.SetPathCTe(fiscal::Subpasta(raiz, pasta));
        arq.SetPathSalvar(fiscal::Subpasta(raiz, pasta));
        arq.SetPathEvento(fiscal::Subpasta(raiz, QStringLiteral("Evento")));
    };
    familia.pastaSchemas = QStringLiteral("CTe");
    familia.ajustar = [&] {
        if (TCTE::AjustarComponente)
            TCTE::AjustarComponente(mc);
    };
    TDateTime vencimento = 0;
    return fiscal::ConfigurarMc(mc, familia, vencimento);
}

void ColocarLogo(TMcCTeDACTeRL& dacte) {
    if (Config && QFileInfo(Config->NF_Local_LogoNFe()).isFile())
        dacte.Logo = Config->NF_Local_LogoNFe();
}

void ConfigurarDACTE(TMcCTeDACTeRL& dacte, bool logo) {
    if (logo)
        ColocarLogo(dacte);
    dacte.TipoDACTE = TMcTipoImpressao::tiRetrato;
    dacte.MargemSuperior = 7;
    dacte.MargemDireita = 7;
    dacte.MargemInferior = 7;
    dacte.MargemEsquerda = 7;
    dacte.Sistema = fiscal::SistemaRelatorio();
}

bool SalvarRetorno(fiscal::TMotorFiscal& motor, TMcCTe& mc, int modo, const QString& chave,
                   const QString& tabela, int id, TRetornoCTe& r) {
    r.cStat = 0;
    r.nProt.clear();
    r.xMotivo.clear();
    const bool temDocumento = mc.Conhecimentos().Count() > 0;
    if (modo == 1 && temDocumento) {
        const TProcCTe& proc = mc.Conhecimentos().GetItem(0).CTe().procCTe;
        r.cStat = proc.cStat;
        r.nProt = proc.nProt;
        r.xMotivo = proc.xMotivo;
    } else if (modo == 2) {
        r.cStat = mc.WebServices().Consulta->cStat;
        r.nProt = mc.WebServices().Consulta->Protocolo;
        r.xMotivo = mc.WebServices().Consulta->xMotivo;
    }
    if ((modo == 1 || modo == 2) && r.cStat == 0)
        r.xMotivo = QStringLiteral("Falha na Transmissão");
    // An answer that changes the document (authorised, cancelled, denied ...) is stored only for the
    // document itself: it must name its key and environment and carry the digest of its signature.
    if ((modo == 1 || modo == 2) && TMcCTe::CodigosStatus().MudaDocumento(r.cStat)) {
        const QString erro = conferirAutorizacao(mc, modo, chave);
        if (!erro.isEmpty()) {
            Dialogos::atual().MostrarAviso(
                QStringLiteral("O retorno da SEFAZ não foi guardado, pois não é do CT-e enviado!\r") + erro);
            r.cStat = 0;
            r.nProt.clear();
            r.xMotivo.clear();
            return false;
        }
    }
    const TCTeConsulta& consulta = *mc.WebServices().Consulta;
    if (modo == 2 &&
        !fiscal::ConsultaMudaLinha(
            motor, tabela, id, TMcCTe::CodigosStatus(), r.cStat, r.xMotivo,
            {consulta.Resposta.ato, consulta.Resposta.protocolo.cStat, consulta.protCTe->xMotivo},
            tabela == QLatin1String("CTEOS") ? QStringLiteral("o CT-e OS") : QStringLiteral("o CT-e"))) {
        r.cStat = 0;
        r.nProt.clear();
        r.xMotivo.clear();
        return false;
    }
    // Authorised out of time (150) is authorised: stored as 100, so it leaves the pending list and counts
    // in the month; the authority's text and the protocol inside the XML keep the 150.
    if (r.cStat == 150)
        r.cStat = 100;
    r.chave = temDocumento ? util::ChaveDoId(mc.Conhecimentos().GetItem(0).CTe().infCTe.Id) : chave;
    // The state and its document go in one commit: they belong together. Each step keeps its own
    // message.
    executar(motor, QString(), [&](TOperacaoFiscal&) {
        fiscal::GravarRetorno(motor, tabela, id, {r.chave, r.cStat, r.xMotivo, r.nProt});
        if (temDocumento)
            fiscal::GravarXML(motor, tabela, id, mc.Conhecimentos().GetItem(0).XMLOriginal().toUtf8());
    });
    return temDocumento;
}

int Enviar(TMcCTe& mc, QString& aviso, QString* causa) {
    aviso.clear();
    if (causa)
        causa->clear();
    try {
        mc.Enviar(QStringLiteral("1"), false, false);
        return mc.Conhecimentos().GetItem(0).CTe().procCTe.cStat;
    } catch (const std::exception& e) {
        // The reception's own status and reason; a failure before any answer leaves 0 and the cause.
        const TCTeRecepcaoLote& r = *mc.WebServices().Enviar;
        const auto* recepcao = dynamic_cast<const TCTeRecepcao*>(&r);
        // An authorisation refused on our side (its protocol not the sent document's) shows why.
        const bool doAutoridade =
            recepcao && !recepcao->xMotivo.isEmpty() && !TMcCTe::CodigosStatus().Autorizou(r.cStat);
        const QString motivo = doAutoridade ? recepcao->xMotivo : MensagemDe(e);
        aviso = QStringLiteral("cStat: ") + QString::number(r.cStat) + QStringLiteral("\rxMotivo: ") + motivo;
        const int doDocumento =
            mc.Conhecimentos().Count() > 0 ? mc.Conhecimentos().GetItem(0).CTe().procCTe.cStat : 0;
        if (causa && doDocumento == 0 && r.cStat == 0)
            *causa = TKdBase::TextoParaUsuario(motivo);
        return doDocumento != 0 ? doDocumento : r.cStat;
    }
}

QString CarregarXML(fiscal::TMotorFiscal& motor, const QString& tabela, int id, QIODevice& destino) {
    QByteArray xml;
    QString chave;
    executar(motor, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT XML, CHAVE FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(id);
        q.Open();
        if (q.IsEmpty())
            return;
        chave = c(q, "CHAVE").AsString();
        xml = c(q, "XML").AsBytes();
    });
    destino.write(xml);
    destino.seek(0);
    return chave;
}

bool CarregarDocumento(TMcCTe& mc, QIODevice& xml) {
    const QString texto = QString::fromUtf8(xml.readAll()).trimmed();
    xml.seek(0);
    if (texto.isEmpty())
        return false;
    mc.Conhecimentos().CarregarGuardado(texto);
    return mc.Conhecimentos().Count() > 0;
}

void Imprimir(TMcCTe& mc, TConfigurarDACTE configurar, const fiscal::TSituacaoImpressa& situacao) {
    TMcCTeDACTeRL proprio;
    const bool anexado = mc.DACTE() == nullptr;
    if (anexado) {
        configurar(proprio);
        fiscal::MarcarSituacao(proprio, situacao);
        mc.SetDACTE(&proprio);
    }
    if (TCTE::ImprimirCTe)
        TCTE::ImprimirCTe(mc);
    else
        mc.Conhecimentos().Imprimir();
    if (anexado)
        mc.SetDACTE(nullptr);
}

void ImprimirXML(QIODevice& xml, const QString& semXml, TConfigurarDACTE configurar,
                 const fiscal::TSituacaoImpressa& situacao) {
    TMcCTe mc;
    if (!CarregarDocumento(mc, xml)) {
        Dialogos::atual().MostrarAviso(semXml);
        return;
    }
    TMcCTeDACTeRL dacte;
    configurar(dacte);
    fiscal::MarcarSituacao(dacte, situacao);
    // "Imprimir" prints with the shop's logo, whatever the family's set-up took.
    ColocarLogo(dacte);
    mc.SetDACTE(&dacte);
    Imprimir(mc, configurar, situacao);
}

void Transmitir(fiscal::TMotorFiscal& motor, const TEmissaoCTe& e) {
    TMcCTe mc;
    // The printer is attached before the send, printing off: the DACTE is printed once stored.
    TMcCTeDACTeRL dacte;
    e.configurarDACTE(dacte);
    mc.SetDACTE(&dacte);
    QString aviso; // the reception's refusal or failure, told when that is what the row keeps
    int ultimoModo = -1;
    fiscal::TCicloEmissao ciclo;
    ciclo.codigos = TMcCTe::CodigosStatus();
    ciclo.contingencia = Config->NF_Contigencia();
    ciclo.carregarGuardado = [&] {
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        CarregarXML(motor, e.tabela, e.id, xml);
        if (!CarregarDocumento(mc, xml) || ChaveValida(mc).isEmpty()) {
            mc.Conhecimentos().Clear();
            return false;
        }
        e.configurar(mc);
        return true;
    };
    ciclo.deOutroAmbiente = [&] { return fiscal::DeOutroAmbiente(mc.Conhecimentos().GetItem(0), mc); };
    QString semResposta; // why the consultation before the send got no answer
    ciclo.consultar = [&] {
        try {
            mc.Consultar();
        } catch (const std::exception& erro) {
            // A key the authority does not know raises too; the consultation keeps its status.
            semResposta = TKdBase::TextoParaUsuario(MensagemDe(erro));
        }
        const TCTeConsulta& consulta = *mc.WebServices().Consulta;
        if (semResposta.isEmpty())
            semResposta = fiscal::CausaDaRecusa(TMcCTe::CodigosStatus(), consulta.cStat, consulta.xMotivo);
        return consulta.cStat;
    };
    auto naoTransmitido = [&](const QString& causa) {
        return fiscal::AvisoNaoTransmitido(e.tabela == QLatin1String("CTEOS") ? QStringLiteral("CT-e OS")
                                                                              : QStringLiteral("CT-e"),
                                           false, causa, QStringLiteral("lista de conhecimentos"));
    };
    ciclo.naoEnviado = [&] { Dialogos::atual().MostrarAviso(naoTransmitido(semResposta)); };
    ciclo.gerar = [&](TOperacaoFiscal&) {
        mc.Conhecimentos().Clear();
        e.gerar(mc);
    };
    ciclo.enviar = [&] {
        // A send nothing answered leaves the document pending: one box says why and that it stays so.
        QString causa;
        const int status = Enviar(mc, aviso, &causa);
        if (!causa.isEmpty())
            aviso = naoTransmitido(causa);
        return status;
    };
    // The document a build replaced, found authorised after a duplicate: consulted on a component of its
    // own, which then stands for the cycle's.
    std::unique_ptr<TMcCTe> substituto;
    QByteArray deslocado; // the row's document it replaces
    QString chaveDeslocada;
    ciclo.tabela = e.tabela;
    ciclo.id = e.id;
    ciclo.separarGuardados = [](const QByteArray& guardados) {
        TMcCTe todos;
        todos.Conhecimentos().CarregarGuardado(QString::fromUtf8(guardados));
        QStringList r;
        for (int i = 0; i < todos.Conhecimentos().Count(); ++i)
            r << todos.Conhecimentos().GetItem(i).XMLOriginal();
        return r;
    };
    std::unique_ptr<TMcCTe> outro;
    ciclo.carregarGuardadoAParte = [&](const QString& documento) {
        outro = std::make_unique<TMcCTe>();
        outro->Conhecimentos().CarregarGuardado(documento);
        if (ChaveValida(*outro).isEmpty())
            return false;
        e.configurar(*outro);
        return true;
    };
    ciclo.guardadoAParteAutorizado = [&] {
        try {
            outro->Consultar();
        } catch (const std::exception&) {
            // Unknown, unanswered or another document's: not this one authorised.
        }
        // Authorised, and the protocol attached: its key and digest are that document's.
        return TMcCTe::CodigosStatus().Autorizou(outro->WebServices().Consulta->cStat) &&
               TMcCTe::CodigosStatus().Autorizou(outro->Conhecimentos().GetItem(0).CTe().procCTe.cStat);
    };
    ciclo.adotarGuardadoAParte = [&] {
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        CarregarXML(motor, e.tabela, e.id, xml);
        deslocado = xml.data();
        chaveDeslocada = ChaveValida(mc);
        substituto = std::move(outro);
    };
    ciclo.salvar = [&](int modo) {
        ultimoModo = modo;
        // A refused or failed send stores nothing more: the row keeps the built document.
        if (modo == fiscal::Enviado && !aviso.isEmpty())
            return 0;
        if (!substituto)
            return e.salvar(mc, modo);
        // The document kept aside stands in the row, whole; the row's former one is kept aside instead.
        const int status = e.salvar(*substituto, modo);
        if (TMcCTe::CodigosStatus().Autorizou(status)) {
            fiscal::GravarSubstituido(motor, e.tabela, e.id, deslocado);
            const QString chave = ChaveValida(*substituto);
            if (chave != chaveDeslocada)
                Dialogos::atual().MostrarAviso(fiscal::AvisoAutorizadaComOutraChave(
                    e.tabela == QLatin1String("CTEOS") ? QStringLiteral("o CT-e OS")
                                                       : QStringLiteral("o CT-e"),
                    chave, substituto->Conhecimentos().GetItem(0).CTe().procCTe.nProt, chaveDeslocada, true));
        }
        return status;
    };
    auto ativo = [&]() -> TMcCTe& { return substituto ? *substituto : mc; };
    ciclo.documentoGuardado = [&] {
        if (ativo().Conhecimentos().Count() == 0)
            return fiscal::TDocumentoGuardado();
        const Conhecimento& doc = ativo().Conhecimentos().GetItem(0);
        return fiscal::TDocumentoGuardado{doc.XMLOriginal().toUtf8(), doc.ModeloDoTexto()};
    };
    ciclo.imprimir = [&](const QByteArray& texto, bool doComponente) {
        TMcCTe lido;
        if (!doComponente)
            lido.Conhecimentos().CarregarGuardado(QString::fromUtf8(texto));
        TMcCTe& impresso = doComponente ? ativo() : lido;
        // Authorised late (150) is not printed.
        if (impresso.Conhecimentos().Count() > 0 &&
            impresso.Conhecimentos().GetItem(0).CTe().procCTe.cStat == 100) {
            const fiscal::TSituacaoImpressa situacao =
                fiscal::SituacaoDaLinha(motor, e.tabela, e.id, TMcCTe::CodigosStatus());
            fiscal::MarcarSituacao(dacte, situacao);
            Imprimir(impresso, e.configurarDACTE, situacao);
        }
    };
    fiscal::EmitirDocumento(motor, ciclo);
    if (ultimoModo == fiscal::Enviado && !aviso.isEmpty())
        Dialogos::atual().MostrarAviso(aviso);
}

void Consultar(QIODevice& xml, const QString& semXml, const std::function<void(TMcCTe&)>& configurar,
               const std::function<void(TMcCTe&)>& salvar) {
    TMcCTe mc;
    if (!CarregarDocumento(mc, xml)) {
        Dialogos::atual().MostrarAviso(semXml);
        return;
    }
    configurar(mc);
    // An exchange that failed (or an answer refused as another document's) reaches the caller and
    // stores nothing: a stored failure would unlock sending again over the authorised document.
    mc.Consultar();
    salvar(mc);
}

QString ChaveValida(TMcCTe& mc) {
    if (mc.Conhecimentos().Count() == 0)
        return {};
    const QString chave = util::ChaveDoId(mc.Conhecimentos().GetItem(0).CTe().infCTe.Id);
    return chave.size() == 44 && TKdBase::ValidarChaveAcesso(chave, false) ? chave : QString();
}

QString GravarArquivos(TMcCTe& mc, const QString& pasta, bool comXml, TConfigurarDACTE configurar,
                       const fiscal::TSituacaoImpressa& situacao) {
    // A file name from outside data: only a valid 44-digit key names the files.
    const QString chave = ChaveValida(mc);
    if (chave.isEmpty())
        throw Exception(QStringLiteral("Chave de acesso inválida!"));
    const QString destino = QDir(pasta).absolutePath() + u'/';
    if (!QDir().mkpath(destino))
        throw Exception(QStringLiteral("Não foi possível criar a pasta ") + destino);
    TMcCTeDACTeRL dacte;
    configurar(dacte);
    fiscal::MarcarSituacao(dacte, situacao);
    dacte.MostraPreview = false;
    dacte.SetPathPDF(destino);
    mc.SetDACTE(&dacte);
    try {
        dacte.ImprimirDACTEPDF(&mc.Conhecimentos().GetItem(0).CTe());
    } catch (...) {
        mc.SetDACTE(nullptr);
        throw;
    }
    mc.SetDACTE(nullptr);
    if (comXml && !mc.Conhecimentos().GetItem(0).GravarXML(chave + QStringLiteral(".xml"), destino))
        throw Exception(QStringLiteral("Erro ao salvar XML!\r") + destino + chave + QStringLiteral(".xml"));
    return dacte.ArquivoPDF();
}

QString GravarXML(QIODevice& xml, const QString& semXml, const QString& pasta, bool comXml, QString& chave,
                  TConfigurarDACTE configurar, const fiscal::TSituacaoImpressa& situacao) {
    TMcCTe mc;
    if (!CarregarDocumento(mc, xml))
        throw Exception(semXml);
    chave = ChaveValida(mc);
    return GravarArquivos(mc, pasta, comXml, configurar, situacao);
}

} // namespace transporte
