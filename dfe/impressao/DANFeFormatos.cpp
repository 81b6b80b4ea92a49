#include "dfe/impressao/DANFeFormatos.h"

#include "platform/dfeutil/McStrUtil.h"

#include <QHash>

namespace danfe {

namespace {

// Fills a mask of '9' placeholders with the digits; the text is returned unchanged when the counts differ.
QString aplicarMascara(const QString& digitos, const QString& mascara) {
    if (digitos.size() != mascara.count(u'9'))
        return digitos;
    QString r;
    r.reserve(mascara.size());
    int i = 0;
    for (QChar c : mascara)
        r += c == u'9' ? digitos[i++] : c;
    return r;
}

} // namespace

QString FormatarCPF(const QString& documento) {
    // A CPF is eleven digits, never letters; a CNPJ goes through FormatarCNPJ, which keeps them.
    return aplicarMascara(OnlyNumber(documento), QStringLiteral("999.999.999-99"));
}

QString FormatarCNPJ(const QString& documento) {
    return aplicarMascara(OnlyAlphaNum(documento).toUpper(), QStringLiteral("99.999.999/9999-99"));
}

QString FormatarCNPJouCPF(const QString& documento) {
    const QString d = OnlyAlphaNum(documento);
    if (d.size() == 14)
        return FormatarCNPJ(d);
    if (d.size() == 11)
        return FormatarCPF(d);
    return documento;
}

bool EhCNPJ(const QString& documento) {
    return OnlyAlphaNum(documento).size() > 11;
}

QString FormatarCEP(const QString& cep) {
    const QString d = OnlyNumber(cep);
    if (d.isEmpty())
        return {};
    return aplicarMascara(d.rightJustified(8, u'0'), QStringLiteral("99999-999"));
}

QString FormatarFone(const QString& fone) {
    const QString d = OnlyNumber(fone);
    switch (d.size()) {
    case 8:
        return aplicarMascara(d, QStringLiteral("9999-9999"));
    case 9:
        return aplicarMascara(d, QStringLiteral("99999-9999"));
    case 10:
        return aplicarMascara(d, QStringLiteral("(99)9999-9999"));
    case 11:
        // No area code begins with 0: eleven digits from a 0 are a toll-free or shared-cost number.
        return aplicarMascara(d, d.startsWith(u'0') ? QStringLiteral("9999-999-9999")
                                                    : QStringLiteral("(99)99999-9999"));
    case 12:
        return aplicarMascara(d, QStringLiteral("+99(99)9999-9999"));
    case 13:
        return aplicarMascara(d, QStringLiteral("+99(99)99999-9999"));
    default:
        return fone;
    }
}

QString FormatarIE(const QString& ie, const QString& uf) {
    const QString d = OnlyNumber(ie);
    if (d.isEmpty())
        return ie.trimmed(); // "ISENTO" and the like
    // The masks the state tax offices publish for their registrations.
    static const QHash<QString, QString> mascaras = {
        {QStringLiteral("SP"), QStringLiteral("999.999.999.999")},
        {QStringLiteral("MG"), QStringLiteral("999.999.999/9999")},
        {QStringLiteral("RJ"), QStringLiteral("99.999.99-9")},
        {QStringLiteral("PR"), QStringLiteral("99999999-99")},
        {QStringLiteral("RS"), QStringLiteral("999/9999999")},
        {QStringLiteral("SC"), QStringLiteral("999.999.999")},
        {QStringLiteral("BA"), QStringLiteral("999.999.99-9")},
        {QStringLiteral("GO"), QStringLiteral("99.999.999-9")},
        {QStringLiteral("ES"), QStringLiteral("999.999.99-9")},
        {QStringLiteral("DF"), QStringLiteral("99.999999.999-99")},
    };
    const auto m = mascaras.constFind(uf.trimmed().toUpper());
    return m == mascaras.constEnd() ? d : aplicarMascara(d, *m);
}

} // namespace danfe
