// The NF-e event model, the envEvento writer and the event return reader: every event kind written,
// signed, checked by the official schemas (envelope and the event's own detail), xmllint and xmlsec1,
// kept under test-artifacts/events/, then read back and written again to the same infEvento.
#include "tests/nfe/services/eventos/CatalogoEventos.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include "dfe/conversao/mcnConversao.h"
#include "nfe/services/eventos/McNFeRetEnvEvento.h"

#include <QRegularExpression>

#include <functional>

using namespace nfe;
using namespace eventos;
using namespace nfe;
using E = TMcTipoEvento;

namespace {

// ---- model ----

TEST(EventoModelo, OrgaoDescricaoECodigo) {
    TInfEvento ev;
    ev.chNFe = Chave(41);
    EXPECT_EQ(ev.ObterCOrgao(), 41);
    ev.cOrgao = 91;
    EXPECT_EQ(ev.ObterCOrgao(), 91);
    TInfEvento vazio;
    EXPECT_EQ(vazio.ObterCOrgao(), 0);
    vazio.chNFe = QStringLiteral("X1");
    EXPECT_EQ(vazio.ObterCOrgao(), 0);

    const struct {
        E tipo;
        const char* desc;
        const char* codigo;
    } casos[] = {
        {E::teMDFeCancelado2, "MDF-e Cancelado", "310611"},
        {E::teGTV, "", "110170"},
        {E::teCancSubst, "Cancelamento por substituicao", "110112"},
        {E::teEncerramento, "Encerramento", "110112"},
        {E::teNaoMapeado, "", "-99999"},
        {E::teCancConcFinanceira, "Cancelamento Conciliação Financeira", "110751"},
    };
    for (const auto& c : casos) {
        ev.tpEvento = c.tipo;
        EXPECT_EQ(ev.ObterDescEvento(), QString::fromUtf8(c.desc));
        EXPECT_EQ(ev.ObterTipoEventoTexto(), QString::fromLatin1(c.codigo));
    }
}

TEST(EventoModelo, CondicaoDeUsoDaCartaDeCorrecao) {
    TDetEvento d;
    EXPECT_TRUE(d.xCondUso().isEmpty());
    d.SetxCondUso({});
    EXPECT_EQ(d.xCondUso().size(), 525);
    EXPECT_TRUE(d.xCondUso().startsWith(QStringLiteral("A Carta de Correcao e disciplinada")));
    EXPECT_TRUE(d.xCondUso().endsWith(QStringLiteral("III - a data de emissao ou de saida.")));
    d.SetxCondUso(QStringLiteral("outro texto"));
    EXPECT_EQ(d.xCondUso(), QStringLiteral("outro texto"));
}

// ---- writer rules ----

TInfEvento& Cancelamento(TEventoNFe& lote, const QString& chave, int seq = 1) {
    TInfEvento& ev = lote.Evento.New()->infEvento;
    ev.chNFe = chave;
    ev.CNPJ = QStringLiteral("11222333000181");
    ev.tpAmb = TMcTipoAmbiente::taHomologacao;
    ev.dhEvento = dh(2026, 3, 10, 10, 0, 0);
    ev.tpEvento = E::teCancelamento;
    ev.nSeqEvento = seq;
    ev.detEvento.nProt = QStringLiteral("135260000000001");
    ev.detEvento.xJust = QStringLiteral("Nota emitida com valores errados");
    return ev;
}

TEST(EventoEscrita, IdDoEventoEAlertas) {
    FusoFixo fuso;
    const QString k = Chave();
    const struct {
        QString chave;
        int seq;
        QString id;
        bool alertaId;
    } casos[] = {
        {k, 1, "ID110111" + k + "01", false},
        {k, 7, "ID110111" + k + "07", false},
        {k, 100, "ID110111" + k + "100", false},
        {QString(), 1, "ID11011101", true},
    };
    for (const auto& c : casos) {
        TEventoNFe lote;
        lote.Versao = QStringLiteral("1.00");
        Cancelamento(lote, c.chave, c.seq);
        ASSERT_TRUE(lote.GerarXml());
        EXPECT_EQ(lote.Evento.Items(0)->infEvento.Id, c.id);
        EXPECT_EQ(lote.ListaDeAlertas.join(u'|').contains(QStringLiteral("ID de Evento inválido")),
                  c.alertaId)
            << lote.ListaDeAlertas.join(u'|').toStdString();
        EXPECT_TRUE(lote.Xml.contains(QStringLiteral("Id=\"") + c.id + u'"'));
        EXPECT_FALSE(lote.Xml.contains(u'\n'));
    }
}

TEST(EventoEscrita, LimiteDeVinteEventos) {
    FusoFixo fuso;
    for (int n : {20, 21}) {
        TEventoNFe lote;
        lote.Versao = QStringLiteral("1.00");
        for (int i = 0; i < n; ++i)
            Cancelamento(lote, Chave(35, 55, 1, QStringLiteral("11222333000181"), 100 + i));
        ASSERT_TRUE(lote.GerarXml());
        EXPECT_EQ(lote.Xml.count(QStringLiteral("<evento ")), n);
        const bool alerta = lote.ListaDeAlertas.join(u'|').contains(
            QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 20"));
        EXPECT_EQ(alerta, n > 20);
    }
}

TEST(EventoEscrita, AutorPessoaFisicaPelaSerie) {
    FusoFixo fuso;
    const QString cpf = QStringLiteral("12345678909");
    const QString chaveCPF = Chave(35, 55, 920, "000" + cpf);
    const struct {
        E tipo;
        QString cnpj;
        QString esperado;
    } casos[] = {
        {E::teCancelamento, "000" + cpf, "<CPF>" + cpf + "</CPF>"},
        {E::teManifDestCiencia, "000" + cpf, "<CNPJ>000" + cpf + "</CNPJ>"},
        {E::teCancelamento, QString(), "<CPF>" + cpf + "</CPF>"},
        // Only 14 characters are a CNPJ, letters kept.
        {E::teCancelamento, "1A2B3C4D00018", "<CPF>1A2B3C4D00018</CPF>"},
        {E::teCancelamento, "112223330001", "<CPF>112223330001</CPF>"},
    };
    for (const auto& c : casos) {
        TEventoNFe lote;
        lote.Versao = QStringLiteral("1.00");
        TInfEvento& ev = Cancelamento(lote, chaveCPF);
        ev.tpEvento = c.tipo;
        ev.CNPJ = c.cnpj;
        lote.GerarXml();
        EXPECT_TRUE(lote.Xml.contains(c.esperado)) << lote.Xml.toStdString();
    }
}

TEST(EventoEscrita, OrgaoNacionalComFusoDoDF) {
    FusoFixo fuso(TTimeZoneModoDeduzir::tzPCN);
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    TInfEvento& ev = Cancelamento(lote, Chave(41));
    ev.tpEvento = E::teManifDestCiencia;
    ev.cOrgao = 91;
    lote.GerarXml();
    EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<cOrgao>91</cOrgao>")));
    EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<dhEvento>") +
                                  DateTimeWithTimeZone(ev.dhEvento, QStringLiteral("DF")) +
                                  QStringLiteral("</dhEvento>")));
}

TEST(EventoEscrita, EPECDaNFCeSemDestinatario) {
    FusoFixo fuso;
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    TInfEvento& ev = Cancelamento(lote, Chave(35, 65));
    ev.tpEvento = E::teEPECNFe;
    ev.detEvento.vNF = Currency::fromDouble(10);
    lote.GerarXml();
    EXPECT_FALSE(lote.Xml.contains(QStringLiteral("<dest>")));
    EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<vNF>10.00</vNF><vICMS>0.00</vICMS></detEvento>")));
}

// The EPEC's recipient with an alphanumeric CNPJ keeps its letters (not a CPF of its digits).
TEST(EventoEscrita, EPECDestinatarioComCnpjAlfanumerico) {
    FusoFixo fuso;
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    TInfEvento& ev = Cancelamento(lote, Chave(35, 55));
    ev.tpEvento = E::teEPECNFe;
    ev.detEvento.dest.UF = QStringLiteral("SP");
    ev.detEvento.dest.CNPJCPF = QStringLiteral("12.ABC.345/01DE-35");
    lote.GerarXml();
    EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<UF>SP</UF><CNPJ>12ABC34501DE35</CNPJ>")))
        << lote.Xml.toStdString();
    EXPECT_FALSE(lote.ListaDeAlertas.join(u'|').contains(QStringLiteral("Conteúdo inválido")))
        << lote.ListaDeAlertas.join(u'|').toStdString();
}

TEST(EventoEscrita, TipoSemDetalheTerminaEmVerEvento) {
    FusoFixo fuso;
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    Cancelamento(lote, Chave()).tpEvento = E::teRegistroPassagem;
    lote.GerarXml();
    EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<verEvento>1.00</verEvento></infEvento></evento>")));
}

// ---- every event kind: signed, valid, verified, read back ----

QString SchemaDetalhe(const TInfEvento& ev, int modelo) {
    QString nome = QStringLiteral("e") + ev.ObterTipoEventoTexto();
    if (ev.tpEvento == E::teEPECNFe)
        nome += modelo == 65 ? QStringLiteral("NFCe") : QStringLiteral("NFe");
    return Schema(nome + QStringLiteral("_v1.00.xsd"));
}

class EventoCatalogo : public ::testing::TestWithParam<CasoEvento> {
  protected:
    FusoFixo fuso;
};

TEST_P(EventoCatalogo, AssinadoValidoERelidoIgual) {
    const CasoEvento& c = GetParam();
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    lote.idLote = 1;
    TInfEvento& ev = lote.Evento.New()->infEvento;
    ev.chNFe = Chave(35, c.modelo);
    ev.CNPJ = QStringLiteral("11222333000181");
    ev.tpAmb = TMcTipoAmbiente::taHomologacao;
    ev.dhEvento = dh(2026, 3, 10, 10, 0, 0);
    ev.tpEvento = c.tipo;
    ev.nSeqEvento = 1;
    c.preencher(ev);
    ASSERT_TRUE(lote.GerarXml());
    // Descriptions longer than the layout's 60 characters are written whole, with their size alert.
    QStringList alertas = lote.ListaDeAlertas;
    alertas.removeIf([](const QString& a) { return a.contains(QStringLiteral("ID:P19/descEvento()")); });
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join(u'\n').toStdString();
    for (const char* f : c.presentes)
        EXPECT_TRUE(lote.Xml.contains(QString::fromUtf8(f))) << f << "\n" << lote.Xml.toStdString();
    for (const char* f : c.ausentes)
        EXPECT_FALSE(lote.Xml.contains(QString::fromUtf8(f))) << f;

    auto ssl = testsupport::FacadeTeste();
    const QByteArray assinado = AssinarLote(*ssl, lote.Xml);
    QString erro;
    const QString envelope = Schema(QString::fromLatin1(c.envelope));
    EXPECT_TRUE(ssl->Validar(assinado, envelope, erro)) << erro.toStdString() << "\n"
                                                        << assinado.toStdString();
    const QString detalhe = SchemaDetalhe(ev, c.modelo);
    const QByteArray det = DetalheIsolado(lote.Xml);
    EXPECT_TRUE(ssl->Validar(det, detalhe, erro)) << erro.toStdString() << "\n" << det.toStdString();

    const QString pasta = testsupport::artifactsDir(QStringLiteral("events"));
    const QString base = pasta + u'/' + ev.Id + u'-' + QString::fromLatin1(c.nome);
    testsupport::writeFile(base + QStringLiteral("-envEvento.xml"), assinado);
    ConferirArquivo(base + QStringLiteral("-envEvento.xml"), envelope, true);
    const QString evento = Grupo(QString::fromUtf8(assinado), QStringLiteral("evento"));
    // The detail alone is checked by its own schema, but is not a document the program sends or keeps:
    // it stays out of test-artifacts/events/.
    testsupport::TempDir temporaria;
    const QString arquivoDetalhe = temporaria.file(QStringLiteral("detEvento.xml"));
    testsupport::writeFile(arquivoDetalhe, det);
    ConferirArquivo(arquivoDetalhe, detalhe, false);

    // The stored event read back and written again is the same event.
    TEventoNFe relido;
    relido.Versao = QStringLiteral("1.00");
    ASSERT_TRUE(relido.LerXMLDeString(evento));
    EXPECT_EQ(relido.Evento.Items(0)->signature.URI, QStringLiteral("#") + ev.Id);
    relido.Evento.Items(0)->signature = TSignature();
    ASSERT_TRUE(relido.GerarXml());
    EXPECT_EQ(Grupo(relido.Xml, QStringLiteral("infEvento")), Grupo(lote.Xml, QStringLiteral("infEvento")));
}

INSTANTIATE_TEST_SUITE_P(Tipos, EventoCatalogo, ::testing::ValuesIn(Casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the return reader ----

const QString kRet =
    QStringLiteral("<retEnvEvento versao=\"1.00\" "
                   "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>7</idLote><tpAmb>2</tpAmb>"
                   "<verAplic>SP_EVENTOS</verAplic><cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de "
                   "evento processado</xMotivo>"
                   "%1</retEnvEvento>");

QString RetEvento(const QString& chave, int cStat, const QString& extra = {}) {
    return QStringLiteral("<retEvento versao=\"1.00\"><infEvento Id=\"ID135260000000001\"><tpAmb>2</tpAmb>"
                          "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>%1</cStat><xMotivo>ok</xMotivo>"
                          "<chNFe>%2</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento>"
                          "<nSeqEvento>1</nSeqEvento>%3<dhRegEvento>2026-03-10T10:00:05-03:00</dhRegEvento>"
                          "<nProt>135260000000001</nProt></infEvento></retEvento>")
        .arg(cStat)
        .arg(chave, extra);
}

TEST(EventoRetorno, LoteComDuasRespostasEPendencias) {
    const QString k1 = Chave(), k2 = Chave(35, 55, 1, QStringLiteral("11222333000181"), 9);
    TRetEventoNFe r;
    r.XmlRetorno =
        kRet.arg(RetEvento(k1, 135, QStringLiteral("<CNPJDest></CNPJDest><CPFDest>12345678909</CPFDest>")) +
                 RetEvento(k2, 573,
                           QStringLiteral(
                               "<chNFePend>%1</chNFePend><chNFePend>%2</chNFePend><chNFePend>%1</chNFePend>")
                               .arg(k1, k2)));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.idLote, 7);
    ASSERT_EQ(r.retEvento.Count(), 2);
    const TRetInfEvento& a = r.retEvento.Items(0)->RetInfEvento;
    const TRetInfEvento& b = r.retEvento.Items(1)->RetInfEvento;
    EXPECT_EQ(a.chNFe, k1);
    EXPECT_EQ(a.CNPJDest, QStringLiteral("12345678909"));
    EXPECT_EQ(a.tpEvento, E::teCancelamento);
    EXPECT_EQ(a.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_EQ(a.dhRegEvento, dh(2026, 3, 10, 10, 0, 5));
    EXPECT_TRUE(a.XML.startsWith(QStringLiteral("<infEvento")));
    EXPECT_EQ(b.cStat, 573);
    ASSERT_EQ(b.chNFePend.Count(), 3);
    EXPECT_EQ(b.chNFePend.Items(1)->chNFePend, k2);
    EXPECT_TRUE(r.infEvento.chNFe.isEmpty());
}

TEST(EventoRetorno, ProcEventoEventoNuEEnvelopeNFeDFe) {
    FusoFixo fuso;
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    Cancelamento(lote, Chave());
    lote.GerarXml();
    auto ssl = testsupport::FacadeTeste();
    const QString evento = Grupo(QString::fromUtf8(AssinarLote(*ssl, lote.Xml)), QStringLiteral("evento"));
    const QString proc = QStringLiteral("<procEventoNFe versao=\"1.00\" xmlns=\"%1\">%2%3</procEventoNFe>")
                             .arg(kNs, evento, RetEvento(Chave(), 135));

    TRetEventoNFe p;
    p.XmlRetorno = proc;
    ASSERT_TRUE(p.LerXml());
    EXPECT_EQ(p.infEvento.tpEvento, E::teCancelamento);
    EXPECT_EQ(p.infEvento.detEvento.nProt, kProt);
    EXPECT_EQ(p.retEvento.Count(), 1);

    TRetEventoNFe nu;
    nu.XmlRetorno = evento;
    ASSERT_TRUE(nu.LerXml());

    // Every form keeps the signature's values, as the note's reader does: the stored event, the bare
    // one, the distributed one, and a stored event written with prefixes.
    const auto valor = [&](const char* tag) {
        return QRegularExpression(QStringLiteral("<%1>([^<]+)<").arg(QLatin1String(tag)))
            .match(evento)
            .captured(1);
    };
    QString prefixado = proc;
    prefixado.replace(QRegularExpression(QStringLiteral("<(/?)(?!\\?)")), QStringLiteral("<\\1e:"))
        .replace(QStringLiteral("xmlns="), QStringLiteral("xmlns:e="));
    TRetEventoNFe pre;
    pre.XmlRetorno = prefixado;
    ASSERT_TRUE(pre.LerXml()) << prefixado.toStdString();
    EXPECT_EQ(pre.infEvento.detEvento.nProt, kProt);
    for (const TRetEventoNFe* r : {&p, &nu, &pre}) {
        EXPECT_EQ(r->signature.URI, QStringLiteral("#") + lote.Evento.Items(0)->infEvento.Id);
        EXPECT_EQ(r->signature.DigestValue, valor("DigestValue"));
        EXPECT_EQ(r->signature.SignatureValue, valor("SignatureValue"));
        EXPECT_EQ(r->signature.X509Certificate, valor("X509Certificate"));
        EXPECT_FALSE(r->signature.X509Certificate.isEmpty());
    }

    // A distributed event: the inner procEventoNFe holds the event and its answer.
    TRetEventoNFe dfe;
    dfe.XmlRetorno = QStringLiteral("<NFeDFe><procEventoNFe>%1</procEventoNFe></NFeDFe>").arg(proc);
    ASSERT_TRUE(dfe.LerXml());
    EXPECT_EQ(dfe.signature.DigestValue, valor("DigestValue"));
    EXPECT_EQ(dfe.infEvento.chNFe, Chave());
    ASSERT_EQ(dfe.retEvento.Count(), 1);
    EXPECT_EQ(dfe.retEvento.Items(0)->RetInfEvento.cStat, 135);
    EXPECT_EQ(dfe.versao, QStringLiteral("1.00"));

    // An evento without its infEvento reads as an empty event: its signature and answers still come.
    QString semInf = evento;
    semInf.remove(QRegularExpression(QStringLiteral("<infEvento.*</infEvento>"),
                                     QRegularExpression::DotMatchesEverythingOption));
    ASSERT_FALSE(semInf.contains(QStringLiteral("infEvento")));
    const QString procSemInf =
        QStringLiteral("<procEventoNFe versao=\"1.00\" xmlns=\"%1\">%2%3</procEventoNFe>")
            .arg(kNs, semInf, RetEvento(Chave(), 135));
    const struct {
        QString texto;
        int respostas;
    } semEvento[] = {
        {semInf, 0},
        {procSemInf, 1},
        {QStringLiteral("<NFeDFe><procEventoNFe>%1</procEventoNFe></NFeDFe>").arg(procSemInf), 1}};
    for (const auto& c : semEvento) {
        TRetEventoNFe r;
        r.XmlRetorno = c.texto;
        ASSERT_TRUE(r.LerXml()) << c.texto.toStdString();
        EXPECT_EQ(r.signature.DigestValue, valor("DigestValue"));
        EXPECT_EQ(r.signature.X509Certificate, valor("X509Certificate"));
        EXPECT_TRUE(r.infEvento.chNFe.isEmpty());
        EXPECT_EQ(r.infEvento.nSeqEvento, 0);
        EXPECT_EQ(r.infEvento.detEvento.xCondUso().size(), 525);
        EXPECT_EQ(r.retEvento.Count(), c.respostas);
    }
}

// Everything the request writes comes back: a second authorised party, the substitute note's key.
TEST(EventoRetorno, CamposDoPedidoVoltamTodos) {
    FusoFixo fuso;
    TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    TInfEvento& ev = Cancelamento(lote, Chave());
    ev.tpEvento = E::teAtorInteressadoNFe;
    ev.detEvento.autXML.New()->CNPJCPF = QStringLiteral("11444777000161");
    ev.detEvento.autXML.New()->CNPJCPF = QStringLiteral("12345678909");
    lote.GerarXml();
    TEventoNFe relido;
    relido.LerXMLDeString(Grupo(lote.Xml, QStringLiteral("evento")));
    const detevento::TautXMLCollection& aut = relido.Evento.Items(0)->infEvento.detEvento.autXML;
    ASSERT_EQ(aut.Count(), 2);
    EXPECT_EQ(aut.Items(1)->CNPJCPF, QStringLiteral("12345678909"));
}

TEST(EventoRetorno, FalhasDeLeitura) {
    TRetEventoNFe vazio;
    EXPECT_FALSE(vazio.LerXml());
    EXPECT_EQ(vazio.retEvento.Count(), 0);

    TRetEventoNFe semAceite;
    semAceite.XmlRetorno =
        QStringLiteral(
            "<evento xmlns=\"%1\" versao=\"1.00\"><infEvento Id=\"X\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb>"
            "<chNFe>%2</chNFe><tpEvento>212110</tpEvento><nSeqEvento>1</nSeqEvento><detEvento "
            "versao=\"1.00\">"
            "<descEvento>x</descEvento><gCredPres nItem=\"5\"/></detEvento></infEvento></evento>")
            .arg(kNs, Chave());
    EXPECT_FALSE(semAceite.LerXml());
    EXPECT_EQ(semAceite.infEvento.tpEvento, E::teManifPedTransfCredIBSSucessao);
    EXPECT_EQ(semAceite.infEvento.cOrgao, 91);

    TRetEventoNFe credito;
    credito.XmlRetorno =
        QStringLiteral(
            "<evento xmlns=\"%1\" versao=\"1.00\"><infEvento "
            "Id=\"X\"><tpAmb>2</tpAmb><tpEvento>211110</tpEvento>"
            "<detEvento versao=\"1.00\"><gCredPres nItem=\"5\"><vBC>1.00</vBC><gIBS><cCredPres>01</cCredPres>"
            "</gIBS></gCredPres><gCredPres "
            "nItem=\"9\"><vBC>2.00</vBC></gCredPres></detEvento></infEvento></evento>")
            .arg(kNs);
    ASSERT_TRUE(credito.LerXml());
    const auto& g = credito.infEvento.detEvento.gCredPres;
    ASSERT_EQ(g.Count(), 2);
    EXPECT_EQ(g.Items(0)->nItem, 1);
    EXPECT_EQ(g.Items(1)->nItem, 2);
    EXPECT_EQ(g.Items(0)->gIBS.cCredPres, TcCredPres::cp01);
    EXPECT_EQ(credito.infEvento.detEvento.xCondUso().size(), 525);

    TEventoNFe lote;
    EXPECT_FALSE(lote.LerXMLDeString(QStringLiteral("isto não é XML")));
    ASSERT_EQ(lote.Evento.Count(), 1);
    EXPECT_EQ(lote.Evento.Items(0)->XML, QStringLiteral("isto não é XML"));
}

} // namespace
