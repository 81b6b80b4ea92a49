// The DANFE base: the link to the NF-e component, the operations a printer does not provide, the PDF
// sub-folders and the texts every layout prints.
#include "nfe/danfe/McDFeDANFeReport.h"
#include "nfe/danfe/McNFeDANFCEClass.h"
#include "nfe/services/McNFeException.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace nfe;
using namespace testedanfe;

namespace {

// A printer that provides only the full DANFE, and fails it on demand.
class SoDANFE : public TMcDFeDANFeReport {
  public:
    // Makes ImprimirDANFE throw, so a test can follow the failure path through the base.
    bool falhar = false;
    // Copy of Cancelada taken inside the print call, because the base has reset the flag by the
    // time the caller can look.
    bool canceladaDurante = false;
    // Records the flag before the possible throw, so the copy is valid on both paths. The note is
    // ignored, so no real one is needed.
    void ImprimirDANFE(TNFe*) override {
        canceladaDurante = Cancelada;
        if (falhar)
            throw EMcNFeException(QStringLiteral("papel acabou"));
    }

    // The base ends its "não implementado em" message with this name, so the text expected in the
    // first test depends on it.
    const char* ClassName() const override { return "SoDANFE"; }
};

TEST(DANFeBase, OperationsNotProvidedRaiseWithTheirNameAndClass) {
    SoDANFE p;
    // Each pair holds the operation name expected in the message and a call that must raise it.
    // Stream variants report the name without "Stream": ImprimirDANFEPDFStream shows up as
    // ImprimirDANFEPDF. The lambdas hold p by reference, so p has to outlive the table.
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"ImprimirDANFEResumido", [&] { p.ImprimirDANFEResumido(); }},
        {"ImprimirDANFEPDF", [&] { p.ImprimirDANFEPDF(); }},
        {"ImprimirDANFEPDF", [&] { p.ImprimirDANFEPDFStream(nullptr); }},
        {"ImprimirDANFEResumidoPDF", [&] { p.ImprimirDANFEResumidoPDFStream(nullptr); }},
        {"ImprimirEVENTOPDF", [&] { p.ImprimirEVENTOPDFStream(nullptr); }},
        {"ImprimirINUTILIZACAO", [&] { p.ImprimirINUTILIZACAO(); }},
        {"ImprimirINUTILIZACAOPDF", [&] { p.ImprimirINUTILIZACAOPDFStream(nullptr); }},
        {"ImprimirCupomVerde", [&] { p.ImprimirCupomVerde(nullptr, {}, false); }},
    };
    for (const auto& [nome, chamar] : casos) {
        try {
            chamar();
            // ADD_FAILURE records the miss and lets the loop reach the remaining operations, where
            // FAIL would leave the test.
            ADD_FAILURE() << nome << " did not raise";
        } catch (const EMcNFeException& e) {
            EXPECT_EQ(e.Message(),
                      QString::fromLatin1(nome) + QStringLiteral(" não implementado em: SoDANFE"));
        }
    }
}

// ImprimirDANFECancelado reaches the override in SoDANFE with Cancelada set, then clears it again.
// The second half repeats this with an exception; a flag left on there would mark the printer's
// next ordinary print as cancelled.
TEST(DANFeBase, CanceladaIsSetOnlyDuringTheCancelledPrintEvenWhenItFails) {
    SoDANFE p;
    p.ImprimirDANFECancelado();
    EXPECT_TRUE(p.canceladaDurante);
    EXPECT_FALSE(p.Cancelada);
    p.falhar = true;
    EXPECT_THROW(p.ImprimirDANFECancelado(), EMcNFeException);
    EXPECT_FALSE(p.Cancelada);
}

TEST(DANFeBase, LinkIsKeptBothWaysAndOnlyToAnNFeComponent) {
    SoDANFE p1;
    SoDANFE p2;
    TMcNFe nfe;
    p1.SetMcNFe(&nfe);
    EXPECT_EQ(nfe.DANFE(), &p1);
    EXPECT_EQ(p1.McNFe(), &nfe);

    // Linking from the component's side must update three places: the component, the new printer
    // p2 and the released printer p1.
    nfe.SetDANFE(&p2);
    EXPECT_EQ(p2.McNFe(), &nfe);
    EXPECT_EQ(p1.McNFe(), nullptr) << "the old printer is unlinked";

    // SetMcNFe accepts a TMcDFe at compile time, so the family is checked at run time and a wrong
    // one is answered with an exception.
    TMcDFe outro; // a fiscal component of another family
    try {
        p2.SetMcNFe(&outro);
        FAIL();
    } catch (const EMcNFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("McDANFE.NFE deve ser do tipo TMcNFe"));
    }
    // Holds only if the type check comes before the old link is dropped.
    EXPECT_EQ(p2.McNFe(), &nfe) << "the old link stays";

    {
        // The inner scope destroys this component while p2 is still alive, which is what the last
        // check needs.
        TMcNFe segunda;
        p2.SetMcNFe(&segunda);
        // Without this release two components would point to one printer.
        EXPECT_EQ(nfe.DANFE(), nullptr) << "the first component lets the printer go";
    }
    EXPECT_EQ(p2.McNFe(), nullptr) << "a going NF-e component clears the link";
}

// The mirror case: the printer dies first, and its component must not keep a pointer to the
// destroyed object.
TEST(DANFeBase, PrinterGoingAwayLeavesNoLinkBehind) {
    TMcNFe nfe;
    {
        SoDANFE p;
        nfe.SetDANFE(&p);
    }
    EXPECT_EQ(nfe.DANFE(), nullptr);
}

TEST(DANFeBase, PdfSubFolderOfTheCurrentNote) {
    testsupport::TempDir tmp;
    TMcNFe nfe;
    ConfigurarComponente(nfe);
    AdicionarNFCe(nfe, {});
    // Second note, at index 1. Its model is cleared after the fixture has filled it, so only the
    // folder name is affected and the key stays as computed.
    AdicionarNFCe(nfe, {.numero = 46}).Ide.mod = 0;
    TArquivosConfNFe& arquivos = nfe.Configuracoes().Arquivos();
    // Each of these three switches adds one folder level, in the order CNPJ, model, month. The
    // expected month is the fixed 202603, so it has to come from the note and not from the clock.
    arquivos.SetSepararPorCNPJ(true);
    arquivos.SetSepararPorModelo(true);
    arquivos.SetSepararPorMes(true);
    arquivos.SetEmissaoPathNFe(true);
    TMcNFeDANFCEClass p;
    p.SetMcNFe(&nfe);
    const QString base = tmp.path() + QStringLiteral("/pdfs/");
    p.SetPathPDF(base);
    EXPECT_EQ(p.PathPDF(), base) << "no sub-folders unless asked for";
    p.UsaSeparadorPathPDF = true;
    EXPECT_EQ(p.PathPDF(), base + QStringLiteral("11222333000181/NFCe/202603/"));
    // The index is zero-based and picks the component's note whose data names the folders. The
    // earlier checks ran on the first note without setting it.
    p.IndiceNotaAtual = 1;
    EXPECT_EQ(p.PathPDF(), base + QStringLiteral("11222333000181/NFe/202603/"))
        << "model 0 takes the component's name";
}

// Options set on p stay on for the checks below them, so the order of the blocks matters: once
// line breaks are turned off, the later description texts use " - ".
TEST(DANFeBase, ItemTexts) {
    TMcDFeDANFeReport p;
    TNFe n;
    amostras::NFCeLoja(n, 2);
    TProd& prod = n.Det[0]->Prod;

    // With the EAN option on, the barcode is printed unless it reads "SEM GTIN", when the
    // product's own code takes its place. Either one comes out trimmed.
    p.ImprimeCodigoEan = true;
    EXPECT_EQ(p.TextoCodigoProduto(QStringLiteral("SEM GTIN"), QStringLiteral(" 1001 ")),
              QStringLiteral("1001"));
    EXPECT_EQ(p.TextoCodigoProduto(QStringLiteral(" 7891234567895 "), QStringLiteral("1001")),
              QStringLiteral("7891234567895"));
    p.ImprimeCodigoEan = false;
    EXPECT_EQ(p.TextoCodigoProduto(QStringLiteral("7891234567895"), QStringLiteral("1001")),
              QStringLiteral("1001"));

    // With no component linked the separator is "|". Every piece, the first included, gets a line
    // break in front, so the text can be appended straight to the description.
    n.Det[0]->infAdProd = QStringLiteral("LOTE 1|VAL 12/27");
    EXPECT_EQ(p.TextoInfAdProd(n, 0), QStringLiteral("\r\nLOTE 1\r\nVAL 12/27"));
    p.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(p.TextoInfAdProd(n, 0), QStringLiteral(" - LOTE 1 - VAL 12/27"));
    // The note has two items, so index 5 is out of range and gives an empty text instead of an
    // error.
    EXPECT_EQ(p.TextoInfAdProd(n, 5), QString());
    // When the information goes separately it must vanish from this text. The option is put back
    // afterwards because the full description below includes it.
    p.ExibeInforAdicProduto = TinfAdcProd::infSeparadamente;
    EXPECT_EQ(p.TextoInfAdProd(n, 0), QString());
    p.ExibeInforAdicProduto = TinfAdcProd::infDescricao;

    prod.xPed = QStringLiteral("PED9");
    prod.nItemPed = QStringLiteral("3");
    EXPECT_EQ(p.TextoPedidoItem(n, 0), QString());
    p.ImprimeXPedNItemPed = true;
    EXPECT_EQ(p.TextoPedidoItem(n, 0), QStringLiteral(" - N.Pedido = PED9  N.Item = 3"));
    // The description is xProd, then the additional information, then the order text, each
    // bringing its own leading " - ".
    EXPECT_EQ(p.TextoDescricaoItem(n, 0),
              prod.xProd + QStringLiteral(" - LOTE 1 - VAL 12/27 - N.Pedido = PED9  N.Item = 3"));
    EXPECT_EQ(p.TextoDescricaoItem(n, -1), QString());

    EXPECT_EQ(p.TextoUnidades(QStringLiteral(" UN "), QStringLiteral(" CX")), QStringLiteral("UN\r\nCX"));
    // A second quantity of zero is left out along with its line break; 1.5 adds the second line.
    EXPECT_EQ(p.TextoQuantidades(2, 0), QStringLiteral("2,00"));
    EXPECT_EQ(p.TextoQuantidades(2, 1.5), QStringLiteral("2,00\r\n1,50"));
    EXPECT_EQ(p.TextoValoresUnitarios(10.5, 0), QStringLiteral("10,50"));
    // The kind is told by length: 14 characters print as CNPJ, 11 as CPF, and an empty document
    // prints nothing, not even the label.
    EXPECT_EQ(p.TextoDocumentoPessoa(QStringLiteral("11222333000181")),
              QStringLiteral(" CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(p.TextoDocumentoPessoa(QStringLiteral("12345678909")), QStringLiteral(" CPF: 123.456.789-09"));
    EXPECT_EQ(p.TextoDocumentoPessoa(QString()), QString());
    // An alphanumeric CNPJ, stored bare or punctuated, is a CNPJ with its letters.
    for (const QString& d : {QStringLiteral("12ABC34501DE35"), QStringLiteral("12.ABC.345/01DE-35")})
        EXPECT_EQ(p.TextoDocumentoPessoa(d), QStringLiteral(" CNPJ: 12.ABC.345/01DE-35")) << d.toStdString();
    EXPECT_EQ(p.TextoNomeEmitente(QStringLiteral("RAZAO"), QStringLiteral("FANTASIA")),
              QStringLiteral("RAZAO"));
    p.ImprimeNomeFantasia = true;
    // An empty trade name falls back to the legal name even with the option on.
    EXPECT_EQ(p.TextoNomeEmitente(QStringLiteral("RAZAO"), QString()), QStringLiteral("RAZAO"));
    EXPECT_EQ(p.TextoNomeEmitente(QStringLiteral("RAZAO"), QStringLiteral("FANTASIA")),
              QStringLiteral("FANTASIA"));
    // The second argument is a discount that counts only for net totals: 21 with 1 off still
    // prints 21,00, while 1021 with 1 off then prints 1.020,00.
    EXPECT_EQ(p.TextoValorTotalItem(21, 1), QStringLiteral("21,00"));
    p.ImprimeTotalLiquido = true;
    EXPECT_EQ(p.TextoValorTotalItem(1021, 1), QStringLiteral("1.020,00"));
    // With the option off the text is a formatted zero, not an empty string.
    EXPECT_EQ(p.TextoTributosItem(3.15), QStringLiteral("0,00"));
    p.ExibeTotalTributosItem = true;
    EXPECT_EQ(p.TextoTributosItem(3.15), QStringLiteral("3,15"));
}

TEST(DANFeBase, AdditionalInformationTexts) {
    TMcDFeDANFeReport p;
    TNFe n;
    // Three entries show how the text is joined: each ends in the separator and one space closes
    // the whole.
    for (int i = 1; i <= 3; ++i) {
        auto* o = n.InfAdic.obsCont.New();
        o->xCampo = QStringLiteral("C%1").arg(i);
        o->xTexto = QStringLiteral("T%1").arg(i);
    }
    EXPECT_EQ(p.TextoObsCont(n), QStringLiteral("C1: T1|C2: T2|C3: T3| "));
    p.ImprimeInfContr = false;
    EXPECT_EQ(p.TextoObsCont(n), QString());
    // ImprimeInfContr is still off here, so this also shows that the switch does not silence the
    // obsFisco text.
    auto* f = n.InfAdic.obsFisco.New();
    f->xCampo = QStringLiteral("F");
    f->xTexto = QStringLiteral("X");
    EXPECT_EQ(p.TextoObsFisco(n), QStringLiteral("F: X| "));
    auto* r1 = n.InfAdic.procRef.New();
    r1->nProc = QStringLiteral("111");
    r1->indProc = TpcnIndProc::indProc0;
    auto* r2 = n.InfAdic.procRef.New();
    r2->nProc = QStringLiteral("222");
    r2->indProc = TpcnIndProc::indProc9;
    EXPECT_EQ(p.TextoProcRef(n), QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: 111 - ORIGEM: SEFAZ|"
                                                "PROCESSO OU ATO CONCESSÓRIO Nº: 222 - ORIGEM: OUTROS| "));
    // The trailing line break is dropped and one separator is added, because this note has other
    // additional texts. A text already ending in "|" must not get a second one.
    n.InfAdic.infAdFisco = QStringLiteral("FISCO\r\n");
    EXPECT_EQ(p.TextoInfAdFisco(n), QStringLiteral("FISCO|"));
    n.InfAdic.infAdFisco = QStringLiteral("FISCO|");
    EXPECT_EQ(p.TextoInfAdFisco(n), QStringLiteral("FISCO|"));
    // With no other text in the note, no separator follows.
    TNFe vazia;
    vazia.InfAdic.infAdFisco = QStringLiteral("SO FISCO\n");
    EXPECT_EQ(p.TextoInfAdFisco(vazia), QStringLiteral("SO FISCO"));
    n.InfAdic.infCpl = QStringLiteral("CPL");
    EXPECT_EQ(p.TextoInfCpl(n), QStringLiteral("CPL"));
}

TEST(DANFeBase, TaxCodeAndItemValues) {
    TMcDFeDANFeReport p;
    // The tax regime picks the code: crt1 prints the CSOSN, crt3 and crt4 print the CST. Both
    // codes are passed each time, so a wrong choice shows.
    EXPECT_EQ(p.TextoCSTouCSOSN(TpcnCRT::crt1, TCSOSNIcms::csosn102, TCSTIcms::cst00), QStringLiteral("102"));
    EXPECT_EQ(p.TextoCSTouCSOSN(TpcnCRT::crt3, TCSOSNIcms::csosn102, TCSTIcms::cst00), QStringLiteral("00"));
    EXPECT_EQ(p.TextoCSTouCSOSN(TpcnCRT::crt4, TCSOSNIcms::csosn102, TCSTIcms::cst61), QStringLiteral("61"));

    TNFe n;
    amostras::NFCeLoja(n, 1);
    TProd& prod = n.Det[0]->Prod; // vProd 21
    prod.vFrete = amostras::c(2);
    prod.vSeg = amostras::c(1);
    prod.vDesc = amostras::c(3);
    prod.vOutro = amostras::c(0.5);
    n.Det[0]->Imposto.ICMS.vICMSDeson = amostras::c(0.25);
    // The flags are bits over vProd 21. Bit 1 adds freight and insurance (21 + 2 + 1 = 24), bit 2
    // takes off the discount (18), bit 4 adds vOutro (21.5). Bit 8 also gives 24, and 9 shows the
    // charges are not added twice. For 7: 21 + 3 - 3 + 0.5 = 21.5.
    const std::pair<int, double> casos[] = {{0, 21}, {1, 24}, {8, 24},   {9, 24},
                                            {2, 18}, {3, 21}, {4, 21.5}, {7, 21.5}};
    for (auto [flags, esperado] : casos)
        EXPECT_DOUBLE_EQ(p.ValorItemCalculado(n, 0, flags), esperado) << flags;
    EXPECT_DOUBLE_EQ(p.ValorItemCalculado(n, 1, 7), 0);
    EXPECT_DOUBLE_EQ(p.ValorDescontoItem(n, 0), 3);
    // The note's discount is read from these totals, not summed from the items, so both must be
    // filled.
    n.Total.ICMSTot.vDesc = amostras::c(3);
    n.Total.ICMSTot.vICMSDeson = amostras::c(0.25);
    p.ExibeICMSDesoneradoComoDesconto = true;
    EXPECT_DOUBLE_EQ(p.ValorDescontoItem(n, 0), 3.25);
    EXPECT_DOUBLE_EQ(p.ValorDescontoTotal(n), 3.25);
    // The option reaches the item value too: 21 - (3 + 0.25) = 17.75.
    EXPECT_DOUBLE_EQ(p.ValorItemCalculado(n, 0, 2), 17.75);
    EXPECT_DOUBLE_EQ(p.ValorDescontoItem(n, 9), 0);
}

// An unlinked printer uses "|"; a linked one takes the separator from the component's settings.
// The last check shows that item texts are split by that same setting.
TEST(DANFeBase, LineSeparatorComesFromTheComponent) {
    TMcDFeDANFeReport p;
    EXPECT_EQ(p.SeparadorDeLinha(), QStringLiteral("|"));
    TMcNFe nfe;
    nfe.Configuracoes().WebServices().SetQuebradeLinha(QStringLiteral(";"));
    p.SetMcNFe(&nfe);
    EXPECT_EQ(p.SeparadorDeLinha(), QStringLiteral(";"));
    TNFe n;
    amostras::NFCeLoja(n, 1);
    n.Det[0]->infAdProd = QStringLiteral("A;B");
    p.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(p.TextoInfAdProd(n, 0), QStringLiteral(" - A - B"));
}

} // namespace
