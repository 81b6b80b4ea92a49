// Every service request the NF-e stack writes, through the one message writer: normal input is valid
// in the official schema as it always was, and a value with &, < and " is escaped exactly once, so
// the authority reads back what the user typed (and, where the layout admits such text, the schema
// still accepts it).
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "dfe/mensagens/McDFeRetornos.h"
#include "dfe/mensagens/McDFeStatusServico.h"
#include "dfe/xml/McXmlDocument.h"
#include "nfe/model/McProcNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "nfe/services/eventos/McNFeMensagens.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nfe;
using namespace testsupport;

namespace {

// Each row of the table at the end goes twice through Mensagens::conferir, once with its usual
// value and once with kEspecial: the message is built, signed if the row asks for it, saved,
// parsed and its field compared. The test body then works on the saved files, searching one for
// the escapes and validating against the schema. Two separate tests cover the status request,
// compared as a whole, and nfeProc, which joins XML that is already written and must leave it
// untouched.
const QString kAtributoNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// A full key of 44 digits, since the schemas check its form. It carries the same state 35 and CNPJ
// 11222333000181 as the other samples here.
const QString kChave = QStringLiteral("35260311222333000181550010000001231123456780");
const QString kEspecial = QStringLiteral("Falha & erro <no> \"sistema\" local");

// One row of the table: how to build a message, where its free value ends up and what the schema
// can say about it.
struct CasoMensagem {
    const char* nome;
    // The message with `valor` in its free field, and the field's element.
    std::function<QString(const QString& valor)> gerar;
    // Local name, without prefix, because lido compares it that way.
    const char* campo;
    QString normal;  // the field's usual value
    const char* xsd; // empty: the message has no schema of its own
    // The signing element pair when the layout signs the message (the schema wants the signature).
    const char* raizAssinada = nullptr;
    // Read only when raizAssinada is set, so the two are given together: inutNFe is the root and
    // infInut the part signed.
    const char* assinado = nullptr;
    // Stays false for fields such as a key, whose form the schema fixes and kEspecial breaks. It
    // has no effect when xsd is empty.
    bool esquemaAceitaEspecial = false;
};

// GoogleTest finds this by the argument's namespace and prints the row's name in place of the raw
// bytes of the struct, so it must stay in the same namespace as CasoMensagem.
void PrintTo(const CasoMensagem& c, std::ostream* os) {
    *os << c.nome;
}

// Cuts the text after the declaration's closing mark, so "<?xml version="1.0"?><a/>" becomes
// "<a/>". Text without a declaration is only trimmed.
QString semDeclaracao(QString xml) {
    if (xml.startsWith(QStringLiteral("<?xml")))
        xml = xml.mid(xml.indexOf(QStringLiteral("?>")) + 2);
    return xml.trimmed();
}

// The text of the first element of that local name anywhere below the root.
QString lido(const TMcXmlNode* no, const QString& nome) {
    for (const auto& f : no->Children()) {
        if (f->GetLocalName() == nome)
            return f->GetContent();
        const QString r = lido(f.get(), nome);
        // Null means not found, so the search goes on to the next sibling. Testing for empty
        // instead would also pass over an element that was found without text.
        if (!r.isNull())
            return r;
    }
    return QString();
}

class Mensagens : public ::testing::TestWithParam<CasoMensagem> {
  protected:
    // A member, so it lives from before each test body until after it. The protNFe row builds its
    // date from local time.
    FusoFixo fuso;
    // Builds one message, saves it and checks that a parser reads the value back unchanged. It
    // returns the path, because the caller's checks run on the file.
    QString conferir(const CasoMensagem& c, const QString& valor, const QString& sufixo) {
        QString xml = c.gerar(valor);
        if (c.raizAssinada) {
            // Created at the first signed row and kept for later calls, so the signing setup is
            // not repeated.
            static auto ssl = FacadeTeste();
            xml = semDeclaracao(QString::fromUtf8(ssl->Assinar(
                xml.toUtf8(), QString::fromLatin1(c.raizAssinada), QString::fromLatin1(c.assinado))));
        }
        // The suffix keeps the two runs of a row apart: inutNFe.xml and inutNFe-escapada.xml.
        const QString arquivo = artifactsDir(QStringLiteral("soap/mensagens")) + u'/' +
                                QString::fromLatin1(c.nome) + sufixo + QStringLiteral(".xml");
        writeFile(arquivo, xml.toUtf8());
        TMcXmlDocument doc;
        doc.LoadFromXml(xml);
        // A value escaped twice would come back here with "&amp;" still in it. EXPECT is used
        // since ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(lido(doc.Root(), QString::fromLatin1(c.campo)), valor) << xml.toStdString();
        return arquivo;
    }
};

TEST_P(Mensagens, NormalValidaEEspecialEscapadaUmaVez) {
    const CasoMensagem& c = GetParam();
    const QString normal = conferir(c, c.normal, QString());
    const QString especial = conferir(c, kEspecial, QStringLiteral("-escapada"));
    const QString texto = QString::fromUtf8(readFile(especial));
    // Looks at the raw text, as the parsed value does not show how it was written. Within element
    // text the quotes may stay as they are; the ampersand and the angle brackets are escaped.
    EXPECT_TRUE(texto.contains(QStringLiteral("Falha &amp; erro &lt;no&gt; \"sistema\" local")))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("&amp;amp;")));
    // Rows without a schema end here, with the escaping checked but no validation.
    if (*c.xsd) {
        const QString xsd = schemasDir() + QStringLiteral("/nfe/") + QString::fromLatin1(c.xsd);
        EXPECT_TRUE(SchemaConfere(normal, xsd));
        // The escaped text is validated only where the field admits free text; a key holding those
        // characters would be refused for its form, which says nothing about escaping.
        if (c.esquemaAceitaEspecial) {
            EXPECT_TRUE(SchemaConfere(especial, xsd));
        }
    }
}

// Everything but the justification is fixed and fits the schema, so the outcome depends on that
// one field. The result is still unsigned; conferir signs it, as the schema wants the signature.
QString inutilizacao(const QString& justificativa) {
    TinutNFe i;
    i.tpAmb = TMcTipoAmbiente::taHomologacao;
    i.cUF = 35;
    i.ano = 2026;
    i.CNPJ = QStringLiteral("11222333000181");
    i.Modelo = 55;
    i.Serie = 1;
    i.nNFIni = 10;
    i.nNFFin = 12;
    i.xJust = justificativa;
    i.Versao = QStringLiteral("4.00");
    return i.GerarXML();
}

// Protocol fields with the reason as the one free value. The row that uses them has no schema, so
// a short text such as "abc=" is enough for the digest.
dfe::TCamposProtocolo protocolo(const QString& motivo) {
    dfe::TCamposProtocolo p;
    p.tpAmb = TMcTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("SP_NFE_PL_009");
    p.chDFe = kChave;
    p.dhRecbto = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    p.nProt = QStringLiteral("135260000000001");
    p.digVal = QStringLiteral("abc=");
    p.cStat = 100;
    p.xMotivo = motivo;
    return p;
}

// The last argument turns each row's name into the test's name, so names must be unique and made
// of letters, digits or underscores. They name the saved files too.
INSTANTIATE_TEST_SUITE_P(
    Pedidos, Mensagens,
    ::testing::Values(CasoMensagem{"consSitNFe",
                                   [](const QString& v) {
                                       TConsSitNFe c;
                                       c.chNFe = v;
                                       c.Versao = QStringLiteral("4.00");
                                       return c.GerarXML();
                                   },
                                   "chNFe", kChave, "consSitNFe_v4.00.xsd"},
                      CasoMensagem{"inutNFe", inutilizacao, "xJust",
                                   QStringLiteral("Numeracao pulada por falha"), "inutNFe_v4.00.xsd",
                                   "inutNFe", "infInut", true},
                      CasoMensagem{"ConsCad",
                                   [](const QString& v) {
                                       TConsCad c;
                                       c.UF = QStringLiteral("SP");
                                       c.IE = v;
                                       c.Versao = QStringLiteral("2.00");
                                       return c.GerarXML();
                                   },
                                   "IE", QStringLiteral("111222333444"), "consCad_v2.00.xsd"},
                      CasoMensagem{"admCscNFCe",
                                   [](const QString& v) {
                                       // This row has no schema, so it is covered by the read back
                                       // and the escape checks alone.
                                       TAdmCSCNFCe a;
                                       a.Versao = QStringLiteral("1.00");
                                       a.raizCNPJ = QStringLiteral("11222333");
                                       a.indOp = TpcnIndOp::indOp3;
                                       a.idCsc = 1;
                                       a.codigoCsc = v;
                                       return a.GerarXML();
                                   },
                                   "codigoCsc", QStringLiteral("ABCDEF0123456789"), ""},
                      CasoMensagem{"distDFeInt",
                                   [](const QString& v) {
                                       // The element names are given at construction, so the value
                                       // put in chDFe is written as chNFe, the name this row looks
                                       // for.
                                       TDistDFeInt d(QStringLiteral("1.01"), kAtributoNs, {},
                                                     QStringLiteral("consChNFe"), QStringLiteral("chNFe"),
                                                     true);
                                       d.tpAmb = TMcTipoAmbiente::taHomologacao;
                                       d.cUFAutor = 35;
                                       d.CNPJCPF = QStringLiteral("11222333000181");
                                       d.chDFe = v;
                                       return d.GerarXML();
                                   },
                                   "chNFe", kChave, "distDFeInt_v1.01.xsd"},
                      CasoMensagem{"protNFe",
                                   [](const QString& v) {
                                       // Here the protocol is written from separate fields, so the
                                       // reason must be escaped. The nfeProc test below is the
                                       // opposite case, with a protocol that is already XML.
                                       dfe::TFormatoProc f;
                                       f.tagDFe = QStringLiteral("NFe");
                                       f.versao = QStringLiteral("4.00");
                                       return dfe::ProtocoloDosCampos(f, protocolo(v));
                                   },
                                   "xMotivo", QStringLiteral("Autorizado o uso da NF-e"), ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// The status request has no free text: it stays as it was and valid.
TEST(MensagensStatus, ConsStatServValido) {
    // The environment is not set here, so the 2 expected in tpAmb comes from the object's
    // construction.
    TConsStatServ s(QStringLiteral("4.00"), kAtributoNs, {}, true);
    s.cUF = 35;
    const QString xml = s.GerarXML();
    // Comparing the whole text also fixes the order of attributes and elements, which validation
    // alone would not do for attributes.
    EXPECT_EQ(xml, QStringLiteral("<consStatServ %1 versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
                                  "<xServ>STATUS</xServ></consStatServ>")
                       .arg(kAtributoNs));
    const QString arquivo =
        artifactsDir(QStringLiteral("soap/mensagens")) + QStringLiteral("/consStatServ.xml");
    writeFile(arquivo, xml.toUtf8());
    EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/nfe/consStatServ_v4.00.xsd")));
}

// The nfeProc keeps the signed note and the protocol as they stand, whatever they hold: a protocol
// whose text came escaped from the authority is not escaped again.
TEST(MensagensProc, NfeProcNaoEscapaDeNovo) {
    FusoFixo fuso;
    // The name is already escaped; escaping it again would turn "&amp;" into "&amp;amp;" and fail
    // the comparison below.
    const QString nfe = QStringLiteral("<NFe %1><infNFe Id=\"NFe%2\" versao=\"4.00\"><xNome>A &amp; B</xNome>"
                                       "</infNFe></NFe>")
                            .arg(kAtributoNs, kChave);
    TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.XML_NFe = nfe;
    // Mixes numeric references with a named one. Parsing this and writing it again could change
    // "&#231;" into the letter itself, so an exact match shows that the text was copied as it
    // stood.
    p.XML_Prot =
        QStringLiteral("<protNFe versao=\"4.00\"><infProt><xMotivo>Rejei&#231;&#227;o &amp; x</xMotivo>"
                       "</infProt></protNFe>");
    // Stops the test on failure, since without a result the comparison below has nothing to look
    // at.
    ASSERT_TRUE(p.GerarXML());
    EXPECT_EQ(p.Gerador.ArquivoFormatoXML,
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" %1>")
                      .arg(kAtributoNs) +
                  nfe + p.XML_Prot + QStringLiteral("</nfeProc>"));

    // A text without the NFe element makes no proc (the note keeps the XML it had).
    TProcNFe sem;
    sem.Versao = QStringLiteral("4.00");
    sem.XML_NFe = QStringLiteral("<outro/>");
    // A usable protocol, so the missing NFe element is the one reason left for the refusal.
    sem.XML_Prot = p.XML_Prot;
    EXPECT_FALSE(sem.GerarXML());
    // A refusal must leave no partial text behind that a caller could take for a finished nfeProc.
    EXPECT_TRUE(sem.Gerador.ArquivoFormatoXML.isEmpty());
}

} // namespace
