// The answers of the MDF-e event and consultation services read into objects: a stored closing with
// its answer, several answers in one retEventoMDFe, the situation answer with its protocol, the
// infrastructure protocol and the events, and the list of MDF-e not closed.
#include "dfe/util/DFeUtil.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"
#include "mdfe/services/eventos/McMDFeRetConsNaoEnc.h"
#include "mdfe/services/eventos/McMDFeRetConsSit.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace mdfe;
using E = TMcTipoEvento;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

QString schema(const QString& nome) {
    return schemasDir() + QStringLiteral("/mdfe/") + nome;
}

class RetornosMDFe : public ::testing::Test {
  protected:
    FusoFixo fuso;
    const QString chave =
        MontarChaveAcesso(43, QStringLiteral("11222333000181"), 1, QDate(2026, 3, 10), 56, 1, 45678901, 58);

    QString resposta(int cStat, const QString& xMotivo, const QString& tpAmb = QStringLiteral("2")) const {
        return QStringLiteral("<infEvento><tpAmb>%1</tpAmb><verAplic>RS20260310</verAplic><cOrgao>43</cOrgao>"
                              "<cStat>%2</cStat><xMotivo>%3</xMotivo><chMDFe>%4</chMDFe><tpEvento>110112"
                              "</tpEvento><xEvento>Encerramento</xEvento><nSeqEvento>1</nSeqEvento>"
                              "<dhRegEvento>2026-03-12T08:00:00-03:00</dhRegEvento><nProt>943260000000003"
                              "</nProt></infEvento>")
            .arg(tpAmb)
            .arg(cStat)
            .arg(xMotivo, chave);
    }

    QString procEncerramento() const {
        TEventoMDFe lote;
        lote.Versao = QStringLiteral("3.00");
        TInfEvento& ev = lote.Evento.New()->InfEvento;
        ev.tpAmb = TMcTipoAmbiente::taHomologacao;
        ev.chMDFe = chave;
        ev.dhEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 12), QTime(7, 55)));
        ev.tpEvento = E::teEncerramento;
        ev.nSeqEvento = 1;
        ev.detEvento.nProt = QStringLiteral("943260000000001");
        ev.detEvento.dtEnc = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 12), QTime(0, 0)));
        ev.detEvento.cUF = 42;
        ev.detEvento.cMun = 4205407;
        lote.GerarXml();
        const QString assinado = AssinarEvento(lote.XML, QStringLiteral("eventoMDFe"));
        return MontarProcEventoMDFe(lote.Versao, assinado,
                                    resposta(135, QStringLiteral("Evento registrado")));
    }

    QString situacao(int cStat, const QString& corpo, const QString& tpAmb = QStringLiteral("2")) const {
        return QStringLiteral("<retConsSitMDFe xmlns=\"%1\" versao=\"3.00\"><tpAmb>%2</tpAmb>"
                              "<verAplic>RS20260310</verAplic><cStat>%3</cStat><xMotivo>Consulta</xMotivo>"
                              "<cUF>43</cUF>%4</retConsSitMDFe>")
            .arg(kNs, tpAmb)
            .arg(cStat)
            .arg(corpo);
    }

    QString protocolo() const {
        return QStringLiteral("<protMDFe versao=\"3.00\"><infProt Id=\"MDFe943260000000001\"><tpAmb>2</tpAmb>"
                              "<verAplic>RS20260310</verAplic><chMDFe>%1</chMDFe>"
                              "<dhRecbto>2026-03-10T11:00:00-03:00</dhRecbto><nProt>943260000000001</nProt>"
                              "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat>"
                              "<xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt></protMDFe>")
            .arg(chave);
    }
    static QString infraestrutura() {
        return QStringLiteral("<procInfraSA><nProtDTe>943260000000777</nProtDTe>"
                              "<dhProt>2026-03-10T11:01:00-03:00</dhProt></procInfraSA>");
    }
};

TEST_F(RetornosMDFe, EncerramentoArmazenado) {
    const QString proc = procEncerramento();
    const QString arq = ArtefatoDeEvento(QStringLiteral("procEventoMDFe-encerramento.xml"), proc);
    EXPECT_TRUE(SchemaConfere(arq, schema(QStringLiteral("procEventoMDFe_v3.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(arq, {QStringLiteral("infEvento")}, kNs));

    TRetEventoMDFe r;
    r.XML = proc;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("3.00"));
    EXPECT_EQ(r.InfEvento.tpEvento, E::teEncerramento);
    EXPECT_EQ(r.InfEvento.detEvento.cUF, 42);
    EXPECT_EQ(r.InfEvento.detEvento.cMun, 4205407);
    EXPECT_DOUBLE_EQ(r.InfEvento.detEvento.dtEnc,
                     QDateTimeToDateTime(QDateTime(QDate(2026, 3, 12), QTime(0, 0))));
    EXPECT_EQ(r.InfEvento.detEvento.descEvento, QStringLiteral("Encerramento"));
    EXPECT_FALSE(r.signature.URI.isEmpty());
    EXPECT_FALSE(r.signature.X509Certificate.isEmpty());
    ASSERT_EQ(r.retEvento.Count(), 1);
    EXPECT_EQ(r.retEvento.Items(0)->RetInfEvento.nProt, QStringLiteral("943260000000003"));
    EXPECT_EQ(r.cStat, 135);
}

TEST_F(RetornosMDFe, DuasRespostasEAmbienteEstrito) {
    TRetEventoMDFe r;
    r.XML = QStringLiteral("<retEventoMDFe xmlns=\"%1\" versao=\"3.00\">").arg(kNs) +
            resposta(135, QStringLiteral("Evento registrado")) +
            resposta(631, QStringLiteral("Duplicidade")) + QStringLiteral("</retEventoMDFe>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.retEvento.Count(), 2);
    EXPECT_EQ(r.cStat, 631);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Duplicidade"));
    // The answer's root gives its answers, not a version (only a stored procEventoMDFe names one).
    EXPECT_TRUE(r.versao.isEmpty()) << r.versao.toStdString();

    const QString um = QStringLiteral("<retEventoMDFe xmlns=\"%1\" versao=\"3.00\">").arg(kNs) +
                       resposta(135, QStringLiteral("Evento registrado")) +
                       QStringLiteral("</retEventoMDFe>");
    EXPECT_TRUE(SchemaConfere(ArtefatoDeEvento(QStringLiteral("retEventoMDFe-135.xml"), um),
                              schema(QStringLiteral("retEventoMDFe_v3.00.xsd"))));

    TRetEventoMDFe invalido;
    invalido.XML = QStringLiteral("<retEventoMDFe xmlns=\"%1\" versao=\"3.00\">").arg(kNs) +
                   resposta(135, QStringLiteral("Evento registrado")) +
                   resposta(135, QStringLiteral("Outro"), QStringLiteral("3")) +
                   QStringLiteral("</retEventoMDFe>");
    EXPECT_FALSE(invalido.LerXml());
    EXPECT_EQ(invalido.cStat, 135); // the first answer stays read
    EXPECT_EQ(invalido.xMotivo, QStringLiteral("Evento registrado"));

    TRetEventoMDFe outro;
    outro.XML = QStringLiteral("<consSitMDFe/>");
    EXPECT_TRUE(outro.LerXml());
    EXPECT_EQ(outro.retEvento.Count(), 0);
}

// The strict environment is read third in an event (after Id and cOrgao) and second in an answer (after its
// text and Id): a code other than 1 or 2 ends the reading there, keeping only what came before it.
TEST_F(RetornosMDFe, AmbienteInvalidoGuardaSoOQueVeioAntes) {
    const QString id = QStringLiteral("ID110112") + chave + QStringLiteral("01");
    TRetEventoMDFe evento;
    evento.XML =
        QStringLiteral("<eventoMDFe xmlns=\"%1\" versao=\"3.00\"><infEvento Id=\"%3\">"
                       "<cOrgao>43</cOrgao><tpAmb>3</tpAmb><CNPJ>11222333000181</CNPJ>"
                       "<chMDFe>%2</chMDFe><dhEvento>2026-03-12T08:00:00-03:00</dhEvento>"
                       "<tpEvento>110112</tpEvento><nSeqEvento>4</nSeqEvento></infEvento></eventoMDFe>")
            .arg(kNs, chave, id);
    EXPECT_FALSE(evento.LerXml());
    EXPECT_EQ(evento.InfEvento.Id, id);
    EXPECT_EQ(evento.InfEvento.cOrgao, 43);
    EXPECT_TRUE(evento.InfEvento.CNPJ.isEmpty());
    EXPECT_TRUE(evento.InfEvento.chMDFe.isEmpty());
    EXPECT_EQ(evento.InfEvento.dhEvento, 0);
    EXPECT_EQ(evento.InfEvento.nSeqEvento, 0);

    TRetEventoMDFe resposta3;
    QString infEvento = resposta(135, QStringLiteral("Evento registrado"), QStringLiteral("3"));
    infEvento.replace(QStringLiteral("<infEvento>"), QStringLiteral("<infEvento Id=\"ID943260000000003\">"));
    resposta3.XML = QStringLiteral("<retEventoMDFe xmlns=\"%1\" versao=\"3.00\">").arg(kNs) + infEvento +
                    QStringLiteral("</retEventoMDFe>");
    EXPECT_FALSE(resposta3.LerXml());
    ASSERT_EQ(resposta3.retEvento.Count(), 1);
    const TRetInfEvento& r = resposta3.retEvento.Items(0)->RetInfEvento;
    EXPECT_EQ(r.Id, QStringLiteral("ID943260000000003"));
    EXPECT_TRUE(r.XML.contains(QStringLiteral("<nProt>943260000000003</nProt>"))) << r.XML.toStdString();
    EXPECT_TRUE(r.verAplic.isEmpty());
    EXPECT_EQ(r.cStat, 0);
    EXPECT_TRUE(r.nProt.isEmpty());
}

TEST_F(RetornosMDFe, EncerramentoPeloFiscoSemDetalhes) {
    TRetEventoMDFe r;
    r.XML = QStringLiteral("<eventoMDFe xmlns=\"%1\" versao=\"3.00\"><infEvento Id=\"ID110113%2001\">"
                           "<cOrgao>43</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chMDFe>%2</chMDFe>"
                           "<dhEvento>2026-03-12T08:00:00-03:00</dhEvento><tpEvento>310112</tpEvento>"
                           "<nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"3.00\"><evEncMDFeFisco>"
                           "<descEvento>Encerramento Fisco</descEvento><dtEnc>2026-03-12</dtEnc>"
                           "</evEncMDFeFisco></detEvento></infEvento></eventoMDFe>")
                .arg(kNs, chave);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.InfEvento.tpEvento, E::teEncerramentoFisco);
    EXPECT_EQ(r.InfEvento.versaoEvento, QStringLiteral("3.00"));
    EXPECT_TRUE(r.InfEvento.detEvento.descEvento.isEmpty());
    EXPECT_EQ(r.InfEvento.detEvento.dtEnc, 0);
}

// The event's own namespace decides, never its wrapper's: a processed event whose root has no namespace
// over a namespaced event and answer is read; the processed events a consultation answer lists inherit
// the answer's namespace and are read; an event without a namespace of its own is no MDF-e event.
TEST_F(RetornosMDFe, EventoLidoPeloSeuProprioNamespace) {
    const QString ns = QStringLiteral(" xmlns=\"%1\"").arg(kNs);
    const QString semNamespace = QString(procEncerramento()).remove(ns);
    ASSERT_NE(semNamespace, procEncerramento());
    const QString raizSemNamespace =
        QString(semNamespace)
            .replace(QStringLiteral("<eventoMDFe"), QStringLiteral("<eventoMDFe") + ns)
            .replace(QStringLiteral("<retEventoMDFe"), QStringLiteral("<retEventoMDFe") + ns);
    struct Caso {
        const char* nome;
        QString xml;
        bool naConsulta;
        bool lido;
    } const casos[] = {
        {"raiz com namespace", procEncerramento(), false, true},
        {"raiz sem namespace", raizSemNamespace, false, true},
        {"dentro da consulta", semNamespace, true, true},
        {"evento sem namespace", semNamespace, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TRetConsSitMDFe consulta(QStringLiteral("3.00"));
        TRetEventoMDFe avulso;
        const TRetEventoMDFe* e = &avulso;
        if (c.naConsulta) {
            consulta.XML = situacao(132, protocolo() + c.xml);
            ASSERT_TRUE(consulta.LerXml());
            ASSERT_EQ(consulta.procEventoMDFe->Count(), 1);
            e = &consulta.procEventoMDFe->Items(0)->RetEventoMDFe;
        } else {
            avulso.XML = c.xml;
            avulso.LerXml();
        }
        EXPECT_EQ(e->InfEvento.tpEvento == E::teEncerramento, c.lido);
        EXPECT_EQ(e->InfEvento.chMDFe == chave, c.lido);
        EXPECT_EQ(e->retEvento.Count(), c.lido ? 1 : 0);
        EXPECT_EQ(e->cStat, c.lido ? 135 : 0);
    }
}

TEST_F(RetornosMDFe, SituacaoPorCodigo) {
    const QString eventos = procEncerramento();
    EXPECT_TRUE(SchemaConfere(ArtefatoDeEvento(QStringLiteral("retConsSitMDFe-100.xml"),
                                               situacao(100, protocolo() + infraestrutura())),
                              schema(QStringLiteral("retConsSitMDFe_v3.00.xsd"))));
    struct {
        int cStat;
        bool protocolo;
    } const tabela[] = {{100, true}, {101, true}, {132, true}, {217, false}};
    for (const auto& t : tabela) {
        SCOPED_TRACE(t.cStat);
        TRetConsSitMDFe r(QStringLiteral("3.00"));
        r.XML = situacao(t.cStat, protocolo() + eventos + eventos + infraestrutura());
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.cStat, t.cStat);
        EXPECT_EQ(r.cUF, 43);
        EXPECT_EQ(r.protMDFe.nProt.isEmpty(), !t.protocolo);
        EXPECT_EQ(r.protMDFe.chDFe.isEmpty(), !t.protocolo);
        EXPECT_EQ(r.procInfraSA.nProtDTe, t.protocolo ? QStringLiteral("943260000000777") : QString());
        EXPECT_EQ(r.procInfraSA.dhProt != 0, t.protocolo);
        EXPECT_EQ(r.XMLprotMDFe.isEmpty(), !t.protocolo);
        // The events are read whatever the status.
        ASSERT_NE(r.procEventoMDFe, nullptr);
        ASSERT_EQ(r.procEventoMDFe->Count(), 2);
        EXPECT_EQ(r.procEventoMDFe->Items(1)->RetEventoMDFe.InfEvento.detEvento.cMun, 4205407);
        EXPECT_EQ(r.procEventoMDFe->Items(1)->RetEventoMDFe.XMLprocEvento,
                  r.procEventoMDFe->Items(1)->RetEventoMDFe.XML);
    }
}

TEST_F(RetornosMDFe, ProtocoloDaInfraestruturaDentroDoProtocolo) {
    TRetConsSitMDFe r(QStringLiteral("3.00"));
    QString prot = protocolo();
    prot.insert(prot.indexOf(QStringLiteral("</protMDFe>")), infraestrutura());
    r.XML = situacao(100, prot);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.procInfraSA.nProtDTe, QStringLiteral("943260000000777"));
}

TEST_F(RetornosMDFe, SituacaoComAmbienteInvalido) {
    TRetConsSitMDFe r(QStringLiteral("3.00"));
    r.XML = situacao(100, protocolo(), QStringLiteral("3"));
    EXPECT_FALSE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("3.00"));
    EXPECT_EQ(r.verAplic, QStringLiteral("RS20260310"));
    EXPECT_EQ(r.cStat, 0);
    EXPECT_EQ(r.procEventoMDFe, nullptr);
    EXPECT_FALSE(TRetConsSitMDFe(QStringLiteral("3.00")).LerXml());
}

TEST_F(RetornosMDFe, NaoEncerrados) {
    const QString sem = QStringLiteral("<retConsMDFeNaoEnc xmlns=\"%1\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                                       "<verAplic>RS20260310</verAplic><cStat>112</cStat>"
                                       "<xMotivo>Nenhum MDF-e nao encerrado</xMotivo><cUF>43</cUF>"
                                       "</retConsMDFeNaoEnc>")
                            .arg(kNs);
    TRetConsMDFeNaoEnc r;
    r.XML = sem;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 112);
    ASSERT_NE(r.InfMDFe, nullptr);
    EXPECT_EQ(r.InfMDFe->Count(), 0);

    QString com = sem;
    com.replace(
        QStringLiteral("<cUF>43</cUF>"),
        QStringLiteral("<cUF>43</cUF><infMDFe><chMDFe>%1</chMDFe><nProt>943260000000001</nProt></infMDFe>"
                       "<infMDFe><chMDFe>%1</chMDFe><nProt>943260000000002</nProt></infMDFe>")
            .arg(chave));
    r.XML = com;
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.InfMDFe->Count(), 2);
    EXPECT_EQ(r.InfMDFe->Items(1)->nProt, QStringLiteral("943260000000002"));
    EXPECT_EQ(r.InfMDFe->Items(0)->chMDFe, chave);

    r.XML = sem;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.InfMDFe->Count(), 0); // every reading makes a new list
    r.XML = QStringLiteral("<retConsMDFeNaoEnc><tpAmb>9</tpAmb></retConsMDFeNaoEnc>");
    EXPECT_FALSE(r.LerXml());
}

} // namespace
