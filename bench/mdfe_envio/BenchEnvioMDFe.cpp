// TMDF::Transmitir of a stored road manifest carrying 100 NF-e keys: built from its rows, signed,
// validated, stored, sent to the fake authority of São Paulo over HTTPS on loopback (which checks
// nothing, so its time is mostly the exchange), the authorised answer stored and the DAMDFE written as
// PDF. The manifest's rows are made outside the timing; goal: under 150 ms.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "platform/util/Modulo11.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/fiscal/transport/mdfe/ManifestoTeste.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/PerfilMDFe.h"
#include "tests/support/tls/KitTls.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace testsupport;

constexpr int kChaves = 100;

// A key of an NF-e of another shop with a right check digit.
QString chaveNFe(int numero) {
    const QString base = QStringLiteral("35260399888777000160550010") +
                         QString::number(numero).rightJustified(8, u'0') + QStringLiteral("1") +
                         QString::number(20000000 + numero).right(8);
    return base + QString::number(util::Modulo11(base));
}

struct Ambiente {
    BancoTeste banco;
    TConfig config;
    TempDir arquivos;
    TempDir pdfs;
    sefaz::AutoridadeMDFe sefaz{opcoes()};
    QStringList tabela = sefaz::TabelaMDFe(sefaz);
    QString ultimoPdf;

    Ambiente() {
        TTabelas::CriarTabelas();
        Config = &config;
        testenota::configurarEmissor(config);
        config.SetMDFSerie(1);
        config.SetMDFNumero(1);
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(arquivos.path());
        config.SetNFContigencia(false);
        TMDF::AjustarComponente = [this](mdfe::TMcMDFe& mc) { testemdfe::apontarParaAutoridade(mc, tabela); };
        // The DAMDFE goes to a PDF file instead of the preview.
        TMDF::ImprimirDAMDFE = [this](mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe) {
            damdfe.MostraPreview = false;
            damdfe.SetPathPDF(pdfs.path() + u'/');
            mc.Manifestos().ImprimirPDF();
            ultimoPdf = damdfe.ArquivoPDF();
        };
    }
    ~Ambiente() {
        TMDF::AjustarComponente = nullptr;
        TMDF::ImprimirDAMDFE = nullptr;
        Config = nullptr;
    }
    static sefaz::AutoridadeFalsa::Opcoes opcoes() {
        sefaz::AutoridadeFalsa::Opcoes o;
        o.validar = false;
        return o;
    }

    int manifesto() {
        QStringList chaves;
        for (int i = 1; i <= kChaves; ++i)
            chaves << chaveNFe(i);
        return testemdfe::manifestoRodoviario(chaves);
    }
};

void BM_MDFe100ChavesAteAutorizadoEImpresso(benchmark::State& state) {
    Ambiente a;
    for (auto _ : state) {
        state.PauseTiming();
        const int id = a.manifesto();
        a.ultimoPdf.clear();
        state.ResumeTiming();
        TMDF m;
        m.Transmitir(id, 0);
        state.PauseTiming();
        if (m.CSTAT != 100 || !QFileInfo(a.ultimoPdf).size()) {
            state.SkipWithError(("MDF-e não autorizado: " + m.XMOTIVO).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MDFe100ChavesAteAutorizadoEImpresso)->Unit(benchmark::kMillisecond);

// A manifest cancelled by the shop, then consulted: the authority's answer lists the cancellation its
// issuer signed, and the reader takes it only whole (the answer's schema, the event's two halves, its
// signature and certificate chain, its author against the manifest's issuer), at each consultation. The
// exchange with the fake on loopback is included.
void BM_ConsultaMDFeComCancelamentoListado(benchmark::State& state) {
    Ambiente a;
    const int id = a.manifesto();
    {
        TMDF m;
        m.Transmitir(id, 0);
    }
    const auto situacao = [&] {
        DataModulo->AbrirSQL(QStringLiteral("SELECT CSTAT FROM MDF WHERE ID = %1").arg(id));
        const int cStat = DataModulo->Consulta->Fields(0).AsInteger();
        DataModulo->Consulta->Close();
        DataModulo->Transacao->Commit();
        return cStat;
    };
    a.banco.dialogos().respostasEntrada = {QStringLiteral("MDF Cancelada devido a erro nos dados.")};
    {
        TMDF m;
        m.ID_MDF = id;
        m.Cancelar();
    }
    if (situacao() != 101) {
        state.SkipWithError("MDF-e não cancelado");
        return;
    }
    for (auto _ : state) {
        a.banco.dialogos().avisos.clear();
        TMDF m;
        m.ID_MDF = id;
        m.Consultar();
        state.PauseTiming();
        const QString dito = a.banco.dialogos().avisos.join(QStringLiteral(" | "));
        if (situacao() != 101 || dito.contains(QStringLiteral("nada foi alterado"))) {
            state.SkipWithError(("cancelamento listado não tomado: " + dito).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConsultaMDFeComCancelamentoListado)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
