// The last groups of the NF-e writer (totals, transport, billing, payment, the tax reform, additional
// information, export, purchase, cane, technical contact, agricultural) and the nfeProc: complete
// notes signed with the test certificate and checked by the official schemas, xmllint and xmlsec1,
// then each group's rules as tables.
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/model/McNFeXmlWriter.h"

#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/nfe/model/IdaEVolta.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace nfe;
using namespace testsupport;
using namespace amostras;

namespace {

const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Takes a bare file name such as nfe_v4.00.xsd. The same path goes to the facade's validator and
// to the command-line tools, so they judge a note by the same schema.
QString schema(const char* nome) {
    return schemasDir() + "/nfe/" + QString::fromLatin1(nome);
}

// The first element `tag` with its content, as written (no nesting of the same name assumed).
QString grupo(const QString& xml, const QString& tag) {
    // After the tag name the pattern accepts a space, a slash or the closing bracket, so asking
    // for IS does not stop at ISSQNtot. The lazy middle part ends at the first closing tag of that
    // name, and the dot option lets the content span line breaks.
    const QRegularExpression re(QStringLiteral("<%1(?: [^>]*)?(?:/>|>.*?</%1>)").arg(tag),
                                QRegularExpression::DotMatchesEverythingOption);
    // Capture 0 is the whole element, tags included. Without a match it is a null QString, which
    // Qt compares equal to an empty one, so an expected "" means the tag is absent.
    return re.match(xml).captured(0);
}

// A code drawn for each run: the technical contact's code is a secret that lives in settings only.
QString csrtDeTeste() {
    QString s;
    // bounded(26) gives 0 to 25, that is A to Z. With 36 random letters the code cannot turn up in
    // a note by chance, so the later checks that it is absent from the XML carry weight.
    for (int i = 0; i < 36; ++i)
        s += QChar(u'A' + QRandomGenerator::global()->bounded(26));
    return s;
}

// xmllint and xmlsec1 over a kept file: 0 when both accept it.
void conferirComFerramentas(const QString& arquivo, const QString& xsd) {
    // Both are EXPECT, so a schema failure does not hide the result of the signature check.
    EXPECT_TRUE(SchemaConfere(arquivo, xsd));
    EXPECT_TRUE(AssinaturaConfere(arquivo));
}

// One complete note: how to fill it, with how many items, and which groups it has to show.
struct CasoCompleto {
    // Used in the names of the kept files, and its first five characters become the test's name:
    // nfe55 and nfce6. A new row needs a different start, made of letters and digits, or
    // GoogleTest rejects the name.
    const char* nome;
    // A plain function pointer, called with the empty note and the number of items.
    void (*preencher)(TNFe&, int);
    int itens;
    std::vector<const char*> grupos; // tags that must appear
};

// GoogleTest finds this by argument lookup and prints the case name when a test fails; without it
// the raw bytes of the struct would be shown.
void PrintTo(const CasoCompleto& c, std::ostream* os) {
    *os << c.nome;
}

class NFeCompletaTeste : public ::testing::TestWithParam<CasoCompleto> {
  protected:
    // A member, so it is built before the test body and lives until the body ends, covering the
    // dates written there.
    FusoFixo fuso;
};

// Each note is written, signed by the test A1, kept under test-artifacts/nfe/ with its nfeProc, and
// checked by our validator, xmllint and xmlsec1; the CSRT hash is recomputed with openssl.
TEST_P(NFeCompletaTeste, AssinadaValidaNoSchemaEComProtocolo) {
    const CasoCompleto& c = GetParam();
    TNFe nfe;
    c.preencher(nfe, c.itens);
    // The writer works on this note and does not take a copy: the fields set on nfe further down
    // show up in the second GerarXml. The note has to outlive the writer.
    TNFeXmlWriter w(nfe);
    // The identifier and the code are given to the writer, not to the note, and must be set before
    // GerarXml, which derives idCSRT and hashCSRT from them. The number 1 is written with two
    // digits, as 01.
    w.IdCSRT = 1;
    w.CSRT = csrtDeTeste();
    // ASSERT stops here because the signing, the key and the files below all depend on this XML.
    ASSERT_TRUE(w.GerarXml());
    // A complete note must raise no alert at all; the alerts are joined into the failure message.
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = w.GetXml();
    for (const char* tag : c.grupos)
        EXPECT_FALSE(grupo(xml, QString::fromLatin1(tag)).isEmpty()) << tag;
    // IS data stays in the model.
    EXPECT_FALSE(xml.contains(QStringLiteral("<IS>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<ISTot>")));
    // The code takes part in the hash but must not be readable in the note itself.
    EXPECT_FALSE(xml.contains(w.CSRT));
    EXPECT_TRUE(LidoEReescritoIgual(xml, w));

    // hashCSRT: SHA-1 of the code and the key, Base64, as openssl computes it.
    const QByteArray hash = openssl({"dgst", "-sha1", "-binary"}, (w.CSRT + w.ChaveNFe).toUtf8());
    // The -binary switch makes openssl return the 20 raw bytes of the digest instead of hex text,
    // and those bytes are what gets encoded. Comparing the whole element also checks that nothing
    // surrounds the value.
    EXPECT_EQ(grupo(xml, QStringLiteral("hashCSRT")), QStringLiteral("<hashCSRT>") +
                                                          QString::fromLatin1(hash.toBase64()) +
                                                          QStringLiteral("</hashCSRT>"));
    EXPECT_EQ(grupo(xml, QStringLiteral("idCSRT")), QStringLiteral("<idCSRT>01</idCSRT>"));

    auto ssl = FacadeTeste();
    // The two names are the document element and the element the signature covers. Signing comes
    // before validation because the official schema requires the Signature element.
    const QByteArray assinado = ssl->Assinar(xml.toUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    // Filled by Validar and shown in the failure message; the same variable serves the three
    // validations of this test.
    QString erro;
    EXPECT_TRUE(ssl->Validar(assinado, schema("nfe_v4.00.xsd"), erro)) << erro.toStdString();
    const QString pasta = artifactsDir("nfe");
    // The access key and the case name together keep the files of the two notes apart.
    const QString arquivo = pasta + "/" + w.ChaveNFe + "-" + QString::fromLatin1(c.nome) + ".xml";
    // The signed bytes are written as they are. Reformatting them would change the digest and the
    // signature would no longer verify.
    writeFile(arquivo, assinado);
    conferirComFerramentas(arquivo, schema("nfe_v4.00.xsd"));

    // nfeProc from the signed file and the protocol's fields.
    TProcNFe proc;
    // The envelope is built from the file on disk, so the signed note must have been written
    // before GerarXML runs.
    proc.PathNFe = arquivo;
    proc.Versao = QStringLiteral("4.00");
    proc.tpAmb = TMcTipoAmbiente::taHomologacao;
    proc.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    proc.dhRecbto = dh(2026, 3, 10, 14, 31, 2);
    proc.nProt = QStringLiteral("135260000000001");
    // The protocol's digVal repeats the digest of the signature. The expression takes the text
    // from the first DigestValue tag up to the next opening bracket.
    proc.digVal = QString::fromLatin1(QRegularExpression(QStringLiteral("<DigestValue>([^<]+)<"))
                                          .match(QString::fromUtf8(assinado))
                                          .captured(1)
                                          .toLatin1());
    // Status 100 is the one for an authorized note and goes with the text in xMotivo.
    proc.cStat = 100;
    proc.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    // The test does not set chNFe on proc, so equality shows that GerarXML obtained the key by
    // itself.
    EXPECT_EQ(proc.chNFe, w.ChaveNFe);
    const QByteArray nfeProc = proc.Gerador.ArquivoFormatoXML.toUtf8();
    // Compared byte by byte: the declaration is followed at once by the root element, with versao
    // ahead of the namespace.
    EXPECT_TRUE(
        nfeProc.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns="));
    EXPECT_TRUE(ssl->Validar(nfeProc, schema("procNFe_v4.00.xsd"), erro)) << erro.toStdString();
    // The suffix keeps the envelope from overwriting the signed note, which has the same key and
    // case name.
    const QString arquivoProc = pasta + "/" + w.ChaveNFe + "-" + QString::fromLatin1(c.nome) + "-procNFe.xml";
    writeFile(arquivoProc, nfeProc);
    // The signature is verified again inside the envelope: had the wrapping changed the signed
    // element, its digest would not match any more.
    conferirComFerramentas(arquivoProc, schema("procNFe_v4.00.xsd"));

    // The writer's own nfeProc, carrying the signature's values, verifies the same way.
    const QString s = QString::fromUtf8(assinado);
    // Returns the text of the first element with this name in the signed note. It matches an
    // opening tag without attributes, and gives an empty string when there is none.
    auto valor = [&](const char* tag) {
        return QRegularExpression(QStringLiteral("<%1>([^<]+)<").arg(QLatin1String(tag)))
            .match(s)
            .captured(1);
    };
    // The signature made over the first XML is copied into the model. It can hold for the second
    // XML only if the writer produces the signed part again exactly as before.
    nfe.signature.DigestValue = valor("DigestValue");
    nfe.signature.SignatureValue = valor("SignatureValue");
    nfe.signature.X509Certificate = valor("X509Certificate");
    // With the protocol filled as well, the writer produces the whole envelope, which is why the
    // procNFe schema is used below.
    nfe.procNFe.tpAmb = proc.tpAmb;
    nfe.procNFe.verAplic = proc.verAplic;
    // Unlike proc above, the key is set by hand here.
    nfe.procNFe.chNFe = w.ChaveNFe;
    nfe.procNFe.dhRecbto = proc.dhRecbto;
    nfe.procNFe.nProt = proc.nProt;
    nfe.procNFe.digVal = proc.digVal;
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = proc.xMotivo;
    // Same note, same IdCSRT and same CSRT as in the first run, so hashCSRT comes out equal. A new
    // code at this point would change the signed content and break the signature.
    w.GerarXml();
    const QByteArray doEscritor = w.GetXml().toUtf8();
    EXPECT_TRUE(ssl->Validar(doEscritor, schema("procNFe_v4.00.xsd"), erro)) << erro.toStdString();
    // Declared ahead of the file it holds and alive to the end of the test, so the folder exists
    // while the tools read from it.
    TempDir tmp;
    writeFile(tmp.path() + "/proc.xml", doEscritor);
    conferirComFerramentas(tmp.path() + "/proc.xml", schema("procNFe_v4.00.xsd"));
}

// A listed tag has to be found at least once in the note, whatever its position; the order of the
// list is not checked. Adding a group to a sample does not test it until its tag is put here.
INSTANTIATE_TEST_SUITE_P(Notas, NFeCompletaTeste,
                         ::testing::Values(CasoCompleto{"nfe55-completa",
                                                        NFeCompleta,
                                                        6,
                                                        {"gCompraGov",
                                                         "gPagAntecipado",
                                                         "IBSCBS",
                                                         "gIBSCBS",
                                                         "gDif",
                                                         "gDevTrib",
                                                         "gRed",
                                                         "gTribRegular",
                                                         "gTribCompraGov",
                                                         "gCredPresOper",
                                                         "gIBSCredPres",
                                                         "gCBSCredPres",
                                                         "gIBSCBSMono",
                                                         "gMonoPadrao",
                                                         "gMonoReten",
                                                         "gMonoRet",
                                                         "gMonoDif",
                                                         "gTransfCred",
                                                         "gAjusteCompet",
                                                         "gEstornoCred",
                                                         "gCredPresIBSZFM",
                                                         "DFeReferenciado",
                                                         "ICMSTot",
                                                         "ISSQNtot",
                                                         "retTrib",
                                                         "IBSCBSTot",
                                                         "gMono",
                                                         "vNFTot",
                                                         "transporta",
                                                         "retTransp",
                                                         "veicTransp",
                                                         "reboque",
                                                         "vol",
                                                         "lacres",
                                                         "fat",
                                                         "dup",
                                                         "detPag",
                                                         "card",
                                                         "infIntermed",
                                                         "infAdic",
                                                         "obsCont",
                                                         "obsFisco",
                                                         "procRef",
                                                         "exporta",
                                                         "compra",
                                                         "cana",
                                                         "forDia",
                                                         "deduc",
                                                         "infRespTec",
                                                         "hashCSRT",
                                                         "agropecuario",
                                                         "defensivo"}},
                                           CasoCompleto{"nfce65-loja",
                                                        NFCeLoja,
                                                        3,
                                                        {"IBSCBS", "IBSCBSTot", "detPag", "card", "vTroco",
                                                         "infAdic", "infRespTec"}}),
                         [](const auto& info) { return std::string(info.param.nome).substr(0, 5); });

// ---- the group rules, one table per group; each case changes a valid note ----

struct Caso {
    // Becomes the last part of the test's name, so it must be unique within its table and made of
    // letters, digits or underscores.
    const char* nome;
    // Receives the note and the writer, so a case can change the data, the writer's options or
    // both. Most lambdas leave the writer unnamed with auto&.
    std::function<void(TNFe&, TNFeXmlWriter&)> preparar;
    const char* tag;      // the group compared
    const char* esperado; // its text; "" when it must be absent
    // Compared in full and in order. A case without this list therefore demands that the writer
    // raise no alert.
    std::vector<const char*> alertas = {};
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

// Shared by the tables below; each table is attached to it by its own INSTANTIATE_TEST_SUITE_P, so
// the body runs once per row.
class Grupos : public ::testing::TestWithParam<Caso> {
  protected:
    FusoFixo fuso;
};

TEST_P(Grupos, EscreveOGrupoComSeusAlertas) {
    const Caso& c = GetParam();
    TNFe nfe;
    // The starting point is a one-item shop note worth 21.00, an amount that returns in several
    // expected texts below.
    NFCeLoja(nfe, 1);
    // Turned into model 55, with a recipient added on the next line. Cases about model 65 set it
    // back themselves.
    nfe.Ide.mod = 55;
    Destinatario(nfe);
    // Payments, change, additional text, technical contact and the reform's tax are taken out from
    // here on, so that a case meets only what it puts in. A group left filled would add text or
    // alerts to cases that are not about it.
    nfe.pag.Clear();
    nfe.pag.vTroco = 0;
    nfe.InfAdic.infCpl.clear();
    nfe.infRespTec.CNPJ.clear();
    // Only the CST is blanked; the rest of the item's reform data stays, which is why reforma()
    // resets the whole group.
    nfe.Det.GetItem(0)->Imposto.IBSCBS.CST = TCSTIBSCBS::cstNenhum;
    // Built before the case prepares the note. This works because the writer reads the note when
    // GerarXml runs, and the case needs the writer to reach its options.
    TNFeXmlWriter w(nfe);
    c.preparar(nfe, w);
    w.GerarXml();
    const QString xml = w.GetXml();
    // Expected texts hold accented Portuguese, so they are read as UTF-8; the tag is plain ASCII.
    EXPECT_EQ(grupo(xml, QString::fromLatin1(c.tag)), QString::fromUtf8(c.esperado));
    QStringList alertas;
    // The text %TAGNIVEL% is expected literally, since the writer's list keeps it in the messages.
    for (const char* a : c.alertas)
        alertas << QString::fromUtf8(a);
    // List equality: an extra alert, a missing one or a different order fails the case.
    EXPECT_EQ(w.ListaDeAlertas, alertas);
    EXPECT_TRUE(LidoEReescritoIgual(xml, w));
}

// The fields of a zeroed ICMSTot in written order, as adjacent literals that the compiler joins.
// The next case cannot reuse the macro, because its qBCMono and vICMSMonoRet come in the middle,
// between vFCPSTRet and vProd.
#define ZEROS_ICMSTOT                                                                                        \
    "<vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"    \
    "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>0.00</vProd><vFrete>0.00</"       \
    "vFrete>"                                                                                                \
    "<vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol>"        \
    "<vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>0.00</vNF>"

const Caso kTotais[] = {
    {"icmsTotZerado", [](TNFe& n, auto&) { n.Total.ICMSTot = {}; }, "ICMSTot",
     "<ICMSTot>" ZEROS_ICMSTOT "</ICMSTot>"},
    {"icmsTotMonofasico",
     [](TNFe& n, auto&) {
         // The sample's totals are dropped first, so the remaining fields are written as 0.00.
         n.Total.ICMSTot = {};
         // 1.005 must be written as 1.01, although the nearest double lies slightly below 1.005.
         // The single-phase totals left at zero are omitted, while the ordinary ones appear
         // zeroed.
         n.Total.ICMSTot.qBCMono = c(1.005);
         n.Total.ICMSTot.vICMSMonoRet = c(2);
     },
     "ICMSTot",
     "<ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</"
     "vBCST>"
     "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><qBCMono>1.01</qBCMono>"
     "<vICMSMonoRet>2.00</vICMSMonoRet><vProd>0.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</"
     "vDesc>"
     "<vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
     "<vOutro>0.00</vOutro><vNF>0.00</vNF></ICMSTot>"},
    {"issqnSoServicoSemCompetencia",
     [](TNFe& n, auto&) { n.Total.ISSQNtot.vServ = c(10); },
     "ISSQNtot",
     "<ISSQNtot><vServ>10.00</vServ><dCompet></dCompet><cRegTrib>1</cRegTrib></ISSQNtot>",
     {"TAG:%TAGNIVEL% ID:W22a/dCompet(Data da Prestação do Serviço) - Nenhum valor informado."}},
    {"issqnSemRegime",
     [](TNFe& n, auto&) {
         // A service or tax amount opens the group; in the semIssqn case a deduction alone does
         // not.
         n.Total.ISSQNtot.vISS = c(1);
         // With a date given, the dCompet alert of the previous case does not arise. Only the date
         // is written, without the time.
         n.Total.ISSQNtot.dCompet = dh(2026, 3, 1);
         // Suppresses cRegTrib. When it is left untouched, as in the previous case, the field
         // comes out as 1.
         n.Total.ISSQNtot.cRegTrib = TRegTribISSQN::RTISSNenhum;
     },
     "ISSQNtot", "<ISSQNtot><vISS>1.00</vISS><dCompet>2026-03-01</dCompet></ISSQNtot>"},
    {"semIssqn", [](TNFe& n, auto&) { n.Total.ISSQNtot.vDeducao = c(5); }, "ISSQNtot", ""},
    {"retTrib", [](TNFe& n, auto&) { n.Total.retTrib.vRetPrev = c(3.3); }, "retTrib",
     "<retTrib><vRetPrev>3.30</vRetPrev></retTrib>"},
    {"vNFTotOpcional", [](TNFe& n, auto&) { n.Total.vNFTot = 0; }, "vNFTot", ""},
    {"vNFTot", [](TNFe& n, auto&) { n.Total.vNFTot = 63.21; }, "vNFTot", "<vNFTot>63.21</vNFTot>"},
};
INSTANTIATE_TEST_SUITE_P(Totais, Grupos, ::testing::ValuesIn(kTotais),
                         [](const auto& info) { return std::string(info.param.nome); });

// Adds a payment to the note and returns the item held by the collection, not a copy, so a case
// can go on filling its card or bank fields.
TpagCollectionItem& pagamento(TNFe& n, TpcnTPag tipo, double valor) {
    TpagCollectionItem& p = *n.pag.New();
    p.tPag = tipo;
    p.vPag = c(valor);
    return p;
}

// The writer copies what it is given: a shortfall is written as it stands, change only when above zero.
const Caso kPagamentos[] = {
    {"semPagamento400", [](TNFe&, auto&) {}, "pag", "<pag></pag>"},
    {"faltaPagarEscritaComoEsta", [](TNFe& n, auto&) { pagamento(n, TpcnTPag::tPag01, 5); }, "pag",
     "<pag><detPag><tPag>01</tPag><vPag>5.00</vPag></detPag></pag>"},
    {"troco",
     [](TNFe& n, auto&) {
         pagamento(n, TpcnTPag::tPag01, 50);
         // 50.00 paid for a 21.00 note leaves 29.00. The third decimal checks the rounding: 28.995
         // becomes 29.00.
         n.pag.vTroco = c(28.995);
     },
     "pag", "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>29.00</vTroco></pag>"},
    {"trocoZeroNaoEscrito",
     [](TNFe& n, auto&) {
         pagamento(n, TpcnTPag::tPag01, 21);
         n.pag.vTroco = 0;
     },
     "pag", "<pag><detPag><tPag>01</tPag><vPag>21.00</vPag></detPag></pag>"},
    {"cartaoSemIntegracaoNaoTemCard",
     [](TNFe& n, auto&) {
         // Brand and authorization are filled but tpIntegra is not, and without it the card group
         // is left out with no alert.
         TpagCollectionItem& p = pagamento(n, TpcnTPag::tPag03, 21);
         p.tBand = TpcnTBand::tBand01;
         p.cAut = QStringLiteral("999");
         // Written as 0, and ahead of tPag: zero is a real value for this field, not a sign to
         // omit it.
         p.indPag = TpcnIndicadorPagamento::ipVista;
     },
     "pag", "<pag><detPag><indPag>0</indPag><tPag>03</tPag><vPag>21.00</vPag></detPag></pag>"},
    {"cartaoIntegrado",
     [](TNFe& n, auto&) {
         TpagCollectionItem& p = pagamento(n, TpcnTPag::tPag04, 21);
         // This is what opens the card group; the next case shows that it is enough by itself.
         p.tpIntegra = TtpIntegra::tiPagIntegrado;
         p.CNPJ = QStringLiteral("11444777000161");
         p.tBand = TpcnTBand::tBand99;
         p.cAut = QStringLiteral("A1");
         p.CNPJReceb = QStringLiteral("11222333000181");
         p.idTermPag = QStringLiteral("T9");
     },
     "card",
     "<card><tpIntegra>1</tpIntegra><CNPJ>11444777000161</CNPJ><tBand>99</tBand><cAut>A1</cAut>"
     "<CNPJReceb>11222333000181</CNPJReceb><idTermPag>T9</idTermPag></card>"},
    {"cartaoSoTipoDeIntegracao",
     [](TNFe& n, auto&) { pagamento(n, TpcnTPag::tPag17, 21).tpIntegra = TtpIntegra::tiPagNaoIntegrado; },
     "card", "<card><tpIntegra>2</tpIntegra></card>"},
    {"soUFPagSemCNPJPag",
     [](TNFe& n, auto&) {
         TpagCollectionItem& p = pagamento(n, TpcnTPag::tPag99, 21);
         p.xPag = QStringLiteral("VALE");
         // The state alone brings in the pair: CNPJPag is then written empty, with an alert, ahead
         // of UFPag.
         p.UFPag = QStringLiteral("SP");
         p.dPag = dh(2026, 3, 10);
     },
     "detPag",
     "<detPag><tPag>99</tPag><xPag>VALE</xPag><vPag>21.00</vPag><dPag>2026-03-10</dPag>"
     "<CNPJPag></CNPJPag><UFPag>SP</UFPag></detPag>",
     {"TAG:%TAGNIVEL% ID:YA03c/CNPJPag(CNPJ Transacional do Pagamento) - Nenhum valor informado."}},
    {"centoEUmPagamentos",
     [](TNFe& n, auto&) {
         // One payment above the limit of 100. The compared tag is one that stays absent, so the
         // weight of this case is on the single alert about the count.
         for (int i = 0; i < 101; ++i)
             pagamento(n, TpcnTPag::tPag01, 0.21);
     },
     "vTroco",
     "",
     {"TAG:%TAGNIVEL% ID:YA01/pag() - Número de ocorrências maior que o máximo permitido - Máximo 100."}},
    {"leiaute310NFeSemPag",
     [](TNFe& n, auto&) {
         // In layout 3.10 a model 55 note has no pag group, even with a payment in the model.
         n.infNFe.versao = 3.10;
         pagamento(n, TpcnTPag::tPag01, 21);
     },
     "pag", ""},
    {"leiaute310NFCeUmPagPorPagamento",
     [](TNFe& n, auto&) {
         n.infNFe.versao = 3.10;
         // For model 65 the same layout writes one pag per payment, without the detPag level.
         n.Ide.mod = 65;
         // indPag is filled but not written in this layout.
         pagamento(n, TpcnTPag::tPag01, 1).indPag = TpcnIndicadorPagamento::ipVista;
         // grupo() returns the first match, so this second payment is not in the expected text. It
         // is there to show that the first pag closes after its own payment.
         pagamento(n, TpcnTPag::tPag02, 20);
     },
     "pag", "<pag><tPag>01</tPag><vPag>1.00</vPag></pag>"},
};
INSTANTIATE_TEST_SUITE_P(Pagamentos, Grupos, ::testing::ValuesIn(kPagamentos),
                         [](const auto& info) { return std::string(info.param.nome); });

const Caso kTransporte[] = {
    {"soModalidade", [](TNFe& n, auto&) { n.Transp.modFrete = TpcnModalidadeFrete::mfProprioDestinatario; },
     "transp", "<transp><modFrete>4</modFrete></transp>"},
    {"isentoComEspacos",
     [](TNFe& n, auto&) {
         // The surrounding spaces are removed and the word is kept.
         n.Transp.Transporta.IE = QStringLiteral(" ISENTO ");
         // The punctuation is dropped, and the 11 digits that remain select the CPF tag.
         n.Transp.Transporta.CNPJCPF = QStringLiteral("123.456.789-09");
     },
     "transporta", "<transporta><CPF>12345678909</CPF><IE>ISENTO</IE></transporta>"},
    {"isentoMinusculoSomeDigitos",
     [](TNFe& n, auto&) {
         // In lower case the word is not recognized. It is treated as a number, no digit is left
         // and IE is omitted.
         n.Transp.Transporta.IE = QStringLiteral("isento");
         n.Transp.Transporta.xNome = QStringLiteral("TRANSPORTES");
     },
     "transporta", "<transporta><xNome>TRANSPORTES</xNome></transporta>"},
    {"ufInvalida",
     [](TNFe& n, auto&) { n.Transp.Transporta.UF = QStringLiteral("XX"); },
     "transporta",
     "<transporta><UF>XX</UF></transporta>",
     {"TAG:%TAGNIVEL% ID:X10/UF(Sigla da UF) - Conteúdo inválido."}},
    {"ieConferida",
     [](TNFe& n, TNFeXmlWriter& w) {
         // This case turns the check on through the writer's options. The number is still written
         // as given; the check adds only the alert.
         w.GetOptions().ConferirIE = true;
         n.Transp.Transporta.IE = QStringLiteral("123");
         // The rules for a state registration differ by state, so the number is judged against
         // this one.
         n.Transp.Transporta.UF = QStringLiteral("SP");
     },
     "transporta",
     "<transporta><IE>123</IE><UF>SP</UF></transporta>",
     {"TAG:%TAGNIVEL% ID:X07/IE(Inscrição Estadual) - Conteúdo inválido."}},
    {"retencaoSemMunicipio",
     [](TNFe& n, auto&) { n.Transp.retTransp.vServ = c(10); },
     "retTransp",
     "<retTransp><vServ>10.00</vServ><vBCRet>0.00</vBCRet><pICMSRet>0.00</pICMSRet><vICMSRet>0.00</vICMSRet>"
     "<CFOP></CFOP><cMunFG>0</cMunFG></retTransp>",
     {"TAG:%TAGNIVEL% ID:X16/CFOP(CFOP) - Conteúdo inválido.",
      "TAG:%TAGNIVEL% ID:X16/CFOP(CFOP) - Nenhum valor informado.",
      "TAG:%TAGNIVEL% ID:X17/cMunFG(Código do Município FG) - Conteúdo inválido."}},
    {"seisReboques",
     [](TNFe& n, auto&) {
         // One above the limit of five, with distinct plates AAA0000 to AAA0005. The vagao tag is
         // compared because it must stay absent.
         for (int i = 0; i < 6; ++i)
             n.Transp.Reboque.New()->placa = QStringLiteral("AAA000%1").arg(i);
     },
     "vagao",
     "",
     {"TAG:%TAGNIVEL% ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - Máximo "
      "5."}},
    {"veiculoComUFInvalida",
     [](TNFe& n, auto&) {
         // The third member is left empty and is not written. The unknown state is kept in the
         // text and reported.
         n.Transp.veicTransp = {QStringLiteral("ABC1234"), QStringLiteral("ZZ"), {}};
     },
     "veicTransp",
     "<veicTransp><placa>ABC1234</placa><UF>ZZ</UF></veicTransp>",
     {"TAG:%TAGNIVEL% ID:X20/UF(Sigla da UF) - Conteúdo inválido."}},
    {"vagaoEBalsa",
     [](TNFe& n, auto&) {
         // Both are written, vagao first. The 9 in modFrete comes from the starting note, as this
         // case does not set it.
         n.Transp.vagao = QStringLiteral("V1");
         n.Transp.balsa = QStringLiteral("B1");
     },
     "transp", "<transp><modFrete>9</modFrete><vagao>V1</vagao><balsa>B1</balsa></transp>"},
    {"volumeComLacres",
     [](TNFe& n, auto&) {
         TVolCollectionItem& v = *n.Transp.Vol.New();
         v.qVol = 2;
         // Weights have three decimal places: 1.2345 becomes 1.235.
         v.pesoB = c(1.2345);
         // Two seals give two lacres elements, in the order they were added, not one element with
         // two numbers.
         v.Lacres.New()->nLacre = QStringLiteral("A");
         v.Lacres.New()->nLacre = QStringLiteral("B");
     },
     "vol",
     "<vol><qVol>2</qVol><pesoB>1.235</pesoB><lacres><nLacre>A</nLacre></lacres><lacres><nLacre>B</nLacre>"
     "</lacres></vol>"},
};
INSTANTIATE_TEST_SUITE_P(Transporte, Grupos, ::testing::ValuesIn(kTransporte),
                         [](const auto& info) { return std::string(info.param.nome); });

const Caso kCobranca[] = {
    {"semCobranca", [](TNFe& n, auto&) { n.Cobr.Fat.vDesc = c(-1); }, "cobr", ""},
    {"faturaObrigatoria", [](TNFe& n, auto&) { n.Cobr.Fat.nFat = QStringLiteral("F1"); }, "cobr",
     "<cobr><fat><nFat>F1</nFat><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>0.00</vLiq></fat></cobr>"},
    {"faturaOpcional",
     [](TNFe& n, TNFeXmlWriter& w) {
         // With this option off, the invoice amounts at zero are omitted. The previous case shows
         // the other setting, where vOrig, vDesc and vLiq appear as 0.00.
         w.GetOptions().CamposFatObrigatorios = false;
         n.Cobr.Fat.nFat = QStringLiteral("F1");
     },
     "cobr", "<cobr><fat><nFat>F1</nFat></fat></cobr>"},
    {"soDuplicatas",
     [](TNFe& n, auto&) {
         // Installments alone open cobr, and no empty fat is written before them.
         TDupCollectionItem& d = *n.Cobr.Dup.New();
         d.nDup = QStringLiteral("001");
         d.dVenc = dh(2026, 4, 10);
         d.vDup = c(21);
     },
     "cobr", "<cobr><dup><nDup>001</nDup><dVenc>2026-04-10</dVenc><vDup>21.00</vDup></dup></cobr>"},
    {"duplicataSemDados",
     [](TNFe& n, auto&) { n.Cobr.Dup.New(); },
     "cobr",
     "<cobr><dup><nDup></nDup><dVenc></dVenc><vDup>0.00</vDup></dup></cobr>",
     {"TAG:%TAGNIVEL% ID:Y08/nDup(Número da duplicata) - Nenhum valor informado.",
      "TAG:%TAGNIVEL% ID:Y09/dVenc(Data de vencimento) - Nenhum valor informado."}},
    {"centoEVinteEUmaDuplicatas",
     [](TNFe& n, auto&) {
         // One above the limit of 120. Number and due date are filled because leaving them empty
         // would add alerts of their own, as in the previous case; vDup may stay at zero.
         for (int i = 0; i < 121; ++i) {
             TDupCollectionItem& d = *n.Cobr.Dup.New();
             d.nDup = QString::number(i);
             d.dVenc = dh(2026, 4, 10);
         }
     },
     "fat",
     "",
     {"TAG:%TAGNIVEL% ID:Y07/dup(Numero do item) - Número de ocorrências maior que o máximo permitido - "
      "Máximo "
      "120."}},
};
INSTANTIATE_TEST_SUITE_P(Cobranca, Grupos, ::testing::ValuesIn(kCobranca),
                         [](const auto& info) { return std::string(info.param.nome); });

// Starts the first item's reform group afresh with this CST and classification, and returns it for
// further filling. An empty classe leaves the group out of the note, as the first case below
// relies on.
TIBSCBS& reforma(TNFe& n, TCSTIBSCBS cst, const char* classe = "000001") {
    TIBSCBS& r = n.Det.GetItem(0)->Imposto.IBSCBS;
    // The starting note clears only the CST, so without this reset the sample's amounts would leak
    // into the expected texts.
    r = {};
    r.CST = cst;
    r.cClassTrib = QString::fromLatin1(classe);
    return r;
}

#define G_ZERO(g, p, v) "<" g "><" p ">0.0000</" p "><" v ">0.00</" v "></" g ">"
// The zeroed group in written order: vIBS comes after the state and municipal parts and before
// gCBS.
#define GIBSCBS_ZERO                                                                                         \
    "<gIBSCBS><vBC>0.00</vBC>" G_ZERO("gIBSUF", "pIBSUF", "vIBSUF") G_ZERO(                                  \
        "gIBSMun", "pIBSMun", "vIBSMun") "<vIBS>0.00</vIBS>" G_ZERO("gCBS", "pCBS", "vCBS") "</gIBSCBS>"

// Amounts are doubles in the reform's model: the writer rounds them to the layout's places, half away
// from zero on the decimal value the program means (2.675 is 2.68, not the binary 2.67499...).
const Caso kReforma[] = {
    {"semClassificacaoSemGrupoNemTotal", [](TNFe& n, auto&) { reforma(n, TCSTIBSCBS::cst000, ""); }, "total",
     "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
     "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>21.00</vProd>"
     "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
     "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>21.00</"
     "vNF>"
     "<vTotTrib>3.15</vTotTrib></ICMSTot></total>"},
    {"cst550NaNFCeSoCodigos",
     [](TNFe& n, auto&) {
         // For CST 550 the model decides: a model 65 note gets the two codes only, while the next
         // case, in model 55, also gets the zeroed gIBSCBS.
         n.Ide.mod = 65;
         reforma(n, TCSTIBSCBS::cst550);
     },
     "IBSCBS", "<IBSCBS><CST>550</CST><cClassTrib>000001</cClassTrib></IBSCBS>"},
    {"cst550NaNFe", [](TNFe& n, auto&) { reforma(n, TCSTIBSCBS::cst550); }, "IBSCBS",
     "<IBSCBS><CST>550</CST><cClassTrib>000001</cClassTrib>" GIBSCBS_ZERO "</IBSCBS>"},
    {"cst010LigaOTotal", [](TNFe& n, auto&) { reforma(n, TCSTIBSCBS::cst010); }, "IBSCBSTot",
     "<IBSCBSTot><vBCIBSCBS>21.00</vBCIBSCBS><gIBS><gIBSUF><vDif>0.00</vDif><vDevTrib>0.00</vDevTrib>"
     "<vIBSUF>0.02</vIBSUF></gIBSUF><gIBSMun><vDif>0.00</vDif><vDevTrib>0.00</vDevTrib><vIBSMun>0.00</"
     "vIBSMun>"
     "</gIBSMun><vIBS>0.02</vIBS><vCredPres>0.00</vCredPres><vCredPresCondSus>0.00</vCredPresCondSus></gIBS>"
     "<gCBS><vDif>0.00</vDif><vDevTrib>0.00</vDevTrib><vCBS>0.19</vCBS><vCredPres>0.00</vCredPres>"
     "<vCredPresCondSus>0.00</vCredPresCondSus></gCBS></IBSCBSTot>"},
    {"compraGovernamentalEscreveReducaoZerada",
     [](TNFe& n, auto&) {
         reforma(n, TCSTIBSCBS::cst000);
         // A government purchase makes the gRed group appear with zeros, where other cases leave
         // it out.
         n.Ide.gCompraGov = {TtpEnteGov::tcgMunicipios, 5, TtpOperGov::togRecebimentoPag};
     },
     "gIBSUF",
     "<gIBSUF><pIBSUF>0.0000</pIBSUF><gRed><pRedAliq>0.0000</pRedAliq><pAliqEfet>0.0000</pAliqEfet>"
     "</gRed><vIBSUF>0.00</vIBSUF></gIBSUF>"},
    {"compraGovernamentalNoIde",
     [](TNFe& n, auto&) {
         // The reduction is written with four places, so 5.12345 becomes 5.1235. The next case
         // fills the entity alone, and then the group is not written.
         n.Ide.gCompraGov = {TtpEnteGov::tcgMunicipios, 5.12345, TtpOperGov::togRecebimentoPag};
     },
     "gCompraGov",
     "<gCompraGov><tpEnteGov>4</tpEnteGov><pRedutor>5.1235</pRedutor><tpOperGov>2</tpOperGov></gCompraGov>"},
    {"compraGovernamentalIncompleta",
     [](TNFe& n, auto&) { n.Ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgUniao; }, "gCompraGov", ""},
    {"arredondamento",
     [](TNFe& n, auto&) {
         TIBSCBS& r = reforma(n, TCSTIBSCBS::cst000);
         // Two places for amounts and four for rates: 2.675 gives 2.68, 0.12345 gives 0.1235,
         // 1.005 gives 1.01, 0.125 gives 0.13 and 0.88885 gives 0.8889.
         r.gIBSCBS.vBC = 2.675;
         r.gIBSCBS.gIBSUF.pIBSUF = 0.12345;
         r.gIBSCBS.gIBSUF.vIBSUF = 1.005;
         r.gIBSCBS.vIBS = 0.125;
         r.gIBSCBS.gCBS.pCBS = 0.88885;
         // Guards against rounding twice: 1.0049 is 1.00, but going through 1.005 first would give
         // 1.01.
         r.gIBSCBS.gCBS.vCBS = 1.0049;
     },
     "gIBSCBS",
     "<gIBSCBS><vBC>2.68</vBC><gIBSUF><pIBSUF>0.1235</pIBSUF><vIBSUF>1.01</vIBSUF></gIBSUF>"
     "<gIBSMun><pIBSMun>0.0000</pIBSMun><vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.13</vIBS>"
     "<gCBS><pCBS>0.8889</pCBS><vCBS>1.00</vCBS></gCBS></gIBSCBS>"},
    {"doacao", [](TNFe& n, auto&) { reforma(n, TCSTIBSCBS::cst410).indDoacao = TIndicadorEx::tieSim; },
     "IBSCBS", "<IBSCBS><CST>410</CST><cClassTrib>000001</cClassTrib><indDoacao>1</indDoacao></IBSCBS>"},
    {"doacaoNao", [](TNFe& n, auto&) { reforma(n, TCSTIBSCBS::cst410).indDoacao = TIndicadorEx::tieNao; },
     "IBSCBS", "<IBSCBS><CST>410</CST><cClassTrib>000001</cClassTrib></IBSCBS>"},
    {"monofasicoSoQuantidade",
     [](TNFe& n, auto&) { reforma(n, TCSTIBSCBS::cst620).gIBSCBSMono.gMonoPadrao.qBCMono = 10; },
     "gIBSCBSMono",
     "<gIBSCBSMono><vTotIBSMonoItem>0.00</vTotIBSMonoItem><vTotCBSMonoItem>0.00</vTotCBSMonoItem></"
     "gIBSCBSMono>"},
    {"creditoSuspensoSubstitui",
     [](TNFe& n, auto&) {
         // This local c hides the helper c() inside the lambda, so the amounts below are plain
         // doubles.
         TgCredPresOper& c = reforma(n, TCSTIBSCBS::cst410).gCredPresOper;
         c.cCredPres = TcCredPres::cp02;
         // The values are the rate, the credit and the suspended credit. As the third is above
         // zero it takes the place of the second: 3.00 is written and 2 does not appear.
         c.gIBSCredPres = {1, 2, 3};
         // With a rate of zero the CBS part is left out entirely, although its amounts are filled.
         c.gCBSCredPres = {0, 2, 3};
         n.Det.GetItem(0)->Imposto.IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM =
             TTpCredPresIBSZFM::tcpBensCapital;
     },
     "gCredPresOper",
     "<gCredPresOper><vBCCredPres>0.00</vBCCredPres><cCredPres>02</cCredPres><gIBSCredPres>"
     "<pCredPres>1.0000</pCredPres><vCredPresCondSus>3.00</vCredPresCondSus></gIBSCredPres></gCredPresOper>"},
    {"notaDeDebitoPorPerdaEstornaZerado",
     [](TNFe& n, auto&) {
         reforma(n, TCSTIBSCBS::cst410);
         n.Ide.finNFe = TpcnFinalidadeNFe::fnDebito;
         // A debit note for stock loss writes the reversal group even when its amounts are zero.
         // The doacao cases use the same CST without this purpose, and there the group is absent.
         n.Ide.tpNFDebito = TtpNFDebito::tdPerdaEmEstoque;
     },
     "gEstornoCred",
     "<gEstornoCred><vIBSEstCred>0.00</vIBSEstCred><vCBSEstCred>0.00</vCBSEstCred></gEstornoCred>"},
    {"competenciaAnoMes",
     [](TNFe& n, auto&) {
         TIBSCBS& r = reforma(n, TCSTIBSCBS::cst811);
         // Only year and month are written, so the 15th disappears and the text is 2026-03.
         r.gAjusteCompet.competApur = dh(2026, 3, 15);
     },
     "gAjusteCompet",
     "<gAjusteCompet><competApur>2026-03</competApur><vIBS>0.00</vIBS><vCBS>0.00</vCBS></gAjusteCompet>"},
    {"ajusteSoNaNFe",
     [](TNFe& n, auto&) {
         // The CST of the previous case in a model 65 note: the group is not written.
         n.Ide.mod = 65;
         reforma(n, TCSTIBSCBS::cst811);
     },
     "gAjusteCompet", ""},
    {"estornoAcimaDoTamanho",
     [](TNFe& n, auto&) { reforma(n, TCSTIBSCBS::cst410).gEstornoCred.vIBSEstCred = 100000; },
     "gEstornoCred",
     "<gEstornoCred><vIBSEstCred>100000.00</vIBSEstCred><vCBSEstCred>0.00</vCBSEstCred></gEstornoCred>",
     {"TAG:%TAGNIVEL% ID:#1/vIBSEstCred(Valor do IBS a ser estornado) - Tamanho maior que o máximo "
      "permitido [100000]."}},
    {"documentoReferenciadoInvalido",
     [](TNFe& n, auto&) {
         // The key has 44 digits but a wrong check digit: the weighted sum of the first 43 is 531,
         // remainder 3 modulo 11, which calls for 8 where the key ends in 0. It is written as
         // given and reported.
         n.Det.GetItem(0)->DFeReferenciado = {QStringLiteral("35240511222333000181550010000000991123456780"),
                                              2};
     },
     "DFeReferenciado",
     "<DFeReferenciado><chaveAcesso>35240511222333000181550010000000991123456780</chaveAcesso><nItem>2</"
     "nItem>"
     "</DFeReferenciado>",
     {"TAG:%TAGNIVEL% ID:VB02/chaveAcesso(Chave de acesso do DF-e referenciado) - Conteúdo inválido."}},
    {"cemPagamentosAntecipados",
     [](TNFe& n, auto&) {
         // One above the limit of 99. The references share a well-formed key, so the count is the
         // only thing reported.
         for (int i = 0; i < 100; ++i)
             n.Ide.gPagAntecipado.New()->refNFe = ChaveReferenciada();
     },
     "gCompraGov",
     "",
     {"TAG:%TAGNIVEL% ID:BB02/refNFe(Chave de acesso das NF-e referenciadas) - Número de ocorrências maior "
      "que o "
      "máximo "
      "permitido - Máximo 99."}},
    {"isNuncaEscrito",
     [](TNFe& n, auto&) {
         // Filled both in the item and in the total below; neither reaches the XML and no alert is
         // raised.
         n.Det.GetItem(0)->Imposto.IS.vIS = 5;
         n.Total.ISTot.vIS = 5;
     },
     "IS", ""},
};
INSTANTIATE_TEST_SUITE_P(Reforma, Grupos, ::testing::ValuesIn(kReforma),
                         [](const auto& info) { return std::string(info.param.nome); });

// Adds a taxpayer's note and returns the item held by the collection. The field name ends up as
// the xCampo attribute, the text as a child element.
TobsContCollectionItem& obsCont(TNFe& n, const QString& campo, const QString& texto) {
    TobsContCollectionItem& o = *n.InfAdic.obsCont.New();
    o.xCampo = campo;
    o.xTexto = texto;
    return o;
}

const Caso kAdicionais[] = {
    {"leiaute310SemIntermediadorNemResponsavel",
     [](TNFe& n, auto&) {
         // With layout 3.10 these groups are dropped without an alert, although the model has them
         // filled.
         n.infNFe.versao = 3.10;
         n.infIntermed = {QStringLiteral("11444777000161"), QStringLiteral("x")};
         n.infRespTec.CNPJ = QStringLiteral("11222333000181");
     },
     "infRespTec", ""},
    {"intermediador",
     [](TNFe& n, auto&) {
         n.infIntermed = {QStringLiteral("11444777000161"), QStringLiteral("ab")};
     },
     "infIntermed", "<infIntermed><CNPJ>11444777000161</CNPJ><idCadIntTran>ab</idCadIntTran></infIntermed>"},
    {"soObservacaoDoFisco",
     [](TNFe& n, auto&) {
         // A note for the tax authority is enough to open infAdic, with no free text before it.
         TobsFiscoCollectionItem& o = *n.InfAdic.obsFisco.New();
         o.xCampo = QStringLiteral("Campo");
         o.xTexto = QStringLiteral("Texto");
     },
     "infAdic", "<infAdic><obsFisco xCampo=\"Campo\"><xTexto>Texto</xTexto></obsFisco></infAdic>"},
    {"campoLongoAlertaEFicaInteiro",
     [](TNFe& n, auto&) { obsCont(n, QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), QStringLiteral("T")); },
     "obsCont",
     "<obsCont xCampo=\"ABCDEFGHIJKLMNOPQRSTU\"><xTexto>T</xTexto></obsCont>",
     {"TAG:%TAGNIVEL% ID:ZO5/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."}},
    {"onzeObservacoes",
     [](TNFe& n, auto&) {
         // One above the limit of ten. The compared obsFisco must stay absent, since taxpayer
         // notes go into a different element.
         for (int i = 0; i < 11; ++i)
             obsCont(n, QStringLiteral("C"), QStringLiteral("T"));
     },
     "obsFisco",
     "",
     {"TAG:%TAGNIVEL% ID:Z04/obsCont(Observações de interesse do Contribuite) - Número de ocorrências maior "
      "que "
      "o "
      "máximo permitido - Máximo 10."}},
    {"processoSemAto",
     [](TNFe& n, auto&) {
         TprocRefCollectionItem& p = *n.InfAdic.procRef.New();
         p.nProc = QStringLiteral("P1");
         // With just the number and this indicator the group is complete: nothing else is written
         // and nothing is reported.
         p.indProc = TpcnIndProc::indProc9;
     },
     "procRef", "<procRef><nProc>P1</nProc><indProc>9</indProc></procRef>"},
    {"exportacaoDoLeiauteAntigoNaoEscrita",
     [](TNFe& n, auto&) {
         // These two fields do not open the exporta group in the current layout; the next case
         // uses the pair that does.
         n.exporta.UFEmbarq = QStringLiteral("SP");
         n.exporta.xLocEmbarq = QStringLiteral("SANTOS");
     },
     "exporta", ""},
    {"exportacaoUFInvalida",
     [](TNFe& n, auto&) {
         // An unknown state is written as it stands and raises an alert.
         n.exporta.UFSaidaPais = QStringLiteral("ZZ");
         n.exporta.xLocExporta = QStringLiteral("PORTO");
     },
     "exporta",
     "<exporta><UFSaidaPais>ZZ</UFSaidaPais><xLocExporta>PORTO</xLocExporta></exporta>",
     {"TAG:%TAGNIVEL% ID:ZA02/UFSaidaPais(Sigla da UF onde ocorrerá o embarque dos produtos) - Conteúdo "
      "inválido."}},
    {"compraSoPedido", [](TNFe& n, auto&) { n.compra.xPed = QStringLiteral("77"); }, "compra",
     "<compra><xPed>77</xPed></compra>"},
    {"canaSoFornecimentos",
     [](TNFe& n, auto&) {
         // One daily supply opens the cana group. The three quantity totals and three amounts are
         // then written as zeros, while groups without data, such as deduc, are left out.
         TForDiaCollectionItem& f = *n.cana.forDia.New();
         // The day goes into an attribute of forDia, and quantities carry ten decimal places.
         f.dia = 7;
         f.qtde = c(1.5);
     },
     "cana",
     "<cana><forDia dia=\"7\"><qtde>1.5000000000</qtde></forDia><qTotMes>0.0000000000</qTotMes>"
     "<qTotAnt>0.0000000000</qTotAnt><qTotGer>0.0000000000</qTotGer><vFor>0.00</vFor><vTotDed>0.00</vTotDed>"
     "<vLiqFor>0.00</vLiqFor></cana>"},
    {"responsavelSemCodigo",
     [](TNFe& n, auto&) {
         // The identifier 7 and the hash belong to the note's model, but the writer has no CSRT
         // here. It then writes neither field, so a hash held in the model is not passed on.
         n.infRespTec = {QStringLiteral("11222333000181"),
                         QStringLiteral("SUPORTE"),
                         QStringLiteral("a@b.com"),
                         QStringLiteral("1133334444"),
                         7,
                         QStringLiteral("HASHDONOTARECEBIDA")};
     },
     "infRespTec",
     "<infRespTec><CNPJ>11222333000181</CNPJ><xContato>SUPORTE</xContato><email>a@b.com</email>"
     "<fone>1133334444</fone></infRespTec>"},
};
INSTANTIATE_TEST_SUITE_P(Adicionais, Grupos, ::testing::ValuesIn(kAdicionais),
                         [](const auto& info) { return std::string(info.param.nome); });

const Caso kAgropecuario[] = {
    {"receituarioPrevaleceSobreGuia",
     [](TNFe& n, auto&) {
         // The note has both a prescription and a transit guide. Only the prescription is written
         // and the guide is dropped without an alert.
         TdefensivoCollectionItem& d = *n.agropecuario.defensivo.New();
         d.nReceituario = QStringLiteral("R1");
         d.CPFRespTec = QStringLiteral("12345678909");
         n.agropecuario.guiaTransito.tpGuia = TtpGuia::tpgGTA;
     },
     "agropecuario",
     "<agropecuario><defensivo><nReceituario>R1</nReceituario><CPFRespTec>12345678909</CPFRespTec></"
     "defensivo>"
     "</agropecuario>"},
    {"guiaSemTipoNaoEscrita",
     [](TNFe& n, auto&) {
         // State, series and number are filled, but without a type the guide and its parent group
         // are not written.
         n.agropecuario.guiaTransito = {QStringLiteral("SP"), TtpGuia::tpgNenhum, "1", "2"};
     },
     "agropecuario", ""},
    {"guiaComNumeroNaoNumerico",
     [](TNFe& n, auto&) {
         // The series is text and keeps its letter. The number is numeric: X1 does not convert and
         // is written as 0, not 1, with no alert.
         n.agropecuario.guiaTransito = {QStringLiteral("SP"), TtpGuia::tpgGTA, QStringLiteral("A"),
                                        QStringLiteral("X1")};
     },
     "agropecuario",
     "<agropecuario><guiaTransito><tpGuia>1</tpGuia><UFGuia>SP</UFGuia><serieGuia>A</serieGuia><nGuia>0</"
     "nGuia>"
     "</guiaTransito></agropecuario>"},
    {"vinteEUmReceituarios",
     [](TNFe& n, auto&) {
         // One above the limit of 20, with both fields filled so that the count is the only alert.
         for (int i = 0; i < 21; ++i) {
             TdefensivoCollectionItem& d = *n.agropecuario.defensivo.New();
             d.nReceituario = QString::number(i);
             d.CPFRespTec = QStringLiteral("12345678909");
         }
     },
     "guiaTransito",
     "",
     {"TAG:%TAGNIVEL% ID:ZF02/defensivo() - Número de ocorrências maior que o máximo permitido - Máximo "
      "20."}},
};
INSTANTIATE_TEST_SUITE_P(Agropecuario, Grupos, ::testing::ValuesIn(kAgropecuario),
                         [](const auto& info) { return std::string(info.param.nome); });

// The CSRT is a secret: it reaches neither the XML nor an alert, even when the group alerts.
TEST(ResponsavelTecnico, CodigoNuncaSaiNoXmlNemNosAlertas) {
    // A plain TEST has no fixture, so the object is local and declared ahead of everything that
    // writes a date.
    FusoFixo fuso;
    TNFe nfe;
    NFCeLoja(nfe, 1);
    // The contact's name is emptied so that the group raises an alert while the code is in use.
    nfe.infRespTec.xContato.clear();
    TNFeXmlWriter w(nfe);
    // Written as 02, with two digits, which the check below expects.
    w.IdCSRT = 2;
    w.CSRT = csrtDeTeste();
    w.GerarXml();
    const QString xml = w.GetXml();
    EXPECT_EQ(grupo(xml, QStringLiteral("idCSRT")), QStringLiteral("<idCSRT>02</idCSRT>"));
    // A SHA-1 digest of 20 bytes is 28 characters in Base64; the opening and closing tags add 10
    // and 11. The length is enough here, as the value itself is compared with openssl in the
    // complete notes.
    EXPECT_EQ(grupo(xml, QStringLiteral("hashCSRT")).size(), 28 + 21);
    EXPECT_FALSE(xml.contains(w.CSRT));
    // Without at least one alert, the check on the next line would pass without testing anything.
    EXPECT_FALSE(w.ListaDeAlertas.isEmpty());
    EXPECT_FALSE(w.ListaDeAlertas.join(u'\n').contains(w.CSRT));
}

} // namespace
