// The note's items: listing with the running number and the item totals, insert, load, the two
// updates (the main columns with the taxable unit and quantity from the product register, and the
// other data; the first keeps the ICMS row to what the item's code carries), deletion, and the NCM and
// CEST of the last item stored.
#include "fiscal/nfe/NotaItens.h"

#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/GruposICMS.h"
#include "fiscal/nfe/LinhasDaNota.h"
#include "fiscal/nfe/NotaTributos.h"
#include "fiscal/nfe/TributosItem.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/TotalDeItem.h"
#include "platform/dataset/MemDataset.h"

namespace {
// A value of the listing as money (NULL is 0, as COALESCE makes it).
Currency moeda(const TValorSQL& v) {
    return TField(QString(), &v).AsCurrency();
}

// An amount at the 4 places the listing's NUMERIC(18,4) columns carry.
TValorSQL quatroCasas(Currency v) {
    TValorSQL r;
    r.tipo = TValorSQL::Tipo::Inteiro;
    r.escala = 4;
    r.inteiro = v.raw();
    return r;
}

int indice(const TMemDataset& d, const char* nome) {
    for (int i = 0; i < d.FieldCount(); ++i)
        if (d.Fields(i).FieldName() == QLatin1String(nome))
            return i;
    return -1;
}
} // namespace

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

// One read of the rows: each item's TOTAL and BASE and the note's sums are worked out here by the one
// money rule, exact before they are rounded (TotalComoEscrito, ProdutoComoEscrito), so no quantity or
// price the columns hold makes the engine's 8-place product overflow, and no row is read twice.
void fiscal::TNotaItens::ListarItens(TMemDataset& dados) {
    Currency vprod, vdesc, vfrete, vseg, voutro;
    executar(m_f, QStringLiteral("Erro ao listar itens da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) NITEM, CPROD, CSOSN_CST, CEAN, CBARRA, XPROD, NCM, "
            "CEST, CFOP, UCOM, QCOM, VUNCOM, VDESC, CAST(NULL AS NUMERIC(18,4)) TOTAL, CAST(NULL AS "
            "NUMERIC(18,4)) BASE, QTRIB, VFRETE, VSEG, VOUTRO FROM NF_ITENS WHERE ID_NF = :ID_NF ORDER BY "
            "ID"));
        p(q, "ID_NF").SetAsInteger(m_f.ID_NF);
        q.Open();
        q.CopiarPara(dados);
        const int iQCOM = indice(dados, "QCOM"), iVUNCOM = indice(dados, "VUNCOM"),
                  iVDESC = indice(dados, "VDESC"), iTOTAL = indice(dados, "TOTAL"),
                  iBASE = indice(dados, "BASE"), iVFRETE = indice(dados, "VFRETE"),
                  iVSEG = indice(dados, "VSEG"), iVOUTRO = indice(dados, "VOUTRO");
        for (int l = 0; l < dados.RecordCount(); ++l) {
            const Currency desconto = moeda(dados.Valor(l, iVDESC)), frete = moeda(dados.Valor(l, iVFRETE)),
                           seguro = moeda(dados.Valor(l, iVSEG)), outros = moeda(dados.Valor(l, iVOUTRO));
            // Each item rounded on its own, as the listing shows it.
            vdesc += ArredondarComoEscrito(desconto);
            vfrete += ArredondarComoEscrito(frete);
            vseg += ArredondarComoEscrito(seguro);
            voutro += ArredondarComoEscrito(outros);
            const TValorSQL& qcom = dados.Valor(l, iQCOM);
            const TValorSQL& vuncom = dados.Valor(l, iVUNCOM);
            // A row without its quantity or price has no product, as the engine's NULL gives none.
            if (qcom.tipo == TValorSQL::Tipo::Nulo || vuncom.tipo == TValorSQL::Tipo::Nulo)
                continue;
            const Currency qtd = moeda(qcom), valor = moeda(vuncom);
            vprod += ProdutoComoEscrito(qtd, valor);
            dados.SetValor(l, iTOTAL, quatroCasas(TotalComoEscrito(valor, qtd, desconto)));
            dados.SetValor(l, iBASE,
                           quatroCasas(TotalComoEscrito(valor, qtd, desconto - frete - seguro - outros)));
        }
    });
    if (!dados.Locate(QStringLiteral("ID"), QString::number(m_f.ID)))
        dados.First();
    m_f.TotalVPROD = vprod;
    m_f.TotalVDESC = vdesc;
    m_f.TotalVFRETE = vfrete;
    m_f.TotalVSEG = vseg;
    m_f.TotalVOUTRO = voutro;
}

int fiscal::TNotaItens::InserirItem(int idNF, const TItemNota& item) {
    ExigirTotalDeItem(item.XPROD, item.VUNCOM, item.QCOM, item.VDESC);
    return executar(m_f, QStringLiteral("Erro ao inserir item!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "INSERT INTO NF_ITENS (ID_NF, CPROD, CSOSN_CST, CEAN, CBARRA, XPROD, NCM, CEST, CBENEF, CFOP, "
            "UCOM, "
            "QCOM, VUNCOM, CEANTRIB, CBARRATRIB, UTRIB, QTRIB, VFRETE, VSEG, VDESC, VOUTRO, INDTOT, ORIG, "
            "INFADPROD) VALUES (:ID_NF, :CPROD, :CSOSN_CST, :CEAN, :CBARRA, :XPROD, :NCM, :CEST, :CBENEF, "
            ":CFOP, :UCOM, :QCOM, :VUNCOM, :CEANTRIB, :CBARRATRIB, :UTRIB, :QTRIB, :VFRETE, :VSEG, :VDESC, "
            ":VOUTRO, :INDTOT, :ORIG, :INFADPROD) RETURNING ID"));
        p(q, "ID_NF").SetAsInteger(idNF);
        const std::pair<const char*, const QString*> textos[] = {{"CPROD", &item.CPROD},
                                                                 {"CEAN", &item.CEAN},
                                                                 {"CBARRA", &item.CBARRA},
                                                                 {"XPROD", &item.XPROD},
                                                                 {"NCM", &item.NCM},
                                                                 {"CEST", &item.CEST},
                                                                 {"CBENEF", &item.CBENEF},
                                                                 {"CFOP", &item.CFOP},
                                                                 {"UCOM", &item.UCOM},
                                                                 {"CEANTRIB", &item.CEANTRIB},
                                                                 {"CBARRATRIB", &item.CBARRATRIB},
                                                                 {"UTRIB", &item.UTRIB},
                                                                 {"INFADPROD", &item.INFADPROD}};
        for (const auto& [nome, valor] : textos)
            p(q, nome).SetAsString(aparar(*valor));
        const std::pair<const char*, Currency> valores[] = {
            {"QCOM", item.QCOM}, {"VUNCOM", item.VUNCOM}, {"QTRIB", item.QTRIB},  {"VFRETE", item.VFRETE},
            {"VSEG", item.VSEG}, {"VDESC", item.VDESC},   {"VOUTRO", item.VOUTRO}};
        for (const auto& [nome, valor] : valores)
            p(q, nome).SetAsCurrency(valor);
        p(q, "CSOSN_CST").SetAsInteger(item.CSOSN_CST);
        p(q, "INDTOT").SetAsInteger(item.INDTOT);
        p(q, "ORIG").SetAsInteger(item.ORIG);
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

namespace {

// The columns of an item row (NF_ITENS with the IBPT shares of its NCM) into the item; gives its note.
int lerItem(fiscal::TItemNota& f, const TDataSet& q) {
    auto campo = [&](const char* nome) -> const TField& { return q.FieldByName(QString::fromLatin1(nome)); };
    const int idNF = campo("ID_NF").AsInteger();
    f.CPROD = campo("CPROD").AsString();
    f.CSOSN_CST = campo("CSOSN_CST").AsInteger();
    f.CEAN = campo("CEAN").AsString();
    f.CBARRA = campo("CBARRA").AsString();
    f.XPROD = campo("XPROD").AsString();
    f.NCM = campo("NCM").AsString();
    f.CEST = campo("CEST").AsString();
    f.CBENEF = campo("CBENEF").AsString();
    f.CFOP = campo("CFOP").AsString();
    f.UCOM = campo("UCOM").AsString();
    f.QCOM = campo("QCOM").AsCurrency();
    f.VUNCOM = campo("VUNCOM").AsCurrency();
    f.CEANTRIB = campo("CEANTRIB").AsString();
    f.CBARRATRIB = campo("CBARRATRIB").AsString();
    f.UTRIB = campo("UTRIB").AsString();
    f.QTRIB = campo("QTRIB").AsCurrency();
    f.VFRETE = campo("VFRETE").AsCurrency();
    f.VSEG = campo("VSEG").AsCurrency();
    f.VDESC = campo("VDESC").AsCurrency();
    f.VOUTRO = campo("VOUTRO").AsCurrency();
    f.INDTOT = campo("INDTOT").AsInteger();
    f.INDESCALA = campo("INDESCALA").AsInteger();
    f.ORIG = campo("ORIG").AsInteger();
    f.INFADPROD = campo("INFADPROD").AsString();
    f.IBPT_FED = campo("IBPT_FED").AsCurrency();
    f.IBPT_EST = campo("IBPT_EST").AsCurrency();
    return idNF;
}

} // namespace

int fiscal::TNotaItens::CarregarItem(int idItem, TItemNota& item) {
    if (m_f.LinhasDaNota) {
        if (const TMemDataset* linha = m_f.LinhasDaNota->linha(fiscal::kTabelaItens, idItem))
            return lerItem(item, *linha);
    }
    return executar(m_f, QStringLiteral("Erro ao carregar item!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(fiscal::selecaoItens(QStringLiteral("I.ID = :ID")));
        p(q, "ID").SetAsInteger(idItem);
        q.Open();
        return lerItem(item, q);
    });
}

bool fiscal::TNotaItens::BuscarProdutoTributavel(const QString& cprod, TFiscal::TProdutoTributavel& produto) {
    produto = {};
    // The same reading the product register does: the product by its trimmed code, then its tax rule
    // by its NCM and CEST.
    TSQLQuery q(DataModulo->Conexao.get());
    q.SetSQL(
        QStringLiteral("SELECT FIRST 1 P.UTRIB, P.QTRIB, T.ADREMICMSRET, T.PIS_COFINS_PRED FROM PRODUTOS "
                       "P LEFT JOIN "
                       "PRODUTOS_TRIB T ON T.NCM = P.NCM AND T.CEST = P.CEST WHERE P.CPROD = :CPROD "
                       "ORDER BY P.ID"));
    q.ParamByName(QStringLiteral("CPROD")).SetAsString(TKdBase::Aparar33(cprod));
    TDataModulo::AbrirComando(q);
    if (q.Eof())
        return false;
    produto.UTRIB = q.FieldByName(QStringLiteral("UTRIB")).AsString();
    produto.QTRIB = q.FieldByName(QStringLiteral("QTRIB")).AsCurrency();
    produto.ADREMICMSRET = q.FieldByName(QStringLiteral("ADREMICMSRET")).AsCurrency();
    produto.PIS_COFINS_PRED = q.FieldByName(QStringLiteral("PIS_COFINS_PRED")).AsCurrency();
    return true;
}

QStringList fiscal::TNotaItens::AlterarItem(int idItem, TItemNota& item, bool codigos) {
    ExigirTotalDeItem(item.XPROD, item.VUNCOM, item.QCOM, item.VDESC);
    const QString cean =
        TKdBase::ValidarEAN13(aparar(item.CEAN)) ? aparar(item.CEAN) : QStringLiteral("SEM GTIN");
    const QString ceanTrib = TKdBase::ValidarEAN13(aparar(item.CEANTRIB)) ? aparar(item.CEANTRIB) : cean;
    Currency adRem;
    Currency qtrib;
    QStringList manuais;
    executar(m_f, QStringLiteral("Erro ao alterar item!\r"), [&](TOperacaoFiscal& op) {
        // The item's value before the change, which the groups the product load filled were worked on.
        // With the classification it was loaded with: the product load took the PIS/COFINS reduction
        // from the rule of that NCM and CEST, a registered product or not.
        TSQLQuery& antes = op.sql(QStringLiteral(
            "SELECT I.QCOM, I.VUNCOM, I.VDESC, (SELECT FIRST 1 T.PIS_COFINS_PRED FROM PRODUTOS_TRIB T WHERE "
            "T.NCM = I.NCM AND T.CEST = I.CEST) PIS_COFINS_PRED FROM NF_ITENS I WHERE I.ID = :ID"));
        p(antes, "ID").SetAsInteger(idItem);
        antes.Open();
        const Currency valorAntes =
            antes.Eof() ? Currency()
                        : tributos::ValorItem(antes.FieldByName(QStringLiteral("QCOM")).AsCurrency(),
                                              antes.FieldByName(QStringLiteral("VUNCOM")).AsCurrency(),
                                              antes.FieldByName(QStringLiteral("VDESC")).AsCurrency());
        const bool existia = !antes.Eof();
        const Currency reducaoPisCofins =
            existia ? antes.FieldByName(QStringLiteral("PIS_COFINS_PRED")).AsCurrency() : Currency();
        antes.Close();
        TFiscal::TProdutoTributavel produto;
        Currency fator = Currency(1);
        QString utrib = aparar(item.UCOM);
        if (BuscarProdutoTributavel(item.CPROD, produto)) {
            fator = produto.QTRIB;
            if (fator > Currency(1))
                utrib = produto.UTRIB;
            adRem = produto.ADREMICMSRET;
        }
        qtrib = ProdutoComoEscrito(item.QCOM, fator, 4);
        const QString base = QStringLiteral(
            "UPDATE NF_ITENS SET CPROD = :CPROD, CSOSN_CST = :CSOSN_CST, XPROD = :XPROD, NCM = :NCM, CEST = "
            ":CEST, CFOP = :CFOP, UCOM = :UCOM, QCOM = :QCOM, VUNCOM = :VUNCOM, VDESC = :VDESC, UTRIB = "
            ":UTRIB, QTRIB = :QTRIB");
        const QString extra = QStringLiteral(
            ", CEAN = :CEAN, CBARRA = :CBARRA, CBENEF = :CBENEF, CEANTRIB = :CEANTRIB, CBARRATRIB = "
            ":CBARRATRIB, ORIG = :ORIG, INFADPROD = :INFADPROD");
        TSQLQuery& q = op.sql(base + (codigos ? extra : QString()) + QStringLiteral(" WHERE ID = :ID"));
        p(q, "CPROD").SetAsString(aparar(item.CPROD));
        p(q, "CSOSN_CST").SetAsInteger(item.CSOSN_CST);
        p(q, "XPROD").SetAsString(aparar(item.XPROD));
        p(q, "NCM").SetAsString(aparar(item.NCM));
        p(q, "CEST").SetAsString(aparar(item.CEST));
        p(q, "CFOP").SetAsString(aparar(item.CFOP));
        p(q, "UCOM").SetAsString(aparar(item.UCOM));
        p(q, "QCOM").SetAsCurrency(item.QCOM);
        p(q, "VUNCOM").SetAsCurrency(item.VUNCOM);
        p(q, "VDESC").SetAsCurrency(item.VDESC);
        p(q, "UTRIB").SetAsString(utrib);
        p(q, "QTRIB").SetAsCurrency(qtrib);
        if (codigos) {
            p(q, "CEAN").SetAsString(cean);
            p(q, "CBARRA").SetAsString(aparar(item.CBARRA));
            p(q, "CBENEF").SetAsString(aparar(item.CBENEF));
            p(q, "CEANTRIB").SetAsString(ceanTrib);
            p(q, "CBARRATRIB").SetAsString(aparar(item.CBARRATRIB));
            p(q, "ORIG").SetAsInteger(item.ORIG);
            p(q, "INFADPROD").SetAsString(item.INFADPROD);
        }
        p(q, "ID").SetAsInteger(idItem);
        q.ExecSQL();
        // The item's ICMS row keeps only what the group of its code carries, in the same commit: a value
        // of the code it had would stay behind, shown by no window and written by no group.
        TNotaTributos grupos(m_f);
        TItemNota linha;
        grupos.CarregarICMS(idItem, linha);
        const bool limpou = icms::LimparForaDoGrupo(linha, item.CSOSN_CST);
        if (item.CSOSN_CST == 61) {
            // Single-phase ICMS charged before: the quantity and the ad-rem rate of the product's rule.
            tributos::PreencherMonofasico(item, qtrib, adRem);
            tributos::PreencherMonofasico(linha, qtrib, adRem);
            grupos.SalvarICMS(idItem, linha);
        } else if (limpou) {
            grupos.SalvarICMS(idItem, linha);
        }
        const Currency valorNovo = tributos::ValorItem(item.QCOM, item.VUNCOM, item.VDESC);
        if (existia && valorNovo != valorAntes) {
            grupos.CarregarPIS(idItem, linha);
            grupos.CarregarCOFINS(idItem, linha);
            linha.CSOSN_CST = item.CSOSN_CST;
            const TItemNota anterior = linha;
            manuais = tributos::AcompanharValor(linha, reducaoPisCofins, valorAntes, valorNovo);
            // Only the groups that followed are written again.
            if (linha.VBC != anterior.VBC || linha.VICMS != anterior.VICMS)
                grupos.SalvarICMS(idItem, linha);
            if (linha.PIS_VBC != anterior.PIS_VBC || linha.VPIS != anterior.VPIS)
                grupos.SalvarPIS(idItem, linha);
            if (linha.COFINS_VBC != anterior.COFINS_VBC || linha.VCOFINS != anterior.VCOFINS)
                grupos.SalvarCOFINS(idItem, linha);
        }
    });
    return manuais;
}

void fiscal::TNotaItens::AlterarItemOutros(int idItem, const TItemNota& item) {
    executar(m_f, QStringLiteral("Erro ao atualizar item outros!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF_ITENS SET CEAN = :CEAN, CBARRA = :CBARRA, CBENEF = :CBENEF, CEANTRIB = :CEANTRIB, "
            "CBARRATRIB = :CBARRATRIB, UTRIB = :UTRIB, QTRIB = :QTRIB, VFRETE = :VFRETE, VSEG = :VSEG, "
            "VOUTRO "
            "= :VOUTRO, INDTOT = :INDTOT, INDESCALA = :INDESCALA, ORIG = :ORIG, INFADPROD = :INFADPROD WHERE "
            "ID = :ID"));
        p(q, "CEAN").SetAsString(aparar(item.CEAN));
        p(q, "CBARRA").SetAsString(aparar(item.CBARRA));
        p(q, "CBENEF").SetAsString(aparar(item.CBENEF));
        p(q, "CEANTRIB").SetAsString(aparar(item.CEANTRIB));
        p(q, "CBARRATRIB").SetAsString(aparar(item.CBARRATRIB));
        p(q, "UTRIB").SetAsString(aparar(item.UTRIB));
        p(q, "QTRIB").SetAsCurrency(item.QTRIB);
        p(q, "VFRETE").SetAsCurrency(item.VFRETE);
        p(q, "VSEG").SetAsCurrency(item.VSEG);
        p(q, "VOUTRO").SetAsCurrency(item.VOUTRO);
        p(q, "INDTOT").SetAsInteger(item.INDTOT);
        p(q, "INDESCALA").SetAsInteger(item.INDESCALA);
        p(q, "ORIG").SetAsInteger(item.ORIG);
        p(q, "INFADPROD").SetAsString(aparar(item.INFADPROD));
        p(q, "ID").SetAsInteger(idItem);
        q.ExecSQL();
    });
}

bool fiscal::TNotaItens::ExcluirItem() {
    // The cascades remove the item's tax groups.
    return DataModulo->ExecutarSQL(QStringLiteral("DELETE FROM NF_ITENS WHERE ID = ") +
                                   QString::number(m_f.ID_Item));
}

void fiscal::TNotaItens::UltimoNCM(QString& ncm) {
    DataModulo->AbrirSQL(QStringLiteral("SELECT FIRST 1 NCM FROM NF_ITENS ORDER BY ID DESC"));
    ncm = DataModulo->Consulta->FieldByName(QStringLiteral("NCM")).AsString();
    DataModulo->Consulta->Close();
}

void fiscal::TNotaItens::UltimoCEST(QString& cest) {
    DataModulo->AbrirSQL(QStringLiteral("SELECT FIRST 1 CEST FROM NF_ITENS ORDER BY ID DESC"));
    cest = DataModulo->Consulta->FieldByName(QStringLiteral("CEST")).AsString();
    DataModulo->Consulta->Close();
}

// TFiscal's members of this part.

void TFiscal::ListarItens(TMemDataset& dados) {
    fiscal::TNotaItens(*this).ListarItens(dados);
}

int TFiscal::InserirItem() {
    ID_Item = fiscal::TNotaItens(*this).InserirItem(ID_NF, ItemAtual());
    return ID_Item;
}

void TFiscal::CarregarItem() {
    ID_NF = fiscal::TNotaItens(*this).CarregarItem(ID_Item, ItemAtual());
}

bool TFiscal::BuscarProdutoTributavel(const QString& cprod, TProdutoTributavel& produto) {
    return fiscal::TNotaItens::BuscarProdutoTributavel(cprod, produto);
}

QStringList TFiscal::AlterarItem(bool codigos) {
    return fiscal::TNotaItens(*this).AlterarItem(ID_Item, ItemAtual(), codigos);
}

void TFiscal::AlterarItemOutros() {
    fiscal::TNotaItens(*this).AlterarItemOutros(ID_Item, ItemAtual());
}

bool TFiscal::ExcluirItem() {
    return fiscal::TNotaItens(*this).ExcluirItem();
}

void TFiscal::UltimoNCM(QString& ncm) {
    fiscal::TNotaItens(*this).UltimoNCM(ncm);
}

void TFiscal::UltimoCEST(QString& cest) {
    fiscal::TNotaItens(*this).UltimoCEST(cest);
}
