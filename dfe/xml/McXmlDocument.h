#pragma once
// Object model over a libxml2 document tree: ownership, lookup by name, the CDATA convention and
// error reporting. libxml2 does the parsing, tree keeping, escaping and serialising.
//
// Ownership: every wrapper owns the libxml2 object it wraps and the wrapper tree mirrors the libxml2
// tree. The document owns the root wrapper; each node owns its child, attribute and namespace
// lists; each list owns its wrappers. A node created but not attached belongs to the caller (a
// std::unique_ptr); should it outlive its document, the document frees its libxml2 part first and
// the wrapper is left empty.
//
// Outside XML is parsed without network access, entity substitution or DTD loading, and a
// document that carries a DOCTYPE is refused.
#include "dfe/xml/McXmlLimites.h"
#include "platform/dfeutil/McException.h"

#include <QByteArray>
#include <QString>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>
#include <vector>

class TMcXmlDocument;
class TMcXmlNode;

class EMcXmlException : public EMcException {
  public:
    using EMcException::EMcException;
    const char* ClassName() const noexcept override { return "EMcXmlException"; }
};

using TMcXmlNodeArray = std::vector<TMcXmlNode*>;

class TMcXmlAttribute {
  public:
    TMcXmlAttribute(TMcXmlNode* dono, xmlAttrPtr atributo) : m_dono(dono), m_atributo(atributo) {}
    ~TMcXmlAttribute();
    TMcXmlAttribute(const TMcXmlAttribute&) = delete;
    TMcXmlAttribute& operator=(const TMcXmlAttribute&) = delete;

    QString GetName() const;
    QString GetContent() const;
    xmlAttrPtr Handle() const { return m_atributo; }

  private:
    friend class TMcXmlNode;
    TMcXmlNode* m_dono;
    xmlAttrPtr m_atributo;
};

class TMcXmlNamespace {
  public:
    TMcXmlNamespace(TMcXmlNode* dono, xmlNsPtr ns) : m_dono(dono), m_ns(ns) {}
    ~TMcXmlNamespace();
    TMcXmlNamespace(const TMcXmlNamespace&) = delete;
    TMcXmlNamespace& operator=(const TMcXmlNamespace&) = delete;

    QString GetPrefix() const;
    QString GetHref() const;
    xmlNsPtr Handle() const { return m_ns; }

  private:
    friend class TMcXmlNode;
    TMcXmlNode* m_dono;
    xmlNsPtr m_ns;
};

class TMcXMLNodeList {
  public:
    int GetCount() const { return static_cast<int>(m_itens.size()); }
    TMcXmlNode* GetItem(int indice) const;
    // Direct children only; names compared exactly (with case). Find compares the name as libxml2
    // keeps it (a parsed element has no prefix in it), the ByLocalName forms the part after ':'.
    TMcXmlNode* Find(const QString& nome) const;
    TMcXmlNodeArray FindAll(const QString& nome) const;
    TMcXmlNode* FindByLocalName(const QString& nome) const;
    TMcXmlNodeArray FindAllByLocalName(const QString& nome) const;

    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

  private:
    friend class TMcXmlNode;
    std::vector<std::unique_ptr<TMcXmlNode>> m_itens;
};

class TMcXMLAttributeList {
  public:
    int GetCount() const { return static_cast<int>(m_itens.size()); }
    TMcXmlAttribute* GetItem(int indice) const;
    TMcXmlAttribute* Find(const QString& nome) const;

  private:
    friend class TMcXmlNode;
    std::vector<std::unique_ptr<TMcXmlAttribute>> m_itens;
};

class TMcXMLNamespaceList {
  public:
    int GetCount() const { return static_cast<int>(m_itens.size()); }
    TMcXmlNamespace* GetItem(int indice) const;

  private:
    friend class TMcXmlNode;
    std::vector<std::unique_ptr<TMcXmlNamespace>> m_itens;
};

class TMcXmlNode {
  public:
    // Wraps the node; its declarations, children and attributes are wrapped on first use, so a
    // parsed document costs one wrapper per node actually visited.
    TMcXmlNode(TMcXmlDocument* documento, xmlNodePtr no);
    // Frees the child wrappers, the attributes, the declarations, then unlinks and frees the node.
    ~TMcXmlNode();
    TMcXmlNode(const TMcXmlNode&) = delete;
    TMcXmlNode& operator=(const TMcXmlNode&) = delete;

    TMcXmlDocument* Document() const { return m_documento; }
    const TMcXMLNamespaceList& Namespaces() const {
        embrulhar();
        return m_namespaces;
    }
    const TMcXMLNodeList& Children() const {
        embrulhar();
        return m_filhos;
    }
    const TMcXMLAttributeList& Attributes() const {
        embrulhar();
        return m_atributos;
    }

    QString GetName() const;
    QString GetLocalName() const;
    // Text of the node and all its descendants.
    QString GetContent() const;
    // Appends text; a text holding "<![CDATA[" appends one CDATA node with what lies between that
    // marker and the next "]]>" (anything outside the markers is dropped).
    void SetContent(const QString& texto);
    // The node and its subtree, unindented, without declaration; the namespaces it inherited declared on it.
    QString OuterXml() const;

    TMcXmlNode* AddChild(const QString& nome, const QString& ns = {}, const QString& prefixo = {});
    // Adds an element as the last child and hands back its libxml2 node: its wrapper is made only when
    // someone walks the children, so a writer's thousands of leaf fields cost no wrapper each.
    xmlNodePtr AddChildXml(const QString& nome);
    xmlNodePtr AddChildXml(const char* nomeUtf8);
    // SetContent's rule (text, or one CDATA node between the markers) on a node of any document.
    static void AcrescentarConteudo(xmlNodePtr no, const QString& texto);
    // Links the node as the last child and takes it; a missing node is ignored (nullptr).
    TMcXmlNode* AppendChild(std::unique_ptr<TMcXmlNode> no);
    void SetAttribute(const QString& nome, const QString& valor);
    // Declares a namespace (xmlns=... for an empty prefix); the node's own name is not moved into it.
    void SetNamespace(const QString& ns, const QString& prefixo = {});

    // The libxml2 node, for code that works on the tree directly (the XML signature). After changing
    // the tree through it, call TMcXmlDocument::SincronizarArvore.
    xmlNodePtr Handle() const { return m_no; }

  private:
    friend class TMcXmlDocument;
    void embrulhar() const;
    void embrulharFilho(xmlNodePtr filho) const;
    void definirDocumento(TMcXmlDocument* documento);
    // Tells the document that made this node that it is no longer loose.
    void preso();
    // Drops the wrappers without touching libxml2 (the tree is owned elsewhere or already freed).
    void soltar();

    xmlNodePtr m_no;
    TMcXmlDocument* m_documento;
    mutable bool m_embrulhado = false;
    mutable TMcXMLNamespaceList m_namespaces;
    mutable TMcXMLNodeList m_filhos;
    mutable TMcXMLAttributeList m_atributos;
    // The document's loose nodes form an intrusive list, so making a node allocates nothing more.
    TMcXmlNode* m_soltoAnterior = nullptr;
    TMcXmlNode* m_soltoProximo = nullptr;
    bool m_solto = false;
};

class TMcXmlDocument {
  public:
    // Indented output with the XML declaration.
    static constexpr int SaveOptionsPadrao = XML_SAVE_FORMAT | XML_SAVE_AS_XML;

    explicit TMcXmlDocument(const QString& nomeRaiz = {}, const QString& ns = {},
                            const QString& prefixo = {});
    ~TMcXmlDocument();
    TMcXmlDocument(const TMcXmlDocument&) = delete;
    TMcXmlDocument& operator=(const TMcXmlDocument&) = delete;

    TMcXmlNode* Root() const { return m_raiz.get(); }
    // Removes the root element and its whole subtree.
    void Clear();
    void SetRoot(std::unique_ptr<TMcXmlNode> no);
    std::unique_ptr<TMcXmlNode> CreateElement(const QString& nome, const QString& ns = {},
                                              const QString& prefixo = {});
    std::unique_ptr<TMcXmlNode> CreateCDATA(const QString& texto);

    // Parses the text; on failure raises EMcXmlException with the parser's message and keeps the
    // previous document. The QString form is taken as UTF-8 whatever its declaration says; the
    // byte form honours the declaration. Text beyond the limits of its kind (McXmlLimites.h) is
    // refused with EMcDFeException before it reaches the parser.
    void LoadFromXml(const QString& xml, TTipoXmlExterno tipo = TTipoXmlExterno::DocumentoFiscal);
    void LoadFromXml(const QByteArray& xml, TTipoXmlExterno tipo = TTipoXmlExterno::DocumentoFiscal);
    // The document as XML text in UTF-8 with the current save flags.
    QString SaveToString() const;
    QByteArray SaveToUtf8() const;
    // Always through libxml2's own writer: the reference the direct serialiser matches byte for byte.
    QByteArray SaveToUtf8Libxml2() const;

    // Sum of libxml2 xmlSaveOption flags.
    int SaveOptions() const { return m_saveOptions; }
    void SetSaveOptions(int opcoes) { m_saveOptions = opcoes; }

    // The libxml2 document, for the XML signature and schema validation.
    xmlDocPtr Handle() const { return m_doc; }
    // Rebuilds the wrappers from the libxml2 tree after it was changed through Handle().
    void SincronizarArvore();

  private:
    friend class TMcXmlNode;
    void carregar(const QByteArray& xml, const char* codificacao, TTipoXmlExterno tipo);
    std::unique_ptr<TMcXmlNode> solto(xmlNodePtr no);

    xmlDocPtr m_doc = nullptr;
    // Nodes made here and not attached yet: freed with the document if their owner still holds them.
    TMcXmlNode* m_soltos = nullptr;
    std::unique_ptr<TMcXmlNode> m_raiz;
    int m_saveOptions = SaveOptionsPadrao;
    mutable qsizetype m_tamanhoSalvo = 0; // size of the last save: the next one reserves as much
};

// Makes sure libxml2 is initialised once per process.
void McXmlInicializar();
