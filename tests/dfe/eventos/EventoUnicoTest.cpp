// The event skeleton of the families that send one event per request, shown with a CT-e-shaped
// cancellation: the request, signed and checked against the official CT-e schemas by xmllint and
// xmlsec1; the authority's answer read; the stored procEventoCTe built and checked the same way.
#include "dfe/McDFeException.h"
#include "dfe/eventos/McDFeEventos.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

using namespace testsupport;
using dfe::eventos::TEventoUnico;
using dfe::eventos::TFamiliaEvento;

namespace {

// Takes a sample event class through its whole life: the request is generated, signed and written
// to disk for checking, then an answer is read and joined to the signed request in the stored
// document. The derived class gives only names, version and detail group, so the rest of each
// asserted text comes from the base. One access key, held by the fixture, feeds the request, the
// answer and the expected identifiers. Two shorter tests cover how many events a request admits
// and which answers are refused.
const QString kNsCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");

// A family made up for the test, in the CT-e's shape: its names, version 4.00, three-digit sequence.
class TCancelamentoTransporte : public TEventoUnico {
  public:
    QString nProt;
    QString xJust;

    // The fields are positional: request root, answer root, stored root, key tag, namespace,
    // sequence width. The final 3 is why sequence 1 ends the Id as "001".
    TFamiliaEvento Familia() const override {
        return {QStringLiteral("eventoCTe"),
                QStringLiteral("retEventoCTe"),
                QStringLiteral("procEventoCTe"),
                QStringLiteral("chCTe"),
                kNsCTe,
                3};
    }
    QString Versao() const override { return QStringLiteral("4.00"); }
    // Writes only the type's own group. The surrounding detEvento with its versaoEvento is
    // expected from the base, so opening it here too would nest it twice.
    void GerarDetalhe(dfe::xml::TMensagemXml& m) const override {
        m.Abrir("evCancCTe")
            .Elemento("descEvento", QStringLiteral("Cancelamento"))
            .Elemento("nProt", nProt)
            .Elemento("xJust", xJust)
            .Fechar();
    }
};

// The signed request is later placed inside procEventoCTe, and XML admits a declaration only at
// the very start of a document. The + 2 steps over the closing "?>" itself.
QString semDeclaracao(QString xml) {
    if (xml.startsWith(QStringLiteral("<?xml")))
        xml = xml.mid(xml.indexOf(QStringLiteral("?>")) + 2);
    return xml.trimmed();
}

QString schema(const QString& nome) {
    return schemasDir() + QStringLiteral("/cte/") + nome;
}

class EventoUnico : public ::testing::Test {
  protected:
    // The requests are expected to carry the offset -03:00, so this must be alive while they are
    // generated.
    FusoFixo fuso;
    // The 43 at the front returns as cOrgao in the request, although evento() sets no such field.
    const QString chave =
        MontarChaveAcesso(43, QStringLiteral("11222333000181"), 1, QDate(2026, 3, 10), 77, 1, 12345678, 57);
    // The sequence number is not set here, yet the expected Id ends in 001: the tests rely on its
    // default being 1.
    TCancelamentoTransporte evento() const {
        TCancelamentoTransporte e;
        e.Evento.tpAmb = TMcTipoAmbiente::taHomologacao;
        // Given with punctuation on purpose: the request must show the digits alone,
        // 11222333000181.
        e.Evento.CNPJCPF = QStringLiteral("11.222.333/0001-81");
        e.Evento.chDFe = chave;
        e.Evento.dhEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        e.Evento.tpEvento = QStringLiteral("110111");
        e.nProt = QStringLiteral("143260000000001");
        // Characters the message writer must escape once, and the layout's free text admits.
        e.xJust = QStringLiteral("Frete refeito & <cancelado> \"por erro\"");
        return e;
    }
    // Returns the path it wrote, so a call can stand directly as the argument of a schema check.
    QString arquivo(const QString& nome, const QString& texto) {
        const QString caminho = artifactsDir(QStringLiteral("events")) + u'/' + nome;
        writeFile(caminho, texto.toUtf8());
        return caminho;
    }
    // Only the status varies. The message text still speaks of a registered event when 573 is
    // passed, so tests must judge by cStat.
    QString resposta(int cStat) const {
        return QStringLiteral(
                   "<retEventoCTe xmlns=\"%1\" versao=\"4.00\"><infEvento><tpAmb>2</tpAmb>"
                   "<verAplic>RS20260310</verAplic><cOrgao>43</cOrgao><cStat>%2</cStat>"
                   "<xMotivo>Evento registrado e vinculado a CT-e</xMotivo><chCTe>%3</chCTe>"
                   "<tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento>"
                   "<dhRegEvento>2026-03-10T10:05:00-03:00</dhRegEvento><nProt>143260000000002</nProt>"
                   "</infEvento></retEventoCTe>")
            .arg(kNsCTe)
            .arg(cStat)
            .arg(chave);
    }
};

TEST_F(EventoUnico, PedidoRespostaEProcValidosNoSchemaDaFamilia) {
    const TCancelamentoTransporte e = evento();
    // "ID", the six-digit type, the access key and the sequence in three digits, in that order.
    const QString id = QStringLiteral("ID110111") + chave + QStringLiteral("001");
    EXPECT_EQ(e.Id(), id);

    const QString pedido = e.GerarXml();
    EXPECT_TRUE(
        pedido.startsWith(QStringLiteral("<eventoCTe xmlns=\"%1\" versao=\"4.00\"><infEvento Id=\"%2\">"
                                         "<cOrgao>43</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ>")
                              .arg(kNsCTe, id)))
        << pedido.toStdString();
    EXPECT_TRUE(pedido.contains(QStringLiteral("<dhEvento>2026-03-10T10:00:00-03:00</dhEvento>")));
    EXPECT_TRUE(pedido.contains(QStringLiteral("<detEvento versaoEvento=\"4.00\"><evCancCTe>")));
    EXPECT_TRUE(
        pedido.contains(QStringLiteral("<xJust>Frete refeito &amp; &lt;cancelado&gt; \"por erro\"</xJust>")));

    auto ssl = FacadeTeste();
    const QString assinado = semDeclaracao(QString::fromUtf8(
        ssl->Assinar(pedido.toUtf8(), QStringLiteral("eventoCTe"), QStringLiteral("infEvento"))));
    // Dropping the first two characters removes the "ID" prefix, so the file names begin with
    // 110111 and the key.
    const QString base = QStringLiteral("%1-cte-unico").arg(id.mid(2));
    const QString arqPedido = arquivo(base + QStringLiteral("-ped-eve.xml"), assinado);
    EXPECT_TRUE(SchemaConfere(arqPedido, schema(QStringLiteral("eventoCTe_v4.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(arqPedido, {QStringLiteral("infEvento")}, kNsCTe));

    // The detail group alone, in the family's namespace, against the event type's own schema; the
    // free text reads back as it was given.
    TMcXmlDocument doc;
    doc.LoadFromXml(assinado);
    const TMcXmlNode* grupo =
        dfe::xml::Filho(dfe::xml::Filho(dfe::xml::Filho(doc.Root(), "infEvento"), "detEvento"), "evCancCTe");
    // Fatal on purpose, because the pointer is dereferenced a few lines below.
    ASSERT_NE(grupo, nullptr);
    // Parsing undoes the escaping: a text escaped twice would read back with a literal "&amp;" and
    // fail here.
    EXPECT_EQ(dfe::xml::Texto(grupo, "xJust"), e.xJust);
    // Cut out, the group keeps the namespace it inherited.
    const QString detalhe = grupo->OuterXml();
    EXPECT_TRUE(detalhe.startsWith(QStringLiteral("<evCancCTe xmlns=\"") + kNsCTe + u'"'))
        << detalhe.toStdString();
    EXPECT_TRUE(SchemaConfere(arquivo(base + QStringLiteral("-det.xml"), detalhe),
                              schema(QStringLiteral("evCancCTe_v4.00.xsd"))));

    const QString retorno = resposta(135);
    EXPECT_TRUE(SchemaConfere(arquivo(base + QStringLiteral("-eve.xml"), retorno),
                              schema(QStringLiteral("retEventoCTe_v4.00.xsd"))));
    const dfe::eventos::TRetornoEvento r = e.LerRetorno(retorno);
    EXPECT_EQ(r.cStat, 135);
    EXPECT_TRUE(dfe::eventos::EventoRegistrado(r.cStat));
    EXPECT_EQ(r.chDFe, chave);
    EXPECT_EQ(r.tpAmb, QStringLiteral("2"));
    EXPECT_EQ(r.cOrgao, 43);
    EXPECT_EQ(r.tpEvento, QStringLiteral("110111"));
    EXPECT_EQ(r.xEvento, QStringLiteral("Cancelamento"));
    EXPECT_EQ(r.nSeqEvento, 1);
    EXPECT_EQ(r.nProt, QStringLiteral("143260000000002"));
    EXPECT_NE(r.dhRegEvento, 0);

    // Takes the signed text without its declaration and the answer's XML as LerRetorno kept it in
    // the result.
    const QString proc = e.MontarProc(assinado, r.XML);
    // The namespace is now declared on the outer root and eventoCTe no longer repeats it; it still
    // inherits the same one.
    EXPECT_TRUE(proc.startsWith(QStringLiteral("<procEventoCTe versao=\"4.00\" xmlns=\"%1\"><eventoCTe "
                                               "versao=\"4.00\"><infEvento Id=\"%2\">")
                                    .arg(kNsCTe, id)))
        << proc.toStdString();
    EXPECT_TRUE(proc.endsWith(QStringLiteral("</infEvento></retEventoCTe></procEventoCTe>")));
    const QString arqProc = arquivo(id.mid(2) + QStringLiteral("-procEventoCTe.xml"), proc);
    EXPECT_TRUE(SchemaConfere(arqProc, schema(QStringLiteral("procEventoCTe_v4.00.xsd"))));
    // The signature is checked again because the wrapping changed the text around infEvento. It
    // must still match, as the canonical form of infEvento includes the inherited namespace.
    EXPECT_TRUE(AssinaturaConfere(arqProc, {QStringLiteral("infEvento")}, kNsCTe));
}

TEST_F(EventoUnico, UmEventoPorPedido) {
    EXPECT_NO_THROW(TEventoUnico::ConferirQuantidade(1));
    // None and too many give different messages: 0 has a fixed text, while 2 and 20 must also
    // quote the count received.
    for (int n : {0, 2, 20}) {
        const QString m = falha([&] { TEventoUnico::ConferirQuantidade(n); });
        EXPECT_TRUE(n == 0
                        ? m == QStringLiteral("Nenhum Evento adicionado ao Lote")
                        : m.contains(QStringLiteral("um evento por envio")) && m.contains(QString::number(n)))
            << m.toStdString();
    }
}

TEST_F(EventoUnico, RespostaDeOutroServicoRecusada) {
    const TCancelamentoTransporte e = evento();
    // Well formed and with a success status, so a reader that looked at cStat without checking the
    // root would accept it.
    EXPECT_THROW(
        e.LerRetorno(QStringLiteral("<retEvento><infEvento><cStat>135</cStat></infEvento></retEvento>")),
        EMcDFeException);
    EXPECT_THROW(e.LerRetorno(QStringLiteral("<retEventoCTe><infEvento>")), EMcException);
    // A rejection is not an exception. It is read like any other answer, and the caller has to ask
    // EventoRegistrado, which is false for 573.
    const dfe::eventos::TRetornoEvento r = e.LerRetorno(resposta(573));
    EXPECT_EQ(r.cStat, 573);
    EXPECT_FALSE(dfe::eventos::EventoRegistrado(r.cStat));
}

} // namespace
