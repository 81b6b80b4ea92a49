// Distribution by NSU: the request's rules as a table, the answer's reading with broken, hostile and
// oversized items, and the service against the fake tax authority (which validates each request
// against distDFeInt_v1.01.xsd): documents saved under their names and folders, the saved summaries
// checked by xmllint against the official schemas, 137/138 and refusals.
#include "tests/nfe/services/ComumServicos.h"
#include "tests/nfe/services/distribuicao/ComumDistribuicao.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "nfe/services/distribuicao/McNFeDistribuicao.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/sefaz/DistribuicaoRecebida.h"
#include "tests/support/sefaz/DistribuicaoTeste.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace testsupport::sefaz;
using distribuicao::Chave;
using distribuicao::Documento;
using distribuicao::Nsu;

namespace {

// The name the fake authority files this service under: the table, the queued answers and the
// recorded requests are looked up by it, so the tests share one constant to keep the three in
// step.
const QString kServico = QStringLiteral("NFeDistribuicaoDFe");

// ------------------------------------------------------------------------------------------- request

struct CasoPedido {
    // Becomes the suffix of the test's name through the lambda at the end of the table, so it has
    // to be unique and made of letters and digits, as GoogleTest requires.
    const char* nome;
    const char* cnpjCpf;
    const char* ultNSU;
    const char* nsu;
    const char* chave;
    int cUFAutor;
    // Text the request must hold. A whole element is given where the padding or the cut matters,
    // so that a value too long or too short does not match.
    const char* contem;
    // Text that must be absent from the whole request; an empty string means there is nothing to
    // look for.
    const char* naoContem;
};

// Holds no state: it ties the test body to the parameter type, and each case builds its own
// request.
class PedidoDist : public ::testing::TestWithParam<CasoPedido> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoPedido. Without it a failed case would be printed as the raw bytes of the struct.
void PrintTo(const CasoPedido& c, std::ostream* os) {
    *os << c.nome;
}

// Each case sets the five inputs, empty ones included, so that the choice among NSU, key and last
// NSU is made by GerarXML and not by the test.
TEST_P(PedidoDist, Gerado) {
    const CasoPedido& c = GetParam();
    // The third argument is the element wrapped around the request, the next two the group and the
    // tag of a query by key. The last one goes with cUFAutor being written: the MDF-e test below
    // passes false and expects none.
    TDistDFeInt d(QStringLiteral("1.01"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\""),
                  QStringLiteral("nfeDadosMsg"), QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    d.CNPJCPF = QString::fromUtf8(c.cnpjCpf);
    d.ultNSU = QString::fromLatin1(c.ultNSU);
    d.NSU = QString::fromLatin1(c.nsu);
    d.chDFe = QString::fromLatin1(c.chave);
    d.cUFAutor = c.cUFAutor;
    const QString x = d.GerarXML();
    // Checks the wrapper and that the root follows it at once with its namespace, which a plain
    // search for distDFeInt would not show.
    EXPECT_TRUE(x.startsWith(QStringLiteral("<nfeDadosMsg><distDFeInt xmlns=")));
    EXPECT_TRUE(x.contains(QString::fromLatin1(c.contem))) << x.toStdString();
    // An empty string is contained in every QString, so without this test the cases that forbid
    // nothing would fail.
    if (*c.naoContem) {
        EXPECT_FALSE(x.contains(QString::fromLatin1(c.naoContem))) << x.toStdString();
    }
}

// Digits decide the tag and the padding: "123456789" has nine, so it becomes CPF 00123456789,
// while the sixteen of "1122233300018199" are cut to the fourteen of a CNPJ. NSUs are padded to
// fifteen, and "12a" counts as zero. When several queries are given, the single NSU wins over the
// last NSU and the key. With cUFAutor 0 the expected text has CNPJ right after tpAmb, which leaves
// no room for the element between them.
INSTANTIATE_TEST_SUITE_P(
    Distribuicao, PedidoDist,
    ::testing::Values(
        CasoPedido{"CnpjPontuado", "11.222.333/0001-81", "", "", "", 35, "<CNPJ>11222333000181</CNPJ>",
                   "CPF"},
        CasoPedido{"Cpf9Digitos", "123456789", "", "", "", 35, "<CPF>00123456789</CPF>", "CNPJ"},
        CasoPedido{"Vazio", "", "", "", "", 35, "<CPF></CPF>", "CNPJ"},
        CasoPedido{"Longo", "1122233300018199", "", "", "", 35, "<CNPJ>11222333000181</CNPJ>", "CPF"},
        CasoPedido{"NsuVenceUltNsuEChave", "11222333000181", "5", "123",
                   "35260311222333000181550010000001231123456785", 35,
                   "<consNSU><NSU>000000000000123</NSU></consNSU>", "distNSU"},
        CasoPedido{"SoChave", "11222333000181", "", "", "35260311222333000181550010000001231123456785", 35,
                   "<consChNFe><chNFe>35260311222333000181550010000001231123456785</chNFe></consChNFe>",
                   "NSU"},
        CasoPedido{"UltNsuVazio", "11222333000181", "", "", "", 35,
                   "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>", "consNSU"},
        CasoPedido{"Nsu12Digitos", "11222333000181", "123456789012", "", "", 35,
                   "<ultNSU>000123456789012</ultNSU>", ""},
        CasoPedido{"NsuNaoNumerico", "11222333000181", "12a", "", "", 35, "<ultNSU>000000000000000</ultNSU>",
                   ""},
        CasoPedido{"CUFAutorZero", "11222333000181", "1", "", "", 0, "<tpAmb>2</tpAmb><CNPJ>", "cUFAutor"},
        CasoPedido{"CUFAutor", "11222333000181", "1", "", "", 35, "<cUFAutor>35</cUFAutor>", ""}),
    [](const auto& i) { return std::string(i.param.nome); });

// The same class serves another document family: the empty wrapper makes the root the first thing
// written.
TEST(PedidoMDFe, SemGrupoNemCUFAutor) {
    TDistDFeInt d(QStringLiteral("3.00"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""), {},
                  QStringLiteral("consChMDFe"), QStringLiteral("chMDFe"), false);
    // Given a real value on purpose: the NF-e table shows that zero is left out too, so with zero
    // here the absence below would say nothing about the constructor's last argument.
    d.cUFAutor = 35;
    d.CNPJCPF = QStringLiteral("11222333000181");
    const QString x = d.GerarXML();
    EXPECT_TRUE(x.startsWith(QStringLiteral("<distDFeInt xmlns=")));
    EXPECT_FALSE(x.contains(QStringLiteral("cUFAutor")));
}

// --------------------------------------------------------------------------------- reading the answer

QString RespostaLote(const QList<retorno::DocumentoDistribuido>& docs, const QString& ultNSU = Nsu(50)) {
    // The highest NSU is fixed at 90 while the last one defaults to 50, so a reader that swapped
    // the two fields would be caught.
    return QString::fromUtf8(
        retorno::RetDistDFeInt(138, QStringLiteral("Documento localizado"), ultNSU, Nsu(90), docs));
}

// A moment as the reader keeps it (the zone dropped).
TDateTime dataHora(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    // The QDateTime carries no zone: the answer's 2026-03-10T10:00:00-03:00 is compared as
    // 10:00:00, the hour as written, on a machine of whatever time zone.
    return QDateTimeToDateTime(QDateTime(QDate(ano, mes, dia), QTime(hora, minuto, segundo)));
}

// Documento picks the kind by the remainder of n by 4, so items 0 to 3 give a summary, a note, an
// event summary and an event, in that order, and the index into docZip is also the kind.
TEST(RetDistDFeInt, LeCadaTipoDeDocumento) {
    // The component registers the event-code converters; read here without one.
    nfe::RegistrarConversaoEventoNFe();
    TRetDistDFeInt r(nullptr, QStringLiteral("NFe"));
    r.XmlRetorno = RespostaLote({Documento(0), Documento(1), Documento(2), Documento(3)});
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 138);
    // Comes from the answer's header and not from its items, which stop at NSU 3 here.
    EXPECT_EQ(r.ultNSU, Nsu(50));
    EXPECT_EQ(r.maxNSU, Nsu(90));
    ASSERT_EQ(r.docZip.size(), 4u);
    EXPECT_TRUE(r.Falhas.isEmpty()) << r.Falhas.join('\n').toStdString();

    // Every field the reader takes, as its element holds it.
    const TdocZipCollectionItem& res = r.docZip[0];
    EXPECT_EQ(res.schema, TSchemaDFe::schresNFe);
    EXPECT_EQ(res.resDFe.chDFe, Chave(0));
    EXPECT_EQ(res.resDFe.CNPJCPF, distribuicao::kEmitente);
    EXPECT_EQ(res.resDFe.xNome, distribuicao::kNomeEmitente);
    EXPECT_EQ(res.resDFe.IE, distribuicao::kIEEmitente);
    EXPECT_EQ(res.resDFe.dhEmi, dataHora(2026, 3, 10, 10, 0, 0));
    EXPECT_EQ(res.resDFe.tpNF, TTipoNFe::tnSaida);
    // The layout's 9999999999999.99 as fifteen nines scaled by two decimals: built from an
    // integer, the expected amount goes through no floating-point rounding.
    EXPECT_EQ(res.resDFe.vNF, Currency::fromScaled(999999999999999, 2));
    EXPECT_EQ(res.resDFe.digVal, QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
    EXPECT_EQ(res.resDFe.dhRecbto, dataHora(2026, 3, 10, 10, 0, 5));
    EXPECT_EQ(res.resDFe.nProt, QStringLiteral("135260000000001"));
    EXPECT_EQ(res.resDFe.cSitDFe, TSituacaoDFe::snAutorizado);
    // The fixture's summary starts straight at its root element, so the declaration seen here was
    // put there by the reader. Code that compares XML with the bytes received must allow for it.
    EXPECT_TRUE(res.XML.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resNFe")));
    // Summaries and notes are named by the key and a suffix; the event names further down put the
    // type before the key and the sequence after it.
    EXPECT_EQ(r.NomeArquivo(res), Chave(0) + QStringLiteral("-resNFe.xml"));

    const TdocZipCollectionItem& proc = r.docZip[1];
    EXPECT_EQ(proc.schema, TSchemaDFe::schprocNFe);
    EXPECT_EQ(proc.resDFe.chDFe, Chave(1));
    // The fields of the note's own groups (emit, ICMSTot) and of its protocol.
    EXPECT_EQ(proc.resDFe.CNPJCPF, distribuicao::kEmitente);
    // Name and registration differ from the ones in the summaries, which shows that they were read
    // from the note itself.
    EXPECT_EQ(proc.resDFe.xNome, QStringLiteral("EMPRESA TESTE LTDA"));
    EXPECT_EQ(proc.resDFe.IE, QStringLiteral("110042490114"));
    EXPECT_EQ(proc.resDFe.tpNF, TTipoNFe::tnSaida);
    // That is 21.00, the total of the sample note with its single item.
    EXPECT_EQ(proc.resDFe.vNF, Currency::fromScaled(2100, 2));
    // NFeProcDoEmitente is called without a status, so its protocol carries the default 101,
    // cancellation. The situation follows the protocol, not the fact that a complete note was
    // handed out.
    EXPECT_EQ(proc.resDFe.cSitDFe, TSituacaoDFe::snCancelado);
    EXPECT_EQ(proc.resDFe.nProt, QStringLiteral("135260000000003"));
    EXPECT_EQ(r.NomeArquivo(proc), Chave(1) + QStringLiteral("-nfe.xml"));

    const TdocZipCollectionItem& resEv = r.docZip[2];
    EXPECT_EQ(resEv.resEvento.cOrgao, 35);
    EXPECT_EQ(resEv.resEvento.CNPJCPF, distribuicao::kEmitente);
    EXPECT_EQ(resEv.resEvento.chDFe, Chave(2));
    EXPECT_EQ(resEv.resEvento.dhEvento, dataHora(2026, 3, 11, 9, 0, 0));
    EXPECT_EQ(resEv.resEvento.tpEvento, TMcTipoEvento::teCancelamento);
    EXPECT_EQ(resEv.resEvento.nSeqEvento, 1);
    EXPECT_EQ(resEv.resEvento.xEvento, QStringLiteral("Cancelamento"));
    EXPECT_EQ(resEv.resEvento.dhRecbto, dataHora(2026, 3, 11, 9, 0, 2));
    EXPECT_EQ(resEv.resEvento.nProt, QStringLiteral("135260000000002"));
    // Six digits of type, 44 of key and two of sequence: 52 in front of the suffix, the count that
    // the name pattern of the fifty-item test relies on.
    EXPECT_EQ(r.NomeArquivo(resEv),
              QStringLiteral("110111") + Chave(2) + QStringLiteral("01-resEventoNFe.xml"));

    const TdocZipCollectionItem& ev = r.docZip[3];
    // The expected event is written out by hand and compared in one call, so a value changed in
    // EventoNFe or RetEventoNFe has to be changed here as well.
    TprocEvento e;
    // The identifier is "ID", the type, the key and the sequence in two digits, as the event batch
    // writes it.
    e.Id = QStringLiteral("ID110110") + Chave(3) + QStringLiteral("01");
    e.CNPJCPF = distribuicao::kEmitente;
    e.chDFe = Chave(3);
    e.dhEvento = dataHora(2026, 3, 12, 8, 0, 0);
    e.tpEvento = TMcTipoEvento::teCCe;
    e.nSeqEvento = 1;
    e.verEvento = QStringLiteral("1.00");
    e.detEvento.versao = QStringLiteral("1.00");
    e.detEvento.descEvento = QStringLiteral("Carta de Correcao");
    e.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
    // The registration repeats the key, type and sequence of the letter but has its own Id,
    // description and moment, three seconds later, so values taken from the wrong half of the
    // document would show.
    TprocEvento_RetInfEvento& reg = e.RetInfEvento;
    reg.Id = QStringLiteral("ID135260000000004");
    reg.verAplic = QStringLiteral("SP_EVENTOS");
    reg.cOrgao = 35;
    reg.cStat = 135;
    reg.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    reg.chDFe = Chave(3);
    reg.tpEvento = TMcTipoEvento::teCCe;
    reg.xEvento = QStringLiteral("Carta de Correcao registrada");
    reg.nSeqEvento = 1;
    reg.CNPJDest = QStringLiteral("99888777000166");
    reg.dhRegEvento = dataHora(2026, 3, 12, 8, 0, 3);
    reg.nProt = QStringLiteral("135260000000004");
    ConferirEvento(ev.procEvento, e);
    EXPECT_EQ(r.NomeArquivo(ev),
              QStringLiteral("110110") + Chave(3) + QStringLiteral("01-procEventoNFe.xml"));
}

// One reader goes through three states: no answer at all, a well-formed answer without documents,
// and a cut one. An empty batch is a successful reading; the other two are not.
TEST(RetDistDFeInt, SemLoteEVazio) {
    TRetDistDFeInt r(nullptr, QStringLiteral("NFe"));
    EXPECT_FALSE(r.LerXml());
    r.XmlRetorno = QString::fromUtf8(
        retorno::RetDistDFeInt(137, QStringLiteral("Nenhum documento localizado"), Nsu(7), Nsu(7)));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 137);
    EXPECT_TRUE(r.docZip.empty());
    // Cut inside cStat, with nothing closed: the 138 that can be seen in the text is not enough
    // for the reading to succeed.
    r.XmlRetorno = QStringLiteral("<retDistDFeInt><cStat>138");
    EXPECT_FALSE(r.LerXml());
}

// Each broken item is skipped and named; the items after it are still read.
TEST(RetDistDFeInt, ItemRuimNaoPerdeOResto) {
    // Multiples of four make all seven items summaries, NSUs 4 to 28, so they differ just in what
    // is broken below. Index k holds NSU (k + 1) * 4.
    QList<retorno::DocumentoDistribuido> docs;
    for (int i = 1; i <= 7; ++i)
        docs << Documento(i * 4);
    // Each change stops the reading at a different step: this one is not Base64, the next decodes
    // but is no gzip stream, then come a schema name the reader does not know, XML left open, and
    // a stream that ends early.
    docs[1].docZipBruto = "@@não é base64@@";
    docs[2].docZipBruto = QByteArray("isto não é gzip").toBase64();
    // The document itself stays a good summary: the announced name alone makes the item fail.
    docs[3].schema = QStringLiteral("resXYZ_v1.00.xsd");
    // Packed like a good item, so it unpacks without trouble and fails only when parsed.
    docs[4].xml = "<resNFe><chNFe>sem fim";
    // A gzip stream cut short.
    docs[5].docZipBruto = Gzip(distribuicao::ResNFe(Chave(24))).left(30).toBase64();
    TRetDistDFeInt r(nullptr, QStringLiteral("NFe"));
    r.XmlRetorno = RespostaLote(docs, Nsu(28));
    ASSERT_TRUE(r.LerXml());
    // Failed items keep their place in docZip, so its indexes still match those of the batch; an
    // empty XML marks them.
    ASSERT_EQ(r.docZip.size(), 7u);
    EXPECT_EQ(r.docZip[0].resDFe.chDFe, Chave(4));
    EXPECT_EQ(r.docZip[6].resDFe.chDFe, Chave(28));
    // Index 1 is NSU 8 and index 5 is NSU 24. The NSU written in the failure is how a user learns
    // which document to ask for again.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(r.docZip[size_t(i)].XML.isEmpty()) << i;
        EXPECT_TRUE(r.Falhas.join('\n').contains(QStringLiteral("NSU ") + Nsu((i + 1) * 4))) << i;
    }
    EXPECT_EQ(r.Falhas.size(), 5);
    // Broken items do not hold the position back: the reading reached the end, so the header's 28
    // stands and the next query goes on after it.
    EXPECT_EQ(r.ultNSU, Nsu(28));
}

// A gzip bomb stops at the cap per document; the answer's cap ends the reading and the last NSU is the
// last one handled, so the next query asks for the rest.
TEST(RetDistDFeInt, LimitesDeDescompressao) {
    // 64 MiB of one repeated byte pack into a small stream, so the size of what was received gives
    // no warning and the limit has to act while unpacking.
    retorno::DocumentoDistribuido bomba = Documento(8);
    bomba.xml = "<resNFe>" + QByteArray(64 * 1024 * 1024, ' ') + "</resNFe>";
    TRetDistDFeInt r(nullptr, QStringLiteral("NFe"));
    // Both limits are set on the reader before LerXml.
    r.LimiteDocumento = 1024 * 1024;
    r.XmlRetorno = RespostaLote({Documento(4), bomba, Documento(12)}, Nsu(12));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip.size(), 3u);
    EXPECT_TRUE(r.docZip[1].XML.isEmpty());
    EXPECT_TRUE(r.Falhas.join('\n').contains(QStringLiteral("limite"))) << r.Falhas.join('\n').toStdString();
    // The document's limit costs that one item: the summary after it is read as usual.
    EXPECT_FALSE(r.docZip[2].XML.isEmpty());

    QList<retorno::DocumentoDistribuido> docs;
    for (int i = 1; i <= 5; ++i)
        docs << Documento(i * 4);
    TRetDistDFeInt lote(nullptr, QStringLiteral("NFe"));
    // The keys have one length and the other fields are constant, so each summary has the same
    // size S. A cap of 2S + 10 bytes takes the first two and is passed by the third.
    lote.LimiteLote = qsizetype(distribuicao::ResNFe(Chave(4)).size() * 2 + 10);
    lote.XmlRetorno = RespostaLote(docs, Nsu(20));
    // Unlike a broken item, a batch cut by its cap makes the reading fail, though what was read
    // before stays in docZip.
    EXPECT_FALSE(lote.LerXml());
    EXPECT_EQ(lote.docZip.size(), 2u);
    // Taken back from the header's 20 to the second item. Left at 20, the next query would start
    // after documents that were not read, and NSUs 12 to 20 would be lost.
    EXPECT_EQ(lote.ultNSU, Nsu(8));
    EXPECT_TRUE(lote.Falhas.join('\n').contains(Nsu(12)));
}

TEST(DescompactarDocZip, Erros) {
    // The limit counts unpacked bytes: these four fit in 100, while the 101 letters below are
    // refused although they pack into far less.
    EXPECT_EQ(DescompactarDocZip(Gzip("<a/>").toBase64(), 100), QByteArray("<a/>"));
    EXPECT_THROW(DescompactarDocZip("", 100), EMcDFeException);
    EXPECT_THROW(DescompactarDocZip("****", 100), EMcDFeException);
    EXPECT_THROW(DescompactarDocZip(Gzip(QByteArray(101, 'a')).toBase64(), 100), EMcDFeException);
    // Wrapped Base64 as some servers send it.
    QByteArray quebrado = Gzip("<a/>").toBase64();
    // Position 10 falls in the middle of a four-character Base64 group, so the line break has to
    // be dropped before the groups are decoded.
    quebrado.insert(10, "\r\n");
    EXPECT_EQ(DescompactarDocZip(quebrado, 100), QByteArray("<a/>"));
}

// ------------------------------------------------------------------------------------------- service

QStringList Tabela(const AutoridadeFalsa& sefaz) {
    // Adds the distribution, with its version, to the fake's table of services, so that the
    // component sends this query to the fake authority.
    return TabelaNFe(sefaz).servico(QStringLiteral("NFe_AN_H"), QStringLiteral("NFeDistribuicaoDFe_1.01"),
                                    kServico);
}

// Each test queues an answer with responder, runs a query on m_nfe and then reads the result
// through servico(), the files on disk and m_log. The fake authority and the folders are new for
// each test, so NSUs and file names may repeat between tests.
class ServicoDistribuicao : public ::testing::Test {
  protected:
    void SetUp() override {
        servicosteste::Configurar(m_nfe, m_sefaz, m_pasta.file(QStringLiteral("troca")));
        nfe::TConfiguracoesNFe& c = m_nfe.Configuracoes();
        // Assigned after Configurar so that this table is the one in force when the query is sent.
        c.WebServices().Params() = Tabela(m_sefaz);
        // With this on, downloaded events are written to disk; one test below turns it off and
        // expects them listed without a file.
        c.Arquivos().SetSalvarEvento(true);
        c.Arquivos().SetEmissaoPathNFe(true);
        c.Arquivos().SetSepararPorCNPJ(true);
        // Kept apart from the "troca" folder, which is how the tests tell stored documents from
        // the record of the exchange.
        c.Arquivos().DownloadDFe().PathDownload = raiz();
        // The log is kept in memory for the refusal test, which looks for the authority's reason
        // in it.
        m_nfe.OnGerarLog = [this](const QString& linha, bool&) { m_log << linha; };
    }
    // The fake authority gathers its complaints during the test; this turns them into a failure,
    // so a malformed request is noticed even when the answer was read well.
    void TearDown() override {
        EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    }
    QString raiz() const { return m_pasta.file(QStringLiteral("down")); }
    // Every file under the temporary folder.
    QStringList arquivos() const {
        QStringList r;
        // Starts at the temporary folder and not at the download folder, so a file that lands
        // beside the latter is seen too. The exchange's files come along, and callers skip them by
        // their folder.
        QDirIterator it(m_pasta.path(), {QStringLiteral("*")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << it.next();
        return r;
    }
    nfe::TDistribuicaoDFe& servico() { return *m_nfe.WebServices().DistribuicaoDFe; }
    void responder(const QList<retorno::DocumentoDistribuido>& docs, int cStat = 138,
                   const QString& ultNSU = Nsu(50)) {
        // Knows two reasons: 138 gets the text of documents found and any other code the refusal
        // for excessive use, so it does not suit a plain 137.
        testsupport::sefaz::Resposta r;
        r.retorno = retorno::RetDistDFeInt(cStat,
                                           cStat == 138 ? QStringLiteral("Documento localizado")
                                                        : QStringLiteral("Rejeição: Consumo Indevido"),
                                           ultNSU, Nsu(90), docs);
        // The answer waits for the next request to this service, so this has to run before the
        // query it is meant for.
        m_sefaz.enfileirar(kServico, r);
    }

    // Declared first and so destroyed last: the folder outlives the authority and the component
    // that work in it.
    TempDir m_pasta;
    AutoridadeNFe m_sefaz;
    nfe::TMcNFe m_nfe;
    QStringList m_log;
};

// No answer is queued, so the fake gives its own, code 137. That code means nothing new and is a
// success: the call returns true.
TEST_F(ServicoDistribuicao, NadaADistribuir137) {
    ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11.222.333/0001-81"), QString()));
    const testsupport::sefaz::Pedido p = m_sefaz.pedidos(kServico).last();
    EXPECT_EQ(p.operacao, QStringLiteral("nfeDistDFeInteresse"));
    // The caller passed an empty last NSU and a punctuated CNPJ; what reached the authority is
    // fifteen zeros and the bare digits.
    EXPECT_EQ(p.Campo(QStringLiteral("ultNSU")), QStringLiteral("000000000000000"));
    EXPECT_EQ(p.Campo(QStringLiteral("cUFAutor")), QStringLiteral("35"));
    EXPECT_EQ(p.Campo(QStringLiteral("CNPJ")), QStringLiteral("11222333000181"));
    EXPECT_TRUE(p.acao.contains("NFeDistribuicaoDFe/nfeDistDFeInteresse")) << p.acao.toStdString();
    EXPECT_EQ(servico().retDistDFeInt->cStat, 137);
    EXPECT_TRUE(servico().retDistDFeInt->docZip.empty());
    EXPECT_TRUE(servico().ListaArqs.isEmpty());
    EXPECT_EQ(servico().VersaoServico, QStringLiteral("1.01"));
    // The exchange itself is kept under the service's names.
    const QStringList troca = QDir(m_pasta.file(QStringLiteral("troca"))).entryList(QDir::Files);
    EXPECT_TRUE(troca.filter(QStringLiteral("-con-dist-dfe.xml")).size() == 1)
        << troca.join(' ').toStdString();
    EXPECT_TRUE(troca.filter(QStringLiteral("-dist-dfe.xml")).size() >= 1);
}

TEST_F(ServicoDistribuicao, ConsultaPorNsuEPorChave) {
    // With a last NSU, an NSU and a key given together, the NSU is the one sent, the same
    // precedence the request table checks, here through the component's public call.
    ASSERT_TRUE(m_nfe.DistribuicaoDFe(35, QStringLiteral("11222333000181"), QStringLiteral("5"),
                                      QStringLiteral("123"), Chave(1)));
    EXPECT_EQ(m_sefaz.pedidos(kServico).last().Campo(QStringLiteral("NSU")),
              QStringLiteral("000000000000123"));
    ASSERT_TRUE(m_nfe.DistribuicaoDFe(35, QStringLiteral("11222333000181"), {}, {}, Chave(1)));
    EXPECT_EQ(m_sefaz.pedidos(kServico).last().Campo(QStringLiteral("chNFe")), Chave(1));
}

// 50 items of every kind, with broken ones among them: the good ones saved under their names, the bad
// ones named in Falhas, nothing written outside the download folder.
TEST_F(ServicoDistribuicao, LoteDe50ComItensHostis) {
    // Items 1 to 50 at indexes 0 to 49: docs[19] is NSU 20. The remainder by 4 gives 12 summaries,
    // 13 notes, 13 event summaries and 12 events.
    QList<retorno::DocumentoDistribuido> docs;
    for (int i = 1; i <= 50; ++i)
        docs << Documento(i);
    docs[19].docZipBruto = "%%%";                                                // NSU 20: not Base64
    docs[20].docZipBruto = QByteArray("texto puro").toBase64();                  // NSU 21: not gzip
    // The key goes into the file's name. Used as it came, these steps upwards would put the file
    // outside the download folder, so the item has to fail before a name is made.
    docs[27].xml = distribuicao::ResNFe(QStringLiteral("../../../../../tmp/x")); // NSU 28: path in the key
    // Begins with the digits of a key and has the path steps further on, so a check of its
    // beginning alone would let it through.
    docs[31].xml =
        distribuicao::ResNFe(QStringLiteral("3526031122233300018155001000000032/../..1")); // NSU 32
    // No limit is set in this test, so the reader works with its own defaults.
    docs[39].xml = "<resNFe>" + QByteArray(24 * 1024 * 1024, ' ') + "</resNFe>"; // NSU 40: gzip bomb
    docs[44].schema = QStringLiteral("resXYZ_v1.00.xsd");                        // NSU 45: unknown schema
    responder(docs);
    ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(0)));

    const TRetDistDFeInt& r = *servico().retDistDFeInt;
    EXPECT_EQ(r.docZip.size(), 50u);
    EXPECT_EQ(r.ultNSU, Nsu(50));
    const QString falhas = r.Falhas.join('\n');
    for (int n : {20, 21, 28, 32, 40, 45})
        EXPECT_TRUE(falhas.contains(QStringLiteral("NSU ") + Nsu(n))) << n << falhas.toStdString();
    EXPECT_EQ(r.Falhas.size(), 6) << falhas.toStdString();
    // Of the 50 items, four summaries (20, 28, 32, 40) and two notes (21, 45) fail, which leaves 8
    // summaries, 11 notes, 13 event summaries and 12 events: 44 files.
    EXPECT_EQ(servico().ListaArqs.size(), 44);
    EXPECT_EQ(servico().NomeArq, servico().ListaArqs.last());

    // 44 digits are a key alone, 52 a key with the event's type and sequence. Anchored at both
    // ends, the pattern also refuses names with anything added.
    static const QRegularExpression nomeValido(
        QStringLiteral("^(\\d{44}-(resNFe|nfe)|\\d{52}-(resEventoNFe|procEventoNFe))\\.xml$"));
    // The canonical path has links and ".." resolved, and the final slash keeps a sibling such as
    // "down2" from passing as "down". It is taken after the query because Qt gives an empty string
    // for a folder that does not exist, and the base would then be "/", which every path starts
    // with.
    const QString base = QFileInfo(raiz()).canonicalFilePath() + u'/';
    int salvos = 0;
    for (const QString& a : arquivos()) {
        const QFileInfo f(a);
        if (f.path().endsWith(QStringLiteral("/troca")))
            continue;
        ++salvos;
        EXPECT_TRUE(f.canonicalFilePath().startsWith(base)) << a.toStdString();
        EXPECT_TRUE(nomeValido.match(f.fileName()).hasMatch()) << a.toStdString();
    }
    // Counted on disk, apart from ListaArqs: a file written without being listed would make this
    // number differ.
    EXPECT_EQ(salvos, 44);
    for (const QString& a : servico().ListaArqs)
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();

    // Folders: summaries and notes by the issuer's CNPJ and the issue month, events under "Evento".
    const QString resumo = servico().ListaArqs.filter(Chave(4) + QStringLiteral("-resNFe.xml")).value(0);
    EXPECT_TRUE(resumo.contains(QStringLiteral("/11222333000181/"))) << resumo.toStdString();
    const QString evento = servico().ListaArqs.filter(QStringLiteral("-procEventoNFe.xml")).value(0);
    EXPECT_TRUE(evento.contains(QStringLiteral("Evento"))) << evento.toStdString();

    // The saved summaries are what the official schemas describe.
    const QString schemas = schemasDir() + QStringLiteral("/nfe/");
    const QString resEv = servico().ListaArqs.filter(QStringLiteral("-resEventoNFe.xml")).value(0);
    for (const auto& [arquivo, xsd] : {std::pair{resumo, QStringLiteral("resNFe_v1.01.xsd")},
                                       std::pair{resEv, QStringLiteral("resEvento_v1.01.xsd")}}) {
        EXPECT_TRUE(SchemaConfere(arquivo, schemas + xsd));
    }
    // The event is stored as it came, its signature whole.
    EXPECT_TRUE(SchemaConfere(evento, schemas + QStringLiteral("procEventoNFe_v1.00.xsd")));
    // Checked on the file read back from disk: a change of as little as white space inside
    // infEvento on the way there would break the digest.
    EXPECT_TRUE(AssinaturaConfere(evento, {QStringLiteral("infEvento")}));
    // Copies for other checks after the run.
    const QString destino = artifactsDir(QStringLiteral("nfe/distribuicao"));
    for (const QString& a : {resumo, resEv, evento}) {
        // QFile::copy does not overwrite, so the copy of an earlier run has to go first or it
        // would be kept.
        QFile::remove(destino + u'/' + QFileInfo(a).fileName());
        QFile::copy(a, destino + u'/' + QFileInfo(a).fileName());
    }
}

// A downloaded event lands where the program puts the one it sent: under "Evento" and its type's name
// (a cancellation in ".../Cancelamento", a correction letter in ".../CCe"), never its code. NomeArq
// names the last item handled, so a last item that makes no file leaves it empty.
TEST_F(ServicoDistribuicao, EventoBaixadoNaPastaDoSeuNome) {
    // Adds the folder named after the event's type, which the two dirName checks below look for.
    m_nfe.Configuracoes().Arquivos().SetAdicionarLiteral(true);
    // NSU 13 comes last in the batch and makes no file, which is what leaves NomeArq empty at the
    // end.
    retorno::DocumentoDistribuido quebrado = Documento(13);
    quebrado.docZipBruto = "%%%";
    QList<retorno::DocumentoDistribuido> docs = {Documento(10), Documento(11), quebrado};
    // The types are spelled out here because the folders checked below follow from them: 110111
    // goes to "Cancelamento" and the letter's 110110 to "CCe".
    docs[0].schema = QStringLiteral("resEvento_v1.01.xsd");
    docs[0].xml = distribuicao::ResEvento(Chave(10), 110111);
    docs[1].schema = QStringLiteral("procEventoNFe_v1.00.xsd");
    docs[1].xml = distribuicao::ProcEventoNFeDoEmitente(Chave(11));
    responder(docs, 138, Nsu(13));
    ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(9)));
    const QStringList listados = servico().ListaArqs;
    ASSERT_EQ(listados.size(), 2) << listados.join('\n').toStdString();
    // dirName gives the folder that holds the file itself, so a right name higher up in the path
    // would not pass.
    EXPECT_EQ(QFileInfo(listados[0]).dir().dirName(), QStringLiteral("Cancelamento"))
        << listados[0].toStdString();
    EXPECT_EQ(QFileInfo(listados[1]).dir().dirName(), QStringLiteral("CCe")) << listados[1].toStdString();
    for (const QString& a : listados)
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
    EXPECT_EQ(servico().NomeArq, QString());
}

TEST_F(ServicoDistribuicao, EventosListadosSemSalvar) {
    // NSU 4 is a summary and is still stored. NSU 6, an event summary, and NSU 7, an event, get
    // their names in ListaArqs but no file, so being listed does not mean being on disk.
    m_nfe.Configuracoes().Arquivos().SetSalvarEvento(false);
    responder({Documento(4), Documento(6), Documento(7)}, 138, Nsu(7));
    ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(3)));
    ASSERT_EQ(servico().ListaArqs.size(), 3);
    EXPECT_TRUE(QFile::exists(servico().ListaArqs[0]));
    EXPECT_FALSE(QFile::exists(servico().ListaArqs[1]));
    EXPECT_FALSE(QFile::exists(servico().ListaArqs[2]));
}

// A summary or an event is read only as its layout writes it: one that fails its schema, or that its
// docZip announces as another document, is a failed item with the reason, neither listed nor stored (the
// next query still starts after it); the valid ones of the same answer are stored.
TEST_F(ServicoDistribuicao, ResumoOuEventoForaDoLeiauteNaoEGuardado) {
    using distribuicao::ProcEventoNFe;
    using distribuicao::ResEvento;
    using distribuicao::ResNFe;
    // Cuts out the first element of that name, from its opening tag to the end of the closing one;
    // the 3 is for the "</" and ">" around the name. For cSitNFe, 20 bytes go. The tag must be
    // present and written without attributes.
    const auto sem = [](QByteArray x, const QByteArray& tag) {
        const qsizetype i = x.indexOf("<" + tag + ">");
        return x.remove(i, x.indexOf("</" + tag + ">") + tag.size() + 3 - i);
    };
    // Puts a copy of the registration in front of itself; 12 is the length of "</retEvento>". The
    // letter beside it is untouched, so the repeated group is the one thing out of place.
    const auto segundoRegistro = [](QByteArray x) {
        const qsizetype i = x.indexOf("<retEvento");
        return x.insert(i, x.mid(i, x.indexOf("</retEvento>") + 12 - i));
    };
    // Each case breaks one thing in a document that is otherwise good, and ends with the start of
    // the reason expected. The changes inside the letter come after its signing, yet the reason
    // expected is the layout: that is reported ahead of any doubt about the signature.
    const std::vector<DocumentoRecusado> casos = {
        {"resumo com branco no nProt", "resNFe_v1.01.xsd", ResNFe(Chave(61)).replace("<nProt>", "<nProt> "),
         "documento fora do leiaute: resNFe "},
        {"resumo sem a situação", "resNFe_v1.01.xsd", sem(ResNFe(Chave(62)), "cSitNFe"),
         "documento fora do leiaute: resNFe "},
        {"resumo de evento sem o recebimento", "resEvento_v1.01.xsd", sem(ResEvento(Chave(63)), "dhRecbto"),
         "documento fora do leiaute: resEvento "},
        {"resumo de evento com a chave em outro namespace", "resEvento_v1.01.xsd",
         ResEvento(Chave(64)).replace("<chNFe>", "<chNFe xmlns=\"urn:outro\">"),
         "documento fora do leiaute: resEvento "},
        {"evento com segundo registro", "procEventoNFe_v1.00.xsd", segundoRegistro(ProcEventoNFe(Chave(65))),
         "documento fora do leiaute: procEventoNFe "},
        {"evento com branco no nProt do registro", "procEventoNFe_v1.00.xsd",
         ProcEventoNFe(Chave(66)).replace("<nProt>135260000000004", "<nProt>135260000000004 "),
         "documento fora do leiaute: procEventoNFe "},
        {"registro em outro namespace", "procEventoNFe_v1.00.xsd",
         ProcEventoNFe(Chave(67)).replace("<retEvento ", "<retEvento xmlns=\"urn:outro\" "),
         "documento fora do leiaute: procEventoNFe "},
        {"resumo anunciado como nota", "procNFe_v4.00.xsd", ResNFe(Chave(68)),
         "o documento resNFe não é do esquema que o docZip anuncia"},
        // The letter's detail, which the processed-event schema leaves unread, against its type's own.
        {"detalhe com branco na correção", "procEventoNFe_v1.00.xsd",
         ProcEventoNFe(Chave(69)).replace("<xCorrecao>", "<xCorrecao> "),
         "documento fora do leiaute: detalhe do evento 110110: detEvento "},
        {"detalhe com correção abaixo do tamanho", "procEventoNFe_v1.00.xsd",
         ProcEventoNFe(Chave(70)).replace("Correcao do endereco de entrega", "curta"),
         "documento fora do leiaute: detalhe do evento 110110: detEvento "},
        {"descrição do detalhe em outro namespace", "procEventoNFe_v1.00.xsd",
         ProcEventoNFe(Chave(71)).replace("<descEvento>", "<descEvento xmlns=\"urn:outro\">"),
         "documento fora do leiaute: detalhe do evento 110110: detEvento "},
        {"detalhe sem a descrição", "procEventoNFe_v1.00.xsd", sem(ProcEventoNFe(Chave(72)), "descEvento"),
         "documento fora do leiaute: detalhe do evento 110110: detEvento "},
    };
    // The good items are a summary (56), an event summary (58) and an event (59), one for each
    // kind of document that the cases break.
    const QList<retorno::DocumentoDistribuido> lote =
        LoteComRecusados({Documento(56), Documento(58), Documento(59)}, casos);
    responder(lote, 138, lote.last().nsu);
    ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(55)));
    ConferirRecusados(*servico().retDistDFeInt, lote, casos);
    // The valid ones listed and stored.
    const QStringList esperados = {
        Chave(56) + QStringLiteral("-resNFe.xml"),
        QStringLiteral("110111") + Chave(58) + QStringLiteral("01-resEventoNFe.xml"),
        QStringLiteral("110110") + Chave(59) + QStringLiteral("01-procEventoNFe.xml")};
    // The list is compared in the order of the answer, while the files found on disk are sorted
    // first, since a directory is walked in no promised order.
    QStringList listados, guardados;
    for (const QString& a : servico().ListaArqs)
        listados << QFileInfo(a).fileName();
    EXPECT_EQ(listados, esperados);
    for (const QString& a : arquivos())
        if (!QFileInfo(a).path().endsWith(QStringLiteral("/troca")))
            guardados << QFileInfo(a).fileName();
    guardados.sort();
    QStringList ordenados = esperados;
    ordenados.sort();
    EXPECT_EQ(guardados, ordenados);
    // The letter without changes passes the schema of its own detail, so the four cases about the
    // detail fail because of what each one alters.
    EXPECT_TRUE(DetalheDoEventoConfere(ProcEventoNFe(Chave(59)), schemasDir() + QStringLiteral("/nfe"),
                                       artifactsDir(QStringLiteral("distribuicao")) +
                                           QStringLiteral("/e110110-baixado.xml")));
}

// A downloaded event is stored only as its author's, the party its type allows, signed by that author's
// certificate: the supplier's cancellation authored and validly signed by another company (its own
// certificate, from the trusted CA) is a failed item naming the author found and the issuer expected,
// neither listed nor stored; the supplier's own is stored as it came.
TEST_F(ServicoDistribuicao, EventoSoDoAutorQueOTipoPermiteEGuardado) {
    using namespace distribuicao;
    testsupport::certificadoA1(QStringLiteral("cliente")); // before the events they sign exist
    testsupport::CertificadoOutroTitular();
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    const QString esquema = QStringLiteral("procEventoNFe_v1.00.xsd");
    // Signed first and wrapped afterwards: the registration stands outside the signed element, so
    // adding it leaves the signature whole.
    const QByteArray proprio =
        ProcCancelamentoNFe(Chave(81), testsupport::EventoAssinadoPor(CancelamentoNFe(Chave(81)), kEmitente,
                                                                      QStringLiteral("cliente"), {}, ns));
    const QByteArray deOutro =
        ProcCancelamentoNFe(Chave(82), testsupport::EventoDeOutroTitular(CancelamentoNFe(Chave(82)), ns));
    // Proves that the other company's signature is good, so the refusal below can come from
    // nothing but the author.
    EXPECT_TRUE(AssinaturaConfere(testsupport::ArtefatoDeEvento(QStringLiteral("outro-autor-baixado-nfe.xml"),
                                                                QString::fromUtf8(deOutro)),
                                  {QStringLiteral("infEvento")}, ns));
    const std::vector<DocumentoRecusado> casos = {
        {"cancelamento de outra empresa", "procEventoNFe_v1.00.xsd", deOutro,
         "evento recusado: o evento 110111 foi registrado por CNPJ 11444777000161, e só o emitente do "
         "documento (CNPJ 11222333000181) pode registrá-lo."}};
    const QList<retorno::DocumentoDistribuido> lote =
        LoteComRecusados({{Nsu(81), esquema, proprio, {}}}, casos);
    responder(lote, 138, lote.last().nsu);
    ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(80)));
    ConferirRecusados(*servico().retDistDFeInt, lote, casos);
    const QString nome = QStringLiteral("110111") + Chave(81) + QStringLiteral("01-procEventoNFe.xml");
    // Must stop here on failure, because first() on an empty list is not allowed.
    ASSERT_EQ(servico().ListaArqs.size(), 1);
    EXPECT_EQ(QFileInfo(servico().ListaArqs.first()).fileName(), nome);
    QStringList guardados;
    for (const QString& a : arquivos())
        if (!QFileInfo(a).path().endsWith(QStringLiteral("/troca")))
            guardados << a;
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(QFileInfo(guardados.first()).fileName(), nome);
    // The signature is checked again on the stored file, which shows that saving the event did not
    // alter what was signed.
    EXPECT_TRUE(AssinaturaConfere(guardados.first(), {QStringLiteral("infEvento")}));
}

// A CPF issuer whose key form is also a company's CNPJ: with no document held the key names no issuer,
// so the issuer's events are failed items, the person's own included; once the caller holds the note
// (EmitenteGuardado), the person's cancellation is stored and the company's, whose root the key's digits
// could be read as, is refused naming the person.
TEST_F(ServicoDistribuicao, EmitenteDoDocumentoGuardadoNuncaLidoDaChave) {
    using namespace distribuicao;
    testsupport::CertificadosDoCpfComoCnpj();
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    const QString esquema = QStringLiteral("procEventoNFe_v1.00.xsd");
    // The issuer's place in the key has fourteen digits, so an eleven-digit CPF is preceded by
    // three zeros. This one, so padded, also reads as a valid CNPJ, and the key alone cannot tell
    // which of the two it is.
    const QString chave =
        MontarChaveAcesso(35, chaves::CpfComoCnpj, 1, QDate(2026, 3, 10), 85, 1, 12345678, 55);
    const QByteArray daPessoa =
        ProcCancelamentoNFe(chave, testsupport::EventoDaPessoaDoCpf(CancelamentoNFe(chave), ns));
    const QByteArray daEmpresa =
        ProcCancelamentoNFe(chave, testsupport::EventoDaEmpresaDaRaizDoCpf(CancelamentoNFe(chave), ns));
    // Hands out both events in one answer, the person's first, and checks the failures in the same
    // order. It returns nothing because ASSERT leaves just the function it stands in, and that
    // function has to be void.
    const auto baixar = [&](int nsu, const QStringList& esperados) {
        responder({{Nsu(nsu), esquema, daPessoa, {}}, {Nsu(nsu + 1), esquema, daEmpresa, {}}}, 138,
                  Nsu(nsu + 1));
        ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(nsu - 1)));
        const TRetDistDFeInt& r = *servico().retDistDFeInt;
        ASSERT_EQ(r.Falhas.size(), esperados.size()) << r.Falhas.join(u'|').toStdString();
        for (int i = 0; i < esperados.size(); ++i)
            EXPECT_TRUE(r.Falhas[i].contains(esperados[i])) << r.Falhas[i].toStdString();
    };
    // A single arg() fills both places marked %1, so the two readings of the key are written from
    // the same digits.
    const QString semDocumento =
        QStringLiteral(
            "evento recusado: sem o documento, o emitente da chave pode ser o CNPJ 000%1 ou o CPF %1.")
            .arg(chaves::CpfComoCnpj);
    // Both are refused for the same reason, the person's own included: guessing an issuer from the
    // key could accept the wrong one.
    baixar(86, {QStringLiteral("NSU %1: ").arg(Nsu(86)) + semDocumento,
                QStringLiteral("NSU %1: ").arg(Nsu(87)) + semDocumento});
    EXPECT_TRUE(servico().ListaArqs.isEmpty());
    // The caller's answer to who issued the note of a key. An empty string, given for other keys,
    // means that no document is held.
    servico().EmitenteGuardado = [&](const QString& k) {
        return k == chave ? chaves::CpfComoCnpj : QString();
    };
    // The same two events under new NSUs: 88, the person's, passes now, and 89, the company's, is
    // the one failure. The answer of EmitenteGuardado is all that changed between the two
    // downloads.
    baixar(88, {QStringLiteral("NSU %1: evento recusado: o evento 110111 foi registrado por CNPJ %2, e só o "
                               "emitente do documento (CPF %3) pode registrá-lo.")
                    .arg(Nsu(89), chaves::CnpjDaRaizDoCpf, chaves::CpfComoCnpj)});
    ASSERT_EQ(servico().ListaArqs.size(), 1);
    EXPECT_EQ(QFileInfo(servico().ListaArqs.first()).fileName(),
              QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml"));
}

// An event whose author is right but whose signature cannot be confirmed (the certificate is another
// holder's) is neither refused nor written: it stays in the answer for the caller to put to its user.
TEST_F(ServicoDistribuicao, EventoNaoConfirmadoFicaParaQuemChamaSemArquivo) {
    using namespace distribuicao;
    // The certificate is made before the event it signs.
    testsupport::CertificadoOutroTitular();
    responder({{Nsu(84), QStringLiteral("procEventoNFe_v1.00.xsd"), ProcEventoNFe(Chave(84)), {}}}, 138,
              Nsu(84));
    ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(83)));
    const TRetDistDFeInt& r = *servico().retDistDFeInt;
    ASSERT_EQ(r.docZip.size(), 1u);
    // A refused item has its XML emptied. Here the XML stays and NaoConfirmado is filled, and that
    // pair is how a caller knows there is something to ask the user.
    EXPECT_FALSE(r.docZip.front().XML.isEmpty());
    EXPECT_FALSE(r.docZip.front().NaoConfirmado.isEmpty());
    EXPECT_TRUE(r.Falhas.isEmpty()) << r.Falhas.join(u'|').toStdString();
    EXPECT_TRUE(servico().ListaArqs.isEmpty());
    for (const QString& a : arquivos())
        EXPECT_TRUE(QFileInfo(a).path().endsWith(QStringLiteral("/troca"))) << a.toStdString();
}

TEST_F(ServicoDistribuicao, RecusaLevantaOMotivo) {
    // A code other than 137 or 138 comes out of the call as an exception with the authority's
    // text, not as a false result.
    responder({}, 656);
    try {
        m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(3));
        // Reached when nothing was thrown; without it the test would pass in silence.
        FAIL() << "sem exceção";
    } catch (const EMcDFeException& e) {
        EXPECT_TRUE(MensagemDe(e).contains(QStringLiteral("Consumo Indevido")))
            << MensagemDe(e).toStdString();
    }
    EXPECT_TRUE(m_log.join('\n').contains(QStringLiteral("ERRO: Rejeição: Consumo Indevido")));
    // The component must be idle again although the call left by an exception, or it would look
    // busy to whoever uses it next.
    EXPECT_EQ(m_nfe.Status(), nfe::TStatusNFe::stNFeOcioso);
}

TEST_F(ServicoDistribuicao, RespostaSemConteudo) {
    testsupport::sefaz::Resposta r;
    // Sent in place of the whole envelope: valid SOAP with an empty body, so the transport
    // succeeds and the failure comes from reading the answer.
    r.corpoBruto = "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body/>"
                   "</soap12:Envelope>";
    m_sefaz.enfileirar(kServico, r);
    EXPECT_THROW(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(3)),
                 std::exception);
}

// An authority that sends the batch escaped as text inside the result element is read as one that sends
// it as elements, as the other families' distribution reads it.
TEST_F(ServicoDistribuicao, LoteEscapadoComoTexto) {
    // Escaping turns the batch's markup into one text node, which has to be unescaped before it
    // can be parsed as XML. The docZip inside is Base64 and holds nothing that escaping changes.
    const QString lote = QString::fromUtf8(
        retorno::RetDistDFeInt(138, QStringLiteral("Documento localizado"), Nsu(6), Nsu(90), {Documento(6)}));
    testsupport::sefaz::Resposta r;
    r.corpoBruto =
        "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
        "<nfeDistDFeInteresseResponse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
        "NFeDistribuicaoDFe\"><nfeDistDFeInteresseResult>" +
        lote.toHtmlEscaped().toUtf8() +
        "</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse></soap12:Body></soap12:Envelope>";
    m_sefaz.enfileirar(kServico, r);
    ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(5)));
    EXPECT_EQ(servico().retDistDFeInt->cStat, 138);
    ASSERT_EQ(servico().retDistDFeInt->docZip.size(), 1u);
    EXPECT_EQ(servico().ListaArqs.size(), 1);
}

// Consultar gives the consultation's own result: a key the authority does not know is false.
TEST_F(ServicoDistribuicao, ConsultarDevolveOResultado) {
    // The call returns false without throwing, and the authority's code stays in Consulta for the
    // caller to see why.
    EXPECT_FALSE(m_nfe.Consultar(Chave(77)));
    EXPECT_EQ(m_nfe.WebServices().Consulta.cStat, 217);
}

// The NF-e's profile for what a download may do to the disk.
class PerfilDistribuicaoNFe : public ServicoDistribuicao {
  protected:
    // Status 100 is passed because the helper's default is 101: these notes are authorised ones,
    // signed by their issuer.
    std::pair<QString, QByteArray> genuino(int numero) {
        return {Chave(numero), distribuicao::NFeProcDoEmitente(Chave(numero), 100)};
    }
    QString esquemaDistribuido() { return QStringLiteral("procNFe_v4.00.xsd"); }
    QString campoValor() { return QStringLiteral("vNF"); }
    QString elementoDocumento() { return QStringLiteral("NFe"); }
    QString elementoAssinado() { return QStringLiteral("infNFe"); }
    QString namespaceFamilia() { return QStringLiteral("http://www.portalfiscal.inf.br/nfe"); }
    // Queues the batch, asks from NSU zero and returns the component's own result, not a copy. The
    // batch cannot be empty, since its last item gives the NSU. EXPECT is used because ASSERT does
    // not compile in a function that returns a value.
    const TRetDistDFeInt& baixar(const QList<retorno::DocumentoDistribuido>& lote) {
        responder(lote, 138, lote.last().nsu);
        EXPECT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), Nsu(0)));
        return *servico().retDistDFeInt;
    }
    QStringList listados() { return servico().ListaArqs; }
    QString raizDownload() { return raiz(); }
    // The same key as in the test of the held document above: a CPF issuer whose padded form also
    // reads as a CNPJ.
    static QString chaveDoCpf() {
        return MontarChaveAcesso(35, chaves::CpfComoCnpj, 1, QDate(2026, 3, 10), 85, 1, 12345678, 55);
    }
    static QString esquemaEvento() { return QStringLiteral("procEventoNFe_v1.00.xsd"); }
    // The caller chooses who signs: it gets the unsigned cancellation and returns the event
    // element, which is then placed beside its registration. The content names the CNPJ of
    // kEmitente as author until the signer changes it.
    static QByteArray eventoDoEmitente(const QString& chave, const Assinar& assinar) {
        return distribuicao::ProcCancelamentoNFe(chave, assinar(distribuicao::CancelamentoNFe(chave)));
    }
    void emitenteGuardado(const std::function<QString(const QString&)>& f) { servico().EmitenteGuardado = f; }
};

} // namespace

namespace testsupport::sefaz {
// GoogleTest needs a typed suite to be instantiated in the namespace where it was defined, hence
// the reopened namespace outside the anonymous one.
INSTANTIATE_TYPED_TEST_SUITE_P(NFe, DistribuicaoRecebida, PerfilDistribuicaoNFe);
} // namespace testsupport::sefaz
