// Cost of signing, verifying and schema-validating an NF-e of 50 and of 990 items with a test A1
// (RSA 2048), the schema parsed once before the loop.
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "tests/dfe/ssl/AmostraNFe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <benchmark/benchmark.h>

namespace {

// One instance serves every benchmark here and is never freed. The libraries, the file and its
// password are set before CarregarCertificado, which needs them. State left by one benchmark is
// seen by the next.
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
    return testsupport::schemasDir() + "/nfe/nfe_v4.00.xsd";
}

void BM_AssinarNFe(benchmark::State& state) {
    // The document is generated before the loop, so only the signing is timed. The label gives the
    // size of the unsigned text.
    const QByteArray xml = amostra::NFe(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Facade().Assinar(xml, "NFe", "infNFe"));
    state.SetLabel(QByteArray::number(xml.size() / 1024).toStdString() + " KiB");
}

void BM_ValidarAssinatura(benchmark::State& state) {
    // Signed once up front; each pass then checks the same bytes. A refusal marks the run as an
    // error, so a failed check is not reported as a valid timing.
    const QByteArray assinado = Facade().Assinar(amostra::NFe(int(state.range(0))), "NFe", "infNFe");
    QString msg;
    for (auto _ : state) {
        if (!Facade().ValidarAssinatura(assinado, msg, "NFe/infNFe"))
            state.SkipWithError("assinatura recusada");
    }
    // The facade is shared, so the certificate is loaded again here, outside the timed loop, for
    // the signing done by the benchmarks that follow.
    Facade().CarregarCertificado();
}

void BM_ValidarSchema(benchmark::State& state) {
    const QByteArray assinado = Facade().Assinar(amostra::NFe(int(state.range(0))), "NFe", "infNFe");
    QString msg;
    Facade().Validar(assinado, Schema(), msg); // parses and keeps the schema
    for (auto _ : state) {
        if (!Facade().Validar(assinado, Schema(), msg))
            state.SkipWithError(msg.toStdString().c_str());
    }
}

void BM_AssinarEValidar(benchmark::State& state) {
    const QByteArray xml = amostra::NFe(int(state.range(0)));
    QString msg;
    // A full untimed round first, so that the loop does not pay for parsing the schema.
    Facade().Validar(Facade().Assinar(xml, "NFe", "infNFe"), Schema(), msg);
    for (auto _ : state) {
        // The signed document comes back as text and Validar receives that text, the step that the
        // tree variant below does without.
        const QByteArray assinado = Facade().Assinar(xml, "NFe", "infNFe");
        if (!Facade().Validar(assinado, Schema(), msg))
            state.SkipWithError(msg.toStdString().c_str());
    }
}

// The route of a caller that holds the tree (the XML document model): sign and validate it in place,
// with no text parse in between.
void BM_AssinarEValidarArvore(benchmark::State& state) {
    const QByteArray xml = amostra::NFe(int(state.range(0)));
    // This cast is valid only because Facade() selects xsLibXml2; with another signing library the
    // reference would be of the wrong type.
    auto& xs = static_cast<TDFeSSLXmlSignLibXml2&>(Facade().SSLXmlSignClass());
    // The signer is given the Id explicitly: NFe plus the access key. It is rebuilt here from the
    // CNPJ and number, so it has to match the one in the sample document.
    const QString id = QStringLiteral("NFe") + amostra::ChaveAcesso(QStringLiteral("11222333000181"), 123);
    QString msg;
    Facade().Validar(Facade().Assinar(xml, "NFe", "infNFe"), Schema(), msg);
    for (auto _ : state) {
        // The tree is signed in place, so each pass needs a fresh one; reusing it would sign a
        // document that already carries a signature. This one parse is therefore inside the
        // timing. The smart pointer keeps ownership, and the calls below only borrow the tree.
        const auto doc = TDFeSSLXmlSignLibXml2::LerXml(xml, msg);
        xs.AssinarDocumento(doc.get(), id, "NFe", "infNFe");
        if (!xs.ValidarDocumento(doc.get(), Schema(), msg))
            state.SkipWithError(msg.toStdString().c_str());
    }
}

BENCHMARK(BM_AssinarNFe)->Arg(50)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidarAssinatura)->Arg(50)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidarSchema)->Arg(50)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssinarEValidar)->Arg(50)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssinarEValidarArvore)->Arg(50)->Arg(990)->Unit(benchmark::kMillisecond);

} // namespace
