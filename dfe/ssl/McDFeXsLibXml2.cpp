#include "dfe/ssl/McDFeXsLibXml2.h"

#include "dfe/ssl/McDFeHandlesLibXml2.h"
#include "dfe/xml/McXmlLimites.h"
#include "dfe/xml/McXmlSaida.h"
#include "dfe/xml/McXmlSerializar.h"

#include <libxml/c14n.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlschemastypes.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace lx = dfe::libxml2;

namespace {

QString ComErroLibXml(const QString& mensagem) {
    const xmlError* e = xmlGetLastError();
    if (!e || e->code == 0)
        return mensagem;
    QString r = mensagem + QStringLiteral(" --> ") + QString::number(e->code);
    if (e->message && *e->message)
        r += QStringLiteral(" - ") + QString::fromUtf8(e->message).trimmed();
    return r;
}

bool DeclaraUTF8(const QByteArray& xml) {
    const QByteArray inicio = xml.left(50).toLower();
    const qsizetype p = inicio.indexOf("encoding");
    return p >= 0 && inicio.indexOf("utf-8", p) >= 0;
}

// Where the text after the XML declaration starts (0 when there is none).
qsizetype FimDaDeclaracao(QByteArrayView xml) {
    const qsizetype i = xml.indexOf("<?xml");
    if (i < 0 || !xml.first(i).trimmed().isEmpty())
        return 0;
    const qsizetype f = xml.indexOf("?>", i);
    return f < 0 ? 0 : f + 2;
}

// The text without CR and LF, copied once; unchanged (and not copied) when it holds none.
QByteArray SemQuebrasDeLinha(QByteArrayView xml) {
    const char* inicio = xml.data();
    const char* fim = inicio + xml.size();
    const char* p = inicio;
    while (p != fim && *p != '\r' && *p != '\n')
        ++p;
    if (p == fim)
        return QByteArray::fromRawData(inicio, xml.size());
    QByteArray r(xml.size(), Qt::Uninitialized);
    char* saida = std::copy(inicio, p, r.data());
    for (; p != fim; ++p)
        if (*p != '\r' && *p != '\n')
            *saida++ = *p;
    r.truncate(saida - r.data());
    return r;
}

QByteArray Conteudo(xmlNodePtr no) {
    const lx::Texto c(xmlNodeGetContent(no));
    return QByteArray(reinterpret_cast<const char*>(c.get()));
}

QByteArray Atributo(xmlNodePtr no, const char* nome) {
    const lx::Texto c(xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome)));
    return c ? QByteArray(reinterpret_cast<const char*>(c.get())) : QByteArray();
}

bool EhAssinatura(xmlNodePtr n, const QByteArray& nome, const QByteArray& ns) {
    return n && n->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(n->name) && n->ns &&
           ns == reinterpret_cast<const char*>(n->ns->href);
}

// The signer's certificate where the layout places it, Signature/KeyInfo/X509Data/X509Certificate, and
// nowhere else: a signature carrying another X509Certificate (inside a KeyName, an Object, a second
// X509Data) is refused, so the certificate that verifies is the one whose trust is judged.
xmlNodePtr FilhoDsig(xmlNodePtr pai, const char* nome) {
    xmlNodePtr achado = nullptr;
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (EhAssinatura(n, nome, dsig::NsXmlDsig)) {
            if (achado)
                return nullptr; // two where the layout has one
            achado = n;
        }
    return achado;
}

int ContarCertificados(xmlNodePtr no) {
    int n = 0;
    for (xmlNodePtr f = no ? no->children : nullptr; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE)
            n += (xmlStrEqual(f->name, BAD_CAST "X509Certificate") ? 1 : 0) + ContarCertificados(f);
    return n;
}

xmlNodePtr CertificadoDoLeiaute(xmlNodePtr assinatura, QString& erro) {
    xmlNodePtr cert = FilhoDsig(FilhoDsig(FilhoDsig(assinatura, "KeyInfo"), "X509Data"), "X509Certificate");
    if (!cert || ContarCertificados(assinatura) != 1) {
        erro = QStringLiteral("Assinatura recusada: a assinatura deve ter um único X509Certificate, em "
                              "KeyInfo/X509Data");
        return nullptr;
    }
    return cert;
}

xmlNodePtr UltimoElementoFilho(xmlNodePtr pai) {
    for (xmlNodePtr n = pai->last; n; n = n->prev)
        if (n->type == XML_ELEMENT_NODE)
            return n;
    return nullptr;
}

bool EhAtributoId(xmlAttrPtr a) {
    return xmlStrcasecmp(a->name, reinterpret_cast<const xmlChar*>("Id")) == 0;
}

QByteArray ValorAtributo(xmlAttrPtr a) {
    const xmlNodePtr texto = a->children;
    if (texto && !texto->next && texto->type == XML_TEXT_NODE)
        return QByteArray(reinterpret_cast<const char*>(texto->content));
    return Conteudo(reinterpret_cast<xmlNodePtr>(a));
}

// The element whose attribute `Id` (any case of the name given) has the value.
xmlNodePtr ElementoPorId(xmlNodePtr no, const QByteArray& id) {
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttrPtr a = no->properties; a; a = a->next)
            if (EhAtributoId(a) && ValorAtributo(a) == id)
                return no;
        if (xmlNodePtr achado = ElementoPorId(no->children, id))
            return achado;
    }
    return nullptr;
}

// Every element carrying the Id `id`, and whether any Id value occurs twice in the document.
void ColetarIds(xmlNodePtr no, const QByteArray& id, QList<xmlNodePtr>& comId, QSet<QByteArray>& vistos,
                bool& repetido) {
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttrPtr a = no->properties; a; a = a->next) {
            if (!EhAtributoId(a))
                continue;
            const QByteArray valor = ValorAtributo(a);
            if (vistos.contains(valor))
                repetido = true;
            vistos.insert(valor);
            if (valor == id)
                comId << no;
        }
        ColetarIds(no->children, id, comId, vistos, repetido);
    }
}

// The local names of a path such as "NFe/infNFe" (a prefix before ":" is dropped).
QList<QByteArray> Caminho(const QString& infElement) {
    QList<QByteArray> r;
    for (const QString& parte : infElement.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString nome = parte.mid(parte.indexOf(QLatin1Char(':')) + 1).trimmed();
        if (!nome.isEmpty())
            r << nome.toUtf8();
    }
    return r;
}

bool TemNome(xmlNodePtr n, const QByteArray& nome) {
    return n && n->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(n->name);
}

// What a reader of the path takes: from the root, at each step the first child of that name.
xmlNodePtr ElementoPorCaminho(xmlNodePtr raiz, const QList<QByteArray>& caminho) {
    if (caminho.isEmpty() || !TemNome(raiz, caminho.first()))
        return nullptr;
    xmlNodePtr atual = raiz;
    for (qsizetype i = 1; i < caminho.size() && atual; ++i) {
        xmlNodePtr filho = atual->children;
        while (filho && !TemNome(filho, caminho.at(i)))
            filho = filho->next;
        atual = filho;
    }
    return atual;
}

// The enveloped signature stands after the signed element under the same parent, or inside the
// root when the root itself is signed.
bool AssinaturaNoLugar(xmlNodePtr assinatura, xmlNodePtr assinado, xmlNodePtr raiz) {
    if (assinado == raiz)
        return assinatura->parent == raiz;
    if (assinatura->parent != assinado->parent)
        return false;
    for (xmlNodePtr n = assinado->next; n; n = n->next)
        if (n == assinatura)
            return true;
    return false;
}

struct Subconjunto {
    xmlNodePtr apice;
    xmlNodePtr excluido;
    // The last parent asked about and its answer: C14N asks about siblings, attributes and
    // declarations one after another, so most questions stop one step up instead of at the apex.
    xmlNodePtr ultimoPai = nullptr;
    int ultimaResposta = 0;
};

int Visivel(void* dados, xmlNodePtr no, xmlNodePtr pai) {
    auto* s = static_cast<Subconjunto*>(dados);
    xmlNodePtr n = (!no || no->type == XML_NAMESPACE_DECL) ? pai : no;
    if (!n || n == s->excluido)
        return 0;
    if (n == s->apice)
        return 1;
    xmlNodePtr acima = n->parent;
    if (acima && acima == s->ultimoPai)
        return s->ultimaResposta;
    int resposta = 0;
    for (xmlNodePtr a = acima; a; a = a->parent) {
        if (a == s->excluido)
            break;
        if (a == s->apice) {
            resposta = 1;
            break;
        }
    }
    s->ultimoPai = acima;
    s->ultimaResposta = resposta;
    return resposta;
}

QByteArray SerializarNo(xmlDocPtr doc, xmlNodePtr no) {
    const lx::Buffer b(xmlBufferCreate());
    if (!b)
        return {};
    xmlNodeDump(b.get(), doc, no, 0, 0);
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(b.get())), xmlBufferLength(b.get()));
}

// Schemas parsed once per file and kept; a changed file is parsed again.
struct SchemaGuardado {
    lx::Schema schema;
    std::filesystem::file_time_type modificado;
};
std::mutex g_schemasTrava;
std::map<QString, std::shared_ptr<SchemaGuardado>> g_schemas;
int g_leiturasDeSchema = 0;
std::atomic<int> g_assinadosNaArvore{0};

// A validation context per thread and schema file: libxml2 keeps its per-element working arrays in
// it from one run to the next, and a context must never serve two threads at once.
struct ValidacaoGuardada {
    std::shared_ptr<SchemaGuardado> schema; // keeps the schema alive while its context exists
    lx::SchemaValidacao ctx;
};

xmlSchemaValidCtxtPtr ContextoValidacao(const QString& arquivo,
                                        const std::shared_ptr<SchemaGuardado>& schema) {
    thread_local std::map<QString, ValidacaoGuardada> contextos;
    ValidacaoGuardada& v = contextos[arquivo];
    if (v.schema != schema || !v.ctx) {
        v.ctx.reset(); // before the schema it points into
        v.schema = schema;
        v.ctx.reset(xmlSchemaNewValidCtxt(schema->schema.get()));
    }
    return v.ctx.get();
}

struct ErrosLibXml {
    QString ultimo;
};

void GuardarErro(void* dados, const xmlError* erro) {
    auto* e = static_cast<ErrosLibXml*>(dados);
    e->ultimo = QStringLiteral(" --> ") + QString::number(erro->code);
    if (erro->message && *erro->message)
        e->ultimo += QStringLiteral(" - ") + QString::fromUtf8(erro->message).trimmed();
}

void GuardarErroCompat(void* dados, xmlErrorPtr erro) {
    GuardarErro(dados, erro);
}

// ---- a part's schema: one declaration of a layout and the definitions it needs, nothing else

constexpr const char* kNsXsd = "http://www.w3.org/2001/XMLSchema";

bool EhXsd(const xmlNode* n, const char* nome = nullptr) {
    return n && n->type == XML_ELEMENT_NODE && n->ns && xmlStrEqual(n->ns->href, BAD_CAST kNsXsd) &&
           (!nome || xmlStrEqual(n->name, BAD_CAST nome));
}

QByteArray AtributoXsd(xmlNodePtr n, const char* nome) {
    const lx::Texto v(xmlGetProp(n, BAD_CAST nome));
    return v ? QByteArray(reinterpret_cast<const char*>(v.get())) : QByteArray();
}

// A layout's schema file with the files it includes: its top-level definitions by kind and name
// ("complexType:TProtCTe") and its imports.
struct LeiauteXsd {
    // One reader for every file: their names share its dictionary, so a definition can move from its
    // file's tree to the part's schema instead of being copied.
    lx::Parser leitor{xmlNewParserCtxt()};
    std::vector<lx::Doc> docs;
    QByteArray alvo;
    std::map<QByteArray, xmlNodePtr> definicoes;
    std::vector<xmlNodePtr> importacoes;
};

// One layout file parsed without its documentation: the annotations and the blanks between elements,
// most of a layout's text, never become nodes. The text is read at its size, cut in its own buffer and
// let go once parsed, before the files it includes are read (the whole layout is read here once, beside
// a send).
lx::Doc LerXsdSemAnotacoes(xmlParserCtxtPtr leitor, const QString& caminho, QString& msgErro) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        msgErro = QStringLiteral("Erro: Schema não encontrado: ") + caminho;
        return nullptr;
    }
    QByteArray texto = f.read(f.size());
    f.close();
    constexpr QByteArrayView kAbre("<xs:annotation"), kFecha("</xs:annotation>");
    char* const inicio = texto.data();
    qsizetype de = 0, para = 0;
    for (qsizetype i = texto.indexOf(kAbre); i >= 0; i = texto.indexOf(kAbre, de)) {
        const qsizetype abertura = texto.indexOf('>', i);
        const qsizetype fim =
            abertura < 0 || texto.at(abertura - 1) == '/' ? abertura : texto.indexOf(kFecha, abertura);
        if (fim < 0)
            break;
        // What is kept moves left over what was cut: never ahead of what is still to be read.
        std::copy(inicio + de, inicio + i, inicio + para);
        para += i - de;
        de = fim == abertura ? abertura + 1 : fim + kFecha.size();
    }
    std::copy(inicio + de, inicio + texto.size(), inicio + para);
    para += texto.size() - de;
    xmlResetLastError();
    lx::Doc doc(leitor ? xmlCtxtReadMemory(leitor, inicio, int(para), nullptr, nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR |
                                               XML_PARSE_NOWARNING)
                       : nullptr);
    if (!doc)
        msgErro = ComErroLibXml(QStringLiteral("Erro: Schema inválido: ") + caminho);
    return doc;
}

bool LerLeiauteXsd(const QString& arquivo, LeiauteXsd& l, QSet<QString>& lidos, QString& msgErro) {
    const QString caminho = QFileInfo(arquivo).absoluteFilePath();
    if (lidos.contains(caminho))
        return true;
    lidos.insert(caminho);
    lx::Doc doc = LerXsdSemAnotacoes(l.leitor.get(), caminho, msgErro);
    if (!doc)
        return false;
    doc->URL = xmlStrdup(BAD_CAST QFile::encodeName(caminho).constData());
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    if (!EhXsd(raiz, "schema")) {
        msgErro = QStringLiteral("Erro: Schema inválido: ") + caminho;
        return false;
    }
    if (l.docs.empty())
        l.alvo = AtributoXsd(raiz, "targetNamespace");
    const QString pasta = QFileInfo(caminho).absolutePath() + u'/';
    l.docs.push_back(std::move(doc));
    for (xmlNodePtr n = raiz->children; n; n = n->next) {
        if (EhXsd(n, "include")) {
            if (!LerLeiauteXsd(pasta + QString::fromUtf8(AtributoXsd(n, "schemaLocation")), l, lidos,
                               msgErro))
                return false;
        } else if (EhXsd(n, "import")) {
            l.importacoes.push_back(n);
        } else if (EhXsd(n) && xmlHasProp(n, BAD_CAST "name")) {
            l.definicoes.try_emplace(
                QByteArray(reinterpret_cast<const char*>(n->name)) + ':' + AtributoXsd(n, "name"), n);
        }
    }
    return true;
}

// Every top-level definition of the layout's namespace that `no` refers to, and theirs in turn;
// `outroNs` when one is of another namespace (the signature's), which then comes by its import.
void ColetarDefinicoes(xmlNodePtr no, const LeiauteXsd& l, std::vector<xmlNodePtr>& usadas, bool& outroNs,
                       bool irmaos = false) {
    static const char* const atributos[] = {"type", "base", "itemType", "memberTypes", "ref"};
    for (xmlNodePtr n = no; n; n = irmaos ? n->next : nullptr) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        for (const char* atributo : atributos) {
            const QByteArray valor = AtributoXsd(n, atributo);
            if (valor.isEmpty())
                continue; // most nodes carry none of them: no list built for nothing
            for (const QByteArray& nome : valor.simplified().split(' ')) {
                if (nome.isEmpty())
                    continue;
                const qsizetype doisPontos = nome.indexOf(':');
                const QByteArray prefixo = doisPontos < 0 ? QByteArray() : nome.left(doisPontos);
                const xmlNs* ns =
                    xmlSearchNs(n->doc, n, prefixo.isEmpty() ? nullptr : BAD_CAST prefixo.constData());
                const QByteArray href =
                    ns ? QByteArray(reinterpret_cast<const char*>(ns->href)) : QByteArray();
                if (href == kNsXsd)
                    continue;
                // An include without a namespace of its own takes the layout's.
                if (!href.isEmpty() && href != l.alvo) {
                    outroNs = true;
                    continue;
                }
                const QByteArray local = nome.mid(doisPontos + 1);
                const QByteArray tipos[] = {QByteArray("complexType:"), QByteArray("simpleType:")};
                const QByteArray proprio = QByteArray(reinterpret_cast<const char*>(n->name)) + ':';
                for (const QByteArray& tipo : qstrcmp(atributo, "ref") == 0
                                                  ? QList<QByteArray>{proprio}
                                                  : QList<QByteArray>(std::begin(tipos), std::end(tipos))) {
                    const auto it = l.definicoes.find(tipo + local);
                    if (it == l.definicoes.end())
                        continue;
                    if (std::find(usadas.begin(), usadas.end(), it->second) == usadas.end()) {
                        usadas.push_back(it->second);
                        ColetarDefinicoes(it->second, l, usadas, outroNs);
                    }
                    break;
                }
            }
        }
        ColetarDefinicoes(n->children, l, usadas, outroNs, true);
    }
}

// The declaration of the element `parte` inside the declaration of the root `raiz`.
xmlNodePtr DeclaracaoDaParte(xmlNodePtr no, const QByteArray& parte) {
    for (xmlNodePtr n = no; n; n = n->next) {
        if (EhXsd(n, "element") && AtributoXsd(n, "name") == parte)
            return n;
        if (n->type == XML_ELEMENT_NODE)
            if (xmlNodePtr achada = DeclaracaoDaParte(n->children, parte))
                return achada;
    }
    return nullptr;
}

// Declares on `destino` each prefix in scope at `no` that `destino` does not declare itself, so the names
// a definition's attributes are written with keep their meaning wherever it goes.
void DeclararPrefixos(xmlNodePtr no, xmlNodePtr destino) {
    if (xmlNsPtr* lista = xmlGetNsList(no->doc, no)) {
        for (xmlNsPtr* ns = lista; *ns; ++ns)
            xmlNewNs(destino, (*ns)->href, (*ns)->prefix); // refused (nullptr) for a prefix it declares
        xmlFree(lista);
    }
}

// A copy of `no` for the new schema document, with the prefixes its names are written with declared.
xmlNodePtr CopiarDefinicao(xmlNodePtr no, xmlDocPtr destino) {
    xmlNodePtr copia = xmlDocCopyNode(no, destino, 1);
    DeclararPrefixos(no, copia);
    return copia;
}

// The schema of the element `parte` as the root `raiz` of the layout `arquivo` declares it (of the root
// itself when `parte` is empty), built from that declaration and what it refers to alone: a protocol's
// type, not the whole document; an answer's root, not the documents its layout file also defines.
lx::Doc SchemaDaParte(const QString& arquivo, const QByteArray& raiz, const QByteArray& parte,
                      QString& msgErro) {
    LeiauteXsd l;
    QSet<QString> lidos;
    if (!LerLeiauteXsd(arquivo, l, lidos, msgErro))
        return nullptr;
    const auto daRaiz = l.definicoes.find("element:" + raiz);
    xmlNodePtr declaracao = daRaiz == l.definicoes.end() ? nullptr
                            : parte.isEmpty()            ? daRaiz->second
                                                         : DeclaracaoDaParte(daRaiz->second->children, parte);
    // A root of a named type (nfeProc is a TNfeProc) declares its parts in that type.
    if (!declaracao && daRaiz != l.definicoes.end()) {
        const QByteArray tipo = AtributoXsd(daRaiz->second, "type");
        const auto doTipo = l.definicoes.find("complexType:" + tipo.mid(tipo.indexOf(':') + 1));
        if (doTipo != l.definicoes.end())
            declaracao = DeclaracaoDaParte(doTipo->second->children, parte);
    }
    if (!declaracao) {
        msgErro = QStringLiteral("Erro: o leiaute ") + QFileInfo(arquivo).fileName() +
                  QStringLiteral(" não tem ") + QString::fromUtf8(parte.isEmpty() ? raiz : parte) +
                  (parte.isEmpty() ? QString() : QStringLiteral(" em ") + QString::fromUtf8(raiz));
        return nullptr;
    }
    std::vector<xmlNodePtr> usadas;
    bool outroNs = false;
    ColetarDefinicoes(declaracao, l, usadas, outroNs);

    lx::Doc novo(xmlNewDoc(BAD_CAST "1.0"));
    xmlDictReference(l.leitor->dict);
    novo->dict = l.leitor->dict;
    novo->URL = xmlStrdup(l.docs.front()->URL);
    xmlNodePtr schema = xmlDocCopyNode(xmlDocGetRootElement(l.docs.front().get()), novo.get(), 2);
    xmlDocSetRootElement(novo.get(), schema);
    if (outroNs)
        for (xmlNodePtr importacao : l.importacoes)
            xmlAddChild(schema, CopiarDefinicao(importacao, novo.get()));
    // The part's declaration becomes the schema's one element. It may lie inside a definition that moves
    // below, so it is copied first.
    xmlNodePtr elemento = xmlAddChild(schema, CopiarDefinicao(declaracao, novo.get()));
    // The definitions move (a copy would double the layout in memory while the schema is built), each
    // declaring the prefixes in scope where it was written; their namespaces are then taken from the new
    // tree, before the files they came from are freed.
    for (xmlNodePtr definicao : usadas) {
        DeclararPrefixos(definicao, definicao);
        xmlUnlinkNode(definicao);
        xmlAddChild(schema, definicao);
    }
    xmlReconciliateNs(novo.get(), schema);
    xmlUnsetProp(elemento, BAD_CAST "minOccurs");
    xmlUnsetProp(elemento, BAD_CAST "maxOccurs");
    return novo;
}

// The key a schema is kept by: its file, and the root and part when it is one declaration's.
QString ChaveDoSchema(const QString& arquivo, const QByteArray& raiz = {}, const QByteArray& parte = {}) {
    const QString absoluto = QFileInfo(arquivo).absoluteFilePath();
    return raiz.isEmpty() ? absoluto
                          : absoluto + u'#' + QString::fromUtf8(raiz) + u'/' + QString::fromUtf8(parte);
}

// The schema of a file, or of the root `raiz` it declares or that root's part `parte` (SchemaDaParte),
// parsed once and kept until the file changes.
std::shared_ptr<SchemaGuardado> ObterSchema(const QString& arquivo, QString& msgErro,
                                            const QByteArray& raiz = {}, const QByteArray& parte = {}) {
    const QString chave = ChaveDoSchema(arquivo, raiz, parte);
    const QByteArray caminho = QFile::encodeName(QFileInfo(arquivo).absoluteFilePath());
    // The file's own time, compared as stored: every validation asks, and a local date would cost a
    // time zone lookup each time.
    std::error_code falha;
    const auto modificado = std::filesystem::last_write_time(caminho.constData(), falha);
    std::lock_guard trava(g_schemasTrava);
    auto it = g_schemas.find(chave);
    if (!falha && it != g_schemas.end() && it->second->modificado == modificado)
        return it->second;

    auto guardado = std::make_shared<SchemaGuardado>();
    guardado->modificado = modificado;
    // The document a part's schema is built from is needed only while it compiles: libxml2 keeps the
    // compiled schema's names and values in its own dictionary and reaches the document's nodes only to
    // report errors in the schema itself, never while it validates (a document it parses from a file it
    // keeps; one handed to it, it leaves to its owner).
    lx::Doc origem;
    if (!raiz.isEmpty()) {
        origem = SchemaDaParte(arquivo, raiz, parte, msgErro);
        if (!origem)
            return nullptr;
#ifdef __GLIBC__
        // The layout files read to build it are freed by now: their pages go back to the system instead
        // of staying in the process's peak beside the document being sent.
        malloc_trim(0);
#endif
    }
    xmlResetLastError();
    const lx::SchemaParser ctx(origem ? xmlSchemaNewDocParserCtxt(origem.get())
                                      : xmlSchemaNewParserCtxt(caminho.constData()));
    if (!ctx) {
        msgErro = ComErroLibXml(
            QStringLiteral("Error: não foi possivel criar um contexto de validação para o Schema"));
        return nullptr;
    }
    ErrosLibXml erros;
    xmlSchemaSetParserStructuredErrors(ctx.get(), &GuardarErroCompat, &erros);
    guardado->schema.reset(xmlSchemaParse(ctx.get()));
    ++g_leiturasDeSchema;
    if (!guardado->schema) {
        msgErro = erros.ultimo.isEmpty() ? ComErroLibXml(QStringLiteral("Erro: Schema inválido"))
                                         : QStringLiteral("Erro: Schema inválido") + erros.ultimo;
        return nullptr;
    }
    g_schemas[chave] = guardado;
    return guardado;
}

// Runs `validar` with this thread's context of the schema (ObterSchema), the validator's last error in
// `msgErro` when it fails.
template <class Validar>
bool ValidarPeloSchema(const QString& arqSchema, QString& msgErro, const QByteArray& raiz,
                       const QByteArray& parte, Validar validar) {
    std::shared_ptr<SchemaGuardado> schema = ObterSchema(arqSchema, msgErro, raiz, parte);
    if (!schema)
        return false;
    xmlResetLastError();
    xmlSchemaValidCtxtPtr ctx = ContextoValidacao(ChaveDoSchema(arqSchema, raiz, parte), schema);
    if (!ctx) {
        msgErro = ComErroLibXml(QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema"));
        return false;
    }
    ErrosLibXml erros;
    xmlSchemaSetValidStructuredErrors(ctx, &GuardarErroCompat, &erros);
    const int r = validar(ctx);
    xmlSchemaSetValidStructuredErrors(ctx, nullptr, nullptr); // `erros` dies here
    if (r == 0)
        return true;
    msgErro = erros.ultimo.isEmpty() ? QStringLiteral("Erro indefinido, ao validar o Documento com o Schema")
                                     : erros.ultimo;
    return false;
}

} // namespace

QByteArray MontarAssinatura(const QString& uri, bool incluirX509Data, const QString& idSignature,
                            TSSLDgst digest, const QString& idValorAssinatura) {
    const char* metodo = dsig::RsaSha1;
    const char* digestMetodo = dsig::Sha1;
    if (digest == TSSLDgst::dgstSHA256) {
        metodo = dsig::RsaSha256;
        digestMetodo = dsig::Sha256;
    } else if (digest == TSSLDgst::dgstSHA512) {
        metodo = dsig::RsaSha512;
        digestMetodo = dsig::Sha512;
    }
    QByteArray r;
    r += QByteArray("<Signature xmlns=\"") + dsig::NsXmlDsig + "\"" + idSignature.toUtf8() + ">";
    r += "<SignedInfo>";
    r += QByteArray("<CanonicalizationMethod Algorithm=\"") + dsig::C14N10 + "\" />";
    r += QByteArray("<SignatureMethod Algorithm=\"") + metodo + "\" />";
    r += "<Reference URI=\"" + (uri.isEmpty() ? QByteArray() : "#" + uri.toHtmlEscaped().toUtf8()) + "\">";
    r += QByteArray("<Transforms>") + "<Transform Algorithm=\"" + dsig::Envelopada + "\" />" +
         "<Transform Algorithm=\"" + dsig::C14N10 + "\" />" + "</Transforms>";
    r += QByteArray("<DigestMethod Algorithm=\"") + digestMetodo + "\" />" + "<DigestValue></DigestValue>" +
         "</Reference>" + "</SignedInfo>";
    r += "<SignatureValue" + idValorAssinatura.toUtf8() + "></SignatureValue>";
    r += QByteArray("<KeyInfo>") +
         (incluirX509Data ? QByteArray("<X509Data><X509Certificate></X509Certificate></X509Data>")
                          : QByteArray()) +
         "</KeyInfo>" + "</Signature>";
    return r;
}

QString ObterURIAssinatura(const QByteArray& xml, const QString& tag, const QString& nomeAtributo) {
    const QByteArray atributo = (nomeAtributo.isEmpty() ? QStringLiteral("Id") : nomeAtributo).toUtf8() + "=";
    qsizetype inicio = 0;
    if (!tag.isEmpty()) {
        inicio = xml.indexOf("<" + tag.toUtf8());
        if (inicio < 0)
            inicio = 0;
    }
    const qsizetype igual = xml.indexOf(atributo, inicio);
    if (igual < 0)
        return {};
    const qsizetype aspas1 = xml.indexOf('"', igual);
    if (aspas1 < 0)
        throw EMcDFeException(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const qsizetype aspas2 = xml.indexOf('"', aspas1 + 1);
    if (aspas2 < 0)
        throw EMcDFeException(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    return QString::fromUtf8(xml.mid(aspas1 + 1, aspas2 - aspas1 - 1));
}

// ---------------------------------------------------------------------------------------------

// Once per process: the documents of a batch are signed and validated on several threads at once.
// The schema types' table is filled lazily by the first schema parsed and not under a lock of
// libxml2's own, so it is filled here.
void TDFeSSLXmlSignLibXml2::Inicializar() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        xmlInitParser();
        xmlSchemaInitTypes();
    });
}

void TDFeSSLXmlSignLibXml2::PadronizarNoAssinatura(QString& nome, QString& nameSpace) {
    if (nome != QLatin1String("Signature"))
        nome = QStringLiteral("Signature");
    if (nameSpace != QLatin1String(dsig::NsXmlDsig))
        nameSpace = QString::fromLatin1(dsig::NsXmlDsig);
}

lx::Doc TDFeSSLXmlSignLibXml2::LerXml(const QByteArray& xml, QString& erro) {
    static std::once_flag uma;
    std::call_once(uma, [] { xmlInitParser(); });
    // The signer also reads documents that came from outside: bound them before the parser sees them.
    try {
        VerificarXmlExterno(xml, TTipoXmlExterno::DocumentoFiscal);
    } catch (const std::exception& e) {
        erro = QStringLiteral("Erro: ") + QString::fromUtf8(e.what());
        return nullptr;
    }
    xmlResetLastError();
    lx::Doc doc(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        erro = ComErroLibXml(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
        return nullptr;
    }
    if (doc->intSubset || doc->extSubset) {
        erro = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> DOCTYPE não permitido");
        return nullptr;
    }
    return doc;
}

xmlNodePtr TDFeSSLXmlSignLibXml2::EncontrarElemento(xmlNodePtr inicio, const QString& nome, const char* ns) {
    if (!inicio)
        return nullptr;
    const QByteArray local = nome.mid(nome.indexOf(QLatin1Char(':')) + 1).toUtf8();
    if (local.isEmpty())
        return inicio;
    if (inicio->type == XML_ELEMENT_NODE && local == reinterpret_cast<const char*>(inicio->name) &&
        (!ns || (inicio->ns && xmlStrEqual(inicio->ns->href, reinterpret_cast<const xmlChar*>(ns)))))
        return inicio;
    for (xmlNodePtr filho = inicio->children; filho; filho = filho->next) {
        if (filho->type != XML_ELEMENT_NODE)
            continue;
        if (xmlNodePtr achado = EncontrarElemento(filho, nome, ns))
            return achado;
    }
    return nullptr;
}

xmlNodePtr TDFeSSLXmlSignLibXml2::ElementoNoCaminho(xmlNodePtr raiz, const QString& caminho) {
    return ElementoPorCaminho(raiz, Caminho(caminho));
}

xmlNodePtr TDFeSSLXmlSignLibXml2::EncontrarAssinatura(xmlDocPtr doc, const QString& infElement) {
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!raiz)
        return nullptr;
    QString nome, ns;
    PadronizarNoAssinatura(nome, ns);
    const QByteArray n = nome.toUtf8(), s = ns.toUtf8();
    if (!infElement.isEmpty()) {
        if (xmlNodePtr el = EncontrarElemento(raiz, infElement)) {
            if (el->parent)
                for (xmlNodePtr irmao = el->parent->last; irmao && irmao != el; irmao = irmao->prev)
                    if (EhAssinatura(irmao, n, s))
                        return irmao;
            for (xmlNodePtr irmao = el->next; irmao; irmao = irmao->next)
                if (EhAssinatura(irmao, n, s))
                    return irmao;
        }
    }
    if (xmlNodePtr ultimo = UltimoElementoFilho(raiz); EhAssinatura(ultimo, n, s))
        return ultimo;
    for (xmlNodePtr irmao = raiz->next; irmao; irmao = irmao->next)
        if (EhAssinatura(irmao, n, s))
            return irmao;
    return nullptr;
}

QByteArray TDFeSSLXmlSignLibXml2::Canonizar(xmlDocPtr doc, xmlNodePtr elemento, xmlNodePtr excluido) {
    // An element of a document in default namespaces (every fiscal document) is written directly in
    // one pass; libxml2's C14N asks the node-set callback about every node, namespace and attribute
    // of the whole document and builds lists for each element.
    thread_local qsizetype ultimoTamanho = 0;
    QByteArray direto;
    if (elemento && elemento->doc == doc &&
        McXmlCanonizarElemento(elemento, excluido, direto, ultimoTamanho + ultimoTamanho / 8)) {
        ultimoTamanho = direto.size();
        return direto;
    }
    return CanonizarLibXml2(doc, elemento, excluido);
}

QByteArray TDFeSSLXmlSignLibXml2::CanonizarLibXml2(xmlDocPtr doc, xmlNodePtr elemento, xmlNodePtr excluido) {
    Subconjunto sub{elemento ? elemento : reinterpret_cast<xmlNodePtr>(doc), excluido};
    const bool parcial = elemento != nullptr || excluido != nullptr;
    QByteArray saida;
    saida.reserve(16 * 1024);
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(&McXmlAcrescentarSaida, nullptr, &saida, nullptr);
    if (!buffer)
        throw EMcDFeException(QStringLiteral("Erro ao aplicar transformação C14N"));
    const int r = xmlC14NExecute(doc, parcial ? &Visivel : nullptr, &sub, XML_C14N_1_0, nullptr, 0, buffer);
    xmlOutputBufferClose(buffer);
    if (r < 0 || saida.isEmpty())
        throw EMcDFeException(QStringLiteral("Erro ao aplicar transformação C14N"));
    return saida;
}

void TDFeSSLXmlSignLibXml2::AssinarDocumento(xmlDocPtr doc, const QString& uri, const QString& docElement,
                                             const QString& infElement, const QString& idSignature,
                                             const QString& idValorAssinatura) {
    Inicializar();
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!raiz)
        throw EMcDFeException(QStringLiteral("Erro: Falha ao localizar o nó Raiz"));
    if (xmlNodePtr antiga = EncontrarAssinatura(doc, infElement))
        lx::No(antiga).reset();

    xmlNodePtr assinado = nullptr;
    if (!uri.isEmpty()) {
        assinado =
            infElement.isEmpty() ? ElementoPorId(raiz, uri.toUtf8()) : EncontrarElemento(raiz, infElement);
        if (!assinado)
            throw EMcDFeException(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
    }
    const QByteArray canonico = Canonizar(doc, assinado == raiz ? nullptr : assinado);

    xmlNodePtr alvo = EncontrarElemento(raiz, docElement);
    if (!alvo)
        throw EMcDFeException(QStringLiteral("Nenhum elemento encontrado"));
    const QByteArray modelo =
        "<a>" + MontarAssinatura(uri, true, idSignature, m_ssl->SSLDgst(), idValorAssinatura) + "</a>";
    QString erro;
    const lx::Doc temporario = LerXml(modelo, erro);
    if (!temporario)
        throw EMcDFeException(erro);
    lx::No assinatura(xmlDocCopyNode(xmlDocGetRootElement(temporario.get())->children, doc, 1));
    if (!assinatura)
        throw EMcDFeException(QStringLiteral("Erro ao selecionar os elementos do XML."));
    // Until every value is in place the node stays owned here, so a failure leaves the input as it was.
    xmlAddChild(alvo, assinatura.get());

    const TSSLDgst digest = m_ssl->SSLDgst();
    xmlNodePtr digestValue = EncontrarElemento(assinatura.get(), QStringLiteral("DigestValue"));
    if (!digestValue)
        throw EMcDFeException(QStringLiteral("Node DigestValue não encontrado"));
    const QByteArray valorDigest = m_ssl->CalcHashDeTexto(canonico, digest, TFormatoHash::fhBase64, false);
    xmlNodeSetContent(digestValue, reinterpret_cast<const xmlChar*>(valorDigest.constData()));

    xmlNodePtr signedInfo = EncontrarElemento(assinatura.get(), QStringLiteral("SignedInfo"));
    if (!signedInfo)
        throw EMcDFeException(QStringLiteral("Node SignedInfo não encontrado"));
    const QByteArray valorAssinatura =
        m_ssl->CalcHashDeTexto(Canonizar(doc, signedInfo), digest, TFormatoHash::fhBase64, true);
    xmlNodePtr signatureValue = EncontrarElemento(assinatura.get(), QStringLiteral("SignatureValue"));
    if (!signatureValue)
        throw EMcDFeException(QStringLiteral("Node SignatureValue não encontrado"));
    xmlNodeSetContent(signatureValue, reinterpret_cast<const xmlChar*>(valorAssinatura.constData()));

    xmlNodePtr x509 = EncontrarElemento(assinatura.get(), QStringLiteral("X509Certificate"));
    if (!x509)
        throw EMcDFeException(QStringLiteral("Node X509Certificate não encontrado"));
    const QByteArray certificado = m_ssl->SSLCryptClass().DadosCertificado().CertificadoBase64().toLatin1();
    xmlNodeSetContent(x509, reinterpret_cast<const xmlChar*>(certificado.constData()));
    assinatura.release(); // the document owns it now
}

QByteArray TDFeSSLXmlSignLibXml2::Assinar(const QByteArray& conteudoXML, const QString& docElement,
                                          const QString& infElement, const QString&, const QString&,
                                          const QString& idSignature, const QString& nomeAtributoId,
                                          const QString& idValorAssinatura) {
    Inicializar();
    const bool utf8 = DeclaraUTF8(conteudoXML);
    QByteArrayView corpo(conteudoXML);
    if (!utf8) // another declaration is dropped and the text read as UTF-8
        corpo = corpo.sliced(FimDaDeclaracao(corpo));
    // Line breaks go before anything is canonicalised, so the signed bytes are the ones returned.
    const QByteArray trabalho = SemQuebrasDeLinha(corpo);
    const QString uri = ObterURIAssinatura(trabalho, docElement, nomeAtributoId);

    QString erro;
    const lx::Doc doc = LerXml(trabalho, erro); // without a declaration the parser reads UTF-8
    if (!doc)
        throw EMcDFeException(erro);
    AssinarDocumento(doc.get(), uri, docElement, infElement, idSignature, idValorAssinatura);
    return SerializarAssinado(doc.get(), utf8);
}

QByteArray TDFeSSLXmlSignLibXml2::SerializarAssinado(xmlDocPtr doc, bool declaracao) {
    // Written straight into one buffer. The declaration is ours, so the serialiser's line breaks after
    // it and at the end never need cutting out.
    const QByteArray declaracaoUtf8 = declaracao ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" : "";
    thread_local qsizetype ultimoTamanho = 0;
    QByteArray saida;
    if (McXmlSerializarDocumento(doc, XML_SAVE_NO_EMPTY | XML_SAVE_NO_DECL, saida,
                                 ultimoTamanho + ultimoTamanho / 8 + 64)) {
        ultimoTamanho = saida.size();
        if (saida.endsWith('\n'))
            saida.chop(1);
        return declaracao ? declaracaoUtf8 + saida : saida;
    }
    saida.reserve(64 * 1024);
    saida.append(declaracaoUtf8);
    xmlSaveCtxtPtr salvar =
        xmlSaveToIO(&McXmlAcrescentarSaida, nullptr, &saida, "UTF-8", XML_SAVE_NO_EMPTY | XML_SAVE_NO_DECL);
    if (!salvar)
        throw EMcDFeException(QStringLiteral("Erro ao gravar o XML assinado"));
    const long gravados = xmlSaveDoc(salvar, doc);
    if (xmlSaveClose(salvar) < 0 || gravados < 0)
        throw EMcDFeException(QStringLiteral("Erro ao gravar o XML assinado"));
    if (saida.endsWith('\n'))
        saida.chop(1);
    return saida;
}

namespace {

// Drops the line feeds (and carriage returns, when asked) from a node's text.
void Retirar(xmlNodePtr no, bool retorno) {
    QByteArray t(reinterpret_cast<const char*>(no->content));
    t.removeIf([retorno](char c) { return c == '\n' || (retorno && c == '\r'); });
    xmlNodeSetContent(no, reinterpret_cast<const xmlChar*>(t.constData()));
}

bool TextoAceito(const xmlChar* c) {
    for (; c && *c; ++c)
        if (*c < 0x20 && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    return true;
}

bool Preparar(xmlNodePtr no, xmlNsPtr padrao, bool comoAssinar) {
    for (; no; no = no->next) {
        switch (no->type) {
        case XML_ELEMENT_NODE: {
            xmlNsPtr herdado = padrao;
            for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next)
                if (!ns->prefix)
                    herdado = ns->href && *ns->href ? ns : nullptr;
            if (!no->ns)
                no->ns = herdado;
            for (xmlAttrPtr a = no->properties; a; a = a->next)
                for (xmlNodePtr v = a->children; v; v = v->next)
                    if (v->type != XML_TEXT_NODE || !TextoAceito(v->content))
                        return false;
            if (!Preparar(no->children, herdado, comoAssinar))
                return false;
            break;
        }
        case XML_TEXT_NODE:
            if ((no->name && xmlStrEqual(no->name, BAD_CAST "textnoenc")) || !TextoAceito(no->content))
                return false;
            if (comoAssinar && no->content && xmlStrchr(no->content, '\n'))
                Retirar(no, false);
            break;
        case XML_CDATA_SECTION_NODE:
            // The reader turns a line break inside CDATA into a line feed.
            if (!TextoAceito(no->content) || (!comoAssinar && no->content && xmlStrchr(no->content, '\r')))
                return false;
            if (comoAssinar && no->content && (xmlStrchr(no->content, '\n') || xmlStrchr(no->content, '\r')))
                Retirar(no, true);
            break;
        default:
            return false;
        }
    }
    return true;
}

// Where the text signer takes the Reference from (the first "Id=" after "<docElement", the root, up to
// its closing quote) and the tree gives the same value: the root's and the signed element's attributes
// before it name no other "...Id" and hold no "Id=", and the value needs no escaping. Empty otherwise.
QByteArray IdComoNoTexto(xmlNodePtr raiz, xmlNodePtr inf) {
    auto simples = [](const xmlChar* c, bool ponto) {
        if (!c || !*c)
            return false;
        for (; *c; ++c)
            if (!((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') ||
                  (ponto && *c == '.')))
                return false;
        return true;
    };
    auto valor = [](xmlAttrPtr a) -> const xmlChar* {
        return a->children && a->children->type == XML_TEXT_NODE && !a->children->next ? a->children->content
                                                                                       : nullptr;
    };
    for (xmlNodePtr no : {raiz, inf}) {
        for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next)
            if (ns->prefix || (ns->href && xmlStrstr(ns->href, BAD_CAST "Id=")))
                return {};
        for (xmlAttrPtr a = no->properties; a; a = a->next) {
            if (a->ns)
                return {};
            if (no == inf && xmlStrEqual(a->name, BAD_CAST "Id"))
                return simples(valor(a), false) ? QByteArray(reinterpret_cast<const char*>(valor(a)))
                                                : QByteArray();
            const int n = xmlStrlen(a->name);
            if ((n >= 2 && xmlStrEqual(a->name + n - 2, BAD_CAST "Id")) || !simples(valor(a), true))
                return {};
        }
    }
    return {};
}

} // namespace

bool TDFeSSLXmlSignLibXml2::PrepararArvore(xmlNodePtr raiz, bool comoAssinar) {
    if (!raiz || raiz->type != XML_ELEMENT_NODE || raiz->next || raiz->prev)
        return false;
    return Preparar(raiz, nullptr, comoAssinar);
}

bool TDFeSSLXmlSignLibXml2::AssinarArvoreEscrita(xmlDocPtr doc, const QString& docElement,
                                                 const QString& infElement) {
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc) : nullptr;
    // The signed element first, nothing before it in the text, so it is the one found by its name.
    xmlNodePtr inf = raiz ? raiz->children : nullptr;
    auto semPrefixo = [](xmlNodePtr no) { return !no->ns || !no->ns->prefix; };
    if (!raiz || !semPrefixo(raiz) || docElement.toUtf8() != reinterpret_cast<const char*>(raiz->name) ||
        !inf || inf->type != XML_ELEMENT_NODE || !semPrefixo(inf) ||
        infElement.toUtf8() != reinterpret_cast<const char*>(inf->name))
        return false;
    const QByteArray uri = IdComoNoTexto(raiz, inf);
    if (uri.isEmpty() || !PrepararArvore(raiz, true))
        return false;
    AssinarDocumento(doc, QString::fromLatin1(uri), docElement, infElement);
    ++g_assinadosNaArvore;
    return true;
}

bool TDFeSSLXmlSignLibXml2::ValidarAssinatura(const QByteArray& conteudoXML, QString& msgErro,
                                              const QString& infElement, const QString&, const QString&,
                                              const QString&, const QString&) {
    Inicializar();
    msgErro.clear();
    const lx::Doc doc = LerXml(conteudoXML, msgErro);
    return doc && ValidarAssinaturaDocumento(doc.get(), msgErro, infElement);
}

xmlNodePtr TDFeSSLXmlSignLibXml2::LocalizarAssinaturaVerificada(xmlDocPtr doc, const QString& infElement,
                                                                xmlNodePtr& esperado, QString& msgErro) {
    esperado = nullptr;
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!raiz) {
        msgErro = QStringLiteral("Erro: Falha ao localizar o nó Raiz");
        return nullptr;
    }
    QString nome, ns;
    PadronizarNoAssinatura(nome, ns);
    const QByteArray n = nome.toUtf8(), s = ns.toUtf8();

    // The element a reader takes: by its path from the root when the caller gives one
    // ("NFe/infNFe"), else the first of that name in document order, as the text readers find it.
    const QList<QByteArray> caminho = Caminho(infElement);
    if (caminho.size() > 1)
        esperado = ElementoPorCaminho(raiz, caminho);
    else if (!caminho.isEmpty())
        esperado = EncontrarElemento(raiz, QString::fromUtf8(caminho.first()));

    xmlNodePtr assinatura = nullptr;
    if (!infElement.isEmpty() && esperado != raiz) {
        // Only the signature the layout places after the signed element, under the same parent.
        for (xmlNodePtr irmao = esperado ? esperado->next : nullptr; irmao; irmao = irmao->next) {
            if (!EhAssinatura(irmao, n, s))
                continue;
            if (assinatura) {
                msgErro = QStringLiteral("Assinatura recusada: mais de uma assinatura junto de \"%1\"")
                              .arg(infElement);
                return nullptr;
            }
            assinatura = irmao;
        }
    } else if (xmlNodePtr ultimo = UltimoElementoFilho(raiz); EhAssinatura(ultimo, n, s)) {
        assinatura = ultimo;
    }
    if (!assinatura)
        msgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
    return assinatura;
}

bool TDFeSSLXmlSignLibXml2::ValidarAssinaturaDocumento(xmlDocPtr doc, QString& msgErro,
                                                       const QString& infElement) {
    Inicializar();
    msgErro.clear();
    xmlNodePtr esperado = nullptr;
    xmlNodePtr assinatura = LocalizarAssinaturaVerificada(doc, infElement, esperado, msgErro);
    if (!assinatura)
        return false;
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    const QList<QByteArray> caminho = Caminho(infElement);
    const QString nomeAssinado = caminho.isEmpty() ? infElement : QString::fromUtf8(caminho.last());

    const QByteArray textoAssinatura = SerializarNo(doc, assinatura);
    xmlNodePtr signedInfo = EncontrarElemento(assinatura, QStringLiteral("SignedInfo"), dsig::NsXmlDsig);
    int referencias = 0;
    xmlNodePtr reference = nullptr;
    for (xmlNodePtr filho = signedInfo ? signedInfo->children : nullptr; filho; filho = filho->next)
        if (filho->type == XML_ELEMENT_NODE && xmlStrEqual(filho->name, BAD_CAST "Reference")) {
            reference = filho;
            ++referencias;
        }
    if (referencias != 1) {
        msgErro = QStringLiteral("Assinatura recusada: a assinatura deve ter exatamente uma Reference");
        return false;
    }
    const QByteArray uri = Atributo(reference, "URI");
    xmlNodePtr digestValue = EncontrarElemento(assinatura, QStringLiteral("DigestValue"), dsig::NsXmlDsig);
    const QByteArray digestEsperado =
        digestValue ? QByteArray::fromBase64(Conteudo(digestValue)) : QByteArray();
    const TSSLDgst digest = ObterDigestAssinatura(textoAssinatura);

    // The Reference must name exactly one element of this document, and that element must be the
    // one the layout places there: otherwise a reader could be shown content that was never signed.
    xmlNodePtr assinado = raiz;
    if (!uri.isEmpty()) {
        const QByteArray id = uri.mid(1);
        if (!uri.startsWith('#') || id.isEmpty() || id.contains('(') || id.contains(' ')) {
            msgErro = QStringLiteral("Assinatura recusada: Reference URI \"%1\" não suportada")
                          .arg(QString::fromUtf8(uri));
            return false;
        }
        QList<xmlNodePtr> comId;
        QSet<QByteArray> vistos;
        bool repetido = false;
        ColetarIds(raiz, id, comId, vistos, repetido);
        if (comId.isEmpty()) {
            msgErro = QStringLiteral("Assinatura recusada: nenhum elemento com Id \"%1\"")
                          .arg(QString::fromUtf8(id));
            return false;
        }
        if (repetido) {
            msgErro = QStringLiteral("Assinatura recusada: Id repetido no documento");
            return false;
        }
        assinado = comId.first();
        // Without a name from the caller, the signed element must at least be the one a reader
        // that looks it up by name finds first.
        const QString nomeLocal = QString::fromUtf8(reinterpret_cast<const char*>(assinado->name));
        if (!esperado && assinado != raiz)
            esperado = EncontrarElemento(raiz, nomeLocal);
        if (esperado && assinado != esperado) {
            msgErro =
                QStringLiteral("Assinatura recusada: o elemento assinado não é o \"%1\" previsto no leiaute")
                    .arg(infElement.isEmpty() ? nomeLocal : infElement);
            return false;
        }
    }
    if (!AssinaturaNoLugar(assinatura, assinado, raiz)) {
        msgErro = QStringLiteral("Assinatura recusada: a assinatura não está no lugar previsto no leiaute");
        return false;
    }
    const QByteArray canonico = Canonizar(doc, assinado == raiz ? nullptr : assinado, assinatura);

    bool ok = false;
    try {
        if (!m_ssl->ValidarHashDeTexto(canonico, digest, digestEsperado, false)) {
            msgErro =
                QStringLiteral("DigestValue não confere. Conteúdo de \"%1\" foi alterado").arg(nomeAssinado);
        } else {
            QString erroCertificado;
            xmlNodePtr x509 = CertificadoDoLeiaute(assinatura, erroCertificado);
            xmlNodePtr signatureValue =
                EncontrarElemento(assinatura, QStringLiteral("SignatureValue"), dsig::NsXmlDsig);
            // Never fall back to the shop's own certificate: the signer's must be in the document.
            if (!x509) {
                msgErro = erroCertificado;
            } else if (!signatureValue ||
                       !m_ssl->CarregarCertificadoPublico(QString::fromLatin1(Conteudo(x509).trimmed()))) {
                msgErro = QStringLiteral("Erro: Falha ao ler o certificado X509 da assinatura");
            } else {
                ok = m_ssl->ValidarHashDeTexto(Canonizar(doc, signedInfo), digest,
                                               QByteArray::fromBase64(Conteudo(signatureValue)), true);
            }
        }
    } catch (const EMcDFeException& e) {
        msgErro = e.Message();
        ok = false;
    }
    m_ssl->SSLCryptClass().DescarregarCertificado();
    return ok;
}

QStringList TDFeSSLXmlSignLibXml2::CertificadosAssinatura(const QByteArray& conteudoXML,
                                                          const QString& infElement) {
    Inicializar();
    QString erro;
    const lx::Doc doc = LerXml(conteudoXML, erro);
    return doc ? CertificadosAssinaturaDocumento(doc.get(), infElement) : QStringList();
}

QStringList TDFeSSLXmlSignLibXml2::CertificadosAssinaturaDocumento(xmlDocPtr doc, const QString& infElement) {
    QString erro;
    xmlNodePtr esperado = nullptr;
    xmlNodePtr assinatura = LocalizarAssinaturaVerificada(doc, infElement, esperado, erro);
    // The same one certificate the signature was verified with; none when the signature carries others.
    QStringList certificados;
    if (xmlNodePtr x509 = assinatura ? CertificadoDoLeiaute(assinatura, erro) : nullptr)
        certificados << QString::fromLatin1(Conteudo(x509).trimmed());
    return certificados;
}

bool TDFeSSLXmlSignLibXml2::Validar(const QByteArray& conteudoXML, const QString& arqSchema,
                                    QString& msgErro) {
    Inicializar();
    msgErro.clear();
    const lx::Doc doc = LerXml(conteudoXML, msgErro);
    if (!doc)
        return false;
    if (!xmlDocGetRootElement(doc.get())) {
        msgErro = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
        return false;
    }
    return ValidarDocumento(doc.get(), arqSchema, msgErro);
}

bool TDFeSSLXmlSignLibXml2::ValidarDocumento(xmlDocPtr doc, const QString& arqSchema, QString& msgErro) {
    Inicializar();
    msgErro.clear();
    return ValidarPeloSchema(arqSchema, msgErro, {}, {},
                             [doc](xmlSchemaValidCtxtPtr ctx) { return xmlSchemaValidateDoc(ctx, doc); });
}

bool TDFeSSLXmlSignLibXml2::ValidarArvore(xmlDocPtr doc, const QString& arqSchema, QString& msgErro) {
    Inicializar();
    msgErro.clear();
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!raiz) {
        msgErro = QStringLiteral("Erro: nenhum elemento a validar");
        return false;
    }
    // Against its root's declaration and the definitions it refers to: the same rules for that root,
    // without compiling (and keeping) the documents its layout file also defines.
    return ValidarPeloSchema(arqSchema, msgErro, QByteArray(reinterpret_cast<const char*>(raiz->name)), {},
                             [doc](xmlSchemaValidCtxtPtr ctx) { return xmlSchemaValidateDoc(ctx, doc); });
}

bool TDFeSSLXmlSignLibXml2::ValidarParte(const QByteArray& conteudoXML, const QString& arqSchema,
                                         QString& msgErro, QStringList* ids) {
    Inicializar();
    msgErro.clear();
    const lx::Doc doc = LerXml(conteudoXML, msgErro);
    if (!doc)
        return false;
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    xmlNodePtr parte = nullptr;
    for (xmlNodePtr n = raiz ? raiz->children : nullptr; n; n = n->next) {
        // Blanks may stand between elements; anything else beside the one part would be stored with it.
        const bool branco = n->type == XML_TEXT_NODE && xmlIsBlankNode(n);
        if (n->type == XML_ELEMENT_NODE && !parte)
            parte = n;
        else if (!branco) {
            msgErro = QStringLiteral("Erro: ") +
                      QString::fromUtf8(reinterpret_cast<const char*>(raiz->name)) +
                      QStringLiteral(" deve conter um só elemento");
            return false;
        }
    }
    if (!parte) {
        msgErro = QStringLiteral("Erro: nenhum elemento a validar");
        return false;
    }
    const QByteArray nomeRaiz(reinterpret_cast<const char*>(raiz->name));
    const QByteArray nomeParte(reinterpret_cast<const char*>(parte->name));
    if (!ValidarPeloSchema(arqSchema, msgErro, nomeRaiz, nomeParte, [parte](xmlSchemaValidCtxtPtr ctx) {
            return xmlSchemaValidateOneElement(ctx, parte);
        }))
        return false;
    // The validator registers each attribute it typed xs:ID in the document's table (refusing one
    // repeated inside the part).
    if (ids && doc->ids)
        xmlHashScan(
            static_cast<xmlHashTablePtr>(doc->ids),
            [](void*, void* dados, const xmlChar* valor) {
                static_cast<QStringList*>(dados)->append(
                    QString::fromUtf8(reinterpret_cast<const char*>(valor)));
            },
            ids);
    return true;
}

int TDFeSSLXmlSignLibXml2::AssinadosNaArvore() {
    return g_assinadosNaArvore.load();
}

int TDFeSSLXmlSignLibXml2::LeiturasDeSchema() {
    std::lock_guard trava(g_schemasTrava);
    return g_leiturasDeSchema;
}

void TDFeSSLXmlSignLibXml2::LimparSchemas() {
    std::lock_guard trava(g_schemasTrava);
    g_schemas.clear();
}
