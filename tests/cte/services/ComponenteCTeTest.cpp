// The CT-e component: schema names of the services, the section place by emission type, every state ×
// environment × model resolving each CT-e service the carried table offers (and the gaps saying so),
// versions and schema files, the QR-code text with its signature checked by the openssl program, the
// contingency data code, status and the printer link.
#include "cte/services/McCTe.h"
#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace cte;
using namespace testsupport;

namespace {

TEST(ComponenteCTe, SchemaDeCadaServico) {
    TMcCTe c;
    // The lower-case row expects service names to match whatever their case. The last three rows,
    // a service of another document, the QR-code address and an empty name, must yield an empty
    // schema name instead of an error.
    const std::pair<const char*, const char*> casos[] = {
        {"CTeRecepcao", "CTe"},
        {"CTeRecepcaoSinc", "CTe"},
        {"CTeRetRecepcao", "consReciCTe"},
        {"CTeCancelamento", "cancCTe"},
        {"CTeInutilizacao", "InutCTe"},
        {"CTeConsultaProtocolo", "consSitCTe"},
        {"CTeStatusServico", "consStatServCTe"},
        {"ctestatusservico", "consStatServCTe"},
        {"CTeConsultaCadastro", "consCad"},
        {"RecepcaoEvento", "EventoCTe"},
        {"RecepcaoEventoAN", "EventoCTe"},
        {"CTeDistribuicaoDFe", "distDFeInt"},
        {"CTeRecepcaoOS", "CTeOS"},
        {"CTeRecepcaoGTVe", "GTVe"},
        {"CTeRecepcaoSimp", "CTeSimp"},
        {"NfeStatusServico", ""},
        {"URL-QRCode", ""},
        {"", ""},
    };
    for (const auto& [servico, schema] : casos)
        EXPECT_EQ(c.SchemaDoServico(QString::fromLatin1(servico)), QString::fromLatin1(schema)) << servico;
    EXPECT_EQ(c.ObterNamespace(), QStringLiteral("http://www.portalfiscal.inf.br/cte"));
}

TEST(ComponenteCTe, LugarDaSecaoPorFormaDeEmissao) {
    TMcCTe c;
    TConfiguracoesCTe& conf = c.Configuracoes();
    conf.WebServices().SetUF(QStringLiteral("PR"));
    // Only the three SVC forms replace the state's own place. FS-DA and plain contingency keep PR,
    // just as normal emission does.
    const std::pair<TMcTipoEmissao, const char*> formas[] = {
        {TMcTipoEmissao::teNormal, "PR"},    {TMcTipoEmissao::teSVCAN, "SVC-AN"},
        {TMcTipoEmissao::teSVCRS, "SVC-RS"}, {TMcTipoEmissao::teSVCSP, "SVC-SP"},
        {TMcTipoEmissao::teFSDA, "PR"},      {TMcTipoEmissao::teContingencia, "PR"},
    };
    for (const auto& [forma, lugar] : formas) {
        conf.Geral().SetFormaEmissao(forma);
        EXPECT_EQ(c.UFSecaoServico(), QString::fromLatin1(lugar));
    }
    // EPEC by the state's code: SVC-RS for PE, SP, MS and MT, SVC-SP for every other state.
    conf.Geral().SetFormaEmissao(TMcTipoEmissao::teDPEC);
    // The emission type set above stays in force while the state changes, so each pass differs
    // only in its state. SP, code 35, expects SVC-RS, while PR, code 41, expects SVC-SP.
    for (const auto& [uf, codigo] : TWebServicesConf::Estados()) {
        conf.WebServices().SetUF(uf);
        const bool rs = codigo == 26 || codigo == 35 || codigo == 50 || codigo == 51;
        EXPECT_EQ(c.UFSecaoServico(), rs ? QStringLiteral("SVC-RS") : QStringLiteral("SVC-SP"))
            << uf.toStdString();
    }
}

// Where each state's CT-e services run: its own authority, SP's, or SVRS.
QString hostDaAutoridade(const QString& uf) {
    // The values are host endings, compared with endsWith, so one entry serves both the production
    // and the homologation host of an authority. A state that is not listed falls back to the SVRS
    // ending in the return below.
    static const QHash<QString, QString> proprias = {
        {"MG", "fazenda.mg.gov.br"}, {"MS", "cte.ms.gov.br"},     {"MT", "sefaz.mt.gov.br"},
        {"PR", "fazenda.pr.gov.br"}, {"RS", "svrs.rs.gov.br"},    {"SP", "fazenda.sp.gov.br"},
        {"AP", "fazenda.sp.gov.br"}, {"PE", "fazenda.sp.gov.br"}, {"RR", "fazenda.sp.gov.br"}};
    return proprias.value(uf, QStringLiteral("svrs.rs.gov.br"));
}

// Pairs a document model with a service, because the address is looked up by both: the status
// service, for instance, is resolved separately under each model.
struct ServicoDoModelo {
    TModeloCTe modelo;
    TLayOutCTe layout;
};

TEST(ComponenteCTe, TodoEstadoEAmbienteResolveCadaServico) {
    // Fourteen pairs: four each for CT-e and CT-e OS, three each for GTV-e and the simplified
    // CT-e, which have no consultation row here. Adding or removing a row changes the total
    // expected after the loops.
    const ServicoDoModelo servicos[] = {
        {TModeloCTe::moCTe, TLayOutCTe::LayCTeStatusServico},
        {TModeloCTe::moCTe, TLayOutCTe::LayCTeRecepcaoSinc},
        {TModeloCTe::moCTe, TLayOutCTe::LayCTeConsulta},
        {TModeloCTe::moCTe, TLayOutCTe::LayCTeEvento},
        {TModeloCTe::moCTeOS, TLayOutCTe::LayCTeStatusServico},
        {TModeloCTe::moCTeOS, TLayOutCTe::LayCTeRecepcaoOS},
        {TModeloCTe::moCTeOS, TLayOutCTe::LayCTeConsulta},
        {TModeloCTe::moCTeOS, TLayOutCTe::LayCTeEvento},
        {TModeloCTe::moGTVe, TLayOutCTe::LayCTeStatusServico},
        {TModeloCTe::moGTVe, TLayOutCTe::LayCTeRecepcaoGTVe},
        {TModeloCTe::moGTVe, TLayOutCTe::LayCTeEvento},
        {TModeloCTe::moCTeSimp, TLayOutCTe::LayCTeStatusServico},
        {TModeloCTe::moCTeSimp, TLayOutCTe::LayCTeRecepcaoSimp},
        {TModeloCTe::moCTeSimp, TLayOutCTe::LayCTeEvento},
    };
    TMcCTe c;
    TConfiguracoesCTe& conf = c.Configuracoes();
    // Counts the addresses actually resolved, so that a state list that came back short, or a
    // combination skipped by mistake, fails the test instead of passing unnoticed.
    int resolvidos = 0;
    for (const auto& [uf, codigo] : TWebServicesConf::Estados()) {
        conf.WebServices().SetUF(uf);
        for (TMcTipoAmbiente amb : {TMcTipoAmbiente::taProducao, TMcTipoAmbiente::taHomologacao}) {
            conf.WebServices().SetAmbiente(amb);
            for (const auto& [modelo, layout] : servicos) {
                const QString servico = LayOutCTeToServico(layout);
                // The trace names state, environment, model and service in any failure below;
                // without it a failing line could not be tied to one of the several hundred
                // combinations.
                SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                                 .arg(uf, amb == TMcTipoAmbiente::taProducao ? "P" : "H",
                                      ModeloCTeToPrefixo(modelo), servico)
                                 .toStdString());
                // The two gaps of the published list: each says so in its own words.
                const bool lacuna =
                    uf == u"MS" &&
                    ((modelo == TModeloCTe::moCTeOS && layout == TLayOutCTe::LayCTeRecepcaoOS &&
                      amb == TMcTipoAmbiente::taHomologacao) ||
                     (modelo == TModeloCTe::moGTVe && layout == TLayOutCTe::LayCTeRecepcaoGTVe &&
                      amb == TMcTipoAmbiente::taProducao));
                // Both results are declared afresh for each combination, so an address or version
                // left by the previous one cannot satisfy the checks.
                double versao = 0;
                QString url;
                if (lacuna) {
                    // A try block is used in place of EXPECT_THROW because the text of the message
                    // is checked too. If nothing is thrown, ADD_FAILURE reports it.
                    try {
                        c.URLServicoDoLayout(layout, modelo, versao, url);
                        ADD_FAILURE() << "no exception";
                    } catch (const EMcCTeException& e) {
                        EXPECT_TRUE(
                            e.Message().startsWith(QStringLiteral("O serviço \"%1\" (%2) não tem endereço "
                                                                  "publicado para MS em ")
                                                       .arg(servico, ModeloCTeToPrefixo(modelo))))
                            << e.Message().toStdString();
                        EXPECT_TRUE(
                            e.Message().contains(QStringLiteral("a autoridade não oferece esse serviço")));
                    }
                    // A gap ends here without being counted, which is where the "- 2" in the final
                    // total comes from.
                    continue;
                }
                c.URLServicoDoLayout(layout, modelo, versao, url);
                EXPECT_TRUE(url.startsWith(QStringLiteral("https://"))) << url.toStdString();
                // Production for MS's GTV-e reception has already left through the gap branch, so
                // the exemption below, though it does not test the environment, applies to
                // homologation only.
                EXPECT_TRUE(QUrl(url).host().endsWith(hostDaAutoridade(uf)) ||
                            // MS's GTV-e homologation address is its production one in the public list.
                            (uf == u"MS" && layout == TLayOutCTe::LayCTeRecepcaoGTVe))
                    << url.toStdString();
                EXPECT_EQ(versao, 4.0);
                ++resolvidos;
            }
        }
    }
    // 27 states in 2 environments with 14 pairs make 756 combinations; less the two gaps, 754 must
    // resolve. The figure depends on Estados() holding exactly 27 entries.
    EXPECT_EQ(resolvidos, 27 * 2 * 14 - 2);

    // Contingency places: SVC-RS and SVC-SP answer from the SVRS and SP servers; there is no SVC-AN.
    conf.WebServices().SetUF(QStringLiteral("GO"));
    // From here the emission type chooses the section, so GO, which normally resolves to SVRS,
    // must move to SP's servers under SVC-SP. The environment is still homologation, the last one
    // set by the loops.
    const std::pair<TMcTipoEmissao, const char*> contingencias[] = {
        {TMcTipoEmissao::teSVCRS, "svrs.rs.gov.br"}, {TMcTipoEmissao::teSVCSP, "fazenda.sp.gov.br"}};
    for (const auto& [forma, host] : contingencias) {
        conf.Geral().SetFormaEmissao(forma);
        double versao = 0;
        QString url;
        // This overload takes no model; the caller gives only the layout and receives the version
        // and the address.
        c.URLServicoDoLayout(TLayOutCTe::LayCTeRecepcaoSinc, versao, url);
        EXPECT_TRUE(QUrl(url).host().endsWith(QLatin1String(host))) << url.toStdString();
    }
    conf.Geral().SetFormaEmissao(TMcTipoEmissao::teSVCAN);
    double versao = 0;
    QString url;
    // The emission type does give a place name, SVC-AN, as the earlier test shows, but no address
    // can be found under it, and that must raise an error instead of falling back to the state's
    // address.
    EXPECT_THROW(c.URLServicoDoLayout(TLayOutCTe::LayCTeStatusServico, versao, url), EMcDFeException);
}

// The register lookup asks the state's NF-e register service, whoever authorises its CT-e: AP sends its
// CT-e to SP but its register is answered by SVRS; version 4.00 takes the table's 3.00 entry.
TEST(ComponenteCTe, ConsultaCadastroPeloCadastroDoEstado) {
    struct Caso {
        const char* uf;
        TMcTipoAmbiente amb;
        const char* host;
    };
    // BA appears in both environments because its two hosts differ only by a leading "h"; AC and
    // AP both expect the SVRS register, one in each environment.
    const Caso casos[] = {
        {"BA", TMcTipoAmbiente::taProducao, "nfe.sefaz.ba.gov.br"},
        {"BA", TMcTipoAmbiente::taHomologacao, "hnfe.sefaz.ba.gov.br"},
        {"SP", TMcTipoAmbiente::taProducao, "nfe.fazenda.sp.gov.br"},
        {"AP", TMcTipoAmbiente::taProducao, "cad.svrs.rs.gov.br"},
        {"AC", TMcTipoAmbiente::taHomologacao, "cad-homologacao.svrs.rs.gov.br"},
        {"PR", TMcTipoAmbiente::taProducao, "nfe.sefa.pr.gov.br"},
    };
    TMcCTe c;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.uf);
        // Declared inside the loop so that each row starts by asking for 4.0. The state and
        // environment are passed as arguments too, so the component's own configuration is not set
        // up here.
        double versao = 4.0;
        QString url, servico, acao;
        c.ObterServicoDoIni(QStringLiteral("CTe"), QString::fromLatin1(caso.uf), caso.amb,
                            LayOutCTeToServico(TLayOutCTe::LayCTeCadastro), versao, url, servico, acao);
        // The whole host is compared, not just its ending: "hnfe.sefaz.ba.gov.br" ends with
        // "nfe.sefaz.ba.gov.br", so an endsWith check would accept the homologation host where
        // production is expected.
        EXPECT_EQ(QUrl(url).host(), QLatin1String(caso.host)) << url.toStdString();
        EXPECT_TRUE(url.contains(QLatin1String("adconsultacadastro4"), Qt::CaseInsensitive))
            << url.toStdString();
    }
}

TEST(ComponenteCTe, VersoesEArquivosDeSchema) {
    TMcCTe c;
    TConfiguracoesCTe& conf = c.Configuracoes();
    conf.WebServices().SetUF(QStringLiteral("SP"));
    EXPECT_EQ(c.VersaoServicoDoLayout(TLayOutCTe::LayCTeStatusServico), QStringLiteral("4.00"));
    // File names are appended directly to this folder below, so the path has to end with its
    // separator.
    const QString pasta = conf.Arquivos().PathSchemas();
    const std::pair<TLayOutCTe, const char*> layouts[] = {
        {TLayOutCTe::LayCTeStatusServico, "consStatServCTe_v4.00.xsd"},
        {TLayOutCTe::LayCTeRecepcaoSinc, "cte_v4.00.xsd"},
        {TLayOutCTe::LayCTeRecepcaoOS, "cteOS_v4.00.xsd"},
        {TLayOutCTe::LayCTeRecepcaoGTVe, "GTVe_v4.00.xsd"},
        {TLayOutCTe::LayCTeRecepcaoSimp, "cteSimp_v4.00.xsd"},
        {TLayOutCTe::LayCTeConsulta, "consSitCTe_v4.00.xsd"},
        {TLayOutCTe::LayCTeEvento, "eventoCTe_v4.00.xsd"},
        {TLayOutCTe::LayCTeURLQRCode, ""},
    };
    for (const auto& [layout, arquivo] : layouts) {
        const QString achado = c.ArquivoSchemaDoLayout(layout, 4.0);
        // An empty name in the table stands for a layout without a schema, such as the QR-code
        // address. It must give an empty string, not the bare folder.
        EXPECT_EQ(achado, *arquivo ? pasta + QLatin1String(arquivo) : QString()) << arquivo;
        if (*arquivo) {
            // Building the right name is not enough: the file itself must be present in the schema
            // folder, or validation would have nothing to read.
            EXPECT_TRUE(QFileInfo::exists(achado));
        }
    }
    // Asked for 4.0, the distribution layout settles on 1.00, so the version in the file name can
    // be lower than the one requested.
    EXPECT_EQ(c.ArquivoSchemaDoLayout(TLayOutCTe::LayCTeDistDFeInt, 4.0), pasta + "distDFeInt_v1.00.xsd")
        << "the newest version not above the one asked";

    // By the local name of the one group infModal holds.
    const std::pair<const char*, TSchemaCTe> modais[] = {
        {"rodo", TSchemaCTe::schcteModalRodoviario},
        {"rodoOS", TSchemaCTe::schcteModalRodoviarioOS},
        {"aereo", TSchemaCTe::schcteModalAereo},
        {"aquav", TSchemaCTe::schcteModalAquaviario},
        {"duto", TSchemaCTe::schcteModalDutoviario},
        {"ferrov", TSchemaCTe::schcteModalFerroviario},
        {"multimodal", TSchemaCTe::schcteMultiModal},
        {"infModal", TSchemaCTe::schErro},
        {"", TSchemaCTe::schErro},
        {"rodoviario", TSchemaCTe::schErro},
    };
    for (const auto& [elemento, schema] : modais)
        EXPECT_EQ(TMcCTe::SchemaDoModal(QString::fromLatin1(elemento)), schema) << elemento;
    const QString rodo = QStringLiteral("rodo");
    EXPECT_EQ(c.ArquivoSchemaDoModal(rodo, 4.0), pasta + QStringLiteral("cteModalRodoviario_v4.00.xsd"));
    EXPECT_TRUE(QFileInfo::exists(c.ArquivoSchemaDoModal(rodo, 4.0)));
    // An element that is no modal group, or a version of 0 as in the next check, yields an empty
    // path and no exception, so callers have to test for emptiness.
    EXPECT_EQ(c.ArquivoSchemaDoModal(QStringLiteral("infModal"), 4.0), QString());
    EXPECT_EQ(c.ArquivoSchemaDoModal(rodo, 0), QString());
    EXPECT_EQ(c.ArquivoSchemaDoEvento(TSchemaCTe::schevCancCTe, 4.0),
              pasta + QStringLiteral("evCancCTe_v4.00.xsd"));
    EXPECT_TRUE(QFileInfo::exists(c.ArquivoSchemaDoEvento(TSchemaCTe::schevCancCTe, 4.0)));
}

// Gives each QR-code test a configured component, a temporary folder and an access key for state
// 35. The folder is declared before the component, so it is destroyed after it and outlives any
// use the component makes of it.
class QRCodeCTe : public ::testing::Test {
  protected:
    void SetUp() override {
        soapteste::Configurar(m_cte, m_pasta.path());
        m_chave = MontarChaveAcesso(35, QStringLiteral("11222333000181"), 1, QDate(2026, 3, 10), 321, 1,
                                    12345678, 57);
    }
    // Reads the address from the table through the component, so the expected texts follow the
    // table. State and environment here must match the 35 and taHomologacao passed to
    // MontarURLQRCode.
    QString base() {
        return m_cte.LerURLDoIni(QStringLiteral("CTe"), QStringLiteral("SP"), TMcTipoAmbiente::taHomologacao,
                                 QStringLiteral("URL-QRCode"), 0);
    }
    TempDir m_pasta;
    TMcCTe m_cte;
    QString m_chave;
};

TEST_F(QRCodeCTe, NormalSemAssinaturaEContingenciaAssinada) {
    const QString id = QStringLiteral("CTe") + m_chave;
    ASSERT_FALSE(base().isEmpty());
    // The expected text adds its own question mark, so the comparison holds only if the table's
    // address has none. An address that already has one is covered by the test after this.
    ASSERT_FALSE(base().contains(u'?'));
    const QString normal =
        m_cte.MontarURLQRCode(35, id, TMcTipoAmbiente::taHomologacao, TMcTipoEmissao::teNormal);
    // The id goes in with its "CTe" prefix, but only the key itself may appear in the text.
    // Homologation is written as 2.
    EXPECT_EQ(normal, base() + QStringLiteral("?chCTe=") + m_chave + QStringLiteral("&tpAmb=2"));

    // Both offline forms must produce the normal text unchanged, followed by the signature as one
    // more parameter.
    for (TMcTipoEmissao forma : {TMcTipoEmissao::teFSDA, TMcTipoEmissao::teDPEC}) {
        const QString texto = m_cte.MontarURLQRCode(35, id, TMcTipoAmbiente::taHomologacao, forma);
        const QString prefixo = normal + QStringLiteral("&sign=");
        // An assertion, not an expectation, because the signature is cut out at the length of this
        // prefix and would be meaningless if the text began otherwise.
        ASSERT_TRUE(texto.startsWith(prefixo)) << texto.toStdString();
        // The signature of the key's digits, checked by the openssl program against the certificate.
        const QByteArray assinatura = QByteArray::fromBase64(texto.mid(prefixo.size()).toLatin1());
        ASSERT_FALSE(assinatura.isEmpty());
        const QString cert = m_pasta.file(QStringLiteral("cert.pem"));
        const QString pub = m_pasta.file(QStringLiteral("pub.pem"));
        const QString sig = m_pasta.file(QStringLiteral("sign.bin"));
        QFile f(cert);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The public key is obtained in two steps: the client certificate is taken out of the
        // PKCS#12 file without its private key, then x509 extracts the public key from it.
        f.write(openssl({QStringLiteral("pkcs12"), QStringLiteral("-in"),
                         certificadoA1(QStringLiteral("cliente")), QStringLiteral("-clcerts"),
                         QStringLiteral("-nokeys"), QStringLiteral("-passin"), QStringLiteral("pass:1234")}));
        // Each file is closed before openssl reads it; otherwise data still in QFile's buffer
        // could be absent from the disk.
        f.close();
        QFile p(pub);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write(openssl({QStringLiteral("x509"), QStringLiteral("-in"), cert, QStringLiteral("-pubkey"),
                         QStringLiteral("-noout")}));
        p.close();
        QFile s(sig);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(assinatura);
        s.close();
        // The data verified is the key without the "CTe" prefix, so this also fixes what is
        // signed: the key alone, not the id or the whole address.
        const QByteArray saida = openssl({QStringLiteral("dgst"), QStringLiteral("-sha1"),
                                          QStringLiteral("-verify"), pub, QStringLiteral("-signature"), sig},
                                         m_chave.toLatin1());
        EXPECT_TRUE(saida.contains("Verified OK")) << saida.constData();
        // Only the last digit is changed to 0, which proves that a near-identical key is refused.
        // It works as long as the real key does not end in 0, since the two would then be equal.
        EXPECT_THROW(openssl({QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-verify"), pub,
                              QStringLiteral("-signature"), sig},
                             m_chave.left(43).toLatin1() + '0'),
                     std::exception)
            << "another key does not verify";
    }
}

TEST_F(QRCodeCTe, EnderecoComInterrogacaoNaoGanhaOutra) {
    // Params supplies the address for this test in place of the table's. The section is named by
    // document, state and environment, with P for production, and so must agree with the 41 and
    // taProducao used below.
    m_cte.Configuracoes().WebServices().Params() =
        QStringList{QStringLiteral("[CTe_PR_P]"), QStringLiteral("URL-QRCode=https://qr.exemplo/cte?x=1")};
    // The key was built for state 35 but 41 is passed, so the address follows the argument and not
    // the key. The key is also given without its "CTe" prefix here and comes out the same.
    EXPECT_EQ(m_cte.MontarURLQRCode(41, m_chave, TMcTipoAmbiente::taProducao, TMcTipoEmissao::teNormal),
              QStringLiteral("https://qr.exemplo/cte?x=1chCTe=") + m_chave + QStringLiteral("&tpAmb=1"));
}

TEST(ComponenteCTe, DadosDeContingencia) {
    TDadosContingenciaCTe d;
    d.uf = QStringLiteral("SP");
    d.cMun = 3550308;
    d.cnpjCpf = QStringLiteral("11222333000181");
    d.tpEmis = TMcTipoEmissao::teFSDA;
    // The third decimal forces rounding: 1234.565 becomes 1234.57, written in cents and padded to
    // fourteen digits as 00000000123457.
    d.vTPrest = Currency::fromDouble(1234.565);
    d.vICMS = Currency::fromDouble(12);
    d.dhEmi = QDateToDateTime(QDate(2026, 3, 7));
    // State code, emission digit, document, value, two one-digit flags and the day of issue: 2 + 1
    // + 14 + 14 + 1 + 1 + 2 = 35 characters, the length the check digit requires. The day keeps
    // its leading zero.
    const QString semDigito =
        QStringLiteral("35") + "5" + "11222333000181" + "00000000123457" + "1" + "2" + "07";
    int digito = -1;
    ASSERT_TRUE(TMcCTe::CalcularDigitoContingencia(semDigito, digito));
    EXPECT_EQ(TMcCTe::MontarDadosContingencia(d), semDigito + QString::number(digito));
    EXPECT_EQ(TMcCTe::MontarDadosContingencia(d).size(), 36);

    // Abroad: "99", the emission digit and fourteen zeros.
    d.uf = QStringLiteral("EX");
    // The document number set earlier is still in the data, so the fourteen zeros show that it is
    // ignored for a taker abroad.
    d.tpEmis = TMcTipoEmissao::teDPEC;
    EXPECT_TRUE(TMcCTe::MontarDadosContingencia(d).startsWith(QStringLiteral("992") + QString(14, u'0')));
    // The taker "others" without a document: no state nor document part.
    d.semParte = true;
    // State EX and the document are still filled in, so semParte has to override both. The text
    // then opens directly with the emission digit, 0 for normal emission, followed by the value.
    d.tpEmis = TMcTipoEmissao::teNormal;
    EXPECT_TRUE(
        TMcCTe::MontarDadosContingencia(d).startsWith(QStringLiteral("0") + "00000000123457" + "12" + "07"));

    // The check digit: weights 4329876543298765432987654329876543 2 from the left; a remainder of 0 or 1
    // gives 0; anything but exactly 35 digits is refused with 0.
    const QString pesos = QStringLiteral("43298765432987654329876543298765432");
    // An independent calculation to compare with the component's. For semDigito the sum is 337,
    // the remainder by 11 is 7 and the digit is 4.
    const auto esperado = [&](const QString& t) {
        int soma = 0;
        for (int i = 0; i < 35; ++i)
            soma += t.at(i).digitValue() * pesos.at(i).digitValue();
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    // The zeros sum to 0 and give 0. The lone leading 1 sums to 4 and gives 7. The text ending in
    // 19 sums to 1 × 3 + 9 × 2 = 21, leaves 10 and gives 1.
    for (const QString& t :
         {semDigito, QString(35, u'0'), QStringLiteral("10000000000000000000000000000000000"),
          QStringLiteral("00000000000000000000000000000000019")}) {
        ASSERT_TRUE(TMcCTe::CalcularDigitoContingencia(t, digito)) << t.toStdString();
        EXPECT_EQ(digito, esperado(t)) << t.toStdString();
    }
    for (const QString& t : {QString(34, u'1'), QString(36, u'1'), QString()}) {
        // Set to a value other than 0 before each call, so the check below proves that a refusal
        // really writes 0 and does not merely leave the variable alone.
        digito = 7;
        EXPECT_FALSE(TMcCTe::CalcularDigitoContingencia(t, digito));
        EXPECT_EQ(digito, 0);
    }

    // A taker with an alphanumeric CNPJ keeps its letters, each worth its ASCII code minus 48 (digit
    // worked out by hand); letters anywhere else are refused.
    TDadosContingenciaCTe alfa = d;
    // The copy carries over the last state of d, which was semParte with normal emission and state
    // EX, so these fields are put back. Value, ICMS and date are kept.
    alfa.semParte = false;
    alfa.uf = QStringLiteral("SP");
    alfa.tpEmis = TMcTipoEmissao::teFSDA;
    alfa.cnpjCpf = QStringLiteral("12ABC34501DE35");
    // A counts 17, B 18, C 19, D 20 and E 21. The weighted sum is 897, the remainder by 11 is 6,
    // and so the final digit is 5.
    EXPECT_EQ(TMcCTe::MontarDadosContingencia(alfa), QStringLiteral("35512ABC34501DE350000000012345712075"));
    // Each text has the full 35 characters, so it is the letter that gets it refused: in the state
    // code, in the last position of the CNPJ, which must be a digit, and in the value.
    for (const QString& t : {QStringLiteral("3A512ABC34501DE35000000001234571207"),
                             QStringLiteral("35512ABC34501DE3A000000001234571207"),
                             QStringLiteral("35512ABC34501DE350000000012345A1207")}) {
        EXPECT_FALSE(TMcCTe::CalcularDigitoContingencia(t, digito)) << t.toStdString();
    }
}

// A printer that counts what the component asks of it.
class DACTEContador : public TMcCTeDACTEVinculo {
  public:
    TMcTipoImpressao TipoImpressaoDACTE() const override { return tipo; }
    void ImprimirDACTE(TCTe*) override { ++documentos; }
    void ImprimirDACTEPDF(TCTe*) override { ++documentos; }
    // Printing an event and writing its PDF have separate counters, so the test can tell which of
    // the two the component called.
    void ImprimirEVENTO(TCTe*) override { ++eventos; }
    void ImprimirEVENTOPDF(TCTe*) override { ++pdfs; }
    int eventos = 0, pdfs = 0, documentos = 0;
    TMcTipoImpressao tipo = TMcTipoImpressao::tiRetrato;
};

TEST(ComponenteCTe, StatusEDACTE) {
    TMcCTe c;
    int mudancas = 0;
    c.OnStatusChange = [&](TMcDFe&) { ++mudancas; };
    // The component starts idle, so this first call changes nothing. Going to stcEvento is the
    // first change, repeating it is none, and returning to idle is the second.
    c.SetStatus(TStatusCTe::stcOcioso);
    c.SetStatus(TStatusCTe::stcEvento);
    c.SetStatus(TStatusCTe::stcEvento);
    c.SetStatus(TStatusCTe::stcOcioso);
    EXPECT_EQ(mudancas, 2) << "only changes are told";
    for (int cStat : {100, 150})
        EXPECT_TRUE(TMcCTe::CStatAutorizado(cStat) && TMcCTe::CStatProcessado(cStat));
    for (int cStat : {101, 151, 155})
        EXPECT_TRUE(TMcCTe::CStatCancelado(cStat));
    // Codes that are neither authorised nor cancelled; the two groups must not become each other's
    // complement.
    for (int cStat : {135, 103, 110})
        EXPECT_FALSE(TMcCTe::CStatAutorizado(cStat) || TMcCTe::CStatCancelado(cStat));

    // With no printer linked, printing must stop with a clear message instead of calling through a
    // null pointer.
    try {
        c.ImprimirEvento();
        ADD_FAILURE() << "no exception";
    } catch (const EMcCTeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Componente DACTE não associado."));
    }
    DACTEContador dacte;
    {
        // The link is held on both sides, so moving the printer to c has to clear this component's
        // side. When outro is then destroyed, it must leave the printer's new link to c alone.
        TMcCTe outro;
        outro.SetDACTE(&dacte);
        EXPECT_EQ(dacte.McCTE(), &outro);
        c.SetDACTE(&dacte); // taken from the other component
        EXPECT_EQ(outro.DACTE(), nullptr);
        EXPECT_EQ(dacte.McCTE(), &c);
    }
    // Called after outro is gone, which confirms that c still reaches the printer. No document was
    // loaded, and each call is still passed on exactly once.
    c.ImprimirEvento();
    c.ImprimirEventoPDF();
    EXPECT_EQ(dacte.eventos, 1);
    EXPECT_EQ(dacte.pdfs, 1);
    {
        TMcCTe breve;
        // This takes the printer away from c, so c has none from here until the next block links
        // another.
        breve.SetDACTE(&dacte);
    }
    EXPECT_EQ(dacte.McCTE(), nullptr) << "a component that goes away clears the printer's link";
    {
        // Here the printer dies first while c lives on. If its destruction did not clear c's side,
        // c would keep a pointer to a destroyed object.
        DACTEContador breve;
        c.SetDACTE(&breve);
    }
    EXPECT_EQ(c.DACTE(), nullptr) << "a printer that goes away clears the component's link";
}

} // namespace
