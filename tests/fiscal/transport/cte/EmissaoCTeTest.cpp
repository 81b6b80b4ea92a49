// A CT-e from stored records sent to the fake authority of São Paulo: authorised (100) and stored with its
// protocol (the cteProc checked by xmllint and xmlsec1, kept as <key>.xml), authorised late (150), refused
// (204) and a send with no answer, each leaving the row as it should; then the consultation. The suites
// every family runs: recovery, the authority's answers, texts without accents, and the print on the way.
#include "tests/fiscal/transport/cte/BaseCTe.h"
#include "tests/fiscal/transport/cte/FamiliaConhecimento.h"
#include "tests/fiscal/transport/cte/ImpressaoConhecimento.h"
#include "tests/fiscal/transport/cte/RespostasCTe.h"
#include "tests/fiscal/transport/cte/TextosConhecimento.h"

#include "app/base/KdBase.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/fiscal/ImpressaoComoAssinado.h"
#include "tests/support/fiscal/RecuperacaoEmissao.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

#include <QTemporaryDir>

using testecte::BaseCTe;
using namespace testsupport::sefaz;

namespace {

// Joins the real engine to a fake authority. The two static hooks of TCTE are the seam:
// AjustarComponente redirects the component to the local server, and ImprimirCTe replaces printing
// with a counter. A test then scripts an answer if it needs one, sends a saved record and reads
// the row, the notices and the counter.
class EmissaoCTe : public BaseCTe {
  protected:
    testsupport::FusoFixo fuso;
    AutoridadeCTe sefaz;
    // Receives the engine's files and is deleted with the fixture, so nothing is left on disk from
    // one test to the next.
    QTemporaryDir pasta;
    int impressos = 0;

    void SetUp() override {
        // The base comes first because it points the global Config at this fixture's settings and
        // fills in the issuer, which the lines below complete with the certificate and folders.
        BaseCTe::SetUp();
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(pasta.path());
        config.SetNFContigencia(false);
        // The hook is static and captures this fixture, so it must not outlive it; TearDown clears
        // it.
        TCTE::AjustarComponente = [this](cte::TMcCTe& mc) {
            // The table of service addresses is replaced as a whole, so requests go to the fake
            // authority.
            mc.Configuracoes().WebServices().Params() = TabelaCTe(sefaz);
            mc.Configuracoes().WebServices().SetTimeOut(10000);
            // Homologation shows each answer; the tests read only the engine's own warnings.
            mc.Configuracoes().WebServices().SetVisualizar(false);
            mc.SSL().SetArquivoCA(testsupport::caPem());
            mc.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/cte"));
        };
        TCTE::ImprimirCTe = [this](cte::TMcCTe&) { ++impressos; };
    }
    // Both hooks are cleared before the base drops Config. Left in place, they would point to a
    // destroyed fixture when the next test ran.
    void TearDown() override {
        TCTE::AjustarComponente = nullptr;
        TCTE::ImprimirCTe = nullptr;
        BaseCTe::TearDown();
    }

    // A saved CT-e ready to be sent; returns its id.
    int registro() { return paraEnvio(); }

    // The authority answers the synchronous reception with this status (and a protocol when authorised).
    void responder(int cStat, const QString& motivo, const QString& digest = {}) {
        // The script captures its texts by value because it runs later, when the request arrives
        // and the arguments of responder are gone. The key and, unless one is given, the digest
        // are read from the document received, so the answer matches what was really sent.
        sefaz.roteiro(QStringLiteral("CTeRecepcaoSincV4"), [this, cStat, motivo, digest](const Pedido& p) {
            const PerfilCTe& perfil = PerfilCTe::instancia();
            const QString chave = perfil.ChaveDoDocumento(p.dados);
            const QByteArray prot = perfil.Prot(
                chave, cStat, motivo, sefaz.livro().novoProtocolo(),
                digest.isEmpty() ? PerfilCTe::DigestDoDocumento(p.dados) : digest, sefaz.contexto());
            Resposta r;
            // The outer status is only ever 204 or 100, while the protocol carries the exact one:
            // for 150 the reply says 100 outside and 150 inside.
            r.retorno = perfil.RetRecepcao(QStringLiteral("retCTe"), cStat == 204 ? 204 : 100, motivo, prot,
                                           sefaz.contexto());
            return r;
        });
    }

    QString onde(int id) const { return QStringLiteral(" FROM CTE WHERE ID = ") + QString::number(id); }
};

// No answer is scripted, so this runs against the authority's own behaviour from sending to
// storing.
TEST_F(EmissaoCTe, AuthorisedIsStoredWithItsProtocolAndPrintedOnce) {
    const int id = registro();
    TCTE e;
    e.Transmitir(id);
    // Stops the test at once and prints the notice, since after a refused send the checks below
    // would only hide the cause.
    ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    EXPECT_FALSE(texto("SELECT NPROT" + onde(id)).isEmpty());
    const QString chave = texto("SELECT CHAVE" + onde(id));
    // The length is asserted before going on because the key also becomes the file name below.
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(TKdBase::ValidarChaveAcesso(chave, false));
    EXPECT_EQ(impressos, 1);

    // Read as bytes, so the file checked below is exactly what was stored, with no change of
    // encoding that could break the signature.
    const QByteArray xml = valorComo("SELECT XML" + onde(id), [](const TField& f) { return f.AsBytes(); });
    const QString arquivo =
        testsupport::artifactsDir(QStringLiteral("cte")) + u'/' + chave + QStringLiteral(".xml");
    testsupport::writeFile(arquivo, xml);
    EXPECT_TRUE(xml.contains("<cteProc"));
    EXPECT_TRUE(testsupport::SchemaConfere(arquivo, testsupport::schemasDir() +
                                                        QStringLiteral("/cte/procCTe_v4.00.xsd")));
    EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo, {QStringLiteral("infCte")},
                                               QStringLiteral("http://www.portalfiscal.inf.br/cte")));

    // Consulted again: the authority holds it authorised.
    e.ID_CTE = id;
    // Consultar works on the record named by ID_CTE. Asking again must leave both status and key
    // as the send stored them.
    e.Consultar();
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    EXPECT_EQ(texto("SELECT CHAVE" + onde(id)), chave);
}

TEST_F(EmissaoCTe, AuthorisedLateIsStoredAsAuthorisedAndNotPrinted) {
    responder(150, QStringLiteral("Autorizado o uso do CT-e, autorização concedida fora de prazo"));
    const int id = registro();
    TCTE e;
    e.Transmitir(id);
    ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    // The answer's 150 is stored as 100, so code that looks for authorised rows needs only one
    // status. The reason text keeps the difference, as the next check shows.
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    EXPECT_TRUE(texto("SELECT XMOTIVO" + onde(id)).contains(QStringLiteral("fora de prazo")));
    EXPECT_TRUE(
        valorComo("SELECT XML" + onde(id), [](const TField& f) { return f.AsBytes(); }).contains("<cteProc"));
    // Unlike a plain 100, a late authorisation doesn't trigger the automatic print.
    EXPECT_EQ(impressos, 0);
}

// Both ways of not being authorised must end alike: one notice, status 0, and the key and signed
// XML kept in the row without a protocol around them.
TEST_F(EmissaoCTe, RefusedOrUnansweredKeepsTheBuiltState) {
    struct Caso {
        const char* nome;
        bool falha; // the server answers HTTP 500
        const char* aviso;
    };
    const Caso casos[] = {{"204", false, "cStat: 204\rxMotivo: Rejeição: Duplicidade de CT-e"},
                          {"falha", true, "O CT-e não foi transmitido: "}};
    for (const Caso& caso : casos) {
        if (caso.falha)
            sefaz.roteiro(QStringLiteral("CTeRecepcaoSincV4"),
                          [](const Pedido&) { return Resposta::Falha(); });
        else
            responder(204, QStringLiteral("Rejeição: Duplicidade de CT-e"));
        banco.dialogos().avisos.clear();
        // Each case sends a new record, so the state left by the first can't satisfy the checks of
        // the second. The two clients are created once and shared.
        const int id = registro();
        TCTE e;
        e.Transmitir(id);
        ASSERT_EQ(banco.dialogos().avisos.size(), 1) << caso.nome;
        // Only the start is compared, since further text may follow the fixed part.
        EXPECT_TRUE(banco.dialogos().avisos.front().startsWith(QString::fromUtf8(caso.aviso)))
            << banco.dialogos().avisos.front().toStdString();
        // The refusal's 204 reaches the user in the notice but isn't written to the row, which
        // reads 0.
        EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 0) << caso.nome;
        EXPECT_EQ(texto("SELECT CHAVE" + onde(id)).size(), 44) << caso.nome;
        const QByteArray xml =
            valorComo("SELECT XML" + onde(id), [](const TField& f) { return f.AsBytes(); });
        EXPECT_TRUE(xml.contains("<Signature")) << caso.nome;
        EXPECT_FALSE(xml.contains("<cteProc")) << caso.nome;
    }
    EXPECT_EQ(impressos, 0);
}

// An authorisation whose digest is not the signed document's is never stored as ours.
TEST_F(EmissaoCTe, AuthorisationOfAnotherDigestIsNotStored) {
    // The status says authorised and the key is right; only the digest differs from the signed
    // document's, so the refusal to store can have no other cause.
    responder(100, QStringLiteral("Autorizado o uso do CT-e"),
              QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
    const int id = registro();
    TCTE e;
    e.Transmitir(id);
    ASSERT_EQ(banco.dialogos().avisos.size(), 1);
    EXPECT_TRUE(banco.dialogos().avisos.front().contains(QStringLiteral("DigestValue")))
        << banco.dialogos().avisos.front().toStdString();
    // The row stays as it was before the answer: status 0, no protocol number and no cteProc.
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 0);
    EXPECT_TRUE(texto("SELECT NPROT" + onde(id)).isEmpty());
    EXPECT_FALSE(
        valorComo("SELECT XML" + onde(id), [](const TField& f) { return f.AsBytes(); }).contains("<cteProc"));
    EXPECT_EQ(impressos, 0);
}

// The recovery suite every family runs, with the CT-e's profile.
using testecte::EnvioCTe;
using FamiliaCTe = ::testing::Types<
    testecte::FamiliaConhecimento<EmissaoCTe, TCTE, EnvioCTe>,
    testecte::FamiliaConhecimento<testecte::EmissorAlfanumerico<EmissaoCTe>, TCTE, EnvioCTe>>;

using PerfisCTe = ::testing::Types<
    testecte::PerfilRespostasCTe<EmissaoCTe, TCTE, &TCTE::ID_CTE>,
    testecte::PerfilRespostasCTe<testecte::EmissorAlfanumerico<EmissaoCTe>, TCTE, &TCTE::ID_CTE>>;
// The suite runs once for each profile, with the all-digit issuer and again with the one whose
// CNPJ has letters.
INSTANTIATE_TYPED_TEST_SUITE_P(CTe, RespostasAutoridade, PerfisCTe);

// The texts without accents, with the CT-e's profile.
using TextosCTe = ::testing::Types<testecte::FamiliaConhecimento<EmissaoCTe, TCTE, EnvioCTe>>;

// The print suite every family runs, with the CT-e's profile.
using ImpressaoCTeFamilia =
    ::testing::Types<testecte::ImpressaoConhecimento<EmissaoCTe, TCTE, EnvioCTe, &TCTE::ID_CTE>,
                     testecte::ImpressaoConhecimento<testecte::EmissorAlfanumerico<EmissaoCTe>, TCTE,
                                                     EnvioCTe, &TCTE::ID_CTE>>;

} // namespace

namespace testecte {
// The macro builds identifiers from the suite's name, so it can't take a qualified one and the
// suite's namespace is reopened. The type list in the unnamed namespace above is still visible
// here. Only the all-digit issuer runs this suite.
INSTANTIATE_TYPED_TEST_SUITE_P(CTe, TextosConhecimento, TextosCTe);
} // namespace testecte

namespace testsupport::recuperacao {
// Sends through both issuers, so recovery is also tried with a key that contains letters.
INSTANTIATE_TYPED_TEST_SUITE_P(CTe, RecuperacaoEmissao, FamiliaCTe);
} // namespace testsupport::recuperacao

namespace testsupport::impressao {
// Both issuers run the print suite too, on top of the same fixture and its hooks.
INSTANTIATE_TYPED_TEST_SUITE_P(CTe, ImpressaoComoAssinado, ImpressaoCTeFamilia);
} // namespace testsupport::impressao
