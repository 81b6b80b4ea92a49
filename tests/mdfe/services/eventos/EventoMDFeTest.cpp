// The MDF-e event request: each kind the program sends, signed with the test certificate and checked by
// xmllint against the envelope and the kind's detail schema and by xmlsec1; the Id, the issuer taken
// from the key, the moment's offset by version, the payment groups and their limits; procEventoMDFe
// built, read back and written again with its signature.
#include "dfe/util/DFeUtil.h"
#include "mdfe/model/McMDFeClasses.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"

#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;
using namespace mdfe;
using E = TMcTipoEvento;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");
// Used both as the issuer and inside the fixture's key, so the event can be checked when it takes
// the CNPJ from the key. Its check digits, 81, must stay valid: the same number ending in 00
// raises an alert in TamanhosDosCampos.
const QString kCNPJ = QStringLiteral("11222333000181");
const QString kProt = QStringLiteral("943260000000001");
const QString kChNFe = QStringLiteral("43260311222333000181550010000000771123456780");

// Minutes and seconds are fixed and not zero, so momento(10, 11) is 2026-03-10 11:45:05. Fields
// written as a date alone lose the time: momento(12, 0) goes out as 2026-03-12 and is read back as
// midnight.
TDateTime momento(int dia, int hora) {
    return QDateTimeToDateTime(QDateTime(QDate(2026, 3, dia), QTime(hora, 45, 5)));
}

QString schema(const QString& nome) {
    return schemasDir() + QStringLiteral("/mdfe/") + nome;
}

// One payment, appended to an event's list or to a manifest's: both are the same payment group.
TinfPagCollectionItem& pagamento(TinfPagCollection& lista, TIndPag indPag) {
    // New() puts the item in the list and the function returns that same item, so callers change
    // the payment in place after it is filled.
    TinfPagCollectionItem& p = *lista.New();
    p.xNome = QStringLiteral("Transportadora Contratada");
    p.CNPJCPF = kCNPJ;
    TCompCollectionItem* c = p.Comp.New();
    c->tpComp = TComp::tcFrete;
    c->vComp = 1500.5;
    TCompCollectionItem* c2 = p.Comp.New();
    c2->tpComp = TComp::tcOutros;
    c2->vComp = 20;
    c2->xComp = QStringLiteral("Taxa de descarga");
    // The amounts agree with each other: the components give 1500.5 + 20 = 1520.5, and the advance
    // with the two installments gives 500 + 2 x 510.25 = 1520.5.
    p.vContrato = 1520.5;
    p.indPag = indPag;
    p.vAdiant = 500;
    p.indAntecipaAdiant = TIndicador::tiSim;
    // Installments are filled for cash payments too; the writer leaves them out when indPag is
    // ipVista. They fall due on March 11 and 12.
    for (int i = 1; i <= 2; ++i) {
        TInfPrazoCollectionItem* pr = p.infPrazo.New();
        pr->nParcela = i;
        pr->dVenc = momento(10 + i, 0);
        pr->vParcela = 510.25;
    }
    p.tpAntecip = TtpAntecip::taPermiteAntecipar;
    // The bank and branch are written only when neither PIX nor CNPJIPEF is set, so cases that set
    // one of those need not clear these two.
    p.infBanc.codBanco = QStringLiteral("001");
    p.infBanc.codAgencia = QStringLiteral("1234");
    return p;
}

// One kind of event: grupo is the element expected right inside detEvento, esquema the schema that
// element alone is checked against, and preencher fills a detail that should raise no alert.
struct TCasoEvento {
    E tipo;
    const char* grupo;
    const char* esquema;
    std::function<void(TDetEvento&)> preencher;
};

// The order matters, since other tests pick entries by position: 0 cancellation, 1 closing, 2
// driver, 3 document, 4 payment. A new kind belongs at the end. Each call builds a new vector, so
// an entry must be copied or used within the same expression.
std::vector<TCasoEvento> casos() {
    return {
        {E::teCancelamento, "evCancMDFe", "evCancMDFe_v3.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             d.xJust = QStringLiteral("Viagem cancelada pelo contratante");
         }},
        {E::teEncerramento, "evEncMDFe", "evEncMDFe_v3.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             d.dtEnc = momento(12, 0);
             d.cUF = 43;
             // The city code begins with the state's code, 43, so the two fields agree.
             d.cMun = 4314902;
             d.indEncPorTerceiro = TIndicador::tiSim;
         }},
        {E::teInclusaoCondutor, "evIncCondutorMDFe", "evIncCondutorMDFe_v3.00.xsd",
         [](TDetEvento& d) {
             d.xNome = QStringLiteral("José da Silva");
             d.CPF = QStringLiteral("52998224725");
         }},
        {E::teInclusaoDFe, "evIncDFeMDFe", "evInclusaoDFeMDFe_v3.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             d.cMunCarrega = 4314902;
             d.xMunCarrega = QStringLiteral("Porto Alegre");
             TInfDocCollectionItem* doc = d.infDoc.New();
             doc->cMunDescarga = 4205407;
             doc->xMunDescarga = QStringLiteral("Florianópolis");
             // The event is for an MDF-e, but this key is that of the NF-e being added to it, so
             // it is separate from the fixture's chave.
             doc->chNFe = kChNFe;
         }},
        {E::tePagamentoOperacao, "evPagtoOperMDFe", "evPagtoOperMDFe_v3.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             d.infViagens.qtdViagens = 1;
             d.infViagens.nroViagem = 1;
             pagamento(d.infPag, TIndPag::ipPrazo);
         }},
        {E::teAlteracaoPagtoServMDFe, "evAlteracaoPagtoServMDFe", "evAlteracaoPagtoServMDFe_v3.00.xsd",
         [](TDetEvento& d) {
             d.nProt = kProt;
             TinfPagCollectionItem& p = pagamento(d.infPag, TIndPag::ipVista);
             // Emptied so that the payer is identified by idEstrangeiro instead, which gives the
             // schema check a payer without CNPJ or CPF.
             p.CNPJCPF.clear();
             p.idEstrangeiro = QStringLiteral("EXT-12345");
             // The bank code is still filled from pagamento(), but with a PIX key the group
             // carries only the key.
             p.infBanc.PIX = QStringLiteral("pix@transportadora.com.br");
         }},
        {E::teConfirmaServMDFe, "evConfirmaServMDFe", "evConfirmaServMDFe_v3.00.xsd",
         [](TDetEvento& d) { d.nProt = kProt; }},
    };
}

// Gives the tests a fixed time zone and one access key, and novo() to start an event. The zone is
// held for the whole test because dhEvento is written with an offset, expected as -03:00.
class EventoMDFe : public ::testing::Test {
  protected:
    FusoFixo fuso;
    // The key supplies more than the Id: its leading 43 becomes cOrgao when none is given, and its
    // CNPJ becomes the issuer when that field is empty.
    const QString chave = MontarChaveAcesso(43, kCNPJ, 1, QDate(2026, 3, 10), 55, 1, 34567890, 58);

    TInfEvento& novo(TEventoMDFe& lote, E tipo, const QString& versao = QStringLiteral("3.00")) {
        lote.Versao = versao;
        // The reference points into the event held by lote, so lote must outlive it. Two things
        // are left to the caller: the detail, and cOrgao, which stays unset so that it is taken
        // from the key.
        TInfEvento& ev = lote.Evento.New()->InfEvento;
        ev.tpAmb = TMcTipoAmbiente::taHomologacao;
        ev.CNPJ = kCNPJ;
        ev.chMDFe = chave;
        ev.dhEvento = momento(10, 11);
        ev.tpEvento = tipo;
        ev.nSeqEvento = 1;
        return ev;
    }
};

// Takes every kind through the full path: fill, generate, sign, then check the envelope, the
// signature and the detail. A kind added to casos() is covered here without further code.
TEST_F(EventoMDFe, TiposAssinadosEValidosNosSchemas) {
    for (const TCasoEvento& caso : casos()) {
        SCOPED_TRACE(caso.grupo);
        TEventoMDFe lote;
        TInfEvento& ev = novo(lote, caso.tipo);
        caso.preencher(ev.detEvento);
        ASSERT_TRUE(lote.GerarXml());
        EXPECT_TRUE(lote.ListaDeAlertas.isEmpty()) << lote.ListaDeAlertas.join(u'\n').toStdString();
        // 2 letters of "ID", 6 digits of the event type, 44 of the key and 2 of the sequence make
        // 54.
        EXPECT_EQ(ev.Id.size(), 54);
        // The text searched for runs from the detEvento tag straight into the group's name, so the
        // group must be its first child, with nothing in between.
        EXPECT_TRUE(lote.XML.contains(QStringLiteral("<detEvento versaoEvento=\"3.00\"><") +
                                      QString::fromLatin1(caso.grupo)));

        // Signing works on the finished text and returns a new one; lote.XML itself stays
        // unsigned, so the checks below use assinado.
        const QString assinado = AssinarEvento(lote.XML, QStringLiteral("eventoMDFe"));
        // Drops the "ID", leaving type, key and sequence. The type is part of it, so the files of
        // different kinds do not overwrite each other.
        const QString base = ev.Id.mid(2);
        const QString arq = ArtefatoDeEvento(base + QStringLiteral("-ped-eve.xml"), assinado);
        EXPECT_TRUE(SchemaConfere(arq, schema(QStringLiteral("eventoMDFe_v3.00.xsd"))));
        EXPECT_TRUE(AssinaturaConfere(arq, {QStringLiteral("infEvento")}, kNs));
        // The detail has a schema file of its own, so it is cut out of the signed text and checked
        // apart from the envelope.
        const QString det = DetalheDoEvento(assinado, QString::fromLatin1(caso.grupo), kNs);
        // An empty text means the group was not found, and the schema check that follows would
        // have nothing to work on.
        ASSERT_FALSE(det.isEmpty());
        EXPECT_TRUE(SchemaConfere(ArtefatoDeEvento(base + QStringLiteral("-det.xml"), det),
                                  schema(QString::fromLatin1(caso.esquema))));
    }
}

// Each row changes version, key, issuer or cOrgao of the simplest event, the one needing only a
// protocol, and looks at what the header makes of it.
TEST_F(EventoMDFe, CabecalhoDoEvento) {
    // A key whose issuer is a CPF, marked by series 920. It keeps the usual 44 positions, so its
    // Id is still 54 long, but the event must write CPF and not CNPJ.
    const QString chaveCPF =
        MontarChaveAcesso(43, QStringLiteral("52998224725"), 920, QDate(2026, 3, 10), 55, 1, 34567890, 58);
    struct {
        const char* caso;
        // Decides the form of dhEvento: 3.00 writes the offset, 1.00 stops at the seconds. The
        // closing tag in the expected text proves that nothing follows them.
        QString versao;
        QString chave;
        // Empty means that the issuer is to be taken from the key.
        QString cnpj;
        // 0 means that the code is to be taken from the key; another value, such as 91, is written
        // as given and wins over the key's 43.
        int cOrgao;
        QStringList presentes;
        int tamanhoId;
        // Covers two alerts that must come together, the one on the Id and the one on the key.
        // Only the row without a key expects them.
        bool alertaId;
    } const tabela[] = {
        {"3.00",
         QStringLiteral("3.00"),
         chave,
         kCNPJ,
         0,
         {QStringLiteral("<cOrgao>43</cOrgao>"),
          QStringLiteral("<dhEvento>2026-03-10T11:45:05-03:00</dhEvento>"),
          QStringLiteral("<CNPJ>11222333000181</CNPJ>"), QStringLiteral("<nSeqEvento>1</nSeqEvento>")},
         54,
         false},
        {"1.00 sem fuso",
         QStringLiteral("1.00"),
         chave,
         kCNPJ,
         0,
         {QStringLiteral("<dhEvento>2026-03-10T11:45:05</dhEvento>")},
         54,
         false},
        {"orgao informado",
         QStringLiteral("3.00"),
         chave,
         kCNPJ,
         91,
         {QStringLiteral("<cOrgao>91</cOrgao>")},
         54,
         false},
        {"CNPJ da chave",
         QStringLiteral("3.00"),
         chave,
         QString(),
         0,
         {QStringLiteral("<CNPJ>11222333000181</CNPJ>")},
         54,
         false},
        {"CPF da chave na serie 920",
         QStringLiteral("3.00"),
         chaveCPF,
         QString(),
         0,
         {QStringLiteral("<CPF>52998224725</CPF>")},
         54,
         false},
        {"sem chave",
         QStringLiteral("3.00"),
         QString(),
         kCNPJ,
         0,
         {QStringLiteral("<cOrgao>0</cOrgao>")},
         10,
         true},
    };
    for (const auto& t : tabela) {
        SCOPED_TRACE(t.caso);
        TEventoMDFe lote;
        TInfEvento& ev = novo(lote, E::teConfirmaServMDFe, t.versao);
        // These replace what novo() set, and must do so before GerarXml, which builds the Id and
        // the header from them.
        ev.chMDFe = t.chave;
        ev.CNPJ = t.cnpj;
        ev.cOrgao = t.cOrgao;
        ev.detEvento.nProt = kProt;
        lote.GerarXml();
        for (const QString& p : t.presentes)
            EXPECT_TRUE(lote.XML.contains(p)) << lote.XML.toStdString();
        // GerarXml writes the Id back into the event. Without a key only "ID", 110117 and 01
        // remain, which are 10 characters, and cOrgao falls to 0.
        EXPECT_EQ(ev.Id, QStringLiteral("ID110117") + t.chave + QStringLiteral("01"));
        EXPECT_EQ(ev.Id.size(), t.tamanhoId);
        const QString alertas = lote.ListaDeAlertas.join(u'\n');
        EXPECT_EQ(alertas.contains(QStringLiteral("ID de Evento inválido")), t.alertaId)
            << alertas.toStdString();
        EXPECT_EQ(alertas.contains(QStringLiteral("Chave de MDF-e inválida")), t.alertaId);
    }
}

// Checks which optional groups are written and which are held back although their fields are
// filled. Most rows therefore look for absent text as well as present text.
TEST_F(EventoMDFe, GruposDoPagamentoEDoEncerramento) {
    struct {
        const char* caso;
        E tipo;
        // Holds a copy of the function, so a row may take preencher from the temporary vector that
        // casos() returns.
        std::function<void(TDetEvento&)> preencher;
        QStringList presentes;
        QStringList ausentes;
    } const tabela[] = {
        {"encerramento sem terceiro",
         E::teEncerramento,
         [](TDetEvento& d) {
             // The usual closing sets the third-party flag to tiSim; it is turned off afterwards,
             // and the expected text then ends the group right after cMun.
             casos()[1].preencher(d);
             d.indEncPorTerceiro = TIndicador::tiNao;
         },
         {QStringLiteral("<dtEnc>2026-03-12</dtEnc><cUF>43</cUF><cMun>4314902</cMun></evEncMDFe>")},
         {QStringLiteral("indEncPorTerceiro")}},
        {"encerramento por terceiro",
         E::teEncerramento,
         casos()[1].preencher,
         {QStringLiteral("<indEncPorTerceiro>1</indEncPorTerceiro>")},
         {}},
        {"a vista sem parcelas",
         E::tePagamentoOperacao,
         [](TDetEvento& d) { pagamento(d.infPag, TIndPag::ipVista); },
         {QStringLiteral("<indPag>0</indPag>")},
         {QStringLiteral("<infPrazo>")}},
        {"a prazo com parcelas",
         E::tePagamentoOperacao,
         [](TDetEvento& d) { pagamento(d.infPag, TIndPag::ipPrazo); },
         {QStringLiteral(
              "<infPrazo><nParcela>001</nParcela><dVenc>2026-03-11</dVenc><vParcela>510.25</vParcela>"
              "</infPrazo><infPrazo><nParcela>002</nParcela>"),
          QStringLiteral("<indAntecipaAdiant>1</indAntecipaAdiant>")},
         {}},
        {"PIX antes do banco",
         E::teAlteracaoPagtoServMDFe,
         [](TDetEvento& d) {
             // PIX, CNPJIPEF and bank are all filled in this row and only PIX is written. The next
             // row shows the second step of that order: CNPJIPEF wins over the bank and branch.
             pagamento(d.infPag, TIndPag::ipVista).infBanc.PIX = QStringLiteral("11222333000181");
             d.infPag.GetItem(0)->infBanc.CNPJIPEF = kCNPJ;
         },
         {QStringLiteral("<infBanc><PIX>11222333000181</PIX></infBanc>")},
         {QStringLiteral("<codBanco>"), QStringLiteral("<CNPJIPEF>")}},
        {"instituicao de pagamento",
         E::teAlteracaoPagtoServMDFe,
         [](TDetEvento& d) { pagamento(d.infPag, TIndPag::ipVista).infBanc.CNPJIPEF = kCNPJ; },
         {QStringLiteral("<infBanc><CNPJIPEF>11222333000181</CNPJIPEF></infBanc>")},
         {QStringLiteral("<codBanco>")}},
        {"sem antecipacao",
         E::teAlteracaoPagtoServMDFe,
         [](TDetEvento& d) { pagamento(d.infPag, TIndPag::ipVista).indAntecipaAdiant = TIndicador::tiNao; },
         {QStringLiteral("<vAdiant>500.00</vAdiant><tpAntecip>1</tpAntecip>")},
         {QStringLiteral("indAntecipaAdiant")}},
        {"encerramento pelo fisco",
         E::teEncerramentoFisco,
         casos()[1].preencher,
         {QStringLiteral("<detEvento versaoEvento=\"3.00\"></detEvento>")},
         {QStringLiteral("<descEvento>")}},
    };
    for (const auto& t : tabela) {
        SCOPED_TRACE(t.caso);
        TEventoMDFe lote;
        TInfEvento& ev = novo(lote, t.tipo);
        // Set before preencher, because several rows fill only a payment and would otherwise have
        // no protocol.
        ev.detEvento.nProt = kProt;
        t.preencher(ev.detEvento);
        lote.GerarXml();
        for (const QString& p : t.presentes)
            EXPECT_TRUE(lote.XML.contains(p)) << lote.XML.toStdString();
        // A plain substring is enough here, since a field held back must leave neither tag nor
        // value behind.
        for (const QString& a : t.ausentes)
            EXPECT_FALSE(lote.XML.contains(a)) << lote.XML.toStdString();
    }
}

// Starts from a filled event that raises no alert, spoils one field and expects exactly one alert,
// naming that field. The last row changes nothing and shows that the payment event is clean to
// begin with.
TEST_F(EventoMDFe, TamanhosDosCampos) {
    const QString curto = QStringLiteral("Tamanho menor que o mínimo permitido");
    const QString longo = QStringLiteral("Tamanho maior que o máximo permitido");
    const QString vazio = QStringLiteral("Nenhum valor informado");
    struct {
        const char* caso;
        int indiceCaso; // the filled event of casos() changed by `mudar`
        // Applied after the event is filled, so it overwrites a good value. The bad CNPJ, for
        // instance, keeps its 14 digits and only ends in 00 instead of 81, so the alert is about
        // content and not length.
        std::function<void(TDetEvento&)> mudar;
        QString alerta; // empty: none
    } const tabela[] = {
        {"justificativa de 14", 0, [](TDetEvento& d) { d.xJust = QStringLiteral("Catorze letras"); },
         QStringLiteral("ID:EP04/xJust() - ") + curto},
        // Integers are padded with zeros to their minimum: only a longer one is refused.
        {"municipio de 8 digitos", 1, [](TDetEvento& d) { d.cMun = 43149020; },
         QStringLiteral("ID:EP06/cMun() - ") + longo},
        {"encerramento sem data", 1, [](TDetEvento& d) { d.dtEnc = 0; },
         QStringLiteral("ID:EP04/dtEnc() - ") + vazio},
        {"CPF do condutor com 12", 2, [](TDetEvento& d) { d.CPF = QStringLiteral("529982247251"); },
         QStringLiteral("ID:EP05/CPF() - ") + longo},
        {"municipio de descarga sem nome", 3, [](TDetEvento& d) { d.infDoc.Items(0)->xMunDescarga.clear(); },
         QStringLiteral("ID:HP08/xMunDescarga() - ") + vazio},
        {"banco de 2 digitos", 4,
         [](TDetEvento& d) { d.infPag.GetItem(0)->infBanc.codBanco = QStringLiteral("01"); },
         QStringLiteral("ID:HP19/codBanco(Código do Banco) - ") + curto},
        {"nome do pagador de 61", 4, [](TDetEvento& d) { d.infPag.GetItem(0)->xNome = QString(61, u'a'); },
         QStringLiteral("ID:HP07/xNome(Razão social ou Nome) - ") + longo},
        {"pagador com CNPJ errado", 4,
         [](TDetEvento& d) { d.infPag.GetItem(0)->CNPJCPF = QStringLiteral("11222333000100"); },
         QStringLiteral("Conteúdo inválido")},
        {"sem mudanca", 4, [](TDetEvento&) {}, QString()},
    };
    for (const auto& t : tabela) {
        SCOPED_TRACE(t.caso);
        TEventoMDFe lote;
        // The type and the filling must come from the same entry, or the writer would look for
        // fields that were never set.
        TInfEvento& ev = novo(lote, casos()[t.indiceCaso].tipo);
        casos()[t.indiceCaso].preencher(ev.detEvento);
        t.mudar(ev.detEvento);
        // An invalid field does not make GerarXml fail: it still returns true, and the problem is
        // found only in ListaDeAlertas.
        ASSERT_TRUE(lote.GerarXml());
        const QString alertas = lote.ListaDeAlertas.join(u'\n');
        if (t.alerta.isEmpty()) {
            EXPECT_TRUE(alertas.isEmpty()) << alertas.toStdString();
        } else {
            // The count matters as much as the text: one bad field must not set off further alerts
            // about itself or its neighbours.
            EXPECT_EQ(lote.ListaDeAlertas.size(), 1) << alertas.toStdString();
            EXPECT_TRUE(alertas.contains(t.alerta)) << alertas.toStdString();
        }
    }
}

// Tries each list at its limit, 990, and one past it. The limit only raises an alert: with 991
// items all 991 are still written.
TEST_F(EventoMDFe, LimitesDasListas) {
    struct {
        const char* tag;
        E tipo;
        // Adds n items that are empty or nearly so. They may raise alerts of their own, which is
        // why the result is filtered by text below.
        std::function<void(TDetEvento&, int)> encher;
    } const tabela[] = {
        {"infDoc", E::teInclusaoDFe,
         [](TDetEvento& d, int n) {
             for (int i = 0; i < n; ++i)
                 d.infDoc.New()->chNFe = kChNFe;
         }},
        {"infPag", E::teAlteracaoPagtoServMDFe,
         [](TDetEvento& d, int n) {
             for (int i = 0; i < n; ++i)
                 d.infPag.New();
         }},
        {"Comp", E::teAlteracaoPagtoServMDFe,
         [](TDetEvento& d, int n) {
             // One payment holds all the components, since the limit applies to the list inside a
             // single payment.
             TinfPagCollectionItem* p = d.infPag.New();
             for (int i = 0; i < n; ++i)
                 p->Comp.New();
         }},
        {"infPrazo", E::teAlteracaoPagtoServMDFe,
         [](TDetEvento& d, int n) {
             TinfPagCollectionItem* p = d.infPag.New();
             // Needed for the count below: with ipVista the installments would be left out of the
             // XML.
             p->indPag = TIndPag::ipPrazo;
             for (int i = 0; i < n; ++i)
                 p->infPrazo.New();
         }},
    };
    for (const auto& t : tabela) {
        for (int quantos : {990, 991}) {
            SCOPED_TRACE(std::string(t.tag) + " " + std::to_string(quantos));
            TEventoMDFe lote;
            TInfEvento& ev = novo(lote, t.tipo);
            t.encher(ev.detEvento, quantos);
            lote.GerarXml();
            const QString tag = QString::fromLatin1(t.tag);
            // With both brackets in the search, closing tags are not counted, nor are longer
            // names: "<Comp>" does not match "<tpComp>".
            EXPECT_EQ(lote.XML.count(QStringLiteral("<") + tag + u'>'), quantos);
            const QString alerta = QStringLiteral("ID:#1/") + tag +
                                   QStringLiteral("() - Número de ocorrências maior que o máximo permitido - "
                                                  "Máximo 990");
            // filter() keeps the alerts containing this text, so exactly one is expected for the
            // whole list at 991, not one for each extra item, and none at 990.
            EXPECT_EQ(lote.ListaDeAlertas.filter(alerta).size(), quantos > 990 ? 1 : 0);
        }
    }
}

// Follows a payment event through its stored form: signed, joined with the authority's answer,
// saved, read into a new object and written again.
TEST_F(EventoMDFe, ProcEventoMontadoERelido) {
    TEventoMDFe lote;
    TInfEvento& ev = novo(lote, E::tePagamentoOperacao);
    casos()[4].preencher(ev.detEvento);
    lote.GerarXml();
    const QString assinado = AssinarEvento(lote.XML, QStringLiteral("eventoMDFe"));
    // Only the answer's inner infEvento is given; MontarProcEventoMDFe has to supply what the
    // schema wants around it. The fixture's key is put in so that answer and event speak of the
    // same MDF-e.
    const QString resposta =
        QStringLiteral("<infEvento Id=\"ID943260000000002\"><tpAmb>2</tpAmb><verAplic>RS20260310</verAplic>"
                       "<cOrgao>43</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado ao MDF-e"
                       "</xMotivo><chMDFe>%1</chMDFe><tpEvento>110116</tpEvento><xEvento>Pagamento Operacao"
                       "</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2026-03-10T11:50:00-03:00"
                       "</dhRegEvento><nProt>943260000000002</nProt></infEvento>")
            .arg(chave);
    const QString proc = MontarProcEventoMDFe(QStringLiteral("3.00"), assinado, resposta);
    const QString arq = ArtefatoDeEvento(ev.Id.mid(2) + QStringLiteral("-procEventoMDFe.xml"), proc);
    EXPECT_TRUE(SchemaConfere(arq, schema(QStringLiteral("procEventoMDFe_v3.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(arq, {QStringLiteral("infEvento")}, kNs));

    TEventoMDFe relido;
    relido.Versao = QStringLiteral("3.00");
    // Stops the test on failure, because the items read below would not exist.
    ASSERT_TRUE(relido.LerXMLDeArquivo(arq));
    ASSERT_EQ(relido.Evento.Count(), 1);
    // One item holds both halves of the stored document: the event in InfEvento with its
    // signature, and the answer in RetInfEvento.
    const TInfEventoCollectionItem& item = *relido.Evento.Items(0);
    const TInfEvento& r = item.InfEvento;
    EXPECT_EQ(r.Id, ev.Id);
    EXPECT_EQ(r.tpEvento, E::tePagamentoOperacao);
    EXPECT_EQ(r.cOrgao, 43);
    EXPECT_EQ(r.CNPJ, kCNPJ);
    // Dates are floating-point numbers, so they are compared with the small tolerance of
    // EXPECT_DOUBLE_EQ after the trip through text.
    EXPECT_DOUBLE_EQ(r.dhEvento, ev.dhEvento);
    EXPECT_EQ(r.versaoEvento, QStringLiteral("3.00"));
    EXPECT_EQ(r.detEvento.infViagens.qtdViagens, 1);
    ASSERT_EQ(r.detEvento.infPag.Count(), 1);
    const TinfPagCollectionItem& p = *r.detEvento.infPag.GetItem(0);
    EXPECT_EQ(p.Comp.Count(), 2);
    EXPECT_EQ(p.Comp.GetItem(1)->xComp, QStringLiteral("Taxa de descarga"));
    EXPECT_EQ(p.infPrazo.Count(), 2);
    EXPECT_DOUBLE_EQ(p.infPrazo.GetItem(1)->vParcela, 510.25);
    EXPECT_EQ(p.indAntecipaAdiant, TIndicador::tiSim);
    EXPECT_EQ(p.tpAntecip, TtpAntecip::taPermiteAntecipar);
    EXPECT_EQ(p.infBanc.codBanco, QStringLiteral("001"));
    EXPECT_EQ(item.RetInfEvento.cStat, 135);
    EXPECT_EQ(item.RetInfEvento.chMDFe, chave);
    // The signature points to the event by its Id, so a changed Id would leave it pointing at
    // nothing.
    EXPECT_EQ(item.signature.URI, QStringLiteral("#") + ev.Id);

    // Written again from what was read, with the stored signature: the signature still holds.
    ASSERT_TRUE(relido.GerarXml());
    EXPECT_TRUE(relido.ListaDeAlertas.isEmpty()) << relido.ListaDeAlertas.join(u'\n').toStdString();
    const QString reescrito = ArtefatoDeEvento(ev.Id.mid(2) + QStringLiteral("-reescrito.xml"), relido.XML);
    EXPECT_TRUE(SchemaConfere(reescrito, schema(QStringLiteral("eventoMDFe_v3.00.xsd"))));
    // The signature holds a digest of infEvento, so this passes only if the content is written
    // exactly as it was signed: the same order, padding and decimals. A field lost in reading or
    // formatted otherwise would break it.
    EXPECT_TRUE(AssinaturaConfere(reescrito, {QStringLiteral("infEvento")}, kNs));
}

// A payment event carries the manifest's own payment group: the payment taken out of the manifest goes
// into the event as it stands, payer with letters in its CNPJ included, and is written whole, valid and
// signed; read back, it is the same payment.
TEST_F(EventoMDFe, PagamentoDoManifestoVaiAoEventoComoEsta) {
    TMDFe manifesto;
    // p is the item inside the manifest's list, so the changes below are made before it is moved
    // to the event.
    TinfPagCollectionItem& p = pagamento(manifesto.rodo.infANTT.infPag, TIndPag::ipPrazo);
    p.CNPJCPF = chaves::CnpjAlfa;
    // With this filled, the bank 001 and branch set by pagamento() give way, and the expected
    // infBanc holds CNPJIPEF alone.
    p.infBanc.CNPJIPEF = chaves::CnpjAlfa;

    TEventoMDFe lote;
    TInfEvento& ev = novo(lote, E::teAlteracaoPagtoServMDFe);
    ev.detEvento.nProt = kProt;
    // Extract takes the payment out of the manifest's list and Add puts it into the event's, with
    // no field carried over by hand. A field added to the payment group later needs no change
    // here.
    ev.detEvento.infPag.Add(manifesto.rodo.infANTT.infPag.Extract(0));
    ASSERT_TRUE(lote.GerarXml());
    EXPECT_TRUE(lote.ListaDeAlertas.isEmpty()) << lote.ListaDeAlertas.join(u'\n').toStdString();
    // Compared as one unbroken text, so order and format count too: amounts with two decimals,
    // installments padded to three digits, and components 04 and 99 in the order they were added.
    EXPECT_TRUE(lote.XML.contains(QStringLiteral(
        "<infPag><xNome>Transportadora Contratada</xNome><CNPJ>12ABC34501DE35</CNPJ>"
        "<Comp><tpComp>04</tpComp><vComp>1500.50</vComp></Comp>"
        "<Comp><tpComp>99</tpComp><vComp>20.00</vComp><xComp>Taxa de descarga</xComp></Comp>"
        "<vContrato>1520.50</vContrato><indPag>1</indPag><vAdiant>500.00</vAdiant>"
        "<indAntecipaAdiant>1</indAntecipaAdiant>"
        "<infPrazo><nParcela>001</nParcela><dVenc>2026-03-11</dVenc><vParcela>510.25</vParcela></infPrazo>"
        "<infPrazo><nParcela>002</nParcela><dVenc>2026-03-12</dVenc><vParcela>510.25</vParcela></infPrazo>"
        "<tpAntecip>1</tpAntecip><infBanc><CNPJIPEF>12ABC34501DE35</CNPJIPEF></infBanc></infPag>")))
        << lote.XML.toStdString();

    const QString assinado = AssinarEvento(lote.XML, QStringLiteral("eventoMDFe"));
    // The suffix keeps these files apart from those of the earlier test, whose Id for this kind of
    // event is the same.
    const QString base = ev.Id.mid(2) + QStringLiteral("-pagamento-do-manifesto");
    const QString arq = ArtefatoDeEvento(base + QStringLiteral("-ped-eve.xml"), assinado);
    EXPECT_TRUE(SchemaConfere(arq, schema(QStringLiteral("eventoMDFe_v3.00.xsd"))));
    EXPECT_TRUE(AssinaturaConfere(arq, {QStringLiteral("infEvento")}, kNs));
    const QString det = DetalheDoEvento(assinado, QStringLiteral("evAlteracaoPagtoServMDFe"), kNs);
    EXPECT_TRUE(SchemaConfere(ArtefatoDeEvento(base + QStringLiteral("-det.xml"), det),
                              schema(QStringLiteral("evAlteracaoPagtoServMDFe_v3.00.xsd"))));

    TEventoMDFe relido;
    // The signed event is wrapped by hand, without an answer. Its XML declaration has to be
    // removed first, because one inside an element would make the text malformed.
    ASSERT_TRUE(relido.LerXMLDeString(QStringLiteral("<procEventoMDFe versao=\"3.00\" xmlns=\"") + kNs +
                                      QStringLiteral("\">") + SemDeclaracao(assinado) +
                                      QStringLiteral("</procEventoMDFe>")));
    const TinfPagCollection& lidos = relido.Evento.Items(0)->InfEvento.detEvento.infPag;
    ASSERT_EQ(lidos.Count(), 1);
    const TinfPagCollectionItem& l = *lidos.GetItem(0);
    EXPECT_EQ(l.CNPJCPF, chaves::CnpjAlfa);
    EXPECT_EQ(l.Comp.Count(), 2);
    EXPECT_EQ(l.Comp.GetItem(1)->xComp, QStringLiteral("Taxa de descarga"));
    EXPECT_EQ(l.indPag, TIndPag::ipPrazo);
    ASSERT_EQ(l.infPrazo.Count(), 2);
    // Midnight, although the payment was given 00:45:05: the XML carries only the date, so the
    // time of day does not survive.
    EXPECT_DOUBLE_EQ(l.infPrazo.GetItem(1)->dVenc,
                     QDateTimeToDateTime(QDateTime(QDate(2026, 3, 12), QTime(0, 0))));
    EXPECT_EQ(l.tpAntecip, TtpAntecip::taPermiteAntecipar);
    EXPECT_EQ(l.infBanc.CNPJIPEF, chaves::CnpjAlfa);
}

// Shows that reading adds to the list and does not replace it, and what a failed read leaves
// behind. The counts depend on each other, so the order of the reads matters.
TEST_F(EventoMDFe, LeituraDeTextosArmazenados) {
    TEventoMDFe lote;
    TInfEvento& ev = novo(lote, E::teEncerramento);
    casos()[1].preencher(ev.detEvento);
    lote.GerarXml();

    TEventoMDFe relido;
    EXPECT_TRUE(relido.LerXMLDeString(lote.XML));
    EXPECT_TRUE(relido.LerXMLDeString(lote.XML));
    // The same text read twice gives two events, so an object used again keeps the earlier ones.
    ASSERT_EQ(relido.Evento.Count(), 2);
    // The second item is examined, to show that the later read filled its own event.
    const TDetEvento& d = relido.Evento.Items(1)->InfEvento.detEvento;
    EXPECT_DOUBLE_EQ(d.dtEnc, QDateTimeToDateTime(QDateTime(QDate(2026, 3, 12), QTime(0, 0))));
    EXPECT_EQ(d.cMun, 4314902);
    EXPECT_EQ(d.indEncPorTerceiro, TIndicador::tiSim);

    // An empty text and a cut one both return false, yet each leaves an item in the list: 2 + 2 =
    // 4. Callers must go by the return value and not by Count().
    EXPECT_FALSE(relido.LerXMLDeString(QString()));
    EXPECT_FALSE(relido.LerXMLDeString(QStringLiteral("<eventoMDFe><infEvento>")));
    EXPECT_EQ(relido.Evento.Count(), 4);
    // The item left by the cut text is blank, with no key.
    EXPECT_TRUE(relido.Evento.Items(3)->InfEvento.chMDFe.isEmpty());
    // A file that cannot be opened is reported by an exception instead of false, and no item is
    // added, so the count stays at 4.
    EXPECT_THROW(relido.LerXMLDeArquivo(QStringLiteral("/nao/existe/evento.xml")), EMcException);
    EXPECT_EQ(relido.Evento.Count(), 4);
}

// Needs no fixture, because it looks only at starting values and at what is worked out from the
// key or the type.
TEST(EventoMDFeClasses, ValoresDerivados) {
    TInfEvento ev;
    EXPECT_EQ(ev.nSeqEvento, 0);
    EXPECT_EQ(ev.detEvento.indEncPorTerceiro, TIndicador::tiNao);
    ev.chMDFe = QStringLiteral("41260311222333000181580010000000551345678900");
    // The first two digits of the key, 41; with no key the result is 0.
    EXPECT_EQ(ev.ObterCOrgao(), 41);
    ev.chMDFe.clear();
    EXPECT_EQ(ev.ObterCOrgao(), 0);
    struct {
        E tipo;
        QString descricao;
        // Empty where the code is not checked. An empty descricao is different: it is compared, so
        // tePrestDesacordo must have no description.
        QString codigo;
    } const tabela[] = {
        {E::teEncerramento, QStringLiteral("Encerramento"), QStringLiteral("110112")},
        {E::teManifDestDesconhecimento, QStringLiteral("Desconhecimento da Operacao"), QString()},
        {E::teInclusaoDFe, QStringLiteral("Inclusao DF-e"), QStringLiteral("110115")},
        {E::tePagamentoOperacao, QStringLiteral("Pagamento Operacao MDF-e"), QStringLiteral("110116")},
        {E::teConfirmaServMDFe, QStringLiteral("Confirmacao Servico Transporte"), QStringLiteral("110117")},
        {E::teAlteracaoPagtoServMDFe, QStringLiteral("Alteracao Pagamento Servico MDFe"),
         QStringLiteral("110118")},
        {E::teEncerramentoFisco, QStringLiteral("Encerramento Fisco"), QString()},
        {E::tePrestDesacordo, QString(), QString()},
    };
    for (const auto& t : tabela) {
        // One object serves all the rows, as only the type changes between them; the key was
        // emptied above.
        ev.tpEvento = t.tipo;
        EXPECT_EQ(ev.ObterDescEvento(), t.descricao);
        if (!t.codigo.isEmpty()) {
            EXPECT_EQ(ev.ObterTipoEventoTexto(), t.codigo);
        }
    }
    TinfPagCollectionItem p;
    EXPECT_EQ(p.indAntecipaAdiant, TIndicador::tiNao);
    // This flag starts as tiSim while the one above starts as tiNao, so a payment meant to have
    // tiNao here must be given it explicitly.
    EXPECT_EQ(p.indAltoDesemp, TIndicador::tiSim);
}

} // namespace
