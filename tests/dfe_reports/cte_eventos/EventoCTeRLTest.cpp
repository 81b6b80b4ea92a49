// The CT-e event report of every event type the program writes, as PDF under test-artifacts/dacte
// beside the event it printed, read back with pdftotext, pdfinfo and zbarimg: the texts of each type,
// the correction letter's corrections, the bands that need the CT-e, the homologation warning, the
// organ taken from the key, the footer, the PDF titles and the stream operation.
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeException.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/cte/McCTeDAEventoRLRetrato.h"
#include "fiscal/transport/MontagemCTe.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/dfe_reports/cte_eventos/RelatoriosCTe.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/RelatorioSobreposicao.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/EmissorMaisLongo.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace cte;
using namespace testerelatorio;
using namespace testerelatoriocte;
using E = TMcTipoEvento;

namespace {

// Builds a moment in December 2026 with the minutes and seconds fixed at 15:30, so only day and
// hour vary. Momento(11, 10) is 11/12/2026 10:15:30, which is the text the assertions below look
// for.
TDateTime Momento(int dia, int hora) {
    return QDateTimeToDateTime(QDateTime(QDate(2026, 12, dia), QTime(hora, 15, 30)));
}

// One event of a batch, with its answer, ready to print; the request is written beside the PDF.
struct Evento {
    // The batch owns the event and item points into it. A copied Evento would still point at the
    // first one's batch, so keep one object and pass it by reference.
    TEventoCTe lote;
    TInfEventoCollectionItem* item = nullptr;

    // Fills what the tests have in common: production, sequence 1 and an accepted answer (135) set
    // by hand, so no service is called. The event is at 09:15:30 and its registration at 10:15:30,
    // an hour apart, so the two times can be told apart on the page. The details in detEvento and
    // the issuing organ are left to the caller.
    Evento(E tipo, const QString& chave) {
        lote.Versao = QStringLiteral("4.00");
        item = lote.Evento.New();
        TInfEvento& ev = item->InfEvento;
        ev.chCTe = chave;
        ev.tpEvento = tipo;
        ev.tpAmb = TMcTipoAmbiente::taProducao;
        ev.nSeqEvento = 1;
        ev.dhEvento = Momento(11, 9);
        TRetInfEvento& r = item->RetInfEvento;
        r.cStat = 135;
        r.xMotivo = QStringLiteral("Evento registrado e vinculado a CT-e");
        r.nProt = QStringLiteral("135260000098765");
        r.dhRegEvento = Momento(11, 10);
    }

    // The PDF written through the file operation, named by the event's Id as the printer names it.
    QString SalvarPDF(const TCTe* cte, TMcDFeReport& impressora, const QString& marcaDAgua = {}) {
        // Must come first: the constructor sets no Id, and the file name below is built from it.
        // Whatever belongs in the stored XML, detEvento above all, has to be filled before
        // SalvarPDF is called.
        lote.GerarXml();
        const QString base = util::TextoId(item->InfEvento.Id) + QStringLiteral("-procEventoCTe");
        const QString pdf = QDir(PastaDACTe()).filePath(base + QStringLiteral(".pdf"));
        // The report is handed over as its creating function, and the event as the item itself. A
        // null cte is allowed and gives the event bands alone, as EventoCTeRLSemCTe checks.
        TfrmCTeDAEventoRL::SalvarPDF(&TfrmCTeDAEventoRLRetrato::Criar, impressora, *item, pdf, cte,
                                     marcaDAgua);
        SalvarAoLado(pdf, base + QStringLiteral(".xml"), lote.XML);
        return pdf;
    }
};

// One row of the table of types: what to put in the event and what must then be read on the page.
// The type's code, the report's title and the caption of its description band are each looked for
// separately, so a right title over a wrong band still fails.
struct CasoEvento {
    const char* nome;
    E tipo;
    const char* codigo;
    const char* titulo;
    const char* tituloDescricao;
    // Fills only the type's own details; the key, sequence, dates and answer come from the Evento
    // constructor. It runs before the XML is generated.
    std::function<void(TDetEvento&)> preencher;
    // Each entry is looked for as a part of the page's text, so it may stop early: "Chave do CTe
    // Cancelado : 35" checks the label and the state digits without knowing the rest of the key.
    std::vector<const char*> linhas; // blanks squeezed
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages instead of
// dumping the struct's bytes. It has to stay in the namespace of CasoEvento to be found.
void PrintTo(const CasoEvento& caso, std::ostream* os) {
    *os << caso.nome;
}

// Holds no state: each case builds its own CT-e, event and printer in the test body, so cases can
// run alone or in any order.
class EventoCTeRL : public testing::TestWithParam<CasoEvento> {};

// Each case prints its own CT-e: two cases of one event type must not write the same file when run side by
// side.
int NumeroDoCaso(const char* nome);

// Takes a case the whole way: CT-e, event on its key, details, PDF, then the text and barcode read
// back from the file. The checks after the loop over linhas hold for all types, because the
// constructor gives them the same answer and environment.
TEST_P(EventoCTeRL, PrintsTheTitleCodeAndDescriptionOfItsType) {
    const CasoEvento& caso = GetParam();
    TCTe cte;
    PreencherCTeRodoviario(cte, NumeroDoCaso(caso.nome));
    Evento evento(caso.tipo, util::ChaveDoId(cte.infCTe.Id));
    caso.preencher(evento.item->InfEvento.detEvento);
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    const QString pdf = evento.SalvarPDF(&cte, impressora);

    const QString info = InfoPdf(pdf);
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Pages")), QStringLiteral("1"));
    // 595 points is the 210 mm width of an upright A4 sheet (210 / 25.4 * 72 = 595.3). Only the
    // start of the size is compared, which leaves the rounding of the decimals free.
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595")));
    const QString texto = TextoCompacto(pdf);
    EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.titulo))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.codigo)));
    EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.tituloDescricao)));
    // The description comes from the event object and not from the table, so the page has to agree
    // with the text the event gives for its own type.
    EXPECT_TRUE(texto.contains(evento.item->InfEvento.ObterDescEvento()));
    for (const char* linha : caso.linhas)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(linha))) << linha << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(
        QStringLiteral("Não possui valor fiscal, simples representação do evento indicado abaixo.")));
    EXPECT_TRUE(texto.contains(QStringLiteral("135 - Evento registrado e vinculado a CT-e")));
    // Protocol and registration time share one cell. The time is Momento(11, 10) from the answer,
    // not the event's own 09:15:30.
    EXPECT_TRUE(texto.contains(QStringLiteral("135260000098765 11/12/2026 10:15:30")));
    EXPECT_TRUE(texto.contains(QStringLiteral("PRODUÇÃO")));
    // These events are in production, so the homologation warning must be absent;
    // EventoCTeRLTipoDesconhecido covers the page that carries it.
    EXPECT_FALSE(texto.contains(QStringLiteral("SEM VALOR FISCAL")));
    // The CC-e alone has corrections.
    EXPECT_EQ(texto.contains(QStringLiteral("CORREÇÃO")), caso.tipo == E::teCCe);
    // The CT-e's bands: its number, its taker (the sender) and its key as the barcode.
    EXPECT_TRUE(texto.contains(QStringLiteral("CONHECIMENTO DE TRANSPORTE ELETRÔNICO - CT-e")));
    EXPECT_TRUE(texto.contains(FormatarChaveAcesso(OnlyNumber(cte.infCTe.Id))));
    EXPECT_TRUE(texto.contains(cte.rem.xNome));
    // Reads the barcode as a scanner would: the symbol itself must give back the 44 digits,
    // besides the key printed as text.
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(OnlyNumber(cte.infCTe.Id)));
}

// The position in this table sets the CT-e number of each case, 700 plus the index, so a row put
// in the middle renumbers those after it. The two 110190 rows are at 9 and 10 and print CT-e 709
// and 710, which keeps their files apart although the event type is the same.
const CasoEvento kCasos[] = {
    {"CCe",
     E::teCCe,
     "110110",
     "CARTA DE CORREÇÃO ELETRÔNICA",
     "CONDIÇÕES DE USO",
     [](TDetEvento& d) {
         const char* grupos[] = {"ide", "rem", "compl"};
         // Three corrections numbered from 1 while the index runs from 0: the last one, i = 2,
         // gives campo3, item 3 and "VALOR CORRIGIDO 3", which shows that the table does not stop
         // at its first row.
         for (int i = 0; i < 3; ++i) {
             TInfCorrecaoCollectionItem* c = d.infCorrecao.New();
             c->grupoAlterado = QString::fromLatin1(grupos[i]);
             c->campoAlterado = QStringLiteral("campo%1").arg(i + 1);
             c->valorAlterado = QStringLiteral("VALOR CORRIGIDO %1").arg(i + 1);
             c->nroItemAlterado = i + 1;
         }
     },
     {"disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89", "III - a data de emissão ou de saída.", "ITEM",
      "GRUPO", "CAMPO", "VALOR", "campo1", "campo2", "campo3", "VALOR CORRIGIDO 3", "Carta de Correcao"}},
    {"Cancelamento",
     E::teCancelamento,
     "110111",
     "CANCELAMENTO",
     "DESCRIÇÃO",
     [](TDetEvento& d) {
         d.nProt = QStringLiteral("135260000011111");
         d.xJust = QStringLiteral("Erro na digitacao do valor do frete");
     },
     {"Protocolo do CTe Cancelado: 135260000011111",
      "Motivo do Cancelamento : Erro na digitacao do valor do frete", "Chave do CTe Cancelado : 35"}},
    {"EPEC",
     E::teEPEC,
     "110113",
     "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC",
     "DESCRIÇÃO",
     [](TDetEvento& d) {
         d.xJust = QStringLiteral("Falha de comunicacao com a SEFAZ");
         // The three amounts test the number format: two decimals, a comma and no thousands
         // separator. 123.4 reads 123,40, the whole 1500 reads 1500,00 and 25000.5 reads 25000,50.
         d.vICMS = Currency::fromDouble(123.4);
         d.vTPrest = Currency(1500);
         d.vCarga = Currency::fromDouble(25000.5);
         d.UFIni = QStringLiteral("SP");
         d.UFFim = QStringLiteral("RJ");
     },
     {"Motivo do EPEC : Falha de comunicacao com a SEFAZ", "Valor do ICMS : 123,40",
      "Valor da Prestação : 1500,00", "Valor da Carga : 25000,50", "UF de inicio/fim da prestação: SP / RJ"}},
    {"Multimodal",
     E::teMultiModal,
     "110160",
     "REGISTROS DO MULTIMODAL",
     "DESCRIÇÃO",
     [](TDetEvento& d) {
         d.xRegistro = QStringLiteral("Registro do trecho rodoviario");
         d.nDoc = QStringLiteral("DOC-55");
     },
     {"Registro : Registro do trecho rodoviario", "Documento: DOC-55"}},
    {"PrestDesacordo",
     E::tePrestDesacordo,
     "610110",
     "PRESTAÇÃO DE SERVIÇO EM DESACORDO",
     "JUSTIFICATIVA",
     [](TDetEvento& d) { d.xObs = QStringLiteral("Servico prestado em desacordo com o contratado"); },
     {"Servico prestado em desacordo com o contratado"}},
    {"GTV",
     E::teGTV,
     "110170",
     "INFORMAÇÕES DA GTV",
     "INFORMAÇÕES DO GTV",
     [](TDetEvento& d) {
         // Two entries, so the report has to walk a list here and not read a single field.
         for (int i = 1; i <= 2; ++i) {
             TInfGTVCollectionItem* g = d.infGTV.New();
             g->nDoc = QStringLiteral("GTV-%1").arg(i);
             g->id = QStringLiteral("ID-%1").arg(i);
         }
     },
     {"Documento : GTV-1", "Identificador: ID-1"}},
    {"ComprEntrega",
     E::teComprEntrega,
     "110180",
     "COMPROVANTE DE ENTREGA",
     "DESCRIÇÃO",
     [](TDetEvento& d) {
         d.nDoc = QStringLiteral("12345678901");
         d.xNome = QStringLiteral("MARIA RECEBEDORA");
         // Coordinates print with six decimals and a comma: -23.5505 is padded to -23,550500,
         // while -46.633308 already has its six digits and shows that none is cut.
         d.latitude = -23.5505;
         d.longitude = -46.633308;
     },
     {"Documento: 12345678901", "Nome : MARIA RECEBEDORA", "Latitude : -23,550500", "Longitude: -46,633308"}},
    {"CancComprEntrega",
     E::teCancComprEntrega,
     "110181",
     "CANCELAMENTO DO COMPROVANTE DE ENTREGA",
     "DESCRIÇÃO",
     [](TDetEvento& d) { d.nProtCE = QStringLiteral("135260000022222"); },
     {"Protocolo do Evento de Cancelamento: 135260000022222"}},
    {"CancPrestDesacordo",
     E::teCancPrestDesacordo,
     "610111",
     "CANCELAMENTO PRESTAÇÃO DE SERVIÇO EM DESACORDO",
     "DESCRIÇÃO",
     [](TDetEvento& d) { d.nProt = QStringLiteral("135260000033333"); },
     {"Protocolo do Evento de Prestação Cancelado: 135260000033333"}},
    {"InsucessoOutroMotivo",
     E::teInsucessoEntregaCTe,
     "110190",
     "INSUCESSO NA ENTREGA",
     "DESCRIÇÃO",
     [](TDetEvento& d) {
         d.nProt = QStringLiteral("135260000044444");
         d.dhTentativaEntrega = Momento(10, 14);
         d.nTentativa = 2;
         d.latitude = -22.9068;
         d.longitude = -43.1729;
         // With the reason "other" the Motivo line takes its words from xJustMotivo. The next case
         // gives a listed reason, where the line reads that reason's own name.
         d.tpMotivo = TtpMotivo::tmOutro;
         d.xJustMotivo = QStringLiteral("Portaria fechada no horario comercial");
     },
     {"Protocolo: 135260000044444", "Data/Hora: 10/12/2026 14:15:30", "Tentativa: 2", "Latitude : -22,906800",
      "Motivo : Portaria fechada no horario comercial"}},
    {"InsucessoRecusa",
     E::teInsucessoEntregaCTe,
     "110190",
     "INSUCESSO NA ENTREGA",
     "DESCRIÇÃO",
     [](TDetEvento& d) {
         // For a listed reason the name follows the label directly, "Motivo : Recusa", even though
         // xJustMotivo is filled as well.
         d.tpMotivo = TtpMotivo::tmRecusa;
         d.xJustMotivo = QStringLiteral("nao deve aparecer");
         // Short date and long time: an attempt at midnight keeps its time.
         d.dhTentativaEntrega = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 9), QTime(0, 0)));
     },
     {"Motivo : Recusa", "Data/Hora: 09/12/2026 00:00:00"}},
    {"CancInsucesso",
     E::teCancInsucessoEntregaCTe,
     "110191",
     "CANCELAMENTO DO INSUCESSO NA ENTREGA",
     "DESCRIÇÃO",
     [](TDetEvento& d) { d.nProt = QStringLiteral("135260000055555"); },
     {"Protocolo do Evento de Cancelamento: 135260000055555"}},
};

// Turns a case name into its CT-e number by its place in kCasos: "EPEC", at index 2, gives 702.
// Names must be unique, since the first match wins and a repeated one would share a number and a
// file. An unknown name fails the test and returns 699, a number no row of the table uses.
int NumeroDoCaso(const char* nome) {
    for (std::size_t i = 0; i < std::size(kCasos); ++i)
        if (std::strcmp(kCasos[i].nome, nome) == 0)
            return 700 + int(i);
    ADD_FAILURE() << "caso desconhecido " << nome;
    return 699;
}

// The case name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and requires each name to be unique, which limits what may go in nome.
INSTANTIATE_TEST_SUITE_P(Tipos, EventoCTeRL, testing::ValuesIn(kCasos),
                         [](const testing::TestParamInfo<CasoEvento>& i) {
                             return std::string(i.param.nome);
                         });

// At the printer's own margins (6 mm left, 5.1 mm right) the cells end on the bordered bands' frames:
// at 100 dpi every right line of the page falls in one column, at the 5.1 mm margin.
TEST(EventoCTeRLMargens, CellsEndOnTheBandFrames) {
    TCTe cte;
    PreencherCTeRodoviario(cte, 830);
    XmlDoCTe(cte);
    Evento evento(E::teCCe, OnlyNumber(cte.infCTe.Id));
    // The one correction makes the correction table print, so its row of cells is among the right
    // edges being measured.
    auto* campo = evento.item->InfEvento.detEvento.infCorrecao.New();
    campo->grupoAlterado = QStringLiteral("ide");
    campo->campoAlterado = QStringLiteral("natOp");
    campo->valorAlterado = QStringLiteral("PRESTACAO DE SERVICO");
    campo->nroItemAlterado = 1;
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    int largura = 0;
    // Collects the pixel columns where right borders fall on page 1 drawn at 100 dpi, and takes
    // the page's width in pixels through largura. The ASSERT after it guards front() and back(),
    // which must not be called on an empty vector.
    const std::vector<int> colunas = BordasDireitas(evento.SalvarPDF(&cte, impressora), 1, 100, 40, &largura);
    ASSERT_FALSE(colunas.empty());
    // One pixel of spread, about a quarter of a millimetre at 100 dpi, is left for rounding when
    // the page is drawn; a cell standing clearly off the frame goes past it.
    EXPECT_LE(colunas.back() - colunas.front(), 1) << "from " << colunas.front() << " to " << colunas.back();
    // Columns count from 0, so the last one is largura - 1 and the difference is the blank strip
    // to the right of the border. A margin of 5.1 mm is 5.1 / 25.4 * 100 = 20 pixels, give or take
    // 2.
    EXPECT_NEAR(largura - 1 - colunas.back(), impressora.MargemDireita / 25.4 * 100, 2);
}

TEST(EventoCTeRLSemCTe, PrintsTheEventBandsOnlyAndTakesTheOrganFromTheKey) {
    TCTe cte;
    PreencherCTeRodoviario(cte, 801);
    // A key of Paraná: with cOrgao 0 the organ is the key's state.
    QString chave = OnlyNumber(cte.infCTe.Id);
    // The first two digits of a key are the state's code, and 41 is Paraná. The CT-e itself keeps
    // its own key, so a 41 on the page can only come from the event's.
    chave.replace(0, 2, QStringLiteral("41"));
    Evento evento(E::teCancelamento, chave);
    evento.item->InfEvento.cOrgao = 0;
    evento.item->InfEvento.detEvento.nProt = QStringLiteral("141260000011111");
    evento.item->InfEvento.detEvento.xJust = QStringLiteral("Cancelado a pedido do tomador");
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    // Both names are emptied to reach the footer's edge case, where nothing stands on either side
    // of the separator.
    impressora.Sistema.clear();
    impressora.Usuario.clear();
    const QString pdf = evento.SalvarPDF(nullptr, impressora);

    const QString texto = TextoCompacto(pdf);
    EXPECT_FALSE(texto.contains(QStringLiteral("CONHECIMENTO DE TRANSPORTE ELETRÔNICO")));
    EXPECT_FALSE(texto.contains(QStringLiteral("EMITENTE")));
    EXPECT_FALSE(texto.contains(QStringLiteral("TOMADOR DO SERVIÇO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Chave do CTe Cancelado : ") + chave)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ORGÃO")));
    // The blanks around 41 matter: the key on the same page starts with those digits too, and a
    // bare search would find it there even if the organ's cell were empty.
    EXPECT_TRUE(texto.contains(QStringLiteral("\n41 ")) || texto.contains(QStringLiteral(" 41 ")));
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).isEmpty());
    // Neither system nor user: the separator still prints.
    EXPECT_TRUE(texto.contains(QStringLiteral("DATA E HORA DA IMPRESSÃO: ")));
    // The text reader may end the line after the dash or trim the blank when it is the last thing
    // on the page, so both endings are accepted.
    EXPECT_TRUE(texto.contains(QStringLiteral(" - \n")) || texto.trimmed().endsWith(QStringLiteral("-")));
    // No CT-e: the PDF carries no document information, neither a title (not even the report's) nor
    // key words.
    const QString info = InfoPdf(pdf);
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Title")).isEmpty()) << info.toStdString();
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Keywords")).isEmpty());
}

// Uses a type the report has no title or description band for. The caption drawn in the design
// then stays, and it is counted twice because it stands in two places on the page.
TEST(EventoCTeRLTipoDesconhecido, KeepsTheDesignCaptionAndPrintsTheWarningOnlyInHomologation) {
    for (const bool homologacao : {false, true}) {
        TCTe cte;
        PreencherCTeRodoviario(cte, homologacao ? 803 : 802);
        Evento evento(E::teRegistroPassagem, OnlyNumber(cte.infCTe.Id));
        // This test calls the printer directly and not through Evento::SalvarPDF, so no XML is
        // generated and the Id is put together by hand: "ID", the type, the key and the sequence
        // in two digits.
        evento.item->InfEvento.Id =
            QStringLiteral("ID310620") + OnlyNumber(cte.infCTe.Id) + QStringLiteral("01");
        if (homologacao)
            evento.item->InfEvento.tpAmb = TMcTipoAmbiente::taHomologacao;
        TMcDFeReport impressora;
        ConfigurarImpressora(impressora);
        const QString pdf =
            QDir(PastaDACTe()).filePath(QStringLiteral("desconhecido-%1-procEventoCTe.pdf").arg(homologacao));
        TfrmCTeDAEventoRL::SalvarPDF(&TfrmCTeDAEventoRLRetrato::Criar, impressora, *evento.item, pdf, &cte);
        const QString texto = TextoCompacto(pdf);
        EXPECT_EQ(texto.count(QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA")), 2) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("DESCRIÇÃO\n")));
        EXPECT_FALSE(texto.contains(QStringLiteral("CONDIÇÕES DE USO")));
        EXPECT_EQ(texto.contains(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")), homologacao);
        // The shorter text is part of the longer one above. In production this check is therefore
        // the stricter of the two: it also rules out a warning printed without its first words.
        EXPECT_EQ(texto.contains(QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")), homologacao);
    }
}

// The two ways of saving give the same report different titles: the file carries the DACTE's
// title, the stream one that begins with "Evento". A change to one should not be copied into the
// other without changing this test.
TEST(EventoCTeRLPdf, TitlesOfTheFileAndOfTheStreamAndTheMissingStream) {
    TCTe cte;
    PreencherCTeRodoviario(cte, 58);
    Evento evento(E::teCCe, OnlyNumber(cte.infCTe.Id));
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    const QString pdf = evento.SalvarPDF(&cte, impressora);
    const QString info = InfoPdf(pdf);
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")),
              QStringLiteral("DACTE - Conhecimento nº 000.000.058"));
    // Only the start of the key words is compared. The recipient's name and document are taken
    // from the CT-e, so the check follows the sample data if that changes.
    EXPECT_TRUE(
        CampoInfo(info, QStringLiteral("Keywords"))
            .startsWith(QStringLiteral("Número:000.000.058; Data de emissão: 10/12/2026; Destinatário: ") +
                        cte.dest.xNome + QStringLiteral("; CNPJ: ") + cte.dest.CNPJCPF));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TfrmCTeDAEventoRL::SalvarPDFStream(&TfrmCTeDAEventoRLRetrato::Criar, impressora, *evento.item, &buffer,
                                       &cte);
    ASSERT_TRUE(buffer.data().startsWith("%PDF"));
    const QString doStream = QDir(PastaDACTe()).filePath(QStringLiteral("stream-procEventoCTe.pdf"));
    // pdfinfo reads files, so the bytes from the stream are written out before the title can be
    // read. The file is closed first, since buffered bytes might otherwise not be on disk yet.
    QFile f(doStream);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(buffer.data());
    f.close();
    EXPECT_EQ(CampoInfo(InfoPdf(doStream), QStringLiteral("Title")),
              QStringLiteral("Evento - Nota fiscal nº 000.000.058"));

    // Caught by hand and not with EXPECT_THROW because the message is checked too. FAIL() records
    // the failure and returns from the test, so a missing exception cannot pass unnoticed.
    try {
        TfrmCTeDAEventoRL::SalvarPDFStream(&TfrmCTeDAEventoRLRetrato::Criar, impressora, *evento.item,
                                           nullptr, &cte);
        FAIL() << "no stream must raise";
    } catch (const EMcCTeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("AStream precisa estar definido"));
    }
}

// The printer linked to a component prints the component's batch: each event with the loaded CT-e of
// its key, an event of another key by itself.
TEST(EventoCTeRLImpressora, PrintsTheComponentsEventsWithTheirLoadedCTe) {
    // Declared before the printer that is given its address, so it is destroyed after it.
    TMcCTe componente;
    TMcCTeDACTeRL dacte;
    ConfigurarImpressora(dacte);
    dacte.SetMcCTE(&componente);
    dacte.SetPathPDF(PastaDACTe() + u'/');
    // A reference into the component's own list: filling it loads CT-e 61 there. CT-e 62 below
    // stays a local object the component knows nothing of, which makes its event the one without a
    // CT-e.
    TCTe& cte = componente.Conhecimentos().Add().CTe();
    PreencherCTeRodoviario(cte, 61);
    TCTe outro;
    PreencherCTeRodoviario(outro, 62);
    TEventoCTe& lote = componente.EventoCTe();
    lote.Versao = QStringLiteral("4.00");
    for (const TCTe* c : {&cte, &outro}) {
        TInfEvento& ev = lote.Evento.New()->InfEvento;
        ev.chCTe = OnlyNumber(c->infCTe.Id);
        ev.tpEvento = E::teCCe;
        ev.tpAmb = TMcTipoAmbiente::taProducao;
        ev.nSeqEvento = 1;
        ev.dhEvento = Momento(11, 9);
    }
    lote.GerarXml();
    ASSERT_EQ(dacte.Eventos().size(), 2u);

    // Prints one PDF per event and leaves the paths in ArquivoPDF, joined by CR LF in the order of
    // the batch, so nomes[0] belongs to CT-e 61 and nomes[1] to CT-e 62.
    dacte.ImprimirEVENTOPDF();
    const QStringList nomes = dacte.ArquivoPDF().split(QStringLiteral("\r\n"));
    ASSERT_EQ(nomes.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(nomes[i].endsWith(OnlyNumber(lote.Evento.Items(i)->InfEvento.Id) +
                                      QStringLiteral("-procEventoCTe.pdf")))
            << nomes[i].toStdString();
    // The title shows which CT-e was used: the number 61 can only come from the loaded one being
    // matched to the event by its key. The second PDF must not show 62, whose CT-e was not loaded.
    EXPECT_EQ(CampoInfo(InfoPdf(nomes[0]), QStringLiteral("Title")),
              QStringLiteral("DACTE - Conhecimento nº 000.000.061"));
    EXPECT_FALSE(
        CampoInfo(InfoPdf(nomes[1]), QStringLiteral("Title")).contains(QStringLiteral("000.000.062")));

    // A given CT-e takes the event of its key; no stream raises.
    QBuffer buffer;
    // The buffer already holds bytes and its position is past them. The PDF must still begin at
    // the first byte, so the printer has to clear the old content and not append to it.
    buffer.open(QIODevice::ReadWrite);
    buffer.write("lixo anterior");
    dacte.ImprimirEVENTOPDF(&buffer, &cte);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
    // The cast picks the overload that takes a stream; a bare nullptr does not say which pointer
    // is meant.
    EXPECT_THROW(dacte.ImprimirEVENTOPDF(static_cast<QIODevice*>(nullptr), &cte), EMcCTeException);

    // Unlinked, there are no events and nothing is written.
    dacte.SetMcCTE(nullptr);
    EXPECT_TRUE(dacte.Eventos().empty());
    EXPECT_NO_THROW(dacte.ImprimirEVENTOPDF());
    // Empty again although two paths were there before: a print that writes nothing must not leave
    // the names of the last one behind.
    EXPECT_TRUE(dacte.ArquivoPDF().isEmpty());
}

// The picture is optional here: a path that does not exist prints the page without it and raises
// nothing. The missing path is made by adding ".x" to the real one.
TEST(EventoCTeRLMarcaDAgua, ShowsThePictureOnlyWhenTheFileExists) {
    QImage figura(40, 20, QImage::Format_RGB32);
    figura.fill(Qt::gray);
    const QString arquivo = QDir(PastaDACTe()).filePath(QStringLiteral("marca-dagua.png"));
    ASSERT_TRUE(figura.save(arquivo));
    for (const bool existe : {true, false}) {
        TCTe cte;
        PreencherCTeRodoviario(cte, existe ? 950 : 951);
        Evento evento(E::teCancelamento, OnlyNumber(cte.infCTe.Id));
        TMcDFeReport impressora;
        ConfigurarImpressora(impressora);
        const QString pdf =
            evento.SalvarPDF(&cte, impressora, existe ? arquivo : arquivo + QStringLiteral(".x"));
        QProcess p;
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        ASSERT_TRUE(p.waitForFinished(30000));
        // Two heading lines, then one line per picture.
        const int figuras = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n').size() - 2;
        // With the picture pdfimages lists three lines, 3 - 2 = 1, and without it the two heading
        // lines alone, 0. The CT-e's barcode is on these pages as well, so the 0 also relies on it
        // not being stored as a picture.
        EXPECT_EQ(figuras, existe ? 1 : 0);
    }
}

TEST(EventoCTeRLTomador, ChoosesTheTakerByModelAndGroup) {
    struct Caso {
        int modelo;
        // When set, the toma4 group gets a name and has to win over toma03, which in that row
        // still points at the sender.
        bool toma4;
        TpcteTomador toma;
        QString esperado;
        bool semNome = false; // a known taker with no name, document or street
    };
    // Filled only to read the expected names from; the CT-e that is printed is built anew for each
    // case.
    TCTe base;
    PreencherCTeRodoviario(base, 900);
    const Caso casos[] = {
        {57, false, TpcteTomador::tmRemetente, base.rem.xNome},
        {57, false, TpcteTomador::tmDestinatario, base.dest.xNome},
        {57, true, TpcteTomador::tmRemetente, QStringLiteral("TOMADOR TERCEIRO LTDA")},
        {67, false, TpcteTomador::tmRemetente, QStringLiteral("TOMADOR DO CTE OS SA")},
        {57, false, TpcteTomador::tmRemetente, QStringLiteral("JACAREZINHO - PR"), true},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        TCTe cte;
        PreencherCTeRodoviario(cte, 900 + n++);
        cte.ide.mod = caso.modelo;
        cte.ide.toma03.toma = caso.toma;
        if (caso.toma4)
            cte.ide.toma4.xNome = QStringLiteral("TOMADOR TERCEIRO LTDA");
        // Filled in every case, so the name alone decides nothing: it is the model, 67, that makes
        // this party the expected taker, while the rows of model 57 expect one of the others.
        cte.toma.xNome = QStringLiteral("TOMADOR DO CTE OS SA");
        // Empties what usually identifies a taker but leaves the number, town and state. The taker
        // still counts as known, so its address prints: "JACAREZINHO - PR", and ", 77" where the
        // missing street leaves only its comma.
        if (caso.semNome) {
            cte.rem.xNome.clear();
            cte.rem.CNPJCPF.clear();
            cte.rem.enderReme.xLgr.clear();
            cte.rem.enderReme.nro = QStringLiteral("77");
            cte.rem.enderReme.xMun = QStringLiteral("JACAREZINHO");
            cte.rem.enderReme.UF = QStringLiteral("PR");
        }
        Evento evento(E::teCancelamento, OnlyNumber(cte.infCTe.Id));
        TMcDFeReport impressora;
        ConfigurarImpressora(impressora);
        const QString texto = TextoCompacto(evento.SalvarPDF(&cte, impressora));
        EXPECT_TRUE(texto.contains(caso.esperado)) << caso.esperado.toStdString();
        if (caso.semNome) {
            EXPECT_TRUE(texto.contains(QStringLiteral(", 77"))) << texto.toStdString();
        }
    }
}

// A party without a CEP (0) prints "00000-000", as the DACTE does; a taker the CT-e does not name leaves
// the cell empty.
TEST(EventoCTeRLCep, NoCepPrintsZerosAndAnUnknownTakerNone) {
    // The count tells the two cases apart. With the sender as taker, the issuer's cell and the
    // taker's both print the zeros, 2 in all; with tmOutros and no such party named in the CT-e,
    // only the issuer's does, 1.
    for (const auto& [toma, vezes] : {std::pair{TpcteTomador::tmRemetente, 2}, {TpcteTomador::tmOutros, 1}}) {
        TCTe cte;
        PreencherCTeRodoviario(cte, vezes == 2 ? 920 : 921);
        cte.Emit.enderEmit.CEP = 0;
        cte.rem.enderReme.CEP = 0;
        cte.ide.toma03.toma = toma;
        Evento evento(E::teCancelamento, OnlyNumber(cte.infCTe.Id));
        TMcDFeReport impressora;
        ConfigurarImpressora(impressora);
        const QString texto = TextoPdf(evento.SalvarPDF(&cte, impressora));
        EXPECT_EQ(texto.count(QStringLiteral("00000-000")), vezes) << texto.toStdString();
    }
}

// The cancellation read back from its stored procEventoCTe, as the list's "Eventos" prints it: the
// authority registers in -03:00 whatever the machine's zone, and the registration prints on the event's
// clock, the offset the event was written with.
TEST(EventoCTeRLFuso, RegistrationPrintsAtTheEventsOffset) {
    // The same instant on two clocks: 10:15:30 at -03:00 is 13:15:30 in UTC and, nine hours
    // further on, 22:15:30 in Tokyo, still on the same day.
    for (const auto& [tz, registro] : {std::pair{"UTC", "135260000098765 11/12/2026 13:15:30"},
                                       std::pair{"Asia/Tokyo", "135260000098765 11/12/2026 22:15:30"}}) {
        SCOPED_TRACE(tz);
        // Has to be in place before the event's XML is generated, because the offset written into
        // the event is the one its registration is later printed in.
        testsupport::FusoDaMaquina naMaquina(tz);
        TCTe cte;
        PreencherCTeRodoviario(cte, 840);
        Evento evento(E::teCancelamento, OnlyNumber(cte.infCTe.Id));
        evento.item->InfEvento.detEvento.nProt = QStringLiteral("135260000011111");
        evento.item->InfEvento.detEvento.xJust = QStringLiteral("Erro na digitacao do valor do frete");
        evento.lote.GerarXml();
        const QString resposta =
            QStringLiteral(
                "<infEvento Id=\"ID135260000098765\"><tpAmb>1</tpAmb><verAplic>SP-CTe</verAplic>"
                "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a CT-e"
                "</xMotivo><chCTe>%1</chCTe><tpEvento>110111</tpEvento><xEvento>Cancelamento"
                "</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2026-12-11T10:15:30-03:00"
                "</dhRegEvento><nProt>135260000098765</nProt></infEvento>")
                .arg(OnlyNumber(cte.infCTe.Id));
        const QString proc = MontarProcEventoCTe(
            QStringLiteral("4.00"), testsupport::AssinarEvento(evento.lote.XML, QStringLiteral("eventoCTe")),
            resposta);
        // A new batch read from the stored text, so the page shows only what survives in the XML
        // and nothing left in the objects that made it.
        TEventoCTe lido;
        lido.Versao = QStringLiteral("4.00");
        ASSERT_TRUE(lido.LerXMLDeString(proc));
        ASSERT_EQ(lido.Evento.Count(), 1);
        TMcDFeReport impressora;
        ConfigurarImpressora(impressora);
        const QString pdf = QDir(PastaDACTe()).filePath(QStringLiteral("fuso-procEventoCTe.pdf"));
        TfrmCTeDAEventoRL::SalvarPDF(&TfrmCTeDAEventoRLRetrato::Criar, impressora, *lido.Evento.Items(0), pdf,
                                     &cte);
        SalvarAoLado(pdf, QStringLiteral("fuso-procEventoCTe.xml"), proc);
        const QString texto = TextoCompacto(pdf);
        // The event's own time reads 09:15:30 in both zones, since it was written and is printed
        // with the same offset; only the registration moves.
        EXPECT_TRUE(texto.contains(QStringLiteral("11/12/2026 09:15:30"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromLatin1(registro))) << texto.toStdString();
    }
}

} // namespace

// A file holding only the authority's answer has no event in it: the print says so instead of
// printing an event of no type. Another family's event (a bare NF-e evento, a cancellation or a
// correction letter) is no CT-e event either: refused with the same message, never printed without key.
TEST(EventoCTeRLImpressora, AnAnswerAloneOrAnotherFamilysEventIsNoEventToPrint) {
    TCTe cte;
    PreencherCTeRodoviario(cte, 63);
    const QString resposta =
        QStringLiteral("<retEventoCTe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"
                       "<infEvento Id=\"ID135260000099999\"><tpAmb>1</tpAmb><verAplic>SP-CTe</verAplic>"
                       "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
                       "<chCTe>%1</chCTe><tpEvento>110110</tpEvento><xEvento>Carta de Correcao</xEvento>"
                       "<nSeqEvento>1</nSeqEvento><dhRegEvento>2026-12-10T10:31:05-03:00</dhRegEvento>"
                       "<nProt>135260000099999</nProt></infEvento></retEventoCTe>")
            .arg(OnlyNumber(cte.infCTe.Id));
    // The type is left open as %1 and filled in the loop, 110111 for the cancellation and 110110
    // for the correction letter. Both codes are used by CT-e events too, so the type alone cannot
    // tell the families apart.
    const QString eventoNFe =
        QStringLiteral("<evento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infEvento "
                       "Id=\"ID1101113526031122233300018155001000000123100000001201\"><cOrgao>35</cOrgao>"
                       "<tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ>"
                       "<chNFe>35260311222333000181550010000001231000000012</chNFe>"
                       "<dhEvento>2026-03-10T10:00:00-03:00</dhEvento><tpEvento>%1</tpEvento>"
                       "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                       "<descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>"
                       "<xJust>Nota emitida com erro de digitacao</xJust></detEvento></infEvento></evento>");
    // The same NF-e requests with their namespace stripped are no CT-e event either.
    const QString semNamespace =
        QString(eventoNFe).remove(QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    // Makes sure the removal found the attribute. If the text above were written differently, the
    // last two files would silently repeat the two before them.
    ASSERT_NE(semNamespace, eventoNFe);
    for (const QString& arquivo :
         {resposta, eventoNFe.arg(QStringLiteral("110111")), eventoNFe.arg(QStringLiteral("110110")),
          semNamespace.arg(QStringLiteral("110111")), semNamespace.arg(QStringLiteral("110110"))}) {
        SCOPED_TRACE(arquivo.left(60).toStdString());
        TMcCTe componente;
        TMcCTeDACTeRL dacte;
        ConfigurarImpressora(dacte);
        dacte.SetMcCTE(&componente);
        dacte.SetPathPDF(PastaDACTe() + QStringLiteral("/sem-evento/"));
        componente.EventoCTe().LerXMLDeString(arquivo);
        // Reading leaves one entry in the list, so the refusal has to come from looking at the
        // event itself. An empty list would not raise at all, as the unlinked printer in the test
        // above shows.
        ASSERT_EQ(dacte.Eventos().size(), 1u);
        const QString esperado =
            QStringLiteral("O arquivo não contém um evento que o programa possa imprimir.");
        EXPECT_EQ(testsupport::falha([&] { dacte.ImprimirEVENTOPDF(); }), esperado);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        // The stream operation must refuse before it writes: the buffer is still empty afterwards,
        // and no path is left in ArquivoPDF.
        EXPECT_EQ(testsupport::falha([&] { dacte.ImprimirEVENTOPDF(&buffer, nullptr); }), esperado);
        EXPECT_TRUE(buffer.data().isEmpty());
        EXPECT_TRUE(dacte.ArquivoPDF().isEmpty());
    }
}

namespace {

// Every text of the event and of its CT-e at the longest their layouts allow, parties with lettered CNPJs:
// each fits its cell and none is printed over another; the taker's CNPJ reads back whole.
struct CasoMaisLongoEvento {
    const char* nome;
    E tipo;
    // Given by hand in each row, not taken from the position as in kCasos, so rows can be moved
    // freely. It must stay unique, because the file name follows from the CT-e's key.
    int numero;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*preencher)(TDetEvento&);
};

void PrintTo(const CasoMaisLongoEvento& c, std::ostream* os) {
    *os << c.nome;
}

// The shop's settings hold the issuer at its longest (a lettered CNPJ): the CT-e takes it from them.
class EventoCTeRLMaisLongo : public testsupport::SuiteComEmissorMaisLongo<CasoMaisLongoEvento> {};

// Checks the longest texts in two ways: the PDF is read back to see that they are whole, and then
// the same report is laid out again in memory to see that no text lies over another. Either can
// fail alone, as a cut text overlaps nothing and an overlapping one may still be read.
TEST_P(EventoCTeRLMaisLongo, CadaTextoNaSuaCelula) {
    const CasoMaisLongoEvento& caso = GetParam();
    TCTe cte;
    PreencherCTeRodoviario(cte, caso.numero);
    conteudo::PreencherMaisLongos(cte, transporte::PreencherEmitente);
    // The filter that follows looks at the second to fourth characters of each text and keeps
    // those marked EMI or TOM, the issuer's and the taker's.
    QStringList inteiros = conteudo::EnderecosDistintos(cte, 255);
    // The event report shows the issuer and the taker; the issuer's name, town, CEP, phone and IE as the
    // settings hold them (every party's street, number and district are the layout's longest here).
    inteiros.removeIf([](const QString& t) { return t.mid(1, 3) != u"EMI" && t.mid(1, 3) != u"TOM"; });
    const testsupport::EmissorMaisLongo& e = emissor();
    inteiros << e.razao << e.municipio + QStringLiteral(" - ") + e.uf << e.CepNaMascara() << e.fone << e.ie;
    // Comes after the parties were replaced and before the event is made: generating the XML gives
    // the CT-e its key, and the event copies that key on the next line.
    XmlDoCTe(cte);
    // ChaveDoId and not OnlyNumber, because the issuer's CNPJ has letters here. Dropping them
    // would leave a key shorter than the 44 characters checked below.
    Evento evento(caso.tipo, util::ChaveDoId(cte.infCTe.Id));
    evento.item->InfEvento.nSeqEvento = 99;
    evento.item->RetInfEvento.xMotivo = conteudo::TextoMaisLongo(255, QStringLiteral("MOTIVO"));
    caso.preencher(evento.item->InfEvento.detEvento);
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    const QString pdf = evento.SalvarPDF(&cte, impressora);
    EXPECT_TRUE(TextoCompacto(pdf).contains(conteudo::kCnpjTomadorImpresso))
        << TextoCompacto(pdf).toStdString();
    // Long texts wrap inside their cells, so the blanks are taken out of the expected text and it
    // is searched for in the page's text run together. A line break in the middle then does not
    // matter.
    for (const QString& inteiro : inteiros)
        EXPECT_TRUE(TextoCorridoPdf(pdf).contains(QString(inteiro).remove(u' '))) << inteiro.toStdString();
    // The event's key is the CT-e's whole key, its letters kept.
    ASSERT_EQ(evento.item->InfEvento.chCTe.size(), 44);
    EXPECT_TRUE(TextoCorridoPdf(pdf).contains(evento.item->InfEvento.chCTe))
        << TextoCompacto(pdf).toStdString();

    TfrmCTeDAEventoRLRetrato form(impressora, *evento.item);
    // Set by hand because the form is built directly here. Without it the bands that need the CT-e
    // would not be part of the layout being checked.
    form.FCTe = &cte;
    TDFeReportFortes::AjustarMargem(form.RLCTeEvento(), impressora);
    // Lays out the pages and must come after the margins are set, since they change where the
    // cells fall; paginas() is read only once it has succeeded.
    ASSERT_TRUE(form.RLCTeEvento().preparar());
    // Compared as text with an empty string, so a failure lists the overlapping texts and not just
    // how many there are.
    EXPECT_EQ(testsupport::ListaSobreposicoes(testsupport::Sobreposicoes(form.RLCTeEvento().paginas()))
                  .toStdString(),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, EventoCTeRLMaisLongo,
    testing::Values(
        CasoMaisLongoEvento{"CCe", E::teCCe, 4301,
                            [](TDetEvento& d) {
                                // Twenty corrections with values of 500 characters, 10,000 in the
                                // values alone, so the rows have to grow in height and push down
                                // what follows without running into each other.
                                for (int i = 1; i <= 20; ++i) {
                                    TInfCorrecaoCollectionItem* c = d.infCorrecao.New();
                                    c->grupoAlterado = conteudo::TextoMaisLongo(20, QStringLiteral("G"));
                                    c->campoAlterado = conteudo::TextoMaisLongo(20, QStringLiteral("C"));
                                    c->valorAlterado = conteudo::TextoMaisLongo(500, QStringLiteral("V"));
                                    c->nroItemAlterado = 99;
                                }
                            }},
        CasoMaisLongoEvento{"Cancelamento", E::teCancelamento, 4302,
                            [](TDetEvento& d) {
                                d.nProt = QStringLiteral("135260000011111");
                                d.xJust = conteudo::TextoMaisLongo(255, QStringLiteral("JUSTIFICA"));
                            }},
        CasoMaisLongoEvento{"EPEC", E::teEPEC, 4303,
                            [](TDetEvento& d) {
                                d.xJust = conteudo::TextoMaisLongo(255, QStringLiteral("JUSTIFICA"));
                                d.vICMS = Currency::fromRaw(9999999999999LL);
                                d.vTPrest = Currency::fromRaw(9999999999999LL);
                                d.vCarga = Currency::fromRaw(9999999999999LL);
                                d.CNPJCPF = conteudo::kCnpjTomadorLetras;
                                d.IE = QStringLiteral("12345678901234");
                                d.UF = QStringLiteral("SP");
                                d.UFIni = QStringLiteral("SP");
                                d.UFFim = QStringLiteral("RJ");
                            }},
        CasoMaisLongoEvento{"Insucesso", E::teInsucessoEntregaCTe, 4304,
                            [](TDetEvento& d) {
                                d.nProt = QStringLiteral("135260000044444");
                                d.dhTentativaEntrega = Momento(10, 14);
                                d.nTentativa = 999;
                                // Just inside the limits of 90 and 180 degrees, with a minus sign
                                // and six decimals: "-179,999999" is as wide as a coordinate gets.
                                d.latitude = -89.999999;
                                d.longitude = -179.999999;
                                // The reason has to be "other" for the 255 characters of
                                // xJustMotivo to reach the page; a listed reason prints its own
                                // short name instead.
                                d.tpMotivo = TtpMotivo::tmOutro;
                                d.xJustMotivo = conteudo::TextoMaisLongo(255, QStringLiteral("MOTIVO"));
                            }},
        CasoMaisLongoEvento{
            "Desacordo", E::tePrestDesacordo, 4305,
            [](TDetEvento& d) { d.xObs = conteudo::TextoMaisLongo(255, QStringLiteral("DESACORDO")); }}),
    [](const auto& i) { return std::string(i.param.nome); });

} // namespace
