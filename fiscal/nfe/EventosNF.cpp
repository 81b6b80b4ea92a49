// The events the shop sends about notes: the cancellation of its own note, the correction letters
// (CC-e) and the rejection (210220) of other issuers' notes it does not recognise; with the printing,
// export and mailing of the stored event XML.
#include "fiscal/nfe/EventosNF.h"

#include "app/config/libConfig.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/comum/EventoDocumento.h"
#include "fiscal/comum/PacoteContabil.h"
#include "fiscal/nfe/RetornoEvento.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/eventos/McNFeEventoClass.h"
#include "platform/core/Dialogos.h"
#include "platform/util/ChaveAcesso.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

namespace {

// Builds the base name an event's files share: type code, key, sequence padded to at least two
// digits, then a fixed suffix. Code 110110 with sequence 3 gives "110110", the key and
// "03-procEventoNFe"; the callers add the extension.
QString nomeEvento(const QString& codigo, const QString& chave, int sequencia) {
    return codigo + chave + QStringLiteral("%1").arg(sequencia, 2, 10, QLatin1Char('0')) +
           QStringLiteral("-procEventoNFe");
}

} // namespace

using dfe::eventos::TRespostaConferida;
using fiscal::agora;

// ------------------------------------------------------------------------------------ cancellation

void fiscal::TEventosNF::CancelarNF() {
    // This text goes into the dialog by reference and is what the event carries afterwards. When
    // the dialog returns false, nothing has been loaded or sent yet.
    QString justificativa = QStringLiteral("NF Cancelada devido Desistência do Cliente.");
    if (!Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Cancelamento de NF"),
                                      QStringLiteral("Digite a justificativa..."), justificativa, false))
        return;
    // Opened for both directions because CarregarXML fills the buffer and the component then reads
    // the note from the same one.
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!m_f.CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    nfe::TMcNFe mc;
    m_f.ConfigurarMc(mc);
    mc.NotasFiscais().CarregarDeStream(xml);
    // Key, issuer and protocol come from the loaded note.
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teCancelamento;
    ev.detEvento.xJust = justificativa;
    // The key is taken from the loaded note's ID. If the load produced no note, the engine's CHAVE
    // is used instead, so index 0 is not read on an empty list.
    const QString chave =
        mc.NotasFiscais().Count() > 0 ? util::ChaveDoId(mc.NotasFiscais()[0].NFe().infNFe.ID) : m_f.CHAVE;
    TPassoEvento passo = PassoEventoNFe(mc, QStringLiteral("o cancelamento"), chave, ev.tpEvento, 1, 1);
    // The registered cancellation cancels the note: its event and its status in one commit; the sale is
    // then free of it, as when a consultation answers it cancelled.
    passo.gravar = [this](TOperacaoFiscal& op, const TRespostaConferida& r) {
        // These steps run inside RegistrarEvento, once the answer counts as registered. The
        // processed XML goes to NF_EVENTOS, and the status GravarCancelamento returns is copied to
        // m_f with the reason and protocol, so the engine in memory agrees with the database.
        gravarEventoNF(r.processado.toUtf8());
        m_f.CSTAT = GravarCancelamento(op, QStringLiteral("NF"), m_f.ID_NF, nfe::TMcNFe::CodigosStatus(), r);
        m_f.XMOTIVO = r.xMotivo;
        m_f.NPROT = r.nProt;
    };
    // The sale is released only when RegistrarEvento reports success; a refused or failed
    // cancellation leaves it tied to the note.
    if (RegistrarEvento(m_f, passo))
        m_f.DesvincularVenda(m_f.ID_NF);
}

// ------------------------------------------------------------------------------ correction letters

void fiscal::TEventosNF::EnviarCartaCorrecao() {
    // The trimmed text is written back to the engine, so the text measured below is the same one
    // that is sent, and surrounding blanks cannot make up the minimum length.
    m_f.XCORRECAO = m_f.XCORRECAO.trimmed();
    if (textoCorrecaoCurto(m_f.XCORRECAO)) {
        Dialogos::atual().MostrarAviso(
            QStringLiteral("É necessário ao mesnos 15 caracteres no texto de correção!"));
        return;
    }
    nfe::TMcNFe mc;
    m_f.ConfigurarMc(mc);
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    // Key, sequence and row ID are all read from the engine, so the caller must have m_f.CHAVE,
    // m_f.NSEQ_EVENTO and m_f.ID pointing at the same letter before calling.
    ev.chNFe = m_f.CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teCCe;
    ev.nSeqEvento = m_f.NSEQ_EVENTO;
    ev.detEvento.xCorrecao = m_f.XCORRECAO;
    RegistrarEvento(m_f, passoCarta(mc, true));
}

// Builds the step shared by sending a letter and by storing an answer already received, so both
// write the row in the same way. The step refers to mc and to this object, so it must be run while
// both are alive; both callers run it at once.
fiscal::TPassoEvento fiscal::TEventosNF::passoCarta(nfe::TMcNFe& mc, bool enviar) {
    TPassoEvento passo = PassoEventoNFe(mc, QStringLiteral("a carta de correção"), m_f.CHAVE,
                                        TMcTipoEvento::teCCe, m_f.NSEQ_EVENTO, m_f.ID);
    // Replacing the send action makes RegistrarEvento take the answer from mc, so the letter is
    // not transmitted a second time.
    if (!enviar) {
        // The answer came with a send made elsewhere, which showed it.
        passo.enviar = [&mc] { return RetornoEventoNFe(mc); };
        passo.respostaDoEventoNoLugarDoLote = false;
    }
    passo.gravar = [this](TOperacaoFiscal&, const TRespostaConferida& r) {
        gravarRetornoCarta(r.cStat, r.xMotivo, r.nProt, r.processado.toUtf8());
    };
    // A refused letter keeps its code and reason to be shown and sent again, without protocol or document.
    passo.gravarRecusa = [this](TOperacaoFiscal&, const TRespostaConferida& r) {
        gravarRetornoCarta(r.cStat, r.xMotivo, QString(), QByteArray());
    };
    return passo;
}

// The caller's mc must already hold the answer to the letter, and m_f.ID must be that letter's
// row, since the update is made by ID.
void fiscal::TEventosNF::SalvarRetornoCartaCorrecao(nfe::TMcNFe& mc) {
    RegistrarEvento(m_f, passoCarta(mc, false));
}

void fiscal::TEventosNF::ImprimirEventoNFe(const QByteArray& xml, const QString* pasta) {
    imprimirEvento(xml, pasta, false);
}

// Loads the event XML into a fresh component and picks one of three outputs. A folder wins and
// gives a PDF; otherwise the ImprimirEventoNF hook is used when one is set; otherwise the
// component prints by itself.
void fiscal::TEventosNF::imprimirEvento(const QByteArray& xml, const QString* pasta, bool comoDANFE) {
    // XML made only of white space counts as missing, so a blank stored document gets the warning
    // instead of an empty report.
    if (xml.trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    nfe::TMcNFe mc;
    mc.EventoNFe().LerXMLDeString(QString::fromUtf8(xml));
    nfe::TMcNFeDANFeRL danfe;
    if (comoDANFE)
        m_f.ConfigurarDANFE(danfe);
    mc.SetDANFE(&danfe);
    if (pasta) {
        danfe.SetPathPDF(*pasta);
        mc.ImprimirEventoPDF();
    } else if (TFiscal::ImprimirEventoNF) {
        TFiscal::ImprimirEventoNF(mc, danfe);
    } else {
        mc.ImprimirEvento();
    }
    // danfe is declared after mc and so is destroyed first; detaching it keeps mc from holding a
    // pointer to a printer that no longer exists.
    mc.SetDANFE(nullptr);
}

// Reads only the first event of the XML. With no event the two outputs stay untouched; with an
// event lacking a key they are overwritten and the result is still false, so callers should use
// them only on true.
bool fiscal::TEventosNF::LerEventoNFe(const QByteArray& xml, QString& chave, TDateTime& dhEvento) {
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

void fiscal::TEventosNF::ImprimirCartaCorrecao(const QByteArray& xml) {
    imprimirEvento(xml, nullptr, true);
}

// Checks come before output: missing XML gives a warning and returns, while an invalid key throws.
// The PDF is made first, so a failure in writing the XML can leave the PDF alone in the folder.
void fiscal::TEventosNF::exportarEvento(const QByteArray& xml, const QString& pasta, const QString& nomeXml) {
    // A letter never sent has no XML: told, and no empty file is left under the event's name.
    if (xml.trimmed().isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    // The file is named after the key: only a valid one may name a file.
    if (!chaveValida(m_f.CHAVE))
        throw nfe::EMcNFeException(QStringLiteral("Chave inválida!"));
    // The folder may come with or without its final slash: "/tmp/notas" becomes "/tmp/notas/", and
    // "/tmp/notas/" stays as it is.
    const QString destino = pasta.endsWith(u'/') ? pasta : pasta + u'/';
    imprimirEvento(xml, &destino, true);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write does not leave a truncated XML under the final name.
    QSaveFile f(destino + nomeXml);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw nfe::EMcNFeException(QStringLiteral("Erro ao salvar o arquivo ") + destino + nomeXml);
}

// The file name uses the engine's key and sequence, not those inside the XML, so m_f must describe
// the same letter as the xml argument.
void fiscal::TEventosNF::ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta) {
    exportarEvento(xml, pasta,
                   nomeEvento(QStringLiteral("110110"), m_f.CHAVE, m_f.NSEQ_EVENTO) + QStringLiteral(".xml"));
}

void fiscal::TEventosNF::EnviarEmailCartaCorrecao() {
    const QString pasta = fiscal::PastaTemporariaFiscal();
    if (pasta.isEmpty())
        return;
    QByteArray xml;
    fiscal::TEmailCarta carta;
    // This has to come before the names are built, because it also loads m_f.CHAVE and
    // m_f.NSEQ_EVENTO, which nomeEvento uses below.
    lerCartaParaEmail(xml, carta.email);
    const QString base = pasta + u'/' + nomeEvento(QStringLiteral("110110"), m_f.CHAVE, m_f.NSEQ_EVENTO);
    carta.pdf = base + QStringLiteral(".pdf");
    carta.xml = base + QStringLiteral(".xml");
    // Nothing is exported here; the files appear when the mailing calls this function. It captures
    // local variables by reference, so it must not be kept after this method returns.
    carta.exportar = [&] { ExportarCartaCorrecao(xml, pasta); };
    fiscal::EnviarEmailCartaCorrecao(carta);
}

// ------------------------------------------------------------- rejection of other issuers' notes

void fiscal::TEventosNF::RejeitarNFEntrada() {
    // An ID of zero means the row is not known yet, so it is looked up by CHAVE. When the ID is
    // already set, CHAVE is not read from the table and must already be that row's key.
    if (m_f.ID == 0)
        buscarRejeicao();
    if (m_f.ID == 0) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Chave não cadastrada!"));
        return;
    }
    // The status is read again from the table, so the check below does not depend on whatever
    // CSTAT the engine held before.
    lerStatusRejeicao();
    if (TFiscal::RejeicaoRegistrada(m_f.CSTAT)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("NF já rejeitada!"));
        return;
    }
    nfe::TMcNFe mc;
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    // The recipient's events are received by the national environment, whose organ code is 91.
    ev.cOrgao = 91;
    m_f.ConfigurarMc(mc);
    ev.chNFe = m_f.CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = agora();
    ev.tpEvento = TMcTipoEvento::teManifDestDesconhecimento;
    ev.detEvento.xJust = QStringLiteral("Não reconheço essa compra, erro do fornecedor.");
    ev.nSeqEvento = 1;
    TPassoEvento passo = PassoEventoNFe(mc, QStringLiteral("a rejeição"), m_f.CHAVE, ev.tpEvento, 1, 1);
    // Shared by acceptance and refusal. The fields are set first because gravarRejeicao takes them
    // from m_f; empty XML marks a refusal, which also blanks the protocol.
    const auto guardar = [this](const TRespostaConferida& r, const QByteArray& xml) {
        m_f.NPROT = xml.isEmpty() ? QString() : r.nProt;
        m_f.CSTAT = r.cStat;
        m_f.XMOTIVO = r.xMotivo;
        gravarRejeicao(xml);
    };
    passo.gravar = [guardar](TOperacaoFiscal&, const TRespostaConferida& r) {
        guardar(r, r.processado.toUtf8());
    };
    // A refusal is kept with its code and reason, so the window shows it; a duplicate (the note was
    // rejected before) keeps the row as it was.
    bool duplicada = false;
    passo.gravarRecusa = [&, guardar](TOperacaoFiscal&, const TRespostaConferida& r) {
        duplicada = r.cStat == 573;
        if (!duplicada)
            guardar(r, QByteArray());
    };
    RegistrarEvento(m_f, passo);
    // The flag is set while RegistrarEvento runs, so the duplicate warning can only be decided
    // after it returns.
    if (duplicada)
        Dialogos::atual().MostrarAviso(QStringLiteral("Duplicidade de Rejeição!"));
}

void fiscal::TEventosNF::ImprimirRejeicao(const QByteArray& xml) {
    imprimirEvento(xml, nullptr, true);
}

// The sequence is fixed at 1, matching the nSeqEvento that RejeitarNFEntrada sends, so the name
// ends in "01-procEventoNFe.xml".
void fiscal::TEventosNF::ExportarRejeicao(const QByteArray& xml, const QString& pasta) {
    exportarEvento(xml, pasta, nomeEvento(QStringLiteral("210220"), m_f.CHAVE, 1) + QStringLiteral(".xml"));
}

// TFiscal's members of this part.

void TFiscal::CancelarNF() {
    // The worker is a temporary that lives for this one call. Results survive because it holds a
    // reference to this engine and writes into its fields.
    fiscal::TEventosNF(*this).CancelarNF();
}

void TFiscal::EnviarCartaCorrecao() {
    fiscal::TEventosNF(*this).EnviarCartaCorrecao();
}

void TFiscal::SalvarRetornoCartaCorrecao(nfe::TMcNFe& mc) {
    fiscal::TEventosNF(*this).SalvarRetornoCartaCorrecao(mc);
}

void TFiscal::ImprimirEventoNFe(const QByteArray& xml, const QString* pasta) {
    fiscal::TEventosNF(*this).ImprimirEventoNFe(xml, pasta);
}

bool TFiscal::LerEventoNFe(const QByteArray& xml, QString& chave, TDateTime& dhEvento) {
    // Static on both sides: it reads the given XML and needs no engine state.
    return fiscal::TEventosNF::LerEventoNFe(xml, chave, dhEvento);
}

void TFiscal::ImprimirCartaCorrecao(const QByteArray& xml) {
    fiscal::TEventosNF(*this).ImprimirCartaCorrecao(xml);
}

void TFiscal::ExportarCartaCorrecao(const QByteArray& xml, const QString& pasta) {
    fiscal::TEventosNF(*this).ExportarCartaCorrecao(xml, pasta);
}

void TFiscal::EnviarEmailCartaCorrecao() {
    fiscal::TEventosNF(*this).EnviarEmailCartaCorrecao();
}

void TFiscal::RejeitarNFEntrada() {
    fiscal::TEventosNF(*this).RejeitarNFEntrada();
}

void TFiscal::ImprimirRejeicao(const QByteArray& xml) {
    fiscal::TEventosNF(*this).ImprimirRejeicao(xml);
}

void TFiscal::ExportarRejeicao(const QByteArray& xml, const QString& pasta) {
    fiscal::TEventosNF(*this).ExportarRejeicao(xml, pasta);
}

void TFiscal::ListarCartasCorrecao(TMemDataset& dados) {
    fiscal::TEventosNF(*this).ListarCartasCorrecao(dados);
}

void TFiscal::InserirCartaCorrecao() {
    fiscal::TEventosNF(*this).InserirCartaCorrecao();
}

void TFiscal::AlterarCartaCorrecao() {
    fiscal::TEventosNF(*this).AlterarCartaCorrecao();
}

QByteArray TFiscal::XMLCartaCorrecao() {
    return fiscal::TEventosNF(*this).XMLCartaCorrecao();
}

void TFiscal::ExcluirCartaCorrecao() {
    fiscal::TEventosNF(*this).ExcluirCartaCorrecao();
}

void TFiscal::InserirRejeicao() {
    fiscal::TEventosNF(*this).InserirRejeicao();
}

void TFiscal::ListarRejeicoes(TMemDataset& dados) {
    fiscal::TEventosNF(*this).ListarRejeicoes(dados);
}

QByteArray TFiscal::XMLRejeicao() {
    return fiscal::TEventosNF(*this).XMLRejeicao();
}

void TFiscal::ExcluirRejeicao() {
    fiscal::TEventosNF(*this).ExcluirRejeicao();
}

// Lets the NF-e event family decide which status codes count as registered; RejeitarNFEntrada uses
// it to stop before sending a rejection again.
bool TFiscal::RejeicaoRegistrada(int cstat) {
    return nfe::FamiliaEvento().Registrou(cstat);
}
