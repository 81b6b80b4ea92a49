#pragma once
// What the fiscal tests leave for others is checked by tools we did not write: xmllint against the
// official schemas, and xmlsec1 for the signatures, trusting only the test CA.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace testsupport {

// xmllint --schema over a file; the failure carries the tool's output.
::testing::AssertionResult SchemaConfere(const QString& arquivo, const QString& xsd);

// xmlsec1 --verify over a file, with the Id attribute of each named element ("infNFe", "infEvento",
// "infInut" ...) in the namespace `ns` (the NF-e's unless given); the failure carries the tool's output.
::testing::AssertionResult
AssinaturaConfere(const QString& arquivo, const QStringList& elementos = {QStringLiteral("infNFe")},
                  const QString& ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe"));

// The detail of a processed event (the procEventoNFe, procEventoCTe or procEventoMDFe text) against its
// type's own schema in the family's folder `pasta`, by xmllint: the NF-e's detEvento, or the one group
// inside a CT-e's or MDF-e's, written alone to `arquivo` declaring the event's namespace. The CT-e's or
// MDF-e's group is held to the schema its name gives, or to `esquemaDoTipo` ("evCCeCTe") when given.
::testing::AssertionResult DetalheDoEventoConfere(const QByteArray& procEvento, const QString& pasta,
                                                  const QString& arquivo, const QString& esquemaDoTipo = {});

} // namespace testsupport
