#pragma once
// What the ICMS group of each CSOSN/CST carries of the item's ICMS row. The document build writes these
// fields and no other, the note's totals add only what the items write, and an item whose code changes
// keeps no value its new group leaves out: one table for the three.
#include <cstdint>
#include <optional>
#include <vector>

namespace fiscal {

struct TItemNota;

namespace icms {

// The fields of a group, by their layout tags.
enum : uint32_t {
    kModBC = 1u << 0,
    kVBC = 1u << 1,
    kPRedBC = 1u << 2,
    kPICMS = 1u << 3,
    kVICMS = 1u << 4,
    kST = 1u << 5,        // modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST
    kFCP = 1u << 6,       // vBCFCP, pFCP, vFCP
    kFCPST = 1u << 7,     // vBCFCPST, pFCPST, vFCPST
    kDeson = 1u << 8,     // vICMSDeson, motDesICMS
    kSTDeson = 1u << 9,   // vICMSSTDeson, motDesICMSST
    kRet = 1u << 10,      // vBCSTRet, pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet
    kEfet = 1u << 11,     // vBCEfet, pRedBCEfet, pICMSEfet, vICMSEfet
    kCredSN = 1u << 12,   // pCredSN, vCredICMSSN
    kDif = 1u << 13,      // vICMSOp, pDif, vICMSDif, pFCPDif, vFCPDif, vFCPEfet
    kMono = 1u << 14,     // qBCMonoRet, adRemICMSRet, vICMSMonoRet
    kPFCPVFCP = 1u << 15, // pFCP and vFCP only (CST 00)
};

// The fields the group of a CSOSN_CST carries; none for a code that has no group.
std::optional<uint32_t> Campos(int codigo);

// The codes whose group carries any of the fields, in the table's order.
std::vector<int> Codigos(uint32_t campos);

// Clears the item's ICMS fields that the group of the code does not carry (all of them for a code without
// a group); true when one held a value.
bool LimparForaDoGrupo(TItemNota& item, int codigo);

} // namespace icms
} // namespace fiscal
