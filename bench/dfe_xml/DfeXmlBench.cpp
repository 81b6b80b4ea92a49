// Writes and re-reads NF-e-like documents of 50 and 990 items through the writer base and the
// document model, reporting the cost per item (it should stay flat as the document grows).
//
// Two extra modes, run alone because they look at the whole process:
//   dfe_xml_bench --memoria MB   parses a legal document of about MB megabytes, visits every item
//                                and prints the peak resident memory before and after;
//   dfe_xml_bench --hostil N     times the refusal (or parse) of one element with N attributes.
#include "dfe/McDFeException.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlWriter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <libxml/parser.h>
#include <sys/resource.h>

namespace {

using T = TTipoCampoXml;

// A minimal concrete writer: it produces a root with m_itens children of ten fields each, enough
// to exercise the field formatting and the node tree without a full NF-e model.
class Escritor : public TMcXmlWriter {
  public:
    explicit Escritor(int itens) : m_itens(itens) {}

    bool GerarXml() override {
        auto raiz =
            CreateElement(QStringLiteral("NFe"), QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
        for (int i = 0; i < m_itens; ++i) {
            // The parent owns the new node and det only points to it, so it stays usable while
            // raiz is being filled.
            TMcXmlNode* det = raiz->AddChild(QStringLiteral("det"));
            det->SetAttribute(QStringLiteral("nItem"), QString::number(i + 1));
            det->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("I02"), QStringLiteral("cProd"), 1,
                                            60, 1, QStringLiteral("PROD%1").arg(i)));
            det->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("I04"), QStringLiteral("xProd"), 1,
                                            120, 1, QStringLiteral("Produto de teste número %1").arg(i)));
            det->AppendChild(AdicionarCampo(T::tcxInteiro, QStringLiteral("I05"), QStringLiteral("NCM"), 8, 8,
                                            1, 22030000));
            det->AppendChild(
                AdicionarCampo(T::tcxInteiro, QStringLiteral("I08"), QStringLiteral("CFOP"), 4, 4, 1, 5102));
            det->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("I09"), QStringLiteral("uCom"), 1, 6,
                                            1, QStringLiteral("UN")));
            // Currency counts ten-thousandths: raw 10000 is 1.0000. Adding i gives every item a
            // different value, so the formatting does not repeat one number.
            det->AppendChild(AdicionarCampo(T::tcxDecimal4, QStringLiteral("I10"), QStringLiteral("qCom"), 1,
                                            15, 1, Currency::fromRaw(10000 + i)));
            det->AppendChild(AdicionarCampo(T::tcxDecimal10, QStringLiteral("I10a"), QStringLiteral("vUnCom"),
                                            1, 21, 1, Currency::fromRaw(123456 + i)));
            // Raw 1234567 is 123.4567 and is written with two decimals, as 123.46 for the first
            // item.
            det->AppendChild(AdicionarCampo(T::tcxDecimal2, QStringLiteral("I11"), QStringLiteral("vProd"), 1,
                                            15, 1, Currency::fromRaw(1234567 + i)));
            det->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("I12"), QStringLiteral("cEANTrib"), 0,
                                            14, 1, QStringLiteral("SEM GTIN")));
            det->AppendChild(
                AdicionarCampo(T::tcxInteiro, QStringLiteral("I17b"), QStringLiteral("indTot"), 1, 1, 1, 1));
        }
        // Ownership of the whole tree passes to the document here, so raiz must not be used
        // afterwards.
        Document().SetRoot(std::move(raiz));
        return true;
    }

  protected:
    std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override {
        return std::make_unique<TMcXmlWriterOptions>();
    }

  private:
    int m_itens;
};

// The document has no content until GerarXml sets its root, so saving comes second. The bytes are
// returned by value and outlive the writer.
QByteArray escrever(int itens) {
    Escritor w(itens);
    w.GerarXml();
    return w.Document().SaveToUtf8();
}

// Reports time per item. The rate flag multiplies the item count by the iterations and divides by
// the time, and the invert flag turns that over: 50 items over 1000 iterations in one second are
// 50 000 items per second, shown as 20 microseconds each. As the library applies the iterations
// itself, one call after the loop is enough.
void porItem(benchmark::State& state, int itens) {
    state.counters["por_item"] = benchmark::Counter(itens, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

void BM_Escrever(benchmark::State& state) {
    const int itens = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(escrever(itens));
    porItem(state, itens);
    // Writes the document once more, outside the timing, just to learn its size.
    state.counters["bytes"] = static_cast<double>(escrever(itens).size());
}
BENCHMARK(BM_Escrever)->Arg(50)->Arg(990)->Unit(benchmark::kMicrosecond);

// Visits each det and reads two of its fields, one decimal and one text, so that the cost of
// reaching and converting content is included. The document must already be loaded, as the root is
// used without a check. The returned sum gives callers a value to consume, which keeps the reads
// from being discarded.
int64_t lerItens(const TMcXmlDocument& d) {
    int64_t soma = 0;
    for (TMcXmlNode* det : d.Root()->Children().FindAll(QStringLiteral("det"))) {
        soma +=
            LerConteudoNo(det->Children().Find(QStringLiteral("vProd")), T::tcxDecimal2).toCurrency().raw();
        benchmark::DoNotOptimize(LerConteudoNo(det->Children().Find(QStringLiteral("xProd")), T::tcxTexto));
    }
    return soma;
}

void BM_Ler(benchmark::State& state) {
    const int itens = static_cast<int>(state.range(0));
    const QByteArray xml = escrever(itens);
    for (auto _ : state) {
        // Declared inside the loop, so creating and destroying the model are timed together with
        // parsing and reading.
        TMcXmlDocument d;
        d.LoadFromXml(xml);
        benchmark::DoNotOptimize(lerItens(d));
    }
    porItem(state, itens);
}
BENCHMARK(BM_Ler)->Arg(50)->Arg(990)->Unit(benchmark::kMicrosecond);

// Left in kilobytes, the Linux unit, because callers subtract readings before converting. The
// value is a peak and cannot go down.
long picoKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The same shape as the writer's output, built as plain text so that writing costs no memory of its own.
QByteArray textoGrande(int itens) {
    QByteArray xml("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">");
    xml.reserve(itens * 260 + 64);
    for (int i = 0; i < itens; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<det nItem=\"" + QByteArray::number(i + 1) + "\"><cProd>PROD" + n +
               "</cProd><xProd>Produto de teste numero " + n +
               "</xProd><NCM>22030000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</"
               "qCom><vUnCom>12.3456000000</vUnCom>"
               "<vProd>123.46</vProd><cEANTrib>SEM GTIN</cEANTrib><indTot>1</indTot></det>";
    }
    return xml + "</NFe>";
}

// Compares the peak after three stages: text built, libxml2 alone, full model. Because a peak
// never falls, the order matters: the smaller consumer goes first, and the model's figure can
// never be below the parser's. Both increases are counted from the same starting point, so the
// input text is left out of them.
int memoria(int megabytes) {
    // 3900 items of about 255 bytes make some 994 500 bytes, close to one megabyte; an argument of
    // 10 gives 39 000 items.
    const QByteArray xml = textoGrande(megabytes * 3900); // an item takes about 255 bytes
    const long inicio = picoKb();
    {
        // libxml2 alone, as the model parses it.
        xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NODICT);
        // Freed before the model is loaded, so that the two trees are not alive at the same time
        // and do not add up in the peak.
        xmlFreeDoc(doc);
    }
    const long parser = picoKb();
    // The clock covers the model's parsing and the visit to every item, but not the libxml2 run
    // above.
    const auto t0 = std::chrono::steady_clock::now();
    TMcXmlDocument d;
    d.LoadFromXml(xml);
    const int64_t soma = lerItens(d); // every item visited: its wrappers made
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const long modelo = picoKb();
    // The sum is used in the last argument so that the visit has a visible result; it adds at most
    // a trailing space to the line.
    std::printf("documento %.1f MB: libxml2 sozinho +%ld MB; modelo lido e percorrido +%ld MB em %.0f ms%s\n",
                xml.size() / 1e6, (parser - inicio) / 1024, (modelo - inicio) / 1024, ms, soma ? "" : " ");
    return 0;
}

// Builds a single element whose attribute names are all different, so a refusal cannot come from a
// repeated name. With 3 the text is <r a0="1" a1="1" a2="1"/>.
int hostil(int atributos) {
    QByteArray xml("<r");
    xml.reserve(atributos * 12 + 16);
    for (int i = 0; i < atributos; ++i)
        xml += " a" + QByteArray::number(i) + "=\"1\"";
    xml += "/>";
    // Started after the text is complete, so only the model's work is timed.
    const auto t0 = std::chrono::steady_clock::now();
    const char* resultado = "lido";
    try {
        TMcXmlDocument d;
        d.LoadFromXml(xml);
    } catch (const EMcException&) {
        // Only the library's own exception counts as a refusal; any other type would leave the
        // function. Either way the document has been destroyed by the time the clock is read, so
        // releasing it is included.
        resultado = "recusado";
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%d atributos (%.1f MB): %s em %.1f ms, pico de memória %ld MB\n", atributos,
                xml.size() / 1e6, resultado, ms, picoKb() / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The special modes are checked before the benchmark library sees the arguments and return
    // without running any benchmark, which would disturb the process-wide peak. They need exactly
    // one value; with any other count, control falls through to the normal benchmarks. A value
    // that is not a number is read by atoi as 0, giving an element with no items or attributes.
    if (argc == 3 && std::strcmp(argv[1], "--memoria") == 0)
        return memoria(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--hostil") == 0)
        return hostil(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
