#include "sales/relatorios/UnitReportVendas.h"

#include "app/base/KdBase.h"
#include "platform/report/Formatacao.h"
#include "platform/report/Secao.h"
#include "platform/util/DocumentosBR.h"
#include "sales/relatorios/UnitReportRelat.h"

using namespace relatorio;
using namespace kdrel;

namespace {

// A list over its own dataset inside a report: a caption and the heads, the rows, and a sum.
SubDetalhe* Lista(Relatorio& r, const FonteDados* dados, const QString& nome, const QString& titulo, double w,
                  const QList<TColuna>& colunas, const QString& detalhe, const char* campoSoma,
                  const QString& prefixo) {
    SubDetalhe* s = r.adicionarSubDetalhe(nome);
    s->setFonteDados(dados);
    Banda* cab = s->adicionarBanda(TipoBanda::CabecalhoColuna, 38, QStringLiteral("RLBandCabecalho") + nome);
    NovoRotulo(cab, titulo, 0, 4, w, 10, true, QStringLiteral("RLLabel") + nome);
    Cabecalhos(cab, w, colunas, 22);
    Detalhe(s, w, colunas, detalhe);
    Banda* resumo = s->adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("RLBandTotal") + nome);
    resumo->bordas().topo = true;
    Soma(resumo, QString::fromLatin1(campoSoma), prefixo, w - 300, 4, 300);
    return s;
}

} // namespace

// ---------------------------------------------------------------- sales list

TFormReportVendas::TFormReportVendas() {
    Relatorio& r = RLReportVendas;
    const double w = PrepararRelatorio(r, QStringLiteral("VENDAS"));
    const QList<TColuna> colunas = {{"Data", "DATA", 0.12},           {"Hora", "HORA", 0.10},
                                    {"Tipo", "TIPO", 0.14},           {"Cliente", "RAZAO", 0.40},
                                    {"Valor", "VALOR", 0.12, kMoeda}, {"Troco", "TROCO", 0.12, kMoeda}};
    Cabecalhos(r.adicionarBanda(TipoBanda::CabecalhoColuna, 18, QStringLiteral("RLBandCabecalho")), w,
               colunas);
    Detalhe(&r, w, colunas, QStringLiteral("RLBandDados"));
    Banda* resumo = r.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("RLBandTotal"));
    resumo->bordas().topo = true;
    Soma(resumo, QStringLiteral("VALOR"), QStringLiteral("Total: R$ "), w - 300, 4, 300);
    r.setFonteDados(&m_fonte);
}

// ---------------------------------------------------------------- detailed sales of a period

TFormReportVendasDetalhadas::TFormReportVendasDetalhadas() {
    MontarVendasAgrupadas(RLReportVendasDetalhadas, {QStringLiteral("Vendas"),
                                                     ColunasItensVenda(false),
                                                     {{"TOTAL", QStringLiteral("Total dos Itens: R$ ")}},
                                                     {{"TOTAL", QStringLiteral("Total das Vendas: R$ ")}}});
    RLReportVendasDetalhadas.setFonteDados(&m_fonte);
}

// ---------------------------------------------------------------- one sale in detail

TFormReportVendaDetalhada::TFormReportVendaDetalhada(bool comCliente) {
    Relatorio& r = RLReportVendaDetalhada;
    const double w = PrepararRelatorio(r, QStringLiteral("Venda Detalhada"), comCliente ? 84 : 26);
    m_cabecalho = r.banda(QStringLiteral("RLBandTitulo"));
    m_cabecalho->setCresce(true);
    // The shop's name takes the title's place.
    r.controle<Rotulo>(QStringLiteral("RLLabelTitulo"))->setVisivel(false);
    // Each value takes the lines it needs and pushes down what follows: the shop's name and the client's
    // details one under the other (beside the logo's room), the sale's lines in a band of their own.
    const auto valor = [this](Rotulo* rotulo, const char* campo) {
        rotulo->setQuebraAutomatica(true);
        rotulo->setCresce(true);
        if (campo)
            m_campos.insert(QString::fromLatin1(campo), rotulo);
        return rotulo;
    };
    if (comCliente) {
        auto* detalhes = m_cabecalho->adicionar<Painel>(QStringLiteral("RLPanelCliente"));
        detalhes->setGeometria(110, 2, w - 110, 80);
        detalhes->setCresce(true);
        const auto linha = [&](const QString& nome, int pontos, bool negrito, const char* campo) {
            auto* rotulo = detalhes->adicionar<Rotulo>(nome);
            rotulo->setAlinhamento(Alinhamento::ClienteTopo);
            rotulo->setGeometria(0, 0, w - 110, pontos + 8);
            rotulo->setFonte(Fonte(pontos, negrito));
            return valor(rotulo, campo);
        };
        RLLabelFantasiaEmissor = linha(QStringLiteral("RLLabelFantasiaEmissor"), 14, true, nullptr);
        for (const char* campo : {"ENDERECO", "CIDADE", "DOC", "TELEFONES", "EMAIL"})
            linha(QStringLiteral("RLDBText") + QLatin1String(campo), 9, false, campo);
    } else {
        RLLabelFantasiaEmissor = valor(
            NovoRotulo(m_cabecalho, QString(), 0, 4, w, 14, true, QStringLiteral("RLLabelFantasiaEmissor")),
            nullptr);
        RLLabelFantasiaEmissor->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    }
    Banda* venda = r.adicionarBanda(TipoBanda::Titulo, 38, QStringLiteral("RLBandVenda"));
    venda->setCresce(true);
    auto linha = [&](const char* campo, double x, double y, double largura) {
        valor(NovoRotulo(venda, QString(), x, y, largura, 9, false,
                         QStringLiteral("RLDBText") + QLatin1String(campo)),
              campo);
    };
    linha("ID_VENDA", 0, 2, w * 0.25 - 4);
    linha("DATA", w * 0.25, 2, w * 0.25 - 4);
    linha("HORA", w * 0.5, 2, w * 0.25 - 4);
    linha("NCAIXA", w * 0.75, 2, w * 0.25);
    linha("RAZAO", 0, 20, w * 0.45 - 4);
    linha("USUARIO", w * 0.45, 20, w * 0.25 - 4);
    linha("VENDEDOR", w * 0.7, 20, w * 0.3);
    const QList<TColuna> itens = ColunasItensVenda(false);
    Lista(r, &m_itens, QStringLiteral("Itens"), QStringLiteral("Itens"), w, itens,
          QStringLiteral("RLBandDetailItens"), "TOTAL", QStringLiteral("Total dos Itens: R$ "));
    const QList<TColuna> pag = {{"Data", "DATA", 0.09},
                                {"Hora", "HORA", 0.08},
                                {"Forma de Pagamento", "FORMA_PAGAMENTO", 0.17},
                                {"Valor", "VALOR", 0.09, kMoeda},
                                {"Juros", "JUROS", 0.08, kMoeda},
                                {"Total", "TOTAL", 0.09, kMoeda},
                                {"Troco", "TROCO", 0.08, kMoeda},
                                {"Descrição", "DESCR", 0.20},
                                {"Bandeira", "BANDEIRA", 0.12}};
    Lista(r, &m_pag, QStringLiteral("Pagamentos"), QStringLiteral("Pagamentos"), w, pag,
          QStringLiteral("RLBandDetailPag"), "TOTAL", QStringLiteral("Total dos Pagamentos: R$ "));
    const QList<TColuna> parc = {{"Data", "DATA", 0.14},         {"Valor", "VALOR", 0.14, kMoeda},
                                 {"Pago", "PAGO", 0.14, kMoeda}, {"Restante", "RESTANTE", 0.14, kMoeda},
                                 {"Parcela", "DESCR", 0.28},     {"Vencimento", "VENCIMENTO", 0.16}};
    Lista(r, &m_parc, QStringLiteral("Parcelas"), QStringLiteral("Parcelas"), w, parc,
          QStringLiteral("RLBandDetailParc"), "RESTANTE", QStringLiteral("Total Restante: R$ "));
    // The signature line closes every page of the sale, as a column footer.
    Banda* assinatura = r.adicionarBanda(TipoBanda::RodapeColuna, 70, QStringLiteral("RLBandAssinatura"));
    auto* traco = assinatura->adicionar<Desenho>(QStringLiteral("RLDrawAssinatura"));
    traco->setGeometria(w * 0.25, 36, w * 0.5, 4);
    NovoRotulo(assinatura, QStringLiteral("ASSINATURA"), w * 0.25, 42, w * 0.5, 8, false,
               QStringLiteral("RLLabelAssinatura"))
        ->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { preencherCabecalho(); };
}

void TFormReportVendaDetalhada::preencherCabecalho() {
    const TFonteBuf venda(BufVenda);
    auto texto = [&](const char* campo) {
        return FormatarValor(venda.valor(0, QString::fromLatin1(campo)), QString());
    };
    auto por = [&](const char* campo, const QString& t) {
        if (Rotulo* r = m_campos.value(QString::fromLatin1(campo)))
            r->setTexto(t);
    };
    por("ID_VENDA", QStringLiteral("Venda nº: ") + texto("ID_VENDA"));
    por("DATA", QStringLiteral("Data: ") + texto("DATA"));
    por("HORA", QStringLiteral("Hora: ") + texto("HORA"));
    por("NCAIXA", QStringLiteral("Caixa nº: ") + texto("NCAIXA"));
    por("RAZAO", QStringLiteral("Cliente: ") + texto("RAZAO"));
    por("USUARIO", QStringLiteral("Usuário: ") + texto("USUARIO"));
    por("VENDEDOR", QStringLiteral("Vendedor:  ") + texto("VENDEDOR"));
    por("ENDERECO", QStringLiteral("Endereço: ") + texto("ENDERECO"));
    por("CIDADE", QStringLiteral("Cidade: ") + texto("CIDADE"));
    // RLDBTextDOCBeforePrint: labelled by what the document is (a CNPJ with letters or masked included);
    // none prints nothing.
    const QString doc = texto("DOC").trimmed();
    por("DOC", doc.isEmpty()
                   ? QString()
                   : util::NomeDoDocumento(doc) + QStringLiteral(": ") + TKdBase::FormatarCNPJ_CPF(doc));
    por("TELEFONES", QStringLiteral("Telefones: ") + (texto("TEL1") + u' ' + texto("TEL2")).trimmed());
    por("EMAIL", QStringLiteral("Email: ") + texto("EMAIL"));
}

TFormReportVendaDetalhada02::TFormReportVendaDetalhada02() : TFormReportVendaDetalhada(true) {
    RLImageLogo = m_cabecalho->adicionar<Imagem>(QStringLiteral("RLImageLogo"));
    RLImageLogo->setGeometria(0, 2, 100, 80);
    RLImageLogo->setProporcional(true);
    RLImageLogo->setCentralizar(true);
}

// ---------------------------------------------------------------- overdue instalments

TFormReportParcelasVencidas::TFormReportParcelasVencidas() {
    Relatorio& r = RLReportParcelasVencidas;
    const double w = PrepararRelatorio(r, QStringLiteral("Parcelas Vencidas"));
    r.setFonte(Fonte(7));
    const QList<TColuna> colunas = {{"Venda", "ID_VENDA", 0.06},
                                    {"Cliente", "NOME_CLIENTE", 0.18},
                                    {"Parcela", "DESCR", 0.10},
                                    {"Vencimento", "VENCIMENTO", 0.09},
                                    {"Valor", "VALOR", 0.08, kMoeda},
                                    {"Pago", "PAGO", 0.08, kMoeda},
                                    {"Restante", "RESTANTE", 0.08, kMoeda},
                                    {"Atrazo", "ATRAZO", 0.06},
                                    {"Multa", "MULTA", 0.08, kMoeda},
                                    {"Juros", "JUROS", 0.08, kMoeda},
                                    {"Total", "TOTAL", 0.11, kMoeda}};
    Banda* cab = r.adicionarBanda(TipoBanda::CabecalhoColuna, 18, QStringLiteral("RLBandCabecalho"));
    Cabecalhos(cab, w, colunas);
    for (const auto& c : cab->controles())
        c->setFonte(Fonte(7, true));
    Detalhe(&r, w, colunas, QStringLiteral("RLBandDados"));
    Banda* resumo = r.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("RLBandTotal"));
    resumo->bordas().topo = true;
    Soma(resumo, QStringLiteral("TOTAL"), QStringLiteral("Total Pendente: R$ "), w - 300, 4, 300);
    r.setFonteDados(&m_fonte);
}
