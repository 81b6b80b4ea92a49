// Trust in the signer of a document received from outside: chain to the trust store, validity at
// the signing time, and the issuer's CNPJ. Certificates come from the test CA kit.
#include "dfe/ssl/McDFeConfianca.h"
#include "tests/dfe/ssl/AmostraNFe.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

using namespace testsupport;

namespace {

const QString Cnpj = QStringLiteral("11222333000181");

QString CertificadoDe(const QString& nome, const OpcoesA1& opcoes = {}) {
    return FacadeTeste(nome, opcoes)->DadosCertificado().CertificadoBase64();
}

// A certificate that signs itself, with the issuer's CNPJ in its name, as anybody can make.
QString AutoAssinado() {
    TempDir pasta;
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", pasta.file("k.pem"), "-out",
             pasta.file("c.pem"), "-days", "365", "-subj", "/O=ICP-Brasil/CN=EMPRESA TESTE LTDA:" + Cnpj});
    return QString::fromLatin1(openssl({"x509", "-in", pasta.file("c.pem"), "-outform", "DER"}).toBase64());
}

} // namespace

TEST(Confianca, SignerCertificateChecks) {
    auto ssl = FacadeTeste();
    OpcoesA1 estranho;
    estranho.autoAssinado = true; // issued by a CA nobody trusts
    OpcoesA1 pessoa;              // as the other tests make this name
    pessoa.cpf = "12345678909";
    pessoa.nome = "FULANO DE TAL";
    OpcoesA1 outraEmpresa;
    outraEmpresa.cnpj = "11444777000161";
    const QString cliente = CertificadoDe("cliente");
    const QString cpf = CertificadoDe("pessoa-cpf", pessoa);
    const QString outra = CertificadoDe("cliente-outro-cnpj", outraEmpresa);
    const QString deFora = CertificadoDe("estranho-confianca", estranho);
    const QString autoAssinado = AutoAssinado();
    // Signed now: after every certificate above was made.
    const QDateTime agora = QDateTime::currentDateTime();

    const struct {
        const char* caso;
        QString certificado;
        QDateTime quando;
        QString emitente;
        const char* motivo; // empty: accepted
    } casos[] = {
        {"bom", cliente, agora, Cnpj, ""},
        {"outra filial da mesma empresa", cliente, agora, "11.222.333/0002-62", ""},
        {"pessoa física com o seu CPF", cpf, agora, "123.456.789-09", ""},
        {"CNPJ de outra empresa", cliente, agora, "11444777000161", "pertence a outro titular"},
        {"certificado de outra empresa", outra, agora, Cnpj, "pertence a outro titular"},
        {"CPF para emitente com CNPJ", cpf, agora, Cnpj, "pertence a outro titular"},
        {"vencido na data da assinatura", cliente, agora.addDays(400), Cnpj,
         "não era válido na data da assinatura"},
        // The test certificates are valid from 2020 (the CA from 2015).
        {"ainda não válido na data da assinatura", cliente, QDateTime(QDate(2019, 6, 1), QTime(12, 0)), Cnpj,
         "não era válido na data da assinatura"},
        {"autoassinado", autoAssinado, agora, Cnpj, "autoassinado"},
        {"cadeia não confiável", deFora, agora, Cnpj,
         "Cadeia do certificado do assinante não é confiável: a Autoridade Certificadora \"AC Estranha\""},
        {"sem data", cliente, QDateTime(), Cnpj, "Data da assinatura não informada"},
        {"sem emitente", cliente, agora, "", "CNPJ/CPF do emitente não informado"},
        {"certificado ilegível", QStringLiteral("AAAA"), agora, Cnpj, "ilegível"},
    };
    for (const auto& c : casos) {
        QString msg;
        const bool aceito = ssl->VerificarConfianca(c.certificado, c.quando, c.emitente, msg);
        if (*c.motivo == '\0') {
            EXPECT_TRUE(aceito) << c.caso << ": " << msg.toStdString();
            EXPECT_TRUE(msg.isEmpty()) << c.caso;
        } else {
            EXPECT_FALSE(aceito) << c.caso;
            EXPECT_TRUE(msg.contains(QString::fromUtf8(c.motivo))) << c.caso << ": " << msg.toStdString();
        }
    }
}

TEST(Confianca, ReceivedDocumentIsCheckedForIntegrityAndSigner) {
    auto receptor = FacadeTeste();
    OpcoesA1 estranho;
    estranho.autoAssinado = true;
    auto emissor = FacadeTeste();
    auto emissorDeFora = FacadeTeste("estranho-confianca", estranho);
    emissorDeFora->CarregarCertificado();
    const QDateTime emissao = QDateTime::currentDateTime();
    QString msg;

    const QByteArray bom = emissor->Assinar(amostra::NFe(1), "NFe", "infNFe");
    EXPECT_TRUE(receptor->ValidarAssinaturaRecebida(bom, "NFe/infNFe", emissao, Cnpj, msg))
        << msg.toStdString();
    EXPECT_FALSE(receptor->ValidarAssinaturaRecebida(bom, "NFe/infNFe", emissao, "11444777000161", msg));
    EXPECT_TRUE(msg.contains("outro titular")) << msg.toStdString();

    // Intact, but signed by someone the trust store does not know: the integrity check alone
    // accepts it, the received-document check does not.
    const QByteArray deFora = emissorDeFora->Assinar(amostra::NFe(1), "NFe", "infNFe");
    EXPECT_TRUE(receptor->ValidarAssinatura(deFora, msg, "NFe/infNFe")) << msg.toStdString();
    EXPECT_FALSE(receptor->ValidarAssinaturaRecebida(deFora, "NFe/infNFe", emissao, Cnpj, msg));
    EXPECT_TRUE(msg.startsWith("Cadeia do certificado do assinante não é confiável")) << msg.toStdString();
    // It names the setting that adds the authorities, and the file in force.
    EXPECT_TRUE(
        msg.contains(QStringLiteral("as do arquivo \"%1\" da configuração ArquivoCA, que deve conter a "
                                    "cadeia da ICP-Brasil)")
                         .arg(receptor->ArquivoCA())))
        << msg.toStdString();

    // Altered content is refused before the signer is looked at.
    QByteArray alterado = bom;
    alterado.replace("PRODUTO DE TESTE 1", "PRODUTO DE TESTE 9");
    EXPECT_FALSE(receptor->ValidarAssinaturaRecebida(alterado, "NFe/infNFe", emissao, Cnpj, msg));
    EXPECT_TRUE(msg.startsWith("DigestValue não confere")) << msg.toStdString();
}

// Anyone holding an issuer's public certificate could put it where trust is judged while the signature
// is checked against their own, carried elsewhere in the Signature: only one certificate is accepted, at
// KeyInfo/X509Data/X509Certificate, and it is the one both checks use.
TEST(Confianca, SoOCertificadoDoLeiauteVerificaEEJulgado) {
    auto receptor = testsupport::FacadeTeste();
    OpcoesA1 estranho;
    estranho.autoAssinado = true;
    auto emissor = testsupport::FacadeTeste();
    auto forjador = testsupport::FacadeTeste("forjador-confianca", estranho);
    forjador->CarregarCertificado();
    const QDateTime emissao = QDateTime::currentDateTime();
    const QByteArray bom = emissor->Assinar(amostra::NFe(1), "NFe", "infNFe");
    const QByteArray forjado = forjador->Assinar(amostra::NFe(1), "NFe", "infNFe");
    const QRegularExpression cert(QStringLiteral("<X509Certificate>([^<]*)</X509Certificate>"));
    const QByteArray certEmissor = cert.match(QString::fromLatin1(bom)).captured(1).toLatin1();
    const QByteArray certForjador = cert.match(QString::fromLatin1(forjado)).captured(1).toLatin1();
    ASSERT_FALSE(certEmissor.isEmpty());
    ASSERT_FALSE(certForjador.isEmpty());
    const QByteArray dadosForjados =
        "<X509Data><X509Certificate>" + certForjador + "</X509Certificate></X509Data>";
    ASSERT_TRUE(forjado.contains(dadosForjados));
    const struct {
        const char* nome;
        QByteArray keyInfo;
        const char* depois; // after KeyInfo, inside Signature
    } casos[] = {
        {"KeyName",
         "<KeyName><X509Certificate>" + certForjador +
             "</X509Certificate></KeyName><X509Data><X509Certificate>" + certEmissor +
             "</X509Certificate></X509Data>",
         ""},
        {"Object", "<X509Data><X509Certificate>" + certEmissor + "</X509Certificate></X509Data>",
         "<Object><X509Certificate>"},
        {"DoisNoX509Data",
         "<X509Data><X509Certificate>" + certForjador + "</X509Certificate><X509Certificate>" + certEmissor +
             "</X509Certificate></X509Data>",
         ""},
        {"DoisX509Data",
         dadosForjados + "<X509Data><X509Certificate>" + certEmissor + "</X509Certificate></X509Data>", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray xml = forjado;
        xml.replace(dadosForjados, c.keyInfo);
        if (*c.depois)
            xml.replace("</KeyInfo>",
                        "</KeyInfo>" + QByteArray(c.depois) + certForjador + "</X509Certificate></Object>");
        QString msg;
        EXPECT_FALSE(receptor->ValidarAssinaturaRecebida(xml, "NFe/infNFe", emissao, Cnpj, msg));
        EXPECT_FALSE(msg.isEmpty());
    }
    // The genuine note still passes.
    QString msg;
    EXPECT_TRUE(receptor->ValidarAssinaturaRecebida(bom, "NFe/infNFe", emissao, Cnpj, msg))
        << msg.toStdString();
}

// The trusted store is built once and shared, yet a CA file replaced while the program runs is what the
// next check trusts: the shop's file taken out, its authority is no longer trusted; put back, it is.
TEST(Confianca, ACaFileReplacedWhileRunningIsWhatTheNextCheckTrusts) {
    TempDir pasta;
    const QString arquivo = pasta.file("ac.pem");
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", pasta.file("outra.key"), "-out",
             pasta.file("outra.pem"), "-days", "365", "-subj", "/O=Outra/CN=AC Outra", "-addext",
             "basicConstraints=critical,CA:TRUE"});
    const QByteArray nossa = readFile(caPem()), outra = readFile(pasta.file("outra.pem"));
    TDFeConfianca confianca;
    confianca.arquivoCA = arquivo;
    confianca.dataAssinatura = QDateTime::currentDateTime();
    confianca.documentoEmitente = Cnpj;
    const QByteArray cliente = QByteArray::fromBase64(CertificadoDe("cliente").toLatin1());
    int rodada = 0;
    for (const auto& [conteudo, aceito] : {std::pair{nossa, true}, {outra, false}, {nossa, true}}) {
        writeFile(arquivo, conteudo);
        // A replacement a second apart, as a person or a package makes it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(++rodada), QFileDevice::FileModificationTime);
        f.close();
        for (int vez = 0; vez < 2; ++vez) {
            QString msg;
            EXPECT_EQ(confianca.Verificar(cliente, msg), aceito) << rodada << ": " << msg.toStdString();
            if (!aceito)
                EXPECT_TRUE(msg.startsWith("Cadeia do certificado do assinante não é confiável"))
                    << msg.toStdString();
        }
    }
}
