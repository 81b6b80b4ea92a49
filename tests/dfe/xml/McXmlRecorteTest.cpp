// Documents and signatures found by namespace and local name: whatever the prefix, alone or several in
// a file, inside wrappers, cut out byte for byte; the limits of outside XML still hold.
#include "dfe/xml/McXmlRecorte.h"
#include "dfe/McDFeException.h"
#include "dfe/xml/McXmlDocument.h"

#include "tests/dfe/xml/ImprimirQt.h"

#include <gtest/gtest.h>

namespace {

using dfe::xml::ContemAssinaturaXml;
using dfe::xml::NomeLocalDaRaiz;
using dfe::xml::RecortarDocumentos;
using dfe::xml::TNomesDocumento;

// The braces give the namespace, the local name of the bare document and the names of its
// processed wrappers. Both wrapper names are used below: a prefixed nfeProc and an unprefixed
// procNFe each come back whole, with the NFe still inside.
const TNomesDocumento kNFe{
    QStringLiteral("urn:nfe"), QStringLiteral("NFe"), {QStringLiteral("nfeProc"), QStringLiteral("procNFe")}};
// Another family, named by its hook: its own names and namespace, nothing of the NF-e's.
const TNomesDocumento kCTe{QStringLiteral("urn:cte"), QStringLiteral("CTe"), {QStringLiteral("cteProc")}};

// One row of the table: texto goes in, and pecas holds the exact pieces expected, in document
// order. An empty pecas means that nothing is found and nothing is thrown.
struct CasoRecorte {
    const char* nome;
    const char* texto;
    TNomesDocumento nomes;
    std::vector<const char*> pecas;
};

// GoogleTest finds this overload through the namespace of the struct, so the two must stay
// together; without it a failing row would be printed as raw bytes.
void PrintTo(const CasoRecorte& c, std::ostream* os) {
    *os << c.nome;
}

class Recorte : public ::testing::TestWithParam<CasoRecorte> {};

TEST_P(Recorte, PecasComoEstaoNoTexto) {
    const CasoRecorte& c = GetParam();
    const std::vector<QString> pecas = RecortarDocumentos(QString::fromUtf8(c.texto), c.nomes);
    // ASSERT, not EXPECT: the loop indexes c.pecas by the size of the result, so a longer result
    // would read past its end.
    ASSERT_EQ(pecas.size(), c.pecas.size());
    for (size_t i = 0; i < pecas.size(); ++i)
        EXPECT_EQ(pecas[i], QString::fromUtf8(c.pecas[i])) << i;
}

// A wrapper that is taken yields one piece, not a second one for the note inside. An NFe of
// urn:outro is not taken, yet the search goes on within it and finds the urn:nfe one. In the
// batch, the second note's own xmlns:o="urn:p" wins over the inherited urn:o, so only the default
// xmlns is added to it. The lambda at the end turns nome into the test name, so each nome must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    DfeXml, Recorte,
    ::testing::Values(
        CasoRecorte{"semPrefixo",
                    "<NFe xmlns=\"urn:nfe\"><a>1</a></NFe>",
                    kNFe,
                    {"<NFe xmlns=\"urn:nfe\"><a>1</a></NFe>"}},
        CasoRecorte{
            "processadaComPrefixo",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfe:nfeProc xmlns:nfe=\"urn:nfe\" versao=\"4.00\">"
            "<nfe:NFe><nfe:a>é😀</nfe:a></nfe:NFe><nfe:protNFe/></nfe:nfeProc>\n",
            kNFe,
            {"<nfe:nfeProc xmlns:nfe=\"urn:nfe\" versao=\"4.00\"><nfe:NFe><nfe:a>é😀</nfe:a></nfe:NFe>"
             "<nfe:protNFe/></nfe:nfeProc>"}},
        CasoRecorte{
            "duasRaizesEComentarios",
            "<!-- a --><procNFe xmlns=\"urn:nfe\"><NFe/></procNFe>\r\n<x:NFe xmlns:x=\"urn:nfe\" "
            "a='&lt;'>t</x:NFe>",
            kNFe,
            {"<procNFe xmlns=\"urn:nfe\"><NFe/></procNFe>", "<x:NFe xmlns:x=\"urn:nfe\" a='&lt;'>t</x:NFe>"}},
        // A batch: each note gets the declarations it inherited, so it reads (and verifies) alone.
        CasoRecorte{"loteHerdaDeclaracoes",
                    "<enviNFe xmlns=\"urn:nfe\" xmlns:o=\"urn:o\"><idLote>1</idLote><NFe><a/></NFe>"
                    "<NFe xmlns:o=\"urn:p\"/></enviNFe>",
                    kNFe,
                    {"<NFe xmlns=\"urn:nfe\" xmlns:o=\"urn:o\"><a/></NFe>",
                     "<NFe xmlns=\"urn:nfe\" xmlns:o=\"urn:p\"/>"}},
        CasoRecorte{"semNamespaceContaComoDaFamilia", "<NFe><a/></NFe>", kNFe, {"<NFe><a/></NFe>"}},
        CasoRecorte{"outroNamespaceNaoEhNota",
                    "<NFe xmlns=\"urn:outro\"><NFe xmlns=\"urn:nfe\"/></NFe>",
                    kNFe,
                    {"<NFe xmlns=\"urn:nfe\"/>"}},
        // A processed form holding only its protocol is no note; the note beside it still is.
        CasoRecorte{"processadaSemDocumento",
                    "<nfeProc xmlns=\"urn:nfe\"><protNFe/></nfeProc><x:nfeProc xmlns:x=\"urn:nfe\"><NFe "
                    "xmlns=\"urn:outro\"/></x:nfeProc><NFe xmlns=\"urn:nfe\"/>",
                    kNFe,
                    {"<NFe xmlns=\"urn:nfe\"/>"}},
        CasoRecorte{"nadaDaFamilia", "<outro/>", kNFe, {}}, CasoRecorte{"vazio", "  ", kNFe, {}},
        CasoRecorte{"outraFamilia",
                    "<c:cteProc xmlns:c=\"urn:cte\"><c:CTe/></c:cteProc><NFe xmlns=\"urn:nfe\"/><CTe "
                    "xmlns=\"urn:cte\"/>",
                    kCTe,
                    {"<c:cteProc xmlns:c=\"urn:cte\"><c:CTe/></c:cteProc>", "<CTe xmlns=\"urn:cte\"/>"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(DfeXmlRecorte, LimitesDoXmlDeFora) {
    EXPECT_THROW(RecortarDocumentos(QStringLiteral("<NFe><a></NFe>"), kNFe), EMcXmlException);
    // A whole first document does not excuse a second one that starts and is cut off: the call
    // throws instead of returning the first alone.
    EXPECT_THROW(RecortarDocumentos(QStringLiteral("<NFe/><NFe><a>"), kNFe), EMcXmlException);
    // Junk after the last whole document (some files end with a NUL) ends the search there.
    EXPECT_EQ(RecortarDocumentos(QStringLiteral("<NFe/>\n<") + QChar(0) + QStringLiteral("x"), kNFe),
              std::vector<QString>{QStringLiteral("<NFe/>")});
    // The same kind of mismatched tag as in the first check, but outside any document of the
    // family, gives an empty result and no exception.
    EXPECT_TRUE(RecortarDocumentos(QStringLiteral("<outro><a></outro>"), kNFe).empty());
    // An entity that nobody declared is an error, not text passed through.
    EXPECT_THROW(RecortarDocumentos(QStringLiteral("<NFe>&x;</NFe>"), kNFe), EMcXmlException);
    // Here the entity is declared, in a DOCTYPE, and the text is still refused.
    EXPECT_THROW(RecortarDocumentos(QStringLiteral("<!DOCTYPE NFe [<!ENTITY x \"y\">]><NFe>&x;</NFe>"), kNFe),
                 EMcDFeException);
    // The blanks after the document count towards the size limit: 6 characters of note plus
    // 11,534,336 spaces are refused, though the note itself is tiny.
    EXPECT_THROW(RecortarDocumentos(QStringLiteral("<NFe/>") + QString(11 * 1024 * 1024, u' '), kNFe),
                 EMcDFeException);
}

TEST(DfeXmlRecorte, AssinaturaPeloNomeLocal) {
    // A signature counts with the xmldsig namespace or with none, under any root, even the second
    // of two. The name is case sensitive, another namespace rules it out, and the word inside text
    // or a comment is ignored. A DOCTYPE or an empty text answers false instead of throwing.
    const struct {
        const char* texto;
        bool assinado;
    } casos[] = {
        {"<NFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></NFe>", true},
        {"<?xml version=\"1.0\"?><n:NFe xmlns:n=\"urn:nfe\"><ds:Signature "
         "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"/></n:NFe>",
         true},
        {"<NFe><Signature/></NFe>", true},
        {"<a/><b><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></b>", true},
        {"<NFe><signature/></NFe>", false},
        {"<NFe><Signature xmlns=\"urn:outro\"/></NFe>", false},
        {"<NFe><xObs>Signature</xObs><!-- <Signature/> --></NFe>", false},
        {"<NFe/>", false},
        {"<!DOCTYPE NFe><NFe><Signature/></NFe>", false},
        {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ContemAssinaturaXml(QString::fromUtf8(c.texto)), c.assinado) << c.texto;
}

TEST(DfeXmlRecorte, NomeLocalDaRaiz) {
    // The XML declaration, the line break and the comment are passed over, and the prefix is
    // dropped from the name.
    EXPECT_EQ(NomeLocalDaRaiz(u"<?xml version=\"1.0\"?>\n<!-- c --><nfe:nfeProc "
                              u"xmlns:nfe=\"urn:nfe\"><nfe:NFe/></nfe:nfeProc>"),
              QStringLiteral("nfeProc"));
    // A byte order mark left at the start of the text must not hide the root.
    EXPECT_EQ(NomeLocalDaRaiz(u"\xFEFF<NFe xmlns=\"urn:nfe\"/>"), QStringLiteral("NFe"));
    EXPECT_TRUE(NomeLocalDaRaiz(u"texto").isEmpty());
    // A DOCTYPE gives an empty name although a well-formed root follows it.
    EXPECT_TRUE(NomeLocalDaRaiz(u"<!DOCTYPE a><a/>").isEmpty());
}

} // namespace
