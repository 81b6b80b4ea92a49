#include "fiscal/nfe_editor/RegrasEditorNF.h"

namespace editornf {

TStatusNF VerificarStatus(int cstat) {
    switch (cstat) {
    case 100:
        return {QStringLiteral("NF já Transmitida!"), true};
    case 101:
        return {QStringLiteral("NF já Cancelada!"), true};
    case 102:
        return {QStringLiteral("Numeração Inutilizada!"), true};
    case 302:
        return {QStringLiteral("Provavelmente o cliente deu baixa na IE!"), false};
    case 526:
        return {QStringLiteral("Consulta a uma NF muito antiga, não é possivel obter o dados!"), false};
    case 539:
        return {QStringLiteral("Duplicidade de NF!"), false};
    default:
        return {};
    }
}

TStatusNF VerificarEdicao(int cstat) {
    if (cstat == 539)
        return {};
    if (cstat == 99)
        return {QStringLiteral("NF emitida em contingência, não pode ser alterada!"), true};
    TStatusNF s = VerificarStatus(cstat);
    if (cstat == 302)
        s = {s.aviso + QStringLiteral("\rNF Denegada, não pode ser alterada!"), true};
    return s;
}

int DestinoOperacao(const QString& ufCliente, const QString& ufEmissor) {
    const QString cliente = ufCliente.trimmed().toUpper();
    if (cliente == QStringLiteral("EX"))
        return 3;
    const QString emissor = ufEmissor.trimmed().toUpper();
    return !cliente.isEmpty() && cliente == emissor ? 1 : 2;
}

Currency Restante(Currency totalNota, Currency totalPagamentos, int qtdPagamentos) {
    if (qtdPagamentos == 1 && totalPagamentos == Currency(0))
        return Currency(0);
    return totalNota - totalPagamentos;
}

} // namespace editornf
