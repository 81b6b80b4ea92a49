#pragma once
// The sale and the terminal's cash opening: storing a finished sale with its items, payments and
// instalments in one transaction, settling its type, opening the register and adding to its float, the
// client checks before a credit sale, the combo fillers of the finishing window, the action log of the
// checkout, and the sale receipt and instalment booklet. One object per operation; every statement runs
// on the data module's main query with its values as parameters.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TComboItens;
class TDataModulo;
class TDataSet;
class TMemDataset;
class TSQLQuery;

class TVenda {
  public:
    TVenda();
    explicit TVenda(TDataModulo& dm);

    int ID_Cliente = 0;
    int ID_Venda = 0;
    bool Imprime = false;
    Currency TotalVenda;
    Currency Pago;
    Currency TotalPago;
    Currency TotalParcelas;
    Currency ParcelasPendentes;
    Currency TotalAcrescimos;
    Currency TotalParcelasSelecionadas;
    Currency MultaJurosSelecionado;
    int QTDParcelasSelecionadas = 0;

    // Sale types and payment forms with a fixed meaning.
    static constexpr int kTipoAVista = 1, kTipoParcelada = 2, kTipoConsignada = 3, kTipoAlterada = 4;
    static constexpr int kFormaCartaoCredito = 3, kFormaCartaoDebito = 4, kFormaCreditoLoja = 5,
                         kFormaSemPagamento = 90;
    static constexpr int kConsumidor = 1;

    // ---- cash opening of this terminal ----
    int ObterAberturaAtual();
    bool CaixaAberto(int nCaixa);
    bool AbrirCaixa(Currency troco);
    void AdicionarTroco(Currency valor);
    int ContarVendasAbertura();

    // ---- storing a sale ----
    // All or nothing: the sale, its items with their stock moves, payments and instalments commit
    // together; any failure rolls everything back and raises.
    bool Inserir(TDataSet& itens, TDataSet& pagamentos, TDataSet& parcelas, bool imprimirCarne);
    bool InserirSemPagamento(TDataSet& itens);
    // Called by Inserir with the new sale's id when every row is in and just before the commit (the
    // checkout marks its open-sale file with it); an exception here stores nothing.
    std::function<void(int idVenda)> AntesDeConfirmar;
    // True when the sale is in the database (committed).
    bool VendaExiste(int idVenda);
    int InserirItem(int idVenda, int idProduto, const QString& descricao, Currency valor, Currency qtd,
                    Currency desconto, bool avulso);
    // Refuses (0, with "Valor inválido!") a value plus interest of 0 or less, except the "no payment"
    // form of a consignment, whose value 0 is its meaning.
    int InserirPagamento(int idVenda, int idParcela, Currency valor, Currency juros, Currency troco,
                         const QString& descricao, int forma, int bandeira, bool confirmar);
    // A reversal of an overpayment: a payment of -valor (valor above 0), committed; 0 when refused.
    int InserirEstorno(int idVenda, Currency valor, const QString& descricao, int forma, int bandeira);
    int InserirParcela(int idVenda, int idCliente, const QString& rotulo, Currency valor,
                       TDateTime vencimento, bool confirmar);
    void AtualizarTipoVenda(int idVenda);
    Currency SomarItens(int idVenda);
    Currency SomarPagamentos(int idVenda);

    void RegistrarAlteracao(const QString& identificacao, const QString& tabela, const QString& campo,
                            const QString& antigo, const QString& novo);

    // ---- clients ----
    bool VerificarParcelasCliente(int idCliente, TDataSet& parcelas);
    bool VerificarRestricoesCliente(int idCliente, int forma, Currency valor);
    Currency SomarParcelasRestantes(int idCliente);

    // ---- combo boxes ----
    void PreencherComboTiposVenda(TComboItens& combo, bool todos);
    void PreencherComboFormasPagamento(TComboItens& combo, const QList<int>& excluidos, bool todos);
    void PreencherComboBandeiras(TComboItens& combo);

    // ---- sales list (VendasLista.cpp) ----
    // Sales of a period by the list's filters (situation 0 all, 1 paid, 2 pending; type 0 all or 1..4;
    // payment form and client 0 for all), newest first; sets TotalVenda and Pago over the same sales.
    int ListarVendas(TMemDataset& dados, int idSelecionado, bool ativas, TDateTime inicio, TDateTime fim,
                     int idForma, int situacao, int tipo, int idCliente);
    // Active sales without a fiscal note; sets TotalVenda and Pago.
    void ListarVendasPendentesNF(TMemDataset& dados);
    // Deletes (false) or restores (true) a sale: its state, the action log with the reason and the stock
    // of every item, all in one transaction, each product moved relative to its stock at that moment.
    bool AtivarDesativarVenda(int idVenda, const QString& motivo, bool ativo);
    int ObterVendaDoPagamento(int idPagamento);
    TDateTime DataVendaPendenteMaisAntiga(int idCliente);
    // What the detailed reports print: one row per item of the sales the list's filters give, ordered by
    // sale; and one sale's items (with the client's address and contacts when `comCliente`), its active
    // payments and its active instalments.
    void ListarVendasDetalhadas(TMemDataset& dados, int idCliente, int tipo, int situacao, int idForma,
                                TDateTime inicio, TDateTime fim, bool ativas);
    void ListarVendaDetalhada(TMemDataset& venda, TMemDataset& pagamentos, TMemDataset& parcelas,
                              bool comCliente);
    // The id of the note linked to the sale; 0 when none.
    int BuscarIDNFdaVenda(int idVenda);

    // ---- items of a stored sale ----
    int ListarItens(TMemDataset& dados, int idVenda, int idSelecionado);
    // False (with the warning shown) when refused; the returned quantity goes back to stock relative to
    // the stock of that moment, with the item change, in one transaction.
    bool DevolverItem(int idVenda, int idItem, int idProduto, const QString& descricao, Currency qtd);
    // False, changing nothing and telling why, when the item's new total is past what an item holds
    // (TotalDeItemAceito).
    bool AdicionarAcrescimoItem(int idItem, int idVenda, Currency antigo, Currency novo);
    bool AdicionarDescontoItem(int idItem, int idVenda, Currency antigo, Currency novo);

    // ---- instalments (VendaParcelas.cpp) ----
    // `juros` is the monthly rate as a fraction (2 % = 0.02), `multa` the fine in R$.
    int ListarParcelas(TMemDataset& dados, int idVenda, TDateTime calculo, Currency juros, Currency multa,
                       bool ativas, int idSelecionado);
    int ListarParcelasVencidas(TMemDataset& dados, int idSelecionado, TDateTime inicio, TDateTime fim,
                               TDateTime calculo, Currency juros, Currency multa, int idCliente);
    void SomarParcelasSelecionadas(TMemDataset& dados, int idSelecionado);
    // Pays the selected rows in list order with the amount received; one transaction for all the
    // payments; the change stays on the first payment stored. Returns the receipt's lines (printed
    // when the shop prints instalment receipts).
    QStringList ReceberParcelasSelecionadas(TMemDataset& dados, int forma, Currency recebido, Currency troco,
                                            int bandeira, const QString& identificacao);
    void AtivarDesativarParcelas(TMemDataset& dados, bool ativas);
    void AlterarDataParcela(int idParcela, int idVenda, TDateTime data);
    void AlterarVencimentoParcela(int idParcela, int idVenda, TDateTime vencimento);
    void AlterarValorParcela(int idParcela, int idVenda, Currency valor);
    int ObterVendaDaParcela(int idParcela);
    TDateTime ObterDataVenda(int idVenda);
    // Earliest due date of the open instalments of active sales; today when there is none.
    TDateTime VencimentoParcelaMaisAntiga();

    // ---- payments ----
    int ListarPagamentos(TMemDataset& dados, int idSelecionado, bool ativos, int idVenda);
    void AtivarDesativarPagamento(int idPagamento, int idVenda, bool ativo);

    // ---- paper (VendaImpressao.cpp) ----
    void ImprimirRecebimento(int idParcela, int idVenda, Currency valor, Currency juros, Currency troco);
    // The tagged lines of the sale receipt of ID_Venda (what ImprimirVenda prints).
    QStringList LinhasVenda();
    void ImprimirVenda();
    // The unpaid instalments of ID_Venda as the booklet shows them.
    void ListarCarne(TMemDataset& dados);
    void ImprimirCarne();
    // The booklet's report window: installed by the windows layer (a data class shows no window).
    static inline std::function<void(TMemDataset& carne)> MostrarCarne;

  private:
    int gravarPagamento(int idVenda, int idParcela, Currency valor, Currency juros, Currency troco,
                        const QString& descricao, int forma, int bandeira, bool confirmar);
    TSQLQuery& consulta(const QString& sql);

    TDataModulo& m_dm;
};
