#pragma once
// The shop's issuer at the longest the company settings take it ("Configurações Gerais": name, fantasy
// name, street, number, complement and district of 60 characters, the longest town of the list, the CEP's
// 8 digits, the phone's and the IE's 14, an e-mail of 60), stored in the settings of a temporary database
// and read back by a fresh load: a document's issuer then comes from them by the family's own fill, as the
// program builds it. Each text numbers its own words, so a print that drops any part of one cannot read it
// back whole from another.
#include "app/config/libConfig.h"
#include "tests/support/BancoTeste.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

struct EmissorMaisLongo {
    QString cnpj, ie, razao, fantasia, logradouro, numero, complemento, bairro, municipio, uf, cep, fone,
        email;
    int codMun = 0;
    int crt = 3;
    // The address's texts a print shows whole: street, number, complement, district and "town - UF".
    QStringList Endereco() const;
    // What a print of the issuer's box shows whole: the name, the address, the CEP in its mask, the phone and
    // the IE.
    QStringList Impressos() const;
    QString CepNaMascara() const { return cep.left(5) + u'-' + cep.mid(5); }
};

// The settings above for an issuer of `cnpj`.
EmissorMaisLongo EmissorMaisLongoDe(const QString& cnpj);

// While it lives, the global Config is the shop's settings as a start loads them from a database that
// holds the longest issuer; the previous Config comes back after it.
class ConfiguracoesMaisLongas {
  public:
    explicit ConfiguracoesMaisLongas(const QString& cnpj = QStringLiteral("11222333000181"));
    ~ConfiguracoesMaisLongas();
    ConfiguracoesMaisLongas(const ConfiguracoesMaisLongas&) = delete;
    ConfiguracoesMaisLongas& operator=(const ConfiguracoesMaisLongas&) = delete;
    const EmissorMaisLongo& emissor() const { return m_emissor; }

  private:
    BancoTeste m_banco;
    TConfig m_lidas;
    TConfig* m_anterior;
    EmissorMaisLongo m_emissor;
};

// A parameterised suite whose tests run while the settings hold the longest issuer: of a CNPJ with letters
// (12ABC34501DE35), or of digits only (11222333000181) for the families whose layouts refuse letters there.
template <class Parametro, bool CnpjComLetras = true>
class SuiteComEmissorMaisLongo : public ::testing::TestWithParam<Parametro> {
  protected:
    static void SetUpTestSuite() {
        s_configuracoes = std::make_unique<ConfiguracoesMaisLongas>(
            CnpjComLetras ? QStringLiteral("12ABC34501DE35") : QStringLiteral("11222333000181"));
    }
    static void TearDownTestSuite() { s_configuracoes.reset(); }
    static const EmissorMaisLongo& emissor() { return s_configuracoes->emissor(); }

  private:
    static inline std::unique_ptr<ConfiguracoesMaisLongas> s_configuracoes;
};

} // namespace testsupport
