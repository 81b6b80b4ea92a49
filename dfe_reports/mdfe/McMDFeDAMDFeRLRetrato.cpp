#include "dfe_reports/mdfe/McMDFeDAMDFeRLRetrato.h"
#include "platform/util/ChaveAcesso.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/mdfe/DAMDFeLayout.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/MedidorTexto.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace mdfe {

using namespace relatorio;
using namespace mdfe::damdfe;

namespace {

// Report units of the layout (A4 at 96 per inch); every band is this wide.
constexpr double kLargura = 742;
constexpr double kMeio = 372; // where the right half of the two-column bands starts
// The document list's columns, in characters of its fixed-width lines: a 14-character type, then the
// CNPJ/CPF (18 characters and " - ") before the series/number; a line's second entry after the first's 68
// characters and 9 blanks.
constexpr int kColunaCNPJ = 14;
constexpr int kColunaSerie = kColunaCNPJ + 18 + 3;
constexpr int kColunaDireita = 14 + 54 + 9;
// Heights of the modal bands when they print.
constexpr double kAlturaRodo = 208;
constexpr double kAlturaAereo = 54;
constexpr double kAlturaAquav = 121;
constexpr double kAlturaFerrov = 60;
constexpr double kAlturaObservacao = 152;

const QString kPortalConsulta = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/MDFE/Consulta");

// Button-face text on black marks a manifest issued in contingency.
const QColor kCorFaceBotao(240, 240, 240);

QString Chave(const TMDFe& m) {
    return util::ChaveDoId(m.infMDFe.Id);
}

// A column of a vehicle, driver, voucher or insurance table: its caption over a four-line memo.
Memo* Coluna(Banda* b, const QString& nome, const QString& legenda, double x, double y, double largura) {
    NovoRotulo(b, {}, legenda, x + 2, y, largura - 4, 10, Fonte(6, true));
    return NovoMemo(b, nome, x + 2, y + 11, largura - 4, 44, Fonte(7));
}

void Linha(Memo* m, const QString& linha) {
    m->setTexto(m->texto().isEmpty() ? linha : m->texto() + u'\n' + linha);
}

qsizetype LinhasImpressas(const Memo* m) {
    return m->texto().isEmpty()
               ? 0
               : MedidorTexto::quebrarLinhas(m->texto(), m->fonte(), m->largura(), true).size();
}

// One row of a table of columns: every cell starts on the same line, below the previous row's tallest cell
// (a long name wraps without pulling its neighbours out of line).
void LinhaDaTabela(std::initializer_list<std::pair<Memo*, QString>> celulas) {
    qsizetype linha = 0;
    for (const auto& [m, texto] : celulas)
        linha = std::max(linha, LinhasImpressas(m));
    for (const auto& [m, texto] : celulas)
        Linha(m, QString(linha - LinhasImpressas(m), u'\n') + texto);
}

} // namespace

struct TfrlDAMDFeRLRetrato::Campos {
    Banda *rlb_1_DadosManifesto = nullptr, *rlb_2 = nullptr, *rlb_2_Rodo = nullptr, *rlb_3_Aereo = nullptr,
          *rlb_4_Aquav = nullptr, *rlb_5_Ferrov = nullptr, *rlb_7_Documentos_Titulos = nullptr,
          *rlbItens = nullptr, *rlb_6_Observacao = nullptr, *rlb_8_ContinuacaoObservacao = nullptr;
    SubDetalhe* subItens = nullptr;
    // header
    Imagem* rliLogo = nullptr;
    QRCode* imgQRCode = nullptr;
    Memo *rlmEmitente = nullptr, *rlmDadosEmitente = nullptr, *rlmDocumentoAuxiliar = nullptr;
    relatorio::Rotulo *rllModelo = nullptr, *rllSerie = nullptr, *rllNumMDFe = nullptr, *rllEmissao = nullptr,
                      *rllUFCarrega = nullptr, *rllUFDescarrega = nullptr;
    // key, protocol, modal and totals
    CodigoBarras* RLBarcode1 = nullptr;
    relatorio::Rotulo *rllChave = nullptr, *rllModal = nullptr, *rllqCTe = nullptr, *rllTituloQtde2 = nullptr,
                      *rllQtde2 = nullptr, *rllTituloPeso = nullptr, *rllPesoTotal = nullptr;
    Painel* RLPanel_Contingencia = nullptr;
    Memo* rllProtocolo = nullptr;
    // road
    Memo *rlmPlaca = nullptr, *rlmRNTRC = nullptr, *rlmCPF = nullptr, *rlmCondutor = nullptr,
         *rlmRespCNPJ = nullptr, *rlmFornCNPJ = nullptr, *rlmNumComprovante = nullptr,
         *rlmRespSeguradora = nullptr, *rlmRespApolice = nullptr;
    relatorio::Rotulo* rllResponsavelSeguro = nullptr;
    // waterway
    relatorio::Rotulo *rllCodEmbar = nullptr, *rllNomeEmbar = nullptr;
    Memo *rlmCodCarregamento = nullptr, *rlmNomeCarregamento = nullptr, *rlmCodDescarregamento = nullptr,
         *rlmNomeDescarregamento = nullptr;
    // documents
    relatorio::Rotulo* rlbMunicipio = nullptr;
    Memo *rlmChave1 = nullptr, *rlmChave2 = nullptr;
    // footer
    Memo* rlmObservacao = nullptr;
    Memo* rlmContinuacaoObservacao = nullptr;
    relatorio::Rotulo *rllMsg1 = nullptr, *rllMsg2 = nullptr, *rllDataHoraImpressao = nullptr,
                      *rllSistema = nullptr;
    // The road band's controls where the layout draws them: the band grows from there with its lists.
    std::vector<std::pair<Controle*, QRectF>> rodoProjeto;
    // Set once a later page starts: the key and road bands stay hidden for the rest of the report.
    bool paginaSeguinte = false;
    bool aereoHabilitado = false;
};

TfrlDAMDFeRLRetrato::TfrlDAMDFeRLRetrato(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe)
    : TfrlDAMDFeRL(componente, mdfe), m_c(std::make_unique<Campos>()) {
    m_relatorio->setTitulo(QStringLiteral("Manifesto - Retrato"));
    montar();
}

TfrlDAMDFeRLRetrato::~TfrlDAMDFeRLRetrato() = default;

std::unique_ptr<TfrlDAMDFeRL> TfrlDAMDFeRLRetrato::Criar(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe) {
    return std::make_unique<TfrlDAMDFeRLRetrato>(componente, mdfe);
}

void TfrlDAMDFeRLRetrato::Imprimir(TMcMDFeDAMDFeClass& componente,
                                   const std::vector<const TMDFe*>& manifestos) {
    TfrlDAMDFeRL::Imprimir(&Criar, componente, manifestos);
}

void TfrlDAMDFeRLRetrato::SalvarPDF(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe,
                                    const QString& arquivo) {
    TfrlDAMDFeRL::SalvarPDF(&Criar, componente, mdfe, arquivo);
}

void TfrlDAMDFeRLRetrato::SalvarPDFStream(TMcMDFeDAMDFeClass& componente, const TMDFe& mdfe,
                                          QIODevice* stream) {
    TfrlDAMDFeRL::SalvarPDFStream(&Criar, componente, mdfe, stream);
}

// ---------------------------------------------------------------- building the bands

void TfrlDAMDFeRLRetrato::montar() {
    Relatorio& r = *m_relatorio;
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { RLMDFeBeforePrint(); };
    r.aoLerRegistro = [this](int n) { return RLMDFeDataRecord(n); };
    montarCabecalho();
    montarChaveEProtocolo();
    montarRodo();
    Campos& c = *m_c;
    c.rlb_3_Aereo = r.adicionarBanda(TipoBanda::CabecalhoPagina, kAlturaAereo, QStringLiteral("rlb_3_Aereo"));
    c.rlb_3_Aereo->setCresce(false);
    c.rlb_3_Aereo->antesImprimir = [this](Banda& b, bool& i) {
        rlb_3_AereoBeforePrint(b, i);
        i = m_c->aereoHabilitado;
    };
    montarAquav();
    c.rlb_5_Ferrov =
        r.adicionarBanda(TipoBanda::CabecalhoPagina, kAlturaFerrov, QStringLiteral("rlb_5_Ferrov"));
    c.rlb_5_Ferrov->setCresce(false);
    c.rlb_5_Ferrov->antesImprimir = [this](Banda& b, bool& i) { rlb_5_FerrovBeforePrint(b, i); };
    montarDocumentos();
    montarObservacao();
}

void TfrlDAMDFeRLRetrato::montarCabecalho() {
    Campos& c = *m_c;
    Banda* b = c.rlb_1_DadosManifesto =
        m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 187, QStringLiteral("rlb_1_DadosManifesto"));
    b->setCresce(false);
    b->antesImprimir = [this](Banda& banda, bool& i) { rlb_1_DadosManifestoBeforePrint(banda, i); };
    Moldura(b, 0, 0, 572, 140);
    c.rliLogo = b->adicionar<Imagem>(QStringLiteral("rliLogo"));
    c.rliLogo->setGeometria(4, 4, 121, 87);
    c.rliLogo->setEsticar(true);
    c.rliLogo->setProporcional(true);
    c.rliLogo->setCentralizar(true);
    c.rlmEmitente = NovoMemo(b, QStringLiteral("rlmEmitente"), 130, 4, 438, 28, Fonte(10, true));
    c.rlmDadosEmitente = NovoMemo(b, QStringLiteral("rlmDadosEmitente"), 130, 32, 438, 64, Fonte(7));
    NovoRotulo(b, {}, QStringLiteral("DAMDFE"), 4, 104, 110, 30, Fonte(16, true));
    c.rlmDocumentoAuxiliar = NovoMemo(b, QStringLiteral("rlmDocumentoAuxiliar"), 118, 104, 450, 30, Fonte(6));
    c.rlmDocumentoAuxiliar->setTexto(
        QStringLiteral("Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"));
    c.imgQRCode = b->adicionar<QRCode>(QStringLiteral("imgQRCode"));
    c.imgQRCode->setGeometria(kLargura - 162, 2, 162, 136);

    const double y = 142, h = 42;
    const QFont valor = Fonte(9, true);
    c.rllModelo = Caixa(b, QStringLiteral("rllModelo"), QStringLiteral("MODELO"), 0, y, 70, h, valor);
    c.rllSerie = Caixa(b, QStringLiteral("rllSerie"), QStringLiteral("SÉRIE"), 70, y, 70, h, valor);
    c.rllNumMDFe = Caixa(b, QStringLiteral("rllNumMDFe"), QStringLiteral("NÚMERO"), 140, y, 120, h, valor);
    Moldura(b, 260, y, 80, h);
    NovoRotulo(b, {}, QStringLiteral("FOLHA"), 263, y + 1, 74, 10, Fonte(6));
    InfoSistema* folha = b->adicionar<InfoSistema>(QStringLiteral("rlsFolha"));
    folha->setGeometria(263, y + 13, 74, h - 14);
    folha->setFonte(valor);
    folha->setTipo(TipoInfoSistema::PaginaDeTotal);
    folha->setDigitos(2);
    c.rllEmissao = Caixa(b, QStringLiteral("rllEmissao"), QStringLiteral("DATA E HORA DE EMISSÃO"), 340, y,
                         200, h, valor);
    c.rllUFCarrega =
        Caixa(b, QStringLiteral("rllUFCarrega"), QStringLiteral("UF Carrega"), 540, y, 101, h, valor);
    c.rllUFDescarrega =
        Caixa(b, QStringLiteral("rllUFDescarrega"), QStringLiteral("UF Descar."), 641, y, 101, h, valor);
}

void TfrlDAMDFeRLRetrato::montarChaveEProtocolo() {
    Campos& c = *m_c;
    Banda* b = c.rlb_2 =
        m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 128, QStringLiteral("rlb_2"));
    b->setCresce(false);
    // rlb_2 shares the air band's handler, which only ever acts on the air band.
    b->antesImprimir = [this](Banda&, bool& i) {
        bool aereo = true;
        rlb_3_AereoBeforePrint(*m_c->rlb_3_Aereo, aereo);
        i = !m_c->paginaSeguinte;
    };
    // left half: modal, quantities and weight, protocol
    c.rllModal = NovoRotulo(b, QStringLiteral("rllModal"), {}, 0, 2, kMeio - 4, 16, Fonte(10, true),
                            AlinhamentoTexto::Centro);
    const QFont valor = Fonte(9, true);
    c.rllqCTe = Caixa(b, QStringLiteral("rllqCTe"), QStringLiteral("QTDE CT-e"), 0, 20, 100, 32, valor);
    Moldura(b, 100, 20, 100, 32);
    c.rllTituloQtde2 = NovoRotulo(b, QStringLiteral("rllTituloQtde2"), QStringLiteral("QTDE NF-e"), 103, 21,
                                  94, 10, Fonte(6));
    c.rllQtde2 = NovoRotulo(b, QStringLiteral("rllQtde2"), {}, 103, 33, 94, 18, valor);
    Moldura(b, 200, 20, kMeio - 204, 32);
    c.rllTituloPeso = NovoRotulo(b, QStringLiteral("rllTituloPeso"), QStringLiteral("PESO TOTAL (Kg)"), 203,
                                 21, kMeio - 210, 10, Fonte(6));
    c.rllPesoTotal = NovoRotulo(b, QStringLiteral("rllPesoTotal"), {}, 203, 33, kMeio - 210, 18, valor);
    NovoRotulo(b, {}, QStringLiteral("Protocolo de autorização de uso"), 2, 56, kMeio - 8, 11,
               Fonte(7, true));
    c.RLPanel_Contingencia = b->adicionar<Painel>(QStringLiteral("RLPanel_Contingencia"));
    c.RLPanel_Contingencia->setGeometria(0, 68, kMeio - 4, 58);
    c.RLPanel_Contingencia->setCorFundo(Qt::black);
    c.rllProtocolo = NovoMemo(b, QStringLiteral("rllProtocolo"), 2, 70, kMeio - 8, 54, Fonte(8, true));
    c.rllProtocolo->bordas().todas(true);

    // right half: key barcode, formatted key, consultation address
    Moldura(b, kMeio, 0, kLargura - kMeio, 72);
    NovoRotulo(b, {}, QStringLiteral("Controle do Fisco"), kMeio + 3, 1, 200, 10, Fonte(6));
    c.RLBarcode1 = b->adicionar<CodigoBarras>(QStringLiteral("RLBarcode1"));
    c.RLBarcode1->setTipo(TipoBarras::Code128);
    c.RLBarcode1->setGeometria(kMeio + (kLargura - kMeio - 286) / 2, 14, 286, 54);
    c.rllChave = Caixa(b, QStringLiteral("rllChave"), QStringLiteral("Chave de acesso"), kMeio, 72,
                       kLargura - kMeio, 30, Fonte(8, true), AlinhamentoTexto::Centro);
    NovoRotulo(b, {}, QStringLiteral("Consulte em:"), kMeio + 3, 104, 60, 11, Fonte(7, true));
    NovoRotulo(b, QStringLiteral("rllConsulta"), kPortalConsulta, kMeio + 3, 115, kLargura - kMeio - 6, 11,
               Fonte(7));
}

void TfrlDAMDFeRLRetrato::montarRodo() {
    Campos& c = *m_c;
    Banda* b = c.rlb_2_Rodo =
        m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, kAlturaRodo, QStringLiteral("rlb_2_Rodo"));
    b->setCresce(false);
    b->antesImprimir = [this](Banda& banda, bool& i) { rlb_2_RodoBeforePrint(banda, i); };
    const double direita = kLargura - kMeio;
    Moldura(b, 0, 2, kMeio - 4, 98);
    Moldura(b, kMeio, 2, direita, 98);
    NovoRotulo(b, {}, QStringLiteral("Veículo"), 2, 4, 200, 12, Fonte(8, true));
    NovoRotulo(b, {}, QStringLiteral("Condutor"), kMeio + 2, 4, 200, 12, Fonte(8, true));
    c.rlmPlaca = Coluna(b, QStringLiteral("rlmPlaca"), QStringLiteral("Placa"), 0, 18, 180);
    c.rlmRNTRC = Coluna(b, QStringLiteral("rlmRNTRC"), QStringLiteral("RNTRC"), 180, 18, kMeio - 184);
    c.rlmCPF = Coluna(b, QStringLiteral("rlmCPF"), QStringLiteral("CPF"), kMeio, 18, 120);
    c.rlmCondutor =
        Coluna(b, QStringLiteral("rlmCondutor"), QStringLiteral("Nome"), kMeio + 120, 18, direita - 120);

    Moldura(b, 0, 104, kMeio - 4, 102);
    Moldura(b, kMeio, 104, direita, 102);
    NovoRotulo(b, {}, QStringLiteral("Vale Pedágio"), 2, 106, 200, 12, Fonte(8, true));
    const double terco = (kMeio - 4) / 3;
    c.rlmRespCNPJ =
        Coluna(b, QStringLiteral("rlmRespCNPJ"), QStringLiteral("Responsável CNPJ"), 0, 120, terco);
    c.rlmFornCNPJ =
        Coluna(b, QStringLiteral("rlmFornCNPJ"), QStringLiteral("Fornecedor CNPJ"), terco, 120, terco);
    c.rlmNumComprovante = Coluna(b, QStringLiteral("rlmNumComprovante"), QStringLiteral("N. Comprovante"),
                                 2 * terco, 120, terco);
    NovoRotulo(b, {}, QStringLiteral("Responsável pelo Seguro - "), kMeio + 2, 106, 160, 12, Fonte(8, true));
    c.rllResponsavelSeguro = NovoRotulo(b, QStringLiteral("rllResponsavelSeguro"), {}, kMeio + 164, 106,
                                        direita - 166, 12, Fonte(8, true));
    c.rlmRespSeguradora = Coluna(b, QStringLiteral("rlmRespSeguradora"), QStringLiteral("Nome da Seguradora"),
                                 kMeio, 120, direita / 2);
    c.rlmRespApolice = Coluna(b, QStringLiteral("rlmRespApolice"), QStringLiteral("Número da Apólice"),
                              kMeio + direita / 2, 120, direita / 2);
    for (const auto& controle : b->controles())
        c.rodoProjeto.emplace_back(controle.get(), controle->geometria());
}

void TfrlDAMDFeRLRetrato::montarAquav() {
    Campos& c = *m_c;
    Banda* b = c.rlb_4_Aquav =
        m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, kAlturaAquav, QStringLiteral("rlb_4_Aquav"));
    b->setCresce(false);
    b->antesImprimir = [this](Banda& banda, bool& i) { rlb_4_AquavBeforePrint(banda, i); };
    const QFont valor = Fonte(8, true);
    c.rllCodEmbar = Caixa(b, QStringLiteral("rllCodEmbar"), QStringLiteral("Código da Embarcação"), 0, 2,
                          kMeio - 4, 30, valor);
    c.rllNomeEmbar = Caixa(b, QStringLiteral("rllNomeEmbar"), QStringLiteral("Nome da Embarcação"), kMeio, 2,
                           kLargura - kMeio, 30, valor);
    const double direita = kLargura - kMeio;
    Moldura(b, 0, 36, kMeio - 4, 82);
    Moldura(b, kMeio, 36, direita, 82);
    c.rlmCodCarregamento =
        Coluna(b, QStringLiteral("rlmCodCarregamento"), QStringLiteral("Código"), 0, 40, 100);
    c.rlmNomeCarregamento = Coluna(b, QStringLiteral("rlmNomeCarregamento"),
                                   QStringLiteral("Nome do Terminal de Carregamento"), 100, 40, kMeio - 104);
    c.rlmCodDescarregamento =
        Coluna(b, QStringLiteral("rlmCodDescarregamento"), QStringLiteral("Código"), kMeio, 40, 100);
    c.rlmNomeDescarregamento =
        Coluna(b, QStringLiteral("rlmNomeDescarregamento"),
               QStringLiteral("Nome do Terminal de Descarregamento"), kMeio + 100, 40, direita - 100);
    for (Memo* m :
         {c.rlmCodCarregamento, c.rlmNomeCarregamento, c.rlmCodDescarregamento, c.rlmNomeDescarregamento})
        m->setAltura(64);
}

void TfrlDAMDFeRLRetrato::montarDocumentos() {
    Campos& c = *m_c;
    Banda* t = c.rlb_7_Documentos_Titulos = m_relatorio->adicionarBanda(
        TipoBanda::CabecalhoPagina, 46, QStringLiteral("rlb_7_Documentos_Titulos"));
    t->setCresce(false);
    t->antesImprimir = [this](Banda& banda, bool& i) { rlb_7_Documentos_TitulosBeforePrint(banda, i); };
    Moldura(t, 0, 2, kLargura, 42);
    NovoRotulo(t, {}, QStringLiteral("Relação dos Documentos Fiscais Eletrônicos"), 0, 4, kLargura, 14,
               Fonte(9, true), AlinhamentoTexto::Centro);
    // Each caption over its column of the list's fixed-width lines: the type, the issuer's CNPJ/CPF (an
    // access key runs on under the next caption) and the series/number; the right group where the line's
    // second entry starts.
    const double coluna = relatorio::MedidorTexto::largura(QStringLiteral("0"), FonteFixa(6));
    for (int lado = 0; lado < 2; ++lado) {
        const double x = lado * kColunaDireita * coluna;
        NovoRotulo(t, {}, lado == 0 ? QStringLiteral("Tp. Doc.") : QStringLiteral("Tp Doc."), x, 26,
                   kColunaCNPJ * coluna, 12, Fonte(7, true));
        NovoRotulo(t, {}, QStringLiteral("CNPJ/CPF Emitente"), x + kColunaCNPJ * coluna, 26,
                   (kColunaSerie - kColunaCNPJ) * coluna, 12, Fonte(7, true));
        NovoRotulo(t, {}, QStringLiteral("Série/Nro. Documento"), x + kColunaSerie * coluna, 26,
                   std::min(150.0, kLargura - x - kColunaSerie * coluna), 12, Fonte(7, true));
    }

    c.subItens = m_relatorio->adicionarSubDetalhe(QStringLiteral("subItens"));
    c.subItens->antesImprimir = [this](Secao&, bool& i) { subItensBeforePrint(i); };
    c.subItens->aoLerRegistro = [this](int n) { return subItensDataRecord(n); };
    Banda* b = c.rlbItens = c.subItens->adicionarBanda(TipoBanda::Detalhe, 14, QStringLiteral("rlbItens"));
    b->antesImprimir = [this](Banda& banda, bool& i) { rlbItensBeforePrint(banda, i); };
    b->depoisImprimir = [this](Banda& banda) { rlbItensAfterPrint(banda); };
    c.rlbMunicipio = b->adicionar<relatorio::Rotulo>(QStringLiteral("rlbMunicipio"));
    c.rlbMunicipio->setAlinhamento(Alinhamento::Topo);
    c.rlbMunicipio->setAltura(13);
    c.rlbMunicipio->setFonte(Fonte(7, true));
    transporte::NaCelula(*c.rlbMunicipio, false);
    c.rlmChave1 = b->adicionar<relatorio::Memo>(QStringLiteral("rlmChave1"));
    c.rlmChave1->setAlinhamento(Alinhamento::Topo);
    c.rlmChave1->setAltura(10);
    c.rlmChave1->setFonte(FonteFixa(6));
    c.rlmChave2 = b->adicionar<relatorio::Memo>(QStringLiteral("rlmChave2"));
    c.rlmChave2->setGeometria(kMeio, 0, kLargura - kMeio, 10);
    c.rlmChave2->setFonte(FonteFixa(6));
}

void TfrlDAMDFeRLRetrato::montarObservacao() {
    Campos& c = *m_c;
    // What the first page's observation box cannot hold continues after the documents, as long as it takes.
    c.rlmContinuacaoObservacao =
        Continuacao(*m_relatorio, QStringLiteral("rlb_8_ContinuacaoObservacao"),
                    QStringLiteral("Continuação da Observação"), kLargura, Fonte(7, true), Fonte(7));
    c.rlb_8_ContinuacaoObservacao = m_relatorio->banda(QStringLiteral("rlb_8_ContinuacaoObservacao"));
    c.rlb_8_ContinuacaoObservacao->antesImprimir = [this](Banda& banda, bool& i) {
        rlb_8_ContinuacaoObservacaoBeforePrint(banda, i);
    };
    Banda* b = c.rlb_6_Observacao = m_relatorio->adicionarBanda(TipoBanda::RodapePagina, kAlturaObservacao,
                                                                QStringLiteral("rlb_6_Observacao"));
    b->setCresce(false);
    b->antesImprimir = [this](Banda& banda, bool& i) { rlb_6_ObservacaoBeforePrint(banda, i); };
    Moldura(b, 0, 2, kLargura, 58);
    NovoRotulo(b, {}, QStringLiteral("Observação"), 3, 3, 200, 11, Fonte(7, true));
    c.rlmObservacao = NovoMemo(b, QStringLiteral("rlmObservacao"), 3, 15, kLargura - 6, 44, Fonte(7));
    c.rlmObservacao->setReduzirFonte(false); // the lines it holds at its type; the rest continues
    c.rllMsg1 = NovoRotulo(b, QStringLiteral("rllMsg1"), {}, 0, 62, kLargura, 16, Fonte(11, true),
                           AlinhamentoTexto::Centro);
    c.rllMsg2 = NovoRotulo(b, QStringLiteral("rllMsg2"), {}, 0, 79, kLargura, 16, Fonte(11, true),
                           AlinhamentoTexto::Centro);
    // The print moment and the system text sit on the band's bottom edge.
    const double rodape = kAlturaObservacao - 14;
    c.rllDataHoraImpressao =
        NovoRotulo(b, QStringLiteral("rllDataHoraImpressao"), {}, 0, rodape, 400, 12, Fonte(6));
    c.rllSistema = NovoRotulo(b, QStringLiteral("rllSistema"), {}, 400, rodape, kLargura - 400, 12, Fonte(6),
                              AlinhamentoTexto::Direita);
}

// ---------------------------------------------------------------- report events

double TfrlDAMDFeRLRetrato::escala() const {
    // The modal bands' heights follow the layout when the printer scaled it.
    return FComponente.AlterarEscalaPadrao ? FComponente.NovaEscala / 96.0 : 1.0;
}

bool TfrlDAMDFeRLRetrato::comRelacaoDFe() const {
    return FComponente.ImprimeDadosExtras.testFlag(TDadosExtrasMDFe::deRelacaoDFe);
}

void TfrlDAMDFeRLRetrato::RLMDFeBeforePrint() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    r.setTitulo(QStringLiteral("Manifesto Eletrônico de Documentos Fiscais - MDF-e"));
    TDFeReportFortes::AjustarMargem(r, FComponente);
    for (Banda* b : {c.rlb_1_DadosManifesto, c.rlb_2_Rodo, c.rlb_2, c.rlb_7_Documentos_Titulos,
                     c.rlb_6_Observacao, c.rlbItens})
        b->bordas().todas(false);
    c.rlb_6_Observacao->setTipo(TipoBanda::RodapePagina);
    c.rlbItens->setCresce(true);
    c.rlbItens->setPodeDividir(true);
    c.rlbMunicipio->setVisivel(FComponente.ExibirMunicipioDescarregamento);
    c.rlmChave1->setTexto({});
    c.rlmChave1->setCresce(true);
    // Before any band: the observation is a page footer, laid out when page 1 closes, after the
    // continuation's turn.
    repartirObservacao();
    c.rlmChave2->setVisivel(false);
    const QString qr = FMDFe.infMDFeSupl.qrCodMDFe;
    c.imgQRCode->setVisivel(!qr.isEmpty());
    c.imgQRCode->setTexto(qr);
    c.paginaSeguinte = false;
    c.rlb_2->setVisivel(true);
    c.rlb_2_Rodo->setVisivel(true);
    c.rlb_6_Observacao->setVisivel(true);
}

bool TfrlDAMDFeRLRetrato::RLMDFeDataRecord(int registro) {
    return registro == 1;
}

void TfrlDAMDFeRLRetrato::preencherEmitente() {
    Campos& c = *m_c;
    const Temit& e = FMDFe.Emit;
    const TenderEmit& end = e.enderEmit;
    c.rlmEmitente->setTexto(e.xNome);
    QStringList linhas;
    QString rua = end.xLgr;
    if (!end.xBairro.isEmpty())
        rua += QStringLiteral(", ") + end.xBairro;
    if (end.nro != QStringLiteral("0"))
        rua += QStringLiteral(", ") + end.nro;
    linhas << rua;
    if (!end.xCpl.isEmpty())
        linhas << end.xCpl;
    linhas << end.xMun + QStringLiteral(" - ") + end.UF + QStringLiteral("   CEP: ") +
                  transporte::Cep(end.CEP);
    linhas << (danfe::EhCNPJ(e.CNPJCPF) ? QStringLiteral("CNPJ: ") : QStringLiteral("CPF: ")) +
                  danfe::FormatarCNPJouCPF(e.CNPJCPF) + QStringLiteral("   IE: ") + e.IE;
    linhas << QStringLiteral("TEL.: ") + danfe::FormatarFone(end.fone);
    linhas << FComponente.Site + QStringLiteral("  ") + FComponente.Email;
    c.rlmDadosEmitente->setTexto(linhas.join(u'\n'));
}

void TfrlDAMDFeRLRetrato::preencherProtocolo() {
    Campos& c = *m_c;
    Memo* p = c.rllProtocolo;
    p->setTexto({});
    p->setFonte(Fonte(8, true));
    p->setCorFundo(Qt::white);
    p->setCor(Qt::black);
    c.RLPanel_Contingencia->setVisivel(false);
    const TProcDFe& proc = FMDFe.procMDFe;
    const QString linhaProtocolo =
        proc.nProt + QStringLiteral("   ") +
        FormatDateTimeBr(TMcDFeReport::NoFusoDaEmissao(proc.dhRecbto, proc.dhRecbtoOffset, FMDFe.Ide.dhEmi,
                                                       FMDFe.Ide.dhEmiOffset, CUFtoUF(FMDFe.Ide.cUF)));
    if (FMDFe.Ide.tpEmis == TMcTipoEmissao::teNormal) {
        p->setTexto(!FComponente.Protocolo.isEmpty() ? FComponente.Protocolo : linhaProtocolo);
    } else if (!proc.nProt.isEmpty()) {
        p->setTexto(linhaProtocolo);
    } else {
        c.RLPanel_Contingencia->setVisivel(true);
        p->setCorFundo(Qt::black);
        p->setCor(kCorFaceBotao);
        p->setTexto(
            QStringLiteral("EMISSÃO EM CONTINGÊNCIA. Obrigatória a autorização em 168 horas após esta "
                           "Emissão (") +
            FormatarDataHora(FMDFe.Ide.dhEmi, QStringLiteral("dd/MM/yyyy hh:mm")) + u')');
    }
}

void TfrlDAMDFeRLRetrato::rlb_1_DadosManifestoBeforePrint(Banda&, bool&) {
    Campos& c = *m_c;
    if (m_relatorio->paginaNoRelatorio() > 1) {
        c.paginaSeguinte = true;
        c.rlb_2_Rodo->setVisivel(false);
        c.rlb_2->setVisivel(false);
    }
    c.rlmDocumentoAuxiliar->setAlinhamentoVertical(AlinhamentoVertical::Centro);
    c.rlmDocumentoAuxiliar->setFonte(Fonte(6));

    // Without a logo the issuer's data lines up under the name, which keeps its place.
    if (!TDFeReportFortes::CarregarLogo(*c.rliLogo, FComponente.Logo)) {
        c.rlmDadosEmitente->setEsquerda(c.rlmEmitente->esquerda());
        c.rlmDadosEmitente->setLargura(c.rlmEmitente->largura());
    }
    if (FComponente.ExpandeLogoMarca) {
        c.rliLogo->setGeometria(2, 3, 317, 163);
        TDFeReportFortes::AjustarLogo(*c.rliLogo, FComponente.ExpandeLogoMarcaConfig);
        c.rlmEmitente->setVisivel(false);
        c.rlmDadosEmitente->setVisivel(false);
    } else {
        c.rlmEmitente->setVisivel(true);
        c.rlmDadosEmitente->setVisivel(true);
        preencherEmitente();
    }

    const QString chave = Chave(FMDFe);
    c.RLBarcode1->setDados(chave);
    c.rllChave->setTexto(FormatarChaveAcesso(chave));
    preencherProtocolo();

    const TIde& ide = FMDFe.Ide;
    c.rllModelo->setTexto(ide.mod);
    c.rllSerie->setTexto(PadLeft(QString::number(ide.serie), 3));
    c.rllNumMDFe->setTexto(FormatarNumeroNota(ide.nMDF));
    c.rllEmissao->setTexto(FormatDateTimeBr(ide.dhEmi));
    c.rllUFCarrega->setTexto(ide.UFIni);
    c.rllUFDescarrega->setTexto(ide.UFFim);

    switch (ide.modal) {
    case TModalMDFe::moRodoviario:
        c.rllModal->setTexto(QStringLiteral("MODAL RODOVIÁRIO DE CARGA"));
        break;
    case TModalMDFe::moAereo:
        c.rllModal->setTexto(QStringLiteral("MODAL AÉREO DE CARGA"));
        break;
    case TModalMDFe::moAquaviario:
        c.rllModal->setTexto(QStringLiteral("MODAL AQUAVIÁRIO DE CARGA"));
        break;
    case TModalMDFe::moFerroviario:
        c.rllModal->setTexto(QStringLiteral("MODAL FERROVIÁRIO DE CARGA"));
        break;
    }

    const Ttot& tot = FMDFe.tot;
    c.rllqCTe->setTexto(FormatFloatBr(tot.qCTe, QStringLiteral("#0")));
    if (tot.qMDFe > 0) {
        c.rllTituloQtde2->setTexto(QStringLiteral("QTDE MDF-e"));
        c.rllQtde2->setTexto(FormatFloatBr(tot.qMDFe, QStringLiteral("#0")));
    } else {
        c.rllTituloQtde2->setTexto(QStringLiteral("QTDE NF-e"));
        c.rllQtde2->setTexto(FormatFloatBr(tot.qNFe, QStringLiteral("#0")));
    }
    c.rllTituloPeso->setTexto(tot.cUnid == TUnidMed::uTON ? QStringLiteral("PESO TOTAL (Ton)")
                                                          : QStringLiteral("PESO TOTAL (Kg)"));
    c.rllPesoTotal->setTexto(FormatFloatBr(tot.qCarga, QStringLiteral(",#0.0000")));
}

void TfrlDAMDFeRLRetrato::rlb_3_AereoBeforePrint(Banda&, bool&) {
    // Whichever band calls it, only the air band changes.
    const bool aereo = FMDFe.Ide.modal == TModalMDFe::moAereo;
    m_c->rlb_3_Aereo->setAltura(aereo ? kAlturaAereo * escala() : 0);
    m_c->aereoHabilitado = aereo;
}

void TfrlDAMDFeRLRetrato::rlb_5_FerrovBeforePrint(Banda& banda, bool& imprimir) {
    const bool ferrov = FMDFe.Ide.modal == TModalMDFe::moFerroviario;
    banda.setAltura(ferrov ? kAlturaFerrov * escala() : 0);
    imprimir = ferrov;
}

void TfrlDAMDFeRLRetrato::rlb_2_RodoBeforePrint(Banda& banda, bool& imprimir) {
    Campos& c = *m_c;
    const bool rodo = FMDFe.Ide.modal == TModalMDFe::moRodoviario;
    banda.setAltura(rodo ? kAlturaRodo * escala() : 0);
    imprimir = rodo && !c.paginaSeguinte;
    const Trodo& r = FMDFe.rodo;
    for (Memo* m : {c.rlmPlaca, c.rlmRNTRC, c.rlmCPF, c.rlmCondutor, c.rlmRespCNPJ, c.rlmFornCNPJ,
                    c.rlmNumComprovante, c.rlmRespSeguradora, c.rlmRespApolice})
        m->setTexto({});

    // Vehicles: the tractor, then the trailers; the owner's RNTRC, else the manifest's.
    const QString rntrcManifesto = FMDFe.infMDFe.versao >= 3.00 ? r.infANTT.RNTRC : r.RNTRC;
    const auto veiculo = [&](const QString& placa, const QString& uf, const QString& rntrcDono) {
        LinhaDaTabela({{c.rlmPlaca, FormatarPlaca(placa) + QStringLiteral(" - ") + uf},
                       {c.rlmRNTRC, !rntrcDono.isEmpty() ? rntrcDono : rntrcManifesto}});
    };
    veiculo(r.veicTracao.placa, r.veicTracao.UF, r.veicTracao.prop.RNTRC);
    for (int i = 0; i < r.veicReboque.Count(); ++i) {
        const TveicReboqueCollectionItem& v = *r.veicReboque[i];
        veiculo(v.placa, v.UF, v.prop.RNTRC);
    }
    for (int i = 0; i < r.veicTracao.condutor.Count(); ++i) {
        const TcondutorCollectionItem& d = *r.veicTracao.condutor[i];
        LinhaDaTabela({{c.rlmCPF, danfe::FormatarCNPJouCPF(d.CPF)}, {c.rlmCondutor, d.xNome}});
    }

    // Toll vouchers: the layout-1.00 list when it has items, else the ANTT group's.
    const TdispCollection& vales = r.valePed.disp.Count() > 0 ? r.valePed.disp : r.infANTT.valePed.disp;
    for (int i = 0; i < vales.Count(); ++i) {
        const TdispCollectionItem& d = *vales[i];
        // A payer given by CPF sits in CNPJPg and goes through the CNPJ mask, which leaves it as it came.
        LinhaDaTabela({{c.rlmRespCNPJ, danfe::FormatarCNPJ(d.CNPJPg)},
                       {c.rlmFornCNPJ, danfe::FormatarCNPJ(d.CNPJForn)},
                       {c.rlmNumComprovante, d.nCompra}});
    }

    c.rllResponsavelSeguro->setTexto({});
    if (FMDFe.seg.Count() > 0)
        c.rllResponsavelSeguro->setTexto(TRspSegMDFeToTexto(FMDFe.seg[0]->respSeg));
    for (int i = 0; i < FMDFe.seg.Count(); ++i) {
        LinhaDaTabela({{c.rlmRespSeguradora, FMDFe.seg[i]->xSeg}, {c.rlmRespApolice, FMDFe.seg[i]->nApol}});
    }
    if (rodo)
        banda.setAltura(crescerRodo());
}

double TfrlDAMDFeRLRetrato::crescerRodo() {
    // The vehicles and drivers above, the vouchers and insurance below: each half grows by what its
    // longest column needs beyond its four lines (up to ten drivers, any number of vouchers and policies),
    // and the lower half moves down by what the upper one grew.
    Campos& c = *m_c;
    const double s = escala();
    constexpr double kMetade = 104;
    const auto excesso = [&](std::initializer_list<Memo*> memos) {
        double e = 0;
        for (Memo* m : memos) {
            const auto projeto = std::find_if(c.rodoProjeto.begin(), c.rodoProjeto.end(),
                                              [m](const auto& p) { return p.first == m; });
            const double altura = projeto->second.height() * s;
            const double precisa = MedidorTexto::alturaTexto(m->texto(), m->fonte(), m->largura(), true);
            e = std::max(e, std::ceil(precisa) - altura);
        }
        return e;
    };
    const double acima = std::max(0.0, excesso({c.rlmPlaca, c.rlmRNTRC, c.rlmCPF, c.rlmCondutor}));
    const double abaixo = std::max(0.0, excesso({c.rlmRespCNPJ, c.rlmFornCNPJ, c.rlmNumComprovante,
                                                 c.rlmRespSeguradora, c.rlmRespApolice}));
    for (const auto& [controle, projeto] : c.rodoProjeto) {
        const bool inferior = projeto.top() >= kMetade;
        // Frames and lists stretch with their half; captions keep their height.
        const bool estica = dynamic_cast<Memo*>(controle) || dynamic_cast<Desenho*>(controle);
        QRectF r(projeto.left() * s, projeto.top() * s, projeto.width() * s, projeto.height() * s);
        if (inferior)
            r.translate(0, acima);
        if (estica)
            r.setHeight(r.height() + (inferior ? abaixo : acima));
        controle->setGeometria(r.left(), r.top(), r.width(), r.height());
    }
    return kAlturaRodo * s + acima + abaixo;
}

void TfrlDAMDFeRLRetrato::rlb_4_AquavBeforePrint(Banda& banda, bool& imprimir) {
    Campos& c = *m_c;
    const bool aquav = FMDFe.Ide.modal == TModalMDFe::moAquaviario;
    banda.setAltura(aquav ? kAlturaAquav * escala() : 0);
    imprimir = aquav;
    const Taquav& a = FMDFe.aquav;
    c.rllCodEmbar->setTexto(a.cEmbar);
    c.rllNomeEmbar->setTexto(a.xEmbar);
    for (Memo* m :
         {c.rlmCodCarregamento, c.rlmNomeCarregamento, c.rlmCodDescarregamento, c.rlmNomeDescarregamento})
        m->setTexto({});
    for (int i = 0; i < a.infTermCarreg.Count(); ++i) {
        Linha(c.rlmCodCarregamento, a.infTermCarreg[i]->cTermCarreg);
        Linha(c.rlmNomeCarregamento, a.infTermCarreg[i]->xTermCarreg);
    }
    for (int i = 0; i < a.infTermDescarreg.Count(); ++i) {
        Linha(c.rlmCodDescarregamento, a.infTermDescarreg[i]->cTermDescarreg);
        Linha(c.rlmNomeDescarregamento, a.infTermDescarreg[i]->xTermDescarreg);
    }
}

void TfrlDAMDFeRLRetrato::rlb_7_Documentos_TitulosBeforePrint(Banda&, bool& imprimir) {
    imprimir = comRelacaoDFe();
}

void TfrlDAMDFeRLRetrato::subItensBeforePrint(bool& imprimir) {
    imprimir = comRelacaoDFe();
}

bool TfrlDAMDFeRLRetrato::subItensDataRecord(int registro) {
    m_municipio = registro - 1;
    return registro <= FMDFe.infDoc.infMunDescarga.Count();
}

void TfrlDAMDFeRLRetrato::rlbItensBeforePrint(Banda&, bool&) {
    Campos& c = *m_c;
    const TinfMunDescargaCollectionItem& mun = *FMDFe.infDoc.infMunDescarga[m_municipio];
    c.rlmChave1->setTexto({});
    if (c.rlbMunicipio->visivel())
        c.rlbMunicipio->setTexto(QStringLiteral("Município de Descarregamento: %1 ").arg(mun.xMunDescarga));

    // Fixed-width type prefixes, the entries dealt alternately to the left and right columns.
    QStringList entradas;
    for (int i = 0; i < mun.infCTe.Count(); ++i)
        entradas << QStringLiteral("CT-e          ") + FormatarChaveAcesso(mun.infCTe[i]->chCTe);
    for (int i = 0; i < mun.infCT.Count(); ++i)
        entradas << QStringLiteral("CT            ") + danfe::FormatarCNPJouCPF(FMDFe.Emit.CNPJCPF) +
                        QStringLiteral(" - ") + QString::number(mun.infCT[i]->serie) + u'-' +
                        mun.infCT[i]->nCT;
    for (int i = 0; i < mun.infNFe.Count(); ++i)
        entradas << QStringLiteral("NF-e          ") + FormatarChaveAcesso(mun.infNFe[i]->chNFe);
    for (int i = 0; i < mun.infNF.Count(); ++i)
        entradas << QStringLiteral("NF            ") + danfe::FormatarCNPJouCPF(mun.infNF[i]->CNPJ) +
                        QStringLiteral(" - ") + QString::number(mun.infNF[i]->serie) + u'-' +
                        QString::number(mun.infNF[i]->nNF);
    for (int i = 0; i < mun.infMDFeTransp.Count(); ++i)
        entradas << QStringLiteral("MDF-e         ") + FormatarChaveAcesso(mun.infMDFeTransp[i]->chMDFe);
    QStringList esquerda, direita;
    for (int i = 0; i < entradas.size(); ++i)
        (i % 2 == 0 ? esquerda : direita) << entradas[i];

    QString texto;
    texto.reserve((esquerda.size() + 1) * 150);
    for (int i = 0; i < esquerda.size(); ++i) {
        texto += esquerda[i];
        texto += QStringLiteral("         ");
        if (i < direita.size())
            texto += direita[i];
        texto += u'\n';
    }
    texto += u' ';
    c.rlmChave1->setTexto(texto);
}

void TfrlDAMDFeRLRetrato::rlbItensAfterPrint(Banda&) {
    m_c->rlb_6_Observacao->setVisivel(m_relatorio->primeiraPagina());
    m_c->rlmChave1->setTexto({});
}

void TfrlDAMDFeRLRetrato::repartirObservacao() {
    Campos& c = *m_c;
    QString obs = FMDFe.infAdic.infCpl;
    // The information the issuer gave the tax authority prints too, after the observation.
    if (!FMDFe.infAdic.infAdFisco.trimmed().isEmpty())
        obs += (obs.isEmpty() ? QString() : QStringLiteral("\r\n")) +
               QStringLiteral("Informação ao Fisco: ") + FMDFe.infAdic.infAdFisco;
    obs.replace(QRegularExpression(QStringLiteral("&lt;BR&gt;"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("\r\n"));
    const QString quebra = FComponente.GetQuebradeLinha();
    if (!quebra.isEmpty())
        obs.replace(quebra, QStringLiteral("\r"));
    const transporte::Repartido r =
        transporte::Repartir(*c.rlmObservacao, LinhasDoMemo(obs), c.rlmObservacao->altura());
    m_observacao = r.aqui;
    m_restoObservacao = r.resto;
}

void TfrlDAMDFeRLRetrato::rlb_8_ContinuacaoObservacaoBeforePrint(Banda&, bool& imprimir) {
    imprimir = !m_restoObservacao.isEmpty();
    m_c->rlmContinuacaoObservacao->setTexto(m_restoObservacao);
}

void TfrlDAMDFeRLRetrato::rlb_6_ObservacaoBeforePrint(Banda&, bool&) {
    Campos& c = *m_c;
    c.rlmObservacao->setTexto(m_observacao);

    for (relatorio::Rotulo* m : {c.rllMsg1, c.rllMsg2}) {
        m->setTexto({});
        m->setVisivel(false);
    }
    const TProcDFe& proc = FMDFe.procMDFe;
    if (proc.cStat < 1) {
        c.rllMsg1->setTexto(QStringLiteral("MDF-E NÃO ENVIADO PARA SEFAZ"));
    } else {
        if (FMDFe.Ide.tpAmb == TMcTipoAmbiente::taHomologacao)
            c.rllMsg1->setTexto(QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
        if (proc.cStat == 101 || FComponente.Cancelada)
            c.rllMsg2->setTexto(QStringLiteral("MDF-e CANCELADO"));
        if (proc.cStat == 100 && FComponente.Encerrado)
            c.rllMsg2->setTexto(QStringLiteral("MDF-e ENCERRADO"));
        if (proc.cStat == 110)
            c.rllMsg2->setTexto(QStringLiteral("MDF-e DENEGADO"));
        if (proc.cStat != 100 && proc.cStat != 101 && proc.cStat != 110)
            c.rllMsg2->setTexto(proc.xMotivo);
    }
    for (relatorio::Rotulo* m : {c.rllMsg1, c.rllMsg2})
        m->setVisivel(!m->texto().isEmpty());

    QString impressao = QStringLiteral("DATA / HORA DA IMPRESSÃO: ") +
                        Relogio::atual().agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!FComponente.Usuario.isEmpty())
        impressao += QStringLiteral(" - ") + FComponente.Usuario;
    c.rllDataHoraImpressao->setTexto(impressao);
    c.rllSistema->setTexto(FComponente.Sistema);
}

} // namespace mdfe
