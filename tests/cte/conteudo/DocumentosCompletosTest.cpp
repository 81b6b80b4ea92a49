// Whole documents with every kind of content: one per transport mode, per CT-e type and per model,
// written, signed with the test certificate and checked by tools we did not write (xmllint against the
// official 4.00 schemas, the modal part against its own schema, xmlsec1 for the signature). The files
// stay under test-artifacts/cte/.
#include "cte/model/McCTeXmlWriter.h"
#include "dfe/util/DFeUtil.h"

#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QRegularExpression>

#include <vector>

#include <gtest/gtest.h>

using namespace cte;
using namespace testsupport;

namespace {

// Takes complete documents from filled TCTe to files that outside tools accept. Each row of kCasos
// goes through one parameterised test: TCTeXmlWriter must write it without alerts, the listed
// elements are looked for, and the text is signed, saved and checked. The part for the transport
// mode is then cut out of the signed text, saved beside it and validated alone. Files are written
// before the checks because those work on paths. A second test gives a CT-e OS texts made of
// blanks and compares the alert, the XML and the schema's verdict.
const QString kNsCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");

QString schemaCTe(const char* nome) {
    return schemasDir() + "/cte/" + QString::fromLatin1(nome);
}

struct CasoDocumento {
    // Ends up in the file name and, with hyphens turned into underscores, in the test name, so it
    // must be unique among the rows.
    const char* nome;
    void (*preencher)(TCTe&);
    const char* raiz;                   // root element, the one signed
    const char* schema;                 // envelope
    // When this is empty, schemaModal is not used and the second validation is skipped, as for the
    // complement, the GTV-e and the CT-e OS for values.
    const char* modal;                  // element of the modal part ("" when none is written)
    const char* schemaModal;            // its schema
    std::vector<const char*> presentes; // elements that must be written
    std::vector<const char*> ausentes;  // and those that must not
};

// GoogleTest finds this by argument lookup and prints the row by its name; otherwise it would dump
// the bytes of the struct.
void PrintTo(const CasoDocumento& c, std::ostream* os) {
    *os << c.nome;
}

class DocumentoCompleto : public ::testing::TestWithParam<CasoDocumento> {};

TEST_P(DocumentoCompleto, ValidaNosSchemasEAssinaturaConfere) {
    const CasoDocumento& caso = GetParam();
    // Must be alive before GerarXml runs, so the times in the document do not depend on the
    // machine's time zone.
    FusoFixo fuso;
    TCTe cte;
    caso.preencher(cte);
    TCTeXmlWriter w(cte);
    w.GerarXml();
    // A complete document must raise no alert. It is an EXPECT so that the file is still written
    // and can be looked at after a failure.
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = w.GetXml();

    // Looks for the name followed by ">" or a space, so that "det" is not found in "<detCont>" and
    // "infNFe" is not found in "<infNFeTranspParcial>".
    for (const char* tag : caso.presentes)
        EXPECT_TRUE(xml.contains(QStringLiteral("<%1>").arg(QLatin1String(tag))) ||
                    xml.contains(QStringLiteral("<%1 ").arg(QLatin1String(tag))))
            << tag << " ausente em\n"
            << xml.toStdString();
    for (const char* tag : caso.ausentes)
        EXPECT_FALSE(xml.contains(QStringLiteral("<%1>").arg(QLatin1String(tag))) ||
                     xml.contains(QStringLiteral("<%1 ").arg(QLatin1String(tag))))
            << tag << " presente em\n"
            << xml.toStdString();

    auto ssl = FacadeTeste();
    // The root is named for the signer, but the signature covers infCte, the element that
    // AssinaturaConfere is later told about.
    const QByteArray assinado =
        ssl->Assinar(xml.toUtf8(), QString::fromLatin1(caso.raiz), QStringLiteral("infCte"));
    // ChaveCTe is read after GerarXml, which settles it. The row name is added because documents
    // of two rows may share a key and would overwrite each other.
    const QString base =
        artifactsDir(QStringLiteral("cte")) + "/" + w.ChaveCTe + "-" + QString::fromLatin1(caso.nome);
    writeFile(base + ".xml", assinado);
    EXPECT_TRUE(SchemaConfere(base + ".xml", schemaCTe(caso.schema)));
    EXPECT_TRUE(AssinaturaConfere(base + ".xml", {QStringLiteral("infCte")}, kNsCTe));

    // The first character of an empty text is zero, so rows without a modal part stop here.
    if (*caso.modal) {
        // The envelope takes the modal part as any element: it has a schema of its own.
        const QString parte =
            ExtrairElementoComNameSpace(QString::fromUtf8(assinado), QString::fromLatin1(caso.modal), kNsCTe);
        // Without the part there is nothing to validate: going on would save an empty file and
        // blur a missing element into a schema error. The namespace is passed to the cut because
        // the part inherits it from the root and must carry it when it stands alone.
        ASSERT_FALSE(parte.isEmpty()) << caso.modal;
        writeFile(base + "-" + QString::fromLatin1(caso.modal) + ".xml", parte.toUtf8());
        EXPECT_TRUE(SchemaConfere(base + "-" + QString::fromLatin1(caso.modal) + ".xml",
                                  schemaCTe(caso.schemaModal)));
    }
}

// In each row the first list shows that the filler reached the optional groups, and the second
// that groups of another type or mode stay out. A new row needs a filler that leaves no alerts,
// since the test refuses them.
const CasoDocumento kCasos[] = {
    {"rodoviario",
     conteudo::PreencherRodoviario,
     "CTe",
     "cte_v4.00.xsd",
     "rodo",
     "cteModalRodoviario_v4.00.xsd",
     {"infCTeNorm", "infCarga", "infQ", "vCargaAverb", "infDoc", "infNFe", "infUnidTransp", "lacUnidTransp",
      "infUnidCarga", "lacUnidCarga", "qtdRat", "occ", "emiOcc", "cobr", "fat", "dup"},
     {"seg", "lota", "infCteComp", "infCteAnu", "infCteSub"}},
    {"aereo",
     conteudo::PreencherAereo,
     "CTe",
     "cte_v4.00.xsd",
     "aereo",
     "cteModalAereo_v4.00.xsd",
     {"natCarga", "cInfManu", "tarifa", "peri", "infTotAP"},
     {"cIMP", "xLAgEmi", "rodo"}},
    {"aquaviario",
     conteudo::PreencherAquaviario,
     "CTe",
     "cte_v4.00.xsd",
     "aquav",
     "cteModalAquaviario_v4.00.xsd",
     {"balsa", "detCont", "lacre", "unidRat", "tpNav"},
     {"nBooking", "prtEmb"}},
    {"ferroviario",
     conteudo::PreencherFerroviario,
     "CTe",
     "cte_v4.00.xsd",
     "ferrov",
     "cteModalFerroviario_v4.00.xsd",
     {"trafMut", "chCTeFerroOrigem", "ferroEnv", "enderFerro", "fluxo"},
     {"idTrem", "detVag"}},
    {"dutoviario",
     conteudo::PreencherDutoviario,
     "CTe",
     "cte_v4.00.xsd",
     "duto",
     "cteModalDutoviario_v4.00.xsd",
     {"vTar", "classDuto", "tpContratacao", "nContrato"},
     {}},
    {"multimodal",
     conteudo::PreencherMultimodal,
     "CTe",
     "cte_v4.00.xsd",
     "multimodal",
     "cteMultiModal_v4.00.xsd",
     {"COTM", "infSeg", "nAver", "infServVinc", "infCTeMultimodal"},
     {"infDoc"}},
    {"complemento",
     conteudo::PreencherComplemento,
     "CTe",
     "cte_v4.00.xsd",
     "",
     "",
     {"infCteComp"},
     {"infCTeNorm", "infCteAnu"}},
    {"substituto",
     conteudo::PreencherSubstituto,
     "CTe",
     "cte_v4.00.xsd",
     "rodo",
     "cteModalRodoviario_v4.00.xsd",
     {"infCteSub", "chCte", "indAlteraToma"},
     {"tomaICMS", "refCteAnu", "tomaNaoICMS"}},
    {"documentos-anteriores",
     conteudo::PreencherDocumentosAnteriores,
     "CTe",
     "cte_v4.00.xsd",
     "rodo",
     "cteModalRodoviario_v4.00.xsd",
     {"docAnt", "emiDocAnt", "idDocAnt", "idDocAntPap", "idDocAntEle", "veicNovos", "infGlobalizado"},
     {}},
    // An issuer without IE: its UF must stay out as well.
    {"documentos-anteriores-sem-ie",
     [](TCTe& c) {
         // Starts from the full document and takes away a single field, so this row differs from
         // the one above only in the IE.
         conteudo::PreencherDocumentosAnteriores(c);
         // No list names the UF; the schema check is what proves that it went away together with
         // the IE.
         c.infCTeNorm.docAnt.emiDocAnt.GetItem(0)->IE.clear();
     },
     "CTe",
     "cte_v4.00.xsd",
     "rodo",
     "cteModalRodoviario_v4.00.xsd",
     {"docAnt", "emiDocAnt", "idDocAnt"},
     {}},
    {"os-passageiros",
     conteudo::PreencherCTeOSPassageiros,
     "CTeOS",
     "cteOS_v4.00.xsd",
     "rodoOS",
     "cteModalRodoviarioOS_v4.00.xsd",
     {"infServico", "infQ", "infDocRef", "seg", "TAF", "veic", "prop", "infFretamento", "dhViagem"},
     {"nAver", "refCTeCanc", "infGTVe", "infCarga"}},
    {"os-valores",
     conteudo::PreencherCTeOSValores,
     "CTeOS",
     "cteOS_v4.00.xsd",
     "",
     "",
     {"infServico", "refCTeCanc", "infGTVe", "Comp", "xComp"},
     {"infModal", "infDocRef"}},
    {"gtve",
     conteudo::PreencherGTVeCompleta,
     "GTVe",
     "GTVe_v4.00.xsd",
     "",
     "",
     {"origem", "destino", "detGTV", "infEspecie", "xMoedaEstr", "infVeiculo"},
     {"infCTeNorm"}},
    {"simplificado",
     conteudo::PreencherCTeSimpCompleto,
     "CTeSimp",
     "cteSimp_v4.00.xsd",
     "rodo",
     "cteModalRodoviario_v4.00.xsd",
     {"infCarga", "det", "chNFe", "infDocAnt", "infNFeTranspParcial", "infModal", "cobr", "total"},
     {"infCTeNorm", "fat"}},
};

// Blanks are a value given. A TAF of blanks is written empty with its alert, never swapped for the state
// registration, and the modal part's schema then refuses it where the authority would; an optional vehicle
// state of blanks is checked and alerted.
TEST(TextosEmBrancoNoCTeOS, EscritosComoDadosComSeuAlerta) {
    const struct {
        const char* nome;
        void (*mudar)(TCTe&);
        // Neighbouring tags are part of the text, to show the place. In the vehicle row
        // "</prop></veic>" means that nothing was written between the two, so the UF was left out.
        const char* contem;
        const char* alerta;
        // True for both TAF rows, where an empty element is written and the schema objects. False
        // for the vehicle state, which is left out, so the part stays valid.
        bool schemaRecusa;
    } casos[] = {
        {"taf", [](TCTe& c) { c.infCTeNorm.rodoOS.TAF = QStringLiteral("   "); }, "<TAF></TAF><veic><placa>",
         "TAG:%TAGNIVEL% ID:#02/TAF(Termo de Autorização de Fretamento) - Nenhum valor informado.", true},
        {"taf-do-proprietario", [](TCTe& c) { c.infCTeNorm.rodoOS.veic.prop.TAF = QStringLiteral("  "); },
         "</CNPJ><TAF></TAF><xNome>",
         "TAG:%TAGNIVEL% ID:#10/TAF(Termo de Autorização de Fretamento) - Nenhum valor informado.", true},
        {"uf-do-veiculo", [](TCTe& c) { c.infCTeNorm.rodoOS.veic.UF = QStringLiteral("  "); },
         "</prop></veic>", "TAG:%TAGNIVEL% ID:#16/UF(Sigla da UF) - Conteúdo inválido.", false},
    };
    for (const auto& c : casos) {
        // The rows share the same lines of code, so a failure would not say which one it came from
        // without this.
        SCOPED_TRACE(c.nome);
        FusoFixo fuso;
        // A new document for each row, so the blanks of one do not carry over to the next.
        TCTe cte;
        conteudo::PreencherCTeOSPassageiros(cte);
        c.mudar(cte);
        TCTeXmlWriter w(cte);
        w.GerarXml();
        // The joined list must equal the one alert, so a second alert fails the row too.
        EXPECT_EQ(w.ListaDeAlertas.join(u'\n').toStdString(), c.alerta);
        // Cut from the unsigned text: only the modal schema is checked here, and it does not look
        // at the signature.
        const QString parte = ExtrairElementoComNameSpace(w.GetXml(), QStringLiteral("rodoOS"), kNsCTe);
        EXPECT_TRUE(parte.contains(QString::fromLatin1(c.contem))) << parte.toStdString();
        // The "-em-branco-" mark keeps these files apart from those of the complete documents,
        // which may have the same key.
        const QString arquivo = artifactsDir(QStringLiteral("cte")) + "/" + w.ChaveCTe + "-em-branco-" +
                                QString::fromLatin1(c.nome) + "-rodoOS.xml";
        writeFile(arquivo, parte.toUtf8());
        // The result is kept instead of being tested at once, because a refusal is expected in
        // some rows and its message is needed as well.
        const ::testing::AssertionResult schema =
            SchemaConfere(arquivo, schemaCTe("cteModalRodoviarioOS_v4.00.xsd"));
        if (c.schemaRecusa) {
            EXPECT_FALSE(schema);
            // The message must mention TAF. Otherwise a refusal for some other reason, or a
            // validator that could not run, would pass as the expected one.
            EXPECT_NE(std::string(schema.message()).find("TAF"), std::string::npos) << schema.message();
        } else {
            EXPECT_TRUE(schema);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Conteudo, DocumentoCompleto, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoDocumento>& i) {
                             // Hyphens are not allowed in GoogleTest names, so "os-passageiros"
                             // becomes os_passageiros here while the file keeps the hyphen.
                             std::string n = i.param.nome;
                             for (char& ch : n)
                                 if (ch == '-')
                                     ch = '_';
                             return n;
                         });

} // namespace
