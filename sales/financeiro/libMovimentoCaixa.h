#pragma once
// The cash operations of the sale record that the cash windows use: the current opening, an opening's
// receipts, reversals and float, the closing with its receipt, the opening's statements (receipt
// printer and A4), the list of closed openings and the receipts of a period for the financial balance.
// Terms, as every query here counts them: a receipt is an active payment with VALOR > 0 of an active
// sale, counted as VALOR + JUROS; a reversal is an active payment with VALOR < 0.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TComboItens;
class TMemDataset;

// What the A4 statement of an opening shows: four lists and six total lines.
struct TExtratoCaixaA4 {
    TExtratoCaixaA4();
    ~TExtratoCaixaA4();
    std::unique_ptr<TMemDataset> BufReceitas, BufEstornos, BufDespesas, BufSangrias;
    QString TotalReceitas, TotalEstornos, TotalDespesas, TotalSangrias, Troco, EmCaixa;
};

// What a cash opening holds: receipts (active positive payments of active sales, value plus interest),
// reversals (active negative payments, value plus interest), expenses, withdrawals, the float and what is
// in the drawer.
struct TTotaisCaixa {
    Currency Receitas;
    Currency Estornos;
    Currency Despesas;
    Currency Sangrias;
    Currency Troco;
    Currency EmCaixa;
    bool operator==(const TTotaisCaixa&) const = default;
};

class TMovimentoCaixa {
  public:
    // The newest open opening of this terminal; 0 when none.
    int ObterAberturaAtual();
    // "Não há caixa aberto neste terminal! Abra o caixa antes de lançar a despesa." (lancamento: "a
    // despesa").
    static QString RecusaSemCaixa(const QString& lancamento);
    // The opening a cash movement (an expense, a withdrawal) is recorded against: with none open, refused in
    // those words before anything is stored (an Exception).
    int AberturaParaLancar(const QString& lancamento);
    // The opening's receipts (of one payment form when idForma > 0), newest first; their sum.
    Currency ListarReceitasAbertura(TMemDataset& dados, int idAbertura, int idForma);
    Currency SomarReceitasAbertura(int idAbertura, int idForma);
    // The opening's reversals of active sales; the sum of all its active negative payments, whatever
    // their sale (zero or negative).
    Currency ListarEstornosAbertura(TMemDataset& dados, int idAbertura);
    // The one sum of an opening's reversals: value plus interest of its active negative payments.
    Currency SomarEstornosAbertura(int idAbertura);
    Currency ObterTroco(int idAbertura);
    // Every total of the opening, read from its rows.
    TTotaisCaixa TotaisAbertura(int idAbertura);
    // Closes this terminal's current opening with the totals given, prints the closing receipt and
    // offers the statement. False, with nothing stored or printed, when no opening is open.
    bool FecharCaixa(Currency receitas, Currency despesas, Currency emCaixa);
    // Closes the current opening with the totals the operator confirmed: they are read again inside the
    // closing's transaction, and stored only when the rows still give them; otherwise the operator is
    // told to check the movement again and nothing is closed.
    bool FecharCaixa(const TTotaisCaixa& confirmados);
    void ImprimirExtratoCaixa(int idAbertura, bool resumido);
    void ImprimirExtratoCaixaA4(int idAbertura);
    // The lines and datasets those two print (recomputed from the rows, never the stored totals).
    QStringList LinhasExtratoCaixa(int idAbertura, bool resumido);
    QStringList LinhasFechamento(Currency receitas, Currency despesas, Currency emCaixa);
    void PrepararExtratoCaixaA4(int idAbertura, TExtratoCaixaA4& extrato);

    // This terminal's closed openings opened or closed from the start date on, newest first.
    int ListarAberturas(TMemDataset& dados, int idSelecionado, TDateTime inicio);
    // Receipts (or reversals) of a period, of one terminal (nCaixa >= 1) and payment form (idForma >= 1:
    // form 5 means every instalment receipt); their sum.
    Currency ListarReceitasPeriodo(TMemDataset& dados, int nCaixa, int idForma, TDateTime inicio,
                                   TDateTime fim, bool estorno);
    int ObterVendaDoPagamento(int idPagamento);
    TDateTime ObterDataVenda(int idVenda);
    // FORMAS_PAGAMENTO by ID, without the excluded ones, "TODOS" (code 0) first when asked.
    void PreencherComboFormasPagamento(TComboItens& combo, const QList<int>& excluidos, bool todos);

    // The A4 statement's report window: installed by the windows layer.
    static inline std::function<void(TExtratoCaixaA4& extrato)> MostrarExtratoA4;

  private:
    // The closing receipt, then the offer of the statement.
    void imprimirFechamento(int abertura, Currency receitas, Currency despesas, Currency emCaixa);
};
