#include "sales/relatorios/UnitReportRelat.h"

#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "database/schema/ProdutoSQL.h"
#include "platform/report/Secao.h"

#include <algorithm>

using namespace relatorio;
using namespace kdrel;

namespace {

const QString kErroVendas = QStringLiteral("Erro ao gerar relatório de vendas!");
const QString kErroResumo = QStringLiteral("Erro ao gerar relatório de resumo dos itens!");

// Runs a statement into a layout's Buf in the shared transaction. With a message a failure rolls back
// and raises it with the database's text; without one the database's error goes up as it is.
void ExecutarConsulta(const QString& sql, const QString& mensagem,
                      const std::function<void(TSQLQuery&)>& parametros, TMemDataset& destino) {
    auto passo = [&] {
        TSQLQuery& q = *DataModulo->Consulta;
        q.Close();
        q.SetSQL(sql);
        parametros(q);
        q.Open();
        q.CopiarPara(destino);
        q.Close();
    };
    if (!mensagem.isEmpty()) {
        EmOperacao(*DataModulo->Transacao, mensagem, TFimTransacao::Manter, passo);
        return;
    }
    TGuardaTransacao guarda(*DataModulo->Transacao);
    passo();
    guarda.Manter();
}

// :INICIO, :FIM and, above 0, :ID_CLIENTE.
std::function<void(TSQLQuery&)> Periodo(TDateTime inicio, TDateTime fim, int idCliente = 0) {
    return [=](TSQLQuery& q) {
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(inicio);
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(fim);
        if (idCliente > 0)
            q.ParamByName(QStringLiteral("ID_CLIENTE")).SetAsInteger(idCliente);
    };
}

const QString kJuncoesVendas = QStringLiteral(
    " FROM VVENDAS V LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID LEFT JOIN USUARIOS U ON V.ID_USUARIO = U.ID "
    "LEFT JOIN VENDEDORES VR ON V.ID_VENDEDOR = VR.ID LEFT JOIN VENDA_ITENS I ON V.ID = I.ID_VENDA LEFT JOIN "
    "PRODUTOS P ON I.ID_PRODUTO = P.ID WHERE (V.DATA BETWEEN :INICIO AND :FIM) AND V.ATIVO = TRUE");

QString FiltroCliente(int idCliente, const char* campo) {
    return idCliente > 0 ? QStringLiteral(" AND %1 = :ID_CLIENTE").arg(QLatin1String(campo)) : QString();
}

CampoDados* CampoRotulado(Banda* b, const char* campo, const QString& prefixo, double x, double y, double w) {
    auto* c = b->adicionar<CampoDados>(QStringLiteral("RLDBText") + QString::fromLatin1(campo));
    c->setCampo(QString::fromLatin1(campo));
    c->setPrefixo(prefixo);
    c->setGeometria(x, y, w, 14);
    return c;
}

// Sums placed one a line at the right edge.
void SomasEmLinhas(Banda* b, double w, const QList<TSomaLayout>& somas, double y0 = 4) {
    double y = y0;
    for (const TSomaLayout& s : somas) {
        Soma(b, QString::fromLatin1(s.campo), s.prefixo, w - 360, y, 360, QString::fromLatin1(s.mascara),
             QStringLiteral("RLDBResult") + QString::fromLatin1(s.campo));
        y += 17;
    }
}

// Sums on one line, each ending at its column's right edge.
void SomasSobColunas(Banda* b, double w, const QList<TColuna>& colunas, const QList<TSomaLayout>& somas,
                     double y = 3) {
    for (const TSomaLayout& s : somas) {
        // Each sum keeps to its column, its type shrinking for a long total, clear of its neighbours'.
        const double direita = EsquerdaColuna(w, colunas, s.campo) + LarguraColuna(w, colunas, s.campo) - 4;
        const double largura = LarguraColuna(w, colunas, s.campo) - 4;
        Soma(b, QString::fromLatin1(s.campo), s.prefixo, direita - largura, y, largura,
             QString::fromLatin1(s.mascara));
    }
}

} // namespace

QList<TColuna> ColunasItensVenda(bool lucro) {
    if (lucro)
        return {{"Código", "CPROD", 0.10},
                {"Descrição", "DESCR", 0.26},
                {"Custo", "CUSTO", 0.09, kMoeda},
                {"Lucro", "LUCRO", 0.09, kMoeda},
                {"Valor", "VALOR", 0.10, kMoeda},
                {"Qtd", "QTD", 0.11, kQtd4},
                {"Desconto", "DESCONTO", 0.11, kMoeda},
                {"Total", "TOTAL", 0.14, kMoeda}};
    return {{"Código", "CPROD", 0.12},
            {"Descrição", "DESCR", 0.36},
            {"Valor", "VALOR", 0.12, kMoeda},
            {"Qtd", "QTD", 0.12, kQtd4},
            {"Desconto", "DESCONTO", 0.12, kMoeda},
            {"Total", "TOTAL", 0.16, kMoeda}};
}

void MontarVendasAgrupadas(Relatorio& r, const TOpcoesVendasAgrupadas& o) {
    const double w = PrepararRelatorio(r, o.titulo);
    Grupo* g = r.adicionarGrupo(QStringLiteral("ID_VENDA"), QStringLiteral("RLGroupVenda"));
    Banda* cab = g->adicionarCabecalho(36, QStringLiteral("RLBandCabecalhoVenda"));
    cab->bordas().topo = true;
    CamposVenda(cab, w);
    Cabecalhos(g->adicionarCabecalho(18, QStringLiteral("RLBandCabecalhoItens")), w, o.colunas);
    Detalhe(&r, w, o.colunas, QStringLiteral("RLBandItens"));
    SomasSobColunas(g->adicionarRodape(22, QStringLiteral("RLBandTotalVenda")), w, o.colunas, o.grupo);
    Banda* resumo =
        r.adicionarBanda(TipoBanda::Resumo, 8 + 17 * o.resumo.size(), QStringLiteral("RLBandTotais"));
    resumo->bordas().topo = true;
    SomasEmLinhas(resumo, w, o.resumo);
}

// ---------------------------------------------------------------- 01: sales per client

TFormReportRelat01::TFormReportRelat01() {
    MontarVendasAgrupadas(RLReportRelat01, {QStringLiteral("Vendas"),
                                            ColunasItensVenda(false),
                                            {{"TOTAL", QStringLiteral("Total dos Itens: R$ ")}},
                                            {{"TOTAL", QStringLiteral("Total das Vendas: R$ ")},
                                             {"QTD", QStringLiteral("Total das Quantidades:  "), kQtd3}}});
    RLReportRelat01.setFonteDados(&m_fonte);
    RLReportRelat01.antesImprimirRelatorio = [this](Relatorio&, bool&) { Consultar(); };
}

void TFormReportRelat01::Consultar() {
    ExecutarConsulta(
        QStringLiteral("SELECT V.ID ID_VENDA, V.DATA, V.HORA, C.RAZAO, U.NOME USUARIO, VR.NOME VENDEDOR, "
                       "V.NCAIXA, P.CPROD, I.DESCR, I.VALOR, I.QTD, I.DESCONTO, CAST(I.TOTAL AS "
                       "NUMERIC(15,4)) TOTAL") +
            kJuncoesVendas + FiltroCliente(IDCliente, "V.ID_CLIENTE"),
        kErroVendas, Periodo(DataInicio, DataFim, IDCliente), Buf);
}

// ---------------------------------------------------------------- 04: sales per client with profit

TFormReportRelat04::TFormReportRelat04() {
    MontarVendasAgrupadas(RLReportRelat04,
                          {QStringLiteral("Vendas"),
                           ColunasItensVenda(true),
                           {{"LUCRO", QStringLiteral("R$ ")}, {"TOTAL", QStringLiteral("R$ ")}},
                           {{"TOTAL", QStringLiteral("Soma das vendas: R$ ")},
                            {"QTD", QStringLiteral("Soma das quantidades: R$ "), kQtd3},
                            {"LUCRO", QStringLiteral("Soma da média de lucro: R$ ")}}});
    RLReportRelat04.setFonteDados(&m_fonte);
    RLReportRelat04.antesImprimirRelatorio = [this](Relatorio&, bool&) { Consultar(); };
}

void TFormReportRelat04::Consultar() {
    ExecutarConsulta(
        QStringLiteral(
            "SELECT V.ID ID_VENDA, V.DATA, V.HORA, C.RAZAO, U.NOME USUARIO, VR.NOME VENDEDOR, V.NCAIXA, "
            "P.CPROD, I.DESCR, P.CUSTO, CAST(COALESCE(I.VALOR - P.CUSTO,0) AS NUMERIC(15,4)) LUCRO, "
            "I.VALOR, I.QTD, I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) TOTAL") +
            kJuncoesVendas + FiltroCliente(IDCliente, "V.ID_CLIENTE"),
        kErroVendas, Periodo(DataInicio, DataFim, IDCliente), Buf);
}

// ---------------------------------------------------------------- 02: purchase list

TFormReportRelat02::TFormReportRelat02() {
    Relatorio& r = RLReportRelat02;
    const double w = PrepararRelatorio(r, QStringLiteral("Lista de Compras"));
    const QList<TColuna> colunas = {{"Código", "CPROD", 0.13},        {"Descrição", "XPROD", 0.33},
                                    {"Custo", "CUSTO", 0.09, kMoeda}, {"Margem", "LUCRO", 0.09, kMoeda},
                                    {"Valor", "VENDA", 0.09, kMoeda}, {"Estoque", "ESTOQUE", 0.13, kQtd3},
                                    {"Mínimo", "MINIMO", 0.14, kQtd3}};
    Grupo* g = r.adicionarGrupo(QStringLiteral("RAZAO"), QStringLiteral("RLGroupFornecedor"));
    Banda* cab = g->adicionarCabecalho(20, QStringLiteral("RLBandFornecedor"));
    cab->bordas().topo = true;
    NovoRotulo(cab, QStringLiteral("CNPJ"), 0, 3, 40, 8, true);
    auto* cnpj = CampoRotulado(cab, "CNPJ", QString(), 42, 3, 140);
    // RLDBTextCNPJBeforePrint: a supplier's document prints formatted; none stays empty.
    cnpj->antesImprimir = [](Controle&, QString& texto, bool&) {
        if (!texto.trimmed().isEmpty())
            texto = TKdBase::FormatarCNPJ_CPF(texto);
    };
    NovoRotulo(cab, QStringLiteral("Fornecedor"), 200, 3, 70, 8, true);
    // A long name takes the lines it needs; the heads follow in a band of their own.
    auto* razao = CampoRotulado(cab, "RAZAO", QString(), 272, 3, w - 272);
    razao->setQuebraAutomatica(true);
    razao->setCresce(true);
    Cabecalhos(g->adicionarCabecalho(18, QStringLiteral("RLBandFornecedorItens")), w, colunas);
    Detalhe(&r, w, colunas, QStringLiteral("RLBandDetailItens"));
    r.setFonteDados(&m_fonte);
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { Consultar(); };
}

void TFormReportRelat02::Consultar() {
    ExecutarConsulta(
        QStringLiteral("SELECT F.CNPJ, F.RAZAO, P.CPROD, P.XPROD, P.CUSTO, P.LUCRO, P.VENDA, P.ESTOQUE, "
                       "P.MINIMO FROM PRODUTOS P LEFT JOIN FORNECEDORES F ON P.ID_FORNECEDOR = F.ID "
                       "WHERE P.ESTOQUE <= P.MINIMO AND P.ATIVO = TRUE ORDER BY F.RAZAO, P.XPROD"),
        QString(), [](TSQLQuery&) {}, Buf);
}

// ---------------------------------------------------------------- 03: item summary

TFormReportRelat03::TFormReportRelat03() {
    Relatorio& r = RLReportRelat03;
    const double w = PrepararRelatorio(r, QStringLiteral("Resumo dos Itens"));
    const QList<TColuna> colunas = {{"Código", "CPROD", 0.16},
                                    {"Descrição", "DESCR", 0.50},
                                    {"QTD", "QTD", 0.16, kQtd3},
                                    {"Total", "TOTAL", 0.18, kMoeda}};
    Banda* cab = r.adicionarBanda(TipoBanda::CabecalhoColuna, 56, QStringLiteral("RLBandCabecalho"));
    RLLabelPeriodo = NovoRotulo(cab, QString(), 0, 2, w, 9, true, QStringLiteral("RLLabelPeriodo"));
    RLLabelCliente = NovoRotulo(cab, QString(), 0, 19, w, 9, false, QStringLiteral("RLLabelCliente"));
    Cabecalhos(cab, w, colunas, 39);
    Detalhe(&r, w, colunas, QStringLiteral("RLBandDetail"));
    Banda* resumo = r.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("RLBandTotais"));
    resumo->bordas().topo = true;
    SomasSobColunas(resumo, w, colunas, {{"QTD", QString(), kQtd3}, {"TOTAL", QStringLiteral("R$ ")}});
    r.setFonteDados(&m_fonte);
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { Consultar(); };
}

void TFormReportRelat03::Consultar() {
    const QString cliente = FiltroCliente(IDCliente, "C2.ID");
    const QString subSoma = QStringLiteral(
        "FROM VENDA_ITENS I2 LEFT JOIN VENDAS V2 ON I2.ID_VENDA = V2.ID LEFT JOIN CLIENTES C2 ON "
        "V2.ID_CLIENTE = "
        "C2.ID WHERE I2.ID_PRODUTO = P.ID AND V2.ATIVO = TRUE AND (V2.DATA BETWEEN :INICIO AND :FIM)");
    const QString sql =
        QStringLiteral("SELECT P.ID, P.CPROD, I.DESCR, CAST((SELECT COALESCE(SUM(I2.QTD),0) ") + subSoma +
        cliente + QStringLiteral(") AS NUMERIC(15,4)) QTD, CAST((SELECT COALESCE(SUM(I2.TOTAL),0) ") +
        subSoma + cliente +
        QStringLiteral(
            ") AS NUMERIC(15,4)) TOTAL FROM VENDAS V LEFT JOIN VENDA_ITENS I ON V.ID = I.ID_VENDA LEFT "
            "JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID WHERE "
            "(V.DATA BETWEEN :INICIO AND :FIM) AND V.ATIVO = TRUE") +
        FiltroCliente(IDCliente, "C.ID") + QStringLiteral(" GROUP BY 1, 2, 3");
    ExecutarConsulta(sql, kErroResumo, Periodo(DataInicio, DataFim, IDCliente), Buf);
    MostrarPeriodo();
}

void TFormReportRelat03::MostrarPeriodo() {
    RLLabelPeriodo->setTexto(
        QStringLiteral("Período: ") + DateToQDate(DataInicio).toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(" à ") + DateToQDate(DataFim).toString(QStringLiteral("dd/MM/yyyy")));
}

// ---------------------------------------------------------------- 05: sales per day with profit

TFormReportRelat05::TFormReportRelat05() {
    Relatorio& r = RLReportRelat05;
    const double w = PrepararRelatorio(r, QStringLiteral("Vendas por Dia"), 50);
    RLLabelCLIENTE = NovoRotulo(r.banda(QStringLiteral("RLBandTitulo")), QString(), 0, 52, w, 10, false,
                                QStringLiteral("RLLabelCLIENTE"));
    // A long client caption takes the lines it needs; the title band grows with it.
    RLLabelCLIENTE->setQuebraAutomatica(true);
    RLLabelCLIENTE->setCresce(true);
    r.banda(QStringLiteral("RLBandTitulo"))->setCresce(true);
    const QList<TColuna> colunas = {{"Código", "CPROD", 0.10},
                                    {"Descrição", "DESCR", 0.26},
                                    {"Custo", "CUSTO", 0.09, kMoeda},
                                    {"Lucro", "LUCRO", 0.09, kMoeda},
                                    {"Valor", "VALOR", 0.10, kMoeda},
                                    {"Qtd", "QTD", 0.10, kMoeda},
                                    {"Desconto", "DESCONTO", 0.11, kMoeda},
                                    {"Total", "TOTAL", 0.15, kMoeda}};
    Grupo* g = r.adicionarGrupo(QStringLiteral("DATA"), QStringLiteral("RLGroupData"));
    Banda* cab = g->adicionarCabecalho(38, QStringLiteral("RLBandData"));
    cab->bordas().topo = true;
    CampoRotulado(cab, "DATA", QStringLiteral("Data: "), 0, 3, 200)->setFonte(Fonte(9, true));
    Cabecalhos(cab, w, colunas, 21);
    Detalhe(&r, w, colunas, QStringLiteral("RLBandItens"));
    Banda* rod = g->adicionarRodape(22, QStringLiteral("RLBandTotaisData"));
    NovoRotulo(rod, QStringLiteral("Totais:"), 0, 3, 80, 8, true);
    QList<TSomaLayout> somas;
    for (const char* c : {"CUSTO", "LUCRO", "VALOR", "QTD", "DESCONTO", "TOTAL"})
        somas.append({c, QString()});
    for (const TSomaLayout& s : somas) {
        const double x = EsquerdaColuna(w, colunas, s.campo);
        Soma(rod, QString::fromLatin1(s.campo), QString(), x, 3, LarguraColuna(w, colunas, s.campo) - 4);
    }
    Banda* resumo = r.adicionarBanda(TipoBanda::Resumo, 110, QStringLiteral("RLBandTotais"));
    resumo->bordas().topo = true;
    SomasEmLinhas(resumo, w,
                  {{"CUSTO", QStringLiteral("Total dos Custos: R$ ")},
                   {"LUCRO", QStringLiteral("Total dos Lucros: R$ ")},
                   {"VALOR", QStringLiteral("Total dos Valores: R$ ")},
                   {"QTD", QStringLiteral("Total das Quantidades: R$ ")},
                   {"DESCONTO", QStringLiteral("Total dos Descontos: R$ ")},
                   {"TOTAL", QStringLiteral("Total Geral: R$ ")}});
    r.setFonteDados(&m_fonte);
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { Consultar(); };
}

void TFormReportRelat05::Consultar() {
    ExecutarConsulta(
        QStringLiteral("SELECT V.DATA, P.CPROD, VI.DESCR, P.CUSTO, CAST(COALESCE(VI.VALOR - P.CUSTO,0) AS "
                       "NUMERIC(15,4)) LUCRO, VI.VALOR, VI.QTD, VI.DESCONTO, CAST(VI.TOTAL AS "
                       "NUMERIC(15,4)) TOTAL FROM VENDAS V LEFT JOIN VENDA_ITENS VI ON V.ID = "
                       "VI.ID_VENDA LEFT JOIN PRODUTOS P ON VI.ID_PRODUTO = P.ID WHERE (V.DATA BETWEEN "
                       ":INICIO AND :FIM) AND V.ATIVO = TRUE") +
            FiltroCliente(IDCliente, "V.ID_CLIENTE") + QStringLiteral(" ORDER BY V.DATA"),
        kErroVendas, Periodo(DataInicio, DataFim, IDCliente), Buf);
    MostrarCliente();
}

void TFormReportRelat05::MostrarCliente() {
    // With a client its caption goes under the title, in a taller title band.
    Banda* titulo = RLReportRelat05.banda(QStringLiteral("RLBandTitulo"));
    const bool comCliente = IDCliente > 0;
    RLLabelCLIENTE->setTexto(comCliente ? Cliente : QString());
    RLLabelCLIENTE->setVisivel(comCliente);
    titulo->setAltura(comCliente ? 90 : 50);
}

// ---------------------------------------------------------------- 06: sums per CFOP

TFormReportRelat06::TFormReportRelat06() {
    Relatorio& r = RLReportRelat06;
    const double w = PrepararRelatorio(r, QStringLiteral("SOMAS POR CFOP"));
    const QList<TColuna> colunas = {{"CFOP", "CFOP", 0.5}, {"Total", "TOTAL", 0.5, kMoeda}};
    Cabecalhos(r.adicionarBanda(TipoBanda::CabecalhoColuna, 18, QStringLiteral("RLBandCabecalho")), w,
               colunas);
    Detalhe(&r, w, colunas, QStringLiteral("RLBandTotais"));
    Banda* resumo = r.adicionarBanda(TipoBanda::Resumo, 24, QStringLiteral("RLBandResumo"));
    resumo->bordas().topo = true;
    NovoRotulo(resumo, QStringLiteral("Total"), 0, 3, 100, 8, true);
    SomasSobColunas(resumo, w, colunas, {{"TOTAL", QString()}});
    r.setFonteDados(&m_fonte);
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { Consultar(); };
}

void TFormReportRelat06::Consultar() {
    // Charges left empty on an item count as zero, so the item still counts in its CFOP's sum.
    // The sum of the exact item values, to 4 places, without the engine's overflow of an 8-place product.
    ExecutarConsulta(
        QStringLiteral(
            "SELECT NI.CFOP, CAST((SELECT %1 FROM NF_ITENS I LEFT JOIN NF N ON I.ID_NF = N.ID WHERE I.CFOP = "
            "NI.CFOP AND N.CSTAT = 100 AND (N.DATA_SAI_ENT BETWEEN :INICIO AND :FIM)) AS NUMERIC(15,4)) "
            "TOTAL "
            "FROM NF LEFT JOIN NF_ITENS NI ON NF.ID = NI.ID_NF WHERE (NF.DATA_SAI_ENT BETWEEN :INICIO AND "
            ":FIM) "
            "AND NF.CSTAT = 100 GROUP BY NI.CFOP")
            .arg(esquema::SomaDeProdutosArredondada(
                QStringLiteral("I.QCOM"), QStringLiteral("I.VUNCOM"),
                QStringLiteral(" + COALESCE(I.VFRETE,0) + COALESCE(I.VSEG,0) + COALESCE(I.VOUTRO,0) - "
                               "COALESCE(I.VDESC,0)"),
                4)),
        QString(), Periodo(DataInicio, DataFim), Buf);
}
