// The events the shop sends about notes: the cancellation of its own note, the correction letters
// (CC-e) and the rejection (210220) of other issuers' notes it does not recognise; with the printing,
// export and mailing of the stored event XML.
#include "app/config/libConfig.h"
#include "fiscal/comum/PacoteContabil.h"
#include "fiscal/nfe/RetornoEvento.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "platform/core/Dialogos.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

namespace {

// Status 155, a cancellation registered after its deadline, counts as success here, so CancelarNF
// stores it. The correction letter and the rejection don't use this test: they compare with 135
// and 136 only.
bool eventoRegistrado(int cStat) {
    return cStat == 135 || cStat == 136 || cStat == 155;
}

// Joins event code, key and a sequence padded to two digits: code 110110 with sequence 3 gives
// "110110", the key, then "03-procEventoNFe". The extension is left to the callers, since the PDF
// and the XML share this base name.
QString nomeEvento(const QString& codigo, const QString& chave, int sequencia) {
    return codigo + chave + QStringLiteral("%1").arg(sequencia, 2, 10, QLatin1Char('0')) +
           QStringLiteral("-procEventoNFe");
}

} // namespace

using fiscal::agora;
using fiscal::primeiroRetorno;

// ------------------------------------------------------------------------------------ cancellation

void TFiscal::CancelarNF() {
    // This text goes into the dialog and is later sent as the event's xJust. A false return from
    // the dialog leaves before anything is loaded or sent.
    QString justificativa = QStringLiteral("NF Cancelada devido Desistência do Cliente.");
    if (!Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Cancelamento de NF"),
                                      QStringLiteral("Digite a justificativa..."), justificativa, false))
        return;
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    nfe::TMcNFe mc;
    ConfigurarMc(mc);
    mc.NotasFiscais().CarregarDeStream(xml);
    // Key, issuer and protocol come from the loaded note.
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teCancelamento;
    ev.detEvento.xJust = justificativa;
    // The result of the call is not looked at; success is decided below from the status of the
    // returned event.
    mc.EnviarEvento(1);

    const nfe::TRetInfEvento& r = primeiroRetorno(mc);
    // Only a registered cancellation is kept: a rejection has no event document to store.
    if (!eventoRegistrado(r.cStat) || r.XML.isEmpty()) {
        Dialogos::atual().MostrarAviso(fiscal::erroEvento(QStringLiteral("o cancelamento"), r));
        return;
    }
    gravarEventoNF(r.XML.toUtf8());
}

// ------------------------------------------------------------------------------ correction letters

void TFiscal::EnviarCartaCorrecao() {
    // Trimmed in the member itself, so the length check and the event sent below see the same
    // text, and surrounding blanks don't count towards the minimum.
    XCORRECAO = XCORRECAO.trimmed();
    if (textoCorrecaoCurto(XCORRECAO)) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("É necessário ao mesnos 15 caracteres no texto de correção!"));
        return;
    }
    nfe::TMcNFe mc;
    ConfigurarMc(mc);
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    // No note is loaded here, unlike in CancelarNF, so key and issuer are filled in by hand.
    // CHAVE, NSEQ_EVENTO and ID must already describe the letter being sent.
    ev.chNFe = CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teCCe;
    ev.nSeqEvento = NSEQ_EVENTO;
    ev.detEvento.xCorrecao = XCORRECAO;
    if (!mc.EnviarEvento(ID))
        return;
    // Stored before the refusal is shown, so the code and reason are already recorded when the box
    // opens.
    SalvarRetornoCartaCorrecao(mc);
    const nfe::TRetInfEvento& r = primeiroRetorno(mc);
    if (r.cStat != 135 && r.cStat != 136)
        Dialogos::atual().MostrarAviso(fiscal::erroEvento(QStringLiteral("a carta de correção"), r));
}

// Reads the first returned event of the component, so it must get the same mc that sent the
// letter, after the send.
void TFiscal::SalvarRetornoCartaCorrecao(nfe::TMcNFe& mc) {
    const nfe::TRetInfEvento& r = primeiroRetorno(mc);
    // A rejected letter keeps its code and reason to be shown and sent again; only a registered one
    // carries a protocol and its event document.
    const bool registrada = r.cStat == 135 || r.cStat == 136;
    gravarRetornoCarta(r.cStat, r.xMotivo, registrada ? r.nProt : QString(),
                       registrada ? r.XML.toUtf8() : QByteArray());
}

// The output depends on pasta: a folder produces a PDF there, while null prints, through the
// ImprimirEventoNF hook when one is set and otherwise through the component itself.
void TFiscal::ImprimirEventoNFe(const QByteArray& xml, const QString* pasta) {
    if (xml.trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    nfe::TMcNFe mc;
    mc.EventoNFe().LerXMLDeString(QString::fromUtf8(xml));
    nfe::TMcNFeDANFeRL danfe;
    ConfigurarDANFE(danfe);
    mc.SetDANFE(&danfe);
    if (pasta) {
        danfe.SetPathPDF(*pasta);
        mc.ImprimirEventoPDF();
    } else if (ImprimirEventoNF) {
        ImprimirEventoNF(mc, danfe);
    } else {
        mc.ImprimirEvento();
    }
    // The report is declared after mc and so is destroyed before it; detaching it keeps mc from
    // holding a pointer to a dead object.
    mc.SetDANFE(nullptr);
}

// With no event item the output arguments stay untouched; with an item lacking a key they are
// written and the result is still false. Callers should use them only after true.
bool TFiscal::LerEventoNFe(const QByteArray& xml, QString& chave, TDateTime& dhEvento) {
    nfe::TMcNFe mc;
    mc.EventoNFe().LerXMLDeString(QString::fromUtf8(xml));
    if (mc.EventoNFe().Evento.Count() == 0)
        return false;
    const nfe::TInfEvento& ev = mc.EventoNFe().Evento.Items(0)->infEvento;
    chave = ev.chNFe.trimmed();
    dhEvento = ev.dhEvento;
    // Whatever the text, the reader appends an item: one without a key is no event.
    return !chave.isEmpty();
}

void TFiscal::ImprimirCartaCorrecao(const QByteArray& xml) {
    ImprimirEventoNFe(xml, nullptr);
}

void TFiscal::exportarEvento(const QByteArray& xml, const QString& pasta, const QString& nomeXml) {
    // The file is named after the key: only a valid one may name a file.
    if (!chaveValida(CHAVE))
        throw nfe::EMcNFeException(QStringLiteral("Chave inválida!"));
    const QString destino = pasta.endsWith(u'/') ? pasta : pasta + u'/';
    // Only the folder is passed for the PDF, not a file name; nomeXml applies to the XML alone.
    ImprimirEventoNFe(xml, &destino);
    // QSaveFile replaces the target only on commit, so a failed open or a short write leaves an
    // earlier file of that name intact.
    QSaveFile f(destino + nomeXml);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw nfe::EMcNFeException(QStringLiteral("Erro ao salvar o arquivo ") + destino + nomeXml);
}

void TFiscal::ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta) {
    exportarEvento(xml, pasta,
                   nomeEvento(QStringLiteral("110110"), CHAVE, NSEQ_EVENTO) + QStringLiteral(".xml"));
}

void TFiscal::EnviarEmailCartaCorrecao() {
    const QString pasta = Config->NF_Local_Arquivos() + QStringLiteral("/Temp");
    QDir().mkpath(pasta);
    QByteArray xml;
    fiscal::TEmailCarta carta;
    lerCartaParaEmail(xml, carta.email);
    // Must equal the name ExportarCartaCorrecao builds from the same two members, or the mail
    // would point to an XML that was never written.
    const QString base = pasta + u'/' + nomeEvento(QStringLiteral("110110"), CHAVE, NSEQ_EVENTO);
    carta.pdf = base + QStringLiteral(".pdf");
    carta.xml = base + QStringLiteral(".xml");
    // Captures xml and pasta by reference, so it may run only while this method is still active,
    // that is, during the call below.
    carta.exportar = [&] { ExportarCartaCorrecao(xml, pasta); };
    fiscal::EnviarEmailCartaCorrecao(carta);
}

// ------------------------------------------------------------- rejection of other issuers' notes

void TFiscal::RejeitarNFEntrada() {
    // An ID of zero means no record is selected yet; the lookup gets one chance to fill it before
    // the second test gives up.
    if (ID == 0)
        buscarRejeicao();
    if (ID == 0) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Chave não cadastrada!"));
        return;
    }
    lerStatusRejeicao();
    if (CSTAT == 135 || CSTAT == 136) {
        Dialogos::atual().MostrarAviso(QStringLiteral("NF já rejeitada!"));
        return;
    }
    nfe::TMcNFe mc;
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    // The recipient's events are received by the national environment, whose organ code is 91.
    ev.cOrgao = 91;
    ConfigurarMc(mc);
    ev.chNFe = CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teManifDestDesconhecimento;
    ev.detEvento.xJust = QStringLiteral("Não reconheço essa compra, erro do fornecedor.");
    // Fixed at 1, and ExportarRejeicao uses the same 1 in its file name; change both together.
    ev.nSeqEvento = 1;
    mc.EnviarEvento(1);

    const nfe::TRetInfEvento& r = primeiroRetorno(mc);
    if (r.cStat != 135 && r.cStat != 136)
        Dialogos::atual().MostrarAviso(fiscal::erroEvento(QStringLiteral("a rejeição"), r));
    // Copied before the store, because gravarRejeicao receives only the XML as an argument. A 573
    // leaves before storing, while other refusals show their message and still go on to it.
    NPROT = r.nProt;
    CSTAT = r.cStat;
    XMOTIVO = r.xMotivo;
    if (CSTAT == 573) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Duplicidade de Rejeição!"));
        return;
    }
    gravarRejeicao(r.XML.toUtf8());
}

void TFiscal::ImprimirRejeicao(const QByteArray& xml) {
    ImprimirEventoNFe(xml, nullptr);
}

void TFiscal::ExportarRejeicao(const QByteArray& xml, const QString& pasta) {
    exportarEvento(xml, pasta, nomeEvento(QStringLiteral("210220"), CHAVE, 1) + QStringLiteral(".xml"));
}
