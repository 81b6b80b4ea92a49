#pragma once
// The engine tied to the fake tax authority of São Paulo: the shop's certificate and CSC, the service
// table pointing at the fake, and printing to PDF files in place of the printer (which report the engine
// chose is kept, with the orientation of an A4 DANFE).
#include "app/config/libConfig.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/PerfilNFe.h"
#include "tests/support/tls/KitTls.h"

#include <QTemporaryDir>

namespace testenota {

// The issuing services, the voiding and the events, in the NF-e and NFC-e sections.
inline QStringList tabelaServicos(const testsupport::sefaz::AutoridadeFalsa& sefaz) {
    const QStringList outros = {QStringLiteral("NFeInutilizacao4"), QStringLiteral("NFeRecepcaoEvento4")};
    return testsupport::sefaz::TabelaNFe(sefaz)
        .secao(QStringLiteral("NFe_SP_H"), outros)
        .secao(QStringLiteral("NFCe_SP_H"), outros);
}

inline const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");

// The shop online with the test A1 certificate and CSC, its documents kept in `pasta`.
inline void configurarLoja(TConfig& config, const QString& pasta) {
    config.SetNFCertA1(true);
    config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
    config.SetNFCertSenha(QStringLiteral("1234"));
    config.SetNFCSC(kCSC);
    config.SetNFIdCSC(QStringLiteral("1"));
    config.SetNF_Local_Arquivos(pasta);
    config.SetNFContigencia(false);
}

// The engine's component pointed at the fake: its service table, a short time-out, the test CA and the
// installed schemas.
inline void apontarParaFalsa(nfe::TMcNFe& mc, const QStringList& tabela) {
    mc.Configuracoes().WebServices().Params() = tabela;
    mc.Configuracoes().WebServices().SetTimeOut(10000);
    mc.SSL().SetArquivoCA(testsupport::caPem());
    mc.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/nfe"));
}

class LigacaoSefaz {
  public:
    explicit LigacaoSefaz(TConfig& config, const testsupport::sefaz::AutoridadeFalsa::Opcoes& opcoes = {})
        : sefaz(opcoes) {
        configurarLoja(config, pasta.path());
        config.SetMaxEmitidoNFMes(Currency::fromDouble(1000000));
        TFiscal::AjustarComponente = [this](nfe::TMcNFe& mc) { apontarParaFalsa(mc, tabelaServicos(sefaz)); };
        TFiscal::ImprimirNota = [this](nfe::TMcNFe& mc, nfe::TMcDFeDANFeReport& report) {
            report.MostraPreview = false;
            report.SetPathPDF(pasta.path() + QStringLiteral("/impressos/"));
            mc.NotasFiscais().ImprimirTodasPDF();
            impressos << report.ArquivoPDF();
            impressoras << QString::fromLatin1(report.ClassName());
            if (auto* danfe = dynamic_cast<nfe::TMcNFeDANFeRL*>(&report))
                orientacoes << danfe->TipoDANFE();
        };
    }
    ~LigacaoSefaz() {
        TFiscal::AjustarComponente = nullptr;
        TFiscal::ImprimirNota = nullptr;
    }
    LigacaoSefaz(const LigacaoSefaz&) = delete;
    LigacaoSefaz& operator=(const LigacaoSefaz&) = delete;

    testsupport::sefaz::AutoridadeNFe sefaz;
    QTemporaryDir pasta;
    QStringList impressos;
    QStringList impressoras;
    QList<TMcTipoImpressao> orientacoes;
};

} // namespace testenota
