// The issue cycle over the NF-e component: configuring it from the shop's settings, building and
// signing the note, sending it, storing the answer and the XML, consulting, printing and exporting.
#include "fiscal/nfe/EmissaoNF.h"

#include "fiscal/comum/SistemaRelatorio.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "dfe/McDFeException.h"
#include "dfe/util/DFeUtil.h"
#include "fiscal/comum/AvisoEmissao.h"
#include "fiscal/comum/CicloEmissao.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/PartesNota.h"
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/ChaveAcesso.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <optional>

using namespace nfe;

namespace {

const QString kXMLAusente = QStringLiteral("XML ausente!");

// What the operator is told when a note was not authorised: the authority's refusal with its code, or
// the cause of a send that got no answer, that the note stays pending, and how to issue in contingency.
QString mensagemNaoAutorizada(int modelo, int cstat, const QString& motivo, const QString& causa) {
    // Received or still in processing is no refusal: the authority may yet authorise the note.
    if (cstat == TMcNFe::CodigosStatus().LoteRecebido || cstat == TMcNFe::CodigosStatus().LoteEmProcessamento)
        return QStringLiteral("A SEFAZ recebeu a nota e ainda não a processou: %1 - %2\rEla ficou pendente; "
                              "consulte-a pela lista de notas fiscais antes de enviá-la de novo.")
            .arg(QString::number(cstat), motivo);
    if (cstat > 0)
        return QStringLiteral(
                   "A nota foi rejeitada pela SEFAZ: %1 - %2\rCorrija o que foi apontado e envie a "
                   "nota de novo pela lista de notas fiscais.")
            .arg(QString::number(cstat), motivo);
    const QString documento = modelo == 65 ? QStringLiteral("NFC-e") : QStringLiteral("NF-e");
    const QString contingencia =
        modelo == 65 ? QStringLiteral("a NFC-e é impressa em contingência off-line e transmitida depois")
                     : QStringLiteral("a NF-e é enviada ao servidor de contingência (SVC)");
    return fiscal::AvisoNaoTransmitido(documento, true, causa, QStringLiteral("lista de notas fiscais")) +
           QStringLiteral("\rSe a loja trabalha com contingência, ative-a em Sistema > Configurações Fiscais "
                          "e emita de novo: %1.")
               .arg(contingencia);
}

// The key of the component's first note (its Id, "NFe" or not), or the fallback.
QString chaveDaNota(TMcNFe& mc, const QString& fallback) {
    if (mc.NotasFiscais().Count() == 0)
        return fallback;
    return util::ChaveDoId(mc.NotasFiscais()[0].NFe().infNFe.ID);
}

} // namespace

bool fiscal::TEmissaoNF::ConfigurarMc(TMcNFe& mc) {
    fiscal::TConfiguracaoFamilia nfe;
    nfe.geral = [&](TConfiguracoes&) {
        TGeralConfNFe& geral = mc.Configuracoes().Geral();
        if (m_f.Modelo == 55) {
            geral.SetModeloDF(TpcnModeloDF::moNFe);
        } else if (m_f.Modelo == 65) {
            geral.SetModeloDF(TpcnModeloDF::moNFCe);
            geral.SetIdCSC(Config->NF_ID_CSC());
            geral.SetCSC(Config->NF_CSC());
        }
        geral.SetVersaoDF(TpcnVersaoDF::ve400);
        geral.SetAtualizarXMLCancelado(true);
        geral.SetForcarGerarTagRejeicao938(TForcarGeracaoTag::fgtSempre);
    };
    nfe.contingencia = [&](TConfiguracoes& cfg) {
        if (m_f.Modelo == 65)
            cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teOffLine);
        else if (m_f.Modelo == 55 && Config->NFServidorOffLine() == 0)
            cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCRS);
        else if (m_f.Modelo == 55 && Config->NFServidorOffLine() == 1)
            cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCAN);
    };
    nfe.arquivos = [&](TConfiguracoes&, const QString& raiz) {
        TArquivosConfNFe& arq = mc.Configuracoes().Arquivos();
        arq.SetSalvarEvento(true);
        arq.SetSalvarApenasNFeProcessadas(true);
        arq.SetPathNFe(fiscal::Subpasta(raiz, QStringLiteral("NF")));
        arq.SetPathSalvar(fiscal::Subpasta(raiz, QStringLiteral("NF")));
        arq.SetPathEvento(fiscal::Subpasta(raiz, QStringLiteral("Evento")));
    };
    nfe.pastaSchemas = QStringLiteral("NFe");
    nfe.retirarAcentos = false;
    nfe.ajustar = [&] {
        if (TFiscal::AjustarComponente)
            TFiscal::AjustarComponente(mc);
    };
    fiscal::TCertificadoLido lido;
    if (!fiscal::ConfigurarMc(mc, nfe, lido))
        return false;
    // The holder of the certificate the component actually uses, an A1 file or a token's.
    m_f.VencimentoCertificado = lido.vencimento;
    m_f.CNPJ_CERT = lido.cnpj;
    m_f.RazaoCert = lido.razao;
    return true;
}

void fiscal::TEmissaoNF::GerarNF(TMcNFe& mc, bool validar) {
    mc.NotasFiscais().Clear();
    NotaFiscal& nota = mc.NotasFiscais().Add();
    m_f.MontarNFe(nota.NFe());
    // Configured after the build, for the model of the note built (which the build leaves in Modelo),
    // whatever model the caller held: an NFC-e signs with its CSC even from a caller that named none.
    ConfigurarMc(mc);
    // Every party of the note as it will be signed, named by the layout check before the signature.
    if (const QString recusa = fiscal::NotaRecusadaPeloLeiaute(m_f.Modelo, nota.NFe().Emit.CNPJCPF,
                                                               fiscal::PartesDaNFe(nota.NFe()));
        !recusa.isEmpty())
        throw Exception(recusa);
    nota.Assinar();
    if (validar)
        nota.Validar();
}

void fiscal::TEmissaoNF::GerarNFSemEnviar(bool validar) {
    TMcNFe mc;
    const int id = m_f.ID_NF;
    GerarNF(mc, validar);
    m_f.ID_NF = id;
    SalvarRetorno(mc, 0, QString());
}

QString fiscal::TEmissaoNF::conferirAutorizacao(TMcNFe& mc, int modo, const QString& chave) {
    TDFeDocumentoConferido documento;
    documento.tpAmb =
        Config->NF_AmbienteProducao() ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
    documento.chave = chave;
    TMcNFe guardada;
    TMcNFe* origem = &mc;
    if (mc.NotasFiscais().Count() == 0) {
        // Consulted by key: the row's stored document, whatever key was asked, is what must match; only a
        // row that holds no signed document is known by the key alone.
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        const QString chaveInformada = chave;
        if (m_f.CarregarXML(xml))
            guardada.NotasFiscais().CarregarDeStream(xml);
        m_f.CHAVE = chaveInformada;
        origem = &guardada;
    }
    if (origem->NotasFiscais().Count() > 0) {
        const TNFe& nota = origem->NotasFiscais()[0].NFe();
        documento.chave = nota.infNFe.ID;
        documento.tpAmb = nota.Ide.tpAmb;
        documento.digest = nota.signature.DigestValue;
    }
    if (modo == 2)
        return ConferirConsulta(documento, mc.WebServices().Consulta.Resposta, TMcNFe::CodigosStatus(),
                                TDFeDigest::IgnorarCaixa);
    // After a send: the protocol attached to the note, else (a denial the reception does not attach) the
    // one the synchronous answer carried.
    TDFeProtocoloConferido protocolo;
    if (mc.NotasFiscais().Count() > 0) {
        const TProcNFe& p = mc.NotasFiscais()[0].NFe().procNFe;
        protocolo = {p.chNFe, p.tpAmb, p.digVal, p.cStat};
    }
    const TRetConsSitNFe* sincrono = mc.WebServices().Enviar.RetornoSincrono.get();
    if (protocolo.chDFe.isEmpty() && sincrono && !TMcNFe::StatusAutorizado(m_f.CSTAT)) {
        const auto& p = sincrono->protNFe;
        protocolo = {p.chDFe, p.tpAmb, p.digVal, p.cStat};
    }
    return ConferirProtocolo(documento, protocolo, TMcNFe::CodigosStatus(), TDFeDigest::Exato);
}

bool fiscal::TEmissaoNF::SalvarRetorno(TMcNFe& mc, int modo, const QString& chave) {
    m_f.CSTAT = 0;
    m_f.NPROT.clear();
    m_f.XMOTIVO.clear();
    if (modo == 1) {
        m_f.CSTAT = mc.WebServices().Enviar.cStat;
        m_f.NPROT = mc.WebServices().Enviar.Protocolo;
        m_f.XMOTIVO = mc.WebServices().Enviar.xMotivo;
    } else if (modo == 2) {
        m_f.CSTAT = mc.WebServices().Consulta.cStat;
        m_f.NPROT = mc.WebServices().Consulta.Protocolo;
        m_f.XMOTIVO = mc.WebServices().Consulta.xMotivo;
    } else if (modo == 3) {
        m_f.CSTAT = 99;
        m_f.XMOTIVO = QStringLiteral("Gerada em contigência, transmitir o mais rápido possível!");
    }
    if (modo >= 1 && modo <= 3 && m_f.CSTAT == 0)
        m_f.XMOTIVO = motivoDaFalha();
    // An answer that changes the note (authorised, cancelled, denied ...) is stored only for the note
    // itself: it must name the note's key and environment and carry the digest of its signature.
    bool autorizada = false;
    if ((modo == 1 || modo == 2) && TMcNFe::CodigosStatus().MudaDocumento(m_f.CSTAT)) {
        const QString erro = conferirAutorizacao(mc, modo, chave);
        if (!erro.isEmpty()) {
            // A reception that refused its answer already said why (the key, environment or digest it
            // names); the note then holds no protocol to name.
            const QString motivo =
                modo == 1 && !m_f.m_causaFalha.isEmpty() ? TKdBase::TextoParaUsuario(m_f.m_causaFalha) : erro;
            Dialogos::atual().MostrarAviso(
                QStringLiteral("O retorno da SEFAZ não foi guardado, pois não é da nota enviada!\r") +
                motivo);
            m_retornoRecusado = true;
            // Nothing was stored, and nothing may act on it (printing, the month's count).
            m_f.CSTAT = 0;
            m_f.NPROT.clear();
            return false;
        }
        autorizada = TMcNFe::StatusAutorizado(m_f.CSTAT);
    }
    // A note issued offline is already in the buyer's hands: a consultation may say what the authority
    // holds, but only that same note authorised replaces its state and its document.
    // A consultation that got no answer says nothing new about a note the authority already answered
    // for: stored as a failed transmission, it would unlock sending it again over its document.
    if (modo == 2 && m_f.CSTAT == 0 && TMcNFe::CodigosStatus().MudaDocumento(cstatGuardado())) {
        Dialogos::atual().MostrarAviso(QStringLiteral("A consulta não obteve resposta da SEFAZ; a nota ficou "
                                                      "como estava.\r") +
                                       m_f.XMOTIVO);
        return false;
    }
    const auto& consulta = mc.WebServices().Consulta;
    const int respondido = m_f.CSTAT;
    if (modo == 2 &&
        !fiscal::ConsultaMudaLinha(
            m_f, QStringLiteral("NF"), m_f.ID_NF, TMcNFe::CodigosStatus(), m_f.CSTAT, m_f.XMOTIVO,
            {consulta.Resposta.ato, consulta.Resposta.protocolo.cStat, consulta.procNFe->xMotivo},
            m_f.Modelo == 65 ? QStringLiteral("a NFC-e") : QStringLiteral("a NF-e"))) {
        m_retornoRecusado = true;
        m_f.CSTAT = 0;
        m_f.NPROT.clear();
        return false;
    }
    if (m_f.CSTAT != respondido) {
        autorizada = TMcNFe::StatusAutorizado(m_f.CSTAT);
        // The note in memory (what is printed next) holds what the row takes: the authorisation.
        if (mc.NotasFiscais().Count() > 0) {
            TProcNFe& proc = mc.NotasFiscais()[0].NFe().procNFe;
            proc.cStat = m_f.CSTAT;
            proc.xMotivo = m_f.XMOTIVO;
        }
    }
    if (modo == 2 && !autorizada && cstatGuardado() == 99) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("A nota foi emitida em contingência e continua aguardando a transmissão.\r"
                           "Retorno da SEFAZ: ") +
            (m_f.CSTAT != 0 ? QStringLiteral("%1 - %2").arg(m_f.CSTAT).arg(m_f.XMOTIVO) : m_f.XMOTIVO));
        return false;
    }
    // Authorised out of time (150) is authorised: stored as 100 so that it is printed, leaves the pending
    // list and counts in the month; the authority's text and the protocol inside the XML keep the 150.
    if (m_f.CSTAT == 150)
        m_f.CSTAT = 100;
    if (m_f.CSTAT == 101 || m_f.CSTAT == 206 || m_f.CSTAT == 302 || m_f.CSTAT == 526)
        m_f.DesvincularVenda(m_f.ID_NF);
    m_f.CHAVE = chaveDaNota(mc, chave);
    if (m_f.CSTAT == 100 && (mc.NotasFiscais().Count() == 0 ||
                             !TMcNFe::StatusProtocoloValido(mc.NotasFiscais()[0].NFe().procNFe.cStat)))
        Dialogos::atual().MostrarAviso(QStringLiteral(
            "Foi retornado o Status 100 porém não foi possivel obter o status do xml retornado!"));
    if (m_f.CSTAT == 526) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Consulta a uma chave muito antiga!"));
        m_f.CSTAT = 0;
    }
    // The key, the status and the XML go in one commit: they belong together, and each commit is a
    // synchronous write with forced writes. A failure of either leaves the note's row as it was.
    return fiscal::executar(m_f, QString(), [&](TOperacaoFiscal&) {
        gravarRetorno();
        if (mc.NotasFiscais().Count() == 0)
            return false;
        gravarXML(mc.NotasFiscais()[0].XMLOriginal().toUtf8());
        return true;
    });
}

QString fiscal::TEmissaoNF::motivoDaFalha() const {
    QString causa = m_f.m_causaFalha;
    // An expired certificate is refused by the authority's TLS: say so in the user's words.
    if (!DataVazia(m_f.VencimentoCertificado) &&
        DateTimeToQDateTime(m_f.VencimentoCertificado) < Relogio::atual().agora())
        causa = QStringLiteral("Certificado digital vencido em ") +
                DateTimeToQDateTime(m_f.VencimentoCertificado).toString(QStringLiteral("dd/MM/yyyy")) +
                (causa.isEmpty() ? QString() : QStringLiteral(" - ") + causa);
    causa = causa.simplified();
    const QString falha = QStringLiteral("Falha na Transmissão");
    return causa.isEmpty() ? falha : (falha + QStringLiteral(": ") + causa).left(255);
}

void fiscal::TEmissaoNF::EmitirNF(int idNF, int modelo, int cstatArmazenado) {
    if (modelo == 0)
        return;
    m_f.LimparDados();
    m_f.ID_NF = idNF;
    m_f.Modelo = modelo;
    m_f.m_causaFalha.clear();
    const bool contingencia = Config->NF_Contigencia();
    if (cstatArmazenado == 99 && contingencia) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("O sistema se encontra em modo de \"CONTIGÊNCIA\", favor entrar em contato com o "
                           "suporte e solicitar a alteração do modo de emissão fiscal para \"NORMAL\"!"));
        return;
    }
    if (modelo != 55 && modelo != 65) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Modelo de NF inválido"));
        return;
    }
    auto mc = std::make_unique<TMcNFe>();
    QString chaveLida;
    QByteArray deslocado; // the row's document, once the component holds the one kept aside instead
    std::optional<TEmitidoMes> emitido;
    int ultimoModo = -1;
    bool semXml = false;
    int respondido = 0; // the status the last answer stored, before an offline note is kept offline
    bool naoEnviada = false;
    auto daNota = [&] {
        m_f.ID_NF = idNF;
        m_f.Modelo = modelo;
    };

    fiscal::TCicloEmissao ciclo;
    ciclo.codigos = TMcNFe::CodigosStatus();
    // A note issued offline is already in the buyer's hands: it goes unchanged.
    ciclo.inalteravel = cstatArmazenado == 99;
    ciclo.contingencia = contingencia;
    ciclo.semEnvioEmContingencia = modelo == 65;
    ciclo.carregarGuardado = [&] {
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        const bool lido = m_f.CarregarXML(xml);
        chaveLida = m_f.CHAVE.trimmed();
        daNota();
        if (!lido || !ValidarChaveAcesso(chaveLida)) {
            if (cstatArmazenado == 99) {
                semXml = true;
                throw EMcDFeException(kXMLAusente);
            }
            return false;
        }
        mc->NotasFiscais().CarregarDeStream(xml);
        if (mc->NotasFiscais().Count() == 0)
            return false;
        ConfigurarMc(*mc);
        return true;
    };
    auto consultarEm = [&](TMcNFe& alvo) {
        daNota();
        try {
            alvo.Consultar();
        } catch (const std::exception& e) {
            // A key the authority does not know raises too; its status says so.
            m_f.m_causaFalha = MensagemDe(e);
        }
        const int cStat = alvo.WebServices().Consulta.cStat;
        if (cStat == 217)
            m_f.m_causaFalha.clear();
        if (m_f.m_causaFalha.isEmpty())
            m_f.m_causaFalha =
                fiscal::CausaDaRecusa(TMcNFe::CodigosStatus(), cStat, alvo.WebServices().Consulta.xMotivo);
        return cStat;
    };
    ciclo.deOutroAmbiente = [&] { return fiscal::DeOutroAmbiente(mc->NotasFiscais()[0], *mc); };
    ciclo.consultar = [&] { return consultarEm(*mc); };
    ciclo.gerar = [&](TOperacaoFiscal& montagem) {
        mc = std::make_unique<TMcNFe>();
        try {
            GerarNF(*mc, true);
        } catch (const EMcDFeException&) {
            // Not signed: the totals the build wrote stay, as they did for a note built once.
            montagem.Concluir();
            throw;
        }
        daNota();
        // The month's exits read with the build, so the plan check after the send needs no transaction
        // of its own.
        emitido = emitidoNoMes(idNF);
        daNota();
    };
    ciclo.enviar = [&] {
        daNota();
        m_f.m_causaFalha.clear();
        // The document signed in contingency goes as it was printed.
        if (cstatArmazenado == 99)
            mc->Configuracoes().Geral().SetFormaEmissao(TMcTipoEmissao::teOffLine);
        try {
            mc->Enviar(QStringLiteral("1"), false, true, false);
        } catch (const std::exception& ex) {
            // The answer (or its absence) is what gets stored; the cause goes with a failure.
            m_f.m_causaFalha = MensagemDe(ex);
        }
        return mc->WebServices().Enviar.cStat;
    };
    ciclo.tabela = QStringLiteral("NF");
    ciclo.id = idNF;
    ciclo.separarGuardados = [](const QByteArray& guardados) { return separarGuardados(guardados); };
    std::unique_ptr<TMcNFe> outro; // a document kept aside, consulted on a component of its own
    ciclo.carregarGuardadoAParte = [&](const QString& documento) {
        daNota();
        outro = std::make_unique<TMcNFe>();
        outro->NotasFiscais().CarregarGuardado(documento);
        if (outro->NotasFiscais().Count() == 0 || !ValidarChaveAcesso(chaveDaNota(*outro, QString())))
            return false;
        ConfigurarMc(*outro);
        return true;
    };
    ciclo.guardadoAParteAutorizado = [&] {
        // What the consultations of the others say is no cause of this document's failure.
        const QString causa = m_f.m_causaFalha;
        const bool autorizado = TMcNFe::CodigosStatus().Autorizou(consultarEm(*outro)) &&
                                TMcNFe::StatusProtocoloValido(outro->NotasFiscais()[0].NFe().procNFe.cStat);
        m_f.m_causaFalha = causa;
        return autorizado;
    };
    ciclo.adotarGuardadoAParte = [&] {
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        m_f.CarregarXML(xml);
        daNota();
        deslocado = xml.data();
        mc = std::move(outro);
    };
    ciclo.salvar = [&](int modo) {
        daNota();
        ultimoModo = modo;
        if (!deslocado.isEmpty() && modo == fiscal::Consultado) {
            // The document kept aside is the one authorised: it stands in the row, whole, and the row's
            // former document (printed in contingency, perhaps) is kept aside in its place.
            SalvarRetorno(*mc, modo, QString());
            respondido = m_f.CSTAT;
            if (m_f.CSTAT == 100) {
                fiscal::GravarSubstituido(m_f, QStringLiteral("NF"), idNF, deslocado);
                // Under another key, the note the row held may have been handed out (printed offline).
                if (m_f.CHAVE != chaveLida)
                    Dialogos::atual().MostrarAviso(fiscal::AvisoAutorizadaComOutraChave(
                        modelo == 65 ? QStringLiteral("a NFC-e") : QStringLiteral("a NF-e"), m_f.CHAVE,
                        m_f.NPROT, chaveLida, true));
            }
            return m_f.CSTAT;
        }
        SalvarRetorno(*mc, modo, modo == fiscal::Consultado ? chaveLida : QString());
        respondido = m_f.CSTAT;
        // An offline note that found no answer stays offline: it must be sent again unchanged.
        if (modo == fiscal::Enviado && cstatArmazenado == 99 && m_f.CSTAT == 0) {
            m_f.CSTAT = 99;
            gravarRetorno();
        }
        return m_f.CSTAT;
    };
    ciclo.naoEnviado = [&] { naoEnviada = true; };
    ciclo.documentoGuardado = [&] {
        if (mc->NotasFiscais().Count() == 0)
            return fiscal::TDocumentoGuardado();
        const NotaFiscal& nota = mc->NotasFiscais()[0];
        return fiscal::TDocumentoGuardado{nota.XMLOriginal().toUtf8(), nota.ModeloDoTexto()};
    };
    ciclo.imprimir = [&](const QByteArray& texto, bool doComponente) {
        TMcNFe lida;
        if (!doComponente && !lida.NotasFiscais().CarregarGuardado(QString::fromUtf8(texto)))
            return;
        TMcNFe& impressa = doComponente ? *mc : lida;
        if (modelo == 65) {
            TMcNFeDANFCeFortes recibo;
            ConfigurarDANFCe(recibo);
            fiscal::MarcarSituacao(recibo, m_f.SituacaoNota());
            impressa.SetDANFE(&recibo);
            TFiscal::ImprimirNotas(impressa, recibo);
        } else {
            TMcNFeDANFeRL danfe;
            m_f.ConfigurarDANFE(danfe, impressa.NotasFiscais()[0].NFe());
            fiscal::MarcarSituacao(danfe, m_f.SituacaoNota());
            impressa.SetDANFE(&danfe);
            TFiscal::ImprimirNotas(impressa, danfe);
        }
        impressa.SetDANFE(nullptr);
    };
    try {
        fiscal::EmitirDocumento(m_f, ciclo);
    } catch (const EMcDFeException& ex) {
        // The certificate could not be read or the note could not be signed or consulted: nothing went.
        Dialogos::atual().MostrarAviso(semXml ? kXMLAusente
                                              : QStringLiteral("Falha na Transmissão\r") + MensagemDe(ex));
        return;
    }
    daNota();
    // Refused, or nothing answered: to the send, or to the consultation that must precede sending a note
    // already built (the authority down), which leaves it unsent.
    if (((ultimoModo == fiscal::Enviado && respondido != 100) || naoEnviada) && !m_retornoRecusado)
        Dialogos::atual().MostrarAviso(mensagemNaoAutorizada(modelo, respondido, m_f.XMOTIVO,
                                                             TKdBase::TextoParaUsuario(m_f.m_causaFalha)));
    if (emitido)
        avisarLimiteEmissaoMes(m_f.CSTAT == 100 ? emitido->comNota : emitido->semNota);
    else
        VerificarLimiteEmissaoMes();
}

void fiscal::TEmissaoNF::ConsultarNF() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!m_f.CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(kXMLAusente);
        return;
    }
    m_f.m_causaFalha.clear();
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(xml);
    ConfigurarMc(mc);
    // Consulting by key empties the component, so the note's key is kept aside: a failed consultation
    // must not erase it.
    const QString chave = m_f.CHAVE.isEmpty() ? chaveDaNota(mc, QString()) : m_f.CHAVE;
    try {
        mc.Consultar();
    } catch (const EMcDFeRespostaRecusada& e) {
        // The authority answered and its answer was refused: told as it was refused, nothing stored,
        // and no other consultation answers in its place.
        Dialogos::atual().MostrarAviso(MensagemDe(e));
        return;
    } catch (const std::exception&) {
        try {
            mc.Consultar(chave);
        } catch (const EMcDFeRespostaRecusada& e) {
            Dialogos::atual().MostrarAviso(MensagemDe(e));
            return;
        } catch (const std::exception& e) {
            // Nothing answered: stored as a failed transmission.
            m_f.m_causaFalha = MensagemDe(e);
        }
    }
    SalvarRetorno(mc, 2, chave);
}

void fiscal::TEmissaoNF::ConsultarChave(const QString& chave) {
    m_f.m_causaFalha.clear();
    TMcNFe mc;
    ConfigurarMc(mc);
    // The note's own document, when it is stored under this key, is consulted with it, so that an
    // authorisation is attached to it and checked against its digest.
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    const bool temXml = m_f.CarregarXML(xml);
    const QString chaveDaLinha = m_f.CHAVE.trimmed();
    if (temXml)
        mc.NotasFiscais().CarregarDeStream(xml);
    const QString chaveDoDocumento = chaveDaNota(mc, chaveDaLinha);
    if (mc.NotasFiscais().Count() > 0 && chaveDoDocumento != chave.trimmed()) {
        // The row holds a signed document of another key (a 539 quotes the key the number is authorised
        // under): that answer is no answer about the row's document.
        consultarOutraChave(chave.trimmed(), chaveDoDocumento, xml.data());
        return;
    }
    const bool guardada = mc.NotasFiscais().Count() > 0;
    m_f.CHAVE = chave;
    try {
        if (guardada && mc.NotasFiscais().Count() > 0)
            mc.Consultar();
        else
            mc.Consultar(chave);
    } catch (const EMcDFeRespostaRecusada& e) {
        Dialogos::atual().MostrarAviso(MensagemDe(e));
        return;
    } catch (const std::exception& e) {
        // Nothing answered: stored as a failed transmission.
        m_f.m_causaFalha = MensagemDe(e);
    }
    SalvarRetorno(mc, 2, chave);
}

void fiscal::TEmissaoNF::consultarOutraChave(const QString& chave, const QString& chaveDoDocumento,
                                             const QByteArray& documento) {
    // The key a 539 quotes is an answer about this note only when it numbers it (issuer, model, series,
    // number): another document's authorisation says nothing about this one.
    if (!util::MesmaNumeracao(chave, chaveDoDocumento)) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("A chave %1, citada pela SEFAZ, é de outro documento (emitente, modelo, série ou "
                           "número diferentes do documento de chave %2); nada foi alterado.")
                .arg(chave, chaveDoDocumento));
        return;
    }
    const QString nome = m_f.Modelo == 65 ? QStringLiteral("a NFC-e") : QStringLiteral("a NF-e");
    // The document a build replaced, when it is the one of that key, is consulted with it: authorised,
    // it is stored whole (its protocol checked against its digest) in place of the row's document.
    TMcNFe mc;
    ConfigurarMc(mc);
    for (const QString& guardado : documentosGuardados(m_f.ID_NF)) {
        mc.NotasFiscais().Clear();
        mc.NotasFiscais().CarregarGuardado(guardado);
        if (chaveDaNota(mc, QString()) == chave)
            break;
        mc.NotasFiscais().Clear();
    }
    const bool substituido = mc.NotasFiscais().Count() > 0;
    try {
        if (substituido)
            mc.Consultar();
        else
            mc.Consultar(chave);
    } catch (const EMcDFeRespostaRecusada& e) {
        Dialogos::atual().MostrarAviso(MensagemDe(e));
        return;
    } catch (const std::exception& e) {
        m_f.m_causaFalha = MensagemDe(e);
    }
    const TNFeConsulta& consulta = mc.WebServices().Consulta;
    if (TMcNFe::CodigosStatus().Autorizou(consulta.cStat)) {
        if (substituido && TMcNFe::StatusProtocoloValido(mc.NotasFiscais()[0].NFe().procNFe.cStat)) {
            const bool guardou = fiscal::executar(m_f, QString(), [&](TOperacaoFiscal&) {
                SalvarRetorno(mc, 2, chave);
                if (m_f.CSTAT != 100)
                    return false;
                fiscal::GravarSubstituido(m_f, QStringLiteral("NF"), m_f.ID_NF, documento);
                return true;
            });
            if (guardou)
                Dialogos::atual().MostrarAviso(
                    fiscal::AvisoAutorizadaComOutraChave(nome, m_f.CHAVE, m_f.NPROT, chaveDoDocumento, true));
            return;
        }
        Dialogos::atual().MostrarAviso(
            fiscal::AvisoAutorizadaComOutraChave(nome, chave, consulta.Protocolo, chaveDoDocumento, false));
        return;
    }
    const QString retorno = consulta.cStat != 0
                                ? QStringLiteral("%1 - %2").arg(consulta.cStat).arg(consulta.xMotivo)
                                : motivoDaFalha();
    Dialogos::atual().MostrarAviso(QStringLiteral("A chave %1 não é a do documento guardado nesta nota (%2); "
                                                  "nada foi alterado.\rRetorno da SEFAZ: %3")
                                       .arg(chave, chaveDoDocumento, retorno));
}

QStringList fiscal::TEmissaoNF::documentosGuardados(int idNF) {
    return separarGuardados(fiscal::LerSubstituido(m_f, QStringLiteral("NF"), idNF));
}

QStringList fiscal::TEmissaoNF::separarGuardados(const QByteArray& guardados) {
    TMcNFe todos;
    todos.NotasFiscais().CarregarGuardado(QString::fromUtf8(guardados));
    QStringList r;
    for (int i = 0; i < todos.NotasFiscais().Count(); ++i)
        r << todos.NotasFiscais()[i].XMLOriginal();
    return r;
}

QString fiscal::TEmissaoNF::StatusSefaz() {
    TMcNFe mc;
    ConfigurarMc(mc);
    // The caller shows this status in its own box: the component's box would show it twice.
    mc.Configuracoes().WebServices().SetVisualizar(false);
    TNFeStatusServico& s = mc.WebServices().StatusServico;
    s.Executar();
    // The authority's moments as it wrote them, with the offset it wrote them at.
    const auto dataHora = [&s](TDateTime d, const char* elemento) {
        return DataVazia(d) ? QString() : s.DataHoraDaResposta(d, elemento);
    };
    return QStringList{QStringLiteral("Versão: ") + s.versao,
                       s.tpAmb == TMcTipoAmbiente::taProducao ? QStringLiteral("Ambiente: Produção")
                                                              : QStringLiteral("Ambiente: Homologação"),
                       QStringLiteral("Versão da Aplicação: ") + s.verAplic,
                       QStringLiteral("Status: ") + QString::number(s.cStat),
                       QStringLiteral("Motivo: ") + s.xMotivo,
                       QStringLiteral("UF: ") + QString::number(s.cUF),
                       QStringLiteral("Data/Hora do Recebimento: ") + dataHora(s.dhRecbto, "dhRecbto"),
                       QStringLiteral("Método: ") + QString::number(s.tMed),
                       QStringLiteral("Data/Hora Retorno: ") + dataHora(s.dhRetorno, "dhRetorno"),
                       QStringLiteral("Obs: ") + s.xObs}
        .join(u'\r');
}

void fiscal::TEmissaoNF::ConfigurarDANFE(TMcDFeReport& report) {
    if (QFileInfo(Config->NF_Local_LogoNFe()).isFile())
        report.Logo = Config->NF_Local_LogoNFe();
    report.MargemSuperior = 7;
    report.MargemDireita = 7;
    report.MargemInferior = 7;
    report.MargemEsquerda = 7;
    if (auto* danfe = dynamic_cast<TMcNFeDANFeRL*>(&report))
        danfe->LarguraCodProd = 100;
    m_f.ConfigurarSistemaDANFE(report);
}

void fiscal::TEmissaoNF::ConfigurarDANFCe(TMcNFeDANFCeFortes& report) {
    if (QFileInfo(Config->NF_Local_LogoNFe()).isFile())
        report.Logo = Config->NF_Local_LogoNFe();
    if (Config->NF_Cupom_LargBobina() > 0)
        report.LarguraBobina = Config->NF_Cupom_LargBobina();
    report.MargemEsquerda = Config->NF_Cupom_Margem_Esq();
    report.MargemDireita = Config->NF_Cupom_Margem_Dir();
    report.MargemInferior = Config->NF_Cupom_Margem_Baixo();
    report.MargemSuperior = Config->NF_Cupom_Margem_Cima();
    report.FormularioContinuo = true;
    report.Sistema = fiscal::SistemaCupom();
}

void fiscal::TEmissaoNF::ImprimirCupom() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!m_f.CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(kXMLAusente);
        return;
    }
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(xml);
    // The model is read from the loaded note: a stored XML that holds none raises the list's index error.
    if (mc.NotasFiscais()[0].NFe().Ide.mod == 55) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Esse modelo não é permitido imprimir em cupom!\rCliente em \"Imprimir A4\"."));
        return;
    }
    TMcNFeDANFCeFortes report;
    ConfigurarDANFCe(report);
    fiscal::MarcarSituacao(report, m_f.SituacaoNota());
    mc.SetDANFE(&report);
    TFiscal::ImprimirNotas(mc, report);
    mc.SetDANFE(nullptr);
}

void fiscal::TEmissaoNF::ExportarNF() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!m_f.CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(kXMLAusente);
        return;
    }
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(xml);
    // A stored XML that holds no note raises the list's index error here, before any file is named.
    const TNFe& nfe = mc.NotasFiscais()[0].NFe();
    m_f.CHAVE = chaveDaNota(mc, QString());
    // File names come only from a well-formed key.
    if (!ValidarChaveAcesso(m_f.CHAVE))
        throw Exception(QStringLiteral("Chave de acesso inválida: ") + m_f.CHAVE);
    const QString destino = QDir(m_f.Local).absolutePath() + u'/';
    const fiscal::TSituacaoImpressa situacao = m_f.SituacaoNota();
    auto gravar = [&](TMcDFeDANFeReport& report) {
        report.MostraPreview = false;
        fiscal::MarcarSituacao(report, situacao);
        report.SetPathPDF(destino);
        mc.SetDANFE(&report);
        mc.NotasFiscais().ImprimirTodasPDF();
        mc.NotasFiscais().SalvarXmlTodas(destino + m_f.CHAVE + QStringLiteral(".xml"));
        mc.SetDANFE(nullptr);
    };
    if (nfe.Ide.mod == 55) {
        TMcNFeDANFeRL danfe;
        m_f.ConfigurarDANFE(danfe, nfe);
        gravar(danfe);
    } else if (nfe.Ide.mod == 65) {
        TMcNFeDANFCeFortes recibo;
        ConfigurarDANFCe(recibo);
        gravar(recibo);
    }
}

// TFiscal's members of this part.

bool TFiscal::ConfigurarMc(TMcNFe& mc) {
    return fiscal::TEmissaoNF(*this).ConfigurarMc(mc);
}

void TFiscal::GerarNF(TMcNFe& mc, bool validar) {
    fiscal::TEmissaoNF(*this).GerarNF(mc, validar);
}

void TFiscal::GerarNFSemEnviar(bool validar) {
    fiscal::TEmissaoNF(*this).GerarNFSemEnviar(validar);
}

bool TFiscal::SalvarRetorno(TMcNFe& mc, int modo, const QString& chave) {
    return fiscal::TEmissaoNF(*this).SalvarRetorno(mc, modo, chave);
}

void TFiscal::EmitirNF(int idNF, int modelo, int cstatArmazenado) {
    fiscal::TEmissaoNF(*this).EmitirNF(idNF, modelo, cstatArmazenado);
}

void TFiscal::ConsultarNF() {
    fiscal::TEmissaoNF(*this).ConsultarNF();
}

void TFiscal::ConsultarChave(const QString& chave) {
    fiscal::TEmissaoNF(*this).ConsultarChave(chave);
}

QString TFiscal::StatusSefaz() {
    return fiscal::TEmissaoNF(*this).StatusSefaz();
}

void TFiscal::ConfigurarDANFE(TMcDFeReport& report) {
    fiscal::TEmissaoNF(*this).ConfigurarDANFE(report);
}

void TFiscal::ConfigurarDANFCe(TMcNFeDANFCeFortes& report) {
    fiscal::TEmissaoNF(*this).ConfigurarDANFCe(report);
}

void TFiscal::ImprimirCupom() {
    fiscal::TEmissaoNF(*this).ImprimirCupom();
}

void TFiscal::ExportarNF() {
    fiscal::TEmissaoNF(*this).ExportarNF();
}

QString TFiscal::ChaveDoMotivo(const QString& motivo) {
    return fiscal::TEmissaoNF::ChaveDoMotivo(motivo);
}

void TFiscal::ConsultarChaveDoMotivo(const QString& motivo) {
    fiscal::TEmissaoNF(*this).ConsultarChaveDoMotivo(motivo);
}

void TFiscal::InserirNFPorChave() {
    fiscal::TEmissaoNF(*this).InserirNFPorChave();
}

void TFiscal::DataPrimeiraPendente() {
    fiscal::TEmissaoNF(*this).DataPrimeiraPendente();
}

void TFiscal::VerificarLimiteEmissaoMes() {
    fiscal::TEmissaoNF(*this).VerificarLimiteEmissaoMes();
}

void TFiscal::SalvarTotais() {
    fiscal::TEmissaoNF(*this).SalvarTotais();
}
