#pragma once
// The CT-e engine's tests: a fresh embedded database with the program's schema, a carrier in São Paulo
// as the issuer, client records for the parties and small readers of single values.
#include "app/config/libConfig.h"
#include "database/schema/libTabelas.h"
#include "fiscal/transport/libCTE.h"
#include "platform/dataset/MemDataset.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/fiscal/transport/cte/RegistroCTe.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/tls/KitTls.h"

#include <gtest/gtest.h>

namespace testecte {

// Valid NF-e and CT-e keys (modulo-11 check digit) of other issuers.
inline const QString kChaveNFe = QStringLiteral("35260311222333000181550010000001231000003690");
inline const QString kChaveNFe2 = QStringLiteral("41250111222333000181550010000001201000001200");

class BaseCTe : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        testenota::configurarEmissor(config);
        config.SetCTESerie(1);
        config.SetCTENumero(1250);
        config.SetCRT_Emissor(3);
    }
    void TearDown() override { Config = nullptr; }

    void sql(const QString& s) { banco.dm().ExecutarSQL(s); }
    // The first column of the first row of a query, read in a transaction of its own.
    TValorSQL valor(const QString& s) {
        banco.dm().AbrirSQL(s);
        TValorSQL v = banco.dm().Consulta->Fields(0).Valor();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return v;
    }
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
    Currency dinheiro(const QString& s) {
        return valorComo(s, [](const TField& f) { return f.AsCurrency(); });
    }
    // A client with every field the document takes; returns its id.
    int cliente(const QString& razao, const QString& cnpj, const QString& cpf = QString(),
                const QString& fone1 = QStringLiteral("1133330000"), const QString& fone2 = QString()) {
        auto t = [](const QString& v) { return v.isEmpty() ? QStringLiteral("NULL") : u'\'' + v + u'\''; };
        return inteiro(
            QStringLiteral("INSERT INTO CLIENTES (INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, "
                           "LOGRADOURO, NUMERO, BAIRRO, COMPLEMENTO, COD_MUNIC, MUNICIPIO, UF, CEP, "
                           "TEL1, TEL2, EMAIL, ATIVO) VALUES (9, %1, %2, NULL, '%3', 'FANT %3', 'RUA A', "
                           "'10', 'CENTRO', NULL, 3304557, 'RIO DE JANEIRO', 'RJ', '20010000', %4, "
                           "%5, 'cliente@exemplo.com.br', TRUE) RETURNING ID")
                .arg(t(cnpj), t(cpf), razao, t(fone1), t(fone2)));
    }

    // A new CT-e through the engine; returns its id.
    int novoCTe() {
        TCTE e;
        e.Inserir();
        return e.ID_CTE;
    }

    // A saved CT-e from São Paulo to Rio de Janeiro with one cargo row, ready to be sent; returns its id.
    int paraEnvio() {
        if (remetente == 0) {
            remetente = cliente("REMETENTE LTDA", "11222333000181");
            destinatario = cliente("DESTINATARIO", "", "52998224725");
        }
        return RegistroParaEnvio(remetente, destinatario);
    }

    testsupport::BancoTeste banco{testsupport::Conteudo::Completo};
    TConfig config;
    int remetente = 0, destinatario = 0;
};

// A profile of a suite every family runs, with the issuer whose CNPJ has letters (12ABC34501DE35) signing
// with its own certificate: what the family does for the all-digit issuer it does for this one.
template <class Perfil> class EmissorAlfanumerico : public Perfil {
  protected:
    void SetUp() override {
        Perfil::SetUp();
        this->config.SetCNPJEmissor(chaves::CnpjAlfa);
        this->config.SetNF_LocalCertA1(
            testsupport::certificadoA1(testsupport::kCertificadoAlfa, testsupport::OpcoesA1Alfanumerico()));
    }
};

} // namespace testecte
