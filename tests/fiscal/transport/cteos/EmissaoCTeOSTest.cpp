// A CT-e OS built from its stored record and sent to the fake authority of São Paulo: authorised (100),
// stored with its protocol (cteOSProc checked by xmllint and xmlsec1), printed once, consulted, exported
// as <key>.xml and <key>-cte.pdf (pdftotext, zbarimg) and printed again; refused (204) or unanswered
// sends keep the built state; a build that fails validation sends and stores nothing; the clone is one
// transaction that leaves nothing when it fails.
#include "tests/fiscal/transport/cte/BaseCTe.h"
#include "tests/fiscal/transport/cte/FamiliaConhecimento.h"
#include "tests/fiscal/transport/cte/ImpressaoConhecimento.h"
#include "tests/fiscal/transport/cte/RespostasCTe.h"
#include "tests/fiscal/transport/cte/TextosConhecimento.h"

#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/transport/libCTEOS.h"
#include "tests/fiscal/transport/cte/LigacaoCTe.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/fiscal/ImpressaoComoAssinado.h"
#include "tests/support/fiscal/RecuperacaoEmissao.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport::sefaz;

namespace {

Currency reais(const char* v) {
    return Currency::fromDouble(QString::fromLatin1(v).toDouble());
}

// A valid CT-e OS key of another issuer.
QString chaveAlternativa() {
    return QStringLiteral("35261211222333000181670020000003001000000013");
}

class EmissaoCTeOS : public testecte::BaseCTe {
  protected:
    testsupport::FusoFixo fuso;
    AutoridadeCTe sefaz;
    QTemporaryDir pasta;
    int impressos = 0;
    int tomador = 0;

    void SetUp() override {
        BaseCTe::SetUp();
        config.SetCTEOSSerie(2);
        config.SetCTEOSNumero(300);
        config.SetCRT_Emissor(3);
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(pasta.path());
        TCTE::AjustarComponente = [this](cte::TMcCTe& mc) { testecte::LigarComponente(mc, sefaz); };
        // Instead of the preview: the printer attached must be the configured DACTE.
        TCTE::ImprimirCTe = [this](cte::TMcCTe& mc) {
            auto* dacte = dynamic_cast<cte::TMcCTeDACTeRL*>(mc.DACTE());
            ASSERT_NE(dacte, nullptr);
            EXPECT_EQ(dacte->TipoDACTE, TMcTipoImpressao::tiRetrato);
            EXPECT_EQ(dacte->MargemEsquerda, 7);
            ++impressos;
        };
    }
    void TearDown() override {
        TCTE::AjustarComponente = nullptr;
        TCTE::ImprimirCTe = nullptr;
        BaseCTe::TearDown();
    }

    QByteArray xml(int id) {
        return valorComo(QStringLiteral("SELECT XML FROM CTEOS WHERE ID = %1").arg(id),
                         [](const TField& f) { return f.AsBytes(); });
    }
    static QString onde(int id) { return QStringLiteral(" FROM CTEOS WHERE ID = ") + QString::number(id); }

    // A saved CT-e OS from São Paulo to Rio de Janeiro for a company taker.
    int registro() {
        if (tomador == 0)
            tomador = inteiro(QStringLiteral(
                "INSERT INTO CLIENTES (INDIEDEST, CNPJ, IE, RAZAO, FANTASIA, LOGRADOURO, NUMERO, BAIRRO, "
                "COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, EMAIL, ATIVO) VALUES (9, '11444777000161', '81234567', "
                "'VIAGENS LTDA', 'VIAGENS', 'RUA A', '10', 'CENTRO', 3304557, 'RIO DE JANEIRO', 'RJ', "
                "'20010000', '2133330000', 'tomador@exemplo.com.br', TRUE) RETURNING ID"));
        TCTEOS e;
        e.Inserir();
        e.ID_TOMADOR = tomador;
        e.VTPREST = e.VREC = reais("850.25");
        e.CMUNFIM = 3304557;
        e.XMUNFIM = QStringLiteral("RIO DE JANEIRO");
        e.UFFIM = QStringLiteral("RJ");
        e.TAF = QStringLiteral("000000012345"); // as the editor leaves it
        e.VEIC_PLACA = QStringLiteral("ABC1D23");
        e.VEIC_UF = QStringLiteral("SP");
        e.VEIC_RENAVAM = QStringLiteral("12345678901");
        e.CPLXOBX = QStringLiteral("EXCURSAO");
        e.XDESCRSERV = QStringLiteral("FRETAMENTO EVENTUAL");
        EXPECT_TRUE(e.Salvar());
        return e.ID_CTEOS;
    }

    void recusar(int cStat, const QString& motivo) {
        sefaz.roteiro(QStringLiteral("CTeRecepcaoOSV4"), [this, cStat, motivo](const Pedido& p) {
            const PerfilCTe& perfil = PerfilCTe::instancia();
            const QByteArray prot = perfil.Prot(perfil.ChaveDoDocumento(p.dados), cStat, motivo, QString(),
                                                PerfilCTe::DigestDoDocumento(p.dados), sefaz.contexto());
            Resposta r;
            r.retorno = perfil.RetRecepcao(QStringLiteral("retCTeOS"), 100, motivo, prot, sefaz.contexto());
            return r;
        });
    }
};

TEST_F(EmissaoCTeOS, AuthorisedIsStoredPrintedConsultedAndExported) {
    const int id = registro();
    TCTEOS e;
    e.Transmitir(id);
    ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    const QString nprot = texto("SELECT NPROT" + onde(id));
    EXPECT_FALSE(nprot.isEmpty());
    const QString chave = texto("SELECT CHAVE" + onde(id));
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("67"));
    EXPECT_EQ(impressos, 1);

    // Consulted: the authority holds it authorised, the row stays so.
    TCTEOS consulta;
    consulta.ID_CTEOS = id;
    consulta.Consultar();
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    EXPECT_EQ(texto("SELECT NPROT" + onde(id)), nprot);
    EXPECT_TRUE(xml(id).contains("<cteOSProc"));

    // Exported beside each other under its key, then printed again.
    TCTEOS x;
    x.ID_CTEOS = id;
    x.Local = testsupport::artifactsDir(QStringLiteral("dacte")) + u'/';
    const QString arquivoXml = x.Exportar();
    EXPECT_EQ(x.CHAVE, chave);
    EXPECT_EQ(QFileInfo(arquivoXml).fileName(), chave + QStringLiteral(".xml"));
    const QString pdf = QDir(x.Local).filePath(chave + QStringLiteral("-cte.pdf"));
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_TRUE(testsupport::SchemaConfere(arquivoXml, testsupport::schemasDir() +
                                                           QStringLiteral("/cte/procCTeOS_v4.00.xsd")));
    EXPECT_TRUE(testsupport::AssinaturaConfere(arquivoXml, {QStringLiteral("infCte")},
                                               QStringLiteral("http://www.portalfiscal.inf.br/cte")));
    const QString textoPdf = testerelatorio::TextoPdf(pdf).simplified();
    EXPECT_TRUE(textoPdf.contains(nprot)) << textoPdf.toStdString();
    EXPECT_TRUE(textoPdf.contains(QStringLiteral("VIAGENS LTDA"))) << textoPdf.toStdString();
    // The key barcode and the QR code the component wrote both scan at 300 dpi.
    const QString qr = testerelatorio::QRCodeDoXml(QString::fromUtf8(xml(id)), QStringLiteral("qrCodCTe"));
    ASSERT_TRUE(qr.contains(chave)) << qr.toStdString();
    const QStringList codigos = testerelatorio::CodigosNaPagina(pdf, 1);
    EXPECT_TRUE(codigos.contains(chave)) << codigos.join(u' ').toStdString();
    EXPECT_TRUE(codigos.contains(qr)) << codigos.join(u' ').toStdString();

    x.Imprimir();
    EXPECT_EQ(impressos, 2);
}

TEST_F(EmissaoCTeOS, RefusedOrUnansweredKeepsTheBuiltStateAndConsultationStoresTheAnswer) {
    struct Caso {
        const char* nome;
        bool falha; // the server answers HTTP 500
        const char* aviso;
    };
    const Caso casos[] = {{"204", false, "cStat: 204\rxMotivo: Rejeição: Duplicidade de CT-e"},
                          {"falha", true, "O CT-e OS não foi transmitido: "}};
    for (const Caso& caso : casos) {
        if (caso.falha)
            sefaz.roteiro(QStringLiteral("CTeRecepcaoOSV4"), [](const Pedido&) { return Resposta::Falha(); });
        else
            recusar(204, QStringLiteral("Rejeição: Duplicidade de CT-e"));
        banco.dialogos().avisos.clear();
        const int id = registro();
        TCTEOS e;
        e.Transmitir(id);
        ASSERT_EQ(banco.dialogos().avisos.size(), 1) << caso.nome;
        EXPECT_TRUE(banco.dialogos().avisos.front().startsWith(QString::fromUtf8(caso.aviso)))
            << banco.dialogos().avisos.front().toStdString();
        EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 0) << caso.nome;
        EXPECT_EQ(texto("SELECT CHAVE" + onde(id)).size(), 44) << caso.nome;
        EXPECT_TRUE(xml(id).contains("<Signature")) << caso.nome;
        EXPECT_FALSE(xml(id).contains("<cteOSProc")) << caso.nome;

        // The authority never registered it: the consultation stores its answer, not authorised.
        TCTEOS c;
        c.ID_CTEOS = id;
        c.Consultar();
        EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 217) << caso.nome;
        EXPECT_FALSE(texto("SELECT XMOTIVO" + onde(id)).isEmpty()) << caso.nome;
        EXPECT_TRUE(texto("SELECT NPROT" + onde(id)).isEmpty()) << caso.nome;
    }
    EXPECT_EQ(impressos, 0);
}

// A document held without any answer: after a send (mode 1) or a consultation (mode 2) its status 0 is a
// failed transmission; the alternative key serves only when no document is held.
TEST_F(EmissaoCTeOS, AnswerWithoutStatusIsAFailedTransmission) {
    sefaz.roteiro(QStringLiteral("CTeRecepcaoOSV4"), [](const Pedido&) { return Resposta::Falha(); });
    const int id = registro();
    TCTEOS e;
    e.Transmitir(id);
    const QByteArray assinado = xml(id);
    const QString chave = texto("SELECT CHAVE" + onde(id));
    for (int modo : {1, 2}) {
        cte::TMcCTe mc;
        mc.Conhecimentos().CarregarGuardado(QString::fromUtf8(assinado));
        TCTEOS s;
        s.ID_CTEOS = id;
        EXPECT_TRUE(s.SalvarRetorno(mc, modo, QString()));
        EXPECT_EQ(texto("SELECT CSTAT || '/' || XMOTIVO || '/' || CHAVE" + onde(id)),
                  QStringLiteral("0/Falha na Transmissão/") + chave)
            << modo;
    }
    const QByteArray antes = xml(id);
    cte::TMcCTe vazio;
    TCTEOS s;
    s.ID_CTEOS = id;
    EXPECT_FALSE(s.SalvarRetorno(vazio, 0, chaveAlternativa()));
    EXPECT_EQ(texto("SELECT CHAVE" + onde(id)), chaveAlternativa());
    EXPECT_EQ(xml(id), antes);
}

TEST_F(EmissaoCTeOS, BuildFailingValidationSendsAndStoresNothing) {
    const int id = registro();
    // A nature of operation the layout refuses (at least one character).
    banco.dm().ExecutarSQL(QStringLiteral("UPDATE CTEOS SET NATOP = '' WHERE ID = %1").arg(id));
    TCTEOS e;
    EXPECT_THROW(e.Transmitir(id), std::exception);
    EXPECT_TRUE(sefaz.pedidos().isEmpty());
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 0);
    EXPECT_TRUE(texto("SELECT CHAVE" + onde(id)).isEmpty());
    EXPECT_TRUE(xml(id).isEmpty());
    EXPECT_EQ(impressos, 0);
}

TEST_F(EmissaoCTeOS, CloneCopiesTheRecordUnderTheNextNumberAndAFailureLeavesNothing) {
    const int origem = registro();
    TCTEOS e;
    e.Transmitir(origem);
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(origem)), 100);
    const int numero = config.NumeroCTEOS();

    TCTEOS c;
    c.ID_CTEOS = origem;
    ASSERT_TRUE(c.Clonar());
    const int copia = c.ID_CTEOS;
    ASSERT_NE(copia, origem);
    const QString colunas = QStringLiteral(
        "SELECT ID_TOMADOR || '/' || CRT || '/' || CFOP || '/' || TPCTE || '/' || TPSERV || '/' || VTPREST "
        "|| '/' || VREC || '/' || NATOP || '/' || CST || '/' || CMUNINI || '/' || CMUNFIM || '/' || UFINI || "
        "'/' || UFFIM || '/' || XMUNINI || '/' || XMUNFIM || '/' || COALESCE(TAF, '') || '/' || "
        "COALESCE(NROREGESTADUAL, '') || '/' || VEIC_PLACA || '/' || VEIC_UF || '/' || VEIC_RENAVAM || '/' "
        "|| CPLXOBX || '/' || XDESCRSERV");
    EXPECT_EQ(texto(colunas + onde(copia)), texto(colunas + onde(origem)));
    EXPECT_EQ(texto("SELECT SERIE || '/' || NCT" + onde(copia)), QStringLiteral("2/%1").arg(numero));
    EXPECT_EQ(config.NumeroCTEOS(), numero + 1);
    EXPECT_EQ(texto("SELECT COALESCE(CSTAT, -1) || '/' || COALESCE(CHAVE, '') || '/' || COALESCE(NPROT, '') "
                    "|| '/' || COALESCE(XMOTIVO, '') || '/' || IIF(XML IS NULL, 0, 1)" +
                    onde(copia)),
              QStringLiteral("-1////0"));
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(origem)), 100);

    // The next number is taken already: the clone raises, no row is left and the number stays.
    banco.dm().ExecutarSQL(
        QStringLiteral("INSERT INTO CTEOS (SERIE, NCT, CSTAT) VALUES (2, %1, 0)").arg(config.NumeroCTEOS()));
    const int linhas = inteiro(QStringLiteral("SELECT COUNT(*) FROM CTEOS"));
    TCTEOS f;
    f.ID_CTEOS = origem;
    EXPECT_TRUE(
        testsupport::falha([&] { f.Clonar(); }).startsWith(QStringLiteral("Erro ao clonar CTEOS!\r")));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTEOS")), linhas);
    EXPECT_EQ(config.NumeroCTEOS(), numero + 1);
    EXPECT_EQ(texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CTEOS_NUMERO'"), QString::number(numero + 1));
}

// Each model shows the authority's answers by its own rule: the CT-e OS in production and not in
// homologation, the CT-e the reverse.
TEST_F(EmissaoCTeOS, AnswersShowInProductionWhereTheCTesShowThemInHomologation) {
    TCTE::AjustarComponente = nullptr; // the tests' own link hides the answers
    for (const bool producao : {false, true}) {
        config.SetNFAmbienteProducao(producao);
        cte::TMcCTe os, conhecimento;
        TCTEOS().ConfigurarMc(os);
        TCTE().ConfigurarMc(conhecimento);
        EXPECT_EQ(os.Configuracoes().WebServices().Visualizar(), producao) << producao;
        EXPECT_EQ(conhecimento.Configuracoes().WebServices().Visualizar(), !producao) << producao;
    }
}

// The recovery suite every family runs, with the CT-e OS's profile.
using testecte::EnvioCTeOS;
using FamiliaCTeOS = ::testing::Types<
    testecte::FamiliaConhecimento<EmissaoCTeOS, TCTEOS, EnvioCTeOS>,
    testecte::FamiliaConhecimento<testecte::EmissorAlfanumerico<EmissaoCTeOS>, TCTEOS, EnvioCTeOS>>;

// The CT-e OS in the suite every family runs on the authority's answers.
using PerfisCTeOS = ::testing::Types<
    testecte::PerfilRespostasCTe<EmissaoCTeOS, TCTEOS, &TCTEOS::ID_CTEOS>,
    testecte::PerfilRespostasCTe<testecte::EmissorAlfanumerico<EmissaoCTeOS>, TCTEOS, &TCTEOS::ID_CTEOS>>;
INSTANTIATE_TYPED_TEST_SUITE_P(CTeOS, RespostasAutoridade, PerfisCTeOS);

// The texts without accents, with the CT-e OS's profile.
using TextosCTeOS = ::testing::Types<testecte::FamiliaConhecimento<EmissaoCTeOS, TCTEOS, EnvioCTeOS>>;

// The print suite every family runs, with the CT-e OS's profile.
using ImpressaoCTeOSFamilia =
    ::testing::Types<testecte::ImpressaoConhecimento<EmissaoCTeOS, TCTEOS, EnvioCTeOS, &TCTEOS::ID_CTEOS>,
                     testecte::ImpressaoConhecimento<testecte::EmissorAlfanumerico<EmissaoCTeOS>, TCTEOS,
                                                     EnvioCTeOS, &TCTEOS::ID_CTEOS>>;

} // namespace

namespace testecte {
INSTANTIATE_TYPED_TEST_SUITE_P(CTeOS, TextosConhecimento, TextosCTeOS);
} // namespace testecte

namespace testsupport::recuperacao {
INSTANTIATE_TYPED_TEST_SUITE_P(CTeOS, RecuperacaoEmissao, FamiliaCTeOS);
} // namespace testsupport::recuperacao

namespace testsupport::impressao {
INSTANTIATE_TYPED_TEST_SUITE_P(CTeOS, ImpressaoComoAssinado, ImpressaoCTeOSFamilia);
} // namespace testsupport::impressao
