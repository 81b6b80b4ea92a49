/*
 * Lays out the voiding report in portrait: a boxed title, one detail band with the voiding data
 * and a page footer. The constructor builds the bands and controls once and keeps pointers to the
 * controls whose text may change. Callbacks registered on the report and its bands then fill those
 * controls from the voiding answer and the component just before printing. Layout and data are
 * thus separate steps, and the callbacks rely on the layout having run.
 */
#include "dfe_reports/cte/McCTeDAInutRLRetrato.h"

#include "dfe_reports/cte/CTeLayoutRL.h"
#include "platform/dfeutil/McDateTime.h"

namespace cte {

using namespace relatorio;
namespace lay = cte::layout;

namespace {

const double kLinha = 34; // one boxed row

} // namespace

// Non-owning pointers to controls that belong to the report's bands. They are null until montar
// has run and must not be deleted here.
struct TfrmCTeDAInutRLRetrato::Campos {
    Rotulo *rllOrgao = nullptr, *rllTipoAmbiente = nullptr, *rllAno = nullptr, *rllModelo = nullptr,
           *rllSerie = nullptr, *rllNumeracao = nullptr, *rllStatus = nullptr, *rllProtocolo = nullptr;
    relatorio::Memo* rlmJustificativa = nullptr;
    Rotulo *rllDataHoraImpressao = nullptr, *rllblSistema = nullptr;
};

TfrmCTeDAInutRLRetrato::TfrmCTeDAInutRLRetrato(TMcDFeReport& componente, TinutCTe& inutilizacao)
    : TfrmCTeDAInutRL(componente, inutilizacao), m_c(std::make_unique<Campos>()) {
    montar();
    // The callback captures this, so the form must stay at one address for as long as the report
    // can print.
    m_relatorio->antesImprimirRelatorio = [this](Relatorio&, bool&) { RLInutBeforePrint(); };
}

// Defined here, where Campos is a complete type, because the unique_ptr needs that to delete it.
TfrmCTeDAInutRLRetrato::~TfrmCTeDAInutRLRetrato() = default;

// Has the signature of the base's Fabrica, so it can be passed straight to Imprimir or SalvarPDF.
std::unique_ptr<TfrmCTeDAInutRL> TfrmCTeDAInutRLRetrato::Criar(TMcDFeReport& componente,
                                                               TinutCTe& inutilizacao) {
    return std::make_unique<TfrmCTeDAInutRLRetrato>(componente, inutilizacao);
}

// Meant to run once per form, from the constructor: each call adds another set of bands to the
// report.
void TfrmCTeDAInutRLRetrato::montar() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const double w = r.larguraUtil();
    const QFont fLegenda = lay::Times(5);
    const QFont fValor = lay::Times(10);

    // The three title lines end at 24, 40 and 56, which leaves 4 units before the bottom border of
    // the 60-unit band.
    Banda* t = r.adicionarBanda(TipoBanda::Titulo, 60, QStringLiteral("rlb_01_Titulo"));
    t->bordas().todas(true);
    lay::Rotulo(t, QStringLiteral("rllTitulo"), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA CT-E"), 4, 4,
                w - 8, 20, lay::Times(12, true), AlinhamentoTexto::Centro);
    lay::Rotulo(t, {},
                QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."), 4,
                26, w - 8, 14, fValor, AlinhamentoTexto::Centro);
    lay::Rotulo(t, {}, QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), 4, 42,
                w - 8, 14, fValor, AlinhamentoTexto::Centro);

    // The height is 22 for the heading, three rows of 34 and 40 for the justification, 164 in all.
    // Adding a row means raising the factor 3 too, or the justification leaves the box.
    Banda* b =
        r.adicionarBanda(TipoBanda::Detalhe, 22 + 3 * kLinha + 40, QStringLiteral("rlb_03_Inutilizacao"));
    b->bordas().todas(true);
    lay::Rotulo(b, {}, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), 4, 4, w - 8, 16, lay::Times(10, true),
                AlinhamentoTexto::Centro);
    const auto celula = [&](const QString& nome, const QString& legenda, double x, double y, double cw) {
        return lay::Celula(b, nome, legenda, x, y, cw, kLinha, fLegenda, fValor);
    };
    double y = 22;
    // Rows are split in quarters, and the last cell of a row takes what remains of the width so
    // that it ends at the right border. With w = 720, q is 180 and the number range starts at 540
    // and is 180 wide.
    const double q = w / 4;
    c.rllOrgao = celula(QStringLiteral("rllOrgao"), QStringLiteral("ORGÃO"), 0, y, q);
    c.rllTipoAmbiente = celula(QStringLiteral("rllTipoAmbiente"), QStringLiteral("AMBIENTE"), q, y, w - q);
    y += kLinha;
    c.rllAno = celula(QStringLiteral("rllAno"), QStringLiteral("ANO"), 0, y, q);
    c.rllModelo = celula(QStringLiteral("rllModelo"), QStringLiteral("MODELO"), q, y, q);
    c.rllSerie = celula(QStringLiteral("rllSerie"), QStringLiteral("SÉRIE"), 2 * q, y, q);
    c.rllNumeracao =
        celula(QStringLiteral("rllNumeracao"), QStringLiteral("NÚMERAÇÃO INUTILIZADA"), 3 * q, y, w - 3 * q);
    y += kLinha;
    c.rllStatus = celula(QStringLiteral("rllStatus"), QStringLiteral("STATUS"), 0, y, w / 2);
    c.rllProtocolo = celula(QStringLiteral("rllProtocolo"), QStringLiteral("Nº PROTOCOLO"), w / 2, y, w / 2);
    // After three rows y is 22 + 102 = 124, so the caption starts at 126 and the memo runs from
    // 138 to 156 within the 164-unit band.
    y += kLinha;
    lay::Rotulo(b, {}, QStringLiteral("JUSTIFICATIVA"), 3, y + 2, w - 6, 10, fLegenda);
    c.rlmJustificativa = lay::Memo(b, QStringLiteral("rlmJustificativa"), 3, y + 14, w - 6, 18, fValor);
    // The memo starts with a height of only 18, so a long justification needs it to grow.
    c.rlmJustificativa->setCresce(true);
    // The callback leaves the print flag untouched, so it only fills the band and cannot suppress
    // it.
    b->antesImprimir = [this](Banda&, bool&) { rlb_03_InutilizacaoBeforePrint(); };

    Banda* f = r.adicionarBanda(TipoBanda::RodapePagina, 16, QStringLiteral("rlb_07_Rodape"));
    f->bordas().topo = true;
    c.rllDataHoraImpressao =
        lay::Rotulo(f, QStringLiteral("rllDataHoraImpressao"), QStringLiteral("DATA E HORA DA IMPRESSÃO: "),
                    0, 3, w / 2, 12, lay::Times(6));
    c.rllblSistema = lay::Rotulo(f, QStringLiteral("rllblSistema"), TMcDFeReport::SistemaPadrao(), w / 2, 3,
                                 w / 2, 12, lay::Times(6), AlinhamentoTexto::Direita);
    f->antesImprimir = [this](Banda&, bool&) { rlb_07_RodapeBeforePrint(); };
}

void TfrmCTeDAInutRLRetrato::RLInutBeforePrint() {
    m_relatorio->setTitulo(QStringLiteral("Inutilização"));
}

void TfrmCTeDAInutRLRetrato::rlb_03_InutilizacaoBeforePrint() {
    Campos& c = *m_c;
    // The printed values come from the authority's answer, except the environment, which is read
    // from the voiding request itself.
    const TRetInutCTe& a = FInutCTe.RetInutCTe();
    c.rllOrgao->setTexto(QString::number(a.cUF));
    // Any environment other than production is labelled as having no fiscal value.
    c.rllTipoAmbiente->setTexto(FInutCTe.tpAmb == TMcTipoAmbiente::taProducao
                                    ? QStringLiteral("PRODUÇÃO")
                                    : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    c.rllAno->setTexto(QString::number(a.ano));
    c.rllModelo->setTexto(QString::number(a.modelo));
    c.rllSerie->setTexto(QString::number(a.serie));
    // Both ends are printed even when they are equal: 10 and 15 give "10 a 15", a single number 7
    // gives "7 a 7".
    c.rllNumeracao->setTexto(QString::number(a.nCTIni) + QStringLiteral(" a ") + QString::number(a.nCTFin));
    c.rllStatus->setTexto(QString::number(a.cStat) + QStringLiteral(" - ") + a.xMotivo);
    // An answer without a receipt moment prints none: the type's zero date is no moment the authority gave.
    c.rllProtocolo->setTexto(DataVazia(a.dhRecbto) ? a.nProt
                                                   : a.nProt + u' ' + DataHoraParaTextoBR(a.dhRecbto));
    c.rlmJustificativa->setTexto(a.xJust);
}

void TfrmCTeDAInutRLRetrato::rlb_07_RodapeBeforePrint() {
    // With both names empty, the default system text set in montar stays. Otherwise it is
    // replaced, so "ERP" and "ana" give "ERP - ana".
    if (!FComponente.Sistema.isEmpty() || !FComponente.Usuario.isEmpty())
        m_c->rllblSistema->setTexto(FComponente.Sistema + QStringLiteral(" - ") + FComponente.Usuario);
}

} // namespace cte
