/*
 * Fills TNFe objects owned by the caller with fixed sample data. NFCeLoja and NFeCompleta are the
 * entry points: both call Emitente first, add the items through Item, call Totais, and then write
 * the payments and other groups that read the totals. The order matters, because later steps
 * replace some fields set by earlier ones and Totais counts the items already in the note. Nothing
 * is cleared on the way and the lists grow with New, so each call needs a fresh note. Amounts are
 * typed in by hand, so a value changed in Item must be changed in Totais too.
 */
#pragma once
// Complete notes for the writer's tests and benchmarks: an NF-e that carries every group the layout
// allows at least once, and an NFC-e as a shop sends it, each with as many items as asked.
#include "nfe/model/McNFeClasses.h"
#include "platform/dfeutil/McDateTime.h"

namespace amostras {

// The time may be left out: dh(2026, 3, 15) is midnight of 15 March 2026.
inline TDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi, s));
}

// Products such as 3.78 * itens are worked out in double and become Currency here, once, at the
// end.
inline Currency c(double v) {
    return Currency::fromDouble(v);
}

// A key with a right check digit that other notes can refer to.
inline const QString& ChaveReferenciada() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The last digit depends on the other 43: weighted 2 to 9 from the right they sum to
    // 531, which leaves 3 modulo 11, and 11 - 3 = 8. A change to any other digit needs a new last
    // one.
    static const QString chave = QStringLiteral("35240511222333000181550010000000991123456788");
    return chave;
}

// Sets what both notes share. The caller still has to give the CRT, the number, the series, the
// dates and the print format, and may replace a value afterwards, as NFeCompleta does with
// indPres.
inline void Emitente(nfe::TNFe& n, int mod) {
    n.infNFe.versao = 4.00;
    nfe::TIde& ide = n.Ide;
    ide.cUF = 35;
    ide.mod = mod;
    ide.tpNF = TTipoNFe::tnSaida;
    ide.cMunFG = 3550308;
    ide.tpEmis = TMcTipoEmissao::teNormal;
    ide.finNFe = nfe::TpcnFinalidadeNFe::fnNormal;
    ide.indFinal = nfe::TpcnIndFinal::indFinal1;
    ide.indPres = nfe::TpcnIndPres::indPres1;
    ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    ide.verProc = QStringLiteral("Mercanta 1.0");
    // The check digits 81 fit the rest: the weighted sums 102 and 120 leave 3 and 10 modulo 11,
    // which give 8 and 1. The same CNPJ stands inside ChaveReferenciada.
    n.Emit.CNPJCPF = QStringLiteral("11222333000181");
    n.Emit.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    n.Emit.xFant = QStringLiteral("LOJA TESTE");
    n.Emit.IE = QStringLiteral("110042490114");
    auto& e = n.Emit.EnderEmit;
    e.xLgr = QStringLiteral("RUA DAS FLORES");
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = 3550308;
    e.xMun = QStringLiteral("SAO PAULO");
    e.UF = QStringLiteral("SP");
    e.CEP = QStringLiteral("01001000");
    e.fone = QStringLiteral("1133334444");
}

// Appends one item to the note and returns a reference to it, so that a caller can vary it
// afterwards: NFeCompleta does, NFCeLoja takes it as it is. Apart from number, code and
// description, items of the same model are identical, which lets Totais multiply instead of adding
// up.
inline nfe::TDetCollectionItem& Item(nfe::TNFe& n, int mod) {
    nfe::TDetCollectionItem& it = *n.Det.New();
    nfe::TProd& p = it.Prod;
    // Count is read after New, so the first item gets 1, not 0, and its code becomes 1001.
    p.nItem = n.Det.Count();
    p.cProd = QString::number(1000 + p.nItem);
    p.cEAN = QStringLiteral("SEM GTIN");
    p.xProd = QStringLiteral("PRODUTO DE TESTE %1").arg(p.nItem);
    p.NCM = QStringLiteral("61091000");
    p.CFOP = QStringLiteral("5102");
    p.uCom = QStringLiteral("UN");
    p.qCom = 2;
    p.vUnCom = 10.5;
    // Quantity times price: 2 * 10.5 = 21. This is also the base of every tax below, so a new
    // price or quantity means redoing all of them.
    p.vProd = c(21);
    p.cEANTrib = p.cEAN;
    p.uTrib = QStringLiteral("UN");
    p.qTrib = 2;
    p.vUnTrib = 10.5;
    nfe::TImposto& imp = it.Imposto;
    imp.vTotTrib = c(3.15);
    // The NFC-e comes from a crt1 emitter and takes a CSOSN with no ICMS, PIS or COFINS amounts;
    // the NF-e comes from a crt3 emitter and takes a CST with base, rate and amount.
    if (mod == 65) {
        imp.ICMS.CSOSN = TCSOSNIcms::csosn102;
        imp.PIS.CST = TCSTPis::pis99;
        imp.COFINS.CST = TCSTCofins::cof99;
    } else {
        imp.ICMS.CST = TCSTIcms::cst00;
        imp.ICMS.vBC = c(21);
        imp.ICMS.pICMS = c(18);
        imp.ICMS.vICMS = c(3.78);
        // Amounts are rounded to cents per item: 1.65% of 21 is 0.3465, kept as 0.35, and 7.6% of
        // 21 is 1.596, kept as 1.60.
        imp.PIS.vBC = c(21);
        imp.PIS.pPIS = c(1.65);
        imp.PIS.vPIS = c(0.35);
        imp.COFINS.vBC = c(21);
        imp.COFINS.pCOFINS = c(7.6);
        imp.COFINS.vCOFINS = c(1.6);
    }
    // The reform's test rates of 2026: 0.1% state IBS, 0.9% CBS.
    nfe::TIBSCBS& r = imp.IBSCBS;
    r.CST = TCSTIBSCBS::cst000;
    r.cClassTrib = QStringLiteral("000001");
    // Here the amounts keep three decimals: 0.1% of 21 is 0.021 and 0.9% of 21 is 0.189.
    r.gIBSCBS.vBC = 21;
    r.gIBSCBS.gIBSUF.pIBSUF = 0.1;
    r.gIBSCBS.gIBSUF.vIBSUF = 0.021;
    r.gIBSCBS.vIBS = 0.021;
    r.gIBSCBS.gCBS.pCBS = 0.9;
    r.gIBSCBS.gCBS.vCBS = 0.189;
    return it;
}

// The totals the items above add up to.
inline void Totais(nfe::TNFe& n, int mod) {
    // Call it after the last Item and with the same mod. It multiplies the per-item constants by
    // the count, so six items give a vNF of 126.
    const int itens = n.Det.Count();
    nfe::TICMSTot& t = n.Total.ICMSTot;
    t.vProd = c(21.0 * itens);
    t.vNF = t.vProd;
    t.vTotTrib = c(3.15 * itens);
    // Items of model 65 carry none of these amounts, so their totals stay untouched. The factors
    // are the rounded item values: six items give a vPIS of 6 * 0.35 = 2.10, not 6 * 0.3465 =
    // 2.08.
    if (mod == 55) {
        t.vBC = c(21.0 * itens);
        t.vICMS = c(3.78 * itens);
        t.vPIS = c(0.35 * itens);
        t.vCOFINS = c(1.6 * itens);
    }
    nfe::TIBSCBSTot& r = n.Total.IBSCBSTot;
    r.vBCIBSCBS = 21.0 * itens;
    r.gIBS.gIBSUF.vIBSUF = 0.021 * itens;
    r.gIBS.vIBS = 0.021 * itens;
    r.gCBS.vCBS = 0.189 * itens;
}

// Used by NFeCompleta alone. The buyer is marked as a non-contributor and gets no IE.
inline void Destinatario(nfe::TNFe& n) {
    n.Dest.CNPJCPF = QStringLiteral("11444777000161");
    n.Dest.xNome = QStringLiteral("CLIENTE TESTE LTDA");
    n.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    n.Dest.email = QStringLiteral("cliente@example.com");
    auto& d = n.Dest.EnderDest;
    d.xLgr = QStringLiteral("AVENIDA PAULISTA");
    d.nro = QStringLiteral("1000");
    d.xBairro = QStringLiteral("BELA VISTA");
    d.cMun = 3550308;
    d.xMun = QStringLiteral("SAO PAULO");
    d.UF = QStringLiteral("SP");
    d.CEP = QStringLiteral("01310100");
    d.cPais = 1058;
    d.xPais = QStringLiteral("BRASIL");
}

// An NFC-e to an anonymous buyer paid in cash and by card, with change.
inline void NFCeLoja(nfe::TNFe& n, int itens = 3) {
    // Dest is never touched, which is what keeps the buyer anonymous.
    Emitente(n, 65);
    n.Ide.cNF = 87654321;
    n.Ide.natOp = QStringLiteral("VENDA");
    n.Ide.serie = 2;
    n.Ide.nNF = 45;
    n.Ide.dEmi = dh(2026, 3, 10, 9, 5, 7);
    n.Ide.tpImp = TMcTipoImpressao::tiNFCe;
    n.Ide.indPres = nfe::TpcnIndPres::indPres1;
    n.Emit.CRT = nfe::TpcnCRT::crt1;
    for (int i = 0; i < itens; ++i)
        Item(n, 65);
    Totais(n, 65);
    n.Transp.modFrete = nfe::TpcnModalidadeFrete::mfSemFrete;
    nfe::TpagCollectionItem& dinheiro = *n.pag.New();
    dinheiro.tPag = nfe::TpcnTPag::tPag01;
    dinheiro.vPag = c(20.0);
    nfe::TpagCollectionItem& cartao = *n.pag.New();
    cartao.indPag = nfe::TpcnIndicadorPagamento::ipVista;
    cartao.tPag = nfe::TpcnTPag::tPag03;
    // Needs vNF, so it must follow Totais. The card pays what the cash does not, plus the change:
    // three items cost 63, the card takes 63 - 20 + 5 = 48, and 20 + 48 less the 5 of vTroco is 63
    // again. With a single item the card part is still positive, at 6.
    cartao.vPag = n.Total.ICMSTot.vNF - c(20.0) + c(5.0);
    cartao.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    cartao.CNPJ = QStringLiteral("11444777000161");
    cartao.tBand = nfe::TpcnTBand::tBand01;
    cartao.cAut = QStringLiteral("123456");
    n.pag.vTroco = c(5.0);
    n.InfAdic.infCpl = QStringLiteral("Obrigado pela preferencia");
    n.infRespTec.CNPJ = QStringLiteral("11222333000181");
    n.infRespTec.xContato = QStringLiteral("SUPORTE MERCANTA");
    n.infRespTec.email = QStringLiteral("suporte@example.com");
    n.infRespTec.fone = QStringLiteral("1133334444");
    n.infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
}

// A model-55 note with every group of layout 4.00 at least once (the agricultural group as
// prescriptions; the transit guide and the ferry and wagon are tested apart).
inline void NFeCompleta(nfe::TNFe& n, int itens = 6) {
    // Needs itens of at least 6 to hold each variant of the item loop; the default gives each
    // exactly once.
    Emitente(n, 55);
    nfe::TIde& ide = n.Ide;
    ide.cNF = 12345678;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.serie = 1;
    ide.nNF = 123;
    ide.dEmi = dh(2026, 3, 10, 14, 30);
    ide.dSaiEnt = dh(2026, 3, 10, 15, 0);
    ide.tpImp = TMcTipoImpressao::tiRetrato;
    // Goes together with infIntermed, filled further down: the flag says that an intermediary took
    // part, and that group names it.
    ide.indIntermed = nfe::TindIntermed::iiOperacaoComIntermediador;
    // Replaces the indPres1 that Emitente wrote, so it has to come after that call.
    ide.indPres = nfe::TpcnIndPres::indPres2;
    ide.cMunFGIBS = 3550308;
    ide.NFref.New()->refNFe = ChaveReferenciada();
    ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgUniao;
    ide.gCompraGov.pRedutor = 10;
    ide.gCompraGov.tpOperGov = TtpOperGov::togFornecimento;
    ide.gPagAntecipado.New()->refNFe = ChaveReferenciada();
    n.Emit.CRT = nfe::TpcnCRT::crt3;
    Destinatario(n);
    n.autXML.New()->CNPJCPF = QStringLiteral("11444777000161");

    for (int i = 0; i < itens; ++i) {
        nfe::TDetCollectionItem& it = Item(n, 55);
        nfe::TIBSCBS& r = it.Imposto.IBSCBS;
        nfe::TgIBSCBS& g = r.gIBSCBS;
        // The variants repeat every six items: with 100 items, cases 0 to 3 occur 17 times, the
        // other two 16 times. Cases 1 to 4 replace the CST and cClassTrib from Item, while its
        // gIBSCBS figures remain in the model. The sixth item falls to default and stays as Item
        // made it.
        switch (i % 6) {
        case 0: // every sub-group of gIBSCBS, with a presumed credit of the operation
            r.indDoacao = TIndicadorEx::tieSim;
            g.gIBSUF.gDif.pDif = 10;
            // 10% of the item's 0.021.
            g.gIBSUF.gDif.vDif = 0.0021;
            g.gIBSMun.gDevTrib.vDevTrib = 0.01;
            g.gCBS.gRed.pRedAliq = 60;
            // The rate of 0.9 cut by 60%: 0.9 * 0.4 = 0.36.
            g.gCBS.gRed.pAliqEfet = 0.36;
            g.gTribRegular.CSTReg = TCSTIBSCBS::cst000;
            g.gTribRegular.cClassTribReg = QStringLiteral("000001");
            // The rates are those of Item, but the amounts are rounded to cents: 0.021 becomes
            // 0.02 and 0.189 becomes 0.19.
            g.gTribRegular.pAliqEfetRegIBSUF = 0.1;
            g.gTribRegular.vTribRegIBSUF = 0.02;
            g.gTribRegular.pAliqEfetRegCBS = 0.9;
            g.gTribRegular.vTribRegCBS = 0.19;
            // Both rates are cut by the 10% of gCompraGov.pRedutor: 0.1 becomes 0.09 and 0.9
            // becomes 0.81. On the base of 21 they give 0.0189 and 0.1701, rounded to 0.02 and
            // 0.17.
            g.gTribCompraGov.pAliqIBSUF = 0.09;
            g.gTribCompraGov.vTribIBSUF = 0.02;
            g.gTribCompraGov.pAliqCBS = 0.81;
            g.gTribCompraGov.vTribCBS = 0.17;
            r.gCredPresOper.vBCCredPres = 21;
            r.gCredPresOper.cCredPres = TcCredPres::cp01;
            r.gCredPresOper.gIBSCredPres.pCredPres = 1;
            r.gCredPresOper.gIBSCredPres.vCredPres = 0.21;
            r.gCredPresOper.gCBSCredPres.pCredPres = 2;
            r.gCredPresOper.gCBSCredPres.vCredPresCondSus = 0.42;
            it.DFeReferenciado.chaveAcesso = ChaveReferenciada();
            it.DFeReferenciado.nItem = 1;
            break;
        // The braces are required: without them the later labels would jump past the
        // initialisation of the reference m, which does not compile.
        case 1: { // monophasic fuel
            r.CST = TCSTIBSCBS::cst620;
            r.cClassTrib = QStringLiteral("620001");
            nfe::TgIBSCBSMono& m = r.gIBSCBSMono;
            // The lists are positional and their orders differ. This one has the quantity, both
            // rates, then both amounts (10 * 1.2 = 12, 10 * 0.8 = 8); the next two put each amount
            // right after its rate (5 * 1.2 = 6, 5 * 0.8 = 4).
            m.gMonoPadrao = {10, 1.2, 0.8, 12, 8};
            m.gMonoReten = {5, 1.2, 6, 0.8, 4};
            m.gMonoRet = {3, 1.2, 3.6, 0.8, 2.4};
            // Percentage and amount in pairs: 10% of 12 is 1.2 and 10% of 8 is 0.8. The item
            // totals below are what remains, 12 - 1.2 = 10.8 and 8 - 0.8 = 7.2.
            m.gMonoDif = {10, 1.2, 10, 0.8};
            m.vTotIBSMonoItem = 10.8;
            m.vTotCBSMonoItem = 7.2;
            break;
        }
        case 2: // credit transfer with a credit reversal
            r.CST = TCSTIBSCBS::cst800;
            r.cClassTrib = QStringLiteral("800001");
            r.gTransfCred.vIBS = 1.5;
            r.gTransfCred.vCBS = 2.5;
            r.gEstornoCred.vIBSEstCred = 0.5;
            r.gEstornoCred.vCBSEstCred = 0.75;
            break;
        case 3: // assessment adjustment with the Manaus free-zone credit
            r.CST = TCSTIBSCBS::cst811;
            r.cClassTrib = QStringLiteral("811001");
            r.gAjusteCompet.competApur = dh(2026, 3, 15);
            r.gAjusteCompet.vIBS = 1;
            r.gAjusteCompet.vCBS = 2;
            r.gCredPresIBSZFM.competApur = dh(2026, 2, 1);
            r.gCredPresIBSZFM.tpCredPresIBSZFM = nfe::TTpCredPresIBSZFM::tcpBensConsumoFinal;
            r.gCredPresIBSZFM.vCredPresIBSZFM = 0.33;
            break;
        case 4: // exempt: no sub-group
            r.CST = TCSTIBSCBS::cst410;
            r.cClassTrib = QStringLiteral("410001");
            break;
        default:
            break;
        }
        // IS data stays in the model only.
        it.Imposto.IS.CSTIS = QStringLiteral("000");
        it.Imposto.IS.vIS = 1;
    }
    Totais(n, 55);
    nfe::TTotal& t = n.Total;
    t.ICMSTot.vFCPUFDest = c(0.5);
    t.ICMSTot.qBCMono = c(10);
    t.ICMSTot.vICMSMono = c(12.3);
    t.ISSQNtot.vServ = c(100);
    t.ISSQNtot.vBC = c(100);
    t.ISSQNtot.vISS = c(5);
    t.ISSQNtot.dCompet = dh(2026, 3, 10);
    t.ISSQNtot.cRegTrib = TRegTribISSQN::RTISSMEEPP;
    t.retTrib.vRetPIS = c(0.65);
    t.retTrib.vIRRF = c(1.5);
    t.retTrib.vBCIRRF = c(100);
    // One per item for the default six items. Unlike the fields set by Totais, this figure does
    // not grow with itens.
    t.ISTot.vIS = 6;
    nfe::TIBSCBSTot& r = t.IBSCBSTot;
    r.gIBS.gIBSUF.vDif = 0.01;
    r.gIBS.gIBSMun.vDevTrib = 0.01;
    r.gIBS.vCredPres = 0.21;
    r.gCBS.vCredPresCondSus = 0.42;
    // The amounts of one case 1 item, in the order standard, withheld, previously withheld. The
    // line below likewise repeats the reversal of one case 2 item.
    r.gMono = {12, 8, 6, 4, 3.6, 2.4};
    r.gEstornoCred = {0.5, 0.75};
    // With six items: 126 + 0.126 + 1.134 = 127.26. It reads what Totais has just written.
    t.vNFTot = t.ICMSTot.vNF.toDouble() + r.gIBS.vIBS + r.gCBS.vCBS;

    nfe::TTransp& tr = n.Transp;
    tr.modFrete = nfe::TpcnModalidadeFrete::mfContaDestinatario;
    // Positional, so the texts must keep the order in which the struct declares its fields; since
    // all are strings, a swap would compile unnoticed.
    tr.Transporta = {QStringLiteral("11444777000161"), QStringLiteral("TRANSPORTADORA TESTE"),
                     QStringLiteral("ISENTO"),         QStringLiteral("RUA DO PORTO 5"),
                     QStringLiteral("SANTOS"),         QStringLiteral("SP")};
    tr.retTransp.vServ = c(50);
    tr.retTransp.vBCRet = c(50);
    tr.retTransp.pICMSRet = c(12);
    // 12% of 50.
    tr.retTransp.vICMSRet = c(6);
    tr.retTransp.CFOP = QStringLiteral("5.353");
    tr.retTransp.cMunFG = 3548500;
    tr.veicTransp = {QStringLiteral("ABC1D23"), QStringLiteral("SP"), QStringLiteral("12345678")};
    nfe::TReboqueCollectionItem& reboque = *tr.Reboque.New();
    reboque.placa = QStringLiteral("XYZ9876");
    reboque.UF = QStringLiteral("PR");
    nfe::TVolCollectionItem& vol = *tr.Vol.New();
    vol.qVol = 3;
    vol.esp = QStringLiteral("CAIXA");
    vol.marca = QStringLiteral("MERCANTA");
    vol.nVol = QStringLiteral("1-3");
    vol.pesoL = c(12.5);
    vol.pesoB = c(13.75);
    vol.Lacres.New()->nLacre = QStringLiteral("L-0001");

    n.Cobr.Fat = {QStringLiteral("FAT-123"), t.ICMSTot.vNF, c(0), t.ICMSTot.vNF};
    // Two equal halves, 63 each for six items, due on 10 April and 10 May. The month is 3 + i and
    // the number is "00" plus i, so the loop works up to 9 instalments.
    for (int i = 1; i <= 2; ++i) {
        nfe::TDupCollectionItem& dup = *n.Cobr.Dup.New();
        dup.nDup = QStringLiteral("00%1").arg(i);
        dup.dVenc = dh(2026, 3 + i, 10);
        dup.vDup = t.ICMSTot.vNF / 2;
    }
    nfe::TpagCollectionItem& boleto = *n.pag.New();
    boleto.indPag = nfe::TpcnIndicadorPagamento::ipPrazo;
    boleto.tPag = nfe::TpcnTPag::tPag15;
    boleto.vPag = t.ICMSTot.vNF;
    boleto.dPag = dh(2026, 4, 10);
    boleto.CNPJPag = QStringLiteral("11222333000181");
    boleto.UFPag = QStringLiteral("SP");
    // Fills the card and terminal fields that boleto leaves alone, while boleto has the payment
    // date, CNPJPag and UFPag; between them the two entries cover both sets.
    nfe::TpagCollectionItem& outro = *n.pag.New();
    outro.tPag = nfe::TpcnTPag::tPag99;
    outro.xPag = QStringLiteral("PERMUTA");
    outro.vPag = c(0.01);
    outro.tpIntegra = TtpIntegra::tiPagIntegrado;
    outro.CNPJ = QStringLiteral("11444777000161");
    outro.tBand = nfe::TpcnTBand::tBand02;
    outro.cAut = QStringLiteral("AUT-1");
    outro.CNPJReceb = QStringLiteral("11222333000181");
    outro.idTermPag = QStringLiteral("TERM-01");

    n.infIntermed = {QStringLiteral("11444777000161"), QStringLiteral("loja-teste")};
    nfe::TInfAdic& a = n.InfAdic;
    a.infAdFisco = QStringLiteral("Informacao ao fisco");
    a.infCpl = QStringLiteral("Informacao complementar");
    nfe::TobsContCollectionItem& oc = *a.obsCont.New();
    oc.xCampo = QStringLiteral("Pedido");
    oc.xTexto = QStringLiteral("PED-77");
    nfe::TobsFiscoCollectionItem& of = *a.obsFisco.New();
    of.xCampo = QStringLiteral("Regime");
    of.xTexto = QStringLiteral("Especial");
    nfe::TprocRefCollectionItem& pr = *a.procRef.New();
    pr.nProc = QStringLiteral("PROC-2026-1");
    pr.indProc = nfe::TpcnIndProc::indProc1;
    pr.tpAto = nfe::TtpAto::taTermoAcordo;
    n.exporta.UFSaidaPais = QStringLiteral("SP");
    n.exporta.xLocExporta = QStringLiteral("PORTO DE SANTOS");
    n.exporta.xLocDespacho = QStringLiteral("RECINTO ALFANDEGADO");
    n.compra = {QStringLiteral("EMP-1"), QStringLiteral("PED-77"), QStringLiteral("CONTRATO 9")};
    nfe::Tcana& cana = n.cana;
    cana.safra = QStringLiteral("2025/2026");
    cana.ref = QStringLiteral("03/2026");
    for (int dia = 1; dia <= 2; ++dia) {
        nfe::TForDiaCollectionItem& f = *cana.forDia.New();
        f.dia = dia;
        f.qtde = c(1000.5 * dia);
    }
    // The two days add up to the month, 1000.5 + 2001 = 3001.5, and with the earlier 12000 to the
    // 15001.5 below.
    cana.qTotMes = 3001.5;
    cana.qTotAnt = 12000;
    cana.qTotGer = 15001.5;
    nfe::TDeducCollectionItem& ded = *cana.deduc.New();
    ded.xDed = QStringLiteral("TAXA");
    ded.vDed = c(10);
    cana.vFor = c(500);
    cana.vTotDed = c(10);
    // 500 less the single deduction of 10.
    cana.vLiqFor = c(490);
    // Assigns the whole struct, so the last two fields are set to zero and empty here, whereas
    // NFCeLoja does not touch them.
    n.infRespTec = {QStringLiteral("11222333000181"),
                    QStringLiteral("SUPORTE MERCANTA"),
                    QStringLiteral("suporte@example.com"),
                    QStringLiteral("1133334444"),
                    0,
                    {}};
    nfe::TdefensivoCollectionItem& def = *n.agropecuario.defensivo.New();
    def.nReceituario = QStringLiteral("REC-001");
    // The check digits fit: the weighted sums 210 and 255 leave 1 and 2 modulo 11, which give 0
    // and 9.
    def.CPFRespTec = QStringLiteral("12345678909");
}

} // namespace amostras
