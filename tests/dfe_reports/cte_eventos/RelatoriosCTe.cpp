/*
 * Test helpers that fill a numbered road CT-e, set up the printer, and hand back the written XML
 * and the PDF's text for the tests to search.
 */
#include "tests/dfe_reports/cte_eventos/RelatoriosCTe.h"

#include "cte/model/McCTeXmlWriter.h"
#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace testerelatoriocte {

QString PastaDACTe() {
    return testsupport::artifactsDir(QStringLiteral("dacte"));
}

QString TextoCompacto(const QString& pdf) {
    // Matches spaces and tabs but not line breaks, so "A \t B" becomes "A B" while the text keeps
    // its lines.
    static const QRegularExpression brancos(QStringLiteral("[ \\t]+"));
    return testerelatorio::TextoPdf(pdf).replace(brancos, QStringLiteral(" "));
}

void ConfigurarImpressora(TMcDFeReport& impressora) {
    impressora.MostraPreview = false;
    impressora.Sistema = QStringLiteral("Mercanta");
    impressora.Usuario = QStringLiteral("GERENTE");
}

void PreencherCTeRodoviario(cte::TCTe& cte, int numero) {
    conteudo::PreencherRodoviario(cte);
    // Set after the fixture fill so the caller's number stays; the key below is built from the
    // same number.
    cte.ide.nCT = numero;
    cte.infCTe.Id = QStringLiteral("CTe") + conteudo::ChaveTeste(57, numero);
}

QString XmlDoCTe(cte::TCTe& cte) {
    // The writer gives the CT-e the key of the text it writes, which the print then carries.
    cte::TCTeXmlWriter escritor(cte);
    escritor.GerarXml();
    return escritor.GetXml();
}

void SalvarAoLado(const QString& pdf, const QString& nome, const QString& texto) {
    QFile f(QFileInfo(pdf).dir().filePath(nome));
    // Truncating drops what an earlier run left; if the open fails, nothing is written and the
    // caller is not told.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(texto.toUtf8());
}

} // namespace testerelatoriocte
