// The air, waterway and rail modals.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlCamposEm.h"
#include "mdfe/model/McMDFeXmlWriter.h"

namespace mdfe {

namespace {
using T = TTipoCampoXml;
} // namespace

// A flat group with no lists and no version branches. Everything except the flight date is
// mandatory, so an empty value is a matter for an alert and not for silent omission.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoAereo() {
    const Taereo& a = MDFe.aereo;
    auto no = CreateElement(QStringLiteral("aereo"));
    const TCamposEm c(*this, *no);
    c(T::tcxTexto, "#02", "nac", 1, 4, 1, a.nac, "Marca da Nacionalidade da Aeronave");
    c(T::tcxTexto, "#03", "matr", 1, 6, 1, a.matr, "Marca da Matricula da Aeronave");
    c(T::tcxTexto, "#04", "nVoo", 5, 9, 1, a.nVoo, "Número do Vôo");
    c(T::tcxTexto, "#05", "cAerEmb", 3, 4, 1, a.cAerEmb, "Aeródromo de Embarque");
    c(T::tcxTexto, "#06", "cAerDes", 3, 4, 1, a.cAerDes, "Aeródromo de Destino");
    // A flight without a date is left without one, unalerted.
    c(T::tcxData, "#07", "dVoo", 10, 10, 0, TMcVariant::DataHora(a.dVoo), "Data do Vôo");
    return no;
}

// Single fields come first, then the lists, then MMSI. The lists are written in full before their
// size is checked, so a sixth loading terminal still reaches the XML and the check against 5 only
// has the excess to report.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoAquav() {
    const Taquav& a = MDFe.aquav;
    auto no = CreateElement(QStringLiteral("aquav"));
    const TCamposEm c(*this, *no);
    // The two versions fill the same position with different data: the shipping agency's CNPJ in
    // 1.00, the ship's irin in 3.00. Each is mandatory in its own version and never written in the
    // other.
    if (!ve300())
        c(T::tcxTexto, "#02", "CNPJAgeNav", 14, 14, 1, a.CNPJAgeNav, "CNPJ da Agência de Navegação");
    else
        c(T::tcxTexto, "#02", "irin", 1, 10, 1, a.irin, "Irin do navio sempre deverá ser informado");
    c(T::tcxTexto, "#03", "tpEmb", 2, 2, 1, a.tpEmb, "Tipo de Embarcação");
    c(T::tcxTexto, "#04", "cEmbar", 1, 10, 1, a.cEmbar, "Código da Embarcação");
    c(T::tcxTexto, "#05", "xEmbar", 1, 60, 1, a.xEmbar, "Nome da Embarcação");
    // The tag is nViag although the field is nViagem; the layout fixes the tag, so renaming the
    // field must not carry over to it.
    c(T::tcxTexto, "#06", "nViag", 1, 10, 1, a.nViagem, "Número da Viagem");
    c(T::tcxTexto, "#07", "cPrtEmb", 1, 5, 1, a.cPrtEmb, "Código do Porto de Embarque");
    c(T::tcxTexto, "#08", "cPrtDest", 1, 5, 1, a.cPrtDest, "Código do Porto de Destino");
    // Both fields are optional and belong to 3.00 alone; they sit between the ports and the
    // terminals, and version 1.00 goes directly from one to the other.
    if (ve300()) {
        c(T::tcxTexto, "#09", "prtTrans", 1, 60, 0, a.prtTrans, "Porto de Transbordo");
        c(T::tcxTexto, "#10", "tpNav", 1, 1, 0, TpNavToStr(a.tpNav), "Tipo de Navegação");
    }

    for (const auto& t : a.infTermCarreg) {
        TMcXmlNode* item = no->AddChild(QStringLiteral("infTermCarreg"));
        const TCamposEm ci(*this, *item);
        ci(T::tcxTexto, "#13", "cTermCarreg", 1, 8, 1, t->cTermCarreg, "Código do Terminal de Carregamento");
        ci(T::tcxTexto, "#14", "xTermCarreg", 1, 60, 1, t->xTermCarreg, "Nome do Terminal de Carregamento");
    }
    conferirOcorrencias(a.infTermCarreg.Count(), 5, "#12", "infTermCarreg");

    for (const auto& t : a.infTermDescarreg) {
        TMcXmlNode* item = no->AddChild(QStringLiteral("infTermDescarreg"));
        const TCamposEm ci(*this, *item);
        ci(T::tcxTexto, "#16", "cTermDescarreg", 1, 8, 1, t->cTermDescarreg,
           "Código do Terminal de Descarregamento");
        ci(T::tcxTexto, "#17", "xTermDescarreg", 1, 60, 1, t->xTermDescarreg,
           "Nome do Terminal de Descarregamento");
    }
    conferirOcorrencias(a.infTermDescarreg.Count(), 5, "#15", "infTermDescarreg");

    // Each vessel of the convoy becomes a group of its own, with code and barge identifier both
    // mandatory. Up to 30 are allowed, against 5 for either kind of terminal.
    for (const auto& e : a.infEmbComb) {
        TMcXmlNode* item = no->AddChild(QStringLiteral("infEmbComb"));
        const TCamposEm ci(*this, *item);
        ci(T::tcxTexto, "#19", "cEmbComb", 1, 10, 1, e->cEmbComb, "Código da Embarcação do comboio");
        ci(T::tcxTexto, "#19a", "xBalsa", 1, 60, 1, e->xBalsa, "Identificador da Balsa");
    }
    conferirOcorrencias(a.infEmbComb.Count(), 30, "#18", "infEmbComb");

    for (const auto& u : a.infUnidCargaVazia) {
        TMcXmlNode* item = no->AddChild(QStringLiteral("infUnidCargaVazia"));
        const TCamposEm ci(*this, *item);
        // Here the identification precedes the type. The load units listed under documents have
        // the reverse order, so the two blocks cannot share one routine as they stand.
        ci(T::tcxTexto, "#21", "idUnidCargaVazia", 1, 20, 1, u->idUnidCargaVazia,
           "Identificação da Unidade de Carga");
        ci(T::tcxTexto, "#22", "tpUnidCargaVazia", 1, 1, 1, TpUnidCargaToStr(u->tpUnidCargaVazia),
           "Tipo de Unidade de Carga");
    }
    conferirOcorrencias(a.infUnidCargaVazia.Count(), 990, "#20", "infUnidCargaVazia");

    // Empty transport units exist only in 3.00, while the empty load units above go out in both
    // versions. The count is checked inside the branch as well, so 1.00 raises no alert about
    // units it did not write.
    if (ve300()) {
        for (const auto& u : a.infUnidTranspVazia) {
            TMcXmlNode* item = no->AddChild(QStringLiteral("infUnidTranspVazia"));
            const TCamposEm ci(*this, *item);
            ci(T::tcxTexto, "#24", "idUnidTranspVazia", 1, 20, 1, u->idUnidTranspVazia,
               "Identificação da Unidade de Transporte");
            ci(T::tcxTexto, "#25", "tpUnidTranspVazia", 1, 1, 1, TpUnidTranspToStr(u->tpUnidTranspVazia),
               "Tipo de Unidade de Transporte");
        }
        conferirOcorrencias(a.infUnidTranspVazia.Count(), 990, "#23", "infUnidTranspVazia");
    }
    // Goes through the writer of the aquav node after all lists, which makes it the last child of
    // the group. Moving it up beside the other single fields would change the layout order.
    c(T::tcxTexto, "#26", "MMSI", 1, 9, 0, a.MMSI, "Maritime Mobile Service Identify");
    return no;
}

// The train and its wagons are siblings under ferrov: trem holds only the header fields, and each
// vag is appended to the outer node, not to trem.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoFerrov() {
    const Tferrov& f = MDFe.ferrov;
    auto no = CreateElement(QStringLiteral("ferrov"));

    TMcXmlNode* trem = no->AddChild(QStringLiteral("trem"));
    const TCamposEm ct(*this, *trem);
    ct(T::tcxTexto, "#03", "xPref", 1, 10, 1, f.xPref, "Prefixo do Trem");
    // The date goes through campoDataHora because its form depends on the version: 3.00 carries
    // the UTC offset, for which the offset held with the date is passed along, and 1.00 does not.
    // It is optional.
    campoDataHora(ct, "#04", "dhTrem", 0, f.dhTrem, f.dhTremOffset,
                  "Data e Hora de liberação do Trem na origem");
    ct(T::tcxTexto, "#05", "xOri", 1, 3, 1, f.xOri, "Origem do Trem");
    ct(T::tcxTexto, "#06", "xDest", 1, 3, 1, f.xDest, "Destino do Trem");
    // This is the number held in the manifest, not a count of the vag list. With qVag 12 and 10
    // wagons listed, 12 is written and nothing here compares the two.
    ct(T::tcxInteiro, "#07", "qVag", 1, 3, 1, f.qVag, "Quantidade de vagões carregados");

    for (const auto& v : f.vag) {
        TMcXmlNode* item = no->AddChild(QStringLiteral("vag"));
        const TCamposEm c(*this, *item);
        // The wagon's weights and type depend on the version number held in the manifest itself,
        // while the other version branches of this modal ask ve300(), which reads VersaoDF. Both
        // have to say the same for the group to follow one layout.
        if (MDFe.infMDFe.versao >= 3.00) {
            c(T::tcxDecimal3, "#09", "pesoBC", 1, 7, 1, v->pesoBC, "****");
            c(T::tcxDecimal3, "#10", "pesoR", 1, 7, 1, v->pesoR, "****");
            c(T::tcxTexto, "#11", "tpVag", 1, 3, 0, v->tpVag, "****");
        }
        c(T::tcxTexto, "#12", "serie", 3, 3, 1, v->serie, "Número de série");
        c(T::tcxInteiro, "#13", "nVag", 1, 8, 1, v->nVag, "Número de Identificação do vagão");
        // Optional, so a sequence of 0 means not informed and is left out; the wagon's number and
        // useful tonnage are mandatory and are stated even when 0.
        c(T::tcxInteiro, "#14", "nSeq", 1, 3, 0, v->nSeq, "Sequência do vagão na composição");
        c(T::tcxDecimal3, "#15", "TU", 1, 7, 1, v->TU, "Tonelada Útil");
    }
    conferirOcorrencias(f.vag.Count(), 990, "#08", "vag");
    return no;
}

} // namespace mdfe
