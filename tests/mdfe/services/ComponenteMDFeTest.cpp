// The MDF-e component: schema names of the services, every state × environment × layout resolving through
// the SVRS sections of the carried table, versions and schema files, the QR-code text with its
// contingency signature checked by the openssl program, the status codes, status and the printer link.
#include "dfe/util/DFeUtil.h"
#include "mdfe/services/McMDFe.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace mdfe;
using namespace testsupport;

namespace {

// Drives the TMcMDFe component through its public methods and compares the answers with tables of
// literal values: schema names, service addresses, schema files, QR-code text, status codes and
// notices. The plain tests each build their own component, while the QRCodeMDFe fixture pairs a
// configured one with a manifest whose Id and state agree with one access key. Lookups read the
// component's current settings, so a test changes state or environment first and asks afterwards.
// The last test follows the link between component and printer, which both sides hold and which
// either side must clear when it goes away.
TEST(ComponenteMDFe, SchemaDeCadaServico) {
    TMcMDFe c;
    // The lower-case row shows that letter case does not matter for that name. The last three rows
    // expect an empty text, not an exception: the QR-code address has no request schema, the CT-e
    // service belongs to another family, and the last name is empty.
    const std::pair<const char*, const char*> casos[] = {
        {"MDFeRecepcao", "MDFe"},
        {"MDFeRecepcaoSinc", "MDFe"},
        {"MDFeRetRecepcao", "consReciMDFe"},
        {"MDFeConsultaProtocolo", "consSitMDFe"},
        {"MDFeStatusServico", "consStatServMDFe"},
        {"mdfestatusservico", "consStatServMDFe"},
        {"RecepcaoEvento", "EventoMDFe"},
        {"MDFeConsNaoEnc", "consMDFeNaoEnc"},
        {"MDFeDistDFeInt", "distDFeInt"},
        {"URL-QRCode", ""},
        {"CTeStatusServico", ""},
        {"", ""},
    };
    for (const auto& [servico, schema] : casos)
        EXPECT_EQ(c.SchemaDoServico(QString::fromLatin1(servico)), QString::fromLatin1(schema)) << servico;
    EXPECT_EQ(c.ObterNomeModelo(), QStringLiteral("MDFe"));
    EXPECT_EQ(c.ObterNamespace(), QStringLiteral("http://www.portalfiscal.inf.br/mdfe"));
}

TEST(ComponenteMDFe, TodoEstadoEAmbienteChegaAoSVRS) {
    // Beside each layout stands the version the lookup must hand back: 1.0 for the distribution
    // service, 3.0 for the other seven.
    const std::pair<TLayOutMDFe, double> layouts[] = {
        {TLayOutMDFe::LayMDFeStatusServico, 3.0}, {TLayOutMDFe::LayMDFeRecepcaoSinc, 3.0},
        {TLayOutMDFe::LayMDFeRecepcao, 3.0},      {TLayOutMDFe::LayMDFeRetRecepcao, 3.0},
        {TLayOutMDFe::LayMDFeConsulta, 3.0},      {TLayOutMDFe::LayMDFeEvento, 3.0},
        {TLayOutMDFe::LayMDFeConsNaoEnc, 3.0},    {TLayOutMDFe::LayMDFeDistDFeInt, 1.0},
    };
    TMcMDFe c;
    // A reference into the component, so each SetUF and SetAmbiente below changes what the next
    // lookup resolves.
    TConfiguracoesMDFe& conf = c.Configuracoes();
    int resolvidos = 0;
    for (const auto& [uf, codigo] : TWebServicesConf::Estados()) {
        conf.WebServices().SetUF(uf);
        for (TMcTipoAmbiente amb : {TMcTipoAmbiente::taProducao, TMcTipoAmbiente::taHomologacao}) {
            conf.WebServices().SetAmbiente(amb);
            const QString host = amb == TMcTipoAmbiente::taProducao
                                     ? QStringLiteral("mdfe.svrs.rs.gov.br")
                                     : QStringLiteral("mdfe-homologacao.svrs.rs.gov.br");
            for (const auto& [layout, versaoEsperada] : layouts) {
                SCOPED_TRACE((uf + u' ' + LayOutMDFeToServico(layout)).toStdString());
                // Both outputs start with values that no row expects, 0 and a junk text, so a
                // lookup that leaves either one untouched fails the checks.
                double versao = 0;
                QString url = QStringLiteral("lixo");
                c.URLServicoDoLayout(layout, versao, url);
                EXPECT_EQ(QUrl(url).scheme(), QStringLiteral("https"));
                EXPECT_EQ(QUrl(url).host(), host);
                EXPECT_EQ(versao, versaoEsperada);
                ++resolvidos;
            }
        }
    }
    // 27 states by 2 environments by 8 layouts make 432 lookups. Without this count, a list of
    // states that came back short or empty would let the loops pass with little or nothing
    // checked.
    EXPECT_EQ(resolvidos, 27 * 2 * 8);
    // The homologation section itself, asked by name.
    EXPECT_EQ(c.LerURLDoIni(QStringLiteral("MDFe"), QStringLiteral("SVRS"), TMcTipoAmbiente::taHomologacao,
                            QStringLiteral("MDFeStatusServico"), 3.0),
              QStringLiteral(
                  "https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeStatusServico/MDFeStatusServico.asmx"));
}

TEST(ComponenteMDFe, VersoesEArquivosDeSchema) {
    TMcMDFe c;
    TConfiguracoesMDFe& conf = c.Configuracoes();
    conf.WebServices().SetUF(QStringLiteral("PR"));
    EXPECT_EQ(c.VersaoServicoDoLayout(TLayOutMDFe::LayMDFeStatusServico), QStringLiteral("3.00"));
    const QString pasta = conf.Arquivos().PathSchemas();
    const std::pair<TLayOutMDFe, const char*> layouts[] = {
        {TLayOutMDFe::LayMDFeStatusServico, "consStatServMDFe_v3.00.xsd"},
        {TLayOutMDFe::LayMDFeRecepcaoSinc, "mdfe_v3.00.xsd"},
        {TLayOutMDFe::LayMDFeConsulta, "consSitMDFe_v3.00.xsd"},
        {TLayOutMDFe::LayMDFeEvento, "eventoMDFe_v3.00.xsd"},
        {TLayOutMDFe::LayMDFeConsNaoEnc, "consMDFeNaoEnc_v3.00.xsd"},
        {TLayOutMDFe::LayMDFeURLQRCode, ""},
    };
    for (const auto& [layout, arquivo] : layouts) {
        const QString achado = c.ArquivoSchemaDoLayout(layout, 3.0);
        // Both names are lowered first, so a file whose name differs only in letter case is
        // accepted. For the QR-code layout an empty path gives an empty file name, which matches
        // its row.
        EXPECT_EQ(QFileInfo(achado).fileName().toLower(), QString::fromLatin1(arquivo).toLower()) << arquivo;
        // The empty row has no file to look for; every named one must exist on disk.
        if (*arquivo) {
            EXPECT_TRUE(QFileInfo::exists(achado)) << achado.toStdString();
        }
    }
    EXPECT_EQ(QFileInfo(c.ArquivoSchemaDoLayout(TLayOutMDFe::LayMDFeDistDFeInt, 3.0)).fileName(),
              QStringLiteral("distDFeInt_v1.00.xsd"))
        << "the newest version not above the one asked";

    // By the local name of the one group infModal holds.
    const std::pair<const char*, TSchemaMDFe> modais[] = {
        {"rodo", TSchemaMDFe::schmdfeModalRodoviario},
        {"aereo", TSchemaMDFe::schmdfeModalAereo},
        {"aquav", TSchemaMDFe::schmdfeModalAquaviario},
        {"ferrov", TSchemaMDFe::schmdfeModalFerroviario},
        {"infModal", TSchemaMDFe::schErro},
        {"", TSchemaMDFe::schErro},
        {"rodoOS", TSchemaMDFe::schErro},
    };
    for (const auto& [elemento, schema] : modais)
        EXPECT_EQ(TMcMDFe::SchemaDoModal(QString::fromLatin1(elemento)), schema) << elemento;
    // The same table drives the path lookup: a name that maps to schErro gives an empty path, and
    // the four known ones give an existing file under the schema folder.
    for (const auto& [elemento, schema] : modais) {
        const QString arquivo = c.ArquivoSchemaDoModal(QString::fromLatin1(elemento), 3.0);
        if (schema == TSchemaMDFe::schErro)
            EXPECT_EQ(arquivo, QString()) << elemento;
        else
            EXPECT_TRUE(arquivo.startsWith(pasta) && QFileInfo::exists(arquivo)) << arquivo.toStdString();
    }
    // Folder and name are joined with nothing between them, so PathSchemas must already end with a
    // separator.
    EXPECT_EQ(c.ArquivoSchemaDoModal(QString::fromLatin1(modais[0].first), 3.0),
              pasta + QStringLiteral("mdfeModalRodoviario_v3.00.xsd"));
    // A known modal still gives an empty path at version 0: the version takes part in the choice,
    // not just the element name.
    EXPECT_EQ(c.ArquivoSchemaDoModal(QString::fromLatin1(modais[0].first), 0), QString());
    EXPECT_EQ(c.ArquivoSchemaDoEvento(TSchemaMDFe::schevEncMDFe, 3.0),
              pasta + QStringLiteral("evEncMDFe_v3.00.xsd"));
    // The equality above compares text alone, so the presence of the file is checked apart.
    EXPECT_TRUE(QFileInfo::exists(c.ArquivoSchemaDoEvento(TSchemaMDFe::schevEncMDFe, 3.0)));
}

class QRCodeMDFe : public ::testing::Test {
  protected:
    void SetUp() override {
        soapteste::Configurar(m_mdfe, m_pasta.path());
        // The key follows the access-key layout: state 41, then 2603 for March 2026, the CNPJ,
        // model 58 and the remaining fields up to 44 digits.
        m_chave = MontarChaveAcesso(41, QStringLiteral("11222333000181"), 1, QDate(2026, 3, 10), 321, 1,
                                    12345678, 58);
        // The Id carries the prefix MDFe before the key. The expected address holds the 44 digits
        // alone, so the prefix has to be dropped on the way.
        m_doc.infMDFe.Id = QStringLiteral("MDFe") + m_chave;
        m_doc.Ide.cUF = 41;
        m_doc.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    }
    // Declared before the component and so destroyed after it: the folder handed to Configurar
    // outlives m_mdfe.
    TempDir m_pasta;
    TMcMDFe m_mdfe;
    TMDFe m_doc;
    QString m_chave;
};

TEST_F(QRCodeMDFe, NormalDoPortalEContingenciaAssinada) {
    // The portal's address, from the carried table (a state's section sends to SVRS).
    const QString normal = m_mdfe.MontarURLQRCode(m_doc);
    EXPECT_EQ(normal, QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=") + m_chave +
                          QStringLiteral("&tpAmb=2"));
    // The environment comes from the manifest at each call, not from the first one, and is written
    // as 1 for production or 2 for homologation.
    m_doc.Ide.tpAmb = TMcTipoAmbiente::taProducao;
    EXPECT_TRUE(m_mdfe.MontarURLQRCode(m_doc).endsWith(m_chave + QStringLiteral("&tpAmb=1")));
    // `normal` was built with tpAmb=2 and becomes the expected prefix below, so the manifest has
    // to return to that environment.
    m_doc.Ide.tpAmb = TMcTipoAmbiente::taHomologacao;

    m_doc.Ide.tpEmis = TMcTipoEmissao::teContingencia;
    const QString texto = m_mdfe.MontarURLQRCode(m_doc);
    // Contingency may only append to the normal text: the address, key and environment stay as
    // they were and &sign= follows.
    const QString prefixo = normal + QStringLiteral("&sign=");
    // Stops here on a mismatch, since the signature is cut out by the length of this prefix.
    ASSERT_TRUE(texto.startsWith(prefixo)) << texto.toStdString();
    // The signature of the key's digits, checked by the openssl program against the certificate.
    const QByteArray assinatura = QByteArray::fromBase64(texto.mid(prefixo.size()).toLatin1());
    ASSERT_FALSE(assinatura.isEmpty());
    const QString cert = m_pasta.file(QStringLiteral("cert.pem"));
    const QString pub = m_pasta.file(QStringLiteral("pub.pem"));
    const QString sig = m_pasta.file(QStringLiteral("sign.bin"));
    // dgst -verify wants a public key, not a certificate. The certificate is therefore taken out
    // of the PKCS#12 file without its private key, and x509 then extracts the public key from it,
    // each step feeding the next through a file.
    writeFile(cert,
              openssl({QStringLiteral("pkcs12"), QStringLiteral("-in"),
                       certificadoA1(QStringLiteral("cliente")), QStringLiteral("-clcerts"),
                       QStringLiteral("-nokeys"), QStringLiteral("-passin"), QStringLiteral("pass:1234")}));
    writeFile(pub, openssl({QStringLiteral("x509"), QStringLiteral("-in"), cert, QStringLiteral("-pubkey"),
                            QStringLiteral("-noout")}));
    writeFile(sig, assinatura);
    // No data file is named, so dgst reads the signed text from standard input, which the helper
    // takes as its second argument.
    const QStringList verificar{QStringLiteral("dgst"),       QStringLiteral("-sha1"),
                                QStringLiteral("-verify"),    pub,
                                QStringLiteral("-signature"), sig};
    EXPECT_TRUE(openssl(verificar, m_chave.toLatin1()).contains("Verified OK"));
    // The key of this fixture ends in check digit 6, so putting 0 there gives a different text. A
    // fixture key ending in 0 would leave the text unchanged and break this check. The failed
    // verification must come out of the helper as an exception.
    EXPECT_THROW(openssl(verificar, m_chave.left(43).toLatin1() + '0'), std::exception)
        << "another key does not verify";
}

TEST_F(QRCodeMDFe, EnderecoComInterrogacaoNaoGanhaOutra) {
    // The parameters are lines of an ini section named like those of the table, here PR in
    // homologation, and their address is used in place of the carried one.
    m_mdfe.Configuracoes().WebServices().Params() =
        QStringList{QStringLiteral("[MDFe_PR_H]"), QStringLiteral("URL-QRCode=https://qr.exemplo/mdfe?x=1&")};
    // The address has its question mark and ends with &, so chMDFe= follows directly, with neither
    // sign repeated.
    EXPECT_EQ(m_mdfe.MontarURLQRCode(m_doc),
              QStringLiteral("https://qr.exemplo/mdfe?x=1&chMDFe=") + m_chave + QStringLiteral("&tpAmb=2"));
}

// A printer that counts what the component asks of it.
class DAMDFEContador : public TMcMDFeDAMDFeVinculo {
  public:
    void ImprimirDAMDFe(TMDFe*) override {}
    void ImprimirDAMDFePDF(TMDFe*) override {}
    void ImprimirDAMDFePDF(QIODevice*, TMDFe*) override {}
    // Adds 1 only when the pointer is null, so the counter also proves that the component passed
    // no manifest; a call with one would add 0.
    void ImprimirEVENTO(TMDFe* mdfe) override { eventos += mdfe == nullptr; }
    void ImprimirEVENTOPDF(TMDFe* mdfe) override { pdfs += mdfe == nullptr; }
    void ImprimirEVENTOPDF(QIODevice*, TMDFe*) override {}
    int eventos = 0, pdfs = 0;
};

TEST(ComponenteMDFe, CodigosDeStatus) {
    // 100 and 150 count as both authorized and processed, while 110, 301 and 302 are processed
    // without being authorized. 103, 132, 135 and 303 must fall in none of the three groups.
    const int codigos[] = {100, 101, 110, 132, 135, 150, 151, 155, 301, 302, 303, 103};
    for (int cStat : codigos) {
        SCOPED_TRACE(cStat);
        EXPECT_EQ(TMcMDFe::CStatAutorizado(cStat), cStat == 100 || cStat == 150);
        EXPECT_EQ(TMcMDFe::CStatProcessado(cStat),
                  cStat == 100 || cStat == 110 || cStat == 150 || cStat == 301 || cStat == 302);
        EXPECT_EQ(TMcMDFe::CStatCancelado(cStat), cStat == 101 || cStat == 151 || cStat == 155);
    }
}

TEST(ComponenteMDFe, StatusEDAMDFE) {
    TMcMDFe c;
    EXPECT_EQ(c.Status(), TStatusMDFe::stmOcioso);
    QList<TStatusMDFe> vistos;
    // The handler reads the status during the call, so the list also proves that the new value is
    // in place before the notice goes out.
    c.OnStatusChange = [&](TMcDFe&) { vistos << c.Status(); };
    // Four calls give two notices: the first sets the idle state the component already has, and
    // the third repeats stmEvento.
    c.SetStatus(TStatusMDFe::stmOcioso);
    c.SetStatus(TStatusMDFe::stmEvento);
    c.SetStatus(TStatusMDFe::stmEvento);
    c.SetStatus(TStatusMDFe::stmOcioso);
    EXPECT_EQ(vistos, (QList<TStatusMDFe>{TStatusMDFe::stmEvento, TStatusMDFe::stmOcioso}))
        << "only changes are told";

    // Mail without a mail component raises, and the status still comes back to idle.
    vistos.clear();
    EXPECT_ANY_THROW(c.EnviarEmail(QStringLiteral("a@b.c"), QStringLiteral("MDF-e")));
    EXPECT_EQ(vistos, (QList<TStatusMDFe>{TStatusMDFe::stmEmail, TStatusMDFe::stmOcioso}));

    // Caught by hand because the text is compared too; an exception of another type leaves the
    // block and fails the test.
    try {
        c.ImprimirEventoPDF();
        ADD_FAILURE() << "no exception";
    } catch (const EMcMDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Componente DAMDFE não associado."));
    }
    DAMDFEContador damdfe;
    {
        TMcMDFe outro;
        outro.SetDAMDFE(&damdfe);
        EXPECT_EQ(damdfe.McMDFe(), &outro);
        c.SetDAMDFE(&damdfe); // taken from the other component
        EXPECT_EQ(outro.DAMDFE(), nullptr);
        EXPECT_EQ(damdfe.McMDFe(), &c);
    }
    // Giving a component the printer it already has must keep the link, although a change of
    // printer clears the old one.
    c.SetDAMDFE(&damdfe);
    EXPECT_EQ(c.DAMDFE(), &damdfe);
    c.ImprimirEvento();
    c.ImprimirEventoPDF();
    EXPECT_EQ(damdfe.eventos, 1);
    EXPECT_EQ(damdfe.pdfs, 1);
    // Passing null undoes both ends: the printer loses its pointer to the component as well.
    c.SetDAMDFE(nullptr);
    EXPECT_EQ(damdfe.McMDFe(), nullptr);
    {
        TMcMDFe breve;
        breve.SetDAMDFE(&damdfe);
    }
    EXPECT_EQ(damdfe.McMDFe(), nullptr) << "a component that goes away clears the printer's link";
    {
        // The mirror case: this printer dies before c, which must not keep a pointer to it.
        DAMDFEContador breve;
        c.SetDAMDFE(&breve);
    }
    EXPECT_EQ(c.DAMDFE(), nullptr) << "a printer that goes away clears the component's link";
}

} // namespace
