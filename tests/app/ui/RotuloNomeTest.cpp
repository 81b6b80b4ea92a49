// A label that shows a person's or a company's name shows it whole where it fits, cut with "…" where its
// room ends (never mid-letter), and whole in its tip; every such label of every window source is set by that
// rule.
#include "app/ui/RotuloCortado.h"
#include "tests/app/ui/FontesJanelas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace {
const QString kNome = QStringLiteral("COMERCIO ATACADISTA DE GENEROS ALIMENTICIOS DO VALE LTDA EPP");
} // namespace

TEST(RotuloNome, ANameCutEndsInAnEllipsisAndIsWholeInItsTip) {
    ASSERT_EQ(kNome.size(), 60);
    for (bool cortado : {false, true}) {
        SCOPED_TRACE(cortado);
        std::unique_ptr<QLabel> l(cortado ? new TRotuloCortado : new QLabel);
        l->resize(200, 20);
        TRotuloCortado::MostrarNome(l.get(), QStringLiteral("Operador: ") + kNome);
        EXPECT_EQ(l->text(), QStringLiteral("Operador: ") + kNome);
        EXPECT_EQ(l->toolTip(), l->text());
        const QString visivel = TRotuloCortado::TextoVisivel(l.get());
        EXPECT_TRUE(visivel.endsWith(QChar(0x2026))) << visivel.toStdString();
        EXPECT_TRUE(l->text().startsWith(visivel.chopped(1)));
        EXPECT_LE(l->fontMetrics().horizontalAdvance(visivel), l->contentsRect().width());
        // What is painted is the cut text: nothing reaches the label's last pixels.
        l->show();
        const QImage antes = l->grab().toImage();
        QLabel referencia;
        referencia.resize(l->size());
        referencia.setText(visivel);
        const QImage esperado = referencia.grab().toImage();
        EXPECT_EQ(antes, esperado);
        // Wide enough, the whole name.
        l->resize(l->fontMetrics().horizontalAdvance(l->text()) + 20, 20);
        EXPECT_EQ(TRotuloCortado::TextoVisivel(l.get()), l->text());
    }
}

// Found from the code: a label given a text that names a party, a user or a seller (a client's caption, the
// operator, a taker, the certificate's holder) is set through the rule, never by a plain setText.
TEST(RotuloNome, EveryLabelThatShowsANameInEveryWindowSourceGoesThroughTheRule) {
    const QRegularExpression chamada(QStringLiteral(R"x(([\w.]*?(\w+))->setText\(([^;]*)\);)x"));
    const QRegularExpression regra(QStringLiteral(R"x(TRotuloCortado::MostrarNome\(([\w.>-]+),)x"));
    const QRegularExpression rotulo(QStringLiteral("^(Label|Painel|Rotulo|lbl)"));
    const QRegularExpression nome(QStringLiteral(
        "Nome_Usuario|ObterNome|LegendaCliente|DescricaoCliente|ObterDescricao\\(|RAZAO|XNOME|[Rr]azao|"
        "NomeCliente|Tomador|Cliente|Vendedor|Operador|Fornecedor|Emitente|Remetente|Destinat|"
        "Motorista|Condutor|Usuario"));
    QStringList membros, fora;
    for (const auto& [rel, fonte] : testsupport::FontesJanelas()) {
        for (auto m = regra.globalMatch(fonte); m.hasNext();)
            membros << rel + QStringLiteral(": ") + m.next().captured(1);
        for (auto m = chamada.globalMatch(fonte); m.hasNext();) {
            const auto x = m.next();
            if (rotulo.match(x.captured(2)).hasMatch() && nome.match(x.captured(3)).hasMatch())
                fora << rel + QStringLiteral(": ") + x.captured(0).simplified();
        }
    }
    membros.removeDuplicates();
    membros.sort();
    std::cout << membros.size() << " rótulos de nome:\n" << membros.join(u'\n').toStdString() << std::endl;
    EXPECT_GE(membros.size(), 15);
    EXPECT_TRUE(fora.isEmpty()) << fora.join(u'\n').toStdString();
}
