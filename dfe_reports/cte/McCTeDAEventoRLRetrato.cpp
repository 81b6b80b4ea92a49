#include "dfe_reports/cte/McCTeDAEventoRLRetrato.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/cte/CTeInfoPDF.h"
#include "dfe_reports/cte/CTeLayoutRL.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/Formatacao.h"
#include "platform/report/MedidorTexto.h"
#include "platform/util/ChaveAcesso.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cte {

using namespace relatorio;
namespace lay = cte::layout;

namespace {

const double kLinha = 30;           // one boxed row of caption and value
const double kAlturaCorrecao = 352; // the corrections' band as designed

const QString kTituloPadrao = QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
const QString kHomologacao = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");

// The conditions of use of the correction letter as the report prints them, one memo line each.
const QStringList& CondicoesDeUso() {
    static const QStringList linhas = {
        QStringLiteral("A Carta de Correção e disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89: Fica "
                       "permitida a utilizacao de carta de correcao, para regularização"),
        QStringLiteral(
            "de erro ocorrido na emissão de documentos fiscais relativos a prestação de serviço de "
            "transporte, desde que o erro nao esteja relacionado com:"),
        QStringLiteral("I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
                       "alíquota, diferença de preço, quantidade, valor da prestação;"),
        QStringLiteral("II - a correção de dados cadastrais que implique mudanca do emitente, tomador, "
                       "remetente ou do destinatário;"),
        QStringLiteral("III - a data de emissão ou de saída."),
    };
    return linhas;
}

QString Decimal(double valor, const QString& mascara) {
    return FormatarMascara(static_cast<long double>(valor), mascara);
}

QString Decimal(Currency valor) {
    return FormatarMascara(valor, QStringLiteral("#0.00"));
}

// One party as the taker band prints it.
struct Parte {
    QString xNome, CNPJCPF, xLgr, nro, xBairro, xMun, UF, fone, IE;
    int CEP = 0;
};

template <class P> Parte ParteDe(const P& p, const TEndereco& e) {
    return {p.xNome, p.CNPJCPF, e.xLgr, e.nro, e.xBairro, e.xMun, e.UF, p.fone, p.IE, e.CEP};
}

// The taker of a CT-e (toma4 when named, else the party toma3 names) or of a CT-e OS; none otherwise.
bool TomadorDe(const TCTe& c, Parte& parte) {
    if (c.ide.mod == 67) {
        parte = ParteDe(c.toma, c.toma.enderToma);
        return true;
    }
    if (c.ide.mod != 57)
        return false;
    if (!c.ide.toma4.xNome.isEmpty()) {
        parte = ParteDe(c.ide.toma4, c.ide.toma4.enderToma);
        return true;
    }
    switch (c.ide.toma03.toma) {
    case TpcteTomador::tmRemetente:
        parte = ParteDe(c.rem, c.rem.enderReme);
        return true;
    case TpcteTomador::tmExpedidor:
        parte = ParteDe(c.exped, c.exped.enderExped);
        return true;
    case TpcteTomador::tmRecebedor:
        parte = ParteDe(c.receb, c.receb.enderReceb);
        return true;
    case TpcteTomador::tmDestinatario:
        parte = ParteDe(c.dest, c.dest.enderDest);
        return true;
    default:
        return false;
    }
}

} // namespace

struct TfrmCTeDAEventoRLRetrato::Campos {
    Rotulo *rllLinha1 = nullptr, *rllLinha2 = nullptr, *rllLinha3 = nullptr;
    Rotulo *rllModelo = nullptr, *rllSerie = nullptr, *rllNumCte = nullptr, *rllEmissao = nullptr,
           *rllChave = nullptr;
    CodigoBarras* rlbCodigoBarras = nullptr;
    Rotulo *rllRazaoEmitente = nullptr, *rllEnderecoEmitente = nullptr, *rllBairroEmitente = nullptr,
           *rllMunEmitente = nullptr, *rllCEPEmitente = nullptr, *rllCNPJEmitente = nullptr,
           *rllInscEstEmitente = nullptr, *rllFoneEmitente = nullptr;
    Rotulo *rllRazaoTomador = nullptr, *rllEnderecoTomador = nullptr, *rllMunTomador = nullptr,
           *rllCNPJTomador = nullptr, *rllBairroTomador = nullptr, *rllCEPTomador = nullptr,
           *rllFoneTomador = nullptr, *rllInscEstTomador = nullptr;
    Imagem* rliMarcaDagua1 = nullptr;
    Rotulo *rllTituloEvento = nullptr, *rllOrgao = nullptr, *rllTipoAmbiente = nullptr,
           *rllEmissaoEvento = nullptr, *rllTipoEvento = nullptr, *rllDescricaoEvento = nullptr,
           *rllSeqEvento = nullptr, *rllStatus = nullptr, *rllProtocolo = nullptr;
    Rotulo *lblTitulo_06 = nullptr, *rllMsgTeste = nullptr;
    relatorio::Memo* rlmCondicoes = nullptr;
    relatorio::Memo *rlmNumItemAlterado = nullptr, *rlmGrupo = nullptr, *rlmCampo = nullptr,
                    *rlmValor = nullptr;
    // The corrections' frame and column lines, as tall as the longest column.
    std::vector<relatorio::Desenho*> linhasCorrecao;
    Rotulo *rllblDataHora = nullptr, *rllblSistema = nullptr;
};

TfrmCTeDAEventoRLRetrato::TfrmCTeDAEventoRLRetrato(TMcDFeReport& componente,
                                                   const TInfEventoCollectionItem& evento)
    : TfrmCTeDAEventoRL(componente, evento), m_c(std::make_unique<Campos>()) {
    m_relatorio->antesImprimirRelatorio = [this](Relatorio&, bool&) { RLCTeEventoBeforePrint(); };
}

TfrmCTeDAEventoRLRetrato::~TfrmCTeDAEventoRLRetrato() = default;

std::unique_ptr<TfrmCTeDAEventoRL> TfrmCTeDAEventoRLRetrato::Criar(TMcDFeReport& componente,
                                                                   const TInfEventoCollectionItem& evento) {
    return std::make_unique<TfrmCTeDAEventoRLRetrato>(componente, evento);
}

void TfrmCTeDAEventoRLRetrato::montar() {
    // Laid out once the margins of the print are known, with the width the bands really take between
    // them, so the cells end on the bordered bands' frames.
    transporte::MontarNaLarguraDaImpressao(FComponente, *m_relatorio, [this](double w) { montar(w); });
    m_montado = true;
}

void TfrmCTeDAEventoRLRetrato::montar(double w) {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const QFont fLegenda = lay::Times(5);
    const QFont fValor = lay::Times(8);
    const QFont fSecao = lay::Times(8, true);
    const auto celula = [&](Banda* b, const QString& nome, const QString& legenda, double x, double y,
                            double cw) {
        return lay::Celula(b, nome, legenda, x, y, cw, kLinha, fLegenda, fValor);
    };
    const auto secao = [&](Banda* b, const QString& texto) {
        lay::Rotulo(b, {}, texto, 0, 2, w, 14, fSecao);
    };

    Banda* t = r.adicionarBanda(TipoBanda::CabecalhoPagina, 73, QStringLiteral("rlb_01_Titulo"));
    t->bordas().todas(true);
    c.rllLinha1 = lay::Rotulo(t, QStringLiteral("rllLinha1"), kTituloPadrao, 4, 6, w - 8, 22,
                              lay::Times(14, true), AlinhamentoTexto::Centro);
    c.rllLinha2 =
        lay::Rotulo(t, QStringLiteral("rllLinha2"),
                    QStringLiteral("Não possui valor fiscal, simples representação da CC-e indicada abaixo."),
                    4, 32, w - 8, 16, lay::Times(9), AlinhamentoTexto::Centro);
    c.rllLinha3 = lay::Rotulo(
        t, QStringLiteral("rllLinha3"),
        QStringLiteral("CONSULTE A AUTENTICIDADE DA CARTA DE CORREÇÃO ELETRÔNICA NO SITE DA SEFAZ "
                       "AUTORIZADORA."),
        4, 50, w - 8, 16, lay::Times(9), AlinhamentoTexto::Centro);
    t->antesImprimir = [this](Banda&, bool&) { rlb_01_TituloBeforePrint(); };

    // The CT-e: identification and the access key with its barcode.
    Banda* d = r.adicionarBanda(TipoBanda::Titulo, 90, QStringLiteral("rlb_02_Documento"));
    secao(d, QStringLiteral("CONHECIMENTO DE TRANSPORTE ELETRÔNICO - CT-e"));
    const double q = w / 8;
    c.rllModelo = celula(d, QStringLiteral("rllModelo"), QStringLiteral("MODELO"), 0, 18, q);
    c.rllSerie = celula(d, QStringLiteral("rllSerie"), QStringLiteral("SÉRIE"), q, 18, q);
    c.rllNumCte = celula(d, QStringLiteral("rllNumCte"), QStringLiteral("NÚMERO"), 2 * q, 18, 2 * q);
    c.rllEmissao = celula(d, QStringLiteral("rllEmissao"), QStringLiteral("DATA E HORA DE EMISSÃO"), 4 * q,
                          18, w - 4 * q);
    lay::Moldura(d, 0, 18 + kLinha, w, 90 - 20 - kLinha);
    lay::Rotulo(d, {}, QStringLiteral("Chave de acesso"), 2, 20 + kLinha, w / 2 - 4, 9, fLegenda);
    c.rllChave =
        lay::Rotulo(d, QStringLiteral("rllChave"), {}, 2, 32 + kLinha, w / 2 - 4, 14, lay::Times(9, true));
    c.rlbCodigoBarras = d->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarras"));
    c.rlbCodigoBarras->setTipo(TipoBarras::Code128);
    c.rlbCodigoBarras->setGeometria(w / 2 + 4, 21 + kLinha, w / 2 - 10, 90 - 26 - kLinha);
    d->antesImprimir = [this](Banda&, bool& imprimir) { rlb_02_DocumentoBeforePrint(imprimir); };

    Banda* e = r.adicionarBanda(TipoBanda::CabecalhoColuna, 120, QStringLiteral("rlb_03_Emitente"));
    secao(e, QStringLiteral("EMITENTE"));
    double y = 18;
    c.rllRazaoEmitente =
        celula(e, QStringLiteral("rllRazaoEmitente"), QStringLiteral("NOME / RAZÃO SOCIAL"), 0, y, w * 0.7);
    c.rllCNPJEmitente =
        celula(e, QStringLiteral("rllCNPJEmitente"), QStringLiteral("CNPJ"), w * 0.7, y, w * 0.3);
    y += kLinha;
    c.rllEnderecoEmitente =
        celula(e, QStringLiteral("rllEnderecoEmitente"), QStringLiteral("ENDEREÇO"), 0, y, w * 0.5);
    c.rllBairroEmitente =
        celula(e, QStringLiteral("rllBairroEmitente"), QStringLiteral("BAIRRO"), w * 0.5, y, w * 0.3);
    c.rllCEPEmitente =
        celula(e, QStringLiteral("rllCEPEmitente"), QStringLiteral("CEP"), w * 0.8, y, w * 0.2);
    y += kLinha;
    c.rllMunEmitente =
        celula(e, QStringLiteral("rllMunEmitente"), QStringLiteral("MUNICÍPIO"), 0, y, w * 0.5);
    c.rllFoneEmitente =
        celula(e, QStringLiteral("rllFoneEmitente"), QStringLiteral("FONE / FAX"), w * 0.5, y, w * 0.25);
    c.rllInscEstEmitente = celula(e, QStringLiteral("rllInscEstEmitente"),
                                  QStringLiteral("INSCRIÇÃO ESTADUAL"), w * 0.75, y, w * 0.25);
    e->antesImprimir = [this](Banda&, bool& imprimir) { rlb_03_EmitenteBeforePrint(imprimir); };

    Banda* k = r.adicionarBanda(TipoBanda::CabecalhoColuna, 120, QStringLiteral("rlb_04_Tomador"));
    secao(k, QStringLiteral("TOMADOR DO SERVIÇO"));
    // Drawn first, so that the cells print over it.
    c.rliMarcaDagua1 = k->adicionar<Imagem>(QStringLiteral("rliMarcaDagua1"));
    c.rliMarcaDagua1->setGeometria(w / 4, 16, w / 2, 100);
    c.rliMarcaDagua1->setProporcional(true);
    c.rliMarcaDagua1->setCentralizar(true);
    c.rliMarcaDagua1->setVisivel(false);
    y = 18;
    c.rllRazaoTomador =
        celula(k, QStringLiteral("rllRazaoTomador"), QStringLiteral("NOME / RAZÃO SOCIAL"), 0, y, w * 0.7);
    c.rllCNPJTomador =
        celula(k, QStringLiteral("rllCNPJTomador"), QStringLiteral("CNPJ / CPF"), w * 0.7, y, w * 0.3);
    y += kLinha;
    c.rllEnderecoTomador =
        celula(k, QStringLiteral("rllEnderecoTomador"), QStringLiteral("ENDEREÇO"), 0, y, w * 0.5);
    c.rllBairroTomador =
        celula(k, QStringLiteral("rllBairroTomador"), QStringLiteral("BAIRRO"), w * 0.5, y, w * 0.3);
    c.rllCEPTomador = celula(k, QStringLiteral("rllCEPTomador"), QStringLiteral("CEP"), w * 0.8, y, w * 0.2);
    y += kLinha;
    c.rllMunTomador = celula(k, QStringLiteral("rllMunTomador"), QStringLiteral("MUNICÍPIO"), 0, y, w * 0.5);
    c.rllFoneTomador =
        celula(k, QStringLiteral("rllFoneTomador"), QStringLiteral("FONE / FAX"), w * 0.5, y, w * 0.25);
    c.rllInscEstTomador = celula(k, QStringLiteral("rllInscEstTomador"), QStringLiteral("INSCRIÇÃO ESTADUAL"),
                                 w * 0.75, y, w * 0.25);
    k->antesImprimir = [this](Banda&, bool& imprimir) { rlb_04_TomadorBeforePrint(imprimir); };

    Banda* v = r.adicionarBanda(TipoBanda::CabecalhoColuna, 120, QStringLiteral("rlb_05_Evento"));
    c.rllTituloEvento = lay::Rotulo(v, QStringLiteral("rllTituloEvento"), kTituloPadrao, 0, 2, w, 14, fSecao);
    y = 18;
    c.rllOrgao = celula(v, QStringLiteral("rllOrgao"), QStringLiteral("ORGÃO"), 0, y, w * 0.2);
    c.rllTipoAmbiente =
        celula(v, QStringLiteral("rllTipoAmbiente"), QStringLiteral("AMBIENTE"), w * 0.2, y, w * 0.4);
    c.rllEmissaoEvento = celula(v, QStringLiteral("rllEmissaoEvento"),
                                QStringLiteral("DATA E HORA DE EMISSÃO DO EVENTO"), w * 0.6, y, w * 0.4);
    y += kLinha;
    c.rllTipoEvento = celula(v, QStringLiteral("rllTipoEvento"), QStringLiteral("EVENTO"), 0, y, w * 0.2);
    c.rllDescricaoEvento = celula(v, QStringLiteral("rllDescricaoEvento"),
                                  QStringLiteral("DESCRIÇÃO DO EVENTO"), w * 0.2, y, w * 0.6);
    c.rllSeqEvento =
        celula(v, QStringLiteral("rllSeqEvento"), QStringLiteral("SEQUÊNCIA DO EVENTO"), w * 0.8, y, w * 0.2);
    y += kLinha;
    c.rllStatus = celula(v, QStringLiteral("rllStatus"), QStringLiteral("STATUS"), 0, y, w * 0.6);
    c.rllProtocolo =
        celula(v, QStringLiteral("rllProtocolo"), QStringLiteral("N° PROTOCOLO"), w * 0.6, y, w * 0.4);
    v->antesImprimir = [this](Banda&, bool&) { rlb_05_EventoBeforePrint(); };

    Banda* o = r.adicionarBanda(TipoBanda::CabecalhoColuna, 137, QStringLiteral("rlb_06_Condicoes"));
    c.lblTitulo_06 = lay::Rotulo(o, QStringLiteral("lblTitulo_06"), QStringLiteral("CONDICÕES DE USO"), 0, 2,
                                 w, 14, fSecao);
    lay::Moldura(o, 0, 18, w, 137 - 20);
    c.rlmCondicoes = lay::Memo(o, QStringLiteral("rlmCondicoes"), 4, 22, w - 8, 70, lay::Courier(7));
    c.rllMsgTeste = lay::Rotulo(o, QStringLiteral("rllMsgTeste"), kHomologacao, 4, 98, w - 8, 30,
                                lay::Times(16, true), AlinhamentoTexto::Centro);
    c.rllMsgTeste->setCor(Qt::red);
    o->antesImprimir = [this](Banda&, bool& imprimir) { rlb_06_CondicoesBeforePrint(imprimir); };

    Banda* x = r.adicionarBanda(TipoBanda::CabecalhoColuna, 352, QStringLiteral("rlb_07_Correcao"));
    x->setPodeDividir(true);
    secao(x, QStringLiteral("CORREÇÃO"));
    c.linhasCorrecao.push_back(lay::Moldura(x, 0, 18, w, 352 - 20));
    const double colunas[] = {0, w * 0.08, w * 0.3, w * 0.52, w};
    const QString legendas[] = {QStringLiteral("ITEM"), QStringLiteral("GRUPO"), QStringLiteral("CAMPO"),
                                QStringLiteral("VALOR")};
    const QString nomes[] = {QStringLiteral("rlmNumItemAlterado"), QStringLiteral("rlmGrupo"),
                             QStringLiteral("rlmCampo"), QStringLiteral("rlmValor")};
    relatorio::Memo** memos[] = {&c.rlmNumItemAlterado, &c.rlmGrupo, &c.rlmCampo, &c.rlmValor};
    for (int i = 0; i < 4; ++i) {
        lay::Rotulo(x, {}, legendas[i], colunas[i] + 3, 21, colunas[i + 1] - colunas[i] - 6, 12,
                    lay::Times(7, true));
        *memos[i] = lay::Memo(x, nomes[i], colunas[i] + 3, 36, colunas[i + 1] - colunas[i] - 6, 300, fValor);
        (*memos[i])->setCresce(true);
        if (i > 0)
            c.linhasCorrecao.push_back(lay::Linha(x, {}, colunas[i], 18, 1, 352 - 20, true));
    }
    lay::Linha(x, {}, 0, 34, w, 1, false);
    x->antesImprimir = [this](Banda&, bool& imprimir) { rlb_07_CorrecaoBeforePrint(imprimir); };

    Banda* s = r.adicionarBanda(TipoBanda::Resumo, 19, QStringLiteral("rlb_10_Sistema"));
    s->setAlinharAoFundo(true);
    s->bordas().topo = true;
    c.rllblDataHora = lay::Rotulo(s, QStringLiteral("rllblDataHora"), {}, 0, 3, w / 2, 12, lay::Times(6));
    c.rllblSistema = lay::Rotulo(s, QStringLiteral("rllblSistema"), {}, w / 2, 3, w / 2, 12, lay::Times(6),
                                 AlinhamentoTexto::Direita);
    s->antesImprimir = [this](Banda&, bool&) { rlb_10_SistemaBeforePrint(); };
}

QString TfrmCTeDAEventoRLRetrato::TituloDoEvento(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    switch (tipo) {
    case E::teCCe:
        return kTituloPadrao;
    case E::teCancelamento:
        return QStringLiteral("CANCELAMENTO");
    case E::teEPEC:
        return QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC");
    case E::teMultiModal:
        return QStringLiteral("REGISTROS DO MULTIMODAL");
    case E::tePrestDesacordo:
        return QStringLiteral("PRESTAÇÃO DE SERVIÇO EM DESACORDO");
    case E::teGTV:
        return QStringLiteral("INFORMAÇÕES DA GTV");
    case E::teComprEntrega:
        return QStringLiteral("COMPROVANTE DE ENTREGA");
    case E::teCancComprEntrega:
        return QStringLiteral("CANCELAMENTO DO COMPROVANTE DE ENTREGA");
    case E::teCancPrestDesacordo:
        return QStringLiteral("CANCELAMENTO PRESTAÇÃO DE SERVIÇO EM DESACORDO");
    case E::teInsucessoEntregaCTe:
        return QStringLiteral("INSUCESSO NA ENTREGA");
    case E::teCancInsucessoEntregaCTe:
        return QStringLiteral("CANCELAMENTO DO INSUCESSO NA ENTREGA");
    default:
        return {};
    }
}

bool TfrmCTeDAEventoRLRetrato::DescricaoDoEvento(const TInfEvento& ev, QString& titulo, QStringList& linhas) {
    using E = TMcTipoEvento;
    const TDetEvento& d = ev.detEvento;
    const QString descricao = QStringLiteral("DESCRIÇÃO");
    const auto coordenadas = [&] {
        linhas << QStringLiteral("Latitude : ") + Decimal(d.latitude, QStringLiteral("#0.000000"))
               << QStringLiteral("Longitude: ") + Decimal(d.longitude, QStringLiteral("#0.000000"));
    };
    linhas.clear();
    switch (ev.tpEvento) {
    case E::teCCe:
        titulo = QStringLiteral("CONDIÇÕES DE USO");
        linhas = CondicoesDeUso();
        return true;
    case E::teCancelamento:
        titulo = descricao;
        linhas << QStringLiteral("Protocolo do CTe Cancelado: ") + d.nProt
               << QStringLiteral("Motivo do Cancelamento    : ") + d.xJust
               << QStringLiteral("Chave do CTe Cancelado    : ") + ev.chCTe;
        return true;
    case E::teEPEC:
        titulo = descricao;
        linhas << QStringLiteral("Motivo do EPEC     : ") + d.xJust
               << QStringLiteral("Valor do ICMS      : ") + Decimal(d.vICMS)
               << QStringLiteral("Valor da Prestação : ") + Decimal(d.vTPrest)
               << QStringLiteral("Valor da Carga     : ") + Decimal(d.vCarga)
               << QStringLiteral("UF de inicio/fim da prestação: ") + d.UFIni + QStringLiteral(" / ") +
                      d.UFFim;
        return true;
    case E::teMultiModal:
        titulo = descricao;
        linhas << QStringLiteral("Registro : ") + d.xRegistro << QStringLiteral("Documento: ") + d.nDoc;
        return true;
    case E::tePrestDesacordo:
        titulo = QStringLiteral("JUSTIFICATIVA");
        linhas << d.xObs;
        return true;
    case E::teGTV:
        titulo = QStringLiteral("INFORMAÇÕES DO GTV");
        // Only the first GTV of the list is shown.
        if (d.infGTV.Count() > 0)
            linhas << QStringLiteral("Documento    : ") + d.infGTV.Items(0)->nDoc
                   << QStringLiteral("Identificador: ") + d.infGTV.Items(0)->id;
        return true;
    case E::teComprEntrega:
        titulo = descricao;
        linhas << QStringLiteral("Documento: ") + d.nDoc << QStringLiteral("Nome     : ") + d.xNome;
        coordenadas();
        return true;
    case E::teCancComprEntrega:
        titulo = descricao;
        linhas << QStringLiteral("Protocolo do Evento de Cancelamento: ") + d.nProtCE;
        return true;
    case E::teCancPrestDesacordo:
        titulo = descricao;
        linhas << QStringLiteral("Protocolo do Evento de Prestação Cancelado: ") + d.nProt;
        return true;
    case E::teInsucessoEntregaCTe:
        titulo = descricao;
        linhas << QStringLiteral("Protocolo: ") + d.nProt
               << QStringLiteral("Data/Hora: ") + DataHoraCompletaBR(d.dhTentativaEntrega)
               << QStringLiteral("Tentativa: ") + QString::number(d.nTentativa);
        coordenadas();
        linhas << QStringLiteral("Motivo   : ") +
                      (d.tpMotivo == TtpMotivo::tmOutro ? d.xJustMotivo : TtpMotivoToTexto(d.tpMotivo));
        return true;
    case E::teCancInsucessoEntregaCTe:
        titulo = descricao;
        linhas << QStringLiteral("Protocolo do Evento de Cancelamento: ") + d.nProt;
        return true;
    default:
        return false;
    }
}

void TfrmCTeDAEventoRLRetrato::RLCTeEventoBeforePrint() {
    if (!m_montado)
        montar();
    m_relatorio->setTitulo(QStringLiteral("Evento: ") +
                           transporte::NumeroFormatado(FEvento.InfEvento.nSeqEvento));
}

void TfrmCTeDAEventoRLRetrato::rlb_01_TituloBeforePrint() {
    Campos& c = *m_c;
    const QString titulo = TituloDoEvento(FEvento.InfEvento.tpEvento);
    if (!titulo.isEmpty())
        c.rllLinha1->setTexto(titulo);
    c.rllLinha2->setTexto(
        QStringLiteral("Não possui valor fiscal, simples representação do evento indicado abaixo."));
    c.rllLinha3->setTexto(
        QStringLiteral("CONSULTE A AUTENTICIDADE DO EVENTO NO SITE DA SEFAZ AUTORIZADORA."));
}

void TfrmCTeDAEventoRLRetrato::rlb_02_DocumentoBeforePrint(bool& imprimir) {
    imprimir = FCTe != nullptr;
    if (!FCTe)
        return;
    Campos& c = *m_c;
    const TIde& ide = FCTe->ide;
    c.rllModelo->setTexto(QString::number(ide.mod));
    c.rllSerie->setTexto(QString::number(ide.serie));
    c.rllNumCte->setTexto(transporte::NumeroFormatado(ide.nCT));
    c.rllEmissao->setTexto(DateTimeToQDateTime(ide.dhEmi).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    const QString chave = util::TextoId(FCTe->infCTe.Id);
    c.rlbCodigoBarras->setDados(chave);
    c.rllChave->setTexto(FormatarChaveAcesso(chave));
}

void TfrmCTeDAEventoRLRetrato::rlb_03_EmitenteBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = FCTe != nullptr;
    if (FCTe) {
        const TEmit& e = FCTe->Emit;
        const TEnderEmit& en = e.enderEmit;
        c.rllRazaoEmitente->setTexto(e.xNome);
        c.rllCNPJEmitente->setTexto(danfe::FormatarCNPJouCPF(e.CNPJ));
        c.rllEnderecoEmitente->setTexto(transporte::RuaENumero(*c.rllEnderecoEmitente, en.xLgr, en.nro));
        c.rllBairroEmitente->setTexto(en.xBairro);
        c.rllCEPEmitente->setTexto(transporte::Cep(en.CEP));
        c.rllMunEmitente->setTexto(transporte::MunicipioEUF(*c.rllMunEmitente, en.xMun, en.UF));
        c.rllFoneEmitente->setTexto(danfe::FormatarFone(en.fone));
        c.rllInscEstEmitente->setTexto(e.IE);
    }
    // The watermark is decided here whether or not the CT-e goes along.
    c.rliMarcaDagua1->limpar();
    c.rliMarcaDagua1->setVisivel(false);
    if (!MarcadAgua.isEmpty() && QFileInfo(MarcadAgua).isFile())
        c.rliMarcaDagua1->setVisivel(c.rliMarcaDagua1->carregarArquivo(MarcadAgua));
}

void TfrmCTeDAEventoRLRetrato::rlb_04_TomadorBeforePrint(bool& imprimir) {
    imprimir = FCTe != nullptr;
    if (!FCTe)
        return;
    Campos& c = *m_c;
    Parte p;
    // A taker that is not known leaves every cell empty, the separators too; a known one prints them
    // even around empty fields.
    const bool conhecido = TomadorDe(*FCTe, p);
    c.rllRazaoTomador->setTexto(p.xNome);
    c.rllCNPJTomador->setTexto(danfe::FormatarCNPJouCPF(p.CNPJCPF));
    c.rllEnderecoTomador->setTexto(conhecido ? transporte::RuaENumero(*c.rllEnderecoTomador, p.xLgr, p.nro)
                                             : QString());
    c.rllBairroTomador->setTexto(p.xBairro);
    c.rllCEPTomador->setTexto(conhecido ? transporte::Cep(p.CEP) : QString());
    c.rllMunTomador->setTexto(conhecido ? transporte::MunicipioEUF(*c.rllMunTomador, p.xMun, p.UF)
                                        : QString());
    c.rllFoneTomador->setTexto(danfe::FormatarFone(p.fone));
    c.rllInscEstTomador->setTexto(p.IE);
}

void TfrmCTeDAEventoRLRetrato::rlb_05_EventoBeforePrint() {
    Campos& c = *m_c;
    const TInfEvento& ev = FEvento.InfEvento;
    const TRetInfEvento& ret = FEvento.RetInfEvento;
    QString titulo = ev.tpEvento == TMcTipoEvento::teEPEC
                         ? QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA")
                         : TituloDoEvento(ev.tpEvento);
    if (!titulo.isEmpty())
        c.rllTituloEvento->setTexto(titulo);
    c.rllOrgao->setTexto(QString::number(ev.ObterCOrgao()));
    c.rllTipoAmbiente->setTexto(ev.tpAmb == TMcTipoAmbiente::taProducao
                                    ? QStringLiteral("PRODUÇÃO")
                                    : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    c.rllEmissaoEvento->setTexto(
        DateTimeToQDateTime(ev.dhEvento).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    c.rllTipoEvento->setTexto(ev.ObterTipoEventoTexto());
    c.rllDescricaoEvento->setTexto(ev.ObterDescEvento());
    c.rllSeqEvento->setTexto(QString::number(ev.nSeqEvento));
    c.rllStatus->setTexto(QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo);
    c.rllProtocolo->setTexto(
        ret.nProt + u' ' +
        DateTimeToQDateTime(RegistroNoFusoDoEvento()).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

void TfrmCTeDAEventoRLRetrato::rlb_06_CondicoesBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    const TInfEvento& ev = FEvento.InfEvento;
    const bool homologacao = ev.tpAmb == TMcTipoAmbiente::taHomologacao;
    QString titulo;
    QStringList linhas;
    const bool conhecido = DescricaoDoEvento(ev, titulo, linhas);
    imprimir = conhecido || homologacao;
    c.rllMsgTeste->setVisivel(homologacao);
    c.rlmCondicoes->setVisivel(conhecido);
    c.rlmCondicoes->setTexto(linhas.join(u'\n'));
    c.lblTitulo_06->setTexto(conhecido ? titulo : QStringLiteral("CONDICÕES DE USO"));
}

void TfrmCTeDAEventoRLRetrato::rlb_07_CorrecaoBeforePrint(bool& imprimir) {
    imprimir = FEvento.InfEvento.tpEvento == TMcTipoEvento::teCCe;
    Campos& c = *m_c;
    QStringList itens, grupos, campos, valores;
    const TInfCorrecaoCollection& lista = FEvento.InfEvento.detEvento.infCorrecao;
    for (int i = 0; i < lista.Count(); ++i) {
        const TInfCorrecaoCollectionItem& item = *lista.Items(i);
        itens << QString::number(item.nroItemAlterado);
        grupos << item.grupoAlterado;
        campos << item.campoAlterado;
        valores << item.valorAlterado;
    }
    c.rlmNumItemAlterado->setTexto(itens.join(u'\n'));
    c.rlmGrupo->setTexto(grupos.join(u'\n'));
    c.rlmCampo->setTexto(campos.join(u'\n'));
    c.rlmValor->setTexto(valores.join(u'\n'));
    // Long corrections grow their columns past the design's frame: the frame and the column lines follow
    // the tallest, and are cut with it where the band goes on to the next page.
    double altura = 0;
    for (const relatorio::Memo* m : {c.rlmNumItemAlterado, c.rlmGrupo, c.rlmCampo, c.rlmValor})
        altura = std::max(altura,
                          m->topo() + MedidorTexto::alturaTexto(m->texto(), m->fonte(), m->largura(), true));
    for (relatorio::Desenho* d : c.linhasCorrecao)
        d->setAltura(std::max(kAlturaCorrecao - 20, std::ceil(altura) + 14 - d->topo()));
}

void TfrmCTeDAEventoRLRetrato::rlb_10_SistemaBeforePrint() {
    Campos& c = *m_c;
    c.rllblDataHora->setTexto(QStringLiteral("DATA E HORA DA IMPRESSÃO: ") +
                              DataHoraCompletaBR(QDateTimeToDateTime(Relogio::atual().agora())));
    // The separator prints even when both are empty.
    c.rllblSistema->setTexto(FComponente.Sistema + QStringLiteral(" - ") + FComponente.Usuario);
}

} // namespace cte
