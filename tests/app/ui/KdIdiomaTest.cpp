// Qt's own texts in Portuguese from the first dialog on, with the program's numbers untouched.
#include "app/ui/KdIdioma.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(KdIdioma, QtTextsWidgetDatesAndFileDialogsInPortugueseNumbersInCode) {
    ASSERT_TRUE(QFileInfo::exists(KdIdioma::PastaTraducoesQt() + "/qtbase_pt_BR.qm"))
        << "qt6-translations-l10n missing";
    ASSERT_TRUE(KdIdioma::Preparar());

    // The question box's buttons.
    QDialogButtonBox caixa(QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(caixa.button(QDialogButtonBox::Yes)->text(), "&Sim");
    EXPECT_EQ(caixa.button(QDialogButtonBox::No)->text(), QString::fromUtf8("&Não"));

    // Month names in a date picker follow the default locale.
    QDateEdit data(QDate(2026, 12, 14));
    data.setDisplayFormat("dd MMMM yyyy");
    EXPECT_EQ(data.text(), "14 dezembro 2026");

    // The file dialog as the program starts it: the translation and the system locale are set before
    // the application object, outside this test process (which runs in the C locale).
    testsupport::TempDir pasta;
    QDir(pasta.path()).mkdir("sub");
    QProcess sonda;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove("LC_ALL");
    ambiente.insert("LANG", "C");
    sonda.setProcessEnvironment(ambiente);
    sonda.start(QCoreApplication::applicationDirPath() + "/kdidioma_sonda", {pasta.path()});
    ASSERT_TRUE(sonda.waitForFinished(30000));
    const QStringList linhas = QString::fromUtf8(sonda.readAllStandardOutput()).split('\n');
    ASSERT_GE(linhas.size(), 3) << linhas.join('|').toStdString();
    EXPECT_EQ(linhas[0], "&Sim");
    EXPECT_EQ(linhas[1], "Pasta");
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}").match(linhas[2]).hasMatch())
        << linhas[2].toStdString();

    // The program's own number texts do not follow the locale.
    EXPECT_EQ(QString::number(1234.5), "1234.5");
    EXPECT_EQ(QLocale().toString(1234.5), "1.234,5");
    EXPECT_EQ(QString("%1").arg(0.25), "0.25");
    EXPECT_EQ(QString("0,5").toDouble(), 0.0);
}
