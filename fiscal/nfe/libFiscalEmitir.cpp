// The issue cycle over the NF-e component: configuring it from the shop's settings, building and
// signing the note, sending it, storing the answer and the XML, consulting, printing and exporting.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "dfe/McDFeException.h"
#include "dfe/util/DFeUtil.h"
#include "fiscal/comum/ConferirProtocolo.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <memory>

using namespace nfe;

namespace {

const QString kXMLAusente = QStringLiteral("XML ausente!");

// What the operator is told when a note was not authorised: the authority's refusal with its code, or
// the cause of a send that got no answer, that the note stays pending, and how to issue in contingency.
QString mensagemNaoAutorizada(int modelo, int cstat, const QString& motivo, const QString& causa) {
    if (cstat > 0)
        return QStringLiteral(
                   "A nota foi rejeitada pela SEFAZ: %1 - %2\rCorrija o que foi apontado e envie a "
                   "nota de novo pela lista de notas fiscais.")
            .arg(QString::number(cstat), motivo);
    const QString documento = modelo == 65 ? QStringLiteral("NFC-e") : QStringLiteral("NF-e");
    const QString contingencia =
        modelo == 65 ? QStringLiteral("a NFC-e é impressa em contingência off-line e transmitida depois")
                     : QStringLiteral("a NF-e é enviada ao servidor de contingência (SVC)");
    return QStringLiteral(
               "A %1 não foi transmitida: %2\rEla ficou pendente (\"Falha na Transmissão\") e pode "
               "ser enviada de novo pela lista de notas fiscais quando a SEFAZ responder.\rSe a loja "
               "trabalha com contingência, ative-a em Sistema > Configurações Fiscais e emita de novo: "
               "%3.")
        .arg(documento, causa.isEmpty() ? QStringLiteral("a SEFAZ não respondeu.") : causa, contingencia);
}

// The key of the component's first note ("NFe" + 44 digits), or the fallback.
QString chaveDaNota(TMcNFe& mc, const QString& fallback) {
    if (mc.NotasFiscais().Count() == 0)
        return fallback;
    return mc.NotasFiscais()[0].NFe().infNFe.ID.mid(3, 44);
}

int ambiente(TMcTipoAmbiente a) {
    return a == TMcTipoAmbiente::taProducao ? 1 : 2;
}

} // namespace

bool TFiscal::ConfigurarMc(TMcNFe& mc) {
    fiscal::TConfiguracaoFamilia nfe;
    nfe.geral = [&](TConfiguracoes&) {
        TGeralConfNFe& geral = mc.Configuracoes().Geral();
        if (Modelo == 55) {
            geral.SetModeloDF(TpcnModeloDF::moNFe);
        } else if (Modelo == 65) {
            geral.SetModeloDF(TpcnModeloDF::moNFCe);
            geral.SetIdCSC(Config->NF_ID_CSC());
            geral.SetCSC(Config->NF_CSC());
        }
        geral.SetVersaoDF(TpcnVersaoDF::ve400);
        geral.SetAtualizarXMLCancelado(true);
        geral.SetForcarGerarTagRejeicao938(TForcarGeracaoTag::fgtSempre);
    };
    nfe.contingencia = [&](TConfiguracoes& cfg) {
        if (Modelo == 65)
            cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teOffLine);
        else if (Modelo == 55 && Config->NFServidorOffLine() == 0)
            cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCRS);
        else if (Modelo == 55 && Config->NFServidorOffLine() == 1)
            cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCAN);
    };
    nfe.arquivos = [&](TConfiguracoes&, const QString& raiz) {
        TArquivosConfNFe& arq = mc.Configuracoes().Arquivos();
        arq.SetSalvarEvento(true);
        arq.SetSalvarApenasNFeProcessadas(true);
        if (raiz.isEmpty())
            return;
        arq.SetPathNFe(fiscal::Subpasta(raiz, QStringLiteral("NF")));
        arq.SetPathSalvar(fiscal::Subpasta(raiz, QStringLiteral("NF")));
        arq.SetPathEvento(fiscal::Subpasta(raiz, QStringLiteral("Evento")));
    };
    nfe.pastaSchemas = QStringLiteral("NFe");
    nfe.ajustar = [&] {
        if (AjustarComponente)
            AjustarComponente(mc);
    };
    fiscal::TCertificadoLido lido;
    if (!fiscal::ConfigurarMc(mc, nfe, lido))
        return false;
    // The holder of the certificate the component actually uses, an A1 file or a token's.
    VencimentoCertificado = lido.vencimento;
    CNPJ_CERT = lido.cnpj;
    RazaoCert = lido.razao;
    return true;
}

void TFiscal::GerarNF(TMcNFe& mc, bool validar) {
    ConfigurarMc(mc);
    mc.NotasFiscais().Clear();
    NotaFiscal& nota = mc.NotasFiscais().Add();
    MontarNFe(nota.NFe());
    nota.Assinar();
    if (validar)
        nota.Validar();
}

void TFiscal::GerarNFSemEnviar(bool validar) {
    TMcNFe mc;
    const int id = ID_NF;
    GerarNF(mc, validar);
    ID_NF = id;
    SalvarRetorno(mc, 0, QString());
}

QString TFiscal::conferirAutorizacao(TMcNFe& mc, int modo, const QString& chave) {
    fiscal::TDocumentoEnviado documento;
    documento.tpAmb = Config->NF_AmbienteProducao() ? 1 : 2;
    documento.chave = chave;
    TMcNFe guardada;
    TMcNFe* origem = &mc;
    if (mc.NotasFiscais().Count() == 0) {
        // Consulted by key: the stored document of that key, when there is one, is what must match.
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        const QString chaveInformada = chave;
        if (CarregarXML(xml) && CHAVE.trimmed() == chaveInformada.trimmed())
            guardada.NotasFiscais().CarregarDeStream(xml);
        CHAVE = chaveInformada;
        origem = &guardada;
    }
    if (origem->NotasFiscais().Count() > 0) {
        const TNFe& nota = origem->NotasFiscais()[0].NFe();
        documento.chave = nota.infNFe.ID;
        documento.tpAmb = ambiente(nota.Ide.tpAmb);
        documento.digest = nota.signature.DigestValue;
    }
    fiscal::TProtocoloRecebido protocolo;
    const TProcNFe* p = nullptr;
    if (modo == 1 && mc.NotasFiscais().Count() > 0)
        p = &mc.NotasFiscais()[0].NFe().procNFe;
    else if (modo == 2)
        p = mc.WebServices().Consulta.procNFe.get();
    if (p) {
        protocolo.chave = p->chNFe;
        protocolo.tpAmb = ambiente(p->tpAmb);
        protocolo.digVal = p->digVal;
    }
    return fiscal::ConferirProtocolo(documento, protocolo);
}

bool TFiscal::SalvarRetorno(TMcNFe& mc, int modo, const QString& chave) {
    CSTAT = 0;
    NPROT.clear();
    XMOTIVO.clear();
    if (modo == 1) {
        CSTAT = mc.WebServices().Enviar.cStat;
        NPROT = mc.WebServices().Enviar.Protocolo;
        XMOTIVO = mc.WebServices().Enviar.xMotivo;
    } else if (modo == 2) {
        CSTAT = mc.WebServices().Consulta.cStat;
        NPROT = mc.WebServices().Consulta.Protocolo;
        XMOTIVO = mc.WebServices().Consulta.xMotivo;
    } else if (modo == 3) {
        CSTAT = 99;
        XMOTIVO = QStringLiteral("Gerada em contigência, transmitir o mais rápido possível!");
    }
    if (modo >= 1 && modo <= 3 && CSTAT == 0)
        XMOTIVO = motivoDaFalha();
    // An authorisation is stored only for the document that was sent: the protocol must name the note's
    // key and environment and carry the digest of its signature.
    bool autorizada = false;
    if ((modo == 1 || modo == 2) && fiscal::StatusAutorizado(CSTAT)) {
        const QString erro = conferirAutorizacao(mc, modo, chave);
        if (!erro.isEmpty()) {
            Dialogos::atual().MostrarAviso(
                QStringLiteral("A autorização recebida não foi guardada, pois não é da nota enviada!\r") +
                erro);
            // Nothing was stored, and nothing may act on it (printing, the month's count).
            CSTAT = 0;
            NPROT.clear();
            return false;
        }
        autorizada = true;
    }
    // A note issued offline is already in the buyer's hands: a consultation may say what the authority
    // holds, but only that same note authorised replaces its state and its document.
    if (modo == 2 && !autorizada && cstatGuardado() == 99) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("A nota foi emitida em contingência e continua aguardando a transmissão.\r"
                           "Retorno da SEFAZ: ") +
            (CSTAT != 0 ? QStringLiteral("%1 - %2").arg(CSTAT).arg(XMOTIVO) : XMOTIVO));
        return false;
    }
    // Authorised out of time (150) is authorised: stored as 100 so that it is printed, leaves the pending
    // list and counts in the month; the authority's text and the protocol inside the XML keep the 150.
    if (CSTAT == 150)
        CSTAT = 100;
    if (CSTAT == 101 || CSTAT == 206 || CSTAT == 302 || CSTAT == 526)
        DesvincularVenda(ID_NF);
    CHAVE = chaveDaNota(mc, chave);
    if (CSTAT == 100 && (mc.NotasFiscais().Count() == 0 ||
                         !TMcNFe::StatusProtocoloValido(mc.NotasFiscais()[0].NFe().procNFe.cStat)))
        Dialogos::atual().MostrarAviso(QStringLiteral(
            "Foi retornado o Status 100 porém não foi possivel obter o status do xml retornado!"));
    if (CSTAT == 526) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Consulta a uma chave muito antiga!"));
        CSTAT = 0;
    }
    // The key, the status and the XML go in one commit: they belong together, and each commit is a
    // synchronous write with forced writes. A failure of either leaves the note's row as it was.
    return fiscal::executar(*this, QString(), [&](TOperacaoFiscal&) {
        gravarRetorno();
        if (mc.NotasFiscais().Count() == 0)
            return false;
        gravarXML(mc.NotasFiscais()[0].XMLOriginal().toUtf8());
        return true;
    });
}

QString TFiscal::motivoDaFalha() const {
    QString causa = m_causaFalha;
    // An expired certificate is refused by the authority's TLS: say so in the user's words.
    if (!DataVazia(VencimentoCertificado) &&
        DateTimeToQDateTime(VencimentoCertificado) < Relogio::atual().agora())
        causa = QStringLiteral("Certificado digital vencido em ") +
                DateTimeToQDateTime(VencimentoCertificado).toString(QStringLiteral("dd/MM/yyyy")) +
                (causa.isEmpty() ? QString() : QStringLiteral(" - ") + causa);
    causa = causa.simplified();
    const QString falha = QStringLiteral("Falha na Transmissão");
    return causa.isEmpty() ? falha : (falha + QStringLiteral(": ") + causa).left(255);
}

TFiscal::TAntesDoEnvio TFiscal::consultarAntesDeEnviar(TMcNFe& mc, bool offline) {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    // Never built: nothing can have reached the authority.
    if (!CarregarXML(xml) || !ValidarChaveAcesso(CHAVE.trimmed()))
        return TAntesDoEnvio::Enviar;
    mc.NotasFiscais().CarregarDeStream(xml);
    if (mc.NotasFiscais().Count() == 0)
        return TAntesDoEnvio::Enviar;
    ConfigurarMc(mc);
    // This answer is for the program (send or not), not for the operator: no box, even in homologation.
    mc.Configuracoes().WebServices().SetVisualizar(false);
    try {
        mc.Consultar();
    } catch (const std::exception& e) {
        // A key the authority does not know raises too; its status says so.
        m_causaFalha = MensagemDe(e);
    }
    const int cStat = mc.WebServices().Consulta.cStat;
    // Unknown to the authority: sent again with the same key. An offline note unanswered is sent too: it
    // goes unchanged, so the authority can only authorise it or call it a duplicate.
    if (cStat == 217 || (cStat == 0 && offline)) {
        m_causaFalha.clear();
        return TAntesDoEnvio::Enviar;
    }
    // The authority holds the key (or could not be asked): its answer is stored, nothing is sent again.
    SalvarRetorno(mc, 2, CHAVE.trimmed());
    return TAntesDoEnvio::Resolvida;
}

TFiscal::TEmissao::TEmissao() : mc(std::make_unique<TMcNFe>()) {}
TFiscal::TEmissao::~TEmissao() = default;

void TFiscal::EmitirNF(int idNF, int modelo, int cstatArmazenado) {
    if (modelo == 0)
        return;
    TEmissao e;
    if (prepararEmissao(e, idNF, modelo, cstatArmazenado))
        concluirEmissao(e, modelo, cstatArmazenado);
}

bool TFiscal::prepararEmissao(TEmissao& e, int idNF, int modelo, int cstatArmazenado) {
    LimparDados();
    ID_NF = idNF;
    Modelo = modelo;
    m_causaFalha.clear();
    e.contingencia = Config->NF_Contigencia();
    if (cstatArmazenado == 99 && e.contingencia) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("O sistema se encontra em modo de \"CONTIGÊNCIA\", favor entrar em contato com o "
                           "suporte e solicitar a alteração do modo de emissão fiscal para \"NORMAL\"!"));
        return false;
    }
    // A note built before may have reached the authority (an answer lost, the program stopped after the
    // send): its key is consulted first, and only a key the authority does not know is sent again, with
    // the same key. Offline, there is no one to ask: the note is issued in contingency instead.
    try {
        if (!e.contingencia) {
            auto consulta = std::make_unique<TMcNFe>();
            if (consultarAntesDeEnviar(*consulta, cstatArmazenado == 99) == TAntesDoEnvio::Resolvida) {
                e.mc = std::move(consulta);
                e.enviar = false;
            }
            ID_NF = idNF;
            Modelo = modelo;
        }
        if (e.enviar && cstatArmazenado == 99) {
            QBuffer xml;
            xml.open(QIODevice::ReadWrite);
            if (!CarregarXML(xml)) {
                Dialogos::atual().MostrarAviso(kXMLAusente);
                return false;
            }
            e.mc->NotasFiscais().CarregarDeStream(xml);
            ConfigurarMc(*e.mc);
            // The document signed in contingency goes as it was printed.
            e.mc->Configuracoes().Geral().SetFormaEmissao(TMcTipoEmissao::teOffLine);
        } else if (e.enviar) {
            // The build's reads, its totals and the signed document with its key commit once, before the
            // send: whatever happens to the send, the key sent is the key stored.
            TOperacaoFiscal montagem(*this);
            try {
                GerarNF(*e.mc, true);
            } catch (const EMcDFeException&) {
                // Not signed: the totals the build wrote stay, as they did for a note built once.
                montagem.Concluir();
                throw;
            }
            ID_NF = idNF;
            Modelo = modelo;
            SalvarRetorno(*e.mc, 0, QString());
            const TEmitidoMes emitido = emitidoNoMes(idNF);
            e.emitidoSemNota = emitido.semNota;
            e.emitidoComNota = emitido.comNota;
            e.emitidoLido = true;
            montagem.Concluir();
        }
    } catch (const EMcDFeException& ex) {
        // The certificate could not be read or the note could not be signed or consulted: nothing went.
        Dialogos::atual().MostrarAviso(QStringLiteral("Falha na Transmissão\r") + MensagemDe(ex));
        return false;
    }
    return true;
}

void TFiscal::concluirEmissao(TEmissao& e, int modelo, int cstatArmazenado) {
    TMcNFe* mc = e.mc.get();
    auto transmitir = [&] {
        if (!e.enviar)
            return;
        try {
            mc->Enviar(QStringLiteral("1"), false, true, false);
        } catch (const std::exception& ex) {
            // The answer (or its absence) is what gets stored; the cause goes with a failure and is told
            // to the operator.
            m_causaFalha = MensagemDe(ex);
        }
        // Stored the moment it comes back, in a commit of its own.
        SalvarRetorno(*mc, 1, QString());
        if (CSTAT != 100)
            Dialogos::atual().MostrarAviso(
                mensagemNaoAutorizada(modelo, CSTAT, XMOTIVO, TKdBase::TextoParaUsuario(m_causaFalha)));
        // An offline note that found no answer stays offline: its receipt is already in the buyer's hands
        // with this key, so it must be sent again unchanged, never rebuilt as a new document.
        if (cstatArmazenado == 99 && CSTAT == 0) {
            CSTAT = 99;
            gravarRetorno();
        }
    };
    if (modelo == 65) {
        TMcNFeDANFCeFortes report;
        ConfigurarDANFCe(report);
        mc->SetDANFE(&report);
        if (e.contingencia) {
            SalvarRetorno(*mc, 3, QString());
            ImprimirNotas(*mc, report);
        } else {
            transmitir();
            if (CSTAT == 100)
                ImprimirNotas(*mc, report);
        }
        mc->SetDANFE(nullptr);
    } else if (modelo == 55) {
        TMcNFeDANFeRL danfe;
        if (mc->NotasFiscais().Count() > 0)
            ConfigurarDANFE(danfe, mc->NotasFiscais()[0].NFe());
        mc->SetDANFE(&danfe);
        transmitir();
        if (CSTAT == 100)
            ImprimirNotas(*mc, danfe);
        mc->SetDANFE(nullptr);
    } else {
        Dialogos::atual().MostrarAviso(QStringLiteral("Modelo de NF inválido"));
    }
    if (e.emitidoLido)
        avisarLimiteEmissaoMes(CSTAT == 100 ? e.emitidoComNota : e.emitidoSemNota);
    else
        VerificarLimiteEmissaoMes();
}

void TFiscal::ConsultarNF() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(kXMLAusente);
        return;
    }
    m_causaFalha.clear();
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(xml);
    ConfigurarMc(mc);
    // Consulting by key empties the component, so the note's key is kept aside: a failed consultation
    // must not erase it.
    const QString chave = CHAVE.isEmpty() ? chaveDaNota(mc, QString()) : CHAVE;
    try {
        mc.Consultar();
    } catch (const std::exception&) {
        try {
            mc.Consultar(chave);
        } catch (const std::exception& e) {
            // Nothing answered: stored as a failed transmission.
            m_causaFalha = MensagemDe(e);
        }
    }
    SalvarRetorno(mc, 2, chave);
}

void TFiscal::ConsultarChave(const QString& chave) {
    m_causaFalha.clear();
    TMcNFe mc;
    ConfigurarMc(mc);
    // The note's own document, when it is stored under this key, is consulted with it, so that an
    // authorisation is attached to it and checked against its digest.
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    const bool guardada = CarregarXML(xml) && CHAVE.trimmed() == chave.trimmed();
    CHAVE = chave;
    if (guardada)
        mc.NotasFiscais().CarregarDeStream(xml);
    try {
        if (guardada && mc.NotasFiscais().Count() > 0)
            mc.Consultar();
        else
            mc.Consultar(chave);
    } catch (const std::exception& e) {
        // Nothing answered: stored as a failed transmission.
        m_causaFalha = MensagemDe(e);
    }
    SalvarRetorno(mc, 2, chave);
}

QString TFiscal::StatusSefaz() {
    TMcNFe mc;
    ConfigurarMc(mc);
    // The caller shows this status in its own box: the component's box would show it twice.
    mc.Configuracoes().WebServices().SetVisualizar(false);
    TNFeStatusServico& s = mc.WebServices().StatusServico;
    s.Executar();
    const auto dataHora = [](TDateTime d) {
        return DataVazia(d) ? QString()
                            : DateTimeToQDateTime(d).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    };
    return QStringList{QStringLiteral("Versão: ") + s.versao,
                       s.tpAmb == TMcTipoAmbiente::taProducao ? QStringLiteral("Ambiente: Produção")
                                                              : QStringLiteral("Ambiente: Homologação"),
                       QStringLiteral("Versão da Aplicação: ") + s.verAplic,
                       QStringLiteral("Status: ") + QString::number(s.cStat),
                       QStringLiteral("Motivo: ") + s.xMotivo,
                       QStringLiteral("UF: ") + QString::number(s.cUF),
                       QStringLiteral("Data/Hora do Recebimento: ") + dataHora(s.dhRecbto),
                       QStringLiteral("Método: ") + QString::number(s.tMed),
                       QStringLiteral("Data/Hora Retorno: ") + dataHora(s.dhRetorno),
                       QStringLiteral("Obs: ") + s.xObs}
        .join(u'\r');
}

void TFiscal::ConfigurarDANFE(TMcDFeReport& report) {
    if (QFileInfo(Config->NF_Local_LogoNFe()).isFile())
        report.Logo = Config->NF_Local_LogoNFe();
    report.MargemSuperior = 7;
    report.MargemDireita = 7;
    report.MargemInferior = 7;
    report.MargemEsquerda = 7;
    if (auto* danfe = dynamic_cast<TMcNFeDANFeRL*>(&report))
        danfe->LarguraCodProd = 100;
    ConfigurarSistemaDANFE(report);
}

void TFiscal::ConfigurarDANFCe(TMcNFeDANFCeFortes& report) {
    if (QFileInfo(Config->NF_Local_LogoNFe()).isFile())
        report.Logo = Config->NF_Local_LogoNFe();
    if (Config->NF_Cupom_LargBobina() > 0)
        report.LarguraBobina = Config->NF_Cupom_LargBobina();
    report.MargemEsquerda = Config->NF_Cupom_Margem_Esq();
    report.MargemDireita = Config->NF_Cupom_Margem_Dir();
    report.MargemInferior = Config->NF_Cupom_Margem_Baixo();
    report.MargemSuperior = Config->NF_Cupom_Margem_Cima();
    report.FormularioContinuo = true;
    ConfigurarSistemaDANFE(report);
}

void TFiscal::ImprimirCupom() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(kXMLAusente);
        return;
    }
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(xml);
    if (mc.NotasFiscais().Count() == 0 || mc.NotasFiscais()[0].NFe().Ide.mod == 55) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Esse modelo não é permitido imprimir em cupom!\rCliente em \"Imprimir A4\"."));
        return;
    }
    TMcNFeDANFCeFortes report;
    ConfigurarDANFCe(report);
    mc.SetDANFE(&report);
    ImprimirNotas(mc, report);
    mc.SetDANFE(nullptr);
}

void TFiscal::ExportarNF() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(kXMLAusente);
        return;
    }
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(xml);
    if (mc.NotasFiscais().Count() == 0)
        return;
    CHAVE = chaveDaNota(mc, QString());
    // File names come only from a well-formed key.
    if (!ValidarChaveAcesso(CHAVE))
        throw Exception(QStringLiteral("Chave de acesso inválida: ") + CHAVE);
    const TNFe& nfe = mc.NotasFiscais()[0].NFe();
    const QString destino = QDir(Local).absolutePath() + u'/';
    auto gravar = [&](TMcDFeDANFeReport& report) {
        report.MostraPreview = false;
        report.SetPathPDF(destino);
        mc.SetDANFE(&report);
        mc.NotasFiscais().ImprimirTodasPDF();
        mc.NotasFiscais().SalvarXmlTodas(destino + CHAVE + QStringLiteral(".xml"));
        mc.SetDANFE(nullptr);
    };
    if (nfe.Ide.mod == 55) {
        TMcNFeDANFeRL danfe;
        ConfigurarDANFE(danfe, nfe);
        gravar(danfe);
    } else if (nfe.Ide.mod == 65) {
        TMcNFeDANFCeFortes recibo;
        ConfigurarDANFCe(recibo);
        gravar(recibo);
    }
}
