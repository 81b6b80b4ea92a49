// The documents the national distribution service holds for the shop, downloaded by NSU into NSUS,
// and the recipient's manifestation (awareness, confirmation) about a note addressed to it.
#include "app/config/libConfig.h"
#include "fiscal/nfe/RetornoEvento.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/distribuicao/McNFeDistribuicao.h"
#include "platform/core/Dialogos.h"
#include "platform/dataset/MemDataset.h"

#include <QBuffer>
#include <QSaveFile>

namespace {

// Asks the distribution service for documents after a given NSU, sorts them by schema and stores
// the usable ones as a batch together with the new NSU position. The stored rows can then be
// printed, exported as XML files or as a key list, and answered with a manifestation. The kind
// text given to a row on arrival matters later: the export saves XML only for rows marked as a
// full note.
const QString kResumoNota = QStringLiteral("RESUMO NOTA");
const QString kNotaCompleta = QStringLiteral("NOTA COMPLETA");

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
        tipo = QStringLiteral("EVENTO COMPLETO");
        chave = doc.procEvento.chDFe;
        break;
    default:
        // Any other schema gets an empty kind, which makes the caller skip the document.
        tipo.clear();
        chave.clear();
    }
    chave = chave.trimmed();
}

} // namespace

// Shows the service's answer to the user and stores the batch in all cases, even when it is empty,
// so that the NSU position is recorded too.
void TFiscal::ConsultarDistribuicaoDFe(int64_t ultNSU) {
    TMcNFe mc;
    ConfigurarMc(mc);
    // Read before the query because the setting is overwritten at the end; the misuse message has
    // to quote the old value.
    const QString anterior = Config->UltimoNSU();
    mc.DistribuicaoDFePorUltNSU(Config->GetEmissorCUF(), Config->CNPJEmissor(), QString::number(ultNSU));
    // Refers to data owned by mc, which therefore has to live until the settings are updated
    // below.
    const TRetDistDFeInt& r = *mc.WebServices().DistribuicaoDFe->retDistDFeInt;

    if (r.cStat == 137)
        Dialogos::atual().MostrarAviso(QStringLiteral("Não existem XMLs disponíveis."));
    if (r.cStat == 656)
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Consumo indevido!\rultNSU utilizado nesta consulta [") + anterior +
            QStringLiteral("] é diferente do ultNSU consultado na Sefaz [") + r.ultNSU +
            QStringLiteral("]."));
    // Equal NSUs mean that nothing is left to fetch after this batch. The message can follow one
    // of the two above.
    if (r.ultNSU == r.maxNSU)
        Dialogos::atual().MostrarAviso(
            QStringLiteral("Este é o último lote de registros disponíveis para distribuição."));

    std::vector<TDocumentoNSU> docs;
    for (const TdocZipCollectionItem& doc : r.docZip) {
        TDocumentoNSU d;
        classificar(doc, d.tipo, d.chave);
        // Documents of an unknown kind or without a 44-character key are dropped, yet the stored
        // position still moves past them.
        if (d.tipo.isEmpty() || d.chave.size() != 44)
            continue;
        d.nsu = doc.NSU;
        d.xml = doc.XML.toUtf8();
        docs.push_back(std::move(d));
    }
    gravarLoteNSU(docs, r.xMotivo, r.ultNSU, r.maxNSU);
    // The settings' own copies follow the rows just committed.
    Config->SetUltimoNSU(r.ultNSU);
    Config->SetMaxNSU(r.maxNSU);
}

void TFiscal::ImprimirNSU(int id) {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    xml.write(xmlNSU(id));
    // Back to the start after writing, or the load would begin at the end of the data.
    xml.seek(0);
    TMcNFe mc;
    if (xml.size() > 0)
        mc.NotasFiscais().CarregarDeStream(xml);
    // A summary or an event holds no note: nothing to print.
    if (mc.NotasFiscais().Count() == 0)
        return;
    TMcNFeDANFeRL danfe;
    // The report is set up by a separate TFiscal, so the fields of this object play no part in it.
    // The overload without the note is used, so the note's own print type is not consulted here.
    TFiscal configuracao;
    configuracao.ConfigurarDANFE(danfe);
    mc.SetDANFE(&danfe);
    ImprimirNotas(mc, danfe);
    mc.SetDANFE(nullptr);
}

// Works on the note whose key is in CHAVE. The ciencia flag chooses between awareness and
// confirmation and matters only when the event is really sent.
void TFiscal::ManifestarDestinatario(bool notaCompleta, bool ciencia) {
    if (notaCompleta) {
        // The full note is already here: nothing more is owed to the authority.
        gravarManifestacao(true);
        return;
    }
    TMcNFe mc;
    // The event is owned by mc and filled through this reference, so mc has to stay alive until
    // the answer has been read.
    nfe::TInfEvento& ev = mc.EventoNFe().Evento.New()->infEvento;
    ev.cOrgao = 91;
    ConfigurarMc(mc);
    ev.chNFe = CHAVE;
    ev.CNPJ = Config->CNPJEmissor();
    ev.dhEvento = fiscal::agora();
    ev.tpEvento = ciencia ? TMcTipoEvento::teManifDestCiencia : TMcTipoEvento::teManifDestConfirmacao;
    ev.nSeqEvento = 1;
    mc.EnviarEvento(1);

    const nfe::TRetInfEvento& r = fiscal::primeiroRetorno(mc);
    if (r.cStat != 135 && r.cStat != 136)
        Dialogos::atual().MostrarAviso(fiscal::erroEvento(QStringLiteral("a ciência"), r));
    // The answer is copied into the object's fields because gravarManifestacao receives nothing
    // but the flag.
    NPROT = r.nProt;
    CSTAT = r.cStat;
    XMOTIVO = r.xMotivo;
    if (CSTAT == 573) {
        // Already manifested before.
        CSTAT = 135;
        XMOTIVO = QStringLiteral("NF Reconhecida.");
    }
    gravarManifestacao(false);
}

// Has two modes over the same period: with somenteChaves it gathers the key of every row into one
// text file, otherwise it writes one XML file per full note. Summaries and events are passed over
// in the second mode but still count for progress.
void TFiscal::ExportarXMLsNSU(const QString& pasta, bool somenteChaves, TDateTime inicio, TDateTime fim) {
    // Gives the folder exactly the separator it lacks, since file names are appended directly.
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
        if (somenteChaves) {
            chaves << chave;
        } else if (tipo == kNotaCompleta) {
            // A fresh component per row, so that SalvarXmlTodas writes this note alone and not the
            // earlier ones again under the new name.
            TMcNFe mc;
            mc.NotasFiscais().CarregarDeString(
                QString::fromUtf8(dados.FieldByName(QStringLiteral("XML")).AsBytes()));
            if (mc.NotasFiscais().Count() > 0) {
                // The id is a three-character prefix followed by the 44-digit key, so the key
                // starts at index 3. It replaces the key stored in the row.
                chave = mc.NotasFiscais()[0].NFe().infNFe.ID.mid(3, 44);
                CHAVE = chave;
                // A downloaded document names its file only through a valid key.
                if (chaveValida(chave))
                    mc.NotasFiscais().SalvarXmlTodas(destino + chave + QStringLiteral(".xml"));
            }
        }
        progressoNSU(total, n, chave);
    }
    if (!somenteChaves)
        return;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
    // existing list untouched.
    QSaveFile f(destino + QStringLiteral("Chaves.txt"));
    QByteArray texto;
    for (const QString& k : chaves)
        texto += k.toUtf8() + "\r\n";
    // The steps run left to right and stop at the first failure; a short write counts as a
    // failure, so an incomplete list is not committed. An empty period still produces an empty
    // file.
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw EMcNFeException(QStringLiteral("Erro ao salvar o arquivo ") + destino +
                              QStringLiteral("Chaves.txt"));
}
