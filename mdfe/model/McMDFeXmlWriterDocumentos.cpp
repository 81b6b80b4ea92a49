// The documents carried, per unloading municipality, with their transport units, load units, seals,
// dangerous goods and partial deliveries.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlCamposEm.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/Digitos.h"

namespace mdfe {

namespace {

using T = TTipoCampoXml;

// Field descriptions shared by several fields. The same text goes to the field call and to the
// alertaInvalido that may follow it, so both messages name the field alike.
const char* const dCMun = "Código IBGE do município";
const char* const dChNFe = "Chave de acesso das NF-e referenciadas";
const char* const dLacre = "Número dos Lacres";
const char* const dQtdRat = "Quantidade Rateada";
const char* const dSerie = "Série do Documento Fiscal";
const char* const dEmi = "Data de emissão";
const char* const dValor = "Valor do documento";

} // namespace

// Builds one infMunDescarga child per unloading municipality, in the order held. The limit of 1000
// is checked once the loop has appended every child, so a 1001st municipality is still in the XML
// and the check only has the count to report.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfDoc() {
    const TinfMunDescargaCollection& lista = MDFe.infDoc.infMunDescarga;
    auto no = CreateElement(QStringLiteral("infDoc"));
    for (const auto& mun : lista)
        no->AppendChild(GerarGrupoInfMunDescarga(*mun));
    conferirOcorrencias(lista.Count(), 1000, "#045", "infMunDescarga");
    return no;
}

TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfMunDescarga(const TinfMunDescargaCollectionItem& mun) {
    const TIde& ide = MDFe.Ide;
    auto no = CreateElement(QStringLiteral("infMunDescarga"));
    const TCamposEm c(*this, *no);
    c(T::tcxInteiro, "#045", "cMunDescarga", 7, 7, 1, mun.cMunDescarga, dCMun);
    // The field call above is given only the length, 7 digits; this second test looks at the code
    // itself, so a 7-digit number that is no valid municipality still gets an alert. The field
    // stays in the XML either way.
    if (!ValidarCodigoMunicipio(mun.cMunDescarga))
        alertaInvalido("#045", "cMunDescarga", dCMun);
    c(T::tcxTexto, "#046", "xMunDescarga", 2, 60, 1, mun.xMunDescarga, "Nome do município");

    // A carrier lists CT-e; own cargo and global CT-e list NF-e; loading after issue lists nothing yet.
    if (ide.indCarregaPosterior != TIndicador::tiSim) {
        // The issuer type picks which pair of lists is read; the other pair is ignored even when
        // filled. With teTransportadora, NF-e entered on the municipality are not written and
        // raise no alert. Within a pair, the documents with an access key come before those
        // identified by number and series.
        if (ide.tpEmit == TTpEmitenteMDFe::teTransportadora) {
            GerarListaInfCTe(*no, mun.infCTe);
            GerarListaInfCT(*no, mun.infCT);
        } else {
            GerarListaInfNFe(*no, mun.infNFe);
            GerarListaInfNF(*no, mun.infNF);
        }
    }
    // This stands outside the test on loading after issue, so a waterway manifest lists its
    // carried MDF-e whatever indCarregaPosterior says. It also comes last, after any CT-e or NF-e
    // of the municipality.
    if (ide.modal == TModalMDFe::moAquaviario)
        GerarListaInfMDFeTransp(*no, mun.infMDFeTransp);
    return no;
}

// Shared by the CT-e, NF-e and MDF-e lists, so a change here alters every one of those keys. The
// field is written first and checked afterwards; a bad key therefore stays in the XML beside its
// alert.
void TMDFeXmlWriter::GerarCampoChave(TMcXmlNode& pai, const char* tag, const QString& chave,
                                     const char* descricao) {
    const QString digitos = ChaveEscrita(chave);
    // A key with an issuer's alphanumeric CNPJ is written as text (its letters are no fault); the key
    // check follows.
    const bool comLetras = !util::SaoDigitos(digitos) && util::CaracteresChaveValidos(digitos);
    // The field type depends on the content: 44 digits go out as tcxDigitos, and a key whose
    // letters are all allowed goes out as tcxTexto. A key with some character outside the allowed
    // set makes comLetras false, so it is treated as a digits field and not passed as plain text.
    TCamposEm(*this, pai)(comLetras ? T::tcxTexto : T::tcxDigitos, "#049", tag, 44, 44, 1, digitos,
                          descricao);
    // The check runs on the same normalised text that was written. An empty key skips it, because
    // the mandatory field above already covers absence and a second alert would only repeat the
    // problem.
    if (!digitos.isEmpty() && !ValidarChaveAcesso(digitos))
        alertaInvalido("#049", tag, descricao);
}

// Fields and groups land in the XML in the order of the calls, so moving a call moves its element
// and breaks the layout order. The limit at the end counts the CT-e of this one municipality, not
// of the whole manifest.
void TMDFeXmlWriter::GerarListaInfCTe(TMcXmlNode& pai, const TinfCTeCollection& lista) {
    const bool aereo = MDFe.Ide.modal == TModalMDFe::moAereo;
    for (const auto& cte : lista) {
        TMcXmlNode* no = pai.AddChild(QStringLiteral("infCTe"));
        const TCamposEm c(*this, *no);
        GerarCampoChave(*no, "chCTe", cte->chCTe, "Chave de acesso do CT-e referenciado");
        c(T::tcxTexto, "#050", "SegCodBarra", 36, 36, 0, cte->SegCodBarra, "Segundo código de barras");
        if (ve300())
            c(T::tcxTexto, "#051", "indReentrega", 1, 1, 0, cte->indReentrega, "Indicador de reentrega");
        GerarListaInfUnidTransp(*no, cte->infUnidTransp);
        // Version 1.00 ends a CT-e after its transport units, and everything below belongs to
        // 3.00. An element meant for both versions has to be added above this point.
        if (!ve300())
            continue;
        GerarListaPeri(*no, cte->peri);
        const TinfEntregaParcial& parcial = cte->infEntregaParcial;
        // Partial delivery exists only for the air modal, and one non-zero quantity is enough to
        // open the group. Both fields are mandatory inside it: a total of 100 with a partial of 0
        // writes the two, while 0 and 0 write no group.
        if (aereo && (parcial.qtdTotal != 0 || parcial.qtdParcial != 0)) {
            TMcXmlNode* ent = no->AddChild(QStringLiteral("infEntregaParcial"));
            const TCamposEm ce(*this, *ent);
            ce(T::tcxDecimal4, "#", "qtdTotal", 1, 15, 1, parcial.qtdTotal, "Quantidade Total");
            ce(T::tcxDecimal4, "#", "qtdParcial", 1, 15, 1, parcial.qtdParcial, "Quantidade Parcial");
        }
        // Only a "yes" is written, as a literal 1. There is no element for "no", so its absence
        // carries that meaning.
        if (cte->indPrestacaoParcial == TIndicadorEx::tieSim)
            c(T::tcxTexto, "#", "indPrestacaoParcial", 1, 1, 0, QStringLiteral("1"));
        for (const auto& nfe : cte->infNFePrestParcial) {
            TMcXmlNode* item = no->AddChild(QStringLiteral("infNFePrestParcial"));
            TCamposEm(*this, *item)(T::tcxTexto, "#", "chNFe", 44, 44, 1, nfe->chNFe, "Chave do DFe");
        }
        // Counted inside the loop, so the limit of 990 applies to each CT-e separately.
        conferirOcorrencias(cte->infNFePrestParcial.Count(), 990, "#059", "infNFePrestParcial");
    }
    conferirOcorrencias(lista.Count(), 20000, "#048", "infCTe");
}

// These documents have no access key, so number, series, subseries and issue date identify them.
// Series and subseries are mandatory integers, which means a value of 0 is stated and not dropped.
// No branch depends on the version here.
void TMDFeXmlWriter::GerarListaInfCT(TMcXmlNode& pai, const TinfCTCollection& lista) {
    for (const auto& ct : lista) {
        TMcXmlNode* no = pai.AddChild(QStringLiteral("infCT"));
        const TCamposEm c(*this, *no);
        c(T::tcxTexto, "#", "nCT", 1, 20, 1, ct->nCT, "Número do CT");
        c(T::tcxInteiro, "#", "serie", 1, 3, 1, ct->serie, dSerie);
        c(T::tcxInteiro, "#", "subser", 1, 2, 1, ct->subser, "Subsérie do CT");
        c(T::tcxData, "#", "dEmi", 10, 10, 1, TMcVariant::DataHora(ct->dEmi), dEmi);
        c(T::tcxDecimal2, "#", "vCarga", 1, 15, 1, ct->vCarga, dValor);
        GerarListaInfUnidTransp(*no, ct->infUnidTransp);
    }
    conferirOcorrencias(lista.Count(), 10000, "#048", "infCT");
}

// Follows the same order as the CT-e list: key, second bar code, redelivery flag, transport units,
// dangerous goods. The redelivery flag and the dangerous goods are tested for 3.00 separately
// because the transport units between them go out in both versions.
void TMDFeXmlWriter::GerarListaInfNFe(TMcXmlNode& pai, const TinfNFeCollection& lista) {
    for (const auto& nfe : lista) {
        TMcXmlNode* no = pai.AddChild(QStringLiteral("infNFe"));
        GerarCampoChave(*no, "chNFe", nfe->chNFe, dChNFe);
        const TCamposEm c(*this, *no);
        c(T::tcxTexto, "#", "SegCodBarra", 36, 36, 0, nfe->SegCodBarra, "Segundo código de barras");
        if (ve300())
            c(T::tcxTexto, "#", "indReentrega", 1, 1, 0, nfe->indReentrega, "Indicador de reentrega");
        GerarListaInfUnidTransp(*no, nfe->infUnidTransp);
        if (ve300())
            GerarListaPeri(*no, nfe->peri);
    }
    conferirOcorrencias(lista.Count(), 20000, "#048", "infNFe");
}

void TMDFeXmlWriter::GerarListaInfNF(TMcXmlNode& pai, const TinfNFCollection& lista) {
    for (const auto& nf : lista) {
        TMcXmlNode* no = pai.AddChild(QStringLiteral("infNF"));
        const TCamposEm c(*this, *no);
        c(T::tcxTexto, "#", "CNPJ", 14, 14, 1, nf->CNPJ, "CNPJ(MF)");
        c(T::tcxTexto, "#", "UF", 2, 2, 1, nf->UF, "Sigla da UF");
        // The number is held as an integer but written as text, hence the conversion; leading
        // zeros typed by a user are already lost at this point.
        c(T::tcxTexto, "#", "nNF", 1, 20, 1, QString::number(nf->nNF), "Numero do Documento Fiscal");
        c(T::tcxInteiro, "#", "serie", 1, 3, 1, nf->serie, dSerie);
        c(T::tcxData, "#", "dEmi", 10, 10, 1, TMcVariant::DataHora(nf->dEmi), dEmi);
        c(T::tcxDecimal2, "#", "vNF", 1, 15, 1, nf->vNF, dValor);
        // Optional, so a PIN of 0 counts as not informed and leaves no element.
        c(T::tcxInteiro, "#", "PIN", 2, 9, 0, nf->PIN, "PIN SUFRAMA");
        GerarListaInfUnidTransp(*no, nf->infUnidTransp);
    }
    conferirOcorrencias(lista.Count(), 10000, "#048", "infNF");
}

void TMDFeXmlWriter::GerarListaInfMDFeTransp(TMcXmlNode& pai, const TinfMDFeTranspCollection& lista) {
    // Inside this loop the name mdfe is the list item and hides the namespace of the same name;
    // the manifest itself is the member MDFe.
    for (const auto& mdfe : lista) {
        TMcXmlNode* no = pai.AddChild(QStringLiteral("infMDFeTransp"));
        GerarCampoChave(*no, "chMDFe", mdfe->chMDFe, dChNFe);
        if (ve300())
            TCamposEm(*this, *no)(T::tcxTexto, "#", "indReentrega", 1, 1, 0, mdfe->indReentrega,
                                  "Indicador de reentrega");
        GerarListaInfUnidTransp(*no, mdfe->infUnidTransp);
        if (ve300())
            GerarListaPeri(*no, mdfe->peri);
    }
    conferirOcorrencias(lista.Count(), 20000, "#048", "infMDFeTransp");
}

// Serves the seals of transport units and of load units; the caller supplies the tag, the alert id
// and both limits. It writes straight into the parent, unlike the overload without parameters,
// which returns the nodes to its caller. The maximum is per unit, since each unit passes its own
// list.
void TMDFeXmlWriter::GerarListaLacres(TMcXmlNode& pai, const char* tag, const TlacresCollection& lista,
                                      const char* id, int maximoTexto, int maximo) {
    for (const auto& lacre : lista) {
        TMcXmlNode* item = pai.AddChild(QString::fromLatin1(tag));
        TCamposEm(*this, *item)(T::tcxTexto, "#", "nLacre", 1, maximoTexto, 1, lacre->nLacre, dLacre);
    }
    conferirOcorrencias(lista.Count(), maximo, id, tag);
}

// Writes the units of any document kind, in both versions. The nesting is transport unit, its
// seals, its load units with their own seals, then the apportioned quantity.
void TMDFeXmlWriter::GerarListaInfUnidTransp(TMcXmlNode& pai, const TinfUnidTranspCTeCollection& lista) {
    for (const auto& ut : lista) {
        TMcXmlNode* no = pai.AddChild(QStringLiteral("infUnidTransp"));
        const TCamposEm c(*this, *no);
        c(T::tcxTexto, "#", "tpUnidTransp", 1, 1, 1, TpUnidTranspToStr(ut->tpUnidTransp),
          "Tipo de Unidade de Transporte");
        c(T::tcxTexto, "#", "idUnidTransp", 1, 20, 1, ut->idUnidTransp,
          "Identificação da Unidade de Transporte");
        GerarListaLacres(*no, "lacUnidTransp", ut->lacUnidTransp, "#054", 20, 990);
        for (const auto& uc : ut->infUnidCarga) {
            TMcXmlNode* carga = no->AddChild(QStringLiteral("infUnidCarga"));
            const TCamposEm cc(*this, *carga);
            cc(T::tcxTexto, "#", "tpUnidCarga", 1, 1, 1, TpUnidCargaToStr(uc->tpUnidCarga),
               "Tipo de Unidade de Carga");
            cc(T::tcxTexto, "#", "idUnidCarga", 1, 20, 1, uc->idUnidCarga,
               "Identificação da Unidade de Carga");
            GerarListaLacres(*carga, "lacUnidCarga", uc->lacUnidCarga, "#059", 20, 990);
            // Mandatory for a load unit, so a quantity of 0 is stated, whereas the transport
            // unit's own quantity below is optional and 0 leaves it out.
            cc(T::tcxDecimal2, "#", "qtdRat", 1, 5, 1, uc->qtdRat, dQtdRat);
        }
        conferirOcorrencias(ut->infUnidCarga.Count(), 990, "#056", "infUnidCarga");
        // Written through the outer field writer after the load units are complete, which places
        // it after them as a child of infUnidTransp.
        c(T::tcxDecimal2, "#", "qtdRat", 1, 5, 0, ut->qtdRat, dQtdRat);
    }
    conferirOcorrencias(lista.Count(), 990, "#89", "infUnidTransp");
}

// Only the 3.00 branches of the callers reach this. The values are all text and go out without
// number formatting: a UN number held as "0004" keeps its zeros, and a total quantity appears with
// the separators it was typed with.
void TMDFeXmlWriter::GerarListaPeri(TMcXmlNode& pai, const TPeriCTeCollection& lista) {
    for (const auto& p : lista) {
        TMcXmlNode* no = pai.AddChild(QStringLiteral("peri"));
        const TCamposEm c(*this, *no);
        c(T::tcxTexto, "#", "nONU", 2, 4, 1, p->nONU, "Número ONU/UN");
        c(T::tcxTexto, "#", "xNomeAE", 1, 150, 0, p->xNomeAE, "Nome apropriado para embarque do produto");
        c(T::tcxTexto, "#", "xClaRisco", 1, 40, 0, p->xClaRisco, "Classe e Risco secundário");
        c(T::tcxTexto, "#", "grEmb", 1, 6, 0, p->grEmb, "Grupo de Embalagem");
        c(T::tcxTexto, "#", "qTotProd", 1, 20, 1, p->qTotProd, "Quantidade total por produto");
        c(T::tcxTexto, "#", "qVolTipo", 1, 60, 0, p->qVolTipo, "Quantidade e tipo de volumes");
    }
    conferirOcorrencias(lista.Count(), 990, "#89", "peri");
}

} // namespace mdfe
