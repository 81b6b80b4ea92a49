// The CT-e configuration: defaults, every key of the section "CTe" written and read back one by one,
// the secrets never in clear, and the folders of documents, voidings and events.
#include "cte/services/McCTe.h"
#include "dfe/conversao/mcnConversao.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include <functional>

using namespace cte;
using namespace testsupport;

namespace {

// Reads every default from one untouched component first; only after that does the loop at the end
// change the model, so a default checked after the loop would see the last model set instead.
TEST(ConfiguracoesCTe, Padroes) {
    TMcCTe componente;
    TConfiguracoesCTe& c = componente.Configuracoes();
    EXPECT_EQ(c.SessaoIni(), QStringLiteral("CTe"));
    EXPECT_EQ(c.WebServices().NomeRecurso(), QStringLiteral("McCTeServicos"));
    EXPECT_TRUE(c.Arquivos().IniServicos().endsWith(QStringLiteral("/McCTeServicos.ini")));
    EXPECT_TRUE(c.Arquivos().PathSchemas().endsWith(QStringLiteral("/cte/")));
    EXPECT_EQ(c.Geral().ModeloDF(), TModeloCTe::moCTe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 57);
    EXPECT_EQ(c.Geral().VersaoDF(), TVersaoCTe::ve400);
    const TArquivosConfCTe& a = c.Arquivos();
    EXPECT_FALSE(a.EmissaoPathCTe());
    EXPECT_FALSE(a.SalvarEvento());
    EXPECT_FALSE(a.SalvarApenasCTeProcessados());
    EXPECT_FALSE(a.NormatizarMunicipios());
    EXPECT_TRUE(a.PathCTe().isEmpty() && a.PathInu().isEmpty() && a.PathEvento().isEmpty() &&
                a.PathArquivoMunicipios().isEmpty());

    // Two models share code 57, so the code alone can't tell moCTeSimp from moCTe. That is why the
    // loop also compares the model's name, which is looked up from the enumeration value and not
    // from the code.
    const std::pair<TModeloCTe, int> modelos[] = {{TModeloCTe::moCTeOS, 67},
                                                  {TModeloCTe::moGTVe, 64},
                                                  {TModeloCTe::moCTeSimp, 57},
                                                  {TModeloCTe::moCTe, 57}};
    for (const auto& [modelo, codigo] : modelos) {
        c.Geral().SetModeloDF(modelo);
        EXPECT_EQ(c.Geral().ModeloDFCodigo(), codigo);
        EXPECT_EQ(componente.ObterNomeModelo(), ModeloCTeToPrefixo(modelo));
    }
}

// One key of the section "CTe": what a changed setting writes, and how to read the setting back.
struct Chave {
    // Key looked up in the section "CTe"; it also labels the failures of its case.
    const char* nome;
    // Exact text expected in the file, and later the text fed back to the loader. Enumerations go
    // by ordinal: moCTeOS is written as 2, although its fiscal code is 67.
    const char* escrito;
    // Must move the setting away from its default, or the case stops at the assertion in the loop.
    std::function<void(TConfiguracoesCTe&)> mudar;
    // Returns the setting as text so that flags, paths and enumerations compare alike. It is
    // compared only with itself on other components, so it need not match `escrito`: for ModeloDF
    // it gives 67 where the file holds 2.
    std::function<QString(const TConfiguracoesCTe&)> ler;
};

// Each case runs in two independent halves: the changed setting is saved and its text checked,
// then that text alone is loaded into a new component, which must read the same as the changed
// one. A new setting needs one more row here.
TEST(ConfiguracoesCTe, CadaChaveIdaEVolta) {
    const std::vector<Chave> chaves = {
        {"ModeloDF", "2", [](auto& c) { c.Geral().SetModeloDF(TModeloCTe::moCTeOS); },
         [](const auto& c) { return QString::number(c.Geral().ModeloDFCodigo()); }},
        {"VersaoDF", "1", [](auto& c) { c.Geral().SetVersaoDF(TVersaoCTe::ve300); },
         [](const auto& c) { return VersaoCTeToStr(c.Geral().VersaoDF()); }},
        {"SalvarEvento", "1", [](auto& c) { c.Arquivos().SetSalvarEvento(true); },
         [](const auto& c) { return QString::number(c.Arquivos().SalvarEvento()); }},
        {"SalvarApenasCTeProcessados", "1", [](auto& c) { c.Arquivos().SetSalvarApenasCTeProcessados(true); },
         [](const auto& c) { return QString::number(c.Arquivos().SalvarApenasCTeProcessados()); }},
        {"EmissaoPathCTe", "1", [](auto& c) { c.Arquivos().SetEmissaoPathCTe(true); },
         [](const auto& c) { return QString::number(c.Arquivos().EmissaoPathCTe()); }},
        {"NormatizarMunicipios", "1", [](auto& c) { c.Arquivos().SetNormatizarMunicipios(true); },
         [](const auto& c) { return QString::number(c.Arquivos().NormatizarMunicipios()); }},
        {"PathCTe", "/dados/cte", [](auto& c) { c.Arquivos().SetPathCTe(QStringLiteral("/dados/cte")); },
         [](const auto& c) { return c.Arquivos().PathCTe(); }},
        {"PathInu", "/dados/inu", [](auto& c) { c.Arquivos().SetPathInu(QStringLiteral("/dados/inu")); },
         [](const auto& c) { return c.Arquivos().PathInu(); }},
        {"PathEvento", "/dados/ev", [](auto& c) { c.Arquivos().SetPathEvento(QStringLiteral("/dados/ev")); },
         [](const auto& c) { return c.Arquivos().PathEvento(); }},
        {"PathArquivoMunicipios", "/dados/mun.txt",
         [](auto& c) { c.Arquivos().SetPathArquivoMunicipios(QStringLiteral("/dados/mun.txt")); },
         [](const auto& c) { return c.Arquivos().PathArquivoMunicipios(); }},
        // Shared keys land in the same section.
        {"FormaEmissao", "4", [](auto& c) { c.Geral().SetFormaEmissao(TMcTipoEmissao::teFSDA); },
         [](const auto& c) { return QString::number(c.Geral().FormaEmissaoCodigo() - 1); }},
        {"Ambiente", "0", [](auto& c) { c.WebServices().SetAmbiente(TMcTipoAmbiente::taProducao); },
         [](const auto& c) { return QString::number(int(c.WebServices().Ambiente())); }},
    };
    for (const Chave& k : chaves) {
        SCOPED_TRACE(k.nome);
        TMcCTe origem;
        TConfiguracoesCTe& c = origem.Configuracoes();
        // Never changed, so it supplies the default reading that the changed one is measured
        // against.
        TMcCTe padrao;
        const QString antes = k.ler(padrao.Configuracoes());
        k.mudar(c);
        const QString depois = k.ler(c);
        // Without this, a case that sets the default again would pass even if the loader ignored
        // its key. Being an ASSERT, it ends the whole test, and the keys after this one are not
        // tried.
        ASSERT_NE(antes, depois) << "the case must change the setting";
        TIniFile ini;
        c.SalvarEmIni(ini);
        // The fallback "?" is no key's expected text, so a key that was not written shows up as a
        // mismatch.
        EXPECT_EQ(ini.ReadString(QStringLiteral("CTe"), QString::fromLatin1(k.nome), QStringLiteral("?")),
                  QString::fromUtf8(k.escrito));
        // Only this key read into a fresh configuration changes only this setting.
        TIniFile so;
        // Built from the expected text and not from the file saved above, so that an error made
        // alike by writer and reader can't cancel itself out.
        so.WriteString(QStringLiteral("CTe"), QString::fromLatin1(k.nome), QString::fromUtf8(k.escrito));
        TMcCTe destino;
        destino.Configuracoes().CarregarDeIni(so);
        EXPECT_EQ(k.ler(destino.Configuracoes()), depois);
    }
    // A missing key keeps the current value; an ordinal outside the enumeration too.
    TIniFile estranho;
    // One ordinal past the end and one below zero, to exercise both bounds.
    estranho.SetTexto(QStringLiteral("[CTe]\nModeloDF=9\nVersaoDF=-1\n"));
    TMcCTe d;
    // Set to something other than the default moCTe, so that keeping the current value can be told
    // from falling back to the default.
    d.Configuracoes().Geral().SetModeloDF(TModeloCTe::moGTVe);
    d.Configuracoes().CarregarDeIni(estranho);
    EXPECT_EQ(d.Configuracoes().Geral().ModeloDF(), TModeloCTe::moGTVe);
    EXPECT_EQ(d.Configuracoes().Geral().VersaoDF(), TVersaoCTe::ve400);
}

// The key file of the installation cipher lives in a temporary folder of the test.
class SegredosCTe : public ::testing::Test {
  protected:
    // The key source is shared by the whole process and this lambda captures the fixture, so
    // TearDown must remove it before the fixture is destroyed. The key is forgotten after each
    // swap of source, so that one remembered earlier does not carry over between tests.
    void SetUp() override {
        KdCrypt::FonteArquivoChave() = [this] { return pasta.file(QStringLiteral("kdcrypt.key")); };
        KdCrypt::esquecerChave();
    }
    void TearDown() override {
        KdCrypt::FonteArquivoChave() = nullptr;
        KdCrypt::esquecerChave();
    }
    TempDir pasta;
};

TEST_F(SegredosCTe, SenhaECSRTNuncaEmClaro) {
    TMcCTe origem;
    TConfiguracoesCTe& c = origem.Configuracoes();
    c.SetChaveCrypt(QStringLiteral("instalacao"));
    c.Certificados().SetSenha(QStringLiteral("senha-secreta-do-cert"));
    c.RespTec().SetIdCSRT(7);
    c.RespTec().SetCSRT(QStringLiteral("CSRT-SECRETO-123"));
    const QString arquivo = pasta.file(QStringLiteral("cte.ini"));
    {
        // The inner scope ends the life of the ini object before the file is opened below.
        TIniFile ini(arquivo);
        c.SalvarEmIni(ini);
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read as raw bytes, not through TIniFile, to see what is really on disk. The searches use
    // only the beginning of each secret, so a truncated one is caught too.
    const QByteArray texto = f.readAll();
    EXPECT_FALSE(texto.contains("senha-secreta")) << texto.constData();
    EXPECT_FALSE(texto.contains("CSRT-SECRETO")) << texto.constData();
    // Guards the two checks above, which an empty file would also pass.
    EXPECT_TRUE(texto.contains("[CTe]"));
    // The key that enciphers the password is the installation's, in a file only its owner reads.
    EXPECT_EQ(QFile::permissions(pasta.file(QStringLiteral("kdcrypt.key"))) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    // Gets no SetChaveCrypt of its own: the ini and the installation's key file must be enough to
    // recover the password.
    TMcCTe destino;
    destino.Configuracoes().CarregarDeIni(TIniFile(arquivo));
    EXPECT_EQ(destino.Configuracoes().Certificados().Senha(), QStringLiteral("senha-secreta-do-cert"));
    EXPECT_EQ(destino.Configuracoes().RespTec().CSRT(), QString()) << "the CSRT is never written";
}

// Model level and literal are both switched on, yet a document folder shows the name once, as in
// /docs/CTe, while a voiding shows both, as in /inu/CTeOS/Inu.
TEST(ConfiguracoesCTe, Pastas) {
    TempDir pasta;
    TMcCTe componente;
    TArquivosConfCTe& a = componente.Configuracoes().Arquivos();
    a.SetPathCTe(pasta.path() + QStringLiteral("/docs"));
    a.SetPathInu(pasta.path() + QStringLiteral("/inu"));
    a.SetPathEvento(pasta.path() + QStringLiteral("/ev"));
    a.SetSepararPorModelo(true);
    a.SetAdicionarLiteral(true);
    // Leaves no trace in the expected paths, since separation by month is not switched on here.
    const TDateTime data = QDateToDateTime(QDate(2026, 3, 9));
    // The component is still on its default moCTe, so 58, -1 and 0 all end in CTe. The same 0 is
    // tried again below with another model.
    const std::pair<int, const char*> modelos[] = {{57, "/docs/CTe"}, {64, "/docs/GTVe"}, {67, "/docs/CTeOS"},
                                                   {58, "/docs/CTe"}, {-1, "/docs/CTe"},  {0, "/docs/CTe"}};
    for (const auto& [modelo, esperado] : modelos)
        EXPECT_EQ(a.PastaCTe(data, QString(), QString(), modelo).mid(pasta.path().size()).toStdString(),
                  esperado)
            << modelo;
    componente.Configuracoes().Geral().SetModeloDF(TModeloCTe::moCTeOS);
    EXPECT_EQ(a.PastaCTe(data, QString(), QString(), 0).mid(pasta.path().size()).toStdString(), "/docs/CTeOS")
        << "code 0 follows the component's model";
    EXPECT_EQ(a.PastaInutilizacao(QString(), QString(), data).mid(pasta.path().size()).toStdString(),
              "/inu/CTeOS/Inu");
    // Another code gives no literal; the model level then takes the component's own name.
    const QString evento = a.PastaEvento(TMcTipoEvento::teCancelamento, QString(), QString(), data);
    // Below the root come the model, the literal Evento and the event type's name, in that order.
    EXPECT_EQ(evento.mid(pasta.path().size()).toStdString(),
              ("/ev/CTeOS/Evento/" + TpEventoToNome(TMcTipoEvento::teCancelamento)).toStdString());
    // Nothing else in the test makes this folder, so asking for the path must also have created
    // it.
    EXPECT_TRUE(QDir(evento).exists());
}

} // namespace
