#pragma once
// The MDF-e engine's tests: a fresh embedded database with the program's schema, a carrier in São Paulo
// as the issuer and small readers of single values.
#include "app/config/libConfig.h"
#include "database/schema/libTabelas.h"
#include "fiscal/transport/libMDF.h"
#include "platform/dataset/MemDataset.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace testemdfe {

class BaseMDFe : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        testenota::configurarEmissor(config);
        config.SetMDFSerie(1);
        config.SetMDFNumero(150);
    }
    void TearDown() override { Config = nullptr; }

    void sql(const QString& s) { banco.dm().ExecutarSQL(s); }
    template <class F> auto valorComo(const QString& s, F ler) {
        banco.dm().AbrirSQL(s);
        auto v = ler(banco.dm().Consulta->Fields(0));
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return v;
    }
    int inteiro(const QString& s) {
        return valorComo(s, [](const TField& f) { return f.AsInteger(); });
    }
    QString texto(const QString& s) {
        return valorComo(s, [](const TField& f) { return f.AsString(); });
    }
    bool nulo(const QString& s) {
        return valorComo(s, [](const TField& f) { return f.IsNull(); });
    }

    int novoMDF() {
        TMDF m;
        m.Inserir();
        return m.ID_MDF;
    }

    testsupport::BancoTeste banco{testsupport::Conteudo::Completo};
    TConfig config;
};

} // namespace testemdfe
