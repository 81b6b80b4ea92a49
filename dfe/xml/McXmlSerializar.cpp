#include "dfe/xml/McXmlSerializar.h"

#include <libxml/xmlsave.h>

#include <cstring>
#include <string>

namespace {

const char* c(const xmlChar* s) {
    return reinterpret_cast<const char*>(s);
}

// Text content: what xmlEscapeContent escapes.
void texto(std::string& s, const xmlChar* t) {
    const char* ini = c(t);
    const char* p = ini;
    for (; *p; ++p) {
        const char* e;
        switch (*p) {
        case '<':
            e = "&lt;";
            break;
        case '>':
            e = "&gt;";
            break;
        case '&':
            e = "&amp;";
            break;
        case '\r':
            e = "&#13;";
            break;
        default:
            continue;
        }
        s.append(ini, static_cast<size_t>(p - ini));
        s.append(e);
        ini = p + 1;
    }
    s.append(ini, static_cast<size_t>(p - ini));
}

// Attribute value: what libxml2 escapes there; a byte beyond ASCII would become a character
// reference in a document without declared encoding, which this serialiser leaves to libxml2.
bool valorAtributo(std::string& s, const xmlChar* t) {
    const char* ini = c(t);
    const char* p = ini;
    for (; *p; ++p) {
        const char* e;
        switch (*p) {
        case '\n':
            e = "&#10;";
            break;
        case '\r':
            e = "&#13;";
            break;
        case '\t':
            e = "&#9;";
            break;
        case '"':
            e = "&quot;";
            break;
        case '<':
            e = "&lt;";
            break;
        case '>':
            e = "&gt;";
            break;
        case '&':
            e = "&amp;";
            break;
        default:
            if (static_cast<unsigned char>(*p) >= 0x80)
                return false;
            continue;
        }
        s.append(ini, static_cast<size_t>(p - ini));
        s.append(e);
        ini = p + 1;
    }
    s.append(ini, static_cast<size_t>(p - ini));
    return true;
}

void nome(std::string& s, xmlNsPtr ns, const xmlChar* n) {
    if (ns && ns->prefix) {
        s.append(c(ns->prefix));
        s.push_back(':');
    }
    s.append(c(n));
}

bool no(std::string& s, xmlNodePtr n, bool semVazio) {
    switch (n->type) {
    case XML_TEXT_NODE:
        if (n->name && xmlStrEqual(n->name, BAD_CAST "textnoenc")) // text libxml2 writes unescaped
            return false;
        if (n->content)
            texto(s, n->content);
        return true;
    case XML_CDATA_SECTION_NODE: {
        // A "]]>" inside is split over two sections, as libxml2 does.
        const char* ini = n->content ? c(n->content) : "";
        if (!*ini) {
            s.append("<![CDATA[]]>");
            return true;
        }
        for (const char* fim; (fim = std::strstr(ini, "]]>")) != nullptr; ini = fim + 2) {
            s.append("<![CDATA[");
            s.append(ini, static_cast<size_t>(fim + 2 - ini));
            s.append("]]>");
        }
        if (*ini) {
            s.append("<![CDATA[");
            s.append(ini);
            s.append("]]>");
        }
        return true;
    }
    case XML_ELEMENT_NODE:
        break;
    default:
        return false;
    }
    s.push_back('<');
    nome(s, n->ns, n->name);
    for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) {
        if (ns->type != XML_LOCAL_NAMESPACE || !ns->href)
            continue;
        if (ns->prefix && xmlStrEqual(ns->prefix, BAD_CAST "xml"))
            continue;
        if (xmlStrchr(ns->href, '"'))
            return false; // libxml2 would switch quotes
        s.append(ns->prefix ? " xmlns:" : " xmlns");
        if (ns->prefix)
            s.append(c(ns->prefix));
        s.append("=\"");
        s.append(c(ns->href));
        s.push_back('"');
    }
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
        s.push_back(' ');
        nome(s, a->ns, a->name);
        s.append("=\"");
        for (xmlNodePtr v = a->children; v; v = v->next)
            if (v->type != XML_TEXT_NODE || !v->content || !valorAtributo(s, v->content))
                return false;
        s.push_back('"');
    }
    if (!n->children && !semVazio) {
        s.append("/>");
        return true;
    }
    s.push_back('>');
    for (xmlNodePtr f = n->children; f; f = f->next)
        if (!no(s, f, semVazio))
            return false;
    s.append("</");
    nome(s, n->ns, n->name);
    s.push_back('>');
    return true;
}

} // namespace

bool McXmlSerializarDocumento(xmlDocPtr doc, int opcoesSalvar, QByteArray& saida, qsizetype previsto) {
    if (!doc || (opcoesSalvar & XML_SAVE_FORMAT) || !(opcoesSalvar & XML_SAVE_NO_DECL) ||
        (opcoesSalvar & ~(XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML)))
        return false;
    std::string s;
    s.reserve(static_cast<size_t>(previsto > 0 ? previsto : 16 * 1024));
    const bool semVazio = opcoesSalvar & XML_SAVE_NO_EMPTY;
    for (xmlNodePtr n = doc->children; n; n = n->next) {
        if (!no(s, n, semVazio))
            return false;
        s.push_back('\n'); // after each top-level node, as xmlSaveDoc does
    }
    saida = QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    return true;
}
