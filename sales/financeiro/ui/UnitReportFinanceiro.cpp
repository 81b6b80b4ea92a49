#include "sales/financeiro/ui/UnitReportFinanceiro.h"

#include "platform/report/Banda.h"
#include "platform/report/Secao.h"

using namespace relatorio;

namespace {

QFont fonte(int pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

Rotulo* rotulo(Banda* b, const QString& texto, double x, double w, int pontos = 8, bool negrito = false,
               const QString& nome = {}) {
    auto* r = b->adicionar<Rotulo>(nome);
    r->setTexto(texto);
    r->setGeometria(x, 1, w, pontos + 8);
    r->setFonte(fonte(pontos, negrito));
    return r;
}

// A list column: its head and its data field.
struct TColuna {
    const char* titulo;
    const char* campo;
    double largura; // share of the width
    const char* mascara = "";
};

// Title band and the page footer "fl. n/t"; the usable width.
double preparar(Relatorio& r, const QString& titulo) {
    r.setTitulo(titulo);
    r.documento().titulo = titulo;
    r.setFonte(fonte(8));
    const double w = r.larguraUtil();
    Banda* t = r.adicionarBanda(TipoBanda::Titulo, 30, QStringLiteral("RLBandTitulo"));
    rotulo(t, titulo, 0, w, 14, true, QStringLiteral("RLLabelTitulo"))
        ->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    Banda* rod = r.adicionarBanda(TipoBanda::RodapePagina, 20, QStringLiteral("RLBandRodape"));
    auto* folha = rod->adicionar<InfoSistema>(QStringLiteral("RLSystemInfoFolha"));
    folha->setTipo(TipoInfoSistema::PaginaDeTotal);
    folha->setTexto(QStringLiteral("fl. "));
    folha->setGeometria(w - 120, 2, 120, 16);
    folha->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    return w;
}

// Heads and detail of a list in a section; rows alternate their background.
Banda* lista(Secao* s, double w, const QList<TColuna>& colunas, const QString& titulo = {}) {
    if (!titulo.isEmpty())
        rotulo(s->adicionarBanda(TipoBanda::CabecalhoColuna, 20), titulo, 0, w, 10, true);
    Banda* cab = s->adicionarBanda(TipoBanda::CabecalhoColuna, 16);
    Banda* det = s->adicionarBanda(TipoBanda::Detalhe, 15);
    double x = 0;
    for (const TColuna& c : colunas) {
        const double cw = w * c.largura;
        rotulo(cab, QString::fromUtf8(c.titulo), x, cw - 4, 8, true);
        auto* d = det->adicionar<CampoDados>(QString::fromLatin1(c.campo));
        d->setCampo(QString::fromLatin1(c.campo));
        d->setMascara(QString::fromLatin1(c.mascara));
        d->setGeometria(x, 1, cw - 4, 13);
        x += cw;
    }
    det->antesImprimir = [s, det](Banda&, bool&) {
        det->setCorFundo(s->linhaAtual() % 2 ? QColor(235, 235, 235) : QColor(Qt::white));
    };
    return det;
}

// "Total: R$ " + the sum of a field, in the section's summary.
void total(Secao* s, double w, const char* campo) {
    Banda* b = s->adicionarBanda(TipoBanda::Resumo, 22);
    auto* r = b->adicionar<Resultado>();
    r->setCampo(QString::fromLatin1(campo));
    r->setPrefixo(QStringLiteral("Total: R$ "));
    r->setGeometria(w - 200, 3, 200, 16);
    r->setFonte(fonte(9, true));
    r->setAlinhamentoTexto(AlinhamentoTexto::Direita);
}

const char* const kValor = "#,##0.00";

} // namespace

TFormReportAberturaCaixaDetalhada::TFormReportAberturaCaixaDetalhada(QWidget* parent) : TKdPadrao(parent) {
    Relatorio& r = RLReportAberturaCaixaDetalhada;
    const double w = preparar(r, QStringLiteral("Abertura de Caixa Detalhada"));
    const QList<TColuna> colunas = {
        {"Data", "DATA", 0.15}, {"Hora", "HORA", 0.15}, {"Descrição", "DESCR", 0.5}};
    SubDetalhe* rec = r.adicionarSubDetalhe(QStringLiteral("RECEITAS"));
    rec->setFonteDados(&m_receitas);
    rotulo(rec->adicionarBanda(TipoBanda::CabecalhoColuna, 20), QStringLiteral("RECEITAS"), 0, w, 10, true);
    Grupo* g = rec->adicionarGrupo(QStringLiteral("ID_FORMA_PAGAMENTO"));
    // The opening's number, dates and times travel on the payment rows.
    auto* cabGrupo = g->adicionarCabecalho(18)->adicionar<Rotulo>(QStringLiteral("RLLabelCabecalhoForma"));
    cabGrupo->setGeometria(0, 1, w, 16);
    cabGrupo->setFonte(fonte(8, true));
    cabGrupo->antesImprimir = [rec](Controle&, QString& t, bool&) {
        t = QStringLiteral("Caixa nº ") + rec->valorCampo(QStringLiteral("NCAIXA")).toString() +
            QStringLiteral(" - Aberto em ") + rec->valorCampo(QStringLiteral("DATA_ABERTURA")).toString() +
            QStringLiteral(" às ") + rec->valorCampo(QStringLiteral("HORA_ABERTURA")).toString();
    };
    auto* rodGrupo = g->adicionarRodape(20)->adicionar<Resultado>();
    rodGrupo->setCampo(QStringLiteral("TOTAL"));
    rodGrupo->setPrefixo(QStringLiteral("Total: R$ "));
    rodGrupo->setGeometria(w - 200, 2, 200, 16);
    rodGrupo->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    lista(rec, w, colunas + QList<TColuna>{{"Valor", "TOTAL", 0.2, kValor}});
    SubDetalhe* est = r.adicionarSubDetalhe(QStringLiteral("ESTORNOS"));
    est->setFonteDados(&m_estornos);
    lista(est, w, colunas + QList<TColuna>{{"Valor", "TOTAL", 0.2, kValor}}, QStringLiteral("ESTORNOS"));
    SubDetalhe* desp = r.adicionarSubDetalhe(QStringLiteral("DESPESAS"));
    desp->setFonteDados(&m_despesas);
    lista(desp, w, colunas + QList<TColuna>{{"Valor", "VALOR", 0.2, kValor}}, QStringLiteral("DESPESAS"));
    SubDetalhe* sang = r.adicionarSubDetalhe(QStringLiteral("SANGRIAS"));
    sang->setFonteDados(&m_sangrias);
    lista(sang, w, colunas + QList<TColuna>{{"Valor", "VALOR", 0.2, kValor}}, QStringLiteral("SANGRIAS"));
    Banda* fim = r.adicionarBanda(TipoBanda::Resumo, 110, QStringLiteral("RLBandTotais"));
    auto linha = [&](const char* nome, int i) {
        auto* l = fim->adicionar<Rotulo>(QString::fromLatin1(nome));
        l->setGeometria(0, 4 + i * 17, w, 16);
        l->setFonte(fonte(10, true));
        return l;
    };
    RLLabelTOTAL_RECEITAS = linha("RLLabelTOTAL_RECEITAS", 0);
    RLLabelTOTAL_ESTORNOS = linha("RLLabelTOTAL_ESTORNOS", 1);
    RLLabelTOTAL_DESPESAS = linha("RLLabelTOTAL_DESPESAS", 2);
    RLLabelTOTAL_SANGRIAS = linha("RLLabelTOTAL_SANGRIAS", 3);
    RLLabelTROCO = linha("RLLabelTROCO", 4);
    RLLabelEM_CAIXA = linha("RLLabelEM_CAIXA", 5);
}

TFormReportAberturasCaixa::TFormReportAberturasCaixa(QWidget* parent) : TKdPadrao(parent) {
    Relatorio& r = RLReportAberturasCaixa;
    r.pagina().orientacao = Orientacao::Paisagem;
    const double w = preparar(r, QStringLiteral("Aberturas de Caixa"));
    r.setFonteDados(&m_fonte);
    lista(&r, w,
          {{"Data Ab.", "DATA_ABERTURA", 0.1},
           {"Hora Ab.", "HORA_ABERTURA", 0.09},
           {"Despesas", "DESPESAS", 0.1, kValor},
           {"Data Fech.", "DATA_FECHAMENTO", 0.1},
           {"Hora Fech.", "HORA_FECHAMENTO", 0.09},
           {"Receitas", "RECEITAS", 0.1, kValor},
           {"Saldo", "SALDO", 0.1, kValor},
           {"Saldo Calc.", "SALDO_CALCULADO", 0.1, kValor},
           {"Usuário", "USUARIO", 0.22}});
}

TFormReportBalanco::TFormReportBalanco(QWidget* parent) : TKdPadrao(parent) {
    Relatorio& r = RLReportBalanco;
    const double w = preparar(r, QStringLiteral("Balanco"));
    Banda* cab = r.adicionarBanda(TipoBanda::Titulo, 40, QStringLiteral("RLBandPeriodo"));
    RLLabelPeriodo = rotulo(cab, QString(), 0, w, 10, false, QStringLiteral("RLLabelPeriodo"));
    RLLabelSaldo = cab->adicionar<Rotulo>(QStringLiteral("RLLabelSaldo"));
    RLLabelSaldo->setGeometria(0, 20, w, 18);
    RLLabelSaldo->setFonte(fonte(10, true));
    SubDetalhe* rec = r.adicionarSubDetalhe(QStringLiteral("Receitas"));
    rec->setFonteDados(&m_receitas);
    lista(rec, w,
          {{"Data", "DATA", 0.1},
           {"Hora", "HORA", 0.1},
           {"Descrição", "DESCR", 0.3},
           {"Valor", "TOTAL", 0.12, kValor},
           {"Cliente", "CLIENTE", 0.3},
           {"Parcela", "PARCELA_MARCA", 0.08}},
          QStringLiteral("Receitas"));
    total(rec, w, "TOTAL");
    SubDetalhe* est = r.adicionarSubDetalhe(QStringLiteral("Estornos"));
    est->setFonteDados(&m_estornos);
    lista(est, w,
          {{"Data", "DATA", 0.1},
           {"Hora", "HORA", 0.1},
           {"Descrição", "DESCR", 0.6},
           {"Valor", "TOTAL", 0.2, kValor}},
          QStringLiteral("Estornos"));
    total(est, w, "TOTAL");
    SubDetalhe* desp = r.adicionarSubDetalhe(QStringLiteral("Despesas"));
    desp->setFonteDados(&m_despesas);
    lista(desp, w,
          {{"Data", "DATA", 0.1},
           {"Hora", "HORA", 0.1},
           {"Descrição", "DESCR", 0.6},
           {"Valor", "VALOR", 0.2, kValor}},
          QStringLiteral("Despesas"));
    total(desp, w, "VALOR");
    // The instalment column shows a tick for a payment that settled an instalment.
    if (auto* p = rec->controle<CampoDados>(QStringLiteral("PARCELA_MARCA"))) {
        p->setCampo(QStringLiteral("PARCELA"));
        p->antesImprimir = [rec](Controle&, QString& t, bool&) {
            t = rec->valorCampo(QStringLiteral("PARCELA")).toBool() ? QStringLiteral("✓") : QString();
        };
    }
}

TFormReportDespesas::TFormReportDespesas(QWidget* parent) : TKdPadrao(parent) {
    Relatorio& r = RLReportDespesas;
    const double w = preparar(r, QStringLiteral("Despesas"));
    r.setFonteDados(&m_fonte);
    lista(&r, w,
          {{"Data", "DATA", 0.1},
           {"Hora", "HORA", 0.1},
           {"Grupo", "GRUPO", 0.25},
           {"Descrição", "DESCR", 0.4},
           {"Valor", "VALOR", 0.15, kValor}});
    total(&r, w, "VALOR");
}
