// The road of one note from the model to a signed, schema-checked document, step by step and in
// total: an NFC-e of 50 items as a shop sends it and an NF-e of 990 items with every group. The total
// is given twice: through the written text parsed again, and on the writer's own tree as the notes
// are signed when sent. The test A1 (RSA 2048, SHA-1) signs; the schema is parsed once before the loops.
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <benchmark/benchmark.h>

#include <libxml/tree.h>

#include <memory>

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

TDFeSSLXmlSignLibXml2& Assinador() {
    return static_cast<TDFeSSLXmlSignLibXml2&>(Facade().SSLXmlSignClass());
}

QString Schema() {
    return testsupport::schemasDir() + "/nfe/nfe_v4.00.xsd";
}

void Fuso() {
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
    TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
}

// Arg 65: the NFC-e of 50 items; arg 55: the NF-e of 990 items.
std::unique_ptr<nfe::TNFe> Nota(int64_t modelo) {
    auto n = std::make_unique<nfe::TNFe>();
    if (modelo == 65)
        amostras::NFCeLoja(*n, 50);
    else
        amostras::NFeCompleta(*n, 990);
    return n;
}

// The written note as the signer receives it: text parsed into its own tree (no network, no DTD).
dfe::libxml2::Doc Arvore(const QByteArray& xml) {
    QString erro;
    return TDFeSSLXmlSignLibXml2::LerXml(xml, erro);
}

QByteArray Texto(int64_t modelo) {
    Fuso();
    auto n = Nota(modelo);
    nfe::TNFeXmlWriter w(*n);
    w.GerarXml();
    return w.GetXmlUtf8();
}

QString Id(int64_t modelo) {
    Fuso();
    auto n = Nota(modelo);
    nfe::TNFeXmlWriter w(*n);
    w.GerarXml();
    return n->infNFe.ID;
}

void Rotulo(benchmark::State& estado, qsizetype bytes) {
    estado.SetLabel(std::string(estado.range(0) == 65 ? "NFC-e 50 itens " : "NF-e 990 itens ") +
                    std::to_string(bytes / 1024) + " KiB");
}

void BM_1_Modelo(benchmark::State& estado) {
    for (auto _ : estado)
        benchmark::DoNotOptimize(Nota(estado.range(0)));
}

void BM_2_Escrever(benchmark::State& estado) {
    Fuso();
    auto n = Nota(estado.range(0));
    nfe::TNFeXmlWriter w(*n);
    qsizetype bytes = 0;
    for (auto _ : estado) {
        w.GerarXml();
        bytes = w.GetXmlUtf8().size();
    }
    Rotulo(estado, bytes);
}

void BM_3_Canonizar(benchmark::State& estado) {
    const auto doc = Arvore(Texto(estado.range(0)));
    xmlNodePtr inf =
        TDFeSSLXmlSignLibXml2::EncontrarElemento(xmlDocGetRootElement(doc.get()), QStringLiteral("infNFe"));
    for (auto _ : estado)
        benchmark::DoNotOptimize(TDFeSSLXmlSignLibXml2::Canonizar(doc.get(), inf));
}

// Digest of the canonical infNFe, canonical SignedInfo and RSA-SHA1; the text is parsed again, untimed,
// for every round.
void BM_4_Assinar(benchmark::State& estado) {
    const QByteArray xml = Texto(estado.range(0));
    const QString id = Id(estado.range(0));
    for (auto _ : estado) {
        estado.PauseTiming();
        auto doc = Arvore(xml);
        estado.ResumeTiming();
        Assinador().AssinarDocumento(doc.get(), id, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    }
}

void BM_5_ValidarSchema(benchmark::State& estado) {
    const auto doc = Arvore(Texto(estado.range(0)));
    Assinador().AssinarDocumento(doc.get(), Id(estado.range(0)), QStringLiteral("NFe"),
                                 QStringLiteral("infNFe"));
    QString erro;
    Assinador().ValidarDocumento(doc.get(), Schema(), erro); // parses and keeps the schema
    for (auto _ : estado)
        if (!Assinador().ValidarDocumento(doc.get(), Schema(), erro))
            estado.SkipWithError(erro.toStdString().c_str());
}

// The whole road: model, write, parse, sign (with its canonicalisation) and validate.
void BM_6_Total(benchmark::State& estado) {
    QString erro;
    Assinador().ValidarDocumento(Arvore(Texto(estado.range(0))).get(), Schema(), erro);
    Fuso();
    for (auto _ : estado) {
        auto n = Nota(estado.range(0));
        nfe::TNFeXmlWriter w(*n);
        w.GerarXml();
        auto doc = Arvore(w.GetXmlUtf8());
        Assinador().AssinarDocumento(doc.get(), n->infNFe.ID, QStringLiteral("NFe"),
                                     QStringLiteral("infNFe"));
        if (!Assinador().ValidarDocumento(doc.get(), Schema(), erro))
            estado.SkipWithError(erro.toStdString().c_str());
    }
}

// The road the notes take when sent (NotaFiscal::Assinar): the model already built, written, its own
// tree made ready and signed in place, the signed text kept, and the same tree validated.
void BM_7_TotalNaArvore(benchmark::State& estado) {
    QString erro;
    Assinador().ValidarDocumento(Arvore(Texto(estado.range(0))).get(), Schema(), erro);
    Fuso();
    auto n = Nota(estado.range(0));
    nfe::TNFeXmlWriter w(*n);
    for (auto _ : estado) {
        w.GerarXml();
        TMcXmlDocument& documento = w.Document();
        documento.SincronizarArvore();
        xmlDocPtr doc = documento.Handle();
        if (!TDFeSSLXmlSignLibXml2::PrepararArvore(xmlDocGetRootElement(doc), true)) {
            estado.SkipWithError("árvore do escritor recusada");
            break;
        }
        Assinador().AssinarDocumento(doc, n->infNFe.ID, QStringLiteral("NFe"), QStringLiteral("infNFe"));
        benchmark::DoNotOptimize(TDFeSSLXmlSignLibXml2::SerializarAssinado(doc, true));
        if (!Assinador().ValidarDocumento(doc, Schema(), erro))
            estado.SkipWithError(erro.toStdString().c_str());
    }
}

#define PASSO(f) BENCHMARK(f)->Arg(65)->Arg(55)->Unit(benchmark::kMillisecond)
PASSO(BM_1_Modelo);
PASSO(BM_2_Escrever);
PASSO(BM_3_Canonizar);
PASSO(BM_4_Assinar);
PASSO(BM_5_ValidarSchema);
PASSO(BM_6_Total);
PASSO(BM_7_TotalNaArvore);

} // namespace
