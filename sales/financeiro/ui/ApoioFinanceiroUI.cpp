#include "sales/financeiro/ui/ApoioFinanceiroUI.h"

#include "app/base/KdBase.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Relatorio.h"
#include "sales/financeiro/libDespesas.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/ui/UnitReportFinanceiro.h"

std::function<void(QWidget*, int, TDateTime)> AbrirVendaFinanceiro;

void InstalarRelatoriosFinanceiro() {
    TDespesa::MostrarRelatorio = [](TMemDataset& dados) {
        TFormReportDespesas f;
        CopiarDados(dados, f.Buf);
        kdrel::Visualizar(f.RLReportDespesas, &f);
    };
    TDespesa::MostrarBalanco = [](const QString& periodo, const QString& saldo, TMemDataset& receitas,
                                  TMemDataset& estornos, TMemDataset& despesas) {
        TFormReportBalanco f;
        CopiarDados(receitas, f.BufReceitas);
        CopiarDados(estornos, f.BufEstornos);
        CopiarDados(despesas, f.BufDespesas);
        f.RLLabelPeriodo->setTexto(periodo);
        f.RLLabelSaldo->setTexto(saldo);
        kdrel::Visualizar(f.RLReportBalanco, &f);
    };
    TMovimentoCaixa::MostrarExtratoA4 = [](TExtratoCaixaA4& e) {
        TFormReportAberturaCaixaDetalhada f;
        CopiarDados(*e.BufReceitas, f.BufReceitas);
        CopiarDados(*e.BufEstornos, f.BufEstornos);
        CopiarDados(*e.BufDespesas, f.BufDespesas);
        CopiarDados(*e.BufSangrias, f.BufSangrias);
        f.RLLabelTOTAL_RECEITAS->setTexto(e.TotalReceitas);
        f.RLLabelTOTAL_ESTORNOS->setTexto(e.TotalEstornos);
        f.RLLabelTOTAL_DESPESAS->setTexto(e.TotalDespesas);
        f.RLLabelTOTAL_SANGRIAS->setTexto(e.TotalSangrias);
        f.RLLabelTROCO->setTexto(e.Troco);
        f.RLLabelEM_CAIXA->setTexto(e.EmCaixa);
        kdrel::Visualizar(f.RLReportAberturaCaixaDetalhada, &f);
    };
}
