// Mail through a real SMTP server on loopback (aiosmtpd, STARTTLS required); what arrives is read back
// with Python's email package.
#include "app/mail/KdMail.h"
#include "app/base/KdBase.h"
#include "platform/core/Dialogos.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/support/Portas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace testsupport;

namespace {

const char* const kRodape = "Esse email foi gerado pelo sistema, favor não responder ou enviar algo por ele.";

class Correio : public ::testing::Test {
  protected:
    void SetUp() override {
        KdCrypt::esquecerChave();
        ASSERT_TRUE(servidor.pronto());
        instalar(servidor.senha());
    }
    void TearDown() override { KdCrypt::esquecerChave(); }
    void instalar(const QString& senha) {
        escreverInstalacao({{"EMAIL HOST", "127.0.0.1"},
                            {"EMAIL PORTA", QString::number(servidor.porta())},
                            {"EMAIL USUARIO", servidor.usuario()},
                            {"EMAIL SENHA", Encripta(senha)},
                            {"EMAIL", "nfe@kendaro.teste"},
                            {"EMAIL TEMPO LIMITE", "10000"},
                            {"ArquivoCA", caPem()}});
    }
    static void preencher(TKdMail& m, TTipoEmail tipo) {
        m.TipoEmail = tipo;
        m.RazaoEmissor = QStringLiteral("LOJA X");
        m.EmailEmissor = QStringLiteral("loja@x.teste");
        m.SetAddDestinatarios(QStringLiteral("cliente@teste.com"));
    }

    TempDir pasta;
    DirGuard guarda{pasta.path()};
    DialogosFalsos dialogos;
    ServidorSmtpTeste servidor;
};

TEST(KdMailTextos, EachKindHasItsSubjectAndBodyWithTheFooter) {
    struct Caso {
        TTipoEmail tipo;
        const char* assunto;
        const char* corpo;
    };
    const Caso casos[] = {
        {TTipoEmail::tpNF, "Nota fiscal da empresa ", "Segue em anexo a nota fiscal emitida."},
        {TTipoEmail::tpCTE, "CTE da empresa ", "Segue em anexo o CTE emitido."},
        {TTipoEmail::tpMDF, "MDF da empresa ", "Segue em anexo a MDF emitida."},
        {TTipoEmail::tpXML_NFe, "NFes da empresa ",
         "Segue em anexo os XMLs das NFes modelo 55 apurados no período."},
        {TTipoEmail::tpXML_NFC, "NFCs da empresa ",
         "Segue em anexo os XMLs das NFCs modelo 65 apurados no período."},
        {TTipoEmail::tpXML_CTE, "CTEs da empresa ",
         "Segue em anexo os XMLs das CTEs modelo 57 apurados no período."},
        {TTipoEmail::tpCartaCorrecao, "Carta de correção da empresa ",
         "Segue em anexo a carta de correção emitida."},
        {TTipoEmail::tpXML_CTEOS, "CTEOSs da empresa ", "Segue em anexo o CTEOS emitido."},
        {TTipoEmail::tpCTEOS, "CTEOS da empresa ", "Segue em anexo o CTEOS emitido."},
    };
    for (const Caso& c : casos) {
        TKdMail m;
        m.TipoEmail = c.tipo;
        m.RazaoEmissor = QStringLiteral("LOJA X");
        EXPECT_EQ(m.Assunto(), QString::fromUtf8(c.assunto) + "LOJA X");
        EXPECT_EQ(m.Corpo(), QString::fromUtf8(c.corpo) + "\n" + QString::fromUtf8(kRodape));
    }
    TKdMail outros;
    outros.TipoEmail = TTipoEmail::tpOutros;
    outros.SetTitulo("  Falha  ");
    outros.SetMensagem("\n texto \n");
    EXPECT_EQ(outros.Assunto(), "Falha");
    EXPECT_EQ(outros.Corpo(), "texto\n" + QString::fromUtf8(kRodape));
}

TEST_F(Correio, DeliversOverStartTlsWithSenderNameReplyToAndNamedAttachments) {
    const QString pastaNotas = pasta.file(QStringLiteral("Notas de março"));
    QDir().mkpath(pastaNotas);
    writeFile(pastaNotas + "/nota ção.xml", "<nfeProc>ção</nfeProc>");
    writeFile(pasta.file("danfe.pdf"), QByteArray("%PDF-1.4\n") + QByteArray(5000, '\x01'));
    TKdMail m;
    preencher(m, TTipoEmail::tpXML_NFe);
    m.SetAddDestinatarios(QStringLiteral("contador@teste.com"));
    m.SetAddAnexos(pastaNotas + "/nota ção.xml|XML de março");
    m.SetAddAnexos(pasta.file("danfe.pdf") + "|PDF");
    ASSERT_TRUE(m.Enviar()) << dialogos.avisos.join("; ").toStdString();

    const QList<QJsonObject> recebidas = servidor.esperar(1);
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject e = recebidas.first();
    EXPECT_TRUE(e["tls"].toBool());
    EXPECT_TRUE(e["auth"].toBool());
    EXPECT_EQ(servidor.autenticacoes(), "tls=1\n");
    EXPECT_EQ(e["mail_from"].toString(), "nfe@kendaro.teste");
    EXPECT_EQ(e["rcpt_tos"].toArray().toVariantList(),
              QVariantList({"cliente@teste.com", "contador@teste.com"}));
    EXPECT_EQ(e["subject"].toString(), "NFes da empresa LOJA X");
    EXPECT_EQ(e["from_nome"].toString(), "LOJA X");
    EXPECT_EQ(e["from_endereco"].toString(), "nfe@kendaro.teste");
    EXPECT_EQ(e["reply_to"].toString(), "loja@x.teste");
    EXPECT_EQ(e["to"].toArray().toVariantList(), QVariantList({"cliente@teste.com", "contador@teste.com"}));
    EXPECT_TRUE(e["x_priority"].toString().startsWith("1"));
    EXPECT_EQ(e["corpo"].toString().replace("\r\n", "\n").trimmed(),
              "Segue em anexo os XMLs das NFes modelo 55 apurados no período.\n" +
                  QString::fromUtf8(kRodape));
    const QJsonArray anexos = e["anexos"].toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0].toObject()["nome"].toString(), "XML de março");
    EXPECT_EQ(anexos[0].toObject()["conteudo"].toString().toLatin1(),
              QString("<nfeProc>ção</nfeProc>").toUtf8());
    EXPECT_EQ(anexos[1].toObject()["nome"].toString(), "PDF");
    EXPECT_EQ(anexos[1].toObject()["tamanho"].toInt(), 5009);
    EXPECT_TRUE(dialogos.avisos.isEmpty());

    // Reset after the send: empty, of the free kind, so a second send stops at the title.
    EXPECT_EQ(m.TipoEmail, TTipoEmail::tpOutros);
    EXPECT_TRUE(m.RazaoEmissor.isEmpty() && m.EmailEmissor.isEmpty() && m.Destinatarios().isEmpty() &&
                m.Anexos().isEmpty());
    EXPECT_FALSE(m.Enviar());
    EXPECT_EQ(dialogos.avisos, QStringList{"Escolha outro tipo de email ou informe o Título!"});
}

TEST_F(Correio, FailedChecksWarnSendNothingAndKeepTheObject) {
    struct Caso {
        std::function<void(TKdMail&)> ajuste;
        const char* aviso;
    };
    const Caso casos[] = {
        {[](TKdMail& m) {
             m.TipoEmail = TTipoEmail::tpOutros;
             m.SetTitulo("   ");
             m.SetMensagem("x");
         },
         "Escolha outro tipo de email ou informe o Título!"},
        {[](TKdMail& m) {
             m.TipoEmail = TTipoEmail::tpOutros;
             m.SetTitulo("T");
             m.SetMensagem(" \r\n");
         },
         "Escolha outro tipo de email ou informe a mensagem!"},
        {[](TKdMail& m) { m.RazaoEmissor.clear(); }, "Preencha a propriedade RazaoEmissor!"},
        {[](TKdMail& m) { m.EmailEmissor.clear(); }, "Preencha a propriedade EmailEmissor!"},
    };
    for (const Caso& c : casos) {
        dialogos.avisos.clear();
        TKdMail m;
        preencher(m, TTipoEmail::tpNF);
        c.ajuste(m);
        const TTipoEmail tipo = m.TipoEmail;
        EXPECT_FALSE(m.Enviar());
        EXPECT_EQ(dialogos.avisos, QStringList{QString::fromUtf8(c.aviso)});
        EXPECT_EQ(m.TipoEmail, tipo);
        EXPECT_EQ(m.Destinatarios().size(), 1);
    }
    dialogos.avisos.clear();
    TKdMail semDestino;
    semDestino.RazaoEmissor = "LOJA";
    semDestino.EmailEmissor = "a@b.c";
    EXPECT_FALSE(semDestino.Enviar());
    EXPECT_EQ(dialogos.avisos, QStringList{"Preencha ao menos uma propriedade AddDestinatarios!"});
    EXPECT_TRUE(servidor.mensagens().isEmpty());

    // A company name of one blank passes its check.
    TKdMail branco;
    preencher(branco, TTipoEmail::tpNF);
    branco.RazaoEmissor = QStringLiteral(" ");
    EXPECT_TRUE(branco.Enviar());
    EXPECT_EQ(servidor.esperar(1).size(), 1);
}

TEST_F(Correio, SendFailureRaisesProgressTextThenTheErrorAndResets) {
    // Nobody listens on the port: the connection is refused.
    const PortaSemServidor semServidor;
    escreverInstalacao({{"EMAIL HOST", "127.0.0.1"},
                        {"EMAIL PORTA", QString::number(semServidor.porta())},
                        {"EMAIL USUARIO", servidor.usuario()},
                        {"EMAIL SENHA", Encripta(servidor.senha())},
                        {"EMAIL", "nfe@kendaro.teste"},
                        {"ArquivoCA", caPem()}});
    TKdBase base;
    Base = &base;
    QStringList progresso;
    base.OnProgressoTexto = [&](int maximo, int posicao, const QString& t) {
        EXPECT_EQ(maximo, 0);
        EXPECT_EQ(posicao, 0);
        progresso << t;
    };
    TKdMail m;
    preencher(m, TTipoEmail::tpCTE);
    QString erro;
    try {
        m.Enviar();
    } catch (const Exception& e) {
        erro = e.Message();
    }
    Base = nullptr;
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(erro.contains(servidor.senha())) << erro.toStdString();

    EXPECT_EQ(progresso, QStringList{"Erro ao Enviar email!"});
    EXPECT_EQ(m.TipoEmail, TTipoEmail::tpOutros);
    EXPECT_TRUE(m.Destinatarios().isEmpty());
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

TEST_F(Correio, AnAttachmentEntryWithoutBarOrFileIsRejectedAfterTheReset) {
    for (const QString& entrada : {pasta.file("sem-barra.xml"), pasta.file("falta.xml") + "|XML"}) {
        writeFile(pasta.file("sem-barra.xml"), "<x/>");
        TKdMail m;
        preencher(m, TTipoEmail::tpNF);
        m.SetAddAnexos(entrada);
        EXPECT_THROW(m.Enviar(), Exception) << entrada.toStdString();
        EXPECT_EQ(m.TipoEmail, TTipoEmail::tpOutros);
    }
    EXPECT_TRUE(servidor.mensagens().isEmpty());
}

} // namespace

namespace {

TEST(KdMailSeguranca, AServerWithoutStartTlsGetsNeitherTheMailNorThePassword) {
    TempDir pasta;
    DirGuard guarda(pasta.path());
    DialogosFalsos dialogos;
    KdCrypt::esquecerChave();
    ServidorSmtpTeste servidor(QStringLiteral("conta@kendaro.teste"), QStringLiteral("s3nh@-smtp"), false);
    ASSERT_TRUE(servidor.pronto());
    escreverInstalacao({{"EMAIL HOST", "127.0.0.1"},
                        {"EMAIL PORTA", QString::number(servidor.porta())},
                        {"EMAIL USUARIO", servidor.usuario()},
                        {"EMAIL SENHA", Encripta(servidor.senha())},
                        {"EMAIL", "nfe@kendaro.teste"},
                        {"ArquivoCA", caPem()}});
    TKdMail m;
    m.RazaoEmissor = "LOJA";
    m.EmailEmissor = "loja@x.teste";
    m.SetAddDestinatarios("cliente@teste.com");
    EXPECT_THROW(m.Enviar(), Exception);
    EXPECT_TRUE(servidor.mensagens().isEmpty());
    EXPECT_TRUE(servidor.autenticacoes().isEmpty());
    KdCrypt::esquecerChave();
}

} // namespace
