/*
 * Holds the vocabulary shared by the device and its transports: kinds of device, serial settings
 * and callback signatures.
 */
#pragma once
// Enumerations and hook types of the device component and its transports.
#include <QByteArray>
#include <QString>

#include <functional>

// The numbers are stored and compared.
enum class TMcDeviceType {
    // The numbers follow from position, dtTCP being 4, so new kinds belong at the end.
    dtNenhum = 0,
    dtFile,
    dtSerial,
    dtParallel,
    dtTCP,
    dtRawPrinter,
    dtHook,
    dtUSB,
    dtBlueTooth
};
// SetParity uses the position as an index into its letters; reordering needs the same change
// there.
enum class TMcSerialParity { pNone, pOdd, pEven, pMark, pSpace };
// The position is the code that TMcDeviceSerial stores and passes to the port.
enum class TMcSerialStop { s1, s1eMeio, s2 };
enum class TMcHandShake { hsNenhum, hsXON_XOFF, hsRTS_CTS, hsDTR_DSR };

QString NomeDeviceType(TMcDeviceType t);
QString NomeSerialParity(TMcSerialParity p);
QString NomeSerialStop(TMcSerialStop s);
QString NomeHandShake(TMcHandShake h);

using TMcDeviceHookAtivar = std::function<void(const QString& APort, const QString& Params)>;
using TMcDeviceHookDesativar = std::function<void(const QString& APort)>;
using TMcDeviceHookEnviaString = std::function<void(const QByteArray& cmd)>;
using TMcDeviceHookLeString = std::function<void(int NumBytes, int ATimeOut, QByteArray& Retorno)>;
