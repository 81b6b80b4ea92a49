// The thermal-printer wrapper: framing, the saved last receipt, reprint, drawer, printer list and the
// tag help page, printed through a fake spooler that keeps each raw job.
#include "app/config/libConfig.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/Dialogos.h"
#include "tests/devices/posprinter/ImpressoraTeste.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Runs TKdImpTerm against a fake spooler, clock and dialogs and compares the raw jobs, the notices
// shown and the saved copy of the last receipt. Settings come from the global Config, which the
// fixture points at its own object, so a test changes them there before it prints. This constant
// is the start of a receipt job: reset, default line spacing and code page 850.
const QByteArray kZera = hex("1B 40 1B 32 1B 74 02");

// Gives each test its own folder, settings and fakes. The member order matters: dir must exist
// before guarda is built from its path, and is destroyed after it. The constructor publishes
// config and dialogos through global pointers, and the destructor body clears them before the
// members themselves are destroyed.
class ImpTermTest : public ::testing::Test {
  protected:
    ImpTermTest() : guarda(dir.path()) {
        Config = &config;
        Dialogos::definir(&dialogos);
        // The order counts: the receipt test expects index 1, the place of the EPSON printer in
        // this list.
        spooler.nomes = {QStringLiteral("PDF"), QStringLiteral("EPSON TM-T20")};
        config.SetImpressoraTermicaPadrao(QStringLiteral("EPSON TM-T20"));
    }
    ~ImpTermTest() override {
        Config = nullptr;
        Dialogos::definir(nullptr);
    }
    QByteArray ultimaSalva() const { return testsupport::readFile(dir.file("UltimaImpPadrao.kd")); }

    testsupport::TempDir dir;
    testsupport::DirGuard guarda;
    RelogioFalso relogio;
    SpoolerFalso spooler;
    DialogosGravados dialogos;
    TConfig config;
};

TEST_F(ImpTermTest, ReciboEmolduradoESalvo) {
    TKdImpTerm imp;
    imp.Imprimir({QStringLiteral("<ce>Padaria São João</ce>"), QStringLiteral("Pão francês 10 x 0,50")});
    ASSERT_EQ(spooler.jobs.size(), 1);
    // The centred title fills a 48-column line: 16 spaces, 16 characters and 16 spaces. Accented
    // letters are converted to code page 850, such as C6 for ã. Of the six line feeds one ends the
    // last text line and five are the default trailing feed; the cut comes last.
    const QByteArray esperado = kZera + "\n" + QByteArray(16, ' ') + "Padaria S\xc6o Jo\xc6o" +
                                QByteArray(16, ' ') + "\nP\xc6o franc\x88s 10 x 0,50" + QByteArray(6, '\n') +
                                hex("1D 56 00");
    EXPECT_EQ(spooler.jobs[0].dados, esperado);
    EXPECT_EQ(spooler.jobs[0].indice, 1);
    EXPECT_EQ(spooler.jobs[0].titulo, QStringLiteral("TMcDevice"));
    // The copy keeps the tagged source text in UTF-8 with CRLF, not the printer bytes, so it can
    // be formatted again on a reprint.
    EXPECT_EQ(ultimaSalva(),
              QStringLiteral("<ce>Padaria São João</ce>\r\nPão francês 10 x 0,50\r\n").toUtf8());
    EXPECT_TRUE(dialogos.avisos.isEmpty());
    GuardarRecibo(QStringLiteral("recibo_simples_padaria"), spooler.jobs[0].dados);
}

TEST_F(ImpTermTest, ListaVaziaImprimeSoAMoldura) {
    config.SetQtdLnInicioTermicaPadrao(2);
    config.SetCortaPapelTermicaPadrao(false);
    TKdImpTerm imp;
    imp.Imprimir({});
    ASSERT_EQ(spooler.jobs.size(), 1);
    // Eight line feeds: 2 leading as configured, 1 that ends the empty text and 5 trailing. With
    // cutting switched off no cut command follows.
    EXPECT_EQ(spooler.jobs[0].dados, kZera + QByteArray(8, '\n'));
    // Checked apart from the content, because an empty copy is a valid result and differs from
    // having none.
    EXPECT_TRUE(QFile::exists(dir.file("UltimaImpPadrao.kd")));
    EXPECT_EQ(ultimaSalva(), QByteArray());
}

TEST_F(ImpTermTest, FonteCondensadaEColunas) {
    config.SetFonteCondensadaImpTermicaPadrao(true);
    config.SetQtdLnFimTermicaPadrao(0);
    TKdImpTerm imp;
    imp.Imprimir({QStringLiteral("</linha_simples>")});
    // The condensed font raises the line width from 48 to 64 columns, and the rule tag follows it.
    // With no trailing lines, only the line feed that ends the text stands before the cut.
    EXPECT_EQ(spooler.jobs[0].dados,
              kZera + "\n" + hex("1B 21 01") + "\n" + QByteArray(64, '-') + "\n" + hex("1D 56 00"));
}

// A shop without a receipt printer (none chosen, or blanks) prints nothing, keeps no copy, opens no drawer
// and is told nothing at every receipt; a chosen printer that cannot be reached is still said, as is its
// drawer then.
TEST_F(ImpTermTest, SemImpressoraSilencioImpressoraQueFalhaAvisa) {
    const QString falha = QStringLiteral("Erro na impressão!\rImpressora não encontrada [Caixa 2]");
    const struct {
        const char* impressora;
        bool configurada;
        QStringList avisos;
    } casos[] = {
        {"", false, {}},
        {"   ", false, {}},
        {"Caixa 2", true, {falha, falha}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.impressora);
        // The cases share one fixture, so notices from an earlier case must not be counted in the
        // next.
        dialogos.avisos.clear();
        config.SetImpressoraTermicaPadrao(QString::fromLatin1(c.impressora));
        // Switched on so that the silence of the first two cases comes from having no printer, not
        // from a disabled drawer.
        config.SetAbrirGavetaCaixa(true);
        EXPECT_EQ(TKdImpTerm::Configurada(), c.configurada);
        TKdImpTerm imp;
        EXPECT_FALSE(imp.Imprimir({QStringLiteral("x")}));
        imp.AbrirGaveta();
        EXPECT_TRUE(spooler.jobs.isEmpty());
        EXPECT_FALSE(QFile::exists(dir.file("UltimaImpPadrao.kd")));
        EXPECT_EQ(dialogos.avisos, c.avisos);
    }
}

TEST_F(ImpTermTest, ImpressoraInexistenteAvisa) {
    config.SetImpressoraTermicaPadrao(QStringLiteral("Caixa 2"));
    TKdImpTerm imp;
    imp.Imprimir({QStringLiteral("x")});
    // The notice names the configured printer in brackets. A receipt that found no printer leaves
    // no copy behind either.
    EXPECT_EQ(dialogos.avisos,
              QStringList{QStringLiteral("Erro na impressão!\rImpressora não encontrada [Caixa 2]")});
    EXPECT_TRUE(spooler.jobs.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file("UltimaImpPadrao.kd")));
}

TEST_F(ImpTermTest, ReimpressaoComConfiguracaoAtual) {
    {
        // The first object is gone before the reprint, so the text has to come from the saved file
        // and not from memory.
        TKdImpTerm imp;
        imp.Imprimir({QStringLiteral("Cupom 1")});
    }
    // Changed between the two prints: the reprint must use the current setting, one trailing line
    // in place of the default five.
    config.SetQtdLnFimTermicaPadrao(1);
    TKdImpTerm outra;
    outra.ReimprimirUltima();
    ASSERT_EQ(spooler.jobs.size(), 2);
    EXPECT_EQ(spooler.jobs[1].dados, kZera + "\nCupom 1\n\n" + hex("1D 56 00"));
    // Reprinting leaves the copy as it was; the leading and trailing lines do not pile up in it.
    EXPECT_EQ(ultimaSalva(), QByteArray("Cupom 1\r\n"));

    QFile::remove(dir.file("UltimaImpPadrao.kd"));
    outra.ReimprimirUltima();
    EXPECT_EQ(dialogos.avisos,
              QStringList{QStringLiteral("Não foi possível encontrar \"./UltimaImpPadrao.kd\"!")});
}

TEST_F(ImpTermTest, Gaveta) {
    config.SetAbrirGavetaCaixa(true);
    {
        TKdImpTerm imp;
        imp.Imprimir({QStringLiteral("Venda 7")});
        ASSERT_EQ(spooler.jobs.size(), 2); // the receipt, then the drawer
        // Drawer 0 with the times 50 (0x32) and 200 (0xC8). It goes out as a job of its own.
        EXPECT_EQ(spooler.jobs[1].dados, hex("1B 70 00 32 C8"));
    }
    // On a new object only the drawer goes out, after the printer's initialisation.
    TKdImpTerm gaveta;
    gaveta.AbrirGaveta();
    ASSERT_EQ(spooler.jobs.size(), 3);
    // This initialisation carries the line spacing and code page but not the reset 1B 40 that
    // begins a receipt.
    EXPECT_EQ(spooler.jobs[2].dados, hex("1B 32 1B 74 02 1B 70 00 32 C8"));
    GuardarRecibo(QStringLiteral("gaveta_pelo_kdimpterm"), spooler.jobs[2].dados);
    // The fake clock keeps a list of the waits asked for. After both objects have run it must hold
    // exactly two of 500, so an added or lost wait shows up here.
    EXPECT_EQ(relogio.esperas(), (QList<int>{500, 500}));

    config.SetAbrirGavetaCaixa(false);
    TKdImpTerm desligada;
    desligada.AbrirGaveta();
    // With the setting off, the call sends nothing and the count stays at 3.
    EXPECT_EQ(spooler.jobs.size(), 3);
}

TEST_F(ImpTermTest, ListaDeImpressoras) {
    // The list begins with an empty entry, followed by the spooler's names in their own order.
    EXPECT_EQ(TKdImpTerm::ListarImpressoras(),
              (QStringList{QString(), QStringLiteral("PDF"), QStringLiteral("EPSON TM-T20")}));
    // With no spooler registered the call must still work and return the empty entry alone.
    SpoolerImpressao::definir(nullptr);
    EXPECT_EQ(TKdImpTerm::ListarImpressoras(), QStringList{QString()});
}

TEST_F(ImpTermTest, PaginaDeAjudaDasTags) {
    // Without trailing lines the job ends with the last help line and the cut.
    config.SetQtdLnFimTermicaPadrao(0);
    TKdImpTerm imp;
    imp.ImprimirAjudaTags();
    ASSERT_EQ(spooler.jobs.size(), 1);
    const QByteArray b = spooler.jobs[0].dados;
    GuardarRecibo(QStringLiteral("pagina_de_ajuda_das_tags"), b);
    // Blank lines are dropped here, so the count of 84 and the index 6 below refer to lines with
    // text only.
    const QStringList salvas =
        QString::fromUtf8(ultimaSalva()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(salvas.size(), 84);
    EXPECT_EQ(salvas[6], QStringLiteral("<e> - Liga Expandido"));
    EXPECT_TRUE(salvas.contains(QStringLiteral("<ad> - Bloco - Texto Alinhado a Direita")));
    EXPECT_EQ(salvas.filter(QStringLiteral("<qrcode> - ")).size(), 2);
    EXPECT_FALSE(salvas.join(u'\n').contains(QStringLiteral("<mp_pos>")));

    // title centred, then every tag as written up to the closing tag of the last line
    EXPECT_TRUE(b.startsWith(
        kZera + "\n" + hex("1B 61 01") + "\nComandos de formata\x87\xc6o.\n" + hex("1B 61 00") +
        "\n\n"
        "Obs. Tags de Bloco necessitam de fechamento para funcionar!\n\n<e> - Liga Expandido\n"));
    // Tags in the help are printed as text and not carried out, which is why a cut tag can appear
    // in the middle of the page.
    EXPECT_TRUE(b.contains("</corte_total> - Efetua Corte Total no papel\n"));
    // The closing tag itself is consumed, since it ends the ignored block; its line therefore
    // starts at the dash.
    EXPECT_TRUE(b.contains("<ignorar_tags> - Abre o Bloco de Tags ignoradas\n - Fecha o Bloco de Tags "
                           "ignoradas. (Obrigat\xa2rio)\n"));
    EXPECT_TRUE(b.endsWith(hex("1D 56 00")));
    // The single match is the real cut at the end of the job.
    EXPECT_EQ(b.count(hex("1D 56 00")), 1); // the cut tag in the help text is only text
}

// The copy for reprinting cannot be written (here its name is taken by a folder): the user is told, as
// for other printing failures, and the receipt itself still prints.
TEST_F(ImpTermTest, FalhaAoGravarUltimaAvisa) {
    // A folder with the name of the copy makes writing fail without depending on file permissions.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("UltimaImpPadrao.kd")));
    TKdImpTerm imp;
    imp.Imprimir({QStringLiteral("Cupom 9")});
    ASSERT_EQ(dialogos.avisos.size(), 1);
    // Only the beginning is compared. The text after the \r gives the reason and may differ
    // between systems, so the next check asks only that there is some.
    EXPECT_TRUE(
        dialogos.avisos[0].startsWith(QStringLiteral("Não foi possível gravar \"./UltimaImpPadrao.kd\"!\r")))
        << dialogos.avisos[0].toStdString();
    EXPECT_GT(dialogos.avisos[0].size(),
              QStringLiteral("Não foi possível gravar \"./UltimaImpPadrao.kd\"!\r").size());
    // A failed copy must not cost the customer the receipt: the job is still sent, and the folder
    // in the way is left untouched.
    ASSERT_EQ(spooler.jobs.size(), 1);
    EXPECT_TRUE(spooler.jobs[0].dados.contains("Cupom 9"));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("UltimaImpPadrao.kd"))).isDir());
    // nothing half-written is left beside it
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("UltimaImpPadrao*")}, QDir::Files), QStringList());
}

} // namespace
