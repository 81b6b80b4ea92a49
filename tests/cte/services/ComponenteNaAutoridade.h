#pragma once
// A CT-e component set up against the fake authority's CT-e profile: the test certificate, São Paulo
// in homologation, the profile's service table, files saved into a temporary folder.
#include "cte/services/McCTeWebServices.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/support/TestSupport.h"
#include "tests/support/sefaz/PerfilCTe.h"

#include <gtest/gtest.h>

namespace ctetestes {

class ComponenteNaAutoridade : public ::testing::Test {
  protected:
    void SetUp() override {
        soapteste::Configurar(m_cte, m_pasta.path());
        cte::TConfiguracoesCTe& c = m_cte.Configuracoes();
        c.WebServices().SetUF(QStringLiteral("SP"));
        c.WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
        c.WebServices().Params() = testsupport::sefaz::TabelaCTe(m_sefaz);
    }
    cte::TConfiguracoesCTe& Config() { return m_cte.Configuracoes(); }

    // The voiding of numbers 10 to 12 of series 1 (model 57, 2026) on layout 3.00, with everything saved.
    cte::TCTeInutilizacao& Inutilizacao() {
        Config().Geral().SetVersaoDF(cte::TVersaoCTe::ve300);
        Config().Arquivos().SetSalvar(true);
        cte::TCTeInutilizacao& s = m_cte.WebServices().Inutilizacao;
        s.CNPJ = QStringLiteral("11.222.333/0001-81");
        s.Modelo = 57;
        s.Serie = 1;
        s.Ano = 2026;
        s.NumeroInicial = 10;
        s.NumeroFinal = 12;
        s.Justificativa = QStringLiteral("Numeração pulada\npor falha do sistema");
        return s;
    }

    testsupport::TempDir m_pasta;
    testsupport::sefaz::AutoridadeCTe m_sefaz;
    cte::TMcCTe m_cte;
};

} // namespace ctetestes
