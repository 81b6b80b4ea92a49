// The note list's consultation reaches the engine and the fake tax authority: a key registered by the key
// generator (98) is consulted by itself, a rejected duplicate (539) by the key quoted in its reason, and
// the authority's answer is stored in the note and shown in the list.
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe_editor/ui/UnitNF.h"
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

} // namespace
