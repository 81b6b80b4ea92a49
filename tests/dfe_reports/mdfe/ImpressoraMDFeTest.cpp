// The MDF-e printer linked to an MDF-e component: the DAMDFE of each loaded manifest as its own PDF
// named by its key, the stream form, and each event of a batch paired with the loaded manifest of its key
// (or the manifest given), one PDF per event with every name kept in ArquivoPDF.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/dfe_reports/mdfe/ImpressaoMDFe.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QBuffer>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mdfe;
using namespace testedamdfe;
using namespace testerelatorio;

namespace {

// Drives one printer against one component and one event batch, all held by the fixture. A test
// loads manifests with Carregar, queues events with Evento, calls a print method and reads the
// resulting PDF back as text. Each test gets a fresh fixture, so no manifest, event or file name
// carries over from one to another.
class ImpressoraMDFe : public testing::Test {
  protected:
    ImpressoraMDFe() {
        ConfigurarImpressora(impressora);
        impressora.SetMcMDFe(&componente);
        impressora.SetPathPDF(pasta.path());
        // The batch is lent by address and stays the fixture's, so events that Evento adds later
        // reach the printer without setting it again.
        impressora.EventoMDFe = &lote;
    }

    // A loaded manifest of the given number, its key set by the writer.
    TMDFe& Carregar(int nMDF) {
        // Tests keep the returned reference across later Carregar calls, so they rely on Add
        // leaving the earlier manifests where they are.
        TMDFe& m = componente.Manifestos().Add().MDFe();
        amostrasmdfe::Rodoviario(m);
        m.Ide.nMDF = nMDF;
        // The issuer's name carries the number, so a PDF's text tells which manifest it came from:
        // 7001 prints "EMITENTE 7001".
        m.Emit.xNome = QStringLiteral("EMITENTE %1").arg(nMDF);
        TMDFeXmlWriter w(m);
        // Runs after the number is set because the key is built from it; Chave and the expected
        // file names read the Id this leaves in the manifest.
        w.GerarXml();
        return m;
    }

    // An event of the batch for a manifest's key.
    void Evento(const QString& chave, TMcTipoEvento tipo, int seq) {
        TInfEventoCollectionItem& e = *lote.Evento.New();
        e.InfEvento.chMDFe = chave;
        e.InfEvento.tpEvento = tipo;
        e.InfEvento.nSeqEvento = seq;
        // The sequence is padded to two digits, so a first cancellation gives "ID110111", the key
        // and "01". The PDF is named by the digits of this Id, so events differing in type, key or
        // sequence get separate files.
        e.InfEvento.Id = QStringLiteral("ID") + TpEventoToStr(tipo) + chave +
                         QStringLiteral("%1").arg(seq, 2, 10, QChar(u'0'));
        e.RetInfEvento.cStat = 135;
        e.RetInfEvento.chMDFe = chave;
    }

    // The digits of the Id alone are the key, without its letter prefix; valid once the writer has
    // run.
    static QString Chave(const TMDFe& m) { return OnlyNumber(m.infMDFe.Id); }

    testsupport::FusoFixo fuso;
    testsupport::TempDir pasta;
    // Declared before the printer linked to it, so it is destroyed after the printer.
    TMcMDFe componente;
    TMcMDFeDAMDFeRL impressora;
    TEventoMDFe lote;
};

TEST_F(ImpressoraMDFe, UmPdfPorManifestoCarregadoEOFluxoDoUltimo) {
    TMDFe& a = Carregar(7001);
    TMDFe& b = Carregar(7002);
    impressora.ImprimirDAMDFePDF();
    const QString pdfA = pasta.file(Chave(a) + QStringLiteral("-mdfe.pdf"));
    const QString pdfB = pasta.file(Chave(b) + QStringLiteral("-mdfe.pdf"));
    EXPECT_TRUE(TextoPdf(pdfA).contains(QStringLiteral("EMITENTE 7001")));
    EXPECT_TRUE(TextoPdf(pdfB).contains(QStringLiteral("EMITENTE 7002")));
    // After manifests are printed, ArquivoPDF names just the last file, unlike the joined list an
    // event batch leaves. Both paths are made absolute so that only the file is compared, not how
    // its path is written.
    EXPECT_EQ(QFileInfo(impressora.ArquivoPDF()).absoluteFilePath(), QFileInfo(pdfB).absoluteFilePath());

    QBuffer fluxo;
    // With no manifest given, the stream ends up with the last loaded one alone: 7002 is in it and
    // 7001 is not.
    impressora.ImprimirDAMDFePDF(&fluxo, nullptr);
    const QString copia = pasta.file(QStringLiteral("fluxo.pdf"));
    testsupport::writeFile(copia, fluxo.data());
    const QString texto = TextoPdf(copia);
    EXPECT_TRUE(texto.contains(QStringLiteral("EMITENTE 7002")));
    EXPECT_FALSE(texto.contains(QStringLiteral("EMITENTE 7001")));
    // A null stream raises even with a manifest given; it does not fall back to a file.
    EXPECT_THROW(impressora.ImprimirDAMDFePDF(nullptr, &a), EMcMDFeException);
}

TEST_F(ImpressoraMDFe, EventosComOManifestoDaSuaChave) {
    Carregar(7101);
    TMDFe& b = Carregar(7102);
    // Number 7199 is never loaded, so this key matches no manifest.
    const QString outra = amostrasmdfe::Chave(58, 7199);
    // The one matching event sits between two that match nothing. Pairing by position would give
    // 7101 to the first event, and carrying a match over would give 7102 to the third; both would
    // fail below.
    Evento(outra, TMcTipoEvento::teEncerramento, 1);
    Evento(Chave(b), TMcTipoEvento::teCancelamento, 1);
    Evento(outra, TMcTipoEvento::teInclusaoCondutor, 2);
    impressora.ImprimirEVENTOPDF();

    const QStringList nomes = impressora.ArquivoPDF().split(QStringLiteral("\r\n"));
    // Names are joined by CR LF with none at the end, since a trailing one would split into a
    // fourth, empty name. The assertion also guards the indexing in the loop.
    ASSERT_EQ(nomes.size(), 3) << impressora.ArquivoPDF().toStdString();
    EXPECT_FALSE(impressora.ArquivoPDF().endsWith(u'\n'));
    for (int i = 0; i < 3; ++i) {
        const TInfEventoCollectionItem& e = *lote.Evento.Items(i);
        EXPECT_EQ(QFileInfo(nomes[i]).fileName(),
                  OnlyNumber(e.InfEvento.Id) + QStringLiteral("-procEventoMDFe.pdf"));
        // An event whose key matches no loaded manifest still prints, without manifest data.
        EXPECT_EQ(TextoPdf(nomes[i]).contains(QStringLiteral("EMITENTE 7102")), i == 1) << i;
        EXPECT_FALSE(TextoPdf(nomes[i]).contains(QStringLiteral("EMITENTE 7101"))) << i;
    }

    // A given manifest goes with every event.
    impressora.ImprimirEVENTOPDF(&b);
    // The names depend on the event Ids alone, so this second print writes over the same three
    // files, now with the data of 7102 in each.
    for (const QString& n : impressora.ArquivoPDF().split(QStringLiteral("\r\n")))
        EXPECT_TRUE(TextoPdf(n).contains(QStringLiteral("EMITENTE 7102"))) << n.toStdString();
}

TEST_F(ImpressoraMDFe, FluxoDoEventoDoManifestoDado) {
    TMDFe& a = Carregar(7201);
    TMDFe& b = Carregar(7202);
    Evento(Chave(a), TMcTipoEvento::teEncerramento, 1);
    Evento(Chave(b), TMcTipoEvento::teCancelamento, 1);
    QBuffer fluxo;
    impressora.ImprimirEVENTOPDF(&fluxo, &b);
    const QString copia = pasta.file(QStringLiteral("evento.pdf"));
    testsupport::writeFile(copia, fluxo.data());
    const QString texto = TextoPdf(copia);
    EXPECT_TRUE(texto.contains(QStringLiteral("EMITENTE 7202")));
    // The issuer alone would not tell the events apart, since a given manifest's data can be
    // printed with another key's event; the event type shows that the stream holds the
    // cancellation.
    EXPECT_TRUE(texto.contains(QStringLiteral("Cancelamento")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Encerramento")));
    EXPECT_THROW(impressora.ImprimirEVENTOPDF(nullptr, &b), EMcMDFeException);
}

TEST_F(ImpressoraMDFe, SemLoteProprioUsaOLoteDoComponente) {
    TMDFe& m = Carregar(7401);
    Evento(Chave(m), TMcTipoEvento::teEncerramento, 1); // the printer's own batch, set aside below
    impressora.EventoMDFe = nullptr;
    // The component's batch is still empty here, so an empty result shows that the printer's
    // former batch is no longer read.
    EXPECT_TRUE(impressora.Eventos().empty());
    TInfEventoCollectionItem& e = *componente.EventoMDFe().Evento.New();
    e.InfEvento.chMDFe = Chave(m);
    e.InfEvento.tpEvento = TMcTipoEvento::teCancelamento;
    e.InfEvento.nSeqEvento = 1;
    e.InfEvento.Id = QStringLiteral("ID110111") + Chave(m) + QStringLiteral("01");
    e.RetInfEvento.cStat = 135;
    ASSERT_EQ(impressora.Eventos().size(), 1u);
    // Eventos hands out pointers to the batch's own items, not copies, so the address identifies
    // the event and its batch.
    EXPECT_EQ(impressora.Eventos().front(), &e);
    impressora.ImprimirEVENTOPDF();
    EXPECT_EQ(QFileInfo(impressora.ArquivoPDF()).fileName(),
              OnlyNumber(e.InfEvento.Id) + QStringLiteral("-procEventoMDFe.pdf"));
    const QString texto = TextoPdf(impressora.ArquivoPDF());
    EXPECT_TRUE(texto.contains(QStringLiteral("EMITENTE 7401")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cancelamento")));
    // A batch of its own still wins.
    impressora.EventoMDFe = &lote;
    // Both batches now hold one event each, so the size cannot tell them apart; the address below
    // does.
    ASSERT_EQ(impressora.Eventos().size(), 1u);
    EXPECT_EQ(impressora.Eventos().front(), lote.Evento.Items(0));
}

TEST_F(ImpressoraMDFe, SemEventosNadaEscrito) {
    Carregar(7301);
    impressora.ImprimirEVENTOPDF();
    EXPECT_TRUE(impressora.ArquivoPDF().isEmpty());
    impressora.EventoMDFe = nullptr;
    // Both the printer's batch and the component's are empty at this point, and the plain print
    // returns without raising.
    EXPECT_NO_THROW(impressora.ImprimirEVENTO());
    // No manifest loaded and none given: nothing printed, nothing raised.
    componente.Manifestos().Clear();
    EXPECT_NO_THROW(impressora.ImprimirDAMDFe());
    impressora.ImprimirDAMDFePDF();
    EXPECT_TRUE(impressora.ArquivoPDF().isEmpty());
}

} // namespace
