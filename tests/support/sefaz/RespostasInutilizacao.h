#pragma once
// A voiding answer rewritten by a proxy so that it speaks of another request, and the fields the
// service must name when it refuses it (empty: the answer is the request's and is taken). The rows
// serve every family: `faixa` names its range ("NF": nNFIni, nNFFin; "CT": nCTIni, nCTFin) and
// `jaInutilizada` its code for a range voided before (563, 682).
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace testsupport::sefaz {

struct CasoInutilizacaoDivergente {
    QString nome;
    std::function<QByteArray(const QByteArray& retorno)> reescrever;
    QString campos;
};

// `outroModelo`: a model the family's layout takes other than the request's.
inline std::vector<CasoInutilizacaoDivergente>
CasosInutilizacaoDivergente(const QString& faixa, int jaInutilizada, const QString& outroModelo) {
    const QString ini = QStringLiteral("n") + faixa + QStringLiteral("Ini");
    const QString fin = QStringLiteral("n") + faixa + QStringLiteral("Fin");
    const auto trocar = [](const QString& nome, const QString& valor) {
        return [=](const QByteArray& r) { return xml::TrocarTexto(r, nome, valor); };
    };
    const auto repetida = [jaInutilizada](const QByteArray& r) {
        return xml::TrocarTexto(r, QStringLiteral("cStat"), QString::number(jaInutilizada));
    };
    // The granted answer of a range voided before carries only its head.
    const auto soCabecalho = [=](QByteArray r) {
        for (const QString& nome : {QStringLiteral("ano"), QStringLiteral("CNPJ"), QStringLiteral("mod"),
                                    QStringLiteral("serie"), ini, fin, QStringLiteral("nProt")})
            r = xml::SemElemento(r, nome);
        return repetida(r);
    };
    const QString codigo = QString::number(jaInutilizada);
    return {
        {QStringLiteral("outro ambiente"), trocar(QStringLiteral("tpAmb"), QStringLiteral("1")),
         QStringLiteral("tpAmb")},
        {QStringLiteral("outro estado"), trocar(QStringLiteral("cUF"), QStringLiteral("41")),
         QStringLiteral("cUF")},
        {QStringLiteral("outro ano"), trocar(QStringLiteral("ano"), QStringLiteral("25")),
         QStringLiteral("ano")},
        {QStringLiteral("outro CNPJ"), trocar(QStringLiteral("CNPJ"), QStringLiteral("99888777000166")),
         QStringLiteral("CNPJ")},
        {QStringLiteral("outro modelo"), trocar(QStringLiteral("mod"), outroModelo), QStringLiteral("mod")},
        {QStringLiteral("outra série"), trocar(QStringLiteral("serie"), QStringLiteral("999")),
         QStringLiteral("serie")},
        {QStringLiteral("outra faixa"),
         [=](const QByteArray& r) {
             return xml::TrocarTexto(xml::TrocarTexto(r, ini, QStringLiteral("900")), fin,
                                     QStringLiteral("901"));
         },
         ini + QStringLiteral(", ") + fin},
        {QStringLiteral("sem o CNPJ"),
         [](const QByteArray& r) { return xml::SemElemento(r, QStringLiteral("CNPJ")); },
         QStringLiteral("CNPJ")},
        {QStringLiteral("102 sem protocolo"),
         [](const QByteArray& r) { return xml::SemElemento(r, QStringLiteral("nProt")); },
         QStringLiteral("nProt")},
        {codigo + QStringLiteral(" de outra série"),
         [=](const QByteArray& r) {
             return repetida(xml::TrocarTexto(r, QStringLiteral("serie"), QStringLiteral("2")));
         },
         QStringLiteral("serie")},
        {codigo + QStringLiteral(" só com o cabeçalho"), soCabecalho, QString()},
    };
}

} // namespace testsupport::sefaz
