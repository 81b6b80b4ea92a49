// The MDF-e issued from stored records against the fake tax authority of São Paulo: the authorised
// manifest stored with its protocol (valid and verified), a send with no answer, the contingency path.
#include "tests/fiscal/transport/mdfe/BaseMDFe.h"
#include "tests/fiscal/transport/mdfe/RegistroMDFe.h"

#include "mdfe/services/McMDFe.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/PerfilMDFe.h"

#include <QTemporaryDir>

#include <memory>

using testemdfe::BaseMDFe;
using namespace testsupport;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

class EmissaoMDFe : public BaseMDFe {
  protected:
    FusoFixo fuso;
    RelogioFalso relogio;
    QTemporaryDir pasta;
    std::unique_ptr<sefaz::AutoridadeMDFe> autoridade = std::make_unique<sefaz::AutoridadeMDFe>();
    QStringList tabela;

    void SetUp() override {
        BaseMDFe::SetUp();
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(pasta.path());
        config.SetNFContigencia(false);
        tabela = sefaz::TabelaMDFe(*autoridade);
        TMDF::AjustarComponente = [this](mdfe::TMcMDFe& mc) {
            mc.Configuracoes().WebServices().Params() = tabela;
            mc.Configuracoes().WebServices().SetTimeOut(10000);
            mc.Configuracoes().WebServices().SetAguardarConsultaRet(0);
            mc.SSL().SetArquivoCA(caPem());
            mc.Configuracoes().Arquivos().SetPathSchemas(schemasDir() + QStringLiteral("/mdfe"));
        };
    }
    void TearDown() override {
        TMDF::AjustarComponente = nullptr;
        BaseMDFe::TearDown();
    }

    int registro() { return testemdfe::ManifestoParaEnvio(); }
    QString onde(int id) { return QStringLiteral(" FROM MDF WHERE ID = ") + QString::number(id); }
};

TEST_F(EmissaoMDFe, AuthorisedManifestIsStoredWithItsProtocol) {
    const int id = registro();
    TMDF m;
    m.Transmitir(id, 0);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100) << texto("SELECT XMOTIVO" + onde(id)).toStdString();
    EXPECT_FALSE(texto("SELECT NPROT" + onde(id)).isEmpty());
    const QString chave = texto("SELECT CHAVE" + onde(id));
    EXPECT_TRUE(chave.startsWith(QStringLiteral("3526")) && chave.size() == 44) << chave.toStdString();
    QByteArray xml;
    TMDF l;
    l.ID_MDF = id;
    ASSERT_TRUE(l.CarregarXML(xml));
    EXPECT_TRUE(xml.contains("<mdfeProc")) << xml.left(200).toStdString();
    const QString arquivo = artifactsDir(QStringLiteral("mdfe-emissao")) + "/" + chave + "-mdfeProc.xml";
    writeFile(arquivo, xml);
    EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/mdfe/procMDFe_v3.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infMDFe")}, kNs));

    // Exported under its key.
    QTemporaryDir destino;
    l.Local = destino.path() + u'/';
    EXPECT_EQ(l.Exportar(), l.Local + chave + QStringLiteral(".xml"));
    EXPECT_TRUE(SchemaConfere(l.Local + chave + QStringLiteral(".xml"),
                              schemasDir() + QStringLiteral("/mdfe/procMDFe_v3.00.xsd")));
}

TEST_F(EmissaoMDFe, SendWithoutAnswerIsFalhaNaTransmissao) {
    autoridade.reset(); // nobody answers at the table's address any more
    const int id = registro();
    TMDF m;
    m.Transmitir(id, 0);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 0);
    EXPECT_EQ(texto("SELECT XMOTIVO" + onde(id)), QStringLiteral("Falha na Transmissão"));
    // The signed manifest was kept before the send.
    EXPECT_EQ(texto("SELECT CHAVE" + onde(id)).size(), 44);
    EXPECT_FALSE(texto("SELECT CAST(SUBSTRING(XML FROM 1 FOR 10) AS VARCHAR(10))" + onde(id)).isEmpty());
}

TEST_F(EmissaoMDFe, ContingencyKeepsTheManifestUntilItIsSentLater) {
    const int id = registro();
    config.SetNFContigencia(true);
    TMDF m;
    m.Transmitir(id, 0);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 99);
    EXPECT_EQ(texto("SELECT XMOTIVO" + onde(id)),
              QStringLiteral("Gerada em contigência, transmitir o mais rápido possível!"));
    const QString chave = texto("SELECT CHAVE" + onde(id));

    // Still in contingency: only the warning.
    TMDF a;
    a.Transmitir(id, 99);
    EXPECT_EQ(banco.dialogos().avisos.size(), 1);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 99);

    config.SetNFContigencia(false);
    TMDF b;
    b.Transmitir(id, 99);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100) << texto("SELECT XMOTIVO" + onde(id)).toStdString();
    EXPECT_EQ(texto("SELECT CHAVE" + onde(id)), chave);
}

TEST_F(EmissaoMDFe, ClosingGoesToTheFirstUnloadingMunicipalityAndIsStored) {
    const int id = registro();
    TMDF extra;
    extra.ID_MDF = id;
    extra.InserirDescarga(id, 3106200, QStringLiteral("BELO HORIZONTE"));
    TMDF m;
    m.Transmitir(id, 0);
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    autoridade->limpar();
    TMDF e;
    e.ID_MDF = id;
    e.Encerrar();
    ASSERT_EQ(autoridade->pedidos().size(), 1);
    const sefaz::Pedido p = autoridade->pedidos().first();
    EXPECT_EQ(p.Campo(QStringLiteral("cUF")), QStringLiteral("33"));
    EXPECT_EQ(p.Campo(QStringLiteral("cMun")), QStringLiteral("3304557"));
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 135);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_EVENTOS WHERE ID_MDF = " + QString::number(id)), 1);
    banco.dm().AbrirSQL("SELECT XML FROM MDF_EVENTOS");
    const QByteArray evento = banco.dm().Consulta->Fields(0).AsBytes();
    banco.dm().Consulta->Close();
    banco.dm().Transacao->Commit();
    const QString arquivo = artifactsDir(QStringLiteral("mdfe-emissao")) + "/encerramento-procEventoMDFe.xml";
    writeFile(arquivo, evento);
    EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/mdfe/procEventoMDFe_v3.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, kNs));
}

TEST_F(EmissaoMDFe, CancellationSendsTheJustificationAndTheConsultationStores101) {
    const int id = registro();
    TMDF m;
    m.Transmitir(id, 0);
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    autoridade->limpar();
    banco.dialogos().respostasEntrada << QStringLiteral("MDF Cancelada devido a erro nos dados.");
    TMDF c;
    c.ID_MDF = id;
    c.Cancelar();
    ASSERT_EQ(banco.dialogos().entradas.size(), 1);
    EXPECT_EQ(banco.dialogos().entradas.first().titulo, QStringLiteral("Cancelamento de MDF"));
    ASSERT_EQ(autoridade->pedidos().size(), 1);
    EXPECT_EQ(autoridade->pedidos().first().Campo(QStringLiteral("xJust")),
              QStringLiteral("MDF Cancelada devido a erro nos dados."));
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_EVENTOS WHERE ID_MDF = " + QString::number(id)), 1);
    c.Consultar();
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 101) << texto("SELECT XMOTIVO" + onde(id)).toStdString();

    // Closing the box sends nothing.
    autoridade->limpar();
    TMDF d;
    d.ID_MDF = id;
    d.Cancelar();
    EXPECT_TRUE(autoridade->pedidos().isEmpty());
}

} // namespace
