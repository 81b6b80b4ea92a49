#pragma once
// The abstract printer of NF-e and NFC-e documents: the link to one NF-e component, the print
// operations every concrete printer overrides (each raises until it does), the PDF sub-folders of a
// note, and the text operations all layouts use to print codes, quantities, values, additional
// information and tax codes alike.
#include "dfe/impressao/McDFeReport.h"
#include "nfe/model/McNFeClasses.h"
#include "nfe/services/McNFe.h"
#include "platform/core/Currency.h"

#include <QString>

class QIODevice;

namespace nfe {

enum class TpcnTributos { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd { infNenhum, infDescricao, infSeparadamente };

class TMcDFeDANFeReport : public TMcDFeReport, public TMcNFeDANFeVinculo {
  public:
    TMcDFeDANFeReport() = default;

    // Class name for the messages.
    virtual const char* ClassName() const { return "TMcDFeDANFeReport"; }
    // The authorisation moment on the emission's clock: every time a print shows is in one zone.
    static TDateTime AutorizacaoNoFusoDaEmissao(const TNFe& n);

    // Only an NF-e component (EMcNFeException otherwise, the old link stays); the component's DANFE
    // becomes this printer. Null unlinks.
    void SetMcNFe(TMcDFe* componente);

    bool ImprimeTotalLiquido = false;
    bool Cancelada = false;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ExibeICMSDesoneradoComoDesconto = false;
    Currency vTribFed;
    Currency vTribEst;
    Currency vTribMun;
    QString TributosFonte;
    QString TributosFonteDetalhe;
    TpcnTributos ImprimeTributos = TpcnTributos::trbNormal;
    bool QuebraLinhaEmDetalhamentos = true;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;

    TMcTipoImpressao TipoDANFE() const override { return m_tipoDANFE; }
    virtual void SetTipoDANFE(TMcTipoImpressao tipo);

    // Print operations: the document, or null for the component's loaded notes.
    void ImprimirDANFE(TNFe* nfe = nullptr) override;
    // Sets Cancelada around ImprimirDANFE (cleared also when it raises).
    void ImprimirDANFECancelado(TNFe* nfe = nullptr) override;
    virtual void ImprimirDANFEResumido(TNFe* nfe = nullptr);
    void ImprimirDANFEPDF(TNFe* nfe = nullptr) override;
    virtual void ImprimirDANFEPDFStream(QIODevice* stream, TNFe* nfe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(TNFe* nfe = nullptr);
    virtual void ImprimirDANFEResumidoPDFStream(QIODevice* stream, TNFe* nfe = nullptr);
    void ImprimirEVENTO(TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDF(TNFe* nfe = nullptr) override;
    virtual void ImprimirEVENTOPDFStream(QIODevice* stream, TNFe* nfe = nullptr);
    virtual void ImprimirINUTILIZACAO(TNFe* nfe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(TNFe* nfe = nullptr);
    virtual void ImprimirINUTILIZACAOPDFStream(QIODevice* stream, TNFe* nfe = nullptr);
    virtual void ImprimirCupomVerde(TNFe* nfe, const QString& destino, bool enviar);

    // Shared texts of the layouts.
    virtual QString SeparadorDetalhamentos() const;
    virtual QString TextoCodigoProduto(const QString& gtin, const QString& codigo) const;
    virtual QString TextoNomeEmitente(const QString& razaoSocial, const QString& nomeFantasia) const;
    virtual QString TextoUnidades(const QString& primeira, const QString& segunda) const;
    virtual QString TextoQuantidades(double primeira, double segunda) const;
    virtual QString TextoValoresUnitarios(double primeiro, double segundo) const;
    virtual QString TextoInfAdFisco(const TNFe& nfe) const;
    virtual QString TextoDocumentoPessoa(const QString& documento) const;
    virtual QString TextoInfAdProd(const TNFe& nfe, int item) const;
    virtual QString TextoPedidoItem(const TNFe& nfe, int item) const;
    virtual QString TextoInfCpl(const TNFe& nfe) const;
    virtual QString TextoObsCont(const TNFe& nfe) const;
    virtual QString TextoObsFisco(const TNFe& nfe) const;
    virtual QString TextoProcRef(const TNFe& nfe) const;
    virtual QString TextoValorTotalItem(double valor, double desconto) const;
    virtual QString TextoCSTouCSOSN(TpcnCRT regime, TCSOSNIcms csosn, TCSTIcms cst) const;
    virtual QString TextoTributosItem(double valor) const;

    // The separator of free texts: the component's line-break text, "|" without one.
    QString SeparadorDeLinha() const;
    QString TextoDescricaoItem(const TNFe& nfe, int item) const;
    // vProd plus: 1 or 8 freight and insurance, 2 minus discount, 4 other charges.
    double ValorItemCalculado(const TNFe& nfe, int item, int flags) const;
    double ValorDescontoItem(const TNFe& nfe, int item) const;
    double ValorDescontoTotal(const TNFe& nfe) const;

    // Per-document sub-folders of the PDF folder, by the component's folder rule.
    QString GetSeparadorPathPDF(const QString& pasta) override;

  protected:
    // "<operacao> não implementado em: <class>"
    [[noreturn]] void naoImplementado(const char* operacao) const;

  private:
    TMcTipoImpressao m_tipoDANFE = TMcTipoImpressao::tiRetrato;
};

} // namespace nfe
