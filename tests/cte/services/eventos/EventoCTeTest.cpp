// The CT-e event request: each of the eleven kinds the program sends, signed with the test certificate
// and checked by xmllint against the envelope and the kind's own detail schema and by xmlsec1; the
// rules of the Id, the issuer, the EPEC taker and the list limits; procEventoCTe built and read back.
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"

#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;
using namespace cte;
using E = TMcTipoEvento;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/cte");
const QString kCNPJ = QStringLiteral("11222333000181");
const QString kChNFe = QStringLiteral("43260311222333000181550010000000771123456780");

TDateTime momento(int dia, int hora) {
    return QDateTimeToDateTime(QDateTime(QDate(2026, 3, dia), QTime(hora, 30, 15)));
}

QString schema(const QString& nome) {
    return schemasDir() + QStringLiteral("/cte/") + nome;
}

class EventoCTe : public ::testing::Test {
  protected:
    FusoFixo fuso;
    const QString chave = MontarChaveAcesso(43, kCNPJ, 1, QDate(2026, 3, 10), 77, 1, 12345678, 57);

    TInfEvento& novo(TEventoCTe& lote, E tipo, const QString& versao = QStringLiteral("4.00")) {
        lote.Versao = versao;
        TInfEvento& ev = lote.Evento.New()->InfEvento;
        ev.tpAmb = TMcTipoAmbiente::taHomologacao;
        ev.CNPJ = QStringLiteral("11.222.333/0001-81");
        ev.chCTe = chave;
        ev.dhEvento = momento(10, 10);
        ev.tpEvento = tipo;
        ev.nSeqEvento = 1;
        return ev;
    }
};

struct TCasoEvento {
    E tipo;
    const char* grupo;
    const char* esquema;
    std::function<void(TDetEvento&)> preencher;
};

void entregas(TDetEvento& d, int quantas) {
    for (int i = 0; i < quantas; ++i)
        d.infEntrega.New()->chNFe = kChNFe;
}

const QString kProt = QStringLiteral("143260000000001");

std::vector<TCasoEvento> casos() {
    return {
        {E::teCCe, "evCCeCTe", "evCCeCTe_v4.00.xsd",
         [](TDetEvento& d) {
             TInfCorrecaoCollectionItem* c = d.infCorrecao.New();
             c->grupoAlterado = QStringLiteral("ide");
             c->campoAlterado = QStringLiteral("xObs");
             c->valorAlterado = QStringLiteral("Entrega pelo portão dos fundos");
             TInfCorrecaoCollectionItem* c2 = d.infCorrecao.New();
             c2->grupoAlterado = QStringLiteral("infNFe");
             c2->campoAlterado = QStringLiteral("chave");
             c2->valorAlterado = kChNFe;
             c2->nroItemAlterado = 2;
             d.SetxCondUso({});
         }},
        {E::teCancelamento, "evCancCTe", "evCancCTe_v4.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             d.xJust = QStringLiteral("Frete cancelado & refeito <por erro>");
         }},
        {E::teEPEC, "evEPECCTe", "evEPECCTe_v4.00.xsd",
         [](TDetEvento& d) {
             d.xJust = QStringLiteral("Sistema da autorizadora fora do ar");
             d.vICMS = Currency::fromDouble(12.5);
             d.vICMSST = Currency::fromDouble(0);
             d.vTPrest = Currency::fromDouble(104.17);
             d.vCarga = Currency::fromDouble(5000);
             d.toma = TpcteTomador::tmDestinatario;
             d.UF = QStringLiteral("RS");
             d.CNPJCPF = QStringLiteral("11222333000181");
             d.IE = QStringLiteral("ISENTO");
             d.modal = TModal::mdRodoviario;
             d.UFIni = QStringLiteral("RS");
             d.UFFim = QStringLiteral("SC");
             d.dhEmi = momento(10, 9);
         }},
        {E::teMultiModal, "evRegMultimodal", "evRegMultimodal_v4.00.xsd",
         [](TDetEvento& d) {
             d.xRegistro = QStringLiteral("Trecho rodoviário de Porto Alegre a Rio Grande");
             d.nDoc = QStringLiteral("123456");
         }},
        {E::tePrestDesacordo, "evPrestDesacordo", "evPrestDesacordo_v4.00.xsd",
         [](TDetEvento& d) { d.xObs = QStringLiteral("Serviço não foi prestado como contratado"); }},
        {E::teCancPrestDesacordo, "evCancPrestDesacordo", "evCancPrestDesacordo_v4.00.xsd",
         [](TDetEvento& d) { d.nProt = kProt; }},
        {E::teGTV, "evGTV", "evGTV_v4.00.xsd",
         [](TDetEvento& d) {
             TInfGTVCollectionItem* g = d.infGTV.New();
             g->nDoc = QStringLiteral("00000000000000000123");
             g->id = QStringLiteral("ABCDEFGHIJ0123456789");
             g->serie = QStringLiteral("001");
             g->subserie = QStringLiteral("002");
             g->dEmi = momento(9, 0);
             g->nDV = 7;
             g->qCarga = Currency::fromDouble(3.5);
             TInfEspecieCollectionItem* e = g->infEspecie.New();
             e->tpEspecie = TEspecie::teCheque;
             e->vEspecie = Currency::fromDouble(2500.4);
             g->rem.CNPJCPF = QStringLiteral("11222333000181");
             g->rem.IE = QStringLiteral("ISENTO");
             g->rem.UF = QStringLiteral("RS");
             g->rem.xNome = QStringLiteral("Banco Remetente");
             g->dest.CNPJCPF = QStringLiteral("52998224725");
             g->dest.UF = QStringLiteral("SC");
             g->dest.xNome = QStringLiteral("Cliente Destinatário");
             g->placa = QStringLiteral("ABC1D23");
             g->UF = QStringLiteral("RS");
             g->RNTRC = QStringLiteral("12345678");
         }},
        {E::teComprEntrega, "evCECTe", "evCECTe_v4.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             d.UF = QStringLiteral("RS");
             d.dhEntrega = momento(11, 14);
             d.nDoc = QStringLiteral("12345678909");
             d.xNome = QStringLiteral("João Recebedor");
             d.latitude = -30.034647;
             d.longitude = -51.217658;
             d.hashEntrega = QStringLiteral("qUJ8D4hy9U2J5lwzUQ0WMtS0m1A=");
             d.dhHashEntrega = momento(11, 14);
             entregas(d, 2);
         }},
        {E::teCancComprEntrega, "evCancCECTe", "evCancCECTe_v4.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             d.nProtCE = QStringLiteral("143260000000009");
         }},
        {E::teInsucessoEntregaCTe, "evIECTe", "evIECTe_v4.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             d.UF = QStringLiteral("RS");
             d.dhTentativaEntrega = momento(11, 16);
             d.nTentativa = 2;
             d.tpMotivo = TtpMotivo::tmOutro;
             d.xJustMotivo = QStringLiteral("Portaria fechada no horário combinado");
             d.latitude = -30.5;
             d.longitude = -51.25;
             d.hashTentativaEntrega = QStringLiteral("qUJ8D4hy9U2J5lwzUQ0WMtS0m1A=");
             d.dhHashTentativaEntrega = momento(11, 16);
             entregas(d, 1);
         }},
        {E::teCancInsucessoEntregaCTe, "evCancIECTe", "evCancIECTe_v4.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             d.nProtIE = QStringLiteral("143260000000010");
         }},
    };
}

TEST_F(EventoCTe, OnzeTiposAssinadosEValidosNosSchemas) {
    for (const TCasoEvento& caso : casos()) {
        SCOPED_TRACE(caso.grupo);
        TEventoCTe lote;
        TInfEvento& ev = novo(lote, caso.tipo);
        caso.preencher(ev.detEvento);
        ASSERT_TRUE(lote.GerarXml());
        EXPECT_TRUE(lote.ListaDeAlertas.isEmpty()) << lote.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_EQ(ev.Id.size(), 55);
        EXPECT_FALSE(lote.XML.contains(u'\n'));
        EXPECT_TRUE(lote.XML.contains(QStringLiteral("<detEvento versaoEvento=\"4.00\"><") +
                                      QString::fromLatin1(caso.grupo)));
        EXPECT_TRUE(lote.XML.contains(QStringLiteral("<descEvento>") + ev.ObterDescEvento() +
                                      QStringLiteral("</descEvento>")));

        const QString assinado = AssinarEvento(lote.XML, QStringLiteral("eventoCTe"));
        const QString base = ev.Id.mid(2);
        const QString arq = ArtefatoDeEvento(base + QStringLiteral("-ped-eve.xml"), assinado);
        EXPECT_TRUE(SchemaConfere(arq, schema(QStringLiteral("eventoCTe_v4.00.xsd"))));
        EXPECT_TRUE(AssinaturaConfere(arq, {QStringLiteral("infEvento")}, kNs));
        const QString det = DetalheDoEvento(assinado, QString::fromLatin1(caso.grupo), kNs);
        ASSERT_FALSE(det.isEmpty());
        EXPECT_TRUE(SchemaConfere(ArtefatoDeEvento(base + QStringLiteral("-det.xml"), det),
                                  schema(QString::fromLatin1(caso.esquema))));
    }
}

TEST_F(EventoCTe, IdDoEventoPorVersao) {
    struct {
        QString versao;
        QString chave;
        int nSeq;
        QString fimId; // after "ID110111" + the key
        int tamanho;
        bool alertaId;
        bool alertaChave;
    } const tabela[] = {
        {QStringLiteral("4.00"), chave, 1, QStringLiteral("001"), 55, false, false},
        {QStringLiteral("4.00"), chave, 12, QStringLiteral("012"), 55, false, false},
        {QStringLiteral("3.00"), chave, 1, QStringLiteral("01"), 54, false, false},
        {QStringLiteral("2.00"), chave, 7, QStringLiteral("07"), 54, false, false},
        {QStringLiteral("4.00"), QString(), 1, QStringLiteral("001"), 11, true, true},
    };
    for (const auto& t : tabela) {
        SCOPED_TRACE(t.versao.toStdString() + " seq " + std::to_string(t.nSeq));
        TEventoCTe lote;
        TInfEvento& ev = novo(lote, E::teCancelamento, t.versao);
        ev.chCTe = t.chave;
        ev.nSeqEvento = t.nSeq;
        ev.detEvento.nProt = kProt;
        ev.detEvento.xJust = QStringLiteral("Justificativa longa o bastante");
        lote.GerarXml();
        EXPECT_EQ(ev.Id, QStringLiteral("ID110111") + t.chave + t.fimId);
        EXPECT_EQ(ev.Id.size(), t.tamanho);
        EXPECT_EQ(lote.XML.contains(QStringLiteral("Id=\"") + ev.Id + u'"'), true);
        const QString alertas = lote.ListaDeAlertas.join(u'\n');
        EXPECT_EQ(alertas.contains(QStringLiteral("ID de Evento inválido")), t.alertaId)
            << alertas.toStdString();
        EXPECT_EQ(alertas.contains(QStringLiteral("Chave de CT-e inválida")), t.alertaChave);
        // The moment always carries the offset, whatever the version.
        EXPECT_TRUE(lote.XML.contains(QStringLiteral("<dhEvento>2026-03-10T10:30:15-03:00</dhEvento>")));
    }
}

TEST_F(EventoCTe, EmitenteDaChaveQuandoSemCNPJ) {
    struct {
        QString documento;
        QString esperado;
        QString alerta;
    } const tabela[] = {
        {QString(), QStringLiteral("<CNPJ>11222333000181</CNPJ>"), QString()},
        {QStringLiteral("529.982.247-25"), QStringLiteral("<CPF>52998224725</CPF>"), QString()},
        {QStringLiteral("11222333000100"), QStringLiteral("<CNPJ>11222333000100</CNPJ>"),
         QStringLiteral("ID:HP10/CNPJ(CNPJ(MF)) - Conteúdo inválido")},
        {QStringLiteral("12345678900"), QStringLiteral("<CPF>12345678900</CPF>"),
         QStringLiteral("ID:HP11/CPF(CPF) - Conteúdo inválido")},
        // Only 14 characters are a CNPJ: a shorter one, lettered or not, is told as no CPF.
        {QStringLiteral("112223330001"), QStringLiteral("<CPF>112223330001</CPF>"),
         QStringLiteral("ID:HP11/CPF(CPF) - Conteúdo inválido")},
        {QStringLiteral("1A2B3C4D00018"), QStringLiteral("<CPF>1A2B3C4D00018</CPF>"),
         QStringLiteral("ID:HP11/CPF(CPF) - Conteúdo inválido")},
    };
    for (const auto& t : tabela) {
        TEventoCTe lote;
        TInfEvento& ev = novo(lote, E::teConfirmaServMDFe);
        ev.CNPJ = t.documento;
        lote.GerarXml();
        EXPECT_TRUE(lote.XML.contains(t.esperado)) << lote.XML.toStdString();
        const QString alertas = lote.ListaDeAlertas.join(u'\n');
        EXPECT_EQ(alertas.contains(QStringLiteral("Conteúdo inválido")), !t.alerta.isEmpty())
            << alertas.toStdString();
        if (!t.alerta.isEmpty()) {
            EXPECT_TRUE(alertas.contains(t.alerta)) << alertas.toStdString();
        }
    }
}

TEST_F(EventoCTe, TomadorDoEPECPorLayout) {
    struct {
        QString versao;
        const char* grupo;
        bool tpCTeEDhEmi;
    } const tabela[] = {
        {QStringLiteral("4.00"), "toma4", true},
        {QStringLiteral("3.00"), "toma4", true},
        {QStringLiteral("2.00"), "toma04", false},
    };
    for (const auto& t : tabela) {
        SCOPED_TRACE(t.versao.toStdString());
        TEventoCTe lote;
        TInfEvento& ev = novo(lote, E::teEPEC, t.versao);
        casos()[2].preencher(ev.detEvento);
        lote.GerarXml();
        const QString grupo = QString::fromLatin1(t.grupo);
        EXPECT_TRUE(lote.XML.contains(QStringLiteral("</vCarga><") + grupo +
                                      QStringLiteral("><toma>3</toma><UF>RS</UF>"
                                                     "<CNPJ>11222333000181</CNPJ>"
                                                     "<IE>ISENTO</IE></") +
                                      grupo + QStringLiteral("><modal>01</modal>")))
            << lote.XML.toStdString();
        EXPECT_EQ(lote.XML.contains(QStringLiteral("<tpCTe>0</tpCTe>")), t.tpCTeEDhEmi);
        EXPECT_EQ(lote.XML.contains(QStringLiteral("<dhEmi>2026-03-10T09:30:15-03:00</dhEmi>")),
                  t.tpCTeEDhEmi);
    }
}

TEST_F(EventoCTe, InscricaoDoTomador) {
    struct {
        QString ie;
        QString uf;
        QString escrito; // empty: no IE element
        bool alerta;
    } const tabela[] = {
        {QStringLiteral("  ISENTO "), QStringLiteral("RS"), QStringLiteral("<IE>ISENTO</IE>"), false},
        {QStringLiteral("110.042.490.115"), QStringLiteral("SP"), QStringLiteral("<IE>110042490115</IE>"),
         true},
        {QStringLiteral("110.042.490.114"), QStringLiteral("SP"), QStringLiteral("<IE>110042490114</IE>"),
         false},
        {QString(), QStringLiteral("RS"), QString(), false},
    };
    for (const auto& t : tabela) {
        SCOPED_TRACE(t.ie.toStdString());
        TEventoCTe lote;
        TInfEvento& ev = novo(lote, E::teEPEC);
        casos()[2].preencher(ev.detEvento);
        ev.detEvento.IE = t.ie;
        ev.detEvento.UF = t.uf;
        lote.GerarXml();
        if (t.escrito.isEmpty()) {
            EXPECT_FALSE(lote.XML.contains(QStringLiteral("<IE>"))) << lote.XML.toStdString();
        } else {
            EXPECT_TRUE(lote.XML.contains(t.escrito)) << lote.XML.toStdString();
        }
        EXPECT_EQ(lote.ListaDeAlertas.join(u'\n').contains(QStringLiteral("ID:EP13/IE")), t.alerta)
            << lote.ListaDeAlertas.join(u'\n').toStdString();
    }
}

TEST_F(EventoCTe, JustificativaDoInsucessoSoParaOutroMotivo) {
    for (TtpMotivo motivo :
         {TtpMotivo::tmNaoEncontrado, TtpMotivo::tmRecusa, TtpMotivo::tmInexistente, TtpMotivo::tmOutro}) {
        TEventoCTe lote;
        TInfEvento& ev = novo(lote, E::teInsucessoEntregaCTe);
        casos()[9].preencher(ev.detEvento);
        ev.detEvento.tpMotivo = motivo;
        lote.GerarXml();
        EXPECT_EQ(lote.XML.contains(QStringLiteral("<xJustMotivo>")), motivo == TtpMotivo::tmOutro);
        EXPECT_TRUE(lote.XML.contains(QStringLiteral("<tpMotivo>") + TpMotivoCTeToStr(motivo)));
    }
}

TEST_F(EventoCTe, TamanhosDosCampos) {
    const QString curto = QStringLiteral("Tamanho menor que o mínimo permitido");
    const QString longo = QStringLiteral("Tamanho maior que o máximo permitido");
    const QString vazio = QStringLiteral("Nenhum valor informado");
    struct {
        const char* caso;
        E tipo;
        int indiceCaso; // the filled event of casos() changed by `mudar`
        std::function<void(TDetEvento&)> mudar;
        QString alerta; // empty: none
    } const tabela[] = {
        {"justificativa de 14", E::teCancelamento, 1,
         [](TDetEvento& d) { d.xJust = QStringLiteral("Catorze letras"); },
         QStringLiteral("ID:EP04/xJust() - ") + curto + QStringLiteral(" [Catorze letras]")},
        {"justificativa de 15", E::teCancelamento, 1,
         [](TDetEvento& d) { d.xJust = QStringLiteral("Quinze letras!!"); }, QString()},
        {"protocolo de 16", E::teCancelamento, 1,
         [](TDetEvento& d) { d.nProt = QStringLiteral("1432600000000011"); },
         QStringLiteral("ID:EP03/nProt() - ") + longo + QStringLiteral(" [1432600000000011]")},
        {"protocolo vazio", E::teCancelamento, 1, [](TDetEvento& d) { d.nProt.clear(); },
         QStringLiteral("ID:EP03/nProt() - ") + vazio},
        {"UF inicial desconhecida", E::teEPEC, 2, [](TDetEvento& d) { d.UFIni = QStringLiteral("XX"); },
         QStringLiteral("ID:EP15/UFIni() - Conteúdo inválido")},
        {"UF do tomador desconhecida", E::teEPEC, 2, [](TDetEvento& d) { d.UF = QStringLiteral("ZZ"); },
         QStringLiteral("ID:EP10/UF() - Conteúdo inválido")},
        {"hash de 27", E::teComprEntrega, 7,
         [](TDetEvento& d) { d.hashEntrega = QStringLiteral("qUJ8D4hy9U2J5lwzUQ0WMtS0m1A"); },
         QStringLiteral("ID:EP09/hashEntrega() - ") + curto},
        {"entrega sem data", E::teComprEntrega, 7, [](TDetEvento& d) { d.dhEntrega = 0; },
         QStringLiteral("ID:EP05/dhEntrega(Data de emissão) - ") + vazio},
        {"nome do recebedor de 61", E::teComprEntrega, 7, [](TDetEvento& d) { d.xNome = QString(61, u'a'); },
         QStringLiteral("ID:EP06/xNome() - ") + longo},
        {"chave de NF-e de 43", E::teInsucessoEntregaCTe, 9,
         [](TDetEvento& d) { d.infEntrega.Items(0)->chNFe.chop(1); },
         QStringLiteral("ID:EP12/chNFe() - ") + curto},
    };
    for (const auto& t : tabela) {
        SCOPED_TRACE(t.caso);
        TEventoCTe lote;
        TInfEvento& ev = novo(lote, t.tipo);
        casos()[t.indiceCaso].preencher(ev.detEvento);
        t.mudar(ev.detEvento);
        ASSERT_TRUE(lote.GerarXml());
        const QString alertas = lote.ListaDeAlertas.join(u'\n');
        if (t.alerta.isEmpty()) {
            EXPECT_TRUE(alertas.isEmpty()) << alertas.toStdString();
        } else {
            EXPECT_EQ(lote.ListaDeAlertas.size(), 1) << alertas.toStdString();
            EXPECT_TRUE(alertas.contains(t.alerta)) << alertas.toStdString();
        }
    }
}

TEST_F(EventoCTe, LimitesDasListas) {
    struct {
        E tipo;
        const char* tag;
        int maximo;
        std::function<void(TDetEvento&, int)> encher;
    } const tabela[] = {
        {E::teComprEntrega, "infEntrega", 2000, [](TDetEvento& d, int n) { entregas(d, n); }},
        {E::teInsucessoEntregaCTe, "infEntrega", 2000, [](TDetEvento& d, int n) { entregas(d, n); }},
        {E::teCCe, "infCorrecao", 990,
         [](TDetEvento& d, int n) {
             for (int i = 0; i < n; ++i) {
                 TInfCorrecaoCollectionItem* c = d.infCorrecao.New();
                 c->grupoAlterado = QStringLiteral("ide");
                 c->campoAlterado = QStringLiteral("xObs");
                 c->valorAlterado = QStringLiteral("x");
             }
         }},
        {E::teGTV, "infGTV", 990,
         [](TDetEvento& d, int n) {
             for (int i = 0; i < n; ++i)
                 d.infGTV.New()->nDoc = QStringLiteral("00000000000000000123");
         }},
    };
    for (const auto& t : tabela) {
        for (int quantos : {t.maximo, t.maximo + 1}) {
            SCOPED_TRACE(std::string(t.tag) + " " + std::to_string(quantos));
            TEventoCTe lote;
            TInfEvento& ev = novo(lote, t.tipo);
            t.encher(ev.detEvento, quantos);
            lote.GerarXml();
            const QString tag = QString::fromLatin1(t.tag);
            EXPECT_EQ(lote.XML.count(QStringLiteral("<") + tag + u'>'), quantos);
            const QString alerta = QStringLiteral("ID:#1/") + tag +
                                   QStringLiteral("() - Número de ocorrências maior que o máximo permitido - "
                                                  "Máximo ") +
                                   QString::number(t.maximo);
            EXPECT_EQ(lote.ListaDeAlertas.filter(alerta).size(), quantos > t.maximo ? 1 : 0)
                << lote.ListaDeAlertas.join(u'\n').toStdString();
        }
    }
}

TEST_F(EventoCTe, SoOPrimeiroEventoDoLoteETipoSemGrupo) {
    TEventoCTe lote;
    TInfEvento& primeiro = novo(lote, E::teEncerramento);
    novo(lote, E::teCancelamento).nSeqEvento = 2;
    novo(lote, E::teCancelamento).nSeqEvento = 3;
    lote.GerarXml();
    EXPECT_EQ(lote.XML.count(QStringLiteral("<infEvento")), 1);
    EXPECT_TRUE(lote.XML.contains(primeiro.Id));
    EXPECT_TRUE(
        lote.XML.endsWith(QStringLiteral("<detEvento versaoEvento=\"4.00\"></detEvento></infEvento>"
                                         "</eventoCTe>")) ||
        lote.XML.endsWith(QStringLiteral("<detEvento versaoEvento=\"4.00\"/></infEvento></eventoCTe>")))
        << lote.XML.toStdString();
}

TEST_F(EventoCTe, ProcEventoMontadoERelido) {
    TEventoCTe lote;
    TInfEvento& ev = novo(lote, E::teComprEntrega);
    casos()[7].preencher(ev.detEvento);
    lote.GerarXml();
    const QString assinado = AssinarEvento(lote.XML, QStringLiteral("eventoCTe"));
    const QString resposta =
        QStringLiteral("<infEvento Id=\"ID143260000000002\"><tpAmb>2</tpAmb><verAplic>RS20260310</verAplic>"
                       "<cOrgao>43</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a CT-e"
                       "</xMotivo><chCTe>%1</chCTe><tpEvento>110180</tpEvento><xEvento>Comprovante de Entrega"
                       "</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2026-03-11T14:35:00-03:00"
                       "</dhRegEvento><nProt>143260000000002</nProt></infEvento>")
            .arg(chave);
    const QString proc = MontarProcEventoCTe(QStringLiteral("4.00"), assinado, resposta);
    const QString arq = ArtefatoDeEvento(ev.Id.mid(2) + QStringLiteral("-procEventoCTe.xml"), proc);
    EXPECT_TRUE(SchemaConfere(arq, schema(QStringLiteral("procEventoCTe_v4.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(arq, {QStringLiteral("infEvento")}, kNs));

    TEventoCTe relido;
    relido.Versao = QStringLiteral("4.00");
    ASSERT_TRUE(relido.LerXMLDeArquivo(arq));
    ASSERT_EQ(relido.Evento.Count(), 1);
    const TInfEventoCollectionItem& item = *relido.Evento.Items(0);
    const TInfEvento& r = item.InfEvento;
    EXPECT_EQ(r.Id, ev.Id);
    EXPECT_EQ(r.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.cOrgao, 43);
    EXPECT_EQ(r.CNPJ, kCNPJ);
    EXPECT_EQ(r.chCTe, chave);
    EXPECT_DOUBLE_EQ(r.dhEvento, ev.dhEvento);
    EXPECT_EQ(r.tpEvento, E::teComprEntrega);
    EXPECT_EQ(r.nSeqEvento, 1);
    EXPECT_EQ(r.versaoEvento, QStringLiteral("4.00"));
    EXPECT_EQ(r.detEvento.descEvento, QStringLiteral("Comprovante de Entrega do CT-e"));
    EXPECT_EQ(r.detEvento.nProt, kProt);
    EXPECT_EQ(r.detEvento.xNome, QStringLiteral("Joao Recebedor")); // as written: accents removed
    EXPECT_DOUBLE_EQ(r.detEvento.latitude, -30.034647);
    EXPECT_EQ(r.detEvento.hashEntrega, ev.detEvento.hashEntrega);
    EXPECT_DOUBLE_EQ(r.detEvento.dhEntrega, ev.detEvento.dhEntrega);
    EXPECT_EQ(r.detEvento.infEntrega.Count(), 2);
    EXPECT_FALSE(r.detEvento.xCondUso().isEmpty()); // the setter stores the fixed text
    EXPECT_EQ(item.RetInfEvento.cStat, 135);
    EXPECT_EQ(item.RetInfEvento.nProt, QStringLiteral("143260000000002"));
    EXPECT_EQ(item.RetInfEvento.tpEvento, E::teComprEntrega);
    EXPECT_EQ(item.signature.URI, QStringLiteral("#") + ev.Id);
    EXPECT_FALSE(item.signature.SignatureValue.isEmpty());
    EXPECT_TRUE(item.XML.startsWith(QStringLiteral("<procEventoCTe")));

    // Written again from what was read, with the stored signature: the signature still holds.
    ASSERT_TRUE(relido.GerarXml());
    EXPECT_TRUE(relido.ListaDeAlertas.isEmpty()) << relido.ListaDeAlertas.join(u'\n').toStdString();
    const QString reescrito = ArtefatoDeEvento(ev.Id.mid(2) + QStringLiteral("-reescrito.xml"), relido.XML);
    EXPECT_TRUE(SchemaConfere(reescrito, schema(QStringLiteral("eventoCTe_v4.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(reescrito, {QStringLiteral("infEvento")}, kNs));
}

TEST_F(EventoCTe, EPECRelidoComSeuTomador) {
    TEventoCTe lote;
    TInfEvento& ev = novo(lote, E::teEPEC);
    casos()[2].preencher(ev.detEvento);
    lote.GerarXml();
    TEventoCTe relido;
    ASSERT_TRUE(relido.LerXMLDeString(lote.XML));
    const TDetEvento& d = relido.Evento.Items(0)->InfEvento.detEvento;
    EXPECT_EQ(d.toma, TpcteTomador::tmDestinatario);
    EXPECT_EQ(d.UF, QStringLiteral("RS"));
    EXPECT_EQ(d.CNPJCPF, kCNPJ);
    EXPECT_EQ(d.IE, QStringLiteral("ISENTO"));
    EXPECT_EQ(d.vTPrest, Currency::fromDouble(104.17));
    EXPECT_EQ(d.UFFim, QStringLiteral("SC"));
    EXPECT_EQ(relido.Evento.Items(0)->signature.URI, QString());
}

TEST_F(EventoCTe, LeituraDeTextosArmazenados) {
    TEventoCTe lote;
    TInfEvento& ev = novo(lote, E::teCancelamento);
    casos()[1].preencher(ev.detEvento);
    lote.GerarXml();

    TEventoCTe relido;
    EXPECT_TRUE(relido.LerXMLDeString(lote.XML));
    EXPECT_TRUE(relido.LerXMLDeString(lote.XML));
    EXPECT_EQ(relido.Evento.Count(), 2);
    EXPECT_EQ(relido.Evento.Items(1)->InfEvento.detEvento.xJust, ev.detEvento.xJust);
    EXPECT_EQ(relido.Evento.Items(1)->InfEvento.detEvento.nProt, kProt);

    // Empty or broken text: false, still one more item, with default values.
    EXPECT_FALSE(relido.LerXMLDeString(QString()));
    EXPECT_FALSE(relido.LerXMLDeString(QStringLiteral("<eventoCTe><infEvento>")));
    EXPECT_TRUE(relido.LerXMLDeString(QStringLiteral("<outraCoisa/>")));
    ASSERT_EQ(relido.Evento.Count(), 5);
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(relido.Evento.Items(i)->InfEvento.chCTe.isEmpty());
        EXPECT_EQ(relido.Evento.Items(i)->InfEvento.tpEvento, E::teNaoMapeado);
    }
    EXPECT_THROW(relido.LerXMLDeArquivo(QStringLiteral("/nao/existe/evento.xml")), EMcException);
    EXPECT_EQ(relido.Evento.Count(), 5);
}

TEST(EventoCTeClasses, ValoresDerivados) {
    TInfEvento ev;
    EXPECT_EQ(ev.nSeqEvento, 0);
    ev.chCTe = QStringLiteral("41260311222333000181570010000000771123456780");
    EXPECT_EQ(ev.ObterCOrgao(), 41);
    ev.cOrgao = 91;
    EXPECT_EQ(ev.ObterCOrgao(), 91);
    ev.cOrgao = 0;
    ev.chCTe.clear();
    EXPECT_EQ(ev.ObterCOrgao(), 0);
    ev.chCTe = QStringLiteral("AB123");
    EXPECT_EQ(ev.ObterCOrgao(), 0);

    struct {
        E tipo;
        QString descricao;
        QString codigo;
    } const tabela[] = {
        {E::teNaoMapeado, QString(), QString()},
        {E::teInclusaoDFe, QString(), QStringLiteral("110115")},
        {E::teCancelamento, QStringLiteral("Cancelamento"), QStringLiteral("110111")},
        {E::teEPEC, QStringLiteral("EPEC"), QStringLiteral("110113")},
        {E::teGTV, QStringLiteral("Informacoes da GTV"), QStringLiteral("110170")},
        {E::teInsucessoEntregaCTe, QStringLiteral("Insucesso na Entrega do CT-e"), QStringLiteral("110190")},
        {E::teCancPrestDesacordo, QStringLiteral("Cancelamento Prestacao do Servico em Desacordo"),
         QStringLiteral("610111")},
    };
    for (const auto& t : tabela) {
        ev.tpEvento = t.tipo;
        EXPECT_EQ(ev.ObterDescEvento(), t.descricao);
        if (!t.codigo.isEmpty()) {
            EXPECT_EQ(ev.ObterTipoEventoTexto(), t.codigo);
        }
    }

    TDetEvento d;
    EXPECT_TRUE(d.xCondUso().isEmpty());
    d.SetxCondUso(QStringLiteral("qualquer coisa"));
    EXPECT_EQ(d.xCondUso().size(), 572);
    EXPECT_TRUE(d.xCondUso().startsWith(QStringLiteral("A Carta de Correcao e disciplinada")));
    d.SetxCondUso(QString());
    EXPECT_EQ(d.xCondUso().size(), 572);
    EXPECT_EQ(d.infCorrecao.Count() + d.infGTV.Count() + d.infEntrega.Count(), 0);
    TInfGTVCollectionItem* g = d.infGTV.New();
    EXPECT_EQ(g->infEspecie.Count(), 0);
    EXPECT_TRUE(g->rem.CNPJCPF.isEmpty() && g->dest.xNome.isEmpty());
}

} // namespace
