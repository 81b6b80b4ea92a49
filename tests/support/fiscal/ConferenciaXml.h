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

} // namespace testsupport
