// The tag processor on its own: lookup, single and block tags, nesting, ignored blocks, settings.
#include "devices/posprinter/McTagProcessor.h"
#include "tests/devices/posprinter/ImpressoraTeste.h"

#include <gtest/gtest.h>

namespace {

class TagProcessorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        p.AdicionarTags({"<n>", "</n>", "</ce>"}, {QStringLiteral("Liga Negrito")}, false);
        p.AdicionarTags({"<ce>", "<ignorar_tags>"}, {}, true);
        p.OnTraduzirTag = [this](const QByteArray& t, QByteArray& r) {
            simples << t;
            r = "[" + t.mid(1, t.size() - 2) + "]";
        };
        p.OnTraduzirTagBloco = [this](const QByteArray& t, const QByteArray& c, QByteArray& r) {
            blocos << t + "|" + c + "|" + r;
            r = "{" + c + "}";
        };
        p.OnAdicionarComando = [this](const QByteArray& c) { pecas << c; };
    }
    TMcTagProcessor p;
    QList<QByteArray> simples, blocos, pecas;
};

TEST_F(TagProcessorTest, NomeNormalizado) {
    const char* casos[][2] = {{"n", "<n>"}, {"  <N>\t", "<n>"}, {"/CE", "</ce>"}, {"<Qrcode", "<qrcode>"}};
    for (const auto& c : casos) {
        TMcTag t;
        t.SetNome(c[0]);
        EXPECT_EQ(t.Nome(), QByteArray(c[1])) << c[0];
    }
    EXPECT_EQ(p.Tags().AcharTag("<N>")->Ajuda, QStringLiteral("Liga Negrito"));
    EXPECT_TRUE(p.Tags().AcharTag("</n>")->Ajuda.isEmpty());
    EXPECT_EQ(p.Tags().AcharTag("<x>"), nullptr);
}

TEST_F(TagProcessorTest, TextoSemTagVoltaIgualNumaPeca) {
    EXPECT_EQ(p.DecodificarTagsFormatacao("Total 10,00"), QByteArray("Total 10,00"));
    EXPECT_EQ(pecas, QList<QByteArray>{"Total 10,00"});
    EXPECT_EQ(p.NivelDecodificacao(), 0);
}

TEST_F(TagProcessorTest, MaiusculasENaoRegistradas) {
    EXPECT_EQ(p.DecodificarTagsFormatacao("a<N>b<X>c</n>"), QByteArray("a[n]b<x>c[/n]"));
    EXPECT_EQ(pecas, (QList<QByteArray>{"a", "[n]", "b", "<x>", "c", "[/n]"}));
}

TEST_F(TagProcessorTest, MenorSemMaiorETextoSoltos) {
    EXPECT_EQ(p.DecodificarTagsFormatacao("1 < 2 e <n"), QByteArray("1 < 2 e <n"));
    EXPECT_EQ(p.DecodificarTagsFormatacao("a < b <n>c"), QByteArray("a < b [n]c"));
    EXPECT_EQ(p.DecodificarTagsFormatacao("<>"), QByteArray("<>"));
}

TEST_F(TagProcessorTest, BlocosAninhadosFechamPeloPrimeiro) {
    // The first </ce> closes the outer block; the inner <ce> has no closing tag of its own and vanishes.
    EXPECT_EQ(p.DecodificarTagsFormatacao("<ce>A<ce>B</ce>C</ce>"), QByteArray("{AB}C[/ce]"));
    EXPECT_EQ(pecas, (QList<QByteArray>{"{AB}", "C", "[/ce]"}));
    // the event sees the decoded content and the result preset to the raw content
    EXPECT_EQ(blocos, QList<QByteArray>{"<ce>|AB|A<ce>B"});
}

TEST_F(TagProcessorTest, BlocoSemFechamentoEBlocoVazio) {
    EXPECT_EQ(p.DecodificarTagsFormatacao("<ce>texto <n>x"), QByteArray("texto [n]x"));
    blocos.clear();
    EXPECT_EQ(p.DecodificarTagsFormatacao("<ce></ce>"), QByteArray("{}"));
    EXPECT_EQ(blocos, QList<QByteArray>{"<ce>||"});
}

TEST_F(TagProcessorTest, IgnorarTagsMantemConteudo) {
    EXPECT_EQ(p.DecodificarTagsFormatacao("<ignorar_tags><n>palavra</n></ignorar_tags>!"),
              QByteArray("<n>palavra</n>!"));
    EXPECT_TRUE(simples.isEmpty());
    EXPECT_TRUE(blocos.isEmpty());
    EXPECT_EQ(pecas, (QList<QByteArray>{"<n>palavra</n>", "!"}));
}

TEST_F(TagProcessorTest, ChavesTraduzirEIgnorar) {
    p.TraduzirTags = false;
    EXPECT_EQ(p.DecodificarTagsFormatacao("<n>x<ce>y</ce>"), QByteArray("<n>x<ce>y</ce>"));
    EXPECT_TRUE(pecas.isEmpty());
    p.TraduzirTags = true;
    p.IgnorarTags = true;
    EXPECT_EQ(p.DecodificarTagsFormatacao("<n>x</n><ce>y<n></ce><z>"), QByteArray("xy<n><z>"));
    EXPECT_TRUE(simples.isEmpty());
}

TEST_F(TagProcessorTest, ErroNoEventoRestauraNivel) {
    p.OnTraduzirTag = [](const QByteArray&, QByteArray&) { throw std::runtime_error("falha"); };
    EXPECT_THROW(p.DecodificarTagsFormatacao("<ce>a<n></ce>"), std::runtime_error);
    EXPECT_EQ(p.NivelDecodificacao(), 0);
}

QByteArray vezes(const QByteArray& pedaco, int n) {
    QByteArray r;
    for (int i = 0; i < n; ++i)
        r += pedaco;
    return r;
}

// Hostile tag soups: unclosed and nested blocks, stray "<" and ">" in bulk. Each must be scanned a
// bounded number of times (an unclosed block used to rescan the rest of the text: 40 000 of them took
// minutes), and the small form of each gives its exact output.
TEST_F(TagProcessorTest, SopaDeTagsEmTempoLinear) {
    struct Caso {
        const char* nome;
        std::function<QByteArray(int)> texto;
        QByteArray pequeno; // texto(3)
    };
    const QList<Caso> casos = {
        {"blocos sem fechamento", [](int n) { return vezes("<ce>", n); }, ""},
        {"blocos e texto sem fechamento", [](int n) { return vezes("<CE>a<n>", n); }, "a[n]a[n]a[n]"},
        {"um fechamento no fim", [](int n) { return vezes("<ce>a<n>", n) + "</ce>"; }, "{a[n]a[n]a[n]}"},
        {"fechamentos sem abertura", [](int n) { return vezes("</ce>", n); }, "[/ce][/ce][/ce]"},
        {"ignorar sem fechamento", [](int n) { return vezes("<ignorar_tags><ce>x", n); }, "xxx"},
        {"menores soltos", [](int n) { return vezes("<", n) + "n>" + vezes("<", n); }, "<<[n]<<<"},
        {"maiores soltos", [](int n) { return vezes(">", n) + "<n" + vezes(">", n); }, ">>>[n]>>"},
        {"blocos aninhados",
         [](int n) { return vezes("<ce><ignorar_tags>", n) + vezes("</ignorar_tags></ce>", n); },
         "{<ce><ignorar_tags><ce><ignorar_tags>}</ignorar_tags>[/ce]</ignorar_tags>[/ce]"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(p.DecodificarTagsFormatacao(c.texto(3)), c.pequeno);
        const QByteArray grande = c.texto(40000);
        const qint64 antes = p.BytesExaminados();
        const qint64 inicio = TempoCpuMs();
        p.DecodificarTagsFormatacao(grande);
        EXPECT_LT(TempoCpuMs() - inicio, 2000); // minutes before, when unclosed blocks rescanned
        // the outer text once, and each closed block's content once more
        EXPECT_LE(p.BytesExaminados() - antes, 2 * grande.size());
        EXPECT_EQ(p.NivelDecodificacao(), 0);
    }
}

} // namespace
