#pragma once
// The landscape A4 DANFE of one NF-e. It fills the same blocks by the same rules as the portrait and
// differs in the page, in the receipt stub, a vertical strip beside the bands of page 1 only (later
// pages use the full width), in the item grid (optional EAN column, ICMS ST columns) and in the block
// titles, printed as rotated text at each block's left edge.
#include "nfe/danfe/McNFeDANFeRLRetrato.h"

#include <QRectF>
#include <memory>
#include <utility>
#include <vector>

namespace relatorio {
class Controle;
}

namespace nfe {

class TfrlDANFeRLPaisagem : public TfrlDANFeRLRetrato {
  public:
    TfrlDANFeRLPaisagem(TMcNFeDANFeRL& componente, const TNFe& documento);
    ~TfrlDANFeRLPaisagem() override;

    // Width of the stub strip and of the cut line beside it, while page 1 prints.
    static constexpr double kLarguraCanhoto = 57;
    static constexpr double kLarguraDivisao = 16;

    // Entries five to a row: the frame's height and the band's.
    struct Quadro {
        double quadro = 0;
        double banda = 0;
    };
    static Quadro CalcularAlturaQuadro(int entradas);
    // Side titles of the duplicatas and payments: the short form below six entries.
    static QString TituloDuplicatas(int impressas);
    static QString TituloPagamentos(int impressas);

  protected:
    void PrepararRelatorio() override;
    void PreencherIdentificacao() override;
    void PreencherEmitente() override;
    void PreencherDuplicatas() override;
    void PreencherPagamentos() override;
    void PreencherImpostos() override;
    void AjustarStatus() override;
    void AjustarColunasItens() override;
    void AjustarCabecalhoItens() override;
    void DistribuirDadosAdicionais() override;
    void PreencherItem() override;
    QString TextoSerie(int serie) const override;
    // Under Courier New only the design texts and the consultation lines lose a point here, the number two.
    double MenosCourier(TipoFonte tipo) const override;

  private:
    struct CamposPaisagem;
    struct Construtor;
    Construtor construtor() const;

    // The layout as its list of bands, each built by its own function below; same names as the
    // portrait's, drawn on this page's geometry.
    void montar();
    void montarCanhoto();
    void montarIdentificacao();
    void montarDestinatario();
    void montarLocal(bool entrega);
    void montarFatura();
    void montarDuplicatas();
    void montarPagamentos();
    void montarImpostos();
    void montarTransporte();
    void montarMarcas(relatorio::SubDetalhe& itens);
    void montarGradeItens(relatorio::SubDetalhe& itens);
    void montarInfAdProduto(relatorio::SubDetalhe& itens);
    void montarFimItens(relatorio::SubDetalhe& itens);
    void montarContinuacao();
    void montarISSQN();
    void montarDadosAdicionais();
    void DeslocarAoLadoDoCanhoto(const relatorio::SubDetalhe& itens);
    void AjustarColunasCodigo();
    void AjustarCanhoto();
    void AplicarFontes();
    void AjustarAlturaLinhas();
    // From page 2 the bands take the stub's width.
    void RemoverCanhoto();
    void RestaurarCanhoto();
    bool CabeNaPrimeiraPagina(double altura) const;
    void AntesDaQuebra(double altura);
    void PaginaSeguinte();

    std::unique_ptr<CamposPaisagem> m_p;
};

} // namespace nfe
