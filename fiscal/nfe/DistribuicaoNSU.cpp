// The documents the national distribution service holds for the shop, downloaded by NSU into NSUS,
// and the recipient's manifestation (awareness, confirmation) about a note addressed to it.
#include "fiscal/nfe/DistribuicaoNSU.h"

#include "app/config/libConfig.h"
#include "dfe/base/McDFeDocumentos.h"
#include "dfe/eventos/McDFeEventoRecebido.h"
#include "fiscal/nfe/EventosNF.h"
#include "fiscal/nfe/RetornoEvento.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/distribuicao/McNFeDistribuicao.h"
#include "nfe/services/eventos/McNFeEventoClass.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/ChaveAcesso.h"

#include <QBuffer>
#include <QSaveFile>

namespace {

const QString kResumoNota = QStringLiteral("RESUMO NOTA");
const QString kNotaCompleta = QStringLiteral("NOTA COMPLETA");
const QString kEventoCompleto = QStringLiteral("EVENTO COMPLETO");
// A document of the batch that could not be read or trusted: its row keeps the NSU and the reason.
const QString kFalha = QStringLiteral("FALHA");

// The reason the component gave for an item it could not read ("NSU <n>: reason").
QString falhaDoItem(const QStringList& falhas, const QString& nsu) {
    const QString prefixo = QStringLiteral("NSU ") + nsu + QStringLiteral(": ");
    for (const QString& f : falhas)
        if (f.startsWith(prefixo))
            return f.mid(prefixo.size());
    return QStringLiteral("Documento ilegível");
}

// The row kind and the note's key of a received document; an empty kind is not stored.
void classificar(const TdocZipCollectionItem& doc, QString& tipo, QString& chave) {
    switch (doc.schema) {
    case TSchemaDFe::schresNFe:
        tipo = kResumoNota;
        chave = doc.resDFe.chDFe;
        break;
    case TSchemaDFe::schresEvento:
        tipo = QStringLiteral("RESUMO EVENTO");
        chave = doc.resEvento.chDFe;
        break;
    case TSchemaDFe::schprocNFe:
        tipo = kNotaCompleta;
        chave = doc.resDFe.chDFe;
        break;
    case TSchemaDFe::schprocEventoNFe:
        tipo = kEventoCompleto;
        chave = doc.procEvento.chDFe;
        break;
    default:
        tipo.clear();
        chave.clear();
    }
    chave = chave.trimmed();
}

} // namespace

void fiscal::TDistribuicaoNSU::ConsultarDistribuicaoDFe(int64_t ultNSU) {
    nfe::TMcNFe mc;
    m_f.ConfigurarMc(mc);
    mc.WebServices().DistribuicaoDFe->EmitenteGuardado = [this](const QString& chave) {
        return emitenteGuardado(chave);
    };
    const QString anterior = Config->UltimoNSU();
    mc.DistribuicaoDFePorUltNSU(Config->GetEmissorCUF(), Config->CNPJEmissor(), QString::number(ultNSU));
    const TRetDistDFeInt& r = *mc.WebServices().DistribuicaoDFe->retDistDFeInt;

    if (r.cStat == 137)
        Dialogos::atual().MostrarAviso(QStringLiteral("Não existem XMLs disponíveis."));
    if (r.cStat == 656)
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Consumo indevido!\rultNSU utilizado nesta consulta [") + anterior +
            QStringLiteral("] é diferente do ultNSU consultado na Sefaz [") + r.ultNSU +
            QStringLiteral("]."));
    if (r.ultNSU == r.maxNSU)
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Este é o último lote de registros disponíveis para distribuição."));

    // Every item of the batch is either stored or recorded as a failure with its reason: the position
    // moves past the batch only with each of its NSUs accounted for.
    std::vector<TDocumentoNSU> docs;
    for (const TdocZipCollectionItem& doc : r.docZip) {
        TDocumentoNSU d;
        d.nsu = doc.NSU;
        classificar(doc, d.tipo, d.chave);
        QString falha;
        if (doc.XML.isEmpty())
            falha = falhaDoItem(r.Falhas, doc.NSU);
        else if (d.tipo.isEmpty())
            falha = QStringLiteral("Documento de tipo não reconhecido");
        else if (!TEventosNF::chaveValida(d.chave))
            falha = QStringLiteral("Chave de acesso inválida");
        else
            falha = conferirDocumentoNSU(doc);
        if (!falha.isEmpty()) {
            d.tipo = kFalha;
            d.chave = TEventosNF::chaveValida(d.chave) ? d.chave : QString();
            d.motivo = falha;
        } else {
            d.xml = doc.XML.toUtf8();
            d.motivo = r.xMotivo;
        }
        docs.push_back(std::move(d));
    }
    gravarLoteNSU(docs, r.ultNSU, r.maxNSU);
    // The settings' own copies follow the rows just committed.
    Config->SetUltimoNSU(r.ultNSU);
    Config->SetMaxNSU(r.maxNSU);
}

QString fiscal::TDistribuicaoNSU::conferirDocumentoNSU(const TdocZipCollectionItem& doc) {
    // The component's distribution checked every note and event as a purchase file is checked (the
    // signature over its content, by a certificate the trust store knows and that belongs to its issuer or
    // author; a note's protocol of its own key; an event's author the party its type allows) and refused
    // what it says wrong. One whose signature alone could not be confirmed is put to the user, as on a
    // purchase. Summaries are the authority's own answer, received over its verified connection.
    if (doc.NaoConfirmado.isEmpty())
        return {};
    if (Dialogos::atual().Confirmar(QStringLiteral("A assinatura digital do documento NSU ") + doc.NSU +
                                    QStringLiteral(" não foi confirmada!\r") + doc.NaoConfirmado +
                                    QStringLiteral("\rDeseja guardá-lo mesmo assim?")))
        return {};
    return QStringLiteral("Assinatura não confirmada: ") + doc.NaoConfirmado;
}

void fiscal::TDistribuicaoNSU::ImprimirNSU(int id) {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    xml.write(xmlNSU(id));
    xml.seek(0);
    nfe::TMcNFe mc;
    if (xml.size() > 0)
        mc.NotasFiscais().CarregarDeStream(xml);
    // A summary, an event or a key added by hand holds no note: nothing to print, and the user is told why
    // and how the note comes.
    if (mc.NotasFiscais().Count() == 0) {
        Dialogos::atual().MostrarAviso(QStringLiteral(
            "O registro escolhido não guarda uma nota completa (é um resumo, um evento ou uma "
            "chave adicionada): não há DANFE para imprimir.\rPara receber a nota completa, use "
            "\"Tomar Ciência\" e depois \"Buscar Documentos\"."));
        return;
    }
    nfe::TMcNFeDANFeRL danfe;
    TFiscal configuracao;
    configuracao.ConfigurarDANFE(danfe);
    // The note keeps its authorisation; its cancellation came beside it, under the same key.
    MarcarSituacao(danfe, SituacaoDistribuida(util::ChaveDoId(mc.NotasFiscais()[0].NFe().infNFe.ID)));
    mc.SetDANFE(&danfe);
    TFiscal::ImprimirNotas(mc, danfe);
    mc.SetDANFE(nullptr);
}

void fiscal::TDistribuicaoNSU::ManifestarDestinatario(bool notaCompleta, bool ciencia) {
    if (notaCompleta) {
        // The full note is already here: nothing more is owed to the authority.
        gravarManifestacao(true);
        return;
    }
    nfe::TMcNFe mc;
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    ev.cOrgao = 91;
    m_f.ConfigurarMc(mc);
    ev.chNFe = m_f.CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = fiscal::agora();
    ev.tpEvento = ciencia ? TMcTipoEvento::teManifDestCiencia : TMcTipoEvento::teManifDestConfirmacao;
    ev.nSeqEvento = 1;
    fiscal::TPassoEvento passo =
        fiscal::PassoEventoNFe(mc, QStringLiteral("a ciência"), m_f.CHAVE, ev.tpEvento, 1, 1);
    // Registered (135, or 136 before the note reached the national base): nothing more is owed for the
    // row, which is marked.
    passo.gravar = [this](TOperacaoFiscal&, const dfe::eventos::TRespostaConferida& r) {
        m_f.NPROT = r.nProt;
        m_f.CSTAT = r.cStat;
        m_f.XMOTIVO = r.xMotivo;
        gravarManifestacao(false, true);
    };
    // The authority's refusal of this manifestation is kept as its reason; a duplicate means the note was
    // manifested before.
    passo.gravarRecusa = [this](TOperacaoFiscal&, const dfe::eventos::TRespostaConferida& r) {
        m_f.NPROT.clear();
        m_f.CSTAT = r.cStat;
        m_f.XMOTIVO = r.xMotivo;
        const bool duplicado = m_f.CSTAT == 573;
        if (duplicado) {
            m_f.CSTAT = 135;
            m_f.XMOTIVO = QStringLiteral("NF Reconhecida.");
        }
        gravarManifestacao(false, duplicado);
    };
    fiscal::RegistrarEvento(m_f, passo);
}

void fiscal::TDistribuicaoNSU::ExportarXMLsNSU(const QString& pasta, bool somenteChaves, TDateTime inicio,
                                               TDateTime fim) {
    const QString destino = pasta.endsWith(u'/') ? pasta : pasta + u'/';
    TMemDataset dados;
    ListarNSUs(dados, inicio, fim);
    const int total = dados.RecordCount();
    progressoNSU(total, 0, QString());
    QStringList chaves;
    int n = 0;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        ++n;
        const QString tipo = dados.FieldByName(QStringLiteral("TIPO")).AsString();
        QString chave = dados.FieldByName(QStringLiteral("CHAVE")).AsString();
        if (tipo == kFalha) {
            // A failed item holds no document and maybe no key.
        } else if (somenteChaves) {
            chaves << chave;
        } else if (tipo == kNotaCompleta) {
            nfe::TMcNFe mc;
            mc.NotasFiscais().CarregarDeString(
                QString::fromUtf8(dados.FieldByName(QStringLiteral("XML")).AsBytes()));
            if (mc.NotasFiscais().Count() > 0) {
                chave = util::ChaveDoId(mc.NotasFiscais()[0].NFe().infNFe.ID);
                m_f.CHAVE = chave;
                // A downloaded document names its file only through a valid key.
                if (TEventosNF::chaveValida(chave))
                    mc.NotasFiscais().SalvarXmlTodas(destino + chave + QStringLiteral(".xml"));
            }
        }
        progressoNSU(total, n, chave);
    }
    if (!somenteChaves)
        return;
    QSaveFile f(destino + QStringLiteral("Chaves.txt"));
    QByteArray texto;
    for (const QString& k : chaves)
        texto += k.toUtf8() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw nfe::EMcNFeException(QStringLiteral("Erro ao salvar o arquivo ") + destino +
                                   QStringLiteral("Chaves.txt"));
}

// TFiscal's members of this part.

void TFiscal::ConsultarDistribuicaoDFe(int64_t ultNSU) {
    fiscal::TDistribuicaoNSU(*this).ConsultarDistribuicaoDFe(ultNSU);
}

void TFiscal::ImprimirNSU(int id) {
    fiscal::TDistribuicaoNSU(*this).ImprimirNSU(id);
}

fiscal::TSituacaoImpressa TFiscal::SituacaoDistribuida(const QString& chave) {
    return fiscal::TDistribuicaoNSU(*this).SituacaoDistribuida(chave);
}

void TFiscal::ManifestarDestinatario(bool notaCompleta, bool ciencia) {
    fiscal::TDistribuicaoNSU(*this).ManifestarDestinatario(notaCompleta, ciencia);
}

void TFiscal::ExportarXMLsNSU(const QString& pasta, bool somenteChaves, TDateTime inicio, TDateTime fim) {
    fiscal::TDistribuicaoNSU(*this).ExportarXMLsNSU(pasta, somenteChaves, inicio, fim);
}

void TFiscal::ListarNSUs(TMemDataset& dados, TDateTime inicio, TDateTime fim) {
    fiscal::TDistribuicaoNSU(*this).ListarNSUs(dados, inicio, fim);
}

bool TFiscal::InserirNSU(const QString& nsu, const QString& tipo, const QString& chave, const QString& motivo,
                         const QByteArray& xml, bool manifestada, bool manual) {
    return fiscal::TDistribuicaoNSU(*this).InserirNSU(nsu, tipo, chave, motivo, xml, manifestada, manual);
}

void TFiscal::ExcluirNSU(int id) {
    fiscal::TDistribuicaoNSU(*this).ExcluirNSU(id);
}

bool TFiscal::ExisteNotaCompletaNSU(const QString& chave) {
    return fiscal::TDistribuicaoNSU(*this).ExisteNotaCompletaNSU(chave);
}
