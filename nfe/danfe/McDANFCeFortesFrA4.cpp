/*
 * Lays out and fills the A4 DANFE of an NFC-e. The constructor fixes the page and builds the bands
 * once, keeping in Campos the controls to be written later. When the report starts, preencher
 * writes the texts that hold for the whole note, and the bands' hooks then decide whether optional
 * rows print. Items and payments are read record by record: each sub-detail's reader sets m_item
 * or m_pagamento, and the detail band's hook takes its texts from that index. The note and the
 * options are read through m_dono, so the component must stay alive and hold a current note while
 * the report runs.
 */
#include "nfe/danfe/McDANFCeFortesFrA4.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFCeFortesA4.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QStringList>

namespace nfe {

using namespace relatorio;
using danfe::Fonte;
using danfe::MemoCentro;
using danfe::MostrarSeTiver;
using danfe::Topo;
using danfe::Valor;

namespace {

QString reais(Currency v) {
    return QStringLiteral("R$ ") + Valor(v);
}
QString reais(double v) {
    return QStringLiteral("R$ ") + Valor(v);
}
// "R$ ,0.00;R$ -,0.00": the minus sign after the currency sign.
QString reaisComSinal(Currency v) {
    // The sign is taken off before formatting, so -12.5 goes out as "R$ -12,50"; zero takes the
    // plain branch.
    return v < Currency() ? QStringLiteral("R$ -") + Valor(-v) : reais(v);
}

// Sets no font: callers that want another one set it on the band or on the returned label.
Rotulo* rotulo(Banda* b, const QString& nome, const QString& texto, double x, double y, double w,
               double h = 13, AlinhamentoTexto a = AlinhamentoTexto::Esquerda) {
    Rotulo* r = b->adicionar<Rotulo>(nome);
    r->setGeometria(x, y, w, h);
    r->setTexto(texto);
    r->setAlinhamentoTexto(a);
    return r;
}

// A totals row: caption and value at the right half of the page.
Rotulo* total(Banda* b, const QString& legenda, const QString& nome, double largura, bool negrito = false) {
    // The caption ends at largura - 130 and the value starts at largura - 125, which leaves 5
    // units between them and puts the value against the right edge. Only the value is fitted to
    // its box, since the captions are short and fixed.
    b->setFonte(Fonte(8, negrito));
    rotulo(b, {}, legenda, largura - 330, 1, 200, 14, AlinhamentoTexto::Direita);
    Rotulo* valor = rotulo(b, nome, {}, largura - 125, 1, 125, 14, AlinhamentoTexto::Direita);
    danfe::CaberNaCaixa(valor);
    return valor;
}

// The item grid's columns across the usable width w.
struct ColunaItem {
    double x, largura;
    AlinhamentoTexto a;
};
struct ColunasItens {
    // The description alone stretches with the page; the other widths are fixed, so w has to be
    // above 572. With w = 700 the description runs from 72 to 200, the quantity from 202 to 282,
    // the unit value from 284 to 369, the discount from 371 to 441, the surcharge from 443 to 513
    // and the total from 515 to 700. A change to one width means moving its neighbours to keep the
    // gaps of 2.
    explicit ColunasItens(double w)
        : codigo{0, 70, AlinhamentoTexto::Esquerda}, descricao{72, w - 572, AlinhamentoTexto::Esquerda},
          quantidade{w - 498, 80, AlinhamentoTexto::Direita},
          unitario{w - 416, 85, AlinhamentoTexto::Direita}, desconto{w - 329, 70, AlinhamentoTexto::Direita},
          acrescimo{w - 257, 70, AlinhamentoTexto::Direita}, total{w - 185, 185, AlinhamentoTexto::Direita} {}
    ColunaItem codigo, descricao, quantidade, unitario, desconto, acrescimo, total;
};

} // namespace

// The controls that are written after the layout is built. The bands own them; these are plain
// pointers, valid as long as the report and null until the montar methods have run, so no
// preencher method may come before montar.
struct TfrmMcDANFCeFortesFrA4::Campos {
    Memo *rllRecebemosDe = nullptr, *rllResumo = nullptr;
    Rotulo *rllNumNF0 = nullptr, *rllSERIE0 = nullptr;
    Imagem* imgLogo = nullptr;
    Memo *lNomeFantasia = nullptr, *RLLabel1 = nullptr, *RLLabel2 = nullptr, *RLLabel4 = nullptr,
         *RLLabel5 = nullptr, *RLMemo3 = nullptr;
    Rotulo *RLLabel14 = nullptr, *RLLabel15 = nullptr;
    Rotulo *RLLabel13 = nullptr, *RLLabel16 = nullptr, *RLLabel17 = nullptr, *RLLabel18 = nullptr,
           *RLLabel19 = nullptr, *RLLabel20 = nullptr;
    Memo* RLMemo1 = nullptr;
    Rotulo *RLLabel22 = nullptr, *RLLabel23 = nullptr, *RLLabel39 = nullptr, *RLLabel3 = nullptr,
           *RLLabel52 = nullptr, *RLLabel41 = nullptr;
    Rotulo *RLLabel27 = nullptr, *RLLabel28 = nullptr, *RLLabel30 = nullptr;
    Memo* RLLabel31 = nullptr;
    Rotulo *RLLabel45 = nullptr, *RLLabel47 = nullptr, *RLLabel49 = nullptr, *RLLabel51 = nullptr,
           *RlPelosProdutos = nullptr;
    Memo* RLLabel50 = nullptr;
    Memo* RLMemo2 = nullptr;
    Memo *RLLabel32 = nullptr, *RLLabel33 = nullptr, *RLLabel35 = nullptr, *RLLabel37 = nullptr,
         *lCancelada = nullptr, *rllFisco = nullptr;
    Memo *lCPF_CNPJ_ID = nullptr, *lEnderecoConsumidor = nullptr;
    QRCode* imgQRCode = nullptr;
    Memo* lProtocolo = nullptr;
    Rotulo* lSistema = nullptr;
};

TfrmMcDANFCeFortesFrA4::TfrmMcDANFCeFortesFrA4(TMcNFeDANFCeFortesA4& dono)
    : m_dono(dono), m_c(std::make_unique<Campos>()),
      m_relatorio(std::make_unique<Relatorio>(QStringLiteral("rlReportA4"))) {
    // Paper and margins come before montar, because the montar methods read larguraUtil once to
    // place their controls. Margins changed later would leave the columns at the old width.
    m_relatorio->setFonte(Fonte(8));
    m_relatorio->pagina().papel = TamanhoPapel::A4;
    TDFeReportFortes::AjustarMargem(*m_relatorio, m_dono);
    // The %s stands for the issuer's name; preencherRecibo replaces it in a copy, so the template
    // stays whole for the next note.
    m_recebemosDe =
        QStringLiteral("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");
    montar();
}

// Defined here, where Campos is a complete type, because the unique_ptr needs the full type to
// delete it.
TfrmMcDANFCeFortesFrA4::~TfrmMcDANFCeFortesFrA4() = default;

// The owner's pointer is followed as it is, so a current note must be set before anything here
// reads it. The constructor gets by without one: montar touches the note only inside hooks, which
// run at print time.
const TNFe& TfrmMcDANFCeFortesFrA4::nfe() const {
    return *m_dono.NFeAtual();
}

// Fills the document's information from the current note, so it has to be called again for another
// note. It can be const because it changes the report behind the pointer, not this object.
void TfrmMcDANFCeFortesFrA4::PrepararDocumento(const QString& titulo) const {
    InfoDocumento& d = m_relatorio->documento();
    d.titulo = titulo;
    d.autor = nfe().Emit.xNome;
    d.criador = TMcDFeReport::SistemaPadrao();
    d.assunto = QStringLiteral("DANFE NFC-e A4");
    d.palavrasChave = QStringLiteral("NFC-e, DANFE, ") + util::TextoId(nfe().infNFe.ID);
}

// Spheres that are not above zero are left out, and a sum that is not above zero gives an empty
// text, lead-in included.
QString TfrmMcDANFCeFortesFrA4::TextoTributosEsferas(double federal, double estadual, double municipal) {
    if (!(federal + estadual + municipal > 0))
        return {};
    // Looks at the state and municipal amounts alone, because they decide the joining words. With
    // 10, 20 and 5 the text lists 10,00 Federal, then 20,00 Estadual e, then 5,00 municipal; with
    // 10, 20 and 0 the federal part takes the "e" and the state part ends the sentence.
    const bool tres = estadual > 0 && municipal > 0;
    QString r = QStringLiteral("Tributos aproxidamente R$:");
    if (federal > 0)
        r += u' ' + Valor(federal) + (tres ? QStringLiteral(" Federal, ") : QStringLiteral(" Federal e "));
    if (estadual > 0)
        r += u' ' + Valor(estadual) + (tres ? QStringLiteral(" Estadual e ") : QStringLiteral(" Estadual"));
    if (municipal > 0)
        r += u' ' + Valor(municipal) + QStringLiteral(" municipal");
    return r;
}

void TfrmMcDANFCeFortesFrA4::montar() {
    Relatorio& r = *m_relatorio;
    // Filling waits until the report starts, so the texts follow the note and the options as they
    // are then, not as they were when the layout was built.
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { preencher(); };
    montarRecibo(r);
    montarEmitente(r);
    montarTitulo(r);

    SubDetalhe* itens = r.adicionarSubDetalhe(QStringLiteral("subItens"));
    // Records count from 1 and Det from 0. With three items, records 1 to 3 set m_item to 0, 1 and
    // 2 and are accepted; record 4 sets it to 3 and is refused. The item band's hook indexes Det
    // with m_item directly, so it relies on this refusal to stay in range.
    itens->aoLerRegistro = [this](int registro) {
        m_item = registro - 1;
        return registro <= nfe().Det.Count();
    };
    montarCabecalhoItens(*itens);
    montarItem(*itens);
    montarTotais(*itens);

    SubDetalhe* pagamentos = r.adicionarSubDetalhe(QStringLiteral("RLSubDetail1"));
    // The same scheme for payments. With none, the first record is already refused (1 <= 0), so
    // the payment hook has nothing to index.
    pagamentos->aoLerRegistro = [this](int registro) {
        m_pagamento = registro - 1;
        return registro <= nfe().pag.Count();
    };
    montarPagamentos(*pagamentos);

    // This sub-detail has no reader: its bands speak of the note as a whole and take their texts
    // from preencher.
    SubDetalhe* fim = r.adicionarSubDetalhe(QStringLiteral("RLSubDetail2"));
    montarTributos(*fim);
    montarContribuinte(*fim);
    montarAreaFiscal(*fim);
    montarConsumidor(*fim);
    montarRodape(*fim);
}

// The receipt stub and its dashed cut, page 1, identified consumers only (rlbReciboHeader,
// rlbDivisaoRecibo).
void TfrmMcDANFCeFortesFrA4::montarRecibo(Relatorio& r) {
    // The last 122 units of the width hold the document's name, number and series. The receipt
    // texts start at 4 and are w - 130 wide, so they end at w - 126, just short of the dividing
    // line at w - 122.
    Campos& c = *m_c;
    const double w = m_relatorio->larguraUtil();
    Banda* recibo = r.adicionarBanda(TipoBanda::CabecalhoPagina, 62, QStringLiteral("rlbReciboHeader"));
    recibo->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    recibo->setFonte(Fonte(7));
    recibo->bordas().todas(true);
    c.rllRecebemosDe = recibo->adicionar<Memo>(QStringLiteral("rllRecebemosDe"));
    c.rllRecebemosDe->setGeometria(4, 2, w - 130, 22);
    rotulo(recibo, {}, QStringLiteral("DATA DE RECEBIMENTO"), 4, 26, 150, 11);
    rotulo(recibo, {}, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 170, 26, 300, 11);
    c.rllResumo = recibo->adicionar<Memo>(QStringLiteral("rllResumo"));
    c.rllResumo->setGeometria(4, 44, w - 130, 14);
    Desenho* divisao = recibo->adicionar<Desenho>();
    divisao->setForma(FormaDesenho::LinhaVertical);
    divisao->setGeometria(w - 122, 0, 2, 62);
    rotulo(recibo, {}, QStringLiteral("NFC-e"), w - 118, 4, 114, 16, AlinhamentoTexto::Centro)
        ->setFonte(Fonte(11, true));
    c.rllNumNF0 =
        rotulo(recibo, QStringLiteral("rllNumNF0"), {}, w - 118, 24, 114, 14, AlinhamentoTexto::Centro);
    c.rllSERIE0 =
        rotulo(recibo, QStringLiteral("rllSERIE0"), {}, w - 118, 40, 114, 14, AlinhamentoTexto::Centro);
    // One condition serves both bands, so the stub and its cut line appear or vanish together. It
    // is read at print time, and a document made of blanks counts as none.
    const auto comDocumento = [this](Banda&, bool& imprimir) {
        imprimir = !nfe().Dest.CNPJCPF.trimmed().isEmpty();
    };
    recibo->antesImprimir = comDocumento;
    Banda* divisaoRecibo =
        r.adicionarBanda(TipoBanda::CabecalhoPagina, 10, QStringLiteral("rlbDivisaoRecibo"));
    divisaoRecibo->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    Desenho* tracejado = Topo<Desenho>(divisaoRecibo, {}, 10);
    tracejado->setCaneta(1, Qt::DashLine);
    divisaoRecibo->antesImprimir = comDocumento;
}

// The logo and the issuer (RLBand1).
void TfrmMcDANFCeFortesFrA4::montarEmitente(Relatorio& r) {
    Campos& c = *m_c;
    Banda* emitente = r.adicionarBanda(TipoBanda::Titulo, 70, QStringLiteral("RLBand1"));
    c.imgLogo = emitente->adicionar<Imagem>(QStringLiteral("imgLogo"));
    c.imgLogo->setAlinhamento(Alinhamento::Esquerda);
    c.imgLogo->setGeometria(0, 0, 110, 70);
    c.imgLogo->setProporcional(true);
    c.imgLogo->setCentralizar(true);
    // Each call adds the next line below the previous one, so the order of the calls is the
    // printed order: trade name, company name, CNPJ, the two registrations and the address. The
    // texts come from preencherEmitente.
    const auto linhaEmitente = [&](const QString& nome, int pontos, bool negrito) {
        Memo* m = emitente->adicionar<Memo>(nome);
        m->setAlinhamento(Alinhamento::ClienteTopo);
        m->setAltura(12);
        m->setFonte(Fonte(pontos, negrito));
        return m;
    };
    c.lNomeFantasia = linhaEmitente(QStringLiteral("lNomeFantasia"), 11, true);
    c.RLLabel1 = linhaEmitente(QStringLiteral("RLLabel1"), 10, true);
    c.RLLabel2 = linhaEmitente(QStringLiteral("RLLabel2"), 8, false);
    c.RLLabel4 = linhaEmitente(QStringLiteral("RLLabel4"), 8, false);
    c.RLLabel5 = linhaEmitente(QStringLiteral("RLLabel5"), 8, false);
    c.RLMemo3 = linhaEmitente(QStringLiteral("RLMemo3"), 8, false);
}

// The document's title (RLBand2).
void TfrmMcDANFCeFortesFrA4::montarTitulo(Relatorio& r) {
    // Both captions are fixed, so neither is kept in Campos and preencher has nothing to write
    // here.
    Banda* titulo = r.adicionarBanda(TipoBanda::Titulo, 30, QStringLiteral("RLBand2"));
    titulo->bordas().topo = titulo->bordas().fundo = true;
    MemoCentro(titulo, {},
               QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"))
        ->setFonte(Fonte(9, true));
    MemoCentro(titulo, {}, QStringLiteral("Não permite aproveitamento de crédito de ICMS"))
        ->setFonte(Fonte(8));
}

// The items' column captions (RLBand3).
void TfrmMcDANFCeFortesFrA4::montarCabecalhoItens(SubDetalhe& itens) {
    Campos& c = *m_c;
    // montarItem computes the same columns from the same width, which is what keeps each caption
    // over its values. Positions should be changed in ColunasItens, not in one of the two methods.
    const ColunasItens cols(m_relatorio->larguraUtil());
    Banda* colunas = itens.adicionarBanda(TipoBanda::CabecalhoColuna, 15, QStringLiteral("RLBand3"));
    colunas->setFonte(Fonte(8, true));
    colunas->bordas().fundo = true;
    const auto cabecalho = [&](const QString& nome, const QString& texto, const ColunaItem& col) {
        return rotulo(colunas, nome, texto, col.x, 1, col.largura, 13, col.a);
    };
    cabecalho({}, QStringLiteral("Produto"), cols.codigo);
    cabecalho({}, QStringLiteral("Descrição do Produto"), cols.descricao);
    cabecalho({}, QStringLiteral("Quantidade"), cols.quantidade);
    cabecalho({}, QStringLiteral("Vlr.Unitário"), cols.unitario);
    // These two captions are kept because preencher hides them, together with their values, when
    // ImprimeDescAcrescItem is off.
    c.RLLabel14 = cabecalho(QStringLiteral("RLLabel14"), QStringLiteral("Desconto"), cols.desconto);
    c.RLLabel15 = cabecalho(QStringLiteral("RLLabel15"), QStringLiteral("Acrésc/Frete"), cols.acrescimo);
    cabecalho({}, QStringLiteral("Valor Total"), cols.total);
}

// One item (RLBand4).
void TfrmMcDANFCeFortesFrA4::montarItem(SubDetalhe& itens) {
    Campos& c = *m_c;
    const ColunasItens cols(m_relatorio->larguraUtil());
    Banda* item = itens.adicionarBanda(TipoBanda::Detalhe, 14, QStringLiteral("RLBand4"));
    // A code or a value too wide for its column at the smallest type takes more lines, and the item's row
    // grows with them, as with the description: nothing is cut at the cell's foot.
    const auto celula = [&](const QString& nome, const ColunaItem& col) {
        Rotulo* valor = rotulo(item, nome, {}, col.x, 1, col.largura, 12, col.a);
        danfe::CaberNaCaixa(valor);
        valor->setCresce(true);
        return valor;
    };
    c.RLLabel13 = celula(QStringLiteral("RLLabel13"), cols.codigo);
    c.RLMemo1 = item->adicionar<Memo>(QStringLiteral("RLMemo1"));
    c.RLMemo1->setGeometria(cols.descricao.x, 1, cols.descricao.largura, 12);
    c.RLLabel16 = celula(QStringLiteral("RLLabel16"), cols.quantidade);
    c.RLLabel17 = celula(QStringLiteral("RLLabel17"), cols.unitario);
    c.RLLabel18 = celula(QStringLiteral("RLLabel18"), cols.desconto);
    c.RLLabel19 = celula(QStringLiteral("RLLabel19"), cols.acrescimo);
    c.RLLabel20 = celula(QStringLiteral("RLLabel20"), cols.total);
    // Runs for an item line after the reader has set m_item. The hook leaves the print flag alone,
    // so it never drops an item that the reader accepted.
    item->antesImprimir = [this](Banda&, bool&) {
        Campos& k = *m_c;
        const TDetCollectionItem& d = *nfe().Det[m_item];
        const TProd& p = d.Prod;
        k.RLLabel13->setTexto(p.cProd);
        QString descricao = p.xProd;
        // The item's extra text follows the description after a dash, with the component's line
        // separator turned into a break. With ";" as the separator, "Camisa" and "azul;P" print
        // "Camisa - azul" and then "P" on the next line. The replacement is made on a copy, as the
        // note must stay unchanged.
        if (!d.infAdProd.isEmpty())
            descricao += QStringLiteral(" - ") +
                         QString(d.infAdProd).replace(m_dono.SeparadorDeLinha(), QStringLiteral("\r"));
        k.RLMemo1->setTexto(descricao);
        k.RLLabel16->setTexto(m_dono.FormatarQuantidade(p.qCom.toDouble(), true) + u' ' + p.uCom);
        k.RLLabel17->setTexto(QStringLiteral("R$ ") + m_dono.FormatarValorUnitario(p.vUnCom));
        k.RLLabel18->setTexto(Valor(p.vDesc));
        // The surcharge column adds insurance, freight and other costs: 2, 10 and 3 print as
        // 15,00. The total column beside it shows vProd as the note holds it, with neither the
        // discount nor these costs worked in.
        k.RLLabel19->setTexto(Valor(p.vSeg + p.vFrete + p.vOutro));
        k.RLLabel20->setTexto(reais(p.vProd));
    };
}

// The totals after the items: count and subtotal, discount, other costs, freight and the total
// (RLBand5, RLBand12, RLBand13, RLBand17, RLBand14).
void TfrmMcDANFCeFortesFrA4::montarTotais(SubDetalhe& itens) {
    Campos& c = *m_c;
    const double w = m_relatorio->larguraUtil();
    // This row is laid out by hand instead of with total, because it carries two pairs: the item
    // count on the left and the subtotal on the right. It has no print condition, so it appears
    // even when the optional rows below are dropped.
    Banda* b5 = itens.adicionarBanda(TipoBanda::Resumo, 16, QStringLiteral("RLBand5"));
    b5->bordas().topo = true;
    b5->setFonte(Fonte(8));
    rotulo(b5, {}, QStringLiteral("Quantidade Total de Itens:"), 0, 1, 150, 14);
    c.RLLabel22 = rotulo(b5, QStringLiteral("RLLabel22"), {}, 150, 1, 60, 14);
    rotulo(b5, {}, QStringLiteral("Subtotal :"), w - 330, 1, 200, 14, AlinhamentoTexto::Direita);
    c.RLLabel23 = rotulo(b5, QStringLiteral("RLLabel23"), {}, w - 125, 1, 125, 14, AlinhamentoTexto::Direita);
    Banda* b12 = itens.adicionarBanda(TipoBanda::Resumo, 16, QStringLiteral("RLBand12"));
    c.RLLabel39 = total(b12, QStringLiteral("Valor Desconto :"), QStringLiteral("RLLabel39"), w);
    // The hook decides only whether the row prints; preencherTotais writes the amount whatever it
    // is. A discount of zero drops the whole row, caption included.
    b12->antesImprimir = [this](Banda&, bool& imprimir) {
        imprimir = nfe().Total.ICMSTot.vDesc > Currency();
    };
    Banda* b13 = itens.adicionarBanda(TipoBanda::Resumo, 16, QStringLiteral("RLBand13"));
    c.RLLabel3 = total(b13, QStringLiteral("Valor Acréscimo :"), QStringLiteral("RLLabel3"), w);
    b13->antesImprimir = [this](Banda&, bool& imprimir) {
        // This sum must match the one preencherTotais writes to RLLabel3: other costs plus
        // insurance. With 0 and 4 the row prints 4,00. Freight is left out because it has its own
        // row below.
        imprimir = nfe().Total.ICMSTot.vOutro + nfe().Total.ICMSTot.vSeg > Currency();
    };
    Banda* b17 = itens.adicionarBanda(TipoBanda::Resumo, 16, QStringLiteral("RLBand17"));
    c.RLLabel52 = total(b17, QStringLiteral("Valor Frete :"), QStringLiteral("RLLabel52"), w);
    b17->antesImprimir = [this](Banda&, bool& imprimir) {
        imprimir = nfe().Total.ICMSTot.vFrete > Currency();
    };
    Banda* b14 = itens.adicionarBanda(TipoBanda::Resumo, 18, QStringLiteral("RLBand14"));
    c.RLLabel41 = total(b14, QStringLiteral("VALOR TOTAL :"), QStringLiteral("RLLabel41"), w, true);
}

// The payments with their caption, and the change (RLBand6, RLBand7, RLBand8).
void TfrmMcDANFCeFortesFrA4::montarPagamentos(SubDetalhe& pagamentos) {
    Campos& c = *m_c;
    const double w = m_relatorio->larguraUtil();
    Banda* b6 = pagamentos.adicionarBanda(TipoBanda::Titulo, 16, QStringLiteral("RLBand6"));
    b6->setFonte(Fonte(8, true));
    rotulo(b6, {}, QStringLiteral("Forma de Pagamento"), w - 460, 1, 200, 14);
    rotulo(b6, {}, QStringLiteral("Valor Pago"), w - 125, 1, 125, 14, AlinhamentoTexto::Direita);
    Banda* b7 = pagamentos.adicionarBanda(TipoBanda::Detalhe, 14, QStringLiteral("RLBand7"));
    // The name's box ends at w - 160 and the value's starts at w - 125, so a long payment name is
    // fitted to its own box and cannot reach the amount.
    c.RLLabel27 = rotulo(b7, QStringLiteral("RLLabel27"), {}, w - 460, 1, 300, 13);
    c.RLLabel28 = rotulo(b7, QStringLiteral("RLLabel28"), {}, w - 125, 1, 125, 13, AlinhamentoTexto::Direita);
    danfe::CaberNaCaixa(c.RLLabel27);
    danfe::CaberNaCaixa(c.RLLabel28);
    // Reads the payment that the sub-detail's reader has just selected, so it depends on
    // m_pagamento being set first.
    b7->antesImprimir = [this](Banda&, bool&) {
        const TpagCollectionItem& p = *nfe().pag[m_pagamento];
        m_c->RLLabel27->setTexto(TMcNFeDANFCEClass::NomeFormaPagamento(p));
        m_c->RLLabel28->setTexto(reais(p.vPag));
    };
    Banda* b8 = pagamentos.adicionarBanda(TipoBanda::Resumo, 16, QStringLiteral("RLBand8"));
    c.RLLabel30 = total(b8, QStringLiteral("Troco :"), QStringLiteral("RLLabel30"), w);
    b8->antesImprimir = [this](Banda&, bool& imprimir) {
        // The note's own change comes first, and the component's ValorTroco is used only when the
        // note has zero. With 0 in the note and 5 in the component the row prints R$ 5,00; with
        // zero in both it is dropped. The text is written here, not in preencherTotais, so that
        // the amount shown is the one that was tested.
        Currency troco = nfe().pag.vTroco;
        if (troco == Currency())
            troco = m_dono.ValorTroco;
        imprimir = troco > Currency();
        m_c->RLLabel30->setTexto(reais(troco));
    };
}

// The approximate taxes: the line, the three spheres and the law's text (RLBand9, RLBand15, RLBand16).
void TfrmMcDANFCeFortesFrA4::montarTributos(SubDetalhe& fim) {
    Campos& c = *m_c;
    const double w = m_relatorio->larguraUtil();
    Banda* b9 = fim.adicionarBanda(TipoBanda::Detalhe, 14, QStringLiteral("RLBand9"));
    c.RLLabel31 = Topo<Memo>(b9, QStringLiteral("RLLabel31"), 13);
    // The line goes when taxes are switched off altogether. In the other modes it prints, with the
    // text preencherTributos chose for the mode.
    b9->antesImprimir = [this](Banda&, bool& imprimir) {
        imprimir = m_dono.ImprimeTributos != TpcnTributos::trbNenhum;
    };
    Banda* b15 = fim.adicionarBanda(TipoBanda::Detalhe, 46, QStringLiteral("RLBand15"));
    b15->setFonte(Fonte(8));
    // Three rows 15 units apart, at 1, 16 and 31, fill the band's height of 46. The products'
    // caption and value share the first row on the right half, where the tax labels, which end at
    // 250, leave room on the page.
    rotulo(b15, {}, QStringLiteral("Tributos Federais :"), 0, 1, 150, 14);
    c.RLLabel45 = rotulo(b15, QStringLiteral("RLLabel45"), {}, 150, 1, 100, 14, AlinhamentoTexto::Direita);
    rotulo(b15, {}, QStringLiteral("Tributos Estaduais :"), 0, 16, 150, 14);
    c.RLLabel47 = rotulo(b15, QStringLiteral("RLLabel47"), {}, 150, 16, 100, 14, AlinhamentoTexto::Direita);
    rotulo(b15, {}, QStringLiteral("Tributos Municipais :"), 0, 31, 150, 14);
    c.RLLabel49 = rotulo(b15, QStringLiteral("RLLabel49"), {}, 150, 31, 100, 14, AlinhamentoTexto::Direita);
    c.RLLabel51 = rotulo(b15, QStringLiteral("RLLabel51"), QStringLiteral("pelos produtos/serviços :"),
                         w - 330, 1, 200, 14, AlinhamentoTexto::Direita);
    c.RlPelosProdutos =
        rotulo(b15, QStringLiteral("RlPelosProdutos"), {}, w - 125, 1, 125, 14, AlinhamentoTexto::Direita);
    b15->antesImprimir = [this](Banda&, bool& imprimir) {
        imprimir = m_dono.ImprimeTributos == TpcnTributos::trbSeparadamente;
    };
    // This band has no print condition of its own; preencherTributos hides the memo when there is
    // no text for it.
    Banda* b16 = fim.adicionarBanda(TipoBanda::Detalhe, 14, QStringLiteral("RLBand16"));
    c.RLLabel50 = Topo<Memo>(b16, QStringLiteral("RLLabel50"), 13);
}

// The taxpayer's message (RLBand10).
void TfrmMcDANFCeFortesFrA4::montarContribuinte(SubDetalhe& fim) {
    Campos& c = *m_c;
    Banda* b10 = fim.adicionarBanda(TipoBanda::Detalhe, 14, QStringLiteral("RLBand10"));
    b10->bordas().topo = true;
    MemoCentro(b10, {}, QStringLiteral("ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"))
        ->setFonte(Fonte(8, true));
    c.RLMemo2 = Topo<Memo>(b10, QStringLiteral("RLMemo2"), 12);
    // The separators are turned into breaks before trimming, so a message made only of separators
    // counts as empty: with ";" as the separator, ";;" becomes two breaks, which the trimming
    // removes.
    b10->antesImprimir = [this](Banda&, bool& imprimir) {
        imprimir = !QString(nfe().InfAdic.infCpl)
                        .replace(m_dono.SeparadorDeLinha(), QStringLiteral("\r"))
                        .trimmed()
                        .isEmpty();
    };
}

// The fiscal area: environment and contingency, number, where to consult and the key (RLBand11).
void TfrmMcDANFCeFortesFrA4::montarAreaFiscal(SubDetalhe& fim) {
    Campos& c = *m_c;
    Banda* b11 = fim.adicionarBanda(TipoBanda::Detalhe, 14, QStringLiteral("RLBand11"));
    b11->bordas().topo = true;
    // These controls are docked to the top, so the order of the calls is their order on paper. The
    // cancelled mark and the authority's message come last and are hidden when they have no text,
    // which leaves no gap between the other lines.
    c.RLLabel32 = MemoCentro(b11, QStringLiteral("RLLabel32"));
    c.RLLabel32->setFonte(Fonte(9, true));
    c.RLLabel33 = MemoCentro(b11, QStringLiteral("RLLabel33"));
    c.RLLabel35 = MemoCentro(b11, QStringLiteral("RLLabel35"));
    MemoCentro(b11, {}, QStringLiteral("CHAVE DE ACESSO"))->setFonte(Fonte(8, true));
    c.RLLabel37 = MemoCentro(b11, QStringLiteral("RLLabel37"));
    c.RLLabel37->setFonte(Fonte(9, true));
    c.lCancelada = MemoCentro(b11, QStringLiteral("lCancelada"));
    c.lCancelada->setFonte(Fonte(14, true));
    c.rllFisco = MemoCentro(b11, QStringLiteral("rllFisco"));
}

// The consumer (rlbConsumidor).
void TfrmMcDANFCeFortesFrA4::montarConsumidor(SubDetalhe& fim) {
    Campos& c = *m_c;
    Banda* consumidor = fim.adicionarBanda(TipoBanda::Detalhe, 14, QStringLiteral("rlbConsumidor"));
    consumidor->bordas().topo = true;
    MemoCentro(consumidor, {}, QStringLiteral("CONSUMIDOR"))->setFonte(Fonte(8, true));
    // The first line gets a text for an unidentified consumer too, while the address line is
    // hidden when there is none.
    c.lCPF_CNPJ_ID = MemoCentro(consumidor, QStringLiteral("lCPF_CNPJ_ID"));
    c.lEnderecoConsumidor = MemoCentro(consumidor, QStringLiteral("lEnderecoConsumidor"));
}

// The QR code, the protocol and the program's name (rlbRodape).
void TfrmMcDANFCeFortesFrA4::montarRodape(SubDetalhe& fim) {
    Campos& c = *m_c;
    Banda* rodape = fim.adicionarBanda(TipoBanda::Resumo, 14, QStringLiteral("rlbRodape"));
    rodape->bordas().topo = true;
    MemoCentro(rodape, {}, QStringLiteral("Consulta via leitor de QR Code"))->setFonte(Fonte(8, true));
    c.imgQRCode = Topo<QRCode>(rodape, QStringLiteral("imgQRCode"), 150);
    c.lProtocolo = MemoCentro(rodape, QStringLiteral("lProtocolo"));
    c.lSistema = Topo<Rotulo>(rodape, QStringLiteral("lSistema"), 12);
    c.lSistema->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    c.lSistema->setFonte(Fonte(6, true, true));
    c.lSistema->setTexto(TMcDFeReport::SistemaPadrao());
    // Checked when the label prints, so the component's current name counts. A blank one leaves
    // the standard name set just above.
    c.lSistema->antesImprimir = [this](Controle&, QString& texto, bool&) {
        if (!m_dono.Sistema.trimmed().isEmpty())
            texto = m_dono.Sistema;
    };
}

// Everything filled once, before the first page (the report's BeforePrint), band by band.
void TfrmMcDANFCeFortesFrA4::preencher() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    // Both indexes return to the first record, so a second run of the report does not start from
    // where the last one stopped.
    m_item = 0;
    m_pagamento = 0;
    // The number and the series are worked out once and handed to both the stub and the fiscal
    // area, so the two cannot show different forms.
    const QString numero = m_dono.TextoNumeroNota(n);
    // Padded with zeros to at least three digits: 1 becomes 001, and a longer number is not cut.
    const QString serie = QStringLiteral("%1").arg(n.Ide.serie, 3, 10, QChar(u'0'));
    preencherRecibo(numero, serie);
    preencherEmitente();
    // The captions and the values of the two optional columns go together; hiding only one of them
    // would leave a heading without values or values without a heading. The columns keep their
    // place, as the other positions are fixed in ColunasItens.
    for (Rotulo* r : {c.RLLabel14, c.RLLabel15, c.RLLabel18, c.RLLabel19})
        r->setVisivel(m_dono.ImprimeDescAcrescItem);
    preencherTotais();
    preencherTributos();
    preencherContribuinte();
    preencherAreaFiscal(numero, serie);
    preencherConsumidor();
    preencherRodape();
}

// The stub (rlbReciboHeader).
void TfrmMcDANFCeFortesFrA4::preencherRecibo(const QString& numero, const QString& serie) {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    const TICMSTot& t = nfe().Total.ICMSTot;
    // The replacement works on a copy of the template, because QString::replace changes the string
    // it is called on.
    c.rllRecebemosDe->setTexto(QString(m_recebemosDe).replace(QStringLiteral("%s"), n.Emit.xNome));
    c.rllResumo->setTexto(QStringLiteral("EMISSÃO: ") +
                          DateTimeToQDateTime(n.Ide.dEmi).toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral("  -  DEST. / REM.: ") + n.Dest.xNome +
                          QStringLiteral("  -  VALOR TOTAL: R$ ") + Valor(t.vNF));
    c.rllNumNF0->setTexto(QStringLiteral("Nº ") + numero);
    c.rllSERIE0->setTexto(QStringLiteral(" Série ") + serie);
}

// The logo and the issuer (RLBand1).
void TfrmMcDANFCeFortesFrA4::preencherEmitente() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    // A file or the picture's bytes; one that cannot be loaded ends the job, naming it.
    if (!m_dono.Logo.isEmpty())
        TDFeReportFortes::CarregarLogoOuFalhar(*c.imgLogo, m_dono.Logo);
    // The visibility is set on each run, so a logo taken away or added between two runs is
    // followed.
    c.imgLogo->setVisivel(!m_dono.Logo.isEmpty());
    c.lNomeFantasia->setVisivel(m_dono.ImprimeNomeFantasia);
    c.lNomeFantasia->setTexto(n.Emit.xFant);
    c.RLLabel1->setTexto(n.Emit.xNome);
    c.RLLabel2->setTexto(QStringLiteral("CNPJ: ") + ::danfe::FormatarCNPJouCPF(n.Emit.CNPJCPF));
    // The prefix is added only when the registration holds something. A prefix alone would count
    // as text, and MostrarSeTiver would then keep a line with a caption and no number. The state
    // registration below follows the same rule.
    MostrarSeTiver(c.RLLabel4, n.Emit.IM.trimmed().isEmpty()
                                   ? QString()
                                   : QStringLiteral("Inscrição Municipal: ") + n.Emit.IM);
    MostrarSeTiver(c.RLLabel5, n.Emit.IE.trimmed().isEmpty()
                                   ? QString()
                                   : QStringLiteral("Inscrição Estadual: ") + n.Emit.IE);
    const TenderEmit& e = n.Emit.EnderEmit;
    QString endereco = e.xLgr;
    if (!e.nro.isEmpty())
        endereco += QStringLiteral(", ") + e.nro;
    // Empty parts are skipped with their dash. "Rua A", "10", no complement, "Centro", "Recife"
    // and "PE" give "Rua A, 10 - Centro - Recife - PE".
    for (const QString& parte : {e.xCpl, e.xBairro, e.xMun, e.UF})
        if (!parte.isEmpty())
            endereco += QStringLiteral(" - ") + parte;
    // A shop without a CEP ("0", "00000000") prints none rather than 00000-000.
    if (e.CEP.toLongLong() > 0)
        endereco += QStringLiteral(" - ") + ::danfe::FormatarCEP(e.CEP);
    if (!e.fone.isEmpty())
        endereco += QStringLiteral(" - TEL: ") + ::danfe::FormatarFone(e.fone);
    c.RLMemo3->setTexto(endereco);
}

// The totals after the items (RLBand5, RLBand12, RLBand13, RLBand17, RLBand14).
void TfrmMcDANFCeFortesFrA4::preencherTotais() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    const TICMSTot& t = nfe().Total.ICMSTot;
    // Counts the note's item lines, not the units sold: two lines of 5 units each print 2.
    c.RLLabel22->setTexto(FormatarMascara(Currency(n.Det.Count()), QStringLiteral(",0")));
    c.RLLabel23->setTexto(reaisComSinal(t.vProd));
    c.RLLabel39->setTexto(reais(t.vDesc));
    c.RLLabel3->setTexto(reais(t.vOutro + t.vSeg));
    c.RLLabel52->setTexto(reais(t.vFrete));
    c.RLLabel41->setTexto(reais(t.vNF));
}

// The approximate taxes (RLBand9, RLBand15, RLBand16).
void TfrmMcDANFCeFortesFrA4::preencherTributos() {
    Campos& c = *m_c;
    const TICMSTot& t = nfe().Total.ICMSTot;
    // These amounts come from the component, not from the note, so whoever prints has to set them
    // for each note. Their sum decides below whether the law's text uses them.
    const double fed = m_dono.vTribFed.toDouble();
    const double est = m_dono.vTribEst.toDouble();
    const double mun = m_dono.vTribMun.toDouble();
    const double soma = fed + est + mun;
    // In the separate mode this line is only a lead-in, because RLBand15 lists the spheres one by
    // one. Otherwise the spheres go into one sentence, which is empty when they add up to nothing.
    c.RLLabel31->setTexto(m_dono.ImprimeTributos == TpcnTributos::trbSeparadamente
                              ? QStringLiteral("Você pagou aproximadamente : ")
                              : TextoTributosEsferas(fed, est, mun));
    c.RLLabel45->setTexto(reais(fed));
    c.RLLabel47->setTexto(reais(est));
    c.RLLabel49->setTexto(reais(mun));
    c.RlPelosProdutos->setTexto(reais((t.vProd - t.vDesc + t.vOutro + t.vFrete).toDouble() - soma));
    // The caption follows the spheres that have an amount: all three name products and services,
    // federal with municipal names services, and federal with state names products. This fits the
    // taxes themselves, as ICMS on goods is a state tax and ISS on services a municipal one.
    if (fed > 0 && est > 0 && mun > 0)
        c.RLLabel51->setTexto(QStringLiteral("pelos produtos/serviços :"));
    else if (fed > 0 && mun > 0 && !(est > 0))
        c.RLLabel51->setTexto(QStringLiteral("pelos serviços :"));
    else if (fed > 0 && est > 0 && !(mun > 0))
        c.RLLabel51->setTexto(QStringLiteral("pelos produtos :"));
    QString lei;
    const QString prefixo = QStringLiteral("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) ");
    // The separate mode shows the sum of the three spheres, so the figure agrees with the rows of
    // RLBand15: 20, 8 and 2 give R$ 30,00. In another mode, or when that sum is zero, the note's
    // own vTotTrib is used, and when that is zero too no amount is written.
    if (m_dono.ImprimeTributos == TpcnTributos::trbSeparadamente && soma > 0)
        lei = prefixo + reais(soma);
    else if (t.vTotTrib > Currency())
        lei = prefixo + reais(t.vTotTrib);
    if (!m_dono.TributosFonte.trimmed().isEmpty())
        lei += QStringLiteral("Fonte : ") + m_dono.TributosFonte + QStringLiteral("  ") +
               m_dono.TributosFonteDetalhe + u' ';
    // With neither an amount nor a source the text is empty and the memo is hidden.
    MostrarSeTiver(c.RLLabel50, lei);
}

// The taxpayer's message (RLBand10).
void TfrmMcDANFCeFortesFrA4::preencherContribuinte() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    const QString troca = m_dono.SeparadorDeLinha();
    // Takes its text by value, so the replacement changes a copy and the note keeps its
    // separators.
    const auto semSeparador = [&troca](QString texto) { return texto.replace(troca, QStringLiteral("\r")); };
    QString mensagem;
    // The option governs the taxpayer's named remarks alone; infCpl joins the message whether it
    // is on or off. Each remark ends with a break, so the next one, or infCpl, starts on its own
    // line.
    if (m_dono.ImprimeInfContr)
        for (int i = 0; i < n.InfAdic.obsCont.Count(); ++i)
            mensagem += semSeparador(n.InfAdic.obsCont[i]->xCampo + QStringLiteral(": ") +
                                     n.InfAdic.obsCont[i]->xTexto) +
                        u'\r';
    mensagem += semSeparador(n.InfAdic.infCpl) + u'\r';
    const TEntrega& ent = n.Entrega;
    // The delivery block depends on the street: without one, neither the heading nor the name is
    // written, even if the other delivery fields are filled.
    if (!ent.xLgr.isEmpty()) {
        mensagem += QStringLiteral("\rINFORMAÇÕES SOBRE A ENTREGA");
        if (!ent.xNome.isEmpty())
            mensagem += u'\r' + ent.xNome;
        QStringList partes;
        for (const QString& p : {ent.xLgr, ent.nro, ent.xCpl, ent.xBairro, ent.xMun, ent.UF})
            partes << p.trimmed();
        // The street may hold only blanks and still pass the test above, so the joined line is
        // tested again before a break is added for it. The outer trimming removes the blanks that
        // empty parts leave at the ends.
        const QString linha = partes.join(u' ').trimmed();
        if (!linha.isEmpty())
            mensagem += u'\r' + linha;
    }
    c.RLMemo2->setTexto(mensagem);
}

// The fiscal area (RLBand11).
void TfrmMcDANFCeFortesFrA4::preencherAreaFiscal(const QString& numero, const QString& serie) {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    const bool homologacao = n.Ide.tpAmb == TMcTipoAmbiente::taHomologacao;
    // Any emission type other than the normal one counts as contingency, so a new type needs no
    // change here.
    const bool contingencia = n.Ide.tpEmis != TMcTipoEmissao::teNormal;
    // The four cases: normal emission in production keeps this plain heading, contingency and the
    // test environment each replace it with their own notice, and the two together use one notice
    // that names both.
    QString area = QStringLiteral("ÁREA DE MENSAGEM FISCAL");
    if (homologacao)
        area = contingencia
                   ? QStringLiteral("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL")
                   : QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    else if (contingencia)
        area = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
    c.RLLabel32->setTexto(area);
    c.RLLabel33->setTexto(QStringLiteral("Número ") + numero + QStringLiteral(" Série ") + serie +
                          QStringLiteral(" Emissão ") +
                          DateTimeToQDateTime(n.Ide.dEmi).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    QString url = n.infNFeSupl.urlChave;
    // The address stored in the note comes first. Without it the component is asked for the one
    // that fits the note's state, environment and layout version; with no component attached the
    // sentence ends without an address.
    if (url.isEmpty() && m_dono.McNFe())
        url = m_dono.McNFe()->ObterURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.versao);
    c.RLLabel35->setTexto(QStringLiteral("Consulte pela Chave de Acesso em ") + url);
    // A status of zero under normal emission means that the note holds no answer from the
    // authority, so a red notice takes the key's place. A contingency note is printed before it is
    // authorised, so its key appears even with status zero. Normal emission with status 100 shows
    // the key as well.
    if (!contingencia && n.procNFe.cStat == 0) {
        c.RLLabel37->setTexto(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"));
        c.RLLabel37->setCor(Qt::red);
    } else {
        c.RLLabel37->setTexto(FormatarChaveAcesso(util::TextoId(n.infNFe.ID)));
    }
    MostrarSeTiver(c.lCancelada, m_dono.Cancelada ? QStringLiteral("NF-e CANCELADA") : QString());
    MostrarSeTiver(c.rllFisco, n.procNFe.xMsg);
}

// The consumer (rlbConsumidor).
void TfrmMcDANFCeFortesFrA4::preencherConsumidor() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    const TDest& d = n.Dest;
    // The order of the tests matters: a foreign identification wins even when CNPJCPF is empty,
    // which would otherwise print the consumer as unidentified. For the rest the length picks the
    // form: 11 characters are below 12 and take the CPF mask, 14 take the CNPJ mask.
    if (!d.idEstrangeiro.isEmpty())
        c.lCPF_CNPJ_ID->setTexto(QStringLiteral("CNPJ/CPF/ID Estrangeiro -") + d.idEstrangeiro + u' ' +
                                 d.xNome);
    else if (d.CNPJCPF.trimmed().isEmpty())
        c.lCPF_CNPJ_ID->setTexto(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"));
    else
        c.lCPF_CNPJ_ID->setTexto(QStringLiteral("CNPJ/CPF/ID Estrangeiro -") +
                                 (d.CNPJCPF.trimmed().size() < 12 ? ::danfe::FormatarCPF(d.CNPJCPF)
                                                                  : ::danfe::FormatarCNPJ(d.CNPJCPF)) +
                                 u' ' + d.xNome);
    QStringList partes;
    for (const QString& p :
         {d.EnderDest.xLgr, d.EnderDest.nro, d.EnderDest.xCpl, d.EnderDest.xBairro, d.EnderDest.xMun})
        partes << p.trimmed();
    // When the parts are all empty the join gives only blanks; trimming leaves nothing, and the
    // line is hidden.
    MostrarSeTiver(c.lEnderecoConsumidor, partes.join(u' ').trimmed());
}

// The note's own QR code, as it was authorised (the component builds one only when the note has none),
// and the protocol (rlbRodape).
void TfrmMcDANFCeFortesFrA4::preencherRodape() {
    Campos& c = *m_c;
    const TNFe& n = nfe();
    // has none.
    const QString qr = n.infNFeSupl.qrCode.trimmed();
    // The note's code is used whenever it has one. When it has none, the component builds it, and
    // without a component the empty text is passed on, which keeps a null McNFe() from being
    // followed.
    c.imgQRCode->setTexto(!qr.isEmpty() || !m_dono.McNFe() ? qr : m_dono.McNFe()->ObterURLQRCode(n));
    // An unset receipt date leaves out only the date; the caption and the protocol number are
    // written either way, so a note without a protocol still shows the caption.
    c.lProtocolo->setTexto(QStringLiteral("Protocolo de Autorização: ") + n.procNFe.nProt + u' ' +
                           (DataVazia(n.procNFe.dhRecbto)
                                ? QString()
                                : DateTimeToQDateTime(TMcDFeDANFeReport::AutorizacaoNoFusoDaEmissao(n))
                                      .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
}

} // namespace nfe
