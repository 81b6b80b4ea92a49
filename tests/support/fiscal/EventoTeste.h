#pragma once
// What the event tests of the transport families share: signing an event with the test certificate,
// cutting its detail group out for the group's own schema, and keeping the files under
// test-artifacts/events.
#include <QString>

namespace testsupport {

// The text without the XML declaration in front (as the signer returns it).
QString SemDeclaracao(QString xml);
// The event's infEvento signed with the test certificate ("cliente", or the issuer with letters in its
// CNPJ when `alfanumerico`); `raiz` is the event's root element.
QString AssinarEvento(const QString& xml, const QString& raiz, bool alfanumerico = false);
// The detail group of an event (infEvento/detEvento/grupo) alone, with the namespace `ns` declared on it
// as the group's own schema expects it; empty when the event has no such group or the cut lost `ns`.
QString DetalheDoEvento(const QString& evento, const QString& grupo, const QString& ns);
// Writes the text as test-artifacts/events/<nome> and returns the path.
QString ArtefatoDeEvento(const QString& nome, const QString& texto);

} // namespace testsupport
