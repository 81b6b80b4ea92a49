// The views that give the sales, finance and fiscal lists their computed columns.
#include "database/schema/Esquema.h"

namespace esquema {

namespace {
TObjeto visao(const QString& nome, const QString& sql) {
    TObjeto o;
    o.nome = nome;
    o.sql = sql;
    return o;
}
} // namespace

// Steps 72 to 75 of the main run.
std::vector<TObjeto> visoes() {
    return {
        visao(
            QStringLiteral("VPARCELAS"),
            QStringLiteral(
                "CREATE VIEW VPARCELAS AS SELECT P.ID, P.ID_VENDA, P.ID_CLIENTE, FALSE AS SELECIONADO, CASE "
                "WHEN "
                "CHAR_LENGTH(TRIM(C.FANTASIA)) > 0 THEN C.FANTASIA ELSE C.RAZAO END AS NOME_CLIENTE, P.DATA, "
                "P.DESCR, "
                "P.VENCIMENTO, P.VALOR, COALESCE((SELECT SUM(PG.VALOR) FROM PAGAMENTOS PG WHERE "
                "PG.ID_PARCELA = P.ID AND "
                "PG.ATIVO = TRUE),0) PAGO, P.VALOR - COALESCE((SELECT SUM(PG.VALOR) FROM PAGAMENTOS PG WHERE "
                "PG.ID_PARCELA = P.ID AND PG.ATIVO = TRUE),0) RESTANTE, P.ATIVO FROM PARCELAS P LEFT JOIN "
                "CLIENTES C ON "
                "P.ID_CLIENTE = C.ID")),
        visao(QStringLiteral("VVENDAS"),
              QStringLiteral("CREATE VIEW VVENDAS AS SELECT V.ID, V.ID_CLIENTE, V.ID_USUARIO, "
                             "V.ID_TIPO_VENDA, V.ID_VENDEDOR, "
                             "V.ID_ABERTURA_CAIXA, V.NCAIXA, V.DATA, V.HORA, COALESCE((SELECT SUM(VI.TOTAL) "
                             "FROM VENDA_ITENS VI WHERE "
                             "VI.ID_VENDA = V.ID),0) VALOR, COALESCE((SELECT SUM(P.TROCO) FROM PAGAMENTOS P "
                             "WHERE P.ATIVO = TRUE AND "
                             "P.ID_VENDA = V.ID),0) TROCO, CAST(COALESCE((SELECT SUM(VIT.TOTAL) FROM "
                             "VENDA_ITENS VIT WHERE "
                             "VIT.ID_VENDA = V.ID),0) = COALESCE((SELECT SUM(PAG.VALOR) FROM PAGAMENTOS PAG "
                             "WHERE PAG.ATIVO = TRUE AND "
                             "PAG.ID_VENDA = V.ID),0) AS BOOLEAN) PAGO, FALSE AS SELECIONADO, V.ATIVO, "
                             "NF.XMOTIVO FROM VENDAS V LEFT "
                             "JOIN NF ON V.ID = NF.ID_VENDA")),
        visao(QStringLiteral("VABERTURAS"),
              QStringLiteral(
                  "CREATE VIEW VABERTURAS AS SELECT A.ID, A.ID_USUARIO, A.NCAIXA, A.DATA_ABERTURA, "
                  "A.HORA_ABERTURA, "
                  "A.DATA_FECHAMENTO, A.HORA_FECHAMENTO, A.TROCO, A.RECEITAS, A.DESPESAS, A.SALDO, "
                  "COALESCE((SELECT SUM(P.VALOR + COALESCE(P.JUROS, 0)) FROM PAGAMENTOS P JOIN VENDAS V ON "
                  "P.ID_VENDA = "
                  "V.ID WHERE "
                  "P.ATIVO = TRUE AND V.ATIVO = TRUE AND P.ID_ABERTURA_CAIXA = A.ID AND P.NCAIXA = "
                  "A.NCAIXA),0) - "
                  "COALESCE((SELECT SUM(D.VALOR) FROM DESPESAS D WHERE D.ATIVO = TRUE AND "
                  "D.ID_ABERTURA_CAIXA = A.ID AND "
                  "D.NCAIXA = A.NCAIXA),0) AS SALDO_CALCULADO, A.EM_CAIXA, U.NOME AS USUARIO, A.ABERTO FROM "
                  "ABERTURAS_CAIXAS A LEFT JOIN USUARIOS U ON A.ID_USUARIO = U.ID")),
        // A note's total counts the FCP-ST of its items whose code's group writes one (the codes of
        // fiscal/nfe/GruposICMS), in the total or not, as the built document's vFCPST does, and the
        // PIS-ST and COFINS-ST their groups write with the indicator that they make up the total, as its
        // vNF does; each item's value as it is written, with two places, and so the payments. The header
        // window reads its total here too.
        visao(
            QStringLiteral("VWNF"),
            QStringLiteral(
                "CREATE VIEW VWNF AS SELECT NF.ID, NF.ID_VENDA, NF.DATA_EMISSAO, NF.MOD, "
                "NF.SERIE, NF.NNF, NF.CHAVE, "
                "NF.CSTAT, NF.NPROT, NF.XMOTIVO, NF.ID_CLIENTE, C.RAZAO, C.CNPJ, C.CPF, "
                "NF.VPROD + NF.VSEG + NF.VFRETE + "
                "NF.VOUTRO + NF.VST - NF.VDESC + (SELECT COALESCE(SUM(ROUND(IC.VFCPST, 2)),0) FROM NF_ITENS "
                "I "
                "JOIN NF_ITEM_ICMS IC ON IC.ID_ITEM = I.ID WHERE I.ID_NF = NF.ID AND "
                "I.CSOSN_CST IN (10, 30, 70, 90, 201, 202, 203, 900)) + "
                "(SELECT COALESCE(SUM(ROUND(S.VPIS, 2)),0) FROM NF_ITENS I JOIN NF_ITEM_PIS S ON S.ID_ITEM = "
                "I.ID "
                "WHERE I.ID_NF = NF.ID AND S.CST = 5 AND S.INDSOMAPISST = 1 AND (COALESCE(S.VBC,0) + "
                "COALESCE(S.PPIS,0) > 0 OR COALESCE(S.QBCPROD,0) + COALESCE(S.VALIQPROD,0) > 0)) + "
                "(SELECT COALESCE(SUM(ROUND(S.VCOFINS, 2)),0) FROM NF_ITENS I JOIN NF_ITEM_COFINS S ON "
                "S.ID_ITEM = "
                "I.ID WHERE I.ID_NF = NF.ID AND S.CST = 5 AND S.INDSOMACOFINSST = 1 AND (COALESCE(S.VBC,0) + "
                "COALESCE(S.PCOFINS,0) > 0 OR COALESCE(S.QBCPROD,0) + COALESCE(S.VALIQPROD,0) > 0)) "
                "AS VNF, (SELECT COALESCE(SUM(ROUND(P.VPAG, 2)),0) FROM "
                "NF_PAG P WHERE P.ID_NF = "
                "NF.ID) VPAG, NF.HORA_EMISSAO, NF.TPNF, NF.FINNFE FROM NF LEFT JOIN CLIENTES C "
                "ON NF.ID_CLIENTE = C.ID")),
    };
}

} // namespace esquema
