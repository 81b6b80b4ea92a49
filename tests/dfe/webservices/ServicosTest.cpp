// The service-address tables: the lookup's version, redirection and error rules on a small table, the
// sources of the table text, and every state and environment of the carried tables resolving the
// services its stack needs.
#include "dfe/base/McDFe.h"
#include "dfe/webservices/McDFeServicos.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Each section sets up one rule the lookup must obey, so a changed line moves expected values in
// several tests, including the FontesDaTabela ones that load this text as a list of lines. Section
// names join model, state and environment (P or H), and a versioned key joins service and version.
// NFe_AC_P holds only 3.10 of the status service and an empty NfeAutorizacao_4.00, while its Usar
// target holds both at 4.00. Laco_AC_P points at itself, and Falta_AC_P at a section that is not
// there.
const QString kTabela = QStringLiteral(R"(; tabela de teste
[NFe_AC_P]
NfeStatusServico_3.10=https://ac/status310
NfeConsultaCadastro_2.0=https://ac/cad2
NfeAutorizacao_4.00=
URL-QRCode=https://ac/qr
WSDL=WSDL_V4
SoapAction=SOAP_V4
Usar=NFe_SVRS_P

[NFe_SVRS_P]
NfeStatusServico_4.00=https://svrs/status4
NfeStatusServico_3.10=https://svrs/status310
NfeAutorizacao_4.00=https://svrs/aut4

[WSDL_V4]
NfeStatusServico_4.00=http://ns/status4
NfeStatusServico_3.10=http://ns/status310

[SOAP_V4]
NfeStatusServico_3.10=http://ns/status310/acao

[CTeOS_AC_P]
Usar=CTe_AC_P

[CTe_AC_P]
Usar=CTe_SVRS_P

[CTe_SVRS_P]
CTeRecepcaoOS_4.00=https://svrs/os

[Laco_AC_P]
Usar=Laco_AC_P

[Falta_AC_P]
Usar=Falta_XX_P

[NFe_AC_H]
Usar=NFe_AC_H2

[NFe_AC_H2]
NfeStatusServico_4.00=

[Sub_AC_P]
Usar=Sub_AC_P2

[Sub_AC_P2]
Usar=ub_AC_P
)");

class Tabela : public ::testing::Test {
  protected:
    // gtest builds a new fixture for every test, so each one starts from a freshly loaded table.
    void SetUp() override { t.Carregar(kTabela); }
    TTabelaServicos t;
};

// This lookup stays inside the one section it is given and does not follow Usar: NfeAutorizacao
// 4.00 comes back empty for NFe_AC_P although NFe_SVRS_P has an address for it. The version goes
// in as the highest one accepted and comes out as the one found.
TEST_F(Tabela, LerChaveServicoIni) {
    struct Caso {
        const char* secao;
        const char* servico;
        double pedida;
        const char* valor;
        // The version left after the call tells apart results that all have an empty address.
        // Asking 3.00 where only 3.10 exists leaves 0, while an empty 4.00 key or an unknown
        // section leaves the 4.00 that was asked.
        double versao;
    };
    const Caso casos[] = {
        {"NFe_AC_P", "NfeStatusServico", 3.10, "https://ac/status310", 3.10}, // exact
        {"NFe_AC_P", "NfeStatusServico", 4.00, "https://ac/status310", 3.10}, // greatest not above
        {"NFe_AC_P", "NfeStatusServico", 3.00, "", 0}, // nothing versioned, no plain key
        {"NFe_AC_P", "nfestatusservico", 3.50, "https://ac/status310", 3.10}, // names without regard to case
        {"NFe_AC_P", "NfeConsultaCadastro", 2.00, "https://ac/cad2", 2.00},   // "2.0" compared as a number
        {"NFe_AC_P", "NfeAutorizacao", 4.00, "", 4.00},                       // offered empty: not here
        {"NFe_AC_P", "URL-QRCode", 0, "https://ac/qr", 0},                    // plain key
        {"NFe_SVRS_P", "NfeStatusServico", 4.00, "https://svrs/status4", 4.00},
        {"NFe_SVRS_P", "NfeStatusServico", 3.99, "https://svrs/status310", 3.10},
        {"NFe_XX_P", "NfeStatusServico", 4.00, "", 4.00}, // no section: version untouched
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.secao) + " " + k.servico + " " + std::to_string(k.pedida));
        // The call writes the version back through its argument, so every row works on a copy and
        // the expected values stay constant.
        double v = k.pedida;
        EXPECT_EQ(t.LerChaveServicoIni(QString::fromLatin1(k.secao), QString::fromLatin1(k.servico), v),
                  QString::fromLatin1(k.valor));
        EXPECT_DOUBLE_EQ(v, k.versao);
    }
}

// ObterServico builds the section name from model, state and environment, tries that section, then
// follows Usar. A lower version in the state's own section beats a higher one in the target:
// asking 4.00 for AC gives its own 3.10, not the 4.00 of NFe_SVRS_P. The namespace and action are
// then read at the settled version, NfeStatusServico_3.10, from the sections that WSDL and
// SoapAction name.
TEST_F(Tabela, RedirecionamentosENomesDeValor) {
    struct Caso {
        const char* modelo;
        const char* servico;
        TMcTipoAmbiente amb;
        double pedida;
        const char* url;
        const char* ns;
        const char* acao;
        double versao;
    };
    const Caso casos[] = {
        // Own key first, with the section's value sections.
        {"NFe", "NfeStatusServico", TMcTipoAmbiente::taProducao, 4.00, "https://ac/status310",
         "http://ns/status310", "http://ns/status310/acao", 3.10},
        // A service the section offers empty is redirected; the target names no value sections.
        {"NFe", "NfeAutorizacao", TMcTipoAmbiente::taProducao, 4.00, "https://svrs/aut4", "", "", 4.00},
        // Two redirections in a row.
        {"CTeOS", "CTeRecepcaoOS", TMcTipoAmbiente::taProducao, 4.00, "https://svrs/os", "", "", 4.00},
        // A plain key keeps the caller's version.
        {"NFe", "URL-QRCode", TMcTipoAmbiente::taProducao, 0, "https://ac/qr", "", "", 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.modelo) + " " + k.servico);
        double v = k.pedida;
        QString url, ns, acao;
        // The last argument is only a label here, since the table is already loaded; the error
        // tests show it quoted as the file name in messages.
        t.ObterServico(QString::fromLatin1(k.modelo), QStringLiteral("AC"), k.amb,
                       QString::fromLatin1(k.servico), v, url, ns, acao, QStringLiteral("McNFeServicos"));
        EXPECT_EQ(url, QString::fromLatin1(k.url));
        EXPECT_EQ(ns, QString::fromLatin1(k.ns));
        EXPECT_EQ(acao, QString::fromLatin1(k.acao));
        EXPECT_DOUBLE_EQ(v, k.versao);
    }
}

// Messages are compared whole, so wording, accents and quoted section names are all fixed by this
// test. The section named is the one where the search stopped, not the one it started from:
// NFe_AC_H redirects to NFe_AC_H2, which has only an empty key and no Usar, so the message names
// NFe_AC_H2.
TEST_F(Tabela, ErrosDaBusca) {
    struct Caso {
        const char* modelo;
        const char* uf;
        TMcTipoAmbiente amb;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "AC", TMcTipoAmbiente::taProducao, "ModeloDFe não pode ser vazio"},
        {"NFe", "", TMcTipoAmbiente::taProducao, "UF não pode ser vazia"},
        {"Laco", "AC", TMcTipoAmbiente::taProducao,
         "Redirecionamento circular detectado: Sessão \"Laco_AC_P\" no arquivo \"Tab\""},
        {"Falta", "AC", TMcTipoAmbiente::taProducao,
         "Sessão \"Falta_XX_P\", não encontrada no arquivo \"Tab\""},
        {"Nada", "SP", TMcTipoAmbiente::taProducao,
         "Sessão \"Nada_SP_P\", não encontrada no arquivo \"Tab\""},
        {"NFe", "AC", TMcTipoAmbiente::taHomologacao,
         "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_AC_H2\" no arquivo \"Tab\""},
        // The visited test is a text search: "ub_AC_P" is inside the visited "Sub_AC_P".
        {"Sub", "AC", TMcTipoAmbiente::taProducao,
         "Redirecionamento circular detectado: Sessão \"ub_AC_P\" no arquivo \"Tab\""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.mensagem);
        double v = 4;
        QString url, ns, acao;
        try {
            t.ObterServico(QString::fromUtf8(k.modelo), QString::fromLatin1(k.uf), k.amb,
                           QStringLiteral("NfeStatusServico"), v, url, ns, acao, QStringLiteral("Tab"));
            // Reached only when the lookup returns normally. Without it, a row whose error is no
            // longer raised would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const EMcDFeException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(k.mensagem));
        }
    }
}

// A component whose family maps the status service to a schema of the schema folder.
class DFeComSchema : public TMcDFe {
  public:
    // The name returned is the part of the schema file name before the version, as in
    // consStatServ_v3.10.xsd. An empty string means the service has no schema, and its version is
    // then not matched against the folder.
    QString SchemaDoServico(const QString& servico) const override {
        return servico == QLatin1String("NfeStatusServico") ? QStringLiteral("consStatServ") : QString();
    }
};

// The blocks follow the order of precedence: text already in Params, then the user's file, then
// the carried table named by the resource. Each block uses its own component, because a table
// loaded by one lookup is kept for the next.
TEST(FontesDaTabela, ParamsArquivoRecurso) {
    TempDir pasta;
    // 1. The program's own text.
    {
        TMcDFe dfe;
        // Params takes the table as a list of lines. The AC section offers NfeAutorizacao empty,
        // so the expected address also shows that redirection works on text supplied this way.
        dfe.Configuracoes().WebServices().Params() = kTabela.split('\n');
        EXPECT_EQ(dfe.LerURLDoIni(QStringLiteral("NFe"), QStringLiteral("AC"), TMcTipoAmbiente::taProducao,
                                  QStringLiteral("NfeAutorizacao"), 4),
                  QStringLiteral("https://svrs/aut4"));
    }
    // 2. A file the user points at (a changed authority address), before the carried table.
    const QString arquivo = pasta.file(QStringLiteral("servicos.ini"));
    // The file holds a single section, with Windows line ends where kTabela has bare line feeds;
    // the lookup has to read both.
    writeFile(arquivo, "[NFe_SP_H]\r\nNfeStatusServico_4.00=https://127.0.0.1:4443/status\r\n");
    {
        TMcDFe dfe;
        dfe.Configuracoes().WebServices().SetNomeRecurso(QStringLiteral("McNFeServicos"));
        // The blanks around the path must be dropped before the file is opened. If they were kept,
        // the file would not be found and the carried table named above would answer with a
        // different address.
        dfe.Configuracoes().Arquivos().SetIniServicos(QStringLiteral("  ") + arquivo + QStringLiteral(" "));
        double v = 4;
        QString url;
        dfe.ObterURLDoIni(QStringLiteral("NFe"), QStringLiteral("SP"), TMcTipoAmbiente::taHomologacao,
                          QStringLiteral("NfeStatusServico"), v, url);
        EXPECT_EQ(url, QStringLiteral("https://127.0.0.1:4443/status"));
        // Loaded once: a changed file is not read again until the table is reloaded by hand.
        writeFile(arquivo, "[NFe_SP_H]\r\nNfeStatusServico_4.00=https://127.0.0.1:9/outro\r\n");
        EXPECT_EQ(dfe.LerURLDoIni(QStringLiteral("NFe"), QStringLiteral("SP"), TMcTipoAmbiente::taHomologacao,
                                  QStringLiteral("NfeStatusServico"), 4),
                  QStringLiteral("https://127.0.0.1:4443/status"));
        // Lookups read the text held in Params, so rewriting the file changes nothing by itself.
        // Reloading by hand takes two steps, emptying the list and then calling the loader, after
        // which the next lookup gives the second address.
        dfe.Configuracoes().WebServices().Params().clear();
        dfe.CarregarParamsServicos(false);
        EXPECT_EQ(dfe.LerURLDoIni(QStringLiteral("NFe"), QStringLiteral("SP"), TMcTipoAmbiente::taHomologacao,
                                  QStringLiteral("NfeStatusServico"), 4),
                  QStringLiteral("https://127.0.0.1:9/outro"));
    }
    // 3. A missing or empty file: the carried table, found without regard to case.
    writeFile(arquivo, "");
    // The three paths are a file that exists but is empty, one that does not exist, and no path at
    // all. A new component for each pass keeps a table loaded for one path from answering for the
    // next.
    for (const QString& nomeArquivo : {arquivo, pasta.file(QStringLiteral("nao-existe.ini")), QString()}) {
        TMcDFe dfe;
        dfe.Configuracoes().WebServices().SetNomeRecurso(QStringLiteral("MCNFESERVICOS"));
        dfe.Configuracoes().Arquivos().SetIniServicos(nomeArquivo);
        const QString url =
            dfe.LerURLDoIni(QStringLiteral("NFe"), QStringLiteral("SP"), TMcTipoAmbiente::taProducao,
                            QStringLiteral("NfeStatusServico"), 4);
        // Only the host is checked, so a new path within the same authority's address does not
        // break this test.
        EXPECT_TRUE(url.startsWith(QStringLiteral("https://nfe.fazenda.sp.gov.br/"))) << url.toStdString();
    }
    // A table the program does not carry.
    TMcDFe dfe;
    // This component gets no resource name and no Params, and its file does not exist, so there is
    // no source left. The lookup must raise rather than return an empty address.
    dfe.Configuracoes().Arquivos().SetIniServicos(pasta.file(QStringLiteral("nao-existe.ini")));
    EXPECT_THROW(dfe.LerURLDoIni(QStringLiteral("NFe"), QStringLiteral("SP"), TMcTipoAmbiente::taProducao,
                                 QStringLiteral("NfeStatusServico"), 4),
                 EMcDFeException);
}

TEST(FontesDaTabela, VersaoDoSchemaNaPasta) {
    TempDir pasta;
    // The version is read from the file name, which is why a bare root element is enough as
    // content.
    writeFile(pasta.file(QStringLiteral("consStatServ_v3.10.xsd")), "<xs:schema/>");
    DFeComSchema dfe;
    dfe.Configuracoes().WebServices().Params() = kTabela.split('\n');
    dfe.Configuracoes().Arquivos().SetPathSchemas(pasta.path());
    // The table offers 4.00 at SVRS; the folder holds only 3.10, so the version settles on it.
    EXPECT_DOUBLE_EQ(dfe.LerVersaoDoIni(QStringLiteral("NFe"), QStringLiteral("AC"),
                                        TMcTipoAmbiente::taProducao, QStringLiteral("NfeStatusServico"), 4),
                     3.10);
    // Services without a schema keep the table's version; a folder without schemas raises.
    EXPECT_DOUBLE_EQ(dfe.LerVersaoDoIni(QStringLiteral("NFe"), QStringLiteral("AC"),
                                        TMcTipoAmbiente::taProducao, QStringLiteral("NfeAutorizacao"), 4),
                     4.00);
    TempDir vazia;
    // The same component keeps its table and only the folder changes, so the exception can come
    // only from the missing schema.
    dfe.Configuracoes().Arquivos().SetPathSchemas(vazia.path());
    EXPECT_THROW(dfe.LerVersaoDoIni(QStringLiteral("NFe"), QStringLiteral("AC"), TMcTipoAmbiente::taProducao,
                                    QStringLiteral("NfeStatusServico"), 4),
                 EMcDFeException);

    // With the program's own schema copy the NF-e status service settles on 4.00.
    DFeComSchema nfe;
    nfe.Configuracoes().WebServices().SetNomeRecurso(QStringLiteral("McNFeServicos"));
    // An empty path rules out a user file, so the table comes from the resource named on the line
    // before.
    nfe.Configuracoes().Arquivos().SetIniServicos({});
    nfe.Configuracoes().Arquivos().SetPathSchemas(schemasDir() + QStringLiteral("/nfe"));
    EXPECT_DOUBLE_EQ(nfe.LerVersaoDoIni(QStringLiteral("NFe"), QStringLiteral("MG"),
                                        TMcTipoAmbiente::taProducao, QStringLiteral("NfeStatusServico"), 4),
                     4.00);
}

// What each stack needs of every state and both environments in the carried tables.
struct Necessidade {
    const char* recurso;
    const char* modelo;
    // Each pair is a service and the highest version the stack accepts. Zero marks a plain key,
    // which has no version in its name.
    QList<QPair<const char*, double>> servicos;
};

// The list is built on the first call and then shared by reference. A service added to a row is
// checked for every state in both environments, so it belongs here only if all of them offer it,
// or the exception in the test below must grow with it.
const QList<Necessidade>& Necessidades() {
    static const QList<Necessidade> lista = {
        {"McNFeServicos",
         "NFe",
         {{"NfeStatusServico", 4},
          {"NfeAutorizacao", 4},
          {"NFeRetAutorizacao", 4},
          {"NfeConsultaProtocolo", 4},
          {"NfeInutilizacao", 4},
          {"RecepcaoEvento", 4}}},
        {"McNFeServicos",
         "NFCe",
         {{"NfeStatusServico", 4},
          {"NfeAutorizacao", 4},
          {"NFeRetAutorizacao", 4},
          {"NfeConsultaProtocolo", 4},
          {"NfeInutilizacao", 4},
          {"RecepcaoEvento", 4},
          {"URL-QRCode", 0},
          {"URL-ConsultaNFCe", 0}}},
        {"McCTeServicos",
         "CTe",
         {{"CTeStatusServico", 4},
          {"CTeRecepcaoSinc", 4},
          {"CTeConsultaProtocolo", 4},
          {"RecepcaoEvento", 4},
          {"RecepcaoEventoAN", 4},
          {"URL-QRCode", 0},
          {"URL-ConsultaCTe", 0}}},
        {"McCTeServicos", "CTeOS", {{"CTeRecepcaoOS", 4}, {"CTeStatusServico", 4}, {"RecepcaoEvento", 4}}},
        {"McCTeServicos", "GTVe", {{"CTeStatusServico", 4}, {"RecepcaoEvento", 4}}},
        {"McCTeServicos", "CTeSimp", {{"CTeRecepcaoSimp", 4}}},
        {"DEDuDIDoDoduzuzi",
         "MDFe",
         {{"MDFeStatusServico", 3},
          {"MDFeRecepcao", 3},
          {"MDFeRecepcaoSinc", 3},
          {"MDFeRetRecepcao", 3},
          {"MDFeConsultaProtocolo", 3},
          {"MDFeConsNaoEnc", 3},
          {"RecepcaoEvento", 3},
          {"MDFeDistDFeInt", 1}}},
    };
    return lista;
}

TEST(TabelasCarregadas, TodoEstadoEAmbienteResolve) {
    // The comparison covers order as well as content, so adding, renaming or removing a carried
    // table fails here first.
    EXPECT_EQ(McDFeServicos::NomesRecursos(),
              (QStringList{QStringLiteral("DEDuDIDoDoduzuzi"), QStringLiteral("McCTeServicos"),
                           QStringLiteral("McNFeServicos")}));
    for (const Necessidade& n : Necessidades()) {
        TTabelaServicos t;
        t.Carregar(McDFeServicos::TextoRecurso(QString::fromLatin1(n.recurso)));
        for (const auto& [uf, codigo] : TWebServicesConf::Estados()) {
            for (TMcTipoAmbiente amb : {TMcTipoAmbiente::taProducao, TMcTipoAmbiente::taHomologacao}) {
                for (const auto& [servico, versao] : n.servicos) {
                    // Four nested loops share the checks below, so the trace is what tells which
                    // model, state, environment and service failed.
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                                     .arg(QString::fromLatin1(n.modelo), uf, QString::number(int(amb)),
                                          QString::fromLatin1(servico))
                                     .toStdString());
                    // The lookup overwrites v with the version it settles on, while versao stays
                    // as the ceiling it is compared with.
                    double v = versao;
                    QString url, ns, acao;
                    // The public list leaves the CT-e OS reception of MS homologation empty: not offered.
                    const bool lacunaConhecida = QLatin1String(n.modelo) == QLatin1String("CTeOS") &&
                                                 uf == QLatin1String("MS") &&
                                                 amb == TMcTipoAmbiente::taHomologacao &&
                                                 QLatin1String(servico) == QLatin1String("CTeRecepcaoOS");
                    try {
                        t.ObterServico(QString::fromLatin1(n.modelo), uf, amb, QString::fromLatin1(servico),
                                       v, url, ns, acao, QString::fromLatin1(n.recurso));
                        // The known gap is checked both ways: an address found for it fails here,
                        // and an exception for any other combination fails in the handler.
                        EXPECT_FALSE(lacunaConhecida) << "the list now offers it: drop the exception above";
                    } catch (const EMcDFeException& e) {
                        if (!lacunaConhecida)
                            ADD_FAILURE() << e.what();
                        // After an exception there is no address to examine, so the checks below
                        // are skipped.
                        continue;
                    }
                    const QUrl endereco(
                        url.startsWith(QLatin1String("http")) ? url : QStringLiteral("http://") + url);
                    EXPECT_TRUE(endereco.isValid() && !endereco.host().isEmpty()) << url.toStdString();
                    // Plain keys are excluded because they carry no version and their addresses
                    // may lack https. For a web service the settled version must be above zero and
                    // no higher than the one asked.
                    if (versao > 0) {
                        EXPECT_TRUE(url.startsWith(QLatin1String("https://"))) << url.toStdString();
                        EXPECT_GT(v, 0);
                        EXPECT_LE(v, versao);
                    }
                    // NF-e services carry their namespace and SOAP action.
                    if (QLatin1String(n.recurso) == QLatin1String("McNFeServicos") && versao > 0) {
                        EXPECT_TRUE(ns.startsWith(QLatin1String("http://www.portalfiscal.inf.br/nfe/wsdl/")))
                            << ns.toStdString();
                        EXPECT_TRUE(acao.startsWith(ns + '/')) << acao.toStdString();
                    }
                }
            }
        }
    }
}

// Every service key a state's section (or a section it redirects to) offers with an address is found
// by the lookup for that state, at its own version.
TEST(TabelasCarregadas, TodoServicoOferecidoResolve) {
    // The key splits at its last underscore: NfeStatusServico_4.00 gives the service and 4.00.
    // Keys such as Usar, WSDL and URL-QRCode do not match and are left out.
    const QRegularExpression chave(QStringLiteral("^(.+)_(\\d+\\.\\d+)$"));
    int conferidos = 0;
    for (const QString& recurso : McDFeServicos::NomesRecursos()) {
        TTabelaServicos t;
        t.Carregar(McDFeServicos::TextoRecurso(recurso));
        for (const QString& secao : t.Ini().ReadSections()) {
            const QStringList partes = secao.split('_');
            // Only the sections of states pass: NFe_AC_P has three parts with a two-letter middle,
            // while NFe_SVRS_P fails on the length and WSDL_V4 on the number of parts. AN has two
            // letters too, so it needs its own test.
            if (partes.size() != 3 || partes[1].size() != 2 || partes[1] == QLatin1String("AN") ||
                (partes[2] != QLatin1String("P") && partes[2] != QLatin1String("H")))
                continue; // value sections and the authorities' own sections
            const TMcTipoAmbiente amb = partes[2] == QLatin1String("P") ? TMcTipoAmbiente::taProducao
                                                                        : TMcTipoAmbiente::taHomologacao;
            QStringList oferecidos;
            // This walks the same chain as the lookup, from the state's section through each Usar
            // until a section has none. Empty keys are passed over, since the lookup treats them
            // as not offered there.
            for (QString s = secao; !s.isEmpty(); s = t.Ini().ReadString(s, QStringLiteral("Usar"), {})) {
                for (const QString& k : t.Ini().ReadSection(s))
                    if (!t.Ini().ReadString(s, k, {}).isEmpty() && chave.match(k).hasMatch())
                        oferecidos << k;
                // Bounds the walk if redirections form a ring, where each lap through sections
                // that offer services adds the same keys again.
                if (oferecidos.size() > 200)
                    break;
            }
            for (const QString& k : std::as_const(oferecidos)) {
                SCOPED_TRACE((secao + ' ' + k).toStdString());
                const auto m = chave.match(k);
                double v = m.captured(2).toDouble();
                QString url, ns, acao;
                EXPECT_NO_THROW(
                    t.ObterServico(partes[0], partes[1], amb, m.captured(1), v, url, ns, acao, recurso));
                EXPECT_FALSE(url.isEmpty());
                // The version must come back unchanged, which fails if a state's own section holds
                // a lower version of a service than its target offers. The small table shows the
                // effect: there AC's 3.10 hides the 4.00 of NFe_SVRS_P.
                EXPECT_DOUBLE_EQ(v, m.captured(2).toDouble());
                ++conferidos;
            }
        }
    }
    // A floor on the number of lookups made. If the filters above let nothing through, the loops
    // would check nothing and the test would still pass.
    EXPECT_GT(conferidos, 1500);
}

TEST(TabelasCarregadas, FormaDasTabelas) {
    for (const QString& nome : McDFeServicos::NomesRecursos()) {
        SCOPED_TRACE(nome.toStdString());
        const QString texto = McDFeServicos::TextoRecurso(nome);
        // Windows line ends, plain ASCII.
        EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
        // ASSERT leaves the test at the first character outside ASCII, instead of reporting one
        // failure for each.
        for (const QChar c : texto)
            ASSERT_LT(c.unicode(), 128);
        TTabelaServicos t;
        t.Carregar(texto);
        // Models, states and authorities are closed lists, so a misspelt section name fails here
        // instead of staying in the table where no lookup would build its name. A new model or
        // authority has to be added to the pattern.
        const QRegularExpression secao(
            QStringLiteral("^(NFe|NFCe|CTe|CTeOS|GTVe|CTeSimp|MDFe)_"
                           "(AC|AL|AP|AM|BA|CE|DF|ES|GO|MA|MG|MS|MT|PA|PB|PE|PI|PR|RJ|RN|RO|"
                           "RS|RR|SC|SE|SP|TO|SVRS|SVAN|SVC-AN|SVC-RS|SVC-SP|AN)_[PH]$"
                           "|^(WSDL|SOAP)_V4(_.*)?$"));
        for (const QString& s : t.Ini().ReadSections()) {
            EXPECT_TRUE(secao.match(s).hasMatch()) << s.toStdString();
            const QString usar = t.Ini().ReadString(s, QStringLiteral("Usar"), {});
            if (!usar.isEmpty()) {
                // A target that does not exist would otherwise show only as an error during a
                // lookup. This check also covers sections that the stack list above does not
                // reach.
                EXPECT_TRUE(t.Ini().SectionExists(usar)) << s.toStdString() << " -> " << usar.toStdString();
            }
        }
    }
    // The redirections fixed for the stacks.
    TTabelaServicos nfe;
    nfe.Carregar(McDFeServicos::TextoRecurso(QStringLiteral("McNFeServicos")));
    EXPECT_EQ(nfe.Ini().ReadString(QStringLiteral("NFe_MA_P"), QStringLiteral("Usar"), {}),
              QStringLiteral("NFe_SVAN_P"));
    EXPECT_EQ(nfe.Ini().ReadString(QStringLiteral("NFe_AC_H"), QStringLiteral("Usar"), {}),
              QStringLiteral("NFe_SVRS_H"));
    // An empty Usar means São Paulo answers for itself, with no other section to fall back on.
    EXPECT_EQ(nfe.Ini().ReadString(QStringLiteral("NFe_SP_P"), QStringLiteral("Usar"), {}), QString());
    EXPECT_EQ(nfe.Ini().ReadString(QStringLiteral("NFCe_BA_P"), QStringLiteral("Usar"), {}),
              QStringLiteral("NFCe_SVRS_P"));
    // Bahia redirects its NFC-e services but keeps its own QR code address, which the lookup finds
    // first because a state's own keys come before the redirection.
    EXPECT_FALSE(
        nfe.Ini().ReadString(QStringLiteral("NFCe_BA_P"), QStringLiteral("URL-QRCode"), {}).isEmpty());
    TTabelaServicos cte;
    // The lower-case name checks that TextoRecurso itself ignores case, without a component in
    // between.
    cte.Carregar(McDFeServicos::TextoRecurso(QStringLiteral("mccteservicos")));
    EXPECT_EQ(cte.Ini().ReadString(QStringLiteral("CTe_PE_P"), QStringLiteral("Usar"), {}),
              QStringLiteral("CTe_SP_P"));
    // This is the first of the redirections for this model; the lookup continues from CTe_AC_P
    // with whatever Usar that section has.
    EXPECT_EQ(cte.Ini().ReadString(QStringLiteral("CTeOS_AC_P"), QStringLiteral("Usar"), {}),
              QStringLiteral("CTe_AC_P"));
    TTabelaServicos mdfe;
    mdfe.Carregar(McDFeServicos::TextoRecurso(QStringLiteral("DEDuDIDoDoduzuzi")));
    EXPECT_EQ(mdfe.Ini().ReadString(QStringLiteral("MDFe_RS_H"), QStringLiteral("Usar"), {}),
              QStringLiteral("MDFe_SVRS_H"));
    // An unknown name must raise, because an empty text would load as a table without sections and
    // the error would surface only at a later lookup.
    EXPECT_THROW(McDFeServicos::TextoRecurso(QStringLiteral("McServicos")), EMcDFeException);
}

} // namespace
