#include "dfe_reports/cte/McCTeDACTeRLRetratoA5.h"

#include "cte/model/conversao/pcteConversaoCTe.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/cte/CTeLayoutRL.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/cte/McCTeDACTeRLRetratoCampos.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/Formatacao.h"
#include "platform/util/ChaveAcesso.h"

#include <QFileInfo>

namespace cte {

using namespace relatorio;
namespace lay = cte::layout;

namespace {

const QString kHomologacao = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
const QString kDeclaracaoRecibo =
    QStringLiteral("DECLARO QUE RECEBI OS VOLUMES DESTE CONHECIMENTO EM PERFEITO "
                   "ESTADO PELO QUE DOU POR CUMPRIDO O PRESENTE CONTRATO DE TRANSPORTE");
const double kCelula = 20; // a caption over one line of value

QString TresDigitos(int n) {
    return FormatarMascara(static_cast<long double>(n), QStringLiteral("000"));
}

QString DuasDecimais(Currency v) {
    return FormatarMascara(v, QStringLiteral(",0.00"));
}

QString QuatroDecimais(Currency v) {
    return FormatarMascara(v, QStringLiteral(",0.0000"));
}

QString TipoDocAnterior(TpcteTipoDocumentoAnterior t) {
    using D = TpcteTipoDocumentoAnterior;
    switch (t) {
    case D::daCTRC:
        return QStringLiteral("CTRC");
    case D::daCTAC:
        return QStringLiteral("CTAC");
    case D::daACT:
        return QStringLiteral("ACT");
    case D::daNF7:
        return QStringLiteral("NF M7");
    case D::daNF27:
        return QStringLiteral("NF M27");
    case D::daCAN:
        return QStringLiteral("CAN");
    case D::daCTMC:
        return QStringLiteral("CTMC");
    case D::daATRE:
        return QStringLiteral("ATRE");
    case D::daDTA:
        return QStringLiteral("DTA");
    case D::daCAI:
        return QStringLiteral("CAI");
    case D::daCCPI:
        return QStringLiteral("CCPI");
    case D::daCA:
        return QStringLiteral("CA");
    case D::daTIF:
        return QStringLiteral("TIF");
    case D::daBL:
        return {};
    default:
        return QStringLiteral("Outros");
    }
}

bool Final(int cStat) {
    return cStat == 100 || cStat == 101 || cStat == 110;
}

// The cells of one party of the data bands.
struct CelulasParte {
    Rotulo *nome = nullptr, *endereco1 = nullptr, *endereco2 = nullptr, *cep = nullptr, *municipio = nullptr,
           *documento = nullptr, *pais = nullptr, *ie = nullptr, *fone = nullptr;

    void limpar() {
        for (Rotulo* r : {nome, endereco1, endereco2, cep, municipio, documento, pais, ie, fone})
            r->setTexto({});
    }
    template <class P> void preencher(const P& p, const TEndereco& e) {
        nome->setTexto(p.xNome);
        endereco1->setTexto(transporte::RuaENumero(*endereco1, e.xLgr, e.nro));
        endereco2->setTexto(transporte::ComplementoEBairro(*endereco2, e.xCpl, e.xBairro));
        cep->setTexto(dacte::Cep(e.CEP));
        municipio->setTexto(transporte::MunicipioEUF(*municipio, e.xMun, e.UF));
        documento->setTexto(danfe::FormatarCNPJouCPF(p.CNPJCPF));
        pais->setTexto(e.xPais);
        ie->setTexto(p.IE);
        fone->setTexto(danfe::FormatarFone(p.fone));
    }
};

} // namespace

struct TfrmDACTeRLRetratoA5::Campos {
    Banda *recibo = nullptr, *reciboAereo = nullptr, *cabecalho = nullptr, *dados = nullptr,
          *redespacho = nullptr, *notaFiscal = nullptr, *complemento = nullptr, *valor = nullptr,
          *obs = nullptr, *headerItens = nullptr, *itens = nullptr, *duto = nullptr, *ferro = nullptr,
          *aquav = nullptr, *aereo = nullptr, *rodoLot = nullptr, *recibo18 = nullptr, *sistema = nullptr;
    Rotulo *rllSerie = nullptr, *rllNumCTe = nullptr, *rllSerie18 = nullptr, *rllNumCTe18 = nullptr;
    Imagem* rliLogo = nullptr;
    Imagem* rliMarcaDagua1 = nullptr;
    relatorio::Memo *rlmEmitente = nullptr, *rlmDadosEmitente = nullptr;
    Rotulo *rllModal = nullptr, *rllModelo = nullptr, *rllSerieCab = nullptr, *rllNumCTeCab = nullptr,
           *rllPageNumber = nullptr, *rllEmissao = nullptr, *rllChave = nullptr, *rllTipoCte = nullptr,
           *rllTipoServico = nullptr, *rllTomaServico = nullptr, *rllInscSuframa = nullptr,
           *rllDescricao = nullptr, *rllProtocolo = nullptr;
    CodigoBarras *rlbCodigoBarras = nullptr, *rlbCodigoBarras2 = nullptr;
    Rotulo *rllNatOperacao = nullptr, *rllOrigem = nullptr, *rllDestino = nullptr;
    CelulasParte remetente, destinatario, expedidor, recebedor;
    Rotulo *rllProdPredominante = nullptr, *rllOutrasCaracCarga = nullptr, *rllVlrTotalMerc = nullptr;
    relatorio::Memo* pesos[5] = {}; // gross, base, measured, cubage, volumes
    Rotulo *rllNomeSeguradora = nullptr, *rllResponsavel = nullptr, *rllNroApolice = nullptr,
           *rllNroAverbacao = nullptr;
    Rotulo *rllSitTrib = nullptr, *rllBaseCalc = nullptr, *rllAliqICMS = nullptr, *rllVlrICMS = nullptr,
           *rllRedBaseCalc = nullptr, *rllICMS_ST = nullptr, *rllRedBaseCalcLegenda = nullptr,
           *rllICMS_STLegenda = nullptr;
    Desenho *rlsRedBaseCalc = nullptr, *rlsICMS_ST = nullptr;
    relatorio::Memo* compNome[3] = {};
    relatorio::Memo* compValor[3] = {};
    Rotulo *rllVlrTotServico = nullptr, *rllVlrTotReceber = nullptr;
    CampoDados *rldbtTpDoc1 = nullptr, *rldbtCnpjEmitente1 = nullptr, *rldbtDocumento1 = nullptr,
               *rldbtTpDoc2 = nullptr, *rldbtCnpjEmitente2 = nullptr, *rldbtDocumento2 = nullptr;
    Rotulo *rllRntrcEmpresa = nullptr, *rllCIOT = nullptr, *rllLotacao = nullptr, *rllDtPrevEntrega = nullptr,
           *rllMsgTeste = nullptr;
    relatorio::Memo *rlmObs = nullptr, *rlmObsFisco = nullptr;
    relatorio::Memo *rlmContinuacaoObs = nullptr, *rlmContinuacaoFisco = nullptr;
    Rotulo *rllCaracAdServico = nullptr, *rllCaracAdTransporte = nullptr, *rllNumOperacional = nullptr,
           *rllNumMinuta = nullptr, *rllLojaAgenteEmissor = nullptr, *rllTarifaCL = nullptr,
           *rllTarifaCodigo = nullptr, *rllTarifaValor = nullptr, *rllRetira = nullptr,
           *rllDadosRetira = nullptr;
    Rotulo* rllblSistema = nullptr;
};

TfrmDACTeRLRetratoA5::TfrmDACTeRLRetratoA5(TMcCTeDACTeRL& componente, const TCTe& cte)
    : TfrmDACTeRL(componente, cte), m_c(std::make_unique<Campos>()) {
    Relatorio& r = *m_relatorio;
    // A5 lying down: 210 mm wide, 148 mm high.
    r.pagina().larguraMm = 210;
    r.pagina().alturaMm = 148;
    r.pagina().papel = TamanhoPapel::A5;
    r.pagina().orientacao = Orientacao::Paisagem;
    r.pagina().margemSuperior = r.pagina().margemInferior = 7;
    r.pagina().margemEsquerda = r.pagina().margemDireita = 7;
    r.setFonte(lay::Courier(7));
    r.setTitulo(QStringLiteral("DACTe Retrato A5"));
    r.setFonteDados(&m_documentos);
    montar();
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { RLCTeBeforePrint(); };
}

TfrmDACTeRLRetratoA5::~TfrmDACTeRLRetratoA5() = default;

std::unique_ptr<TfrmDACTeRL> TfrmDACTeRLRetratoA5::Criar(TMcCTeDACTeRL& componente, const TCTe& cte) {
    return std::make_unique<TfrmDACTeRLRetratoA5>(componente, cte);
}

bool TfrmDACTeRLRetratoA5::primeiraPagina() const {
    return m_relatorio->paginaNoRelatorio() == 1;
}

bool TfrmDACTeRLRetratoA5::normal() const {
    return FCTe.ide.tpCTe == TpcteTipoCTe::tcNormal;
}

// ---------------------------------------------------------------- building the bands

namespace {

// The faces every band of this layout is drawn with, and its repeated shapes.
struct Construtor {
    double w = 0;                     // the report's printable width
    QFont fl = lay::Arial(4.5);       // captions
    QFont fv = lay::Arial(6);         // values
    QFont fb = lay::Arial(6, true);   // emphasised values
    QFont ft = lay::Arial(5.5, true); // band titles

    Rotulo* celula(Banda* b, const QString& nome, const QString& legenda, double x, double y, double cw,
                   const QFont& f) const {
        return lay::Celula(b, nome, legenda, x, y, cw, kCelula, fl, f);
    }
    relatorio::Memo* memo(Banda* b, const QString& nome, const QString& legenda, double x, double y,
                          double cw, double h) const {
        lay::Moldura(b, x, y, cw, h);
        lay::Rotulo(b, {}, legenda, x + 2, y + 1, cw - 4, 8, fl);
        relatorio::Memo* m = lay::Memo(b, nome, x + 2, y + 9, cw - 4, h - 10, fv);
        transporte::NaCelula(*m);
        return m;
    }
    // The receipt, at the top of the page or after the documents.
    void recibo(Banda* b, const QString& prefixoNumero, Rotulo*& serie, Rotulo*& numero) const {
        lay::Moldura(b, 0, 0, w, 10 + 2 * kCelula);
        lay::Rotulo(b, {}, kDeclaracaoRecibo, 3, 2, w * 0.75, 9, fl);
        celula(b, {}, QStringLiteral("NOME"), 0, 10, w * 0.3, fv);
        celula(b, {}, QStringLiteral("RG"), 0, 10 + kCelula, w * 0.3, fv);
        lay::Moldura(b, w * 0.3, 10, w * 0.25, 2 * kCelula);
        lay::Rotulo(b, {}, QStringLiteral("ASSINATURA / CARIMBO"), w * 0.3 + 2, 11, w * 0.25 - 4, 8, fl);
        celula(b, {}, QStringLiteral("CHEGADA DATA/HORA"), w * 0.55, 10, w * 0.2, fv)
            ->setTexto(QStringLiteral("__/__/__    __:__"));
        celula(b, {}, QStringLiteral("SAÍDA DATA/HORA"), w * 0.55, 10 + kCelula, w * 0.2, fv)
            ->setTexto(QStringLiteral("__/__/__    __:__"));
        lay::Rotulo(b, {}, QStringLiteral("CT-E"), w * 0.76, 4, w * 0.22, 12, fb, AlinhamentoTexto::Centro);
        lay::Rotulo(b, {}, prefixoNumero, w * 0.76, 20, 20, 10, fv);
        numero = lay::Rotulo(b, QStringLiteral("rllNumCTe"), {}, w * 0.76 + 20, 20, w * 0.22 - 20, 10, fb);
        transporte::NaCelula(*numero, false);
        lay::Rotulo(b, {}, QStringLiteral("SÉRIE:"), w * 0.76, 32, 30, 10, fv);
        serie = lay::Rotulo(b, QStringLiteral("rllSerie"), {}, w * 0.76 + 30, 32, 40, 10, fb);
        transporte::NaCelula(*serie, false);
    }
    // One party of the data bands, half the width.
    void parte(Banda* b, CelulasParte& p, const QString& titulo, double x, double y,
               const QString& sufixo) const {
        const double pw = w / 2;
        lay::Moldura(b, x, y, pw, 48);
        lay::Rotulo(b, {}, titulo, x + 2, y + 1, 60, 8, ft);
        p.nome = lay::Rotulo(b, QStringLiteral("rllRazao") + sufixo, {}, x + 62, y + 1, pw - 64, 8, fb);
        transporte::NaCelula(*p.nome, false);
        const auto linha = [&](const QString& legenda, double ly, double lx, double lw, double lg = 40) {
            transporte::NaCelula(*lay::Rotulo(b, {}, legenda, x + lx, y + ly, lg, 8, fl), false);
            Rotulo* valor = lay::Rotulo(b, {}, {}, x + lx + lg, y + ly, lw - lg, 8, fv);
            transporte::NaCelula(*valor, false);
            return valor;
        };
        // The two address lines in 5 points: their 7-pixel rows hold them, commas and accents included.
        p.endereco1 = linha(QStringLiteral("ENDEREÇO"), 9, 2, pw - 4);
        p.endereco1->setFonte(lay::Arial(5));
        p.endereco2 = lay::Rotulo(b, {}, {}, x + 42, y + 16, pw - 44, 7, lay::Arial(5));
        // The town and the country take the row but what the CEP and the telephone need at their longest,
        // so that a town or a country at its longest prints whole at the smallest type.
        p.municipio = linha(QStringLiteral("MUNICÍPIO"), 23, 2, pw - 66);
        p.cep = linha(QStringLiteral("CEP"), 23, pw - 64, 62, 20);
        p.documento = linha(QStringLiteral("CNPJ/CPF"), 31, 2, pw * 0.5);
        p.ie = linha(QStringLiteral("INSCRIÇÃO ESTADUAL"), 31, pw * 0.5, pw * 0.5 - 2, 64);
        p.pais = linha(QStringLiteral("PAIS"), 39, 2, pw - 100);
        p.fone = linha(QStringLiteral("FONE"), 39, pw - 98, 96, 20);
    }
};

} // namespace

// The bands in the order they are built.
void TfrmDACTeRLRetratoA5::montar() {
    montarRecibo();
    montarReciboAereo();
    montarCabecalho();
    montarDados();
    montarRedespacho();
    montarNotaFiscal();
    montarComplemento();
    montarValores();
    montarObs();
    montarDocumentos();
    montarModalDutoviario();
    montarModalFerroviario();
    montarModalAquaviario();
    montarModalAereo();
    montarModalRodoviarioLotacao();
    montarReciboFinal();
    montarSistema();
    // The first page's bands print once, at the start: those the first page has no room for (the air
    // receipt and modal band beside the observations) print on the next page, never over another band.
    Campos& c = *m_c;
    for (Banda* b : {c.recibo, c.reciboAereo, c.dados, c.redespacho, c.notaFiscal, c.complemento, c.valor,
                     c.obs, c.duto, c.ferro, c.aquav, c.aereo, c.rodoLot})
        b->setRegraPagina(RegraPagina::SomentePrimeiraPagina);
}

// The receipt at the top.
void TfrmDACTeRLRetratoA5::montarRecibo() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    c.recibo = m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 12 + 2 * kCelula,
                                           QStringLiteral("rlb_01_Recibo"));
    k.recibo(c.recibo, QStringLiteral("No "), c.rllSerie, c.rllNumCTe);
    c.recibo->antesImprimir = [this](Banda&, bool& i) { rlb_01_ReciboBeforePrint(i); };
}

void TfrmDACTeRLRetratoA5::montarReciboAereo() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    c.reciboAereo =
        m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 96, QStringLiteral("rlb_01_Recibo_Aereo"));
    Banda* b = c.reciboAereo;
    lay::Moldura(b, 0, 0, w, 94);
    lay::Rotulo(b, {}, kDeclaracaoRecibo, 3, 2, w - 6, 9, k.fl);
    for (int lado = 0; lado < 2; ++lado) {
        const double x = lado * w / 4;
        lay::Rotulo(b, {},
                    lado == 0 ? QStringLiteral("EXPEDIDOR / REMETENTE")
                              : QStringLiteral("DESTINATÁRIO / RECEBEDOR"),
                    x + 2, 12, w / 4 - 4, 9, k.ft);
        k.celula(b, {}, QStringLiteral("NOME"), x, 22, w / 4, k.fv);
        k.celula(b, {}, QStringLiteral("RG"), x, 22 + kCelula, w / 4, k.fv);
        k.celula(b, {}, QStringLiteral("DATA / HORA"), x, 22 + 2 * kCelula, w / 8, k.fv);
        k.celula(b, {}, QStringLiteral("ASSINATURA"), x + w / 8, 22 + 2 * kCelula, w / 8, k.fv);
    }
    relatorio::Memo* legal = lay::Memo(b, {}, w / 2 + 3, 12, w / 2 - 6, 80, lay::Arial(4.5));
    legal->setTexto(QStringLiteral(
        "O Transporte coberto por este conhecimento se rege pelo código Brasileiro de Aeronáutica (Lei "
        "7.565 de "
        "19/12/1986), especificamente pelas regras relativas a responsabilidade Civil prevista nos "
        "artigos 193, "
        "241, 244, 262 e 264, de cujo teor o Expedidor / Remetente declara concordar e ter plena "
        "ciência. O "
        "Expedidor / Remetente aceita como corretas todas as especificações impressas, manuscritas, "
        "datilografadas ou carimbadas neste conhecimento, certificando que os artigos perigosos "
        "descritos pela "
        "regulamentação da I.C.A.O. foram devidamente informados e acondicionados para transporte "
        "Aéreo."));
    c.reciboAereo->antesImprimir = [this](Banda&, bool& i) { rlb_01_Recibo_AereoBeforePrint(i); };
}

// The header on every page.
void TfrmDACTeRLRetratoA5::montarCabecalho() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    const QFont &fl = k.fl, &fv = k.fv, &fb = k.fb;
    c.cabecalho = m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 96 + kCelula,
                                              QStringLiteral("rlb_02_Cabecalho"));
    Banda* b = c.cabecalho;
    const double e = w * 0.42; // issuer's width
    lay::Moldura(b, 0, 0, e, 96);
    c.rliLogo = b->adicionar<Imagem>(QStringLiteral("rliLogo"));
    c.rliLogo->setGeometria(3, 3, 80, 60);
    c.rliLogo->setProporcional(true);
    c.rliLogo->setCentralizar(true);
    c.rlmEmitente = lay::Memo(b, QStringLiteral("rlmEmitente"), 86, 3, e - 89, 14, fb);
    transporte::NaCelula(*c.rlmEmitente);
    c.rlmDadosEmitente =
        lay::Memo(b, QStringLiteral("rlmDadosEmitente"), 86, 18, e - 89, 76, lay::Arial(4.5));
    transporte::NaCelula(*c.rlmDadosEmitente);
    const double x = e;
    const double cw = w - e;
    lay::Moldura(b, x, 0, cw * 0.35, kCelula);
    lay::Rotulo(b, {}, QStringLiteral("DACTE"), x + 2, 1, cw * 0.35 - 4, 10, fb, AlinhamentoTexto::Centro);
    lay::Rotulo(b, {}, QStringLiteral("Documento Auxiliar do Conhecimento de Transporte Eletrônico"), x + 2,
                10, cw * 0.35 - 4, 9, lay::Arial(3.5), AlinhamentoTexto::Centro);
    c.rllModal =
        k.celula(b, QStringLiteral("rllModal"), QStringLiteral("MODAL"), x + cw * 0.35, 0, cw * 0.65, fb);
    const double q = cw / 6;
    c.rllModelo = k.celula(b, QStringLiteral("rllModelo"), QStringLiteral("MODELO"), x, kCelula, q, fv);
    c.rllSerieCab = k.celula(b, QStringLiteral("rllSerie"), QStringLiteral("SÉRIE"), x + q, kCelula, q, fv);
    c.rllNumCTeCab =
        k.celula(b, QStringLiteral("rllNumCte"), QStringLiteral("NÚMERO"), x + 2 * q, kCelula, 1.3 * q, fv);
    c.rllPageNumber = k.celula(b, QStringLiteral("rllPageNumber"), QStringLiteral("FOLHA"), x + 3.3 * q,
                               kCelula, 0.7 * q, fv);
    c.rllEmissao = k.celula(b, QStringLiteral("rllEmissao"), QStringLiteral("DATA E HORA DE EMISSÃO"),
                            x + 4 * q, kCelula, 2 * q, fv);
    lay::Moldura(b, x, 40, cw, 36);
    c.rlbCodigoBarras = b->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarras"));
    c.rlbCodigoBarras->setTipo(TipoBarras::Code128);
    c.rlbCodigoBarras->setGeometria(x + 6, 41, cw - 12, 22);
    lay::Rotulo(b, {}, QStringLiteral("Chave de acesso"), x + 2, 63, 60, 6, fl);
    c.rllChave =
        lay::Rotulo(b, QStringLiteral("rllChave"), {}, x + 2, 67, cw - 4, 9, fb, AlinhamentoTexto::Centro);
    // The contingency data, over the key's cell when it prints.
    c.rlbCodigoBarras2 = b->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarras2"));
    c.rlbCodigoBarras2->setTipo(TipoBarras::Code128);
    c.rlbCodigoBarras2->setGeometria(x + cw * 0.55, 77, cw * 0.45 - 2, 18);
    c.rlbCodigoBarras2->setVisivel(false);
    lay::Moldura(b, x, 76, cw, kCelula);
    c.rllDescricao = lay::Rotulo(b, QStringLiteral("rllDescricao"), QStringLiteral("N° PROTOCOLO"), x + 2, 77,
                                 cw * 0.55, 8, fl);
    c.rllProtocolo = lay::Rotulo(b, QStringLiteral("rllProtocolo"), {}, x + 2, 85, cw * 0.55, 10, fb);
    // Type of CT-e, service, taker and SUFRAMA in one row under both.
    const double t = w / 4;
    c.rllTipoCte = k.celula(b, QStringLiteral("rllTipoCte"), QStringLiteral("TIPO DO CT-E"), 0, 96, t, fv);
    c.rllTipoServico =
        k.celula(b, QStringLiteral("rllTipoServico"), QStringLiteral("TIPO DO SERVIÇO"), t, 96, t, fv);
    c.rllTomaServico =
        k.celula(b, QStringLiteral("rllTomaServico"), QStringLiteral("TOMADOR DO SERVIÇO"), 2 * t, 96, t, fv);
    c.rllInscSuframa = k.celula(b, QStringLiteral("rllInscSuframa"),
                                QStringLiteral("INSC. SUFRAMA DO DESTINATÁRIO"), 3 * t, 96, t, fv);
    c.cabecalho->antesImprimir = [this](Banda&, bool&) { rlb_02_CabecalhoBeforePrint(); };
}

// Operation, places and the two main parties, with the watermark behind them.
void TfrmDACTeRLRetratoA5::montarDados() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    c.dados = m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 2 * kCelula + 48,
                                          QStringLiteral("rlb_03_DadosDACTe"));
    Banda* b = c.dados;
    c.rliMarcaDagua1 = b->adicionar<Imagem>(QStringLiteral("rliMarcaDagua1"));
    c.rliMarcaDagua1->setGeometria(w / 4, 0, w / 2, 2 * kCelula + 48);
    c.rliMarcaDagua1->setProporcional(true);
    c.rliMarcaDagua1->setCentralizar(true);
    c.rliMarcaDagua1->setVisivel(false);
    c.rllNatOperacao = k.celula(b, QStringLiteral("rllNatOperacao"),
                                QStringLiteral("CFOP - NATUREZA DA OPERAÇÃO"), 0, 0, w, k.fv);
    c.rllOrigem = k.celula(b, QStringLiteral("rllOrigem"), QStringLiteral("ORIGEM DA PRESTAÇÃO"), 0, kCelula,
                           w / 2, k.fv);
    c.rllDestino = k.celula(b, QStringLiteral("rllDestino"), QStringLiteral("DESTINO DA PRESTAÇÃO"), w / 2,
                            kCelula, w / 2, k.fv);
    k.parte(b, c.remetente, QStringLiteral("REMETENTE"), 0, 2 * kCelula, QStringLiteral("Remet"));
    k.parte(b, c.destinatario, QStringLiteral("DESTINATÁRIO"), w / 2, 2 * kCelula, QStringLiteral("Dest"));
    c.dados->antesImprimir = [this](Banda&, bool& i) { rlb_03_DadosDACTeBeforePrint(i); };
}

// The shipper and the receiver, hidden unless a handler shows them.
void TfrmDACTeRLRetratoA5::montarRedespacho() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    c.redespacho = m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 48,
                                               QStringLiteral("rlb_03_DadosRedespachoExpedidor"));
    k.parte(c.redespacho, c.expedidor, QStringLiteral("EXPEDIDOR"), 0, 0, QStringLiteral("Exped"));
    k.parte(c.redespacho, c.recebedor, QStringLiteral("RECEBEDOR"), k.w / 2, 0, QStringLiteral("Receb"));
    c.redespacho->setVisivel(false);
    c.redespacho->antesImprimir = [this](Banda&, bool& i) { rlb_03_DadosRedespachoExpedidorBeforePrint(i); };
}

// Cargo, insurance and ICMS.
void TfrmDACTeRLRetratoA5::montarNotaFiscal() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    const QFont &fl = k.fl, &fv = k.fv;
    c.notaFiscal = m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 3 * kCelula + 8,
                                               QStringLiteral("rlb_04_DadosNotaFiscal"));
    Banda* b = c.notaFiscal;
    c.rllProdPredominante = k.celula(b, QStringLiteral("rllProdPredominante"),
                                     QStringLiteral("PRODUTO PREDOMINANTE"), 0, 0, w * 0.4, fv);
    c.rllOutrasCaracCarga =
        k.celula(b, QStringLiteral("rllOutrasCaracCarga"), QStringLiteral("OUTRAS CARACTERÍSTICAS DA CARGA"),
                 w * 0.4, 0, w * 0.35, fv);
    c.rllVlrTotalMerc = k.celula(b, QStringLiteral("rllVlrTotalMerc"),
                                 QStringLiteral("VALOR TOTAL DA MERCADORIA"), w * 0.75, 0, w * 0.25, fv);
    const QString pesos[] = {QStringLiteral("PESO BRUTO (Kg)"), QStringLiteral("PESO BASE CÁLC. (Kg)"),
                             QStringLiteral("PESO AFERIDO (Kg)"), QStringLiteral("CUBAGEM (M3)"),
                             QStringLiteral("QTDE. VOLUMES (Unid)")};
    const QString nomes[] = {QStringLiteral("rlmQtdUnidMedida1"), QStringLiteral("rlmQtdUnidMedida2"),
                             QStringLiteral("rlmQtdUnidMedida3"), QStringLiteral("rlmQtdUnidMedida4"),
                             QStringLiteral("rlmQtdUnidMedida5")};
    const double pw = w * 0.5 / 5;
    for (int i = 0; i < 5; ++i)
        c.pesos[i] = k.memo(b, nomes[i], pesos[i], i * pw, kCelula, pw, kCelula + 8);
    c.rllNomeSeguradora = k.celula(b, QStringLiteral("rllNomeSeguradora"),
                                   QStringLiteral("NOME DA SEGURADORA"), w * 0.5, kCelula, w * 0.2, fv);
    c.rllResponsavel = k.celula(b, QStringLiteral("rllResponsavel"), QStringLiteral("RESPONSÁVEL"), w * 0.7,
                                kCelula, w * 0.1, fv);
    c.rllNroApolice = k.celula(b, QStringLiteral("rllNroApolice"), QStringLiteral("NÚMERO DA APÓLICE"),
                               w * 0.8, kCelula, w * 0.1, fv);
    c.rllNroAverbacao = k.celula(b, QStringLiteral("rllNroAverbacao"), QStringLiteral("NÚMERO DA AVERBAÇÃO"),
                                 w * 0.9, kCelula, w * 0.1, fv);
    const double y = 2 * kCelula + 8;
    lay::Moldura(b, 0, y, w, kCelula);
    const auto icms = [&](const QString& nome, const QString& legenda, double x, double cw,
                          Rotulo** legendaOut) {
        Rotulo* l = lay::Rotulo(b, {}, legenda, x + 2, y + 1, cw - 4, 8, fl);
        if (legendaOut)
            *legendaOut = l;
        return lay::Rotulo(b, nome, {}, x + 2, y + 10, cw - 4, 10, fv);
    };
    // Positions in the design's units: the reduction column moves right when ICMS ST is hidden.
    c.rllSitTrib = icms(QStringLiteral("rllSitTrib"), QStringLiteral("SITUAÇÃO TRIBUTÁRIA"), 0, 200, nullptr);
    // The longest situations ("90 - ICMS DEVIDO A UF DE ORIGEM ...") take a second line in small type.
    c.rllSitTrib->setGeometria(2, y + 7.5, 196, kCelula - 7.5);
    c.rllSitTrib->setAlinhamentoVertical(AlinhamentoVertical::Fundo);
    transporte::NaCelula(*c.rllSitTrib);
    c.rllBaseCalc = icms(QStringLiteral("rllBaseCalc"), QStringLiteral("BASE DE CÁLCULO"), 200, 130, nullptr);
    c.rllAliqICMS = icms(QStringLiteral("rllAliqICMS"), QStringLiteral("ALÍQ. ICMS"), 330, 80, nullptr);
    c.rllVlrICMS = icms(QStringLiteral("rllVlrICMS"), QStringLiteral("VALOR ICMS"), 410, 176, nullptr);
    c.rlsRedBaseCalc = lay::Linha(b, QStringLiteral("rlsRedBaseCalc"), 586, y, 1, kCelula, true);
    c.rllRedBaseCalc = icms(QStringLiteral("rllRedBaseCalc"), QStringLiteral("% RED.BC.CALC."), 588, 64,
                            &c.rllRedBaseCalcLegenda);
    c.rlsICMS_ST = lay::Linha(b, QStringLiteral("rlsICMS_ST"), 650, y, 1, kCelula, true);
    c.rllICMS_ST =
        icms(QStringLiteral("rllICMS_ST"), QStringLiteral("ICMS ST"), 652, w - 652, &c.rllICMS_STLegenda);
    for (double xs : {200.0, 330.0, 410.0})
        lay::Linha(b, {}, xs, y, 1, kCelula, true);
    c.notaFiscal->antesImprimir = [this](Banda&, bool& i) { rlb_04_DadosNotaFiscalBeforePrint(i); };
}

void TfrmDACTeRLRetratoA5::montarComplemento() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    c.complemento =
        m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 30, QStringLiteral("rlb_05_Complemento"));
    lay::Rotulo(c.complemento, {}, QStringLiteral("CHAVE DO CT-E COMPLEMENTADO"), 2, 1, w / 2 - 4, 8, k.fl);
    lay::Rotulo(c.complemento, {}, QStringLiteral("CHAVE DO CT-E COMPLEMENTADO"), w / 2 + 2, 1, w / 2 - 4, 8,
                k.fl);
    // Its handler always cancels it.
    c.complemento->antesImprimir = [](Banda&, bool& i) { i = false; };
}

// Service components and totals.
void TfrmDACTeRLRetratoA5::montarValores() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    c.valor =
        m_relatorio->adicionarBanda(TipoBanda::CabecalhoPagina, 40, QStringLiteral("rlb_06_ValorPrestacao"));
    Banda* b = c.valor;
    const double pw = w * 0.75 / 3;
    for (int i = 0; i < 3; ++i) {
        c.compNome[i] = k.memo(b, QStringLiteral("rlmCompNome%1").arg(i + 1), QStringLiteral("NOME"), i * pw,
                               0, pw * 0.6, 40);
        c.compValor[i] = k.memo(b, QStringLiteral("rlmCompValor%1").arg(i + 1), QStringLiteral("VALOR"),
                                i * pw + pw * 0.6, 0, pw * 0.4, 40);
        c.compValor[i]->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    }
    c.rllVlrTotServico = k.celula(b, QStringLiteral("rllVlrTotServico"),
                                  QStringLiteral("VALOR TOTAL DO SERVIÇO"), w * 0.75, 0, w * 0.25, k.fb);
    c.rllVlrTotReceber = k.celula(b, QStringLiteral("rllVlrTotReceber"), QStringLiteral("VALOR A RECEBER"),
                                  w * 0.75, kCelula, w * 0.25, k.fb);
    c.valor->antesImprimir = [this](Banda&, bool& i) { rlb_06_ValorPrestacaoBeforePrint(i); };
}

// Observations at the foot of the first page.
void TfrmDACTeRLRetratoA5::montarObs() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    const QFont& fv = k.fv;
    c.obs = m_relatorio->adicionarBanda(TipoBanda::RodapePagina, 46, QStringLiteral("rlb_09_Obs"));
    Banda* b = c.obs;
    const double ow = w * 0.62;
    c.rlmObs = k.memo(b, QStringLiteral("rlmObs"), QStringLiteral("Observações - Informações Complementares"),
                      0, 0, ow, 46);
    c.rlmObs->setFonte(lay::Arial(5));
    c.rllMsgTeste = lay::Rotulo(b, QStringLiteral("rllMsgTeste"), kHomologacao, 2, 28, ow - 4, 16,
                                lay::Arial(9, true), AlinhamentoTexto::Centro);
    c.rllMsgTeste->setCor(Qt::red);
    c.rllMsgTeste->setReduzirFonte(true, 5);
    c.rllMsgTeste->setVisivel(false);
    const double x = ow;
    const double cw = w * 0.38;
    // The delivery date's caption is the longest of the row: its cell takes the room the CIOT's spares.
    c.rllRntrcEmpresa = k.celula(b, QStringLiteral("rllRntrcEmpresa"), QStringLiteral("RNTRC DA EMPRESA"), x,
                                 0, cw * 0.27, fv);
    c.rllCIOT =
        k.celula(b, QStringLiteral("rllCIOT"), QStringLiteral("CIOT"), x + cw * 0.27, 0, cw * 0.23, fv);
    c.rllLotacao =
        k.celula(b, QStringLiteral("rllLotacao"), QStringLiteral("LOTAÇÃO"), x + cw * 0.5, 0, cw * 0.15, fv);
    c.rllDtPrevEntrega =
        k.celula(b, QStringLiteral("rllDtPrevEntrega"), QStringLiteral("DATA PREVISTA DE ENTREGA"),
                 x + cw * 0.65, 0, cw * 0.35, fv);
    lay::Rotulo(b, {}, QStringLiteral("ESSE CT-e DE TRANSP. ATENDE LEGISLAÇÃO DE TRANSP. RODO.EM VIGOR"),
                x + 2, kCelula, cw - 4, 7, k.fl);
    c.rlmObsFisco = k.memo(b, QStringLiteral("rlmObsFisco"), QStringLiteral("RESERVADO AO FISCO"), x,
                           kCelula + 7, cw, 46 - kCelula - 7);
    // Each box shows the lines it holds at its type; the rest continues after the documents.
    for (relatorio::Memo* m : {c.rlmObs, c.rlmObsFisco}) {
        m->setReduzirFonte(false);
        m->setCresce(false);
    }
    c.obs->antesImprimir = [this](Banda&, bool& i) { rlb_09_ObsBeforePrint(i); };

    Banda* cont = m_relatorio->adicionarBanda(TipoBanda::Resumo, 20, QStringLiteral("rlb_19_ContinuacaoObs"));
    cont->setPodeDividir(true);
    const auto continuacao = [&](const QString& nome, const QString& legenda, double x0, double largura) {
        lay::Rotulo(cont, {}, legenda, x0 + 2, 1, largura - 4, 8, k.fl);
        relatorio::Memo* m = lay::Memo(cont, nome, x0 + 2, 9, largura - 4, 10, c.rlmObs->fonte());
        m->setCresce(true);
        m->setQuebraAutomatica(true);
        return m;
    };
    c.rlmContinuacaoObs =
        continuacao(QStringLiteral("rlmContinuacaoObs"),
                    QStringLiteral("CONTINUAÇÃO DAS OBSERVAÇÕES - INFORMAÇÕES COMPLEMENTARES"), 0, ow);
    c.rlmContinuacaoFisco = continuacao(QStringLiteral("rlmContinuacaoFisco"),
                                        QStringLiteral("CONTINUAÇÃO - RESERVADO AO FISCO"), x, cw);
    cont->bordas() = Bordas{true, true, true, true};
    cont->antesImprimir = [this](Banda&, bool& i) { rlb_19_ContinuacaoObsBeforePrint(i); };
}

// The documents list: its heading and one row of two documents.
void TfrmDACTeRLRetratoA5::montarDocumentos() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    c.headerItens =
        m_relatorio->adicionarBanda(TipoBanda::CabecalhoColuna, 11, QStringLiteral("rlb_07_HeaderItens"));
    c.itens = m_relatorio->adicionarBanda(TipoBanda::Detalhe, 11, QStringLiteral("rlb_08_Itens"));
    c.itens->setCresce(false);
    for (int lado = 0; lado < 2; ++lado) {
        const double x = lado * w / 2;
        lay::Moldura(c.headerItens, x, 0, w / 2, 11);
        lay::Rotulo(c.headerItens, {}, QStringLiteral("TP DOC."), x + 2, 1, 62, 9, k.ft);
        lay::Rotulo(c.headerItens, {}, QStringLiteral("CNPJ/CPF EMITENTE"), x + 66, 1, 128, 9, k.ft);
        lay::Rotulo(c.headerItens, {}, QStringLiteral("SÉRIE/NRO. DOCUMENTO"), x + 184, 1, w / 2 - 186, 9,
                    k.ft);
        const QString n = QString::number(lado + 1);
        const auto campo = [&](const QString& nome, const QString& fonteCampo, double cx, double cw) {
            CampoDados* d = c.itens->adicionar<CampoDados>(nome);
            d->setCampo(fonteCampo);
            d->setGeometria(x + cx, 1, cw, 9);
            d->setFonte(k.fv);
            transporte::NaCelula(*d, false);
            return d;
        };
        CampoDados* tipo = campo(QStringLiteral("rldbtTpDoc") + n, QStringLiteral("TIPO_") + n, 2, 62);
        CampoDados* cnpj =
            campo(QStringLiteral("rldbtCnpjEmitente") + n, QStringLiteral("CNPJCPF_") + n, 66, 128);
        CampoDados* doc =
            campo(QStringLiteral("rldbtDocumento") + n, QStringLiteral("DOCUMENTO_") + n, 196, w / 2 - 198);
        (lado == 0 ? c.rldbtTpDoc1 : c.rldbtTpDoc2) = tipo;
        (lado == 0 ? c.rldbtCnpjEmitente1 : c.rldbtCnpjEmitente2) = cnpj;
        (lado == 0 ? c.rldbtDocumento1 : c.rldbtDocumento2) = doc;
    }
    c.itens->antesImprimir = [this](Banda&, bool& i) { rlb_08_ItensBeforePrint(i); };
    c.itens->depoisImprimir = [this](Banda&) { rlb_08_ItensAfterPrint(); };
}

// ---------------------------------------------------------------- modal bands: only the air one has content
// here

void TfrmDACTeRLRetratoA5::modalSemConteudoBeforePrint(const Banda& b, bool& imprimir, TModal modal) {
    // A band of no height prints nothing, its captions included.
    imprimir = b.altura() > 0 && normal() && FCTe.ide.modal == modal;
}

void TfrmDACTeRLRetratoA5::montarModalDutoviario() {
    Campos& c = *m_c;
    c.duto = m_relatorio->adicionarBanda(TipoBanda::RodapeColuna, 0, QStringLiteral("rlb_15_ModDutoviario"));
    c.duto->antesImprimir = [this](Banda& b, bool& i) {
        modalSemConteudoBeforePrint(b, i, TModal::mdDutoviario);
    };
}

void TfrmDACTeRLRetratoA5::montarModalFerroviario() {
    Campos& c = *m_c;
    c.ferro =
        m_relatorio->adicionarBanda(TipoBanda::RodapeColuna, 0, QStringLiteral("rlb_14_ModFerroviario"));
    c.ferro->antesImprimir = [this](Banda& b, bool& i) {
        modalSemConteudoBeforePrint(b, i, TModal::mdFerroviario);
    };
}

void TfrmDACTeRLRetratoA5::montarModalAquaviario() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    const QFont& fv = k.fv;
    c.aquav = m_relatorio->adicionarBanda(TipoBanda::RodapeColuna, 0, QStringLiteral("rlb_13_ModAquaviario"));
    Banda* b = c.aquav;
    lay::Rotulo(b, {}, QStringLiteral("DADOS ESPECÍFICOS DO MODAL AQUAVIÁRIO"), 2, 1, w - 4, 9, k.ft,
                AlinhamentoTexto::Centro);
    const double q = w / 4;
    k.celula(b, QStringLiteral("rllPortoEmbarque"), QStringLiteral("PORTO DE EMBARQUE"), 0, 11, 2 * q, fv);
    k.celula(b, QStringLiteral("rllPortoDestino"), QStringLiteral("PORTO DE DESTINO"), 2 * q, 11, 2 * q, fv);
    k.celula(b, QStringLiteral("rllIdNavio"), QStringLiteral("IDENTIFICAÇÃO DO NAVIO / REBOCADOR"), 0,
             11 + kCelula, 2 * q, fv);
    k.celula(b, QStringLiteral("rllConteiners"), QStringLiteral("IDENTIFICAÇÃO DOS CONTEINERS"), 2 * q,
             11 + kCelula, 2 * q, fv);
    k.celula(b, QStringLiteral("rllBCAFRMM"), QStringLiteral("VR DA B. DE CALC. AFRMM"), 0, 11 + 2 * kCelula,
             q, fv);
    k.celula(b, QStringLiteral("rllValorAFRMM"), QStringLiteral("VLR DO AFRMM"), q, 11 + 2 * kCelula, q, fv);
    k.celula(b, QStringLiteral("rllTipoNav"), QStringLiteral("TIPO DE NAVEGAÇÃO"), 2 * q, 11 + 2 * kCelula, q,
             fv);
    k.celula(b, QStringLiteral("rllDirecao"), QStringLiteral("DIREÇÃO"), 3 * q, 11 + 2 * kCelula, q, fv);
    c.aquav->antesImprimir = [this](Banda& banda, bool& i) {
        modalSemConteudoBeforePrint(banda, i, TModal::mdAquaviario);
        if (!i)
            return;
        const TAquav& aquav = FCTe.infCTeNorm.aquav;
        // The cells this band has; the barges have none here.
        for (const auto& [nome, texto] : dacte::CelulasAquaviario(aquav))
            if (auto* celula = dynamic_cast<relatorio::ControleTexto*>(banda.controle(nome)))
                celula->setTexto(texto);
        QStringList conteineres;
        for (int n = 0; n < aquav.detCont.Count(); ++n)
            conteineres << aquav.detCont.GetItem(n)->nCont;
        static_cast<relatorio::ControleTexto*>(banda.controle(QStringLiteral("rllConteiners")))
            ->setTexto(conteineres.join(u'/'));
    };
}

void TfrmDACTeRLRetratoA5::montarModalAereo() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    const QFont& fv = k.fv;
    c.aereo = m_relatorio->adicionarBanda(TipoBanda::RodapeColuna, 0, QStringLiteral("rlb_12_ModAereo"));
    Banda* b = c.aereo;
    lay::Rotulo(b, {}, QStringLiteral("INFORMAÇÕES ESPECÍFICAS DO MODAL AÉREO"), 2, 1, w - 4, 9, k.ft,
                AlinhamentoTexto::Centro);
    const double q = w / 6;
    c.rllNumOperacional =
        k.celula(b, QStringLiteral("rllNumOperacional"), QStringLiteral("NÚMERO OPERACIONAL"), 0, 11, q, fv);
    c.rllNumMinuta =
        k.celula(b, QStringLiteral("rllNumMinuta"), QStringLiteral("NÚMERO DA MINUTA"), q, 11, q, fv);
    lay::Rotulo(b, {}, QStringLiteral("DADOS DA TARIFA"), 2 * q + 2, 11, 2 * q, 8, k.fl);
    k.celula(b, QStringLiteral("rllTrecho"), QStringLiteral("TRECHO"), 2 * q, 19, q / 2, fv);
    c.rllTarifaCL = k.celula(b, QStringLiteral("rllTarifaCL"), QStringLiteral("CL"), 2.5 * q, 19, q / 2, fv);
    c.rllTarifaCodigo =
        k.celula(b, QStringLiteral("rllTarifaCodigo"), QStringLiteral("CÓDIGO"), 3 * q, 19, q / 2, fv);
    c.rllTarifaValor =
        k.celula(b, QStringLiteral("rllTarifaValor"), QStringLiteral("VALOR"), 3.5 * q, 19, q / 2, fv);
    // The pickup cells reach down to the characteristics' row, so that the pickup details have the lines
    // their longest text takes at the smallest type.
    const double alturaRetira = 8 + kCelula;
    c.rllRetira = lay::Celula(b, QStringLiteral("rllRetira"), QStringLiteral("RETIRA"), 4 * q, 11, q / 2,
                              alturaRetira, k.fl, fv);
    c.rllDadosRetira = lay::Celula(b, QStringLiteral("rllDadosRetira"),
                                   QStringLiteral("DADOS RELATIVOS A RETIRADA DA CARGA"), 4.5 * q, 11,
                                   1.5 * q, alturaRetira, k.fl, fv);
    c.rllLojaAgenteEmissor = k.celula(b, QStringLiteral("rllLojaAgenteEmissor"),
                                      QStringLiteral("LOJA OU AGENTE EMISSOR"), 0, 11 + kCelula, 2 * q, fv);
    k.celula(b, QStringLiteral("rllContaCorrente"), QStringLiteral("CONTA CORRENTE"), 0, 11 + 2 * kCelula,
             2 * q, fv);
    c.rllCaracAdServico =
        k.celula(b, QStringLiteral("rllCaracAdServico"),
                 QStringLiteral("CARACTERISTICAS ADICIONAIS DO SERVIÇO"), 2 * q, 19 + kCelula, 4 * q, fv);
    c.rllCaracAdTransporte = k.celula(b, QStringLiteral("rllCaracAdTransporte"),
                                      QStringLiteral("CARACTERISTICAS ADICIONAIS DO TRANSPORTE"), 2 * q,
                                      19 + 2 * kCelula, 4 * q, fv);
    c.aereo->antesImprimir = [this](Banda&, bool& i) { rlb_12_ModAereoBeforePrint(i); };
}

// Road freight by the load: hidden in the layout, nothing shows it.
void TfrmDACTeRLRetratoA5::montarModalRodoviarioLotacao() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    const double w = k.w;
    const QFont &fl = k.fl, &fv = k.fv;
    c.rodoLot =
        m_relatorio->adicionarBanda(TipoBanda::RodapeColuna, 0, QStringLiteral("rlb_11_ModRodLot104"));
    Banda* b = c.rodoLot;
    const double q = w / 6;
    lay::Rotulo(b, {}, QStringLiteral("IDENTIFICAÇÃO DO CONJ. TRANSPORTADOR"), 2, 1, 2 * q - 4, 8, fl);
    lay::Rotulo(b, {}, QStringLiteral("INFORMAÇÕES REFERENTES AO VALE-PEDÁGIO"), 2 * q + 2, 1, 3 * q - 4, 8,
                fl);
    const QStringList colunas = {QStringLiteral("TIPO"), QStringLiteral("PLACA"), QStringLiteral("UF"),
                                 QStringLiteral("RNTRC")};
    for (int i = 0; i < colunas.size(); ++i)
        lay::Rotulo(b, {}, colunas[i], 2 + i * q / 2, 10, q / 2 - 4, 8, fl);
    lay::Rotulo(b, {}, QStringLiteral("CNPJ FORNECEDOR"), 2 * q + 2, 10, q - 4, 8, fl);
    lay::Rotulo(b, {}, QStringLiteral("NÚMERO COMPROVANTE"), 3 * q + 2, 10, q - 4, 8, fl);
    lay::Rotulo(b, {}, QStringLiteral("CNPJ RESPONSÁVEL"), 4 * q + 2, 10, q - 4, 8, fl);
    k.celula(b, QStringLiteral("rllNomeMotorista"), QStringLiteral("NOME DO MOTORISTA"), 0, 60, 3 * q, fv);
    k.celula(b, QStringLiteral("rllCPFMotorista"), QStringLiteral("CPF DO MOTORISTA"), 3 * q, 60, q, fv);
    k.celula(b, QStringLiteral("rllLacres"), QStringLiteral("IDENTIFICAÇÃO DOS LACRES EM TRÂNSITO"), 4 * q,
             60, 2 * q, fv);
    c.rodoLot->setVisivel(false);
}

// ---------------------------------------------------------------- summary

// The receipt after the documents.
void TfrmDACTeRLRetratoA5::montarReciboFinal() {
    Campos& c = *m_c;
    const Construtor k{m_relatorio->larguraUtil()};
    c.recibo18 = m_relatorio->adicionarBanda(TipoBanda::Resumo, 68, QStringLiteral("rlb_18_Recibo"));
    k.recibo(c.recibo18, QStringLiteral("N° "), c.rllSerie18, c.rllNumCTe18);
    c.recibo18->antesImprimir = [this](Banda&, bool& i) { rlb_18_ReciboBeforePrint(i); };
}

// The system line at the foot of the last page.
void TfrmDACTeRLRetratoA5::montarSistema() {
    Campos& c = *m_c;
    const double w = m_relatorio->larguraUtil();
    c.sistema = m_relatorio->adicionarBanda(TipoBanda::Resumo, 12, QStringLiteral("rlb_17_Sistema"));
    c.sistema->setAlinharAoFundo(true);
    lay::Rotulo(c.sistema, {}, QStringLiteral("DATA E HORA DA IMPRESSÃO: "), 0, 2, w / 2, 9, lay::Arial(5));
    c.rllblSistema = lay::Rotulo(c.sistema, QStringLiteral("rllblSistema"), {}, w / 2, 2, w / 2, 9,
                                 lay::Arial(5), AlinhamentoTexto::Direita);
    c.sistema->antesImprimir = [this](Banda&, bool& i) { rlb_17_SistemaBeforePrint(i); };
}

// ---------------------------------------------------------------- filling

void TfrmDACTeRLRetratoA5::RLCTeBeforePrint() {
    Campos& c = *m_c;
    PreencherDocumentos();
    for (Banda* b : {c.duto, c.ferro, c.aquav, c.aereo, c.rodoLot})
        b->setAltura(0);
    if (FCTe.ide.modal == TModal::mdRodoviario)
        c.rodoLot->setAltura(108);
    else if (FCTe.ide.modal == TModal::mdAereo)
        c.aereo->setAltura(97);
    else if (FCTe.ide.modal == TModal::mdAquaviario)
        c.aquav->setAltura(12 + 3 * kCelula);
    m_relatorio->setTitulo(QStringLiteral("CT-e: ") + transporte::NumeroFormatado(FCTe.ide.nCT));
    // Before any band: the observation boxes are page footers, laid out when page 1 closes, after the
    // continuation's turn.
    repartirObservacoes();
}

void TfrmDACTeRLRetratoA5::PreencherDocumentos() {
    if (m_relatorio->paginaNoRelatorio() != 0 || m_documentos.quantidade() > 0)
        return;
    int numero = 0;
    int linha = -1;
    // Even documents open a row on the left, odd ones fill its right side.
    const auto acrescentar = [&](const QString& tipo, const QString& cnpjcpf, const QString& documento) {
        const bool esquerda = numero % 2 == 0;
        if (esquerda)
            linha = m_documentos.adicionarLinha();
        const QString lado = esquerda ? QStringLiteral("1") : QStringLiteral("2");
        m_documentos.definir(linha, QStringLiteral("TIPO_") + lado, tipo);
        m_documentos.definir(linha, QStringLiteral("CNPJCPF_") + lado, cnpjcpf);
        m_documentos.definir(linha, QStringLiteral("DOCUMENTO_") + lado, documento);
        ++numero;
    };
    const TInfDoc& docs = FCTe.infCTeNorm.infDoc;
    const QString remetente = danfe::FormatarCNPJouCPF(FCTe.rem.CNPJCPF);
    for (int i = 0; i < docs.infNF.Count(); ++i) {
        const TInfNFCollectionItem& nf = *docs.infNF.GetItem(i);
        acrescentar(QStringLiteral("NF"), remetente, nf.serie + QStringLiteral("-") + nf.nDoc);
    }
    for (int i = 0; i < docs.infNFe.Count(); ++i) {
        const QString chave = docs.infNFe.GetItem(i)->chave;
        acrescentar(QStringLiteral("NF-E ") + chave.mid(25, 9), FormatarChaveAcesso(chave), {});
    }
    for (int i = 0; i < docs.infOutros.Count(); ++i) {
        const TInfOutrosCollectionItem& o = *docs.infOutros.GetItem(i);
        switch (o.tpDoc) {
        case TpcteTipoDocumento::tdDeclaracao:
            acrescentar(QStringLiteral("DECLAR"), remetente, QStringLiteral("Declaração Doc.: ") + o.nDoc);
            break;
        case TpcteTipoDocumento::tdDutoviario:
            acrescentar(QStringLiteral("DUTO"), remetente, QStringLiteral("Dutoviário Doc.: ") + o.nDoc);
            break;
        case TpcteTipoDocumento::tdOutros:
            acrescentar(QStringLiteral("Outros"), remetente,
                        o.descOutros.trimmed().left(20) + QStringLiteral(" Doc.: ") + o.nDoc);
            break;
        default:
            // A CF-e SAT or NFC-e keeps its place with empty cells.
            acrescentar({}, {}, {});
            break;
        }
    }
    const TEmiDocAntCollection& anteriores = FCTe.infCTeNorm.docAnt.emiDocAnt;
    for (int i = 0; i < anteriores.Count(); ++i) {
        const TEmiDocAntCollectionItem& emi = *anteriores.GetItem(i);
        const QString emitente = danfe::FormatarCNPJouCPF(emi.CNPJCPF);
        for (int g = 0; g < emi.idDocAnt.Count(); ++g)
            for (int p = 0; p < emi.idDocAnt.GetItem(g)->idDocAntPap.Count(); ++p) {
                const TIdDocAntPapCollectionItem& pap = *emi.idDocAnt.GetItem(g)->idDocAntPap.GetItem(p);
                acrescentar(TipoDocAnterior(pap.tpDoc), emitente, pap.serie + QStringLiteral("-") + pap.nDoc);
            }
        for (int g = 0; g < emi.idDocAnt.Count(); ++g)
            for (int e = 0; e < emi.idDocAnt.GetItem(g)->idDocAntEle.Count(); ++e) {
                const TIdDocAntEleCollectionItem& ele = *emi.idDocAnt.GetItem(g)->idDocAntEle.GetItem(e);
                acrescentar(QStringLiteral("CT-E"),
                            FormatarChaveAcesso(FCTe.infCTe.versao >= 3 ? ele.chCTe : ele.chave), {});
            }
    }
}

void TfrmDACTeRLRetratoA5::rlb_01_ReciboBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = FCTe.ide.modal != TModal::mdAereo && FDACTe.PosCanhoto == TPosRecibo::prCabecalho && normal();
    c.rllSerie->setTexto(TresDigitos(FCTe.ide.serie));
    c.rllNumCTe->setTexto(transporte::NumeroFormatado(FCTe.ide.nCT));
}

void TfrmDACTeRLRetratoA5::rlb_01_Recibo_AereoBeforePrint(bool& imprimir) {
    imprimir = FCTe.ide.modal == TModal::mdAereo && normal();
}

QString TfrmDACTeRLRetratoA5::protocolo() const {
    if (!FDACTe.Protocolo.isEmpty())
        return FDACTe.Protocolo;
    const TProcCTe& p = FCTe.procCTe;
    return p.nProt + QStringLiteral("   ") +
           (DataVazia(p.dhRecbto) ? QString() : DataHoraParaTextoBR(RecebimentoNoFusoDaEmissao()));
}

void TfrmDACTeRLRetratoA5::rlb_02_CabecalhoBeforePrint() {
    Campos& c = *m_c;
    const TIde& ide = FCTe.ide;
    // The logo is a picture file: one that cannot be loaded stops the print with the loader's reason.
    if (!FDACTe.Logo.trimmed().isEmpty())
        TDFeReportFortes::CarregarLogoOuFalhar(*c.rliLogo, FDACTe.Logo, true);
    if (!FDACTe.MarcadAgua.isEmpty() && QFileInfo(FDACTe.MarcadAgua).isFile())
        c.rliMarcaDagua1->setVisivel(c.rliMarcaDagua1->carregarArquivo(FDACTe.MarcadAgua));
    if (FDACTe.ExpandeLogoMarca) {
        c.rliLogo->setGeometria(2, 3, 329, 110);
        TDFeReportFortes::AjustarLogo(*c.rliLogo, FDACTe.ExpandeLogoMarcaConfig);
        c.rlmEmitente->setVisivel(false);
        c.rlmDadosEmitente->setVisivel(false);
    } else {
        c.rlmEmitente->setVisivel(true);
        c.rlmDadosEmitente->setVisivel(true);
        const TEmit& e = FCTe.Emit;
        const TEnderEmit& en = e.enderEmit;
        c.rlmEmitente->setTexto(e.xNome);
        QStringList linhas;
        linhas << en.xLgr + (en.nro == u"0" ? QString() : QStringLiteral(", ") + en.nro);
        if (!en.xCpl.isEmpty())
            linhas << en.xCpl;
        if (!en.xBairro.isEmpty())
            linhas << en.xBairro;
        linhas << QStringLiteral("CEP: ") + dacte::Cep(en.CEP) + QStringLiteral(" - ") + en.xMun +
                      QStringLiteral(" - ") + en.UF;
        linhas << QStringLiteral("CNPJ: ") + danfe::FormatarCNPJouCPF(e.CNPJ);
        linhas << QStringLiteral("INSCRIÇÃO ESTADUAL: ") + e.IE;
        linhas << QStringLiteral("TELEFONE: ") + danfe::FormatarFone(en.fone);
        if (!FDACTe.Site.trimmed().isEmpty())
            linhas << FDACTe.Site;
        c.rlmDadosEmitente->setTexto(linhas.join(u'\n'));
    }
    c.rllModal->setTexto(ModalToDescricao(ide.modal));
    c.rllModelo->setTexto(QString::number(ide.mod));
    c.rllSerieCab->setTexto(TresDigitos(ide.serie));
    c.rllNumCTeCab->setTexto(transporte::NumeroFormatado(ide.nCT));
    // The total after the slash is a count nothing sets.
    c.rllPageNumber->setTexto(QString::asprintf("%2.2d", m_relatorio->paginaNoRelatorio()) +
                              QStringLiteral("/00"));
    c.rllEmissao->setTexto(DateTimeToQDateTime(ide.dhEmi).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    const QString chave = util::TextoId(FCTe.infCTe.Id);
    c.rlbCodigoBarras->setDados(chave);
    c.rllChave->setTexto(FormatarChaveAcesso(chave));
    c.rllTipoCte->setTexto(TpcteTipoCTeToTexto(ide.tpCTe));
    c.rllTipoServico->setTexto(TpcteTipoServicoToTexto(ide.tpServ));
    c.rllTomaServico->setTexto(
        TpcteTomadorToTexto(ide.toma4.xNome.isEmpty() ? ide.toma03.toma : ide.toma4.toma));

    const int cStat = FCTe.procCTe.cStat;
    const auto protocoloNormal = [&] {
        c.rlbCodigoBarras2->setVisivel(false);
        if (cStat == 100)
            c.rllDescricao->setTexto(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"));
        else if (cStat == 101)
            c.rllDescricao->setTexto(QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO"));
        else if (cStat == 110)
            c.rllDescricao->setTexto(QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO"));
        c.rllProtocolo->setTexto(protocolo());
    };
    switch (ide.tpEmis) {
    case TMcTipoEmissao::teNormal:
    case TMcTipoEmissao::teSCAN:
        protocoloNormal();
        break;
    case TMcTipoEmissao::teContingencia:
    case TMcTipoEmissao::teFSDA:
        if (Final(cStat)) {
            protocoloNormal();
        } else {
            const QString dados = TfrmDACTeRLRetrato::DadosContingencia(FCTe);
            c.rlbCodigoBarras2->setVisivel(true);
            c.rlbCodigoBarras2->setDados(dados);
            c.rllDescricao->setTexto(QStringLiteral("DADOS DO CT-E"));
            c.rllProtocolo->setTexto(FormatarChaveAcesso(dados));
        }
        break;
    case TMcTipoEmissao::teDPEC:
        c.rlbCodigoBarras2->setVisivel(false);
        c.rllDescricao->setTexto(QStringLiteral("NÚMERO DE REGISTRO DPEC"));
        // The registration number has no source: the cell stays blank.
        c.rllProtocolo->setTexto({});
        break;
    default:
        c.rlbCodigoBarras2->setVisivel(false);
        break;
    }
    c.rllInscSuframa->setTexto(FCTe.dest.ISUF);
}

void TfrmDACTeRLRetratoA5::rlb_03_DadosDACTeBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = true;
    const TIde& ide = FCTe.ide;
    c.rllNatOperacao->setTexto(FormatarMascara(static_cast<long double>(ide.CFOP), QStringLiteral("0000")) +
                               QStringLiteral(" - ") + ide.natOp);
    c.rllOrigem->setTexto(ide.xMunIni + QStringLiteral(" - ") + ide.UFIni + QStringLiteral(" - ") +
                          TresDigitos(ide.cMunIni));
    c.rllDestino->setTexto(ide.xMunFim + QStringLiteral(" - ") + ide.UFFim + QStringLiteral(" - ") +
                           TresDigitos(ide.cMunFim));
    c.remetente.preencher(FCTe.rem, FCTe.rem.enderReme);
    c.destinatario.preencher(FCTe.dest, FCTe.dest.enderDest);
    c.redespacho->setVisivel(!FCTe.exped.xNome.isEmpty() || !FCTe.receb.xNome.isEmpty());
    c.expedidor.limpar();
    c.recebedor.limpar();
    if (!FCTe.exped.xNome.isEmpty())
        c.expedidor.preencher(FCTe.exped, FCTe.exped.enderExped);
    if (!FCTe.receb.xNome.isEmpty())
        c.recebedor.preencher(FCTe.receb, FCTe.receb.enderReceb);

    const TInfCarga& carga = FCTe.infCTeNorm.infCarga;
    c.rllProdPredominante->setTexto(carga.proPred);
    c.rllOutrasCaracCarga->setTexto(carga.xOutCat);
    // The cell's caption promises the cargo's value: an empty box would read as no value.
    c.rllVlrTotalMerc->setTexto(dacte::DinheiroTotal(carga.vCarga));
    QStringList pesos[5];
    for (int i = 0; i < carga.infQ.Count(); ++i) {
        const TInfQCollectionItem& q = *carga.infQ.GetItem(i);
        switch (q.cUnid) {
        case TUnidMed::uM3:
            pesos[3] << QuatroDecimais(q.qCarga);
            break;
        case TUnidMed::uKG:
            pesos[ColunaDoPeso(q.tpMed)] << QuatroDecimais(q.qCarga);
            break;
        case TUnidMed::uTON:
            // Tonnes print as kilograms.
            pesos[ColunaDoPeso(q.tpMed)] << QuatroDecimais(q.qCarga * Currency(1000));
            break;
        default:
            pesos[4] << q.tpMed << QuatroDecimais(q.qCarga) + u' ' + CUnidToSigla(q.cUnid);
            break;
        }
    }
    for (int i = 0; i < 5; ++i)
        c.pesos[i]->setTexto(pesos[i].join(u'\n'));
    for (Rotulo* r : {c.rllNomeSeguradora, c.rllResponsavel, c.rllNroApolice, c.rllNroAverbacao})
        r->setTexto({});
    if (FCTe.infCTeNorm.seg.Count() > 0) {
        const TSegCollectionItem& s = *FCTe.infCTeNorm.seg.GetItem(0);
        c.rllNomeSeguradora->setTexto(s.xSeg);
        c.rllResponsavel->setTexto(TpcteRspSegToTexto(s.respSeg));
        c.rllNroApolice->setTexto(s.nApol);
        c.rllNroAverbacao->setTexto(s.nAver);
    }
    QStringList nomes[3], valores[3];
    const TCompCollection& comp = FCTe.vPrest.Comp;
    // Twelve components at most, across the three pairs row by row.
    for (int i = 0; i < comp.Count() && i < 12; ++i) {
        nomes[i % 3] << comp.GetItem(i)->xNome;
        valores[i % 3] << DuasDecimais(comp.GetItem(i)->vComp);
    }
    for (int i = 0; i < 3; ++i) {
        c.compNome[i]->setTexto(nomes[i].join(u'\n'));
        c.compValor[i]->setTexto(valores[i].join(u'\n'));
    }
    c.rllVlrTotServico->setTexto(DuasDecimais(FCTe.vPrest.vTPrest));
    c.rllVlrTotReceber->setTexto(DuasDecimais(FCTe.vPrest.vRec));
    preencherICMS();
}

int TfrmDACTeRLRetratoA5::ColunaDoPeso(const QString& tpMed) {
    const QString t = tpMed.trimmed().toUpper();
    if (t == u"PESO BRUTO")
        return 0;
    if (t == u"PESO BASE DE CALCULO" || t == u"PESO BC")
        return 1;
    return 2;
}

void TfrmDACTeRLRetratoA5::preencherICMS() {
    Campos& c = *m_c;
    const TICMS& i = FCTe.imp.ICMS;
    c.rllSitTrib->setTexto(CSTICMSToDescricao(i.CSTICMS));
    QString bc, aliq, valor, red, st;
    switch (i.CSTICMS) {
    case TCSTIcms::cst00:
        bc = DuasDecimais(i.ICMS00.vBC), aliq = DuasDecimais(i.ICMS00.pICMS),
        valor = DuasDecimais(i.ICMS00.vICMS);
        break;
    case TCSTIcms::cst20:
        bc = DuasDecimais(i.ICMS20.vBC), aliq = DuasDecimais(i.ICMS20.pICMS),
        valor = DuasDecimais(i.ICMS20.vICMS);
        red = DuasDecimais(i.ICMS20.pRedBC);
        break;
    case TCSTIcms::cst60:
        bc = DuasDecimais(i.ICMS60.vBCSTRet), aliq = DuasDecimais(i.ICMS60.pICMSSTRet);
        // Older layouts print the retained ICMS in the ST column.
        (FCTe.infCTe.versao >= 3 ? valor : st) = DuasDecimais(i.ICMS60.vICMSSTRet);
        break;
    case TCSTIcms::cst90:
        bc = DuasDecimais(i.ICMS90.vBC), aliq = DuasDecimais(i.ICMS90.pICMS),
        valor = DuasDecimais(i.ICMS90.vICMS);
        red = DuasDecimais(i.ICMS90.pRedBC);
        break;
    case TCSTIcms::cstICMSOutraUF:
        bc = DuasDecimais(i.ICMSOutraUF.vBCOutraUF), aliq = DuasDecimais(i.ICMSOutraUF.pICMSOutraUF);
        valor = DuasDecimais(i.ICMSOutraUF.vICMSOutraUF), red = DuasDecimais(i.ICMSOutraUF.pRedBCOutraUF);
        break;
    default:
        break;
    }
    c.rllBaseCalc->setTexto(bc);
    c.rllAliqICMS->setTexto(aliq);
    c.rllVlrICMS->setTexto(valor);
    c.rllRedBaseCalc->setTexto(red);
    c.rllICMS_ST->setTexto(st);
}

void TfrmDACTeRLRetratoA5::rlb_03_DadosRedespachoExpedidorBeforePrint(bool& imprimir) {
    imprimir = !FCTe.exped.xNome.isEmpty() || !FCTe.receb.xNome.isEmpty();
}

void TfrmDACTeRLRetratoA5::rlb_04_DadosNotaFiscalBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = normal();
    const bool semST = FCTe.infCTe.versao >= 3;
    for (Controle* ctl : std::initializer_list<Controle*>{c.rllICMS_ST, c.rllICMS_STLegenda, c.rlsICMS_ST})
        ctl->setVisivel(!semST);
    const double x = semST ? 654 : 590;
    c.rllRedBaseCalc->setEsquerda(x);
    c.rllRedBaseCalcLegenda->setEsquerda(x);
    c.rlsRedBaseCalc->setEsquerda(semST ? 650 : 586);
}

void TfrmDACTeRLRetratoA5::rlb_06_ValorPrestacaoBeforePrint(bool& imprimir) {
    imprimir = true;
}

void TfrmDACTeRLRetratoA5::rlb_08_ItensBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = normal();
    const int linha = m_relatorio->linhaAtual();
    // An access key in the CNPJ/CPF column runs over an empty document cell.
    c.rldbtCnpjEmitente1->setLargura(
        m_documentos.valor(linha, QStringLiteral("DOCUMENTO_1")).toString().trimmed().isEmpty() ? 290 : 128);
    c.rldbtCnpjEmitente2->setLargura(
        m_documentos.valor(linha, QStringLiteral("DOCUMENTO_2")).toString().trimmed().isEmpty() ? 290 : 128);
    ++FContadorLinhas;
}

void TfrmDACTeRLRetratoA5::rlb_08_ItensAfterPrint() {
    // Four rows a page at most.
    if (FContadorLinhas > 3 && m_relatorio->linhaAtual() + 1 < m_documentos.quantidade()) {
        FContadorLinhas = 0;
        m_c->itens->setAltura(16);
        m_relatorio->novaPagina();
    }
}

QString TfrmDACTeRLRetratoA5::MensagemStatus(const TCTe& cte, bool cancelada) {
    const int cStat = cte.procCTe.cStat;
    // In homologation the page has no fiscal value whatever its status: that is all it says.
    if (cte.ide.tpAmb == TMcTipoAmbiente::taHomologacao)
        return kHomologacao;
    if (cStat < 1)
        return QStringLiteral("CT-E NÃO ENVIADO PARA SEFAZ");
    if (cStat == 101 || cancelada)
        return QStringLiteral("CT-e CANCELADO");
    if (cStat == 110)
        return QStringLiteral("CT-e DENEGADO");
    return cStat == 100 ? QString() : cte.procCTe.xMotivo;
}

void TfrmDACTeRLRetratoA5::rlb_09_ObsBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = true;
    c.rodoLot->setVisivel(false);
    const TRodo& rodo = FCTe.infCTeNorm.rodo;
    c.rllRntrcEmpresa->setTexto(rodo.RNTRC);
    c.rllCIOT->setTexto(rodo.CIOT);
    c.rllLotacao->setTexto(rodo.lota == TpcteLotacao::ltSim ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    c.rllDtPrevEntrega->setTexto(DateToQDate(rodo.dPrev).toString(QStringLiteral("dd/MM/yyyy")));

    const QString mensagem = MensagemStatus(FCTe, FDACTe.Cancelada);
    c.rllMsgTeste->setTexto(mensagem);
    c.rllMsgTeste->setVisivel(!mensagem.isEmpty());
}

void TfrmDACTeRLRetratoA5::repartirObservacoes() {
    Campos& c = *m_c;
    const QString marcador = FDACTe.GetQuebradeLinha();
    // The observation is the memo's first line, an empty one included.
    QStringList obs{dacte::QuebrasBR(FCTe.Compl.xObs)};
    for (int i = 0; i < FCTe.Compl.ObsCont.Count(); ++i)
        obs << dacte::QuebrasBR(FCTe.Compl.ObsCont.GetItem(i)->xCampo + QStringLiteral(": ") +
                                FCTe.Compl.ObsCont.GetItem(i)->xTexto);
    const TMcTipoEmissao tpEmis = FCTe.ide.tpEmis;
    if ((tpEmis == TMcTipoEmissao::teContingencia || tpEmis == TMcTipoEmissao::teFSDA) &&
        !Final(FCTe.procCTe.cStat))
        obs << QStringLiteral("DACTE em Contingência - Impresso em decorrência de problemas técnicos.");
    if (tpEmis == TMcTipoEmissao::teDPEC)
        obs << QStringLiteral(
            "DACTE em Contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
    QString texto = obs.join(QStringLiteral("\r\n"));
    if (!marcador.isEmpty())
        texto.replace(marcador, QStringLiteral("\r"));
    // A status message takes the foot of the box: the observation keeps the lines above it and continues
    // after the documents.
    const double alturaObs = MensagemStatus(FCTe, FDACTe.Cancelada).isEmpty()
                                 ? c.rlmObs->altura()
                                 : c.rllMsgTeste->topo() - c.rlmObs->topo();
    const transporte::Repartido obsNaCaixa = transporte::Repartir(*c.rlmObs, texto, alturaObs);
    c.rlmObs->setTexto(obsNaCaixa.aqui);
    FRestoObs = obsNaCaixa.resto;

    QStringList fisco;
    for (int i = 0; i < FCTe.Compl.ObsFisco.Count(); ++i)
        fisco << dacte::QuebrasBR(FCTe.Compl.ObsFisco.GetItem(i)->xCampo + QStringLiteral(": ") +
                                  FCTe.Compl.ObsFisco.GetItem(i)->xTexto);
    QString textoFisco = fisco.join(QStringLiteral("\r\n"));
    if (!marcador.isEmpty())
        textoFisco.replace(marcador, QStringLiteral("\r"));
    const transporte::Repartido fiscoNaCaixa =
        transporte::Repartir(*c.rlmObsFisco, textoFisco, c.rlmObsFisco->altura());
    c.rlmObsFisco->setTexto(fiscoNaCaixa.aqui);
    FRestoFisco = fiscoNaCaixa.resto;
}

void TfrmDACTeRLRetratoA5::rlb_19_ContinuacaoObsBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = !FRestoObs.isEmpty() || !FRestoFisco.isEmpty();
    c.rlmContinuacaoObs->setTexto(FRestoObs);
    c.rlmContinuacaoFisco->setTexto(FRestoFisco);
}

void TfrmDACTeRLRetratoA5::rlb_12_ModAereoBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = normal() && FCTe.ide.modal == TModal::mdAereo;
    const TAereo& a = FCTe.infCTeNorm.aereo;
    c.rllCaracAdServico->setTexto(FCTe.Compl.xCaracSer);
    c.rllCaracAdTransporte->setTexto(FCTe.Compl.xCaracAd);
    c.rllNumOperacional->setTexto(a.nOCA);
    c.rllNumMinuta->setTexto(
        FormatarMascara(static_cast<long double>(a.nMinu), QStringLiteral("0000000000")));
    c.rllLojaAgenteEmissor->setTexto(a.xLAgEmi);
    // The account cell's caption promises the waybill's IdT: an empty box would read as none.
    static_cast<ControleTexto*>(c.aereo->controle(QStringLiteral("rllContaCorrente")))->setTexto(a.IdT);
    c.rllTarifaCL->setTexto(a.tarifa.CL);
    c.rllTarifaCodigo->setTexto(a.tarifa.cTar);
    c.rllTarifaValor->setTexto(DuasDecimais(a.tarifa.vTar));
    c.rllRetira->setTexto(FCTe.ide.retira == TpcteRetira::rtSim ? QStringLiteral("SIM")
                                                                : QStringLiteral("NÃO"));
    c.rllDadosRetira->setTexto(FCTe.ide.xDetRetira);
}

void TfrmDACTeRLRetratoA5::rlb_17_SistemaBeforePrint(bool& imprimir) {
    imprimir = primeiraPagina();
    m_c->rllblSistema->setTexto(FDACTe.Sistema + QStringLiteral(" - ") + FDACTe.Usuario);
}

void TfrmDACTeRLRetratoA5::rlb_18_ReciboBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = primeiraPagina();
    c.rllSerie18->setTexto(TresDigitos(FCTe.ide.serie));
    c.rllNumCTe18->setTexto(transporte::NumeroFormatado(FCTe.ide.nCT));
    if (imprimir) {
        const bool ativo =
            normal() && FCTe.ide.modal != TModal::mdAereo && FDACTe.PosCanhoto == TPosRecibo::prRodape;
        c.recibo18->setAltura(ativo ? 68 : 0);
        imprimir = ativo;
    }
}

} // namespace cte
