#include "dfe/xml/McXmlRecorte.h"

#include "dfe/McDFeException.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLimites.h"
#include "dfe/xml/mcnSignature.h"

#include <QXmlStreamReader>

#include <libxml/tree.h>

namespace dfe::xml {

namespace {

// The stream reader takes a single root: the text goes inside one of ours, so files that join
// several documents read too.
const QString kAbreEnvoltorio = QStringLiteral("<_>");
const QString kFechaEnvoltorio = QStringLiteral("</_>");

// The text from its first element on: a byte-order mark and the XML declaration go (the text is
// already decoded; each piece gets its own declaration when stored).
QStringView semDeclaracao(QStringView texto) {
    if (texto.startsWith(QChar(0xFEFF)))
        texto = texto.sliced(1);
    const QStringView t = texto.trimmed();
    if (t.startsWith(QLatin1String("<?xml")) && t.size() > 5 && (t[5].isSpace() || t[5] == u'?')) {
        const qsizetype fim = t.indexOf(QLatin1String("?>"));
        return fim < 0 ? QStringView() : t.sliced(fim + 2);
    }
    return texto;
}

struct Declaracao {
    QString prefixo; // empty for the default namespace
    QString uri;
};

// " xmlns:p=\"uri\"" for each declaration in scope that the element does not make itself.
QString declaracoesHerdadas(const std::vector<std::vector<Declaracao>>& escopo,
                            const QXmlStreamNamespaceDeclarations& proprias) {
    std::vector<Declaracao> vistas;
    for (auto nivel = escopo.rbegin(); nivel != escopo.rend(); ++nivel)
        for (const Declaracao& d : *nivel) {
            bool jaTem = false;
            for (const auto& p : proprias)
                jaTem = jaTem || p.prefix() == d.prefixo;
            for (const auto& v : vistas)
                jaTem = jaTem || v.prefixo == d.prefixo;
            if (!jaTem)
                vistas.push_back(d);
        }
    QString r;
    for (const Declaracao& d : vistas) {
        QString uri = d.uri;
        uri.replace(u'&', QLatin1String("&amp;")).replace(u'"', QLatin1String("&quot;"));
        r += d.prefixo.isEmpty() ? QStringLiteral(" xmlns=\"%1\"").arg(uri)
                                 : QStringLiteral(" xmlns:%1=\"%2\"").arg(d.prefixo, uri);
    }
    return r;
}

} // namespace

std::vector<QString> RecortarDocumentos(const QString& texto, const TNomesDocumento& nomes) {
    std::vector<QString> pecas;
    const QStringView corpo = semDeclaracao(texto);
    if (corpo.trimmed().isEmpty())
        return pecas;
    // Size, DOCTYPE and attribute bounds before any parsing; the wrapper would hide a DOCTYPE.
    VerificarXmlExterno(corpo.toUtf8(), TTipoXmlExterno::DocumentoFiscal);

    const QString envolto = kAbreEnvoltorio + corpo.toString() + kFechaEnvoltorio;
    QXmlStreamReader r(envolto);
    r.setNamespaceProcessing(true);

    auto daFamilia = [&](QStringView ns) { return ns.isEmpty() || ns == nomes.ns; };
    std::vector<std::vector<Declaracao>> escopo; // declarations of each open element
    qsizetype profundidade = 0;                  // open elements inside the wrapper
    qsizetype profundidadePeca = -1;             // depth of the document being cut, -1 when none
    qsizetype inicioPeca = 0;
    bool pecaTemDocumento = false; // a processed form without its document is no document
    QString herdadas;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++profundidade;
            if (profundidade == 1)
                break; // the wrapper
            if (profundidadePeca < 0 && daFamilia(r.namespaceUri()) &&
                (r.name() == nomes.documento || nomes.processados.contains(r.name()))) {
                profundidadePeca = profundidade;
                pecaTemDocumento = false;
                // No '<' stands inside a start tag (attribute values escape it): the last one opens it.
                inicioPeca = envolto.lastIndexOf(u'<', r.characterOffset() - 1);
                herdadas = declaracoesHerdadas(escopo, r.namespaceDeclarations());
            }
            if (profundidadePeca >= 0 && r.name() == nomes.documento && daFamilia(r.namespaceUri()))
                pecaTemDocumento = true;
            std::vector<Declaracao> nivel;
            for (const auto& d : r.namespaceDeclarations())
                nivel.push_back({d.prefix().toString(), d.namespaceUri().toString()});
            escopo.push_back(std::move(nivel));
            break;
        }
        case QXmlStreamReader::EndElement:
            if (profundidade == profundidadePeca && !pecaTemDocumento) {
                profundidadePeca = -1;
            } else if (profundidade == profundidadePeca) {
                QString peca = envolto.mid(inicioPeca, r.characterOffset() - inicioPeca);
                if (!herdadas.isEmpty()) {
                    qsizetype fimNome = 1;
                    while (fimNome < peca.size() && !peca[fimNome].isSpace() && peca[fimNome] != u'>' &&
                           peca[fimNome] != u'/')
                        ++fimNome;
                    peca.insert(fimNome, herdadas);
                }
                pecas.push_back(std::move(peca));
                profundidadePeca = -1;
            }
            if (!escopo.empty() && profundidade > 1)
                escopo.pop_back();
            --profundidade;
            break;
        case QXmlStreamReader::DTD:
            throw EMcDFeException(QStringLiteral("XML recusado: documento com DOCTYPE não é aceito."));
        default:
            break;
        }
    }
    // A document broken halfway is an error; what follows the last whole document (a NUL or other
    // junk some files end with) is left as the text search left it.
    if (r.hasError() && profundidadePeca >= 0)
        throw EMcXmlException(QStringLiteral("XML mal formado (linha %1, coluna %2): %3")
                                  .arg(r.lineNumber())
                                  .arg(r.columnNumber())
                                  .arg(r.errorString()));
    return pecas;
}

QString NomeLocalDaRaiz(QStringView texto) {
    const QString envolto = kAbreEnvoltorio + semDeclaracao(texto).toString() + kFechaEnvoltorio;
    QXmlStreamReader r(envolto);
    r.setNamespaceProcessing(true);
    int elementos = 0;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::DTD)
            return {}; // outside XML with a DOCTYPE is not read
        if (t == QXmlStreamReader::StartElement && ++elementos == 2)
            return r.name().toString();
    }
    return {};
}

bool ContemAssinaturaXml(QStringView texto) {
    // Most texts the program writes carry no signature: no parsing for them.
    if (!texto.contains(QLatin1String("Signature")))
        return false;
    const QStringView corpo = semDeclaracao(texto);
    const QString envolto = kAbreEnvoltorio + corpo.toString() + kFechaEnvoltorio;
    QXmlStreamReader r(envolto);
    r.setNamespaceProcessing(true);
    const QString dsig = QString::fromLatin1(kXmlDSigNamespace);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Signature" &&
            (r.namespaceUri().isEmpty() || r.namespaceUri() == dsig))
            return true;
        if (r.tokenType() == QXmlStreamReader::DTD)
            return false;
    }
    return false;
}

namespace {

const xmlChar* const kDSig = reinterpret_cast<const xmlChar*>("http://www.w3.org/2000/09/xmldsig#");

bool prefixadoDSig(const xmlNs* ns) {
    return ns && ns->prefix && ns->href && xmlStrEqual(ns->href, kDSig);
}

// Elements of the XML-DSig namespace under `no` take `padrao` (declared on the outermost of them).
void tirarPrefixo(xmlNodePtr no, xmlNsPtr padrao, bool& mudou) {
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        xmlNsPtr doFilho = padrao;
        if (prefixadoDSig(no->ns)) {
            if (!doFilho)
                doFilho = xmlNewNs(no, kDSig, nullptr);
            no->ns = doFilho;
            mudou = true;
        } else if (!(no->ns && no->ns->href && xmlStrEqual(no->ns->href, kDSig))) {
            doFilho = nullptr;
        }
        tirarPrefixo(no->children, doFilho, mudou);
    }
}

// The prefixed XML-DSig declarations, no longer used by any element.
void tirarDeclaracoes(xmlNodePtr no) {
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        xmlNsPtr* elo = &no->nsDef;
        while (*elo) {
            xmlNsPtr ns = *elo;
            if (prefixadoDSig(ns)) {
                *elo = ns->next;
                ns->next = nullptr;
                xmlFreeNs(ns);
            } else {
                elo = &ns->next;
            }
        }
        tirarDeclaracoes(no->children);
    }
}

} // namespace

QString AssinaturaSemPrefixo(const QString& texto) {
    if (!texto.contains(QLatin1String(":Signature")))
        return texto;
    TMcXmlDocument doc;
    doc.LoadFromXml(texto);
    if (!AssinaturaSemPrefixo(xmlDocGetRootElement(doc.Handle())))
        return texto;
    doc.SincronizarArvore();
    // Written as it stands: an indentation would change the signed content.
    doc.SetSaveOptions(XML_SAVE_AS_XML);
    QString saida = doc.SaveToString();
    if (!QStringView(texto).trimmed().startsWith(QLatin1String("<?xml")) &&
        saida.startsWith(QLatin1String("<?xml")))
        saida = saida.mid(saida.indexOf(QLatin1String("?>")) + 2).trimmed();
    return saida;
}

bool AssinaturaSemPrefixo(xmlNodePtr raiz) {
    bool mudou = false;
    tirarPrefixo(raiz, nullptr, mudou);
    if (mudou)
        tirarDeclaracoes(raiz);
    return mudou;
}

} // namespace dfe::xml
