// The road modal: the ANTT group (CIOT, toll vouchers, contractors, freight payments), the traction
// vehicle with its owner and drivers, the trailers and the road seals.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlCamposEm.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/DocumentosBR.h"

namespace mdfe {

namespace {

using T = TTipoCampoXml;

// Descriptions used by more than one field; the owner, the ANTT group and the 1.00 root, for
// instance, report the RNTRC with the same words.
const char* const dRNTRC = "Registro Nacional de Transportadores Rodoviários de Carga";
const char* const dCIOT = "Código Identificador da Operação de Transporte";
const char* const dXNome = "Razão social ou Nome";
const char* const dCNPJPg = "CNPJ do responsável pelo pagamento do Vale-Pedágio";
const QString kIsento = QStringLiteral("ISENTO");

} // namespace

// Order under rodo: registration data, traction vehicle, trailers, the 1.00 vouchers, port
// scheduling code, the 3.00 seals. The version decides where the registration data and the
// vouchers hang, so an element may need a place in both branches. The traction vehicle is the one
// group appended without any test.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoRodo() {
    const Trodo& rodo = MDFe.rodo;
    auto no = CreateElement(QStringLiteral("rodo"));
    const TCamposEm c(*this, *no);
    if (!ve300()) {
        // Punctuation is stripped before the length test: "12.345.678" becomes "12345678" and fits
        // the required 8 characters. The field is optional, so an empty registration writes
        // nothing.
        c(T::tcxTexto, "#02", "RNTRC", 8, 8, 0, OnlyNumber(rodo.RNTRC), dRNTRC);
        c(T::tcxTexto, "#03", "CIOT", 12, 12, 0, rodo.CIOT, dCIOT);
    } else {
        // In 3.00 the registration and the CIOT move into infANTT, together with vouchers,
        // contractors and payments. The content is tested first so that a manifest with none of it
        // gets no empty infANTT element.
        const TinfANTT& antt = rodo.infANTT;
        if (!antt.RNTRC.isEmpty() || antt.infCIOT.Count() > 0 || antt.valePed.disp.Count() > 0 ||
            antt.infContratante.Count() > 0 || antt.infPag.Count() > 0)
            no->AppendChild(GerarGrupoInfANTT());
    }
    no->AppendChild(GerarGrupoVeicTracao());
    // The returned vector stays alive for the whole loop, so each node can be moved out of it;
    // after AppendChild the parent holds the node and the vector keeps only empty pointers.
    for (auto& reboque : GerarListaVeicReboque())
        no->AppendChild(std::move(reboque));
    if (!ve300() && temValePed())
        no->AppendChild(GerarGrupoValePed());
    c(T::tcxTexto, "#56", "codAgPorto", 0, 16, 0, rodo.codAgPorto, "Código de Agendamento no Porto");
    if (ve300()) {
        // One lacRodo per seal, each with a single nLacre. Version 1.00 neither writes nor counts
        // these seals.
        for (const auto& lacre : rodo.lacRodo) {
            TMcXmlNode* item = no->AddChild(QStringLiteral("lacRodo"));
            TCamposEm(*this, *item)(T::tcxTexto, "#58", "nLacre", 1, 20, 1, lacre->nLacre,
                                    "Número dos Lacres");
        }
        conferirOcorrencias(rodo.lacRodo.Count(), 990, "#57", "lacRodo");
    }
    return no;
}

// Either version looks at both places of the vouchers before writing the group of its own.
bool TMDFeXmlWriter::temValePed() const {
    // The combination category counts as content by itself, so a manifest with a category set and
    // no voucher still answers yes. Only a category of tcNenhum with both voucher lists empty
    // answers no.
    const Trodo& rodo = MDFe.rodo;
    return rodo.valePed.disp.Count() > 0 || rodo.infANTT.valePed.disp.Count() > 0 ||
           rodo.infANTT.valePed.categCombVeic != TcategCombVeic::tcNenhum;
}

// Fixed order: RNTRC, CIOT list, vouchers, contractors, payments. The list methods build detached
// nodes and check their own limits; this method only attaches them, so the order of the loops is
// the order in the XML.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfANTT() {
    const TinfANTT& antt = MDFe.rodo.infANTT;
    auto no = CreateElement(QStringLiteral("infANTT"));
    TCamposEm(*this, *no)(T::tcxTexto, "#02", "RNTRC", 8, 8, 0, OnlyNumber(antt.RNTRC), dRNTRC);
    for (auto& ciot : GerarListaInfCIOT())
        no->AppendChild(std::move(ciot));
    if (temValePed())
        no->AppendChild(GerarGrupoValePed());
    for (auto& contratante : GerarListaInfContratante())
        no->AppendChild(std::move(contratante));
    for (auto& pag : GerarListaInfPag())
        no->AppendChild(std::move(pag));
    return no;
}

TMDFeXmlWriter::TNos TMDFeXmlWriter::GerarListaInfCIOT() {
    const TinfCIOTCollection& lista = MDFe.rodo.infANTT.infCIOT;
    TNos nos;
    for (const auto& ciot : lista) {
        auto no = CreateElement(QStringLiteral("infCIOT"));
        // The CIOT itself is optional, but the CNPJ or CPF that follows is requested for every
        // entry, so an entry without a code still writes its group.
        TCamposEm(*this, *no)(T::tcxTexto, "#05", "CIOT", 12, 12, 0, ciot->CIOT, dCIOT);
        no->AppendChild(
            AddNodeCNPJCPF(QStringLiteral("#06"), QStringLiteral("#07"), ciot->CNPJCPF, true, true));
        nos.push_back(std::move(no));
    }
    conferirOcorrencias(lista.Count(), 990, "#04", "infCIOT");
    return nos;
}

// The two versions share the element names but not the source. Version 1.00 reads rodo.valePed and
// leaves early; 3.00 reads infANTT.valePed and adds the value and type of each voucher and the
// vehicle combination category.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoValePed() {
    auto no = CreateElement(QStringLiteral("valePed"));
    if (!ve300()) {
        const TdispCollection& lista = MDFe.rodo.valePed.disp;
        for (const auto& disp : lista) {
            TMcXmlNode* item = no->AddChild(QStringLiteral("disp"));
            const TCamposEm c(*this, *item);
            c(T::tcxTexto, "#25", "CNPJForn", 14, 14, 1, disp->CNPJForn,
              "CNPJ da empresa fornecedora do Vale-Pedágio");
            c(T::tcxTexto, "#26", "CNPJPg", 14, 14, 0, disp->CNPJPg, dCNPJPg);
            c(T::tcxTexto, "#27", "nCompra", 1, 20, 0, disp->nCompra, "Número do comprovante de compra");
        }
        conferirOcorrencias(lista.Count(), 990, "#24", "disp");
        return no;
    }
    const TvalePed& vale = MDFe.rodo.infANTT.valePed;
    for (const auto& disp : vale.disp) {
        TMcXmlNode* item = no->AddChild(QStringLiteral("disp"));
        const TCamposEm c(*this, *item);
        c(T::tcxTexto, "#25", "CNPJForn", 14, 14, 1, disp->CNPJForn,
          "CNPJ da empresa fornecedora do Vale-Pedágio");
        // One field holds the payer's CNPJ or CPF, told apart by length alone as an event's author is:
        // 14 characters (letters kept) are a CNPJ, any other length goes to CPFPg and its check.
        if (util::DocumentoEscritoComoCNPJ(disp->CNPJPg))
            c(T::tcxTexto, "#26", "CNPJPg", 14, 14, 0, disp->CNPJPg, dCNPJPg);
        else
            c(T::tcxTexto, "#26", "CPFPg", 11, 11, 0, disp->CNPJPg, dCNPJPg);
        c(T::tcxTexto, "#27", "nCompra", 1, 20, 0, disp->nCompra, "Número do comprovante de compra");
        // Mandatory in 3.00, so a voucher with value 0 still states it; the purchase number and
        // the type around it are optional.
        c(T::tcxDecimal2, "#28", "vValePed", 1, 15, 1, disp->vValePed, "Valor do Vale-Pedagio");
        c(T::tcxTexto, "#29", "tpValePed", 2, 2, 0, TpValePedToStr(disp->tpValePed), "Tipo de Vale Pedágio");
    }
    conferirOcorrencias(vale.disp.Count(), 990, "#24", "disp");
    // Belongs to the whole group and not to a voucher, so it is written once, on valePed itself,
    // after the last disp.
    TCamposEm(*this, *no)(T::tcxTexto, "#30", "categCombVeic", 2, 2, 0,
                          CategCombVeicToStr(vale.categCombVeic), "Categoria de Combinação Veicular");
    return no;
}

// Shared by contractors and payments so that both identify a person in the same way. The foreign
// id takes precedence: when it is held together with a CNPJ or CPF, only idEstrangeiro is written.
void TMDFeXmlWriter::GerarIdentificacao(TMcXmlNode& pai, const QString& idEstrangeiro,
                                        const QString& CNPJCPF) {
    if (!idEstrangeiro.isEmpty())
        TCamposEm(*this, pai)(T::tcxTexto, "#", "idEstrangeiro", 2, 20, 0, idEstrangeiro,
                              "Identificação do Estrangeiro");
    else
        pai.AppendChild(AddNodeCNPJCPF(QStringLiteral("#"), QStringLiteral("#"), CNPJCPF, true, true));
}

TMDFeXmlWriter::TNos TMDFeXmlWriter::GerarListaInfContratante() {
    const TinfContratanteCollection& lista = MDFe.rodo.infANTT.infContratante;
    TNos nos;
    for (const auto& contratante : lista) {
        auto no = CreateElement(QStringLiteral("infContratante"));
        TCamposEm(*this, *no)(T::tcxTexto, "#16", "xNome", 2, 60, 0, contratante->xNome, dXNome);
        GerarIdentificacao(*no, contratante->idEstrangeiro, contratante->CNPJCPF);
        const TinfContrato& contrato = contratante->infContrato;
        // Number and global value must both be present. A contract "A-15" with value 0 writes no
        // infContrato and raises no alert, and neither does a value without a number.
        if (!contrato.NroContrato.isEmpty() && contrato.vContratoGlobal != 0) {
            TMcXmlNode* inf = no->AddChild(QStringLiteral("infContrato"));
            const TCamposEm c(*this, *inf);
            c(T::tcxTexto, "#", "NroContrato", 2, 20, 1, contrato.NroContrato,
              "Numero do Contrato do Transportador");
            c(T::tcxDecimal2, "#", "vContratoGlobal", 1, 15, 1, contrato.vContratoGlobal,
              "Valor Global do Contrato");
        }
        nos.push_back(std::move(no));
    }
    conferirOcorrencias(lista.Count(), 990, "#15", "infContratante");
    return nos;
}

// Each payment is a group of its own: payer, components, contract values, installments, bank data.
// The limits on components and installments apply per payment, and the one on infPag to the whole
// list.
TMDFeXmlWriter::TNos TMDFeXmlWriter::GerarListaInfPag() {
    const TinfPagCollection& lista = MDFe.rodo.infANTT.infPag;
    TNos nos;
    for (const auto& pag : lista) {
        auto no = CreateElement(QStringLiteral("infPag"));
        const TCamposEm c(*this, *no);
        c(T::tcxTexto, "#", "xNome", 2, 60, 0, pag->xNome, dXNome);
        GerarIdentificacao(*no, pag->idEstrangeiro, pag->CNPJCPF);

        for (const auto& comp : pag->Comp) {
            TMcXmlNode* item = no->AddChild(QStringLiteral("Comp"));
            const TCamposEm ci(*this, *item);
            // Type and value are mandatory for each component; the free description is optional
            // for every type, and nothing here demands it for a particular one.
            ci(T::tcxTexto, "#", "tpComp", 2, 2, 1, TCompToStr(comp->tpComp),
               "Tipo de Componente de Pagamento do Frete");
            ci(T::tcxDecimal2, "#", "vComp", 1, 15, 1, comp->vComp,
               "Valor do Componente de Pagamento do Frete");
            ci(T::tcxTexto, "#", "xComp", 2, 60, 0, comp->xComp,
               "Descrição do Componente de Pagamento do Frete (Outros)");
        }
        conferirOcorrencias(pag->Comp.Count(), 990, "#15", "Comp");

        // Taken from the manifest as held; it is not computed from the components above nor
        // compared with their sum.
        c(T::tcxDecimal2, "#", "vContrato", 1, 15, 1, pag->vContrato, "Valor do Contrato");
        c(T::tcxTexto, "#", "indAltoDesemp", 1, 1, 0, IndAltoDesempToStr(pag->indAltoDesemp));
        c(T::tcxTexto, "#", "indPag", 1, 1, 1, IndPagToStr(pag->indPag), "Indicador da forma de pagamento");
        c(T::tcxDecimal2, "#", "vAdiant", 1, 15, 0, pag->vAdiant, "Valor do Adiantamento");
        // Written only for a "yes", as a literal 1. Any other state leaves the element out, so no
        // "0" is ever produced.
        if (pag->indAntecipaAdiant == TIndicador::tiSim)
            c(T::tcxTexto, "#", "indAntecipaAdiant", 1, 1, 1, QStringLiteral("1"));

        // Installments go out only for a payment on term. Entries left in infPrazo under another
        // payment form are neither written nor counted.
        if (pag->indPag == TIndPag::ipPrazo) {
            for (const auto& prazo : pag->infPrazo) {
                TMcXmlNode* item = no->AddChild(QStringLiteral("infPrazo"));
                const TCamposEm ci(*this, *item);
                // Installment numbers have exactly three characters: 1 becomes "001" and 12
                // becomes "012". Padding does not shorten, so 1000 stays at four characters and
                // exceeds the field's limit.
                ci(T::tcxTexto, "#", "nParcela", 3, 3, 1,
                   QString::number(prazo->nParcela).rightJustified(3, u'0'), "Numero da Parcela");
                ci(T::tcxData, "#", "dVenc", 10, 10, 1, TMcVariant::DataHora(prazo->dVenc),
                   "Data de vencimento");
                ci(T::tcxDecimal2, "#", "vParcela", 1, 15, 1, prazo->vParcela, "Valor da Parcela");
            }
            conferirOcorrencias(pag->infPrazo.Count(), 990, "#15", "infPrazo");
        }

        c(T::tcxTexto, "#", "tpAntecip", 1, 1, 0, TpAntecipToStr(pag->tpAntecip),
          "Tipo de Permissão de Antecipação das parcelas");
        // Appended for every payment, even with no bank data held; in that case the bank and
        // agency branch runs.
        no->AppendChild(GerarGrupoInfBanc(pag->infBanc));
        nos.push_back(std::move(no));
    }
    conferirOcorrencias(lista.Count(), 990, "#15", "infPag");
    return nos;
}

// Exactly one choice: PIX, else the payment institution, else bank and agency (empty ones alerted).
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfBanc(const TinfBanc& banco) {
    auto no = CreateElement(QStringLiteral("infBanc"));
    const TCamposEm c(*this, *no);
    // The order of the tests is the order of precedence: with a PIX key and a bank account both
    // held, only the key is written and the account is dropped without an alert.
    if (!banco.PIX.isEmpty()) {
        c(T::tcxTexto, "#", "PIX", 2, 60, 1, banco.PIX, "Chave PIX");
    } else if (!banco.CNPJIPEF.isEmpty()) {
        c(T::tcxTexto, "#", "CNPJIPEF", 14, 14, 1, banco.CNPJIPEF,
          "CNPJ da Instituição de pagamento Eletrônico do Frete");
    } else {
        c(T::tcxTexto, "#", "codBanco", 3, 5, 1, banco.codBanco, "Código do Banco");
        c(T::tcxTexto, "#", "codAgencia", 1, 10, 1, banco.codAgencia, "Código da Agência");
    }
    return no;
}

void TMDFeXmlWriter::GerarCampoUFVeiculo(const TCamposEm& c, const QString& UF) {
    c(T::tcxTexto, "#23", "UF", 2, 2, 0, UF, "Código IBGE da UF");
    // The field is optional for a vehicle, so an empty UF is accepted; without the emptiness test
    // every vehicle lacking one would be put to the abbreviation check.
    if (!UF.isEmpty() && !ValidarSiglaUF(UF))
        alertaInvalido("#23", "UF", "Sigla da UF");
}

// The fields are written through one writer on the vehicle node, and the owner and driver groups
// are appended between calls. Bodywork, wheel type and UF therefore follow the drivers, as the
// layout wants, and must not be gathered with the fields at the top.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoVeicTracao() {
    const TveicTracao& v = MDFe.rodo.veicTracao;
    auto no = CreateElement(QStringLiteral("veicTracao"));
    const TCamposEm c(*this, *no);
    c(T::tcxTexto, "#10", "cInt", 1, 10, 0, v.cInt, "Código interno do veículo");
    c(T::tcxTexto, "#11", "placa", 7, 7, 1, v.placa, "Placa do Veículo");
    c(T::tcxTexto, "#12", "RENAVAM", 9, 11, 0, v.RENAVAM, "RENAVAM");
    c(T::tcxInteiro, "#13", "tara", 1, 6, 1, v.tara, "Tara em KG");
    // Optional here, so a capacity of 0 is left out, while the tare above is mandatory and is
    // stated even when 0.
    c(T::tcxInteiro, "#14", "capKG", 1, 6, 0, v.capKG, "Capacidade em KG");
    c(T::tcxInteiro, "#15", "capM3", 1, 3, 0, v.capM3, "Capacidade em m3");
    no->AppendChild(GerarGrupoProp(v.prop));
    // Name and CPF are both mandatory per driver. Up to 10 drivers are allowed; more are still
    // written and left to the count check.
    for (const auto& condutor : v.condutor) {
        TMcXmlNode* item = no->AddChild(QStringLiteral("condutor"));
        const TCamposEm ci(*this, *item);
        ci(T::tcxTexto, "#19", "xNome", 2, 60, 1, condutor->xNome, dXNome);
        ci(T::tcxTexto, "#20", "CPF", 11, 11, 1, condutor->CPF, "CPF");
    }
    conferirOcorrencias(v.condutor.Count(), 10, "#18", "condutor");
    c(T::tcxTexto, "#21", "tpRod", 2, 2, 1, TpRodToStr(v.tpRod), "Tipo de Rodado");
    c(T::tcxTexto, "#22", "tpCar", 2, 2, 1, TpCarToStr(v.tpCar), "Tipo de Carroceria");
    GerarCampoUFVeiculo(c, v.UF);
    return no;
}

// Similar to the traction vehicle but without drivers or wheel type, and with ids of its own for
// the alerts. A field added to one vehicle kind has to be added to the other by hand. At most 3
// trailers are allowed.
TMDFeXmlWriter::TNos TMDFeXmlWriter::GerarListaVeicReboque() {
    const TveicReboqueCollection& lista = MDFe.rodo.veicReboque;
    TNos nos;
    for (const auto& v : lista) {
        auto no = CreateElement(QStringLiteral("veicReboque"));
        const TCamposEm c(*this, *no);
        c(T::tcxTexto, "#16", "cInt", 1, 10, 0, v->cInt, "Código interno do veículo");
        c(T::tcxTexto, "#17", "placa", 7, 7, 1, v->placa, "Placa do Veículo");
        c(T::tcxTexto, "#18", "RENAVAM", 9, 11, 0, v->RENAVAM, "RENAVAM");
        c(T::tcxInteiro, "#19", "tara", 1, 6, 1, v->tara, "Tara em KG");
        // A trailer always states its capacity, 0 included.
        c(T::tcxInteiro, "#20", "capKG", 1, 6, 1, v->capKG, "Capacidade em KG");
        c(T::tcxInteiro, "#21", "capM3", 1, 3, 0, v->capM3, "Capacidade em m3");
        no->AppendChild(GerarGrupoProp(v->prop));
        c(T::tcxTexto, "#22", "tpCar", 2, 2, 1, TpCarToStr(v->tpCar), "Tipo de Carroceria");
        GerarCampoUFVeiculo(c, v->UF);
        nos.push_back(std::move(no));
    }
    conferirOcorrencias(lista.Count(), 3, "#15", "veicReboque");
    return nos;
}

TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoProp(const Tprop& prop) {
    // Document, RNTRC and name decide whether there is an owner at all. A UF, state registration
    // or owner type alone yields null, and both vehicle methods pass that result directly to
    // AppendChild, so they rely on it accepting null.
    if (prop.CNPJCPF.isEmpty() && prop.RNTRC.isEmpty() && prop.xNome.isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("prop"));
    const TCamposEm c(*this, *no);
    no->AppendChild(AddNodeCNPJCPF(QStringLiteral("#"), QStringLiteral("#"), prop.CNPJCPF, true, true));
    c(T::tcxTexto, "#", "RNTRC", 8, 8, 1, OnlyNumber(prop.RNTRC), dRNTRC);
    c(T::tcxTexto, "#", "xNome", 2, 60, 1, prop.xNome, dXNome);
    // "ISENTO" is a registration of its own; any other is written as its digits.
    if (prop.IE.isEmpty()) {
        // The minimum length of 0 lets an empty registration through in a mandatory field; the
        // other branch asks for at least 2 characters. The validity check is also skipped, since
        // it sits in that other branch.
        c(T::tcxTexto, "#15", "IE", 0, 14, 1, QString());
    } else {
        // The comparison is exact and case-sensitive. "isento" does not match and is reduced to
        // its digits, which leaves nothing, so the minimum of 2 is not met.
        if (prop.IE == kIsento)
            c(T::tcxTexto, "#15", "IE", 0, 14, 1, prop.IE, "Inscrição Estadual");
        else
            c(T::tcxTexto, "#15", "IE", 2, 14, 1, OnlyNumber(prop.IE), "Inscrição Estadual");
        // Checked on the registration as held, not on the digits written above, and against the
        // owner's UF, whose rules apply. The option is off by default, so normally no alert comes
        // from here.
        if (GetOptions().ValidarInscricaoEstadual && !IEEhValida(prop.IE, prop.UF))
            alertaInvalido("#15", "IE", "Inscrição Estadual");
    }
    c(T::tcxTexto, "#16", "UF", 2, 2, 1, prop.UF, "Código IBGE da UF");
    // Unlike the vehicle's UF, the owner's is mandatory, so there is no exemption for an empty one
    // before the check.
    if (!ValidarSiglaUF(prop.UF))
        alertaInvalido("#16", "UF", "Sigla da UF");
    c(T::tcxTexto, "#", "tpProp", 1, 1, 1, TpPropToStr(prop.tpProp), "Tipo de Proprietário");
    return no;
}

} // namespace mdfe
