#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/TributosItem.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/UnitNF_COMBUSTIVEL.h"
#include "fiscal/nfe_editor/ui/UnitNF_ICMS_Interestadual.h"
#include "fiscal/nfe_editor/ui/UnitNF_Itens.h"
#include "fiscal/nfe_editor/ui/UnitNF_Outros.h"
#include "fiscal/nfe_editor/ui/UnitNF_PIS_COFINS.h"
#include "fiscal/nfe_editor/ui/UnitNF_VeiculoNovo.h"
#include "registers/produtos/libProdutos.h"

#include <memory>

using TCalculo = TFormNF_ICMS::TCalculo;

namespace impostositemui {

namespace {

// The registered rule of the NCM and CEST; none reads as zeros.
TProduto regra(const QString& ncm, const QString& cest) {
    TProduto p;
    p.NCM = ncm;
    p.CEST = cest;
    p.CarregarTributacaoPorNCM();
    return p;
}

// A field that starts from another value only while it holds zero.
void seZero(Currency& campo, Currency valor) {
    if (campo == Currency())
        campo = valor;
}

} // namespace

bool GravarAoFechar(const std::function<void()>& salvar) {
    try {
        salvar();
        return true;
    } catch (const std::exception& e) {
        // As any unhandled failure: logged and shown; the window stays open with what was typed.
        TKdBase::RegistrarFalha(e);
        return false;
    }
}

void CalcularICMS(TCalculo calculo, const TFormNF_ICMS& janela, TDadosFiscal& f) {
    using namespace tributos;
    switch (calculo) {
    case TCalculo::ICMS:
    case TCalculo::ICMSReducao:
    case TCalculo::ICMSDiferimento: {
        const TProduto r = regra(janela.NCM, janela.CEST);
        if (f.VBC == Currency()) {
            f.MODBC = 3;
            f.VBC = janela.Base;
        }
        seZero(f.PICMS, r.ICMS_PORCENT);
        if (calculo == TCalculo::ICMSReducao) {
            seZero(f.PREDBC, r.ICMS_PRED);
            const TResultadoTributo t = Calcular(BaseReduzida(f.VBC, f.PREDBC, f.PICMS));
            f.VBC = t.base;
            f.VICMS = t.valor;
        } else {
            f.VICMS = Calcular(Aliquota(f.VBC, f.PICMS)).valor;
        }
        if (calculo == TCalculo::ICMSDiferimento && f.PDIF > Currency()) {
            const TResultadoTributo t = Calcular(Diferimento(f.VBC, f.PICMS, f.PDIF));
            f.VICMSOP = t.valorOperacao;
            f.VICMSDIF = t.valorDiferido;
            f.VICMS = t.valor;
        }
        break;
    }
    case TCalculo::FCP:
        // The 00 window has no FCP base of its own: its FCP stands on the ICMS base.
        if (janela.Codigo() == 0) {
            f.VFCP = Calcular(Aliquota(f.VBC, f.PFCP)).valor;
        } else {
            seZero(f.VBCFCP, f.VBC);
            f.VFCP = Calcular(Aliquota(f.VBCFCP, f.PFCP)).valor;
        }
        break;
    case TCalculo::FCPST:
        seZero(f.VBCFCPST, f.VBC);
        f.VFCPST = Calcular(Aliquota(f.VBCFCPST, f.PFCPST)).valor;
        break;
    case TCalculo::STRetido:
        seZero(f.VBCSTRET, janela.Base);
        break;
    case TCalculo::FCPSTRetido:
        seZero(f.VBCFCPSTRET, f.VBCSTRET);
        f.VFCPSTRET = Calcular(Aliquota(f.VBCFCPSTRET, f.PFCPSTRET)).valor;
        break;
    case TCalculo::Efetivo: {
        seZero(f.VBCEFET, janela.Base);
        const TResultadoTributo t = Calcular(BaseReduzida(f.VBCEFET, f.PREDBCEFET, f.PICMSEFET));
        f.VBCEFET = t.base;
        f.VICMSEFET = t.valor;
        break;
    }
    case TCalculo::Monofasico: {
        seZero(f.QBCMONORET, janela.QBCMONORET);
        seZero(f.ADREMICMSRET, regra(janela.NCM, janela.CEST).ADREMICMSRET);
        f.VICMSMONORET = Calcular(AdRem(f.QBCMONORET, f.ADREMICMSRET)).valor;
        break;
    }
    case TCalculo::Nenhum:
        break;
    }
}

void CalcularPISCOFINS(bool cofins, const QString& ncm, const QString& cest, Currency base,
                       TGrupoPISCOFINS& g) {
    using namespace tributos;
    const TProduto r = regra(ncm, cest);
    if (g.vbc == Currency()) {
        g.cst = cofins ? r.COFINS_CST : r.PIS_CST;
        g.vbc = base;
    }
    seZero(g.aliquota, cofins ? r.COFINS_PORCENT : r.PIS_PORCENT);
    const TResultadoTributo t = Calcular(BaseReduzida(g.vbc, r.PIS_COFINS_PRED, g.aliquota));
    g.vbc = t.base;
    g.valor = t.valor;
}

void CalcularInterestadual(Currency base, TDadosFiscal& f) {
    using namespace tributos;
    seZero(f.VBCUFDEST, base);
    seZero(f.VBCFCPUFDEST, base);
    seZero(f.PFCPUFDEST, Currency(2));
    seZero(f.PICMSUFDEST, Currency(12));
    f.VFCPUFDEST = Calcular(Aliquota(f.VBCFCPUFDEST, f.PFCPUFDEST)).valor;
    f.VICMSUFDEST = Calcular(PartilhaDestino(f.VBCUFDEST, f.PICMSUFDEST, f.PICMSINTER)).valor;
}

} // namespace impostositemui

namespace {

// Shows a tax window modally for the item; the window writes its group when it closes.
template <class J> bool mostrar(QWidget* dono, J& janela) {
    janela.SetDono(dono);
    janelas::MostrarModal(janela);
    return true;
}

// The windows whose rule buttons need the item's base and codes.
template <class J> TJanelasItemNF::TJanela comRegra() {
    return [](QWidget* dono, const TItemJanelaNF& item) {
        J j(dono);
        j.ID_Item = item.idItem;
        j.Base = item.base;
        j.NCM = item.ncm;
        j.CEST = item.cest;
        return mostrar(dono, j);
    };
}

template <class J> TJanelasItemNF::TJanela soItem() {
    return [](QWidget* dono, const TItemJanelaNF& item) {
        J j(dono);
        j.ID_Item = item.idItem;
        return mostrar(dono, j);
    };
}

} // namespace

void InstalarJanelasImpostos() {
    TJanelasItemNF& j = TFormNF_Itens::Janelas;
    j.ICMS = [](QWidget* dono, const TItemJanelaNF& item) {
        std::unique_ptr<TFormNF_ICMS> icms(TFormNF_ICMS::Criar(item.csosnCst, dono));
        if (!icms)
            return false;
        icms->ID_Item = item.idItem;
        icms->Base = item.base;
        icms->NCM = item.ncm;
        icms->CEST = item.cest;
        icms->QBCMONORET = item.qtrib;
        return mostrar(dono, *icms);
    };
    j.PIS = comRegra<TFormNF_PIS>();
    j.COFINS = comRegra<TFormNF_COFINS>();
    j.ICMSInterestadual = [](QWidget* dono, const TItemJanelaNF& item) {
        TFormNF_ICMS_Interestadual i(dono);
        i.ID_Item = item.idItem;
        i.Base = item.base;
        return mostrar(dono, i);
    };
    j.Combustivel = [](QWidget* dono, const TItemJanelaNF& item) {
        TFormNF_COMBUSTIVEL c(dono);
        c.ID_ITEM = item.idItem;
        return mostrar(dono, c);
    };
    j.Outros = soItem<TFormNF_Outros>();
    j.VeiculoNovo = soItem<TFormNF_VeiculoNovo>();
}
