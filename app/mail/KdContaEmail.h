#pragma once
// The SMTP account the program sends its mail through. It is not the shop's: the installer sets it
// ("EMAIL HOST", "EMAIL PORTA", "EMAIL USUARIO", "EMAIL SENHA" enciphered by kdcrypt, "EMAIL"), so
// nothing of it lives in the source. Read at each send; none of it is stored elsewhere.
#include <QString>

namespace KdContaEmail {
QString Email_Host();
QString Email_Port();
QString Email_User();
// Deciphered; raises EKdCrypt when the stored text was not made under this installation's key.
QString Email_Password();
QString Email();
} // namespace KdContaEmail
