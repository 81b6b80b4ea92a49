#include "sales/financeiro/ui/UnitReportFinanceiro.h"

#include "platform/report/Banda.h"
#include "platform/report/Secao.h"

using namespace relatorio;

namespace {

using kdrel::TColuna;

// A list in a section: its optional heading, the column heads and the detail band, whose rows alternate
// their colour.
Banda* lista(Secao* s, double w, const QList<TColuna>& colunas, const QString& nome,
             const QString& titulo = {}) {
    if (!titulo.isEmpty())
        kdrel::NovoRotulo(s->adicionarBanda(TipoBanda::CabecalhoColuna, 20), titulo, 0, 1, w, 10, true);
    kdrel::Cabecalhos(s->adicionarBanda(TipoBanda::CabecalhoColuna, 16), w, colunas);
    return kdrel::Detalhe(s, w, colunas, nome);
}

// "Total: R$ " + the sum of a field, in the section's summary.
void total(Secao* s, double w, const char* campo) {
    kdrel::Soma(s->adicionarBanda(TipoBanda::Resumo, 22), QString::fromLatin1(campo),
                QStringLiteral("Total: R$ "), w - 200, 3, 200);
}

const char* const kValor = kdrel::kMoeda;

} // namespace

TFormReportAberturaCaixaDetalhada::TFormReportAberturaCaixaDetalhada(QWidget* parent) : TKdPadrao(parent) {
    Relatorio& r = RLReportAberturaCaixaDetalhada;
    const double w = kdrel::PrepararRelatorio(r, QStringLiteral("Abertura de Caixa Detalhada"));
    const QList<TColuna> colunas = {
        {"Data", "DATA", 0.15}, {"Hora", "HORA", 0.15}, {"Descrição", "DESCR", 0.5}};
    SubDetalhe* rec = r.adicionarSubDetalhe(QStringLiteral("RECEITAS"));
    rec->setFonteDados(&m_receitas);
    kdrel::NovoRotulo(rec->adicionarBanda(TipoBanda::CabecalhoColuna, 20), QStringLiteral("RECEITAS"), 0, 1,
                      w, 10, true);
    Grupo* g = rec->adicionarGrupo(QStringLiteral("ID_FORMA_PAGAMENTO"));
    // Each group is the receipts of one payment form, headed by the form's name.
    auto* forma = g->adicionarCabecalho(18)->adicionar<CampoDados>(QStringLiteral("RLDBTextFORMA_PAGAMENTO"));
    forma->setCampo(QStringLiteral("FORMA_PAGAMENTO"));
    forma->setGeometria(0, 1, w, 16);
    forma->setFonte(kdrel::Fonte(8, true));
    kdrel::Soma(g->adicionarRodape(20), QStringLiteral("TOTAL"), QStringLiteral("Total: R$ "), w - 200, 2,
                200);
    kdrel::Cabecalhos(rec->adicionarBanda(TipoBanda::CabecalhoColuna, 16), w,
                      colunas + QList<TColuna>{{"Valor", "TOTAL", 0.2, kValor}});
    kdrel::Detalhe(rec, w, colunas + QList<TColuna>{{"Valor", "TOTAL", 0.2, kValor}},
                   QStringLiteral("RLBandDetailReceitas"));
    SubDetalhe* est = r.adicionarSubDetalhe(QStringLiteral("ESTORNOS"));
    est->setFonteDados(&m_estornos);
    lista(est, w, colunas + QList<TColuna>{{"Valor", "TOTAL", 0.2, kValor}},
          QStringLiteral("RLBandDetailEstornos"), QStringLiteral("ESTORNOS"));
    SubDetalhe* desp = r.adicionarSubDetalhe(QStringLiteral("DESPESAS"));
    desp->setFonteDados(&m_despesas);
    lista(desp, w, colunas + QList<TColuna>{{"Valor", "VALOR", 0.2, kValor}},
          QStringLiteral("RLBandDetailDespesas"), QStringLiteral("DESPESAS"));
    SubDetalhe* sang = r.adicionarSubDetalhe(QStringLiteral("SANGRIAS"));
    sang->setFonteDados(&m_sangrias);
    lista(sang, w, colunas + QList<TColuna>{{"Valor", "VALOR", 0.2, kValor}},
          QStringLiteral("RLBandDetailSangrias"), QStringLiteral("SANGRIAS"));
    Banda* fim = r.adicionarBanda(TipoBanda::Resumo, 110, QStringLiteral("RLBandTotais"));
    auto linha = [&](const char* nome, int i) {
        auto* l = fim->adicionar<Rotulo>(QString::fromLatin1(nome));
        l->setGeometria(0, 4 + i * 17, w, 16);
        l->setFonte(kdrel::Fonte(10, true));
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
    const double w = kdrel::PrepararRelatorio(r, QStringLiteral("Aberturas de Caixa"));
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
           {"Usuário", "USUARIO", 0.22}},
          QStringLiteral("RLBandDados"));
}

TFormReportBalanco::TFormReportBalanco(QWidget* parent) : TKdPadrao(parent) {
    Relatorio& r = RLReportBalanco;
    const double w = kdrel::PrepararRelatorio(r, QStringLiteral("Balanco"));
    Banda* cab = r.adicionarBanda(TipoBanda::Titulo, 40, QStringLiteral("RLBandPeriodo"));
    RLLabelPeriodo = kdrel::NovoRotulo(cab, QString(), 0, 1, w, 10, false, QStringLiteral("RLLabelPeriodo"));
    RLLabelSaldo = kdrel::NovoRotulo(cab, QString(), 0, 20, w, 10, true, QStringLiteral("RLLabelSaldo"));
    SubDetalhe* rec = r.adicionarSubDetalhe(QStringLiteral("Receitas"));
    rec->setFonteDados(&m_receitas);
    lista(rec, w,
          {{"Data", "DATA", 0.1},
           {"Hora", "HORA", 0.1},
           {"Descrição", "DESCR", 0.3},
           {"Valor", "TOTAL", 0.12, kValor},
           {"Cliente", "CLIENTE", 0.3},
           {"Parcela", "PARCELA", 0.08}},
          QStringLiteral("RLBandDetailReceitas"), QStringLiteral("Receitas"));
    total(rec, w, "TOTAL");
    SubDetalhe* est = r.adicionarSubDetalhe(QStringLiteral("Estornos"));
    est->setFonteDados(&m_estornos);
    lista(est, w,
          {{"Data", "DATA", 0.1},
           {"Hora", "HORA", 0.1},
           {"Descrição", "DESCR", 0.6},
           {"Valor", "TOTAL", 0.2, kValor}},
          QStringLiteral("RLBandDetailEstornos"), QStringLiteral("Estornos"));
    total(est, w, "TOTAL");
    SubDetalhe* desp = r.adicionarSubDetalhe(QStringLiteral("Despesas"));
    desp->setFonteDados(&m_despesas);
    lista(desp, w,
          {{"Data", "DATA", 0.1},
           {"Hora", "HORA", 0.1},
           {"Descrição", "DESCR", 0.6},
           {"Valor", "VALOR", 0.2, kValor}},
          QStringLiteral("RLBandDetailDespesas"), QStringLiteral("Despesas"));
    total(desp, w, "VALOR");
    // The instalment column shows a tick for a payment that settled an instalment.
    rec->controle<CampoDados>(QStringLiteral("RLDBTextPARCELA"))->antesImprimir = [rec](Controle&, QString& t,
                                                                                        bool&) {
        t = rec->valorCampo(QStringLiteral("PARCELA")).toBool() ? QStringLiteral("✓") : QString();
    };
}

TFormReportDespesas::TFormReportDespesas(QWidget* parent) : TKdPadrao(parent) {
    Relatorio& r = RLReportDespesas;
    const double w = kdrel::PrepararRelatorio(r, QStringLiteral("Despesas"));
    r.setFonteDados(&m_fonte);
    lista(&r, w,
          {{"Data", "DATA", 0.1},
           {"Hora", "HORA", 0.1},
           {"Grupo", "GRUPO", 0.25},
           {"Descrição", "DESCR", 0.4},
           {"Valor", "VALOR", 0.15, kValor}},
          QStringLiteral("RLBandDados"));
    total(&r, w, "VALOR");
}
