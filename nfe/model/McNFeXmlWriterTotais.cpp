// The totals, transport, billing and payment groups of the NF-e writer. Totals copy the model: the
// writer computes none. Occurrence limits only alert; nothing is cut.
#include "dfe/util/DFeUtil.h"
#include "nfe/model/McNFeXmlCampos.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"

namespace nfe {

namespace {

using T = TTipoCampoXml;

// Descriptions shared between groups: the services text by ISSQNtot and retTransp, the base by
// ICMSTot and ISSQNtot, the UF by the carrier and the vehicles.
const char* const kDescVServ =
    "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço";
const char* const kDescVBC = "Valor da BC do ICMS";
const char* const kDescUF = "Sigla da UF";

} // namespace

// ---- total ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoTotal() {
    // ICMSTot is always built, while the other three groups may come back null and are handed to
    // AppendChild as they are. GerarGrupoIBSCBSTot depends on a flag set while the items are
    // generated, so this has to run after them.
    auto no = CreateElement(QStringLiteral("total"));
    no->AppendChild(GerarGrupoICMSTot());
    no->AppendChild(GerarGrupoISSQNtot());
    no->AppendChild(GerarGrupoRetTrib());
    no->AppendChild(GerarGrupoIBSCBSTot());
    // vNFTot comes after the four groups because the schema is a sequence and the element order
    // follows the calls.
    const TNFeCampos campo(*this, *no);
    campo(T::tcxDecimal2, "W60", "vNFTot", 1, 15, 0, NFe.Total.vNFTot,
          "Valor Total da NF considerando os impostos por fora IBS, CBS e IS");
    return no;
}

// Version-dependent fields sit between the fixed ones instead of in one block, since their place
// in the sequence matters. Version 3.10 gets vICMSDeson after vICMS and goes on to vBCST; version
// 4.00 gets vFCP between them as well.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoICMSTot() {
    const TICMSTot& t = NFe.Total.ICMSTot;
    const double v = versao();
    auto no = CreateElement(QStringLiteral("ICMSTot"));
    const TNFeCampos campo(*this, *no);
    // Fixes type and size; the third argument is the occurrence, 1 for required and 0 for
    // optional. The monophase quantities pass through it too, so in the totals they have two
    // decimals.
    auto dec = [&](const char* id, const char* tag, int ocorrencias, Currency valor, const char* descricao) {
        campo(T::tcxDecimal2, id, tag, 1, 15, ocorrencias, valor, descricao);
    };
    dec("W03", "vBC", 1, t.vBC, kDescVBC);
    dec("W04", "vICMS", 1, t.vICMS, "Valor do ICMS");
    if (v >= 3.10) {
        dec("W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor do ICMS Desoneração");
        dec("W04c", "vFCPUFDest", 0, t.vFCPUFDest, "Valor do ICMS");
        dec("W04e", "vICMSUFDest", 0, t.vICMSUFDest, "Valor do ICMS");
        dec("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, "Valor do ICMS");
    }
    if (v >= 4.00)
        dec("W04h", "vFCP", 1, t.vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    dec("W05", "vBCST", 1, t.vBCST, "Valor da BC do ICMS ST");
    dec("W06", "vST", 1, t.vST, "Valor TOTAL Icms substituição Tributária");
    // The two FCP amounts are required from 4.00 on, while the six monophase fields are optional.
    if (v >= 4.00) {
        dec("W06a", "vFCPST", 1, t.vFCPST, "Valor do FCP retido por Substituição Tributária");
        dec("W06b", "vFCPSTRet", 1, t.vFCPSTRet, "Valor do FCP retido por Substituição Tributária");
        dec("W06b1", "qBCMono", 0, t.qBCMono, "Quantidade tributada");
        dec("W06c", "vICMSMono", 0, t.vICMSMono, "Valor do ICMS próprio");
        dec("W06c1", "qBCMonoReten", 0, t.qBCMonoReten, "Quantidade tributada sujeita a retenção");
        dec("W06d", "vICMSMonoReten", 0, t.vICMSMonoReten, "Valor do ICMS com retenção");
        dec("W06d1", "qBCMonoRet", 0, t.qBCMonoRet, "Quantidade tributada retida anteriormente");
        dec("W06e", "vICMSMonoRet", 0, t.vICMSMonoRet, "Valor do ICMS retido anteriormente");
    }
    dec("W07", "vProd", 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    dec("W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
    dec("W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
    dec("W10", "vDesc", 1, t.vDesc, "Valor do desconto");
    dec("W11", "vII", 1, t.vII, "Valor do Imposto de Importação");
    dec("W12", "vIPI", 1, t.vIPI, "Valor do Imposto sobre Produtos Industrializados");
    if (v >= 4.00)
        dec("W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor do IPI Devolvido");
    dec("W13", "vPIS", 1, t.vPIS, "Valor do PIS");
    dec("W14", "vCOFINS", 1, t.vCOFINS, "Valor do COFINS");
    dec("W15", "vOutro", 1, t.vOutro, "Outras Despesas Acessórias");
    dec("W16", "vNF", 1, t.vNF, "Valor Total do DF-e");
    dec("W16a", "vTotTrib", 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoISSQNtot() {
    const TISSQNtot& t = NFe.Total.ISSQNtot;
    // These five amounts alone decide. A deduction, discount or withheld ISS filled without one of
    // them does not bring the group in.
    if (!(t.vServ > 0 || t.vBC > 0 || t.vISS > 0 || t.vPIS > 0 || t.vCOFINS > 0))
        return nullptr;
    auto no = CreateElement(QStringLiteral("ISSQNtot"));
    const TNFeCampos campo(*this, *no);
    // Takes no occurrence, unlike the helper of ICMSTot: the amounts of this group are optional.
    auto dec = [&](const char* id, const char* tag, Currency valor, const char* descricao) {
        campo(T::tcxDecimal2, id, tag, 1, 15, 0, valor, descricao);
    };
    dec("W18", "vServ", t.vServ, kDescVServ);
    dec("W19", "vBC", t.vBC, kDescVBC);
    dec("W20", "vISS", t.vISS, "Valor do Imposto sobre Serviço");
    dec("W21", "vPIS", t.vPIS, "Valor do PIS");
    dec("W22", "vCOFINS", t.vCOFINS, "Valor do COFINS");
    if (versao() >= 3.10) {
        // From 3.10 on the date is the one required field of the group, so a model with service
        // totals must also have dCompet filled.
        campo(T::tcxData, "W22a", "dCompet", 10, 10, 1, TMcVariant::DataHora(t.dCompet),
              "Data da Prestação do Serviço");
        dec("W22b", "vDeducao", t.vDeducao, "Valor da Dedução");
        dec("W22c", "vOutro", t.vOutro, "Valor Outras Deduções");
        dec("W22d", "vDescIncond", t.vDescIncond, "Valor Desconto Incondicionado");
        dec("W22e", "vDescCond", t.vDescCond, "Valor Desconto Condicionado");
        dec("W22f", "vISSRet", t.vISSRet, "Valor Retenção ISS");
        // RTISSNenhum means no special regime was given, so the field is skipped before any
        // conversion to text.
        if (t.cRegTrib != TRegTribISSQN::RTISSNenhum)
            campo(T::tcxTexto, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToString(t.cRegTrib),
                  "Código do Regime Especial de Tributação");
    }
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoRetTrib() {
    const TretTrib& t = NFe.Total.retTrib;
    // The list decides whether the group exists and the calls below write it, so a new field has
    // to go into both. One amount above zero is enough: with only vRetPIS at 10.00 the group is
    // created.
    const Currency valores[] = {t.vRetPIS, t.vRetCOFINS, t.vRetCSLL, t.vBCIRRF,
                                t.vIRRF,   t.vBCRetPrev, t.vRetPrev};
    if (std::none_of(std::begin(valores), std::end(valores), [](Currency c) { return c > 0; }))
        return nullptr;
    auto no = CreateElement(QStringLiteral("retTrib"));
    const TNFeCampos campo(*this, *no);
    auto dec = [&](const char* id, const char* tag, Currency valor, const char* descricao) {
        campo(T::tcxDecimal2, id, tag, 1, 15, 0, valor, descricao);
    };
    dec("W24", "vRetPIS", t.vRetPIS, "Valor Retido do PIS");
    dec("W25", "vRetCOFINS", t.vRetCOFINS, "Valor Retido do COFINS");
    dec("W26", "vRetCSLL", t.vRetCSLL, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
    dec("W27", "vBCIRRF", t.vBCIRRF, "Base de Cálculo do IRRF");
    dec("W28", "vIRRF", t.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
    dec("W29", "vBCRetPrev", t.vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social");
    dec("W30", "vRetPrev", t.vRetPrev, "Valor da Retenção da Previdência Social");
    return no;
}

// ---- transp ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoTransp() {
    // The group is always written, with at least modFrete. Carrier, withholding and vehicle may
    // each be null.
    const TTransp& t = NFe.Transp;
    auto no = CreateElement(QStringLiteral("transp"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "X02", "modFrete", 1, 1, 1, ModFreteToStr(t.modFrete), "Modalidade do Frete");
    no->AppendChild(GerarGrupoTransporta());
    no->AppendChild(GerarGrupoRetTransp());
    no->AppendChild(GerarGrupoVeicTransp());
    // The range-for keeps the returned list alive for the whole loop, so its nodes can be moved
    // out one by one.
    for (auto& r : GerarListaReboque())
        no->AppendChild(std::move(r));
    // Wagon and ferry belong between the trailers and the volumes in the sequence, so these two
    // calls cannot join the field at the top.
    campo(T::tcxTexto, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
    campo(T::tcxTexto, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
    for (auto& v : GerarListaVol())
        no->AppendChild(std::move(v));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoTransporta() {
    const TTransporta& t = NFe.Transp.Transporta;
    // The group is left out only if the six texts are blank after trimming; a name alone is enough
    // to create it.
    const QString textos[] = {t.CNPJCPF, t.xNome, t.IE, t.xEnder, t.xMun, t.UF};
    if (std::all_of(std::begin(textos), std::end(textos),
                    [](const QString& s) { return TrimMc(s).isEmpty(); }))
        return nullptr;
    auto no = CreateElement(QStringLiteral("transporta"));
    const TNFeCampos campo(*this, *no);
    // Tested here because the carrier may be identified by name only; the two ids cover the CNPJ
    // and the CPF field.
    if (!TrimMc(t.CNPJCPF).isEmpty())
        no->AppendChild(AddNodeCNPJCPF(QStringLiteral("X04"), QStringLiteral("X05"), t.CNPJCPF, true, true));
    campo(T::tcxTexto, "X06", "xNome", 1, 60, 0, t.xNome, "Razão social ou Nome");
    const QString ie = TrimMc(t.IE);
    const QString dIE = QStringLiteral("Inscrição Estadual");
    // ISENTO has to survive as a word, so it skips OnlyNumber, which handles any other value. The
    // comparison is case-sensitive and made after trimming.
    if (ie == u"ISENTO") {
        campo(T::tcxTexto, "X07", "IE", 2, 14, 0, ie, "Inscrição Estadual");
    } else {
        campo(T::tcxTexto, "X07", "IE", 2, 14, 0, OnlyNumber(t.IE), "Inscrição Estadual");
        // The check runs only with ConferirIE on, and it needs the UF because the rule for the
        // number varies by state. The field is already written, so a failure just alerts.
        if (GetOptions().ConferirIE && !t.IE.isEmpty() && !IEEhValida(t.IE, t.UF))
            alertaInvalido(QStringLiteral("X07"), QStringLiteral("IE"), dIE);
    }
    campo(T::tcxTexto, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
    campo(T::tcxTexto, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do município");
    if (!TrimMc(t.UF).isEmpty()) {
        campo(T::tcxTexto, "X10", "UF", 1, 2, 0, t.UF, kDescUF);
        if (!ValidarSiglaUF(t.UF))
            alertaInvalido(QStringLiteral("X10"), QStringLiteral("UF"), QString::fromUtf8(kDescUF));
    }
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoRetTransp() {
    const TretTransp& r = NFe.Transp.retTransp;
    // Amounts are compared with zero, not tested for being positive, so a negative one also brings
    // the group in. A municipality code below 1 counts as not filled.
    if (r.vServ == 0 && r.vBCRet == 0 && r.pICMSRet == 0 && r.vICMSRet == 0 && TrimMc(r.CFOP).isEmpty() &&
        r.cMunFG < 1)
        return nullptr;
    auto no = CreateElement(QStringLiteral("retTransp"));
    const TNFeCampos campo(*this, *no);
    // The six fields are required once the group exists: if only the CFOP is filled, the four
    // amounts are still handed over with their zeros.
    campo(T::tcxDecimal2, "X12", "vServ", 1, 15, 1, r.vServ, kDescVServ);
    campo(T::tcxDecimal2, "X13", "vBCRet", 1, 15, 1, r.vBCRet, "BC da Retenção do ICMS");
    campo(T::tcxDecimal2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
    campo(T::tcxDecimal2, "X15", "vICMSRet", 1, 15, 1, r.vICMSRet, "Valor do ICMS Retido");
    campo(T::tcxDigitos, "X16", "CFOP", 4, 4, 1, OnlyNumber(r.CFOP), "CFOP");
    const char* const dMun = "Código do Município FG";
    // The code is an integer turned into text without padding, so an unfilled 0 becomes a single
    // digit where the field takes seven.
    campo(T::tcxTexto, "X17", "cMunFG", 7, 7, 1, QString::number(r.cMunFG), dMun);
    if (!ValidarCodigoMunicipio(r.cMunFG))
        alertaInvalido(QStringLiteral("X17"), QStringLiteral("cMunFG"), QString::fromUtf8(dMun));
    return no;
}

// Serves the towing vehicle and the trailers, which differ in element name and ids. ids holds the
// ids of placa, UF and RNTC in that order; the parameter is really a pointer, so the compiler does
// not check that three are passed.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarVeiculo(const QString& tag, const TveicTransp& v,
                                               const char* const ids[3]) {
    auto no = CreateElement(tag);
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, ids[0], "placa", 6, 7, 1, v.placa, "Placa do Veículo");
    campo(T::tcxTexto, ids[1], "UF", 2, 2, 0, v.UF, kDescUF);
    if (!v.UF.isEmpty() && !ValidarSiglaUF(v.UF))
        alertaInvalido(QString::fromLatin1(ids[1]), QStringLiteral("UF"), QString::fromUtf8(kDescUF));
    campo(T::tcxTexto, ids[2], "RNTC", 1, 20, 0, v.RNTC,
          "Registro Nacional de Transportador de Carga (ANTT)");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoVeicTransp() {
    const TveicTransp& v = NFe.Transp.veicTransp;
    // An unfilled vehicle is dropped here, before GerarVeiculo, which makes no such test itself.
    if (TrimMc(v.placa).isEmpty() && TrimMc(v.UF).isEmpty() && TrimMc(v.RNTC).isEmpty())
        return nullptr;
    static const char* const ids[3] = {"X19", "X20", "X21"};
    return GerarVeiculo(QStringLiteral("veicTransp"), v, ids);
}

TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaReboque() {
    static const char* const ids[3] = {"X23", "X24", "X25"};
    TNos lista;
    // Each entry of the list becomes an element, even a blank one; the emptiness test of
    // veicTransp has no equal here.
    for (const auto& r : NFe.Transp.Reboque)
        lista.push_back(GerarVeiculo(QStringLiteral("reboque"), *r, ids));
    // With a sixth trailer the alert is raised, but the six are already in the list and stay
    // there.
    if (NFe.Transp.Reboque.Count() > 5)
        alertaOcorrencias(QStringLiteral("X22"), QStringLiteral("reboque"), QStringLiteral("Reboque"), 5);
    return lista;
}

TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaVol() {
    TNos lista;
    for (const auto& vol : NFe.Transp.Vol) {
        // A new node for each volume. It is moved into the list at the end of the pass, so fields
        // and seals have to be added before that.
        auto no = CreateElement(QStringLiteral("vol"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxInteiro, "X27", "qVol", 1, 15, 1, vol->qVol, "Quantidade de volumes transportados");
        campo(T::tcxTexto, "X28", "esp", 1, 60, 0, vol->esp, "Espécie dos volumes transportados");
        campo(T::tcxTexto, "X29", "marca", 1, 60, 0, vol->marca, "Marca dos volumes transportados");
        campo(T::tcxTexto, "X30", "nVol", 1, 60, 0, vol->nVol, "Numeração dos volumes transportados");
        campo(T::tcxDecimal3, "X31", "pesoL", 1, 15, 0, vol->pesoL, "Peso Líquido (em kg)");
        campo(T::tcxDecimal3, "X32", "pesoB", 1, 15, 0, vol->pesoB, "Peso Bruto (em kg)");
        // The seals close the vol element, after the weights.
        for (auto& l : GerarListaLacres(*vol))
            no->AppendChild(std::move(l));
        lista.push_back(std::move(no));
    }
    return lista;
}

// Each seal gets a lacres element of its own: two seals give two elements with one nLacre each,
// not one element with two numbers.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaLacres(const TVolCollectionItem& vol) {
    TNos lista;
    for (const auto& lacre : vol.Lacres) {
        auto no = CreateElement(QStringLiteral("lacres"));
        TNFeCampos(*this, *no)(T::tcxTexto, "X34", "nLacre", 1, 60, 1, lacre->nLacre, "Número dos Lacres");
        lista.push_back(std::move(no));
    }
    return lista;
}

// ---- cobr ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoCobr() {
    const TCobr& c = NFe.Cobr;
    // Repeats the test of GerarGrupoFat and adds the installments. The two must change together,
    // or cobr could be written with nothing inside. With installments only, cobr holds just its
    // dup elements.
    if (TrimMc(c.Fat.nFat).isEmpty() && c.Fat.vOrig <= 0 && c.Fat.vDesc <= 0 && c.Fat.vLiq <= 0 &&
        c.Dup.IsEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("cobr"));
    no->AppendChild(GerarGrupoFat());
    for (auto& d : GerarListaDup())
        no->AppendChild(std::move(d));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoFat() {
    const TFat& f = NFe.Cobr.Fat;
    if (TrimMc(f.nFat).isEmpty() && f.vOrig <= 0 && f.vDesc <= 0 && f.vLiq <= 0)
        return nullptr;
    // The invoice fields are required only if the option is on and the version is 4.00 or later;
    // with the option on in 3.10 the result is still 0.
    const int oc = GetOptions().CamposFatObrigatorios && versao() >= 4.00 ? 1 : 0;
    auto no = CreateElement(QStringLiteral("fat"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "Y03", "nFat", 1, 60, oc, f.nFat, "Número da fatura");
    campo(T::tcxDecimal2, "Y04", "vOrig", 1, 15, oc, f.vOrig, "Valor Original da Fatura");
    campo(T::tcxDecimal2, "Y05", "vDesc", 1, 15, oc, f.vDesc, "Valor do desconto");
    campo(T::tcxDecimal2, "Y06", "vLiq", 1, 15, oc, f.vLiq, "Valor Líquido da Fatura");
    return no;
}

TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaDup() {
    // From 4.00 on number and due date become required too; the amount is required in any version.
    const int oc = versao() >= 4.00 ? 1 : 0;
    TNos lista;
    for (const auto& d : NFe.Cobr.Dup) {
        auto no = CreateElement(QStringLiteral("dup"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxTexto, "Y08", "nDup", 1, 60, oc, d->nDup, "Número da duplicata");
        campo(T::tcxData, "Y09", "dVenc", 10, 10, oc, TMcVariant::DataHora(d->dVenc), "Data de vencimento");
        campo(T::tcxDecimal2, "Y10", "vDup", 1, 15, 1, d->vDup, "Valor da duplicata");
        lista.push_back(std::move(no));
    }
    // Counted after the loop: the 121st installment is alerted, not dropped.
    if (NFe.Cobr.Dup.Count() > 120)
        alertaOcorrencias(QStringLiteral("Y07"), QStringLiteral("dup"), QStringLiteral("Numero do item"),
                          120);
    return lista;
}

// ---- pag ----

TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaPag() {
    // Version 4.00 has one pag holding a detPag for each payment; before it each payment is a pag
    // of its own. Two payments give a list of one node in 4.00 and of two nodes in 3.10.
    const bool v400 = versao() >= 4.00;
    TNos lista;
    // Stays null before 4.00, so any use of grupo has to be guarded by v400.
    TNo grupo = v400 ? CreateElement(QStringLiteral("pag")) : nullptr;
    for (const auto& p : NFe.pag) {
        auto no = CreateElement(v400 ? QStringLiteral("detPag") : QStringLiteral("pag"));
        const TNFeCampos campo(*this, *no);
        if (v400)
            campo(T::tcxTexto, "YA01b", "indPag", 1, 1, 0, IndicadorPagamentoToString(p->indPag),
                  "Indicador da forma de pagamento");
        campo(T::tcxTexto, "YA02", "tPag", 2, 2, 1, TPagToStr(p->tPag), "Forma de Pagamento");
        campo(T::tcxTexto, "YA02a", "xPag", 2, 60, 0, p->xPag, "Descrição da forma de Pagamento");
        campo(T::tcxDecimal2, "YA03", "vPag", 1, 15, 1, p->vPag, "Valor do Pagamento");
        campo(T::tcxData, "YA03a", "dPag", 10, 10, 0, TMcVariant::DataHora(p->dPag),
              "Data de pagamento do Documento de Arrecadação");
        // The two travel together: filling one makes both required, so a CNPJPag without UFPag
        // still asks for the UF.
        if (!p->CNPJPag.isEmpty() || !p->UFPag.isEmpty()) {
            campo(T::tcxTexto, "YA03c", "CNPJPag", 14, 14, 1, p->CNPJPag, "CNPJ Transacional do Pagamento");
            campo(T::tcxTexto, "YA03d", "UFPag", 2, 2, 1, p->UFPag,
                  "UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido");
        }
        // tpIntegra decides on the card group; brand or authorization filled without it are not
        // written.
        if (p->tpIntegra != TtpIntegra::tiNaoInformado)
            no->AppendChild(GerarGrupoCard(*p));
        if (v400)
            grupo->AppendChild(std::move(no));
        else
            lista.push_back(std::move(no));
    }
    // Change is given for the note as a whole, so it goes into the group once, after the last
    // detPag.
    if (v400)
        TNFeCampos(*this, *grupo)(T::tcxDecimal2, "YA09", "vTroco", 1, 15, 0, NFe.pag.vTroco,
                                  "Valor do Pagamento");
    // Counts payments, not pag elements, so it works the same for both shapes.
    if (NFe.pag.Count() > 100)
        alertaOcorrencias(QStringLiteral("YA01"), QStringLiteral("pag"), QString(), 100);
    // Moved last, once the payments and the change are inside. With no payments at all, 4.00 still
    // returns a list with this one pag.
    if (v400)
        lista.push_back(std::move(grupo));
    return lista;
}

// Called only with tpIntegra informed, which is why that field is required and the others are
// optional.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoCard(const TpagCollectionItem& p) {
    auto no = CreateElement(QStringLiteral("card"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "YA04a", "tpIntegra", 1, 1, 1, tpIntegraToString(p.tpIntegra),
          "Tipo de Integração para pagamento");
    campo(T::tcxTexto, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)");
    campo(T::tcxTexto, "YA06", "tBand", 2, 2, 0, TBandToStr(p.tBand), "Bandeira da Operadora de Cartão");
    campo(T::tcxTexto, "YA07", "cAut", 1, 128, 0, p.cAut, "Número da Autorização");
    campo(T::tcxTexto, "YA07a", "CNPJReceb", 14, 14, 0, p.CNPJReceb, "CNPJ do beneficiário do pagamento");
    campo(T::tcxTexto, "YA07b", "idTermPag", 0, 40, 0, p.idTermPag, "Identificador do terminal de pagamento");
    return no;
}

} // namespace nfe
