// The ICMS group of an item: the single-phase fuel groups, the Simples Nacional groups by CSOSN and
// the normal-regime groups by CST, each element with its layout id, format and mandatory rule.
#include "nfe/model/McNFeXmlWriter.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace nfe {

namespace {

using T = TTipoCampoXml;

// pct: the note's percentage format (four places from layout 3.10, two before).
enum class TFormato : uint8_t { Texto, Dec2, Dec4, Pct };

// One row of the field dictionary. Rows are found by tag, so a tag may occur only once, while
// several rows may share an id. Percentage rows leave both sizes at 0 because TGrupoICMS::campo
// sets them from the layout.
struct TCampoICMS {
    const char* tag;
    const char* id;
    TFormato formato;
    int minimo;
    int maximo;
    const char* descricao;
};

// The fields of every ICMS group; a group may override the id, the format or the description.
constexpr TCampoICMS kCampos[] = {
    {"orig", "N11", TFormato::Texto, 1, 1, "Origem da mercadoria"},
    {"CST", "N12", TFormato::Texto, 2, 2, "Código da situação tributária "},
    {"CSOSN", "N12a", TFormato::Texto, 3, 3, "Código de Situação da Operação – Simples Nacional"},
    {"modBC", "N13", TFormato::Texto, 1, 1, "Modalidade de determinação da BC do ICMS"},
    {"pRedBC", "N14", TFormato::Pct, 0, 0, "Percentual da Redução de BC"},
    {"cBenefRBC", "N14a", TFormato::Texto, 8, 10,
     "Código de Benefício Fiscal na UF aplicado ao item quando houver RBC."},
    {"vBC", "N15", TFormato::Dec2, 1, 15, "Valor da BC do ICMS"},
    {"pICMS", "N16", TFormato::Pct, 0, 0, "Alíquota do imposto"},
    {"vICMSOp", "N16a", TFormato::Dec2, 1, 15, "Valor do ICMS"},
    {"pDif", "N16b", TFormato::Pct, 0, 0, "Percentual do diferimento"},
    {"vICMSDif", "N16c", TFormato::Dec2, 1, 15, "Valor do ICMS"},
    {"vICMS", "N17", TFormato::Dec2, 1, 15, "Valor do ICMS"},
    {"vBCFCP", "N17a", TFormato::Dec2, 1, 15, "Valor da Base de Cálculo do FCP"},
    {"pFCP", "N17b", TFormato::Pct, 0, 0, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"vFCP", "N17c", TFormato::Dec2, 1, 15, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"pFCPDif", "N17d", TFormato::Pct, 0, 0,
     "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"vFCPDif", "N17e", TFormato::Dec2, 1, 15,
     "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"},
    {"vFCPEfet", "N17f", TFormato::Dec2, 1, 15,
     "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"modBCST", "N18", TFormato::Texto, 1, 1, "Modalidade de determinação da BC do ICMS ST"},
    {"pMVAST", "N19", TFormato::Pct, 0, 0, "Percentual da margem de valor Adicionado do ICMS ST"},
    {"pRedBCST", "N20", TFormato::Pct, 0, 0, "Percentual da Redução de BC do ICMS ST"},
    {"vBCST", "N21", TFormato::Dec2, 1, 15, "Valor da BC do ICMS ST"},
    {"pICMSST", "N22", TFormato::Pct, 0, 0, "Alíquota do imposto do ICMS ST"},
    {"vICMSST", "N23", TFormato::Dec2, 1, 15, "Valor do ICMS Substituição Tributaria"},
    {"vBCFCPST", "N23a", TFormato::Dec2, 1, 15,
     "Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {"pFCPST", "N23b", TFormato::Pct, 0, 0, "Percentual do FCP retido por Substituição Tributária"},
    {"vFCPST", "N23d", TFormato::Dec2, 1, 15, "Valor do FCP retido por Substituição Tributária"},
    {"UFST", "N24", TFormato::Texto, 2, 2, "UF para qual é devido o ICMS ST"},
    {"pBCOp", "N25", TFormato::Pct, 0, 0, "Percentual da BC operação própria"},
    {"vBCSTRet", "N26", TFormato::Dec2, 1, 15, "Valor da BC do ICMS ST Retido"},
    {"pST", "N26.1", TFormato::Pct, 0, 0, "Alíquota suportada pelo Consumidor Final"},
    {"vICMSSubstituto", "N26b", TFormato::Dec2, 1, 15, "Valor do ICMS Substituto"},
    {"vICMSSTRet", "N27", TFormato::Dec2, 1, 15, "Valor do ICMS Substituição Tributaria Retido"},
    {"vBCFCPSTRet", "N27a", TFormato::Dec2, 1, 15,
     "Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {"pFCPSTRet", "N27b", TFormato::Pct, 0, 0,
     "Percentual do FCP retido anteriormente por Substituição Tributária"},
    {"vFCPSTRet", "N27d", TFormato::Dec2, 1, 15, "Valor do FCP retido por Substituição Tributária"},
    {"vICMSDeson", "N27a", TFormato::Dec2, 1, 15, "Valor do ICMS Desoneração"},
    {"motDesICMS", "N28", TFormato::Texto, 1, 2, "Motivo da desoneração do ICMS"},
    {"indDeduzDeson", "N28b", TFormato::Texto, 1, 1, ""},
    {"pCredSN", "N29", TFormato::Pct, 0, 0, "Alíquota aplicável de cálculo do crédito (Simples Nacional)."},
    {"vCredICMSSN", "N30", TFormato::Dec2, 1, 15,
     "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"},
    {"vBCSTDest", "N31", TFormato::Dec2, 1, 15, "BC do ICMS ST da UF de destino"},
    {"vICMSSTDest", "N32", TFormato::Dec2, 1, 15, "Valor do ICMS Substituição Tributaria da UF de Destino"},
    {"vICMSSTDeson", "N33a", TFormato::Dec2, 1, 15, "Valor do ICMS- ST desonerado"},
    {"motDesICMSST", "N33b", TFormato::Texto, 1, 2, "Motivo da desoneração do ICMS- ST"},
    {"pRedBCEfet", "N34", TFormato::Pct, 0, 0, "Percentual de redução da base de cálculo efetiva"},
    {"vBCEfet", "N35", TFormato::Dec2, 1, 15, "Valor da base de cálculo efetiva"},
    {"pICMSEfet", "N36", TFormato::Pct, 0, 0, "Alíquota do ICMS efetiva"},
    {"vICMSEfet", "N37", TFormato::Dec2, 1, 15, "Valor do ICMS efetivo"},
    {"qBCMono", "N15", TFormato::Dec4, 1, 15, "Quantidade tributada"},
    {"adRemICMS", "N15", TFormato::Dec4, 1, 5, "Alíquota ad rem do imposto"},
    {"vICMSMono", "N17", TFormato::Dec2, 1, 15, "Valor do ICMS próprio"},
    {"qBCMonoReten", "N15", TFormato::Dec4, 1, 15, "Quantidade tributada sujeita a retenção"},
    {"adRemICMSReten", "N15", TFormato::Dec4, 1, 5, "Alíquota ad rem do imposto com retenção "},
    {"vICMSMonoReten", "N17", TFormato::Dec2, 1, 15, "Valor do ICMS com retenção"},
    {"pRedAdRem", "N15", TFormato::Dec2, 1, 5, "Percentual de redução do valor da alíquota adrem do ICMS"},
    {"motRedAdRem", "N33b", TFormato::Texto, 1, 1, "Motivo da redução do adrem"},
    {"vICMSMonoOp", "N15", TFormato::Dec2, 1, 15, "Valor do ICMS da operação"},
    {"vICMSMonoDif", "N43", TFormato::Dec2, 1, 15, "Valor do ICMS diferido"},
    {"qBCMonoRet", "N15", TFormato::Dec4, 1, 15, "Quantidade tributada retida anteriormente"},
    {"adRemICMSRet", "N15", TFormato::Dec4, 1, 5, "Alíquota ad rem do imposto retido anteriormente"},
    {"vICMSMonoRet", "N17", TFormato::Dec2, 1, 15, "Valor do ICMS retido anteriormente"},
};

// Linear search that returns a reference into the constant table, valid for the whole run. An
// unknown tag is a mistake in the code, not in the note's content, hence an exception and not an
// alert: a new element needs its row in kCampos before a group may write it.
const TCampoICMS& campoICMS(const char* tag) {
    for (const TCampoICMS& c : kCampos)
        if (std::strcmp(c.tag, tag) == 0)
            return c;
    throw std::logic_error(std::string("campo ICMS desconhecido: ") + tag);
}

// Where a group departs from the dictionary.
struct TAjuste {
    // Null id or description keeps the dictionary's text, so a group states only what differs.
    // Initialisers are positional: a later member can be set only after giving values for those
    // before it.
    const char* id = nullptr;
    const char* descricao = nullptr;
    bool dec2Ate5 = false; // two places, size 1 to 5
    bool dec4Ate5 = false; // four places, size 1 to 5
    int maximo = 0;        // another maximum size
};

// Writes the elements of one ICMS sub-group.
class TGrupoICMS {
  public:
    // Keeps references to the writer and the element, so both must outlive this object. It owns
    // nothing and is cheap to return by value.
    TGrupoICMS(TMcXmlWriter& escritor, TMcXmlNode& grupo, bool layout310)
        : m_escritor(escritor), m_grupo(grupo), m_layout310(layout310) {}

    // M writes a mandatory element (one occurrence), O an optional one (zero). The call order is
    // the element order in the XML, since each call appends at once.
    void M(const char* tag, const TMcVariant& valor, const TAjuste& ajuste = {}) {
        campo(tag, valor, 1, ajuste);
    }
    void O(const char* tag, const TMcVariant& valor, const TAjuste& ajuste = {}) {
        campo(tag, valor, 0, ajuste);
    }
    // Mandatory or optional by a rule of the group.
    void S(bool obrigatorio, const char* tag, const TMcVariant& valor, const TAjuste& ajuste = {}) {
        campo(tag, valor, obrigatorio ? 1 : 0, ajuste);
    }

  private:
    // Resolves format and sizes in three steps, each overriding the one before: the dictionary
    // row, the two "Ate5" flags, then the explicit maximum.
    void campo(const char* tag, const TMcVariant& valor, int ocorrencias, const TAjuste& a) {
        const TCampoICMS& c = campoICMS(tag);
        T tipo = T::tcxTexto;
        int minimo = c.minimo, maximo = c.maximo;
        switch (c.formato) {
        case TFormato::Texto:
            break;
        case TFormato::Dec2:
            tipo = T::tcxDecimal2;
            break;
        case TFormato::Dec4:
            tipo = T::tcxDecimal4;
            break;
        case TFormato::Pct:
            // Percentages follow the layout flag: four places and up to 7 from 3.10, two places
            // and up to 5 before. The sizes have to move with the number of places.
            tipo = m_layout310 ? T::tcxDecimal4 : T::tcxDecimal2;
            minimo = 1;
            maximo = m_layout310 ? 7 : 5;
            break;
        }
        // These flags replace the layout's percentage format, so the field looks the same before
        // and after 3.10. If both were set, two places would win.
        if (a.dec2Ate5 || a.dec4Ate5) {
            tipo = a.dec2Ate5 ? T::tcxDecimal2 : T::tcxDecimal4;
            minimo = 1;
            maximo = 5;
        }
        // Applied last, so it also narrows a size set above. For motDesICMS the dictionary allows
        // 1 to 2; a maximum of 1 leaves exactly one character.
        if (a.maximo > 0)
            maximo = a.maximo;
        m_escritor.AdicionarCampoEm(m_grupo, tipo, a.id ? a.id : c.id, c.tag, int16_t(minimo),
                                    int16_t(maximo), int16_t(ocorrencias), valor,
                                    a.descricao ? a.descricao : c.descricao);
    }

    TMcXmlWriter& m_escritor;
    TMcXmlNode& m_grupo;
    bool m_layout310;
};

// Only a positive value counts. Zero and negative values do not open a group, and an empty list
// gives false.
bool algum(std::initializer_list<Currency> valores) {
    for (Currency v : valores)
        if (v > 0)
            return true;
    return false;
}

} // namespace

// The two environment choices compare with the note's own tpAmb, so the same settings can force an
// element in testing and leave it out in production.
bool TNFeXmlWriter::ForcarGeracao(TForcarGeracaoTag opcao) const {
    switch (opcao) {
    case TForcarGeracaoTag::fgtSempre:
        return true;
    case TForcarGeracaoTag::fgtSomenteProducao:
        return NFe.Ide.tpAmb == TMcTipoAmbiente::taProducao;
    case TForcarGeracaoTag::fgtSomenteHomologacao:
        return NFe.Ide.tpAmb == TMcTipoAmbiente::taHomologacao;
    case TForcarGeracaoTag::fgtNunca:
        break;
    }
    return false;
}

// Writes one ICMS element with a single sub-group inside. The fuel codes are tried first, then the
// issuer's regime, then the CST; the first two branches return early. All flags and shared pieces
// are prepared up front, and each branch puts them in the order its group needs.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoICMS(int i) {
    const TICMS& c = NFe.Det.GetItem(i)->Imposto.ICMS;
    const double v = versao();
    // The version decides which elements appear; UsaLayout310, passed on in abrir, decides only
    // how percentages are formatted.
    const bool v400 = v >= 4.00, v310 = v >= 3.10, v300 = v >= 3.00;
    const TNFeXmlWriterOptions& op = GetOptions();
    const bool forca938 = ForcarGeracao(op.ForcarGerarTagRejeicao938);
    // The effective values are forced only for a final consumer, whatever the option says. Without
    // forcing they still appear when one of them is positive.
    const bool forca906 =
        NFe.Ide.indFinal == TpcnIndFinal::indFinal1 && ForcarGeracao(op.ForcarGerarTagRejeicao906);
    // One positive value marks the whole trio as present: a base of 0, a rate of 2 and a value of
    // 0 set fcp, and callers passing true then write all three as mandatory.
    const bool fcp = algum({c.vBCFCP, c.pFCP, c.vFCP});
    const bool fcpST = algum({c.vBCFCPST, c.pFCPST, c.vFCPST});
    const bool fcpSTRet = algum({c.vBCFCPSTRet, c.pFCPSTRet, c.vFCPSTRet});
    const bool efetivo = algum({c.pRedBCEfet, c.vBCEfet, c.pICMSEfet, c.vICMSEfet});
    const bool stRetido = algum({c.vBCSTRet, c.pST, c.vICMSSubstituto, c.vICMSSTRet});
    // A filled UFST is enough here, and pBCOp counts as soon as it differs from zero.
    const bool partilha = !c.UFST.isEmpty() || c.pBCOp != 0;

    auto icms = CreateElement(QStringLiteral("ICMS"));
    // Creates the sub-group's element immediately and returns a writer bound to it. The element
    // belongs to icms, so the writer stays valid as long as icms does. Calling this twice would
    // put two sub-groups in one ICMS element.
    auto abrir = [&](const QString& nome) { return TGrupoICMS(*this, *icms->AddChild(nome), UsaLayout310); };
    const QString cst = CSTIcmsToString(c.CST);
    const QString orig = OrigemMercadoriaToString(c.orig);

    // Pieces shared by several groups.
    auto trioFCP = [&](TGrupoICMS& g, bool obrigatorio) {
        // Callers pass true once they have found the trio present. CST 90 passes false, leaving
        // each of the three optional.
        g.S(obrigatorio, "vBCFCP", c.vBCFCP);
        g.S(obrigatorio, "pFCP", c.pFCP);
        g.S(obrigatorio, "vFCP", c.vFCP);
    };
    // The same contract as trioFCP, for the poverty fund's share under tax substitution.
    auto trioFCPST = [&](TGrupoICMS& g, bool obrigatorio) {
        g.S(obrigatorio, "vBCFCPST", c.vBCFCPST);
        g.S(obrigatorio, "pFCPST", c.pFCPST);
        g.S(obrigatorio, "vFCPST", c.vFCPST);
    };
    // Value and reason always go together; the deduction indicator joins them from 4.00 and stays
    // optional. The adjustments exist for the CST 40 group, which numbers the same three elements
    // differently.
    auto desoneracao = [&](TGrupoICMS& g, const TAjuste& aValor = {}, const TAjuste& aMotivo = {},
                           const TAjuste& aIndicador = {}) {
        g.M("vICMSDeson", c.vICMSDeson, aValor);
        g.M("motDesICMS", MotDesICMSToStr(c.motDesICMS), aMotivo);
        if (v400)
            g.O("indDeduzDeson", IndicadorExToString(c.indDeduzDeson), aIndicador);
    };
    // Has no condition of its own: callers first check for layout 4.00 and a positive
    // vICMSSTDeson.
    auto desoneracaoST = [&](TGrupoICMS& g) {
        g.M("vICMSSTDeson", c.vICMSSTDeson);
        g.M("motDesICMSST", MotDesICMSToStr(c.motDesICMSST));
    };
    // All four are mandatory once the block is opened, even at zero, which is what happens when
    // forca906 opens it for a note without these values.
    auto efetivos = [&](TGrupoICMS& g) {
        g.M("pRedBCEfet", c.pRedBCEfet);
        g.M("vBCEfet", c.vBCEfet);
        g.M("pICMSEfet", c.pICMSEfet);
        g.M("vICMSEfet", c.vICMSEfet);
    };
    // The tax substitution block in layout order. Margin and base reduction are optional, the rest
    // mandatory. Only the CST 90 groups pass an adjustment, to write the margin with two places.
    auto st = [&](TGrupoICMS& g, const TAjuste& aMVA = {}) {
        g.M("modBCST", ModBCSTToStr(c.modBCST));
        g.O("pMVAST", c.pMVAST, aMVA);
        g.O("pRedBCST", c.pRedBCST);
        g.M("vBCST", c.vBCST);
        g.M("pICMSST", c.pICMSST);
        g.M("vICMSST", c.vICMSST);
    };
    // Here vBC comes before pRedBC. CST 20 and 70 want the reduction first, which is why they
    // write their fields themselves and do not call this.
    auto proprio = [&](TGrupoICMS& g) {
        g.M("modBC", ModBCToStr(c.modBC));
        g.M("vBC", c.vBC);
        g.O("pRedBC", c.pRedBC);
        g.M("pICMS", c.pICMS);
        g.M("vICMS", c.vICMS);
    };
    // The ST retained earlier (ICMS60 and ICMSSN500 from layout 2.00).
    auto retido = [&](TGrupoICMS& g) {
        // Any one positive value opens the block, so a note with only pST filled still gets base
        // and value. Below 4.00 only vBCSTRet and vICMSSTRet are written. The substitute's own tax
        // is mandatory only when forced.
        if (stRetido || forca938) {
            g.M("vBCSTRet", c.vBCSTRet);
            if (v400) {
                g.M("pST", c.pST);
                g.S(forca938, "vICMSSubstituto", c.vICMSSubstituto);
            }
            g.M("vICMSSTRet", c.vICMSSTRet);
        }
        // Tested apart from the block above: a retained fund amount is written even if the
        // retained ST itself is absent.
        if (v400 && fcpSTRet) {
            g.M("vBCFCPSTRet", c.vBCFCPSTRet);
            g.M("pFCPSTRet", c.pFCPSTRet);
            g.M("vFCPSTRet", c.vFCPSTRet);
        }
        if (v400 && (efetivo || forca906))
            efetivos(g);
    };

    // Single-phase fuel, whatever the issuer's regime.
    switch (c.CST) {
    // These codes must be handled before the regime test below. Otherwise an issuer under CRT 1 or
    // 4 would get a group by CSOSN and the fuel values would be lost.
    case TCSTIcms::cst02:
    case TCSTIcms::cst15:
    case TCSTIcms::cst53:
    case TCSTIcms::cst61: {
        TGrupoICMS g = abrir(QStringLiteral("ICMS") + cst);
        g.M("orig", orig);
        g.M("CST", cst);
        if (c.CST == TCSTIcms::cst61) {
            // CST 61 reports only tax already retained, so it has no quantity or rate of the
            // present operation.
            g.M("qBCMonoRet", c.qBCMonoRet);
            g.M("adRemICMSRet", c.adRemICMSRet);
            g.M("vICMSMonoRet", c.vICMSMonoRet);
        } else if (c.CST == TCSTIcms::cst53) {
            // In the deferred group only the quantity is mandatory; rate, operation value,
            // deferral and remaining tax are optional.
            g.M("qBCMono", c.qBCMono);
            g.O("adRemICMS", c.adRemICMS);
            g.O("vICMSMonoOp", c.vICMSMonoOp);
            // A deferral of exactly 100 fits only with two places.
            const bool cem = c.pDif == Currency(100);
            // Exactly one of the two flags is set, so the maximum is 5 either way and UsaLayout310
            // has no effect. A deferral of 50 goes out with four places, one of 100 with two.
            g.O("pDif", c.pDif, TAjuste{"N15", nullptr, cem, !cem});
            g.O("vICMSMonoDif", c.vICMSMonoDif);
            g.O("vICMSMono", c.vICMSMono, TAjuste{"N39"});
        } else {
            // CST 02 ends after these three elements; CST 15 goes on with the quantity, rate and
            // value subject to retention.
            g.M("qBCMono", c.qBCMono);
            g.M("adRemICMS", c.adRemICMS);
            g.M("vICMSMono", c.vICMSMono);
            if (c.CST == TCSTIcms::cst15) {
                g.M("qBCMonoReten", c.qBCMonoReten);
                g.M("adRemICMSReten", c.adRemICMSReten);
                g.M("vICMSMonoReten", c.vICMSMonoReten);
                // The reduction applies to the own quantity, so with qBCMono at 0 the percentage
                // and its reason are both left out while the retention fields remain.
                if (c.qBCMono != 0) {
                    g.M("pRedAdRem", c.pRedAdRem);
                    g.M("motRedAdRem", MotRedAdRemToStr(c.motRedAdRem));
                }
            }
        }
        return icms;
    }
    default:
        break;
    }

    // Simples Nacional and MEI issuers: the group by CSOSN.
    if (NFe.Emit.CRT == TpcnCRT::crt1 || NFe.Emit.CRT == TpcnCRT::crt4) {
        // The group's name comes from the CSOSN through a mapping, because several codes may share
        // one group. The exact code is still written in the CSOSN element.
        TGrupoICMS g = abrir(QStringLiteral("ICMSSN") + CSOSNIcmsToGrupoSN(c.CSOSN));
        switch (c.CSOSN) {
        // For these codes the origin is optional; for the others it is mandatory. The position
        // does not change: orig comes before CSOSN in either case.
        case TCSOSNIcms::csosn102:
        case TCSOSNIcms::csosn103:
        case TCSOSNIcms::csosn300:
        case TCSOSNIcms::csosn400:
        case TCSOSNIcms::csosn900:
            g.O("orig", orig);
            break;
        default:
            g.M("orig", orig);
            break;
        }
        g.M("CSOSN", CSOSNIcmsToString(c.CSOSN));
        switch (c.CSOSN) {
        case TCSOSNIcms::csosn101:
            g.M("pCredSN", c.pCredSN);
            g.M("vCredICMSSN", c.vCredICMSSN);
            break;
        case TCSOSNIcms::csosn201:
        case TCSOSNIcms::csosn202:
        case TCSOSNIcms::csosn203:
            // The three codes share the ST block and the optional fund trio. Only 201 grants a
            // credit, and its two elements must follow the trio, hence the second test of the code
            // further down.
            st(g);
            if (v400 && fcpST)
                trioFCPST(g, true);
            if (c.CSOSN == TCSOSNIcms::csosn201) {
                g.M("pCredSN", c.pCredSN);
                g.M("vCredICMSSN", c.vCredICMSSN);
            }
            break;
        case TCSOSNIcms::csosn500:
            // The same block as CST 60, so a change to retido affects both regimes.
            retido(g);
            break;
        case TCSOSNIcms::csosn900:
            // 900 is the open-ended code: own tax, ST, fund and credit are each tested on their
            // own and may appear in any combination. A rate alone opens neither of the first two
            // blocks; it takes a positive base or tax value.
            if (c.vBC > 0 || c.vICMS > 0)
                proprio(g);
            if (c.vBCST > 0 || c.vICMSST > 0)
                st(g);
            if (v400 && fcpST)
                trioFCPST(g, true);
            // The credit rate decides for both elements.
            if (c.pCredSN > 0) {
                g.M("pCredSN", c.pCredSN);
                g.M("vCredICMSSN", c.vCredICMSSN);
            }
            break;
        default: // 102, 103, 300, 400 and the empty code: nothing more
            break;
        }
        return icms;
    }

    // Normal regime: the group by CST.
    QString nome = QStringLiteral("ICMS");
    // This first switch only names the group; the second one, after origin and CST, fills it. A
    // new code therefore needs a case in both.
    switch (c.CST) {
    case TCSTIcms::cst00:
    case TCSTIcms::cst10:
    case TCSTIcms::cst20:
    case TCSTIcms::cst30:
    case TCSTIcms::cst51:
    case TCSTIcms::cst60:
    case TCSTIcms::cst70:
    case TCSTIcms::cst80:
    case TCSTIcms::cst81:
    case TCSTIcms::cst90:
        nome += cst;
        break;
    // Three codes share the ICMS40 group. The CST element keeps the real code, so code 41 gives
    // ICMS40 with 41 inside.
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst50:
        nome += QStringLiteral("40");
        break;
    case TCSTIcms::cstPart10:
    case TCSTIcms::cstPart90:
        nome += QStringLiteral("Part");
        break;
    case TCSTIcms::cstRep41:
        nome += QStringLiteral("ST");
        break;
    // Only the name depends on the version: the content is written further down by the case shared
    // with cstRep41.
    case TCSTIcms::cstRep60:
        nome += v400 ? QStringLiteral("ST") : QStringLiteral("60");
        break;
    default: // codes without a group of their own
        break;
    }
    TGrupoICMS g = abrir(nome);
    g.M("orig", orig);
    g.M("CST", cst);

    switch (c.CST) {
    case TCSTIcms::cst00:
        g.M("modBC", ModBCToStr(c.modBC));
        g.M("vBC", c.vBC);
        g.M("pICMS", c.pICMS);
        g.M("vICMS", c.vICMS);
        // This group has no fund base, so the test looks at rate and value only. The shared fcp
        // flag would also react to a lone vBCFCP.
        if (v400 && (c.pFCP > 0 || c.vFCP > 0)) {
            g.M("pFCP", c.pFCP);
            g.M("vFCP", c.vFCP);
        }
        break;
    case TCSTIcms::cst10:
    case TCSTIcms::cstPart10: {
        const bool comPartilha = partilha || c.CST == TCSTIcms::cstPart10;
        g.M("modBC", ModBCToStr(c.modBC));
        g.M("vBC", c.vBC);
        // The reduction is part of this group only with the sharing between states. It is written
        // with two places even under layout 3.10 and later.
        if (comPartilha)
            g.O("pRedBC", c.pRedBC, TAjuste{nullptr, nullptr, true});
        g.M("pICMS", c.pICMS);
        g.M("vICMS", c.vICMS);
        if (v400 && fcp)
            trioFCP(g, true);
        st(g);
        if (v400 && fcpST)
            trioFCPST(g, true);
        // Share and state come after the ST and fund blocks, and before the ST relief.
        if (comPartilha) {
            g.M("pBCOp", c.pBCOp);
            g.M("UFST", c.UFST);
        }
        if (v400 && c.vICMSSTDeson > 0)
            desoneracaoST(g);
        break;
    }
    case TCSTIcms::cst20:
        // The reduction is what defines this code: it is mandatory and precedes the base. The
        // relief block at the end needs both layout 3.10 and a positive value.
        g.M("modBC", ModBCToStr(c.modBC));
        g.M("pRedBC", c.pRedBC);
        g.M("vBC", c.vBC);
        g.M("pICMS", c.pICMS);
        g.M("vICMS", c.vICMS);
        if (v400 && fcp)
            trioFCP(g, true);
        if (v310 && c.vICMSDeson > 0)
            desoneracao(g);
        break;
    case TCSTIcms::cst30:
        // The own operation is exempt or untaxed here, so the group begins directly with the ST
        // block and has no own base or rate.
        st(g);
        if (v400 && fcpST)
            trioFCPST(g, true);
        if (v310 && c.vICMSDeson > 0)
            desoneracao(g);
        break;
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst50:
        // From 3.10 the relieved amount has its own element, written with its reason under this
        // group's ids. Before that, vICMS carried the amount, and the reason was limited to one
        // character and written only beside a positive amount.
        if (v310) {
            if (c.vICMSDeson > 0)
                desoneracao(g, TAjuste{"N13a"}, TAjuste{"N13b"}, TAjuste{"N13c"});
        } else {
            g.O("vICMS", c.vICMS);
            if (c.vICMS > 0)
                g.O("motDesICMS", MotDesICMSToStr(c.motDesICMS), TAjuste{nullptr, nullptr, false, false, 1});
        }
        break;
    case TCSTIcms::cst51: {
        // Rio de Janeiro and Paraná require the whole deferral group.
        const bool s = NFe.Ide.cUF == 33 || NFe.Ide.cUF == 41;
        // An unset modality has no code to write, so it is skipped even where s makes the rest
        // mandatory.
        if (c.modBC != TpcnModBC::modBCVazio)
            g.S(s, "modBC", ModBCToStr(c.modBC));
        g.S(s, "pRedBC", c.pRedBC);
        // The benefit code stays optional in every state; s does not apply to it.
        g.O("cBenefRBC", c.cBenefRBC);
        g.S(s, "vBC", c.vBC);
        g.S(s, "pICMS", c.pICMS);
        g.S(s, "vICMSOp", c.vICMSOp);
        g.S(s, "pDif", c.pDif);
        g.S(s, "vICMSDif", c.vICMSDif);
        g.S(s, "vICMS", c.vICMS);
        if (v400 && fcp)
            trioFCP(g, true);
        // The deferred part of the fund is tested apart from the fund itself, so either block can
        // appear without the other. The effective value is optional inside it.
        if (v400 && algum({c.pFCPDif, c.vFCPDif, c.vFCPEfet})) {
            g.M("pFCPDif", c.pFCPDif);
            g.M("vFCPDif", c.vFCPDif);
            g.O("vFCPEfet", c.vFCPEfet);
        }
        break;
    }
    case TCSTIcms::cst60:
        // Layouts before 2.00 put the retained ST in the ordinary ST elements; later ones have the
        // separate "Ret" elements that retido writes.
        if (v < 2.00) {
            g.M("vBCST", c.vBCST);
            g.M("vICMSST", c.vICMSST);
        } else {
            retido(g);
        }
        break;
    case TCSTIcms::cst70:
        // The longest group: reduced own tax with its fund, then ST with its fund, then both
        // reliefs. Each optional block has its own test, so leaving one out does not disturb the
        // order of the others.
        g.M("modBC", ModBCToStr(c.modBC));
        g.M("pRedBC", c.pRedBC);
        g.M("vBC", c.vBC);
        g.M("pICMS", c.pICMS);
        g.M("vICMS", c.vICMS);
        if (v400 && fcp)
            trioFCP(g, true);
        st(g);
        if (v400 && fcpST)
            trioFCPST(g, true);
        if (v300 && c.vICMSDeson > 0)
            desoneracao(g);
        if (v400 && c.vICMSSTDeson > 0)
            desoneracaoST(g);
        break;
    case TCSTIcms::cst90:
    case TCSTIcms::cstPart90: {
        // The fund trios and the reliefs belong to the plain code 90 only. The sharing variant
        // gets own tax, ST and the two sharing elements.
        const bool cst90 = c.CST == TCSTIcms::cst90;
        if (c.vBC > 0 || c.vICMS > 0)
            proprio(g);
        // false leaves the three elements optional one by one, unlike the other groups, which
        // demand the full trio.
        if (v400 && cst90 && fcp)
            trioFCP(g, false);
        // Here an ST rate alone opens the block, and its base and value then go out as mandatory,
        // even at zero.
        if (algum({c.vBCST, c.vICMSST, c.pICMSST}))
            st(g, TAjuste{nullptr, nullptr, true});
        if (v400 && cst90 && fcpST)
            trioFCPST(g, false);
        if (cst90 && v310 && c.vICMSDeson > 0)
            desoneracao(g);
        // The sharing variant must carry both elements even if they are empty; plain 90 gets them
        // only when one is filled.
        if (partilha || !cst90) {
            g.M("pBCOp", c.pBCOp);
            g.M("UFST", c.UFST);
        }
        if (v400 && cst90 && c.vICMSSTDeson > 0)
            desoneracaoST(g);
        break;
    }
    case TCSTIcms::cstRep41:
    case TCSTIcms::cstRep60:
        // Both codes pass ST retained earlier on to the state of destination. Retained base and
        // value are written without a test, as are the two destination amounts below.
        g.M("vBCSTRet", c.vBCSTRet, TAjuste{nullptr, "BC do ICMS ST retido"});
        if (v400) {
            // Rate and substitute's tax are optional here unless forca938 is on. The rate has a
            // different id in this group than in retido.
            g.S(forca938, "pST", c.pST, TAjuste{"N26a"});
            g.S(forca938, "vICMSSubstituto", c.vICMSSubstituto);
        }
        g.M("vICMSSTRet", c.vICMSSTRet);
        // One positive value opens the block, but each of the three stays optional. Descriptions,
        // and the id of the value, differ from those in retido, so this does not reuse it.
        if (fcpSTRet) {
            g.O("vBCFCPSTRet", c.vBCFCPSTRet, TAjuste{nullptr, "Valor da Base de Cálculo do FCP"});
            g.O("pFCPSTRet", c.pFCPSTRet,
                TAjuste{nullptr, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"});
            g.O("vFCPSTRet", c.vFCPSTRet,
                TAjuste{"N27c", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"});
        }
        g.M("vBCSTDest", c.vBCSTDest);
        g.M("vICMSSTDest", c.vICMSSTDest);
        // The effective values close the group, after the destination amounts, under the same
        // data-or-forced test that retido applies.
        if (efetivo || forca906)
            efetivos(g);
        break;
    default: // 80, 81 and the codes without a group: origin and CST only
        break;
    }
    return icms;
}

} // namespace nfe
