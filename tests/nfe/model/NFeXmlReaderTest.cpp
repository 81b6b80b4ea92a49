// The NF-e reader: write -> read -> write gives the same bytes for every complete note the writer's
// tests build (bare, with its protocol, signed and re-wrapped, pretty-printed); notes written by
// hand the way other issuers write them read into the expected values; the reader's rules and
// error texts; hostile input refused within bounded time.
#include "dfe/McDFeException.h"
#include "nfe/model/McNFeXmlReader.h"
#include "nfe/model/McNFeXmlWriter.h"

#include "tests/dfe/ssl/Comum.h"
#include "tests/nfe/model/AmostrasNFe.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace amostras;

namespace {

const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

class FusoFixo {
  public:
    FusoFixo() : m_anterior(TimeZoneConfGlobal()) {
        TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
        TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
    }
    ~FusoFixo() { TimeZoneConfGlobal() = m_anterior; }

  private:
    TTimeZoneConf m_anterior;
};

// The technical contact's code lives in settings: both writes of a round trip use the same one.
const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");

QString escrever(TNFe& nfe) {
    TNFeXmlWriter w(nfe);
    w.IdCSRT = 1;
    w.CSRT = kCSRT;
    w.GerarXml();
    return w.GetXml();
}

void ler(TNFe& nfe, const QString& xml) {
    TNFeXmlReader r(&nfe);
    r.Arquivo = xml;
    ASSERT_TRUE(r.LerXml());
}

// The protocol an authority returns for the note.
void autorizar(TNFe& n) {
    n.procNFe.tpAmb = TMcTipoAmbiente::taHomologacao;
    n.procNFe.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    n.procNFe.chNFe = n.infNFe.ID.mid(3);
    n.procNFe.dhRecbto = dh(2026, 3, 10, 14, 31, 2);
    n.procNFe.nProt = QStringLiteral("135260000000001");
    n.procNFe.digVal = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    n.procNFe.cStat = 100;
    n.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
}

// ---- round trip ----

struct CasoIda {
    const char* nome;
    std::function<void(TNFe&)> preencher;
};

void PrintTo(const CasoIda& c, std::ostream* os) {
    *os << c.nome;
}

class IdaEVolta : public ::testing::TestWithParam<CasoIda> {
  protected:
    FusoFixo fuso;
};

TEST_P(IdaEVolta, EscreverLerEscreverDaOsMesmosBytes) {
    TNFe original;
    GetParam().preencher(original);
    const QString xml = escrever(original);

    // Bare, then again into the same note (nothing doubles), then with its protocol.
    TNFe lida;
    ler(lida, xml);
    EXPECT_EQ(escrever(lida), xml);
    ler(lida, xml);
    EXPECT_EQ(lida.Det.Count(), original.Det.Count());
    EXPECT_EQ(lida.pag.Count(), original.pag.Count());
    EXPECT_EQ(escrever(lida), xml);

    autorizar(original);
    const QString proc = escrever(original);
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
    ASSERT_TRUE(indentado.contains(QStringLiteral("\n  <NFe")));
    TNFe deIndentado;
    ler(deIndentado, indentado);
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
    auto ssl = comum::Facade();
    const QByteArray assinado = ssl->Assinar(xml.toUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString pasta = artifactsDir("nfe");
    const QString chave = nfe.infNFe.ID.mid(3);
    const QString arquivo = pasta + "/" + chave + "-leitura-assinada.xml";
    writeFile(arquivo, assinado);

    // The nfeProc as it is stored: the signed file and the authority's protocol.
    TProcNFe proc;
    proc.PathNFe = arquivo;
    proc.Versao = QStringLiteral("4.00");
    proc.tpAmb = TMcTipoAmbiente::taHomologacao;
    proc.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    proc.dhRecbto = dh(2026, 3, 10, 14, 31, 2);
    proc.nProt = QStringLiteral("135260000000077");
    proc.digVal = QRegularExpression(QStringLiteral("<DigestValue>([^<]+)<"))
                      .match(QString::fromUtf8(assinado))
                      .captured(1);
    proc.cStat = 100;
    proc.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    ASSERT_TRUE(proc.GerarXML());

    TNFe lida;
    ler(lida, proc.Gerador.ArquivoFormatoXML);
    EXPECT_EQ(lida.procNFe.nProt, proc.nProt);
    EXPECT_EQ(lida.procNFe.chNFe, chave);
    EXPECT_EQ(lida.procNFe.digVal, proc.digVal);
    EXPECT_EQ(lida.procNFe.dhRecbto, proc.dhRecbto);
    EXPECT_EQ(lida.signature.DigestValue, proc.digVal);
    EXPECT_EQ(lida.signature.URI, QStringLiteral("#NFe") + chave);
    EXPECT_FALSE(lida.signature.SignatureValue.isEmpty());

    const QString reembrulhado = pasta + "/" + chave + "-leitura-reembrulhada-procNFe.xml";
    writeFile(reembrulhado, escrever(lida).toUtf8());
    QByteArray saida;
    EXPECT_EQ(
        comum::Rodar("xmlsec1",
                     {"--verify", "--trusted-pem", caPem(), "--id-attr:Id", kNsNFe + ":infNFe", reembrulhado},
                     &saida),
        0)
        << saida.toStdString();
    // A spoiled value no longer verifies: the check is real.
    QByteArray estragado = readFile(reembrulhado);
    estragado.replace("<xNome>EMPRESA TESTE LTDA</xNome>", "<xNome>EMPRESA TESTE LTDB</xNome>");
    writeFile(reembrulhado + ".estragado", estragado);
    EXPECT_NE(comum::Rodar("xmlsec1", {"--verify", "--trusted-pem", caPem(), "--id-attr:Id",
                                       kNsNFe + ":infNFe", reembrulhado + ".estragado"}),
              0);
}

// ---- documents written by hand from the layout, the way other issuers write them ----

QString exemplo(const char* nome) {
    return QString::fromUtf8(readFile(sourceDir() + "/tests/nfe/model/leitor/" + QString::fromLatin1(nome)));
}

TEST(LeituraDeTerceiros, NfeProcIndentadoDeFornecedor) {
    TNFe n;
    ler(n, exemplo("fornecedor-nfeproc.xml"));
    EXPECT_EQ(n.infNFe.ID, QStringLiteral("NFe41260376543210000199550010000043211000001231"));
    EXPECT_DOUBLE_EQ(n.infNFe.versao, 4.0);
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
    EXPECT_EQ(n.Dest.EnderDest.CEP, 1001000);

    ASSERT_EQ(n.Det.Count(), 2);
    const TDetCollectionItem& a = *n.Det.GetItem(0);
    EXPECT_EQ(a.Prod.nItem, 1);
    EXPECT_EQ(a.Prod.cEAN, QStringLiteral("7891000053508"));
    EXPECT_EQ(a.Prod.CEST, QStringLiteral("0300700"));
    EXPECT_EQ(a.Prod.indEscala, TpcnIndEscala::ieRelevante);
    EXPECT_EQ(a.Prod.qCom, Currency(10));
    EXPECT_DOUBLE_EQ(a.Prod.vUnCom, 54.9);
    EXPECT_EQ(a.Prod.qTrib, Currency(60));
    ASSERT_EQ(a.Prod.rastro.Count(), 1);
    EXPECT_EQ(a.Prod.rastro.GetItem(0)->dVal, dh(2026, 8, 20));
    EXPECT_EQ(a.Imposto.ICMS.CST, TCSTIcms::cst10);
    EXPECT_EQ(a.Imposto.ICMS.modBCST, TpcnModBCST::modBCST4);
    EXPECT_EQ(a.Imposto.ICMS.vICMSST, Currency::fromScaled(7247, 2));
    EXPECT_EQ(a.Imposto.IPI.CST, TpcnCSTIPI::cstIPI50);
    EXPECT_EQ(a.Imposto.IPI.vIPI, Currency::fromScaled(2196, 2));
    EXPECT_EQ(a.Imposto.PIS.CST, TCSTPis::pis01);
    EXPECT_EQ(a.Imposto.COFINS.vCOFINS, Currency::fromScaled(4172, 2));
    EXPECT_EQ(a.infAdProd, QStringLiteral("Lote conforme rastro"));
    const TDetCollectionItem& b = *n.Det.GetItem(1);
    EXPECT_EQ(b.Prod.nItem, 2); // the attribute said 7
    EXPECT_EQ(b.Prod.vDesc, Currency(1));
    EXPECT_EQ(b.Imposto.IPI.CST, TpcnCSTIPI::cstIPI53);
    EXPECT_EQ(b.Imposto.PIS.CST, TCSTPis::pis06);

    EXPECT_EQ(n.Total.ICMSTot.vNF, Currency::fromScaled(67843, 2));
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

    EXPECT_EQ(n.signature.DigestValue, QStringLiteral("p3Jq0XWm7lH6nE5b2f0sV0m8a1Q="));
    EXPECT_EQ(n.signature.X509Certificate, QStringLiteral("Q2VydGlmaWNhZG9Eb0Zvcm5lY2Vkb3I="));
    EXPECT_EQ(n.procNFe.nProt, QStringLiteral("141260000123456"));
    EXPECT_EQ(n.procNFe.dhRecbto, dh(2026, 3, 2, 8, 16, 2));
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
    EXPECT_EQ(n.Emit.xNome, QStringLiteral("AÇÚCAR & CIA LTDA"));
    EXPECT_EQ(n.Emit.EnderEmit.xPais, QStringLiteral("Brasil"));
    EXPECT_EQ(n.Dest.indIEDest, TindIEDest::inNaoContribuinte);
    ASSERT_EQ(n.Det.Count(), 1);
    const TImposto& imp = n.Det.GetItem(0)->Imposto;
    EXPECT_EQ(n.Det.GetItem(0)->Prod.xProd, QStringLiteral("AÇÚCAR CRISTAL 5KG"));
    EXPECT_EQ(imp.ICMS.CST, TCSTIcms::cst20);
    EXPECT_EQ(imp.ICMS.pRedBC, Currency::fromScaled(611100, 4));
    EXPECT_EQ(imp.IS.CSTIS, QStringLiteral("000"));
    EXPECT_DOUBLE_EQ(imp.IS.vIS, 43.0);
    EXPECT_DOUBLE_EQ(imp.IS.qTrib, 500.0);
    EXPECT_EQ(imp.IBSCBS.CST, TCSTIBSCBS::cst000);
    EXPECT_EQ(imp.IBSCBS.cClassTrib, QStringLiteral("000001"));
    const TgIBSCBS& g = imp.IBSCBS.gIBSCBS;
    EXPECT_DOUBLE_EQ(g.vBC, 2150.0);
    EXPECT_DOUBLE_EQ(g.gIBSUF.gRed.pAliqEfet, 0.0875);
    EXPECT_DOUBLE_EQ(g.gIBSUF.vIBSUF, 1.88);
    EXPECT_DOUBLE_EQ(g.gCBS.gDif.pDif, 10.0);
    EXPECT_DOUBLE_EQ(g.gCBS.vCBS, 17.42);
    EXPECT_DOUBLE_EQ(g.gTribCompraGov.pAliqCBS, 0.7875);
    EXPECT_DOUBLE_EQ(n.Total.ISTot.vIS, 43.0);
    EXPECT_DOUBLE_EQ(n.Total.IBSCBSTot.gCBS.vDif, 1.94);
    EXPECT_DOUBLE_EQ(n.Total.IBSCBSTot.gIBS.vIBS, 1.88);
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
    EXPECT_EQ(n.Det.GetItem(0)->Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
    EXPECT_EQ(n.Det.GetItem(0)->Imposto.PIS.CST, TCSTPis::pis99);
    ASSERT_EQ(n.pag.Count(), 1);
    const TpagCollectionItem& p = *n.pag.GetItem(0);
    EXPECT_EQ(p.tPag, TpcnTPag::tPag03);
    EXPECT_EQ(p.tpIntegra, TtpIntegra::tiPagNaoIntegrado);
    EXPECT_EQ(p.tBand, TpcnTBand::tBand01);
    EXPECT_EQ(p.cAut, QStringLiteral("A1B2C3"));
    EXPECT_EQ(n.pag.vTroco, Currency::fromScaled(303, 2));
    EXPECT_TRUE(n.infNFeSupl.qrCode.startsWith(QStringLiteral(
        "https://www.nfce.fazenda.sp.gov.br/qrcode?p=35260311222333000181650050000012349123456703|2|1|07|")));
    EXPECT_TRUE(n.infNFeSupl.qrCode.endsWith(QStringLiteral("|4F8C2E1A7B3D5C9E0F1A2B3C4D5E6F708192A3B4")));
    EXPECT_EQ(n.infNFeSupl.urlChave, QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta"));
    EXPECT_TRUE(n.signature.DigestValue.isEmpty());
}

} // namespace
