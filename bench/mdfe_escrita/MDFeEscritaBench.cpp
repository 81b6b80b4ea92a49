// An MDF-e of own cargo carrying many NF-e over 10 unloading municipalities, from the model to a
// signed, schema-checked document: written alone, and written, signed and validated. The cost per key
// should stay flat from 1 000 to 10 000 keys. The test A1 signs; the schema is parsed before the loops.
#include "dfe/ssl/McDFeSSL.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <benchmark/benchmark.h>

using namespace mdfe;

namespace {

// The fiscal tests' facade (the test A1, OpenSSL and libxml2), made once with its certificate loaded.
TDFeSSL& Facade() {
    static const std::unique_ptr<TDFeSSL> ssl = [] {
        auto s = testsupport::FacadeTeste();
        s->CarregarCertificado();
        return s;
    }();
    return *ssl;
}

QString Schema() {
    return testsupport::schemasDir() + "/mdfe/mdfe_v3.00.xsd";
}

void Fuso() {
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
    TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
}

const std::pair<int, const char*> kMunicipios[10] = {
    {3106200, "BELO HORIZONTE"}, {3304557, "RIO DE JANEIRO"}, {4106902, "CURITIBA"},  {5300108, "BRASILIA"},
    {2927408, "SALVADOR"},       {4314902, "PORTO ALEGRE"},   {2304400, "FORTALEZA"}, {2611606, "RECIFE"},
    {1302603, "MANAUS"},         {3170206, "UBERLANDIA"}};

// The road sample by its own cargo, its documents replaced by `chaves` NF-e spread over 10 municipalities.
void Preencher(TMDFe& m, int chaves) {
    amostrasmdfe::Rodoviario(m);
    m.Ide.tpEmit = TTpEmitenteMDFe::teTranspCargaPropria;
    m.infDoc.infMunDescarga.Clear();
    for (const auto& [codigo, nome] : kMunicipios) {
        auto* d = m.infDoc.infMunDescarga.New();
        d->cMunDescarga = codigo;
        d->xMunDescarga = QString::fromLatin1(nome);
    }
    for (int i = 0; i < chaves; ++i)
        m.infDoc.infMunDescarga.GetItem(i % 10)->infNFe.New()->chNFe =
            amostrasmdfe::Chave(55, i + 1, amostrasmdfe::kCNPJEmitente);
    m.tot.qCTe = 0;
    m.tot.qNFe = chaves;
}

void BM_Escrever(benchmark::State& estado) {
    Fuso();
    TMDFe m;
    Preencher(m, int(estado.range(0)));
    TMDFeXmlWriter w(m);
    for (auto _ : estado) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.GetXml());
    }
    estado.SetItemsProcessed(estado.iterations() * estado.range(0));
}
BENCHMARK(BM_Escrever)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EscreverAssinarValidar(benchmark::State& estado) {
    Fuso();
    TMDFe m;
    Preencher(m, int(estado.range(0)));
    TMDFeXmlWriter w(m);
    QString msg;
    w.GerarXml();
    if (!Facade().Validar(Facade().Assinar(w.GetXml().toUtf8(), "MDFe", "infMDFe"), Schema(), msg)) {
        estado.SkipWithError(msg.toStdString().c_str()); // the schema is parsed and kept here
        return;
    }
    for (auto _ : estado) {
        w.GerarXml();
        const QByteArray assinado = Facade().Assinar(w.GetXml().toUtf8(), "MDFe", "infMDFe");
        if (!Facade().Validar(assinado, Schema(), msg)) {
            estado.SkipWithError(msg.toStdString().c_str());
            break;
        }
    }
    estado.SetItemsProcessed(estado.iterations() * estado.range(0));
}
BENCHMARK(BM_EscreverAssinarValidar)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
