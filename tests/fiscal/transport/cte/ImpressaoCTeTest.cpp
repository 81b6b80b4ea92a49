// The DACTE of a CT-e authorised by the fake authority of São Paulo: the printer attached for the print
// after 100 (portrait, 7 mm margins, the footer line), the stored CT-e printed again and written as
// <key>-cte.pdf beside <key>-cte.xml under test-artifacts/dacte, read back with xmllint, xmlsec1, pdftotext
// and zbarimg. Only a valid key names a file. The shop's logo: in the CT-e's "Imprimir" only, in every
// DACTE of the CT-e OS (pdfimages).
#include "tests/fiscal/transport/cte/BaseCTe.h"

#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/comum/SistemaRelatorio.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "fiscal/transport/libCTEOS.h"
#include "tests/fiscal/transport/cte/LigacaoCTe.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using testecte::BaseCTe;
using namespace testsupport::sefaz;

namespace {

// What the print hook saw of the printer attached to the component.
struct Impressao {
    TMcTipoImpressao tipo = TMcTipoImpressao::tiSemGeracao;
    double margens[4] = {0, 0, 0, 0};
    QString sistema;
    int documentos = 0;
    bool cancelada = false;
};

// Whether a PDF carries an image of `largura` x `altura` pixels (pdfimages).
bool temImagem(const QString& pdf, int largura, int altura) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(30000);
    const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    for (const QString& linha : linhas.mid(2)) {
        const QStringList colunas = linha.simplified().split(u' ');
        if (colunas.size() > 4 && colunas[3].toInt() == largura && colunas[4].toInt() == altura)
            return true;
    }
    return false;
}

class ImpressaoCTe : public BaseCTe {
  protected:
    testsupport::FusoFixo fuso;
    AutoridadeCTe sefaz;
    QTemporaryDir pasta;
    QList<Impressao> impressoes;

    void SetUp() override {
        BaseCTe::SetUp();
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(pasta.path());
        TCTE::AjustarComponente = [this](cte::TMcCTe& mc) { testecte::LigarComponente(mc, sefaz); };
        // Instead of the preview: what the engine attached, then the printer's own PDF of it.
        TCTE::ImprimirCTe = [this](cte::TMcCTe& mc) {
            auto* dacte = dynamic_cast<cte::TMcCTeDACTeRL*>(mc.DACTE());
            ASSERT_NE(dacte, nullptr);
            Impressao i;
            i.tipo = dacte->TipoDACTE;
            i.margens[0] = dacte->MargemSuperior;
            i.margens[1] = dacte->MargemDireita;
            i.margens[2] = dacte->MargemInferior;
            i.margens[3] = dacte->MargemEsquerda;
            i.sistema = dacte->Sistema;
            i.documentos = mc.Conhecimentos().Count();
            i.cancelada = dacte->Cancelada;
            impressoes << i;
        };
    }
    void TearDown() override {
        TCTE::AjustarComponente = nullptr;
        TCTE::ImprimirCTe = nullptr;
        BaseCTe::TearDown();
    }

    int autorizado() {
        const int id = paraEnvio();
        TCTE t;
        t.Transmitir(id);
        return id;
    }
};

TEST_F(ImpressaoCTe, AuthorisedIsPrintedOnceAndWrittenBesideItsXml) {
    const int id = autorizado();
    ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    const QString onde = QStringLiteral(" FROM CTE WHERE ID = ") + QString::number(id);
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde), 100);

    // The print after the authorisation: once, through the printer the shop's settings shape.
    ASSERT_EQ(impressoes.size(), 1);
    const Impressao& i = impressoes.front();
    EXPECT_EQ(i.tipo, TMcTipoImpressao::tiRetrato);
    for (double m : i.margens)
        EXPECT_EQ(m, 7);
    EXPECT_EQ(i.sistema, fiscal::SistemaRelatorio());
    EXPECT_EQ(i.documentos, 1);

    // The stored CT-e, printed again and written as files named by its key.
    TCTE e;
    e.ID_CTE = id;
    e.Imprimir();
    EXPECT_EQ(impressoes.size(), 2);
    const QString dir = testsupport::artifactsDir(QStringLiteral("dacte"));
    const QString pdf = e.ImprimirPDF(dir);
    const QString chave = texto("SELECT CHAVE" + onde);
    const QString nprot = texto("SELECT NPROT" + onde);
    EXPECT_EQ(e.CHAVE, chave);
    EXPECT_EQ(QFileInfo(pdf).absoluteFilePath(),
              QDir(dir).absoluteFilePath(chave + QStringLiteral("-cte.pdf")));
    ASSERT_TRUE(QFileInfo(pdf).isFile());

    // The stored document the print read, under the PDF's base name.
    const QString xml = QDir(dir).filePath(chave + QStringLiteral("-cte.xml"));
    const QByteArray armazenado = valorComo("SELECT XML" + onde, [](const TField& f) { return f.AsBytes(); });
    testsupport::writeFile(xml, armazenado);
    EXPECT_TRUE(testsupport::SchemaConfere(xml, testsupport::schemasDir() +
                                                    QStringLiteral("/cte/procCTe_v4.00.xsd")));
    EXPECT_TRUE(testsupport::AssinaturaConfere(xml, {QStringLiteral("infCte")},
                                               QStringLiteral("http://www.portalfiscal.inf.br/cte")));

    const QString textoPdf = testerelatorio::TextoPdf(pdf).simplified();
    EXPECT_TRUE(textoPdf.contains(nprot)) << textoPdf.toStdString();
    EXPECT_TRUE(textoPdf.contains(QStringLiteral("CAIXAS 12.000,00"))) << textoPdf.toStdString();
    // The key barcode and the QR code the component wrote both scan at 300 dpi.
    const QString qr = testerelatorio::QRCodeDoXml(QString::fromUtf8(armazenado), QStringLiteral("qrCodCTe"));
    ASSERT_TRUE(qr.contains(chave)) << qr.toStdString();
    const QStringList codigos = testerelatorio::CodigosNaPagina(pdf, 1);
    EXPECT_TRUE(codigos.contains(chave)) << codigos.join(u' ').toStdString();
    EXPECT_TRUE(codigos.contains(qr)) << codigos.join(u' ').toStdString();
}

// A registered cancellation moves the row (the cancelled status with the event's protocol) and leaves the
// stored CT-e as authorised: "Imprimir" of either model prints it as cancelled, as the row and "Consultar"
// tell; the authorised row's print is not.
TEST_F(ImpressaoCTe, CanceladoPeloEventoImpressoCancelado) {
    const int cte = autorizado();
    ASSERT_EQ(inteiro("SELECT CSTAT FROM CTE WHERE ID = " + QString::number(cte)), 100);
    TCTE e;
    e.ID_CTE = cte;
    e.Imprimir();
    ASSERT_EQ(impressoes.size(), 2);
    EXPECT_FALSE(impressoes.back().cancelada);
    banco.dm().ExecutarSQL(
        QStringLiteral("UPDATE CTE SET CSTAT = 101, NPROT = '135260000004321' WHERE ID = %1").arg(cte));
    e.Imprimir();
    ASSERT_EQ(impressoes.size(), 3);
    EXPECT_TRUE(impressoes.back().cancelada);
    // Issued in homologation, the page reads the environment's text alone; the same CT-e issued in
    // production reads that it was cancelled.
    const QString pdf = e.ImprimirPDF(testsupport::artifactsDir(QStringLiteral("dacte")));
    const QString pagina = testerelatorio::TextoPdf(pdf).simplified();
    EXPECT_TRUE(pagina.contains(QStringLiteral("CT-e SEM VALOR FISCAL - AMBIENTE DE HOMOLOGAÇÃO")))
        << pagina.toStdString();
    EXPECT_FALSE(pagina.contains(QStringLiteral("CT-e CANCELADO"))) << pagina.toStdString();
    {
        QString guardado = valorComo("SELECT XML FROM CTE WHERE ID = " + QString::number(cte),
                                     [](const TField& f) { return QString::fromUtf8(f.AsBytes()); });
        const qsizetype ide = guardado.indexOf(QStringLiteral("<tpAmb>2</tpAmb>"));
        ASSERT_GE(ide, 0);
        guardado.replace(ide, 16, QStringLiteral("<tpAmb>1</tpAmb>"));
        banco.dm().ExecutarSQL(QStringLiteral("UPDATE CTE SET XML = '%1' WHERE ID = %2")
                                   .arg(guardado.replace(u'\'', QStringLiteral("''")))
                                   .arg(cte));
        const QString producao =
            testerelatorio::TextoPdf(
                e.ImprimirPDF(testsupport::artifactsDir(QStringLiteral("dacte-producao"))))
                .simplified();
        EXPECT_TRUE(producao.contains(QStringLiteral("CT-e CANCELADO"))) << producao.toStdString();
    }

    // The CT-e OS's list prints through the same stored-document road, read from its own table.
    const QByteArray xml = valorComo("SELECT XML FROM CTE WHERE ID = " + QString::number(cte),
                                     [](const TField& f) { return f.AsBytes(); });
    banco.dm().ExecutarSQL(QStringLiteral("INSERT INTO CTEOS (SERIE, NCT, CSTAT) VALUES (7, 1, 101)"));
    const int os = inteiro(QStringLiteral("SELECT MAX(ID) FROM CTEOS"));
    banco.dm().ExecutarSQL(QStringLiteral("UPDATE CTEOS SET XML = '%1' WHERE ID = %2")
                               .arg(QString::fromUtf8(xml).replace(u'\'', QStringLiteral("''")))
                               .arg(os));
    TCTEOS o;
    o.ID_CTEOS = os;
    o.Imprimir();
    ASSERT_EQ(impressoes.size(), 4);
    EXPECT_TRUE(impressoes.back().cancelada);
}

TEST_F(ImpressaoCTe, RowWithoutDocumentWarnsAndPrintsNothing) {
    TCTE e;
    e.ID_CTE = novoCTe();
    e.Imprimir();
    ASSERT_EQ(banco.dialogos().avisos.size(), 1);
    EXPECT_EQ(banco.dialogos().avisos.front(), QStringLiteral("XML do CT-e não encontrado!"));
    EXPECT_TRUE(impressoes.isEmpty());
    const QString erro = testsupport::falha([&] { e.ImprimirPDF(pasta.filePath(QStringLiteral("pdf"))); });
    EXPECT_EQ(erro, QStringLiteral("XML do CT-e não encontrado!"));
    // Nor is it consulted: nothing reaches the authority and the row keeps its state.
    e.Consultar();
    EXPECT_EQ(banco.dialogos().avisos.size(), 2);
    EXPECT_TRUE(sefaz.pedidos().isEmpty());
    EXPECT_EQ(inteiro("SELECT CSTAT FROM CTE WHERE ID = " + QString::number(e.ID_CTE)), 0);
}

// The CT-e's DACTE takes the shop's logo only in "Imprimir"; the CT-e OS's set-up takes it, so every DACTE
// of a CT-e OS carries it. Each print is read back from its PDF: the print after the authorisation, the
// export, and "Imprimir".
TEST_F(ImpressaoCTe, LogoNoImprimirEEmTodoDACTEDoCTeOS) {
    // A size nothing else on the DACTE has.
    const QString logo = pasta.filePath(QStringLiteral("logo.png"));
    QImage imagem(37, 23, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(logo));
    config.SetNF_Local_LogoNFe(logo);
    config.SetCTEOSSerie(2);
    config.SetCTEOSNumero(300);
    QStringList impressos;
    TCTE::ImprimirCTe = [&](cte::TMcCTe& mc) {
        auto* dacte = dynamic_cast<cte::TMcCTeDACTeRL*>(mc.DACTE());
        ASSERT_NE(dacte, nullptr);
        const QString destino = pasta.filePath(QStringLiteral("impresso%1/").arg(impressos.size()));
        QDir().mkpath(destino);
        dacte->MostraPreview = false;
        dacte->SetPathPDF(destino);
        dacte->ImprimirDACTEPDF(&mc.Conhecimentos().GetItem(0).CTe());
        impressos << dacte->ArquivoPDF();
    };
    const int tomador = cliente(QStringLiteral("TOMADOR SA"), QStringLiteral("11444777000161"));
    struct Caso {
        const char* familia;
        bool logoEmTodos; // the family's set-up takes it
        std::function<void(cte::TMcCTeDACTeRL&)> configurar;
        std::function<int()> registro;
        std::function<void(int)> transmitir, imprimir;
        std::function<QString(int, const QString&)> exportar; // the PDF
    };
    const Caso casos[] = {
        {"CT-e", false, &TCTE::ConfigurarDACTE, [&] { return paraEnvio(); },
         [](int id) { TCTE().Transmitir(id); },
         [](int id) {
             TCTE e;
             e.ID_CTE = id;
             e.Imprimir();
         },
         [](int id, const QString& dir) {
             TCTE e;
             e.ID_CTE = id;
             return e.ImprimirPDF(dir);
         }},
        {"CT-e OS", true, &TCTEOS::ConfigurarDACTE, [&] { return testecte::RegistroCTeOSParaEnvio(tomador); },
         [](int id) { TCTEOS().Transmitir(id); },
         [](int id) {
             TCTEOS e;
             e.ID_CTEOS = id;
             e.Imprimir();
         },
         [](int id, const QString& dir) {
             TCTEOS e;
             e.ID_CTEOS = id;
             e.Local = dir + u'/';
             e.Exportar();
             return QDir(dir).filePath(e.CHAVE + QStringLiteral("-cte.pdf"));
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.familia);
        impressos.clear();
        cte::TMcCTeDACTeRL configurado;
        caso.configurar(configurado);
        EXPECT_EQ(configurado.Logo, caso.logoEmTodos ? logo : QString());

        const int id = caso.registro();
        caso.transmitir(id);
        ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
        ASSERT_EQ(impressos.size(), 1);
        EXPECT_EQ(temImagem(impressos[0], 37, 23), caso.logoEmTodos);

        const QString exportado = caso.exportar(id, pasta.filePath(QStringLiteral("exportado-%1").arg(id)));
        ASSERT_TRUE(QFileInfo(exportado).isFile()) << exportado.toStdString();
        EXPECT_EQ(temImagem(exportado, 37, 23), caso.logoEmTodos);

        caso.imprimir(id);
        ASSERT_EQ(impressos.size(), 2);
        EXPECT_TRUE(temImagem(impressos[1], 37, 23));
    }
}

// A stored document whose Id is not a valid key (a wrong check digit, a path in its place) names no file.
TEST_F(ImpressaoCTe, OnlyAValidKeyNamesTheFiles) {
    const int id = autorizado();
    const QString original =
        QString::fromUtf8(valorComo("SELECT XML FROM CTE WHERE ID = " + QString::number(id),
                                    [](const TField& f) { return f.AsBytes(); }));
    const QString chave = texto("SELECT CHAVE FROM CTE WHERE ID = " + QString::number(id));
    const QString digito = chave.right(1) == QStringLiteral("0") ? QStringLiteral("1") : QStringLiteral("0");
    const QString trocas[] = {chave.left(43) + digito,
                              QStringLiteral("../../../../../../tmp/x/") + chave.left(20)};
    for (const QString& troca : trocas) {
        QString xml = original;
        xml.replace(QStringLiteral("Id=\"CTe") + chave, QStringLiteral("Id=\"CTe") + troca);
        cte::TMcCTe mc;
        mc.Conhecimentos().CarregarGuardado(xml);
        ASSERT_EQ(mc.Conhecimentos().Count(), 1);
        QTemporaryDir destino;
        EXPECT_TRUE(transporte::ChaveValida(mc).isEmpty()) << troca.toStdString();
        EXPECT_EQ(testsupport::falha([&] {
                      transporte::GravarArquivos(mc, destino.path(), true, &TCTE::ConfigurarDACTE, {});
                  }),
                  QStringLiteral("Chave de acesso inválida!"));
        EXPECT_TRUE(QDir(destino.path()).isEmpty());
    }
}

// The DACTE the issuing cycle prints right after the authorisation (not a reprint of the stored XML) shows
// the emission and the authorisation at the emission's offset, whatever the machine's zone: the authority
// answers in -03:00 and its offset travels with the protocol.
TEST_F(ImpressaoCTe, ImpressoDaEmissaoMostraOsMomentosNumFuso) {
    for (const char* tz : {"UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(tz);
        testsupport::FusoDaMaquina naMaquina(tz);
        sefaz.reescrever(QStringLiteral("CTeRecepcaoSincV4"), RecebidoDepoisDaEmissao(97));
        QString impresso;
        TCTE::ImprimirCTe = [&](cte::TMcCTe& mc) {
            impresso = transporte::GravarArquivos(mc, pasta.path(), false, &TCTE::ConfigurarDACTE, {});
        };
        const int id = autorizado();
        sefaz.reescrever(QStringLiteral("CTeRecepcaoSincV4"), {});
        ASSERT_EQ(inteiro("SELECT CSTAT FROM CTE WHERE ID = " + QString::number(id)), 100);
        ASSERT_FALSE(impresso.isEmpty());
        const QString xml =
            QString::fromUtf8(valorComo("SELECT XML FROM CTE WHERE ID = " + QString::number(id),
                                        [](const TField& f) { return f.AsBytes(); }));
        const QString dhEmi = testsupport::sefaz::xml::Texto(xml.toUtf8(), QStringLiteral("dhEmi"));
        EXPECT_TRUE(
            dhEmi.endsWith(qstrcmp(tz, "UTC") == 0 ? QStringLiteral("+00:00") : QStringLiteral("+09:00")))
            << dhEmi.toStdString();
        const QString texto = testerelatorio::TextoPdf(impresso);
        for (const QString& momento : MomentosNoFusoDaEmissao(dhEmi, 97))
            EXPECT_TRUE(texto.contains(momento)) << momento.toStdString() << "\n" << texto.toStdString();
    }
}

} // namespace
