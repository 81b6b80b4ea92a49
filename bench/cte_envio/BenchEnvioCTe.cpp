// One CT-e carrying 990 NF-e keys, from the filled model to the authorised cteProc: writing, signing,
// the QR code and the second writing, validating the modal and the document, compressing, reading the
// answer and building the processed document. BM_CTe990ChavesAteCteProc goes to the fake authority over
// HTTPS on loopback (the fake checks nothing, but its TLS and parsing run in this process);
// BM_CTe990ChavesTrabalhoProprio answers in the transport hook at once: our own time. Nothing is saved.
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
    void carregar(int chaves = kChaves) {
        cte.Conhecimentos().Clear();
        cte::Conhecimento& d = cte.Conhecimentos().Add();
        documentoscte::preencherCTe(d.CTe());
        d.CTe().ide.tpAmb = TMcTipoAmbiente::taHomologacao;
        auto& nfes = d.CTe().infCTeNorm.infDoc.infNFe;
        nfes.Clear();
        for (int i = 1; i <= chaves; ++i)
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

// Our own time alone: the same road with the transport replaced by an answer made at once from the
// document's key and digest (no TLS, no server), so what is measured is the component's work.
void trabalhoProprio(benchmark::State& state, int chaves) {
    Envio envio;
    const PerfilCTe& perfil = PerfilCTe::instancia();
    envio.cte.OnTransmit = [&](const QString&, const QString&, const QString&, const QString&,
                               QString& resposta, int& http, int& interno) {
        const cte::Conhecimento& d = envio.cte.Conhecimentos().Items(0);
        const QByteArray prot = perfil.Prot(d.NumID(), 100, QStringLiteral("Autorizado o uso do CT-e"),
                                            QStringLiteral("135260000000001"), d.CTe().signature.DigestValue,
                                            envio.sefaz.contexto());
        resposta = QString::fromUtf8(
            "<soap:Envelope "
            "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><cteResultMsg>" +
            perfil.RetRecepcao(QStringLiteral("retCTe"), 100, QStringLiteral("Autorizado o uso do CT-e"),
                               prot, envio.sefaz.contexto()) +
            "</cteResultMsg></soap:Body></soap:Envelope>");
        http = 200;
        interno = 0;
    };
    for (auto _ : state) {
        state.PauseTiming();
        envio.carregar(chaves);
        state.ResumeTiming();
        envio.cte.Enviar(QStringLiteral("1"), false, true);
        if (!envio.cte.Conhecimentos().Items(0).Confirmado())
            throw std::runtime_error("CT-e não autorizado");
    }
}

void BM_CTe990ChavesTrabalhoProprio(benchmark::State& state) {
    trabalhoProprio(state, kChaves);
}
BENCHMARK(BM_CTe990ChavesTrabalhoProprio)->Unit(benchmark::kMillisecond);

// A small send, where the signature's share is at its largest.
void BM_CTe10ChavesTrabalhoProprio(benchmark::State& state) {
    trabalhoProprio(state, 10);
}
BENCHMARK(BM_CTe10ChavesTrabalhoProprio)->Unit(benchmark::kMillisecond);

// One step of the road alone: 0 writes the XML, 1 signs (writing twice: before and after the QR code),
// 2 validates the signed document (modal part and whole document).
void BM_Etapa(benchmark::State& state) {
    Envio envio;
    envio.carregar();
    cte::Conhecimento& d = envio.cte.Conhecimentos().Items(0);
    d.Assinar();
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(d.GerarXML());
            break;
        case 1:
            d.Assinar();
            break;
        default:
            d.Validar();
        }
    }
}
BENCHMARK(BM_Etapa)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
