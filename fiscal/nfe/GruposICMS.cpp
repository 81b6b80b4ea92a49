// The ICMS situations of the note's items and the fields each one's group carries.
#include "fiscal/nfe/GruposICMS.h"

#include "fiscal/nfe/ItemNota.h"

#include <initializer_list>

namespace fiscal::icms {

namespace {

// One table maps each CSOSN/CST code to a bit mask of the field groups it carries, and the
// functions below work from it. Campos goes from a code to its mask, Codigos goes from fields back
// to codes, and LimparForaDoGrupo takes the mask from Campos to zero whatever an item holds
// outside it. Nothing is kept between calls.
struct TSituacao {
    int codigo;
    uint32_t campos;
};

constexpr uint32_t kPropria = kModBC | kVBC | kPICMS | kVICMS;
// Rows are not in numeric order (201 follows 400), so lookups scan. Each code appears once, since
// Campos stops at the first match. A mask of 0, as for 40, still means a known code, unlike the
// nullopt of an absent one.
constexpr TSituacao kSituacoes[] = {
    {0, kPropria | kPFCPVFCP},
    {10, kPropria | kST | kFCP | kFCPST | kSTDeson},
    {20, kPropria | kPRedBC | kFCP},
    {30, kST | kFCPST | kDeson},
    {40, 0},
    {41, 0},
    {50, 0},
    {51, kPropria | kPRedBC | kFCP | kDif},
    {60, kRet | kEfet},
    {61, kMono},
    {70, kPropria | kPRedBC | kST | kFCP | kFCPST | kDeson | kSTDeson},
    {90, kPropria | kPRedBC | kST | kFCP | kFCPST | kDeson | kSTDeson},
    {101, kCredSN},
    {102, 0},
    {103, 0},
    {300, 0},
    {400, 0},
    {201, kST | kFCPST | kCredSN},
    {202, kST | kFCPST},
    {203, kST | kFCPST},
    {500, kRet | kEfet},
    {900, kPropria | kPRedBC | kST | kFCPST | kCredSN},
};

} // namespace

std::optional<uint32_t> Campos(int codigo) {
    for (const TSituacao& s : kSituacoes)
        if (s.codigo == codigo)
            return s.campos;
    return std::nullopt;
}

// One shared bit is enough: kDeson | kDif gives 30, 51, 70, 90, and a mask of 0 gives an empty
// list.
std::vector<int> Codigos(uint32_t campos) {
    std::vector<int> r;
    for (const TSituacao& s : kSituacoes)
        if (s.campos & campos)
            r.push_back(s.codigo);
    return r;
}

bool LimparForaDoGrupo(TItemNota& i, int codigo) {
    const uint32_t leva = Campos(codigo).value_or(0);
    bool limpou = false;
    auto limpar = [&](uint32_t campos, std::initializer_list<Currency*> valores,
                      std::initializer_list<int*> codigos = {}) {
        if (leva & campos)
            return;
        for (Currency* v : valores) {
            // Tested before the reset below, which would otherwise hide that a value was there.
            limpou = limpou || *v != Currency();
            *v = Currency();
        }
        for (int* c : codigos) {
            limpou = limpou || *c != 0;
            *c = 0;
        }
    };
    limpar(kModBC, {}, {&i.MODBC});
    limpar(kVBC, {&i.VBC});
    limpar(kPRedBC, {&i.PREDBC});
    limpar(kPICMS, {&i.PICMS});
    limpar(kVICMS, {&i.VICMS});
    limpar(kST, {&i.PMVAST, &i.PREDBCST, &i.VBCST, &i.PICMSST, &i.VICMSST}, {&i.MODBCST});
    limpar(kFCP, {&i.VBCFCP});
    // Either flag keeps these two: code 0 has kPFCPVFCP without kFCP, so VBCFCP is cleared above
    // while PFCP and VFCP stay.
    limpar(kFCP | kPFCPVFCP, {&i.PFCP, &i.VFCP});
    limpar(kFCPST, {&i.VBCFCPST, &i.PFCPST, &i.VFCPST});
    limpar(kDeson, {&i.VICMSDESON}, {&i.MOTDESICMS});
    limpar(kSTDeson, {&i.VICMSSTDESON}, {&i.MOTDESICMSST});
    limpar(kRet, {&i.VBCSTRET, &i.PST, &i.VICMSSUBSTITUTO, &i.VICMSSTRET, &i.VBCFCPSTRET, &i.PFCPSTRET,
                  &i.VFCPSTRET});
    limpar(kEfet, {&i.VBCEFET, &i.PREDBCEFET, &i.PICMSEFET, &i.VICMSEFET});
    limpar(kCredSN, {&i.PCREDSN, &i.VCREDICMSSN});
    limpar(kDif, {&i.VICMSOP, &i.PDIF, &i.VICMSDIF, &i.PFCPDIF, &i.VFCPDIF, &i.VFCPEFET});
    limpar(kMono, {&i.QBCMONORET, &i.ADREMICMSRET, &i.VICMSMONORET});
    return limpou;
}

} // namespace fiscal::icms
