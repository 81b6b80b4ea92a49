// The member groups of the normal content that follow the documents: insurance, dangerous goods, new
// vehicles, billing, substitution, the globalised CT-e and the linked multimodal services.
#include "cte/model/McCTeXmlWriter.h"

#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McStrUtil.h"

namespace cte {

namespace {
using T = TTipoCampoXml;
} // namespace

// Returns one seg node per insurance entry, in list order, as a vector of unique_ptr whose nodes
// the caller takes over and attaches. An empty list gives an empty vector, so no seg element is
// produced.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarSeg() {
    const TSegCollection& lista = CTe.infCTeNorm.seg;
    // The CT-e OS insures no cargo: no endorsement, no cargo value.
    const bool cte = ModeloDF == TModeloCTe::moCTe;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TSegCollectionItem& seg = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("seg"));
        Campo(*no, T::tcxTexto, "#361", "respSeg", 1, 1, 1, RspSegToStr(seg.respSeg),
              "Responsável pelo Seguro");
        Campo(*no, T::tcxTexto, "#362", "xSeg", 1, 30, 0, seg.xSeg, "Nome da Seguradora");
        Campo(*no, T::tcxTexto, "#363", "nApol", 1, 20, 0, seg.nApol, "Número da Apólice");
        // These two fields depend on the model alone, not on whether they are filled: an nAver or
        // vCarga set in any model other than moCTe is dropped without an alert here.
        if (cte) {
            Campo(*no, T::tcxTexto, "#364", "nAver", 1, 20, 0, seg.nAver, "Número da Averbação");
            Campo(*no, T::tcxDecimal2, "#365", "vCarga", 1, 15, 0, seg.vCarga,
                  "Valor da mercadoria para efeito de averbação");
        }
        nos.push_back(std::move(no));
    }
    // Runs after the loop, so an oversized list gives one alert rather than one per item: with 991
    // entries all 991 nodes are built and the alert comes once.
    AlertaLimiteLista(QStringLiteral("#360"), QStringLiteral("seg"), lista.Count(), 990,
                      QStringLiteral("Informações de seguro da carga"));
    return nos;
}

// The list is a parameter rather than read from CTe, so what is written depends only on the
// collection passed in and on VersaoDF, which picks one of two different layouts for each item.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarPeri(const TPeriCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TPeriCollectionItem& peri = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("peri"));
        // Version 2.00 describes the product in flat fields. Later versions keep only nONU and
        // qTotEmb here and move the product quantity into a child group, so xNomeAE, xClaRisco,
        // grEmb, qVolTipo and pontoFulgor are not written for them even when filled. In the other
        // direction, qTotEmb and uniAP are ignored in 2.00.
        if (VersaoDF == TVersaoCTe::ve200) {
            Campo(*no, T::tcxTexto, "#370", "nONU", 1, 4, 1, peri.nONU, "Número ONU/UN");
            Campo(*no, T::tcxTexto, "#371", "xNomeAE", 1, 150, 1, peri.xNomeAE,
                  "Nome apropriado para embarque do produto");
            Campo(*no, T::tcxTexto, "#372", "xClaRisco", 1, 40, 1, peri.xClaRisco,
                  "Classe e Risco secundário");
            Campo(*no, T::tcxTexto, "#373", "grEmb", 1, 6, 0, peri.grEmb, "Grupo de Embalagem");
            Campo(*no, T::tcxTexto, "#374", "qTotProd", 1, 20, 1, peri.qTotProd,
                  "Quantidade total por produto");
            Campo(*no, T::tcxTexto, "#375", "qVolTipo", 1, 60, 0, peri.qVolTipo,
                  "Quantidade e tipo de volumes");
            Campo(*no, T::tcxTexto, "#376", "pontoFulgor", 1, 6, 0, peri.pontoFulgor, "Ponto de Fulgor");
        } else {
            // The ids change with the layout: nONU is #370 in 2.00 and #13 afterwards. Keep each
            // id with its own branch.
            Campo(*no, T::tcxTexto, "#13", "nONU", 1, 4, 1, peri.nONU, "Número ONU/UN");
            Campo(*no, T::tcxTexto, "#14", "qTotEmb", 1, 20, 1, peri.qTotEmb,
                  "Quantidade Total de Embalagens");
            // The loop index is handed on so that the child group reads the same item as the peri
            // that holds it; each peri therefore gets exactly one infTotAP.
            no->AppendChild(GerarInfTotAP(lista, i));
        }
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#369"), QStringLiteral("peri"), lista.Count(), 990,
                      QStringLiteral("Produtos Perigosos"));
    return nos;
}

// Precondition: indice lies between 0 and lista.Count() - 1. The item is dereferenced at once,
// without a range check, and GerarPeri meets this by passing its own loop counter.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfTotAP(const TPeriCollection& lista, int indice) {
    const TPeriCollectionItem& peri = *lista.GetItem(indice);
    auto no = CreateElement(QStringLiteral("infTotAP"));
    Campo(*no, T::tcxTexto, "#16", "qTotProd", 1, 20, 1, peri.qTotProd, "Quantidade total por produto");
    Campo(*no, T::tcxTexto, "#17", "uniAP", 1, 1, 1, UniMedToStr(peri.uniAP), "Unidade de Medida");
    return no;
}

// Works like GerarSeg, but without any dependence on model or version: every field is handed to
// Campo with occurrence 1, and chassi has equal minimum and maximum lengths of 17.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarVeicNovos() {
    const TVeicNovosCollection& lista = CTe.infCTeNorm.veicNovos;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TVeicNovosCollectionItem& veic = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("veicNovos"));
        Campo(*no, T::tcxTexto, "#378", "chassi", 17, 17, 1, veic.chassi, "Número do chassi");
        Campo(*no, T::tcxTexto, "#379", "cCor", 1, 4, 1, veic.cCor, "Cor do Veículo");
        Campo(*no, T::tcxTexto, "#380", "xCor", 1, 40, 1, veic.xCor, "Descrição da Cor");
        Campo(*no, T::tcxTexto, "#381", "cMod", 1, 6, 1, veic.cMod, "Modelo do Veículo");
        Campo(*no, T::tcxDecimal2, "#382", "vUnit", 1, 15, 1, veic.vUnit, "Valor Unitário do Veículo");
        Campo(*no, T::tcxDecimal2, "#383", "vFrete", 1, 15, 1, veic.vFrete, "Frete Unitário");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#377"), QStringLiteral("veicNovos"), lista.Count(), 990,
                      QStringLiteral("Veículos Novos"));
    return nos;
}

// ---- billing ----

namespace {
// Decides whether the invoice has content: a number that is not blank after trimming, or at least
// one amount above the default Currency value. A number of only spaces with no amounts counts as
// empty. GerarCobr and GerarFat share this test so that they agree on when fat exists.
bool faturaPreenchida(const TFat& fat) {
    return !TrimMc(fat.nFat).isEmpty() || fat.vOrig > Currency() || fat.vDesc > Currency() ||
           fat.vLiq > Currency();
}
} // namespace

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCobr(const TCobr& cobr) {
    // The group needs an invoice or at least one duplicata. With a blank fat and two dup entries
    // the test lets it through, and cobr holds just the two dup nodes.
    if (!faturaPreenchida(cobr.fat) && cobr.dup.Count() == 0)
        return nullptr;
    auto no = CreateElement(QStringLiteral("cobr"));
    // GerarFat returns null when only dup entries are present, so this call can receive an empty
    // node. The order matters too: fat comes before the dup list.
    no->AppendChild(GerarFat(cobr));
    Anexar(*no, GerarDup(cobr));
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarFat(const TCobr& cobr) {
    const TFat& fat = cobr.fat;
    // Still needed after the check in GerarCobr, which also proceeds when there are only dup
    // entries; without it an empty fat element would be created.
    if (!faturaPreenchida(fat))
        return nullptr;
    auto no = CreateElement(QStringLiteral("fat"));
    Campo(*no, T::tcxTexto, "#386", "nFat", 1, 60, 0, fat.nFat, "Número da fatura");
    Campo(*no, T::tcxDecimal2, "#387", "vOrig", 1, 15, 0, fat.vOrig, "Valor Original da Fatura");
    Campo(*no, T::tcxDecimal2, "#388", "vDesc", 1, 15, 0, fat.vDesc, "Valor do desconto");
    Campo(*no, T::tcxDecimal2, "#389", "vLiq", 1, 15, 0, fat.vLiq, "Valor Líquido da Fatura");
    return no;
}

// Each entry yields a dup element, even one whose fields are all unset, because GerarCobr looks
// only at the count. No limit alert is raised for this list.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarDup(const TCobr& cobr) {
    TNos nos;
    for (int i = 0; i < cobr.dup.Count(); ++i) {
        const TDupCollectionItem& dup = *cobr.dup.GetItem(i);
        auto no = CreateElement(QStringLiteral("dup"));
        Campo(*no, T::tcxTexto, "#391", "nDup", 1, 60, 0, dup.nDup, "Número da duplicata");
        Campo(*no, T::tcxData, "#392", "dVenc", 10, 10, 0, TMcVariant::DataHora(dup.dVenc),
              "Data de vencimento");
        Campo(*no, T::tcxDecimal2, "#393", "vDup", 1, 15, 0, dup.vDup, "Valor da duplicata");
        nos.push_back(std::move(no));
    }
    return nos;
}

// ---- substitution ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCteSub(const TInfCteSub& sub) {
    const TpcteTipoCTe tipo = CTe.ide.tpCTe;
    // The document type decides, not the content of sub: for any other tpCTe the substitution data
    // is ignored, even when filled.
    if (tipo != TpcteTipoCTe::tcSubstituto && tipo != TpcteTipoCTe::tcSubstCTeSimpl)
        return nullptr;
    auto no = CreateElement(QStringLiteral("infCteSub"));
    CampoChaveDFe(*no, "#395", "chCte", sub.chCte);
    // The reference to the replaced document's taker varies by version. 2.00 wraps the annulment
    // key in a tomaNaoICMS group, 3.00 writes refCteAnu directly under infCteSub from a different
    // model field, and both fall back to tomaICMS when their own key is blank. Later versions
    // write neither, so only chCte and possibly indAlteraToma remain.
    if (VersaoDF == TVersaoCTe::ve200) {
        if (TrimMc(sub.tomaNaoICMS.refCteAnu).isEmpty())
            no->AppendChild(GerarTomaICMS(sub.tomaICMS));
        else
            no->AppendChild(GerarTomaNaoICMS(sub.tomaNaoICMS));
    } else if (VersaoDF == TVersaoCTe::ve300) {
        if (TrimMc(sub.refCteAnu).isEmpty())
            no->AppendChild(GerarTomaICMS(sub.tomaICMS));
        else
            CampoChaveDFe(*no, "#372", "refCteAnu", sub.refCteAnu);
    }
    // Written only for a yes; a no leaves the element out instead of writing the negative value.
    if (VersaoDF != TVersaoCTe::ve200 && sub.indAlteraToma == TIndicador::tiSim)
        Campo(*no, T::tcxTexto, "#385", "indAlteraToma", 1, 1, 0, IndicadorToString(sub.indAlteraToma),
              "Indicador de alteração de Tomador");
    return no;
}

// The order of the tests is a precedence: if refNFe and refNF are both filled, only refNFe is
// written. The CT-e branch has no test of its own, so when all three are blank an empty refCte
// still goes to CampoChaveDFe.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarTomaICMS(const TTomaICMS& toma) {
    auto no = CreateElement(QStringLiteral("tomaICMS"));
    // Exactly one reference: the NF-e, else the paper note, else the CT-e.
    if (!TrimMc(toma.refNFe).isEmpty())
        CampoChaveDFe(*no, "#397", "refNFe", toma.refNFe);
    else if (!TrimMc(toma.refNF.CNPJCPF).isEmpty())
        no->AppendChild(GerarRefNF(toma.refNF));
    else
        CampoChaveDFe(*no, "#407", "refCte", toma.refCte);
    return no;
}

// GerarTomaICMS calls this only when CNPJCPF is not blank, since that field is what marks the
// paper note as present. Filling just the number or the value does not select this group.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarRefNF(const TRefNF& ref) {
    auto no = CreateElement(QStringLiteral("refNF"));
    no->AppendChild(AddNodeCNPJCPF(QStringLiteral("#399"), QStringLiteral("#400"), ref.CNPJCPF, true, true));
    Campo(*no, T::tcxTexto, "#401", "mod", 2, 2, 1, ref.mod, "Modelo do Documento Fiscal");
    Campo(*no, T::tcxInteiro, "#402", "serie", 1, 3, 1, ref.serie, "Série do Documento Fiscal");
    Campo(*no, T::tcxInteiro, "#403", "subserie", 1, 3, 0, ref.subserie, "Série do Documento Fiscal");
    Campo(*no, T::tcxInteiro, "#404", "nro", 1, 6, 1, ref.nro, "Numero do Documento Fiscal");
    Campo(*no, T::tcxDecimal2, "#405", "valor", 1, 15, 1, ref.valor, "Valor do documento");
    Campo(*no, T::tcxData, "#406", "dEmi", 10, 10, 1, TMcVariant::DataHora(ref.dEmi), "Data de emissão");
    return no;
}

// Reached from the 2.00 branch of GerarInfCteSub, which has already found refCteAnu not blank.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarTomaNaoICMS(const TTomaNaoICMS& toma) {
    auto no = CreateElement(QStringLiteral("tomaNaoICMS"));
    CampoChaveDFe(*no, "#409", "refCteAnu", toma.refCteAnu);
    return no;
}

// ---- globalised CT-e and linked services ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfGlobalizado() {
    // There is no emptiness test here, unlike in GerarInfServVinc: the element is built on each
    // call, so the decision to include the group rests with the caller.
    auto no = CreateElement(QStringLiteral("infGlobalizado"));
    // Ids are not unique across this writer: #387 is also vOrig in GerarFat, and #389 and #390
    // recur in the same way. Use id and tag together when tracing an alert back to its field.
    Campo(*no, T::tcxTexto, "#387", "xObs", 15, 256, 1, CTe.infCTeNorm.infGlobalizado.xObs,
          "Observações Gerais");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfServVinc() {
    // Returning null for an empty list avoids an infServVinc element with no children.
    if (CTe.infCTeNorm.infServVinc.infCTeMultimodal.Count() == 0)
        return nullptr;
    auto no = CreateElement(QStringLiteral("infServVinc"));
    Anexar(*no, GerarInfCTeMultimodal());
    return no;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfCTeMultimodal() {
    const TInfCTeMultimodalCollection& lista = CTe.infCTeNorm.infServVinc.infCTeMultimodal;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        auto no = CreateElement(QStringLiteral("infCTeMultimodal"));
        Campo(*no, T::tcxTexto, "#390", "chCTeMultimodal", 44, 44, 1, lista.GetItem(i)->chCTeMultimodal,
              "Chave do CT-e Multimodal");
        nos.push_back(std::move(no));
    }
    // The limit here is 999, not the 990 used for seg, peri and veicNovos.
    AlertaLimiteLista(QStringLiteral("#389"), QStringLiteral("infCTeMultimodal"), lista.Count(), 999,
                      QStringLiteral("Informações do CT-e Multimodal"));
    return nos;
}

} // namespace cte
