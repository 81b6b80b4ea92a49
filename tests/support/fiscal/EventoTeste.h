#pragma once
// What the event tests of the transport families share: signing an event with the test certificate,
// cutting its detail group out for the group's own schema, and keeping the files under
// test-artifacts/events.
#include "tests/support/tls/KitTls.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// The text without the XML declaration in front (as the signer returns it).
QString SemDeclaracao(QString xml);
// The event's infEvento signed with the test certificate ("cliente", or the issuer with letters in its
// CNPJ when `alfanumerico`); `raiz` is the event's root element.
QString AssinarEvento(const QString& xml, const QString& raiz, bool alfanumerico = false);

// Another company than the issuers the tests sign as (CNPJ 11444777000161), with its own certificate from
// the trusted test CA: what it signs verifies as its own.
inline constexpr const char* kCnpjOutroTitular = "11444777000161";
// Its certificate, made (once) before what it signs: a test calls it before the event it forges exists.
QString CertificadoOutroTitular();
// The event `evento` (an event element, as the answer or the file holds it, signed or not) as the other
// company makes it: its author's CNPJ (or CPF) becomes `autor` and it is signed by the certificate
// `certificado` (of `opcoes`), the family's namespace `ns` declared on it.
QByteArray EventoAssinadoPor(const QByteArray& evento, const QString& autor, const QString& certificado,
                             const OpcoesA1& opcoes, const QString& ns);
// The same, by the other company.
QByteArray EventoDeOutroTitular(const QByteArray& evento, const QString& ns);
// The person of chaves::CpfComoCnpj and the company of chaves::CnpjDaRaizDoCpf (whose root is that CPF's
// key form), each with its own certificate from the trusted test CA, made (once) before what they sign.
void CertificadosDoCpfComoCnpj();
// The person's certificate file, to issue as that person.
QString CertificadoDaPessoaDoCpf();
// The event as that person, or as that company, makes and signs it.
QByteArray EventoDaPessoaDoCpf(const QByteArray& evento, const QString& ns);
QByteArray EventoDaEmpresaDaRaizDoCpf(const QByteArray& evento, const QString& ns);
// The detail group of an event (infEvento/detEvento/grupo) alone, with the namespace `ns` declared on it
// as the group's own schema expects it; empty when the event has no such group or the cut lost `ns`.
QString DetalheDoEvento(const QString& evento, const QString& grupo, const QString& ns);
// Writes the text as test-artifacts/events/<nome> and returns the path.
QString ArtefatoDeEvento(const QString& nome, const QString& texto);

} // namespace testsupport
