// The two consultation requests: the exact text of each, the identity element by the number of digits,
// the key refused unless it is 44 digits, and both requests valid against the official schemas.
#include "dfe/util/DFeUtil.h"
#include "mdfe/services/McMDFeConsultas.h"
#include "mdfe/services/McMDFeException.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace mdfe;
using namespace testsupport;

namespace {

// Fills the public fields of each request object, calls GerarXML and compares the whole string, so
// element order, namespace and version count as much as the values. Valid requests are then
// written to disk and checked against their schemas by conferirSchema. The constant below is one
// well-formed key, from which the refused ones are made by small edits.
const QString kChave =
    MontarChaveAcesso(35, QStringLiteral("11222333000181"), 1, QDate(2026, 3, 10), 4321, 1, 12345678, 58);

// The schema check takes a file, so the text is saved first, in UTF-8 because one of the requests
// contains the letter Ã.
void conferirSchema(const QString& xml, const char* nome, const char* schema) {
    const QString arquivo = artifactsDir(QStringLiteral("mdfe")) + u'/' + QLatin1String(nome);
    writeFile(arquivo, xml.toUtf8());
    EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/mdfe/") + QLatin1String(schema)))
        << nome;
}

TEST(ConsultasMDFe, SituacaoPelaChave) {
    TConsSitMDFe c;
    c.tpAmb = TMcTipoAmbiente::taHomologacao;
    c.chMDFe = kChave;
    c.Versao = QStringLiteral("3.00");
    const QString xml = c.GerarXML();
    EXPECT_EQ(xml,
              QStringLiteral("<consSitMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                             "<tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chMDFe>") +
                  kChave + QStringLiteral("</chMDFe></consSitMDFe>"));
    conferirSchema(xml, "consSitMDFe.xml", "consSitMDFe_v3.00.xsd");

    // Anything but 44 digits never reaches the message.
    for (const QString& chave :
         {QString(), kChave.left(43), kChave + u'1', QString(kChave).replace(0, 1, u'a'),
          kChave.left(40) + QStringLiteral("</a>"), u' ' + kChave}) {
        // Only the key changes between attempts, so the refusal can have no other cause. 43 and 45
        // digits fail on length, but 40 digits followed by the four characters of </a> make
        // exactly 44, so the content must be checked as well.
        c.chMDFe = chave;
        try {
            c.GerarXML();
            ADD_FAILURE() << chave.toStdString();
        } catch (const EMcMDFeException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Chave do MDF-e inválida")))
                << e.Message().toStdString();
        }
    }
}

TEST(ConsultasMDFe, NaoEncerradosPorCNPJouCPF) {
    struct Caso {
        const char* entrada;
        const char* identidade;
    };
    // Punctuation is dropped and letters raised before the length is measured: 11.222.333/0001-81
    // has 18 characters, 14 remain, and it becomes a CNPJ. In the same way <x>& shrinks to X, so
    // no markup from the entry reaches the XML.
    const Caso casos[] = {
        {"11222333000181", "<CNPJ>11222333000181</CNPJ>"},
        {"11.222.333/0001-81", "<CNPJ>11222333000181</CNPJ>"},
        {"52998224725", "<CPF>52998224725</CPF>"},
        {"12.ABC.345/01DE-35", "<CNPJ>12ABC34501DE35</CNPJ>"},
        // Exactly 14 characters are a CNPJ; every other length, 13 and 15 digits included, a CPF, as an
        // event's author is written: the authority's answer tells the fault.
        {"1122233300018", "<CPF>1122233300018</CPF>"},
        {"112223330001811", "<CPF>112223330001811</CPF>"},
        {"11.222.333/0001-8", "<CPF>1122233300018</CPF>"},
        {"12.ABC.345/01DE-9", "<CPF>12ABC34501DE9</CPF>"},
        {"", "<CPF></CPF>"},
        {"<x>&", "<CPF>X</CPF>"},
    };
    for (const Caso& c : casos) {
        TConsMDFeNaoEnc n;
        n.tpAmb = TMcTipoAmbiente::taProducao;
        n.CNPJCPF = QString::fromLatin1(c.entrada);
        n.Versao = QStringLiteral("3.00");
        EXPECT_EQ(
            n.GerarXML(),
            QStringLiteral("<consMDFeNaoEnc xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                           "<tpAmb>1</tpAmb><xServ>CONSULTAR NÃO ENCERRADOS</xServ>") +
                QLatin1String(c.identidade) + QStringLiteral("</consMDFeNaoEnc>"))
            << c.entrada;
    }
    // One valid entry for each branch goes to the schema, first the CNPJ and then, on the same
    // object, the CPF. The malformed entries above are compared as text only.
    TConsMDFeNaoEnc n;
    n.tpAmb = TMcTipoAmbiente::taHomologacao;
    n.Versao = QStringLiteral("3.00");
    n.CNPJCPF = QStringLiteral("11222333000181");
    conferirSchema(n.GerarXML(), "consMDFeNaoEnc-cnpj.xml", "consMDFeNaoEnc_v3.00.xsd");
    n.CNPJCPF = QStringLiteral("52998224725");
    conferirSchema(n.GerarXML(), "consMDFeNaoEnc-cpf.xml", "consMDFeNaoEnc_v3.00.xsd");
}

} // namespace
