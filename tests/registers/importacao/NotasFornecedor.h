#pragma once
// Supplier notes as the shop receives them: an issuer (CNPJ or CPF), the shop as the recipient, and
// items with the values a case asks for. The key is set the way the layout builds it, so two notes of
// different numbers never share one.
#include "nfe/model/McNFeClasses.h"
#include "platform/dfeutil/McDateTime.h"

#include <QDateTime>

namespace notas {

inline const QString kCNPJLoja = QStringLiteral("11444777000161");
inline const QString kCNPJFornecedor = QStringLiteral("11222333000181");

struct Emissor {
    QString documento = kCNPJFornecedor;
    QString razao = QStringLiteral("DISTRIBUIDORA TESTE LTDA");
    QString ie = QStringLiteral("110042490114");
    int cUF = 35;
};

inline Currency c(double v) {
    return Currency::fromDouble(v);
}

// The access key of a note: digits only, unique per issuer, model and number.
inline QString chave(const Emissor& e, int mod, int nnf) {
    const QString doc = e.documento.rightJustified(14, QLatin1Char('0'));
    return QString::number(e.cUF) + QStringLiteral("2612") + doc +
           QString::number(mod).rightJustified(2, '0') + QStringLiteral("001") +
           QString::number(nnf).rightJustified(9, '0') + QStringLiteral("1") +
           QString::number(nnf).rightJustified(8, '0') + QStringLiteral("0");
}

inline void Cabecalho(nfe::TNFe& n, const Emissor& e, int nnf, int mod = 55) {
    n.infNFe.versao = 4.00;
    n.infNFe.ID = QStringLiteral("NFe") + chave(e, mod, nnf);
    nfe::TIde& ide = n.Ide;
    ide.cUF = e.cUF;
    ide.mod = mod;
    ide.serie = 1;
    ide.nNF = nnf;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.tpNF = TTipoNFe::tnSaida;
    ide.cMunFG = 3550308;
    ide.tpImp = mod == 65 ? TMcTipoImpressao::tiNFCe : TMcTipoImpressao::tiRetrato;
    ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    ide.finNFe = nfe::TpcnFinalidadeNFe::fnNormal;
    ide.indFinal = nfe::TpcnIndFinal::indFinal0;
    ide.indPres = nfe::TpcnIndPres::indPres9;
    ide.verProc = QStringLiteral("Fornecedor 1.0");
    // Issued now: a test certificate made before the note is valid at its emission.
    ide.dEmi = QDateTimeToDateTime(QDateTime::currentDateTime());
    n.Emit.CNPJCPF = e.documento;
    n.Emit.xNome = e.razao;
    n.Emit.xFant = e.razao;
    n.Emit.IE = e.ie;
    n.Emit.CRT = nfe::TpcnCRT::crt3;
    nfe::TEndereco& ee = n.Emit.EnderEmit;
    ee.xLgr = QStringLiteral("RUA DO COMERCIO");
    ee.nro = QStringLiteral("500");
    ee.xBairro = QStringLiteral("CENTRO");
    ee.cMun = 3550308;
    ee.xMun = QStringLiteral("SAO PAULO");
    ee.UF = QStringLiteral("SP");
    ee.CEP = QStringLiteral("01001000");
    ee.cPais = 1058;
    ee.xPais = QStringLiteral("BRASIL");
    ee.fone = QStringLiteral("1133334444");
    n.Dest.CNPJCPF = kCNPJLoja;
    n.Dest.xNome = QStringLiteral("LOJA TESTE LTDA");
    n.Dest.IE = QStringLiteral("111111111111");
    n.Dest.indIEDest = TindIEDest::inContribuinte;
    n.Dest.email = QStringLiteral("loja@example.com");
    nfe::TEndereco& ed = n.Dest.EnderDest;
    ed.xLgr = QStringLiteral("AVENIDA PAULISTA");
    ed.nro = QStringLiteral("1000");
    ed.xBairro = QStringLiteral("BELA VISTA");
    ed.cMun = 3550308;
    ed.xMun = QStringLiteral("SAO PAULO");
    ed.UF = QStringLiteral("SP");
    ed.CEP = QStringLiteral("01310100");
    ed.cPais = 1058;
    ed.xPais = QStringLiteral("BRASIL");
    n.Transp.modFrete = nfe::TpcnModalidadeFrete::mfContaDestinatario;
}

struct ItemNota {
    QString cProd;
    QString xProd;
    QString cEAN = QStringLiteral("SEM GTIN");
    QString cBarra;
    double vUnCom = 10.0;
    double qCom = 2;
    TCSTIcms cst = TCSTIcms::cst00;
    TCSOSNIcms csosn = TCSOSNIcms::csosnVazio;

    // Set one value and hand the item on: ItemNota().comCodigo("A").comDescricao("ARROZ").
    ItemNota& comCodigo(const char* v) {
        cProd = QString::fromUtf8(v);
        return *this;
    }
    ItemNota& comDescricao(const char* v) {
        xProd = QString::fromUtf8(v);
        return *this;
    }
    ItemNota& comEAN(const char* v) {
        cEAN = QString::fromUtf8(v);
        return *this;
    }
    ItemNota& comBarra(const char* v) {
        cBarra = QString::fromUtf8(v);
        return *this;
    }
    ItemNota& comUnitario(double v) {
        vUnCom = v;
        return *this;
    }
    ItemNota& comCST(TCSTIcms v) {
        cst = v;
        return *this;
    }
    ItemNota& comCSOSN(TCSOSNIcms v) {
        cst = TCSTIcms::cstVazio;
        csosn = v;
        return *this;
    }
};

inline nfe::TDetCollectionItem& Item(nfe::TNFe& n, const ItemNota& i) {
    nfe::TDetCollectionItem& d = *n.Det.New();
    nfe::TProd& p = d.Prod;
    p.nItem = n.Det.Count();
    p.cProd = i.cProd.isEmpty() ? QString::number(1000 + p.nItem) : i.cProd;
    p.xProd = i.xProd.isEmpty() ? QStringLiteral("PRODUTO DO FORNECEDOR %1").arg(p.nItem) : i.xProd;
    p.cEAN = i.cEAN;
    p.cBarra = i.cBarra;
    p.cEANTrib = i.cEAN;
    p.NCM = QStringLiteral("22021000");
    p.CFOP = QStringLiteral("5102");
    p.uCom = QStringLiteral("CX");
    p.uTrib = QStringLiteral("CX");
    p.qCom = c(i.qCom);
    p.qTrib = c(i.qCom);
    p.vUnCom = i.vUnCom;
    p.vUnTrib = i.vUnCom;
    p.vProd = c(i.qCom * i.vUnCom);
    nfe::TImposto& imp = d.Imposto;
    imp.ICMS.CST = i.cst;
    imp.ICMS.CSOSN = i.csosn;
    imp.ICMS.vBC = p.vProd;
    imp.ICMS.pICMS = c(18);
    imp.ICMS.vICMS = c(i.qCom * i.vUnCom * 0.18);
    imp.PIS.CST = TCSTPis::pis01;
    imp.PIS.vBC = p.vProd;
    imp.PIS.pPIS = c(1.65);
    imp.COFINS.CST = TCSTCofins::cof01;
    imp.COFINS.vBC = p.vProd;
    imp.COFINS.pCOFINS = c(7.6);
    n.Total.ICMSTot.vProd += p.vProd;
    n.Total.ICMSTot.vNF += p.vProd;
    n.Total.ICMSTot.vBC += p.vProd;
    n.Total.ICMSTot.vICMS += imp.ICMS.vICMS;
    return d;
}

// A note of `itens` plain items.
inline void Nota(nfe::TNFe& n, const Emissor& e, int nnf, int itens, int mod = 55) {
    Cabecalho(n, e, nnf, mod);
    for (int i = 0; i < itens; ++i)
        Item(n, {});
    nfe::TpagCollectionItem& p = *n.pag.New();
    p.tPag = nfe::TpcnTPag::tPag15;
    p.vPag = n.Total.ICMSTot.vNF;
}

} // namespace notas
