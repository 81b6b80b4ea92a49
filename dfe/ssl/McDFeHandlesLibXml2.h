#pragma once
// Owning handles for libxml2 objects, so an exception never leaks a document, buffer or context.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace dfe::libxml2 {

struct LiberaDoc {
    void operator()(xmlDocPtr p) const { xmlFreeDoc(p); }
};
// A node that is not (or no longer) linked into a document.
struct LiberaNo {
    void operator()(xmlNodePtr p) const {
        xmlUnlinkNode(p);
        xmlFreeNode(p);
    }
};
struct LiberaParser {
    void operator()(xmlParserCtxtPtr p) const { xmlFreeParserCtxt(p); }
};
struct LiberaBuffer {
    void operator()(xmlBufferPtr p) const { xmlBufferFree(p); }
};
struct LiberaTexto {
    void operator()(xmlChar* p) const { xmlFree(p); }
};
struct LiberaSchema {
    void operator()(xmlSchemaPtr p) const { xmlSchemaFree(p); }
};
struct LiberaSchemaParser {
    void operator()(xmlSchemaParserCtxtPtr p) const { xmlSchemaFreeParserCtxt(p); }
};
struct LiberaSchemaValidacao {
    void operator()(xmlSchemaValidCtxtPtr p) const { xmlSchemaFreeValidCtxt(p); }
};

using Doc = std::unique_ptr<xmlDoc, LiberaDoc>;
using No = std::unique_ptr<xmlNode, LiberaNo>;
using Parser = std::unique_ptr<xmlParserCtxt, LiberaParser>;
using Buffer = std::unique_ptr<xmlBuffer, LiberaBuffer>;
using Texto = std::unique_ptr<xmlChar, LiberaTexto>;
using Schema = std::unique_ptr<xmlSchema, LiberaSchema>;
using SchemaParser = std::unique_ptr<xmlSchemaParserCtxt, LiberaSchemaParser>;
using SchemaValidacao = std::unique_ptr<xmlSchemaValidCtxt, LiberaSchemaValidacao>;

} // namespace dfe::libxml2
