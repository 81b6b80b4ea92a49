// Every NF-e family print with every field at the longest its layout allows: no text paints over another
// or out of its cell (measured on the prepared pages as the renderer paints them), and the fields beside
// the long ones stay readable in the PDF (pdftotext). PDFs under test-artifacts/danfe/longos/<print>
// beside the XML they printed.
#include "dfe/impressao/DFeReportFortes.h"
#include "fiscal/nfe/MontagemNFe.h"
#include "nfe/danfe/McDANFCeFortesFrA4.h"
#include "nfe/danfe/McNFeDAInutRLRetrato.h"
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "nfe/danfe/McNFeDANFCeFortesA4.h"
#include "nfe/danfe/McNFeDANFCeFortesFr.h"
#include "nfe/danfe/McNFeDANFeEventoRLRetrato.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/danfe/McNFeDANFeRLEtiqueta.h"
#include "nfe/danfe/McNFeDANFeRLPaisagem.h"
#include "nfe/danfe/McNFeDANFeRLRetrato.h"
#include "nfe/danfe/McNFeDANFeRLSimplificado.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "nfe/services/eventos/McNFeEventoClass.h"
#include "nfe/services/eventos/McNFeMensagens.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/nfe/danfe/eventos/NotasEventos.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/RelatorioSobreposicao.h"
#include "tests/support/TextoPorCaixa.h"
#include "tests/support/TextosMaisLongos.h"
#include "tests/support/fiscal/EmissorMaisLongo.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace nfe;
using namespace testedanfe;
using namespace testerelatorio;
using testsupport::TextoNumerado;

namespace {

// What a print left: its prepared pages and the PDF written from them.
struct Impresso {
    std::vector<relatorio::PaginaPreparada> paginas;
    QString pdf;
};

Impresso Gravar(relatorio::Relatorio& rel, const QString& pasta, const QString& nome) {
    Impresso i;
    if (!rel.preparar())
        return i;
    i.paginas = rel.paginas();
    i.pdf = QDir(PastaArtefatos(QStringLiteral("longos/") + pasta)).filePath(nome);
    rel.salvarPdf(i.pdf);
    return i;
}

// The texts no layout may drop, at their longest and each its own: the complementary information, the
// authority's, and each payment's description.
const QString kComplemento = TextoNumerado(QStringLiteral("COMPLEMENTO"), 5000, 1);
const QString kFisco = TextoNumerado(QStringLiteral("FISCO"), 2000, 10000);
QString Pagamento(int i) {
    return TextoNumerado(QStringLiteral("PAGAMENTO %1").arg(i + 1), 60, 20000 + 100 * i);
}
QString Codigo(int i) {
    return TextoNumerado(QStringLiteral("COD%1").arg(i + 1), 60, 40000 + 100 * i);
}
// Each item's quantity (4 decimals), unit value, total and discount at the widest the layout takes, each
// item's its own: 99.999.999.999,9999, 99.999.999.999,99 and 9.999.999.999.999,99 counting down (the
// discount where the grid has its column).
void ValoresProprios(TProd& p, int i) {
    p.qCom = Currency::fromRaw(999999999999999LL) - Currency(i);
    p.vUnCom = 99999999999.99 - i;
    p.vProd = Currency::fromRaw(99999999999999900LL) - Currency(i);
    p.vDesc = Currency::fromRaw(99999999999999900LL) - Currency(10 + i);
}
std::vector<QString> ValoresDosItens(int itens, bool desconto = true) {
    std::vector<QString> t;
    for (int i = 0; i < itens; ++i) {
        t.push_back(QStringLiteral("99.999.999.99%1,9999").arg(9 - i));
        t.push_back(QStringLiteral("99.999.999.99%1,99").arg(9 - i));
        t.push_back(QStringLiteral("9.999.999.999.99%1,99").arg(9 - i));
        if (desconto)
            t.push_back(QStringLiteral("9.999.999.999.98%1,99").arg(9 - i));
    }
    return t;
}
void TextosProprios(TNFe& n) {
    n.InfAdic.infCpl = kComplemento;
    n.InfAdic.infAdFisco = kFisco;
    for (int i = 0; i < n.pag.Count(); ++i)
        n.pag[i]->xPag = Pagamento(i);
    for (int i = 0; i < n.Det.Count(); ++i) {
        n.Det[i]->Prod.cProd = Codigo(i);
        ValoresProprios(n.Det[i]->Prod, i);
    }
}

const QString kCNPJLetras = QStringLiteral("12ABC34501DE35");
const QString kCNPJLetrasFormatado = QStringLiteral("12.ABC.345/01DE-35");

// A model-55 note with every field at its longest, in a component the A4 printer serves.
struct NotaLonga {
    TMcNFe componente;
    TMcNFeDANFeRL impressora;
    TNFe* nota = nullptr;
    explicit NotaLonga(int numero) {
        ConfigurarComponente(componente);
        nota = &NovaNFe(componente, 3, numero);
        CamposLongos(*nota, fiscal::PreencherEmitente);
        TextosProprios(*nota);
        // Parties whose CNPJ has letters: the recipient, the pickup and delivery places, the carrier.
        nota->Dest.CNPJCPF = kCNPJLetras;
        nota->Retirada.CNPJCPF = nota->Entrega.CNPJCPF = kCNPJLetras;
        nota->Transp.Transporta.CNPJCPF = kCNPJLetras;
        impressora.Usuario = TextoLongo(QStringLiteral("USUARIO"), 40);
        impressora.Sistema = TextoLongo(QStringLiteral("SISTEMA"), 40);
        impressora.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipQuadro;
        impressora.Site = QStringLiteral("www.") + QString(52, u'w') + QStringLiteral(".com.br");
        impressora.Email = QString(49, u'w') + QStringLiteral("@loja.com.br");
        impressora.CasasDecimais.SetqCom(4);
        impressora.SetMcNFe(&componente);
    }
};

template <class Form> Impresso A4(const QString& pasta, int numero, TMcTipoImpressao tipo) {
    NotaLonga n(numero);
    // authorised late: the authority's reason, at its longest, prints in the status label
    n.nota->procNFe.cStat = 150;
    n.nota->procNFe.xMotivo =
        TextoLongo(QStringLiteral("AUTORIZADO O USO DA NF-E, AUTORIZACAO FORA DE PRAZO"), 255);
    n.impressora.SetTipoDANFE(tipo);
    Form form(n.impressora, *n.nota);
    SalvarXmlArtefato(*n.nota, QStringLiteral("longos/") + pasta);
    return Gravar(form.RLNFe(), pasta, Chave(*n.nota) + QStringLiteral("-nfe.pdf"));
}

// A consumer note with every field at its longest and a consumer with an address.
std::unique_ptr<TNFe> NFCeLonga(int numero) {
    OpcoesNota o;
    o.consumidor = true;
    o.numero = numero;
    auto n = MontarNFCe(o);
    CamposLongos(*n, fiscal::PreencherEmitente);
    TextosProprios(*n);
    return n;
}

Impresso Recibo80() {
    auto nota = NFCeLonga(6101);
    const QString pasta = QStringLiteral("longos/nfce80");
    SalvarXmlArtefato(*nota, pasta);
    TMcNFeDANFCeFortes impressora;
    impressora.ImprimeNomeFantasia = true; // both the issuer's names at their longest
    impressora.CasasDecimais.SetqCom(4);
    impressora.MostraPreview = false;
    impressora.SetPathPDF(PastaArtefatos(pasta));
    impressora.ImprimirDANFEPDF(nota.get()); // the printer's own PDF, and the note it serves from now on
    // The receipt's pages as the printer lays them out: a roll as wide as the paper, one page.
    TMcNFeDANFCeFortesFr form(impressora);
    relatorio::Relatorio& rel = form.rlVenda();
    rel.pagina().definirPersonalizado(impressora.LarguraPapelMm(), 297);
    rel.pagina().alturaIlimitada = true;
    TDFeReportFortes::AjustarMargem(rel, impressora);
    Impresso i;
    if (rel.preparar())
        i.paginas = rel.paginas();
    i.pdf = impressora.ArquivoPDF();
    return i;
}

Impresso ReciboA4() {
    auto nota = NFCeLonga(6102);
    const QString pasta = QStringLiteral("longos/nfcea4");
    SalvarXmlArtefato(*nota, pasta);
    TMcNFe componente;
    ConfigurarComponente(componente);
    TMcNFeDANFCeFortesA4 impressora;
    impressora.ImprimeNomeFantasia = true; // both the issuer's names at their longest
    impressora.CasasDecimais.SetqCom(4);
    impressora.SetMcNFe(&componente);
    impressora.MostraPreview = false;
    impressora.SetPathPDF(PastaArtefatos(pasta));
    impressora.ImprimirDANFEPDF(nota.get());
    TfrmMcDANFCeFortesFrA4 form(impressora);
    Impresso i;
    if (form.rlReportA4().preparar())
        i.paginas = form.rlReportA4().paginas();
    i.pdf = impressora.ArquivoPDF();
    return i;
}

// A correction letter of the longest text for the long note, its issuer and recipient printed; the event
// as the engine reads it back from its stored procEventoNFe, which stays beside the PDF.
Impresso Evento() {
    NotaLonga n(6103);
    const QString xml = testeeventos::ProcEvento(
        TMcTipoEvento::teCCe, Chave(*n.nota), 135, QStringLiteral("Evento registrado"),
        [](TInfEvento& ev) { ev.detEvento.xCorrecao = TextoLongo(QStringLiteral("ONDE SE LE"), 1000); });
    n.componente.EventoNFe().LerXMLDeString(xml);
    const TInfEventoCollectionItem& ev = *n.componente.EventoNFe().Evento.Items(0);
    TfrlDANFeEventoRLRetrato form(n.impressora, ev);
    form.FNFe = n.nota; // the note's issuer and recipient print under the event
    const QString nome = OnlyNumber(ev.infEvento.Id) + QStringLiteral("-procEventoNFe");
    Impresso i = Gravar(form.RLEvento(), QStringLiteral("evento"), nome + QStringLiteral(".pdf"));
    testeeventos::SalvarAoLado(i.pdf, xml);
    return i;
}

// The widest range of numbers with the longest justification.
Impresso Inutilizacao() {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TinutNFe& inut = componente.InutNFe();
    inut.tpAmb = TMcTipoAmbiente::taProducao;
    inut.cUF = 35;
    inut.ano = 26;
    inut.CNPJ = QStringLiteral("11222333000181");
    inut.Modelo = 55;
    inut.Serie = 999;
    inut.nNFIni = 999999990;
    inut.nNFFin = 999999999;
    inut.xJust = TextoLongo(QStringLiteral("NUMERACAO PULADA"), 255);
    inut.Versao = QStringLiteral("4.00");
    // The authority's answer, which the report prints, with its longest reason.
    inut.RetInutNFe().XmlRetorno =
        QStringLiteral("<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut "
                       "Id=\"ID135260000099999\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                       "<cStat>102</cStat><xMotivo>%1</xMotivo><cUF>35</cUF><ano>26</ano>"
                       "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>999</serie><nNFIni>999999990</nNFIni>"
                       "<nNFFin>999999999</nNFFin><dhRecbto>2026-03-28T23:58:59-03:00</dhRecbto>"
                       "<nProt>135260000099999</nProt></infInut></retInutNFe>")
            .arg(TextoLongo(QStringLiteral("INUTILIZACAO DE NUMERO HOMOLOGADO"), 255));
    if (!inut.RetInutNFe().LerXml())
        return {};
    TMcNFeDANFeRL impressora;
    impressora.Usuario = TextoLongo(QStringLiteral("USUARIO"), 40);
    impressora.Sistema = TextoLongo(QStringLiteral("SISTEMA"), 40);
    impressora.SetMcNFe(&componente);
    TfrmNFeDAInutRLRetrato form(impressora, inut);
    Impresso i = Gravar(form.RLNFeInut(), QStringLiteral("inutilizacao"),
                        QStringLiteral("35260011222333000181559990999999990999999999-procInutNFe.pdf"));
    testeeventos::SalvarAoLado(
        i.pdf, QStringLiteral("<procInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
                   inut.GerarXML() + inut.RetInutNFe().XmlRetorno + QStringLiteral("</procInutNFe>"));
    return i;
}

// The issuer those settings give, and every text of it a print may show.
const testsupport::EmissorMaisLongo kEmissor =
    testsupport::EmissorMaisLongoDe(QStringLiteral("11222333000181"));
// The A4 layouts and the event print show the name (the fantasy name only when the printer is told so), the
// address with its CEP, the phone and the IE; the simplified and label layouts' issuer line has no CEP and no
// phone; the receipts show both names.
const std::vector<QString> kEmitenteCurto{kEmissor.razao,       kEmissor.logradouro, kEmissor.numero,
                                          kEmissor.complemento, kEmissor.bairro,     kEmissor.municipio,
                                          kEmissor.ie};
const std::vector<QString> kEmitenteA4 = [] {
    const QStringList t = kEmissor.Impressos();
    return std::vector<QString>(t.cbegin(), t.cend());
}();
const std::vector<QString> kEmitenteRecibo = [] {
    auto t = kEmitenteA4;
    t.push_back(kEmissor.fantasia);
    return t;
}();

struct CasoLongo {
    const char* nome;
    std::function<Impresso()> imprimir;
    std::vector<QString> legiveis;       // texts the PDF shows whole beside the long fields
    std::vector<QString> inteiros = {};  // values printed whole in their box, however many lines they take
    std::vector<QString> presentes = {}; // long texts read back whole, a box's rest continued elsewhere
    std::vector<QString> emitente = kEmitenteA4; // the issuer's settings the print shows, read back whole
};

// The shop's settings hold the issuer at its longest while the prints are made: every note takes its issuer
// from them through the program's own fill.
class DANFeCamposLongos : public testsupport::SuiteComEmissorMaisLongo<CasoLongo, false> {};

TEST_P(DANFeCamposLongos, NoTextCoversAnotherAndTheNeighboursRead) {
    const CasoLongo& caso = GetParam();
    const Impresso impresso = caso.imprimir();
    ASSERT_FALSE(impresso.paginas.empty());
    const std::vector<QString> achados = testsupport::Sobreposicoes(impresso.paginas);
    EXPECT_TRUE(achados.empty()) << testsupport::ListaSobreposicoes(achados).toStdString();
    const QString texto =
        TextoPdf(impresso.pdf).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    for (const QString& t : caso.legiveis)
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    const QString corrido = TextoCorridoPdf(impresso.pdf);
    for (const QString& t : caso.presentes)
        EXPECT_TRUE(ImpressoInteiro(corrido, t)) << "not present: " << t.left(40).toStdString();
    for (const QString& t : caso.emitente)
        EXPECT_TRUE(ImpressoInteiro(corrido, t)) << "issuer's not present: " << t.toStdString() << "\n"
                                                 << texto.toStdString();
    for (const QString& t : caso.inteiros)
        EXPECT_TRUE(testsupport::ImprimeInteiro(impresso.paginas, t))
            << "not whole: " << t.toStdString() << "\n"
            << testsupport::TextosPorCaixa(impresso.paginas).join(u'\n').toStdString();
}

// The recipient's CEP and the exit date and time stand beside the address on the A4 layouts.
const std::vector<QString> kVizinhosEndereco{QStringLiteral("04571-925"), QStringLiteral("28/03/2026"),
                                             QStringLiteral("23:58:59"), kCNPJLetrasFormatado};

// Every address's number and district at their longest: the street's or the complement's end gives way.
std::vector<QString> Enderecos(const QStringList& quem) {
    std::vector<QString> t{TextoLongo(QStringLiteral("KM 12"), 60)};
    for (const QString& q : quem)
        t.push_back(TextoLongo(QStringLiteral("BAIRRO ") + q, 60));
    return t;
}
// Every town prints whole too: the recipient's, the pickup's, the delivery's and the carrier's in their boxes
// (the issuer's with the issuer's settings).
const std::vector<QString> kEnderecosA4 = [] {
    auto t = Enderecos({QStringLiteral("DESTINATARIO"), QStringLiteral("LOCAL")});
    for (const QString& quem :
         {QStringLiteral("DESTINATARIO"), QStringLiteral("RETIRADA"), QStringLiteral("ENTREGA")})
        t.push_back(TextoLongo(QStringLiteral("CIDADE ") + quem, 60));
    t.push_back(TextoLongo(QStringLiteral("CIDADE DO PORTO"), 60));
    // and every volume's species, brand and numbering, every duplicata's number and the invoice's
    for (const QString& campo : {QStringLiteral("CAIXA"), QStringLiteral("MARCA"), QStringLiteral("VOLUME"),
                                 QStringLiteral("DUP1"), QStringLiteral("DUP2"), QStringLiteral("FATURA")})
        t.push_back(TextoLongo(campo, 60));
    return t;
}();

// The simplified layout's invoice and duplicatas: the numbers and the largest amounts, each whole in its box.
const std::vector<QString> kFaturaSimplificado{
    TextoLongo(QStringLiteral("FATURA"), 60), TextoLongo(QStringLiteral("DUP1"), 60),
    TextoLongo(QStringLiteral("DUP2"), 60), QStringLiteral("9.999.999.999.999,99")};

// The note's additional data at their longest: the complementary information and the authority's.
const std::vector<QString> kAdicionais{kComplemento, kFisco};

// The shorter layouts' parties, each read back whole: the issuer's and the recipient's name and every part
// of their addresses (street, number, complement, district, town).
std::vector<QString> Partes() {
    std::vector<QString> t{TextoLongo(QStringLiteral("DESTINATARIO"), 60),
                           TextoLongo(QStringLiteral("KM 12"), 60), TextoLongo(QStringLiteral("BLOCO"), 60)};
    for (const QString& campo :
         {QStringLiteral("RUA "), QStringLiteral("BAIRRO "), QStringLiteral("CIDADE ")})
        t.push_back(TextoLongo(campo + QStringLiteral("DESTINATARIO"), 60));
    return t;
}
// The items' codes, descriptions and additional information, and the note's complementary information.
std::vector<QString> ComItens(std::vector<QString> t, int itens) {
    for (int i = 1; i <= itens; ++i) {
        t.push_back(Codigo(i - 1));
        t.push_back(TextoLongo(QStringLiteral("PRODUTO %1").arg(i), 120));
    }
    t.push_back(TextoLongo(QStringLiteral("INFORMACAO"), 500));
    return t;
}
// Every item's values (numbers: read back in one piece).
std::vector<QString> ComValores(std::vector<QString> t, const std::vector<QString>& valores) {
    t.insert(t.end(), valores.cbegin(), valores.cend());
    return t;
}
std::vector<QString> ComComplemento(std::vector<QString> t) {
    t.push_back(kComplemento);
    return t;
}
// The consumer receipts' payments, each description whole.
std::vector<QString> ComPagamentos(std::vector<QString> t) {
    for (int i = 0; i < 2; ++i)
        t.push_back(Pagamento(i));
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Impressos, DANFeCamposLongos,
    ::testing::Values(
        CasoLongo{"Retrato",
                  [] {
                      return A4<TfrlDANFeRLRetrato>(QStringLiteral("retrato"), 6001,
                                                    TMcTipoImpressao::tiRetrato);
                  },
                  kVizinhosEndereco, kEnderecosA4, ComValores(ComItens(kAdicionais, 3), ValoresDosItens(3))},
        CasoLongo{"Paisagem",
                  [] {
                      return A4<TfrlDANFeRLPaisagem>(QStringLiteral("paisagem"), 6002,
                                                     TMcTipoImpressao::tiPaisagem);
                  },
                  kVizinhosEndereco, kEnderecosA4, ComValores(ComItens(kAdicionais, 3), ValoresDosItens(3))},
        CasoLongo{"Simplificado",
                  [] {
                      return A4<TfrlDANFeRLSimplificado>(QStringLiteral("simplificado"), 6003,
                                                         TMcTipoImpressao::tiSimplificado);
                  },
                  {kCNPJLetrasFormatado},
                  kFaturaSimplificado,
                  ComValores(ComComplemento(ComItens(Partes(), 3)), ValoresDosItens(3, false)),
                  kEmitenteCurto},
        CasoLongo{"Etiqueta",
                  [] {
                      return A4<TfrlDANFeRLEtiqueta>(QStringLiteral("etiqueta"), 6004,
                                                     TMcTipoImpressao::tiRetrato);
                  },
                  {kCNPJLetrasFormatado},
                  {},
                  ComComplemento(Partes()),
                  kEmitenteCurto},
        CasoLongo{"NFCe80mm",
                  Recibo80,
                  {QStringLiteral("123.456.789-09")},
                  {},
                  ComValores(ComPagamentos(ComComplemento(ComItens(Partes(), 3))), ValoresDosItens(3)),
                  kEmitenteRecibo},
        CasoLongo{"NFCeA4",
                  ReciboA4,
                  {QStringLiteral("123.456.789-09")},
                  {QStringLiteral("99.999.999.999,9999 WMWMWM")},
                  ComValores(ComPagamentos(ComComplemento(ComItens(Partes(), 3))), ValoresDosItens(3)),
                  kEmitenteRecibo},
        CasoLongo{"Evento",
                  Evento,
                  {QStringLiteral("04571-925"), kCNPJLetrasFormatado},
                  Enderecos({QStringLiteral("DESTINATARIO")})},
        // no issuer but its CNPJ: the range and the answer
        CasoLongo{"Inutilizacao", Inutilizacao, {QStringLiteral("999999990 a 999999999")}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<CasoLongo>& i) { return std::string(i.param.nome); });

} // namespace
