// The engine's progress window: shown, modeless, while pages are prepared and while the PDF is
// written when the report asks for it; never when it does not; gone afterwards, also after a failure.
#include "platform/core/Excecao.h"
#include "platform/report/Relatorio.h"
#include "tests/platform/report/ObservadorProgresso.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace relatorio;
using namespace testerelatorio;

namespace {

// Two tiny pages; records what the screen shows while each is laid out.
struct DuasPaginas {
    Relatorio rel{QStringLiteral("rlProgresso")};
    QStringList durante;

    // The second band's event asks for a new page, so the first band is laid out on page 1 and the
    // third on page 2, and both of these note the window's label at that moment. The events
    // capture this, so an instance must stay where it was built and not be copied.
    DuasPaginas() {
        rel.setTitulo(QStringLiteral("Progresso"));
        Banda* um = rel.adicionarBanda(TipoBanda::Titulo, 20);
        um->antesImprimir = [this](Banda&, bool&) { durante << ObservadorProgresso::Visivel(); };
        Banda* dois = rel.adicionarBanda(TipoBanda::Titulo, 20);
        dois->antesImprimir = [this](Banda&, bool&) { rel.novaPagina(); };
        Banda* tres = rel.adicionarBanda(TipoBanda::Titulo, 20);
        tres->antesImprimir = [this](Banda&, bool&) { durante << ObservadorProgresso::Visivel(); };
    }
};

TEST(JanelaProgresso, FollowsTheReportWhilePagesAreMadeAndThePdfWritten) {
    for (const bool ligada : {true, false}) {
        SCOPED_TRACE(ligada);
        // The observer has to exist before the report runs, because it learns of a window from its
        // Show event and would miss one that had already appeared.
        ObservadorProgresso obs;
        DuasPaginas d;
        d.rel.setMostrarProgresso(ligada);
        d.rel.setMostrarProgressoPdf(ligada);
        ASSERT_TRUE(d.rel.preparar());
        ASSERT_EQ(d.rel.paginas().size(), 2u);
        EXPECT_FALSE(ObservadorProgresso::HaJanela()) << "closed when the pages are ready";
        QBuffer saida;
        d.rel.salvarPdf(&saida);
        EXPECT_FALSE(ObservadorProgresso::HaJanela()) << "closed when the PDF is written";
        EXPECT_FALSE(obs.modal) << "the window never blocks the program";
        if (ligada) {
            // The two lists differ on purpose. The bands see the label change from page 1 to page
            // 2, while the observer notes a label when a window appears, so the preparation adds
            // one entry, with page 1, and the PDF window adds the other.
            EXPECT_EQ(d.durante, (QStringList{QStringLiteral("Preparando página 1…"),
                                              QStringLiteral("Preparando página 2…")}));
            EXPECT_EQ(obs.exibidas, (QStringList{QStringLiteral("Preparando página 1…"),
                                                 QStringLiteral("Gerando PDF… página 1 de 2")}));
        } else {
            EXPECT_EQ(d.durante, (QStringList{QString(), QString()}));
            EXPECT_TRUE(obs.exibidas.isEmpty()) << obs.exibidas.join(u'|').toStdString();
        }
    }
}

TEST(JanelaProgresso, PreparationAndPdfAreToldApart) {
    ObservadorProgresso obs;
    DuasPaginas d;
    d.rel.setMostrarProgressoPdf(true);
    QBuffer saida;
    // No call to preparar comes first: salvarPdf lays the pages out itself. The two empty labels
    // prove that both bands ran during that step with no window on screen, as only the PDF window
    // was asked for.
    d.rel.salvarPdf(&saida);
    EXPECT_EQ(d.durante, (QStringList{QString(), QString()}));
    EXPECT_EQ(obs.exibidas, QStringList{QStringLiteral("Gerando PDF… página 1 de 2")});
    EXPECT_FALSE(ObservadorProgresso::HaJanela());
}

TEST(JanelaProgresso, AFailureWhilePreparingClosesTheWindow) {
    ObservadorProgresso obs;
    DuasPaginas d;
    d.rel.setMostrarProgresso(true);
    // Replaces the event of the last band, which runs after the page change, so the exception
    // leaves preparar while the window is already open. That is the case where closing it depends
    // on cleanup during unwinding.
    d.rel.bandas().back()->antesImprimir = [](Banda&, bool&) {
        throw Exception(QStringLiteral("falha no relatório"));
    };
    EXPECT_THROW(d.rel.preparar(), Exception);
    EXPECT_EQ(obs.exibidas, QStringList{QStringLiteral("Preparando página 1…")});
    EXPECT_FALSE(ObservadorProgresso::HaJanela());
}

} // namespace
