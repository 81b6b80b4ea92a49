#pragma once
// The DAMDFE on A4 portrait: issuer, QR code and identification boxes; key barcode, protocol, modal,
// quantities and weight; the road, air, waterway or rail band of the modal; the documents of each
// unloading municipality in two columns, continued on further pages; observation and status footer.
#include "dfe_reports/mdfe/McMDFeDAMDFeRL.h"

#include <memory>

namespace mdfe {

class TfrlDAMDFeRLRetrato : public TfrlDAMDFeRL {
  public:
    TfrlDAMDFeRLRetrato(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe);
    ~TfrlDAMDFeRLRetrato() override;

    static std::unique_ptr<TfrlDAMDFeRL> Criar(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe);
    static void Imprimir(TMcMDFeDAMDFeClass& componente, const std::vector<const TMDFe*>& manifestos);
    static void SalvarPDF(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe, const QString& arquivo);
    static void SalvarPDFStream(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe, QIODevice* stream);

    // Band handlers, named after their bands.
    void RLMDFeBeforePrint();
    bool RLMDFeDataRecord(int registro);
    void rlb_1_DadosManifestoBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_2_RodoBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_3_AereoBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_4_AquavBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_5_FerrovBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_6_ObservacaoBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlb_7_Documentos_TitulosBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void subItensBeforePrint(bool& imprimir);
    bool subItensDataRecord(int registro);
    void rlbItensBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlbItensAfterPrint(relatorio::Banda& banda);
    void rlb_8_ContinuacaoObservacaoBeforePrint(relatorio::Banda& banda, bool& imprimir);

  private:
    struct Campos;
    void montar();
    void montarCabecalho();
    void montarChaveEProtocolo();
    void montarRodo();
    // Lays the road band out for its lists; returns its height.
    double crescerRodo();
    void montarAquav();
    void montarDocumentos();
    void montarObservacao();
    void repartirObservacao();
    void preencherEmitente();
    void preencherProtocolo();
    bool comRelacaoDFe() const;
    double escala() const;

    std::unique_ptr<Campos> m_c;
    int m_municipio = 0; // unloading municipality of the item band, 0-based
    // The observation: the lines the first page's box holds, and the rest, printed after the documents.
    QString m_observacao, m_restoObservacao;
};

} // namespace mdfe
