#pragma once
// Reads the XML of one NF-e or NFC-e (layouts 2.00 to 4.00 with the tax-reform groups) into a TNFe:
// the bare document (root "NFe") or the document with its protocol ("nfeProc", "procNFe"). It is the
// inverse of TNFeXmlWriter: the same element names, groups and model fields.
//
// The text goes through the limits of outside XML (size, attributes, no DOCTYPE) before it is
// parsed. Indentation, an XML declaration in any case or with any encoding name, and namespace
// prefixes are accepted; the layout's structure is not negotiable (infNFe, its Id with the 44-digit
// key and its versao must be there).
#include "dfe/xml/McXmlReader.h"
#include "nfe/model/McNFeClasses.h"

namespace nfe {

class TNFeXmlReader : public TMcXmlReader {
  public:
    // The note is not owned; it may be null (LerXml then raises).
    explicit TNFeXmlReader(TNFe* nfe);

    // Parses Arquivo and fills NFe. Every failure is raised: Exception with the reader's own texts,
    // EMcXmlException for text that is no XML, EMcDFeException for text beyond the limits,
    // EMcException for a code unknown to a strict converter, EConvertError for an impossible date.
    // The note is emptied first, so loading twice never duplicates items or payments.
    bool LerXml() override;

    TNFe* NFe;
};

} // namespace nfe
