/*
 * Draws the A4 landscape DANFE and reuses the portrait form for the filling rules both share.
 * montar builds every band once, at the width left beside a receipt stub that runs down page 1,
 * and PrepararRelatorio then restores page 1's arrangement, adjusts the columns and fills the
 * title blocks and footers. Item lines are filled later, one at a time, by the bands' before-print
 * handlers. When page 1 is about to end, RemoverCanhoto widens or moves the controls of the
 * every-page bands into the freed width, and RestaurarCanhoto undoes that for another preparation.
 * All steps share CamposPaisagem, whose lists decide how a control reacts.
 */
#include "nfe/danfe/McNFeDANFeRLPaisagem.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/DANFeA4Campos.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/MedidorTexto.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace nfe {

using namespace relatorio;
using namespace danfe::a4;
using danfe::Valor;

namespace {

// Sets the number of controls built for each of the two blocks, and the limit when they are
// filled: entries beyond the fifteenth are not printed. The row of an entry is i / 5 and its
// column i % 5, so indexes 0 to 14 give rows 0 to 2.
const int kMaxEntradas = 15; // duplicatas and payments: three rows of five
const double kLateral = 30;  // the column of the rotated block titles
const double kCaixaEmitente = 115;
const double kCabecalhoItens = 36;
// The sum the column tables below must keep: the last divider stands at 599, its value starts 2
// pixels later and is 26 wide, which ends at 627. Changing a width in the tables means changing
// this as well.
const double kLarguraItensDireita = 627; // NCM to IPI rate
// A duplicata's cell is 70 pixels of number, 57 of date and 60 of value, 187 in all. The columns
// repeat every 193 pixels and each divider stands 4 before the next column, which leaves 2 pixels
// after the value.
const double kLarguraNumeroDuplicata = 70;
const double kCanhotoDaBorda = 26; // a heading stub's distance from the paper's left edge

// The order is relied on: it indexes the width, divider and caption tables, and comparisons such
// as i <= pDescricao, i <= pUnid and i >= pNCM split the columns into groups. A new column must go
// into the right group and into each table at the same position.
enum ColunaP {
    pCodigo,
    pEAN,
    pDescricao,
    pNCM,
    pCST,
    pCFOP,
    pUnid,
    pQtd,
    pVUnit,
    pVTotal,
    pDesc,
    pBC,
    pICMS,
    pBCST,
    pICMSST,
    pIPI,
    pAICMS,
    pAIPI,
    pTotal
};

// Dividers (left edges) and value widths of the columns right of the description, from the NCM
// divider; the quantity, unit value and total columns are laid out again without the discount column.
const double kDivisorDireita[pTotal] = {0,   0,   0,   0,   45,  70,  95,  127, 180,
                                        244, 290, 337, 387, 433, 483, 529, 571, 599};
// Indexed by ColunaP, with zeros for the code, EAN and description, which AjustarColunasCodigo
// places by itself. For example the NCM value starts at 2 and is 41 wide, so it ends at 43, 2
// pixels before the CST divider at 45.
const double kLarguraValorDireita[pTotal] = {0,  0,  0,  41, 21, 21, 28, 51, 62,
                                             43, 43, 48, 44, 48, 44, 40, 26, 26};

// Tags that choose how AplicarFontes treats a text.
enum Tag {
    // AplicarFontes acts on the data, address, name and additional-data tags. The caption,
    // items-title and stub tags fall into its default case, so those texts keep the font they were
    // built with.
    tDado = 70,
    tEndereco = 3,
    tNome = 4,
    tInfCpl = 20,
    tLegenda = 10,
    tTituloItens = 30,
    tCanhoto = 1
};

} // namespace

struct TfrlDANFeRLPaisagem::CamposPaisagem {
    // Set at the start of montar and constant afterwards; the page 2 width is W + b and is not
    // stored back here.
    double W = 0;                                 // width of the bands beside the stub
    // Zero when the stub is at the right, which is how the other steps tell that no shift is
    // needed. Positions are computed from the bands' own left edge and x0 is added to them, by
    // DeslocarAoLadoDoCanhoto after the build or by the step that places the control again.
    double x0 = 0;                                // where the bands start while the stub shows
    double xs = 0;                                // where the stub starts
    // This initial value is replaced in montar by the usable width less W, which differs from it
    // when the stub heads the page.
    double b = kLarguraCanhoto + kLarguraDivisao; // the width the bands take when the stub goes
    // every-page bands and how their controls follow the freed width
    std::vector<Banda*> todasPaginas;
    // A control belongs to the list that tells what it does when the stub goes: alargar grows by
    // b, meio moves by half of b, and direita moves by all of it. One in no list keeps its size
    // and its place from the band's left edge. A control added to an every-page band has to be put
    // in the right list, or it will look misplaced from page 2 on.
    std::vector<Controle*> alargar, meio, direita;
    // Position and size of each control of the every-page bands, taken just before they are
    // changed. Empty while the stub is in place.
    std::vector<std::pair<Controle*, QRectF>> geometriaPagina1;
    // Makes RemoverCanhoto act once per print, however many handlers call it; without it the bands
    // would widen by b at each call.
    bool canhotoRemovido = false;
    // stub
    std::vector<Controle*> canhoto;
    Desenho *rliCanhoto = nullptr, *rliCanhoto1 = nullptr, *rliCanhoto2 = nullptr, *rliCanhoto3 = nullptr,
            *rliDivisao = nullptr;
    Rotulo *rllDataRecebimento = nullptr, *rllIdentificacao = nullptr;
    // identification
    InfoSistema *rllPageNumber = nullptr, *rllLastPage = nullptr;
    // blocks
    Rotulo *rllFatura = nullptr, *rllPagamento = nullptr;
    Desenho *rliFatura = nullptr, *rliPagamentoReal = nullptr, *rliTransp = nullptr, *lateralTransp = nullptr;
    Desenho* rliFaturaDiv[5] = {};
    Desenho* rliPagamentoDiv[5] = {};
    Desenho* rliDivImposto[6] = {};
    std::vector<Rotulo*> titulosTransp;
    // items
    struct Coluna {
        // The two dividers stay null for the code column, which starts at the grid's own side
        // line, so loops over a whole column must test them.
        Memo* legenda = nullptr;
        Memo* valor = nullptr;
        Desenho* divCab = nullptr;
        Desenho* divItem = nullptr;
    };
    Coluna col[pTotal];
    double P0 = 0; // width of the code, EAN and description panel
    Rotulo *FundoItem1 = nullptr, *rllCinza = nullptr, *lblAliquotas = nullptr;
    Desenho *rllborda = nullptr, *RLDInfAdcBarra = nullptr, *RLDrawFinal = nullptr;
    // additional data and its continuation
    Desenho *RLDraw5 = nullptr, *RLDraw51 = nullptr;
    Rotulo *RLAngleLabel9 = nullptr, *RLAngleLabel10 = nullptr, *RLLabel77 = nullptr;
    Desenho *LinhaDCSuperior = nullptr, *LinhaDCInferior = nullptr, *LinhaDCEsquerda = nullptr,
            *LinhaDCDireita = nullptr;
    // Each text made through marcar with its tag, in building order. The pointers are not owning;
    // the bands and the page background hold the controls.
    std::vector<std::pair<ControleTexto*, int>> tags;
    // The least height of an item line. PreencherItem starts from it for each item and lets taller
    // text raise the line.
    double alturaLinhaItem = 11;
};

TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem(TMcNFeDANFeRL& componente, const TNFe& documento)
    : TfrlDANFeRLRetrato(componente, documento, SemBandas{}), m_p(std::make_unique<CamposPaisagem>()) {
    // Orientation and margins are set before montar, because it reads the usable width and height
    // once and derives every fixed coordinate from them. The portrait base is constructed with
    // SemBandas, so the bands come from this class's own montar.
    m_relatorio->pagina().orientacao = Orientacao::Paisagem;
    m_relatorio->setFonte(fonte(7));
    TDFeReportFortes::AjustarMargem(*m_relatorio, FComponente);
    m_relatorio->setTitulo(QStringLiteral("Danfe Paisagem"));
    m_textoPagamentoAVista = QStringLiteral("PAGAMENTO À VISTA");
    montar();
}

TfrlDANFeRLPaisagem::~TfrlDANFeRLPaisagem() = default;

// Rounds the entries up to rows of five, with at least one row even for none. Five entries give
// one row and a frame of 27, six give two rows and 39, fifteen give three rows and 51; the band is
// one pixel taller than its frame.
TfrlDANFeRLPaisagem::Quadro TfrlDANFeRLPaisagem::CalcularAlturaQuadro(int entradas) {
    const int linhas = std::max(1, (entradas + 4) / 5);
    const double quadro = linhas == 1 ? 27 : 27 + 12.0 * (linhas - 1);
    return {quadro, quadro + 1};
}

// Up to five entries make a single row, whose rotated title has just 24 pixels of length, so the
// word is cut short. From the sixth entry on there is a second row and room for the whole word.
QString TfrlDANFeRLPaisagem::TituloDuplicatas(int impressas) {
    return impressas < 6 ? QStringLiteral("DUPL") : QStringLiteral("DUPLICATA");
}

QString TfrlDANFeRLPaisagem::TituloPagamentos(int impressas) {
    return impressas < 6 ? QStringLiteral("PAGT") : QStringLiteral("PAGAMENTO");
}

// Kinds of text not listed return 0, so a new kind needs a case here just when it must differ from
// that.
double TfrlDANFeRLPaisagem::MenosCourier(TipoFonte tipo) const {
    switch (tipo) {
    case TipoFonte::Desenho:
    case TipoFonte::Consulta:
        return 1;
    case TipoFonte::Numero:
        return 2;
    default:
        return 0;
    }
}

// The series is written without leading zeros: 1 gives "SÉRIE 1".
QString TfrlDANFeRLPaisagem::TextoSerie(int serie) const {
    return QStringLiteral("SÉRIE ") + QString::number(serie);
}

// ---------------------------------------------------------------- building the bands

// The sizes and faces every band of this layout is drawn with, and its repeated shapes; the texts it
// makes are tagged for AplicarFontes.
struct TfrlDANFeRLPaisagem::Construtor {
    // Borrowed pointers and copied sizes: a Construtor lives inside one building method and must
    // not outlast the form it came from.
    Relatorio* r = nullptr;
    CamposPaisagem* p = nullptr;
    double W = 0; // the bands' width beside the stub
    double L = 0; // one row of boxed cells
    QFont legenda, titulo, dado;

    // Returns the control with its own type, so a creation can be wrapped in the call and still be
    // assigned to a Rotulo or Memo field.
    template <class T> T* marcar(T* t, int tag) const {
        p->tags.push_back({t, tag});
        return t;
    }
    // A boxed cell: frame, caption one pixel under the row's top, value at the row's foot.
    Rotulo* celula(Banda* b, const QString& nome, const QString& textoLegenda, double x, double y, double cw,
                   AlinhamentoTexto a = AlinhamentoTexto::Esquerda) const {
        caixa(b, x, y, cw, L);
        marcar(rot(b, {}, textoLegenda, x + 3, y + 1, cw - 5, 8, legenda), tLegenda);
        // The value is what the caller gets back; the caption is reachable afterwards just through
        // the tag list. A cell whose caption must also widen on page 2 is therefore built by hand,
        // as the issuer's CNPJ is.
        return marcar(valorCelula(b, nome, x, y, cw, L, dado, a), tDado);
    }
    // The rotated titles at a block's left edge, first line leftmost, each reading bottom to top.
    std::vector<Rotulo*> lateral(Banda* b, const QStringList& linhas, double topo, double altura) const {
        std::vector<Rotulo*> titulos;
        // Centres the lines, 10 pixels each, in the 30-pixel side column: a single line starts at
        // 10, two lines start at 5 and 15.
        const double largura = 10, inicio = (kLateral - largura * linhas.size()) / 2;
        for (int i = 0; i < linhas.size(); ++i) {
            Rotulo* t = rot(b, {}, linhas[i], inicio + largura * i, topo + 1, largura, altura - 3, titulo,
                            AlinhamentoTexto::Centro);
            t->setAngulo(90);
            marcar(t, tLegenda);
            titulos.push_back(t);
        }
        // The divider is the last control this method adds. montarDadosAdicionais relies on that
        // when it takes the band's last control right after the call.
        linhaV(b, kLateral, topo, altura);
        return titulos;
    }
    // A framed block with its side title.
    Banda* bloco(const QString& nome, double quadro, const QStringList& tituloBloco, TipoBanda tipo) const {
        Banda* b = r->adicionarBanda(tipo, quadro + 2, nome);
        b->setCresce(false);
        // The frame is the first control of the band, and montarTransporte finds it by that
        // position. Anything added before it would be taken for the frame.
        caixa(b, 0, 0, W, quadro);
        lateral(b, tituloBloco, 0, quadro);
        return b;
    }
};

// Collects the measures for one building method. It has to be called after montar has set W, and
// it reads the row height and the fonts from the component, so a row height changed after
// construction does not reach bands already built.
TfrlDANFeRLPaisagem::Construtor TfrlDANFeRLPaisagem::construtor() const {
    const TMcNFeDANFeRL& k = FComponente;
    Construtor f;
    f.r = m_relatorio.get();
    f.p = m_p.get();
    f.W = m_p->W;
    f.L = k.AltLinhaComun;
    f.legenda = fonte(5, false, TipoFonte::Legenda);
    f.titulo = fonte(5, true, TipoFonte::Legenda); // the side titles are captions here
    f.dado = fonte(k.Fonte().TamanhoFonteDemaisCampos, k.Fonte().Negrito, TipoFonte::Dado);
    return f;
}

// The bands in the order they are built; the stub is a strip drawn on page 1, not a band.
void TfrlDANFeRLPaisagem::montar() {
    CamposPaisagem& p = *m_p;
    // The stub at the right, after the bands; at the left first (the design's place at the margin, or 26
    // pixels in from the paper's edge when it heads the page), the bands after its cut line.
    const double tira = kLarguraCanhoto + kLarguraDivisao;
    // Each case has to leave three values that agree: where the stub starts, where the bands
    // start, and the width the bands keep. Whatever the place, bands, cut line and stub together
    // stay within the right-hand limit of the usable width.
    switch (FComponente.PosCanhoto) {
    case TPosRecibo::prRodape:
        p.x0 = 0;
        p.W = m_relatorio->larguraUtil() - tira;
        p.xs = p.W + kLarguraDivisao;
        break;
    case TPosRecibo::prCabecalho:
        // The 26 pixels count from the paper's edge while controls are placed from the margin, so
        // the margin is taken off. With a margin wider than 26 pixels xs becomes negative and the
        // stub starts inside the margin.
        p.xs = kCanhotoDaBorda - MmParaPx(m_relatorio->pagina().margemEsquerda);
        p.x0 = p.xs + tira;
        p.W = m_relatorio->larguraUtil() - p.x0;
        break;
    default:
        p.xs = 0;
        p.x0 = tira;
        p.W = m_relatorio->larguraUtil() - tira;
        break;
    }
    // For a stub at the right this is the stub plus its cut line. For one at the left it equals
    // x0, whichever of the two left places was chosen, and RemoverCanhoto depends on that equality
    // to keep right-aligned controls in place on the paper.
    p.b = m_relatorio->larguraUtil() - p.W;
    montarCanhoto();
    montarIdentificacao();
    montarDestinatario();
    montarLocal(false);
    montarLocal(true);
    montarFatura();
    montarDuplicatas();
    montarPagamentos();
    montarImpostos();
    montarTransporte();
    // The marks, the grid, the additional information and the closing line all go into this one
    // sub-detail, in this order. An item's information band must come after the item band, because
    // it prints the text that PreencherItem has just stored.
    SubDetalhe* itens = montarSubItens();
    montarMarcas(*itens);
    montarGradeItens(*itens);
    montarInfAdProduto(*itens);
    montarFimItens(*itens);
    montarContinuacao();
    montarISSQN();
    montarDadosAdicionais();
    // Comes last, since it moves the controls that exist when it runs; a band control created
    // after it would stay under the stub.
    DeslocarAoLadoDoCanhoto(*itens);
}

// The receipt stub and its cut line: a strip on the page, beside the bands, page 1 only.
void TfrlDANFeRLPaisagem::montarCanhoto() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    Relatorio& r = *m_relatorio;
    const Construtor f = construtor();
    const bool rodape = FComponente.PosCanhoto == TPosRecibo::prRodape;
    const double H = r.alturaUtil();
    const double xs = p.xs;
    // Left edge of the gap that holds the cut line: after the bands when the stub is at the right,
    // after the stub itself otherwise. The dashed line is then drawn in the middle of that gap.
    const double xd = rodape ? p.W : xs + kLarguraCanhoto;
    const double caixaNF = 120;
    p.rliCanhoto = r.adicionarFundo<Desenho>(QStringLiteral("rliCanhoto"));
    p.rliCanhoto->setForma(FormaDesenho::Retangulo);
    p.rliCanhoto->setGeometria(xs, 0, kLarguraCanhoto, H);
    p.rliCanhoto3 = r.adicionarFundo<Desenho>(QStringLiteral("rliCanhoto3"));
    p.rliCanhoto3->setGeometria(xs, caixaNF, kLarguraCanhoto, 1);
    p.rliCanhoto1 = r.adicionarFundo<Desenho>(QStringLiteral("rliCanhoto1"));
    p.rliCanhoto1->setForma(FormaDesenho::LinhaVertical);
    p.rliCanhoto1->setGeometria(xs + 25, caixaNF, 1, H - caixaNF);
    p.rliCanhoto2 = r.adicionarFundo<Desenho>(QStringLiteral("rliCanhoto2"));
    p.rliCanhoto2->setGeometria(xs + 25, H - 150, kLarguraCanhoto - 25, 1);
    // Places a text turned by 90 degrees and registers it both for fonts and for visibility. The
    // box is given as it lies on the page: w is the thickness of the line of text and h the length
    // available to it.
    const auto girado = [&]<class T>(T* t, double x, double y, double w, double h, const QFont& fonteTexto,
                                     AlinhamentoTexto a) {
        t->setGeometria(x, y, w, h);
        t->setFonte(fonteTexto);
        t->setAngulo(90);
        t->setAlinhamentoTexto(a);
        t->setAlinhamentoVertical(AlinhamentoVertical::Centro);
        f.marcar(t, tCanhoto);
        p.canhoto.push_back(t);
        return t;
    };
    c.rllRecebemosDe =
        girado(r.adicionarFundo<Memo>(QStringLiteral("rllRecebemosDe")), xs + 2, caixaNF + 2, 11,
               H - caixaNF - 4, fonte(6, false, TipoFonte::Recebemos), AlinhamentoTexto::Esquerda);
    c.rllResumo = girado(r.adicionarFundo<Memo>(QStringLiteral("rllResumo")), xs + 13, caixaNF + 2, 11,
                         H - caixaNF - 4, fonte(6, false, TipoFonte::Recebemos), AlinhamentoTexto::Esquerda);
    // Both lines can be long, as they carry the issuer's name or a free summary, so they are
    // fitted to their boxes with a lower limit of their own for the type size.
    for (Memo* m : {c.rllRecebemosDe, c.rllResumo})
        danfe::CaberNaCaixa(m, kFonteMinimaCanhoto);
    // Ends at H - 152, 2 pixels short of the rule at H - 150 that separates the signature from the
    // date of receipt: it starts at 122 and is H - 120 - 154 long.
    p.rllIdentificacao = girado(r.adicionarFundo<Rotulo>(QStringLiteral("rllIdentificacao")), xs + 28,
                                caixaNF + 2, 9, H - caixaNF - 154, f.legenda, AlinhamentoTexto::Esquerda);
    p.rllIdentificacao->setTexto(QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"));
    p.rllDataRecebimento = girado(r.adicionarFundo<Rotulo>(QStringLiteral("rllDataRecebimento")), xs + 28,
                                  H - 148, 9, 146, f.legenda, AlinhamentoTexto::Esquerda);
    p.rllDataRecebimento->setTexto(QStringLiteral("DATA DE RECEBIMENTO"));
    Rotulo* nfe = girado(r.adicionarFundo<Rotulo>(QStringLiteral("rllNFe")), xs + 3, 2, 18, caixaNF - 4,
                         fonte(12, true, TipoFonte::Recebemos), AlinhamentoTexto::Centro);
    nfe->setTexto(QStringLiteral("NF-e"));
    c.rllNumNF0 = girado(r.adicionarFundo<Rotulo>(QStringLiteral("rllNumNF0")), xs + 22, 2, 15, caixaNF - 4,
                         fonte(9, true, TipoFonte::Recebemos), AlinhamentoTexto::Centro);
    c.rllSERIE0 = girado(r.adicionarFundo<Rotulo>(QStringLiteral("rllSERIE0")), xs + 38, 2, 15, caixaNF - 4,
                         fonte(9, true, TipoFonte::Recebemos), AlinhamentoTexto::Centro);
    p.rliDivisao = r.adicionarFundo<Desenho>(QStringLiteral("rliDivisao"));
    p.rliDivisao->setForma(FormaDesenho::LinhaVertical);
    p.rliDivisao->setGeometria(xd + kLarguraDivisao / 2, 0, 1, H);
    p.rliDivisao->setCaneta(1, Qt::DashLine);
    // The shapes join the rotated texts here, so this one list covers the whole stub and the later
    // steps can show or hide it in a single loop.
    p.canhoto.insert(p.canhoto.end(),
                     {p.rliCanhoto, p.rliCanhoto1, p.rliCanhoto2, p.rliCanhoto3, p.rliDivisao});
}

// The issuer, the DANFE box and the key, on every page.
void TfrlDANFeRLPaisagem::montarIdentificacao() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const Construtor f = construtor();
    const double W = f.W, L = f.L;
    // The three boxes take 115 pixels and two rows of cells follow. The height does not change
    // afterwards, so text that does not fit has to shrink inside its box.
    Banda* e = m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, kCaixaEmitente + 2 * L + 3,
                                           QStringLiteral("rlbEmitente"));
    e->setCresce(false);
    c.rlbEmitente = e;
    p.todasPaginas.push_back(e);
    // Right edges of the issuer's box and of the DANFE box. Neither moves on page 2: the freed
    // width goes to the key box, which runs from 520 to the end of the band.
    const double xd = 380, xk = 520;
    // fixosIdentificacao gathers what a pre-printed form already has on paper; PrepararRelatorio
    // hides those controls for continuous forms.
    c.fixosIdentificacao.push_back(caixa(e, 0, 0, xd, kCaixaEmitente, QStringLiteral("rliEmitente")));
    c.rlmEmitente = e->adicionar<Memo>(QStringLiteral("rlmEmitente"));
    c.rlmEmitente->setGeometria(4, 4, xd - 8, 28);
    c.rlmEmitente->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.rlmEmitente->setCresce(false);
    f.marcar(c.rlmEmitente, tNome);
    c.rliLogo = e->adicionar<Imagem>(QStringLiteral("rliLogo"));
    c.rliLogo->setGeometria(4, 34, 100, kCaixaEmitente - 38);
    c.rliLogo->setProporcional(true);
    c.rliLogo->setCentralizar(true);
    c.rlmEndereco = e->adicionar<Memo>(QStringLiteral("rlmEndereco"));
    c.rlmEndereco->setGeometria(108, 32, xd - 112, 68);
    c.rlmEndereco->setCresce(false);
    c.rlmEndereco->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    f.marcar(c.rlmEndereco, tEndereco);
    c.fixosIdentificacao.insert(c.fixosIdentificacao.end(), {c.rliLogo, c.rlmEmitente, c.rlmEndereco});

    c.fixosIdentificacao.push_back(
        caixa(e, xd, 0, xk - xd, kCaixaEmitente, QStringLiteral("rliTipoEntrada")));
    const auto fixo = [&](const QString& nome, const QString& texto, double y, double h,
                          const QFont& fonteFixo) {
        Rotulo* t = rot(e, nome, texto, xd + 2, y, xk - xd - 4, h, fonteFixo, AlinhamentoTexto::Centro);
        c.fixosIdentificacao.push_back(t);
        return t;
    };
    fixo(QStringLiteral("rllDANFE"), QStringLiteral("DANFE"), 3, 16, fonte(14, true));
    fixo(QStringLiteral("rllDocumento1"), QStringLiteral("DOCUMENTO AUXILIAR DA"), 20, 9, fonte(6));
    fixo(QStringLiteral("rllDocumento2"), QStringLiteral("NOTA FISCAL ELETRÔNICA"), 29, 9, fonte(6));
    c.fixosIdentificacao.push_back(rot(e, QStringLiteral("rllTipoEntrada"), QStringLiteral("0 - ENTRADA"),
                                       xd + 14, 44, 70, 9, fonte(6)));
    c.fixosIdentificacao.push_back(
        rot(e, QStringLiteral("rllTipoSaida"), QStringLiteral("1 - SAÍDA"), xd + 14, 53, 70, 9, fonte(6)));
    c.rllEntradaSaida = rot(e, QStringLiteral("rllEntradaSaida"), {}, xd + 100, 44, 18, 18, fonte(12, true),
                            AlinhamentoTexto::Centro);
    c.rllEntradaSaida->bordas().todas(true);
    c.rllNumNF1 = rot(e, QStringLiteral("rllNumNF1"), {}, xd + 2, 68, xk - xd - 4, 13,
                      fonte(10, true, TipoFonte::Numero), AlinhamentoTexto::Centro);
    c.rllSERIE1 = rot(e, QStringLiteral("rllSERIE1"), {}, xd + 2, 82, xk - xd - 4, 12, fonte(9, true),
                      AlinhamentoTexto::Centro);
    p.rllPageNumber = e->adicionar<InfoSistema>(QStringLiteral("rllPageNumber"));
    p.rllPageNumber->setTipo(TipoInfoSistema::NumeroPagina);
    p.rllPageNumber->setTexto(QStringLiteral("FL. "));
    p.rllPageNumber->setGeometria(xd + 2, 97, (xk - xd) / 2 - 2, 12);
    p.rllPageNumber->setFonte(fonte(9, true));
    p.rllPageNumber->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    p.rllLastPage = e->adicionar<InfoSistema>(QStringLiteral("rllLastPage"));
    p.rllLastPage->setTipo(TipoInfoSistema::TotalPaginas);
    p.rllLastPage->setTexto(QStringLiteral("/"));
    // two pixels apart, so that the slash does not touch the page number
    p.rllLastPage->setGeometria(xd + (xk - xd) / 2 + 2, 97, (xk - xd) / 2 - 4, 12);
    p.rllLastPage->setFonte(fonte(9, true));

    // key box: frames widen, centred contents keep to its middle
    const double wk = W - xk, wc = 340, xc = xk + (wk - wc) / 2;
    // The frames of the key box must still reach the band's right edge on page 2, so they are
    // widened. The 340-pixel contents keep their width and move by half the freed space instead,
    // which leaves them in the middle of the wider frame.
    p.alargar.push_back(caixa(e, xk, 0, wk, kCaixaEmitente, QStringLiteral("rliChave")));
    p.alargar.push_back(caixa(e, xk, 40, wk, 24, QStringLiteral("rliChave2")));
    p.alargar.push_back(caixa(e, xk, 64, wk, kCaixaEmitente - 64, QStringLiteral("rliChave3")));
    c.rlbCodigoBarras = e->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarras"));
    c.rlbCodigoBarras->setGeometria(xc, 4, wc, 34);
    Rotulo* legendaChave = rot(e, QStringLiteral("rllChaveAcesso"), QStringLiteral("CHAVE DE ACESSO"), xk + 3,
                               41, wk - 6, 8, f.legenda);
    c.fixosIdentificacao.push_back(legendaChave);
    f.marcar(legendaChave, tLegenda);
    c.rllChave = rot(e, QStringLiteral("rllChave"), {}, xk + 3, 50, wk - 6, 13,
                     fonte(9, true, TipoFonte::Chave), AlinhamentoTexto::Centro);
    c.consulta.push_back(rot(e, QStringLiteral("rllDadosVariaveis1a"),
                             QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"), xc, 68,
                             wc, 10, fonte(7, false, TipoFonte::Consulta), AlinhamentoTexto::Centro));
    c.consulta.push_back(rot(e, QStringLiteral("rllDadosVariaveis1b"),
                             QStringLiteral("www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora"),
                             xc, 79, wc, 10, fonte(7, false, TipoFonte::Consulta), AlinhamentoTexto::Centro));
    c.rllXmotivo =
        rot(e, QStringLiteral("rllXmotivo"), {}, xc, 90, wc, 22, fonte(11, true), AlinhamentoTexto::Centro);
    c.rllXmotivo->setCor(Qt::red);
    danfe::CaberNaCaixa(c.rllXmotivo); // the authority's reason may run to 255 characters
    c.rlbCodigoBarrasFS = e->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarrasFS"));
    // Shares its area with the consultation lines and the status text, from 66 to 112, and so
    // starts hidden; showing it calls for hiding what it covers.
    c.rlbCodigoBarrasFS->setGeometria(xc, 66, wc, 46);
    c.rlbCodigoBarrasFS->setVisivel(false);
    p.alargar.insert(p.alargar.end(), {legendaChave, c.rllChave});
    p.meio.insert(p.meio.end(),
                  {c.consulta[0], c.consulta[1], c.rlbCodigoBarras, c.rllXmotivo, c.rlbCodigoBarrasFS});

    const double y1 = kCaixaEmitente, y2 = y1 + L;
    p.alargar.push_back(caixa(e, 0, y1, W, 2 * L + 1, QStringLiteral("rliNatOpe")));
    p.alargar.push_back(caixa(e, 0, y2, W, L + 1, QStringLiteral("rliNatOpe1")));
    c.rllNatOperacao =
        f.celula(e, QStringLiteral("rllNatOperacao"), QStringLiteral("NATUREZA DA OPERAÇÃO"), 0, y1, xk);
    c.rllTituloProtocolo =
        rot(e, QStringLiteral("rllDadosVariaveis3_Descricao"), {}, xk + 3, y1 + 1, wk - 6, 8, f.legenda);
    f.marcar(c.rllTituloProtocolo, tLegenda);
    c.rllProtocolo = rot(e, QStringLiteral("rllDadosVariaveis3"), {}, xk + 3, y1 + 9, wk - 6, L - 10, f.dado,
                         AlinhamentoTexto::Centro);
    c.rllProtocolo->setAlinhamentoVertical(AlinhamentoVertical::Fundo);
    f.marcar(c.rllProtocolo, tDado);
    p.alargar.insert(p.alargar.end(), {c.rllTituloProtocolo, c.rllProtocolo});
    // The first two cells take a truncated third each and the last one takes the rest. With W at
    // 1000 they are 333 wide and the CNPJ starts at 666, so no gap is left at the right edge.
    const double c3 = std::trunc(W / 3);
    c.rllInscricaoEstadual =
        f.celula(e, QStringLiteral("rllInscricaoEstadual"), QStringLiteral("INSCRIÇÃO ESTADUAL"), 0, y2, c3);
    c.rllInscrEstSubst = f.celula(e, QStringLiteral("rllInscrEstSubst"),
                                  QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIBUTÁRIO"), c3, y2, c3);
    linhaV(e, 2 * c3, y2, L);
    // Caption and value are made one by one, not through celula, because both have to go into
    // alargar and celula hands back just the value.
    Rotulo* lCnpj = rot(e, {}, QStringLiteral("CNPJ"), 2 * c3 + 3, y2 + 1, W - 2 * c3 - 5, 8, f.legenda);
    f.marcar(lCnpj, tLegenda);
    c.rllCNPJ = rot(e, QStringLiteral("rllCNPJ"), {}, 2 * c3 + 3, y2 + 9, W - 2 * c3 - 8, L - 10, f.dado);
    c.rllCNPJ->setAlinhamentoVertical(AlinhamentoVertical::Fundo);
    f.marcar(c.rllCNPJ, tDado);
    p.alargar.insert(p.alargar.end(), {lCnpj, c.rllCNPJ});
    // The page header is the first band of a page, which makes it the place to switch to the later
    // pages' layout before any other band is printed there.
    e->antesImprimir = [this](Banda&, bool&) {
        if (m_relatorio->paginaNoRelatorio() > 1)
            PaginaSeguinte();
    };
}

// ---------------------------------------------------------------- title blocks (page 1)

void TfrlDANFeRLPaisagem::montarDestinatario() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double W = f.W, L = f.L;
    Banda* d = f.bloco(QStringLiteral("rlbDestinatario"), 3 * L + 1,
                       {QStringLiteral("DESTINATÁRIO"), QStringLiteral("/ REMETENTE")}, TipoBanda::Titulo);
    c.rlbDestinatario = d;
    // The last 130 pixels form a column of the issue date, the exit date and the exit time in the
    // three rows, so the cells to their left all end at xd.
    const double y1 = 0, y2 = L, y3 = 2 * L, xd = W - 130;
    c.rllDestNome = f.celula(d, QStringLiteral("rllDestNome"), QStringLiteral("NOME / RAZÃO SOCIAL"),
                             kLateral, y1, 560 - kLateral);
    c.rllDestCNPJ =
        f.celula(d, QStringLiteral("rllDestCNPJ"), QStringLiteral("CNPJ / CPF"), 560, y1, xd - 560);
    c.rllEmissao =
        f.celula(d, QStringLiteral("rllEmissao"), QStringLiteral("DATA DA EMISSÃO"), xd, y1, W - xd);
    c.rllDestEndereco = f.celula(d, QStringLiteral("rllDestEndereco"), QStringLiteral("ENDEREÇO"), kLateral,
                                 y2, 430 - kLateral);
    c.rllDestBairro =
        f.celula(d, QStringLiteral("rllDestBairro"), QStringLiteral("BAIRRO / DISTRITO"), 430, y2, 210);
    c.rllDestCEP = f.celula(d, QStringLiteral("rllDestCEP"), QStringLiteral("CEP"), 640, y2, xd - 640);
    c.rllSaida =
        f.celula(d, QStringLiteral("rllSaida"), QStringLiteral("DATA DA SAÍDA / ENTRADA"), xd, y2, W - xd);
    c.rllDestCidade = f.celula(d, QStringLiteral("rllDestCidade"), QStringLiteral("MUNICÍPIO"), kLateral, y3,
                               330 - kLateral);
    c.rllDestFone = f.celula(d, QStringLiteral("rllDestFone"), QStringLiteral("FONE / FAX"), 330, y3, 150);
    c.rllDestUF = f.celula(d, QStringLiteral("rllDestUF"), QStringLiteral("UF"), 480, y3, 50);
    c.rllDestIE =
        f.celula(d, QStringLiteral("rllDestIE"), QStringLiteral("INSCRIÇÃO ESTADUAL"), 530, y3, xd - 530);
    c.rllHoraSaida =
        f.celula(d, QStringLiteral("rllHoraSaida"), QStringLiteral("HORA DA SAÍDA"), xd, y3, W - xd);
}

// The place of pickup, or of delivery.
void TfrlDANFeRLPaisagem::montarLocal(bool entrega) {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double W = f.W, L = f.L;
    const int i = entrega ? 1 : 0;
    Banda* b = f.bloco(
        i ? QStringLiteral("rlbQuandoEntrega") : QStringLiteral("rlbQuandoRetirada"), 2 * L + 1,
        {QStringLiteral("INFORMAÇÕES"), i ? QStringLiteral("DE ENTREGA") : QStringLiteral("DE RETIRADA")},
        TipoBanda::Titulo);
    (i ? c.rlbEntrega : c.rlbRetirada) = b;
    // The slots are filled by position: name, CNPJ or CPF, state registration, address, district,
    // CEP, town, UF and phone. Both blocks use the same order, so a cell moved here has to keep
    // its index.
    Rotulo** l = c.local[i];
    l[0] = f.celula(b, {}, QStringLiteral("NOME / RAZÃO SOCIAL"), kLateral, 0, 560 - kLateral);
    l[1] = f.celula(b, {}, QStringLiteral("CNPJ / CPF"), 560, 0, 200);
    l[2] = f.celula(b, {}, QStringLiteral("INSCRIÇÃO ESTADUAL"), 760, 0, W - 760);
    l[3] = f.celula(b, {}, QStringLiteral("ENDEREÇO"), kLateral, L, 400 - kLateral);
    l[4] = f.celula(b, {}, QStringLiteral("BAIRRO / DISTRITO"), 400, L, 160);
    l[5] = f.celula(b, {}, QStringLiteral("CEP"), 560, L, 80);
    l[6] = f.celula(b, {}, QStringLiteral("MUNICÍPIO"), 640, L, 200);
    l[7] = f.celula(b, {}, QStringLiteral("UF"), 840, L, 40);
    l[8] = f.celula(b, {}, QStringLiteral("FONE / FAX"), 880, L, W - 880);
}

void TfrlDANFeRLPaisagem::montarFatura() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double W = f.W, L = f.L;
    Banda* b = f.bloco(QStringLiteral("RLBFaturaReal"), L + 4, {QStringLiteral("FATURA")}, TipoBanda::Titulo);
    c.rlbFaturaReal = b;
    c.rllFatura1 =
        rot(b, QStringLiteral("rllFatura1"), {}, kLateral + 6, (L + 4) / 2 - 6, 250, 12, fonte(8, true));
    // Four caption and value pairs. They start at 300 because the bold text at the left begins at
    // 36 and is 250 wide, ending at 286.
    const double xs[4] = {300, 480, 640, 800};
    for (int i = 0; i < 4; ++i) {
        c.fatLegenda[i] = rot(b, {}, {}, xs[i], 2, 150, 8, f.legenda);
        c.fatValor[i] = rot(b, {}, {}, xs[i], 11, i == 3 ? W - xs[i] - 4 : 150, L - 8, f.dado);
        // the invoice's number, a text as long as the layout allows, takes the address boxes' smaller type
        danfe::CaberNaCaixa(c.fatValor[i], i == 0 ? danfe::kFonteMinimaEndereco : danfe::kFonteMinimaValor);
        f.marcar(c.fatValor[i], tDado);
    }
}

void TfrlDANFeRLPaisagem::montarDuplicatas() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const Construtor f = construtor();
    Banda* d = m_relatorio->adicionarBanda(TipoBanda::Titulo, 28, QStringLiteral("rlbFatura"));
    d->setCresce(false);
    c.rlbFatura = d;
    p.rliFatura = caixa(d, 0, 0, f.W, 27, QStringLiteral("rliFatura"));
    c.quadroDup = p.rliFatura;
    p.rllFatura = rot(d, QStringLiteral("rllFatura"), QStringLiteral("DUPLICATA"), (kLateral - 10) / 2, 2, 10,
                      24, f.titulo, AlinhamentoTexto::Centro);
    p.rllFatura->setAngulo(90);
    // Left edges of the five columns, 193 pixels apart. They are fixed and do not follow W, and
    // the dividers are drawn 4 pixels before columns two to five.
    const double colunas[5] = {35, 228, 421, 614, 807};
    p.rliFaturaDiv[0] = linhaV(d, kLateral, 0, 27, QStringLiteral("rliFatura1"));
    for (int j = 1; j < 5; ++j)
        p.rliFaturaDiv[j] = linhaV(d, colunas[j] - 4, 0, 27, QStringLiteral("rliFatura%1").arg(j + 1));
    for (int i = 0; i < kMaxEntradas; ++i) {
        // Entry 7, for instance, falls in the third column of the second row, at x 421 and y 19.
        // PreencherDuplicatas repeats the 5, 7 and 12 of this grid when it makes rows grow, so the
        // numbers must change in both places.
        const double x = colunas[i % 5], y = 7 + 12.0 * (i / 5);
        c.rllFatNum[i] =
            rot(d, QStringLiteral("rllFatNum%1").arg(i + 1), {}, x, y, kLarguraNumeroDuplicata, 12, fonte(7));
        danfe::CaberNaCaixa(c.rllFatNum[i]);
        c.rllFatData[i] = rot(d, QStringLiteral("rllFatData%1").arg(i + 1), {}, x + kLarguraNumeroDuplicata,
                              y, 57, 12, fonte(7), AlinhamentoTexto::Direita);
        danfe::CaberNaCaixa(c.rllFatData[i]);
        c.rllFatValor[i] = rot(d, QStringLiteral("rllFatValor%1").arg(i + 1), {}, x + 127, y, 60, 12,
                               fonte(7), AlinhamentoTexto::Direita);
        danfe::CaberNaCaixa(c.rllFatValor[i], kFonteMinimaValorEstreito);
    }
}

void TfrlDANFeRLPaisagem::montarPagamentos() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const Construtor f = construtor();
    Banda* g = m_relatorio->adicionarBanda(TipoBanda::Titulo, 28, QStringLiteral("rlbPagamentoReal"));
    g->setCresce(false);
    c.rlbPagamentoReal = g;
    p.rliPagamentoReal = caixa(g, 0, 0, f.W, 27, QStringLiteral("rliPagamentoReal"));
    c.quadroPag = p.rliPagamentoReal;
    p.rllPagamento = rot(g, QStringLiteral("rllPagamento"), QStringLiteral("PAGAMENTO"), (kLateral - 10) / 2,
                         2, 10, 24, f.titulo, AlinhamentoTexto::Centro);
    p.rllPagamento->setAngulo(90);
    // Description and value have separate starting points within a column. In the first one the
    // description runs from 39 to 144 and the value from 145 to 225, 3 pixels before the divider
    // at 228.
    const double descricoes[5] = {39, 232, 422, 616, 810};
    const double valores[5] = {145, 334, 525, 715, 909};
    p.rliPagamentoDiv[0] = linhaV(g, kLateral, 0, 27, QStringLiteral("rliPagamentoReal0"));
    for (int j = 1; j < 5; ++j)
        p.rliPagamentoDiv[j] =
            linhaV(g, descricoes[j] - 4, 0, 27, QStringLiteral("rliPagamentoReal%1").arg(j));
    for (int i = 0; i < kMaxEntradas; ++i) {
        const double y = 7 + 12.0 * (i / 5);
        c.RLPagDescricao[i] =
            rot(g, QStringLiteral("RLPagDescricao%1").arg(i), {}, descricoes[i % 5], y, 105, 12, fonte(7));
        danfe::CaberNaCaixa(c.RLPagDescricao[i]);
        c.RLPagValor[i] = rot(g, QStringLiteral("RLPagValor%1").arg(i), {}, valores[i % 5], y, 80, 12,
                              fonte(7), AlinhamentoTexto::Direita);
        danfe::CaberNaCaixa(c.RLPagValor[i], kFonteMinimaValorEstreito);
    }
}

void TfrlDANFeRLPaisagem::montarImpostos() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const Construtor f = construtor();
    const double L = f.L;
    Banda* t = f.bloco(QStringLiteral("rlbImposto"), 2 * L + 1,
                       {QStringLiteral("CÁLCULO"), QStringLiteral("DO IMPOSTO")}, TipoBanda::Titulo);
    t->setAltura(2 * L + 2); // one pixel under the frame, not two as the other blocks
    c.rlbImposto = t;
    const char* legendas[12] = {"BASE DE CÁLCULO DO ICMS",
                                "VALOR DO ICMS",
                                "BASE DE CÁLC. ICMS S.T.",
                                "VALOR DO ICMS SUBSTITUIÇÃO",
                                "VALOR APROX. DOS TRIBUTOS",
                                "VALOR TOTAL DOS PRODUTOS",
                                "VALOR DO FRETE",
                                "VALOR DO SEGURO",
                                "DESCONTO",
                                "OUTRAS DESPESAS ACESSÓRIAS",
                                "VALOR TOTAL DO IPI",
                                "VALOR TOTAL DA NOTA"};
    // Cells 0 to 5 form the first row and 6 to 11 the second. The zero position and the width of
    // 100 are placeholders: PreencherImpostos lays the cells out at each preparation, since the
    // share of the approximate taxes cell depends on the settings.
    for (int i = 0; i < 12; ++i) {
        const double y = i < 6 ? 0 : L;
        c.impostoCaixa[i] = caixa(t, 0, y, 100, L);
        c.impostoLegenda[i] = rot(t, {}, QString::fromUtf8(legendas[i]), 0, y + 1, 100, 8, f.legenda);
        f.marcar(c.impostoLegenda[i], tLegenda);
        c.imposto[i] = f.marcar(valorCelula(t, {}, 0, y, 100, L, f.dado, AlinhamentoTexto::Direita), tDado);
    }
    for (int j = 0; j < 6; ++j)
        p.rliDivImposto[j] = linhaV(t, 0, 0, L, QStringLiteral("rliDivImposto%1").arg(j));
}

void TfrlDANFeRLPaisagem::montarTransporte() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const Construtor f = construtor();
    const double W = f.W, L = f.L;
    Banda* t = f.bloco(QStringLiteral("rlbTransp"), 3 * L + 2,
                       {QStringLiteral("TRANSPORTADOR"), QStringLiteral("VOL. TRANSP.")}, TipoBanda::Titulo);
    c.rlbTransp = t;
    // Relies on bloco drawing the frame before anything else in the band.
    p.rliTransp = dynamic_cast<Desenho*>(t->controles().front().get());
    // This search has to run while the band holds just its frame, titles and side line. The volume
    // dividers added further down are vertical lines too, and the last one found would replace the
    // side line in lateralTransp.
    for (const auto& ctl : t->controles()) {
        if (auto* x = dynamic_cast<Rotulo*>(ctl.get()); x && x->angulo() != 0)
            p.titulosTransp.push_back(x);
        if (auto* x = dynamic_cast<Desenho*>(ctl.get()); x && x->forma() == FormaDesenho::LinhaVertical)
            p.lateralTransp = x;
    }
    const double y1 = 0, y2 = L, y3 = 2 * L;
    c.rllTransNome = f.celula(t, QStringLiteral("rllTransNome"), QStringLiteral("NOME / RAZÃO SOCIAL"),
                              kLateral, y1, 330 - kLateral);
    c.rllTransModFrete =
        f.celula(t, QStringLiteral("rllTransModFrete"), QStringLiteral("FRETE POR CONTA"), 330, y1, 150);
    c.rllTransCodigoANTT =
        f.celula(t, QStringLiteral("rllTransCodigoANTT"), QStringLiteral("CÓDIGO ANTT"), 480, y1, 100);
    c.rllTransPlaca =
        f.celula(t, QStringLiteral("rllTransPlaca"), QStringLiteral("PLACA DO VEÍCULO"), 580, y1, 100);
    c.rllTransUFPlaca = f.celula(t, QStringLiteral("rllTransUFPlaca"), QStringLiteral("UF"), 680, y1, 40);
    c.rllTransCNPJ =
        f.celula(t, QStringLiteral("rllTransCNPJ"), QStringLiteral("CNPJ / CPF"), 720, y1, W - 720);
    c.rllTransEndereco = f.celula(t, QStringLiteral("rllTransEndereco"), QStringLiteral("ENDEREÇO"), kLateral,
                                  y2, 480 - kLateral);
    c.rllTransCidade =
        f.celula(t, QStringLiteral("rllTransCidade"), QStringLiteral("MUNICÍPIO"), 480, y2, 200);
    // a town as long as the layout allows prints whole, as the parties' towns do
    danfe::CaberNaCaixa(c.rllTransCidade, danfe::kFonteMinimaEndereco);
    c.rllTransUF = f.celula(t, QStringLiteral("rllTransUF"), QStringLiteral("UF"), 680, y2, 40);
    c.rllTransIE =
        f.celula(t, QStringLiteral("rllTransIE"), QStringLiteral("INSCRIÇÃO ESTADUAL"), 720, y2, W - 720);
    c.quadroVolumes = caixa(t, kLateral, y3, W - kLateral, L + 2);
    const char* leg[6] = {"QUANTIDADE", "ESPÉCIE", "MARCA", "NUMERAÇÃO", "PESO BRUTO", "PESO LÍQUIDO"};
    const char* nomes[6] = {"rllTransQTDE",      "rllTransEspecie",   "rllTransMarca",
                            "rllTransNumeracao", "rllTransPesoBruto", "rllTransPesoLiq"};
    // Six columns need seven limits: each width is the next limit less its own, and W closes the
    // last column at the band's edge.
    const double xs[7] = {kLateral, 150, 330, 510, 690, 840, W};
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            linhaV(t, xs[i], y3, L + 2);
        f.marcar(
            rot(t, {}, QString::fromUtf8(leg[i]), xs[i] + 3, y3 + 1, xs[i + 1] - xs[i] - 5, 8, f.legenda),
            tLegenda);
        // Quantity and the two weights are numbers and align to the right; the three texts between
        // them align to the left.
        c.volume[i] =
            rot(t, QString::fromUtf8(nomes[i]), {}, xs[i] + 3, y3 + 11, xs[i + 1] - xs[i] - 8, kLinhaVol,
                f.dado, i == 0 || i >= 4 ? AlinhamentoTexto::Direita : AlinhamentoTexto::Esquerda);
        danfe::CaberNaCaixa(c.volume[i]);
        f.marcar(c.volume[i], tDado);
    }
}

// ---------------------------------------------------------------- items

// The portrait's marks, whose texts then widen with the bands from page 2.
void TfrlDANFeRLPaisagem::montarMarcas(SubDetalhe& itens) {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    // The shared marks are built for the narrower bands of page 1, not for the usable width of the
    // page.
    TfrlDANFeRLRetrato::montarMarcas(itens, p.W);
    p.alargar.insert(p.alargar.end(), {c.RLLCanceladaDenegada, c.rllAvisoContingencia, c.rllContingencia});
    p.todasPaginas.insert(p.todasPaginas.end(), {c.rlbCanceladaDenegada, c.rlbAvisoContingencia});
}

// The column heading and the item line, built column by column; the columns right of the description
// keep their widths and move with the freed width.
void TfrlDANFeRLPaisagem::montarGradeItens(SubDetalhe& itens) {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const Construtor f = construtor();
    const double W = f.W;
    Banda* cab = itens.adicionarBanda(TipoBanda::CabecalhoColuna, kCabecalhoItens,
                                      QStringLiteral("rlbCabecalhoItens"));
    cab->setCresce(false);
    c.rlbCabecalhoItens = cab;
    Banda* it = itens.adicionarBanda(TipoBanda::Detalhe, 11, QStringLiteral("rlbItens"));
    it->setCresce(false);
    c.rlbItens = it;
    p.todasPaginas.insert(p.todasPaginas.end(), {cab, it});
    // The fifteen columns from NCM on have fixed widths, so the code, EAN and description get
    // whatever is left: with W at 1000 that is 373 pixels.
    p.P0 = W - kLarguraItensDireita;
    c.rllDadosProdutos =
        rot(cab, QStringLiteral("lblDadosDoProduto"), QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"), 0, 0, W,
            12, fonte(6, true, TipoFonte::Titulo));
    f.marcar(c.rllDadosProdutos, tTituloItens);
    p.rllCinza = rot(cab, QStringLiteral("rllCinza"), {}, 0, 12, W, kCabecalhoItens - 12, f.legenda);
    p.rllCinza->setCorFundo(QColor(0xEE, 0xEE, 0xEE));
    p.rllborda = caixa(cab, 0, 12, W, kCabecalhoItens - 12, QStringLiteral("rllborda"));
    p.alargar.insert(p.alargar.end(), {c.rllDadosProdutos, p.rllCinza, p.rllborda});
    // The shading is made of two parts that meet at P0. On page 2 this one widens with the
    // description while FundoItem1 moves with the fixed columns, and together they still cover the
    // whole line.
    c.FundoItem = rot(it, QStringLiteral("FundoItem"), {}, 0, 0, p.P0, 11, f.legenda);
    c.FundoItem->setVisivel(false);
    p.FundoItem1 = rot(it, QStringLiteral("FundoItem1"), {}, p.P0, 0, W - p.P0, 11, f.legenda);
    p.FundoItem1->setVisivel(false);
    p.alargar.push_back(c.FundoItem);
    p.direita.push_back(p.FundoItem1);
    const QFont fItem = danfe::Fonte(6); // the grid keeps its design font whatever Fonte says
    // These three tables run parallel to ColunaP, one entry per column. The code and description
    // captions are empty here because AjustarColunasCodigo chooses their wording from the width
    // available.
    const char* nomesValor[pTotal] = {
        "txtCodigo",        "txtEAN",      "rlmDescricao",  "txtNCM",           "txtCST",
        "txtCFOP",          "txtUnidade",  "txtQuantidade", "txtValorUnitario", "txtValorTotal",
        "txtValorDesconto", "txtBaseICMS", "txtValorICMS",  "txtBaseICMSST",    "txtValorICMSST",
        "txtValorIPI",      "txtAliqICMS", "txtAliqIPI"};
    const char* nomesLegenda[pTotal] = {"rlmCodProd",   "rllEAN",        "rlmDescricaoProduto", "lblNCM",
                                        "lblCST1",      "lblCFOP",       "lblUnidade",          "lblqtd",
                                        "lblValorUnit", "lblValorTotal", "lblPercValorDesc",    "lblBaseICMS",
                                        "lblValorICMS", "lblBaseICMSST", "lblValorICMSST",      "lblValorIPI",
                                        "lblAliqICMS",  "lblAliqIPI"};
    const char* legendas[pTotal] = {"",
                                    "EAN",
                                    "",
                                    "NCM / SH",
                                    "CST",
                                    "CFOP",
                                    "UNID.",
                                    "QUANTIDADE",
                                    "VALOR\nUNITÁRIO",
                                    "VALOR\nTOTAL",
                                    "VALOR\nDESCONTO",
                                    "BASE\nCÁLC. ICMS",
                                    "VALOR\nI.C.M.S.",
                                    "BASE CALC\nICMS S.T.",
                                    "VALOR\nICMS S.T.",
                                    "VALOR\nI.P.I.",
                                    "\nICMS",
                                    "\nIPI"};
    for (int i = 0; i < pTotal; ++i) {
        CamposPaisagem::Coluna& x = p.col[i];
        x.legenda = cab->adicionar<Memo>(QString::fromUtf8(nomesLegenda[i]));
        x.legenda->setFonte(f.legenda);
        x.legenda->setAlinhamentoTexto(AlinhamentoTexto::Centro);
        x.legenda->setCresce(false);
        x.legenda->setTexto(QString::fromUtf8(legendas[i]));
        f.marcar(x.legenda, tLegenda);
        x.valor = it->adicionar<Memo>(QString::fromUtf8(nomesValor[i]));
        x.valor->setFonte(fItem);
        x.valor->setCresce(false);
        // Code, EAN and description read from the left, the short codes from NCM to the unit are
        // centred, and the quantities, values and rates line up on the right.
        x.valor->setAlinhamentoTexto(i <= pDescricao ? AlinhamentoTexto::Esquerda
                                     : i <= pUnid    ? AlinhamentoTexto::Centro
                                                     : AlinhamentoTexto::Direita);
        // The code column has no divider, since the grid's side line closes it. Just the first
        // dividers have names; the table has no text beyond pNCM, so the index is tested before
        // the entry is read.
        if (i > pCodigo) {
            static const char* divisores[pTotal] = {"", "rlsProd", "rlsProdEAN", "rlsMcm"};
            const QString nomeDivisor = i <= pNCM ? QString::fromUtf8(divisores[i]) : QString();
            x.divCab = linhaV(cab, 0, 12, kCabecalhoItens - 12, nomeDivisor);
            x.divItem = linhaV(it, 0, 0, 11,
                               i == pEAN         ? QStringLiteral("LinhaDescricao")
                               : i == pDescricao ? QStringLiteral("LinhaProdEAN")
                               : i == pNCM       ? QStringLiteral("LinhaNCM")
                                                 : QString());
        }
        // From NCM on a column is moved whole, its heading, value and both dividers together, so
        // the grid still lines up between heading and items.
        if (i >= pNCM)
            for (Controle* ctl : {static_cast<Controle*>(x.legenda), static_cast<Controle*>(x.valor),
                                  static_cast<Controle*>(x.divCab), static_cast<Controle*>(x.divItem)})
                p.direita.push_back(ctl);
    }
    // The description is the one column that gains the freed width. Code and EAN are in no list
    // and keep their place at the left.
    p.alargar.insert(p.alargar.end(), {p.col[pDescricao].legenda, p.col[pDescricao].valor});
    // one caption over both rate columns
    p.lblAliquotas = rot(cab, QStringLiteral("lblAliquotas"), QStringLiteral("ALÍQUOTAS"), 0, 15, 54, 8,
                         f.legenda, AlinhamentoTexto::Centro);
    f.marcar(p.lblAliquotas, tLegenda);
    p.direita.push_back(p.lblAliquotas);
    // the grid's side lines
    linhaV(it, 0, 0, 11, QStringLiteral("LinhaItensEsquerda"));
    p.direita.push_back(linhaV(it, W - 1, 0, 11, QStringLiteral("LinhaItensDireita")));
    // The order matters: PreencherItem sets the band's final height for this item, and
    // AntesDaQuebra needs that height to tell whether the line still fits on page 1.
    it->antesImprimir = [this](Banda& b, bool&) {
        PreencherItem();
        AntesDaQuebra(b.altura());
    };
    it->depoisImprimir = [this](Banda&) {
        // Shaded lines alternate: the 2nd, 4th ... item lines.
        Campos& cc = *m_c;
        cc.FundoItem->setCorFundo(FCorFundoItem);
        m_p->FundoItem1->setCorFundo(FCorFundoItem);
        // Runs after the line was printed and so decides the look of the next one. Shading starts
        // hidden, which leaves item 1 plain and shades item 2; with the setting off the result is
        // false each time.
        const bool proximo = FComponente.AlternaCoresProdutos && !cc.FundoItem->visivel();
        cc.FundoItem->setVisivel(proximo);
        m_p->FundoItem1->setVisivel(proximo);
    };
}

// An item's additional information, on a line of its own as tall as its text.
void TfrlDANFeRLPaisagem::montarInfAdProduto(SubDetalhe& itens) {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const double W = p.W;
    Banda* inf = itens.adicionarBanda(TipoBanda::Detalhe, 10, QStringLiteral("RLBandInfAd"));
    c.RLBandInfAd = inf;
    c.RLMemoInfAd = inf->adicionar<Memo>(QStringLiteral("RLMemoInfAd"));
    c.RLMemoInfAd->setGeometria(4, 0, W - 8, 10);
    c.RLMemoInfAd->setFonte(fonte(6));
    linhaV(inf, 0, 0, 10, QStringLiteral("RLDrawInicio"));
    p.RLDrawFinal = linhaV(inf, W - 1, 0, 10, QStringLiteral("RLDrawFinal"));
    p.RLDInfAdcBarra = caixa(inf, 0, 9, W, 1, QStringLiteral("RLDInfAdcBarra"));
    p.RLDInfAdcBarra->setForma(FormaDesenho::LinhaHorizontal);
    p.alargar.insert(p.alargar.end(), {c.RLMemoInfAd, p.RLDInfAdcBarra});
    p.direita.push_back(p.RLDrawFinal);
    p.todasPaginas.push_back(inf);
    // The text was stored by PreencherItem for the same item, whose band has just been printed.
    inf->antesImprimir = [this](Banda&, bool& imprimir) {
        const QString t = m_c->RLMemoInfAd->texto();
        imprimir = !t.isEmpty() && FComponente.ExibeInforAdicProduto == TinfAdcProd::infSeparadamente;
        // Leaves before AntesDaQuebra: a band that will not print must not cause the stub to be
        // removed.
        if (!imprimir)
            return;
        // The measured height is rounded up and kept at 10 or more. A text measuring 23.4 gives a
        // memo of 24 and a band of 25, with the closing rule in the last pixel, at 24.
        const double h =
            std::max(10.0, std::ceil(MedidorTexto::alturaTexto(t, m_c->RLMemoInfAd->fonte(),
                                                               m_c->RLMemoInfAd->largura(), true)));
        m_c->RLMemoInfAd->setAltura(h);
        m_c->RLBandInfAd->setAltura(h + 1);
        // Stretches the side lines to the band's new height. The rule at the bottom was given the
        // horizontal form, so this test passes over it and it is just moved.
        for (const auto& ctl : m_c->RLBandInfAd->controles())
            if (auto* d = dynamic_cast<Desenho*>(ctl.get()); d && d->forma() == FormaDesenho::LinhaVertical)
                d->setAltura(h + 1);
        m_p->RLDInfAdcBarra->setTopo(h);
        AntesDaQuebra(h + 1);
    };
}

// Closes the grid on the last line of every page and after the last item. It prints when its page
// closes, after the stub may have gone: it takes its page's width itself.
void TfrlDANFeRLPaisagem::montarFimItens(SubDetalhe& itens) {
    Banda* fim = itens.adicionarBanda(TipoBanda::RodapeColuna, 1, QStringLiteral("LinhaFimItens"));
    Desenho* traco = linhaH(fim, 0, 0, m_p->W, QStringLiteral("LinhaFimItensTraco"));
    // Sets position and width at each printing, which also overrides the shift from
    // DeslocarAoLadoDoCanhoto. The rule is in none of the lists that RemoverCanhoto handles, so
    // the page number alone decides its width.
    fim->antesImprimir = [this, traco](Banda&, bool&) {
        if (m_relatorio->paginaNoRelatorio() == 1)
            traco->setGeometria(m_p->x0, 0, m_p->W, 1);
        else
            traco->setGeometria(0, 0, m_p->W + m_p->b, 1);
    };
}

// ---------------------------------------------------------------- after the items and page-1 footers

// The additional data that did not fit the page-1 footer.
void TfrlDANFeRLPaisagem::montarContinuacao() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const Construtor f = construtor();
    const double W = f.W;
    Banda* s = m_relatorio->adicionarBanda(TipoBanda::Resumo, kTitulo + 16,
                                           QStringLiteral("rlbContinuacaoInformacoesComplementares"));
    // May be divided between pages, as the remaining text can be longer than the space left. It
    // starts hidden, and DistribuirDadosAdicionais settles the text and height it prints with.
    s->setPodeDividir(true);
    s->setVisivel(false);
    c.rlbContinuacaoInformacoesComplementares = s;
    Rotulo* t = rot(s, {}, QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), 3, 2, W - 6, kTitulo,
                    fonte(6, true));
    c.rlmContinuacaoDadosAdicionais = s->adicionar<Memo>(QStringLiteral("rlmContinuacaoDadosAdicionais"));
    c.rlmContinuacaoDadosAdicionais->setGeometria(3, kTitulo + 2, W - 6, 10);
    c.rlmContinuacaoDadosAdicionais->setFonte(
        fonte(FComponente.Fonte().TamanhoFonteInformacoesComplementares, false, TipoFonte::Adicionais));
    f.marcar(c.rlmContinuacaoDadosAdicionais, tInfCpl);
    p.LinhaDCSuperior = linhaH(s, 0, 0, W, QStringLiteral("LinhaDCSuperior"));
    p.LinhaDCInferior = linhaH(s, 0, kTitulo + 14, W, QStringLiteral("LinhaDCInferior"));
    p.LinhaDCEsquerda = linhaV(s, 0, 0, kTitulo + 15, QStringLiteral("LinhaDCEsquerda"));
    p.LinhaDCDireita = linhaV(s, W - 1, 0, kTitulo + 15, QStringLiteral("LinhaDCDireita"));
    // The title, the text and the two horizontal rules widen on page 2; the left rule stays and
    // the right one moves.
    p.alargar.insert(p.alargar.end(),
                     {t, c.rlmContinuacaoDadosAdicionais, p.LinhaDCSuperior, p.LinhaDCInferior});
    p.direita.push_back(p.LinhaDCDireita);
    p.todasPaginas.push_back(s);
    // When the settings keep the continuation off page 1, the page is broken here, before the band
    // prints. The call after it gives the band the full width, and does nothing if the new page
    // has already removed the stub.
    s->antesImprimir = [this](Banda&, bool&) {
        if (m_relatorio->paginaNoRelatorio() == 1 &&
            !FComponente.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina) {
            m_relatorio->novaPagina();
            RemoverCanhoto();
        }
    };
}

void TfrlDANFeRLPaisagem::montarISSQN() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double W = f.W;
    Banda* iss =
        f.bloco(QStringLiteral("rlbISSQN"), f.L + 1, {QStringLiteral("ISSQN")}, TipoBanda::RodapePagina);
    iss->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    c.rlbISSQN = iss;
    // Four cells, the last taking the rounding remainder: with W at 1000 each of the first three
    // is 242 wide, and the fourth starts at 756 and is 244 wide.
    const double q = std::trunc((W - kLateral) / 4);
    c.rllISSQNIM = f.celula(iss, QStringLiteral("rllISSQNInscricao"), QStringLiteral("INSCRIÇÃO MUNICIPAL"),
                            kLateral, 0, q);
    c.rllISSQNServ =
        f.celula(iss, QStringLiteral("rllISSQNValorServicos"), QStringLiteral("VALOR TOTAL DOS SERVIÇOS"),
                 kLateral + q, 0, q, AlinhamentoTexto::Direita);
    c.rllISSQNBase =
        f.celula(iss, QStringLiteral("rllISSQNBaseCalculo"), QStringLiteral("BASE DE CÁLCULO DO ISSQN"),
                 kLateral + 2 * q, 0, q, AlinhamentoTexto::Direita);
    c.rllISSQNValor = f.celula(iss, QStringLiteral("rllISSQNValorISSQN"), QStringLiteral("VALOR DO ISSQN"),
                               kLateral + 3 * q, 0, W - kLateral - 3 * q, AlinhamentoTexto::Direita);
}

void TfrlDANFeRLPaisagem::montarDadosAdicionais() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const Construtor f = construtor();
    const double W = f.W;
    const int tamanho = FComponente.Fonte().TamanhoFonteInformacoesComplementares;
    const double quadro = 100;
    Banda* da = m_relatorio->adicionarBanda(TipoBanda::RodapePagina, quadro + 14,
                                            QStringLiteral("rlbDadosAdicionais"));
    da->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    da->setCresce(false);
    c.rlbDadosAdicionais = da;
    c.quadroInfCpl = caixa(da, 0, 0, W, quadro, QStringLiteral("RLDraw50"));
    const std::vector<Rotulo*> titulo =
        f.lateral(da, {QStringLiteral("DADOS"), QStringLiteral("ADICIONAIS")}, 0, quadro);
    p.RLAngleLabel9 = titulo[0];
    p.RLAngleLabel10 = titulo[1];
    // Has to follow the lateral call at once, because the side line is the band's last control
    // just at this moment. The automatic expansion stretches it through this pointer.
    p.RLDraw51 = dynamic_cast<Desenho*>(da->controles().back().get());
    // About two thirds of the width beside the side title go to the additional information: with W
    // at 1000 the tax authority's part starts at 30 + 640 = 670.
    const double wi = kLateral + std::trunc((W - kLateral) * 0.66);
    p.RLDraw5 = linhaV(da, wi, 0, quadro, QStringLiteral("RLDraw5"));
    c.quadroFisco = p.RLDraw5;
    p.RLLabel77 = rot(da, QStringLiteral("RLLabel77"), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"),
                      kLateral + 3, 1, wi - kLateral - 6, 8, f.legenda);
    f.marcar(p.RLLabel77, tLegenda);
    f.marcar(rot(da, {}, QStringLiteral("RESERVADO AO FISCO"), wi + 3, 1, W - wi - 6, 8, f.legenda),
             tLegenda);
    c.rlmDadosAdicionais = da->adicionar<Memo>(QStringLiteral("rlmDadosAdicionais"));
    c.rlmDadosAdicionais->setGeometria(kLateral + 3, 10, wi - kLateral - 6, quadro - 12);
    // Remembers the memo's design height, 88, as the fixed measure for later preparations; the
    // memo's own height is changed by the automatic expansion and cannot serve for that.
    c.alturaDadosAdicionais = c.rlmDadosAdicionais->altura();
    c.rlmDadosAdicionais->setFonte(fonte(tamanho, false, TipoFonte::Adicionais));
    c.rlmDadosAdicionais->setCresce(false);
    f.marcar(c.rlmDadosAdicionais, tInfCpl);
    c.rlmDadosFisco = da->adicionar<Memo>(QStringLiteral("rlmDadosFisco"));
    c.rlmDadosFisco->setGeometria(wi + 3, 10, W - wi - 6, quadro - 12);
    c.rlmDadosFisco->setFonte(fonte(tamanho, false, TipoFonte::Adicionais));
    c.rlmDadosFisco->setCresce(false);
    f.marcar(c.rlmDadosFisco, tInfCpl);
    c.rllHomologacao = rot(da, QStringLiteral("rllHomologacao"), {}, kLateral, 45, wi - kLateral, 20,
                           fonte(11, true), AlinhamentoTexto::Centro);
    c.rllHomologacao->setCor(QColor(0x80, 0x80, 0x80));
    c.rllUsuario = rot(da, QStringLiteral("rllUsuario"), {}, 2, quadro + 2, W / 2, 10, f.legenda);
    c.rllSistema = rot(da, QStringLiteral("rllSistema"), {}, W / 2, quadro + 2, W / 2 - 2, 10, f.legenda,
                       AlinhamentoTexto::Direita);
    // This footer prints when page 1 closes, so whatever band follows belongs to a page without
    // the stub. The footer's own controls are in none of the lists and keep page 1's layout.
    da->antesImprimir = [this](Banda&, bool&) { RemoverCanhoto(); };
}

// Bands lie beside the stub: everything moves right of it while it shows at the left.
void TfrlDANFeRLPaisagem::DeslocarAoLadoDoCanhoto(const SubDetalhe& itens) {
    // With the stub at the right the bands already start at the margin and nothing moves.
    const double x0 = m_p->x0;
    if (x0 <= 0)
        return;
    // Takes the bands of the report and those of the items sub-detail, which are held separately.
    // The stub was added to the page background, not to a band, and therefore stays where it was
    // placed.
    const auto deslocar = [x0](const std::vector<std::unique_ptr<Banda>>& bandas) {
        for (const auto& b : bandas)
            for (const auto& ctl : b->controles())
                ctl->setEsquerda(ctl->esquerda() + x0);
    };
    deslocar(m_relatorio->bandas());
    deslocar(itens.bandas());
}

// ---------------------------------------------------------------- filling

void TfrlDANFeRLPaisagem::PrepararRelatorio() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const TMcNFeDANFeRL& k = FComponente;
    const TNFe& n = FDocumento;
    // A second preparation of the same form starts again from page 1's arrangement.
    RestaurarCanhoto();
    // The footer, the column heading and the title texts were changed for the later pages by
    // PaginaSeguinte; they are put back here, since RestaurarCanhoto restores positions and sizes
    // but not visibility or texts.
    c.rlbDadosAdicionais->setVisivel(true);
    c.rlbCabecalhoItens->setAltura(kCabecalhoItens);
    c.rlbCabecalhoItens->setVisivel(true);
    c.rllDadosProdutos->setTexto(QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"));
    c.FundoItem->setVisivel(false);
    p.FundoItem1->setVisivel(false);
    if (c.rliMarcaDagua1)
        c.rliMarcaDagua1->setTopo(250);
    c.rlbCanceladaDenegada->setVisivel(false);
    // With no logo the address takes the left edge and the width of the name above it: from 108
    // and 268 wide to 4 and 372 wide.
    if (!TDFeReportFortes::CarregarLogo(*c.rliLogo, k.Logo)) {
        c.rliLogo->setVisivel(false);
        c.rlmEndereco->setEsquerda(c.rlmEmitente->esquerda());
        c.rlmEndereco->setLargura(c.rlmEmitente->largura());
    }
    // The picture is created once per form and only if the file exists. The pointer is tested so
    // that a second preparation does not lay another watermark over the first.
    if (!k.MarcadAgua.isEmpty() && QFileInfo(k.MarcadAgua).isFile() && !c.rliMarcaDagua1) {
        c.rliMarcaDagua1 = m_relatorio->adicionarFundo<Imagem>(QStringLiteral("rliMarcaDagua1"));
        c.rliMarcaDagua1->setGeometria(0, 250, 300, 300);
        c.rliMarcaDagua1->setProporcional(true);
        c.rliMarcaDagua1->setCentralizar(true);
        c.rliMarcaDagua1->carregarArquivo(k.MarcadAgua);
    }
    AjustarCanhoto();
    danfe::MostrarSeTiver(c.rllSistema, k.Sistema);
    c.rllUsuario->setTexto(QStringLiteral("DATA / HORA DA IMPRESSÃO: ") +
                           QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                           QStringLiteral(" - ") + k.Usuario);
    c.rllUsuario->setVisivel(!k.Usuario.isEmpty());
    c.rllHomologacao->setTexto(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"));
    c.rllHomologacao->setVisivel(n.Ide.tpAmb == TMcTipoAmbiente::taHomologacao);
    // Has to come before PreencherIdentificacao, which reads the visibility and the caption chosen
    // here and protects them from the shared rules.
    AjustarStatus();
    AjustarColunasCodigo();
    AjustarColunasItens();
    // item line: 10 pixels with Courier, 11 with the other faces; the spacing setting only when it is
    // clearly larger
    const double base = k.Fonte().Nome == TNomeFonte::nfCourierNew ? 10 : 11;
    // With the usual base of 11, a setting of 13 is still ignored and one of 14 is used. The
    // result is the least height of a line, so longer texts can exceed it.
    p.alturaLinhaItem = k.EspacoEntreProdutos > base + 2 ? k.EspacoEntreProdutos : base;
    c.rlbItens->setAltura(p.alturaLinhaItem);
    // Centres the watermark on the bands, not on the paper, which is why x0 enters the sum.
    if (c.rliMarcaDagua1)
        c.rliMarcaDagua1->setEsquerda(p.x0 + p.W / 2 - c.rliMarcaDagua1->largura() / 2);
    // Must run after AjustarCanhoto, which shows the whole stub; done earlier, the hidden frame
    // and texts would come back.
    if (k.FormularioContinuo) {
        // the pre-printed form has the stub's texts and frame, but not this note's number and series
        for (Controle* x : p.canhoto)
            x->setVisivel(x == c.rllNumNF0 || x == c.rllSERIE0);
        for (Controle* x : c.fixosIdentificacao)
            x->setVisivel(false);
    }
    // The enlarged logo replaces the issuer's name and address and gets a box 450 wide and 107
    // high, which the placement setting then adjusts.
    if (k.ExpandeLogoMarca) {
        c.rlmEmitente->setVisivel(false);
        c.rlmEndereco->setVisivel(false);
        c.rliLogo->setGeometria(c.rliLogo->esquerda(), 4, 450, kCaixaEmitente - 8);
        TDFeReportFortes::AjustarLogo(*c.rliLogo, k.ExpandeLogoMarcaConfig);
    }
    // Fonts come before every step that measures text. DistribuirDadosAdicionais computes heights
    // from the memos' fonts, and a font changed after it would leave frames that do not match
    // their text.
    AplicarFontes();
    DistribuirDadosAdicionais();
    PreencherIdentificacao();
    PreencherEmitente();
    PreencherDestinatario();
    PreencherLocal(false);
    PreencherLocal(true);
    PreencherImpostos();
    PreencherISSQN();
    PreencherTransporte();
    // Follows PreencherTransporte, which may have made the transport band taller for further
    // volumes; the frame takes its height from the band.
    AjustarAlturaLinhas();
    PreencherFatura();
    PreencherDuplicatas();
    PreencherPagamentos();
    // Needs AjustarColunasItens to have run, because it looks at whether that step gave the total
    // column a heading of one line or two.
    AjustarCabecalhoItens();
    // Read by PaginaSeguinte, which drops the column heading on later pages for a note without
    // items.
    FQtdeItens = n.Det.Count();
}

void TfrlDANFeRLPaisagem::AjustarCanhoto() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const TMcNFeDANFeRL& k = FComponente;
    const TNFe& n = FDocumento;
    // Starts from a fully visible stub, because the later pages of an earlier print hid all of it.
    // The summary line is then hidden again if the settings leave it out.
    for (Controle* x : p.canhoto)
        x->setVisivel(true);
    const bool resumo = k.ExibeResumoCanhoto;
    QString textoResumo;
    if (resumo)
        textoResumo = !k.TextoResumoCanhoto.isEmpty()
                          ? k.TextoResumoCanhoto
                          : QStringLiteral("EMISSÃO: ") + dataBR(n.Ide.dEmi) + QStringLiteral("  -  ") +
                                QStringLiteral("DEST. / REM.: ") + n.Dest.xNome + QStringLiteral("  -  ") +
                                QStringLiteral("VALOR TOTAL: R$ ") + Valor(n.Total.ICMSTot.vNF);
    c.rllResumo->setTexto(textoResumo);
    c.rllResumo->setVisivel(resumo);
    // the signature column starts across the strip, after the text lines
    const double xs = p.rliCanhoto->esquerda(), linha = xs + (resumo ? 25 : 15);
    // The text lines take 11 pixels each, so the signature column starts 25 pixels into the strip
    // with the summary and 15 without it. The rule above the date is shortened by the same amount,
    // so its right end stays at the stub's edge, and the two captions stay 3 pixels past the line.
    p.rliCanhoto1->setEsquerda(linha);
    p.rliCanhoto2->setEsquerda(linha);
    p.rliCanhoto2->setLargura(xs + kLarguraCanhoto - linha);
    p.rllDataRecebimento->setEsquerda(linha + 3);
    p.rllIdentificacao->setEsquerda(linha + 3);
}

void TfrlDANFeRLPaisagem::AjustarStatus() {
    Campos& c = *m_c;
    const TNFe& n = FDocumento;
    // Sets a known state first, since a form prepared a second time may still carry the visibility
    // of the earlier status. The branches below then change what differs.
    c.rllTituloProtocolo->setVisivel(true);
    c.rllProtocolo->setVisivel(true);
    c.rlbCodigoBarras->setVisivel(false);
    c.rllXmotivo->setVisivel(true);
    c.rlbCanceladaDenegada->setVisivel(FComponente.Cancelada);
    // The component's flag takes priority over the status stored in the note: a note that still
    // carries 100 is printed as cancelled when the flag is set.
    if (FComponente.Cancelada) {
        c.rllTituloProtocolo->setTexto(QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"));
        c.rllXmotivo->setTexto(QStringLiteral("NF-e CANCELADA"));
        c.RLLCanceladaDenegada->setTexto(QStringLiteral("NF-e CANCELADA"));
        return;
    }
    const int cStat = n.procNFe.cStat;
    const auto semProtocolo = [&] {
        c.rllTituloProtocolo->setVisivel(false);
        c.rllProtocolo->setVisivel(false);
    };
    // No status yet. Normal and SCAN notes are announced as not sent and lose the protocol; other
    // emission types keep the protocol boxes visible for PreencherIdentificacao.
    if (cStat < 1) {
        if (n.Ide.tpEmis == TMcTipoEmissao::teNormal || n.Ide.tpEmis == TMcTipoEmissao::teSCAN) {
            c.rllXmotivo->setTexto(QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ"));
            semProtocolo();
        }
        return;
    }
    // In this step status 100 alone shows the barcode, in place of the status text. The cancelled
    // and denied groups keep the protocol under a caption of their own.
    switch (cStat) {
    case 100:
        c.rlbCodigoBarras->setVisivel(true);
        c.rllXmotivo->setVisivel(false);
        c.rllTituloProtocolo->setTexto(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"));
        break;
    case 101:
    case 135:
    case 151:
    case 155:
        c.rllXmotivo->setTexto(QStringLiteral("NF-e CANCELADA"));
        c.rllTituloProtocolo->setTexto(QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"));
        break;
    case 110:
    case 205:
    case 301:
    case 302:
        c.rllXmotivo->setTexto(QStringLiteral("NF-e DENEGADA"));
        c.rllTituloProtocolo->setTexto(QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO"));
        c.RLLCanceladaDenegada->setTexto(QStringLiteral("NF-e DENEGADA"));
        c.rlbCanceladaDenegada->setVisivel(true);
        break;
    // For any other status the authority's own reason is printed, and no protocol is shown with
    // it.
    default:
        c.rllXmotivo->setTexto(n.procNFe.xMotivo);
        semProtocolo();
        break;
    }
}

void TfrlDANFeRLPaisagem::PreencherIdentificacao() {
    Campos& c = *m_c;
    // The status step chose the protocol's visibility and, for a cancelled or denied note, its
    // caption; the shared rules below would put the authorisation caption back.
    const bool titulo = c.rllTituloProtocolo->visivel(), protocolo = c.rllProtocolo->visivel();
    const QString tituloStatus = c.rllTituloProtocolo->texto();
    TfrlDANFeRLRetrato::PreencherIdentificacao();
    if (!titulo)
        c.rllTituloProtocolo->setVisivel(false);
    if (!protocolo)
        c.rllProtocolo->setVisivel(false);
    // Acts just when the shared rules wrote the authorisation caption over another one. A denied
    // note thus gets its denial caption back, while a different caption written by the shared
    // rules is left alone.
    if (c.rllTituloProtocolo->texto() == QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO") &&
        !tituloStatus.isEmpty())
        c.rllTituloProtocolo->setTexto(tituloStatus);
    // the second consultation line follows the first outside the DPEC case, which shows both
    if (FDocumento.Ide.tpEmis != TMcTipoEmissao::teDPEC)
        c.consulta[1]->setVisivel(c.consulta[0]->visivel());
}

void TfrlDANFeRLPaisagem::PreencherEmitente() {
    Campos& c = *m_c;
    const TNFe& n = FDocumento;
    const TMcNFeDANFeRL& k = FComponente;
    // A text set beforehand is kept; the default is used when there is none. Each must contain %s
    // where the issuer's name goes.
    if (c.FTextoRecebemosDe.isEmpty())
        c.FTextoRecebemosDe = QStringLiteral(
            "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");
    // The replacement works on a copy, so the template keeps its %s for the next preparation.
    c.rllRecebemosDe->setTexto(QString(c.FTextoRecebemosDe).replace(QStringLiteral("%s"), n.Emit.xNome));
    c.rllInscricaoEstadual->setTexto(n.Emit.IE);
    c.rllInscrEstSubst->setTexto(n.Emit.IEST);
    c.rllCNPJ->setTexto(::danfe::FormatarCNPJouCPF(n.Emit.CNPJCPF));
    c.rlmEmitente->setTexto(k.TextoNomeEmitente(n.Emit.xNome, n.Emit.xFant));
    c.rlmEndereco->setTopo(c.rlmEmitente->topo() + c.rlmEmitente->altura());
    const TenderEmit& e = n.Emit.EnderEmit;
    QStringList linhas;
    // This line starts with a dash because it continues the street, number and complement, which
    // are handed over separately below.
    linhas << QStringLiteral(" - ") + e.xBairro.trimmed() + QStringLiteral(" CEP:") +
                  ::danfe::FormatarCEP(e.CEP) + QStringLiteral(" - ") + e.xMun + QStringLiteral(" - ") + e.UF;
    linhas << QStringLiteral("TEL: ") + ::danfe::FormatarFone(e.fone);
    if (!k.Site.isEmpty())
        linhas << k.Site;
    if (!k.Email.isEmpty())
        linhas << k.Email;
    // Gives the address the space from under the name to 15 pixels above the box's bottom: a name
    // from 4 to 32 leaves 115 - 32 - 15 = 68.
    c.rlmEndereco->setAltura(kCaixaEmitente - c.rlmEndereco->topo() - 15);
    // The complement goes in with a leading space even when it is blank, so the parts can be
    // joined without a further test.
    PreencherEnderecoEmitente(e.xLgr.trimmed(), numero(e.nro),
                              u' ' + (e.xCpl.trimmed().isEmpty() ? QString() : e.xCpl.trimmed()),
                              linhas.join(QStringLiteral("\r\n")));
}

void TfrlDANFeRLPaisagem::PreencherDuplicatas() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const TDupCollection& dups = FDocumento.Cobr.Dup;
    // An empty list hides the block and leaves at once; with entries the block may still be hidden
    // by the setting, but it is filled all the same.
    c.rlbFatura->setVisivel(!dups.IsEmpty() && FComponente.ExibeCampoDuplicata);
    if (dups.IsEmpty())
        return;
    // Clears all fifteen places first, so that a shorter list does not leave entries of an earlier
    // preparation behind.
    for (int i = 0; i < kMaxEntradas; ++i) {
        c.rllFatNum[i]->setTexto({});
        c.rllFatData[i]->setTexto({});
        c.rllFatValor[i]->setTexto({});
    }
    const int total = std::min(dups.Count(), kMaxEntradas);
    for (int i = 0; i < total; ++i) {
        c.rllFatNum[i]->setTexto(dups[i]->nDup);
        c.rllFatData[i]->setTexto(dataBR(dups[i]->dVenc));
        c.rllFatValor[i]->setTexto(Valor(dups[i]->vDup));
    }
    // The first number sizes itself to its text; one wider than its column keeps the column, fitted to it,
    // so that it never covers its date.
    danfe::AutoTamanhoNaLargura(c.rllFatNum[0]);
    // The arguments repeat the grid of montarDuplicatas: five per row, the first row at 7, rows 12
    // apart and 12 high. What the rows gained is added to frame and band alike: eight entries with
    // 6 extra pixels make 39 + 6 = 45 and 40 + 6 = 46.
    const double extra = CrescerLinhasDuplicatas(total, 5, 7, 12, 12);
    Quadro q = CalcularAlturaQuadro(total);
    q.quadro += extra;
    q.banda += extra;
    p.rliFatura->setAltura(q.quadro);
    c.rlbFatura->setAltura(q.banda);
    for (Desenho* d : p.rliFaturaDiv)
        d->setAltura(q.quadro);
    p.rllFatura->setTexto(TituloDuplicatas(total));
    p.rllFatura->setAltura(q.quadro - 3);
    // The title is 3 pixels shorter than the frame and the band 1 taller, so the difference is 4
    // and the title starts at 2 for any number of rows.
    p.rllFatura->setTopo(std::trunc((q.banda - p.rllFatura->altura()) / 2));
}

void TfrlDANFeRLPaisagem::PreencherPagamentos() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const TpagCollection& pag = FDocumento.pag;
    c.rlbPagamentoReal->setVisivel(
        FComponente.ExibeCampoDePagamento == TpcnInformacoesDePagamento::eipQuadro && !pag.IsEmpty());
    const int total = std::min(pag.Count(), kMaxEntradas);
    // Goes through all fifteen places and empties those past the end; the collection is indexed
    // just for entries that exist. With no payments the loop clears everything and the block keeps
    // the height of one row.
    for (int i = 0; i < kMaxEntradas; ++i) {
        const bool tem = i < total;
        const TpagCollectionItem* x = tem ? pag[i] : nullptr;
        // Payment type 99 prints the note's own description when it has one. If that is blank, or
        // for another type, the standard description is used.
        c.RLPagDescricao[i]->setTexto(!tem ? QString()
                                      : x->tPag == TpcnTPag::tPag99 && !x->xPag.trimmed().isEmpty()
                                          ? x->xPag.trimmed()
                                          : TPagToDescricao(x->tPag));
        c.RLPagValor[i]->setTexto(tem ? Valor(x->vPag) : QString());
    }
    const Quadro q = CalcularAlturaQuadro(total);
    p.rliPagamentoReal->setAltura(q.quadro);
    c.rlbPagamentoReal->setAltura(q.banda);
    for (Desenho* d : p.rliPagamentoDiv)
        d->setAltura(q.quadro);
    p.rllPagamento->setTexto(TituloPagamentos(total));
    p.rllPagamento->setAltura(q.quadro - 3);
    p.rllPagamento->setTopo(std::trunc((q.banda - p.rllPagamento->altura()) / 2));
}

void TfrlDANFeRLPaisagem::PreencherImpostos() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const TICMSTot& t = FDocumento.Total.ICMSTot;
    PreencherValoresImpostos();
    const bool tributos = t.vTotTrib > Currency() && FComponente.ImprimeTributos == TpcnTributos::trbNormal;
    double d[6];
    d[5] = 790;
    // The limits are worked out from right to left. With the approximate taxes shown the first row
    // starts at 30, 182, 334, 486, 638 and 790; without them the four left cells widen from 152 to
    // 190 and start at 30, 220, 410 and 600.
    const double passo = tributos ? 152 : 190;
    d[4] = tributos ? 638 : d[5];
    for (int j = 3; j >= 0; --j)
        d[j] = (tributos ? d[j + 1] : (j == 3 ? d[5] : d[j + 1])) - passo;
    // Places frame, caption and value of one cell between two limits. The value ends 10 pixels
    // before the right limit, so right-aligned amounts do not touch the divider.
    const auto colocar = [&](int i, double x, double fim) {
        c.impostoCaixa[i]->setEsquerda(x);
        c.impostoCaixa[i]->setLargura(fim - x);
        c.impostoLegenda[i]->setEsquerda(x + 3);
        c.impostoLegenda[i]->setLargura(fim - x - 5);
        c.imposto[i]->setEsquerda(x + 7);
        c.imposto[i]->setLargura(fim - x - 17);
    };
    for (int i = 0; i < 4; ++i)
        colocar(i, d[i], d[i + 1]);
    // Without the approximate taxes d[4] equals d[5], so this cell gets no width and is hidden
    // below, together with its divider, which would lie on the next one.
    colocar(4, d[4], d[5]);
    colocar(5, d[5], p.W);
    for (Controle* x : std::initializer_list<Controle*>{c.impostoCaixa[4], c.impostoLegenda[4], c.imposto[4]})
        x->setVisivel(tributos);
    for (int j = 0; j < 6; ++j) {
        p.rliDivImposto[j]->setEsquerda(d[j]);
        p.rliDivImposto[j]->setVisivel(j != 4 || tributos);
    }
    // The second row does not depend on the settings: six equal cells with the remainder in the
    // last. With W at 1000 each is 161 wide and the last runs from 835 to 1000.
    const double cw = std::trunc((p.W - kLateral) / 6);
    for (int j = 0; j < 6; ++j)
        colocar(6 + j, kLateral + cw * j, j == 5 ? p.W : kLateral + cw * (j + 1));
    // the cells were placed in band terms: the band sits beside the stub
    if (p.x0 > 0) {
        // Adding x0 at each preparation does not build up, because the cells and dividers were
        // given fresh positions just above.
        for (int i = 0; i < 12; ++i)
            for (Controle* x :
                 std::initializer_list<Controle*>{c.impostoCaixa[i], c.impostoLegenda[i], c.imposto[i]})
                x->setEsquerda(x->esquerda() + p.x0);
        for (Desenho* x : p.rliDivImposto)
            x->setEsquerda(x->esquerda() + p.x0);
    }
}

void TfrlDANFeRLPaisagem::AjustarColunasCodigo() {
    CamposPaisagem& p = *m_p;
    const TMcNFeDANFeRL& k = FComponente;
    const bool ean = k.ExibeEAN();
    auto& col = p.col;
    // positions in band terms; the band offset is added at the end
    const double larguraCodigo = k.LarguraCodProd;
    // The code's divider. With a code width of 54 it stands at 56, and x then advances from it to
    // the divider at the left of the description.
    const double rlsProd = larguraCodigo + 2;
    double x = rlsProd;
    // Below 91 pixels the heading needs two lines and gets twice the height. The wording changes
    // at a different width, 114, so a column of 100 has the short heading on one line.
    col[pCodigo].legenda->setGeometria(1, 15, larguraCodigo - 1, larguraCodigo < 91 ? 14 : 7);
    col[pCodigo].valor->setGeometria(1, 0, larguraCodigo - 1, 11);
    col[pEAN].divCab->setEsquerda(rlsProd);
    col[pEAN].divItem->setEsquerda(rlsProd);
    for (Controle* ctl :
         std::initializer_list<Controle*>{col[pEAN].legenda, col[pEAN].valor, col[pEAN].divCab,
                                          col[pEAN].divItem, col[pDescricao].divCab, col[pDescricao].divItem})
        ctl->setVisivel(ean);
    // the EAN dividers are the description's left lines; without the column the code's divider serves
    col[pEAN].divCab->setVisivel(true);
    col[pEAN].divItem->setVisivel(true);
    if (ean) {
        // Continuing with the divider at 56, the EAN runs from 58 to 128 and the next divider
        // stands at 130, so the description's text starts at 132. Without the EAN it starts at 58.
        col[pEAN].legenda->setGeometria(x + 2, 19, 70, 8);
        col[pEAN].valor->setGeometria(x + 2, 0, 70, 11);
        x = x + 2 + 70 + 2;
        col[pDescricao].divCab->setEsquerda(x);
        col[pDescricao].divItem->setEsquerda(x);
    }
    const double direitaLegenda = p.P0 - 3, direitaValor = p.P0 - 24;
    // What is left for the description, so a wider code or the EAN column narrows it. Under 129
    // its heading takes two lines, and under 73 the wording is shortened as well.
    const double wDesc = direitaLegenda - (x + 2);
    col[pDescricao].legenda->setGeometria(x + 2, wDesc < 129 ? 15 : 20, wDesc, wDesc < 129 ? 14 : 7);
    col[pDescricao].valor->setGeometria(x + 2, 0, direitaValor - (x + 2), 11);
    col[pCodigo].legenda->setTexto(larguraCodigo < 114 ? QStringLiteral("CÓDIGO DO PROD. / SERV.")
                                                       : QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO"));
    col[pDescricao].legenda->setTexto(wDesc < 73 ? QStringLiteral("DESCR. PROD. / SERV.")
                                                 : QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO"));
    // The visible controls were placed again from the band's left edge above, so the offset goes
    // on once per preparation. The null test is for the code column, which has no dividers.
    if (p.x0 > 0)
        for (int i = pCodigo; i <= pDescricao; ++i)
            for (Controle* ctl : std::initializer_list<Controle*>{col[i].legenda, col[i].valor, col[i].divCab,
                                                                  col[i].divItem})
                if (ctl)
                    ctl->setEsquerda(ctl->esquerda() + p.x0);
}

void TfrlDANFeRLPaisagem::AjustarColunasItens() {
    CamposPaisagem& p = *m_p;
    const TMcNFeDANFeRL& k = FComponente;
    auto& col = p.col;
    // Working copies of the tables: divider, value position and value width, all counted from the
    // NCM divider. The changes for a missing discount column stay here and the constants remain
    // intact.
    double div[pTotal], xv[pTotal], wv[pTotal];
    for (int i = pNCM; i < pTotal; ++i) {
        div[i] = kDivisorDireita[i];
        xv[i] = div[i] + 2;
        wv[i] = kLarguraValorDireita[i];
    }
    // Starts a pixel further in than the other values, so that its 43 pixels end exactly at the
    // discount's divider, 290.
    xv[pVTotal] = 247;
    // The note's total discount is part of the decision, so the column layout can differ from one
    // note to the next.
    const bool desconto = k.ExibeColunaDescAcresc(FDocumento.Total.ICMSTot.vDesc.toDouble());
    if (!desconto) {
        // Shares the room from the quantity to the end of the discount column, 129 to 335, among
        // three columns. Each gets trunc(194 / 3) = 64: the unit value starts at 197, the total at
        // 265, and the total takes the remainder, 70. The divider at 337 and all after it stay
        // put.
        const double inicio = xv[pQtd], fim = xv[pDesc] + wv[pDesc];
        const double w = std::trunc((fim - inicio - 12) / 3);
        // each divider 2 pixels after the value before it, each value 2 pixels after its divider
        wv[pQtd] = w;
        div[pVUnit] = inicio + w + 2;
        xv[pVUnit] = div[pVUnit] + 2;
        wv[pVUnit] = w;
        div[pVTotal] = xv[pVUnit] + w + 2;
        xv[pVTotal] = div[pVTotal] + 2;
        wv[pVTotal] = fim - xv[pVTotal];
    }
    // The stub's offset is already in this base, so there is no shift at the end as there is for
    // the code and description columns.
    const double base = p.x0 + p.P0;
    for (int i = pNCM; i < pTotal; ++i) {
        CamposPaisagem::Coluna& x = col[i];
        const bool visivel = i != pDesc || desconto;
        x.valor->setGeometria(base + xv[i], 0, wv[i], 11);
        // The heading is a pixel wider than the value on each side, since centred captions may
        // come closer to the dividers than figures.
        x.legenda->setGeometria(base + xv[i] - 1, 15, wv[i] + 2, 20);
        x.divCab->setEsquerda(base + div[i]);
        x.divItem->setEsquerda(base + div[i]);
        for (Controle* ctl : std::initializer_list<Controle*>{x.valor, x.legenda, x.divCab, x.divItem})
            ctl->setVisivel(visivel);
    }
    p.lblAliquotas->setGeometria(base + div[pAICMS], 15, kLarguraItensDireita - div[pAICMS], 8);
    // the rates' caption spans both rate columns: their divider starts under it
    col[pAIPI].divCab->setTopo(24);
    // The header is 36 high, so a divider starting at 24 is 12 long and ends at the foot of the
    // header.
    col[pAIPI].divCab->setAltura(kCabecalhoItens - 24);
    col[pQtd].legenda->setTexto(wv[pQtd] < 48 ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE"));
    col[pVUnit].legenda->setTexto(wv[pVUnit] < 62 ? QStringLiteral("VALOR\nUNITÁRIO")
                                                  : QStringLiteral("VALOR UNITÁRIO"));
    col[pVUnit].legenda->setTopo(wv[pVUnit] < 62 ? 15 : 20);
    // The total is 43 wide beside a discount column and takes two lines; at 70 without one it
    // takes a single line. AjustarCabecalhoItens looks for that line break, so the text set here
    // is also a signal.
    col[pVTotal].legenda->setTexto(wv[pVTotal] < 53 ? QStringLiteral("VALOR\nTOTAL")
                                                    : QStringLiteral("VALOR TOTAL"));
    col[pVTotal].legenda->setTopo(wv[pVTotal] < 53 ? 15 : 20);
}

void TfrlDANFeRLPaisagem::AjustarCabecalhoItens() {
    CamposPaisagem& p = *m_p;
    TMcNFeDANFeRL& k = FComponente;
    auto& col = p.col;
    QFont f = col[pCST].legenda->fonte();
    switch (FDocumento.Emit.CRT) {
    case TpcnCRT::crt1:
    case TpcnCRT::crt4:
        col[pCST].legenda->setTexto(QStringLiteral("CSOSN\n/ CST"));
        // The heading now has two lines in a column 21 pixels wide, hence the smaller type. The
        // other branch sets 5 again, so the form can be reused for an issuer under another regime.
        f.setPointSizeF(4);
        break;
    default:
        col[pCST].legenda->setTexto(QStringLiteral("CST"));
        f.setPointSizeF(5);
        break;
    }
    col[pCST].legenda->setFonte(f);
    // A percentage discount cannot be shown as the net total: the setting stays off after this print.
    if (k.ImprimeDescPorPercentual)
        k.ImprimeTotalLiquido = false;
    // In the net layout this is "VALOR" in every case, because a percentage discount has just
    // switched that layout off.
    const QString superior =
        k.ImprimeDescPorPercentual ? QStringLiteral("PERC.(%)") : QStringLiteral("VALOR");
    // The two columns swap roles here: the total column shows the discount and the discount column
    // shows the net value. PreencherItem makes the same exchange in the figures, so both methods
    // must follow the same flag.
    if (k.ImprimeTotalLiquido) {
        // a total column wide enough for one caption line shows the lower caption alone
        const bool umaLinha = !col[pVTotal].legenda->texto().contains(u'\n');
        col[pVTotal].legenda->setTexto(umaLinha ? QStringLiteral("DESCONTO")
                                                : QStringLiteral("VALOR\nDESCONTO"));
        col[pDesc].legenda->setTexto(superior + QStringLiteral("\nLÍQUIDO"));
    } else {
        col[pDesc].legenda->setTexto(superior + QStringLiteral("\nDESCONTO"));
    }
}

void TfrlDANFeRLPaisagem::DistribuirDadosAdicionais() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const TMcNFeDANFeRL& k = FComponente;
    // Fixed block: the portrait's rule divides the text between the footer and the continuation,
    // and what follows just fits the continuation's frame to the text it received.
    if (!k.ExpandirDadosAdicionaisAuto) {
        TfrlDANFeRLRetrato::DistribuirDadosAdicionais();
        // the continuation frame closes 2 pixels under its text
        Memo* m = c.rlmContinuacaoDadosAdicionais;
        const double h = std::ceil(MedidorTexto::alturaTexto(m->texto(), m->fonte(), m->largura(), true));
        m->setAltura(std::max(10.0, h));
        p.LinhaDCInferior->setTopo(m->topo() + m->altura() + 2);
        // Length of the side rules, counting both horizontal ones. With the lower rule at 60 and
        // the upper at 0 the sides are 61 long and the band is 62 high.
        const double lado = p.LinhaDCInferior->topo() - p.LinhaDCSuperior->topo() + 1;
        p.LinhaDCEsquerda->setAltura(lado);
        p.LinhaDCDireita->setAltura(lado);
        c.rlbContinuacaoInformacoesComplementares->setAltura(lado + 1);
        return;
    }
    // The block grows with the whole text; the frames and side titles follow the memo. The homologation
    // notice takes a strip of its own under the memo, never over its lines.
    const QString texto = k.TextoDadosAdicionais(FDocumento);
    c.rlmDadosFisco->setTexto(FDocumento.procNFe.xMsg);
    Memo* bloco = c.rlmDadosAdicionais;
    const double aviso = c.rllHomologacao->visivel() ? c.rllHomologacao->altura() : 0;
    // Never less than the design height, with the notice's strip taken from it: a short text gets
    // 88 without the notice and 68 with its 20 pixels, so both cases end at the same place. A
    // longer text raises the height instead.
    const double h =
        std::max(c.alturaDadosAdicionais - aviso,
                 std::ceil(MedidorTexto::alturaTexto(texto, bloco->fonte(), bloco->largura(), true)));
    bloco->setAltura(h);
    bloco->setTexto(texto);
    c.rllHomologacao->setTopo(bloco->topo() + h);
    // The frame reaches 2 pixels past the memo and the notice. A text of 150 with the notice gives
    // 10 + 150 + 20 - 1 + 2 = 181, and the band becomes 195 to leave room for the line under the
    // frame.
    const double quadro = bloco->topo() + h + aviso - p.RLLabel77->topo() + 2;
    c.quadroInfCpl->setAltura(quadro);
    p.RLDraw51->setAltura(quadro);
    p.RLDraw5->setAltura(quadro);
    // Covers the notice's strip too, so both columns of the block end level.
    c.rlmDadosFisco->setAltura(h + aviso);
    p.RLAngleLabel9->setTexto(QStringLiteral("DADOS"));
    p.RLAngleLabel10->setTexto(QStringLiteral("ADIC."));
    for (Rotulo* t : {p.RLAngleLabel9, p.RLAngleLabel10}) {
        t->setTopo(c.quadroInfCpl->topo() + 2);
        t->setAltura(quadro - 4);
    }
    c.rllSistema->setTopo(c.quadroInfCpl->topo() + quadro);
    c.rllUsuario->setTopo(c.rllSistema->topo());
    c.rlbDadosAdicionais->setAltura(quadro + 14);
    // The whole text is in the footer, so the continuation would have nothing to print.
    c.rlbContinuacaoInformacoesComplementares->setVisivel(false);
}

void TfrlDANFeRLPaisagem::AplicarFontes() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const TFonte& f = FComponente.Fonte();
    const bool courier = f.Nome == TNomeFonte::nfCourierNew;
    // Replaces the fonts given at construction by those of the settings in force now, so a change
    // made between creating and printing the form takes effect.
    for (auto& [ctl, tag] : p.tags) {
        switch (tag) {
        case tDado:
            ctl->setFonte(fonte(f.TamanhoFonteDemaisCampos + 1, f.Negrito, TipoFonte::Dado));
            break;
        case tInfCpl:
            ctl->setFonte(fonte(f.TamanhoFonteInformacoesComplementares, false, TipoFonte::Adicionais));
            break;
        case tNome:
            ctl->setFonte(fonte(f.TamanhoFonteRazaoSocial, true, TipoFonte::NomeEmitente));
            break;
        case tEndereco:
            // bold as the data values are; its own size
            ctl->setFonte(fonte(f.TamanhoFonteEndereco > 0 ? f.TamanhoFonteEndereco : 7, f.Negrito,
                                TipoFonte::Endereco));
            break;
        default:
            break;
        }
    }
    // The duplicatas never print larger than the data values: with small data fonts they shrink to them.
    const double limite = f.TamanhoFonteDemaisCampos + 1;
    // Checks texts and skips shapes. With Courier 1 is added to the present size before the
    // comparison, so a text there shrinks one point sooner.
    for (const auto& ctl : c.rlbFatura->controles())
        if (!dynamic_cast<Desenho*>(ctl.get()) && ctl->fonte().pointSizeF() + (courier ? 1 : 0) > limite)
            ctl->setFonte(fonte(limite, f.Negrito));
    if (courier) // its size comes from its kind
        c.rllNumNF1->setTopo(c.rllNumNF1->topo() + 1);
    // the pickup and delivery values print in the recipient name's font
    for (auto& linha : c.local)
        for (Rotulo* x : linha)
            x->setFonte(c.rllDestNome->fonte());
}

void TfrlDANFeRLPaisagem::AjustarAlturaLinhas() {
    // The rows follow AltLinhaComun from the bands' construction; the transport frame and its side
    // titles also take the further volume rows that PreencherTransporte added.
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    // Keeps the relation bloco set up: the frame ends 2 pixels above the band's foot and the side
    // titles are 3 shorter than the frame.
    p.rliTransp->setAltura(c.rlbTransp->altura() - 2);
    for (Rotulo* t : p.titulosTransp)
        t->setAltura(p.rliTransp->altura() - 3);
    p.lateralTransp->setAltura(p.rliTransp->altura());
}

void TfrlDANFeRLPaisagem::PreencherItem() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    const TMcNFeDANFeRL& k = FComponente;
    const TNFe& n = FDocumento;
    // FItemAtual is the item being printed; it has to be a valid index into Det, as nothing is
    // tested here.
    const TDetCollectionItem& d = *n.Det[FItemAtual];
    const TProd& pr = d.Prod;
    const auto texto = [&](int i, const QString& t) { p.col[i].valor->setTexto(t); };
    texto(pCodigo, pr.cProd);
    texto(pEAN, pr.cEAN);
    texto(pDescricao, k.TextoDescricaoItem(n, FItemAtual));
    // Works on a trimmed copy, so text of blanks becomes empty and its band is skipped. The
    // configured separator turns into a line break, which the height measurement then takes into
    // account.
    QString infAd = d.infAdProd.trimmed();
    c.RLMemoInfAd->setTexto(infAd.replace(k.SeparadorDeLinha(), QStringLiteral("\r\n")));
    texto(pNCM, pr.NCM);
    texto(pCFOP, pr.CFOP);
    const TImposto& imp = d.Imposto;
    // The origin's code comes before the tax situation, and the issuer's regime takes part in the
    // choice between CSOSN and CST.
    texto(pCST, OrigToStr(imp.ICMS.orig) + k.TextoCSTouCSOSN(n.Emit.CRT, imp.ICMS.CSOSN, imp.ICMS.CST));
    const bool tributavel = k.ImprimeValor == TImprimirUnidQtdeValor::iuTributavel;
    // Both units are printed just when they differ. If they are equal this setting falls to the
    // branch below and prints the commercial one, since that branch takes the taxable values for
    // iuTributavel alone.
    if (k.ImprimeValor == TImprimirUnidQtdeValor::iuComercialETributavel && pr.uCom != pr.uTrib) {
        texto(pUnid, k.TextoUnidades(pr.uCom, pr.uTrib));
        texto(pQtd, k.TextoQuantidades(pr.qCom.toDouble(), pr.qTrib.toDouble()));
        texto(pVUnit, k.TextoValoresUnitarios(pr.vUnCom, pr.vUnTrib));
    } else {
        texto(pUnid, tributavel ? pr.uTrib : pr.uCom);
        texto(pQtd, k.FormatarQuantidade((tributavel ? pr.qTrib : pr.qCom).toDouble(), true));
        texto(pVUnit, k.FormatarValorUnitario(tributavel ? pr.vUnTrib : pr.vUnCom));
    }
    // Computed once for both layouts below. In the net layout the difference from vProd is what
    // fills the discount column: 100 with a discount of 15 prints 15 and then 85.
    const double desconto = k.ValorDescontoImpresso(pr.vDesc, pr.qCom.toDouble(), pr.vUnCom);
    if (k.ImprimeTotalLiquido) {
        texto(pVTotal, Valor(desconto));
        texto(pDesc, Valor(pr.vProd.toDouble() - desconto));
    } else {
        texto(pVTotal, Valor(pr.vProd));
        texto(pDesc, Valor(desconto));
    }
    texto(pBC, Valor(imp.ICMS.vBC));
    texto(pICMS, Valor(imp.ICMS.vICMS));
    texto(pBCST, Valor(imp.ICMS.vBCST));
    texto(pICMSST, Valor(imp.ICMS.vICMSST));
    texto(pIPI, Valor(imp.IPI.vIPI));
    texto(pAICMS, Valor(imp.ICMS.pICMS));
    texto(pAIPI, Valor(imp.IPI.pIPI));

    // The line is as tall as its tallest cell; values sit at its top and the dividers follow it.
    double h = p.alturaLinhaItem;
    for (int i : {int(pCodigo), int(pDescricao), int(pUnid), int(pQtd), int(pVUnit)}) {
        const Memo* m = p.col[i].valor;
        h = std::max(h, std::ceil(MedidorTexto::alturaTexto(m->texto(), m->fonte(), m->largura(), true)) + 1);
    }
    c.rlbItens->setAltura(h);
    // Gives each control the line's height, so dividers, side lines and shading stay continuous
    // from item to item. It also makes the line shrink again after a tall item.
    for (const auto& ctl : c.rlbItens->controles()) {
        if (auto* d2 = dynamic_cast<Desenho*>(ctl.get()))
            d2->setAltura(h);
        else
            ctl->setAltura(h);
    }
}

// ---------------------------------------------------------------- page 2 onwards

void TfrlDANFeRLPaisagem::RemoverCanhoto() {
    CamposPaisagem& p = *m_p;
    if (p.canhotoRemovido)
        return;
    p.canhotoRemovido = true;
    // the every-page bands as page 1 had them, for a later preparation of the same form
    for (Banda* b : p.todasPaginas)
        for (const auto& ctl : b->controles())
            p.geometriaPagina1.push_back({ctl.get(), ctl->geometria()});
    // Positions were saved in the lines above, before any change; taken later they would record
    // page 2's layout and RestaurarCanhoto would have nothing to go back to.
    const double b = p.b;
    for (Controle* x : p.alargar)
        x->setLargura(x->largura() + b);
    // Half of the freed width, truncated to whole pixels: a b of 81 moves the centred contents by
    // 40.
    for (Controle* x : p.meio)
        x->setEsquerda(x->esquerda() + std::trunc(b / 2));
    for (Controle* x : p.direita)
        x->setEsquerda(x->esquerda() + b);
    // With the stub at the left everything also moves back to the margin. There b equals x0, so
    // the right-hand controls return to the same place on the paper, while the left-hand ones move
    // left and the widened ones fill the gap.
    if (p.x0 > 0)
        for (Banda* bd : p.todasPaginas)
            for (const auto& ctl : bd->controles())
                ctl->setEsquerda(ctl->esquerda() - p.x0);
}

// Tells whether a band of this height still ends above page 1's footers. The limit is counted from
// the top of the paper: its height less the bottom margin, one pixel for the closing line, and the
// footers that are visible.
bool TfrlDANFeRLPaisagem::CabeNaPrimeiraPagina(double altura) const {
    const Campos& c = *m_c;
    const ConfigPagina& cfg = m_relatorio->pagina();
    double limite = MmParaPx(cfg.tamanhoMm().height()) - MmParaPx(cfg.margemInferior) - 1; // LinhaFimItens
    for (const Banda* b : {c.rlbISSQN, c.rlbDadosAdicionais})
        if (b->visivel())
            limite -= b->altura();
    // The small tolerance keeps rounding in the sums from rejecting a band that fits exactly.
    return m_relatorio->posicaoVertical() + altura <= limite + 0.01;
}

// Called from the before-print handlers of the item and of its additional information, once the
// band's height is final. If 30 pixels are left and the band needs 41, the stub is removed now; if
// it fits, nothing changes.
void TfrlDANFeRLPaisagem::AntesDaQuebra(double altura) {
    // A band that will not fit page 1 is laid out before the page breaks and moves whole to page 2:
    // it must already have the full width there.
    if (m_relatorio->paginaNoRelatorio() == 1 && !m_p->canhotoRemovido && !CabeNaPrimeiraPagina(altura))
        RemoverCanhoto();
}

// Does nothing on a first preparation. Otherwise it puts back the saved geometry of the every-page
// bands, and must run before any step that writes page 1 positions, or it would overwrite them.
void TfrlDANFeRLPaisagem::RestaurarCanhoto() {
    CamposPaisagem& p = *m_p;
    if (!p.canhotoRemovido)
        return;
    for (const auto& [ctl, g] : p.geometriaPagina1)
        ctl->setGeometria(g.x(), g.y(), g.width(), g.height());
    // Emptied so that the next removal records a fresh set, including the positions the coming
    // preparation will choose.
    p.geometriaPagina1.clear();
    p.canhotoRemovido = false;
}

// Runs from the page header on each page after the first. It sets fixed values and adds to none,
// so repeating it on pages 3 and 4 changes nothing further.
void TfrlDANFeRLPaisagem::PaginaSeguinte() {
    Campos& c = *m_c;
    CamposPaisagem& p = *m_p;
    RemoverCanhoto(); // a page broken before the footer printed still loses the stub
    for (Controle* x : p.canhoto)
        x->setVisivel(false);
    c.rlbISSQN->setVisivel(false);
    c.rlbDadosAdicionais->setVisivel(false);
    c.rlbCabecalhoItens->setAltura(35);
    // A note without items gets no column heading above the pages that carry its continuation.
    c.rlbCabecalhoItens->setVisivel(FQtdeItens >= 1);
    c.rllDadosProdutos->setTexto(QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"));
    if (c.rliMarcaDagua1) {
        c.rliMarcaDagua1->setTopo(300);
        // Centres the watermark on the full width, W + b, as the bands now start at the margin;
        // page 1 centred it on the bands beside the stub.
        c.rliMarcaDagua1->setEsquerda((p.W + p.b) / 2 - c.rliMarcaDagua1->largura() / 2);
    }
}

} // namespace nfe
