#pragma once
// The shop's product: one row of PRODUTOS with the tax rule and fuel group of its NCM and CEST pair and
// its batch data, and every product operation the rest of the program calls: the record itself, the
// checkout item lookup, the tax, fuel and code lookups, the purchase-entry items and stock, the product
// lists with the scale export, and the label queue. One object per operation, created and freed by the
// caller; every statement runs on the data module's main query with its values as parameters.
#include "app/usuarios/TipoAcao.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

#include <functional>

class TComboItens;
class TDataModulo;
class TDataSet;
class TIndiceBuscaProdutos;
class TMemDataset;
class TSQLQuery;

class TProduto {
  public:
    // On the program's data module, or on another connection (a second terminal in the tests).
    TProduto();
    explicit TProduto(TDataModulo& dm);
    // Runs a window's reads as one operation that ends the transaction they opened: the windows read
    // through these records and never commit themselves.
    void Ler(const std::function<void()>& leituras);

    // ---- the record (libProdutos.cpp) ----
    TAcao Acao = TAcao::acNulo;
    int ID = 0;
    int ID_GRUPO = 0;
    int ID_FORNECEDOR = 0;
    QString CPROD;
    QString CBARRA;
    QString CBARRATRIB;
    QString CEAN;
    QString CEANTRIB;
    QString XPROD;
    QString INFADPROD;
    QString NCM;
    QString CEST;
    QString UCOM;
    QString UTRIB;
    Currency QTRIB;
    Currency CUSTO;
    Currency LUCRO;
    Currency VENDA;
    Currency ESTOQUE;
    Currency MINIMO;
    bool BALANCA = false;
    int ORIGEM = 0;
    QString CBENEF;
    QString CFOP;
    int ICMS_CST = 0;
    Currency ICMS_PORCENT;
    int IPI_CST = 0;
    Currency IPI_PORCENT;
    int PIS_CST = 0;
    Currency PIS_PORCENT;
    int COFINS_CST = 0;
    Currency COFINS_PORCENT;
    int CPRODANP = 0;
    QString DESCANP;
    Currency PGLP;
    Currency PGNN;
    Currency PGNI;
    Currency VPART;
    QString CODIF;
    Currency QTEMP;
    Currency QBCPROD;
    Currency VALIQPROD;
    Currency VCIDE;
    QString UFCONS;
    Currency ADREMICMSRET;
    Currency ICMS_PRED;
    Currency PIS_COFINS_PRED;
    TDateTime FABRICA = DataHoraVazia;
    TDateTime VALIDADE = DataHoraVazia;
    QString LOTE;
    bool ATIVOS = false;
    TDateTime INICIO = DataHoraVazia;
    TDateTime FIM = DataHoraVazia;
    int QTD_REG = 0;
    Currency VALOR_PROMO;
    bool CATALOGO = false;
    TDateTime CATALOGO_INI = DataHoraVazia;
    TDateTime CATALOGO_FIM = DataHoraVazia;

    bool Carregar();
    void Salvar();
    QString ProximoCodigo(const QString& codigo, bool balanca);
    // Only the product tables' own columns may be checked (the names go into the statement's text).
    bool ExisteRegistro(const QString& tabela, const QString& campo, const QString& valor, int id, int modo);
    void AtivarDesativar(int id, bool ativo);
    int ObterIDPorCodigo(const QString& codigo);
    bool CodigoBarrasRepetido(const QString& codigo);
    int ListarGrupos(TMemDataset& dados);
    int SalvarGrupo(const QString& descricao);

    // ---- checkout item lookup (ProdutosCaixa.cpp; the checkout's lines are made in sales/ItensCaixa) ----
    // The product the checkout finds for a typed code (its code or barcode, then a GTIN's CEAN): its ID,
    // description and sale price; false when there is none.
    bool BuscarParaCaixa(const QString& codigo, int& id, QString& xprod, Currency& venda);
    // True for a scale label (13 characters starting with 2) whose product is sold by the scale.
    bool EtiquetaBalanca(const QString& codigo);
    // Characters 2 to 5 of a scale label: the product code.
    static QString CodigoDaEtiqueta(const QString& etiqueta);
    // The sale price of the product of a label's code (its code or barcode); zero when there is none.
    Currency PrecoDaEtiqueta(const QString& codigo);
    Currency ObterPrecoVenda(const QString& codigo);
    Currency ObterPrecoVendaPorID(int id);
    // Takes the quantity out of stock inside the caller's transaction (the sale's): no commit here.
    // True when the stock is now below zero.
    bool BaixarEstoque(int id, Currency quantidade);
    Currency SomarCampo(TDataSet& dados, const QString& campo);

    // ---- tax, fuel and code lookups (ProdutosTributacao.cpp) ----
    bool CarregarTributacaoPorNCM();
    bool CarregarCombustivelPorNCM();
    bool NCMValido(const QString& codigo);
    QString ObterDescricaoNCM(const QString& codigo);
    QString ObterDescricaoCEST(const QString& codigo);
    QString ObterDescricaoANP(int codigo);
    QString ObterDescricaoCFOP(int codigo);
    void ListarNCM(TMemDataset& dados);
    void ListarNCMCEST(TMemDataset& dados);
    void ListarCBENEF(TMemDataset& dados);
    void ListarANP(TMemDataset& dados);
    void PreencherComboGrupos(TComboItens& combo, bool todos);
    void PreencherComboFornecedores(TComboItens& combo, bool todos);
    void PreencherComboUF(TComboItens& combo);
    void PreencherComboMunicipios(TComboItens& combo, const QString& uf);
    static void PreencherComboOrigem(TComboItens& combo);
    void PreencherComboCFOP(TComboItens& combo);
    static void PreencherComboCSTICMS(TComboItens& combo);
    void PreencherComboCBENEF(TComboItens& combo);
    static void PreencherComboCSTIPI(TComboItens& combo);
    static void PreencherComboCSTPIS(TComboItens& combo);
    static void PreencherComboCSTCOFINS(TComboItens& combo);
    void PreencherComboANP(TComboItens& combo);

    // ---- purchase-entry items and stock (ProdutosEntrada.cpp) ----
    void ListarXMLEntrada(TMemDataset& dados, int situacao, TDateTime inicio, TDateTime fim,
                          const QString& busca);
    int ListarItensXMLEntrada(TMemDataset& dados, int idEntrada);
    void FracionarItem(int idItem, Currency fator);
    void RestaurarQtdOriginal(int idItem);
    void VincularItem(int idItem, const QString& codigo);
    void DesvincularItem(int idItem);
    void IgnorarItem(int idItem);
    // All items and the IMPORTADO mark in one transaction: a failure changes nothing, so a retry never
    // adds twice.
    bool AdicionarItensEstoque(TDataSet& itens, int idEntrada);
    void AjustarPrecoVenda(const QString& codigo, Currency custo, Currency margem);
    // Refuses an entry whose items are not in stock (true: it is out of stock already); otherwise one
    // transaction as above. Both give false for an entry that no longer exists.
    bool EstornarEstoque(TDataSet& itens, int idEntrada);

    // ---- scale export and product lists (ProdutosListas.cpp) ----
    static constexpr const char* kPastaBalanca = "ToledoMGV5";
    static constexpr const char* kArquivoBalanca = "ToledoMGV5/TXITENS.TXT";
    // A product whose code or price does not fit its fixed field is left out and named in the message.
    void ExportarBalanca();
    // One line of the scale file, without its line end; empty when the code or price does not fit.
    static QByteArray LinhaBalanca(const QString& cprod, const QString& xprod, Currency venda);
    // Loads the first block of the list; the dataset fetches the rest as it is scrolled or walked
    // (TMemDataset::BuscarSobDemanda). Returns how many products the whole list has; with `contar` off a
    // list longer than its first block is not counted (its count is a scan of every match, which a
    // window typing letter by letter asks for later with ContarLista) and the loaded rows are returned.
    static constexpr int kLinhasPorBloco = 200;
    // With a search index (IndiceBuscaProdutos.h), a term it finds in few products reads them by their
    // IDs; the rows and the count are the same either way.
    int Listar(TMemDataset& dados, int idGrupo, int ordem, int direcao, int filtroEstoque,
               const QString& busca, bool ativos, bool contar = true, TIndiceBuscaProdutos* indice = nullptr);
    int ContarLista(int idGrupo, int filtroEstoque, const QString& busca, bool ativos,
                    TIndiceBuscaProdutos* indice = nullptr);
    // Loads or refreshes the window's search index (when it opens, so its first keystroke finds it ready).
    bool AtualizarIndiceBusca(TIndiceBuscaProdutos& indice);
    void ListarParaBusca(TMemDataset& dados);
    int ListarNCMInvalido(TMemDataset& dados, bool ativos);
    void ListarVencidos(TMemDataset& dados);
    TDateTime ObterMenorValidade();
    void ListarVendidosPeriodo(TMemDataset& dados, int idProduto, TDateTime inicio, TDateTime fim);
    void ListarVendidosPorVendedor(TMemDataset& dados, int idProduto, TDateTime inicio, TDateTime fim);

    // ---- label queue (ProdutosEtiquetas.cpp) ----
    void ListarEtiquetas(TMemDataset& dados);
    void InserirEtiqueta();
    void ExcluirEtiqueta(int modo);
    // Builds the sheet (one row per label) and hands it to the report window of models 0 and 20.
    void GerarEtiquetas(TDataSet& dados, int modelo);
    // The sheet's report window: installed by the windows layer (the data class shows no window).
    static inline std::function<void(int modelo, TMemDataset& folha)> MostrarFolhaEtiquetas;

  private:
    TSQLQuery& consulta(const QString& sql);
    static void copiar(TSQLQuery& q, TMemDataset& dados);
    void registrar(const QString& ident, const QString& tabela, const QString& campo, const QString& antigo,
                   const QString& novo, bool confirmar = true);
    bool moverEstoque(TDataSet& itens, int idEntrada, bool adicionar);

    TDataModulo& m_dm;
};
