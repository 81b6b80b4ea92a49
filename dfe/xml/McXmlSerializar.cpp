#include "dfe/xml/McXmlSerializar.h"

#include <libxml/xmlsave.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char* c(const xmlChar* s) {
    return reinterpret_cast<const char*>(s);
}

// The output array grown by hand: QByteArray::append goes through insert and a detach check for
// every piece, and a note is written in tens of thousands of pieces.
class Saida {
  public:
    explicit Saida(qsizetype previsto) : m_b(previsto, Qt::Uninitialized), m_p(m_b.data()) {}

    void append(const char* t, qsizetype n) {
        if (m_n + n > m_b.size())
            crescer(n);
        std::memcpy(m_p + m_n, t, static_cast<size_t>(n));
        m_n += n;
    }
    void append(const char* t) { append(t, static_cast<qsizetype>(std::strlen(t))); }
    void push_back(char ch) {
        if (m_n == m_b.size())
            crescer(1);
        m_p[m_n++] = ch;
    }
    QByteArray terminar() {
        m_b.truncate(m_n);
        return std::move(m_b);
    }

  private:
    void crescer(qsizetype n) {
        m_b.resize(std::max(m_b.size() * 2, m_n + n));
        m_p = m_b.data();
    }
    QByteArray m_b;
    char* m_p;
    qsizetype m_n = 0;
};

// Writes the text with each character the table replaces written as its reference. The table gives
// null for a character kept, and "" for one this writer does not handle (the call then gives false).
template <class Tabela> bool escapar(Saida& s, const xmlChar* t, Tabela tabela) {
    const char* ini = c(t);
    const char* p = ini;
    for (; *p; ++p) {
        const char* e = tabela(*p);
        if (!e)
            continue;
        if (!*e)
            return false;
        s.append(ini, static_cast<qsizetype>(p - ini));
        s.append(e);
        ini = p + 1;
    }
    s.append(ini, static_cast<qsizetype>(p - ini));
    return true;
}

// Text content: what xmlEscapeContent escapes (C14N writes the carriage return in hexadecimal).
void texto(Saida& s, const xmlChar* t, const char* retorno = "&#13;") {
    escapar(s, t, [retorno](char ch) -> const char* {
        switch (ch) {
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        case '\r':
            return retorno;
        default:
            return nullptr;
        }
    });
}

// Attribute value: what libxml2 escapes there; a byte beyond ASCII would become a character
// reference in a document without declared encoding, which this serialiser leaves to libxml2.
bool valorAtributo(Saida& s, const xmlChar* t) {
    return escapar(s, t, [](char ch) -> const char* {
        switch (ch) {
        case '\n':
            return "&#10;";
        case '\r':
            return "&#13;";
        case '\t':
            return "&#9;";
        case '"':
            return "&quot;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        default:
            return static_cast<unsigned char>(ch) >= 0x80 ? "" : nullptr;
        }
    });
}

void nome(Saida& s, xmlNsPtr ns, const xmlChar* n) {
    if (ns && ns->prefix) {
        s.append(c(ns->prefix));
        s.push_back(':');
    }
    s.append(c(n));
}

bool no(Saida& s, xmlNodePtr n, bool semVazio) {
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
            s.append(ini, static_cast<qsizetype>(fim + 2 - ini));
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
    // Written straight into the array handed back: the document is copied once, as bytes.
    Saida s(previsto > 0 ? previsto : 16 * 1024);
    const bool semVazio = opcoesSalvar & XML_SAVE_NO_EMPTY;
    for (xmlNodePtr n = doc->children; n; n = n->next) {
        if (!no(s, n, semVazio))
            return false;
        s.push_back('\n'); // after each top-level node, as xmlSaveDoc does
    }
    saida = s.terminar();
    return true;
}

namespace {

// C14N's attribute escaping.
void atributoCanonico(Saida& s, const xmlChar* t) {
    escapar(s, t, [](char ch) -> const char* {
        switch (ch) {
        case '<':
            return "&lt;";
        case '&':
            return "&amp;";
        case '"':
            return "&quot;";
        case '\t':
            return "&#x9;";
        case '\n':
            return "&#xA;";
        case '\r':
            return "&#xD;";
        default:
            return nullptr;
        }
    });
}

// A namespace name C14N accepts and writes between double quotes as it stands: empty, or an absolute
// http(s) URI of plain characters. libxml2 fails on a relative one anywhere in the document.
bool hrefSimples(const xmlChar* h) {
    if (!h || !*h)
        return true;
    if (xmlStrncmp(h, BAD_CAST "http://", 7) != 0 && xmlStrncmp(h, BAD_CAST "https://", 8) != 0)
        return false;
    for (; *h; ++h) {
        const unsigned char ch = *h;
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        std::strchr("-._~:/?#[]@!$()*+,;=%", ch) != nullptr;
        if (!ok)
            return false;
    }
    return true;
}

// The default namespace declared on the element (null when none); false for a prefixed declaration
// or two default ones.
bool padraoDeclarado(xmlNodePtr n, xmlNsPtr& padrao) {
    padrao = nullptr;
    for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next) {
        if (ns->prefix || padrao || !hrefSimples(ns->href))
            return false;
        padrao = ns;
    }
    return true;
}

// The whole document, as libxml2 walks it even outside the node set: only the node kinds handled
// here, and namespace names it accepts.
bool documentoSimples(xmlNodePtr n) {
    for (; n; n = n->next) {
        switch (n->type) {
        case XML_ELEMENT_NODE:
            for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next)
                if (!hrefSimples(ns->href))
                    return false;
            if (!documentoSimples(n->children))
                return false;
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
            break;
        default:
            return false;
        }
    }
    return true;
}

const char* vazio(const xmlChar* h) {
    return h ? c(h) : "";
}

bool elementoCanonico(Saida& s, xmlNodePtr n, xmlNodePtr excluido, const char* padraoPai,
                      const char* padraoEmVigor, std::vector<xmlAttrPtr>& atributos) {
    if (n->ns && n->ns->prefix)
        return false;
    s.push_back('<');
    s.append(c(n->name));
    // Inclusive C14N writes the default namespace where its value differs from the one the nearest
    // written ancestor has in scope (an empty one only to undo an inherited value).
    if (std::strcmp(padraoEmVigor, padraoPai) != 0) {
        s.append(" xmlns=\"");
        s.append(padraoEmVigor);
        s.push_back('"');
    }
    const size_t base = atributos.size();
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
        if (a->ns)
            return false;
        atributos.push_back(a);
    }
    // Attributes in the order of their names (none is in a namespace).
    std::sort(atributos.begin() + static_cast<std::ptrdiff_t>(base), atributos.end(),
              [](xmlAttrPtr x, xmlAttrPtr y) { return std::strcmp(c(x->name), c(y->name)) < 0; });
    for (size_t i = base; i < atributos.size(); ++i) {
        xmlAttrPtr a = atributos[i];
        if (i > base && std::strcmp(c(a->name), c(atributos[i - 1]->name)) == 0)
            return false;
        s.push_back(' ');
        s.append(c(a->name));
        s.append("=\"");
        for (xmlNodePtr v = a->children; v; v = v->next) {
            if (v->type != XML_TEXT_NODE)
                return false;
            if (v->content)
                atributoCanonico(s, v->content);
        }
        s.push_back('"');
    }
    atributos.resize(base);
    s.push_back('>');
    for (xmlNodePtr f = n->children; f; f = f->next) {
        if (f == excluido)
            continue;
        switch (f->type) {
        case XML_ELEMENT_NODE: {
            xmlNsPtr proprio;
            if (!padraoDeclarado(f, proprio))
                return false;
            if (!elementoCanonico(s, f, excluido, padraoEmVigor,
                                  proprio ? vazio(proprio->href) : padraoEmVigor, atributos))
                return false;
            break;
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (f->content)
                texto(s, f->content, "&#xD;"); // CDATA too, as text
            break;
        case XML_COMMENT_NODE:
            break; // without comments
        default:
            return false;
        }
    }
    s.append("</");
    s.append(c(n->name));
    s.push_back('>');
    return true;
}

} // namespace

bool McXmlCanonizarElemento(xmlNodePtr apice, xmlNodePtr excluido, QByteArray& saida, qsizetype previsto) {
    if (!apice || apice->type != XML_ELEMENT_NODE || apice == excluido || !apice->doc ||
        !documentoSimples(apice->doc->children))
        return false;
    // The apex takes the default namespace in scope from the nearest declaration; an ancestor's
    // xml:* attribute (which C14N 1.0 would carry down) or prefixed declaration is left to libxml2.
    xmlNsPtr proprio;
    if (!padraoDeclarado(apice, proprio))
        return false;
    const char* padrao = proprio ? vazio(proprio->href) : nullptr;
    for (xmlNodePtr a = apice->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent) {
        if (a == excluido)
            return false;
        xmlNsPtr declarado;
        if (!padraoDeclarado(a, declarado))
            return false;
        if (!padrao && declarado)
            padrao = vazio(declarado->href);
        for (xmlAttrPtr p = a->properties; p; p = p->next)
            if (p->ns)
                return false;
    }
    Saida s(previsto > 0 ? previsto : 16 * 1024);
    std::vector<xmlAttrPtr> atributos;
    if (!elementoCanonico(s, apice, excluido, "", padrao ? padrao : "", atributos))
        return false;
    saida = s.terminar();
    return true;
}
