// The data steps of voiding a note's number.
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/dataset/MemDataset.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;

// Reads the series, number and model of the current note, checks a number range for notes issued
// offline, and stores the outcome of a voiding. The note is found through ID_NF, and the result is
// taken from CSTAT, NPROT and XMOTIVO, which have to be set before the write.
void TFiscal::lerNumeracao(int& serie, int& numero) {
    executar(*this, QStringLiteral("Erro ao inutilizar a NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT SERIE, NNF, MOD FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_NF);
        q.Open();
        // Without a row the caller's variables and Modelo stay as they were.
        if (q.Eof())
            return;
        serie = c(q, "SERIE").AsInteger();
        numero = c(q, "NNF").AsInteger();
        Modelo = c(q, "MOD").AsInteger();
    });
}

void TFiscal::gravarInutilizacao() {
    executar(*this, QStringLiteral("Erro ao inutilizar a NF!\r"), [&](TOperacaoFiscal& op) {
        // Clearing ID_VENDA detaches the sale in the same statement that records the protocol, so
        // the two cannot diverge.
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF SET ID_VENDA = NULL, CSTAT = :CSTAT, NPROT = :NPROT, "
                                             "XMOTIVO = :XMOTIVO WHERE ID = :ID"));
        p(q, "CSTAT").SetAsInteger(CSTAT);
        p(q, "NPROT").SetAsString(NPROT);
        p(q, "XMOTIVO").SetAsString(XMOTIVO);
        p(q, "ID").SetAsInteger(ID_NF);
        q.ExecSQL();
    });
}

// Both ends count, so equal ends test a single number. Series and number are cast because a text
// comparison would put "10" before "9".
bool TFiscal::faixaEmContingencia(int modelo, int serie, int inicio, int fim) {
    return executar(*this, QStringLiteral("Erro ao inutilizar a NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT COUNT(ID) T FROM NF WHERE MOD = :MOD AND CSTAT = 99 AND CAST(SERIE AS INTEGER) = :SERIE "
            "AND CAST(NNF AS INTEGER) BETWEEN :INICIO AND :FIM"));
        p(q, "MOD").SetAsInteger(modelo);
        p(q, "SERIE").SetAsInteger(serie);
        p(q, "INICIO").SetAsInteger(inicio);
        p(q, "FIM").SetAsInteger(fim);
        q.Open();
        return c(q, "T").AsInteger() > 0;
    });
}
