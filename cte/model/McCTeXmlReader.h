#pragma once
// Reads the XML of one CT-e, CT-e OS, GTV-e or simplified CT-e (layouts 2.00 to 4.00) into a TCTe: the
// bare document or the document inside its processed-document element (cteProc, cteOSProc, cteSimpProc,
// GTVeProc), whose protocol goes into the document's procCTe. The groups read follow ide (tpCTe and mod),
// not the root's name.
//
// The text goes through the limits of outside XML (size, attributes per element, no DOCTYPE, no entity
// expansion) before it is parsed, so hostile text is refused before anything is filled. Known limits: a
// processed-document root written with a namespace prefix is not taken for the wrapper (the text then
// reads as "Arquivo Xml incorreto."); the groups the layouts write but nothing reads back are listed in
// the reader's source.
#include "cte/model/McCTeClasses.h"
#include "dfe/xml/McXmlReader.h"

namespace cte {

class TCTeXmlReader : public TMcXmlReader {
  public:
    // The document is not owned; it may be null (LerXml then raises).
    explicit TCTeXmlReader(TCTe* cte) : CTe(cte) {}

    // Parses Arquivo and fills CTe; true, or raises: Exception with the reader's own texts,
    // EMcXmlException for text that is no XML (or holds a DOCTYPE), EMcDFeException for text beyond the
    // limits, EMcException for a code a strict conversion refuses, EConvertError for a versao that is
    // no number. What was read before a failure stays in CTe.
    bool LerXml() override;

    TCTe* CTe;
};

} // namespace cte
