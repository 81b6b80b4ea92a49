#include "registers/ui/UnitReportProdutos.h"

#include "platform/report/Banda.h"
#include "platform/report/Formatacao.h"
#include "registers/produtos/libProdutos.h"
#include "registers/ui/UnitReportPessoas.h"

using namespace relatorio;

namespace {

using kdrel::TColuna;

// Title (with the period line the opener fills, when asked), column heads on every page, one detail line
// per row whose colour alternates; returns the usable width.
double lista(Relatorio& r, const FonteDados* dados, const QString& titulo, const QList<TColuna>& colunas,
             Rotulo** periodo = nullptr) {
    const double w = kdrel::PrepararRelatorio(r, titulo, periodo ? 46 : 34);
    r.setFonteDados(dados);
    if (periodo) {
        Banda* t = r.banda(QStringLiteral("RLBandTitulo"));
        *periodo = kdrel::NovoRotulo(t, QString(), 0, 26, w, 9, false, QStringLiteral("RLLabelPeriodo"));
        (*periodo)->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    }
    if (!colunas.isEmpty()) {
        kdrel::Cabecalhos(r.adicionarBanda(TipoBanda::CabecalhoColuna, 16, QStringLiteral("RLBandCabecalho")),
                          w, colunas);
        kdrel::Detalhe(&r, w, colunas, QStringLiteral("RLBandDados"));
    }
    return w;
}

const char* const kQtd = kdrel::kQtd4;

// The items of each sale (or seller): the group's header, the items' heads under it, the items, the
// group's sub-total and the report's total.
void itensPorGrupo(Relatorio& r, double w, const QString& chave, const QString& nomeCabecalho,
                   double alturaCabecalho, const QList<TColuna>& colunas,
                   const std::function<void(Banda*)>& cabecalho) {
    Grupo* g = r.adicionarGrupo(chave);
    cabecalho(g->adicionarCabecalho(alturaCabecalho, nomeCabecalho));
    // The heads in a band of their own: a header that grows with a long name pushes them down.
    kdrel::Cabecalhos(g->adicionarCabecalho(16, nomeCabecalho + QStringLiteral("Itens")), w, colunas);
    kdrel::Detalhe(&r, w, colunas, QStringLiteral("RLBandDados"));
    kdrel::Soma(g->adicionarRodape(20, QStringLiteral("RLBandSubTotal")), QStringLiteral("TOTAL"),
                QStringLiteral("Sub-total: "), w * 0.5, 2, w * 0.5 - 4, QString::fromLatin1(kdrel::kMoeda),
                QStringLiteral("RLDBResultSubTotal"));
    kdrel::Soma(r.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("RLBandResumo")),
                QStringLiteral("TOTAL"), QStringLiteral("Total: "), w * 0.5, 4, w * 0.5 - 4,
                QString::fromLatin1(kdrel::kMoeda), QStringLiteral("RLDBResultTotal"));
}

} // namespace

TFormReportProdutos::TFormReportProdutos(QWidget* parent) : TKdPadrao(parent) {
    const double w = lista(RLReportProdutos, &m_fonte, QStringLiteral("Produtos"),
                           {{"Código", "CPROD", 0.12},
                            {"Descrição", "XPROD", 0.40},
                            {"NCM", "NCM", 0.10},
                            {"Custo", "CUSTO", 0.12, kQtd},
                            {"Venda", "VENDA", 0.12, kQtd},
                            {"Estoque", "ESTOQUE", 0.14, kQtd}});
    Banda* resumo = RLReportProdutos.adicionarBanda(TipoBanda::Resumo, 94, QStringLiteral("RLBandResumo"));
    // Sums of the listed rows, one a line; then the stock's worth at cost and at sale price.
    const struct {
        const char* nome;
        const char* prefixo;
        const char* campo;
    } somas[] = {
        {"RLDBResultCusto", "Soma dos valores de custo: R$ ", "CUSTO"},
        {"RLDBResultVenda", "Soma dos valores de venda: R$ ", "VENDA"},
        {"RLDBResultEstoque", "Soma do estoque: ", "ESTOQUE"},
    };
    double y = 2;
    for (const auto& m : somas) {
        auto* r = kdrel::Soma(resumo, QString::fromLatin1(m.campo), QString::fromUtf8(m.prefixo), 0, y, w,
                              QString::fromLatin1(kQtd), QString::fromLatin1(m.nome));
        r->setAlinhamentoTexto(AlinhamentoTexto::Esquerda);
        y += 18;
    }
    // The stock's worth is a sum of products, beyond money's exact range for the largest stocks and
    // prices: it is summed in the widest real type, so that no row stops the print.
    const struct {
        const char* nome;
        const char* prefixo;
        const char* campo;
    } valores[] = {
        {"RLDBResultEstoqueCusto", "Valor total dos produtos em estoque por custo: R$ ", "CUSTO"},
        {"RLDBResultEstoqueVenda", "Valor total dos produtos em estoque por preço de venda: R$ ", "VENDA"},
    };
    for (const auto& m : valores) {
        auto* r = kdrel::NovoRotulo(resumo, QString(), 0, y, w, 8, true, QString::fromLatin1(m.nome));
        r->setReduzirFonte(true, 4);
        r->antesImprimir = [this, prefixo = QString::fromUtf8(m.prefixo),
                            campo = QString::fromLatin1(m.campo)](Controle&, QString& texto, bool&) {
            const auto numero = [](const QVariant& v) {
                Currency c;
                return ValorComoCurrency(v, c) ? c.toLongDouble() : 0;
            };
            long double soma = 0;
            for (int i = 0; i < m_fonte.quantidade(); ++i)
                soma += numero(m_fonte.valor(i, QStringLiteral("ESTOQUE"))) * numero(m_fonte.valor(i, campo));
            texto = prefixo + FormatarMascara(soma, QString::fromLatin1(kQtd));
        };
        y += 18;
    }
}

TFormReportProdutosVencidos::TFormReportProdutosVencidos(QWidget* parent) : TKdPadrao(parent) {
    lista(RLReportProdutosVencidos, &m_fonte, QStringLiteral("Produtos Vencidos"),
          {{"Código", "CPROD", 0.12},
           {"Descrição", "XPROD", 0.40},
           {"Fabricação", "FABRICA", 0.12},
           {"Validade", "VALIDADE", 0.12},
           {"Lote", "LOTE", 0.12},
           {"Estoque", "ESTOQUE", 0.12, kQtd}});
}

TFormReportProdutosVendidosPeriodo::TFormReportProdutosVendidosPeriodo(QWidget* parent) : TKdPadrao(parent) {
    Relatorio& r = RLReportProdutosVendidosPeriodo;
    const double w = lista(r, &m_fonte, QStringLiteral("Produtos Vendidos no Período"), {}, &RLLabelPeriodo);
    // One group per sale: its header with the items' heads, its items, its sub-total.
    itensPorGrupo(r, w, QStringLiteral("ID_VENDA"), QStringLiteral("RLBandVenda"), 36,
                  {{"Código", "CPROD", 0.12},
                   {"Descrição", "DESCR", 0.40},
                   {"Valor", "VALOR", 0.12, kdrel::kMoeda},
                   {"Qtd", "QTD", 0.12, kQtd},
                   {"Desconto", "DESCONTO", 0.12, kdrel::kMoeda},
                   {"Total", "TOTAL", 0.12, kdrel::kMoeda}},
                  [w](Banda* cab) { kdrel::CamposVenda(cab, w); });
}

TFormReportProdutosVendidosPeriodoVendedor::TFormReportProdutosVendidosPeriodoVendedor(QWidget* parent)
    : TKdPadrao(parent) {
    Relatorio& r = RLReportProdutosVendidosPeriodoVendedor;
    const double w = lista(r, &m_fonte, QStringLiteral("Produtos Vendidos no Período"), {}, &RLLabelPeriodo);
    // One group per seller: the seller, the items' heads, the items and the seller's total.
    itensPorGrupo(r, w, QStringLiteral("VENDEDOR"), QStringLiteral("RLBandVendedor"), 18,
                  {{"Data", "DATA", 0.11},
                   {"Venda", "ID_VENDA", 0.08},
                   {"Código", "CPROD", 0.11},
                   {"Descrição", "DESCR", 0.30},
                   {"Valor", "VALOR", 0.10, kdrel::kMoeda},
                   {"Qtd", "QTD", 0.10, kQtd},
                   {"Desconto", "DESCONTO", 0.10, kdrel::kMoeda},
                   {"Total", "TOTAL", 0.10, kdrel::kMoeda}},
                  [w](Banda* cab) {
                      auto* v = cab->adicionar<CampoDados>(QStringLiteral("VENDEDOR"));
                      v->setCampo(QStringLiteral("VENDEDOR"));
                      v->setPrefixo(QStringLiteral("Vendedor(a): "));
                      v->setGeometria(0, 1, w, 16);
                      v->setFonte(kdrel::Fonte(9, true));
                  });
}

TFormReportEtiquetas::TFormReportEtiquetas(const QString& nome, bool promocao, QWidget* parent)
    : TKdPadrao(parent), m_relatorio(nome) {
    using T = TValorSQL::Tipo;
    Buf.DefinirCampos(std::vector<TMemDataset::TFieldDef>{{QStringLiteral("CPROD"), T::Texto, 60},
                                                          {QStringLiteral("XPROD"), T::Texto, 120},
                                                          {QStringLiteral("UCOM"), T::Texto, 6},
                                                          {QStringLiteral("VENDA"), T::Inteiro, 0},
                                                          {QStringLiteral("VALOR_PROMO"), T::Inteiro, 0}});
    relatorio::Relatorio& r = m_relatorio;
    r.setTitulo(QStringLiteral("Etiquetas"));
    r.documento().titulo = QStringLiteral("Etiquetas");
    r.setArquivoPdfPadrao(QStringLiteral("Etiquetas.pdf"));
    // A4 with 5 mm margins: four 50 mm labels across, nine 30 mm rows down.
    r.pagina().margemEsquerda = r.pagina().margemDireita = 5;
    r.pagina().margemSuperior = r.pagina().margemInferior = 8;
    const double lw = MmParaPx(50), lh = MmParaPx(30);
    Banda* det = r.adicionarBanda(TipoBanda::Detalhe, lh, QStringLiteral("RLBandEtiquetas"));
    det->setCresce(false);
    r.aoLerRegistro = [this](int n) {
        m_linha = (n - 1) * kColunas;
        return m_linha < Buf.RecordCount();
    };
    auto texto = [this](int coluna, const char* campo) {
        const int linha = m_linha + coluna;
        const int c = Buf.FieldNames().indexOf(QString::fromLatin1(campo));
        static const TValorSQL nulo;
        return TField(QString(), linha < Buf.RecordCount() && c >= 0 ? &Buf.Valor(linha, c) : &nulo);
    };
    for (int i = 0; i < kColunas; ++i) {
        const double x = i * lw;
        auto existe = [this, i] { return m_linha + i < Buf.RecordCount(); };
        auto* quadro = det->adicionar<Desenho>(QStringLiteral("RLDrawEtiqueta%1").arg(i));
        quadro->setGeometria(x + 1, 1, lw - 2, lh - 2);
        quadro->setForma(FormaDesenho::Retangulo);
        quadro->setCaneta(0.5, Qt::DotLine);
        quadro->setCor(Qt::lightGray);
        quadro->antesImprimir = [existe](Controle&, QString&, bool& imprimir) { imprimir = existe(); };

        auto* descr = det->adicionar<Memo>(QStringLiteral("RLDBTextXPROD%1").arg(i));
        descr->setGeometria(x + 6, 4, lw - 12, 26);
        descr->setFonte(kdrel::Fonte(7, true));
        descr->setQuebraAutomatica(true);
        descr->setCresce(false);
        // A long name shrinks until its lines fit the label's room.
        descr->setReduzirFonte(true, 4);
        descr->antesImprimir = [existe, texto, i](Controle&, QString& t, bool& imprimir) {
            imprimir = existe();
            t = texto(i, "XPROD").AsString();
        };
        auto* barras = det->adicionar<CodigoBarras>(QStringLiteral("RLBarcodeCPROD%1").arg(i));
        barras->setTipo(TipoBarras::Code39);
        barras->setGeometria(x + 6, 30, lw - 12, 34);
        barras->setMostrarTexto(true);
        barras->setFonte(kdrel::Fonte(7));
        barras->antesImprimir = [existe, texto, i](Controle&, QString& t, bool& imprimir) {
            imprimir = existe();
            t = texto(i, "CPROD").AsString().trimmed().toUpper();
        };
        auto* preco = det->adicionar<Rotulo>(QStringLiteral("RLDBTextVENDA%1").arg(i));
        preco->setGeometria(x + 6, promocao ? 66 : 72, lw - 12, 20);
        preco->setFonte(kdrel::Fonte(promocao ? 10 : 13, true));
        preco->setAlinhamentoTexto(AlinhamentoTexto::Centro);
        preco->setReduzirFonte(true, 5);
        preco->antesImprimir = [existe, texto, i](Controle&, QString& t, bool& imprimir) {
            imprimir = existe();
            t = QStringLiteral("R$ ") +
                FormatarMascara(texto(i, "VENDA").AsCurrency(), QString::fromLatin1(kdrel::kMoeda));
        };
        if (promocao) {
            auto* promo = det->adicionar<Rotulo>(QStringLiteral("RLDBTextVALOR_PROMO%1").arg(i));
            promo->setGeometria(x + 6, 88, lw - 12, 18);
            promo->setFonte(kdrel::Fonte(9, true));
            promo->setAlinhamentoTexto(AlinhamentoTexto::Centro);
            promo->setReduzirFonte(true, 5);
            // Every label of the promotion sheet shows its promotional price, zero included.
            promo->antesImprimir = [existe, texto, i](Controle&, QString& t, bool& imprimir) {
                imprimir = existe();
                t = QStringLiteral("Promoção: R$ ") +
                    FormatarMascara(texto(i, "VALOR_PROMO").AsCurrency(), QString::fromLatin1(kdrel::kMoeda));
            };
        }
    }
}

void InstalarFolhaEtiquetas() {
    TProduto::MostrarFolhaEtiquetas = [](int modelo, TMemDataset& folha) {
        auto mostrar = [&folha](TFormReportEtiquetas& r) {
            for (int i = 0; i < folha.RecordCount(); ++i) {
                std::vector<TValorSQL> linha;
                for (int c = 0; c < folha.FieldCount(); ++c)
                    linha.push_back(folha.Valor(i, c));
                r.Buf.AdicionarRegistro(linha);
            }
            kdrel::Visualizar(r.Relatorio(), nullptr);
        };
        if (modelo == 0) {
            TFormReportEtiquetas00 r;
            mostrar(r);
        } else if (modelo == 20) {
            TFormReportEtiquetas20 r;
            mostrar(r);
        }
    };
}
