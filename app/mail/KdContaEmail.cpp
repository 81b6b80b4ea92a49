#include "app/mail/KdContaEmail.h"

#include "app/base/Instalacao.h"
#include "platform/kdcrypt/KdCrypt.h"

namespace KdContaEmail {

QString Email_Host() {
    return Instalacao::valor(QStringLiteral("EMAIL HOST"));
}
QString Email_Port() {
    return Instalacao::valor(QStringLiteral("EMAIL PORTA"), QStringLiteral("587"));
}
QString Email_User() {
    return Instalacao::valor(QStringLiteral("EMAIL USUARIO"));
}
QString Email_Password() {
    const QString cifrada = Instalacao::valor(QStringLiteral("EMAIL SENHA"));
    return cifrada.isEmpty() ? QString() : Decripta(cifrada);
}
QString Email() {
    return Instalacao::valor(QStringLiteral("EMAIL"));
}

} // namespace KdContaEmail
