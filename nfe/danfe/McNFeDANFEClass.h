#pragma once
// Settings of the A4 DANFE of an NF-e (model 55) and the texts its layouts print inside the item
// description (vehicle, medicine, arms, fuel, traceability, approximate taxes) and in the
// additional-data block (protocol, SUFRAMA, payments, referenced documents, contingency). Prints
// nothing itself: the A4 printer derives from it.
#include "dfe/conversao/McDFeConversao.h"
#include "nfe/danfe/McDFeDANFeReport.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"

#include <cstdint>
#include <initializer_list>

namespace nfe {

// A set of the members of an enumeration of at most 32 members, bit 0 the first member.
template <class E> class TConjunto {
  public:
    TConjunto() = default;
    TConjunto(std::initializer_list<E> membros) {
        for (E m : membros)
            Incluir(m);
    }
    bool Contem(E m) const { return (m_bits >> static_cast<int>(m)) & 1u; }
    void Incluir(E m) { m_bits |= 1u << static_cast<int>(m); }
    void Excluir(E m) { m_bits &= ~(1u << static_cast<int>(m)); }
    bool Vazio() const { return m_bits == 0; }

  private:
    std::uint32_t m_bits = 0;
};

enum class TDetVeiculo {
    dv_tpOp,
    dv_chassi,
    dv_cCor,
    dv_xCor,
    dv_pot,
    dv_cilin,
    dv_pesoL,
    dv_pesoB,
    dv_nSerie,
    dv_tpComb,
    dv_nMotor,
    dv_CMT,
    dv_dist,
    dv_anoMod,
    dv_anoFab,
    dv_tpPint,
    dv_tpVeic,
    dv_espVeic,
    dv_VIN,
    dv_condVeic,
    dv_cMod,
    dv_cCorDENATRAN,
    dv_lota,
    dv_tpRest
};
enum class TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum class TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum class TDetCombustivel {
    dc_cProdANP,
    dc_CODIF,
    dc_qTemp,
    dc_UFCons,
    dc_CIDE,
    dc_qBCProd,
    dc_vAliqProd,
    dc_vCIDE
};
enum class TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };

class TMcNFeDANFEClass : public TMcDFeDANFeReport {
  public:
    TMcNFeDANFEClass();
    const char* ClassName() const override { return "TMcNFeDANFEClass"; }

    bool ImprimeDescPorPercentual = false;
    TImprimirUnidQtdeValor ImprimeValor = TImprimirUnidQtdeValor::iuComercial;
    bool ImprimeDetalhamentoEspecifico = true;
    TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiSempre;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    TConjunto<TDetVeiculo> DetVeiculos;
    TConjunto<TDetMedicamento> DetMedicamentos;
    TConjunto<TDetArmamento> DetArmamentos;
    TConjunto<TDetCombustivel> DetCombustiveis;
    TConjunto<TDetRastro> DetRastros;
    bool ExpandirDadosAdicionaisAuto = false;
    TpcnInformacoesDePagamento ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipNunca;
    bool Etiqueta = false;
    bool FormatarNumeroDocumento = true;
    bool ExibeCampoDuplicata = true;

    TpcnPercentualTributos TributosPercentual() const { return m_tributosPercentual; }
    // Any value but ptPersonalizado clears the custom percentage.
    void SetTributosPercentual(TpcnPercentualTributos valor);
    double TributosPercentualPersonalizado() const { return m_tributosPersonalizado; }
    // Kept only while TributosPercentual is ptPersonalizado; otherwise 0.
    void SetTributosPercentualPersonalizado(double valor);

    // Item texts: empty for an index outside the items.
    QString TextoInfAdProd(const TNFe& nfe, int item) const override;
    virtual QString TextoVeiculo(const TNFe& nfe, int item) const;
    virtual QString TextoMedicamentos(const TNFe& nfe, int item) const;
    virtual QString TextoArmamentos(const TNFe& nfe, int item) const;
    virtual QString TextoCombustivel(const TNFe& nfe, int item) const;
    virtual QString TextoRastros(const TNFe& nfe, int item) const;
    virtual double ValorDescontoImpresso(Currency vDesc, double quantidade, double valorUnitario) const;
    virtual QString TextoDocReferenciados(const TNFe& nfe) const;
    virtual QString TextoContingencia(const TNFe& nfe) const;
    virtual double PercentualTributos(double tributos, double valorProdutos, double valorNota) const;
    virtual QString TextoValorAproxTributos(const TNFe& nfe, int item) const;

    // The whole additional-data text, line markers made CR LF.
    QString TextoDadosAdicionais(const TNFe& nfe) const;
    QString TextoProtocolo(const TNFe& nfe) const;
    QString TextoSuframa(const TNFe& nfe) const;
    QString TextoPagamentos(const TNFe& nfe) const;
    bool ExibeColunaDescAcresc(double valor) const;

    // Adds "(value)" under its label to a running list: the label once, parts joined by ", ".
    static void AdicionarReferencia(QString& texto, bool condicao, const QString& rotulo,
                                    const QString& valor, bool parenteses = true);

  private:
    TpcnPercentualTributos m_tributosPercentual = TpcnPercentualTributos::ptValorProdutos;
    double m_tributosPersonalizado = 0;
};

} // namespace nfe
