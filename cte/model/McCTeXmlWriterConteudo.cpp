// The content of a normal CT-e and of the CT-e OS: infCTeNorm in the order of each model and layout,
// the cargo, the documents carried with their units and seals, the previous transport documents and
// the service groups that only the CT-e OS writes there.
#include "cte/model/McCTeXmlWriter.h"

#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

namespace cte {

namespace {
using T = TTipoCampoXml;
} // namespace

// ---- small field helpers of the content groups ----

void TCTeXmlWriter::Anexar(TMcXmlNode& pai, TNos nos) {
    // Nodes go into the parent in list order, and that order becomes the order of the XML
    // elements. An entry may be null, as GerarInfGTVeComp and GerarFerroEnv add such entries, and
    // it is handed to AppendChild like the rest.
    for (TNo& no : nos)
        pai.AppendChild(std::move(no));
}

// Raises an alert and changes nothing in the XML. An empty key passes without one, because whether
// the key may be missing is settled by the occurrence given to Campo. The callers pass the text
// from ChaveEscrita, not the key as stored, so the check sees what is written.
void TCTeXmlWriter::ConferirChave(const QString& digitos, const char* id, const char* tag,
                                  const char* descricao) {
    // The id and tag are plain ASCII, while the description carries accents and so must be read as
    // UTF-8.
    if (!digitos.isEmpty() && !ValidarChaveAcesso(digitos))
        AlertaInvalido(QString::fromLatin1(id), QString::fromLatin1(tag), QString::fromUtf8(descricao));
}

// Writes a mandatory key of 44 characters and then checks it. The same digits feed both steps, so
// the alert is about the text in the XML. The two descriptions are separate because the field and
// the check may name the key differently: GerarIdDocAntEle passes "Chave do DFe" for the first and
// "Chave de acesso do CT-e referenciado" for the second. An optional key can't come through here,
// as the occurrence is fixed at 1.
void TCTeXmlWriter::CampoChave(TMcXmlNode& pai, const char* id, const char* tag, const QString& chave,
                               const char* descricao, const char* descricaoConferencia) {
    const QString digitos = ChaveEscrita(chave);
    Campo(pai, T::tcxTexto, id, tag, 44, 44, 1, digitos, descricao);
    ConferirChave(digitos, id, tag, descricaoConferencia);
}

// CampoChave with both descriptions fixed, so the key is mandatory and checked here as well.
void TCTeXmlWriter::CampoChaveDFe(TMcXmlNode& pai, const char* id, const char* tag, const QString& chave) {
    CampoChave(pai, id, tag, chave, "Chave do DFe", "Chave de acesso das NF-e referenciadas");
}

// The field is optional, with 2 to 9 characters. Its validation depends on the same option as the
// state registrations in ConferirIE. A text of blanks is not validated, unlike the blanks in
// CampoUF, which count as given.
void TCTeXmlWriter::CampoPIN(TMcXmlNode& pai, const char* id, const QString& pin) {
    Campo(pai, T::tcxTexto, id, "PIN", 2, 9, 0, pin, "Inscrição na SUFRAMA");
    if (Options().ConferirInscricoes && !TrimMc(pin).isEmpty() && !ValidarInscricaoSUFRAMA(pin))
        AlertaInvalido(QString::fromLatin1(id), QStringLiteral("PIN"),
                       QStringLiteral("Inscrição na SUFRAMA"));
}

// The occurrence sets both the field's obligation and the check. With 1, even an empty state goes
// through ValidarSiglaUF; with 0, as GerarVeicOS passes, an empty one is left alone.
void TCTeXmlWriter::CampoUF(TMcXmlNode& pai, const char* id, const QString& uf, int ocorrencia) {
    Campo(pai, T::tcxTexto, id, "UF", 2, 2, ocorrencia, uf, "Sigla da UF");
    // An optional state is checked only when given; blanks are given, and no state.
    if ((ocorrencia == 1 || !uf.isEmpty()) && !ValidarSiglaUF(uf))
        AlertaInvalido(QString::fromLatin1(id), QStringLiteral("UF"), QStringLiteral("Sigla da UF"));
}

// A registration is valid or not for a given state, so uf must be the state that issued it. The
// check is skipped altogether when ConferirInscricoes is off.
void TCTeXmlWriter::ConferirIE(const QString& ie, const QString& uf, const char* id) {
    if (Options().ConferirInscricoes && !IEEhValida(ie, uf))
        AlertaInvalido(QString::fromLatin1(id), QStringLiteral("IE"), QStringLiteral("Inscrição Estadual"));
}

// This check does not depend on ConferirInscricoes, which governs the registrations alone.
void TCTeXmlWriter::ConferirMunicipio(int cMun, const char* id, const char* tag, const char* descricao) {
    if (!ValidarCodigoMunicipio(cMun))
        AlertaInvalido(QString::fromLatin1(id), QString::fromLatin1(tag), QString::fromUtf8(descricao));
}

// Returns null for any type other than normal and substitute, so those documents get no
// infCTeNorm. The calls below follow the element sequence of each model and layout, and an XML
// schema sequence is strict: moving a call moves the element and breaks the document. The opening
// and the closing groups are chosen by two separate tests.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCTeNorm() {
    const TpcteTipoCTe tipo = CTe.ide.tpCTe;
    if (tipo != TpcteTipoCTe::tcNormal && tipo != TpcteTipoCTe::tcSubstituto)
        return nullptr;
    const TInfCTeNorm& norm = CTe.infCTeNorm;
    const TpcteTipoServico servico = CTe.ide.tpServ;
    auto no = CreateElement(QStringLiteral("infCTeNorm"));

    // The model alone picks the closing groups further down, but the opening also depends on the
    // layout. A CT-e OS on 2.00 therefore mixes both: infCarga, infDoc, docAnt and the insurance
    // from the else branch, then the closing of the CT-e OS from infModal to infGTVe.
    const bool os = ModeloDF == TModeloCTe::moCTeOS;
    if (os && VersaoDF != TVersaoCTe::ve200) {
        no->AppendChild(GerarInfServico());
        Anexar(*no, GerarInfDocRef());
        Anexar(*no, GerarSeg());
    } else {
        // The CT-e, and a CT-e OS still on layout 2.00, open with the cargo and its documents.
        no->AppendChild(GerarInfCarga(norm.infCarga));
        // For the intermediary and multimodal services the documents are left out even when their
        // lists are filled. For the other services GerarInfDoc may still return null.
        if (servico != TpcteTipoServico::tsIntermediario && servico != TpcteTipoServico::tsMultimodal)
            no->AppendChild(GerarInfDoc());
        // The count is tested here because GerarDocAnt creates its element without looking at the
        // list; without the test an empty docAnt would be written.
        if (norm.docAnt.emiDocAnt.Count() > 0)
            no->AppendChild(GerarDocAnt());
        // On later layouts the CT-e has no insurance at this level; the multimodal group writes
        // its own in GerarSegMultimodal.
        if (VersaoDF == TVersaoCTe::ve200)
            Anexar(*no, GerarSeg());
    }

    if (os) {
        // The CT-e OS gets a modal group for road alone, and not when it transports valuables. As
        // its model is not moCTe, GerarInfModal then writes rodoOS instead of rodo.
        if (CTe.ide.modal == TModal::mdRodoviario && servico != TpcteTipoServico::tsTranspValores)
            no->AppendChild(GerarInfModal());
        no->AppendChild(GerarInfCteSub(norm.infCteSub));
        if (servico == TpcteTipoServico::tsTranspValores) {
            // The key is optional here, so CampoChave, which demands it, can't be used. The field
            // and the check are called one by one, and an empty key passes both the occurrence of
            // 0 and ConferirChave.
            const QString chave = ChaveEscrita(norm.refCTeCanc);
            Campo(*no, T::tcxTexto, "#133", "refCTeCanc", 44, 44, 0, chave, "Chave do DFe");
            ConferirChave(chave, "#", "refCTeCanc", "Chave de acesso das NF-e referenciadas");
        }
        no->AppendChild(GerarCobr(norm.cobr));
        Anexar(*no, GerarInfGTVe());
        // The CT-e OS ends here. The groups below, such as veicNovos and infServVinc, belong to
        // the other models and must not follow it.
        return no;
    }

    no->AppendChild(GerarInfModal());
    // On layout 2.00 peri comes from norm and stands at this level. On later layouts it is
    // GerarAereo that writes a peri list, taken from the air data.
    if (VersaoDF == TVersaoCTe::ve200)
        Anexar(*no, GerarPeri(norm.peri));
    Anexar(*no, GerarVeicNovos());
    // The billing comes before infCteSub here, while the CT-e OS above has them the other way
    // round. The two orders are not interchangeable.
    no->AppendChild(GerarCobr(norm.cobr));
    no->AppendChild(GerarInfCteSub(norm.infCteSub));
    if (VersaoDF != TVersaoCTe::ve200) {
        // The observation text decides for the whole group: empty or made of blanks, it leaves
        // infGlobalizado out.
        if (!TrimMc(norm.infGlobalizado.xObs).isEmpty())
            no->AppendChild(GerarInfGlobalizado());
        no->AppendChild(GerarInfServVinc());
    }
    return no;
}

// ---- cargo ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCarga(const TInfCarga& carga) {
    auto no = CreateElement(QStringLiteral("infCarga"));
    Campo(*no, T::tcxDecimal2, "#254", "vCarga", 1, 15, 1, carga.vCarga, "Valor total da mercadoria");
    Campo(*no, T::tcxTexto, "#255", "proPred", 1, 60, 1, carga.proPred, "Produto predominante");
    Campo(*no, T::tcxTexto, "#256", "xOutCat", 1, 30, 0, carga.xOutCat, "Outras características da carga");
    // The quantities stand between xOutCat and the value for endorsement, which later layouts add
    // as the last element of the group.
    Anexar(*no, GerarInfQ(carga));
    if (VersaoDF != TVersaoCTe::ve200)
        Campo(*no, T::tcxDecimal2, "#250", "vCargaAverb", 1, 15, 0, carga.vCargaAverb,
              "Valor total da mercadoria");
    return no;
}

// Writes one infQ per item and tests the limit after the loop, so nothing is cut. With 1000 items,
// all 1000 nodes are returned and AlertaLimiteLista receives 1000 against 990. The lists of infNF,
// infNFe and infOutros work the same way.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfQ(const TInfCarga& carga) {
    TNos nos;
    for (int i = 0; i < carga.infQ.Count(); ++i) {
        const TInfQCollectionItem& q = *carga.infQ.GetItem(i);
        auto no = CreateElement(QStringLiteral("infQ"));
        Campo(*no, T::tcxTexto, "#258", "cUnid", 2, 2, 1, UnidMedToString(q.cUnid),
              "Código da unidade de medida");
        Campo(*no, T::tcxTexto, "#259", "tpMed", 1, 20, 1, q.tpMed, "Tipo da Medida");
        Campo(*no, T::tcxDecimal4, "#260", "qCarga", 1, 15, 1, q.qCarga, "Quantidade");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#257"), QStringLiteral("infQ"), carga.infQ.Count(), 990,
                      QStringLiteral("Informações de quantidades da Carga"));
    return nos;
}

// ---- documents carried ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfDoc() {
    const TInfDoc& doc = CTe.infCTeNorm.infDoc;
    // With all four lists empty there is no group at all, rather than an empty infDoc. A new kind
    // of document must be added to this test too, or a CT-e carrying just that kind would lose it.
    if (doc.infNF.Count() == 0 && doc.infNFe.Count() == 0 && doc.infOutros.Count() == 0 &&
        doc.infDCe.Count() == 0)
        return nullptr;
    auto no = CreateElement(QStringLiteral("infDoc"));
    // The kinds are written in this fixed order, and nothing here stops a document from carrying
    // several of them at once.
    Anexar(*no, GerarInfNF());
    Anexar(*no, GerarInfNFe(doc.infNFe));
    Anexar(*no, GerarInfOutros());
    Anexar(*no, GerarInfDCe(doc.infDCe));
    return no;
}

// Reads its list straight from CTe, while GerarInfNFe and GerarInfDCe receive theirs from the
// caller.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfNF() {
    const TInfNFCollection& lista = CTe.infCTeNorm.infDoc.infNF;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TInfNFCollectionItem& nf = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infNF"));
        Campo(*no, T::tcxTexto, "#263", "nRoma", 1, 20, 0, nf.nRoma, "Numero do Romaneio");
        Campo(*no, T::tcxTexto, "#264", "nPed", 1, 20, 0, nf.nPed, "Numero do Pedido");
        Campo(*no, T::tcxTexto, "#265", "mod", 2, 2, 1, ModeloNFToStr(nf.mod), "Modelo do Documento Fiscal");
        Campo(*no, T::tcxTexto, "#266", "serie", 1, 3, 1, nf.serie, "Série do Documento Fiscal");
        // The number is reduced to its digits, so "001.234" is written as "001234": the separator
        // goes and the leading zeros stay.
        Campo(*no, T::tcxTexto, "#267", "nDoc", 1, 20, 1, OnlyNumber(nf.nDoc), "Número da Nota Fiscal");
        Campo(*no, T::tcxData, "#268", "dEmi", 10, 10, 1, TMcVariant::DataHora(nf.dEmi), "Data de emissão");
        Campo(*no, T::tcxDecimal2, "#269", "vBC", 1, 15, 1, nf.vBC, "Valor da BC do ICMS");
        Campo(*no, T::tcxDecimal2, "#270", "vICMS", 1, 15, 1, nf.vICMS, "Valor do ICMS");
        Campo(*no, T::tcxDecimal2, "#271", "vBCST", 1, 15, 1, nf.vBCST, "Valor da BC do ICMS ST");
        Campo(*no, T::tcxDecimal2, "#272", "vST", 1, 15, 1, nf.vST, "Valor do ICMS Substituição Tributária");
        Campo(*no, T::tcxDecimal2, "#273", "vProd", 1, 15, 1, nf.vProd,
              "Valor Total Bruto dos Produtos ou Serviços");
        Campo(*no, T::tcxDecimal2, "#274", "vNF", 1, 15, 1, nf.vNF, "Valor Total do DF-e");
        Campo(*no, T::tcxInteiro, "#275", "nCFOP", 4, 4, 1, nf.nCFOP, "CFOP");
        Campo(*no, T::tcxDecimal3, "#276", "nPeso", 1, 15, 0, nf.nPeso, "Peso");
        CampoPIN(*no, "#277", nf.PIN);
        Campo(*no, T::tcxData, "#278", "dPrev", 10, 10, 0, TMcVariant::DataHora(nf.dPrev),
              "Data prevista de entrega");
        // Cargo units placed directly under the invoice come before the transport units, which can
        // hold cargo units of their own.
        Anexar(*no, GerarInfUnidCarga(nf.infUnidCarga));
        Anexar(*no, GerarInfUnidTransp(nf.infUnidTransp));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#262"), QStringLiteral("infNF"), lista.Count(), 990,
                      QStringLiteral("Informações da Nota Fiscal"));
    return nos;
}

// The list comes from the caller, but the name of the key element depends on ModeloDF. Passing
// another list therefore does not change the tag.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfNFe(const TInfNFeCollection& lista) {
    // The simplified CT-e names the key chNFe.
    const char* tagChave = ModeloDF == TModeloCTe::moCTeSimp ? "chNFe" : "chave";
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TInfNFeCollectionItem& nfe = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infNFe"));
        CampoChave(*no, "#298", tagChave, nfe.chave, "Chave de acesso das NF-e referenciadas",
                   "Chave de acesso das NF-e referenciadas");
        CampoPIN(*no, "#299", nfe.PIN);
        Campo(*no, T::tcxData, "#300", "dPrev", 10, 10, 0, TMcVariant::DataHora(nfe.dPrev),
              "Data prevista de entrega");
        Anexar(*no, GerarInfUnidCarga(nfe.infUnidCarga));
        Anexar(*no, GerarInfUnidTransp(nfe.infUnidTransp));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#297"), QStringLiteral("infNFe"), lista.Count(), 990,
                      QStringLiteral("Informações da Nota Fiscal Eletrônica"));
    return nos;
}

// Of these fields tpDoc alone is mandatory. Unlike the number in infNF, nDoc goes as stored, so
// letters and separators in it are kept.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfOutros() {
    const TInfOutrosCollection& lista = CTe.infCTeNorm.infDoc.infOutros;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TInfOutrosCollectionItem& outro = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infOutros"));
        Campo(*no, T::tcxTexto, "#320", "tpDoc", 2, 2, 1, TpDocumentoToStr(outro.tpDoc),
              "Tipo de documento originário");
        Campo(*no, T::tcxTexto, "#321", "descOutros", 1, 100, 0, outro.descOutros, "Descrição");
        Campo(*no, T::tcxTexto, "#322", "nDoc", 1, 20, 0, outro.nDoc, "Número do Logradouro");
        Campo(*no, T::tcxData, "#323", "dEmi", 10, 10, 0, TMcVariant::DataHora(outro.dEmi),
              "Data de emissão");
        Campo(*no, T::tcxDecimal2, "#324", "vDocFisc", 1, 15, 0, outro.vDocFisc, "Valor do documento");
        Campo(*no, T::tcxData, "#325", "dPrev", 10, 10, 0, TMcVariant::DataHora(outro.dPrev),
              "Data prevista de entrega");
        Anexar(*no, GerarInfUnidCarga(outro.infUnidCarga));
        Anexar(*no, GerarInfUnidTransp(outro.infUnidTransp));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#319"), QStringLiteral("infOutros"), lista.Count(), 990,
                      QStringLiteral("informações dos demais documentos"));
    return nos;
}

// A DC-e is written as its key and nothing else: no PIN, delivery date or units, unlike an NF-e.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfDCe(const TInfDCeCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        auto no = CreateElement(QStringLiteral("infDCe"));
        CampoChave(*no, "#298", "chave", lista.GetItem(i)->chave, "Chave de acesso das NF-e referenciadas",
                   "Chave de acesso das NF-e referenciadas");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#297"), QStringLiteral("infDCe"), lista.Count(), 990,
                      QStringLiteral("Informações da Nota Fiscal Eletrônica"));
    return nos;
}

// ---- units of cargo and of transport ----

TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfUnidCarga(const TinfUnidCargaCollection& lista) {
    // Serves two levels: the units directly under a document and those inside a transport unit,
    // through GerarInfUnidTransp. A change here shows up in both places. No limit is tested for
    // this list.
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TinfUnidCargaCollectionItem& unid = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infUnidCarga"));
        Campo(*no, T::tcxTexto, "#292", "tpUnidCarga", 1, 1, 1, UnidCargaToString(unid.tpUnidCarga),
              "Tipo de Unidade de Carga");
        Campo(*no, T::tcxTexto, "#293", "idUnidCarga", 1, 20, 1, unid.idUnidCarga,
              "Identificação da Unidade de Carga");
        Anexar(*no, GerarLacres(unid.lacUnidCarga, "lacUnidCarga", "#295"));
        // The number of decimals comes from TipoDecimalQuantidade, not from a fixed type as in
        // most quantities here. GerarInfUnidTransp uses the same call, so the apportioned
        // quantities of both levels are formatted alike.
        Campo(*no, TipoDecimalQuantidade(), "#296", "qtdRat", 1, 5, 0, unid.qtdRat, "Quantidade Rateada");
        nos.push_back(std::move(no));
    }
    return nos;
}

// A transport unit nests in a fixed order: its seals, the cargo units loaded in it, then its own
// apportioned quantity. The nesting goes one way, as a cargo unit holds no transport units.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfUnidTransp(const TinfUnidTranspCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TinfUnidTranspCollectionItem& unid = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infUnidTransp"));
        Campo(*no, T::tcxTexto, "#280", "tpUnidTransp", 1, 1, 1, UnidTranspToString(unid.tpUnidTransp),
              "Tipo de Unidade de Transporte");
        Campo(*no, T::tcxTexto, "#281", "idUnidTransp", 1, 20, 1, unid.idUnidTransp,
              "Identificação da Unidade de Transporte");
        Anexar(*no, GerarLacres(unid.lacUnidTransp, "lacUnidTransp", "#283"));
        Anexar(*no, GerarInfUnidCarga(unid.infUnidCarga));
        Campo(*no, TipoDecimalQuantidade(), "#296", "qtdRat", 1, 5, 0, unid.qtdRat, "Quantidade Rateada");
        nos.push_back(std::move(no));
    }
    return nos;
}

// The tag and the id of the number come from the caller, so one loop serves lacUnidCarga,
// lacUnidTransp, lacRodo and lacre. It tests no limit; GerarLacRodo and GerarLacreAquav add their
// own, of 990 and 3, because the limit depends on where the seals are.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarLacres(const TLacreCollection& lista, const char* tag,
                                               const char* id) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        auto no = CreateElement(QString::fromLatin1(tag));
        Campo(*no, T::tcxTexto, id, "nLacre", 1, 20, 1, lista.GetItem(i)->nLacre, "Número dos Lacres");
        nos.push_back(std::move(no));
    }
    return nos;
}

// ---- previous transport documents ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarDocAnt() {
    auto no = CreateElement(QStringLiteral("docAnt"));
    Anexar(*no, GerarEmiDocAnt(CTe.infCTeNorm.docAnt.emiDocAnt));
    return no;
}

// First of three levels: each issuer holds its idDocAnt groups, and each of those holds the paper
// and the electronic documents. The limits are tested per level, so the 990 here counts issuers,
// not documents.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarEmiDocAnt(const TEmiDocAntCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TEmiDocAntCollectionItem& emi = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("emiDocAnt"));
        no->AppendChild(
            AddNodeCNPJCPF(QStringLiteral("#346"), QStringLiteral("#347"), emi.CNPJCPF, true, true));
        // IE and UF go together or not at all: a UF without an IE breaks the document's schema.
        if (no->AppendChild(GerarIE(emi.IE, emi.UF)))
            CampoUF(*no, "#349", emi.UF, 1);
        Campo(*no, T::tcxTexto, "#350", "xNome", 2, 60, 1, emi.xNome, "Razão social ou Nome");
        Anexar(*no, GerarIdDocAnt(emi.idDocAnt));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#345"), QStringLiteral("emiDocAnt"), lista.Count(), 990,
                      QStringLiteral("Emissor do documento anterior"));
    return nos;
}

// One group may hold both kinds of document, paper first. The limit is 2 per issuer instead of the
// usual 990.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarIdDocAnt(const TIdDocAntCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TIdDocAntCollectionItem& id = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("idDocAnt"));
        Anexar(*no, GerarIdDocAntPap(id.idDocAntPap));
        Anexar(*no, GerarIdDocAntEle(id.idDocAntEle));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#351"), QStringLiteral("idDocAnt"), lista.Count(), 2,
                      QStringLiteral("Documentos de transporte anterior"), QStringLiteral("02"));
    return nos;
}

// For a paper document the series is mandatory and the subseries optional. The number goes as
// stored, with up to 30 characters.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarIdDocAntPap(const TIdDocAntPapCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TIdDocAntPapCollectionItem& pap = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("idDocAntPap"));
        Campo(*no, T::tcxTexto, "#353", "tpDoc", 2, 2, 1, TpDocumentoAnteriorToStr(pap.tpDoc),
              "Tipo do Documento Fiscal");
        Campo(*no, T::tcxTexto, "#354", "serie", 1, 3, 1, pap.serie, "Série do Documento Fiscal");
        Campo(*no, T::tcxTexto, "#355", "subser", 1, 2, 0, pap.subser, "Série do Documento Fiscal");
        Campo(*no, T::tcxTexto, "#356", "nDoc", 1, 30, 1, pap.nDoc, "Numero do Documento Fiscal");
        Campo(*no, T::tcxData, "#357", "dEmi", 10, 10, 1, TMcVariant::DataHora(pap.dEmi), "Data de emissão");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#352"), QStringLiteral("idDocAntPap"), lista.Count(), 990,
                      QStringLiteral("Documentos de transporte anterior de Papel"));
    return nos;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarIdDocAntEle(const TIdDocAntEleCollection& lista) {
    // Layout 2.00 names the key chave; later layouts chCTe.
    const bool v200 = VersaoDF == TVersaoCTe::ve200;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TIdDocAntEleCollectionItem& ele = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("idDocAntEle"));
        // The source field changes along with the tag. On layout 2.00 the key is read from
        // ele.chave, later from ele.chCTe, and neither stands in for the other: the field that
        // matches VersaoDF must be filled, or the mandatory key is passed on empty.
        CampoChave(*no, "#359", v200 ? "chave" : "chCTe", v200 ? ele.chave : ele.chCTe, "Chave do DFe",
                   "Chave de acesso do CT-e referenciado");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#358"), QStringLiteral("idDocAntEle"), lista.Count(), 990,
                      QStringLiteral("Documentos de transporte anterior eletrônicos"));
    return nos;
}

// ---- service groups of the CT-e OS ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfServico() {
    const TInfServico& servico = CTe.infCTeNorm.infServico;
    // The element is created even when there is no quantity; the infQ inside it is the part that
    // may be missing.
    auto no = CreateElement(QStringLiteral("infServico"));
    Campo(*no, T::tcxTexto, "#133", "xDescServ", 1, 30, 1, servico.xDescServ, "Descrição do Serviço");
    no->AppendChild(GerarInfServicoInfQ());
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfServicoInfQ() {
    const Currency qCarga = CTe.infCTeNorm.infServico.qCarga;
    // A quantity of zero or less counts as not given: 0 leaves infServico with its description
    // alone, while 0.5 adds an infQ. This infQ holds a single quantity without unit or measure
    // type, unlike the one from GerarInfQ.
    if (qCarga <= Currency())
        return nullptr;
    auto no = CreateElement(QStringLiteral("infQ"));
    Campo(*no, T::tcxDecimal4, "#135", "qCarga", 1, 15, 1, qCarga, "Quantidade de Carga");
    return no;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfDocRef() {
    const TinfDocRefCollection& lista = CTe.infCTeNorm.infDocRef;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TinfDocRefCollectionItem& ref = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infDocRef"));
        const QString chBPe = ChaveEscrita(ref.chBPe);
        if (!ref.chBPe.isEmpty()) {
            // A BP-e is referred to by its key alone (a key of blanks is written empty, with its alert).
            Campo(*no, T::tcxTexto, "#137", "chBPe", 44, 44, 1, chBPe, "Chave do BP-e");
        } else {
            // Without a BP-e key the document is identified by its number, cut down to digits, and
            // its date, both mandatory. The series, subseries and value are optional.
            Campo(*no, T::tcxTexto, "#137", "nDoc", 1, 20, 1, OnlyNumber(ref.nDoc), "Número da Nota Fiscal");
            Campo(*no, T::tcxTexto, "#138", "serie", 1, 3, 0, ref.serie, "Série do Documento Fiscal");
            Campo(*no, T::tcxTexto, "#139", "subserie", 1, 3, 0, ref.subserie, "Série do Documento Fiscal");
            Campo(*no, T::tcxData, "#140", "dEmi", 10, 10, 1, TMcVariant::DataHora(ref.dEmi),
                  "Data de emissão");
            Campo(*no, T::tcxDecimal2, "#141", "vDoc", 1, 15, 0, ref.vDoc, "Valor Total do DF-e");
        }
        // Runs for both branches. In the one without a BP-e the digits are empty, so ConferirChave
        // raises nothing.
        ConferirChave(chBPe, "#137", "chBPe", "Chave do BP-e");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#136"), QStringLiteral("infDocRef"), lista.Count(), 990,
                      QStringLiteral("Informações de quantidades da Carga"));
    return nos;
}

// Called for the CT-e OS whatever its service, so the list alone decides whether any infGTVe
// appears.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfGTVe() {
    const TinfGTVeCollection& lista = CTe.infCTeNorm.infGTVe;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TinfGTVeCollectionItem& gtve = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infGTVe"));
        // The key goes as stored: the layout gives it no check here.
        Campo(*no, T::tcxTexto, "#390", "chCTe", 44, 44, 1, gtve.chCTe, "Chave do DFe");
        Anexar(*no, GerarInfGTVeComp(gtve.Comp));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#"), QStringLiteral("infGTVe"), lista.Count(), 999,
                      QStringLiteral("Informações do GTVe"));
    return nos;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfGTVeComp(const TinfGTVeCompCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TinfGTVeCompCollectionItem& comp = *lista.GetItem(i);
        // A component worth zero leaves a null entry in the list instead of an element. Values of
        // 10, 0 and 5 give a node, a null and a node, and the limit below still counts 3. The test
        // is for equality, so a negative value is written.
        if (comp.vComp == Currency()) {
            nos.emplace_back();
            continue;
        }
        auto no = CreateElement(QStringLiteral("Comp"));
        Campo(*no, T::tcxTexto, "#212", "tpComp", 1, 1, 1, TpCompToStr(comp.tpComp), "Tipo de Componente");
        Campo(*no, T::tcxDecimal2, "#213", "vComp", 1, 15, 1, comp.vComp, "Valor do Componente");
        Campo(*no, T::tcxTexto, "#213", "xComp", 1, 15, 0, comp.xComp, "Descrição do Componente");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#211"), QStringLiteral("Comp"), lista.Count(), 990, QString());
    return nos;
}

} // namespace cte
