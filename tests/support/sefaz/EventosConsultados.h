#pragma once
// An event a consultation's answer carries, rewritten inside its answer group (retEvento, retEventoCTe,
// retEventoMDFe, the old retCancNFe), and whether it still decides the document's situation: only an
// event the family registers, of the key consulted, in the environment asked, does. Every family's
// consultation runs these rows.
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace testsupport::sefaz {

struct CasoEventoConsultado {
    const char* nome;
    std::function<QByteArray(const QByteArray& grupo)> reescrever;
    bool decide;
};
inline std::vector<CasoEventoConsultado> CasosEventoConsultado(const QString& tagChave,
                                                               const QString& outraChave) {
    return {
        {"do documento", [](const QByteArray& g) { return g; }, true},
        {"de outra chave", [=](const QByteArray& g) { return xml::TrocarTexto(g, tagChave, outraChave); },
         false},
        {"recusado",
         [](const QByteArray& g) {
             return xml::TrocarTexto(g, QStringLiteral("cStat"), QStringLiteral("573"));
         },
         false},
        {"de produção",
         [](const QByteArray& g) {
             return xml::TrocarTexto(g, QStringLiteral("tpAmb"), QStringLiteral("1"));
         },
         false},
    };
}

} // namespace testsupport::sefaz
