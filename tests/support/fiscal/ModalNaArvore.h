#pragma once
// The rows every family with a modal checks its document's modal by: the road group written in the ways a
// parsed tree reads alike (its namespace declared, under a prefix) passes, as xmllint agrees; a valid copy
// inside a comment does not stand in for an invalid group; a second group is refused by name.
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// What a family's validation of a text gave.
struct ModalValidado {
    bool valido = false;
    QString documentoValidado; // the bytes kept for the answer's comparison
    QString erro;              // the short message (ErroValidacao)
    QString erroCompleto;      // with the validator's text (ErroValidacaoCompleto)
};

struct CasosDoModalRodoviario {
    QString assinado;         // the signed document as the program wrote it, with <rodo>…</rodo>
    QString ns;               // the family's namespace
    QString campo;            // an element of the road group (its opening tag) a digit more makes invalid
    QString prefixo;          // "Falha na validação do Modal do …: "
    QString esquemaDocumento; // the official schemas, for xmllint
    QString esquemaModal;
    QString pasta; // under test-artifacts/editados
    std::function<ModalValidado(const QString& xml)> validar;
};

inline void ConferirModalNaArvore(const CasosDoModalRodoviario& v) {
    const qsizetype inicio = v.assinado.indexOf(QLatin1String("<rodo>"));
    const qsizetype fim = v.assinado.indexOf(QLatin1String("</rodo>")) + 7;
    ASSERT_GT(inicio, 0);
    const QString rodo = v.assinado.mid(inicio, fim - inicio);
    const QString conteudo = rodo.mid(6, rodo.size() - 13);
    const QString invalido = QString(rodo).replace(v.campo, v.campo + u'9');
    struct Caso {
        const char* nome;
        QString modal;
        QString motivo = {}; // empty: the document passes
    };
    const Caso casos[] = {
        {"namespace declarado", QStringLiteral("<rodo xmlns=\"%1\">%2</rodo>").arg(v.ns, conteudo)},
        {"prefixo", QStringLiteral("<p:rodo xmlns:p=\"%1\" xmlns=\"%1\">%2</p:rodo>").arg(v.ns, conteudo)},
        {"modal valido num comentario", QStringLiteral("<!--") + rodo + QStringLiteral("-->") + invalido,
         v.campo.mid(1, v.campo.size() - 2)},
        {"dois grupos", rodo + rodo, QStringLiteral("infModal não traz um único grupo do modal.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString xml = v.assinado.left(inicio) + c.modal + v.assinado.mid(fim);
        const ModalValidado r = v.validar(xml);
        if (!c.motivo.isEmpty()) {
            EXPECT_FALSE(r.valido);
            EXPECT_TRUE(r.erro.startsWith(v.prefixo)) << r.erro.toStdString();
            EXPECT_TRUE(r.erroCompleto.contains(c.motivo)) << r.erroCompleto.toStdString();
            continue;
        }
        EXPECT_TRUE(r.valido) << r.erroCompleto.toStdString();
        EXPECT_EQ(r.documentoValidado, xml);
        // Edited after signing (their signatures no longer hold): kept apart from the documents as sent.
        const QString base = artifactsDir(QStringLiteral("editados/") + v.pasta) + QStringLiteral("/modal-") +
                             QString::fromLatin1(c.nome).replace(u' ', u'-');
        writeFile(base + QStringLiteral("-documento.xml"), xml.toUtf8());
        writeFile(base + QStringLiteral("-rodo.xml"), c.modal.toUtf8());
        EXPECT_TRUE(SchemaConfere(base + QStringLiteral("-documento.xml"), v.esquemaDocumento));
        EXPECT_TRUE(SchemaConfere(base + QStringLiteral("-rodo.xml"), v.esquemaModal));
    }
}

} // namespace testsupport
