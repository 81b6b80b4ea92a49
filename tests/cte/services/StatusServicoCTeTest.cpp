// The CT-e status service against the fake tax authority's CT-e profile: the request as the 4.00 layout
// has it (no header, consStatServCTe with the state), validated there against the official schema and
// kept under test-artifacts/soap/; the answer in the official layout, read into the results.
#include "cte/services/McCTeWebServices.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/sefaz/PerfilCTe.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace cte;
using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

class StatusCTe : public ::testing::Test {
  protected:
    void SetUp() override {
        soapteste::Configurar(m_cte, m_pasta.path());
        TConfiguracoesCTe& c = m_cte.Configuracoes();
        c.WebServices().SetUF(QStringLiteral("SP"));
        c.WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
        c.WebServices().Params() = TabelaCTe(m_sefaz);
        c.WebServices().SetAjustaAguardaConsultaRet(true);
    }
    TempDir m_pasta;
    AutoridadeCTe m_sefaz;
    TMcCTe m_cte;
};

TEST_F(StatusCTe, EmOperacao) {
    QList<TStatusCTe> estados;
    m_cte.OnStatusChange = [&](TMcDFe&) { estados << m_cte.Status(); };
    TCTeStatusServico status(m_cte);
    ASSERT_TRUE(status.Executar()) << status.Msg.toStdString();
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(status.cStat, 107);
    EXPECT_EQ(status.xMotivo, QStringLiteral("Serviço em Operação"));
    EXPECT_EQ(status.cUF, 35);
    EXPECT_EQ(status.versao, QStringLiteral("4.00"));
    EXPECT_EQ(status.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_NE(status.dhRecbto, 0);
    EXPECT_EQ(m_cte.Configuracoes().WebServices().AguardarConsultaRet(), 1000) << "tMed 1 s";
    EXPECT_EQ(estados, (QList<TStatusCTe>{TStatusCTe::stcStatusServico, TStatusCTe::stcOcioso}));

    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.servico, QStringLiteral("CTeStatusServicoV4"));
    EXPECT_EQ(p.raiz, QStringLiteral("consStatServCTe"));
    EXPECT_EQ(p.elementoCorpo, QStringLiteral("cteDadosMsg"));
    EXPECT_TRUE(p.cabecalho.isEmpty()) << "layout 4.00 sends no header";
    EXPECT_EQ(p.acao,
              QByteArray("http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4/cteStatusServicoCT"));
    EXPECT_EQ(p.Campo(QStringLiteral("cUF")), QStringLiteral("35"));
    EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/CTeStatusServicoV4/"))) << p.arquivo.toStdString();
    EXPECT_TRUE(SchemaConfere(p.arquivo, schemasDir() + QStringLiteral("/cte/consStatServCTe_v4.00.xsd")));

    // The answer as the authority gave it, checked against its own schema by xmllint.
    const QString ret = artifactsDir(QStringLiteral("cte")) + QStringLiteral("/retConsStatServCTe.xml");
    QFile f(ret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(status.RetWS);
    f.close();
    EXPECT_TRUE(SchemaConfere(ret, schemasDir() + QStringLiteral("/cte/retConsStatServCTe_v4.00.xsd")));
}

TEST_F(StatusCTe, ForaDeOperacaoNaoLevanta) {
    const Contexto c = m_sefaz.contexto();
    Resposta r;
    r.retorno = PerfilCTe::instancia()
                    .Status(108, QStringLiteral("Serviço Paralisado Momentaneamente"), c)
                    .replace("<tMed>1</tMed>", "<tMed>3</tMed>");
    m_sefaz.enfileirar(QStringLiteral("CTeStatusServicoV4"), r);
    m_cte.Configuracoes().WebServices().SetAjustaAguardaConsultaRet(false);
    m_cte.Configuracoes().WebServices().SetAguardarConsultaRet(500);
    TCTeStatusServico status(m_cte);
    EXPECT_FALSE(status.Executar());
    EXPECT_EQ(status.cStat, 108);
    EXPECT_TRUE(status.Msg.startsWith(QStringLiteral("Serviço Paralisado Momentaneamente\r\n")));
    EXPECT_EQ(status.tMed, 3);
    EXPECT_EQ(m_cte.Configuracoes().WebServices().AguardarConsultaRet(), 500) << "left alone when not asked";
    EXPECT_EQ(m_cte.Status(), TStatusCTe::stcOcioso);
}

} // namespace
