// The note list's consultation reaches the engine and the fake tax authority: a key registered by the key
// generator (98) is consulted by itself, a rejected duplicate (539) by the key quoted in its reason, and
// the authority's answer is stored in the note and shown in the list. A note made from a sale opens in the
// header editor with its totals, and "Transmitir" with the authority down tells the operator in a box.
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe_editor/ui/UnitNF.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "fiscal/nfe_editor/ui/UnitNF_GerarChave.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/fiscal/nfe/LigacaoSefaz.h"
#include "tests/support/sefaz/PerfilNFe.h"
#include "tests/support/tls/KitTls.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace testenota;
using namespace testsupport::sefaz;

namespace {

class ListaSefaz : public BaseEmissao {
  protected:
    void SetUp() override {
        BaseEmissao::SetUp();
        ASSERT_TRUE(pasta.isValid());
        configurarLoja(config, pasta.path());
        TFiscal::AjustarComponente = [this](nfe::TMcNFe& mc) {
            apontarParaFalsa(mc, TabelaServicos(sefaz).secao(QStringLiteral("NFe_SP_H"),
                                                             {QStringLiteral("NFeConsultaProtocolo4"),
                                                              QStringLiteral("NFeInutilizacao4")}));
        };
        // The authority knows every key it is asked about as authorised.
        sefaz.roteiro(QStringLiteral("NFeConsultaProtocolo4"), [](const Pedido& p) {
            const QString chave = p.Campo(QStringLiteral("chNFe"));
            const QString motivo = QStringLiteral("Autorizado o uso da NF-e");
            Resposta r;
            r.retorno =
                retorno::RetConsSitNFe(chave, 100, motivo,
                                       retorno::ProtNFe(chave, 100, motivo, QStringLiteral("135260000012345"),
                                                        QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=")));
            return r;
        });
    }
    void TearDown() override {
        TFiscal::AjustarComponente = nullptr;
        janelas::MostrarModal = [](QDialog& j) { j.exec(); };
        BaseEmissao::TearDown();
    }

    AutoridadeNFe sefaz;
    QTemporaryDir pasta;

    // An NF-e made from a sale of R$ 139,50 paid in cash, to a client with the data a model 55 needs;
    // built nowhere yet.
    int notaDeVenda() {
        produto(QStringLiteral("1"));
        produto(QStringLiteral("2"));
        sql(QStringLiteral(
            "UPDATE CLIENTES SET CPF = '12345678909', RAZAO = 'JOSE DA SILVA', LOGRADOURO = 'AV PAULISTA', "
            "NUMERO = '1000', BAIRRO = 'BELA VISTA', COD_MUNIC = 3550308, MUNICIPIO = 'SAO PAULO', UF = "
            "'SP', "
            "CEP = '01310100' WHERE ID = 1"));
        return notaDaVenda(
            venda({{QStringLiteral("1"), "3", "43.50"}, {QStringLiteral("2"), "1", "9"}}, {{1, "139.50"}}),
            55);
    }
};

TEST_F(ListaSefaz, ChaveGeradaEDuplicidadeConsultadasPelaChave) {
    // The key generator, opened by the list, registers number 5 of series 1 as a note known by its key.
    janelas::MostrarModal = [](QDialog& d) {
        auto& g = dynamic_cast<TFormNF_GerarChave&>(d);
        g.EditSerie->setText(QStringLiteral("1"));
        g.EditNNF->setText(QStringLiteral("5"));
        if (g.btnGerarClick())
            g.accept();
    };
    TFormNF l;
    l.btnGerarChaveNFE->click();
    ASSERT_EQ(l.CStatAtual(), 98);
    const QString gerada = l.CampoAtual("CHAVE");
    ASSERT_EQ(gerada.size(), 44);

    // A duplicate names the key already authorised in its reason.
    const int duplicada = novaNota();
    const QString corpo = gerada.left(25) + QStringLiteral("000000006") + gerada.mid(34, 9);
    const QString citada = corpo + QString::number(util::DigitoChaveAcesso(corpo));
    sql(QStringLiteral(
            "UPDATE NF SET CSTAT = 539, XMOTIVO = 'Rejeicao: Duplicidade de NF-e [%1]' WHERE ID = %2")
            .arg(citada)
            .arg(duplicada));

    struct Caso {
        int id;
        QString chave;
    };
    const Caso casos[] = {{l.IdAtual(), gerada}, {duplicada, citada}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        sefaz.limpar();
        l.Listar(c.id);
        l.btnConsultar->click();
        const QList<Pedido> pedidos = sefaz.pedidos(QStringLiteral("NFeConsultaProtocolo4"));
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(pedidos[0].Campo(QStringLiteral("chNFe")), c.chave);
        EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
        EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(c.id)), 100);
        EXPECT_EQ(texto(QStringLiteral("SELECT NPROT FROM NF WHERE ID = %1").arg(c.id)),
                  QStringLiteral("135260000012345"));
        EXPECT_EQ(l.IdAtual(), c.id);
        EXPECT_EQ(l.LabelStatus->text(), QStringLiteral("Status: Autorizado o uso da NF-e"));
    }
}

// A refused note's number is voided from the list through the engine; the voided status is stored.
TEST_F(ListaSefaz, InutilizarPelaListaGuardaANumeracaoInutilizada) {
    const int id = novaNota();
    sql(QStringLiteral("UPDATE NF SET CSTAT = 204, XMOTIVO = 'Rejeicao' WHERE ID = %1").arg(id));
    TFormNF l;
    l.Listar(id);
    l.btnInutilizar->click();
    const QList<Pedido> pedidos = sefaz.pedidos(QStringLiteral("NFeInutilizacao4"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("nNFIni")).toInt(), 120);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(id)), 102);
    EXPECT_EQ(l.CStatAtual(), 102);
}

// "Status Sefaz" with the authority down: the failure goes on to the program's handler, not into a box of
// the list's own, and the window comes back enabled.
TEST_F(ListaSefaz, StatusSefazQueFalhaVaiAoManipulador) {
    TFiscal::AjustarComponente = [this](nfe::TMcNFe& mc) {
        apontarParaFalsa(mc, TabelaServicos(sefaz).secao(QStringLiteral("NFe_SP_H")));
    };
    sefaz.foraDoAr(true);
    banco.dialogos().avisos.clear();
    TFormNF l;
    EXPECT_ANY_THROW(l.btnStatusSefaz->click());
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'|').toStdString();
    EXPECT_TRUE(l.isEnabled());
}

// The header editor opened on a note made from a sale shows the note's total, and nothing left to pay,
// before "Itens da Nota" was ever opened.
TEST_F(ListaSefaz, NotaDaVendaAbreComSeusTotais) {
    const int id = notaDeVenda();
    ASSERT_GT(id, 0);
    TFormNF_2 e;
    e.Acao = 3;
    e.ID_NF = id;
    e.Modelo = 55;
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    EXPECT_EQ(e.LabelTotalItens->text(), QStringLiteral("R$ 139,50"));
    EXPECT_EQ(e.LabelTotalNota->text(), QStringLiteral("R$ 139,50"));
    EXPECT_EQ(e.LabelTotalPagamentos->text(), QStringLiteral("R$ 139,50"));
    EXPECT_EQ(e.LabelRestante->text(), QStringLiteral("R$ 0,00"));
    EXPECT_FALSE(e.LabelRestante->styleSheet().contains(QStringLiteral("red")));
    e.grab().save(testsupport::artifactsDir(QStringLiteral("ui")) + QStringLiteral("/FormNF_2_da_venda.png"));
}

// "Transmitir" of a note already built while the authority is down: the consultation that must come
// before the send gets no answer, nothing is sent, and the operator is told so in a box, in the words
// the checkout uses, not only in the list's status line.
TEST_F(ListaSefaz, TransmitirComAutoridadeForaDoArAvisaQueFicouPendente) {
    const int id = notaDeVenda();
    {
        TFiscal f;
        f.ID_NF = id;
        f.Modelo = 55;
        f.GerarNFSemEnviar(false);
    }
    ASSERT_EQ(texto(QStringLiteral("SELECT CHAVE FROM NF WHERE ID = %1").arg(id)).size(), 44);
    sefaz.foraDoAr(true);
    banco.dialogos().avisos.clear();
    TFormNF l;
    l.Listar(id);
    l.btnTransmitir->click();
    EXPECT_NE(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(id)), 100);
    const QStringList avisos = banco.dialogos().avisos;
    ASSERT_FALSE(avisos.isEmpty()) << "only the status line told the operator";
    EXPECT_TRUE(avisos.first().startsWith(QStringLiteral("A NF-e não foi transmitida: ")))
        << avisos.join(u'|').toStdString();
    EXPECT_TRUE(avisos.first().contains(QStringLiteral("Ela ficou pendente")))
        << avisos.first().toStdString();
}

// The authority down from the first "Transmitir" of a note: it stays pending, as the box says. Once the
// authority is back, one "Transmitir" sends it: the authority does not know the note (217), which is why
// it goes, not a rejection shown to the operator or stored in the row.
TEST_F(ListaSefaz, ForaDoArUmTransmitirEnviaQuandoVolta) {
    const int id = notaDeVenda();
    sefaz.roteiro(QStringLiteral("NFeConsultaProtocolo4"),
                  [this](const Pedido& p) { return sefaz.padrao(p); });
    TFiscal::AjustarComponente = [this](nfe::TMcNFe& mc) {
        apontarParaFalsa(mc, TabelaServicos(sefaz).secao(QStringLiteral("NFe_SP_H")));
    };
    QStringList impressos;
    TFiscal::ImprimirNota = [&](nfe::TMcNFe& mc, nfe::TMcDFeDANFeReport& report) {
        report.MostraPreview = false;
        report.SetPathPDF(pasta.path() + QStringLiteral("/impressos/"));
        mc.NotasFiscais().ImprimirTodasPDF();
        impressos << report.ArquivoPDF();
    };
    sefaz.foraDoAr(true);
    banco.dialogos().avisos.clear();
    TFormNF l;
    l.Listar(id);
    l.btnTransmitir->click();
    EXPECT_NE(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(id)), 217);
    ASSERT_FALSE(banco.dialogos().avisos.filter(QStringLiteral("ficou pendente")).isEmpty())
        << banco.dialogos().avisos.join(u'|').toStdString();

    sefaz.foraDoAr(false);
    TFiscal::AjustarComponente = [this, antes = TFiscal::AjustarComponente](nfe::TMcNFe& mc) {
        antes(mc);
        mc.Configuracoes().WebServices().SetVisualizar(true);
    };
    banco.dialogos().avisos.clear();
    const qsizetype envios = sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).size();
    l.Listar(id);
    l.btnTransmitir->click();
    EXPECT_GT(sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).size(), envios) << "nothing sent";
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(id)), 100);
    const QStringList avisos = banco.dialogos().avisos;
    EXPECT_TRUE(avisos.filter(QStringLiteral("não consta na base de dados")).isEmpty())
        << avisos.join(u'|').toStdString();
    EXPECT_EQ(impressos.size(), 1);
    TFiscal::ImprimirNota = nullptr;
}

// A send that does not reach the authority while its consultation answers: the list consults by itself
// after the send, and the authority's "não consta" (217) there only says the note was not sent; the
// operator reads the pending box alone, not a rejection.
TEST_F(ListaSefaz, ConsultaDepoisDoEnvioSemRespostaNaoMostraO217) {
    const int id = notaDeVenda();
    sefaz.roteiro(QStringLiteral("NFeConsultaProtocolo4"),
                  [this](const Pedido& p) { return sefaz.padrao(p); });
    TFiscal::AjustarComponente = [this](nfe::TMcNFe& mc) {
        apontarParaFalsa(mc, TabelaServicos(sefaz).secao(QStringLiteral("NFe_SP_H")));
        mc.Configuracoes().WebServices().SetVisualizar(true);
    };
    sefaz.foraDoAr(true, {QStringLiteral("NFeAutorizacao4")});
    banco.dialogos().avisos.clear();
    TFormNF l;
    l.Listar(id);
    l.btnTransmitir->click();
    const QStringList avisos = banco.dialogos().avisos;
    EXPECT_FALSE(sefaz.pedidos(QStringLiteral("NFeConsultaProtocolo4")).isEmpty());
    EXPECT_FALSE(avisos.filter(QStringLiteral("ficou pendente")).isEmpty())
        << avisos.join(u'|').toStdString();
    EXPECT_TRUE(avisos.filter(QStringLiteral("não consta na base de dados")).isEmpty())
        << avisos.join(u'|').toStdString();
}

} // namespace
