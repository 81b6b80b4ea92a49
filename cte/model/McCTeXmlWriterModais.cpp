// The modal group and the group of each transport mode: road (with the CT-e OS variant), air, waterway,
// rail, pipeline and multimodal.
#include "cte/model/McCTeXmlWriter.h"

#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

namespace cte {

namespace {

using T = TTipoCampoXml;

// The comparison in CampoRNTRC is case-sensitive, and the six letters match the size of 6 given to
// the field there. "isento" in small letters is not recognised: it has no digits, so the mandatory
// field of 8 would receive an empty text.
const QString kIsento = QStringLiteral("ISENTO");

} // namespace

// ---- modal group ----

TCTeXmlWriter::TNo TCTeXmlWriter::CriarInfModal() {
    // Shared start of the modal group for the normal and the simplified CT-e. The version of the
    // modal is taken from the layout of the document itself, so the two can't differ.
    auto no = CreateElement(QStringLiteral("infModal"));
    no->SetAttribute(QStringLiteral("versaoModal"), VersaoCTeToStr(VersaoDF));
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfModal() {
    auto no = CriarInfModal();
    const TInfCTeNorm& norm = CTe.infCTeNorm;
    // The switch works on the number in the modal's text code. A text that is no number becomes 0
    // with toInt and falls to the default, which leaves an infModal with its attribute and no
    // content.
    switch (ModalToString(CTe.ide.modal).toInt()) {
    case 1:
        // Any model other than moCTe takes the rodoOS branch. The simplified CT-e must therefore
        // go through GerarInfModalSimp to get its rodo group.
        no->AppendChild(ModeloDF == TModeloCTe::moCTe ? GerarRodo(norm.rodo) : GerarRodoOS());
        break;
    case 2:
        no->AppendChild(GerarAereo(norm.aereo));
        break;
    case 3:
        no->AppendChild(GerarAquav(norm.aquav));
        break;
    case 4:
        no->AppendChild(GerarFerrov(norm.ferrov));
        break;
    case 5:
        no->AppendChild(GerarDuto(norm.duto));
        break;
    case 6:
        // Takes no argument: it reads the multimodal data from CTe itself, unlike the groups
        // above, which are given theirs.
        no->AppendChild(GerarMultimodal());
        break;
    default:
        break;
    }
    return no;
}

// Reads the data from CTe.infModal, not from infCTeNorm, but calls the same builders as
// GerarInfModal. A change in GerarRodo, GerarAereo or GerarAquav thus reaches both models. Other
// modes give an infModal without content.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfModalSimp() {
    auto no = CriarInfModal();
    const TinfModal& modal = CTe.infModal;
    // The simplified CT-e travels by road, air or water only.
    switch (ModalToString(CTe.ide.modal).toInt()) {
    case 1:
        no->AppendChild(GerarRodo(modal.rodo));
        break;
    case 2:
        no->AppendChild(GerarAereo(modal.aereo));
        break;
    case 3:
        no->AppendChild(GerarAquav(modal.aquav));
        break;
    default:
        break;
    }
    return no;
}

// ---- road ----

void TCTeXmlWriter::CampoRNTRC(TMcXmlNode& pai, const char* id, const QString& rntrc) {
    // Only the exact word counts as exempt; anything else is reduced to its digits.
    if (rntrc == kIsento)
        Campo(pai, T::tcxTexto, id, "RNTRC", 6, 6, 1, rntrc,
              "Registro Nacional de Transportadores Rodoviários de Carga");
    else
        Campo(pai, T::tcxTexto, id, "RNTRC", 8, 8, 1, OnlyNumber(rntrc),
              "Registro Nacional de Transportadores Rodoviários de Carga");
}

// On later layouts the group shrinks to the RNTRC and the collection orders. Layout 2.00 adds
// fields on both sides of those orders, hence the two separate tests of the version.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarRodo(const TRodo& rodo) {
    const bool v200 = VersaoDF == TVersaoCTe::ve200;
    auto no = CreateElement(QStringLiteral("rodo"));
    CampoRNTRC(*no, "#02", rodo.RNTRC);
    if (v200) {
        Campo(*no, T::tcxData, "#03", "dPrev", 10, 10, 1, TMcVariant::DataHora(rodo.dPrev),
              "Data prevista de entrega");
        Campo(*no, T::tcxTexto, "#04", "lota", 1, 1, 1, LotacaoToStr(rodo.lota), "Indicador de lotação");
        Campo(*no, T::tcxTexto, "#05", "CIOT", 12, 12, 0, rodo.CIOT,
              "Código Identificador da Operação de Transporte");
    }
    Anexar(*no, GerarOcc(rodo));
    if (v200) {
        // The full-load indicator governs the vehicles and the drivers; toll vouchers and seals
        // are written either way. The seals stand between the two, so the indicator is tested
        // twice instead of once around a single block.
        const bool lotacao = rodo.lota == TpcteLotacao::ltSim;
        Anexar(*no, GerarValePed(rodo));
        if (lotacao)
            Anexar(*no, GerarVeic(rodo));
        Anexar(*no, GerarLacRodo(rodo));
        if (lotacao)
            Anexar(*no, GerarMoto(rodo));
    }
    return no;
}

// Each order carries its own issuer as the last element. The limit is 10, far below that of most
// lists here, and as elsewhere the excess orders are still written.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarOcc(const TRodo& rodo) {
    TNos nos;
    for (int i = 0; i < rodo.occ.Count(); ++i) {
        const TOccCollectionItem& occ = *rodo.occ.GetItem(i);
        auto no = CreateElement(QStringLiteral("occ"));
        Campo(*no, T::tcxTexto, "#07", "serie", 1, 3, 0, occ.serie, "Série do Documento Fiscal");
        Campo(*no, T::tcxInteiro, "#08", "nOcc", 1, 6, 1, occ.nOcc, "Número da Ordem de Coleta");
        Campo(*no, T::tcxData, "#09", "dEmi", 10, 10, 1, TMcVariant::DataHora(occ.dEmi), "Data de emissão");
        no->AppendChild(GerarEmiOcc(occ.emiOcc));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#06"), QStringLiteral("occ"), rodo.occ.Count(), 10,
                      QStringLiteral("Ordens de Coleta associados"));
    return nos;
}

// The issuer of a collection order has a mandatory state registration and state, so both are
// passed on even when empty.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarEmiOcc(const TEmiOCC& emi) {
    auto no = CreateElement(QStringLiteral("emiOcc"));
    no->AppendChild(AddNodeCNPJ(QStringLiteral("#11"), emi.CNPJ, 1058, true));
    Campo(*no, T::tcxTexto, "#12", "cInt", 1, 10, 0, emi.cInt, "Código interno do emitente");
    Campo(*no, T::tcxTexto, "#13", "IE", 2, 14, 1, OnlyNumber(emi.IE), "Inscrição Estadual");
    // The check needs the state, although the state is written after the registration: the order
    // of the elements is not the order in which the data is needed. It receives the registration
    // as stored, while the field above takes its digits.
    ConferirIE(emi.IE, emi.UF, "#13");
    CampoUF(*no, "#14", emi.UF, 1);
    Campo(*no, T::tcxTexto, "#15", "fone", 7, 12, 0, OnlyNumber(emi.fone), "Telefone");
    return no;
}

// Reached on layout 2.00 only, through GerarRodo. Both CNPJs go through Campo as plain texts of 14
// characters, not through AddNodeCNPJ. Nothing is stripped from them here, so they should be
// stored as bare digits.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarValePed(const TRodo& rodo) {
    TNos nos;
    for (int i = 0; i < rodo.valePed.Count(); ++i) {
        const TValePedCollectionItem& vale = *rodo.valePed.GetItem(i);
        auto no = CreateElement(QStringLiteral("valePed"));
        Campo(*no, T::tcxTexto, "#17", "CNPJForn", 14, 14, 1, vale.CNPJForn, "CNPJ(MF)");
        Campo(*no, T::tcxTexto, "#18", "nCompra", 1, 20, 1, vale.nCompra, "Número do Comprovante de Compra");
        Campo(*no, T::tcxTexto, "#19", "CNPJPg", 14, 14, 0, vale.CNPJPg, "CNPJ(MF)");
        Campo(*no, T::tcxDecimal2, "#20", "vValePed", 1, 15, 1, vale.vValePed, "Valor do Vale-Pedagio");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#16"), QStringLiteral("valePed"), rodo.valePed.Count(), 990,
                      QStringLiteral("Valor do Vale-Pedagio"));
    return nos;
}

// Reached for a full load on layout 2.00. More than 4 vehicles raise the alert of the limit but
// are still written.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarVeic(const TRodo& rodo) {
    TNos nos;
    for (int i = 0; i < rodo.veic.Count(); ++i) {
        const TVeicCollectionItem& veic = *rodo.veic.GetItem(i);
        auto no = CreateElement(QStringLiteral("veic"));
        Campo(*no, T::tcxTexto, "#22", "cInt", 1, 10, 0, veic.cInt, "Código interno do Veículo");
        Campo(*no, T::tcxTexto, "#23", "RENAVAM", 9, 11, 1, veic.RENAVAM, "RENAVAM");
        Campo(*no, T::tcxTexto, "#24", "placa", 1, 7, 1, veic.placa, "Placa do Veículo");
        Campo(*no, T::tcxInteiro, "#25", "tara", 1, 6, 1, veic.tara, "Tara em KG");
        Campo(*no, T::tcxInteiro, "#26", "capKG", 1, 6, 1, veic.capKG, "Capacidade em KG");
        Campo(*no, T::tcxInteiro, "#27", "capM3", 1, 3, 1, veic.capM3, "Capacidade em M3");
        Campo(*no, T::tcxTexto, "#28", "tpProp", 1, 1, 1, TpPropriedadeToStr(veic.tpProp),
              "Tipo de Proprietário");
        Campo(*no, T::tcxTexto, "#29", "tpVeic", 1, 1, 1, TpVeiculoToStr(veic.tpVeic), "Tipo de Veículo");
        Campo(*no, T::tcxTexto, "#30", "tpRod", 2, 2, 1, TipoRodadoToString(veic.tpRod), "Tipo de Rodado");
        Campo(*no, T::tcxTexto, "#31", "tpCar", 2, 2, 1, TipoCarroceriaToString(veic.tpCar),
              "Tipo de Carroceria");
        CampoUF(*no, "#32", veic.UF, 1);
        // The owner closes the vehicle. GerarProp returns null when there is no owner data, and
        // the vehicle then goes without the group.
        no->AppendChild(GerarProp(veic.prop));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#21"), QStringLiteral("veic"), rodo.veic.Count(), 4,
                      QStringLiteral("Veiculos"));
    return nos;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarProp(const TProp& prop) {
    // The tax number, the RNTRC or the name is enough to open the group; a registration, a state
    // or an owner type alone is not. Once it is open the name, RNTRC, state and type are all
    // mandatory, so a half-filled owner is written with its gaps passed to Campo instead of being
    // dropped.
    if (TrimMc(prop.CNPJCPF).isEmpty() && TrimMc(prop.RNTRC).isEmpty() && TrimMc(prop.xNome).isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("prop"));
    no->AppendChild(AddNodeCNPJCPF(QStringLiteral("#34"), QStringLiteral("#35"), prop.CNPJCPF, true, true));
    CampoRNTRC(*no, "#36", prop.RNTRC);
    Campo(*no, T::tcxTexto, "#37", "xNome", 2, 60, 1, prop.xNome, "Razão social ou Nome");
    // The result of GerarIE is not tested here, and the state follows whether or not there is a
    // registration. GerarEmiDocAnt differs: there the state depends on the registration.
    no->AppendChild(GerarIE(prop.IE, prop.UF));
    CampoUF(*no, "#39", prop.UF, 1);
    Campo(*no, T::tcxTexto, "#40", "tpProp", 1, 1, 1, tpPropToString(prop.tpProp), "Tipo de Proprietário");
    return no;
}

// GerarLacres builds the nodes without a limit, so the one for road seals is tested here.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarLacRodo(const TRodo& rodo) {
    TNos nos = GerarLacres(rodo.lacRodo, "lacRodo", "#42");
    AlertaLimiteLista(QStringLiteral("#41"), QStringLiteral("lacRodo"), rodo.lacRodo.Count(), 990,
                      QStringLiteral("Grupo de lacres"));
    return nos;
}

// Reached for a full load on layout 2.00. The CPF is written as stored, as a text of 11
// characters, and no check of its digits is made here.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarMoto(const TRodo& rodo) {
    TNos nos;
    for (int i = 0; i < rodo.moto.Count(); ++i) {
        const TMotoCollectionItem& moto = *rodo.moto.GetItem(i);
        auto no = CreateElement(QStringLiteral("moto"));
        Campo(*no, T::tcxTexto, "#44", "xNome", 2, 60, 1, moto.xNome, "Razão social ou Nome");
        Campo(*no, T::tcxTexto, "#45", "CPF", 11, 11, 1, moto.CPF, "CPF");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#43"), QStringLiteral("moto"), rodo.moto.Count(), 990,
                      QStringLiteral("Grupo de lacres"));
    return nos;
}

// ---- road, CT-e OS ----

void TCTeXmlWriter::CampoTAFOuRegistro(TMcXmlNode& pai, const char* idTAF, const char* idRegistro,
                                       const QString& taf, const QString& registro) {
    // The chartering authorisation, when there is one, stands in for the state registration. A text of
    // blanks is one: written empty with its alert, never swapped for the registration.
    if (!taf.isEmpty())
        Campo(pai, T::tcxTexto, idTAF, "TAF", 12, 12, 1, taf, "Termo de Autorização de Fretamento");
    else
        Campo(pai, T::tcxTexto, idRegistro, "NroRegEstadual", 25, 25, 1, registro,
              "Número do Registro Estadual");
}

// The road group of the CT-e OS has one vehicle at most, not a list. The vehicle and the
// chartering data may each come back as null, which leaves the authorisation or registration as
// the sole content.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarRodoOS() {
    const TRodoOS& rodo = CTe.infCTeNorm.rodoOS;
    auto no = CreateElement(QStringLiteral("rodoOS"));
    CampoTAFOuRegistro(*no, "#02", "#03", rodo.TAF, rodo.NroRegEstadual);
    no->AppendChild(GerarVeicOS(rodo.veic));
    no->AppendChild(GerarInfFretamento(rodo.infFretamento));
    return no;
}

// The plate decides whether there is a vehicle: without it the RENAVAM, the owner and the state
// are all dropped.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarVeicOS(const TVeicOS& veic) {
    if (TrimMc(veic.placa).isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("veic"));
    Campo(*no, T::tcxTexto, "#05", "placa", 1, 7, 1, veic.placa, "Placa do Veículo");
    Campo(*no, T::tcxTexto, "#06", "RENAVAM", 9, 11, 0, veic.RENAVAM, "RENAVAM");
    // Here the owner comes before the state of the vehicle; in GerarVeic the state comes first.
    // The order belongs to each group and must not be made uniform.
    no->AppendChild(GerarPropOS(veic.prop));
    CampoUF(*no, "#16", veic.UF, 0);
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarPropOS(const TPropOS& prop) {
    // An authorisation or a state registration without a tax number or a name does not open the
    // group. In GerarProp, by contrast, the RNTRC alone is enough.
    if (TrimMc(prop.CNPJCPF).isEmpty() && TrimMc(prop.xNome).isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("prop"));
    no->AppendChild(AddNodeCNPJCPF(QStringLiteral("#08"), QStringLiteral("#09"), prop.CNPJCPF, true, true));
    CampoTAFOuRegistro(*no, "#10", "#11", prop.TAF, prop.NroRegEstadual);
    Campo(*no, T::tcxTexto, "#12", "xNome", 2, 60, 1, prop.xNome, "Razão social ou Nome");
    no->AppendChild(GerarIE(prop.IE, prop.UF));
    CampoUF(*no, "#14", prop.UF, 1);
    Campo(*no, T::tcxTexto, "#15", "tpProp", 1, 1, 1, tpPropToString(prop.tpProp), "Tipo de Proprietário");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfFretamento(const TinfFretamento& fretamento) {
    // Both conditions must hold: the service is transport of people and a type of chartering was
    // chosen. For another service the chartering data is ignored, even when filled.
    if (CTe.ide.tpServ != TpcteTipoServico::tsTranspPessoas ||
        fretamento.tpFretamento == TtpFretamento::tfNenhum)
        return nullptr;
    auto no = CreateElement(QStringLiteral("infFretamento"));
    Campo(*no, T::tcxTexto, "#18", "tpFretamento", 1, 1, 1, TpFretamentoToStr(fretamento.tpFretamento),
          "Tipo de Fretamento");
    // The time of the trip goes with occasional chartering alone. A value of 0 means not given and
    // becomes an empty text, which the optional field allows; without that test it would be
    // formatted as a real date. The size of 25 fits a date and time with offset:
    // 2024-05-10T08:30:00 has 19 characters and -03:00 adds 6.
    if (fretamento.tpFretamento == TtpFretamento::tfEventual)
        Campo(*no, T::tcxTexto, "#19", "dhViagem", 25, 25, 0,
              fretamento.dhViagem == 0 ? QString()
                                       : DataHoraComFuso(fretamento.dhViagem, fretamento.dhViagemOffset),
              "Data / Hora da Viagem");
    return no;
}

// ---- air ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarAereo(const TAereo& aereo) {
    const bool v200 = VersaoDF == TVersaoCTe::ve200;
    auto no = CreateElement(QStringLiteral("aereo"));
    Campo(*no, T::tcxInteiro, "#02", "nMinu", 9, 9, 0, aereo.nMinu, "Número da Minuta");
    Campo(*no, T::tcxTexto, "#03", "nOCA", 11, 11, 0, aereo.nOCA, "Número Operacional do Conhecimento Aéreo");
    Campo(*no, T::tcxData, "#04", "dPrevAereo", 10, 10, 0, TMcVariant::DataHora(aereo.dPrevAereo),
          "Data prevista de entrega");
    // The two layouts want the tariff and the nature of the cargo in opposite orders, so the calls
    // are repeated in each branch instead of shared. The flag given to GerarNatCarga tells whether
    // the layout has cIMP, which here is true for 2.00 alone.
    if (v200) {
        Campo(*no, T::tcxTexto, "#05", "xLAgEmi", 1, 20, 0, aereo.xLAgEmi, "Identificação do Emissor");
        Campo(*no, T::tcxTexto, "#06", "IdT", 1, 14, 0, aereo.IdT, "Identificação Interna do Tomador");
        no->AppendChild(GerarTarifa(aereo.tarifa));
        no->AppendChild(GerarNatCarga(aereo.natCarga, true));
    } else {
        no->AppendChild(GerarNatCarga(aereo.natCarga, false));
        no->AppendChild(GerarTarifa(aereo.tarifa));
        // On later layouts peri is written inside the air group; on 2.00 GerarInfCTeNorm writes it
        // outside, from norm.peri.
        Anexar(*no, GerarPeri(aereo.peri));
    }
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarNatCarga(const TNatCarga& nat, bool comCIMP) {
    const bool vazia = TrimMc(nat.xDime).isEmpty() && nat.cInfManu.Count() == 0;
    // The special cargo code can open the group by itself, but only where it will also be written.
    // With no dimensions, no handling information and a cIMP of "ABC", layout 2.00 gets a
    // natCarga, while later layouts get null, since the element would otherwise be empty.
    if (vazia && !(comCIMP && !TrimMc(nat.cIMP).isEmpty()))
        return nullptr;
    auto no = CreateElement(QStringLiteral("natCarga"));
    Campo(*no, T::tcxTexto, "#12", "xDime", 5, 14, 0, nat.xDime, "Dimensão");
    // Each handling code becomes its own cInfManu element directly under natCarga, with no group
    // around the repetition and no limit tested.
    for (int i = 0; i < nat.cInfManu.Count(); ++i)
        Campo(*no, T::tcxTexto, "#13", "cInfManu", 1, 2, 0,
              TpInfManuToStrXml(nat.cInfManu.GetItem(i)->cInfManu), "Informações de Manuseio");
    if (comCIMP)
        Campo(*no, T::tcxTexto, "#14", "cIMP", 3, 3, 1, nat.cIMP, "Carga Especial");
    return no;
}

// Returns an element without any test of the data, so the air group has a tariff on both layouts,
// and its class and value are mandatory.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarTarifa(const TTarifa& tarifa) {
    auto no = CreateElement(QStringLiteral("tarifa"));
    Campo(*no, T::tcxTexto, "#08", "CL", 1, 2, 1, tarifa.CL, "Classe");
    Campo(*no, T::tcxTexto, "#09", "cTar", 1, 4, 0, tarifa.cTar, "Código da Tarifa");
    Campo(*no, T::tcxDecimal2, "#10", "vTar", 1, 15, 1, tarifa.vTar, "Valor da Tarifa");
    return no;
}

// ---- waterway ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarAquav(const TAquav& aquav) {
    // The layouts share most fields but not their positions. What belongs to 2.00 alone is added
    // in two places between the common ones, and tpNav has a place of its own in each layout.
    const bool v200 = VersaoDF == TVersaoCTe::ve200;
    auto no = CreateElement(QStringLiteral("aquav"));
    Campo(*no, T::tcxDecimal2, "#02", "vPrest", 1, 15, 1, aquav.vPrest, "Valor da prestação BC do AFRMM");
    Campo(*no, T::tcxDecimal2, "#03", "vAFRMM", 1, 15, 1, aquav.vAFRMM, "Valor da AFRMM");
    if (v200) {
        Campo(*no, T::tcxTexto, "#04", "nBooking", 1, 10, 0, aquav.nBooking, "Número do Booking");
        Campo(*no, T::tcxTexto, "#05", "nCtrl", 1, 10, 0, aquav.nCtrl, "Número de Controle");
    }
    Campo(*no, T::tcxTexto, "#06", "xNavio", 1, 60, 1, aquav.xNavio, "Identificação do Navio");
    // The barges must stay between the ship and the voyage number.
    Anexar(*no, GerarBalsa(aquav.balsa));
    Campo(*no, T::tcxTexto, "#09", "nViag", 1, 10, 0, aquav.nViag, "Número da Viagem");
    Campo(*no, T::tcxTexto, "#10", "direc", 1, 1, 1, DirecaoToStr(aquav.direc), "Direção");
    if (v200) {
        Campo(*no, T::tcxTexto, "#11", "prtEmb", 1, 60, 0, aquav.prtEmb, "Porto de Embarque");
        Campo(*no, T::tcxTexto, "#12", "prtTrans", 1, 60, 0, aquav.prtTrans, "Porto de Transbordo");
        Campo(*no, T::tcxTexto, "#13", "prtDest", 1, 60, 0, aquav.prtDest, "Porto de Destino");
        // On layout 2.00 the type of navigation is mandatory and comes before irin. Later layouts
        // have it as an optional last element, with another id, which is why it is written again
        // at the end under the opposite condition. The conditions exclude each other, so the
        // element appears at most once.
        Campo(*no, T::tcxTexto, "#14", "tpNav", 1, 1, 1, TipoNavegacaoToString(aquav.tpNav),
              "Tipo de Navegação");
    }
    Campo(*no, T::tcxTexto, "#15", "irin", 1, 10, 1, aquav.irin, "Irin do navio sempre deverá ser informado");
    Anexar(*no, GerarDetCont(aquav.detCont));
    if (!v200)
        Campo(*no, T::tcxTexto, "#28", "tpNav", 1, 1, 0, TipoNavegacaoToString(aquav.tpNav),
              "Tipo de Navegação");
    return no;
}

// At most 3 barges fit; further ones raise the alert but are still returned.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarBalsa(const TBalsaCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        auto no = CreateElement(QStringLiteral("balsa"));
        Campo(*no, T::tcxTexto, "#08", "xBalsa", 1, 60, 1, lista.GetItem(i)->xBalsa,
              "Identificador da Balsa");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#07"), QStringLiteral("balsa"), lista.Count(), 3,
                      QStringLiteral("Identificador da Balsa"));
    return nos;
}

// Each container holds its number, its seals and the invoices loaded in it, in that order. The
// invoices may be missing, since GerarInfDocAquav returns null when there are none.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarDetCont(const TdetContCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TdetContCollectionItem& cont = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("detCont"));
        Campo(*no, T::tcxTexto, "#17", "nCont", 1, 20, 1, cont.nCont, "Identificação do Container");
        Anexar(*no, GerarLacreAquav(cont.lacre));
        no->AppendChild(GerarInfDocAquav(cont.infDoc));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#16"), QStringLiteral("detCont"), lista.Count(), 999,
                      QStringLiteral("Detalhamento dos Containers"));
    return nos;
}

// The limit of 3 applies to each container, as this runs once per container: two containers with 3
// seals each raise nothing, one with 4 does.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarLacreAquav(const TLacreCollection& lista) {
    TNos nos = GerarLacres(lista, "lacre", "#19");
    AlertaLimiteLista(QStringLiteral("#18"), QStringLiteral("lacre"), lista.Count(), 3,
                      QStringLiteral("Número dos Lacres"));
    return nos;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfDocAquav(const TInfDocAquav& doc) {
    // This infDoc shares its name with the group from GerarInfDoc but knows two kinds of invoice
    // only, with item types and ids of its own. Without either kind the element is left out.
    if (doc.infNF.Count() == 0 && doc.infNFe.Count() == 0)
        return nullptr;
    auto no = CreateElement(QStringLiteral("infDoc"));
    Anexar(*no, GerarInfNFAquav(doc.infNF));
    Anexar(*no, GerarInfNFeAquav(doc.infNFe));
    return no;
}

// A shorter infNF than the one from GerarInfNF: series, number and apportioned quantity. The
// number is again reduced to its digits.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfNFAquav(const TInfNFAquavCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TInfNFAquavCollectionItem& nf = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infNF"));
        Campo(*no, T::tcxTexto, "#22", "serie", 1, 3, 1, nf.serie, "Série do Documento Fiscal");
        Campo(*no, T::tcxTexto, "#23", "nDoc", 1, 20, 1, OnlyNumber(nf.nDoc), "Número da Nota Fiscal");
        Campo(*no, T::tcxDecimal2, "#24", "unidRat", 1, 5, 0, nf.unidRat, "Quantidade Rateada");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#21"), QStringLiteral("infNF"), lista.Count(), 999,
                      QStringLiteral("Informações da Nota Fiscal"));
    return nos;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfNFeAquav(const TInfNFeAquavCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TInfNFeAquavCollectionItem& nfe = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infNFe"));
        CampoChave(*no, "#26", "chave", nfe.chave, "Chave de acesso das NF-e referenciadas",
                   "Chave de acesso das NF-e referenciadas");
        // The apportioned quantity has two fixed decimals here, while the qtdRat of the cargo
        // units follows TipoDecimalQuantidade.
        Campo(*no, T::tcxDecimal2, "#27", "unidRat", 1, 5, 0, nfe.unidRat, "Quantidade Rateada");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#25"), QStringLiteral("infNFe"), lista.Count(), 999,
                      QStringLiteral("Informações da Nota Fiscal"));
    return nos;
}

// ---- rail ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarFerrov(const TFerrov& ferrov) {
    const bool v200 = VersaoDF == TVersaoCTe::ve200;
    auto no = CreateElement(QStringLiteral("ferrov"));
    Campo(*no, T::tcxTexto, "#02", "tpTraf", 1, 1, 1, TpTrafegoToStr(ferrov.tpTraf), "Tipo de Tráfego");
    // The mutual traffic group is built for that type of traffic alone, and the layout picks its
    // shape. On later layouts this is also the one way to reach the railways involved: with
    // another type of traffic, ferroEnv is not written even when the list is filled.
    if (ferrov.tpTraf == TpcteTipoTrafego::ttMutuo)
        no->AppendChild(v200 ? GerarTrafMut200(ferrov) : GerarTrafMut(ferrov));
    Campo(*no, T::tcxTexto, "#22", "fluxo", 1, 10, 1, ferrov.fluxo, "Fluxo Ferroviário");
    // On layout 2.00 the train, the freight, the railways and the wagons stand directly under
    // ferrov, whatever the traffic. The freight is read from ferrov.vFrete; later layouts take it
    // from ferrov.trafMut.vFrete, so a value in one field does not serve the other layout.
    if (v200) {
        Campo(*no, T::tcxTexto, "#07", "idTrem", 1, 7, 0, ferrov.idTrem, "Identificação do Trem");
        Campo(*no, T::tcxDecimal2, "#08", "vFrete", 1, 15, 0, ferrov.vFrete, "Valor Total do Frete");
        Anexar(*no, GerarFerroEnv(ferrov.ferroEnv));
        Anexar(*no, GerarDetVag(ferrov.detVag));
    }
    return no;
}

// The complete group on layout 2.00 and the start of the later one, as GerarTrafMut adds its
// elements to the node returned here. An element appended here would show up on both layouts.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarTrafMut200(const TFerrov& ferrov) {
    auto no = CreateElement(QStringLiteral("trafMut"));
    Campo(*no, T::tcxTexto, "#04", "respFat", 1, 1, 1, TrafegoMutuoToStr(ferrov.trafMut.respFat),
          "Responsável pelo Faturamento");
    Campo(*no, T::tcxTexto, "#05", "ferrEmi", 1, 1, 1, TrafegoMutuoToStr(ferrov.trafMut.ferrEmi),
          "Ferrovia Emitente do CTe");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarTrafMut(const TFerrov& ferrov) {
    // From layout 3.00 the railways involved travel inside the mutual traffic.
    auto no = GerarTrafMut200(ferrov);
    Campo(*no, T::tcxDecimal2, "#06", "vFrete", 1, 15, 0, ferrov.trafMut.vFrete, "Valor Total do Frete");
    // The key of the originating railway is optional, so the field and the check are called
    // separately instead of through CampoChave, which demands a key.
    const QString chave = ChaveEscrita(ferrov.trafMut.chCTeFerroOrigem);
    Campo(*no, T::tcxTexto, "#07", "chCTeFerroOrigem", 44, 44, 0, chave, "Chave do DFe");
    ConferirChave(chave, "#07", "chCTeFerroOrigem", "Chave do DFe");
    // The list is still taken from ferrov, not from trafMut: the railways are stored in one place
    // for both layouts, and only their position in the XML changes.
    Anexar(*no, GerarFerroEnv(ferrov.ferroEnv));
    return no;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarFerroEnv(const TFerroEnvCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TFerroEnvCollectionItem& ferro = *lista.GetItem(i);
        // A railway without CNPJ and name counts as unfilled and leaves a null entry, even if it
        // has an address. One of the two is enough to write it, and then the name is mandatory.
        if (TrimMc(ferro.CNPJ).isEmpty() && TrimMc(ferro.xNome).isEmpty()) {
            nos.emplace_back();
            continue;
        }
        auto no = CreateElement(QStringLiteral("ferroEnv"));
        no->AppendChild(AddNodeCNPJ(QStringLiteral("#10"), ferro.CNPJ, 1058, true));
        Campo(*no, T::tcxTexto, "#11", "cInt", 1, 10, 0, ferro.cInt, "Código interno da Ferrovia envolvida");
        // The registration is optional, but it is passed with an occurrence of 1 because blanks
        // have already been ruled out. It is checked against the state of the railway's address,
        // as the item is read for no other state.
        if (!TrimMc(ferro.IE).isEmpty()) {
            Campo(*no, T::tcxTexto, "#12", "IE", 2, 14, 1, ferro.IE, "Inscrição Estadual");
            ConferirIE(ferro.IE, ferro.enderFerro.UF, "#12");
        }
        Campo(*no, T::tcxTexto, "#13", "xNome", 2, 60, 1, ferro.xNome, "Razão social ou Nome");
        no->AppendChild(GerarEnderFerro(ferro.enderFerro));
        nos.push_back(std::move(no));
    }
    return nos;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarEnderFerro(const TEnderFerro& ender) {
    // The same national address as the issuer's, without a phone.
    TEnderEmit e;
    // The fields are copied one by one into the address type that the shared writer accepts. A
    // field added to TEnderFerro must be copied here as well, or it will not reach the XML.
    e.xLgr = ender.xLgr;
    e.nro = ender.nro;
    e.xCpl = ender.xCpl;
    e.xBairro = ender.xBairro;
    e.cMun = ender.cMun;
    e.xMun = ender.xMun;
    e.CEP = ender.CEP;
    e.UF = ender.UF;
    auto no = CreateElement(QStringLiteral("enderFerro"));
    GerarCamposEnderecoNacional(*no, e, nullptr);
    return no;
}

// Reached on layout 2.00 alone, through GerarFerrov. The real weight and the weight for the
// freight calculation are mandatory; the capacity and the type of wagon are not.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarDetVag(const TDetVagCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TDetVagCollectionItem& vag = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("detVag"));
        Campo(*no, T::tcxInteiro, "#24", "nVag", 8, 8, 1, vag.nVag, "Identificação do vagão");
        Campo(*no, T::tcxDecimal2, "#25", "cap", 1, 5, 0, vag.cap, "Capacidade em Toneladas");
        Campo(*no, T::tcxTexto, "#26", "tpVag", 3, 3, 0, vag.tpVag, "Tipo de Vagão");
        Campo(*no, T::tcxDecimal2, "#27", "pesoR", 1, 5, 1, vag.pesoR, "Peso Real em Toneladas");
        Campo(*no, T::tcxDecimal2, "#28", "pesoBC", 1, 5, 1, vag.pesoBC,
              "Peso Base de Calculo de Frete em Toneladas");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#23"), QStringLiteral("detVag"), lista.Count(), 990,
                      QStringLiteral("Identificação do vagão"));
    return nos;
}

// ---- pipeline ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarDuto(const TDuto& duto) {
    // One shape for all layouts, as nothing here looks at VersaoDF. The tariff has six decimals,
    // unlike the two of the air tariff. Both dates are mandatory, and their order is not compared
    // here.
    auto no = CreateElement(QStringLiteral("duto"));
    Campo(*no, T::tcxDecimal6, "#02", "vTar", 1, 15, 0, duto.vTar, "Valor da Tarifa");
    Campo(*no, T::tcxData, "#03", "dIni", 10, 10, 1, TMcVariant::DataHora(duto.dIni), "Data inicial");
    Campo(*no, T::tcxData, "#04", "dFim", 10, 10, 1, TMcVariant::DataHora(duto.dFim), "Data final");
    Campo(*no, T::tcxTexto, "#05", "classDuto", 1, 1, 0, classDutoToString(duto.classDuto),
          "Classificação do Dutoviário");
    Campo(*no, T::tcxTexto, "#06", "tpContratacao", 1, 1, 0, tpContratacaoToString(duto.tpContratacao),
          "Tipo de contratação do serviço de transporte (apenas para gasoduto)");
    Campo(*no, T::tcxTexto, "#07", "codPontoEntrada", 2, 20, 0, duto.codPontoEntrada,
          "Código do Ponto de Entrada");
    Campo(*no, T::tcxTexto, "#08", "codPontoSaida", 2, 20, 0, duto.codPontoSaida, "Código do Ponto de Saída");
    Campo(*no, T::tcxTexto, "#09", "nContrato", 2, 20, 0, duto.nContrato, "Número do Contrato de Capacidade");
    return no;
}

// ---- multimodal ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarMultimodal() {
    const TMultimodal& multi = CTe.infCTeNorm.multimodal;
    auto no = CreateElement(QStringLiteral("multimodal"));
    Campo(*no, T::tcxTexto, "#02", "COTM", 1, 255, 1, multi.COTM,
          "Número do Certificado do Operador de Transporte Multimodal");
    Campo(*no, T::tcxTexto, "#03", "indNegociavel", 1, 1, 1, IndNegociavelToStr(multi.indNegociavel),
          "Indicador Negociável");
    // An insurer's name of blanks keeps the insurance: its CNPJ, policy and endorsement are not dropped.
    if (VersaoDF != TVersaoCTe::ve200 && !multi.xSeg.isEmpty())
        no->AppendChild(GerarSegMultimodal(multi));
    return no;
}

// The insurer's data goes in its own infSeg, ahead of the policy and the endorsement.
// GerarMultimodal calls this from later layouts alone; on 2.00 the insurance is written by
// GerarInfCTeNorm.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarSegMultimodal(const TMultimodal& multi) {
    auto no = CreateElement(QStringLiteral("seg"));
    no->AppendChild(GerarInfSeg(multi));
    Campo(*no, T::tcxTexto, "#08", "nApol", 1, 20, 0, multi.nApol, "Número da Apólice");
    Campo(*no, T::tcxTexto, "#09", "nAver", 1, 20, 0, multi.nAver, "Número da Averbação");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfSeg(const TMultimodal& multi) {
    auto no = CreateElement(QStringLiteral("infSeg"));
    // The name is optional for this field, but the caller has already found it non-empty. A name
    // of blanks does get this far and is passed on as stored.
    Campo(*no, T::tcxTexto, "#06", "xSeg", 1, 30, 0, multi.xSeg, "Nome da Seguradora");
    no->AppendChild(AddNodeCNPJ(QStringLiteral("#07"), multi.CNPJ, 1058, true));
    return no;
}

} // namespace cte
