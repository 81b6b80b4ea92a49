// The fake authority is what every fiscal service test trusts: its answers must be in the official
// layouts, and it must catch what a real authority would refuse.
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include "dfe/ssl/McDFeSSL.h"
#include "tests/dfe/ssl/AmostraNFe.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

const QByteArray kNs = "http://www.portalfiscal.inf.br/nfe";

std::unique_ptr<TDFeSSL> Cliente() {
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl->SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl->SetArquivoCA(caPem());
    ssl->SetArquivoPFX(certificadoA1(QStringLiteral("cliente")));
    ssl->SetSenha(QStringLiteral("1234"));
    ssl->SetTimeOut(10000);
    return ssl;
}

QByteArray Envelope(const QString& servico, const QByteArray& dados,
                    const QByteArray& corpo = "nfeDadosMsg") {
    const QByteArray ns = "http://www.portalfiscal.inf.br/nfe/wsdl/" + servico.toUtf8();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Header><nfeCabecMsg xmlns=\"" +
           ns +
           "\"><cUF>35</cUF><versaoDados>4.00</versaoDados></nfeCabecMsg></soap12:Header><soap12:Body><" +
           corpo + " xmlns=\"" + ns + "\">" + dados + "</" + corpo + "></soap12:Body></soap12:Envelope>";
}

QByteArray Chamar(TDFeSSL& ssl, AutoridadeFalsa& sefaz, const QString& servico, const QByteArray& dados,
                  const QByteArray& corpo = "nfeDadosMsg") {
    return ssl.Enviar(Envelope(servico, dados, corpo), sefaz.url(servico),
                      "http://www.portalfiscal.inf.br/nfe/wsdl/" + servico + "/x");
}

// The answer document inside the SOAP envelope.
QByteArray Retorno(const QByteArray& envelope, const QByteArray& raiz) {
    const int i = envelope.indexOf('<' + raiz);
    const int f = envelope.indexOf("</" + raiz + '>');
    return i < 0 || f < 0 ? QByteArray() : envelope.mid(i, f + raiz.size() + 3 - i);
}

bool Valido(const QByteArray& xml, const QString& schema, QString& msg) {
    TDFeSSL ssl;
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    return ssl.Validar(xml, schemasDir() + "/nfe/" + schema, msg);
}

QByteArray Status() {
    return "<consStatServ versao=\"4.00\" xmlns=\"" + kNs +
           "\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
}

QByteArray Lote(TDFeSSL& ssl, int numero, bool assinar = true, const QByteArray& indSinc = "1") {
    QByteArray nfe = amostra::NFe(2, QStringLiteral("11222333000181"), numero);
    if (assinar)
        nfe = ssl.Assinar(nfe, "NFe", "infNFe");
    return "<enviNFe versao=\"4.00\" xmlns=\"" + kNs + "\"><idLote>1</idLote><indSinc>" + indSinc +
           "</indSinc>" + nfe + "</enviNFe>";
}

QByteArray Cancelamento(TDFeSSL& ssl, const QString& chave, const QString& nProt) {
    const QByteArray evento =
        "<envEvento xmlns=\"" + kNs +
        "\" versao=\"1.00\"><idLote>7</idLote><evento versao=\"1.00\"><infEvento Id=\"ID110111" +
        chave.toLatin1() + "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" +
        chave.toLatin1() +
        "</chNFe><dhEvento>2024-03-15T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</"
        "nSeqEvento>"
        "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>" +
        nProt.toLatin1() +
        "</nProt><xJust>Erro na digitacao dos dados da "
        "nota</xJust></detEvento></infEvento></evento></envEvento>";
    return ssl.Assinar(evento, "evento", "infEvento");
}

} // namespace

TEST(AutoridadeFalsa, AnswersEveryServiceInTheOfficialReturnLayouts) {
    using namespace retorno;
    const QString chave = amostra::ChaveAcesso("11222333000181", 9);
    const QByteArray prot = ProtNFe(chave, 100, "Autorizado o uso da NF-e", "135240000000001", "abc=");
    Evento ev;
    ev.chave = chave;
    DocumentoDistribuido doc;
    doc.nsu = "000000000000001";
    doc.xml = "<resNFe/>";
    const struct {
        const char* nome;
        QByteArray xml;
        QString schema;
    } casos[] = {
        {"status", StatusServico(107, "Servico em Operacao"), "retConsStatServ_v4.00.xsd"},
        {"sincrono", RetEnviNFe(104, "Lote processado", prot, {}), "retEnviNFe_v4.00.xsd"},
        {"recibo", RetEnviNFe(103, "Lote recebido com sucesso", {}, "351000000000001"),
         "retEnviNFe_v4.00.xsd"},
        {"rejeitada",
         RetConsReciNFe("351000000000001", 104, "Lote processado",
                        {ProtNFe(chave, 539, "Rejeição: Duplicidade", {}, {})}),
         "retConsReciNFe_v4.00.xsd"},
        {"consulta", RetConsSitNFe(chave, 100, "Autorizado o uso da NF-e", prot), "retConsSitNFe_v4.00.xsd"},
        {"evento", RetEnvEvento("7", 128, "Lote de Evento Processado", 35, {RetEvento(ev)}),
         "retEnvEvento_v1.00.xsd"},
        {"inutilizacao",
         RetInutNFe(102, "Inutilização de número homologado", 24, "11222333000181", 55, 1, 10, 12,
                    "135240000000002"),
         "retInutNFe_v4.00.xsd"},
        {"cadastro", RetConsCad(259, "Rejeição: CNPJ não cadastrado", "SP", "11222333000181"),
         "retConsCad_v2.00.xsd"},
        {"distribuicao",
         RetDistDFeInt(138, "Documento localizado", "000000000000001", "000000000000009", {doc}),
         "retDistDFeInt_v1.01.xsd"},
    };
    for (const auto& c : casos) {
        QString msg;
        EXPECT_TRUE(Valido(c.xml, c.schema, msg)) << c.nome << ": " << msg.toStdString() << "\n"
                                                  << c.xml.toStdString();
    }
    EXPECT_EQ(Gunzip(Gzip("<resNFe/>")), "<resNFe/>");
}

TEST(AutoridadeFalsa, StatusByDefaultRecordsTheRequestAndKeepsItsDocument) {
    AutoridadeFalsa sefaz;
    auto ssl = Cliente();
    const QByteArray resposta = Chamar(*ssl, sefaz, "NFeStatusServico4", Status());
    EXPECT_TRUE(resposta.contains(
        "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"));
    const QByteArray ret = Retorno(resposta, "retConsStatServ");
    EXPECT_TRUE(ret.contains("<cStat>107</cStat>"));
    QString msg;
    EXPECT_TRUE(Valido(ret, "retConsStatServ_v4.00.xsd", msg)) << msg.toStdString();

    ASSERT_EQ(sefaz.pedidos().size(), 1);
    const Pedido p = sefaz.pedidos().first();
    EXPECT_TRUE(p.erros.isEmpty()) << p.erros.join('\n').toStdString();
    EXPECT_EQ(p.servico, "NFeStatusServico4");
    EXPECT_EQ(p.raiz, "consStatServ");
    EXPECT_EQ(p.cabecalho, "<cUF>35</cUF><versaoDados>4.00</versaoDados>");
    EXPECT_EQ(p.acao, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/x");
    EXPECT_TRUE(p.sujeitoCliente.contains("EMPRESA TESTE LTDA")) << p.sujeitoCliente.toStdString();
    EXPECT_TRUE(p.arquivo.contains("/soap/NFeStatusServico4/"));
    EXPECT_EQ(readFile(p.arquivo), Status());
}

TEST(AutoridadeFalsa, AuthorisesSignedNotesAndRemembersThemForConsultationAndEvents) {
    AutoridadeFalsa sefaz;
    auto ssl = Cliente();
    const QByteArray lote = Lote(*ssl, 31);
    const QString chave = retorno::ChaveDaNota(lote);
    const QByteArray ret = Retorno(Chamar(*ssl, sefaz, "NFeAutorizacao4", lote), "retEnviNFe");
    QString msg;
    EXPECT_TRUE(Valido(ret, "retEnviNFe_v4.00.xsd", msg)) << msg.toStdString();
    EXPECT_TRUE(ret.contains("<cStat>104</cStat>"));
    EXPECT_TRUE(ret.contains("<chNFe>" + chave.toLatin1() + "</chNFe>"));
    EXPECT_TRUE(ret.contains("<digVal>" + retorno::DigestDaNota(lote).toLatin1() + "</digVal>"));
    EXPECT_TRUE(ret.contains("<cStat>100</cStat>"));
    ASSERT_TRUE(sefaz.autorizadas().contains(chave));

    const QByteArray consulta = "<consSitNFe versao=\"4.00\" xmlns=\"" + kNs +
                                "\"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + chave.toLatin1() +
                                "</chNFe></consSitNFe>";
    QByteArray sit = Retorno(Chamar(*ssl, sefaz, "NFeConsultaProtocolo4", consulta), "retConsSitNFe");
    EXPECT_TRUE(sit.contains("<cStat>100</cStat>"));

    const QString nProt = sit.mid(sit.indexOf("<nProt>") + 7, 15);
    const QByteArray env =
        Retorno(Chamar(*ssl, sefaz, "NFeRecepcaoEvento4", Cancelamento(*ssl, chave, nProt)), "retEnvEvento");
    EXPECT_TRUE(Valido(env, "retEnvEvento_v1.00.xsd", msg)) << msg.toStdString();
    EXPECT_TRUE(env.contains("<cStat>135</cStat>"));
    sit = Retorno(Chamar(*ssl, sefaz, "NFeConsultaProtocolo4", consulta), "retConsSitNFe");
    EXPECT_TRUE(sit.contains("<cStat>101</cStat>"));
    EXPECT_TRUE(Valido(sit, "retConsSitNFe_v4.00.xsd", msg)) << msg.toStdString();
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
}

TEST(AutoridadeFalsa, AsynchronousBatchIsAnsweredByReceipt) {
    AutoridadeFalsa sefaz;
    auto ssl = Cliente();
    const QByteArray ret =
        Retorno(Chamar(*ssl, sefaz, "NFeAutorizacao4", Lote(*ssl, 40, true, "0")), "retEnviNFe");
    ASSERT_TRUE(ret.contains("<cStat>103</cStat>"));
    const QString nRec = QString::fromUtf8(ret.mid(ret.indexOf("<nRec>") + 6, 15));
    const QByteArray cons = "<consReciNFe versao=\"4.00\" xmlns=\"" + kNs + "\"><tpAmb>2</tpAmb><nRec>" +
                            nRec.toLatin1() + "</nRec></consReciNFe>";
    const QByteArray rec = Retorno(Chamar(*ssl, sefaz, "NFeRetAutorizacao4", cons), "retConsReciNFe");
    EXPECT_TRUE(rec.contains("<cStat>104</cStat>"));
    EXPECT_TRUE(rec.contains("<cStat>100</cStat>"));
    QString msg;
    EXPECT_TRUE(Valido(rec, "retConsReciNFe_v4.00.xsd", msg)) << msg.toStdString();
}

TEST(AutoridadeFalsa, ZippedBodyIsInflatedBeforeTheChecks) {
    AutoridadeFalsa sefaz;
    auto ssl = Cliente();
    const QByteArray lote = Lote(*ssl, 41);
    Chamar(*ssl, sefaz, "NFeAutorizacao4", retorno::Gzip(lote).toBase64(), "nfeDadosMsgZip");
    ASSERT_EQ(sefaz.pedidos().size(), 1);
    EXPECT_EQ(sefaz.pedidos().first().dados, lote);
    EXPECT_EQ(sefaz.pedidos().first().elementoCorpo, "nfeDadosMsgZip");
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
}

TEST(AutoridadeFalsa, CatchesWhatARealAuthorityRefuses) {
    AutoridadeFalsa sefaz;
    auto ssl = Cliente();
    QByteArray adulterado = Lote(*ssl, 50);
    adulterado.replace("<natOp>VENDA DE MERCADORIA</natOp>", "<natOp>VENDA DE MERCADORIAS</natOp>");
    const struct {
        const char* nome;
        QByteArray dados;
        const char* erro;
    } casos[] = {
        {"sem assinatura", Lote(*ssl, 51, false), "sem assinatura"},
        {"adulterada", adulterado, "não confere"},
        {"fora do schema",
         "<consStatServ versao=\"4.00\" xmlns=\"" + kNs + "\"><tpAmb>7</tpAmb></consStatServ>", "schema"},
    };
    for (const auto& c : casos) {
        sefaz.limpar();
        const QByteArray resposta = Chamar(*ssl, sefaz, "NFeAutorizacao4", c.dados);
        ASSERT_EQ(sefaz.pedidos().size(), 1) << c.nome;
        EXPECT_TRUE(sefaz.erros().join('\n').contains(QString::fromUtf8(c.erro)))
            << c.nome << ": " << sefaz.erros().join('\n').toStdString();
        EXPECT_TRUE(resposta.contains("<cStat>225</cStat>")) << c.nome;
    }
}

TEST(AutoridadeFalsa, ScriptsQueuedAnswersAndRawFailures) {
    AutoridadeFalsa sefaz;
    auto ssl = Cliente();
    sefaz.roteiro("NFeStatusServico4", [](const Pedido&) {
        return Resposta{retorno::StatusServico(108, "Servico Paralisado Momentaneamente"), 200, {}, 0};
    });
    Resposta erro;
    erro.status = 500;
    erro.corpoBruto = "falha interna";
    sefaz.enfileirar("NFeStatusServico4", erro);
    EXPECT_EQ(Chamar(*ssl, sefaz, "NFeStatusServico4", Status()), "falha interna");
    EXPECT_TRUE(Chamar(*ssl, sefaz, "NFeStatusServico4", Status()).contains("<cStat>108</cStat>"));
    EXPECT_EQ(sefaz.pedidos("NFeStatusServico4").size(), 2);
}

TEST(AutoridadeFalsa, RefusesAClientWithoutCertificate) {
    AutoridadeFalsa sefaz;
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl.SetArquivoCA(caPem());
    ssl.SetTimeOut(5000);
    EXPECT_ANY_THROW(
        ssl.Enviar(Envelope("NFeStatusServico4", Status()), sefaz.url("NFeStatusServico4"), "x"));
    EXPECT_TRUE(sefaz.pedidos().isEmpty());
}
