#pragma once
// A fresh embedded database with the tables the users layer works on (the base tables, with the first
// user, plus the access points and permissions with their default rows), a settings object as the global
// Config, and the action log pointed at it.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "tests/support/BancoTeste.h"

#include <memory>

namespace testsupport {

class BancoUsuarios {
  public:
    BancoUsuarios();
    ~BancoUsuarios();
    TDataModulo& dm() { return m_banco.dm(); }
    DialogosGravados& dialogos() { return m_banco.dialogos(); }
    TConfig& config() { return *m_config; }

    // First column of the first row.
    QString valor(const QString& sql);
    // First column of every row, in order.
    QStringList coluna(const QString& sql);
    int inteiro(const QString& sql) { return valor(sql).toInt(); }

  private:
    // The first user's password hook must be in place before the data module creates the base tables.
    struct CifraInstalada {
        CifraInstalada();
    } m_cifra;
    BancoTeste m_banco;
    std::unique_ptr<TConfig> m_config;
};

// The error text a call raises ("<nada>" when it raises nothing).
QString erroDe(const std::function<void()>& f);

} // namespace testsupport
