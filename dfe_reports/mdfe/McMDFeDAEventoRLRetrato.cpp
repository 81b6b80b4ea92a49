#include "dfe_reports/mdfe/McMDFeDAEventoRLRetrato.h"
#include "platform/util/ChaveAcesso.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/impressao/DFeReportFortes.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/mdfe/DAMDFeLayout.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QStringList>

namespace mdfe {

using namespace relatorio;
using namespace mdfe::damdfe;
using E = TMcTipoEvento;

namespace {

constexpr double kLargura = 742;
constexpr double kLinha = 30; // one caption-over-value cell

// The title lines of each event type the report knows.
struct TitulosEvento {
    E tipo;
    const char* linha1;
    const char* linha2;
    const char* linha3;
    const char* tituloEvento; // of the event band
};

const TitulosEvento kTitulos[] = {
    {E::teCancelamento, "CANCELAMENTO",
     "Não possui valor fiscal, simples representação do Cancelamento indicado abaixo.",
     "CONSULTE A AUTENTICIDADE DO CANCELAMENTO NO SITE DA SEFAZ AUTORIZADORA.", "CANCELAMENTO"},
    {E::teEncerramento, "ENCERRAMENTO",
     "Não possui valor fiscal, simples representação do Encerramento indicado abaixo.",
     "CONSULTE A AUTENTICIDADE DO ENCERRAMENTO NO SITE DA SEFAZ AUTORIZADORA.", "ENCERRAMENTO"},
    {E::teInclusaoCondutor, "INCLUSÃO DE CONDUTOR",
     "Não possui valor fiscal, simples representação da Inclusão de Condutor indicada abaixo.",
     "CONSULTE A AUTENTICIDADE DA INCLUSÃO DE CONDUTOR NO SITE DA SEFAZ AUTORIZADORA.",
     "INCLUSÃO DE CONDUTOR"},
    {E::teInclusaoDFe, "INCLUSÃO DE DOCUMENTOS FISCAIS ELETRÔNICOS",
     "Não possui valor fiscal, simples representação da Inclusão de DF-e indicada abaixo.",
     "CONSULTE A AUTENTICIDADE DA INCLUSÃO DE DF-e NO SITE DA SEFAZ AUTORIZADORA.", "INCLUSÃO DE DF-e"},
    {E::tePagamentoOperacao, "PAGAMENTO DA OPERAÇÃO DE TRANSPORTE",
     "Não possui valor fiscal, simples representação do Pagamento da Operação de Transporte indicada abaixo.",
     "CONSULTE A AUTENTICIDADE DO PAGAMENTO DA OPERAÇÃO NO SITE DA SEFAZ AUTORIZADORA.",
     "PAGAMENTO DA OPERAÇÃO DE TRANSPORTE"},
    {E::teConfirmaServMDFe, "CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE",
     "Não possui valor fiscal, simples representação da Confirmação do Serviço de Transp. indicada abaixo.",
     "CONSULTE A AUTENTICIDADE DA CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE NO SITE DA SEFAZ AUTORIZADORA.",
     "CONFIRMAÇÃO DO SERVIÇO DE TRANSPORTE"},
    {E::teAlteracaoPagtoServMDFe, "CANCELAMENTO DO PAGAMENTO DA OPERAÇÃO DE TRANSPORTE",
     "Não possui valor fiscal, simples representação do Cancelamento do Pag. da Operação de Transp. indicada "
     "abaixo.",
     "CONSULTE A AUTENTICIDADE DO CANCELAMENTO DO PAG. DA OPERAÇÃO NO SITE DA SEFAZ AUTORIZADORA.",
     "CANCELAMENTO DO PAG. DA OPERAÇÃO DE TRANSP."},
};

const TitulosEvento* Titulos(E tipo) {
    for (const TitulosEvento& t : kTitulos)
        if (t.tipo == tipo)
            return &t;
    return nullptr;
}

// The design captions, kept by the types the report does not know.
const QString kLinha1Padrao = QStringLiteral("CANCELAMENTO");
const QString kLinha2Padrao =
    QStringLiteral("Não possui valor fiscal, simples representação do Cancelamento indicada abaixo.");
const QString kLinha3Padrao =
    QStringLiteral("CONSULTE A AUTENTICIDADE DO CANCELAMENTO NO SITE DA SEFAZ AUTORIZADORA.");

QString Chave(const TMDFe& m) {
    return util::ChaveDoId(m.infMDFe.Id);
}

} // namespace

struct TfrmMDFeDAEventoRLRetrato::Campos {
    relatorio::Rotulo *rllLinha1 = nullptr, *rllLinha2 = nullptr, *rllLinha3 = nullptr;
    relatorio::Rotulo *rllModelo = nullptr, *rllSerie = nullptr, *rllNumMDFe = nullptr, *rllEmissao = nullptr,
                      *rllChave = nullptr;
    CodigoBarras* RLBarcode1 = nullptr;
    relatorio::Rotulo *rllRazaoEmitente = nullptr, *rllCNPJEmitente = nullptr, *rllEnderecoEmitente = nullptr,
                      *rllBairroEmitente = nullptr, *rllCEPEmitente = nullptr, *rllMunEmitente = nullptr,
                      *rllFoneEmitente = nullptr, *rllInscEstEmitente = nullptr;
    relatorio::Rotulo *rllTituloEvento = nullptr, *rllOrgao = nullptr, *rllTipoAmbiente = nullptr,
                      *rllEmissaoEvento = nullptr, *rllTipoEvento = nullptr, *rllDescricaoEvento = nullptr,
                      *rllSeqEvento = nullptr, *rllStatus = nullptr, *rllProtocolo = nullptr;
    relatorio::Rotulo* rllMsgTeste = nullptr;
    relatorio::Memo* rlmDescricao = nullptr;
    relatorio::Memo* rlmContinuacaoDescricao = nullptr;
    relatorio::Rotulo* rllblSistema = nullptr;
};

TfrmMDFeDAEventoRLRetrato::TfrmMDFeDAEventoRLRetrato(TMcMDFeDAMDFeClass& componente,
                                                     const TInfEventoCollectionItem& evento)
    : TfrmMDFeDAEventoRL(componente, evento), m_c(std::make_unique<Campos>()) {
    m_relatorio->setTitulo(QStringLiteral("Evento - Retrato"));
    montar();
}

TfrmMDFeDAEventoRLRetrato::~TfrmMDFeDAEventoRLRetrato() = default;

std::unique_ptr<TfrmMDFeDAEventoRL> TfrmMDFeDAEventoRLRetrato::Criar(TMcMDFeDAMDFeClass& componente,
                                                                     const TInfEventoCollectionItem& evento) {
    return std::make_unique<TfrmMDFeDAEventoRLRetrato>(componente, evento);
}

void TfrmMDFeDAEventoRLRetrato::Imprimir(TMcMDFeDAMDFeClass& componente,
                                         const TInfEventoCollectionItem& evento, const TMDFe* mdfe) {
    TfrmMDFeDAEventoRL::Imprimir(&Criar, componente, evento, mdfe);
}

void TfrmMDFeDAEventoRLRetrato::SalvarPDF(TMcMDFeDAMDFeClass& componente,
                                          const TInfEventoCollectionItem& evento, const QString& arquivo,
                                          const TMDFe* mdfe) {
    TfrmMDFeDAEventoRL::SalvarPDF(&Criar, componente, evento, arquivo, mdfe);
}

void TfrmMDFeDAEventoRLRetrato::SalvarPDFStream(TMcMDFeDAMDFeClass& componente,
                                                const TInfEventoCollectionItem& evento, QIODevice* stream,
                                                const TMDFe* mdfe) {
    TfrmMDFeDAEventoRL::SalvarPDFStream(&Criar, componente, evento, stream, mdfe);
}

// ---------------------------------------------------------------- building the bands

void TfrmMDFeDAEventoRLRetrato::montar() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { rlEventoBeforePrint(); };

    Banda* t = r.adicionarBanda(TipoBanda::Titulo, 73, QStringLiteral("rlb_01_Titulo"));
    t->setCresce(false);
    t->bordas().todas(true);
    t->antesImprimir = [this](Banda& b, bool& i) { rlb_01_TituloBeforePrint(b, i); };
    c.rllLinha1 = NovoRotulo(t, QStringLiteral("rllLinha1"), kLinha1Padrao, 4, 6, kLargura - 8, 22,
                             Fonte(12, true), AlinhamentoTexto::Centro);
    c.rllLinha2 = NovoRotulo(t, QStringLiteral("rllLinha2"), kLinha2Padrao, 4, 32, kLargura - 8, 14, Fonte(8),
                             AlinhamentoTexto::Centro);
    c.rllLinha3 = NovoRotulo(t, QStringLiteral("rllLinha3"), kLinha3Padrao, 4, 50, kLargura - 8, 14,
                             Fonte(8, true), AlinhamentoTexto::Centro);
    montarDocumentoEEmitente();
    montarEvento();

    Banda* itens = r.adicionarBanda(TipoBanda::Detalhe, 13, QStringLiteral("rlb_09_Itens"));
    itens->setCresce(false);
    itens->antesImprimir = [this](Banda& b, bool& i) { rlb_09_ItensBeforePrint(b, i); };
    Banda* sistema = r.adicionarBanda(TipoBanda::RodapeColuna, 19, QStringLiteral("rlb_10_Sistema"));
    sistema->setCresce(false);
    sistema->bordas().todas(true);
    sistema->antesImprimir = [this](Banda& b, bool& i) { rlb_10_SistemaBeforePrint(b, i); };
    // The caption's room holds its text at 7 points, so the moment starts clear of it.
    NovoRotulo(sistema, {}, QStringLiteral("DATA E HORA DA IMPRESSÃO: "), 4, 3, 140, 12, Fonte(7));
    InfoSistema* data = sistema->adicionar<InfoSistema>(QStringLiteral("rlsDataHora"));
    data->setTipo(TipoInfoSistema::DataHora);
    data->setGeometria(144, 3, 140, 12);
    data->setFonte(Fonte(7));
    c.rllblSistema = NovoRotulo(sistema, QStringLiteral("rllblSistema"), {}, 290, 3, kLargura - 294, 12,
                                Fonte(7), AlinhamentoTexto::Direita);
    Banda* cabItens = r.adicionarBanda(TipoBanda::RodapeColuna, 16, QStringLiteral("rlb_08_HeaderItens"));
    cabItens->setCresce(false);
    cabItens->antesImprimir = [this](Banda& b, bool& i) { rlb_08_HeaderItensBeforePrint(b, i); };
}

void TfrmMDFeDAEventoRLRetrato::montarDocumentoEEmitente() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const QFont valor = Fonte(8, true);
    Banda* d = r.adicionarBanda(TipoBanda::CabecalhoColuna, 90, QStringLiteral("rlb_02_Documento"));
    d->setCresce(false);
    d->bordas().todas(true);
    d->antesImprimir = [this](Banda& b, bool& i) { rlb_02_DocumentoBeforePrint(b, i); };
    NovoRotulo(d, {}, QStringLiteral("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e"), 4, 3, 380, 14,
               Fonte(9, true));
    c.rllModelo = Caixa(d, QStringLiteral("rllModelo"), QStringLiteral("MODELO"), 0, 20, 60, kLinha, valor);
    c.rllSerie = Caixa(d, QStringLiteral("rllSerie"), QStringLiteral("SÉRIE"), 60, 20, 60, kLinha, valor);
    c.rllNumMDFe =
        Caixa(d, QStringLiteral("rllNumMDFe"), QStringLiteral("NÚMERO"), 120, 20, 100, kLinha, valor);
    c.rllEmissao = Caixa(d, QStringLiteral("rllEmissao"), QStringLiteral("DATA E HORA DE EMISSÃO"), 220, 20,
                         150, kLinha, valor);
    c.rllChave =
        Caixa(d, QStringLiteral("rllChave"), QStringLiteral("Chave de acesso"), 0, 54, 370, kLinha, valor);
    c.RLBarcode1 = d->adicionar<CodigoBarras>(QStringLiteral("RLBarcode1"));
    c.RLBarcode1->setTipo(TipoBarras::Code128);
    // The key's 44 digits in Code 128 C need this width for bars a printer dot wide or more; narrower,
    // a scanner cannot read them.
    c.RLBarcode1->setGeometria(390, 20, 330, 49);

    Banda* e = r.adicionarBanda(TipoBanda::CabecalhoColuna, 120, QStringLiteral("rlb_03_Emitente"));
    e->setCresce(false);
    e->bordas().todas(true);
    e->antesImprimir = [this](Banda& b, bool& i) { rlb_03_EmitenteBeforePrint(b, i); };
    NovoRotulo(e, {}, QStringLiteral("EMITENTE"), 4, 3, 200, 14, Fonte(9, true));
    double y = 20;
    c.rllRazaoEmitente = Caixa(e, QStringLiteral("rllRazaoEmitente"), QStringLiteral("NOME / RAZÃO SOCIAL"),
                               0, y, 520, kLinha, valor);
    c.rllCNPJEmitente = Caixa(e, QStringLiteral("rllCNPJEmitente"), QStringLiteral("CNPJ"), 520, y,
                              kLargura - 520, kLinha, valor);
    y += kLinha;
    c.rllEnderecoEmitente =
        Caixa(e, QStringLiteral("rllEnderecoEmitente"), QStringLiteral("ENDEREÇO"), 0, y, 400, kLinha, valor);
    c.rllBairroEmitente =
        Caixa(e, QStringLiteral("rllBairroEmitente"), QStringLiteral("BAIRRO"), 400, y, 220, kLinha, valor);
    c.rllCEPEmitente = Caixa(e, QStringLiteral("rllCEPEmitente"), QStringLiteral("CEP"), 620, y,
                             kLargura - 620, kLinha, valor);
    y += kLinha;
    c.rllMunEmitente =
        Caixa(e, QStringLiteral("rllMunEmitente"), QStringLiteral("MUNICÍPIO"), 0, y, 300, kLinha, valor);
    c.rllFoneEmitente =
        Caixa(e, QStringLiteral("rllFoneEmitente"), QStringLiteral("FONE / FAX"), 300, y, 200, kLinha, valor);
    c.rllInscEstEmitente = Caixa(e, QStringLiteral("rllInscEstEmitente"),
                                 QStringLiteral("INSCRIÇÃO ESTADUAL"), 500, y, kLargura - 500, kLinha, valor);

    Banda* tomador = r.adicionarBanda(TipoBanda::CabecalhoColuna, 120, QStringLiteral("rlb_04_Tomador"));
    tomador->setCresce(false);
    tomador->antesImprimir = [this](Banda& b, bool& i) { rlb_04_TomadorBeforePrint(b, i); };
    NovoRotulo(tomador, {}, QStringLiteral("TOMADOR DO SERVIÇO"), 4, 3, 200, 14, Fonte(9, true));
}

void TfrmMDFeDAEventoRLRetrato::montarEvento() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const QFont valor = Fonte(8, true);
    Banda* e = r.adicionarBanda(TipoBanda::CabecalhoColuna, 120, QStringLiteral("rlb_05_Evento"));
    e->setCresce(false);
    e->bordas().todas(true);
    e->antesImprimir = [this](Banda& b, bool& i) { rlb_05_EventoBeforePrint(b, i); };
    c.rllTituloEvento = NovoRotulo(e, QStringLiteral("rllTituloEvento"), QStringLiteral("CANCELAMENTO"), 4, 3,
                                   kLargura - 8, 14, Fonte(9, true));
    double y = 20;
    c.rllOrgao = Caixa(e, QStringLiteral("rllOrgao"), QStringLiteral("ORGÃO"), 0, y, 60, kLinha, valor);
    c.rllDescricaoEvento = Caixa(e, QStringLiteral("rllDescricaoEvento"),
                                 QStringLiteral("DESCRIÇÃO DO EVENTO"), 60, y, 300, kLinha, valor);
    c.rllProtocolo = Caixa(e, QStringLiteral("rllProtocolo"), QStringLiteral("Nº PROTOCOLO"), 360, y,
                           kLargura - 360, kLinha, valor);
    y += kLinha;
    c.rllTipoAmbiente =
        Caixa(e, QStringLiteral("rllTipoAmbiente"), QStringLiteral("AMBIENTE"), 0, y, 300, kLinha, valor);
    c.rllEmissaoEvento =
        Caixa(e, QStringLiteral("rllEmissaoEvento"), QStringLiteral("DATA E HORA DE EMISSÃO DO EVENTO"), 300,
              y, 220, kLinha, valor);
    c.rllTipoEvento = Caixa(e, QStringLiteral("rllTipoEvento"), QStringLiteral("EVENTO"), 520, y,
                            kLargura - 520, kLinha, valor);
    y += kLinha;
    c.rllSeqEvento = Caixa(e, QStringLiteral("rllSeqEvento"), QStringLiteral("SEQUÊNCIA DO EVENTO"), 0, y,
                           150, kLinha, valor);
    c.rllStatus = Caixa(e, QStringLiteral("rllStatus"), QStringLiteral("STATUS"), 150, y, kLargura - 150,
                        kLinha, valor);

    Banda* d = r.adicionarBanda(TipoBanda::CabecalhoColuna, 112, QStringLiteral("rlb_06_Descricao"));
    d->setCresce(false);
    d->bordas().todas(true);
    d->antesImprimir = [this](Banda& b, bool& i) { rlb_06_DescricaoBeforePrint(b, i); };
    NovoRotulo(d, {}, QStringLiteral("DESCRIÇÃO"), 4, 3, 200, 14, Fonte(9, true));
    c.rllMsgTeste = NovoRotulo(d, QStringLiteral("rllMsgTeste"), {}, 4, 18, kLargura - 8, 16, Fonte(10, true),
                               AlinhamentoTexto::Centro);
    c.rlmDescricao = NovoMemo(d, QStringLiteral("rlmDescricao"), 4, 36, kLargura - 8, 74, FonteFixa(8));
    c.rlmDescricao->setReduzirFonte(false); // the lines it holds; the rest continues after the bands

    // What the description's box cannot hold (the keys of a long inclusion) continues, as long as it takes.
    c.rlmContinuacaoDescricao =
        Continuacao(r, QStringLiteral("rlb_11_ContinuacaoDescricao"),
                    QStringLiteral("CONTINUAÇÃO DA DESCRIÇÃO"), kLargura, Fonte(9, true), FonteFixa(8));
    r.banda(QStringLiteral("rlb_11_ContinuacaoDescricao"))->antesImprimir = [this](Banda& b, bool& i) {
        rlb_11_ContinuacaoDescricaoBeforePrint(b, i);
    };

    Banda* correcao = r.adicionarBanda(TipoBanda::CabecalhoColuna, 360, QStringLiteral("rlb_07_Correcao"));
    correcao->setCresce(false);
    correcao->antesImprimir = [this](Banda& b, bool& i) { rlb_07_CorrecaoBeforePrint(b, i); };
    NovoRotulo(correcao, {}, QStringLiteral("CORREÇÕES"), 4, 3, 200, 14, Fonte(9, true));
}

// ---------------------------------------------------------------- report events

void TfrmMDFeDAEventoRLRetrato::rlEventoBeforePrint() {
    m_relatorio->setTitulo(QStringLiteral("Evento: ") +
                           FormatFloatBr(FEvento.InfEvento.nSeqEvento, QStringLiteral("000,000,000")));
    TDFeReportFortes::AjustarMargem(*m_relatorio, FComponente);
}

void TfrmMDFeDAEventoRLRetrato::rlb_01_TituloBeforePrint(Banda&, bool&) {
    Campos& c = *m_c;
    if (const TitulosEvento* t = Titulos(FEvento.InfEvento.tpEvento)) {
        c.rllLinha1->setTexto(QString::fromUtf8(t->linha1));
        c.rllLinha2->setTexto(QString::fromUtf8(t->linha2));
        c.rllLinha3->setTexto(QString::fromUtf8(t->linha3));
    }
}

void TfrmMDFeDAEventoRLRetrato::rlb_02_DocumentoBeforePrint(Banda&, bool& imprimir) {
    imprimir = FMDFe != nullptr;
    if (!FMDFe)
        return;
    Campos& c = *m_c;
    const TIde& ide = FMDFe->Ide;
    c.rllModelo->setTexto(ide.mod);
    c.rllSerie->setTexto(QString::number(ide.serie));
    c.rllNumMDFe->setTexto(FormatFloatBr(ide.nMDF, QStringLiteral("000,000,000")));
    c.rllEmissao->setTexto(FormatDateTimeBr(ide.dhEmi));
    const QString chave = Chave(*FMDFe);
    c.rllChave->setTexto(FormatarChaveAcesso(chave));
    c.RLBarcode1->setDados(chave);
}

void TfrmMDFeDAEventoRLRetrato::rlb_03_EmitenteBeforePrint(Banda&, bool& imprimir) {
    imprimir = FMDFe != nullptr;
    if (!FMDFe)
        return;
    Campos& c = *m_c;
    const Temit& e = FMDFe->Emit;
    const TenderEmit& end = e.enderEmit;
    c.rllRazaoEmitente->setTexto(e.xNome);
    c.rllCNPJEmitente->setTexto(danfe::FormatarCNPJouCPF(e.CNPJCPF));
    c.rllEnderecoEmitente->setTexto(transporte::RuaENumero(*c.rllEnderecoEmitente, end.xLgr, end.nro));
    c.rllBairroEmitente->setTexto(end.xBairro);
    c.rllCEPEmitente->setTexto(transporte::Cep(end.CEP));
    c.rllMunEmitente->setTexto(transporte::MunicipioEUF(*c.rllMunEmitente, end.xMun, end.UF));
    c.rllFoneEmitente->setTexto(danfe::FormatarFone(end.fone));
    c.rllInscEstEmitente->setTexto(e.IE);
}

void TfrmMDFeDAEventoRLRetrato::rlb_04_TomadorBeforePrint(Banda&, bool& imprimir) {
    imprimir = false;
}

void TfrmMDFeDAEventoRLRetrato::rlb_05_EventoBeforePrint(Banda&, bool&) {
    Campos& c = *m_c;
    const TInfEvento& ev = FEvento.InfEvento;
    const TRetInfEvento& ret = FEvento.RetInfEvento;
    const TitulosEvento* t = Titulos(ev.tpEvento);
    c.rllTituloEvento->setTexto(t ? QString::fromUtf8(t->tituloEvento) : kLinha1Padrao);
    c.rllOrgao->setTexto(QString::number(ev.ObterCOrgao()));
    c.rllTipoAmbiente->setTexto(ev.tpAmb == TMcTipoAmbiente::taProducao
                                    ? QStringLiteral("PRODUÇÃO")
                                    : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    c.rllEmissaoEvento->setTexto(FormatDateTimeBr(ev.dhEvento));
    c.rllTipoEvento->setTexto(ev.ObterTipoEventoTexto());
    c.rllDescricaoEvento->setTexto(ev.ObterDescEvento());
    c.rllSeqEvento->setTexto(QString::number(ev.nSeqEvento));
    c.rllStatus->setTexto(QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo);
    c.rllProtocolo->setTexto(ret.nProt + u' ' + FormatDateTimeBr(RegistroNoFusoDoEvento()));
}

void TfrmMDFeDAEventoRLRetrato::rlb_06_DescricaoBeforePrint(Banda&, bool& imprimir) {
    Campos& c = *m_c;
    const TInfEvento& ev = FEvento.InfEvento;
    const bool conhecido = Titulos(ev.tpEvento) != nullptr;
    const bool homologacao = ev.tpAmb == TMcTipoAmbiente::taHomologacao;
    imprimir = conhecido || homologacao;

    c.rllMsgTeste->setVisivel(homologacao);
    c.rllMsgTeste->setTexto(homologacao ? QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")
                                        : QString());
    c.rlmDescricao->setVisivel(conhecido);
    const TDetEvento& d = ev.detEvento;
    QStringList l;
    switch (ev.tpEvento) {
    case E::teCancelamento:
        l << QStringLiteral("Protocolo do MDFe Cancelado: ") + d.nProt
          << QStringLiteral("Motivo do Cancelamento     : ") + d.xJust;
        break;
    case E::teEncerramento:
        l << QStringLiteral("Protocolo do MDFe Encerrado: ") + d.nProt
          << QStringLiteral("Data do Encerramento       : ") +
                 FormatarDataHora(d.dtEnc, QStringLiteral("dd/MM/yyyy"))
          << QStringLiteral("Código da UF               : ") + QString::number(d.cUF)
          << QStringLiteral("Código do Município        : ") + QString::number(d.cMun);
        break;
    case E::teInclusaoCondutor:
        l << QStringLiteral("Dados do Motorista") << QStringLiteral("CPF : ") + d.CPF
          << QStringLiteral("Nome: ") + d.xNome;
        break;
    case E::teInclusaoDFe:
        l << QStringLiteral("Chaves das NF-e - Local de Carregamento: ") + d.xMunCarrega;
        for (int i = 0; i < d.infDoc.Count(); ++i)
            l << d.infDoc.Items(i)->chNFe + QStringLiteral(" - ") + d.infDoc.Items(i)->xMunDescarga;
        break;
    case E::tePagamentoOperacao:
        l << QStringLiteral("Protocolo do MDFe Pago: ") + d.nProt;
        break;
    case E::teConfirmaServMDFe:
        l << QStringLiteral("Protocolo de Confirmação do Serviço: ") + d.nProt;
        break;
    case E::teAlteracaoPagtoServMDFe:
        l << QStringLiteral("Protocolo de Alteração do MDFe Pago: ") + d.nProt;
        break;
    default:
        break;
    }
    const transporte::Repartido r =
        transporte::Repartir(*c.rlmDescricao, l.join(u'\n'), c.rlmDescricao->altura());
    c.rlmDescricao->setTexto(r.aqui);
    m_restoDescricao = r.resto;
}

void TfrmMDFeDAEventoRLRetrato::rlb_11_ContinuacaoDescricaoBeforePrint(Banda&, bool& imprimir) {
    imprimir = !m_restoDescricao.isEmpty();
    m_c->rlmContinuacaoDescricao->setTexto(m_restoDescricao);
}

void TfrmMDFeDAEventoRLRetrato::rlb_07_CorrecaoBeforePrint(Banda&, bool& imprimir) {
    imprimir = false;
}

void TfrmMDFeDAEventoRLRetrato::rlb_08_HeaderItensBeforePrint(Banda&, bool&) {}

void TfrmMDFeDAEventoRLRetrato::rlb_09_ItensBeforePrint(Banda& banda, bool& imprimir) {
    banda.setVisivel(true);
    imprimir = true;
}

void TfrmMDFeDAEventoRLRetrato::rlb_10_SistemaBeforePrint(Banda&, bool&) {
    m_c->rllblSistema->setTexto(FComponente.Sistema + QStringLiteral(" - ") + FComponente.Usuario);
}

} // namespace mdfe
