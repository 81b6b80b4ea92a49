// The processed CT-e: the wrapper each model takes, the protocol from fields or answer files, and that a
// failed call never leaves a text a caller could store as the document's XML.
#include "cte/model/pcteProcCTe.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kNs = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/cte\"");
const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// A key of the given model: cUF, AAMM, CNPJ, model, series, number, tpEmis, cCT, cDV.
QString chave(const char* modelo) {
    return QStringLiteral("35261212345678000190") + QLatin1String(modelo) +
           QStringLiteral("0010000000011123456780");
}

QString documento(const QString& tag, const QString& chaveDoc) {
    return QStringLiteral("<%1 %2><infCte Id=\"CTe%3\" versao=\"4.00\"><ide/></infCte></%1>")
        .arg(tag, kNs, chaveDoc);
}

QString protocolo(const QString& chaveDoc, const QString& nProt) {
    return QStringLiteral("<protCTe versao=\"4.00\"><infProt><chCTe>%1</chCTe><nProt>%2</nProt></infProt>"
                          "</protCTe>")
        .arg(chaveDoc, nProt);
}

} // namespace

TEST(ProcCTe, CadaModeloNoSeuElemento) {
    struct Caso {
        const char* modelo;
        const char* documento;
        const char* raiz;
    } casos[] = {{"57", "CTe", "cteProc"},
                 {"64", "GTVe", "GTVeProc"},
                 {"67", "CTeOS", "cteOSProc"},
                 {"57", "CTeSimp", "cteSimpProc"},
                 {"xx", "CTe", "cteProc"}}; // model digits not a number: 57
    for (const Caso& c : casos) {
        const QString k = chave(c.modelo);
        const QString doc = documento(QString::fromLatin1(c.documento), k);
        cte::TProcCTe p;
        p.Versao = QStringLiteral("4.00");
        p.XMLCTe = QStringLiteral("<?xml version=\"1.0\"?>") + doc;
        p.XMLProt = protocolo(k, QStringLiteral("135260000000001"));
        ASSERT_TRUE(p.GerarXML()) << c.documento << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_EQ(p.Gerador.ArquivoFormatoXML,
                  kDeclaracao + QStringLiteral("<%1 versao=\"4.00\" %2>").arg(QLatin1String(c.raiz), kNs) +
                      doc + p.XMLProt + QStringLiteral("</%1>").arg(QLatin1String(c.raiz)))
            << c.documento;
        EXPECT_EQ(p.chCTe, k);
    }
}

// A call that builds nothing fails and leaves no text: a caller never stores an empty or an earlier
// document as the new XML.
TEST(ProcCTe, SemDocumentoOuProtocoloFalhaSemTexto) {
    const QString k = chave("57");
    cte::TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    p.XMLCTe = documento(QStringLiteral("CTe"), k);
    p.XMLProt = protocolo(k, QStringLiteral("135260000000001"));
    ASSERT_TRUE(p.GerarXML());
    ASSERT_FALSE(p.Gerador.ArquivoFormatoXML.isEmpty());

    p.XMLProt.clear(); // memory mode with no protocol
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.isEmpty());
    EXPECT_FALSE(p.Gerador.ListaDeAlertas.isEmpty());

    p.XMLProt = protocolo(k, QStringLiteral("135260000000001"));
    p.XMLCTe = QStringLiteral("<outro/>"); // no document element to wrap
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.isEmpty());
}

class ProcCTeArquivos : public ::testing::Test {
  protected:
    FusoFixo fuso;
    TempDir pasta;
    const QString k = chave("57");
    QString arquivo(const QString& nome, const QString& texto) {
        const QString caminho = pasta.file(nome);
        writeFile(caminho, texto.toUtf8());
        return caminho;
    }
};

TEST_F(ProcCTeArquivos, ArquivosAusentesViramAlertas) {
    struct Caso {
        bool comDocumento;
        const char* recibo;
        const char* situacao;
        const char* alerta;
    } casos[] = {{false, "", "", "XR04"},
                 {true, "nao-existe.xml", "", "PROTOCOLO"},
                 {true, "", "nao-existe.xml", "SITUAÇÃO"}};
    for (const Caso& c : casos) {
        cte::TProcCTe p;
        p.Versao = QStringLiteral("4.00");
        p.PathCTe = c.comDocumento ? arquivo(QStringLiteral("cte.xml"), documento(QStringLiteral("CTe"), k))
                                   : pasta.file(QStringLiteral("nada.xml"));
        if (*c.recibo)
            p.PathRetConsReciCTe = pasta.file(QString::fromLatin1(c.recibo));
        if (*c.situacao)
            p.PathRetConsSitCTe = pasta.file(QString::fromLatin1(c.situacao));
        EXPECT_FALSE(p.GerarXML());
        const QString alertas = p.Gerador.ListaDeAlertas.join(u'\n');
        EXPECT_TRUE(alertas.contains(QString::fromUtf8(c.alerta))) << alertas.toStdString();
        EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.isEmpty());
    }
}

// Without answer files the protocol comes from the fields, the number being cleared first.
TEST_F(ProcCTeArquivos, ProtocoloDosCampos) {
    cte::TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    p.PathCTe = arquivo(QStringLiteral("cte.xml"), documento(QStringLiteral("CTe"), k));
    p.nProt = QStringLiteral("135260000000003");
    p.verAplic = QStringLiteral("SP-CTe");
    p.tpAmb = TMcTipoAmbiente::taHomologacao;
    p.cStat = 100;
    p.dhRecbto = CodificarDataHora(QDate(2026, 12, 15), QTime(9, 30));
    p.cMsg = 10;
    p.xMsg = QStringLiteral("Mensagem do fisco");
    ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_TRUE(p.nProt.isEmpty());
    EXPECT_EQ(p.chCTe, k);
    // No Id of its own, none written; the authority's message in infFisco, after infProt.
    EXPECT_TRUE(p.XMLProt.startsWith(
        QStringLiteral("<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP-CTe</verAplic>"
                       "<chCTe>%1</chCTe><dhRecbto>2026-12-15T09:30:00-03:00</dhRecbto><nProt></nProt>")
            .arg(k)))
        << p.XMLProt.toStdString();
    EXPECT_TRUE(
        p.XMLProt.endsWith(QStringLiteral("</infProt><infFisco><cMsg>10</cMsg><xMsg>Mensagem do fisco</xMsg>"
                                          "</infFisco></protCTe>")))
        << p.XMLProt.toStdString();
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.startsWith(kDeclaracao + QStringLiteral("<cteProc ")));
}

// The walk over the receipt takes the protocol of this key only, past another document's.
TEST_F(ProcCTeArquivos, ProtocoloDoRecibo) {
    const QString outra = chave("67");
    const QString ret =
        QStringLiteral("<retConsReciCTe versao=\"4.00\" %1><cStat>104</cStat>%2%3</retConsReciCTe>")
            .arg(kNs, protocolo(outra, QStringLiteral("135260000000008")),
                 protocolo(k, QStringLiteral("135260000000009")));
    cte::TProcCTe p;
    p.Versao = QStringLiteral("4.00");
    p.PathCTe = arquivo(QStringLiteral("cte.xml"), documento(QStringLiteral("CTe"), k));
    p.PathRetConsReciCTe = arquivo(QStringLiteral("ret.xml"), ret);
    ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(p.nProt, QStringLiteral("135260000000009"));
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.endsWith(p.XMLProt + QStringLiteral("</cteProc>")));
    EXPECT_TRUE(p.XMLProt.contains(k));
    // The group as received: a protocol without an Id is given none.
    EXPECT_EQ(p.XMLProt, protocolo(k, QStringLiteral("135260000000009")));

    cte::TProcCTe semProtocolo;
    semProtocolo.Versao = QStringLiteral("4.00");
    semProtocolo.PathCTe = p.PathCTe;
    semProtocolo.PathRetConsReciCTe =
        arquivo(QStringLiteral("ret2.xml"), QStringLiteral("<retConsReciCTe>%1</retConsReciCTe>")
                                                .arg(protocolo(outra, QStringLiteral("135260000000008"))));
    EXPECT_FALSE(semProtocolo.GerarXML());
    EXPECT_TRUE(semProtocolo.Gerador.ListaDeAlertas.join(u'\n').contains(QStringLiteral("XR01")));
    EXPECT_TRUE(semProtocolo.Gerador.ArquivoFormatoXML.isEmpty());
}

// A situation answer gives the protocol every field of one group, and that group's own Id: the
// cancellation's (infCanc, of layouts that cancel by message) for status 101, else the authorisation's.
// A 4.00 document cancelled by event so keeps its authorisation protocol, never an empty one with 101.
TEST_F(ProcCTeArquivos, ProtocoloDaSituacao) {
    const QString autorizacao =
        QStringLiteral("<protCTe versao=\"4.00\"><infProt%2><tpAmb>2</tpAmb><verAplic>SP-CTe-2026</verAplic>"
                       "<chCTe>%1</chCTe><dhRecbto>2026-12-15T09:30:00-03:00</dhRecbto>"
                       "<nProt>135260000000007</nProt><digVal>x=</digVal><cStat>100</cStat>"
                       "<xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe>")
            .arg(k);
    const QString comId = autorizacao.arg(QStringLiteral(" Id=\"CTe135260000000007\""));
    const QString evento =
        QStringLiteral("<procEventoCTe versao=\"4.00\"><eventoCTe><infEvento Id=\"ID110111%1001\">"
                       "<tpEvento>110111</tpEvento></infEvento></eventoCTe><retEventoCTe><infEvento>"
                       "<cStat>135</cStat><nProt>135260000000099</nProt></infEvento></retEventoCTe>"
                       "</procEventoCTe>")
            .arg(k);
    const QString cancelamento =
        QStringLiteral("<retCancCTe versao=\"3.00\"><infCanc Id=\"ID135260000000050\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP-3</verAplic><cStat>101</cStat><xMotivo>Cancelamento homologado</xMotivo>"
                       "<chCTe>%1</chCTe><dhRecbto>2026-12-16T08:00:00-03:00</dhRecbto>"
                       "<nProt>135260000000050</nProt></infCanc></retCancCTe>")
            .arg(k);
    const QString cancelado =
        QStringLiteral(
            "<protCTe versao=\"4.00\"><infProt Id=\"ID135260000000050\"><tpAmb>2</tpAmb>"
            "<verAplic>SP-3</verAplic><chCTe>%1</chCTe><dhRecbto>2026-12-16T08:00:00-03:00</dhRecbto>"
            "<nProt>135260000000050</nProt><digVal></digVal><cStat>101</cStat>"
            "<xMotivo>Cancelamento homologado</xMotivo></infProt></protCTe>")
            .arg(k);
    const struct {
        const char* nome;
        const char* status;
        QString grupos;
        QString protocolo;
    } casos[] = {{"autorizado", "100", comId, comId},
                 {"cancelado por evento", "101", comId + evento, comId},
                 {"cancelado por mensagem", "101", comId + cancelamento, cancelado},
                 {"protocolo sem Id", "100", autorizacao.arg(QString()), autorizacao.arg(QString())}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString sit =
            QStringLiteral("<retConsSitCTe versao=\"4.00\" %1><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
                           "<cStat>%2</cStat><xMotivo>Situacao</xMotivo><cUF>35</cUF>%3"
                           "</retConsSitCTe>")
                .arg(kNs, QLatin1String(c.status), c.grupos);
        cte::TProcCTe p;
        p.Versao = QStringLiteral("4.00");
        p.PathCTe = arquivo(QStringLiteral("cte.xml"), documento(QStringLiteral("CTe"), k));
        p.PathRetConsSitCTe = arquivo(QStringLiteral("sit.xml"), sit);
        ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_EQ(p.XMLProt, c.protocolo);
        EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.endsWith(c.protocolo + QStringLiteral("</cteProc>")));
    }
}
