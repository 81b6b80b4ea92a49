// The issue cycle against the fake tax authority: a stored sale becomes an NFC-e that is built, signed,
// sent and stored with the authority's answer; the authorised note is exported as <key>.xml and its
// receipt <key>-nfe.pdf under test-artifacts/danfe/, checked with xmllint, xmlsec1 and zbarimg.
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/platform/net/KitTls.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QDir>
#include <QTemporaryDir>

using namespace testenota;
using namespace testsupport::sefaz;

namespace {

const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");

QStringList tabela(const AutoridadeFalsa& sefaz) {
    QStringList t;
    for (const char* modelo : {"NFe", "NFCe"}) {
        t << QStringLiteral("[%1_SP_H]").arg(QString::fromLatin1(modelo))
          << QStringLiteral("NfeStatusServico_4.00=") + sefaz.url(QStringLiteral("NFeStatusServico4"))
          << QStringLiteral("NfeAutorizacao_4.00=") + sefaz.url(QStringLiteral("NFeAutorizacao4"))
          << QStringLiteral("NFeRetAutorizacao_4.00=") + sefaz.url(QStringLiteral("NFeRetAutorizacao4"))
          << QStringLiteral("NfeConsultaProtocolo_4.00=") +
                 sefaz.url(QStringLiteral("NFeConsultaProtocolo4"));
    }
    t << QStringLiteral("URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode")
      << QStringLiteral("URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode")
      << QStringLiteral(
             "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
    return t;
}

class EmissaoSefaz : public BaseEmissao {
  protected:
    void SetUp() override {
        BaseEmissao::SetUp();
        ASSERT_TRUE(pastaArquivos.isValid());
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNFCSC(kCSC);
        config.SetNFIdCSC(QStringLiteral("1"));
        config.SetNF_Local_Arquivos(pastaArquivos.path());
        config.SetNFContigencia(false);
        config.SetMaxEmitidoNFMes(moeda("1000000"));
        TFiscal::AjustarComponente = [this](TMcNFe& mc) {
            mc.Configuracoes().WebServices().Params() = tabela(sefaz);
            mc.Configuracoes().WebServices().SetTimeOut(10000);
            mc.SSL().SetArquivoCA(testsupport::caPem());
            mc.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/nfe"));
        };
        TFiscal::ImprimirNota = [this](TMcNFe& mc, TMcDFeDANFeReport& report) {
            auto& recibo = dynamic_cast<TMcNFeDANFCeFortes&>(report);
            recibo.MostraPreview = false;
            recibo.SetPathPDF(pastaArquivos.path() + QStringLiteral("/impressos/"));
            mc.NotasFiscais().ImprimirTodasPDF();
            impressos << recibo.ArquivoPDF();
        };
        produto(QStringLiteral("1"));
        produto(QStringLiteral("2"));
    }
    void TearDown() override {
        TFiscal::AjustarComponente = nullptr;
        TFiscal::ImprimirNota = nullptr;
        BaseEmissao::TearDown();
    }

    int vendaPadrao() {
        return venda({{QStringLiteral("1"), "2", "5.50"}, {QStringLiteral("2"), "1", "10"}}, {{1, "21"}});
    }
    // The sale issued as an NFC-e from the sale record; the note's id.
    int emitir(int idVenda) {
        TFiscal f;
        f.ID_VENDA = idVenda;
        f.Modelo = 65;
        EXPECT_TRUE(f.CriarNFdaVenda(true));
        return f.ID_NF;
    }
    QString texto(const QString& coluna, int idNF) {
        return valorTexto(QStringLiteral("SELECT %1 FROM NF WHERE ID = %2").arg(coluna).arg(idNF));
    }
    QString valorTexto(const QString& consulta) {
        TSQLQuery& q = *DataModulo->Consulta;
        q.Close();
        q.SetSQL(consulta);
        q.Open();
        const QString v = q.Fields(0).AsString();
        q.Close();
        return v;
    }
    // The key of the first note of a request, so scripted answers can quote it.
    static QString chaveDoPedido(const Pedido& p) {
        const QList<QByteArray> notas = retorno::NotasDoLote(p.dados);
        return notas.isEmpty() ? QString() : retorno::ChaveDaNota(notas.first());
    }

    AutoridadeFalsa sefaz;
    QTemporaryDir pastaArquivos;
    QStringList impressos;
};

TEST_F(EmissaoSefaz, VendaViraNFCeAutorizadaGuardadaEImpressa) {
    const int idVenda = vendaPadrao();
    const int idNF = emitir(idVenda);
    ASSERT_GT(idNF, 0);
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    ASSERT_EQ(sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).size(), 1);

    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100);
    const QString chave = texto(QStringLiteral("CHAVE"), idNF);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(sefaz.autorizadas().contains(chave));
    EXPECT_EQ(texto(QStringLiteral("NPROT"), idNF).size(), 15);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_VENDA FROM NF WHERE ID = %1").arg(idNF)), idVenda);
    const QString xml = texto(QStringLiteral("XML"), idNF);
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << xml.left(300).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<cStat>100</cStat>")));
    // Printed once, after the authorisation; the plan was not reached (homologation shows the answer).
    EXPECT_EQ(impressos.size(), 1);
    EXPECT_TRUE(banco.dialogos().avisos.filter(QStringLiteral("valor planejado")).isEmpty());

    // Exported from the stored XML, beside its receipt.
    TFiscal f;
    f.ID_NF = idNF;
    f.Local = testsupport::artifactsDir(QStringLiteral("danfe"));
    f.ExportarNF();
    EXPECT_EQ(f.CHAVE, chave);
    const QString arquivoXml = QDir(f.Local).filePath(chave + QStringLiteral(".xml"));
    const QString pdf = QDir(f.Local).filePath(chave + QStringLiteral("-nfe.pdf"));
    ASSERT_TRUE(QFile::exists(arquivoXml));
    ASSERT_TRUE(QFile::exists(pdf));

    const QString xsd = testsupport::schemasDir() + QStringLiteral("/nfe/procNFe_v4.00.xsd");
    QByteArray saida;
    EXPECT_EQ(comum::Rodar(QStringLiteral("xmllint"),
                           {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, arquivoXml}, &saida),
              0)
        << saida.toStdString();
    EXPECT_EQ(comum::Rodar(QStringLiteral("xmlsec1"),
                           {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), testsupport::caPem(),
                            QStringLiteral("--id-attr:Id"), kNsNFe + QStringLiteral(":infNFe"), arquivoXml},
                           &saida),
              0)
        << saida.toStdString();

    const QString qr = QRegularExpression(QStringLiteral("<qrCode>(?:<!\\[CDATA\\[)?([^<\\]]*)"))
                           .match(QString::fromUtf8(testsupport::readFile(arquivoXml)))
                           .captured(1);
    ASSERT_FALSE(qr.isEmpty());
    EXPECT_EQ(testerelatorio::CodigosNaPagina(pdf, 1), QStringList{qr});
}

struct CasoResposta {
    const char* nome;
    int cStat; // of the note's protocol, or of the batch when `lote`
    bool lote;
    const char* motivo;
    int cStatGuardado;
    const char* motivoGuardado;
    bool vendaDesvinculada;
};

class RespostasSefaz : public EmissaoSefaz, public ::testing::WithParamInterface<CasoResposta> {};

TEST_P(RespostasSefaz, RespostaGuardadaNaNota) {
    const CasoResposta& caso = GetParam();
    sefaz.roteiro(QStringLiteral("NFeAutorizacao4"), [&](const Pedido& p) {
        Resposta r;
        if (caso.cStat < 0) {
            r.status = 500;
            r.corpoBruto = "falha";
            return r;
        }
        const QString motivo = QString::fromUtf8(caso.motivo);
        r.retorno =
            caso.lote
                ? retorno::RetEnviNFe(caso.cStat, motivo, {}, {})
                : retorno::RetEnviNFe(104, QStringLiteral("Lote processado"),
                                      retorno::ProtNFe(chaveDoPedido(p), caso.cStat, motivo, {}, {}), {});
        return r;
    });
    const int idVenda = vendaPadrao();
    const int idNF = emitir(idVenda);
    ASSERT_GT(idNF, 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), caso.cStatGuardado);
    EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF), QString::fromUtf8(caso.motivoGuardado));
    EXPECT_TRUE(texto(QStringLiteral("NPROT"), idNF).isEmpty());
    EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF).size(), 44);
    // The signed note is kept for a later resend or consultation, without a protocol.
    const QString xml = texto(QStringLiteral("XML"), idNF);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Signature")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(texto(QStringLiteral("ID_VENDA"), idNF).isEmpty(), caso.vendaDesvinculada);
    EXPECT_TRUE(impressos.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RespostasSefaz,
    ::testing::Values(CasoResposta{"Denegada", 302, false, "Rejeição: Uso Denegado", 302,
                                   "Rejeição: Uso Denegado", true},
                      CasoResposta{"Duplicidade", 204, true, "Rejeição: Duplicidade de NF-e", 204,
                                   "Rejeição: Duplicidade de NF-e", false},
                      CasoResposta{"DuplicidadeComDiferenca", 539, false,
                                   "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso", 539,
                                   "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso", false},
                      CasoResposta{"FalhaNaTransmissao", -1, false, "", 0, "Falha na Transmissão", false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EmissaoSefaz, ContingenciaOffLineTransmitidaDepois) {
    config.SetNFContigencia(true);
    const int idVenda = vendaPadrao();
    const int idNF = emitir(idVenda);
    ASSERT_GT(idNF, 0);
    // Issued offline: stored, printed, not sent.
    EXPECT_TRUE(sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).isEmpty());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 99);
    EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF),
              QStringLiteral("Gerada em contigência, transmitir o mais rápido possível!"));
    EXPECT_EQ(impressos.size(), 1);
    const QString xmlOffline = texto(QStringLiteral("XML"), idNF);
    EXPECT_TRUE(xmlOffline.contains(QStringLiteral("<tpEmis>9</tpEmis>")));

    // Still in contingency: refused.
    TFiscal f;
    f.EmitirNF(idNF, 65, 99);
    ASSERT_EQ(banco.dialogos().avisos.size(), 1);
    EXPECT_TRUE(
        banco.dialogos().avisos.first().startsWith(QStringLiteral("O sistema se encontra em modo de")));
    EXPECT_TRUE(sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).isEmpty());

    // Back to normal: the stored document goes unchanged and is authorised.
    config.SetNFContigencia(false);
    TFiscal g;
    g.EmitirNF(idNF, 65, 99);
    const QList<Pedido> envios = sefaz.pedidos(QStringLiteral("NFeAutorizacao4"));
    ASSERT_EQ(envios.size(), 1);
    EXPECT_EQ(envios[0].Campo(QStringLiteral("tpEmis")), "9");
    EXPECT_EQ(retorno::DigestDaNota(retorno::NotasDoLote(envios[0].dados).first()),
              QRegularExpression(QStringLiteral("<DigestValue>([^<]*)</DigestValue>"))
                  .match(xmlOffline)
                  .captured(1));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100);
    EXPECT_EQ(impressos.size(), 2);
}

} // namespace
