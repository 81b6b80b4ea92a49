#pragma once
// The issuing tests against the fake tax authority: the shop's A1 certificate and CSC, the authority's
// addresses in the component, and notes printed to PDF files in place of the printer (which printer
// the engine chose is kept).
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/fiscal/nfe/LigacaoSefaz.h"
#include "tests/platform/net/KitTls.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <memory>

namespace testenota {

class BaseSefaz : public BaseEmissao {
  protected:
    void SetUp() override {
        BaseEmissao::SetUp();
        lig = std::make_unique<LigacaoSefaz>(config);
        ASSERT_TRUE(lig->pasta.isValid());
    }
    void TearDown() override {
        lig.reset();
        BaseEmissao::TearDown();
    }

    testsupport::sefaz::AutoridadeFalsa& sefaz() { return lig->sefaz; }
    const QStringList& impressos() const { return lig->impressos; }
    const QStringList& impressoras() const { return lig->impressoras; }
    const QList<TMcTipoImpressao>& orientacoes() const { return lig->orientacoes; }

    // A stored procNFe file: the official schema (xmllint) and its signature (xmlsec1).
    static void conferirProcNFe(const QString& arquivo) {
        const QString xsd = testsupport::schemasDir() + QStringLiteral("/nfe/procNFe_v4.00.xsd");
        QByteArray saida;
        EXPECT_EQ(comum::Rodar(QStringLiteral("xmllint"),
                               {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, arquivo}, &saida),
                  0)
            << saida.toStdString();
        EXPECT_EQ(
            comum::Rodar(QStringLiteral("xmlsec1"),
                         {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), testsupport::caPem(),
                          QStringLiteral("--id-attr:Id"), kNsNFe + QStringLiteral(":infNFe"), arquivo},
                         &saida),
            0)
            << saida.toStdString();
    }

    std::unique_ptr<LigacaoSefaz> lig;
};

} // namespace testenota
