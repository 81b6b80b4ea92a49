// The fake authority is what every fiscal service test trusts: its answers must be in the official
// layouts, it must catch what a real authority would refuse, and its core must serve another family's
// profile as it serves the NF-e's.
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/sefaz/PerfilMDFe.h"
#include "tests/support/sefaz/PerfilNFe.h"
#include "tests/support/sefaz/RespostasCadastro.h"

#include "dfe/soap/McDFeServicoStatus.h"
#include "dfe/ssl/McDFeSSL.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/dfe/ssl/AmostraNFe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

// Namespace of the NF-e documents themselves, put on each NF-e request root built here. The
// service namespace that Envelope() builds is a different one: it ends in wsdl plus the service
// name and wraps the document from outside.
const QByteArray kNs = "http://www.portalfiscal.inf.br/nfe";

// Builds the client a test owns for its lifetime, on the shared test facade. The facade presents
// the test certificate during the TLS handshake, which is why the authority can record a client
// subject. The timeout bounds a call that gets no answer, so a test fails instead of hanging.
std::unique_ptr<TDFeSSL> Cliente() {
    auto ssl = FacadeTeste();
    ssl->SetTimeOut(10000);
    return ssl;
}

// Wraps `dados` in a SOAP 1.2 envelope by plain concatenation, so the payload goes in unescaped:
// an XML document and Base64 text both work. The same service namespace goes on the header and on
// the body element; for "CTeStatusServicoV4" and "cte" it ends in cte/wsdl/CTeStatusServicoV4.
// Only the body element and the family vary. The header stays nfeCabecMsg with cUF 35 and version
// 4.00 even for another family.
QByteArray Envelope(const QString& servico, const QByteArray& dados, const QByteArray& corpo = "nfeDadosMsg",
                    const QByteArray& familia = "nfe") {
    const QByteArray ns = "http://www.portalfiscal.inf.br/" + familia + "/wsdl/" + servico.toUtf8();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Header><nfeCabecMsg xmlns=\"" +
           ns +
           "\"><cUF>35</cUF><versaoDados>4.00</versaoDados></nfeCabecMsg></soap12:Header><soap12:Body><" +
           corpo + " xmlns=\"" + ns + "\">" + dados + "</" + corpo + "></soap12:Body></soap12:Envelope>";
}

// Sends one request to the fake's address for `servico` and returns the raw response body,
// envelope included. Callers cut the answer out with Retorno(), or compare the whole body when a
// failure is expected, since a scripted failure comes back as text and not as an exception. The
// action is the service namespace plus "/x", which the status test expects to find recorded
// unchanged.
QByteArray Chamar(TDFeSSL& ssl, AutoridadeFalsa& sefaz, const QString& servico, const QByteArray& dados,
                  const QByteArray& corpo = "nfeDadosMsg", const QByteArray& familia = "nfe") {
    return ssl.Enviar(Envelope(servico, dados, corpo, familia), sefaz.url(servico),
                      "http://www.portalfiscal.inf.br/" + familia + "/wsdl/" + servico + "/x");
}

// The answer document inside the SOAP envelope.
QByteArray Retorno(const QByteArray& envelope, const QByteArray& raiz) {
    // The start tag is matched without its '>' because attributes follow the name, so a longer
    // name with the same beginning would match too. The 3 added to the length covers "</" and ">":
    // for "<a>1</a>" and root "a", i is 0, f is 4 and the length is 4 + 1 + 3 = 8. An absent root
    // gives an empty array, so the caller's contains() checks fail cleanly.
    const int i = envelope.indexOf('<' + raiz);
    const int f = envelope.indexOf("</" + raiz + '>');
    return i < 0 || f < 0 ? QByteArray() : envelope.mid(i, f + raiz.size() + 3 - i);
}

// Validates with a separate TDFeSSL set only to libxml2, so the verdict on an answer does not
// depend on how the calling client was configured. The schema is looked up in the family's folder,
// and `msg` receives the text the tests print on failure.
bool Valido(const QByteArray& xml, const QString& schema, QString& msg, const QString& pasta = "nfe") {
    TDFeSSL ssl;
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    return ssl.Validar(xml, schemasDir() + "/" + pasta + "/" + schema, msg);
}

// The status test compares the archived request with a second call of this function, so it must
// return the same bytes each time.
QByteArray Status() {
    return "<consStatServ versao=\"4.00\" xmlns=\"" + kNs +
           "\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
}

// The note is signed on its own and only then placed in the batch. `numero` tells one note from
// another, so tests sending several batches to one authority give each its own number. With
// `indSinc` "1" the protocol comes in the answer; with "0" the answer carries a receipt to be
// polled. `assinar` false yields the note that the refusal test needs.
QByteArray Lote(TDFeSSL& ssl, int numero, bool assinar = true, const QByteArray& indSinc = "1") {
    QByteArray nfe = amostra::NFe(2, QStringLiteral("11222333000181"), numero);
    if (assinar)
        nfe = ssl.Assinar(nfe, "NFe", "infNFe");
    return "<enviNFe versao=\"4.00\" xmlns=\"" + kNs + "\"><idLote>1</idLote><indSinc>" + indSinc +
           "</indSinc>" + nfe + "</enviNFe>";
}

// Asks for the situation of one access key. Tests keep the result and send it again to see how the
// answer changes.
QByteArray Consulta(const QString& chave) {
    return "<consSitNFe versao=\"4.00\" xmlns=\"" + kNs +
           "\"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + chave.toLatin1() + "</chNFe></consSitNFe>";
}

// Builds an event batch holding one cancellation and signs the event in place, inside its batch.
// The Id must repeat the fields that follow it: "ID", type 110111, the 44-digit key and sequence
// 01, 54 characters in all. Changing tpEvento, the key or nSeqEvento therefore means changing the
// Id as well.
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

// Runs the answer builders directly, with no server or client, and checks each result against its
// schema. A layout mistake shows up here under the case's name, before it can confuse a test that
// goes through the transport.
TEST(AutoridadeFalsa, AnswersEveryServiceInTheOfficialReturnLayouts) {
    using namespace retorno;
    const QString chave = amostra::ChaveAcesso("11222333000181", 9);
    const QByteArray prot = ProtNFe(chave, 100, "Autorizado o uso da NF-e", "135240000000001", "abc=");
    Evento ev;
    // Only the key is set; the other fields keep their defaults, so the case also proves that a
    // default Evento produces a valid answer.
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
        {"cadastro com três registros",
         cadastro::ComRegistros(
             RetConsCad(111, "Consulta cadastro com uma ocorrência", "SP", "11222333000181"),
             "11222333000181"),
         "retConsCad_v2.00.xsd"},
        {"distribuicao",
         RetDistDFeInt(138, "Documento localizado", "000000000000001", "000000000000009", {doc}),
         "retDistDFeInt_v1.01.xsd"},
    };
    // EXPECT rather than ASSERT lets the remaining layouts run after one fails, and the message
    // carries the whole XML, since the validator's text alone may not show which element is at
    // fault.
    for (const auto& c : casos) {
        QString msg;
        EXPECT_TRUE(Valido(c.xml, c.schema, msg)) << c.nome << ": " << msg.toStdString() << "\n"
                                                  << c.xml.toStdString();
    }
    // The zipped-body tests compress with Gzip(), so the pair has to be a lossless round trip for
    // their comparisons to mean anything.
    EXPECT_EQ(Gunzip(Gzip("<resNFe/>")), "<resNFe/>");
}

// Follows one unscripted exchange from both ends: the client sees a valid 107 answer in the
// service's own result element, and the authority keeps a Pedido with the parts of the request
// already separated.
TEST(AutoridadeFalsa, StatusByDefaultRecordsTheRequestAndKeepsItsDocument) {
    AutoridadeNFe sefaz;
    auto ssl = Cliente();
    const QByteArray resposta = Chamar(*ssl, sefaz, "NFeStatusServico4", Status());
    EXPECT_TRUE(resposta.contains(
        "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"));
    const QByteArray ret = Retorno(resposta, "retConsStatServ");
    EXPECT_TRUE(ret.contains("<cStat>107</cStat>"));
    QString msg;
    EXPECT_TRUE(Valido(ret, "retConsStatServ_v4.00.xsd", msg)) << msg.toStdString();

    // ASSERT, because first() on an empty list is undefined behaviour in Qt.
    ASSERT_EQ(sefaz.pedidos().size(), 1);
    const Pedido p = sefaz.pedidos().first();
    EXPECT_TRUE(p.erros.isEmpty()) << p.erros.join('\n').toStdString();
    EXPECT_EQ(p.servico, "NFeStatusServico4");
    EXPECT_EQ(p.raiz, "consStatServ");
    // The header is recorded as the content of nfeCabecMsg, without the element itself or its
    // namespace.
    EXPECT_EQ(p.cabecalho, "<cUF>35</cUF><versaoDados>4.00</versaoDados>");
    EXPECT_EQ(p.acao, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/x");
    // The subject comes from the certificate the client presented, so this proves that TLS
    // authentication was mutual.
    EXPECT_TRUE(p.sujeitoCliente.contains("EMPRESA TESTE LTDA")) << p.sujeitoCliente.toStdString();
    EXPECT_TRUE(p.arquivo.contains("/soap/NFeStatusServico4/"));
    // The archive holds the bare document, without the SOAP envelope, byte for byte as it was
    // sent.
    EXPECT_EQ(readFile(p.arquivo), Status());
}

// Takes one note through its life on a single authority: batch, consultation, cancellation,
// consultation. Each step relies on what the previous one left in the authority's memory, so the
// order cannot change.
TEST(AutoridadeFalsa, AuthorisesSignedNotesAndRemembersThemForConsultationAndEvents) {
    AutoridadeNFe sefaz;
    auto ssl = Cliente();
    const QByteArray lote = Lote(*ssl, 31);
    const QString chave = retorno::ChaveDaNota(lote);
    const QByteArray ret = Retorno(Chamar(*ssl, sefaz, "NFeAutorizacao4", lote), "retEnviNFe");
    QString msg;
    EXPECT_TRUE(Valido(ret, "retEnviNFe_v4.00.xsd", msg)) << msg.toStdString();
    EXPECT_TRUE(ret.contains("<cStat>104</cStat>"));
    EXPECT_TRUE(ret.contains("<chNFe>" + chave.toLatin1() + "</chNFe>"));
    // The protocol must echo the digest from the note's own signature; that is what ties an
    // authorisation to this exact content and not merely to the key.
    EXPECT_TRUE(ret.contains("<digVal>" + retorno::DigestDaNota(lote).toLatin1() + "</digVal>"));
    EXPECT_TRUE(ret.contains("<cStat>100</cStat>"));
    ASSERT_TRUE(sefaz.autorizadas().contains(chave));

    const QByteArray consulta = Consulta(chave);
    QByteArray sit = Retorno(Chamar(*ssl, sefaz, "NFeConsultaProtocolo4", consulta), "retConsSitNFe");
    EXPECT_TRUE(sit.contains("<cStat>100</cStat>"));

    // Skips the 7 characters of "<nProt>" and takes the 15 digits of the protocol. The number
    // comes from the consultation, so the cancellation uses what the authority remembered and not
    // what the batch answer said.
    const QString nProt = sit.mid(sit.indexOf("<nProt>") + 7, 15);
    const QByteArray env =
        Retorno(Chamar(*ssl, sefaz, "NFeRecepcaoEvento4", Cancelamento(*ssl, chave, nProt)), "retEnvEvento");
    EXPECT_TRUE(Valido(env, "retEnvEvento_v1.00.xsd", msg)) << msg.toStdString();
    EXPECT_TRUE(env.contains("<cStat>135</cStat>"));
    // The same query that returned 100 now returns 101, because the registered event changed the
    // note's recorded situation.
    sit = Retorno(Chamar(*ssl, sefaz, "NFeConsultaProtocolo4", consulta), "retConsSitNFe");
    EXPECT_TRUE(sit.contains("<cStat>101</cStat>"));
    EXPECT_TRUE(Valido(sit, "retConsSitNFe_v4.00.xsd", msg)) << msg.toStdString();
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
}

// With indSinc 0 the first answer brings only a receipt number, and a second service exchanges
// that receipt for the protocols. By default the batch is already processed at the first poll.
TEST(AutoridadeFalsa, AsynchronousBatchIsAnsweredByReceipt) {
    AutoridadeNFe sefaz;
    auto ssl = Cliente();
    const QByteArray ret =
        Retorno(Chamar(*ssl, sefaz, "NFeAutorizacao4", Lote(*ssl, 40, true, "0")), "retEnviNFe");
    // The receipt is cut out of this answer by position (6 characters of "<nRec>", then 15
    // digits), so there is no point in going on without it.
    ASSERT_TRUE(ret.contains("<cStat>103</cStat>"));
    const QString nRec = QString::fromUtf8(ret.mid(ret.indexOf("<nRec>") + 6, 15));
    const QByteArray cons = "<consReciNFe versao=\"4.00\" xmlns=\"" + kNs + "\"><tpAmb>2</tpAmb><nRec>" +
                            nRec.toLatin1() + "</nRec></consReciNFe>";
    // Two codes are expected in this answer: 104 for the batch as a whole and 100 in the protocol
    // of the note inside it.
    const QByteArray rec = Retorno(Chamar(*ssl, sefaz, "NFeRetAutorizacao4", cons), "retConsReciNFe");
    EXPECT_TRUE(rec.contains("<cStat>104</cStat>"));
    EXPECT_TRUE(rec.contains("<cStat>100</cStat>"));
    QString msg;
    EXPECT_TRUE(Valido(rec, "retConsReciNFe_v4.00.xsd", msg)) << msg.toStdString();
}

// The payload is gzipped, then Base64 encoded, and sent under nfeDadosMsgZip. The recorded `dados`
// must equal the original batch, while `elementoCorpo` still tells how it arrived.
TEST(AutoridadeFalsa, ZippedBodyIsInflatedBeforeTheChecks) {
    AutoridadeNFe sefaz;
    auto ssl = Cliente();
    const QByteArray lote = Lote(*ssl, 41);
    Chamar(*ssl, sefaz, "NFeAutorizacao4", Gzip(lote).toBase64(), "nfeDadosMsgZip");
    ASSERT_EQ(sefaz.pedidos().size(), 1);
    EXPECT_EQ(sefaz.pedidos().first().dados, lote);
    EXPECT_EQ(sefaz.pedidos().first().elementoCorpo, "nfeDadosMsgZip");
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
}

// Each case breaks one thing and is told apart by the text the authority records, because the
// client gets the same rejection, 225, for all three.
TEST(AutoridadeFalsa, CatchesWhatARealAuthorityRefuses) {
    AutoridadeNFe sefaz;
    auto ssl = Cliente();
    // The text is changed after signing, by one added letter. The note keeps its signature, but
    // the digest stored in it no longer matches the content. Changing it before the signature
    // would give a perfectly good note.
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
    // limpar() empties the recorded requests and errors between cases; without it the count of 1
    // would fail on the second case, and an earlier error could satisfy a later check.
    for (const auto& c : casos) {
        sefaz.limpar();
        const QByteArray resposta = Chamar(*ssl, sefaz, "NFeAutorizacao4", c.dados);
        ASSERT_EQ(sefaz.pedidos().size(), 1) << c.nome;
        EXPECT_TRUE(sefaz.erros().join('\n').contains(QString::fromUtf8(c.erro)))
            << c.nome << ": " << sefaz.erros().join('\n').toStdString();
        EXPECT_TRUE(resposta.contains("<cStat>225</cStat>")) << c.nome;
    }
}

// Shows the precedence between the two ways of scripting a service. The queued answer is served
// first although the script was installed before it; once the queue is empty, the script answers
// in place of the default behaviour.
TEST(AutoridadeFalsa, ScriptsQueuedAnswersAndRawFailures) {
    AutoridadeNFe sefaz;
    auto ssl = Cliente();
    sefaz.roteiro("NFeStatusServico4", [](const Pedido&) {
        return Resposta{retorno::StatusServico(108, "Servico Paralisado Momentaneamente"), 200, {}, 0};
    });
    Resposta erro;
    erro.status = 500;
    erro.corpoBruto = "falha interna";
    sefaz.enfileirar("NFeStatusServico4", erro);
    // A raw body with status 500 reaches the caller as it is, with no envelope around it and no
    // exception.
    EXPECT_EQ(Chamar(*ssl, sefaz, "NFeStatusServico4", Status()), "falha interna");
    EXPECT_TRUE(Chamar(*ssl, sefaz, "NFeStatusServico4", Status()).contains("<cStat>108</cStat>"));
    // Both calls are recorded, whether the answer came from the queue or from the script.
    EXPECT_EQ(sefaz.pedidos("NFeStatusServico4").size(), 2);
}

TEST(AutoridadeFalsa, RefusesAClientWithoutCertificate) {
    AutoridadeNFe sefaz;
    // Built by hand because Cliente() would bring a certificate. The test CA is still loaded, so
    // the client accepts the server and the missing client certificate is the difference under
    // test.
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl.SetArquivoCA(caPem());
    ssl.SetTimeOut(5000);
    EXPECT_ANY_THROW(
        ssl.Enviar(Envelope("NFeStatusServico4", Status()), sefaz.url("NFeStatusServico4"), "x"));
    // No request is recorded: the connection is refused before any SOAP content is taken in.
    EXPECT_TRUE(sefaz.pedidos().isEmpty());
}

// A lost answer: the authority authorised the note, the client saw a failure; the consultation then
// finds the note. While down, requests are recorded and fail, and nothing is authorised.
TEST(AutoridadeFalsa, AnswerLostAndAuthorityDown) {
    AutoridadeNFe sefaz;
    auto ssl = Cliente();
    // Without a list of services the outage covers all of them, as the next two calls to different
    // services show.
    sefaz.foraDoAr(true);
    EXPECT_EQ(Chamar(*ssl, sefaz, "NFeAutorizacao4", Lote(*ssl, 60)), "falha");
    EXPECT_EQ(Chamar(*ssl, sefaz, "NFeStatusServico4", Status()), "falha");
    // The batch sent was signed and well formed, so only the outage explains why nothing was
    // authorised.
    EXPECT_TRUE(sefaz.autorizadas().isEmpty());
    // Down for one service only.
    sefaz.foraDoAr(true, {QStringLiteral("NFeAutorizacao4")});
    // The status service failed a moment ago and now answers: the call with a list replaces the
    // general outage instead of adding to it.
    EXPECT_TRUE(Chamar(*ssl, sefaz, "NFeStatusServico4", Status()).contains("<cStat>107</cStat>"));
    sefaz.foraDoAr(false);

    const QByteArray lote = Lote(*ssl, 61);
    const QString chave = retorno::ChaveDaNota(lote);
    // Unlike an outage, this lets the request be processed in full and spoils only what goes back,
    // so the client sees the same "falha" while the note is already authorised.
    sefaz.perderResposta(QStringLiteral("NFeAutorizacao4"));
    EXPECT_EQ(Chamar(*ssl, sefaz, "NFeAutorizacao4", lote), "falha");
    ASSERT_TRUE(sefaz.autorizadas().contains(chave));
    // The digest held by the authority lets a caller tell that the note found under this key is
    // the very one it sent.
    EXPECT_EQ(sefaz.livro().digest(chave), retorno::DigestDaNota(lote));
    const QByteArray consulta = Consulta(chave);
    EXPECT_TRUE(Retorno(Chamar(*ssl, sefaz, "NFeConsultaProtocolo4", consulta), "retConsSitNFe")
                    .contains("<cStat>100</cStat>"));
    // Only the next answer was lost.
    EXPECT_TRUE(Chamar(*ssl, sefaz, "NFeAutorizacao4", Lote(*ssl, 62)).contains("<cStat>104</cStat>"));
    // Batches 60 (authority down), 61 (answer lost) and 62 (answered) were all recorded, so failed
    // attempts count as requests too.
    EXPECT_EQ(sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).size(), 3);
    // errors() concerns faults in the requests received; simulated outages and lost answers add
    // nothing to it.
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
}

TEST(AutoridadeFalsa, ReceiptPolledInProcessingUntilTheBatchIsDone) {
    AutoridadeNFe sefaz;
    auto ssl = Cliente();
    const QByteArray ret =
        Retorno(Chamar(*ssl, sefaz, "NFeAutorizacao4", Lote(*ssl, 70, true, "0")), "retEnviNFe");
    const QByteArray nRec = ret.mid(ret.indexOf("<nRec>") + 6, 15);
    const QByteArray cons = "<consReciNFe versao=\"4.00\" xmlns=\"" + kNs + "\"><tpAmb>2</tpAmb><nRec>" +
                            nRec + "</nRec></consReciNFe>";
    // Two polls are to be held back, so the three identical queries below must read 105, 105 and
    // then 104.
    sefaz.adiarRecibos(2);
    QString msg;
    for (const char* cStat : {"<cStat>105</cStat>", "<cStat>105</cStat>", "<cStat>104</cStat>"}) {
        const QByteArray rec = Retorno(Chamar(*ssl, sefaz, "NFeRetAutorizacao4", cons), "retConsReciNFe");
        EXPECT_TRUE(rec.contains(cStat)) << rec.toStdString();
        // The "in processing" answer has to satisfy the same schema as the final one.
        EXPECT_TRUE(Valido(rec, "retConsReciNFe_v4.00.xsd", msg)) << msg.toStdString();
    }
}

// Checks the address table that clients read to find the fake instead of a real service. The whole
// list is compared, so section order, key order and key spelling all count.
TEST(AutoridadeFalsa, ServiceTableWithTheFakesAddresses) {
    AutoridadeNFe sefaz;
    // secao() on a section the table already has adds the event service under the existing
    // heading, after its four default lines. servico() takes the key and the address name apart,
    // as the AN section needs: key RecepcaoEvento_1.00, address AN-Evento.
    const QStringList t = TabelaNFe(sefaz)
                              .secao(QStringLiteral("NFe_SP_H"), {QStringLiteral("NFeRecepcaoEvento4")})
                              .servico(QStringLiteral("NFe_AN_H"), QStringLiteral("RecepcaoEvento_1.00"),
                                       QStringLiteral("AN-Evento"));
    // The port is known only once the fake is listening, so the expected addresses are assembled
    // at run time.
    const QString base = QStringLiteral("https://127.0.0.1:%1/ws/").arg(sefaz.porta());
    const QStringList esperada = {
        QStringLiteral("[NFe_SP_H]"),
        QStringLiteral("NfeStatusServico_4.00=") + base + QStringLiteral("NFeStatusServico4.asmx"),
        QStringLiteral("NfeAutorizacao_4.00=") + base + QStringLiteral("NFeAutorizacao4.asmx"),
        QStringLiteral("NFeRetAutorizacao_4.00=") + base + QStringLiteral("NFeRetAutorizacao4.asmx"),
        QStringLiteral("NfeConsultaProtocolo_4.00=") + base + QStringLiteral("NFeConsultaProtocolo4.asmx"),
        QStringLiteral("RecepcaoEvento_1.00=") + base + QStringLiteral("NFeRecepcaoEvento4.asmx"),
        QStringLiteral("[NFCe_SP_H]"),
        QStringLiteral("NfeStatusServico_4.00=") + base + QStringLiteral("NFeStatusServico4.asmx"),
        QStringLiteral("NfeAutorizacao_4.00=") + base + QStringLiteral("NFeAutorizacao4.asmx"),
        QStringLiteral("NFeRetAutorizacao_4.00=") + base + QStringLiteral("NFeRetAutorizacao4.asmx"),
        QStringLiteral("NfeConsultaProtocolo_4.00=") + base + QStringLiteral("NFeConsultaProtocolo4.asmx"),
        QStringLiteral("URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
        QStringLiteral("URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
        QStringLiteral("URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"),
        QStringLiteral("[NFe_AN_H]"),
        QStringLiteral("RecepcaoEvento_1.00=") + base + QStringLiteral("AN-Evento.asmx"),
    };
    EXPECT_EQ(t, esperada);
}

// ---- another family on the same core: the CT-e profile's status service ----

namespace {
const QString kNsCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");
} // namespace

// Sends a valid request and then an incomplete one to the CT-e profile, to show that result
// element, schema and archive folder all come from the profile and not from the NF-e.
TEST(AutoridadeFalsa, TheCoreServesAnotherFamilysProfile) {
    AutoridadeCTe sefaz;
    auto ssl = Cliente();
    const QByteArray pedido = "<consStatServCTe versao=\"4.00\" xmlns=\"" + kNsCTe.toUtf8() +
                              "\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServCTe>";
    const QByteArray resposta = Chamar(*ssl, sefaz, "CTeStatusServicoV4", pedido, "cteDadosMsg", "cte");
    EXPECT_TRUE(resposta.contains(
        "<cteResultMsg xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4\">"));
    const QByteArray ret = Retorno(resposta, "retConsStatServCTe");
    EXPECT_TRUE(ret.contains("<cStat>107</cStat>"));
    QString msg;
    EXPECT_TRUE(Valido(ret, "retConsStatServCTe_v4.00.xsd", msg, "cte")) << msg.toStdString();
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    ASSERT_EQ(sefaz.pedidos().size(), 1);
    EXPECT_TRUE(sefaz.pedidos().first().arquivo.contains("/soap/CTeStatusServicoV4/"));
    // The family's own schema catches what does not belong to it; its rejection answers.
    const QByteArray errado = "<consStatServCTe versao=\"4.00\" xmlns=\"" + kNsCTe.toUtf8() +
                              "\"><tpAmb>2</tpAmb><xServ>STATUS</xServ></consStatServCTe>";
    EXPECT_TRUE(Chamar(*ssl, sefaz, "CTeStatusServicoV4", errado, "cteDadosMsg", "cte")
                    .contains("<cStat>225</cStat>"));
    // The second request lacks cUF. The error names the schema file that refused it, which proves
    // the CT-e schema was the one applied.
    EXPECT_TRUE(sefaz.erros().join('\n').contains(QStringLiteral("consStatServCTe_v4.00.xsd")));
    // The table key differs from the service name: CTeStatusServicoV4 becomes
    // CTeStatusServico_4.00, the version moving from the suffix to the end of the key.
    EXPECT_EQ(
        TabelaServicos(sefaz)
            .secao(QStringLiteral("CTe_SP_H"), {QStringLiteral("CTeStatusServicoV4")})
            .linhas(),
        (QStringList{QStringLiteral("[CTe_SP_H]"), QStringLiteral("CTeStatusServico_4.00=") +
                                                       sefaz.url(QStringLiteral("CTeStatusServicoV4"))}));
}

// ---- the transport families: CT-e 4.00 and MDF-e 3.00, one event per request ----

namespace {

// Holds the spellings in which the two transport families differ, so that one set of builders and
// one test body can serve both.
struct Familia {
    const char* pasta;  // "cte", "mdfe"
    const char* sufixo; // "CTe", "MDFe"
    const char* versao; // "4.00", "3.00"
    const char* modelo; // "57", "58"
    // Service names as they appear in the address and in the service namespace.
    QString consulta, evento, distribuicao;
};

const Familia kCTe{"cte", "CTe", "4.00", "57", "CTeConsultaV4", "CTeRecepcaoEventoV4", "CTeDistribuicaoDFe"};
const Familia kMDFe{
    "mdfe", "MDFe", "3.00", "58", "MDFeConsulta", "MDFeRecepcaoEvento", "MDFeDistribuicaoDFe"};

// Returns the whole xmlns attribute, ready to be placed inside a start tag.
QByteArray Ns(const Familia& f) {
    return "xmlns=\"http://www.portalfiscal.inf.br/" + QByteArray(f.pasta) + '"';
}

// Gives a 44-digit key: 20 digits ending with the CNPJ 11222333000181, 2 for the model, 21 more
// and a last 0. That last digit is a fixed literal, not calculated, and the model is the only part
// that differs between the families.
QByteArray Chave(const Familia& f) {
    return "3526031122233300018"
           "1" +
           QByteArray(f.modelo) + "001000000001112345678" + "0";
}

// A cancellation signed by the test certificate; `xJust` empty leaves the detail short of its element.
QByteArray Cancelamento(TDFeSSL& ssl, const Familia& f, const QByteArray& xJust) {
    // Unlike the NF-e version above, the signed event is the document itself, with no batch around
    // it, and its elements carry the family's suffix, such as eventoCTe, chCTe and evCancCTe.
    const QByteArray s = f.sufixo, chave = Chave(f);
    // The sequence inside the Id is three digits for the CT-e and two for the MDF-e, making the Id
    // 55 or 54 characters long, while nSeqEvento stays a plain 1 in both.
    const QByteArray seq = s == "CTe" ? "001" : "01";
    QByteArray det = "<descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>";
    if (!xJust.isEmpty())
        det += "<xJust>" + xJust + "</xJust>";
    const QByteArray evento = "<evento" + s + " versao=\"" + f.versao + "\" " + Ns(f) +
                              "><infEvento Id=\"ID110111" + chave + seq +
                              "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><ch" + s +
                              '>' + chave + "</ch" + s +
                              "><dhEvento>2026-03-10T10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
                              "<nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"" +
                              f.versao + "\"><evCanc" + s + '>' + det + "</evCanc" + s +
                              "></detEvento></infEvento></evento" + s + '>';
    return ssl.Assinar(evento, "evento" + s, "infEvento");
}

// The smallest owner the status service needs here: it supplies the MDF-e namespace and model name
// and leaves the rest to TMcDFe.
class TMcDFeMDFeTeste : public TMcDFe {
  public:
    QString ObterNamespace() const override { return QStringLiteral("http://www.portalfiscal.inf.br/mdfe"); }
    QString ObterNomeModelo() const override { return QStringLiteral("MDFe"); }
};

// The MDF-e status call on the status mechanism every family shares, over the plain SOAP template.
class TStatusMDFeTeste : public TDFeServicoStatus<TDFeWebService> {
  public:
    // Clear() is called from this body because, in C++, a virtual call made while the base
    // constructor runs does not reach the overrides of this class; from here it does.
    explicit TStatusMDFeTeste(TMcDFe& owner) : TDFeServicoStatus<TDFeWebService>(owner) {
        ElementoCabecalho = QStringLiteral("mdfeCabecMsg");
        ElementoCorpo = QStringLiteral("mdfeDadosMsg");
        Clear();
    }

  protected:
    // The address is looked up in the configured service table by model, state, environment,
    // service and version. The test puts the fake's table there, which is how the call ends up at
    // the fake.
    void DefinirURL() override {
        const TWebServicesConf& w = Configuracoes().WebServices();
        URL = Owner().LerURLDoIni(QStringLiteral("MDFe"), w.UF(), w.Ambiente(),
                                  QStringLiteral("MDFeStatusServico"), 3);
        VersaoServico = QStringLiteral("3.00");
    }
    // SoapAction is built on Servico, so Servico has to be assigned first.
    void DefinirServicoEAction() override {
        Servico = ObterUrlWsdl() + QStringLiteral("MDFeStatusServico");
        SoapAction = Servico + QStringLiteral("/mdfeStatusServicoMDF");
    }
    QString GerarVersaoDadosSoap() override { return QStringLiteral("<versaoDados>3.00</versaoDados>"); }
    // The shared mechanism's request takes this suffix; the test then expects the root
    // consStatServMDFe.
    QString SufixoTag() const override { return QStringLiteral("MDFe"); }
    // Leaves cUF out of the request, unlike the NF-e and CT-e status requests built in these
    // tests.
    bool IncluirCUF() const override { return false; }
    QStringList ElementosResultado() const override {
        return {QStringLiteral("mdfeStatusServicoMDFResult"), QStringLiteral("mdfeResultMsg")};
    }
    // The exchange is what this service tries; its answer is checked against the schema by the test itself.
    QStringList RespostasSemLeiaute() const override { return {QStringLiteral("*")}; }
};

} // namespace

// Instead of a hand-made envelope, this drives the production status mechanism end to end: address
// lookup, envelope, transport and reading of the answer into cStat and versao.
TEST(AutoridadeFalsa, MDFeStatusPeloServicoDeStatusComum) {
    AutoridadeMDFe sefaz;
    TempDir pasta;
    TMcDFeMDFeTeste mdfe;
    soapteste::Configurar(mdfe, pasta.path());
    mdfe.Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
    // State and table are inputs of DefinirURL(), so both must be in place before Executar().
    mdfe.Configuracoes().WebServices().Params() = TabelaMDFe(sefaz);
    TStatusMDFeTeste status(mdfe);
    ASSERT_TRUE(status.Executar()) << status.Msg.toStdString();
    EXPECT_EQ(status.cStat, 107);
    EXPECT_EQ(status.versao, QStringLiteral("3.00"));
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    ASSERT_EQ(sefaz.pedidos().size(), 1);
    const Pedido p = sefaz.pedidos().first();
    EXPECT_EQ(p.raiz, QStringLiteral("consStatServMDFe"));
    EXPECT_TRUE(p.cabecalho.contains("<versaoDados>3.00</versaoDados>"));
    EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/MDFeStatusServico/")));
    QString msg;
    // The service was told not to check its answer's layout, so this is where the schema is
    // applied to the answer it kept in RetWS.
    EXPECT_TRUE(Valido(status.RetWS, "retConsStatServMDFe_v3.00.xsd", msg, "mdfe")) << msg.toStdString();
}

// Runs the same sequence for CT-e and MDF-e, with a fresh authority each time so nothing recorded
// for one family reaches the other. SCOPED_TRACE adds the family to any failure message, which the
// shared lines could not show otherwise.
TEST(AutoridadeFalsa, FamiliasDeTransporteRespondemNosLeiautesOficiais) {
    for (const Familia* f : {&kCTe, &kMDFe}) {
        SCOPED_TRACE(f->sufixo);
        const bool cte = QByteArray(f->sufixo) == "CTe";
        // Held through the base class so that the rest of the loop does not depend on which
        // profile was created.
        std::unique_ptr<AutoridadeFalsa> sefaz;
        if (cte)
            sefaz = std::make_unique<AutoridadeCTe>();
        else
            sefaz = std::make_unique<AutoridadeMDFe>();
        auto ssl = Cliente();
        const QByteArray corpo = QByteArray(f->pasta) + "DadosMsg";
        const QByteArray s = f->sufixo;
        QString msg;

        // A key it never authorised.
        const QByteArray consSit = "<consSit" + s + " versao=\"" + f->versao + "\" " + Ns(*f) +
                                   "><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><ch" + s + '>' + Chave(*f) +
                                   "</ch" + s + "></consSit" + s + '>';
        QByteArray ret =
            Retorno(Chamar(*ssl, *sefaz, f->consulta, consSit, corpo, f->pasta), "retConsSit" + s);
        EXPECT_TRUE(ret.contains("<cStat>217</cStat>")) << ret.constData();
        EXPECT_TRUE(
            Valido(ret, "retConsSit" + QString::fromLatin1(s) + "_v" + f->versao + ".xsd", msg, f->pasta))
            << msg.toStdString();
        // The synchronous receptions carry their document gzipped in Base64 inside the plain message element:
        // the core inflates such a body before its checks.
        ret = Retorno(Chamar(*ssl, *sefaz, f->consulta, Gzip(consSit).toBase64(), corpo, f->pasta),
                      "retConsSit" + s);
        EXPECT_TRUE(ret.contains("<cStat>217</cStat>")) << ret.constData();
        // The recorded root is the one inside the compressed text, which shows that the body was
        // inflated even though its element name did not announce it.
        EXPECT_EQ(sefaz->pedidos().last().raiz, "consSit" + QString::fromLatin1(s));
        EXPECT_TRUE(sefaz->erros().isEmpty()) << sefaz->erros().join('\n').toStdString();

        // A cancellation: the event's schema, its signature and its detail's own schema all pass; the answer
        // follows its schema and the consultation then lists the registered event.
        ret = Retorno(Chamar(*ssl, *sefaz, f->evento, Cancelamento(*ssl, *f, "Emitido com dados errados"),
                             corpo, f->pasta),
                      "retEvento" + s);
        EXPECT_TRUE(sefaz->erros().isEmpty()) << sefaz->erros().join('\n').toStdString();
        EXPECT_TRUE(ret.contains("<cStat>135</cStat>")) << ret.constData();
        EXPECT_TRUE(
            Valido(ret, "retEvento" + QString::fromLatin1(s) + "_v" + f->versao + ".xsd", msg, f->pasta))
            << msg.toStdString();
        // Read from the authority's book directly, not through another consultation. The event is
        // registered although the same key was answered 217 just before, so this fake does not
        // require the document to have been authorised first.
        EXPECT_EQ(sefaz->livro().eventos(QString::fromLatin1(Chave(*f))).size(), 1);
        EXPECT_TRUE(sefaz->pedidos().last().arquivo.contains("/soap/" + f->evento + '/'));

        // A detail short of its justification is caught by the detail's own schema.
        sefaz->limpar();
        Chamar(*ssl, *sefaz, f->evento, Cancelamento(*ssl, *f, {}), corpo, f->pasta);
        // The error names the detail element, evCancCTe or evCancMDFe, which shows that it came
        // from the detail's schema and not from the event's.
        EXPECT_TRUE(sefaz->erros().join('\n').contains("evCanc" + QString::fromLatin1(s)))
            << sefaz->erros().join('\n').toStdString();

        // Distribution: nothing to download.
        const QByteArray dist = "<distDFeInt versao=\"1.00\" " + Ns(*f) +
                                "><tpAmb>2</tpAmb><cUFAutor>35</cUFAutor><CNPJ>11222333000181</CNPJ>"
                                "<distNSU><ultNSU>000000000000000</ultNSU></distNSU></distDFeInt>";
        // The families part here: the CT-e is asked for new documents after NSU zero and answers
        // 137, while the MDF-e is asked for its unclosed manifests and answers 112. Each answer is
        // checked against its own schema.
        if (cte) {
            ret = Retorno(Chamar(*ssl, *sefaz, f->distribuicao, dist, corpo, f->pasta), "retDistDFeInt");
            EXPECT_TRUE(ret.contains("<cStat>137</cStat>")) << ret.constData();
            EXPECT_TRUE(Valido(ret, "retDistDFeInt_v1.00.xsd", msg, f->pasta)) << msg.toStdString();
        } else {
            const QByteArray naoEnc = "<consMDFeNaoEnc versao=\"3.00\" " + Ns(*f) +
                                      "><tpAmb>2</tpAmb><xServ>CONSULTAR NÃO ENCERRADOS</xServ>"
                                      "<CNPJ>11222333000181</CNPJ></consMDFeNaoEnc>";
            ret = Retorno(Chamar(*ssl, *sefaz, QStringLiteral("MDFeConsNaoEnc"), naoEnc, corpo, f->pasta),
                          "retConsMDFeNaoEnc");
            EXPECT_TRUE(ret.contains("<cStat>112</cStat>")) << ret.constData();
            EXPECT_TRUE(Valido(ret, "retConsMDFeNaoEnc_v3.00.xsd", msg, f->pasta)) << msg.toStdString();
        }
        // limpar() has not been called since the short cancellation, so its error is still in the
        // list at this point.
        EXPECT_TRUE(sefaz->erros().join('\n').contains("evCanc")) << "only the short detail failed";
    }
}
