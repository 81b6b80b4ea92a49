#pragma once
// Small OpenSSL helpers: the last error's text and PEM to DER.
#include <QByteArray>
#include <QString>

QString TextoUltimoErroOpenSSL();
bool EhPEM(const QByteArray& texto);
QByteArray PEMParaDER(const QByteArray& texto);
