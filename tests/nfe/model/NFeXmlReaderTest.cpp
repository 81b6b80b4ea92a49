// The NF-e reader: write -> read -> write gives the same bytes for every complete note the writer's
// tests build (bare, with its protocol, signed and re-wrapped, pretty-printed); notes written by
// hand the way other issuers write them read into the expected values; the reader's rules and
// error texts; hostile input refused within bounded time.
#include "dfe/McDFeException.h"
#include "nfe/model/McNFeXmlReader.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/util/ChaveAcesso.h"

#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace nfe;
using namespace testsupport;
using namespace amostras;

namespace {

// nota() stamps this on the root NFe as the default namespace, so the elements inside inherit it.
// It takes part in reading and not just in display.
const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The technical contact's code lives in settings: both writes of a round trip use the same one.
const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");

// Both sides of a round trip go through here, so two texts can differ only through the note
// itself. GerarXml must run before GetXml, which hands over the text it built. The note is taken
// by non-const reference, because the writer is built on the caller's object and not on a copy.
QString escrever(TNFe& nfe) {
    TNFeXmlWriter w(nfe);
    w.IdCSRT = 1;
    w.CSRT = kCSRT;
    w.GerarXml();
    return w.GetXml();
}

// ASSERT_TRUE leaves just this helper, so after a false return the calling test is marked as
// failed but carries on with its own checks. That macro also needs a void function. The note is
// not cleared here: what a second read into a used note does is up to the reader, and the round
// trip relies on that.
void ler(TNFe& nfe, const QString& xml) {
    TNFeXmlReader r(&nfe);
    r.Arquivo = xml;
    ASSERT_TRUE(r.LerXml());
}

// The protocol an authority returns for the note.
void autorizar(TNFe& n) {
    n.procNFe.tpAmb = TMcTipoAmbiente::taHomologacao;
    n.procNFe.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    // The key is cut out of infNFe.ID, so the note must already be filled in when this runs.
    n.procNFe.chNFe = util::ChaveDoId(n.infNFe.ID);
    n.procNFe.dhRecbto = dh(2026, 3, 10, 14, 31, 2);
    n.procNFe.nProt = QStringLiteral("135260000000001");
    // This digest is not computed from the note. The round trip needs only a text that comes back
    // unchanged.
    n.procNFe.digVal = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    n.procNFe.cStat = 100;
    n.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
}

// ---- round trip ----

struct CasoIda {
    // Becomes the last part of the test name, so it must be unique within the suite and made of
    // letters, digits and underscores, or GoogleTest rejects it.
    const char* nome;
    // Receives a freshly constructed note and fills it.
    std::function<void(TNFe&)> preencher;
};

// GoogleTest finds this by argument-dependent lookup when it describes a parameter. Without it, a
// failure would show the raw bytes of the struct, std::function included.
void PrintTo(const CasoIda& c, std::ostream* os) {
    *os << c.nome;
}

class IdaEVolta : public ::testing::TestWithParam<CasoIda> {
  protected:
    // As a fixture member it is built before the test body and destroyed after it, so the writes
    // and reads of the test all run while it exists.
    FusoFixo fuso;
};

// The first write is the reference. Each later step reads a text into a note, writes that note
// again and compares whole strings, so a field that the sample fills and the reader drops shows up
// as a difference. Whether a value has the right meaning is checked by the hand-written documents
// further down.
TEST_P(IdaEVolta, EscreverLerEscreverDaOsMesmosBytes) {
    TNFe original;
    GetParam().preencher(original);
    const QString xml = escrever(original);

    // Bare, then again into the same note (nothing doubles), then with its protocol.
    TNFe lida;
    ler(lida, xml);
    EXPECT_EQ(escrever(lida), xml);
    ler(lida, xml);
    // A list that grew on the second read is reported here as a plain number, before the long text
    // comparison below.
    EXPECT_EQ(lida.Det.Count(), original.Det.Count());
    EXPECT_EQ(lida.pag.Count(), original.pag.Count());
    EXPECT_EQ(escrever(lida), xml);

    // Filling procNFe changes what escrever produces for the same note: the text now gets the
    // nfeProc wrapper. The reference for the remaining steps is therefore proc and no longer xml.
    autorizar(original);
    const QString proc = escrever(original);
    // Without the wrapper the steps below would merely repeat the bare case, so the test stops
    // here if it is missing.
    ASSERT_TRUE(proc.contains(QStringLiteral("<nfeProc ")));
    TNFe comProtocolo;
    ler(comProtocolo, proc);
    EXPECT_EQ(escrever(comProtocolo), proc);
    EXPECT_EQ(comProtocolo.procNFe.nProt, original.procNFe.nProt);
    EXPECT_EQ(comProtocolo.procNFe.cStat, 100);

    // Indented by another program: the same note.
    TMcXmlDocument doc;
    doc.LoadFromXml(proc);
    doc.SetSaveOptions(TMcXmlDocument::SaveOptionsPadrao);
    const QString indentado = doc.SaveToString();
    // A line break and two spaces before NFe prove that the text really was indented one level
    // below the root. Otherwise the last comparison would pass without testing anything new.
    ASSERT_TRUE(indentado.contains(QStringLiteral("\n  <NFe")));
    TNFe deIndentado;
    ler(deIndentado, indentado);
    // The expected text is the unindented one: whitespace between elements must not end up in any
    // value.
    EXPECT_EQ(escrever(deIndentado), proc);
}

INSTANTIATE_TEST_SUITE_P(Notas, IdaEVolta,
                         ::testing::Values(CasoIda{"nfe55Completa", [](TNFe& n) { NFeCompleta(n, 6); }},
                                           CasoIda{"nfce65Loja", [](TNFe& n) { NFCeLoja(n, 3); }}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- signed, authorised, read and re-wrapped: the signature still verifies ----

TEST(LeituraAssinada, NfeProcRelidoEReembrulhadoAindaVerificaNoXmlsec1) {
    FusoFixo fuso;
    TNFe nfe;
    NFeCompleta(nfe, 3);
    const QString xml = escrever(nfe);
    auto ssl = FacadeTeste();
    // The arguments name the parent element and the element to be signed. The reference checked
    // later, "#NFe" plus the key, is the Id of that infNFe.
    const QByteArray assinado = ssl->Assinar(xml.toUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString pasta = artifactsDir("nfe");
    const QString chave = util::ChaveDoId(nfe.infNFe.ID);
    const QString arquivo = pasta + "/" + chave + "-leitura-assinada.xml";
    writeFile(arquivo, assinado);

    // The nfeProc as it is stored: the signed file and the authority's protocol.
    TProcNFe proc;
    // The protocol object takes the note from a path, so the signed file must already have been
    // written to disk when GerarXML runs.
    proc.PathNFe = arquivo;
    proc.Versao = QStringLiteral("4.00");
    proc.tpAmb = TMcTipoAmbiente::taHomologacao;
    proc.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    proc.dhRecbto = dh(2026, 3, 10, 14, 31, 2);
    proc.nProt = QStringLiteral("135260000000077");
    // Takes the digest straight from the signed text. The same value then travels by two routes,
    // inside the signature and inside the protocol, and both must read back equal to it.
    proc.digVal = QRegularExpression(QStringLiteral("<DigestValue>([^<]+)<"))
                      .match(QString::fromUtf8(assinado))
                      .captured(1);
    proc.cStat = 100;
    proc.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    ASSERT_TRUE(proc.GerarXML());

    TNFe lida;
    ler(lida, proc.Gerador.ArquivoFormatoXML);
    EXPECT_EQ(lida.procNFe.nProt, proc.nProt);
    // The test sets no key on proc, yet the protocol that is read back must carry the one from the
    // note's Id.
    EXPECT_EQ(lida.procNFe.chNFe, chave);
    EXPECT_EQ(lida.procNFe.digVal, proc.digVal);
    EXPECT_EQ(lida.procNFe.dhRecbto, proc.dhRecbto);
    EXPECT_EQ(lida.signature.DigestValue, proc.digVal);
    EXPECT_EQ(lida.signature.URI, QStringLiteral("#NFe") + chave);
    EXPECT_FALSE(lida.signature.SignatureValue.isEmpty());

    const QString reembrulhado = pasta + "/" + chave + "-leitura-reembrulhada-procNFe.xml";
    // The signature covers infNFe by digest, so the rewritten element must match the signed one in
    // content, order and formatting. A dropped tag or a decimal written another way would make the
    // verification below fail.
    writeFile(reembrulhado, escrever(lida).toUtf8());
    EXPECT_TRUE(AssinaturaConfere(reembrulhado));
    // A spoiled value no longer verifies: the check is real.
    QByteArray estragado = readFile(reembrulhado);
    // The changed letter sits inside the signed infNFe. If the searched text were not in the file,
    // replace would change nothing, the copy would still verify and the next expectation would
    // fail, so this check cannot pass by accident.
    estragado.replace("<xNome>EMPRESA TESTE LTDA</xNome>", "<xNome>EMPRESA TESTE LTDB</xNome>");
    writeFile(reembrulhado + ".estragado", estragado);
    EXPECT_FALSE(AssinaturaConfere(reembrulhado + ".estragado"));
}

// ---- documents written by hand from the layout, the way other issuers write them ----

QString exemplo(const char* nome) {
    // The bytes are decoded as UTF-8, so the sample files must be saved in that encoding whatever
    // their XML declaration says.
    return QString::fromUtf8(readFile(sourceDir() + "/tests/nfe/model/leitor/" + QString::fromLatin1(nome)));
}

TEST(LeituraDeTerceiros, NfeProcIndentadoDeFornecedor) {
    TNFe n;
    ler(n, exemplo("fornecedor-nfeproc.xml"));
    EXPECT_EQ(n.infNFe.ID, QStringLiteral("NFe41260376543210000199550010000043211000001231"));
    EXPECT_DOUBLE_EQ(n.infNFe.versao, 4.0);
    // Both numbers are held as integers, without their padding. The key in the Id above carries
    // them as 00000123 and 000004321.
    EXPECT_EQ(n.Ide.cNF, 123);
    EXPECT_EQ(n.Ide.nNF, 4321);
    EXPECT_EQ(n.Ide.dEmi, dh(2026, 3, 2, 8, 15, 30));
    EXPECT_EQ(n.Ide.dSaiEnt, dh(2026, 3, 2, 10, 0, 0));
    EXPECT_EQ(n.Ide.idDest, TpcnIdDest::idDest2);
    EXPECT_EQ(n.Ide.indPres, TpcnIndPres::indPres9);
    EXPECT_EQ(n.Emit.CNPJCPF, QStringLiteral("76543210000199"));
    EXPECT_EQ(n.Emit.EnderEmit.xMun, QStringLiteral("Curitiba"));
    EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058); // absent: Brazil
    EXPECT_EQ(n.Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(n.Emit.CRT, TpcnCRT::crt3);
    EXPECT_EQ(n.Dest.indIEDest, TindIEDest::inContribuinte);
    EXPECT_EQ(n.Dest.EnderDest.CEP, "01001000"); // the leading zero kept

    ASSERT_EQ(n.Det.Count(), 2);
    const TDetCollectionItem& a = *n.Det.GetItem(0);
    EXPECT_EQ(a.Prod.nItem, 1);
    EXPECT_EQ(a.Prod.cEAN, QStringLiteral("7891000053508"));
    EXPECT_EQ(a.Prod.CEST, QStringLiteral("0300700"));
    EXPECT_EQ(a.Prod.indEscala, TpcnIndEscala::ieRelevante);
    // A whole number given to Currency means whole units, so this is 10 and not 10 hundredths.
    EXPECT_EQ(a.Prod.qCom, Currency(10));
    // Unit prices are doubles, hence the tolerant comparison. Currency fields are scaled integers
    // and can be compared exactly.
    EXPECT_DOUBLE_EQ(a.Prod.vUnCom, 54.9);
    EXPECT_EQ(a.Prod.qTrib, Currency(60));
    ASSERT_EQ(a.Prod.rastro.Count(), 1);
    EXPECT_EQ(a.Prod.rastro.GetItem(0)->dVal, dh(2026, 8, 20));
    EXPECT_EQ(a.Imposto.ICMS.CST, TCSTIcms::cst10);
    EXPECT_EQ(a.Imposto.ICMS.modBCST, TpcnModBCST::modBCST4);
    // fromScaled takes the digits and the number of decimals: 7247 with 2 decimals is 72.47.
    EXPECT_EQ(a.Imposto.ICMS.vICMSST, Currency::fromScaled(7247, 2));
    EXPECT_EQ(a.Imposto.IPI.CST, TpcnCSTIPI::cstIPI50);
    EXPECT_EQ(a.Imposto.IPI.vIPI, Currency::fromScaled(2196, 2));
    EXPECT_EQ(a.Imposto.PIS.CST, TCSTPis::pis01);
    EXPECT_EQ(a.Imposto.COFINS.vCOFINS, Currency::fromScaled(4172, 2));
    EXPECT_EQ(a.infAdProd, QStringLiteral("Lote conforme rastro"));
    const TDetCollectionItem& b = *n.Det.GetItem(1);
    EXPECT_EQ(b.Prod.nItem, 2); // the attribute said 7
    // The second item must show its own values, so the two det elements may not share or overwrite
    // state.
    EXPECT_EQ(b.Prod.vDesc, Currency(1));
    EXPECT_EQ(b.Imposto.IPI.CST, TpcnCSTIPI::cstIPI53);
    EXPECT_EQ(b.Imposto.PIS.CST, TCSTPis::pis06);

    EXPECT_EQ(n.Total.ICMSTot.vNF, Currency::fromScaled(67843, 2));
    // Eleven digits make this a CPF. The reader puts CNPJ and CPF into the same field, so the
    // length is what tells them apart.
    EXPECT_EQ(n.Transp.Transporta.CNPJCPF, QStringLiteral("12345678909"));
    ASSERT_EQ(n.Transp.Vol.Count(), 1);
    EXPECT_EQ(n.Transp.Vol.GetItem(0)->pesoB, Currency(132));
    ASSERT_EQ(n.Cobr.Dup.Count(), 2);
    EXPECT_EQ(n.Cobr.Dup.GetItem(1)->dVenc, dh(2026, 5, 1));
    ASSERT_EQ(n.pag.Count(), 1);
    EXPECT_EQ(n.pag.GetItem(0)->indPag, TpcnIndicadorPagamento::ipPrazo);
    EXPECT_EQ(n.pag.GetItem(0)->tPag, TpcnTPag::tPag15);
    ASSERT_EQ(n.InfAdic.obsCont.Count(), 1);
    EXPECT_EQ(n.InfAdic.obsCont.GetItem(0)->xCampo, QStringLiteral("Representante"));
    EXPECT_EQ(n.infRespTec.idCSRT, 2);
    EXPECT_EQ(n.infRespTec.hashCSRT, QStringLiteral("aWv6LeEM4X6u4+qBI2OYZ8grigw="));

    // The signature stands beside infNFe and the protocol beside NFe, so these checks show that
    // the reader also picks up what lies outside the note's main element.
    EXPECT_EQ(n.signature.DigestValue, QStringLiteral("p3Jq0XWm7lH6nE5b2f0sV0m8a1Q="));
    EXPECT_EQ(n.signature.X509Certificate, QStringLiteral("Q2VydGlmaWNhZG9Eb0Zvcm5lY2Vkb3I="));
    EXPECT_EQ(n.procNFe.nProt, QStringLiteral("141260000123456"));
    EXPECT_EQ(n.procNFe.dhRecbto, dh(2026, 3, 2, 8, 16, 2));
    // This is the protocol's own environment field, separate from Ide.tpAmb.
    EXPECT_EQ(n.procNFe.tpAmb, TMcTipoAmbiente::taProducao);
    EXPECT_EQ(n.procNFe.cStat, 100);
}

TEST(LeituraDeTerceiros, ReformaComPrefixoEDeclaracaoEmOutraCaixa) {
    TNFe n;
    ler(n, exemplo("reforma-prefixada.xml"));
    EXPECT_EQ(n.Ide.nNF, 777);
    EXPECT_EQ(n.Ide.dEmi, dh(2026, 3, 5, 16, 45, 0)); // "Z" and the fraction dropped
    EXPECT_EQ(n.Ide.cMunFGIBS, 3550308);
    EXPECT_EQ(n.Ide.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_EQ(n.Ide.gCompraGov.tpEnteGov, TtpEnteGov::tcgEstados);
    EXPECT_DOUBLE_EQ(n.Ide.gCompraGov.pRedutor, 12.5);
    EXPECT_EQ(n.Ide.gCompraGov.tpOperGov, TtpOperGov::togFornecimento);
    // A bare ampersand is not allowed in XML text, so the file holds it escaped and the reader
    // must return it decoded. The accented letters must survive too.
    EXPECT_EQ(n.Emit.xNome, QStringLiteral("AÇÚCAR & CIA LTDA"));
    // The mixed case shows that this came from the document. The value filled in for an absent
    // country is BRASIL in capitals, as in the supplier's note above.
    EXPECT_EQ(n.Emit.EnderEmit.xPais, QStringLiteral("Brasil"));
    EXPECT_EQ(n.Dest.indIEDest, TindIEDest::inNaoContribuinte);
    ASSERT_EQ(n.Det.Count(), 1);
    const TImposto& imp = n.Det.GetItem(0)->Imposto;
    EXPECT_EQ(n.Det.GetItem(0)->Prod.xProd, QStringLiteral("AÇÚCAR CRISTAL 5KG"));
    EXPECT_EQ(imp.ICMS.CST, TCSTIcms::cst20);
    // 611100 with 4 decimals is 61.11.
    EXPECT_EQ(imp.ICMS.pRedBC, Currency::fromScaled(611100, 4));
    EXPECT_EQ(imp.IS.CSTIS, QStringLiteral("000"));
    EXPECT_DOUBLE_EQ(imp.IS.vIS, 43.0);
    EXPECT_DOUBLE_EQ(imp.IS.qTrib, 500.0);
    EXPECT_EQ(imp.IBSCBS.CST, TCSTIBSCBS::cst000);
    EXPECT_EQ(imp.IBSCBS.cClassTrib, QStringLiteral("000001"));
    const TgIBSCBS& g = imp.IBSCBS.gIBSCBS;
    EXPECT_DOUBLE_EQ(g.vBC, 2150.0);
    EXPECT_DOUBLE_EQ(g.gIBSUF.gRed.pAliqEfet, 0.0875);
    // The amounts agree with the rates: 2150.00 at 0.0875 percent is 1.88125, which rounds to
    // 1.88.
    EXPECT_DOUBLE_EQ(g.gIBSUF.vIBSUF, 1.88);
    EXPECT_DOUBLE_EQ(g.gCBS.gDif.pDif, 10.0);
    EXPECT_DOUBLE_EQ(g.gCBS.vCBS, 17.42);
    EXPECT_DOUBLE_EQ(g.gTribCompraGov.pAliqCBS, 0.7875);
    EXPECT_DOUBLE_EQ(n.Total.ISTot.vIS, 43.0);
    EXPECT_DOUBLE_EQ(n.Total.IBSCBSTot.gCBS.vDif, 1.94);
    EXPECT_DOUBLE_EQ(n.Total.IBSCBSTot.gIBS.vIBS, 1.88);
    // The total closes over the figures above: 2150.00 + 43.00 of IS + 1.88 of IBS + 17.42 of CBS
    // = 2212.30.
    EXPECT_DOUBLE_EQ(n.Total.vNFTot, 2212.30);
    EXPECT_EQ(n.pag.GetItem(0)->tPag, TpcnTPag::tPag90);
}

TEST(LeituraDeTerceiros, NFCeEmContingenciaOffline) {
    TNFe n;
    ler(n, exemplo("nfce-contingencia.xml"));
    EXPECT_EQ(n.Ide.mod, 65);
    EXPECT_EQ(n.Ide.tpEmis, TMcTipoEmissao::teOffLine);
    EXPECT_EQ(n.Ide.dhCont, dh(2026, 3, 7, 19, 30, 0));
    EXPECT_EQ(n.Ide.xJust, QStringLiteral("SEM CONEXAO COM A INTERNET NO ESTABELECIMENTO"));
    EXPECT_EQ(n.Dest.indIEDest, TindIEDest::inNaoContribuinte); // no recipient
    EXPECT_EQ(n.Emit.CRT, TpcnCRT::crt1);
    // An issuer with CRT 1 states a CSOSN in place of a CST, so this group goes into a different
    // field from the ICMS of the other two documents.
    EXPECT_EQ(n.Det.GetItem(0)->Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
    EXPECT_EQ(n.Det.GetItem(0)->Imposto.PIS.CST, TCSTPis::pis99);
    ASSERT_EQ(n.pag.Count(), 1);
    const TpagCollectionItem& p = *n.pag.GetItem(0);
    EXPECT_EQ(p.tPag, TpcnTPag::tPag03);
    EXPECT_EQ(p.tpIntegra, TtpIntegra::tiPagNaoIntegrado);
    EXPECT_EQ(p.tBand, TpcnTBand::tBand01);
    EXPECT_EQ(p.cAut, QStringLiteral("A1B2C3"));
    // Change belongs to the list of payments and not to a single payment, so it is read from n.pag
    // itself.
    EXPECT_EQ(n.pag.vTroco, Currency::fromScaled(303, 2));
    // Only the two ends of the address are compared. The bars separate the parameters inside p and
    // must come through as they are.
    EXPECT_TRUE(n.infNFeSupl.qrCode.startsWith(QStringLiteral(
        "https://www.nfce.fazenda.sp.gov.br/qrcode?p=35260311222333000181650050000012349123456703|2|1|07|")));
    EXPECT_TRUE(n.infNFeSupl.qrCode.endsWith(QStringLiteral("|4F8C2E1A7B3D5C9E0F1A2B3C4D5E6F708192A3B4")));
    EXPECT_EQ(n.infNFeSupl.urlChave, QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta"));
    // A note without a signature is read without error and leaves the signature fields empty.
    EXPECT_TRUE(n.signature.DigestValue.isEmpty());
}

// ---- the reader's rules, on a small note with one part replaced per case ----

const char* const kChave = "35240511222333000181550010000001231123456789";

// Raw XML fragments that nota() pastes in without escaping. The defaults form a small note that
// reads without error, so a case replaces one field and whatever it then observes comes from that
// change.
struct Partes {
    QString versao = QStringLiteral("4.00");
    // Several cases edit this text by search and replace: the 12345678 of cNF, the emission date,
    // tpNF and tpEmis. Reword one of these and the replace silently does nothing, so the case ends
    // up testing the unchanged note.
    QString ide = QStringLiteral("<cUF>35</cUF><cNF>12345678</cNF><mod>55</mod><nNF>123</nNF>"
                                 "<dhEmi>2024-05-10T14:30:00-03:00</dhEmi><tpNF>1</tpNF><tpEmis>1</tpEmis>");
    // The address has no country, and the case about countries left out depends on that.
    QString dest = QStringLiteral("<dest><CNPJ>11444777000161</CNPJ><enderDest><xLgr>R</xLgr></enderDest>"
                                  "<indIEDest>1</indIEDest></dest>");
    // Goes between dest and the items, which is where entrega belongs.
    QString antesDet;
    QString det =
        QStringLiteral("<det nItem=\"1\"><prod><cProd>1</cProd><vUnCom>1</vUnCom></prod>"
                       "<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST></ICMS00></ICMS></imposto></det>");
    // Goes after total and still inside infNFe: payments, cana and agropecuario are added here.
    QString depoisTotal;
    // Goes after infNFe closes but inside NFe, the place of infNFeSupl.
    QString supl;
};

// A single arg call fills all nine markers at once, so a percent sign inside a fragment is not
// taken for a marker, as it could be with chained calls. Cases also edit the finished text, so the
// Id attribute with its trailing space, the versao attribute, the ide tag and the name EMPRESA
// must keep this exact form.
QString nota(const Partes& p) {
    return QStringLiteral(
               "<NFe xmlns=\"%1\"><infNFe Id=\"NFe%2\" versao=\"%3\"><ide>%4</ide><emit>"
               "<CNPJ>11222333000181</CNPJ><xNome>EMPRESA</xNome><enderEmit><xLgr>RUA</xLgr>"
               "</enderEmit><CRT>3</CRT></emit>%5%6%7<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>"
               "%8</infNFe>%9</NFe>")
        .arg(kNsNFe, QLatin1String(kChave), p.versao, p.ide, p.dest, p.antesDet, p.det, p.depoisTotal,
             p.supl);
}

struct CasoRegra {
    const char* nome;
    // A function and not a text, so each document is built when its test runs and not while the
    // table is initialised.
    std::function<QString()> xml;
    std::function<void(const TNFe&)> conferir;
};

void PrintTo(const CasoRegra& c, std::ostream* os) {
    *os << c.nome;
}

class Regras : public ::testing::TestWithParam<CasoRegra> {};

// The checks in conferir run even when ler reports a failure, so one broken case can give several
// messages.
TEST_P(Regras, LidoComoOLeiauteManda) {
    TNFe n;
    ler(n, GetParam().xml());
    GetParam().conferir(n);
}

// Starts from the defaults for each call and returns a copy, so no change leaks from one case into
// another.
Partes com(std::function<void(Partes&)> mudar) {
    Partes p;
    mudar(p);
    return p;
}

// The item has no imposto at all, and the reader must accept that.
QString itemComProd(const QString& prod) {
    return QStringLiteral("<det nItem=\"1\"><prod>%1</prod></det>").arg(prod);
}

QString itemComICMS(const QString& icms) {
    return QStringLiteral(
               "<det nItem=\"1\"><prod><cProd>1</cProd></prod><imposto><ICMS>%1</ICMS></imposto></det>")
        .arg(icms);
}

const CasoRegra kRegras[] = {
    // The Id is kept as it stands and not judged: without the prefix, or not a key at all.
    {"idSemPrefixoGuardadoComoEsta",
     [] {
         // Only the prefix goes; the 44 digits stay. The reader must neither add the prefix back
         // nor refuse the note.
         return nota({}).replace(QStringLiteral("Id=\"NFe%1\"").arg(QLatin1String(kChave)),
                                 QStringLiteral("Id=\"%1\"").arg(QLatin1String(kChave)));
     },
     [](const TNFe& n) {
         EXPECT_EQ(n.infNFe.ID, QLatin1String(kChave));
         EXPECT_EQ(n.Ide.nNF, 123);
     }},
    {"idCurtoGuardadoComoEsta",
     [] { return nota({}).replace(QLatin1String(kChave), QStringLiteral("3524051122")); },
     [](const TNFe& n) {
         // The replacement touches the digits alone, so the prefix remains in front of the
         // shortened key.
         EXPECT_EQ(n.infNFe.ID, QStringLiteral("NFe3524051122"));
         EXPECT_EQ(n.Ide.nNF, 123);
     }},
    {"nfeProcEProcNFeDaoAMesmaNota",
     [] {
         // The root here is procNFe and declares no namespace, while the NFe inside has its own.
         // The reader must find both the note and the protocol all the same.
         return QStringLiteral("<procNFe versao=\"4.00\">") + nota({}) +
                QStringLiteral("<protNFe><infProt><nProt>135</nProt><cStat>100</cStat><cMsg>12</cMsg>"
                               "<xMsg>Mensagem</xMsg></infProt></protNFe></procNFe>");
     },
     [](const TNFe& n) {
         EXPECT_EQ(n.Ide.nNF, 123);
         EXPECT_EQ(n.procNFe.nProt, QStringLiteral("135"));
         EXPECT_EQ(n.procNFe.cMsg, 12);
         EXPECT_EQ(n.procNFe.xMsg, QStringLiteral("Mensagem"));
     }},
    {"nfeProcSoComProtocolo",
     [] {
         return QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><protNFe><infProt>"
                               "<chNFe>%1</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>")
             .arg(QLatin1String(kChave));
     },
     [](const TNFe& n) {
         EXPECT_EQ(n.procNFe.chNFe, QLatin1String(kChave));
         // A wrapper without a note is not an error: the protocol is filled and the rest stays
         // empty. A bare NFe without infNFe, in contrast, is refused in the failure table.
         EXPECT_TRUE(n.infNFe.ID.isEmpty());
         EXPECT_EQ(n.Det.Count(), 0);
     }},
    {"leiaute310LeDhEmi", [] { return nota(com([](Partes& p) { p.versao = QStringLiteral("3.10"); })); },
     [](const TNFe& n) {
         EXPECT_DOUBLE_EQ(n.infNFe.versao, 3.10);
         // The document says 14:30:00-03:00 and the expected time is 14:30: the clock time is kept
         // as written and the offset is not applied.
         EXPECT_EQ(n.Ide.dEmi, dh(2024, 5, 10, 14, 30));
     }},
    {"leiaute200LeDEmiEHSaiEntEIgnoraDhEmi",
     [] {
         return nota(com([](Partes& p) {
             // The comma is deliberate: the version must parse as 2.0 with either decimal
             // separator.
             p.versao = QStringLiteral("2,00");
             // The two emission tags carry different days, 10 and 9, so the result reveals which
             // one was used. Layout 2.00 must take the 9 from dEmi even though dhEmi comes first.
             p.ide = QStringLiteral("<dhEmi>2024-05-10T14:30:00-03:00</dhEmi><dEmi>2024-05-09</dEmi>"
                                    "<dSaiEnt>2024-05-11</dSaiEnt><hSaiEnt>15:20:10</hSaiEnt>");
         }));
     },
     [](const TNFe& n) {
         EXPECT_DOUBLE_EQ(n.infNFe.versao, 2.0);
         EXPECT_EQ(n.Ide.dEmi, dh(2024, 5, 9));
         EXPECT_EQ(n.Ide.dSaiEnt, dh(2024, 5, 11));
         // A time without a date is stored on day zero of the TDateTime calendar, 30 December
         // 1899. It stays in its own field and is not merged into dSaiEnt, which keeps midnight.
         EXPECT_EQ(n.Ide.hSaiEnt, CodificarDataHora(QDate(1899, 12, 30), QTime(15, 20, 10)));
     }},
    {"cNFZeradoViraMenosDois",
     [] { return nota(com([](Partes& p) { p.ide.replace("12345678", "00000000"); })); },
     [](const TNFe& n) { EXPECT_EQ(n.Ide.cNF, -2); }},
    {"enderecosSemPaisBrasilSoNoEmitenteEDestinatario",
     [] {
         return nota(com([](Partes& p) {
             p.antesDet = QStringLiteral("<entrega><CNPJ>11444777000161</CNPJ><xLgr>RUA</xLgr></entrega>");
         }));
     },
     [](const TNFe& n) {
         EXPECT_EQ(n.Dest.EnderDest.cPais, 1058);
         EXPECT_EQ(n.Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
         EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
         // The delivery address has no country either, but it gets no default: the code stays at
         // zero and the name stays empty.
         EXPECT_EQ(n.Entrega.cPais, 0);
         EXPECT_TRUE(n.Entrega.xPais.isEmpty());
         EXPECT_EQ(n.Entrega.CNPJCPF, QStringLiteral("11444777000161"));
     }},
    {"semDestinatarioNaoContribuinte", [] { return nota(com([](Partes& p) { p.dest.clear(); })); },
     [](const TNFe& n) { EXPECT_EQ(n.Dest.indIEDest, TindIEDest::inNaoContribuinte); }},
    {"itensNumeradosPelaPosicao",
     [] {
         return nota(com([](Partes& p) {
             p.det = QStringLiteral("<det nItem=\"5\"><prod><cProd>A</cProd></prod></det>"
                                    "<det nItem=\"7\"><prod><cProd>B</cProd></prod></det>"
                                    "<det nItem=\"9\"><prod><cProd>C</cProd></prod></det>");
         }));
     },
     [](const TNFe& n) {
         ASSERT_EQ(n.Det.Count(), 3);
         // The attributes say 5, 7 and 9 and are ignored: the position gives 1, 2 and 3.
         for (int i = 0; i < 3; ++i)
             EXPECT_EQ(n.Det.GetItem(i)->Prod.nItem, i + 1);
         EXPECT_EQ(n.Det.GetItem(2)->Prod.cProd, QStringLiteral("C"));
     }},
    {"icmsPartComCST90",
     [] {
         return nota(com([](Partes& p) {
             p.det = itemComICMS(QStringLiteral("<ICMSPart><orig>0</orig><CST>90</CST><pBCOp>50.0000</pBCOp>"
                                                "<UFST>RJ</UFST></ICMSPart>"));
         }));
     },
     [](const TNFe& n) {
         const TICMS& i = n.Det.GetItem(0)->Imposto.ICMS;
         // CST 90 also exists outside ICMSPart, so the code alone is ambiguous. The name of the
         // enclosing group has to select the shared-tax variant.
         EXPECT_EQ(i.CST, TCSTIcms::cstPart90);
         EXPECT_EQ(i.pBCOp, Currency(50));
         EXPECT_EQ(i.UFST, QStringLiteral("RJ"));
     }},
    {"icmsSTComCST60",
     [] {
         return nota(com([](Partes& p) {
             p.det = itemComICMS(
                 QStringLiteral("<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>10.00</vBCSTRet></ICMSST>"));
         }));
     },
     [](const TNFe& n) {
         // The same rule for ICMSST: a 60 inside this group becomes cstRep60 and not the ordinary
         // CST 60.
         EXPECT_EQ(n.Det.GetItem(0)->Imposto.ICMS.CST, TCSTIcms::cstRep60);
         EXPECT_EQ(n.Det.GetItem(0)->Imposto.ICMS.vBCSTRet, Currency(10));
     }},
    {"motRedAdRemSoComReducao",
     [] {
         return nota(com([](Partes& p) {
             p.det =
                 itemComICMS(QStringLiteral("<ICMS15><orig>0</orig><CST>15</CST><pRedAdRem>0.00</pRedAdRem>"
                                            "<motRedAdRem>9</motRedAdRem></ICMS15>"));
         }));
     },
     [](const TNFe& n) {
         // The reduction is 0.00, so the 9 written in motRedAdRem is not taken over and the field
         // holds this value.
         EXPECT_EQ(n.Det.GetItem(0)->Imposto.ICMS.motRedAdRem, TmotRedAdRem::motTranspColetivo);
     }},
    {"decimaisComPontoOuVirgula",
     [] {
         return nota(com([](Partes& p) {
             // The last separator marks the decimals and an earlier one of the other kind groups
             // thousands: 9.876,54 and 9,876.54 both mean 9876.54. A lone comma or point, as in
             // 12,3456, is the decimal mark.
             p.det = itemComProd(QStringLiteral("<vUnCom>12,3456</vUnCom><vUnTrib>12.3456</vUnTrib>"
                                                "<vProd>9.876,54</vProd><vFrete>9,876.54</vFrete>"
                                                "<vSeg>1234567890123.45</vSeg>"));
         }));
     },
     [](const TNFe& n) {
         const TProd& p = n.Det.GetItem(0)->Prod;
         EXPECT_DOUBLE_EQ(p.vUnCom, 12.3456);
         EXPECT_DOUBLE_EQ(p.vUnTrib, 12.3456);
         EXPECT_EQ(p.vProd, Currency::fromScaled(987654, 2));
         EXPECT_EQ(p.vFrete, Currency::fromScaled(987654, 2));
         // Thirteen digits of reais keep their cents: no detour through a double.
         EXPECT_EQ(p.vSeg.raw(), 12345678901234500);
     }},
    {"tpEmisDesconhecidoDaOPrimeiro",
     [] { return nota(com([](Partes& p) { p.ide.replace("<tpEmis>1</tpEmis>", "<tpEmis>Z</tpEmis>"); })); },
     [](const TNFe& n) { EXPECT_EQ(n.Ide.tpEmis, TMcTipoEmissao::teNormal); }},
    {"modDeRefNFPSemZeros",
     [] {
         return nota(com([](Partes& p) {
             // Appended and not assigned, because NFref lives inside ide and the other tags must
             // stay.
             p.ide +=
                 QStringLiteral("<NFref><refNFP><cUF>35</cUF><AAMM>2404</AAMM><CPF>12345678909</CPF>"
                                "<IE>ISENTO</IE><mod>04</mod><serie>1</serie><nNF>9</nNF></refNFP></NFref>"
                                "<NFref><refNFe>%1</refNFe></NFref>")
                     .arg(QLatin1String(kChave));
         }));
     },
     [](const TNFe& n) {
         ASSERT_EQ(n.Ide.NFref.Count(), 2);
         // The model is a string here, yet the document's 04 must lose its leading zero.
         EXPECT_EQ(n.Ide.NFref.GetItem(0)->RefNFP.mod, QStringLiteral("4"));
         EXPECT_EQ(n.Ide.NFref.GetItem(0)->RefNFP.CNPJCPF, QStringLiteral("12345678909"));
         EXPECT_EQ(n.Ide.NFref.GetItem(1)->refNFe, QLatin1String(kChave));
     }},
    {"competenciaDaReformaNoPrimeiroDia",
     [] {
         return nota(com([](Partes& p) {
             p.det = QStringLiteral(
                 "<det nItem=\"1\"><prod/><imposto><IBSCBS><CST>811</CST>"
                 "<cClassTrib>811001</cClassTrib><gAjusteCompet><competApur>2026-03</competApur>"
                 "<vIBS>1.00</vIBS><vCBS>2.00</vCBS></gAjusteCompet></IBSCBS></imposto></det>");
         }));
     },
     [](const TNFe& n) {
         const TIBSCBS& r = n.Det.GetItem(0)->Imposto.IBSCBS;
         // The source has only year and month, 2026-03, so the day is filled in as the first.
         EXPECT_EQ(r.gAjusteCompet.competApur, dh(2026, 3, 1));
         EXPECT_DOUBLE_EQ(r.gAjusteCompet.vCBS, 2.0);
     }},
    {"pagamentos400ComTroco",
     [] {
         return nota(com([](Partes& p) {
             // In layout 4.00 a single pag wraps the detPag entries and the change. Each detPag
             // becomes one item of the list.
             p.depoisTotal = QStringLiteral("<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag>"
                                            "<detPag><tPag>03</tPag><vPag>5.00</vPag></detPag>"
                                            "<vTroco>5.00</vTroco></pag>");
         }));
     },
     [](const TNFe& n) {
         EXPECT_EQ(n.pag.Count(), 2);
         EXPECT_EQ(n.pag.vTroco, Currency(5));
         EXPECT_EQ(n.pag.GetItem(1)->tPag, TpcnTPag::tPag03);
     }},
    {"pagamentos310UmPorPag",
     [] {
         return nota(com([](Partes& p) {
             // In layout 3.10 there is no detPag: pag itself repeats, and each one is a payment.
             // The version decides how the same tag name is read.
             p.versao = QStringLiteral("3.10");
             p.depoisTotal = QStringLiteral("<pag><tPag>01</tPag><vPag>10.00</vPag></pag>"
                                            "<pag><tPag>04</tPag><vPag>5.00</vPag></pag>");
         }));
     },
     [](const TNFe& n) {
         ASSERT_EQ(n.pag.Count(), 2);
         EXPECT_EQ(n.pag.GetItem(1)->vPag, Currency(5));
     }},
    {"qrCodeComMarcasCDataNoTexto",
     [] {
         return nota(com([](Partes& p) {
             // The markers are escaped, so the XML parser sees ordinary text and not a CDATA
             // section. The reader has to strip them from the value itself.
             p.supl = QStringLiteral("<infNFeSupl><qrCode>&lt;![CDATA[https://x/qr?p=1|2]]&gt;</qrCode>"
                                     "</infNFeSupl>");
         }));
     },
     [](const TNFe& n) { EXPECT_EQ(n.infNFeSupl.qrCode, QStringLiteral("https://x/qr?p=1|2")); }},
    {"percentualDeMisturaDoGasNatural",
     [] {
         return nota(com([](Partes& p) {
             p.versao = QStringLiteral("3.10");
             p.det = itemComProd(QStringLiteral("<comb><cProdANP>210203001</cProdANP><pMixGN>12.3456</pMixGN>"
                                                "<UFCons>SP</UFCons></comb>"));
         }));
     },
     [](const TNFe& n) {
         const TComb& c = n.Det.GetItem(0)->Prod.comb;
         EXPECT_EQ(c.pMixGN, Currency::fromScaled(123456, 4));
         // The tag is spelled UFCons and the member UFcons; XML names are case-sensitive, so the
         // two spellings must not be swapped.
         EXPECT_EQ(c.UFcons, QStringLiteral("SP"));
     }},
    {"ipiSemVarianteGuardaOCSTDaDirecao",
     [] {
         return nota(com([](Partes& p) {
             p.ide.replace("<tpNF>1</tpNF>", "<tpNF>0</tpNF>");
             // The group has cEnq and no CST, so the expected CST cannot come from the item
             // itself.
             p.det = QStringLiteral(
                 "<det nItem=\"1\"><prod/><imposto><IPI><cEnq>999</cEnq></IPI></imposto></det>");
         }));
     },
     [](const TNFe& n) { EXPECT_EQ(n.Det.GetItem(0)->Imposto.IPI.CST, TpcnCSTIPI::cstIPI53); }},
    {"canaComDias",
     [] {
         return nota(com([](Partes& p) {
             p.depoisTotal =
                 QStringLiteral("<cana><safra>2025/2026</safra><forDia dia=\" 3 \"><qtde>10.5</qtde>"
                                "</forDia><qTotMes>10.5</qTotMes></cana>");
         }));
     },
     [](const TNFe& n) {
         ASSERT_EQ(n.cana.forDia.Count(), 1);
         // The attribute is written with a space on each side of the 3, so it has to be trimmed
         // before the conversion to an integer.
         EXPECT_EQ(n.cana.forDia.GetItem(0)->dia, 3);
         EXPECT_EQ(n.cana.forDia.GetItem(0)->qtde, Currency::fromScaled(105, 1));
     }},
};

INSTANTIATE_TEST_SUITE_P(Leitor, Regras, ::testing::ValuesIn(kRegras),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- failures: each raised with its class and text, never a half-silent note ----

struct CasoFalha {
    const char* nome;
    std::function<QString()> xml;
    // Compared for equality with ClassName(), so it names the exact class raised and not a base
    // class.
    const char* classe;
    const char* mensagem; // the start of the text
};

void PrintTo(const CasoFalha& c, std::ostream* os) {
    *os << c.nome;
}

class Falhas : public ::testing::TestWithParam<CasoFalha> {};

// Calls LerXml directly, without ler(), to look at the exception. An exception of a type unrelated
// to Exception passes the handler and is reported by GoogleTest as a failure.
TEST_P(Falhas, LevantaComOTextoDoLeitor) {
    const CasoFalha& c = GetParam();
    TNFe n;
    TNFeXmlReader r(&n);
    r.Arquivo = c.xml();
    try {
        r.LerXml();
        // Reached only when nothing was thrown. This macro does not throw either, so the handler
        // below is not entered.
        ADD_FAILURE() << "nada levantado";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), c.classe);
        // The expected text has accents and is stored as UTF-8 bytes, so it must be decoded before
        // the comparison.
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.mensagem))) << e.Message().toStdString();
    }
}

// The texts are part of what is tested: changing a message in the reader means changing it here.
// Most cases spoil one detail of an otherwise readable note, so the error can be traced to that
// detail.
const CasoFalha kFalhas[] = {
    {"arquivoVazio", [] { return QString(); }, "Exception", "Arquivo xml da Nfe não carregado."},
    {"naoEhXml", [] { return QStringLiteral("<NFe><infNFe>"); }, "EMcXmlException", ""},
    {"semInfNFe", [] { return QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>"); },
     "Exception", "Arquivo xml incorreto."},
    {"semId",
     [] { return nota({}).replace(QStringLiteral("Id=\"NFe%1\" ").arg(QLatin1String(kChave)), QString()); },
     "Exception", "Não encontrei o atributo: Id"},
    {"semVersao", [] { return nota({}).replace(QStringLiteral(" versao=\"4.00\""), QString()); }, "Exception",
     "Não encontrei o atributo: versao"},
    {"tpNFDebitoDesconhecido",
     [] { return nota(com([](Partes& p) { p.ide += QStringLiteral("<tpNFDebito>99</tpNFDebito>"); })); },
     "EMcException", "Valor string inválido para TtpNFDebito: 99"},
    {"tpGuiaDesconhecido",
     [] {
         return nota(com([](Partes& p) {
             p.depoisTotal = QStringLiteral("<agropecuario><guiaTransito><tpGuia>X</tpGuia></guiaTransito>"
                                            "</agropecuario>");
         }));
     },
     "EMcException", "Valor string inválido para TtpGuia: X"},
    {"dataImpossivel", [] { return nota(com([](Partes& p) { p.ide.replace("2024-05-10", "2024-02-31"); })); },
     "EConvertError", "Tag <dhEmi> com conteúdo inválido."},
    {"diaDeCanaVazio",
     [] {
         // The dia attribute is missing, not blank. It reads as an empty string, and the integer
         // conversion is what fails.
         return nota(com([](Partes& p) {
             p.depoisTotal = QStringLiteral("<cana><forDia><qtde>1</qtde></forDia></cana>");
         }));
     },
     "EConvertError", "'' não é um valor inteiro válido"},
    {"doctype", [] { return QStringLiteral("<!DOCTYPE NFe [<!ELEMENT NFe ANY>]>") + nota({}); },
     "EMcDFeException", "XML recusado: documento com DOCTYPE não é aceito."},
    {"entidadeExterna",
     [] {
         // Expects the same class and text as the plain DOCTYPE case: the declaration itself is
         // refused, whatever it defines, and the entity in the name is not resolved.
         return QStringLiteral("<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") +
                nota({}).replace(QStringLiteral("<xNome>EMPRESA</xNome>"),
                                 QStringLiteral("<xNome>&x;</xNome>"));
     },
     "EMcDFeException", "XML recusado: documento com DOCTYPE não é aceito."},
};

INSTANTIATE_TEST_SUITE_P(Leitor, Falhas, ::testing::ValuesIn(kFalhas),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Leitor, SemNotaDeDestino) {
    TNFeXmlReader r(nullptr);
    // The document is a readable one, so the missing target is the only possible cause of the
    // error. Constructing the reader with null is accepted; it is LerXml that complains.
    r.Arquivo = nota({});
    try {
        r.LerXml();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Destino não informado, informe a classe [TNFe] de destino."));
    }
}

// ---- hostile input: refused or read within bounded time and memory, never a crash ----

QString risadas() {
    // Each level refers ten times to the one before, so l1 stands for 10 copies of l0 and l10 for
    // 10^10. Expanding the one reference placed in the issuer's name would give 20 billion
    // characters from a text of about a kilobyte.
    QString d = QStringLiteral("<!DOCTYPE NFe [<!ENTITY l0 \"ha\">");
    for (int i = 1; i <= 10; ++i)
        d += QStringLiteral("<!ENTITY l%1 \"%2\">")
                 .arg(i)
                 .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10));
    return d + QStringLiteral("]>") + nota({}).replace(QStringLiteral("EMPRESA"), QStringLiteral("&l10;"));
}

// Nests unknown elements inside infNFe, one within the other. The number of levels decides between
// the two outcomes tested: 100000 are refused and 200 are read.
QString profundo(int niveis) {
    return nota(com([&](Partes& p) {
        p.depoisTotal = QStringLiteral("<a>").repeated(niveis) + QStringLiteral("</a>").repeated(niveis);
    }));
}

QString grande() {
    // 50 MB of items: far beyond what a note of 990 items needs.
    Partes p;
    const QString item = p.det;
    // The default item has 144 characters, so 52428800 / 144 gives 364088 whole copies. Being
    // plain ASCII, that is about 50 MB as UTF-8 and twice as much in memory as a QString.
    p.det = item.repeated(50 * 1024 * 1024 / item.size());
    return nota(p);
}

struct CasoHostil {
    const char* nome;
    // The large text exists only while its own test runs, since the table stores just the
    // function.
    std::function<QString()> xml;
    const char* classe;
};

void PrintTo(const CasoHostil& c, std::ostream* os) {
    *os << c.nome;
}

class Hostil : public ::testing::TestWithParam<CasoHostil> {};

TEST_P(Hostil, RecusadoEmTempoLimitado) {
    const CasoHostil& c = GetParam();
    // Built before the clock starts, so the time limit covers the reader and not the making of a
    // huge string.
    const QString xml = c.xml();
    TNFe n;
    TNFeXmlReader r(&n);
    r.Arquivo = xml;
    QElapsedTimer t;
    t.start();
    try {
        r.LerXml();
        ADD_FAILURE() << "lido sem erro";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), c.classe) << e.Message().toStdString();
    }
    // A generous ceiling in milliseconds: it separates a prompt refusal from runaway work and does
    // not measure speed.
    EXPECT_LT(t.elapsed(), 5000);
    // A refusal must come before any item reaches the note, so the caller is not left with part of
    // the document.
    EXPECT_EQ(n.Det.Count(), 0);
}

// The expected class shows where each document is stopped: excessive nesting gives the same XML
// exception as malformed text, while the other cases give the exception that a DOCTYPE gets.
const CasoHostil kHostis[] = {
    {"bilhaoDeRisadas", risadas, "EMcDFeException"},
    {"aninhamentoProfundo", [] { return profundo(100000); }, "EMcXmlException"},
    {"documentoDe50MB", grande, "EMcDFeException"},
    {"atributosDemais",
     [] {
         QString a;
         // Every attribute gets a different name, a0 to a199999. Repeated names would make the
         // document malformed, and it would then be refused for another reason.
         for (int i = 0; i < 200000; ++i)
             a += QStringLiteral(" a%1=\"1\"").arg(i);
         return nota({}).replace(QStringLiteral("<ide>"), QStringLiteral("<ide") + a + u'>');
     },
     "EMcDFeException"},
};

INSTANTIATE_TEST_SUITE_P(Leitor, Hostil, ::testing::ValuesIn(kHostis),
                         [](const auto& info) { return std::string(info.param.nome); });

// Nesting within what the parser allows is read, and the stray elements are ignored.
TEST(Leitor, AninhamentoModeradoELidoSemEfeito) {
    TNFe n;
    // The 200 extra levels come after total, so the note's own data must be read in full: the
    // number and the single item are those of the default note.
    ler(n, profundo(200));
    EXPECT_EQ(n.Ide.nNF, 123);
    EXPECT_EQ(n.Det.Count(), 1);
}

} // namespace
