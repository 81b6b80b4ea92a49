#pragma once
// A database with the whole schema, the settings object as the global Config, the action log pointed at
// it, and small helpers to make products and read single values.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "registers/produtos/libProdutos.h"
#include "tests/database/BancoCompleto.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class BancoProdutos : public ::testing::Test {
  protected:
    BancoProdutos();
    ~BancoProdutos() override;

    TDataModulo& dm() { return m_banco.dm(); }
    DialogosGravados& dialogos() { return m_banco.dialogos(); }
    TConfig& config() { return *m_config; }

    // A new product saved through TProduto; returns its id.
    int novoProduto(const QString& cprod, Currency venda, bool balanca = false,
                    const QString& cbarra = QString(), Currency estoque = Currency(),
                    const QString& ncm = QStringLiteral("22021000"), const QString& cest = QString());
    // First column of the first row, as text ("" when there is no row).
    QString valor(const QString& sql);
    QStringList coluna(const QString& sql);
    int inteiro(const QString& sql) { return valor(sql).toInt(); }
    Currency moeda(const QString& sql);
    // Runs a statement and commits.
    void executar(const QString& sql) { dm().ExecutarSQL(sql); }

  private:
    BancoCompleto m_banco;
    std::unique_ptr<TConfig> m_config;
};

// Currency from its text ("12,5").
Currency C(const char* texto);

} // namespace testsupport
