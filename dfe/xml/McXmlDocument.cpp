/*
 * Wraps a libxml2 tree in node, attribute and namespace objects that own what they wrap, and
 * builds, parses and writes XML documents through them. Wrappers are made one level at a time on
 * first use, so fields written straight into libxml2 with AddChildXml cost none until someone
 * looks. A node that is created but not yet placed sits in a list kept by its document;
 * AppendChild or SetRoot takes it off and hands its ownership to the tree. Letting go with soltar
 * before freeing keeps a libxml2 piece from being freed twice. Saving tries the program's own
 * serializer first and falls back to libxml2.
 */
#include "dfe/xml/McXmlDocument.h"

#include "dfe/xml/McXmlSaida.h"
#include "dfe/xml/McXmlSerializar.h"

#include <algorithm>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The pointer borrows the array's bytes, so the array has to outlive the call that uses it.
const xmlChar* x(const QByteArray& b) {
    return reinterpret_cast<const xmlChar*>(b.constData());
}

// UTF-8 of a text in a buffer the thread reuses (two slots, for a name and its value): the writers
// pass one name and one content per field, and a conversion each would cost an allocation each.
const xmlChar* utf8(const QString& texto, int vaga = 0, int* tamanho = nullptr) {
    // The result stays valid until the same thread asks for the same slot again; two texts needed
    // at once must use slots 0 and 1, as SetAttribute does.
    thread_local std::string buffers[2];
    std::string& b = buffers[vaga];
    const qsizetype n = texto.size();
    b.resize(static_cast<size_t>(n));
    const ushort* u = texto.utf16();
    // Plain ASCII is copied unit by unit, one byte each. The first character from 0x80 on makes
    // the lengths differ, so the whole text is converted instead and replaces what was copied.
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] >= 0x80) {
            b = texto.toStdString(); // UTF-8
            break;
        }
        b[static_cast<size_t>(i)] = static_cast<char>(u[i]);
    }
    if (tamanho)
        *tamanho = static_cast<int>(b.size());
    return reinterpret_cast<const xmlChar*>(b.c_str());
}

// Copies the text and leaves the libxml2 string to its owner; a null pointer gives a null QString.
QString deXml(const xmlChar* s) {
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

QString ultimoErro(const xmlError* erro) {
    if (!erro || !erro->message)
        return QStringLiteral("Erro desconhecido do libxml2");
    QString msg = QString::fromUtf8(erro->message).trimmed();
    if (erro->line > 0)
        msg += QStringLiteral(" (linha %1)").arg(erro->line);
    return msg;
}

// A DOCTYPE is where entity bombs and external entities live: stop at its first sign.
void recusarDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    // The mark lets carregar tell this stop from an ordinary parsing error, since both can end
    // without a document.
    ctxt->_private = reinterpret_cast<void*>(1);
    xmlStopParser(ctxt);
}

// Deleter for unique_ptr, so the parser context is freed on every way out of carregar, exceptions
// included.
struct LiberaCtxt {
    void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};

} // namespace

// Prepares libxml2's global state once, even when several threads arrive together; the document
// constructor and carregar both call it before using the library.
void McXmlInicializar() {
    static std::once_flag uma;
    std::call_once(uma, [] { xmlInitParser(); });
}

// ---- attributes and namespaces ----

TMcXmlAttribute::~TMcXmlAttribute() {
    // Takes the attribute off its element and frees it. When the whole node goes, soltar has set
    // the pointer to null first and nothing happens here.
    if (m_atributo)
        xmlRemoveProp(m_atributo);
}

QString TMcXmlAttribute::GetName() const {
    return m_atributo ? deXml(m_atributo->name) : QString();
}

QString TMcXmlAttribute::GetContent() const {
    if (!m_atributo || !m_dono || !m_dono->Handle())
        return {};
    // libxml2 returns a newly allocated copy, which has to be released with xmlFree once it is
    // converted.
    xmlChar* v = xmlGetNoNsProp(m_dono->Handle(), m_atributo->name);
    const QString s = deXml(v);
    xmlFree(v);
    return s;
}

TMcXmlNamespace::~TMcXmlNamespace() {
    if (!m_ns)
        return;
    // A declaration freed while still in the node's chain would leave nsDef pointing at released
    // memory, so it is taken out first, whether it is the head or further down.
    xmlNodePtr no = m_dono ? m_dono->Handle() : nullptr;
    if (no) {
        // Unlink the declaration from the node's chain.
        if (no->nsDef == m_ns) {
            no->nsDef = m_ns->next;
        } else {
            for (xmlNsPtr p = no->nsDef; p; p = p->next)
                if (p->next == m_ns) {
                    p->next = m_ns->next;
                    break;
                }
        }
        if (no->ns == m_ns)
            no->ns = nullptr;
    }
    m_ns->next = nullptr;
    xmlFreeNs(m_ns);
}

QString TMcXmlNamespace::GetPrefix() const {
    return m_ns ? deXml(m_ns->prefix) : QString();
}
QString TMcXmlNamespace::GetHref() const {
    return m_ns ? deXml(m_ns->href) : QString();
}

// ---- lists ----

TMcXmlNode* TMcXMLNodeList::GetItem(int indice) const {
    if (indice < 0 || indice >= GetCount())
        return nullptr;
    return m_itens[static_cast<size_t>(indice)].get();
}

namespace {
// Gives an empty name for a node that was let go or has none, so the comparisons below do not hand
// strcmp a null pointer.
const char* nomeNo(const TMcXmlNode* n) {
    return n->Handle() && n->Handle()->name ? reinterpret_cast<const char*>(n->Handle()->name) : "";
}
// A parsed element with a declared prefix has a name without it; the colon remains where the
// prefix is part of the name itself, as in "ns2:evento", compared here as "evento".
const char* nomeLocal(const char* nome) {
    const char* p = std::strchr(nome, ':');
    return p ? p + 1 : nome;
}
} // namespace

// Searches the direct children in document order and compares whole names, upper and lower case
// being different; null when none matches.
TMcXmlNode* TMcXMLNodeList::Find(const QString& nome) const {
    const QByteArray n = nome.toUtf8();
    for (const auto& i : m_itens)
        if (std::strcmp(nomeNo(i.get()), n.constData()) == 0)
            return i.get();
    return nullptr;
}

// The pointers still belong to this list and end with their nodes; the array owns nothing.
TMcXmlNodeArray TMcXMLNodeList::FindAll(const QString& nome) const {
    const QByteArray n = nome.toUtf8();
    TMcXmlNodeArray r;
    for (const auto& i : m_itens)
        if (std::strcmp(nomeNo(i.get()), n.constData()) == 0)
            r.push_back(i.get());
    return r;
}

TMcXmlNode* TMcXMLNodeList::FindByLocalName(const QString& nome) const {
    const QByteArray n = nome.toUtf8();
    for (const auto& i : m_itens)
        if (std::strcmp(nomeLocal(nomeNo(i.get())), n.constData()) == 0)
            return i.get();
    return nullptr;
}

TMcXmlNodeArray TMcXMLNodeList::FindAllByLocalName(const QString& nome) const {
    const QByteArray n = nome.toUtf8();
    TMcXmlNodeArray r;
    for (const auto& i : m_itens)
        if (std::strcmp(nomeLocal(nomeNo(i.get())), n.constData()) == 0)
            r.push_back(i.get());
    return r;
}

TMcXmlAttribute* TMcXMLAttributeList::GetItem(int indice) const {
    if (indice < 0 || indice >= GetCount())
        return nullptr;
    return m_itens[static_cast<size_t>(indice)].get();
}

TMcXmlAttribute* TMcXMLAttributeList::Find(const QString& nome) const {
    const QByteArray n = nome.toUtf8();
    for (const auto& a : m_itens)
        if (a->Handle() && std::strcmp(reinterpret_cast<const char*>(a->Handle()->name), n.constData()) == 0)
            return a.get();
    return nullptr;
}

TMcXmlNamespace* TMcXMLNamespaceList::GetItem(int indice) const {
    if (indice < 0 || indice >= GetCount())
        return nullptr;
    return m_itens[static_cast<size_t>(indice)].get();
}

// ---- node ----

TMcXmlNode::TMcXmlNode(TMcXmlDocument* documento, xmlNodePtr no) : m_no(no), m_documento(documento) {
    if (!documento)
        throw EMcXmlException(QStringLiteral("XmlDocument não pode ser nulo."));
    if (!no)
        throw EMcXmlException(QStringLiteral("XmlNode não pode ser nulo."));
}

// Builds the lists for this level alone; the children do the same for theirs when asked. It is
// const because reading is what sets it off. Nodes other than elements get empty lists, and text,
// CDATA and comment children are wrapped like elements.
void TMcXmlNode::embrulhar() const {
    if (m_embrulhado)
        return;
    m_embrulhado = true;
    if (!m_no || m_no->type != XML_ELEMENT_NODE)
        return;
    auto* eu = const_cast<TMcXmlNode*>(this);
    for (xmlNsPtr ns = m_no->nsDef; ns; ns = ns->next)
        m_namespaces.m_itens.push_back(std::make_unique<TMcXmlNamespace>(eu, ns));
    for (xmlNodePtr f = m_no->children; f; f = f->next)
        embrulharFilho(f);
    for (xmlAttrPtr a = m_no->properties; a; a = a->next)
        m_atributos.m_itens.push_back(std::make_unique<TMcXmlAttribute>(eu, a));
}

void TMcXmlNode::embrulharFilho(xmlNodePtr filho) const {
    m_filhos.m_itens.push_back(std::make_unique<TMcXmlNode>(m_documento, filho));
}

namespace {
void exigirNo(xmlNodePtr no) {
    if (!no)
        throw EMcXmlException(QStringLiteral("XmlNode não pode ser nulo."));
}
} // namespace

// Takes the node out of its document's list of loose nodes. It has to run while m_documento is
// still the document that holds the list, because removing the first entry moves that document's
// m_soltos.
void TMcXmlNode::preso() {
    if (!m_solto)
        return;
    if (m_soltoAnterior)
        m_soltoAnterior->m_soltoProximo = m_soltoProximo;
    else if (m_documento)
        m_documento->m_soltos = m_soltoProximo;
    if (m_soltoProximo)
        m_soltoProximo->m_soltoAnterior = m_soltoAnterior;
    m_soltoAnterior = m_soltoProximo = nullptr;
    m_solto = false;
}

TMcXmlNode::~TMcXmlNode() {
    preso();
    // The subtree leaves the tree and goes in one xmlFreeNode; the wrappers below are emptied first,
    // so none of them unlinks and frees its own piece.
    xmlNodePtr no = m_no;
    if (no)
        xmlUnlinkNode(no);
    // Clears m_no in this wrapper and the ones below, which is why the handle was copied
    // beforehand for the final free.
    soltar();
    m_filhos.m_itens.clear();
    m_atributos.m_itens.clear();
    m_namespaces.m_itens.clear();
    if (no)
        xmlFreeNode(no);
}

// Cuts the wrappers from libxml2 without freeing anything there. They stay usable as objects but
// answer with empty texts, and their destructors leave libxml2 alone.
void TMcXmlNode::soltar() {
    // Already let go: its subtree was let go with it (a node only loses its handle here), so a
    // tree being freed from the top costs one walk, not one per level.
    if (!m_no && m_embrulhado)
        return;
    for (auto& f : m_filhos.m_itens)
        f->soltar();
    for (auto& a : m_atributos.m_itens)
        a->m_atributo = nullptr;
    for (auto& n : m_namespaces.m_itens)
        n->m_ns = nullptr;
    m_no = nullptr;
    m_embrulhado = true; // nothing left to wrap
}

void TMcXmlNode::definirDocumento(TMcXmlDocument* documento) {
    // Children always share their parent's document, so an unchanged node has an unchanged subtree.
    if (m_documento == documento)
        return;
    // Children not wrapped yet need no visit: embrulharFilho gives them this node's document when
    // their turn comes.
    m_documento = documento;
    for (auto& f : m_filhos.m_itens)
        f->definirDocumento(documento);
}

QString TMcXmlNode::GetName() const {
    return m_no ? deXml(m_no->name) : QString();
}

QString TMcXmlNode::GetLocalName() const {
    const QString n = GetName();
    const qsizetype p = n.indexOf(u':');
    return p < 0 ? n : n.mid(p + 1);
}

QString TMcXmlNode::GetContent() const {
    if (!m_no)
        return {};
    // The text of all descendants is joined, CDATA included, in a newly allocated string that has
    // to be freed here.
    xmlChar* c = xmlNodeGetContent(m_no);
    const QString s = deXml(c);
    xmlFree(c);
    return s;
}

void TMcXmlNode::AcrescentarConteudo(xmlNodePtr no, const QString& texto) {
    exigirNo(no);
    static const QString inicio = QStringLiteral("<![CDATA[");
    const qsizetype i = texto.indexOf(inicio);
    if (i < 0) {
        int n = 0;
        // The text is taken raw, so "A & B" can be passed as it is; escaping happens when the
        // document is written.
        const xmlChar* t = utf8(texto, 0, &n);
        xmlNodeAddContentLen(no, t, n);
        return;
    }
    const qsizetype ini = i + inicio.size();
    const qsizetype fim = texto.indexOf(QStringLiteral("]]>"), ini);
    // For "<![CDATA[ab]]>" ini is 9 and fim is 11, which leaves "ab". Without the closing mark the
    // rest of the text is taken.
    const QByteArray dentro = (fim < 0 ? texto.mid(ini) : texto.mid(ini, fim - ini)).toUtf8();
    xmlNodePtr cdata = xmlNewCDataBlock(no->doc, x(dentro), static_cast<int>(dentro.size()));
    if (!xmlAddChild(no, cdata))
        xmlFreeNode(cdata);
}

// Adds to what the node already holds; two calls leave both texts one after the other.
void TMcXmlNode::SetContent(const QString& texto) {
    exigirNo(m_no);
    AcrescentarConteudo(m_no, texto);
    // libxml2 added a node or merged the text into the last one; keep the mirror (if there is one yet).
    if (m_embrulhado && m_no->type == XML_ELEMENT_NODE && m_no->last &&
        (m_filhos.m_itens.empty() || m_filhos.m_itens.back()->Handle() != m_no->last))
        embrulharFilho(m_no->last);
}

namespace {

// Whether an element or attribute of the subtree is in a namespace declared above it: cut out as it
// stands, it would lose that namespace.
bool herdaNamespace(xmlNodePtr raiz) {
    // Declarations are compared by address, not by URI: an element tied to an outer declaration
    // counts as inheriting even if the subtree declares the same URI again.
    std::vector<xmlNsPtr> declarados;
    const auto declarado = [&](xmlNsPtr ns) {
        return !ns || std::find(declarados.begin(), declarados.end(), ns) != declarados.end();
    };
    // A stack of its own replaces recursion, so a deep tree does not use up the call stack. A
    // parent is handled before its children, so its declarations are known when they are tested.
    std::vector<xmlNodePtr> pendentes{raiz};
    while (!pendentes.empty()) {
        xmlNodePtr no = pendentes.back();
        pendentes.pop_back();
        if (no->type != XML_ELEMENT_NODE)
            continue;
        for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next)
            declarados.push_back(ns);
        if (!declarado(no->ns))
            return true;
        for (xmlAttrPtr a = no->properties; a; a = a->next)
            if (!declarado(a->ns))
                return true;
        // Pushed from last to first, so they come off the stack in document order.
        for (xmlNodePtr f = no->last; f; f = f->prev)
            pendentes.push_back(f);
    }
    return false;
}

} // namespace

QString TMcXmlNode::OuterXml() const {
    if (!m_no)
        return {};
    // An element cut from its document keeps the namespaces it inherited: a copy of its own declares them
    // on its top element (an event inside a consultation answer stays an event of its family).
    xmlDocPtr copia = nullptr;
    // If the copy cannot be made, the node is written as it stands.
    xmlNodePtr no = m_no;
    if (m_no->type == XML_ELEMENT_NODE && herdaNamespace(m_no)) {
        copia = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        xmlNodePtr copiado = copia ? xmlDocCopyNode(m_no, copia, 1) : nullptr;
        if (copiado) {
            xmlDocSetRootElement(copia, copiado);
            no = copiado;
        }
    }
    xmlBufferPtr buf = xmlBufferCreate();
    // Level 0 and format 0: no indentation or line break is added to the content.
    xmlNodeDump(buf, no->doc, no, 0, 0);
    const QString s =
        QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    if (copia)
        xmlFreeDoc(copia);
    return s;
}

TMcXmlNode* TMcXmlNode::AddChild(const QString& nome, const QString& ns, const QString& prefixo) {
    // Checked before m_documento is used, which the document's destructor sets to null together
    // with the handle of a node it lets go.
    exigirNo(m_no);
    return AppendChild(m_documento->CreateElement(nome, ns, prefixo));
}

xmlNodePtr TMcXmlNode::AddChildXml(const QString& nome) {
    return AddChildXml(reinterpret_cast<const char*>(utf8(nome)));
}

// Adds an element without making a wrapper and returns the bare libxml2 node, which belongs to the
// tree; the caller must not free it.
xmlNodePtr TMcXmlNode::AddChildXml(const char* nomeUtf8) {
    exigirNo(m_no);
    xmlNodePtr no = xmlNewDocNode(m_no->doc, nullptr, reinterpret_cast<const xmlChar*>(nomeUtf8), nullptr);
    if (!no || !xmlAddChild(m_no, no)) {
        xmlFreeNode(no);
        throw EMcXmlException(QStringLiteral("Erro ao adicionar elemento"));
    }
    // Once the list exists it has to gain the new child, as embrulhar will not run again; before
    // that, the first use finds it in the tree.
    if (m_embrulhado)
        embrulharFilho(no);
    return no;
}

TMcXmlNode* TMcXmlNode::AppendChild(std::unique_ptr<TMcXmlNode> no) {
    if (!no || !no->m_no)
        return nullptr;
    exigirNo(m_no);
    // Must come before xmlAddChild: wrapped afterwards, the new child would get a second wrapper
    // beside the one pushed below, and both would free the same node.
    embrulhar();
    xmlNodePtr original = no->m_no;
    xmlNodePtr r = xmlAddChild(m_no, original);
    if (!r)
        return nullptr; // not linked: the wrapper frees it
    if (r != original) {
        // libxml2 merged the text into an existing node and freed the given one.
        no->preso();
        no->soltar();
        // The caller gets the wrapper of the node that took in the text, since the one passed in
        // ends with this call.
        for (auto& f : m_filhos.m_itens)
            if (f->m_no == r)
                return f.get();
        embrulharFilho(r);
        return m_filhos.m_itens.back().get();
    }
    // Leaves the loose list first, because preso needs the old document and definirDocumento
    // replaces it.
    no->preso();
    no->definirDocumento(m_documento);
    m_filhos.m_itens.push_back(std::move(no));
    return m_filhos.m_itens.back().get();
}

void TMcXmlNode::SetAttribute(const QString& nome, const QString& valor) {
    exigirNo(m_no);
    // Name and value use different slots; in one slot the second conversion would overwrite the
    // first.
    xmlAttrPtr a = xmlSetProp(m_no, utf8(nome, 0), utf8(valor, 1));
    if (!a)
        throw EMcXmlException(QStringLiteral("Erro ao adicionar atributo"));
    if (!m_embrulhado)
        return; // wrapped with the others on first use
    // For a name already present libxml2 changes the value and returns the same attribute, whose
    // wrapper stays in use.
    for (const auto& w : m_atributos.m_itens)
        if (w->m_atributo == a)
            return;
    m_atributos.m_itens.push_back(std::make_unique<TMcXmlAttribute>(this, a));
}

void TMcXmlNode::SetNamespace(const QString& ns, const QString& prefixo) {
    if (ns.trimmed().isEmpty())
        throw EMcXmlException(QStringLiteral("Erro Namespace não pode ser vazio ou nulo"));
    exigirNo(m_no);
    const QByteArray href = ns.toUtf8(), p = prefixo.trimmed().toUtf8();
    // Declares the namespace on the node without setting the node's own ns pointer. A blank prefix
    // makes it the default namespace. libxml2 returns null when the node already declares that
    // prefix, so a repeated one raises the error below.
    xmlNsPtr d = xmlNewNs(m_no, x(href), p.isEmpty() ? nullptr : x(p));
    if (!d)
        throw EMcXmlException(QStringLiteral("Erro ao adicionar namespace"));
    if (m_embrulhado)
        m_namespaces.m_itens.push_back(std::make_unique<TMcXmlNamespace>(this, d));
}

// ---- document ----

TMcXmlDocument::TMcXmlDocument(const QString& nomeRaiz, const QString& ns, const QString& prefixo) {
    // Without a root name the document starts empty and waits for SetRoot or a load.
    McXmlInicializar();
    m_doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!nomeRaiz.isEmpty())
        SetRoot(CreateElement(nomeRaiz, ns, prefixo));
}

TMcXmlDocument::~TMcXmlDocument() {
    // The tree and the loose nodes go before the document, since libxml2 consults a node's
    // document while freeing it.
    m_raiz.reset();
    while (TMcXmlNode* n = m_soltos) {
        // Still held by someone: free the libxml2 part now, while the document exists.
        n->preso();
        xmlNodePtr no = n->m_no;
        n->soltar();
        n->m_documento = nullptr;
        if (no) {
            xmlUnlinkNode(no);
            xmlFreeNode(no);
        }
    }
    if (m_doc)
        xmlFreeDoc(m_doc);
}

// Frees the root and its subtree; the libxml2 document and the loose nodes remain.
void TMcXmlDocument::Clear() {
    m_raiz.reset();
}

void TMcXmlDocument::SetRoot(std::unique_ptr<TMcXmlNode> no) {
    if (!no)
        return;
    // Passing the root that is already in place would leave two owners for one node; the incoming
    // pointer gives it up.
    if (no.get() == m_raiz.get()) {
        (void)no.release();
        return;
    }
    Clear();
    // Leaves the loose list of the document it came from while m_documento still points there;
    // definirDocumento changes it two steps later.
    no->preso();
    // libxml2 moves the whole subtree to this document as well, so a node made by another one can
    // become the root.
    xmlDocSetRootElement(m_doc, no->Handle());
    no->definirDocumento(this);
    m_raiz = std::move(no);
}

// The list does not own the node; the returned pointer does. The document keeps the entry just to
// reach nodes still loose when it is destroyed.
std::unique_ptr<TMcXmlNode> TMcXmlDocument::solto(xmlNodePtr no) {
    auto w = std::make_unique<TMcXmlNode>(this, no);
    w->m_solto = true;
    w->m_soltoProximo = m_soltos;
    if (m_soltos)
        m_soltos->m_soltoAnterior = w.get();
    m_soltos = w.get();
    return w;
}

std::unique_ptr<TMcXmlNode> TMcXmlDocument::CreateElement(const QString& nome, const QString& ns,
                                                          const QString& prefixo) {
    auto no = solto(xmlNewDocNode(m_doc, nullptr, utf8(nome), nullptr));
    // If the declaration raises, the unique_ptr destroys the node, which also takes it off the
    // loose list.
    if (!ns.isEmpty())
        no->SetNamespace(ns, prefixo);
    return no;
}

std::unique_ptr<TMcXmlNode> TMcXmlDocument::CreateCDATA(const QString& texto) {
    const QByteArray t = texto.toUtf8();
    return solto(xmlNewCDataBlock(m_doc, x(t), static_cast<int>(t.size())));
}

void TMcXmlDocument::LoadFromXml(const QString& xml, TTipoXmlExterno tipo) {
    // Checked ahead of the conversion, so an oversized text is turned down before a second copy of
    // it is made.
    VerificarTamanhoXml(xml.size(), tipo); // each character takes at least one byte
    // The bytes are UTF-8 by now whatever the XML declaration says, so the encoding is imposed.
    carregar(xml.toUtf8(), "UTF-8", tipo);
}

void TMcXmlDocument::LoadFromXml(const QByteArray& xml, TTipoXmlExterno tipo) {
    // With no encoding given, libxml2 works it out from the bytes and the declaration.
    carregar(xml, nullptr, tipo);
}

void TMcXmlDocument::carregar(const QByteArray& xml, const char* codificacao, TTipoXmlExterno tipo) {
    VerificarXmlExterno(xml, tipo);
    McXmlInicializar();
    std::unique_ptr<xmlParserCtxt, LiberaCtxt> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw EMcXmlException(QStringLiteral("Não foi possível carregar a biblioteca LibXml2."));
    ctxt->sax->internalSubset = recusarDoctype;
    ctxt->_private = nullptr;
    // No network, no entity substitution, no DTD loading; errors are collected, not printed.
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // XML_PARSE_NODICT gives the nodes their own name strings instead of ones in the parser's
    // dictionary. The result stays in novo, so a failure leaves the current document as it was.
    xmlDocPtr novo = xmlCtxtReadMemory(ctxt.get(), xml.constData(), static_cast<int>(xml.size()), nullptr,
                                       codificacao, opcoes);
    // Tested before the null check, because a stopped parse can also come back without a document
    // and would get a general message.
    if (ctxt->_private) {
        if (novo)
            xmlFreeDoc(novo);
        throw EMcXmlException(QStringLiteral("Documento XML com DOCTYPE não é aceito."));
    }
    if (!novo)
        throw EMcXmlException(ultimoErro(xmlCtxtGetLastError(ctxt.get())));
    xmlNodePtr raiz = xmlDocGetRootElement(novo);
    if (!raiz) {
        const QString msg = ultimoErro(xmlCtxtGetLastError(ctxt.get()));
        xmlFreeDoc(novo);
        throw EMcXmlException(msg);
    }
    // The old content goes only now that the new one has parsed. The root wrapper frees its nodes
    // itself, so it goes before the document they belong to.
    m_raiz.reset();
    if (m_doc)
        xmlFreeDoc(m_doc);
    m_doc = novo;
    m_raiz = std::make_unique<TMcXmlNode>(this, raiz);
}

QByteArray TMcXmlDocument::SaveToUtf8() const {
    QByteArray rapido;
    // The last saved size plus an eighth is given as the expected one: after 8000 bytes the next
    // save expects 9000. A false result means the serializer did not write the document, and
    // libxml2 does it instead.
    if (McXmlSerializarDocumento(m_doc, m_saveOptions, rapido, m_tamanhoSalvo + m_tamanhoSalvo / 8)) {
        m_tamanhoSalvo = rapido.size();
        return rapido;
    }
    return SaveToUtf8Libxml2();
}

QByteArray TMcXmlDocument::SaveToUtf8Libxml2() const {
    QByteArray saida;
    saida.reserve(m_tamanhoSalvo > 0 ? m_tamanhoSalvo + m_tamanhoSalvo / 8 : 16 * 1024);
    xmlSaveCtxtPtr ctx = xmlSaveToIO(McXmlAcrescentarSaida, nullptr, &saida, "UTF-8", m_saveOptions);
    long r = ctx ? xmlSaveDoc(ctx, m_doc) : -1;
    // Closing writes out what is still buffered, so its failure counts as a failed save even if
    // xmlSaveDoc succeeded.
    if (ctx && xmlSaveClose(ctx) < 0)
        r = -1;
    if (r < 0)
        throw EMcXmlException(ultimoErro(xmlGetLastError()));
    m_tamanhoSalvo = saida.size();
    return saida;
}

QString TMcXmlDocument::SaveToString() const {
    return QString::fromUtf8(SaveToUtf8());
}

// For use after the libxml2 tree was changed directly: the wrappers are thrown away and a new root
// wrapper is made from what stands there. Node pointers obtained earlier end with the old
// wrappers.
void TMcXmlDocument::SincronizarArvore() {
    if (m_raiz) {
        // Without this, destroying the old root wrapper would free nodes that are still part of
        // the document.
        m_raiz->soltar();
        m_raiz.reset();
    }
    xmlNodePtr raiz = xmlDocGetRootElement(m_doc);
    if (raiz)
        m_raiz = std::make_unique<TMcXmlNode>(this, raiz);
}
