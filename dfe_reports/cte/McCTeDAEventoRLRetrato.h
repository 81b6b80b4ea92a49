#pragma once
// The CT-e event report on one A4 portrait page: the title by event type, the CT-e with its key
// barcode, issuer and taker when the CT-e goes along, the event and its answer, the conditions of use
// or the description of the event, and the corrections of a correction letter.
#include "dfe_reports/cte/McCTeDAEventoRL.h"

#include <memory>

namespace cte {

class TfrmCTeDAEventoRLRetrato : public TfrmCTeDAEventoRL {
  public:
    TfrmCTeDAEventoRLRetrato(TMcDFeReport& componente, const TInfEventoCollectionItem& evento);
    ~TfrmCTeDAEventoRLRetrato() override;

    static std::unique_ptr<TfrmCTeDAEventoRL> Criar(TMcDFeReport& componente,
                                                    const TInfEventoCollectionItem& evento);

    // Title line 1 of an event type; empty for a type the report does not know.
    static QString TituloDoEvento(TMcTipoEvento tipo);
    // Band title and lines of the description band of a known type; false for the other types.
    static bool DescricaoDoEvento(const TInfEvento& evento, QString& titulo, QStringList& linhas);

    void RLCTeEventoBeforePrint();
    void rlb_01_TituloBeforePrint();
    void rlb_02_DocumentoBeforePrint(bool& imprimir);
    void rlb_03_EmitenteBeforePrint(bool& imprimir);
    void rlb_04_TomadorBeforePrint(bool& imprimir);
    void rlb_05_EventoBeforePrint();
    void rlb_06_CondicoesBeforePrint(bool& imprimir);
    void rlb_07_CorrecaoBeforePrint(bool& imprimir);
    void rlb_10_SistemaBeforePrint();

  private:
    struct Campos;
    // Lays the bands out at the first preparation, between the margins the print applied.
    void montar();
    void montar(double w);

    std::unique_ptr<Campos> m_c;
    bool m_montado = false;
};

} // namespace cte
