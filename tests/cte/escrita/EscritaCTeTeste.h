#pragma once
// The writer under test with its document, and the reading of what it wrote: XPath over the output with
// the prefix "c" for the CT-e namespace, and the alert lines.
#include "cte/model/McCTeXmlWriter.h"

#include "tests/cte/escrita/DocumentosCTeTeste.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <gtest/gtest.h>

namespace documentoscte {

// Values found by an XPath expression (element text, or attribute value), in document order; an
// expression of another kind (local-name(), count()) gives its one value as text.
inline QStringList consultar(const QString& xml, const char* xpath) {
    QStringList r;
    const QByteArray bytes = xml.toUtf8();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("<XML inválido>")};
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(ctx, BAD_CAST "c", BAD_CAST cte::kCTeNamespace);
    xmlXPathRegisterNs(ctx, BAD_CAST "ds", BAD_CAST "http://www.w3.org/2000/09/xmldsig#");
    xmlXPathObjectPtr res = xmlXPathEvalExpression(BAD_CAST xpath, ctx);
    if (res && res->type != XPATH_NODESET) {
        xmlChar* t = xmlXPathCastToString(res);
        r << QString::fromUtf8(reinterpret_cast<const char*>(t));
        xmlFree(t);
    } else if (res && res->nodesetval)
        for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
            xmlChar* t = xmlNodeGetContent(res->nodesetval->nodeTab[i]);
            r << QString::fromUtf8(reinterpret_cast<const char*>(t));
            xmlFree(t);
        }
    xmlXPathFreeObject(res);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return r;
}

// The one value, or "<ausente>" / "<N valores>".
inline QString valor(const QString& xml, const char* xpath) {
    const QStringList v = consultar(xml, xpath);
    if (v.isEmpty())
        return QStringLiteral("<ausente>");
    if (v.size() > 1)
        return QStringLiteral("<%1 valores>").arg(v.size());
    return v.front();
}

inline int contar(const QString& xml, const char* xpath) {
    return int(consultar(xml, xpath).size());
}

class EscritaCTe : public ::testing::Test {
  protected:
    testsupport::FusoFixo fuso; // -03:00 whatever the machine's zone
    cte::TCTe c;
    cte::TCTeXmlWriter w{c};

    QString gerar() {
        w.GerarXml();
        return w.GetXml();
    }
    QString alertas() const { return w.ListaDeAlertas.join(u'\n'); }
};

} // namespace documentoscte
