/*
 * Checks the XML that TNFeXmlWriter generates from a TNFe note, for models 55 and 65. Filler
 * functions build a valid note of each model, and the fixture holds one note with a writer
 * constructed on it. A typical test fills the note, changes a few fields or options, generates,
 * and then looks at the XML, the access key, the alerts or the values that generation wrote back
 * into the note. The golden cases compare the document with a stored one and validate it against
 * the schema, while the alert cases spoil the model-55 note and compare the alert list. Because
 * generation changes the note, values from one run carry into the next when a test generates more
 * than once.
 */
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/nfe/model/IdaEVolta.h"
#include "tests/nfe/model/conversao/ImprimirQt.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace nfe;
using namespace testsupport;

namespace {

// The time defaults to midnight, so a caller may give a date alone. The value carries no offset:
// the -03:00 or -04:00 seen in the expected XML is added by the writer.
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
        // The weights run 2, 3, ... 9 and start again at 2, so the ninth digit from the right
        // weighs 2 once more. Over 43 digits the cycle runs five times in full and the last three
        // digits on the left weigh 2, 3 and 4.
        peso = peso == 9 ? 2 : peso + 1;
    }
    // The keys used here cover the three outcomes. The referenced key adds up to 517, which is 47
    // times 11, so the remainder 0 gives digit 0. The NFC-e key adds up to 595, remainder 1, also
    // digit 0, where 11 - 1 would give two digits. The model-55 key adds up to 490, remainder 6,
    // so the digit is 11 - 6 = 5.
    const int resto = soma % 11;
    return chave43 + QString::number(resto < 2 ? 0 : 11 - resto);
}

// Fills what both models share: layout version, state, issuer and address. A new note has version
// 0, so the version must be set before generating. State 35, town 3550308 and UF SP agree with
// each other, and the alert cases break that agreement one field at a time.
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
    // Given with punctuation on purpose: the expected keys hold the bare 14 digits 11222333000181,
    // so the writer has to strip the mask.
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
    e.CEP = QStringLiteral("01001000");
    e.fone = QStringLiteral("(11) 3333-4444");
}

// The referenced key has the shape of the note's own key but month 2403 and number 99, so the two
// cannot be confused in the expected document. Its check digit is computed, which lets the refNFe
// alert case spoil it by cutting off the last character.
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
    // Year and month of this date become the 2405 in the expected key, and the 14:30 is the time
    // the offset test looks for in dhEmi.
    n.Ide.dEmi = dh(2024, 5, 10, 14, 30);
    n.Ide.dSaiEnt = dh(2024, 5, 10, 15, 0);
    n.Ide.tpImp = TMcTipoImpressao::tiRetrato;
    // In homologation the writer replaces the recipient's name in the note itself with a fixed
    // notice, so the name given below does not survive generation.
    n.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    // Filled even though layouts below 4.00 do not write it: the 3.10 test relies on it being
    // present here and absent from the XML.
    n.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    n.Ide.NFref.New()->refNFe = chaveRef();
    n.Emit.xFant = QStringLiteral("LOJA TESTE");
    n.Emit.IE = QStringLiteral("110.042.490.114");
    n.Dest.CNPJCPF = QStringLiteral("123.456.789-09");
    n.Dest.xNome = QStringLiteral("JOSE DA SILVA");
    // The recipient is a non-contributor without an IE. The IE alert cases must therefore switch
    // it to contributor and give an IE, and the 2.00 test checks that the writer changes this
    // value.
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
    d.CEP = QStringLiteral("01310100");
    auto& en = n.Entrega;
    en.CNPJCPF = QStringLiteral("11222333000181");
    en.xNome = QStringLiteral("DEPOSITO CENTRAL");
    en.xLgr = QStringLiteral("RUA DO PORTO");
    en.nro = QStringLiteral("5");
    en.xBairro = QStringLiteral("CAIS");
    en.cMun = 3548500;
    en.xMun = QStringLiteral("SANTOS");
    en.UF = QStringLiteral("SP");
    // The delivery country must be given: unlike the issuer and the recipient, which start with
    // Brazil, the pickup place starts with country 0, and a missing country there raises an alert.
    en.cPais = 1058;
    en.xPais = QStringLiteral("BRASIL");
    // This entry counts towards the limit of 10, so the alert case that goes over it adds only ten
    // more.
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
    // The seconds are given so that a time other than a whole minute passes through the writer.
    n.Ide.dEmi = dh(2024, 5, 10, 9, 5, 7);
    n.Ide.dSaiEnt = dh(2024, 5, 10, 9, 5, 7); // an NFC-e writes no exit date
    n.Ide.tpImp = TMcTipoImpressao::tiNFCe;
    // Production keeps the recipient's name as typed, which the NFC-e recipient test depends on.
    n.Ide.tpAmb = TMcTipoAmbiente::taProducao;
    n.Emit.IE = QStringLiteral("ISENTO");
    // With the three signature values filled, the default mode, which writes the group only when
    // signed, puts the signature in the first generated document. The model-55 note starts without
    // them.
    n.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    n.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    n.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    // Only the consultation address is set here. The QR code text contains the complete key with
    // its digit, so the golden test fills it once it knows which key to expect.
    n.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
}

QString golden(const QString& nome, const QString& chave) {
    // Trimmed because a text file usually ends in a line break; gerar trims its result too, so the
    // comparison ignores blanks at the two ends and nothing else.
    QString g = QString::fromUtf8(readFile(sourceDir() + "/tests/nfe/model/golden/" + nome)).trimmed();
    // The stored documents hold placeholders for the key, its last digit and the referenced key. A
    // change in the key's fields thus needs a change in the test's 43 digits and not in the golden
    // file.
    g.replace(QStringLiteral("%CHAVE%"), chave);
    g.replace(QStringLiteral("%DV%"), chave.right(1));
    g.replace(QStringLiteral("%REFNFE%"), chaveRef());
    return g;
}

// One item with its totals, transport and payment, fixed here so that the frame can be checked against
// the official schema.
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

// The empty model's totals, transport and payment give way to the fixed block.
QString completar(QString xml) {
    // The cut runs from the first total element up to the closing infNFe tag. What follows that
    // tag, such as the signature, is kept, and the fixed block supplies the item as well, since
    // the notes have none. Both tags must be present: without a total element indexOf gives -1,
    // and left(-1) keeps the whole string, so the block would no longer replace anything.
    const qsizetype inicio = xml.indexOf(QStringLiteral("<total>"));
    const qsizetype fim = xml.indexOf(QStringLiteral("</infNFe>"));
    return xml.left(inicio) + QString::fromLatin1(kBlocoMinimo) + xml.mid(fim);
}

QString schemaNFe() {
    return schemasDir() + "/nfe/nfe_v4.00.xsd";
}

// Shared by the tests below; googletest builds a new instance for each one, so changes to the note
// or the options do not reach the next test.
class NFeXmlWriterTeste : public ::testing::Test {
  protected:
    FusoFixo fuso;
    TNFe nfe;
    // Must stay declared after the note, since members are built in declaration order and this one
    // is initialised from it. The tests change the note after this point and expect the next
    // generation to see the change.
    TNFeXmlWriter w{nfe};

    // Generates from the note as it stands now. The key and the alert list are read from the
    // writer afterwards, so a test that needs only those may ignore the returned text.
    QString gerar() {
        w.GerarXml();
        return w.GetXml().trimmed();
    }
};

// One golden document: its file name, the function that fills the note, and the key's first 43
// digits. The digits are written out by hand, so they have to follow the filler's state, date,
// CNPJ, model, series, number and numeric code.
struct CasoGolden {
    const char* nome;
    void (*preencher)(TNFe&);
    const char* chave43;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. Without it a failure would show the case as raw bytes.
void PrintTo(const CasoGolden& c, std::ostream* os) {
    *os << c.nome;
}

class NFeGolden : public NFeXmlWriterTeste, public ::testing::WithParamInterface<CasoGolden> {};

// Byte for byte against the documents written from the layout, with the key recomputed here; then the
// frame, completed with a fixed item and totals, passes the official schema (ours and xmllint).
TEST_P(NFeGolden, IgualAoDocumentoEscritoAMaoEValidoNoSchema) {
    const CasoGolden& c = GetParam();
    c.preencher(nfe);
    // The QR code embeds the key, so it is built from the case's 43 digits after the note is
    // filled and before it is generated.
    if (nfe.Ide.mod == 65)
        nfe.infNFeSupl.qrCode = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") +
                                chaveComDigito(QString::fromLatin1(c.chave43)) +
                                QStringLiteral("|2|1|1|0123456789abcdef0123456789abcdef01234567");
    const QString xml = gerar();
    const QString chave = chaveComDigito(QString::fromLatin1(c.chave43));
    EXPECT_EQ(w.ChaveNFe, chave);
    // Generation also writes the check digit back into the note: 5 for the model-55 case and 0 for
    // the NFC-e.
    EXPECT_EQ(nfe.Ide.cDV, chave.right(1).toInt());
    EXPECT_EQ(xml, golden(QString::fromLatin1(c.nome), chave));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();

    // A second generation gives the same document, and so does reading it back.
    EXPECT_EQ(gerar(), xml);
    // The check takes the text and the same writer, so it must run before the signature values
    // below change the note.
    EXPECT_TRUE(amostras::LidoEReescritoIgual(xml, w));

    // The schema wants a signature: values in the right form are enough for it.
    nfe.signature.DigestValue = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    // For the model-55 note this makes the default mode write the signature group, and that is why
    // the document is generated again instead of completing the earlier text. For the NFC-e the
    // values are the ones it already had.
    nfe.signature.SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    nfe.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    const QByteArray completo = completar(gerar()).toUtf8();
    TDFeSSLXmlSignLibXml2 validador(nullptr);
    QString erro;
    EXPECT_TRUE(validador.Validar(completo, schemaNFe(), erro)) << erro.toStdString();
    const QString arquivo = artifactsDir("nfe-modelo") + "/" + chave + "-" + QString::fromLatin1(c.nome);
    // The file has to be written before SchemaConfere, which receives its path and not the bytes.
    // The key in its name keeps the two cases apart.
    writeFile(arquivo, completo);
    EXPECT_TRUE(SchemaConfere(arquivo, schemaNFe()));
}

// Test names may hold only letters, digits and underscores, so the name is cut to five characters
// before the dot: nfe55.xml gives nfe55 and nfce65.xml gives nfce6. A new file must differ from
// these within its first five characters.
INSTANTIATE_TEST_SUITE_P(NfeModelo, NFeGolden,
                         ::testing::Values(CasoGolden{"nfe55.xml", preencherNFe55,
                                                      "3524051122233300018155001000000123112345678"},
                                           CasoGolden{"nfce65.xml", preencherNFCe65,
                                                      "3524051122233300018165002000000045187654321"}),
                         [](const auto& info) { return std::string(info.param.nome).substr(0, 5); });

// ---- alerts: each case spoils one thing of the valid model-55 note and expects exactly these lines ----

struct CasoAlerta {
    const char* nome;
    // A std::function, so that lambdas taking the options as auto& and lambdas naming their type
    // both fit. It receives the note already filled and the writer's own options, both by
    // reference.
    std::function<void(TNFe&, TNFeXmlWriterOptions&)> estragar;
    // Expected texts in UTF-8 and in the order the writer raises them. An empty list states that
    // the change must raise no alert.
    std::vector<const char*> alertas;
};

void PrintTo(const CasoAlerta& c, std::ostream* os) {
    *os << c.nome;
}

class NFeAlertas : public NFeXmlWriterTeste, public ::testing::WithParamInterface<CasoAlerta> {};

TEST_P(NFeAlertas, TextosDasAlertas) {
    const CasoAlerta& c = GetParam();
    preencherNFe55(nfe);
    // GetOptions gives access to the options the writer really uses, so a change made here takes
    // effect in the generation that follows.
    c.estragar(nfe, w.GetOptions());
    gerar();
    QStringList esperadas;
    for (const char* a : c.alertas)
        esperadas << QString::fromUtf8(a);
    // Comparing whole lists makes an extra, missing or reordered alert fail the case. %TAGNIVEL%
    // stands in the expected texts as it is, because the other marks of the default format are
    // filled in and this one comes out unreplaced.
    EXPECT_EQ(w.ListaDeAlertas, esperadas);
}

INSTANTIATE_TEST_SUITE_P(
    NfeModelo, NFeAlertas,
    ::testing::Values(
        CasoAlerta{
            "natOpVazia",
            [](TNFe& n, auto&) { n.Ide.natOp.clear(); },
            {"TAG:%TAGNIVEL% ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado."}},
        CasoAlerta{"cUF",
                   [](TNFe& n, auto&) { n.Ide.cUF = 34; },
                   {"TAG:%TAGNIVEL% ID:B02/cUF(Código IBGE da UF) - Conteúdo inválido."}},
        CasoAlerta{"cMunFG",
                   [](TNFe& n, auto&) { n.Ide.cMunFG = 3550309; },
                   {"TAG:%TAGNIVEL% ID:B12/cMunFG(Código do Município FG) - Conteúdo inválido."}},
        CasoAlerta{
            "cMunFGIBS",
            [](TNFe& n, auto&) { n.Ide.cMunFGIBS = 1234567; },
            {"TAG:%TAGNIVEL% ID:B12/cMunFGIBS(Código do Município de consumo, fato gerador do IBS / CBS) - "
             "Conteúdo inválido."}},
        CasoAlerta{
            "refNFe",
            [](TNFe& n, auto&) { n.Ide.NFref.GetItem(0)->refNFe.chop(1); },
            {"TAG:%TAGNIVEL% ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - Tamanho menor que o "
             "mínimo "
             "permitido [3524031122233300018155001000000099112345678].",
             "TAG:%TAGNIVEL% ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."}},
        CasoAlerta{"refNF",
                   [](TNFe& n, auto&) {
                       TRefNF& r = n.Ide.NFref.New()->RefNF;
                       // Two faults in one reference: 2413 has month 13, and 55 is not accepted as
                       // the model here. The alerts come in the order of the fields, AAMM first.
                       // The valid refNFe of the base note stays beside it and raises nothing.
                       r = {35, QStringLiteral("2413"), QStringLiteral("11222333000181"), 55, 1, 10};
                   },
                   {"TAG:%TAGNIVEL% ID:B16/AAMM(Ano e Mês) - Periodo inválido.",
                    "TAG:%TAGNIVEL% ID:B18/mod(Modelo do Documento Fiscal) - Modelo de documento inválido."}},
        CasoAlerta{
            "refCTe",
            [](TNFe& n, auto&) { n.Ide.NFref.New()->refCTe = QString(44, u'1'); },
            {"TAG:%TAGNIVEL% ID:B20i/refCTe(Chave de acesso do CT-e referenciado) - Conteúdo inválido."}},
        CasoAlerta{"NFrefAcimaDe999",
                   [](TNFe& n, auto&) {
                       // The base note already has one reference, so 999 more make 1000, one over
                       // the limit. Each key is valid, which leaves the count as the only alert.
                       for (int i = 0; i < 999; ++i)
                           n.Ide.NFref.New()->refNFe = chaveRef();
                   },
                   {"TAG:%TAGNIVEL% ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de ocorrências "
                    "maior que o "
                    "máximo permitido - Máximo 999."}},
        CasoAlerta{"autXMLAcimaDe10",
                   [](TNFe& n, auto&) {
                       // Ten more on top of the one in the base note make 11, one over the limit
                       // of 10.
                       for (int i = 0; i < 10; ++i)
                           n.autXML.New()->CNPJCPF = QStringLiteral("11444777000161");
                   },
                   {"TAG:%TAGNIVEL% ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - "
                    "Máximo 10."}},
        CasoAlerta{"emitCNPJ",
                   [](TNFe& n, auto&) { n.Emit.CNPJCPF = QStringLiteral("11222333000182"); },
                   {"TAG:%TAGNIVEL% ID:C02/CNPJ(CNPJ) - Conteúdo inválido."}},
        CasoAlerta{"emitIEVaziaConferida",
                   [](TNFe& n, TNFeXmlWriterOptions& o) {
                       n.Emit.IE.clear();
                       // The check is off by default, and the base note's expected alerts do not
                       // depend on it. Turning it on is what makes the empty IE an error here.
                       o.ConferirIE = true;
                   },
                   {"TAG:%TAGNIVEL% ID:C17/IE(Inscrição Estadual) - Nenhum valor informado."}},
        CasoAlerta{"emitIEInvalidaConferida",
                   [](TNFe& n, TNFeXmlWriterOptions& o) {
                       // The valid number ends in 4; only the last digit is changed. The next case
                       // uses the same number without the check and expects no alert.
                       n.Emit.IE = QStringLiteral("110042490115");
                       o.ConferirIE = true;
                   },
                   {"TAG:%TAGNIVEL% ID:C17/IE(Inscrição Estadual) - Conteúdo inválido."}},
        CasoAlerta{"emitIEInvalidaSemConferir",
                   [](TNFe& n, auto&) { n.Emit.IE = QStringLiteral("110042490115"); },
                   {}},
        CasoAlerta{"destIEInvalidaConferida",
                   [](TNFe& n, TNFeXmlWriterOptions& o) {
                       n.Dest.indIEDest = TindIEDest::inContribuinte;
                       n.Dest.IE = QStringLiteral("110042490115");
                       o.ConferirIE = true;
                   },
                   {"TAG:%TAGNIVEL% ID:E17/IE(Inscrição Estadual) - Conteúdo inválido."}},
        // Blanks are a registration given, written empty and refused by the check.
        CasoAlerta{"destIEEmBrancoConferida",
                   [](TNFe& n, TNFeXmlWriterOptions& o) {
                       // The recipient has to be a contributor here, since the base note's
                       // recipient is not one.
                       n.Dest.indIEDest = TindIEDest::inContribuinte;
                       n.Dest.IE = QStringLiteral("   ");
                       o.ConferirIE = true;
                   },
                   {"TAG:%TAGNIVEL% ID:E17/IE(Inscrição Estadual) - Conteúdo inválido."}},
        CasoAlerta{"destISUFConferida",
                   [](TNFe& n, TNFeXmlWriterOptions& o) {
                       n.Dest.ISUF = QStringLiteral("123456789");
                       o.ConferirIE = true;
                   },
                   {"TAG:%TAGNIVEL% ID:E18/ISUF(Inscrição na SUFRAMA) - Conteúdo inválido."}},
        CasoAlerta{"destUF",
                   [](TNFe& n, auto&) { n.Dest.EnderDest.UF = QStringLiteral("XX"); },
                   {"TAG:%TAGNIVEL% ID:E12/UF(Sigla da UF) - Conteúdo inválido."}},
        CasoAlerta{
            "emitXBairroCurto", [](TNFe& n, auto&) { n.Emit.EnderEmit.xBairro = QStringLiteral("A"); }, {}},
        CasoAlerta{
            "emitXNomeLongo",
            [](TNFe& n, auto&) { n.Emit.xNome = QString(61, u'A'); },
            {"TAG:%TAGNIVEL% ID:C03/xNome(Razão social ou Nome) - Tamanho maior que o máximo permitido "
             "[AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA]."}},
        CasoAlerta{"retiradaSemPais",
                   [](TNFe& n, auto&) {
                       // The pickup country is left alone on purpose: a new note has 0 there, and
                       // that is the invalid value the alert reports. The other address fields are
                       // valid so that they add no alerts.
                       n.Retirada.xLgr = QStringLiteral("RUA A");
                       n.Retirada.nro = QStringLiteral("1");
                       n.Retirada.xBairro = QStringLiteral("B");
                       // Its town keeps it in Brazil; only the missing country is told.
                       n.Retirada.cMun = 3548500;
                       n.Retirada.xMun = QStringLiteral("SANTOS");
                       n.Retirada.UF = QStringLiteral("SP");
                   },
                   {"TAG:%TAGNIVEL% ID:F11/cPais(Código do País) - Conteúdo inválido."}},
        CasoAlerta{"avulsaUF",
                   [](TNFe& n, auto&) {
                       // The other fields of the group are filled so that the state ZZ is the only
                       // thing left to report.
                       TAvulsa& a = n.Avulsa;
                       a.CNPJ = QStringLiteral("11444777000161");
                       a.xOrgao = QStringLiteral("SEFAZ");
                       a.matr = QStringLiteral("123");
                       a.xAgente = QStringLiteral("AGENTE");
                       a.UF = QStringLiteral("ZZ");
                       a.repEmi = QStringLiteral("REPARTICAO");
                   },
                   {"TAG:%TAGNIVEL% ID:D07/UF(Sigla da UF) - Conteúdo inválido."}},
        CasoAlerta{"qrCodeCurto",
                   [](TNFe& n, auto&) {
                       // The text has 13 characters, under the minimum, and is repeated in
                       // brackets by the alert. The note is a model-55 one, so the QR code is
                       // checked there too once it is filled. The consultation address is given as
                       // well, and only the length is reported.
                       n.infNFeSupl.qrCode = QStringLiteral("http://x/?p=1");
                       n.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
                   },
                   {"TAG:%TAGNIVEL% ID:ZX02/qrCode(Texto com o QR-Code impresso no DANFE NFC-e.) - Tamanho "
                    "menor que o "
                    "mínimo permitido [http://x/?p=1]."}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- the frame's choices ----

TEST_F(NFeXmlWriterTeste, ComProtocoloARaizEhNfeProc) {
    // Filling the protocol is what changes the root from NFe to nfeProc. The protocol's key and
    // digest are left unset on purpose, to show that they come out as empty elements and are not
    // taken from the note.
    preencherNFe55(nfe);
    nfe.procNFe.tpAmb = TMcTipoAmbiente::taHomologacao;
    nfe.procNFe.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    nfe.procNFe.dhRecbto = dh(2024, 5, 10, 14, 31, 2);
    nfe.procNFe.nProt = QStringLiteral("135240000012345");
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    const QString xml = gerar();
    EXPECT_TRUE(xml.startsWith(
        QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe xmlns=")));
    // Texts as they are, empty ones as empty elements.
    EXPECT_TRUE(xml.endsWith(QStringLiteral(
        "</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
        "<chNFe></chNFe><dhRecbto>2024-05-10T14:31:02-03:00</dhRecbto><nProt>135240000012345</nProt>"
        "<digVal></digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
        "</protNFe></nfeProc>")))
        << xml.toStdString();
}

TEST_F(NFeXmlWriterTeste, CodigoNumericoSorteadoFicaNaNotaENaChave) {
    preencherNFe55(nfe);
    // Zero means that no code was given, so the writer draws one. The code is random, hence the
    // test checks relations between key and note instead of fixed digits.
    nfe.Ide.cNF = 0;
    gerar();
    const QString chave = w.ChaveNFe;
    // Stops the test here if the size is wrong, because the checks below cut the key by position.
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chaveComDigito(chave.left(43)), chave);
    EXPECT_NE(nfe.Ide.cNF, 0);
    // Positions 35 to 42 of the key hold the code in eight digits padded with zeros: a code of
    // 1234 would appear as 00001234.
    EXPECT_EQ(chave.mid(35, 8), QStringLiteral("%1").arg(nfe.Ide.cNF, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(nfe.Ide.cDV, chave.right(1).toInt());
    EXPECT_EQ(nfe.infNFe.ID, "NFe" + chave);
    gerar();
    EXPECT_EQ(w.ChaveNFe, chave); // the drawn code stays in the note
}

TEST_F(NFeXmlWriterTeste, AvulsaDaOCNPJDaChave) {
    preencherNFe55(nfe);
    nfe.Avulsa.CNPJ = QStringLiteral("11444777000161");
    const QString xml = gerar();
    // The CNPJ starts at position 6, after two digits of state and four of year and month. The
    // issuer's own CNPJ is still 11222333000181 in the note, so this shows that the Avulsa one
    // takes precedence in the key.
    EXPECT_EQ(w.ChaveNFe.mid(6, 14), QStringLiteral("11444777000161"));
    EXPECT_TRUE(xml.contains(QStringLiteral("</emit><avulsa><CNPJ>11444777000161</CNPJ>")));
}

TEST_F(NFeXmlWriterTeste, DestinatarioDaNFCe) {
    preencherNFCe65(nfe);
    // The same note is generated three times, with the recipient growing step by step. With
    // nothing filled, the group is left out altogether.
    EXPECT_FALSE(gerar().contains(QStringLiteral("<dest>")));
    nfe.Dest.EnderDest.UF = QStringLiteral("EX");
    // A foreign buyer without documents: nothing of the document is required in an NFC-e.
    EXPECT_TRUE(gerar().contains(QStringLiteral("</emit><dest><indIEDest>1</indIEDest></dest>")));
    // The state must be cleared first, otherwise the recipient would still count as foreign and
    // the CPF would not be tested as a domestic one.
    nfe.Dest.EnderDest.UF.clear();
    nfe.Dest.CNPJCPF = QStringLiteral("12345678909");
    nfe.Dest.xNome = QStringLiteral("JOSE");
    // Production keeps the name; an NFC-e recipient without street has no address, and no alert of it.
    EXPECT_TRUE(gerar().contains(
        QStringLiteral("<dest><CPF>12345678909</CPF><xNome>JOSE</xNome><indIEDest>1</indIEDest></dest>")));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
}

TEST_F(NFeXmlWriterTeste, DestinatarioEstrangeiro) {
    preencherNFe55(nfe);
    // A country other than 1058 makes the recipient foreign. The base note's CPF, town and state
    // are still filled, and the writer must replace them with an empty idEstrangeiro, 9999999,
    // EXTERIOR and EX, while the CEP is kept.
    nfe.Dest.EnderDest.cPais = 249;
    nfe.Dest.EnderDest.xPais = QStringLiteral("ESTADOS UNIDOS");
    const QString xml = gerar();
    EXPECT_TRUE(xml.contains(QStringLiteral("<dest><idEstrangeiro></idEstrangeiro><xNome>")));
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><CEP>01310100</CEP>"
                                    "<cPais>249</cPais><xPais>ESTADOS UNIDOS</xPais>")));
    // The homologation notice is written into the note, not only into the XML, so the typed name
    // is lost after generating.
    EXPECT_EQ(nfe.Dest.xNome, QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
}

TEST_F(NFeXmlWriterTeste, QrCodeSemParametroVaiEmCDataEUrlChaveSoNa400) {
    preencherNFCe65(nfe);
    // The address separates its parameters with ampersands, which cannot stand bare in XML text;
    // the CDATA section lets the address appear unescaped.
    nfe.infNFeSupl.qrCode =
        QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?chNFe=1&nVersao=100&x=") +
        QString(20, u'a');
    EXPECT_TRUE(
        gerar().contains(QStringLiteral("<qrCode><![CDATA[https://www.nfce.fazenda.sp.gov.br/qrcode?chNFe=1&"
                                        "nVersao=100&x=aaaaaaaaaaaaaaaaaaaa]]></qrCode><urlChave>")));
    // The consultation address is still filled in the note, so its absence from the 3.10 document
    // comes from the layout version alone.
    nfe.infNFe.versao = 3.10;
    const QString xml = gerar();
    EXPECT_TRUE(xml.contains(QStringLiteral("]]></qrCode></infNFeSupl>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("urlChave")));
}

// One row pairs a mode with whether the note has signature values, and says whether the group must
// appear in the XML.
struct CasoAssinatura {
    TGerarGrupoAssinatura modo;
    bool assinada;
    bool escreve;
};

TEST_F(NFeXmlWriterTeste, GrupoDaAssinatura) {
    const CasoAssinatura casos[] = {
        {TGerarGrupoAssinatura::ggaSeAssinada, false, false},
        {TGerarGrupoAssinatura::ggaSeAssinada, true, true},
        {TGerarGrupoAssinatura::ggaSempre, false, true},
        {TGerarGrupoAssinatura::ggaNunca, true, false},
        {TGerarGrupoAssinatura::ggaSeNaoAssinada, false, true},
        {TGerarGrupoAssinatura::ggaSeNaoAssinada, true, false},
    };
    preencherNFe55(nfe);
    for (const auto& c : casos) {
        w.GetOptions().GerarGrupoAssinatura = c.modo;
        // The note and writer are shared by the six rows, so the three values are set or cleared
        // each time; otherwise a signed row would leave its values to the next one.
        nfe.signature.DigestValue = c.assinada ? QStringLiteral("ZGln") : QString();
        nfe.signature.SignatureValue = c.assinada ? QStringLiteral("c2ln") : QString();
        nfe.signature.X509Certificate = c.assinada ? QStringLiteral("Y2Vy") : QString();
        const QString xml = gerar();
        // The ID is filled by generation, so it is read only after gerar has run. Looking for the
        // reference to it recognises the group even when its values are empty.
        EXPECT_EQ(xml.contains(QStringLiteral("<Reference URI=\"#") + nfe.infNFe.ID + u'"'), c.escreve)
            << int(c.modo) << " " << c.assinada;
        // What the note keeps as its signed text without parsing it: an empty group is no signature.
        EXPECT_EQ(w.AssinaturaEscrita, c.escreve && c.assinada) << int(c.modo) << " " << c.assinada;
    }
}

TEST_F(NFeXmlWriterTeste, Leiaute200) {
    preencherNFe55(nfe);
    nfe.infNFe.versao = 2.00;
    // In layout 2.00 the exit date and the exit hour are separate elements, and the hour is taken
    // from this field. The dates are written without time or offset.
    nfe.Ide.hSaiEnt = dh(2024, 5, 10, 15, 0, 0);
    // Repeats the filler's value so that the later check of inContribuinte plainly shows a change
    // made by the writer.
    nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    const QString xml = gerar();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<indPag>0</indPag><mod>55</mod><serie>1</serie><nNF>123</nNF><dEmi>2024-05-10</"
        "dEmi><dSaiEnt>2024-05-10"
        "</dSaiEnt><hSaiEnt>15:00:00</hSaiEnt><tpNF>1</tpNF><cMunFG>3550308</cMunFG><NFref><refNFe>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<finNFe>1</finNFe><procEmi>0</procEmi>")));
    // Below 3.00 the recipient's IE is always written, and below 3.10 it counts as a contributor.
    EXPECT_TRUE(xml.contains(QStringLiteral("</enderDest><IE></IE><email>")));
    EXPECT_EQ(nfe.Dest.indIEDest, TindIEDest::inContribuinte);
    EXPECT_FALSE(xml.contains(QStringLiteral("indIEDest")));
}

TEST_F(NFeXmlWriterTeste, Leiaute310) {
    preencherNFe55(nfe);
    nfe.infNFe.versao = 3.10;
    // Zero is the origin of TDateTime, 30 December 1899 at midnight, which explains the date
    // expected below.
    nfe.Ide.dhCont = 0;
    nfe.Ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ");
    const QString xml = gerar();
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><indPag>0</indPag>")));
    // No intermediary below 4.00; the contingency date is written even when it is empty.
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<indPres>1</indPres><procEmi>0</procEmi><verProc>Mercanta 1.0</verProc>"
                                    "<dhCont>1899-12-30T00:00:00-03:00</dhCont><xJust>SEM COMUNICACAO COM A "
                                    "SEFAZ</xJust><NFref>")))
        << xml.toStdString();
    // From 3.10 on the recipient's indicator is written and kept as given, unlike in the 2.00
    // test, where it is turned into a contributor.
    EXPECT_TRUE(xml.contains(QStringLiteral("<indIEDest>9</indIEDest>")));
}

TEST_F(NFeXmlWriterTeste, NotasDeDebitoECredito) {
    preencherNFe55(nfe);
    nfe.Ide.finNFe = TpcnFinalidadeNFe::fnDebito;
    nfe.Ide.tpNFDebito = TtpNFDebito::tdMultaJuros;
    // Both types are filled at once, so the test shows that finNFe decides which one is written:
    // finality 6 takes only the debit type and finality 5 only the credit type.
    nfe.Ide.tpNFCredito = TtpNFCredito::tcRetorno;
    EXPECT_TRUE(gerar().contains(QStringLiteral("<finNFe>6</finNFe><tpNFDebito>04</tpNFDebito><indFinal>")));
    nfe.Ide.finNFe = TpcnFinalidadeNFe::fnCredito;
    EXPECT_TRUE(
        gerar().contains(QStringLiteral("<finNFe>5</finNFe><tpNFCredito>03</tpNFCredito><indFinal>")));
}

TEST_F(NFeXmlWriterTeste, RetiradaEstrangeiraEEnderecoComZeros) {
    preencherNFe55(nfe);
    // Short numbers are padded to three digits: 7 becomes 007, and the issuer's 100 stays as it
    // is.
    w.GetOptions().CompletarNumeroEndereco = true;
    nfe.Emit.EnderEmit.cPais = 249; // the issuer's country is always Brazil
    nfe.Retirada.CNPJCPF = QStringLiteral("123.456.789-09");
    nfe.Retirada.cPais = 249; // a pickup abroad by its country
    nfe.Retirada.xLgr = QStringLiteral("RUA A");
    nfe.Retirada.nro = QStringLiteral("7");
    nfe.Retirada.xBairro = QStringLiteral("B");
    // The mask is removed on writing, which gives 110042490114.
    nfe.Retirada.IE = QStringLiteral("11.004.249-0114");
    const QString xml = gerar();
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO "
                                    "PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais>")));
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<retirada><CPF>12345678909</CPF><xLgr>RUA A</xLgr><nro>007</nro>"
                                    "<xBairro>B</xBairro><cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"
                                    "<cPais>249</cPais><IE>110042490114</IE></retirada>")))
        << xml.toStdString();
}

TEST_F(NFeXmlWriterTeste, MunicipiosNormatizados) {
    TempDir pasta;
    // The table has a header line and then code, name, numeric state and state letters, separated
    // by semicolons. The option below takes the folder, so the file must carry this exact name.
    writeFile(pasta.file(QStringLiteral("McIBGE.txt")),
              "codigo;nome;uf;sigla\n3550308;SAO PAULO;35;SP\n3548500;SANTOS;35;SP\n");
    preencherNFe55(nfe);
    w.GetOptions().NormatizarMunicipios = true;
    w.GetOptions().PathArquivoMunicipios = pasta.path();
    // The two gaps test both directions: the recipient has a name and no code, so SAO PAULO in SP
    // gives 3550308, and the delivery place has a code and no name, so 3548500 gives SANTOS.
    nfe.Dest.EnderDest.cMun = 0;
    nfe.Entrega.xMun.clear();
    const QString xml = gerar();
    EXPECT_TRUE(xml.contains(QStringLiteral("<xBairro>BELA VISTA</xBairro><cMun>3550308</cMun>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cMun>3548500</cMun><xMun>SANTOS</xMun><UF>SP</UF>")));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
}

// With offsets by state, dhEmi takes the offset of the issuer's state (cUF) at that moment.
TEST_F(NFeXmlWriterTeste, DataHoraComOFusoDoEstado) {
    // The mode belongs to a shared configuration and not to the writer's options, so it is set
    // before the first generation.
    TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzPCN);
    preencherNFe55(nfe);
    EXPECT_TRUE(gerar().contains(QStringLiteral("<dhEmi>2024-05-10T14:30:00-03:00</dhEmi>")));
    // State and town change together because the town code begins with the state's: 5103403 with
    // 51. The clock time stays at 14:30 and only the offset moves, so the moment is written
    // differently and not converted.
    nfe.Ide.cUF = 51; // Mato Grosso
    nfe.Ide.cMunFG = 5103403;
    EXPECT_TRUE(gerar().contains(QStringLiteral("<dhEmi>2024-05-10T14:30:00-04:00</dhEmi>")));
}

// Fixes the defaults that the other tests lean on: the pickup country 0 behind the missing-country
// alert, version 0, which the fillers must replace, and the IE check switched off.
TEST_F(NFeXmlWriterTeste, DocumentoNovoComPadroes) {
    TNFe n;
    EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(n.Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(n.Retirada.cPais, 0);
    EXPECT_EQ(n.Emit.CRT, TpcnCRT::crt3);
    EXPECT_EQ(n.infNFe.versao, 0);
    TNFeXmlWriter escritor(n);
    const auto& o = escritor.GetOptions();
    EXPECT_TRUE(o.IncluirIPINT);
    EXPECT_TRUE(o.CamposFatObrigatorios);
    EXPECT_FALSE(o.ConferirIE);
    EXPECT_EQ(o.GerarGrupoAssinatura, TGerarGrupoAssinatura::ggaSeAssinada);
    EXPECT_EQ(o.FormatoAlerta, QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
}

} // namespace
