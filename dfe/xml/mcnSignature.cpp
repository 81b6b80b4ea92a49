/*
 * Holds the four variable values of an XML signature and moves them between text, a libxml2 tree
 * and the written Signature element. Two readers fill the same fields, one by searching the signed
 * text and the other by walking a parsed node, and both overwrite all four. GerarXml writes the
 * element through the object's own TGerador, where the text stays. Nothing here computes a digest
 * or a signature: the values must already be set.
 */
#include "dfe/xml/mcnSignature.h"

#include "dfe/xml/McXmlLeitura.h"

TSignature::TSignature() : m_gerador(std::make_unique<TGerador>()) {}
TSignature::~TSignature() = default;
// Each object has its own generator; a copy takes the values but not the text or alerts produced
// so far.
TSignature::TSignature(const TSignature& outra) : m_gerador(std::make_unique<TGerador>()) {
    Assign(outra);
}
TSignature& TSignature::operator=(const TSignature& outra) {
    Assign(outra);
    return *this;
}

void TSignature::Assign(const TSignature& outra) {
    if (&outra == this)
        return;
    URI = outra.URI;
    DigestValue = outra.DigestValue;
    SignatureValue = outra.SignatureValue;
    X509Certificate = outra.X509Certificate;
}

void TSignature::LerDoTextoAssinado(const QString& texto) {
    const QLatin1String marca("Reference URI=\"");
    const qsizetype uri = texto.indexOf(marca);
    const qsizetype inicio = uri + marca.size();
    // Finds URI only as the first attribute after Reference and in double quotes, the form
    // GerarXml writes. A leading '#' is kept as part of the value.
    URI = uri < 0 ? QString() : texto.mid(inicio, texto.indexOf(u'"', inicio) - inicio);
    DigestValue = TextoDoElemento(texto, QStringLiteral("DigestValue"));
    SignatureValue = TextoDoElemento(texto, QStringLiteral("SignatureValue"));
    X509Certificate = TextoDoElemento(texto, QStringLiteral("X509Certificate"));
}

namespace {

// The first element of that name under `no`, in document order.
xmlNodePtr primeiro(xmlNodePtr no, const char* nome) {
    // Starts at the children, so the given node itself is never the answer, and a null node gives
    // null.
    for (xmlNodePtr f = no ? no->children : nullptr; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(f->name, BAD_CAST nome))
            return f;
        // A child's whole subtree is searched before its next sibling, which is what keeps
        // document order.
        if (xmlNodePtr achado = primeiro(f, nome))
            return achado;
    }
    return nullptr;
}

// A missing element reads as empty text. libxml2 hands over an allocated copy, so it is freed once
// QString has its own.
QString conteudo(xmlNodePtr no) {
    if (!no)
        return {};
    xmlChar* c = xmlNodeGetContent(no);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return r;
}

} // namespace

void TSignature::LerDaAssinatura(xmlNodePtr assinatura) {
    xmlChar* uri = nullptr;
    // The pointer stays null when either the element or the attribute is missing; URI then ends up
    // empty and xmlFree receives null, which it accepts.
    if (xmlNodePtr ref = primeiro(assinatura, "Reference"))
        uri = xmlGetProp(ref, BAD_CAST "URI");
    URI = uri ? QString::fromUtf8(reinterpret_cast<const char*>(uri)) : QString();
    xmlFree(uri);
    DigestValue = conteudo(primeiro(assinatura, "DigestValue"));
    SignatureValue = conteudo(primeiro(assinatura, "SignatureValue"));
    X509Certificate = conteudo(primeiro(assinatura, "X509Certificate"));
}

bool TSignature::GerarXml() {
    TGerador& g = *m_gerador;
    g.ArquivoFormatoXML.clear();
    // Makes an empty value come out as an opening and closing pair instead of a self-closed tag.
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    // Entries match by beginning, so the Transform entry covers both transforms whatever follows
    // the shared start of their addresses.
    g.SetGruposSemNivel(QStringLiteral(
        "|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/|/Transforms|/Reference|"));
    const QString xmldsig = QString::fromLatin1(kXmlDSigNamespace);
    const QString c14n = QString::fromLatin1(kC14N10);

    // The order of the calls is the order of the elements, which the XML Signature schema fixes:
    // SignedInfo, SignatureValue, KeyInfo.
    g.EscreverGrupo(QStringLiteral("Signature xmlns=\"%1\"").arg(xmldsig), QStringLiteral("XS01"));
    g.EscreverGrupo(QStringLiteral("SignedInfo"), QStringLiteral("XS02"));
    // The slash at the end of the name makes the written tag close itself, so no closing call
    // follows and identar is false.
    g.EscreverGrupo(QStringLiteral("CanonicalizationMethod Algorithm=\"%1\"/").arg(c14n),
                    QStringLiteral("XS03"), false);
    g.EscreverGrupo(QStringLiteral("SignatureMethod Algorithm=\"%1\"/").arg(QString::fromLatin1(kRsaSha1)),
                    QStringLiteral("XS05"), false);
    // URI goes into the attribute as it is, without escaping.
    g.EscreverGrupo(QStringLiteral("Reference URI=\"%1\"").arg(URI), QStringLiteral("XS07"));
    g.EscreverGrupo(QStringLiteral("Transforms"), QStringLiteral("XS10"));
    // Transforms are applied in the order listed: the signature is taken out of the document
    // first, and the rest is then canonicalised.
    g.EscreverGrupo(
        QStringLiteral("Transform Algorithm=\"%1\"/").arg(QString::fromLatin1(kEnvelopedSignature)),
        QStringLiteral("SX12"), false);
    g.EscreverGrupo(QStringLiteral("Transform Algorithm=\"%1\"/").arg(c14n), QStringLiteral("SX12"), false);
    g.EscreverGrupo(QStringLiteral("/Transforms"), {});
    g.EscreverGrupo(QStringLiteral("DigestMethod Algorithm=\"%1\"/").arg(QString::fromLatin1(kSha1)),
                    QStringLiteral("XS15"), false);
    // Occurrence 1 writes the element even with no value, so a signature still to be filled in
    // keeps its full structure.
    g.EscreverCampo(TTipoCampoGerador::tcgTexto, QStringLiteral("XS17"), QStringLiteral("DigestValue"), 1,
                    999, 1, DigestValue, QStringLiteral("Digest Value"));
    g.EscreverGrupo(QStringLiteral("/Reference"), {});
    g.EscreverGrupo(QStringLiteral("/SignedInfo"), {});
    g.EscreverCampo(TTipoCampoGerador::tcgTexto, QStringLiteral("XS18"), QStringLiteral("SignatureValue"), 1,
                    999, 1, SignatureValue, QStringLiteral("Signature Value"));
    g.EscreverGrupo(QStringLiteral("KeyInfo"), QStringLiteral("XS19"));
    g.EscreverGrupo(QStringLiteral("X509Data"), QStringLiteral("XS20"));
    g.EscreverCampo(TTipoCampoGerador::tcgTexto, QStringLiteral("XS21"), QStringLiteral("X509Certificate"), 1,
                    999, 1, X509Certificate, QStringLiteral("X509 Certificate"));
    g.EscreverGrupo(QStringLiteral("/X509Data"), {});
    g.EscreverGrupo(QStringLiteral("/KeyInfo"), {});
    g.EscreverGrupo(QStringLiteral("/Signature"), {});
    // The text is complete in the generator even when the answer is false.
    return g.ListaDeAlertas.isEmpty();
}
