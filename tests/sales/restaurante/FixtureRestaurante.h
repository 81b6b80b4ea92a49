#pragma once
// A whole-schema database with this terminal's settings (terminal 1, user 1), a fake spooler that keeps
// each receipt, and the rows the restaurant tests start from: products, clients, a cash opening.
#include "app/config/libConfig.h"
#include "tests/database/BancoCompleto.h"
#include "tests/devices/ports/FakesDevice.h"

#include <gtest/gtest.h>

class RestauranteTest : public ::testing::Test {
  protected:
    RestauranteTest();
    ~RestauranteTest() override;

    // A product of group 1 and supplier 1; its id.
    int produto(const QString& cprod, const QString& xprod, const char* venda);
    int cliente(const QString& razao);
    // Opens (or closes) a cash opening of terminal 1; its id.
    int abrirCaixa();
    void fecharCaixa();
    // First column of the first row of a query, as text; empty when no row.
    QString valor(const QString& sql);
    int contar(const QString& sql) { return valor(sql).toInt(); }
    // The receipt sent to the spooler, kept under test-artifacts/escpos/<nome>.bin.
    QByteArray guardarRecibo(const QString& nome);

    testsupport::BancoCompleto banco;
    SpoolerFalso spooler;
    TConfig config;
};

Currency moeda(const char* texto);
