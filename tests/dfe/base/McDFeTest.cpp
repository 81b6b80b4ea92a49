// The component base: the error rule through the log hook, saving XML files, mailing through the
// linked mail component, and the schema-version scan of the schema folder.
#include "dfe/base/McDFe.h"
#include "platform/core/Texto.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// LancarErro first offers the error to the log handler and raises it only if the handler does not
// mark it as handled. Callers must therefore be ready for it to return normally.
TEST(McDFe, LancarErroPassaPeloLog) {
    TMcDFe dfe;
    QStringList linhas;
    // Captured by reference, so one handler can decline the first two errors and accept the third.
    bool marcar = false;
    dfe.OnGerarLog = [&](const QString& linha, bool& tratado) {
        linhas << linha;
        tratado = marcar;
    };
    try {
        dfe.LancarErro(QStringLiteral("Falhou"));
        FAIL() << "no exception";
    } catch (const EMcDFeException& e) {
        // The exception carries the bare message. The "ERRO: " prefix belongs to the logged line.
        EXPECT_EQ(e.Message(), QStringLiteral("Falhou"));
    }
    const std::runtime_error causa("disco cheio");
    // With a message and a cause, the two are joined by a line break. With an empty message, as in
    // the third call, the cause stands alone with no break before it.
    EXPECT_THROW(dfe.LancarErro(QStringLiteral("Erro ao salvar."), &causa), EMcDFeException);
    marcar = true;
    EXPECT_NO_THROW(dfe.LancarErro(QString(), &causa));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("ERRO: Falhou"),
                                   QStringLiteral("ERRO: Erro ao salvar.\r\ndisco cheio"),
                                   QStringLiteral("ERRO: disco cheio")}));

    // Without a handler nothing is logged and the error is raised; an empty line calls no handler.
    TMcDFe semLog;
    EXPECT_THROW(semLog.LancarErro(QStringLiteral("x")), EMcDFeException);
    // Starts as true to show that the call resets it to false even when it does not reach the
    // handler.
    bool tratado = true;
    int chamadas = 0;
    dfe.OnGerarLog = [&](const QString&, bool&) { ++chamadas; };
    dfe.ChamarOnGerarLog(QString(), tratado);
    EXPECT_FALSE(tratado);
    EXPECT_EQ(chamadas, 0);
}

// Covers where the file goes and which bytes end up in it. A folder in the file name wins over the
// folder argument, which wins over PathSalvar, and missing folders are made on the way.
TEST(McDFe, SalvarArquivoXml) {
    TempDir raiz;
    TMcDFe dfe;
    dfe.Configuracoes().Arquivos().SetPathSalvar(raiz.file(QStringLiteral("docs")));
    // The <-><-> marks before the signature are expected to be gone from the saved file, even in
    // the mode that otherwise keeps the content.
    const QByteArray assinado =
        QByteArrayLiteral("<NFe><infNFe Id=\"a\">\xc3\xa7</infNFe><-><-><Signature/></NFe>");

    struct Caso {
        const char* nome;
        QString arquivo;
        QString pasta;
        QByteArray xml;
        // Passed as the last argument of the save. The rows with true show that the declaration
        // and the encoding are still brought to UTF-8 in that mode.
        bool manter;
        QString caminho;
        QByteArray esperado;
    };
    // The declaration expected in front of content that has none or names another encoding. A
    // document already declared as utf-8 keeps its own spelling. In the Latin-1 row the byte e9
    // becomes c3 a9, and the line break after the old declaration is dropped.
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const Caso casos[] = {
        {"pasta_do_nome", raiz.file(QStringLiteral("a/b/n1.xml")), raiz.file(QStringLiteral("ignorada")),
         "<a/>", false, raiz.file(QStringLiteral("a/b/n1.xml")), decl + "<a/>"},
        {"pasta_argumento", QStringLiteral("n2.xml"), raiz.file(QStringLiteral("arg")), "<a/>", false,
         raiz.file(QStringLiteral("arg/n2.xml")), decl + "<a/>"},
        {"path_salvar", QStringLiteral("n3.xml"), QString(), "<a/>", false,
         raiz.file(QStringLiteral("docs/n3.xml")), decl + "<a/>"},
        {"ja_utf8", QStringLiteral("n4.xml"), QString(),
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xc3\xa9</a>", false,
         raiz.file(QStringLiteral("docs/n4.xml")),
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xc3\xa9</a>"},
        {"latin1_convertido", QStringLiteral("n5.xml"), QString(),
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>\xe9</a>", false,
         raiz.file(QStringLiteral("docs/n5.xml")), decl + "<a>\xc3\xa9</a>"},
        {"manter_conteudo", QStringLiteral("n6.xml"), QString(), assinado, true,
         raiz.file(QStringLiteral("docs/n6.xml")),
         decl + QByteArrayLiteral("<NFe><infNFe Id=\"a\">\xc3\xa7</infNFe><Signature/></NFe>")},
        // Content kept over a declaration of its own that names no UTF-8: one declaration, always.
        {"manter_declaracao_sem_codificacao", QStringLiteral("n7.xml"), QString(),
         "<?xml version=\"1.0\"?><a>\xc3\xa7</a>", true, raiz.file(QStringLiteral("docs/n7.xml")),
         decl + "<a>\xc3\xa7</a>"},
        {"manter_declaracao_latin1", QStringLiteral("n8.xml"), QString(),
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe7</a>", true,
         raiz.file(QStringLiteral("docs/n8.xml")), decl + "<a>\xc3\xa7</a>"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_TRUE(dfe.SalvarArquivoXml(k.arquivo, k.xml, k.pasta, k.manter));
        // Compares bytes, so a second declaration, a byte order mark or an added line break would
        // fail here.
        EXPECT_EQ(readFile(k.caminho), k.esperado);
    }
    // The folder argument of the first row lost to the path in the name, and it must not even have
    // been created.
    EXPECT_FALSE(QFile::exists(raiz.file(QStringLiteral("ignorada"))));

    // Errors: raised, or false when a log handler takes them.
    EXPECT_THROW(dfe.SalvarArquivoXml(QString(), "<a/>"), EMcDFeException);
    // A name ending in ".." points to a folder, so there is no file name to write to.
    EXPECT_THROW(dfe.SalvarArquivoXml(raiz.file(QStringLiteral("..")), "<a/>"), EMcDFeException);
    // A plain file placed where the first failure case below needs a folder.
    writeFile(raiz.file(QStringLiteral("arquivo")), "x");
    QString log;
    dfe.OnGerarLog = [&](const QString& l, bool& tratado) {
        log = l;
        tratado = true;
    };
    EXPECT_FALSE(dfe.SalvarArquivoXml(QString(), "<a/>"));
    // The missing name is reported by itself, without the "Erro ao salvar." line that opens the
    // failures of the writing step.
    EXPECT_EQ(log, QStringLiteral("ERRO: Nome de arquivo não informado"));
    // A folder that cannot be made (a file is in the way), a file name that is a folder: the save's own
    // failures, in Portuguese after "Erro ao salvar.".
    writeFile(raiz.file(QStringLiteral("docs/pasta/x")), "x");
    // The first case fails while making the folder, and its message shows the path with a closing
    // slash. The second has no folder argument, so "pasta" is looked up under PathSalvar, where a
    // folder of that name already exists.
    const struct {
        QString arquivo, pasta, esperado;
    } falhas[] = {
        {QStringLiteral("n.xml"), raiz.file(QStringLiteral("arquivo/sub")),
         QStringLiteral("ERRO: Erro ao salvar.\r\nNão foi possível criar a pasta \"") +
             raiz.file(QStringLiteral("arquivo/sub/")) + u'"'},
        {QStringLiteral("pasta"), QString(),
         QStringLiteral("ERRO: Erro ao salvar.\r\nNão foi possível gravar o arquivo \"") +
             raiz.file(QStringLiteral("docs/pasta")) + u'"'},
    };
    for (const auto& f : falhas) {
        EXPECT_FALSE(dfe.SalvarArquivoXml(f.arquivo, "<a/>", f.pasta));
        EXPECT_EQ(log, f.esperado);
    }
}

// Stands in for the mail component: it sends nothing and notes each call as one line of text, so a
// single list comparison checks the arguments and the order together.
class MailFalso : public TMcDFeMail {
  public:
    QStringList chamadas;
    void Clear() override { chamadas << "Clear"; }
    void AddAddress(const QString& e, const QString&) override { chamadas << "AddAddress " + e; }
    void SetSubject(const QString& s) override { chamadas << "Subject " + s; }
    void SetBody(const QString& b) override { chamadas << "Body " + b; }
    void SetAltBody(const QString& b) override { chamadas << "AltBody " + b; }
    void ClearAttachments() override { chamadas << "ClearAttachments"; }
    // Reads the stream during the call, so the record shows the content the component could get at
    // that moment.
    void AddAttachment(QIODevice* s, const QString& n) override {
        chamadas << "Stream " + n + ' ' + QString::fromUtf8(s->readAll());
    }
    void AddAttachment(const QString& a) override { chamadas << "Anexo " + a; }
    void AddCC(const QString& e) override { chamadas << "CC " + e; }
    void AddBCC(const QString& e) override { chamadas << "BCC " + e; }
    void AddReplyTo(const QString& e) override { chamadas << "ReplyTo " + e; }
    void Send() override { chamadas << "Send"; }
};

// Checks the full sequence a message goes through, from clearing the previous one to sending, and
// what happens when no mail component is linked.
TEST(McDFe, EnviarEmailNaOrdem) {
    TMcDFe dfe;
    EXPECT_THROW(dfe.EnviarEmail(QStringLiteral("a@b"), QStringLiteral("x")), EMcDFeException);
    auto mail = std::make_unique<MailFalso>();
    // The link is a plain pointer and the test keeps ownership, which is what lets it free the
    // component later on.
    dfe.SetMAIL(mail.get());
    QByteArray dados("<nfe/>");
    QBuffer stream(&dados);
    // The caller opens the stream. The recorder reads from it as it comes and does not open it.
    stream.open(QIODevice::ReadOnly);
    // The body lines are joined with a line break, and the alternative body is the same text
    // without its tags: "<b>Nota</b>" becomes "Nota".
    const QStringList corpo{QStringLiteral("<b>Nota</b>"), QStringLiteral("anexa")};
    const QStringList cc{QStringLiteral("c@d")}, anexos{QStringLiteral("/tmp/danfe.pdf")},
        resp{QStringLiteral("r@s")}, cco{QStringLiteral("o@p")};
    // The calls do not follow the order of the arguments. Both kinds of attachment, the stream
    // first, come before the copy addresses although cc is passed ahead of them, and Send has to
    // be last.
    dfe.EnviarEmail(QStringLiteral("a@b"), QStringLiteral("NF-e"), &corpo, &cc, &anexos, &stream,
                    QStringLiteral("nota.xml"), &resp, &cco);
    EXPECT_EQ(mail->chamadas,
              (QStringList{"Clear", "AddAddress a@b", "Subject NF-e", "Body <b>Nota</b>\r\nanexa",
                           "AltBody Nota\r\nanexa", "ClearAttachments", "Stream nota.xml <nfe/>",
                           "Anexo /tmp/danfe.pdf", "CC c@d", "BCC o@p", "ReplyTo r@s", "Send"}));
    // Freeing the mail component clears the link.
    mail.reset();
    // A pointer left in place here would make the next EnviarEmail call into freed memory. With
    // the link cleared, the call raises an error instead.
    EXPECT_EQ(dfe.MAIL(), nullptr);
    try {
        dfe.EnviarEmail(QStringLiteral("a@b"), QStringLiteral("x"));
        FAIL();
    } catch (const EMcDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Componente REZiVadu não associado"));
    }
}

// Goes from reading a version out of a file name, through the conversions between number and text,
// to choosing a file in the schema folder.
TEST(McDFe, VersoesDeSchema) {
    TMcDFe dfe;
    EXPECT_EQ(dfe.VersaoDoNomeArquivoSchema(QStringLiteral("consStatServ_v4.00.xsd")),
              QStringLiteral("4.00"));
    EXPECT_EQ(dfe.VersaoDoNomeArquivoSchema(QStringLiteral("consStatServ.xsd")), QString());
    // Reading stops at the first character that cannot belong to the number, so "1.10a" gives
    // 1.10.
    EXPECT_EQ(dfe.VersaoDoNomeArquivoSchema(QStringLiteral("x_v1.10a")), QStringLiteral("1.10"));
    EXPECT_EQ(dfe.VersaoParaTexto(4), QStringLiteral("4.00"));
    EXPECT_EQ(dfe.VersaoParaTexto(3.1), QStringLiteral("3.10"));
    // Zero stands for no version and becomes an empty text. In the other direction, a text that is
    // no number becomes zero.
    EXPECT_EQ(dfe.VersaoParaTexto(0), QString());
    EXPECT_DOUBLE_EQ(dfe.TextoParaVersao(QStringLiteral("3,10")), 3.1);
    EXPECT_DOUBLE_EQ(dfe.TextoParaVersao(QStringLiteral("4.00")), 4.0);
    EXPECT_DOUBLE_EQ(dfe.TextoParaVersao(QStringLiteral("x")), 0.0);

    // The folder holds three versions of one schema out of order, a schema without a version,
    // another schema with a higher version, and a file that is no schema.
    TempDir pasta;
    for (const char* f : {"consStatServ_v3.10.xsd", "consStatServ_v4.00.xsd", "consStatServ_v2.00.xsd",
                          "leiaute.xsd", "outro_v9.00.xsd", "nota.txt"})
        writeFile(pasta.file(QString::fromLatin1(f)), "<xs:schema/>");
    dfe.Configuracoes().Arquivos().SetPathSchemas(pasta.path());
    struct Caso {
        const char* schema;
        double pedida;
        double achada;
        const char* arquivo;
    };
    // The highest version not above the requested one is chosen. Asking for 3.5 among 2.00, 3.10
    // and 4.00 gives 3.10, and asking for 9.0 gives 4.00 because outro_v9.00 is another schema.
    // Asking for 1.0 finds nothing, as the lowest is 2.00. A request of 0 matches a name without a
    // version, in upper or lower case.
    const Caso casos[] = {
        {"consStatServ", 4.0, 4.0, "consStatServ_v4.00.xsd"},
        {"consStatServ", 3.5, 3.1, "consStatServ_v3.10.xsd"},
        {"consStatServ", 9.0, 4.0, "consStatServ_v4.00.xsd"},
        {"consStatServ", 1.0, 0, ""},
        {"consStatServ", 0, 0, ""},
        {"leiaute", 0, 0, "leiaute.xsd"},
        {"LEIAUTE", 0, 0, "leiaute.xsd"},
        {"ausente", 4.0, 0, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.schema) + " " + std::to_string(k.pedida));
        // Serves as both input and output: it carries the requested version in and the found one
        // out, so each row needs its own copy.
        double v = k.pedida;
        // A marker value, so the rows that find nothing prove that the name is emptied and not
        // just left alone.
        QString arquivo = QStringLiteral("antes");
        dfe.VersaoSchemaNaPasta(QString::fromLatin1(k.schema), v, arquivo);
        EXPECT_DOUBLE_EQ(v, k.achada);
        EXPECT_EQ(arquivo, *k.arquivo ? pasta.path() + '/' + k.arquivo : QString());
    }
    // An empty name touches nothing.
    double v = 4;
    QString arquivo = QStringLiteral("antes");
    dfe.VersaoSchemaNaPasta(QString(), v, arquivo);
    EXPECT_EQ(arquivo, QStringLiteral("antes"));

    // The list is kept until PathSchemas changes; an empty folder raises.
    writeFile(pasta.file(QStringLiteral("consStatServ_v3.50.xsd")), "<xs:schema/>");
    // The new 3.50 file would now be the best match for this request. Getting 3.1 means that the
    // folder was not read again.
    v = 3.5;
    dfe.VersaoSchemaNaPasta(QStringLiteral("consStatServ"), v, arquivo);
    EXPECT_DOUBLE_EQ(v, 3.1) << "the cached list was read again";
    TempDir vazia;
    // Changing the path discards the kept list, so the next search has to read the new folder and
    // finds it empty.
    dfe.Configuracoes().Arquivos().SetPathSchemas(vazia.path());
    try {
        dfe.VersaoSchemaNaPasta(QStringLiteral("consStatServ"), v, arquivo);
        FAIL();
    } catch (const EMcDFeException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n") + vazia.path() + '/');
    }
    dfe.Configuracoes().Arquivos().SetPathSchemas(pasta.path());
    // The earlier search lowered this to 3.1, so the request has to be set again before the folder
    // with the new file is searched.
    v = 3.5;
    dfe.VersaoSchemaNaPasta(QStringLiteral("consStatServ"), v, arquivo);
    EXPECT_DOUBLE_EQ(v, 3.5) << "a changed folder is scanned again";
}

// The facade starts from the configuration's values and the signing hook goes straight to it.
TEST(McDFe, ConfiguracaoEFachada) {
    TMcDFe dfe;
    // Compares addresses: the group must point back to the very configuration that holds it, not
    // to a copy.
    EXPECT_EQ(&dfe.Configuracoes().Certificados().Configuracoes(), &dfe.Configuracoes());
    EXPECT_EQ(dfe.Configuracoes().Owner(), &dfe);
    // No setter has been called yet, so these values can only have come from the start-up of the
    // component.
    EXPECT_EQ(dfe.SSL().TimeOut(), 5000);
    EXPECT_EQ(dfe.SSL().SSLType(), TSSLType::LT_TLSv1_2);
    int chamadas = 0;
    dfe.SetOnAntesDeAssinar([&](QByteArray&, const QString&, const QString&, const QString&, const QString&,
                                const QString&) { ++chamadas; });
    // Asserted because calling an empty std::function throws, which would end the test with a less
    // clear message.
    ASSERT_TRUE(bool(dfe.SSL().AntesDeAssinar));
    QByteArray x;
    // Calls the hook through the component's getter, while the line above looked at the facade's
    // side. One handler set once must be visible from both.
    dfe.OnAntesDeAssinar()(x, {}, {}, {}, {}, {});
    EXPECT_EQ(chamadas, 1);
}

} // namespace
