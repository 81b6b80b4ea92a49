#pragma once
// The abstract printer of NF-e and NFC-e documents: the link to one NF-e component, the print
// operations every concrete printer overrides (each raises until it does), the PDF sub-folders of a
// note, and the text operations all layouts use to print codes, quantities, values, additional
// information and tax codes alike.
#include "nfe/danfe/McDFeReport.h"
#include "nfe/model/McNFeClasses.h"
#include "platform/core/Currency.h"

#include <QString>

class QIODevice;
class TMcDFe;
class TMcNFeServicosDANFe;

enum class TpcnTributos { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd { infNenhum, infDescricao, infSeparadamente };

class TMcDFeDANFeReport : public TMcDFeReport {
  public:
    TMcDFeDANFeReport();
    ~TMcDFeDANFeReport() override;

    // The linked NF-e component (as a TMcDFe) or null.
    TMcDFe* McNFe() const { return m_componente; }
    // Only an NF-e component is accepted (EMcNFeException otherwise, the old link stays).
    void SetMcNFe(TMcDFe* componente);
    // The component's printer services, or null without a link.
    TMcNFeServicosDANFe* ServicosNFe() const { return m_servicos; }
    // Removal notice: a going NF-e component clears the link of every printer that has one.
    static void NotificarRemocao(TMcNFeServicosDANFe* componente);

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

    TMcTipoImpressao TipoDANFE() const { return m_tipoDANFE; }
    virtual void SetTipoDANFE(TMcTipoImpressao tipo);

    // Print operations: the document, or null for the component's loaded notes.
    virtual void ImprimirDANFE(TNFe* nfe = nullptr);
    // Sets Cancelada around ImprimirDANFE (cleared also when it raises).
    virtual void ImprimirDANFECancelado(TNFe* nfe = nullptr);
    virtual void ImprimirDANFEResumido(TNFe* nfe = nullptr);
    virtual void ImprimirDANFEPDF(TNFe* nfe = nullptr);
    virtual void ImprimirDANFEPDFStream(QIODevice* stream, TNFe* nfe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(TNFe* nfe = nullptr);
    virtual void ImprimirDANFEResumidoPDFStream(QIODevice* stream, TNFe* nfe = nullptr);
    virtual void ImprimirEVENTO(TNFe* nfe = nullptr);
    virtual void ImprimirEVENTOPDF(TNFe* nfe = nullptr);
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
    [[noreturn]] void naoImplementado(const char* operacao) const;
    // Class name for the messages.
    virtual QString NomeClasse() const { return QStringLiteral("TMcDFeDANFeReport"); }

  private:
    friend class TMcNFeServicosDANFe;
    void desligar();

    TMcDFe* m_componente = nullptr;
    TMcNFeServicosDANFe* m_servicos = nullptr;
    TMcTipoImpressao m_tipoDANFE = TMcTipoImpressao::tiRetrato;
};
