#pragma once
// Base of the DOM fiscal XML readers: the owner sets Arquivo, calls LerXml and reads the fields.
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlHelpers.h"
#include "platform/dfeutil/McVariant.h"

#include <QString>
#include <memory>

class TMcXmlReader {
  public:
    TMcXmlReader();
    virtual ~TMcXmlReader();
    TMcXmlReader(const TMcXmlReader&) = delete;
    TMcXmlReader& operator=(const TMcXmlReader&) = delete;

    QString Arquivo;
    TMcXmlDocument& Document() { return *m_documento; }

    virtual bool LerXml() = 0;
    TMcVariant LerConteudo(const TMcXmlNode* no, TTipoCampoXml tipo) const { return LerConteudoNo(no, tipo); }
    QString LerCNPJouCPF(const TMcXmlNode* no) const { return LerCNPJouCPFNo(no); }

  private:
    std::unique_ptr<TMcXmlDocument> m_documento;
};
