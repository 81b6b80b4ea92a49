// The shop's settings in the CONFIG table, the issuer data and the accounting offices, on an embedded
// database of the test's own.
#include "app/base/Instalacao.h"
#include "app/config/libConfig.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using testsupport::BancoTeste;

namespace {
using Linhas = std::vector<std::pair<QString, QString>>;

Linhas linhasConfig(TDataModulo& dm) {
    Linhas r;
    dm.AbrirSQL("SELECT CAMPO, VALOR FROM CONFIG ORDER BY ID");
    for (; !dm.Consulta->Eof(); dm.Consulta->Next())
        r.emplace_back(dm.Consulta->FieldByName("CAMPO").AsString(),
                       dm.Consulta->FieldByName("VALOR").AsString());
    dm.Transacao->Commit();
    return r;
}

QString linha(TDataModulo& dm, const QString& chave) {
    QString v;
    dm.LerConfig(chave, v);
    return v;
}

bool existe(TDataModulo& dm, const QString& chave) {
    return dm.ExisteConfig(chave);
}

void gravar(TDataModulo& dm, const QString& chave, const QString& valor) {
    dm.GravarConfig(chave, valor);
}

// The class name of what f raises, with its message.
std::pair<QString, QString> erroDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return {QString::fromLatin1(e.ClassName()), e.Message()};
    }
    return {};
}

struct Carregado {
    BancoTeste banco;
    TConfig config;
    Carregado() { config.Carregar(); }
    TDataModulo& dm() { return banco.dm(); }
};

class ComboFalso : public TComboItens {
  public:
    void Limpar() override { itens.clear(); }
    void Adicionar(const QString& texto, int codigo) override { itens.emplace_back(texto, codigo); }
    QString Texto() const override { return {}; }
    void DefinirTexto(const QString&) override {}
    void SelecionarPrimeiro() override {}
    void SelecionarNenhum() override {}
    std::vector<std::pair<QString, int>> itens;
};
} // namespace

TEST(ConfigBanco, FirstLoadOfAnEmptyTableWritesExactlyTheKeysWhoseDefaultIsNotTheStartValue) {
    BancoTeste b;
    ASSERT_TRUE(linhasConfig(b.dm()).empty());
    TConfig c;
    c.Carregar();
    Linhas linhas = linhasConfig(b.dm());
    ASSERT_GE(linhas.size(), 3u);
    // The certificate password is the one row that does not hold its text in clear.
    ASSERT_EQ(linhas[2].first, "NF_CERT_SENHA");
    EXPECT_TRUE(linhas[2].second.startsWith("KD1:"));
    EXPECT_EQ(Decripta(linhas[2].second), "1234");
    linhas[2].second = "<cifrada>";
    const Linhas esperado = {
        {"BACKUP_ONLINE", "TRUE"},
        {"CFOP_CST_AUTO", "TRUE"},
        {"NF_CERT_SENHA", "<cifrada>"},
        {"NF_ID_CSC", "000001"},
        {"MENSAGEM_CARNE",
         QString::fromUtf8("Compras com mais de 30 dias estarão sujeitas a cobranças e restrições.")},
        {"ULTIMO_NSU", "0"},
        {"MAX_NSU", "0"},
        {"CPROD_PIZZA", "0"},
        {"MARGEM_LUCRO", "30"},
        {"MAX_EMITIDO_NF_MES", "10000"},
        {"NF_NUMERO_55", "1"},
        {"NF_SERIE_55", "1"},
        {"NF_NUMERO_65", "1"},
        {"NF_SERIE_65", "1"},
        {"MDF_SERIE", "1"},
        {"MDF_NUMERO", "1"},
        {"CTE_SERIE", "1"},
        {"CTEOS_SERIE", "1"},
        {"CTE_NUMERO", "1"},
        {"CTEOS_NUMERO", "1"},
        {"ID_CONTABILIDADE", "5"},
        {"NF_CERT_A1", "TRUE"},
        {"CUPOM_IMPRIME_RECEBIMENTO", "TRUE"},
        {"PEGAR_TRIB_POR_NCM_CEST_NF_ITENS", "TRUE"},
        {"MOSTRAR_MESAS", "FALSE"},
        {"BLOQUEAR_VENDAS_30_DIAS_ATRAZO", "TRUE"},
        {"RESERVAR_4_DIGITOS_BALANCA", "TRUE"},
    };
    EXPECT_EQ(linhas, esperado);

    EXPECT_EQ(c.NF_Senha_Cert(), "1234");
    EXPECT_EQ(c.MargemLucro(), Currency(30));
    EXPECT_EQ(c.ID_Contabilidade(), 5);
    EXPECT_TRUE(c.CFOP_CST_Auto());
    EXPECT_FALSE(c.AtivaNFE55());
    EXPECT_TRUE(c.FantasiaEmissor().isEmpty());

    // A second load, and a load by another terminal, write nothing more.
    c.Carregar();
    TConfig outro;
    outro.Carregar();
    linhas = linhasConfig(b.dm());
    linhas[2].second = "<cifrada>";
    EXPECT_EQ(linhas, esperado);
    EXPECT_EQ(outro.NF_Senha_Cert(), "1234");
}

TEST(ConfigBanco, DefaultCertificatePasswordIsAnInstallationSetting) {
    BancoTeste b;
    testsupport::writeFile("Instalacao.ini", "[MERCANTA]\nSENHA CERTIFICADO PADRAO=9876\n");
    Instalacao::recarregar();
    TConfig c;
    c.Carregar();
    EXPECT_EQ(c.NF_Senha_Cert(), "9876");
    EXPECT_EQ(Decripta(linha(b.dm(), "NF_CERT_SENHA")), "9876");
    QFile::remove("Instalacao.ini");
    Instalacao::recarregar();
}

TEST(ConfigBanco, LoadReadsEachStoredForm) {
    BancoTeste b;
    auto& dm = b.dm();
    gravar(dm, "ATIVA NFE 55", "true ");
    gravar(dm, "ATIVA NFC 65", "1");
    gravar(dm, "MANTER_PADRAO_SEM_EMISSAO", "TRUE");
    gravar(dm, "MANTER_PADRAO_EMISSAO_65", "FALSE");
    gravar(dm, "JUROS", "2,5");
    gravar(dm, "MULTA", "-0,0001");
    gravar(dm, "NF_SERIE_65", "-3");
    gravar(dm, "ROTA_CATALOGO", "loja/catalogo");
    gravar(dm, "EMISSOR_CNPJ", "12345678000195");
    gravar(dm, "EMISSOR_COD_MUNIC", "4106902");
    gravar(dm, "CFOP_CST_AUTO", "FALSE");
    gravar(dm, "VINCULO_PROD_PADRAOS_SIMPLES", "TRUE");
    TConfig c;
    c.Carregar();
    EXPECT_TRUE(c.AtivaNFE55());
    EXPECT_FALSE(c.AtivaNFC65());
    EXPECT_TRUE(c.ManterPadraoSemEmissao());
    EXPECT_FALSE(c.ManterPadraoEmissao65());
    EXPECT_EQ(c.Juros(), Currency::fromRaw(25000));
    EXPECT_EQ(c.Multa(), Currency::fromRaw(-1));
    EXPECT_EQ(c.SerieNotaFiscal65(), -3);
    EXPECT_EQ(c.RotaCatalogo(), "loja/catalogo");
    EXPECT_EQ(c.CNPJEmissor(), "12345678000195");
    EXPECT_EQ(c.CodUFEmissor(), 41);
    EXPECT_FALSE(c.CFOP_CST_Auto());
    EXPECT_FALSE(existe(dm, "VINCULO_PROD_PADRAOS_SIMPLES"));
    // Stored values are not rewritten.
    EXPECT_EQ(linha(dm, "ATIVA NFE 55"), "true");
}

TEST(ConfigBanco, NumberKeysThatDoNotConvertStopTheLoadAtThatKey) {
    struct Caso {
        const char* chave;
        const char* valor;
    } casos[] = {
        {"MARGEM_LUCRO", "abc"}, {"MARGEM_LUCRO", "30.5"}, {"NF_SERIE_55", "1,0"}, {"EMISSOR_COD_MUNIC", ""}};
    BancoTeste b;
    for (const Caso& caso : casos) {
        b.dm().ExecutarSQL("DELETE FROM CONFIG");
        gravar(b.dm(), caso.chave, caso.valor);
        TConfig c;
        const auto [classe, mensagem] = erroDe([&] { c.Carregar(); });
        EXPECT_EQ(classe, "EConvertError") << caso.chave << " " << caso.valor;
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(caso.valor)));
        // Keys after it in the order were not reached.
        EXPECT_FALSE(existe(b.dm(), "RESERVAR_4_DIGITOS_BALANCA"));
    }
}

TEST(ConfigBanco, SettersWriteOnlyOnChangeInTheStoredForm) {
    Carregado t;
    auto& c = t.config;
    auto& dm = t.dm();

    // Deleting a row shows whether an assignment writes: an equal value leaves it absent.
    dm.ExcluirConfig("MARGEM_LUCRO");
    c.SetMargemLucro(Currency(30));
    EXPECT_FALSE(existe(dm, "MARGEM_LUCRO"));
    dm.ExcluirConfig("NF_CERT_A1");
    c.SetNFCertA1(true);
    EXPECT_FALSE(existe(dm, "NF_CERT_A1"));
    dm.ExcluirConfig("MENSAGEM_CARNE");
    c.SetMensagemCarne(c.MensagemCarne());
    EXPECT_FALSE(existe(dm, "MENSAGEM_CARNE"));

    struct Moeda {
        int64_t bruto;
        const char* texto;
    } moedas[] = {{25000, "2,5"},    {300000, "30"}, {1, "0,0001"},
                  {-12500, "-1,25"}, {0, "0"},       {1234567890123, "123456789,0123"}};
    for (const Moeda& m : moedas) {
        c.SetJuros(Currency::fromRaw(m.bruto));
        EXPECT_EQ(linha(dm, "JUROS"), m.texto);
        EXPECT_EQ(c.Juros(), Currency::fromRaw(m.bruto));
    }
    c.SetAtivaNFE55(true);
    EXPECT_EQ(linha(dm, "ATIVA NFE 55"), "TRUE");
    c.SetAtivaNFE55(false);
    EXPECT_EQ(linha(dm, "ATIVA NFE 55"), "FALSE");
    c.SetProdFiltroGrupo(-7);
    EXPECT_EQ(linha(dm, "PROD_FILTRO_GRUPO"), "-7");

    // Texts: compared as given, kept as given, stored trimmed.
    c.SetEmailContabilidade(QString::fromUtf8("  contador@exemplo.com.br\u00A0\t"));
    EXPECT_EQ(linha(dm, "EMAIL_CONTABILIDADE"), "contador@exemplo.com.br");
    EXPECT_EQ(c.EmailContabilidade(), QString::fromUtf8("  contador@exemplo.com.br\u00A0\t"));
    c.SetRotaCatalogo("Loja");
    c.SetRotaCatalogo("LOJA");
    EXPECT_EQ(linha(dm, "ROTA_CATALOGO"), "LOJA");
    c.SetNFIdCSC("  000002 \n");
    EXPECT_EQ(c.NF_ID_CSC(), "000002");

    // The table's last writer wins, and a reload takes the table's values.
    gravar(dm, "MARGEM_LUCRO", "45,5");
    c.Carregar();
    EXPECT_EQ(c.MargemLucro(), Currency::fromRaw(455000));
    EXPECT_EQ(c.Juros(), Currency::fromRaw(1234567890123));
}

TEST(ConfigBanco, ValuesOverOneHundredTwentyEightCharactersFailAndKeepTheOldValue) {
    Carregado t;
    auto& c = t.config;
    const QString antes = c.MensagemCarne();
    c.SetMensagemCarne(QString(128, u'x'));
    EXPECT_EQ(linha(t.dm(), "MENSAGEM_CARNE"), QString(128, u'x'));
    // Blanks around do not count: the row gets the trimmed text.
    c.SetMensagemCarne(QString(128, u'y') + "  ");
    EXPECT_EQ(linha(t.dm(), "MENSAGEM_CARNE"), QString(128, u'y'));

    const auto [classe, mensagem] = erroDe([&] { c.SetMensagemCarne(QString(129, u'z')); });
    EXPECT_EQ(classe, "EDatabaseError");
    EXPECT_EQ(
        mensagem,
        QString::fromUtf8("O dados do valor para a configuração é maior que o permitido (128 caracteres)!"));
    EXPECT_EQ(c.MensagemCarne(), QString(128, u'y') + "  ");
    EXPECT_EQ(linha(t.dm(), "MENSAGEM_CARNE"), QString(128, u'y'));
    EXPECT_NE(antes, c.MensagemCarne());
}

TEST(ConfigBanco, CertificatePasswordAndCscAreKeptEnciphered) {
    Carregado t;
    auto& c = t.config;
    auto& dm = t.dm();
    c.SetNFCertSenha("  s3gr3d0!\t");
    c.SetNFCSC(" A1B2C3D4E5F6A1B2C3D4E5F6A1B2C3D4E5F6 ");
    EXPECT_EQ(c.NF_Senha_Cert(), "s3gr3d0!");
    EXPECT_EQ(c.NF_CSC(), "A1B2C3D4E5F6A1B2C3D4E5F6A1B2C3D4E5F6");
    const QString senha = linha(dm, "NF_CERT_SENHA");
    const QString csc = linha(dm, "NF_CSC");
    EXPECT_FALSE(senha.contains("s3gr3d0"));
    EXPECT_FALSE(csc.contains("A1B2C3"));
    EXPECT_EQ(Decripta(senha), "s3gr3d0!");
    EXPECT_EQ(Decripta(csc), "A1B2C3D4E5F6A1B2C3D4E5F6A1B2C3D4E5F6");
    // The same clear value writes nothing, though each encipherment differs.
    c.SetNFCSC("A1B2C3D4E5F6A1B2C3D4E5F6A1B2C3D4E5F6");
    EXPECT_EQ(linha(dm, "NF_CSC"), csc);

    TConfig outro;
    outro.Carregar();
    EXPECT_EQ(outro.NF_Senha_Cert(), "s3gr3d0!");
    EXPECT_EQ(outro.NF_CSC(), "A1B2C3D4E5F6A1B2C3D4E5F6A1B2C3D4E5F6");

    // A value stored in clear by an older version is enciphered at the next load; one made under
    // another key cannot be read and is named, never read as empty.
    gravar(dm, "NF_CSC", "CSCANTIGO");
    gravar(dm, "NF_CERT_SENHA", "KD1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    outro.Carregar();
    EXPECT_EQ(outro.NF_CSC(), "CSCANTIGO");
    EXPECT_EQ(Decripta(linha(dm, "NF_CSC")), "CSCANTIGO");
    EXPECT_TRUE(outro.SegredoIlegivel("NF_CERT_SENHA"));
    EXPECT_EQ(erroDe([&] { outro.NF_Senha_Cert(); }).second,
              TKdConfig::MensagemSegredoIlegivel("NF_CERT_SENHA"));

    // The enciphered form must fit the column: 65 bytes of password still do, 66 do not.
    c.SetNFCertSenha(QString(65, u'p'));
    EXPECT_EQ(Decripta(linha(dm, "NF_CERT_SENHA")), QString(65, u'p'));
    EXPECT_EQ(erroDe([&] { c.SetNFCertSenha(QString(66, u'q')); }).first, "EDatabaseError");
    EXPECT_EQ(c.NF_Senha_Cert(), QString(65, u'p'));
}

// A secret an older version (or a hand) stored in clear, too long for the column once enciphered (66 to
// 128 characters): loaded as it is, its row kept, named for the user to type again, and every setting
// after it loaded. One that fits is enciphered as before.
TEST(ConfigBanco, LongClearSecretsDoNotStopTheLoad) {
    Carregado t;
    auto& dm = t.dm();
    const QString senha = QString(128, u's');
    const QString csc = QStringLiteral("C").repeated(66);
    gravar(dm, "NF_CERT_SENHA", senha);
    gravar(dm, "NF_CSC", csc);
    // Settings after them in the loading order, away from their defaults.
    const Linhas depois = {
        {"NF_SERIE_55", "7"},     {"MARGEM_LUCRO", "45"},   {"NF_AMBIENTE_PRODUCAO", "TRUE"},
        {"ATIVA NFE 55", "TRUE"}, {"ATIVA NFC 65", "TRUE"}, {"MENSAGEM_CUPOM_RECONHECE_DIVIDA", "TRUE"}};
    for (const auto& [chave, valor] : depois)
        gravar(dm, chave, valor);

    TConfig c;
    ASSERT_NO_THROW(c.Carregar());
    EXPECT_EQ(c.NF_Senha_Cert(), senha);
    EXPECT_EQ(c.NF_CSC(), csc);
    EXPECT_EQ(linha(dm, "NF_CERT_SENHA"), senha);
    EXPECT_EQ(linha(dm, "NF_CSC"), csc);
    for (const char* k : {"NF_CERT_SENHA", "NF_CSC"}) {
        EXPECT_TRUE(c.SegredoEmClaro(QLatin1String(k))) << k;
        EXPECT_TRUE(TKdConfig::MensagemSegredoEmClaro(QLatin1String(k)).contains(QLatin1String(k))) << k;
    }
    EXPECT_EQ(c.SerieNotaFiscal55(), 7);
    EXPECT_EQ(c.MargemLucro(), Currency(45));
    EXPECT_TRUE(c.NF_AmbienteProducao());
    EXPECT_TRUE(c.AtivaNFE55());
    EXPECT_TRUE(c.AtivaNFC65());
    EXPECT_TRUE(c.ExibeMensagemDeclaracaoDividaCupomVendaPrazo());

    // Typed again, shorter: enciphered, and no longer named.
    c.SetNFCertSenha(QString(65, u'p'));
    EXPECT_EQ(Decripta(linha(dm, "NF_CERT_SENHA")), QString(65, u'p'));
    EXPECT_FALSE(c.SegredoEmClaro("NF_CERT_SENHA"));
    // A clear one that fits is enciphered at the load.
    gravar(dm, "NF_CSC", QStringLiteral("C").repeated(65));
    c.Carregar();
    EXPECT_EQ(Decripta(linha(dm, "NF_CSC")), QStringLiteral("C").repeated(65));
    EXPECT_FALSE(c.SegredoEmClaro("NF_CSC"));
}

// Terminals sharing the database: with the same key file each reads the secrets the other wrote; with
// another key the terminal names each secret it cannot read, and reads it again once given the key.
TEST(ConfigBanco, SecretsOfASharedDatabaseNeedTheSharedKey) {
    struct Chave {
        Chave() { KdCrypt::esquecerChave(); }
        ~Chave() {
            KdCrypt::FonteArquivoChave() = nullptr;
            KdCrypt::esquecerChave();
        }
        void usar(const char* arquivo) {
            KdCrypt::FonteArquivoChave() = [arquivo] { return QString::fromLatin1(arquivo); };
        }
    } chave;
    Carregado t;
    chave.usar("chave-loja.key");
    t.config.SetNFCertSenha(QString::fromUtf8("Séñha-do-certificado-ÇÃO"));
    t.config.SetNFCSC("A1B2C3D4E5F6A1B2C3D4E5F6A1B2C3D4E5F6");
    const struct {
        const char* arquivo;
        bool legivel;
    } casos[] = {{"chave-loja.key", true}, {"chave-outra.key", false}, {"chave-loja.key", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        chave.usar(c.arquivo);
        TConfig outro;
        outro.Carregar();
        for (const char* k : {"NF_CERT_SENHA", "NF_CSC"})
            EXPECT_EQ(outro.SegredoIlegivel(QLatin1String(k)), !c.legivel) << k;
        if (c.legivel) {
            EXPECT_EQ(outro.NF_Senha_Cert(), QString::fromUtf8("Séñha-do-certificado-ÇÃO"));
            EXPECT_EQ(outro.NF_CSC(), "A1B2C3D4E5F6A1B2C3D4E5F6A1B2C3D4E5F6");
        } else {
            const QString senha = erroDe([&] { outro.NF_Senha_Cert(); }).second;
            EXPECT_TRUE(senha.contains("senha do certificado") && senha.contains("NF_CERT_SENHA") &&
                        senha.contains("ARQUIVO CHAVE"))
                << senha.toStdString();
            EXPECT_TRUE(erroDe([&] { outro.NF_CSC(); }).second.contains("CSC da NFC-e"));
            // Nothing of the first terminal's was overwritten by loading.
            chave.usar("chave-loja.key");
            EXPECT_EQ(Decripta(linha(t.dm(), "NF_CSC")), "A1B2C3D4E5F6A1B2C3D4E5F6A1B2C3D4E5F6");
        }
    }
    // The longest password that fits the column once enciphered, counted in UTF-8 bytes.
    EXPECT_EQ(KdCrypt::MaiorTextoQueCabe(128), 65);
    EXPECT_TRUE(TKdConfig::SegredoGrandeDemais("Senha", "Janela", QString(65, u'p')).isEmpty());
    EXPECT_EQ(TKdConfig::SegredoGrandeDemais("Senha", "Janela", QString(33, u'é')),
              QString::fromUtf8("Janela: \"Senha\" tem 66 bytes e cabem no máximo 65 (uma letra acentuada "
                                "ocupa 2)."));
}

TEST(ConfigBanco, DocumentNumbersReadTheCacheInLocalModes) {
    Carregado t;
    auto& c = t.config;
    gravar(t.dm(), "NF_NUMERO_55", "120");
    EXPECT_EQ(c.NumeroNotaFiscal55(), 1); // not seen before the next load
    c.Carregar();
    EXPECT_EQ(c.NumeroNotaFiscal55(), 120);
}

TEST(ConfigBanco, ReservingTakesTheStoredNumberAndRollbackGivesItBack) {
    Carregado t;
    auto& c = t.config;
    auto& dm = t.dm();
    EXPECT_EQ(c.ReservarNumero(TDocumentoNumerado::NFCe65), 1);
    EXPECT_EQ(c.ReservarNumero(TDocumentoNumerado::NFCe65), 2);
    dm.Transacao->Commit();
    EXPECT_EQ(linha(dm, "NF_NUMERO_65"), "3");
    EXPECT_EQ(c.NumeroNotaFiscal65(), 3);

    EXPECT_EQ(c.ReservarNumero(TDocumentoNumerado::NFCe65), 3);
    dm.Transacao->Rollback();
    EXPECT_EQ(linha(dm, "NF_NUMERO_65"), "3");
    EXPECT_EQ(c.ReservarNumero(TDocumentoNumerado::NFCe65), 3);
    dm.Transacao->Commit();
    // The issuing code's later assignment of the next number changes nothing.
    c.SetNFNumero65(4);
    EXPECT_EQ(linha(dm, "NF_NUMERO_65"), "4");

    // Each document keeps its own key; a deleted row starts again from the cache.
    EXPECT_EQ(c.ReservarNumero(TDocumentoNumerado::CTe), 1);
    EXPECT_EQ(c.ReservarNumero(TDocumentoNumerado::MDFe), 1);
    dm.Transacao->Commit();
    EXPECT_EQ(linha(dm, "CTE_NUMERO"), "2");
    EXPECT_EQ(linha(dm, "CTEOS_NUMERO"), "1");
    dm.ExcluirConfig("NF_NUMERO_55");
    c.SetNFNumero55(40);
    EXPECT_EQ(linha(dm, "NF_NUMERO_55"), "40");
    dm.ExcluirConfig("NF_NUMERO_55");
    EXPECT_EQ(c.ReservarNumero(TDocumentoNumerado::NFe55), 40);
    dm.Transacao->Commit();
    EXPECT_EQ(linha(dm, "NF_NUMERO_55"), "41");

    gravar(dm, "MDF_NUMERO", "x");
    EXPECT_EQ(erroDe([&] { c.ReservarNumero(TDocumentoNumerado::MDFe); }).first, "EConvertError");
}

// A number assigned (typed in a settings window) is stored as given, below the row too; only the advance
// after a document (typed in its editor, or given back after a failed issue) never lowers the row another
// terminal moved on.
TEST(ConfigBanco, NumberSettersStoreAnyNumberAndTheAdvanceNeverLowersTheRow) {
    Carregado t;
    auto& c = t.config;
    auto& dm = t.dm();
    TConfig outro; // a terminal whose cache went stale
    outro.Carregar();
    c.SetMDFNumero(7);
    outro.AvancarNumero(TDocumentoNumerado::MDFe, 2);
    EXPECT_EQ(linha(dm, "MDF_NUMERO"), "7");
    EXPECT_EQ(outro.NumeroMDF(), 7);
    outro.AvancarNumero(TDocumentoNumerado::MDFe, 9);
    EXPECT_EQ(linha(dm, "MDF_NUMERO"), "9");
    outro.SetMDFNumero(1);
    EXPECT_EQ(linha(dm, "MDF_NUMERO"), "1");
    EXPECT_EQ(outro.NumeroMDF(), 1);
    // A row that holds no number is replaced.
    gravar(dm, "CTE_NUMERO", "lixo");
    c.AvancarNumero(TDocumentoNumerado::CTe, 3);
    EXPECT_EQ(linha(dm, "CTE_NUMERO"), "3");
}

TEST(ConfigBanco, MostrarMesasIsWrittenWhileTheKeyIsMissing) {
    Carregado t;
    auto& dm = t.dm();
    dm.ExcluirConfig("MOSTRAR_MESAS");
    t.config.SetMostrarMesas(false);
    EXPECT_EQ(linha(dm, "MOSTRAR_MESAS"), "FALSE");
    t.config.SetMostrarMesas(true);
    EXPECT_EQ(linha(dm, "MOSTRAR_MESAS"), "TRUE");
    EXPECT_TRUE(t.config.MostrarMesas());
}

// The connection mode may be chosen before any data module exists: its backup switch is then stored
// once one is set on the settings, or once they load through the global one.
TEST(ConfigBanco, BackupSwitchChosenBeforeTheDatabaseIsStoredOnceThereIsOne) {
    for (const bool pelaCarga : {false, true}) {
        SCOPED_TRACE(pelaCarga ? "loaded through the global data module" : "data module set");
        testsupport::TempDir pasta;
        testsupport::DirGuard guarda(pasta.path());
        TConfig c;
        ASSERT_EQ(DataModulo, nullptr);
        c.SetTipoConexao(TTipoConexao::tcRedeLocal);
        EXPECT_FALSE(c.BackupOnLine());

        BancoTeste b; // becomes the global data module
        if (pelaCarga) {
            c.Carregar();
        } else {
            TDataModulo* global = DataModulo;
            DataModulo = nullptr;
            c.SetDataModulo(&b.dm());
            DataModulo = global;
        }
        EXPECT_EQ(linha(b.dm(), "BACKUP_ONLINE"), "FALSE");
        c.Carregar();
        EXPECT_FALSE(c.BackupOnLine());
        EXPECT_EQ(linha(b.dm(), "BACKUP_ONLINE"), "FALSE");
    }
}

TEST(ConfigBanco, IssuerSettersApplyTheirRules) {
    Carregado t;
    auto& c = t.config;
    auto& dm = t.dm();
    // A document without its mask, its letters kept: a mistyped alphanumeric CNPJ stays as typed.
    for (auto [dado, guardado] : {std::pair{"12.abc.345/01de-35", "12ABC34501DE35"},
                                  std::pair{"12.ABC.345/01DE-36", "12ABC34501DE36"},
                                  std::pair{"12.345.678/0001-95", "12345678000195"}}) {
        c.SetEmissorCNPJ(dado);
        EXPECT_EQ(linha(dm, "EMISSOR_CNPJ"), guardado);
        EXPECT_EQ(c.CNPJEmissor(), guardado);
    }
    c.SetIE_Emissor("ISENTO");
    EXPECT_EQ(c.IE_Emissor(), "");
    EXPECT_FALSE(existe(dm, "EMISSOR_IE")); // equal to the empty start value: nothing written
    c.SetIE_Emissor("123.456.789");
    EXPECT_EQ(linha(dm, "EMISSOR_IE"), "123456789");
    c.SetIE_Emissor("ISENTO");
    EXPECT_EQ(linha(dm, "EMISSOR_IE"), "");
    c.SetFoneEmissor("(41) 3333-4444");
    EXPECT_EQ(linha(dm, "EMISSOR_FONE"), "4133334444");

    c.SetFantasiaEmissor("  Mercearia Boa Vista ");
    EXPECT_EQ(c.FantasiaEmissor(), "Mercearia Boa Vista");
    dm.ExcluirConfig("EMISSOR_FANTASIA");
    c.SetFantasiaEmissor("Mercearia Boa Vista ");
    EXPECT_FALSE(existe(dm, "EMISSOR_FANTASIA"));

    // A CEP is text: the leading zero stays, and a number stored by older versions gets it back.
    c.SetCEP_Emissor("01310-100");
    EXPECT_EQ(linha(dm, "EMISSOR_CEP"), "01310100");
    c.SetCRT_Emissor(3);
    EXPECT_EQ(linha(dm, "EMISSOR_CRT"), "3");
    c.SetCFOPCSTAuto(false);
    EXPECT_EQ(linha(dm, "CFOP_CST_AUTO"), "FALSE");

    const std::pair<int, int> ufs[] = {{4106902, 41}, {5300108, 53}, {7, 7}, {0, 0}};
    for (auto [municipio, uf] : ufs) {
        c.SetCodMunEmissor(municipio);
        EXPECT_EQ(c.GetEmissorCUF(), uf) << municipio;
    }
    EXPECT_EQ(linha(dm, "EMISSOR_COD_MUNIC"), "0");

    TConfig outro;
    outro.Carregar();
    EXPECT_EQ(outro.CNPJEmissor(), "12345678000195");
    EXPECT_EQ(outro.CEP_Emissor(), "01310100");
    gravar(dm, "EMISSOR_CEP", "1001000");
    TConfig antigo;
    antigo.Carregar();
    EXPECT_EQ(antigo.CEP_Emissor(), "01001000");
    EXPECT_FALSE(outro.CFOP_CST_Auto());
}

TEST(ConfigBanco, AccountingOfficesByNameAndTheirAddresses) {
    Carregado t;
    auto& dm = t.dm();
    if (!dm.ExisteTabela("CONTABILIDADES"))
        dm.ExecutarSQL("CREATE TABLE CONTABILIDADES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
                       "EMAIL VARCHAR(60))");
    dm.ExecutarSQL("DELETE FROM CONTABILIDADES");
    dm.ExecutarSQL(QString::fromUtf8(
        "INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (1, 'ZÉLIA CONTÁBIL', 'zelia@ex.com')"));
    dm.ExecutarSQL("INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (5, 'ALFA', 'alfa@ex.com')");
    dm.ExecutarSQL("INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (3, 'BETA', NULL)");

    ComboFalso combo;
    combo.Adicionar("JA ESTAVA", 0); // the list is not cleared
    t.config.CarregarContabilidades(combo);
    const std::vector<std::pair<QString, int>> esperado = {
        {"JA ESTAVA", 0}, {"ALFA", 5}, {"BETA", 3}, {QString::fromUtf8("ZÉLIA CONTÁBIL"), 1}};
    EXPECT_EQ(combo.itens, esperado);

    QString email = "antes";
    t.config.LerEmailContabilidade(5, email);
    EXPECT_EQ(email, "alfa@ex.com");
    t.config.LerEmailContabilidade(3, email);
    EXPECT_EQ(email, "");
    email = "antes";
    t.config.LerEmailContabilidade(99, email);
    EXPECT_EQ(email, "");
}
