// Cost of one CT-e from the model to a document ready to send: write, serialise, canonicalise and sign
// with a test A1 (RSA 2048), validate against the official schema. Two heavy documents: 990 NF-e keys
// carried, and 990 components of the service value. The schema is parsed once before the loop.
#include "cte/model/McCTeXmlWriter.h"
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/util/DFeUtil.h"
#include "tests/cte/escrita/DocumentosCTeTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

TDFeSSL& Facade() {
    static TDFeSSL* ssl = [] {
        auto* s = new TDFeSSL;
        s->SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        s->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        s->SetArquivoPFX(testsupport::certificadoA1("cliente"));
        s->SetSenha("1234");
        s->CarregarCertificado();
        return s;
    }();
    return *ssl;
}

QString Schema() {
    return testsupport::schemasDir() + "/cte/cte_v4.00.xsd";
}

void chavesNFe(cte::TCTe& c) {
    c.infCTeNorm.infDoc.infNFe.Clear();
    for (int i = 1; i <= 990; ++i)
        c.infCTeNorm.infDoc.infNFe.New()->chave = MontarChaveAcesso(
            35, documentoscte::kCNPJRemetente, 1, QDate(2026, 12, 1), 1000 + i, 1, 10000000 + i, 55);
}

void componentes(cte::TCTe& c) {
    c.vPrest.Comp.Clear();
    for (int i = 1; i <= 990; ++i) {
        auto* comp = c.vPrest.Comp.New();
        comp->xNome = QStringLiteral("TAXA %1").arg(i);
        comp->vComp = Currency::fromRaw(10000 + i);
    }
}

void escreverAssinarValidar(benchmark::State& state, const std::function<void(cte::TCTe&)>& carregar) {
    cte::TCTe c;
    documentoscte::preencherCTe(c);
    carregar(c);
    cte::TCTeXmlWriter w(c);
    QString msg;
    w.GerarXml();
    const QByteArray primeiro = Facade().Assinar(w.GetXml().toUtf8(), "CTe", "infCte");
    if (!Facade().Validar(primeiro, Schema(), msg)) { // parses and keeps the schema
        state.SkipWithError(msg.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        w.GerarXml();
        const QByteArray assinado = Facade().Assinar(w.GetXml().toUtf8(), "CTe", "infCte");
        if (!Facade().Validar(assinado, Schema(), msg))
            state.SkipWithError(msg.toStdString().c_str());
    }
    state.SetLabel(QByteArray::number(primeiro.size() / 1024).toStdString() + " KiB");
}

void BM_CTe990ChavesNFe(benchmark::State& state) {
    escreverAssinarValidar(state, chavesNFe);
}

void BM_CTe990Componentes(benchmark::State& state) {
    escreverAssinarValidar(state, componentes);
}

} // namespace

BENCHMARK(BM_CTe990ChavesNFe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CTe990Componentes)->Unit(benchmark::kMillisecond);
