#pragma once
// The issuing tests against the fake tax authority: the shop's A1 certificate and CSC, the authority's
// addresses in the component, and notes printed to PDF files in place of the printer (which printer
// the engine chose is kept).
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/fiscal/nfe/LigacaoSefaz.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/sefaz/PerfilNFe.h"
#include "tests/support/tls/KitTls.h"

#include <memory>

namespace testenota {

class BaseSefaz : public BaseEmissao {
  protected:
    void SetUp() override {
        BaseEmissao::SetUp();
        lig = std::make_unique<LigacaoSefaz>(config);
        ASSERT_TRUE(lig->pasta.isValid());
    }
    void TearDown() override {
        lig.reset();
        BaseEmissao::TearDown();
    }

    testsupport::sefaz::AutoridadeFalsa& sefaz() { return lig->sefaz; }
    const QStringList& impressos() const { return lig->impressos; }
    const QStringList& impressoras() const { return lig->impressoras; }
    const QList<TMcTipoImpressao>& orientacoes() const { return lig->orientacoes; }

    // A stored procNFe file: the official schema (xmllint) and its signature (xmlsec1).
    static void conferirProcNFe(const QString& arquivo) {
        EXPECT_TRUE(testsupport::SchemaConfere(arquivo, testsupport::schemasDir() +
                                                            QStringLiteral("/nfe/procNFe_v4.00.xsd")));
        EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo));
    }

    std::unique_ptr<LigacaoSefaz> lig;
};

// The issuing tests' shop with two products, and the helpers they share.
class EmissaoSefaz : public BaseSefaz {
  protected:
    void SetUp() override {
        BaseSefaz::SetUp();
        produto(QStringLiteral("1"));
        produto(QStringLiteral("2"));
    }

    int vendaPadrao() {
        return venda({{QStringLiteral("1"), "2", "5.50"}, {QStringLiteral("2"), "1", "10"}}, {{1, "21"}});
    }
    // The sale issued as an NFC-e from the sale record; the note's id.
    int emitir(int idVenda) {
        TFiscal f;
        f.ID_VENDA = idVenda;
        f.Modelo = 65;
        EXPECT_TRUE(f.CriarNFdaVenda(true));
        return f.ID_NF;
    }
    QString texto(const QString& coluna, int idNF) {
        return valorTexto(QStringLiteral("SELECT %1 FROM NF WHERE ID = %2").arg(coluna).arg(idNF));
    }
    QString valorTexto(const QString& consulta) {
        TSQLQuery& q = *DataModulo->Consulta;
        q.Close();
        q.SetSQL(consulta);
        q.Open();
        const QString v = q.Fields(0).AsString();
        q.Close();
        return v;
    }
    // The key of the first note of a request, so scripted answers can quote it.
    static QString chaveDoPedido(const testsupport::sefaz::Pedido& p) {
        const QList<QByteArray> notas = testsupport::sefaz::retorno::NotasDoLote(p.dados);
        return notas.isEmpty() ? QString() : testsupport::sefaz::retorno::ChaveDaNota(notas.first());
    }
};

} // namespace testenota
