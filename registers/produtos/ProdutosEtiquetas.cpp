// The price-label queue (table ETIQUETAS) and the label sheet of the two A4 models.
#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/dataset/MemDataset.h"
#include "registers/produtos/ProdutosInterno.h"
#include "registers/produtos/libProdutos.h"

using namespace produtos;

void TProduto::ListarEtiquetas(TMemDataset& dados) {
    EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao carregar etiquetas!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = consulta(QStringLiteral(
            "SELECT ID, CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD FROM ETIQUETAS ORDER BY CPROD"));
        q.Open();
        copiar(q, dados);
    });
}

void TProduto::InserirEtiqueta() {
    // A label shows the price the till charges for one unit: 1,2250 is written 1,23.
    const Currency venda = ArredondarComoEscrito(VENDA), promocao = ArredondarComoEscrito(VALOR_PROMO);
    const char* recusa = nullptr;
    if (TKdBase::EstaVazio(CPROD))
        recusa = "O código do produto não pode ser vazio!";
    else if (TKdBase::EstaVazio(XPROD))
        recusa = "A descrição do produto não pode ser vazia!";
    else if (TKdBase::EstaVazio(UCOM))
        recusa = "A unidade do produto não pode ser vazia!";
    else if (venda == Currency())
        recusa = "A valor do produto não pode ser zerado!";
    else if (QTD_REG == 0)
        recusa = "A quantidade de etiquetas não pode ser zerada!";
    if (recusa) {
        TKdBase::MostrarAviso(QString::fromUtf8(recusa));
        return;
    }
    const QString cprod = cortar(CPROD, kTamanhoCPROD);
    TSQLQuery& ler = consulta(QStringLiteral("SELECT FIRST 1 ID FROM ETIQUETAS WHERE CPROD = :CPROD"));
    ler.ParamByName(QStringLiteral("CPROD")).SetAsString(cprod);
    TDataModulo::AbrirComando(ler);
    ID = ler.Eof() ? 0 : ler.FieldByName(QStringLiteral("ID")).AsInteger();
    if (ID == 0) {
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao inserir etiquetas!"), TFimTransacao::Commit, [&] {
            TSQLQuery& q = consulta(
                QStringLiteral("INSERT INTO ETIQUETAS (CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, QTD) "
                               "VALUES (:CPROD, :XPROD, :UCOM, :VENDA, :VALOR_PROMO, :QTD) RETURNING ID"));
            q.ParamByName(QStringLiteral("CPROD")).SetAsString(cprod);
            q.ParamByName(QStringLiteral("XPROD")).SetAsString(cortar(XPROD, 120));
            q.ParamByName(QStringLiteral("UCOM")).SetAsString(cortar(UCOM, 6));
            q.ParamByName(QStringLiteral("VENDA")).SetAsCurrency(venda);
            q.ParamByName(QStringLiteral("VALOR_PROMO")).SetAsCurrency(promocao);
            q.ParamByName(QStringLiteral("QTD")).SetAsInteger(QTD_REG);
            q.Open();
            ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
        });
    } else {
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao adicionar QTD de etiquetas!"),
                   TFimTransacao::Commit, [&] {
                       TSQLQuery& q = consulta(QStringLiteral(
                           "UPDATE ETIQUETAS SET QTD = COALESCE(QTD, 0) + :QTD WHERE ID = :ID"));
                       q.ParamByName(QStringLiteral("QTD")).SetAsInteger(QTD_REG);
                       q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
                       q.ExecSQL();
                   });
    }
}

void TProduto::ExcluirEtiqueta(int modo) {
    if (modo == 1) {
        const QString sql = QStringLiteral("DELETE FROM ETIQUETAS WHERE ID = :ID");
        EmOperacao(*m_dm.Transacao, QStringLiteral("Erro ao Executar comando SQL!\rComando: ") + sql,
                   TFimTransacao::Commit, [&] {
                       TSQLQuery& q = consulta(sql);
                       q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
                       q.ExecSQL();
                   });
    } else if (modo == 2) {
        m_dm.ExecutarSQL(QStringLiteral("DELETE FROM ETIQUETAS"));
        m_dm.AjustarIdentidade(QStringLiteral("ETIQUETAS"));
    }
}

void TProduto::GerarEtiquetas(TDataSet& dados, int modelo) {
    using T = TValorSQL::Tipo;
    TMemDataset folha;
    folha.DefinirCampos(std::vector<TMemDataset::TFieldDef>{{QStringLiteral("CPROD"), T::Texto, 60},
                                                            {QStringLiteral("XPROD"), T::Texto, 120},
                                                            {QStringLiteral("UCOM"), T::Texto, 6},
                                                            {QStringLiteral("VENDA"), T::Inteiro, 0},
                                                            {QStringLiteral("VALOR_PROMO"), T::Inteiro, 0}});
    for (dados.First(); !dados.Eof(); dados.Next()) {
        const std::vector<TValorSQL> linha = {dados.FieldByName(QStringLiteral("CPROD")).Valor(),
                                              dados.FieldByName(QStringLiteral("XPROD")).Valor(),
                                              dados.FieldByName(QStringLiteral("UCOM")).Valor(),
                                              dados.FieldByName(QStringLiteral("VENDA")).Valor(),
                                              dados.FieldByName(QStringLiteral("VALOR_PROMO")).Valor()};
        for (int i = dados.FieldByName(QStringLiteral("QTD")).AsInteger(); i >= 1; --i)
            folha.AdicionarRegistro(linha);
    }
    folha.First();
    if ((modelo == 0 || modelo == 20) && MostrarFolhaEtiquetas)
        MostrarFolhaEtiquetas(modelo, folha);
}
