// The DAMDFE of the writer's sample manifests: one per modal, a long document list continued on later
// pages, contingency, homologation, cancelled and closed manifests. Each PDF is kept beside the XML it
// printed under test-artifacts/damdfe and read back with pdftotext, pdfinfo and zbarimg.
#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLRetrato.h"
#include "platform/util/DocumentosBR.h"
#include "tests/dfe_reports/mdfe/ImpressaoMDFe.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/RelatorioSobreposicao.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextosMaisLongos.h"
#include "tests/support/fiscal/EmissorMaisLongo.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QBuffer>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace mdfe;
using namespace testedamdfe;
using namespace testerelatorio;
using namespace amostrasmdfe;

namespace {

// The lines of the text, spaces collapsed, so that the columns pdftotext lays out compare as words.
QStringList Linhas(const QString& texto) {
    QStringList l;
    for (QString linha : texto.split(u'\n')) {
        linha = linha.simplified();
        if (!linha.isEmpty())
            l << linha;
    }
    return l;
}

bool TemLinhaCom(const QString& texto, const QStringList& partes) {
    for (const QString& l : Linhas(texto)) {
        bool todas = true;
        for (const QString& p : partes)
            todas = todas && l.contains(p);
        if (todas)
            return true;
    }
    return false;
}

struct CasoModal {
    const char* nome;
    void (*preencher)(TMDFe&);
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
};

class DAMDFeModal : public testing::TestWithParam<CasoModal> {
  protected:
    testsupport::FusoFixo fuso;
};

TEST_P(DAMDFeModal, ImprimeOModalSuasBandasEOsCodigos) {
    const CasoModal& caso = GetParam();
    TMDFe m;
    caso.preencher(m);
    // Each modal its own key, so the cases' files never meet when the cases run side by side.
    m.Ide.cMDF += int(std::hash<std::string>{}(caso.nome) % 1000);
    Protocolar(m, 100);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    const Impresso p = Imprimir(m, impressora);
    const QString texto = TextoPdf(p.pdf);
    for (const char* s : caso.presentes)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    for (const char* s : caso.ausentes)
        EXPECT_FALSE(texto.contains(QString::fromUtf8(s))) << s;

    // The header every manifest prints.
    for (const char* s :
         {"DAMDFE", "Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais",
          "TRANSPORTADORA TESTE LTDA", "RUA DAS FLORES, CENTRO, 100", "SALA 2",
          "SAO PAULO - SP CEP: 01001-000", "CNPJ: 11.222.333/0001-81 IE: 110042490114", "TEL.: (11)3333-4444",
          "www.transporteteste.com.br mdfe@transporteteste.com.br", "000.004.321", "10/03/2026 14:05:00",
          "935260000012345 10/03/2026 14:06:12", "PESO TOTAL (Kg)", "15.250,1234", "Consulte em:", "01/01"})
        EXPECT_TRUE(Linhas(texto).join(u'\n').contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(
        TemLinhaCom(texto, {QStringLiteral("58"), QStringLiteral("001"), QStringLiteral("000.004.321"),
                            QStringLiteral("SP"), QStringLiteral("MG")}) ||
        caso.preencher == Aquaviario);
    EXPECT_TRUE(texto.contains(FormatarChaveAcesso(p.chave)));
    // Tools we did not write read the QR code and the key's Code 128.
    const QStringList codigos = CodigosNaPagina(p.pdf, 1);
    EXPECT_TRUE(codigos.contains(TextoQRCode(p.chave))) << codigos.join(u'|').toStdString();
    EXPECT_TRUE(codigos.contains(p.chave)) << codigos.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Modais, DAMDFeModal,
    testing::Values(CasoModal{"rodoviario",
                              Rodoviario,
                              {"MODAL RODOVIÁRIO DE CARGA", "Veículo", "Condutor", "ABC1D23 - SP",
                               "DEF4G56 - MG", "12345678", "87654321", "529.982.247-25", "JOSE DA SILVA",
                               "Vale Pedágio", "11.222.333/0001-81", "33.164.021/0001-00", "998877",
                               "TOMADOR SERVICO", "SEGURADORA TESTE SA", "APOL123", "QTDE CT-e", "QTDE NF-e",
                               "Relação dos Documentos Fiscais Eletrônicos",
                               // the voucher paid by a CPF goes through the CNPJ mask, which leaves it bare
                               "52998224725"},
                              {"Código da Embarcação", "QTDE MDF-e", "Município de Descarregamento"}},
                    CasoModal{"aereo", Aereo, {"MODAL AÉREO DE CARGA"}, {"Veículo", "Código da Embarcação"}},
                    CasoModal{"aquaviario",
                              Aquaviario,
                              {"MODAL AQUAVIÁRIO DE CARGA", "Código da Embarcação", "EMB001", "NAVIO TESTE",
                               "TERM01", "TERMINAL SANTOS", "TERM02", "TERMINAL RIO GRANDE", "QTDE MDF-e"},
                              {"Veículo", "QTDE NF-e"}},
                    CasoModal{"ferroviario",
                              Ferroviario,
                              {"MODAL FERROVIÁRIO DE CARGA"},
                              {"Veículo", "Código da Embarcação"}}),
    [](const testing::TestParamInfo<CasoModal>& i) { return std::string(i.param.nome); });

// 5 000 NF-e keys over 50 municipalities: the list continues on later pages, which repeat the header
// and the list titles but not the key, protocol and road bands, and carry no observation footer.
TEST(DAMDFe, ListaLongaContinuaNasPaginasSeguintes) {
    testsupport::FusoFixo fuso;
    TMDFe m;
    Rodoviario(m);
    m.Ide.nMDF = 5000;
    MuitasNFe(m, 5000, 50);
    Protocolar(m, 100);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    impressora.ExibirMunicipioDescarregamento = true;
    const Impresso p = Imprimir(m, impressora);
    const int paginas = CampoInfo(InfoPdf(p.pdf), QStringLiteral("Pages")).toInt();
    ASSERT_GT(paginas, 2);
    const QString total = QStringLiteral("/%1").arg(paginas, 2, 10, QChar(u'0'));

    const QString primeira = TextoPdf(p.pdf, 1, 1);
    for (const char* s : {"Controle do Fisco", "Chave de acesso", "Veículo", "Observação", "QTDE NF-e"})
        EXPECT_TRUE(primeira.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(primeira.contains(QStringLiteral("01") + total));
    EXPECT_TRUE(primeira.contains(QStringLiteral("Município de Descarregamento: MUNICIPIO 01")));
    for (int pg : {2, paginas}) {
        const QString texto = TextoPdf(p.pdf, pg, pg);
        for (const char* s :
             {"DAMDFE", "Relação dos Documentos Fiscais Eletrônicos", "TRANSPORTADORA TESTE LTDA"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << pg << s;
        for (const char* s : {"Controle do Fisco", "Chave de acesso", "Veículo", "Vale Pedágio", "Observação",
                              "DATA / HORA DA IMPRESSÃO"})
            EXPECT_FALSE(texto.contains(QString::fromUtf8(s))) << pg << s;
        EXPECT_TRUE(texto.contains(QStringLiteral("%1").arg(pg, 2, 10, QChar(u'0')) + total)) << pg;
    }
    // Every key is printed, once; the last municipality is on the last page.
    const QString texto = TextoPdf(p.pdf);
    int chaves = 0;
    for (int n = 1; n <= 5000; n += 499)
        chaves += texto.count(FormatarChaveAcesso(Chave(55, n, kCNPJEmitente)));
    EXPECT_EQ(chaves, 11);
    EXPECT_EQ(texto.count(QRegularExpression(QStringLiteral("NF-e +\\d{4} \\d{4} "))), 5000);
    EXPECT_TRUE(
        TextoPdf(p.pdf, paginas, paginas).contains(FormatarChaveAcesso(Chave(55, 5000, kCNPJEmitente))));
}

// Document entries dealt to two columns: five documents in one municipality take three lines.
TEST(DAMDFe, CincoDocumentosEmTresLinhas) {
    testsupport::FusoFixo fuso;
    TMDFe m;
    Rodoviario(m);
    m.Ide.nMDF = 5100;
    m.infDoc.infMunDescarga.Clear();
    auto& mun = Descarga(m, 3106200, "BELO HORIZONTE");
    mun.infCTe.New()->chCTe = Chave(57, 11);
    auto* ct = mun.infCT.New();
    ct->nCT = QStringLiteral("123");
    ct->serie = 2;
    mun.infNFe.New()->chNFe = Chave(55, 12);
    auto* nf = mun.infNF.New();
    nf->CNPJ = kCNPJOutro;
    nf->serie = 3;
    nf->nNF = 456;
    mun.infMDFeTransp.New()->chMDFe = Chave(58, 13);
    Protocolar(m, 100);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    const Impresso p = Imprimir(m, impressora);
    const QString texto = TextoPdf(p.pdf);
    const QString cte = QStringLiteral("CT-e ") + FormatarChaveAcesso(Chave(57, 11));
    const QString ctPapel = QStringLiteral("CT 11.222.333/0001-81 - 2-123");
    const QString nfe = QStringLiteral("NF-e ") + FormatarChaveAcesso(Chave(55, 12));
    const QString nfPapel = QStringLiteral("NF 04.252.011/0001-10 - 3-456");
    const QString mdfe = QStringLiteral("MDF-e ") + FormatarChaveAcesso(Chave(58, 13));
    const QStringList linhas = Linhas(texto);
    EXPECT_TRUE(linhas.contains(cte + u' ' + ctPapel)) << texto.toStdString();
    EXPECT_TRUE(linhas.contains(nfe + u' ' + nfPapel));
    EXPECT_TRUE(linhas.contains(mdfe));
    // Each caption stands over its column: the paper CT (the right group's first entry) under the right
    // group's type caption; the paper NF's CNPJ and the CT's series/number as far from their type as the
    // left group's captions are from theirs.
    const auto x = [&](const char* palavra) { return EsquerdaDaPalavra(p.pdf, QString::fromUtf8(palavra)); };
    EXPECT_NEAR(x("Tp"), x("CT"), 1.0);
    EXPECT_NEAR(x("CNPJ/CPF") - x("Tp."), x("04.252.011/0001-10") - x("NF"), 1.0);
    EXPECT_NEAR(x("Série/Nro.") - x("Tp."), x("2-123") - x("CT"), 1.0);
    // Without the municipality setting its caption does not print.
    EXPECT_FALSE(texto.contains(QStringLiteral("Município de Descarregamento")));
}

struct CasoSituacao {
    const char* nome;
    int nMDF;
    std::function<void(TMDFe&, TMcMDFeDAMDFeClass&)> preparar;
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
};

class DAMDFeSituacao : public testing::TestWithParam<CasoSituacao> {
  protected:
    testsupport::FusoFixo fuso;
};

TEST_P(DAMDFeSituacao, ImprimeAsMensagensDaSituacao) {
    const CasoSituacao& caso = GetParam();
    TMDFe m;
    Rodoviario(m);
    m.Ide.nMDF = caso.nMDF;
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    caso.preparar(m, impressora);
    const Impresso p = Imprimir(m, impressora);
    const QString texto = Linhas(TextoPdf(p.pdf)).join(u'\n');
    for (const char* s : caso.presentes)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    for (const char* s : caso.ausentes)
        EXPECT_FALSE(texto.contains(QString::fromUtf8(s))) << s;
}

INSTANTIATE_TEST_SUITE_P(
    Situacoes, DAMDFeSituacao,
    testing::Values(
        CasoSituacao{"contingencia",
                     5001,
                     [](TMDFe& m, TMcMDFeDAMDFeClass&) { m.Ide.tpEmis = TMcTipoEmissao::teContingencia; },
                     {"EMISSÃO EM CONTINGÊNCIA. Obrigatória a autorização em 168",
                      "horas após esta Emissão (10/03/2026 14:05)", "MDF-E NÃO ENVIADO PARA SEFAZ"},
                     {"AMBIENTE DE HOMOLOGAÇÃO"}},
        CasoSituacao{"contingenciaAutorizada",
                     5002,
                     [](TMDFe& m, TMcMDFeDAMDFeClass&) {
                         m.Ide.tpEmis = TMcTipoEmissao::teContingencia;
                         Protocolar(m, 100);
                     },
                     {"935260000012345 10/03/2026 14:06:12", "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
                     {"CONTINGÊNCIA", "CANCELADO"}},
        CasoSituacao{"homologacao",
                     5003,
                     [](TMDFe& m, TMcMDFeDAMDFeClass&) { Protocolar(m, 100); },
                     {"AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
                     {"CANCELADO", "ENCERRADO", "NÃO ENVIADO"}},
        CasoSituacao{"naoEnviado",
                     5004,
                     [](TMDFe&, TMcMDFeDAMDFeClass&) {},
                     {"MDF-E NÃO ENVIADO PARA SEFAZ"},
                     {"AMBIENTE DE HOMOLOGAÇÃO", "CONTINGÊNCIA"}},
        CasoSituacao{"cancelado",
                     5005,
                     [](TMDFe& m, TMcMDFeDAMDFeClass& i) {
                         m.Ide.tpAmb = TMcTipoAmbiente::taProducao;
                         Protocolar(m, 101, QStringLiteral("Cancelamento de MDF-e homologado"));
                         i.Encerrado = true;
                     },
                     {"MDF-e CANCELADO"},
                     {"AMBIENTE DE HOMOLOGAÇÃO", "ENCERRADO", "homologado"}},
        CasoSituacao{"encerrado",
                     5006,
                     [](TMDFe& m, TMcMDFeDAMDFeClass& i) {
                         Protocolar(m, 100);
                         i.Cancelada = true;
                         i.Encerrado = true;
                     },
                     {"MDF-e ENCERRADO"},
                     {"CANCELADO"}},
        CasoSituacao{"protocoloDaImpressora",
                     5007,
                     [](TMDFe& m, TMcMDFeDAMDFeClass& i) {
                         Protocolar(m, 100);
                         i.Protocolo = QStringLiteral("PROTOCOLO INFORMADO 999");
                     },
                     {"PROTOCOLO INFORMADO 999"},
                     {"935260000012345"}},
        CasoSituacao{"rejeitado",
                     5008,
                     [](TMDFe& m, TMcMDFeDAMDFeClass&) {
                         Protocolar(m, 204, QStringLiteral("Rejeicao: Duplicidade de MDF-e"));
                     },
                     {"Rejeicao: Duplicidade de MDF-e"},
                     {"CANCELADO", "DENEGADO"}},
        CasoSituacao{"toneladasEMDFe",
                     5009,
                     [](TMDFe& m, TMcMDFeDAMDFeClass&) {
                         Protocolar(m, 100);
                         m.tot.cUnid = TUnidMed::uTON;
                         m.tot.qCarga = 1234567.5;
                         m.tot.qNFe = 7;
                         m.tot.qMDFe = 2;
                     },
                     {"PESO TOTAL (Ton)", "1.234.567,5000", "QTDE MDF-e"},
                     {"PESO TOTAL (Kg)", "QTDE NF-e"}},
        CasoSituacao{"semRelacaoDeDocumentos",
                     5010,
                     [](TMDFe& m, TMcMDFeDAMDFeClass& i) {
                         Protocolar(m, 100);
                         i.ImprimeDadosExtras = TDadosExtrasMDFe::deValorTotal;
                     },
                     {"MODAL RODOVIÁRIO DE CARGA"},
                     {"Relação dos Documentos", "CT-e 3526"}},
        CasoSituacao{"observacaoEmLinhas",
                     5011,
                     [](TMDFe& m, TMcMDFeDAMDFeClass&) {
                         Protocolar(m, 100);
                         m.infAdic.infCpl =
                             QStringLiteral("PRIMEIRA LINHA&lt;br&gt;SEGUNDA LINHA|TERCEIRA LINHA");
                     },
                     {"PRIMEIRA LINHA\nSEGUNDA LINHA\nTERCEIRA LINHA"},
                     {"&lt;", "|"}},
        // Layout 1.00 keeps the RNTRC and the toll vouchers at road-modal level; a vehicle owner's RNTRC
        // still wins.
        CasoSituacao{"layout100",
                     5013,
                     [](TMDFe& m, TMcMDFeDAMDFeClass&) {
                         Protocolar(m, 100);
                         m.infMDFe.versao = 1.00;
                         m.rodo.RNTRC = QStringLiteral("11112222");
                         auto* vale = m.rodo.valePed.disp.New();
                         vale->CNPJForn = QStringLiteral("33164021000100");
                         vale->CNPJPg = kCNPJOutro;
                         vale->nCompra = QStringLiteral("555444");
                     },
                     {"ABC1D23 - SP 11112222", "DEF4G56 - MG 87654321",
                      "04.252.011/0001-10 33.164.021/0001-00 555444"},
                     {"998877", "12345678"}},
        // A layout scaled by the printer still holds every band of the road modal.
        CasoSituacao{"escalaReduzida",
                     5014,
                     [](TMDFe& m, TMcMDFeDAMDFeClass& i) {
                         Protocolar(m, 100);
                         i.AlterarEscalaPadrao = true;
                         i.NovaEscala = 72;
                     },
                     {"MODAL RODOVIÁRIO DE CARGA", "JOSE DA SILVA", "SEGURADORA TESTE SA", "Observação"},
                     {}},
        CasoSituacao{"emitentePorCPF",
                     5012,
                     [](TMDFe& m, TMcMDFeDAMDFeClass& i) {
                         Protocolar(m, 100);
                         m.Ide.tpEmit = TTpEmitenteMDFe::teTranspCargaPropria;
                         m.Emit.CNPJCPF = kCPF;
                         m.Emit.enderEmit.nro = QStringLiteral("0");
                         m.Emit.enderEmit.xBairro.clear();
                         i.Site.clear();
                     },
                     {"CPF: 529.982.247-25 IE: 110042490114", "RUA DAS FLORES\n"},
                     {"RUA DAS FLORES,", "CNPJ: 529"}}),
    [](const testing::TestParamInfo<CasoSituacao>& i) { return std::string(i.param.nome); });

// The PDF's information names the manifest; the stream form writes the same report.
TEST(DAMDFe, InformacoesDoPdfEFluxo) {
    testsupport::FusoFixo fuso;
    TMDFe m;
    Ferroviario(m);
    m.Ide.nMDF = 56;
    Protocolar(m, 100);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    const Impresso p = Imprimir(m, impressora);
    const QString info = InfoPdf(p.pdf);
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Title")), QStringLiteral("DAMDFe - MDFe nº 000.000.056"));
    EXPECT_EQ(CampoInfo(info, QStringLiteral("Subject")),
              QStringLiteral("Número:000.000.056; Data de emissão: 10/03/2026; CNPJ: 11222333000181"));
    EXPECT_TRUE(CampoInfo(info, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")));

    QBuffer fluxo;
    TfrlDAMDFeRLRetrato::SalvarPDFStream(impressora, m, &fluxo);
    EXPECT_TRUE(fluxo.data().startsWith("%PDF"));
    testsupport::TempDir tmp;
    const QString copia = tmp.file(QStringLiteral("fluxo.pdf"));
    testsupport::writeFile(copia, fluxo.data());
    EXPECT_TRUE(TextoPdf(copia).contains(QStringLiteral("MODAL FERROVIÁRIO DE CARGA")));
}

TEST(DAMDFe, SemArquivoPdfOErroChegaAoChamador) {
    TMDFe m;
    Aereo(m);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    EXPECT_THROW(TfrlDAMDFeRLRetrato::SalvarPDF(impressora, m, QString()), std::exception);
    // An empty batch prints nothing and raises nothing.
    EXPECT_NO_THROW(TfrlDAMDFeRLRetrato::Imprimir(impressora, {}));
    EXPECT_THROW(TfrlDAMDFeRLRetrato::Imprimir(impressora, {nullptr}), std::exception);
}

// Without a logo the issuer's data lines up under the name, which keeps its place beside the logo's; the
// print moment and the system text sit on the footer's bottom edge, well under the observation.
TEST(DAMDFe, SemLogoOsDadosSobONomeEORodapeNaBase) {
    testsupport::FusoFixo fuso;
    TMDFe m;
    Rodoviario(m);
    m.Ide.nMDF = 5300;
    Protocolar(m, 100);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    const QString pdf = Imprimir(m, impressora).pdf;
    const double margem = EsquerdaDaPalavra(pdf, QStringLiteral("DAMDFE"));
    const double nome = EsquerdaDaPalavra(pdf, QStringLiteral("TRANSPORTADORA"));
    ASSERT_GE(margem, 0);
    // The name stays 126 layout units (94.5 pt) right of the box's left edge, where the logo would be.
    EXPECT_NEAR(nome - margem, 94.5, 3);
    EXPECT_NEAR(EsquerdaDaPalavra(pdf, QStringLiteral("RUA")), nome, 1);

    const double observacao = TopoDaPalavra(pdf, QStringLiteral("Observação"));
    const double impressao = TopoDaPalavra(pdf, QStringLiteral("IMPRESSÃO:"));
    ASSERT_GE(observacao, 0);
    // 152-unit band: the caption at 3, the bottom line at 138 (135 units, 101 pt, apart).
    EXPECT_NEAR(impressao - observacao, 101.25, 3);
    EXPECT_NEAR(TopoDaPalavra(pdf, QStringLiteral("Gestão")), impressao, 1);
}

// An issuer with an alphanumeric CNPJ is labelled "CNPJ:" and printed with its letters, in the header and
// on the paper CT-e it lists; counting its digits alone made it a "CPF:".
TEST(DAMDFe, EmitenteComCNPJAlfanumerico) {
    testsupport::FusoFixo fuso;
    TMDFe m;
    Rodoviario(m);
    m.Ide.nMDF = 5200;
    m.Emit.CNPJCPF = QStringLiteral("992Z30KX000193");
    auto& mun = Descarga(m, 3106200, "BELO HORIZONTE");
    auto* ct = mun.infCT.New();
    ct->nCT = QStringLiteral("321");
    ct->serie = 1;
    Protocolar(m, 100);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    const QString texto = TextoPdf(Imprimir(m, impressora).pdf);
    EXPECT_TRUE(TemLinhaCom(texto, {QStringLiteral("CNPJ: 99.2Z3.0KX/0001-93")})) << texto.toStdString();
    EXPECT_TRUE(TemLinhaCom(texto, {QStringLiteral("CT 99.2Z3.0KX/0001-93 - 1-321")})) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("CPF: 99"))) << texto.toStdString();
}

} // namespace

namespace {

// Every text at the longest its layout allows, the issuer with a lettered CNPJ: each fits its cell and none
// is printed over another; the issuer's CNPJ reads back whole.
struct CasoMaisLongo {
    const char* nome;
    int numero;
    void (*preencher)(TMDFe&);
};

void PrintTo(const CasoMaisLongo& c, std::ostream* os) {
    *os << c.nome;
}

// The shop's settings hold the issuer at its longest (a lettered CNPJ): the manifest takes it from them.
class DAMDFeMaisLongo : public testsupport::SuiteComEmissorMaisLongo<CasoMaisLongo> {
  protected:
    testsupport::FusoFixo fuso;
};

TEST_P(DAMDFeMaisLongo, CadaTextoNaSuaCelula) {
    const CasoMaisLongo& caso = GetParam();
    TMDFe m;
    caso.preencher(m);
    MaisLongos(m, EmitenteDasConfiguracoes);
    m.Ide.cMDF = caso.numero;
    Protocolar(m, 100, testsupport::TextoMaisLongo(255, QStringLiteral("MOTIVO")));
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    // The list of documents under each town of unloading, so that every key and town is read back.
    impressora.ImprimeDadosExtras |= TDadosExtrasMDFe::deRelacaoDFe;
    impressora.ExibirMunicipioDescarregamento = true;
    const Impresso p = Imprimir(m, impressora);
    EXPECT_TRUE(TextoPdf(p.pdf).contains(QStringLiteral("12.ABC.345/01DE-35")))
        << TextoPdf(p.pdf).toStdString();
    // Every issuer setting reads back whole, the observation and the information to the tax authority too
    // (what the first page's box cannot hold continues after the documents).
    const QString corrido = TextoCorridoPdf(p.pdf);
    QStringList inteiros = emissor().Impressos() + TextosDosCampos(m);
    inteiros << m.infAdic.infCpl << QStringLiteral("Informação ao Fisco: ") + m.infAdic.infAdFisco;
    for (const QString& t : inteiros)
        EXPECT_TRUE(ImpressoInteiro(corrido, t)) << t.toStdString() << "\n" << TextoPdf(p.pdf).toStdString();

    TfrlDAMDFeRLRetrato form(impressora, m);
    ASSERT_TRUE(form.RLMDFe().preparar());
    EXPECT_EQ(
        testsupport::ListaSobreposicoes(testsupport::Sobreposicoes(form.RLMDFe().paginas())).toStdString(),
        "");
}

INSTANTIATE_TEST_SUITE_P(Modais, DAMDFeMaisLongo,
                         testing::Values(CasoMaisLongo{"rodoviario", 44001, Rodoviario},
                                         CasoMaisLongo{"aereo", 44002, Aereo},
                                         CasoMaisLongo{"aquaviario", 44003, Aquaviario},
                                         CasoMaisLongo{"ferroviario", 44004, Ferroviario}),
                         [](const testing::TestParamInfo<CasoMaisLongo>& i) {
                             return std::string(i.param.nome);
                         });

} // namespace

namespace {

// The most drivers the layout allows (ten), each with a 60-character name, and more toll vouchers and
// policies than the lists' four lines: the road band grows so that every one prints whole, in line with its
// own CPF or number, over nothing else; the key and the QR code still scan.
TEST(DAMDFe, CadaCondutorValeESeguroImpresso) {
    testsupport::FusoFixo fuso;
    TMDFe m;
    Rodoviario(m);
    m.Ide.nMDF = 4410;
    TveicTracao& v = m.rodo.veicTracao;
    v.condutor.Clear();
    QStringList cpfs, inteiros;
    for (int i = 0; i < 10; ++i) {
        const QString base = QStringLiteral("3%1").arg(12345670 + 11 * i, 8, 10, QChar(u'0'));
        TcondutorCollectionItem* d = v.condutor.New();
        d->CPF = base + util::DigitosCPF(base);
        d->xNome = testsupport::TextoNumerado(QStringLiteral("CONDUTOR%1").arg(i), 60, 63000 + 100 * i);
        ASSERT_EQ(d->xNome.size(), 60);
        cpfs << danfe::FormatarCPF(d->CPF);
        inteiros << d->xNome;
    }
    for (int i = 0; i < 6; ++i) {
        auto* vale = m.rodo.infANTT.valePed.disp.New();
        vale->CNPJForn = QStringLiteral("33164021000100");
        vale->CNPJPg = kCNPJEmitente;
        vale->nCompra = testsupport::TextoNumerado(QStringLiteral("CP%1").arg(i), 20, 64000 + 100 * i);
        vale->vValePed = 10;
        inteiros << vale->nCompra;
        TSegCollectionItem* seg = m.seg.New();
        seg->respSeg = TRspSegMDFe::rsTomadorServico;
        seg->xSeg = testsupport::TextoNumerado(QStringLiteral("SEGURO%1").arg(i), 30, 61000 + 100 * i);
        seg->nApol = testsupport::TextoNumerado(QStringLiteral("AP%1").arg(i), 20, 62000 + 100 * i);
        inteiros << seg->xSeg << seg->nApol;
    }
    Protocolar(m, 100);
    TMcMDFeDAMDFeClass impressora;
    ConfigurarImpressora(impressora);
    const Impresso p = Imprimir(m, impressora);

    const QString texto = TextoPdf(p.pdf, 1, 1);
    const QString corrido = TextoCorridoPdf(p.pdf);
    for (const QString& cpf : cpfs)
        EXPECT_EQ(texto.count(cpf), 1) << cpf.toStdString() << "\n" << texto.toStdString();
    for (const QString& t : inteiros)
        EXPECT_TRUE(ImpressoInteiro(corrido, t)) << t.toStdString() << "\n" << texto.toStdString();
    // Each CPF on the line its driver's name starts on.
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(TopoDaPalavra(p.pdf, cpfs[i]), TopoDaPalavra(p.pdf, QStringLiteral("CONDUTOR%1").arg(i)),
                    1.0)
            << i;
    const QStringList codigos = CodigosNaPagina(p.pdf, 1);
    EXPECT_TRUE(codigos.contains(TextoQRCode(p.chave))) << codigos.join(u'|').toStdString();
    EXPECT_TRUE(codigos.contains(p.chave)) << codigos.join(u'|').toStdString();

    TfrlDAMDFeRLRetrato form(impressora, m);
    ASSERT_TRUE(form.RLMDFe().preparar());
    EXPECT_EQ(
        testsupport::ListaSobreposicoes(testsupport::Sobreposicoes(form.RLMDFe().paginas())).toStdString(),
        "");
}

} // namespace
