// Crash safety of the open sale with a real process killed by SIGKILL: the lines it had saved are all
// there after a restart, and a sale it stored never comes back; one it had not committed stays.
#include "sales/ItensCaixa.h"
#include "sales/VendaCaixa.h"
#include "tests/sales/BancoVendas.h"

#include <QProcess>
#include <QRandomGenerator>

namespace {

using namespace testsupport;

// Starts the child in the test's folder and kills it once it printed `marca` (or its n-th "ok").
class Filho {
  public:
    Filho(const QStringList& args, const QString& pasta) {
        m_p.setProgram(QStringLiteral(CAIXA_FILHO));
        m_p.setArguments(QStringList{args.value(0), pasta} + args.mid(1));
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start();
        m_p.waitForStarted();
    }
    ~Filho() {
        m_p.kill();
        m_p.waitForFinished();
    }
    // Reads lines until the predicate holds; the last line read.
    QString ler(const std::function<bool(const QString&)>& parar) {
        QString linha;
        while (m_p.state() != QProcess::NotRunning || m_p.canReadLine()) {
            if (!m_p.canReadLine() && !m_p.waitForReadyRead(20000))
                break;
            while (m_p.canReadLine()) {
                linha = QString::fromLatin1(m_p.readLine()).trimmed();
                if (parar(linha))
                    return linha;
            }
        }
        return linha;
    }
    void matar() {
        m_p.kill(); // SIGKILL
        m_p.waitForFinished();
    }

  private:
    QProcess m_p;
};

class CaixaQuedaTest : public BancoVendas {};

TEST_F(CaixaQuedaTest, LinhasSalvasSobrevivemAoSIGKILL) {
    const QString pasta = QDir::currentPath();
    int confirmadas = 0;
    for (int rodada = 0; rodada < 8; ++rodada) {
        // Killed after a random number of saved lines, and at a random moment of the next save.
        const int alvo = confirmadas + 1 + int(QRandomGenerator::global()->bounded(40));
        Filho f({QStringLiteral("itens")}, pasta);
        const QString ultima = f.ler([&](const QString& l) { return l.mid(3).toInt() >= alvo; });
        ASSERT_TRUE(ultima.startsWith(QStringLiteral("ok "))) << ultima.toStdString();
        confirmadas = ultima.mid(3).toInt();
        f.matar();

        TBufCaixa b;
        ASSERT_NO_THROW(b.CarregarArquivo()) << "a torn file after the kill";
        ASSERT_GE(b.RecordCount(), confirmadas) << "a saved line was lost";
        for (int i = 0; i < b.RecordCount(); ++i) {
            b.SetRecNo(i + 1);
            ASSERT_EQ(b.Atual().ID, i + 1);
            ASSERT_EQ(b.Atual().XPROD, QStringLiteral("ITEM %1").arg(i + 1));
        }
        confirmadas = b.RecordCount();
    }
}

struct CasoQueda {
    const char* fase;
    const char* marca;
    int vendas;
    int linhas;
};

class CaixaQuedaVenda : public CaixaQuedaTest, public ::testing::WithParamInterface<CasoQueda> {};

TEST_P(CaixaQuedaVenda, VendaGravadaNaoVoltaENaoGravadaFica) {
    const CasoQueda& c = GetParam();
    abrirCaixa();
    const int a = novoProduto(QStringLiteral("1"), C("10"), false, QString(), C("10"));
    {
        TVendaCaixa caixa;
        caixa.Carregar(nullptr);
        TProduto produto;
        ::caixa::InserirItem(produto, caixa.Buffer(), QStringLiteral("1"), C("2"));
        ::caixa::InserirItem(produto, caixa.Buffer(), QStringLiteral("1"), C("1"));
        ASSERT_TRUE(caixa.Salvar());
    }
    // The embedded engine holds the file for one process: the child gets it alone.
    dm().Desconectar();
    {
        Filho f({QStringLiteral("venda"), QString::fromLatin1(c.fase)}, QDir::currentPath());
        ASSERT_EQ(f.ler([&](const QString& l) { return l == QLatin1String(c.marca); }),
                  QLatin1String(c.marca));
        f.matar();
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), c.vendas);
    TVendaCaixa caixa;
    TVenda v;
    caixa.Carregar([&v](int id) { return v.VendaExiste(id); });
    EXPECT_EQ(caixa.Buffer().RecordCount(), c.linhas) << c.fase;
    EXPECT_EQ(caixa.Buffer().VendaPendente(), 0);
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = ") + QString::number(a)),
              c.vendas ? C("7") : C("10"));
    // The settled file says the same on the next start.
    TVendaCaixa denovo;
    denovo.Carregar(nullptr);
    EXPECT_EQ(denovo.Buffer().RecordCount(), c.linhas);
}

INSTANTIATE_TEST_SUITE_P(Caixa, CaixaQuedaVenda,
                         ::testing::Values(CasoQueda{"antes", "marcada", 0, 2},
                                           CasoQueda{"depois", "gravada", 1, 0},
                                           CasoQueda{"fim", "limpa", 1, 0}),
                         [](const auto& i) { return std::string(i.param.fase); });

} // namespace
