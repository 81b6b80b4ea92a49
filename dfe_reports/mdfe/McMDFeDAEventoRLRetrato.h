#pragma once
// The MDF-e event report on one A4 portrait page: title lines of the event type, the manifest and its
// issuer when the manifest goes along, the event with its registration, and the description of its type.
#include "dfe_reports/mdfe/McMDFeDAEventoRL.h"

#include <memory>

namespace mdfe {

class TfrmMDFeDAEventoRLRetrato : public TfrmMDFeDAEventoRL {
  public:
    TfrmMDFeDAEventoRLRetrato(TMcMDFeDAMDFeClass& componente, const TInfEventoCollectionItem& evento);
    ~TfrmMDFeDAEventoRLRetrato() override;

    static std::unique_ptr<TfrmMDFeDAEventoRL> Criar(TMcMDFeDAMDFeClass& componente,
                                                     const TInfEventoCollectionItem& evento);
    static void Imprimir(TMcMDFeDAMDFeClass& componente, const TInfEventoCollectionItem& evento,
                         const TMDFe* mdfe = nullptr);
    static void SalvarPDF(TMcMDFeDAMDFeClass& componente, const TInfEventoCollectionItem& evento,
                          const QString& arquivo, const TMDFe* mdfe = nullptr);
    static void SalvarPDFStream(TMcMDFeDAMDFeClass& componente, const TInfEventoCollectionItem& evento,
                                QIODevice* stream, const TMDFe* mdfe = nullptr);

    // Band handlers, named after their bands.
    void rlEventoBeforePrint();
    void rlb_01_TituloBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_02_DocumentoBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_03_EmitenteBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_04_TomadorBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_05_EventoBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_06_DescricaoBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_07_CorrecaoBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_08_HeaderItensBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_09_ItensBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_10_SistemaBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_11_ContinuacaoDescricaoBeforePrint(relatorio::Banda& banda, bool& imprimir);

  private:
    struct Campos;
    void montar();
    void montarDocumentoEEmitente();
    void montarEvento();

    std::unique_ptr<Campos> m_c;
    QString m_restoDescricao; // what the description's box cannot hold, printed after it
};

} // namespace mdfe
