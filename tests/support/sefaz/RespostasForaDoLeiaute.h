#pragma once
// Answers of the authority rewritten as their layout never writes them, shared by the suites every family
// runs (consultation, reception, events): each one a reader that trims values or takes an element by its
// local name alone would still take.
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace testsupport::sefaz {

// A rewriting of an answer and its name.
struct CasoReescrita {
    const char* nome;
    std::function<QByteArray(const QByteArray& retorno, const QString& tagChave, const QString& outraChave)>
        reescrever;
};

namespace foradoleiaute {
inline QByteArray comBrancos(const QByteArray& r, const QString& nome) {
    return xml::TrocarTexto(r, nome, u' ' + xml::Texto(r, nome) + u' ');
}
} // namespace foradoleiaute

// Blanks around a value the protocol is compared or stored by, the key element in another namespace,
// a second key element of another document after the right one.
inline const CasoReescrita kForaDoLeiaute[] = {
    {"espaços em volta de tpAmb",
     [](const QByteArray& r, const QString&, const QString&) {
         return foradoleiaute::comBrancos(r, QStringLiteral("tpAmb"));
     }},
    {"espaços em volta de nProt",
     [](const QByteArray& r, const QString&, const QString&) {
         return foradoleiaute::comBrancos(r, QStringLiteral("nProt"));
     }},
    {"espaços em volta de cStat",
     [](const QByteArray& r, const QString&, const QString&) {
         return foradoleiaute::comBrancos(r, QStringLiteral("cStat"));
     }},
    {"chave em outro namespace",
     [](QByteArray r, const QString& tag, const QString&) {
         const QByteArray t = tag.toUtf8();
         return r.replace("<" + t + ">", "<z:" + t + " xmlns:z=\"urn:outro\">")
             .replace("</" + t + ">", "</z:" + t + ">");
     }},
    {"segunda chave",
     [](QByteArray r, const QString& tag, const QString& outra) {
         const QByteArray fim = "</" + tag.toUtf8() + ">";
         const qsizetype i = r.indexOf(fim);
         return i < 0 ? r : r.insert(i + fim.size(), xml::Tag(tag.toUtf8().constData(), outra));
     }},
};

} // namespace testsupport::sefaz
