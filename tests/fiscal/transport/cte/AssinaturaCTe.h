#pragma once
// A CT-e or CT-e OS built by the engine, written as the component writes it (layout 4.00), signed with the
// test A1 and checked by tools we did not write: xmllint against the official schema, xmlsec1.
#include "cte/model/McCTeXmlWriter.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <gtest/gtest.h>

namespace testecte {

// The document's XML with its QR code naming the key; `chave` receives the key. Writer alerts fail the
// test unless `semAlertas` is false.
inline QString EscritoCTe(cte::TCTe& doc, QString& chave, bool semAlertas = true) {
    cte::TCTeXmlWriter w{doc};
    w.VersaoDF = cte::TVersaoCTe::ve400;
    w.GerarXml();
    if (semAlertas) {
        EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
    }
    chave = w.ChaveCTe;
    doc.infCTeSupl.qrCodCTe =
        QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode?chCTe=%1&tpAmb=2").arg(chave);
    w.GerarXml();
    return w.GetXml();
}

// The written document signed (root "CTe" or "CTeOS"), kept as test-artifacts/<pasta>/<key>-<sufixo>.xml,
// valid against resources/schemas/cte/<xsd> and verified by xmlsec1. Gives the signed XML.
inline QString AssinadoCTe(cte::TCTe& doc, const QString& raiz, const QString& xsd, const QString& pasta,
                           const QString& sufixo, QString& chave) {
    const QString xml = EscritoCTe(doc, chave);
    EXPECT_EQ(chave.size(), 44);
    const QByteArray assinado =
        testsupport::FacadeTeste()->Assinar(xml.toUtf8(), raiz, QStringLiteral("infCte"));
    const QString arquivo =
        testsupport::artifactsDir(pasta) + u'/' + chave + u'-' + sufixo + QStringLiteral(".xml");
    testsupport::writeFile(arquivo, assinado);
    EXPECT_TRUE(
        testsupport::SchemaConfere(arquivo, testsupport::schemasDir() + QStringLiteral("/cte/") + xsd));
    EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo, {QStringLiteral("infCte")},
                                               QString::fromLatin1(cte::kCTeNamespace)));
    return QString::fromUtf8(assinado);
}

} // namespace testecte
