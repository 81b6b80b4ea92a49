/*
 * Draws the event report as boxed bands and fills them from the event and, when present, its note.
 * The work has two stages: the constructor builds the bands and controls with captions but mostly
 * without data, and the report's before-print callback then runs Ajustar followed by Preencher.
 * Component settings and the note are thus read when the report runs, not when the form is
 * created. The event type is examined twice, in Ajustar for which blocks show and in
 * PreencherTextos for what they say, so a new type has to be considered in both. Campos holds the
 * pointers the two stages share.
 */
#include "nfe/danfe/McNFeDANFeEventoRLRetrato.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"

#include <QFileInfo>
#include <vector>

namespace nfe {

using namespace relatorio;
using nfe::TInfEvento;
using E = TMcTipoEvento;

namespace {

// Roles of the labels: the font step makes the data (70) bold or plain.
const double kLinha = 28;     // one boxed row
const double kTituloSec = 18; // a section heading

// Without an AM/PM mark in the format, Qt prints hh on the 24-hour clock, so three in the
// afternoon reads 15.
QString dataHora(TDateTime d) {
    return DateTimeToQDateTime(d).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Types whose justification prints and whose conditions-of-use block does not.
bool ComJustificativa(E t) {
    return t == E::teCancelamento || t == E::teManifDestConfirmacao || t == E::teManifDestCiencia ||
           t == E::teManifDestDesconhecimento || t == E::teManifDestOperNaoRealizada;
}
// Types that keep the justification band and hide the headings and memos of the conditions and
// correction blocks.
bool EntregaOuConciliacao(E t) {
    return t == E::teInsucessoEntregaNFe || t == E::teCancInsucessoEntregaNFe || t == E::teConcFinanceira ||
           t == E::teCancConcFinanceira;
}

} // namespace

// Pointers from montar to the controls that later stages change. They own nothing: the report
// keeps its bands and controls, so these stay valid only as long as m_relatorio does.
struct TfrlDANFeEventoRLRetrato::Campos {
    Banda *rlbCabecalho = nullptr, *rlbNFe = nullptr, *rlbEvento = nullptr, *rlbJustificativa = nullptr,
          *rlbEmitente = nullptr, *rlbDestinatario = nullptr, *rlbCondUso = nullptr, *rlbCorrecao = nullptr,
          *rlbUsuario = nullptr;
    Imagem *rliLogo = nullptr, *rliMarcaDagua1 = nullptr;
    Rotulo *rllTitulo = nullptr, *rllCabecalhoLinha1 = nullptr, *rllCabecalhoLinha2 = nullptr;
    Rotulo *rllModeloNF = nullptr, *rllSerieNF = nullptr, *rllNumNF = nullptr, *rllMesAnoEmissaoNF = nullptr,
           *rllChaveNFe = nullptr;
    CodigoBarras* rlbCodigoBarras = nullptr;
    Rotulo *rllNomeEvento = nullptr, *rllOrgao = nullptr, *rllAmbiente = nullptr,
           *rllDataHoraEvento = nullptr, *rllEvento = nullptr, *rllDescrEvento = nullptr,
           *rllSeqEvento = nullptr, *rllVersaoEvento = nullptr, *rllStatusEvento = nullptr,
           *rllProtocoloEvento = nullptr, *rllDataHoraRegistro = nullptr;
    Memo* rlmJustificativa = nullptr;
    // issuer [0] and recipient [1]: name, document, address, district, CEP, town, phone, UF, IE
    Rotulo* parte[2][9] = {};
    Rotulo *RLLabel21 = nullptr, *RLLabel6 = nullptr;
    Memo *rlmCondUso = nullptr, *rlmCorrecao = nullptr;
    Rotulo *rllUsuario = nullptr, *rllSistema = nullptr;
    // Ajustar sets bold or plain on the controls listed here. A new data control must be pushed
    // too, or it keeps the bold font montar gave it whatever the component's setting.
    std::vector<Controle*> dados; // role 70
};

TfrlDANFeEventoRLRetrato::TfrlDANFeEventoRLRetrato(TMcNFeDANFeRL& componente,
                                                   const nfe::TInfEventoCollectionItem& evento)
    : TfrlDANFeEventoRL(componente, evento), m_c(std::make_unique<Campos>()) {
    montar();
    // The callback captures this, which holds because the form cannot be copied. It leaves the
    // bool argument as it came.
    m_relatorio->antesImprimirRelatorio = [this](Relatorio&, bool&) { RLEventoBeforePrint(); };
}

TfrlDANFeEventoRLRetrato::~TfrlDANFeEventoRLRetrato() = default;

std::unique_ptr<TfrlDANFeEventoRL>
TfrlDANFeEventoRLRetrato::Criar(TMcNFeDANFeRL& componente, const nfe::TInfEventoCollectionItem& evento) {
    return std::make_unique<TfrlDANFeEventoRLRetrato>(componente, evento);
}

// ---------------------------------------------------------------- building the bands

namespace {

QFont Arial(double pontos, bool negrito = false) {
    return danfe::FonteRL(TNomeFonte::nfArial, pontos, negrito);
}

} // namespace

void TfrlDANFeEventoRLRetrato::montar() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    // The margins come first because larguraUtil() depends on them, and every column that reaches
    // the right edge is computed from w.
    TDFeReportFortes::AjustarMargem(r, FComponente);
    const double w = r.larguraUtil();
    const QFont fLegenda = Arial(6);      // role 10
    const QFont fSecao = Arial(10, true); // role 30
    const QFont fCabecalho = Arial(8);    // role 40
    // Bold is only the starting state; Ajustar replaces it with the component's Negrito.
    const QFont fDado = Arial(9, true);   // role 70

    // A boxed cell: frame, caption and the data label.
    const auto celula = [&](Banda* b, const QString& nome, const QString& legenda, double x, double y,
                            double cw) {
        // Inside the 28-high frame the caption takes y+1 to y+11 and the data y+12 to y+27, so the
        // two never overlap and both stay within the box. The 3 on each side makes the text 6
        // narrower than the cell.
        Desenho* d = b->adicionar<Desenho>();
        d->setForma(FormaDesenho::Retangulo);
        d->setGeometria(x, y, cw, kLinha);
        danfe::RotuloRL(b, {}, legenda, x + 3, y + 1, cw - 6, 10, fLegenda);
        Rotulo* v = danfe::RotuloRL(b, nome, {}, x + 3, y + 12, cw - 6, 15, fDado);
        danfe::CaberNaCaixa(v);
        // Registering the label here puts every cell built by this helper under the bold setting.
        c.dados.push_back(v);
        return v;
    };
    const auto secao = [&](Banda* b, const QString& nome, const QString& texto) {
        return danfe::RotuloRL(b, nome, texto, 0, 0, w, kTituloSec, fSecao);
    };

    // --- page header
    c.rlbCabecalho = r.adicionarBanda(TipoBanda::CabecalhoPagina, 72, QStringLiteral("rlbCabecalho"));
    c.rlbCabecalho->setCresce(false);
    c.rlbCabecalho->bordas().todas(true);
    c.rliLogo = c.rlbCabecalho->adicionar<Imagem>(QStringLiteral("rliLogo"));
    c.rliLogo->setGeometria(4, 4, 76, 64);
    c.rliLogo->setEsticar(true);
    c.rliLogo->setProporcional(true);
    c.rliLogo->setCentralizar(true);
    // The position and width of the three header lines are provisional: Preencher sets both again
    // once it knows whether a logo loaded.
    c.rllTitulo =
        danfe::RotuloRL(c.rlbCabecalho, QStringLiteral("rllTitulo"), QStringLiteral("NOME DO EVENTO"), 8, 8,
                        w - 16, 22, Arial(12, true), AlinhamentoTexto::Centro);
    c.rllCabecalhoLinha1 = danfe::RotuloRL(
        c.rlbCabecalho, QStringLiteral("rllCabecalhoLinha1"),
        QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."), 8, 34,
        w - 16, 14, fCabecalho, AlinhamentoTexto::Centro);
    c.rllCabecalhoLinha2 =
        danfe::RotuloRL(c.rlbCabecalho, QStringLiteral("rllCabecalhoLinha2"),
                        QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), 8, 50,
                        w - 16, 14, fCabecalho, AlinhamentoTexto::Centro);

    // --- the note, from the key
    Banda* n = c.rlbNFe =
        r.adicionarBanda(TipoBanda::Titulo, kTituloSec + 2 * kLinha + 6, QStringLiteral("rlbNFe"));
    // The height is fixed at 18 + 2 x 28 + 6 = 80: the heading, two rows of cells and a gap of 6.
    n->setCresce(false);
    secao(n, {}, QStringLiteral("NOTA FISCAL ELETRÔNICA"));
    const double y1 = kTituloSec;
    // The four cells of this row are 60 + 60 + 110 + 120 = 350 wide, the same as the key cell
    // below, which leaves the right side free for the barcode.
    c.rllModeloNF = celula(n, QStringLiteral("rllModeloNF"), QStringLiteral("MODELO"), 0, y1, 60);
    c.rllSerieNF = celula(n, QStringLiteral("rllSerieNF"), QStringLiteral("SÉRIE"), 60, y1, 60);
    c.rllNumNF = celula(n, QStringLiteral("rllNumNF"), QStringLiteral("NÚMERO"), 120, y1, 110);
    c.rllMesAnoEmissaoNF =
        celula(n, QStringLiteral("rllMesAnoEmissaoNF"), QStringLiteral("MÊS / ANO DA EMISSÃO"), 230, y1, 120);
    c.rlbCodigoBarras = n->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarras"));
    c.rlbCodigoBarras->setTipo(TipoBarras::Code128);
    // Starts 10 after the cells and ends 4 before the right edge. It runs from 20 to 76 down the
    // band, inside its height of 80.
    c.rlbCodigoBarras->setGeometria(360, y1 + 2, w - 364, 2 * kLinha);
    c.rllChaveNFe =
        celula(n, QStringLiteral("rllChaveNFe"), QStringLiteral("CHAVE DE ACESSO"), 0, y1 + kLinha, 350);

    // --- the event and its registration
    Banda* e = c.rlbEvento =
        r.adicionarBanda(TipoBanda::Titulo, kTituloSec + 3 * kLinha + 6, QStringLiteral("rlbEvento"));
    // Fixed as well: 18 + 3 x 28 + 6 = 108 for the heading and three rows.
    e->setCresce(false);
    // Left blank here because the heading is the event's name, which Preencher copies from the
    // title.
    c.rllNomeEvento = secao(e, QStringLiteral("rllNomeEvento"), {});
    double y = kTituloSec;
    c.rllOrgao = celula(e, QStringLiteral("rllOrgao"), QStringLiteral("ORGAO"), 0, y, 60);
    c.rllAmbiente = celula(e, QStringLiteral("rllAmbiente"), QStringLiteral("AMBIENTE"), 60, y, 230);
    c.rllDataHoraEvento =
        celula(e, QStringLiteral("rllDataHoraEvento"), QStringLiteral("DATA / HORA DO EVENTO"), 290, y, 140);
    c.rllEvento = celula(e, QStringLiteral("rllEvento"), QStringLiteral("EVENTO"), 430, y, 70);
    // The cells before it end at 60 + 230 + 140 + 70 = 500, so the description takes whatever
    // width remains.
    c.rllDescrEvento =
        celula(e, QStringLiteral("rllDescrEvento"), QStringLiteral("DESCRIÇÃO DO EVENTO"), 500, y, w - 500);
    y += kLinha;
    c.rllSeqEvento =
        celula(e, QStringLiteral("rllSeqEvento"), QStringLiteral("SEQUÊNCIA DO EVENTO"), 0, y, 120);
    c.rllVersaoEvento =
        celula(e, QStringLiteral("rllVersaoEvento"), QStringLiteral("VERSÃO DO EVENTO"), 120, y, 110);
    c.rllStatusEvento =
        celula(e, QStringLiteral("rllStatusEvento"), QStringLiteral("STATUS"), 230, y, w - 230);
    y += kLinha;
    c.rllProtocoloEvento =
        celula(e, QStringLiteral("rllProtocoloEvento"), QStringLiteral("PROTOCOLO"), 0, y, 230);
    c.rllDataHoraRegistro = celula(e, QStringLiteral("rllDataHoraRegistro"),
                                   QStringLiteral("DATA / HORA DO REGISTRO"), 230, y, 200);

    // --- justification (grows)
    Banda* j = c.rlbJustificativa =
        r.adicionarBanda(TipoBanda::Titulo, kTituloSec + 22, QStringLiteral("rlbJustificativa"));
    danfe::Topo<Rotulo>(j, {}, kTituloSec)->setTexto(QStringLiteral("JUSTIFICATIVA"));
    // back() is the heading added by the line above. A control inserted between the two lines
    // would receive the section font in its place.
    j->controles().back()->setFonte(fSecao);
    c.rlmJustificativa = danfe::Topo<Memo>(j, QStringLiteral("rlmJustificativa"), 20);
    c.rlmJustificativa->setFonte(fDado);
    c.rlmJustificativa->bordas().todas(true);
    // The memo is not made by celula, so it has to be listed by hand to follow the bold setting.
    c.dados.push_back(c.rlmJustificativa);

    // --- issuer and recipient
    const char* nomes[2][9] = {{"rllEmitNome", "rllEmitCNPJ", "rllEmitEndereco", "rllEmitBairro",
                                "rllEmitCEP", "rllEmitCidade", "rllEmitFone", "rllEmitUF", "rllEmitIE"},
                               {"rllDestNome", "rllDestCNPJ", "rllDestEndereco", "rllDestBairro",
                                "rllDestCEP", "rllDestCidade", "rllDestFone", "rllDestUF", "rllDestIE"}};
    // Both parties use one grid, index 0 for the issuer and 1 for the recipient. The order of the
    // names, of the cells below and of the assignments in PreencherParte must stay the same, since
    // only the index ties them together.
    for (int p = 0; p < 2; ++p) {
        Banda* b =
            r.adicionarBanda(TipoBanda::Titulo, kTituloSec + 3 * kLinha + 6,
                             p == 0 ? QStringLiteral("rlbEmitente") : QStringLiteral("rlbDestinatario"));
        b->setCresce(false);
        (p == 0 ? c.rlbEmitente : c.rlbDestinatario) = b;
        secao(b, {}, p == 0 ? QStringLiteral("EMITENTE") : QStringLiteral("DESTINATÁRIO / REMETENTE"));
        Rotulo** v = c.parte[p];
        const auto nm = [&](int i) { return QString::fromLatin1(nomes[p][i]); };
        double yy = kTituloSec;
        v[0] = celula(b, nm(0), QStringLiteral("NOME / RAZÃO SOCIAL"), 0, yy, w - 160);
        v[1] = celula(b, nm(1), QStringLiteral("CNPJ / CPF"), w - 160, yy, 160);
        yy += kLinha;
        v[2] = celula(b, nm(2), QStringLiteral("ENDEREÇO"), 0, yy, w - 330);
        v[3] = celula(b, nm(3), QStringLiteral("BAIRRO / DISTRITO"), w - 330, yy, 230);
        v[4] = celula(b, nm(4), QStringLiteral("CEP"), w - 100, yy, 100);
        yy += kLinha;
        v[5] = celula(b, nm(5), QStringLiteral("MUNICÍPIO"), 0, yy, w - 330);
        // This row closes at the right edge: w-330 plus 130 gives w-200, plus 40 gives w-160, plus
        // 160 gives w.
        v[6] = celula(b, nm(6), QStringLiteral("FONE / FAX"), w - 330, yy, 130);
        v[7] = celula(b, nm(7), QStringLiteral("UF"), w - 200, yy, 40);
        v[8] = celula(b, nm(8), QStringLiteral("INSCRIÇÃO ESTADUAL"), w - 160, yy, 160);
    }

    // --- conditions of use (grows), with the correction heading under it
    Banda* u = c.rlbCondUso =
        r.adicionarBanda(TipoBanda::Titulo, 2 * kTituloSec + 22, QStringLiteral("rlbCondUso"));
    // Heading, memo and correction heading are stacked in the order they are added, so that order
    // is also the printed one.
    c.RLLabel21 = danfe::Topo<Rotulo>(u, QStringLiteral("RLLabel21"), kTituloSec);
    c.RLLabel21->setTexto(QStringLiteral("CONDIÇÕES DE USO"));
    c.RLLabel21->setFonte(fSecao);
    // The memo's own frame stands for the block's drawn frame.
    c.rlmCondUso = danfe::Topo<Memo>(u, QStringLiteral("rlmCondUso"), 20);
    c.rlmCondUso->setFonte(fDado);
    c.rlmCondUso->bordas().todas(true);
    c.dados.push_back(c.rlmCondUso);
    // As this heading sits in the conditions band, hiding that band hides it too. Ajustar still
    // needs a separate switch for it, because an EPEC keeps the band but has no correction.
    c.RLLabel6 = danfe::Topo<Rotulo>(u, QStringLiteral("RLLabel6"), kTituloSec);
    c.RLLabel6->setTexto(QStringLiteral("CORREÇÃO"));
    c.RLLabel6->setFonte(fSecao);

    // --- the correction text; moves to the next page only when it does not fit this one
    Banda* k = c.rlbCorrecao = r.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("rlbCorrecao"));
    k->bordas().todas(true);
    c.rlmCorrecao = danfe::Topo<Memo>(k, QStringLiteral("rlmCorrecao"), 20);
    c.rlmCorrecao->setFonte(fDado);
    c.dados.push_back(c.rlmCorrecao);

    // --- footer at the page's bottom
    Banda* f = c.rlbUsuario = r.adicionarBanda(TipoBanda::RodapePagina, 14, QStringLiteral("rlbUsuario"));
    f->setAlinharAoFundo(true);
    c.rllUsuario = danfe::RotuloRL(f, QStringLiteral("rllUsuario"), {}, 0, 1, w / 2, 12, Arial(5));
    c.rllSistema = danfe::RotuloRL(f, QStringLiteral("rllSistema"), {}, w / 2, 1, w / 2, 12, Arial(6),
                                   AlinhamentoTexto::Direita);

    // --- watermark behind the bands
    c.rliMarcaDagua1 = r.adicionarFundo<Imagem>(QStringLiteral("rliMarcaDagua1"));
    c.rliMarcaDagua1->setGeometria(0, 200, 353, 245);
    c.rliMarcaDagua1->setEsticar(true);
    c.rliMarcaDagua1->setProporcional(true);
    c.rliMarcaDagua1->setCentralizar(true);
}

// ---------------------------------------------------------------- layout and fill

void TfrlDANFeEventoRLRetrato::RLEventoBeforePrint() {
    // Ajustar must run first: Preencher fits the address to its label, which needs the final font
    // to be in place.
    Ajustar();
    Preencher();
}

void TfrlDANFeEventoRLRetrato::Ajustar() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    TDFeReportFortes::AjustarMargem(r, FComponente);
    m_fontes.Aplicar(r, FComponente.Fonte().Nome);
    // Runs after the font name was applied: each font is read back, only its weight changes, and
    // it is stored again, so name and size survive.
    for (Controle* d : c.dados) {
        QFont f = d->fonte();
        f.setBold(FComponente.Fonte().Negrito);
        d->setFonte(f);
    }
    // The event carries the note's key but not the two parties' addresses, so without a note both
    // bands are hidden instead of printing empty boxes.
    c.rlbEmitente->setVisivel(FNFe != nullptr);
    c.rlbDestinatario->setVisivel(FNFe != nullptr);

    const E tipo = FEvento.infEvento.tpEvento;
    // Everything starts visible and each branch only switches blocks off. A type that matches no
    // branch, such as teComprEntregaNFe, therefore keeps them all.
    bool justificativa = true, condUso = true, correcao = true, rotuloCorrecao = true, conteudoCondUso = true;
    if (tipo == E::teCCe) {
        justificativa = false;
    } else if (ComJustificativa(tipo)) {
        // rotuloCorrecao may stay true here, because the heading lies inside the conditions band
        // that this hides.
        condUso = correcao = false;
    } else if (tipo == E::teEPECNFe) {
        // The conditions block stays on, since PreencherTextos uses it for the EPEC's recipient
        // and values.
        justificativa = correcao = rotuloCorrecao = false;
    } else if (EntregaOuConciliacao(tipo)) {
        correcao = rotuloCorrecao = conteudoCondUso = false;
    }
    c.rlbJustificativa->setVisivel(justificativa);
    c.rlbCondUso->setVisivel(condUso);
    c.RLLabel6->setVisivel(rotuloCorrecao);
    c.rlbCorrecao->setVisivel(correcao);
    c.RLLabel21->setVisivel(conteudoCondUso);
    c.rlmCondUso->setVisivel(conteudoCondUso);
    c.rlmCorrecao->setVisivel(conteudoCondUso);

    // Watermark: centred across; down the page by the band the event's text ends with.
    Imagem& m = *c.rliMarcaDagua1;
    // Each half is cut to a whole number before subtracting: for a picture 353 wide on a usable
    // width of 750, 375 - 176 = 199.
    m.setEsquerda(static_cast<int>(r.larguraUtil()) / 2 - static_cast<int>(m.largura()) / 2);
    // Adds the heights of the bands that precede the target in the report's list. Hidden bands
    // count too, as visibility is not tested, so the result is a position in the layout and not on
    // the printed page.
    const auto topoDesenho = [&](const Banda* alvo) {
        double topo = 0;
        for (const auto& b : r.bandas()) {
            if (b.get() == alvo)
                break;
            topo += b->altura();
        }
        return topo;
    };
    const Banda* ref = nullptr;
    if (tipo == E::teCCe || tipo == E::teEPECNFe)
        ref = c.rlbCorrecao;
    else if (ComJustificativa(tipo))
        ref = c.rlbDestinatario;
    // Centres the picture between the top and the end of the reference band. With montar's
    // unscaled heights, a correction letter has 574 above rlbCorrecao plus its own 24, so 598 / 2
    // - 245 / 2 gives 299 - 122 = 177. Other types leave the top alone.
    if (ref)
        m.setTopo(static_cast<int>(topoDesenho(ref) + ref->altura()) / 2 - static_cast<int>(m.altura()) / 2);
}

void TfrlDANFeEventoRLRetrato::Preencher() {
    Campos& c = *m_c;
    const TInfEvento& ev = FEvento.infEvento;
    const nfe::TRetInfEvento& ret = FEvento.RetInfEvento;

    // Header lines beside the logo, or across the whole header without one.
    const bool logo = TDFeReportFortes::CarregarLogo(*c.rliLogo, FComponente.Logo);
    const double larguraBanda = m_relatorio->larguraUtil();
    // The logo box spans 4 to 80, so the text starts at 88, leaving a gap of 8.
    const double esquerda = logo ? 88 : 8;
    for (Rotulo* l : {c.rllTitulo, c.rllCabecalhoLinha1, c.rllCabecalhoLinha2}) {
        l->setEsquerda(esquerda);
        // The smaller of a fixed limit and the space left before a right gap of 4. On a band 750
        // wide the limits win: 650 against 658 with a logo, 730 against 738 without.
        l->setLargura(std::min(logo ? 650.0 : 730.0, larguraBanda - esquerda - 4));
    }
    // Cleared first so that an empty setting or a path that is not a file leaves no picture from
    // an earlier run.
    c.rliMarcaDagua1->limpar();
    if (!FComponente.MarcadAgua.isEmpty() && QFileInfo(FComponente.MarcadAgua).isFile())
        c.rliMarcaDagua1->carregarArquivo(FComponente.MarcadAgua);

    const QString& k = ev.chNFe;
    // Takes positions counted from 1 with both ends included, as the key's layout is usually
    // described: parte(26, 28) becomes mid(25, 3). Reading the key lets this block print without
    // the note.
    const auto parte = [&](int de, int ate) { return k.mid(de - 1, ate - de + 1); };
    c.rllModeloNF->setTexto(parte(21, 22));
    c.rllSerieNF->setTexto(parte(23, 25));
    // The nine digits of the number are grouped in threes with their leading zeros kept: 000001234
    // prints as 000.001.234.
    c.rllNumNF->setTexto(parte(26, 28) + u'.' + parte(29, 31) + u'.' + parte(32, 34));
    // The key holds the year before the month, so the pairs are swapped: 2405 prints as 05/24.
    c.rllMesAnoEmissaoNF->setTexto(parte(5, 6) + u'/' + parte(3, 4));
    c.rllChaveNFe->setTexto(FormatarChaveAcesso(k));
    // The barcode gets the key as it stands; only the readable label is formatted.
    c.rlbCodigoBarras->setDados(k);

    c.rllOrgao->setTexto(QString::number(ev.ObterCOrgao()));
    c.rllAmbiente->setTexto(ev.tpAmb == TMcTipoAmbiente::taProducao
                                ? QStringLiteral("PRODUÇÃO")
                                : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    c.rllDataHoraEvento->setTexto(dataHora(ev.dhEvento));
    c.rllEvento->setTexto(ev.ObterTipoEventoTexto());
    c.rllDescrEvento->setTexto(ev.ObterDescEvento());
    c.rllSeqEvento->setTexto(QString::number(ev.nSeqEvento));
    c.rllVersaoEvento->setTexto(ev.versaoEvento);

    c.rllStatusEvento->setTexto(QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo);
    // A status code of 0 means there is no answer to show, so the label is hidden rather than
    // printing a bare zero.
    c.rllStatusEvento->setVisivel(ret.cStat != 0);
    c.rllProtocoloEvento->setTexto(ret.nProt);
    c.rllDataHoraRegistro->setTexto(dataHora(RegistroNoFusoDoEvento()));
    // The test uses the moment as received, not the converted one, so moving it between offsets
    // cannot change whether it shows.
    c.rllDataHoraRegistro->setVisivel(ret.dhRegEvento >= 2); // 01/01/1900

    if (FNFe) {
        PreencherParte(true);
        PreencherParte(false);
    }
    // These three steps depend on their order: the description is the default title,
    // PreencherTextos may replace it, and the heading of the event block then copies whatever
    // title resulted.
    c.rllTitulo->setTexto(ev.detEvento.descEvento);
    PreencherTextos();
    c.rllNomeEvento->setTexto(c.rllTitulo->texto());

    danfe::MostrarSeTiver(c.rllSistema, FComponente.Sistema);
    // The time of printing appears only together with a user; with no user the whole text is
    // empty.
    danfe::MostrarSeTiver(c.rllUsuario,
                          FComponente.Usuario.isEmpty()
                              ? QString()
                              : QStringLiteral("DATA / HORA DA IMPRESSÃO: ") +
                                    Relogio::atual().agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                                    QStringLiteral(" - ") + FComponente.Usuario);
}

// Dereferences FNFe without testing it, so callers must make sure there is a note, as Preencher
// does.
void TfrlDANFeEventoRLRetrato::PreencherParte(bool emitente) {
    const TNFe& n = *FNFe;
    // The casts give both branches the common base type, so the reference binds to the address
    // inside the note, whichever party is chosen.
    const TEndereco& e = emitente ? static_cast<const TEndereco&>(n.Emit.EnderEmit)
                                  : static_cast<const TEndereco&>(n.Dest.EnderDest);
    Rotulo** v = m_c->parte[emitente ? 0 : 1];
    v[0]->setTexto(emitente ? n.Emit.xNome : n.Dest.xNome);
    v[1]->setTexto(::danfe::FormatarCNPJouCPF(emitente ? n.Emit.CNPJCPF : n.Dest.CNPJCPF));
    // The number and the district whole; the street's end, then the complement's, give way.
    for (Rotulo* r : {v[2], v[3]})
        danfe::CaberNaCaixa(r, danfe::kFonteMinimaEndereco);
    // The flag on each part says whether it may be shortened. When all fits, street "Rua A",
    // number "10" and complement "Sala 2" give "Rua A, 10 Sala 2"; an empty complement adds no
    // trailing space.
    v[2]->setTexto(relatorio::TextoQueCabe(*v[2], {{e.xLgr, true},
                                                   {QStringLiteral(", ") + e.nro, false},
                                                   {e.xCpl.isEmpty() ? QString() : u' ' + e.xCpl, true}}));
    v[3]->setTexto(e.xBairro);
    v[4]->setTexto(::danfe::FormatarCEP(e.CEP));
    v[5]->setTexto(e.xMun);
    v[6]->setTexto(::danfe::FormatarFone(e.fone));
    v[7]->setTexto(e.UF);
    v[8]->setTexto(emitente ? n.Emit.IE : n.Dest.IE);
}

void TfrlDANFeEventoRLRetrato::PreencherTextos() {
    Campos& c = *m_c;
    const TInfEvento& ev = FEvento.infEvento;
    const nfe::TDetEvento& d = ev.detEvento;
    const QString m = FComponente.SeparadorDeLinha();
    // An empty separator must skip the replacement, because QString::replace with an empty search
    // text would insert a line break around every character. The parameter is a copy, so the
    // event's own text is untouched.
    const auto quebras = [&](QString t) { return m.isEmpty() ? t : t.replace(m, QStringLiteral("\n")); };
    // Types without a case below, such as teManifDestConfirmacao, leave the memo empty even though
    // its band shows.
    c.rlmJustificativa->limpar();
    switch (ev.tpEvento) {
    case E::teCCe: {
        c.RLLabel21->setTexto(QStringLiteral("CONDIÇÕES DE USO"));
        // Each numbered item of the conditions starts a line.
        c.rlmCondUso->setTexto(quebras(d.xCondUso()).replace(QStringLiteral(": I"), QStringLiteral(":\nI")));
        c.rlmCorrecao->setTexto(quebras(d.xCorrecao));
        break;
    }
    case E::teCancelamento:
    case E::teManifDestOperNaoRealizada:
        c.rlmJustificativa->setTexto(d.xJust);
        break;
    case E::teEPECNFe:
        // Replaces the title Preencher has just set, and so reaches the event block's heading as
        // well.
        c.rllTitulo->setTexto(QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC"));
        // The conditions block doubles as a general text area: here and in several cases below,
        // the heading is renamed to suit what the memo holds.
        c.RLLabel21->setTexto(QStringLiteral("DESCRIÇÃO"));
        c.rlmCondUso->setTexto(QStringList{QStringLiteral("Destinatário    : ") + d.dest.CNPJCPF,
                                           QStringLiteral("Valor da Nota   : ") + danfe::Valor(d.vNF),
                                           QStringLiteral("Valor do ICMS   : ") + danfe::Valor(d.vICMS),
                                           QStringLiteral("Valor do ICMS ST: ") + danfe::Valor(d.vST)}
                                   .join(u'\n'));
        break;
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2:
        c.RLLabel21->setTexto(QStringLiteral("Identificação do Pedido Cancelado"));
        c.rlmCondUso->setTexto(d.idPedidoCancelado);
        break;
    case E::teCancSubst:
        // The referenced key goes on a line of its own below the justification.
        c.rlmJustificativa->setTexto(d.xJust + u'\n' + d.chNFeRef);
        break;
    case E::teComprEntregaNFe:
        c.RLLabel21->setTexto(QStringLiteral("DESCRIÇÃO"));
        c.rlmCondUso->setTexto(
            QStringList{QStringLiteral("Destinatário: ") + d.xNome,
                        QStringLiteral("Data/Hora   : ") +
                            DateTimeToQDateTime(d.dhEntrega).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")),
                        QStringLiteral("Num. Doc.   : ") + d.nDoc}
                .join(u'\n'));
        break;
    case E::teAtorInteressadoNFe: {
        c.RLLabel21->setTexto(QStringLiteral("ATOR"));
        // One line per entry; an empty list leaves the memo blank under its heading.
        QStringList linhas;
        for (int i = 0; i < d.autXML.Count(); ++i)
            linhas << QStringLiteral("CNPJ/CPF: ") + d.autXML.GetItem(i)->CNPJCPF;
        c.rlmCondUso->setTexto(linhas.join(u'\n'));
        break;
    }
    case E::teInsucessoEntregaNFe:
    case E::teCancInsucessoEntregaNFe:
        // For these types the reason is read from xJustMotivo and not from xJust, which the
        // cancellation cases use.
        c.rlmJustificativa->setTexto(d.xJustMotivo);
        break;
    // Whatever montar put in the headings and memos stays as it is for the remaining types.
    default:
        break;
    }
}

} // namespace nfe
