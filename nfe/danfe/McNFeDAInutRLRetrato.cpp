/*
 * Lays out and fills the portrait voided-range report in two steps. The constructor builds bands
 * and empty labels and keeps pointers to those that receive data; the report's before-print hook
 * then writes the values into them. Values come from the authority's answer held by the request,
 * with the request's own justification as the fallback. Because the fill step uses the stored
 * pointers unchecked, the layout step has to come first.
 */
#include "nfe/danfe/McNFeDAInutRLRetrato.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McStrUtil.h"

namespace nfe {

using namespace relatorio;

namespace {

const double kLinha = 34; // one boxed row

} // namespace

// Pointers to the controls that the fill step writes. The bands own the controls, so nothing here
// is deleted, and the pointers are good only while the report lives.
struct TfrmNFeDAInutRLRetrato::Campos {
    Rotulo *rllOrgao = nullptr, *rllTipoAmbiente = nullptr, *rllAno = nullptr, *rllModelo = nullptr,
           *rllSerie = nullptr, *rllNumeracao = nullptr, *rllStatus = nullptr, *rllProtocolo = nullptr;
    Memo* rllJustificativa = nullptr;
    Rotulo *rllDataHoraImpressao = nullptr, *rllblSistema = nullptr;
};

// The hook captures this, which holds because the form owns the report and the report cannot
// outlive it. It is installed after montar, when the pointers it needs are set.
TfrmNFeDAInutRLRetrato::TfrmNFeDAInutRLRetrato(TMcNFeDANFeRL& componente, TinutNFe& inutilizacao)
    : TfrmNFeDAInutRL(componente, inutilizacao), m_c(std::make_unique<Campos>()) {
    montar();
    m_relatorio->antesImprimirRelatorio = [this](Relatorio&, bool&) { RLInutBeforePrint(); };
}

// Defined here because destroying the unique_ptr needs the complete Campos, which the header only
// declares.
TfrmNFeDAInutRLRetrato::~TfrmNFeDAInutRLRetrato() = default;

// Has the signature of Fabrica, so it can be passed as the layout argument of Imprimir and
// SalvarPDF.
std::unique_ptr<TfrmNFeDAInutRL> TfrmNFeDAInutRLRetrato::Criar(TMcNFeDANFeRL& componente,
                                                               TinutNFe& inutilizacao) {
    return std::make_unique<TfrmNFeDAInutRLRetrato>(componente, inutilizacao);
}

void TfrmNFeDAInutRLRetrato::montar() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    // Margins come before the width is read: the columns below are all derived from larguraUtil,
    // and a later change of margin does not move them.
    TDFeReportFortes::AjustarMargem(r, FComponente);
    const double w = r.larguraUtil();
    const QFont fLegenda = danfe::TimesRL(5);
    const QFont fValor = danfe::TimesRL(10);

    Banda* t = r.adicionarBanda(TipoBanda::Titulo, 60, QStringLiteral("rlb_01_Titulo"));
    t->bordas().todas(true);
    danfe::RotuloRL(t, QStringLiteral("rllLinha1"), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), 4, 4,
                    w - 8, 20, danfe::TimesRL(12, true), AlinhamentoTexto::Centro);
    danfe::RotuloRL(t, QStringLiteral("rllLinha2"),
                    QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."),
                    4, 26, w - 8, 14, fValor, AlinhamentoTexto::Centro);
    danfe::RotuloRL(t, QStringLiteral("rllLinha3"),
                    QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), 4, 42, w - 8,
                    14, fValor, AlinhamentoTexto::Centro);

    // The height is 22 for the heading, 3 * 34 = 102 for the boxed rows and 40 for the
    // justification, 164 in all. The rows end at 124; the justification's legend starts at 126 and
    // its text at 138. A change to kLinha or to the number of rows must keep this sum in step.
    Banda* b =
        r.adicionarBanda(TipoBanda::Titulo, 22 + 3 * kLinha + 40, QStringLiteral("rlb_03_Inutilizacao"));
    b->bordas().todas(true);
    // A long justification goes on over the next pages, its frame with it, above the footer.
    b->setPodeDividir(true);
    danfe::RotuloRL(b, QStringLiteral("rllTituloEvento"), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), 4, 4,
                    w - 8, 16, danfe::TimesRL(10, true), AlinhamentoTexto::Centro);
    // Draws one boxed cell and returns its still empty value label. Inside the 34 high frame the
    // legend takes 1 to 11 and the value 13 to 31, so the two do not overlap. The 3 pixel inset on
    // both sides is why the inner width is cw - 6.
    const auto celula = [&](const QString& nome, const QString& legenda, double x, double y, double cw,
                            bool negrito = false) {
        Desenho* d = b->adicionar<Desenho>();
        d->setForma(FormaDesenho::Retangulo);
        d->setGeometria(x, y, cw, kLinha);
        danfe::RotuloRL(b, {}, legenda, x + 3, y + 1, cw - 6, 10, fLegenda);
        Rotulo* v = danfe::RotuloRL(b, nome, {}, x + 3, y + 13, cw - 6, 18, danfe::TimesRL(10, negrito));
        danfe::CaberNaCaixa(v);
        return v;
    };
    double y = 22;
    const double q = w / 4;
    c.rllOrgao = celula(QStringLiteral("rllOrgao"), QStringLiteral("ORGÃO"), 0, y, q);
    // Takes the three columns left beside the first cell: with w = 700, q is 175 and this cell is
    // 525 wide. The room is needed for the long homologation text.
    c.rllTipoAmbiente =
        celula(QStringLiteral("rllTipoAmbiente"), QStringLiteral("AMBIENTE"), q, y, w - q, true);
    y += kLinha;
    c.rllAno = celula(QStringLiteral("rllAno"), QStringLiteral("ANO"), 0, y, q);
    c.rllModelo = celula(QStringLiteral("rllModelo"), QStringLiteral("MODELO"), q, y, q);
    c.rllSerie = celula(QStringLiteral("rllSerie"), QStringLiteral("SÉRIE"), 2 * q, y, q);
    // Takes what is left of the width instead of q, so the row ends exactly at the right edge.
    c.rllNumeracao =
        celula(QStringLiteral("rllNumeracao"), QStringLiteral("NÚMERAÇÃO INUTILIZADA"), 3 * q, y, w - 3 * q);
    y += kLinha;
    c.rllStatus = celula(QStringLiteral("rllStatus"), QStringLiteral("STATUS"), 0, y, w / 2);
    c.rllProtocolo = celula(QStringLiteral("rllProtocolo"), QStringLiteral("Nº PROTOCOLO"), w / 2, y, w / 2);
    y += kLinha;
    danfe::RotuloRL(b, {}, QStringLiteral("JUSTIFICATIVA"), 3, y + 2, w - 6, 10, fLegenda);
    c.rllJustificativa = b->adicionar<Memo>(QStringLiteral("rllJustificativa"));
    // 18 is only the starting height, one line of text; the memo wraps and grows with the
    // justification.
    c.rllJustificativa->setGeometria(3, y + 14, w - 6, 18);
    c.rllJustificativa->setFonte(fValor);
    c.rllJustificativa->setCresce(true);
    c.rllJustificativa->setQuebraAutomatica(true);

    // Both footer labels start empty and are filled at print time, each on its own half of the
    // width.
    Banda* f = r.adicionarBanda(TipoBanda::RodapePagina, 16, QStringLiteral("rlb_07_Rodape"));
    f->bordas().topo = true;
    c.rllDataHoraImpressao =
        danfe::RotuloRL(f, QStringLiteral("rllDataHoraImpressao"), {}, 0, 3, w / 2, 12, danfe::TimesRL(6));
    c.rllblSistema = danfe::RotuloRL(f, QStringLiteral("rllblSistema"), {}, w / 2, 3, w / 2, 12,
                                     danfe::TimesRL(6), AlinhamentoTexto::Direita);
}

// Only sistema is trimmed: " Loja " with "ana" gives "Loja - ana", while a usuario made of spaces
// still counts as filled.
QString TfrmNFeDAInutRLRetrato::TextoSistema(const QString& sistema, const QString& usuario) {
    QString texto = TrimMc(sistema);
    if (!usuario.isEmpty())
        texto = texto.isEmpty() ? usuario : texto + QStringLiteral(" - ") + usuario;
    return texto.isEmpty() ? TMcDFeReport::SistemaPadrao() : texto;
}

// Called by the report just before it prints. It sets the texts outright and appends to none, so
// running it again gives the same result for the same data, apart from the print time.
void TfrmNFeDAInutRLRetrato::RLInutBeforePrint() {
    Campos& c = *m_c;
    TDFeReportFortes::AjustarMargem(*m_relatorio, FComponente);
    m_fontes.Aplicar(*m_relatorio, FComponente.Fonte().Nome);

    const TRetInutNFe& a = FInutNFe.RetInutNFe();
    m_relatorio->setTitulo(QStringLiteral("Inutilização"));
    c.rllOrgao->setTexto(QString::number(a.cUF));
    // Any environment other than production prints the no-fiscal-value text, so an unexpected
    // value is not shown as production.
    c.rllTipoAmbiente->setTexto(a.tpAmb == TMcTipoAmbiente::taProducao
                                    ? QStringLiteral("PRODUÇÃO")
                                    : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    c.rllAno->setTexto(QString::number(a.ano));
    c.rllModelo->setTexto(QString::number(a.Modelo));
    c.rllSerie->setTexto(QString::number(a.Serie));
    // Both ends are printed even when they are equal: 10 to 15 reads "10 a 15", and a single
    // number reads "10 a 10".
    c.rllNumeracao->setTexto(QString::number(a.nNFIni) + QStringLiteral(" a ") + QString::number(a.nNFFin));
    c.rllStatus->setTexto(QString::number(a.cStat) + QStringLiteral(" - ") + a.xMotivo);
    // An answer without a receipt moment prints none: the type's zero date is no moment the authority gave.
    c.rllProtocolo->setTexto(
        DataVazia(a.dhRecbto)
            ? a.nProt
            : a.nProt + u' ' +
                  DateTimeToQDateTime(a.dhRecbto).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    // The authority's answer carries no justification: the request it answers does.
    QString justificativa = a.xJust.isEmpty() ? FInutNFe.xJust : a.xJust;
    // The justification may carry the component's line-break marker; with "|" as the marker, "a|b"
    // prints on two lines. The test for empty matters because QString::replace with an empty
    // search text would insert a line break around every character.
    const QString marcador = FComponente.SeparadorDeLinha();
    if (!marcador.isEmpty())
        justificativa.replace(marcador, QStringLiteral("\n"));
    c.rllJustificativa->setTexto(justificativa);
    // This is the moment of printing, not the authority's, so a reprint shows a new time.
    c.rllDataHoraImpressao->setTexto(
        QStringLiteral("DATA E HORA DA IMPRESSÃO: ") +
        Relogio::atual().agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    c.rllblSistema->setTexto(TextoSistema(FComponente.Sistema, FComponente.Usuario));
}

} // namespace nfe
