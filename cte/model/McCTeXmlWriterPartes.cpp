// Identification, complement, issuer, taker and parties of infCte.
#include "cte/model/McCTeXmlWriter.h"
#include "platform/util/ChaveAcesso.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McStrUtil.h"

namespace cte {

namespace {

using T = TTipoCampoXml;

// The two texts differ only in "CT-E" against "CTE". NomeParte picks between them by layout
// version, so they must not be merged into one.
const QString kHomologacaoAte300 =
    QStringLiteral("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
const QString kHomologacao = QStringLiteral("CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

// Judges the trimmed text, so a field holding nothing but blanks counts as not filled in. The
// groups below use it to decide whether they are written at all.
bool vazio(const QString& texto) {
    return TrimMc(texto).isEmpty();
}

// Looks at the raw node's first-child pointer, which is null until something is appended. The
// answer is only meaningful once all the optional parts have been tried.
bool semFilhos(const TMcXmlNode& no) {
    return no.Handle()->children == nullptr;
}

} // namespace

// ---- ide ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarIde() {
    // Fields are appended in layout order, so the order of the statements is the order of the
    // elements and must be kept. v3 splits the older layout from 3.00 and later, and m splits the
    // four document kinds. Some fields depend on one of them, some on both.
    const TIde& ide = CTe.ide;
    const bool v3 = Versao3OuMais();
    const TModeloCTe m = ModeloDF;
    auto no = CreateElement(QStringLiteral("ide"));
    TMcXmlNode& p = *no;

    Campo(p, T::tcxInteiro, "#005", "cUF", 2, 2, 1, ide.cUF, "Código IBGE da UF");
    // Campo is given only a width of two digits, so a number such as 99 would fit. Whether it is
    // the code of a state is checked here, and a bad one adds an alert while the rest of ide is
    // still built.
    if (!ValidarCodigoUF(ide.cUF))
        AlertaInvalido(QStringLiteral("#005"), QStringLiteral("cUF"), QStringLiteral("Código IBGE da UF"));
    Campo(p, T::tcxInteiro, "#006", "cCT", 8, 8, 1, ide.cCT, "Código do Documento Fiscal");
    Campo(p, T::tcxInteiro, "#007", "CFOP", 4, 4, 1, ide.CFOP, "CFOP");
    Campo(p, T::tcxTexto, "#008", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
    // The form of payment belongs to the layouts before 3.00 and is left out from there on.
    if (!v3)
        Campo(p, T::tcxTexto, "#009", "forPag", 1, 1, 1, FormaPagamentoToStr(ide.forPag),
              "Indicador da forma de pagamento");
    Campo(p, T::tcxInteiro, "#010", "mod", 2, 2, 1, ide.mod, "");
    Campo(p, T::tcxInteiro, "#011", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal");
    Campo(p, T::tcxInteiro, "#012", "nCT", 1, 9, 1, ide.nCT, "Numero do Documento Fiscal");
    // The older layout takes a local date and time, 19 characters as yyyy-mm-ddThh:mm:ss. From
    // 3.00 on the offset follows, and six more characters such as -03:00 make 25. That text is
    // built beforehand and passed as tcxTexto, while the old form goes through tcxDataHora.
    if (v3)
        Campo(p, T::tcxTexto, "#013", "dhEmi", 25, 25, 1, DataHoraComFuso(ide.dhEmi, ide.dhEmiOffset),
              "Data de emissão");
    else
        Campo(p, T::tcxDataHora, "#013", "dhEmi", 19, 19, 1, TMcVariant::DataHora(ide.dhEmi),
              "Data de emissão");
    Campo(p, T::tcxTexto, "#014", "tpImp", 1, 1, 1, TipoImpressaoToString(ide.tpImp),
          "Formato de Impressão do Documento Auxiliar");
    Campo(p, T::tcxTexto, "#015", "tpEmis", 1, 1, 1, TpEmisToStr(ide.tpEmis), "Tipo de Emissão");
    Campo(p, T::tcxInteiro, "#016", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
    Campo(p, T::tcxTexto, "#017", "tpAmb", 1, 1, 1, TpAmbToStr(ide.tpAmb), "Identificação do Ambiente");
    Campo(p, T::tcxTexto, "#018", "tpCTe", 1, 1, 1, TpCTeToStr(ide.tpCTe), "Tipo do Conhecimento");
    if (m != TModeloCTe::moGTVe)
        Campo(p, T::tcxTexto, "#019", "procEmi", 1, 1, 1, ProcessoEmissaoToString(ide.procEmi),
              "Processo de emissão do DF-e");
    Campo(p, T::tcxTexto, "#020", "verProc", 1, 20, 1, ide.verProc, "Versão do processo de emissão");
    // Written only for a yes, with the fixed value 1. A no is told by the absence of the element
    // and never by a 0.
    if (v3 && m == TModeloCTe::moCTe && ide.indGlobalizado == TIndicador::tiSim)
        Campo(p, T::tcxTexto, "#020", "indGlobalizado", 1, 1, 1, QStringLiteral("1"),
              "Indicador de CT-e Globalizado");
    if (!v3) {
        const QString ref = ChaveEscrita(ide.refCTE);
        Campo(p, T::tcxTexto, "#021", "refCTE", 44, 44, 0, ref, "Chave de acesso do CT-e referenciado");
        // The reference is optional, so an empty key is passed over in silence. Only a key that
        // was given is checked.
        if (!ref.isEmpty() && !ValidarChaveAcesso(ref))
            AlertaInvalido(QStringLiteral("#021"), QStringLiteral("refCTE"),
                           QStringLiteral("Chave de acesso do CT-e referenciado"));
    }
    Campo(p, T::tcxInteiro, "#022", "cMunEnv", 7, 7, 1, ide.cMunEnv,
          "Código do Município onde o CT-e está sendo emitido");
    if (!ValidarCodigoMunicipio(ide.cMunEnv))
        AlertaInvalido(QStringLiteral("#022"), QStringLiteral("cMunEnv"),
                       QStringLiteral("Código do Município onde o CT-e está sendo emitido"));
    Campo(p, T::tcxTexto, "#023", "xMunEnv", 2, 60, 1, ide.xMunEnv, "Nome do município");
    Campo(p, T::tcxTexto, "#024", "UFEnv", 2, 2, 1, ide.UFEnv, "Sigla da UF");
    if (!ValidarSiglaUF(ide.UFEnv))
        AlertaInvalido(QStringLiteral("#024"), QStringLiteral("UFEnv"), QStringLiteral("Sigla da UF"));
    Campo(p, T::tcxTexto, "#025", "modal", 2, 2, 1, ModalToString(ide.modal), "Tipo de Modal");
    Campo(p, T::tcxTexto, "#026", "tpServ", 1, 1, 1, TpServToStr(ide.tpServ), "Tipo do Serviço");
    // indIEToma stands before the route in the CT-e OS and after the pick-up in the CT-e and GTV-e.
    if (v3 && m == TModeloCTe::moCTeOS)
        Campo(p, T::tcxTexto, "#027", "indIEToma", 1, 1, 1, indIEDestToString(ide.indIEToma),
              "Indicador de I.E. do tomador");
    // Adds a different set of fields for each document kind, and none for the GTV-e. It appends to
    // this same node, so its place among these statements fixes the place of the route in ide.
    GerarRota(p);
    if (m == TModeloCTe::moCTe || m == TModeloCTe::moCTeSimp) {
        Campo(p, T::tcxTexto, "#034", "retira", 1, 1, 1, RetiraToStr(ide.retira),
              "Recebedor retira na Filial?");
        Campo(p, T::tcxTexto, "#035", "xDetRetira", 1, 160, 0, ide.xDetRetira, "Detalhes da Retirada");
    }
    // The counterpart of the indIEToma above: the two conditions name different models, so a
    // document gets the field at most once. The simplified CT-e gets it from neither, since
    // GerarToma writes it inside its toma group.
    if (v3 && (m == TModeloCTe::moCTe || m == TModeloCTe::moGTVe))
        Campo(p, T::tcxTexto, "#036", "indIEToma", 1, 1, 1, indIEDestToString(ide.indIEToma),
              "Indicador de I.E. do tomador");
    // Departure and arrival are particular to the GTV-e. They are written with their offsets
    // without asking for the version.
    if (m == TModeloCTe::moGTVe) {
        Campo(p, T::tcxTexto, "#037", "dhSaidaOrig", 25, 25, 1,
              DataHoraComFuso(ide.dhSaidaOrig, ide.dhSaidaOrigOffset), "Data de emissão");
        Campo(p, T::tcxTexto, "#038", "dhChegadaDest", 25, 25, 1,
              DataHoraComFuso(ide.dhChegadaDest, ide.dhChegadaDestOffset), "Data de emissão");
    }
    if (m == TModeloCTe::moCTe || m == TModeloCTe::moGTVe) {
        // Both are tried one after the other. GerarToma3 gives way as soon as toma4 has a name, so
        // a named third party is written by GerarToma4 alone.
        p.AppendChild(GerarToma3());
        p.AppendChild(GerarToma4());
    }
    if (m == TModeloCTe::moCTeOS)
        Anexar(p, GerarInfPercurso());
    // The contingency time and its reason go out for this one type of emission only. In every
    // other type dhCont and xJust are ignored, even when the model has them filled. The time
    // follows the same split by layout as dhEmi.
    if (ide.tpEmis == TMcTipoEmissao::teFSDA) {
        if (v3)
            Campo(p, T::tcxTexto, "#057", "dhCont", 25, 25, 1, DataHoraComFuso(ide.dhCont, ide.dhContOffset),
                  "Data e Hora da entrada em contingência");
        else
            Campo(p, T::tcxDataHora, "#057", "dhCont", 19, 19, 1, TMcVariant::DataHora(ide.dhCont),
                  "Data e Hora da entrada em contingência");
        Campo(p, T::tcxTexto, "#058", "xJust", 15, 256, 1, ide.xJust,
              "Justificativa da entrada em contingência");
    }
    // Last in ide, for every model. The result is null when there is no reduction for a government
    // purchase.
    p.AppendChild(GerarCompraGov());
    return no;
}

void TCTeXmlWriter::GerarRota(TMcXmlNode& p) {
    const TIde& ide = CTe.ide;
    const QString dUF = QStringLiteral("Sigla da UF");
    // Raises the alert without asking about the model. The CT-e OS must therefore be kept away
    // from it by the callers below, unlike conferirMun, which does that test itself.
    auto conferirUF = [&](const char* id, const char* tag, const QString& uf) {
        if (!ValidarSiglaUF(uf))
            AlertaInvalido(QString::fromLatin1(id), QString::fromLatin1(tag), dUF);
    };
    switch (ModeloDF) {
    case TModeloCTe::moGTVe:
        return;
    // The simplified CT-e names only the two states here. Its municipalities are given item by
    // item, in the det groups.
    case TModeloCTe::moCTeSimp:
        Campo(p, T::tcxTexto, "#028", "UFIni", 2, 2, 1, ide.UFIni, "Sigla da UF");
        conferirUF("#028", "UFIni", ide.UFIni);
        Campo(p, T::tcxTexto, "#029", "UFFim", 2, 2, 1, ide.UFFim, "Sigla da UF");
        conferirUF("#029", "UFFim", ide.UFFim);
        return;
    case TModeloCTe::moCTe:
    case TModeloCTe::moCTeOS:
        break;
    }
    // The CT-e OS may leave its route out, and then nothing is checked.
    const bool cte = ModeloDF == TModeloCTe::moCTe;
    // One number turns the six fields below from required to optional. For a CT-e OS with no route
    // they are all passed with occurrence 0 and neither the municipalities nor the states are
    // checked; for a CT-e they are passed with 1 and checked.
    const int occ = cte ? 1 : 0;
    const char* dMun = "Código do Município onde o CT-e está sendo emitido";
    auto conferirMun = [&](const char* id, const char* tag, int cMun) {
        // The description holds accented letters, so it is read as UTF-8. The id and the tag are
        // plain ASCII, for which fromLatin1 is enough.
        if (cte && !ValidarCodigoMunicipio(cMun))
            AlertaInvalido(QString::fromLatin1(id), QString::fromLatin1(tag), QString::fromUtf8(dMun));
    };
    Campo(p, T::tcxInteiro, "#028", "cMunIni", 7, 7, occ, ide.cMunIni, dMun);
    conferirMun("#028", "cMunIni", ide.cMunIni);
    Campo(p, T::tcxTexto, "#029", "xMunIni", 2, 60, occ, ide.xMunIni, "Nome do município");
    Campo(p, T::tcxTexto, "#030", "UFIni", 2, 2, occ, ide.UFIni, "Sigla da UF");
    if (cte)
        conferirUF("#030", "UFIni", ide.UFIni);
    Campo(p, T::tcxInteiro, "#031", "cMunFim", 7, 7, occ, ide.cMunFim, dMun);
    conferirMun("#031", "cMunFim", ide.cMunFim);
    Campo(p, T::tcxTexto, "#032", "xMunFim", 2, 60, occ, ide.xMunFim, "Nome do município");
    Campo(p, T::tcxTexto, "#033", "UFFim", 2, 2, occ, ide.UFFim, "Sigla da UF");
    if (cte)
        conferirUF("#033", "UFFim", ide.UFFim);
}

// Writes the taker as a role, one of the parties already in the document, and gives way to
// GerarToma4 when a third party is named there.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarToma3() {
    if (!vazio(CTe.ide.toma4.xNome))
        return nullptr;
    // The group has three names. Before 3.00 it is toma03 whatever the model; from 3.00 on it is
    // toma in the GTV-e and toma3 elsewhere. The field inside is called toma in all three.
    QString tag = QStringLiteral("toma03");
    if (Versao3OuMais())
        tag = ModeloDF == TModeloCTe::moGTVe ? QStringLiteral("toma") : QStringLiteral("toma3");
    auto no = CreateElement(tag);
    Campo(*no, T::tcxTexto, "#036", "toma", 1, 1, 1, TpTomadorToStr(CTe.ide.toma03.toma),
          "Tomador do Serviço");
    return no;
}

// Writes a taker with full data of its own. A registration or a name is enough for the group to
// appear; with both blank the result is null.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarToma4() {
    TToma4& t = CTe.ide.toma4;
    if (vazio(t.IE) && vazio(t.xNome))
        return nullptr;
    auto no = CreateElement(ModeloDF == TModeloCTe::moGTVe ? QStringLiteral("tomaTerceiro")
                                                           : QStringLiteral("toma4"));
    Campo(*no, T::tcxTexto, "#038", "toma", 1, 1, 1, TpTomadorToStr(t.toma), "Tomador do Serviço");
    no->AppendChild(
        GerarCNPJCPFParte(QStringLiteral("#039"), QStringLiteral("#040"), t.CNPJCPF, t.enderToma));
    // The state comes from the taker's own address, so enderToma.UF has to be filled for the
    // registration to be handled against the right state.
    no->AppendChild(GerarIE(t.IE, t.enderToma.UF));
    Campo(*no, T::tcxTexto, "#042", "xNome", 2, 60, 1, t.xNome, "Razão social ou Nome");
    Campo(*no, T::tcxTexto, "#043", "xFant", 2, 60, 0, t.xFant, "Nome fantasia");
    Campo(*no, T::tcxTexto, "#044", "fone", 7, 12, 0, OnlyNumber(t.fone), "Telefone");
    no->AppendChild(GerarEndereco(QStringLiteral("enderToma"), t.enderToma));
    Campo(*no, T::tcxTexto, "#056", "email", 1, 60, 0, t.email, "Endereço de E-mail");
    return no;
}

// One node for each state crossed, in the order of the collection. Going past 10 does not shorten
// the list: the count is only handed to the limit check after the loop.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfPercurso() {
    TNos lista;
    const auto& percurso = CTe.ide.infPercurso;
    for (int i = 0; i < percurso.Count(); ++i) {
        auto no = CreateElement(QStringLiteral("infPercurso"));
        Campo(*no, T::tcxTexto, "#024", "UFPer", 2, 2, 1, percurso.GetItem(i)->UFPer,
              "Sigla da UF do percurso do veículo");
        lista.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#023"), QStringLiteral("infPercurso"), percurso.Count(), 10);
    return lista;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCompraGov() {
    const auto& g = CTe.ide.gCompraGov;
    // The reduction decides whether the group exists. With pRedutor at zero or below nothing is
    // written, even if tpEnteGov is set.
    if (!(g.pRedutor > 0))
        return nullptr;
    auto no = CreateElement(QStringLiteral("gCompraGov"));
    Campo(*no, T::tcxTexto, "B32", "tpEnteGov", 1, 1, 1, tpEnteGovToString(g.tpEnteGov),
          "Tipo de Ente governamental");
    Campo(*no, T::tcxDecimal4, "B33", "pRedutor", 1, 7, 1, g.pRedutor,
          "Percentual de redução de aliquota em compra governamental");
    return no;
}

// ---- compl ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCompl() {
    // Builds the element first and judges it last. Each part decides for itself whether it has
    // something to write, so no condition here has to repeat theirs. If nothing was appended the
    // node is dropped and null returned.
    const TCompl& c = CTe.Compl;
    const TModeloCTe m = ModeloDF;
    auto no = CreateElement(QStringLiteral("compl"));
    TMcXmlNode& p = *no;
    Campo(p, T::tcxTexto, "#060", "xCaracAd", 1, 15, 0, c.xCaracAd, "Caracteristica adicional do transporte");
    Campo(p, T::tcxTexto, "#061", "xCaracSer", 1, 30, 0, c.xCaracSer, "Caracteristica adicional do serviço");
    if (m != TModeloCTe::moCTeSimp)
        Campo(p, T::tcxTexto, "#062", "xEmi", 1, 20, 0, c.xEmi, "Funcionário emissor do CTe");
    // The CT-e OS layout has no flow group: one written there would have the document refused.
    if (m == TModeloCTe::moCTe || m == TModeloCTe::moCTeSimp)
        p.AppendChild(GerarFluxo());
    if (m == TModeloCTe::moCTe) {
        p.AppendChild(GerarEntrega());
        Campo(p, T::tcxTexto, "#063", "origCalc", 2, 40, 0, c.origCalc,
              "Município origem para efeito de cálculo do frete");
        Campo(p, T::tcxTexto, "#064", "destCalc", 2, 40, 0, c.destCalc,
              "Município destino para efeito de cálculo do frete");
    }
    // Only the id depends on the model: in the CT-e, #063 and #064 are already taken by origCalc
    // and destCalc, so xObs moves on to #065.
    Campo(p, T::tcxTexto, m == TModeloCTe::moCTe ? "#065" : "#063", "xObs", 1, 2000, 0, c.xObs,
          "Observações Gerais");
    Anexar(p, GerarObsCont());
    Anexar(p, GerarObsFisco());
    // Written only when it holds something for this model.
    if (semFilhos(p))
        return nullptr;
    return no;
}

// Any one of the three texts or a single passage is enough to write the group. A route with two
// passages and no origin still gives a fluxo holding both pass elements.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarFluxo() {
    const TFluxo& f = CTe.Compl.fluxo;
    if (vazio(f.xOrig) && vazio(f.xDest) && vazio(f.xRota) && f.pass.Count() == 0)
        return nullptr;
    auto no = CreateElement(QStringLiteral("fluxo"));
    Campo(*no, T::tcxTexto, "#064", "xOrig", 1, 60, 0, f.xOrig, "Sigla ou código interno de Origem");
    // The passages stand between origin and destination in the XML, so this call has to stay
    // between the two fields.
    Anexar(*no, GerarPass());
    Campo(*no, T::tcxTexto, "#067", "xDest", 1, 60, 0, f.xDest, "Sigla ou código interno do Destino");
    Campo(*no, T::tcxTexto, "#068", "xRota", 1, 10, 0, f.xRota, "Código da Rota de Entrega");
    return no;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarPass() {
    TNos lista;
    const auto& passagens = CTe.Compl.fluxo.pass;
    for (int i = 0; i < passagens.Count(); ++i) {
        auto no = CreateElement(QStringLiteral("pass"));
        Campo(*no, T::tcxTexto, "#066", "xPass", 1, 15, 1, passagens.GetItem(i)->xPass,
              "Sigla ou código interno da Passagem");
        lista.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#065"), QStringLiteral("pass"), passagens.Count(), 990);
    return lista;
}

// Pairs one date group with one hour group. On a fixed date within an interval of hours, tdNaData
// and thNoIntervalo, it holds comData followed by noInter. Both choices must be informed: tdNaData
// with thNaoInformado writes no Entrega at all.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarEntrega() {
    const TEntrega& e = CTe.Compl.Entrega;
    if (e.grupoData == TpcteTipoDataPeriodo::tdNaoInformado ||
        e.grupoHora == TpcteTipoHorarioIntervalo::thNaoInformado)
        return nullptr;
    auto no = CreateElement(QStringLiteral("Entrega"));
    switch (e.grupoData) {
    case TpcteTipoDataPeriodo::tdSemData:
        no->AppendChild(GerarSemData());
        break;
    // On, until and from a date share one element, since each needs a single date. What tells them
    // apart in the XML is the tpPer that GerarComData writes.
    case TpcteTipoDataPeriodo::tdNaData:
    case TpcteTipoDataPeriodo::tdAteData:
    case TpcteTipoDataPeriodo::tdApartirData:
        no->AppendChild(GerarComData());
        break;
    case TpcteTipoDataPeriodo::tdNoPeriodo:
        no->AppendChild(GerarNoPeriodo());
        break;
    // Cannot be reached after the test at the top. With no default branch, a compiler that warns
    // about unhandled enum values can still point at this switch when a new one is added.
    case TpcteTipoDataPeriodo::tdNaoInformado:
        break;
    }
    // The hour is chosen independently of the date, so any of the three date groups may be
    // followed by any of the three hour groups. The date has to be appended first.
    switch (e.grupoHora) {
    case TpcteTipoHorarioIntervalo::thSemHorario:
        no->AppendChild(GerarSemHora());
        break;
    case TpcteTipoHorarioIntervalo::thNoHorario:
    case TpcteTipoHorarioIntervalo::thAteHorario:
    case TpcteTipoHorarioIntervalo::thApartirHorario:
        no->AppendChild(GerarComHora());
        break;
    case TpcteTipoHorarioIntervalo::thNoIntervalo:
        no->AppendChild(GerarNoInter());
        break;
    case TpcteTipoHorarioIntervalo::thNaoInformado:
        break;
    }
    return no;
}

namespace {
// Shared by the three date groups, as dTpHor is by the three hour groups, so alerts on the same
// field carry the same words.
const char* const dTpPer = "Tipo de data/período programado para entrega";
const char* const dTpHor = "Tipo de hora para entrega";
} // namespace

TCTeXmlWriter::TNo TCTeXmlWriter::GerarSemData() {
    auto no = CreateElement(QStringLiteral("semData"));
    // tpPer is read from semData and not from grupoData, which only chose this method. Whoever
    // fills the model has to set both alike. The same holds for the other date and hour groups.
    Campo(*no, T::tcxTexto, "#071", "tpPer", 1, 1, 1, TpDataPeriodoToStr(CTe.Compl.Entrega.semData.tpPer),
          dTpPer);
    return no;
}

// One date serves for on, until and from; its width of 10 is that of yyyy-mm-dd.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarComData() {
    const auto& g = CTe.Compl.Entrega.comData;
    auto no = CreateElement(QStringLiteral("comData"));
    Campo(*no, T::tcxTexto, "#073", "tpPer", 1, 1, 1, TpDataPeriodoToStr(g.tpPer), dTpPer);
    Campo(*no, T::tcxData, "#074", "dProg", 10, 10, 1, TMcVariant::DataHora(g.dProg), "Data programada");
    return no;
}

// Both ends of the period are required and go out as the model gives them. They are not compared
// here, so their order is up to whoever fills them in.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarNoPeriodo() {
    const auto& g = CTe.Compl.Entrega.noPeriodo;
    auto no = CreateElement(QStringLiteral("noPeriodo"));
    Campo(*no, T::tcxTexto, "#076", "tpPer", 1, 1, 1, TpDataPeriodoToStr(g.tpPer), dTpPer);
    Campo(*no, T::tcxData, "#077", "dIni", 10, 10, 1, TMcVariant::DataHora(g.dIni), "Data inicial");
    Campo(*no, T::tcxData, "#078", "dFim", 10, 10, 1, TMcVariant::DataHora(g.dFim), "Data final");
    return no;
}

// Times go out as hh:mm:ss, the layout's form, whatever the machine's locale.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarSemHora() {
    // Only the type is written, since without an hour there is nothing else to tell.
    auto no = CreateElement(QStringLiteral("semHora"));
    Campo(*no, T::tcxTexto, "#080", "tpHor", 1, 1, 1,
          TpHorarioIntervaloToStr(CTe.Compl.Entrega.semHora.tpHor), dTpHor);
    return no;
}

// The hour's counterpart of GerarComData: at, until and from a time use this one element and
// differ only in tpHor.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarComHora() {
    const auto& g = CTe.Compl.Entrega.comHora;
    auto no = CreateElement(QStringLiteral("comHora"));
    Campo(*no, T::tcxTexto, "#082", "tpHor", 1, 1, 1, TpHorarioIntervaloToStr(g.tpHor), dTpHor);
    Campo(*no, T::tcxHora, "#083", "hProg", 8, 8, 1, TMcVariant::DataHora(g.hProg), "Hora programada");
    return no;
}

// The hour's counterpart of GerarNoPeriodo, with both ends required and written as given.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarNoInter() {
    const auto& g = CTe.Compl.Entrega.noInter;
    auto no = CreateElement(QStringLiteral("noInter"));
    Campo(*no, T::tcxTexto, "#085", "tpHor", 1, 1, 1, TpHorarioIntervaloToStr(g.tpHor), dTpHor);
    Campo(*no, T::tcxHora, "#086", "hIni", 8, 8, 1, TMcVariant::DataHora(g.hIni), "Hora inicial");
    Campo(*no, T::tcxHora, "#087", "hFim", 8, 8, 1, TMcVariant::DataHora(g.hFim), "Hora final");
    return no;
}

// Shared by the contributor's and the tax office's remarks, whose items have the same shape. tag
// names each element and also appears in the limit alert, together with descricaoLista.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarObs(const TObsContCollection& lista, const QString& tag,
                                            const QString& descricaoLista) {
    TNos nos;
    const QString dCampo = QStringLiteral("Identificação do Campo");
    for (int i = 0; i < lista.Count(); ++i) {
        const auto& obs = *lista.GetItem(i);
        auto no = CreateElement(tag);
        no->SetAttribute(QStringLiteral("xCampo"), obs.xCampo);
        // xCampo is an attribute and does not pass through Campo, so its size is checked by hand.
        // A name of 20 characters passes, one of 21 raises the first alert and a blank one the
        // second. In each case the node is still written.
        const QString campo = TrimMc(obs.xCampo);
        if (campo.size() > 20)
            RegistrarAlerta(QStringLiteral("ZO5"), QStringLiteral("xCampo"), dCampo,
                            QStringLiteral("Tamanho maior que o máximo permitido"));
        else if (campo.isEmpty())
            RegistrarAlerta(QStringLiteral("ZO5"), QStringLiteral("xCampo"), dCampo,
                            QStringLiteral("Nenhum valor informado"));
        Campo(*no, T::tcxTexto, "Z06", "xTexto", 1, 160, 1, obs.xTexto, "Conteúdo do Campo");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("F01"), tag, lista.Count(), 10, descricaoLista);
    return nos;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarObsCont() {
    return GerarObs(CTe.Compl.ObsCont, QStringLiteral("ObsCont"),
                    QStringLiteral("Observações de interesse do Contribuite"));
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarObsFisco() {
    return GerarObs(CTe.Compl.ObsFisco, QStringLiteral("ObsFisco"),
                    QStringLiteral("Observações de interesse do Fisco"));
}

// ---- emit ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarEmit() {
    // The issuer is required, so unlike the other parties this group has no test for being empty
    // and never returns null.
    const TEmit& e = CTe.Emit;
    auto no = CreateElement(QStringLiteral("emit"));
    no->AppendChild(AddNodeCNPJ(QStringLiteral("#098"), e.CNPJ, 1058, true));
    // No "ISENTO" here: the issuer always has a registration.
    Campo(*no, T::tcxTexto, "#099", "IE", 2, 14, 1, OnlyNumber(e.IE), "Inscrição Estadual");
    // The check of the registration against the state is an option of the writer. With it off,
    // only the limits given to Campo apply.
    if (Options().ConferirInscricoes && !IEEhValida(e.IE, e.enderEmit.UF))
        AlertaInvalido(QStringLiteral("#099"), QStringLiteral("IE"), QStringLiteral("Inscrição Estadual"));
    // The substitute's registration belongs to the plain CT-e from 3.00 on. It is optional there
    // and not written for the other models.
    if (Versao3OuMais() && ModeloDF == TModeloCTe::moCTe)
        Campo(*no, T::tcxTexto, "#100", "IEST", 2, 14, 0, OnlyNumber(e.IEST),
              "Inscrição Estadual do Substituto tributário");
    Campo(*no, T::tcxTexto, "#101", "xNome", 2, 60, 1, e.xNome, "Razão social ou Nome");
    Campo(*no, T::tcxTexto, "#102", "xFant", 2, 60, 0, e.xFant, "Nome fantasia");
    no->AppendChild(GerarEnderEmit());
    // The tax regime is required in layout 4.00 and optional before it. The GTV-e does not carry
    // it in any version.
    if (ModeloDF != TModeloCTe::moGTVe)
        Campo(*no, T::tcxTexto, "#103", "CRT", 1, 1, VersaoDF == TVersaoCTe::ve400 ? 1 : 0,
              CRTCTeToStr(e.CRT), "Código do Regime Tributário");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarEnderEmit() {
    auto no = CreateElement(QStringLiteral("enderEmit"));
    GerarCamposEnderecoNacional(*no, CTe.Emit.enderEmit, "C15");
    return no;
}

// ---- taker of the CT-e OS and simplified CT-e ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarToma() {
    // This toma is a group of its own, read from CTe.toma and not from the takers inside ide. With
    // registration and name both blank the result is null.
    TToma& t = CTe.toma;
    if (vazio(t.IE) && vazio(t.xNome))
        return nullptr;
    const bool simp = ModeloDF == TModeloCTe::moCTeSimp;
    auto no = CreateElement(QStringLiteral("toma"));
    // The simplified CT-e has no taker in ide, so the role and the registration indicator are
    // written here. The CT-e OS already has its indicator in ide, and gets neither of them in this
    // group.
    if (simp) {
        Campo(*no, T::tcxTexto, "#036", "toma", 1, 1, 1, TpTomadorToStr(t.toma), "Tomador do Serviço");
        Campo(*no, T::tcxTexto, "#037", "indIEToma", 1, 1, 1, indIEDestToString(t.indIEToma),
              "Indicador de I.E. do tomador");
    }
    no->AppendChild(
        GerarCNPJCPFParte(QStringLiteral("#064"), QStringLiteral("#065"), t.CNPJCPF, t.enderToma));
    no->AppendChild(GerarIE(t.IE, t.enderToma.UF));
    const TIde& ide = CTe.ide;
    // Both conditions have to hold: a simplified type of CT-e, normal or substitute, and the test
    // environment. A taker in production, or in a CT-e OS of another type, keeps the name from the
    // model.
    const bool homologacaoSimp =
        (ide.tpCTe == TpcteTipoCTe::tcCTeSimp || ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl) &&
        ide.tpAmb == TMcTipoAmbiente::taHomologacao;
    Campo(*no, T::tcxTexto, "#068", "xNome", 2, 60, 1,
          homologacaoSimp ? homologacao(t.xNome, kHomologacao) : t.xNome, "Razão social ou Nome");
    Campo(*no, T::tcxTexto, "#069", "xFant", 2, 60, 0, t.xFant, "Nome fantasia");
    Campo(*no, T::tcxTexto, "#070", "fone", 7, 12, 0, OnlyNumber(t.fone), "Telefone");
    no->AppendChild(GerarEndereco(QStringLiteral("enderToma"), t.enderToma));
    Campo(*no, T::tcxTexto, "#082", "email", 1, 60, 0, t.email, "Endereço de E-mail");
    return no;
}

// ---- rem, exped, receb, dest ----

struct TCTeXmlWriter::TParte {
    // GerarRem and the other three fill this by position, so the order of the members must match
    // their lists. It holds references and pointers into the model, not copies, and is meant to
    // live only for the one call to GerarParte.
    const char* tag;
    const char* tagEndereco;
    const QString& CNPJCPF;
    const QString& IE;
    const QString& xNome;
    // Null means that the party has no such field in the layout, which is not the same as an empty
    // text. GerarParte tests the pointer before it reads through it.
    const QString* xFant; // rem only
    const QString& fone;
    const QString* ISUF; // dest only
    // Not const, and it stays so even through a const TParte, because constness does not reach
    // through a reference. What is handed on is the model's own address.
    TEndereco& endereco;
    const QString& email;
};

// In production the name goes out as it is. In the test environment each of the four parties gets
// the fixed text of its layout instead, "CTE" in 4.00 and "CT-E" before.
QString TCTeXmlWriter::NomeParte(const QString& xNome) {
    if (CTe.ide.tpAmb != TMcTipoAmbiente::taHomologacao)
        return xNome;
    return homologacao(xNome, VersaoDF == TVersaoCTe::ve400 ? kHomologacao : kHomologacaoAte300);
}

// Returns the reference it was given in texto, so that text must outlive the call. Both callers
// pass constants that last as long as the program.
const QString& TCTeXmlWriter::homologacao(const QString& xNome, const QString& texto) {
    // The model keeps the party's name: the text written is not the model's.
    if (xNome != texto)
        TextosAlterados = true;
    return texto;
}

// The common body of the four parties. A document number or a name is enough for the group to be
// written; with both blank it returns null. The ids are the same for every party, so an id in an
// alert does not by itself tell which one it came from.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarParte(const TParte& p) {
    if (vazio(p.CNPJCPF) && vazio(p.xNome))
        return nullptr;
    auto no = CreateElement(QString::fromLatin1(p.tag));
    no->AppendChild(GerarCNPJCPFParte(QStringLiteral("#039"), QStringLiteral("#040"), p.CNPJCPF, p.endereco));
    no->AppendChild(GerarIE(p.IE, p.endereco.UF));
    Campo(*no, T::tcxTexto, "#042", "xNome", 2, 60, 1, NomeParte(p.xNome), "Razão social ou Nome");
    if (p.xFant)
        Campo(*no, T::tcxTexto, "#117", "xFant", 2, 60, 0, *p.xFant, "Nome fantasia");
    Campo(*no, T::tcxTexto, "#044", "fone", 7, 12, 0, OnlyNumber(p.fone), "Telefone");
    // Only the recipient passes a pointer here. The field is optional, so a blank one is not
    // checked; a filled one is checked on its trimmed text, and only when the option for
    // registrations is on.
    if (p.ISUF) {
        const QString dSuframa = QStringLiteral("Inscrição na SUFRAMA");
        Campo(*no, T::tcxTexto, "#184", "ISUF", 8, 9, 0, *p.ISUF, "Inscrição na SUFRAMA");
        if (Options().ConferirInscricoes && !vazio(*p.ISUF) && !ValidarInscricaoSUFRAMA(TrimMc(*p.ISUF)))
            AlertaInvalido(QStringLiteral("#184"), QStringLiteral("ISUF"), dSuframa);
    }
    no->AppendChild(GerarEndereco(QString::fromLatin1(p.tagEndereco), p.endereco));
    Campo(*no, T::tcxTexto, "#056", "email", 1, 60, 0, p.email, "Endereço de E-mail");
    return no;
}

// The sender is the only party with a trade name, and has no ISUF. The temporary TParte built by
// the braces lives until GerarParte returns, which is as long as its references are needed.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarRem() {
    TRem& r = CTe.rem;
    return GerarParte(
        {"rem", "enderReme", r.CNPJCPF, r.IE, r.xNome, &r.xFant, r.fone, nullptr, r.enderReme, r.email});
}

// Neither a trade name nor ISUF exists for this party, hence the two null pointers. GerarReceb
// does the same.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarExped() {
    TExped& e = CTe.exped;
    return GerarParte(
        {"exped", "enderExped", e.CNPJCPF, e.IE, e.xNome, nullptr, e.fone, nullptr, e.enderExped, e.email});
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarReceb() {
    TReceb& r = CTe.receb;
    return GerarParte(
        {"receb", "enderReceb", r.CNPJCPF, r.IE, r.xNome, nullptr, r.fone, nullptr, r.enderReceb, r.email});
}

// The mirror of GerarRem: the trade name is null and ISUF is given.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarDest() {
    TDest& d = CTe.dest;
    return GerarParte(
        {"dest", "enderDest", d.CNPJCPF, d.IE, d.xNome, nullptr, d.fone, &d.ISUF, d.enderDest, d.email});
}

} // namespace cte
