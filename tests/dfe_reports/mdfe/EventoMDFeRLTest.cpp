// The MDF-e event report of each event kind, printed from the procEventoMDFe as the program stores it
// (the request signed with the test certificate and the authority's answer), with and without its
// manifest. PDFs under test-artifacts/damdfe beside the XML they printed, read back with pdftotext,
// pdfinfo and zbarimg.
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/mdfe/McMDFeDAEventoRLRetrato.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/dfe_reports/mdfe/ImpressaoMDFe.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/RelatorioSobreposicao.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/EmissorMaisLongo.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace mdfe;
using namespace testedamdfe;
using namespace testerelatorio;
using E = TMcTipoEvento;

namespace {

// The protocol of the manifest the events act on, the same one Protocolar gives a printed
// manifest. The expected texts below spell the digits out, so a change here must be made there
// too. The answer registers the event under 935260000099999, which keeps the two protocols apart
// on the page.
const QString kProt = QStringLiteral("935260000012345");

// A DF-e inclusion of three NF-e loaded in one municipality and unloaded in another.
void IncluirDFe(TDetEvento& d) {
    d.nProt = kProt;
    d.cMunCarrega = 3550308;
    d.xMunCarrega = QStringLiteral("SAO PAULO");
    // The keys take document numbers 900, 901 and 902. The listing tests rebuild them with the
    // same arguments instead of reading them from the event, so the sequence must stay as it is.
    for (int i = 0; i < 3; ++i) {
        TInfDocCollectionItem* doc = d.infDoc.New();
        doc->cMunDescarga = 3106200;
        doc->xMunDescarga = QStringLiteral("BELO HORIZONTE");
        doc->chNFe = amostrasmdfe::Chave(55, 900 + i);
    }
}

// The payment group of the payment events, paid by PIX.
void Pagamento(TDetEvento& d) {
    d.nProt = kProt;
    TinfPagCollectionItem* p = d.infPag.New();
    p->xNome = QStringLiteral("CONTRATANTE");
    p->CNPJCPF = amostrasmdfe::kCNPJOutro;
    // The single component carries the whole contract value, so the components add up to the 100
    // set on the next line.
    p->Comp.New()->vComp = 100;
    p->vContrato = 100;
    p->infBanc.PIX = QStringLiteral("pix@contratante.com.br");
}

// One row of the table at the end of the suite. Each text of presentes must be found within one
// printed line, and no text of ausentes may be found at all. The event is built from a manifest in
// each row; comManifesto only decides whether that manifest is also handed to the report.
struct CasoEvento {
    const char* nome;
    E tipo;
    const char* codigo;
    TMcTipoAmbiente tpAmb;
    bool comManifesto;
    std::function<void(TDetEvento&)> preencher;
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
};

// The manifest of the event, written so that its key is set.
void Manifesto(TMDFe& m, int nMDF = 4321) {
    amostrasmdfe::Rodoviario(m);
    // The number is part of the access key, so it is set before the XML is written. Tests that
    // pass another number get another key, and with it other artifact files.
    m.Ide.nMDF = nMDF;
    TMDFeXmlWriter w(m);
    w.GerarXml();
}

// The stored event: request signed, the answer, read back as the program reads its files.
QString ProcEvento(const TMDFe& m, E tipo, TMcTipoAmbiente tpAmb, const std::function<void(TDetEvento&)>& det,
                   TEventoMDFe& lido, int cOrgao = 35) {
    // Builds a batch of one event, writes and signs it, wraps it with a made-up answer and reads
    // the result into lido. The return value is only the path where the caller should print: no
    // PDF exists yet.
    TEventoMDFe lote;
    lote.Versao = QStringLiteral("3.00");
    TInfEvento& ev = lote.Evento.New()->InfEvento;
    ev.tpAmb = tpAmb;
    ev.CNPJ = m.Emit.CNPJCPF;
    ev.cOrgao = cOrgao;
    // Needs a manifest that has already been written, because the key is taken from the id that
    // writing gives it.
    ev.chMDFe = util::ChaveDoId(m.infMDFe.Id);
    // One minute before the registration in the answer, so the two times can be told apart in the
    // printed text.
    ev.dhEvento = amostrasmdfe::dh(2026, 3, 11, 9, 30, 0);
    ev.tpEvento = tipo;
    ev.nSeqEvento = 1;
    // The callback runs after the common fields and receives only the detail group, so a case
    // states just what is particular to its kind.
    det(ev.detEvento);
    // Has to come before the signing, which works on the text in lote.XML, and before ev.Id is
    // used to name the files, since nothing else here sets that id.
    lote.GerarXml();
    const QString assinado = testsupport::AssinarEvento(lote.XML, QStringLiteral("eventoMDFe"));
    // The environment goes in first as %1, then the key and the event code together as %2 and %3.
    // The organ in the answer is 35 whatever cOrgao the request was given.
    const QString resposta =
        QStringLiteral("<infEvento Id=\"ID935260000099999\"><tpAmb>%1</tpAmb><verAplic>RS20260310</verAplic>"
                       "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado ao MDF-e"
                       "</xMotivo><chMDFe>%2</chMDFe><tpEvento>%3</tpEvento><xEvento>Evento</xEvento>"
                       "<nSeqEvento>1</nSeqEvento><dhRegEvento>2026-03-11T09:31:00-03:00</dhRegEvento>"
                       "<nProt>935260000099999</nProt></infEvento>")
            .arg(tpAmb == TMcTipoAmbiente::taProducao ? 1 : 2)
            .arg(ev.chMDFe, ev.ObterTipoEventoTexto());
    const QString proc = MontarProcEventoMDFe(QStringLiteral("3.00"), assinado, resposta);
    // The XML and the PDF share this base name, built from the event's id, so each print lies
    // beside the file it came from.
    const QString base = QDir(testsupport::artifactsDir(QStringLiteral("damdfe")))
                             .filePath(util::TextoId(ev.Id) + QStringLiteral("-procEventoMDFe"));
    testsupport::writeFile(base + QStringLiteral(".xml"), proc.toUtf8());
    lido.Versao = QStringLiteral("3.00");
    // A fatal assertion cannot be used in a function that returns a value, so a failed read is
    // recorded and the path is returned all the same. Callers should check the event count before
    // taking the first item.
    EXPECT_TRUE(lido.LerXMLDeArquivo(base + QStringLiteral(".xml")));
    return base + QStringLiteral(".pdf");
}

// Fixture of the table-driven test; GoogleTest builds a new one for each row.
class EventoMDFeRL : public testing::TestWithParam<CasoEvento> {
  protected:
    // A member, so that it is in place before the test body starts and lasts until it ends. The
    // expected times are literals and hold for one zone only.
    testsupport::FusoFixo fuso;
};

// Prints each row to a real PDF and checks it from outside: the text, the barcode and the document
// properties are all read back from the file.
TEST_P(EventoMDFeRL, ImprimeOTituloOEventoEADescricaoDoTipo) {
    const CasoEvento& caso = GetParam();
    TMDFe m;
    Manifesto(m);
    TEventoMDFe lido;
    const QString pdf = ProcEvento(m, caso.tipo, caso.tpAmb, caso.preencher, lido);
    // Stops the test here when the file was not read, since the first item is dereferenced below.
    ASSERT_EQ(lido.Evento.Count(), 1);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    TfrmMDFeDAEventoRLRetrato::SalvarPDF(impressora, *lido.Evento.Items(0), pdf,
                                         caso.comManifesto ? &m : nullptr);

    const QString chave = OnlyNumber(m.infMDFe.Id);
    const QString texto = TextoPdf(pdf);
    // Extracted text pads its columns with spaces, so each line is collapsed to single spaces and
    // blank lines are dropped. The line breaks stay, which keeps an expected text from matching
    // across two lines.
    QString linhas;
    for (const QString& l : texto.split(u'\n'))
        if (!l.simplified().isEmpty())
            linhas += l.simplified() + u'\n';
    for (const char* s : caso.presentes)
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(s))) << s << "\n" << linhas.toStdString();
    // Catches a caption of the wrong environment or a block that should be missing: the production
    // closing must show no HOMOLOGAÇÃO and, having no manifest, no EMITENTE.
    for (const char* s : caso.ausentes)
        EXPECT_FALSE(linhas.contains(QString::fromUtf8(s))) << s;
    // The event band and the footer, whatever the kind.
    for (const QString& s :
         {QStringLiteral("ORGÃO"), QStringLiteral("SEQUÊNCIA DO EVENTO"),
          QStringLiteral("135 - Evento registrado e vinculado ao MDF-e"),
          QStringLiteral("935260000099999 11/03/2026 09:31:00"), QStringLiteral("11/03/2026 09:30:00"),
          QString::fromLatin1(caso.codigo), QStringLiteral("DATA E HORA DA IMPRESSÃO:"),
          QStringLiteral("Mercanta - Sistema de Gestão - OPERADOR")})
        EXPECT_TRUE(linhas.contains(s)) << s.toStdString();

    // The checks below compare for equality, so they also fail when a part of the manifest's block
    // is printed without a manifest.
    const bool comDocumento = caso.comManifesto;
    EXPECT_EQ(linhas.contains(QStringLiteral("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e")),
              comDocumento);
    EXPECT_EQ(linhas.contains(QStringLiteral("TRANSPORTADORA TESTE LTDA")), comDocumento);
    EXPECT_EQ(linhas.contains(FormatarChaveAcesso(chave)), comDocumento);
    if (comDocumento) {
        // The issuer's data as the page formats it: number 4321 becomes 000.004.321, padded to
        // nine digits and grouped in threes.
        for (const char* s : {"000.004.321", "RUA DAS FLORES, 100", "SAO PAULO - SP", "01001-000",
                              "11.222.333/0001-81", "(11)3333-4444", "110042490114"})
            EXPECT_TRUE(linhas.contains(QString::fromUtf8(s))) << s;
        // The barcode must decode to the bare digits of the key, while the text above shows the
        // same key in its formatted form.
        EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(chave));
    }
    const QString info = InfoPdf(pdf);
    // The title carries the key even in the row without a manifest, so it has to come from the
    // event itself.
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")), QStringLiteral("DAMDFe EVENTO - MDFe ") + chave);
    // The number expected here is 1, like the sequence ProcEvento sets, and not the manifest's
    // 4321. The date is the event's, and the CNPJ appears without the punctuation it has on the
    // page.
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Subject")),
              QStringLiteral("Número: 000.000.001; Data de emissão: 11/03/2026; CNPJ: 11222333000181"));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Pages")), QStringLiteral("1"));
}

// Printed across the page only for the test environment; the cancellation row is the one that asks
// for it.
const char* const kHomologacao = "HOMOLOGAÇÃO - SEM VALOR FISCAL";

// The rows cover the seven known kinds. The first field becomes the end of the test's name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tipos, EventoMDFeRL,
    testing::Values(
        CasoEvento{"cancelamento",
                   E::teCancelamento,
                   "110111",
                   TMcTipoAmbiente::taHomologacao,
                   true,
                   [](TDetEvento& d) {
                       d.nProt = kProt;
                       d.xJust = QStringLiteral("Viagem cancelada pelo contratante");
                   },
                   {"CANCELAMENTO",
                    "Não possui valor fiscal, simples representação do Cancelamento indicado abaixo.",
                    "CONSULTE A AUTENTICIDADE DO CANCELAMENTO NO SITE DA SEFAZ AUTORIZADORA.", "Cancelamento",
                    "Protocolo do MDFe Cancelado: 935260000012345",
                    "Motivo do Cancelamento : Viagem cancelada pelo contratante", kHomologacao,
                    "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
                   {"PRODUÇÃO"}},
        CasoEvento{"encerramentoSemManifesto",
                   E::teEncerramento,
                   "110112",
                   TMcTipoAmbiente::taProducao,
                   false,
                   [](TDetEvento& d) {
                       d.nProt = kProt;
                       // A day after the event's own date, so printing the event's date in place
                       // of the closing date would fail. Only the day is expected, with no time.
                       d.dtEnc = amostrasmdfe::dh(2026, 3, 12);
                       d.cUF = 31;
                       // The municipality's code begins with the 31 of the state given above it.
                       d.cMun = 3106200;
                   },
                   {"ENCERRAMENTO",
                    "Não possui valor fiscal, simples representação do Encerramento indicado abaixo.",
                    "Encerramento", "PRODUÇÃO", "Protocolo do MDFe Encerrado: 935260000012345",
                    "Data do Encerramento : 12/03/2026", "Código da UF : 31",
                    "Código do Município : 3106200"},
                   {"HOMOLOGAÇÃO", "EMITENTE"}},
        CasoEvento{"inclusaoCondutor",
                   E::teInclusaoCondutor,
                   "110114",
                   TMcTipoAmbiente::taProducao,
                   true,
                   [](TDetEvento& d) {
                       // A driver inclusion sets no protocol in its detail, and the CPF is
                       // expected as bare digits.
                       d.xNome = QStringLiteral("MARIA SOUZA");
                       d.CPF = QStringLiteral("52998224725");
                   },
                   {"INCLUSÃO DE CONDUTOR", "Inclusao Condutor", "Dados do Motorista", "CPF : 52998224725",
                    "Nome: MARIA SOUZA"},
                   {"HOMOLOGAÇÃO"}},
        CasoEvento{"inclusaoDFe",
                   E::teInclusaoDFe,
                   "110115",
                   TMcTipoAmbiente::taProducao,
                   true,
                   IncluirDFe,
                   {"INCLUSÃO DE DOCUMENTOS FISCAIS ELETRÔNICOS", "INCLUSÃO DE DF-e", "Inclusao DF-e",
                    "Chaves das NF-e - Local de Carregamento: SAO PAULO"},
                   {}},
        CasoEvento{"pagamentoOperacao",
                   E::tePagamentoOperacao,
                   "110116",
                   TMcTipoAmbiente::taProducao,
                   true,
                   [](TDetEvento& d) {
                       // The trip group is what this kind adds to the payment; the payment change
                       // below uses Pagamento alone.
                       Pagamento(d);
                       d.infViagens.qtdViagens = 1;
                       d.infViagens.nroViagem = 1;
                   },
                   {"PAGAMENTO DA OPERAÇÃO DE TRANSPORTE", "Pagamento Operacao MDF-e",
                    "Protocolo do MDFe Pago: 935260000012345"},
                   {}},
        CasoEvento{"confirmacaoServico",
                   E::teConfirmaServMDFe,
                   "110117",
                   TMcTipoAmbiente::taProducao,
                   true,
                   [](TDetEvento& d) { d.nProt = kProt; },
                   {"CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE", "Confirmacao Servico Transporte",
                    "Protocolo de Confirmação do Serviço: 935260000012345"},
                   {}},
        CasoEvento{"alteracaoPagamento",
                   E::teAlteracaoPagtoServMDFe,
                   "110118",
                   TMcTipoAmbiente::taProducao,
                   true,
                   Pagamento,
                   {"CANCELAMENTO DO PAGAMENTO DA OPERAÇÃO DE TRANSPORTE",
                    "CANCELAMENTO DO PAG. DA OPERAÇÃO DE TRANSP.", "Alteracao Pagamento Servico MDFe",
                    "Protocolo de Alteração do MDFe Pago: 935260000012345"},
                   {}}),
    [](const testing::TestParamInfo<CasoEvento>& i) { return std::string(i.param.nome); });

// The authority registers in -03:00 whatever the machine's zone: the closing print shows the
// registration on the event's clock, the offset the event was written with.
TEST(EventoMDFeRLDetalhes, RegistroNoFusoDoEvento) {
    // The registration at 09:31 in -03:00 is 12:31 in UTC and 21:31 in Tokyo, which is nine hours
    // ahead of UTC.
    for (const auto& [tz, registro] :
         {std::pair{"UTC", "11/03/2026 12:31:00"}, std::pair{"Asia/Tokyo", "11/03/2026 21:31:00"}}) {
        SCOPED_TRACE(tz);
        // Must be set before the event is built, because the event's time is written with the
        // offset in force at that moment. This test has no fixture, so no fixed zone competes with
        // it.
        testsupport::FusoDaMaquina naMaquina(tz);
        TMDFe m;
        Manifesto(m, 4323);
        TEventoMDFe lido;
        const QString pdf = ProcEvento(
            m, E::teEncerramento, TMcTipoAmbiente::taProducao,
            [](TDetEvento& d) {
                d.nProt = kProt;
                d.dtEnc = amostrasmdfe::dh(2026, 3, 11);
                d.cUF = 31;
                d.cMun = 3106200;
            },
            lido);
        ASSERT_EQ(lido.Evento.Count(), 1);
        TMcMDFeDAMDFeClass impressora;
        ConfigurarImpressora(impressora);
        TfrmMDFeDAEventoRLRetrato::SalvarPDF(impressora, *lido.Evento.Items(0), pdf, &m);
        // The whole text becomes a single line here, so the protocol and its time match even if
        // the extraction breaks between them.
        const QString texto = TextoPdf(pdf).simplified();
        // The event's own time stays 09:30 in both zones, since it was created as local time; only
        // the registration is converted.
        EXPECT_TRUE(texto.contains(QStringLiteral("11/03/2026 09:30:00"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("935260000099999 ") + QString::fromLatin1(registro)))
            << texto.toStdString();
    }
}

// A DF-e inclusion lists each key with its unloading municipality after the loading line.
TEST(EventoMDFeRLDetalhes, InclusaoDFeListaAsChaves) {
    testsupport::FusoFixo fuso;
    TMDFe m;
    Manifesto(m, 4322);
    TEventoMDFe lido;
    const QString pdf = ProcEvento(m, E::teInclusaoDFe, TMcTipoAmbiente::taProducao, IncluirDFe, lido);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    // No manifest is passed, so the keys and municipalities found below can come only from the
    // event.
    TfrmMDFeDAEventoRLRetrato::SalvarPDF(impressora, *lido.Evento.Items(0), pdf);
    const QString texto = TextoPdf(pdf);
    const int carregamento =
        texto.indexOf(QStringLiteral("Chaves das NF-e - Local de Carregamento: SAO PAULO"));
    // Without this stop a missing loading line would leave -1, and any key found at all would
    // count as coming after it.
    ASSERT_GE(carregamento, 0);
    // A key that is not found gives -1, which is never greater than the position checked above, so
    // one comparison covers both presence and order.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(texto.indexOf(amostrasmdfe::Chave(55, 900 + i) + QStringLiteral(" - BELO HORIZONTE")),
                  carregamento)
            << i;
}

// An inclusion of more keys than the description's box holds lists every one: the rest continues after it.
TEST(EventoMDFeRLDetalhes, InclusaoDeMuitasChavesListaTodas) {
    testsupport::FusoFixo fuso;
    TMDFe m;
    Manifesto(m, 4323);
    TEventoMDFe lido;
    const QString pdf = ProcEvento(
        m, E::teInclusaoDFe, TMcTipoAmbiente::taProducao,
        [](TDetEvento& d) {
            IncluirDFe(d);
            // Starts at 3 because IncluirDFe has already added the first three. The 40 keys then
            // run from number 900 to 939 without a gap or a repeat.
            for (int i = 3; i < 40; ++i) {
                TInfDocCollectionItem* doc = d.infDoc.New();
                doc->cMunDescarga = 3106200;
                doc->xMunDescarga = QStringLiteral("BELO HORIZONTE");
                doc->chNFe = amostrasmdfe::Chave(55, 900 + i);
            }
        },
        lido);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    TfrmMDFeDAEventoRLRetrato::SalvarPDF(impressora, *lido.Evento.Items(0), pdf);
    // The text is taken from the whole PDF, so a key counts wherever the continuation puts it.
    const QString texto = TextoPdf(pdf);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(texto.contains(amostrasmdfe::Chave(55, 900 + i) + QStringLiteral(" - BELO HORIZONTE")))
            << i;
}

// A kind outside the seven keeps the design captions and, in production, prints no description; the
// organ comes from the key when the event has none; empty system and user still print the separator.
TEST(EventoMDFeRLDetalhes, TipoDesconhecidoOrgaoDaChaveESistemaVazio) {
    testsupport::FusoFixo fuso;
    TMDFe m;
    Manifesto(m);
    TEventoMDFe lote;
    // The item is filled by hand, skipping the signed file, because a kind that is not mapped and
    // an event without an organ are wanted here.
    TInfEventoCollectionItem& item = *lote.Evento.New();
    item.InfEvento.tpAmb = TMcTipoAmbiente::taProducao;
    // Replaces the first two digits of the key, its state code, with 41. The event's cOrgao is
    // left unset, so a 41 in the organ's cell can come only from the key. The check digit is not
    // recomputed.
    item.InfEvento.chMDFe = QStringLiteral("41") + OnlyNumber(m.infMDFe.Id).mid(2);
    item.InfEvento.tpEvento = E::teNaoMapeado;
    item.InfEvento.nSeqEvento = 3;
    item.RetInfEvento.cStat = 135;
    item.RetInfEvento.chMDFe = item.InfEvento.chMDFe;
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    // Cleared after ConfigurarImpressora, which fills both fields.
    impressora.Sistema.clear();
    impressora.Usuario.clear();
    QBuffer fluxo;
    TfrmMDFeDAEventoRLRetrato::SalvarPDFStream(impressora, item, &fluxo);
    testsupport::TempDir tmp;
    // The PDF was produced in memory, but the text reader takes a path, so the bytes go through a
    // temporary file.
    const QString pdf = tmp.file(QStringLiteral("evento.pdf"));
    testsupport::writeFile(pdf, fluxo.data());
    QStringList linhas;
    for (const QString& l : TextoPdf(pdf).split(u'\n'))
        linhas << l.simplified();
    const QString texto = linhas.join(u'\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("CANCELAMENTO\n"))) << texto.toStdString();
    // The design caption ends in "indicada abaixo", while a real cancellation prints "indicado
    // abaixo". That one letter shows that the caption was left untouched.
    EXPECT_TRUE(texto.contains(
        QStringLiteral("Não possui valor fiscal, simples representação do Cancelamento indicada abaixo.")));
    EXPECT_FALSE(texto.contains(QStringLiteral("DESCRIÇÃO\n")));
    // The organ has to open a line, either followed by the next column or standing alone,
    // depending on how the extraction splits the row.
    EXPECT_TRUE(texto.contains(QStringLiteral("\n41 ")) || texto.contains(QStringLiteral("\n41\n")))
        << texto.toStdString();
    // Collapsing the spaces and the layout of the extraction decide what surrounds the lone
    // separator, so several forms are accepted.
    EXPECT_TRUE(texto.contains(QStringLiteral(" - \n")) || texto.endsWith(QStringLiteral(" -")) ||
                linhas.contains(QStringLiteral("-")) || texto.contains(QStringLiteral(" -\n")))
        << texto.toStdString();
    // An empty path must raise an error and not pass silently as a print.
    EXPECT_THROW(TfrmMDFeDAEventoRLRetrato::SalvarPDF(impressora, item, QString()), std::exception);
}

} // namespace

// A closing answer alone holds no event: the report says so instead of printing one of no type. Another
// family's event (a bare NF-e evento) is no MDF-e event either: refused with the same message, never
// printed as a cancellation of no event.
TEST(EventoMDFeRLDetalhes, RespostaSozinhaOuEventoDeOutraFamiliaNaoEEvento) {
    TMDFe m;
    Manifesto(m);
    const QString resposta =
        QStringLiteral("<retEventoMDFe versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\">"
                       "<infEvento Id=\"ID935260000099999\"><tpAmb>2</tpAmb><verAplic>RS20260301</verAplic>"
                       "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
                       "<chMDFe>%1</chMDFe><tpEvento>110112</tpEvento><xEvento>Encerramento</xEvento>"
                       "<nSeqEvento>1</nSeqEvento><dhRegEvento>2026-03-10T15:00:00-03:00</dhRegEvento>"
                       "<nProt>935260000099999</nProt></infEvento></retEventoMDFe>")
            .arg(OnlyNumber(m.infMDFe.Id));
    // The event code is left as %1 so the same request can be tried under two codes.
    const QString eventoNFe =
        QStringLiteral("<evento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infEvento "
                       "Id=\"ID1101113526031122233300018155001000000123100000001201\"><cOrgao>35</cOrgao>"
                       "<tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ>"
                       "<chNFe>35260311222333000181550010000001231000000012</chNFe>"
                       "<dhEvento>2026-03-10T10:00:00-03:00</dhEvento><tpEvento>%1</tpEvento>"
                       "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                       "<descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>"
                       "<xJust>Nota emitida com erro de digitacao</xJust></detEvento></infEvento></evento>");
    // The same NF-e requests with their namespace stripped are no MDF-e event either.
    const QString semNamespace =
        QString(eventoNFe).remove(QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    // Makes sure the namespace was really removed; otherwise the stripped inputs would only repeat
    // the one before them.
    ASSERT_NE(semNamespace, eventoNFe);
    // Code 110111 is also the MDF-e cancellation's, so the code alone cannot tell the families
    // apart. Code 110110 belongs to none of the kinds in the table above.
    for (const QString& arquivo :
         {resposta, eventoNFe.arg(QStringLiteral("110111")), semNamespace.arg(QStringLiteral("110111")),
          semNamespace.arg(QStringLiteral("110110"))}) {
        SCOPED_TRACE(arquivo.left(60).toStdString());
        TEventoMDFe lote;
        lote.LerXMLDeString(arquivo);
        // Reading still yields one item for each of these inputs, so the refusal has to come from
        // the report and not from an empty list.
        ASSERT_EQ(lote.Evento.Count(), 1);
        TMcMDFeDAMDFeClass impressora;
        ConfigurarImpressora(impressora);
        QBuffer fluxo;
        fluxo.open(QIODevice::ReadWrite);
        EXPECT_EQ(testsupport::falha([&] {
                      TfrmMDFeDAEventoRLRetrato::SalvarPDFStream(impressora, *lote.Evento.Items(0), &fluxo);
                  }),
                  QStringLiteral("O arquivo não contém um evento que o programa possa imprimir."));
        // The refusal must come before any output, leaving no partial PDF in the stream.
        EXPECT_TRUE(fluxo.data().isEmpty());
    }
}

namespace {

// Every text of the event and of its manifest at the longest their layouts allow: each fits its cell and
// none is printed over another.
struct CasoMaisLongoEvento {
    // A plain function pointer is enough for preencher, because the lambdas in the table capture
    // nothing.
    const char* nome;
    E tipo;
    int numero;
    void (*preencher)(TDetEvento&);
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the struct.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const CasoMaisLongoEvento& c, std::ostream* os) {
    *os << c.nome;
}

// The shop's settings hold the issuer at its longest (a lettered CNPJ): the manifest takes it from them.
class EventoMDFeRLMaisLongo : public testsupport::SuiteComEmissorMaisLongo<CasoMaisLongoEvento> {
  protected:
    testsupport::FusoFixo fuso;
};

// Checks the longest texts in two ways: the saved PDF must give them back whole, and a second
// layout of the same report must have no text lying over another.
TEST_P(EventoMDFeRLMaisLongo, CadaTextoNaSuaCelula) {
    const CasoMaisLongoEvento& caso = GetParam();
    TMDFe m;
    amostrasmdfe::Rodoviario(m);
    amostrasmdfe::MaisLongos(m, testedamdfe::EmitenteDasConfiguracoes);
    // Set after the filling helpers and before the writing, so that the key carries the number of
    // the case.
    m.Ide.nMDF = caso.numero;
    TMDFeXmlWriter(m).GerarXml();
    TEventoMDFe lido;
    const QString pdf = ProcEvento(m, caso.tipo, TMcTipoAmbiente::taHomologacao, caso.preencher, lido);
    ASSERT_EQ(lido.Evento.Count(), 1);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    TfrmMDFeDAEventoRLRetrato::SalvarPDF(impressora, *lido.Evento.Items(0), pdf, &m);
    // The lettered CNPJ with its punctuation, as it must appear on the page.
    EXPECT_TRUE(TextoPdf(pdf).contains(QStringLiteral("12.ABC.345/01DE-35"))) << TextoPdf(pdf).toStdString();
    // Every issuer setting the event prints reads back whole (its address line has no complement).
    QStringList emitente = emissor().Impressos();
    emitente.removeAll(m.Emit.enderEmit.xCpl);
    for (const QString& t : emitente)
        EXPECT_TRUE(ImpressoInteiro(TextoCorridoPdf(pdf), t)) << t.toStdString() << "\n"
                                                              << TextoPdf(pdf).toStdString();
    // The event's key is the MDF-e's whole key, its letters kept.
    const QString chave = lido.Evento.Items(0)->InfEvento.chMDFe;
    ASSERT_EQ(chave, util::ChaveDoId(m.infMDFe.Id));
    // All white space is removed first, since the printed key may be split into groups or lines.
    EXPECT_TRUE(QString(TextoPdf(pdf)).remove(QRegularExpression(QStringLiteral("\\s"))).contains(chave))
        << TextoPdf(pdf).toStdString();

    // SalvarPDF leaves no pages to inspect, so the form is built again by hand. The manifest and
    // the margins go in before preparar, and the pages are read only after it.
    TfrmMDFeDAEventoRLRetrato form(impressora, *lido.Evento.Items(0));
    form.FMDFe = &m;
    TDFeReportFortes::AjustarMargem(form.RLMDFeEvento(), impressora);
    ASSERT_TRUE(form.RLMDFeEvento().preparar());
    // Comparing the list as text with an empty string makes a failure show which texts overlap.
    EXPECT_EQ(testsupport::ListaSobreposicoes(testsupport::Sobreposicoes(form.RLMDFeEvento().paginas()))
                  .toStdString(),
              "");
}

// Each case has its own manifest number, so the keys and the artifact files do not collide.
INSTANTIATE_TEST_SUITE_P(
    Tipos, EventoMDFeRLMaisLongo,
    testing::Values(CasoMaisLongoEvento{"Cancelamento", E::teCancelamento, 45001,
                                        [](TDetEvento& d) {
                                            d.nProt = kProt;
                                            d.xJust =
                                                testsupport::TextoMaisLongo(255, QStringLiteral("JUSTIFICA"));
                                        }},
                    CasoMaisLongoEvento{"Condutor", E::teInclusaoCondutor, 45002,
                                        [](TDetEvento& d) {
                                            d.xNome =
                                                testsupport::TextoMaisLongo(60, QStringLiteral("CONDUTOR"));
                                            d.CPF = QStringLiteral("52998224725");
                                        }},
                    CasoMaisLongoEvento{"InclusaoDFe", E::teInclusaoDFe, 45003,
                                        [](TDetEvento& d) {
                                            // IncluirDFe supplies the keys and short names first;
                                            // the names are then replaced by texts of 60
                                            // characters, for the loading place and for each
                                            // document.
                                            IncluirDFe(d);
                                            d.xMunCarrega =
                                                testsupport::TextoMaisLongo(60, QStringLiteral("CARREGA"));
                                            for (int i = 0; i < d.infDoc.Count(); ++i)
                                                d.infDoc.GetItem(i)->xMunDescarga =
                                                    testsupport::TextoMaisLongo(60,
                                                                                QStringLiteral("DESCARGA"));
                                        }}),
    [](const testing::TestParamInfo<CasoMaisLongoEvento>& i) { return std::string(i.param.nome); });

} // namespace
