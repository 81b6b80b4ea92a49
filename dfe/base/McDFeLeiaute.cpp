#include "dfe/base/McDFeLeiaute.h"

#include "dfe/McDFeException.h"
#include "dfe/base/McDFe.h"
#include "dfe/ssl/McDFeHandlesLibXml2.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

namespace {

// The root's name and version, and the name of its first element (read for a processed document);
// empty names when the text has none.
struct TRaiz {
    QString nome;
    QString versao;
    QString primeiro;
};

TRaiz lerRaiz(const TMcXmlNode* raiz) {
    TRaiz r;
    if (raiz) {
        r.nome = raiz->GetLocalName();
        r.versao = dfe::xml::Atributo(raiz, "versao");
    }
    return r;
}

// The root's name and version and its first element's name, read from the start of the text alone:
// the reader is given the text a piece at a time, since one given the whole text decodes all of it
// first (a CT-e with 990 keys: 80 KB decoded and its memory taken and given back for two names). The
// schema's validation parses the whole text anyway.
TRaiz lerInicio(const QByteArray& xml) {
    constexpr qsizetype kPedaco = 1024;
    TRaiz raiz;
    QXmlStreamReader leitor;
    qsizetype lido = 0;
    while (raiz.primeiro.isEmpty()) {
        if (leitor.readNext() == QXmlStreamReader::StartElement) {
            if (raiz.nome.isEmpty()) {
                raiz.nome = leitor.name().toString();
                raiz.versao = leitor.attributes().value(QLatin1String("versao")).toString();
            } else {
                raiz.primeiro = leitor.name().toString();
            }
        } else if (leitor.error() == QXmlStreamReader::PrematureEndOfDocumentError && lido < xml.size()) {
            leitor.addData(xml.sliced(lido, std::min(kPedaco, xml.size() - lido)));
            lido += kPedaco;
        } else if (leitor.atEnd()) {
            break;
        }
    }
    return raiz;
}

// Why a document whose root is `raiz` fails the schema `esquema` of `owner`'s folder at the root's
// version, `validar` checking it against that file.
QString foraDoEsquema(TMcDFe& owner, const TRaiz& raiz, const QString& esquema,
                      const std::function<bool(const QString& arquivo, QString& erro)>& validar) {
    double numero = owner.TextoParaVersao(raiz.versao);
    QString arquivo;
    if (numero > 0)
        owner.VersaoSchemaNaPasta(esquema, numero, arquivo);
    const QString nome =
        raiz.nome + (raiz.versao.isEmpty() ? QString() : QStringLiteral(" versão ") + raiz.versao);
    if (arquivo.isEmpty())
        return QStringLiteral("não há leiaute de ") + nome + u'.';
    QString erro;
    if (validar(arquivo, erro))
        return {};
    return nome + QStringLiteral(" inválido pelo esquema ") + QFileInfo(arquivo).fileName() + u':' +
           (erro.isEmpty() ? QStringLiteral(" sem detalhe.") : u' ' + erro.trimmed());
}

QString foraDoEsquema(TMcDFe& owner, const QByteArray& xml, const TRaiz& raiz, const QString& esquema) {
    return foraDoEsquema(owner, raiz, esquema, [&](const QString& arquivo, QString& erro) {
        return owner.SSL().Validar(xml, arquivo, erro);
    });
}

QString arvoreForaDoEsquema(TMcDFe& owner, xmlDocPtr doc, const TRaiz& raiz) {
    return foraDoEsquema(owner, raiz, raiz.nome, [&](const QString& arquivo, QString& erro) {
        return owner.SSL().ValidarArvore(doc, arquivo, erro);
    });
}

bool chamado(xmlNodePtr no, const QByteArray& nome) {
    return no->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(no->name);
}

// Each event `nome` the root lists, alone in a document of its own (its namespaces as it inherited them)
// against its processed-event schema; why the first that fails does.
QString eventosForaDoEsquema(TMcDFe& owner, xmlNodePtr raiz, const QString& nome) {
    const QByteArray tag = nome.toUtf8();
    for (xmlNodePtr f = raiz->children; f; f = f->next) {
        if (!chamado(f, tag))
            continue;
        dfe::libxml2::Doc evento(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
        xmlNodePtr copia = evento ? xmlDocCopyNode(f, evento.get(), 1) : nullptr;
        if (!copia)
            throw std::bad_alloc();
        xmlDocSetRootElement(evento.get(), copia);
        dfe::libxml2::Texto versao(xmlGetNoNsProp(f, reinterpret_cast<const xmlChar*>("versao")));
        const TRaiz r{
            nome, versao ? QString::fromUtf8(reinterpret_cast<const char*>(versao.get())) : QString(), {}};
        const QString motivo = arvoreForaDoEsquema(owner, evento.get(), r);
        if (!motivo.isEmpty())
            return QStringLiteral("evento listado na resposta: ") + motivo;
    }
    return {};
}

} // namespace

QString ForaDoLeiaute(TMcDFe& owner, const QByteArray& resposta, const QStringList& semLeiaute,
                      TTipoXmlExterno tipo) {
    if (semLeiaute.contains(QStringLiteral("*")))
        return {};
    TMcXmlDocument doc;
    try {
        dfe::xml::AbrirResposta(doc, QString::fromUtf8(resposta), tipo);
    } catch (const std::exception& e) {
        return QStringLiteral("a resposta não é um XML legível: ") + QString::fromUtf8(e.what());
    }
    return ForaDoLeiaute(owner, doc, semLeiaute);
}

QString ForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& resposta, const QStringList& semLeiaute,
                      const QString& eventos) {
    if (semLeiaute.contains(QStringLiteral("*")))
        return {};
    const TRaiz raiz = lerRaiz(resposta.Root());
    if (raiz.nome.isEmpty())
        return QStringLiteral("a resposta não traz documento.");
    if (semLeiaute.contains(raiz.nome))
        return {};
    if (eventos.isEmpty())
        return arvoreForaDoEsquema(owner, resposta.Handle(), raiz);
    // The events are taken out of a copy of the tree, never out of the text: what the schema checks is
    // what the parser gave the readers, comments and CDATA included.
    const QString motivo = eventosForaDoEsquema(owner, xmlDocGetRootElement(resposta.Handle()), eventos);
    if (!motivo.isEmpty())
        return motivo;
    dfe::libxml2::Doc copia(xmlCopyDoc(resposta.Handle(), 1));
    xmlNodePtr raizCopia = copia ? xmlDocGetRootElement(copia.get()) : nullptr;
    if (!raizCopia)
        throw std::bad_alloc();
    const QByteArray tag = eventos.toUtf8();
    for (xmlNodePtr f = raizCopia->children; f;) {
        xmlNodePtr proximo = f->next;
        if (chamado(f, tag)) {
            xmlUnlinkNode(f);
            xmlFreeNode(f);
        }
        f = proximo;
    }
    return arvoreForaDoEsquema(owner, copia.get(), raiz);
}

QString ProcessadoForaDoLeiaute(TMcDFe& owner, const QString& processado) {
    const QByteArray xml = processado.toUtf8();
    const TRaiz raiz = lerInicio(xml);
    if (raiz.nome.isEmpty())
        return QStringLiteral("o documento processado está vazio.");
    if (!owner.CarregaLeiaute(owner.TextoParaVersao(raiz.versao)))
        return {};
    // nfeProc, cteProc, cteOSProc, mdfeProc: a document with its protocol; procEvento…, ProcInut…: named
    // as their schema.
    const bool documentoComProtocolo = raiz.nome.endsWith(QLatin1String("Proc")) && !raiz.primeiro.isEmpty();
    return foraDoEsquema(owner, xml, raiz,
                         documentoComProtocolo ? QStringLiteral("proc") + raiz.primeiro : raiz.nome);
}

void ConferirProcessado(TMcDFe& owner, const QString& processado) {
    const QString motivo = ProcessadoForaDoLeiaute(owner, processado);
    if (!motivo.isEmpty())
        throw EMcDFeException(QStringLiteral("O documento processado com a resposta da SEFAZ não segue o "
                                             "leiaute e não foi guardado; nada foi alterado.\r\n") +
                              motivo);
}
