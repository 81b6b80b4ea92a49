#include "app/config/libConfig.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {
struct PastaLimpa {
    TempDir pasta;
    DirGuard guarda{pasta.path()};
    PastaLimpa() { KdCrypt::esquecerChave(); }
    ~PastaLimpa() { KdCrypt::esquecerChave(); }
    QByteArray ini() const { return readFile(pasta.file("Config.ini")); }
};
} // namespace

TEST(ConfigIni, FreshFileHasEveryKeyInOrder) {
    PastaLimpa p;
    TConfig c;
    QByteArray texto = p.ini();
    const QRegularExpression senha("SENHA BANCO=(KD1:[A-Za-z0-9+/=]+)\n");
    const auto m = senha.match(QString::fromUtf8(texto));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(Decripta(m.captured(1)), "masterkey");
    EXPECT_EQ(c.SenhaBanco(), m.captured(1));
    texto.replace(m.captured(1).toUtf8(), "<cifrada>");
    EXPECT_EQ(texto, "[CONFIGS]\n"
                     "IP SERVIDOR BANCO=\n"
                     "TIPO CONEXAO=0\n"
                     "LOCAL BANCO=./db.fdb\n"
                     "PORTA BANCO=3050\n"
                     "USUARIO BANCO=SYSDBA\n"
                     "SENHA BANCO=<cifrada>\n"
                     "LOCAL BACKUP=./bkp\n"
                     "LOCAL DATA=./data\n"
                     "CAIXA=1\n"
                     "FONT GRIDS=8\n"
                     "POSSUI INTERNET=1\n"
                     "ID_VENDEDOR=1\n"
                     "IMPRESSORA_TERMICA_PADRAO=\n"
                     "IMPRESSORA_ETIQUETA=\n"
                     "AJUSTE MARGEM ETIQUETA=0\n"
                     "QTD_LN_INICIO_TERMICA_PADRAO=0\n"
                     "QTD_LN_FIM_TERMICA_PADRAO=5\n"
                     "QTD_COL_TERMICA_PADRAO=48\n"
                     "CORTA_PAPEL_TERMICA_PADRAO=1\n"
                     "FONTE_CONDENSADA_IMP_TERMICA_PADRAO=0\n"
                     "MODELO BALANCA=0\n"
                     "PORTA BALANCA=\n"
                     "CADASTRA FRUTAS=0\n"
                     "ABRIR GAVETA CAIXA=0\n"
                     "\n"
                     "[FISCAL]\n"
                     "LOCAL CERTIFICADO A1=./cert.pfx\n"
                     "LOCAL SCHEMAS=./Schemas\n"
                     "LOCAL LOGO NFE=./logo.png\n"
                     "LARGURA CUPOM NFC=280\n"
                     "MARGEM ESQ CUPOM NFC=3\n"
                     "MARGEM CIMA CUPOM NFC=3\n"
                     "MARGEM DIR CUPOM NFC=3\n"
                     "MARGEM BAIXO CUPOM NFC=3\n"
                     "NF LOCAL ARQUIVOS=.\n"
                     "LOCAL EXPORT NF AUTO=\n");
    EXPECT_EQ(c.TipoConexao(), TTipoConexao::tcWindowsLocalEmbarcado);
    EXPECT_EQ(c.FinalizaVendaTipoEmissao(), 0);
    EXPECT_TRUE(c.CortaPapelTermicaPadrao());
}

TEST(ConfigIni, ObsoleteKeysGoUnknownKeysStayOddValuesReadAsDefaults) {
    PastaLimpa p;
    writeFile(p.pasta.file("Config.ini"), "[configs]\nmodo online=1\nSERVIDOR=x\nMINHA CHAVE=fica\n"
                                          "TIPO CONEXAO=7\nCAIXA=abc\nPOSSUI INTERNET=sim\n"
                                          "IP SERVIDOR BANCO=  10.0.0.5  \n");
    TConfig c;
    const QByteArray texto = p.ini();
    EXPECT_FALSE(texto.contains("modo online"));
    EXPECT_FALSE(texto.contains("SERVIDOR=x"));
    EXPECT_TRUE(texto.contains("MINHA CHAVE=fica"));
    EXPECT_EQ(c.TipoConexao(), TTipoConexao::tcWindowsLocalEmbarcado);
    EXPECT_EQ(c.NCaixa(), 1);
    EXPECT_FALSE(c.PossuiInternet());
    EXPECT_EQ(c.IP_Servidor_Banco(), "10.0.0.5");

    writeFile(p.pasta.file("Config.ini"), "[CONFIGS]\nTIPO CONEXAO=-1\n");
    EXPECT_EQ(TConfig().TipoConexao(), TTipoConexao::tcWindowsLocalEmbarcado);
    writeFile(p.pasta.file("Config.ini"), "[CONFIGS]\nTIPO CONEXAO=2\n");
    EXPECT_EQ(TConfig().TipoConexao(), TTipoConexao::tcRedeLocal);
}

TEST(ConfigIni, SettersTrimAsTheirKeyAsksAndWriteOnlyChanges) {
    PastaLimpa p;
    TConfig c;
    c.SetImpressoraTermicaPadrao("  EPSON TM  ");
    c.SetPortaBalanca(" /dev/ttyS0");
    c.SetNF_Local_LogoNFe(" ./logo2.png ");
    TIniFile ini(p.pasta.file("Config.ini"));
    EXPECT_EQ(c.ImpressoraTermicaPadrao(), "EPSON TM");
    EXPECT_TRUE(p.ini().contains("IMPRESSORA_TERMICA_PADRAO=EPSON TM\n"));
    EXPECT_TRUE(p.ini().contains("PORTA BALANCA= /dev/ttyS0\n"));
    EXPECT_EQ(c.NF_Local_LogoNFe(), " ./logo2.png ");
    EXPECT_TRUE(p.ini().contains("LOCAL LOGO NFE=./logo2.png\n"));

    c.SetFinalizaVendaTipoEmissao(2);
    EXPECT_TRUE(p.ini().contains("TIPO EMISSAO AO FINALIZAR VENDA=2\n"));

    const QDateTime antes = QFileInfo(p.pasta.file("Config.ini")).lastModified();
    QThread::msleep(20);
    c.SetImpressoraTermicaPadrao("EPSON TM");
    c.SetQtdColTermicaPadrao(48);
    c.SetCortaPapelTermicaPadrao(true);
    EXPECT_EQ(QFileInfo(p.pasta.file("Config.ini")).lastModified(), antes);
}

TEST(ConfigIni, ConnectionModeSideEffects) {
    PastaLimpa p;
    TConfig c;
    c.SetNCaixa(1);
    c.SetTipoConexao(TTipoConexao::tcRedeLocal);
    EXPECT_EQ(c.NCaixa(), 2);
    EXPECT_TRUE(p.ini().contains("TIPO CONEXAO=2\n"));

    c.SetNCaixa(3);
    c.SetTipoConexao(TTipoConexao::tcWindowsLocalInstalado);
    EXPECT_EQ(c.IP_Servidor_Banco(), "localhost");
    EXPECT_EQ(c.NCaixa(), 1);
    EXPECT_TRUE(c.BackupOnLine());

    c.SetIP_Servidor_Banco("outro");
    c.SetTipoConexao(TTipoConexao::tcWindowsLocalInstalado); // unchanged: not even the host moves
    EXPECT_EQ(c.IP_Servidor_Banco(), "outro");

    c.SetNCaixa(3);
    c.SetTipoConexao(TTipoConexao::tcRedeLocal);
    EXPECT_EQ(c.NCaixa(), 3);
    EXPECT_FALSE(c.BackupOnLine());

    c.SetTipoConexao(TTipoConexao::tcLinuxOnline);
    EXPECT_EQ(c.IP_Servidor_Banco(), TKdConfig::HostOnline());
    EXPECT_TRUE(c.LocalBackup().isEmpty());
}

TEST(ConfigIni, ParametersReachTheDataModule) {
    PastaLimpa p;
    TConfig c;
    c.SetLocalBanco(p.pasta.file("loja.fdb"));
    DialogosFalsos d;
    TDataModulo dm(c.ParametrosBanco());
    EXPECT_TRUE(dm.ExisteTabela("CONFIG"));
    DataModulo = &dm;
    c.SetTipoConexao(TTipoConexao::tcWindowsLocalInstalado);
    EXPECT_EQ(dm.Conexao->HostName, "localhost");
    QString v;
    dm.LerConfig("BACKUP_ONLINE", v);
    EXPECT_EQ(v, "TRUE");
    DataModulo = nullptr;
}
