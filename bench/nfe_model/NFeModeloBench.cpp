// The NF-e writer frame: key, identification and parties of one note, written and serialised; and the
// code-table searches the writer and the reader call for every field.
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"

#include <benchmark/benchmark.h>

namespace {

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
    for (TEndereco* e :
         {static_cast<TEndereco*>(&n.Emit.EnderEmit), static_cast<TEndereco*>(&n.Dest.EnderDest)}) {
        e->xLgr = QStringLiteral("RUA DAS FLORES");
        e->nro = QStringLiteral("100");
        e->xBairro = QStringLiteral("CENTRO");
        e->cMun = 3550308;
        e->xMun = QStringLiteral("SAO PAULO");
        e->UF = QStringLiteral("SP");
        e->CEP = 1001000;
    }
    n.Dest.CNPJCPF = QStringLiteral("12345678909");
    n.Dest.xNome = QStringLiteral("JOSE DA SILVA");
    for (int i = 0; i < referencias; ++i)
        n.Ide.NFref.New()->refNFe = QStringLiteral("35240311222333000181550010000000991123456780");
}

void BM_GerarMoldura(benchmark::State& estado) {
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
    TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
    TNFe nfe;
    preencher(nfe, int(estado.range(0)));
    TNFeXmlWriter w(nfe);
    for (auto _ : estado) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.GetXml());
    }
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_GerarMoldura)->Arg(0)->Arg(100);

void BM_ConversoresPorTexto(benchmark::State& estado) {
    const QString codigos[] = {QStringLiteral("01"), QStringLiteral("17"), QStringLiteral("91"),
                               QStringLiteral("x")};
    for (auto _ : estado)
        for (const auto& c : codigos) {
            bool ok = false;
            benchmark::DoNotOptimize(StrToTPag(ok, c));
            benchmark::DoNotOptimize(StrToTpEventoNFe(ok, c));
        }
    estado.SetItemsProcessed(estado.iterations() * 8);
}
BENCHMARK(BM_ConversoresPorTexto);

} // namespace
