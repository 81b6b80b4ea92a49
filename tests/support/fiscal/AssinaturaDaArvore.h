#pragma once
// A document signed on the tree its writer has just built is, byte for byte, the document the text signer
// gives for the writer's text, one suite for every family: each document of the family at its longest
// (every optional group, the longest texts, accents and the characters XML escapes, parties whose CNPJ has
// letters where the layout takes them) is signed on the tree, then filled again and signed on the text (a
// hook before signing sends it there): the same signed text and the same signature values in the model.
// What the tree gave passes the official schema (xmllint) and xmlsec1. A family instantiates it with its
// profile, a fixture that provides:
//   QStringList documentos();      a name for each document of the family the profile signs
//   void preencher(int i);         the component's list holding only document i, filled from its model
//   void assinar();                the component signs it as a send does
//   QString assinado();            its signed text, as the component keeps it
//   TSignature assinatura();       the signature values its model holds
//   TDFeSSL& ssl();                the component's
//   QString esquema(int i);        document i's schema, under the schemas folder ("cte/cte_v4.00.xsd");
//                                  empty where the carried layout refuses what the document must hold
//   QString pasta();               where its copy is kept under test-artifacts ("nfe", "cte", "mdfe")
//   bool assinaturaConfere(const QString& arquivo);  xmlsec1 on the family's signed element
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "dfe/xml/mcnSignature.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextosMaisLongos.h"
#include "tests/support/fiscal/ConferenciaXml.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// A free text of exactly n characters at its widest that also carries accents, every character XML
// escapes and line breaks as users type them, so the signed bytes hold what each becomes.
inline QString TextoLivreMaisLongo(int n, const QString& semente) {
    const QString marcas = QStringLiteral("AÇÃO É PÃO & CAFÉ\r\n<200G> \"EXTRA\"\n'D'ÁGUA' Ü ");
    QString t = marcas + TextoMaisLongo(n, semente);
    t.truncate(n);
    if (n >= 3)
        t.replace(n - 3, 3, QStringLiteral("FIM"));
    return t;
}

// Where two texts first differ, with a little of each around it.
inline std::string PrimeiraDiferenca(const QString& a, const QString& b) {
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    return QStringLiteral("at %1 (sizes %2 and %3):\n  %4\n  %5")
        .arg(i)
        .arg(a.size())
        .arg(b.size())
        .arg(a.mid(qMax<qsizetype>(0, i - 60), 160), b.mid(qMax<qsizetype>(0, i - 60), 160))
        .toStdString();
}

template <class Perfil> class AssinaturaDaArvore : public Perfil {};

TYPED_TEST_SUITE_P(AssinaturaDaArvore);

TYPED_TEST_P(AssinaturaDaArvore, OsMesmosBytesQueOTextoAssinado) {
    const QStringList documentos = this->documentos();
    ASSERT_FALSE(documentos.isEmpty());
    for (int i = 0; i < documentos.size(); ++i) {
        SCOPED_TRACE(documentos.at(i).toStdString());
        TDFeSSL& ssl = this->ssl();
        ssl.AntesDeAssinar = nullptr;
        this->preencher(i);
        const int naArvore = TDFeSSLXmlSignLibXml2::AssinadosNaArvore();
        ASSERT_NO_THROW(this->assinar());
        // The writer's own tree was signed: no text was written out and read back for it.
        EXPECT_EQ(TDFeSSLXmlSignLibXml2::AssinadosNaArvore(), naArvore + 1);
        const QString daArvore = this->assinado();
        const TSignature valores = this->assinatura();

        ssl.AntesDeAssinar = [](QByteArray&, const QString&, const QString&, const QString&, const QString&,
                                const QString&) {};
        this->preencher(i);
        ASSERT_NO_THROW(this->assinar());
        ssl.AntesDeAssinar = nullptr;
        EXPECT_EQ(TDFeSSLXmlSignLibXml2::AssinadosNaArvore(), naArvore + 1);
        const QString doTexto = this->assinado();
        EXPECT_TRUE(daArvore == doTexto) << PrimeiraDiferenca(daArvore, doTexto);
        const TSignature& lidos = this->assinatura();
        EXPECT_TRUE(valores.URI.startsWith(u'#'));
        EXPECT_EQ(valores.URI, lidos.URI);
        EXPECT_EQ(valores.DigestValue, lidos.DigestValue);
        EXPECT_EQ(valores.SignatureValue, lidos.SignatureValue);
        EXPECT_EQ(valores.X509Certificate, lidos.X509Certificate);
        EXPECT_FALSE(valores.SignatureValue.isEmpty());

        const QString arquivo = artifactsDir(this->pasta()) + QStringLiteral("/assinado-na-arvore-") +
                                documentos.at(i) + QStringLiteral(".xml");
        writeFile(arquivo, daArvore.toUtf8());
        if (!this->esquema(i).isEmpty())
            EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + u'/' + this->esquema(i)));
        EXPECT_TRUE(this->assinaturaConfere(arquivo));
    }
}

REGISTER_TYPED_TEST_SUITE_P(AssinaturaDaArvore, OsMesmosBytesQueOTextoAssinado);

} // namespace testsupport
