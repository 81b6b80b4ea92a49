// The MDF-e status service against the fake tax authority's MDF-e profile: the request as layout 3.00
// has it (header with the state and versaoDados, consStatServMDFe without the state), validated there
// against the official schema and kept under test-artifacts/soap/; the answer in the official layout,
// read into the results.
#include "mdfe/services/McMDFeWebServices.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/sefaz/PerfilMDFe.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace mdfe;
using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

// Runs the status service of one MDF-e component against a fake authority owned by the same
// fixture. Members are destroyed in reverse order, so the component goes before the authority and
// the folder that SetUp ties it to.
class StatusMDFe : public ::testing::Test {
  protected:
    void SetUp() override {
        soapteste::Configurar(m_mdfe, m_pasta.path());
        TConfiguracoesMDFe& c = m_mdfe.Configuracoes();
        c.WebServices().SetUF(QStringLiteral("SP"));
        c.WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
        // The table is built from m_sefaz, so what the service sends lands in its pedidos(), where
        // the tests read it back.
        c.WebServices().Params() = TabelaMDFe(m_sefaz);
        // With this on, the tMed of the answer, in seconds, replaces the configured wait in
        // milliseconds: a tMed of 1 gives 1000.
        c.WebServices().SetAjustaAguardaConsultaRet(true);
    }
    TempDir m_pasta;
    AutoridadeMDFe m_sefaz;
    TMcMDFe m_mdfe;
};

TEST_F(StatusMDFe, EmOperacao) {
    QList<TStatusMDFe> estados;
    // Records the component's status at every change, so the order can be checked as well as the
    // final state.
    m_mdfe.OnStatusChange = [&](TMcDFe&) { estados << m_mdfe.Status(); };
    TWebServices ws(m_mdfe);
    TMDFeStatusServico& status = ws.StatusServico();
    ASSERT_TRUE(status.Executar()) << status.Msg.toStdString();
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(status.cStat, 107);
    EXPECT_EQ(status.xMotivo, QStringLiteral("Serviço em Operação"));
    EXPECT_EQ(status.cUF, 35);
    EXPECT_EQ(status.versao, QStringLiteral("3.00"));
    EXPECT_EQ(status.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_NE(status.dhRecbto, 0);
    EXPECT_EQ(m_mdfe.Configuracoes().WebServices().AguardarConsultaRet(), 1000) << "tMed 1 s";
    EXPECT_EQ(estados, (QList<TStatusMDFe>{TStatusMDFe::stmStatusServico, TStatusMDFe::stmOcioso}));

    // An assertion that stops the test, because first() below must not be called on an empty list.
    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.servico, QStringLiteral("MDFeStatusServico"));
    EXPECT_EQ(p.raiz, QStringLiteral("consStatServMDFe"));
    EXPECT_EQ(p.elementoCorpo, QStringLiteral("mdfeDadosMsg"));
    EXPECT_TRUE(p.cabecalho.contains("<cUF>35</cUF>")) << p.cabecalho.constData();
    EXPECT_TRUE(p.cabecalho.contains("<versaoDados>3.00</versaoDados>")) << p.cabecalho.constData();
    EXPECT_EQ(p.acao,
              QByteArray("http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico/mdfeStatusServicoMDF"));
    // The state 35 was found in the header above; in the body it would break the schema.
    EXPECT_TRUE(p.Campo(QStringLiteral("cUF")).isEmpty()) << "consStatServMDFe has no state";
    EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/MDFeStatusServico/"))) << p.arquivo.toStdString();
    EXPECT_TRUE(SchemaConfere(p.arquivo, schemasDir() + QStringLiteral("/mdfe/consStatServMDFe_v3.00.xsd")));

    // The answer as the authority gave it, checked against its own schema by xmllint.
    const QString ret = artifactsDir(QStringLiteral("mdfe")) + QStringLiteral("/retConsStatServMDFe.xml");
    QFile f(ret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(status.RetWS);
    // Closed before the check, so that buffered bytes are on disk when the file is read.
    f.close();
    EXPECT_TRUE(SchemaConfere(ret, schemasDir() + QStringLiteral("/mdfe/retConsStatServMDFe_v3.00.xsd")));
}

// Status 108 makes Executar return false instead of throwing, and the fields of the answer are
// still filled for the caller.
TEST_F(StatusMDFe, ForaDeOperacaoNaoLevanta) {
    const Contexto c = m_sefaz.contexto();
    Resposta r;
    // The profile's answer has its tMed changed from 1 to 3, so the 3 expected below can only come
    // from this queued answer.
    r.retorno = PerfilMDFe::instancia()
                    .Status(108, QStringLiteral("Serviço Paralisado Momentaneamente"), c)
                    .replace("<tMed>1</tMed>", "<tMed>3</tMed>");
    m_sefaz.enfileirar(QStringLiteral("MDFeStatusServico"), r);
    m_mdfe.Configuracoes().WebServices().SetAjustaAguardaConsultaRet(false);
    // 500 differs from the 3000 that a tMed of 3 would give, so an unwanted adjustment would show.
    m_mdfe.Configuracoes().WebServices().SetAguardarConsultaRet(500);
    TMDFeStatusServico status(m_mdfe);
    EXPECT_FALSE(status.Executar());
    EXPECT_EQ(status.cStat, 108);
    EXPECT_TRUE(status.Msg.startsWith(QStringLiteral("Serviço Paralisado Momentaneamente\r\n")));
    EXPECT_EQ(status.tMed, 3);
    EXPECT_EQ(m_mdfe.Configuracoes().WebServices().AguardarConsultaRet(), 500) << "left alone when not asked";
    // The component goes back to idle after a refused status too.
    EXPECT_EQ(m_mdfe.Status(), TStatusMDFe::stmOcioso);
}

} // namespace
