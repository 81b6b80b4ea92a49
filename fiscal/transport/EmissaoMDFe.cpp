// Taking a stored manifest to the tax authority and back: the component for the shop, the build, the
// send, the consultation and the storing of the answer.
#include "fiscal/transport/EmissaoMDFe.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "dfe/base/McDFeConfiguracoes.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "fiscal/comum/AvisoEmissao.h"
#include "fiscal/comum/CicloEmissao.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/ImpressaoMDFe.h"
#include "fiscal/transport/PartesMDFe.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "mdfe/services/McMDFeWebServices.h"
#include "mdfe/services/distribuicao/McMDFeDistribuicao.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#include "mdfe/services/eventos/McMDFeServicosEventos.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/util/ChaveAcesso.h"

#include <cmath>
#include <memory>

using fiscal::c;
using fiscal::executar;
using fiscal::p;
using namespace mdfe;

namespace transporte {

bool TEmissaoMDFe::ConfigurarMc(TMcMDFe& mc) {
    fiscal::TConfiguracaoFamilia familia;
    familia.geral = [&](TConfiguracoes&) {
        mc.Configuracoes().Geral().SetVersaoDF(TVersaoMDFe::ve300);
        // The technician's code comes from the settings; the writer only writes its hash.
        const fiscal::TRespTecnico rt = fiscal::RespTecnico();
        mc.Configuracoes().RespTec().SetIdCSRT(rt.idCSRT);
        mc.Configuracoes().RespTec().SetCSRT(rt.CSRT);
    };
    // Every answer is shown, in production as in homologation.
    familia.visualizar = [](bool) { return true; };
    familia.contingencia = [&](TConfiguracoes& cfg) { cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCRS); };
    familia.arquivos = [&](TConfiguracoes&, const QString& raiz) {
        auto& arq = mc.Configuracoes().Arquivos();
        arq.SetSalvar(true);
        arq.SetSepararPorMes(true);
        arq.SetSepararPorModelo(true);
        // Only what the authority answered is written: a signed manifest never sent (its store failed,
        // or it is built again) leaves no file behind.
        arq.SetSalvarApenasMDFeProcessados(true);
        arq.SetPathSalvar(fiscal::Subpasta(raiz, QStringLiteral("MDFe")));
        arq.SetPathMDFe(fiscal::Subpasta(raiz, QStringLiteral("MDFe")));
        arq.SetPathEvento(fiscal::Subpasta(raiz, QStringLiteral("Evento")));
    };
    familia.pastaSchemas = QStringLiteral("MDFe");
    familia.ajustar = [&] {
        if (TMDF::AjustarComponente)
            TMDF::AjustarComponente(mc);
    };
    TDateTime vencimento = 0;
    return fiscal::ConfigurarMc(mc, familia, vencimento);
}

void TEmissaoMDFe::GerarMDFe(TMcMDFe& mc, bool validar) {
    TManifesto& manifesto = mc.Manifestos().Add();
    m.MontarMDFe(manifesto.MDFe());
    if (const QString recusa = fiscal::DocumentoRecusadoPeloLeiaute(58, manifesto.MDFe().Emit.CNPJCPF,
                                                                    PartesDoMDFe(manifesto.MDFe()));
        !recusa.isEmpty()) {
        mc.Manifestos().Clear();
        throw Exception(recusa);
    }
    m.ConfigurarMc(mc);
    mc.Manifestos().Assinar();
    if (validar)
        mc.Manifestos().Validar();
}

QString TEmissaoMDFe::ChaveValida(TMcMDFe& mc) {
    if (mc.Manifestos().Count() == 0)
        return {};
    const QString chave = util::ChaveDoId(mc.Manifestos()[0].MDFe().infMDFe.Id);
    return TKdBase::ValidarChaveAcesso(chave, false) ? chave : QString();
}

namespace {

// Empty when the answer is the first manifest's own: after a send, the protocol attached to it; after a
// consultation, the answer's key, environment and protocol.
QString conferirRetorno(TMcMDFe& mc, int modo) {
    if (mc.Manifestos().Count() == 0)
        return QStringLiteral("Nenhum MDF-e carregado.");
    const TManifesto& m = mc.Manifestos()[0];
    const TDFeDocumentoConferido documento{m.NumID(), m.AmbienteDFe(), true, m.DigestDFe()};
    if (modo == 2)
        return ConferirConsulta(documento, mc.WebServices().Consulta().Resposta, TMcMDFe::CodigosStatus(),
                                TDFeDigest::IgnorarCaixa);
    // After a send: the protocol attached to the manifest, else (a denial the reception does not attach,
    // or a protocol it refused to attach) what the reception's answer named, so the refusal says why.
    const TProcDFe& p = m.MDFe().procMDFe;
    TDFeProtocoloConferido protocolo{p.chDFe, p.tpAmb, p.digVal, p.cStat};
    const TMDFeRecepcao& r = mc.WebServices().Enviar();
    if (protocolo.chDFe.isEmpty() && r.RetornoSincrono) {
        const TProcDFe& s = r.RetornoSincrono->protMDFe;
        protocolo = {s.chDFe, s.tpAmb, s.digVal, s.cStat};
    }
    return ConferirProtocolo(documento, protocolo, TMcMDFe::CodigosStatus(), TDFeDigest::Exato);
}

} // namespace

bool TEmissaoMDFe::SalvarRetorno(TMcMDFe& mc, int modo, const QString& chaveReserva) {
    m.CSTAT = 0;
    m.NPROT.clear();
    m.XMOTIVO.clear();
    QString chave;
    try {
        chave = ChaveValida(mc);
    } catch (const std::exception&) {
    }
    m.CHAVE = chave.isEmpty() ? chaveReserva : chave;
    if (modo == 1) {
        const TMDFeRecepcao& r = mc.WebServices().Enviar();
        m.CSTAT = r.cStat;
        m.XMOTIVO = r.xMotivo;
        m.NPROT = r.Protocolo;
    } else if (modo == 2) {
        const auto& r = mc.WebServices().Consulta();
        m.CSTAT = r.cStat;
        m.XMOTIVO = r.xMotivo;
        m.NPROT = r.Protocolo;
    } else if (modo == 3) {
        m.CSTAT = 99;
        m.XMOTIVO = QStringLiteral("Gerada em contigência, transmitir o mais rápido possível!");
    }
    // An answer that changes the manifest (authorised, cancelled, closed ...) is stored only for the
    // manifest itself: its key and environment, and the digest of its signature.
    if ((modo == 1 || modo == 2) && TMcMDFe::CodigosStatus().MudaDocumento(m.CSTAT)) {
        const QString erro = conferirRetorno(mc, modo);
        if (!erro.isEmpty()) {
            Dialogos::atual().MostrarAviso(
                QStringLiteral("O retorno da SEFAZ não foi guardado, pois não é do MDF-e enviado!\r") + erro);
            m.CSTAT = 0;
            m.NPROT.clear();
            m.XMOTIVO.clear();
            return false;
        }
    }
    if (modo > 0 && m.CSTAT == 0)
        m.XMOTIVO = QStringLiteral("Falha na Transmissão");
    const auto& consulta = mc.WebServices().Consulta();
    if (modo == 2 &&
        !fiscal::ConsultaMudaLinha(
            m, QStringLiteral("MDF"), m.ID_MDF, TMcMDFe::CodigosStatus(), m.CSTAT, m.XMOTIVO,
            {consulta.Resposta.ato, consulta.Resposta.protocolo.cStat, consulta.protMDFe->xMotivo},
            QStringLiteral("o MDF-e"))) {
        m.CSTAT = 0;
        m.NPROT.clear();
        m.XMOTIVO.clear();
        return false;
    }
    QString xml;
    try {
        if (mc.Manifestos().Count() > 0)
            xml = mc.Manifestos()[0].XMLOriginal();
    } catch (const std::exception&) {
        xml.clear();
    }
    // The state and its document go in one commit: they belong together. Each step keeps its message.
    executar(m, QString(), [&](TOperacaoFiscal&) {
        fiscal::GravarRetorno(m, QStringLiteral("MDF"), m.ID_MDF, {m.CHAVE, m.CSTAT, m.XMOTIVO, m.NPROT});
        if (!xml.isEmpty())
            fiscal::GravarXML(m, QStringLiteral("MDF"), m.ID_MDF, xml.toUtf8());
    });
    return !xml.isEmpty();
}

bool TEmissaoMDFe::CarregarXML(QByteArray& xml) {
    xml.clear();
    executar(m, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML, CHAVE FROM MDF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m.ID_MDF);
        q.Open();
        if (q.IsEmpty())
            return;
        m.CHAVE = c(q, "CHAVE").AsString();
        xml = c(q, "XML").AsBytes();
    });
    return !xml.trimmed().isEmpty();
}

void TEmissaoMDFe::Transmitir(int id, int status) {
    m.ID_MDF = id;
    if (status == 99 && Config->NF_Contigencia()) {
        Dialogos::atual().MostrarAviso(QStringLiteral(
            "O sistema se encontra em modo de \"CONTIGÊNCIA\", favor entrar em contato com o suporte e "
            "solicitar a alteração do modo de emissão fiscal para \"NORMAL\"!"));
        return;
    }
    TMcMDFe mc;
    fiscal::TCicloEmissao ciclo;
    ciclo.codigos = TMcMDFe::CodigosStatus();
    // The contingency manifest was printed: it goes out as it was generated.
    ciclo.inalteravel = status == 99;
    ciclo.contingencia = Config->NF_Contigencia();
    ciclo.semEnvioEmContingencia = true;
    ciclo.carregarGuardado = [&] {
        QByteArray xml;
        m.ID_MDF = id;
        if (!m.CarregarXML(xml))
            return false;
        mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
        QString chave;
        try {
            chave = ChaveValida(mc);
        } catch (const std::exception&) {
        }
        if (chave.isEmpty()) {
            mc.Manifestos().Clear();
            return false;
        }
        m.ConfigurarMc(mc);
        return true;
    };
    ciclo.deOutroAmbiente = [&] { return fiscal::DeOutroAmbiente(mc.Manifestos()[0], mc); };
    QString semResposta; // why the consultation before the send got no answer
    ciclo.consultar = [&] {
        try {
            mc.Consultar();
        } catch (const std::exception& erro) {
            // A key the authority does not know raises too; the consultation keeps its status.
            semResposta = TKdBase::TextoParaUsuario(MensagemDe(erro));
        }
        const auto& consulta = mc.WebServices().Consulta();
        if (semResposta.isEmpty())
            semResposta = fiscal::CausaDaRecusa(TMcMDFe::CodigosStatus(), consulta.cStat, consulta.xMotivo);
        return consulta.cStat;
    };
    ciclo.naoEnviado = [&] {
        Dialogos::atual().MostrarAviso(fiscal::AvisoNaoTransmitido(
            QStringLiteral("MDF-e"), false, semResposta, QStringLiteral("lista de manifestos")));
    };
    ciclo.gerar = [&](TOperacaoFiscal&) {
        mc.Manifestos().Clear();
        m.ID_MDF = id;
        m.GerarMDFe(mc, true);
        m.ID_MDF = id;
    };
    ciclo.enviar = [&] {
        // Its key and emission type unchanged.
        if (status == 99)
            mc.Configuracoes().Geral().SetFormaEmissao(TMcTipoEmissao::teOffLine);
        try {
            mc.Enviar(QStringLiteral("1"), false, false);
        } catch (const std::exception& e) {
            // What the send service holds is stored; no status is "Falha na Transmissão", and the user
            // learns why nothing was answered (an answer refused as it arrived among them).
            if (mc.WebServices().Enviar().cStat == 0)
                Dialogos::atual().MostrarAviso(fiscal::AvisoNaoTransmitido(
                    QStringLiteral("MDF-e"), false, TKdBase::TextoParaUsuario(MensagemDe(e)),
                    QStringLiteral("lista de manifestos")));
        }
        return mc.WebServices().Enviar().cStat;
    };
    // The manifest a build replaced, found authorised after a duplicate: consulted on a component of its
    // own, which then stands for the cycle's.
    std::unique_ptr<TMcMDFe> substituto;
    QByteArray deslocado; // the row's manifest it replaces
    QString chaveDeslocada;
    ciclo.tabela = QStringLiteral("MDF");
    ciclo.id = id;
    ciclo.separarGuardados = [](const QByteArray& guardados) {
        TMcMDFe todos;
        todos.Manifestos().CarregarGuardado(QString::fromUtf8(guardados));
        QStringList r;
        for (int i = 0; i < todos.Manifestos().Count(); ++i)
            r << todos.Manifestos()[i].XMLOriginal();
        return r;
    };
    std::unique_ptr<TMcMDFe> outro;
    ciclo.carregarGuardadoAParte = [&](const QString& documento) {
        outro = std::make_unique<TMcMDFe>();
        outro->Manifestos().CarregarGuardado(documento);
        QString chave;
        try {
            chave = ChaveValida(*outro);
        } catch (const std::exception&) {
        }
        if (chave.isEmpty())
            return false;
        m.ID_MDF = id;
        m.ConfigurarMc(*outro);
        return true;
    };
    ciclo.guardadoAParteAutorizado = [&] {
        try {
            outro->Consultar();
        } catch (const std::exception&) {
            // Unknown, unanswered or another manifest's: not this one authorised.
        }
        // Authorised, and the protocol attached: its key and digest are that manifest's.
        return TMcMDFe::CodigosStatus().Autorizou(outro->WebServices().Consulta().cStat) &&
               TMcMDFe::CodigosStatus().Autorizou(outro->Manifestos()[0].MDFe().procMDFe.cStat);
    };
    ciclo.adotarGuardadoAParte = [&] {
        m.ID_MDF = id;
        m.CarregarXML(deslocado);
        try {
            chaveDeslocada = ChaveValida(mc);
        } catch (const std::exception&) {
        }
        substituto = std::move(outro);
    };
    ciclo.salvar = [&](int modo) {
        m.ID_MDF = id;
        if (!substituto) {
            m.SalvarRetorno(mc, modo, QString());
            return m.CSTAT;
        }
        // The manifest kept aside stands in the row, whole; the row's former one is kept aside instead.
        m.SalvarRetorno(*substituto, modo, QString());
        if (TMcMDFe::CodigosStatus().Autorizou(m.CSTAT)) {
            fiscal::GravarSubstituido(m, QStringLiteral("MDF"), id, deslocado);
            if (m.CHAVE != chaveDeslocada)
                Dialogos::atual().MostrarAviso(fiscal::AvisoAutorizadaComOutraChave(
                    QStringLiteral("o MDF-e"), m.CHAVE, m.NPROT, chaveDeslocada, true));
        }
        return m.CSTAT;
    };
    // Printed once the answer is stored: a printer fault never costs the authorisation.
    auto ativo = [&]() -> TMcMDFe& { return substituto ? *substituto : mc; };
    ciclo.documentoGuardado = [&] {
        if (ativo().Manifestos().Count() == 0)
            return fiscal::TDocumentoGuardado();
        const TManifesto& manifesto = ativo().Manifestos()[0];
        return fiscal::TDocumentoGuardado{manifesto.XMLOriginal().toUtf8(), manifesto.ModeloDoTexto()};
    };
    ciclo.imprimir = [&](const QByteArray& texto, bool doComponente) {
        TMcMDFeDAMDFeRL impressora;
        m.ConfigurarDAMDFE(impressora);
        fiscal::MarcarSituacao(impressora, TImpressaoMDFe(m).Situacao());
        if (doComponente)
            TImpressaoMDFe::ImprimirManifesto(ativo(), impressora);
        else
            TImpressaoMDFe::ImprimirGuardado(texto, impressora);
    };
    fiscal::EmitirDocumento(m, ciclo);
}

void TEmissaoMDFe::Consultar() {
    QByteArray xml;
    if (!m.CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML não encotrado!"));
        return;
    }
    TMcMDFe mc;
    mc.Manifestos().CarregarGuardado(QString::fromUtf8(xml));
    m.ConfigurarMc(mc);
    mc.Consultar();
    m.SalvarRetorno(mc, 2, QString());
}

} // namespace transporte
