// The A4 DANFE's settings and texts: item details (vehicle, medicine, arms, fuel, traceability,
// approximate taxes), referenced documents, payments, contingency, the additional-data text, and the
// cut of that text between its block and the continuation.
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/danfe/McNFeDANFeRLRetrato.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/report/MedidorTexto.h"
#include "tests/nfe/model/AmostrasNFe.h"

#include <gtest/gtest.h>

using namespace nfe;

namespace {

using amostras::c;

// Each test builds its own filled note, so the fields it changes can't reach another test. The
// sample decides the values a test doesn't set, such as the product value or the payments.
struct Nota {
    TNFe n;
    explicit Nota(int itens = 2) { amostras::NFeCompleta(n, itens); }
};

TEST(DANFeA4Textos, ItemIndexOutsideTheItemsGivesEmptyTexts) {
    Nota nota(2);
    // The first item gets a value for each of the special details, so an empty answer below can
    // only come from the index and not from missing data.
    TDetCollectionItem& it = *nota.n.Det[0];
    it.Prod.veicProd.chassi = QStringLiteral("9BWZZZ377VT004251");
    it.Prod.med.New()->cProdANVISA = QStringLiteral("1234567890123");
    it.Prod.arma.New()->nSerie = QStringLiteral("A1");
    it.Prod.comb.cProdANP = 210203001;
    it.Prod.rastro.New()->nLote = QStringLiteral("L1");
    TMcNFeDANFEClass d;
    d.ExibeTotalTributosItem = true;
    // With two items the valid positions are 0 and 1; -1 and 2 are the first ones outside on
    // either side. Each text method has to check the index itself, because an unchecked access to
    // the items would fail here.
    for (int item : {-1, 2}) {
        EXPECT_TRUE(d.TextoVeiculo(nota.n, item).isEmpty());
        EXPECT_TRUE(d.TextoMedicamentos(nota.n, item).isEmpty());
        EXPECT_TRUE(d.TextoArmamentos(nota.n, item).isEmpty());
        EXPECT_TRUE(d.TextoCombustivel(nota.n, item).isEmpty());
        EXPECT_TRUE(d.TextoRastros(nota.n, item).isEmpty());
        EXPECT_TRUE(d.TextoValorAproxTributos(nota.n, item).isEmpty());
        EXPECT_TRUE(d.TextoInfAdProd(nota.n, item).isEmpty());
    }
    // Position 0 gives text from the same note, which shows that the empty answers above were due
    // to the index.
    EXPECT_FALSE(d.TextoInfAdProd(nota.n, 0).isEmpty());
}

TEST(DANFeA4Textos, VehicleNeedsTheChassisAndPrintsTheDefaultSevenLines) {
    Nota nota(1);
    TveicProd& v = nota.n.Det[0]->Prod.veicProd;
    v.xCor = QStringLiteral("PRATA");
    v.nMotor = QStringLiteral("M123");
    TMcNFeDANFEClass d;
    // With this off the details are joined by " - ", and the expected strings here and in the
    // other tests are written with that separator.
    d.QuebraLinhaEmDetalhamentos = false;
    // Colour and engine number are already filled, yet the text stays empty: the chassis decides
    // whether there is a vehicle at all.
    EXPECT_TRUE(d.TextoVeiculo(nota.n, 0).isEmpty()) << "no chassis, no vehicle text";
    v.chassi = QStringLiteral("9BWZZZ377VT004251");
    v.nSerie = QStringLiteral("S1");
    v.tpComb = QStringLiteral("02");
    v.anoMod = 2026;
    v.anoFab = 2025;
    // The printed order is the method's own, not the order of assignment: the engine number was
    // set first but comes after the fuel. The fuel code is printed as its description, so the
    // expected text takes it from TpCombToDescricao.
    EXPECT_EQ(
        d.TextoVeiculo(nota.n, 0),
        QStringLiteral(
            " - CHASSI: 9BWZZZ377VT004251 - NOME DA COR: PRATA - NÚMERO DE SÉRIE: S1 - COMBUSTÍVEL: ") +
            TpCombToDescricao(QStringLiteral("02")) +
            QStringLiteral(" - NÚMERO DO MOTOR: M123 - ANO DO MODELO: 2026 - ANO DE FABRICAÇÃO: 2025 - "));
    // The set replaces the default seven lines instead of adding to them, so only the capacity
    // remains. The chassis is still filled, which keeps the text from being empty, although the
    // chassis itself is no longer printed.
    d.DetVeiculos = {TDetVeiculo::dv_lota};
    v.lota = 5;
    EXPECT_EQ(d.TextoVeiculo(nota.n, 0), QStringLiteral(" - CAPACIDADE MÁXIMA DE LOTAÇÃO: 5 - "));
}

TEST(DANFeA4Textos, MedicineByLayoutVersion) {
    Nota nota(1);
    TMedCollectionItem& m = *nota.n.Det[0]->Prod.med.New();
    m.cProdANVISA = QStringLiteral("1234567890123");
    m.nLote = QStringLiteral("LT9");
    m.qLote = c(12.5);
    m.dFab = amostras::dh(2026, 1, 5);
    m.dVal = amostras::dh(2027, 1, 5);
    m.vPMC = c(19.9);
    TMcNFeDANFEClass d;
    d.QuebraLinhaEmDetalhamentos = false;
    // In the sample's own layout version, batch, quantity and dates are left out although they are
    // filled; only the ANVISA registration and the maximum price are printed.
    EXPECT_EQ(d.TextoMedicamentos(nota.n, 0),
              QStringLiteral(" - Registro ANVISA 1234567890123 - PMC: R$19,90 - "));
    // The same medicine under 3.10 prints the batch data and drops the registration. Quantities
    // get three decimals and prices two, so 12.5 becomes 12,500 and 19.9 becomes 19,90.
    nota.n.infNFe.versao = 3.10;
    EXPECT_EQ(
        d.TextoMedicamentos(nota.n, 0),
        QStringLiteral(" - LOTE: LT9 - QTD: 12,500 - FAB: 05/01/2026 - VAL: 05/01/2027 - PMC: R$19,90 - "));
}

TEST(DANFeA4Textos, ArmsFuelAndTraceability) {
    Nota nota(1);
    TProd& p = nota.n.Det[0]->Prod;
    TArmaCollectionItem& a = *p.arma.New();
    a.tpArma = TpcnTipoArma::taUsoRestrito;
    a.nSerie = QStringLiteral("AR1");
    a.nCano = QStringLiteral("CN1");
    a.descr = QStringLiteral("PISTOLA");
    TComb& cb = p.comb;
    cb.cProdANP = 320102001;
    cb.UFcons = QStringLiteral("SP");
    // Round figures are used so that the number of decimals shows in the text: base and rate take
    // four (100,0000 and 0,1000), the value two (10,00), and the pump readings three with a
    // thousands point (1.000,000).
    cb.CIDE.qBCProd = c(100);
    cb.CIDE.vAliqProd = c(0.1);
    cb.CIDE.vCIDE = c(10);
    cb.encerrante.nBico = 2;
    cb.encerrante.nTanque = 1;
    cb.encerrante.vEncIni = c(1000);
    cb.encerrante.vEncFin = c(1100.5);
    TRastroCollectionItem& r = *p.rastro.New();
    r.nLote = QStringLiteral("R1");
    r.qLote = c(3);
    r.dFab = amostras::dh(2026, 2, 1);
    r.dVal = amostras::dh(2026, 8, 1);
    r.cAgreg = QStringLiteral("AG");
    TMcNFeDANFEClass d;
    d.QuebraLinhaEmDetalhamentos = false;
    // The type of weapon is printed by its description, so the expected text calls
    // TpArmaToDescricao instead of repeating its wording.
    EXPECT_EQ(d.TextoArmamentos(nota.n, 0),
              QStringLiteral(" - TIPO DE ARMA: ") + TpArmaToDescricao(TpcnTipoArma::taUsoRestrito) +
                  QStringLiteral(" - No. SÉRIE ARMA: AR1 - No. SÉRIE CANO: CN1 - "
                                 "DESCRIÇÃO ARMA: PISTOLA - "));
    EXPECT_EQ(d.TextoCombustivel(nota.n, 0),
              QStringLiteral(
                  " - CÓD. PRODUTO ANP: 320102001 - UF DE CONSUMO: SP - BASE DE CÁLCULO CIDE: 100,0000 - "
                  "ALÍQUOTA CIDE: 0,1000 - VALOR CIDE: 10,00 - ENCERRANTE - BICO: 2 - TANQUE: 1 - "
                  "NO INÍCIO: 1.000,000 - NO FINAL: 1.100,500 - "));
    EXPECT_EQ(
        d.TextoRastros(nota.n, 0),
        QStringLiteral(" - LOTE: R1 - QTD: 3,000 - FAB: 01/02/2026 - VAL: 01/08/2026 - C.AGREGAÇÃO: AG - "));
    // An empty set of details switches the traceability text off completely, although the batch is
    // still in the item.
    d.DetRastros = {};
    EXPECT_TRUE(d.TextoRastros(nota.n, 0).isEmpty());
    // The specific details join the item description only when asked for.
    d.ImprimeDetalhamentoEspecifico = false;
    EXPECT_FALSE(d.TextoInfAdProd(nota.n, 0).contains(QStringLiteral("PISTOLA")));
    // The arm's description is the marker for the specific details: it is looked for in the item's
    // additional text while the setting is off and in the whole item description once it is on.
    d.ImprimeDetalhamentoEspecifico = true;
    EXPECT_TRUE(d.TextoDescricaoItem(nota.n, 0).contains(QStringLiteral("PISTOLA")));
}

TEST(DANFeA4Textos, ApproximateTaxesAndTheirPercentage) {
    Nota nota(1);
    TDetCollectionItem& it = *nota.n.Det[0]; // vProd 21, vTotTrib 3.15
    TMcNFeDANFEClass d;
    d.QuebraLinhaEmDetalhamentos = false;
    EXPECT_TRUE(d.TextoValorAproxTributos(nota.n, 0).isEmpty()) << "off unless ExibeTotalTributosItem";
    d.ExibeTotalTributosItem = true;
    // Without a chosen base the percentage is taken over the product value: 3.15 / 21 = 15%.
    EXPECT_EQ(d.TextoValorAproxTributos(nota.n, 0), QStringLiteral(" - Val Aprox Tributos: 3,15 (15,00%)"));
    it.Prod.vFrete = c(4);
    it.Imposto.IPI.vIPI = c(5);
    // The base for the note's value adds freight and IPI to the product: 21 + 4 + 5 = 30, and 3.15
    // / 30 = 10.5%.
    d.SetTributosPercentual(TpcnPercentualTributos::ptValorNF); // base 30
    EXPECT_EQ(d.TextoValorAproxTributos(nota.n, 0), QStringLiteral(" - Val Aprox Tributos: 3,15 (10,50%)"));
    // With a base of zero there is nothing to divide by, so the percentage in parentheses
    // disappears and the amount alone is printed.
    it.Prod.vProd = c(0);
    d.SetTributosPercentual(TpcnPercentualTributos::ptValorProdutos);
    EXPECT_EQ(d.TextoValorAproxTributos(nota.n, 0), QStringLiteral(" - Val Aprox Tributos: 3,15"));
}

TEST(DANFeA4Textos, CustomPercentageIsKeptOnlyWhileChosen) {
    TMcNFeDANFEClass d;
    d.SetTributosPercentual(TpcnPercentualTributos::ptValorNF);
    // The custom percentage is accepted only while ptPersonalizado is the chosen mode; under any
    // of the other modes set here the call changes nothing.
    d.SetTributosPercentualPersonalizado(5);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
    // Choosing the custom mode afterwards doesn't bring back the 5 that was ignored, so the mode
    // has to be set before the percentage.
    d.SetTributosPercentual(TpcnPercentualTributos::ptPersonalizado);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
    d.SetTributosPercentualPersonalizado(5);
    // In custom mode the stored 5 is returned whatever the three amounts are.
    EXPECT_EQ(d.PercentualTributos(10, 100, 200), 5);
    // Leaving the custom mode clears the stored percentage. The 5 two lines below is a calculated
    // one, 10 over the note's 200, and not the old setting.
    d.SetTributosPercentual(TpcnPercentualTributos::ptValorNF);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
    EXPECT_EQ(d.PercentualTributos(10, 100, 200), 5);
    // A note value of zero gives 0 instead of a division by zero.
    EXPECT_EQ(d.PercentualTributos(10, 100, 0), 0);
    // The same amounts over the products give 10 / 100 = 10%, which shows that the second argument
    // is the base here and the third in the note mode.
    d.SetTributosPercentual(TpcnPercentualTributos::ptValorProdutos);
    EXPECT_EQ(d.PercentualTributos(10, 100, 200), 10);
}

TEST(DANFeA4Textos, DiscountColumnAndPrintedDiscount) {
    TMcNFeDANFEClass d;
    // By default the column is shown even with no discount at all; idaiNunca hides it whatever the
    // value, and idaiComValor makes it depend on the value.
    EXPECT_TRUE(d.ExibeColunaDescAcresc(0));
    d.ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiNunca;
    EXPECT_FALSE(d.ExibeColunaDescAcresc(5));
    d.ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiComValor;
    EXPECT_FALSE(d.ExibeColunaDescAcresc(0));
    EXPECT_TRUE(d.ExibeColunaDescAcresc(0.01));
    // The amount is returned as it is until the percentage is asked for. Then it is taken over the
    // product of the other two arguments: 2 / (4 * 5) = 10%.
    EXPECT_DOUBLE_EQ(d.ValorDescontoImpresso(c(2), 4, 5), 2);
    d.ImprimeDescPorPercentual = true;
    EXPECT_DOUBLE_EQ(d.ValorDescontoImpresso(c(2), 4, 5), 10);
    // A zero factor makes that product zero, and the answer is 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(d.ValorDescontoImpresso(c(2), 0, 5), 0);
}

TEST(DANFeA4Textos, ReferencedDocumentsShareTheirLabels) {
    Nota nota(1);
    TNFrefCollection& refs = nota.n.Ide.NFref;
    // The sample's own references are removed first, because the expected string has to match the
    // whole text.
    refs.Clear();
    const QString k1 = QStringLiteral("35240511222333000181550010000000991123456788");
    const QString k2 = QStringLiteral("35240511222333000181550010000001001123456780");
    const QString cte = QStringLiteral("35240511222333000181570010000000011123456789");
    // Two NF-e keys in a row share one "NFe Ref.:" label, and the label is written again only when
    // the kind of document changes, as with the CT-e key. Each key is printed in groups of four
    // digits.
    refs.New()->refNFe = k1;
    refs.New()->refNFe = k2;
    refs.New()->refCTe = cte;
    TMcNFeDANFEClass d;
    d.QuebraLinhaEmDetalhamentos = false;
    const QString esperado =
        QStringLiteral("NFe Ref.:(3524 0511 2223 3300 0181 5500 1000 0000 9911 2345 6788), "
                       "(3524 0511 2223 3300 0181 5500 1000 0001 0011 2345 6780), "
                       "CTe Ref.:(3524 0511 2223 3300 0181 5700 1000 0000 0111 2345 6789) - ");
    EXPECT_EQ(d.TextoDocReferenciados(nota.n), esperado);
    refs.Clear();
    // The kind is read from the model inside the key, the two digits after the CNPJ: 65 gives
    // "NFCe Ref.:" although the key sits in the same refNFe field as those with 55.
    refs.New()->refNFe = QStringLiteral("35240511222333000181650010000000991123456788");
    EXPECT_TRUE(d.TextoDocReferenciados(nota.n).startsWith(QStringLiteral("NFCe Ref.:(")));
    // A reference without a key is described by its series, number, issuer and model. It joins the
    // earlier reference with a comma, under a label of its own.
    TNFrefCollectionItem& nf = *refs.New();
    nf.RefNF.CNPJ = QStringLiteral("11222333000181");
    nf.RefNF.mod = 1;
    nf.RefNF.serie = 2;
    nf.RefNF.nNF = 77;
    EXPECT_TRUE(d.TextoDocReferenciados(nota.n).contains(
        QStringLiteral(", NF Ref.:(série: 2 número: 77 emit: 11.222.333/0001-81 modelo: 1)")));
    // The setting wins over the data: both references are still in the note, but no text is made.
    d.ExibeDadosDocReferenciados = false;
    EXPECT_TRUE(d.TextoDocReferenciados(nota.n).isEmpty());
}

TEST(DANFeA4Textos, AdditionalDataInOrderWithLineBreaks) {
    Nota nota(1);
    TNFe& n = nota.n;
    // References and additional information of the sample are emptied, so the text compared below
    // holds only the parts this test fills.
    n.Ide.NFref.Clear();
    n.InfAdic = TInfAdic();
    n.InfAdic.infCpl = QStringLiteral("PRIMEIRA|SEGUNDA");
    n.Dest.ISUF = QStringLiteral("123456789");
    n.Ide.tpEmis = TMcTipoEmissao::teFSDA;
    n.procNFe.cStat = 100;
    n.procNFe.nProt = QStringLiteral("135260000012345");
    n.procNFe.dhRecbto = amostras::dh(2026, 3, 10, 9, 5, 12);
    TMcNFeDANFEClass d;
    d.QuebraLinhaEmDetalhamentos = false;
    // This choice sends the payments to the additional data, which is why the same payment string
    // is expected alone and inside the full text.
    d.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipAdicionais;
    const QString pagamentos = QStringLiteral("Pagamento(s): (") + TPagToDescricao(TpcnTPag::tPag15) +
                               QStringLiteral(" R$") + nfe::danfe::Valor(n.pag[0]->vPag) +
                               QStringLiteral(", PERMUTA R$0,01) - ");
    EXPECT_EQ(d.TextoPagamentos(n), pagamentos);
    // The order is fixed: protocol, SUFRAMA registration, payments, the issuer's own text and then
    // the contingency notice. A "|" typed in infCpl comes out as CR LF.
    EXPECT_EQ(d.TextoDadosAdicionais(n),
              QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000012345 10/03/2026 09:05:12\r\n"
                             "INSCRIÇÃO SUFRAMA: 123456789\r\n") +
                  pagamentos +
                  QStringLiteral("PRIMEIRA\r\nSEGUNDA"
                                 "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n"));
    n.Ide.tpEmis = TMcTipoEmissao::teDPEC;
    n.Ide.xJust = QStringLiteral("SEFAZ FORA DO AR");
    // Called directly, the contingency text still carries its "|" marks; in the full additional
    // data above the breaks are already CR LF.
    EXPECT_EQ(
        d.TextoContingencia(n),
        QStringLiteral(
            "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL|"
            "DATA/HORA INÍCIO:  |MOTIVO CONTINGÊNCIA: SEFAZ FORA DO AR|"));
    // Status and protocol number are still filled from above, so the kind of emission alone leaves
    // the line out.
    EXPECT_TRUE(d.TextoProtocolo(n).isEmpty()) << "the protocol line is for contingency and FS-DA notes";
    n.Ide.tpEmis = TMcTipoEmissao::teNormal;
    EXPECT_TRUE(d.TextoContingencia(n).isEmpty());
}

TEST(DANFeA4Textos, PrinterSettings) {
    TMcNFeDANFeRL p;
    EXPECT_EQ(p.LarguraCodProd, 54);
    EXPECT_EQ(p.Fonte().Nome, TNomeFonte::nfTimesNewRoman);
    // In portrait the request is dropped, not kept for later. The order therefore matters: the
    // landscape type has to be set first, and going back to portrait switches the column off
    // again.
    p.SetExibeEAN(true);
    EXPECT_FALSE(p.ExibeEAN()) << "the portrait has no GTIN column";
    p.SetTipoDANFE(TMcTipoImpressao::tiPaisagem);
    p.SetExibeEAN(true);
    EXPECT_TRUE(p.ExibeEAN());
    p.SetTipoDANFE(TMcTipoImpressao::tiRetrato);
    EXPECT_FALSE(p.ExibeEAN());
}

TEST(DANFeA4Textos, FrameHeightOfFourEntriesARow) {
    // One row holds up to four entries and takes 27; each further row adds 13. Five entries need
    // two rows, 27 + 13 = 40, and sixty need fifteen, 27 + 13 * 14 = 209.
    EXPECT_EQ(TfrlDANFeRLRetrato::AlturaQuadro(1), 27);
    EXPECT_EQ(TfrlDANFeRLRetrato::AlturaQuadro(4), 27);
    EXPECT_EQ(TfrlDANFeRLRetrato::AlturaQuadro(5), 40); // band 57
    EXPECT_EQ(TfrlDANFeRLRetrato::AlturaQuadro(60), 27 + 13 * 14);
}

// The cut the word-by-word way, as reference: shorten at the last blank or line break until it fits.
QString CortePalavraAPalavra(const QString& texto, const QFont& f, double largura, double altura) {
    QString parte = texto;
    // The 0.01 absorbs rounding in the measured height, so a text that fills the block exactly
    // isn't shortened.
    while (relatorio::MedidorTexto::alturaTexto(parte, f, largura, true) > altura + 0.01) {
        int p = -1;
        for (int i = parte.size() - 1; i >= 0; --i)
            if (parte.at(i) == u' ' || parte.at(i) == u'\r' || parte.at(i) == u'\n') {
                p = i;
                break;
            }
        // The separator goes away together with the word after it, so each pass shortens the text.
        // If no separator is left, the single word doesn't fit and the part becomes empty instead
        // of being cut inside the word.
        parte = p < 0 ? QString() : parte.left(p);
    }
    return parte;
}

TEST(DANFeA4Textos, AdditionalDataCutMatchesTheWordByWordCut) {
    const QFont f = nfe::danfe::Fonte(7);
    QString longo;
    // The words are numbered so that a lost or repeated one shows in the comparison. A line break
    // follows every 37th word, starting with the first, which mixes forced breaks with wrapping.
    for (int i = 0; i < 400; ++i)
        longo += QStringLiteral("palavra%1 ").arg(i) + (i % 37 == 0 ? QStringLiteral("\r\n") : QString());
    // The cases go from a short text to a long one in two block sizes, a 500-letter word with
    // nowhere to cut, and short lines separated only by CR LF.
    const struct {
        QString texto;
        double largura, altura;
    } casos[] = {
        {QStringLiteral("curto"), 300, 40},
        {longo, 300, 60},
        {longo, 480, 100},
        {QStringLiteral("semespacos").repeated(50), 100, 20},
        {QStringLiteral("A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\nI\r\nJ"), 200, 30},
    };
    for (const auto& caso : casos) {
        const auto corte = TfrlDANFeRLRetrato::CortarTexto(caso.texto, f, caso.largura, caso.altura);
        EXPECT_EQ(corte.parte, CortePalavraAPalavra(caso.texto, f, caso.largura, caso.altura));
        EXPECT_LE(relatorio::MedidorTexto::alturaTexto(corte.parte, f, caso.largura, true),
                  caso.altura + 0.01);
        // The cut may swallow the separator, so the halves are joined with a blank and
        // simplified() reduces each run of white space on both sides to one. A cut inside a word
        // would leave a blank there and fail.
        QString junto = corte.parte + u' ' + corte.resto;
        EXPECT_EQ(junto.simplified(), caso.texto.simplified()) << "nothing lost, nothing repeated";
    }
}

} // namespace
