// The answers of the CT-e event and situation services read into objects: several answers in one
// retEventoCTe, stored events of each family of group, and retConsSitCTe with its protocol, its
// cancellation group and the events registered for the CT-e.
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "cte/services/eventos/McCTeRetConsSit.h"
#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace cte;
using E = TMcTipoEvento;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/cte");

QString schema(const QString& nome) {
    return schemasDir() + QStringLiteral("/cte/") + nome;
}

class RetornosCTe : public ::testing::Test {
  protected:
    FusoFixo fuso;
    const QString chave =
        MontarChaveAcesso(43, QStringLiteral("11222333000181"), 1, QDate(2026, 3, 10), 78, 1, 23456789, 57);

    QString resposta(int cStat, const QString& xMotivo, const QString& nProt, int nSeq = 1) const {
        return QStringLiteral("<infEvento><tpAmb>2</tpAmb><verAplic>RS20260310</verAplic><cOrgao>43</cOrgao>"
                              "<cStat>%1</cStat><xMotivo>%2</xMotivo><chCTe>%3</chCTe><tpEvento>110111"
                              "</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>%4</nSeqEvento>"
                              "<dhRegEvento>2026-03-10T10:05:00-03:00</dhRegEvento><nProt>%5</nProt>"
                              "</infEvento>")
            .arg(cStat)
            .arg(xMotivo, chave)
            .arg(nSeq)
            .arg(nProt);
    }

    // A signed cancellation with its answer, as the authority hands it out.
    QString procCancelamento(int nSeq) const {
        TEventoCTe lote;
        lote.Versao = QStringLiteral("4.00");
        TInfEvento& ev = lote.Evento.New()->InfEvento;
        ev.tpAmb = TMcTipoAmbiente::taHomologacao;
        ev.chCTe = chave;
        ev.dhEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        ev.tpEvento = E::teCancelamento;
        ev.nSeqEvento = nSeq;
        ev.detEvento.nProt = QStringLiteral("143260000000001");
        ev.detEvento.xJust = QStringLiteral("Frete cancelado a pedido do cliente");
        lote.GerarXml();
        const QString assinado = AssinarEvento(lote.XML, QStringLiteral("eventoCTe"));
        return MontarProcEventoCTe(lote.Versao, assinado,
                                   resposta(135, QStringLiteral("Evento registrado"),
                                            QStringLiteral("14326000000001") + QString::number(nSeq), nSeq));
    }
};

TEST_F(RetornosCTe, DuasRespostasNoMesmoRetorno) {
    TRetEventoCTe r;
    r.XML = QStringLiteral("<retEventoCTe xmlns=\"%1\" versao=\"4.00\">").arg(kNs) +
            resposta(135, QStringLiteral("Evento registrado"), QStringLiteral("143260000000002")) +
            resposta(573, QStringLiteral("Duplicidade de evento"), QString()) +
            QStringLiteral("</retEventoCTe>");
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.retEvento.Count(), 2);
    EXPECT_EQ(r.retEvento.Items(0)->RetInfEvento.cStat, 135);
    EXPECT_EQ(r.retEvento.Items(0)->RetInfEvento.nProt, QStringLiteral("143260000000002"));
    EXPECT_EQ(r.retEvento.Items(0)->RetInfEvento.tpEvento, E::teCancelamento);
    EXPECT_EQ(r.retEvento.Items(0)->RetInfEvento.chCTe, chave);
    // Cut out of the answer, each keeps the namespace it inherited.
    EXPECT_TRUE(r.retEvento.Items(0)->RetInfEvento.XML.startsWith(
        QStringLiteral("<infEvento xmlns=\"%1\">").arg(kNs)));
    EXPECT_EQ(r.cStat, 573);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Duplicidade de evento"));
    EXPECT_EQ(r.tpAmb, TMcTipoAmbiente::taHomologacao);
    // The answer's root gives its answers, not a version (only a stored procEventoCTe names one).
    EXPECT_TRUE(r.versao.isEmpty()) << r.versao.toStdString();

    // One answer alone is what the service sends: it is schema-valid as written here.
    const QString um = QStringLiteral("<retEventoCTe xmlns=\"%1\" versao=\"4.00\">").arg(kNs) +
                       resposta(135, QStringLiteral("Evento registrado"), QStringLiteral("143260000000002")) +
                       QStringLiteral("</retEventoCTe>");
    EXPECT_TRUE(SchemaConfere(ArtefatoDeEvento(QStringLiteral("retEventoCTe-135.xml"), um),
                              schema(QStringLiteral("retEventoCTe_v4.00.xsd"))));
}

TEST_F(RetornosCTe, TextosQueNaoSaoEvento) {
    struct {
        QString xml;
        bool resultado;
    } const tabela[] = {
        {QString(), false},
        {QStringLiteral("<retEventoCTe><infEvento>"), false},
        {QStringLiteral("<retConsStatServCTe versao=\"4.00\"><cStat>107</cStat></retConsStatServCTe>"), true},
        {QStringLiteral("<procEventoCTe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"
                        "<retEventoCTe/></procEventoCTe>"),
         false},
        // Without the family's namespace no element is the CT-e's: a processed event without its event.
        {QStringLiteral("<procEventoCTe versao=\"4.00\"><retEventoCTe/></procEventoCTe>"), false},
    };
    for (const auto& t : tabela) {
        TRetEventoCTe r;
        r.XML = t.xml;
        EXPECT_EQ(r.LerXml(), t.resultado) << t.xml.toStdString();
        EXPECT_EQ(r.retEvento.Count(), 0);
        EXPECT_EQ(r.cStat, 0);
        EXPECT_TRUE(r.InfEvento.chCTe.isEmpty());
    }
}

TEST_F(RetornosCTe, InsucessoArmazenadoLeSeuGrupo) {
    TEventoCTe lote;
    lote.Versao = QStringLiteral("4.00");
    TInfEvento& ev = lote.Evento.New()->InfEvento;
    ev.chCTe = chave;
    ev.tpEvento = E::teInsucessoEntregaCTe;
    ev.nSeqEvento = 1;
    ev.dhEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 11), QTime(16, 0)));
    ev.detEvento.nProt = QStringLiteral("143260000000001");
    ev.detEvento.dhTentativaEntrega = ev.dhEvento;
    ev.detEvento.nTentativa = 3;
    ev.detEvento.tpMotivo = TtpMotivo::tmRecusa;
    ev.detEvento.hashTentativaEntrega = QStringLiteral("qUJ8D4hy9U2J5lwzUQ0WMtS0m1A=");
    ev.detEvento.infEntrega.New()->chNFe = QStringLiteral("43260311222333000181550010000000771123456780");
    lote.GerarXml();

    TRetEventoCTe r;
    r.XML = lote.XML;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.InfEvento.tpEvento, E::teInsucessoEntregaCTe);
    EXPECT_EQ(r.InfEvento.detEvento.descEvento, QStringLiteral("Insucesso na Entrega do CT-e"));
    EXPECT_EQ(r.InfEvento.detEvento.nTentativa, 3);
    EXPECT_EQ(r.InfEvento.detEvento.tpMotivo, TtpMotivo::tmRecusa);
    EXPECT_DOUBLE_EQ(r.InfEvento.detEvento.dhTentativaEntrega, ev.dhEvento);
    EXPECT_EQ(r.InfEvento.detEvento.infEntrega.Count(), 1);
    EXPECT_EQ(r.InfEvento.nSeqEvento, 1);

    // Read twice into the same object, the lists add up.
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.InfEvento.detEvento.infEntrega.Count(), 2);
}

QString situacao(int cStat, const QString& corpo) {
    return QStringLiteral("<retConsSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                          "<tpAmb>2</tpAmb><verAplic>RS20260310</verAplic><cStat>%1</cStat>"
                          "<xMotivo>Consulta</xMotivo><cUF>43</cUF>%2</retConsSitCTe>")
        .arg(cStat)
        .arg(corpo);
}

QString protocolo(const QString& chave, const QString& tpAmb = QStringLiteral("2")) {
    return QStringLiteral(
               "<protCTe versao=\"4.00\"><infProt Id=\"CTe143260000000001\"><tpAmb>%1</tpAmb>"
               "<verAplic>RS20260310</verAplic><chCTe>%2</chCTe>"
               "<dhRecbto>2026-03-10T09:00:00-03:00</dhRecbto><nProt>143260000000001</nProt>"
               "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat>"
               "<xMotivo>Autorizado o uso do CT-e</xMotivo>"
               "<infFisco><cMsg>10</cMsg><xMsg>Mensagem do fisco</xMsg></infFisco></infProt></protCTe>")
        .arg(tpAmb, chave);
}

TEST_F(RetornosCTe, SituacaoCanceladaComProtocoloEEventos) {
    QString eventos;
    for (int n = 1; n <= 3; ++n)
        eventos += procCancelamento(n);
    // The layout's own schema takes the protocol; it has no declaration for the events it lists.
    EXPECT_TRUE(SchemaConfere(
        ArtefatoDeEvento(QStringLiteral("retConsSitCTe-101.xml"), situacao(101, protocolo(chave))),
        schema(QStringLiteral("retConsSitCTe_v4.00.xsd"))));
    const QString texto = situacao(101, protocolo(chave) + eventos);

    TRetConsSitCTe r(QStringLiteral("4.00"));
    r.XML = texto;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.cStat, 101);
    EXPECT_EQ(r.cUF, 43);
    EXPECT_EQ(r.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.protCTe.nProt, QStringLiteral("143260000000001"));
    EXPECT_EQ(r.protCTe.chDFe, chave);
    EXPECT_EQ(r.protCTe.cStat, 100);
    EXPECT_EQ(r.protCTe.digVal, QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
    EXPECT_EQ(r.protCTe.cMsg, 10);
    EXPECT_EQ(r.protCTe.xMsg, QStringLiteral("Mensagem do fisco"));
    EXPECT_TRUE(r.XMLprotCTe.startsWith(QStringLiteral("<protCTe")));
    ASSERT_NE(r.procEventoCTe, nullptr);
    ASSERT_EQ(r.procEventoCTe->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TRetEventoCTe& e = r.procEventoCTe->Items(i)->RetEventoCTe;
        EXPECT_EQ(e.InfEvento.nSeqEvento, i + 1);
        EXPECT_EQ(e.InfEvento.tpEvento, E::teCancelamento);
        EXPECT_EQ(e.InfEvento.detEvento.xJust, QStringLiteral("Frete cancelado a pedido do cliente"));
        EXPECT_EQ(e.retEvento.Count(), 1);
        EXPECT_EQ(e.cStat, 135);
        EXPECT_EQ(e.XMLprocEvento, e.XML);
        EXPECT_FALSE(e.signature.DigestValue.isEmpty());
    }
    EXPECT_EQ(r.RetCancCTe.cStat, 0); // this layout has no infCanc
}

// The event's own namespace decides, never its wrapper's: a public processed event whose root has no
// namespace over a namespaced event and answer is read; the processed events a consultation answer lists
// inherit the answer's namespace and are read (a cancellation found by consultation); an event that has
// no namespace of its own is no CT-e event, whatever wraps it.
TEST_F(RetornosCTe, EventoLidoPeloSeuProprioNamespace) {
    const QString ns = QStringLiteral(" xmlns=\"%1\"").arg(kNs);
    const QString semNamespace = QString(procCancelamento(1)).remove(ns);
    ASSERT_NE(semNamespace, procCancelamento(1));
    const QString raizSemNamespace =
        QString(semNamespace)
            .replace(QStringLiteral("<eventoCTe"), QStringLiteral("<eventoCTe") + ns)
            .replace(QStringLiteral("<retEventoCTe"), QStringLiteral("<retEventoCTe") + ns);
    struct Caso {
        const char* nome;
        QString xml;
        bool naConsulta;
        bool lido;
    } const casos[] = {
        {"raiz com namespace", procCancelamento(1), false, true},
        {"raiz sem namespace", raizSemNamespace, false, true},
        {"dentro da consulta", semNamespace, true, true},
        {"evento sem namespace", semNamespace, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TRetConsSitCTe consulta(QStringLiteral("4.00"));
        TRetEventoCTe avulso;
        const TRetEventoCTe* e = &avulso;
        if (c.naConsulta) {
            consulta.XML = situacao(101, protocolo(chave) + c.xml);
            ASSERT_TRUE(consulta.LerXml());
            ASSERT_EQ(consulta.procEventoCTe->Count(), 1);
            e = &consulta.procEventoCTe->Items(0)->RetEventoCTe;
        } else {
            avulso.XML = c.xml;
            avulso.LerXml();
        }
        EXPECT_EQ(e->InfEvento.tpEvento == E::teCancelamento, c.lido);
        EXPECT_EQ(e->InfEvento.chCTe == chave, c.lido);
        EXPECT_EQ(e->retEvento.Count(), c.lido ? 1 : 0);
        EXPECT_EQ(e->cStat, c.lido ? 135 : 0);
    }
}

TEST_F(RetornosCTe, GrupoDeCancelamentoDosLayoutsAntigos) {
    const QString canc =
        QStringLiteral("<infCanc><tpAmb>2</tpAmb><verAplic>RS2010</verAplic><cStat>101</cStat>"
                       "<xMotivo>Cancelamento homologado</xMotivo><cUF>43</cUF><chCTe>%1</chCTe>"
                       "<dhRecbto>2010-05-10T12:00:00</dhRecbto><nProt>143100000000009</nProt>"
                       "</infCanc>")
            .arg(chave);
    struct {
        int cStat;
        bool protocolo;
        bool cancelamento;
    } const tabela[] = {
        {101, true, true}, {151, true, true}, {155, true, true}, {100, true, false}, {217, false, false}};
    for (const auto& t : tabela) {
        SCOPED_TRACE(t.cStat);
        TRetConsSitCTe r(QStringLiteral("4.00"));
        r.XML = situacao(t.cStat, protocolo(chave) + canc);
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.protCTe.nProt.isEmpty(), !t.protocolo);
        EXPECT_EQ(r.XMLprotCTe.isEmpty(), !t.protocolo);
        EXPECT_EQ(r.RetCancCTe.cStat, t.cancelamento ? 101 : 0);
        EXPECT_EQ(r.RetCancCTe.nProt, t.cancelamento ? QStringLiteral("143100000000009") : QString());
        ASSERT_NE(r.procEventoCTe, nullptr);
        EXPECT_EQ(r.procEventoCTe->Count(), 0);
    }
}

TEST_F(RetornosCTe, AmbienteInvalidoNoProtocolo) {
    TRetConsSitCTe r(QStringLiteral("4.00"));
    r.XML = situacao(100, protocolo(chave) + procCancelamento(1));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.procEventoCTe->Count(), 1);
    const TRetEventoCTeCollection* antes = r.procEventoCTe.get();

    // The protocol's environment is read by the strict rule: code 3 ends the reading, and the events
    // of the previous reading stay as they were.
    r.XML = situacao(100, protocolo(chave, QStringLiteral("3")));
    EXPECT_FALSE(r.LerXml());
    EXPECT_EQ(r.procEventoCTe.get(), antes);
    EXPECT_EQ(r.procEventoCTe->Count(), 1);

    // The answer's own environment is read leniently.
    r.XML = situacao(217, QString())
                .replace(QStringLiteral("<tpAmb>2</tpAmb>"), QStringLiteral("<tpAmb>3</tpAmb>"));
    EXPECT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 217);
    EXPECT_EQ(r.procEventoCTe->Count(), 0);

    EXPECT_FALSE(TRetConsSitCTe(QStringLiteral("4.00")).LerXml());
}

} // namespace
