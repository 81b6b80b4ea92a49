#pragma once
// The CT-e and the CT-e OS set-up leaves the component's own defaults where the shop changes nothing: texts
// are written without accents (the filter stays on) and events are not filed (they are kept in the tables). A
// record whose nature of operation has accents is sent through the fake authority; the stored document holds
// the text without them and its processed form passes the family's official schema. Run with each family's
// profile (FamiliaConhecimento).
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <gtest/gtest.h>

namespace testecte {

template <class Familia> class TextosConhecimento : public Familia {};

TYPED_TEST_SUITE_P(TextosConhecimento);

TYPED_TEST_P(TextosConhecimento, TextosSaemSemAcentos) {
    const int id = this->novoDocumento();
    this->natureza(id, QStringLiteral("'Prestação de serviço à vista, não é?'"));
    this->transmitir(id);
    ASSERT_EQ(this->status(id), 100) << this->caixas().join(u'\n').toStdString();
    const QByteArray xml = this->xml(id);
    EXPECT_EQ(testsupport::sefaz::xml::Texto(xml, QStringLiteral("natOp")),
              QStringLiteral("Prestacao de servico a vista, nao e?"));
    // Nothing the document itself says keeps an accent (the protocol is the authority's text).
    const QString documento = QString::fromUtf8(xml);
    const qsizetype inicio = documento.indexOf(QStringLiteral("<infCte"));
    const qsizetype fim = documento.indexOf(QStringLiteral("</infCte>"));
    ASSERT_TRUE(inicio >= 0 && fim > inicio);
    for (const QChar ch : documento.mid(inicio, fim - inicio))
        ASSERT_LT(ch.unicode(), 128) << QString(ch).toStdString();
    const QString arquivo = testsupport::artifactsDir(QStringLiteral("cte")) +
                            QStringLiteral("/sem-acentos-") + this->chave(id) + QStringLiteral(".xml");
    testsupport::writeFile(arquivo, xml);
    EXPECT_TRUE(testsupport::SchemaConfere(arquivo, testsupport::schemasDir() + QStringLiteral("/cte/") +
                                                        this->esquemaProcessado()));
}

TYPED_TEST_P(TextosConhecimento, EventosNaoViramArquivos) {
    cte::TMcCTe mc;
    this->configurar(mc);
    const auto& arq = mc.Configuracoes().Arquivos();
    EXPECT_TRUE(arq.Salvar());
    EXPECT_TRUE(arq.SepararPorMes());
    EXPECT_TRUE(arq.SepararPorModelo());
    EXPECT_FALSE(arq.SalvarEvento());
    EXPECT_TRUE(mc.Configuracoes().Geral().RetirarAcentos());
}

REGISTER_TYPED_TEST_SUITE_P(TextosConhecimento, TextosSaemSemAcentos, EventosNaoViramArquivos);

} // namespace testecte
