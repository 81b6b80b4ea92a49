/*
 * Turns the enumerations of the device layer into their identifiers as text, which the serial
 * setters use in trace lines. The switches have no default branch, so a compiler can warn when a
 * new enumerator lacks a name; a number outside the enumeration gives an empty text.
 */
#include "devices/ports/McDeviceTipos.h"

QString NomeDeviceType(TMcDeviceType t) {
    switch (t) {
    case TMcDeviceType::dtNenhum:
        return QStringLiteral("dtNenhum");
    case TMcDeviceType::dtFile:
        return QStringLiteral("dtFile");
    case TMcDeviceType::dtSerial:
        return QStringLiteral("dtSerial");
    case TMcDeviceType::dtParallel:
        return QStringLiteral("dtParallel");
    case TMcDeviceType::dtTCP:
        return QStringLiteral("dtTCP");
    case TMcDeviceType::dtRawPrinter:
        return QStringLiteral("dtRawPrinter");
    case TMcDeviceType::dtHook:
        return QStringLiteral("dtHook");
    case TMcDeviceType::dtUSB:
        return QStringLiteral("dtUSB");
    case TMcDeviceType::dtBlueTooth:
        return QStringLiteral("dtBlueTooth");
    }
    return {};
}

// Gives the identifier and not the stored letter: setting even parity is traced as pEven while the
// device keeps E.
QString NomeSerialParity(TMcSerialParity p) {
    switch (p) {
    case TMcSerialParity::pNone:
        return QStringLiteral("pNone");
    case TMcSerialParity::pOdd:
        return QStringLiteral("pOdd");
    case TMcSerialParity::pEven:
        return QStringLiteral("pEven");
    case TMcSerialParity::pMark:
        return QStringLiteral("pMark");
    case TMcSerialParity::pSpace:
        return QStringLiteral("pSpace");
    }
    return {};
}

// SetStop traces the name before it checks the value, so s1eMeio can appear in a log although it
// is then refused.
QString NomeSerialStop(TMcSerialStop s) {
    switch (s) {
    case TMcSerialStop::s1:
        return QStringLiteral("s1");
    case TMcSerialStop::s1eMeio:
        return QStringLiteral("s1eMeio");
    case TMcSerialStop::s2:
        return QStringLiteral("s2");
    }
    return {};
}

// These names differ from the settings text: ParametrosSerial writes RTS/CTS where this gives
// hsRTS_CTS.
QString NomeHandShake(TMcHandShake h) {
    switch (h) {
    case TMcHandShake::hsNenhum:
        return QStringLiteral("hsNenhum");
    case TMcHandShake::hsXON_XOFF:
        return QStringLiteral("hsXON_XOFF");
    case TMcHandShake::hsRTS_CTS:
        return QStringLiteral("hsRTS_CTS");
    case TMcHandShake::hsDTR_DSR:
        return QStringLiteral("hsDTR_DSR");
    }
    return {};
}
