/*
 * Each getter looks its setting up in Instalacao again on every call; only the port has a default
 * here, "587", and only the password is read through segredo.
 */
#include "app/mail/KdContaEmail.h"

#include "app/base/Instalacao.h"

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
    return Instalacao::segredo(QStringLiteral("EMAIL SENHA"));
}
QString Email() {
    return Instalacao::valor(QStringLiteral("EMAIL"));
}

} // namespace KdContaEmail
