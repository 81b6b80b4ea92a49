#pragma once
// An A3 token for the tests: a SoftHSM2 token made once per test process, in a folder of its own
// (SOFTHSM2_CONF points there), holding two certificates of the TLS kit's CA, each private key beside its
// certificate under the same id, as token vendors deliver them.
#include <QString>

namespace testsupport {

struct TokenTeste {
    QString modulo;     // the PKCS#11 module to load
    QString pin;        // the user PIN
    QString serie;      // "EMPRESA TESTE LTDA", 11222333000181 (certificadoA1("cliente-a3"))
    QString serieOutra; // "OUTRA EMPRESA LTDA", 11444777000161 (certificadoA1("cliente-a3-outra"))
};

// The token, made on the first call; null when SoftHSM2's module is not installed. Throws when the
// token cannot be made.
const TokenTeste* TokenSoftHsm();

// OpenSC's PKCS#11 spy in front of the token: loaded as the module, it passes every call on and logs it,
// so a test reads what the token was really given. Null when the spy (opensc-pkcs11) is not installed.
class EspiaoPkcs11 {
  public:
    static EspiaoPkcs11* Ativar(const TokenTeste& token);
    QString modulo; // the spy's module, to be loaded in place of the token's
    // The PINs of the logins logged since the last call, in order ("" for a login with no PIN).
    QStringList Logins();

  private:
    QString m_registro;
    qint64 m_lido = 0;
};

} // namespace testsupport
