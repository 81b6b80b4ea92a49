/*
 * Fills the caller's TCTe from the XML text of one document. LerXml loads the text, steps through
 * a protocol wrapper if there is one, checks infCte with its two attributes, then passes infCte to
 * lerConteudo. There the identification is read first, because its tpCTe and mod choose which
 * groups are read next. The typed reads of the leitura namespace carry the group readers here and
 * in the content part. A group reader handed a null node generally returns at once and leaves its
 * destination as it was, so a TCTe filled before keeps old values where the new document lacks a
 * group.
 */
#include "cte/model/McCTeXmlReader.h"

#include "cte/model/McCTeXmlLeitura.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlCampos.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"

#include <limits>

// What the layouts write and this reader leaves aside, so that a document read and written again loses
// it: forPag of ide; the versao of protCTe; the infCteAnu of a
// CT-e OS; the dangerous-goods fields of layout 2.00 (xNomeAE, xClaRisco, grEmb, qVolTipo, pontoFulgor,
// and qTotProd outside infTotAP); the wagons of the rail modal; versaoModal; the nItem of det.

namespace cte {

namespace leitura {

namespace {

// A child found by its full name: the same local name, and no prefix.
bool semPrefixo(N no) {
    // In libxml2 a null ns means no namespace, and an ns with a null prefix means a default xmlns.
    // Both count as unprefixed, so gDif under a default xmlns matches while x:gDif does not.
    const xmlNode* n = no->Handle();
    return !n->ns || !n->ns->prefix;
}

} // namespace

N filho(N no, const char* nome) {
    return dfe::xml::Filho(no, nome);
}

N filhoExato(N no, const char* nome) {
    // The null parent test lets calls be chained through optional groups. The pointer returned is
    // borrowed from the parent's child list, so it lasts only as long as the loaded document.
    if (!no)
        return nullptr;
    const QString n = QString::fromLatin1(nome);
    // Direct children are tried in document order and the first match wins. The node type is
    // tested first, so text and comments between the elements are passed over.
    for (const auto& f : no->Children())
        if (f->Handle()->type == XML_ELEMENT_NODE && f->GetLocalName() == n && semPrefixo(f.get()))
            return f.get();
    return nullptr;
}

TMcXmlNodeArray filhos(N no, const char* nome) {
    // A null parent gives an empty array, so callers can loop over the result without a test of
    // their own.
    return no ? no->Children().FindAllByLocalName(QString::fromLatin1(nome)) : TMcXmlNodeArray();
}

TMcXmlNodeArray filhosExatos(N no, const char* nome) {
    TMcXmlNodeArray r;
    // Narrows the result of filhos, so the document order is kept and a null parent again ends in
    // an empty array.
    for (TMcXmlNode* f : filhos(no, nome))
        if (semPrefixo(f))
            r.push_back(f);
    return r;
}

QString texto(N no, const char* nome) {
    return dfe::xml::Texto(no, nome);
}

QString textoExato(N no, const char* nome) {
    // The same read as texto but with the exact lookup: an element that carries a prefix counts as
    // missing here.
    return LerConteudoNo(filhoExato(no, nome), TTipoCampoXml::tcxTexto).texto().trimmed();
}

int inteiro(N no, const char* nome) {
    return dfe::xml::Inteiro(no, nome);
}

double decimal(N no, const char* nome) {
    return LerDecimalCampo(texto(no, nome));
}

double decimalExato(N no, const char* nome) {
    return LerDecimalCampo(textoExato(no, nome));
}

Currency moeda(N no, const char* nome) {
    return LerMoedaCampo(texto(no, nome));
}

TDateTime data(N no, const char* nome) {
    // data, dataHora and hora differ only in the field type passed to LerConteudoNo. A new
    // temporal field must use the one that fits how its element is written.
    return LerConteudoNo(filho(no, nome), TTipoCampoXml::tcxData).toDateTime();
}

TDateTime dataHora(N no, const char* nome) {
    return LerConteudoNo(filho(no, nome), TTipoCampoXml::tcxDataHora).toDateTime();
}

TDateTime hora(N no, const char* nome) {
    return LerConteudoNo(filho(no, nome), TTipoCampoXml::tcxHora).toDateTime();
}

// Takes the group that holds the two elements, not one of them, so callers pass the party or the
// autXML node itself.
QString cnpjCpf(N no) {
    return LerCNPJouCPFNo(no);
}

} // namespace leitura

using namespace leitura;

namespace {

// ---- identification ----

void lerEndereco(N e, TEndereco& d) {
    // An absent address leaves the destination untouched instead of blanking it.
    if (!e)
        return;
    d.xLgr = texto(e, "xLgr");
    d.nro = texto(e, "nro");
    d.xCpl = texto(e, "xCpl");
    d.xBairro = texto(e, "xBairro");
    d.cMun = inteiro(e, "cMun");
    d.xMun = texto(e, "xMun");
    d.CEP = inteiro(e, "CEP");
    d.UF = texto(e, "UF");
    d.cPais = inteiro(e, "cPais");
    d.xPais = texto(e, "xPais");
}

void lerToma4(N no, TIde& ide) {
    TToma4& t = ide.toma4;
    t.toma = codigo(StrToTpTomador, texto(no, "toma"));
    // The code is copied to toma03 as well, so toma03.toma tells who the taker is whichever of the
    // two groups the document used. The node must not be null here; lerIde tests it.
    ide.toma03.toma = t.toma;
    t.CNPJCPF = cnpjCpf(no);
    t.IE = texto(no, "IE");
    t.xNome = texto(no, "xNome");
    t.xFant = texto(no, "xFant");
    t.fone = texto(no, "fone");
    t.email = texto(no, "email");
    lerEndereco(filho(no, "enderToma"), t.enderToma);
}

void lerIde(N no, TIde& ide) {
    if (!no)
        return;
    ide.cUF = inteiro(no, "cUF");
    ide.cCT = inteiro(no, "cCT");
    // QString::toInt gives 0 for blank or non-numeric text. For mod this has an effect further on:
    // 0 is not 57, so lerConteudo would send an ordinary document to its last branch.
    ide.CFOP = texto(no, "CFOP").toInt();
    ide.natOp = texto(no, "natOp");
    ide.mod = texto(no, "mod").toInt();
    ide.serie = texto(no, "serie").toInt();
    ide.nCT = inteiro(no, "nCT");
    ide.dhEmi = dataHora(no, "dhEmi");
    // dhEmi is read twice, once as a time and once as text for its UTC offset. The two fields
    // belong together and must come from the same element, as with the other time and offset pairs
    // below.
    ide.dhEmiOffset = OffsetUTCDoTexto(texto(no, "dhEmi"));
    ide.tpImp = codigo(StrToTpImp, texto(no, "tpImp"));
    ide.tpEmis = codigo(StrToTpEmis, texto(no, "tpEmis"));
    ide.cDV = inteiro(no, "cDV");
    ide.tpAmb = codigo(StrToTpAmb, texto(no, "tpAmb"));
    ide.tpCTe = codigo(StrToTpCTe, texto(no, "tpCTe"));
    ide.procEmi = codigo(StrToProcEmi, texto(no, "procEmi"));
    ide.verProc = texto(no, "verProc");
    // Only the exact text 1 means yes. A missing element, 0 or other text sets tiNao, so an
    // earlier value never survives a read.
    ide.indGlobalizado = texto(no, "indGlobalizado") == u"1" ? TIndicador::tiSim : TIndicador::tiNao;
    ide.refCTE = texto(no, "refCTE");
    ide.cMunEnv = inteiro(no, "cMunEnv");
    ide.xMunEnv = texto(no, "xMunEnv");
    ide.UFEnv = texto(no, "UFEnv");
    ide.modal = codigo(StrToModal, texto(no, "modal"));
    ide.tpServ = codigo(StrToTpServ, texto(no, "tpServ"));
    ide.cMunIni = inteiro(no, "cMunIni");
    ide.xMunIni = texto(no, "xMunIni");
    ide.UFIni = texto(no, "UFIni");
    ide.cMunFim = inteiro(no, "cMunFim");
    ide.xMunFim = texto(no, "xMunFim");
    ide.UFFim = texto(no, "UFFim");
    const QString retira = texto(no, "retira");
    // Without this test a missing element would go through codigo as blank text and come out as a
    // real value. Skipping it keeps what the destination held. indIEToma below follows the same
    // rule.
    if (!retira.isEmpty())
        ide.retira = codigo(StrToRetira, retira);
    ide.xDetRetira = texto(no, "xDetRetira");
    const QString indIEToma = texto(no, "indIEToma");
    if (!indIEToma.isEmpty())
        ide.indIEToma = codigo(StrToIndIEDest, indIEToma);
    ide.dhSaidaOrig = dataHora(no, "dhSaidaOrig");
    ide.dhSaidaOrigOffset = OffsetUTCDoTexto(texto(no, "dhSaidaOrig"));
    ide.dhChegadaDest = dataHora(no, "dhChegadaDest");
    ide.dhChegadaDestOffset = OffsetUTCDoTexto(texto(no, "dhChegadaDest"));
    ide.dhCont = dataHora(no, "dhCont");
    ide.dhContOffset = OffsetUTCDoTexto(texto(no, "dhCont"));
    ide.xJust = texto(no, "xJust");

    // Unlike the rest of ide, this group and its fields are found by exact name, as the tax-reform
    // groups are.
    if (N g = filhoExato(no, "gCompraGov")) {
        ide.gCompraGov.tpEnteGov = StringTotpEnteGov(textoExato(g, "tpEnteGov"));
        ide.gCompraGov.pRedutor = decimalExato(g, "pRedutor");
    }

    // Emptied before the loop, so reading twice into the same TCTe does not double the states of
    // the route.
    ide.infPercurso.Clear();
    for (N p : filhos(no, "infPercurso"))
        ide.infPercurso.New()->UFPer = texto(p, "UFPer");

    // Three element names stand for the same group, and the first one found wins in the order
    // toma03, toma3, toma. In the last case the group toma itself holds a child toma with the
    // code.
    N toma3 = filho(no, "toma03");
    if (!toma3)
        toma3 = filho(no, "toma3");
    if (!toma3)
        toma3 = filho(no, "toma");
    if (toma3)
        ide.toma03.toma = codigo(StrToTpTomador, texto(toma3, "toma"));
    // Read after the toma03 group on purpose of the result: if a document carries both, the code
    // from this one is what stays in toma03.toma.
    N toma4 = filho(no, "toma4");
    if (!toma4)
        toma4 = filho(no, "tomaTerceiro");
    if (toma4)
        lerToma4(toma4, ide);
}

// ---- complement ----

// Called with or without the element: a document without Entrega is written again without one, where
// the new model's kinds would invent it.
void lerEntrega(N no, TEntrega& e) {
    e.grupoData = TpcteTipoDataPeriodo::tdNaoInformado;
    e.grupoHora = TpcteTipoHorarioIntervalo::thNaoInformado;
    if (!no)
        return;
    // The kind of date comes from which element is present, tested in this order, and not from
    // tpPer, which is only stored beside it. Just one of the three is filled, so grupoData must be
    // consulted before their fields are used.
    if (N g = filho(no, "semData")) {
        e.grupoData = TpcteTipoDataPeriodo::tdSemData;
        e.semData.tpPer = codigo(StrToTpDataPeriodo, texto(g, "tpPer"));
    } else if (N c = filho(no, "comData")) {
        e.grupoData = TpcteTipoDataPeriodo::tdNaData;
        e.comData.tpPer = codigo(StrToTpDataPeriodo, texto(c, "tpPer"));
        e.comData.dProg = data(c, "dProg");
    } else if (N p = filho(no, "noPeriodo")) {
        e.grupoData = TpcteTipoDataPeriodo::tdNoPeriodo;
        e.noPeriodo.tpPer = codigo(StrToTpDataPeriodo, texto(p, "tpPer"));
        e.noPeriodo.dIni = data(p, "dIni");
        e.noPeriodo.dFim = data(p, "dFim");
    }
    // The hour is chosen independently of the date: a document may pair comData with semHora,
    // giving tdNaData and thSemHorario.
    if (N g = filho(no, "semHora")) {
        e.grupoHora = TpcteTipoHorarioIntervalo::thSemHorario;
        e.semHora.tpHor = codigo(StrToTpHorarioIntervalo, texto(g, "tpHor"));
    } else if (N c = filho(no, "comHora")) {
        e.grupoHora = TpcteTipoHorarioIntervalo::thNoHorario;
        e.comHora.tpHor = codigo(StrToTpHorarioIntervalo, texto(c, "tpHor"));
        e.comHora.hProg = hora(c, "hProg");
    } else if (N i = filho(no, "noInter")) {
        e.grupoHora = TpcteTipoHorarioIntervalo::thNoIntervalo;
        e.noInter.tpHor = codigo(StrToTpHorarioIntervalo, texto(i, "tpHor"));
        e.noInter.hIni = hora(i, "hIni");
        e.noInter.hFim = hora(i, "hFim");
    }
}

// ObsCont and ObsFisco add to what the lists hold.
void lerObs(N no, const char* nome, TObsContCollection& lista) {
    // No Clear here: a list that already holds two items and a document with one more end up as
    // three. A caller that wants only the document's own notes must start from empty lists.
    for (N o : filhos(no, nome)) {
        TObsContCollectionItem* item = lista.New();
        item->xCampo = dfe::xml::Atributo(o, "xCampo");
        item->xTexto = texto(o, "xTexto");
    }
}

void lerCompl(N no, TCompl& c) {
    // Has to stay ahead of the null test. Without compl, filho is given a null parent, and
    // lerEntrega must still run to reset the two kinds.
    lerEntrega(filho(no, "Entrega"), c.Entrega);
    if (!no)
        return;
    c.xCaracAd = texto(no, "xCaracAd");
    c.xCaracSer = texto(no, "xCaracSer");
    c.xEmi = texto(no, "xEmi");
    c.origCalc = texto(no, "origCalc");
    c.destCalc = texto(no, "destCalc");
    c.xObs = texto(no, "xObs");
    if (N f = filho(no, "fluxo")) {
        c.fluxo.xOrig = texto(f, "xOrig");
        c.fluxo.xDest = texto(f, "xDest");
        c.fluxo.xRota = texto(f, "xRota");
        for (N p : filhos(f, "pass"))
            c.fluxo.pass.New()->xPass = texto(p, "xPass");
    }
    lerObs(no, "ObsCont", c.ObsCont);
    lerObs(no, "ObsFisco", c.ObsFisco);
}

// ---- issuer and parties ----

} // namespace

// Defined outside the unnamed namespace because the header offers it to the content readers too.
// It differs from lerEndereco in reading fone and no country.
void leitura::LerEnderEmit(N e, TEnderEmit& d) {
    if (!e)
        return;
    d.xLgr = texto(e, "xLgr");
    d.nro = texto(e, "nro");
    d.xCpl = texto(e, "xCpl");
    d.xBairro = texto(e, "xBairro");
    d.cMun = inteiro(e, "cMun");
    d.xMun = texto(e, "xMun");
    d.CEP = inteiro(e, "CEP");
    d.UF = texto(e, "UF");
    d.fone = texto(e, "fone");
}

namespace {

void lerEmit(N no, TEmit& e) {
    if (!no)
        return;
    // Despite its name this field can hold a CPF, when the issuer has no CNPJ.
    e.CNPJ = cnpjCpf(no);
    e.IE = texto(no, "IE");
    e.IEST = texto(no, "IEST");
    e.xNome = texto(no, "xNome");
    e.xFant = texto(no, "xFant");
    e.CRT = codigo(StrToCRTCTe, texto(no, "CRT"));
    LerEnderEmit(filho(no, "enderEmit"), e.enderEmit);
}

// The fields every party has; xFant and ISUF only where the party has them.
template <typename P> void lerParte(N no, P& p, const char* endereco, TEndereco& ender) {
    // The node must not be null; each caller tests it first. This is a template because the party
    // types share these field names, while the name of the address element differs and so comes in
    // as a parameter.
    p.CNPJCPF = cnpjCpf(no);
    p.IE = texto(no, "IE");
    p.xNome = texto(no, "xNome");
    p.fone = texto(no, "fone");
    p.email = texto(no, "email");
    lerEndereco(filho(no, endereco), ender);
}

void lerRem(N no, TRem& r) {
    if (!no)
        return;
    lerParte(no, r, "enderReme", r.enderReme);
    r.xFant = texto(no, "xFant");
}

void lerExped(N no, TExped& e) {
    if (no)
        lerParte(no, e, "enderExped", e.enderExped);
}

void lerReceb(N no, TReceb& r) {
    if (no)
        lerParte(no, r, "enderReceb", r.enderReceb);
}

void lerDest(N no, TDest& d) {
    if (!no)
        return;
    lerParte(no, d, "enderDest", d.enderDest);
    d.ISUF = texto(no, "ISUF");
}

void lerToma(N no, TToma& t) {
    if (!no)
        return;
    t.xFant = texto(no, "xFant");
    const QString indIEToma = texto(no, "indIEToma");
    if (!indIEToma.isEmpty())
        t.indIEToma = codigo(StrToIndIEDest, indIEToma);
    lerParte(no, t, "enderToma", t.enderToma);
}

// ---- value of the service and taxes ----

void lerVPrest(N no, TVPrest& v) {
    if (!no)
        return;
    v.vTPrest = moeda(no, "vTPrest");
    v.vRec = moeda(no, "vRec");
    // The components are replaced only when the document has a vPrest; without one the function
    // has already returned and the old list stays.
    v.Comp.Clear();
    for (N c : filhos(no, "Comp")) {
        TCompCollectionItem* item = v.Comp.New();
        item->xNome = texto(c, "xNome");
        item->vComp = moeda(c, "vComp");
    }
}

TCSTIcms cst(N no) {
    return codigo(StrToCSTICMS, texto(no, "CST"));
}

// The relief of a situation, read back so that a stored document written again keeps it (and its signature).
template <typename G> void desoneracao(N no, G& grupo) {
    // Serves the ICMS groups that have both fields; ICMS00 and ICMSSN are read without it.
    grupo.vICMSDeson = decimal(no, "vICMSDeson");
    grupo.cBenef = texto(no, "cBenef");
}

void lerICMS(N no, TICMS& icms) {
    if (!no)
        return;
    // Each group's CST keeps the code as written, while CSTICMS records which group was filled.
    // The tests are separate rather than chained, so if two groups were present the later one
    // would set CSTICMS; if none is, it keeps its former value.
    if (N g = filho(no, "ICMS00")) {
        icms.ICMS00.CST = cst(g);
        icms.ICMS00.vBC = moeda(g, "vBC");
        icms.ICMS00.pICMS = moeda(g, "pICMS");
        icms.ICMS00.vICMS = moeda(g, "vICMS");
        icms.CSTICMS = TCSTIcms::cst00;
    }
    if (N g = filho(no, "ICMS20")) {
        icms.ICMS20.CST = cst(g);
        icms.ICMS20.pRedBC = moeda(g, "pRedBC");
        icms.ICMS20.vBC = moeda(g, "vBC");
        icms.ICMS20.pICMS = moeda(g, "pICMS");
        icms.ICMS20.vICMS = moeda(g, "vICMS");
        desoneracao(g, icms.ICMS20);
        icms.CSTICMS = TCSTIcms::cst20;
    }
    if (N g = filho(no, "ICMS45")) {
        icms.ICMS45.CST = cst(g);
        desoneracao(g, icms.ICMS45);
        // One element serves three situations, so its name cannot settle CSTICMS and the code
        // inside decides. With CST 41 the result is cst41; a code other than these three leaves
        // CSTICMS unchanged.
        const TCSTIcms c = icms.ICMS45.CST;
        if (c == TCSTIcms::cst40 || c == TCSTIcms::cst41 || c == TCSTIcms::cst51)
            icms.CSTICMS = c;
    }
    if (N g = filho(no, "ICMS60")) {
        icms.ICMS60.CST = cst(g);
        icms.ICMS60.vBCSTRet = moeda(g, "vBCSTRet");
        icms.ICMS60.vICMSSTRet = moeda(g, "vICMSSTRet");
        icms.ICMS60.pICMSSTRet = moeda(g, "pICMSSTRet");
        icms.ICMS60.vCred = moeda(g, "vCred");
        desoneracao(g, icms.ICMS60);
        icms.CSTICMS = TCSTIcms::cst60;
    }
    if (N g = filho(no, "ICMS90")) {
        icms.ICMS90.CST = cst(g);
        icms.ICMS90.pRedBC = moeda(g, "pRedBC");
        icms.ICMS90.vBC = moeda(g, "vBC");
        icms.ICMS90.pICMS = moeda(g, "pICMS");
        icms.ICMS90.vICMS = moeda(g, "vICMS");
        icms.ICMS90.vCred = moeda(g, "vCred");
        desoneracao(g, icms.ICMS90);
        icms.CSTICMS = TCSTIcms::cst90;
    }
    if (N g = filho(no, "ICMSOutraUF")) {
        icms.ICMSOutraUF.CST = cst(g);
        icms.ICMSOutraUF.pRedBCOutraUF = moeda(g, "pRedBCOutraUF");
        icms.ICMSOutraUF.vBCOutraUF = moeda(g, "vBCOutraUF");
        icms.ICMSOutraUF.pICMSOutraUF = moeda(g, "pICMSOutraUF");
        icms.ICMSOutraUF.vICMSOutraUF = moeda(g, "vICMSOutraUF");
        desoneracao(g, icms.ICMSOutraUF);
        // Set from the element name, not from the CST text: this group can carry 90 just as ICMS90
        // does, and only the name tells them apart.
        icms.CSTICMS = TCSTIcms::cstICMSOutraUF;
    }
    if (N g = filho(no, "ICMSSN")) {
        icms.ICMSSN.CST = cst(g);
        icms.ICMSSN.indSN = inteiro(g, "indSN");
        icms.CSTICMS = TCSTIcms::cstICMSSN;
    }
}

void lerDiferimento(N no, TgDif& dif, TgDevTrib& dev, TgRed& red) {
    // Shared by the state, municipal and CBS groups, each passing its own element and its own
    // three destinations. The reliefs are independent of one another, and one that is absent
    // leaves its destination alone.
    if (N g = filhoExato(no, "gDif")) {
        dif.pDif = decimalExato(g, "pDif");
        dif.vDif = decimalExato(g, "vDif");
    }
    if (N g = filhoExato(no, "gDevTrib"))
        dev.vDevTrib = decimalExato(g, "vDevTrib");
    if (N g = filhoExato(no, "gRed")) {
        red.pRedAliq = decimalExato(g, "pRedAliq");
        red.pAliqEfet = decimalExato(g, "pAliqEfet");
    }
}

// The tax-reform groups are found by full name throughout.
void lerIBSCBS(N no, TIBSCBS& t) {
    if (!no)
        return;
    t.CST = LerCSTIBSCBS(textoExato(no, "CST"));
    t.cClassTrib = textoExato(no, "cClassTrib");
    t.indDoacao = codigo(StrToIndicadorEx, textoExato(no, "indDoacao"));
    // CST, cClassTrib and indDoacao above are set whether or not this group exists. The groups
    // nested below are looked up under g, so a gCBS placed directly under IBSCBS would not be
    // found.
    if (N g = filhoExato(no, "gIBSCBS")) {
        TgIBSCBS& v = t.gIBSCBS;
        v.vBC = decimalExato(g, "vBC");
        v.vIBS = decimalExato(g, "vIBS");
        if (N uf = filhoExato(g, "gIBSUF")) {
            v.gIBSUF.pIBSUF = decimalExato(uf, "pIBSUF");
            lerDiferimento(uf, v.gIBSUF.gDif, v.gIBSUF.gDevTrib, v.gIBSUF.gRed);
            v.gIBSUF.vIBSUF = decimalExato(uf, "vIBSUF");
        }
        if (N mun = filhoExato(g, "gIBSMun")) {
            v.gIBSMun.pIBSMun = decimalExato(mun, "pIBSMun");
            lerDiferimento(mun, v.gIBSMun.gDif, v.gIBSMun.gDevTrib, v.gIBSMun.gRed);
            v.gIBSMun.vIBSMun = decimalExato(mun, "vIBSMun");
        }
        if (N cbs = filhoExato(g, "gCBS")) {
            v.gCBS.pCBS = decimalExato(cbs, "pCBS");
            lerDiferimento(cbs, v.gCBS.gDif, v.gCBS.gDevTrib, v.gCBS.gRed);
            v.gCBS.vCBS = decimalExato(cbs, "vCBS");
        }
        if (N r = filhoExato(g, "gTribRegular")) {
            TgTribRegular& reg = v.gTribRegular;
            reg.CSTReg = LerCSTIBSCBS(textoExato(r, "CSTReg"));
            reg.cClassTribReg = textoExato(r, "cClassTribReg");
            reg.pAliqEfetRegIBSUF = decimalExato(r, "pAliqEfetRegIBSUF");
            reg.vTribRegIBSUF = decimalExato(r, "vTribRegIBSUF");
            reg.pAliqEfetRegIBSMun = decimalExato(r, "pAliqEfetRegIBSMun");
            reg.vTribRegIBSMun = decimalExato(r, "vTribRegIBSMun");
            reg.pAliqEfetRegCBS = decimalExato(r, "pAliqEfetRegCBS");
            reg.vTribRegCBS = decimalExato(r, "vTribRegCBS");
        }
        if (N gov = filhoExato(g, "gTribCompraGov")) {
            TgTribCompraGov& c = v.gTribCompraGov;
            c.pAliqIBSUF = decimalExato(gov, "pAliqIBSUF");
            c.vTribIBSUF = decimalExato(gov, "vTribIBSUF");
            c.pAliqIBSMun = decimalExato(gov, "pAliqIBSMun");
            c.vTribIBSMun = decimalExato(gov, "vTribIBSMun");
            c.pAliqCBS = decimalExato(gov, "pAliqCBS");
            c.vTribCBS = decimalExato(gov, "vTribCBS");
        }
    }
    // A sibling of gIBSCBS, so it is read even when that group is absent.
    if (N e = filhoExato(no, "gEstornoCred")) {
        t.gEstornoCred.vIBSEstCred = decimalExato(e, "vIBSEstCred");
        t.gEstornoCred.vCBSEstCred = decimalExato(e, "vCBSEstCred");
    }
}

void lerImp(N no, TImp& imp) {
    if (!no)
        return;
    imp.vTotTrib = moeda(no, "vTotTrib");
    imp.infAdFisco = texto(no, "infAdFisco");
    imp.vTotDFe = decimal(no, "vTotDFe");
    lerICMS(filho(no, "ICMS"), imp.ICMS);
    // ICMSUFFim and infTribFed sit beside ICMS under imp, not inside it, which is why they are
    // looked up from no and not in lerICMS.
    if (N f = filho(no, "ICMSUFFim")) {
        TICMSUFFim& u = imp.ICMSUFFim;
        u.vBCUFFim = moeda(f, "vBCUFFim");
        u.pFCPUFFim = moeda(f, "pFCPUFFim");
        u.pICMSUFFim = moeda(f, "pICMSUFFim");
        u.pICMSInter = moeda(f, "pICMSInter");
        u.pICMSInterPart = moeda(f, "pICMSInterPart");
        u.vFCPUFFim = moeda(f, "vFCPUFFim");
        u.vICMSUFFim = moeda(f, "vICMSUFFim");
        u.vICMSUFIni = moeda(f, "vICMSUFIni");
    }
    if (N f = filho(no, "infTribFed")) {
        TinfTribFed& t = imp.infTribFed;
        t.vPIS = moeda(f, "vPIS");
        t.vCOFINS = moeda(f, "vCOFINS");
        t.vIR = moeda(f, "vIR");
        t.vINSS = moeda(f, "vINSS");
        t.vCSLL = moeda(f, "vCSLL");
    }
    // A prefixed IBSCBS is not found by the exact lookup; lerIBSCBS then gets null and returns.
    lerIBSCBS(filhoExato(no, "IBSCBS"), imp.IBSCBS);
}

// ---- references, downloaders, technician, supplement, signature, protocol ----

// Layout 2.00 names the key chave, the later ones chCTe.
QString chaveComplementado(N no) {
    // chCTe wins when both are present, and an empty chCTe counts as missing, so the older name is
    // tried then too.
    const QString chCTe = texto(no, "chCTe");
    return chCTe.isEmpty() ? texto(no, "chave") : chCTe;
}

// Layout 4.00 lists every complemented CT-e (emptied first, like every list read); the earlier layouts
// name one.
void lerInfCteComp(N infCte, TCTe& cte) {
    const TMcXmlNodeArray comps = filhos(infCte, "infCteComp");
    // Depends on infCTe.versao, which LerXml sets before the content is read. With three
    // infCteComp, layout 4.00 gives three list items, while 3.00 stores only the first key in
    // infCteComp. In 4.00 the list is emptied even when the document names none.
    if (cte.infCTe.versao > 3.00) {
        cte.infCteCompLista.Clear();
        for (N c : comps)
            cte.infCteCompLista.New()->chCTe = chaveComplementado(c);
    } else if (!comps.empty()) {
        cte.infCteComp.chCTe = chaveComplementado(comps.front());
    }
}

void lerInfCteAnu(N no, TInfCteAnu& a) {
    if (!no)
        return;
    // The element is chCte here and chCTe in infCteComp. XML names are case-sensitive, so the two
    // spellings must not be unified.
    a.chCte = texto(no, "chCte");
    a.dEmi = data(no, "dEmi");
}

void lerAutXML(N infCte, TautXMLCollection& lista) {
    lista.Clear();
    for (N a : filhos(infCte, "autXML"))
        lista.New()->CNPJCPF = cnpjCpf(a);
}

void lerInfRespTec(N no, TinfRespTec& r) {
    if (!no)
        return;
    r.CNPJ = texto(no, "CNPJ");
    r.xContato = texto(no, "xContato");
    r.email = texto(no, "email");
    r.fone = texto(no, "fone");
    r.idCSRT = inteiro(no, "idCSRT");
    r.hashCSRT = texto(no, "hashCSRT");
}

// The QR code comes inside a CDATA section; one marker pair left in its text is dropped as well.
void lerInfCTeSupl(N no, TinfCTeSupl& s) {
    if (!no)
        return;
    QString qr = LerConteudoNo(filhoExato(no, "qrCodCTe"), TTipoCampoXml::tcxTexto).texto().trimmed();
    // The parser consumes a real CDATA section, so the markers appear here only when they were
    // written as escaped text. The closing marker is searched for after the opening one is gone,
    // since the removal shifts positions: from <![CDATA[abc]]> nine characters go, then the three
    // found at index 3, leaving abc.
    const qsizetype abre = qr.indexOf(QLatin1String("<![CDATA["));
    if (abre >= 0)
        qr.remove(abre, 9);
    const qsizetype fecha = qr.indexOf(QLatin1String("]]>"));
    if (fecha >= 0)
        qr.remove(fecha, 3);
    s.qrCodCTe = qr;
}

void lerProtocolo(N protCTe, TProcCTe& p) {
    // A wrapper without protCTe or infProt ends here without an error, and procCTe keeps what it
    // had.
    N inf = filho(protCTe, "infProt");
    if (!inf)
        return;
    p.tpAmb = codigo(StrToTpAmb, texto(inf, "tpAmb"));
    p.verAplic = texto(inf, "verAplic");
    p.chCTe = dfe::xml::Chave(inf, "chCTe");
    p.dhRecbto = dataHora(inf, "dhRecbto");
    p.dhRecbtoOffset = OffsetUTCDoTexto(texto(inf, "dhRecbto"));
    p.nProt = texto(inf, "nProt");
    p.digVal = texto(inf, "digVal");
    p.cStat = inteiro(inf, "cStat");
    p.xMotivo = texto(inf, "xMotivo");
    p.cMsg = inteiro(inf, "cMsg");
    p.xMsg = texto(inf, "xMsg");
}

// ---- the frame ----

// The root's name as written, prefix included: a prefixed wrapper is not taken for one.
QString nomeCompleto(N no) {
    // The node must not be null; LerXml tests the root first. The cast is needed because libxml2
    // keeps names as unsigned UTF-8 bytes.
    const xmlNode* n = no->Handle();
    const QString local = no->GetLocalName();
    if (n->ns && n->ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char*>(n->ns->prefix)) + u':' + local;
    return local;
}

// Pairs the name of a wrapper root with the name of the document element expected directly beneath
// it.
struct TEmbrulho {
    const char* raiz;
    const char* documento;
};
// LerXml compares these with the full root name. A new kind of wrapper needs a row here, or its
// root is taken for the document itself.
constexpr TEmbrulho kEmbrulhos[] = {
    {"cteProc", "CTe"}, {"cteOSProc", "CTeOS"}, {"cteSimpProc", "CTeSimp"}, {"GTVeProc", "GTVe"}};

double versaoDoAtributo(const QString& texto) {
    QString t = texto;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto));
    return v;
}

void lerConteudo(N infCte, TCTe& cte) {
    lerIde(filho(infCte, "ide"), cte.ide);
    lerCompl(filho(infCte, "compl"), cte.Compl);
    lerEmit(filho(infCte, "emit"), cte.Emit);

    // Must follow lerIde, which fills both tpCTe and mod. The kind is tested before the model, so
    // a simplified CT-e of model 57 takes its own branch and not the one for model 57.
    const TpcteTipoCTe tp = cte.ide.tpCTe;
    if (tp == TpcteTipoCTe::tcGTVe) {
        lerRem(filho(infCte, "rem"), cte.rem);
        lerDest(filho(infCte, "dest"), cte.dest);
        LerGruposGTVe(infCte, cte);
    } else if (tp == TpcteTipoCTe::tcCTeSimp || tp == TpcteTipoCTe::tcSubstCTeSimpl) {
        lerToma(filho(infCte, "toma"), cte.toma);
        LerGruposSimplificado(infCte, cte);
        lerImp(filho(infCte, "imp"), cte.imp);
        if (N t = filho(infCte, "total")) {
            cte.total.vTPrest = moeda(t, "vTPrest");
            cte.total.vTRec = moeda(t, "vTRec");
        }
    } else if (cte.ide.mod == 57) {
        // The ordinary CT-e is the only kind that reads exped, receb and infCteAnu. Groups
        // belonging to other branches are not touched, so they keep whatever the TCTe held.
        lerRem(filho(infCte, "rem"), cte.rem);
        lerExped(filho(infCte, "exped"), cte.exped);
        lerReceb(filho(infCte, "receb"), cte.receb);
        lerDest(filho(infCte, "dest"), cte.dest);
        lerVPrest(filho(infCte, "vPrest"), cte.vPrest);
        lerImp(filho(infCte, "imp"), cte.imp);
        if (N norm = filho(infCte, "infCTeNorm"))
            LerInfCTeNorm(norm, cte.infCTeNorm);
        lerInfCteComp(infCte, cte);
        lerInfCteAnu(filho(infCte, "infCteAnu"), cte.infCteAnu);
    } else {
        // Takes the CT-e OS and also anything whose mod is not 57, including a missing one. The
        // taker is a party of its own here, in place of the sender and receiver.
        lerToma(filho(infCte, "toma"), cte.toma);
        lerVPrest(filho(infCte, "vPrest"), cte.vPrest);
        lerImp(filho(infCte, "imp"), cte.imp);
        if (N norm = filho(infCte, "infCTeNorm"))
            LerInfCTeNorm(norm, cte.infCTeNorm);
        lerInfCteComp(infCte, cte);
    }
    // Common to all the kinds, so these stay outside the branches.
    lerAutXML(infCte, cte.autXML);
    lerInfRespTec(filho(infCte, "infRespTec"), cte.infRespTec);
}

} // namespace

bool TCTeXmlReader::LerXml() {
    // The caller must set both CTe and Arquivo first. Failure is told by an exception and the
    // result is never false. An exception can leave the TCTe partly filled, for example with the
    // protocol read and Id missing.
    if (!CTe)
        throw Exception(QStringLiteral("Destino não informado, informe a classe [TCTe] de destino."));
    if (Arquivo.isEmpty())
        throw Exception(QStringLiteral("Arquivo Xml do CTe não carregado."));
    Document().Clear();
    Document().LoadFromXml(Arquivo, TTipoXmlExterno::DocumentoFiscal);

    // The node pointers from here on point into Document(), so it must not be cleared or reloaded
    // before the last group is read.
    N raiz = Document().Root();
    N documento = raiz;
    if (raiz) {
        const QString nome = nomeCompleto(raiz);
        // When no wrapper matches, the root itself stays as the document, so a bare CTe is read
        // the same way with no protocol. The root's own name is not checked; infCte beneath it is
        // what counts.
        for (const TEmbrulho& e : kEmbrulhos)
            if (nome == QLatin1String(e.raiz)) {
                lerProtocolo(filho(raiz, "protCTe"), CTe->procCTe);
                // Null when the wrapper lacks its document; the search for infCte then finds
                // nothing, and the error is the same as for a wrong file.
                documento = filho(raiz, e.documento);
                break;
            }
    }
    N infCte = filho(documento, "infCte");
    if (!infCte)
        throw Exception(QStringLiteral("Arquivo Xml incorreto."));

    // Tests for presence, not content: an empty Id passes. An empty versao passes its own test
    // too, but then raises in the conversion to a number.
    if (!infCte->Attributes().Find(QStringLiteral("Id")))
        throw Exception(QStringLiteral("Não encontrei o atributo: Id."));
    CTe->infCTe.Id = dfe::xml::Atributo(infCte, "Id");
    if (!infCte->Attributes().Find(QStringLiteral("versao")))
        throw Exception(QStringLiteral("Não encontrei o atributo: versão."));
    // Must come before lerConteudo, where the version decides how the complemented keys are
    // stored.
    CTe->infCTe.versao = versaoDoAtributo(dfe::xml::Atributo(infCte, "versao"));

    lerConteudo(infCte, *CTe);
    // The supplement and the signature are siblings of infCte, so they are looked up under
    // documento.
    lerInfCTeSupl(filho(documento, "infCTeSupl"), CTe->infCTeSupl);
    LerAssinaturaNo(filho(documento, "Signature"), CTe->signature);
    return true;
}

} // namespace cte
