#pragma once
// One item of a note as the building steps pass it: the product with its tax groups. The engine's
// fields hold one such item (the current one, which the editor windows fill); the steps that carry a
// sale's items and an imported note's items to the note rows, and the rows to the document, take and
// give this value instead. Every group has fields of its own, so the whole item with all its groups is
// one value: loading or filling one group never changes another's.
#include "platform/core/Currency.h"

#include <QString>

namespace fiscal {

struct TItemNota {
    // Product.
    QString CPROD, XPROD, CEAN, CEANTRIB, CBARRA, CBARRATRIB, NCM, CEST, CFOP, CBENEF, UCOM, UTRIB;
    QString INFADPROD;
    Currency QCOM, VUNCOM, QTRIB, VDESC, VFRETE, VSEG, VOUTRO, IBPT_FED, IBPT_EST;
    int INDTOT = 0;
    int INDESCALA = 0;
    int ORIG = 0;
    int CSOSN_CST = 0;

    // ICMS (VBC is its base).
    int MODBC = 0, MODBCST = 0, MOTDESICMS = 0, MOTDESICMSST = 0;
    Currency VBC, PREDBC, PICMS, VICMS, PMVAST, PREDBCST, VBCST, PICMSST, VICMSST, VBCFCP, PFCP, VFCP;
    Currency VBCFCPST, PFCPST, VFCPST, VBCSTRET, PST, VICMSSUBSTITUTO, VICMSSTRET, VBCFCPSTRET, PFCPSTRET;
    Currency VFCPSTRET, VBCEFET, PREDBCEFET, PICMSEFET, VICMSEFET, PCREDSN, VCREDICMSSN, VICMSDESON;
    Currency VICMSSTDESON, VICMSOP, PDIF, VICMSDIF, PFCPDIF, VFCPDIF, VFCPEFET, ADREMICMSRET, QBCMONORET;
    Currency VICMSMONORET;

    // ICMS due to the destination state.
    Currency VBCUFDEST, VBCFCPUFDEST, PFCPUFDEST, PICMSUFDEST, PICMSINTER, VFCPUFDEST, VICMSUFDEST;

    // PIS and COFINS, each with its own base, quantity base and rate per unit (the columns VBC, QBCPROD
    // and VALIQPROD of its table).
    int PIS = 0, COFINS = 0, INDSOMAPISST = 0, INDSOMACOFINSST = 0;
    Currency PIS_VBC, PPIS, VPIS, PIS_QBCPROD, PIS_VALIQPROD;
    Currency COFINS_VBC, PCOFINS, VCOFINS, COFINS_QBCPROD, COFINS_VALIQPROD;

    // Fuel (QBCPROD and VALIQPROD are its CIDE's quantity base and rate) and one fuel origin.
    int CPRODANP = 0;
    QString DESCANP, CODIF, UFCONS;
    Currency PGLP, PGNN, PGNI, VPART, QTEMP, QBCPROD, VALIQPROD, VCIDE;
    int INDIMPORT = 0, CUFORIG = 0;
    Currency PORIG;

    // New vehicle.
    int TPOP = 0, CONDVEIC = 0, TPVEIC = 0, ESPVEIC = 0, ANOMOD = 0, ANOFAB = 0, LOTA = 0, TPREST = 0;
    QString CHASSI, CCOR, XCOR, POT, CILIN, VN_PESOL, VN_PESOB, NSERIE, TPCOMB, NMOTOR, CMT, DIST, TPPINT;
    QString VIN, CMOD, CCORDENATRAN;
};

} // namespace fiscal
