#pragma once
// The writer of the service messages (requests, protocols, proc wrappers): elements and attributes
// appended straight into one text, without indenting or declaration unless asked. Text and attribute
// values are escaped here, once; a fragment that is already XML (a signed document, a protocol cut
// from an answer) goes in verbatim, since escaping it again would change what was signed.
#include "dfe/xml/McXmlCampos.h"
#include "platform/dfeutil/McVariant.h"

#include <QString>
#include <QStringList>

namespace dfe::xml {

// Element text: & < > become entities (quotes stay as they are, as libxml2 writes them).
QString EscaparTexto(const QString& texto);
// Attribute value in double quotes: & < > " become entities.
QString EscaparAtributo(const QString& texto);

class TMensagemXml {
  public:
    // <?xml version="1.0" encoding="UTF-8"?>
    TMensagemXml& Declaracao();
    // Opens an element; its attributes follow until the first content or Fechar.
    TMensagemXml& Abrir(const QString& nome);
    TMensagemXml& Abrir(const char* nome) { return Abrir(QString::fromLatin1(nome)); }
    TMensagemXml& Atributo(const QString& nome, const QString& valor);
    TMensagemXml& Atributo(const char* nome, const QString& valor) {
        return Atributo(QString::fromLatin1(nome), valor);
    }
    // The layout's namespace declaration (xmlns="..."): a fixed text of the family, never outside data.
    TMensagemXml& Namespace(const QString& uri);
    // Attributes already written as text by the family (` xmlns="..."` held as one setting).
    TMensagemXml& AtributosProntos(const QString& texto);
    // Closes the innermost open element (always with an end tag, never as <a/>).
    TMensagemXml& Fechar();

    // <nome>escaped text</nome>, also when the text is empty.
    TMensagemXml& Elemento(const QString& nome, const QString& texto);
    TMensagemXml& Elemento(const char* nome, const QString& texto) {
        return Elemento(QString::fromLatin1(nome), texto);
    }
    // A typed field, formatted by FormatarCampo (padding `minimo`, places, date forms) and escaped.
    TMensagemXml& Campo(const QString& nome, TCampoXml campo, const TMcVariant& valor, int minimo = 0);
    TMensagemXml& Campo(const char* nome, TCampoXml campo, const TMcVariant& valor, int minimo = 0) {
        return Campo(QString::fromLatin1(nome), campo, valor, minimo);
    }
    TMensagemXml& Inteiro(const char* nome, qint64 valor, int minimo = 0);
    // <nome>content</nome> with content that is already XML text (cut from an answer as received).
    TMensagemXml& ElementoXml(const QString& nome, const QString& conteudoXml);
    // XML that is already serialised, appended as it stands.
    TMensagemXml& Fragmento(const QString& xml);

    // The text so far, with every element still open closed.
    QString Texto();
    bool Vazio() const { return m_texto.isEmpty(); }

  private:
    void fecharMarca();

    QString m_texto;
    QStringList m_abertos;
    bool m_marcaAberta = false;
};

} // namespace dfe::xml
