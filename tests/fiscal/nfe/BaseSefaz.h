#pragma once
// The issuing tests against the fake tax authority: the shop's A1 certificate and CSC, the authority's
// addresses in the component, and notes printed to PDF files in place of the printer (which printer
// the engine chose is kept).
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/platform/net/KitTls.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QTemporaryDir>

namespace testenota {

inline const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");

inline QStringList tabelaSefaz(const testsupport::sefaz::AutoridadeFalsa& sefaz) {
    QStringList t;
    for (const char* modelo : {"NFe", "NFCe"}) {
        t << QStringLiteral("[%1_SP_H]").arg(QString::fromLatin1(modelo))
          << QStringLiteral("NfeStatusServico_4.00=") + sefaz.url(QStringLiteral("NFeStatusServico4"))
          << QStringLiteral("NfeAutorizacao_4.00=") + sefaz.url(QStringLiteral("NFeAutorizacao4"))
          << QStringLiteral("NFeRetAutorizacao_4.00=") + sefaz.url(QStringLiteral("NFeRetAutorizacao4"))
          << QStringLiteral("NfeConsultaProtocolo_4.00=") + sefaz.url(QStringLiteral("NFeConsultaProtocolo4"))
          << QStringLiteral("NfeInutilizacao_4.00=") + sefaz.url(QStringLiteral("NFeInutilizacao4"));
    }
    t << QStringLiteral("URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode")
      << QStringLiteral("URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode")
      << QStringLiteral(
             "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
    return t;
}

class BaseSefaz : public BaseEmissao {
  protected:
    void SetUp() override {
        BaseEmissao::SetUp();
        ASSERT_TRUE(pastaArquivos.isValid());
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNFCSC(kCSC);
        config.SetNFIdCSC(QStringLiteral("1"));
        config.SetNF_Local_Arquivos(pastaArquivos.path());
        config.SetNFContigencia(false);
        config.SetMaxEmitidoNFMes(moeda("1000000"));
        TFiscal::AjustarComponente = [this](TMcNFe& mc) {
            mc.Configuracoes().WebServices().Params() = tabelaSefaz(sefaz);
            mc.Configuracoes().WebServices().SetTimeOut(10000);
            mc.SSL().SetArquivoCA(testsupport::caPem());
            mc.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/nfe"));
        };
        // Printed to a PDF in place of the printer; which printer the engine chose is kept.
        TFiscal::ImprimirNota = [this](TMcNFe& mc, TMcDFeDANFeReport& report) {
            report.MostraPreview = false;
            report.SetPathPDF(pastaArquivos.path() + QStringLiteral("/impressos/"));
            mc.NotasFiscais().ImprimirTodasPDF();
            impressos << report.ArquivoPDF();
            impressoras << QString::fromLatin1(report.ClassName());
            if (auto* danfe = dynamic_cast<TMcNFeDANFeRL*>(&report))
                orientacoes << danfe->TipoDANFE();
        };
    }
    void TearDown() override {
        TFiscal::AjustarComponente = nullptr;
        TFiscal::ImprimirNota = nullptr;
        BaseEmissao::TearDown();
    }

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

    testsupport::sefaz::AutoridadeFalsa sefaz;
    QTemporaryDir pastaArquivos;
    QStringList impressos;
    QStringList impressoras;
    QList<TMcTipoImpressao> orientacoes;
};

} // namespace testenota
