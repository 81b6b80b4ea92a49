#pragma once
// The note store's tests: a fresh embedded database with the program's schema, the shop settings on it,
// and small readers of single values.
#include "app/config/libConfig.h"
#include "database/schema/libTabelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/dataset/MemDataset.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace testenota {

inline Currency moeda(const char* texto) {
    return Currency::fromDouble(QString::fromLatin1(texto).toDouble());
}

class BaseNota : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        config.SetNFSerie55(1);
        config.SetNFSerie65(2);
        config.SetNFNumero55(120);
        config.SetNFNumero65(7);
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
    int inteiro(const QString& s) {
        banco.dm().AbrirSQL(s);
        const int v = banco.dm().Consulta->Fields(0).AsInteger();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return v;
    }
    QString texto(const QString& s) {
        banco.dm().AbrirSQL(s);
        const QString v = banco.dm().Consulta->Fields(0).AsString();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return v;
    }
    Currency dinheiro(const QString& s) {
        banco.dm().AbrirSQL(s);
        const Currency v = banco.dm().Consulta->Fields(0).AsCurrency();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return v;
    }
    int configNumero(const char* chave) {
        return texto(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = '") + QLatin1String(chave) +
                     QStringLiteral("'"))
            .toInt();
    }

    // A new note of the model through the store.
    int novaNota(int modelo = 55, int cliente = 1) {
        TFiscal f;
        f.Modelo = modelo;
        f.ID_Cliente = cliente;
        f.InserirNF();
        return f.ID_NF;
    }
    // An item through the store; returns its id.
    int novoItem(int nota, const char* qcom, const char* vuncom, const QString& cprod = QStringLiteral("1")) {
        TFiscal f;
        f.ID_NF = nota;
        f.CPROD = cprod;
        f.XPROD = QStringLiteral("ITEM ") + cprod;
        f.UCOM = QStringLiteral("UN");
        f.UTRIB = QStringLiteral("UN");
        f.QCOM = moeda(qcom);
        f.QTRIB = moeda(qcom);
        f.VUNCOM = moeda(vuncom);
        f.CSOSN_CST = 102;
        f.INDTOT = 1;
        return f.InserirItem();
    }
    // The values of one column of a listing, as texts.
    static QStringList coluna(TMemDataset& d, const char* nome) {
        QStringList r;
        for (d.First(); !d.Eof(); d.Next())
            r << d.FieldByName(QString::fromLatin1(nome)).AsString();
        return r;
    }

    testsupport::BancoTeste banco{testsupport::Conteudo::Completo};
    TConfig config;
};

} // namespace testenota
