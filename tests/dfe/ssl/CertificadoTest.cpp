// The OpenSSL crypto back-end: PKCS#12 loading, certificate data, digests and RSA signatures, each
// checked against the openssl command line.
#include "dfe/ssl/McDFeOpenSSL.h"
#include "dfe/ssl/McDFeOpenSSLUtil.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QTimeZone>

using namespace testsupport;

namespace {

// Checks the facade's certificate data, digests and RSA signatures by running the same input
// through the openssl tool and comparing results, so few expected values are written by hand. The
// helpers here turn a test certificate's .pfx path into its .pem neighbour and read single fields
// out of the tool's text output. The tests then take a facade from FacadeTeste, load or replace
// its certificate and query it. Where block counts, private key state or library version matter,
// they reach past the facade to its TDFeOpenSSL object.
QString PemDe(const QString& pfx) {
    return QString(pfx).replace(".pfx", ".pem");
}

// Returns the rest of the first output line that starts with prefixo, trimmed, or an empty string
// when no line does. A mistyped prefix therefore shows up as a mismatch against an empty value,
// not as an error.
QString CampoOpenssl(const QString& pem, const QStringList& opcoes, const QString& prefixo) {
    const QByteArray saida =
        openssl(QStringList{"x509", "-in", pem, "-noout", "-nameopt", "sep_comma_plus_space,utf8"} + opcoes);
    for (const QByteArray& linha : saida.split('\n'))
        if (linha.startsWith(prefixo.toUtf8()))
            return QString::fromUtf8(linha.mid(prefixo.size())).trimmed();
    return {};
}

// The clock time is parsed without its zone and then labelled UTC. simplified() matters for days
// below 10, which openssl pads with a second space: "Dec  4" becomes "Dec 4", which the
// single-space format can parse.
QDateTime DataOpenssl(const QString& pem, const char* opcao, const char* prefixo) {
    // "Dec 14 08:43:08 2027 GMT"
    QString texto = CampoOpenssl(pem, {opcao}, prefixo).remove(" GMT").simplified();
    QDateTime d = QDateTime::fromString(texto, "MMM d HH:mm:ss yyyy");
    // setTimeZone keeps the date and time as they are and only changes the zone. Converting with
    // toUTC() here would shift the value by the machine's local offset.
    d.setTimeZone(QTimeZone::utc());
    return d;
}

} // namespace

TEST(CertificadoOpenSSL, DataMatchesTheOpensslCommandLine) {
    for (const char* nome : {"cliente", "cliente-legado"}) {
        OpcoesA1 o;
        o.legado = QByteArray(nome).contains("legado");
        auto ssl = FacadeTeste(nome, o);
        ssl->CarregarCertificado();
        const TDadosCertificado& d = ssl->DadosCertificado();
        // Loading clears ArquivoPFX, as asserted at the end of the loop, so the path normally
        // comes from certificadoA1. It needs the same name and options as the facade to refer to
        // the same certificate.
        const QString pem = PemDe(ssl->ArquivoPFX().isEmpty() ? certificadoA1(nome, o) : ssl->ArquivoPFX());
        EXPECT_EQ(d.NumeroSerie(), CampoOpenssl(pem, {"-serial"}, "serial=")) << nome;
        EXPECT_EQ(d.NomeSujeito(), CampoOpenssl(pem, {"-subject"}, "subject=")) << nome;
        EXPECT_EQ(d.NomeEmissor(), CampoOpenssl(pem, {"-issuer"}, "issuer=")) << nome;
        // openssl prints the fingerprint as hex pairs split by colons, while ImpressaoDigital
        // holds the digits alone: 20 bytes of SHA-1 give 40 characters.
        EXPECT_EQ(d.ImpressaoDigital(),
                  CampoOpenssl(pem, {"-fingerprint", "-sha1"}, "sha1 Fingerprint=").remove(':'));
        EXPECT_EQ(DateTimeToQDateTime(d.ValidadeFim()).toUTC(), DataOpenssl(pem, "-enddate", "notAfter="));
        EXPECT_EQ(DateTimeToQDateTime(d.ValidadeInicio()).toUTC(),
                  DataOpenssl(pem, "-startdate", "notBefore="));
        EXPECT_EQ(d.CertificadoBase64().toLatin1(),
                  openssl({"x509", "-in", pem, "-outform", "DER"}).toBase64());
        EXPECT_EQ(d.DocumentoTitular(), "11222333000181");
        EXPECT_EQ(d.NomeTitular(), "EMPRESA TESTE LTDA");
        EXPECT_EQ(d.NomeCertificadora(), "AC Mercanta Teste v5");
        EXPECT_EQ(d.TipoCertificado(), 1);
        EXPECT_TRUE(ssl->CertificadoLido());
        EXPECT_EQ(ssl->GetCertCNPJ(), "11222333000181");
        EXPECT_EQ(ssl->GetCertRazaoSocial(), "EMPRESA TESTE LTDA");
        // The PKCS#12 file was read into DadosPFX, which replaces the file as the source.
        EXPECT_TRUE(ssl->ArquivoPFX().isEmpty());
        EXPECT_FALSE(ssl->DadosPFX().isEmpty());
    }
}

TEST(CertificadoOpenSSL, HolderDocumentFromTheCommonNameOrTheIcpBrasilFields) {
    struct Caso {
        const char* nome;
        OpcoesA1 opcoes;
        const char* documento;
        const char* titular;
    };
    // The options decide where the holder's document is placed: semCN and pessoaSemCN keep it out
    // of the common name, so it must be found in the other-name fields. nenhum removes both
    // places, and the document must come back empty while the holder's name is still read.
    OpcoesA1 semCN;
    semCN.documentoNoCN = false;
    semCN.cnpj = "11444777000161";
    OpcoesA1 pessoa;
    pessoa.cpf = "12345678909";
    pessoa.nome = "FULANO DE TAL";
    OpcoesA1 pessoaSemCN = pessoa;
    pessoaSemCN.documentoNoCN = false;
    OpcoesA1 nenhum;
    nenhum.documentoNoCN = false;
    nenhum.outroNome = false;
    const Caso casos[] = {
        {"cnpj-so-outro-nome", semCN, "11444777000161", "EMPRESA TESTE LTDA"},
        {"pessoa-cpf", pessoa, "12345678909", "FULANO DE TAL"},
        {"pessoa-cpf-so-outro-nome", pessoaSemCN, "12345678909", "FULANO DE TAL"},
        {"sem-documento", nenhum, "", "EMPRESA TESTE LTDA"},
    };
    for (const Caso& c : casos) {
        auto ssl = FacadeTeste(c.nome, c.opcoes);
        EXPECT_EQ(ssl->GetCertCNPJ(), c.documento) << c.nome;
        EXPECT_EQ(ssl->GetCertRazaoSocial(), c.titular) << c.nome;
    }
}

TEST(CertificadoOpenSSL, WrongPasswordGivesThePasswordMessageWithoutThePassword) {
    auto ssl = FacadeTeste();
    // Set before the load, because the password is used when the PKCS#12 data is opened.
    ssl->SetSenha("senha-errada-secreta");
    try {
        ssl->CarregarCertificado();
        // FAIL() returns from the test at once, so the checks after the try block run only if the
        // load threw.
        FAIL();
    } catch (const EMcDFeException& e) {
        EXPECT_TRUE(e.Message().startsWith(
            "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\nError: "))
            << e.Message().toStdString();
        // The message may end up on screen or in a log, so it must not carry the password that was
        // tried.
        EXPECT_FALSE(e.Message().contains("senha-errada-secreta"));
    }
    EXPECT_FALSE(ssl->CertificadoLido());
    // Damaged data gives the same message.
    ssl->SetDadosPFX("isto nao e um pkcs12");
    EXPECT_THROW(ssl->CarregarCertificado(), EMcDFeException);
}

TEST(CertificadoOpenSSL, DigestsMatchOpensslDgst) {
    auto ssl = FacadeTeste();
    TempDir pasta;
    QByteArray dados(100000, '\0');
    // Gives 0, 138, 25 and so on, repeating every 251 bytes. As 251 does not divide 32 768, each
    // block starts at a different point of the pattern, so a skipped or swapped block changes the
    // digest. The largest product, 99 999 * 7919, still fits an int.
    for (int i = 0; i < dados.size(); ++i)
        dados[i] = char((i * 7919) % 251);
    writeFile(pasta.file("dados.bin"), dados);
    const struct {
        TSSLDgst digest;
        const char* nome;
    } casos[] = {{TSSLDgst::dgstMD5, "md5"},          {TSSLDgst::dgstSHA1, "sha1"},
                 {TSSLDgst::dgstSHA256, "sha256"},    {TSSLDgst::dgstSHA512, "sha512"},
                 {TSSLDgst::dgstRMD160, "ripemd160"}, {TSSLDgst::dgstMD4, "md4"}};
    for (const auto& c : casos) {
        QStringList args{"dgst", QString("-") + c.nome, "-r", pasta.file("dados.bin")};
        // MD4 lives in OpenSSL 3's legacy provider. Naming a provider stops the default one from
        // loading by itself, so both are listed; mid(1) drops the "dgst" already placed in front.
        if (c.digest == TSSLDgst::dgstMD4)
            args = QStringList{"dgst", "-provider", "legacy", "-provider", "default"} + args.mid(1);
        // With -r the line starts with the digest, followed by a space and the file name. It is
        // put in upper case because fhHexa returns capitals.
        const QByteArray esperado = openssl(args).split(' ').first().toUpper();
        EXPECT_EQ(ssl->CalcHashDeTexto(dados, c.digest, TFormatoHash::fhHexa), esperado) << c.nome;
        EXPECT_EQ(ssl->CalcHashDeTexto(dados, c.digest, TFormatoHash::fhBase64),
                  QByteArray::fromHex(esperado).toBase64())
            << c.nome;
        EXPECT_EQ(ssl->CalcHashDeTexto(dados, c.digest, TFormatoHash::fhBinario),
                  QByteArray::fromHex(esperado));
        EXPECT_TRUE(ssl->ValidarHashDeTexto(dados, c.digest, QByteArray::fromHex(esperado)));
    }
    // 100 000 bytes are read in four blocks of at most 32 768.
    auto& crypt = static_cast<TDFeOpenSSL&>(ssl->SSLCryptClass());
    // Three full blocks cover 98 304 bytes and the fourth takes the remaining 1 696. Many digests
    // ran before this line, so the counter must describe one calculation and not a running total.
    EXPECT_EQ(crypt.BlocosLidos(), 4);
    // The digest check is an exact match, never "contains".
    const QByteArray sha1 = ssl->CalcHashDeTexto(dados, TSSLDgst::dgstSHA1, TFormatoHash::fhBinario);
    EXPECT_FALSE(ssl->ValidarHashDeTexto(dados, TSSLDgst::dgstSHA1, "x" + sha1 + "y"));
    // One byte short of the 20 in a SHA-1 digest: a matching prefix must not be enough.
    EXPECT_FALSE(ssl->ValidarHashDeTexto(dados, TSSLDgst::dgstSHA1, sha1.left(19)));
    // "sha" (SHA-0) is gone from current libraries.
    try {
        ssl->CalcHashDeTexto(dados, TSSLDgst::dgstSHA);
        FAIL();
    } catch (const EMcDFeException& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro ao carregar Digest: sha\r\n")) << e.Message().toStdString();
    }
}

TEST(CertificadoOpenSSL, RsaSignaturesMatchOpensslAndVerify) {
    auto ssl = FacadeTeste();
    // The key must belong to the certificate the facade holds, or the signatures below could not
    // be equal.
    const QString chave = PemDe(certificadoA1("cliente")).replace(".pem", ".key");
    TempDir pasta;
    const QByteArray texto = "<SignedInfo>conteudo a assinar</SignedInfo>";
    writeFile(pasta.file("t.txt"), texto);
    for (const auto& [digest, nome] :
         {std::pair{TSSLDgst::dgstSHA1, "-sha1"}, std::pair{TSSLDgst::dgstSHA256, "-sha256"}}) {
        // The final true asks for an RSA signature instead of the plain digest.
        const QByteArray assinatura = ssl->CalcHashDeTexto(texto, digest, TFormatoHash::fhBinario, true);
        // Byte equality works because PKCS#1 v1.5 signatures, the openssl dgst default for RSA
        // keys, contain no random part.
        EXPECT_EQ(assinatura, openssl({"dgst", nome, "-sign", chave, pasta.file("t.txt")}));
        EXPECT_TRUE(ssl->ValidarHashDeTexto(texto, digest, assinatura, true));
        EXPECT_FALSE(ssl->ValidarHashDeTexto(texto + " ", digest, assinatura, true));
    }
}

TEST(CertificadoOpenSSL, FacadeStreamChecks) {
    auto ssl = FacadeTeste();
    QBuffer vazio;
    // Opened but without data, so the refusal is due to its emptiness and not to a closed device.
    vazio.open(QIODevice::ReadOnly);
    const struct {
        std::function<void()> chamada;
        const char* mensagem;
    } casos[] = {
        {[&] { ssl->CalcHash(nullptr, TSSLDgst::dgstSHA1); }, "Stream inválido"},
        {[&] { ssl->CalcHash(&vazio, TSSLDgst::dgstSHA1); }, "Stream vazio"},
        {[&] { ssl->ValidarHash(&vazio, TSSLDgst::dgstSHA1, "x"); }, "Stream vazio"},
        {[&] { ssl->ValidarHashDeTexto("abc", TSSLDgst::dgstSHA1, ""); }, "Hash vazio"},
    };
    for (const auto& c : casos) {
        try {
            c.chamada();
            // Unlike FAIL(), this records the failure and lets the remaining cases run.
            ADD_FAILURE() << c.mensagem;
        } catch (const EMcDFeException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
        }
    }
}

TEST(CertificadoOpenSSL, PublicCertificateReplacesTheShopsUntilTheNextLoad) {
    auto ssl = FacadeTeste();
    // Kept before the swaps below, since it is the text loaded as the public certificate.
    const QString base64 = ssl->DadosCertificado().CertificadoBase64();
    auto& crypt = static_cast<TDFeOpenSSL&>(ssl->SSLCryptClass());
    EXPECT_TRUE(crypt.TemChavePrivada());
    // Input that yields no certificate is reported by a false result, not by an exception.
    EXPECT_FALSE(ssl->CarregarCertificadoPublico(""));
    EXPECT_FALSE(ssl->CarregarCertificadoPublico("bm90IGEgY2VydGlmaWNhdGU="));
    EXPECT_TRUE(ssl->CarregarCertificadoPublico(base64));
    EXPECT_FALSE(crypt.TemChavePrivada());
    EXPECT_EQ(ssl->DadosCertificado().DocumentoTitular(), "11222333000181");
    // Signing needs the private key: the shop's certificate is loaded again.
    EXPECT_FALSE(ssl->CalcHashDeTexto("x", TSSLDgst::dgstSHA1, TFormatoHash::fhBase64, true).isEmpty());
    EXPECT_TRUE(crypt.TemChavePrivada());
}

TEST(CertificadoOpenSSL, PemHelpersAndVersion) {
    const QString pem = PemDe(certificadoA1("cliente"));
    QByteArray texto = readFile(pem);
    EXPECT_TRUE(EhPEM(texto));
    EXPECT_FALSE(EhPEM("END BEGIN"));
    EXPECT_EQ(PEMParaDER(texto), openssl({"x509", "-in", pem, "-outform", "DER"}));
    // Header lines before a blank line are dropped.
    texto.replace("-----\n", "-----\nProc-Type: 4,ENCRYPTED\n\n");
    EXPECT_EQ(PEMParaDER(texto), openssl({"x509", "-in", pem, "-outform", "DER"}));
    EXPECT_TRUE(PEMParaDER("sem pem").isEmpty());

    // Only the crypto library is chosen: the version queries need no certificate. The choice must
    // come before the cast, which is unchecked and relies on the object being a TDFeOpenSSL.
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    auto& crypt = static_cast<TDFeOpenSSL&>(ssl.SSLCryptClass());
    EXPECT_TRUE(crypt.GetVersaoBiblioteca().startsWith("OpenSSL"));
    // The major number has two digits, so any 3.x library matches.
    EXPECT_TRUE(crypt.VersaoOpenSSL().startsWith("03.")) << crypt.VersaoOpenSSL().toStdString();
    EXPECT_FALSE(crypt.VersaoAntiga());
}
