// The CT-e voiding report as PDF under test-artifacts/dacte beside the answer it printed: the range and
// its cells, the environment, the protocol with and without a receipt date, the footer's system line,
// and the PDF information with and without a CT-e; and a voiding granted by the fake authority,
// printed by the DACTE printer linked to the component.
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/cte/McCTeDAInutRLRetrato.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/cte/services/ComponenteNaAutoridade.h"
#include "tests/dfe_reports/cte_eventos/RelatoriosCTe.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/RelatorioSobreposicao.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <tuple>

using namespace cte;
using namespace testerelatorio;
using namespace testerelatoriocte;

namespace {

// A voiding of a range: its request and the authority's answer.
struct Faixa {
    int serie = 1;
    int inicio = 10;
    int fim = 15;
    QString xMotivo = QStringLiteral("Inutilizacao de numero homologado");
    QString xJust = QStringLiteral("Numeracao pulada por falha do sistema");
};

QString IdDe(const Faixa& f) {
    return QStringLiteral("ID351122233300018157%1%2%3")
        .arg(f.serie, 3, 10, QLatin1Char('0'))
        .arg(f.inicio, 9, 10, QLatin1Char('0'))
        .arg(f.fim, 9, 10, QLatin1Char('0'));
}

const QString kId = IdDe({});

// The processed voiding as it is kept: the request (with its justification) and the answer.
QString ProcInut(bool comData, TMcTipoAmbiente ambiente, const Faixa& f) {
    const QString tpAmb = ambiente == TMcTipoAmbiente::taProducao ? QStringLiteral("1") : QStringLiteral("2");
    const QString faixa =
        QStringLiteral("<mod>57</mod><serie>%1</serie><nCTIni>%2</nCTIni><nCTFin>%3</nCTFin>")
            .arg(f.serie)
            .arg(f.inicio)
            .arg(f.fim);
    return QStringLiteral(
               "<procInutCTe versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"
               "<inutCTe versao=\"3.00\"><infInut Id=\"%1\"><tpAmb>%6</tpAmb><xServ>INUTILIZAR</xServ>"
               "<cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ>%2<xJust>%3</xJust></infInut>"
               "</inutCTe><retInutCTe versao=\"3.00\"><infInut><tpAmb>%6</tpAmb>"
               "<verAplic>SP-CTe-2024</verAplic><cStat>102</cStat><xMotivo>%4</xMotivo><cUF>35</cUF>"
               "<ano>24</ano><CNPJ>11222333000181</CNPJ>%2%5<nProt>135240000012345</nProt></infInut>"
               "</retInutCTe></procInutCTe>")
        .arg(IdDe(f), faixa, f.xJust, f.xMotivo,
             comData ? QStringLiteral("<dhRecbto>2024-05-10T10:20:30-03:00</dhRecbto>") : QString(), tpAmb);
}

// Numbers 10 to 15 of series 1, model 57 (or the given range), as the engine holds them after voiding: the
// answer read from the processed voiding, which is what the report prints and what is kept beside it.
void Preparar(TinutCTe& inut, bool comData, TMcTipoAmbiente ambiente = TMcTipoAmbiente::taProducao,
              const Faixa& f = {}) {
    inut.tpAmb = ambiente;
    inut.cUF = 35;
    inut.ano = 24;
    inut.CNPJ = QStringLiteral("11222333000181");
    inut.modelo = 57;
    inut.serie = f.serie;
    inut.nCTIni = f.inicio;
    inut.nCTFin = f.fim;
    inut.xJust = f.xJust;
    inut.Id = IdDe(f);
    inut.RetInutCTe().XmlRetorno = ProcInut(comData, ambiente, f);
    ASSERT_TRUE(inut.RetInutCTe().LerXml());
}

QString Salvar(TinutCTe& inut, TMcDFeReport& impressora, const QString& nome, const TCTe* cte = nullptr) {
    const QString pdf = QDir(PastaDACTe()).filePath(nome + QStringLiteral("-procInutCTe.pdf"));
    TfrmCTeDAInutRL::SalvarPDF(&TfrmCTeDAInutRLRetrato::Criar, impressora, inut, pdf, cte);
    SalvarAoLado(pdf, nome + QStringLiteral("-procInutCTe.xml"), inut.RetInutCTe().XmlRetorno);
    return pdf;
}

TEST(InutCTeRL, PrintsTheRangeTheAnswerAndTheSystemLine) {
    TinutCTe inut;
    Preparar(inut, true);
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    const QString pdf = Salvar(inut, impressora, OnlyNumber(kId));

    const QString info = InfoPdf(pdf);
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595")));
    // Without a CT-e the file names none: no title at all (not the report's).
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Title")).isEmpty());
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Keywords")).isEmpty());
    const QString texto = TextoCompacto(pdf);
    for (const char* esperado :
         {"INUTILIZAÇÃO DE NUMERAÇÃO DA CT-E",
          "Não possui valor fiscal, simples representação do fato indicado abaixo.",
          "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", "NÚMERAÇÃO INUTILIZADA", "10 a 15",
          "PRODUÇÃO", "102 - Inutilizacao de numero homologado", "135240000012345 10/05/2024 10:20:30",
          "Numeracao pulada por falha do sistema", "DATA E HORA DA IMPRESSÃO:", "Mercanta - GERENTE"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Organ, year, model and series as plain integers.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("\\b35\\b"))));
    EXPECT_TRUE(
        texto.contains(QRegularExpression(QStringLiteral("\\b24 57 1\\b|\\b24\\b.*\\b57\\b.*\\b1\\b"))));
    // The issuer band is hidden.
    EXPECT_FALSE(texto.contains(QStringLiteral("EMITENTE")));
}

TEST(InutCTeRL, HomologationNoReceiptDateAndASystemWithoutUser) {
    TinutCTe inut;
    Preparar(inut, false, TMcTipoAmbiente::taHomologacao);
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    impressora.Usuario.clear();
    const QString pdf = Salvar(inut, impressora, QStringLiteral("homologacao"));
    const QString texto = TextoCompacto(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")));
    // No receipt moment, none printed (no zero date of the type).
    EXPECT_TRUE(texto.contains(QStringLiteral("135240000012345"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("1899"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Mercanta -")));
    EXPECT_FALSE(texto.contains(TMcDFeReport::SistemaPadrao()));

    // Neither system nor user: the layout's own credit line.
    impressora.Sistema.clear();
    const QString credito = TextoCompacto(Salvar(inut, impressora, QStringLiteral("credito")));
    EXPECT_TRUE(credito.contains(TMcDFeReport::SistemaPadrao().simplified()));
}

TEST(InutCTeRL, APdfWithTheCTeCarriesItsTitleAndKeyWords) {
    TinutCTe inut;
    Preparar(inut, true);
    TCTe cte;
    PreencherCTeRodoviario(cte, 58);
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    const QString info = InfoPdf(Salvar(inut, impressora, QStringLiteral("com-cte"), &cte));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")),
              QStringLiteral("Inutilização - Conhecimento nº 000.000.058"));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Keywords")),
              QStringLiteral("Número:000.000.058; Data de emissão: 10/12/2026; Destinatário: ") +
                  cte.dest.xNome + QStringLiteral("; CNPJ: ") + cte.dest.CNPJCPF);
}

// The preview's save chooser names the PDF type as the voiding report's filter does, two spaces and all.
TEST(InutCTeRL, ThePreviewSavesUnderTheReportsOwnFilterName) {
    TinutCTe inut;
    Preparar(inut, true);
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    std::unique_ptr<TfrmCTeDAInutRL> f = TfrmCTeDAInutRLRetrato::Criar(impressora, inut);
    QPrinter tela(QPrinter::HighResolution);
    auto visualizador = f->RLCTeInut().criarVisualizador(tela);
    auto* salvar = visualizador->findChild<QAction*>(QStringLiteral("acaoSalvarPdf"));
    ASSERT_NE(salvar, nullptr);
    TKdSistemaUIFalso sistema;
    salvar->trigger();
    EXPECT_EQ(sistema.filtros, QStringList{QStringLiteral("Documento  PDF|*.pdf")});
}

// The voiding service fills the component's request; the linked printer prints it as the authority
// answered, under the Id's digits. A later refusal replaces the granted answer (nothing stale printed).
class InutCTeNaAutoridade : public ctetestes::ComponenteNaAutoridade {};

TEST_F(InutCTeNaAutoridade, GrantedVoidingPrintedByTheLinkedPrinter) {
    TCTeInutilizacao& s = Inutilizacao();
    ASSERT_TRUE(s.Executar()) << s.Msg.toStdString();
    ASSERT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();

    const TinutCTe& inut = m_cte.InutCTe();
    EXPECT_EQ(inut.Id, s.Id);
    EXPECT_EQ(inut.ano, 26);
    EXPECT_EQ(inut.RetInutCTe().cStat, 102);
    EXPECT_EQ(inut.RetInutCTe().nProt, s.Protocolo);
    EXPECT_EQ(inut.RetInutCTe().xJust, QStringLiteral("Numeracao pulada;por falha do sistema"));

    TMcCTeDACTeRL dacte;
    ConfigurarImpressora(dacte);
    dacte.SetPathPDF(PastaDACTe() + u'/');
    // Unlinked, there is no request to print.
    EXPECT_NO_THROW(dacte.ImprimirINUTILIZACAOPDF());
    EXPECT_TRUE(dacte.ArquivoPDF().isEmpty());

    m_cte.SetDACTE(&dacte);
    dacte.ImprimirINUTILIZACAOPDF();
    const QString pdf = dacte.ArquivoPDF();
    EXPECT_EQ(QFileInfo(pdf).fileName(), OnlyNumber(s.Id) + QStringLiteral("-procInutCTe.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    SalvarAoLado(pdf, OnlyNumber(s.Id) + QStringLiteral("-procInutCTe.xml"), s.XMLProcInut);
    const QString texto = TextoCompacto(pdf);
    const QString recebimento = DataHoraParaTextoBR(s.dhRecbto);
    for (const QString& esperado :
         {// Organ and environment; year, model, series and the range; status; protocol and time.
          QStringLiteral("35 HOMOLOGAÇÃO - SEM VALOR FISCAL"), QStringLiteral("26 57 1 10 a 12"),
          QStringLiteral("102 - Inutilização de número homologado 135260000000777 ") + recebimento,
          QStringLiteral("Numeracao pulada;por falha do sistema")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();

    m_sefaz.roteiro(QStringLiteral("CteInutilizacao"), [this](const testsupport::sefaz::Pedido& p) {
        testsupport::sefaz::Resposta r;
        r.retorno = testsupport::sefaz::PerfilCTe::instancia().RetInutCTe(
            241, QStringLiteral("Rejeição: Um número da faixa já foi utilizado"), p, m_sefaz.contexto());
        return r;
    });
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(inut.RetInutCTe().cStat, 241);
    EXPECT_TRUE(inut.RetInutCTe().nProt.isEmpty());
    // Under a name of its own, so the granted one stays beside its processed voiding.
    dacte.SetNomeDocumento(QStringLiteral("inutilizacao-recusada"));
    dacte.ImprimirINUTILIZACAOPDF();
    EXPECT_TRUE(dacte.ArquivoPDF().endsWith(QStringLiteral("/inutilizacao-recusada.pdf")))
        << dacte.ArquivoPDF().toStdString();
    const QString recusada = TextoCompacto(dacte.ArquivoPDF());
    EXPECT_TRUE(recusada.contains(QStringLiteral("241 - Rejeição"))) << recusada.toStdString();
    EXPECT_FALSE(recusada.contains(QStringLiteral("135260000000777")));
}

// Every text of the answer at the longest its layout allows: each fits its cell and none is printed over
// another.
TEST(InutCTeRL, OsTextosMaisLongosCabemNasSuasCelulas) {
    TinutCTe inut;
    Faixa f;
    f.serie = 999;
    f.inicio = 999999998;
    f.fim = 999999999;
    f.xMotivo = conteudo::TextoMaisLongo(255, QStringLiteral("MOTIVO"));
    f.xJust = conteudo::TextoMaisLongo(255, QStringLiteral("JUSTIFICA"));
    Preparar(inut, true, TMcTipoAmbiente::taProducao, f);
    TMcDFeReport impressora;
    ConfigurarImpressora(impressora);
    const QString pdf = Salvar(inut, impressora, QStringLiteral("inutilizacao-mais-longa"));
    EXPECT_TRUE(TextoCompacto(pdf).contains(QStringLiteral("999999998 a 999999999")));
    // The XML kept beside the print is the voiding printed.
    QFile kept(QDir(PastaDACTe()).filePath(QStringLiteral("inutilizacao-mais-longa-procInutCTe.xml")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    TRetInutCTe lido;
    lido.XmlRetorno = QString::fromUtf8(kept.readAll());
    ASSERT_TRUE(lido.LerXml());
    const TRetInutCTe& a = inut.RetInutCTe();
    EXPECT_EQ(std::tuple(lido.serie, lido.nCTIni, lido.nCTFin, lido.xMotivo, lido.xJust),
              std::tuple(a.serie, a.nCTIni, a.nCTFin, a.xMotivo, a.xJust));
    EXPECT_EQ(a.serie, 999);

    TfrmCTeDAInutRLRetrato form(impressora, inut);
    TDFeReportFortes::AjustarMargem(form.RLCTeInut(), impressora);
    ASSERT_TRUE(form.RLCTeInut().preparar());
    EXPECT_EQ(
        testsupport::ListaSobreposicoes(testsupport::Sobreposicoes(form.RLCTeInut().paginas())).toStdString(),
        "");
}

} // namespace
