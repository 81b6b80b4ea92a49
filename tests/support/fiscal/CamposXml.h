#pragma once
// Every element a builder wrote, compared with the table of what the stored rows and settings say it
// must hold: a value that differs, an element the table expects and the document lacks, and an element
// the table does not know (a value no row holds) each fail.
#include <gtest/gtest.h>

#include <QList>
#include <QMap>
#include <QString>
#include <utility>

namespace testsupport {

// The leaf elements under the first element named `raiz`, in document order, as paths relative to it
// ("ide/cMunIni", "infDoc/infMunDescarga/infNFe[2]/chNFe") with their text; among siblings of one
// name the second and later carry their position. A Signature inside is left out; attributes are not
// leaves.
QList<std::pair<QString, QString>> FolhasXml(const QString& xml, const QString& raiz);

// The leaves of `raiz` against `esperado` (path → text): equal paths and equal texts, nothing missing,
// nothing more. The failure lists every difference.
::testing::AssertionResult CamposConferem(const QString& xml, const QString& raiz,
                                          const QMap<QString, QString>& esperado);

} // namespace testsupport
