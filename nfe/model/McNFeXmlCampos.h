#pragma once
// Shorthand of the NF-e group writers: one layout field appended to its parent element, with the
// description given as UTF-8 text. Internal to the writer's sources.
#include "dfe/xml/McXmlWriter.h"

namespace nfe {

class TNFeCampos {
  public:
    TNFeCampos(TMcXmlWriter& escritor, TMcXmlNode& pai) : m_escritor(escritor), m_pai(pai) {}

    // ocorrencias: 1 required (written even empty), 0 optional (left out when empty or zero).
    void operator()(TTipoCampoXml tipo, const char* id, const char* tag, int minimo, int maximo,
                    int ocorrencias, const TMcVariant& valor, const char* descricao = "") const {
        m_escritor.AdicionarCampoEm(m_pai, tipo, id, tag, int16_t(minimo), int16_t(maximo),
                                    int16_t(ocorrencias), valor, descricao);
    }

  private:
    TMcXmlWriter& m_escritor;
    TMcXmlNode& m_pai;
};

} // namespace nfe
