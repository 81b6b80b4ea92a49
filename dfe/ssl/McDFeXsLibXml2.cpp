#include "dfe/ssl/McDFeXsLibXml2.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <QDateTime>
#include <QFileInfo>

#include <map>
#include <memory>
#include <mutex>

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

QByteArray RemoverDeclaracao(const QByteArray& xml) {
    const qsizetype i = xml.indexOf("<?xml");
    if (i < 0 || !xml.left(i).trimmed().isEmpty())
        return xml;
    const qsizetype f = xml.indexOf("?>", i);
    return f < 0 ? xml : xml.mid(f + 2);
}

QByteArray Conteudo(xmlNodePtr no) {
    xmlChar* c = xmlNodeGetContent(no);
    const QByteArray r(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return r;
}

QByteArray Atributo(xmlNodePtr no, const char* nome) {
    xmlChar* c = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
    const QByteArray r = c ? QByteArray(reinterpret_cast<const char*>(c)) : QByteArray();
    xmlFree(c);
    return r;
}

bool EhAssinatura(xmlNodePtr n, const QByteArray& nome, const QByteArray& ns) {
    return n && n->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(n->name) && n->ns &&
           ns == reinterpret_cast<const char*>(n->ns->href);
}

xmlNodePtr UltimoElementoFilho(xmlNodePtr pai) {
    for (xmlNodePtr n = pai->last; n; n = n->prev)
        if (n->type == XML_ELEMENT_NODE)
            return n;
    return nullptr;
}

// The element whose attribute `Id` (any case of the name given) has the value.
xmlNodePtr ElementoPorId(xmlNodePtr no, const QByteArray& id) {
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttrPtr a = no->properties; a; a = a->next)
            if (xmlStrcasecmp(a->name, reinterpret_cast<const xmlChar*>("Id")) == 0 &&
                Conteudo(a->children) == id)
                return no;
        if (xmlNodePtr achado = ElementoPorId(no->children, id))
            return achado;
    }
    return nullptr;
}

struct Subconjunto {
    xmlNodePtr apice;
    xmlNodePtr excluido;
};

int Visivel(void* dados, xmlNodePtr no, xmlNodePtr pai) {
    auto* s = static_cast<Subconjunto*>(dados);
    xmlNodePtr n = (!no || no->type == XML_NAMESPACE_DECL) ? pai : no;
    for (; n; n = n->parent) {
        if (n == s->excluido)
            return 0;
        if (n == s->apice)
            return 1;
    }
    return 0;
}

int EscreverSaida(void* contexto, const char* dados, int n) {
    static_cast<QByteArray*>(contexto)->append(dados, n);
    return n;
}

QByteArray SerializarNo(xmlDocPtr doc, xmlNodePtr no) {
    xmlBufferPtr b = xmlBufferCreate();
    xmlNodeDump(b, doc, no, 0, 0);
    const QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b));
    xmlBufferFree(b);
    return r;
}

// Schemas parsed once per file and kept; a changed file is parsed again.
struct SchemaGuardado {
    xmlSchemaPtr schema = nullptr;
    QDateTime modificado;
    ~SchemaGuardado() { xmlSchemaFree(schema); }
};
std::mutex g_schemasTrava;
std::map<QString, std::shared_ptr<SchemaGuardado>> g_schemas;
int g_leiturasDeSchema = 0;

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

std::shared_ptr<SchemaGuardado> ObterSchema(const QString& arquivo, QString& msgErro) {
    const QFileInfo info(arquivo);
    const QString chave = info.absoluteFilePath();
    const QDateTime modificado = info.lastModified();
    std::lock_guard trava(g_schemasTrava);
    auto it = g_schemas.find(chave);
    if (it != g_schemas.end() && it->second->modificado == modificado)
        return it->second;

    xmlResetLastError();
    const QByteArray caminho = QFile::encodeName(chave);
    xmlSchemaParserCtxtPtr ctx = xmlSchemaNewParserCtxt(caminho.constData());
    if (!ctx) {
        msgErro = ComErroLibXml(
            QStringLiteral("Error: não foi possivel criar um contexto de validação para o Schema"));
        return nullptr;
    }
    ErrosLibXml erros;
    xmlSchemaSetParserStructuredErrors(ctx, &GuardarErroCompat, &erros);
    auto guardado = std::make_shared<SchemaGuardado>();
    guardado->schema = xmlSchemaParse(ctx);
    ++g_leiturasDeSchema;
    guardado->modificado = modificado;
    xmlSchemaFreeParserCtxt(ctx);
    if (!guardado->schema) {
        msgErro = erros.ultimo.isEmpty() ? ComErroLibXml(QStringLiteral("Erro: Schema inválido"))
                                         : QStringLiteral("Erro: Schema inválido") + erros.ultimo;
        return nullptr;
    }
    g_schemas[chave] = guardado;
    return guardado;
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

void TDFeSSLXmlSignLibXml2::Inicializar() {
    if (m_inicializado)
        return;
    static std::once_flag uma;
    std::call_once(uma, [] { xmlInitParser(); });
    m_inicializado = true;
}

void TDFeSSLXmlSignLibXml2::PadronizarNoAssinatura(QString& nome, QString& nameSpace) {
    if (nome != QLatin1String("Signature"))
        nome = QStringLiteral("Signature");
    if (nameSpace != QLatin1String(dsig::NsXmlDsig))
        nameSpace = QString::fromLatin1(dsig::NsXmlDsig);
}

xmlDocPtr TDFeSSLXmlSignLibXml2::LerXml(const QByteArray& xml, QString& erro) {
    static std::once_flag uma;
    std::call_once(uma, [] { xmlInitParser(); });
    xmlResetLastError();
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        erro = ComErroLibXml(QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));
        return nullptr;
    }
    if (doc->intSubset || doc->extSubset) {
        xmlFreeDoc(doc);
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
    Subconjunto sub{elemento ? elemento : reinterpret_cast<xmlNodePtr>(doc), excluido};
    const bool parcial = elemento != nullptr || excluido != nullptr;
    QByteArray saida;
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(&EscreverSaida, nullptr, &saida, nullptr);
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
    if (xmlNodePtr antiga = EncontrarAssinatura(doc, infElement)) {
        xmlUnlinkNode(antiga);
        xmlFreeNode(antiga);
    }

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
    xmlDocPtr temporario = LerXml(modelo, erro);
    if (!temporario)
        throw EMcDFeException(erro);
    xmlNodePtr assinatura = xmlDocCopyNode(xmlDocGetRootElement(temporario)->children, doc, 1);
    xmlFreeDoc(temporario);
    if (!assinatura)
        throw EMcDFeException(QStringLiteral("Erro ao selecionar os elementos do XML."));
    xmlAddChild(alvo, assinatura);

    try {
        const TSSLDgst digest = m_ssl->SSLDgst();
        xmlNodePtr digestValue = EncontrarElemento(assinatura, QStringLiteral("DigestValue"));
        if (!digestValue)
            throw EMcDFeException(QStringLiteral("Node DigestValue não encontrado"));
        const QByteArray valorDigest =
            m_ssl->CalcHashDeTexto(canonico, digest, TFormatoHash::fhBase64, false);
        xmlNodeSetContent(digestValue, reinterpret_cast<const xmlChar*>(valorDigest.constData()));

        xmlNodePtr signedInfo = EncontrarElemento(assinatura, QStringLiteral("SignedInfo"));
        if (!signedInfo)
            throw EMcDFeException(QStringLiteral("Node SignedInfo não encontrado"));
        const QByteArray valorAssinatura =
            m_ssl->CalcHashDeTexto(Canonizar(doc, signedInfo), digest, TFormatoHash::fhBase64, true);
        xmlNodePtr signatureValue = EncontrarElemento(assinatura, QStringLiteral("SignatureValue"));
        if (!signatureValue)
            throw EMcDFeException(QStringLiteral("Node SignatureValue não encontrado"));
        xmlNodeSetContent(signatureValue, reinterpret_cast<const xmlChar*>(valorAssinatura.constData()));

        xmlNodePtr x509 = EncontrarElemento(assinatura, QStringLiteral("X509Certificate"));
        if (!x509)
            throw EMcDFeException(QStringLiteral("Node X509Certificate não encontrado"));
        const QByteArray certificado =
            m_ssl->SSLCryptClass().DadosCertificado().CertificadoBase64().toLatin1();
        xmlNodeSetContent(x509, reinterpret_cast<const xmlChar*>(certificado.constData()));
    } catch (...) {
        xmlUnlinkNode(assinatura);
        xmlFreeNode(assinatura);
        throw;
    }
}

QByteArray TDFeSSLXmlSignLibXml2::Assinar(const QByteArray& conteudoXML, const QString& docElement,
                                          const QString& infElement, const QString&, const QString&,
                                          const QString& idSignature, const QString& nomeAtributoId,
                                          const QString& idValorAssinatura) {
    Inicializar();
    const bool utf8 = DeclaraUTF8(conteudoXML);
    QByteArray trabalho =
        utf8 ? conteudoXML : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + RemoverDeclaracao(conteudoXML);
    // Line breaks go before anything is canonicalised, so the signed bytes are the ones returned.
    trabalho.replace('\r', QByteArray()).replace('\n', QByteArray());
    const QString uri = ObterURIAssinatura(trabalho, docElement, nomeAtributoId);

    QString erro;
    xmlDocPtr doc = LerXml(trabalho, erro);
    if (!doc)
        throw EMcDFeException(erro);
    QByteArray saida;
    try {
        AssinarDocumento(doc, uri, docElement, infElement, idSignature, idValorAssinatura);
        xmlBufferPtr buffer = xmlBufferCreate();
        xmlSaveCtxtPtr salvar =
            xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_EMPTY | (utf8 ? 0 : XML_SAVE_NO_DECL));
        xmlSaveDoc(salvar, doc);
        xmlSaveClose(salvar);
        saida = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
        xmlBufferFree(buffer);
    } catch (...) {
        xmlFreeDoc(doc);
        throw;
    }
    xmlFreeDoc(doc);
    // The serialiser ends the declaration and the document with a line break of its own.
    if (saida.startsWith("<?xml")) {
        const qsizetype fim = saida.indexOf("?>");
        if (fim >= 0 && saida.mid(fim + 2, 1) == "\n")
            saida.remove(fim + 2, 1);
    }
    if (saida.endsWith('\n'))
        saida.chop(1);
    return saida;
}

bool TDFeSSLXmlSignLibXml2::ValidarAssinatura(const QByteArray& conteudoXML, QString& msgErro,
                                              const QString& infElement, const QString&, const QString&,
                                              const QString&, const QString&) {
    Inicializar();
    msgErro.clear();
    xmlDocPtr doc = LerXml(conteudoXML, msgErro);
    if (!doc)
        return false;
    bool ok = false;
    try {
        ok = ValidarAssinaturaDocumento(doc, msgErro, infElement);
    } catch (...) {
        xmlFreeDoc(doc);
        throw;
    }
    xmlFreeDoc(doc);
    return ok;
}

bool TDFeSSLXmlSignLibXml2::ValidarAssinaturaDocumento(xmlDocPtr doc, QString& msgErro,
                                                       const QString& infElement) {
    Inicializar();
    msgErro.clear();
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!raiz) {
        msgErro = QStringLiteral("Erro: Falha ao localizar o nó Raiz");
        return false;
    }
    xmlNodePtr assinatura = EncontrarAssinatura(doc, infElement);
    if (!assinatura) {
        msgErro = QStringLiteral("Erro: Falha ao localizar o nó de Assinatura");
        return false;
    }
    const QByteArray textoAssinatura = SerializarNo(doc, assinatura);
    xmlNodePtr reference = EncontrarElemento(assinatura, QStringLiteral("Reference"), dsig::NsXmlDsig);
    const QByteArray uri = reference ? Atributo(reference, "URI") : QByteArray();
    xmlNodePtr digestValue = EncontrarElemento(assinatura, QStringLiteral("DigestValue"), dsig::NsXmlDsig);
    const QByteArray digestEsperado =
        digestValue ? QByteArray::fromBase64(Conteudo(digestValue)) : QByteArray();
    const TSSLDgst digest = ObterDigestAssinatura(textoAssinatura);

    QByteArray canonico;
    if (uri.isEmpty()) {
        canonico = Canonizar(doc, nullptr, assinatura);
    } else {
        xmlNodePtr assinado = infElement.isEmpty() ? ElementoPorId(raiz, uri.mid(uri.startsWith('#') ? 1 : 0))
                                                   : EncontrarElemento(raiz, infElement);
        if (!assinado)
            throw EMcDFeException(QStringLiteral("Erro: Falha ao localizar o nó de Assinatura"));
        canonico = Canonizar(doc, assinado, assinatura);
    }

    bool ok = false;
    try {
        if (!m_ssl->ValidarHashDeTexto(canonico, digest, digestEsperado, false)) {
            msgErro =
                QStringLiteral("DigestValue não confere. Conteúdo de \"%1\" foi alterado").arg(infElement);
        } else {
            xmlNodePtr x509 =
                EncontrarElemento(assinatura, QStringLiteral("X509Certificate"), dsig::NsXmlDsig);
            xmlNodePtr signedInfo =
                EncontrarElemento(assinatura, QStringLiteral("SignedInfo"), dsig::NsXmlDsig);
            xmlNodePtr signatureValue =
                EncontrarElemento(assinatura, QStringLiteral("SignatureValue"), dsig::NsXmlDsig);
            // Never fall back to the shop's own certificate: the signer's must be in the document.
            if (!x509 || !signedInfo || !signatureValue ||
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

bool TDFeSSLXmlSignLibXml2::Validar(const QByteArray& conteudoXML, const QString& arqSchema,
                                    QString& msgErro) {
    Inicializar();
    msgErro.clear();
    xmlDocPtr doc = LerXml(conteudoXML, msgErro);
    if (!doc)
        return false;
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        msgErro = QStringLiteral("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
        return false;
    }
    const bool ok = ValidarDocumento(doc, arqSchema, msgErro);
    xmlFreeDoc(doc);
    return ok;
}

bool TDFeSSLXmlSignLibXml2::ValidarDocumento(xmlDocPtr doc, const QString& arqSchema, QString& msgErro) {
    Inicializar();
    msgErro.clear();
    std::shared_ptr<SchemaGuardado> schema = ObterSchema(arqSchema, msgErro);
    if (!schema)
        return false;
    xmlResetLastError();
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(schema->schema);
    if (!ctx) {
        msgErro = ComErroLibXml(QStringLiteral("Erro: Não foi possivel criar um contexto para o Schema"));
        return false;
    }
    ErrosLibXml erros;
    xmlSchemaSetValidStructuredErrors(ctx, &GuardarErroCompat, &erros);
    const int r = xmlSchemaValidateDoc(ctx, doc);
    xmlSchemaFreeValidCtxt(ctx);
    if (r == 0)
        return true;
    msgErro = erros.ultimo.isEmpty() ? QStringLiteral("Erro indefinido, ao validar o Documento com o Schema")
                                     : erros.ultimo;
    return false;
}

int TDFeSSLXmlSignLibXml2::LeiturasDeSchema() {
    std::lock_guard trava(g_schemasTrava);
    return g_leiturasDeSchema;
}

void TDFeSSLXmlSignLibXml2::LimparSchemas() {
    std::lock_guard trava(g_schemasTrava);
    g_schemas.clear();
}
