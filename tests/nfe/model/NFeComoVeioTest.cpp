// Notes from other issuers as they came: their date-times keep the UTC offset they were written with
// whatever the machine's zone, and a note re-written never gains an empty element the official schema
// refuses. Each document is signed by the test A1, kept under test-artifacts/nfe/ and checked by
// xmllint and xmlsec1.
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "dfe/xml/McXmlSerializar.h"
#include "nfe/model/McNFeXmlReader.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McException.h"

#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/nfe/model/IdaEVolta.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

using namespace nfe;
using namespace testsupport;
using namespace amostras;

namespace {

QString schema(const char* nome) {
    return schemasDir() + "/nfe/" + QString::fromLatin1(nome);
}

void ler(const QByteArray& xml, TNFe& n) {
    TNFeXmlReader leitor(&n);
    leitor.Arquivo = QString::fromUtf8(xml);
    leitor.LerXml();
}

class OffsetDoEmitente : public ::testing::TestWithParam<const char*> {};

// A note issued in a state at `offset`, authorised and stored as nfeProc, then read and written again on
// a machine whose zone is another: the same text, so the same moments and a signature that still holds.
TEST_P(OffsetDoEmitente, LidaEReescritaComOsMesmosMomentos) {
    const QString offset = QString::fromLatin1(GetParam());
    const QString outro = offset == u"-03:00" ? QStringLiteral("-04:00") : QStringLiteral("-03:00");
    TNFe nfe;
    NFeCompleta(nfe, 2);
    nfe.Ide.tpEmis = TMcTipoEmissao::teSVCAN;
    nfe.Ide.dhCont = dh(2026, 3, 10, 14, 0);
    nfe.Ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ AUTORIZADORA");
    auto ssl = FacadeTeste();

    QByteArray nfeProc;
    {
        FusoFixo noEmitente(TTimeZoneModoDeduzir::tzManual, offset);
        TNFeXmlWriter w(nfe);
        ASSERT_TRUE(w.GerarXml());
        const QByteArray assinado =
            ssl->Assinar(w.GetXml().toUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        TNFe autorizada;
        ler(assinado, autorizada);
        TProcNFe& p = autorizada.procNFe;
        p.tpAmb = TMcTipoAmbiente::taHomologacao;
        p.verAplic = QStringLiteral("SVC_AN_4.00");
        p.chNFe = w.ChaveNFe;
        p.dhRecbto = dh(2026, 3, 10, 14, 31, 2);
        p.nProt = QStringLiteral("935260000000001");
        p.digVal = autorizada.signature.DigestValue;
        p.cStat = 100;
        p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        TNFeXmlWriter comProtocolo(autorizada);
        comProtocolo.GerarXml();
        nfeProc = comProtocolo.GetXml().toUtf8();
    }
    for (const char* tag : {"dhEmi", "dhSaiEnt", "dhCont", "dhRecbto"})
        EXPECT_TRUE(nfeProc.contains(QStringLiteral("%1</%2>").arg(offset, QLatin1String(tag)).toUtf8()))
            << tag << " " << nfeProc.toStdString();
    const QString arquivo = artifactsDir("nfe") + "/fuso" + QString(offset).remove(u':') + "-procNFe.xml";
    writeFile(arquivo, nfeProc);
    EXPECT_TRUE(SchemaConfere(arquivo, schema("procNFe_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo));

    // On a machine at another offset, and under the system's own zone.
    for (const TTimeZoneModoDeduzir modo :
         {TTimeZoneModoDeduzir::tzManual, TTimeZoneModoDeduzir::tzSistema}) {
        FusoFixo naMaquina(modo, outro);
        TNFe vazia;
        TNFeXmlWriter modelo(vazia);
        EXPECT_TRUE(LidoEReescritoIgual(QString::fromUtf8(nfeProc), modelo));
    }
}

INSTANTIATE_TEST_SUITE_P(Fusos, OffsetDoEmitente, ::testing::Values("-02:00", "-03:00", "-04:00", "-05:00"),
                         [](const auto& info) { return "menos" + std::string(info.param).substr(1, 2); });

// A supplier's note whose invoice has no number, valid as received: written again under the default
// that makes the invoice fields mandatory, the number goes in empty with the writer's alert (a mandatory
// element is always written). The note as received stays as it came, valid and signed.
TEST(FaturaSemNumero, ReescritaComONumeroVazioEOAlerta) {
    FusoFixo fuso;
    TNFe nfe;
    NFeCompleta(nfe, 1);
    nfe.Cobr.Fat.nFat.clear();
    // Values in every other invoice field, so that the option changes nothing but the number.
    nfe.Cobr.Fat.vDesc = c(1);
    nfe.Cobr.Fat.vLiq = nfe.Cobr.Fat.vOrig - c(1);
    TNFeXmlWriter doFornecedor(nfe);
    doFornecedor.GetOptions().CamposFatObrigatorios = false;
    ASSERT_TRUE(doFornecedor.GerarXml());
    auto ssl = FacadeTeste();
    const QByteArray recebida =
        ssl->Assinar(doFornecedor.GetXml().toUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    ASSERT_FALSE(recebida.contains("<nFat")) << recebida.toStdString();
    QString erro;
    ASSERT_TRUE(ssl->Validar(recebida, schema("nfe_v4.00.xsd"), erro)) << erro.toStdString();

    TNFe lidaDoFornecedor;
    ler(recebida, lidaDoFornecedor);
    TNFeXmlWriter w(lidaDoFornecedor);
    ASSERT_TRUE(w.GetOptions().CamposFatObrigatorios);
    w.GerarXml();
    const QByteArray reescrita = w.GetXml().toUtf8();
    EXPECT_TRUE(reescrita.contains("<fat><nFat></nFat><vOrig>")) << reescrita.toStdString();
    EXPECT_EQ(w.ListaDeAlertas.filter(QStringLiteral("nFat")),
              QStringList{
                  QStringLiteral("TAG:%TAGNIVEL% ID:Y03/nFat(Número da fatura) - Nenhum valor informado.")});
    const QString arquivo = artifactsDir("nfe") + "/" + w.ChaveNFe + "-fatura-sem-numero.xml";
    writeFile(arquivo, recebida);
    EXPECT_TRUE(SchemaConfere(arquivo, schema("nfe_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo));
}

// The writer's bytes, taken straight from its tree, are the ones libxml2's own writer gives and the ones
// the text form gives, on a note with every group, accents and characters to escape; a second writing
// gives them again, so signing either canonicalises the same. The signed note passes xmllint and xmlsec1.
void NotaRica(TNFe& nfe) {
    NFeCompleta(nfe, 6);
    nfe.Det.GetItem(0)->Prod.xProd = QStringLiteral("PÃO & CAFÉ <200g> \"EXTRA\" 'D'AGUA' > FIM");
    nfe.Det.GetItem(1)->infAdProd = QStringLiteral("Ação » cortesia; ç ü ñ ½");
    nfe.Emit.xNome = QStringLiteral("SÃO JOÃO & FILHOS LTDA");
    nfe.InfAdic.infCpl = QStringLiteral("Informação <complementar> & fim");
}

TEST(BytesDoEscritor, IguaisAoLibxml2EAoTextoEEstaveis) {
    FusoFixo fuso;
    TNFe nfe;
    NotaRica(nfe);
    TNFeXmlWriter w(nfe);
    w.GetOptions().RetirarAcentos = false;
    ASSERT_TRUE(w.GerarXml());
    const QByteArray bytes = w.GetXmlUtf8();
    ASSERT_TRUE(bytes.contains("P\xC3\x83O &amp; CAF\xC3\x89 &lt;200g&gt; \"EXTRA\"")) << bytes.toStdString();
    ASSERT_TRUE(bytes.contains("A\xC3\xA7\xC3\xA3o \xC2\xBB cortesia")) << bytes.toStdString();
    EXPECT_EQ(bytes, w.Document().SaveToUtf8Libxml2());
    EXPECT_EQ(bytes, w.GetXml().toUtf8());
    ASSERT_TRUE(w.GerarXml());
    EXPECT_EQ(w.GetXmlUtf8(), bytes);

    auto ssl = FacadeTeste();
    const QByteArray assinado = ssl->Assinar(bytes, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    EXPECT_EQ(ssl->Assinar(w.GetXmlUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe")), assinado);
    const QString arquivo = artifactsDir("nfe") + "/" + w.ChaveNFe + "-bytes-do-escritor.xml";
    writeFile(arquivo, assinado);
    EXPECT_TRUE(SchemaConfere(arquivo, schema("nfe_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo));
}

// Signed on the writer's own tree, as notes are signed when sent: the canonical infNFe and SignedInfo
// written directly are libxml2's C14N bytes, and the signed note serialised directly is libxml2's own
// serialisation and the text signer's result, byte for byte.
TEST(BytesDoEscritor, AssinadaNaArvoreComoNoTexto) {
    FusoFixo fuso;
    TNFe nfe;
    NotaRica(nfe);
    TNFeXmlWriter w(nfe);
    w.GetOptions().RetirarAcentos = false;
    ASSERT_TRUE(w.GerarXml());
    auto ssl = FacadeTeste();
    const QByteArray peloTexto =
        ssl->Assinar(w.GetXmlUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe"));

    w.Document().SincronizarArvore();
    xmlDocPtr doc = w.Document().Handle();
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    ASSERT_TRUE(TDFeSSLXmlSignLibXml2::PrepararArvore(raiz, true));
    xmlNodePtr inf = xmlFirstElementChild(raiz);
    QByteArray direto;
    ASSERT_TRUE(McXmlCanonizarElemento(inf, nullptr, direto));
    EXPECT_EQ(direto, TDFeSSLXmlSignLibXml2::CanonizarLibXml2(doc, inf));
    EXPECT_TRUE(direto.contains("P\xC3\x83O &amp; CAF\xC3\x89 &lt;200g&gt; \"EXTRA\" 'D'AGUA' &gt; FIM"));

    auto& xs = static_cast<TDFeSSLXmlSignLibXml2&>(ssl->SSLXmlSignClass());
    xs.AssinarDocumento(doc, nfe.infNFe.ID, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    xmlNodePtr assinatura = xmlLastElementChild(raiz);
    xmlNodePtr signedInfo = xmlFirstElementChild(assinatura);
    ASSERT_TRUE(McXmlCanonizarElemento(signedInfo, nullptr, direto));
    EXPECT_EQ(direto, TDFeSSLXmlSignLibXml2::CanonizarLibXml2(doc, signedInfo));
    ASSERT_TRUE(McXmlCanonizarElemento(raiz, assinatura, direto));
    EXPECT_EQ(direto, TDFeSSLXmlSignLibXml2::CanonizarLibXml2(doc, raiz, assinatura));

    const QByteArray assinado = TDFeSSLXmlSignLibXml2::SerializarAssinado(doc, false);
    EXPECT_EQ(assinado + '\n', w.Document().SaveToUtf8Libxml2());
    EXPECT_EQ(assinado, peloTexto);
    QString msg;
    EXPECT_TRUE(xs.ValidarAssinaturaDocumento(doc, msg, QStringLiteral("NFe/infNFe"))) << msg.toStdString();
    const QString arquivo = artifactsDir("nfe") + "/" + w.ChaveNFe + "-assinada-na-arvore.xml";
    writeFile(arquivo, TDFeSSLXmlSignLibXml2::SerializarAssinado(doc, true));
    EXPECT_TRUE(SchemaConfere(arquivo, schema("nfe_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo));
}

// A supplier's note whose reform codes the layout allows (the IBS/CBS situation is any three digits, the
// presumed-credit class any two) and the program's tables do not name yet: read without refusal, and
// written again as it came, so its signature still holds.
TEST(CodigosForaDaTabela, LidaEReescritaComoVeio) {
    FusoFixo fuso;
    TNFe nfe;
    NFeCompleta(nfe, 6);
    TNFeXmlWriter doFornecedor(nfe);
    ASSERT_TRUE(doFornecedor.GerarXml());
    QString xml = doFornecedor.GetXml();
    for (const auto& [de, para] : {std::pair{"<CST>000</CST>", "<CST>100</CST>"},
                                   std::pair{"<CSTReg>000</CSTReg>", "<CSTReg>999</CSTReg>"},
                                   std::pair{"<cCredPres>01</cCredPres>", "<cCredPres>14</cCredPres>"}}) {
        ASSERT_TRUE(xml.contains(QLatin1String(de))) << de;
        xml.replace(QLatin1String(de), QLatin1String(para));
    }
    auto ssl = FacadeTeste();
    const QByteArray recebida = ssl->Assinar(xml.toUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString arquivo = artifactsDir("nfe") + "/" + doFornecedor.ChaveNFe + "-codigos-fora-da-tabela.xml";
    writeFile(arquivo, recebida);
    ASSERT_TRUE(SchemaConfere(arquivo, schema("nfe_v4.00.xsd")));

    TNFe lida;
    ler(recebida, lida);
    EXPECT_EQ(lida.Det.GetItem(0)->Imposto.IBSCBS.CST.Codigo(), QStringLiteral("100"));
    EXPECT_FALSE(lida.Det.GetItem(0)->Imposto.IBSCBS.CST.Conhecido());
    TNFeXmlWriter w(lida);
    w.GerarXml();
    const QByteArray reescrita = w.GetXml().toUtf8();
    EXPECT_TRUE(reescrita.contains("<cCredPres>14</cCredPres>"));
    EXPECT_TRUE(reescrita.contains("<CSTReg>999</CSTReg>"));
    const QString reescritaArquivo =
        artifactsDir("nfe") + "/" + w.ChaveNFe + "-codigos-fora-da-tabela-reescrita.xml";
    writeFile(reescritaArquivo, reescrita);
    EXPECT_TRUE(SchemaConfere(reescritaArquivo, schema("nfe_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(reescritaArquivo));

    // What the layout refuses is still refused.
    TNFe recusada;
    EXPECT_THROW(ler(QString::fromUtf8(recebida)
                         .replace(QStringLiteral("<CST>100</CST>"), QStringLiteral("<CST>1A0</CST>"))
                         .toUtf8(),
                     recusada),
                 EMcException);
}

} // namespace
