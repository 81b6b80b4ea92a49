// The component configuration: defaults, limits, the back-end table, what reaches the facade, copying,
// and the INI text key by key with the passwords enciphered under the installation's key file.
#include "dfe/base/McDFe.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/TestSupport.h"

#include <functional>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The key file of the installation cipher lives in a temporary folder of the test.
class ComChave : public ::testing::Test {
  protected:
    // The hook that names the key file is global and outlives the fixture, so it is pointed at
    // this test's folder first and the remembered key is dropped after that. In the other order, a
    // key could be fetched again from the old place between the two calls.
    void SetUp() override {
        KdCrypt::FonteArquivoChave() = [this] { return pasta.file(QStringLiteral("kdcrypt.key")); };
        KdCrypt::esquecerChave();
    }
    // The installed lambda captures this fixture. It has to be taken out before the fixture is
    // destroyed, or a later use of the cipher would call through a dangling pointer. The key of
    // the temporary folder is dropped as well, so the next test does not inherit it.
    void TearDown() override {
        KdCrypt::FonteArquivoChave() = nullptr;
        KdCrypt::esquecerChave();
    }
    // Built before SetUp runs and destroyed after TearDown, so the path the hook returns stays
    // valid for as long as the hook is installed. The key-by-key test also keeps its conf.ini
    // here.
    TempDir pasta;
};

// A configuration built on its own, with no component behind it, must already hold these values.
// Other tests lean on them: a changed setting only proves something when it differs from the
// default listed here.
TEST(Configuracoes, PadroesDosGrupos) {
    TConfiguracoes c;
    EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libNone);
    EXPECT_EQ(c.Geral().FormaEmissao(), TMcTipoEmissao::teNormal);
    // The numeric code is a separate reading of the same setting. teNormal gives 1 here and
    // teOffLine gives 9 in the limits test.
    EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 1);
    EXPECT_TRUE(c.Geral().Salvar());
    EXPECT_TRUE(c.Geral().ExibirErroSchema());
    EXPECT_EQ(c.Geral().FormatoAlerta(),
              QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
    EXPECT_TRUE(c.Geral().RetirarAcentos());
    EXPECT_TRUE(c.Geral().RetirarEspacos());
    EXPECT_FALSE(c.Geral().IdentarXML());
    EXPECT_TRUE(c.Geral().ValidarDigest());

    const TWebServicesConf& w = c.WebServices();
    // UF and UFCodigo form a pair: the code follows from the state letters, so SP must come with
    // 35.
    EXPECT_EQ(w.UF(), QStringLiteral("SP"));
    EXPECT_EQ(w.UFCodigo(), 35);
    EXPECT_EQ(w.Ambiente(), TMcTipoAmbiente::taHomologacao);
    EXPECT_EQ(w.AmbienteCodigo(), 2);
    EXPECT_EQ(w.Tentativas(), 5);
    EXPECT_EQ(w.IntervaloTentativas(), 1000);
    EXPECT_EQ(w.TimeOut(), 5000);
    EXPECT_EQ(w.SSLType(), TSSLType::LT_TLSv1_2);
    EXPECT_EQ(w.QuebradeLinha(), QStringLiteral("|"));
    EXPECT_EQ(w.NomeRecurso(), QStringLiteral("McServicos"));
    EXPECT_FALSE(w.Salvar());
    EXPECT_TRUE(c.Certificados().VerificarValidade());
    EXPECT_EQ(c.RespTec().IdCSRT(), 0);
    // With no session name there is no family section, and saving then writes nothing beyond the
    // DFe and Proxy sections.
    EXPECT_TRUE(c.SessaoIni().isEmpty());
}

// The setters do not raise on a bad value. Depending on the setting, they fall back to a default,
// lift the value to a minimum or leave the current one in place, so a caller has to read the
// getter to learn what was taken.
TEST(Configuracoes, LimitesEEstados) {
    TConfiguracoes c;
    TWebServicesConf& w = c.WebServices();
    // Zero and negative counts end at 5, while a positive count such as 7 is taken as given.
    w.SetTentativas(0);
    EXPECT_EQ(w.Tentativas(), 5);
    w.SetTentativas(-3);
    EXPECT_EQ(w.Tentativas(), 5);
    w.SetTentativas(7);
    EXPECT_EQ(w.Tentativas(), 7);
    // 200 is below the floor and reads back as 1000, while 2500 is above it and is stored
    // unchanged.
    w.SetIntervaloTentativas(200);
    EXPECT_EQ(w.IntervaloTentativas(), 1000);
    w.SetIntervaloTentativas(2500);
    EXPECT_EQ(w.IntervaloTentativas(), 2500);

    // The match is exact: lower case, unknown letters, an empty text and a leading blank are all
    // turned down. Both the letters and the code must stay on SP and 35, since a half-applied
    // change would pair one state with the code of another.
    for (const QString& invalida :
         {QStringLiteral("sp"), QStringLiteral("XX"), QString(), QStringLiteral(" RJ")}) {
        w.SetUF(invalida);
        EXPECT_EQ(w.UF(), QStringLiteral("SP")) << invalida.toStdString();
        EXPECT_EQ(w.UFCodigo(), 35);
    }
    // The size is asserted first because the loop below would pass without checking anything if
    // the table were empty.
    ASSERT_EQ(TWebServicesConf::Estados().size(), 27);
    // Walks the table through the setter, so each listed state must be accepted and must give the
    // code of its own row.
    for (const auto& [sigla, codigo] : TWebServicesConf::Estados()) {
        w.SetUF(sigla);
        EXPECT_EQ(w.UF(), sigla);
        EXPECT_EQ(w.UFCodigo(), codigo);
    }
    // The loop compares the table with itself. This fixed pair, BA with 29, ties it to a value
    // written outside the table.
    w.SetUF(QStringLiteral("BA"));
    EXPECT_EQ(w.UFCodigo(), 29);
    w.SetAmbiente(TMcTipoAmbiente::taProducao);
    EXPECT_EQ(w.AmbienteCodigo(), 1);

    c.Geral().SetFormaEmissao(TMcTipoEmissao::teOffLine);
    EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 9);
    // A format without a known mark would print the same text for each alert, so it is replaced by
    // the default, and so is an empty one. A single mark such as %MSG% is enough for the text to
    // be kept.
    c.Geral().SetFormatoAlerta(QStringLiteral("sem marcas"));
    EXPECT_EQ(c.Geral().FormatoAlerta(), TGeralConf::FormatoAlertaPadrao);
    c.Geral().SetFormatoAlerta(QString());
    EXPECT_EQ(c.Geral().FormatoAlerta(), TGeralConf::FormatoAlertaPadrao);
    c.Geral().SetFormatoAlerta(QStringLiteral("%MSG%!"));
    EXPECT_EQ(c.Geral().FormatoAlerta(), QStringLiteral("%MSG%!"));

    // The serial number is normalized on the way in: outer and inner blanks go and letters become
    // upper case, so " 0a 1b 2c " is stored as 0A1B2C. This is more lenient than SetUF, which
    // neither trims nor changes case.
    c.Certificados().SetNumeroSerie(QStringLiteral(" 0a 1b 2c "));
    EXPECT_EQ(c.Certificados().NumeroSerie(), QStringLiteral("0A1B2C"));
}

// SSLLib is a shorthand for three back-ends: cryptography, HTTP and XML signing. Setting it fills
// the three, and setting one of the three makes SSLLib be worked out again from the table.
TEST(Configuracoes, TabelaDasBibliotecas) {
    struct Caso {
        TSSLLib lib;
        TSSLCryptLib crypt;
        TSSLHttpLib http;
        TSSLXmlSignLib xs;
    };
    const Caso casos[] = {
        {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
        {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
        {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet,
         TSSLXmlSignLib::xsMsXmlCapicom},
        {TSSLLib::libCapicomSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy,
         TSSLXmlSignLib::xsMsXmlCapicom},
        {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp,
         TSSLXmlSignLib::xsLibXml2},
    };
    // Without a component nothing refuses a back-end, so every row of the table can be checked.
    for (const Caso& k : casos) {
        // A new configuration for each row, so that a back-end left over from the previous row
        // cannot make this one pass.
        TConfiguracoes c;
        c.Geral().SetSSLLib(k.lib);
        EXPECT_EQ(c.Geral().SSLCryptLib(), k.crypt);
        EXPECT_EQ(c.Geral().SSLHttpLib(), k.http);
        EXPECT_EQ(c.Geral().SSLXmlSignLib(), k.xs);
        // The name must survive the trip: after the three back-ends are filled in, SSLLib still
        // reports the row that was asked for.
        EXPECT_EQ(c.Geral().SSLLib(), k.lib);
    }
    TConfiguracoes c;
    // The WinCrypt row is WinCrypt, WinHttp and LibXml2. Swapping the HTTP part for OpenSSL gives
    // a triple found in no row, hence libCustom. Swapping the cryptography part too gives OpenSSL,
    // OpenSSL and LibXml2, which is the libOpenSSL row.
    c.Geral().SetSSLLib(TSSLLib::libWinCrypt);
    c.Geral().SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libCustom);
    c.Geral().SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libOpenSSL); // the triple matches a row again
    // Asking for libCustom leaves the three back-ends alone and is reported as libCustom, although
    // the triple still equals the libOpenSSL row. An explicit choice is therefore not renamed by
    // the table lookup.
    c.Geral().SetSSLLib(TSSLLib::libCustom);
    EXPECT_EQ(c.Geral().SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libCustom);
}

// When the configuration belongs to a component, its setters also pass the value on to the facade
// returned by SSL(). The test writes on one side and reads on the other.
TEST(Configuracoes, SettersChegamAFachada) {
    TMcDFe dfe;
    TConfiguracoes& c = dfe.Configuracoes();
    // One call here must move three facade settings, because the shorthand is expanded before it
    // is passed on.
    c.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    EXPECT_EQ(dfe.SSL().SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(dfe.SSL().SSLHttpLib(), TSSLHttpLib::httpOpenSSL);
    EXPECT_EQ(dfe.SSL().SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
    // A back-end the facade refuses leaves both sides as they were.
    EXPECT_THROW(c.Geral().SetSSLHttpLib(TSSLHttpLib::httpIndy), EMcDFeException);
    // After the refusal the configuration must still say OpenSSL. Had it stored the new value
    // before asking the facade, the two sides would now disagree and SSLLib would have turned into
    // libCustom.
    EXPECT_EQ(c.Geral().SSLHttpLib(), TSSLHttpLib::httpOpenSSL);
    EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libOpenSSL);

    // These values are read back only at the end, after the certificate calls, which shows that
    // changing the certificate source does not disturb the connection settings.
    c.WebServices().SetProxyHost(QStringLiteral("proxy.local"));
    c.WebServices().SetProxyPort(QStringLiteral("3128"));
    c.WebServices().SetProxyUser(QStringLiteral("ana"));
    c.WebServices().SetProxyPass(QStringLiteral("segredo"));
    // 9000 and TLS 1.3 differ from the defaults of 5000 and TLS 1.2, so the checks below cannot
    // pass on a value the facade already had.
    c.WebServices().SetTimeOut(9000);
    c.WebServices().SetTimeOutPorThread(true);
    c.WebServices().SetSSLType(TSSLType::LT_TLSv1_3);
    // Each certificate source replaces the others in the facade: checked one at a time.
    c.Certificados().SetArquivoPFX(QStringLiteral("/tmp/a.pfx"));
    EXPECT_EQ(dfe.SSL().ArquivoPFX(), QStringLiteral("/tmp/a.pfx"));
    c.Certificados().SetURLPFX(QStringLiteral("https://x/a.pfx"));
    EXPECT_EQ(dfe.SSL().URLPFX(), QStringLiteral("https://x/a.pfx"));
    c.Certificados().SetDadosPFX(QByteArray("PFX"));
    EXPECT_EQ(dfe.SSL().DadosPFX(), QByteArray("PFX"));
    // The facade receives the normalized serial number, so "ab cd" arrives there as ABCD.
    c.Certificados().SetNumeroSerie(QStringLiteral("ab cd"));
    c.Certificados().SetSenha(QStringLiteral("1234"));
    EXPECT_EQ(dfe.SSL().ProxyHost(), QStringLiteral("proxy.local"));
    EXPECT_EQ(dfe.SSL().ProxyPort(), QStringLiteral("3128"));
    EXPECT_EQ(dfe.SSL().ProxyUser(), QStringLiteral("ana"));
    EXPECT_EQ(dfe.SSL().ProxyPass(), QStringLiteral("segredo"));
    EXPECT_EQ(dfe.SSL().TimeOut(), 9000);
    EXPECT_TRUE(dfe.SSL().TimeOutPorThread());
    EXPECT_EQ(dfe.SSL().SSLType(), TSSLType::LT_TLSv1_3);
    EXPECT_EQ(dfe.SSL().NumeroSerie(), QStringLiteral("ABCD"));
    EXPECT_EQ(dfe.SSL().Senha(), QStringLiteral("1234"));
}

// The password is stored scrambled and Senha() turns it back into clear text. The second half
// checks that setting an equal password again stops before it reaches the facade.
TEST(Configuracoes, SenhaEmbaralhadaNaMemoria) {
    TConfiguracoes c;
    c.Certificados().SetSenha(QStringLiteral("minha senha"));
    EXPECT_EQ(c.Certificados().Senha(), QStringLiteral("minha senha"));
    // The clear text is not in the object's memory.
    const QByteArray memoria(reinterpret_cast<const char*>(&c.Certificados()), sizeof(TCertificadosConf));
    EXPECT_FALSE(memoria.contains("minha senha"));
    // The same password again keeps the first scrambling key, so nothing is redone.
    TMcDFe dfe;
    dfe.Configuracoes().Certificados().SetSenha(QStringLiteral("abc"));
    // The facade is changed behind the configuration's back to serve as a marker. If the repeated
    // "abc" were passed on, it would overwrite "outra".
    dfe.SSL().SetSenha(QStringLiteral("outra"));
    dfe.Configuracoes().Certificados().SetSenha(QStringLiteral("abc"));
    EXPECT_EQ(dfe.SSL().Senha(), QStringLiteral("outra")) << "a repeated password reached the facade again";
    // A different password must still go through, which shows that the repeat was skipped because
    // it was equal and not because the link had been lost.
    dfe.Configuracoes().Certificados().SetSenha(QStringLiteral("nova"));
    EXPECT_EQ(dfe.SSL().Senha(), QStringLiteral("nova"));
}

// The source is given values that mostly differ from the defaults, so a field left out of the copy
// shows up as a default in the target. Two settings are expected to stay behind: IdentarXML and
// SepararPorAno.
TEST(Configuracoes, CopiarDe) {
    TConfiguracoes a;
    a.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    a.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCRS);
    a.Geral().SetSalvar(false);
    // This text has no mark, so the source itself already falls back to the default format, and
    // that default is what the target must show.
    a.Geral().SetFormatoAlerta(QStringLiteral("nada"));
    a.Geral().SetIdentarXML(true);
    a.Geral().SetValidarDigest(false);
    a.WebServices().SetUF(QStringLiteral("MG"));
    a.WebServices().SetAmbiente(TMcTipoAmbiente::taProducao);
    a.WebServices().SetTentativas(9);
    a.WebServices().SetNomeRecurso(QStringLiteral("McNFeServicos"));
    a.WebServices().Params() << QStringLiteral("[X]");
    a.WebServices().TimeZoneConf().SetModo(TTimeZoneModoDeduzir::tzManual);
    a.WebServices().TimeZoneConf().SetTimeZoneStr(QStringLiteral("-04:00"));
    a.Certificados().SetSenha(QStringLiteral("s3nha"));
    a.Certificados().SetVerificarValidade(false);
    // Separating by day switches on separating by month too. The month is never set here, yet the
    // target is expected to have it.
    a.Arquivos().SetSepararPorDia(true);
    a.Arquivos().SetSepararPorAno(true);
    // OrdenacaoPath() hands out the list itself for writing, so the assignment replaces the whole
    // order with two entries.
    a.Arquivos().OrdenacaoPath() = {{TTagOrdenacaoPath::opData}, {TTagOrdenacaoPath::opCNPJ}};
    a.RespTec().SetIdCSRT(3);
    a.RespTec().SetCSRT(QStringLiteral("TOKEN"));

    TConfiguracoes b;
    // Gives the target its own value, opposite to the source's true, so that a copied IdentarXML
    // would be noticed.
    b.Geral().SetIdentarXML(false);
    b.CopiarDe(a);
    EXPECT_EQ(b.Geral().SSLLib(), TSSLLib::libOpenSSL);
    EXPECT_EQ(b.Geral().FormaEmissao(), TMcTipoEmissao::teSVCRS);
    EXPECT_FALSE(b.Geral().Salvar());
    EXPECT_EQ(b.Geral().FormatoAlerta(), TGeralConf::FormatoAlertaPadrao);
    EXPECT_FALSE(b.Geral().IdentarXML()) << "IdentarXML is not copied";
    EXPECT_FALSE(b.Geral().ValidarDigest());
    EXPECT_EQ(b.WebServices().UF(), QStringLiteral("MG"));
    // Only the letters MG were set on the source. The code 31 must agree with them in the target
    // as well.
    EXPECT_EQ(b.WebServices().UFCodigo(), 31);
    EXPECT_EQ(b.WebServices().Ambiente(), TMcTipoAmbiente::taProducao);
    EXPECT_EQ(b.WebServices().Tentativas(), 9);
    EXPECT_EQ(b.WebServices().NomeRecurso(), QStringLiteral("McNFeServicos"));
    EXPECT_EQ(b.WebServices().Params(), QStringList{QStringLiteral("[X]")});
    EXPECT_EQ(b.WebServices().TimeZoneConf().Modo(), TTimeZoneModoDeduzir::tzManual);
    EXPECT_EQ(b.WebServices().TimeZoneConf().TimeZoneStr(), QStringLiteral("-04:00"));
    // The target must return the clear password, so the stored form and whatever is needed to read
    // it have to arrive together.
    EXPECT_EQ(b.Certificados().Senha(), QStringLiteral("s3nha"));
    EXPECT_FALSE(b.Certificados().VerificarValidade());
    EXPECT_TRUE(b.Arquivos().SepararPorMes());
    EXPECT_TRUE(b.Arquivos().SepararPorDia());
    EXPECT_FALSE(b.Arquivos().SepararPorAno()) << "SepararPorAno is not copied";
    EXPECT_EQ(b.Arquivos().OrdenacaoPath(), a.Arquivos().OrdenacaoPath());
    EXPECT_EQ(b.RespTec().IdCSRT(), 3);
    EXPECT_EQ(b.RespTec().CSRT(), QStringLiteral("TOKEN"));
}

// Every key of the INI text: a setting changed from its default is written under its section and key
// with the expected text, and read back into a fresh configuration.
struct ChaveIni {
    const char* secao; // "*" = the family's section
    // Also used as the trace label, so a failure names the key it belongs to.
    const char* chave;
    // The text expected in the INI, which may differ from what the setter was given: "abc123" is
    // written as ABC123 and "/srv/docs" as "/srv/docs/".
    const char* texto;
    // Must move the setting away from its default. With the default value, the check after reading
    // would pass even if the key were ignored.
    std::function<void(TConfiguracoes&)> mudar;
    // Runs on a configuration that has only read the INI text, not on the one that was changed.
    std::function<bool(const TConfiguracoes&)> conferir;
};

// Each row makes one change, saves it, checks the written text, and then loads that text twice:
// straight from memory and through a file. A new setting that is saved to the INI needs a row
// here.
TEST_F(ComChave, IniChavePorChave) {
    // Flags are written as 0 or 1 and enumerations as numbers. Those numbers are not the codes of
    // the getters: taProducao is written as 0 while AmbienteCodigo() gives 1 for it. Binary data
    // is written in Base64, so the bytes 00 01 02 ff become AAEC for the first three and /w== for
    // the last.
    const std::vector<ChaveIni> chaves = {
        {"DFe", "SSLCryptLib", "1", [](auto& c) { c.Geral().SetSSLCryptLib(TSSLCryptLib::cryOpenSSL); },
         [](auto& c) { return c.Geral().SSLCryptLib() == TSSLCryptLib::cryOpenSSL; }},
        {"DFe", "SSLHttpLib", "3", [](auto& c) { c.Geral().SetSSLHttpLib(TSSLHttpLib::httpOpenSSL); },
         [](auto& c) { return c.Geral().SSLHttpLib() == TSSLHttpLib::httpOpenSSL; }},
        {"DFe", "SSLXmlSignLib", "4", [](auto& c) { c.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2); },
         [](auto& c) { return c.Geral().SSLXmlSignLib() == TSSLXmlSignLib::xsLibXml2; }},
        {"DFe", "UF", "PR", [](auto& c) { c.WebServices().SetUF(QStringLiteral("PR")); },
         [](auto& c) { return c.WebServices().UFCodigo() == 41; }},
        {"DFe", "TimeZone.Modo", "2",
         [](auto& c) { c.WebServices().TimeZoneConf().SetModo(TTimeZoneModoDeduzir::tzManual); },
         [](auto& c) { return c.WebServices().TimeZoneConf().Modo() == TTimeZoneModoDeduzir::tzManual; }},
        {"DFe", "TimeZone.Str", "-03:00",
         [](auto& c) { c.WebServices().TimeZoneConf().SetTimeZoneStr(QStringLiteral("-03:00")); },
         [](auto& c) { return c.WebServices().TimeZoneConf().TimeZoneStr() == QStringLiteral("-03:00"); }},
        {"DFe", "URLPFX", "https://h/c.pfx",
         [](auto& c) { c.Certificados().SetURLPFX(QStringLiteral("https://h/c.pfx")); },
         [](auto& c) { return c.Certificados().URLPFX() == QStringLiteral("https://h/c.pfx"); }},
        {"DFe", "ArquivoPFX", "/srv/c.pfx",
         [](auto& c) { c.Certificados().SetArquivoPFX(QStringLiteral("/srv/c.pfx")); },
         [](auto& c) { return c.Certificados().ArquivoPFX() == QStringLiteral("/srv/c.pfx"); }},
        {"DFe", "DadosPFX",
         "AAEC/w==", [](auto& c) { c.Certificados().SetDadosPFX(QByteArray("\x00\x01\x02\xff", 4)); },
         [](auto& c) { return c.Certificados().DadosPFX() == QByteArray("\x00\x01\x02\xff", 4); }},
        {"DFe", "NumeroSerie", "ABC123",
         [](auto& c) { c.Certificados().SetNumeroSerie(QStringLiteral("abc123")); },
         [](auto& c) { return c.Certificados().NumeroSerie() == QStringLiteral("ABC123"); }},
        {"DFe", "VerificarValidade", "0", [](auto& c) { c.Certificados().SetVerificarValidade(false); },
         [](auto& c) { return !c.Certificados().VerificarValidade(); }},
        {"Proxy", "Servidor", "px", [](auto& c) { c.WebServices().SetProxyHost(QStringLiteral("px")); },
         [](auto& c) { return c.WebServices().ProxyHost() == QStringLiteral("px"); }},
        {"Proxy", "Porta", "8080", [](auto& c) { c.WebServices().SetProxyPort(QStringLiteral("8080")); },
         [](auto& c) { return c.WebServices().ProxyPort() == QStringLiteral("8080"); }},
        {"Proxy", "Usuario", "u", [](auto& c) { c.WebServices().SetProxyUser(QStringLiteral("u")); },
         [](auto& c) { return c.WebServices().ProxyUser() == QStringLiteral("u"); }},
        {"*", "FormaEmissao", "5", [](auto& c) { c.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCAN); },
         [](auto& c) { return c.Geral().FormaEmissao() == TMcTipoEmissao::teSVCAN; }},
        {"*", "SalvarGer", "0", [](auto& c) { c.Geral().SetSalvar(false); },
         [](auto& c) { return !c.Geral().Salvar(); }},
        {"*", "ExibirErroSchema", "0", [](auto& c) { c.Geral().SetExibirErroSchema(false); },
         [](auto& c) { return !c.Geral().ExibirErroSchema(); }},
        {"*", "FormatoAlerta", "%MSG%", [](auto& c) { c.Geral().SetFormatoAlerta(QStringLiteral("%MSG%")); },
         [](auto& c) { return c.Geral().FormatoAlerta() == QStringLiteral("%MSG%"); }},
        {"*", "RetirarAcentos", "0", [](auto& c) { c.Geral().SetRetirarAcentos(false); },
         [](auto& c) { return !c.Geral().RetirarAcentos(); }},
        {"*", "RetirarEspacos", "0", [](auto& c) { c.Geral().SetRetirarEspacos(false); },
         [](auto& c) { return !c.Geral().RetirarEspacos(); }},
        {"*", "IdentarXML", "1", [](auto& c) { c.Geral().SetIdentarXML(true); },
         [](auto& c) { return c.Geral().IdentarXML(); }},
        {"*", "ValidarDigest", "0", [](auto& c) { c.Geral().SetValidarDigest(false); },
         [](auto& c) { return !c.Geral().ValidarDigest(); }},
        {"*", "Ambiente", "0", [](auto& c) { c.WebServices().SetAmbiente(TMcTipoAmbiente::taProducao); },
         [](auto& c) { return c.WebServices().Ambiente() == TMcTipoAmbiente::taProducao; }},
        {"*", "SalvarWS", "1", [](auto& c) { c.WebServices().SetSalvar(true); },
         [](auto& c) { return c.WebServices().Salvar(); }},
        {"*", "Timeout", "12000", [](auto& c) { c.WebServices().SetTimeOut(12000); },
         [](auto& c) { return c.WebServices().TimeOut() == 12000; }},
        {"*", "TimeoutPorThread", "1", [](auto& c) { c.WebServices().SetTimeOutPorThread(true); },
         [](auto& c) { return c.WebServices().TimeOutPorThread(); }},
        {"*", "Visualizar", "1", [](auto& c) { c.WebServices().SetVisualizar(true); },
         [](auto& c) { return c.WebServices().Visualizar(); }},
        {"*", "AjustaAguardaConsultaRet", "1",
         [](auto& c) { c.WebServices().SetAjustaAguardaConsultaRet(true); },
         [](auto& c) { return c.WebServices().AjustaAguardaConsultaRet(); }},
        {"*", "AguardarConsultaRet", "3000", [](auto& c) { c.WebServices().SetAguardarConsultaRet(3000); },
         [](auto& c) { return c.WebServices().AguardarConsultaRet() == 3000; }},
        {"*", "IntervaloTentativas", "4000", [](auto& c) { c.WebServices().SetIntervaloTentativas(4000); },
         [](auto& c) { return c.WebServices().IntervaloTentativas() == 4000; }},
        {"*", "Tentativas", "8", [](auto& c) { c.WebServices().SetTentativas(8); },
         [](auto& c) { return c.WebServices().Tentativas() == 8; }},
        {"*", "SSLType", "6", [](auto& c) { c.WebServices().SetSSLType(TSSLType::LT_TLSv1_3); },
         [](auto& c) { return c.WebServices().SSLType() == TSSLType::LT_TLSv1_3; }},
        {"*", "QuebradeLinha", ";", [](auto& c) { c.WebServices().SetQuebradeLinha(QStringLiteral(";")); },
         [](auto& c) { return c.WebServices().QuebradeLinha() == QStringLiteral(";"); }},
        {"*", "PathSalvar", "/srv/docs/",
         [](auto& c) { c.Arquivos().SetPathSalvar(QStringLiteral("/srv/docs")); },
         [](auto& c) { return c.Arquivos().PathSalvar() == QStringLiteral("/srv/docs/"); }},
        {"*", "PathSchemas", "/srv/xsd/",
         [](auto& c) { c.Arquivos().SetPathSchemas(QStringLiteral("/srv/xsd")); },
         [](auto& c) { return c.Arquivos().PathSchemas() == QStringLiteral("/srv/xsd/"); }},
        {"*", "IniServicos", "/srv/ws.ini",
         [](auto& c) { c.Arquivos().SetIniServicos(QStringLiteral("/srv/ws.ini")); },
         [](auto& c) { return c.Arquivos().IniServicos() == QStringLiteral("/srv/ws.ini"); }},
        {"*", "SalvarArq", "0", [](auto& c) { c.Arquivos().SetSalvar(false); },
         [](auto& c) { return !c.Arquivos().Salvar(); }},
        {"*", "AdicionarLiteral", "1", [](auto& c) { c.Arquivos().SetAdicionarLiteral(true); },
         [](auto& c) { return c.Arquivos().AdicionarLiteral(); }},
        {"*", "SepararPorCNPJ", "1", [](auto& c) { c.Arquivos().SetSepararPorCNPJ(true); },
         [](auto& c) { return c.Arquivos().SepararPorCNPJ(); }},
        {"*", "SepararPorIE", "1", [](auto& c) { c.Arquivos().SetSepararPorIE(true); },
         [](auto& c) { return c.Arquivos().SepararPorIE(); }},
        {"*", "SepararPorModelo", "1", [](auto& c) { c.Arquivos().SetSepararPorModelo(true); },
         [](auto& c) { return c.Arquivos().SepararPorModelo(); }},
        {"*", "SepararPorAno", "1", [](auto& c) { c.Arquivos().SetSepararPorAno(true); },
         [](auto& c) { return c.Arquivos().SepararPorAno(); }},
        {"*", "SepararPorMes", "1", [](auto& c) { c.Arquivos().SetSepararPorMes(true); },
         [](auto& c) { return c.Arquivos().SepararPorMes(); }},
        {"*", "SepararPorDia", "1", [](auto& c) { c.Arquivos().SetSepararPorDia(true); },
         [](auto& c) { return c.Arquivos().SepararPorDia() && c.Arquivos().SepararPorMes(); }},
        {"*", "Download.PathDownload", "/srv/down",
         [](auto& c) { c.Arquivos().DownloadDFe().PathDownload = QStringLiteral("/srv/down"); },
         [](auto& c) { return c.Arquivos().DownloadDFe().PathDownload == QStringLiteral("/srv/down"); }},
        {"*", "Download.SepararPorNome", "1",
         [](auto& c) { c.Arquivos().DownloadDFe().SepararPorNome = true; },
         [](auto& c) { return c.Arquivos().DownloadDFe().SepararPorNome; }},
        {"*", "IdCSRT", "7", [](auto& c) { c.RespTec().SetIdCSRT(7); },
         [](auto& c) { return c.RespTec().IdCSRT() == 7; }},
    };
    for (const ChaveIni& k : chaves) {
        SCOPED_TRACE(k.chave);
        TConfiguracoes origem;
        // The family section takes its name from here. Without it the rows marked "*" would have
        // no section to be written to.
        origem.SetSessaoIni(QStringLiteral("NFe"));
        k.mudar(origem);
        // Built without a path, so the text lives in memory until it is copied to a file further
        // down.
        TIniFile ini;
        origem.SalvarEmIni(ini);
        const QString secao =
            QString::fromLatin1(k.secao) == QLatin1String("*") ? QStringLiteral("NFe") : k.secao;
        // The fallback text tells a key that was not written apart from one written with an empty
        // value.
        EXPECT_EQ(ini.ReadString(secao, QString::fromLatin1(k.chave), QStringLiteral("<ausente>")),
                  QString::fromUtf8(k.texto));

        TConfiguracoes destino;
        // The reader needs the same session name as the writer, or it would skip the family
        // section and keep its defaults.
        destino.SetSessaoIni(QStringLiteral("NFe"));
        destino.CarregarDeIni(ini);
        EXPECT_TRUE(k.conferir(destino));
        // The text through a file on disk gives the same.
        const QString arquivo = pasta.file(QStringLiteral("conf.ini"));
        // The rows share one file name in the fixture's folder. Removing the file keeps the keys
        // of the previous row from reaching this one.
        QFile::remove(arquivo);
        // The object is a temporary that is gone at the end of the statement, and a second one
        // opens the same path below. The text must therefore be on disk by then.
        TIniFile(arquivo).SetTexto(ini.Texto());
        TConfiguracoes doArquivo;
        doArquivo.SetSessaoIni(QStringLiteral("NFe"));
        doArquivo.CarregarDeIni(TIniFile(arquivo));
        EXPECT_TRUE(k.conferir(doArquivo));
    }
}

// The session name decides whether the family section takes part at all, both in saving and in
// loading.
TEST_F(ComChave, SemSessaoSoDFeEProxy) {
    TConfiguracoes c;
    // A family setting is changed on purpose, to show that it is left out and does not slip into
    // one of the other two sections.
    c.Geral().SetSalvar(false);
    TIniFile ini;
    c.SalvarEmIni(ini);
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("DFe"), QStringLiteral("Proxy")}));

    // Reading keeps the current values where keys are missing, and a family key without its section is
    // not read.
    TIniFile outro;
    // One usable family key, one family value below its limit and one invalid state, so a single
    // text serves both readings below.
    outro.SetTexto(QStringLiteral("[NFe]\nSalvarGer=0\nTentativas=0\n[DFe]\nUF=xx\n"));
    TConfiguracoes d;
    // RS is not the default, so the check can tell a kept value from a fallback to SP when the
    // text offers the invalid "xx".
    d.WebServices().SetUF(QStringLiteral("RS"));
    d.CarregarDeIni(outro);
    EXPECT_TRUE(d.Geral().Salvar());
    EXPECT_EQ(d.WebServices().UF(), QStringLiteral("RS"));
    // The same object reads the same text again. With the section now named, SalvarGer=0 takes
    // effect, and Tentativas=0 passes through the same limit as the setter and ends at 5.
    d.SetSessaoIni(QStringLiteral("NFe"));
    d.CarregarDeIni(outro);
    EXPECT_FALSE(d.Geral().Salvar());
    EXPECT_EQ(d.WebServices().Tentativas(), 5) << "the limits apply when reading";
}

// The zone text as the INI text gives it: a key present with no value clears a zone already set; a key
// missing, or a text that is no offset, keeps it.
TEST(Configuracoes, FusoDoTextoIni) {
    // The four texts cover, in order, an empty value, a valid offset, a section without the key,
    // and a value that is no offset.
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"[DFe]\nTimeZone.Str=\n", ""},
        {"[DFe]\nTimeZone.Str=-05:00\n", "-05:00"},
        {"[DFe]\nUF=PR\n", "-04:00"},
        {"[DFe]\nTimeZone.Str=quatro\n", "-04:00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        TConfiguracoes conf;
        conf.WebServices().TimeZoneConf().SetModo(TTimeZoneModoDeduzir::tzManual);
        // Starting from -04:00 lets the result show what happened: an empty text means cleared,
        // -05:00 means replaced, and -04:00 means kept.
        conf.WebServices().TimeZoneConf().SetTimeZoneStr(QStringLiteral("-04:00"));
        TIniFile ini;
        ini.SetTexto(QString::fromUtf8(c.texto));
        conf.CarregarDeIni(ini);
        EXPECT_EQ(conf.WebServices().TimeZoneConf().TimeZoneStr(), QString::fromUtf8(c.esperado));
    }
}

// Follows the passwords through saving without ChaveCrypt, saving with it, loading elsewhere, and
// loading values that do not decipher. The fixture's key file stands for the installation, and the
// same key serves the whole test.
TEST_F(ComChave, SenhasCifradasComAChaveDaInstalacao) {
    TConfiguracoes c;
    c.SetSessaoIni(QStringLiteral("NFe"));
    // This password and the proxy's both begin with "senha-do", so one search further down covers
    // the two.
    c.Certificados().SetSenha(QStringLiteral("senha-do-cert"));
    c.Certificados().SetDadosPFX(QByteArray("PFX"));
    c.WebServices().SetProxyHost(QStringLiteral("proxy"));
    c.WebServices().SetProxyPass(QStringLiteral("senha-do-proxy"));
    c.RespTec().SetCSRT(QStringLiteral("TOKEN-CSRT"));

    // Without ChaveCrypt the passwords stay out of the text.
    TIniFile semChave;
    c.SalvarEmIni(semChave);
    EXPECT_FALSE(semChave.ValueExists(QStringLiteral("DFe"), QStringLiteral("Senha")));
    EXPECT_FALSE(semChave.ValueExists(QStringLiteral("Proxy"), QStringLiteral("Senha")));
    EXPECT_FALSE(semChave.Texto().contains(QStringLiteral("TOKEN-CSRT"))) << "the CSRT is never written";

    // Setting it makes the passwords be written. The text itself is not needed to read them back,
    // as the Decripta calls and the second configuration below show.
    c.SetChaveCrypt(QStringLiteral("qualquer"));
    TIniFile ini;
    c.SalvarEmIni(ini);
    const QString cert = ini.ReadString(QStringLiteral("DFe"), QStringLiteral("Senha"), {});
    const QString proxy = ini.ReadString(QStringLiteral("Proxy"), QStringLiteral("Senha"), {});
    // Stops here if nothing was written, because an empty text would pass the search for clear
    // text below without proving anything.
    ASSERT_FALSE(cert.isEmpty());
    ASSERT_FALSE(proxy.isEmpty());
    // Looks at the INI text as it stands and also at both values after undoing their Base64, so a
    // password that was merely encoded would be found.
    for (const QString& texto : {ini.Texto(), QString::fromLatin1(QByteArray::fromBase64(cert.toLatin1())),
                                 QString::fromLatin1(QByteArray::fromBase64(proxy.toLatin1()))}) {
        EXPECT_FALSE(texto.contains(QStringLiteral("senha-do")));
    }
    // Only the saved text is passed in. The key comes from the file the fixture set up.
    EXPECT_EQ(Decripta(cert), QStringLiteral("senha-do-cert"));
    EXPECT_EQ(Decripta(proxy), QStringLiteral("senha-do-proxy"));

    // Read back on a configuration without ChaveCrypt and with another proxy host: the password does
    // not depend on either.
    TIniFile lido;
    // Changes the host in the finished text and leaves the enciphered values as they were.
    lido.SetTexto(ini.Texto().replace(QStringLiteral("Servidor=proxy"), QStringLiteral("Servidor=outro")));
    // No session name is set either. Both passwords sit in the DFe and Proxy sections, which are
    // read without one.
    TConfiguracoes d;
    d.CarregarDeIni(lido);
    EXPECT_EQ(d.Certificados().Senha(), QStringLiteral("senha-do-cert"));
    EXPECT_EQ(d.WebServices().ProxyPass(), QStringLiteral("senha-do-proxy"));
    // Confirms that the replacement really hit the text. Otherwise the test would have read the
    // old host and shown nothing about independence from it.
    EXPECT_EQ(d.WebServices().ProxyHost(), QStringLiteral("outro"));

    // A value not made by this installation's cipher (altered, or a reversible encoding of the
    // clear text) is not taken as the password.
    TIniFile forjado;
    // The first value is plain Base64 of "x", which is eA==. The second is the certificate's
    // cipher text with its last two characters replaced by AA.
    forjado.SetTexto(
        QStringLiteral("[DFe]\nSenha=%1\n[Proxy]\nSenha=%2\n")
            .arg(QString::fromLatin1(QByteArray("x").toBase64()), cert.left(cert.size() - 2) + "AA"));
    TConfiguracoes e;
    // Both passwords are set beforehand, so the checks can tell a refused value that leaves the
    // old one in place from one that empties the setting.
    e.Certificados().SetSenha(QStringLiteral("antiga"));
    e.WebServices().SetProxyPass(QStringLiteral("antigo"));
    e.CarregarDeIni(forjado);
    EXPECT_EQ(e.Certificados().Senha(), QStringLiteral("antiga"));
    EXPECT_EQ(e.WebServices().ProxyPass(), QStringLiteral("antigo"));

    // The CSRT is read when a settings text holds it.
    TIniFile comCsrt;
    comCsrt.SetTexto(QStringLiteral("[NFe]\nCSRT=ABC\n"));
    TConfiguracoes f;
    // CSRT belongs to the family section, so the name must be set before loading or the key would
    // be passed over.
    f.SetSessaoIni(QStringLiteral("NFe"));
    f.CarregarDeIni(comCsrt);
    EXPECT_EQ(f.RespTec().CSRT(), QStringLiteral("ABC"));
}

} // namespace
