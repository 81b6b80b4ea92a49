// The event report through the NF-e component, as the engine prints a stored event: a cancellation,
// a correction letter, an EPEC and a manifestation without answer, with and without their note. PDFs
// under test-artifacts/danfe beside the procEventoNFe they printed, read back with pdftotext, pdfinfo,
// pdffonts and zbarimg.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/McNFeDANFeEventoRLRetrato.h"
#include "nfe/danfe/McNFeDANFeRL.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFeException.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/nfe/danfe/eventos/NotasEventos.h"
#include "tests/nfe/services/eventos/ComumEventos.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace nfe;
using namespace testedanfe;
using namespace testeeventos;
using namespace testerelatorio;
using E = TMcTipoEvento;

namespace {

// One event type with what its print must and must not show. The same test body serves all of
// them, so a difference between types belongs in these fields and not in the test.
struct CasoEvento {
    const char* nome;
    E tipo;
    // Zero stands for an event without the authority's answer: protocol number and registration
    // time must then be missing from the page.
    int cStat;
    const char* xMotivo;
    bool comNota; // the note is loaded in the component
    // The note number goes into the key, and the key into the name of the PDF, so each case needs
    // its own number to keep its artifacts apart.
    int numero;
    const char* titulo;
    // Texts are plain char pointers in UTF-8 and are converted when compared. They are looked for
    // in the whole page, so an entry in the list of absent ones must not be part of any other text
    // the page prints.
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
};

class EventoRL : public testing::TestWithParam<CasoEvento> {};

// The event read back from its stored XML into a fresh component with a linked A4 printer, printed as
// PDF into test-artifacts/danfe; the XML is written beside it under the same base name.
struct Impressao {
    // The component is declared before the printer that is linked to it. Members are destroyed in
    // reverse order, so the printer goes first, while its component still exists.
    TMcNFe componente;
    TMcNFeDANFeRL impressora;
    QString pdf;
};

TEST_P(EventoRL, PrintsTheKeyTheEventAndTheTextOfItsType) {
    const CasoEvento& caso = GetParam();
    // The registration time is printed by the machine's zone, so the zone is held fixed for the
    // whole test; otherwise the expected 09:15:30 would change from one machine to another.
    eventos::FusoFixo fuso;
    // The note is first made in a component of its own, only to obtain its key. The component that
    // prints can then be left without the note.
    TMcNFe origem;
    ConfigurarComponente(origem);
    TNFe& nota = NovaNFe(origem, 2, caso.numero);
    const QString chave = Chave(nota);

    Impressao p;
    ConfigurarComponente(p.componente);
    // The same arguments as in the first component give a note with the same key, which is how the
    // event finds its issuer and recipient.
    if (caso.comNota)
        NovaNFe(p.componente, 2, caso.numero);
    const QString xml = ProcEvento(caso.tipo, chave, caso.cStat, QString::fromUtf8(caso.xMotivo));
    p.componente.EventoNFe().LerXMLDeString(xml);
    // Without this the print would ask for a preview, which a test run can't answer.
    p.impressora.MostraPreview = false;
    p.impressora.Usuario = QStringLiteral("CAIXA 1");
    // The link is needed before ImprimirEventoPDF, which is called on the component and reaches
    // the report through its printer.
    p.impressora.SetMcNFe(&p.componente);
    p.impressora.SetPathPDF(PastaArtefatos());
    p.componente.ImprimirEventoPDF();
    const QString pdf = p.impressora.ArquivoPDF();
    // The file name uses the event's Id without its letters, so only the digits are compared.
    const QString id = OnlyNumber(p.componente.EventoNFe().Evento.Items(0)->infEvento.Id);
    // This check and the next stop the test on failure, because everything after them reads that
    // file.
    ASSERT_EQ(pdf, QDir(PastaArtefatos()).filePath(id + QStringLiteral("-procEventoNFe.pdf")));
    ASSERT_TRUE(QFile::exists(pdf));
    SalvarAoLado(pdf, xml);

    const QString info = InfoPdf(pdf);
    // The report must fit on a single page, and a width of 595 points is the 210 mm of an A4
    // sheet.
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595")));
    const QString texto = Texto(pdf);
    // What the key says, whether the note is loaded or not.
    const QString numero = PadLeft(QString::number(caso.numero), 9);
    // These texts are common to all types. Year and month stand after the state code in the key,
    // so characters 4-5 and then 2-3 give month / year. The event's own time, 09:15:00, is
    // expected even where no answer exists.
    for (const QString& t :
         {QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."),
          QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."),
          QStringLiteral("NOTA FISCAL ELETRÔNICA"), QStringLiteral("MÊS / ANO DA EMISSÃO"),
          numero.left(3) + u'.' + numero.mid(3, 3) + u'.' + numero.right(3),
          chave.mid(4, 2) + u'/' + chave.mid(2, 2), FormatarChaveAcesso(chave), TpEventoToStr(caso.tipo),
          QStringLiteral("SEQUÊNCIA DO EVENTO"), QStringLiteral("11/03/2026 09:15:00"),
          QStringLiteral("DATA / HORA DA IMPRESSÃO:"), QStringLiteral("CAIXA 1"),
          QString::fromUtf8(caso.titulo)})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    for (const char* t : caso.presentes)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    for (const char* t : caso.ausentes)
        EXPECT_FALSE(texto.contains(QString::fromUtf8(t))) << t;
    // Issuer and recipient only with the note; the issuer's CNPJ is the one in the key.
    const QString cnpj = ::danfe::FormatarCNPJouCPF(chave.mid(6, 14));
    EXPECT_EQ(texto.contains(QStringLiteral("EMITENTE")), caso.comNota);
    EXPECT_EQ(texto.contains(QStringLiteral("DESTINATÁRIO / REMETENTE")), caso.comNota);
    EXPECT_EQ(texto.contains(cnpj), caso.comNota) << cnpj.toStdString();
    // The document's title and keywords are filled from the note, so they depend on whether it was
    // loaded and not on the key.
    if (caso.comNota) {
        EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")),
                  QStringLiteral("Evento - Nota fiscal nº ") +
                      TfrlDANFeRL::NumeroDocumento(caso.numero, true));
        EXPECT_TRUE(CampoInfo(info, QStringLiteral("Keywords")).startsWith(QStringLiteral("Número:000.")));
    } else {
        // Without its note the file names no document, not even by the report's own title.
        EXPECT_TRUE(CampoInfo(info, QStringLiteral("Title")).isEmpty()) << info.toStdString();
        EXPECT_TRUE(CampoInfo(info, QStringLiteral("Keywords")).isEmpty()) << info.toStdString();
    }
    // Protocol number and registration time come with the answer, so both must follow cStat
    // together.
    EXPECT_EQ(texto.contains(QStringLiteral("135260000077777")), caso.cStat != 0);
    EXPECT_EQ(texto.contains(QStringLiteral("11/03/2026 09:15:30")), caso.cStat != 0);
    // The barcode is read back from the page as an image would be scanned. It has to carry the key
    // without the blanks of its printed form.
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(chave));
}

// Between them the cases cover an event with and without its note, and with and without an answer.
// The last one also rejects " 0 - ", which would appear if the status line were printed for an
// event that has no status. The names become part of the test names, where googletest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tipos, EventoRL,
    testing::Values(CasoEvento{"Cancelamento",
                               E::teCancelamento,
                               135,
                               "Evento registrado e vinculado a NF-e",
                               true,
                               2101,
                               "Cancelamento",
                               {"JUSTIFICATIVA", "Nota emitida com o destinatario errado", "PRODUÇÃO",
                                "135 - Evento registrado e vinculado a NF-e", "EMPRESA TESTE LTDA",
                                "CLIENTE TESTE LTDA"},
                               {"CONDIÇÕES DE USO", "CORREÇÃO"}},
                    CasoEvento{"CCe",
                               E::teCCe,
                               135,
                               "Evento registrado e vinculado a NF-e",
                               false,
                               2102,
                               "Carta de Correcao",
                               {"CONDIÇÕES DE USO", "A Carta de Correcao e disciplinada", "CORREÇÃO",
                                "Onde se le RUA A leia-se RUA B", "Peso bruto 12,500 kg"},
                               {"JUSTIFICATIVA"}},
                    CasoEvento{"EPEC",
                               E::teEPECNFe,
                               136,
                               "Evento registrado, mas nao vinculado a NF-e",
                               true,
                               2103,
                               "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC",
                               {"DESCRIÇÃO", "Destinatário : 11444777000161", "Valor da Nota : 1.234,56",
                                "Valor do ICMS : 222,22", "Valor do ICMS ST: 0,00"},
                               {"JUSTIFICATIVA", "CORREÇÃO", "CONDIÇÕES DE USO"}},
                    CasoEvento{"CienciaSemResposta",
                               E::teManifDestCiencia,
                               0,
                               "",
                               false,
                               2104,
                               "Ciencia da Operacao",
                               {"JUSTIFICATIVA"},
                               {"CORREÇÃO", "CONDIÇÕES DE USO", " 0 - "}}),
    [](const testing::TestParamInfo<CasoEvento>& info) { return std::string(info.param.nome); });

// The authority registers in -03:00 whatever the machine's zone: the print shows the registration on
// the event's clock, the offset the event was written with.
TEST(EventoRLFuso, RegistrationPrintsAtTheEventsOffset) {
    // 09:15:30 at -03:00 is 12:15:30 in UTC and 21:15:30 in Tokyo, nine hours ahead of UTC, still
    // on the same day.
    for (const auto& [tz, registro] :
         {std::pair{"UTC", "11/03/2026 12:15:30"}, std::pair{"Asia/Tokyo", "11/03/2026 21:15:30"}}) {
        SCOPED_TRACE(tz);
        // The zone is changed before the component and the event are created, so that writing,
        // reading and printing all happen under it. The object lives for one pass of the loop.
        testsupport::FusoDaMaquina naMaquina(tz);
        TMcNFe componente;
        ConfigurarComponente(componente);
        const QString chave = Chave(NovaNFe(componente, 1, 2301));
        // Only the key of the note is needed; once the notes are cleared the report has nothing
        // but the event to print from.
        componente.NotasFiscais().Clear();
        const QString xml = ProcEvento(E::teCancelamento, chave, 135, QStringLiteral("Evento registrado"));
        componente.EventoNFe().LerXMLDeString(xml);
        TMcNFeDANFeRL impressora;
        impressora.MostraPreview = false;
        impressora.SetMcNFe(&componente);
        impressora.SetPathPDF(PastaArtefatos(QStringLiteral("eventos")));
        componente.ImprimirEventoPDF();
        const QString texto = Texto(impressora.ArquivoPDF());
        SalvarAoLado(impressora.ArquivoPDF(), xml);
        // The event's own time reads the same in both zones while the registration moves with the
        // zone. The last check makes sure that the authority's clock reading isn't printed
        // unconverted.
        EXPECT_TRUE(texto.contains(QStringLiteral("11/03/2026 09:15:00"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromLatin1(registro))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("11/03/2026 09:15:30")));
    }
}

// The correction letter's texts break where the marker and the numbered conditions say.
TEST(EventoRLCCe, ConditionsAndCorrectionBreakTheirLines) {
    eventos::FusoFixo fuso;
    TMcNFe componente;
    ConfigurarComponente(componente);
    const QString chave = Chave(NovaNFe(componente, 1, 2201));
    // With the notes cleared before the event is read, the page holds only the letter's own texts.
    componente.NotasFiscais().Clear();
    componente.EventoNFe().LerXMLDeString(ProcEvento(E::teCCe, chave, 135, QStringLiteral("ok")));
    TMcNFeDANFeRL impressora;
    impressora.MostraPreview = false;
    impressora.SetMcNFe(&componente);
    impressora.SetPathPDF(PastaArtefatos(QStringLiteral("eventos")));
    componente.ImprimirEventoPDF();
    // The raw text is used here because the patterns look for line breaks.
    const QString bruto = TextoPdf(impressora.ArquivoPDF());
    // The numbered condition must be the first thing on its line; the optional blanks allow for
    // the indentation that the extraction may add.
    EXPECT_TRUE(bruto.contains(QRegularExpression(QStringLiteral("\\n\\s*I - as variaveis"))))
        << bruto.toStdString();
    // The two corrections have to stand on separate lines, one directly below the other, with
    // nothing but white space between them.
    EXPECT_TRUE(bruto.contains(QRegularExpression(QStringLiteral("RUA B\\s*\\n\\s*Peso bruto"))))
        << bruto.toStdString();
}

// The fill step read straight from the labels: the note's identification comes from the key alone.
TEST(EventoRLCampos, KeyPartsStatusAndRegistrationTime) {
    eventos::FusoFixo fuso;
    TMcNFe componente;
    // State 35, model 55, series 7 and number 987 are the parts the labels below must recover.
    // Series and number are short on purpose, so that the zeros in front can be checked: 007 and
    // 000.000.987.
    const QString chave = eventos::Chave(35, 55, 7, QStringLiteral("11222333000181"), 987);
    // Each reading adds an event to the same list instead of replacing it. The first has no answer
    // and runs in production; the second is answered and moved to homologation by the function
    // passed in, which changes the event before it is written.
    componente.EventoNFe().LerXMLDeString(ProcEvento(E::teCancelamento, chave, 0, {}));
    componente.EventoNFe().LerXMLDeString(
        ProcEvento(E::teCancelamento, chave, 135, QStringLiteral("Evento registrado"),
                   [](nfe::TInfEvento& ev) { ev.tpAmb = TMcTipoAmbiente::taHomologacao; }));
    TMcNFeDANFeRL impressora;
    // With the system's name empty and no user set, both labels must be hidden, as checked further
    // down.
    impressora.Sistema.clear();
    impressora.SetMcNFe(&componente);
    for (int i = 0; i < 2; ++i) {
        const nfe::TInfEventoCollectionItem& ev = *componente.EventoNFe().Evento.Items(i);
        // The form is built directly on one event and only its fill step is run, so labels and
        // bands can be read without producing a PDF.
        TfrlDANFeEventoRLRetrato form(impressora, ev);
        form.RLEventoBeforePrint();
        form.RLEventoBeforePrint(); // a second run leaves the same state
        relatorio::Relatorio& r = form.RLEvento();
        // Controls are found by the name they have in the report, so renaming one there means
        // changing it here as well.
        const auto texto = [&](const char* nome) {
            return r.controle<relatorio::ControleTexto>(QString::fromLatin1(nome))->texto();
        };
        const auto visivel = [&](const char* nome) {
            return r.controle(QString::fromLatin1(nome))->visivel();
        };
        EXPECT_EQ(texto("rllModeloNF"), QStringLiteral("55"));
        EXPECT_EQ(texto("rllSerieNF"), QStringLiteral("007"));
        EXPECT_EQ(texto("rllNumNF"), QStringLiteral("000.000.987"));
        // The key holds the year before the month, as 2603, and the label turns them round to
        // 03/26.
        EXPECT_EQ(texto("rllMesAnoEmissaoNF"), QStringLiteral("03/26"));
        EXPECT_EQ(texto("rllChaveNFe"), FormatarChaveAcesso(chave));
        EXPECT_EQ(texto("rllOrgao"), QStringLiteral("35"));
        EXPECT_EQ(texto("rllEvento"), QStringLiteral("110111"));
        EXPECT_EQ(texto("rllNomeEvento"), QStringLiteral("Cancelamento"));
        EXPECT_EQ(texto("rlmJustificativa"), QStringLiteral("Nota emitida com o destinatario errado"));
        // A cancellation shows its reason and no conditions of use. The issuer's band is hidden
        // because no note was loaded, although the key contains the CNPJ.
        EXPECT_TRUE(r.banda(QStringLiteral("rlbJustificativa"))->visivel());
        EXPECT_FALSE(r.banda(QStringLiteral("rlbCondUso"))->visivel());
        EXPECT_FALSE(r.banda(QStringLiteral("rlbEmitente"))->visivel());
        EXPECT_FALSE(visivel("rllSistema"));
        EXPECT_FALSE(visivel("rllUsuario"));
        // Without an answer the status and registration labels are hidden, not merely empty. The
        // environment is printed in both cases, since it belongs to the event and not to the
        // answer.
        if (i == 0) {
            EXPECT_FALSE(visivel("rllStatusEvento"));
            EXPECT_FALSE(visivel("rllDataHoraRegistro"));
            EXPECT_EQ(texto("rllAmbiente"), QStringLiteral("PRODUÇÃO"));
        } else {
            EXPECT_TRUE(visivel("rllStatusEvento"));
            EXPECT_EQ(texto("rllStatusEvento"), QStringLiteral("135 - Evento registrado"));
            EXPECT_EQ(texto("rllDataHoraRegistro"), QStringLiteral("11/03/2026 09:15:30"));
            EXPECT_EQ(texto("rllAmbiente"), QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
        }
    }
}

// Which blocks each event type prints.
TEST(EventoRLCampos, BlocksByEventType) {
    const struct {
        E tipo;
        // Each flag belongs to one object in the report and is independent of the others. For a
        // cancellation, RLLabel6 and rlmCondUso keep their own visibility although rlbCondUso and
        // rlbCorrecao are hidden, so true for a control doesn't mean that it reaches the page.
        bool justificativa, condUso, rotuloCorrecao, correcao, memoCondUso;
    } casos[] = {
        {E::teCCe, false, true, true, true, true},
        {E::teCancelamento, true, false, true, false, true},
        {E::teManifDestDesconhecimento, true, false, true, false, true},
        {E::teEPECNFe, false, true, false, false, true},
        {E::teInsucessoEntregaNFe, true, true, false, false, false},
        {E::teConcFinanceira, true, true, false, false, false},
        {E::teAtorInteressadoNFe, true, true, true, true, true},
    };
    // One printer serves all types and has no component linked: the blocks are chosen from the
    // event alone. Event and form are new in each pass, so what one type hides can't carry over to
    // the next.
    TMcNFeDANFeRL impressora;
    for (const auto& caso : casos) {
        nfe::TInfEventoCollectionItem ev;
        PreencherEvento(ev.infEvento, caso.tipo, eventos::Chave());
        TfrlDANFeEventoRLRetrato form(impressora, ev);
        form.RLEventoBeforePrint();
        relatorio::Relatorio& r = form.RLEvento();
        // The type's number is added to the failure message, because the checks are the same lines
        // for all types.
        const int t = static_cast<int>(caso.tipo);
        EXPECT_EQ(r.banda(QStringLiteral("rlbJustificativa"))->visivel(), caso.justificativa) << t;
        EXPECT_EQ(r.banda(QStringLiteral("rlbCondUso"))->visivel(), caso.condUso) << t;
        EXPECT_EQ(r.controle(QStringLiteral("RLLabel6"))->visivel(), caso.rotuloCorrecao) << t;
        EXPECT_EQ(r.banda(QStringLiteral("rlbCorrecao"))->visivel(), caso.correcao) << t;
        EXPECT_EQ(r.controle(QStringLiteral("rlmCondUso"))->visivel(), caso.memoCondUso) << t;
    }
}

// Several events: one PDF each, names joined by CR LF; an event of another note prints without the
// loaded note; the stream form writes the given note's event alone.
TEST(EventoRLComponente, SeveralEventsNotesAndStreams) {
    eventos::FusoFixo fuso;
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 2301);
    // This key differs from the loaded note only by its number, so an event shown with the wrong
    // note would be caught by the issuer's block below.
    const QString outra = eventos::Chave(35, 55, 1, QStringLiteral("11222333000181"), 2399);
    componente.EventoNFe().LerXMLDeString(
        ProcEvento(E::teCancelamento, Chave(nota), 135, QStringLiteral("ok")));
    componente.EventoNFe().LerXMLDeString(ProcEvento(E::teCancelamento, outra, 135, QStringLiteral("ok")));
    TMcNFeDANFeRL impressora;
    impressora.MostraPreview = false;
    impressora.SetMcNFe(&componente);
    const QString pasta = PastaArtefatos(QStringLiteral("eventos"));
    impressora.SetPathPDF(pasta);
    impressora.ImprimirEVENTOPDF();
    const QStringList nomes = impressora.ArquivoPDF().split(QStringLiteral("\r\n"));
    // The test stops here if the count is wrong, because both names are used by position. They
    // come in the order in which the events were read.
    ASSERT_EQ(nomes.size(), 2);
    // The name is made of the event type 110111, the 44 digits of the key and the sequence number
    // in two digits, here 01.
    EXPECT_TRUE(nomes[1].endsWith(QStringLiteral("110111") + outra + QStringLiteral("01-procEventoNFe.pdf")));
    EXPECT_TRUE(Texto(nomes[0]).contains(QStringLiteral("EMITENTE")));
    EXPECT_FALSE(Texto(nomes[1]).contains(QStringLiteral("EMITENTE")));

    // A null stream is refused with the component's own exception, and the printer can be used
    // again straight after it.
    EXPECT_THROW(impressora.ImprimirEVENTOPDFStream(nullptr, &nota), EMcNFeException);
    QBuffer saida;
    saida.open(QIODevice::ReadWrite);
    // Both events are still loaded, but the note passed in selects only its own. A PDF begins with
    // "%PDF-", so a single occurrence means one document in the stream.
    impressora.ImprimirEVENTOPDFStream(&saida, &nota);
    EXPECT_EQ(saida.data().count("%PDF-"), 1);
    // The barcode reader works on a file, so the stream is saved first. The file is closed before
    // it is read, as buffered data might otherwise still be missing from it.
    QFile f(QDir(pasta).filePath(QStringLiteral("stream-procEventoNFe.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(saida.data());
    f.close();
    EXPECT_TRUE(CodigosNaPagina(f.fileName(), 1).contains(Chave(nota)));
}

// The font setting reaches every text: Courier New (here its metric twin), and bold data when asked.
TEST(EventoRLComponente, FontSettingChangesTheFace) {
    eventos::FusoFixo fuso;
    TMcNFe componente;
    ConfigurarComponente(componente);
    const QString chave = eventos::Chave(35, 55, 1, QStringLiteral("11222333000181"), 2401);
    componente.EventoNFe().LerXMLDeString(ProcEvento(E::teCancelamento, chave, 135, QStringLiteral("ok")));
    TMcNFeDANFeRL impressora;
    impressora.MostraPreview = false;
    // The face is chosen before the report is built, and no other font setting is touched, so the
    // result depends on this line alone.
    impressora.Fonte().Nome = TNomeFonte::nfCourierNew;
    impressora.SetMcNFe(&componente);
    impressora.SetPathPDF(PastaArtefatos(QStringLiteral("eventos-courier")));
    impressora.ImprimirEVENTOPDF();
    const QStringList fontes = FontesPdf(impressora.ArquivoPDF());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(fontes.isEmpty());
    // All fonts in the file must match, since a single label left in another face would add its
    // font to the list. "Mono" accepts the substitute used where Courier New isn't installed.
    for (const QString& f : fontes)
        EXPECT_TRUE(f.contains(QStringLiteral("Mono")) || f.contains(QStringLiteral("Courier")))
            << f.toStdString();
}

// A file holding only the authority's answer has no event in it: the print refuses it with the CT-e's
// and MDF-e's message and writes nothing, instead of an empty report of event -99999 in
// "-procEventoNFe.pdf".
TEST(EventoRLComponente, AnAnswerAloneIsNoEventToPrint) {
    eventos::FusoFixo fuso;
    const QString chave = eventos::Chave(35, 55, 1, QStringLiteral("11222333000181"), 2501);
    // The answer carries key, type and sequence number like an event does, but inside retEvento.
    // Nothing of the event that was sent is present.
    const QString resposta =
        QStringLiteral("<retEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                       "<infEvento Id=\"ID135260000099999\"><tpAmb>1</tpAmb><verAplic>SP_EVENTOS</verAplic>"
                       "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
                       "<chNFe>%1</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento>"
                       "<nSeqEvento>1</nSeqEvento><dhRegEvento>2026-03-11T09:20:00-03:00</dhRegEvento>"
                       "<nProt>135260000099999</nProt></infEvento></retEvento>")
            .arg(chave);
    TMcNFe componente;
    ConfigurarComponente(componente);
    componente.EventoNFe().LerXMLDeString(resposta);
    // Reading the answer still adds one entry to the list, so checking for an empty list wouldn't
    // be enough to refuse the print.
    ASSERT_EQ(componente.EventoNFe().Evento.Count(), 1);
    TMcNFeDANFeRL impressora;
    impressora.MostraPreview = false;
    impressora.SetMcNFe(&componente);
    const QString pasta = PastaArtefatos(QStringLiteral("sem-evento"));
    // The folder is removed first, so that a PDF from an earlier run can't be taken for one
    // written now.
    QDir(pasta).removeRecursively();
    impressora.SetPathPDF(pasta);
    const QString esperado = QStringLiteral("O arquivo não contém um evento que o programa possa imprimir.");
    // The message is compared as a whole, because it is what the user gets to read. After the
    // refusal there must be neither a recorded file name nor a PDF in the folder.
    EXPECT_EQ(testsupport::falha([&] { impressora.ImprimirEVENTOPDF(); }), esperado);
    EXPECT_TRUE(impressora.ArquivoPDF().isEmpty());
    EXPECT_TRUE(QDir(pasta).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The stream form refuses in the same way when called without a note, and it does so before
    // the first byte reaches the buffer.
    EXPECT_EQ(testsupport::falha([&] { impressora.ImprimirEVENTOPDFStream(&buffer, nullptr); }), esperado);
    EXPECT_TRUE(buffer.data().isEmpty());
}

} // namespace
