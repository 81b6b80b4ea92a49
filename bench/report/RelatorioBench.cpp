// Time and memory of the report engine: a 5,000-row A4 report grouped on three levels, written as PDF,
// and a 300-item receipt on an 80 mm roll. Peak memory is the process's maximum resident size.
#include "platform/report/Formatacao.h"
#include "platform/report/Relatorio.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace relatorio;

namespace {

// Times the report engine from the building of a report to the PDF bytes in a QBuffer. Each
// iteration makes a new Relatorio, adds its bands and fields, and hands it to salvarPdf; one
// report takes its rows from a table, the other from a hook that is asked for record after record.
// What the hooks capture must live until salvarPdf returns. The counters keep the PDF size of the
// last iteration and the peak memory of the process.
double PicoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    // Linux gives ru_maxrss in kilobytes, so 51200 becomes 50 MB. The value never falls, so a
    // benchmark also reports the peak of those run before it.
    return uso.ru_maxrss / 1024.0;
}

Rotulo* Rot(Banda* b, const QString& t, double x, double w) {
    auto* r = b->adicionar<Rotulo>();
    r->setGeometria(x, 1, w, 14);
    r->setTexto(t);
    return r;
}

CampoDados* Campo(Banda* b, const QString& campo, double x, double w, const QString& mascara = {}) {
    auto* c = b->adicionar<CampoDados>();
    c->setCampo(campo);
    c->setMascara(mascara);
    c->setGeometria(x, 1, w, 14);
    return c;
}

void RelatorioAgrupado(benchmark::State& estado) {
    TabelaDados dados({"ESTADO", "CIDADE", "CLIENTE", "DOC", "DATA", "VALOR"});
    // Integer division nests the levels and keeps the rows of a group together: row 1234 falls in
    // UF1, CIDADE 12, CLIENTE 123. That makes 5 states, 50 cities and 500 clients of ten rows,
    // each with its own header and footer.
    for (int i = 0; i < 5000; ++i)
        dados.adicionarLinha({QStringLiteral("UF%1").arg(i / 1000), QStringLiteral("CIDADE %1").arg(i / 100),
                              QStringLiteral("CLIENTE %1").arg(i / 10), i, QDate(2026, 1, 1).addDays(i % 365),
                              QVariant::fromValue(Currency::fromRaw(12345 + i))});
    qint64 bytes = 0;
    size_t paginas = 0;
    for (auto _ : estado) {
        Relatorio rel;
        rel.setFonteDados(&dados);
        const double w = rel.larguraUtil();
        auto* info = rel.adicionarBanda(TipoBanda::CabecalhoPagina, 18)->adicionar<InfoSistema>();
        info->setTipo(TipoInfoSistema::PaginaDeTotal);
        info->setGeometria(w - 100, 0, 100, 14);
        Rot(rel.adicionarBanda(TipoBanda::Titulo, 24), QStringLiteral("VENDAS"), 0, 200);
        Banda* colunas = rel.adicionarBanda(TipoBanda::CabecalhoColuna, 16);
        Rot(colunas, QStringLiteral("Documento"), 0, 100);
        Rot(colunas, QStringLiteral("Data"), 120, 100);
        Rot(colunas, QStringLiteral("Valor"), w - 100, 100);
        // Groups go in from the outermost level to the innermost, matching how the rows nest.
        for (const char* nivel : {"ESTADO", "CIDADE", "CLIENTE"}) {
            Grupo* g = rel.adicionarGrupo(QString::fromLatin1(nivel));
            Campo(g->adicionarCabecalho(16), QString::fromLatin1(nivel), 0, 300);
            auto* soma = g->adicionarRodape(16)->adicionar<Resultado>();
            soma->setCampo(QStringLiteral("VALOR"));
            soma->setPrefixo(QStringLiteral("Total: R$ "));
            soma->setGeometria(w - 200, 1, 200, 14);
            soma->setAlinhamentoTexto(AlinhamentoTexto::Direita);
        }
        Banda* det = rel.adicionarBanda(TipoBanda::Detalhe, 15);
        Campo(det, QStringLiteral("DOC"), 0, 100, QStringLiteral("000000"));
        Campo(det, QStringLiteral("DATA"), 120, 100);
        Campo(det, QStringLiteral("VALOR"), w - 100, 100, QStringLiteral("#,##0.00"))
            ->setAlinhamentoTexto(AlinhamentoTexto::Direita);
        // The band carries its colour over from the previous row, so flipping it here shades every
        // other row.
        det->antesImprimir = [](Banda& b, bool&) {
            b.setCorFundo(b.corFundo().isValid() ? QColor() : QColor(0xEE, 0xEE, 0xEE));
        };
        auto* geral = rel.adicionarBanda(TipoBanda::Resumo, 20)->adicionar<Resultado>();
        geral->setCampo(QStringLiteral("VALOR"));
        geral->setGeometria(w - 200, 1, 200, 14);
        Rot(rel.adicionarBanda(TipoBanda::RodapePagina, 16), QStringLiteral("Mercanta"), 0, 200);
        QBuffer saida;
        rel.salvarPdf(&saida);
        bytes = saida.size();
        paginas = rel.paginas().size();
    }
    estado.counters["paginas"] = double(paginas);
    estado.counters["pdf_kb"] = bytes / 1024.0;
    estado.counters["pico_mb"] = PicoMemoriaMb();
}
BENCHMARK(RelatorioAgrupado)->Unit(benchmark::kMillisecond);

void Cupom80mm(benchmark::State& estado) {
    qint64 bytes = 0;
    for (auto _ : estado) {
        Relatorio rel;
        rel.pagina().definirPersonalizado(80, 297);
        rel.pagina().alturaIlimitada = true;
        rel.pagina().margemEsquerda = rel.pagina().margemDireita = 2;
        // Read after the paper size and margins are set, since the positions below derive from it.
        const double w = rel.larguraUtil();
        int item = 0;
        SubDetalhe* itens = rel.adicionarSubDetalhe();
        // Each read stores the record number in item, which the print hook below turns into texts.
        // Records up to 300 are accepted and 301 ends the list.
        itens->aoLerRegistro = [&item](int registro) {
            item = registro;
            return registro <= 300;
        };
        Banda* linha = itens->adicionarBanda(TipoBanda::Detalhe, 12);
        auto* desc = Rot(linha, {}, 0, w - 60);
        auto* valor = Rot(linha, {}, w - 60, 60);
        valor->setAlinhamentoTexto(AlinhamentoTexto::Direita);
        linha->antesImprimir = [&](Banda&, bool&) {
            // Both %1 marks take the same argument: item 7 prints 007 near the start and again at
            // the end. Its value is raw 7000, or 0.70.
            desc->setTexto(
                QStringLiteral("%1 7891234567895 PRODUTO DE TESTE %1").arg(item, 3, 10, QChar(u'0')));
            valor->setTexto(FormatarMascara(Currency::fromRaw(item * 1000), QStringLiteral(",0.00")));
        };
        auto* qr = rel.adicionarBanda(TipoBanda::Resumo, 160)->adicionar<QRCode>();
        // Centred in the usable width; 5 above plus 150 high fits the band of 160.
        qr->setGeometria((w - 150) / 2, 5, 150, 150);
        qr->setTexto(QStringLiteral(
            "https://www.nfce.fazenda.sp.gov.br/qrcode?p=35241012345678000199650010000001231234567890|2|1"));
        QBuffer saida;
        rel.salvarPdf(&saida);
        bytes = saida.size();
    }
    estado.counters["pdf_kb"] = bytes / 1024.0;
    estado.counters["pico_mb"] = PicoMemoriaMb();
}
BENCHMARK(Cupom80mm)->Unit(benchmark::kMillisecond);

} // namespace

// The platform must be chosen before QApplication is constructed. A value already in the
// environment wins; otherwise offscreen is used, which needs no display.
int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
