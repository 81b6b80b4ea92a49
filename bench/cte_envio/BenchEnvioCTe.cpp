// One CT-e carrying 990 NF-e keys, from the filled model to the authorised cteProc, against a fake
// authority that answers at once (no schema or signature checks of its own): writing, signing, the QR
// code and the second writing, validating the modal and the document, compressing, the HTTPS exchange
// on loopback, reading the answer and building the processed document. Nothing is saved to disk.
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeWebServices.h"
#include "platform/util/Modulo11.h"
#include "tests/cte/escrita/DocumentosCTeTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace testsupport::sefaz;

constexpr int kChaves = 990;

// A key of an NF-e of the sender with a right check digit.
QString chaveNFe(int numero) {
    const QString base = QStringLiteral("352612") + documentoscte::kCNPJRemetente + QStringLiteral("55001") +
                         QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1") +
                         QString::number(10000000 + numero).right(8);
    return base + QString::number(util::Modulo11(base));
}

struct Envio {
    Envio() : sefaz(opcoes()) {
        TConfiguracoes& c = cte.Configuracoes();
        c.Geral().SetSSLLib(TSSLLib::libOpenSSL);
        c.Certificados().SetArquivoPFX(testsupport::certificadoA1(QStringLiteral("cliente")));
        c.Certificados().SetSenha(QStringLiteral("1234"));
        c.WebServices().SetTimeOut(10000);
        c.Arquivos().SetPathSalvar(pasta.path());
        c.Arquivos().SetSalvar(false);
        c.Geral().SetSalvar(false);
        c.WebServices().SetSalvar(false);
        cte.SSL().SetArquivoCA(testsupport::caPem());
        cte.Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
        cte.Configuracoes().WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
        cte.Configuracoes().WebServices().Params() = TabelaCTe(sefaz);
    }
    static AutoridadeFalsa::Opcoes opcoes() {
        AutoridadeFalsa::Opcoes o;
        o.validar = false;
        return o;
    }
    void carregar() {
        cte.Conhecimentos().Clear();
        cte::Conhecimento& d = cte.Conhecimentos().Add();
        documentoscte::preencherCTe(d.CTe());
        d.CTe().ide.tpAmb = TMcTipoAmbiente::taHomologacao;
        auto& nfes = d.CTe().infCTeNorm.infDoc.infNFe;
        nfes.Clear();
        for (int i = 1; i <= kChaves; ++i)
            nfes.New()->chave = chaveNFe(i);
    }
    testsupport::TempDir pasta;
    AutoridadeCTe sefaz;
    cte::TMcCTe cte;
};

void BM_CTe990ChavesAteCteProc(benchmark::State& state) {
    Envio envio;
    for (auto _ : state) {
        state.PauseTiming();
        envio.carregar();
        state.ResumeTiming();
        envio.cte.Enviar(QStringLiteral("1"), false, true);
        if (!envio.cte.Conhecimentos().Items(0).Confirmado())
            throw std::runtime_error("CT-e não autorizado");
    }
}
BENCHMARK(BM_CTe990ChavesAteCteProc)->Unit(benchmark::kMillisecond);

} // namespace
