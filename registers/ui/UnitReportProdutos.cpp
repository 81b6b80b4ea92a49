#include "registers/ui/UnitReportProdutos.h"

#include "platform/report/Banda.h"
#include "platform/report/Formatacao.h"
#include "registers/produtos/libProdutos.h"
#include "registers/ui/UnitReportPessoas.h"

using namespace relatorio;

namespace {

QFont fonte(int pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

Rotulo* rotulo(Banda* b, const QString& nome, const QString& texto, double x, double y, double w,
               int pontos = 8, bool negrito = false) {
    auto* r = b->adicionar<Rotulo>(nome);
    r->setTexto(texto);
    r->setGeometria(x, y, w, pontos + 8);
    r->setFonte(fonte(pontos, negrito));
    return r;
}

struct TColunaRelatorio {
    const char* campo;
    QString titulo;
    double parte; // of the width
    QString mascara;
    bool direita;
};

// Title, optional subtitle, column headers, one detail line per row, page footer "fl. n/t"; returns the
// detail band and the x of each column.
Banda* montarLista(Relatorio& r, const FonteDados* dados, const QString& titulo,
                   const std::vector<TColunaRelatorio>& colunas, Rotulo** subtitulo,
                   std::vector<double>& xs) {
    r.setTitulo(titulo);
    r.documento().titulo = titulo;
    r.setFonte(fonte(8));
    r.setFonteDados(dados);
    const double w = r.larguraUtil();
    Banda* t = r.adicionarBanda(TipoBanda::Titulo, subtitulo ? 46 : 30, QStringLiteral("RLBandTitulo"));
    auto* lt = rotulo(t, QStringLiteral("RLLabelTitulo"), titulo, 0, 4, w, 13, true);
    lt->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    if (subtitulo) {
        *subtitulo = rotulo(t, QStringLiteral("RLLabelPeriodo"), QString(), 0, 26, w, 9);
        (*subtitulo)->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    }
    Banda* cab = r.adicionarBanda(TipoBanda::CabecalhoColuna, 18, QStringLiteral("RLBandCabecalho"));
    Banda* det = r.adicionarBanda(TipoBanda::Detalhe, 16, QStringLiteral("RLBandDetalhe"));
    double x = 0;
    for (const TColunaRelatorio& c : colunas) {
        const double largura = w * c.parte;
        xs.push_back(x);
        auto* h = rotulo(cab, QStringLiteral("RLLabel") + QString::fromLatin1(c.campo), c.titulo, x, 1,
                         largura - 4, 8, true);
        auto* d = det->adicionar<CampoDados>(QString::fromLatin1(c.campo));
        d->setCampo(QString::fromLatin1(c.campo));
        d->setMascara(c.mascara);
        d->setGeometria(x, 1, largura - 4, 14);
        if (c.direita) {
            h->setAlinhamentoTexto(AlinhamentoTexto::Direita);
            d->setAlinhamentoTexto(AlinhamentoTexto::Direita);
        }
        x += largura;
    }
    Banda* rod = r.adicionarBanda(TipoBanda::RodapePagina, 20, QStringLiteral("RLBandRodape"));
    auto* folha = rod->adicionar<InfoSistema>(QStringLiteral("RLSystemInfoFolha"));
    folha->setTipo(TipoInfoSistema::PaginaDeTotal);
    folha->setTexto(QStringLiteral("fl. "));
    folha->setGeometria(w - 120, 2, 120, 16);
    folha->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    return det;
}

Resultado* soma(Banda* b, const QString& nome, double x, double w, const QString& prefixo,
                std::function<QVariant()> expressao, const QString& mascara = QStringLiteral("#,##0.00")) {
    auto* s = b->adicionar<Resultado>(nome);
    s->setExpressao(std::move(expressao));
    s->setMascara(mascara);
    s->setPrefixo(prefixo);
    s->setGeometria(x, 2, w, 16);
    s->setFonte(fonte(8, true));
    return s;
}

long double valor(const Secao& s, const char* campo) {
    Currency c;
    return ValorComoCurrency(s.valorCampo(QString::fromLatin1(campo)), c) ? c.toLongDouble() : 0;
}

const QString kMoeda = QStringLiteral("#,##0.00");
const QString kQtd = QStringLiteral("#,##0.0000");

// The sum of the items' TOTAL, right-aligned in bold, over the group or the report of its band.
void totalItens(Banda* b, const QString& nome, const QString& prefixo, double x, double w) {
    auto* t = b->adicionar<Resultado>(nome);
    t->setCampo(QStringLiteral("TOTAL"));
    t->setPrefixo(prefixo);
    t->setMascara(kMoeda);
    t->setGeometria(x, 2, w, 16);
    t->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    t->setFonte(fonte(8, true));
}

} // namespace

TFormReportProdutos::TFormReportProdutos(QWidget* parent) : TKdPadrao(parent) {
    std::vector<double> xs;
    montarLista(RLReportProdutos, &m_fonte, QStringLiteral("Produtos"),
                {{"CPROD", QString::fromUtf8("Código"), 0.12, {}, false},
                 {"XPROD", QString::fromUtf8("Descrição"), 0.40, {}, false},
                 {"NCM", QStringLiteral("NCM"), 0.10, {}, false},
                 {"CUSTO", QStringLiteral("Custo"), 0.12, kQtd, true},
                 {"VENDA", QStringLiteral("Venda"), 0.12, kQtd, true},
                 {"ESTOQUE", QStringLiteral("Estoque"), 0.14, kQtd, true}},
                nullptr, xs);
    const double w = RLReportProdutos.larguraUtil();
    Banda* resumo = RLReportProdutos.adicionarBanda(TipoBanda::Resumo, 94, QStringLiteral("RLBandResumo"));
    Secao& s = RLReportProdutos;
    // Sums of the listed rows and the stock's worth at cost and at sale price, one a line.
    const struct {
        const char* nome;
        const char* prefixo;
        std::function<long double(const Secao&)> valor;
    } somas[] = {
        {"RLDBResultCusto", "Soma dos valores de custo: R$ ",
         [](const Secao& s) { return valor(s, "CUSTO"); }},
        {"RLDBResultVenda", "Soma dos valores de venda: R$ ",
         [](const Secao& s) { return valor(s, "VENDA"); }},
        {"RLDBResultEstoque", "Soma do estoque: ", [](const Secao& s) { return valor(s, "ESTOQUE"); }},
        {"RLDBResultEstoqueCusto", "Valor total dos produtos em estoque por custo: R$ ",
         [](const Secao& s) { return valor(s, "ESTOQUE") * valor(s, "CUSTO"); }},
        {"RLDBResultEstoqueVenda", "Valor total dos produtos em estoque por preço de venda: R$ ",
         [](const Secao& s) { return valor(s, "ESTOQUE") * valor(s, "VENDA"); }},
    };
    double y = 0;
    for (const auto& m : somas) {
        auto* r = soma(
            resumo, QString::fromLatin1(m.nome), 0, w, QString::fromUtf8(m.prefixo),
            [&s, f = m.valor] { return QVariant::fromValue(Currency::fromDouble(f(s))); }, kQtd);
        r->setGeometria(0, 2 + y, w, 16);
        y += 18;
    }
}

TFormReportProdutosVencidos::TFormReportProdutosVencidos(QWidget* parent) : TKdPadrao(parent) {
    std::vector<double> xs;
    montarLista(RLReportProdutosVencidos, &m_fonte, QStringLiteral("Produtos Vencidos"),
                {{"CPROD", QString::fromUtf8("Código"), 0.12, {}, false},
                 {"XPROD", QString::fromUtf8("Descrição"), 0.40, {}, false},
                 {"FABRICA", QString::fromUtf8("Fabricação"), 0.12, {}, false},
                 {"VALIDADE", QStringLiteral("Validade"), 0.12, {}, false},
                 {"LOTE", QStringLiteral("Lote"), 0.12, {}, false},
                 {"ESTOQUE", QStringLiteral("Estoque"), 0.12, kQtd, true}},
                nullptr, xs);
}

TFormReportProdutosVendidosPeriodo::TFormReportProdutosVendidosPeriodo(QWidget* parent) : TKdPadrao(parent) {
    std::vector<double> xs;
    montarLista(RLReportProdutosVendidosPeriodo, &m_fonte, QString::fromUtf8("Produtos Vendidos no Período"),
                {{"CPROD", QString::fromUtf8("Código"), 0.12, {}, false},
                 {"DESCR", QString::fromUtf8("Descrição"), 0.40, {}, false},
                 {"VALOR", QStringLiteral("Valor"), 0.12, kMoeda, true},
                 {"QTD", QStringLiteral("Qtd"), 0.12, kQtd, true},
                 {"DESCONTO", QStringLiteral("Desconto"), 0.12, kMoeda, true},
                 {"TOTAL", QStringLiteral("Total"), 0.12, kMoeda, true}},
                &RLLabelPeriodo, xs);
    const double w = RLReportProdutosVendidosPeriodo.larguraUtil();
    // One group per sale: its header, its items, its sub-total.
    Grupo* g = RLReportProdutosVendidosPeriodo.adicionarGrupo(QStringLiteral("ID_VENDA"));
    Banda* cab = g->adicionarCabecalho(38, QStringLiteral("RLBandVenda"));
    const struct {
        const char* campo;
        const char* prefixo;
        double x, y, largura;
    } cabecalho[] = {
        {"ID_VENDA", "Venda nº: ", 0, 1, 0.2},     {"DATA", "Data: ", 0.2, 1, 0.2},
        {"HORA", "Hora: ", 0.4, 1, 0.2},           {"NCAIXA", "Caixa nº: ", 0.6, 1, 0.4},
        {"RAZAO", "Cliente: ", 0, 19, 0.4},        {"USUARIO", "Usuário: ", 0.4, 19, 0.3},
        {"VENDEDOR", "Vendedor:  ", 0.7, 19, 0.3},
    };
    for (const auto& c : cabecalho) {
        auto* d = cab->adicionar<CampoDados>(QString::fromLatin1(c.campo));
        d->setCampo(QString::fromLatin1(c.campo));
        d->setPrefixo(QString::fromUtf8(c.prefixo));
        d->setGeometria(w * c.x, c.y, w * c.largura - 4, 16);
        d->setFonte(fonte(8, QLatin1String(c.campo) == QLatin1String("ID_VENDA")));
    }
    Banda* rod = g->adicionarRodape(20, QStringLiteral("RLBandSubTotal"));
    totalItens(rod, QStringLiteral("RLDBResultSubTotal"), QStringLiteral("Sub-total: "), w * 0.5,
               w * 0.5 - 4);
    Banda* resumo =
        RLReportProdutosVendidosPeriodo.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("RLBandResumo"));
    totalItens(resumo, QStringLiteral("RLDBResultTotal"), QStringLiteral("Total: "), w * 0.6, w * 0.4 - 4);
}

TFormReportProdutosVendidosPeriodoVendedor::TFormReportProdutosVendidosPeriodoVendedor(QWidget* parent)
    : TKdPadrao(parent) {
    std::vector<double> xs;
    Banda* det = montarLista(RLReportProdutosVendidosPeriodoVendedor, &m_fonte,
                             QString::fromUtf8("Produtos Vendidos no Período"),
                             {{"DATA", QStringLiteral("Data"), 0.11, {}, false},
                              {"ID_VENDA", QStringLiteral("Venda"), 0.08, {}, false},
                              {"CPROD", QString::fromUtf8("Código"), 0.11, {}, false},
                              {"DESCR", QString::fromUtf8("Descrição"), 0.30, {}, false},
                              {"VALOR", QStringLiteral("Valor"), 0.10, kMoeda, true},
                              {"QTD", QStringLiteral("Qtd"), 0.10, kQtd, true},
                              {"DESCONTO", QStringLiteral("Desconto"), 0.10, kMoeda, true},
                              {"TOTAL", QStringLiteral("Total"), 0.10, kMoeda, true}},
                             &RLLabelPeriodo, xs);
    (void)det;
    // One group per seller with its total.
    const double w = RLReportProdutosVendidosPeriodoVendedor.larguraUtil();
    Grupo* g = RLReportProdutosVendidosPeriodoVendedor.adicionarGrupo(QStringLiteral("VENDEDOR"));
    Banda* cab = g->adicionarCabecalho(18, QStringLiteral("RLBandVendedor"));
    auto* v = cab->adicionar<CampoDados>(QStringLiteral("VENDEDOR"));
    v->setCampo(QStringLiteral("VENDEDOR"));
    v->setPrefixo(QStringLiteral("Vendedor(a): "));
    v->setGeometria(0, 1, w, 16);
    v->setFonte(fonte(9, true));
    Banda* rod = g->adicionarRodape(20, QStringLiteral("RLBandTotalVendedor"));
    totalItens(rod, QStringLiteral("RLDBResultVendedor"), QStringLiteral("Sub-total: "), w * 0.5,
               w * 0.5 - 4);
    Banda* resumo = RLReportProdutosVendidosPeriodoVendedor.adicionarBanda(TipoBanda::Resumo, 24,
                                                                           QStringLiteral("RLBandResumo"));
    totalItens(resumo, QStringLiteral("RLDBResultTotal"), QStringLiteral("Total: "), w * 0.5, w * 0.5 - 4);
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
        descr->setFonte(fonte(7, true));
        descr->setQuebraAutomatica(true);
        descr->setCresce(false);
        descr->antesImprimir = [existe, texto, i](Controle&, QString& t, bool& imprimir) {
            imprimir = existe();
            t = texto(i, "XPROD").AsString();
        };
        auto* barras = det->adicionar<CodigoBarras>(QStringLiteral("RLBarcodeCPROD%1").arg(i));
        barras->setTipo(TipoBarras::Code39);
        barras->setGeometria(x + 6, 30, lw - 12, 34);
        barras->setMostrarTexto(true);
        barras->setFonte(fonte(7));
        barras->antesImprimir = [existe, texto, i](Controle&, QString& t, bool& imprimir) {
            imprimir = existe();
            t = texto(i, "CPROD").AsString().trimmed().toUpper();
        };
        auto* preco = det->adicionar<Rotulo>(QStringLiteral("RLDBTextVENDA%1").arg(i));
        preco->setGeometria(x + 6, promocao ? 66 : 72, lw - 12, 20);
        preco->setFonte(fonte(promocao ? 10 : 13, true));
        preco->setAlinhamentoTexto(AlinhamentoTexto::Centro);
        preco->antesImprimir = [existe, texto, i](Controle&, QString& t, bool& imprimir) {
            imprimir = existe();
            t = QStringLiteral("R$ ") + FormatarMascara(texto(i, "VENDA").AsCurrency(), kMoeda);
        };
        if (promocao) {
            auto* promo = det->adicionar<Rotulo>(QStringLiteral("RLDBTextVALOR_PROMO%1").arg(i));
            promo->setGeometria(x + 6, 88, lw - 12, 18);
            promo->setFonte(fonte(9, true));
            promo->setAlinhamentoTexto(AlinhamentoTexto::Centro);
            promo->antesImprimir = [existe, texto, i](Controle&, QString& t, bool& imprimir) {
                imprimir = existe();
                t = QStringLiteral("Promoção: R$ ") +
                    FormatarMascara(texto(i, "VALOR_PROMO").AsCurrency(), kMoeda);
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
            VisualizarRelatorioPessoas(r.Relatorio(), nullptr);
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
