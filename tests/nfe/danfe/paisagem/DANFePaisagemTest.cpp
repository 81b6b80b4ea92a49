// The landscape A4 DANFE: PDFs under test-artifacts/danfe/paisagem beside the XML they printed, read
// back with pdfinfo, pdftotext (texts and word positions) and zbarimg; the stub beside the bands of
// page 1 only, the status marks, the duplicatas and payments rows, the item columns and the choice of
// the layout by the printer's kind or the note's own print type.
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/danfe/McNFeDANFeRLPaisagem.h"
#include "platform/report/MedidorTexto.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/RelatorioSobreposicao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace nfe;
using namespace testedanfe;
using namespace testerelatorio;

namespace {

const QString kPasta = QStringLiteral("paisagem");

QString Normalizar(QString texto) {
    return texto.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

QString Pdf(TMcNFe& componente, TMcNFeDANFeRL& impressora, TNFe& nota) {
    impressora.SetTipoDANFE(TMcTipoImpressao::tiPaisagem);
    return PdfDANFe(componente, impressora, nota, kPasta);
}

int Paginas(const QString& pdf) {
    return CampoInfo(InfoPdf(pdf), QStringLiteral("Pages")).toInt();
}

// The words of a page with their left edges in points, in reading order.
std::vector<std::pair<double, QString>> Palavras(const QString& pdf, int pagina) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
             QString::number(pagina), pdf, QStringLiteral("-")});
    p.waitForFinished();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression palavraRe(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::vector<std::pair<double, QString>> palavras;
    for (auto it = palavraRe.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        palavras.push_back({m.captured(1).toDouble(), m.captured(2)});
    }
    return palavras;
}

// The left edge of the first word equal to palavra and followed by seguinte; -1 when absent.
double XDaPalavra(const QString& pdf, int pagina, const QString& palavra, const QString& seguinte) {
    const auto palavras = Palavras(pdf, pagina);
    for (size_t i = 0; i + 1 < palavras.size(); ++i)
        if (palavras[i].second == palavra.toHtmlEscaped() &&
            palavras[i + 1].second == seguinte.toHtmlEscaped())
            return palavras[i].first;
    return -1;
}

// Left edges of the item descriptions ("PRODUTO DE TESTE n") and of their NCM values on a page.
std::vector<double> XsDosItens(const QString& pdf, int pagina, bool ncm) {
    const auto palavras = Palavras(pdf, pagina);
    std::vector<double> xs;
    for (size_t i = 0; i + 2 < palavras.size(); ++i)
        if (ncm ? palavras[i].second == QStringLiteral("61091000")
                : palavras[i].second == QStringLiteral("PRODUTO") &&
                      palavras[i + 1].second == QStringLiteral("DE") &&
                      palavras[i + 2].second == QStringLiteral("TESTE"))
            xs.push_back(palavras[i].first);
    return xs;
}

TEST(DANFePaisagem, OnePageNoteOnALandscapePage) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 3, 2001);
    nota.Emit.EnderEmit.xCpl = QStringLiteral("SALA 2");
    TMcNFeDANFeRL impressora;
    impressora.Sistema = QStringLiteral("Mercanta");
    impressora.Usuario = QStringLiteral("CAIXA 1");
    const QString pdf = Pdf(componente, impressora, nota);
    EXPECT_EQ(pdf, QDir(PastaArtefatos(kPasta)).filePath(Chave(nota) + QStringLiteral("-nfe.pdf")));
    ASSERT_TRUE(
        QFile::exists(QDir(PastaArtefatos(kPasta)).filePath(Chave(nota) + QStringLiteral("-nfe.xml"))));

    const QString info = InfoPdf(pdf);
    const QString tamanho = CampoInfo(info, QStringLiteral("Page size"));
    EXPECT_TRUE(tamanho.startsWith(QStringLiteral("841.89 x 595.27")) ||
                tamanho.startsWith(QStringLiteral("842 x 595")))
        << tamanho.toStdString();
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")), QStringLiteral("DANFE - Nota fiscal nº 000.002.001"));
    EXPECT_EQ(Paginas(pdf), 1);
    const QString texto = Normalizar(TextoPdf(pdf));
    for (const char* t : {"DANFE",
                          "DOCUMENTO AUXILIAR DA",
                          "NOTA FISCAL ELETRÔNICA",
                          "Nº 000.002.001",
                          "SÉRIE 1",
                          "CHAVE DE ACESSO",
                          "Consulta de autenticidade no portal nacional da NF-e",
                          "www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora",
                          "PROTOCOLO DE AUTORIZAÇÃO DE USO",
                          "135260000054321 10/03/2026 14:31:02",
                          "VENDA DE MERCADORIA",
                          "EMPRESA TESTE LTDA",
                          "RUA DAS FLORES, 100 SALA 2 - CENTRO CEP:01001-000 - SAO PAULO - SP",
                          "TEL: (11)3333-4444",
                          "11.222.333/0001-81",
                          "CLIENTE TESTE LTDA",
                          "11.444.777/0001-61",
                          "AVENIDA PAULISTA, 1000",
                          "01310-100",
                          "DADOS DA FATURA",
                          "FAT-123",
                          "10/04/2026",
                          "VALOR TOTAL DA NOTA",
                          "VALOR TOTAL DOS PRODUTOS",
                          "TRANSPORTADORA TESTE",
                          "ABC1D23",
                          "CAIXA",
                          "13,750",
                          "DADOS DO PRODUTO / SERVIÇOS",
                          "PRODUTO DE TESTE 1",
                          "PRODUTO DE TESTE 3",
                          "61091000",
                          "5102",
                          "INFORMAÇÕES COMPLEMENTARES",
                          "RESERVADO AO FISCO",
                          "DATA / HORA DA IMPRESSÃO:",
                          "CAIXA 1",
                          "Mercanta"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // the key printed in groups of four, the totals with the Brazilian separators
    QString grupos;
    for (int i = 0; i < 44; i += 4)
        grupos += Chave(nota).mid(i, 4) + u' ';
    EXPECT_TRUE(texto.contains(grupos.trimmed()));
    EXPECT_TRUE(texto.contains(nfe::danfe::Valor(nota.Total.ICMSTot.vNF)));
    EXPECT_FALSE(texto.contains(QStringLiteral(" - CEP:")));
    // the stub reads across page 1's strip; the page counter is "FL. 1" over "/1"
    const QString sem = TextoPdf(pdf).remove(QRegularExpression(QStringLiteral("\\s+")));
    for (const char* t : {"RECEBEMOSDEEMPRESATESTELTDAOSPRODUTOS", "DATADERECEBIMENTO",
                          "IDENTIFICAÇÃOEASSINATURADORECEBEDOR", "DEST./REM.:CLIENTETESTELTDA", "FL.1/1"})
        EXPECT_TRUE(sem.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texto.contains(QStringLiteral("CONTINUAÇÃO")));
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(Chave(nota)));
}

// Several pages: the stub only on page 1 (at the left, or at the right with prRodape), the bands of
// later pages starting at the margin, every item once and in order.
struct CasoCanhoto {
    TPosRecibo posicao;
    bool esquerda;
};

class DANFePaisagemPaginas : public testing::TestWithParam<CasoCanhoto> {};

TEST_P(DANFePaisagemPaginas, StubOnPageOneOnlyAndFullWidthAfter) {
    const CasoCanhoto& caso = GetParam();
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 120, 2100 + int(caso.posicao));
    TMcNFeDANFeRL impressora;
    impressora.PosCanhoto = caso.posicao;
    const QString pdf = Pdf(componente, impressora, nota);
    const int n = Paginas(pdf);
    ASSERT_GE(n, 2);
    const QString p1 = Normalizar(TextoPdf(pdf, 1, 1));
    EXPECT_TRUE(p1.contains(QStringLiteral("RECEBEMOS DE")));
    EXPECT_TRUE(p1.contains(QStringLiteral("DESTINATÁRIO")));
    EXPECT_TRUE(p1.contains(QStringLiteral("DADOS DO PRODUTO / SERVIÇOS")));
    // margin: 6 mm (17 pt); the stub strip and its cut line: 73 px (54.75 pt)
    const double margem = 6 * 72 / 25.4, faixa = 73 * 0.75;
    const double titulo1 = XDaPalavra(pdf, 1, QStringLiteral("DADOS"), QStringLiteral("DO"));
    const double recebemos = XDaPalavra(pdf, 1, QStringLiteral("RECEBEMOS"), QStringLiteral("DE"));
    ASSERT_GE(titulo1, 0);
    ASSERT_GE(recebemos, 0);
    if (caso.esquerda) {
        EXPECT_NEAR(titulo1, margem + faixa, 3);
        EXPECT_LT(recebemos, margem + faixa);
    } else {
        EXPECT_NEAR(titulo1, margem, 3);
        EXPECT_GT(recebemos, 842 - 5.1 * 72 / 25.4 - faixa);
    }
    for (int p = 2; p <= n; ++p) {
        const QString t = Normalizar(TextoPdf(pdf, p, p));
        EXPECT_TRUE(t.contains(QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("CHAVE DE ACESSO"))) << p;
        EXPECT_FALSE(t.contains(QStringLiteral("RECEBEMOS"))) << p;
        EXPECT_FALSE(t.contains(QStringLiteral("RECEBIMENTO"))) << p;
        EXPECT_FALSE(t.contains(QStringLiteral("INFORMAÇÕES COMPLEMENTARES"))) << p;
        EXPECT_FALSE(t.contains(QStringLiteral("DESTINATÁRIO"))) << p;
        const QString sem = TextoPdf(pdf, p, p).remove(QRegularExpression(QStringLiteral("\\s+")));
        EXPECT_TRUE(sem.contains(QStringLiteral("FL.%1/%2").arg(p).arg(n))) << p;
        // every item line of the page in the same columns, the first one too (it was laid out while
        // page 1 still had the stub)
        for (bool ncm : {false, true}) {
            const std::vector<double> xs = XsDosItens(pdf, p, ncm);
            ASSERT_FALSE(xs.empty()) << p;
            for (double x : xs)
                EXPECT_NEAR(x, xs.back(), 1) << p << (ncm ? " NCM" : " description");
        }
        // the bands take the freed width: the item title starts at the margin
        EXPECT_NEAR(XDaPalavra(pdf, p, QStringLiteral("CONTINUAÇÃO"), QStringLiteral("DOS")), margem, 3) << p;
    }
    const QString tudo = Normalizar(TextoPdf(pdf));
    int desde = 0;
    for (int i = 1; i <= 120; ++i) {
        const int pos = tudo.indexOf(QStringLiteral("PRODUTO DE TESTE %1 ").arg(i), desde);
        ASSERT_GE(pos, 0) << i;
        desde = pos;
    }
    EXPECT_TRUE(CodigosNaPagina(pdf, n).contains(Chave(nota)));
}

INSTANTIATE_TEST_SUITE_P(Canhoto, DANFePaisagemPaginas,
                         testing::Values(CasoCanhoto{TPosRecibo::prCabecalho, true},
                                         CasoCanhoto{TPosRecibo::prEsquerda, true},
                                         CasoCanhoto{TPosRecibo::prRodape, false}),
                         [](const testing::TestParamInfo<CasoCanhoto>& info) {
                             return std::string(info.param.posicao == TPosRecibo::prRodape     ? "Rodape"
                                                : info.param.posicao == TPosRecibo::prEsquerda ? "Esquerda"
                                                                                               : "Cabecalho");
                         });

// Where page 1's stub frame stands, measured from the paper's left edge (default margins: 6 mm left, 5.1 mm
// right): 26 px in when it heads the page, at the margin in the design's place, at the right after the
// bands and the cut line; the bands start right after the cut line when the stub is at the left.
struct CasoPosicaoCanhoto {
    TPosRecibo posicao;
    double canhoto;  // left edge of the stub's frame
    double emitente; // left edge of the issuer's box
};

class DANFePaisagemPosicaoCanhoto : public testing::TestWithParam<CasoPosicaoCanhoto> {};

TEST_P(DANFePaisagemPosicaoCanhoto, StubAndBandsWhereTheSettingPutsThem) {
    const CasoPosicaoCanhoto& caso = GetParam();
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 2, 2150 + int(caso.posicao));
    TMcNFeDANFeRL impressora;
    impressora.PosCanhoto = caso.posicao;
    impressora.SetTipoDANFE(TMcTipoImpressao::tiPaisagem);
    TfrlDANFeRLPaisagem form(impressora, nota);
    ASSERT_TRUE(form.RLNFe().preparar());
    const relatorio::PaginaPreparada& p1 = form.RLNFe().paginas().front();
    // The stub's frame: the rectangle as wide as the stub and as tall as the printable page; frames are
    // drawn half a pen inside their boxes.
    std::vector<double> canhotos, caixas;
    for (const relatorio::Elemento& e : p1.elementos)
        if (e.tipo == relatorio::Elemento::Tipo::Retangulo && e.caneta.style() != Qt::NoPen) {
            if (std::abs(e.ret.width() + 1 - TfrlDANFeRLPaisagem::kLarguraCanhoto) < 0.01 &&
                e.ret.height() > 600)
                canhotos.push_back(e.ret.left());
            else
                caixas.push_back(e.ret.left());
        }
    ASSERT_EQ(canhotos.size(), 1u);
    EXPECT_NEAR(canhotos[0], caso.canhoto + 0.5, 0.01);
    ASSERT_FALSE(caixas.empty());
    EXPECT_NEAR(*std::min_element(caixas.begin(), caixas.end()), caso.emitente + 0.5, 0.01);
}

const double kMargemPx = 6 / 25.4 * 96;
const double kLarguraUtilPx = (297 - 6 - 5.1) / 25.4 * 96;

INSTANTIATE_TEST_SUITE_P(
    Canhoto, DANFePaisagemPosicaoCanhoto,
    testing::Values(CasoPosicaoCanhoto{TPosRecibo::prCabecalho, 26, 26 + 73},
                    CasoPosicaoCanhoto{TPosRecibo::prEsquerda, kMargemPx, kMargemPx + 73},
                    CasoPosicaoCanhoto{TPosRecibo::prRodape, kMargemPx + kLarguraUtilPx - 57, kMargemPx}),
    [](const testing::TestParamInfo<CasoPosicaoCanhoto>& info) {
        return std::string(info.param.posicao == TPosRecibo::prRodape     ? "Rodape"
                           : info.param.posicao == TPosRecibo::prEsquerda ? "Esquerda"
                                                                          : "Cabecalho");
    });

// The first instalment's number takes the width of its text, the others their column's; a number wider
// than the column keeps the column and prints inside it, clear of its date.
TEST(DANFePaisagem, FirstInstalmentNumberSizesItselfToItsText) {
    for (const QString& primeiro : {QStringLiteral("001"), QString(60, u'W')}) {
        TMcNFe componente;
        ConfigurarComponente(componente);
        TNFe& nota = NovaNFe(componente, 2, primeiro.size() == 3 ? 2160 : 2161);
        nota.Cobr.Dup[0]->nDup = primeiro;
        TMcNFeDANFeRL impressora;
        impressora.SetTipoDANFE(TMcTipoImpressao::tiPaisagem);
        TfrlDANFeRLPaisagem form(impressora, nota);
        ASSERT_TRUE(form.RLNFe().preparar());
        const relatorio::Elemento *numero1 = nullptr, *numero2 = nullptr, *data1 = nullptr;
        for (const relatorio::Elemento& e : form.RLNFe().paginas().front().elementos) {
            if (e.tipo != relatorio::Elemento::Tipo::Texto)
                continue;
            if (!numero1 && e.texto.size() >= 3 && primeiro.startsWith(e.texto))
                numero1 = &e;
            else if (e.texto == QStringLiteral("002"))
                numero2 = &e;
            else if (!data1 && e.texto == QStringLiteral("10/04/2026") && numero1 && !numero2)
                data1 = &e;
        }
        ASSERT_TRUE(numero1 && numero2 && data1) << primeiro.toStdString();
        EXPECT_NEAR(numero2->ret.width(), 70, 0.01);
        if (primeiro.size() == 3) {
            EXPECT_NEAR(numero1->ret.width(),
                        std::ceil(relatorio::MedidorTexto::largura(primeiro, numero1->fonte)) + 1, 1);
        } else {
            EXPECT_NEAR(numero1->ret.width(), 70, 0.01);
            EXPECT_LE(testsupport::CaixaPintada(*numero1).right(), testsupport::CaixaPintada(*data1).left());
        }
    }
}

QString TextoLongo(int caracteres) {
    QString r;
    for (int i = 1; r.size() < caracteres; ++i)
        r += QStringLiteral("OBS%1 ").arg(i, 4, 10, QChar(u'0'));
    return r.left(caracteres).trimmed();
}

// Additional data longer than its block continues after the items, on page 2 at the full width;
// with ExpandirDadosAdicionaisAuto the block grows instead, under the short side title.
TEST(DANFePaisagem, LongAdditionalData) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 2, 2601);
    nota.InfAdic.infCpl = TextoLongo(4000);
    TMcNFeDANFeRL impressora;
    const QString pdf = Pdf(componente, impressora, nota);
    ASSERT_EQ(Paginas(pdf), 2);
    const QString p1 = Normalizar(TextoPdf(pdf, 1, 1));
    EXPECT_FALSE(p1.contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_TRUE(p1.contains(QStringLiteral("OBS0001")));
    const QString p2 = Normalizar(TextoPdf(pdf, 2, 2));
    EXPECT_TRUE(p2.contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_FALSE(p2.contains(QStringLiteral("RECEBEMOS")));
    EXPECT_NEAR(XDaPalavra(pdf, 2, QStringLiteral("CONTINUAÇÃO"), QStringLiteral("DAS")),
                6 * 72 / 25.4 + 2.25, 3);
    const QString tudo = Normalizar(TextoPdf(pdf));
    const QStringList palavras = nota.InfAdic.infCpl.split(u' ', Qt::SkipEmptyParts);
    for (const QString& p : palavras)
        EXPECT_EQ(tudo.count(p + u' ') + (tudo.endsWith(p) ? 1 : 0), 1) << p.toStdString();

    TMcNFe outro;
    ConfigurarComponente(outro);
    TNFe& nota2 = NovaNFe(outro, 2, 2602);
    nota2.InfAdic.infCpl = TextoLongo(1500);
    TMcNFeDANFeRL expandir;
    expandir.ExpandirDadosAdicionaisAuto = true;
    const QString pdf2 = Pdf(outro, expandir, nota2);
    const QString t2 = Normalizar(TextoPdf(pdf2));
    EXPECT_FALSE(t2.contains(QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_TRUE(t2.contains(nota2.InfAdic.infCpl.split(u' ').last()));
    EXPECT_TRUE(t2.contains(QStringLiteral("ADIC.")));
}

// Preparing the same form again (a preview printed afterwards) gives the same pages, the homologation
// notice's strip under the additional data included.
TEST(DANFePaisagem, SecondPreparationGivesTheSamePages) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 60, 2701);
    nota.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    TMcNFeDANFeRL impressora;
    impressora.SetTipoDANFE(TMcTipoImpressao::tiPaisagem);
    impressora.AlternaCoresProdutos = true;
    TfrlDANFeRLPaisagem form(impressora, nota);
    const auto retratos = [&] {
        EXPECT_TRUE(form.RLNFe().preparar());
        std::vector<std::vector<QRectF>> paginas;
        for (const auto& p : form.RLNFe().paginas()) {
            paginas.emplace_back();
            for (const auto& e : p.elementos)
                paginas.back().push_back(e.ret.united(QRectF(e.linha.p1(), e.linha.p2())));
        }
        return paginas;
    };
    const auto primeira = retratos();
    ASSERT_GE(primeira.size(), 2u);
    EXPECT_EQ(retratos(), primeira);
}

struct CasoStatus {
    int cStat;
    bool cancelada; // the printer's Cancelada flag
    const char* status;
    int marcas; // how often the status text prints (label and grey band)
    bool protocolo;
    // A homologation note with additional data filling its memo (the memo growing with its text when
    // `expandir`): the notice prints on a strip of its own, over none of the memo's lines.
    bool homologacao = false;
    bool expandir = false;
};

class DANFePaisagemStatus : public testing::TestWithParam<CasoStatus> {};

TEST_P(DANFePaisagemStatus, MarkByStatus) {
    const CasoStatus& caso = GetParam();
    TMcNFe componente;
    ConfigurarComponente(componente);
    // A number of its own for each case (the PDFs stay, one per note).
    TNFe& nota = NovaNFe(componente, 2, 2700 + caso.cStat + (caso.cancelada ? 500 : 0));
    nota.procNFe.cStat = caso.cStat;
    if (caso.cStat == 0) {
        nota.procNFe.nProt.clear();
        nota.procNFe.dhRecbto = 0;
    }
    if (caso.cStat == 150)
        nota.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e, autorizacao fora de prazo");
    if (caso.homologacao) {
        nota.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
        nota.InfAdic.infCpl = TextoLongo(caso.expandir ? 1500 : 4000);
    }
    TMcNFeDANFeRL impressora;
    impressora.Cancelada = caso.cancelada;
    impressora.ExpandirDadosAdicionaisAuto = caso.expandir;
    const QString pdf = Pdf(componente, impressora, nota);
    const QString t = Normalizar(TextoPdf(pdf));
    if (*caso.status) {
        EXPECT_EQ(t.count(QString::fromUtf8(caso.status)), caso.marcas) << t.toStdString();
    }
    EXPECT_EQ(t.contains(QStringLiteral("135260000054321")), caso.protocolo);
    EXPECT_EQ(t.contains(QStringLiteral("PROTOCOLO DE")), caso.protocolo);
    EXPECT_EQ(t.contains(QStringLiteral("HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL")), caso.homologacao);
    if (caso.homologacao) {
        impressora.SetMcNFe(&componente);
        TfrlDANFeRLPaisagem form(impressora, nota);
        ASSERT_TRUE(form.RLNFe().preparar());
        const auto achados = testsupport::Sobreposicoes(form.RLNFe().paginas());
        EXPECT_TRUE(achados.empty()) << testsupport::ListaSobreposicoes(achados).toStdString();
    }
    // The key barcode prints in every status, and reads.
    EXPECT_EQ(CodigosNaPagina(pdf, 1), QStringList{Chave(nota)});
}

INSTANTIATE_TEST_SUITE_P(
    Situacoes, DANFePaisagemStatus,
    testing::Values(CasoStatus{100, false, "PROTOCOLO DE AUTORIZAÇÃO DE USO", 1, true},
                    CasoStatus{135, false, "NF-e CANCELADA", 1, true}, // the label only, no grey band
                    CasoStatus{101, false, "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO", 1, true},
                    CasoStatus{302, false, "NF-e DENEGADA", 2, true},
                    CasoStatus{100, true, "NF-e CANCELADA", 2, true},
                    CasoStatus{0, false, "NF-E NÃO ENVIADA PARA SEFAZ", 1, false},
                    CasoStatus{150, false, "autorizacao fora de prazo", 1, false},
                    CasoStatus{100, false, "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", 1, true, true},
                    CasoStatus{100, false, "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", 1, true, true,
                               true}),
    [](const testing::TestParamInfo<CasoStatus>& info) {
        return "cStat" + std::to_string(info.param.cStat) + (info.param.cancelada ? "Cancelada" : "") +
               (info.param.homologacao ? "Homologacao" : "") + (info.param.expandir ? "Expandida" : "");
    });

TEST(DANFePaisagem, FrameHeightsAndShortTitlesOfTheRows) {
    struct Caso {
        int entradas;
        double quadro, banda;
        const char* dup;
        const char* pag;
    };
    for (const Caso& c :
         {Caso{1, 27, 28, "DUPL", "PAGT"}, Caso{5, 27, 28, "DUPL", "PAGT"},
          Caso{6, 39, 40, "DUPLICATA", "PAGAMENTO"}, Caso{15, 51, 52, "DUPLICATA", "PAGAMENTO"}}) {
        const TfrlDANFeRLPaisagem::Quadro q = TfrlDANFeRLPaisagem::CalcularAlturaQuadro(c.entradas);
        EXPECT_EQ(q.quadro, c.quadro) << c.entradas;
        EXPECT_EQ(q.banda, c.banda) << c.entradas;
        EXPECT_EQ(TfrlDANFeRLPaisagem::TituloDuplicatas(c.entradas), QString::fromUtf8(c.dup));
        EXPECT_EQ(TfrlDANFeRLPaisagem::TituloPagamentos(c.entradas), QString::fromUtf8(c.pag));
    }
}

// The size pdftohtml gives the first text holding `trecho`, and whether it is bold; size -1 when absent.
std::pair<int, bool> FonteDoTexto(const QString& pdf, const QString& trecho) {
    QProcess p;
    p.start(QStringLiteral("pdftohtml"),
            {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), pdf});
    p.waitForFinished();
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression textoRe(QStringLiteral("<text [^>]*font=\"(\\d+)\">(.*)</text>"));
    for (auto it = textoRe.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(2).contains(trecho.toHtmlEscaped()))
            continue;
        const QRegularExpression specRe(
            QStringLiteral("<fontspec id=\"%1\" size=\"(\\d+)\"").arg(m.captured(1)));
        return {specRe.match(xml).captured(1).toInt(), m.captured(2).contains(QStringLiteral("<b>"))};
    }
    return {-1, false};
}

// Duplicatas never print larger than the data values, and the issuer's address is bold as they are.
TEST(DANFePaisagem, DuplicatasAndAddressFollowTheDataFont) {
    const auto imprimir = [](int tamanhoDados, bool negrito) {
        TMcNFe componente;
        ConfigurarComponente(componente);
        TNFe& nota = NovaNFe(componente, 1, 2311);
        nota.Cobr.Dup.Clear();
        TDupCollectionItem& d = *nota.Cobr.Dup.New();
        d.nDup = QStringLiteral("D001");
        d.dVenc = amostras::dh(2026, 4, 2);
        d.vDup = amostras::c(1);
        TMcNFeDANFeRL impressora;
        impressora.Fonte().TamanhoFonteDemaisCampos = tamanhoDados;
        impressora.Fonte().Negrito = negrito;
        const QString pdf = Pdf(componente, impressora, nota);
        return std::pair{FonteDoTexto(pdf, QStringLiteral("D001")),
                         FonteDoTexto(pdf, QStringLiteral(" CEP:"))};
    };
    const auto [dupPadrao, enderecoPadrao] = imprimir(8, false);
    const auto [dupPequena, enderecoNegrito] = imprimir(4, true);
    ASSERT_GT(dupPadrao.first, 0);
    EXPECT_LT(dupPequena.first, dupPadrao.first);
    EXPECT_FALSE(enderecoPadrao.second);
    EXPECT_TRUE(enderecoNegrito.second);
}

// The font settings by the kind of text, as this layout's tags choose them: the family reaches every
// text but the additional data under Arial and Times New Roman (the design face); under Courier New only
// the design texts and the consultation line are one point smaller, the identification number two; the
// captions, side titles, stub, name, data values (one point above their setting), key and additional data
// keep their size. Read back from the laid-out page.
TEST(DANFePaisagem, FontsByTheKindOfText) {
    const QString natOp = QStringLiteral("VENDA DE MERCADORIA");
    const QString infCpl = QStringLiteral("INFORMACAO COMPLEMENTAR CURTA");
    const QString nome = QStringLiteral("EMPRESA DO NOME");
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 2320);
    nota.Ide.natOp = natOp;
    nota.Emit.xNome = nome;
    nota.InfAdic.infCpl = infCpl;
    QString chave = Chave(nota);
    for (int i = chave.size() - 4; i > 0; i -= 4)
        chave.insert(i, u' ');
    const int girado = 1; // the stub's texts and the side titles are turned
    const std::vector<FonteEsperada> casos = {
        {QStringLiteral("NATUREZA DA OPERAÇÃO"), 5, 5, 5},
        {QStringLiteral("ADICIONAIS"), 5, 5, 5, false, girado},
        {QStringLiteral("RECEBEMOS DE"), 6, 6, 6, false, girado},
        {natOp, 9, 9, 9},
        {nome, 8, 8, 8},
        {infCpl, 8, 8, 8, true},
        {QStringLiteral("DANFE"), 14, 13, 14},
        {QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"), 7, 6, 7},
        {QStringLiteral("Nº 000.002.320"), 10, 8, 10},
        {chave, 9, 9, 9},
    };
    ConferirFontes(
        casos,
        [&](TNomeFonte familia) {
            TMcNFeDANFeRL impressora;
            impressora.Fonte().Nome = familia;
            impressora.SetMcNFe(&componente);
            impressora.SetTipoDANFE(TMcTipoImpressao::tiPaisagem);
            TfrlDANFeRLPaisagem form(impressora, nota);
            EXPECT_TRUE(form.RLNFe().preparar());
            return form.RLNFe().paginas().front().elementos;
        },
        [&](const relatorio::Elemento& e, const FonteEsperada& caso) {
            return (e.angulo != 0) == (caso.lugar == girado) &&
                   (e.texto == caso.texto || (caso.texto.size() > 10 && e.texto.contains(caso.texto)));
        });
}

// 16 duplicatas and 20 payments print 15 of each, five to a row.
TEST(DANFePaisagem, DuplicatasAndPaymentsStopAtFifteen) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 2, 2301);
    nota.Cobr.Dup.Clear();
    for (int i = 1; i <= 16; ++i) {
        TDupCollectionItem& d = *nota.Cobr.Dup.New();
        d.nDup = QStringLiteral("D%1").arg(i, 3, 10, QChar(u'0'));
        d.dVenc = amostras::dh(2026, 4, 1) + i;
        d.vDup = amostras::c(1);
    }
    nota.pag.Clear();
    for (int i = 1; i <= 20; ++i) {
        TpagCollectionItem& p = *nota.pag.New();
        p.tPag = TpcnTPag::tPag99;
        p.xPag = QStringLiteral("FORMA%1").arg(i, 2, 10, QChar(u'0'));
        p.vPag = amostras::c(1);
    }
    TMcNFeDANFeRL impressora;
    impressora.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipQuadro;
    const QString t = Normalizar(TextoPdf(Pdf(componente, impressora, nota)));
    EXPECT_TRUE(t.contains(QStringLiteral("D001 02/04/2026 1,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("D015")));
    EXPECT_FALSE(t.contains(QStringLiteral("D016")));
    EXPECT_TRUE(t.contains(QStringLiteral("FORMA15")));
    EXPECT_FALSE(t.contains(QStringLiteral("FORMA16")));
    // five to a row: D001 to D005 on one line of the page, D006 on the next
    const QStringList linhas = TextoPdf(Pdf(componente, impressora, nota)).split(u'\n');
    for (const QString& l : linhas)
        if (l.contains(QStringLiteral("D001"))) {
            EXPECT_TRUE(l.contains(QStringLiteral("D005"))) << l.toStdString();
            EXPECT_FALSE(l.contains(QStringLiteral("D006"))) << l.toStdString();
        }
}

TEST(DANFePaisagem, ItemColumns) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 2, 2401);
    TProd& p = nota.Det[0]->Prod;
    p.cEAN = QStringLiteral("7891234567895");
    p.qCom = 1;
    p.vUnCom = 100;
    p.vProd = amostras::c(100);
    p.vDesc = amostras::c(10);
    nota.Det[0]->Imposto.ICMS.vBCST = amostras::c(120);
    nota.Det[0]->Imposto.ICMS.vICMSST = amostras::c(3.6);
    nota.Det[1]->Imposto.ISSQN.cListServ = QStringLiteral("14.01"); // a service item still shows its CST
    nota.Total.ICMSTot.vDesc = amostras::c(10);
    nota.Transp.Transporta.CNPJCPF.clear();
    TMcNFeDANFeRL impressora;
    impressora.SetTipoDANFE(TMcTipoImpressao::tiPaisagem);
    impressora.SetExibeEAN(true);
    impressora.ImprimeTotalLiquido = true;
    const QString t = Normalizar(TextoPdf(Pdf(componente, impressora, nota)));
    EXPECT_TRUE(t.contains(QStringLiteral("7891234567895"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("EAN")));
    EXPECT_TRUE(t.contains(QStringLiteral("BASE CALC")));
    EXPECT_TRUE(t.contains(QStringLiteral("120,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("3,60")));
    // "LÍQUIDO" under the discount column, besides the invoice's net value and the net weight
    EXPECT_EQ(t.count(QStringLiteral("LÍQUIDO")), 3);
    EXPECT_TRUE(t.contains(QStringLiteral("10,00 90,00"))) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral(" 000 ")), 2) << t.toStdString(); // origin 0 + CST 00, both items
    EXPECT_EQ(t.count(QStringLiteral("11.444.777/0001-61")), 1); // the recipient's; the carrier's is empty

    // A percentage discount: "PERC.(%)" and the net total switched off for good.
    TMcNFe outro;
    ConfigurarComponente(outro);
    TNFe& nota2 = NovaNFe(outro, 1, 2402);
    nota2.Det[0]->Prod.vDesc = amostras::c(2.1);
    nota2.Total.ICMSTot.vDesc = amostras::c(2.1);
    TMcNFeDANFeRL percentual;
    percentual.ImprimeTotalLiquido = true;
    percentual.ImprimeDescPorPercentual = true;
    const QString t2 = Normalizar(TextoPdf(Pdf(outro, percentual, nota2)));
    EXPECT_TRUE(t2.contains(QStringLiteral("PERC.(%)")));
    EXPECT_EQ(t2.count(QStringLiteral("LÍQUIDO")), 2);
    EXPECT_FALSE(percentual.ImprimeTotalLiquido);
}

// On a continuous form the stub's texts and frame are pre-printed, but the note's number and series
// still print in the stub as in the identification area.
TEST(DANFePaisagem, ContinuousFormKeepsTheStubNumber) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 2404);
    TMcNFeDANFeRL impressora;
    impressora.FormularioContinuo = true;
    const QString t = Normalizar(TextoPdf(Pdf(componente, impressora, nota)));
    EXPECT_FALSE(t.contains(QStringLiteral("RECEBEMOS DE")));
    EXPECT_EQ(t.count(QStringLiteral("Nº 000.002.404")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("SÉRIE 1")), 2);
}

// Without the discount column the quantity, unit value and total share its width: each divider 2 pixels
// after the value before it and each value 2 pixels after its divider, so the right-aligned unit value
// ends w + 4 pixels (0.75 points each) after the quantity.
TEST(DANFePaisagem, ColumnsShareTheDiscountWidth) {
    TMcNFe componente;
    ConfigurarComponente(componente);
    TNFe& nota = NovaNFe(componente, 1, 2403);
    TProd& p = nota.Det[0]->Prod;
    p.qCom = 7;
    p.vUnCom = 3;
    p.vProd = amostras::c(21);
    p.vDesc = Currency();
    nota.Total.ICMSTot.vDesc = Currency();
    TMcNFeDANFeRL impressora;
    impressora.ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiComValor;
    const QString pdf = Pdf(componente, impressora, nota);
    QProcess q;
    q.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    q.waitForFinished();
    const QString html = QString::fromUtf8(q.readAllStandardOutput());
    const QRegularExpression re(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    double quantidade = -1, unitario = -1;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2).startsWith(QStringLiteral("7,0")) && quantidade < 0)
            quantidade = m.captured(1).toDouble();
        else if (m.captured(2).startsWith(QStringLiteral("3,00")) && quantidade >= 0 && unitario < 0)
            unitario = m.captured(1).toDouble();
    }
    ASSERT_GT(quantidade, 0) << html.toStdString();
    ASSERT_GT(unitario, 0);
    // w = trunc((335 - 129 - 12) / 3) = 64 pixels
    EXPECT_NEAR(unitario - quantidade, (64 + 4) * 0.75, 0.4);

    // The net total on a one-line total column: its lower caption alone, "DESCONTO".
    impressora.ImprimeTotalLiquido = true;
    const QString t = Normalizar(TextoPdf(Pdf(componente, impressora, nota)));
    EXPECT_TRUE(t.contains(QStringLiteral("VALOR UNITÁRIO DESCONTO"))) << t.toStdString();
}

// The printer's kind chooses the layout; a note issued for the landscape DANFE prints landscape
// through the NF-e component even when the printer was left at the portrait default.
TEST(DANFePaisagem, LayoutByPrinterKindOrByTheNotesPrintType) {
    struct Caso {
        TMcTipoImpressao tipo;
        TMcTipoImpressao tpImp;
        bool paisagem;
    };
    int numero = 2500;
    for (const Caso& c : {Caso{TMcTipoImpressao::tiPaisagem, TMcTipoImpressao::tiRetrato, true},
                          Caso{TMcTipoImpressao::tiRetrato, TMcTipoImpressao::tiPaisagem, true},
                          Caso{TMcTipoImpressao::tiRetrato, TMcTipoImpressao::tiRetrato, false}}) {
        TMcNFe componente;
        ConfigurarComponente(componente);
        TNFe& nota = NovaNFe(componente, 1, ++numero);
        nota.Ide.tpImp = c.tpImp;
        TMcNFeDANFeRL impressora;
        impressora.SetTipoDANFE(c.tipo);
        impressora.MostraPreview = false;
        impressora.SetMcNFe(&componente);
        impressora.SetPathPDF(PastaArtefatos(kPasta));
        componente.NotasFiscais().ImprimirTodasPDF();
        SalvarXmlArtefato(nota, kPasta);
        const QString tamanho = CampoInfo(InfoPdf(impressora.ArquivoPDF()), QStringLiteral("Page size"));
        EXPECT_EQ(tamanho.startsWith(QStringLiteral("841")) || tamanho.startsWith(QStringLiteral("842")),
                  c.paisagem)
            << numero << " " << tamanho.toStdString();
    }
}

} // namespace
