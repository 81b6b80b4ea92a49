#include "dfe/base/McDFeLeiaute.h"

#include "dfe/McDFeException.h"
#include "dfe/base/McDFe.h"
#include "dfe/ssl/McDFeHandlesLibXml2.h"
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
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

// Why a document whose root is `raiz` fails the schema `esquema` of `owner`'s folder (of `pasta`, when
// given, at exactly that version) at the root's version, `validar` checking it against that file.
QString foraDoEsquema(TMcDFe& owner, const TRaiz& raiz, const QString& esquema,
                      const std::function<bool(const QString& arquivo, QString& erro)>& validar,
                      const QString& pasta = {}) {
    double numero = owner.TextoParaVersao(raiz.versao);
    QString arquivo;
    if (numero > 0 && pasta.isEmpty()) {
        owner.VersaoSchemaNaPasta(esquema, numero, arquivo);
    } else if (numero > 0) {
        const QString nomeado = QDir(pasta).filePath(esquema + QStringLiteral("_v") +
                                                     owner.VersaoParaTexto(numero) + QStringLiteral(".xsd"));
        if (QFileInfo::exists(nomeado))
            arquivo = nomeado;
    }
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

// Where the text after its XML declaration starts (0 without one; 1 for a declaration left open).
qsizetype fimDaDeclaracao(QStringView texto) {
    return texto.startsWith(QLatin1String("<?xml")) ? texto.indexOf(QLatin1String("?>")) + 2 : 0;
}

// The name of the element a text opens with ("<cteProc versao=..." gives cteProc).
QString nomeDaAbertura(QStringView abertura) {
    qsizetype fim = 1;
    while (fim < abertura.size() && !abertura.at(fim).isSpace() && abertura.at(fim) != u'>' &&
           abertura.at(fim) != u'/')
        ++fim;
    return abertura.sliced(1, fim - 1).toString();
}

QString arvoreForaDoEsquema(TMcDFe& owner, xmlDocPtr doc, const TRaiz& raiz, const QString& pasta = {}) {
    return foraDoEsquema(
        owner, raiz, raiz.nome,
        [&](const QString& arquivo, QString& erro) { return owner.SSL().ValidarArvore(doc, arquivo, erro); },
        pasta);
}

const QString kEventoListado = QStringLiteral("evento listado na resposta: ");
// Why a listed event set apart is: the reader tells it as the event's, beside its type.
const QString kListadoForaDoLeiaute = QStringLiteral("o evento listado não segue o leiaute: ");

bool chamado(xmlNodePtr no, const QByteArray& nome) {
    return no->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(no->name);
}

// The element `no` alone, copied with its content into a document of its own that declares the
// namespaces it inherited: a part of a tree checked as the tree holds it, never cut out of the text.
dfe::libxml2::Doc elementoIsolado(xmlNodePtr no) {
    dfe::libxml2::Doc doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    xmlNodePtr copia = doc ? xmlDocCopyNode(no, doc.get(), 1) : nullptr;
    if (!copia)
        throw std::bad_alloc();
    xmlDocSetRootElement(doc.get(), copia);
    return doc;
}

// Each event `nome` the root lists, alone in a document of its own (its namespaces as it inherited them)
// against its processed-event schema: each that fails set apart in `aparte` with why; without it, why the
// first that fails does.
QString eventosForaDoEsquema(TMcDFe& owner, xmlNodePtr raiz, const QString& nome,
                             TEventosForaDoLeiaute* aparte) {
    const QByteArray tag = nome.toUtf8();
    for (xmlNodePtr f = raiz->children; f; f = f->next) {
        if (!chamado(f, tag))
            continue;
        const dfe::libxml2::Doc evento = elementoIsolado(f);
        dfe::libxml2::Texto versao(xmlGetNoNsProp(f, reinterpret_cast<const xmlChar*>("versao")));
        const TRaiz r{
            nome, versao ? QString::fromUtf8(reinterpret_cast<const char*>(versao.get())) : QString(), {}};
        const QString motivo = arvoreForaDoEsquema(owner, evento.get(), r);
        if (motivo.isEmpty())
            continue;
        if (!aparte)
            return kEventoListado + motivo;
        aparte->push_back({f, kListadoForaDoLeiaute + motivo});
    }
    return {};
}

// The root's children named `tag`, in order.
std::vector<xmlNodePtr> listados(xmlNodePtr raiz, const QByteArray& tag) {
    std::vector<xmlNodePtr> achados;
    for (xmlNodePtr f = raiz->children; f; f = f->next)
        if (chamado(f, tag))
            achados.push_back(f);
    return achados;
}

// A copy of the tree `doc` without the root's children named `tag` whose place among them `tirar` picks:
// a part of the tree is taken out of a copy, never out of the tree the readers read.
dfe::libxml2::Doc copiaSem(xmlDocPtr doc, const QByteArray& tag, const std::function<bool(size_t)>& tirar) {
    dfe::libxml2::Doc copia(xmlCopyDoc(doc, 1));
    xmlNodePtr raiz = copia ? xmlDocGetRootElement(copia.get()) : nullptr;
    if (!raiz)
        throw std::bad_alloc();
    size_t i = 0;
    for (xmlNodePtr f : listados(raiz, tag))
        if (tirar(i++)) {
            xmlUnlinkNode(f);
            xmlFreeNode(f);
        }
    return copia;
}

// An answer whose own schema types the events it lists (`tag`), checked whole. When it fails and `aparte`
// is given, each listed event is checked in a copy of the answer that holds it alone: each that fails is
// set apart, and the answer without them must pass.
QString listadosNoLeiaute(TMcDFe& owner, xmlDocPtr doc, const TRaiz& raiz, const QByteArray& tag,
                          const QString& pasta, TEventosForaDoLeiaute* aparte) {
    const QString inteira = arvoreForaDoEsquema(owner, doc, raiz, pasta);
    if (inteira.isEmpty() || !aparte)
        return inteira;
    const std::vector<xmlNodePtr> eventos = listados(xmlDocGetRootElement(doc), tag);
    std::vector<size_t> fora;
    for (size_t i = 0; i < eventos.size(); ++i) {
        const dfe::libxml2::Doc so = copiaSem(doc, tag, [i](size_t j) { return j != i; });
        const QString motivo = arvoreForaDoEsquema(owner, so.get(), raiz, pasta);
        if (motivo.isEmpty())
            continue;
        fora.push_back(i);
        aparte->push_back({eventos[i], kListadoForaDoLeiaute + motivo});
    }
    if (fora.empty())
        return inteira;
    const dfe::libxml2::Doc resto =
        copiaSem(doc, tag, [&](size_t j) { return std::find(fora.begin(), fora.end(), j) != fora.end(); });
    return arvoreForaDoEsquema(owner, resto.get(), raiz, pasta);
}

// The first Id (an attribute of no namespace, xs:ID in every layout) that repeats under `no`, as a whole
// answer's schema refuses it: the listed events, checked one by one, are held to it too, so an event
// listed twice is refused in every family.
QString idRepetido(xmlNodePtr no, QSet<QByteArray>& vistos) {
    for (xmlNodePtr f = no; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttrPtr a = f->properties; a; a = a->next) {
            if (a->ns || !xmlStrEqual(a->name, reinterpret_cast<const xmlChar*>("Id")))
                continue;
            dfe::libxml2::Texto valor(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a)));
            const QByteArray id(valor ? reinterpret_cast<const char*>(valor.get()) : "");
            if (vistos.contains(id))
                return QString::fromUtf8(id);
            vistos.insert(id);
        }
        const QString dentro = idRepetido(f->children, vistos);
        if (!dentro.isEmpty())
            return dentro;
    }
    return {};
}

// Why a processed document whose root is `raiz` fails its schema, `validar` checking it; one of a layout
// version the family does not carry goes unchecked. nfeProc, cteProc, cteOSProc, mdfeProc: a document with
// its protocol; procEvento…, ProcInut…: named as their schema.
QString processadoForaDoEsquema(TMcDFe& owner, const TRaiz& raiz,
                                const std::function<bool(const QString& arquivo, QString& erro)>& validar) {
    if (raiz.nome.isEmpty())
        return QStringLiteral("o documento processado está vazio.");
    if (!owner.CarregaLeiaute(owner.TextoParaVersao(raiz.versao)))
        return {};
    const bool documentoComProtocolo = raiz.nome.endsWith(QLatin1String("Proc")) && !raiz.primeiro.isEmpty();
    return foraDoEsquema(owner, raiz,
                         documentoComProtocolo ? QStringLiteral("proc") + raiz.primeiro : raiz.nome, validar);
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
                      const TEventosListados& eventos, const QString& pasta, TEventosForaDoLeiaute* aparte) {
    if (semLeiaute.contains(QStringLiteral("*")))
        return {};
    const TRaiz raiz = lerRaiz(resposta.Root());
    if (raiz.nome.isEmpty())
        return QStringLiteral("a resposta não traz documento.");
    if (semLeiaute.contains(raiz.nome))
        return {};
    if (eventos.nome.isEmpty())
        return arvoreForaDoEsquema(owner, resposta.Handle(), raiz, pasta);
    const QByteArray tag = eventos.nome.toUtf8();
    if (eventos.noLeiauteDaResposta)
        return listadosNoLeiaute(owner, resposta.Handle(), raiz, tag, pasta, aparte);
    // The events are taken out of a copy of the tree, never out of the text: what the schema checks is
    // what the parser gave the readers, comments and CDATA included.
    const QString motivo =
        eventosForaDoEsquema(owner, xmlDocGetRootElement(resposta.Handle()), eventos.nome, aparte);
    if (!motivo.isEmpty())
        return motivo;
    QSet<QByteArray> ids;
    const QString repetido = idRepetido(xmlDocGetRootElement(resposta.Handle()), ids);
    if (!repetido.isEmpty())
        return QStringLiteral("o Id ") + repetido + QStringLiteral(" se repete na resposta.");
    const dfe::libxml2::Doc copia = copiaSem(resposta.Handle(), tag, [](size_t) { return true; });
    return arvoreForaDoEsquema(owner, copia.get(), raiz, pasta);
}

QString ProcessadoForaDoLeiaute(TMcDFe& owner, const QString& processado) {
    const QByteArray xml = processado.toUtf8();
    return processadoForaDoEsquema(owner, lerInicio(xml), [&](const QString& arquivo, QString& erro) {
        return owner.SSL().Validar(xml, arquivo, erro);
    });
}

QString ProcessadoForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& processado) {
    TRaiz raiz = lerRaiz(processado.Root());
    const xmlNodePtr primeiro =
        raiz.nome.isEmpty() ? nullptr : xmlFirstElementChild(xmlDocGetRootElement(processado.Handle()));
    if (primeiro)
        raiz.primeiro = QString::fromUtf8(reinterpret_cast<const char*>(primeiro->name));
    return processadoForaDoEsquema(owner, raiz, [&](const QString& arquivo, QString& erro) {
        return owner.SSL().ValidarArvore(processado.Handle(), arquivo, erro);
    });
}

QString ProcessadoDoEnvioForaDoLeiaute(TMcDFe& owner, const QString& processado,
                                       const QString& documentoValidado) {
    const QStringView texto(processado);
    const qsizetype inicio = fimDaDeclaracao(texto);
    // The validated text may open with its declaration, which the processed document does not repeat, and
    // end in a line break after its element.
    const QStringView validado = QStringView(documentoValidado).trimmed();
    const QStringView documento = validado.sliced(fimDaDeclaracao(validado));
    const qsizetype fimAbertura = texto.indexOf(u'>', inicio);
    if (inicio == 1 || fimAbertura < 0 || texto.at(inicio) != u'<')
        return QStringLiteral("o documento processado está vazio.");
    // The wrapper's opening and closing tags are the program's own text.
    const QStringView abertura = texto.sliced(inicio, fimAbertura + 1 - inicio);
    TRaiz raiz;
    raiz.nome = nomeDaAbertura(abertura);
    raiz.primeiro = nomeDaAbertura(documento);
    const QString fechamento = QStringLiteral("</") + raiz.nome + u'>';
    const QStringView resto = texto.sliced(fimAbertura + 1);
    if (documento.isEmpty() || !resto.startsWith(documento))
        return QStringLiteral("o ") + raiz.primeiro +
               QStringLiteral(" do documento processado não é o que foi validado e enviado.");
    if (!resto.endsWith(fechamento) || resto.size() < documento.size() + fechamento.size())
        return QStringLiteral("o documento processado não termina em ") + fechamento + u'.';
    const QStringView protocolo =
        resto.sliced(documento.size(), resto.size() - documento.size() - fechamento.size());
    const qsizetype versao = abertura.indexOf(QLatin1String(" versao=\""));
    if (versao >= 0) {
        const qsizetype de = versao + 9;
        raiz.versao = abertura.sliced(de, std::max<qsizetype>(0, abertura.indexOf(u'"', de) - de)).toString();
    }
    if (!owner.CarregaLeiaute(owner.TextoParaVersao(raiz.versao)))
        return {};
    // The protocol as it stands in the wrapper, which declares its namespace: its bytes, checked
    // against its own type alone.
    const QByteArray parte = (abertura.toString() + protocolo.toString() + fechamento).toUtf8();
    QStringList ids;
    const QString motivo = foraDoEsquema(owner, raiz, QStringLiteral("proc") + raiz.primeiro,
                                         [&](const QString& arquivo, QString& erro) {
                                             return owner.SSL().ValidarParte(parte, arquivo, erro, &ids);
                                         });
    if (!motivo.isEmpty())
        return motivo;
    // Each Id of the whole is unique: the protocol's may not repeat one the document part carries (the
    // program writes its attributes in double quotes, after a blank).
    for (const QString& id : ids) {
        const QString atributo = QStringLiteral("Id=\"") + id + u'"';
        for (qsizetype em = documento.indexOf(atributo); em >= 0; em = documento.indexOf(atributo, em + 1))
            if (em > 0 && documento.at(em - 1).isSpace())
                return QStringLiteral("o Id ") + id + QStringLiteral(" do protocolo repete um Id do ") +
                       raiz.primeiro + u'.';
    }
    return {};
}

namespace {

void recusarProcessado(const QString& motivo) {
    if (!motivo.isEmpty())
        throw EMcDFeException(QStringLiteral("O documento processado com a resposta da SEFAZ não segue o "
                                             "leiaute e não foi guardado; nada foi alterado.\r\n") +
                              motivo);
}

} // namespace

void ConferirProcessado(TMcDFe& owner, const QString& processado) {
    recusarProcessado(ProcessadoForaDoLeiaute(owner, processado));
}

void ConferirProcessadoDoEnvio(TMcDFe& owner, const QString& processado, const QString& documentoValidado) {
    recusarProcessado(ProcessadoDoEnvioForaDoLeiaute(owner, processado, documentoValidado));
}

namespace {

QString textoDoNo(xmlNodePtr no) {
    const dfe::libxml2::Texto texto(xmlNodeGetContent(no));
    return texto ? QString::fromUtf8(reinterpret_cast<const char*>(texto.get())) : QString();
}

QString atributoDoNo(xmlNodePtr no, const char* nome) {
    const dfe::libxml2::Texto texto(xmlGetNoNsProp(no, reinterpret_cast<const xmlChar*>(nome)));
    return texto ? QString::fromUtf8(reinterpret_cast<const char*>(texto.get())) : QString();
}

// The one element `pai` holds; null when it holds none or more than one.
xmlNodePtr unicoElemento(xmlNodePtr pai) {
    xmlNodePtr achado = nullptr;
    for (xmlNodePtr f = pai->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE)
            continue;
        if (achado)
            return nullptr;
        achado = f;
    }
    return achado;
}

// How a detail is held to its type's schema. An answer's at the version its detail carries, and what the
// family names no schema for, or does not carry, is left as the event's schema holds it. A request's
// (`versaoPedido` above 0) at the service version it is written at, and an event without its detail
// schema at exactly that version is refused (`semEsquema`): nothing unchecked is sent.
struct TRegraDetalhe {
    double versaoPedido = 0;
    bool semEsquema = false;
};

// The detail `det` (null: the event carries none) of the event its infEvento `inf` describes, against
// its type's own schema.
QString detalheForaDoEsquema(TMcDFe& owner, xmlNodePtr inf, xmlNodePtr det, TRegraDetalhe& regra) {
    QString tpEvento;
    QString chave;
    for (xmlNodePtr f = inf ? inf->children : nullptr; f; f = f->next) {
        if (chamado(f, "tpEvento"))
            tpEvento = textoDoNo(f);
        else if (f->type == XML_ELEMENT_NODE &&
                 xmlStrncmp(f->name, reinterpret_cast<const xmlChar*>("ch"), 2) == 0)
            chave = textoDoNo(f);
    }
    const bool pedido = regra.versaoPedido > 0;
    const TMcDFe::TEsquemaDetalheEvento esquema = owner.EsquemaDoDetalheEvento(tpEvento, chave);
    QString versao;
    if (pedido) {
        versao = owner.VersaoParaTexto(regra.versaoPedido);
        double exata = regra.versaoPedido;
        QString arquivo;
        owner.VersaoSchemaNaPasta(esquema.nome, exata, arquivo);
        if (arquivo.isEmpty() || owner.VersaoParaTexto(exata) != versao) {
            regra.semEsquema = true;
            return QStringLiteral("Schema do Evento não foi definido");
        }
    } else {
        if (esquema.nome.isEmpty())
            return {};
        // A type whose detail schema the folder does not carry at any version is read as the event's
        // schema holds it.
        double qualquer = 99;
        QString carregado;
        owner.VersaoSchemaNaPasta(esquema.nome, qualquer, carregado);
        if (carregado.isEmpty())
            return {};
        versao = atributoDoNo(det, "versaoEvento");
        if (versao.isEmpty())
            versao = atributoDoNo(det, "versao");
        if (!owner.CarregaLeiaute(owner.TextoParaVersao(versao)))
            return {};
    }
    xmlNodePtr alvo = !det ? nullptr : esquema.grupo ? unicoElemento(det) : det;
    const QString evento = QStringLiteral("detalhe do evento ") + tpEvento + QStringLiteral(": ");
    if (!alvo)
        return evento + QStringLiteral("detEvento não traz um único grupo.");
    const dfe::libxml2::Doc documento = elementoIsolado(alvo);
    const TRaiz raiz{QString::fromUtf8(reinterpret_cast<const char*>(alvo->name)), versao, {}};
    const QString motivo =
        foraDoEsquema(owner, raiz, esquema.nome, [&](const QString& arquivo, QString& erro) {
            return owner.SSL().ValidarArvore(documento.get(), arquivo, erro);
        });
    return motivo.isEmpty() ? QString() : evento + motivo;
}

// The first element named `nome` that `pai` holds; null when none.
xmlNodePtr filho(xmlNodePtr pai, const QByteArray& nome) {
    for (xmlNodePtr f = pai->children; f; f = f->next)
        if (chamado(f, nome))
            return f;
    return nullptr;
}

// Every detail under `no` (itself included), the first that fails: an answer's every detEvento, a
// request's every event (each infEvento), whether it carries a detail or not.
QString detalhesForaDoEsquema(TMcDFe& owner, xmlNodePtr no, TRegraDetalhe& regra) {
    if (regra.versaoPedido <= 0 && chamado(no, "detEvento"))
        return detalheForaDoEsquema(owner, no->parent, no, regra);
    if (regra.versaoPedido > 0 && chamado(no, "infEvento"))
        return detalheForaDoEsquema(owner, no, filho(no, "detEvento"), regra);
    for (xmlNodePtr f = no->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE)
            continue;
        const QString motivo = detalhesForaDoEsquema(owner, f, regra);
        if (!motivo.isEmpty())
            return motivo;
    }
    return {};
}

} // namespace

QString DetalhesForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& documento) {
    xmlNodePtr raiz = documento.Handle() ? xmlDocGetRootElement(documento.Handle()) : nullptr;
    TRegraDetalhe regra;
    return raiz ? detalhesForaDoEsquema(owner, raiz, regra) : QString();
}

QString DetalhesForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& resposta, const QString& eventos,
                              TEventosForaDoLeiaute& aparte) {
    xmlNodePtr raiz = resposta.Handle() ? xmlDocGetRootElement(resposta.Handle()) : nullptr;
    if (!raiz || eventos.isEmpty() || chamado(raiz, "detEvento"))
        return DetalhesForaDoLeiaute(owner, resposta);
    const QByteArray tag = eventos.toUtf8();
    for (xmlNodePtr f = raiz->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE)
            continue;
        const bool listado = chamado(f, tag);
        if (listado && std::any_of(aparte.begin(), aparte.end(),
                                   [f](const TEventoForaDoLeiaute& e) { return e.no == f; }))
            continue;
        TRegraDetalhe regra;
        const QString motivo = detalhesForaDoEsquema(owner, f, regra);
        if (motivo.isEmpty())
            continue;
        if (!listado)
            return motivo;
        aparte.push_back({f, kListadoForaDoLeiaute + motivo});
    }
    return {};
}

QString EventoForaDoLeiaute(TMcDFe& owner, const TMcXmlDocument& evento) {
    const QString motivo = ProcessadoForaDoLeiaute(owner, evento);
    return motivo.isEmpty() ? DetalhesForaDoLeiaute(owner, evento) : motivo;
}

QString EventoForaDoLeiaute(TMcDFe& owner, const QByteArray& evento) {
    TMcXmlDocument doc;
    try {
        doc.LoadFromXml(evento, TTipoXmlExterno::DocumentoFiscal);
    } catch (const std::exception& e) {
        return QStringLiteral("o arquivo não é um XML legível: ") + QString::fromUtf8(e.what());
    }
    return EventoForaDoLeiaute(owner, doc);
}

TPedidoForaDoLeiaute PedidoDeEventoForaDoLeiaute(TMcDFe& owner, const QByteArray& pedido,
                                                 const QString& arquivoEnvelope, double versao) {
    using P = TPedidoForaDoLeiaute::TParte;
    QString erro;
    const dfe::libxml2::Doc doc = TDFeSSLXmlSignLibXml2::LerXml(pedido, erro);
    if (!doc)
        return {P::Envelope, erro};
    if (!owner.SSL().ValidarArvore(doc.get(), arquivoEnvelope, erro))
        return {P::Envelope, erro};
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    TRegraDetalhe regra;
    regra.versaoPedido = versao;
    const QString motivo = raiz && versao > 0 ? detalhesForaDoEsquema(owner, raiz, regra)
                                              : QStringLiteral("Schema do Evento não foi definido");
    if (motivo.isEmpty())
        return {};
    return {regra.semEsquema || versao <= 0 ? P::SemEsquema : P::Detalhe, motivo};
}

namespace {

// The infModal of the document's information group (CTe/infCte/infCTeNorm/infModal,
// MDFe/infMDFe/infModal): searched no deeper than that, so the lists of documents beside it are not
// walked.
xmlNodePtr infModal(xmlNodePtr no, int profundidade) {
    for (xmlNodePtr f = no->children; f; f = f->next) {
        if (chamado(f, "infModal"))
            return f;
        if (f->type == XML_ELEMENT_NODE && profundidade > 1)
            if (xmlNodePtr achado = infModal(f, profundidade - 1))
                return achado;
    }
    return nullptr;
}

} // namespace

TDocumentoForaDoLeiaute DocumentoForaDoLeiaute(TMcDFe& owner, const QString& documento,
                                               const QString& arquivo,
                                               const std::function<QString(const QString&)>& arquivoDoModal) {
    using TParte = TDocumentoForaDoLeiaute::TParte;
    // Parsed as every validation parses (the names shared through the parser's dictionary: a document
    // of a thousand keys is not a thousand names allocated and freed one by one).
    QString erro;
    const dfe::libxml2::Doc arvore = TDFeSSLXmlSignLibXml2::LerXml(documento.toUtf8(), erro);
    if (!arvore)
        return {TParte::Documento, erro};
    xmlDocPtr doc = arvore.get();
    if (arquivoDoModal) {
        xmlNodePtr raiz = xmlDocGetRootElement(doc);
        xmlNodePtr grupo = raiz ? infModal(raiz, 3) : nullptr;
        xmlNodePtr modal = grupo ? unicoElemento(grupo) : nullptr;
        if (!grupo)
            return {TParte::Modal, QStringLiteral("o documento não traz infModal.")};
        if (!modal)
            return {TParte::Modal, QStringLiteral("infModal não traz um único grupo do modal.")};
        const QString nome = QString::fromUtf8(reinterpret_cast<const char*>(modal->name));
        const QString esquema = arquivoDoModal(nome);
        if (esquema.isEmpty())
            return {TParte::Modal, QStringLiteral("não há esquema do modal ") + nome + u'.'};
        if (!owner.SSL().ValidarArvore(elementoIsolado(modal).get(), esquema, erro))
            return {TParte::Modal, erro};
    }
    if (!owner.SSL().ValidarArvore(doc, arquivo, erro))
        return {TParte::Documento, erro};
    return {};
}
