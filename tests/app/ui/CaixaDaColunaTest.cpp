// A box bound to a numeric column takes and shows what the column holds, read from the schema: its longest
// value typed whole, a stored value shown with every place it has, left without a change as it was; a window
// that stores its fields as it closes writes nothing when none changed. Every box of every window source
// named after a numeric column reaches the rule.
#include "app/ui/KdPadrao.h"
#include "database/schema/Esquema.h"
#include "tests/app/ui/FontesJanelas.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace {

Currency valor(const char* texto) {
    return Currency::fromRaw(
        qint64(std::llround(QString::fromLatin1(texto).replace(u',', u'.').toDouble() * Currency::Escala)));
}

void sairDe(QLineEdit* e, QWidget& outro) {
    e->setFocus();
    outro.setFocus();
}

} // namespace

// A NUMERIC(15,4) column: 11 whole digits, four places and a sign; the box takes its longest value key by
// key and keeps it whole once left; a stored four-place value is shown with its four places, a two-place one
// with the box's two, and the text read back is the value stored.
TEST(CaixaDaColuna, TakesAndShowsWhatItsColumnHolds) {
    const esquema::TColunaTabela* c = esquema::Coluna(QStringLiteral("produtos"), QStringLiteral("estoque"));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->tamanho, 15);
    ASSERT_EQ(c->escala, 4);
    EXPECT_EQ(esquema::Coluna(QStringLiteral("PRODUTOS"), QStringLiteral("NADA")), nullptr);

    TKdPadrao j;
    auto* estoque = new QLineEdit(&j);
    estoque->setObjectName(QStringLiteral("EditESTOQUE"));
    auto* taxa = new QLineEdit(&j);
    taxa->setObjectName(QStringLiteral("EditPREDBC"));
    auto* outro = new QLineEdit(&j);
    j.VincularCampo(estoque, TKdPadrao::TCampo::QTD);
    j.VincularCampo(taxa, TKdPadrao::TCampo::Valor);
    j.LigarAsColunas(QStringLiteral("PRODUTOS"), 4);
    TKdPadrao::LigarAColuna(taxa, QStringLiteral("NF_ITEM_ICMS"), QStringLiteral("PREDBC"));
    EXPECT_EQ(TKdPadrao::ColunaDaCaixa(estoque), QStringLiteral("PRODUTOS.ESTOQUE"));
    EXPECT_EQ(TKdPadrao::ColunaDaCaixa(taxa), QStringLiteral("NF_ITEM_ICMS.PREDBC"));
    EXPECT_EQ(TKdPadrao::ColunaDaCaixa(outro), QString());
    EXPECT_EQ(estoque->maxLength(), 17);
    EXPECT_EQ(taxa->maxLength(), 17);
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));

    struct Caso {
        QLineEdit* caixa;
        const char* guardado;
        const char* mostrado;
    };
    for (const Caso& k :
         {Caso{estoque, "123456,7891", "123456,7891"}, Caso{estoque, "-12345,6789", "-12345,6789"},
          Caso{estoque, "5", "5,0000"}, Caso{taxa, "33,3333", "33,3333"}, Caso{taxa, "41,5678", "41,5678"},
          Caso{taxa, "61,1", "61,10"}, Caso{taxa, "12", "12,00"}, Caso{taxa, "0,125", "0,125"}}) {
        SCOPED_TRACE(k.guardado);
        const QString texto = TKdPadrao::TextoNaCaixa(k.caixa, valor(k.guardado));
        EXPECT_EQ(texto, QString::fromLatin1(k.mostrado));
        k.caixa->setText(texto);
        sairDe(k.caixa, *outro);
        EXPECT_EQ(k.caixa->text(), QString::fromLatin1(k.mostrado));
        EXPECT_EQ(TKdPadrao::SaidaDaCaixa(k.caixa, k.caixa->text()), k.caixa->text());
    }
    // The longest value, typed key by key, is kept whole once left.
    estoque->clear();
    QTest::keyClicks(estoque, QStringLiteral("-12345678901,2345"));
    EXPECT_EQ(estoque->text(), QStringLiteral("-12345678901,2345"));
    sairDe(estoque, *outro);
    EXPECT_EQ(estoque->text(), QStringLiteral("-12345678901,2345"));
    // Typed beyond its places, the column's places are kept.
    taxa->clear();
    QTest::keyClicks(taxa, QStringLiteral("1,23456"));
    sairDe(taxa, *outro);
    EXPECT_EQ(taxa->text(), QStringLiteral("1,2346"));
    // A box of no column keeps its kind's two places.
    EXPECT_EQ(TKdPadrao::TextoNaCaixa(outro, valor("1,2345")), QStringLiteral("1,23"));
}

// A number column's box bound by its length only (a money box whose places its window gives) takes the
// column's longest value too.
TEST(CaixaDaColuna, LengthOfANumberColumn) {
    QLineEdit e;
    e.setObjectName(QStringLiteral("EditVDUP"));
    TKdPadrao::LimitarPelaTabela(QStringLiteral("NF_DUPLICATAS"), {&e});
    EXPECT_EQ(e.maxLength(), 17);
    QLineEdit t;
    TKdPadrao::LimitarPelaColuna(&t, QStringLiteral("NF_DUPLICATAS"), QStringLiteral("NDUP"));
    EXPECT_EQ(t.maxLength(), 60);
}

// The picture of a window's fields once loaded: no change is no change, whatever the exit rewrote; a typed
// character, a list or a check box changed is one.
TEST(CaixaDaColuna, AWindowClosedUntouchedSeesNoChange) {
    TKdPadrao j;
    auto* taxa = new QLineEdit(&j);
    taxa->setObjectName(QStringLiteral("EditPREDBC"));
    auto* outro = new QLineEdit(&j);
    outro->setObjectName(QStringLiteral("EditOutro"));
    j.VincularCampo(taxa, TKdPadrao::TCampo::Valor);
    TKdPadrao::LigarAColuna(taxa, QStringLiteral("NF_ITEM_ICMS"), QStringLiteral("PREDBC"));
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    taxa->setText(TKdPadrao::TextoNaCaixa(taxa, valor("33,3333")));
    j.GuardarCarregado();
    EXPECT_FALSE(j.AlteradoDesdeCarregado());
    sairDe(taxa, *outro);
    EXPECT_FALSE(j.AlteradoDesdeCarregado());
    EXPECT_EQ(taxa->text(), QStringLiteral("33,3333"));
    taxa->setText(QStringLiteral("33,33"));
    EXPECT_TRUE(j.AlteradoDesdeCarregado());
    taxa->setText(QStringLiteral("33,3333"));
    EXPECT_FALSE(j.AlteradoDesdeCarregado());
    outro->setText(QStringLiteral("X"));
    EXPECT_TRUE(j.AlteradoDesdeCarregado());
}

// Found from the code: every box of every window source named "Edit" + a numeric column of the schema in
// upper case, as a column's box is named (its name as a literal, or built as "Edit" + a column of a window's
// definition table), is bound through the kit by a statement that names it, or names none and a table
// that holds its column: LigarAsColunas/LigarAColuna (places and length) or LimitarPelaTabela/
// LimitarPelaColuna (length; a money box keeps its two places). Boxes named so that stand for no column of
// theirs are listed with the reason.
TEST(CaixaDaColuna, EveryBoxNamedAfterANumericColumnInEveryWindowSourceIsBound) {
    QHash<QString, QSet<QString>> tabelasDaColuna; // numeric column -> its tables
    for (const esquema::TColunaTabela& c : esquema::ColunasTabelas())
        if (c.tipo == u"NUMERIC" || c.tipo == u"DECIMAL")
            tabelasDaColuna[c.nome].insert(c.tabela);
    ASSERT_GT(tabelasDaColuna.size(), 100);
    // Named after a column of another table, they stand for none of theirs.
    const QHash<QString, QString> naoSaoDaColuna = {
        {QStringLiteral("registers/ui/UnitEtiquetas.cpp: EditQCOM"),
         QStringLiteral("how many labels: ETIQUETAS.QTD, an integer")},
        {QStringLiteral("fiscal/nfe_editor/ui/UnitNF_VeiculoNovo.cpp: EditPESOB"),
         QStringLiteral("NF_ITEM_VEIC_NOVO.PESOB is text")},
        {QStringLiteral("fiscal/nfe_editor/ui/UnitNF_VeiculoNovo.cpp: EditPESOL"),
         QStringLiteral("NF_ITEM_VEIC_NOVO.PESOL is text")},
    };
    const QRegularExpression literal(QStringLiteral(R"x("Edit([A-Z0-9_]+)")x"));
    const QRegularExpression coluna(QStringLiteral(R"x("([A-Z][A-Z0-9_]+)")x"));
    const QRegularExpression caixaNomeada(QStringLiteral(R"(\bEdit\w+)"));
    const QRegularExpression ligacao(
        QStringLiteral(R"(\b(?:LigarAsColunas|LigarAColuna|LimitarPelaTabela|LimitarPelaColuna)\([^;]*;)"));
    QStringList membros, faltam, fora;
    for (const auto& [rel, fonte] : testsupport::FontesJanelas()) {
        QSet<QString> caixas;
        for (auto m = literal.globalMatch(fonte); m.hasNext();)
            caixas.insert(m.next().captured(1));
        // Boxes named from a definition table of columns.
        if (fonte.contains(QStringLiteral("QStringLiteral(\"Edit\") +")))
            for (auto m = coluna.globalMatch(fonte); m.hasNext();)
                caixas.insert(m.next().captured(1));
        // Each binding statement: the boxes it names, the tables it names.
        struct Ligacao {
            QSet<QString> caixas, tabelas;
        };
        QList<Ligacao> ligacoes;
        for (auto m = ligacao.globalMatch(fonte); m.hasNext();) {
            const QString chamada = m.next().captured(0);
            Ligacao l;
            for (auto c = caixaNomeada.globalMatch(chamada); c.hasNext();)
                l.caixas.insert(c.next().captured(0));
            for (auto c = coluna.globalMatch(chamada); c.hasNext();)
                l.tabelas.insert(c.next().captured(1));
            ligacoes << l;
        }
        for (const QString& c : caixas) {
            if (!tabelasDaColuna.contains(c))
                continue;
            const QString membro = rel + QStringLiteral(": Edit") + c;
            if (naoSaoDaColuna.contains(membro)) {
                fora << membro + QStringLiteral(" (") + naoSaoDaColuna.value(membro) + u')';
                continue;
            }
            membros << membro;
            bool ligada = false;
            for (const Ligacao& l : ligacoes) {
                if (l.caixas.contains(QStringLiteral("Edit") + c))
                    ligada = true;
                else if (l.caixas.isEmpty())
                    for (const QString& t : tabelasDaColuna.value(c))
                        ligada = ligada || l.tabelas.contains(t);
            }
            if (!ligada)
                faltam << membro;
        }
    }
    membros.sort();
    fora.sort();
    std::cout << membros.size() << " caixas de colunas numéricas:\n"
              << membros.join(u'\n').toStdString() << "\nfora:\n"
              << fora.join(u'\n').toStdString() << std::endl;
    EXPECT_GT(membros.size(), 80);
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(u'\n').toStdString();
}
