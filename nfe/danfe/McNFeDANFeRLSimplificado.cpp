/*
 * Lays out and fills a narrow DANFE that prints as a continuous strip or, when the component asks
 * for it, as a label. The constructor calls montar() to create the bands and their controls, keeps
 * pointers to the ones that change in Campos, and hooks RLNFeBeforePrint to the start of printing.
 * That method writes the note-level texts and chooses which bands show. The item rows come later:
 * the detail's record callback sets FItemAtual, then PreencherItem writes that item. The text
 * functions work from the note and component passed to them and touch no control.
 */
#include "nfe/danfe/McNFeDANFeRLSimplificado.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/DANFeFonteRL.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/MedidorTexto.h"
#include "platform/util/ChaveAcesso.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nfe {

using namespace relatorio;
using danfe::Valor;

namespace {

// Adds a memo that wraps and grows, so a text longer than its box takes more lines instead of
// being cut. A caller that needs a fixed box has to turn growth off afterwards, as
// RLNFeBeforePrint does for the additional data of a label.
Memo* memo(Banda* b, const QString& nome, double x, double y, double w, double h, const QFont& f,
           AlinhamentoTexto a = AlinhamentoTexto::Esquerda) {
    Memo* m = b->adicionar<Memo>(nome);
    m->setGeometria(x, y, w, h);
    m->setFonte(f);
    m->setAlinhamentoTexto(a);
    m->setCresce(true);
    m->setQuebraAutomatica(true);
    return m;
}

// One test shared by MensagemTipoEmissao and TituloProtocolo, so the notice and the protocol title
// agree on what counts as cancelled. A further status code added here reaches both.
bool Cancelamento(int cStat) {
    return cStat == 101 || cStat == 151 || cStat == 155;
}

} // namespace

// The controls the fill methods write to, held as plain pointers that are null until montar()
// runs. The fill methods use them unchecked, which works because the constructor builds the layout
// before it installs the print hook.
struct TfrlDANFeRLSimplificado::Campos {
    Banda *rlb01_Chave = nullptr, *rlb02_Emitente = nullptr, *rlb05a_Cab_Itens = nullptr,
          *rlb06a_Totais = nullptr, *rlbFaturaReal = nullptr, *rlbFatura = nullptr,
          *rlb06b_Tributos = nullptr, *rlb06a_Totais_Etiqueta = nullptr, *RLBand1 = nullptr,
          *rlb05c_Lin_Itens = nullptr;
    SubDetalhe* subItens = nullptr;
    Rotulo *RLLabel17 = nullptr, *rllChave = nullptr, *rllDescricao = nullptr, *rllProtocolo = nullptr;
    CodigoBarras* RLBarcode1 = nullptr;
    Imagem* rliLogo = nullptr;
    Memo* rlmEmitente = nullptr;
    Rotulo *rllTipoEmissao = nullptr, *rllEntradaSaida = nullptr, *lblNumero = nullptr, *rllEmissao = nullptr;
    Rotulo* rllMsgTipoEmissao = nullptr;
    Memo* rlmDestinatario = nullptr;
    Rotulo *RLLabel4 = nullptr, *rlCST = nullptr;
    Memo *rlmProdutoItem = nullptr, *rlmProdutoCodigo = nullptr, *rlmProdutoDescricao = nullptr,
         *rlmProdutoCFOP = nullptr, *rlmProdutoCST = nullptr, *rlmProdutoQTDE = nullptr,
         *rlmProdutoUnidade = nullptr, *rlmProdutoValor = nullptr, *rlmProdutoTotal = nullptr;
    Memo *rlmPagDesc = nullptr, *rlmPagValor = nullptr;
    Rotulo *RlbDadoPagamento = nullptr, *RlbDadoNumero = nullptr, *RlbDadoValorOriginal = nullptr,
           *RlbDadoValorDesconto = nullptr, *RlbDadoValorLiquido = nullptr;
    Rotulo *legNumero = nullptr, *legValor = nullptr, *legLiquido = nullptr;
    // Three parallel arrays: index i is the same printed row in each. montar() creates all
    // kMaxDuplicatas slots, so filling never has to add a control.
    Rotulo* rllFatNum[kMaxDuplicatas] = {};
    Rotulo* rllFatData[kMaxDuplicatas] = {};
    Rotulo* rllFatValor[kMaxDuplicatas] = {};
    Rotulo *rllTributos = nullptr, *rllValorTotalNotaFiscal = nullptr;
    Memo* rlmDadosAdicionais = nullptr;
};

TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado(TMcNFeDANFeRL& componente, const TNFe& documento)
    : TfrlDANFeRL(componente, documento), m_c(std::make_unique<Campos>()) {
    ConfigPagina& p = m_relatorio->pagina();
    p.definirPersonalizado(90, 500);
    // A strip has no fixed length: the page grows with the number of items and with the texts that
    // wrap.
    p.alturaIlimitada = true;
    m_relatorio->setFonte(danfe::TimesRL(8));
    // The margins have to be set before montar(), because it reads the usable width once and
    // derives the column edges and box widths from it.
    TDFeReportFortes::AjustarMargem(*m_relatorio, FComponente);
    montar();
    // The fill is deferred to the start of printing, and construction leaves the variable texts
    // empty. The callback captures this, so the form must still be alive when its report prints.
    m_relatorio->antesImprimirRelatorio = [this](Relatorio&, bool&) { RLNFeBeforePrint(); };
}

// Defined here and not in the class because the unique_ptr needs the complete Campos to destroy
// it, and Campos is complete only in this source.
TfrlDANFeRLSimplificado::~TfrlDANFeRLSimplificado() = default;

// ---------------------------------------------------------------- shared texts

QString TfrlDANFeRLSimplificado::TextoEndereco(const TEndereco& e) {
    // Joins the address into one line, skipping an absent complement or district and a number
    // given as "0". For example street "Rua A", number "10", no complement, district "Centro",
    // city "Recife" and state "PE" give "Rua A, 10, Centro, Recife/ PE".
    QString t = e.xLgr;
    if (e.nro != u"0")
        t += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty())
        t += QStringLiteral(", ") + e.xCpl;
    if (!e.xBairro.isEmpty())
        t += QStringLiteral(", ") + e.xBairro;
    return t + QStringLiteral(", ") + e.xMun + QStringLiteral("/ ") + e.UF;
}

QString TfrlDANFeRLSimplificado::TextoEmitente(const TMcNFeDANFeRL& k, const TNFe& n) {
    // Three lines joined by line breaks: name, address, then the tax registrations. The component
    // picks the name from the registered and trade names, so that setting needs no handling here.
    return QStringList{k.TextoNomeEmitente(n.Emit.xNome, n.Emit.xFant), TextoEndereco(n.Emit.EnderEmit),
                       QStringLiteral("CNPJ: ") + ::danfe::FormatarCNPJouCPF(n.Emit.CNPJCPF) +
                           QStringLiteral(" IE: ") + n.Emit.IE}
        .join(u'\n');
}

QString TfrlDANFeRLSimplificado::TextoDestinatario(const TNFe& n) {
    return QStringList{n.Dest.xNome, TextoEndereco(n.Dest.EnderDest),
                       QStringLiteral("CPF/CNPJ: ") + ::danfe::FormatarCNPJouCPF(n.Dest.CNPJCPF) +
                           QStringLiteral(" IE: ") + n.Dest.IE}
        .join(u'\n');
}

QString TfrlDANFeRLSimplificado::MensagemTipoEmissao(const TMcNFeDANFeRL& k, const TNFe& n) {
    // Each later test overwrites the text set by an earlier one, so the order of the tests is the
    // order of precedence, lowest first. A test-environment note with status 100 keeps the test
    // warning, while the same note with status 101 shows "NF-e CANCELADA". Moving a test changes
    // which message wins.
    QString msg;
    if (n.Ide.tpAmb == TMcTipoAmbiente::taHomologacao)
        msg = QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL");
    const int cStat = n.procNFe.cStat;
    // Without a protocol status the whole group is skipped, so the component's Cancelada flag has
    // no effect on a note that carries no answer from the authority.
    if (cStat > 0) {
        if (k.Cancelada || Cancelamento(cStat))
            msg = QStringLiteral("NF-e CANCELADA");
        if (cStat == 110)
            msg = QStringLiteral("NF-e DENEGADA");
        // The codes that already have a fixed text, and 100, which needs none, are excluded here.
        // Without that the authority's own reason would replace the cancelled and denied notices.
        if (cStat != 100 && cStat != 110 && !Cancelamento(cStat))
            msg = n.procNFe.xMotivo;
    }
    if (n.Ide.tpEmis == TMcTipoEmissao::teContingencia || n.Ide.tpEmis == TMcTipoEmissao::teFSDA)
        msg = QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos");
    return msg;
}

QString TfrlDANFeRLSimplificado::TituloProtocolo(const TNFe& n, const QString& desenho) {
    // The status decides the title for normal and SCAN issue; other kinds of issue keep the
    // caption passed by the caller. An unrecognised status falls through to that same caption, so
    // the result is empty only if the caller passes an empty one.
    if (n.Ide.tpEmis != TMcTipoEmissao::teNormal && n.Ide.tpEmis != TMcTipoEmissao::teSCAN)
        return desenho;
    const int cStat = n.procNFe.cStat;
    if (cStat == 100)
        return QStringLiteral("Protocolo de Autorização");
    if (Cancelamento(cStat))
        return QStringLiteral("Protocolo de Homologação de Cancelamento");
    if (cStat == 110)
        return QStringLiteral("Protocolo de Denegação de Uso");
    return desenho;
}

QString TfrlDANFeRLSimplificado::TextoProtocolo(const TMcNFeDANFeRL& k, const TNFe& n) {
    // A protocol text set on the component replaces the whole line, date included. Otherwise the
    // line is built from the note's own protocol.
    if (!k.Protocolo.isEmpty())
        return k.Protocolo;
    const TDateTime d = TMcDFeDANFeReport::AutorizacaoNoFusoDaEmissao(n);
    // The date is tested before it is formatted, so a note with no authorization time prints the
    // protocol number followed by a blank, not a meaningless date.
    return n.procNFe.nProt + u' ' +
           (DataVazia(d) ? QString()
                         : DateTimeToQDateTime(d).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

QString TfrlDANFeRLSimplificado::TextoTipoEmissao(const TNFe& n) {
    // Tests the same two kinds of issue as the end of MensagemTipoEmissao, so the heading and the
    // contingency notice appear together. A change to one list belongs in the other too.
    return n.Ide.tpEmis == TMcTipoEmissao::teContingencia || n.Ide.tpEmis == TMcTipoEmissao::teFSDA
               ? QStringLiteral("CONTINGENCIA FS-DA")
               : QStringLiteral("EMISSÃO NORMAL");
}

QString TfrlDANFeRLSimplificado::TextoNumero(const TMcNFeDANFeRL& k, const TNFe& n) {
    return QStringLiteral("Número: ") + NumeroDocumento(n.Ide.nNF, k.FormatarNumeroDocumento) +
           QStringLiteral(" - Série: ") + PadLeft(QString::number(n.Ide.serie), 3);
}

QString TfrlDANFeRLSimplificado::TextoEmissao(const TNFe& n) {
    return QStringLiteral("Emissão: ") +
           DateTimeToQDateTime(n.Ide.dEmi).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString TfrlDANFeRLSimplificado::TextoTributos(const TNFe& n) {
    const double vNF = n.Total.ICMSTot.vNF.toDouble();
    const double trib = n.Total.ICMSTot.vTotTrib.toDouble();
    // The share of the taxes in the note's total, in percent: taxes of 30 on a total of 200 give
    // 30 / 200 * 100 = 15. A total of zero gives 0 and avoids the division.
    const double p = vNF > 0 ? trib / vNF * 100 : 0;
    return QStringLiteral("Valor aprox. dos tributos: ") + Valor(trib) + u'(' + Valor(p) +
           QStringLiteral("%)(Fonte: IBPT)");
}

QString TfrlDANFeRLSimplificado::TextoSituacaoItem(const TNFe& n, int item) {
    const TICMS& icms = n.Det[item]->Imposto.ICMS;
    // Regimes 1 and 4 classify the item by CSOSN, the others by CST, and the origin digit goes in
    // front of either. Origin 0 with CSOSN 102 reads "0102"; origin 0 with CST 00 reads "000". The
    // item must be a valid zero-based index, as it is not checked here.
    const bool simples = n.Emit.CRT == TpcnCRT::crt1 || n.Emit.CRT == TpcnCRT::crt4;
    return OrigToStr(icms.orig) + (simples ? CSOSNIcmsToString(icms.CSOSN) : CSTICMSToStr(icms.CST));
}

// Band height for that many rows before any row is stretched. One row gives max(22, 36) = 36, two
// give max(44, 48) = 48 and three give max(66, 60) = 66, so the drawn proportion takes over from
// the third row. The 24 is where the first row starts in montar().
double TfrlDANFeRLSimplificado::AlturaDuplicatas(int linhas) {
    // n × 22 as drawn; never less than the heading, the captions and the rows need, so one or two
    // duplicatas are not cut off.
    return std::max(linhas * 22.0, 24.0 + 12.0 * linhas);
}

// ---------------------------------------------------------------- building the bands

void TfrlDANFeRLSimplificado::montar() {
    // Creates every band once, in the order they read down the strip. Controls whose text depends
    // on the note are kept in Campos and left for the fill methods; fixed captions are written
    // here and, where nothing changes them later, not kept.
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    // Every full-width, half, third or fifth box below is derived from this width. The fixed item
    // columns also depend on it, since the last one takes what is left of it.
    const double w = r.larguraUtil();
    const QFont fTitulo = danfe::TimesRL(10, true);
    const QFont fItem = danfe::TimesRL(8);
    const QFont fChave = danfe::TimesRL(7);
    const auto regraTopo = [](Banda* b) { b->bordas().topo = true; };

    // --- key, barcode and protocol (first page only)
    Banda* k = c.rlb01_Chave = r.adicionarBanda(TipoBanda::Titulo, 110, QStringLiteral("rlb01_Chave"));
    k->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    // The controls of this band are given a height but no position, so their order of creation
    // matters. The heights 16 + 40 + 11 + 11 + 12 + 12 make 102, which fits the band's 110.
    c.RLLabel17 = danfe::Topo<Rotulo>(k, QStringLiteral("RLLabel17"), 16);
    c.RLLabel17->setTexto(QStringLiteral("DANFE Simplificado da NF-e"));
    c.RLLabel17->setFonte(fTitulo);
    c.RLLabel17->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.RLBarcode1 = danfe::Topo<CodigoBarras>(k, QStringLiteral("RLBarcode1"), 40);
    c.RLBarcode1->setTipo(TipoBarras::Code128);
    Rotulo* cap = danfe::Topo<Rotulo>(k, {}, 11);
    cap->setTexto(QStringLiteral("CHAVE DE ACESSO"));
    cap->setFonte(danfe::TimesRL(7, true));
    cap->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.rllChave = danfe::Topo<Rotulo>(k, QStringLiteral("rllChave"), 11);
    c.rllChave->setFonte(fChave);
    c.rllChave->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.rllDescricao = danfe::Topo<Rotulo>(k, QStringLiteral("rllDescricao"), 12);
    c.rllDescricao->setTexto(QStringLiteral("Protocolo de Autorização:"));
    c.rllDescricao->setFonte(danfe::TimesRL(8, true));
    c.rllDescricao->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.rllProtocolo = danfe::Topo<Rotulo>(k, QStringLiteral("rllProtocolo"), 12);
    c.rllProtocolo->setFonte(fItem);
    c.rllProtocolo->setAlinhamentoTexto(AlinhamentoTexto::Centro);

    // --- issuer
    Banda* e = c.rlb02_Emitente = r.adicionarBanda(TipoBanda::Titulo, 110, QStringLiteral("rlb02_Emitente"));
    regraTopo(e);
    c.rliLogo = e->adicionar<Imagem>(QStringLiteral("rliLogo"));
    // The logo box ends at 4 + 56 = 60 and the issuer's text starts at 64. RLNFeBeforePrint moves
    // the text when the logo is expanded or cannot be loaded, so these are just the starting
    // positions.
    c.rliLogo->setGeometria(0, 4, w, 56);
    c.rliLogo->setEsticar(true);
    c.rliLogo->setProporcional(true);
    c.rliLogo->setCentralizar(true);
    c.rlmEmitente = memo(e, QStringLiteral("rlmEmitente"), 0, 64, w, 40, fItem, AlinhamentoTexto::Centro);

    // --- general data
    Banda* g = r.adicionarBanda(TipoBanda::CabecalhoColuna, 44, QStringLiteral("rlb03_DadosGerais"));
    regraTopo(g);
    c.rllTipoEmissao = danfe::RotuloRL(g, QStringLiteral("rllTipoEmissao"), QStringLiteral("EMISSÃO NORMAL"),
                                       0, 2, w / 2, 14, fTitulo);
    // The frame and the direction digit share one geometry, which puts the centred digit inside
    // the square. Move or resize both together.
    Desenho* caixa = g->adicionar<Desenho>();
    caixa->setForma(FormaDesenho::Retangulo);
    caixa->setGeometria(w / 2 + 2, 2, 14, 14);
    c.rllEntradaSaida = danfe::RotuloRL(g, QStringLiteral("rllEntradaSaida"), {}, w / 2 + 2, 2, 14, 14,
                                        fTitulo, AlinhamentoTexto::Centro);
    // Starts 4 past the right edge of the square, at w / 2 + 16, and runs exactly to the right
    // margin.
    danfe::RotuloRL(g, {}, QStringLiteral("0 - ENTRADA / 1 - SAÍDA"), w / 2 + 20, 4, w / 2 - 20, 11, fChave);
    c.lblNumero = danfe::RotuloRL(g, QStringLiteral("lblNumero"), {}, 0, 17, w, 12, fItem);
    c.rllEmissao = danfe::RotuloRL(g, QStringLiteral("rllEmissao"), {}, 0, 30, w, 12, fItem);

    // --- recipient
    Banda* d = r.adicionarBanda(TipoBanda::CabecalhoColuna, 40, QStringLiteral("rlb04_Destinatario"));
    regraTopo(d);
    danfe::Topo<Rotulo>(d, QStringLiteral("RLLabel1"), 14)->setTexto(QStringLiteral("DESTINATÁRIO"));
    // The chained call above ends in setTexto, so the label is fetched again by its name to set
    // the font. Renaming it means changing both lines.
    d->controle<Rotulo>(QStringLiteral("RLLabel1"))->setFonte(fTitulo);
    c.rllMsgTipoEmissao = danfe::Topo<Rotulo>(d, QStringLiteral("rllMsgTipoEmissao"), 13);
    c.rllMsgTipoEmissao->setFonte(danfe::TimesRL(8, true));
    c.rllMsgTipoEmissao->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    // the authority's reason may run to 255 characters: it takes the lines it needs
    c.rllMsgTipoEmissao->setQuebraAutomatica(true);
    c.rllMsgTipoEmissao->setCresce(true);
    c.rlmDestinatario = danfe::Topo<Memo>(d, QStringLiteral("rlmDestinatario"), 12);
    c.rlmDestinatario->setFonte(fItem);

    // --- item heading
    Banda* h = c.rlb05a_Cab_Itens =
        r.adicionarBanda(TipoBanda::CabecalhoColuna, 26, QStringLiteral("rlb05a_Cab_Itens"));
    h->bordas().topo = h->bordas().fundo = true;
    // The heading is two fixed lines, at 1 and at 13, each 12 high, which end at 25 inside the 26.
    // It has no variable-length text, so its height stays as drawn.
    h->setCresce(false);
    danfe::RotuloRL(h, {}, QStringLiteral("Item"), 0, 1, 24, 12, fItem);
    danfe::RotuloRL(h, QStringLiteral("rllCodigo"), QStringLiteral("Codigo"), 26, 1, 54, 12, fItem);
    c.RLLabel4 = danfe::RotuloRL(h, QStringLiteral("RLLabel4"), QStringLiteral("Descrição do Produto"), 82, 1,
                                 w - 82, 12, fItem);
    // Second line: CFOP, CST, quantity, unit, unit value and item value.
    const double xs[7] = {0, 34, 66, 126, 158, 226, w};
    // Turns the seven edges into six columns as a start and a width: column 2 starts at 66 and is
    // 126 - 66 = 60 wide. The heading and the item rows both use these edges, which keeps captions
    // and values aligned; the last column needs a usable width above 226.
    const auto coluna = [&](int i) { return std::pair<double, double>{xs[i], xs[i + 1] - xs[i]}; };
    danfe::RotuloRL(h, QStringLiteral("rlcfop"), QStringLiteral("Cfop"), xs[0], 13, coluna(0).second, 12,
                    fItem);
    c.rlCST = danfe::RotuloRL(h, QStringLiteral("rlCST"), QStringLiteral("Cst"), xs[1], 13, coluna(1).second,
                              12, fItem);
    danfe::RotuloRL(h, {}, QStringLiteral("Qtd"), xs[2], 13, coluna(2).second, 12, fItem,
                    AlinhamentoTexto::Direita);
    // Quantity is right-aligned against the edge at 126 and the unit is left-aligned from it, so
    // without this gap of 3 the two would touch. Taking 3 off the width keeps the right edge at
    // 158.
    danfe::RotuloRL(h, {}, QStringLiteral("Und"), xs[3] + 3, 13, coluna(3).second - 3, 12, fItem);
    danfe::RotuloRL(h, {}, QStringLiteral("V.Unit. (R$)"), xs[4], 13, coluna(4).second, 12, fItem,
                    AlinhamentoTexto::Direita);
    danfe::RotuloRL(h, {}, QStringLiteral("V.Item (R$)"), xs[5], 13, coluna(5).second, 12, fItem,
                    AlinhamentoTexto::Direita);

    // --- items: two lines each
    c.subItens = r.adicionarSubDetalhe(QStringLiteral("subItens"));
    // Records count from 1 and the note's items from 0, hence the subtraction. Returning false
    // ends the detail: with three items, record 4 stops it, and a note without items stops at
    // record 1. FItemAtual is out of range on that last call, so nothing may use it as an index
    // then.
    c.subItens->aoLerRegistro = [this](int registro) {
        FItemAtual = registro - 1;
        return registro <= FDocumento.Det.Count();
    };
    Banda* i1 = c.subItens->adicionarBanda(TipoBanda::Detalhe, 13, QStringLiteral("rlb05b_Desc_Itens"));
    // This hook fills the controls of both item bands, so the band that carries it has to print
    // before the continuation band. Otherwise the second line would still show the previous item.
    i1->antesImprimir = [this](Banda&, bool&) { PreencherItem(); };
    c.rlmProdutoItem = memo(i1, QStringLiteral("rlmProdutoItem"), 0, 0, 24, 12, fItem);
    c.rlmProdutoCodigo = memo(i1, QStringLiteral("rlmProdutoCodigo"), 26, 0, 54, 12, fItem);
    c.rlmProdutoDescricao = memo(i1, QStringLiteral("rlmProdutoDescricao"), 82, 0, w - 82, 12, fItem);
    Banda* i2 = c.subItens->adicionarBanda(TipoBanda::Detalhe, 14, QStringLiteral("rlb05b_Desc_Itens_Cont"));
    i2->bordas().fundo = true;
    // The dotted rule sits under the second line, so it separates items and not the two lines of
    // one item.
    i2->bordas().estilo = Qt::DotLine;
    c.rlmProdutoCFOP = memo(i2, QStringLiteral("rlmProdutoCFOP"), xs[0], 0, coluna(0).second, 12, fItem);
    c.rlmProdutoCST = memo(i2, QStringLiteral("rlmProdutoCST"), xs[1], 0, coluna(1).second, 12, fItem);
    c.rlmProdutoQTDE = memo(i2, QStringLiteral("rlmProdutoQTDE"), xs[2], 0, coluna(2).second, 12, fItem,
                            AlinhamentoTexto::Direita);
    c.rlmProdutoUnidade =
        memo(i2, QStringLiteral("rlmProdutoUnidade"), xs[3] + 3, 0, coluna(3).second - 3, 12, fItem);
    c.rlmProdutoValor = memo(i2, QStringLiteral("rlmProdutoValor"), xs[4], 0, coluna(4).second, 12, fItem,
                             AlinhamentoTexto::Direita);
    c.rlmProdutoTotal = memo(i2, QStringLiteral("rlmProdutoTotal"), xs[5], 0, coluna(5).second, 12, fItem,
                             AlinhamentoTexto::Direita);

    // --- totals
    Banda* t = c.rlb06a_Totais = r.adicionarBanda(TipoBanda::Resumo, 42, QStringLiteral("rlb06a_Totais"));
    t->bordas().fundo = true;
    // Captions and values are two separate memos matched line by line. They need the same top,
    // height and font, or a caption would drift away from its amount.
    c.rlmPagDesc = memo(t, QStringLiteral("rlmPagDesc"), 0, 2, w / 2, 38, danfe::TimesRL(10));
    c.rlmPagValor = memo(t, QStringLiteral("rlmPagValor"), w / 2, 2, w / 2, 38, danfe::TimesRL(10),
                         AlinhamentoTexto::Direita);

    // --- invoice
    Banda* f = c.rlbFaturaReal = r.adicionarBanda(TipoBanda::Resumo, 38, QStringLiteral("rlbFaturaReal"));
    f->bordas().fundo = true;
    danfe::RotuloRL(f, {}, QStringLiteral("FATURA"), 0, 0, w, 12, danfe::TimesRL(8, true));
    // Five equal columns: payment, number, original value, discount and net value. Captions and
    // data use the same multiples of this width.
    const double q = w / 5;
    danfe::RotuloRL(f, {}, QStringLiteral("PAGAMENTO"), 0, 12, q, 10, fChave);
    c.legNumero = danfe::RotuloRL(f, {}, QStringLiteral("NÚMERO"), q, 12, q, 10, fChave);
    c.legValor =
        danfe::RotuloRL(f, {}, QStringLiteral("Valor"), 2 * q, 12, q, 10, fChave, AlinhamentoTexto::Direita);
    danfe::RotuloRL(f, QStringLiteral("legDesconto"), QStringLiteral("Desconto"), 3 * q, 12, q, 10, fChave,
                    AlinhamentoTexto::Direita);
    c.legLiquido = danfe::RotuloRL(f, {}, QStringLiteral("Valor Liquido"), 4 * q, 12, q, 10, fChave,
                                   AlinhamentoTexto::Direita);
    c.RlbDadoPagamento = danfe::RotuloRL(f, QStringLiteral("RlbDadoPagamento"), {}, 0, 23, q, 12, fChave);
    c.RlbDadoNumero = danfe::RotuloRL(f, QStringLiteral("RlbDadoNumero"), {}, q, 23, q, 12, fChave);
    c.RlbDadoValorOriginal = danfe::RotuloRL(f, QStringLiteral("RlbDadoValorOriginal"), {}, 2 * q, 23, q, 12,
                                             fChave, AlinhamentoTexto::Direita);
    c.RlbDadoValorDesconto = danfe::RotuloRL(f, QStringLiteral("RlbDadoValorDesconto"), {}, 3 * q, 23, q, 12,
                                             fChave, AlinhamentoTexto::Direita);
    c.RlbDadoValorLiquido = danfe::RotuloRL(f, QStringLiteral("RlbDadoValorLiquido"), {}, 4 * q, 23, q, 12,
                                            fChave, AlinhamentoTexto::Direita);
    // The amounts shrink until the largest the layout allows fits whole; the invoice's number, a text as long
    // as the layout allows, takes more lines and the band grows with it.
    danfe::CaberNaCaixa(c.RlbDadoPagamento);
    danfe::CaberNaCaixa(c.RlbDadoNumero);
    c.RlbDadoNumero->setCresce(true);
    f->setCresce(true);
    for (Rotulo* x : {c.RlbDadoValorOriginal, c.RlbDadoValorDesconto, c.RlbDadoValorLiquido})
        danfe::CaberNaCaixa(x, danfe::kFonteMinimaValorEstreito);

    // --- duplicatas
    Banda* u = c.rlbFatura =
        r.adicionarBanda(TipoBanda::Resumo, AlturaDuplicatas(kMaxDuplicatas), QStringLiteral("rlbFatura"));
    // PreencherDuplicatas works out the exact height from the rows in use, so the band must not
    // grow on its own. The height given at creation covers every slot.
    u->setCresce(false);
    danfe::RotuloRL(u, {}, QStringLiteral("DUPLICATAS"), 0, 0, w, 12, danfe::TimesRL(8, true));
    danfe::RotuloRL(u, {}, QStringLiteral("Nº DUPLICATA"), 0, 12, w / 3, 10, fChave);
    danfe::RotuloRL(u, {}, QStringLiteral("VENC."), w / 3, 12, w / 3, 10, fChave, AlinhamentoTexto::Centro);
    danfe::RotuloRL(u, {}, QStringLiteral("VALOR"), 2 * w / 3, 12, w / 3, 10, fChave,
                    AlinhamentoTexto::Direita);
    for (int i = 0; i < kMaxDuplicatas; ++i) {
        // Rows start below the title and captions, at 24, and repeat every 12 with cells 11 high.
        // PreencherDuplicatas repeats this formula when it repositions the rows, so the figures
        // must change in both places. The control names count from 1 while the arrays count from
        // 0.
        const double y = 24 + 12.0 * i;
        c.rllFatNum[i] =
            danfe::RotuloRL(u, QStringLiteral("rllFatNum%1").arg(i + 1), {}, 0, y, w / 3, 11, fChave);
        c.rllFatData[i] = danfe::RotuloRL(u, QStringLiteral("rllFatData%1").arg(i + 1), {}, w / 3, y, w / 3,
                                          11, fChave, AlinhamentoTexto::Centro);
        c.rllFatValor[i] = danfe::RotuloRL(u, QStringLiteral("rllFatValor%1").arg(i + 1), {}, 2 * w / 3, y,
                                           w / 3, 11, fChave, AlinhamentoTexto::Direita);
    }
    for (int i = 0; i < kMaxDuplicatas; ++i)
        for (Rotulo* x : {c.rllFatNum[i], c.rllFatData[i], c.rllFatValor[i]})
            danfe::CaberNaCaixa(x);

    // --- approximate taxes, label total, additional data
    Banda* x = c.rlb06b_Tributos = r.adicionarBanda(TipoBanda::Resumo, 14, QStringLiteral("rlb06b_Tributos"));
    regraTopo(x);
    c.rllTributos = danfe::RotuloRL(x, QStringLiteral("rllTributos"), {}, 0, 1, w, 12, fItem);
    // The line holds an amount and a percentage in a single 12-high row, so its type may shrink to
    // fit the width instead of wrapping.
    c.rllTributos->setReduzirFonte(true, 5);
    Banda* te = c.rlb06a_Totais_Etiqueta =
        r.adicionarBanda(TipoBanda::Resumo, 16, QStringLiteral("rlb06a_Totais_Etiqueta"));
    regraTopo(te);
    danfe::RotuloRL(te, {}, QStringLiteral("VALOR TOTAL DA NOTA FISCAL:"), 0, 2, w * 0.65, 13, fTitulo);
    c.rllValorTotalNotaFiscal = danfe::RotuloRL(te, QStringLiteral("rllValorTotalNotaFiscal"), {}, w * 0.65,
                                                2, w * 0.35, 13, fTitulo, AlinhamentoTexto::Direita);
    Banda* a = c.RLBand1 = r.adicionarBanda(TipoBanda::Resumo, 30, QStringLiteral("RLBand1"));
    regraTopo(a);
    c.rlmDadosAdicionais = memo(a, QStringLiteral("rlmDadosAdicionais"), 0, 2, w, 26, fItem);

    // --- the closing rule
    Banda* l = c.rlb05c_Lin_Itens =
        r.adicionarBanda(TipoBanda::RodapePagina, 3, QStringLiteral("rlb05c_Lin_Itens"));
    // The band has no controls; its top border is the closing line.
    l->bordas().topo = true;
}

// ---------------------------------------------------------------- events

void TfrlDANFeRLSimplificado::RLNFeBeforePrint() {
    // Fills what belongs to the note as a whole and settles the geometry before the first band
    // prints. The item rows are left to PreencherItem, which runs once per record.
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const TNFe& n = FDocumento;
    FQtdeItens = n.Det.Count();
    m_relatorio->setTitulo(QStringLiteral("NF-e: ") + NumeroDocumento(n.Ide.nNF, k.FormatarNumeroDocumento));
    // Applied again ahead of the width read below, so the description column is measured against
    // the margins in force for this printing.
    TDFeReportFortes::AjustarMargem(*m_relatorio, k);

    // Item columns: the code as wide as the setting, the description right after it.
    c.rlmProdutoCodigo->setLargura(k.LarguraCodProd);
    // The description starts 2 past the code: a code width of 54 gives 26 + 54 + 2 = 82, the
    // position drawn in montar(), and 80 gives 108. The floor of 20 keeps a usable width if the
    // setting takes up nearly the whole line. The heading label is moved by the same amounts to
    // stay above its column.
    const double inicio = c.rlmProdutoCodigo->esquerda() + k.LarguraCodProd + 2;
    const double w = m_relatorio->larguraUtil();
    c.rlmProdutoDescricao->setEsquerda(inicio);
    c.rlmProdutoDescricao->setLargura(std::max(20.0, w - inicio));
    c.RLLabel4->setEsquerda(inicio);
    c.RLLabel4->setLargura(std::max(20.0, w - inicio));

    // A label leaves out the item heading, the items, the itemised totals, the taxes and the
    // closing line, and shows the single total instead. The invoice and duplicatas bands make the
    // same test in their own fill methods, so a new band has to choose its side explicitly.
    const bool etiqueta = k.Etiqueta;
    c.RLLabel17->setTexto(etiqueta ? QStringLiteral("DANFE Simplificado - Etiqueta")
                                   : QStringLiteral("DANFE Simplificado da NF-e"));
    c.rlb06a_Totais->setVisivel(!etiqueta);
    c.rlb06a_Totais_Etiqueta->setVisivel(etiqueta);
    c.rlb05a_Cab_Itens->setVisivel(!etiqueta);
    for (const auto& b : c.subItens->bandas())
        b->setVisivel(!etiqueta);
    c.rlb05c_Lin_Itens->setVisivel(!etiqueta);
    c.rlb06b_Tributos->setVisivel(!etiqueta);
    // The same regime test as TextoSituacaoItem, so the caption matches the kind of code printed
    // under it.
    const bool simples = n.Emit.CRT == TpcnCRT::crt1 || n.Emit.CRT == TpcnCRT::crt4;
    c.rlCST->setTexto(simples ? QStringLiteral("Csosn/Cst") : QStringLiteral("Cst"));
    PreencherFatura();
    PreencherDuplicatas();

    // Key
    c.RLBarcode1->setDados(util::TextoId(n.infNFe.ID));
    c.rllChave->setTexto(FormatarChaveAcesso(n.infNFe.ID));
    // The drawn caption is passed in as the fallback, so it survives when neither the kind of
    // issue nor the status calls for another title.
    c.rllDescricao->setTexto(TituloProtocolo(n, QStringLiteral("Protocolo de Autorização:")));
    c.rllProtocolo->setTexto(TextoProtocolo(k, n));

    // Issuer
    if (k.ExpandeLogoMarca) {
        // The order matters here: AjustarLogo may change the box, so the issuer's text is placed
        // afterwards from the resulting top and height. If the box stays as set, the text goes to
        // 13 + 108 + 3 = 124 in a band of 188.
        c.rliLogo->setGeometria(2, 13, 284, 108);
        TDFeReportFortes::AjustarLogo(*c.rliLogo, k.ExpandeLogoMarcaConfig);
        c.rlb02_Emitente->setAltura(188);
        c.rlmEmitente->setTopo(c.rliLogo->topo() + c.rliLogo->altura() + 3);
    }
    // Comes after the expanded layout so that it can undo it. Without a logo the issuer's text
    // moves up to the logo's top and the band shrinks to 80, leaving no blank space.
    if (!TDFeReportFortes::CarregarLogo(*c.rliLogo, k.Logo)) {
        c.rlb02_Emitente->setAltura(80);
        c.rlmEmitente->setTopo(c.rliLogo->topo());
    }
    c.rlmEmitente->setTexto(TextoEmitente(k, n));

    // General data
    c.rllTipoEmissao->setTexto(TextoTipoEmissao(n));
    // The digit follows the legend printed beside the box: 1 for an outgoing note, 0 for anything
    // else.
    c.rllEntradaSaida->setTexto(n.Ide.tpNF == TTipoNFe::tnSaida ? QStringLiteral("1") : QStringLiteral("0"));
    c.lblNumero->setTexto(TextoNumero(k, n));
    c.rllEmissao->setTexto(TextoEmissao(n));

    // Recipient
    c.rlmDestinatario->setTexto(TextoDestinatario(n));
    // The message is empty for an authorized note of normal issue in production that is not
    // flagged as cancelled, so the label is handed over to be shown only when it has text.
    danfe::MostrarSeTiver(c.rllMsgTipoEmissao, MensagemTipoEmissao(k, n));

    // Totals, taxes, additional data
    c.rlmPagDesc->setTexto(QStringList{QStringLiteral("Qtde Total de Itens"), QStringLiteral("Desconto"),
                                       QStringLiteral("Valor Total")}
                               .join(u'\n'));
    // The values follow the order of the captions set just above: item count, discount, total. A
    // line added to one list needs its counterpart at the same place in the other.
    c.rlmPagValor->setTexto(
        QStringList{QString::number(n.Det.Count()), Valor(n.Total.ICMSTot.vDesc), Valor(n.Total.ICMSTot.vNF)}
            .join(u'\n'));
    c.rllValorTotalNotaFiscal->setTexto(Valor(n.Total.ICMSTot.vNF));
    c.rllTributos->setTexto(TextoTributos(n));
    // on a label the additional data keeps its designed box; on the strip it grows with its text
    c.rlmDadosAdicionais->setCresce(!k.Etiqueta);
    c.rlmDadosAdicionais->setAlinhamentoTexto(AlinhamentoTexto::Esquerda);
    // The heading is part of the memo's text, so it prints even when the note has no additional
    // information.
    c.rlmDadosAdicionais->setTexto(QStringLiteral("Informações Adicionais:\n") + n.InfAdic.infCpl);
}

void TfrlDANFeRLSimplificado::PreencherFatura() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const TNFe& n = FDocumento;
    const TFat& fat = n.Cobr.Fat;
    // Starts from the settings, and the branches below can only narrow it: no kind of payment
    // brings the band back on a label or when the setting is off.
    bool mostrar = k.ExibeCampoFatura && !k.Etiqueta;
    // From layout 4 on the band depends on an invoice number. Earlier layouts carry a payment
    // indicator, and cash or term is worth printing without an invoice, so there the number is
    // required just for the remaining kinds.
    if (n.infNFe.versao >= 4) {
        c.RlbDadoPagamento->setTexto(QStringLiteral("Fatura"));
        mostrar = mostrar && !fat.nFat.isEmpty();
    } else {
        switch (n.Ide.indPag) {
        case TpcnIndicadorPagamento::ipVista:
            c.RlbDadoPagamento->setTexto(QStringLiteral("PAGAMENTO A VISTA"));
            break;
        case TpcnIndicadorPagamento::ipPrazo:
            c.RlbDadoPagamento->setTexto(QStringLiteral("PAGAMENTO A PRAZO"));
            break;
        default:
            c.RlbDadoPagamento->setTexto(QStringLiteral("OUTROS"));
            mostrar = mostrar && !fat.nFat.isEmpty();
            break;
        }
    }
    c.rlbFaturaReal->setVisivel(mostrar);
    // Without an invoice number the captions and amounts handled here are blanked. An older cash
    // sale then shows "PAGAMENTO A VISTA" without a row of zero values that would look like a real
    // invoice.
    const bool comFatura = !fat.nFat.isEmpty();
    c.legNumero->setTexto(comFatura ? QStringLiteral("NÚMERO") : QString());
    c.legValor->setTexto(comFatura ? QStringLiteral("Valor") : QString());
    c.legLiquido->setTexto(comFatura ? QStringLiteral("Valor Liquido") : QString());
    c.RlbDadoNumero->setTexto(comFatura ? fat.nFat : QString());
    c.RlbDadoValorOriginal->setTexto(comFatura ? Valor(fat.vOrig) : QString());
    c.RlbDadoValorDesconto->setTexto(comFatura ? Valor(fat.vDesc) : QString());
    c.RlbDadoValorLiquido->setTexto(comFatura ? Valor(fat.vLiq) : QString());
}

void TfrlDANFeRLSimplificado::PreencherDuplicatas() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const TDupCollection& dups = FDocumento.Cobr.Dup;
    c.rlbFatura->setVisivel(dups.Count() > 0 && !k.Etiqueta && k.ExibeCampoDuplicata);
    // Every slot is cleared first, so the ones beyond the note's count stay blank and nothing
    // remains from an earlier fill.
    for (int i = 0; i < kMaxDuplicatas; ++i) {
        c.rllFatNum[i]->setTexto({});
        c.rllFatData[i]->setTexto({});
        c.rllFatValor[i]->setTexto({});
    }
    // Bounded by the slots that exist, so the loops below cannot run past the arrays however many
    // duplicatas the note has.
    const int linhas = std::min(dups.Count(), kMaxDuplicatas);
    for (int i = 0; i < linhas; ++i) {
        const TDupCollectionItem& d = *dups[i];
        c.rllFatNum[i]->setTexto(d.nDup);
        c.rllFatData[i]->setTexto(DateToQDate(d.dVenc).toString(QStringLiteral("dd/MM/yyyy")));
        c.rllFatValor[i]->setTexto(Valor(d.vDup));
    }
    danfe::AutoTamanhoNaLargura(c.rllFatNum[0]);
    // Each row as high as its number needs at the smallest type (a number as long as the layout allows
    // prints whole); the band grows by what the rows take beyond one row each.
    double extra = 0;
    for (int i = 0; i < linhas; ++i) {
        Rotulo* numero = c.rllFatNum[i];
        // Measured at the smallest type the label may shrink to, so the height suffices once it
        // has shrunk. Rounding up avoids losing a fraction of the last line, and the floor of 11
        // keeps an empty or short number at the drawn height.
        const double altura =
            std::max(11.0, std::ceil(MedidorTexto::alturaTexto(numero->texto(), numero->fonteMenor(),
                                                               numero->largura(), true)));
        // The tops use what the rows above have added, so this has to come before this row's own
        // excess is counted. If the first number needs 22, it adds 11 and the second row starts at
        // 24 + 12 + 11 = 47, clear of the first, which ends at 46.
        for (Rotulo* x : {c.rllFatNum[i], c.rllFatData[i], c.rllFatValor[i]})
            x->setTopo(24 + 12.0 * i + extra);
        numero->setAltura(altura);
        extra += altura - 11;
    }
    // The base height for the rows in use plus their total excess. With two rows and an excess of
    // 11 this is 48 + 11 = 59, and the last row ends at 58.
    c.rlbFatura->setAltura(AlturaDuplicatas(linhas) + extra);
}

void TfrlDANFeRLSimplificado::PreencherItem() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const TNFe& n = FDocumento;
    // The index comes from the record callback, which has already checked it against the item
    // count for the record being printed. Calling this outside that sequence would write the wrong
    // item or read past the list.
    const int i = FItemAtual;
    const TProd& p = n.Det[i]->Prod;
    c.rlmProdutoItem->setTexto(PadLeft(QString::number(i + 1), 3));
    c.rlmProdutoCodigo->setTexto(k.TextoCodigoProduto(p.cEAN, p.cProd));
    QString descricao = p.xProd;
    const QString infAd = k.TextoInfAdProd(n, i);
    // The item's own information follows the description after a blank line, in the same memo,
    // which grows to hold it. With nothing to add, the separator and its caption are left out too.
    if (!infAd.isEmpty())
        descricao += QStringLiteral("\n\n InfAd: ") + infAd;
    c.rlmProdutoDescricao->setTexto(descricao);
    c.rlmProdutoQTDE->setTexto(k.FormatarQuantidade(p.qCom.toDouble(), true));
    c.rlmProdutoUnidade->setTexto(p.uCom);
    c.rlmProdutoValor->setTexto(k.FormatarValorUnitario(p.vUnCom));
    c.rlmProdutoTotal->setTexto(Valor(p.vProd));
    c.rlmProdutoCFOP->setTexto(p.CFOP);
    // Takes the index and not the product, because the tax situation depends on the issuer's
    // regime as well as on the item.
    c.rlmProdutoCST->setTexto(TextoSituacaoItem(n, i));
}

} // namespace nfe
