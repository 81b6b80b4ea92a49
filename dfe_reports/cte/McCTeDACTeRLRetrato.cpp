/*
 * Lays out and fills the portrait A4 DACTE. The constructor only sets the page and the report's
 * handlers; when the report runs, RLCTeBeforePrint has montar create the bands once, then resets
 * the row counters and sets heights and visibility for the CT-e at hand. While pages are made, the
 * bands' before-print handlers fill labels and may refuse a band. Campos ties both halves
 * together: controls and bands are registered there by name, or kept as pointers, and looked up
 * again at print time, so the names used in both places must match.
 */
#include "dfe_reports/cte/McCTeDACTeRLRetrato.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/cte/McCTeDACTeRLRetratoCampos.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"
#include "platform/report/Formatacao.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace cte {

using namespace relatorio;
using namespace dacte;

namespace {

// Where the header's document identification starts, right of the issuer's box.
constexpr double kIdentificacao = 320;

// The address of the national CT-e portal printed under the key.
const QString kPortalCTe = QStringLiteral("www.cte.fazenda.gov.br/portal");

// Shared by the three receipt stubs, so a change shows in the barcode, standard and air ones
// alike. Their memos have fixed places, the narrowest being 200 wide and 30 high.
const QString kDeclaracao =
    QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO ESTADO "
                   "PELO QUE DOU POR CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE");

// Used only in the air stub, at 5 points in a memo 38 high; a longer text needs that memo and the
// stub's height of 116 enlarged together.
const QString kTextoAereo = QStringLiteral(
    "O Transporte coberto por este conhecimento se rege pelo código Brasileiro de Aeronáutica (Lei 7.565 de "
    "19/12/1986), especificamente pelas regras relativas a responsabilidade Civil prevista nos artigos 193, "
    "241, 244, 262 e 264, de cujo teor o Expedidor / Remetente declara concordar e ter plena ciência. O "
    "Expedidor / Remetente aceita como corretas todas as especificações impressas, manuscritas, "
    "datilografadas ou carimbadas neste conhecimento, certificando que os artigos perigosos descritos pela "
    "regulamentação da I.C.A.O. foram devidamente informados e acondicionados para transporte Aéreo.");

} // namespace

// No band is created here, because their width depends on margins that are known only when the
// report runs. The handlers capture this, so the form must stay at its address and live as long as
// its report is used.
TfrmDACTeRLRetrato::TfrmDACTeRLRetrato(TMcCTeDACTeRL& componente, const TCTe& cte)
    : TfrmDACTeRL(componente, cte), m_c(std::make_unique<Campos>()) {
    Relatorio& r = *m_relatorio;
    r.pagina().papel = TamanhoPapel::A4;
    r.pagina().margemSuperior = r.pagina().margemInferior = 7;
    r.pagina().margemEsquerda = r.pagina().margemDireita = 7;
    QFont base(QStringLiteral("Courier New"));
    base.setStyleHint(QFont::Monospace);
    base.setPointSize(7);
    r.setFonte(base);
    r.setTitulo(QStringLiteral("DACT-e Retrato"));
    r.setLegendaVisualizacao(QStringLiteral("DACT-e "));
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { RLCTeBeforePrint(); };
    // One record a page: the first, then one for each page the document rows still need.
    r.aoLerRegistro = [this](int registro) {
        // With no document rows, record 1 still yields one page. From record 2 on, a page follows
        // while FLinhaAtual is below the row count, so whatever prints the rows has to advance
        // FLinhaAtual on each page, or the report would not end.
        return registro == 1 || FLinhaAtual < m_documentos.quantidade();
    };
}

TfrmDACTeRLRetrato::~TfrmDACTeRLRetrato() = default;

// The face of the labels built here, except the document rows and the annulled or replaced keys,
// which use a fixed-width one. The hint picks another sans-serif face where Arial is missing, and
// fractional sizes such as 4.5 are kept.
QFont TfrmDACTeRLRetrato::fonte(double pontos, bool negrito) const {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Counts within this CT-e's own report, not the whole chain, so in a job of several CT-e each one
// has a first page.
bool TfrmDACTeRLRetrato::primeiraPagina() const {
    return m_relatorio->paginaNoRelatorio() <= 1;
}

// A threshold, not an equality: layout 3.00 and later ones give true, 2.00 gives false.
bool TfrmDACTeRLRetrato::versao30() const {
    return FCTe.infCTe.versao >= 3;
}

// Covers both simplified types, the plain one and its substitute, so that callers need not list
// them.
bool TfrmDACTeRLRetrato::simplificado() const {
    return FCTe.ide.tpCTe == TpcteTipoCTe::tcCTeSimp || FCTe.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl;
}

// ---------------------------------------------------------------- building the bands

namespace {

// Bundles the registry and the three faces a build method works with: captions, data and block
// titles, given as 5, 7 and bold 6 points by the montar methods. Each control it makes belongs to
// the band it is added to; the pointers returned and registered only refer to it. The object
// itself lives just as long as one build method runs.
struct Construtor {
    TfrmDACTeRLRetrato::Campos* c;
    QFont legenda, dado, titulo;

    // Only named labels enter c->textos, where c.t and c.set find them at print time; fixed
    // captions pass an empty name. A repeated name would replace the earlier entry and leave that
    // label out of reach, so a name must be used once in the whole form.
    Rotulo* rot(Banda* b, const QString& nome, const QString& texto, double x, double y, double w, double h,
                const QFont& f, AlinhamentoTexto a = AlinhamentoTexto::Esquerda) const {
        auto* r = b->adicionar<Rotulo>(nome);
        r->setGeometria(x, y, w, h);
        r->setFonte(f);
        r->setTexto(texto);
        r->setAlinhamentoTexto(a);
        // Fits the text on one line. A caller that has room for more calls NaCelula again on the
        // result.
        transporte::NaCelula(*r, false);
        if (!nome.isEmpty())
            c->textos.insert(nome, r);
        return r;
    }
    // Unlike rot, applies no fitting: a caller whose text must keep to its box calls NaCelula or
    // turns growth off itself.
    Memo* memo(Banda* b, const QString& nome, double x, double y, double w, double h, const QFont& f) const {
        auto* m = b->adicionar<Memo>(nome);
        m->setGeometria(x, y, w, h);
        m->setFonte(f);
        if (!nome.isEmpty())
            c->textos.insert(nome, m);
        return m;
    }
    // Frames and lines are created without a name, so a caller that has to move, hide or resize
    // one later must keep the returned pointer in Campos.
    Desenho* caixa(Banda* b, double x, double y, double w, double h) const {
        auto* d = b->adicionar<Desenho>();
        d->setForma(FormaDesenho::Retangulo);
        d->setGeometria(x, y, w, h);
        return d;
    }
    Desenho* linhaV(Banda* b, double x, double y, double h) const {
        auto* d = b->adicionar<Desenho>();
        d->setForma(FormaDesenho::LinhaVertical);
        d->setGeometria(x, y, 1, h);
        return d;
    }
    Desenho* linhaH(Banda* b, double x, double y, double w) const {
        auto* d = b->adicionar<Desenho>();
        d->setForma(FormaDesenho::LinhaHorizontal);
        d->setGeometria(x, y, w, 1);
        return d;
    }
    // A caption over its value.
    Rotulo* campo(Banda* b, const QString& nome, const QString& legendaTexto, double x, double y, double w,
                  AlinhamentoTexto a = AlinhamentoTexto::Esquerda) const {
        // The caption runs from y + 1 to y + 9 and the value from y + 10 to y + 21, so a frame 22
        // high holds the pair. With an empty nome the value label stays blank and unregistered, as
        // in the barcode stub's fields for handwriting.
        rot(b, {}, legendaTexto, x + 2, y + 1, w - 4, 8, legenda, a);
        return rot(b, nome, {}, x + 2, y + 10, w - 4, 11, dado, a);
    }
    // A party block: name, two address lines, municipality and CEP, CNPJ/CPF and registration, country
    // and telephone.
    void parte(Banda* b, const QString& sufixo, const QString& tituloBloco, double x, double y, double w,
               bool umEndereco, const QString& pais = QStringLiteral("PAÍS")) const {
        // Six text rows in a frame 66 high, with the main captions at x + 2 and their values from
        // x + 72. sufixo keeps the blocks apart in the registry: Remet gives rllRazaoRemet and
        // rllCnpjRemet. The address is one label, or two whose names end in 1 and 2, so whoever
        // fills the block must know which form was built. On a page 740 wide a block takes 370,
        // and its registration and telephone captions start 185 from its left edge.
        caixa(b, x, y, w, 66);
        rot(b, {}, tituloBloco, x + 2, y + 2, 70, 9, legenda);
        rot(b, QStringLiteral("rllRazao") + sufixo, {}, x + 72, y + 1, w - 74, 10, dado);
        rot(b, {}, QStringLiteral("ENDEREÇO"), x + 2, y + 12, 70, 9, legenda);
        if (umEndereco) {
            rot(b, QStringLiteral("rllEndereco") + sufixo, {}, x + 72, y + 11, w - 74, 10, dado);
        } else {
            rot(b, QStringLiteral("rllEndereco") + sufixo + u'1', {}, x + 72, y + 11, w - 74, 10, dado);
            rot(b, QStringLiteral("rllEndereco") + sufixo + u'2', {}, x + 72, y + 21, w - 74, 10, dado);
        }
        rot(b, {}, QStringLiteral("MUNICÍPIO"), x + 2, y + 32, 70, 9, legenda);
        rot(b, QStringLiteral("rllMun") + sufixo, {}, x + 72, y + 31, w - 150, 10, dado);
        rot(b, {}, QStringLiteral("CEP"), x + w - 76, y + 32, 20, 9, legenda);
        rot(b, QStringLiteral("rllCEP") + sufixo, {}, x + w - 56, y + 31, 54, 10, dado);
        rot(b, {}, QStringLiteral("CNPJ/CPF"), x + 2, y + 42, 70, 9, legenda);
        rot(b, QStringLiteral("rllCnpj") + sufixo, {}, x + 72, y + 41, w / 2 - 72, 10, dado);
        rot(b, {}, QStringLiteral("INSCRIÇÃO ESTADUAL"), x + w / 2, y + 42, 80, 9, legenda);
        rot(b, QStringLiteral("rllInscEst") + sufixo, {}, x + w / 2 + 80, y + 41, w / 2 - 82, 10, dado);
        rot(b, {}, pais, x + 2, y + 53, 70, 9, legenda);
        // Down to the frame: a long country takes a second line at the smallest type.
        transporte::NaCelula(
            *rot(b, QStringLiteral("rllPais") + sufixo, {}, x + 72, y + 52, w / 2 - 72, 13, dado));
        rot(b, {}, QStringLiteral("FONE"), x + w / 2, y + 53, 30, 9, legenda);
        rot(b, QStringLiteral("rllFone") + sufixo, {}, x + w / 2 + 30, y + 52, w / 2 - 32, 10, dado);
    }
};

// A band of the first page prints once: on page 1, or at the top of page 2 when page 1 has no room left
// for it; so its handler does not ask for page 1, and a band page 1 cannot hold is not lost.
Banda* NovaBanda(Relatorio& r, TfrmDACTeRLRetrato::Campos& c, const QString& nome, double altura,
                 RegraPagina regra = RegraPagina::SomentePrimeiraPagina) {
    // Every band made here starts as a page header, and the bands are stacked in the order they
    // are created, which makes that order the order on paper. regra says whether a band is offered
    // on the first page only or on every page. The name is the key under which RLCTeBeforePrint
    // finds a band again.
    Banda* b = r.adicionarBanda(TipoBanda::CabecalhoPagina, altura, nome);
    b->setRegraPagina(regra);
    c.bandas.insert(nome, b);
    return b;
}

} // namespace

// Called from RLCTeBeforePrint when the form first runs. The width has to be settled by then,
// since each montar method computes its columns from m_largura; A4 with 7 mm on each side leaves
// 196 mm, about 740 units at 96 per inch.
void TfrmDACTeRLRetrato::montar() {
    // Laid out once the margins of the print are known (the component's on paper and in a file, the
    // design's 7 mm in a stream), with the width the bands really take between them.
    transporte::MontarNaLarguraDaImpressao(FDACTe, *m_relatorio, [this](double largura) {
        m_largura = largura;
        // The order of these calls is the order of the blocks: stubs, header, parties, load,
        // special goods, values, documents and closing blocks. Moving a call moves its block on
        // the page.
        montarCanhotos();
        montarCabecalho();
        montarPartes();
        montarCarga();
        montarEspeciais();
        montarValores();
        montarDocumentos();
        montarFinais();
    });
    // Keeps a second run of the same form from adding every band again.
    m_montado = true;
}

// Builds every kind of stub at once: a dotted cut line, the barcode stub, the standard stub, a
// second cut line and the air stub. Nothing is chosen yet. posicionaCanhoto later shows one of the
// first two stubs and one of the cut lines, and the handlers of the standard and air stubs decide
// by transport mode.
void TfrmDACTeRLRetrato::montarCanhotos() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const Construtor k{&c, fonte(5), fonte(7), fonte(6, true)};
    const double w = m_largura;

    c.divisao = NovaBanda(r, c, QStringLiteral("rlb_DivisaoRecibo"), 12);
    k.linhaH(c.divisao, 0, 6, w)->setCaneta(1, Qt::DotLine);

    // Barcode stub.
    c.reciboBarra = NovaBanda(r, c, QStringLiteral("rlb_01_ReciboBarra"), 65);
    // Kept because posicionaCanhoto changes the band's height between 65 and 85 and must stretch
    // the frame with it, to 2 less than the band.
    c.molduraBarra = k.caixa(c.reciboBarra, 0, 0, w, 63);
    k.memo(c.reciboBarra, QStringLiteral("rlmDeclaracaoBarra"), 4, 3, 200, 30, fonte(5))
        ->setTexto(kDeclaracao);
    // The summary, when shown, under the declaration: the band grows by its room.
    k.memo(c.reciboBarra, QStringLiteral("rlmResumoBarra"), 4, 34, 200, 46, fonte(5))->setVisivel(false);
    // These two fields have no name: their value space stays empty for the receiver to write in.
    k.campo(c.reciboBarra, {}, QStringLiteral("DATA DE RECEBIMENTO"), 206, 2, 100);
    k.campo(c.reciboBarra, {}, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 206, 32, 130);
    c.barrasCanhoto = c.reciboBarra->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarrasCanhoto"));
    c.barrasCanhoto->setTipo(TipoBarras::Code128);
    // Ends at 645, clear of the number column that starts at w - 90, which is 650 on a width of
    // 740.
    c.barrasCanhoto->setGeometria(345, 8, 300, 40);
    k.rot(c.reciboBarra, {}, QStringLiteral("CT-e"), w - 90, 6, 86, 12, fonte(9, true),
          AlinhamentoTexto::Centro);
    k.rot(c.reciboBarra, QStringLiteral("rllNumeroCanhoto"), {}, w - 90, 22, 86, 12, fonte(9, true),
          AlinhamentoTexto::Centro);
    k.rot(c.reciboBarra, QStringLiteral("rllSerieCanhoto"), {}, w - 90, 38, 86, 12, fonte(7),
          AlinhamentoTexto::Centro);

    // Standard stub.
    c.recibo = NovaBanda(r, c, QStringLiteral("rlb_01_Recibo"), 72);
    k.caixa(c.recibo, 0, 0, w, 70);
    k.memo(c.recibo, {}, 4, 2, w - 120, 18, fonte(6, true))->setTexto(kDeclaracao);
    // Two rows of 25 under the declaration's 20 make up the frame's 70. The last 112 on the right
    // belong to the CT-e's series and number, set apart by a vertical line at w - 112.
    k.caixa(c.recibo, 0, 20, w - 112, 25);
    k.caixa(c.recibo, 0, 45, w - 112, 25);
    k.rot(c.recibo, {}, QStringLiteral("NOME"), 4, 22, 60, 8, k.legenda);
    k.rot(c.recibo, {}, QStringLiteral("RG"), 4, 47, 60, 8, k.legenda);
    k.rot(c.recibo, {}, QStringLiteral("ASSINATURA / CARIMBO"), 230, 60, 150, 8, k.legenda,
          AlinhamentoTexto::Centro);
    k.linhaV(c.recibo, 410, 20, 50);
    k.rot(c.recibo, {}, QStringLiteral("SAÍDA DATA/HORA"), 414, 22, 100, 8, k.legenda);
    k.rot(c.recibo, {}, QStringLiteral("__/__/__    __:__"), 414, 32, 100, 10, k.dado);
    k.rot(c.recibo, {}, QStringLiteral("CHEGADA DATA/HORA"), 414, 47, 100, 8, k.legenda);
    k.rot(c.recibo, {}, QStringLiteral("__/__/__    __:__"), 414, 57, 100, 10, k.dado);
    k.rot(c.recibo, {}, QStringLiteral("RESUMO"), 520, 22, 90, 8, k.legenda);
    // Takes what lies between 520 and the line at w - 112, hence w - 632: 108 on a width of 740.
    // The columns left of it are fixed, so a narrower page takes its loss from the summary and the
    // declaration's side alone.
    k.memo(c.recibo, QStringLiteral("rlmResumoCanhoto"), 520, 30, w - 632, 38, fonte(5));
    k.linhaV(c.recibo, w - 112, 0, 70);
    // Named although it starts with a text, because the stub's handler rewrites it for a CT-e OS.
    k.rot(c.recibo, QStringLiteral("rllCanhotoCTe"), QStringLiteral("CT-E"), w - 110, 6, 106, 12,
          fonte(9, true), AlinhamentoTexto::Centro);
    k.rot(c.recibo, {}, QStringLiteral("SÉRIE:"), w - 110, 24, 40, 10, k.legenda);
    k.rot(c.recibo, QStringLiteral("rllSerie2"), {}, w - 70, 22, 66, 12, k.dado);
    k.rot(c.recibo, {}, QStringLiteral("N."), w - 110, 42, 20, 10, k.legenda);
    k.rot(c.recibo, QStringLiteral("rllNumCte2"), {}, w - 90, 40, 86, 12, fonte(7, true));

    // With the stub at the top of the page the cut line goes right below it; the air stub keeps its place
    // after them.
    c.divisaoAbaixo = NovaBanda(r, c, QStringLiteral("rlb_DivisaoReciboAbaixo"), 12);
    k.linhaH(c.divisaoAbaixo, 0, 6, w)->setCaneta(1, Qt::DotLine);

    // Air stub.
    c.reciboAereo = NovaBanda(r, c, QStringLiteral("rlb_01_Recibo_Aereo"), 116);
    k.caixa(c.reciboAereo, 0, 0, w, 114);
    // Pass 0 starts at 0 for the sender's half and pass 1 at w / 2 for the recipient's. i * w / 2
    // is worked out in double, so no fraction is lost.
    for (int i = 0; i < 2; ++i) {
        const double x = i * w / 2;
        k.rot(c.reciboAereo, {},
              i == 0 ? QStringLiteral("EXPEDIDOR / REMETENTE") : QStringLiteral("DESTINATÁRIO / RECEBEDOR"),
              x + 4, 2, 200, 9, k.titulo);
        k.rot(c.reciboAereo, {}, QStringLiteral("NOME"), x + 4, 14, 60, 8, k.legenda);
        k.rot(c.reciboAereo, {}, QStringLiteral("RG"), x + 4, 26, 60, 8, k.legenda);
        k.rot(c.reciboAereo, {}, QStringLiteral("ASSINATURA"), x + 4, 38, 60, 8, k.legenda);
        k.rot(c.reciboAereo, {}, QStringLiteral("DATA / HORA"), x + 4, 50, 60, 8, k.legenda);
    }
    k.linhaV(c.reciboAereo, w / 2, 0, 60);
    k.memo(c.reciboAereo, {}, 4, 62, w - 8, 10, fonte(5, true))->setTexto(kDeclaracao);
    k.memo(c.reciboAereo, {}, 4, 74, w - 8, 38, fonte(5))->setTexto(kTextoAereo);

    // These two handlers split the work by transport mode: one refuses air, the other takes only
    // air. The barcode stub has no handler; its texts and visibility are set before printing by
    // posicionaCanhoto.
    c.recibo->antesImprimir = [this](Banda&, bool& imprimir) { rlb_01_ReciboBeforePrint(imprimir); };
    c.reciboAereo->antesImprimir = [this](Banda&, bool& imprimir) {
        rlb_01_Recibo_AereoBeforePrint(imprimir);
    };
}

// Offered on every page and 184 high: the issuer's box and the identification beside it take 128,
// and two rows of 28 follow. The left column is 318 wide, the right one runs from 320 to the edge.
// Controls whose place or visibility depends on the CT-e are kept in Campos for RLCTeBeforePrint
// and the header's handler.
void TfrmDACTeRLRetrato::montarCabecalho() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const Construtor k{&c, fonte(5), fonte(7), fonte(6, true)};
    const double w = m_largura;
    Banda* b = NovaBanda(r, c, QStringLiteral("rlb_02_Cabecalho"), 184, RegraPagina::TodasAsPaginas);
    const double xd = kIdentificacao;

    k.caixa(b, 0, 0, xd - 2, 128);
    // The issuer's name across the top of its box; the logo under it, its data beside the logo.
    // Name and data keep to their box at every length the settings accept: smaller type, then the lines
    // the box holds; they never grow over the border or the identification beside it.
    transporte::NaCelula(*k.memo(b, QStringLiteral("rlmEmitente"), 4, 4, xd - 8, 24, fonte(9, true)));
    c.logo = b->adicionar<Imagem>(QStringLiteral("rliLogo"));
    // A square of 90 from x = 4 leaves 4 before the issuer's data at 98. A picture that is not
    // square keeps its proportions and is centred in this place.
    c.logo->setGeometria(4, 30, 90, 90);
    c.logo->setProporcional(true);
    c.logo->setCentralizar(true);
    transporte::NaCelula(*k.memo(b, QStringLiteral("rlmDadosEmitente"), 98, 30, xd - 104, 94, fonte(6)));

    k.caixa(b, xd, 0, w - xd, 40);
    k.rot(b, QStringLiteral("rllTituloDACTe"), QStringLiteral("DACTE"), xd + 2, 0, 120, 14, fonte(11, true),
          AlinhamentoTexto::Centro);
    // Three lines for the CT-e OS's longer subtitle, clear of the frame below.
    k.memo(b, QStringLiteral("rllSubTitulo"), xd + 2, 14, 120, 25, fonte(5))
        ->setTexto(QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico"));
    k.linhaV(b, xd + 124, 0, 40);
    k.campo(b, QStringLiteral("rllModal"), QStringLiteral("MODAL"), xd + 124, 8, w - xd - 124,
            AlinhamentoTexto::Centro);

    // Model, series, number, sheet, emission.
    const double cw = (w - xd) / 6;
    // The fields share sixths of the right column. On a width of 740 a sixth is 70, so, counted
    // from xd, the model starts at 0, the series at 56, the number at 105, the sheet at 196 and
    // the emission at 252. The emission field stops 60 before the right edge.
    k.caixa(b, xd, 40, w - xd, 26);
    k.campo(b, QStringLiteral("rllModelo"), QStringLiteral("MODELO"), xd, 41, cw * 0.8,
            AlinhamentoTexto::Centro);
    k.campo(b, QStringLiteral("rllSerie"), QStringLiteral("SÉRIE"), xd + cw * 0.8, 41, cw * 0.7,
            AlinhamentoTexto::Centro);
    k.campo(b, QStringLiteral("rllNumCte"), QStringLiteral("NÚMERO"), xd + cw * 1.5, 41, cw * 1.3,
            AlinhamentoTexto::Centro);
    k.rot(b, {}, QStringLiteral("FOLHA"), xd + cw * 2.8 + 2, 42, cw * 0.8 - 4, 8, k.legenda,
          AlinhamentoTexto::Centro);
    // The sheet is filled by the report engine as page over total, so no handler sets it. It is
    // not a Rotulo, which is why campo cannot make it; it is put by hand where campo would place
    // the value, at 41 + 10.
    auto* folha = b->adicionar<InfoSistema>(QStringLiteral("rliFolha"));
    folha->setTipo(TipoInfoSistema::PaginaDeTotal);
    folha->setFormato(QStringLiteral("%p/%t"));
    folha->setDigitos(2);
    folha->setGeometria(xd + cw * 2.8 + 2, 51, cw * 0.8 - 4, 11);
    folha->setFonte(k.dado);
    folha->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    k.campo(b, QStringLiteral("rllEmissao"), QStringLiteral("DATA E HORA DE EMISSÃO"), xd + cw * 3.6, 41,
            w - xd - cw * 3.6 - 60, AlinhamentoTexto::Centro);

    // Key barcode, key, consultation or contingency data.
    k.caixa(b, xd, 66, w - xd, 62);
    c.codigoBarras = b->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarras"));
    c.codigoBarras->setTipo(TipoBarras::Code128);
    // First placing only: RLCTeBeforePrint moves and resizes the bar code according to whether a
    // QR code stands beside it.
    c.codigoBarras->setGeometria(xd + 6, 68, 340, 30);
    k.rot(b, {}, QStringLiteral("Chave de acesso"), xd + 2, 99, 100, 8, k.legenda);
    k.rot(b, QStringLiteral("rllChave"), {}, xd + 2, 107, 350, 11, fonte(7, true), AlinhamentoTexto::Centro);
    // The QR code sits inside the key frame, clear of its lines: the symbol carries its own quiet zone
    // and keeps 2 pixels from each line, so a scanner finds its edges.
    c.qrCode = b->adicionar<QRCode>(QStringLiteral("imgQRCode"));
    c.qrCode->setGeometria(w - 60, 68, 58, 58);

    // Type, service, taker, payment; consultation lines or contingency barcode; protocol.
    const double y2 = 128;
    // Two boxes of 318 by 28, each split into halves of 159: type and service above, taker and
    // payment below.
    k.caixa(b, 0, y2, xd - 2, 28);
    k.campo(b, QStringLiteral("rllTipoCte"), QStringLiteral("TIPO DO CT-E"), 0, y2, (xd - 2) / 2);
    k.campo(b, QStringLiteral("rllTipoServico"), QStringLiteral("TIPO DO SERVIÇO"), (xd - 2) / 2, y2,
            (xd - 2) / 2);
    k.caixa(b, 0, y2 + 28, xd - 2, 28);
    // This caption and the payment one are named because cabecalhoVersao30 rewrites both, the
    // boxes serving another purpose from layout 3.00 on.
    k.rot(b, QStringLiteral("rllIndicadorTomador"), QStringLiteral("TOMADOR DO SERVIÇO"), 2, y2 + 29,
          (xd - 6) / 2, 8, k.legenda);
    k.rot(b, QStringLiteral("rllTomaServico"), {}, 2, y2 + 38, (xd - 6) / 2, 11, k.dado);
    k.rot(b, QStringLiteral("rllIndicadorPagamento"), QStringLiteral("FORMA DE PAGAMENTO"), (xd - 2) / 2 + 2,
          y2 + 29, (xd - 6) / 2, 8, k.legenda);
    k.rot(b, QStringLiteral("rllFormaPagamento"), {}, (xd - 2) / 2 + 2, y2 + 38, (xd - 6) / 2, 11, k.dado);

    k.caixa(b, xd, y2, w - xd, 28);
    // The two consultation lines and the contingency bar code share one box, so either the lines
    // or the bars may be visible, not both. The bars start hidden, and the header's handler
    // switches between them by the CT-e's form of issue.
    c.consulta1 =
        k.rot(b, QStringLiteral("rllConsulta1"),
              QStringLiteral("Consulta de autenticidade no portal nacional do CT-e, no site da Sefaz"),
              xd + 2, y2 + 3, w - xd - 4, 10, k.dado, AlinhamentoTexto::Centro);
    c.consulta2 =
        k.rot(b, QStringLiteral("rllConsulta2"), QStringLiteral("Autorizadora, ou em ") + kPortalCTe, xd + 2,
              y2 + 14, w - xd - 4, 10, k.dado, AlinhamentoTexto::Centro);
    c.contingencia = b->adicionar<CodigoBarras>(QStringLiteral("RLBarcode1"));
    c.contingencia->setTipo(TipoBarras::Code128);
    c.contingencia->setGeometria(xd + 20, y2 + 2, 300, 24);
    c.contingencia->setVisivel(false);
    k.caixa(b, xd, y2 + 28, w - xd, 28);
    k.rot(b, QStringLiteral("rllDescricaoProtocolo"), QStringLiteral("N. PROTOCOLO"), xd + 2, y2 + 29, 200, 8,
          k.legenda);
    k.rot(b, QStringLiteral("rllProtocolo"), {}, xd + 2, y2 + 38, 240, 11, k.dado);
    k.rot(b, {}, QStringLiteral("INSC. SUFRAMA DO DESTINATÁRIO"), xd + 250, y2 + 29, w - xd - 252, 8,
          k.legenda);
    k.rot(b, QStringLiteral("rllInscSuframa"), {}, xd + 250, y2 + 38, w - xd - 252, 11, k.dado);
    // The handler is not given imprimir: it cannot refuse the header, and it fills the same texts
    // again on each page.
    b->antesImprimir = [this](Banda&, bool&) { rlb_02_CabecalhoBeforePrint(); };
}

// The first band is 202 high: two rows of 22, two rows of party blocks of 66 and the taker's 26.
// The second, 69 high, shows route and taker in another arrangement. Its label names end in OS,
// which keeps them apart in the registry from those ending in Toma.
void TfrmDACTeRLRetrato::montarPartes() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const Construtor k{&c, fonte(5), fonte(7), fonte(6, true)};
    const double w = m_largura;

    Banda* b = NovaBanda(r, c, QStringLiteral("rlb_03_DadosDACTe"), 202);
    // Added before the other controls so that it lies behind them. It stays hidden until the
    // header's handler has loaded the picture file.
    c.marcaDagua = b->adicionar<Imagem>(QStringLiteral("rliMarcaDagua"));
    c.marcaDagua->setGeometria(w / 4, 10, w / 2, 180);
    c.marcaDagua->setProporcional(true);
    c.marcaDagua->setCentralizar(true);
    c.marcaDagua->setVisivel(false);
    k.caixa(b, 0, 0, w, 22);
    k.campo(b, QStringLiteral("rllNatOperacao"), QStringLiteral("CFOP - NATUREZA DA OPERAÇÃO"), 0, 0, w);
    k.caixa(b, 0, 22, w, 22);
    k.campo(b, QStringLiteral("rllOrigPrestacao"), QStringLiteral("ORIGEM DA PRESTAÇÃO"), 0, 22, w / 2);
    k.campo(b, QStringLiteral("rllDestPrestacao"), QStringLiteral("DESTINO DA PRESTAÇÃO"), w / 2, 22, w / 2);
    // Four blocks in two columns: 44 + 66 is 110, where the second row starts, and 110 + 66 is
    // 176, where the taker's frame starts. All four use the two-line address.
    k.parte(b, QStringLiteral("Remet"), QStringLiteral("REMETENTE"), 0, 44, w / 2, false);
    k.parte(b, QStringLiteral("Dest"), QStringLiteral("DESTINATÁRIO"), w / 2, 44, w / 2, false);
    k.parte(b, QStringLiteral("Exped"), QStringLiteral("EXPEDIDOR"), 0, 110, w / 2, false,
            QStringLiteral("PAIS"));
    k.parte(b, QStringLiteral("Receb"), QStringLiteral("RECEBEDOR"), w / 2, 110, w / 2, false,
            QStringLiteral("PAIS"));
    // The taker: one line of each kind.
    c.tomaQuadro = k.caixa(b, 0, 176, w, 26);
    k.rot(b, {}, QStringLiteral("TOMADOR DO SERVIÇO"), 2, 177, 80, 9, k.legenda);
    k.rot(b, QStringLiteral("rllRazaoToma"), {}, 82, 176, 300, 10, k.dado);
    k.rot(b, {}, QStringLiteral("MUNICÍPIO"), 390, 177, 40, 9, k.legenda);
    // The town as wide as the other parties' towns (the CEP as narrow as theirs): 60 characters and the
    // state fit whole.
    k.rot(b, QStringLiteral("rllMunToma"), {}, 430, 176, w - 510, 10, k.dado);
    // The CEP caption starts 76 before the edge, as in the party blocks, so it lines up with those
    // in the right-hand column above.
    k.rot(b, {}, QStringLiteral("CEP"), w - 76, 177, 20, 9, k.legenda);
    k.rot(b, QStringLiteral("rllCEPToma"), {}, w - 56, 176, 54, 10, k.dado);
    k.rot(b, {}, QStringLiteral("ENDEREÇO"), 2, 186, 44, 9, k.legenda);
    // Two lines down to the frame, so that a long street leaves the number and the district whole.
    transporte::NaCelula(*k.rot(b, QStringLiteral("rllEnderecoToma"), {}, 46, 185, 256, 16, k.dado));
    k.rot(b, {}, QStringLiteral("CNPJ/CPF"), 306, 186, 36, 9, k.legenda);
    k.rot(b, QStringLiteral("rllCnpjToma"), {}, 342, 185, 90, 10, k.dado);
    // Captions and values are packed closely on this row: the registration ends at 574, the
    // country caption starts at 576, and the telephone takes what is left from 668 to 2 before the
    // edge. Widening one means shifting those after it.
    k.rot(b, {}, QStringLiteral("INSCRIÇÃO ESTADUAL"), 434, 186, 70, 9, k.legenda);
    k.rot(b, QStringLiteral("rllInscEstToma"), {}, 504, 185, 70, 10, k.dado);
    k.rot(b, QStringLiteral("rllTituloPaisToma"), QStringLiteral("PAÍS"), 576, 186, 20, 9, k.legenda);
    k.rot(b, QStringLiteral("rllPaisToma"), {}, 596, 185, 50, 10, k.dado);
    k.rot(b, {}, QStringLiteral("FONE"), 648, 186, 20, 9, k.legenda);
    k.rot(b, QStringLiteral("rllFoneToma"), {}, 668, 185, w - 670, 10, k.dado);
    b->antesImprimir = [this](Banda&, bool& imprimir) { rlb_03_DadosDACTeBeforePrint(imprimir); };

    // CT-e OS and simplified CT-e: route and taker.
    Banda* os = NovaBanda(r, c, QStringLiteral("rlb_03_DadosDACTe_OS"), 69);
    // Start, route and end of the service take equal thirds, about 246 each on a width of 740.
    k.caixa(os, 0, 0, w, 22);
    k.campo(os, QStringLiteral("rllInicioPrestacao"), QStringLiteral("INÍCIO DA PRESTAÇÃO"), 0, 0, w / 3);
    k.campo(os, QStringLiteral("rllPercurso"), QStringLiteral("PERCURSO DO VEÍCULO"), w / 3, 0, w / 3);
    k.campo(os, QStringLiteral("rllTerminoPrestacao"), QStringLiteral("TÉRMINO DA PRESTAÇÃO"), 2 * w / 3, 0,
            w / 3);
    k.caixa(os, 0, 22, w, 47);
    k.rot(os, {}, QStringLiteral("TOMADOR DO SERVIÇO"), 2, 24, 80, 9, k.legenda);
    k.rot(os, QStringLiteral("rllRazaoTomaOS"), {}, 82, 23, 300, 10, k.dado);
    k.rot(os, {}, QStringLiteral("ENDEREÇO"), 2, 35, 80, 9, k.legenda);
    k.rot(os, QStringLiteral("rllEnderecoTomaOS"), {}, 82, 34, w - 84, 10, k.dado);
    k.rot(os, {}, QStringLiteral("MUNICÍPIO"), 2, 46, 80, 9, k.legenda);
    k.rot(os, QStringLiteral("rllMunTomaOS"), {}, 82, 45, 250, 10, k.dado);
    k.rot(os, {}, QStringLiteral("CEP"), 340, 46, 30, 9, k.legenda);
    k.rot(os, QStringLiteral("rllCEPTomaOS"), {}, 370, 45, 80, 10, k.dado);
    k.rot(os, {}, QStringLiteral("CNPJ/CPF"), 2, 57, 80, 9, k.legenda);
    k.rot(os, QStringLiteral("rllCnpjTomaOS"), {}, 82, 56, 120, 10, k.dado);
    k.rot(os, {}, QStringLiteral("INSCRIÇÃO ESTADUAL"), 210, 57, 80, 9, k.legenda);
    k.rot(os, QStringLiteral("rllInscEstTomaOS"), {}, 290, 56, 100, 10, k.dado);
    k.rot(os, {}, QStringLiteral("FONE"), 400, 57, 30, 9, k.legenda);
    k.rot(os, QStringLiteral("rllFoneTomaOS"), {}, 430, 56, 100, 10, k.dado);
    k.rot(os, {}, QStringLiteral("PAÍS"), 540, 57, 30, 9, k.legenda);
    k.rot(os, QStringLiteral("rllPaisTomaOS"), {}, 570, 56, w - 572, 10, k.dado);
    os->antesImprimir = [this](Banda&, bool& imprimir) { rlb_03_DadosDACTe_OSBeforePrint(imprimir); };
}

// Builds the load band, with five quantities above four insurance fields, and the band with the
// keys of complemented CT-e in two columns. Only captions get their text here; the named labels
// and memos stay empty until print time.
void TfrmDACTeRLRetrato::montarCarga() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const Construtor k{&c, fonte(5), fonte(7), fonte(6, true)};
    const double w = m_largura;

    Banda* b = NovaBanda(r, c, QStringLiteral("rlb_04_DadosNotaFiscal"), 90);
    k.caixa(b, 0, 0, w, 22);
    k.campo(b, QStringLiteral("rllProdPredominante"), QStringLiteral("PRODUTO PREDOMINANTE"), 0, 0, w * 0.4);
    k.campo(b, QStringLiteral("rllOutrasCaracCarga"), QStringLiteral("OUTRAS CARACTERÍSTICAS DA CARGA"),
            w * 0.4, 0, w * 0.35);
    k.campo(b, QStringLiteral("rllVlrTotalMerc"), QStringLiteral("VALOR TOTAL DA MERCADORIA"), w * 0.75, 0,
            w * 0.25, AlinhamentoTexto::Direita);
    const QStringList legendas = {QStringLiteral("PESO BRUTO (Kg)"), QStringLiteral("PESO BASE CÁLC. (Kg)"),
                                  QStringLiteral("PESO AFERIDO (Kg)"), QStringLiteral("CUBAGEM (M3)"),
                                  QStringLiteral("QTDE. VOLUMES (Unid)")};
    // Left edges of the five quantity columns, unevenly spaced. The first four are 100 wide; the
    // last is 280 and ends at 736, so it relies on a page of about 740.
    const double lefts[] = {5, 118, 232, 341, 456};
    for (int i = 0; i < 5; ++i) {
        const double largura = i == 4 ? 280 : 100;
        k.rot(b, {}, legendas[i], lefts[i], 24, largura, 8, k.legenda);
        // The loop counts from 0, but the names run from rlmQtdUnidMedida1 to rlmQtdUnidMedida5.
        k.memo(b, QStringLiteral("rlmQtdUnidMedida%1").arg(i + 1), lefts[i], 33, largura, 12, k.dado);
    }
    // The dividers fall in the gaps between columns: 112 lies between 105, where the first column
    // ends, and 118, where the second starts. They and the frame are stored in Campos because a
    // drawing has no name to be found by.
    for (const double x : {112, 224, 336, 448})
        c.cargaDivisorias.push_back(k.linhaV(b, x, 22, 28));
    c.cargaQuadro = k.caixa(b, 0, 22, w, 28);
    // Insurance of layouts before 3.00.
    const QStringList seguro = {QStringLiteral("NOME DA SEGURADORA"), QStringLiteral("RESPONSÁVEL"),
                                QStringLiteral("NÚMERO DA APÓLICE"), QStringLiteral("NÚMERO DA AVERBAÇÃO")};
    const QStringList nomes = {QStringLiteral("rlmNomeSeguradora"), QStringLiteral("rlmRespSeguroMerc"),
                               QStringLiteral("rlmNroApolice"), QStringLiteral("rlmNroAverbacao")};
    // Here the captions count from 0, rllSeguro0 to rllSeguro3, while the value memos take their
    // names from the list. Having names, the captions can be reached at print time along with
    // their values.
    for (int i = 0; i < 4; ++i) {
        k.rot(b, QStringLiteral("rllSeguro%1").arg(i), seguro[i], 2 + i * w / 4, 52, w / 4 - 4, 8, k.legenda);
        k.memo(b, nomes[i], 2 + i * w / 4, 61, w / 4 - 4, 12, k.dado);
    }
    b->antesImprimir = [this](Banda&, bool& imprimir) { rlb_04_DadosNotaFiscalBeforePrint(imprimir); };

    Banda* comp = NovaBanda(r, c, QStringLiteral("rlb_05_Complemento"), 81);
    // Frame and divider both end at 79, 2 above the band's lower end, which leaves a gap before
    // the next block.
    k.caixa(comp, 0, 0, w, 79);
    k.rot(comp, {}, QStringLiteral("CT-e COMPLEMENTADO"), 2, 2, w - 4, 9, k.titulo, AlinhamentoTexto::Centro);
    k.rot(comp, {}, QStringLiteral("CHAVE DO CT-E COMPLEMENTADO"), 4, 13, w / 2 - 8, 8, k.legenda);
    k.rot(comp, {}, QStringLiteral("CHAVE DO CT-E COMPLEMENTADO"), w / 2 + 4, 13, w / 2 - 8, 8, k.legenda);
    k.memo(comp, QStringLiteral("rlmComplChave1"), 4, 22, w / 2 - 8, 50, k.dado);
    k.memo(comp, QStringLiteral("rlmComplChave2"), w / 2 + 4, 22, w / 2 - 8, 50, k.dado);
    k.linhaV(comp, w / 2, 12, 67);
    comp->antesImprimir = [this](Banda&, bool& imprimir) { rlb_05_ComplementoBeforePrint(imprimir); };
}

// Builds the dangerous goods block and the CT-e OS block of services rendered. Both take their
// frame from the band's own borders instead of a drawn rectangle, so no frame has to be resized
// when the band's height changes.
void TfrmDACTeRLRetrato::montarEspeciais() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const Construtor k{&c, fonte(5), fonte(7), fonte(6, true)};
    const double w = m_largura;

    Banda* peri = NovaBanda(r, c, QStringLiteral("rlb_06_ProdutosPerigosos"), 83);
    peri->bordas() = Bordas{true, true, true, true};
    k.rot(peri, {}, QStringLiteral("INFORMAÇÕES SOBRE OS PRODUTOS PERIGOSOS"), 2, 2, w - 4, 9, k.titulo,
          AlinhamentoTexto::Centro);
    const QStringList lp = {QStringLiteral("NRO. ONU"), QStringLiteral("NOME APROPRIADO"),
                            QStringLiteral("CLASSE/SUBCLASSE E RISCO SUBSIDIÁRIO"),
                            QStringLiteral("GRUPO DE EMBALAGEM"), QStringLiteral("QTDE TOTAL PRODUTO")};
    // Each column starts 2 after the one before it ends: 2 + 56 is 58 against 60, and 300 + 178 is
    // 478 against 480. Only the last width depends on the page, running to 2 before the edge,
    // which makes it 138 on 740.
    const double xp[] = {2, 60, 300, 480, 600};
    const double wp[] = {56, 238, 178, 118, w - 602};
    for (int i = 0; i < 5; ++i) {
        k.rot(peri, {}, lp[i], xp[i], 13, wp[i], 8, k.legenda);
        k.memo(peri, QStringLiteral("rlmPerigoso%1").arg(i + 1), xp[i], 22, wp[i], 12, k.dado);
    }
    peri->antesImprimir = [this](Banda&, bool& imprimir) { rlb_06_ProdutosPerigososBeforePrint(imprimir); };

    // Offered on every page, unlike the dangerous goods, so its handler has to decide where it
    // prints.
    Banda* serv =
        NovaBanda(r, c, QStringLiteral("rlb_CTeOS_PrestacaoServico"), 77, RegraPagina::TodasAsPaginas);
    serv->bordas() = Bordas{true, true, true, true};
    k.rot(serv, {}, QStringLiteral("INFORMAÇÕES DA PRESTAÇÃO DO SERVIÇO"), 2, 2, w - 4, 9, k.titulo,
          AlinhamentoTexto::Centro);
    k.rot(serv, {}, QStringLiteral("QUANTIDADE"), 4, 13, 100, 8, k.legenda);
    k.rot(serv, {}, QStringLiteral("DESCRIÇÃO DOS SERVIÇOS PRESTADOS"), 150, 13, 300, 8, k.legenda);
    k.memo(serv, QStringLiteral("rlmServicos"), 4, 22, w - 8, 12, k.dado);
    serv->antesImprimir = [this](Banda&, bool& imprimir) { rlb_CTeOS_PrestacaoServicoBeforePrint(imprimir); };
}

// The band stacks three parts: the components down to 70, the tax row down to 117 and the federal
// taxes down to 144. RLCTeBeforePrint sets the band to 144, or to 117 when the federal panel is
// hidden, so these positions and those two numbers have to change together.
void TfrmDACTeRLRetrato::montarValores() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const Construtor k{&c, fonte(5), fonte(7), fonte(6, true)};
    const double w = m_largura;

    Banda* b = NovaBanda(r, c, QStringLiteral("rlb_06_ValorPrestacao"), 143);
    // The band does not grow with its memos, which keeps the tax row at the place those heights
    // are based on.
    b->setCresce(false);
    k.caixa(b, 0, 0, w, 70);
    k.rot(b, {}, QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DE SERVIÇO"), 2, 2, w - 4, 9, k.titulo,
          AlinhamentoTexto::Centro);
    // The right-hand 150 hold the totals, and three equal columns share the rest. On 740 each is
    // about 196.7 wide: the names take 84.7 from x + 4, and the amounts take 104, starting exactly
    // where the names stop and ending 4 before the column line.
    const double cw = (w - 150) / 3;
    for (int i = 0; i < 3; ++i) {
        const double x = i * cw;
        k.rot(b, {}, QStringLiteral("NOME"), x + 4, 12, 60, 8, k.legenda);
        k.rot(b, {}, QStringLiteral("VALOR"), x + cw - 64, 12, 60, 8, k.legenda, AlinhamentoTexto::Direita);
        // The amount column holds the largest amount on one line, so that each amount stays on its
        // name's row.
        k.memo(b, QStringLiteral("rlmCompNome%1").arg(i + 1), x + 4, 21, cw - 112, 48, fonte(6));
        auto* v = k.memo(b, QStringLiteral("rlmCompValor%1").arg(i + 1), x + cw - 108, 21, 104, 48, fonte(6));
        v->setAlinhamentoTexto(AlinhamentoTexto::Direita);
        k.linhaV(b, x + cw, 11, 59);
    }
    k.caixa(b, w - 150, 11, 150, 30);
    k.campo(b, QStringLiteral("rllVlrTotServico"), QStringLiteral("VALOR TOTAL DO SERVIÇO"), w - 150, 11, 150,
            AlinhamentoTexto::Direita);
    k.campo(b, QStringLiteral("rllVlrTotReceber"), QStringLiteral("VALOR A RECEBER"), w - 150, 41, 150,
            AlinhamentoTexto::Direita);
    k.caixa(b, 0, 70, w, 47);
    k.rot(b, {}, QStringLiteral("INFORMAÇÕES RELATIVAS AO IMPOSTO"), 2, 72, w - 4, 9, k.titulo,
          AlinhamentoTexto::Centro);
    k.campo(b, QStringLiteral("rllSitTrib"), QStringLiteral("SITUAÇÃO TRIBUTÁRIA"), 0, 84, 260);
    k.campo(b, QStringLiteral("rllBaseCalc"), QStringLiteral("BASE DE CÁLCULO"), 262, 84, 110,
            AlinhamentoTexto::Direita);
    k.campo(b, QStringLiteral("rllAliqICMS"), QStringLiteral("ALÍQ. ICMS"), 374, 84, 70,
            AlinhamentoTexto::Direita);
    k.campo(b, QStringLiteral("rllVlrICMS"), QStringLiteral("VALOR ICMS"), 446, 84, 110,
            AlinhamentoTexto::Direita);
    // The tax row's column lines; the reduction's moves with it, the ICMS ST's goes with its column.
    k.linhaH(b, 0, 83, w);
    // These three lines stand 2 after the field before them ends, at 260, 372 and 444. They stay
    // put, so their pointers are not kept.
    for (const double x : {262, 374, 446})
        k.linhaV(b, x, 83, 34);
    c.linhaRedBC = k.linhaV(b, 586, 83, 34);
    c.linhaICMSST = k.linhaV(b, 656, 83, 34);
    k.rot(b, QStringLiteral("rllTituloRedBC"), QStringLiteral("% RED.BC.CALC."), 590, 85, 60, 8, k.legenda);
    k.rot(b, QStringLiteral("rllRedBaseCalc"), {}, 590, 94, 60, 11, k.dado, AlinhamentoTexto::Direita);
    k.rot(b, QStringLiteral("rllTituloICMSST"), QStringLiteral("ICMS ST"), 660, 85, w - 662, 8, k.legenda);
    k.rot(b, QStringLiteral("rllICMS_ST"), {}, 660, 94, w - 662, 11, k.dado, AlinhamentoTexto::Direita);

    // A panel of its own lets one call show or hide all the federal taxes. Positions inside it
    // count from its own corner, and 117 + 27 gives the 144 of the taller band.
    c.tributosFederais = b->adicionar<Painel>(QStringLiteral("rlpnlTributosFederais"));
    c.tributosFederais->setGeometria(0, 117, w, 27);
    const QStringList federais = {QStringLiteral("VALOR DO PIS"), QStringLiteral("VALOR COFINS"),
                                  QStringLiteral("VALOR DO IMPOSTO DE RENDA"),
                                  QStringLiteral("VALOR DO INSS"), QStringLiteral("VALOR DO CSLL")};
    const QStringList nomesFederais = {QStringLiteral("rlblVlrPIS"), QStringLiteral("rlblVlrCOFINS"),
                                       QStringLiteral("rlblVlrIR"), QStringLiteral("rlblVlrINSS"),
                                       QStringLiteral("rlblVlrCSLL")};
    for (int i = 0; i < 5; ++i) {
        // The labels go into the panel, which Construtor cannot do because its methods take a
        // band. Geometry, font and fitting are therefore repeated here by hand.
        auto* leg = c.tributosFederais->adicionar<Rotulo>();
        leg->setGeometria(2 + i * w / 5, 2, w / 5 - 4, 8);
        leg->setFonte(k.legenda);
        leg->setTexto(federais[i]);
        transporte::NaCelula(*leg, false);
        auto* v = c.tributosFederais->adicionar<Rotulo>(nomesFederais[i]);
        v->setGeometria(2 + i * w / 5, 11, w / 5 - 4, 11);
        v->setFonte(k.dado);
        v->setAlinhamentoTexto(AlinhamentoTexto::Direita);
        transporte::NaCelula(*v, false);
        // Registration is by hand too; without it the value could not be found by name at print
        // time.
        c.textos.insert(nomesFederais[i], v);
    }
    c.tributosFederais->bordas() = Bordas{true, true, true, true};
    b->antesImprimir = [this](Banda&, bool& imprimir) { rlb_06_ValorPrestacaoBeforePrint(imprimir); };
    // Records that the values are on paper. RLCTeBeforePrint clears the flag at the start of each
    // run.
    b->depoisImprimir = [this](Banda&) { FValorImpresso = true; };
}

// Builds the originating documents, the annulled or replaced CT-e and the expected flow of the
// load. The first two are offered on every page, because the document rows may run over several;
// the flow belongs to the first page.
void TfrmDACTeRLRetrato::montarDocumentos() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const Construtor k{&c, fonte(5), fonte(7), fonte(6, true)};
    const double w = m_largura;

    Banda* b = NovaBanda(r, c, QStringLiteral("rlb_07_HeaderItens"), 81, RegraPagina::TodasAsPaginas);
    b->bordas() = Bordas{true, true, true, true};
    k.rot(b, {}, QStringLiteral("DOCUMENTOS ORIGINÁRIOS"), 2, 2, w - 4, 9, k.titulo,
          AlinhamentoTexto::Centro);
    for (int i = 1; i <= 2; ++i) {
        // Both columns use the same offsets from their own left edge, which is 0 or w / 2. The
        // issuer and series captions carry the column's number, as in rllTituloCNPJ1 and
        // rllTituloCNPJ2, so each can be changed on its own.
        const double x = (i - 1) * w / 2;
        k.rot(b, {}, QStringLiteral("TP DOC."), x + 4, 13, 60, 8, k.legenda);
        k.rot(b, QStringLiteral("rllTituloCNPJ%1").arg(i), QStringLiteral("CNPJ/CPF EMITENTE"), x + 110, 13,
              160, 8, k.legenda);
        k.rot(b, QStringLiteral("rllTituloSerie%1").arg(i), QStringLiteral("SÉRIE/NRO. DOCUMENTO"), x + 270,
              13, w / 2 - 274, 8, k.legenda);
    }
    c.docDivisoria = k.linhaV(b, w / 2, 12, 67);
    // The rows of a column are lines of text in a single memo, so only a face with equal character
    // widths keeps the parts of each row under one another.
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(5.5);
    c.docEsquerda = k.memo(b, QStringLiteral("rlDocOrig_tpDoc1"), 4, 22, w / 2 - 8, 50, mono);
    c.docDireita = k.memo(b, QStringLiteral("rlDocOrig_tpDoc2"), w / 2 + 4, 22, w / 2 - 8, 50, mono);
    // Each column's rows take smaller type when the longest does not fit, never the other column's room
    // (the band sets their height by the rows).
    for (Memo* m : {c.docEsquerda, c.docDireita})
        transporte::NaCelula(*m, false);
    b->antesImprimir = [this](Banda&, bool& imprimir) { rlb_07_HeaderItensBeforePrint(imprimir); };
    b->depoisImprimir = [this](Banda&) { rlb_07_HeaderItensAfterPrint(); };

    Banda* anu =
        NovaBanda(r, c, QStringLiteral("rlb_Cte_Anulado_Substituido"), 81, RegraPagina::TodasAsPaginas);
    anu->bordas() = Bordas{true, true, true, true};
    k.rot(anu, {}, QStringLiteral("CT-e  ANULADO / SUBSTITUÍDO"), 2, 2, w - 4, 9, k.titulo,
          AlinhamentoTexto::Centro);
    QFont mono7 = mono;
    mono7.setPointSizeF(6.5);
    k.rot(anu, QStringLiteral("rllTituloAnulado1"), {}, 4, 14, w - 8, 10, mono7);
    k.rot(anu, QStringLiteral("rllChaveAnulado1"), {}, 4, 25, w - 8, 10, mono7);
    // The second title and key start hidden and stay so until code at print time shows them.
    k.rot(anu, QStringLiteral("rllTituloAnulado2"), {}, 4, 40, w - 8, 10, mono7)->setVisivel(false);
    k.rot(anu, QStringLiteral("rllChaveAnulado2"), {}, 4, 51, w - 8, 10, mono7)->setVisivel(false);
    anu->antesImprimir = [this](Banda&, bool& imprimir) { rlb_Cte_Anulado_SubstituidoBeforePrint(imprimir); };

    Banda* fluxo = NovaBanda(r, c, QStringLiteral("rlb_Fluxo_Carga"), 44);
    fluxo->bordas() = Bordas{true, true, true, true};
    k.rot(fluxo, {}, QStringLiteral("PREVISÃO DO FLUXO DA CARGA"), 2, 2, w - 4, 9, k.titulo,
          AlinhamentoTexto::Centro);
    // Three thirds with a margin of 4 on each side: on 740 the columns start at 4, 250.7 and
    // 497.3, and each text is 238.7 wide.
    k.rot(fluxo, {}, QStringLiteral("SIGLA/CÓD. INT. DA FILIAL/PORTO/ESTAÇÃO/AEROPORTO DE ORIGEM"), 4, 12,
          w / 3 - 8, 8, k.legenda);
    k.rot(fluxo, {}, QStringLiteral("SIGLA/CÓD. INT. DA FILIAL/PORTO/ESTAÇÃO/AEROPORTO DE PASSAGEM"),
          w / 3 + 4, 12, w / 3 - 8, 8, k.legenda);
    k.rot(fluxo, {}, QStringLiteral("SIGLA/CÓD. INT. DA FILIAL/PORTO/ESTAÇÃO/AEROPORTO DE DESTINO"),
          2 * w / 3 + 4, 12, w / 3 - 8, 8, k.legenda);
    k.rot(fluxo, QStringLiteral("rllOrigem"), {}, 4, 22, w / 3 - 8, 11, k.dado);
    k.memo(fluxo, QStringLiteral("rlmPassagem"), w / 3 + 4, 22, w / 3 - 8, 11, k.dado);
    k.rot(fluxo, QStringLiteral("rllDestino"), {}, 2 * w / 3 + 4, 22, w / 3 - 8, 11, k.dado);
    fluxo->antesImprimir = [this](Banda&, bool& imprimir) { rlb_Fluxo_CargaBeforePrint(imprimir); };
}

// Adds the observations, new vehicles, travel insurance, transport modes, the issuer's and tax
// authority's fields and the system line, and then two summary bands for what the fixed boxes
// cannot hold.
void TfrmDACTeRLRetrato::montarFinais() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const Construtor k{&c, fonte(5), fonte(7), fonte(6, true)};
    const double w = m_largura;

    Banda* obs = NovaBanda(r, c, QStringLiteral("rlb_09_Obs"), 70);
    obs->bordas() = Bordas{true, true, true, true};
    k.rot(obs, {}, QStringLiteral("OBSERVAÇÕES"), 2, 2, w - 4, 9, k.titulo, AlinhamentoTexto::Centro);
    // The lines the box holds at this type; the rest continues after the first page's bands.
    c.obs = k.memo(obs, QStringLiteral("rlmObs"), 4, 13, w - 8, 12, fonte(6));
    c.obs->setCresce(false);
    // The notice for the test environment shares the observations band. Aligned to the bottom, it
    // keeps to the lower edge whatever the band's height. It is kept in Campos as well, since it
    // applies only to some CT-e.
    c.mensagem = k.rot(obs, QStringLiteral("rllMsgTeste"),
                       QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), 4, 26, w - 8, 14,
                       fonte(10, true), AlinhamentoTexto::Centro);
    c.mensagem->setAlinhamento(Alinhamento::Fundo);
    c.mensagem->setCor(Qt::darkRed);
    obs->antesImprimir = [this](Banda&, bool& imprimir) { rlb_09_ObsBeforePrint(imprimir); };

    Banda* veic = NovaBanda(r, c, QStringLiteral("rlb_06_VeiculosNovos"), 63);
    veic->bordas() = Bordas{true, true, true, true};
    k.rot(veic, {}, QStringLiteral("INFORMAÇÕES SOBRE OS VEÍCULOS NOVOS TRANSPORTADOS"), 2, 2, w - 4, 9,
          k.titulo, AlinhamentoTexto::Centro);
    const QStringList lv = {QStringLiteral("CHASSI"), QStringLiteral("COR"), QStringLiteral("MARCA/MODELO"),
                            QStringLiteral("VR. UNIT. DO VEÍCULO"), QStringLiteral("FRETE UNITARIO")};
    // Five equal columns, 148 each on a width of 740; the text starts 4 inside its column and is 8
    // narrower than it.
    for (int i = 0; i < 5; ++i) {
        k.rot(veic, {}, lv[i], 4 + i * w / 5, 13, w / 5 - 8, 8, k.legenda);
        k.memo(veic, QStringLiteral("rlmVeiculo%1").arg(i + 1), 4 + i * w / 5, 22, w / 5 - 8, 12, k.dado);
        // Lines stand only between columns, so pass 0 draws none and four are stored. Each runs
        // from 12 for 51, down to the band's 63.
        if (i > 0)
            c.veiculoDivisorias.push_back(k.linhaV(veic, i * w / 5, 12, 51));
    }
    veic->antesImprimir = [this](Banda&, bool& imprimir) { rlb_06_VeiculosNovosBeforePrint(imprimir); };

    Banda* seg = NovaBanda(r, c, QStringLiteral("rlb_Dados_Seguradora"), 44, RegraPagina::TodasAsPaginas);
    seg->bordas() = Bordas{true, true, true, true};
    k.rot(seg, {}, QStringLiteral("SEGURO DA VIAGEM"), 2, 2, w - 4, 9, k.titulo, AlinhamentoTexto::Centro);
    k.rot(seg, {}, QStringLiteral("RESPONSÁVEL"), 4, 12, 150, 8, k.legenda);
    k.rot(seg, {}, QStringLiteral("NOME DA SEGURADORA"), 160, 12, 300, 8, k.legenda);
    k.rot(seg, {}, QStringLiteral("NÚMERO DA APÓLICE"), 470, 12, w - 474, 8, k.legenda);
    k.memo(seg, QStringLiteral("rlmRespSeg"), 4, 21, 150, 12, k.dado);
    k.memo(seg, QStringLiteral("rlmSeguradora"), 160, 21, 300, 12, k.dado);
    k.memo(seg, QStringLiteral("rlmApolice"), 470, 21, w - 474, 12, k.dado);
    seg->antesImprimir = [this](Banda&, bool& imprimir) { rlb_Dados_SeguradoraBeforePrint(imprimir); };

    // Called at this point so that the transport-mode bands come after the insurance and before
    // the issuer's fields.
    montarModais();

    Banda* exc = NovaBanda(r, c, QStringLiteral("rlb_16_DadosExcEmitente"), 69);
    exc->bordas() = Bordas{true, true, true, true};
    k.rot(exc, {}, QStringLiteral("USO EXCLUSIVO DO EMISSOR DO CT-E"), 4, 2, w / 2 - 8, 9, k.titulo);
    k.rot(exc, {}, QStringLiteral("RESERVADO AO FISCO"), w / 2 + 4, 2, w / 2 - 8, 9, k.titulo);
    c.excEmitente = k.memo(exc, QStringLiteral("rlmObsExcEmitente"), 4, 13, w / 2 - 8, 12, fonte(6));
    c.excFisco = k.memo(exc, QStringLiteral("rlmObsFisco"), w / 2 + 4, 13, w / 2 - 8, 12, fonte(6));
    // Both boxes keep their height; what does not fit is meant for rlb_19_ContinuacaoExcEmitente,
    // built below.
    c.excEmitente->setCresce(false);
    c.excFisco->setCresce(false);
    c.excDivisoria = k.linhaV(exc, w / 2, 0, 69);
    exc->antesImprimir = [this](Banda&, bool& imprimir) { rlb_16_DadosExcEmitenteBeforePrint(imprimir); };

    // The print time and the system's name share one line of 5-point type, each with about half
    // the width.
    Banda* sis = NovaBanda(r, c, QStringLiteral("rlb_17_Sistema"), 16);
    c.hora = k.rot(sis, QStringLiteral("rllDataHoraImpressao"), {}, 2, 2, w / 2, 10, fonte(5));
    c.sistema = k.rot(sis, QStringLiteral("rllSistema"), {}, w / 2, 2, w / 2 - 2, 10, fonte(5),
                      AlinhamentoTexto::Direita);
    sis->antesImprimir = [this](Banda&, bool& imprimir) { rlb_17_SistemaBeforePrint(imprimir); };

    // What the first page's boxes could not hold continues after the first page's bands, on as many pages
    // as it takes: the observations, then the two free fields side by side.
    const auto continuacao = [&](const QString& nome) {
        // A summary band comes after the other content of the report, unlike the page headers
        // above. Letting it divide is what allows a long text to go on over further pages.
        Banda* b = r.adicionarBanda(TipoBanda::Resumo, 27, nome);
        b->bordas() = Bordas{true, true, true, true};
        b->setPodeDividir(true);
        c.bandas.insert(nome, b);
        return b;
    };
    const auto memoContinuacao = [&](Banda* b, const QString& nome, double x, double largura) {
        // These memos grow and wrap, the opposite of the fixed boxes they continue, so 12 is only
        // their starting height.
        Memo* m = k.memo(b, nome, x, 13, largura, 12, fonte(6));
        m->setCresce(true);
        m->setQuebraAutomatica(true);
        return m;
    };
    Banda* co = continuacao(QStringLiteral("rlb_18_ContinuacaoObs"));
    k.rot(co, {}, QStringLiteral("CONTINUAÇÃO DAS OBSERVAÇÕES - INFORMAÇÕES COMPLEMENTARES"), 2, 2, w - 4, 9,
          k.titulo, AlinhamentoTexto::Centro);
    c.contObs = memoContinuacao(co, QStringLiteral("rlmContinuacaoObs"), 4, w - 8);
    co->antesImprimir = [this](Banda&, bool& imprimir) { rlb_18_ContinuacaoObsBeforePrint(imprimir); };
    // Both fields continue in one band, side by side in the same halves as on the first page.
    Banda* ce = continuacao(QStringLiteral("rlb_19_ContinuacaoExcEmitente"));
    k.rot(ce, {}, QStringLiteral("CONTINUAÇÃO - USO EXCLUSIVO DO EMISSOR DO CT-E"), 4, 2, w / 2 - 8, 9,
          k.titulo);
    k.rot(ce, {}, QStringLiteral("CONTINUAÇÃO - RESERVADO AO FISCO"), w / 2 + 4, 2, w / 2 - 8, 9, k.titulo);
    c.contEmitente = memoContinuacao(ce, QStringLiteral("rlmContinuacaoExcEmitente"), 4, w / 2 - 8);
    c.contFisco = memoContinuacao(ce, QStringLiteral("rlmContinuacaoFisco"), w / 2 + 4, w / 2 - 8);
    // Drawn at the band's starting height of 27. The pointer is kept because the band can become
    // taller than that when its memos grow.
    c.contDivisoria = k.linhaV(ce, w / 2, 0, 27);
    ce->antesImprimir = [this](Banda&, bool& imprimir) {
        rlb_19_ContinuacaoExcEmitenteBeforePrint(imprimir);
    };
}

// Builds the blocks of all transport modes, whatever the CT-e's own is. The choice is left to
// print time: RLCTeBeforePrint gives a height only to the bands of the mode in use, and a band's
// handler can still refuse it.
void TfrmDACTeRLRetrato::montarModais() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const Construtor k{&c, fonte(5), fonte(7), fonte(6, true)};
    const double w = m_largura;

    Banda* rod = NovaBanda(r, c, QStringLiteral("rlb_10_ModRodFracionado"), 44);
    rod->bordas() = Bordas{true, true, true, true};
    k.rot(rod, QStringLiteral("lblTituloModal"), QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO"), 2,
          2, w - 4, 9, k.titulo, AlinhamentoTexto::Centro);
    k.rot(rod, QStringLiteral("rllRodCol1"), QStringLiteral("RNTRC DA EMPRESA"), 4, 13, 140, 8, k.legenda);
    k.rot(rod, QStringLiteral("rllRNTRC"), {}, 4, 22, 140, 11, k.dado);
    k.rot(rod, QStringLiteral("rllRodCol2"), QStringLiteral("LOTAÇÃO"), 154, 13, 140, 8, k.legenda);
    k.rot(rod, QStringLiteral("rllLotacao"), {}, 154, 22, 140, 11, k.dado);
    k.rot(rod, QStringLiteral("rllRodCol3"), QStringLiteral("DATA PREVISTA DE ENTREGA"), 301, 13, 140, 8,
          k.legenda);
    k.rot(rod, QStringLiteral("rllDtPrevEntrega"), {}, 301, 22, 140, 11, k.dado);
    k.rot(rod, QStringLiteral("rllRodCol4"), QStringLiteral("CIOT"), 449, 13, 140, 8, k.legenda);
    k.rot(rod, QStringLiteral("rllCIOT"), {}, 449, 22, 140, 11, k.dado);
    // Shares its place with the legislation memo made next, both starting at 597 and 13. It begins
    // empty, so only one of the two shows a text.
    k.rot(rod, QStringLiteral("rllRodCol5"), {}, 597, 13, w - 599, 8, k.legenda);
    k.memo(rod, QStringLiteral("rllLegislacao"), 597, 13, w - 599, 28, fonte(4.5))
        ->setTexto(QStringLiteral(
            "ESTE CONHECIMENTO DE TRANSPORTE ATENDE À LEGISLAÇÃO DE TRANSPORTE RODOVIÁRIO EM VIGOR"));
    // The column lines start hidden and are stored together, so that they can be shown as a group.
    // Each stands 5 or 6 before the next column's text, as 148 does before 154.
    for (const double x : {148, 296, 444, 592}) {
        c.rodoviarioDivisorias.push_back(k.linhaV(rod, x, 12, 32));
        c.rodoviarioDivisorias.back()->setVisivel(false);
    }
    rod->antesImprimir = [this](Banda&, bool& imprimir) { rlb_10_ModRodFracionadoBeforePrint(imprimir); };

    Banda* lot = NovaBanda(r, c, QStringLiteral("rlb_11_ModRodLot104"), 107);
    lot->bordas() = Bordas{true, true, true, true};
    k.rot(lot, {}, QStringLiteral("IDENTIFICAÇÃO DO CONJ. TRANSPORTADOR"), 4, 2, 300, 9, k.titulo);
    const QStringList lv = {QStringLiteral("TIPO"), QStringLiteral("PLACA"), QStringLiteral("UF"),
                            QStringLiteral("RNTRC")};
    // The vehicle columns are 80 apart and the last ends at 320, before the toll columns, which
    // start at 330 and share w - 334 in thirds, about 135 each on 740. The driver's and seals'
    // captions start at 70, so these memos have the space from 21 to 70 before they meet them.
    for (int i = 0; i < 4; ++i) {
        k.rot(lot, {}, lv[i], 4 + i * 80, 12, 76, 8, k.legenda);
        k.memo(lot, QStringLiteral("rlmVeiculo_%1").arg(i + 1), 4 + i * 80, 21, 76, 12, k.dado);
    }
    k.rot(lot, {}, QStringLiteral("INFORMAÇÕES REFERENTES AO VALE-PEDÁGIO"), 330, 2, w - 334, 9, k.titulo);
    const QStringList lpd = {QStringLiteral("CNPJ FORNECEDOR"), QStringLiteral("NÚMERO COMPROVANTE"),
                             QStringLiteral("CNPJ RESPONSÁVEL")};
    for (int i = 0; i < 3; ++i) {
        k.rot(lot, {}, lpd[i], 330 + i * (w - 334) / 3, 12, (w - 334) / 3 - 4, 8, k.legenda);
        k.memo(lot, QStringLiteral("rlmPedagio%1").arg(i + 1), 330 + i * (w - 334) / 3, 21, (w - 334) / 3 - 4,
               12, k.dado);
    }
    k.rot(lot, {}, QStringLiteral("NOME DO MOTORISTA"), 4, 70, 200, 8, k.legenda);
    k.rot(lot, QStringLiteral("rllNomeMotorista"), {}, 4, 79, 200, 11, k.dado);
    k.rot(lot, {}, QStringLiteral("CPF DO MOTORISTA"), 210, 70, 110, 8, k.legenda);
    k.rot(lot, QStringLiteral("rllCPFMotorista"), {}, 210, 79, 110, 11, k.dado);
    k.rot(lot, {}, QStringLiteral("IDENTIFICAÇÃO DOS LACRES EM TRÂNSITO"), 330, 70, w - 334, 8, k.legenda);
    k.rot(lot, QStringLiteral("rllLacres"), {}, 330, 79, w - 334, 11, k.dado);
    lot->antesImprimir = [this](Banda&, bool& imprimir) { rlb_11_ModRodLot104BeforePrint(imprimir); };
    // When this band is done on the first page, a new page starts if there are more document rows
    // than the first page takes, so the remaining rows do not follow directly under the transport
    // data.
    lot->depoisImprimir = [this](Banda&) {
        if (primeiraPagina() && m_documentos.quantidade() > kLinhasPrimeiraPagina)
            m_relatorio->novaPagina();
    };

    Banda* aer = NovaBanda(r, c, QStringLiteral("rlb_12_ModAereo"), 97);
    aer->bordas() = Bordas{true, true, true, true};
    k.rot(aer, {}, QStringLiteral("INFORMAÇÕES ESPECÍFICAS DO MODAL AÉREO"), 2, 2, w - 4, 9, k.titulo,
          AlinhamentoTexto::Centro);
    k.campo(aer, QStringLiteral("rllNumOperacional"), QStringLiteral("NÚMERO OPERACIONAL"), 0, 12, 150);
    k.campo(aer, QStringLiteral("rllNumMinuta"), QStringLiteral("NÚMERO DA MINUTA"), 150, 12, 150);
    // This caption covers the three fields placed at 20, whose values end at 41, just above the
    // next row at 42.
    k.rot(aer, {}, QStringLiteral("DADOS DA TARIFA"), 304, 12, 200, 8, k.legenda);
    k.campo(aer, QStringLiteral("rllClasse"), QStringLiteral("CL"), 300, 20, 50);
    k.campo(aer, QStringLiteral("rllCodigoTarifa"), QStringLiteral("CÓDIGO"), 350, 20, 80);
    k.campo(aer, QStringLiteral("rllValorTarifa"), QStringLiteral("VALOR"), 430, 20, 90,
            AlinhamentoTexto::Direita);
    k.campo(aer, QStringLiteral("rllTrecho"), QStringLiteral("TRECHO"), 520, 12, 100);
    k.campo(aer, QStringLiteral("rllRetira"), QStringLiteral("RETIRA"), 620, 12, w - 620);
    // The pickup details take the lines down to the next row at the smallest type.
    Rotulo* retira = k.campo(aer, QStringLiteral("rllDadosRetira"),
                             QStringLiteral("DADOS RELATIVOS A RETIRADA DA CARGA"), 0, 42, 300);
    // The value starts at 52, and a height of 15 takes it to 67, one short of the next row at 68.
    // The NaCelula call that follows replaces the one-line fit set by rot, so that the extra
    // height can be used.
    retira->setAltura(15);
    transporte::NaCelula(*retira);
    k.campo(aer, QStringLiteral("rllAgenteEmissor"), QStringLiteral("LOJA OU AGENTE EMISSOR"), 300, 42, 220);
    k.campo(aer, QStringLiteral("rllContaCorrente"), QStringLiteral("CONTA CORRENTE"), 520, 42, w - 520);
    k.campo(aer, QStringLiteral("rllCaracAdServico"), QStringLiteral("CARACTERISTICAS ADICIONAIS DO SERVIÇO"),
            0, 68, w / 2);
    k.campo(aer, QStringLiteral("rllCaracAdTransporte"),
            QStringLiteral("CARACTERISTICAS ADICIONAIS DO TRANSPORTE"), w / 2, 68, w / 2);
    aer->antesImprimir = [this](Banda&, bool& imprimir) { rlb_12_ModAereoBeforePrint(imprimir); };

    Banda* aqu = NovaBanda(r, c, QStringLiteral("rlb_13_ModAquaviario"), 92);
    aqu->bordas() = Bordas{true, true, true, true};
    k.rot(aqu, {}, QStringLiteral("DADOS ESPECÍFICOS DO MODAL AQUAVIÁRIO"), 2, 2, w - 4, 9, k.titulo,
          AlinhamentoTexto::Centro);
    k.campo(aqu, QStringLiteral("rllPortoEmbarque"), QStringLiteral("PORTO DE EMBARQUE"), 0, 12, w / 2);
    k.campo(aqu, QStringLiteral("rllPortoDestino"), QStringLiteral("PORTO DE DESTINO"), w / 2, 12, w / 2);
    k.campo(aqu, QStringLiteral("rllIdNavio"), QStringLiteral("IDENTIFICAÇÃO DO NAVIO / REBOCADOR"), 0, 36,
            w / 2);
    k.campo(aqu, QStringLiteral("rllIdBalsa"), QStringLiteral("IDENTIFICAÇÃO DA(S) BALSA(S)"), w / 2, 36,
            w / 2);
    // The five fields of this row take shares of the width, and 0.36 + 4 * 0.16 makes 1, so
    // widening one means narrowing another. On 740 they are 266.4 and four times 118.4.
    k.campo(aqu, QStringLiteral("rllConteiners"), QStringLiteral("IDENTIFICAÇÃO DOS CONTEINERS"), 0, 60,
            w * 0.36);
    k.campo(aqu, QStringLiteral("rllBCAFRMM"), QStringLiteral("VR DA B. DE CALC. AFRMM"), w * 0.36, 60,
            w * 0.16, AlinhamentoTexto::Direita);
    k.campo(aqu, QStringLiteral("rllValorAFRMM"), QStringLiteral("VLR DO AFRMM"), w * 0.52, 60, w * 0.16,
            AlinhamentoTexto::Direita);
    k.campo(aqu, QStringLiteral("rllTipoNav"), QStringLiteral("TIPO DE NAVEGAÇÃO"), w * 0.68, 60, w * 0.16);
    k.campo(aqu, QStringLiteral("rllDirecao"), QStringLiteral("DIREÇÃO"), w * 0.84, 60, w * 0.16);
    aqu->antesImprimir = [this](Banda&, bool& imprimir) { rlb_13_ModAquaviarioBeforePrint(imprimir); };

    // Rail and pipeline: a frame only, of no height unless a layout gives them one.
    for (const auto& [nome, modal] :
         {std::pair{QStringLiteral("rlb_14_ModFerroviario"), TModal::mdFerroviario},
          std::pair{QStringLiteral("rlb_15_ModDutoviario"), TModal::mdDutoviario}}) {
        Banda* b = NovaBanda(r, c, nome, 7);
        // modal is captured by value, since the loop's variable is gone by the time the band
        // prints. The handler accepts only a normal CT-e of exactly this mode. RLCTeBeforePrint
        // sets both bands to a height of 0, so even an accepted one takes no room.
        b->antesImprimir = [this, modal](Banda&, bool& imprimir) {
            imprimir = FCTe.ide.tpCTe == TpcteTipoCTe::tcNormal && FCTe.ide.modal == modal;
        };
    }
}

// ---------------------------------------------------------------- report-level preparation

void TfrmDACTeRLRetrato::RLCTeBeforePrint() {
    // This method runs at the start of each run, while the bands are built only once. What follows
    // must therefore set both outcomes of a choice, shown and hidden, because a control keeps its
    // state from the run before.
    if (!m_montado)
        montar();
    Campos& c = *m_c;
    // The counters start anew on each run. An FLinhaAtual left at the end of the rows would make
    // aoLerRegistro stop after record 1, and a second print would lose the later pages.
    FValorImpresso = false;
    FLinhasIniciadas = false;
    FContadorLinhas = 0;
    FLinhaAtual = 0;
    // The rows have to be in place before paging begins, as aoLerRegistro compares FLinhaAtual
    // with their number.
    PreencherDocumentos();
    // The subscript makes a null entry for an unknown name, and the call would then go through a
    // null pointer. Each name used here must therefore be one that was passed to NovaBanda.
    c.bandas[QStringLiteral("rlb_06_ProdutosPerigosos")]->setVisivel(FCTe.infCTeNorm.peri.Count() > 0);
    c.bandas[QStringLiteral("rlb_06_VeiculosNovos")]->setVisivel(FCTe.infCTeNorm.veicNovos.Count() > 0);
    c.tributosFederais->setVisivel(cteOS());
    // 117 is the components plus the tax row, 70 + 47; a CT-e OS adds the 27 of the federal panel
    // and gets 144.
    c.bandas[QStringLiteral("rlb_06_ValorPrestacao")]->setAltura(cteOS() ? 144 : 117);

    // All the mode bands drop to no height first, and the switch gives it back to those in use.
    // Without this reset the others would keep the heights they were built with.
    for (const char* nome : {"rlb_10_ModRodFracionado", "rlb_11_ModRodLot104", "rlb_12_ModAereo",
                             "rlb_13_ModAquaviario", "rlb_14_ModFerroviario", "rlb_15_ModDutoviario"})
        c.bandas[QString::fromLatin1(nome)]->setAltura(0);
    switch (FCTe.ide.modal) {
    case TModal::mdRodoviario:
        c.bandas[QStringLiteral("rlb_10_ModRodFracionado")]->setAltura(44);
        // Vehicles, toll and driver are given room only for a full load (ltSim); otherwise the
        // general road block of 44 is all there is.
        if (FCTe.infCTeNorm.rodo.lota == TpcteLotacao::ltSim)
            c.bandas[QStringLiteral("rlb_11_ModRodLot104")]->setAltura(107);
        break;
    case TModal::mdAereo:
        c.bandas[QStringLiteral("rlb_12_ModAereo")]->setAltura(97);
        break;
    case TModal::mdAquaviario:
        c.bandas[QStringLiteral("rlb_13_ModAquaviario")]->setAltura(92);
        break;
    // Rail, pipeline and other modes leave all six bands at 0.
    default:
        break;
    }

    const QString numero = transporte::NumeroFormatado(FCTe.ide.nCT);
    m_relatorio->setTitulo(QStringLiteral("CT-e: ") + numero);

    // Trimmed only for the test: a text of blanks counts as no QR code and hides the symbol, while
    // the symbol itself receives the text as stored.
    const QString qr = FCTe.infCTeSupl.qrCodCTe.trimmed();
    c.qrCode->setVisivel(!qr.isEmpty());
    c.qrCode->setTexto(FCTe.infCTeSupl.qrCodCTe);
    const double largura = qr.isEmpty() ? 419 : 340;
    // Without the QR code the key's bar code takes the widened area whole (its quiet zones are drawn
    // inside it), one pixel clear of the frame.
    c.codigoBarras->setEsquerda(qr.isEmpty() ? kIdentificacao + 1 : kIdentificacao + 6);
    // With a QR code the bars run from 326 for 328, up to 654, clear of the symbol at w - 60.
    // Without one they run from 321 for 419, up to 740. The consultation lines take the whole 340
    // or 419.
    c.codigoBarras->setLargura(qr.isEmpty() ? largura : largura - 12);
    c.consulta1->setLargura(largura);
    c.consulta2->setLargura(largura);

    const QString chave = util::TextoId(FCTe.infCTe.Id);
    c.set(QStringLiteral("rllSerie"), QString::number(FCTe.ide.serie));
    c.set(QStringLiteral("rllNumCte"), numero);
    // The bar code takes the bare key from TextoId; the readable line under it shows the same key,
    // formatted by the header's handler.
    c.codigoBarras->setDados(chave);
    posicionaCanhoto();
}

// Chooses the stub and its place. PosCanhotoLayout decides which of the two stubs is visible, then
// PosCanhoto decides where it goes and which cut line goes with it. Visibility is only a first
// filter: the standard stub's handler can still refuse to print it.
void TfrmDACTeRLRetrato::posicionaCanhoto() {
    Campos& c = *m_c;
    const TMcCTeDACTeRL& k = FDACTe;
    Banda* canhoto = nullptr;
    if (k.PosCanhotoLayout == TPosReciboLayout::prlBarra) {
        c.recibo->setVisivel(false);
        c.reciboBarra->setVisivel(true);
        // The summary starts at 34 and is 46 high, so it ends at 80. That is inside the frame of
        // 83 that a band of 85 gets, but would not fit the 63 of a band of 65.
        c.reciboBarra->setAltura(k.ExibeResumoCanhoto ? 85 : 65);
        c.molduraBarra->setAltura(c.reciboBarra->altura() - 2);
        // The barcode stub: the key, the number and the series of the header.
        c.barrasCanhoto->setDados(util::TextoId(FCTe.infCTe.Id));
        c.set(QStringLiteral("rllNumeroCanhoto"), transporte::NumeroFormatado(FCTe.ide.nCT));
        c.set(QStringLiteral("rllSerieCanhoto"), QString::number(FCTe.ide.serie));
        if (ControleTexto* resumo = c.t(QStringLiteral("rlmResumoBarra"))) {
            resumo->setVisivel(k.ExibeResumoCanhoto);
            // Cleared as well as hidden when the setting is off, so that no summary from an
            // earlier run remains in it.
            resumo->setTexto(k.ExibeResumoCanhoto ? ResumoCanhoto() : QString());
        }
        canhoto = c.reciboBarra;
    } else {
        c.reciboBarra->setVisivel(false);
        c.recibo->setVisivel(true);
        canhoto = c.recibo;
    }
    // Exactly one cut line shows: the one below the stub when the stub is at the head of the page,
    // otherwise the one created before it.
    c.divisao->setVisivel(k.PosCanhoto != TPosRecibo::prCabecalho);
    c.divisaoAbaixo->setVisivel(k.PosCanhoto == TPosRecibo::prCabecalho);
    switch (k.PosCanhoto) {
    case TPosRecibo::prCabecalho:
        break; // the stub at the top, the cut line right below it
    case TPosRecibo::prRodape:
        // Changing the type takes a band out of the header stack and puts it at the foot of the
        // page. The stub, its cut line and the air stub change together, so that whichever prints
        // is next to its cut line.
        canhoto->setTipo(TipoBanda::RodapePagina);
        c.divisao->setTipo(TipoBanda::RodapePagina);
        c.reciboAereo->setTipo(TipoBanda::RodapePagina);
        break;
    case TPosRecibo::prEsquerda:
        break;
    }
}

// ---------------------------------------------------------------- receipt stubs and header

void TfrmDACTeRLRetrato::rlb_01_ReciboBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    // Air CT-e have their own stub, so this one refuses them. The page is tested here as well, so
    // a stub that page 1 cannot hold is not carried over to page 2.
    imprimir = primeiraPagina() && FCTe.ide.modal != TModal::mdAereo;
    c.set(QStringLiteral("rlmResumoCanhoto"), FDACTe.ExibeResumoCanhoto ? ResumoCanhoto() : QString());
    c.set(QStringLiteral("rllSerie2"), QString::number(FCTe.ide.serie));
    c.set(QStringLiteral("rllNumCte2"), transporte::NumeroFormatado(FCTe.ide.nCT));
    const TpcteTipoCTe t = FCTe.ide.tpCTe;
    // Besides page and mode, the type must be normal, complement or simplified; a tcSubstCTeSimpl,
    // for instance, gets no stub. This test can only turn a yes into a no, so it has to follow the
    // assignment above.
    if (t != TpcteTipoCTe::tcNormal && t != TpcteTipoCTe::tcComplemento && t != TpcteTipoCTe::tcCTeSimp)
        imprimir = false;
    c.set(QStringLiteral("rllCanhotoCTe"), cteOS() ? QStringLiteral("CT-E OS") : QStringLiteral("CT-E"));
}

void TfrmDACTeRLRetrato::rlb_01_Recibo_AereoBeforePrint(bool& imprimir) {
    const TpcteTipoCTe t = FCTe.ide.tpCTe;
    // The counterpart of the standard stub's test, for air only. The accepted types are normal and
    // complement; the simplified one, which the standard stub also takes, is not among them.
    imprimir = primeiraPagina() && FCTe.ide.modal == TModal::mdAereo &&
               (t == TpcteTipoCTe::tcNormal || t == TpcteTipoCTe::tcComplemento);
}

// Gathers the values that MontarDadosContingencia turns into the contingency text: form of issue,
// total and tax amounts, emission, and the taker's state, municipality and document. The taker is
// sought in three places in turn: the toma group for model 67, then toma4, then the party toma03
// points to. The first that applies decides, so a named toma4 hides toma03 altogether.
QString TfrmDACTeRLRetrato::DadosContingencia(const TCTe& cte) {
    TDadosContingenciaCTe d;
    d.tpEmis = cte.ide.tpEmis;
    d.vTPrest = cte.vPrest.vTPrest;
    d.vICMS = cte.imp.ICMS.ICMS00.vICMS;
    d.vICMSOutraUF = cte.imp.ICMS.ICMSOutraUF.vICMSOutraUF;
    d.dhEmi = cte.ide.dhEmi;
    const TEndereco* endereco = nullptr;
    QString documento;
    // Model 67 keeps its taker in a group of its own, so ide.toma4 and ide.toma03 are not
    // consulted for it.
    if (cte.ide.mod == 67) {
        endereco = &cte.toma.enderToma;
        documento = cte.toma.CNPJCPF;
    } else if (cte.ide.toma4.toma == TpcteTomador::tmOutros || !cte.ide.toma4.xNome.isEmpty()) {
        endereco = &cte.ide.toma4.enderToma;
        documento = cte.ide.toma4.CNPJCPF;
        // True when nothing is left of the toma4 taker's document after compacting, as with an
        // empty field. The other branches leave semParte as the structure starts it.
        d.semParte = util::CNPJouCPFCompacto(documento).isEmpty();
    } else {
        switch (cte.ide.toma03.toma) {
        case TpcteTomador::tmRemetente:
            endereco = &cte.rem.enderReme;
            documento = cte.rem.CNPJCPF;
            break;
        case TpcteTomador::tmExpedidor:
            endereco = &cte.exped.enderExped;
            documento = cte.exped.CNPJCPF;
            break;
        case TpcteTomador::tmRecebedor:
            endereco = &cte.receb.enderReceb;
            documento = cte.receb.CNPJCPF;
            break;
        // tmDestinatario and any value without a case of its own take the recipient, so there is
        // an address for every toma03 value. NomeTomador differs here: it answers with an empty
        // name for an unknown value.
        default:
            endereco = &cte.dest.enderDest;
            documento = cte.dest.CNPJCPF;
            break;
        }
    }
    if (endereco) {
        d.uf = endereco->UF;
        d.cMun = endereco->cMun;
    }
    d.cnpjCpf = util::CNPJouCPFCompacto(documento); // an alphanumeric CNPJ keeps its letters
    return TMcCTe::MontarDadosContingencia(d);
}

// Fills the header for each page. Nothing here depends on the page number, so later pages repeat
// the texts of the first. The watermark is prepared here too, although it belongs to the parties'
// band: the header prints before that band, so the picture is ready in time.
void TfrmDACTeRLRetrato::rlb_02_CabecalhoBeforePrint() {
    Campos& c = *m_c;
    const TMcCTeDACTeRL& k = FDACTe;
    const bool temLogo = TDFeReportFortes::CarregarLogo(*c.logo, k.Logo);
    ControleTexto* nome = c.t(QStringLiteral("rlmEmitente"));
    ControleTexto* dados = c.t(QStringLiteral("rlmDadosEmitente"));
    // Without a logo the issuer's data takes over its place: the left edge goes from 98 to 4 and
    // the width from 216 to 312, the values of the name label above.
    if (!temLogo) {
        dados->setEsquerda(nome->esquerda());
        dados->setLargura(nome->largura());
    }
    // A missing file leaves the picture hidden as it was built; an existing one is shown only if
    // it loads.
    if (!k.MarcadAgua.isEmpty() && QFileInfo::exists(k.MarcadAgua)) {
        c.marcaDagua->setVisivel(c.marcaDagua->carregarArquivo(k.MarcadAgua));
    }
    // The enlarged logo replaces name and data. 311 by 121 from (2, 3) stays inside the issuer's
    // frame of 318 by 128, and the issuer's texts are then not filled at all.
    if (k.ExpandeLogoMarca) {
        nome->setVisivel(false);
        dados->setVisivel(false);
        c.logo->setGeometria(2, 3, 311, 121);
        TDFeReportFortes::AjustarLogo(*c.logo, k.ExpandeLogoMarcaConfig);
    } else {
        const TEnderEmit& e = FCTe.Emit.enderEmit;
        nome->setTexto(FCTe.Emit.xNome);
        QStringList linhas;
        // A number stored as "0" is dropped together with its comma, giving "RUA A" rather than
        // "RUA A, 0".
        linhas << e.xLgr + (e.nro == u"0" ? QString() : QStringLiteral(", ") + e.nro);
        // Optional lines are skipped when empty, so that no blank line uses up the limited height
        // of the box.
        if (!e.xCpl.isEmpty())
            linhas << e.xCpl;
        if (!e.xBairro.isEmpty())
            linhas << e.xBairro;
        linhas << QStringLiteral("CEP: ") + Cep(e.CEP) + QStringLiteral(" - ") + e.xMun +
                      QStringLiteral(" - ") + e.UF;
        linhas << QStringLiteral("CNPJ: ") + danfe::FormatarCNPJouCPF(FCTe.Emit.CNPJ);
        linhas << QStringLiteral("INSCRIÇÃO ESTADUAL: ") + FCTe.Emit.IE;
        // The telephone is reduced to its digits first, so one stored with punctuation is
        // formatted like any other.
        linhas << QStringLiteral("TELEFONE: ") + danfe::FormatarFone(OnlyNumber(e.fone));
        if (!k.Site.trimmed().isEmpty())
            linhas << QStringLiteral("SITE: ") + k.Site;
        if (!k.Email.trimmed().isEmpty())
            linhas << QStringLiteral("E-MAIL: ") + k.Email;
        dados->setTexto(linhas.join(u'\n'));
    }

    c.set(QStringLiteral("rllModal"), ModalToDescricao(FCTe.ide.modal));
    c.set(QStringLiteral("rllModelo"), QString::number(FCTe.ide.mod));
    c.set(QStringLiteral("rllEmissao"), DataHora(FCTe.ide.dhEmi));
    c.set(QStringLiteral("rllChave"), FormatarChaveAcesso(util::TextoId(FCTe.infCTe.Id)));
    c.set(QStringLiteral("rllTipoCte"), TpcteTipoCTeToTexto(FCTe.ide.tpCTe));
    c.set(QStringLiteral("rllTipoServico"), TpcteTipoServicoToTexto(FCTe.ide.tpServ));
    // From layout 3.00 on, the two boxes under type and service no longer show taker and payment,
    // and their captions change as well.
    if (versao30()) {
        cabecalhoVersao30();
    } else {
        // toma4 counts only when it has a name; otherwise the kind of taker comes from toma03, the
        // same rule as in NomeTomador.
        c.set(
            QStringLiteral("rllTomaServico"),
            TpcteTomadorToTexto(FCTe.ide.toma4.xNome.isEmpty() ? FCTe.ide.toma03.toma : FCTe.ide.toma4.toma));
        c.set(QStringLiteral("rllFormaPagamento"), TpcteFormaPagamentoToTexto(FCTe.ide.forPag));
    }

    const TProcCTe& p = FCTe.procCTe;
    // The statuses whose protocol has a caption of its own below: 100 for authorised use, 101 for
    // cancellation and 110 for denial.
    const bool protocolada = p.cStat == 100 || p.cStat == 101 || p.cStat == 110;
    // Sets the visibility of all three controls that share the box, so it also undoes what
    // escreverContingencia may have set in an earlier run.
    const auto escreverProtocolo = [&] {
        c.consulta1->setVisivel(true);
        c.consulta2->setVisivel(true);
        c.contingencia->setVisivel(false);
        // With any other status the caption is not touched and keeps the N. PROTOCOLO it was built
        // with.
        if (p.cStat == 100)
            c.set(QStringLiteral("rllDescricaoProtocolo"), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"));
        else if (p.cStat == 101)
            c.set(QStringLiteral("rllDescricaoProtocolo"),
                  QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"));
        else if (p.cStat == 110)
            c.set(QStringLiteral("rllDescricaoProtocolo"), QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO"));
        // A protocol text set on the component replaces the CT-e's own and is printed as it
        // stands, without the moment of receipt. Otherwise nProt is followed by that moment on the
        // emission's clock, unless dhRecbto is 0, which is taken as no receipt.
        QString protocolo = FDACTe.Protocolo.isEmpty() ? p.nProt : FDACTe.Protocolo;
        if (FDACTe.Protocolo.isEmpty() && p.dhRecbto != 0)
            protocolo += QStringLiteral("   ") + DataHora(RecebimentoNoFusoDaEmissao());
        c.set(QStringLiteral("rllProtocolo"), protocolo);
    };
    const auto escreverContingencia = [&] {
        const QString dadosContingencia = DadosContingencia(FCTe);
        c.consulta1->setVisivel(false);
        c.consulta2->setVisivel(false);
        c.contingencia->setVisivel(true);
        c.contingencia->setDados(dadosContingencia);
        c.set(QStringLiteral("rllDescricaoProtocolo"), QStringLiteral("DADOS DO CT-E"));
        QStringList grupos;
        // Groups of four are easier to read: "1234567890" becomes "1234 5678 90", the last group
        // taking what remains. The bar code above gets the text ungrouped.
        for (int i = 0; i < dadosContingencia.size(); i += 4)
            grupos << dadosContingencia.mid(i, 4);
        c.set(QStringLiteral("rllProtocolo"), grupos.join(u' '));
    };
    // The form of issue decides what the shared box shows. The first four forms take the protocol
    // block whatever the status, even while nProt is still empty.
    switch (FCTe.ide.tpEmis) {
    case TMcTipoEmissao::teNormal:
    case TMcTipoEmissao::teSCAN:
    case TMcTipoEmissao::teSVCRS:
    case TMcTipoEmissao::teSVCSP:
        escreverProtocolo();
        break;
    case TMcTipoEmissao::teContingencia:
    case TMcTipoEmissao::teFSDA:
        // With status 100, 101 or 110 the CT-e has its protocol and is printed like one issued
        // normally; until then the box carries the contingency data.
        if (protocolada)
            escreverProtocolo();
        else
            escreverContingencia();
        break;
    case TMcTipoEmissao::teDPEC:
        // This form shows the contingency data whatever the status.
        escreverContingencia();
        break;
    // Any other form leaves the box as it was built, with the consultation lines visible and no
    // protocol.
    default:
        break;
    }
    c.set(QStringLiteral("rllInscSuframa"), FCTe.dest.ISUF);
    // The band is built with the texts of the common CT-e, so only the OS case has to rewrite
    // them.
    if (cteOS()) {
        c.set(QStringLiteral("rllTituloDACTe"), QStringLiteral("DACTE OS"));
        c.set(QStringLiteral("rllSubTitulo"),
              QStringLiteral(
                  "Documento Auxiliar do Conhecimento de Transporte Eletrônico para Outros Serviços"));
    }
}

void TfrmDACTeRLRetrato::cabecalhoVersao30() {
    Campos& c = *m_c;
    // For a CT-e OS the two boxes act as one that shows the CFOP and the nature of the operation.
    // The left labels are widened to 300, past the middle at 159, so the right ones must be
    // emptied or their texts would overlap.
    if (cteOS()) {
        c.set(QStringLiteral("rllIndicadorTomador"),
              QStringLiteral("CÓDIGO FISCAL DE OPERAÇÕES E PRESTAÇÕES - NATUREZA DA OPERAÇÃO"));
        c.t(QStringLiteral("rllIndicadorTomador"))->setLargura(300);
        c.set(QStringLiteral("rllIndicadorPagamento"), {});
        // CFOP 5353 with natOp "X" gives "5353 - X".
        c.set(QStringLiteral("rllTomaServico"),
              PadLeft(QString::number(FCTe.ide.CFOP), 4) + QStringLiteral(" - ") + FCTe.ide.natOp);
        c.t(QStringLiteral("rllTomaServico"))->setLargura(300);
        c.set(QStringLiteral("rllFormaPagamento"), {});
        return;
    }
    c.set(QStringLiteral("rllIndicadorTomador"), QStringLiteral("INDICADOR DO CT-E GLOBALIZADO"));
    c.set(QStringLiteral("rllIndicadorPagamento"), QStringLiteral("INFORMAÇÕES DO CT-E GLOBALIZADO"));
    if (FCTe.ide.indGlobalizado == TIndicador::tiSim) {
        c.set(QStringLiteral("rllTomaServico"), QStringLiteral("SIM"));
        if (!FCTe.infCTeNorm.infGlobalizado.xObs.isEmpty())
            c.set(QStringLiteral("rllFormaPagamento"), FCTe.infCTeNorm.infGlobalizado.xObs);
    } else {
        // The second box keeps its caption here and no value is written under it, as also happens
        // for a SIM without a remark.
        c.set(QStringLiteral("rllTomaServico"), QStringLiteral("NÃO"));
    }
}

} // namespace cte
