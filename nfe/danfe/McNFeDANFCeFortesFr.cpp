/*
 * Builds two reports, a sale receipt and a cancellation receipt, and fills them from the note the
 * owner currently holds. The constructor only creates bands and controls and hooks up handlers;
 * the note is read later, when those handlers run. Campos keeps the control pointers that the
 * layout methods set and the handlers use. While items and payments are walked, m_item and
 * m_pagamento carry the current index from the record callbacks to the band handlers. Each
 * report's own before-print handler resets both indexes and applies the owner's settings that the
 * bands depend on.
 */
#include "nfe/danfe/McNFeDANFCeFortesFr.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/Controles.h"
#include "platform/report/Formatacao.h"
#include "platform/report/MedidorTexto.h"
#include "platform/util/ChaveAcesso.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace nfe {

using namespace relatorio;

namespace {

const QString kHomologacao1 = QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO");
const QString kHomologacao2 = QStringLiteral("SEM VALOR FISCAL");
const QString kContingencia1 = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
const QString kContingencia2 = QStringLiteral("Pendente de Autorização");
const QString kNaoEnviada = QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ");
const QString kNaoIdentificado = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
// Marks where AjustarDescricao puts the description. A line passed to it must contain this mark:
// without it the text would not widen with the length tried, and the search would run up to its
// cap.
const QString kDescricao = QStringLiteral("%DESC%");
const double kLarguraTotalItem = 55; // the item's amount, at the right of its quantity line

using danfe::Fonte;
using danfe::MemoCentro;
using danfe::MostrarSeTiver;
using danfe::Topo;
using danfe::Valor;

// A row with a caption at the left and a right-aligned value.
struct Linha {
    // The panel is kept beside its two labels so that a handler can hide the whole row, as the
    // item bands do with their net value.
    Painel* painel;
    Rotulo* legenda;
    Rotulo* valor;
};

// Adds one caption-and-value row to a band. The value takes a fixed 90 at the right and the
// caption fills what is left of the panel. The caption's fit is worked out here, with the text
// given at layout time; a row whose caption is set later, like the payment row, starts from an
// empty one and relies on the growth switched on below.
Linha linha(Banda* b, const QString& legenda, const QString& nomeValor, double altura = 12,
            const QString& nomeLegenda = {}) {
    Linha l;
    l.painel = Topo<Painel>(b, {}, altura);
    l.valor = l.painel->adicionar<Rotulo>(nomeValor);
    l.valor->setAlinhamento(Alinhamento::Direita);
    l.valor->setLargura(90);
    l.valor->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    l.legenda = l.painel->adicionar<Rotulo>(nomeLegenda);
    l.legenda->setAlinhamento(Alinhamento::Cliente);
    l.legenda->setTexto(legenda);
    // A payment's own description may be longer than the line: smaller type, then the lines it needs, the
    // line growing with it.
    danfe::CaberNaCaixa(l.legenda);
    l.legenda->setCresce(true);
    l.painel->setCresce(true);
    return l;
}

// A dashed horizontal line in a strip 5 high, stacked with the band's other controls, so the place
// of the call among them decides where the line falls.
Desenho* regra(Banda* b) {
    Desenho* d = Topo<Desenho>(b, {}, 5);
    d->setForma(FormaDesenho::LinhaHorizontal);
    d->setCaneta(0.5, Qt::DashLine);
    return d;
}

} // namespace

// Pointers to the controls the handlers fill or resize, grouped by receipt. They are created
// through the bands and panels of the two reports, and nothing is deleted here, so they are usable
// only while those reports live. Controls whose text is fixed at layout time are not kept. The
// names ending in 1 are the copies printed beside the QR code.
struct TMcNFeDANFCeFortesFr::Campos {
    // sale receipt
    Painel* pLogo = nullptr;
    Imagem* imgLogo = nullptr;
    Painel* pCliche = nullptr;
    Memo *lNomeFantasia = nullptr, *lRazaoSocial = nullptr, *lEndereco = nullptr;
    Memo* lMsgContingencia = nullptr;
    Rotulo* lLegendaItens = nullptr;
    Banda* rlbDetItem = nullptr;
    Banda* rlbDescItem = nullptr;
    Banda* rlbFreteItem = nullptr;
    Banda* rlbOutroItem = nullptr;
    Memo *mLinhaItem = nullptr, *mLinhaTotalItem = nullptr;
    Rotulo* lTotalItem = nullptr;
    Painel* pLinhaTotalItem = nullptr;
    // Rows of the item bands. Each adjustment has its own net-value row, but the handlers show
    // just the one under the last adjustment of the item.
    Linha desconto, descontoLiquido, frete, freteLiquido, outro, outroLiquido;
    // Rows of the totals and payments. The payment row is one set of controls refilled for each
    // payment in turn.
    Linha qtdTotal, total, totalDesconto, totalFrete, totalAcrescimo, totalAPagar, pagamento, troco;
    Banda *rlbConsumidor = nullptr, *rlbQRCode = nullptr, *rlbQRLateral = nullptr;
    Memo *lTitConsulteChave = nullptr, *lURLConsulta = nullptr, *lChaveDeAcesso = nullptr;
    Memo *lConsumidor = nullptr, *lNomeConsumidor = nullptr, *lEnderecoConsumidor = nullptr,
         *lNumeroSerie = nullptr, *lProtocolo = nullptr, *lDataAutorizacao = nullptr,
         *lContingencia = nullptr;
    Memo *lCancelada = nullptr, *lMensagemFiscal = nullptr;
    QRCode* imgQRCode = nullptr;
    QRCode* imgQRCodeLateral = nullptr;
    Memo *lConsumidor1 = nullptr, *lNomeConsumidor1 = nullptr, *lEnderecoConsumidor1 = nullptr,
         *lNumeroSerie1 = nullptr, *lProtocolo1 = nullptr, *lDataAutorizacao1 = nullptr,
         *lContingencia1 = nullptr, *lMensagemFiscal1 = nullptr;
    Memo *lObservacoes = nullptr, *lTitLei12741 = nullptr;
    Rotulo* lSistema = nullptr;
    Painel* pGapEspacofinalVenda = nullptr;
    // cancellation receipt
    Memo *lNomeFantasiaCanc = nullptr, *lRazaoSocialCanc = nullptr, *lEmitCNPJ_IE_IM_Camc = nullptr,
         *lEnderecoCanc = nullptr;
    Memo *lObservacoesCanc = nullptr, *lCPF_CNPJ_ID_Canc = nullptr, *lEnderecoConsumidorCanc = nullptr;
    Memo *lMensagemFiscalCanc = nullptr, *lNumeroSerieCanc = nullptr, *lEmissaoViaCanc = nullptr,
         *lTitConsulteChaveCanc = nullptr, *lChaveDeAcessoCanc = nullptr, *lCanceladaCanc = nullptr,
         *rllFisco = nullptr;
    QRCode* imgQRCodeCanc = nullptr;
    Memo* lProtocoloCanc = nullptr;
    Rotulo* lSistemaCanc = nullptr;
    Painel* pGapEspacofinalCancelamento = nullptr;
};

// The owner is kept by reference and must outlive this object. The base font is given to both
// reports before their bands are built, and the layout methods then override it where a control
// needs another size or weight. No note has to be selected yet: the layout methods do not read it
// outside the handlers they register.
TMcNFeDANFCeFortesFr::TMcNFeDANFCeFortesFr(TMcNFeDANFCeFortes& dono)
    : m_dono(dono), m_c(std::make_unique<Campos>()),
      m_venda(std::make_unique<Relatorio>(QStringLiteral("rlVenda"))),
      m_cancelamento(std::make_unique<Relatorio>(QStringLiteral("rlCancelamento"))) {
    m_venda->setFonte(Fonte(7));
    m_cancelamento->setFonte(Fonte(7));
    montarVenda();
    montarCancelamento();
}

TMcNFeDANFCeFortesFr::~TMcNFeDANFCeFortesFr() = default;

// The owner must have a current note before any handler or PrepararDocumento runs, since the
// pointer is dereferenced directly. It is asked for on each call and not stored, so the handlers
// follow whichever note the owner holds at that moment.
const TNFe& TMcNFeDANFCeFortesFr::nfe() const {
    return *m_dono.NFeAtual();
}

// Fills the document properties of the report passed in, which may be either of the two. The
// author and the keywords come from the current note, so it has to be selected first.
void TMcNFeDANFCeFortesFr::PrepararDocumento(Relatorio& rel, const QString& titulo) const {
    InfoDocumento& d = rel.documento();
    d.titulo = titulo;
    d.autor = nfe().Emit.xNome;
    d.criador = TMcDFeReport::SistemaPadrao();
    d.assunto = QStringLiteral("DANFE NFC-e");
    d.palavrasChave = QStringLiteral("NFC-e, DANFE, ") + util::TextoId(nfe().infNFe.ID);
}

// ---------------------------------------------------------------- layout of the sale receipt

void TMcNFeDANFCeFortesFr::montarVenda() {
    // The calls below add the bands group by group: heading, items, totals with payments, and then
    // the closing bands on the report itself. Moving a call changes the order in which the bands
    // are added. Both consumer layouts are always built; preencherConsumidor later shows one and
    // hides the other.
    Relatorio& r = *m_venda;
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { rlVendaBeforePrint(); };

    SubDetalhe* cabecalho = r.adicionarSubDetalhe(QStringLiteral("rlbsCabecalho"));
    montarCliche(*cabecalho);
    montarMsgDANFCe(*cabecalho);
    montarMsgContingencia(*cabecalho);
    montarLegenda(*cabecalho);

    SubDetalhe* itens = r.adicionarSubDetalhe(QStringLiteral("rlsbDetItem"));
    // Records count from 1 and Det from 0. With 3 items, records 1 to 3 set m_item to 0, 1 and 2
    // and return true; record 4 sets it to 3 and returns false. After the last record m_item is
    // therefore past the end, and a band that prints then, such as the summary gap, must not index
    // Det with it.
    itens->aoLerRegistro = [this](int registro) {
        m_item = registro - 1;
        return registro <= nfe().Det.Count();
    };
    montarDetItem(*itens);
    montarDescItem(*itens);
    montarFreteItem(*itens);
    montarOutroItem(*itens);
    itens->adicionarBanda(TipoBanda::Resumo, 2, QStringLiteral("rlbGap"))->antesImprimir =
        [this](Banda&, bool& imprimir) { imprimir = !Resumido; };

    SubDetalhe* pagamentos = r.adicionarSubDetalhe(QStringLiteral("rlsbPagamentos"));
    // Works as for the items: record 1 gives m_pagamento 0, and the first record beyond the list
    // returns false. The change row, a summary band of this group, reads only values of the note
    // as a whole and not the current payment.
    pagamentos->aoLerRegistro = [this](int registro) {
        m_pagamento = registro - 1;
        return registro <= nfe().pag.Count();
    };
    montarTotais(*pagamentos);
    montarPagamentos(*pagamentos);

    montarChaveDeAcesso(r);
    montarConsumidor(r);
    montarMensagemFiscal(r);
    montarQRCode(r);
    montarQRLateral(r);
    montarRodape(r);
}

// The logo and the issuer's name, registry and address (rlbDadosCliche).
void TMcNFeDANFCeFortesFr::montarCliche(SubDetalhe& cabecalho) {
    Campos& c = *m_c;
    Banda* cliche = cabecalho.adicionarBanda(TipoBanda::Detalhe, 10, QStringLiteral("rlbDadosCliche"));
    // The height of 50 is provisional: preencherCliche sets the size and the alignment of the
    // logo's panel from the owner's settings before printing.
    c.pLogo = Topo<Painel>(cliche, QStringLiteral("pLogo"), 50);
    c.imgLogo = c.pLogo->adicionar<Imagem>(QStringLiteral("imgLogo"));
    c.imgLogo->setProporcional(true);
    c.imgLogo->setCentralizar(true);
    c.pCliche = Topo<Painel>(cliche, QStringLiteral("pCliche"), 10);
    c.pCliche->setCresce(true);
    c.lNomeFantasia = MemoCentro(c.pCliche, QStringLiteral("lNomeFantasia"));
    c.lNomeFantasia->setFonte(Fonte(8, true));
    c.lRazaoSocial = MemoCentro(c.pCliche, QStringLiteral("lRazaoSocial"));
    c.lEndereco = MemoCentro(c.pCliche, QStringLiteral("lEndereco"));
}

// The document's title (rlbMsgDANFe).
void TMcNFeDANFCeFortesFr::montarMsgDANFCe(SubDetalhe& cabecalho) {
    Banda* msg = cabecalho.adicionarBanda(TipoBanda::Detalhe, 10, QStringLiteral("rlbMsgDANFe"));
    regra(msg);
    MemoCentro(msg, QStringLiteral("lMsgDANFCe"),
               QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"))
        ->setFonte(Fonte(7, true));
}

// The test-environment and contingency warning (rlbMsgContingencia).
void TMcNFeDANFCeFortesFr::montarMsgContingencia(SubDetalhe& cabecalho) {
    Campos& c = *m_c;
    Banda* contingencia =
        cabecalho.adicionarBanda(TipoBanda::Detalhe, 10, QStringLiteral("rlbMsgContingencia"));
    c.lMsgContingencia = MemoCentro(contingencia, QStringLiteral("lMsgContingencia"));
    c.lMsgContingencia->setFonte(Fonte(8, true));
    // The band starts with an empty memo; its handler writes the text and decides whether the band
    // prints at all.
    contingencia->antesImprimir = [this](Banda&, bool& imprimir) { rlbMsgContingenciaBeforePrint(imprimir); };
}

// The items' column captions (rlbLegenda).
void TMcNFeDANFCeFortesFr::montarLegenda(SubDetalhe& cabecalho) {
    Campos& c = *m_c;
    Banda* legenda = cabecalho.adicionarBanda(TipoBanda::Detalhe, 12, QStringLiteral("rlbLegenda"));
    regra(legenda);
    c.lLegendaItens = Topo<Rotulo>(legenda, QStringLiteral("lLegendaItens"), 11);
    // Read once, when the layout is built, so the owner's item font must be set before this object
    // is created for the captions to use it. The item bands get theirs again before each print.
    c.lLegendaItens->setFonte(m_dono.FonteLinhaItem);
    legenda->antesImprimir = [this](Banda& b, bool& imprimir) { rlbLegendaBeforePrint(b, imprimir); };
}

// One item: its line, and its quantity and total line (rlbDetItem).
void TMcNFeDANFCeFortesFr::montarDetItem(SubDetalhe& itens) {
    Campos& c = *m_c;
    // The band holds two stacked parts: the item's line and a panel with quantity and amount. In
    // one-line mode the panel is hidden, because the first line then carries the quantity and the
    // amount as well.
    c.rlbDetItem = itens.adicionarBanda(TipoBanda::Detalhe, 10, QStringLiteral("rlbDetItem"));
    c.mLinhaItem = Topo<Memo>(c.rlbDetItem, QStringLiteral("mLinhaItem"), 9);
    c.pLinhaTotalItem = Topo<Painel>(c.rlbDetItem, {}, 9);
    c.pLinhaTotalItem->setCresce(true);
    c.lTotalItem = c.pLinhaTotalItem->adicionar<Rotulo>(QStringLiteral("lTotalItem"));
    c.lTotalItem->setAlinhamento(Alinhamento::Direita);
    c.lTotalItem->setLargura(kLarguraTotalItem);
    c.lTotalItem->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    // the amount prints whole: wider than its column, it takes room from the quantity line beside it
    c.lTotalItem->setAutoTamanho(true);
    c.mLinhaTotalItem = c.pLinhaTotalItem->adicionar<Memo>(QStringLiteral("mLinhaTotalItem"));
    // Takes the width the amount leaves free. rlbDetItemBeforePrint works out the same remainder
    // when it spreads the quantity columns, so a change to the widths here has to be matched
    // there.
    c.mLinhaTotalItem->setAlinhamento(Alinhamento::ClienteTopo);
    c.mLinhaTotalItem->setAltura(9);
    c.rlbDetItem->antesImprimir = [this](Banda&, bool& imprimir) { rlbDetItemBeforePrint(imprimir); };
}

// The item's discount and net value (rlbDescItem).
void TMcNFeDANFCeFortesFr::montarDescItem(SubDetalhe& itens) {
    Campos& c = *m_c;
    // Two rows of 12 make the height of 24. The handler cuts it to 12 when the net value is left
    // to a later band.
    c.rlbDescItem = itens.adicionarBanda(TipoBanda::Detalhe, 24, QStringLiteral("rlbDescItem"));
    c.desconto = linha(c.rlbDescItem, QStringLiteral("Desconto"), QStringLiteral("lDesconto"));
    c.descontoLiquido = linha(c.rlbDescItem, QStringLiteral("Valor Líquido"), QStringLiteral("lDescValLiq"));
    c.rlbDescItem->antesImprimir = [this](Banda& b, bool& imprimir) { rlbDescItemBeforePrint(b, imprimir); };
}

// The item's freight and net value (rlbFreteItem).
void TMcNFeDANFCeFortesFr::montarFreteItem(SubDetalhe& itens) {
    Campos& c = *m_c;
    c.rlbFreteItem = itens.adicionarBanda(TipoBanda::Detalhe, 24, QStringLiteral("rlbFreteItem"));
    c.rlbFreteItem->setFonte(Fonte(7));
    c.frete = linha(c.rlbFreteItem, QStringLiteral("Frete"), QStringLiteral("lFreteItem"));
    c.freteLiquido =
        linha(c.rlbFreteItem, QStringLiteral("Valor Líquido"), QStringLiteral("lFreteItemValLiq"));
    c.rlbFreteItem->antesImprimir = [this](Banda& b, bool& imprimir) {
        rlbFreteItemBeforePrint(b, imprimir);
    };
}

// The item's other costs and net value (rlbOutroItem).
void TMcNFeDANFCeFortesFr::montarOutroItem(SubDetalhe& itens) {
    Campos& c = *m_c;
    // The last of the three adjustment bands, so its net-value row is never hidden and its height
    // stays at 24.
    c.rlbOutroItem = itens.adicionarBanda(TipoBanda::Detalhe, 24, QStringLiteral("rlbOutroItem"));
    c.outro = linha(c.rlbOutroItem, QStringLiteral("Acréscimo"), QStringLiteral("lOutro"));
    c.outroLiquido = linha(c.rlbOutroItem, QStringLiteral("Valor Líquido"), QStringLiteral("lOutroValLiq"));
    c.rlbOutroItem->antesImprimir = [this](Banda&, bool& imprimir) { rlbOutroItemBeforePrint(imprimir); };
}

// The totals above the payments: item count and total, discounts, freight, other costs and the amount
// to pay (rlbTotal, rlbTotalDesconto, rlbTotalFrete, rlbTotalAcrescimo, rlbTotalAPagar).
void TMcNFeDANFCeFortesFr::montarTotais(SubDetalhe& pagamentos) {
    Campos& c = *m_c;
    Banda* total = pagamentos.adicionarBanda(TipoBanda::Titulo, 24, QStringLiteral("rlbTotal"));
    total->setFonte(Fonte(7, true));
    regra(total);
    c.qtdTotal = linha(total, QStringLiteral("QTD. TOTAL DE ITENS"), QStringLiteral("lQtdTotalItensVal"));
    c.total = linha(total, QStringLiteral("VALOR TOTAL R$"), QStringLiteral("lTotal"));
    total->antesImprimir = [this](Banda&, bool&) {
        const TNFe& n = nfe();
        // The count is of item lines, not of units sold, and is padded to three digits: 7 gives
        // "007", while 1200 stays whole.
        m_c->qtdTotal.valor->setTexto(QStringLiteral("%1").arg(n.Det.Count(), 3, 10, QChar(u'0')));
        // Services and goods are totalled apart in the note, so both are added: 50.00 of services
        // and 100.00 of goods give 150.00. Discounts and charges are not in this figure; they have
        // their own rows below.
        m_c->total.valor->setTexto(Valor(n.Total.ISSQNtot.vServ + n.Total.ICMSTot.vProd));
    };
    Banda* totalDesconto =
        pagamentos.adicionarBanda(TipoBanda::Titulo, 12, QStringLiteral("rlbTotalDesconto"));
    c.totalDesconto = linha(totalDesconto, QStringLiteral("Descontos R$"), QStringLiteral("lTotalDesconto"));
    // ValorDescontoTotal gives a positive amount and the minus sign is put in front as text. The
    // value is written even when the band is about to be suppressed, which does no harm because
    // imprimir is already false.
    totalDesconto->antesImprimir = [this](Banda&, bool& imprimir) {
        const double v = m_dono.ValorDescontoTotal(nfe());
        imprimir = v > 0;
        m_c->totalDesconto.valor->setTexto(u'-' + Valor(v));
    };
    Banda* totalFrete = pagamentos.adicionarBanda(TipoBanda::Titulo, 12, QStringLiteral("rlbTotalFrete"));
    c.totalFrete = linha(totalFrete, QStringLiteral("Frete R$"), QStringLiteral("lTotalFrete"));
    totalFrete->antesImprimir = [this](Banda&, bool& imprimir) {
        const Currency v = nfe().Total.ICMSTot.vFrete;
        imprimir = v > Currency();
        m_c->totalFrete.valor->setTexto(u'+' + Valor(v));
    };
    Banda* totalAcrescimo =
        pagamentos.adicionarBanda(TipoBanda::Titulo, 12, QStringLiteral("rlbTotalAcrescimo"));
    c.totalAcrescimo =
        linha(totalAcrescimo, QStringLiteral("Acréscimos R$"), QStringLiteral("lTotalAcrescimo"));
    // Insurance has no row of its own and is added to the other costs: 5.00 and 2.00 print as one
    // increase of 7.00. The amount due shown below already counts both, so they must stay together
    // here for the rows to add up.
    totalAcrescimo->antesImprimir = [this](Banda&, bool& imprimir) {
        const TICMSTot& t = nfe().Total.ICMSTot;
        imprimir = t.vOutro + t.vSeg > Currency();
        m_c->totalAcrescimo.valor->setTexto(u'+' + Valor(t.vOutro + t.vSeg));
    };
    Banda* aPagar = pagamentos.adicionarBanda(TipoBanda::Titulo, 12, QStringLiteral("rlbTotalAPagar"));
    aPagar->setFonte(Fonte(7, true));
    c.totalAPagar = linha(aPagar, QStringLiteral("VALOR A PAGAR R$"), QStringLiteral("lTotalAPagar"));
    // Printed only when insurance, freight, other costs or a discount is above zero. For goods of
    // 100.00 with a discount of 10.00 the row shows the note's own vNF, 90.00; it is taken from
    // the note and not computed from the rows above. Without such adjustments the receipt goes
    // from the total straight to the payments.
    aPagar->antesImprimir = [this](Banda&, bool& imprimir) {
        const TICMSTot& t = nfe().Total.ICMSTot;
        imprimir = t.vSeg + t.vFrete + t.vOutro > Currency() || t.vDesc > Currency();
        m_c->totalAPagar.valor->setTexto(Valor(t.vNF));
    };
}

// The payments with their caption, and the change (rlbPagamentoTitulo, rlbPagamento, rlbTroco).
void TMcNFeDANFCeFortesFr::montarPagamentos(SubDetalhe& pagamentos) {
    Campos& c = *m_c;
    Banda* titulo = pagamentos.adicionarBanda(TipoBanda::Titulo, 12, QStringLiteral("rlbPagamentoTitulo"));
    // This row is a fixed heading: its value column holds a caption instead of an amount, so the
    // row is not kept in Campos.
    linha(titulo, QStringLiteral("FORMA DE PAGAMENTO"), {}).valor->setTexto(QStringLiteral("Valor Pago"));
    Banda* pagamento = pagamentos.adicionarBanda(TipoBanda::Detalhe, 12, QStringLiteral("rlbPagamento"));
    c.pagamento = linha(pagamento, {}, QStringLiteral("lPagamento"), 12, QStringLiteral("lMeioPagamento"));
    pagamento->antesImprimir = [this](Banda&, bool&) {
        // m_pagamento was set by the record callback for this payment, so the index is valid while
        // the detail band prints.
        const TpagCollectionItem& p = *nfe().pag[m_pagamento];
        m_c->pagamento.legenda->setTexto(m_dono.TextoFormaPagamento(p));
        m_c->pagamento.valor->setTexto(Valor(p.vPag));
    };
    Banda* troco = pagamentos.adicionarBanda(TipoBanda::Resumo, 12, QStringLiteral("rlbTroco"));
    c.troco = linha(troco, QStringLiteral("Troco R$"), QStringLiteral("lTroco"));
    troco->antesImprimir = [this](Banda&, bool& imprimir) {
        // The change stored in the note wins; only when it is zero does the owner's ValorTroco
        // stand in. If the note has 0.00 and the owner 3.50, the row shows 3.50; if both are zero,
        // the band is left out.
        Currency v = nfe().pag.vTroco;
        if (v == Currency())
            v = m_dono.ValorTroco;
        imprimir = v > Currency();
        m_c->troco.valor->setTexto(Valor(v));
    };
}

// Where to consult the note and its access key (rlbChaveDeAcesso).
void TMcNFeDANFCeFortesFr::montarChaveDeAcesso(Relatorio& r) {
    Campos& c = *m_c;
    Banda* chave = r.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("rlbChaveDeAcesso"));
    regra(chave);
    c.lTitConsulteChave = MemoCentro(chave, QStringLiteral("lTitConsulteChave"));
    c.lTitConsulteChave->setFonte(Fonte(7, true));
    c.lURLConsulta = Topo<Memo>(chave, QStringLiteral("lURLConsulta"), 10);
    // The address must stay on one line, so wrapping is off; the band's handler reduces the font
    // to the printable width instead.
    c.lURLConsulta->setQuebraAutomatica(false);
    c.lURLConsulta->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.lURLConsulta->setFonte(Fonte(7));
    c.lChaveDeAcesso = MemoCentro(chave, QStringLiteral("lChaveDeAcesso"));
    c.lChaveDeAcesso->setFonte(Fonte(7, true));
    // The same handler serves this band, the consumer band, the fiscal message band and the band
    // with the QR code at the side. It writes the controls of all of them on each run, so it has
    // to give the same result however often it is called.
    chave->antesImprimir = [this](Banda&, bool&) { rlbChaveDeAcessoBeforePrint(); };
}

// The consumer, number and series, protocol and contingency under the key (rlbConsumidor).
void TMcNFeDANFCeFortesFr::montarConsumidor(Relatorio& r) {
    Campos& c = *m_c;
    c.rlbConsumidor = r.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("rlbConsumidor"));
    regra(c.rlbConsumidor);
    c.lConsumidor = MemoCentro(c.rlbConsumidor, QStringLiteral("lConsumidor"));
    c.lConsumidor->setFonte(Fonte(7, true));
    c.lNomeConsumidor = MemoCentro(c.rlbConsumidor, QStringLiteral("lNomeConsumidor"));
    c.lEnderecoConsumidor = MemoCentro(c.rlbConsumidor, QStringLiteral("lEnderecoConsumidor"));
    c.lNumeroSerie = MemoCentro(c.rlbConsumidor, QStringLiteral("lNumeroSerie"));
    c.lNumeroSerie->setFonte(Fonte(7, true));
    c.lProtocolo = MemoCentro(c.rlbConsumidor, QStringLiteral("lProtocolo"));
    c.lDataAutorizacao = MemoCentro(c.rlbConsumidor, QStringLiteral("lDataAutorizacao"));
    c.lContingencia = MemoCentro(c.rlbConsumidor, QStringLiteral("lContingencia"));
    c.lContingencia->setFonte(Fonte(8, true));
    c.rlbConsumidor->antesImprimir = [this](Banda&, bool&) { rlbChaveDeAcessoBeforePrint(); };
}

// The cancelled mark and the fiscal message (rlbMensagemFiscal).
void TMcNFeDANFCeFortesFr::montarMensagemFiscal(Relatorio& r) {
    Campos& c = *m_c;
    Banda* fiscal = r.adicionarBanda(TipoBanda::Resumo, 4, QStringLiteral("rlbMensagemFiscal"));
    c.lCancelada = MemoCentro(fiscal, QStringLiteral("lCancelada"));
    c.lCancelada->setFonte(Fonte(10, true));
    c.lMensagemFiscal = MemoCentro(fiscal, QStringLiteral("lMensagemFiscal"));
    c.lMensagemFiscal->setFonte(Fonte(7, true));
    fiscal->antesImprimir = [this](Banda&, bool&) { rlbChaveDeAcessoBeforePrint(); };
}

// The QR code below the key (rlbQRCode).
void TMcNFeDANFCeFortesFr::montarQRCode(Relatorio& r) {
    Campos& c = *m_c;
    c.rlbQRCode = r.adicionarBanda(TipoBanda::Resumo, 150, QStringLiteral("rlbQRCode"));
    // Four less than the band's height, which leaves a small gap below the code. The content is
    // set before the report prints, so this band needs no handler.
    c.imgQRCode = Topo<QRCode>(c.rlbQRCode, QStringLiteral("imgQRCode"), 146);
}

// The QR code with the consumer block at its side (rlbQRLateral).
void TMcNFeDANFCeFortesFr::montarQRLateral(Relatorio& r) {
    Campos& c = *m_c;
    c.rlbQRLateral = r.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("rlbQRLateral"));
    c.imgQRCodeLateral = c.rlbQRLateral->adicionar<QRCode>(QStringLiteral("imgQRCodeLateral"));
    c.imgQRCodeLateral->setAlinhamento(Alinhamento::Esquerda);
    // The code takes a square of 120 at the left, and the memos that follow are stacked in the
    // room at its right. Their order of creation is the order of the text beside the code.
    c.imgQRCodeLateral->setGeometria(0, 0, 120, 120);
    const auto lateral = [&](const QString& nome) {
        Memo* m = c.rlbQRLateral->adicionar<Memo>(nome);
        m->setAlinhamento(Alinhamento::ClienteTopo);
        m->setAltura(10);
        return m;
    };
    c.lConsumidor1 = lateral(QStringLiteral("lConsumidor1"));
    c.lConsumidor1->setFonte(Fonte(7, true));
    c.lNomeConsumidor1 = lateral(QStringLiteral("lNomeConsumidor1"));
    c.lEnderecoConsumidor1 = lateral(QStringLiteral("lEnderecoConsumidor1"));
    c.lNumeroSerie1 = lateral(QStringLiteral("lNumeroSerie1"));
    c.lNumeroSerie1->setFonte(Fonte(7, true));
    c.lProtocolo1 = lateral(QStringLiteral("lProtocolo1"));
    c.lDataAutorizacao1 = lateral(QStringLiteral("lDataAutorizacao1"));
    c.lContingencia1 = lateral(QStringLiteral("lContingencia1"));
    c.lContingencia1->setFonte(Fonte(7, true));
    c.lMensagemFiscal1 = lateral(QStringLiteral("lMensagemFiscal1"));
    c.lMensagemFiscal1->setFonte(Fonte(7, true));
    c.rlbQRLateral->antesImprimir = [this](Banda&, bool&) { rlbChaveDeAcessoBeforePrint(); };
}

// The taxpayer's remarks, the approximate taxes, the program's name and the final gap (rlbRodape).
void TMcNFeDANFCeFortesFr::montarRodape(Relatorio& r) {
    Campos& c = *m_c;
    Banda* rodape = r.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("rlbRodape"));
    // Remarks longer than a page continue on the next one.
    rodape->setPodeDividir(true);
    regra(rodape);
    c.lObservacoes = Topo<Memo>(rodape, QStringLiteral("lObservacoes"), 10);
    c.lTitLei12741 = MemoCentro(rodape, QStringLiteral("lTitLei12741"));
    c.lSistema = Topo<Rotulo>(rodape, QStringLiteral("lSistema"), 11);
    c.lSistema->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    c.lSistema->setFonte(Fonte(6, true, true));
    c.lSistema->setTexto(TMcDFeReport::SistemaPadrao());
    // The default name was put in at layout time; the owner's Sistema is looked up only when the
    // label prints, so a value set after this object was built still counts. An empty Sistema
    // keeps the default.
    c.lSistema->antesImprimir = [this](Controle&, QString& texto, bool&) {
        if (!m_dono.Sistema.isEmpty())
            texto = m_dono.Sistema + QString(8, u' ');
    };
    // The height here is a starting value; rlVendaBeforePrint replaces it with the owner's
    // EspacoFinal.
    c.pGapEspacofinalVenda = Topo<Painel>(rodape, QStringLiteral("pGapEspacofinalVenda"), 38);
    rodape->antesImprimir = [this](Banda&, bool&) { rlbRodapeBeforePrint(); };
}

// ---------------------------------------------------------------- layout of the cancellation receipt

void TMcNFeDANFCeFortesFr::montarCancelamento() {
    // Same scheme as the sale receipt but without items, totals or payments. The issuer, the QR
    // code and the protocol are filled by the report's own handler, while the message, consumer
    // and fiscal bands fill themselves through theirs.
    Relatorio& r = *m_cancelamento;
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { rlCancelamentoBeforePrint(); };

    SubDetalhe* sub = r.adicionarSubDetalhe(QStringLiteral("RLSubDetail3"));
    montarEmitenteCanc(*sub);
    montarTituloCanc(*sub);
    Banda* regraResumo = sub->adicionarBanda(TipoBanda::Detalhe, 5, QStringLiteral("RLBand12"));
    regra(regraResumo);
    // The full receipt has this extra dashed line after the title; the summary drops it. It is the
    // only part of the cancellation layout that depends on Resumido.
    regraResumo->antesImprimir = [this](Banda&, bool& imprimir) { imprimir = !Resumido; };

    montarContribuinteCanc(r);
    montarConsumidorCanc(r);
    montarMensagemFiscalCanc(r);
    montarRodapeCanc(r);
}

// The issuer (RLBand11).
void TMcNFeDANFCeFortesFr::montarEmitenteCanc(SubDetalhe& sub) {
    Campos& c = *m_c;
    Banda* emitente = sub.adicionarBanda(TipoBanda::Detalhe, 10, QStringLiteral("RLBand11"));
    c.lNomeFantasiaCanc = MemoCentro(emitente, QStringLiteral("lNomeFantasiaCanc"));
    c.lNomeFantasiaCanc->setFonte(Fonte(8, true));
    c.lRazaoSocialCanc = MemoCentro(emitente, QStringLiteral("lRazaoSocialCanc"));
    c.lEmitCNPJ_IE_IM_Camc = MemoCentro(emitente, QStringLiteral("lEmitCNPJ_IE_IM_Camc"));
    c.lEnderecoCanc = MemoCentro(emitente, QStringLiteral("lEnderecoCanc"));
    regra(emitente);
}

// The document's title and the cancelled mark (RLBand10).
void TMcNFeDANFCeFortesFr::montarTituloCanc(SubDetalhe& sub) {
    Banda* titulo = sub.adicionarBanda(TipoBanda::Detalhe, 10, QStringLiteral("RLBand10"));
    MemoCentro(titulo, {}, QStringLiteral("DANFE NFC-e - Documento Auxiliar"));
    MemoCentro(titulo, {}, QStringLiteral("da Nota Fiscal Eletrônica para Consumidor Final"));
    MemoCentro(titulo, {}, QStringLiteral("DOCUMENTO CANCELADO"))->setFonte(Fonte(9, true));
}

// The taxpayer's message, when the note has one (rlbMensagemContribuinteCanc).
void TMcNFeDANFCeFortesFr::montarContribuinteCanc(Relatorio& r) {
    Campos& c = *m_c;
    Banda* contribuinte =
        r.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("rlbMensagemContribuinteCanc"));
    // A long message from the taxpayer may run over the page end, so this band is allowed to split
    // like the footer of the sale receipt.
    contribuinte->setPodeDividir(true);
    regra(contribuinte);
    MemoCentro(contribuinte, {}, QStringLiteral("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"))
        ->setFonte(Fonte(7, true));
    c.lObservacoesCanc = Topo<Memo>(contribuinte, QStringLiteral("lObservacoesCanc"), 10);
    contribuinte->antesImprimir = [this](Banda&, bool& imprimir) {
        // Tests the text as stored, so the band with its heading disappears only when infCpl is
        // truly empty, and not when it holds just blanks.
        imprimir = !nfe().InfAdic.infCpl.isEmpty();
        m_c->lObservacoesCanc->setTexto(trocaSeparador(nfe().InfAdic.infCpl));
    };
}

// The consumer (rlbConsumidorCanc).
void TMcNFeDANFCeFortesFr::montarConsumidorCanc(Relatorio& r) {
    Campos& c = *m_c;
    Banda* consumidor = r.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("rlbConsumidorCanc"));
    regra(consumidor);
    MemoCentro(consumidor, {}, QStringLiteral("CONSUMIDOR"))->setFonte(Fonte(7, true));
    c.lCPF_CNPJ_ID_Canc = MemoCentro(consumidor, QStringLiteral("lCPF_CNPJ_ID_Canc"));
    c.lEnderecoConsumidorCanc = MemoCentro(consumidor, QStringLiteral("lEnderecoConsumidorCanc"));
    consumidor->antesImprimir = [this](Banda&, bool&) { rlbConsumidorCancBeforePrint(); };
}

// The fiscal message, number, series and issue, and the access key (rlbMensagemFiscalCanc).
void TMcNFeDANFCeFortesFr::montarMensagemFiscalCanc(Relatorio& r) {
    Campos& c = *m_c;
    Banda* fiscal = r.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("rlbMensagemFiscalCanc"));
    regra(fiscal);
    c.lMensagemFiscalCanc = MemoCentro(fiscal, QStringLiteral("lMensagemFiscalCanc"));
    c.lMensagemFiscalCanc->setFonte(Fonte(7, true));
    c.lNumeroSerieCanc = MemoCentro(fiscal, QStringLiteral("lNumeroSerieCanc"));
    c.lEmissaoViaCanc = MemoCentro(fiscal, QStringLiteral("lEmissaoViaCanc"));
    regra(fiscal);
    c.lTitConsulteChaveCanc = Topo<Memo>(fiscal, QStringLiteral("lTitConsulteChaveCanc"), 10);
    // This line carries the caption and the address together and must not wrap; its handler
    // reduces the font until the whole of it fits.
    c.lTitConsulteChaveCanc->setQuebraAutomatica(false);
    c.lTitConsulteChaveCanc->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.lTitConsulteChaveCanc->setFonte(Fonte(7));
    MemoCentro(fiscal, {}, QStringLiteral("CHAVE DE ACESSO"))->setFonte(Fonte(7, true));
    c.lChaveDeAcessoCanc = MemoCentro(fiscal, QStringLiteral("lChaveDeAcessoCanc"));
    c.lCanceladaCanc = MemoCentro(fiscal, QStringLiteral("lCanceladaCanc"));
    c.lCanceladaCanc->setFonte(Fonte(10, true));
    c.rllFisco = MemoCentro(fiscal, QStringLiteral("rllFisco"));
    fiscal->antesImprimir = [this](Banda&, bool&) { rlbMensagemFiscalCancBeforePrint(); };
}

// The QR code, the protocol, the program's name and the final gap (rlbRodapeCanc).
void TMcNFeDANFCeFortesFr::montarRodapeCanc(Relatorio& r) {
    Campos& c = *m_c;
    Banda* rodape = r.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("rlbRodapeCanc"));
    regra(rodape);
    MemoCentro(rodape, {}, QStringLiteral("Consulta via leitor de QR Code"))->setFonte(Fonte(7, true));
    // This band has no handler: the code and the protocol below it are written in
    // rlCancelamentoBeforePrint, and the program's name by the label's own hook.
    c.imgQRCodeCanc = Topo<QRCode>(rodape, QStringLiteral("imgQRCodeCanc"), 146);
    c.lProtocoloCanc = MemoCentro(rodape, QStringLiteral("lProtocoloCanc"));
    c.lSistemaCanc = Topo<Rotulo>(rodape, QStringLiteral("lSistemaCanc"), 11);
    c.lSistemaCanc->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    c.lSistemaCanc->setFonte(Fonte(6, true, true));
    c.lSistemaCanc->setTexto(TMcDFeReport::SistemaPadrao());
    c.lSistemaCanc->antesImprimir = [this](Controle&, QString& texto, bool&) {
        if (!m_dono.Sistema.isEmpty())
            texto = m_dono.Sistema + QString(8, u' ');
    };
    c.pGapEspacofinalCancelamento = Topo<Painel>(rodape, QStringLiteral("pGapEspacofinalCancelamento"), 38);
}

// ---------------------------------------------------------------- shared texts

QString TMcNFeDANFCeFortesFr::dataHora(TDateTime d) const {
    // The hour has no am/pm mark in the pattern, so it prints from 00 to 23: nine in the evening
    // gives 21:00:00.
    return DateTimeToQDateTime(d).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString TMcNFeDANFCeFortesFr::trocaSeparador(QString texto) const {
    // The parameter is a copy, so the note's own text is left untouched. Each occurrence of the
    // owner's separator becomes a carriage return, the line break handed to the memos.
    return texto.replace(m_dono.SeparadorDeLinha(), QStringLiteral("\r"));
}

QString TMcNFeDANFCeFortesFr::conteudoQRCode() const {
    // The content stored in the note comes first, because a note that already carries its code
    // should print that same one. Only when it is blank is the component asked to build it; with
    // no component linked the result is empty.
    const QString qr = nfe().infNFeSupl.qrCode.trimmed();
    if (!qr.isEmpty())
        return qr;
    return m_dono.McNFe() ? m_dono.McNFe()->ObterURLQRCode(nfe()) : QString();
}

QString TMcNFeDANFCeFortesFr::urlConsulta() const {
    // Follows the same order as conteudoQRCode: the address stored in the note, then the one the
    // component gives for the note's state, environment and layout version, then an empty text.
    const TNFe& n = nfe();
    if (!n.infNFeSupl.urlChave.isEmpty())
        return n.infNFeSupl.urlChave;
    return m_dono.McNFe() ? m_dono.McNFe()->ObterURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.versao)
                          : QString();
}

QString TMcNFeDANFCeFortesFr::enderecoEmitente() const {
    const TEmit& e = nfe().Emit;
    const TenderEmit& a = e.EnderEmit;
    // Each part brings its own separator and is skipped when empty, so a gap in the data leaves no
    // stray comma or dash. A street "Rua A" with number "10", no complement, district "Centro",
    // city "Recife" and state "PE" gives "Rua A, 10 Centro - Recife - PE". The postcode, phone and
    // state registration follow when present. Both receipts use this text.
    QString r = a.xLgr;
    if (!a.nro.isEmpty())
        r += QStringLiteral(", ") + a.nro;
    if (!a.xCpl.isEmpty())
        r += u' ' + a.xCpl;
    if (!a.xBairro.isEmpty())
        r += u' ' + a.xBairro;
    if (!a.xMun.isEmpty())
        r += QStringLiteral(" - ") + a.xMun;
    if (!a.UF.isEmpty())
        r += QStringLiteral(" - ") + a.UF;
    // A shop without a CEP ("0", "00000000") prints none rather than 00000-000.
    if (a.CEP.toLongLong() > 0)
        r += u' ' + ::danfe::FormatarCEP(a.CEP);
    if (!a.fone.isEmpty())
        r += QStringLiteral(" Fone: ") + ::danfe::FormatarFone(a.fone);
    // The state goes along with the number because FormatarIE takes both.
    if (!e.IE.isEmpty())
        r += QStringLiteral(" I.E.: ") + ::danfe::FormatarIE(e.IE, a.UF);
    return r;
}

QString TMcNFeDANFCeFortesFr::enderecoConsumidor() const {
    // The final trim matters: when the five parts are empty the join still yields blanks, and
    // trimming turns them into the empty text that the callers pass on to MostrarSeTiver.
    const TEnderDest& d = nfe().Dest.EnderDest;
    QStringList partes;
    for (const QString& p : {d.xLgr, d.nro, d.xCpl, d.xBairro, d.xMun})
        partes << p.trimmed();
    return partes.join(u' ').trimmed();
}

// Cuts or pads the description so that the whole line just reaches the wanted width, which pushes
// what follows the mark towards the right edge. The result may pass the width by part of a
// character, so callers ask for less than the printable width. The font must be the one that
// prints the line, since the measure depends on it.
QString TMcNFeDANFCeFortesFr::AjustarDescricao(const QString& linha, const QString& descricao,
                                               const QFont& fonte, double largura) {
    const auto montar = [&](int n) {
        // left(n) never returns more than n characters, so the number of blanks added is zero or
        // more. A description of 25 characters with n = 33 gets 8 blanks; with n = 20 it loses its
        // last 5.
        QString d = descricao.left(n);
        d += QString(n - d.size(), u' ');
        return QString(linha).replace(kDescricao, d);
    };
    // The line widens with every character, so the first length that reaches the width is searched,
    // each step measuring the whole line once with the font that prints it.
    const auto alcanca = [&](int n) { return MedidorTexto::largura(montar(n), fonte) >= largura; };
    // At least 10 characters of description are kept, even when the rest of the line already fills
    // the width.
    constexpr int inicio = 10;
    if (alcanca(inicio))
        return montar(inicio);
    int baixo = inicio;
    int alto = inicio * 2;
    // Doubling finds an upper bound in a few measurements: 10, 20, 40 and so on. If 2560 is still
    // too short, the next step, 5120, passes the cap and the line is returned with 2560, so the
    // loop ends even for a width that cannot be reached.
    while (!alcanca(alto)) {
        baixo = alto;
        alto *= 2;
        if (alto > 4096)
            return montar(baixo);
    }
    // From here baixo is too short and alto reaches the width, and each halving keeps it so. If 33
    // is the first length that reaches, the bounds go from 20 and 40 through 30, 35 and 32 to 32
    // and 33, and the loop stops with alto on the answer.
    while (alto - baixo > 1) {
        const int meio = baixo + (alto - baixo) / 2;
        (alcanca(meio) ? alto : baixo) = meio;
    }
    return montar(alto);
}

// ---------------------------------------------------------------- events of the sale receipt

void TMcNFeDANFCeFortesFr::rlVendaBeforePrint() {
    // Applies what depends on the owner's settings or on the current note before a band is
    // measured or printed. Reading them here and not in the constructor lets a later print pick up
    // changed settings.
    Campos& c = *m_c;
    const double largura = m_venda->larguraUtil();
    m_item = 0;
    m_pagamento = 0;
    c.pGapEspacofinalVenda->setAltura(m_dono.EspacoFinal);
    c.rlbDetItem->setFonte(m_dono.FonteLinhaItem);
    c.rlbDescItem->setFonte(m_dono.FonteLinhaItem);
    c.rlbOutroItem->setFonte(m_dono.FonteLinhaItem);
    // In one-line mode the item's first line already holds the quantity and the amount, so the
    // second panel has to go or it would leave an empty strip under each item.
    c.pLinhaTotalItem->setVisivel(!m_dono.ImprimeEmUmaLinha());

    // These two fill bands that have no handler of their own for that content, so they have to run
    // before the heading and the QR code print.
    preencherCliche(largura);
    preencherConsumidor();
}

// The issuer's block and the logo, at the side or above it (rlbDadosCliche).
void TMcNFeDANFCeFortesFr::preencherCliche(double largura) {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    // Issuer
    c.lNomeFantasia->setVisivel(m_dono.ImprimeNomeFantasia);
    c.lNomeFantasia->setTexto(n.Emit.xFant);
    c.lRazaoSocial->setTexto(QStringLiteral("CNPJ: ") + ::danfe::FormatarCNPJouCPF(n.Emit.CNPJCPF) + u' ' +
                             n.Emit.xNome);
    c.lEndereco->setTexto(enderecoEmitente());
    // Centred each time before the logo's place is decided: the branch for a logo at the side
    // turns the texts left, and a later print without it must find them centred again.
    for (Memo* m : {c.lNomeFantasia, c.lRazaoSocial, c.lEndereco})
        m->setAlinhamentoTexto(AlinhamentoTexto::Centro);

    // Logo
    const bool temLogo = TDFeReportFortes::CarregarLogo(*c.imgLogo, m_dono.Logo);
    // Without a loaded logo the panel is hidden, whatever the size and position set below.
    c.pLogo->setVisivel(temLogo);
    c.imgLogo->setAutoTamanho(m_dono.ExpandeLogoMarca);
    const double w = m_dono.TamanhoLogoWidth;
    const double h = m_dono.TamanhoLogoHeight;
    // At the side, the panel shrinks to the logo's size and the texts take the remaining width.
    // Above, the panel spans the receipt and only its height follows the logo.
    if (m_dono.ImprimeLogoLateral) {
        c.pLogo->setAlinhamento(Alinhamento::Esquerda);
        c.pLogo->setGeometria(0, 0, w, h);
        c.imgLogo->setAlinhamento(Alinhamento::Cliente);
        c.pCliche->setAlinhamento(Alinhamento::ClienteTopo);
        for (Memo* m : {c.lNomeFantasia, c.lRazaoSocial, c.lEndereco})
            m->setAlinhamentoTexto(AlinhamentoTexto::Esquerda);
    } else {
        c.pLogo->setAlinhamento(Alinhamento::Topo);
        c.pLogo->setAltura(h);
        // Alignment is switched off so that the position given next is kept. With a printable
        // width of 280 and a logo 80 wide, the left edge is (280 - 80) / 2 = 100.
        c.imgLogo->setAlinhamento(Alinhamento::Nenhum);
        c.imgLogo->setGeometria((largura - w) / 2, 0, w, h);
        c.pCliche->setAlinhamento(Alinhamento::Topo);
    }
}

// The QR code and the consumer block, below the key or at the side of the QR code (rlbConsumidor or
// rlbQRLateral).
void TMcNFeDANFCeFortesFr::preencherConsumidor() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    // One setting chooses between two sets of controls. With the code at the side, rlbQRLateral
    // replaces both the consumer band and the QR band; otherwise those two print and it is hidden.
    // The pointers below select the matching set, so the rest of the method is written once.
    // rlbChaveDeAcessoBeforePrint makes the same choice and has to stay in step with it.
    const bool lateral = m_dono.ImprimeQRCodeLateral;
    c.rlbConsumidor->setVisivel(!lateral);
    c.rlbQRCode->setVisivel(!lateral);
    c.rlbQRLateral->setVisivel(lateral);
    (lateral ? c.imgQRCodeLateral : c.imgQRCode)->setTexto(conteudoQRCode());
    Memo* consumidor = lateral ? c.lConsumidor1 : c.lConsumidor;
    Memo* nome = lateral ? c.lNomeConsumidor1 : c.lNomeConsumidor;
    Memo* endereco = lateral ? c.lEnderecoConsumidor1 : c.lEnderecoConsumidor;
    Memo* protocolo = lateral ? c.lProtocolo1 : c.lProtocolo;
    Memo* data = lateral ? c.lDataAutorizacao1 : c.lDataAutorizacao;

    const TDest& d = n.Dest;
    // A foreign identification wins over a CPF or CNPJ when both are filled. Otherwise the trimmed
    // length decides: a CPF has 11 digits and a CNPJ 14, so anything shorter than 12 is formatted
    // as a CPF.
    if (!d.idEstrangeiro.isEmpty() || !d.CNPJCPF.isEmpty()) {
        if (!d.idEstrangeiro.isEmpty())
            consumidor->setTexto(QStringLiteral("CONSUMIDOR Id. Estrangeiro: ") + d.idEstrangeiro);
        else if (d.CNPJCPF.trimmed().size() < 12)
            consumidor->setTexto(QStringLiteral("CONSUMIDOR CPF: ") +
                                 ::danfe::FormatarCPF(d.CNPJCPF.trimmed()));
        else
            consumidor->setTexto(QStringLiteral("CONSUMIDOR CNPJ: ") +
                                 ::danfe::FormatarCNPJ(d.CNPJCPF.trimmed()));
        nome->setTexto(d.xNome);
        // The identification prints even when the name is blank; only the name's own line is
        // hidden then.
        nome->setVisivel(!d.xNome.trimmed().isEmpty());
    } else {
        consumidor->setTexto(kNaoIdentificado);
        // Cleared as well as hidden, so the name of a consumer from an earlier print does not stay
        // in the memo.
        nome->limpar();
        nome->setVisivel(false);
    }
    MostrarSeTiver(endereco, enderecoConsumidor());

    const TProcNFe& p = n.procNFe;
    // Without a protocol number both lines go. With one, the protocol prints, and the date still
    // depends on dhRecbto being filled; its text is set first and hidden when there is no date to
    // show.
    if (p.nProt.trimmed().isEmpty()) {
        protocolo->limpar();
        protocolo->setVisivel(false);
        data->limpar();
        data->setVisivel(false);
    } else {
        protocolo->setTexto(QStringLiteral("Protocolo de Autorização: ") + p.nProt);
        protocolo->setVisivel(true);
        data->setTexto(QStringLiteral("Data de Autorização ") +
                       dataHora(TMcDFeDANFeReport::AutorizacaoNoFusoDaEmissao(n)));
        data->setVisivel(!DataVazia(p.dhRecbto));
    }
}

void TMcNFeDANFCeFortesFr::rlbMsgContingenciaBeforePrint(bool& imprimir) {
    const TNFe& n = nfe();
    const bool homologacao = n.Ide.tpAmb == TMcTipoAmbiente::taHomologacao;
    const bool contingencia = n.Ide.tpEmis != TMcTipoEmissao::teNormal;
    // Contingency here means an emission type other than the normal one. Either condition alone is
    // enough to print the band, and both notices can appear in the same memo, the test environment
    // first.
    imprimir = contingencia || homologacao;
    Memo* m = m_c->lMsgContingencia;
    m->limpar();
    if (homologacao) {
        m->adicionarLinha(kHomologacao1);
        m->adicionarLinha(kHomologacao2);
    }
    // The pending notice is for a note still waiting for its protocol; once nProt is filled these
    // two lines are left out.
    if (contingencia && n.procNFe.nProt.isEmpty()) {
        m->adicionarLinha(kContingencia1);
        m->adicionarLinha(kContingencia2);
    }
}

void TMcNFeDANFCeFortesFr::rlbLegendaBeforePrint(Banda&, bool& imprimir) {
    // A summary receipt prints no items, so their captions go too, and nothing is measured for a
    // band that will not appear.
    imprimir = !Resumido;
    if (!imprimir)
        return;
    Rotulo* l = m_c->lLegendaItens;
    // The "|" signs separate the columns that PreencherColunas spreads over the width, 10 less
    // than the printable one. The label's own font is passed for measuring, so the font has to be
    // set before this point.
    l->setTexto(TDFeReportFortes::PreencherColunas(QStringLiteral("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total"),
                                                   static_cast<int>(m_venda->larguraUtil() - 10),
                                                   l->fonte()));
}

void TMcNFeDANFCeFortesFr::rlbDetItemBeforePrint(bool& imprimir) {
    // Fills the item's controls in one of three shapes: all in one line, a fitted first line with
    // quantity and amount below, or a first line with the full description that may wrap, also
    // with quantity and amount below. The summary leaves before touching them.
    imprimir = !Resumido;
    if (!imprimir)
        return;
    Campos& c = *m_c;
    const TNFe& n = nfe();
    const TProd& p = n.Det[m_item]->Prod;
    const QFont fonteItem = m_dono.FonteLinhaItem;
    const double largura = m_venda->larguraUtil();
    // The controls are shared by all items, so they are emptied first; otherwise the one-line
    // shape, which leaves early, would keep old text in the other two.
    c.mLinhaItem->limpar();
    c.mLinhaTotalItem->limpar();
    c.lTotalItem->limpar();
    // Three digits with leading zeros: item 7 prints as "007".
    const QString numero = QStringLiteral("%1").arg(p.nItem, 3, 10, QChar(u'0'));
    const QString codigo = m_dono.TextoCodigoProduto(p.cEAN, p.cProd);
    const QString descricao = p.xProd.trimmed();
    if (m_dono.ImprimeEmUmaLinha()) {
        const QString linha = numero + u' ' + codigo + u' ' + kDescricao + u' ' +
                              m_dono.FormatarQuantidade(p.qCom.toDouble(), false) + u' ' + p.uCom.trimmed() +
                              QStringLiteral(" X ") + m_dono.FormatarValorUnitario(p.vUnCom) + u' ' +
                              Valor(p.vProd);
        // Everything except the description is fixed before the fit, so the description alone
        // absorbs the spare or lacking room. The 40 taken off the printable width leaves a margin
        // at the right for the overshoot of the fit.
        c.mLinhaItem->setTexto(AjustarDescricao(linha, descricao, fonteItem, largura - 40));
        return;
    }
    // Here the description is cut to keep the item's first line single. The other shape keeps it
    // whole, appends the additional product information when it is not blank, and lets the memo
    // wrap.
    if (m_dono.ImprimeEmDuasLinhas()) {
        c.mLinhaItem->setTexto(
            AjustarDescricao(numero + u' ' + codigo + u' ' + kDescricao, descricao, fonteItem, largura - 40));
    } else {
        QString texto = numero + u' ' + codigo + u' ' + descricao;
        const QString adicional = m_dono.TextoInfAdProd(n, m_item);
        if (!adicional.trimmed().isEmpty())
            texto += adicional;
        c.mLinhaItem->setTexto(texto);
    }
    // The "|" signs again mark columns. The amount is not part of this text; it has its own label
    // at the right, and the quantity columns are spread over what that label leaves free.
    const QString segunda = QStringLiteral("| ") + m_dono.FormatarQuantidade(p.qCom.toDouble()) + u'|' +
                            p.uCom.trimmed() + QStringLiteral(" X ") +
                            m_dono.FormatarValorUnitario(p.vUnCom) + u'|';
    // Set before the measurement below, which reads the text back from the label.
    c.lTotalItem->setTexto(Valor(p.vProd));
    // The amount's column is at least 55 and widens for long figures. A text 48.3 wide needs 49 +
    // 1 = 50, so 55 stands; one 60.2 wide needs 61 + 1 = 62. On a printable width of 280 the
    // quantity line then gets 280 - 55 - 10 = 215 or 280 - 62 - 10 = 208.
    const double total =
        std::max(kLarguraTotalItem,
                 std::ceil(MedidorTexto::largura(c.lTotalItem->texto(), c.lTotalItem->fonte())) + 1);
    c.mLinhaTotalItem->setTexto(
        TDFeReportFortes::PreencherColunas(segunda, static_cast<int>(largura - total - 10), fonteItem));
}

void TMcNFeDANFCeFortesFr::rlbDescItemBeforePrint(Banda& banda, bool& imprimir) {
    const TNFe& n = nfe();
    const TProd& p = n.Det[m_item]->Prod;
    const double desconto = m_dono.ValorDescontoItem(n, m_item);
    // Three conditions must hold together: not a summary, the owner wants adjustments per item,
    // and the item has a discount. The other two adjustment bands repeat the first two conditions,
    // which lets this one rely on them to print the net value later.
    imprimir = !Resumido && m_dono.ImprimeDescAcrescItem && desconto > 0;
    if (!imprimir)
        return;
    m_c->desconto.valor->setTexto(
        FormatarMascara(static_cast<long double>(desconto), QStringLiteral("-,0.00")));
    // The net value appears once, under the item's last adjustment. If insurance, freight or other
    // costs follow, the row is hidden here and the band shrinks from 24 to 12. An item with a
    // discount and freight only gets a one-row discount band and then a two-row freight band with
    // the net value.
    const bool outros = p.vSeg + p.vFrete + p.vOutro > Currency();
    m_c->descontoLiquido.painel->setVisivel(!outros);
    banda.setAltura(outros ? 12 : 24);
    m_c->descontoLiquido.valor->setTexto(Valor(m_dono.ValorItemCalculado(n, m_item, 2)));
}

void TMcNFeDANFCeFortesFr::rlbFreteItemBeforePrint(Banda& banda, bool& imprimir) {
    const TNFe& n = nfe();
    const TProd& p = n.Det[m_item]->Prod;
    imprimir = !Resumido && m_dono.ImprimeDescAcrescItem && p.vFrete > Currency();
    if (!imprimir)
        return;
    m_c->frete.valor->setTexto(FormatarMascara(p.vFrete, QStringLiteral("+,0.00")));
    // Insurance counts with the other costs because rlbOutroItem prints both as one amount. When
    // either is above zero, that band follows and shows the net value, so this one keeps only its
    // freight row.
    const bool outros = p.vOutro + p.vSeg > Currency();
    m_c->freteLiquido.painel->setVisivel(!outros);
    banda.setAltura(outros ? 12 : 24);
    m_c->freteLiquido.valor->setTexto(Valor(m_dono.ValorItemCalculado(n, m_item, 3)));
}

void TMcNFeDANFCeFortesFr::rlbOutroItemBeforePrint(bool& imprimir) {
    const TNFe& n = nfe();
    const TProd& p = n.Det[m_item]->Prod;
    imprimir = !Resumido && m_dono.ImprimeDescAcrescItem && p.vOutro + p.vSeg > Currency();
    if (!imprimir)
        return;
    // Other costs and insurance are added into one row, in line with the increases row of the
    // totals. The mask puts a plus sign before the figure.
    m_c->outro.valor->setTexto(FormatarMascara(p.vOutro + p.vSeg, QStringLiteral("+,0.00")));
    m_c->outroLiquido.valor->setTexto(Valor(m_dono.ValorItemCalculado(n, m_item, 7)));
}

// Fills the key, the consult address, the number and series, the notices and the cancelled mark.
// Four bands call it before they print, so each memo that is built line by line is emptied first;
// otherwise the notices would pile up with each call.
void TMcNFeDANFCeFortesFr::rlbChaveDeAcessoBeforePrint() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    const TProcNFe& p = n.procNFe;
    const bool homologacao = n.Ide.tpAmb == TMcTipoAmbiente::taHomologacao;
    const bool contingencia = n.Ide.tpEmis != TMcTipoEmissao::teNormal;
    // The copy, for the consumer or for the company, is named only while the note has no protocol;
    // with one, via stays empty and nothing is added to the number line.
    QString via;
    if (p.nProt.isEmpty())
        via = QStringLiteral(" Via ") +
              (m_dono.ViaDoConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Empresa"));
    const QString numero = m_dono.TextoNumeroNota(n);
    const QString serie = QStringLiteral("%1").arg(n.Ide.serie, 3, 10, QChar(u'0'));
    const QString emissao = dataHora(n.Ide.dEmi);

    // Has to follow the same setting as preencherConsumidor, or the texts would go to a band that
    // is hidden.
    const bool lateral = m_dono.ImprimeQRCodeLateral;
    Memo* contingenciaMemo = lateral ? c.lContingencia1 : c.lContingencia;
    Memo* fiscal = lateral ? c.lMensagemFiscal1 : c.lMensagemFiscal;
    contingenciaMemo->limpar();
    fiscal->limpar();
    if (homologacao) {
        fiscal->adicionarLinha(kHomologacao1);
        fiscal->adicionarLinha(kHomologacao2);
    }
    // The authority's message comes after the test-environment lines in the same memo, so both can
    // print together.
    if (!p.xMsg.isEmpty())
        fiscal->adicionarLinha(p.xMsg);
    if (contingencia && p.nProt.isEmpty()) {
        contingenciaMemo->adicionarLinha(kContingencia1);
        contingenciaMemo->adicionarLinha(kContingencia2);
    }
    // Visibility is decided after the memos are complete, and set both ways, so a memo hidden in
    // one print comes back in the next when it has text.
    contingenciaMemo->setVisivel(!contingenciaMemo->texto().trimmed().isEmpty());
    fiscal->setVisivel(!fiscal->texto().trimmed().isEmpty());
    // Beside the QR code the room is narrow, so number, series, date and copy go on lines of their
    // own; below the key they share one line.
    if (lateral)
        c.lNumeroSerie1->setTexto(QStringLiteral("NFC-e nº ") + numero + QStringLiteral(" \r\nSérie ") +
                                  serie + QStringLiteral(" \r\n") + emissao + QStringLiteral("\r\n") + via);
    else
        c.lNumeroSerie->setTexto(QStringLiteral("NFC-e nº ") + numero + QStringLiteral(" Série ") + serie +
                                 u' ' + emissao + via);

    c.lTitConsulteChave->setTexto(QStringLiteral("Consulte pela Chave de Acesso em"));
    c.lURLConsulta->setTexto(urlConsulta());
    // The width is put back to the full printable one before the fit, since the font is reduced
    // against the width the memo has at that moment.
    c.lURLConsulta->setLargura(m_venda->larguraUtil());
    TDFeReportFortes::ReduzirFonteAteCaber(*c.lURLConsulta, 5);
    // A normal note with cStat 0 shows a red warning in place of the key. A contingency note keeps
    // its key even with cStat 0, as it is printed before being authorised. The colour is set in
    // both branches so that black returns after a red print.
    if (!contingencia && p.cStat == 0) {
        c.lChaveDeAcesso->setTexto(kNaoEnviada);
        c.lChaveDeAcesso->setCor(Qt::red);
    } else {
        c.lChaveDeAcesso->setTexto(FormatarChaveAcesso(util::TextoId(n.infNFe.ID)));
        c.lChaveDeAcesso->setCor(Qt::black);
    }
    c.lCancelada->setVisivel(m_dono.Cancelada);
    c.lCancelada->setTexto(QStringLiteral("NFC-e CANCELADA"));
}

void TMcNFeDANFCeFortesFr::rlbRodapeBeforePrint() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    // Three sources decide the tax text. With separate printing and a sum above zero, the federal,
    // state and municipal values print with their total: 3.00, 2.00 and 1.00 give 6.00. If the sum
    // is zero, separate printing falls back to the note's vTotTrib, as the other modes do. With
    // trbNenhum, or nothing above zero, the text stays empty.
    const double tributos = (m_dono.vTribFed + m_dono.vTribEst + m_dono.vTribMun).toDouble();
    QString lei;
    if (m_dono.ImprimeTributos == TpcnTributos::trbSeparadamente && tributos > 0)
        lei =
            QStringLiteral(
                "Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 "
                "Municipal R$ %4")
                .arg(Valor(tributos), Valor(m_dono.vTribFed), Valor(m_dono.vTribEst), Valor(m_dono.vTribMun));
    else if (m_dono.ImprimeTributos != TpcnTributos::trbNenhum && n.Total.ICMSTot.vTotTrib > Currency())
        lei = QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1")
                  .arg(Valor(n.Total.ICMSTot.vTotTrib));
    MostrarSeTiver(c.lTitLei12741, lei);

    Memo* obs = c.lObservacoes;
    // Built afresh in a fixed order: the taxpayer's named remarks when the owner asks for them,
    // then the complementary information, then the delivery address. The complementary text does
    // not depend on ImprimeInfContr.
    obs->limpar();
    if (m_dono.ImprimeInfContr)
        for (int i = 0; i < n.InfAdic.obsCont.Count(); ++i) {
            const auto& o = *n.InfAdic.obsCont[i];
            obs->adicionarLinha(trocaSeparador(o.xCampo + QStringLiteral(": ") + o.xTexto));
        }
    if (!n.InfAdic.infCpl.isEmpty())
        obs->adicionarLinha(trocaSeparador(n.InfAdic.infCpl));
    const TEntrega& e = n.Entrega;
    // The street decides whether there is a delivery block at all; a delivery with a name but no
    // street prints neither heading nor name.
    if (!e.xLgr.isEmpty()) {
        obs->adicionarLinha(QStringLiteral("INFORMAÇÕES SOBRE A ENTREGA"));
        if (!e.xNome.isEmpty())
            obs->adicionarLinha(e.xNome);
        QStringList partes;
        for (const QString& p : {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF})
            partes << p.trimmed();
        const QString endereco = partes.join(u' ').trimmed();
        if (!endereco.isEmpty())
            obs->adicionarLinha(endereco);
    }
    // Set after all parts are in, so the memo takes no room when none of them had text.
    obs->setVisivel(!obs->texto().isEmpty());
}

// ---------------------------------------------------------------- events of the cancellation receipt

void TMcNFeDANFCeFortesFr::rlCancelamentoBeforePrint() {
    // Fills the bands that have no handler of their own, the issuer's and the footer, so it has to
    // run before they print.
    Campos& c = *m_c;
    const TNFe& n = nfe();
    m_item = 0;
    m_pagamento = 0;
    c.pGapEspacofinalCancelamento->setAltura(m_dono.EspacoFinal);
    // The trade name depends here only on being filled in; ImprimeNomeFantasia is not consulted,
    // unlike on the sale receipt.
    MostrarSeTiver(c.lNomeFantasiaCanc, n.Emit.xFant);
    c.lRazaoSocialCanc->setTexto(n.Emit.xNome);
    // The registrations print as stored, without the punctuation the sale receipt puts in them,
    // and the state and municipal ones are skipped when empty.
    QString documentos = QStringLiteral("CNPJ:") + n.Emit.CNPJCPF;
    if (!n.Emit.IE.isEmpty())
        documentos += QStringLiteral(" IE:") + n.Emit.IE;
    if (!n.Emit.IM.isEmpty())
        documentos += QStringLiteral(" IM:") + n.Emit.IM;
    c.lEmitCNPJ_IE_IM_Camc->setTexto(documentos);
    c.lEnderecoCanc->setTexto(enderecoEmitente());
    c.imgQRCodeCanc->setTexto(conteudoQRCode());
    c.lProtocoloCanc->setTexto(QStringLiteral("Protocolo de Autorização: ") + n.procNFe.nProt + u' ' +
                               (DataVazia(n.procNFe.dhRecbto)
                                    ? QString()
                                    : dataHora(TMcDFeDANFeReport::AutorizacaoNoFusoDaEmissao(n))));
}

void TMcNFeDANFCeFortesFr::rlbConsumidorCancBeforePrint() {
    // Picks the identification in the same order as the sale receipt: foreign, then none, then CPF
    // below 12 characters, then CNPJ. The name goes into the same memo after the number, so there
    // is no separate name line to hide. A document made of blanks counts as none, because it is
    // trimmed before the test.
    const TDest& d = nfe().Dest;
    QString texto;
    if (!d.idEstrangeiro.isEmpty())
        texto = QStringLiteral("CONSUMIDOR ID Estrangeiro: ") + d.idEstrangeiro + u' ' + d.xNome;
    else if (d.CNPJCPF.trimmed().isEmpty())
        texto = kNaoIdentificado;
    else if (d.CNPJCPF.trimmed().size() < 12)
        texto =
            QStringLiteral("CONSUMIDOR CPF: ") + ::danfe::FormatarCPF(d.CNPJCPF.trimmed()) + u' ' + d.xNome;
    else
        texto =
            QStringLiteral("CONSUMIDOR CNPJ: ") + ::danfe::FormatarCNPJ(d.CNPJCPF.trimmed()) + u' ' + d.xNome;
    m_c->lCPF_CNPJ_ID_Canc->setTexto(texto);
    MostrarSeTiver(m_c->lEnderecoConsumidorCanc, enderecoConsumidor());
}

void TMcNFeDANFCeFortesFr::rlbMensagemFiscalCancBeforePrint() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    // A single message is chosen: the test environment hides the contingency notice, where the
    // sale receipt can print both. A normal note in production leaves it empty.
    QString mensagem;
    if (n.Ide.tpAmb == TMcTipoAmbiente::taHomologacao)
        mensagem = QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    else if (n.Ide.tpEmis != TMcTipoEmissao::teNormal)
        mensagem = kContingencia1;
    MostrarSeTiver(c.lMensagemFiscalCanc, mensagem);
    c.lNumeroSerieCanc->setTexto(QStringLiteral("Número ") + m_dono.TextoNumeroNota(n) +
                                 QStringLiteral(" - Série ") +
                                 QStringLiteral("%1").arg(n.Ide.serie, 3, 10, QChar(u'0')));
    c.lEmissaoViaCanc->setTexto(
        QStringLiteral("Emissão ") + dataHora(n.Ide.dEmi) + QStringLiteral(" - Via ") +
        (m_dono.ViaDoConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Estabelecimento")));
    c.lTitConsulteChaveCanc->setTexto(QStringLiteral("Consulte pela Chave de Acesso em ") + urlConsulta());
    // Needed before the fit, as on the sale receipt; the text must already be set too, since
    // caption and address are fitted together.
    c.lTitConsulteChaveCanc->setLargura(m_cancelamento->larguraUtil());
    TDFeReportFortes::ReduzirFonteAteCaber(*c.lTitConsulteChaveCanc, 5);
    // On this receipt cStat alone decides between the warning and the key; the emission type is
    // not looked at. Both branches set the colour, so a red warning does not carry over to the
    // next key.
    if (n.procNFe.cStat == 0) {
        c.lChaveDeAcessoCanc->setTexto(kNaoEnviada);
        c.lChaveDeAcessoCanc->setCor(Qt::red);
    } else {
        c.lChaveDeAcessoCanc->setTexto(FormatarChaveAcesso(util::TextoId(n.infNFe.ID)));
        c.lChaveDeAcessoCanc->setCor(Qt::black);
    }
    MostrarSeTiver(c.lCanceladaCanc, m_dono.Cancelada ? QStringLiteral("NFC-e CANCELADA") : QString());
    MostrarSeTiver(c.rllFisco, n.procNFe.xMsg);
}

} // namespace nfe
