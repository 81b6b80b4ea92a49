// The batch messages shared by the fiscal stacks (batch answer, receipt query and its answer) and the
// proc builders of the NF-e and of any document family.
#include "dfe/mensagens/McDFeRetornos.h"
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "nfe/model/McProcNFe.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"

#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace testsupport;

namespace {

const char* const kNs = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
// A 44-digit access key. Documents carry it after the NFe or MDFe prefix of their Id and the tests
// expect the bare digits back, so both sides must use this one constant.
const QString kChave = QStringLiteral("35240511222333000181550010000000991123456788");

// One answer text and what the reader must hold after it. When ok is false the other fields still
// count: they are zeros and empty text, with nothing kept from the part already parsed.
struct CasoRetEnv {
    const char* nome;
    const char* xml;
    bool ok;
    int cStat;
    const char* nRec;
    int tMed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoRetEnv. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoRetEnv& c, std::ostream* os) {
    *os << c.nome;
}

class RetEnv : public ::testing::TestWithParam<CasoRetEnv> {};

TEST_P(RetEnv, LeOLote) {
    const CasoRetEnv& c = GetParam();
    TretEnvDFe r;
    r.TextoXml = QString::fromUtf8(c.xml);
    EXPECT_EQ(r.LerXml(), c.ok);
    EXPECT_EQ(r.cStat, c.cStat);
    EXPECT_EQ(r.infRec.nRec, QString::fromLatin1(c.nRec));
    EXPECT_EQ(r.infRec.tMed, c.tMed);
}

// The root may end in NFe or CTe, since this reader is given no family name. A missing infRec is
// still a valid answer, with nRec empty and tMed 0. An environment of 3 refuses the whole message,
// so cStat is 0 although the text says 103. The case names become test names: keep them unique,
// with letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lote, RetEnv,
    ::testing::Values(
        CasoRetEnv{"recebido",
                   "<retEnviNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE</verAplic><cStat>103</cStat>"
                   "<xMotivo>Lote recebido</xMotivo><cUF>35</cUF><infRec><nRec>351000000000001</nRec>"
                   "<dhRecbto>2026-03-10T10:00:00-03:00</dhRecbto><tMed>1</tMed></infRec></retEnviNFe>",
                   true, 103, "351000000000001", 1},
        CasoRetEnv{"semRecibo", "<retEnviCTe><tpAmb>1</tpAmb><cStat>225</cStat></retEnviCTe>", true, 225, "",
                   0},
        CasoRetEnv{"vazio", "", false, 0, "", 0},
        CasoRetEnv{"ambienteInvalido", "<retEnviNFe><tpAmb>3</tpAmb><cStat>103</cStat></retEnviNFe>", false,
                   0, "", 0},
        CasoRetEnv{"malformado", "<retEnviNFe><tpAmb>1", false, 0, "", 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ConsReci, ReciboDeQuinzeDigitosValidoNoSchema) {
    TConsReciDFe c(QStringLiteral("4.00"), QString::fromLatin1(kNs), QStringLiteral("NFe"));
    c.tpAmb = TMcTipoAmbiente::taHomologacao;
    // The dots are dropped on writing: 351.000.000.000.001 goes out as 351000000000001, the form
    // that the schema check below accepts.
    c.nRec = QStringLiteral("351.000.000.000.001");
    EXPECT_TRUE(c.GerarXML());
    const QString xml = c.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(xml,
              QStringLiteral("<consReciNFe %1 versao=\"4.00\"><tpAmb>2</tpAmb><nRec>351000000000001</nRec>"
                             "</consReciNFe>")
                  .arg(QString::fromLatin1(kNs)));
    TDFeSSLXmlSignLibXml2 validador(nullptr);
    QString erro;
    EXPECT_TRUE(validador.Validar(xml.toUtf8(), schemasDir() + "/nfe/consReciNFe_v4.00.xsd", erro))
        << erro.toStdString();
}

// A bad length does not stop the generation: GerarXML returns false and records one alert, yet the
// element is written as given. A caller has to look at the return value, because a filled text is
// no sign of success.
TEST(ConsReci, ReciboCurtoEscritoComUmAlerta) {
    TConsReciDFe c(QStringLiteral("4.00"), QString::fromLatin1(kNs), QStringLiteral("NFe"));
    c.nRec = QStringLiteral("123");
    EXPECT_FALSE(c.GerarXML());
    EXPECT_EQ(c.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(c.Gerador.ArquivoFormatoXML.contains(QStringLiteral("<nRec>123</nRec>")));
}

// Key, number and seconds all come from n, so a mixed-up item shows at once: n = 2 gives CHAVE2,
// 135260000000002 and 10:00:02. Keep n to one digit, as it is the last digit of both the seconds
// and the 15-digit number. The Id text, or nothing when comId is false, is filled in first because
// arg replaces the lowest-numbered marker left.
QString protocolo(int n, bool comId = true) {
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt%1><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
                          "<chNFe>CHAVE%2</chNFe><dhRecbto>2026-03-10T10:00:0%2-03:00</dhRecbto>"
                          "<nProt>13526000000000%2</nProt><digVal>abc=</digVal><cStat>100</cStat>"
                          "<xMotivo>Autorizado</xMotivo></infProt></protNFe>")
        .arg(comId ? QStringLiteral(" Id=\"ID13526000000000%1\"").arg(n) : QString())
        .arg(n);
}

QString retConsReci(int cStat, const QString& protocolos) {
    return QStringLiteral("<retConsReciNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
                          "<nRec>351000000000001</nRec><cStat>%1</cStat><xMotivo>x</xMotivo><cUF>35</cUF>%2"
                          "</retConsReciNFe>")
        .arg(cStat)
        .arg(protocolos);
}

// With status 104 the reader collects the protocols. With 105 the answer still reads as valid, but
// the protocol in it is left out.
TEST(RetConsReci, ProtocolosSoComLoteProcessado) {
    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.TextoXml = retConsReci(104, protocolo(1) + protocolo(2, false) + protocolo(3));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.cUF, 35);
    ASSERT_EQ(r.ProtDFe.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TProtDFeCollectionItem& p = *r.ProtDFe[i];
        EXPECT_EQ(p.chDFe, QStringLiteral("CHAVE%1").arg(i + 1));
        EXPECT_EQ(p.nProt, QStringLiteral("13526000000000%1").arg(i + 1));
        EXPECT_EQ(p.cStat, 100);
        EXPECT_EQ(p.XMLprotDFe, protocolo(i + 1, i != 1));
        // The date is compared as clock time without its offset: 10:00:01-03:00 must come back as
        // 10:00:01, not moved to UTC.
        EXPECT_EQ(DateTimeTodh(p.dhRecbto), QStringLiteral("2026-03-10T10:00:0%1").arg(i + 1));
    }
    EXPECT_EQ(r.ProtDFe[0]->Id, QStringLiteral("ID135260000000001"));
    EXPECT_TRUE(r.ProtDFe[1]->Id.isEmpty());

    TRetConsReciDFe emProcessamento(QStringLiteral("NFe"));
    emProcessamento.TextoXml = retConsReci(105, protocolo(1));
    ASSERT_TRUE(emProcessamento.LerXml());
    EXPECT_EQ(emProcessamento.ProtDFe.Count(), 0);

    // The group is found inside a wrapper too; another family's group is not there.
    TRetConsReciDFe embrulhado(QStringLiteral("NFe"));
    embrulhado.TextoXml =
        QStringLiteral("<nfeResultMsg>") + retConsReci(104, protocolo(1)) + QStringLiteral("</nfeResultMsg>");
    ASSERT_TRUE(embrulhado.LerXml());
    EXPECT_EQ(embrulhado.cStat, 104);
    ASSERT_EQ(embrulhado.ProtDFe.Count(), 1);
    EXPECT_EQ(embrulhado.ProtDFe[0]->XMLprotDFe, protocolo(1));

    // The family given to the constructor selects the root that is sought, so for CTe a
    // retConsReciNFe is no answer and LerXml returns false.
    TRetConsReciDFe outro(QStringLiteral("CTe"));
    outro.TextoXml = retConsReci(104, protocolo(1));
    EXPECT_FALSE(outro.LerXml());

    // A protocol between comments is no protocol of the answer: each protocol's text is its element in
    // the parsed answer, never another one the text holds before it.
    TRetConsReciDFe escondido(QStringLiteral("NFe"));
    // Protocol 9 stands before 1, and 8 before 2, so searching the raw answer for the first
    // protNFe would pick up 9. The commented texts hold no double hyphen, which XML forbids inside
    // a comment.
    escondido.TextoXml =
        retConsReci(104, QStringLiteral("<!--") + protocolo(9) + QStringLiteral("-->") + protocolo(1) +
                             QStringLiteral("<!--") + protocolo(8) + QStringLiteral("-->") + protocolo(2));
    ASSERT_TRUE(escondido.LerXml());
    ASSERT_EQ(escondido.ProtDFe.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(escondido.ProtDFe[i]->nProt, QStringLiteral("13526000000000%1").arg(i + 1));
        EXPECT_EQ(escondido.ProtDFe[i]->XMLprotDFe, protocolo(i + 1));
    }
}

// A large batch's answer is read in one pass: 5 000 protocols, each kept as received, in well under
// a second of processor time (copying the rest of the text per protocol took minutes).
TEST(RetConsReci, MilharesDeProtocolosEmTempoLinear) {
    QString protocolos;
    // The remainder keeps n to one digit, as protocolo() needs. Item 5000 is therefore built with
    // 0 and item 4999 with 9, which the checks at the end rely on.
    for (int i = 1; i <= 5000; ++i)
        protocolos += protocolo(i % 10);
    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.TextoXml = retConsReci(104, protocolos);
    const std::clock_t inicio = std::clock();
    ASSERT_TRUE(r.LerXml());
    const double segundos = double(std::clock() - inicio) / CLOCKS_PER_SEC;
    ASSERT_EQ(r.ProtDFe.Count(), 5000);
    EXPECT_EQ(r.ProtDFe[4999]->XMLprotDFe, protocolo(0));
    EXPECT_EQ(r.ProtDFe[4998]->chDFe, QStringLiteral("CHAVE9"));
    EXPECT_LT(segundos, 3.0);
}

// Prefixed elements and an answer over the size cap.
TEST(RetConsReci, PrefixoEExcessoDeTamanho) {
    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.TextoXml =
        QStringLiteral("<n:retConsReciNFe xmlns:n=\"%1\" versao=\"4.00\"><n:tpAmb>2</n:tpAmb>"
                       "<n:cStat>104</n:cStat><n:protNFe versao=\"4.00\"><n:infProt><n:chNFe>C1</n:chNFe>"
                       "</n:infProt></n:protNFe></n:retConsReciNFe>")
            .arg(QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.ProtDFe.Count(), 1);
    EXPECT_EQ(r.ProtDFe[0]->chDFe, QStringLiteral("C1"));
    // The element as the answer's tree holds it, declaring the namespace it inherited.
    EXPECT_TRUE(r.ProtDFe[0]->XMLprotDFe.startsWith(
        QStringLiteral("<n:protNFe xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" versao")))
        << r.ProtDFe[0]->XMLprotDFe.toStdString();
    EXPECT_TRUE(r.ProtDFe[0]->XMLprotDFe.endsWith(QStringLiteral("</n:protNFe>")));

    TRetConsReciDFe grande(QStringLiteral("NFe"));
    // Eleven MiB of spaces stand where the protocols go. The answer is otherwise well formed, so
    // the refusal has to come from its size.
    grande.TextoXml = retConsReci(104, QString(11 * 1024 * 1024, u' '));
    EXPECT_FALSE(grande.LerXml());
}

class ProcNFe : public ::testing::Test {
  protected:
    FusoFixo fuso;
    TempDir pasta;
    // A bare note: a namespace, and an Id to draw the key from. This member does not hide the
    // namespace of the same name, because lookup before :: ignores variables, so nfe::TProcNFe
    // still works inside the tests.
    const QString nfe = QStringLiteral("<NFe %1><infNFe Id=\"NFe%2\" versao=\"4.00\"></infNFe></NFe>")
                            .arg(QString::fromLatin1(kNs), kChave);
    QString arquivo(const QString& nome, const QString& texto) {
        const QString caminho = pasta.path() + "/" + nome;
        writeFile(caminho, texto.toUtf8());
        return caminho;
    }
};

// Both parts come as text here, with no path set. The note's own declaration must go, since XML
// allows one just at the very start of a document and the proc writes its own. The exact
// comparison also fixes versao before the namespace, the reverse of what TProcDFe writes.
TEST_F(ProcNFe, UmaSoDeclaracaoEVersaoAntesDoNamespace) {
    nfe::TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.XML_NFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nfe;
    p.XML_Prot = QStringLiteral("<protNFe versao=\"4.00\"></protNFe>");
    EXPECT_TRUE(p.GerarXML());
    EXPECT_EQ(
        p.Gerador.ArquivoFormatoXML,
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" %1>").arg(kNs) +
            nfe + p.XML_Prot + QStringLiteral("</nfeProc>"));
}

TEST_F(ProcNFe, ProtocoloDosCamposComIdEOffsetDoEstado) {
    // With neither protocol text nor answer file, the protocol is written from the loose fields
    // and left in XML_Prot. The rows show that a plain number gets ID in front, that a number
    // already starting with ID gets no second one, and that version 2.00 writes the date without
    // an offset.
    struct Caso {
        const char* nProt;
        const char* versao;
        const char* verAplic;
        const char* id;
        const char* dh;
    } casos[] = {{"135260000000001", "4.00", "SP_NFE", "ID135260000000001", "2026-03-10T10:00:00-03:00"},
                 {"ID135260000000001", "4.00", "SVRS", "ID135260000000001", "2026-03-10T10:00:00-03:00"},
                 {"135260000000002", "2.00", "SP", "ID135260000000002", "2026-03-10T10:00:00"}};
    for (const Caso& c : casos) {
        nfe::TProcNFe p;
        p.PathNFe = arquivo(QStringLiteral("nfe.xml"), nfe);
        p.Versao = QString::fromLatin1(c.versao);
        p.verAplic = QString::fromLatin1(c.verAplic);
        p.nProt = QString::fromLatin1(c.nProt);
        p.dhRecbto = CodificarDataHora(QDate(2026, 3, 10), QTime(10, 0));
        p.cStat = 100;
        ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        // chNFe was not set by the test: it is read from the note's Id, less the three letters in
        // front.
        EXPECT_EQ(p.chNFe, kChave);
        EXPECT_TRUE(p.XML_Prot.contains(QStringLiteral("<infProt Id=\"%1\">").arg(c.id))) << c.nProt;
        EXPECT_TRUE(p.XML_Prot.contains(QStringLiteral("<dhRecbto>%1</dhRecbto>").arg(c.dh))) << c.versao;
        EXPECT_FALSE(p.XML_Prot.contains(QStringLiteral("<xMsg>")));
    }
}

// The builder goes on after the first problem, so one call must report all three codes. The text
// stays empty, which keeps a half-built proc from being taken for a good one. TProcDFe behaves
// otherwise and throws when the file is missing.
TEST_F(ProcNFe, ArquivosAusentesViramAlertasSemTexto) {
    nfe::TProcNFe p;
    p.PathNFe = pasta.path() + "/nao-existe.xml";
    EXPECT_FALSE(p.GerarXML());
    const QString alertas = p.Gerador.ListaDeAlertas.join(u'\n');
    EXPECT_TRUE(alertas.contains(QStringLiteral("XR04"))) << alertas.toStdString();
    EXPECT_TRUE(alertas.contains(QStringLiteral("XR01")));
    EXPECT_TRUE(alertas.contains(QStringLiteral("XR06")));
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.isEmpty());
}

TEST_F(ProcNFe, ProtocoloDoRetornoDoRecibo) {
    const QString prot =
        QStringLiteral("<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><nProt>135260000000009</nProt>"
                       "</infProt></protNFe>")
            .arg(kChave);
    nfe::TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.PathNFe = arquivo(QStringLiteral("nfe.xml"), nfe);
    // Another note's protocol, with key CHAVE1, comes first. Taking the first one would give
    // 135260000000001, so the number expected below shows that the choice goes by key.
    p.PathRetConsReciNFe = arquivo(QStringLiteral("ret.xml"), retConsReci(104, protocolo(1) + prot));
    ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(p.nProt, QStringLiteral("135260000000009"));
    EXPECT_TRUE(p.XML_Prot.contains(QStringLiteral("<infProt Id=\"ID135260000000009\"><chNFe>")));
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.endsWith(p.XML_Prot + QStringLiteral("</nfeProc>")));
}

// A number kept from an earlier attempt never attaches another note's protocol of the same batch; a
// receipt that names no protocol of the note makes no proc.
TEST_F(ProcNFe, ReciboSoComOProtocoloDaChave) {
    const QString prot =
        QStringLiteral("<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><nProt>135260000000009</nProt>"
                       "</infProt></protNFe>")
            .arg(kChave);
    nfe::TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.nProt = QStringLiteral("135260000000005");
    p.PathNFe = arquivo(QStringLiteral("nfe.xml"), nfe);
    p.PathRetConsReciNFe = arquivo(QStringLiteral("ret.xml"), retConsReci(104, protocolo(1) + prot));
    ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(p.nProt, QStringLiteral("135260000000009"));
    EXPECT_TRUE(p.XML_Prot.contains(kChave));

    nfe::TProcNFe outro;
    outro.Versao = QStringLiteral("4.00");
    outro.nProt = QStringLiteral("135260000000005");
    outro.PathNFe = p.PathNFe;
    // This receipt holds CHAVE1 alone. Although nProt is filled in, the builder must not write a
    // protocol from the loose fields, as it does when no answer file is given.
    outro.PathRetConsReciNFe = arquivo(QStringLiteral("ret2.xml"), retConsReci(104, protocolo(1)));
    EXPECT_FALSE(outro.GerarXML());
    EXPECT_TRUE(outro.Gerador.ListaDeAlertas.join(u'\n').contains(QStringLiteral("XR01")));
    EXPECT_TRUE(outro.Gerador.ArquivoFormatoXML.isEmpty());
}

TEST_F(ProcNFe, ProtocoloDaConsultaDeSituacao) {
    const QString sit =
        QStringLiteral("<retConsSitNFe><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>100</cStat>"
                       "<xMotivo>Autorizado</xMotivo><chNFe>%1</chNFe><protNFe versao=\"4.00\">"
                       "<infProt><dhRecbto>2026-03-10T10:00:00-03:00</dhRecbto>"
                       "<nProt>135260000000007</nProt><digVal>x=</digVal></infProt></protNFe>"
                       "</retConsSitNFe>")
            .arg(kChave);
    nfe::TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.PathNFe = arquivo(QStringLiteral("nfe.xml"), nfe);
    p.PathRetConsSitNFe = arquivo(QStringLiteral("sit.xml"), sit);
    ASSERT_TRUE(p.GerarXML()) << p.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    // The protocol is rebuilt as a full infProt. tpAmb, verAplic, chNFe, cStat and xMotivo were
    // missing inside it and come from the outer answer; date, number and digVal are its own, and
    // the Id is ID plus nProt.
    EXPECT_EQ(p.XML_Prot,
              QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID135260000000007\"><tpAmb>2</tpAmb>"
                             "<verAplic>SP</verAplic><chNFe>%1</chNFe>"
                             "<dhRecbto>2026-03-10T10:00:00-03:00</dhRecbto><nProt>135260000000007</nProt>"
                             "<digVal>x=</digVal><cStat>100</cStat><xMotivo>Autorizado</xMotivo>"
                             "</infProt></protNFe>")
                  .arg(kChave));
}

// The generic builder gets its version, namespace, proc name and document name at construction and
// forms the other tags from them: MDFe gives protMDFe and chMDFe. One object serves every step, so
// each step depends on the fields left by the one before.
TEST(ProcDFe, MDFeSemDeclaracaoComNamespaceAntesDaVersao) {
    FusoFixo fuso;
    TempDir pasta;
    const QString ns = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\"");
    const QString mdfe =
        QStringLiteral("<?xml version=\"1.0\"?><MDFe %1><infMDFe Id=\"MDFe%2\"></infMDFe></MDFe>")
            .arg(ns, kChave);
    TProcDFe p(QStringLiteral("3.00"), ns, QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    p.PathDFe = pasta.path() + "/mdfe.xml";
    // Its failures are of the base exception class, not the fiscal units' own.
    const auto erroBase = [&p] {
        try {
            p.GerarXML();
        } catch (const EMcException&) {
            return QStringLiteral("EMcException");
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(erroBase(), "Arquivo não encontrado");
    writeFile(p.PathDFe, mdfe.toUtf8());
    p.PathRetConsReciDFe = pasta.path() + "/recibo.xml";
    EXPECT_EQ(erroBase(), "Arquivo não encontrado");
    p.PathRetConsReciDFe.clear();
    p.nProt = QStringLiteral("9");
    p.verAplic = QStringLiteral("RS");
    const QString xml = p.GerarXML();
    // One arg call fills both %1 markers. The declaration of the source file is dropped and,
    // unlike in the NF-e proc, none is written in its place.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<mdfeProc %1 versao=\"3.00\"><MDFe %1>").arg(ns)))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<protMDFe versao=\"3.00\"><infProt Id=\"ID9\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<chMDFe>%1</chMDFe>").arg(kChave)));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</protMDFe></mdfeProc>")));
    // The generic proc always puts ID in front of the number.
    p.XML_DFe.clear();
    // Both texts are left over from the run before. They are emptied so that the next one is built
    // again from the file and the new nProt.
    p.XML_Prot.clear();
    p.nProt = QStringLiteral("ID9");
    EXPECT_TRUE(p.GerarXML().contains(QStringLiteral("<infProt Id=\"IDID9\">")));

    // Without an Id on infMDFe there is no key to build on, so the run ends with the base
    // exception and this message.
    writeFile(p.PathDFe, QByteArray("<MDFe><infMDFe/></MDFe>"));
    p.XML_DFe.clear();
    EXPECT_EQ(erroBase(), "Numero da chave da DFe:Nenhum valor informado");
}

} // namespace
