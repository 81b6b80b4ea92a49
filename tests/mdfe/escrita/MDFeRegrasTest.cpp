// The writer's rules as tables of cases over the sample manifests: which groups each layout version
// writes, how each field is written, and the alerts that go with content the layout does not allow.
// A case names fragments of the text that must (and must not) appear, element counts, and the alerts
// in order, all of them.
#include "mdfe/model/McMDFeXmlWriter.h"

#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace mdfe;
using namespace testsupport;
using namespace amostrasmdfe;

namespace {

using TAlterar = void (*)(TMDFe&, TMDFeXmlWriter&);
using TConferir = void (*)(const TMDFe&, const TMDFeXmlWriter&);

// One row of a table. The sample fills the manifest, the change adapts it or the writer's options,
// and the rest says what the generated text and alerts must be. The pointers are not owned, so the
// texts behind them must outlive the table.
struct Caso {
    const char* nome;
    // Runs before the change, so a row states just its difference from a complete manifest.
    void (*amostra)(TMDFe&);
    TAlterar alterar;
    // Matched as plain substrings. A fragment that spans several elements therefore also fixes
    // their order and that nothing stands between them.
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
    std::vector<const char*> alertas; // every alert, in order, each holding its text
    // Counts opening tags without attributes, so an element written with attributes would not be
    // counted.
    std::vector<std::pair<const char*, int>> contagens = {};
    // For checks that need the key or the model after writing, which fragments of text cannot
    // express.
    TConferir conferir = nullptr;
};

// GoogleTest finds this overload by the type's namespace and prints the case's name in its
// messages in place of the raw bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

const char* const kOcorrencias = "Número de ocorrências maior que o máximo permitido - Máximo ";

// Builds the whole alert: "#20", "infMunCarrega" and 50 give "ID:#20/infMunCarrega() - " followed
// by the sentence above and "50.". The brackets are empty because these alerts carry no
// description. The result is a new string, so a table that keeps only its characters needs it
// stored somewhere lasting.
std::string alertaOcorrencias(const char* id, const char* tag, int maximo) {
    return std::string("ID:") + id + "/" + tag + "() - " + kOcorrencias + std::to_string(maximo) + ".";
}

class MDFeRegras : public ::testing::TestWithParam<Caso> {
  protected:
    // The expected dates carry the offset -03:00, so the time zone is fixed for as long as the
    // test runs.
    FusoFixo fuso;
};

TEST_P(MDFeRegras, EscritaConformeARegra) {
    const Caso& c = GetParam();
    TMDFe m;
    c.amostra(m);
    TMDFeXmlWriter w(m);
    // The change comes after the writer is built and may touch the manifest too, so these cases
    // rely on the writer working on this very manifest and not on a copy.
    if (c.alterar)
        c.alterar(m, w);
    // Content that the layout refuses does not make the run fail: the text is still produced and
    // the problem goes to the alert list, so rows with alerts also expect success here.
    ASSERT_TRUE(w.GerarXml());
    const QString xml = w.GetXml();
    for (const char* p : c.presentes)
        EXPECT_TRUE(xml.contains(QString::fromUtf8(p))) << "falta: " << p << "\n" << xml.toStdString();
    for (const char* a : c.ausentes)
        EXPECT_FALSE(xml.contains(QString::fromUtf8(a))) << "sobra: " << a;
    for (const auto& [tag, n] : c.contagens)
        EXPECT_EQ(xml.count(QStringLiteral("<%1>").arg(QLatin1String(tag))), n) << tag;
    // Stops the test on a difference in size, because the loop below uses the expected list's
    // index on the actual one. It also makes an unexpected alert fail the row.
    ASSERT_EQ(w.ListaDeAlertas.size(), qsizetype(c.alertas.size()))
        << w.ListaDeAlertas.join(u'\n').toStdString();
    for (size_t i = 0; i < c.alertas.size(); ++i)
        EXPECT_TRUE(w.ListaDeAlertas[qsizetype(i)].contains(QString::fromUtf8(c.alertas[i])))
            << w.ListaDeAlertas[qsizetype(i)].toStdString() << "\nesperado: " << c.alertas[i];
    if (c.conferir)
        c.conferir(m, w);
}

// The index must exist. The road sample has two payments: 0 settled by PIX and 1 by bank and
// branch.
TinfPagCollectionItem& pag(TMDFe& m, int i) {
    return *m.rodo.infANTT.infPag.GetItem(i);
}

// ---- layout versions and the frame ----

const std::string kAlertaMunCarrega = alertaOcorrencias("#20", "infMunCarrega", 50);
// The rows below keep just a pointer to these characters, so the strings live at namespace scope
// and stand before the tables. Objects of one source file are initialised in order of definition,
// so moving them below the tables would leave the rows pointing into strings not yet built.
const std::string kAlertaPercurso = alertaOcorrencias("#24", "infPercurso", 25);
const std::string kAlertaReboque = alertaOcorrencias("#15", "veicReboque", 3);
const std::string kAlertaAutXML = alertaOcorrencias("#304", "autXML", 10);
const std::string kAlertaTerminais = alertaOcorrencias("#12", "infTermCarreg", 5);
const std::string kAlertaCondutor = alertaOcorrencias("#18", "condutor", 10);

// Rows on the layout version, the identification group, the access key and the frame around the
// manifest. The first one changes nothing and serves as the reference for the others.
const Caso kVersoes[] = {
    {"raiz_sem_protocolo",
     Rodoviario,
     nullptr,
     {"<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe Id=\"MDFe35",
      "<infModal versaoModal=\"3.00\"><rodo><infANTT>", "</infDoc><seg><infResp>",
      "</prodPred><tot><qCTe>2</qCTe><vCarga>125000.50</vCarga><cUnid>01</cUnid><qCarga>15250.1234</qCarga></"
      "tot>"
      "<lacres><nLacre>LACRE-0001</nLacre></lacres><autXML><CNPJ>04252011000110</CNPJ></autXML>"
      "<autXML><CPF>52998224725</CPF></autXML><infAdic>",
      "</infAdic><infRespTec><CNPJ>07504505000132</CNPJ>", "<dhEmi>2026-03-10T14:05:00-03:00</dhEmi>",
      "<tpTransp>1</tpTransp>"},
     {"mdfeProc", "protMDFe", "<Signature", "infMDFeSupl", "<idCSRT>", "<hashCSRT>", "<indCanalVerde>"},
     {}},
    {"versao_100_grupos_e_lugares_da_versao",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Under 1.00 the registration, CIOT and vouchers come from the road group itself, so they
         // are filled here while the sample's 3.00 group stays in the model unwritten. Dates lose
         // their offset, and insurance, product and technician disappear.
         m.infMDFe.versao = 1.00;
         // The dots test the reduction to digits: 12.345.678 is written as 12345678.
         m.rodo.RNTRC = QStringLiteral("12.345.678");
         m.rodo.CIOT = QStringLiteral("123456789012");
         auto* d = m.rodo.valePed.disp.New();
         d->CNPJForn = QStringLiteral("33164021000100");
         d->CNPJPg = kCNPJEmitente;
         d->nCompra = QStringLiteral("77");
     },
     {"versao=\"1.00\"><ide>",
      "<infModal versaoModal=\"1.00\"><rodo><RNTRC>12345678</RNTRC><CIOT>123456789012</CIOT>"
      "<veicTracao>",
      "</veicReboque><valePed><disp><CNPJForn>33164021000100</CNPJForn><CNPJPg>11222333000181</CNPJPg>"
      "<nCompra>77</nCompra></disp></valePed><codAgPorto>AGP0001</codAgPorto></rodo>",
      "<dhEmi>2026-03-10T14:05:00</dhEmi>", "<dhIniViagem>2026-03-10T18:00:00</dhIniViagem>",
      "</infDoc><tot>", "</infAdic></infMDFe>"},
     {"<tpTransp>", "<infANTT>", "<lacRodo>", "<seg>", "<prodPred>", "<infRespTec>", "<indReentrega>",
      "<peri>", "<vValePed>"},
     {}},
    {"versao_200_escrita_como_100",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.infMDFe.versao = 2.00; },
     // Only the 3.00 vouchers are filled: version 1.00 writes its own group, empty.
     {"versao=\"2.00\"><ide>", "<infModal versaoModal=\"1.00\">",
      "</veicReboque><valePed></valePed><codAgPorto>"},
     {"<tpTransp>", "<seg>", "<prodPred>", "<infRespTec>", "<infANTT>"},
     {}},
    {"versao_300_vales_so_no_nivel_do_rodo",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // With the 3.00 list empty, a voucher at road level still makes the group open, but
         // nothing inside it is written, since 3.00 does not take vouchers from that level.
         m.rodo.infANTT.valePed.disp.Clear();
         m.rodo.infANTT.valePed.categCombVeic = TcategCombVeic::tcNenhum;
         m.rodo.valePed.disp.New()->CNPJForn = QStringLiteral("33164021000100");
     },
     {"</infCIOT><valePed></valePed><infContratante>"},
     {"<disp>"},
     {}},
    {"indicadores_sim_em_300",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         m.Ide.indCanalVerde = TIndicador::tiSim;
         m.Ide.indCarregaPosterior = TIndicador::tiSim;
     },
     // Loading after issue: the municipalities list no documents yet.
     {"</dhIniViagem><indCanalVerde>1</indCanalVerde><indCarregaPosterior>1</indCarregaPosterior></ide>",
      "<infMunDescarga><cMunDescarga>3106200</cMunDescarga><xMunDescarga>BELO HORIZONTE</xMunDescarga>"
      "</infMunDescarga>"},
     {"<infCTe>"},
     {}},
    {"indicadores_sim_em_100",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // The same two indicators as in the row before, which version 1.00 must leave out even
         // when they are on.
         m.infMDFe.versao = 1.00;
         m.Ide.indCanalVerde = TIndicador::tiSim;
         m.Ide.indCarregaPosterior = TIndicador::tiSim;
     },
     {"</dhIniViagem></ide>"},
     {"<indCanalVerde>", "<indCarregaPosterior>"},
     {}},
    {"sem_tipo_de_transportador",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.Ide.tpTransp = TTransportadorMDFe::ttNenhum; },
     {"<tpEmit>1</tpEmit><mod>58</mod>"},
     {"<tpTransp>"},
     {}},
    {"sem_inicio_de_viagem",
     Ferroviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.Ide.dhIniViagem = 0; },
     {"<UFPer>RJ</UFPer></infPercurso></ide>"},
     {"<dhIniViagem>"},
     {}},
    {"codigo_numerico_com_8_digitos",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.Ide.cMDF = 42; },
     {"<cMDF>00000042</cMDF>"},
     {},
     {},
     {},
     [](const TMDFe& m, const TMDFeXmlWriter& w) {
         // In the key's 44 characters the numeric code takes positions 35 to 42, counted from
         // zero. Code 42 is padded to 00000042 there, while the model keeps the plain number.
         EXPECT_EQ(w.Chave.mid(35, 8), QStringLiteral("00000042"));
         EXPECT_EQ(m.Ide.cMDF, 42);
     }},
    {"codigo_numerico_gerado",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.Ide.cMDF = 0; },
     {},
     {"<cMDF>00000000</cMDF>"},
     {},
     {},
     // The model repeats what the key holds.
     [](const TMDFe& m, const TMDFeXmlWriter& w) {
         // Checked with an assertion that stops the row, because the checks below cut the key by
         // position.
         ASSERT_EQ(w.Chave.size(), 44);
         // Zero asks the writer for a code, and the writer stores the one it chose in the model. A
         // later run on the same manifest then starts from a code that is no longer zero.
         EXPECT_NE(m.Ide.cMDF, 0);
         EXPECT_EQ(w.Chave.mid(35, 8), QString::number(m.Ide.cMDF).rightJustified(8, u'0'));
         // The check digit is the key's last character, and the model must hold the same one.
         EXPECT_EQ(QString::number(m.Ide.cDV), w.Chave.right(1));
         EXPECT_EQ(m.infMDFe.Id, QStringLiteral("MDFe") + w.Chave);
         EXPECT_TRUE(w.GetXml().contains(
             QStringLiteral("<cMDF>%1</cMDF><cDV>%2</cDV>").arg(w.Chave.mid(35, 8), w.Chave.right(1))));
     }},
    {"emitente_pessoa_fisica",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter&) { m.Emit.CNPJCPF = kCPF; },
     {"<emit><CPF>52998224725</CPF><IE>110042490114</IE>"},
     {"<emit><CNPJ>"},
     {},
     {},
     [](const TMDFe&, const TMDFeXmlWriter& w) {
         // The issuer's document takes 14 positions of the key starting at 6, so an 11-digit CPF
         // is preceded by three zeros.
         EXPECT_EQ(w.Chave.mid(6, 14), QStringLiteral("00052998224725"));
     }},
    {"com_protocolo",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Just part of the protocol is filled. The other elements are still written, empty, and
         // the environment comes out as 1 because the row does not set it.
         m.procMDFe.nProt = QStringLiteral("935260000000001");
         m.procMDFe.cStat = 100;
         m.procMDFe.dhRecbto = dh(2026, 3, 10, 14, 6, 0);
         m.procMDFe.dhRecbtoOffset = QStringLiteral("-04:00"); // as read: kept
     },
     {"<mdfeProc xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><MDFe "
      "xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe",
      "</infMDFe></MDFe><protMDFe versao=\"3.00\"><infProt><tpAmb>1</tpAmb><verAplic></verAplic>"
      "<chMDFe></chMDFe><dhRecbto>2026-03-10T14:06:00-04:00</dhRecbto><nProt>935260000000001</nProt>"
      "<digVal></digVal><cStat>100</cStat><xMotivo></xMotivo></infProt></protMDFe></mdfeProc>"},
     {},
     {}},
    {"qr_code_em_cdata",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // The ampersand must stay as it is: inside the CDATA section it needs no escaping, and
         // the link would change if it were escaped.
         m.infMDFeSupl.qrCodMDFe = QStringLiteral("https://qr.exemplo.gov.br/mdfe?chMDFe=1&tpAmb=2");
     },
     {"</infMDFe><infMDFeSupl><qrCodMDFe><![CDATA[https://qr.exemplo.gov.br/mdfe?chMDFe=1&tpAmb=2]]>"
      "</qrCodMDFe></infMDFeSupl></MDFe>"},
     {},
     {}},
    {"estado_e_ufs_invalidos",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Invalid codes are written as given and alerted one by one, in the order in which the
         // fields are written.
         m.Ide.cUF = 99;
         m.Ide.UFIni = QStringLiteral("XX");
         m.Ide.UFFim = QStringLiteral("YY");
     },
     {"<cUF>99</cUF>", "<UFIni>XX</UFIni><UFFim>YY</UFFim>"},
     {},
     {"ID:#5/cUF(Código IBGE da UF) - Conteúdo inválido.", "ID:#018/UFIni(Sigla da UF) - Conteúdo inválido.",
      "ID:#019/UFFim(Sigla da UF) - Conteúdo inválido."}},
    {"limites_de_carregamento_e_percurso",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // The sample already has one town, so 50 more make 51 against a limit of 50. Likewise 25
         // more states make 26 against 25. The counts show that the alert cuts nothing off.
         for (int i = 0; i < 50; ++i) {
             auto* mun = m.Ide.infMunCarrega.New();
             mun->cMunCarrega = 3550308;
             mun->xMunCarrega = QStringLiteral("SAO PAULO");
         }
         for (int i = 0; i < 25; ++i)
             m.Ide.infPercurso.New()->UFPer = QStringLiteral("RJ");
     },
     {},
     {},
     {kAlertaMunCarrega.c_str(), kAlertaPercurso.c_str()},
     {{"infMunCarrega", 51}, {"infPercurso", 26}}},
};

// ---- issuer, road modal ----

const Caso kRodoviario[] = {
    {"amostra_rodoviaria",
     Rodoviario,
     nullptr,
     {// 14 characters make a CNPJ payer, 11 a CPF one.
      "<CNPJPg>11222333000181</CNPJPg>", "<CNPJForn>33164021000100</CNPJForn><CPFPg>52998224725</CPFPg>",
      "<categCombVeic>07</categCombVeic></valePed>",
      // The high-performance indicator is "yes" unless the builder says otherwise.
      "<vContrato>3150.75</vContrato><indAltoDesemp>1</indAltoDesemp><indPag>1</indPag><vAdiant>500.00</"
      "vAdiant>"
      "<indAntecipaAdiant>1</indAntecipaAdiant><infPrazo><nParcela>001</nParcela><dVenc>2026-04-10</dVenc>",
      "<vContrato>80.00</vContrato><indPag>0</indPag><infBanc><codBanco>001</codBanco><codAgencia>1234</"
      "codAgencia>"
      "</infBanc></infPag></infANTT>",
      "<infBanc><PIX>financeiro@contratante.com.br</PIX></infBanc>",
      "<infContratante><idEstrangeiro>EX123456</idEstrangeiro></infContratante>",
      "<tara>8500</tara><capKG>30000</capKG><capM3>90</capM3><condutor>",
      "<prop><CPF>52998224725</CPF><RNTRC>87654321</RNTRC><xNome>PROPRIETARIO AGREGADO</xNome><IE>ISENTO</IE>"
      "<UF>MG</UF><tpProp>0</tpProp></prop><tpCar>02</tpCar><UF>MG</UF></veicReboque>",
      "<codAgPorto>AGP0001</codAgPorto><lacRodo><nLacre>ROD001</nLacre></lacRodo></rodo>",
      "<fone>1133334444</fone>"},
     {},
     {}},
    {"parcela_com_tres_digitos",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { pag(m, 0).infPrazo.GetItem(0)->nParcela = 7; },
     {"<infPrazo><nParcela>007</nParcela>"},
     {},
     {}},
    {"a_vista_sem_parcelas",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { pag(m, 0).indPag = TIndPag::ipVista; },
     {"<indPag>0</indPag><vAdiant>500.00</vAdiant><indAntecipaAdiant>1</indAntecipaAdiant><tpAntecip>1</"
      "tpAntecip>"},
     {"<infPrazo>"},
     {}},
    {"banco_pix_antes_de_ipef_e_ipef_antes_de_banco",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // The first payment now has PIX, IPEF and bank at once, and the second has IPEF and bank.
         // PIX wins over the others and IPEF wins over the bank, so no bank code appears in the
         // text at all.
         pag(m, 0).infBanc.CNPJIPEF = kCNPJOutro;
         pag(m, 0).infBanc.codBanco = QStringLiteral("341");
         pag(m, 1).infBanc.CNPJIPEF = kCNPJOutro;
     },
     {"<infBanc><PIX>financeiro@contratante.com.br</PIX></infBanc>",
      "<infBanc><CNPJIPEF>04252011000110</CNPJIPEF></infBanc>"},
     {"<codBanco>"},
     {}},
    {"banco_sem_dados",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { pag(m, 1).infBanc = TinfBanc(); },
     {"<indPag>0</indPag><infBanc><codBanco></codBanco><codAgencia></codAgencia></infBanc>"},
     {},
     {"ID:#/codBanco(Código do Banco) - Nenhum valor informado.",
      "ID:#/codAgencia(Código da Agência) - Nenhum valor informado."}},
    {"alto_desempenho_nao",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // "No" is expressed by leaving the elements out, not by writing a zero, so the
         // neighbouring elements must follow each other directly.
         pag(m, 0).indAltoDesemp = TIndicador::tiNao;
         pag(m, 0).indAntecipaAdiant = TIndicador::tiNao;
     },
     {"<vContrato>3150.75</vContrato><indPag>1</indPag><vAdiant>500.00</vAdiant><infPrazo>"},
     {"<indAltoDesemp>", "<indAntecipaAdiant>"},
     {}},
    {"pagador_do_vale_sem_documento",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.rodo.infANTT.valePed.disp.GetItem(1)->CNPJPg.clear(); },
     {"<CNPJForn>33164021000100</CNPJForn><vValePed>20.00</vValePed>"},
     {"<CPFPg>"},
     {}},
    // The payer's element by length alone: 14 characters, letters kept, are a CNPJ; a 12-digit text or a
    // 13-character lettered one goes to CPFPg, whose size the writer tells.
    {"pagador_do_vale_pelo_tamanho",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // The payers have 14, 13 and 12 characters. Only the first fits a CNPJ; the others go to
         // the CPF element, exceed its 11 characters and are alerted in the order of the vouchers.
         auto& disp = m.rodo.infANTT.valePed.disp;
         disp.GetItem(0)->CNPJPg = QStringLiteral("12ABC34501DE35");
         disp.GetItem(1)->CNPJPg = QStringLiteral("1A2B3C4D00018");
         // The sample has two vouchers, so a third is added for the 12-digit case.
         auto* terceiro = disp.New();
         terceiro->CNPJForn = kCNPJOutro;
         terceiro->CNPJPg = QStringLiteral("112223330001");
         terceiro->vValePed = 5;
     },
     {"<CNPJPg>12ABC34501DE35</CNPJPg>", "<CPFPg>1A2B3C4D00018</CPFPg>", "<CPFPg>112223330001</CPFPg>"},
     {"<CNPJPg>1A2B3C4D00018", "<CNPJPg>112223330001"},
     {"ID:#26/CPFPg(CNPJ do responsável pelo pagamento do Vale-Pedágio) - Tamanho maior que o máximo "
      "permitido [1A2B3C4D00018].",
      "ID:#26/CPFPg(CNPJ do responsável pelo pagamento do Vale-Pedágio) - Tamanho maior que o máximo "
      "permitido [112223330001]."}},
    // A lettered CNPJ payer beside a CPF payer: the road modal the official schema takes.
    {"pagador_cnpj_com_letras_no_esquema",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         m.rodo.infANTT.valePed.disp.GetItem(0)->CNPJPg = QStringLiteral("12ABC34501DE35");
     },
     {"<CNPJPg>12ABC34501DE35</CNPJPg>", "<CPFPg>52998224725</CPFPg>"},
     {},
     {},
     {},
     [](const TMDFe&, const TMDFeXmlWriter& w) {
         const QString xml = w.GetXml();
         // The search is for the bare opening tag, as the writer puts the namespace on the root
         // and not on the modal's element.
         const qsizetype i = xml.indexOf(QStringLiteral("<rodo>")),
                         f = xml.indexOf(QStringLiteral("</rodo>"));
         // Without both tags the cut below would use a position of -1, so the row stops here.
         ASSERT_TRUE(i >= 0 && f > i);
         const QString arquivo = testsupport::artifactsDir(QStringLiteral("mdfe")) +
                                 QStringLiteral("/rodo-pagador-cnpj-com-letras.xml");
         // Cut out of the manifest, the group loses the namespace of its root, so the opening tag
         // is written again with it. The 6 skips "<rodo>" and the 7 takes in "</rodo>". With i at
         // 100 and f at 500, the text copied starts at 106 and is 401 characters long, ending at
         // 506.
         testsupport::writeFile(arquivo,
                                (QStringLiteral("<rodo xmlns=\"http://www.portalfiscal.inf.br/mdfe\">") +
                                 xml.mid(i + 6, f + 7 - i - 6))
                                    .toUtf8());
         // The extracted group is checked against the modal's own schema, which goes further than
         // comparing fragments.
         EXPECT_TRUE(SchemaConfere(arquivo, testsupport::schemasDir() +
                                                QStringLiteral("/mdfe/mdfeModalRodoviario_v3.00.xsd")));
     }},
    {"capacidade_zero_so_no_reboque",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // A capacity of zero is left out for the tractor but written as 0 for the trailer, so the
         // two vehicles cannot share one rule for this field.
         m.rodo.veicTracao.capKG = 0;
         m.rodo.veicReboque.GetItem(0)->capKG = 0;
     },
     {"<tara>8500</tara><capM3>90</capM3>", "<tara>6000</tara><capKG>0</capKG><capM3>80</capM3>"},
     {},
     {}},
    {"inscricao_do_proprietario_em_digitos",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // A registration other than ISENTO is reduced to its digits, so the punctuation here
         // becomes 0623079040081.
         m.rodo.veicReboque.GetItem(0)->prop.IE = QStringLiteral("062.307.904/0081");
     },
     {"<xNome>PROPRIETARIO AGREGADO</xNome><IE>0623079040081</IE><UF>MG</UF>"},
     {},
     {}},
    {"inscricao_do_proprietario_vazia",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.rodo.veicReboque.GetItem(0)->prop.IE.clear(); },
     {"<xNome>PROPRIETARIO AGREGADO</xNome><IE></IE><UF>MG</UF>"},
     {},
     {}},
    {"proprietario_da_tracao_e_uf_do_veiculo",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // The sample's tractor has no owner, so filling this one makes the group appear between
         // the capacity and the drivers.
         Tprop& p = m.rodo.veicTracao.prop;
         p.CNPJCPF = QStringLiteral("4252011000110"); // zero-padded to 14
         p.RNTRC = QStringLiteral("11223344");
         p.xNome = QStringLiteral("LOCADORA");
         p.IE = QStringLiteral("ISENTO");
         // An unknown state is written and alerted, under #16 for the owner and #23 for the
         // vehicle. The trailer's empty state is treated differently: its element is left out and
         // nothing is alerted.
         p.UF = QStringLiteral("ZZ");
         p.tpProp = TtpProp::tpOutros;
         m.rodo.veicTracao.UF = QStringLiteral("XX");
         m.rodo.veicReboque.GetItem(0)->UF.clear();
     },
     {"<capM3>90</capM3><prop><CNPJ>04252011000110</CNPJ><RNTRC>11223344</RNTRC><xNome>LOCADORA</xNome>"
      "<IE>ISENTO</IE><UF>ZZ</UF><tpProp>2</tpProp></prop><condutor>",
      "<tpCar>00</tpCar><UF>XX</UF></veicTracao>", "<tpCar>02</tpCar></veicReboque>"},
     {},
     {"ID:#16/UF(Sigla da UF) - Conteúdo inválido.", "ID:#23/UF(Sigla da UF) - Conteúdo inválido."}},
    {"quatro_reboques_onze_condutores",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Three trailers join the sample's one, which makes four against a limit of three. The
         // plate, tare and capacity are filled so that the limit is the only thing alerted.
         for (int i = 0; i < 3; ++i) {
             auto* r = m.rodo.veicReboque.New();
             r->placa = QStringLiteral("XYZ%1A23").arg(i);
             r->tara = 1000;
             r->capKG = 10000;
         }
         // Ten drivers join the sample's one, one above the limit of ten. Their alert comes before
         // the trailers' one because the tractor is written first, whatever the order of filling
         // here.
         for (int i = 0; i < 10; ++i) {
             auto* c = m.rodo.veicTracao.condutor.New();
             c->xNome = QStringLiteral("MOTORISTA %1").arg(i);
             c->CPF = kCPF;
         }
     },
     {},
     {},
     {kAlertaCondutor.c_str(), kAlertaReboque.c_str()},
     {{"veicReboque", 4}, {"condutor", 11}}},
    {"rntrc_so_no_nivel_do_rodo_em_300",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Every source the sample filled in this group is emptied, which makes the writer drop
         // the group. The registration set at road level must not bring it back, because 3.00 does
         // not read it from there.
         TinfANTT& a = m.rodo.infANTT;
         a.RNTRC.clear();
         a.infCIOT.Clear();
         a.infContratante.Clear();
         a.infPag.Clear();
         a.valePed.disp.Clear();
         a.valePed.categCombVeic = TcategCombVeic::tcNenhum;
         m.rodo.RNTRC = QStringLiteral("12345678");
     },
     {"<rodo><veicTracao>"},
     {"<infANTT>", "<rodo><RNTRC>", "<RNTRC>12345678</RNTRC>"},
     {}},
    {"ie_do_emitente_conferida",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter& w) {
         // Turns on the check of state registrations, which covers the issuer and the owners of
         // the vehicles alike.
         w.GetOptions().ValidarInscricaoEstadual = true;
         // The sample's registration with its last digit changed from 4 to 5, so the check refuses
         // it. The value is still written as given.
         m.Emit.IE = QStringLiteral("110042490115");
         m.rodo.veicReboque.GetItem(0)->prop.IE = QStringLiteral("123");
     },
     {"<IE>110042490115</IE>"},
     {},
     {"ID:#26/IE(Inscrição Estadual) - Conteúdo inválido.",
      "ID:#15/IE(Inscrição Estadual) - Conteúdo inválido."}},
    {"ie_do_emitente_vazia_conferida",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter& w) {
         // With the check on, an empty registration is reported twice with the same text, so the
         // row expects two equal alerts.
         w.GetOptions().ValidarInscricaoEstadual = true;
         m.Emit.IE.clear();
     },
     {"</CNPJ><IE></IE><xNome>"},
     {},
     {"ID:#26/IE(Inscrição Estadual) - Nenhum valor informado.",
      "ID:#26/IE(Inscrição Estadual) - Nenhum valor informado."}},
    // Blanks are a registration given: checked, and refused, where nothing would only be missing.
    {"ie_do_emitente_em_branco_conferida",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter& w) {
         w.GetOptions().ValidarInscricaoEstadual = true;
         // The element comes out empty, as in the row before, but the second alert says invalid
         // content and not missing value. The two rows together fix that difference.
         m.Emit.IE = QStringLiteral("   ");
     },
     {"</CNPJ><IE></IE><xNome>"},
     {},
     {"ID:#26/IE(Inscrição Estadual) - Nenhum valor informado.",
      "ID:#26/IE(Inscrição Estadual) - Conteúdo inválido."}},
    {"numero_do_endereco_completado",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter& w) {
         // The option trims the house number and fills it with zeros up to three digits, so " 7 "
         // becomes 007.
         w.GetOptions().AjustarNumeroEndereco = true;
         m.Emit.enderEmit.nro = QStringLiteral(" 7 ");
     },
     {"<nro>007</nro>"},
     {},
     {}},
};

// ---- air, water, rail ----

const Caso kModais[] = {
    {"aereo_sem_data_do_voo",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter&) { m.aereo.dVoo = 0; },
     {"<aereo><nac>PR</nac><matr>GUOL</matr><nVoo>AB1234</nVoo><cAerEmb>SBGR</cAerEmb><cAerDes>SBCF</cAerDes>"
      "</aereo>"},
     {"<dVoo>"},
     {}},
    {"aereo_com_entrega_parcial",
     Aereo,
     nullptr,
     {"<cAerDes>SBCF</cAerDes><dVoo>2026-03-10</dVoo></aereo>",
      "<infEntregaParcial><qtdTotal>10.0000</qtdTotal><qtdParcial>4.0000</qtdParcial></infEntregaParcial>"
      "<indPrestacaoParcial>1</indPrestacaoParcial><infNFePrestParcial><chNFe>35"},
     {},
     {}},
    {"entrega_parcial_so_no_aereo",
     Aereo,
     [](TMDFe& m, TMDFeXmlWriter&) { m.Ide.modal = TModalMDFe::moRodoviario; },
     {"<indPrestacaoParcial>1</indPrestacaoParcial>"},
     {"<infEntregaParcial>", "<aereo>"},
     // The road group of an air sample is empty: its plate is alerted.
     {"ID:#11/placa(Placa do Veículo) - Nenhum valor informado."}},
    {"aquaviario_300",
     Aquaviario,
     nullptr,
     {"<aquav><irin>PP1234</irin><tpEmb>01</tpEmb>",
      "<cPrtDest>BRRIG</cPrtDest><prtTrans>PORTO DE ITAJAI</prtTrans><tpNav>1</tpNav><infTermCarreg>",
      "</infUnidCargaVazia><infUnidTranspVazia><idUnidTranspVazia>GHI7J89</idUnidTranspVazia>"
      "<tpUnidTranspVazia>2</tpUnidTranspVazia></infUnidTranspVazia><MMSI>710000001</MMSI></aquav>",
      "</peri></infNFe><infMDFeTransp><chMDFe>35", "<indReentrega>1</indReentrega></infMDFeTransp>",
      "<seg><infResp><respSeg>1</respSeg></infResp><infSeg>"},
     {"<CNPJAgeNav>"},
     {}},
    {"aquaviario_100",
     Aquaviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // In 1.00 the agency's CNPJ stands where 3.00 has irin. Both are filled here, so the row
         // shows that the version and not the content chooses between them.
         m.infMDFe.versao = 1.00;
         m.aquav.CNPJAgeNav = kCNPJOutro;
     },
     {"<aquav><CNPJAgeNav>04252011000110</CNPJAgeNav><tpEmb>01</tpEmb>",
      "<cPrtDest>BRRIG</cPrtDest><infTermCarreg>", "</infUnidCargaVazia><MMSI>710000001</MMSI></aquav>"},
     {"<irin>", "<prtTrans>", "<tpNav>", "<infUnidTranspVazia>", "<peri>", "<indReentrega>"},
     {}},
    {"seis_terminais_de_carregamento",
     Aquaviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Five terminals join the sample's one, and the limit is five.
         for (int i = 0; i < 5; ++i) {
             auto* t = m.aquav.infTermCarreg.New();
             t->cTermCarreg = QStringLiteral("T%1").arg(i);
             t->xTermCarreg = QStringLiteral("TERMINAL %1").arg(i);
         }
     },
     {},
     {},
     {kAlertaTerminais.c_str()},
     {{"infTermCarreg", 6}}},
    {"ferroviario_300",
     Ferroviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Weights are written with three decimals, so 12.5 becomes 12.500. The second wagon's
         // sequence number of zero makes its element disappear.
         m.ferrov.vag.GetItem(0)->pesoBC = 12.5;
         m.ferrov.vag.GetItem(1)->nSeq = 0;
     },
     {"<ferrov><trem><xPref>T123</xPref><dhTrem>2026-03-10T16:30:00-03:00</dhTrem><xOri>SPO</xOri>"
      "<xDest>BHZ</xDest><qVag>2</qVag></trem>",
      "<vag><pesoBC>12.500</pesoBC><pesoR>79.250</pesoR><tpVag>HFE</tpVag><serie>ABC</serie><nVag>1001</nVag>"
      "<nSeq>1</nSeq><TU>60.000</TU></vag>",
      "<serie>ABC</serie><nVag>1002</nVag><TU>60.000</TU></vag></ferrov>"},
     {},
     {}},
    {"ferroviario_100",
     Ferroviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.infMDFe.versao = 1.00; },
     {"<dhTrem>2026-03-10T16:30:00</dhTrem>", "<vag><serie>ABC</serie><nVag>1001</nVag>"},
     {"<pesoBC>", "<pesoR>", "<tpVag>"},
     {}},
    {"vagao_serie_curta_trem_vazio",
     Ferroviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Two characters are below the minimum, and the alert repeats the value in brackets. The
         // value is written all the same.
         m.ferrov.vag.GetItem(0)->serie = QStringLiteral("12");
         // A wagon count of zero is written as 0, whereas the zero date on the next line removes
         // its element.
         m.ferrov.qVag = 0;
         m.ferrov.dhTrem = 0;
     },
     {"<xDest>BHZ</xDest><qVag>0</qVag></trem>", "<serie>12</serie>"},
     {"<dhTrem>"},
     {"ID:#12/serie(Número de série) - Tamanho menor que o mínimo permitido [12]."}},
};

// ---- documents per unloading municipality ----

const Caso kDocumentos[] = {
    {"transportadora_ignora_nfe",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // The issuer is a carrier, so of the documents in this town only the CT-e is written. The
         // others are passed over without an alert.
         auto* mun = m.infDoc.infMunDescarga.GetItem(0);
         mun->infNFe.New()->chNFe = Chave(55, 9);
         mun->infNF.New()->CNPJ = kCNPJOutro;
         mun->infMDFeTransp.New()->chMDFe = Chave(58, 9); // carried manifests only on waterways
     },
     {"<xMunDescarga>BELO HORIZONTE</xMunDescarga><infCTe>"},
     {"<infNFe>", "<infNF>", "<infMDFeTransp>"},
     {}},
    {"carga_propria_ignora_cte",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // With the issuer type switched to own cargo, the CT-e that the sample holds stay in the
         // model but are not written, and NF-e and invoices take their place.
         m.Ide.tpEmit = TTpEmitenteMDFe::teTranspCargaPropria;
         auto* mun = m.infDoc.infMunDescarga.GetItem(0);
         mun->infNFe.New()->chNFe = Chave(55, 9);
         auto* nf = mun->infNF.New();
         nf->CNPJ = kCNPJOutro;
         nf->UF = QStringLiteral("SP");
         nf->nNF = 123;
         nf->serie = 1;
         nf->dEmi = dh(2026, 3, 9);
         nf->vNF = 10.5;
         // Written with two digits, so 7 becomes 07.
         nf->PIN = 7;
     },
     {"<xMunDescarga>BELO HORIZONTE</xMunDescarga><infNFe><chNFe>35",
      "</infNFe><infNF><CNPJ>04252011000110</CNPJ><UF>SP</UF><nNF>123</nNF><serie>1</serie>"
      "<dEmi>2026-03-09</dEmi><vNF>10.50</vNF><PIN>07</PIN></infNF></infMunDescarga>"},
     {"<infCTe>"},
     {}},
    {"chave_com_espacos_e_chave_vazia",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         m.infDoc.infMunDescarga.GetItem(0)->infCTe.GetItem(0)->chCTe = FormatarChaveAcesso(Chave(57, 501));
         // The second town's document keeps its place with an empty key element, and the alert
         // says the value is missing.
         m.infDoc.infMunDescarga.GetItem(1)->infCTe.GetItem(0)->chCTe.clear();
     },
     {"<infCTe><chCTe>352603042520110001105700100000050111000050", "<infCTe><chCTe></chCTe>"},
     {},
     // The check runs on the key as held: the spaces fail it while the element holds the digits.
     {"ID:#049/chCTe(Chave de acesso do CT-e referenciado) - Conteúdo inválido.",
      "ID:#049/chCTe(Chave de acesso do CT-e referenciado) - Nenhum valor informado."}},
    {"chave_com_digito_errado",
     Aquaviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         QString& ch = m.infDoc.infMunDescarga.GetItem(0)->infMDFeTransp.GetItem(0)->chMDFe;
         // Position 43 is the check digit, the last of 44 characters. A zero becomes 1 and any
         // other digit becomes 0, so the key is wrong whatever digit it had.
         ch[43] = ch[43] == u'0' ? u'1' : u'0';
     },
     {"<infMDFeTransp><chMDFe>35"},
     {},
     {"ID:#049/chMDFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."}},
    {"municipio_de_descarga_invalido",
     Ferroviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.infDoc.infMunDescarga.GetItem(0)->cMunDescarga = 3106201; },
     {"<cMunDescarga>3106201</cMunDescarga>"},
     {},
     {"ID:#045/cMunDescarga(Código IBGE do município) - Conteúdo inválido."}},
    {"quantidade_rateada",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Two quantities of the same name follow different rules: at zero the cargo unit still
         // writes 0.00, while the transport unit around it leaves the element out.
         auto* ut = m.infDoc.infMunDescarga.GetItem(0)->infCTe.GetItem(0)->infUnidTransp.GetItem(0);
         ut->qtdRat = 0;
         ut->infUnidCarga.GetItem(0)->qtdRat = 0;
     },
     {"<infUnidTransp><tpUnidTransp>2</tpUnidTransp><idUnidTransp>DEF4G56</idUnidTransp><lacUnidTransp>"
      "<nLacre>LUT001</nLacre></lacUnidTransp><infUnidCarga><tpUnidCarga>3</tpUnidCarga>"
      "<idUnidCarga>PALETE01</idUnidCarga><lacUnidCarga><nLacre>LUC001</nLacre></lacUnidCarga>"
      "<qtdRat>0.00</qtdRat></infUnidCarga></infUnidTransp><peri>"},
     {},
     {}},
    {"perigoso_e_reentrega_so_em_300",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.infMDFe.versao = 1.00; },
     {"</idUnidCarga><lacUnidCarga>"},
     {"<peri>", "<indReentrega>"},
     {}},
};

// ---- insurance, product, totals and closing groups ----

const Caso kFechamento[] = {
    {"seguro_pelo_tomador_com_cpf",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.seg.GetItem(0)->CNPJCPF = QStringLiteral("529.982.247-25"); },
     {"<seg><infResp><respSeg>2</respSeg><CPF>52998224725</CPF></infResp><infSeg><xSeg>SEGURADORA TESTE "
      "SA</xSeg>"
      "<CNPJ>33164021000100</CNPJ></infSeg><nApol>APOL123</nApol><nAver>AVER0001</nAver><nAver>AVER0002</"
      "nAver>"
      "</seg>"},
     {},
     {}},
    {"seguro_do_emitente",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // The sample's document for the responsible party stays filled, but with the issuer as
         // responsible the writer leaves it out.
         m.seg.GetItem(0)->respSeg = TRspSegMDFe::rsEmitente;
         m.seg.GetItem(0)->aver.New(); // an empty endorsement writes nothing
     },
     {"<seg><infResp><respSeg>1</respSeg></infResp><infSeg>", "<nAver>AVER0002</nAver></seg>"},
     {"<nAver></nAver>"},
     {}},
    {"carga_propria_sem_seguradora",
     Aquaviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.seg.GetItem(0)->xSeg.clear(); },
     {"<seg><infResp><respSeg>1</respSeg></infResp><nApol>APOL123</nApol>"},
     {"<infSeg>"},
     {}},
    {"transportadora_sem_seguradora",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // A carrier must name its insurer, so the group is written even when empty, with the CNPJ
         // filled up to fourteen zeros, and both fields are alerted. For own cargo, in the row
         // before, an empty name just drops the group.
         m.seg.GetItem(0)->xSeg.clear();
         m.seg.GetItem(0)->CNPJ.clear();
     },
     {"<infSeg><xSeg></xSeg><CNPJ>00000000000000</CNPJ></infSeg>"},
     {},
     {"ID:#124/xSeg(Nome da Seguradora) - Nenhum valor informado.",
      "ID:#125/CNPJ(CNPJ) - Conteúdo inválido."}},
    {"produto_com_cep_e_coordenadas",
     Rodoviario,
     nullptr,
     {"<prodPred><tpCarga>05</tpCarga><xProd>MERCADORIAS DIVERSAS</xProd><cEAN>7891234567895</cEAN>"
      "<NCM>61091000</NCM><infLotacao><infLocalCarrega><CEP>01001000</CEP></"
      "infLocalCarrega><infLocalDescarrega>"
      "<latitude>-19.916681</latitude><longitude>-43.934493</longitude></infLocalDescarrega></infLotacao>"
      "</prodPred>"},
     {},
     {}},
    {"produto_so_com_cep_de_carga",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.prodPred.infLocalDescarrega = TinfLocal(); },
     {"<infLocalCarrega><CEP>01001000</CEP></infLocalCarrega><infLocalDescarrega></infLocalDescarrega>"},
     {},
     {}},
    {"produto_sem_lugares_e_sem_descricao",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Both places have to be empty for the group to go. With just one of them filled, as in
         // the row before, the other is written as an empty element.
         m.prodPred.infLocalCarrega = TinfLocal();
         m.prodPred.infLocalDescarrega = TinfLocal();
     },
     {"<NCM>61091000</NCM></prodPred>"},
     {"<infLotacao>"},
     {}},
    {"sem_produto",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.prodPred.xProd.clear(); },
     {"</seg><tot>"},
     {"<prodPred>"},
     {}},
    {"totais_sem_contagens",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.tot.qCTe = 0; },
     {"<tot><vCarga>125000.50</vCarga><cUnid>01</cUnid><qCarga>15250.1234</qCarga></tot>"},
     {},
     {}},
    {"onze_autorizados",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Nine more join the two of the sample, which makes eleven against a limit of ten.
         for (int i = 0; i < 9; ++i)
             m.autXML.New()->CNPJCPF = kCNPJOutro;
     },
     {},
     {},
     {kAlertaAutXML.c_str()},
     {{"autXML", 11}}},
    {"informacoes_adicionais_em_branco",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) {
         // Texts made of blanks count as empty, and with neither of them left the group around
         // them is not written.
         m.infAdic.infAdFisco = QStringLiteral("   ");
         m.infAdic.infCpl = QStringLiteral(" ");
     },
     {"</autXML><infRespTec>"},
     {"<infAdic>"},
     {}},
    {"responsavel_tecnico_com_csrt",
     Rodoviario,
     [](TMDFe&, TMDFeXmlWriter& w) {
         // The identifier is padded to 001. The code goes into the text only as a hash, so the row
         // also checks that the code itself does not appear.
         w.IdCSRT = 1;
         w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
     },
     {"<fone>1140028922</fone><idCSRT>001</idCSRT><hashCSRT>"},
     {"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"},
     {}},
    {"responsavel_tecnico_sem_csrt",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter& w) {
         // An identifier without its code is not enough: the writer needs both, and here leaves
         // out both elements.
         w.IdCSRT = 1;
         m.infRespTec.idCSRT = 5; // the model's own fields are not the source
         m.infRespTec.hashCSRT = QStringLiteral("AAAA");
     },
     {"<fone>1140028922</fone></infRespTec>"},
     {"<idCSRT>", "<hashCSRT>"},
     {}},
    {"sem_responsavel_tecnico",
     Rodoviario,
     [](TMDFe& m, TMDFeXmlWriter&) { m.infRespTec.CNPJ.clear(); },
     {"</infAdic></infMDFe>"},
     {"<infRespTec>"},
     {}},
};

// GoogleTest accepts just letters, digits and underscores in these names and needs them unique
// within a table, which is why the cases are named that way.
std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& i) {
    return i.param.nome;
}

// Each table becomes its own group over the same test, with the first argument as prefix, so one
// group can be run by itself with a filter.
INSTANTIATE_TEST_SUITE_P(Versoes, MDFeRegras, ::testing::ValuesIn(kVersoes), nomeDoCaso);
INSTANTIATE_TEST_SUITE_P(Rodoviario, MDFeRegras, ::testing::ValuesIn(kRodoviario), nomeDoCaso);
INSTANTIATE_TEST_SUITE_P(Modais, MDFeRegras, ::testing::ValuesIn(kModais), nomeDoCaso);
INSTANTIATE_TEST_SUITE_P(Documentos, MDFeRegras, ::testing::ValuesIn(kDocumentos), nomeDoCaso);
INSTANTIATE_TEST_SUITE_P(Fechamento, MDFeRegras, ::testing::ValuesIn(kFechamento), nomeDoCaso);

// ---- the signature by mode, with and without stored values ----

struct CasoAssinatura {
    // The value given to the writer's ModoAssinatura option.
    int modo;
    // Whether the manifest already holds signature values before it is written.
    bool assinado;
    // Whether the signature group is expected in the text, with or without values in it.
    bool escrita;
};

class MDFeAssinatura : public ::testing::TestWithParam<CasoAssinatura> {};

TEST_P(MDFeAssinatura, EscritaConformeOModo) {
    FusoFixo fuso;
    const CasoAssinatura& c = GetParam();
    TMDFe m;
    Aereo(m);
    if (c.assinado) {
        // No signer runs in this test: the three values are placed in the model directly, as they
        // would be after an earlier signing.
        m.signature.DigestValue = QStringLiteral("ZGlnZXN0");
        m.signature.SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
        m.signature.X509Certificate = QStringLiteral("Y2VydA==");
    }
    TMDFeXmlWriter w(m);
    w.GetOptions().ModoAssinatura = c.modo;
    w.GerarXml();
    const QString xml = w.GetXml();
    // Compares presence with the expectation, so the same line checks both that the group is there
    // and that it is not. The air sample has no QR code, so the signature follows the manifest's
    // closing tag directly.
    EXPECT_EQ(
        xml.contains(QStringLiteral("</infMDFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")),
        c.escrita);
    // What the manifest keeps as its signed text without parsing it: an empty group is no signature.
    EXPECT_EQ(w.AssinaturaEscrita, c.escrita && c.assinado);
    if (c.escrita) {
        // The writer also stores the reference in the model, so it must agree with the one in the
        // text.
        EXPECT_EQ(m.signature.URI, QStringLiteral("#MDFe") + w.Chave);
        EXPECT_TRUE(xml.contains(QStringLiteral("<Reference URI=\"#MDFe%1\">").arg(w.Chave)));
        EXPECT_TRUE(xml.trimmed().endsWith(QStringLiteral("</Signature></MDFe>")));
    }
}

// Mode 0 writes the group in either case and mode 1 in neither. Mode 2 writes it when values are
// stored, and mode 3 when none are.
INSTANTIATE_TEST_SUITE_P(Modos, MDFeAssinatura,
                         ::testing::Values(CasoAssinatura{0, false, true}, CasoAssinatura{0, true, true},
                                           CasoAssinatura{1, false, false}, CasoAssinatura{1, true, false},
                                           CasoAssinatura{2, false, false}, CasoAssinatura{2, true, true},
                                           CasoAssinatura{3, false, true}, CasoAssinatura{3, true, false}));

// ---- what stops a run, and the municipality table ----

TEST(MDFeEscrita, ModeloQueNaoEhNumeroInterrompe) {
    FusoFixo fuso;
    TMDFe m;
    Aereo(m);
    // The model goes into the key as a number, so a text that does not convert stops the run with
    // an exception instead of adding an alert.
    m.Ide.mod = QStringLiteral("5X");
    TMDFeXmlWriter w(m);
    EXPECT_THROW(w.GerarXml(), EConvertError);
}

TEST(MDFeEscrita, MunicipioDoEmitenteCompletadoPelaTabela) {
    FusoFixo fuso;
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile f(QDir(pasta.path()).filePath(QStringLiteral("McIBGE.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A heading line, then code, name, state code and state abbreviation, separated by semicolons.
    f.write("codigo;nome;uf;sigla\n3550308;SAO PAULO;35;SP\n3304557;RIO DE JANEIRO;33;RJ\n");
    // Closed before the writer runs, so that the lines are on disk and not still in the buffer.
    f.close();

    TMDFe m;
    Aereo(m);
    // The code is removed while the name and state stay, so the writer has to find 3550308 through
    // them.
    m.Emit.enderEmit.cMun = 0;
    TMDFeXmlWriter w(m);
    w.GetOptions().NormatizarMunicipios = true;
    // The option takes the folder; the writer finds the table in it by its file name.
    w.GetOptions().PathArquivoMunicipios = pasta.path();
    w.GerarXml();
    EXPECT_TRUE(w.GetXml().contains(QStringLiteral("<cMun>3550308</cMun><xMun>SAO PAULO</xMun>")));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();

    // A name left empty is found by its code, and the table's state comes with it.
    m.Emit.enderEmit.cMun = 3304557;
    m.Emit.enderEmit.xMun.clear();
    // Contradicts the code set above on purpose: 3304557 belongs to RJ in the table, and the text
    // must show RJ.
    m.Emit.enderEmit.UF = QStringLiteral("SP");
    w.GerarXml();
    EXPECT_TRUE(w.GetXml().contains(
        QStringLiteral("<cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun><CEP>01001000</CEP>"
                       "<UF>RJ</UF>")));
    // A new writer has neither of the options set above, so with no name and a code of 0 there is
    // nothing to complete and the code stays 0.
    EXPECT_EQ(TMDFeXmlWriter(m).TratarMunicipioExterior(1058, QStringLiteral("SP"), {}, 0).cMun, 0);
    // For this country the state, name and code passed in are all replaced by the fixed values for
    // a place abroad.
    const auto exterior = w.TratarMunicipioExterior(4321, QStringLiteral("SP"), QStringLiteral("X"), 1);
    EXPECT_EQ(exterior.UF, QStringLiteral("EX"));
    EXPECT_EQ(exterior.xMun, QStringLiteral("EXTERIOR"));
    EXPECT_EQ(exterior.cMun, 9999999);
}

} // namespace
