// The data steps of voiding a note's number.
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/InutilizacaoNF.h"
#include "platform/dataset/MemDataset.h"

using fiscal::c;
using fiscal::executar;
using fiscal::p;

// Three database steps share the engine's fields and serve InutilizarNumeracao in order: the
// note's numbering is read, which also sets the Modelo that the contingency check receives, and
// the accepted answer is stored last from CSTAT, NPROT and XMOTIVO.
void fiscal::TInutilizacaoNF::lerNumeracao(int& serie, int& numero) {
    executar(m_f, QStringLiteral("Erro ao inutilizar a NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT SERIE, NNF, MOD FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.Open();
        // Without a row the caller's serie and numero keep their values (0 and 0 in
        // InutilizarNumeracao) and Modelo is unchanged.
        if (q.Eof())
            return;
        serie = c(q, "SERIE").AsInteger();
        numero = c(q, "NNF").AsInteger();
        m_f.Modelo = c(q, "MOD").AsInteger();
    });
}

void fiscal::TInutilizacaoNF::gravarInutilizacao() {
    executar(m_f, QStringLiteral("Erro ao inutilizar a NF!\r"), [&](TOperacaoFiscal& op) {
        // A 563 answer arrives here already turned into 102, while 206 is stored as it came.
        TSQLQuery& q = op.sql(QStringLiteral("UPDATE NF SET ID_VENDA = NULL, CSTAT = :CSTAT, NPROT = :NPROT, "
                                             "XMOTIVO = :XMOTIVO WHERE ID = :ID"));
        p(q, "CSTAT").SetAsInteger(m_f.CSTAT);
        p(q, "NPROT").SetAsString(m_f.NPROT);
        p(q, "XMOTIVO").SetAsString(m_f.XMOTIVO);
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.ExecSQL();
    });
}

bool fiscal::TInutilizacaoNF::faixaEmContingencia(int modelo, int serie, int inicio, int fim) {
    return executar(m_f, QStringLiteral("Erro ao inutilizar a NF!\r"), [&](TOperacaoFiscal& op) {
        // The casts compare numbers, since as text 10 sorts before 9. BETWEEN includes both ends,
        // so equal inicio and fim test a single number.
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT COUNT(ID) T FROM NF WHERE MOD = :MOD AND CSTAT = 99 AND CAST(SERIE AS INTEGER) = :SERIE "
            "AND CAST(NNF AS INTEGER) BETWEEN :INICIO AND :FIM"));
        p(q, "MOD").SetAsInteger(modelo);
        p(q, "SERIE").SetAsInteger(serie);
        p(q, "INICIO").SetAsInteger(inicio);
        p(q, "FIM").SetAsInteger(fim);
        q.Open();
        // COUNT gives one row even when nothing matches, so no Eof test is needed.
        return c(q, "T").AsInteger() > 0;
    });
}
