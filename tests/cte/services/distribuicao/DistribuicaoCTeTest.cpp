// The distribution answer as a carrier receives it (complete CT-e and CT-e events, whose fields sit in
// an element named after the event), and the NF-e events that speak of transport or export: the CT-e
// that carried a note and the items of an export registration. Each docZip is made here with zlib and
// Base64; the answers and the event details are checked by xmllint against the official schemas.
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "platform/core/DateTime.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

const QString kChaveCTe = QStringLiteral("35260311222333000181570010000001231123456780");
const QString kChaveNFe = QStringLiteral("35260311222333000181550010000004561123456785");
const QByteArray kNsCTe = "http://www.portalfiscal.inf.br/cte";
const QByteArray kNsNFe = "http://www.portalfiscal.inf.br/nfe";

// gzip stream (header and trailer) of the data, then Base64: what a docZip carries.
QByteArray DocZip(const QByteArray& dados) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida.toBase64();
}

struct Item {
    QByteArray nsu;
    QByteArray schema;
    QByteArray xml;
};

// The CT-e layout writes dhResp without a zone, the NF-e one with it.
QByteArray Resposta(const QByteArray& ns, const QByteArray& versao, const QList<Item>& itens) {
    const QByteArray zona = ns == kNsNFe ? "-03:00" : "";
    QByteArray lote;
    for (const Item& i : itens)
        lote += "<docZip NSU=\"" + i.nsu + "\" schema=\"" + i.schema + "\">" + DocZip(i.xml) + "</docZip>";
    return "<retDistDFeInt xmlns=\"" + ns + "\" versao=\"" + versao +
           "\"><tpAmb>2</tpAmb><verAplic>1.0.0</verAplic><cStat>138</cStat>"
           "<xMotivo>Documento(s) localizado(s)</xMotivo><dhResp>2026-03-12T10:00:00" +
           zona +
           "</dhResp>"
           "<ultNSU>000000000000031</ultNSU><maxNSU>000000000000040</maxNSU><loteDistDFeInt>" +
           lote + "</loteDistDFeInt></retDistDFeInt>";
}

QByteArray CteProc() {
    const QByteArray c = kChaveCTe.toUtf8();
    return "<cteProc xmlns=\"" + kNsCTe + "\" versao=\"4.00\"><CTe><infCte Id=\"CTe" + c +
           "\" versao=\"4.00\"><ide><cUF>35</cUF><modal>01</modal><dhEmi>2026-03-10T08:30:00-03:00</dhEmi>"
           "</ide><emit><CNPJ>11222333000181</CNPJ><IE>111222333444</IE>"
           "<xNome>TRANSPORTADORA TESTE LTDA</xNome></emit><vPrest><vTPrest>1530.75</vTPrest>"
           "<vRec>1530.75</vRec></vPrest></infCte></CTe><protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
           "<verAplic>SP-CTe</verAplic><chCTe>" +
           c +
           "</chCTe><dhRecbto>2026-03-10T08:30:04-03:00</dhRecbto><nProt>135260000000111</nProt>"
           "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat>"
           "<xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe></cteProc>";
}

// The cancellation's own fields, as they stand inside detEvento.
QByteArray EvCancCTe() {
    return "<evCancCTe><descEvento>Cancelamento</descEvento><nProt>135260000000111</nProt>"
           "<xJust>Frete contratado em duplicidade</xJust></evCancCTe>";
}

QByteArray ProcEventoCTe() {
    const QByteArray c = kChaveCTe.toUtf8();
    return "<procEventoCTe xmlns=\"" + kNsCTe +
           "\" versao=\"4.00\"><eventoCTe versao=\"4.00\">"
           "<infEvento Id=\"ID110111" +
           c + "001\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chCTe>" + c +
           "</chCTe><dhEvento>2026-03-11T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
           "<nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"4.00\">" +
           EvCancCTe() +
           "</detEvento></infEvento></eventoCTe><retEventoCTe versao=\"4.00\"><infEvento>"
           "<tpAmb>2</tpAmb><verAplic>SP-CTe</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
           "<xMotivo>Evento registrado e vinculado ao CT-e</xMotivo><chCTe>" +
           c +
           "</chCTe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento>"
           "<dhRegEvento>2026-03-11T09:00:02-03:00</dhRegEvento><nProt>135260000000222</nProt>"
           "</infEvento></retEventoCTe></procEventoCTe>";
}

QByteArray ProcEventoNFe(const QByteArray& tpEvento, const QByteArray& detalhe) {
    const QByteArray c = kChaveNFe.toUtf8();
    return "<procEventoNFe xmlns=\"" + kNsNFe +
           "\" versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID" + tpEvento + c +
           "01\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + c +
           "</chNFe><dhEvento>2026-03-12T08:00:00-03:00</dhEvento><tpEvento>" + tpEvento +
           "</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>" + detalhe +
           "</infEvento></evento><retEvento "
           "versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>AN</verAplic>"
           "<cOrgao>91</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chNFe>" +
           c + "</chNFe><tpEvento>" + tpEvento +
           "</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2026-03-12T08:00:01-03:00</dhRegEvento>"
           "<nProt>891260000000001</nProt></infEvento></retEvento></procEventoNFe>";
}

// "CT-e autorizado": the carrier's CT-e told to the note it carries.
QByteArray DetalheCTeAutorizado() {
    return "<detEvento versao=\"1.00\"><descEvento>CT-e Autorizado</descEvento><cOrgaoAutor>35</cOrgaoAutor>"
           "<tpAutor>5</tpAutor><verAplic>SP-CTe</verAplic><CTe><chCTe>" +
           kChaveCTe.toUtf8() +
           "</chCTe><modal>02</modal><dhEmi>2026-03-10T08:30:00-03:00</dhEmi><nProt>135260000000111</nProt>"
           "<dhRecbto>2026-03-10T08:30:04-03:00</dhRecbto></CTe><emit><CNPJ>11222333000181</CNPJ>"
           "<IE>111222333444</IE><xNome>TRANSPORTADORA TESTE LTDA</xNome></emit></detEvento>";
}

QByteArray DetalheAverbacao() {
    return "<detEvento xmlns=\"" + kNsNFe +
           "\" versao=\"1.00\"><descEvento>Averbação para Exportação</descEvento><tpAutor>6</tpAutor>"
           "<verAplic>RFB-1</verAplic>"
           "<itensAverbados><dhEmbarque>2026-03-12T07:15:00-03:00</dhEmbarque>"
           "<dhAverbacao>2026-03-13T16:40:00-03:00</dhAverbacao><nDue>26BR0000012345</nDue><nItem>1</nItem>"
           "<nItemDue>10</nItemDue><qItem>125.5000</qItem><motAlteracao>1</motAlteracao></itensAverbados>"
           "<itensAverbados><dhEmbarque>2026-03-12T07:15:00-03:00</dhEmbarque>"
           "<dhAverbacao>2026-03-14T11:00:00-03:00</dhAverbacao><nDue>26BR0000012345</nDue><nItem>2</nItem>"
           "<nItemDue>11</nItemDue><qItem>-3.25</qItem><motAlteracao>2</motAlteracao></itensAverbados>"
           "</detEvento>";
}

TDateTime Em(int ano, int mes, int dia, int h, int m, int s) {
    return QDateTimeToDateTime(QDateTime(QDate(ano, mes, dia), QTime(h, m, s)));
}

// Writes the text under test-artifacts/cte/distribuicao and checks it against the schema file.
::testing::AssertionResult Confere(const QString& nome, const QByteArray& xml, const QString& pasta,
                                   const QString& xsd) {
    const QString arquivo = testsupport::artifactsDir(QStringLiteral("cte/distribuicao")) + u'/' + nome;
    testsupport::writeFile(arquivo, xml);
    return testsupport::SchemaConfere(arquivo, testsupport::schemasDir() + u'/' + pasta + u'/' + xsd);
}

TEST(DistribuicaoCTe, DocumentoEEventoDoCTe) {
    cte::RegistrarConversaoEventoCTe();
    const QByteArray resposta = Resposta(kNsCTe, "1.00",
                                         {{"000000000000030", "procCTe_v4.00.xsd", CteProc()},
                                          {"000000000000031", "procEventoCTe_v4.00.xsd", ProcEventoCTe()}});
    EXPECT_TRUE(Confere(QStringLiteral("retDistDFeInt-cte.xml"), resposta, QStringLiteral("cte"),
                        QStringLiteral("retDistDFeInt_v1.00.xsd")));
    // The detail of the event stands on its own schema, in the CT-e namespace.
    QByteArray detalhe = EvCancCTe();
    detalhe.insert(int(sizeof("<evCancCTe") - 1), " xmlns=\"" + kNsCTe + "\"");
    EXPECT_TRUE(Confere(QStringLiteral("evCancCTe.xml"), detalhe, QStringLiteral("cte"),
                        QStringLiteral("evCancCTe_v4.00.xsd")));

    TRetDistDFeInt r(nullptr, QStringLiteral("CTe"));
    r.XmlRetorno = QString::fromUtf8(resposta);
    ASSERT_TRUE(r.LerXml());
    EXPECT_TRUE(r.Falhas.isEmpty()) << r.Falhas.join(u'\n').toStdString();
    ASSERT_EQ(r.docZip.size(), 2u);

    const TdocZipCollectionItem& doc = r.docZip[0];
    EXPECT_EQ(doc.schema, TSchemaDFe::schprocCTe);
    EXPECT_EQ(doc.resDFe.chDFe, kChaveCTe);
    EXPECT_EQ(doc.resDFe.xNome, QStringLiteral("TRANSPORTADORA TESTE LTDA"));
    EXPECT_EQ(doc.resDFe.vNF, Currency::fromScaled(153075, 2));
    EXPECT_EQ(doc.resDFe.nProt, QStringLiteral("135260000000111"));
    EXPECT_EQ(doc.resDFe.cSitDFe, TSituacaoDFe::snAutorizado);
    EXPECT_EQ(doc.resDFe.dhEmi, Em(2026, 3, 10, 8, 30, 0));
    EXPECT_EQ(r.NomeArquivo(doc), kChaveCTe + QStringLiteral("-cte.xml"));

    const TdocZipCollectionItem& ev = r.docZip[1];
    EXPECT_EQ(ev.schema, TSchemaDFe::schprocEventoCTe);
    const TprocEvento& p = ev.procEvento;
    EXPECT_EQ(p.chDFe, kChaveCTe);
    EXPECT_EQ(p.tpEvento, TMcTipoEvento::teCancelamento);
    EXPECT_EQ(p.nSeqEvento, 1);
    // The fields of the event's own element, read through detEvento.
    EXPECT_EQ(p.detEvento.descEvento, QStringLiteral("Cancelamento"));
    EXPECT_EQ(p.detEvento.nProt, QStringLiteral("135260000000111"));
    EXPECT_EQ(p.detEvento.xJust, QStringLiteral("Frete contratado em duplicidade"));
    EXPECT_TRUE(p.detEvento.itensAverbados.empty());
    EXPECT_TRUE(p.detEvento.CTe.chCTe.isEmpty());
    EXPECT_EQ(p.RetInfEvento.cStat, 135);
    EXPECT_EQ(p.RetInfEvento.nProt, QStringLiteral("135260000000222"));
    EXPECT_EQ(p.RetInfEvento.chDFe, kChaveCTe);
    EXPECT_EQ(r.NomeArquivo(ev),
              QStringLiteral("110111") + kChaveCTe + QStringLiteral("001-procEventoCTe.xml"));
}

TEST(DistribuicaoCTe, EventosDaNFeComCTeEItensAverbados) {
    QByteArray averbacao = DetalheAverbacao();
    EXPECT_TRUE(Confere(QStringLiteral("e790700-detEvento.xml"), averbacao, QStringLiteral("nfe"),
                        QStringLiteral("e790700_v1.00.xsd")));
    // Inside the event the namespace is inherited from the root.
    averbacao.replace(" xmlns=\"" + kNsNFe + "\"", "");
    const QByteArray resposta = Resposta(
        kNsNFe, "1.01",
        {{"000000000000030", "procEventoNFe_v1.00.xsd", ProcEventoNFe("610600", DetalheCTeAutorizado())},
         {"000000000000031", "procEventoNFe_v1.00.xsd", ProcEventoNFe("790700", averbacao)}});
    EXPECT_TRUE(Confere(QStringLiteral("retDistDFeInt-nfe.xml"), resposta, QStringLiteral("nfe"),
                        QStringLiteral("retDistDFeInt_v1.01.xsd")));

    TRetDistDFeInt r(nullptr, QStringLiteral("NFe"));
    r.XmlRetorno = QString::fromUtf8(resposta);
    ASSERT_TRUE(r.LerXml());
    EXPECT_TRUE(r.Falhas.isEmpty()) << r.Falhas.join(u'\n').toStdString();
    ASSERT_EQ(r.docZip.size(), 2u);

    const TprocEvento_DetEvento& cte = r.docZip[0].procEvento.detEvento;
    EXPECT_EQ(cte.descEvento, QStringLiteral("CT-e Autorizado"));
    EXPECT_EQ(cte.tpAutor, 5);
    EXPECT_EQ(cte.verAplic, QStringLiteral("SP-CTe"));
    EXPECT_EQ(cte.CTe.chCTe, kChaveCTe);
    EXPECT_EQ(cte.CTe.modal, TModal::mdAereo);
    EXPECT_EQ(cte.CTe.dhEmi, Em(2026, 3, 10, 8, 30, 0));
    EXPECT_EQ(cte.CTe.nProt, QStringLiteral("135260000000111"));
    EXPECT_EQ(cte.CTe.dhRecbto, Em(2026, 3, 10, 8, 30, 4));
    EXPECT_EQ(cte.Emit.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(cte.Emit.IE, QStringLiteral("111222333444"));
    EXPECT_EQ(cte.Emit.xNome, QStringLiteral("TRANSPORTADORA TESTE LTDA"));
    EXPECT_TRUE(cte.itensAverbados.empty());

    const TprocEvento_DetEvento& av = r.docZip[1].procEvento.detEvento;
    EXPECT_EQ(av.descEvento, QStringLiteral("Averbação para Exportação"));
    EXPECT_EQ(av.tpAutor, 6);
    EXPECT_TRUE(av.CTe.chCTe.isEmpty());
    ASSERT_EQ(av.itensAverbados.size(), 2u);
    const TitensAverbadosCollectionItem& a = av.itensAverbados[0];
    EXPECT_EQ(a.dhEmbarque, Em(2026, 3, 12, 7, 15, 0));
    EXPECT_EQ(a.dhAverbacao, Em(2026, 3, 13, 16, 40, 0));
    EXPECT_EQ(a.nDue, QStringLiteral("26BR0000012345"));
    EXPECT_EQ(a.nItem, 1);
    EXPECT_EQ(a.nItemDue, 10);
    EXPECT_DOUBLE_EQ(a.qItem, 125.5);
    EXPECT_EQ(a.motAlteracao, 1);
    const TitensAverbadosCollectionItem& b = av.itensAverbados[1];
    EXPECT_EQ(b.nItem, 2);
    EXPECT_DOUBLE_EQ(b.qItem, -3.25);
    EXPECT_EQ(b.motAlteracao, 2);
    EXPECT_EQ(r.NomeArquivo(r.docZip[1]),
              QStringLiteral("790700") + kChaveNFe + QStringLiteral("01-procEventoNFe.xml"));
}

// A second reading of the same reader starts every event's lists anew.
TEST(DistribuicaoCTe, NovaLeituraNaoAcumulaItens) {
    TRetDistDFeInt r(nullptr, QStringLiteral("NFe"));
    QByteArray averbacao = DetalheAverbacao();
    averbacao.replace(" xmlns=\"" + kNsNFe + "\"", "");
    r.XmlRetorno = QString::fromUtf8(
        Resposta(kNsNFe, "1.01",
                 {{"000000000000030", "procEventoNFe_v1.00.xsd", ProcEventoNFe("790700", averbacao)}}));
    ASSERT_TRUE(r.LerXml());
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip.size(), 1u);
    EXPECT_EQ(r.docZip[0].procEvento.detEvento.itensAverbados.size(), 2u);
}

// A document or event of an issuer whose CNPJ has letters is kept under its key with the letters; a
// text with letters anywhere else, or with anything a key does not hold, names no file.
TEST(DistribuicaoCTe, NomeDoArquivoGuardaAsLetrasDaChave) {
    const QString chave = QString::fromLatin1(chaves::Casos[1].chave);
    TRetDistDFeInt r(nullptr, QStringLiteral("CTe"));
    TdocZipCollectionItem doc;
    doc.XML = QStringLiteral("<cteProc/>");
    doc.schema = TSchemaDFe::schprocCTe;
    TdocZipCollectionItem ev;
    ev.XML = QStringLiteral("<procEventoCTe/>");
    ev.schema = TSchemaDFe::schprocEventoCTe;
    doc.resDFe.chDFe = chave;
    ev.procEvento.Id = QStringLiteral("ID110111") + chave + QStringLiteral("001");
    EXPECT_EQ(r.NomeArquivo(doc), chave + QStringLiteral("-cte.xml"));
    EXPECT_EQ(r.NomeArquivo(ev), QStringLiteral("110111") + chave + QStringLiteral("001-procEventoCTe.xml"));
    for (const QString& ruim :
         {chaves::LetraNoDigitoDoCnpj, chaves::LetraNoModelo, chave.left(41) + "../", chave.toLower()}) {
        SCOPED_TRACE(ruim.toStdString());
        doc.resDFe.chDFe = ruim;
        ev.procEvento.Id = QStringLiteral("ID110111") + ruim + QStringLiteral("001");
        EXPECT_TRUE(r.NomeArquivo(doc).isEmpty());
        EXPECT_TRUE(r.NomeArquivo(ev).isEmpty());
    }
    ev.procEvento.Id = QStringLiteral("ID11A111") + chave + QStringLiteral("001");
    EXPECT_TRUE(r.NomeArquivo(ev).isEmpty());
}

} // namespace
