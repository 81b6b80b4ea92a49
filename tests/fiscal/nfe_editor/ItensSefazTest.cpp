// A note written by hand in the editor, header and items, issued against the fake tax authority: the
// stored procNFe passes the official schema and xmlsec1.
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "fiscal/nfe_editor/ui/UnitNF_Itens.h"
#include "sales/vendas/ui/ApoioVendasUI.h"
#include "tests/fiscal/nfe/BaseSefaz.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace testenota;

namespace {

class NotaDoEditor : public BaseSefaz {
  protected:
    void SetUp() override {
        BaseSefaz::SetUp();
        // The header's save builds the stored note (its totals, key and XML) without sending it.
        TFormNF_2::Janelas.GerarNF = [](TFiscal& f, bool validar) {
            TFiscal g;
            g.ID_NF = f.ID_NF;
            TMcNFe mc;
            g.ConfigurarMc(mc);
            g.GerarNF(mc, validar);
            g.ID_NF = f.ID_NF;
            g.SalvarRetorno(mc, 0, QString());
        };
    }
    void TearDown() override {
        vendasui::MostrarModal = [](QDialog& j) { j.exec(); };
        TFormNF_2::Janelas = m_janelas;
        BaseSefaz::TearDown();
    }

    const TJanelasNF_2 m_janelas = TFormNF_2::Janelas;
};

} // namespace

TEST_F(NotaDoEditor, NotaEscritaNoEditorEAutorizada) {
    sql(QStringLiteral(
        "INSERT INTO CLIENTES (ID, RAZAO, CPF, LOGRADOURO, NUMERO, BAIRRO, COD_MUNIC, MUNICIPIO, "
        "UF, CEP) VALUES (2, 'JOSE DA SILVA', '12345678909', 'AV PAULISTA', '1000', 'BELA VISTA', "
        "3550308, 'SAO PAULO', 'SP', 1310100)"));
    sql(QStringLiteral("UPDATE OR INSERT INTO CFOP (COD, DESCR) VALUES (5102, 'VENDA') MATCHING (COD)"));
    Regra r;
    r.icmsCst = 102;
    produto(QStringLiteral("1"), r);
    produto(QStringLiteral("2"), r);
    sql(QStringLiteral("UPDATE PRODUTOS SET VENDA = 12.5"));
    sql(QStringLiteral("INSERT INTO NCM (COD, DESCR) SELECT DISTINCT NCM, 'NCM' FROM PRODUTOS"));
    config.SetCFOP_CST_Auto(false);
    config.SetPegarTribPorNCMCESTNFItens(false);

    // The item editor opened by the header gets two items: one product at 2 units, another with a
    // discount typed after the load.
    int itensAbertos = 0;
    vendasui::MostrarModal = [&](QDialog& d) {
        auto* i = qobject_cast<TFormNF_Itens*>(&d);
        if (!i)
            return;
        ++itensAbertos;
        EXPECT_EQ(i->Modelo, 55);
        i->CarregaItens(0);
        auto novo = [&](const char* cprod, const char* qtd, const char* desconto) {
            i->btnNovo->click();
            i->EditCPROD->setText(QString::fromLatin1(cprod));
            i->EditQCOM->setText(QString::fromLatin1(qtd));
            i->EditCPRODExit();
            i->EditVDESC->setText(QString::fromLatin1(desconto));
            i->btnSalvar->click();
        };
        novo("1", "2", "0");
        novo("2", "1", "2,5");
        EXPECT_EQ(i->QtdItens(), 2);
    };

    banco.dialogos().respostas = {true};
    TFormNF_2 nota;
    nota.Acao = 1;
    nota.Modelo = 55;
    ASSERT_TRUE(nota.Iniciar());
    nota.ID_Cliente = 2;
    nota.SalvarCliente();
    nota.MostrarCliente();
    nota.btnItensDaNota->click();
    ASSERT_EQ(itensAbertos, 1);
    // 25,00 + 12,50 - 2,50 paid in cash.
    EXPECT_EQ(nota.TotalNota, moeda("35"));
    nota.ComboBoxTipoPagamento->setCurrentIndex(nota.ComboBoxTipoPagamento->findData(1));
    nota.EditValor->setText(QStringLiteral("35,00"));
    nota.btnAdicionarPagamento->click();
    ASSERT_TRUE(nota.Salvar(true)) << banco.dialogos().avisos.join('\n').toStdString();
    const int idNF = nota.ID_NF;

    TFiscal f;
    f.EmitirNF(idNF, 55, 0);
    EXPECT_TRUE(sefaz().erros().isEmpty()) << sefaz().erros().join('\n').toStdString();
    ASSERT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100)
        << texto(QStringLiteral("SELECT XMOTIVO FROM NF WHERE ID = %1").arg(idNF)).toStdString();

    TFiscal e;
    e.ID_NF = idNF;
    e.Local = testsupport::artifactsDir(QStringLiteral("danfe"));
    e.ExportarNF();
    const QString arquivo = QDir(e.Local).filePath(e.CHAVE + QStringLiteral(".xml"));
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString xml = QString::fromUtf8(testsupport::readFile(arquivo));
    EXPECT_EQ(xml.count(QStringLiteral("<det nItem=")), 2);
    const QString total = grupo(xml, QStringLiteral("ICMSTot"));
    EXPECT_EQ(valor(total, QStringLiteral("vProd")), QStringLiteral("37.50"));
    EXPECT_EQ(valor(total, QStringLiteral("vDesc")), QStringLiteral("2.50"));
    EXPECT_EQ(valor(total, QStringLiteral("vNF")), QStringLiteral("35.00"));
    conferirProcNFe(arquivo);
}
