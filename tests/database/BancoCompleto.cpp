/*
 * Runs a query for its first value as an integer, and turns a raised standard exception into its
 * message text.
 */
#include "tests/database/BancoCompleto.h"

namespace testsupport {

int contar(TDataModulo& dm, const QString& sql) {
    dm.AbrirSQL(sql);
    return dm.Consulta->Fields(0).AsInteger();
}

QString erroDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    return QStringLiteral("<nada lançado>");
}

} // namespace testsupport
