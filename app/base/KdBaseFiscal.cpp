// Tax-code and scale-model helpers of the base object.
#include "app/base/KdBase.h"

namespace {

// One lookup per call: the first matching pair wins and its result is not looked up again in the
// same table. A code outside the table comes back unchanged, so each table lists just the codes it
// moves.
int trocar(int c, std::initializer_list<std::pair<int, int>> tabela) {
    for (const auto& [de, para] : tabela)
        if (c == de)
            return para;
    return c;
}

// Position is meaning here: "Toledo" is 2 and "Siciliano" is 36. Inserting or reordering names
// would shift the ordinals after them, while a name added at the end also widens the range
// ConverterModeloBalanca accepts.
const QStringList kModelosBalanca = {u"Nenhum"_qs,
                                     u"Filizola"_qs,
                                     u"Toledo"_qs,
                                     u"Toledo2090"_qs,
                                     u"Toledo2180"_qs,
                                     u"Urano"_qs,
                                     u"LucasTec"_qs,
                                     u"Magna"_qs,
                                     u"Digitron"_qs,
                                     u"Magellan"_qs,
                                     u"UranoPOP"_qs,
                                     u"Lider"_qs,
                                     u"Rinnert"_qs,
                                     u"Muller"_qs,
                                     u"Saturno"_qs,
                                     u"AFTS"_qs,
                                     u"Generica"_qs,
                                     u"Libratek"_qs,
                                     u"Micheletti"_qs,
                                     u"Alfa"_qs,
                                     u"Toledo9091_8530_8540"_qs,
                                     u"WeightechWT1000"_qs,
                                     u"MarelCG62XL"_qs,
                                     u"WeightechWT3000_ABS"_qs,
                                     u"Toledo2090N"_qs,
                                     u"ToledoBCS21"_qs,
                                     u"Precision"_qs,
                                     u"Digitron_UL"_qs,
                                     u"LibratekWT3000IR"_qs,
                                     u"ToledoTi420"_qs,
                                     u"WeightechWT27R_ETH"_qs,
                                     u"Capital"_qs,
                                     u"Marte"_qs,
                                     u"LenkeLK2500"_qs,
                                     u"WeighTRUTest"_qs,
                                     u"UranoUDC"_qs,
                                     u"Siciliano"_qs};

} // namespace

// The CFOP is settled in three passes (special codes, direction, destination), each working on the
// result of the one before, and the CST is then chosen from the final CFOP. Example with CRT 1:
// 5910 with CST 103 becomes 5102, tipoNF 0 turns it into 1102, destino 1 leaves it there, and the
// CST ends as 102. With destino 2 the same input ends as 2102 and 102.
void TKdBase::AjustarCFOPCST(const TConfigCFOP& config, int cfop, int cst, int destino, int tipoNF,
                             int modelo, int& novoCFOP, int& novoCST) {
    // Both outputs are filled on this path too, so the caller can use them without knowing whether
    // the adjustment is on.
    if (!config.CFOP_CST_Auto) {
        novoCFOP = cfop;
        novoCST = cst;
        return;
    }
    // The incoming CST influences the CFOP just for 5910 and 6910, so it must still be unchanged
    // when they are tested. The direction tables do not undo each other: 5101 becomes 1102 with
    // tipoNF 0, but 1102 becomes 5102 otherwise. Any destino other than 1 takes the second
    // destination table.
    int c = cfop;
    int s = cst;
    // Special CFOPs.
    if (c == 5910)
        c = s == 103 ? 5102 : s == 500 ? 5405 : c;
    else if (c == 6910)
        c = s == 103 ? 6102 : s == 500 ? 6404 : c;
    else
        c = trocar(c, {{5401, 5405}, {5403, 5405}, {5655, 5656}, {6401, 6404}, {6403, 6404}, {6655, 6656}});
    // Direction.
    if (tipoNF == 0)
        c = trocar(c, {{5101, 1102}, {5102, 1102}, {5405, 1403}, {6101, 2102}, {6102, 2102}, {6404, 2403}});
    else
        c = trocar(c, {{1102, 5102}, {1403, 5405}, {5505, 5405}, {2102, 6102}, {2403, 6404}});
    // Destination.
    if (destino == 1)
        c = trocar(c, {{2102, 1102},
                       {2403, 1403},
                       {6101, 5101},
                       {6102, 5102},
                       {6124, 5124},
                       {6404, 5405},
                       {6553, 5553},
                       {6656, 5656},
                       {6902, 5902}});
    else
        c = trocar(c, {{1102, 2102},
                       {1403, 2403},
                       {5101, 6101},
                       {5102, 6102},
                       {5124, 6124},
                       {5405, 6404},
                       {5553, 6553},
                       {5656, 6656},
                       {5902, 6902}});
    const bool simples = config.CRT_Emissor == 1 || config.CRT_Emissor == 4;
    if (simples) {
        // For the listed codes the CST is imposed, whatever the caller passed. This has to follow
        // the destination pass, because it looks at the final code; other codes keep their CST for
        // the checks below.
        switch (c) {
        case 1102:
        case 1403:
        case 2102:
        case 2403:
        case 5902:
        case 6902:
            s = 102;
            break;
        case 5101:
        case 5102:
        case 6101:
        case 6102:
            s = 103;
            break;
        case 5405:
        case 5656:
        case 6404:
            s = 500;
            break;
        default:
            break;
        }
    }
    // 5655 and 6655 were already turned into 5656 and 6656 by the first pass, so these two codes
    // are enough to test.
    const bool combustivel = c == 5656 || c == 6656;
    if (simples) {
        // Model 55 replaces even the 500 that the switch gave 5656. For a model other than 55 and
        // 65, 5656 keeps that 500 and 6656 keeps the CST it came with.
        if (combustivel)
            s = modelo == 55 ? 61 : modelo == 65 ? 500 : s;
        else if (s < 101)
            s = 103;
    } else {
        // Outside that regime a CST above 100 falls to 0, so 102 becomes 0 while 60 stays 60.
        if (combustivel)
            s = 61;
        else if (s > 100)
            s = 0;
    }
    novoCFOP = c;
    novoCST = s;
}

void TKdBase::AjustarCFOPCST(int cfop, int cst, int destino, int tipoNF, int modelo, int& novoCFOP,
                             int& novoCST) const {
    // The hook is called on every adjustment, so nothing is cached here. Without a hook the
    // default settings have CFOP_CST_Auto off, which takes the early return.
    AjustarCFOPCST(m_configCFOP ? m_configCFOP() : TConfigCFOP{}, cfop, cst, destino, tipoNF, modelo,
                   novoCFOP, novoCST);
}

int TKdBase::DefinirIndIEDest(const QString& cnpj, const QString& cpf, const QString& ie, const QString& uf) {
    int codigo = 0;
    if (!cnpj.isEmpty())
        codigo = ValidarIE(ie, uf, false) ? 1 : 2;
    // Tested second on purpose of order: when both documents are filled, the CPF result replaces
    // the CNPJ one. With an IE that fails validation, a CNPJ alone gives 2 and a CPF gives 9.
    if (!cpf.isEmpty())
        codigo = ValidarIE(ie, uf, false) ? 1 : 9;
    return codigo;
}

QStringList TKdBase::ListarModelosBalanca() {
    return kModelosBalanca;
}

int TKdBase::ConverterModeloBalanca(int indice) {
    // The upper bound comes from the name list, so the list and the accepted ordinals cannot drift
    // apart.
    if (indice < 0 || indice >= kModelosBalanca.size())
        throw Exception(QStringLiteral("Modelo de balança não reconhecido."));
    return indice;
}
