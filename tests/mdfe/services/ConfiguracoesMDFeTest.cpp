// The MDF-e configuration: defaults, every key of the section "MDFe" written and read back one by one,
// the secrets never in clear, the folders of manifests and events, and the carried service table reached
// from every state through the SVRS sections.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/webservices/McDFeServicos.h"
#include "mdfe/services/McMDFeConfiguracoes.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <functional>

using namespace mdfe;
using namespace testsupport;

namespace {

// Checks TConfiguracoesMDFe by changing settings, saving them to an ini, loading them into a
// second object and comparing, with the written text fixed as literals in between. The secrets
// test goes through a real file on disk, with the cipher's key file redirected to a temporary
// folder by its fixture. The folder test asks for paths below a temporary folder, and one of those
// requests creates the directory. The last test loads the service table straight from the resource
// the configuration names and queries it without a component.
TEST(ConfiguracoesMDFe, Padroes) {
    TConfiguracoesMDFe c;
    EXPECT_EQ(c.SessaoIni(), QStringLiteral("MDFe"));
    EXPECT_EQ(c.WebServices().NomeRecurso(), QStringLiteral("DEDuDIDoDoduzuzi"));
    // Schema folder and table file default from the component's folders (no component here).
    EXPECT_EQ(c.PastaSchemasFamilia(), QStringLiteral("mdfe"));
    EXPECT_EQ(c.Geral().VersaoDF(), TVersaoMDFe::ve300);
    const TArquivosConfMDFe& a = c.Arquivos();
    EXPECT_FALSE(a.EmissaoPathMDFe());
    EXPECT_FALSE(a.SalvarApenasMDFeProcessados());
    EXPECT_FALSE(a.NormatizarMunicipios());
    EXPECT_FALSE(a.SalvarEvento());
    EXPECT_TRUE(a.PathMDFe().isEmpty() && a.PathEvento().isEmpty() && a.PathArquivoMunicipios().isEmpty());
}

// One key of the section "MDFe": what a changed setting writes, and how to read the setting back.
struct Chave {
    // Key inside the section, also used to label a failing case.
    const char* nome;
    // Text expected in the ini after saving, and the same text given to the loader on the way
    // back.
    const char* escrito;
    // Must move the setting away from its default, otherwise reading it back would prove nothing.
    std::function<void(TConfiguracoesMDFe&)> mudar;
    // Returns the setting as text, so that one loop can compare flags (0 or 1), enumerations and
    // paths alike.
    std::function<QString(const TConfiguracoesMDFe&)> ler;
};

TEST(ConfiguracoesMDFe, CadaChaveIdaEVolta) {
    // Enumerations are saved by ordinal, not by the code used in the XML: production is written as
    // 0 here, while tpAmb carries 1 for it, and ve100 is written as 0 although it is read back
    // here as a version number.
    const std::vector<Chave> chaves = {
        {"VersaoDF", "0", [](auto& c) { c.Geral().SetVersaoDF(TVersaoMDFe::ve100); },
         [](const auto& c) { return QString::number(VersaoMDFeToDbl(c.Geral().VersaoDF())); }},
        {"SalvarEvento", "1", [](auto& c) { c.Arquivos().SetSalvarEvento(true); },
         [](const auto& c) { return QString::number(c.Arquivos().SalvarEvento()); }},
        {"SalvarApenasMDFeProcessados", "1",
         [](auto& c) { c.Arquivos().SetSalvarApenasMDFeProcessados(true); },
         [](const auto& c) { return QString::number(c.Arquivos().SalvarApenasMDFeProcessados()); }},
        {"EmissaoPathMDFe", "1", [](auto& c) { c.Arquivos().SetEmissaoPathMDFe(true); },
         [](const auto& c) { return QString::number(c.Arquivos().EmissaoPathMDFe()); }},
        {"NormatizarMunicipios", "1", [](auto& c) { c.Arquivos().SetNormatizarMunicipios(true); },
         [](const auto& c) { return QString::number(c.Arquivos().NormatizarMunicipios()); }},
        {"PathMDFe", "/dados/mdfe", [](auto& c) { c.Arquivos().SetPathMDFe(QStringLiteral("/dados/mdfe")); },
         [](const auto& c) { return c.Arquivos().PathMDFe(); }},
        {"PathEvento", "/dados/ev", [](auto& c) { c.Arquivos().SetPathEvento(QStringLiteral("/dados/ev")); },
         [](const auto& c) { return c.Arquivos().PathEvento(); }},
        {"PathArquivoMunicipios", "/dados/mun.txt",
         [](auto& c) { c.Arquivos().SetPathArquivoMunicipios(QStringLiteral("/dados/mun.txt")); },
         [](const auto& c) { return c.Arquivos().PathArquivoMunicipios(); }},
        // Shared keys land in the same section.
        {"FormaEmissao", "1", [](auto& c) { c.Geral().SetFormaEmissao(TMcTipoEmissao::teContingencia); },
         [](const auto& c) { return QString::number(int(c.Geral().FormaEmissao())); }},
        {"Ambiente", "0", [](auto& c) { c.WebServices().SetAmbiente(TMcTipoAmbiente::taProducao); },
         [](const auto& c) { return QString::number(int(c.WebServices().Ambiente())); }},
    };
    for (const Chave& k : chaves) {
        SCOPED_TRACE(k.nome);
        // A new object for each key, so a change made by one case cannot reach the next.
        TConfiguracoesMDFe c;
        const QString antes = k.ler(TConfiguracoesMDFe());
        k.mudar(c);
        const QString depois = k.ler(c);
        ASSERT_NE(antes, depois) << "the case must change the setting";
        TIniFile ini;
        c.SalvarEmIni(ini);
        // The default "?" tells a key that was not written from one written empty.
        EXPECT_EQ(ini.ReadString(QStringLiteral("MDFe"), QString::fromLatin1(k.nome), QStringLiteral("?")),
                  QString::fromUtf8(k.escrito));
        // Only this key read into a fresh configuration changes only this setting.
        TIniFile so;
        // The loader gets the literal text, not what SalvarEmIni produced, so equal mistakes in
        // writing and reading cannot cancel each other out.
        so.WriteString(QStringLiteral("MDFe"), QString::fromLatin1(k.nome), QString::fromUtf8(k.escrito));
        TConfiguracoesMDFe destino;
        destino.CarregarDeIni(so);
        EXPECT_EQ(k.ler(destino), depois);
    }
    // A missing key keeps the current value; an ordinal outside the enumeration too.
    for (const char* texto : {"[MDFe]\nVersaoDF=2\n", "[MDFe]\nVersaoDF=-1\n", "[MDFe]\n"}) {
        TIniFile estranho;
        estranho.SetTexto(QString::fromLatin1(texto));
        TConfiguracoesMDFe d;
        // ve100 is not the default, so a load that fell back to ve300 on a missing key or on the
        // ordinals 2 and -1 would be noticed.
        d.Geral().SetVersaoDF(TVersaoMDFe::ve100);
        d.CarregarDeIni(estranho);
        EXPECT_EQ(d.Geral().VersaoDF(), TVersaoMDFe::ve100) << texto;
    }
}

// The key file of the installation cipher lives in a temporary folder of the test.
class SegredosMDFe : public ::testing::Test {
  protected:
    // The source of the key path is shared by the whole process, not held by one configuration.
    // After it is redirected, the key in memory has to be forgotten, or one loaded earlier would
    // stay in use and the temporary file would not be consulted.
    void SetUp() override {
        KdCrypt::FonteArquivoChave() = [this] { return pasta.file(QStringLiteral("kdcrypt.key")); };
        KdCrypt::esquecerChave();
    }
    // The lambda holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed. The key is forgotten too, so that the next test does not carry on with the one
    // from this folder.
    void TearDown() override {
        KdCrypt::FonteArquivoChave() = nullptr;
        KdCrypt::esquecerChave();
    }
    TempDir pasta;
};

TEST_F(SegredosMDFe, SenhaECSRTNuncaEmClaro) {
    TConfiguracoesMDFe c;
    c.SetChaveCrypt(QStringLiteral("instalacao"));
    c.Certificados().SetSenha(QStringLiteral("senha-secreta-do-cert"));
    c.RespTec().SetIdCSRT(7);
    c.RespTec().SetCSRT(QStringLiteral("CSRT-SECRETO-123"));
    const QString arquivo = pasta.file(QStringLiteral("mdfe.ini"));
    {
        // Lives in its own block so that the ini object is gone, with anything it writes on
        // destruction, before the file is opened for reading.
        TIniFile ini(arquivo);
        c.SalvarEmIni(ini);
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    // Only the beginning of each value is searched for, so a shortened copy would be caught as
    // well.
    EXPECT_FALSE(texto.contains("senha-secreta")) << texto.constData();
    EXPECT_FALSE(texto.contains("CSRT-SECRETO")) << texto.constData();
    // Shows that the section really was written; on an empty file the two absences above would
    // pass for nothing.
    EXPECT_TRUE(texto.contains("[MDFe]"));
    // The mask keeps the group and other bits, and nothing may remain: neither may read or write
    // the key file.
    EXPECT_EQ(QFile::permissions(pasta.file(QStringLiteral("kdcrypt.key"))) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    TConfiguracoesMDFe destino;
    // SetChaveCrypt is not called on this object, so the password has to be recoverable from the
    // ini without the caller setting anything else.
    destino.CarregarDeIni(TIniFile(arquivo));
    EXPECT_EQ(destino.Certificados().Senha(), QStringLiteral("senha-secreta-do-cert"));
    EXPECT_EQ(destino.RespTec().CSRT(), QString()) << "the CSRT is never written";
}

TEST(ConfiguracoesMDFe, Pastas) {
    TempDir pasta;
    TConfiguracoesMDFe c;
    TArquivosConfMDFe& a = c.Arquivos();
    a.SetPathMDFe(pasta.path() + QStringLiteral("/docs"));
    a.SetPathEvento(pasta.path() + QStringLiteral("/ev"));
    a.SetSepararPorModelo(true);
    a.SetAdicionarLiteral(true);
    const TDateTime data = QDateToDateTime(QDate(2026, 3, 9));
    // The temporary part is cut off so the rest can be compared exactly. With both switches on,
    // /docs gains a single MDFe level, and the date passed in adds none.
    EXPECT_EQ(a.GetPathMDFe(QString(), QString(), data).mid(pasta.path().size()).toStdString(), "/docs/MDFe");
    const QString evento = a.GetPathEvento(TMcTipoEvento::teEncerramento, QString(), QString(), data);
    EXPECT_TRUE(evento.endsWith(u'/' + TpEventoToNome(TMcTipoEvento::teEncerramento)))
        << evento.toStdString();
    EXPECT_TRUE(evento.startsWith(pasta.path() + QStringLiteral("/ev/"))) << evento.toStdString();
    // Nothing else in the test makes this folder, so asking for the path must also create it.
    EXPECT_TRUE(QDir(evento).exists());
    // Without the literal the event folder has no level of its type.
    a.SetAdicionarLiteral(false);
    EXPECT_FALSE(a.GetPathEvento(TMcTipoEvento::teEncerramento, QString(), QString(), data)
                     .endsWith(TpEventoToNome(TMcTipoEvento::teEncerramento)));
}

// Every state in both environments reaches the SVRS section for each service of the layouts at 3.00.
TEST(ConfiguracoesMDFe, TabelaDeServicosPorEstado) {
    TConfiguracoesMDFe c;
    TTabelaServicos tabela;
    tabela.Carregar(McDFeServicos::TextoRecurso(c.WebServices().NomeRecurso()));
    // Stops here if the resource did not load, as the lookups below would all fail for that one
    // reason.
    ASSERT_TRUE(tabela.Carregada());
    // Written out instead of taken from TWebServicesConf::Estados(), so the table is checked
    // independently of that list.
    const char* estados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                             "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                             "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    // The distribution service is left out because its version is 1.00 and the loop asks for 3.0.
    const TLayOutMDFe leiautes[] = {TLayOutMDFe::LayMDFeRecepcao,    TLayOutMDFe::LayMDFeRetRecepcao,
                                    TLayOutMDFe::LayMDFeConsulta,    TLayOutMDFe::LayMDFeStatusServico,
                                    TLayOutMDFe::LayMDFeEvento,      TLayOutMDFe::LayMDFeConsNaoEnc,
                                    TLayOutMDFe::LayMDFeRecepcaoSinc};
    for (const TMcTipoAmbiente amb : {TMcTipoAmbiente::taProducao, TMcTipoAmbiente::taHomologacao}) {
        const QString host = amb == TMcTipoAmbiente::taProducao
                                 ? QStringLiteral("mdfe.svrs.rs.gov.br")
                                 : QStringLiteral("mdfe-homologacao.svrs.rs.gov.br");
        for (const char* uf : estados) {
            for (const TLayOutMDFe l : leiautes) {
                const QString servico = LayOutMDFeToServico(l);
                SCOPED_TRACE((QString::fromLatin1(uf) + u' ' + servico).toStdString());
                // Set anew for each lookup: it goes in as the version wanted and is checked
                // afterwards as the version found.
                double versao = 3.0;
                QString url, ns, acao;
                // Ends the test at the first lookup refused, since url and versao would have no
                // meaning after it.
                ASSERT_NO_THROW(tabela.ObterServico(QStringLiteral("MDFe"), QString::fromLatin1(uf), amb,
                                                    servico, versao, url, ns, acao,
                                                    c.WebServices().NomeRecurso()));
                EXPECT_EQ(QUrl(url).host(), host);
                EXPECT_EQ(versao, 3.0);
            }
        }
    }
    // The section name joins family, state and a letter for the environment, H for homologation.
    EXPECT_EQ(TTabelaServicos::NomeSecao(QStringLiteral("MDFe"), QStringLiteral("PR"),
                                         TMcTipoAmbiente::taHomologacao),
              QStringLiteral("MDFe_PR_H"));
    // The state's section points elsewhere through its key Usar: a lookup for PR goes from
    // MDFe_PR_H to MDFe_SVRS_H, which explains the single host expected above for all states.
    EXPECT_EQ(tabela.Ini().ReadString(QStringLiteral("MDFe_PR_H"), QStringLiteral("Usar"), {}),
              QStringLiteral("MDFe_SVRS_H"));
}

} // namespace
