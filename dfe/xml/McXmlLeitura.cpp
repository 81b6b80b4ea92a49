/*
 * Two reading paths run over the parsed tree: a lenient one, where Filho feeds Texto and Inteiro,
 * and a strict one, where Unico feeds Valor and Valor feeds Status, Token, Chave and LerCabecalho.
 * Lookups take a null node and give null, empty or 0, so calls chain without checks between them.
 * AbrirResposta fills the caller's document, and the nodes are reached through it. The last two
 * functions search plain text and build no tree.
 */
#include "dfe/xml/McXmlLeitura.h"

#include "dfe/xml/McXmlCampos.h"
#include "platform/core/Texto.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <libxml/tree.h>

namespace dfe::xml {

const TMcXmlNode* Filho(const TMcXmlNode* no, const QString& nome) {
    return no ? no->Children().FindByLocalName(nome) : nullptr;
}

const TMcXmlNode* Filho(const TMcXmlNode* no, const char* nome) {
    return Filho(no, QString::fromLatin1(nome));
}

QString Texto(const TMcXmlNode* no, const QString& nome) {
    const TMcXmlNode* f = Filho(no, nome);
    return f ? TrimMc(f->GetContent()) : QString();
}

QString Texto(const TMcXmlNode* no, const char* nome) {
    return Texto(no, QString::fromLatin1(nome));
}

namespace {

const xmlChar* espacoDe(const TMcXmlNode* no) {
    const xmlNodePtr h = no->Handle();
    return h && h->ns ? h->ns->href : nullptr;
}

// Equal pointers also cover two nulls, so a child and a parent that both lack a namespace match.
bool mesmoEspaco(const xmlChar* a, const xmlChar* b) {
    return a == b || (a && b && xmlStrEqual(a, b));
}

} // namespace

const TMcXmlNode* Unico(const TMcXmlNode* no, const char* nome) {
    if (!no)
        return nullptr;
    const TMcXmlNode* achado = nullptr;
    for (const TMcXmlNode* f : no->Children().FindAllByLocalName(QString::fromLatin1(nome))) {
        // A second match or a foreign namespace ends the search even after a good child was found:
        // two cStat children give null, so Valor is empty and Status 0.
        if (achado || !mesmoEspaco(espacoDe(f), espacoDe(no)))
            return nullptr;
        achado = f;
    }
    return achado;
}

QString Valor(const TMcXmlNode* no, const char* nome) {
    const TMcXmlNode* f = Unico(no, nome);
    return f ? f->GetContent() : QString();
}

int Status(const TMcXmlNode* no, const char* nome) {
    const QString v = Valor(no, nome);
    // Nine digits at most keep the value (up to 999999999) within an int, so toInt cannot
    // overflow.
    bool ok = !v.isEmpty() && v.size() <= 9;
    // The plain 0 to 9 range shuts out signs, blanks and digits of other scripts: "100" gives 100,
    // "+100" gives 0.
    for (const QChar c : v)
        ok = ok && c >= u'0' && c <= u'9';
    return ok ? v.toInt() : 0;
}

QString Token(const TMcXmlNode* no, const char* nome) {
    const QString v = Valor(no, nome);
    QString r;
    r.reserve(v.size());
    bool branco = false;
    for (const QChar c : v) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            // A blank is only noted, and written when a later character follows. Leading blanks
            // find r empty and trailing ones are never written: "  a \n b " becomes "a b".
            branco = !r.isEmpty();
            continue;
        }
        if (branco)
            r += u' ';
        branco = false;
        r += c;
    }
    return r;
}

QString Chave(const TMcXmlNode* no, const QString& nome) {
    // The temporary Latin-1 bytes live until the call to Valor ends, which is as long as the
    // pointer is needed.
    return Valor(no, nome.toLatin1().constData());
}

QString Chave(const TMcXmlNode* no, const char* nome) {
    return Valor(no, nome);
}

QString Atributo(const TMcXmlNode* no, const char* nome) {
    const TMcXmlAttribute* a = no ? no->Attributes().Find(QString::fromLatin1(nome)) : nullptr;
    return a ? TrimMc(a->GetContent()) : QString();
}

TDateTime DataHora(const QString& texto) {
    TDateTime d = 0;
    return ParseDataHora(texto.trimmed(), OrdemData::AMD, d) == ResultadoData::Ok ? d : 0;
}

TDateTime DataHoraComFuso(const TMcXmlNode* no, const char* nome, QString& fuso) {
    const QString texto = Valor(no, nome);
    const TDateTime d = DataHora(texto);
    // Assigned on both outcomes, so an offset left in `fuso` by an earlier call cannot survive a
    // failed reading.
    fuso = d != 0 ? OffsetUTCDoTexto(texto) : QString();
    return d;
}

int Inteiro(const TMcXmlNode* no, const char* nome) {
    return int(LerInteiroCampo(Texto(no, nome), false));
}

const TMcXmlNode* AbrirResposta(TMcXmlDocument& doc, const QString& texto, TTipoXmlExterno tipo) {
    doc.LoadFromXml(texto, tipo);
    return doc.Root();
}

TCabecalhoResposta LerCabecalho(const TMcXmlNode* no) {
    TCabecalhoResposta c;
    c.versao = Atributo(no, "versao");
    c.tpAmb = Valor(no, "tpAmb");
    c.verAplic = Valor(no, "verAplic");
    c.cStat = Status(no, "cStat");
    c.xMotivo = Valor(no, "xMotivo");
    c.cUF = Status(no, "cUF");
    return c;
}

qsizetype InicioMarcacao(const QString& xml) {
    qsizetype i = 0;
    while (i < xml.size() && (xml[i] == QChar(0xFEFF) || xml[i].isSpace()))
        ++i;
    if (QStringView(xml).mid(i, 5).compare(QLatin1String("<?xml"), Qt::CaseInsensitive) == 0) {
        const qsizetype fim = xml.indexOf(QLatin1String("?>"), i);
        // An unclosed declaration is not skipped: the position of its "<" is returned.
        if (fim >= 0)
            return fim + 2;
    }
    return i;
}

} // namespace dfe::xml

namespace {

// Where the first element `tag` of the text stands: its "<", the ">" that ends its start tag, and
// the "<" of its end tag (-1 for <tag/>). False when there is none, or it is cut short.
bool localizarElemento(const QString& xml, const QString& tag, qsizetype& inicio, qsizetype& fimAbertura,
                       qsizetype& fechamento) {
    const QString abre = u'<' + tag;
    qsizetype i = 0;
    while ((i = xml.indexOf(abre, i)) >= 0) {
        const qsizetype depois = i + abre.size();
        // The character after the name decides the match, so a search for "inf" passes over
        // "<infNFe>".
        if (depois < xml.size() && (xml[depois] == u'>' || xml[depois] == u' ')) {
            inicio = i;
            fimAbertura = xml.indexOf(u'>', depois);
            if (fimAbertura < 0)
                return false;
            if (xml[fimAbertura - 1] == u'/') {
                fechamento = -1;
                return true;
            }
            // The first end tag after the start is taken, so the element must not hold another of
            // its own name.
            fechamento = xml.indexOf(QStringLiteral("</") + tag + u'>', fimAbertura);
            return fechamento >= 0;
        }
        i = depois;
    }
    return false;
}

} // namespace

QString TextoDoElemento(const QString& xml, const QString& tag) {
    qsizetype inicio = 0, fimAbertura = 0, fechamento = 0;
    if (!localizarElemento(xml, tag, inicio, fimAbertura, fechamento) || fechamento < 0)
        return {};
    return xml.mid(fimAbertura + 1, fechamento - fimAbertura - 1);
}

QString ElementoDoTexto(const QString& xml, const QString& tag) {
    qsizetype inicio = 0, fimAbertura = 0, fechamento = 0;
    if (!localizarElemento(xml, tag, inicio, fimAbertura, fechamento))
        return {};
    // The 3 counts "</" and ">": in "<a>x</a>" the end tag starts at 4, and 4 + 1 + 3 = 8 is the
    // whole length.
    const qsizetype fim = fechamento < 0 ? fimAbertura + 1 : fechamento + tag.size() + 3;
    return xml.mid(inicio, fim - inicio);
}
