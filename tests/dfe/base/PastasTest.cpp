// The storage folders: the levels MontarPasta builds for each switch and order, the download folders,
// the defaults, and that data never leads a folder out of its base.
#include "dfe/base/McDFe.h"
#include "platform/core/DateTime.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A day in March (a function: the date base of the conversion is itself a static of another unit).
TDateTime Marco() {
    return QDateToDateTime(QDate(2026, 3, 7));
}

struct CasoPasta {
    const char* nome;
    bool cnpj, ie, modelo, ano, mes, dia, literal;
    const char* esperado; // below the base folder
};

class Pastas : public ::testing::TestWithParam<CasoPasta> {};

TEST_P(Pastas, NiveisPorOpcao) {
    const CasoPasta& k = GetParam();
    TempDir base;
    TConfiguracoes c;
    TArquivosConf& a = c.Arquivos();
    a.SetSepararPorCNPJ(k.cnpj);
    a.SetSepararPorIE(k.ie);
    a.SetSepararPorModelo(k.modelo);
    a.SetSepararPorAno(k.ano);
    a.SetSepararPorMes(k.mes);
    a.SetSepararPorDia(k.dia);
    a.SetAdicionarLiteral(k.literal);
    const QString pasta =
        a.MontarPasta(base.path(), QStringLiteral("NFe"), QStringLiteral("11.222.333/0001-81"),
                      QStringLiteral("110.042.490.114"), Marco(), QStringLiteral("55"));
    const QString esperado = QString::fromLatin1(k.esperado);
    EXPECT_EQ(pasta, esperado.isEmpty() ? base.path() : base.path() + '/' + esperado);
    EXPECT_TRUE(QFileInfo(pasta).isDir());
}

INSTANTIATE_TEST_SUITE_P(
    Opcoes, Pastas,
    ::testing::Values(CasoPasta{"nenhuma", false, false, false, false, false, false, false, ""},
                      CasoPasta{"cnpj", true, false, false, false, false, false, false, "11222333000181"},
                      CasoPasta{"ie", false, true, false, false, false, false, false, "110042490114"},
                      CasoPasta{"modelo", false, false, true, false, false, false, false, "55"},
                      CasoPasta{"ano", false, false, false, true, false, false, false, "2026"},
                      CasoPasta{"mes", false, false, false, false, true, false, false, "202603"},
                      CasoPasta{"ano_mes", false, false, false, true, true, false, false, "2026/03"},
                      CasoPasta{"dia_sozinho", false, false, false, false, false, true, false, "202603/07"},
                      CasoPasta{"ano_dia", false, false, false, true, false, true, false, "2026/03/07"},
                      CasoPasta{"literal", false, false, false, false, false, false, true, "NFe"},
                      CasoPasta{"cnpj_mes_literal", true, false, false, false, true, false, true,
                                "11222333000181/202603/NFe"},
                      CasoPasta{"todas", true, true, true, true, true, true, true,
                                "11222333000181/110042490114/55/2026/03/07/NFe"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(PastasArquivos, LiteralNaoSeRepete) {
    TempDir raiz;
    TConfiguracoes c;
    c.Arquivos().SetAdicionarLiteral(true);
    const QString base = raiz.file(QStringLiteral("Evento"));
    EXPECT_EQ(c.Arquivos().MontarPasta(base, QStringLiteral("Evento"), {}, {}, Marco()), base);
    // With a trailing delimiter the folder as built does not end in the literal: the level is added.
    EXPECT_EQ(c.Arquivos().MontarPasta(base + '/', QStringLiteral("Evento"), {}, {}, Marco()),
              base + QStringLiteral("/Evento"));
}

TEST(PastasArquivos, OrdemManualEOrdemGuardada) {
    TempDir raiz;
    TConfiguracoes c;
    TArquivosConf& a = c.Arquivos();
    a.OrdenacaoPath() = {
        {TTagOrdenacaoPath::opData}, {TTagOrdenacaoPath::opNenhum}, {TTagOrdenacaoPath::opCNPJ}};
    a.SetSepararPorMes(true); // the switches choose the date parts, not the order
    EXPECT_EQ(a.MontarPasta(raiz.path(), {}, QStringLiteral("11222333000181"), {}, Marco()),
              raiz.path() + QStringLiteral("/202603/11222333000181"));

    // An order filled from the switches is kept when they change later.
    TConfiguracoes d;
    d.Arquivos().SetSepararPorCNPJ(true);
    d.Arquivos().MontarPasta(raiz.path(), {}, QStringLiteral("1"), {}, Marco());
    d.Arquivos().SetSepararPorCNPJ(false);
    d.Arquivos().SetSepararPorIE(true);
    EXPECT_EQ(d.Arquivos().MontarPasta(raiz.path(), {}, QStringLiteral("22"), QStringLiteral("33"), Marco()),
              raiz.path() + QStringLiteral("/22"));
}

TEST(PastasArquivos, DadosNaoSaemDaPastaBase) {
    TempDir raiz;
    TConfiguracoes c;
    TArquivosConf& a = c.Arquivos();
    a.SetSepararPorCNPJ(true);
    a.SetSepararPorIE(true);
    a.SetSepararPorModelo(true);
    a.SetAdicionarLiteral(true);
    const QString pasta = a.MontarPasta(raiz.path(), QStringLiteral("../../etc"), QStringLiteral("../12/34"),
                                        QStringLiteral("/x/../56"), Marco(), QStringLiteral("../../NFe"));
    EXPECT_EQ(pasta, raiz.path() + QStringLiteral("/1234/56/NFe/etc"));
    EXPECT_TRUE(QDir::cleanPath(pasta).startsWith(raiz.path() + '/'));

    a.DownloadDFe().PathDownload = raiz.path();
    a.DownloadDFe().SepararPorNome = true;
    const QString down =
        a.PastaDownload(QStringLiteral("../Loja São João/.."), QStringLiteral("11222333000181"), {}, Marco());
    EXPECT_TRUE(QDir::cleanPath(down).startsWith(raiz.path() + '/')) << down.toStdString();
    EXPECT_FALSE(down.contains(QStringLiteral("..")));
}

TEST(PastasArquivos, Downloads) {
    TempDir raiz;
    TConfiguracoes c;
    TArquivosConf& a = c.Arquivos();
    a.SetPathSalvar(raiz.path());
    a.SetAdicionarLiteral(true);
    a.SetSepararPorCNPJ(true);
    // Without PathDownload the save folder is taken and kept.
    EXPECT_EQ(a.PastaDownload({}, QStringLiteral("11222333000181"), {}, Marco()),
              raiz.path() + QStringLiteral("/11222333000181/Down"));
    EXPECT_EQ(a.DownloadDFe().PathDownload, raiz.path() + '/');
    a.DownloadDFe().SepararPorNome = true;
    EXPECT_EQ(a.PastaDownload(QStringLiteral("Loja 1, Ltda."), QStringLiteral("11222333000181"), {}, Marco()),
              raiz.path() + QStringLiteral("/Loja1Ltda/11222333000181/Down"));
    EXPECT_EQ(a.PastaDownloadEvento(QStringLiteral("teCancelamento"), {}, QStringLiteral("11222333000181"),
                                    {}, Marco()),
              raiz.path() + QStringLiteral("/11222333000181/Evento/teCancelamento"));
    EXPECT_TRUE(QFileInfo(raiz.path() + QStringLiteral("/11222333000181/Evento/teCancelamento")).isDir());
    // Without the literal switch no event-type level is added.
    TConfiguracoes semLiteral;
    semLiteral.Arquivos().SetSepararPorCNPJ(true);
    semLiteral.Arquivos().DownloadDFe().PathDownload = raiz.path();
    EXPECT_EQ(semLiteral.Arquivos().PastaDownloadEvento(QStringLiteral("teCancelamento"), {},
                                                        QStringLiteral("1"), {}, Marco()),
              raiz.path() + QStringLiteral("/1"));
}

TEST(PastasArquivos, Padroes) {
    TConfiguracoes solta;
    // A configuration of no component has no program folder to default to: the current folder, never
    // the root of the file system.
    EXPECT_EQ(solta.Arquivos().PathSalvar(), QStringLiteral("./"));
    EXPECT_TRUE(solta.Arquivos().IniServicos().isEmpty());
    solta.Arquivos().SetPathSalvar(QStringLiteral("  /srv/docs  "));
    EXPECT_EQ(solta.Arquivos().PathSalvar(), QStringLiteral("/srv/docs/"));

    TMcDFe dfe;
    TArquivosConf& a = dfe.Configuracoes().Arquivos();
    const QString app = QCoreApplication::applicationDirPath() + '/';
    EXPECT_EQ(a.PathSalvar(), app + QStringLiteral("Docs/"));
    EXPECT_EQ(a.IniServicos(), app + QStringLiteral("McServicos.ini"));
    // The schema folder is the program's own copy of the official schemas.
    EXPECT_EQ(QDir::cleanPath(a.PathSchemas()), QDir::cleanPath(schemasDir()));
    EXPECT_TRUE(a.PathSchemas().endsWith('/'));
    // Defaults become the stored values: a later resource name does not move the table file.
    dfe.Configuracoes().WebServices().SetNomeRecurso(QStringLiteral("McNFeServicos"));
    EXPECT_EQ(a.IniServicos(), app + QStringLiteral("McServicos.ini"));
}

TEST(PastasArquivos, CnpjDoCertificado) {
    TempDir raiz;
    TMcDFe dfe;
    TConfiguracoes& c = dfe.Configuracoes();
    c.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    OpcoesA1 opcoes;
    opcoes.cnpj = QStringLiteral("11222333000181");
    c.Certificados().SetArquivoPFX(certificadoA1(QStringLiteral("pastas"), opcoes));
    c.Certificados().SetSenha(opcoes.senha);
    c.Arquivos().SetSepararPorCNPJ(true);
    EXPECT_EQ(c.Arquivos().MontarPasta(raiz.path(), {}, QString(), {}, Marco()),
              raiz.path() + QStringLiteral("/11222333000181"));
}

} // namespace
