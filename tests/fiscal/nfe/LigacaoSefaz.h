#pragma once
// The engine tied to the fake tax authority of São Paulo: the shop's certificate and CSC, the service
// table pointing at the fake, and printing to PDF files in place of the printer (which report the engine
// chose is kept, with the orientation of an A4 DANFE).
#include "app/config/libConfig.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "tests/platform/net/KitTls.h"
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QTemporaryDir>

namespace testenota {

inline QStringList tabelaServicos(const testsupport::sefaz::AutoridadeFalsa& sefaz) {
    QStringList t;
    for (const char* modelo : {"NFe", "NFCe"}) {
        t << QStringLiteral("[%1_SP_H]").arg(QString::fromLatin1(modelo))
          << QStringLiteral("NfeStatusServico_4.00=") + sefaz.url(QStringLiteral("NFeStatusServico4"))
          << QStringLiteral("NfeAutorizacao_4.00=") + sefaz.url(QStringLiteral("NFeAutorizacao4"))
          << QStringLiteral("NFeRetAutorizacao_4.00=") + sefaz.url(QStringLiteral("NFeRetAutorizacao4"))
          << QStringLiteral("NfeConsultaProtocolo_4.00=") + sefaz.url(QStringLiteral("NFeConsultaProtocolo4"))
          << QStringLiteral("NfeInutilizacao_4.00=") + sefaz.url(QStringLiteral("NFeInutilizacao4"))
          << QStringLiteral("RecepcaoEvento_1.00=") + sefaz.url(QStringLiteral("NFeRecepcaoEvento4"));
    }
    t << QStringLiteral("URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode")
      << QStringLiteral("URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode")
      << QStringLiteral(
             "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
    return t;
}

class LigacaoSefaz {
  public:
    static inline const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");

    explicit LigacaoSefaz(TConfig& config, const testsupport::sefaz::AutoridadeFalsa::Opcoes& opcoes = {})
        : sefaz(opcoes) {
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNFCSC(kCSC);
        config.SetNFIdCSC(QStringLiteral("1"));
        config.SetNF_Local_Arquivos(pasta.path());
        config.SetNFContigencia(false);
        config.SetMaxEmitidoNFMes(Currency::fromDouble(1000000));
        TFiscal::AjustarComponente = [this](TMcNFe& mc) {
            mc.Configuracoes().WebServices().Params() = tabelaServicos(sefaz);
            mc.Configuracoes().WebServices().SetTimeOut(10000);
            mc.SSL().SetArquivoCA(testsupport::caPem());
            mc.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/nfe"));
        };
        TFiscal::ImprimirNota = [this](TMcNFe& mc, TMcDFeDANFeReport& report) {
            report.MostraPreview = false;
            report.SetPathPDF(pasta.path() + QStringLiteral("/impressos/"));
            mc.NotasFiscais().ImprimirTodasPDF();
            impressos << report.ArquivoPDF();
            impressoras << QString::fromLatin1(report.ClassName());
            if (auto* danfe = dynamic_cast<TMcNFeDANFeRL*>(&report))
                orientacoes << danfe->TipoDANFE();
        };
    }
    ~LigacaoSefaz() {
        TFiscal::AjustarComponente = nullptr;
        TFiscal::ImprimirNota = nullptr;
    }
    LigacaoSefaz(const LigacaoSefaz&) = delete;
    LigacaoSefaz& operator=(const LigacaoSefaz&) = delete;

    testsupport::sefaz::AutoridadeFalsa sefaz;
    QTemporaryDir pasta;
    QStringList impressos;
    QStringList impressoras;
    QList<TMcTipoImpressao> orientacoes;
};

} // namespace testenota
