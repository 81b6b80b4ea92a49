#include "dfe/ssl/McDFeXsLibXml2.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/nfe/model/conversao/ImprimirQt.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi, s));
}

// Modulus 11 written here again, from the layout's description: weights 2 to 9 from the right,
// remainder 0 or 1 gives 0.
QString chaveComDigito(const QString& chave43) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return chave43 + QString::number(resto < 2 ? 0 : 11 - resto);
}

// Offsets fixed at -03:00, whatever the machine's zone.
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

void preencherEmitente(TNFe& n) {
    n.infNFe.versao = 4.00;
    n.Ide.cUF = 35;
    n.Ide.tpNF = TTipoNFe::tnSaida;
    n.Ide.cMunFG = 3550308;
    n.Ide.tpEmis = TMcTipoEmissao::teNormal;
    n.Ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    n.Ide.indFinal = TpcnIndFinal::indFinal1;
    n.Ide.indPres = TpcnIndPres::indPres1;
    n.Ide.verProc = QStringLiteral("Mercanta 1.0");
    n.Emit.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    n.Emit.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    n.Emit.CRT = TpcnCRT::crt1;
    auto& e = n.Emit.EnderEmit;
    e.xLgr = QStringLiteral("RUA DAS FLORES");
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = 3550308;
    e.xMun = QStringLiteral("SAO PAULO");
    e.UF = QStringLiteral("SP");
    e.CEP = 1001000;
    e.fone = QStringLiteral("(11) 3333-4444");
}

QString chaveRef() {
    return chaveComDigito(QStringLiteral("3524031122233300018155001000000099112345678"));
}

// A model-55 note: recipient in homologation, a referenced note, a delivery place, one autXML.
void preencherNFe55(TNFe& n) {
    preencherEmitente(n);
    n.Ide.cNF = 12345678;
    n.Ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    n.Ide.mod = 55;
    n.Ide.serie = 1;
    n.Ide.nNF = 123;
    n.Ide.dEmi = dh(2024, 5, 10, 14, 30);
    n.Ide.dSaiEnt = dh(2024, 5, 10, 15, 0);
    n.Ide.tpImp = TMcTipoImpressao::tiRetrato;
    n.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    n.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    n.Ide.NFref.New()->refNFe = chaveRef();
    n.Emit.xFant = QStringLiteral("LOJA TESTE");
    n.Emit.IE = QStringLiteral("110.042.490.114");
    n.Dest.CNPJCPF = QStringLiteral("123.456.789-09");
    n.Dest.xNome = QStringLiteral("JOSE DA SILVA");
    n.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    n.Dest.email = QStringLiteral("cliente@example.com");
    auto& d = n.Dest.EnderDest;
    d.xLgr = QStringLiteral("AVENIDA PAULISTA");
    d.nro = QStringLiteral("1000");
    d.xCpl = QStringLiteral("APTO  12");
    d.xBairro = QStringLiteral("BELA VISTA");
    d.cMun = 3550308;
    d.xMun = QStringLiteral("SAO PAULO");
    d.UF = QStringLiteral("SP");
    d.CEP = 1310100;
    auto& en = n.Entrega;
    en.CNPJCPF = QStringLiteral("11222333000181");
    en.xNome = QStringLiteral("DEPOSITO CENTRAL");
    en.xLgr = QStringLiteral("RUA DO PORTO");
    en.nro = QStringLiteral("5");
    en.xBairro = QStringLiteral("CAIS");
    en.cMun = 3548500;
    en.xMun = QStringLiteral("SANTOS");
    en.UF = QStringLiteral("SP");
    en.cPais = 1058;
    en.xPais = QStringLiteral("BRASIL");
    n.autXML.New()->CNPJCPF = QStringLiteral("11444777000161");
}

// An NFC-e to an anonymous buyer, with its QR code and a signature already made.
void preencherNFCe65(TNFe& n) {
    preencherEmitente(n);
    n.Ide.cNF = 87654321;
    n.Ide.natOp = QStringLiteral("VENDA");
    n.Ide.mod = 65;
    n.Ide.serie = 2;
    n.Ide.nNF = 45;
    n.Ide.dEmi = dh(2024, 5, 10, 9, 5, 7);
    n.Ide.dSaiEnt = dh(2024, 5, 10, 9, 5, 7); // an NFC-e writes no exit date
    n.Ide.tpImp = TMcTipoImpressao::tiNFCe;
    n.Ide.tpAmb = TMcTipoAmbiente::taProducao;
    n.Emit.IE = QStringLiteral("ISENTO");
    n.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    n.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    n.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    n.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
}

QString golden(const QString& nome, const QString& chave) {
    QString g = QString::fromUtf8(readFile(sourceDir() + "/tests/nfe/model/golden/" + nome)).trimmed();
    g.replace(QStringLiteral("%CHAVE%"), chave);
    g.replace(QStringLiteral("%DV%"), chave.right(1));
    g.replace(QStringLiteral("%REFNFE%"), chaveRef());
    return g;
}

// What the items, totals, transport and payment code will write, fixed here so that the frame can be
// checked against the official schema.
const char* kBlocoMinimo =
    "<det nItem=\"1\"><prod><cProd>1</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO</xProd><NCM>61091000</NCM>"
    "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd>"
    "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib>"
    "<indTot>1</indTot></prod><imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
    "<PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>"
    "<COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"
    "</COFINSOutr></COFINS></imposto></det>"
    "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
    "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>10.00</vProd>"
    "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
    "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro>"
    "<vNF>10.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
    "<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag>";

QString completar(QString xml) {
    xml.replace(QStringLiteral("</infNFe>"), QString::fromLatin1(kBlocoMinimo) + QStringLiteral("</infNFe>"));
    return xml;
}

QString schemaNFe() {
    return schemasDir() + "/nfe/nfe_v4.00.xsd";
}

class NFeXmlWriterTeste : public ::testing::Test {
  protected:
    FusoFixo fuso;
    TNFe nfe;
    TNFeXmlWriter w{nfe};

    QString gerar() {
        w.GerarXml();
        return w.GetXml().trimmed();
    }
};

struct CasoGolden {
    const char* nome;
    void (*preencher)(TNFe&);
    const char* chave43;
};

void PrintTo(const CasoGolden& c, std::ostream* os) {
    *os << c.nome;
}

class NFeGolden : public NFeXmlWriterTeste, public ::testing::WithParamInterface<CasoGolden> {};

// Byte for byte against the documents written from the layout, with the key recomputed here; then the
// frame, completed with a fixed item and totals, passes the official schema (ours and xmllint).
TEST_P(NFeGolden, IgualAoDocumentoEscritoAMaoEValidoNoSchema) {
    const CasoGolden& c = GetParam();
    c.preencher(nfe);
    if (nfe.Ide.mod == 65)
        nfe.infNFeSupl.qrCode = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") +
                                chaveComDigito(QString::fromLatin1(c.chave43)) +
                                QStringLiteral("|2|1|1|0123456789abcdef0123456789abcdef01234567");
    const QString xml = gerar();
    const QString chave = chaveComDigito(QString::fromLatin1(c.chave43));
    EXPECT_EQ(w.ChaveNFe, chave);
    EXPECT_EQ(nfe.Ide.cDV, chave.right(1).toInt());
    EXPECT_EQ(xml, golden(QString::fromLatin1(c.nome), chave));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();

    // A second generation gives the same document.
    EXPECT_EQ(gerar(), xml);

    // The schema wants a signature: values in the right form are enough for it.
    nfe.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    nfe.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    nfe.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    const QByteArray completo = completar(gerar()).toUtf8();
    TDFeSSLXmlSignLibXml2 validador(nullptr);
    QString erro;
    EXPECT_TRUE(validador.Validar(completo, schemaNFe(), erro)) << erro.toStdString();
    const QString arquivo = artifactsDir("nfe-modelo") + "/" + chave + "-" + QString::fromLatin1(c.nome);
    writeFile(arquivo, completo);
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--schema"), schemaNFe(), arquivo});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(NfeModelo, NFeGolden,
                         ::testing::Values(CasoGolden{"nfe55.xml", preencherNFe55,
                                                      "3524051122233300018155001000000123112345678"},
                                           CasoGolden{"nfce65.xml", preencherNFCe65,
                                                      "3524051122233300018165002000000045187654321"}),
                         [](const auto& info) { return std::string(info.param.nome).substr(0, 5); });

} // namespace
