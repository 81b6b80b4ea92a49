// CT-e and CT-e OS sent out of the database, both authorised by the fake authority of São Paulo: the
// monthly package mailed to a loopback SMTP server, its zip checked with `unzip -t` and its CSV byte by
// byte, the month recorded once; a zip that cannot be written sends and records nothing and leaves no
// working folder; the mail to the taker and of a correction letter carry the PDF (read back with pdftotext)
// and the XML (checked with xmllint and xmlsec1).
#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "cte/services/McCTe.h"
#include "fiscal/comum/RelatorioXMLMes.h"
#include "fiscal/transport/libCTEOS.h"
#include "platform/core/Excecao.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/fiscal/transport/cte/BaseCTe.h"
#include "tests/fiscal/transport/cte/LigacaoCTe.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>

using namespace testsupport::sefaz;

namespace {

// Takes documents through their life: a record is inserted, authorised by the fake authority,
// often changed by SQL to the state a test needs, and then packed, mailed or exported by TCTE or
// TCTEOS. The fixture replaces the static hooks of those classes, collects the monthly reports in
// relatos and reads results from the SMTP server, the warnings and the tables. Received mails add
// up within a test, so the expected counts do too. The clock is moved past the month only after
// the documents exist, and the CT-e OS fixture adds its own record maker to the one for CT-e.
const TDateTime kMarco = QDateToDateTime(QDate(2026, 3, 15));

class PacoteCTe : public testecte::BaseCTe {
  protected:
    // The base fixture comes first because config, the database and the client helper are used
    // here. The SMTP server must be up before the mail account that points at it is written.
    void SetUp() override {
        BaseCTe::SetUp();
        ASSERT_TRUE(smtp.pronto());
        testsupport::escreverContaSmtp(smtp);
        config.SetEmailEmissor(QStringLiteral("loja@transportes.teste"));
        config.SetEmailContabilidade(QStringLiteral("contador@escritorio.teste"));
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(arquivos.path());
        config.SetNFContigencia(false);
        // The first CT-e OS of a test is therefore number 300 and the second 301, as the CSV
        // expects.
        config.SetCTEOSSerie(2);
        config.SetCTEOSNumero(300);
        // The hook is static and captures this fixture, so TearDown has to clear it before the
        // object goes.
        TCTE::AjustarComponente = [this](cte::TMcCTe& mc) { testecte::LigarComponente(mc, sefaz); };
        // An empty function stands in for printing, so an authorised CT-e prints nothing during
        // the tests.
        TCTE::ImprimirCTe = [](cte::TMcCTe&) {};
        // Each report becomes one text: model, CNPJ and 1 or 0 for a month with or without
        // documents, such as "57|11222333000181|1".
        fiscal::EnviarRelatorioXML() = [this](int modelo, const QString& cnpj, bool possui) {
            relatos << QStringLiteral("%1|%2|%3").arg(modelo).arg(cnpj).arg(possui);
            return true;
        };
        // Folders left by an interrupted run would otherwise mix old files into this test's
        // package.
        limpar();
        remetente = cliente("REMETENTE LTDA", "11222333000181");
        destinatario = cliente("DESTINATARIO", "", "52998224725");
        terceiro = cliente("TERCEIRO TOMADOR", "11444777000161");
    }
    void TearDown() override {
        // These hooks outlive the test. Left in place, the next transmission or report would call
        // into a fixture that no longer exists.
        TCTE::AjustarComponente = nullptr;
        TCTE::ImprimirCTe = nullptr;
        fiscal::EnviarRelatorioXML() = nullptr;
        limpar();
        BaseCTe::TearDown();
    }
    // The working folders stand beside the running program and not in the current directory.
    static QString programa(const QString& nome) {
        return QCoreApplication::applicationDirPath() + u'/' + nome;
    }
    // The names are fixed and shared by every test of the program, so two tests running at once
    // from one directory would remove each other's files. A folder that does not exist is no error
    // for removeRecursively().
    static void limpar() {
        for (const char* p : {"temp_xml_CTE", "temp_xml_CTEOS", "temp_CTE", "temp_CTEOS", "xmls_env_contab"})
            QDir(programa(QString::fromLatin1(p))).removeRecursively();
    }
    QStringList avisos() { return banco.dialogos().avisos; }

    // A CT-e of 800 to receive, taken by `toma` (0 to 3 a party, 4 the client `idTomador`), authorised.
    int autorizado(int toma, int idTomador = 0) {
        const int id = testecte::RegistroParaEnvio(remetente, destinatario);
        // Without idTomador the recipient's ID is stored, even for toma 0, where the document
        // names the sender as taker. Tests that set the taker's e-mail on the recipient's record
        // depend on this.
        sql(QStringLiteral("UPDATE CTE SET TOMA = %1, ID_TOMADOR = %2 WHERE ID = %3")
                .arg(toma)
                .arg(idTomador ? idTomador : destinatario)
                .arg(id));
        TCTE t;
        t.Transmitir(id);
        // A refusal is reported together with the warnings shown so far, but does not stop the
        // caller, which still gets the ID.
        EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM CTE WHERE ID = %1").arg(id)), 100)
            << avisos().join(u'\n').toStdString();
        return id;
    }
    QString chave(const QString& tabela, int id) {
        return texto(QStringLiteral("SELECT CHAVE FROM %1 WHERE ID = %2").arg(tabela).arg(id));
    }
    // The zip's entries, sorted, and one entry's bytes; `unzip -t` must pass first.
    QStringList entradas(const QString& zip) {
        // The exit code is 0 only when unzip could read each entry and its checksum matched.
        QByteArray saida;
        EXPECT_EQ(testsupport::rodarPrograma(QStringLiteral("unzip"), {QStringLiteral("-t"), zip}, &saida), 0)
            << saida.toStdString();
        // -Z1 prints bare names, one per line. They are sorted because the order inside the
        // archive is of no interest; callers sort their expected list the same way.
        testsupport::rodarPrograma(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}, &saida);
        QStringList r = QString::fromUtf8(saida).split(u'\n', Qt::SkipEmptyParts);
        r.sort();
        return r;
    }
    QByteArray entrada(const QString& zip, const QString& nome) {
        QByteArray saida;
        // -p writes the entry's content alone to the output, with no names or messages, so the
        // bytes can be compared exactly.
        testsupport::rodarPrograma(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, nome}, &saida);
        return saida;
    }
    // The mail's attachment saved under the artifacts, by its name in the mail.
    static QString salvarAnexo(const QJsonObject& mail, const QString& nome, const QString& pasta,
                               const QString& arquivo) {
        // The first attachment with the name wins. When there is none the result is an empty path,
        // which callers check before they open the file.
        for (const QJsonValue& a : mail["anexos"].toArray())
            if (a.toObject()["nome"].toString() == nome) {
                const QString destino = testsupport::artifactsDir(pasta) + u'/' + arquivo;
                // toLatin1() gives one byte per character; toUtf8() would widen values above 127
                // and spoil a zip or a PDF.
                testsupport::writeFile(destino, a.toObject()["conteudo"].toString().toLatin1());
                return destino;
            }
        return QString();
    }

    testsupport::FusoFixo fuso;
    testsupport::RelogioFalso relogio;
    AutoridadeCTe sefaz;
    testsupport::ServidorSmtpTeste smtp;
    QTemporaryDir arquivos;
    // One entry per call of the report hook set in SetUp, in the order of the calls.
    QStringList relatos;
    int terceiro = 0;
};

TEST_F(PacoteCTe, MonthIsZippedMailedAndRecordedOnceWithTheTakerOfEachCTe) {
    // The three authorised documents take the numbers 1250, 1251 and 1252 in this order, which the
    // progress and the CSV repeat.
    const int a = autorizado(0);           // toma3: the sender
    const int b = autorizado(3);           // toma3: the recipient, cancelled later
    const int c = autorizado(4, terceiro); // toma4
    const int semXml = novoCTe();          // a voided number: no XML
    // Only the row's status changes; the stored XML is still the authorised one. The "_cancelada"
    // ending expected in the zip therefore comes from the row.
    sql(QStringLiteral("UPDATE CTE SET CSTAT = 101 WHERE ID = %1").arg(b));
    // Late on the last day of the month, so a range that ended at midnight on the 31st would lose
    // this row and the progress would count three lines instead of four.
    sql(QStringLiteral("UPDATE CTE SET CSTAT = 102, DHEMI = '2026-03-31 23:10:00' WHERE ID = %1")
            .arg(semXml));
    banco.dialogos().avisos.clear();
    // The clock moves only now: the documents keep their date of 7 March, and March is over when
    // the package is made.
    relogio.definirAgora(QDateTime(QDate(2026, 4, 10), QTime(9, 0)));

    // The summary's progress: one step per line, from 0, named by the number the line shows.
    QStringList resumo;
    TKdBase base;
    // The global points at a local object, so it is cleared right after the call, before base goes
    // out of scope.
    Base = &base;
    // Other steps also report progress here; only the lines of the summary are kept.
    base.OnProgressoTexto = [&](int maximo, int posicao, const QString& t) {
        if (t.startsWith(QStringLiteral("Número CTE: ")))
            resumo << QStringLiteral("%1/%2 ").arg(posicao).arg(maximo) + t;
    };
    TCTE e;
    // kMarco is the 15th, yet documents of the 7th and the 31st belong to the package: the date
    // only selects its month. A result of 0 means that no pending document stopped the package.
    EXPECT_EQ(e.EnviarXMLContabilidade(kMarco), 0);
    Base = nullptr;
    // The maximum is 4 and the position runs from 0 to 3. The row without XML takes a step too and
    // shows number 0.
    EXPECT_EQ(resumo.join(u'|').toStdString(), "0/4 Número CTE: 1250|1/4 Número CTE: 1251|"
                                               "2/4 Número CTE: 1252|3/4 Número CTE: 0");
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("XMLs CTE enviados com sucesso!")});
    EXPECT_FALSE(QFileInfo::exists(TCTE::PastaTemporariaXML()));

    const QList<QJsonObject> mails = smtp.esperar(1);
    // The check stops the test here when no mail came, because mails[0] would then read past the
    // list.
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["to"].toArray().toVariantList(), QVariantList{"contador@escritorio.teste"});
    // "XMLs" is the attachment's name in the mail; the last argument is only the name of the saved
    // copy.
    const QString zip = salvarAnexo(mails[0], QStringLiteral("XMLs"), QStringLiteral("contabilidade"),
                                    QStringLiteral("Xml_CTE_202603.zip"));
    ASSERT_FALSE(zip.isEmpty());
    // Four rows give three XML files, since the voided number has none to add; the summary is the
    // fourth entry.
    QStringList esperadas = {
        chave("CTE", a) + QStringLiteral(".xml"), chave("CTE", b) + QStringLiteral("_cancelada.xml"),
        chave("CTE", c) + QStringLiteral(".xml"), QStringLiteral("Relatorio_CTE_202603.csv")};
    esperadas.sort();
    EXPECT_EQ(entradas(zip), esperadas);

    // The taker columns name the party that toma3 points at, or toma4's own group (in homologation the
    // sender's and the recipient's names are the environment's notice). The operation is the document's
    // natOp, written without accents.
    const QByteArray csv = QStringLiteral("Numero;Data;OPeracao;Tomador;CNPJ / CPF;Municipio;UF;"
                                          "Total dos Servicos;Status\n"
                                          "1250;07/03/2026;Servico de Transporte;CTE EMITIDO EM AMBIENTE DE "
                                          "HOMOLOGACAO - SEM VALOR FISCAL;11.222.333/0001-81;"
                                          "RIO DE JANEIRO;RJ;800,00;100\n"
                                          "1251;07/03/2026;CANCELADO;CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO "
                                          "- SEM VALOR FISCAL;529.982.247-25;RIO DE JANEIRO;RJ;"
                                          "800,00;101\n"
                                          "1252;07/03/2026;Servico de Transporte;TERCEIRO TOMADOR;"
                                          "11.444.777/0001-61;RIO DE JANEIRO;RJ;800,00;100\n"
                                          "0;01/03/2026;XML Auxente;;00.000.000/0000-00;;;0,00;0\n"
                                          ";;;;;;;;\n"
                                          ";;;;;;Total;1600,00;\n")
                               .toUtf8();
    // The total of 1600,00 is 1250 and 1252 at 800,00 each. The cancelled 1251 is listed with its
    // value but not added, and the row without XML shows 0,00.
    EXPECT_EQ(entrada(zip, QStringLiteral("Relatorio_CTE_202603.csv")).toStdString(), csv.toStdString());

    // Recorded once and reported once, also when the package goes again unattended.
    EXPECT_EQ(inteiro(QStringLiteral(
                  "SELECT COUNT(*) FROM RELATORIO_XML WHERE MODELO = 57 AND POSSUI AND ENVIADO")),
              1);
    EXPECT_EQ(relatos, QStringList{QStringLiteral("57|11222333000181|1")});
    banco.dialogos().avisos.clear();
    TCTE g;
    // Unattended, the same package goes out without the success message, which is why no warning
    // is expected this time.
    g.EnvioXMLAuto = true;
    EXPECT_EQ(g.EnviarXMLContabilidade(kMarco), 0);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    // The count includes the first mail, so 2 means that exactly one more arrived while the record
    // and the report stayed at one.
    EXPECT_EQ(smtp.esperar(2).size(), 2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")), 1);
    EXPECT_EQ(relatos.size(), 1);
}

TEST_F(PacoteCTe, PendingCTeStopsThePackageAndAnEmptyMonthIsRecordedWithoutDocuments) {
    autorizado(3);
    // A fresh draft in the same month is enough to hold back the authorised document beside it.
    const int pendente = novoCTe();
    banco.dialogos().avisos.clear();
    relogio.definirAgora(QDateTime(QDate(2026, 4, 10), QTime(9, 0)));
    TCTE e;
    // The result is the ID of the document that needs attention, where a package without obstacles
    // gives 0.
    EXPECT_EQ(e.EnviarXMLContabilidade(kMarco), pendente);
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("Existem ctes que necessitam de correção!")});
    EXPECT_FALSE(QFileInfo::exists(TCTE::ArquivoZipXML(kMarco)));
    EXPECT_TRUE(relatos.isEmpty());

    // February had nothing: unattended, no warning, the month recorded without documents.
    banco.dialogos().avisos.clear();
    // The clock goes to March so that February is the month just ended.
    relogio.definirAgora(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    TCTE f;
    f.EnvioXMLAuto = true;
    EXPECT_EQ(f.EnviarXMLContabilidade(QDateToDateTime(QDate(2026, 2, 10))), 0);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    // The closing 0 says that the month had no documents; it is reported all the same.
    EXPECT_EQ(relatos, QStringList{QStringLiteral("57|11222333000181|0")});
    // Pending events get their turn before the check, so a mail on its way would show up and the
    // empty list means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

// A stored text the CT-e component cannot read stops the summary and the package with the component's own
// error: nothing is zipped, mailed or recorded, and the working folder goes.
TEST_F(PacoteCTe, UnreadableStoredXmlStopsTheSummaryWithTheComponentsError) {
    // The first text is well-formed XML that holds no CT-e; the second breaks off inside an
    // element. Only the first has a fixed message, so the second is checked merely for having
    // failed.
    struct Caso {
        const char* xml;
        const char* erro; // nullptr: the reader's own text, whatever it is
    } casos[] = {
        {"<nada/>", "Índice da lista fora dos limites (0)"},
        {"<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\"><ide>", nullptr}};
    relogio.definirAgora(QDateTime(QDate(2026, 4, 10), QTime(9, 0)));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.xml);
        const int id = novoCTe();
        // Status, date and key are those of an ordinary authorised document of March, so the
        // unreadable XML is the only thing that can stop the summary. The text goes straight into
        // the SQL, so a case must not contain a single quote.
        sql(QStringLiteral("UPDATE CTE SET CSTAT = 100, DHEMI = '2026-03-07 10:00:00', CHAVE = "
                           "'35260311222333000181570010000000771000007779', XML = '%1' WHERE ID = %2")
                .arg(QString::fromUtf8(caso.xml))
                .arg(id));
        // Gives the message of what was thrown, or a marker when nothing was, so that a call that
        // goes through shows up as a readable difference.
        auto mensagem = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const std::exception& e) {
                return MensagemDe(e);
            }
            return QStringLiteral("(nada levantado)");
        };
        // Both ways in are tried, the summary alone and the whole package. The list is built
        // first, so both calls have run before the first message is checked.
        for (const QString& m : {mensagem([] { TCTE().GerarRelatorioCSV(kMarco); }),
                                 mensagem([] { TCTE().EnviarXMLContabilidade(kMarco); })}) {
            if (caso.erro) {
                EXPECT_EQ(m.toStdString(), caso.erro);
            }
            EXPECT_NE(m.toStdString(), "(nada levantado)");
            // The component's error must arrive bare and not behind the summary's own opening
            // words.
            EXPECT_FALSE(m.startsWith(QStringLiteral("Erro ao gerar relatório"))) << m.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(TCTE::PastaTemporariaXML()));
        EXPECT_FALSE(QFileInfo::exists(TCTE::ArquivoZipXML(kMarco)));
        // Without this the first case's row would still be there and would stop the second case
        // with the wrong error.
        sql(QStringLiteral("DELETE FROM CTE WHERE ID = %1").arg(id));
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")), 0);
    EXPECT_TRUE(relatos.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

TEST_F(PacoteCTe, TakerGetsTheDACTEAndTheXMLOfAnAuthorisedCTeOnly) {
    // The document names the sender as taker, but the row's ID_TOMADOR is the recipient; the
    // address is therefore stored on the recipient's record below.
    const int a = autorizado(0);
    const QString k = chave("CTE", a);
    struct Caso {
        const char* nome;
        const char* emailTomador; // stored in the taker's record
        QVariant resposta;        // the input box's answer (none: the box must not be asked)
        QVariantList para;
    };
    // An answer that differs from the shop's address adds a second recipient; the shop's own
    // address is not used twice; with no address stored the mail goes to the shop alone.
    const Caso casos[] = {
        {"changed",
         "cliente@exemplo.com.br",
         QStringLiteral("tomador@cliente.teste"),
         {"loja@transportes.teste", "tomador@cliente.teste"}},
        {"the shop's own",
         "loja@transportes.teste",
         QStringLiteral("loja@transportes.teste"),
         {"loja@transportes.teste"}},
        {"none stored", "", QVariant(), {"loja@transportes.teste"}},
    };
    // Files an earlier try left behind are never mailed: the stored document is written again.
    testsupport::writeFile(programa(QStringLiteral("temp_CTE/")) + k + QStringLiteral(".xml"), "<CTe/>");
    // Neither planted file could pass the checks below: the PDF has no text and the XML no
    // document.
    testsupport::writeFile(programa(QStringLiteral("temp_CTE/")) + k + QStringLiteral("-cte.pdf"), "%PDF-");
    int enviados = 0;
    for (const Caso& caso : casos) {
        sql(QStringLiteral("UPDATE CLIENTES SET EMAIL = '%1' WHERE ID = %2")
                .arg(caso.emailTomador)
                .arg(destinatario));
        banco.dialogos().avisos.clear();
        // An answer left over from an earlier case must not serve this one.
        banco.dialogos().respostasEntrada.clear();
        if (caso.resposta.isValid())
            banco.dialogos().respostasEntrada << caso.resposta;
        TCTE e;
        e.ID_CTE = a;
        e.EnviarEmailTomador();
        EXPECT_EQ(avisos(), QStringList{QStringLiteral("Email enviado com sucesso!")}) << caso.nome;
        // In the first two cases an empty list proves that the box was asked and took the answer.
        EXPECT_TRUE(banco.dialogos().respostasEntrada.isEmpty()) << caso.nome;
        // Messages from earlier rounds stay in the list, so the number waited for grows by one
        // each time and the newest is at the back.
        const QList<QJsonObject> mails = smtp.esperar(++enviados);
        ASSERT_EQ(mails.size(), enviados) << caso.nome;
        EXPECT_EQ(mails.back()["to"].toArray().toVariantList(), caso.para) << caso.nome;
    }
    const QJsonObject mail = smtp.mensagens().back();
    const QString pdf =
        salvarAnexo(mail, QStringLiteral("DACTE"), QStringLiteral("dacte"), k + QStringLiteral("-cte.pdf"));
    ASSERT_FALSE(pdf.isEmpty());
    const QString textoPdf = testerelatorio::TextoPdf(pdf);
    // The printed number is padded to nine digits in groups of three: 1250 becomes 000.001.250.
    EXPECT_TRUE(textoPdf.contains(QStringLiteral("000.001.250"))) << textoPdf.toStdString();
    // Blanks are removed first, so a key printed in groups of digits still matches the plain key.
    EXPECT_TRUE(QString(textoPdf).remove(u' ').contains(k)) << textoPdf.toStdString();
    const QString xml =
        salvarAnexo(mail, QStringLiteral("XML"), QStringLiteral("cte"), k + QStringLiteral(".xml"));
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_TRUE(testsupport::SchemaConfere(xml, testsupport::schemasDir() +
                                                    QStringLiteral("/cte/procCTe_v4.00.xsd")));
    // The signature is checked on infCte, so the XML that was mailed must still hold the signed
    // content unchanged.
    EXPECT_TRUE(testsupport::AssinaturaConfere(xml, {QStringLiteral("infCte")},
                                               QStringLiteral("http://www.portalfiscal.inf.br/cte")));

    // Cancelled afterwards: its authorised XML is still there, but the row refuses it.
    sql(QStringLiteral("UPDATE CTE SET CSTAT = 101 WHERE ID = %1").arg(a));
    banco.dialogos().avisos.clear();
    TCTE e;
    e.ID_CTE = a;
    e.EnviarEmailTomador();
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("Só é permitido o envio de CTEs autorizadas!")});
    QCoreApplication::processEvents();
    // The count is the one reached in the loop, so the refusal sent nothing.
    EXPECT_EQ(smtp.mensagens().size(), enviados);
}

// "XML ausente!" is said of a row without XML only; a stored text that holds no CT-e is named.
TEST_F(PacoteCTe, MailNamesAStoredXMLWithoutADocument) {
    // One case ends in a warning and the other in an exception. Each expects the other channel to
    // stay empty, so a message through the wrong one fails.
    const struct {
        const char* nome;
        const char* xml; // nullptr: the row holds none
        const char* aviso;
        const char* erro;
    } casos[] = {
        {"sem_xml", nullptr, "XML ausente!", ""},
        {"sem_documento", "<retConsSitCTe versao=\"4.00\"/>", nullptr, "XML do CT-e não encontrado!"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Leaving XML out of the insert makes the column null, which is a different case from a
        // text that holds no document.
        sql(c.xml ? QStringLiteral("INSERT INTO CTE (CSTAT, XML) VALUES (100, '%1')")
                        .arg(QString::fromUtf8(c.xml))
                  : QStringLiteral("INSERT INTO CTE (CSTAT) VALUES (100)"));
        banco.dialogos().avisos.clear();
        TCTE e;
        // The row was inserted by plain SQL, which gives no ID back. The newest ID is the right
        // one even though the first case's row is still there.
        e.ID_CTE = inteiro(QStringLiteral("SELECT MAX(ID) FROM CTE"));
        QString erro;
        try {
            e.EnviarEmailTomador();
        } catch (const std::exception& ex) {
            erro = MensagemDe(ex);
        }
        EXPECT_EQ(erro, QString::fromUtf8(c.erro));
        EXPECT_EQ(avisos(), c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList());
    }
}

TEST_F(PacoteCTe, ExportWritesTheDACTEAndTheXMLUnderTheKey) {
    const int a = autorizado(4, terceiro);
    QTemporaryDir pasta;
    TCTE e;
    e.ID_CTE = a;
    e.Local = pasta.path();
    e.Exportar();
    // Only the ID and the folder were given, so the key must have been filled in by Exportar from
    // the row.
    EXPECT_EQ(e.CHAVE, chave("CTE", a));
    const QString base = pasta.path() + u'/' + e.CHAVE;
    EXPECT_TRUE(testsupport::SchemaConfere(
        base + QStringLiteral(".xml"), testsupport::schemasDir() + QStringLiteral("/cte/procCTe_v4.00.xsd")));
    // The third party's name in the PDF shows that the taker was printed from toma4 and not from
    // the sender or recipient.
    EXPECT_TRUE(testerelatorio::TextoPdf(base + QStringLiteral("-cte.pdf"))
                    .contains(QStringLiteral("TERCEIRO TOMADOR")));
}

TEST_F(PacoteCTe, CorrectionLetterGoesOnceToATakerWithTheShopsOwnAddress) {
    const int a = autorizado(3);
    // The record keeps the shop's own address in capitals: it is still the shop's.
    sql(QStringLiteral("UPDATE CLIENTES SET EMAIL = 'LOJA@TRANSPORTES.TESTE' WHERE ID = %1")
            .arg(destinatario));
    TCTE e;
    e.ID_CTE = a;
    // Group, field, new value and item together say which part of the document the letter corrects
    // and what it should read.
    e.GRUPO = QStringLiteral("compl");
    e.CAMPO = QStringLiteral("xObs");
    e.VALOR = QStringLiteral("ENTREGA NO PERIODO DA MANHA");
    e.NRO_ITEM = 1;
    // The insert leaves the new letter's ID in ID_CartaCorrecao, which the status query and the
    // mail below both use, so it must come before the transmission.
    e.InserirCartaCorrecao();
    e.TransmitirCartaCorrecao();
    // A letter that was not accepted stops the test here, with the warnings as explanation, since
    // everything below needs its event XML.
    ASSERT_EQ(
        inteiro(QStringLiteral("SELECT CSTAT FROM CTE_CARTA_CORRECAO WHERE ID = %1").arg(e.ID_CartaCorrecao)),
        135)
        << avisos().join(u'\n').toStdString();
    banco.dialogos().avisos.clear();

    // A new object that knows only the letter's ID has to find the document, the taker and the XML
    // in the database.
    TCTE m;
    m.ID_CartaCorrecao = e.ID_CartaCorrecao;
    m.EnviarEmailCartaCorrecao();
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    const QList<QJsonObject> mails = smtp.esperar(1);
    ASSERT_EQ(mails.size(), 1);
    // One recipient, although the stored address is in capitals: the comparison with the shop's
    // own address ignores case, or the shop would be listed twice.
    EXPECT_EQ(mails[0]["to"].toArray().toVariantList(), QVariantList{"loja@transportes.teste"});
    // The same base name serves the PDF in the Temp folder and the saved copies of both
    // attachments.
    const QString base = QStringLiteral("110110") + chave("CTE", a) + QStringLiteral("001-procEventoCTe");
    EXPECT_TRUE(
        QFileInfo::exists(arquivos.path() + QStringLiteral("/Temp/") + base + QStringLiteral(".pdf")));
    const QString pdf =
        salvarAnexo(mails[0], QStringLiteral("PDF"), QStringLiteral("dacte"), base + QStringLiteral(".pdf"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(testerelatorio::TextoPdf(pdf).contains(QStringLiteral("ENTREGA NO PERIODO DA MANHA")));
    const QString xml =
        salvarAnexo(mails[0], QStringLiteral("XML"), QStringLiteral("events"), base + QStringLiteral(".xml"));
    EXPECT_TRUE(testsupport::SchemaConfere(xml, testsupport::schemasDir() +
                                                    QStringLiteral("/cte/procEventoCTe_v4.00.xsd")));
}

// ---------------------------------------------------------------- CT-e OS

class PacoteCTeOS : public PacoteCTe {
  protected:
    // A CT-e OS of 850,25 for the taker, authorised by the authority; the row then says `cstat`.
    int autorizadoOS(int cstat) {
        const int id = testecte::RegistroCTeOSParaEnvio(terceiro);
        TCTEOS t;
        t.Transmitir(id);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM CTEOS WHERE ID = %1").arg(id)), 100)
            << avisos().join(u'\n').toStdString();
        // Only the row is changed, so with 101 the stored XML is still that of an authorised
        // document.
        sql(QStringLiteral("UPDATE CTEOS SET CSTAT = %1 WHERE ID = %2").arg(cstat).arg(id));
        return id;
    }
};

// Three attempts, each failure naming the next one (4 after the third); nothing is mailed or recorded and
// the working folder goes all the same, so its files cannot reach another month's package.
TEST_F(PacoteCTeOS, ZipThatCannotBeWrittenLeavesNoWorkingFolderAndSendsAndRecordsNothing) {
    // One document of each kind, so that both packages have something to zip and get as far as the
    // archive.
    autorizado(3);
    autorizadoOS(100);
    relogio.definirAgora(QDateTime(QDate(2026, 4, 10), QTime(9, 0)));
    // The two classes name their sending methods differently, so each case carries its own call
    // and the loop can treat both alike.
    struct Familia {
        QString zip, temp, aviso;
        std::function<int()> enviar;
    } familias[] = {{TCTE::ArquivoZipXML(kMarco), TCTE::PastaTemporariaXML(),
                     QStringLiteral("Não foi possível compactar os XMLs dos CTEs!"),
                     [] { return TCTE().EnviarXMLContabilidade(kMarco); }},
                    {TCTEOS::ArquivoZipXML(kMarco), TCTEOS::PastaTemporariaXML(),
                     QStringLiteral("Não foi possível compactar os XMLs dos CTEOSs!"),
                     [] { return TCTEOS().EnviarXMLsContabilidade(kMarco); }}};
    for (const Familia& f : familias) {
        SCOPED_TRACE(f.zip.toStdString());
        // Cleared for each family, because exactly one warning is expected from each.
        banco.dialogos().avisos.clear();
        // A folder where the archive should be: it cannot be written.
        ASSERT_TRUE(QDir().mkpath(f.zip));
        QStringList tentativas;
        TKdBase base;
        Base = &base;
        // Other progress texts pass through the same callback; only the attempts are kept.
        base.OnProgressoTexto = [&](int, int, const QString& t) {
            if (t.startsWith(QStringLiteral("Tentativa: ")))
                tentativas << t;
        };
        // The result is 0 here too: it says that no document is pending, not that the package was
        // sent. The failure shows only in the warning.
        EXPECT_EQ(f.enviar(), 0);
        Base = nullptr;
        EXPECT_EQ(tentativas, QStringList({QStringLiteral("Tentativa: 2"), QStringLiteral("Tentativa: 3"),
                                           QStringLiteral("Tentativa: 4")}));
        // The size is checked first, because the next line reads the first warning.
        ASSERT_EQ(avisos().size(), 1);
        EXPECT_TRUE(avisos()[0].startsWith(f.aviso)) << avisos()[0].toStdString();
        EXPECT_FALSE(QDir(f.temp).exists());
    }
    // Checked after the loop, so it covers both families at once.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")), 0);
    EXPECT_TRUE(relatos.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

TEST_F(PacoteCTeOS, PackageLeavesTheCancelledXMLOutButListsIt) {
    const int a = autorizadoOS(100);
    // This one is number 301. For a CT-e a cancelled document goes into the zip with its own
    // ending; for a CT-e OS it appears in the summary only.
    autorizadoOS(101);
    relogio.definirAgora(QDateTime(QDate(2026, 4, 10), QTime(9, 0)));
    banco.dialogos().avisos.clear();
    TCTEOS e;
    EXPECT_EQ(e.EnviarXMLsContabilidade(kMarco), 0);
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("XMLs CTEOS enviados com sucesso!")});
    const QList<QJsonObject> mails = smtp.esperar(1);
    ASSERT_EQ(mails.size(), 1);
    const QString zip = salvarAnexo(mails[0], QStringLiteral("XMLs"), QStringLiteral("contabilidade"),
                                    QStringLiteral("Xml_CTEOS_202603.zip"));
    QStringList esperadas = {chave("CTEOS", a) + QStringLiteral(".xml"),
                             QStringLiteral("Relatorio_CTEOS_202603.csv")};
    esperadas.sort();
    EXPECT_EQ(entradas(zip), esperadas);
    const QByteArray csv =
        QStringLiteral(
            "Numero;Data;OPeracao;Tomador;CNPJ / CPF;Municipio;UF;"
            "Total dos Servicos;Status\n"
            "300;07/03/2026;Servico de Transporte;TERCEIRO TOMADOR;11.444.777/0001-61;RIO DE JANEIRO;RJ;"
            "850,25;100\n"
            "301;07/03/2026;CANCELADO;TERCEIRO TOMADOR;11.444.777/0001-61;"
            "RIO DE JANEIRO;RJ;850,25;101\n"
            ";;;;;;;;\n"
            ";;;;;;Total;850,25;\n")
            .arg(texto(QStringLiteral("SELECT NATOP FROM CTEOS WHERE ID = %1").arg(a)))
            .toUtf8();
    // The total is that of 300 alone, 850,25; the cancelled 301 is listed with the same value but
    // not added.
    EXPECT_EQ(entrada(zip, QStringLiteral("Relatorio_CTEOS_202603.csv")).toStdString(), csv.toStdString());
    // The model in the report is 67 here, where the CT-e package reports 57.
    EXPECT_EQ(relatos, QStringList{QStringLiteral("67|11222333000181|1")});

    // Asked alone, the summary makes its folder and writes the same bytes.
    TCTEOS r;
    r.GerarRelatorioCSV(kMarco);
    EXPECT_EQ(testsupport::readFile(TCTEOS::ArquivoRelatorioXML(kMarco)).toStdString(), csv.toStdString());
}

TEST_F(PacoteCTeOS, TakerGetsTheDACTEAndTheXML) {
    const int a = autorizadoOS(100);
    const QString k = chave("CTEOS", a);
    const QString xmlGravado =
        testsupport::artifactsDir(QStringLiteral("cteos")) + u'/' + k + QStringLiteral("-proc.xml");
    // The XML is read as bytes, so no text conversion can change it before the schema check.
    testsupport::writeFile(xmlGravado, valorComo(QStringLiteral("SELECT XML FROM CTEOS WHERE ID = %1").arg(a),
                                                 [](const TField& f) { return f.AsBytes(); }));
    ASSERT_TRUE(testsupport::SchemaConfere(xmlGravado, testsupport::schemasDir() +
                                                           QStringLiteral("/cte/procCTeOS_v4.00.xsd")));
    // The taker's record holds an address, so the box is shown, and the answer given here replaces
    // that address for this mail.
    banco.dialogos().respostasEntrada << QStringLiteral("tomador@exemplo.com.br");
    TCTEOS e;
    e.ID_CTEOS = a;
    e.EnviarEmailTomador();
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("Email enviado com sucesso!")});
    const QList<QJsonObject> mails = smtp.esperar(1);
    ASSERT_EQ(mails.size(), 1);
    // The shop comes first and the answer second; the comparison also fixes this order.
    EXPECT_EQ(mails[0]["to"].toArray().toVariantList(),
              (QVariantList{"loja@transportes.teste", "tomador@exemplo.com.br"}));
    const QString pdf = salvarAnexo(mails[0], QStringLiteral("DACTE"), QStringLiteral("dacte"),
                                    k + QStringLiteral("-cteos.pdf"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(testerelatorio::TextoPdf(pdf).contains(QStringLiteral("FRETAMENTO EVENTUAL")));
    const QString xml =
        salvarAnexo(mails[0], QStringLiteral("XML"), QStringLiteral("cteos"), k + QStringLiteral(".xml"));
    EXPECT_TRUE(testsupport::SchemaConfere(xml, testsupport::schemasDir() +
                                                    QStringLiteral("/cte/procCTeOS_v4.00.xsd")));
}

TEST_F(PacoteCTeOS, CorrectionLetterGoesToTheShopAndTheTaker) {
    const int a = autorizadoOS(100);
    TCTEOS e;
    e.ID_CTEOS = a;
    e.GRUPO = QStringLiteral("compl");
    e.CAMPO = QStringLiteral("xObs");
    e.VALOR = QStringLiteral("SAIDA AS 6 HORAS");
    e.NRO_ITEM = 1;
    e.InserirCartaCorrecao();
    e.TransmitirCartaCorrecao();
    banco.dialogos().avisos.clear();
    TCTEOS m;
    m.ID_CartaCorrecao = e.ID_CartaCorrecao;
    m.EnviarEmailCartaCorrecao();
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    const QList<QJsonObject> mails = smtp.esperar(1);
    ASSERT_EQ(mails.size(), 1);
    // No answer was queued: the letter goes to the address stored for the taker, in the capitals
    // in which it is kept. Comparing the list as JSON text fixes the order as well.
    EXPECT_EQ(QJsonDocument(mails[0]["to"].toArray()).toJson(QJsonDocument::Compact).toStdString(),
              R"(["loja@transportes.teste","CLIENTE@EXEMPLO.COM.BR"])");
    const QString base = QStringLiteral("110110") + chave("CTEOS", a) + QStringLiteral("001-procEventoCTe");
    const QString pdf =
        salvarAnexo(mails[0], QStringLiteral("PDF"), QStringLiteral("dacte"), base + QStringLiteral(".pdf"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(testerelatorio::TextoPdf(pdf).contains(QStringLiteral("SAIDA AS 6 HORAS")));
    const QString xml =
        salvarAnexo(mails[0], QStringLiteral("XML"), QStringLiteral("events"), base + QStringLiteral(".xml"));
    EXPECT_TRUE(testsupport::SchemaConfere(xml, testsupport::schemasDir() +
                                                    QStringLiteral("/cte/procEventoCTe_v4.00.xsd")));
}

// A document the authority authorised late (its protocol's 150, the row's 100) is an authorised one: the
// CT-e OS and the CT-e each reach the taker with the XML whose protocol says 150.
TEST_F(PacoteCTeOS, AuthorisedLateIsMailedToTheTaker) {
    // Both documents are authorised while this list is built, the CT-e OS first, so the loop only
    // changes and mails them.
    const struct {
        const char* tabela;
        int id;
    } casos[] = {{"CTEOS", autorizadoOS(100)}, {"CTE", autorizado(4, terceiro)}};
    int enviados = 0;
    for (const auto& caso : casos) {
        const QString tabela = QString::fromLatin1(caso.tabela);
        SCOPED_TRACE(caso.tabela);
        // The protocol as a late authorisation carries it (the signature covers the document, not it).
        sql(QStringLiteral(
                "UPDATE %1 SET XML = REPLACE(XML, '<cStat>100</cStat>', '<cStat>150</cStat>') WHERE "
                "ID = %2")
                .arg(tabela)
                .arg(caso.id));
        // REPLACE changes nothing when it does not find the text, so the test makes sure that the
        // 150 is really there before it mails anything.
        ASSERT_TRUE(valorComo(QStringLiteral("SELECT XML FROM %1 WHERE ID = %2").arg(tabela).arg(caso.id),
                              [](const TField& f) { return f.AsBytes(); })
                        .contains("<cStat>150</cStat>"));
        banco.dialogos().avisos.clear();
        // The assignment replaces the whole list, so each document has exactly one answer waiting.
        banco.dialogos().respostasEntrada = {QStringLiteral("tomador@exemplo.com.br")};
        // The two classes keep the document's ID in fields of different names, so the calls cannot
        // share one body.
        if (tabela == u"CTEOS") {
            TCTEOS e;
            e.ID_CTEOS = caso.id;
            e.EnviarEmailTomador();
        } else {
            TCTE e;
            e.ID_CTE = caso.id;
            e.EnviarEmailTomador();
        }
        EXPECT_EQ(avisos(), QStringList{QStringLiteral("Email enviado com sucesso!")});
        const QList<QJsonObject> mails = smtp.esperar(++enviados);
        ASSERT_EQ(mails.size(), enviados);
        // The ending -150 keeps this copy from overwriting a file that another test saved under
        // the plain key.
        const QString xml = salvarAnexo(mails.back(), QStringLiteral("XML"), QStringLiteral("cte"),
                                        chave(tabela, caso.id) + QStringLiteral("-150.xml"));
        ASSERT_FALSE(xml.isEmpty());
        EXPECT_TRUE(testsupport::readFile(xml).contains("<cStat>150</cStat>"));
    }
}

} // namespace
