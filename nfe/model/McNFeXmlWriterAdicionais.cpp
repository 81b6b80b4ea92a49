// The last groups of infNFe: the marketplace intermediary, additional information, export, public
// purchase, sugar-cane supply, the technical contact with its CSRT hash and the agricultural group.
// Each is left out when its data is empty; occurrence limits only alert.
#include "dfe/util/DFeUtil.h"
#include "nfe/model/McNFeXmlCampos.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"

namespace nfe {

namespace {

using T = TTipoCampoXml;

// Both descriptions serve either layout's tags in GerarGrupoExporta, and the UF one is also the
// text of its alert. They hold accented letters, so a QString must be made from them with
// fromUtf8.
const char* const kDescUFEmbarq = "Sigla da UF onde ocorrerá o embarque dos produtos";
const char* const kDescLocEmbarq = "Local onde ocorrerá o embarque dos produtos";

} // namespace

// Returns null below layout 4.00 or when both fields are blank, so the caller has to test the
// result before appending. One filled field is enough to open the group, and both are then written
// as mandatory: a CNPJ without idCadIntTran still passes through the second field's check.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoInfIntermed() {
    const TinfIntermed& i = NFe.infIntermed;
    if (versao() < 4.00 || (TrimMc(i.CNPJ).isEmpty() && TrimMc(i.idCadIntTran).isEmpty()))
        return nullptr;
    auto no = CreateElement(QStringLiteral("infIntermed"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "YB02", "CNPJ", 14, 14, 1, i.CNPJ, "CNPJ do Intermediador da Transação");
    campo(T::tcxTexto, "YB03", "idCadIntTran", 2, 60, 1, i.idCadIntTran,
          "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
    return no;
}

// ---- infAdic ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoInfAdic() {
    // The group opens if a single one of the five sources has content. Texts are trimmed only for
    // this test; the fields below receive them as they were typed.
    const TInfAdic& a = NFe.InfAdic;
    if (TrimMc(a.infAdFisco).isEmpty() && TrimMc(a.infCpl).isEmpty() && a.obsCont.IsEmpty() &&
        a.obsFisco.IsEmpty() && a.procRef.IsEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("infAdic"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco,
          "Informações adicionais de interesse do Fisco");
    campo(T::tcxTexto, "Z03", "infCpl", 1, 5000, 0, a.infCpl,
          "Informações complementares de interesse do Contribuinte");
    // Texts first, then obsCont, obsFisco and procRef: the layout fixes this sequence, so a new
    // element has to go in at its own place. Each node is moved out of the temporary list, and the
    // parent owns it from then on.
    for (auto& o : GerarListaObsCont())
        no->AppendChild(std::move(o));
    for (auto& o : GerarListaObsFisco())
        no->AppendChild(std::move(o));
    for (auto& p : GerarListaProcRef())
        no->AppendChild(std::move(p));
    return no;
}

// Yields one element per entry, in the order of the collection. The final true makes GerarGrupoObs
// write an entry that has no text, so the list is as long as the collection.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaObsCont() {
    TNos lista;
    for (const auto& o : NFe.InfAdic.obsCont)
        lista.push_back(GerarGrupoObs(QStringLiteral("obsCont"), *o, "ZO5", "Z06", true));
    // The limit is tested once, after the loop, and nothing is cut: 12 observations give 12
    // elements and one alert, 10 give none.
    if (NFe.InfAdic.obsCont.Count() > 10)
        alertaOcorrencias(QStringLiteral("Z04"), QStringLiteral("obsCont"),
                          QStringLiteral("Observações de interesse do Contribuite"), 10);
    return lista;
}

// Works as GerarListaObsCont does, with the ids of the tax authority's observations and its own
// limit of 10.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaObsFisco() {
    TNos lista;
    for (const auto& o : NFe.InfAdic.obsFisco)
        lista.push_back(GerarGrupoObs(QStringLiteral("obsFisco"), *o, "ZO8", "Z09", true));
    if (NFe.InfAdic.obsFisco.Count() > 10)
        alertaOcorrencias(QStringLiteral("Z07"), QStringLiteral("obsFisco"),
                          QStringLiteral("Observações de interesse do Fisco"), 10);
    return lista;
}

// Builds each procRef whole before it joins the list. The process number and the origin indicator
// are mandatory for each entry.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaProcRef() {
    TNos lista;
    for (const auto& p : NFe.InfAdic.procRef) {
        auto no = CreateElement(QStringLiteral("procRef"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxTexto, "Z11", "nProc", 1, 60, 1, p->nProc,
              "Identificador do processo ou ato concessório");
        campo(T::tcxTexto, "Z12", "indProc", 1, 1, 1, IndProcToStr(p->indProc),
              "Indicador da origem do processo");
        // taNenhum means that no act type was given, so the element is left out altogether instead
        // of being written empty.
        if (p->tpAto != TtpAto::taNenhum)
            campo(T::tcxTexto, "Z13", "tpAto", 2, 2, 0, TpAtoToStr(p->tpAto), "Tipo do Ato Concessório");
        lista.push_back(std::move(no));
    }
    // 100 references pass silently; the 101st raises the alert and is still written.
    if (NFe.InfAdic.procRef.Count() > 100)
        alertaOcorrencias(QStringLiteral("Z10"), QStringLiteral("procRef"),
                          QStringLiteral("Observações de interesse do Fisco"), 100);
    return lista;
}

// ---- exporta, compra, cana ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoExporta() {
    // The version picks the source fields and the tag names together: UFSaidaPais and xLocExporta
    // from 3.10, UFEmbarq and xLocEmbarq before. Data held only in the other pair is ignored, so a
    // 2.00 note with just UFSaidaPais filled has no exporta group.
    const TExporta& e = NFe.exporta;
    const bool v310 = versao() >= 3.10;
    const QString& uf = v310 ? e.UFSaidaPais : e.UFEmbarq;
    const QString& local = v310 ? e.xLocExporta : e.xLocEmbarq;
    // xLocDespacho takes no part in this test: by itself it does not open the group.
    if (TrimMc(uf).isEmpty() && TrimMc(local).isEmpty())
        return nullptr;
    const char* const tagUF = v310 ? "UFSaidaPais" : "UFEmbarq";
    auto no = CreateElement(QStringLiteral("exporta"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "ZA02", tagUF, 2, 2, 1, uf, kDescUFEmbarq);
    // The check comes after the element is written, so an unknown UF stays in the XML and is
    // reported under the tag actually used. A blank UF reaches it too when only the place is
    // filled.
    if (!ValidarSiglaUF(uf))
        alertaInvalido(QStringLiteral("ZA02"), QString::fromLatin1(tagUF), QString::fromUtf8(kDescUFEmbarq));
    campo(T::tcxTexto, "ZA03", v310 ? "xLocExporta" : "xLocEmbarq", 1, 60, 1, local, kDescLocEmbarq);
    // The dispatch place belongs to the layout from 3.10 on, and is optional there.
    if (v310)
        campo(T::tcxTexto, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
    return no;
}

// Any one of the three references opens the group; each is optional, so the blank ones raise no
// demand of their own.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoCompra() {
    const TCompra& c = NFe.compra;
    if (TrimMc(c.xNEmp).isEmpty() && TrimMc(c.xPed).isEmpty() && TrimMc(c.xCont).isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("compra"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
    campo(T::tcxTexto, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
    campo(T::tcxTexto, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
    return no;
}

// The harvest, the reference month or an entry in either list opens the group. The totals do not
// count for this, but once it is open all six of them are mandatory, zero included.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoCana() {
    const Tcana& c = NFe.cana;
    if (TrimMc(c.safra).isEmpty() && TrimMc(c.ref).isEmpty() && c.forDia.IsEmpty() && c.deduc.IsEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("cana"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
    campo(T::tcxTexto, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
    // The daily supplies stand between ref and the quantity totals, and the deductions between
    // those and the values. Moving either loop would break the element order of the layout.
    for (auto& d : GerarListaForDia())
        no->AppendChild(std::move(d));
    campo(T::tcxDecimal10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
    campo(T::tcxDecimal10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
    campo(T::tcxDecimal10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
    for (auto& d : GerarListaDeduc())
        no->AppendChild(std::move(d));
    campo(T::tcxDecimal2, "ZC13", "vFor", 1, 15, 1, c.vFor, "Valor dos Fornecimentos");
    campo(T::tcxDecimal2, "ZC14", "vTotDed", 1, 15, 1, c.vTotDed, "Valor Total da Dedução");
    campo(T::tcxDecimal2, "ZC15", "vLiqFor", 1, 15, 1, c.vLiqFor, "Valor Líquido dos Fornecimentos");
    return no;
}

// Each day is an element with the day number as its attribute and the quantity as its only child.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaForDia() {
    TNos lista;
    for (const auto& d : NFe.cana.forDia) {
        auto no = CreateElement(QStringLiteral("forDia"));
        no->SetAttribute(QStringLiteral("dia"), QString::number(d->dia));
        TNFeCampos(*this, *no)(T::tcxDecimal10, "ZC06", "qtde", 11, 21, 1, d->qtde, "Quantidade");
        lista.push_back(std::move(no));
    }
    // 31 is the longest month; further entries are written all the same, with one alert for the
    // list.
    if (NFe.cana.forDia.Count() > 31)
        alertaOcorrencias(QStringLiteral("ZC04"), QStringLiteral("forDia"),
                          QStringLiteral("Grupo de Fornecimento diário de cana"), 31);
    return lista;
}

// Description and value are both mandatory in each deduction. As in the other lists, going over
// the limit of 10 only alerts.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaDeduc() {
    TNos lista;
    for (const auto& d : NFe.cana.deduc) {
        auto no = CreateElement(QStringLiteral("deduc"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxTexto, "ZC11", "xDed", 1, 60, 1, d->xDed, "Descrição da Dedução");
        campo(T::tcxDecimal2, "ZC12", "vDed", 1, 15, 1, d->vDed, "Valor da Dedução");
        lista.push_back(std::move(no));
    }
    if (NFe.cana.deduc.Count() > 10)
        alertaOcorrencias(QStringLiteral("ZC10"), QStringLiteral("deduc"),
                          QStringLiteral("Grupo de Deduções – Taxas e Contribuições"), 10);
    return lista;
}

// ---- infRespTec ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoInfRespTec() {
    // The CNPJ decides alone whether the technical contact is written; contact, e-mail and phone
    // are mandatory once it is there.
    const TinfRespTec& r = NFe.infRespTec;
    if (r.CNPJ.isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("infRespTec"));
    const TNFeCampos campo(*this, *no);
    no->AppendChild(AddNodeCNPJ(QStringLiteral("#82"), r.CNPJ, 1058, true));
    campo(T::tcxTexto, "#083", "xContato", 2, 60, 1, r.xContato, "Nome da pessoa a ser contatada");
    campo(T::tcxTexto, "#084", "email", 6, 60, 1, r.email, "Endereço de E-mail");
    campo(T::tcxTexto, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
    // The code comes from the settings of this run; only its hash over the key reaches the XML.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        // The id is padded to the two digits the field demands: 7 becomes "07". An IdCSRT of 0
        // means none was set, and then neither this element nor the hash is written.
        campo(T::tcxTexto, "#086", "idCSRT", 2, 2, 1, QString::asprintf("%02d", IdCSRT),
              "Identificador do código de segurança do responsável técnico");
        // ChaveNFe must already hold the final access key here. Changing the key after this point
        // would leave a hash in the XML that no longer matches it.
        campo(T::tcxTexto, "#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(CSRT, ChaveNFe),
              "Hash do token do código de segurança do responsável técnico");
    }
    return no;
}

// ---- agropecuario ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoAgropecuario() {
    // The group holds either pesticide prescriptions or a transit guide. Prescriptions are looked
    // at first, so when both are filled the guide is not written.
    const Tagropecuario& a = NFe.agropecuario;
    if (!a.defensivo.IsEmpty()) {
        auto no = CreateElement(QStringLiteral("agropecuario"));
        for (auto& d : GerarListaDefensivo())
            no->AppendChild(std::move(d));
        return no;
    }
    const TguiaTransito& g = a.guiaTransito;
    // The guide's type alone says whether there is a guide; its other fields are not consulted.
    if (g.tpGuia == TtpGuia::tpgNenhum)
        return nullptr;
    auto no = CreateElement(QStringLiteral("agropecuario"));
    // The outer node owns the guide and AppendChild hands back a plain pointer to it. The fields
    // are bound to that inner node, not to agropecuario.
    TMcXmlNode* guia = no->AppendChild(CreateElement(QStringLiteral("guiaTransito")));
    const TNFeCampos campo(*this, *guia);
    campo(T::tcxTexto, "ZF06", "tpGuia", 0, 1, 1, tpGuiaToString(g.tpGuia));
    campo(T::tcxTexto, "ZF05", "UFGuia", 0, 2, 1, g.UFGuia);
    campo(T::tcxTexto, "ZF07", "serieGuia", 1, 9, 0, g.serieGuia);
    campo(T::tcxInteiro, "ZF08", "nGuia", 1, 9, 1, g.nGuia);
    return no;
}

// Called only when there is at least one prescription. Both fields are mandatory, and more than 20
// entries raise one alert without dropping any.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaDefensivo() {
    TNos lista;
    for (const auto& d : NFe.agropecuario.defensivo) {
        auto no = CreateElement(QStringLiteral("defensivo"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxTexto, "ZF03", "nReceituario", 1, 30, 1, d->nReceituario);
        campo(T::tcxTexto, "ZF03a", "CPFRespTec", 1, 11, 1, d->CPFRespTec);
        lista.push_back(std::move(no));
    }
    if (NFe.agropecuario.defensivo.Count() > 20)
        alertaOcorrencias(QStringLiteral("ZF02"), QStringLiteral("defensivo"), QString(), 20);
    return lista;
}

} // namespace nfe
