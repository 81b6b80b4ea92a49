#pragma once
// Reads the XML of one MDF-e (layout 3.00, and the layout 1.00 elements it still knows) into a TMDFe:
// the bare manifest (root "MDFe") or the manifest with its protocol ("mdfeProc", "MDFeProc"). It is the
// inverse of TMDFeXmlWriter: the same element names, groups and model fields.
//
// The text goes through the limits of outside XML (size, attributes, no DOCTYPE) before it is parsed.
// Elements are found by their exact, unprefixed name. The model is filled in place: groups absent from
// the document keep what they held; each list present is emptied before its items are read.
#include "dfe/xml/McXmlReader.h"
#include "mdfe/model/McMDFeClasses.h"

namespace mdfe {

class TMDFeXmlReader : public TMcXmlReader {
  public:
    // The manifest is not owned; it may be null (LerXml then raises).
    explicit TMDFeXmlReader(TMDFe* mdfe);

    // Parses Arquivo and fills MDFe; true when read. Every failure is raised: Exception with the
    // reader's own texts, EMcXmlException for text that is no XML, EMcDFeException for text beyond the
    // limits, EMcException for an environment of the protocol other than "1" or "2", EConvertError
    // for an infNF number that is no number.
    bool LerXml() override;

    TMDFe* MDFe;
};

} // namespace mdfe
