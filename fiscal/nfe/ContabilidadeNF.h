#pragma once
// The monthly accountant package of models 55 and 65, mailing a note and exporting a month of notes.
#include "fiscal/nfe/libFiscal.h"

namespace fiscal {

// Works on the engine it is given; TFiscal forwards these members to it.
class TContabilidadeNF {
  public:
    explicit TContabilidadeNF(TFiscal& f) : m_f(f) {}

    static QString PastaTemporariaXML(int modelo);
    static QString ArquivoRelatorioXML(int modelo, TDateTime data);
    static QString ArquivoZipXML(int modelo, TDateTime data);
    int EnviarXMLsContabilidade(int modelo, TDateTime data);
    void GerarRelatorioXMLsMes(int modelo, TDateTime data);
    void ListarRelatorioXML(TMemDataset& dados, TDateTime inicio, TDateTime fim);
    void ExcluirRelatorioXML(int id);
    void EnviarEmailNF();
    void ExportarNFsMes(int modelo, int idCliente, TDateTime data, const QString& pasta);

  private:
    TFiscal& m_f;
};

} // namespace fiscal
