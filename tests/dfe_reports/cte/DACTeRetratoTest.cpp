// The portrait DACTE of every model and modal: each PDF is written as <key>-cte.pdf beside the <key>-cte.xml
// it prints (test-artifacts/dacte) and read back with pdftotext, pdfinfo and zbarimg.
#include "cte/model/McCTeXmlWriter.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeException.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/cte/McCTeDACTeRL.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/cte/McCTeDACTeRLRetrato.h"
#include "dfe_reports/cte/McCTeDACTeRLRetratoA5.h"
#include "fiscal/transport/MontagemCTe.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/cte/escrita/DocumentosCTeTeste.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/RelatorioSobreposicao.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/EmissorMaisLongo.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>

using namespace cte;
using namespace testerelatorio;

namespace {

QString Normalizar(QString texto) {
    return texto.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

QString Pasta() {
    return testsupport::artifactsDir(QStringLiteral("dacte"));
}

// The key as the Id holds it: an alphanumeric CNPJ keeps its letters.
QString Chave(const TCTe& c) {
    return util::TextoId(c.infCTe.Id);
}

// The QR code text the component gives a CT-e once its key is known.
QString QRCodeDe(const QString& chave) {
    return QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode?chCTe=%1&tpAmb=2").arg(chave);
}

// Writes the CT-e's XML (which also gives it its key and, as the component does, its QR code) and its
// DACTE beside it; the PDF's name. The first page must scan: the key barcode and the QR code.
QString Imprimir(TCTe& c, TMcCTeDACTeRL& dacte) {
    {
        testsupport::FusoFixo fuso;
        TCTeXmlWriter w(c);
        w.GerarXml();
        if (c.infCTeSupl.qrCodCTe.isEmpty()) {
            c.infCTeSupl.qrCodCTe = QRCodeDe(Chave(c));
            w.GerarXml();
        }
        testsupport::writeFile(QDir(Pasta()).filePath(Chave(c) + QStringLiteral("-cte.xml")),
                               w.GetXml().toUtf8());
    }
    dacte.SetPathPDF(Pasta() + u'/');
    dacte.ImprimirDACTEPDF(&c);
    const QString pdf = dacte.ArquivoPDF();
    const QStringList codigos = CodigosNaPagina(pdf, 1);
    EXPECT_TRUE(codigos.contains(Chave(c))) << pdf.toStdString() << ": " << codigos.join(u' ').toStdString();
    EXPECT_TRUE(codigos.contains(c.infCTeSupl.qrCodCTe))
        << pdf.toStdString() << ": " << codigos.join(u' ').toStdString();
    return pdf;
}

int Paginas(const QString& pdf) {
    return CampoInfo(InfoPdf(pdf), QStringLiteral("Pages")).toInt();
}

void Autorizar(TCTe& c, int cStat = 100) {
    c.procCTe.cStat = cStat;
    c.procCTe.nProt = QStringLiteral("135260000012345");
    c.procCTe.xMotivo = QStringLiteral("Autorizado o uso do CT-e");
    c.procCTe.dhRecbto = documentoscte::dh(2026, 12, 10, 10, 31, 5);
}

// Fills the CT-e with the given content and number, authorised.
void PreencherAutorizado(TCTe& c, void (*preencher)(TCTe&), int numero) {
    preencher(c);
    c.ide.nCT = numero;
    Autorizar(c);
}

struct Caso {
    const char* nome;
    int numero; // its own CT-e number, so every case has its own key and files
    std::function<void(TCTe&)> preencher;
    std::vector<const char*> textos; // every one in the PDF's text
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class DACTeRetrato : public ::testing::TestWithParam<Caso> {};

TEST_P(DACTeRetrato, ChaveTituloPaginaETextos) {
    const Caso& caso = GetParam();
    TCTe c;
    caso.preencher(c);
    c.ide.nCT = caso.numero;
    TMcCTeDACTeRL dacte;
    dacte.Sistema = QStringLiteral("Mercanta");
    const QString pdf = Imprimir(c, dacte);
    const QString chave = Chave(c);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(QFileInfo(pdf).fileName(), chave + QStringLiteral("-cte.pdf"));

    const QString info = InfoPdf(pdf);
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595")))
        << info.toStdString();
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")),
              QStringLiteral("DACTE - Conhecimento nº 000.000.") + QString::number(c.ide.nCT));
    const QString texto = Normalizar(TextoPdf(pdf, 1, 1));
    for (const char* t : caso.textos)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, DACTeRetrato,
    ::testing::Values(Caso{"Rodoviario",
                           101,
                           [](TCTe& c) {
                               conteudo::PreencherRodoviario(c);
                               Autorizar(c);
                               auto* p = c.infCTeNorm.peri.New();
                               p->nONU = QStringLiteral("1203");
                               p->xNomeAE = QStringLiteral("GASOLINA");
                               p->xClaRisco = QStringLiteral("3");
                               p->grEmb = QStringLiteral("II");
                               p->qTotProd = QStringLiteral("500 L");
                           },
                           {"DACTE", "RODOVIÁRIO", "INFORMAÇÕES SOBRE OS PRODUTOS PERIGOSOS", "GASOLINA",
                            "DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO", "PROTOCOLO DE AUTORIZAÇÃO DE USO",
                            "135260000012345 10/12/2026 10:31:05", "REMETENTE", "DOCUMENTOS ORIGINÁRIOS",
                            "CHAVE DO DF-e"}},
                      Caso{"Aereo",
                           102,
                           [](TCTe& c) {
                               conteudo::PreencherAereo(c);
                               Autorizar(c);
                           },
                           {"AÉREO", "INFORMAÇÕES ESPECÍFICAS DO MODAL AÉREO",
                            "O Transporte coberto por este conhecimento", "PREVISÃO DO FLUXO DA CARGA"}},
                      Caso{"Aquaviario",
                           103,
                           [](TCTe& c) {
                               conteudo::PreencherAquaviario(c);
                               Autorizar(c);
                           },
                           {"AQUAVIÁRIO", "DADOS ESPECÍFICOS DO MODAL AQUAVIÁRIO", "PORTO DE EMBARQUE"}},
                      Caso{"Ferroviario",
                           104,
                           [](TCTe& c) {
                               conteudo::PreencherFerroviario(c);
                               Autorizar(c);
                           },
                           {"FERROVIÁRIO"}},
                      Caso{"Dutoviario",
                           105,
                           [](TCTe& c) {
                               conteudo::PreencherDutoviario(c);
                               Autorizar(c);
                           },
                           {"DUTOVIÁRIO"}},
                      Caso{"Multimodal",
                           106,
                           [](TCTe& c) {
                               conteudo::PreencherMultimodal(c);
                               Autorizar(c);
                           },
                           {"MULTIMODAL", "SEGURO DA VIAGEM"}},
                      Caso{"CTeOS",
                           107,
                           [](TCTe& c) {
                               conteudo::PreencherCTeOSPassageiros(c);
                               Autorizar(c);
                           },
                           {"DACTE OS", "para Outros", "CT-E OS", "INFORMAÇÕES DA PRESTAÇÃO DO SERVIÇO",
                            "VALOR DO INSS", "TERMO AUTORIZAÇÃO DE FRETAMENTO",
                            "CÓDIGO FISCAL DE OPERAÇÕES E PRESTAÇÕES - NATUREZA DA OPERAÇÃO"}},
                      Caso{"GTVe",
                           108,
                           [](TCTe& c) {
                               conteudo::PreencherGTVeCompleta(c);
                               Autorizar(c);
                           },
                           {"GTVe"}},
                      Caso{"Simplificado",
                           109,
                           [](TCTe& c) {
                               conteudo::PreencherCTeSimpCompleto(c);
                               Autorizar(c);
                           },
                           {"CTe Simplificado", "TOMADOR DO SERVIÇO", "CHAVE DA NF-e"}},
                      Caso{"Complemento",
                           110,
                           [](TCTe& c) {
                               conteudo::PreencherComplemento(c);
                               Autorizar(c);
                           },
                           {"COMPLEMENTO", "CT-e COMPLEMENTADO", "CHAVE DO CT-E COMPLEMENTADO"}}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// NF-e keys two a row over four pages: 10 rows on page 1, 59 on each later page (two full ones), one row
// on the last, every page with the header.
TEST(DACTeRetratoPaginas, ChavesEmQuatroPaginas) {
    TCTe c;
    conteudo::PreencherRodoviario(c);
    Autorizar(c);
    c.ide.nCT = 500;
    c.infCTeNorm.infDoc.infNFe.Clear();
    // 129 rows: 10 + 59 + 59 + 1.
    constexpr int kChaves = 258;
    for (int i = 1; i <= kChaves; ++i)
        c.infCTeNorm.infDoc.infNFe.New()->chave = conteudo::ChaveNFeTeste(10000 + i);
    TMcCTeDACTeRL dacte;
    const QString pdf = Imprimir(c, dacte);
    ASSERT_EQ(Paginas(pdf), 4);
    const QString todo = TextoPdf(pdf);
    EXPECT_EQ(todo.count(QStringLiteral("NF-E ")), kChaves);
    const int porPagina[] = {20, 118, 118, 2};
    for (int p = 1; p <= 4; ++p) {
        const QString pagina = TextoPdf(pdf, p, p);
        EXPECT_EQ(pagina.count(QStringLiteral("NF-E ")), porPagina[p - 1]) << p;
        EXPECT_TRUE(Normalizar(pagina).contains(QStringLiteral("0%1/04").arg(p))) << p;
        EXPECT_TRUE(CodigosNaPagina(pdf, p).contains(Chave(c))) << p;
    }
}

// The document rows as pdftotext reads them back: each key once, in the table's order, the first page's
// rows all above the observations (the band grows with its rows), the rest on the next page.
struct CasoDocumentos {
    int chaves;
    int paginas;
};

void PrintTo(const CasoDocumentos& c, std::ostream* os) {
    *os << c.chaves << " chaves";
}

class DACTeRetratoDocumentos : public ::testing::TestWithParam<CasoDocumentos> {};

TEST_P(DACTeRetratoDocumentos, LinhasEmOrdemAcimaDasObservacoes) {
    const CasoDocumentos caso = GetParam();
    TCTe c;
    conteudo::PreencherRodoviario(c);
    Autorizar(c);
    c.ide.nCT = 600 + caso.chaves;
    c.Compl.xObs = QStringLiteral("ENTREGAR NO DEPOSITO DOS FUNDOS");
    c.infCTeNorm.infDoc.infNF.Clear();
    c.infCTeNorm.infDoc.infOutros.Clear();
    c.infCTeNorm.infDoc.infNFe.Clear();
    QStringList chaves;
    for (int i = 1; i <= caso.chaves; ++i) {
        chaves << conteudo::ChaveNFeTeste(30000 + i);
        c.infCTeNorm.infDoc.infNFe.New()->chave = chaves.back();
    }
    TMcCTeDACTeRL dacte;
    const QString pdf = Imprimir(c, dacte);
    ASSERT_EQ(Paginas(pdf), caso.paginas);

    // Ten rows (twenty keys) on the first page, each on a line of its own above the line of the
    // observations' title, which its text follows: no row prints over the bands below it.
    const auto linhas = [&](int pagina) {
        QStringList r;
        for (const QString& l : TextoPdf(pdf, pagina, pagina).split(u'\n'))
            r << Normalizar(l);
        return r;
    };
    const auto linhaCom = [](const QStringList& ls, const QString& t) {
        for (int i = 0; i < ls.size(); ++i)
            if (ls[i].contains(t))
                return i;
        return -1;
    };
    const QStringList primeira = linhas(1);
    const int naPrimeira = std::min<int>(caso.chaves, 2 * TfrmDACTeRLRetrato::kLinhasPrimeiraPagina);
    const int obs = linhaCom(primeira, QStringLiteral("OBSERVAÇÕES"));
    ASSERT_GE(obs, 0) << primeira.join(u'\n').toStdString();
    EXPECT_GT(linhaCom(primeira, c.Compl.xObs), obs) << primeira.join(u'\n').toStdString();
    int antes = linhaCom(primeira, QStringLiteral("DOCUMENTOS ORIGINÁRIOS"));
    ASSERT_GE(antes, 0);
    for (int i = 0; i < naPrimeira; ++i) {
        const int onde = linhaCom(primeira, FormatarChaveAcesso(chaves[i]));
        // Two keys a row: the left one on a new line, the right one beside it.
        if (i % 2 == 0)
            EXPECT_GT(onde, antes) << "chave " << i << "\n" << primeira.join(u'\n').toStdString();
        else
            EXPECT_EQ(onde, antes) << "chave " << i << "\n" << primeira.join(u'\n').toStdString();
        EXPECT_LT(onde, obs) << "chave " << i << "\n" << primeira.join(u'\n').toStdString();
        antes = onde;
    }
    // The rest, in the same order, on the following page.
    if (caso.paginas > 1) {
        const QStringList segunda = linhas(2);
        EXPECT_LT(linhaCom(segunda, QStringLiteral("OBSERVAÇÕES")), 0);
        antes = -1;
        for (int i = naPrimeira; i < caso.chaves; ++i) {
            const int onde = linhaCom(segunda, FormatarChaveAcesso(chaves[i]));
            EXPECT_GE(onde, 0) << "chave " << i;
            if (i % 2 == 0)
                EXPECT_GT(onde, antes) << "chave " << i << "\n" << segunda.join(u'\n').toStdString();
            else
                EXPECT_EQ(onde, antes) << "chave " << i << "\n" << segunda.join(u'\n').toStdString();
            antes = onde;
        }
    }
    EXPECT_EQ(Normalizar(TextoPdf(pdf)).count(QStringLiteral("NF-E ")), caso.chaves);
}

INSTANTIATE_TEST_SUITE_P(Chaves, DACTeRetratoDocumentos,
                         ::testing::Values(CasoDocumentos{16, 1}, CasoDocumentos{20, 1},
                                           CasoDocumentos{29, 2}, CasoDocumentos{31, 2}),
                         [](const ::testing::TestParamInfo<CasoDocumentos>& i) {
                             return std::to_string(i.param.chaves) + "Chaves";
                         });

// The document column holds 43 characters: a longer "Outros" entry prints its first 43, a pipeline one
// fits whole, and neither runs into the other column.
TEST(DACTeRetratoDocumentos, ColunaDoDocumentoCom43Caracteres) {
    TCTe c;
    PreencherAutorizado(c, conteudo::PreencherRodoviario, 650);
    c.infCTeNorm.infDoc.infNF.Clear();
    c.infCTeNorm.infDoc.infNFe.Clear();
    c.infCTeNorm.infDoc.infOutros.Clear();
    auto* outros = c.infCTeNorm.infDoc.infOutros.New();
    outros->tpDoc = TpcteTipoDocumento::tdOutros;
    outros->descOutros = QStringLiteral("CONTRATO DE PRESTACAO DE SERVICOS");
    outros->nDoc = QStringLiteral("12345678901234567890");
    auto* duto = c.infCTeNorm.infDoc.infOutros.New();
    duto->tpDoc = TpcteTipoDocumento::tdDutoviario;
    duto->nDoc = QStringLiteral("98765432109876543210");
    TMcCTeDACTeRL dacte;
    const QString texto = Normalizar(TextoPdf(Imprimir(c, dacte), 1, 1));
    // 25 characters of the description, " Doc.: " and 11 of the number.
    EXPECT_TRUE(texto.contains(QStringLiteral("CONTRATO DE PRESTACAO DE Doc.: 12345678901 ")))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("123456789012"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Dutoviário Doc.: 98765432109876543210")))
        << texto.toStdString();
    // A column's longest row takes smaller type, never the other column's room.
    TfrmDACTeRLRetrato form(dacte, c);
    TDFeReportFortes::AjustarMargem(form.RLCTe(), dacte);
    ASSERT_TRUE(form.RLCTe().preparar());
    EXPECT_EQ(
        testsupport::ListaSobreposicoes(testsupport::Sobreposicoes(form.RLCTe().paginas())).toStdString(),
        "");
}

// TON × 1000 routed by its measure, the 12-component maximum, ICMS per situation.
TEST(DACTeRetratoValores, QuantidadesComponentesEICMS) {
    TCTe c;
    conteudo::PreencherRodoviario(c);
    c.ide.nCT = 600;
    c.infCTeNorm.infCarga.infQ.Clear();
    auto* q = c.infCTeNorm.infCarga.infQ.New();
    q->cUnid = TUnidMed::uTON;
    q->tpMed = QStringLiteral("Peso Bruto");
    q->qCarga = Currency::fromDouble(2.5L);
    auto* m3 = c.infCTeNorm.infCarga.infQ.New();
    m3->cUnid = TUnidMed::uM3;
    m3->tpMed = QStringLiteral("CUBAGEM");
    m3->qCarga = Currency::fromDouble(12.25L);
    c.vPrest.Comp.Clear();
    for (int i = 1; i <= 14; ++i) {
        auto* comp = c.vPrest.Comp.New();
        comp->xNome = QStringLiteral("COMPONENTE %1").arg(i, 2, 10, QChar(u'0'));
        comp->vComp = Currency(i);
    }
    c.imp.ICMS.CSTICMS = TCSTIcms::cst20;
    c.imp.ICMS.ICMS20.CST = TCSTIcms::cst20;
    c.imp.ICMS.ICMS20.vBC = Currency(1000);
    c.imp.ICMS.ICMS20.pICMS = Currency(12);
    c.imp.ICMS.ICMS20.vICMS = Currency(120);
    c.imp.ICMS.ICMS20.pRedBC = Currency::fromDouble(33.33L);
    TMcCTeDACTeRL dacte;
    const QString texto = Normalizar(TextoPdf(Imprimir(c, dacte), 1, 1));
    EXPECT_TRUE(texto.contains(QStringLiteral("2.500,0000"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("12,2500")));
    EXPECT_TRUE(texto.contains(QStringLiteral("COMPONENTE 12")));
    EXPECT_FALSE(texto.contains(QStringLiteral("COMPONENTE 13")));
    EXPECT_FALSE(texto.contains(QStringLiteral("COMPONENTE 14")));
    EXPECT_TRUE(texto.contains(QStringLiteral("1.000,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("33,33")));
    EXPECT_TRUE(texto.contains(QStringLiteral("120,00")));
}

// A road CT-e issued in FS-DA contingency.
void EmContingencia(TCTe& c) {
    conteudo::PreencherRodoviario(c);
    c.ide.tpEmis = TMcTipoEmissao::teFSDA;
    c.ide.dhCont = documentoscte::dh(2026, 12, 10, 9, 0, 0);
    c.ide.xJust = QStringLiteral("FALHA DE COMUNICACAO COM A SEFAZ AUTORIZADORA");
}

// Contingency without a protocol: the second barcode holds the 36-digit contingency data, grouped by four
// under "DADOS DO CT-E"; the observation says why.
TEST(DACTeRetratoStatus, ContingenciaImprimeOsDadosDoCTe) {
    TCTe c;
    EmContingencia(c);
    TMcCTeDACTeRL dacte;
    const QString pdf = Imprimir(c, dacte);
    const QString dados = TfrmDACTeRLRetrato::DadosContingencia(c);
    ASSERT_EQ(dados.size(), 36);
    const QStringList codigos = CodigosNaPagina(pdf, 1);
    EXPECT_TRUE(codigos.contains(Chave(c)));
    EXPECT_TRUE(codigos.contains(dados)) << codigos.join(u' ').toStdString();
    const QString texto = Normalizar(TextoPdf(pdf, 1, 1));
    EXPECT_TRUE(texto.contains(QStringLiteral("DADOS DO CT-E")));
    EXPECT_TRUE(texto.contains(dados.left(4) + u' ' + dados.mid(4, 4)));
    EXPECT_TRUE(texto.contains(
        QStringLiteral("DACTE em Contingência - Impresso em decorrência de problemas técnicos.")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Consulta de autenticidade")));
}

TEST(DACTeRetratoStatus, HomologacaoCanceladoDenegadoERejeitado) {
    struct Status {
        TMcTipoAmbiente ambiente;
        int cStat;
        bool cancelada;
        const char* mensagem;
    };
    const Status casos[] = {
        {TMcTipoAmbiente::taHomologacao, 100, false, "CT-e SEM VALOR FISCAL - AMBIENTE DE HOMOLOGAÇÃO"},
        {TMcTipoAmbiente::taHomologacao, 0, false, "CT-e NÃO ENVIADO, SEM VALOR FISCAL - HOMOLOGAÇÃO"},
        {TMcTipoAmbiente::taProducao, 0, false, "CT-e NÃO ENVIADO, SEM VALOR FISCAL"},
        {TMcTipoAmbiente::taProducao, 100, true, "CT-e CANCELADO"},
        {TMcTipoAmbiente::taProducao, 101, false, "CT-e CANCELADO"},
        {TMcTipoAmbiente::taProducao, 110, false, "CT-e DENEGADO"},
        {TMcTipoAmbiente::taProducao, 204, false, "Rejeicao: Duplicidade de CT-e"},
        // In homologation the environment's text stands for a cancelled CT-e too.
        {TMcTipoAmbiente::taHomologacao, 101, false, "CT-e SEM VALOR FISCAL - AMBIENTE DE HOMOLOGAÇÃO"},
        {TMcTipoAmbiente::taHomologacao, 100, true, "CT-e SEM VALOR FISCAL - AMBIENTE DE HOMOLOGAÇÃO"},
    };
    int numero = 2000;
    for (const Status& s : casos) {
        TCTe c;
        conteudo::PreencherRodoviario(c);
        c.ide.nCT = ++numero;
        c.ide.tpAmb = s.ambiente;
        if (s.cStat > 0)
            Autorizar(c, s.cStat);
        if (s.cStat == 204)
            c.procCTe.xMotivo = QStringLiteral("Rejeicao: Duplicidade de CT-e");
        TMcCTeDACTeRL dacte;
        dacte.Cancelada = s.cancelada;
        const QString texto = Normalizar(TextoPdf(Imprimir(c, dacte), 1, 1));
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s.mensagem))) << s.mensagem << "\n"
                                                                   << texto.toStdString();
        const bool cancelado = s.cStat == 101 || s.cancelada;
        EXPECT_EQ(texto.contains(QStringLiteral("CT-e CANCELADO")),
                  cancelado && s.ambiente == TMcTipoAmbiente::taProducao)
            << s.mensagem << "\n"
            << texto.toStdString();
    }
}

// The barcode stub at the foot of the page: below the document, with its own key barcode.
TEST(DACTeRetratoCanhoto, CanhotoDeBarrasNoRodape) {
    TCTe c;
    conteudo::PreencherRodoviario(c);
    c.ide.nCT = 700;
    Autorizar(c);
    TMcCTeDACTeRL dacte;
    dacte.PosCanhoto = TPosRecibo::prRodape;
    dacte.PosCanhotoLayout = TPosReciboLayout::prlBarra;
    const QString pdf = Imprimir(c, dacte);
    const QString texto = Normalizar(TextoPdf(pdf, 1, 1));
    const int recebimento = texto.indexOf(QStringLiteral("DATA DE RECEBIMENTO"));
    ASSERT_GE(recebimento, 0) << texto.toStdString();
    EXPECT_GT(recebimento, texto.indexOf(QStringLiteral("USO EXCLUSIVO DO EMISSOR DO CT-E")));
    EXPECT_FALSE(texto.contains(QStringLiteral("SAÍDA DATA/HORA")));
    // zbarimg reports a text once per image: the foot of the page alone shows the stub's barcode.
    const QString png = QDir(Pasta()).filePath(QStringLiteral("dacte-canhoto-rodape"));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                       QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-y"),
                       QStringLiteral("3000"), QStringLiteral("-H"), QStringLiteral("508"),
                       QStringLiteral("-W"), QStringLiteral("2480"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, png});
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("-q"), QStringLiteral("--raw"), png + QStringLiteral(".png")});
    zbar.waitForFinished();
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), Chave(c));
}

// With the stub at the top the cut line comes right below the standard stub, and the air stub keeps its
// place after it: an air CT-e's stub starts one cut line (12 px, 9 pt) lower than a road CT-e's.
TEST(DACTeRetratoCanhoto, NoCabecalhoOCorteVemLogoAbaixoDoCanhotoPadrao) {
    TCTe rodo;
    PreencherAutorizado(rodo, conteudo::PreencherRodoviario, 710);
    TCTe aereo;
    PreencherAutorizado(aereo, conteudo::PreencherAereo, 711);
    TMcCTeDACTeRL dacte;
    ASSERT_EQ(dacte.PosCanhoto, TPosRecibo::prCabecalho);
    const double padrao = TopoDaPalavra(Imprimir(rodo, dacte), QStringLiteral("DECLARO"));
    const QString pdf = Imprimir(aereo, dacte);
    const double doAereo = TopoDaPalavra(pdf, QStringLiteral("EXPEDIDOR"));
    ASSERT_GT(padrao, 0);
    ASSERT_GT(doAereo, 0);
    EXPECT_GT(doAereo - padrao, 7.5);
    EXPECT_LT(doAereo - padrao, 10.5);
    EXPECT_LT(doAereo, TopoDaPalavra(pdf, QStringLiteral("DACTE")));
}

// The barcode stub with its summary: the summary under the declaration, in its column, the key still
// scanning beside them.
TEST(DACTeRetratoCanhoto, CanhotoDeBarrasComResumoSobADeclaracao) {
    TCTe c;
    PreencherAutorizado(c, conteudo::PreencherRodoviario, 712);
    TMcCTeDACTeRL dacte;
    dacte.PosCanhotoLayout = TPosReciboLayout::prlBarra;
    dacte.ExibeResumoCanhoto = true;
    const QString pdf = Imprimir(c, dacte);
    const QString texto = Normalizar(TextoPdf(pdf, 1, 1));
    EXPECT_TRUE(texto.contains(QStringLiteral("EMIT: ") + c.Emit.xNome)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("RECEBER: R$ 150,00"))) << texto.toStdString();
    const double declaracao = TopoDaPalavra(pdf, QStringLiteral("DECLARO"));
    const double resumo = TopoDaPalavra(pdf, QStringLiteral("EMIT:"));
    ASSERT_GT(declaracao, 0);
    ASSERT_GT(resumo, declaracao);
    EXPECT_LT(resumo, TopoDaPalavra(pdf, QStringLiteral("DACTE")));
    EXPECT_NEAR(EsquerdaDaPalavra(pdf, QStringLiteral("EMIT:")),
                EsquerdaDaPalavra(pdf, QStringLiteral("DECLARO")), 0.5);
    EXPECT_LT(EsquerdaDaPalavra(pdf, QStringLiteral("EMIT:")),
              EsquerdaDaPalavra(pdf, QStringLiteral("RECEBIMENTO")));
}

// Three CT-e in one job: each counts its own pages.
TEST(DACTeRetratoCadeia, TresCTeReiniciamANumeracao) {
    TCTe a, b, c;
    for (TCTe* t : {&a, &b, &c})
        conteudo::PreencherRodoviario(*t);
    a.ide.nCT = 3001;
    b.ide.nCT = 3002;
    c.ide.nCT = 3003;
    for (int i = 1; i <= 30; ++i) // 15 rows: two pages
        b.infCTeNorm.infDoc.infNFe.New()->chave = conteudo::ChaveNFeTeste(20000 + i);
    TMcCTeDACTeRL dacte;
    for (TCTe* t : {&a, &b, &c})
        Imprimir(*t, dacte);
    const auto forms = TfrmDACTeRL::CriarCadeia(dacte.Layout(), dacte, {&a, &b, &c});
    ASSERT_EQ(forms.size(), 3u);
    const QString pdf = QDir(Pasta()).filePath(QStringLiteral("dacte-cadeia.pdf"));
    forms.front()->RLCTe().salvarPdf(pdf);
    ASSERT_EQ(Paginas(pdf), 4);
    const QString esperado[4] = {QStringLiteral("01/01"), QStringLiteral("01/02"), QStringLiteral("02/02"),
                                 QStringLiteral("01/01")};
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE(Normalizar(TextoPdf(pdf, p, p)).contains(esperado[p - 1])) << p;
}

// The preview keeps the layout's caption once the preparation has named the job after the CT-e.
TEST(DACTeRetratoSaidas, VisualizacaoComALegendaDoDACTe) {
    TCTe c;
    PreencherAutorizado(c, conteudo::PreencherRodoviario, 720);
    TCTeXmlWriter(c).GerarXml();
    TMcCTeDACTeRL dacte;
    TfrmDACTeRLRetrato form(dacte, c);
    ASSERT_TRUE(form.RLCTe().preparar());
    EXPECT_EQ(form.RLCTe().titulo(), QStringLiteral("CT-e: 000.000.720"));
    QPrinter impressora;
    EXPECT_EQ(form.RLCTe().criarVisualizador(impressora)->windowTitle(), QStringLiteral("DACT-e "));
}

TEST(DACTeRetratoSaidas, StreamENomeDocumento) {
    TCTe c;
    conteudo::PreencherRodoviario(c);
    TMcCTeDACTeRL dacte;
    Imprimir(c, dacte);
    EXPECT_THROW(dacte.ImprimirDACTEPDF(static_cast<QIODevice*>(nullptr), &c), EMcCTeException);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write("lixo anterior");
    dacte.ImprimirDACTEPDF(&buffer, &c);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
    // An empty list with no document prints nothing and raises nothing.
    TMcCTeDACTeRL vazio;
    EXPECT_NO_THROW(vazio.ImprimirDACTEPDF());
    EXPECT_TRUE(vazio.ArquivoPDF().isEmpty());
    EXPECT_NO_THROW(vazio.ImprimirDACTE());
}

TEST(DACTeRetratoSaidas, SemDocumentoImprimeOsCarregadosNoComponente) {
    TMcCTe componente;
    TMcCTeDACTeRL dacte;
    dacte.SetMcCTE(&componente);
    dacte.SetPathPDF(Pasta() + u'/');
    QStringList chaves;
    for (int n : {3101, 3102}) {
        TCTe& c = componente.Conhecimentos().Add().CTe();
        conteudo::PreencherRodoviario(c);
        c.ide.nCT = n;
        testsupport::FusoFixo fuso;
        TCTeXmlWriter w(c);
        w.GerarXml();
        chaves << Chave(c);
    }
    ASSERT_EQ(dacte.CTesCarregados().size(), 2u);
    EXPECT_EQ(dacte.CTesCarregados()[1], &componente.Conhecimentos()[1].CTe());
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    dacte.ImprimirDACTEPDF();
    // The component's folder rule may add sub-folders: both land beside the last one.
    const QFileInfo ultimo(dacte.ArquivoPDF());
    EXPECT_EQ(ultimo.fileName(), chaves[1] + QStringLiteral("-cte.pdf"));
    for (int i = 0; i < chaves.size(); ++i) {
        const QFileInfo pdf(ultimo.dir().filePath(chaves[i] + QStringLiteral("-cte.pdf")));
        EXPECT_TRUE(pdf.exists() && pdf.lastModified() >= antes) << chaves[i].toStdString();
        // Each entry records its own file.
        EXPECT_EQ(QFileInfo(componente.Conhecimentos()[i].NomeArqPDF), pdf) << i;
    }
    // Unlinked, nothing is loaded.
    dacte.SetMcCTE(nullptr);
    EXPECT_TRUE(dacte.CTesCarregados().empty());
}

} // namespace

namespace {

// An alphanumeric CNPJ with its check digits (the Receita Federal's own example) and another one.
const QString kCNPJLetras = QStringLiteral("12ABC34501DE35");
const QString kCNPJLetrasFormatado = QStringLiteral("12.ABC.345/01DE-35");
const QString kCNPJLetras2 = QStringLiteral("992Z30KX000193");
const QString kCNPJLetras2Formatado = QStringLiteral("99.2Z3.0KX/0001-93");

// Page 1 rendered in grey by pdftoppm (100 dpi unless told).
QImage Pagina100dpi(const QString& pdf, const QString& nome, int dpi = 100) {
    const QString base = QDir(Pasta()).filePath(nome);
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                       QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-gray"),
                       QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

bool Escuro(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y)) < 128;
}

struct CasoCNPJLetras {
    const char* nome;
    int numero;
    void (*preencher)(TCTe&);
    std::vector<QString> presentes; // the issuer's, then the party's CNPJ as printed
};

void PrintTo(const CasoCNPJLetras& c, std::ostream* os) {
    *os << c.nome;
}

class DACTeRetratoCNPJLetras : public ::testing::TestWithParam<CasoCNPJLetras> {};

// The letters of an alphanumeric CNPJ print with it, on the issuer and on the parties, in the CNPJ mask:
// stripped, the sender's CNPJ printed as a CPF of its digits.
TEST_P(DACTeRetratoCNPJLetras, ImprimeOCNPJComSuasLetras) {
    const CasoCNPJLetras& caso = GetParam();
    TCTe c;
    caso.preencher(c);
    Autorizar(c);
    c.ide.nCT = caso.numero;
    c.Emit.CNPJ = kCNPJLetras;
    TMcCTeDACTeRL dacte;
    const QString texto = Normalizar(TextoPdf(Imprimir(c, dacte), 1, 1));
    EXPECT_TRUE(texto.contains(QStringLiteral("CNPJ: ") + kCNPJLetrasFormatado)) << texto.toStdString();
    for (const QString& t : caso.presentes)
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("992.300.001"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("CNPJ: 123450135"))) << texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modelos, DACTeRetratoCNPJLetras,
                         ::testing::Values(CasoCNPJLetras{"Rodoviario",
                                                          3201,
                                                          [](TCTe& c) {
                                                              conteudo::PreencherRodoviario(c);
                                                              c.rem.CNPJCPF = kCNPJLetras2;
                                                              c.infCTeNorm.infDoc.infNF.New()->nDoc =
                                                                  QStringLiteral("4455");
                                                          },
                                                          {kCNPJLetras2Formatado}},
                                           CasoCNPJLetras{"CTeOS",
                                                          3202,
                                                          [](TCTe& c) {
                                                              conteudo::PreencherCTeOSPassageiros(c);
                                                              c.toma.CNPJCPF = kCNPJLetras2;
                                                          },
                                                          {kCNPJLetras2Formatado}}),
                         [](const ::testing::TestParamInfo<CasoCNPJLetras>& i) {
                             return std::string(i.param.nome);
                         });

// The issuer's name keeps its place across the top of its box; without a logo its data take the name's
// left edge and width, beside a logo they start right of it. Street number "0" is left out.
TEST(DACTeRetratoCabecalho, SemLogoOsDadosTomamOLugarDoNome) {
    const QString logo = QDir(Pasta()).filePath(QStringLiteral("logo-cabecalho.png"));
    QImage imagem(60, 30, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    ASSERT_TRUE(imagem.save(logo));
    double nome[2], rua[2];
    for (int comLogo = 0; comLogo < 2; ++comLogo) {
        TCTe c;
        PreencherAutorizado(c, conteudo::PreencherRodoviario, 3210 + comLogo);
        c.Emit.CNPJ = kCNPJLetras;
        c.Emit.xNome = QStringLiteral("TRANSLOGO EXPRESSO LTDA");
        c.Emit.enderEmit.xLgr = QStringLiteral("TRAVESSA DO PORTO");
        c.Emit.enderEmit.nro = QStringLiteral("0");
        TMcCTeDACTeRL dacte;
        if (comLogo)
            dacte.Logo = logo;
        const QString pdf = Imprimir(c, dacte);
        const QString texto = Normalizar(TextoPdf(pdf, 1, 1));
        EXPECT_FALSE(texto.contains(QStringLiteral("TRAVESSA DO PORTO, 0"))) << texto.toStdString();
        nome[comLogo] = EsquerdaDaPalavra(pdf, QStringLiteral("TRANSLOGO"));
        rua[comLogo] = EsquerdaDaPalavra(pdf, QStringLiteral("TRAVESSA"));
        const double cnpj = EsquerdaDaPalavra(pdf, QStringLiteral("CNPJ:")); // the header's is the first
        ASSERT_GT(nome[comLogo], 0);
        ASSERT_GT(rua[comLogo], 0);
        EXPECT_NEAR(cnpj, rua[comLogo], 0.5);
        EXPECT_TRUE(texto.contains(QStringLiteral("CNPJ: ") + kCNPJLetrasFormatado)) << texto.toStdString();
    }
    EXPECT_NEAR(nome[0], nome[1], 0.5);
    EXPECT_NEAR(rua[0], nome[0], 0.5);
    EXPECT_GT(rua[1], nome[1] + 50);
}

// Without a QR code no QR symbol prints and the key's bar code takes the widened area: 419 px of 297
// modules (quiet zones included), so its bars span 277 modules, about 293 pt, and still scan.
TEST(DACTeRetratoCabecalho, SemQRCodeABarraDaChaveOcupaAArea) {
    TCTe c;
    PreencherAutorizado(c, conteudo::PreencherRodoviario, 730);
    TCTeXmlWriter(c).GerarXml();
    ASSERT_TRUE(c.infCTeSupl.qrCodCTe.isEmpty());
    TMcCTeDACTeRL dacte;
    dacte.SetPathPDF(Pasta() + u'/');
    dacte.ImprimirDACTEPDF(&c);
    const QString pdf = dacte.ArquivoPDF();
    EXPECT_EQ(CodigosNaPagina(pdf, 1), QStringList{Chave(c)});
    constexpr int kDpi = 300;
    const QImage pagina = Pagina100dpi(pdf, QStringLiteral("dacte-sem-qrcode"), kDpi);
    const double chave = EsquerdaDaPalavra(pdf, QStringLiteral("Chave"));
    ASSERT_GT(chave, 0);
    const int y = int((TopoDaPalavra(pdf, QStringLiteral("Chave")) - 12) * kDpi / 72);
    int inicio = int(chave * kDpi / 72);
    while (inicio < pagina.width() && !Escuro(pagina, inicio, y))
        ++inicio;
    int fim = int((chave + 310) * kDpi / 72); // inside the frame's right line
    while (fim > inicio && !Escuro(pagina, fim, y))
        --fim;
    EXPECT_NEAR((fim - inicio) * 72.0 / kDpi, 293, 2);
}

// At the component's own margins (6 mm left, 5.1 mm right) every box ends on the line of the bordered
// bands' frames: at 100 dpi the right lines of the page fall in one column (within a pixel of each
// other), not the boxes about 3 mm left of the frames.
TEST(DACTeRetratoMargens, CaixasEMoldurasTerminamNaMesmaColuna) {
    for (const auto& [nome, numero, preencher] :
         {std::tuple{"rodoviario", 3301, &conteudo::PreencherRodoviario},
          std::tuple{"cteos", 3302, &conteudo::PreencherCTeOSPassageiros}}) {
        TCTe c;
        preencher(c);
        Autorizar(c);
        c.ide.nCT = numero;
        c.Compl.xObs = QStringLiteral("ENTREGAR NO DEPOSITO DOS FUNDOS");
        TMcCTeDACTeRL dacte;
        ASSERT_EQ(dacte.MargemEsquerda, 6);
        ASSERT_DOUBLE_EQ(dacte.MargemDireita, 5.1);
        int largura = 0;
        const std::vector<int> colunas = BordasDireitas(Imprimir(c, dacte), 1, 100, 40, &largura);
        ASSERT_FALSE(colunas.empty()) << nome;
        EXPECT_LE(colunas.back() - colunas.front(), 1)
            << nome << ": from " << colunas.front() << " to " << colunas.back();
        // The page's right margin, 5.1 mm, is where the frames end (827 px wide at 100 dpi).
        EXPECT_NEAR(largura - 1 - colunas.back(), 5.1 / 25.4 * 100, 2) << nome;
    }
    // A stream keeps the design's 7 mm, and its boxes their frames' line too.
    TCTe c;
    conteudo::PreencherRodoviario(c);
    Autorizar(c);
    c.ide.nCT = 3303;
    TMcCTeDACTeRL dacte;
    Imprimir(c, dacte);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    dacte.ImprimirDACTEPDF(&buffer, &c);
    const QString pdf = QDir(Pasta()).filePath(QStringLiteral("dacte-margens-stream.pdf"));
    testsupport::writeFile(pdf, buffer.data());
    int largura = 0;
    const std::vector<int> colunas = BordasDireitas(pdf, 1, 100, 40, &largura);
    ASSERT_FALSE(colunas.empty());
    EXPECT_LE(colunas.back() - colunas.front(), 1) << "from " << colunas.front() << " to " << colunas.back();
    EXPECT_NEAR(largura - 1 - colunas.back(), 7 / 25.4 * 100, 2);
}

// The road band of a CT-e OS shows its five columns between four column lines.
TEST(DACTeRetratoModais, RodoviarioDoCTeOSTemAsLinhasDasColunas) {
    TCTe c;
    conteudo::PreencherCTeOSPassageiros(c);
    Autorizar(c);
    c.ide.nCT = 3401;
    TMcCTeDACTeRL dacte;
    const QString pdf = Imprimir(c, dacte);
    const QImage img = Pagina100dpi(pdf, QStringLiteral("dacte-os-rodoviario"));
    ASSERT_FALSE(img.isNull());
    const double topo = TopoDaPalavra(pdf, QStringLiteral("RENAVAM"));
    ASSERT_GT(topo, 0);
    const int y0 = int(topo * 100 / 72);
    const double esquerda = dacte.MargemEsquerda / 25.4 * 100;
    for (const double x : {148.0, 296.0, 444.0, 592.0}) {
        const int xp = int(std::lround(esquerda + x * 100 / 96));
        int escuras = 0; // dark rows of the column over the band's captions and values
        for (int y = y0; y < y0 + 28; ++y) {
            bool escura = false;
            for (int dx = -2; dx <= 2; ++dx)
                escura = escura || Escuro(img, xp + dx, y);
            escuras += escura ? 1 : 0;
        }
        EXPECT_GE(escuras, 24) << "line at " << x;
    }
}

// The CT-e OS's taker address without a complement reads "number - district" (no empty dash pair), with
// one "number - complement - district"; the vehicle owner's document prints in its mask, the issuer's when
// the owner has neither term nor registration.
TEST(DACTeRetratoCTeOS, EnderecoDoTomadorEDocumentoDoProprietario) {
    struct Caso {
        int numero;
        QString complemento;
        bool doEmitente;
        QString endereco, documento;
    };
    const Caso casos[] = {
        {3411,
         {},
         false,
         QStringLiteral("RUA DO TOMADOR, 500 - CENTRO"),
         QStringLiteral("11.222.333/0001-81")},
        {3412, QStringLiteral("SALA 2"), true, QStringLiteral("RUA DO TOMADOR, 500 - SALA 2 - CENTRO"),
         QStringLiteral("12.ABC.345/01DE-35")},
    };
    for (const Caso& caso : casos) {
        TCTe c;
        conteudo::PreencherCTeOSPassageiros(c);
        c.ide.nCT = caso.numero;
        Autorizar(c);
        TEndereco& e = c.toma.enderToma;
        e.xLgr = QStringLiteral("RUA DO TOMADOR");
        e.nro = QStringLiteral("500");
        e.xCpl = caso.complemento;
        e.xBairro = QStringLiteral("CENTRO");
        c.Emit.CNPJ = QStringLiteral("12ABC34501DE35");
        TRodoOS& os = c.infCTeNorm.rodoOS;
        os.veic.prop.CNPJCPF = QStringLiteral("11222333000181");
        if (caso.doEmitente)
            os.veic.prop.NroRegEstadual.clear();
        TMcCTeDACTeRL dacte;
        const QString texto = Normalizar(TextoPdf(Imprimir(c, dacte), 1, 1));
        EXPECT_TRUE(texto.contains(caso.endereco)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("- -"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(caso.documento)) << texto.toStdString();
    }
}

// The CT-e OS's three-line subtitle ends above the frame under the title box: its last word (a 6 pt high box
// at this font) clears the line that runs 2 pt above the model caption.
TEST(DACTeRetratoCabecalho, SubtituloDoCTeOSCabeNaCaixaDoTitulo) {
    TCTe c;
    conteudo::PreencherCTeOSPassageiros(c);
    Autorizar(c);
    c.ide.nCT = 3402;
    TMcCTeDACTeRL dacte;
    const QString pdf = Imprimir(c, dacte);
    const double ultima = TopoDaPalavra(pdf, QStringLiteral("Serviços"));
    const double modelo = TopoDaPalavra(pdf, QStringLiteral("MODELO"));
    ASSERT_GT(ultima, 0);
    ASSERT_GT(modelo, ultima);
    EXPECT_LT(ultima + 6, modelo - 2);
}

// Up to layout 3.00 a complement CT-e prints the one key of its layout, not the 4.00 list it may carry.
TEST(DACTeRetratoComplemento, Leiaute300ImprimeSoAChaveDoSeuLeiaute) {
    for (const double versao : {3.00, 4.00}) {
        TCTe c;
        conteudo::PreencherComplemento(c);
        Autorizar(c);
        c.ide.nCT = versao < 4 ? 3501 : 3502;
        c.infCTe.versao = versao;
        TMcCTeDACTeRL dacte;
        const QString texto = Normalizar(TextoPdf(Imprimir(c, dacte), 1, 1));
        const QString unica = c.infCteComp.chCTe;
        const QString daLista = c.infCteCompLista.GetItem(1)->chCTe;
        EXPECT_EQ(texto.contains(unica), versao < 4) << versao << "\n" << texto.toStdString();
        EXPECT_EQ(texto.contains(daLista), versao >= 4) << versao << "\n" << texto.toStdString();
    }
}

// A taker with an alphanumeric CNPJ: the contingency data keep its letters (the hybrid Code 128 carries
// them) and the barcode scans back to the same 36 characters.
TEST(DACTeRetratoStatus, ContingenciaComTomadorDeCNPJAlfanumerico) {
    TCTe c;
    EmContingencia(c);
    c.ide.toma03.toma = TpcteTomador::tmRemetente;
    c.rem.CNPJCPF = kCNPJLetrasFormatado;
    TMcCTeDACTeRL dacte;
    const QString pdf = Imprimir(c, dacte);
    const QString dados = TfrmDACTeRLRetrato::DadosContingencia(c);
    ASSERT_EQ(dados.size(), 36);
    EXPECT_EQ(dados.mid(3, 14), kCNPJLetras);
    EXPECT_TRUE(CodigosNaPagina(pdf, 1).contains(dados));
}

// The share of the rows from y0 (points from the top of the page) down `altura` report pixels in which
// the page, rendered at `dpi`, is dark on the column of report pixel x (from the left margin).
double ColunaEscura(const QImage& img, int dpi, double margemMm, double x, double y0, double altura) {
    const int xp = int(std::lround(margemMm / 25.4 * dpi + (x + 0.5) * dpi / 96));
    const int de = int(y0 * dpi / 72);
    const int ate = de + int(altura * dpi / 96);
    int escuras = 0;
    for (int y = de; y < ate; ++y) {
        bool escura = false;
        for (int dx = -2; dx <= 2; ++dx)
            escura = escura || Escuro(img, xp + dx, y);
        escuras += escura ? 1 : 0;
    }
    return double(escuras) / std::max(1, ate - de);
}

// The cargo band's quantity columns are parted at 112, 224, 336 and 448; the tax row has the line before
// the base reduction at 650 from layout 3.00 on (ICMS ST hidden) and at 586 before it, with the ICMS ST
// column's own line.
TEST(DACTeRetratoLinhas, CargaEImpostosNasColunasDoLeiaute) {
    struct Caso {
        double versao;
        int numero;
        std::vector<double> linhasImposto;
    };
    for (const Caso& caso : {Caso{4.00, 3601, {650}}, Caso{2.00, 3602, {586, 656}}}) {
        TCTe c;
        conteudo::PreencherRodoviario(c);
        Autorizar(c);
        c.ide.nCT = caso.numero;
        c.infCTe.versao = caso.versao;
        TMcCTeDACTeRL dacte;
        const QString pdf = Imprimir(c, dacte);
        constexpr int kDpi = 300;
        const QImage img = Pagina100dpi(pdf, QStringLiteral("dacte-linhas-%1").arg(caso.numero), kDpi);
        ASSERT_FALSE(img.isNull());
        const double cubagem = TopoDaPalavra(pdf, QStringLiteral("CUBAGEM"));
        ASSERT_GT(cubagem, 0);
        for (const double x : {112.0, 224.0, 336.0, 448.0})
            EXPECT_GE(ColunaEscura(img, kDpi, dacte.MargemEsquerda, x, cubagem, 20), 0.9)
                << caso.versao << ": line at " << x;
        const double situacao = TopoDaPalavra(pdf, QStringLiteral("SITUAÇÃO"));
        ASSERT_GT(situacao, 0);
        for (const double x : caso.linhasImposto)
            EXPECT_GE(ColunaEscura(img, kDpi, dacte.MargemEsquerda, x, situacao, 26), 0.9)
                << caso.versao << ": line at " << x;
        EXPECT_EQ(Normalizar(TextoPdf(pdf, 1, 1)).contains(QStringLiteral("ICMS ST")), caso.versao < 3);
    }
}

// Each telephone in the mask of its count of digits: the issuer's, the parties' and the taker's.
TEST(DACTeRetratoFones, CadaQuantidadeDeDigitosNaSuaMascara) {
    TCTe c;
    conteudo::PreencherRodoviario(c);
    Autorizar(c);
    c.ide.nCT = 3603;
    c.Emit.enderEmit.fone = QStringLiteral("988887777");
    c.rem.fone = QStringLiteral("33335555");
    c.dest.fone = QStringLiteral("5543998765432");
    c.exped.xNome = QStringLiteral("ARMAZEM EXPEDIDOR");
    c.exped.CNPJCPF = kCNPJLetras2;
    c.exped.fone = QStringLiteral("08001234567");
    c.exped.enderExped = c.rem.enderReme;
    c.receb.xNome = QStringLiteral("MARIA RECEBEDORA");
    c.receb.CNPJCPF = QStringLiteral("12345678909");
    c.receb.fone = QStringLiteral("554333334444");
    c.receb.enderReceb = c.dest.enderDest;
    c.ide.toma03.toma = TpcteTomador::tmRecebedor;
    TMcCTeDACTeRL dacte;
    const QString texto = Normalizar(TextoPdf(Imprimir(c, dacte), 1, 1));
    EXPECT_TRUE(texto.contains(QStringLiteral("TELEFONE: 98888-7777"))) << texto.toStdString();
    for (const char* fone : {"3333-5555", "+55(43)99876-5432", "0800-123-4567"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(fone))) << fone << "\n" << texto.toStdString();
    // The receiver's, once in its block and once as the taker's.
    EXPECT_EQ(texto.count(QStringLiteral("+55(43)3333-4444")), 2) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("33335555"))) << texto.toStdString();
}

// An empty observation is still the memo's first line: the contingency line prints as far below the
// title whether the observation says something or nothing.
TEST(DACTeRetratoStatus, ObservacaoVaziaEAPrimeiraLinhaDoMemo) {
    std::vector<double> distancias;
    int numero = 3610;
    for (const char* obs : {"ENTREGAR NOS FUNDOS", ""}) {
        TCTe c;
        EmContingencia(c);
        c.ide.nCT = ++numero;
        c.Compl.xObs = QString::fromUtf8(obs);
        TMcCTeDACTeRL dacte;
        const QString pdf = Imprimir(c, dacte);
        const double titulo = TopoDaPalavra(pdf, QStringLiteral("OBSERVAÇÕES"));
        const double linha = TopoDaPalavra(pdf, QStringLiteral("problemas"));
        ASSERT_GT(titulo, 0);
        ASSERT_GT(linha, titulo);
        distancias.push_back(linha - titulo);
    }
    EXPECT_NEAR(distancias[1], distancias[0], 0.5);
}

} // namespace

// Every text at the longest its layout allows, parties with lettered CNPJs: each fits its cell (smaller
// type, the lines its box holds, the rest of an observation box on the next page) and none is printed over
// another; the taker's CNPJ and every field read back whole.
struct CasoMaisLongo {
    const char* nome;
    int numero;
    void (*preencher)(TCTe&);
};

void PrintTo(const CasoMaisLongo& c, std::ostream* os) {
    *os << c.nome;
}

// The shop's settings hold the issuer at its longest (a lettered CNPJ): the CT-e takes it from them.
class DACTeRetratoMaisLongo : public testsupport::SuiteComEmissorMaisLongo<CasoMaisLongo> {};

TEST_P(DACTeRetratoMaisLongo, CadaTextoNaSuaCelula) {
    const CasoMaisLongo& caso = GetParam();
    TCTe c;
    caso.preencher(c);
    conteudo::PreencherMaisLongos(c, transporte::PreencherEmitente);
    c.ide.nCT = caso.numero;
    Autorizar(c);
    TMcCTeDACTeRL dacte;
    dacte.Sistema = QStringLiteral("Mercanta");
    // The shop's logo narrows the issuer's data beside it.
    dacte.Logo = QDir(Pasta()).filePath(QStringLiteral("logo-mais-longo.png"));
    QImage logo(90, 90, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(dacte.Logo));
    const QString pdf = Imprimir(c, dacte);
    EXPECT_TRUE(Normalizar(TextoPdf(pdf, 1, 1)).contains(conteudo::kCnpjTomadorImpresso))
        << TextoPdf(pdf, 1, 1).toStdString();
    // Every field reads back whole: the issuer's box as the settings hold it, the taker's town with its
    // state, the observation and every entry of the free fields (what the first page's boxes cannot hold
    // continues on the next page).
    const TEndereco& toma = c.ide.mod == 67 ? c.toma.enderToma : c.ide.toma4.enderToma;
    const QStringList textos = emissor().Impressos() + conteudo::TextosDasObservacoes(c) +
                               conteudo::TextosDosCampos(c) +
                               QStringList{toma.xMun + QStringLiteral(" - ") + toma.UF};
    const QString corrido = TextoCorridoPdf(pdf);
    for (const QString& t : textos)
        EXPECT_TRUE(ImpressoInteiro(corrido, t)) << t.toStdString();

    TfrmDACTeRLRetrato form(dacte, c);
    TDFeReportFortes::AjustarMargem(form.RLCTe(), dacte);
    ASSERT_TRUE(form.RLCTe().preparar());
    EXPECT_EQ(
        testsupport::ListaSobreposicoes(testsupport::Sobreposicoes(form.RLCTe().paginas())).toStdString(),
        "");
}

INSTANTIATE_TEST_SUITE_P(Modelos, DACTeRetratoMaisLongo,
                         ::testing::Values(CasoMaisLongo{"Rodoviario", 4101, conteudo::PreencherRodoviario},
                                           CasoMaisLongo{"Aereo", 4102, conteudo::PreencherAereo},
                                           CasoMaisLongo{"Aquaviario", 4103, conteudo::PreencherAquaviario},
                                           CasoMaisLongo{"Ferroviario", 4104, conteudo::PreencherFerroviario},
                                           CasoMaisLongo{"Dutoviario", 4105, conteudo::PreencherDutoviario},
                                           CasoMaisLongo{"Multimodal", 4106, conteudo::PreencherMultimodal},
                                           CasoMaisLongo{"CTeOS", 4107, conteudo::PreencherCTeOSPassageiros},
                                           CasoMaisLongo{"CTeOSValores", 4108,
                                                         conteudo::PreencherCTeOSValores}),
                         [](const auto& i) { return std::string(i.param.nome); });

namespace {

// Every party's address with its own number and district at the longest the layout allows, the street at
// each length it allows: the portrait DACTE of a CT-e and of a CT-e OS and the A5 DACTE print every number
// and district whole (the street or the complement gives way), and no text over another.
struct CasoEndereco {
    const char* nome;
    int numero;
    void (*preencher)(TCTe&);
    int rua;
    bool a5 = false;
};

void PrintTo(const CasoEndereco& c, std::ostream* os) {
    *os << c.nome;
}

class DACTeEnderecos : public ::testing::TestWithParam<CasoEndereco> {};

TEST_P(DACTeEnderecos, NumeroEBairroInteiros) {
    const CasoEndereco& caso = GetParam();
    TCTe c;
    caso.preencher(c);
    conteudo::PreencherMaisLongos(c);
    QStringList inteiros = conteudo::EnderecosDistintos(c, caso.rua);
    c.ide.nCT = caso.numero;
    Autorizar(c);
    TMcCTeDACTeRL dacte;
    QString pdf;
    if (caso.a5) {
        // The A5 names the taker by its role only.
        dacte.TamanhoPapel = TpcnTamanhoPapel::tpA5;
        inteiros.removeIf([](const QString& t) { return t.mid(1, 3) == u"TOM"; });
        dacte.SetPathPDF(Pasta() + QStringLiteral("/a5/"));
        dacte.ImprimirDACTEPDF(&c);
        pdf = dacte.ArquivoPDF();
    } else {
        pdf = Imprimir(c, dacte);
    }
    const QString corrido = TextoCorridoPdf(pdf);
    for (const QString& inteiro : inteiros)
        EXPECT_TRUE(corrido.contains(QString(inteiro).remove(u' '))) << inteiro.toStdString();

    std::unique_ptr<TfrmDACTeRL> form =
        caso.a5 ? TfrmDACTeRLRetratoA5::Criar(dacte, c) : std::make_unique<TfrmDACTeRLRetrato>(dacte, c);
    TDFeReportFortes::AjustarMargem(form->RLCTe(), dacte);
    ASSERT_TRUE(form->RLCTe().preparar());
    EXPECT_EQ(
        testsupport::ListaSobreposicoes(testsupport::Sobreposicoes(form->RLCTe().paginas())).toStdString(),
        "");
}

INSTANTIATE_TEST_SUITE_P(
    Ruas, DACTeEnderecos,
    ::testing::Values(CasoEndereco{"Rua2", 4401, conteudo::PreencherRodoviario, 2},
                      CasoEndereco{"Rua60", 4402, conteudo::PreencherRodoviario, 60},
                      CasoEndereco{"Rua255", 4403, conteudo::PreencherRodoviario, 255},
                      CasoEndereco{"CTeOSRua2", 4404, conteudo::PreencherCTeOSPassageiros, 2},
                      CasoEndereco{"CTeOSRua255", 4405, conteudo::PreencherCTeOSPassageiros, 255},
                      CasoEndereco{"A5Rua2", 4406, conteudo::PreencherRodoviario, 2, true},
                      CasoEndereco{"A5Rua255", 4407, conteudo::PreencherRodoviario, 255, true}),
    [](const auto& i) { return std::string(i.param.nome); });

} // namespace

// A town at the layout's 60 characters prints whole with its state on every party's line, the taker's as
// the others: capitals, accents and blanks as towns are written, and wide letters.
TEST(DACTeRetratoMunicipios, SessentaCaracteresInteirosEmCadaParte) {
    const QString cidades[] = {QStringLiteral("SÃO JOSÉ DO VALE DO RIO PRETO DA SERRA DOS ÓRGÃOS E MONTANHA"),
                               QStringLiteral("VILA NOVA DO SUL DA BARRA DO RIO GRANDE DE SANTA MARIA DO AL"),
                               testsupport::TextoNumerado(QStringLiteral("MUNICIPIO"), 60, 50030)};
    int numero = 4301;
    for (const QString& cidade : cidades) {
        SCOPED_TRACE(cidade.toStdString());
        ASSERT_EQ(cidade.size(), 60);
        TCTe c;
        conteudo::PreencherRodoviario(c);
        conteudo::PreencherMaisLongos(c);
        c.ide.nCT = numero++;
        Autorizar(c);
        TEndereco* enderecos[] = {&c.rem.enderReme, &c.dest.enderDest, &c.exped.enderExped,
                                  &c.receb.enderReceb, &c.ide.toma4.enderToma};
        for (TEndereco* e : enderecos) {
            e->xMun = cidade;
            e->UF = QStringLiteral("SP");
        }
        TMcCTeDACTeRL dacte;
        const QString pdf = Imprimir(c, dacte);
        // One line per party: the sender, recipient, dispatcher, receiver and taker each show it whole.
        const QString corrido = TextoCorridoPdf(pdf);
        const QString linha = QString(cidade + QStringLiteral("-SP")).remove(u' ');
        EXPECT_EQ(corrido.count(linha), 5) << corrido.toStdString();
    }
}

// The printer's Protocolo, when set, stands in the protocol cell of both layouts instead of the document's
// own protocol and its moment; empty, the document's own shows.
TEST(DACTeRetratoStatus, ProtocoloDaImpressoraNoLugarDoDocumento) {
    int numero = 4401;
    for (const TpcnTamanhoPapel papel : {TpcnTamanhoPapel::tpA4, TpcnTamanhoPapel::tpA5}) {
        SCOPED_TRACE(papel == TpcnTamanhoPapel::tpA4 ? "A4" : "A5");
        for (const QString& dado : {QStringLiteral("135269999999999 PROTOCOLO INFORMADO"), QString()}) {
            TCTe c;
            PreencherAutorizado(c, conteudo::PreencherRodoviario, numero++);
            TMcCTeDACTeRL dacte;
            dacte.TamanhoPapel = papel;
            dacte.Protocolo = dado;
            QString pdf;
            if (papel == TpcnTamanhoPapel::tpA4) {
                pdf = Imprimir(c, dacte);
            } else {
                // The A5 has no QR code for Imprimir to scan: its key from the writer, then the PDF.
                TCTeXmlWriter w(c);
                w.GerarXml();
                dacte.SetPathPDF(Pasta() + u'/');
                dacte.ImprimirDACTEPDF(&c);
                pdf = dacte.ArquivoPDF();
            }
            const QString texto = Normalizar(TextoPdf(pdf, 1, 1));
            EXPECT_TRUE(texto.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO")))
                << texto.toStdString();
            EXPECT_EQ(texto.contains(c.procCTe.nProt), dado.isEmpty()) << texto.toStdString();
            EXPECT_TRUE(dado.isEmpty() || texto.contains(dado)) << texto.toStdString();
        }
    }
}
