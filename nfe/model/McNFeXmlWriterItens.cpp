// The items of the NF-e writer: det and the product group with its sub-groups.
#include "dfe/util/DFeUtil.h"
#include "nfe/model/McNFeXmlCampos.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/GTIN.h"

namespace nfe {

namespace {

using T = TTipoCampoXml;

// This text does double duty: it is the value written for an item without a barcode, and the
// marker that GerarCampoGTIN compares with to skip the number check.
const QString kSemGTIN = QStringLiteral("SEM GTIN");
// Passed as the description in most of the limit alerts below, whatever list is being counted. It
// holds UTF-8 bytes, so it goes through QString::fromUtf8 before use, as kDrawback does.
const char* const kNumeroItem = "Numero do item";
const char* const kDrawback = "Número do Drawback";

// Empty when the code is a valid GTIN, otherwise why it is not.
QString ErroGTIN(const QString& gtin) {
    // The digit test comes first so that the length and check digit tests below only see numeric
    // text. A letter in a 13-character code is therefore reported as a non-numeric code, not as a
    // wrong check digit.
    if (!SoDigitos(gtin))
        return QStringLiteral("GTIN deve conter apenas números");
    const qsizetype n = gtin.size();
    // Only these four lengths are accepted. An all-digit code of 10 characters stops here with the
    // size message, and its check digit is not examined.
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return QStringLiteral("GTIN com tamanho inválido");
    if (!util::ValidarGTIN(gtin))
        return QStringLiteral("Dígito verificador do GTIN inválido");
    // The null QString is the success result. The caller hands it on to RegistrarAlerta as it is,
    // without testing it first.
    return {};
}

} // namespace

// Builds one det element per item, in collection order, and returns them for the caller to attach.
// The NF-e layout is a fixed sequence, so the calls in the loop must stay in the order in which
// the tags have to appear.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaDet() {
    TNos lista;
    for (int i = 0; i < NFe.Det.Count(); ++i) {
        const TDetCollectionItem& item = *NFe.Det.GetItem(i);
        auto det = CreateElement(QStringLiteral("det"));
        // The number comes from the item's own data, not from the loop index, so whoever fills the
        // collection must have numbered the items.
        det->SetAttribute(QStringLiteral("nItem"), QString::number(item.Prod.nItem));
        // This call can change the item's Prod data (barcodes and description). The item reference
        // above points to the same object, so anything that reads the product after this line sees
        // the changed values.
        det->AppendChild(GerarGrupoProd(i));
        det->AppendChild(GerarGrupoImposto(i));
        det->AppendChild(GerarGrupoImpostoDevol(i));
        // The helper is bound to this det node, and its fields are interleaved with the
        // AppendChild calls around them. Moving a campo call across an AppendChild moves the tag
        // in the document.
        const TNFeCampos campo(*this, *det);
        campo(T::tcxTexto, "V01", "infAdProd", 1, 500, 0, item.infAdProd,
              "Informações adicionais do Produto");
        det->AppendChild(GerarGrupoObsItem(i));
        campo(T::tcxDecimal2, "V01", "vItem", 1, 15, 0, item.vItem, "Valor total do Item");
        det->AppendChild(GerarGrupoDFeReferenciado(i));
        lista.push_back(std::move(det));
    }
    // The count is checked after the loop and only raises an alert: with 991 items all 991 nodes
    // are still returned. The other lists in this code treat their limits the same way.
    if (NFe.Det.Count() > 990)
        alertaOcorrencias(QStringLiteral("H02"), QStringLiteral("nItem"), QString::fromUtf8(kNumeroItem),
                          990);
    return lista;
}

// Writes a barcode field for either the commercial or the taxable unit, then checks it. The gtin
// parameter is a non-const reference on purpose: a blank code may be replaced in the document data
// itself, not just in the XML. The date comparison is strict, so an issue date of 2 December 2018
// gets the replacement text and 1 December does not. Below version 4.00 a blank code stays blank.
void TNFeXmlWriter::GerarCampoGTIN(TMcXmlNode& pai, const char* id, const char* tag, QString& gtin,
                                   const QString& descricao) {
    // Items without a barcode say so from the end of 2018 on.
    if (versao() >= 4.00 && TrimMc(gtin).isEmpty() && DateToQDate(NFe.Ide.dEmi) > QDate(2018, 12, 1))
        gtin = kSemGTIN;
    const QString ID = QString::fromLatin1(id), TAG = QString::fromLatin1(tag);
    pai.AppendChild(AdicionarCampo(T::tcxTexto, ID, TAG, 0, 14, 1, gtin, descricao));
    // The value is read again after the possible replacement above, and trimmed, so that
    // surrounding blanks neither hide the marker text nor count towards the code's length.
    const QString valor = TrimMc(gtin);
    // Both exceptions are needed: the marker text contains letters and would fail the digit test,
    // and a blank code, still possible in older layouts, has nothing to verify.
    if (valor != kSemGTIN && !valor.isEmpty())
        RegistrarAlerta(ID, TAG, descricao, ErroGTIN(valor));
}

// Builds the prod element of item i. Fields and sub-groups are appended strictly in layout order,
// with the version deciding which of them exist. Sub-groups come from helpers that take the same
// index and look the item up again, returning either a single node, possibly null, or a list that
// may be empty.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoProd(int i) {
    // The reference is not const because this method writes to the product: xProd may be replaced
    // below, and GerarCampoGTIN may rewrite cEAN and cEANTrib.
    TProd& p = NFe.Det.GetItem(i)->Prod;
    const double v = versao();
    auto no = CreateElement(QStringLiteral("prod"));
    const TNFeCampos campo(*this, *no);
    // Takes the list by value and moves each node into prod, so ownership passes to the element.
    // An empty list adds nothing, which lets callers pass optional groups without a test.
    auto anexar = [&](TNos nos) {
        for (auto& n : nos)
            no->AppendChild(std::move(n));
    };

    campo(T::tcxTexto, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto ou serviço");
    GerarCampoGTIN(*no, "I03", "cEAN", p.cEAN, QStringLiteral("Código de Barra do Item"));
    campo(T::tcxTexto, "I03a", "cBarra", 3, 30, 0, p.cBarra, "Código de Barras próprio ou de terceiros");
    // In the test environment, model 65 must carry this fixed text as the description of its first
    // item. The test looks at nItem, not at the index i. The text overwrites xProd in the
    // document, so the real description is gone for any code that reads it later.
    if (p.nItem == 1 && NFe.Ide.tpAmb == TMcTipoAmbiente::taHomologacao && NFe.Ide.mod == 65)
        p.xProd = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    campo(T::tcxTexto, "I04", "xProd", 1, 120, 1, p.xProd, "Descrição do Produto ou Serviço");
    campo(T::tcxTexto, "I05", "NCM", 2, 8, 0, p.NCM, "Código NCM");
    anexar(GerarListaNVE(i));
    // The reduced text is used for both the emptiness test and the output, so a CEST made up of
    // punctuation alone counts as missing.
    const QString cest = OnlyNumber(p.CEST);
    const char* const dCEST = "Código Identificador da Substitução Tributária";
    if (v >= 4.00) {
        // From 4.00 on, the scale indicator and the manufacturer's CNPJ depend on the CEST:
        // without one they are left out even if they are filled in. The cBenef field and the
        // presumed credit list that follow do not depend on it.
        if (!cest.isEmpty()) {
            campo(T::tcxTexto, "I05c", "CEST", 7, 7, 1, cest, dCEST);
            campo(T::tcxTexto, "I05d", "indEscala", 1, 1, 0, IndEscalaToStr(p.indEscala),
                  "Indicador de Escala de Produção");
            campo(T::tcxTexto, "I05e", "CNPJFab", 14, 14, 0, p.CNPJFab, "CNPJ do Fabricante da Mercadoria");
        }
        campo(T::tcxTexto, "I05f", "cBenef", 8, 10, 0, p.cBenef,
              "Código de Benefício Fiscal na UF aplicado ao item");
        anexar(GerarListaGCred(i));
    } else {
        // Before 4.00 the CEST stands alone under another field ID and is passed as optional,
        // since no test guards it here.
        campo(T::tcxTexto, "I05w", "CEST", 7, 7, 0, cest, dCEST);
    }
    campo(T::tcxTexto, "I06", "tpCredPresIBSZFM", 1, 1, 0, TpCredPresIBSZFMToString(p.tpCredPresIBSZFM),
          "Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o cálculo do crédito presumido "
          "na ZFM");
    campo(T::tcxTexto, "I06", "EXTIPI", 2, 3, 0, p.EXTIPI, "EX_TIPI");
    campo(T::tcxDigitos, "I08", "CFOP", 4, 4, 1, OnlyNumber(p.CFOP), "CFOP");
    campo(T::tcxTexto, "I09", "uCom", 1, 6, 1, p.uCom, "Unidade Comercial");
    campo(T::tcxDecimal4, "I10", "qCom", 0, 15, 1, p.qCom, "Quantidade Comercial");
    // The field type is not fixed here but taken from TipoCampoValorUnitario, and vUnTrib below
    // uses the same one, so both unit prices are always formatted alike.
    campo(TipoCampoValorUnitario, "I10a", "vUnCom", 0, 21, 1, p.vUnCom, "Valor Unitário de Comercialização");
    campo(T::tcxDecimal2, "I11", "vProd", 0, 15, 1, p.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    GerarCampoGTIN(*no, "I12", "cEANTrib", p.cEANTrib, QStringLiteral("Código de Barra do Item Tributação"));
    campo(T::tcxTexto, "I12a", "cBarraTrib", 3, 30, 0, p.cBarraTrib,
          "Código de Barras próprio ou de terceiros (Tributação)");
    campo(T::tcxTexto, "I13", "uTrib", 1, 6, 1, p.uTrib, "Unidade Tributável");
    campo(T::tcxDecimal4, "I14", "qTrib", 0, 15, 1, p.qTrib, "Quantidade Tributável");
    campo(TipoCampoValorUnitario, "I14a", "vUnTrib", 0, 21, 1, p.vUnTrib, "Valor unitário de Tributação");
    campo(T::tcxDecimal2, "I15", "vFrete", 0, 15, 0, p.vFrete, "Valor Total do Frete");
    campo(T::tcxDecimal2, "I16", "vSeg", 0, 15, 0, p.vSeg, "Valor Total do Seguro");
    campo(T::tcxDecimal2, "I17", "vDesc", 0, 15, 0, p.vDesc, "Valor do desconto");
    campo(T::tcxDecimal2, "I17a", "vOutro", 0, 15, 0, p.vOutro, "Outras Despesas Acessórias");
    if (v >= 2.00)
        campo(T::tcxTexto, "I17b", "indTot", 1, 1, 1, IndTotToStr(p.indTot),
              "Indicador de soma no total da NFe");
    // The tag is written only for an explicit yes. For any other value of the indicator it is
    // absent, so a "no" never appears in the document.
    if (v >= 4.00 && p.indBemMovelUsado == TIndicadorEx::tieSim)
        campo(T::tcxTexto, "I17c", "indBemMovelUsado", 1, 1, 1, IndicadorExToString(p.indBemMovelUsado),
              "Indicador de fornecimento de bem móvel usado");
    anexar(GerarListaDI(i));
    anexar(GerarListaDetExport(i));
    campo(T::tcxTexto, "I30", "xPed", 1, 15, 0, p.xPed, "Pedido");
    campo(T::tcxTexto, "I31", "nItemPed", 1, 6, 0, OnlyNumber(p.nItemPed),
          "Item do Pedido de Compra da DI – adição");
    campo(T::tcxTexto, "I70", "nFCI", 36, 36, 0, p.nFCI, "Número de Controle da FCI");
    // From 4.00 on, lot data goes into rastro groups of the product. In older layouts the same
    // four lot fields are written inside med instead, by GerarListaMed, so the two version tests
    // must stay complementary.
    if (v >= 4.00)
        anexar(GerarListaRastro(i));
    // This helper returns null when the item is not a vehicle, and GerarGrupoComb does the same
    // for non-fuel items. The result is passed on untested, so AppendChild has to accept a null
    // node.
    no->AppendChild(GerarGrupoVeicProd(i));
    anexar(GerarListaMed(i));
    anexar(GerarListaArma(i));
    no->AppendChild(GerarGrupoComb(i));
    const char* const dRECOPI = "Número do RECOPI";
    campo(T::tcxTexto, "L109", "nRECOPI", 20, 20, 0, p.nRECOPI, dRECOPI);
    // The number is optional, so the check runs only when there is something other than blanks. An
    // invalid number raises an alert but has already been written.
    if (!TrimMc(p.nRECOPI).isEmpty() && !ValidarNumeroRECOPI(p.nRECOPI))
        alertaInvalido(QStringLiteral("L109"), QStringLiteral("nRECOPI"), QString::fromUtf8(dRECOPI));
    return no;
}

// Unlike the other lists, this one has no wrapper element: each NVE code is itself a field,
// repeated directly under prod. The nodes are therefore made with AdicionarCampo and returned,
// because there is no parent here to bind a field helper to.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaNVE(int i) {
    const TNVECollection& nves = NFe.Det.GetItem(i)->Prod.NVE;
    const QString d = QStringLiteral("Nomenclatura de Valor Aduaneiro e Estatística");
    TNos lista;
    for (const auto& nve : nves) {
        lista.push_back(
            AdicionarCampo(T::tcxTexto, QStringLiteral("I05a"), QStringLiteral("NVE"), 6, 6, 0, nve->NVE, d));
        if (!ValidarNVE(nve->NVE))
            alertaInvalido(QStringLiteral("I05a"), QStringLiteral("NVE"), d);
    }
    if (nves.Count() > 8)
        alertaOcorrencias(QStringLiteral("I05a"), QStringLiteral("NVE"), QString::fromUtf8(kNumeroItem), 8);
    return lista;
}

TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaDI(int i) {
    const TDICollection& dis = NFe.Det.GetItem(i)->Prod.DI;
    TNos lista;
    // The loop uses an index because GerarListaAdi needs the position j to find the additions of
    // this same declaration.
    for (int j = 0; j < dis.Count(); ++j) {
        const TDICollectionItem& di = *dis.GetItem(j);
        auto no = CreateElement(QStringLiteral("DI"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxTexto, "I19", "nDI", 1, 15, 1, di.nDI, "Numero do Documento de Importação DI/DSI/DA");
        campo(T::tcxData, "I20", "dDI", 10, 10, 1, TMcVariant::DataHora(di.dDI),
              "Data de registro da DI/DSI/DA");
        campo(T::tcxTexto, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
        const char* const dUFDesemb = "Sigla da UF onde ocorreu o Desembaraço Aduaneiro";
        campo(T::tcxTexto, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb, dUFDesemb);
        // This state is mandatory, so it is checked even when empty. UFTerceiro below is optional
        // and is checked only when filled in.
        if (!ValidarSiglaUF(di.UFDesemb))
            alertaInvalido(QStringLiteral("I22"), QStringLiteral("UFDesemb"), QString::fromUtf8(dUFDesemb));
        campo(T::tcxData, "I23", "dDesemb", 10, 10, 1, TMcVariant::DataHora(di.dDesemb),
              "Data do Desembaraço Aduaneiro");
        if (versao() >= 3.00) {
            campo(T::tcxTexto, "I23a", "tpViaTransp", 2, 2, 1, TpViaTranspToStr(di.tpViaTransp),
                  "Via de Transporte Internacional");
            // The AFRMM is due on maritime transport only.
            const bool maritima = di.tpViaTransp == TpcnTpViaTransp::tpViaTransp1;
            // The requirement flag follows the transport route: 1 for maritime, so the tag is
            // demanded even when the amount is zero, and 0 for every other route.
            campo(T::tcxDecimal2, "I23b", "vAFRMM", 0, 15, maritima ? 1 : 0, di.vAFRMM, "Valor da AFRMM");
            campo(T::tcxTexto, "I23c", "tpIntermedio", 1, 1, 1, TpIntermedioToStr(di.tpIntermedio),
                  "Forma de Importação");
            no->AppendChild(
                AddNodeCNPJCPF(QStringLiteral("I23d"), QStringLiteral("I23d1"), di.CNPJ, false, true));
            campo(T::tcxTexto, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
            if (!di.UFTerceiro.isEmpty() && !ValidarSiglaUF(di.UFTerceiro))
                alertaInvalido(QStringLiteral("I23e"), QStringLiteral("UFTerceiro"),
                               QStringLiteral("Sigla da UF"));
        }
        campo(T::tcxTexto, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
        // The temporary list lives until the loop ends, so its nodes can be moved out one by one.
        // The additions must follow cExportador, which is why they are appended last.
        for (auto& adi : GerarListaAdi(i, j))
            no->AppendChild(std::move(adi));
        lista.push_back(std::move(no));
    }
    if (dis.Count() > 100)
        alertaOcorrencias(QStringLiteral("I18"), QStringLiteral("DI"), QString::fromUtf8(kNumeroItem), 100);
    return lista;
}

// Here di is the position of the declaration within the item, not the declaration itself as in
// GerarListaDI. Both indexes must be valid, since the chain of lookups is not checked.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaAdi(int i, int di) {
    const TAdiCollection& adis = NFe.Det.GetItem(i)->Prod.DI.GetItem(di)->adi;
    TNos lista;
    for (const auto& a : adis) {
        auto no = CreateElement(QStringLiteral("adi"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxInteiro, "I26", "nAdicao", 1, 3, 0, a->nAdicao, "Numero da Adição");
        campo(T::tcxInteiro, "I27", "nSeqAdic", 1, 3, 1, a->nSeqAdic,
              "Numero seqüencial do item dentro da adição");
        campo(T::tcxTexto, "I28", "cFabricante", 1, 60, 1, a->cFabricante, "Fabricante");
        campo(T::tcxDecimal2, "I29", "vDescDI", 0, 15, 0, a->vDescDI,
              "Valor do desconto do item da DI – adição");
        campo(T::tcxTexto, "I29a", "nDraw", 9, 20, 0, a->nDraw, kDrawback);
        // The drawback number is optional, so blanks are not reported. Only a number that is
        // present and malformed raises the alert, and GerarListaDetExport applies the same rule.
        if (!TrimMc(a->nDraw).isEmpty() && !ValidarNumeroDrawback(a->nDraw))
            alertaInvalido(QStringLiteral("I29a"), QStringLiteral("nDraw"), QString::fromUtf8(kDrawback));
        lista.push_back(std::move(no));
    }
    if (adis.Count() > 999)
        alertaOcorrencias(QStringLiteral("I25"), QStringLiteral("adi"), QString::fromUtf8(kNumeroItem), 999);
    return lista;
}

TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaDetExport(int i) {
    // This is the source collection; lista, without the underscore, is the result. The limit check
    // at the end counts the source.
    const TdetExportCollection& lista_ = NFe.Det.GetItem(i)->Prod.detExport;
    TNos lista;
    for (const auto& d : lista_) {
        auto no = CreateElement(QStringLiteral("detExport"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxTexto, "I51", "nDraw", 9, 20, 0, d->nDraw, kDrawback);
        if (!TrimMc(d->nDraw).isEmpty() && !ValidarNumeroDrawback(d->nDraw))
            alertaInvalido(QStringLiteral("I51"), QStringLiteral("nDraw"), QString::fromUtf8(kDrawback));
        // Either value is enough to open exportInd, and then both are written as mandatory and
        // both are checked. With only nRE filled in, the empty access key still goes through
        // ValidarChaveAcesso.
        if (!d->nRE.isEmpty() || !d->chNFe.isEmpty()) {
            // The new node belongs to the detExport element, and ind merely points to it. It needs
            // its own field helper, because campo would write beside exportInd rather than inside
            // it.
            TMcXmlNode* ind = no->AddChild(QStringLiteral("exportInd"));
            const TNFeCampos campoInd(*this, *ind);
            const QString dRE = QStringLiteral("Número do Registro de Exportação");
            campoInd(T::tcxTexto, "I53", "nRE", 12, 12, 1, d->nRE, "Número do Registro de Exportação");
            if (!ValidarNumeroRE(d->nRE))
                alertaInvalido(QStringLiteral("I53"), QStringLiteral("nRE"), dRE);
            const QString dChave = QStringLiteral("Chave de acesso das NF-e referenciadas");
            // The key is converted once so that the text written and the text validated are the
            // same.
            const QString chNFe = ChaveEscrita(d->chNFe);
            campoInd(T::tcxDigitos, "I54", "chNFe", 44, 44, 1, chNFe,
                     "Chave de acesso das NF-e referenciadas");
            if (!ValidarChaveAcesso(chNFe))
                alertaInvalido(QStringLiteral("I54"), QStringLiteral("chNFe"), dChave);
            campoInd(T::tcxDecimal4, "I55", "qExport", 0, 15, 1, d->qExport, "Qtde Exportada");
        }
        lista.push_back(std::move(no));
    }
    if (lista_.Count() > 500)
        alertaOcorrencias(QStringLiteral("I50"), QStringLiteral("detExport"), QString::fromUtf8(kNumeroItem),
                          500);
    return lista;
}

// Makes no version test of its own; GerarGrupoProd calls it only from 4.00 on.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaRastro(int i) {
    const TRastroCollection& rastros = NFe.Det.GetItem(i)->Prod.rastro;
    TNos lista;
    for (const auto& r : rastros) {
        auto no = CreateElement(QStringLiteral("rastro"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxTexto, "I81", "nLote", 1, 20, 1, r->nLote, "Número do Lote do medicamento");
        campo(T::tcxDecimal3, "I82", "qLote", 0, 11, 1, r->qLote,
              "Quantidade de produto no Lote do medicamento");
        campo(T::tcxData, "I83", "dFab", 10, 10, 1, TMcVariant::DataHora(r->dFab), "Data de fabricação");
        campo(T::tcxData, "I84", "dVal", 10, 10, 1, TMcVariant::DataHora(r->dVal), "Data de validade");
        campo(T::tcxTexto, "I85", "cAgreg", 1, 20, 0, r->cAgreg, "Código de Agregação");
        lista.push_back(std::move(no));
    }
    if (rastros.Count() > 500)
        alertaOcorrencias(QStringLiteral("I80"), QStringLiteral("rastro"), QString::fromUtf8(kNumeroItem),
                          500);
    return lista;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoVeicProd(int i) {
    const TveicProd& vp = NFe.Det.GetItem(i)->Prod.veicProd;
    // The chassis number decides whether the item is a vehicle. If it is blank the whole group is
    // dropped, even when other vehicle fields are filled in.
    if (TrimMc(vp.chassi).isEmpty())
        return nullptr;
    const bool v200 = versao() >= 2.00;
    auto no = CreateElement(QStringLiteral("veicProd"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxTexto, "J02", "tpOp", 1, 1, 1, TpOpToStr(vp.tpOp), "Tipo da operação");
    campo(T::tcxTexto, "J03", "chassi", 17, 17, 1, vp.chassi, "Número do chassi");
    campo(T::tcxTexto, "J04", "cCor", 1, 4, 1, vp.cCor, "Cor do Veículo");
    campo(T::tcxTexto, "J05", "xCor", 1, 40, 1, vp.xCor, "Descrição da Cor");
    campo(T::tcxTexto, "J06", "pot", 1, 4, 1, vp.pot, "Potência Motor");
    // The field keeps its ID and source value but changes its tag name at 2.00, from CM3 to cilin.
    // The towing capacity below does the same, from CMKG to CMT.
    campo(T::tcxTexto, "J07", v200 ? "cilin" : "CM3", 4, 4, 1, vp.cilin, "Cilindradas");
    campo(T::tcxTexto, "J08", "pesoL", 0, 9, 1, vp.pesoL, "Peso Líquido (em kg)");
    campo(T::tcxTexto, "J09", "pesoB", 0, 9, 1, vp.pesoB, "Peso Bruto (em kg)");
    campo(T::tcxTexto, "J10", "nSerie", 0, 9, 1, vp.nSerie, "Número de série");
    campo(T::tcxTexto, "J11", "tpComb", 1, 2, 1, vp.tpComb, "Tipo de combustível");
    campo(T::tcxTexto, "J12", "nMotor", 0, 21, 1, vp.nMotor, "Número de Motor");
    campo(T::tcxTexto, "J13", v200 ? "CMT" : "CMKG", 9, 9, 1, vp.CMT, "Capacidade Máxima de Tração");
    campo(T::tcxTexto, "J14", "dist", 0, 4, 1, vp.dist, "Distância entre os eixos");
    campo(T::tcxInteiro, "J16", "anoMod", 0, 4, 1, vp.anoMod, "Ano do Modelo de Fabricação");
    campo(T::tcxInteiro, "J17", "anoFab", 0, 4, 1, vp.anoFab, "Ano de Fabricação");
    campo(T::tcxTexto, "J18", "tpPint", 0, 1, 1, vp.tpPint, "Tipo de Pintura");
    campo(T::tcxInteiro, "J19", "tpVeic", 0, 2, 1, vp.tpVeic, "Tipo de Veículo");
    campo(T::tcxInteiro, "J20", "espVeic", 0, 1, 1, vp.espVeic, "Espécie de veículo");
    campo(T::tcxTexto, "J21", "VIN", 0, 1, 1, vp.VIN, "Condição do VIN");
    campo(T::tcxTexto, "J22", "condVeic", 0, 1, 1, CondVeicToStr(vp.condVeic), "Condições do Veículo");
    campo(T::tcxTexto, "J23", "cMod", 0, 6, 1, vp.cMod, "Modelo do Veículo");
    if (v200) {
        campo(T::tcxTexto, "J24", "cCorDENATRAN", 0, 2, 1, vp.cCorDENATRAN, "Código da Cor DENATRAN");
        campo(T::tcxInteiro, "J25", "lota", 1, 3, 1, vp.lota, "Indicador de lotação");
        campo(T::tcxInteiro, "J26", "tpRest", 1, 1, 1, vp.tpRest, "Restrição");
    }
    return no;
}

TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaMed(int i) {
    const TMedCollection& meds = NFe.Det.GetItem(i)->Prod.med;
    const bool v400 = versao() >= 4.00;
    TNos lista;
    for (const auto& m : meds) {
        auto no = CreateElement(QStringLiteral("med"));
        const TNFeCampos campo(*this, *no);
        // The two branches describe the medicine differently: by its ANVISA code from 4.00 on, and
        // by lot, quantity and dates before that. Only the maximum price is common to both.
        if (v400) {
            campo(T::tcxTexto, "K01a", "cProdANVISA", 6, 13, 1, m->cProdANVISA,
                  "Código de Produto da ANVISA");
            campo(T::tcxTexto, "K01b", "xMotivoIsencao", 1, 255, 0, m->xMotivoIsencao,
                  "Código de Produto da ANVISA");
        } else {
            campo(T::tcxTexto, "K02", "nLote", 1, 20, 1, m->nLote, "Número do Lote do medicamento");
            campo(T::tcxDecimal3, "K03", "qLote", 0, 11, 1, m->qLote,
                  "Quantidade de produto no Lote do medicamento");
            campo(T::tcxData, "K04", "dFab", 10, 10, 1, TMcVariant::DataHora(m->dFab), "Data de fabricação");
            campo(T::tcxData, "K05", "dVal", 10, 10, 1, TMcVariant::DataHora(m->dVal), "Data de validade");
        }
        campo(T::tcxDecimal2, "K06", "vPMC", 0, 15, 1, m->vPMC, "Preço Máximo ao Consumidor");
        lista.push_back(std::move(no));
    }
    // Before 4.00 each lot needs its own med group, so up to 500 are allowed. Once lots have moved
    // to rastro, a single med describes the product, and a second one raises the alert.
    const int limite = v400 ? 1 : 500;
    if (meds.Count() > limite)
        alertaOcorrencias(QStringLiteral("K01"), QStringLiteral("med"), QString::fromUtf8(kNumeroItem),
                          limite);
    return lista;
}

TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaArma(int i) {
    const TArmaCollection& armas = NFe.Det.GetItem(i)->Prod.arma;
    TNos lista;
    for (const auto& a : armas) {
        auto no = CreateElement(QStringLiteral("arma"));
        const TNFeCampos campo(*this, *no);
        campo(T::tcxTexto, "L02", "tpArma", 1, 1, 1, TpArmaToStr(a->tpArma),
              "Indicador do tipo de arma de fogo");
        campo(T::tcxTexto, "L03", "nSerie", 1, 15, 1, a->nSerie, "Número de série");
        campo(T::tcxTexto, "L04", "nCano", 1, 15, 1, a->nCano, "Numero de série do cano");
        campo(T::tcxTexto, "L05", "descr", 1, 256, 1, a->descr, "Descrição completa");
        lista.push_back(std::move(no));
    }
    if (armas.Count() > 500)
        alertaOcorrencias(QStringLiteral("L01"), QStringLiteral("arma"), QString::fromUtf8(kNumeroItem), 500);
    return lista;
}

// Builds the fuel group, or returns null when the item has no positive ANP product code. There are
// two endings: old layouts that carry ICMS amounts get the ICMS sub-groups and return early, while
// everything else gets the consumption state, CIDE, pump readings, biodiesel share and origins.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoComb(int i) {
    const TComb& c = NFe.Det.GetItem(i)->Prod.comb;
    if (c.cProdANP <= 0)
        return nullptr;
    const double v = versao();
    auto no = CreateElement(QStringLiteral("comb"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxInteiro, "L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP");
    if (v >= 4.00) {
        campo(T::tcxTexto, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
        // The LPG shares and the starting value are written only for this product code; for any
        // other they are ignored even if they are filled in.
        if (c.cProdANP == 210203001) { // GLP
            // A share of exactly 100 fits only with two places; any other value takes four.
            auto percentual = [&](const char* id, const char* tag, Currency valor, const char* descricao) {
                // The field holds at most 7 characters: 99.9999 just fits with four places, but
                // 100.0000 would take 8, while 100.00 takes 6. The comparison is made in Currency,
                // a fixed-point type, so it is exact.
                const bool cem = valor == Currency(100);
                campo(cem ? T::tcxDecimal2 : T::tcxDecimal4, id, tag, 1, 7, cem ? 0 : 1, valor, descricao);
            };
            percentual("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            percentual("LA03b", "pGNn", c.pGNn,
                       "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            percentual("LA03c", "pGNi", c.pGNi,
                       "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
            campo(T::tcxDecimal2, "LA03d", "vPart", 1, 15, 0, c.vPart, "Valor de partida");
        }
    } else {
        campo(T::tcxDecimal4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural");
    }
    if (!TrimMc(c.CODIF).isEmpty())
        campo(T::tcxDigitos, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
    // Zero means that no temperature-adjusted quantity was given, and the tag is left out.
    if (c.qTemp != 0)
        campo(T::tcxDecimal4, "L104", "qTemp", 1, 16, 1, c.qTemp,
              "Quantidade de combustível faturada à temperatura ambiente.");
    // One positive amount among the eight, from any of the three ICMS sub-groups, is enough. The
    // result matters only below version 2.00.
    const bool icmsComb = c.ICMSComb.vBCICMS > 0 || c.ICMSComb.vICMS > 0 || c.ICMSComb.vBCICMSST > 0 ||
                          c.ICMSComb.vICMSST > 0 || c.ICMSInter.vBCICMSSTDest > 0 ||
                          c.ICMSInter.vICMSSTDest > 0 || c.ICMSCons.vBCICMSSTCons > 0 ||
                          c.ICMSCons.vICMSSTCons > 0;
    // On this path the consumption state is not written directly under comb but inside ICMSCons,
    // when that group exists. Below 2.00 without any ICMS amount, the code falls through to the
    // common ending instead.
    if (v < 2.00 && icmsComb) {
        no->AppendChild(GerarGrupoCIDE(i));
        no->AppendChild(GerarGrupoICMSComb(i));
        no->AppendChild(GerarGrupoICMSInter(i));
        no->AppendChild(GerarGrupoICMSCons(i));
        return no;
    }
    const char* const dUFCons = "Sigla da UF de consumo";
    campo(T::tcxTexto, "L120", "UFCons", 2, 2, 1, c.UFcons, dUFCons);
    if (!ValidarSiglaUF(c.UFcons))
        alertaInvalido(QStringLiteral("L120"), QStringLiteral("UFcons"), QString::fromUtf8(dUFCons));
    no->AppendChild(GerarGrupoCIDE(i));
    // GerarGrupoEncerrante does not test its data, so this check on the nozzle number is what
    // keeps an empty group out of the document.
    if (c.encerrante.nBico > 0)
        no->AppendChild(GerarGrupoEncerrante(i));
    campo(T::tcxDecimal4, "LA17", "pBio", 1, 7, 0, c.pBio, "Percentual do índice de mistura do Biodiesel");
    for (auto& o : GerarListaOrigComb(i))
        no->AppendChild(std::move(o));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoCIDE(int i) {
    const TCIDE& c = NFe.Det.GetItem(i)->Prod.comb.CIDE;
    // One positive value is enough to write the group, and then all three fields are written,
    // including those that are zero.
    if (!(c.qBCProd > 0 || c.vAliqProd > 0 || c.vCIDE > 0))
        return nullptr;
    auto no = CreateElement(QStringLiteral("CIDE"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxDecimal4, "L106", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
    campo(T::tcxDecimal4, "L107", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
    campo(T::tcxDecimal2, "L108", "vCIDE", 1, 15, 1, c.vCIDE, "Valor da CIDE");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoEncerrante(int i) {
    const Tencerrante& e = NFe.Det.GetItem(i)->Prod.comb.encerrante;
    auto no = CreateElement(QStringLiteral("encerrante"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxInteiro, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
    campo(T::tcxInteiro, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
    campo(T::tcxInteiro, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
    campo(T::tcxDecimal3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni,
          "Valor do Encerrante no início do abastecimento");
    campo(T::tcxDecimal3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin,
          "Valor do Encerrante no final do abastecimento");
    return no;
}

TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaOrigComb(int i) {
    const TorigCombCollection& origens = NFe.Det.GetItem(i)->Prod.comb.origComb;
    TNos lista;
    for (const auto& o : origens) {
        auto no = CreateElement(QStringLiteral("origComb"));
        const TNFeCampos campo(*this, *no);
        // The origin fields are passed without a description, and the limit alert below likewise
        // gives an empty one.
        campo(T::tcxTexto, "LA19", "indImport", 1, 1, 1, IndImportToStr(o->indImport));
        campo(T::tcxInteiro, "LA20", "cUFOrig", 2, 2, 1, o->cUFOrig);
        campo(T::tcxDecimal4, "LA21", "pOrig", 1, 7, 1, o->pOrig);
        lista.push_back(std::move(no));
    }
    if (origens.Count() > 30)
        alertaOcorrencias(QStringLiteral("LA18"), QStringLiteral("origComb"), QString(), 30);
    return lista;
}

// Always returns a node, unlike the two ICMS groups that follow. The caller has already found a
// positive ICMS amount, but it may belong to another group: if only vICMSSTDest is set, this one
// is written with four zeros.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoICMSComb(int i) {
    const TICMSComb& c = NFe.Det.GetItem(i)->Prod.comb.ICMSComb;
    auto no = CreateElement(QStringLiteral("ICMSComb"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxDecimal2, "L110", "vBCICMS", 1, 15, 1, c.vBCICMS, "BC do ICMS");
    campo(T::tcxDecimal2, "L111", "vICMS", 1, 15, 1, c.vICMS, "Valor do ICMS");
    campo(T::tcxDecimal2, "L112", "vBCICMSST", 1, 15, 1, c.vBCICMSST, "BC do ICMS ST retido");
    campo(T::tcxDecimal2, "L113", "vICMSST", 1, 15, 1, c.vICMSST, "Valor do ICMS Substituição Tributaria");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoICMSInter(int i) {
    const TICMSInter& c = NFe.Det.GetItem(i)->Prod.comb.ICMSInter;
    // Either amount opens the group for the destination state; with neither, null is returned and
    // the caller appends nothing.
    if (!(c.vBCICMSSTDest > 0 || c.vICMSSTDest > 0))
        return nullptr;
    auto no = CreateElement(QStringLiteral("ICMSInter"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxDecimal2, "L115", "vBCICMSSTDest", 1, 15, 1, c.vBCICMSSTDest,
          "BC do ICMS ST da UF de destino");
    campo(T::tcxDecimal2, "L116", "vICMSSTDest", 1, 15, 1, c.vICMSSTDest,
          "Valor do ICMS Substituição Tributaria da UF de Destino");
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoICMSCons(int i) {
    const TICMSCons& c = NFe.Det.GetItem(i)->Prod.comb.ICMSCons;
    // A filled-in state is enough here, even with both amounts at zero, because on this path the
    // group is the only place where the consumption state is written. This UFcons belongs to
    // ICMSCons and is separate from the one held directly by comb.
    if (!(c.vBCICMSSTCons > 0 || c.vICMSSTCons > 0 || !c.UFcons.isEmpty()))
        return nullptr;
    auto no = CreateElement(QStringLiteral("ICMSCons"));
    const TNFeCampos campo(*this, *no);
    campo(T::tcxDecimal2, "L118", "vBCICMSSTCons", 1, 15, 1, c.vBCICMSSTCons,
          "Valor do ICMS ST da UF de consumo");
    campo(T::tcxDecimal2, "L119", "vICMSSTCons", 1, 15, 1, c.vICMSSTCons,
          "Valor do ICMS Substituição Tributaria da UF de Consumo");
    const char* const dUFCons = "Sigla da UF de consumo";
    campo(T::tcxTexto, "L120", "UFCons", 2, 2, 1, c.UFcons, dUFCons);
    // The check also runs when the group was opened by an amount alone, so a missing state is
    // submitted to validation too.
    if (!ValidarSiglaUF(c.UFcons))
        alertaInvalido(QStringLiteral("L120"), QStringLiteral("UFcons"), QString::fromUtf8(dUFCons));
    return no;
}

} // namespace nfe
