/*
 * Builds a test invoice as a single line of XML bytes. NFe first gets the access key from
 * ChaveAcesso, puts it in the Id and its last digit in cDV, then appends the blocks in layout
 * order while adding up the items, so that product total, invoice value and payment agree. Nothing
 * is kept between calls: equal arguments give equal bytes, unsigned and without an XML
 * declaration.
 */
#pragma once
// A complete NF-e 4.00 (model 55, Simples Nacional, homologation) written by hand from the official
// layout, with as many items as asked (at most 990), for signing and schema checks.
#include <QByteArray>
#include <QString>

namespace amostra {

inline QString ChaveAcesso(const QString& cnpj, int numero) {
    // With a 14-digit cnpj this gives 43 digits: 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8. The number is
    // padded to nine places, 123 becoming 000000123; a longer or negative one would break the
    // fixed width.
    QString chave = QStringLiteral("35") + "2403" + cnpj + "55" + "001" +
                    QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + "1" + "12345678";
    // Modulo 11 from right to left, with weights 2 to 9 repeating. For the default cnpj and number
    // 123 the sum is 476, the remainder 3 and the check digit 8.
    int soma = 0, peso = 2;
    for (int i = chave.size() - 1; i >= 0; --i) {
        soma += chave.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
    return chave + QString::number(resto < 2 ? 0 : 11 - resto);
}

inline QByteArray NFe(int itens = 1, const QString& cnpj = QStringLiteral("11222333000181"),
                      int numero = 123) {
    const QString chave = ChaveAcesso(cnpj, numero);
    QByteArray x;
    x += "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" +
         chave.toLatin1() + "\">";
    // cUF, cNF, mod, serie, the month of dhEmi and tpEmis repeat pieces that are fixed inside
    // ChaveAcesso; change them in both places or the key stops describing the invoice.
    x +=
        "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie>"
        "<nNF>" +
        QByteArray::number(numero) +
        "</nNF><dhEmi>2024-03-15T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
        "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>" +
        chave.right(1).toLatin1() +
        "</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres>"
        "<procEmi>0</procEmi><verProc>Mercanta 1.0</verProc></ide>";
    x += "<emit><CNPJ>" + cnpj.toLatin1() +
         "</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><xFant>LOJA TESTE</xFant><enderEmit><xLgr>RUA DAS "
         "FLORES</xLgr>"
         "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
         "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone></enderEmit>"
         "<IE>110042490114</IE><CRT>1</CRT></emit>";
    x += "<dest><CPF>12345678909</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
         "FISCAL</xNome>"
         "<enderDest><xLgr>AVENIDA PAULISTA</xLgr><nro>1000</nro><xBairro>BELA "
         "VISTA</xBairro><cMun>3550308</cMun>"
         "<xMun>SAO "
         "PAULO</xMun><UF>SP</UF><CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest>"
         "<indIEDest>9</indIEDest></dest>";
    qint64 totalCentavos = 0;
    for (int i = 1; i <= itens; ++i) {
        const qint64 centavos = 1000 + i; // R$ 10,01, 10,02 ...
        totalCentavos += centavos;
        // Integer cents avoid rounding, and the padding keeps two decimals: 1001 gives "10" and
        // "01", so 10.01.
        const QByteArray valor = QByteArray::number(centavos / 100) + "." +
                                 QByteArray::number(centavos % 100).rightJustified(2, '0');
        x += "<det nItem=\"" + QByteArray::number(i) + "\"><prod><cProd>" + QByteArray::number(i) +
             "</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO DE TESTE " + QByteArray::number(i) +
             " &amp; CIA</xProd><NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
             "<vUnCom>" +
             valor + "</vUnCom><vProd>" + valor +
             "</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>" + valor +
             "</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN>"
             "</ICMSSN102></ICMS><PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</"
             "vPIS>"
             "</PISOutr></PIS><COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS>"
             "<vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS></imposto></det>";
    }
    // Three items add up to 1001 + 1002 + 1003 = 3006 cents, written 30.06. With no items it is
    // 0.00.
    const QByteArray total = QByteArray::number(totalCentavos / 100) + "." +
                             QByteArray::number(totalCentavos % 100).rightJustified(2, '0');
    x += "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
         "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>" +
         total +
         "</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
         "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>" +
         total + "</vNF></ICMSTot></total>";
    x += "<transp><modFrete>9</modFrete></transp>";
    x += "<pag><detPag><tPag>01</tPag><vPag>" + total + "</vPag></detPag></pag>";
    // Tests edit this text, the item names and the ide tag by literal replacement, which does
    // nothing when the text is not found, so reword them together.
    x += "<infAdic><infCpl>DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL</infCpl></infAdic>";
    x += "</infNFe></NFe>";
    return x;
}

} // namespace amostra
