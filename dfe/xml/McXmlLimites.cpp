/*
 * Judges the raw bytes of an XML text and raises EMcDFeException to refuse it; a normal return
 * means it passed. VerificarXmlExterno runs three steps whose order matters: the size check bounds
 * the work of the others, and the encoding check comes before the markup scan because the scan
 * reads one byte per markup character. Nothing is stored between calls.
 */
#include "dfe/xml/McXmlLimites.h"

#include "dfe/McDFeException.h"

#include <cstring>

qsizetype LimiteXml(TTipoXmlExterno tipo) {
    switch (tipo) {
    case TTipoXmlExterno::DocumentoFiscal:
        return LimitesXml::DocumentoFiscal;
    case TTipoXmlExterno::RespostaServico:
        return LimitesXml::RespostaServico;
    case TTipoXmlExterno::LoteDistribuicao:
        return LimitesXml::LoteDistribuicao;
    }
    // Reached only by a value outside the three kinds, which gets the document limit.
    return LimitesXml::DocumentoFiscal;
}

QString DescricaoXml(TTipoXmlExterno tipo) {
    switch (tipo) {
    case TTipoXmlExterno::DocumentoFiscal:
        return QStringLiteral("um documento fiscal");
    case TTipoXmlExterno::RespostaServico:
        return QStringLiteral("uma resposta de serviço");
    case TTipoXmlExterno::LoteDistribuicao:
        return QStringLiteral("um lote de distribuição");
    }
    return {};
}

void VerificarTamanhoXml(qsizetype tamanho, TTipoXmlExterno tipo) {
    const qsizetype limite = LimiteXml(tipo);
    // The limit itself passes: 10485760 bytes are accepted for a fiscal document, 10485761 are
    // not.
    if (tamanho > limite)
        throw EMcDFeException(QStringLiteral("XML recusado: %1 bytes, acima do limite de %2 bytes para %3.")
                                  .arg(tamanho)
                                  .arg(limite)
                                  .arg(DescricaoXml(tipo)));
}

namespace {

// Position after the first `fim` at or after p, or `n` when it never comes.
qsizetype depois(const char* s, qsizetype n, qsizetype p, const char* fim) {
    // memchr jumps to the next byte that could start `fim`, and the loop steps past a candidate
    // that fails. Returning `n` for a missing end makes the caller's scan stop there.
    const size_t k = std::strlen(fim);
    for (; p + static_cast<qsizetype>(k) <= n; ++p) {
        const void* q = std::memchr(s + p, fim[0], static_cast<size_t>(n - p));
        if (!q)
            return n;
        p = static_cast<const char*>(q) - s;
        // memchr may land in the last bytes, where a full comparison would read beyond the text,
        // hence the second bound.
        if (p + static_cast<qsizetype>(k) <= n && std::memcmp(s + p, fim, k) == 0)
            return p + static_cast<qsizetype>(k);
    }
    return n;
}

// One text, one reading: the layouts are UTF-8, and a text that declares another encoding (UTF-7 can
// hide markup that a UTF-8 reader never sees) or starts with a UTF-16/32 mark is refused, so that every
// parser of the program reads the same characters the signature covers.
void verificarCodificacao(const QByteArray& xml) {
    // Beside the marks, a zero second byte shows UTF-16 without one, as in "<" followed by 0. The
    // two zeros need an explicit length, since a C string would end at the first.
    if (xml.startsWith("\xFE\xFF") || xml.startsWith("\xFF\xFE") || xml.startsWith(QByteArray("\0\0", 2)) ||
        (xml.size() > 1 && xml.at(1) == '\0'))
        throw EMcDFeException(QStringLiteral("XML recusado: somente a codificação UTF-8 é aceita."));
    qsizetype inicio = xml.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (inicio < xml.size() && (xml.at(inicio) == ' ' || xml.at(inicio) == '\t' ||
                                   xml.at(inicio) == '\r' || xml.at(inicio) == '\n'))
        ++inicio;
    if (!QByteArrayView(xml).sliced(inicio).startsWith("<?xml"))
        return;
    const qsizetype fim = xml.indexOf("?>", inicio);
    // With no "?>" only 200 bytes are examined. Lower case lets "UTF-8" and "utf-8" compare equal.
    const QByteArray declaracao = xml.mid(inicio, fim < 0 ? 200 : fim - inicio).toLower();
    const qsizetype e = declaracao.indexOf("encoding");
    if (e < 0)
        return;
    // Steps over the 8 letters of "encoding", then blanks and "=", to reach the opening quote.
    qsizetype a = e + 8;
    while (a < declaracao.size() && (declaracao.at(a) == ' ' || declaracao.at(a) == '='))
        ++a;
    if (a >= declaracao.size())
        return;
    const char aspas = declaracao.at(a);
    const qsizetype b = declaracao.indexOf(aspas, a + 1);
    // The name ends at the same quote character that opened it, or runs to the end of the
    // declaration when that is missing.
    const QByteArray nome = declaracao.mid(a + 1, b < 0 ? -1 : b - a - 1).trimmed();
    // ASCII names pass because ASCII bytes mean the same in UTF-8. The name is cut to 40 bytes in
    // the message, as it comes from the text itself.
    if (nome != "utf-8" && nome != "utf8" && nome != "us-ascii" && nome != "ascii")
        throw EMcDFeException(
            QStringLiteral("XML recusado: a codificação \"%1\" não é aceita, somente UTF-8.")
                .arg(QString::fromLatin1(nome.left(40))));
}

} // namespace

void VerificarXmlExterno(const QByteArray& xml, TTipoXmlExterno tipo) {
    VerificarTamanhoXml(xml.size(), tipo);
    verificarCodificacao(xml);
    const char* s = xml.constData();
    const qsizetype n = xml.size();
    qsizetype p = 0;
    // Each round moves `p` forward, past a whole construct where one is recognised, so the scan is
    // a single pass and ends.
    while (p < n) {
        const void* q = std::memchr(s + p, '<', static_cast<size_t>(n - p));
        if (!q)
            break;
        p = static_cast<const char*>(q) - s + 1;
        if (p >= n)
            break;
        if (s[p] == '!') {
            // Comments and CDATA are jumped whole, so a "<", "=" or quote inside them is not taken
            // for markup.
            if (n - p >= 3 && std::memcmp(s + p, "!--", 3) == 0)
                p = depois(s, n, p + 3, "-->");
            else if (n - p >= 8 && std::memcmp(s + p, "![CDATA[", 8) == 0)
                p = depois(s, n, p + 8, "]]>");
            else if (n - p >= 8 && std::memcmp(s + p, "!DOCTYPE", 8) == 0)
                // Refused before any parser spends time on its declarations (entities, attribute
                // defaults by the hundred thousand).
                throw EMcDFeException(QStringLiteral("XML recusado: documento com DOCTYPE não é aceito."));
            continue;
        }
        if (s[p] == '?') {
            // The XML declaration leaves by this branch too, so its version and encoding are not
            // counted as attributes.
            p = depois(s, n, p + 1, "?>");
            continue;
        }
        // A start or end tag: count the '=' outside quotes up to its '>'.
        int atributos = 0;
        // Holds the quote character now open, or 0. Inside quotes the other quote, "=" and ">" are
        // plain data: a="x='>'" counts one attribute.
        char aspas = 0;
        for (; p < n; ++p) {
            const char c = s[p];
            if (aspas) {
                if (c == aspas)
                    aspas = 0;
            } else if (c == '"' || c == '\'') {
                aspas = c;
            } else if (c == '=') {
                // Namespace declarations count as well. The 64th "=" passes and the 65th raises at
                // once, without reading the rest of the tag.
                if (++atributos > LimitesXml::AtributosPorElemento)
                    throw EMcDFeException(
                        QStringLiteral("XML recusado: um elemento tem mais de %1 atributos.")
                            .arg(LimitesXml::AtributosPorElemento));
            } else if (c == '>') {
                ++p;
                break;
            }
        }
    }
}
