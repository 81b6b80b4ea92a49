#pragma once
// What the CT-e report tests share: the printer settings, a CT-e with its key, the folder of the PDFs
// and the text of a PDF with its blanks squeezed, so that the padded labels can be searched.
#include "cte/model/McCTeClasses.h"
#include "dfe/impressao/McDFeReport.h"

#include <QString>

namespace testerelatoriocte {

// test-artifacts/dacte, created when missing.
QString PastaDACTe();
// The file's text through pdftotext -layout, every run of blanks made one blank.
QString TextoCompacto(const QString& pdf);
// A printer that writes without preview, with system and user named.
void ConfigurarImpressora(TMcDFeReport& impressora);
// A normal road CT-e of the content fixtures, with its Id (the "CTe" prefix and its key) filled.
void PreencherCTeRodoviario(cte::TCTe& cte, int numero);
// The CT-e as the writer writes it; the CT-e takes the key of that text, so printing it afterwards prints
// the very document written.
QString XmlDoCTe(cte::TCTe& cte);
// Writes the text beside the PDF: same folder, the given name.
void SalvarAoLado(const QString& pdf, const QString& nome, const QString& texto);

} // namespace testerelatoriocte
