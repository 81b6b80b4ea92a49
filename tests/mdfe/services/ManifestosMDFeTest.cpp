// The manifests of the MDF-e component: a new one preset from the settings; each sample manifest signed
// (signature read back, QR code set, written again), validated, checked by xmllint and xmlsec1, loaded
// back and written again byte for byte; validation failures with and without the validator's text;
// loading texts with several manifests; file names; saving several under one name; printing.
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "platform/core/Dialogos.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/fiscal/ModalNaArvore.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

using namespace mdfe;
using namespace testsupport;
using namespace amostrasmdfe;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

class Manifestos : public ::testing::Test {
  protected:
    void SetUp() override {
        soapteste::Configurar(m_mdfe, m_pasta.path());
        TConfiguracoesMDFe& c = m_mdfe.Configuracoes();
        c.WebServices().SetUF(QStringLiteral("SP"));
        c.WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
        c.Arquivos().SetPathMDFe(m_pasta.path());
    }
    // A sample manifest added to the component; `numero` keeps keys apart.
    TManifesto& adicionar(void (*preencher)(TMDFe&) = Rodoviario, int numero = 4321) {
        TManifesto& d = m_mdfe.Manifestos().Add();
        preencher(d.MDFe());
        d.MDFe().Ide.nMDF = numero;
        return d;
    }
    FusoFixo m_fuso;
    TempDir m_pasta;
    TMcMDFe m_mdfe;
};

TEST_F(Manifestos, NovoManifestoVemDasConfiguracoes) {
    m_mdfe.Configuracoes().Geral().SetFormaEmissao(TMcTipoEmissao::teContingencia);
    const TMDFe& m = m_mdfe.Manifestos().Add().MDFe();
    EXPECT_EQ(m.Ide.verProc, QStringLiteral("McMDFe"));
    EXPECT_EQ(m.Ide.mod, QStringLiteral("58"));
    EXPECT_EQ(m.infMDFe.versao, 3.0);
    EXPECT_EQ(m.Ide.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_EQ(m.Ide.tpEmis, TMcTipoEmissao::teContingencia);
    EXPECT_EQ(m_mdfe.Manifestos().Count(), 1);
}

class ManifestoAssinado : public Manifestos, public ::testing::WithParamInterface<TAmostraMDFe> {};

TEST_P(ManifestoAssinado, AssinaValidaEVoltaIgual) {
    TManifesto& d = adicionar(GetParam().preencher);
    d.Assinar();
    const QString assinado = d.XMLAssinado();
    const QString chave = d.NumID();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(d.MDFe().signature.URI, QStringLiteral("#MDFe") + chave);
    EXPECT_FALSE(d.MDFe().signature.DigestValue.isEmpty());
    EXPECT_FALSE(d.MDFe().signature.X509Certificate.isEmpty());
    EXPECT_EQ(d.MDFe().infMDFeSupl.qrCodMDFe,
              QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=") + chave +
                  QStringLiteral("&tpAmb=2"));
    EXPECT_TRUE(assinado.contains(QStringLiteral("<qrCodMDFe><![CDATA[https://dfe-portal")));
    EXPECT_TRUE(d.Alertas().isEmpty()) << d.Alertas().toStdString();
    EXPECT_NO_THROW(d.Validar()) << d.ErroValidacaoCompleto().toStdString();

    // Tools we did not write: the schema through xmllint and the signature through xmlsec1.
    const QString arquivo = artifactsDir(QStringLiteral("mdfe")) + u'/' + chave + u'-' +
                            QLatin1String(GetParam().nome) + QStringLiteral("-documento-mdfe.xml");
    ASSERT_TRUE(d.GravarXML(arquivo));
    EXPECT_EQ(d.NomeArq, arquivo);
    EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/mdfe/mdfe_v3.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infMDFe")}, kNs));

    // Loaded back from the saved file: the same manifest, written again the same.
    TMcMDFe outro;
    soapteste::Configurar(outro, m_pasta.path());
    // Signed on a date before the test certificate was made: put to the user, who takes it.
    DialogosGravados dialogos;
    dialogos.respostas = {true};
    Dialogos::definir(&dialogos);
    const bool carregado = outro.Manifestos().CarregarDeArquivo(arquivo);
    Dialogos::definir(nullptr);
    ASSERT_TRUE(carregado);
    ASSERT_EQ(outro.Manifestos().Count(), 1);
    TManifesto& lido = outro.Manifestos()[0];
    EXPECT_EQ(lido.NumID(), chave);
    EXPECT_EQ(lido.NomeArq, arquivo);
    EXPECT_FALSE(lido.XMLAssinado().isEmpty()) << "a signed text is loaded as signed";
    EXPECT_EQ(lido.MDFe().signature.DigestValue, d.MDFe().signature.DigestValue);
    EXPECT_EQ(lido.GerarXML(), d.GerarXML());
}

INSTANTIATE_TEST_SUITE_P(Modais, ManifestoAssinado, ::testing::ValuesIn(Amostras()),
                         [](const ::testing::TestParamInfo<TAmostraMDFe>& i) {
                             return std::string(i.param.nome);
                         });

TEST_F(Manifestos, FalhasDeValidacao) {
    TManifesto& d = adicionar();
    d.Assinar();
    const QString bom = d.XMLAssinado();
    struct Caso {
        const char* nome;
        QString xml;
        const char* prefixo;
    };
    const Caso casos[] = {
        {"modal", QString(bom).replace(QStringLiteral("<tpRod>"), QStringLiteral("<tpRod>9")),
         "Falha na validação do Modal do Manifesto: 4321\r\n"},
        {"manifesto",
         QString(bom).replace(QStringLiteral("<UFIni>SP</UFIni>"), QStringLiteral("<UFIni>ZZZ</UFIni>")),
         "Falha na validação dos dados do Manifesto: 4321\r\n"},
        {"sem MDFe", QStringLiteral("<outro/>"), "Falha na validação dos dados do Manifesto: 4321\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (bool exibir : {false, true}) {
            m_mdfe.Configuracoes().Geral().SetExibirErroSchema(exibir);
            d.SetXMLOriginal(c.xml);
            try {
                d.Validar();
                ADD_FAILURE() << "no exception";
            } catch (const EMcMDFeException& e) {
                EXPECT_TRUE(d.ErroValidacao().startsWith(QString::fromUtf8(c.prefixo)))
                    << d.ErroValidacao().toStdString();
                EXPECT_TRUE(d.ErroValidacaoCompleto().startsWith(d.ErroValidacao() + QStringLiteral("\r\n")));
                EXPECT_GT(d.ErroValidacaoCompleto().size(), d.ErroValidacao().size() + 2);
                EXPECT_EQ(e.Message(), exibir ? d.ErroValidacaoCompleto() : d.ErroValidacao());
            }
        }
    }
    EXPECT_TRUE(d.ErroValidacaoCompleto().endsWith(QStringLiteral("MDFe não encontrada no XML")));
    d.SetXMLOriginal(bom);
    EXPECT_NO_THROW(d.Validar());
}

// The modal checked is the one element the manifest's infModal holds, as the parsed tree holds it (the
// issuer's CNPJ in digits: the 3.00 layout's key takes no letters): the modal written with its namespace
// declared, or under a prefix, is the same modal and passes; a valid copy inside a comment does not stand in
// for an invalid modal; a second group is refused by name. What passes, xmllint passes too.
TEST_F(Manifestos, ModalConferidoComoAArvoreOTraz) {
    TManifesto& d = adicionar();
    d.Assinar();
    m_mdfe.Configuracoes().Geral().SetExibirErroSchema(true);
    ConferirModalNaArvore({d.XMLAssinado(), kNs, QStringLiteral("<tpRod>"),
                           QStringLiteral("Falha na validação do Modal do Manifesto: "),
                           schemasDir() + QStringLiteral("/mdfe/mdfe_v3.00.xsd"),
                           schemasDir() + QStringLiteral("/mdfe/mdfeModalRodoviario_v3.00.xsd"),
                           QStringLiteral("mdfe"), [&](const QString& xml) {
                               d.SetXMLOriginal(xml);
                               bool valido = false;
                               try {
                                   d.Validar();
                                   valido = true;
                               } catch (const EMcMDFeException&) {
                               }
                               return ModalValidado{valido, d.DocumentoValidado(), d.ErroValidacao(),
                                                    d.ErroValidacaoCompleto()};
                           }});
}

TEST_F(Manifestos, CarregarTextosComVariosManifestos) {
    TManifesto& a = adicionar(Rodoviario, 1);
    TManifesto& b = adicionar(Aereo, 2);
    const QString xa = a.GerarXML().mid(a.GerarXML().indexOf(QLatin1String("<MDFe")));
    const QString xb = b.GerarXML().mid(b.GerarXML().indexOf(QLatin1String("<MDFe")));
    m_mdfe.Manifestos().Clear();

    // Two bare manifests one after the other.
    TManifestos& lista = m_mdfe.Manifestos();
    ASSERT_TRUE(lista.CarregarGuardado(xa + QStringLiteral("\n") + xb));
    ASSERT_EQ(lista.Count(), 2);
    EXPECT_TRUE(lista[0].XMLOriginal().trimmed().endsWith(QStringLiteral("</MDFe>")));
    EXPECT_EQ(lista[0].MDFe().Ide.nMDF, 1);
    EXPECT_EQ(lista[1].MDFe().Ide.modal, TModalMDFe::moAereo);
    lista.Clear();

    // One inside mdfeProc, from a stream, written again on loading.
    const QString proc =
        QStringLiteral("<mdfeProc xmlns=\"%1\" versao=\"3.00\">%2<protMDFe versao=\"3.00\"><infProt>"
                       "<tpAmb>2</tpAmb><nProt>935260000012345</nProt><cStat>100</cStat>"
                       "</infProt></protMDFe></mdfeProc>")
            .arg(kNs, xa);
    QByteArray bytes = proc.toUtf8();
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(bytes.size());
    // Unsigned from outside: put to the user, who takes it.
    DialogosGravados dialogos;
    dialogos.respostas = {true};
    Dialogos::definir(&dialogos);
    const bool carregado = lista.CarregarDeStream(buffer, true);
    Dialogos::definir(nullptr);
    ASSERT_TRUE(carregado);
    EXPECT_EQ(dialogos.perguntas.size(), 1);
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_TRUE(lista[0].XMLOriginal().contains(QStringLiteral("<nProt>935260000012345</nProt>")));
    EXPECT_TRUE(lista[0].Confirmado());
    EXPECT_TRUE(lista[0].Processado());
    EXPECT_EQ(lista[0].Msg(), QString());
    lista.Clear();

    // Nothing to load.
    EXPECT_FALSE(lista.CarregarDeString(QStringLiteral("<outro>nada</outro>")));
    EXPECT_EQ(lista.Count(), 0);
}

TEST_F(Manifestos, NomesDeArquivo) {
    TManifesto& d = adicionar();
    try {
        d.CalcularNomeArquivo();
        ADD_FAILURE() << "no exception";
    } catch (const EMcMDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ID Inválido. Impossível Salvar XML"));
    }
    d.GerarXML();
    const QString chave = d.NumID();
    EXPECT_EQ(d.CalcularNomeArquivo(), chave + QStringLiteral("-mdfe.xml"));
    EXPECT_EQ(
        d.CalcularNomeArquivoCompleto(QStringLiteral("/outra/pasta/um.xml"), QStringLiteral("/ignorada")),
        QStringLiteral("/outra/pasta/um.xml"));
    EXPECT_EQ(d.CalcularNomeArquivoCompleto(QStringLiteral("um.xml"), QStringLiteral("/pasta")),
              QStringLiteral("/pasta/um.xml"));
    EXPECT_EQ(d.CalcularNomeArquivoCompleto({}, QStringLiteral("/pasta/")),
              QStringLiteral("/pasta/") + chave + QStringLiteral("-mdfe.xml"));
    const QString padrao = d.CalcularNomeArquivoCompleto();
    EXPECT_TRUE(padrao.startsWith(m_pasta.path())) << padrao.toStdString();
    EXPECT_TRUE(padrao.endsWith(u'/' + chave + QStringLiteral("-mdfe.xml")));

    // A new key moves the saved name along, in the same folder.
    ASSERT_TRUE(d.GravarXML({}, m_pasta.path()));
    d.MDFe().Ide.nMDF = 999;
    d.GerarXML();
    EXPECT_NE(d.NumID(), chave);
    EXPECT_EQ(d.NomeArq, m_pasta.path() + u'/' + d.NumID() + QStringLiteral("-mdfe.xml"));
}

TEST_F(Manifestos, GravarVariosComUmNomeNaoSobrescreve) {
    const QString pasta = m_pasta.path() + QStringLiteral("/saida");
    QDir().mkpath(pasta);
    TManifesto& um = adicionar(Rodoviario, 1);
    ASSERT_TRUE(m_mdfe.Manifestos().GravarXML(pasta + QStringLiteral("/lote.xml")));
    EXPECT_EQ(um.NomeArq, pasta + QStringLiteral("/lote.xml")) << "one manifest takes the name given";

    TManifesto& dois = adicionar(Aereo, 2);
    ASSERT_TRUE(m_mdfe.Manifestos().GravarXML(pasta + QStringLiteral("/lote.xml")));
    EXPECT_EQ(um.NomeArq, pasta + u'/' + um.NumID() + QStringLiteral("-mdfe.xml"));
    EXPECT_EQ(dois.NomeArq, pasta + u'/' + dois.NumID() + QStringLiteral("-mdfe.xml"));
    ASSERT_NE(um.NomeArq, dois.NomeArq);
    for (TManifesto* d : {&um, &dois}) {
        QFile f(d->NomeArq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << d->NomeArq.toStdString();
        EXPECT_TRUE(f.readAll().contains(d->NumID().toLatin1()));
    }
    // A folder keeps each manifest's own name.
    ASSERT_TRUE(m_mdfe.Manifestos().GravarXML(pasta + QStringLiteral("/sub/")));
    EXPECT_TRUE(
        QFileInfo::exists(pasta + QStringLiteral("/sub/") + dois.NumID() + QStringLiteral("-mdfe.xml")));
    // A bare name has no folder of its own: the manifests go to the MDF-e folder, not the working one.
    ASSERT_TRUE(m_mdfe.Manifestos().GravarXML(QStringLiteral("lote.xml")));
    EXPECT_EQ(dois.NomeArq, dois.CalcularPathArquivo() + dois.NumID() + QStringLiteral("-mdfe.xml"));
    EXPECT_TRUE(dois.NomeArq.startsWith(m_pasta.path())) << dois.NomeArq.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dois.NomeArq));
}

// A printer that records what it was asked.
class DAMDFEContador : public TMcMDFeDAMDFeVinculo {
  public:
    void ImprimirDAMDFe(TMDFe* m) override { impressos.push_back(m); }
    void ImprimirDAMDFePDF(TMDFe* m) override { pdfs.push_back(m); }
    void ImprimirDAMDFePDF(QIODevice*, TMDFe*) override {}
    void ImprimirEVENTO(TMDFe*) override {}
    void ImprimirEVENTOPDF(TMDFe*) override {}
    void ImprimirEVENTOPDF(QIODevice*, TMDFe*) override {}
    std::vector<TMDFe*> impressos, pdfs;
};

TEST_F(Manifestos, Imprimir) {
    TManifesto& d = adicionar();
    for (const auto& imprimir : std::initializer_list<std::function<void()>>{
             [&] { d.Imprimir(); }, [&] { m_mdfe.Manifestos().Imprimir(); },
             [&] { m_mdfe.Manifestos().ImprimirPDF(); }}) {
        try {
            imprimir();
            ADD_FAILURE() << "no exception";
        } catch (const EMcMDFeException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Componente DAMDFE não associado."));
        }
    }
    DAMDFEContador damdfe;
    m_mdfe.SetDAMDFE(&damdfe);
    d.Imprimir();
    m_mdfe.Manifestos().Imprimir();
    m_mdfe.Manifestos().ImprimirPDF();
    EXPECT_EQ(damdfe.impressos, (std::vector<TMDFe*>{&d.MDFe(), nullptr}));
    EXPECT_EQ(damdfe.pdfs, (std::vector<TMDFe*>{nullptr}));
}

// The batch path every family shares, with manifests: signed and validated on several threads, they are
// those signed and validated in order (bytes, signature, QR code, names, saved files) and pass xmllint
// and xmlsec1; with one the schema refuses in the middle, the error is the run in order's and the
// manifests after it carry no error of their own.
TEST_F(Manifestos, LoteEmParaleloIgualAoEmOrdem) {
    const auto estado = [](TManifesto& d) {
        const TMDFe& m = d.MDFe();
        return QStringList{d.XMLOriginal(),
                           d.NomeArq,
                           d.Alertas(),
                           d.ErroValidacao(),
                           d.ErroValidacaoCompleto(),
                           m.signature.DigestValue,
                           m.signature.SignatureValue,
                           m.infMDFeSupl.qrCodMDFe};
    };
    const auto arquivos = [](const QString& pasta) {
        QMap<QString, QByteArray> r;
        QDirIterator it(pasta, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            r.insert(QDir(pasta).relativeFilePath(f), readFile(f));
        }
        return r;
    };
    for (const bool recusar : {false, true}) {
        SCOPED_TRACE(recusar);
        TempDir pastas[2];
        TMcMDFe componentes[2];
        QString erros[2];
        for (int k = 0; k < 2; ++k) {
            TMcMDFe& m = componentes[k];
            soapteste::Configurar(m, pastas[k].path());
            TConfiguracoesMDFe& c = m.Configuracoes();
            c.WebServices().SetUF(QStringLiteral("SP"));
            c.WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
            c.Arquivos().SetPathMDFe(pastas[k].path());
            c.Arquivos().SetSalvar(true);
            m.Manifestos().SetLimiteThreads(k == 0 ? 1 : 4);
            for (int i = 0; i < 8; ++i) {
                TManifesto& d = m.Manifestos().Add();
                Rodoviario(d.MDFe());
                d.MDFe().Ide.nMDF = 500 + i;
                if (recusar && (i == 3 || i == 5))
                    d.MDFe().Ide.UFIni = QStringLiteral("ZZZ");
            }
            erros[k] = falha([&] {
                m.Manifestos().Assinar();
                m.Manifestos().Validar();
            });
        }
        EXPECT_EQ(erros[1], erros[0]);
        EXPECT_EQ(erros[0].startsWith("Falha na validação dos dados do Manifesto: 503\r\n"), recusar)
            << erros[0].toStdString();
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(estado(componentes[1].Manifestos()[i]) == estado(componentes[0].Manifestos()[i]))
                << "manifest " << i;
        EXPECT_TRUE(arquivos(pastas[1].path()) == arquivos(pastas[0].path()));
        EXPECT_EQ(arquivos(pastas[1].path()).size(), 8);
        if (recusar)
            continue;
        for (const auto& d : componentes[1].Manifestos()) {
            const QString arquivo = artifactsDir(QStringLiteral("mdfe")) + u'/' + d->NumID() +
                                    QStringLiteral("-lote-paralelo-mdfe.xml");
            writeFile(arquivo, d->XMLOriginal().toUtf8());
            EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/mdfe/mdfe_v3.00.xsd")));
            EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infMDFe")}, kNs));
        }
    }
}

} // namespace
