/*
 * Builds the portrait A4 page of one NF-e as report bands and fills it from the document and the
 * component's settings. The constructor creates the bands through montar(), which stores every
 * control needed later in the shared Campos object m_c; no document text is laid out there. When
 * printing starts, PrepararRelatorio() fills the blocks, hides what does not apply and resizes
 * frames. Item lines are filled later still, one record at a time, by PreencherItem(). Callbacks
 * on the page header and on the additional-data footer then adjust the later pages and the
 * watermark while the report is running.
 */
#include "nfe/danfe/McNFeDANFeRLRetrato.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/DANFeA4Campos.h"
#include "nfe/danfe/DANFeFonteRL.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/MedidorTexto.h"
#include "platform/report/RelatorioTipos.h"
#include "platform/util/ChaveAcesso.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace nfe {

using namespace relatorio;
using namespace danfe::a4;
using danfe::Valor;

// Positions in Campos::colunas, in the left-to-right order of the grid. The name, width and
// caption arrays further down are written in this same order, and montarGradeItens compares
// against cUnid to pick an alignment, so a new column has to be inserted in all of them at the
// same place.
enum Col {
    cCodigo,
    cDescricao,
    cNCM,
    cCST,
    cCFOP,
    cUnid,
    cQtd,
    cVUnit,
    cVTotal,
    cDesc,
    cBC,
    cICMS,
    cIPI,
    cAICMS,
    cAIPI
};

// Virtual calls made while this constructor runs, such as MenosCourier() inside fonte(), resolve
// to this class and not to a derived one. A derived layout therefore has to build its bands in its
// own constructor, starting from the SemBandas overload.
TfrlDANFeRLRetrato::TfrlDANFeRLRetrato(TMcNFeDANFeRL& componente, const TNFe& documento)
    : TfrlDANFeRL(componente, documento), m_c(std::make_unique<Campos>()) {
    m_relatorio->setFonte(fonte(7));
    // The margins go first because montar() reads larguraUtil() and freezes it into the geometry
    // of almost every control.
    TDFeReportFortes::AjustarMargem(*m_relatorio, FComponente);
    m_relatorio->setTitulo(util::TextoId(FDocumento.infNFe.ID));
    montar();
    // Filling waits until the report is about to print. By then the object is fully constructed,
    // so this virtual call reaches a derived layout's PrepararRelatorio().
    m_relatorio->antesImprimirRelatorio = [this](Relatorio&, bool&) { PrepararRelatorio(); };
}

// For a layout that draws its own bands: it creates the empty Campos and installs the print hook,
// but sets no font, margins or title and builds nothing. Those are left to the derived
// constructor, which must assign the Campos pointers that the filling methods use without a null
// test.
TfrlDANFeRLRetrato::TfrlDANFeRLRetrato(TMcNFeDANFeRL& componente, const TNFe& documento, SemBandas)
    : TfrlDANFeRL(componente, documento), m_c(std::make_unique<Campos>()) {
    m_relatorio->antesImprimirRelatorio = [this](Relatorio&, bool&) { PrepararRelatorio(); };
}

TfrlDANFeRLRetrato::~TfrlDANFeRLRetrato() = default;

// PreencherIdentificacao() puts this text into the series labels of the page header and of the
// stubs. It is virtual because the landscape layout words it differently.
QString TfrlDANFeRLRetrato::TextoSerie(int serie) const {
    return QStringLiteral("SÉRIE ") + PadLeft(QString::number(serie), 3);
}

// Turns a design size into the font actually used. Under Courier New the size asked for is raised
// by one and lowered by MenosCourier(): a 10-point Numero is requested as 10 + 1 - 3 = 8, a
// 7-point Desenho stays 7, and a kind with no reduction is requested one point larger to offset
// the point FonteRL takes away.
QFont TfrlDANFeRLRetrato::fonte(double pontos, bool negrito, TipoFonte tipo) const {
    TNomeFonte nome = FComponente.Fonte().Nome;
    if (nome == TNomeFonte::nfCourierNew)
        pontos += 1 - MenosCourier(tipo); // FonteRL takes Courier New one point smaller
    else if (tipo == TipoFonte::Adicionais)
        nome = TNomeFonte::nfArial; // the design face
    return danfe::FonteRL(nome, pontos, negrito);
}

// Points to lose under Courier New, by kind of text. Kinds not listed lose nothing and keep their
// design size.
double TfrlDANFeRLRetrato::MenosCourier(TipoFonte tipo) const {
    switch (tipo) {
    case TipoFonte::Desenho:
    case TipoFonte::Dado:
    case TipoFonte::Consulta:
    case TipoFonte::Chave:
        return 1;
    case TipoFonte::Numero:
        return 3;
    default:
        return 0;
    }
}

// Frame height for entries laid out four to a row: 27 pixels for the first row and 13 for each
// further one. Four entries give (4 + 3) / 4 = 1 row and 27, five give 2 rows and 40. Zero entries
// still count as one row, so the frame never collapses.
double TfrlDANFeRLRetrato::AlturaQuadro(int entradas) {
    const int linhas = std::max(1, (entradas + 3) / 4);
    return 27 + 13.0 * (linhas - 1);
}

// Splits a text into the part that fits a box and the rest. It cuts at a space or line break only,
// so no word is broken. For "AAA BBB CCC" the candidate cuts are 3 and 7; if the first seven
// characters fit, the result is "AAA BBB" and "CCC". DistribuirDadosAdicionais() uses it to move
// the overflow to the continuation band.
TfrlDANFeRLRetrato::Corte TfrlDANFeRLRetrato::CortarTexto(const QString& texto, const QFont& fonte,
                                                          double largura, double altura) {
    // Measures the first n characters wrapped to the width. The 0.01 tolerance lets a text exactly
    // as high as the box pass in spite of floating-point rounding.
    const auto cabe = [&](int n) {
        return MedidorTexto::alturaTexto(texto.left(n), fonte, largura, true) <= altura + 0.01;
    };
    // The common case, and the one that leaves the second part empty, which the caller reads as
    // "no continuation needed".
    if (cabe(texto.size()))
        return {texto, {}};
    // The cut points a word-by-word shortening would try, longest last; the height of a prefix grows
    // with its length, so a binary search finds the longest one that fits.
    std::vector<int> cortes;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar ch = texto.at(i);
        if (ch == u' ' || ch == u'\r' || ch == u'\n')
            cortes.push_back(i);
    }
    // melhor remembers the last cut that fitted while the search keeps trying longer ones. It
    // stays -1 when not even the first word fits, or when the text has no separator at all.
    int lo = 0, hi = static_cast<int>(cortes.size()) - 1, melhor = -1;
    while (lo <= hi) {
        const int meio = (lo + hi) / 2;
        if (cabe(cortes[meio])) {
            melhor = meio;
            lo = meio + 1;
        } else {
            hi = meio - 1;
        }
    }
    // With no usable cut the first part is empty and the whole text goes to the rest, so nothing
    // is lost.
    const int pos = melhor < 0 ? 0 : cortes[melhor];
    QString resto = texto.mid(pos);
    // The separators at the cut are dropped, so the continuation does not start with blanks or an
    // empty line. If only separators were left over, the rest becomes empty and no continuation is
    // printed.
    int i = 0;
    while (i < resto.size() && (resto.at(i) == u' ' || resto.at(i) == u'\r' || resto.at(i) == u'\n'))
        ++i;
    return {texto.left(pos), resto.mid(i)};
}

// ---------------------------------------------------------------- building the bands

// The sizes and faces every band of this layout is drawn with, and its two repeated shapes.
struct TfrlDANFeRLRetrato::Construtor {
    double w = 0; // the report's printable width
    double L = 0; // one row of boxed cells
    QFont legenda, tituloBloco, dado;

    // A boxed cell: frame, caption, value; returns the value label.
    Rotulo* celula(Banda* b, const QString& nome, const QString& textoLegenda, double x, double y, double cw,
                   AlinhamentoTexto a = AlinhamentoTexto::Esquerda) const {
        // Frame first, then an 8-pixel caption line at the top; valorCelula() places the value
        // under it. Passing an empty name is fine for cells that are reached through a pointer and
        // not by name.
        caixa(b, x, y, cw, L);
        rot(b, {}, textoLegenda, x + 3, y + 1, cw - 5, 8, legenda);
        return valorCelula(b, nome, x, y, cw, L, dado, a);
    }
    // A block's title across the band.
    Rotulo* titulo(Banda* b, const QString& texto, double y = 0) const {
        return rot(b, {}, texto, 0, y, w, kTitulo, tituloBloco);
    }
};

// Gathers the component's settings afresh for each band builder. The row height L comes from
// AltLinhaComun, so blocks measured in L stretch together when it changes; pixel constants inside
// the blocks do not.
TfrlDANFeRLRetrato::Construtor TfrlDANFeRLRetrato::construtor() const {
    const TMcNFeDANFeRL& k = FComponente;
    Construtor f;
    f.w = m_relatorio->larguraUtil();
    f.L = k.AltLinhaComun;
    f.legenda = fonte(5, false, TipoFonte::Legenda);
    f.tituloBloco = fonte(6, true, TipoFonte::Titulo);
    f.dado = fonte(k.Fonte().TamanhoFonteDemaisCampos, k.Fonte().Negrito, TipoFonte::Dado);
    return f;
}

// Shared by the two stubs and the cut line, so the three always land in the same part of the page,
// header or footer.
TipoBanda TfrlDANFeRLRetrato::tipoCanhoto() const {
    return FComponente.PosCanhoto == TPosRecibo::prRodape ? TipoBanda::RodapePagina
                                                          : TipoBanda::CabecalhoPagina;
}

// The bands in the order they are built: a stub at the foot comes last, its cut line above it.
void TfrlDANFeRLRetrato::montar() {
    // The position is read once and decides both whether the stub bands are created before or
    // after everything else and, through tipoCanhoto(), their band type. The two have to agree.
    const bool rodape = FComponente.PosCanhoto == TPosRecibo::prRodape;
    if (!rodape) {
        montarCanhoto();
        montarCanhotoBarras();
        montarDivisaoRecibo();
    }
    montarIdentificacao();
    montarDestinatario();
    montarLocal(false);
    montarLocal(true);
    montarFatura();
    montarDuplicatas();
    montarPagamentos();
    montarImpostos();
    montarTransporte();
    // The item bands hang on this sub-detail and not on the report itself, so they repeat with its
    // records. The marks and the column heading are all column-header bands, which is why the
    // marks are built first: they stand above the heading.
    SubDetalhe* itens = montarSubItens();
    montarMarcas(*itens, m_relatorio->larguraUtil());
    montarGradeItens(*itens);
    montarInfAdProduto(*itens);
    montarFimItens(*itens);
    montarContinuacao();
    montarISSQN();
    montarDadosAdicionais();
    if (rodape) {
        montarDivisaoRecibo();
        montarCanhoto();
        montarCanhotoBarras();
    }
}

// The dashed line where the stub is cut off. It belongs to page 1 because the stub does too.
void TfrlDANFeRLRetrato::montarDivisaoRecibo() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    Banda* corte = r.adicionarBanda(tipoCanhoto(), 10, QStringLiteral("rlbDivisaoRecibo"));
    corte->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    Desenho* tracejado = corte->adicionar<Desenho>();
    tracejado->setGeometria(0, 5, r.larguraUtil(), 1);
    tracejado->setCaneta(1, Qt::DashLine);
    c.rlbDivisaoRecibo = corte;
}

// The standard stub. Both this one and the barcode stub are always built, and PosicionarCanhoto()
// hides the one not wanted.
void TfrlDANFeRLRetrato::montarCanhoto() {
    Campos& c = *m_c;
    const Construtor k = construtor();
    const double w = k.w;
    Banda* s = m_relatorio->adicionarBanda(tipoCanhoto(), 50, QStringLiteral("rlbReciboHeader"));
    s->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    // The band keeps its 50 pixels whatever the texts inside need; the two memos shrink their type
    // instead.
    s->setCresce(false);
    c.rlbReciboHeader = s;
    // textosCanhoto gathers the fixed frames and wording that PrepararRelatorio() hides when
    // FormularioContinuo is set. The number and series labels are deliberately left out of it, so
    // they still print in that mode.
    c.textosCanhoto.push_back(caixa(s, 0, 0, w, 50));
    c.rllRecebemosDe = s->adicionar<Memo>(QStringLiteral("rllRecebemosDe"));
    c.rllRecebemosDe->setGeometria(4, 2, w - 130, 11);
    c.rllRecebemosDe->setFonte(fonte(6, false, TipoFonte::Recebemos));
    c.rllResumo = s->adicionar<Memo>(QStringLiteral("rllResumo"));
    c.rllResumo->setGeometria(4, 13, w - 130, 10);
    c.rllResumo->setFonte(fonte(6));
    // the issuer's and the recipient's names make these lines as long as the stub is wide, or longer
    for (Memo* m : {c.rllRecebemosDe, c.rllResumo}) {
        m->setCresce(false);
        danfe::CaberNaCaixa(m, kFonteMinimaCanhoto);
    }
    // The signature row: a horizontal line, the divider after the date and two captions. Their
    // tops assume the summary line is present; PrepararRelatorio() moves them up when it is not.
    Desenho* h = s->adicionar<Desenho>();
    h->setGeometria(0, 25, w - 122, 1);
    Desenho* v = linhaV(s, 146, 25, 25);
    Rotulo* d1 = rot(s, QStringLiteral("rllDataRecebimento"), QStringLiteral("DATA DE RECEBIMENTO"), 4, 26,
                     140, 8, k.legenda);
    Rotulo* d2 = rot(s, QStringLiteral("rllIdentificacao"),
                     QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 150, 26, 300, 8, k.legenda);
    // Kept as a group because these four controls move together. The captions are also in
    // textosCanhoto, as they are hidden with the rest of the wording.
    c.linhaAssinatura = {h, v, d1, d2};
    Desenho* divisao = linhaV(s, w - 122, 0, 50, QStringLiteral("rliDivisao"));
    Rotulo* nfe = rot(s, QStringLiteral("rllNFe"), QStringLiteral("NF-e"), w - 120, 3, 118, 16,
                      fonte(12, true), AlinhamentoTexto::Centro);
    c.rllNumNF0 = rot(s, QStringLiteral("rllNumNF0"), {}, w - 120, 21, 118, 12, fonte(9, true),
                      AlinhamentoTexto::Centro);
    c.rllSERIE0 = rot(s, QStringLiteral("rllSERIE0"), {}, w - 120, 34, 118, 12, fonte(9, true),
                      AlinhamentoTexto::Centro);
    c.textosCanhoto.insert(c.textosCanhoto.end(), {c.rllRecebemosDe, c.rllResumo, d1, d2, divisao, nfe});
}

// The alternative stub, which carries the access key as a barcode. PosicionarCanhoto() later
// shifts the controls it finds between 36 and 60 pixels from the top, so the barcode at 36 and the
// labels at 40 have to stay inside that range, and the two memos above it.
void TfrlDANFeRLRetrato::montarCanhotoBarras() {
    Campos& c = *m_c;
    const double w = m_relatorio->larguraUtil();
    Banda* b = m_relatorio->adicionarBanda(tipoCanhoto(), 65, QStringLiteral("rlbReciboHeaderBarra"));
    b->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    b->setCresce(false);
    b->bordas().todas(true);
    c.rlbReciboHeaderBarra = b;
    c.rllRecebemosDeBarra = b->adicionar<Memo>(QStringLiteral("rllRecebemosDeBarra"));
    c.rllRecebemosDeBarra->setGeometria(4, 2, w - 8, 11);
    c.rllRecebemosDeBarra->setFonte(fonte(6, false, TipoFonte::Recebemos));
    c.rllResumoBarra = b->adicionar<Memo>(QStringLiteral("rllResumoBarra"));
    c.rllResumoBarra->setGeometria(4, 13, w - 8, 10);
    c.rllResumoBarra->setFonte(fonte(6));
    for (Memo* m : {c.rllRecebemosDeBarra, c.rllResumoBarra}) {
        m->setCresce(false);
        danfe::CaberNaCaixa(m, kFonteMinimaCanhoto);
    }
    rot(b, QStringLiteral("rllNFeBarra"), QStringLiteral("NF-e"), 450, 40, 40, 14, fonte(10, true));
    c.rllNumNFBarra = rot(b, QStringLiteral("rllNumNFBarra"), {}, 490, 40, 110, 14, fonte(10, true));
    c.rllSERIEBarra = rot(b, QStringLiteral("rllSERIEBarra"), {}, 600, 40, 100, 14, fonte(9));
    c.RLBarraBarcode = b->adicionar<CodigoBarras>(QStringLiteral("RLBarraBarcode"));
    c.RLBarraBarcode->setGeometria(4, 36, 420, 26);
}

// The issuer, the DANFE box and the key, on every page.
void TfrlDANFeRLRetrato::montarIdentificacao() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const Construtor f = construtor();
    const double w = f.w, L = f.L;
    // The band is 115 pixels of boxes plus two ordinary rows: the operation and protocol, then the
    // tax registrations. It is a page header, so the text filled once by PrepararRelatorio()
    // repeats on the later pages.
    Banda* e =
        m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 115 + 2 * L, QStringLiteral("rlbEmitente"));
    e->setCresce(false);
    c.rlbEmitente = e;
    // fixosIdentificacao collects what FormularioContinuo hides here: frames, captions, the logo
    // and the issuer's name and address. Data such as the number, the series and the key are not
    // added to it.
    c.fixosIdentificacao.push_back(caixa(e, 0, 0, 270, 115, QStringLiteral("rliEmitente")));
    c.fixosIdentificacao.push_back(rot(e, QStringLiteral("rllEmitente"),
                                       QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), 3, 2, 264, 8, f.legenda));
    c.rlmEmitente = e->adicionar<Memo>(QStringLiteral("rlmEmitente"));
    c.rlmEmitente->setGeometria(4, 12, 262, 26);
    c.rlmEmitente->setFonte(fonte(k.Fonte().TamanhoFonteRazaoSocial, true, TipoFonte::NomeEmitente));
    c.rlmEmitente->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.rlmEmitente->setCresce(false);
    c.rliLogo = e->adicionar<Imagem>(QStringLiteral("rliLogo"));
    // The starting place of the logo, left of the address. PrepararRelatorio() and
    // PosicionarLogoDimensionado() may move it, depending on the logo settings.
    c.rliLogo->setGeometria(4, 40, 84, 72);
    c.rliLogo->setProporcional(true);
    c.rliLogo->setCentralizar(true);
    c.rlmEndereco = e->adicionar<Memo>(QStringLiteral("rlmEndereco"));
    // As high as the issuer's box below its top, less 15.
    c.rlmEndereco->setGeometria(90, 40, 176, kAlturaEmitente - 40 - 15);
    c.rlmEndereco->setCresce(false);
    // A size of zero or less means the setting was left alone, and 7 points are used.
    const int tamEnd = k.Fonte().TamanhoFonteEndereco > 0 ? k.Fonte().TamanhoFonteEndereco : 7;
    c.rlmEndereco->setFonte(fonte(tamEnd, false, TipoFonte::Endereco));
    c.rlmEndereco->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.fixosIdentificacao.insert(c.fixosIdentificacao.end(), {c.rliLogo, c.rlmEmitente, c.rlmEndereco});

    // DANFE box
    c.fixosIdentificacao.push_back(caixa(e, 270, 0, 122, 115, QStringLiteral("rliTipoEntrada")));
    c.fixosIdentificacao.push_back(rot(e, QStringLiteral("rllDANFE"), QStringLiteral("DANFE"), 272, 3, 118,
                                       16, fonte(14, true), AlinhamentoTexto::Centro));
    c.fixosIdentificacao.push_back(rot(e, QStringLiteral("rllDocumento1"),
                                       QStringLiteral("DOCUMENTO AUXILIAR DA"), 272, 20, 118, 9, fonte(6),
                                       AlinhamentoTexto::Centro));
    c.fixosIdentificacao.push_back(rot(e, QStringLiteral("rllDocumento2"),
                                       QStringLiteral("NOTA FISCAL ELETRÔNICA"), 272, 29, 118, 9, fonte(6),
                                       AlinhamentoTexto::Centro));
    c.fixosIdentificacao.push_back(
        rot(e, QStringLiteral("rllTipoEntrada"), QStringLiteral("0 - ENTRADA"), 280, 44, 70, 9, fonte(6)));
    c.fixosIdentificacao.push_back(
        rot(e, QStringLiteral("rllTipoSaida"), QStringLiteral("1 - SAÍDA"), 280, 53, 70, 9, fonte(6)));
    // The one-digit box beside the two captions; PreencherIdentificacao() writes 0 for an inbound
    // document and 1 otherwise.
    c.rllEntradaSaida = rot(e, QStringLiteral("rllEntradaSaida"), {}, 360, 44, 18, 18, fonte(12, true),
                            AlinhamentoTexto::Centro);
    c.rllEntradaSaida->bordas().todas(true);
    // Under Courier New the number is also one pixel lower.
    const double topoNumero = FComponente.Fonte().Nome == TNomeFonte::nfCourierNew ? 69 : 68;
    c.rllNumNF1 = rot(e, QStringLiteral("rllNumNF1"), {}, 272, topoNumero, 118, 13,
                      fonte(10, true, TipoFonte::Numero), AlinhamentoTexto::Centro);
    c.rllSERIE1 =
        rot(e, QStringLiteral("rllSERIE1"), {}, 272, 82, 118, 12, fonte(9, true), AlinhamentoTexto::Centro);
    // The report engine supplies the page and the total here, since the number of pages is not
    // known while the bands are built.
    InfoSistema* folha = e->adicionar<InfoSistema>(QStringLiteral("rlsiFolha"));
    folha->setTipo(TipoInfoSistema::PaginaDeTotal);
    folha->setTexto(QStringLiteral("fl. "));
    folha->setGeometria(272, 96, 118, 12);
    folha->setFonte(fonte(9, true));
    folha->setAlinhamentoTexto(AlinhamentoTexto::Centro);

    // key box
    const double xk = 392, wk = w - xk;
    // The key box takes all the width left after the issuer's 270 pixels and the DANFE box's 122,
    // so it starts at 392 and is the part that follows the paper's width.
    caixa(e, xk, 0, wk, 115);
    c.rlbCodigoBarras = e->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarras"));
    c.rlbCodigoBarras->setGeometria(xk + 8, 3, wk - 16, 34);
    c.fixosIdentificacao.push_back(rot(e, QStringLiteral("rllChaveAcesso"), QStringLiteral("CHAVE DE ACESSO"),
                                       xk + 3, 39, wk - 6, 8, f.legenda));
    c.rllChave = rot(e, QStringLiteral("rllChave"), {}, xk + 3, 48, wk - 6, 12,
                     fonte(9, true, TipoFonte::Chave), AlinhamentoTexto::Centro);
    // Three lines at 62, 71 and 80, ending at 89, just above the status text at 90. They are
    // stored in order because PreencherIdentificacao() addresses the first two by index.
    const char* linhas[] = {"Consulta de autenticidade no portal nacional da NF-e",
                            "www.nfe.fazenda.gov.br/portal", "ou no site da Sefaz Autorizadora"};
    for (int i = 0; i < 3; ++i)
        c.consulta.push_back(rot(e, QStringLiteral("rllConsulta%1").arg(i + 1), QString::fromUtf8(linhas[i]),
                                 xk + 3, 62 + 9.0 * i, wk - 6, 9, fonte(7, false, TipoFonte::Consulta),
                                 AlinhamentoTexto::Centro));
    c.rllXmotivo = rot(e, QStringLiteral("rllXmotivo"), {}, xk + 3, 90, wk - 6, 22, fonte(11, true),
                       AlinhamentoTexto::Centro);
    c.rllXmotivo->setCor(Qt::red);
    danfe::CaberNaCaixa(c.rllXmotivo); // the authority's reason may run to 255 characters
    // The second barcode, for the contingency kinds that need it. It spans 64 to 110, the same
    // place as the consultation lines, so PreencherIdentificacao() leaves those lines hidden
    // whenever it shows this one.
    c.rlbCodigoBarrasFS = e->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarrasFS"));
    c.rlbCodigoBarrasFS->setGeometria(xk + 8, 64, wk - 16, 46);
    c.rlbCodigoBarrasFS->setVisivel(false);

    c.rllNatOperacao =
        f.celula(e, QStringLiteral("rllNatOperacao"), QStringLiteral("NATUREZA DA OPERAÇÃO"), 0, 115, xk);
    caixa(e, xk, 115, wk, L);
    // Title and value are kept as separate fields because AjustarStatus() hides both when there is
    // no authorisation to show, and PreencherIdentificacao() changes the title in contingency.
    c.rllTituloProtocolo =
        rot(e, QStringLiteral("rllTituloProtocolo"), {}, xk + 3, 116, wk - 6, 8, f.legenda);
    c.rllProtocolo = rot(e, QStringLiteral("rllProtocolo"), {}, xk + 3, 115 + L / 2 - 2, wk - 6, L / 2,
                         f.dado, AlinhamentoTexto::Centro);
    // Three equal columns; the last one takes what remains after the first two, so the row ends
    // exactly at the printable edge.
    const double t3 = 115 + L, c3 = w / 3;
    c.rllInscricaoEstadual =
        f.celula(e, QStringLiteral("rllInscricaoEstadual"), QStringLiteral("INSCRIÇÃO ESTADUAL"), 0, t3, c3);
    c.rllInscrEstSubst = f.celula(e, QStringLiteral("rllInscrEstSubst"),
                                  QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIBUT."), c3, t3, c3);
    c.rllCNPJ = f.celula(e, QStringLiteral("rllCNPJ"), QStringLiteral("CNPJ"), 2 * c3, t3, w - 2 * c3);
    // Runs each time the page header prints. From the second page on it switches the layout to its
    // continuation form, before the rest of that page is laid out.
    e->antesImprimir = [this](Banda&, bool&) {
        Campos& cc = *m_c;
        if (m_relatorio->paginaNoRelatorio() > 1) {
            cc.rlbISSQN->setVisivel(false);
            cc.rlbDadosAdicionais->setVisivel(false);
            // A later page may exist only for the continuation of the additional data, but the
            // item heading is withheld only when the document has no items.
            cc.rlbCabecalhoItens->setVisivel(FDocumento.Det.Count() > 0);
            cc.rllDadosProdutos->setTexto(QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"));
            // The watermark exists only if a valid file was configured. Later pages have no
            // additional-data block to centre it against, so it gets a fixed top; page 1 is
            // handled in montarDadosAdicionais().
            if (cc.rliMarcaDagua1)
                cc.rliMarcaDagua1->setTopo(300);
        }
    };
}

// ---------------------------------------------------------------- title blocks (page 1)

void TfrlDANFeRLRetrato::montarDestinatario() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double w = f.w, L = f.L;
    // One title line and three rows of cells. As a title band it is printed with the opening
    // blocks of page 1 and is not repeated.
    Banda* d =
        m_relatorio->adicionarBanda(TipoBanda::Titulo, kTitulo + 3 * L, QStringLiteral("rlbDestinatario"));
    c.rlbDestinatario = d;
    f.titulo(d, QStringLiteral("DESTINATÁRIO / REMETENTE"));
    // The dates and the time share a right-hand column 120 pixels wide, starting at xd. The cells
    // to their left have fixed widths except the last before xd, which absorbs any change of page
    // width.
    const double y1 = kTitulo, y2 = y1 + L, y3 = y2 + L, xd = w - 120;
    c.rllDestNome =
        f.celula(d, QStringLiteral("rllDestNome"), QStringLiteral("NOME / RAZÃO SOCIAL"), 0, y1, 450);
    c.rllDestCNPJ =
        f.celula(d, QStringLiteral("rllDestCNPJ"), QStringLiteral("CNPJ / CPF"), 450, y1, xd - 450);
    c.rllEmissao =
        f.celula(d, QStringLiteral("rllEmissao"), QStringLiteral("DATA DA EMISSÃO"), xd, y1, w - xd);
    c.rllDestEndereco =
        f.celula(d, QStringLiteral("rllDestEndereco"), QStringLiteral("ENDEREÇO"), 0, y2, 330);
    c.rllDestBairro =
        f.celula(d, QStringLiteral("rllDestBairro"), QStringLiteral("BAIRRO / DISTRITO"), 330, y2, 170);
    c.rllDestCEP = f.celula(d, QStringLiteral("rllDestCEP"), QStringLiteral("CEP"), 500, y2, xd - 500);
    c.rllSaida =
        f.celula(d, QStringLiteral("rllSaida"), QStringLiteral("DATA DA SAÍDA / ENTRADA"), xd, y2, w - xd);
    c.rllDestCidade = f.celula(d, QStringLiteral("rllDestCidade"), QStringLiteral("MUNICÍPIO"), 0, y3, 260);
    c.rllDestFone = f.celula(d, QStringLiteral("rllDestFone"), QStringLiteral("FONE / FAX"), 260, y3, 140);
    c.rllDestUF = f.celula(d, QStringLiteral("rllDestUF"), QStringLiteral("UF"), 400, y3, 50);
    c.rllDestIE =
        f.celula(d, QStringLiteral("rllDestIE"), QStringLiteral("INSCRIÇÃO ESTADUAL"), 450, y3, xd - 450);
    c.rllHoraSaida =
        f.celula(d, QStringLiteral("rllHoraSaida"), QStringLiteral("HORA DA SAÍDA"), xd, y3, w - xd);
}

// The place of pickup, or of delivery.
void TfrlDANFeRLRetrato::montarLocal(bool entrega) {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double w = f.w, L = f.L;
    // Index 0 is pickup and 1 is delivery, both in c.local here and in PreencherLocal(). The two
    // bands are identical but for their name and title.
    const int i = entrega ? 1 : 0;
    Banda* b = m_relatorio->adicionarBanda(TipoBanda::Titulo, kTitulo + 2 * L,
                                           i ? QStringLiteral("rlbEntrega") : QStringLiteral("rlbRetirada"));
    (i ? c.rlbEntrega : c.rlbRetirada) = b;
    f.titulo(b, i ? QStringLiteral("INFORMAÇÕES DO LOCAL DE ENTREGA")
                  : QStringLiteral("INFORMAÇÕES DO LOCAL DE RETIRADA"));
    const double y1 = kTitulo, y2 = y1 + L;
    // The nine positions are a contract with PreencherLocal(), which fills them by index: name,
    // tax number, registration, then street, district, CEP, town, state and telephone.
    Rotulo** l = c.local[i];
    l[0] = f.celula(b, {}, QStringLiteral("NOME / RAZÃO SOCIAL"), 0, y1, 450);
    l[1] = f.celula(b, {}, QStringLiteral("CNPJ / CPF"), 450, y1, 150);
    l[2] = f.celula(b, {}, QStringLiteral("INSCRIÇÃO ESTADUAL"), 600, y1, w - 600);
    l[3] = f.celula(b, {}, QStringLiteral("ENDEREÇO"), 0, y2, 290);
    l[4] = f.celula(b, {}, QStringLiteral("BAIRRO / DISTRITO"), 290, y2, 130);
    l[5] = f.celula(b, {}, QStringLiteral("CEP"), 420, y2, 70);
    l[6] = f.celula(b, {}, QStringLiteral("MUNICÍPIO"), 490, y2, 140);
    l[7] = f.celula(b, {}, QStringLiteral("UF"), 630, y2, 30);
    l[8] = f.celula(b, {}, QStringLiteral("FONE / FAX"), 660, y2, w - 660);
}

// Draws the frame and four empty caption and value pairs. The captions stay blank until
// PreencherFatura() finds an invoice number, so the band can also serve just to state the payment
// terms.
void TfrlDANFeRLRetrato::montarFatura() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double w = f.w;
    Banda* b = m_relatorio->adicionarBanda(TipoBanda::Titulo, kTitulo + 22, QStringLiteral("rlbFaturaReal"));
    c.rlbFaturaReal = b;
    f.titulo(b, QStringLiteral("FATURA"));
    caixa(b, 0, kTitulo, w, 22);
    c.rllFatura1 = rot(b, QStringLiteral("rllFatura1"), {}, 4, kTitulo + 6, 250, 12, fonte(8, true));
    // Left edges of the four values. The first has 439 - 264 - 4 = 171 pixels, the last runs to 4
    // pixels before the frame, and the two in the middle keep 100.
    const double xs[4] = {264, 439, 541, 652};
    for (int i = 0; i < 4; ++i) {
        c.fatLegenda[i] = rot(b, {}, {}, xs[i], kTitulo + 1, 100, 8, f.legenda);
        // the invoice's number, a text as long as the layout allows, takes the room up to the next column
        // and the address boxes' smaller type, so that it prints whole
        const double largura = i == 3 ? w - xs[i] - 4 : i == 0 ? xs[1] - xs[0] - 4 : 100;
        c.fatValor[i] = rot(b, {}, {}, xs[i], kTitulo + 9, largura, 12, f.dado);
        danfe::CaberNaCaixa(c.fatValor[i], i == 0 ? danfe::kFonteMinimaEndereco : danfe::kFonteMinimaValor);
    }
}

namespace {
// Where the entries of duplicatas and payments start, four a row.
const double kColunasQuatro[4] = {3, 188, 373, 558};
} // namespace

void TfrlDANFeRLRetrato::montarDuplicatas() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    // The height for a single row: a 27-pixel frame plus 17. PreencherDuplicatas() sets the real
    // height with the same 17.
    Banda* d = m_relatorio->adicionarBanda(TipoBanda::Titulo, 44, QStringLiteral("rlbFatura"));
    c.rlbFatura = d;
    f.titulo(d, QStringLiteral("DUPLICATAS"));
    c.quadroDup = caixa(d, 0, kTitulo, f.w, 27);
    // All slots are created up front and the unused ones simply stay without text. kMaxDuplicatas
    // is therefore the most the block can print.
    for (int i = 0; i < kMaxDuplicatas; ++i) {
        // Entries run left to right, then down. Entry index 5 falls in column 1 of row 1: x = 188
        // and one 13-pixel step below the first row. Each entry uses 60 + 55 + 62 = 177 of the 185
        // pixels between column starts.
        const double x = kColunasQuatro[i % 4], y = kTitulo + 1 + 13.0 * (i / 4);
        c.rllFatNum[i] = rot(d, QStringLiteral("rllFatNum%1").arg(i + 1), {}, x, y, 60, 12, fonte(7));
        danfe::CaberNaCaixa(c.rllFatNum[i]);
        c.rllFatData[i] = rot(d, QStringLiteral("rllFatData%1").arg(i + 1), {}, x + 60, y, 55, 12, fonte(7));
        danfe::CaberNaCaixa(c.rllFatData[i]);
        c.rllFatValor[i] = rot(d, QStringLiteral("rllFatValor%1").arg(i + 1), {}, x + 115, y, 62, 12,
                               fonte(7), AlinhamentoTexto::Direita);
        danfe::CaberNaCaixa(c.rllFatValor[i], kFonteMinimaValorEstreito);
    }
}

// Same four-column grid as the duplicatas, with two cells an entry: 110 for the description and 67
// for the amount, again 177 in all. The control names count from 0 here, while those of the
// duplicatas count from 1.
void TfrlDANFeRLRetrato::montarPagamentos() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    Banda* p = m_relatorio->adicionarBanda(TipoBanda::Titulo, 44, QStringLiteral("rlbPagamentoReal"));
    c.rlbPagamentoReal = p;
    f.titulo(p, QStringLiteral("PAGAMENTO"));
    c.quadroPag = caixa(p, 0, kTitulo, f.w, 27);
    for (int i = 0; i < kMaxPagamentos; ++i) {
        const double x = kColunasQuatro[i % 4], y = kTitulo + 1 + 13.0 * (i / 4);
        c.RLPagDescricao[i] = rot(p, QStringLiteral("RLPagDescricao%1").arg(i), {}, x, y, 110, 12, fonte(7));
        danfe::CaberNaCaixa(c.RLPagDescricao[i]);
        c.RLPagValor[i] = rot(p, QStringLiteral("RLPagValor%1").arg(i), {}, x + 110, y, 67, 12, fonte(7),
                              AlinhamentoTexto::Direita);
        danfe::CaberNaCaixa(c.RLPagValor[i], kFonteMinimaValorEstreito);
    }
}

// Creates the twelve cells with placeholder positions. PreencherImpostos() places them, because
// the first row is divided differently when the approximate taxes are shown.
void TfrlDANFeRLRetrato::montarImpostos() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double L = f.L;
    Banda* t = m_relatorio->adicionarBanda(TipoBanda::Titulo, kTitulo + 2 * L, QStringLiteral("rlbImposto"));
    c.rlbImposto = t;
    f.titulo(t, QStringLiteral("CÁLCULO DO IMPOSTO"));
    const char* legendas[13] = {"BASE DE CÁLCULO DO ICMS",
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
                                "VALOR TOTAL DA NOTA",
                                ""};
    // The index is the meaning of the cell: the captions here, the amounts in
    // PreencherValoresImpostos() and the positions in PreencherImpostos() all follow the same
    // numbering. The first six belong to the upper row, the others to the lower.
    for (int i = 0; i < 12; ++i) {
        const double y = i < 6 ? kTitulo : kTitulo + L;
        c.impostoCaixa[i] = caixa(t, 0, y, 100, L);
        c.impostoLegenda[i] = rot(t, {}, QString::fromUtf8(legendas[i]), 0, y + 1, 100, 8, f.legenda);
        c.imposto[i] = valorCelula(t, {}, 0, y, 100, L, f.dado, AlinhamentoTexto::Direita);
    }
    // The document's total is bold whatever the component's Negrito says.
    c.imposto[11]->setFonte(fonte(FComponente.Fonte().TamanhoFonteDemaisCampos, true, TipoFonte::Dado));
}

void TfrlDANFeRLRetrato::montarTransporte() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double w = f.w, L = f.L;
    Banda* t = m_relatorio->adicionarBanda(TipoBanda::Titulo, kTitulo + 3 * L, QStringLiteral("rlbTransp"));
    c.rlbTransp = t;
    f.titulo(t, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
    const double y1 = kTitulo, y2 = y1 + L, y3 = y2 + L;
    c.rllTransNome =
        f.celula(t, QStringLiteral("rllTransNome"), QStringLiteral("NOME / RAZÃO SOCIAL"), 0, y1, 250);
    c.rllTransModFrete =
        f.celula(t, QStringLiteral("rllTransModFrete"), QStringLiteral("FRETE POR CONTA"), 250, y1, 130);
    c.rllTransCodigoANTT =
        f.celula(t, QStringLiteral("rllTransCodigoANTT"), QStringLiteral("CÓDIGO ANTT"), 380, y1, 90);
    c.rllTransPlaca =
        f.celula(t, QStringLiteral("rllTransPlaca"), QStringLiteral("PLACA DO VEÍCULO"), 470, y1, 80);
    c.rllTransUFPlaca = f.celula(t, QStringLiteral("rllTransUFPlaca"), QStringLiteral("UF"), 550, y1, 30);
    c.rllTransCNPJ =
        f.celula(t, QStringLiteral("rllTransCNPJ"), QStringLiteral("CNPJ / CPF"), 580, y1, w - 580);
    c.rllTransEndereco =
        f.celula(t, QStringLiteral("rllTransEndereco"), QStringLiteral("ENDEREÇO"), 0, y2, 380);
    c.rllTransCidade =
        f.celula(t, QStringLiteral("rllTransCidade"), QStringLiteral("MUNICÍPIO"), 380, y2, 170);
    // a town as long as the layout allows prints whole, as the parties' towns do
    danfe::CaberNaCaixa(c.rllTransCidade, danfe::kFonteMinimaEndereco);
    c.rllTransUF = f.celula(t, QStringLiteral("rllTransUF"), QStringLiteral("UF"), 550, y2, 30);
    c.rllTransIE =
        f.celula(t, QStringLiteral("rllTransIE"), QStringLiteral("INSCRIÇÃO ESTADUAL"), 580, y2, w - 580);
    // The volumes have one frame with dividers instead of six boxes, so that PreencherTransporte()
    // can add rows and only stretch the frame and the dividers.
    c.quadroVolumes = caixa(t, 0, y3, w, L);
    const char* leg[6] = {"QUANTIDADE", "ESPÉCIE", "MARCA", "NUMERAÇÃO", "PESO BRUTO", "PESO LÍQUIDO"};
    const char* nomes[6] = {"rllTransQTDE",      "rllTransEspecie",   "rllTransMarca",
                            "rllTransNumeracao", "rllTransPesoBruto", "rllTransPesoLiq"};
    // Seven edges for six columns; the last edge is the printable width, so column i always lies
    // between xs[i] and xs[i + 1].
    const double xs[7] = {0, 90, 230, 370, 510, 630, w};
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            linhaV(t, xs[i], y3, L);
        rot(t, {}, QString::fromUtf8(leg[i]), xs[i] + 3, y3 + 1, xs[i + 1] - xs[i] - 5, 8, f.legenda);
        // These labels are the first volume's row and also the model from which the rows of
        // further volumes are copied. The quantity and the two weights are right-aligned, the
        // texts between them left-aligned.
        c.volume[i] =
            rot(t, QString::fromUtf8(nomes[i]), {}, xs[i] + 3, y3 + 11, xs[i + 1] - xs[i] - 8, kLinhaVol,
                f.dado, i == 0 || i >= 4 ? AlinhamentoTexto::Direita : AlinhamentoTexto::Esquerda);
        danfe::CaberNaCaixa(c.volume[i]);
    }
}

// ---------------------------------------------------------------- items

// The items' sub-detail: one record an item.
SubDetalhe* TfrlDANFeRLRetrato::montarSubItens() {
    SubDetalhe* itens = m_relatorio->adicionarSubDetalhe(QStringLiteral("subItens"));
    // Records count from 1 and FItemAtual from 0. With three items, records 1 to 3 are accepted
    // and record 4 ends the loop, leaving FItemAtual one past the end, so it is a valid index only
    // while an accepted record is being printed. Without items the first call already returns
    // false.
    itens->aoLerRegistro = [this](int registro) {
        FItemAtual = registro - 1;
        return registro <= FDocumento.Det.Count();
    };
    return itens;
}

// The cancelled/denied mark and the contingency notice over the items, across the layout's width.
void TfrlDANFeRLRetrato::montarMarcas(SubDetalhe& itens, double largura) {
    Campos& c = *m_c;
    Banda* m = itens.adicionarBanda(TipoBanda::CabecalhoColuna, 30, QStringLiteral("rlbCanceladaDenegada"));
    m->setCorFundo(QColor(0xD0, 0xD0, 0xD0));
    // Both mark bands start hidden. AjustarStatus() shows this one for a cancelled or denied
    // document, and PreencherIdentificacao() decides on the contingency notice.
    m->setVisivel(false);
    c.rlbCanceladaDenegada = m;
    c.RLLCanceladaDenegada = rot(m, QStringLiteral("RLLCanceladaDenegada"), {}, 0, 2, largura, 26,
                                 fonte(18, true), AlinhamentoTexto::Centro);
    c.RLLCanceladaDenegada->setCor(Qt::red);

    Banda* a = itens.adicionarBanda(TipoBanda::CabecalhoColuna, 26, QStringLiteral("rlbAvisoContingencia"));
    a->setVisivel(false);
    c.rlbAvisoContingencia = a;
    c.rllAvisoContingencia = rot(a, QStringLiteral("rllAvisoContingencia"), {}, 0, 2, largura, 12,
                                 fonte(9, true), AlinhamentoTexto::Centro);
    c.rllContingencia =
        rot(a, QStringLiteral("rllContingencia"), {}, 0, 14, largura, 10, fonte(7), AlinhamentoTexto::Centro);
}

// The column heading and the item line, built column by column.
void TfrlDANFeRLRetrato::montarGradeItens(SubDetalhe& itens) {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double w = f.w;
    // Builds the heading band and the item band in parallel: each ColunaItem holds a caption in
    // the first and a value in the second. No horizontal position is set here;
    // AjustarColunasItens() does that once the settings are read.
    Banda* cab =
        itens.adicionarBanda(TipoBanda::CabecalhoColuna, kTitulo + 24, QStringLiteral("rlbCabecalhoItens"));
    cab->setCresce(false);
    c.rlbCabecalhoItens = cab;
    c.rllDadosProdutos = f.titulo(cab, QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"));
    caixa(cab, 0, kTitulo, w, 24);
    Banda* it = itens.adicionarBanda(TipoBanda::Detalhe, 12, QStringLiteral("rlbItens"));
    it->setCresce(false);
    it->bordas().esquerda = it->bordas().direita = true;
    c.rlbItens = it;
    // The shading of alternate lines, as wide as the grid. PreencherItem() turns it on or off and
    // matches its height to the line.
    c.FundoItem = rot(it, QStringLiteral("FundoItem"), {}, 0, 0, w, 12, danfe::Fonte(6));
    c.FundoItem->setVisivel(false);
    const QFont fItem = danfe::Fonte(6); // the grid keeps its design font whatever Fonte says
    // In the order of Col, as the loop index picks both the name and the alignment.
    const char* nomesValor[15] = {"txtCodigo",     "rlmDescricao",     "txtNCM",        "txtCST",
                                  "txtCFOP",       "txtUnidade",       "txtQuantidade", "txtValorUnitario",
                                  "txtValorTotal", "txtValorDesconto", "txtBaseICMS",   "txtValorICMS",
                                  "txtValorIPI",   "txtAliqICMS",      "txtAliqIPI"};
    for (int i = 0; i < 15; ++i) {
        ColunaItem col;
        col.legenda = cab->adicionar<Memo>();
        col.legenda->setFonte(f.legenda);
        col.legenda->setAlinhamentoTexto(AlinhamentoTexto::Centro);
        col.legenda->setCresce(false);
        col.valor = it->adicionar<Memo>(QString::fromUtf8(nomesValor[i]));
        col.valor->setFonte(fItem);
        col.valor->setCresce(false);
        // The code and the description are left-aligned, the short codes from NCM to the unit
        // centred, and all quantities, amounts and rates from there on right-aligned.
        col.valor->setAlinhamentoTexto(i == cCodigo || i == cDescricao ? AlinhamentoTexto::Esquerda
                                       : i <= cUnid                    ? AlinhamentoTexto::Centro
                                                                       : AlinhamentoTexto::Direita);
        // A column owns the line at its left edge, so the first one has none: the band's own
        // border stands there. Code that goes through all columns has to test the dividers for
        // null.
        if (i > 0) {
            col.divisorCab = linhaV(cab, 0, kTitulo, 24);
            col.divisorItem = linhaV(it, 0, 0, 12);
        }
        c.colunas.push_back(col);
    }
    c.lblAliquotas = rot(cab, QStringLiteral("lblAliquotas"), QStringLiteral("ALÍQUOTAS"), 0, kTitulo + 2, 52,
                         8, f.legenda, AlinhamentoTexto::Centro);
    // Each line is filled immediately before it prints, which is also when its height is set to
    // suit the wrapped texts.
    it->antesImprimir = [this](Banda&, bool&) { PreencherItem(); };
}

// An item's additional information, on a line of its own when the component asks for it.
void TfrlDANFeRLRetrato::montarInfAdProduto(SubDetalhe& itens) {
    Campos& c = *m_c;
    // A second detail band, so it prints under the item line of the same record. That order
    // matters: PreencherItem(), run by the item band, has already put this item's text in the
    // memo.
    Banda* inf = itens.adicionarBanda(TipoBanda::Detalhe, 10, QStringLiteral("RLBandInfAd"));
    inf->bordas().esquerda = inf->bordas().direita = true;
    c.RLBandInfAd = inf;
    c.RLMemoInfAd = inf->adicionar<Memo>(QStringLiteral("RLMemoInfAd"));
    c.RLMemoInfAd->setGeometria(4, 0, m_relatorio->larguraUtil() - 8, 10);
    c.RLMemoInfAd->setFonte(danfe::Fonte(6));
    // Clearing imprimir suppresses the band for this item alone. It needs both a text and the
    // setting that asks for the information on its own line.
    inf->antesImprimir = [this](Banda&, bool& imprimir) {
        const QString t = m_c->RLMemoInfAd->texto();
        imprimir = !t.isEmpty() && FComponente.ExibeInforAdicProduto == TinfAdcProd::infSeparadamente;
    };
}

// Closes the grid on the last line of every page and after the last item.
void TfrlDANFeRLRetrato::montarFimItens(SubDetalhe& itens) {
    // One pixel high, with only its top border drawn: the item lines have side borders but none
    // below, so without this band the grid would stay open at the foot.
    Banda* fim = itens.adicionarBanda(TipoBanda::RodapeColuna, 1, QStringLiteral("LinhaFimItens"));
    fim->bordas().topo = true;
}

// ---------------------------------------------------------------- after the items and page-1 footers

// The additional data that did not fit the page-1 footer.
void TfrlDANFeRLRetrato::montarContinuacao() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double w = f.w;
    Banda* s = m_relatorio->adicionarBanda(TipoBanda::Resumo, kTitulo + 14,
                                           QStringLiteral("rlbContinuacaoInformacoesComplementares"));
    // The overflow can be longer than what is left of a page, so the band may continue on the next
    // one.
    s->setPodeDividir(true);
    s->bordas().todas(true);
    // Hidden until DistribuirDadosAdicionais() finds text that did not fit.
    s->setVisivel(false);
    c.rlbContinuacaoInformacoesComplementares = s;
    rot(s, {}, QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), 3, 1, w - 6, kTitulo,
        f.tituloBloco);
    c.rlmContinuacaoDadosAdicionais = s->adicionar<Memo>(QStringLiteral("rlmContinuacaoDadosAdicionais"));
    c.rlmContinuacaoDadosAdicionais->setGeometria(3, kTitulo + 2, w - 6, 10);
    c.rlmContinuacaoDadosAdicionais->setFonte(
        fonte(FComponente.Fonte().TamanhoFonteInformacoesComplementares, false, TipoFonte::Adicionais));
    // Still on page 1 and not allowed to print there, the continuation first forces a page break.
    // On later pages it prints where it stands.
    s->antesImprimir = [this](Banda&, bool&) {
        if (m_relatorio->paginaNoRelatorio() == 1 &&
            !FComponente.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina)
            m_relatorio->novaPagina();
    };
}

void TfrlDANFeRLRetrato::montarISSQN() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double w = f.w;
    // A page footer restricted to page 1, built before the additional data. Its visibility is
    // settled by PreencherISSQN().
    Banda* iss =
        m_relatorio->adicionarBanda(TipoBanda::RodapePagina, kTitulo + f.L, QStringLiteral("rlbISSQN"));
    iss->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    c.rlbISSQN = iss;
    f.titulo(iss, QStringLiteral("CÁLCULO DO ISSQN"));
    const double q = w / 4;
    c.rllISSQNIM = f.celula(iss, QStringLiteral("rllISSQNInscricao"), QStringLiteral("INSCRIÇÃO MUNICIPAL"),
                            0, kTitulo, q);
    c.rllISSQNServ =
        f.celula(iss, QStringLiteral("rllISSQNValorServicos"), QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), q,
                 kTitulo, q, AlinhamentoTexto::Direita);
    c.rllISSQNBase =
        f.celula(iss, QStringLiteral("rllISSQNBaseCalculo"), QStringLiteral("BASE DE CÁLCULO DO ISSQN"),
                 2 * q, kTitulo, q, AlinhamentoTexto::Direita);
    c.rllISSQNValor = f.celula(iss, QStringLiteral("rllISSQNValorISSQN"), QStringLiteral("VALOR DO ISSQN"),
                               3 * q, kTitulo, w - 3 * q, AlinhamentoTexto::Direita);
}

void TfrlDANFeRLRetrato::montarDadosAdicionais() {
    Campos& c = *m_c;
    const Construtor f = construtor();
    const double w = f.w;
    const int tamanho = FComponente.Fonte().TamanhoFonteInformacoesComplementares;
    Banda* da =
        m_relatorio->adicionarBanda(TipoBanda::RodapePagina, 136, QStringLiteral("rlbDadosAdicionais"));
    da->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    da->setCresce(false);
    c.rlbDadosAdicionais = da;
    f.titulo(da, QStringLiteral("DADOS ADICIONAIS"));
    // Two thirds of the width, roughly, go to the additional information and the remainder to the
    // tax authority's box.
    const double wi = w * 0.66;
    c.quadroInfCpl = caixa(da, 0, kTitulo, wi, 112);
    c.quadroFisco = caixa(da, wi, kTitulo, w - wi, 112);
    rot(da, {}, QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), 3, kTitulo + 1, wi - 6, 8, f.legenda);
    rot(da, {}, QStringLiteral("RESERVADO AO FISCO"), wi + 3, kTitulo + 1, w - wi - 6, 8, f.legenda);
    c.rlmDadosAdicionais = da->adicionar<Memo>(QStringLiteral("rlmDadosAdicionais"));
    c.rlmDadosAdicionais->setGeometria(3, kTitulo + 10, wi - 6, 100);
    // The design height is remembered because DistribuirDadosAdicionais() changes the memo's
    // height and needs the original as its starting point.
    c.alturaDadosAdicionais = c.rlmDadosAdicionais->altura();
    c.rlmDadosAdicionais->setFonte(fonte(tamanho, false, TipoFonte::Adicionais));
    c.rlmDadosAdicionais->setCresce(false);
    c.rlmDadosFisco = da->adicionar<Memo>(QStringLiteral("rlmDadosFisco"));
    c.rlmDadosFisco->setGeometria(wi + 3, kTitulo + 10, w - wi - 6, 100);
    c.rlmDadosFisco->setFonte(fonte(tamanho, false, TipoFonte::Adicionais));
    c.rlmDadosFisco->setCresce(false);
    // Starts out lying over the memo's area; DistribuirDadosAdicionais() shortens the memo and
    // moves this notice into the strip that frees.
    c.rllHomologacao = rot(da, QStringLiteral("rllHomologacao"), {}, 0, 60, wi, 20, fonte(11, true),
                           AlinhamentoTexto::Centro);
    c.rllHomologacao->setCor(QColor(0x80, 0x80, 0x80));
    c.rllUsuario = rot(da, QStringLiteral("rllUsuario"), {}, 2, 125, w / 2, 10, f.legenda);
    c.rllSistema = rot(da, QStringLiteral("rllSistema"), {}, w / 2, 125, w / 2 - 2, 10, f.legenda,
                       AlinhamentoTexto::Direita);
    // The watermark of page 1 sits in the middle of the item area, between the item heading and this
    // block. A footer's place is known only once it is placed, and the page background is laid out
    // after it, so this runs after printing.
    da->depoisImprimir = [this](Banda& banda) {
        Campos& cc = *m_c;
        const Banda& cabecalho = *cc.rlbCabecalhoItens;
        // The two printed positions can be compared only if heading and footer are on the same
        // page. Without a watermark there is nothing to move.
        if (!cc.rliMarcaDagua1 || cabecalho.paginaImpressa() != banda.paginaImpressa())
            return;
        // Printed tops are measured from the paper's edge and the background's top from inside the
        // margin, hence the subtraction.
        const double margem = MmParaPx(m_relatorio->pagina().margemSuperior);
        const double topoItens = cabecalho.topoImpresso() - margem;
        const double topoDados = banda.topoImpresso() - margem;
        // The middle of the gap minus half the image. With the heading at 400, the block at 900
        // and an image 300 high, the top is 250 + 400 - 150 = 500, so the image covers 500 to 800
        // around the centre 650.
        cc.rliMarcaDagua1->setTopo(std::trunc((topoDados - topoItens) / 2) + topoItens -
                                   std::trunc(cc.rliMarcaDagua1->altura() / 2));
    };
}

// ---------------------------------------------------------------- filling

void TfrlDANFeRLRetrato::PrepararRelatorio() {
    // The order of the steps below matters, as several read what an earlier one left in the
    // controls. Some also shift or enlarge controls relative to their current geometry, so the
    // method counts on the layout being as montar() built it.
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const TNFe& n = FDocumento;
    // EspacoEntreProdutos can only make the lines taller: a value below 12 still gives 12.
    // PreencherItem() uses the result as the minimum for every line.
    c.alturaItem = std::max(12, k.EspacoEntreProdutos);
    c.rlbItens->setAltura(c.alturaItem);
    // Without a logo the address takes the left edge and the width of the name above it, using the
    // space the image would have had.
    if (!TDFeReportFortes::CarregarLogo(*c.rliLogo, k.Logo)) {
        c.rliLogo->setVisivel(false);
        c.rlmEndereco->setEsquerda(c.rlmEmitente->esquerda());
        c.rlmEndereco->setLargura(c.rlmEmitente->largura());
    }
    // A configured path that is empty or does not lead to a file means no watermark, and the
    // pointer is left unset; the page callbacks test for that. The top of 400 is provisional, as
    // they move the image later.
    if (!k.MarcadAgua.isEmpty() && QFileInfo(k.MarcadAgua).isFile()) {
        c.rliMarcaDagua1 = m_relatorio->adicionarFundo<Imagem>(QStringLiteral("rliMarcaDagua1"));
        c.rliMarcaDagua1->setGeometria(m_relatorio->larguraUtil() / 2 - 150, 400, 300, 300);
        c.rliMarcaDagua1->setProporcional(true);
        c.rliMarcaDagua1->setCentralizar(true);
        c.rliMarcaDagua1->carregarArquivo(k.MarcadAgua);
    }
    // stub summary
    const bool resumo = k.ExibeResumoCanhoto;
    QString textoResumo;
    // The component's own text wins; otherwise the summary is put together from the issue date,
    // the recipient and the total. Both stubs receive it, since which one prints is decided at the
    // end.
    if (resumo)
        textoResumo = !k.TextoResumoCanhoto.isEmpty()
                          ? k.TextoResumoCanhoto
                          : QStringLiteral("EMISSÃO: ") + dataBR(n.Ide.dEmi) + QStringLiteral("  -  ") +
                                QStringLiteral("DEST. / REM.: ") + n.Dest.xNome + QStringLiteral("  -  ") +
                                QStringLiteral("VALOR TOTAL: R$ ") + Valor(n.Total.ICMSTot.vNF);
    c.rllResumo->setTexto(textoResumo);
    c.rllResumo->setVisivel(resumo);
    c.rllResumoBarra->setTexto(textoResumo);
    c.rllResumoBarra->setVisivel(resumo);
    const double linha = resumo ? 25 : 15;
    // Moves the signature row to follow the summary. With a summary the lines stay at 25 and the
    // captions go to 27; without one, they rise to 15 and 17.
    for (Controle* x : c.linhaAssinatura)
        x->setTopo(x->topo() - 25 + linha + (dynamic_cast<Rotulo*>(x) ? 1 : 0));
    // system and user lines
    danfe::MostrarSeTiver(c.rllSistema, k.Sistema);
    c.rllUsuario->setTexto(QStringLiteral("DATA / HORA DA IMPRESSÃO: ") +
                           QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                           QStringLiteral(" - ") + k.Usuario);
    // The print time shares this label, so without a user name neither is shown.
    c.rllUsuario->setVisivel(!k.Usuario.isEmpty());
    c.rllHomologacao->setTexto(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"));
    // AjustarStatus() may afterwards replace the text and show the notice in production too, for a
    // document that was not sent.
    c.rllHomologacao->setVisivel(n.Ide.tpAmb == TMcTipoAmbiente::taHomologacao);

    PreencherIdentificacao(); // before the status marks: they may hide the protocol it fills
    AjustarStatus();
    AjustarColunasItens();
    // Hides the fixed drawing and wording and leaves the data. The issuer's name, address and logo
    // are among the controls hidden, though PreencherEmitente() still fills them.
    if (k.FormularioContinuo) {
        for (Controle* x : c.textosCanhoto)
            x->setVisivel(false);
        for (Controle* x : c.linhaAssinatura)
            x->setVisivel(false);
        for (Controle* x : c.fixosIdentificacao)
            x->setVisivel(false);
    }
    PreencherEmitente();
    // The expanded logo replaces name and address and takes the whole issuer's box below its
    // caption. It applies only when no explicit logo size is set.
    if (k.ExpandeLogoMarca && k.TamanhoLogoHeight == 0 && k.TamanhoLogoWidth == 0) {
        c.rlmEmitente->setVisivel(false);
        c.rlmEndereco->setVisivel(false);
        c.rliLogo->setGeometria(2, 14, 268, 101);
        TDFeReportFortes::AjustarLogo(*c.rliLogo, k.ExpandeLogoMarcaConfig);
    }
    PreencherDestinatario();
    PreencherImpostos();
    PreencherISSQN();
    PreencherTransporte();
    PreencherLocal(true);
    PreencherLocal(false);
    PreencherFatura();
    PreencherDuplicatas();
    PreencherPagamentos();
    // Has to come after AjustarColunasItens(), which writes all captions, including the CST one
    // that this call replaces for some tax regimes.
    AjustarCabecalhoItens();
    // Depends on AjustarStatus(): the room left for the text is smaller when the notice at its
    // foot is visible.
    DistribuirDadosAdicionais();
    PosicionarCanhoto();
    FQtdeItens = n.Det.Count();
    // Logo on top with no set size: three strips in the issuer's box, the logo from 16 to 58, the
    // name from 58 to 80 and the address from 80 to 105. It comes last and so overrides the
    // geometry given above.
    if (!k.TamanhoLogoHeight && !k.TamanhoLogoWidth && k.LogoemCima) {
        c.rliLogo->setGeometria(8, 16, 258, 42);
        c.rlmEmitente->setGeometria(8, 58, 255, 22);
        c.rlmEndereco->setGeometria(8, 80, 255, 25);
    }
}

// Chooses the status text in the key box, the grey band over the items and whether the protocol is
// shown. It runs after PreencherIdentificacao(), since it may hide the protocol fields filled
// there.
void TfrlDANFeRLRetrato::AjustarStatus() {
    Campos& c = *m_c;
    const TNFe& n = FDocumento;
    c.rlbCodigoBarras->setVisivel(true);
    c.rllXmotivo->setVisivel(true);
    // Writes the same words in the key box and in the band over the items, and makes the band
    // visible.
    const auto marca = [&](const QString& texto) {
        c.rllXmotivo->setTexto(texto);
        c.RLLCanceladaDenegada->setTexto(texto);
        c.rlbCanceladaDenegada->setVisivel(true);
    };
    // The component's flag takes precedence over the status in the document, so a document
    // authorised in its own data can still be marked as cancelled.
    if (FComponente.Cancelada) {
        marca(QStringLiteral("NF-e CANCELADA"));
        return;
    }
    const int cStat = n.procNFe.cStat;
    switch (cStat) {
    // Authorised: no status text, and the protocol stays as it was filled.
    case 100:
    case 150:
        c.rllXmotivo->setVisivel(false);
        return;
    case 101:
    case 135:
    case 151:
    case 155:
        marca(QStringLiteral("NF-e CANCELADA"));
        return;
    case 110:
    case 205:
    case 301:
    case 302:
        marca(QStringLiteral("NF-e DENEGADA"));
        return;
    default:
        break;
    }
    // No answer from the authority yet. For normal and SCAN issue the protocol gives way to a "not
    // sent" notice, which also takes over the homologation label. The other kinds of issue return
    // unchanged, keeping what PreencherIdentificacao() wrote for them.
    if (cStat < 1) {
        if (n.Ide.tpEmis == TMcTipoEmissao::teNormal || n.Ide.tpEmis == TMcTipoEmissao::teSCAN) {
            c.rllXmotivo->setTexto(QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ"));
            c.rllTituloProtocolo->setVisivel(false);
            c.rllProtocolo->setVisivel(false);
            c.rllHomologacao->setTexto(QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"));
            c.rllHomologacao->setVisivel(true);
        }
        return;
    }
    // Any status not handled above prints the authority's own reason, without a protocol.
    c.rllXmotivo->setTexto(n.procNFe.xMotivo);
    c.rllTituloProtocolo->setVisivel(false);
    c.rllProtocolo->setVisivel(false);
}

void TfrlDANFeRLRetrato::PreencherIdentificacao() {
    Campos& c = *m_c;
    const TNFe& n = FDocumento;
    const TMcNFeDANFeRL& k = FComponente;
    const QString chave = util::TextoId(n.infNFe.ID);
    c.rllChave->setTexto(FormatarChaveAcesso(chave));
    // The key must print whole, so its type is reduced as needed, with 5 as the limit passed.
    TDFeReportFortes::ReduzirFonteAteCaber(*c.rllChave, 5);
    // The key barcode prints whatever the status: a layout that marks the status first (the
    // landscape) gets it back here.
    c.rlbCodigoBarras->setDados(chave);
    c.rlbCodigoBarras->setVisivel(true);
    // Null in a layout that has no barcode stub, the same case the loops below test for.
    if (c.RLBarraBarcode)
        c.RLBarraBarcode->setDados(chave);
    const QString numeroNF = QStringLiteral("Nº ") + NumeroDocumento(n.Ide.nNF, k.FormatarNumeroDocumento);
    const QString serie = TextoSerie(n.Ide.serie);
    // A layout without the barcode stub leaves its labels out.
    for (Rotulo* x : {c.rllNumNF0, c.rllNumNF1, c.rllNumNFBarra})
        if (x)
            x->setTexto(numeroNF);
    for (Rotulo* x : {c.rllSERIE0, c.rllSERIE1, c.rllSERIEBarra})
        if (x)
            x->setTexto(serie);
    c.rllNatOperacao->setTexto(n.Ide.natOp);
    c.rllEntradaSaida->setTexto(n.Ide.tpNF == TTipoNFe::tnEntrada ? QStringLiteral("0")
                                                                  : QStringLiteral("1"));
    c.rllEmissao->setTexto(dataBR(n.Ide.dEmi));
    c.rllSaida->setTexto(dataBR(n.Ide.dSaiEnt));
    // The version is a floating-point number, so 2.00 is recognised within a tolerance. That
    // version carries the exit time in a field of its own; for the others it is the time part of
    // the exit date.
    const bool v200 = std::abs(n.infNFe.versao - 2.0) < 0.001;
    const TDateTime hora = v200 ? n.Ide.hSaiEnt : n.Ide.dSaiEnt;
    const QTime t = DateTimeToQTime(hora);
    // Midnight is taken as "no time given", because a date without a time reads as 00:00. The cell
    // then stays empty.
    c.rllHoraSaida->setTexto(DataVazia(hora) || t == QTime(0, 0) ? QString()
                                                                 : t.toString(QStringLiteral("hh:mm:ss")));

    c.rllTituloProtocolo->setTexto(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"));
    const TMcTipoEmissao tp = n.Ide.tpEmis;
    // These two kinds of issue print a second barcode with the contingency data, filled in the
    // switch below.
    c.rlbCodigoBarrasFS->setVisivel(tp == TMcTipoEmissao::teContingencia || tp == TMcTipoEmissao::teFSDA);
    // The notice is on for everything but normal issue; the DPEC case below takes it away again
    // once there is a protocol.
    c.rlbAvisoContingencia->setVisivel(tp != TMcTipoEmissao::teNormal);
    c.rllAvisoContingencia->setTexto(
        QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos"));
    // All consultation lines start hidden and the cases below show the ones they need. The cases
    // that use the second barcode show none, as it occupies their place.
    for (Rotulo* x : c.consulta)
        x->setVisivel(false);
    // Protocol number and time of receipt, the time given in the time zone of the document's
    // issue. A missing time leaves just the number.
    const QString protocoloPadrao =
        n.procNFe.nProt + u' ' +
        (DataVazia(n.procNFe.dhRecbto) ? QString()
                                       : dataHoraBR(TMcDFeDANFeReport::AutorizacaoNoFusoDaEmissao(n)));
    switch (tp) {
    case TMcTipoEmissao::teContingencia:
    case TMcTipoEmissao::teFSDA: {
        c.rllTituloProtocolo->setTexto(QStringLiteral("DADOS DA NF-E"));
        TMcNFe avulso; // the rule needs no settings: any component gives the same data
        TMcNFe* componente = k.McNFe() ? k.McNFe() : &avulso;
        const QString dados = componente->MontarDadosContingencia(n);
        c.rlbCodigoBarrasFS->setDados(dados);
        c.rllProtocolo->setTexto(FormatarChaveAcesso(dados));
        break;
    }
    case TMcTipoEmissao::teDPEC:
        // Only the first two lines here; the third, about the authorising Sefaz, stays hidden.
        c.consulta[0]->setVisivel(true);
        c.consulta[1]->setVisivel(true);
        // Without a protocol number in the document, the number printed is the component's
        // Protocolo, under the EPEC title. Once the document has one it prints like a normal
        // authorisation, without the contingency notice.
        if (n.procNFe.nProt.isEmpty()) {
            c.rllAvisoContingencia->setTexto(
                QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita "
                               "Federal do Brasil"));
            c.rllTituloProtocolo->setTexto(QStringLiteral("NÚMERO DE REGISTRO DO EPEC"));
            c.rllProtocolo->setTexto(k.Protocolo);
        } else {
            c.rlbAvisoContingencia->setVisivel(false);
            c.rllProtocolo->setTexto(protocoloPadrao);
        }
        break;
    case TMcTipoEmissao::teOffLine:
        break;
    default:
        // The consultation lines make sense only once the authority has answered, that is, with a
        // status above zero.
        for (Rotulo* x : c.consulta)
            x->setVisivel(n.procNFe.cStat > 0);
        // A protocol set on the component replaces the one composed from the document.
        c.rllProtocolo->setTexto(k.Protocolo.isEmpty() ? protocoloPadrao : k.Protocolo);
        break;
    }
    // The line needs both the moment and the reason; with either missing it stays empty.
    if (!DataVazia(n.Ide.dhCont) && !n.Ide.xJust.isEmpty())
        c.rllContingencia->setTexto(QStringLiteral("Data / Hora da entrada em contingência: ") +
                                    dataHoraBR(n.Ide.dhCont) + QStringLiteral(" Motivo contingência: ") +
                                    n.Ide.xJust);
}

void TfrlDANFeRLRetrato::PreencherEmitente() {
    Campos& c = *m_c;
    const TNFe& n = FDocumento;
    const TMcNFeDANFeRL& k = FComponente;
    // A text already set in Campos is respected. The %s marks where the issuer's name goes.
    if (c.FTextoRecebemosDe.isEmpty())
        c.FTextoRecebemosDe = QStringLiteral(
            "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");
    // QString::replace changes the string it is called on, so a copy is used and the template
    // keeps its %s.
    const QString recebemos = QString(c.FTextoRecebemosDe).replace(QStringLiteral("%s"), n.Emit.xNome);
    c.rllRecebemosDe->setTexto(recebemos);
    c.rllRecebemosDeBarra->setTexto(recebemos);
    const TenderEmit& e = n.Emit.EnderEmit;
    c.rllInscricaoEstadual->setTexto(n.Emit.IE);
    c.rllInscrEstSubst->setTexto(n.Emit.IEST);
    c.rllCNPJ->setTexto(::danfe::FormatarCNPJouCPF(n.Emit.CNPJCPF));
    // Either dimension being set is enough to choose the sized-logo arrangement.
    const bool logoDimensionado = k.TamanhoLogoHeight != 0 || k.TamanhoLogoWidth != 0;
    const QString cpl = e.xCpl.trimmed().isEmpty() ? QString() : u' ' + e.xCpl.trimmed();
    // What follows the street, number and complement. It starts with " - " since it is joined
    // straight onto them, and it is handed over as one piece that must not be shortened.
    QString depois;
    if (!logoDimensionado) {
        c.rlmEmitente->setTexto(k.TextoNomeEmitente(n.Emit.xNome, n.Emit.xFant));
        QStringList linhas;
        linhas << QStringLiteral(" - ") + e.xBairro.trimmed() + QStringLiteral(" - CEP:") +
                      ::danfe::FormatarCEP(e.CEP) + QStringLiteral(" - ") + e.xMun.trimmed() +
                      QStringLiteral(" - ") + e.UF.trimmed();
        linhas << QStringLiteral("TEL: ") + ::danfe::FormatarFone(e.fone);
        if (!k.Site.isEmpty())
            linhas << k.Site;
        if (!k.Email.isEmpty())
            linhas << k.Email;
        depois = linhas.join(QStringLiteral("\r\n"));
    } else {
        c.rlmEmitente->setTexto(n.Emit.xNome);
        depois = QStringLiteral(" - ") + e.xBairro.trimmed() + QStringLiteral(" - ") + e.xMun.trimmed() +
                 QStringLiteral(" - ") + e.UF.trimmed() + QStringLiteral(" - ") +
                 ::danfe::FormatarCEP(e.CEP) + QStringLiteral(" - ") + ::danfe::FormatarFone(e.fone) + u' ' +
                 k.Site + u' ' + k.Email;
        // The boxes are placed before the address is written, because PreencherEnderecoEmitente()
        // cuts the text to the memo's current size. The name is already set, as its height is
        // measured here.
        PosicionarLogoDimensionado();
    }
    PreencherEnderecoEmitente(e.xLgr.trimmed(), numero(e.nro), cpl, depois);
}

// A logo of set size: above the name and the address, centred (LogoemCima), or beside the address under the
// name; each moved down by its indent. The name and the address keep to the box (they shrink, then take the
// lines the room under them holds), never running over the frame below.
void TfrlDANFeRLRetrato::PosicionarLogoDimensionado() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    // The lowest line that text may reach, 3 pixels inside the issuer's frame.
    constexpr double caixa = kLarguraEmitente, fundo = kAlturaEmitente - 3;
    const double lw = k.TamanhoLogoWidth, lh = k.TamanhoLogoHeight;
    Memo* nome = c.rlmEmitente;
    Memo* endereco = c.rlmEndereco;
    c.rliLogo->setProporcional(false); // stretched to the size set
    c.rliLogo->setCentralizar(false);
    danfe::CaberNaCaixa(nome);
    // The height the name needs when wrapped to the given width, but never more than half the box,
    // so that a long name leaves room for the address.
    const auto alturaNome = [&](double largura) {
        return std::min(std::ceil(MedidorTexto::alturaTexto(nome->texto(), nome->fonte(), largura, true)),
                        fundo / 2);
    };
    if (k.LogoemCima) {
        c.rliLogo->setGeometria((caixa - lw) / 2, 3 + k.RecuoLogo, lw, lh);
        nome->setTexto(nome->texto().trimmed());
        nome->setGeometria(2, c.rliLogo->topo() + lh + 3, caixa - 4, alturaNome(caixa - 4));
        endereco->setAlinhamentoTexto(AlinhamentoTexto::Centro);
        endereco->setGeometria(nome->esquerda(), nome->topo() + nome->altura() + 5, nome->largura(), 10);
    } else {
        nome->setGeometria(4, 12 + k.RecuoEmpresa, caixa - 8, 26);
        const double abaixo = nome->topo() + nome->altura() + 5;
        c.rliLogo->setGeometria(4, abaixo + k.RecuoLogo, lw, lh);
        endereco->setGeometria(4 + lw + 5, abaixo, caixa - 4 - (4 + lw + 5), 10);
    }
    if (k.RecuoEmpresa != 0)
        nome->setTopo(nome->topo() + k.RecuoEmpresa);
    endereco->setTopo(endereco->topo() + k.RecuoEndereco);
    // The address receives everything from its top down to that limit. The minimum of 10 keeps a
    // usable height when a tall logo leaves almost nothing.
    endereco->setAltura(std::max(10.0, fundo - endereco->topo()));
}

// The issuer's box keeps its number, district, CEP, town and contacts whole: the street's end and the
// complement's end give way, and the type shrinks before anything else is cut.
void TfrlDANFeRLRetrato::PreencherEnderecoEmitente(const QString& logradouro, const QString& numero,
                                                   const QString& complemento, const QString& depois) {
    Memo* m = m_c->rlmEndereco;
    // The smallest type allowed is set before the text is measured, as TextoQueCabe() is given the
    // memo itself to work from. In the pairs, true marks a piece that may lose its end.
    danfe::CaberNaCaixa(m, danfe::kFonteMinimaEndereco);
    m->setTexto(relatorio::TextoQueCabe(
        *m, {{logradouro, true}, {numero, false}, {complemento, true}, {depois, false}}));
}

void TfrlDANFeRLRetrato::PreencherDestinatario() {
    Campos& c = *m_c;
    const TDest& d = FDocumento.Dest;
    const TEnderDest& e = d.EnderDest;
    // A foreign identification, when present, prints as it is in place of the formatted CNPJ or
    // CPF.
    c.rllDestCNPJ->setTexto(!d.idEstrangeiro.isEmpty() ? d.idEstrangeiro
                                                       : ::danfe::FormatarCNPJouCPF(d.CNPJCPF));
    c.rllDestIE->setTexto(d.IE);
    c.rllDestNome->setTexto(d.xNome);
    // Both layouts' address boxes: the number and the district whole, the street's end gives way.
    for (Rotulo* x : {c.rllDestEndereco, c.rllDestBairro, c.rllDestCidade})
        danfe::CaberNaCaixa(x, danfe::kFonteMinimaEndereco);
    // The complement brings its own leading space, so an empty one leaves no trailing blank after
    // the number.
    c.rllDestEndereco->setTexto(relatorio::TextoQueCabe(
        *c.rllDestEndereco,
        {{e.xLgr, true}, {numero(e.nro), false}, {e.xCpl.isEmpty() ? QString() : u' ' + e.xCpl, true}}));
    c.rllDestBairro->setTexto(e.xBairro);
    c.rllDestCidade->setTexto(e.xMun);
    c.rllDestUF->setTexto(e.UF);
    c.rllDestCEP->setTexto(::danfe::FormatarCEP(e.CEP));
    c.rllDestFone->setTexto(::danfe::FormatarFone(e.fone));
}

void TfrlDANFeRLRetrato::PreencherLocal(bool entrega) {
    Campos& c = *m_c;
    // The cast gives both branches one common type, so the conditional yields a reference to the
    // document's own data and copies nothing.
    const TLocalRetiradaEntrega& l =
        entrega ? static_cast<const TLocalRetiradaEntrega&>(FDocumento.Entrega) : FDocumento.Retirada;
    Banda* b = entrega ? c.rlbEntrega : c.rlbRetirada;
    // The street decides whether the place was given at all. With a blank one the band is hidden
    // and its cells are not filled.
    b->setVisivel(!l.xLgr.trimmed().isEmpty());
    if (!b->visivel())
        return;
    // Indexes as assigned in montarLocal().
    Rotulo** x = c.local[entrega ? 1 : 0];
    x[0]->setTexto(l.xNome);
    x[1]->setTexto(::danfe::FormatarCNPJouCPF(l.CNPJCPF));
    x[2]->setTexto(l.IE);
    // The district and the town print whole, as the recipient's do: smaller type, then a second line.
    for (Rotulo* r : {x[3], x[4], x[6]})
        danfe::CaberNaCaixa(r, danfe::kFonteMinimaEndereco);
    x[3]->setTexto(relatorio::TextoQueCabe(
        *x[3], {{l.xLgr, true},
                {numero(l.nro), false},
                {l.xCpl.isEmpty() ? QString() : QStringLiteral(" - ") + l.xCpl, true}}));
    x[4]->setTexto(l.xBairro);
    x[5]->setTexto(::danfe::FormatarCEP(l.CEP));
    x[6]->setTexto(l.xMun);
    x[7]->setTexto(l.UF);
    x[8]->setTexto(::danfe::FormatarFone(l.fone));
}

void TfrlDANFeRLRetrato::PreencherFatura() {
    Campos& c = *m_c;
    const TNFe& n = FDocumento;
    const TFat& f = n.Cobr.Fat;
    const bool exibe = FComponente.ExibeCampoFatura;
    const bool temFatura = !f.nFat.trimmed().isEmpty();
    // From version 4 on, the band needs an invoice number and the setting. Earlier versions carry
    // the payment terms, so cash and term payments show the band even without an invoice number,
    // and only the remaining kinds require one.
    if (n.infNFe.versao >= 4) {
        c.rllFatura1->setTexto(QStringLiteral("DADOS DA FATURA"));
        c.rlbFaturaReal->setVisivel(temFatura && exibe);
    } else {
        switch (n.Ide.indPag) {
        case TpcnIndicadorPagamento::ipVista:
            c.rllFatura1->setTexto(m_textoPagamentoAVista);
            c.rlbFaturaReal->setVisivel(exibe);
            break;
        case TpcnIndicadorPagamento::ipPrazo:
            c.rllFatura1->setTexto(QStringLiteral("PAGAMENTO A PRAZO"));
            c.rlbFaturaReal->setVisivel(exibe);
            break;
        default:
            c.rllFatura1->setTexto(QStringLiteral("OUTROS"));
            c.rlbFaturaReal->setVisivel(temFatura && exibe);
            break;
        }
    }
    const QString legendas[4] = {QStringLiteral("NÚMERO"), QStringLiteral("VALOR ORIGINAL"),
                                 QStringLiteral("VALOR DESCONTO"), QStringLiteral("VALOR LÍQUIDO")};
    const QString valores[4] = {f.nFat, Valor(f.vOrig), Valor(f.vDesc), Valor(f.vLiq)};
    for (int i = 0; i < 4; ++i) {
        // Without an invoice number captions and amounts are blanked together, which leaves only
        // the payment terms in the frame and no row of zeros.
        c.fatLegenda[i]->setTexto(temFatura ? legendas[i] : QString());
        c.fatValor[i]->setTexto(temFatura ? valores[i] : QString());
    }
}

// Lets long duplicata texts wrap without touching the next row, and returns the total growth for
// the caller to add to the frame. Example with 6 entries, 4 a row, step 13, cell 12: if one cell
// in the first row needs 20, extra becomes 8 and the second row starts 13 + 8 = 21 below the
// first. If that row needs no more than 12, the result is 8.
double TfrlDANFeRLRetrato::CrescerLinhasDuplicatas(int total, int porLinha, double topo, double passo,
                                                   double celula) {
    Campos& c = *m_c;
    double extra = 0;
    for (int inicio = 0; inicio < total; inicio += porLinha) {
        const int fim = std::min(total, inicio + porLinha);
        // a cell whose text fits one row keeps it, shrinking its type as before; only a longer one grows
        const auto necessaria = [&](const Rotulo* x) {
            // Measured at the smallest type the label may shrink to, since growing is the last
            // resort once shrinking is not enough.
            const double h =
                std::ceil(MedidorTexto::alturaTexto(x->texto(), x->fonteMenor(), x->largura(), true));
            return h > celula ? h : celula;
        };
        double altura = celula;
        // First pass: the row is as high as its tallest cell. Only then can the following rows be
        // moved.
        for (int i = inicio; i < fim; ++i)
            for (const Rotulo* x : {c.rllFatNum[i], c.rllFatData[i], c.rllFatValor[i]})
                altura = std::max(altura, necessaria(x));
        for (int i = inicio; i < fim; ++i)
            for (Rotulo* x : {c.rllFatNum[i], c.rllFatData[i], c.rllFatValor[i]}) {
                // The regular row position plus the growth of the rows above. Each cell receives
                // its own height, so short neighbours of a tall cell keep the normal one.
                x->setTopo(topo + (inicio / porLinha) * passo + extra);
                x->setAltura(necessaria(x));
            }
        extra += altura - celula;
    }
    return extra;
}

void TfrlDANFeRLRetrato::PreencherDuplicatas() {
    Campos& c = *m_c;
    const TDupCollection& dups = FDocumento.Cobr.Dup;
    c.rlbFatura->setVisivel(!dups.IsEmpty() && FComponente.ExibeCampoDuplicata);
    // Clears every slot first, so those beyond the document's entries print nothing.
    for (int i = 0; i < kMaxDuplicatas; ++i) {
        c.rllFatNum[i]->setTexto({});
        c.rllFatData[i]->setTexto({});
        c.rllFatValor[i]->setTexto({});
    }
    // Entries past kMaxDuplicatas are not printed. The frame is computed from the printed count,
    // not from the document's.
    const int total = std::min(dups.Count(), kMaxDuplicatas);
    for (int i = 0; i < total; ++i) {
        c.rllFatNum[i]->setTexto(dups[i]->nDup);
        c.rllFatData[i]->setTexto(dataBR(dups[i]->dVenc));
        c.rllFatValor[i]->setTexto(Valor(dups[i]->vDup));
    }
    // The step of 13, the cell height of 12 and the starting top repeat the values in
    // montarDuplicatas() and have to change with them. Six entries with 8 pixels of growth give 40
    // + 8 = 48 for the frame and 65 for the band.
    const double quadro = AlturaQuadro(total) + CrescerLinhasDuplicatas(total, 4, kTitulo + 1, 13, 12);
    c.quadroDup->setAltura(quadro);
    c.rlbFatura->setAltura(quadro + 17);
}

void TfrlDANFeRLRetrato::PreencherPagamentos() {
    Campos& c = *m_c;
    const TpagCollection& pag = FDocumento.pag;
    c.rlbPagamentoReal->setVisivel(
        FComponente.ExibeCampoDePagamento == TpcnInformacoesDePagamento::eipQuadro && !pag.IsEmpty());
    const int total = std::min(pag.Count(), kMaxPagamentos);
    for (int i = 0; i < kMaxPagamentos; ++i) {
        const bool tem = i < total;
        const TpagCollectionItem* p = tem ? pag[i] : nullptr;
        // For the "other" kind of payment the document's own description is used if it has one; in
        // every other case the standard description of the code is printed.
        c.RLPagDescricao[i]->setTexto(!tem ? QString()
                                      : p->tPag == TpcnTPag::tPag99 && !p->xPag.trimmed().isEmpty()
                                          ? p->xPag.trimmed()
                                          : TPagToDescricao(p->tPag));
        c.RLPagValor[i]->setTexto(tem ? Valor(p->vPag) : QString());
    }
    // Payment cells do not grow, so the number of rows alone gives the frame's height.
    const double quadro = AlturaQuadro(total);
    c.quadroPag->setAltura(quadro);
    c.rlbPagamentoReal->setAltura(quadro + 17);
}

void TfrlDANFeRLRetrato::PreencherValoresImpostos() {
    Campos& c = *m_c;
    const TICMSTot& t = FDocumento.Total.ICMSTot;
    // In the order of the captions in montarImpostos(). It stands apart from the placing of the
    // cells so that a layout with another geometry can reuse it.
    const Currency valores[12] = {t.vBC,    t.vICMS, t.vBCST, t.vST,    t.vTotTrib, t.vProd,
                                  t.vFrete, t.vSeg,  t.vDesc, t.vOutro, t.vIPI,     t.vNF};
    for (int i = 0; i < 12; ++i)
        c.imposto[i]->setTexto(Valor(valores[i]));
}

void TfrlDANFeRLRetrato::PreencherImpostos() {
    Campos& c = *m_c;
    const TICMSTot& t = FDocumento.Total.ICMSTot;
    PreencherValoresImpostos();
    const double w = m_relatorio->larguraUtil();
    // The approximate taxes need an amount above zero and the normal printing mode.
    const bool tributos = t.vTotTrib > Currency() && FComponente.ImprimeTributos == TpcnTributos::trbNormal;
    // Moves a cell's frame, caption and value together, keeping their insets: 3 pixels for the
    // caption, 7 on the left and 10 on the right for the value.
    const auto colocar = [&](int i, double x, double cw) {
        c.impostoCaixa[i]->setEsquerda(x);
        c.impostoCaixa[i]->setLargura(cw);
        c.impostoLegenda[i]->setEsquerda(x + 3);
        c.impostoLegenda[i]->setLargura(cw - 5);
        c.imposto[i]->setEsquerda(x + 7);
        c.imposto[i]->setLargura(cw - 17);
    };
    // First row: with the approximate taxes, their cell's divider at 460, the four cells before it 115 wide
    // right to left from it, the products' total after it to the edge; without them, cells 143 wide right
    // to left from the edge, the first one taking what is left.
    if (tributos) {
        constexpr double divisor = 460, largura = 115;
        // Gives lefts of 0, 115, 230 and 345 for the first four cells, so they fill the row
        // exactly up to the divider.
        for (int i = 0; i < 4; ++i)
            colocar(i, divisor - largura * (4 - i), largura);
        colocar(4, divisor, largura);
        colocar(5, divisor + largura, w - divisor - largura);
    } else {
        constexpr double largura = 143;
        // Counted from the right edge: products' total, ST amount, ST base, ICMS amount. Index 4
        // is missing because that cell is hidden in this arrangement, and index 0 then takes the
        // remaining w - 572.
        const int daDireita[] = {5, 3, 2, 1};
        for (int j = 0; j < 4; ++j)
            colocar(daDireita[j], w - largura * (j + 1), largura);
        colocar(0, 0, w - 4 * largura);
    }
    for (Controle* x : std::initializer_list<Controle*>{c.impostoCaixa[4], c.impostoLegenda[4], c.imposto[4]})
        x->setVisivel(tributos);
    // The second row is the same in both arrangements: six equal cells, the last one running to
    // the edge.
    const double cw2 = w / 6;
    for (int j = 0; j < 6; ++j)
        colocar(6 + j, cw2 * j, j == 5 ? w - cw2 * j : cw2);
}

void TfrlDANFeRLRetrato::PreencherISSQN() {
    Campos& c = *m_c;
    const TNFe& n = FDocumento;
    const TISSQNtot& s = n.Total.ISSQNtot;
    // The block prints when the setting forces it, or when there is some ISSQN amount and the
    // issuer has a municipal registration.
    c.rlbISSQN->setVisivel(FComponente.ExibeDadosISSQN ||
                           (s.vServ + s.vBC + s.vISS > Currency() && !n.Emit.IM.trimmed().isEmpty()));
    c.rllISSQNIM->setTexto(n.Emit.IM);
    c.rllISSQNServ->setTexto(Valor(s.vServ));
    c.rllISSQNBase->setTexto(Valor(s.vBC));
    c.rllISSQNValor->setTexto(Valor(s.vISS));
}

void TfrlDANFeRLRetrato::PreencherTransporte() {
    Campos& c = *m_c;
    const TNFe& n = FDocumento;
    const TTransp& t = n.Transp;
    bool ok = false;
    // A version number that cannot be matched falls back to 4.00 for describing the freight mode,
    // so the cell is still filled.
    const TpcnVersaoDF versao = DoubleToVersaoDF(ok, n.infNFe.versao);
    c.rllTransModFrete->setTexto(ModFreteToDescricao(t.modFrete, ok ? versao : TpcnVersaoDF::ve400));
    c.rllTransCNPJ->setTexto(::danfe::FormatarCNPJouCPF(t.Transporta.CNPJCPF));
    c.rllTransNome->setTexto(t.Transporta.xNome);
    c.rllTransIE->setTexto(t.Transporta.IE);
    c.rllTransEndereco->setTexto(t.Transporta.xEnder);
    c.rllTransCidade->setTexto(t.Transporta.xMun);
    c.rllTransUF->setTexto(t.Transporta.UF);
    c.rllTransCodigoANTT->setTexto(t.veicTransp.RNTC);
    c.rllTransPlaca->setTexto(t.veicTransp.placa);
    c.rllTransUFPlaca->setTexto(t.veicTransp.UF);
    // The six texts of one volume in the order of the c.volume cells. Quantities and weights that
    // are not above zero become blank instead of printing as zeros.
    const auto textos = [](const TVolCollectionItem& v, bool primeira) {
        return std::vector<QString>{v.qVol > 0 || (primeira && v.qVol > 0) ? QString::number(v.qVol)
                                                                           : QString(),
                                    v.esp,
                                    v.marca,
                                    v.nVol,
                                    v.pesoB > Currency() ? casas(v.pesoB, 3) : QString(),
                                    v.pesoL > Currency() ? casas(v.pesoL, 3) : QString()};
    };
    for (Rotulo* x : c.volume)
        x->setTexto({});
    const TVolCollection& vols = t.Vol;
    // Without volumes the frame keeps its single empty row.
    if (vols.IsEmpty())
        return;
    // Each volume's row is as high as its tallest text needs at the smallest type (one label row at least),
    // so that a species, brand or numbering as long as the layout allows prints whole; the frame grows by
    // what the rows take beyond the first label row.
    const auto alturaDaLinha = [](const std::array<Rotulo*, 6>& celulas) {
        double h = kLinhaVol;
        for (const Rotulo* x : celulas)
            h = std::max(
                h, std::ceil(MedidorTexto::alturaTexto(x->texto(), x->fonteMenor(), x->largura(), true)));
        return h;
    };
    // The labels of the row in hand: the designed ones for the first volume, the copies for each
    // later one.
    std::array<Rotulo*, 6> linha;
    const std::vector<QString> primeira = textos(*vols[0], true);
    for (int i = 0; i < 6; ++i) {
        c.volume[i]->setTexto(primeira[i]);
        c.volume[i]->setAltura(kLinhaVol);
        linha[i] = c.volume[i];
    }
    // All six cells of a row receive the same height, that of the tallest, so the next row can
    // start at one common top.
    double altura = alturaDaLinha(linha);
    for (Rotulo* x : linha)
        x->setAltura(altura);
    double topo = c.volume[0]->topo() + altura;
    for (int v = 1; v < vols.Count(); ++v) {
        const std::vector<QString> textosLinha = textos(*vols[v], false);
        for (int i = 0; i < 6; ++i) {
            Rotulo* base = c.volume[i];
            // The copy's name is the model's name plus the volume's index, as in rllTransQTDE1.
            // Geometry, font and alignment are repeated by hand from the model.
            Rotulo* copia = c.rlbTransp->adicionar<Rotulo>(base->nome() + QString::number(v));
            copia->setGeometria(base->esquerda(), topo, base->largura(), kLinhaVol);
            copia->setFonte(base->fonte());
            copia->setAlinhamentoTexto(base->alinhamentoTexto());
            danfe::CaberNaCaixa(copia);
            copia->setTexto(textosLinha[i]);
            linha[i] = copia;
        }
        altura = alturaDaLinha(linha);
        for (Rotulo* x : linha)
            x->setAltura(altura);
        topo += altura;
    }
    // AjustarAlturaLinhas: the transport frame grows by what the rows take beyond one label row
    const double extra = topo - (c.volume[0]->topo() + kLinhaVol);
    c.quadroVolumes->setAltura(c.quadroVolumes->altura() + extra);
    c.rlbTransp->setAltura(c.rlbTransp->altura() + extra);
    // Stretches the column dividers with the frame. The test on the top limits it to vertical
    // lines from the volumes' frame downwards, leaving anything higher in the band alone.
    for (const auto& ctl : c.rlbTransp->controles())
        if (auto* d = dynamic_cast<Desenho*>(ctl.get());
            d && d->forma() == FormaDesenho::LinhaVertical && d->topo() >= c.quadroVolumes->topo())
            d->setAltura(c.quadroVolumes->altura());
}

void TfrlDANFeRLRetrato::AjustarColunasItens() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const double w = m_relatorio->larguraUtil();
    std::vector<ColunaItem>& col = c.colunas;
    // fixed widths from the NCM column on; the description takes what is left
    const double larguras[15] = {0, 0, 40, 24, 26, 24, 45, 50, 52, 42, 48, 44, 40, 26, 26};
    double direita = w;
    // Placed from the right edge inwards, so the fixed columns always end at the printable width
    // and the NCM column starts at w - 487.
    for (int i = 14; i >= cNCM; --i) {
        col[i].w = larguras[i];
        direita -= larguras[i];
        col[i].x = direita;
    }
    col[cCodigo].x = 0;
    col[cCodigo].w = k.LarguraCodProd + 2;
    col[cDescricao].x = col[cCodigo].w;
    // The description gets the remainder, so a larger LarguraCodProd narrows it one for one.
    col[cDescricao].w = col[cNCM].x - col[cDescricao].x;
    const bool desconto = k.ExibeColunaDescAcresc(k.ValorDescontoTotal(FDocumento));
    col[cDesc].visivel = desconto;
    // A hidden discount column gives its room to its three neighbours. The span is 45 + 50 + 52 +
    // 42 = 189, the trunc gives (189 - 12) / 3 = 59, and each of the three becomes 63 wide. The
    // total is computed as the remainder, so it meets the next column whatever the rounding.
    if (!desconto) {
        const double inicio = col[cQtd].x, fim = col[cDesc].x + col[cDesc].w;
        const double largura = std::trunc((fim - inicio - 12) / 3);
        col[cQtd].w = largura + 4;
        col[cVUnit].x = inicio + largura + 4;
        col[cVUnit].w = largura + 4;
        col[cVTotal].x = col[cVUnit].x + largura + 4;
        col[cVTotal].w = fim - col[cVTotal].x;
    }
    // captions by width
    const double wCod = col[cCodigo].w - 2, wDesc = col[cDescricao].w;
    // The captions are chosen from the final widths, so this has to follow the redistribution
    // above. With the discount column the quantity has 45 - 4 = 41 pixels and reads "QUANT.";
    // without it 63 - 4 = 59, enough for the full word.
    const QString legendas[15] = {
        wCod < 114 ? (wCod < 91 ? QStringLiteral("CÓDIGO DO\nPROD. / SERV.")
                                : QStringLiteral("CÓDIGO DO PROD. / SERV."))
                   : QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO"),
        wDesc < 73 ? QStringLiteral("DESCR. PROD. / SERV.")
                   : QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO"),
        QStringLiteral("NCM / SH"), QStringLiteral("CST"), QStringLiteral("CFOP"), QStringLiteral("UNID."),
        col[cQtd].w - 4 < 48 ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE"),
        col[cVUnit].w - 4 < 62 ? QStringLiteral("VALOR\nUNITÁRIO") : QStringLiteral("VALOR UNITÁRIO"),
        col[cVTotal].w - 4 < 53 ? QStringLiteral("VALOR\nTOTAL") : QStringLiteral("VALOR TOTAL"),
        QStringLiteral("DESCONTO"), QStringLiteral("BASE\nCÁLC. ICMS"), QStringLiteral("VALOR\nI.C.M.S."),
        QStringLiteral("VALOR\nI.P.I."),
        // the rates' first row is the one caption over both columns
        QStringLiteral("\nICMS"), QStringLiteral("\nIPI")};
    for (int i = 0; i < 15; ++i) {
        ColunaItem& x = col[i];
        x.legenda->setGeometria(x.x + 1, kTitulo + 2, x.w - 2, 20);
        x.legenda->setTexto(legendas[i]);
        x.legenda->setVisivel(x.visivel);
        // the description ends 24 pixels before the NCM line, every other value 2 pixels before its line
        x.valor->setGeometria(x.x + 2, 1, x.w - (i == cDescricao ? 26 : 4), c.alturaItem - 1);
        x.valor->setVisivel(x.visivel);
        // The first column has no dividers. A hidden column hides its own, so that no stray line
        // is left in the widened ones.
        if (x.divisorCab) {
            x.divisorCab->setEsquerda(x.x);
            x.divisorItem->setEsquerda(x.x);
            x.divisorCab->setVisivel(x.visivel);
            x.divisorItem->setVisivel(x.visivel);
        }
    }
    // One caption over both rate columns. The captions of the two columns begin with an empty line
    // to leave this row free.
    c.lblAliquotas->setGeometria(col[cAICMS].x + 1, kTitulo + 2, col[cAICMS].w + col[cAIPI].w - 2, 8);
    // the divider between the two rates starts under "ALÍQUOTAS"
    col[cAIPI].divisorCab->setTopo(kTitulo + 10);
    col[cAIPI].divisorCab->setAltura(14);
}

void TfrlDANFeRLRetrato::AjustarCabecalhoItens() {
    Campos& c = *m_c;
    // For regimes 1 and 4 the column holds a CSOSN or a CST, so the caption names both.
    switch (FDocumento.Emit.CRT) {
    case TpcnCRT::crt1:
    case TpcnCRT::crt4:
        c.colunas[cCST].legenda->setTexto(QStringLiteral("CSOSN\n/ CST"));
        break;
    default:
        c.colunas[cCST].legenda->setTexto(QStringLiteral("CST"));
        break;
    }
    c.colunas[cDesc].legenda->setTexto(QStringLiteral("DESCONTO"));
}

void TfrlDANFeRLRetrato::DistribuirDadosAdicionais() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const QString texto = k.TextoDadosAdicionais(FDocumento);
    // The authority's message goes to its own box in both modes below and is never cut by this
    // method.
    c.rlmDadosFisco->setTexto(FDocumento.procNFe.xMsg);
    Memo* bloco = c.rlmDadosAdicionais;
    // The homologation (or not registered) notice takes a strip of its own at the memo's foot, never
    // over the memo's lines.
    const double aviso = c.rllHomologacao->visivel() ? c.rllHomologacao->altura() : 0;
    // In this mode nothing overflows, so the continuation band stays hidden as it was built. With
    // a notice 20 high and a text needing 150, the memo gets 150, the notice starts right under
    // it, and both frames become 150 + 20 + 12 = 182. A short text never brings the memo below its
    // design height less the notice.
    if (k.ExpandirDadosAdicionaisAuto) {
        // The block grows with the whole text; its frames follow the memo.
        const double h = std::max(c.alturaDadosAdicionais - aviso,
                                  MedidorTexto::alturaTexto(texto, bloco->fonte(), bloco->largura(), true));
        bloco->setAltura(h);
        bloco->setTexto(texto);
        c.rllHomologacao->setTopo(bloco->topo() + h);
        const double quadro = h + aviso + 10 + 2;
        c.quadroInfCpl->setAltura(quadro);
        c.quadroFisco->setAltura(quadro);
        c.rlmDadosFisco->setAltura(h + aviso);
        // The user and system lines stand one pixel below the frames, and the band ends 12 below
        // them to make room for those lines.
        c.rllUsuario->setTopo(kTitulo + quadro + 1);
        c.rllSistema->setTopo(kTitulo + quadro + 1);
        c.rlbDadosAdicionais->setAltura(kTitulo + quadro + 12);
        return;
    }
    // The fixed mode: the memo gives up the notice's height, 100 - 20 = 80 for instance, and the
    // text is cut to what is left.
    bloco->setAltura(c.alturaDadosAdicionais - aviso);
    c.rllHomologacao->setTopo(bloco->topo() + bloco->altura());
    const Corte corte = CortarTexto(texto, bloco->fonte(), bloco->largura(), bloco->altura());
    bloco->setTexto(corte.parte);
    // The rest, if there is any, goes to the summary band after the items, which is shown for that
    // reason alone.
    const bool continua = !corte.resto.isEmpty();
    c.rlbContinuacaoInformacoesComplementares->setVisivel(continua);
    c.rlmContinuacaoDadosAdicionais->setTexto(corte.resto);
}

// Leaves just one of the two stubs visible. For the barcode stub it also makes the lower row
// follow the summary line.
void TfrlDANFeRLRetrato::PosicionarCanhoto() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    if (k.PosCanhotoLayout == TPosReciboLayout::prlPadrao) {
        c.rlbReciboHeaderBarra->setVisivel(false);
        return;
    }
    c.rlbReciboHeader->setVisivel(false);
    // The barcode stub: the summary row adds 20 pixels.
    const bool resumo = k.ExibeResumoCanhoto;
    const double altura = resumo ? 85 : 65;
    c.rlbReciboHeaderBarra->setAltura(altura);
    const double base = resumo ? 40 : 20;
    // Moves the barcode and the labels beside it, recognised by their design tops between 36 and
    // 60. Without a summary the barcode goes to 20 and the labels from 40 to 28; with one, to 40
    // and 48. The two memos at the top are left in place.
    for (const auto& ctl : c.rlbReciboHeaderBarra->controles())
        if (ctl.get() != c.rllRecebemosDeBarra && ctl.get() != c.rllResumoBarra && ctl->topo() >= 36 &&
            ctl->topo() < 60)
            ctl->setTopo(ctl->topo() - 36 + base + (ctl.get() == c.RLBarraBarcode ? 0 : 4));
    // Comes to 41 pixels in both cases: 65 - 20 - 4 or 85 - 40 - 4.
    c.RLBarraBarcode->setAltura(altura - base - 4);
}

void TfrlDANFeRLRetrato::PreencherItem() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const TNFe& n = FDocumento;
    // FItemAtual was set by the sub-detail's record callback, so this is valid only while an item
    // record is printing.
    const TDetCollectionItem& d = *n.Det[FItemAtual];
    const TProd& p = d.Prod;
    std::vector<ColunaItem>& col = c.colunas;
    const auto texto = [&](int i, const QString& t) { col[i].valor->setTexto(t); };
    texto(cCodigo, k.TextoCodigoProduto(p.cEAN, p.cProd));
    texto(cDescricao, k.TextoDescricaoItem(n, FItemAtual));
    // Stored for the band that prints right after this line; the component's line separator
    // becomes a real line break. Setting it for every item, even when empty, keeps the previous
    // item's text from showing again.
    QString infAd = d.infAdProd.trimmed();
    c.RLMemoInfAd->setTexto(infAd.replace(k.SeparadorDeLinha(), QStringLiteral("\r\n")));
    texto(cNCM, p.NCM);
    texto(cCFOP, p.CFOP);
    const TImposto& imp = d.Imposto;
    // An item with a service list code has no ICMS situation, so the cell stays blank. Otherwise
    // the origin digit comes before the CST or the CSOSN, as the issuer's regime requires.
    texto(cCST, !imp.ISSQN.cListServ.isEmpty()
                    ? QString()
                    : OrigToStr(imp.ICMS.orig) + k.TextoCSTouCSOSN(n.Emit.CRT, imp.ICMS.CSOSN, imp.ICMS.CST));
    const bool tributavel = k.ImprimeValor == TImprimirUnidQtdeValor::iuTributavel;
    // Commercial and taxable figures appear together only when the units differ. With equal units
    // the commercial ones alone are printed, because tributavel is false in this mode.
    if (k.ImprimeValor == TImprimirUnidQtdeValor::iuComercialETributavel && p.uCom != p.uTrib) {
        texto(cUnid, k.TextoUnidades(p.uCom, p.uTrib));
        texto(cQtd, k.TextoQuantidades(p.qCom.toDouble(), p.qTrib.toDouble()));
        texto(cVUnit, k.TextoValoresUnitarios(p.vUnCom, p.vUnTrib));
    } else {
        texto(cUnid, tributavel ? p.uTrib : p.uCom);
        texto(cQtd, k.FormatarQuantidade((tributavel ? p.qTrib : p.qCom).toDouble(), true));
        texto(cVUnit, k.FormatarValorUnitario(tributavel ? p.vUnTrib : p.vUnCom));
    }
    texto(cVTotal, Valor(p.vProd));
    // the portrait grid's discount column always reads the amount, under its "DESCONTO" caption
    texto(cDesc, Valor(p.vDesc));
    texto(cBC, Valor(imp.ICMS.vBC));
    texto(cICMS, Valor(imp.ICMS.vICMS));
    texto(cIPI, Valor(imp.IPI.vIPI));
    texto(cAICMS, Valor(imp.ICMS.pICMS));
    texto(cAIPI, Valor(imp.IPI.pIPI));

    // The line is as tall as its tallest cell; the dividers follow it.
    double h = c.alturaItem;
    // Only the columns whose text may take more than one line are measured. The 2 extra pixels
    // leave space above and below: with a minimum of 12, a description measuring 21 gives a line
    // of 23, cells of 22 and dividers of 23.
    for (int i : {int(cCodigo), int(cDescricao), int(cUnid), int(cQtd), int(cVUnit)}) {
        const Memo* m = col[i].valor;
        h = std::max(h, MedidorTexto::alturaTexto(m->texto(), m->fonte(), m->largura(), true) + 2);
    }
    // Set anew for each item, so a short item after a tall one returns to the minimum height.
    c.rlbItens->setAltura(h);
    for (ColunaItem& x : col) {
        x.valor->setAltura(h - 1);
        if (x.divisorItem)
            x.divisorItem->setAltura(h);
    }
    // The index counts from zero, so the second, fourth and following even items are shaded.
    // Visibility is written both ways because the same controls serve all lines.
    const bool fundo = k.AlternaCoresProdutos && (FItemAtual % 2 == 1);
    c.FundoItem->setVisivel(fundo);
    if (fundo) {
        c.FundoItem->setAltura(h);
        c.FundoItem->setCorFundo(FCorFundoItem);
    }
}

} // namespace nfe
