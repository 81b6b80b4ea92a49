// The CT-e documents of the component without the authority: signing (the signature read back, the QR
// code added and the document written again, verified by xmlsec1 before and after), validation messages,
// loading several documents from one text, and saving several documents given one file name (each under
// its own key, none overwriting another).
#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/cte/envio/EnvioCTe.h"
#include "tests/support/fiscal/AssinaturaDaArvore.h"
#include "tests/support/fiscal/ModalNaArvore.h"
#include "tests/support/tls/KitTls.h"

#include "dfe/xml/McXmlRecorte.h"

#include <QDir>
#include <QFileInfo>

using namespace cte;
using namespace ctetestes;
using namespace testsupport;

namespace {

class Conhecimentos : public EnvioNaAutoridade {};

TEST_F(Conhecimentos, NovoTomaModeloDaConfiguracao) {
    Config().Geral().SetModeloDF(TModeloCTe::moCTeOS);
    Conhecimento& d = m_cte.Conhecimentos().Add();
    EXPECT_EQ(d.CTe().ide.mod, 67);
    EXPECT_EQ(d.CTe().ide.verProc, QStringLiteral("McCTe"));
    EXPECT_EQ(d.CTe().ide.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_THROW(d.CalcularNomeArquivo(), EMcCTeException);
    // Its INI reader and writer hold its own model.
    EXPECT_EQ(&d.IniReader().Documento, &d.CTe());
    EXPECT_EQ(&d.IniWriter().Documento, &d.CTe());
}

TEST_F(Conhecimentos, AssinaQRCodeERegeneraVerificadoAntesEDepois) {
    Conhecimento& d = novo(documentoscte::preencherCTe);
    // Before: the document as first signed, without its QR code.
    const QByteArray primeiro =
        m_cte.SSL().Assinar(d.GerarXML().toUtf8(), QStringLiteral("CTe"), QStringLiteral("infCte"));
    const QString antes =
        artefato(QStringLiteral("cte"), d.NumID() + QStringLiteral("-assinado-sem-qrcode.xml"),
                 QString::fromUtf8(primeiro));
    EXPECT_TRUE(AssinaturaConfere(antes, {QStringLiteral("infCte")}, kNsCTe));

    d.Assinar();
    const QString assinado = d.XMLAssinado();
    EXPECT_EQ(assinado, d.XMLOriginal());
    EXPECT_TRUE(assinado.contains(QStringLiteral("<qrCodCTe>")));
    EXPECT_TRUE(assinado.contains(d.NumID()));
    EXPECT_FALSE(d.CTe().signature.DigestValue.isEmpty());
    EXPECT_EQ(d.CTe().signature.URI, QStringLiteral("#CTe") + d.NumID());
    const QString depois =
        artefato(QStringLiteral("cte"), d.NumID() + QStringLiteral("-assinado.xml"), assinado);
    EXPECT_TRUE(AssinaturaConfere(depois, {QStringLiteral("infCte")}, kNsCTe));
    EXPECT_TRUE(SchemaConfere(depois, schemaCTe("cte_v4.00.xsd")));
    EXPECT_NO_THROW(d.Validar());
    // Signed once: asking again does not sign again.
    EXPECT_EQ(d.GetXMLAssinado(), assinado);
}

TEST_F(Conhecimentos, ValidacaoRecusadaComTextoCurto) {
    Config().Geral().SetExibirErroSchema(false);
    Conhecimento& d = novo(documentoscte::preencherCTe, 4321);
    d.CTe().Emit.xNome.clear(); // required by the layout
    d.Assinar();
    try {
        d.Validar();
        FAIL() << "sem exceção";
    } catch (const EMcCTeException& e) {
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("Falha na validação dos dados do Conhecimento: 4321")))
            << e.Message().toStdString();
        // The missing name is told by its tag and description; no placeholder is left for the user to read.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("xNome"))) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(u'%')) << e.Message().toStdString();
        EXPECT_TRUE(d.ErroValidacaoCompleto().startsWith(d.ErroValidacao()));
        EXPECT_GT(d.ErroValidacaoCompleto().size(), d.ErroValidacao().size());
    }
}

// The modal checked is the one element the document's infModal holds, as the parsed tree holds it (the
// issuer with a lettered CNPJ): the road group written with its namespace
// declared, or under a prefix, is the same modal and passes; a valid copy inside a comment does not stand
// in for an invalid group; a second group is refused by name. What passes, xmllint passes too.
TEST_F(Conhecimentos, ModalConferidoComoAArvoreOTraz) {
    Config().Geral().SetExibirErroSchema(true);
    Config().Certificados().SetArquivoPFX(certificadoA1(kCertificadoAlfa, OpcoesA1Alfanumerico()));
    Conhecimento& d = novo([](TCTe& c) {
        documentoscte::preencherCTe(c);
        c.Emit.CNPJ = OpcoesA1Alfanumerico().cnpj;
    });
    d.Assinar();
    ConferirModalNaArvore({d.XMLAssinado(), kNsCTe, QStringLiteral("<RNTRC>"),
                           QStringLiteral("Falha na validação do Modal do Conhecimento: "),
                           schemaCTe("cte_v4.00.xsd"), schemaCTe("cteModalRodoviario_v4.00.xsd"),
                           QStringLiteral("cte"), [&](const QString& xml) {
                               d.SetXMLOriginal(xml);
                               bool valido = false;
                               try {
                                   d.Validar();
                                   valido = true;
                               } catch (const EMcCTeException&) {
                               }
                               return ModalValidado{valido, d.DocumentoValidado(), d.ErroValidacao(),
                                                    d.ErroValidacaoCompleto()};
                           }});
}

TEST_F(Conhecimentos, CarregaVariosDocumentosDeUmTexto) {
    Conhecimento& a = novo(documentoscte::preencherCTe, 1);
    Conhecimento& b = novo(documentoscte::preencherCTe, 2);
    a.Assinar();
    b.Assinar();
    const QString semDeclaracaoA = a.XMLAssinado().mid(a.XMLAssinado().indexOf(QLatin1String("?>")) + 2);
    const QString semDeclaracaoB = b.XMLAssinado().mid(b.XMLAssinado().indexOf(QLatin1String("?>")) + 2);
    const QString chaveA = a.NumID();
    const QString chaveB = b.NumID();

    TMcCTe outro;
    outro.Configuracoes().WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
    for (const QString& juntos :
         {semDeclaracaoA + semDeclaracaoB, semDeclaracaoA + QStringLiteral("\n  ") + semDeclaracaoB}) {
        outro.Conhecimentos().Clear();
        ASSERT_TRUE(outro.Conhecimentos().CarregarGuardado(juntos));
        ASSERT_EQ(outro.Conhecimentos().Count(), 2);
        EXPECT_EQ(outro.Conhecimentos().Items(0).NumID(), chaveA);
        EXPECT_EQ(outro.Conhecimentos().Items(1).NumID(), chaveB);
        // Loaded signed: the signed text is the one loaded, so a send signs nothing again.
        EXPECT_FALSE(outro.Conhecimentos().Items(0).XMLAssinado().isEmpty());
    }
}

TEST_F(Conhecimentos, GravarComUmNomeEVariosDocumentosCadaUmPelaChave) {
    Conhecimento& a = novo(documentoscte::preencherCTe, 1);
    Conhecimento& b = novo(documentoscte::preencherCTe, 2);
    a.GerarXML();
    b.GerarXML();
    const QString pasta = m_pasta.path() + QStringLiteral("/saida");
    ASSERT_TRUE(m_cte.Conhecimentos().GravarXML(pasta + QStringLiteral("/lote.xml")));
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/lote.xml")));
    EXPECT_EQ(a.NomeArq, pasta + u'/' + a.NumID() + QStringLiteral("-cte.xml"));
    EXPECT_EQ(b.NomeArq, pasta + u'/' + b.NumID() + QStringLiteral("-cte.xml"));
    EXPECT_TRUE(lerArquivo(a.NomeArq).contains(a.NumID()));
    EXPECT_TRUE(lerArquivo(b.NomeArq).contains(b.NumID()));

    // A single document takes the name given.
    m_cte.Conhecimentos().Clear();
    Conhecimento& c = novo(documentoscte::preencherCTe, 3);
    ASSERT_TRUE(m_cte.Conhecimentos().GravarXML(pasta + QStringLiteral("/unico.xml")));
    EXPECT_EQ(c.NomeArq, pasta + QStringLiteral("/unico.xml"));
    EXPECT_TRUE(lerArquivo(c.NomeArq).contains(c.NumID()));

    // A bare name goes to the CT-e folder, not the working one.
    ASSERT_TRUE(m_cte.Conhecimentos().GravarXML(QStringLiteral("solto.xml")));
    EXPECT_EQ(c.NomeArq, c.CalcularPathArquivo() + QStringLiteral("solto.xml"));
    EXPECT_TRUE(c.NomeArq.startsWith(m_pasta.path() + QStringLiteral("/CTe")));
    EXPECT_TRUE(lerArquivo(c.NomeArq).contains(c.NumID()));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("solto.xml"))));
}

TEST_F(Conhecimentos, NomeComPastaIgnoraAPastaDada) {
    Conhecimento& d = novo(documentoscte::preencherCTe);
    d.GerarXML();
    EXPECT_EQ(d.CalcularNomeArquivoCompleto(QStringLiteral("/tmp/x/a.xml"), QStringLiteral("/outra")),
              QStringLiteral("/tmp/x/a.xml"));
    EXPECT_EQ(d.CalcularNomeArquivoCompleto({}, QStringLiteral("/outra")),
              QStringLiteral("/outra/") + d.NumID() + QStringLiteral("-cte.xml"));
}

// The CT-e's profiles of the suite every family runs: each kind of document of the writer's complete ones,
// the CT-e's and CT-e OS's laid over at their longest (every party with letters in its CNPJ, the issuer
// signing with its own certificate), accents kept.
template <bool OS> class PerfilArvoreCTe : public EnvioNaAutoridade {
  protected:
    struct Documento {
        const char* nome;
        void (*preencher)(TCTe&);
        const char* esquema;
        bool maisLongo;
    };
    static const std::vector<Documento>& lista() {
        static const std::vector<Documento> cte = {
            {"rodoviario", conteudo::PreencherRodoviario, "cte/cte_v4.00.xsd", true},
            {"aereo", conteudo::PreencherAereo, "cte/cte_v4.00.xsd", true},
            {"aquaviario", conteudo::PreencherAquaviario, "cte/cte_v4.00.xsd", true},
            {"ferroviario", conteudo::PreencherFerroviario, "cte/cte_v4.00.xsd", true},
            {"dutoviario", conteudo::PreencherDutoviario, "cte/cte_v4.00.xsd", true},
            {"multimodal", conteudo::PreencherMultimodal, "cte/cte_v4.00.xsd", true},
            {"substituto", conteudo::PreencherSubstituto, "cte/cte_v4.00.xsd", true},
            {"documentos-anteriores", conteudo::PreencherDocumentosAnteriores, "cte/cte_v4.00.xsd", true},
            {"gtve", conteudo::PreencherGTVeCompleta, "cte/GTVe_v4.00.xsd", false},
            {"simplificado", conteudo::PreencherCTeSimpCompleto, "cte/cteSimp_v4.00.xsd", false},
        };
        static const std::vector<Documento> os = {
            {"os-passageiros", conteudo::PreencherCTeOSPassageiros, "cte/cteOS_v4.00.xsd", true},
            {"os-valores", conteudo::PreencherCTeOSValores, "cte/cteOS_v4.00.xsd", true},
        };
        return OS ? os : cte;
    }
    QStringList documentos() {
        QStringList nomes;
        for (const Documento& d : lista())
            nomes << QString::fromLatin1(d.nome);
        return nomes;
    }
    void preencher(int i) {
        const Documento& d = lista().at(i);
        Config().Geral().SetRetirarAcentos(false);
        m_cte.Conhecimentos().Clear();
        TCTe& c = novo(d.preencher, 999999999).CTe();
        if (d.maisLongo) {
            Config().Certificados().SetArquivoPFX(certificadoA1(kCertificadoAlfa, OpcoesA1Alfanumerico()));
            conteudo::PreencherMaisLongos(c);
            // The print's fill leaves the added parties' towns out: a town the layout takes.
            for (TEndereco* e : {&c.rem.enderReme, &c.dest.enderDest, &c.exped.enderExped,
                                 &c.receb.enderReceb, &c.ide.toma4.enderToma, &c.toma.enderToma}) {
                e->cMun = 3550308;
                e->UF = QStringLiteral("SP");
            }
            c.Emit.xNome = TextoLivreMaisLongo(60, QStringLiteral("EMITENTE"));
            c.Compl.xObs = TextoLivreMaisLongo(2000, QStringLiteral("OBSERVACAO"));
        } else {
            Config().Certificados().SetArquivoPFX(certificadoA1(QStringLiteral("cliente")));
        }
    }
    void assinar() { m_cte.Conhecimentos()[0].Assinar(); }
    QString assinado() { return m_cte.Conhecimentos()[0].XMLAssinado(); }
    TSignature assinatura() { return m_cte.Conhecimentos()[0].CTe().signature; }
    TDFeSSL& ssl() { return m_cte.SSL(); }
    QString esquema(int i) { return QString::fromLatin1(lista().at(i).esquema); }
    QString pasta() { return QStringLiteral("cte"); }
    bool assinaturaConfere(const QString& arquivo) {
        return AssinaturaConfere(arquivo, {QStringLiteral("infCte")}, kNsCTe);
    }
};

using PerfisArvoreCTe = ::testing::Types<PerfilArvoreCTe<false>, PerfilArvoreCTe<true>>;

} // namespace

namespace testsupport {
INSTANTIATE_TYPED_TEST_SUITE_P(CTe, AssinaturaDaArvore, PerfisArvoreCTe);
} // namespace testsupport
