#pragma once
// Reversible cipher for the secrets the program must recover (database, certificate and mail passwords,
// the CSC). AES-256-GCM under a key kept in a key file of this installation (mode 0600, created on first
// use), never in the source. The enciphered text is printable, so it fits INI files and text columns.
#include <QByteArray>
#include <QString>

#include <functional>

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
// How a stored secret reads. A text without the cipher's mark was written in clear (by an older version or
// by hand) and reads as itself; one with the mark that this key cannot open was made under another key
// (another terminal's) or altered, and gives no text.
struct TGravado {
    enum class Estado { Vazio, Cifrado, Claro, Ilegivel };
    Estado estado = Estado::Vazio;
    QString claro;
};
TGravado LerGravado(const QString& gravado);
// The key file in use: what the program's installation settings name ("ARQUIVO CHAVE"), else
// "kdcrypt.key" in the working folder.
QString arquivoChave();
// Where the program's installation settings answer the key file's name; empty gives the default.
std::function<QString()>& FonteArquivoChave();
// The longest text, in UTF-8 bytes, whose enciphered form fits a column of that many characters.
int MaiorTextoQueCabe(int caracteres);
// Forgets the cached key (tests that switch folders).
void esquecerChave();
} // namespace KdCrypt
