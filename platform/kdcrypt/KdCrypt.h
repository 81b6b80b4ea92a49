#pragma once
// Reversible cipher for the secrets the program must recover (database, certificate and mail passwords,
// the CSC). AES-256-GCM under a key kept in a key file of this installation (mode 0600, created on first
// use), never in the source. The enciphered text is printable, so it fits INI files and text columns.
#include <QByteArray>
#include <QString>

#include "platform/core/Excecao.h"

class EKdCrypt : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EKdCrypt"; }
};

// Each call gives a different text for the same input (a fresh nonce).
QString Encripta(const QString& texto);
// Raises EKdCrypt when the text was not made by Encripta under this key or was altered.
QString Decripta(const QString& cifrado);

namespace KdCrypt {
// The key file in use: the installation setting "ARQUIVO CHAVE", "kdcrypt.key" in the program folder by default.
QString arquivoChave();
// Forgets the cached key (tests that switch folders).
void esquecerChave();
}  // namespace KdCrypt
