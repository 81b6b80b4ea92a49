/*
 * Builds a message by appending to one text. Abrir leaves the start tag without its ">" so
 * attributes can follow, and the methods that add content or an end tag first complete it through
 * fecharMarca. The list of open names lets Fechar write end tags innermost first, and Texto closes
 * what remains.
 */
#include "dfe/xml/McXmlMensagem.h"

namespace dfe::xml {

namespace {

QString escapar(const QString& texto, bool aspas) {
    qsizetype i = 0;
    const qsizetype n = texto.size();
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c == u'&' || c == u'<' || c == u'>' || (aspas && c == u'"'))
            break;
    }
    // Text with nothing to escape is returned as it is, sharing its data.
    if (i == n)
        return texto;
    QString r = texto.left(i);
    r.reserve(n + 16);
    // One pass over the source, so the "&" of an inserted entity is not escaped again: "a<b" gives
    // "a&lt;b".
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c == u'&')
            r += QLatin1String("&amp;");
        else if (c == u'<')
            r += QLatin1String("&lt;");
        else if (c == u'>')
            r += QLatin1String("&gt;");
        else if (aspas && c == u'"')
            r += QLatin1String("&quot;");
        else
            r += c;
    }
    return r;
}

} // namespace

QString EscaparTexto(const QString& texto) {
    return escapar(texto, false);
}

QString EscaparAtributo(const QString& texto) {
    return escapar(texto, true);
}

void TMensagemXml::fecharMarca() {
    if (m_marcaAberta) {
        m_texto += u'>';
        m_marcaAberta = false;
    }
}

TMensagemXml& TMensagemXml::Declaracao() {
    // Belongs before all other calls, since XML allows a declaration only at the very start.
    fecharMarca();
    m_texto += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    return *this;
}

TMensagemXml& TMensagemXml::Abrir(const QString& nome) {
    fecharMarca();
    m_texto += u'<';
    m_texto += nome;
    m_abertos.append(nome);
    m_marcaAberta = true;
    return *this;
}

TMensagemXml& TMensagemXml::Atributo(const QString& nome, const QString& valor) {
    // Release builds drop the assertion, so the caller must keep to the order: attributes right
    // after Abrir, before content.
    Q_ASSERT(m_marcaAberta);
    m_texto += u' ';
    m_texto += nome;
    m_texto += QLatin1String("=\"");
    m_texto += EscaparAtributo(valor);
    m_texto += u'"';
    return *this;
}

TMensagemXml& TMensagemXml::Namespace(const QString& uri) {
    return Atributo(QStringLiteral("xmlns"), uri);
}

TMensagemXml& TMensagemXml::AtributosProntos(const QString& texto) {
    Q_ASSERT(m_marcaAberta);
    if (!texto.isEmpty()) {
        // The separating blank is added here and the text goes in unescaped.
        m_texto += u' ';
        m_texto += texto;
    }
    return *this;
}

TMensagemXml& TMensagemXml::Fechar() {
    // A surplus Fechar changes nothing.
    if (m_abertos.isEmpty())
        return *this;
    fecharMarca();
    m_texto += QLatin1String("</");
    m_texto += m_abertos.takeLast();
    m_texto += u'>';
    return *this;
}

TMensagemXml& TMensagemXml::Elemento(const QString& nome, const QString& texto) {
    // The only escaping on this path; Campo and Inteiro also arrive here, so their values must
    // come unescaped.
    return ElementoXml(nome, EscaparTexto(texto));
}

TMensagemXml& TMensagemXml::Campo(const QString& nome, TCampoXml campo, const TMcVariant& valor, int minimo) {
    return Elemento(nome, FormatarCampo(campo, valor, minimo, 1).texto);
}

TMensagemXml& TMensagemXml::Inteiro(const char* nome, qint64 valor, int minimo) {
    return Campo(nome, {TFormaCampo::Inteiro64}, static_cast<long long>(valor), minimo);
}

TMensagemXml& TMensagemXml::ElementoXml(const QString& nome, const QString& conteudoXml) {
    // Writes both tags itself and leaves the open list alone, so no Fechar belongs to it.
    fecharMarca();
    m_texto += u'<';
    m_texto += nome;
    m_texto += u'>';
    m_texto += conteudoXml;
    m_texto += QLatin1String("</");
    m_texto += nome;
    m_texto += u'>';
    return *this;
}

TMensagemXml& TMensagemXml::Fragmento(const QString& xml) {
    // The fragment's own elements are not tracked, so it must be balanced.
    fecharMarca();
    m_texto += xml;
    return *this;
}

QString TMensagemXml::Texto() {
    // The closing is permanent: a second call returns the same text, but anything appended later
    // lands after the root.
    while (!m_abertos.isEmpty())
        Fechar();
    fecharMarca();
    return m_texto;
}

} // namespace dfe::xml
