#include "dfe/base/McDFeLeiaute.h"

#include "dfe/McDFeException.h"
#include "dfe/base/McDFe.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The root's name and version, and the name of its first element (read for a processed document);
// empty names when the text has none.
struct TRaiz {
    QString nome;
    QString versao;
    QString primeiro;
};

TRaiz lerRaiz(const QByteArray& xml, TTipoXmlExterno tipo) {
    TRaiz r;
    TMcXmlDocument doc;
    if (const TMcXmlNode* raiz = dfe::xml::AbrirResposta(doc, QString::fromUtf8(xml), tipo)) {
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

// Why `xml`, whose root is `raiz`, fails the schema `esquema` of `owner`'s folder at the root's version.
QString foraDoEsquema(TMcDFe& owner, const QByteArray& xml, const TRaiz& raiz, const QString& esquema) {
    double numero = owner.TextoParaVersao(raiz.versao);
    QString arquivo;
    if (numero > 0)
        owner.VersaoSchemaNaPasta(esquema, numero, arquivo);
    const QString nome =
        raiz.nome + (raiz.versao.isEmpty() ? QString() : QStringLiteral(" versão ") + raiz.versao);
    if (arquivo.isEmpty())
        return QStringLiteral("não há leiaute de ") + nome + u'.';
    QString erro;
    if (owner.SSL().Validar(xml, arquivo, erro))
        return {};
    return nome + QStringLiteral(" inválido pelo esquema ") + QFileInfo(arquivo).fileName() + u':' +
           (erro.isEmpty() ? QStringLiteral(" sem detalhe.") : u' ' + erro.trimmed());
}

} // namespace

QString ForaDoLeiaute(TMcDFe& owner, const QByteArray& resposta, const QStringList& semLeiaute,
                      TTipoXmlExterno tipo) {
    if (semLeiaute.contains(QStringLiteral("*")))
        return {};
    TRaiz raiz;
    try {
        raiz = lerRaiz(resposta, tipo);
    } catch (const std::exception& e) {
        return QStringLiteral("a resposta não é um XML legível: ") + QString::fromUtf8(e.what());
    }
    if (raiz.nome.isEmpty())
        return QStringLiteral("a resposta não traz documento.");
    if (semLeiaute.contains(raiz.nome))
        return {};
    return foraDoEsquema(owner, resposta, raiz, raiz.nome);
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
