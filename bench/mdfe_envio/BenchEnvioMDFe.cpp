// TMDF::Transmitir of a stored road manifest carrying 100 NF-e keys: built from its rows, signed,
// validated, stored, sent to the fake authority of São Paulo over HTTPS on loopback (which checks
// nothing, so its time is mostly the exchange), the authorised answer stored and the DAMDFE written as
// PDF. The manifest's rows are made outside the timing; goal: under 150 ms.
#include "app/config/libConfig.h"
#include "database/schema/libTabelas.h"
#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "fiscal/transport/libMDF.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "platform/util/Modulo11.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/PerfilMDFe.h"
#include "tests/support/tls/KitTls.h"

#include <QApplication>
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
        TMDF::AjustarComponente = [this](mdfe::TMcMDFe& mc) {
            mc.Configuracoes().WebServices().Params() = tabela;
            mc.Configuracoes().WebServices().SetTimeOut(10000);
            mc.Configuracoes().WebServices().SetAguardarConsultaRet(0);
            mc.SSL().SetArquivoCA(caPem());
            mc.Configuracoes().Arquivos().SetPathSchemas(schemasDir() + QStringLiteral("/mdfe"));
        };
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

    // A road manifest from São Paulo to Rio de Janeiro with the keys in one unloading municipality.
    int manifesto() {
        TMDF m;
        m.Inserir();
        m.TPEMIT = 2;
        m.UFINI = QStringLiteral("SP");
        m.UFFIM = QStringLiteral("RJ");
        m.DHINIVIAGEM = m.DHEMI;
        m.RNTRC = QStringLiteral("12345678");
        m.VEIC_PLACA = QStringLiteral("ABC1D23");
        m.VEIC_TARA = 8000;
        m.VEIC_TPROD = 1;
        m.VEIC_TPCAR = 2;
        m.VEIC_UF = QStringLiteral("SP");
        m.CUNID = 1;
        m.QCARGA = Currency::fromDouble(1000);
        m.VCARGA = Currency::fromDouble(5000);
        m.Alterar();
        m.SalvarCarregamentos({{QStringLiteral("SAO PAULO"), 3550308}});
        m.InserirCondutor(m.ID_MDF, QStringLiteral("JOSE DA SILVA"), QStringLiteral("52998224725"),
                          QString());
        const int desc = m.InserirDescarga(m.ID_MDF, 3304557, QStringLiteral("RIO DE JANEIRO"));
        for (int i = 1; i <= kChaves; ++i)
            m.InserirDocumentoDescarga(desc, 55, chaveNFe(i));
        return m.ID_MDF;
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

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
