// A note from a stored sale: the sale's items with the tax rule of their classification, its payments
// and instalments, copied into the note store; and the small operations of the link between a note and
// its sale (NF.ID_VENDA).
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/GerarNFe.h"
#include "fiscal/nfe/TributosItem.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/dataset/MemDataset.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// Left joins keep a sale item even if its product, tax rule or fuel data is missing; those columns
// are then null. Rule and fuel data are found by NCM and CEST together, and a null CEST equals
// nothing in SQL, so it finds neither. Each pair should occur once in either table: with two rules
// for it, the item would come back twice and be put on the note twice.
const QString kItensDaVenda = QStringLiteral(
    "SELECT P.CPROD, VI.DESCR, P.UCOM, VI.QTD, VI.VALOR, VI.DESCONTO, P.NCM, P.CEST, TRIB.CFOP, "
    "TRIB.ICMS_CST, "
    "TRIB.ICMS_PORCENT, TRIB.ICMS_PRED, TRIB.PIS_COFINS_PRED, TRIB.PIS_CST, TRIB.PIS_PORCENT, "
    "TRIB.COFINS_CST, "
    "TRIB.COFINS_PORCENT, P.CEANTRIB, P.CBARRATRIB, P.UTRIB, P.QTRIB, P.ORIGEM, P.INFADPROD, P.CEAN, "
    "P.CBARRA, "
    "TRIB.CBENEF, TRIB.ADREMICMSRET, COMB.CPRODANP, COMB.DESCANP, COMB.PGLP, COMB.PGNN, COMB.PGNI, "
    "COMB.VPART, "
    "COMB.CODIF, COMB.QTEMP, COMB.QBCPROD, COMB.VALIQPROD, COMB.VCIDE, COMB.UFCONS FROM VENDA_ITENS VI LEFT "
    "JOIN PRODUTOS P ON VI.ID_PRODUTO = P.ID LEFT JOIN PRODUTOS_TRIB TRIB ON P.NCM = TRIB.NCM AND P.CEST = "
    "TRIB.CEST LEFT JOIN PRODUTOS_COMB COMB ON P.NCM = COMB.NCM AND P.CEST = COMB.CEST WHERE VI.ID_VENDA = "
    ":ID_VENDA ORDER BY VI.ID");

} // namespace

// Builds a note of model Modelo from the sale in ID_VENDA. If MotorNFdaVenda is set it does the
// whole job; otherwise the header, the items with their taxes and the payments are written here
// through the object's fields, and EmitirNF follows. On success ID_NF holds the note. True from
// the code below means that the note was stored, not that its issue succeeded, as nothing is taken
// from EmitirNF.
bool TFiscal::CriarNFdaVenda(bool emitir) {
    const QString erro = QStringLiteral("Erro ao Criar NF modelo ") + QString::number(Modelo);
    if (MotorNFdaVenda) {
        // Cleared first so that it can be read as an answer later: after the engine returns false,
        // an ID_NF still at 0 means that no note was made and the general warning is shown, while
        // another value suppresses it.
        ID_NF = 0;
        try {
            if (MotorNFdaVenda(*this, emitir))
                return true;
        } catch (const std::exception& e) {
            Dialogos::atual().MostrarAviso(erro + QStringLiteral("\r") + MensagemDe(e));
            ID_NF = 0;
            return false;
        }
        if (ID_NF == 0)
            Dialogos::atual().MostrarAviso(erro);
        return false;
    }

    // LimparDados is called again before each item and payment, so the ids and the model are held
    // in locals and put back after it.
    const int idVenda = ID_VENDA, modelo = Modelo;
    int idNF = 0;
    // The note's row with its number, the items, their taxes and the payments are written as one
    // transaction, committed once: a sale of many items does not wait on a commit per row, and a failure
    // anywhere leaves none of it and gives the number back. It ends before the issue begins.
    {
        // The inner operations join this one. Leaving the block before Concluir, by the return
        // below or by an exception, abandons everything written in it.
        TOperacaoFiscal nota(*this);
        try {
            const int cliente = executar(*this, QString(), [&](TOperacaoFiscal& op) {
                TSQLQuery& q = op.sql(QStringLiteral("SELECT ID_CLIENTE FROM VENDAS WHERE ID = :ID"));
                p(q, "ID").SetAsInteger(idVenda);
                q.Open();
                return q.Eof() ? 0 : c(q, "ID_CLIENTE").AsInteger();
            });

            LimparDados();
            // A sale that is not found, or one without a positive client id, gives a note with
            // client 0.
            ID_Cliente = cliente > 0 ? cliente : 0;
            ID_VENDA = idVenda;
            Modelo = modelo;
            NATOP = QStringLiteral("VENDA");
            TPNF = IDDEST = FINNFE = INDFINAL = INDPRESS = 1;
            InserirNF();
            // The id that InserirNF left in the object is saved at once, since the next
            // LimparDados comes before the first item.
            idNF = ID_NF;
        } catch (const std::exception& e) {
            // Only a failure up to the header is turned into a warning and false. An exception
            // from the items or payments further down is not caught here and reaches the caller.
            Dialogos::atual().MostrarAviso(erro + QStringLiteral("\r") + MensagemDe(e));
            ID_NF = 0;
            return false;
        }

        TMemDataset itens;
        // The items are copied to memory first, so the query is over before the loop starts its
        // own inserts.
        executar(*this, QStringLiteral("Erro ao carregar itens da venda!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(kItensDaVenda);
            p(q, "ID_VENDA").SetAsInteger(idVenda);
            q.Open();
            q.CopiarPara(itens);
        });
        for (itens.First(); !itens.Eof(); itens.Next()) {
            auto campo = [&](const char* nome) -> const TField& {
                return itens.FieldByName(QString::fromLatin1(nome));
            };
            // Starts each item from cleared fields, so that no tax or fuel value of the previous
            // one is carried over.
            LimparDados();
            ID_NF = idNF;
            CPROD = campo("CPROD").AsString();
            XPROD = campo("DESCR").AsString();
            UCOM = campo("UCOM").AsString();
            QCOM = campo("QTD").AsCurrency();
            VUNCOM = campo("VALOR").AsCurrency();
            VDESC = campo("DESCONTO").AsCurrency();
            NCM = campo("NCM").AsString();
            CEST = campo("CEST").AsString();
            CFOP = campo("CFOP").AsString();
            CSOSN_CST = campo("ICMS_CST").AsInteger();
            CEANTRIB = campo("CEANTRIB").AsString();
            CBARRATRIB = campo("CBARRATRIB").AsString();
            UTRIB = campo("UTRIB").AsString();
            // The product's QTRIB is the number of taxable units in one commercial unit.
            QTRIB = campo("QTRIB").AsCurrency() * QCOM;
            // The sale gives a discount per item but no freight, insurance or other costs, so
            // these start at zero.
            VFRETE = VSEG = VOUTRO = Currency();
            INDTOT = 1;
            ORIG = campo("ORIGEM").AsInteger();
            INFADPROD = campo("INFADPROD").AsString();
            CEAN = campo("CEAN").AsString();
            CBARRA = campo("CBARRA").AsString();
            CBENEF = campo("CBENEF").AsString();
            // Fuel bought with the tax already paid.
            if (CFOP.trimmed() == QLatin1String("5656"))
                CSOSN_CST = modelo == 55 ? 61 : 500;
            // Comes after the change for CFOP 5656, so the item is stored with the final
            // CSOSN_CST, and before the tax and fuel data that belong to it.
            InserirItem();
            tributos::TRegraTributaria regra;
            regra.icmsAliquota = campo("ICMS_PORCENT").AsCurrency();
            regra.icmsReducao = campo("ICMS_PRED").AsCurrency();
            regra.adRemICMSRet = campo("ADREMICMSRET").AsCurrency();
            regra.pisCST = campo("PIS_CST").AsInteger();
            regra.pisAliquota = campo("PIS_PORCENT").AsCurrency();
            regra.cofinsCST = campo("COFINS_CST").AsInteger();
            regra.cofinsAliquota = campo("COFINS_PORCENT").AsCurrency();
            regra.pisCofinsReducao = campo("PIS_COFINS_PRED").AsCurrency();
            // The discount is for the whole line, not per unit: 3 units at 10.00 with a discount
            // of 2.50 give 30.00 - 2.50 = 27.50. ICMS, PIS and COFINS are all computed from this
            // value.
            const Currency valorItem = VUNCOM * QCOM - VDESC;
            // Other situations keep their code on the item, without an ICMS row.
            if (tributos::PreencherICMS(*this, regra, valorItem))
                SalvarICMS();

            // Done for every item, fuel or not; without a PRODUTOS_COMB match the fields are
            // filled from null columns.
            CPRODANP = campo("CPRODANP").AsInteger();
            DESCANP = campo("DESCANP").AsString();
            PGLP = campo("PGLP").AsCurrency();
            PGNN = campo("PGNN").AsCurrency();
            PGNI = campo("PGNI").AsCurrency();
            VPART = campo("VPART").AsCurrency();
            CODIF = campo("CODIF").AsString();
            QTEMP = campo("QTEMP").AsCurrency();
            QBCPROD = campo("QBCPROD").AsCurrency();
            VALIQPROD = campo("VALIQPROD").AsCurrency();
            VCIDE = campo("VCIDE").AsCurrency();
            UFCONS = campo("UFCONS").AsString();
            SalvarCombustivel();

            // Each Preencher call sets the fields that the Salvar call after it stores, so the
            // pairs must stay together. Unlike ICMS, PIS and COFINS are saved for every item.
            tributos::PreencherPIS(*this, regra, valorItem);
            SalvarPIS();
            tributos::PreencherCOFINS(*this, regra, valorItem);
            SalvarCOFINS();
        }

        TMemDataset pagamentos;
        // Cancelled payments, those with ATIVO not true, stay off the note.
        executar(*this, QStringLiteral("Erro ao carregar pagamentos da venda!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q =
                op.sql(QStringLiteral("SELECT ID_FORMA_PAGAMENTO, ID_BANDEIRA, VALOR, TROCO, DESCR FROM "
                                      "PAGAMENTOS WHERE ATIVO = TRUE AND ID_VENDA = :ID_VENDA ORDER BY ID"));
            p(q, "ID_VENDA").SetAsInteger(idVenda);
            q.Open();
            q.CopiarPara(pagamentos);
        });
        // The sale's payment means and card brands are the layout's codes.
        for (pagamentos.First(); !pagamentos.Eof(); pagamentos.Next()) {
            LimparDados();
            ID_NF = idNF;
            TPag = pagamentos.FieldByName(QStringLiteral("ID_FORMA_PAGAMENTO")).AsInteger();
            TBand = pagamentos.FieldByName(QStringLiteral("ID_BANDEIRA")).AsInteger();
            VPag = pagamentos.FieldByName(QStringLiteral("VALOR")).AsCurrency();
            CAut = pagamentos.FieldByName(QStringLiteral("DESCR")).AsString();
            VTroco = pagamentos.FieldByName(QStringLiteral("TROCO")).AsCurrency();
            // InserirPagamento deletes the note's earlier payments when the form is 90, so a sale
            // row with that form would also remove those copied before it.
            InserirPagamento();
        }
        // Instalments become one payment with their sum: three active ones of 50.00 give a single
        // row of 150.00. No bills are written to NF_DUPLICATAS here.
        const Currency parcelas = executar(*this, QString(), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral(
                "SELECT COALESCE(SUM(VALOR), 0) T FROM PARCELAS WHERE ATIVO = TRUE AND ID_VENDA = :ID"));
            p(q, "ID").SetAsInteger(idVenda);
            q.Open();
            return c(q, "T").AsCurrency();
        });
        if (parcelas > Currency()) {
            LimparDados();
            ID_NF = idNF;
            TPag = 5; // store credit
            TBand = -1;
            VPag = parcelas;
            InserirPagamento();
        }
        nota.Concluir();
    }

    LimparDados();
    ID_NF = idNF;
    ID_VENDA = idVenda;
    Modelo = modelo;
    // Runs once the note is committed, so a failure in the issue does not undo it. Without emitir,
    // 0 is passed in place of the model.
    EmitirNF(idNF, emitir ? modelo : 0, 0);
    // Set again so that the caller finds the new note's id whatever EmitirNF did to the field.
    ID_NF = idNF;
    return true;
}

// Returns 0 if the sale has no note, and the lowest id if it has several. It does not change
// ID_NF.
int TFiscal::BuscarIDNFdaVenda() {
    return executar(*this, QStringLiteral("Erro buscar dados da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT FIRST 1 ID FROM NF WHERE ID_VENDA = :ID_VENDA ORDER BY ID"));
        p(q, "ID_VENDA").SetAsInteger(ID_VENDA);
        q.Open();
        return q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
}

// Besides returning the id, it loads Modelo and DATA_EMISSAO into the object, but only when a note
// is found; with a result of 0 they keep their former values. ID_NF is left for the caller to set.
int TFiscal::CarregarNFdaVenda(int idVenda) {
    return executar(*this, QStringLiteral("Erro buscar dados da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, MOD, DATA_EMISSAO FROM NF WHERE ID_VENDA = :ID_VENDA"));
        p(q, "ID_VENDA").SetAsInteger(idVenda);
        q.Open();
        if (q.Eof())
            return 0;
        Modelo = c(q, "MOD").AsInteger();
        DATA_EMISSAO = c(q, "DATA_EMISSAO").AsDateTime();
        return c(q, "ID").AsInteger();
    });
}

// Replaces any earlier link of the note and does not look for other notes of the same sale.
void TFiscal::VincularVenda(int idNF, int idVenda) {
    executar(*this, QStringLiteral("Erro ao salvar dados!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF SET ID_VENDA = :ID_VENDA WHERE ID = :ID"));
        p(q, "ID_VENDA").SetAsInteger(idVenda);
        p(q, "ID").SetAsInteger(idNF);
        q.ExecSQL();
    });
}

// Writes NULL and not 0, so that no search by ID_VENDA can match the note, whatever number is
// asked for.
void TFiscal::DesvincularVenda(int idNF) {
    DataModulo->ExecutarSQL(QStringLiteral("UPDATE NF SET ID_VENDA = NULL WHERE ID = ") +
                            QString::number(idNF));
}

// The comparison with CHAVE is exact, so the key is first reduced by ExtrairNumeros and a key
// typed in spaced groups still finds its note. The result is 0 if there is none.
int TFiscal::BuscarNFPorChave(const QString& chave) {
    const QString digitos = TKdBase::ExtrairNumeros(chave, true);
    return executar(*this, QStringLiteral("Erro ao buscar id da chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID FROM NF WHERE CHAVE = :CHAVE"));
        p(q, "CHAVE").SetAsString(digitos);
        q.Open();
        return q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
}
