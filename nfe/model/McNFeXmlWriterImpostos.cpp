// The item taxes of the NF-e writer other than ICMS: the imposto element and its IPI, II, PIS, PISST,
// COFINS, COFINSST, ISSQN and ICMSUFDest groups, the presumed credits of the product, the returned
// goods, the item's observations.
#include "dfe/util/DFeUtil.h"
#include "nfe/model/McNFeXmlCampos.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"

namespace nfe {

namespace {

using T = TTipoCampoXml;

// Shared by several groups, so editing one of these texts changes the description in each group
// that passes it: kDescCST serves IPI, PIS and COFINS, kDescVBC also II, PIS, COFINS and their ST
// groups.
const char* const kDescCST = "Código da situação tributária ";
const char* const kDescVBC = "Valor da BC do ICMS";
const char* const kDescQBCProd = "BC da CIDE";
const char* const kDescVAliqProd = "Valor da alíquota (em reais)";

// What the PIS and COFINS groups (and their ST groups) share, with the names of each.
struct TLeiautePISCOFINS {
    // Filled by position, with members that are nearly all const char*, so a swapped pair still
    // compiles and puts a wrong tag or id in the XML. The strings are literals that nobody frees.
    // gerarST reuses grupo, the rate and value tags, their descriptions and alertaMensagem, but
    // takes its ids and alert description from its caller.
    const char* grupo;
    const char* aliq;
    const char* qtde;
    const char* nt;
    const char* outr;
    const char* tagAliquota;
    const char* tagValor;
    // The slot order is fixed by the indexes that porValor and porQuantidade use: 1, 2 and 5 for a
    // tax on value, 3, 4 and 5 for one on quantity. The ids need not rise along the array.
    const char* ids[6]; // CST, vBC, rate, qBCProd, vAliqProd, value
    const char* descAliquota;
    const char* descValor;
    const char* alertaId;
    const char* alertaMensagem;
    const char* alertaDescricao;
};

// In ids the value comes last by slot though its id, Q09, is lower than the Q10 and Q11 of the
// quantity fields.
const TLeiautePISCOFINS kPIS = {
    "PIS",
    "PISAliq",
    "PISQtde",
    "PISNT",
    "PISOutr",
    "pPIS",
    "vPIS",
    {"Q06", "Q07", "Q08", "Q10", "Q11", "Q09"},
    "Alíquota do PIS (em percentual)",
    "Valor do PIS",
    "Q05",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>",
    "Grupo PIS outras operações"};

// Here the ids run in slot order, S06 to S11, unlike those of PIS, so neither array can be derived
// from the other by changing the letter.
const TLeiautePISCOFINS kCOFINS = {
    "COFINS",
    "COFINSAliq",
    "COFINSQtde",
    "COFINSNT",
    "COFINSOutr",
    "pCOFINS",
    "vCOFINS",
    {"S06", "S07", "S08", "S09", "S10", "S11"},
    "Alíquota da COFINS (em percentual)",
    "Valor do COFINS",
    "S05",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>",
    "Grupo COFINS outras operações"};

// The four callers fill this with a braced list in member order: base, rate, value, quantity, rate
// per unit. The members share one type, so two values in the wrong order would compile and be
// written under each other's tags.
struct TValoresPISCOFINS {
    Currency vBC;
    Currency aliquota;
    Currency valor;
    Currency qBCProd;
    Currency vAliqProd;
};

} // namespace

// Children are appended in the order the NF-e layout expects, and moving a call moves its element
// in the XML. A group function returns nullptr for a group that is left out, and the result goes
// to AppendChild untested, so this method counts on AppendChild to accept null.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoImposto(int i) {
    // The item is dereferenced without a test, here and in the group methods, so i must be a valid
    // index into NFe.Det.
    const TDetCollectionItem& item = *NFe.Det.GetItem(i);
    const TImposto& imp = item.Imposto;
    const double v = versao();
    auto no = CreateElement(QStringLiteral("imposto"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxDecimal2, "M02", "vTotTrib", 1, 15, 0, imp.vTotTrib, "Valor Aproximado Total de Tributos");

    // Credit and debit notes carry the classic taxes only when they return goods.
    const TpcnFinalidadeNFe fin = NFe.Ide.finNFe;
    // When this is false, imposto holds no classic group at all, only vTotTrib and what
    // GerarGrupoIBSCBS returns. A note with any other purpose passes by the first half, without
    // its tpNFCredito being looked at.
    const bool classicos = (fin != TpcnFinalidadeNFe::fnCredito && fin != TpcnFinalidadeNFe::fnDebito) ||
                           tpNFCreditoToString(NFe.Ide.tpNFCredito) == u"03";
    if (classicos) {
        // ISSQN and ICMS exclude each other. An item counts as a service when cSitTrib is set or,
        // above version 3.00, when it has a service list code. A service gets no ICMS or II group,
        // and gets IPI only from version 3.00.
        if (imp.ISSQN.cSitTrib != TpcnCSitTrib::cSitTribVazio ||
            (v > 3.00 && !imp.ISSQN.cListServ.isEmpty())) {
            if (v >= 3.00)
                no->AppendChild(GerarGrupoIPI(i));
            no->AppendChild(GerarGrupoISSQN(i));
        } else {
            no->AppendChild(GerarGrupoICMS(i));
            no->AppendChild(GerarGrupoIPI(i));
            no->AppendChild(GerarGrupoII(i));
        }
        no->AppendChild(GerarGrupoPIS(i));
        no->AppendChild(GerarGrupoPISST(i));
        no->AppendChild(GerarGrupoCOFINS(i));
        no->AppendChild(GerarGrupoCOFINSST(i));
        // The share percentage alone decides, because GerarGrupoICMSUFDest has no test for empty
        // data and would write its fields for any item.
        if (imp.ICMSUFDest.pICMSInterPart > 0)
            no->AppendChild(GerarGrupoICMSUFDest(i));
    }
    // Outside the classicos test on purpose of the rule above it: a credit or debit note without
    // classic taxes still gets this group.
    no->AppendChild(GerarGrupoIBSCBS(i));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoIPI(int i) {
    if (NFe.Ide.mod != 55)
        return nullptr;
    // A non-const reference, since cEnq may be filled in below.
    TIPI& ipi = NFe.Det.GetItem(i)->Imposto.IPI;
    // These four CSTs lead to IPITrib with its values; any other leads to IPINT, which holds the
    // CST alone.
    const bool tributado = ipi.CST == TpcnCSTIPI::cstIPI00 || ipi.CST == TpcnCSTIPI::cstIPI49 ||
                           ipi.CST == TpcnCSTIPI::cstIPI50 || ipi.CST == TpcnCSTIPI::cstIPI99;
    // With the option off, a non-taxed item loses the whole IPI group, including the seal and
    // framing fields, not just IPINT.
    if (!GetOptions().IncluirIPINT && !tributado)
        return nullptr;
    // CST 00 with no framing code and no amounts is taken as IPI that was not filled in. One of
    // these being different is enough to keep the group: CST 50 with zeros is written, and so is
    // CST 00 with a cEnq.
    if (ipi.cEnq.isEmpty() && ipi.CST == TpcnCSTIPI::cstIPI00 && ipi.vBC == 0 && ipi.qUnid == 0 &&
        ipi.vUnid == 0 && ipi.pIPI == 0 && ipi.vIPI == 0)
        return nullptr;

    auto no = CreateElement(QStringLiteral("IPI"));
    const TNFeCampos campo(*this, *no);
    // clEnq is written only for versions below 4.00.
    if (versao() < 4.00)
        campo(T::tcxTexto, "O02", "clEnq", 1, 5, 0, ipi.clEnq,
              "Classe de enquadramento do IPI para Cigarros e Bebidas");
    campo(T::tcxTexto, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd,
          "CNPJ do produtor da mercadoria, quando diferente do emitente");
    campo(T::tcxTexto, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
    campo(T::tcxInteiro, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
    // 999: taxed normally, without a special framing.
    if (ipi.cEnq.isEmpty())
        ipi.cEnq = QStringLiteral("999");
    campo(T::tcxTexto, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");

    if (!tributado) {
        // The CST goes into the new IPINT child, not into IPI, because this TNFeCampos is built on
        // the node that AddChild returns.
        TNFeCampos(*this, *no->AddChild(QStringLiteral("IPINT")))(T::tcxTexto, "O09", "CST", 2, 2, 1,
                                                                  CSTIPIToStr(ipi.CST), kDescCST);
        return no;
    }
    // Quantity wins when both pairs are filled. With vBC 100, pIPI 10, qUnid 5 and vUnid 2, the
    // sums are 110 and 7: the alert is registered and only qUnid and vUnid are written. With all
    // four at zero, the value pair is written with zeros.
    const bool porQuantidade = ipi.qUnid + ipi.vUnid > 0;
    if (ipi.vBC + ipi.pIPI > 0 && porQuantidade)
        RegistrarAlerta(
            QStringLiteral("O07"), QStringLiteral("IPITrib"), QStringLiteral("IPI Tributável"),
            QStringLiteral("As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG "
                           "<qUnid> e <vUnid>"));
    const TNFeCampos trib(*this, *no->AddChild(QStringLiteral("IPITrib")));
    trib(T::tcxTexto, "O09", "CST", 2, 2, 1, CSTIPIToStr(ipi.CST), kDescCST);
    if (!porQuantidade) {
        trib(T::tcxDecimal2, "O10", "vBC", 1, 15, 1, ipi.vBC, kDescVBC);
        // The maximum width of 7 or 5 follows UsaLayout310, the same choice made for the other
        // percentages that use TipoCampoPercentual. Type and width belong together, so change both
        // or neither.
        trib(TipoCampoPercentual, "O13", "pIPI", 1, UsaLayout310 ? 7 : 5, 1, ipi.pIPI, "Alíquota do IPI");
    } else {
        trib(T::tcxDecimal4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
             "Quantidade total na unidade padrão para tributação (somente para os produtos tributados por "
             "unidade)");
        trib(T::tcxDecimal4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
    }
    // Written after either pair, as vIPI closes IPITrib in both forms.
    trib(T::tcxDecimal2, "O14", "vIPI", 1, 15, 1, ipi.vIPI,
         "Valor do Imposto sobre Produtos Industrializados");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoII(int i) {
    const TDetCollectionItem& item = *NFe.Det.GetItem(i);
    const TII& ii = item.Imposto.II;
    // An import (CFOP 3xxx) always carries the group, even with zeros.
    const bool importacao = item.Prod.CFOP.startsWith(u'3');
    // Only positive amounts count, and one is enough. A CFOP such as 3102 forces the group even if
    // the four amounts are zero; with 5102 and zeros it is left out.
    if (!(ii.vBC > 0 || ii.vDespAdu > 0 || ii.vII > 0 || ii.vIOF > 0 || importacao))
        return nullptr;
    auto no = CreateElement(QStringLiteral("II"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxDecimal2, "P02", "vBC", 1, 15, 1, ii.vBC, kDescVBC);
    campo(T::tcxDecimal2, "P03", "vDespAdu", 1, 15, 1, ii.vDespAdu, "Valor das despesas aduaneiras");
    campo(T::tcxDecimal2, "P04", "vII", 1, 15, 1, ii.vII, "Valor do Imposto de Importação");
    campo(T::tcxDecimal2, "P04", "vIOF", 1, 15, 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
    return no;
}

namespace {

// The PIS or COFINS group of an item; nullptr when it is left out.
std::unique_ptr<TMcXmlNode> gerarPISCOFINS(TMcXmlWriter& w, const TLeiautePISCOFINS& l, const QString& cst,
                                           const TValoresPISCOFINS& v, bool modelo55, T pct, int maxPct) {
    // Text that is not a number gives 0, which matches none of the numeric branches below.
    const int codigo = cst.toInt();
    const bool zerado = v.vBC == 0 && v.aliquota == 0 && v.valor == 0 && v.qBCProd == 0 && v.vAliqProd == 0;
    // For these codes a group full of zeros is still meaningful, so it is kept in every model.
    const bool semValor = PISCOFINSSoComCST(codigo) || codigo == 49 || codigo == 99;
    // Only models other than 55 may drop the group. With all values at zero, CST 01 is dropped
    // there and CST 99 is kept, while model 55 keeps both.
    if (!modelo55 && zerado && !semValor)
        return nullptr;

    auto no = w.CreateElement(QString::fromLatin1(l.grupo));
    // The child belongs to no; what comes back is only a field writer aimed at it.
    auto filho = [&](const char* nome) { return TNFeCampos(w, *no->AddChild(QString::fromLatin1(nome))); };
    // Base, rate and value, in element order. The percentage type and width come in as parameters
    // because w is the base writer, and the callers pick them from their own layout settings.
    auto porValor = [&](const TNFeCampos& c) {
        c(T::tcxDecimal2, l.ids[1], "vBC", 1, 15, 1, v.vBC, kDescVBC);
        c(pct, l.ids[2], l.tagAliquota, 1, maxPct, 1, v.aliquota, l.descAliquota);
        c(T::tcxDecimal2, l.ids[5], l.tagValor, 1, 15, 1, v.valor, l.descValor);
    };
    // The quantity form ends with the same value tag and id as the form by value, so a group gets
    // exactly one of the two.
    auto porQuantidade = [&](const TNFeCampos& c) {
        c(T::tcxDecimal4, l.ids[3], "qBCProd", 1, 16, 1, v.qBCProd, kDescQBCProd);
        c(T::tcxDecimal4, l.ids[4], "vAliqProd", 1, 15, 1, v.vAliqProd, kDescVAliqProd);
        c(T::tcxDecimal2, l.ids[5], l.tagValor, 1, 15, 1, v.valor, l.descValor);
    };
    // Writes the CST before returning the writer, so the amounts added through it land after CST
    // in the same child.
    auto comCST = [&](const char* nome) {
        const TNFeCampos c = filho(nome);
        c(T::tcxTexto, l.ids[0], "CST", 2, 2, 1, cst, kDescCST);
        return c;
    };

    // Codes 1 and 2 are taxed on value, code 3 on quantity. For these the code picks the form and
    // the amounts do not matter: code 3 writes qBCProd even if only vBC is filled.
    if (codigo == 1 || codigo == 2) {
        porValor(comCST(l.aliq));
    } else if (codigo == 3) {
        porQuantidade(comCST(l.qtde));
    } else if (PISCOFINSSoComCST(codigo)) {
        // The returned writer is dropped, as this child holds nothing but the CST.
        comCST(l.nt);
    } else if (codigo >= 49) {
        // Here the amounts pick the form, with quantity first. With qBCProd 10 and vAliqProd 0.50
        // the sum is 10.50, so the quantity form is written and a filled vBC only causes the
        // alert. With all at zero, the value form is written.
        const bool quantidade = v.qBCProd + v.vAliqProd > 0;
        if (v.vBC + v.aliquota > 0 && quantidade)
            w.RegistrarAlerta(QString::fromLatin1(l.alertaId), QString::fromLatin1(l.outr),
                              QString::fromUtf8(l.alertaDescricao), QString::fromUtf8(l.alertaMensagem));
        const TNFeCampos c = comCST(l.outr);
        if (quantidade)
            porQuantidade(c);
        else
            porValor(c);
    }
    return no;
}

// The PISST or COFINSST group; the ids are those of R02..R07 or T02..T07.
std::unique_ptr<TMcXmlNode> gerarST(TMcXmlWriter& w, const TLeiautePISCOFINS& l, char letra,
                                    const TValoresPISCOFINS& v, const QString& indicador,
                                    const char* tagIndicador, const char* descIndicador,
                                    const char* descAlerta, T pct, int maxPct) {
    // No model or CST is considered here, unlike in gerarPISCOFINS: an ST group without a positive
    // amount is left out of any note.
    if (!(v.vBC > 0 || v.aliquota > 0 || v.qBCProd > 0 || v.vAliqProd > 0 || v.valor > 0))
        return nullptr;
    // Gives PISST or COFINSST from the layout's group name.
    const QString grupo = QString::fromLatin1(l.grupo) + QStringLiteral("ST");
    const bool porValor = v.aliquota + v.vBC > 0;
    const bool porQuantidade = v.vAliqProd + v.qBCProd > 0;
    // The conflict is only reported, under R01 or T01; the code then goes on and writes the
    // quantity pair.
    if (porValor && porQuantidade)
        w.RegistrarAlerta(QString(QChar::fromLatin1(letra)) + QStringLiteral("01"), grupo,
                          QString::fromUtf8(descAlerta), QString::fromUtf8(l.alertaMensagem));
    auto no = w.CreateElement(grupo);
    const TNFeCampos c(w, *no);
    // Letter 'R' and 4 give "R04"; n must be a single digit. The array is a temporary that lives
    // until the end of the call it is passed to, so do not keep its constData() pointer in a
    // variable.
    auto id = [&](int n) { return QByteArray(1, letra) + QByteArray("0") + QByteArray::number(n); };
    if (porQuantidade) {
        c(T::tcxDecimal4, id(4).constData(), "qBCProd", 1, 16, 1, v.qBCProd, kDescQBCProd);
        c(T::tcxDecimal4, id(5).constData(), "vAliqProd", 1, 15, 1, v.vAliqProd, kDescVAliqProd);
    } else if (porValor) {
        c(T::tcxDecimal2, id(2).constData(), "vBC", 1, 15, 1, v.vBC, kDescVBC);
        c(pct, id(3).constData(), l.tagAliquota, 1, maxPct, 1, v.aliquota, l.descAliquota);
    }
    // The helper decides from the base and rate fields alone; v.valor is not passed to it.
    if (PISCOFINSSTComValor(v.vBC, v.aliquota, v.qBCProd, v.vAliqProd))
        c(T::tcxDecimal2, id(6).constData(), l.tagValor, 1, 15, 1, v.valor, l.descValor);
    // An empty indicator leaves the tag out. The callers pass an empty one for versions below
    // 4.00.
    if (!indicador.isEmpty())
        c(T::tcxTexto, id(7).constData(), tagIndicador, 1, 1, 1, indicador, descIndicador);
    return no;
}

} // namespace

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoPIS(int i) {
    const TPIS& p = NFe.Det.GetItem(i)->Imposto.PIS;
    // The model test is handed over as a flag because gerarPISCOFINS has no access to the note.
    return gerarPISCOFINS(*this, kPIS, CSTPisToString(p.CST), {p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd},
                          NFe.Ide.mod == 55, TipoCampoPercentual, UsaLayout310 ? 7 : 5);
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoCOFINS(int i) {
    const TCOFINS& c = NFe.Det.GetItem(i)->Imposto.COFINS;
    return gerarPISCOFINS(*this, kCOFINS, CSTCofinsToString(c.CST),
                          {c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd}, NFe.Ide.mod == 55,
                          TipoCampoPercentual, UsaLayout310 ? 7 : 5);
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoPISST(int i) {
    const TPISST& p = NFe.Det.GetItem(i)->Imposto.PISST;
    // The indicator exists only from version 4.00; the empty string before that is what makes
    // gerarST skip it.
    const QString indicador = versao() >= 4.00 ? IndSomaPISSTToStr(p.indSomaPISST) : QString();
    return gerarST(*this, kPIS, 'R', {p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd}, indicador,
                   "indSomaPISST", "Indica se o valor do PIS ST compõe o valor total da NF-e",
                   "Grupo PIS outras operações", TipoCampoPercentual, UsaLayout310 ? 7 : 5);
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoCOFINSST(int i) {
    const TCOFINSST& c = NFe.Det.GetItem(i)->Imposto.COFINSST;
    const QString indicador = versao() >= 4.00 ? IndSomaCOFINSSTToStr(c.indSomaCOFINSST) : QString();
    return gerarST(*this, kCOFINS, 'T', {c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd}, indicador,
                   "indSomaCOFINSST", "Indica se o valor da COFINS ST compõe o valor total da NF-e",
                   "Grupo de COFINS Substituição Tributária", TipoCampoPercentual, UsaLayout310 ? 7 : 5);
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoISSQN(int i) {
    const TISSQN& s = NFe.Det.GetItem(i)->Imposto.ISSQN;
    // One filled field is enough to keep the group, and its required fields are then written even
    // when zero.
    if (s.vBC <= 0 && s.vAliq <= 0 && s.vISSQN <= 0 && s.cMunFG < 1 && s.cListServ.isEmpty())
        return nullptr;
    const double v = versao();
    auto no = CreateElement(QStringLiteral("ISSQN"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxDecimal2, "U02", "vBC", 1, 15, 1, s.vBC, "Valor da Base de Cálculo do ISSQN");
    campo(TipoCampoPercentual, "U03", "vAliq", 1, UsaLayout310 ? 7 : 5, 1, s.vAliq, "Alíquota");
    campo(T::tcxDecimal2, "U04", "vISSQN", 1, 15, 1, s.vISSQN,
          "Valor do Imposto sobre Serviço de Qualquer Natureza");
    const QString dMunFG = QStringLiteral("Código do Município FG");
    campo(T::tcxInteiro, "U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
    // The code has already been written; a bad one adds an alert and does not remove the field.
    if (!ValidarCodigoMunicipio(s.cMunFG))
        alertaInvalido(QStringLiteral("U05"), QStringLiteral("cMunFG"), dMunFG);
    const bool v310 = v >= 3.10;
    const char* const dListServ = "Lista Prestação de Serviços";
    // From 3.10 the code has exactly five characters, as in "14.01"; earlier versions take three
    // or four.
    campo(T::tcxTexto, "U06", "cListServ", v310 ? 5 : 3, v310 ? 5 : 4, 1, s.cListServ, dListServ);
    // The check against the service list is made only when the option asks for it, and an empty
    // code is not looked up.
    if (GetOptions().ConferirCListServ && !s.cListServ.isEmpty()) {
        // From 3.10 the code is written "nn.nn" and checked as its four digits.
        const QString numero = v310 ? s.cListServ.mid(0, 2) + s.cListServ.mid(3, 2) : s.cListServ;
        bool ok = false;
        // From 3.10, "14.01" becomes "1401" and then 1401, while "01.05" becomes 105, since the
        // leading zero is lost. Text that does not convert is looked up as 0.
        const int item = numero.toInt(&ok);
        if (!ValidarItemListaServico(ok ? item : 0))
            alertaInvalido(QStringLiteral("U06"), QStringLiteral("cListServ"), QString::fromUtf8(dListServ));
    }
    // Only versions from 2.00 to below 3.00 carry cSitTrib. Its id U07 is used again by vDeducao
    // from 3.10, and as the ranges do not meet, one XML never has both.
    if (v >= 2.00 && v < 3.00)
        campo(T::tcxTexto, "U07", "cSitTrib", 1, 1, 1, CSitTribToStr(s.cSitTrib),
              "Código de Tributação do ISSQN");
    if (v310) {
        campo(T::tcxDecimal2, "U07", "vDeducao", 1, 15, 0, s.vDeducao, "Valor da Dedução");
        campo(T::tcxDecimal2, "U08", "vOutro", 1, 15, 0, s.vOutro, "Valor Outras Deduções");
        campo(T::tcxDecimal2, "U09", "vDescIncond", 1, 15, 0, s.vDescIncond, "Valor Desconto Incondicionado");
        campo(T::tcxDecimal2, "U10", "vDescCond", 1, 15, 0, s.vDescCond, "Valor Desconto Condicionado");
        campo(T::tcxDecimal2, "U12", "vISSRet", 1, 15, 0, s.vISSRet, "Valor Retenção ISS");
        // Unlike the deductions around it, this field and indIncentivo are passed as required,
        // with 1 before the value.
        campo(T::tcxTexto, "U13", "indISS", 1, 1, 1, IndISSToStr(s.indISS),
              "Indicador da Exigibilidade do ISS");
        campo(T::tcxTexto, "U14", "cServico", 1, 20, 0, s.cServico, "Código do Serviço");
        campo(T::tcxInteiro, "U15", "cMun", 1, 7, 0, s.cMun, "Código IBGE do município");
        campo(T::tcxInteiro, "U16", "cPais", 1, 4, 0, s.cPais, "Código do País");
        campo(T::tcxTexto, "U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do Processo");
        campo(T::tcxTexto, "U18", "indIncentivo", 1, 1, 1, indIncentivoToString(s.indIncentivo),
              "Indicador de Incentivo Fiscal");
    }
    return no;
}

// There is no test for empty data, so calling this always yields a group. GerarGrupoImposto makes
// the decision beforehand.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoICMSUFDest(int i) {
    const TICMSUFDest& d = NFe.Det.GetItem(i)->Imposto.ICMSUFDest;
    const int maxPct = UsaLayout310 ? 7 : 5;
    auto no = CreateElement(QStringLiteral("ICMSUFDest"));
    const TNFeCampos campo(*this, *no);
    const char* const dBC = "Valor da BC do ICMS na UF do destinatário";
    campo(T::tcxDecimal2, "NA03", "vBCUFDest", 1, 15, 1, d.vBCUFDest, dBC);
    // The separate base for the poverty fund exists only from version 4.00 and must stay between
    // NA03 and NA05.
    if (versao() >= 4.00)
        campo(T::tcxDecimal2, "NA04", "vBCFCPUFDest", 1, 15, 1, d.vBCFCPUFDest, dBC);
    campo(TipoCampoPercentual, "NA05", "pFCPUFDest", 1, maxPct, 1, d.pFCPUFDest,
          "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
    campo(TipoCampoPercentual, "NA07", "pICMSUFDest", 1, maxPct, 1, d.pICMSUFDest,
          "Alíquota interna da UF do destinatário");
    // The interstate rate keeps two decimals and width 5 in every layout, so it does not follow
    // maxPct like the other percentages here.
    campo(T::tcxDecimal2, "NA09", "pICMSInter", 1, 5, 1, d.pICMSInter,
          "Alíquota interestadual das UF envolvidas");
    campo(TipoCampoPercentual, "NA11", "pICMSInterPart", 1, maxPct, 1, d.pICMSInterPart,
          "Percentual provisório de partilha entre os Estados");
    campo(T::tcxDecimal2, "NA13", "vFCPUFDest", 1, 15, 1, d.vFCPUFDest,
          "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
    campo(T::tcxDecimal2, "NA15", "vICMSUFDest", 1, 15, 1, d.vICMSUFDest,
          "Valor do ICMS de partilha para a UF do destinatário");
    campo(T::tcxDecimal2, "NA17", "vICMSUFRemet", 1, 15, 1, d.vICMSUFRemet,
          "Valor do ICMS de partilha para a UF do remetente");
    return no;
}

// Returns one gCred node per credit, in collection order, and an empty list when there is none.
// The nodes pass to the caller, which has to attach them.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaGCred(int i) {
    const TCredPresumidoCollection& creditos = NFe.Det.GetItem(i)->Prod.CredPresumido;
    TNos lista;
    for (const auto& c : creditos) {
        auto no = CreateElement(QStringLiteral("gCred"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxTexto, "I05h", "cCredPresumido", 8, 10, 1, c->cCredPresumido,
              "Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item");
        campo(TipoCampoPercentual, "I05i", "pCredPresumido", 1, UsaLayout310 ? 7 : 5, 1, c->pCredPresumido,
              "Percentual do Crédito Presumido");
        campo(T::tcxDecimal2, "I05j", "vCredPresumido", 1, 15, 1, c->vCredPresumido,
              "Valor do Crédito Presumido");
        // Hands the node over to the list; no must not be used after this.
        lista.push_back(std::move(no));
    }
    // The limit is reported, not enforced: five credits give five nodes and one alert.
    if (creditos.Count() > 4)
        alertaOcorrencias(QStringLiteral("I05g"), QStringLiteral("gCred"),
                          QStringLiteral("Quantidade de Documento Fiscal"), 4);
    return lista;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoImpostoDevol(int i) {
    const TDetCollectionItem& item = *NFe.Det.GetItem(i);
    // The percentage decides alone. Without it, a filled vIPIDevol is not written; with it,
    // vIPIDevol is written even when zero.
    if (item.pDevol <= 0)
        return nullptr;
    auto no = CreateElement(QStringLiteral("impostoDevol"));
    TNFeCampos(*this, *no)(T::tcxDecimal2, "U51", "pDevol", 1, 5, 1, item.pDevol,
                           "Percentual da Mercadoria Devolvida");
    // This IPI is a child of impostoDevol and holds only the returned amount; it has nothing to do
    // with the group built by GerarGrupoIPI.
    TNFeCampos(*this, *no->AddChild(QStringLiteral("IPI")))(T::tcxDecimal2, "U61", "vIPIDevol", 1, 15, 1,
                                                            item.vIPIDevol, "Valor do IPI Devolvido");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoObsItem(int i) {
    const TDetCollectionItem& item = *NFe.Det.GetItem(i);
    // Only the texts are tested, so a field name without a text does not create obsItem. This also
    // keeps an empty obsItem from being written.
    if (item.obsCont.xTexto.isEmpty() && item.obsFisco.xTexto.isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("obsItem"));
    no->AppendChild(GerarGrupoObsCont(i));
    no->AppendChild(GerarGrupoObsFisco(i));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoObsCont(int i) {
    // The two ids name the field identifier and the text, in that order, for the alerts and the
    // field of GerarGrupoObs.
    return GerarGrupoObs(QStringLiteral("obsCont"), NFe.Det.GetItem(i)->obsCont, "VA03", "VA04");
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoObsFisco(int i) {
    return GerarGrupoObs(QStringLiteral("obsFisco"), NFe.Det.GetItem(i)->obsFisco, "VA06", "VA07");
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoObs(const QString& tag, const TobsItem& obs, const char* idCampo,
                                                const char* idTexto, bool vazio) {
    // An observation without text is left out unless the caller sets vazio, which asks for the
    // element regardless.
    if (!vazio && obs.xTexto.isEmpty())
        return nullptr;
    auto no = CreateElement(tag);
    // The attribute takes xCampo as given, while the checks below use the trimmed copy. A name of
    // 20 characters followed by spaces therefore raises no length alert, and one made only of
    // spaces counts as missing.
    no->SetAttribute(QStringLiteral("xCampo"), obs.xCampo);
    const QString campo = TrimMc(obs.xCampo);
    const QString id = QString::fromLatin1(idCampo), dCampo = QStringLiteral("Identificação do Campo");
    // At most one of the two alerts is raised, and neither stops the element from being built.
    if (campo.size() > 20)
        RegistrarAlerta(id, QStringLiteral("xCampo"), dCampo,
                        QStringLiteral("Tamanho maior que o máximo permitido"));
    if (campo.isEmpty())
        RegistrarAlerta(id, QStringLiteral("xCampo"), dCampo, QStringLiteral("Nenhum valor informado"));
    TNFeCampos(*this, *no)(T::tcxTexto, idTexto, "xTexto", 1, 60, 1, obs.xTexto, "Conteúdo do Campo");
    return no;
}

} // namespace nfe
