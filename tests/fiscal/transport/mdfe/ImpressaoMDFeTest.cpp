// The issued MDF-e out of the program: exported as <key>.xml with its DAMDFE beside it under
// test-artifacts/damdfe (checked with xmllint, xmlsec1, pdftotext and zbarimg), and mailed to the shop and
// the drivers through a loopback SMTP server.
#include "tests/fiscal/transport/mdfe/BaseEmissaoMDFe.h"

#include "app/base/KdBase.h"
#include "dfe/util/DFeUtil.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

using namespace testemdfe;
using namespace testsupport;

namespace {

class ImpressaoMDFe : public BaseEmissaoMDFe {
  protected:
    // From now on every DAMDFE is rendered to a PDF under test-artifacts/damdfe, `pdf` told its path.
    static void imprimirEmPdf(QString& pdf) {
        TMDF::ImprimirDAMDFE = [&pdf](mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe) {
            damdfe.MostraPreview = false;
            damdfe.SetPathPDF(artifactsDir(QStringLiteral("damdfe")) + u'/');
            mc.Manifestos().ImprimirPDF();
            pdf = damdfe.ArquivoPDF();
        };
    }
};

TEST_F(ImpressaoMDFe, ExportWritesTheXmlAndItsDamdfeUnderTheKey) {
    const int id = autorizado();
    const QString chave = texto("SELECT CHAVE" + onde(id));
    TMDF l;
    l.ID_MDF = id;
    l.Local = artifactsDir(QStringLiteral("damdfe")) + u'/';
    const QString xml = l.Exportar();
    EXPECT_EQ(xml, l.Local + chave + QStringLiteral(".xml"));
    EXPECT_TRUE(SchemaConfere(xml, schemasDir() + QStringLiteral("/mdfe/procMDFe_v3.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(xml, {QStringLiteral("infMDFe")}, kNs));

    const QString pdf = l.Local + chave + QStringLiteral("-mdfe.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    const QString textoPdf = testerelatorio::TextoPdf(pdf);
    EXPECT_TRUE(textoPdf.contains(QStringLiteral("DAMDFE"))) << textoPdf.toStdString();
    EXPECT_TRUE(textoPdf.contains(FormatarChaveAcesso(chave))) << textoPdf.toStdString();
    EXPECT_TRUE(textoPdf.contains(texto("SELECT NPROT" + onde(id)))) << textoPdf.toStdString();
    const QStringList codigos = testerelatorio::CodigosNaPagina(pdf, 1);
    EXPECT_TRUE(codigos.contains(chave)) << codigos.join(u'|').toStdString();
    EXPECT_EQ(codigos.filter(QStringLiteral("chMDFe=") + chave).size(), 1)
        << codigos.join(u'|').toStdString();

    // A stored text that is no manifest names no file.
    sql(QStringLiteral("UPDATE MDF SET XML = '<MDFe/>' WHERE ID = %1").arg(id));
    TMDF v;
    v.ID_MDF = id;
    v.Local = l.Local;
    EXPECT_THROW(v.Exportar(), std::exception);
}

// The shop's logo goes on the DAMDFE printed from the list, not on the set-up every print shares; a row
// with no stored manifest prints nothing and says so.
TEST_F(ImpressaoMDFe, ListPrintTakesTheLogoAndARowWithoutXmlIsTold) {
    const QString logo = pasta.filePath(QStringLiteral("logo.png"));
    testsupport::writeFile(logo, QByteArray("\x89PNG"));
    config.SetNF_Local_LogoNFe(logo);
    mdfe::TMcMDFeDAMDFeRL compartilhado;
    TMDF().ConfigurarDAMDFE(compartilhado);
    EXPECT_TRUE(compartilhado.Logo.isEmpty());

    const int id = autorizado();
    impressos.clear();
    QString logoImpresso;
    TMDF::ImprimirDAMDFE = [&](mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe) {
        logoImpresso = damdfe.Logo;
        for (const auto& m : mc.Manifestos())
            impressos << m->NumID();
    };
    TMDF l;
    l.ID_MDF = id;
    l.Imprimir();
    EXPECT_EQ(impressos, QStringList{texto("SELECT CHAVE" + onde(id))});
    EXPECT_EQ(logoImpresso, logo);

    impressos.clear();
    banco.dialogos().avisos.clear();
    sql(QStringLiteral("UPDATE MDF SET XML = NULL WHERE ID = %1").arg(id));
    TMDF v;
    v.ID_MDF = id;
    v.Imprimir();
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("XML não encotrado!")});
}

// The closing's event report, rendered: the processed event paired with the stored manifest.
TEST_F(ImpressaoMDFe, ClosingPrintsItsEventReport) {
    const int id = autorizado();
    const QString chave = texto("SELECT CHAVE" + onde(id));
    QString pdf;
    TMDF::ImprimirEventos = [&pdf](mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe) {
        damdfe.MostraPreview = false;
        damdfe.SetPathPDF(artifactsDir(QStringLiteral("damdfe")) + u'/');
        mc.ImprimirEventoPDF();
        pdf = damdfe.ArquivoPDF();
    };
    TMDF e;
    e.ID_MDF = id;
    e.Encerrar();
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 132);
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("110112") + chave)) << pdf.toStdString();
    const QString textoPdf = testerelatorio::TextoPdf(pdf);
    EXPECT_TRUE(textoPdf.contains(QStringLiteral("ENCERRAMENTO"))) << textoPdf.toStdString();
    EXPECT_TRUE(textoPdf.contains(FormatarChaveAcesso(chave))) << textoPdf.toStdString();
    // The shop's printer set-up reached the report: the system's credit line in its footer.
    EXPECT_TRUE(textoPdf.contains(QStringLiteral("Mercanta - www.mercanta.com.br")))
        << textoPdf.toStdString();
}

// A closed manifest keeps its authorised document: "Imprimir" and the export after "Encerrar" print it
// with the closed mark the row tells, an authorised one without it; a cancelled row prints cancelled.
TEST_F(ImpressaoMDFe, ClosedOrCancelledRowPrintsItsMark) {
    const int id = autorizado();
    QString pdf;
    imprimirEmPdf(pdf);
    auto imprimir = [&] {
        pdf.clear();
        TMDF l;
        l.ID_MDF = id;
        l.Imprimir();
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        return testerelatorio::TextoPdf(pdf);
    };
    auto exportar = [&] {
        TMDF l;
        l.ID_MDF = id;
        l.Local = pasta.filePath(QStringLiteral("exportado")) + u'/';
        l.Exportar();
        return testerelatorio::TextoPdf(l.Local + l.CHAVE + QStringLiteral("-mdfe.pdf"));
    };
    const QString autorizado = imprimir();
    EXPECT_FALSE(autorizado.contains(QStringLiteral("MDF-e ENCERRADO"))) << autorizado.toStdString();
    EXPECT_FALSE(autorizado.contains(QStringLiteral("MDF-e CANCELADO"))) << autorizado.toStdString();

    TMDF e;
    e.ID_MDF = id;
    e.Encerrar();
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 132);
    for (const QString& texto : {imprimir(), exportar()}) {
        EXPECT_TRUE(texto.contains(QStringLiteral("MDF-e ENCERRADO"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("MDF-e CANCELADO"))) << texto.toStdString();
    }

    sql(QStringLiteral("UPDATE MDF SET CSTAT = 101 WHERE ID = %1").arg(id));
    for (const QString& texto : {imprimir(), exportar()}) {
        EXPECT_TRUE(texto.contains(QStringLiteral("MDF-e CANCELADO"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("MDF-e ENCERRADO"))) << texto.toStdString();
    }
}

// The closing's event report that the event step opens shows the authority's registration (answered in
// -03:00) on the event's clock, whatever the machine's zone.
TEST_F(ImpressaoMDFe, ClosingPrintShowsTheRegistrationOnTheEventsClock) {
    for (const char* tz : {"UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(tz);
        FusoDaMaquina naMaquina(tz);
        const int id = autorizado();
        QString pdf;
        TMDF::ImprimirEventos = [&pdf](mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe) {
            damdfe.MostraPreview = false;
            damdfe.SetPathPDF(artifactsDir(QStringLiteral("damdfe")) + u'/');
            mc.ImprimirEventoPDF();
            pdf = damdfe.ArquivoPDF();
        };
        TMDF e;
        e.ID_MDF = id;
        e.Encerrar();
        ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 132);
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        const QByteArray processado = eventos(id).value(0);
        const QDateTime evento =
            QDateTime::fromString(sefaz::xml::Texto(processado, QStringLiteral("dhEvento")), Qt::ISODate);
        const QString textoRegistro = sefaz::xml::Texto(processado, QStringLiteral("dhRegEvento"));
        const QDateTime registro = QDateTime::fromString(textoRegistro, Qt::ISODate);
        ASSERT_TRUE(evento.isValid() && registro.isValid()) << processado.toStdString();
        EXPECT_EQ(evento.offsetFromUtc(), qstrcmp(tz, "UTC") == 0 ? 0 : 9 * 3600);
        EXPECT_TRUE(textoRegistro.endsWith(QStringLiteral("-03:00"))) << textoRegistro.toStdString();
        const QString formato = QStringLiteral("dd/MM/yyyy hh:mm:ss");
        const QString textoPdf = testerelatorio::TextoPdf(pdf).simplified();
        EXPECT_TRUE(textoPdf.contains(evento.toString(formato))) << textoPdf.toStdString();
        EXPECT_TRUE(textoPdf.contains(registro.toOffsetFromUtc(evento.offsetFromUtc()).toString(formato)))
            << textoPdf.toStdString();
        EXPECT_FALSE(textoPdf.contains(registro.toString(formato))) << textoPdf.toStdString();
    }
}

// The DAMDFE the issuing cycle prints right after the authorisation (not a reprint of the stored XML)
// shows the emission and the authorisation at the emission's offset, whatever the machine's zone: the
// authority answers in -03:00 and its offset travels with the protocol.
TEST_F(ImpressaoMDFe, ImpressoDaEmissaoMostraOsMomentosNumFuso) {
    for (const char* tz : {"UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(tz);
        FusoDaMaquina naMaquina(tz);
        autoridade->reescrever(QStringLiteral("MDFeRecepcaoSinc"), sefaz::RecebidoDepoisDaEmissao(97));
        QString pdf;
        imprimirEmPdf(pdf);
        const int id = autorizado();
        autoridade->reescrever(QStringLiteral("MDFeRecepcaoSinc"), {});
        ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        const QByteArray xml =
            valorComo("SELECT XML" + onde(id), [](const TField& f) { return f.AsBytes(); });
        const QString dhEmi = sefaz::xml::Texto(xml, QStringLiteral("dhEmi"));
        EXPECT_TRUE(
            dhEmi.endsWith(qstrcmp(tz, "UTC") == 0 ? QStringLiteral("+00:00") : QStringLiteral("+09:00")))
            << dhEmi.toStdString();
        const QString textoPdf = testerelatorio::TextoPdf(pdf);
        for (const QString& momento : sefaz::MomentosNoFusoDaEmissao(dhEmi, 97))
            EXPECT_TRUE(textoPdf.contains(momento)) << momento.toStdString() << "\n"
                                                    << textoPdf.toStdString();
    }
}

class EmailMotoristas : public ImpressaoMDFe {
  protected:
    void SetUp() override {
        ImpressaoMDFe::SetUp();
        ASSERT_TRUE(servidor.pronto());
        KdCrypt::esquecerChave();
        guarda = std::make_unique<DirGuard>(pasta.path());
        escreverInstalacao({{"EMAIL HOST", "127.0.0.1"},
                            {"EMAIL PORTA", QString::number(servidor.porta())},
                            {"EMAIL USUARIO", servidor.usuario()},
                            {"EMAIL SENHA", Encripta(servidor.senha())},
                            {"EMAIL", "mdfe@kendaro.teste"},
                            {"EMAIL TEMPO LIMITE", "10000"},
                            {"ArquivoCA", caPem()}});
        config.SetEmailEmissor(QStringLiteral("loja@transportes.teste"));
    }
    void TearDown() override {
        guarda.reset();
        KdCrypt::esquecerChave();
        ImpressaoMDFe::TearDown();
    }
    void enviar(int id) {
        TMDF m;
        m.ID_MDF = id;
        m.EnviarEmailMotoristas();
    }
    ServidorSmtpTeste servidor;
    std::unique_ptr<DirGuard> guarda;
};

// One test: every mail goes through the one temporary folder beside the program, which tests running
// side by side would share.
TEST_F(EmailMotoristas, GoesToTheShopAndTheDriversOnlyWhenAuthorised) {
    struct Caso {
        const char* nome;
        QStringList emailsCondutores; // one more driver per address ("" for a driver without one)
        QVariant digitado;            // the input box's answer when no driver has an address
        QVariantList para;
        const char* loja = "loja@transportes.teste";
    };
    // Recipients by the rule of every fiscal mail: trimmed, none empty, none twice in any case (the
    // drivers' boxes upper-case what is typed).
    const QList<Caso> casos = {
        {"two drivers",
         {"jose@frete.teste", "", "ana@frete.teste"},
         {},
         {"loja@transportes.teste", "jose@frete.teste", "ana@frete.teste"}},
        {"addresses as the drivers gave them, once",
         {"Jose@Frete.teste", "jose@frete.teste"},
         {},
         {"loja@transportes.teste", "Jose@Frete.teste"}},
        {"the shop's own address first, in capitals",
         {"LOJA@TRANSPORTES.TESTE", "ana@frete.teste"},
         {},
         {"loja@transportes.teste", "ana@frete.teste"}},
        {"shop without address", {" jose@frete.teste "}, {}, {"jose@frete.teste"}, "   "},
        {"none, shop's address kept",
         {""},
         QStringLiteral("loja@transportes.teste"),
         {"loja@transportes.teste"}},
        {"none, the shop's typed in capitals",
         {},
         QStringLiteral("LOJA@TRANSPORTES.TESTE "),
         {"loja@transportes.teste"}},
        {"none, one typed",
         {},
         QStringLiteral("motorista@frete.teste"),
         {"loja@transportes.teste", "motorista@frete.teste"}},
    };
    int recebidas = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int id = autorizado();
        TMDF m;
        m.ID_MDF = id;
        for (int i = 0; i < caso.emailsCondutores.size(); ++i)
            m.InserirCondutor(id, QStringLiteral("CONDUTOR %1").arg(i), QStringLiteral("11144477735"),
                              caso.emailsCondutores[i]);
        banco.dialogos().entradas.clear();
        banco.dialogos().avisos.clear();
        if (caso.digitado.isValid())
            banco.dialogos().respostasEntrada << caso.digitado;
        // The mail reports its own progress too (without a maximum).
        QList<int> passos;
        TKdBase base;
        Base = &base;
        base.OnProgressoTexto = [&](int maximo, int posicao, const QString&) {
            if (maximo == 6)
                passos << posicao;
        };
        // As the row holds it (a row of blanks written outside the settings window, which trims); the
        // certificate's password, enciphered under the key of another folder, is given again.
        const QString senha = config.NF_Senha_Cert();
        sql(QStringLiteral("UPDATE CONFIG SET VALOR = '%1' WHERE CAMPO = 'EMISSOR_EMAIL'").arg(caso.loja));
        config.Carregar();
        config.SetNFCertSenha(senha);
        enviar(id);
        Base = nullptr;
        EXPECT_EQ(passos, QList<int>({1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Email enviado com sucesso!")});
        EXPECT_EQ(banco.dialogos().entradas.size(), caso.digitado.isValid() ? 1 : 0);

        const QList<QJsonObject> mensagens = servidor.esperar(++recebidas);
        ASSERT_EQ(mensagens.size(), recebidas);
        const QJsonObject& mail = mensagens.last();
        EXPECT_EQ(mail["rcpt_tos"].toArray().toVariantList(), caso.para);
        EXPECT_TRUE(mail["subject"].toString().startsWith(QStringLiteral("MDF da empresa ")));
        const QJsonArray anexos = mail["anexos"].toArray();
        ASSERT_EQ(anexos.size(), 2);
        EXPECT_EQ(anexos[0].toObject()["nome"].toString(), QStringLiteral("MDF"));
        EXPECT_EQ(anexos[1].toObject()["nome"].toString(), QStringLiteral("XML"));
        QByteArray xml;
        m.CarregarXML(xml);
        EXPECT_EQ(anexos[1].toObject()["conteudo"].toString().toUtf8(), xml);
    }

    // A manifest not authorised is not mailed, though its files are written.
    const int id = registro();
    config.SetNFContigencia(true);
    TMDF m;
    m.Transmitir(id, 0);
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 99);
    const QString chave = texto("SELECT CHAVE" + onde(id));
    enviar(id);
    EXPECT_EQ(banco.dialogos().avisos.last(), QStringLiteral("Só é permitido o envio de MDFs autorizadas!"));
    // The files are written all the same, under the key.
    const QDir temp(TKdBase::LerPastaSistema() + QStringLiteral("/temp_MDF"));
    EXPECT_TRUE(temp.exists(chave + QStringLiteral(".xml")));
    EXPECT_TRUE(temp.exists(chave + QStringLiteral("-mdfe.pdf")));
    EXPECT_EQ(servidor.mensagens().size(), recebidas);

    // Once authorised it goes, with the authorised XML and not the one written before.
    config.SetNFContigencia(false);
    TMDF b;
    b.Transmitir(id, 99);
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    banco.dialogos().respostasEntrada << QStringLiteral("loja@transportes.teste");
    enviar(id);
    const QList<QJsonObject> mensagens = servidor.esperar(++recebidas);
    ASSERT_EQ(mensagens.size(), recebidas);
    EXPECT_TRUE(mensagens.last()["anexos"].toArray()[1].toObject()["conteudo"].toString().contains(
        QStringLiteral("<protMDFe")));

    // Closing the address box sends nothing.
    banco.dialogos().avisos.clear();
    banco.dialogos().respostasEntrada << DialogosGravados::Fechar();
    enviar(id);
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join('|').toStdString();
    EXPECT_EQ(servidor.mensagens().size(), recebidas);

    // Cancelled by its registered event (the row's status and the event's protocol; the stored manifest
    // keeps its authorisation): not mailed, its DAMDFE written as cancelled.
    sql(QStringLiteral("UPDATE MDF SET CSTAT = 101, NPROT = '135260000004321' WHERE ID = %1").arg(id));
    banco.dialogos().avisos.clear();
    enviar(id);
    EXPECT_EQ(banco.dialogos().avisos,
              QStringList{QStringLiteral("Só é permitido o envio de MDFs autorizadas!")});
    EXPECT_EQ(servidor.mensagens().size(), recebidas);
    EXPECT_TRUE(testerelatorio::TextoPdf(temp.filePath(chave + QStringLiteral("-mdfe.pdf")))
                    .contains(QStringLiteral("MDF-e CANCELADO")));
}

} // namespace
