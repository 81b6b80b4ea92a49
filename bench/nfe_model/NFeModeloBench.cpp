// The NF-e writer frame: key, identification and parties of one note, written and serialised; notes
// with many items and their taxes; and the code-table searches the writer and the reader call for every
// field.
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"

#include <benchmark/benchmark.h>

using namespace nfe;

namespace {

// Fills what both note benchmarks share: identification, issuer and recipient, with the same
// address for both parties. It appends to NFref without clearing it, so it expects a newly made
// note; the items are left to the caller.
void preencher(TNFe& n, int referencias) {
    n.infNFe.versao = 4.00;
    n.Ide.cUF = 35;
    n.Ide.cNF = 12345678;
    n.Ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    n.Ide.mod = 55;
    n.Ide.serie = 1;
    n.Ide.nNF = 123;
    n.Ide.dEmi = CodificarDataHora(QDate(2024, 5, 10), QTime(14, 30));
    n.Ide.cMunFG = 3550308;
    n.Ide.verProc = QStringLiteral("Mercanta 1.0");
    n.Emit.CNPJCPF = QStringLiteral("11222333000181");
    n.Emit.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    n.Emit.IE = QStringLiteral("110042490114");
    // The casts give both elements one pointer type, which the braced list needs, so a single loop
    // body fills the two addresses.
    for (TEndereco* e :
         {static_cast<TEndereco*>(&n.Emit.EnderEmit), static_cast<TEndereco*>(&n.Dest.EnderDest)}) {
        e->xLgr = QStringLiteral("RUA DAS FLORES");
        e->nro = QStringLiteral("100");
        e->xBairro = QStringLiteral("CENTRO");
        e->cMun = 3550308;
        e->xMun = QStringLiteral("SAO PAULO");
        e->UF = QStringLiteral("SP");
        e->CEP = QStringLiteral("01001000");
    }
    n.Dest.CNPJCPF = QStringLiteral("12345678909");
    n.Dest.xNome = QStringLiteral("JOSE DA SILVA");
    // Zero adds no reference; 100 adds the same key 100 times, so the note grows in this group
    // alone.
    for (int i = 0; i < referencias; ++i)
        n.Ide.NFref.New()->refNFe = QStringLiteral("35240311222333000181550010000000991123456780");
}

void BM_GerarMoldura(benchmark::State& estado) {
    // The zone setting is global to the process, so each benchmark that writes notes sets it
    // itself and does not depend on which one ran before.
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
    TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
    TNFe nfe;
    preencher(nfe, int(estado.range(0)));
    // One writer serves every round: the loop times writing and serialising, not filling the
    // model.
    TNFeXmlWriter w(nfe);
    for (auto _ : estado) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.GetXml());
    }
    // A round counts as one note whatever its references, so the rates for 0 and 100 compare whole
    // notes.
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_GerarMoldura)->Arg(0)->Arg(100);

// Items as a shop sells them: product, ICMS with ST and FCP, IPI, PIS and COFINS.
void BM_GerarItens(benchmark::State& estado) {
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
    TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
    TNFe nfe;
    preencher(nfe, 0);
    for (int i = 0; i < estado.range(0); ++i) {
        TDetCollectionItem& it = *nfe.Det.New();
        TProd& p = it.Prod;
        p.nItem = i + 1;
        p.cProd = QString::number(i + 1);
        p.cEAN = QStringLiteral("7891000053508");
        p.xProd = QStringLiteral("PRODUTO DE TESTE COM DESCRICAO");
        p.NCM = QStringLiteral("61091000");
        p.CEST = QStringLiteral("2803800");
        p.CFOP = QStringLiteral("5405");
        p.uCom = p.uTrib = QStringLiteral("UN");
        p.qCom = p.qTrib = Currency(3);
        // 3 units at 12.345 make 37.035, rounded to 37.04 in vProd. The amounts are given
        // ready-made; nothing in this loop calculates them.
        p.vUnCom = p.vUnTrib = 12.345;
        p.vProd = Currency::fromDouble(37.04);
        p.cEANTrib = p.cEAN;
        TICMS& icms = it.Imposto.ICMS;
        icms.CST = TCSTIcms::cst10;
        icms.vBC = icms.vBCFCP = Currency::fromDouble(37.04);
        icms.pICMS = Currency(18);
        // 18% of 37.04 is 6.6672, kept as 6.67; the 2% below gives 0.7408, kept as 0.74.
        icms.vICMS = Currency::fromDouble(6.67);
        icms.pFCP = Currency(2);
        icms.vFCP = Currency::fromDouble(0.74);
        icms.vBCST = Currency::fromDouble(51.86);
        icms.pICMSST = Currency(18);
        // 18% of 51.86 is 9.3348; less the unrounded 6.6672 it leaves 2.6676, hence 2.67.
        icms.vICMSST = Currency::fromDouble(2.67);
        it.Imposto.IPI.CST = TpcnCSTIPI::cstIPI50;
        it.Imposto.IPI.vBC = p.vProd;
        it.Imposto.IPI.pIPI = Currency(5);
        it.Imposto.IPI.vIPI = Currency::fromDouble(1.85);
        it.Imposto.PIS.vBC = it.Imposto.COFINS.vBC = p.vProd;
        it.Imposto.PIS.pPIS = Currency::fromDouble(1.65);
        it.Imposto.COFINS.pCOFINS = Currency::fromDouble(7.6);
    }
    TNFeXmlWriter w(nfe);
    for (auto _ : estado) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.GetXml());
    }
    // Counting items rather than notes lets the rates for 1, 50 and 990 show whether the cost per
    // item stays flat.
    estado.SetItemsProcessed(estado.iterations() * estado.range(0));
}
BENCHMARK(BM_GerarItens)->Arg(1)->Arg(50)->Arg(990);

void BM_ConversoresPorTexto(benchmark::State& estado) {
    // The non-numeric "x" has a text unlike the two-digit codes searched as well.
    const QString codigos[] = {QStringLiteral("01"), QStringLiteral("17"), QStringLiteral("91"),
                               QStringLiteral("x")};
    for (auto _ : estado)
        for (const auto& c : codigos) {
            bool ok = false;
            benchmark::DoNotOptimize(StrToTPag(ok, c));
            benchmark::DoNotOptimize(StrToTpEventoNFe(ok, c));
        }
    // Four texts through two converters make 8 searches a round; change the factor with either
    // number.
    estado.SetItemsProcessed(estado.iterations() * 8);
}
BENCHMARK(BM_ConversoresPorTexto);

} // namespace
