#pragma once
// The portrait A4 DANFE of one NF-e: receipt stub, identification, recipient, places, invoice,
// duplicatas, payments, taxes, transport, status marks, the item grid and the additional data with
// its continuation.
#include "nfe/danfe/McNFeDANFeRL.h"

#include <QFont>
#include <QString>
#include <memory>

namespace nfe {

class TfrlDANFeRLRetrato : public TfrlDANFeRL {
  public:
    TfrlDANFeRLRetrato(TMcNFeDANFeRL& componente, const TNFe& documento);
    ~TfrlDANFeRLRetrato() override;

    int FItemAtual = 0;

    // Cuts a text at the last blank or line break that lets the first part fit a memo of that width
    // and height: the part to print and the rest. Measures O(log n) prefixes, not one per word.
    struct Corte {
        QString parte;
        QString resto;
    };
    static Corte CortarTexto(const QString& texto, const QFont& fonte, double largura, double altura);
    // Rows of four entries: frame and band heights for n entries.
    static double AlturaQuadro(int entradas);

  protected:
    struct Campos;
    // The duplicatas' rows of `porLinha` entries, the first at `topo`, `passo` apart with cells `celula`
    // high: each row as high as its longest number, date or value needs at the smallest type, so that a
    // number as long as the layout allows prints whole. What the rows take beyond `passo` each, for the frame
    // to grow.
    double CrescerLinhasDuplicatas(int total, int porLinha, double topo, double passo, double celula);
    // For layouts built on this one: the form and its report without the portrait's bands.
    struct SemBandas {};
    TfrlDANFeRLRetrato(TMcNFeDANFeRL& componente, const TNFe& documento, SemBandas);

    // The steps a layout built on this one replaces; the others apply to its controls of the same role.
    virtual void PrepararRelatorio();
    virtual void PreencherIdentificacao();
    virtual void PreencherEmitente();
    virtual void PreencherDuplicatas();
    virtual void PreencherPagamentos();
    virtual void PreencherImpostos();
    virtual void AjustarStatus();
    virtual void AjustarColunasItens();
    virtual void AjustarCabecalhoItens();
    virtual void DistribuirDadosAdicionais();
    virtual void PreencherItem();
    // "SÉRIE 001": the number padded to three digits.
    virtual QString TextoSerie(int serie) const;
    void PreencherDestinatario();
    void PreencherEnderecoEmitente(const QString& logradouro, const QString& numero,
                                   const QString& complemento, const QString& depois);
    void PreencherLocal(bool entrega);
    void PosicionarLogoDimensionado();
    void PreencherFatura();
    void PreencherValoresImpostos();
    void PreencherISSQN();
    void PreencherTransporte();
    // What the font settings do to a control, by its kind: the family reaches every kind but the
    // additional-data memos under Arial and Times New Roman (they keep the design face); under Courier New
    // the design texts, the data values and the consultation lines are one point smaller, the number three
    // and the key one. The item grid is none of these (it keeps its design font).
    enum class TipoFonte {
        Desenho,
        Recebemos,
        NomeEmitente,
        Endereco,
        Adicionais,
        Titulo,
        Legenda,
        Dado,
        Consulta,
        Numero,
        Chave
    };
    QFont fonte(double pontos, bool negrito = false, TipoFonte tipo = TipoFonte::Desenho) const;
    // Points a kind loses under Courier New, from the size it is drawn with: each layout's own rule.
    virtual double MenosCourier(TipoFonte tipo) const;

    // Bands the landscape layout builds as this one does, across its own width.
    relatorio::SubDetalhe* montarSubItens();
    void montarMarcas(relatorio::SubDetalhe& itens, double largura);

    std::unique_ptr<Campos> m_c;
    // The invoice line of a cash sale in notes before layout 4.00.
    QString m_textoPagamentoAVista = QStringLiteral("PAGAMENTO A VISTA");

  private:
    struct Construtor;
    Construtor construtor() const;
    relatorio::TipoBanda tipoCanhoto() const;

    // The layout as its list of bands, each built by its own function below.
    void montar();
    void montarCanhoto();
    void montarCanhotoBarras();
    void montarDivisaoRecibo();
    void montarIdentificacao();
    void montarDestinatario();
    void montarLocal(bool entrega);
    void montarFatura();
    void montarDuplicatas();
    void montarPagamentos();
    void montarImpostos();
    void montarTransporte();
    void montarGradeItens(relatorio::SubDetalhe& itens);
    void montarInfAdProduto(relatorio::SubDetalhe& itens);
    void montarFimItens(relatorio::SubDetalhe& itens);
    void montarContinuacao();
    void montarISSQN();
    void montarDadosAdicionais();
    void PosicionarCanhoto();
};

} // namespace nfe
