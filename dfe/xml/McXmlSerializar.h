#pragma once
// A serialiser for the documents the note writers build (elements, namespaces, attributes, text and
// CDATA), writing exactly the bytes libxml2's xmlSaveDoc writes for them in UTF-8 without indenting
// or declaration, in one pass into one buffer. libxml2 writes through an output buffer a few bytes
// at a time, which for a large note costs more than building its tree.
#include <QByteArray>
#include <libxml/tree.h>

// False, with saida left as it was, for what this serialiser does not cover (other node kinds,
// indenting, the declaration, attribute text libxml2 would turn into character references):
// the caller then asks libxml2. previsto: the expected size, reserved at once.
bool McXmlSerializarDocumento(xmlDocPtr doc, int opcoesSalvar, QByteArray& saida, qsizetype previsto = 0);

// Inclusive C14N 1.0 without comments of the element `apice` and its subtree, leaving out `excluido`
// and its subtree (the enveloped signature): the bytes xmlC14NExecute writes for that node set, for
// trees in default namespaces only (no prefixes, no namespaced attributes, no xml:* attribute above)
// holding elements, text and CDATA. False, with saida left as it was, for anything else: the caller
// then asks libxml2.
bool McXmlCanonizarElemento(xmlNodePtr apice, xmlNodePtr excluido, QByteArray& saida, qsizetype previsto = 0);
