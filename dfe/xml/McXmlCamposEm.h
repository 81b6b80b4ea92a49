#pragma once
// Shorthand of the group writers: one layout field appended to its parent element, ids and tags in
// ASCII and the description in UTF-8 as they stand in the code.
#include "dfe/xml/McXmlWriter.h"

class TCamposEm {
  public:
    TCamposEm(TMcXmlWriter& escritor, TMcXmlNode& pai) : m_escritor(escritor), m_pai(pai) {}

    // ocorrencias: 1 required, 0 optional (left out when empty or zero).
    void operator()(TTipoCampoXml tipo, const char* id, const char* tag, int minimo, int maximo,
                    int ocorrencias, const TMcVariant& valor, const char* descricao = "") const {
        m_escritor.AdicionarCampoEm(m_pai, tipo, id, tag, int16_t(minimo), int16_t(maximo),
                                    int16_t(ocorrencias), valor, descricao);
    }

    TMcXmlNode& Pai() const { return m_pai; }

  private:
    TMcXmlWriter& m_escritor;
    TMcXmlNode& m_pai;
};
