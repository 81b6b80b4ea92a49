/*
 * Lays out a DANFE of four blocks on a 110 mm label and fills it from one NF-e. The constructor
 * fixes the page and margins first, because montar derives its widths from them, and then builds
 * empty bands whose controls are kept in Campos. Filling waits for the report's before-print
 * event: RLNFeBeforePrint writes the note's data into those controls, taking most of the wording
 * from the static text functions of the simplified layout, so that both layouts print the same
 * phrases.
 */
#include "nfe/danfe/McNFeDANFeRLEtiqueta.h"

#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/DANFeFonteRL.h"
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/danfe/McNFeDANFeRLSimplificado.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

namespace nfe {

using namespace relatorio;
using S = TfrlDANFeRLSimplificado;

namespace {

// The four headings: white on black.
template <class Pai> Rotulo* Cabecalho(Pai* pai, const QString& nome, const QString& texto) {
    Rotulo* r = danfe::Topo<Rotulo>(pai, nome, 18);
    r->setTexto(texto);
    r->setFonte(danfe::TimesRL(12, true));
    r->setCor(Qt::white);
    r->setCorFundo(Qt::black);
    r->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    return r;
}

} // namespace

// Non-owning pointers to the controls that montar creates and RLNFeBeforePrint fills. The report's
// bands hold the controls themselves, so these pointers are valid just as long as m_relatorio
// keeps its bands.
struct TfrlDANFeRLEtiqueta::Campos {
    Banda* rlb02_Emitente = nullptr;
    Imagem* rliLogo = nullptr;
    Rotulo *RLLabel17 = nullptr, *rllTipoEmissao = nullptr, *rllEntradaSaida = nullptr, *lblNumero = nullptr,
           *rllEmissao = nullptr;
    Memo* rlmEmitente = nullptr;
    Rotulo *rllChave = nullptr, *rllDescricao = nullptr, *rllProtocolo = nullptr;
    CodigoBarras* RLBarcode1 = nullptr;
    Rotulo* rllMsgTipoEmissao = nullptr;
    Memo *rlmDestinatario = nullptr, *rlmDadosAdicionais = nullptr;
};

TfrlDANFeRLEtiqueta::TfrlDANFeRLEtiqueta(TMcNFeDANFeRL& componente, const TNFe& documento)
    : TfrlDANFeRL(componente, documento), m_c(std::make_unique<Campos>()) {
    // Size, margins and default font go in before montar, which reads larguraUtil once and turns
    // it into fixed coordinates. A margin changed later moves the page's limits but not the
    // controls already placed.
    ConfigPagina& p = m_relatorio->pagina();
    p.definirPersonalizado(110, 160);
    p.alturaIlimitada = true;
    m_relatorio->setFonte(danfe::TimesRL(8));
    TDFeReportFortes::AjustarMargem(*m_relatorio, FComponente);
    montar();
    // The handler captures this, so the report must not be printed after the form is destroyed.
    m_relatorio->antesImprimirRelatorio = [this](Relatorio&, bool&) { RLNFeBeforePrint(); };
}

// Defined here and not in the header, because destroying the unique_ptr needs the complete Campos,
// which the header only declares.
TfrlDANFeRLEtiqueta::~TfrlDANFeRLEtiqueta() = default;

void TfrlDANFeRLEtiqueta::montar() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const double w = r.larguraUtil();
    const QFont fTexto = danfe::TimesRL(8);
    // Half the usable width: with 400 pixels the issuer's column spans 5 to 195 and the note's
    // data starts at 200.
    const double x = w * 0.5; // the note's data beside the issuer

    Banda* e = c.rlb02_Emitente = r.adicionarBanda(TipoBanda::Titulo, 110, QStringLiteral("rlb02_Emitente"));
    e->bordas().topo = true;
    c.rliLogo = e->adicionar<Imagem>(QStringLiteral("rliLogo"));
    c.rliLogo->setGeometria(5, 3, x - 10, 56);
    c.rliLogo->setCentralizar(true);
    c.rliLogo->setEsticar(true);
    c.RLLabel17 = danfe::RotuloRL(e, QStringLiteral("RLLabel17"), QStringLiteral("DANFE Simplificada"), x, 3,
                                  w - x, 16, danfe::TimesRL(12, true), AlinhamentoTexto::Centro);
    c.RLLabel17->setCor(Qt::white);
    c.RLLabel17->setCorFundo(Qt::black);
    c.rllTipoEmissao = danfe::RotuloRL(e, QStringLiteral("rllTipoEmissao"), QStringLiteral("EMISSÃO NORMAL"),
                                       x, 22, w - x, 12, danfe::TimesRL(8, true), AlinhamentoTexto::Centro);
    Desenho* caixa = e->adicionar<Desenho>();
    caixa->setForma(FormaDesenho::Retangulo);
    caixa->setGeometria(x + 2, 35, 14, 14);
    // Takes the very rectangle of the box drawn just above, so the digit is centred inside its
    // frame; move or resize the two together.
    c.rllEntradaSaida = danfe::RotuloRL(e, QStringLiteral("rllEntradaSaida"), {}, x + 2, 35, 14, 14,
                                        danfe::TimesRL(9, true), AlinhamentoTexto::Centro);
    danfe::RotuloRL(e, {}, QStringLiteral("0 - ENTRADA / 1 - SAÍDA"), x + 20, 37, w - x - 20, 11,
                    danfe::TimesRL(7));
    c.lblNumero = danfe::RotuloRL(e, QStringLiteral("lblNumero"), {}, x, 51, w - x, 12, fTexto);
    c.rllEmissao = danfe::RotuloRL(e, QStringLiteral("rllEmissao"), {}, x, 65, w - x, 12, fTexto);
    c.rlmEmitente = e->adicionar<Memo>(QStringLiteral("rlmEmitente"));
    c.rlmEmitente->setGeometria(5, 62, x - 10, 40);
    c.rlmEmitente->setFonte(fTexto);
    c.rlmEmitente->setCresce(true);
    c.rlmEmitente->setQuebraAutomatica(true);

    // The key's block. The heights handed to Topo add up to 18 + 13 + 42 + 12 + 12 = 97 of the
    // band's 100 pixels, so another line here needs a taller band.
    Banda* k = r.adicionarBanda(TipoBanda::Titulo, 100, QStringLiteral("rlb01_Chave"));
    k->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
    Cabecalho(k, QStringLiteral("RLLabel12"), QStringLiteral("Chave de Acesso para Consulta"));
    c.rllChave = danfe::Topo<Rotulo>(k, QStringLiteral("rllChave"), 13);
    c.rllChave->setFonte(danfe::TimesRL(8));
    c.rllChave->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.RLBarcode1 = danfe::Topo<CodigoBarras>(k, QStringLiteral("RLBarcode1"), 42);
    c.RLBarcode1->setTipo(TipoBarras::Code128);
    c.rllDescricao = danfe::Topo<Rotulo>(k, QStringLiteral("rllDescricao"), 12);
    c.rllDescricao->setTexto(QStringLiteral("Protocolo de Autorização:"));
    c.rllDescricao->setFonte(danfe::TimesRL(8, true));
    c.rllDescricao->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    c.rllProtocolo = danfe::Topo<Rotulo>(k, QStringLiteral("rllProtocolo"), 12);
    c.rllProtocolo->setFonte(fTexto);
    c.rllProtocolo->setAlinhamentoTexto(AlinhamentoTexto::Centro);

    Banda* d = r.adicionarBanda(TipoBanda::Detalhe, 48, QStringLiteral("rlb04_Destinatario"));
    d->bordas().topo = true;
    Cabecalho(d, QStringLiteral("RLLabel1"), QStringLiteral("Destinatário"));
    c.rllMsgTipoEmissao = danfe::Topo<Rotulo>(d, QStringLiteral("rllMsgTipoEmissao"), 13);
    c.rllMsgTipoEmissao->setFonte(danfe::TimesRL(8, true));
    c.rllMsgTipoEmissao->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    // the authority's reason may run to 255 characters: it takes the lines it needs
    c.rllMsgTipoEmissao->setQuebraAutomatica(true);
    c.rllMsgTipoEmissao->setCresce(true);
    c.rlmDestinatario = danfe::Topo<Memo>(d, QStringLiteral("rlmDestinatario"), 14);
    c.rlmDestinatario->setFonte(fTexto);

    Banda* a = r.adicionarBanda(TipoBanda::Detalhe, 48, QStringLiteral("RLBand1"));
    a->bordas().topo = true;
    Cabecalho(a, QStringLiteral("RLLabel2"), QStringLiteral("Dados Adicionais"));
    c.rlmDadosAdicionais = danfe::Topo<Memo>(a, QStringLiteral("rlmDadosAdicionais"), 14);
    c.rlmDadosAdicionais->setFonte(fTexto);
    danfe::Topo<Rotulo>(a, QStringLiteral("RLLabel3"), 10)->setTexto(QStringLiteral("."));

    Banda* l = r.adicionarBanda(TipoBanda::RodapePagina, 3, QStringLiteral("rlb05c_Lin_Itens"));
    l->bordas().topo = true;
}

void TfrlDANFeRLEtiqueta::RLNFeBeforePrint() {
    Campos& c = *m_c;
    const TMcNFeDANFeRL& k = FComponente;
    const TNFe& n = FDocumento;
    m_relatorio->setTitulo(QStringLiteral("NF-e: ") + NumeroDocumento(n.Ide.nNF, k.FormatarNumeroDocumento));
    TDFeReportFortes::AjustarMargem(*m_relatorio, k);
    if (k.Etiqueta)
        c.RLLabel17->setTexto(QStringLiteral("DANFE Etiqueta"));

    // Issuer: the logo in the sized box (zero unless set), the enlarged-logo placement over it.
    c.rliLogo->setGeometria(5, 3, k.TamanhoLogoWidth, k.TamanhoLogoHeight);
    TDFeReportFortes::AjustarLogo(*c.rliLogo, k.ExpandeLogoMarcaConfig);
    // Without a logo the issuer's text moves up from 62 to the logo's top, 3, and ends at 43. The
    // band then shrinks from 110 to 80, which still holds the right column, whose last line, the
    // issue date, ends at 65 + 12 = 77.
    if (!TDFeReportFortes::CarregarLogo(*c.rliLogo, k.Logo)) {
        c.rlb02_Emitente->setAltura(80);
        c.rlmEmitente->setTopo(c.rliLogo->topo());
    }
    c.rlmEmitente->setTexto(S::TextoEmitente(k, n));
    c.rllTipoEmissao->setTexto(S::TextoTipoEmissao(n));
    // Any value other than tnSaida prints 0, the digit that the caption beside the box explains as
    // an entry.
    c.rllEntradaSaida->setTexto(n.Ide.tpNF == TTipoNFe::tnSaida ? QStringLiteral("1") : QStringLiteral("0"));
    c.lblNumero->setTexto(S::TextoNumero(k, n));
    c.rllEmissao->setTexto(S::TextoEmissao(n));

    // The barcode and the printed key come from the same ID by different routes: the bars take the
    // plain text from TextoId, while the line above them takes the form arranged for reading by
    // FormatarChaveAcesso.
    c.RLBarcode1->setDados(util::TextoId(n.infNFe.ID));
    c.rllChave->setTexto(FormatarChaveAcesso(n.infNFe.ID));
    c.rllDescricao->setTexto(S::TituloProtocolo(n, QStringLiteral("Protocolo de Autorização:")));
    c.rllProtocolo->setTexto(S::TextoProtocolo(k, n));

    c.rlmDestinatario->setTexto(S::TextoDestinatario(n));
    danfe::MostrarSeTiver(c.rllMsgTipoEmissao, S::MensagemTipoEmissao(k, n));
    // The heading belongs to the memo's text, so it prints even when infCpl is empty.
    c.rlmDadosAdicionais->setTexto(QStringLiteral("Informações Adicionais:\n") + n.InfAdic.infCpl);
}

} // namespace nfe
