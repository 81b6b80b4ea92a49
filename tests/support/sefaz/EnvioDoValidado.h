#pragma once
// What a reception sends is the very text its validation passed, one suite for every family: a signed
// document loaded with a comment that holds its own tags (its closing tag after it, its opening tag before
// it) is validated and sent whole and alone. What the fake authority received parses, passes the
// request's schema and verifies (the authority's own checks), holds no comment, and the processed document
// stored after the authorisation passes its schema (xmllint) and verifies (xmlsec1). A family instantiates
// it with its profile, a fixture that provides:
//   QString assinado();             a document of the family written and signed by the component, as text
//   void carregar(const QString&);  the component's list holding only that text, read as loaded (not
//                                   validated, not signed again)
//   void enviar();                  the family's reception service sends the list as it stands
//   AutoridadeFalsa& autoridade();
//   QString raiz();                 the document's element ("NFe", "CTe", "CTeOS", "MDFe")
//   QString processado();           the document's text after the answer
//   QString esquemaProcessado();    its schema, under the schemas folder ("nfe/procNFe_v4.00.xsd")
//   QString pasta();                where its copy is kept under test-artifacts ("nfe", "cte", "mdfe")
//   QString nome();                 the profile's name in that copy's file ("nfce", "cteos" ...)
//   bool assinaturaConfere(const QString& arquivo);  xmlsec1 on the family's signed element
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QString>

#include <gtest/gtest.h>

namespace testsupport::sefaz {

template <class Perfil> class EnvioDoValidado : public Perfil {};

TYPED_TEST_SUITE_P(EnvioDoValidado);

TYPED_TEST_P(EnvioDoValidado, ComentarioComAsTagsDoDocumentoFicaForaDoEnvio) {
    const QString assinado = this->assinado();
    const QString raiz = this->raiz();
    const qsizetype inicio = assinado.indexOf(u'<' + raiz);
    ASSERT_GT(inicio, 0) << assinado.left(200).toStdString();
    const struct {
        const char* nome;
        QString texto;
    } casos[] = {
        {"fim do documento num comentario depois dele",
         assinado + QStringLiteral("\n<!-- </") + raiz + QStringLiteral("> -->\n")},
        {"inicio do documento num comentario antes dele", assinado.left(inicio) + QStringLiteral("<!-- <") +
                                                              raiz + QStringLiteral("> -->\n") +
                                                              assinado.mid(inicio)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        this->autoridade().limpar();
        this->carregar(c.texto);
        EXPECT_NO_THROW(this->enviar());
        const QList<Pedido> pedidos = this->autoridade().pedidos();
        ASSERT_FALSE(pedidos.isEmpty());
        const Pedido& p = pedidos.first();
        EXPECT_TRUE(p.erros.isEmpty()) << p.erros.join(u'\n').toStdString();
        EXPECT_FALSE(p.dados.contains("<!--")) << p.dados.left(300).constData();
        EXPECT_EQ(p.dados.count("<" + raiz.toUtf8() + ' ') + p.dados.count("<" + raiz.toUtf8() + '>'), 1);

        const QString arquivo = artifactsDir(this->pasta()) + u'/' + this->nome() +
                                QStringLiteral("-enviado-") +
                                QString::fromLatin1(c.nome).replace(u' ', u'-') + QStringLiteral(".xml");
        writeFile(arquivo, this->processado().toUtf8());
        EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + u'/' + this->esquemaProcessado()));
        EXPECT_TRUE(this->assinaturaConfere(arquivo));
    }
}

REGISTER_TYPED_TEST_SUITE_P(EnvioDoValidado, ComentarioComAsTagsDoDocumentoFicaForaDoEnvio);

} // namespace testsupport::sefaz
