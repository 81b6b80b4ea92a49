// The groups after infDoc: insurance, predominant product, totals, seals, authorised downloaders,
// additional information and the responsible technician.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlCamposEm.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"

namespace mdfe {

namespace {
using T = TTipoCampoXml;
} // namespace

// Builds one seg element per insurance of the manifest. The issuer type decides whether an insurer
// must be written, so Ide.tpEmit has to be set before this runs. An empty list gives an empty
// vector.
TMDFeXmlWriter::TNos TMDFeXmlWriter::GerarListaSeg() {
    const TSegCollection& lista = MDFe.seg;
    const TTpEmitenteMDFe tpEmit = MDFe.Ide.tpEmit;
    TNos nos;
    for (const auto& seg : lista) {
        auto no = CreateElement(QStringLiteral("seg"));
        const TCamposEm c(*this, *no);

        TMcXmlNode* resp = no->AddChild(QStringLiteral("infResp"));
        TCamposEm(*this, *resp)(T::tcxTexto, "#120", "respSeg", 1, 1, 1, RspSegToStr(seg->respSeg),
                                "Responsável pelo Seguro");
        // Only the service contractor is named by CNPJ or CPF. With rsEmitente the infResp group
        // holds respSeg alone, and a document filled in the model is not written.
        if (seg->respSeg == TRspSegMDFe::rsTomadorServico)
            resp->AppendChild(
                AddNodeCNPJCPF(QStringLiteral("#121"), QStringLiteral("#122"), seg->CNPJCPF, false, true));

        // Own cargo may carry no insurer; carriers always state one.
        if (tpEmit != TTpEmitenteMDFe::teTranspCargaPropria ||
            (!seg->xSeg.isEmpty() && !seg->CNPJ.isEmpty())) {
            // An own-cargo issuer needs both name and CNPJ filled to get this group: a name with
            // an empty CNPJ writes no infSeg. For the other issuer types the group is created even
            // when both are empty.
            TMcXmlNode* inf = no->AddChild(QStringLiteral("infSeg"));
            TCamposEm(*this, *inf)(T::tcxTexto, "#124", "xSeg", 1, 30, 1, seg->xSeg, "Nome da Seguradora");
            inf->AppendChild(
                AddNodeCNPJCPF(QStringLiteral("#125"), QStringLiteral("#125"), seg->CNPJ, true, true));
        }
        c(T::tcxTexto, "#126", "nApol", 1, 20, 0, seg->nApol, "Número da Apólice");
        for (const auto& aver : seg->aver)
            c(T::tcxTexto, "#127", "nAver", 1, 40, 0, aver->nAver, "Número da Averbação");
        // The limit of 990 applies to the endorsements of this one insurance, not to their sum
        // over the list. The list of insurances has its own check after the loop.
        conferirOcorrencias(seg->aver.Count(), 990, "#", "nAver");
        // The move hands over the pointer only. The element that c refers to stays where it is and
        // now belongs to the vector, while no is empty until the next round makes a new one.
        nos.push_back(std::move(no));
    }
    conferirOcorrencias(lista.Count(), 990, "#118", "seg");
    return nos;
}

// Writes one place under the given tag, by postal code or by coordinates but not both: a CEP above
// zero wins and the coordinates are then left out. With neither, the element comes back without
// children, not as null, so the caller can append it unconditionally.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfLocal(const char* tag, const TinfLocal& local) {
    auto no = CreateElement(QString::fromLatin1(tag));
    const TCamposEm c(*this, *no);
    if (local.CEP > 0) {
        c(T::tcxInteiro, "#", "CEP", 8, 8, 1, local.CEP, "CEP");
    } else if (local.latitude != 0 || local.longitude != 0) {
        // One coordinate other than zero is enough to write both, so a point on the equator
        // (latitude 0, longitude -51.05) keeps its zero latitude. Only the pair 0, 0 counts as not
        // given.
        c(T::tcxDecimal6, "#", "latitude", 1, 10, 1, local.latitude, "Latitude");
        c(T::tcxDecimal6, "#", "longitude", 1, 11, 1, local.longitude, "Longitude");
    }
    return no;
}

// The product description decides whether the group exists: with xProd empty the result is null,
// even if the cargo type, NCM or places are filled.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoProdPred() {
    const TprodPred& p = MDFe.prodPred;
    if (p.xProd.isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("prodPred"));
    const TCamposEm c(*this, *no);
    c(T::tcxTexto, "#", "tpCarga", 2, 2, 1, TpCargaToStr(p.tpCarga), "Tipo de Carga");
    c(T::tcxTexto, "#", "xProd", 1, 120, 1, p.xProd, "Descrição do Produto ou Serviço");
    c(T::tcxTexto, "#", "cEAN", 0, 14, 0, p.cEAN, "Código de Barra do Item");
    c(T::tcxTexto, "#", "NCM", 2, 8, 0, p.NCM, "Código NCM");
    // This test must accept the same places as the branches of GerarGrupoInfLocal. If it accepted
    // fewer, a filled place could be dropped; if more, infLotacao could be made of two empty
    // elements.
    auto temDados = [](const TinfLocal& l) { return l.CEP > 0 || l.latitude != 0 || l.longitude != 0; };
    // One filled place brings in both elements. A loading place with a CEP and an unloading place
    // without data give a complete infLocalCarrega and an infLocalDescarrega without children.
    if (temDados(p.infLocalCarrega) || temDados(p.infLocalDescarrega)) {
        TMcXmlNode* lotacao = no->AddChild(QStringLiteral("infLotacao"));
        lotacao->AppendChild(GerarGrupoInfLocal("infLocalCarrega", p.infLocalCarrega));
        lotacao->AppendChild(GerarGrupoInfLocal("infLocalDescarrega", p.infLocalDescarrega));
    }
    return no;
}

// Unlike the optional groups around it, this one is built for every manifest and is never null,
// even when all totals are zero.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoTot() {
    const Ttot& t = MDFe.tot;
    auto no = CreateElement(QStringLiteral("tot"));
    const TCamposEm c(*this, *no);
    // The counts as the model holds them: the writer does not count infDoc.
    c(T::tcxInteiro, "#", "qCTe", 1, 6, 0, t.qCTe, "Quantidade total de CTe relacionados no Manifesto");
    c(T::tcxInteiro, "#", "qCT", 1, 6, 0, t.qCT, "Quantidade total de CT relacionados no Manifesto");
    c(T::tcxInteiro, "#", "qNFe", 1, 6, 0, t.qNFe, "Quantidade total de NFe relacionados no Manifesto");
    c(T::tcxInteiro, "#", "qNF", 1, 6, 0, t.qNF, "Quantidade total de NF relacionados no Manifesto");
    c(T::tcxInteiro, "#", "qMDFe", 1, 6, 0, t.qMDFe, "Quantidade total de NF relacionados no Manifesto");
    c(T::tcxDecimal2, "#", "vCarga", 1, 15, 1, t.vCarga, "Valor do documento");
    c(T::tcxTexto, "#", "cUnid", 2, 2, 1, CUnidToStr(t.cUnid), "Código da unidade de medida");
    c(T::tcxDecimal4, "#", "qCarga", 1, 15, 1, t.qCarga,
      "Peso Bruto Total da Carga / Mercadoria Transportada");
    return no;
}

// Gives each seal its own lacres element with a single nLacre, instead of one element that lists
// all the numbers.
TMDFeXmlWriter::TNos TMDFeXmlWriter::GerarListaLacres() {
    TNos nos;
    for (const auto& lacre : MDFe.lacres) {
        auto no = CreateElement(QStringLiteral("lacres"));
        TCamposEm(*this, *no)(T::tcxTexto, "#077", "nLacre", 1, 60, 1, lacre->nLacre, "Número dos Lacres");
        nos.push_back(std::move(no));
    }
    conferirOcorrencias(MDFe.lacres.Count(), 990, "#076", "lacres");
    return nos;
}

// Each entry becomes an autXML element with one CNPJ or CPF, taken from the single field CNPJCPF.
// The count is checked against a limit of 10 once the list is built.
TMDFeXmlWriter::TNos TMDFeXmlWriter::GerarListaAutXML() {
    TNos nos;
    for (const auto& aut : MDFe.autXML) {
        auto no = CreateElement(QStringLiteral("autXML"));
        no->AppendChild(
            AddNodeCNPJCPF(QStringLiteral("#305"), QStringLiteral("#306"), aut->CNPJCPF, true, true));
        nos.push_back(std::move(no));
    }
    conferirOcorrencias(MDFe.autXML.Count(), 10, "#304", "autXML");
    return nos;
}

TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfAdic() {
    const TinfAdic& a = MDFe.infAdic;
    // Trimming is used for this decision only: two texts of blanks give no group, while one text
    // with content is enough for it. The fields below receive the texts as the model holds them.
    if (TrimMc(a.infAdFisco).isEmpty() && TrimMc(a.infCpl).isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("infAdic"));
    const TCamposEm c(*this, *no);
    c(T::tcxTexto, "#", "infAdFisco", 1, 2000, 0, a.infAdFisco,
      "Informações adicionais de interesse do Fisco");
    c(T::tcxTexto, "#", "infCpl", 1, 5000, 0, a.infCpl,
      "Informações complementares de interesse do Contribuinte");
    return no;
}

// The CNPJ decides for the whole group: without it the result is null and the contact, e-mail,
// telephone and CSRT fields are not written either.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfRespTec() {
    const TinfRespTec& r = MDFe.infRespTec;
    if (r.CNPJ.isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("infRespTec"));
    const TCamposEm c(*this, *no);
    no->AppendChild(AddNodeCNPJ(QStringLiteral("#"), r.CNPJ, 1058));
    c(T::tcxTexto, "#", "xContato", 2, 60, 1, r.xContato, "Nome da pessoa a ser contatada");
    c(T::tcxTexto, "#", "email", 6, 60, 1, r.email, "Endereço de E-mail");
    c(T::tcxTexto, "#", "fone", 7, 12, 1, r.fone, "Telefone");
    // The code itself stays in memory: only its hash with the key goes out.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        // The identifier and the hash go out as a pair, and only when both IdCSRT and CSRT are
        // set. The hash also depends on Chave, so the access key must be known before this group
        // is generated.
        c(T::tcxInteiro, "#", "idCSRT", 3, 3, 1, IdCSRT,
          "Identificador do código de segurança do responsável técnico");
        c(T::tcxTexto, "#", "hashCSRT", 28, 28, 1, CalcularHashCSRT(CSRT, Chave),
          "Hash do token do código de segurança do responsável técnico");
    }
    return no;
}

} // namespace mdfe
