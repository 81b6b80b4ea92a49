#pragma once
// A request whose exchange fails, in the two ways a shop meets: the authority down (a server failure),
// then silent past the client's time-out. Each time the call must raise, and the folder of saved files
// must hold only what it held before, besides the requests ("-ped-" files, kept for every exchange).
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QStringList>

#include <functional>

namespace testsupport::sefaz {

// Every file below `pasta` but the requests, with its content.
inline QStringList ArquivosGuardados(const QString& pasta) {
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (!f.contains(QLatin1String("-ped-")))
            r << f + u' ' + QString::fromLatin1(readFile(f).toBase64());
    }
    r.sort();
    return r;
}

// `chamar` runs once per way of failing against `servico`; `tempoLimite` sets the client's time-out in
// milliseconds; `conferir` checks, after each, what the caller must have kept.
inline void ConferirTrocaQueFalha(AutoridadeFalsa& sefaz, const QString& servico, const QString& pasta,
                                  const std::function<void(int)>& tempoLimite,
                                  const std::function<void()>& chamar,
                                  const std::function<void()>& conferir) {
    const QStringList antes = ArquivosGuardados(pasta);
    const int pedidos = int(sefaz.pedidos(servico).size());
    for (const bool foraDoAr : {true, false}) {
        SCOPED_TRACE(foraDoAr ? "fora do ar" : "sem resposta no prazo");
        if (foraDoAr) {
            sefaz.foraDoAr(true, {servico});
        } else {
            tempoLimite(300);
            Resposta muda;
            muda.atrasoMs = 1500;
            sefaz.enfileirar(servico, muda);
        }
        const QString erro = falha(chamar);
        sefaz.foraDoAr(false);
        EXPECT_FALSE(erro.isEmpty());
        if (foraDoAr) {
            // The facade's text: the server's HTTP error and the address.
            EXPECT_TRUE(erro.contains(QStringLiteral("Erro HTTP: 500\r\nURL: ") + sefaz.url(servico)))
                << erro.toStdString();
        } else {
            EXPECT_TRUE(erro.contains(QStringLiteral("Connection Time Out"))) << erro.toStdString();
        }
        conferir();
        EXPECT_EQ(ArquivosGuardados(pasta), antes);
    }
    EXPECT_EQ(sefaz.pedidos(servico).size(), pedidos + 2);
}

} // namespace testsupport::sefaz
