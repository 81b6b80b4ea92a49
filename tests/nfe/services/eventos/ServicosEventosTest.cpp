// The event, voiding, register-lookup, CSC and free-form services against the fake tax authority:
// each request signed and schema-valid as the authority checks it (kept under test-artifacts/soap/),
// events routed to the right authority, procEventoNFe and ProcInutNFe files checked by xmllint and
// xmlsec1 (copies kept under test-artifacts/events/), and the messages' own rules as tables.
#include "tests/nfe/services/ComumServicos.h"
#include "tests/nfe/services/eventos/CatalogoEventos.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include "nfe/services/McNFeConsultaCadastro.h"
#include "nfe/services/McNFeEnvioWebService.h"
#include "nfe/services/McNFeInutilizacao.h"
#include "nfe/services/eventos/McNFeServicosEventos.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/sefaz/RespostasCadastro.h"
#include "tests/support/sefaz/RespostasInutilizacao.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

using namespace nfe;
using namespace testsupport;
using namespace testsupport::sefaz;
using E = TMcTipoEvento;

namespace {

// Each section answers at an address of its own, so a test sees where a request went.
QStringList Tabela(const AutoridadeFalsa& sefaz) {
    // Starts from the shared NF-e table and adds five services to each of the six sections. The
    // path given as the last argument comes back in the request as "/ws/<path>.asmx", which is
    // what the routing checks compare.
    TabelaServicos t = TabelaNFe(sefaz);
    for (const char* secao :
         {"NFe_SP_H", "NFCe_SP_H", "NFe_AN_H", "NFe_SVRS_H", "NFe_SVC-AN_H", "NFe_MT_H"}) {
        const QString s = QString::fromLatin1(secao);
        // The second field between underscores names the place: "NFe_SVC-AN_H" gives "SVC-AN", so
        // its events answer at "SVC-AN-Evento". "NFe_SP_H" and "NFCe_SP_H" both give "SP", so a
        // path alone can't tell which of those two sections was used.
        const QString lugar = s.section(u'_', 1, 1);
        t.servico(s, QStringLiteral("RecepcaoEvento_1.00"), lugar + QStringLiteral("-Evento"))
            .servico(s, QStringLiteral("EventoEPEC_1.00"), lugar + QStringLiteral("-EPEC"))
            .servico(s, QStringLiteral("NfeInutilizacao_4.00"), lugar + QStringLiteral("-Inutilizacao"))
            .servico(s, QStringLiteral("NfeConsultaCadastro_2.00"), lugar + QStringLiteral("-Cadastro"))
            .servico(s, QStringLiteral("AdministrarCSCNFCe_1.00"), lugar + QStringLiteral("-CSC"));
    }
    return t;
}

// Fixture that joins one component to one fake authority, with a temporary folder for all it
// saves. Each test gets a fresh set, so request counts start at zero and indexes into pedidos()
// begin with that test's first call.
class ServicosEventos : public ::testing::Test {
  protected:
    // The options are handed to the fake when it is built, so a fixture that needs others passes
    // them up through this constructor instead of changing m_sefaz later.
    explicit ServicosEventos(AutoridadeFalsa::Opcoes opcoes = {}) : m_sefaz(opcoes) {}
    void SetUp() override {
        servicosteste::Configurar(m_nfe, m_sefaz, m_pasta.path());
        TConfiguracoesNFe& c = m_nfe.Configuracoes();
        // Assigned after Configurar, so this table is the one in force when the tests send.
        c.WebServices().Params() = Tabela(m_sefaz);
        c.Arquivos().SetSalvarEvento(true);
        // Events and voidings get folders of their own. Tests look into "eventos" and empty "inu"
        // by these names, so a rename here must be followed there, or a check that nothing was
        // saved would look in the wrong place and still pass.
        c.Arquivos().SetPathEvento(m_pasta.file(QStringLiteral("eventos")));
        c.Arquivos().SetPathInu(m_pasta.file(QStringLiteral("inu")));
        // Keeps each log line for the test that searches the log for the CSC. The handler's bool
        // is left as it came.
        m_nfe.OnGerarLog = [this](const QString& linha, bool&) { m_log << linha; };
    }
    void TearDown() override {
        // Errors the fake collected while answering fail the test here, even when the test's own
        // checks all passed; the joined text shows every one of them.
        EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    }
    // The index counts requests in order of arrival, from 0. QList::at needs a valid index, so
    // check the number of requests first where the call may have sent nothing.
    QString caminho(int i) const { return m_sefaz.pedidos().at(i).caminho; }
    // Every file the component saved, with its content.
    QStringList salvos() const {
        // Walks the subfolders too, since the component may save below the configured folders. The
        // entries are full paths, so callers filter by the end of the name or open them directly.
        QStringList r;
        QDirIterator it(m_pasta.path(), {QStringLiteral("*")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << it.next();
        return r;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    eventos::FusoFixo m_fuso;
    TempDir m_pasta;
    // Stands before m_nfe because members are destroyed in reverse order: the fake then outlives
    // the component that was configured with its addresses.
    AutoridadeNFe m_sefaz;
    TMcNFe m_nfe;
    QStringList m_log;
};

// Adds one event to the component's batch and returns a reference to the stored object, so a test
// can go on changing it, or read what sending filled in, without looking it up again.
nfe::TInfEvento& NovoEvento(TMcNFe& nfe, E tipo, const QString& chave) {
    nfe::TInfEvento& ev = nfe.EventoNFe().Evento.New()->infEvento;
    ev.chNFe = chave;
    ev.CNPJ = QStringLiteral("11222333000181");
    ev.dhEvento = eventos::dh(2026, 3, 10, 10, 0, 0);
    ev.tpEvento = tipo;
    // Protocol, justification and correction text are all set whatever the type, so one helper
    // serves every event used here. A test that needs a bad detail spoils the field its type uses.
    nfe::TDetEvento& d = ev.detEvento;
    d.nProt = QStringLiteral("135260000000001");
    d.xJust = QStringLiteral("Justificativa de teste do evento");
    d.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
    d.SetxCondUso({});
    // Cancellation and correction keep the default cOrgao; every other type gets 91. The
    // manifestation cases in the routing table are built this way and are expected at the AN
    // address.
    if (tipo != E::teCancelamento && tipo != E::teCCe)
        ev.cOrgao = 91;
    return ev;
}

// One routing case: the event type and the emission form are the input, the path is the expected
// result.
struct CasoRota {
    // Also becomes the test's name through the generator lambda, so it must be unique and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* nome;
    E tipo;
    TMcTipoEmissao emissao;
    const char* caminho; // where the request must go
};

// ServicosEventos already derives from testing::Test, so only WithParamInterface is added to get
// GetParam().
class RotaEvento : public ServicosEventos, public ::testing::WithParamInterface<CasoRota> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoRota. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoRota& c, std::ostream* os) {
    *os << c.nome;
}

// Each event goes to its authority, is answered 135 and ends in a procEventoNFe file that the official
// schema and xmlsec1 accept.
TEST_P(RotaEvento, EnviadoRegistradoESalvo) {
    const CasoRota& c = GetParam();
    // Set before sending because the route depends on it: the same cancellation goes to
    // "SP-Evento" under teNormal and to "SVC-AN-Evento" under teSVCAN.
    m_nfe.Configuracoes().Geral().SetFormaEmissao(c.emissao);
    const QString chave = eventos::Chave();
    nfe::TInfEvento& ev = NovoEvento(m_nfe, c.tipo, chave);
    ASSERT_TRUE(m_nfe.EnviarEvento(7));
    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    EXPECT_EQ(caminho(0), QStringLiteral("/ws/%1.asmx").arg(QString::fromLatin1(c.caminho)));
    // The 7 given to EnviarEvento must arrive unchanged as the batch's idLote.
    EXPECT_EQ(m_sefaz.pedidos().at(0).Campo(QStringLiteral("idLote")), QStringLiteral("7"));

    // The answer is stored in the batch item beside the event that was sent, so item 0 holds the
    // answer to the only event.
    const nfe::TRetInfEvento& r = m_nfe.EventoNFe().Evento.Items(0)->RetInfEvento;
    EXPECT_EQ(r.cStat, 135);
    EXPECT_FALSE(r.nProt.isEmpty());
    // The test never sets Id: sending fills it as "ID", type, key and a two-digit sequence. For a
    // cancellation that is "ID110111", the 44 digits of the key, then "01" from the default
    // sequence.
    EXPECT_EQ(ev.Id, QStringLiteral("ID") + ev.ObterTipoEventoTexto() + chave + QStringLiteral("01"));
    // OnlyNumber drops the letters "ID", leaving the digits as the file name. The slash in front
    // makes the comparison cover the whole name and not just its ending.
    EXPECT_TRUE(r.NomeArquivo.endsWith(u'/' + OnlyNumber(ev.Id) + QStringLiteral("-procEventoNFe.xml")))
        << r.NomeArquivo.toStdString();
    ASSERT_TRUE(QFile::exists(r.NomeArquivo));
    EXPECT_TRUE(r.XML.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe")));

    const QString copia = artifactsDir(QStringLiteral("events")) + u'/' + OnlyNumber(ev.Id) +
                          QStringLiteral("-procEventoNFe.xml");
    // QFile::copy doesn't overwrite: with a copy left by an earlier run it would return false and
    // fail the test.
    QFile::remove(copia);
    ASSERT_TRUE(QFile::copy(r.NomeArquivo, copia));
    eventos::ConferirArquivo(copia, eventos::Schema(QStringLiteral("procEventoNFe_v1.00.xsd")), true);

    // The stored file reads back as the same event with its answer.
    nfe::TEventoNFe relido;
    ASSERT_TRUE(relido.LerXMLDeArquivo(r.NomeArquivo));
    EXPECT_EQ(relido.Evento.Items(0)->infEvento.Id, ev.Id);
    EXPECT_EQ(relido.Evento.Items(0)->RetInfEvento.nProt, r.nProt);
}

// The cancellation appears twice with different emission forms, which shows that the form moves it
// to another authority. The lambda turns each nome into the last part of the test name, as in
// "Autoridades/RotaEvento.EnviadoRegistradoESalvo/cancelamento_svcan".
INSTANTIATE_TEST_SUITE_P(
    Autoridades, RotaEvento,
    ::testing::Values(
        CasoRota{"cancelamento", E::teCancelamento, TMcTipoEmissao::teNormal, "SP-Evento"},
        CasoRota{"cce", E::teCCe, TMcTipoEmissao::teNormal, "SP-Evento"},
        CasoRota{"cancelamento_svcan", E::teCancelamento, TMcTipoEmissao::teSVCAN, "SVC-AN-Evento"},
        CasoRota{"confirmacao", E::teManifDestConfirmacao, TMcTipoEmissao::teNormal, "AN-Evento"},
        CasoRota{"ciencia", E::teManifDestCiencia, TMcTipoEmissao::teNormal, "AN-Evento"},
        CasoRota{"nao_realizada", E::teManifDestOperNaoRealizada, TMcTipoEmissao::teNormal, "AN-Evento"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Every event kind through the sending service: the authority checks the envelope, the event's own
// detail schema and the signature of each evento, and registers it.
class CatalogoEnviado : public ServicosEventos, public ::testing::WithParamInterface<eventos::CasoEvento> {};

TEST_P(CatalogoEnviado, AceitoPelaAutoridade) {
    const eventos::CasoEvento& c = GetParam();
    // The fake names the event "<description> registrado", which for the reform's long descriptions
    // passes the 60 characters a real authority's xEvento keeps to.
    m_sefaz.roteiro(QStringLiteral("NFeRecepcaoEvento4"), [this](const Pedido& p) {
        // Lets the fake do its usual work first, checks included, and then touches only the text
        // of xEvento in its answer.
        Resposta r = m_sefaz.padrao(p);
        // Matches only descriptions longer than 60 characters: 60 are captured and at least one
        // more must follow. A text of exactly 60 stays as it is; one of 61 loses its last
        // character.
        static const QRegularExpression longo(QStringLiteral("<xEvento>([^<]{60})[^<]+</xEvento>"));
        // Decoded before matching so that the limit counts characters and not bytes: an accented
        // letter takes two bytes in UTF-8 but counts as one.
        QString t = QString::fromUtf8(r.retorno);
        const QRegularExpressionMatch m = longo.match(t);
        // A cut at 60 may fall just after a space, so the captured part is trimmed and can end up
        // shorter than 60. Only the first xEvento is rewritten, which is enough because this test
        // sends one event per batch.
        if (m.hasMatch())
            t.replace(m.capturedStart(), m.capturedLength(),
                      QStringLiteral("<xEvento>") + m.captured(1).trimmed() + QStringLiteral("</xEvento>"));
        r.retorno = t.toUtf8();
        return r;
    });
    nfe::TInfEvento& ev = m_nfe.EventoNFe().Evento.New()->infEvento;
    // The key is built for the model of the case, so that key and event agree.
    ev.chNFe = eventos::Chave(35, c.modelo);
    ev.CNPJ = QStringLiteral("11222333000181");
    ev.dhEvento = eventos::dh(2026, 3, 10, 10, 0, 0);
    ev.tpEvento = c.tipo;
    // Runs last, so whatever the case sets takes precedence over the common values above.
    c.preencher(ev);
    ASSERT_TRUE(m_nfe.EnviarEvento(11));
    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    EXPECT_EQ(m_sefaz.pedidos().at(0).raiz, QStringLiteral("envEvento"));
    const nfe::TRetInfEvento& r = m_nfe.EventoNFe().Evento.Items(0)->RetInfEvento;
    EXPECT_EQ(r.cStat, 135);
    ASSERT_TRUE(QFile::exists(r.NomeArquivo));
    // Section -1 is the part after the last slash, so the copy keeps the file name the component
    // chose.
    const QString copia = artifactsDir(QStringLiteral("events")) + u'/' + r.NomeArquivo.section(u'/', -1);
    QFile::remove(copia);
    ASSERT_TRUE(QFile::copy(r.NomeArquivo, copia));
    eventos::ConferirArquivo(copia, eventos::Schema(QStringLiteral("procEventoNFe_v1.00.xsd")), true);
}

// The official EPEC envelope package is the NF-e's; the NFC-e's EPEC is checked apart (below).
std::vector<eventos::CasoEvento> CasosDaAutoridade() {
    // Returned by value, as ValuesIn keeps its own copy of the cases; nothing refers to this
    // vector afterwards.
    std::vector<eventos::CasoEvento> r;
    for (auto& c : eventos::Casos())
        if (c.modelo == 55)
            r.push_back(c);
    return r;
}

INSTANTIATE_TEST_SUITE_P(Tipos, CatalogoEnviado, ::testing::ValuesIn(CasosDaAutoridade()),
                         [](const auto& info) { return std::string(info.param.nome); });

// Goes through the batch sizes 0, 21 and 20 on one component. The two refusals must come before
// any request, and the refused batch must still be usable once it is cut to the limit.
TEST_F(ServicosEventos, LimiteDeVinteEventosELoteVazio) {
    EXPECT_TRUE(
        falha([&] { m_nfe.EnviarEvento(1); }).contains(QStringLiteral("Nenhum Evento adicionado ao Lote")));
    // The document number runs from 100 to 120, so each of the 21 events has a key, and therefore
    // an Id, of its own.
    for (int i = 0; i < 21; ++i)
        NovoEvento(m_nfe, E::teCancelamento,
                   eventos::Chave(35, 55, 1, QStringLiteral("11222333000181"), 100 + i));
    EXPECT_TRUE(falha([&] { m_nfe.EnviarEvento(1); })
                    .contains(QStringLiteral("Conjunto de Eventos transmitidos (máximo de 20) excedido. "
                                             "Quantidade atual: 21")));
    // Covers both refusals above: neither the empty batch nor the one of 21 reached the authority.
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
    // Indexes start at 0, so 20 is the twenty-first event. The 20 that stay are exactly the limit,
    // which is still accepted.
    m_nfe.EventoNFe().Evento.Delete(20);
    ASSERT_TRUE(m_nfe.EnviarEvento(2));
    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    for (const auto& item : m_nfe.EventoNFe().Evento)
        EXPECT_EQ(item->RetInfEvento.cStat, 135);
}

// Separates the two levels of an answer: the batch can be processed while the event in it is
// rejected.
TEST_F(ServicosEventos, RespostaRecusadaNaoGeraArquivo) {
    const QString chave = eventos::Chave();
    m_sefaz.roteiro(QStringLiteral("NFeRecepcaoEvento4"), [&](const Pedido&) {
        // A rejection that names its key (the layout lets it do so).
        const QByteArray ret =
            "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
            "<cOrgao>35</cOrgao><cStat>573</cStat><xMotivo>Rejeição: Duplicidade de Evento"
            "</xMotivo><chNFe>" +
            chave.toUtf8() +
            "</chNFe><dhRegEvento>2026-03-01T10:00:00-03:00</dhRegEvento></infEvento></retEvento>";
        Resposta r;
        // The batch itself gets 128, apart from the 573 of its event, and repeats the 3 that is
        // sent below as idLote.
        r.retorno = retorno::RetEnvEvento(QStringLiteral("3"), 128,
                                          QStringLiteral("Lote de Evento Processado"), 35, {ret});
        return r;
    });
    NovoEvento(m_nfe, E::teCancelamento, chave);
    // True although the event was rejected, because the batch was processed. A caller has to read
    // the cStat of each item to know whether its event was registered.
    ASSERT_TRUE(m_nfe.EnviarEvento(3));
    const nfe::TRetInfEvento& r = m_nfe.EventoNFe().Evento.Items(0)->RetInfEvento;
    EXPECT_EQ(r.cStat, 573);
    // No registered event means no procEventoNFe: both the file name and the XML stay empty, so a
    // caller can test either one before using it.
    EXPECT_TRUE(r.NomeArquivo.isEmpty());
    EXPECT_TRUE(r.XML.isEmpty());
    // The folder may be there but empty, or may never have been created; both count as nothing
    // saved.
    EXPECT_TRUE(QDir(m_pasta.file(QStringLiteral("eventos"))).isEmpty() ||
                !QDir(m_pasta.file(QStringLiteral("eventos"))).exists());
}

// Two corrections of one note in one batch: each takes its own answer item, protocol and procEventoNFe,
// never the first item that names the same key.
TEST_F(ServicosEventos, DoisEventosDaMesmaNotaNoLote) {
    const QString chave = eventos::Chave();
    // With the same key and type, only the sequence tells the two Ids apart: they end in "01" and
    // "02". Matching answers by key alone would give both events the first answer.
    NovoEvento(m_nfe, E::teCCe, chave).nSeqEvento = 1;
    NovoEvento(m_nfe, E::teCCe, chave).nSeqEvento = 2;
    ASSERT_TRUE(m_nfe.EnviarEvento(4));
    const nfe::TRetInfEvento& a = m_nfe.EventoNFe().Evento.Items(0)->RetInfEvento;
    const nfe::TRetInfEvento& b = m_nfe.EventoNFe().Evento.Items(1)->RetInfEvento;
    EXPECT_EQ(a.cStat, 135);
    EXPECT_EQ(b.cStat, 135);
    // The two protocols must differ first, or the pair of checks below, one present and the other
    // absent, could not both hold.
    EXPECT_NE(a.nProt, b.nProt);
    EXPECT_TRUE(b.XML.contains(QStringLiteral("<nProt>") + b.nProt + QStringLiteral("</nProt>")));
    EXPECT_FALSE(b.XML.contains(QStringLiteral("<nProt>") + a.nProt + QStringLiteral("</nProt>")));
    EXPECT_NE(a.NomeArquivo, b.NomeArquivo);
}

// A correction and a cancellation of one note in one batch: each event's detail is checked against its
// own type's schema, so the batch is sent and both are registered.
TEST_F(ServicosEventos, CorrecaoECancelamentoDaMesmaNotaNoLote) {
    const QString chave = eventos::Chave();
    NovoEvento(m_nfe, E::teCCe, chave);
    NovoEvento(m_nfe, E::teCancelamento, chave);
    // On failure the service's own message is printed, which tells a refusal before sending from
    // one by the authority.
    ASSERT_TRUE(m_nfe.EnviarEvento(5)) << m_nfe.WebServices().EnvEvento->Msg.toStdString();
    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    for (const auto& item : m_nfe.EventoNFe().Evento) {
        EXPECT_EQ(item->RetInfEvento.cStat, 135);
        // Checked where it was saved, so this test leaves no copy among the artifacts.
        eventos::ConferirArquivo(item->RetInfEvento.NomeArquivo,
                                 eventos::Schema(QStringLiteral("procEventoNFe_v1.00.xsd")), true);
    }
}

// Each event of a batch is held to its own type's detail schema before anything is sent: the one that
// fails is named with the family's text, and a type the family has no detail schema for is refused.
TEST_F(ServicosEventos, DetalheForaDoSeuLeiauteRecusadoAntesDeEnviar) {
    const QString chave = eventos::Chave();
    // Twelve characters, below the minimum of 15 that the layouts set for both the justification
    // and the correction text.
    const QString curta = QStringLiteral("Curta demais");
    // In the first two cases the valid event comes first and the bad one last, in both orders of
    // type. A check that held the whole batch to the first event's schema could not name the right
    // type each time.
    const struct {
        const char* nome;
        std::vector<E> tipos;
        std::function<void(nfe::TDetEvento&)> ultimo; // spoils the batch's last event
        // Only the beginning of the message is compared, as the validator's own text may follow.
        // The two detail errors name the type, 110111 or 110110; a type with no detail schema gets
        // the text for the whole message instead.
        const char* mensagem;
    } casos[] = {
        {"cancelamento curto apos correcao",
         {E::teCCe, E::teCancelamento},
         [&](nfe::TDetEvento& d) { d.xJust = curta; },
         "Falha na validação dos dados do Evento: detalhe do evento 110111: "},
        {"correcao curta apos cancelamento",
         {E::teCancelamento, E::teCCe},
         [&](nfe::TDetEvento& d) { d.xCorrecao = curta; },
         "Falha na validação dos dados do Evento: detalhe do evento 110110: "},
        {"tipo sem detalhe",
         {E::teCCe, E::teRegistroPassagem},
         [](nfe::TDetEvento&) {},
         "Falha na validação da Mensagem do Evento: "},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The component is shared by the cases: without this, events of the case before would stay
        // in the batch, and Items below would pick the wrong one.
        m_nfe.EventoNFe().Evento.Clear();
        for (const E tipo : caso.tipos)
            NovoEvento(m_nfe, tipo, chave);
        // Events were added in the order of tipos, so index size - 1 is the last one added.
        caso.ultimo(m_nfe.EventoNFe().Evento.Items(caso.tipos.size() - 1)->infEvento.detEvento);
        const QString dito = falha([&] { m_nfe.EnviarEvento(6); });
        // Decoded as UTF-8 because the expected texts have accents; fromLatin1 would turn each
        // accented letter into two characters and nothing would match.
        EXPECT_TRUE(dito.startsWith(QString::fromUtf8(caso.mensagem))) << dito.toStdString();
        // The fake's list is never cleared, so this also confirms that the earlier cases sent
        // nothing.
        EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
    }
}

// ---- voiding ----

TEST(InutilizacaoMensagem, IdentificadorEDocumento) {
    const QString cnpj = QStringLiteral("11222333000181");
    const QString cpf = QStringLiteral("12345678909");
    // The ID is "ID", state, two-digit year, document, model, three-digit series and two
    // nine-digit numbers: 41, 24, the CNPJ, 65, 001, 000000010, 000000010. Years 2024 and 24 give
    // the same result. For state 51 a CPF is filled with zeros to 14 digits and sent as CPF; for
    // 41 it stays at 11 digits and goes in the CNPJ element.
    const struct {
        int cUF, ano;
        QString doc;
        QString id;
        const char* elemento;
    } casos[] = {
        {41, 2024, cnpj, "ID4124" + cnpj + "65001000000010000000010", "<ano>24</ano><CNPJ>"},
        {41, 24, cnpj, "ID4124" + cnpj + "65001000000010000000010", "<ano>24</ano><CNPJ>"},
        {51, 2024, cpf, "ID5124000" + cpf + "65001000000010000000010", "<CPF>12345678909</CPF>"},
        {41, 2024, cpf, "ID4124" + cpf + "65001000000010000000010", "<CNPJ>12345678909</CNPJ>"},
    };
    for (const auto& c : casos) {
        TinutNFe inut;
        inut.cUF = c.cUF;
        inut.ano = c.ano;
        inut.CNPJ = c.doc;
        inut.Modelo = 65;
        inut.Serie = 1;
        inut.nNFIni = 10;
        inut.nNFFin = 10;
        // The ampersand must come out escaped. At five characters the text also shows that the
        // message class doesn't enforce the minimum length; that refusal comes from InutilizaNFe.
        inut.xJust = QStringLiteral("a & b");
        inut.Versao = QStringLiteral("4.00");
        // Fills ID as well as returning the XML, so it has to run before ID is compared.
        const QString xml = inut.GerarXML();
        EXPECT_EQ(inut.ID, c.id);
        EXPECT_TRUE(xml.contains(QString::fromLatin1(c.elemento))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<serie>1</serie><nNFIni>10</nNFIni><nNFFin>10</nNFFin>"
                                                "<xJust>a &amp; b</xJust>")));
        EXPECT_TRUE(xml.startsWith(
            QStringLiteral("<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">")));
    }
}

// The answer's reader reads a voiding answer, bare or as the root of its text; a text holding none (a whole
// SOAP envelope, another answer) is no voiding read: false, nothing taken.
TEST(InutilizacaoMensagem, TextoSemARespostaNaoELido) {
    const QString resposta = QStringLiteral(
        "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb>"
        "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de numero homologado"
        "</xMotivo><cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie>"
        "<nNFIni>10</nNFIni><nNFFin>15</nNFFin><dhRecbto>2024-05-10T10:20:30-03:00</dhRecbto>"
        "<nProt>135240000012345</nProt></infInut></retInutNFe>");
    TRetInutNFe lida;
    lida.XmlRetorno = resposta;
    ASSERT_TRUE(lida.LerXml());
    EXPECT_EQ(lida.cStat, 102);
    EXPECT_EQ(lida.nProt, QStringLiteral("135240000012345"));
    for (const QString& texto :
         {QStringLiteral(
              "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
              "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4\">") +
              resposta + QStringLiteral("</nfeResultMsg></soap12:Body></soap12:Envelope>"),
          QStringLiteral(
              "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2"
              "</tpAmb><cStat>107</cStat></retConsStatServ>")}) {
        // A new reader for each text, so the 0 and the empty protocol checked below can't be left
        // over from the answer read above.
        TRetInutNFe r;
        r.XmlRetorno = texto;
        // The first text does contain a full, valid answer inside the envelope. A reader that
        // searched for the element at any depth would take it; only the root counts.
        EXPECT_FALSE(r.LerXml()) << texto.toStdString();
        EXPECT_EQ(r.cStat, 0);
        EXPECT_TRUE(r.nProt.isEmpty());
    }
}

TEST_F(ServicosEventos, InutilizacaoHomologadaEArquivo) {
    // The check digits are wrong: the valid number ends in 81, this one in 80. The message shows
    // the CNPJ without its punctuation, so the mask is removed before the check.
    EXPECT_TRUE(falha([&] {
                    m_nfe.WebServices().InutilizaNFe(QStringLiteral("11.222.333/0001-80"),
                                                     QStringLiteral("Numeracao pulada por falha"), 2026, 55,
                                                     1, 5, 5);
                }) == QStringLiteral("CNPJ: 11222333000180, inválido."));
    // With its spaces this text has exactly 15 characters, but only 12 once trimmed. The refusal
    // therefore proves that the length is measured after trimming.
    EXPECT_TRUE(falha([&] {
                    m_nfe.WebServices().InutilizaNFe(QStringLiteral("11222333000181"),
                                                     QStringLiteral(" curta demais  "), 2026, 55, 1, 5, 5);
                }).contains(QStringLiteral("deve ter no minimo 15 caracteres")));
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());

    // The last arguments are year, model, series, first and last number. The punctuation in the
    // CNPJ and the spaces around the justification are deliberate: the ID and the xJust checked
    // below must come out without them.
    ASSERT_TRUE(m_nfe.WebServices().InutilizaNFe(QStringLiteral("11.222.333/0001-81"),
                                                 QStringLiteral("  Numeracao pulada por falha do sistema  "),
                                                 2026, 55, 1, 10, 12));
    // The facade keeps the service object, so the result of the call is read from it afterwards. A
    // later InutilizaNFe works on this same object.
    TNFeInutilizacao& s = *m_nfe.WebServices().Inutilizacao;
    EXPECT_EQ(s.cStat, 102);
    EXPECT_FALSE(s.Protocolo.isEmpty());
    // State 35 and year 26, the CNPJ, model 55, series 001, then 10 and 12 as nine digits each.
    EXPECT_EQ(s.ID, QStringLiteral("ID3526") + QStringLiteral("11222333000181") +
                        QStringLiteral("55001000000010000000012"));
    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    EXPECT_EQ(caminho(0), QStringLiteral("/ws/SP-Inutilizacao.asmx"));
    EXPECT_EQ(m_sefaz.pedidos().at(0).Campo(QStringLiteral("xJust")),
              QStringLiteral("Numeracao pulada por falha do sistema"));
    ASSERT_TRUE(QFile::exists(s.NomeArquivo)) << s.NomeArquivo.toStdString();
    // The two literals join into the 41 digits of the ID, without the letters, followed by the
    // suffix. The last digit of the final number, 12, opens the second literal.
    EXPECT_TRUE(s.NomeArquivo.endsWith(QStringLiteral("/3526112223330001815500100000001000000001") +
                                       QStringLiteral("2-procInutNFe.xml")))
        << s.NomeArquivo.toStdString();
    const QString copia =
        artifactsDir(QStringLiteral("events")) + QStringLiteral("/") + s.NomeArquivo.section(u'/', -1);
    QFile::remove(copia);
    ASSERT_TRUE(QFile::copy(s.NomeArquivo, copia));
    // The saved file carries the request with its signature over infInut, so joining request and
    // answer must not have changed the signed part.
    EXPECT_TRUE(AssinaturaConfere(copia, {QStringLiteral("infInut")}));
}

// Mato Grosso voids by CPF and answers with CPF, as its published answers show; the voiding layout the
// program carries admits only a CNPJ there, so such an answer could not be taken after the authority voided
// the range. While that holds (checked with xmllint on the answer), the voiding by CPF in Mato Grosso is
// refused before anything is sent, and the user is told why; by CNPJ it goes out as always.
TEST_F(ServicosEventos, InutilizacaoPorCPFEmMatoGrossoRecusadaAntesDeEnviar) {
    const QString resposta =
        artifactsDir(QStringLiteral("events")) + QStringLiteral("/retInutNFe-MT-CPF.xml");
    writeFile(
        resposta,
        "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb>"
        "<verAplic>MT_A2RL-4.00</verAplic><cStat>102</cStat><xMotivo>Inutilizacao de numero homologado"
        "</xMotivo><cUF>51</cUF><ano>26</ano><CPF>12345678909</CPF><mod>55</mod><serie>1</serie>"
        "<nNFIni>10</nNFIni><nNFFin>12</nNFFin><dhRecbto>2026-03-11T10:00:00-04:00</dhRecbto>"
        "<nProt>151260000000001</nProt></infInut></retInutNFe>");
    // The check is inverted: once the schema accepts this answer, the test stops here with the
    // message below, because the refusal tested next would have lost its reason.
    ASSERT_FALSE(SchemaConfere(resposta, schemasDir() + QStringLiteral("/nfe/retInutNFe_v4.00.xsd")))
        << "the carried layout admits CPF now: the voiding by CPF can be checked and sent";

    // Only the state changes from the fixture's setup, and it is set before the call because the
    // refusal depends on both the state and the kind of document.
    m_nfe.Configuracoes().WebServices().SetUF(QStringLiteral("MT"));
    const QString dito = falha([&] {
        m_nfe.WebServices().InutilizaNFe(QStringLiteral("123.456.789-09"),
                                         QStringLiteral("Numeracao pulada por falha do sistema"), 2026, 55, 1,
                                         10, 12);
    });
    EXPECT_TRUE(dito.contains(QStringLiteral("inutilização por CPF (Mato Grosso)"))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("Nada foi enviado"))) << dito.toStdString();
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
    // Looks only at the component's own folder; the answer written above lies under the artifacts
    // folder and isn't counted.
    EXPECT_TRUE(salvos().filter(QStringLiteral("-procInutNFe.xml")).isEmpty());
}

// An answer that speaks of another request (environment, state, year, CNPJ, model, series, range) is
// refused whole: no protocol, no ProcInutNFe, no file; a 563 is held to the fields it carries.
TEST_F(ServicosEventos, InutilizacaoDeOutroPedidoRecusada) {
    // Each case rewrites the fake's genuine answer and names in campos the fields that then
    // disagree with the request.
    for (const CasoInutilizacaoDivergente& caso :
         CasosInutilizacaoDivergente(QStringLiteral("NF"), 563, QStringLiteral("65"))) {
        const std::string nome = caso.nome.toStdString();
        // Emptied for each case because salvo looks for any procInutNFe file. A file from a case
        // that was accepted would otherwise make the next refusal look as if it had been saved.
        QDir(m_pasta.file(QStringLiteral("inu"))).removeRecursively();
        m_sefaz.reescrever(QStringLiteral("NFeInutilizacao4"),
                           [&](const Pedido&, const QByteArray& r) { return caso.reescrever(r); });
        const QString dito = falha([&] {
            m_nfe.WebServices().InutilizaNFe(QStringLiteral("11222333000181"),
                                             QStringLiteral("Numeracao pulada por falha do sistema"), 2026,
                                             55, 1, 10, 12);
        });
        const TNFeInutilizacao& s = *m_nfe.WebServices().Inutilizacao;
        const bool salvo = !salvos().filter(QStringLiteral("-procInutNFe.xml")).isEmpty();
        // No field named means the answer agrees with the request in all it carries. Such a 563 is
        // taken as a valid answer, and its ProcInutNFe is built and saved.
        if (caso.campos.isEmpty()) {
            EXPECT_EQ(s.cStat, 563) << nome;
            EXPECT_FALSE(s.XMLProcInut.isEmpty()) << nome;
            EXPECT_TRUE(salvo) << nome;
            continue;
        }
        // Compared whole, so the list must name exactly the differing fields, in the expected
        // order, and no others.
        EXPECT_EQ(dito, QStringLiteral("Resposta da inutilização não corresponde ao pedido: ") + caso.campos)
            << nome;
        // The service object is the same in every case, so these also prove that nothing stays
        // behind from an answer accepted earlier.
        EXPECT_TRUE(s.Protocolo.isEmpty()) << nome;
        EXPECT_TRUE(s.XMLProcInut.isEmpty()) << nome;
        EXPECT_FALSE(salvo) << nome;
    }
    // The last rewriting function refers to a loop variable that no longer exists, so it is taken
    // off the fake before anything else can call it.
    m_sefaz.reescrever(QStringLiteral("NFeInutilizacao4"), nullptr);
}

// ---- register lookup ----

TEST(ConsultaCadastroMensagem, UmaIdentificacaoEPreenchimento) {
    TConsCad c;
    c.UF = QStringLiteral("SP");
    c.Versao = QStringLiteral("2.00");
    // With no identification set, the message still carries one element, an empty CPF.
    EXPECT_TRUE(c.GerarXML().contains(QStringLiteral("<UF>SP</UF><CPF></CPF></infCons>")));
    c.CNPJ = QStringLiteral("11222333000181");
    c.IE = QStringLiteral("111222333444");
    // CNPJ and IE are both set, but only IE is written: the message takes a single identification,
    // and IE goes before CNPJ.
    EXPECT_EQ(c.GerarXML(),
              QStringLiteral("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                             "<xServ>CONS-CAD</xServ><UF>SP</UF><IE>111222333444</IE></infCons></ConsCad>"));

    TRetConsCad r;
    // The CNPJ has 13 digits, as when a leading zero is lost, and must be read back with 14:
    // 1222333000181 becomes 01222333000181. The second infCad has no address, to show that the
    // first one's isn't carried over.
    r.XmlRetorno = QStringLiteral(
        "<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat><UF>SP</UF><CNPJ>1222333000181</CNPJ>"
        "<infCad><IE>1</IE><CNPJ>1222333000181</CNPJ><ender><xLgr>Rua "
        "A</xLgr><cMun>3550308</cMun></ender></infCad>"
        "<infCad><IE>2</IE><CPF></CPF><dIniAtiv>2020-01-02</dIniAtiv></infCad></infCons></retConsCad>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.CNPJ, QStringLiteral("01222333000181"));
    EXPECT_TRUE(r.CPF.isEmpty());
    ASSERT_EQ(r.InfCad.Count(), 2);
    EXPECT_EQ(r.InfCad[0]->cMun, 3550308);
    EXPECT_EQ(r.InfCad[1]->IE, QStringLiteral("2"));
    EXPECT_TRUE(r.InfCad[1]->xLgr.isEmpty());
    EXPECT_EQ(r.InfCad[1]->dIniAtiv, eventos::dh(2020, 1, 2));
    TRetConsCad vazio;
    // Nothing was put in XmlRetorno, so there is no answer to read and the reader reports false.
    EXPECT_FALSE(vazio.LerXml());
}

TEST_F(ServicosEventos, ConsultaCadastroPorCNPJ) {
    TNFeConsultaCadastro& s = *m_nfe.WebServices().ConsultaCadastro;
    s.UF = QStringLiteral("SP");
    s.CNPJ = QStringLiteral("11222333000181");
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(s.cStat, 111);
    ASSERT_EQ(s.RetConsCad->InfCad.Count(), 1);
    EXPECT_EQ(s.RetConsCad->InfCad[0]->xNome, QStringLiteral("EMPRESA TESTE LTDA"));
    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    EXPECT_EQ(caminho(0), QStringLiteral("/ws/SP-Cadastro.asmx"));
    EXPECT_EQ(m_sefaz.pedidos().at(0).elementoCorpo, QStringLiteral("nfeDadosMsg"));
    // A second lookup starts from a fresh answer.
    ASSERT_TRUE(s.Executar());
    // Would be 2 if the second answer were added to the records of the first.
    EXPECT_EQ(s.RetConsCad->InfCad.Count(), 1);
}

// The answer passes its schema (the NF-e folder's retConsCad) before anything is read, and is read from
// that tree: the genuine answer whole, a rewritten one refused with nothing taken.
TEST_F(ServicosEventos, ConsultaCadastroSoLeARespostaDoLeiaute) {
    TNFeConsultaCadastro& s = *m_nfe.WebServices().ConsultaCadastro;
    s.UF = QStringLiteral("SP");
    ConferirRespostasCadastro(s, m_sefaz, QStringLiteral("11222333000181"));
}

// The same fixture with the fake's validar option off, for the tests that script whole envelopes
// or send messages outside the NF-e packages it checks.
class ServicosSemValidacao : public ServicosEventos {
  protected:
    // Static because it is called to build the base's argument, before the object exists.
    static AutoridadeFalsa::Opcoes opcoes() {
        AutoridadeFalsa::Opcoes o;
        o.validar = false;
        return o;
    }
    ServicosSemValidacao() : ServicosEventos(opcoes()) {}
};

// Mato Grosso takes the message wrapped in its own body element.
TEST_F(ServicosSemValidacao, ConsultaCadastroDeMatoGrosso) {
    m_sefaz.roteiro(QStringLiteral("CadConsultaCadastro4"), [](const Pedido&) {
        Resposta r;
        // corpoBruto holds the complete SOAP envelope, where retorno elsewhere holds only the
        // answer inside it. That lets the test use this state's own wrapper elements.
        r.corpoBruto = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                       "<consultaCadastroResponse><consultaCadastroResult><retConsCad versao=\"2.00\" "
                       "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons><verAplic>MT-2.00</verAplic>"
                       "<cStat>112</cStat><xMotivo>Consulta cadastro com mais de uma ocorrência</xMotivo>"
                       "<UF>MT</UF><IE>131234567</IE><dhCons>2026-12-17T09:00:00-04:00</dhCons><cUF>51</cUF>"
                       "</infCons></retConsCad></consultaCadastroResult></consultaCadastroResponse>"
                       "</soap:Body></soap:Envelope>";
        return r;
    });
    TNFeConsultaCadastro& s = *m_nfe.WebServices().ConsultaCadastro;
    s.UF = QStringLiteral("mt");
    s.IE = QStringLiteral("131234567");
    ASSERT_TRUE(s.Executar());
    EXPECT_EQ(s.cStat, 112);
    const QByteArray env = m_sefaz.pedidos().at(0).envelope;
    EXPECT_TRUE(env.contains("<consultaCadastro")) << env.toStdString();
    // The usual nfeDadosMsg must still be there, inside consultaCadastro, with the query directly
    // in it.
    EXPECT_TRUE(env.contains("<nfeDadosMsg><ConsCad")) << env.toStdString();
    // Typed in lower case, the state reaches the authority in capitals, as its schema wants.
    EXPECT_TRUE(env.contains("<UF>MT</UF>")) << env.toStdString();
    EXPECT_FALSE(env.contains("<UF>mt</UF>"));
    // The extra wrapper serves only the message sent: the service's body element is unchanged
    // after the call, so a later lookup in another state isn't affected.
    EXPECT_EQ(s.ElementoCorpo, QStringLiteral("nfeDadosMsg"));
}

// São Paulo's NFC-e EPEC has a service of its own; the same event for an NF-e goes to the national one.
TEST_F(ServicosSemValidacao, EPECDaNFCeEmSaoPaulo) {
    // The order matters: the NFC-e goes first, and the paths of requests 0 and 1 are checked below
    // in that order.
    for (const int modelo : {65, 55}) {
        m_nfe.Configuracoes().Geral().SetModeloDF(modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
        // Removes the NFC-e event before the second round, so that each batch holds a single
        // model.
        m_nfe.EventoNFe().Evento.Clear();
        // One EPEC of the model is enough for the routing (the catalogue holds several).
        for (const auto& c : eventos::Casos())
            if (c.tipo == E::teEPECNFe && c.modelo == modelo) {
                nfe::TInfEvento& ev = m_nfe.EventoNFe().Evento.New()->infEvento;
                ev.chNFe = eventos::Chave(35, modelo);
                ev.dhEvento = eventos::dh(2026, 3, 10, 10, 0, 0);
                ev.tpEvento = c.tipo;
                c.preencher(ev);
                break;
            }
        ASSERT_TRUE(m_nfe.EnviarEvento(1));
    }
    ASSERT_EQ(m_sefaz.pedidos().size(), 2);
    EXPECT_EQ(caminho(0), QStringLiteral("/ws/SP-EPEC.asmx"));
    // The table also has an "AN-EPEC" address, so this shows that the NF-e's EPEC uses the
    // ordinary event service and not the EPEC one.
    EXPECT_EQ(caminho(1), QStringLiteral("/ws/AN-Evento.asmx"));
}

// ---- CSC administration ----

TEST(AdmCSCMensagem, GrupoSoNaRevogacao) {
    TAdmCSCNFCe a;
    a.Versao = QStringLiteral("1.00");
    a.raizCNPJ = QStringLiteral("11222333");
    a.idCsc = 1;
    a.codigoCsc = QStringLiteral("ABC");
    // The code and its id are already set, so their absence here comes from the operation and not
    // from empty fields.
    for (TpcnIndOp op : {TpcnIndOp::indOp1, TpcnIndOp::indOp2}) {
        a.indOp = op;
        EXPECT_FALSE(a.GerarXML().contains(QStringLiteral("dadosCsc")));
    }
    // Only this operation writes the group, and the id is filled with zeros to six digits: 1
    // becomes 000001.
    a.indOp = TpcnIndOp::indOp3;
    EXPECT_TRUE(a.GerarXML().contains(
        QStringLiteral("<indOp>3</indOp><raizCNPJ>11222333</raizCNPJ><dadosCsc><idCsc>000001</idCsc>"
                       "<codigoCsc>ABC</codigoCsc></dadosCsc></admCscNFCe>")));
}

TEST_F(ServicosSemValidacao, CSCConsultadoSemVazar) {
    // A code drawn for the run: it must reach the authority and nothing else.
    QString csc;
    // Thirty-six letters from A to Z. At that length and drawn at random, the code can't turn up
    // by chance in a log line or a file, so finding it there means it was written there.
    for (int i = 0; i < 36; ++i)
        csc += QChar(u'A' + QRandomGenerator::global()->bounded(26));
    // The answer repeats the code, so both directions are covered: the request that carries it and
    // the answer that brings it back.
    m_sefaz.roteiro(QStringLiteral("CscNFCe"), [&](const Pedido&) {
        Resposta r;
        r.corpoBruto =
            "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
            "<admCscNFCeResult><retAdmCscNFCe versao=\"1.00\"><tpAmb>2</tpAmb><indOp>3</indOp>"
            "<cStat>152</cStat><xMotivo>CSC revogado</xMotivo>"
            "<dadosCsc><idCsc>000001</idCsc><codigoCsc>" +
            csc.toUtf8() +
            "</codigoCsc></dadosCsc><dadosCsc><idCsc>000002</idCsc><codigoCsc>X</codigoCsc></dadosCsc>"
            "</retAdmCscNFCe></admCscNFCeResult></soap:Body></soap:Envelope>";
        return r;
    });
    m_nfe.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    TAdministrarCSCNFCe& s = *m_nfe.WebServices().AdministrarCSCNFCe;
    s.raizCNPJ = QStringLiteral("11222333");
    s.indOp = TpcnIndOp::indOp3;
    s.idCsc = 1;
    s.codigoCsc = csc;
    ASSERT_TRUE(s.Executar());
    // Both groups must be read, which shows that the code was taken from the answer even though it
    // was kept out of the log.
    ASSERT_EQ(s.RetAdmCSCNFCe->dadosCsc.Count(), 2);
    EXPECT_EQ(s.RetAdmCSCNFCe->dadosCsc[0]->idCsc, 1);
    const Pedido p = m_sefaz.pedidos().at(0);
    EXPECT_EQ(caminho(0), QStringLiteral("/ws/SP-CSC.asmx"));
    EXPECT_TRUE(p.dados.contains("<idCsc>000001</idCsc><codigoCsc>" + csc.toUtf8()));
    EXPECT_FALSE(p.cabecalho.isEmpty()); // the header the other 4.00 services leave out
    EXPECT_FALSE(m_log.join(u'\n').contains(csc));
    // Goes over everything saved under the test's folder, whatever its name or kind, so a new kind
    // of saved file is covered too.
    for (const QString& f : salvos())
        EXPECT_FALSE(readFile(f).contains(csc.toUtf8())) << f.toStdString();
}

// ---- free-form call ----

TEST_F(ServicosEventos, ChamadaLivreDevolveOCorpo) {
    // The caller gives address, action and message; unlike the other services, nothing is looked
    // up in the section table.
    TNFeEnvioWebService& s = *m_nfe.WebServices().EnvioWebService;
    s.UrlPedido = m_sefaz.url(QStringLiteral("NFeStatusServico4"));
    s.SoapAction = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4");
    s.XmlPedido = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                 "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    ASSERT_TRUE(s.Executar());
    // The test never sets VersaoDados; it ends up equal to the versao attribute of the message
    // given.
    EXPECT_EQ(s.VersaoDados, QStringLiteral("4.00"));
    EXPECT_TRUE(s.RetWS.contains("<cStat>107</cStat>")) << s.RetWS.toStdString();
    // The message has to arrive byte for byte as the caller wrote it, not parsed and written out
    // again.
    EXPECT_EQ(m_sefaz.pedidos().at(0).dados, s.XmlPedido.toUtf8());

    // Cleared after a successful call, to show that the address is checked on each call and the
    // earlier one isn't remembered. The error names the service class.
    s.UrlPedido.clear();
    EXPECT_TRUE(
        falha([&] { s.Executar(); }).contains(QStringLiteral("URL não definida para: TNFeEnvioWebService")));
}

// The body is found under whatever prefix the authority gives the envelope, as in the other families.
TEST_F(ServicosEventos, ChamadaLivreComOutroPrefixo) {
    TNFeEnvioWebService& s = *m_nfe.WebServices().EnvioWebService;
    // Only the prefix differs from the usual envelope, env in place of soap; the namespace is the
    // same, and that is what identifies the body.
    Resposta r;
    r.corpoBruto = "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
                   "<retConsStatServ versao=\"4.00\"><cStat>107</cStat></retConsStatServ></env:Body>"
                   "</env:Envelope>";
    m_sefaz.enfileirar(QStringLiteral("NFeStatusServico4"), r);
    s.UrlPedido = m_sefaz.url(QStringLiteral("NFeStatusServico4"));
    s.SoapAction = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4");
    s.XmlPedido = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                 "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    ASSERT_TRUE(s.Executar());
    EXPECT_TRUE(s.RetWS.contains("<cStat>107</cStat>")) << s.RetWS.toStdString();
}

} // namespace
