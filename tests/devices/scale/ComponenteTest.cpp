// The scale component: models and their setting names, the model switch, the wait loop's bounds,
// the log, monitoring, the price command and the checkout contract.
#include "app/base/KdBase.h"
#include "devices/scale/McBAL.h"
#include "tests/devices/scale/BalancaFalsa.h"
#include "tests/devices/scale/Bytes.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace {

using M = TMcBALModelo;
using testsupport::RelogioFalso;

QString Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

// ---- every model ----

struct Modelo {
    M modelo;
    const char* classe;
    const char* texto;
};

const Modelo kModelos[] = {
    {M::balNenhum, "TMcBALClass", "Generica"},
    {M::balFilizola, "TMcBALFilizola", "Filizola"},
    {M::balToledo, "TMcBALToledo", "Toledo"},
    {M::balToledo2090, "TMcBALToledo2090", "Toledo 2090"},
    {M::balToledo2180, "TMcBALToledo2180", "Toledo 2180"},
    {M::balUrano, "TMcBALUrano", "Urano"},
    {M::balLucasTec, "TMcBALLucasTec", "LucasTec"},
    {M::balMagna, "TMcBALMagna", "Magna"},
    {M::balDigitron, "TMcBALDigitron", "Digitron"},
    {M::balMagellan, "TMcBALMagellan", "Magellan"},
    {M::balUranoPOP, "TMcBALUranoPOP", "Urano"},
    {M::balLider, "TMcBALLider", "Lider"},
    {M::balRinnert, "TMcBALRinnert", "Rinnert"},
    {M::balMuller, "TMcBALMuller", "Muller"},
    {M::balSaturno, "TMcBALSaturno", "Saturno"},
    {M::balAFTS, "TMcBALAFTS", "AFTS"},
    {M::balGenerica, "TMcBALClass", "Generica"},
    {M::balLibratek, "TMcBALLibratek", "Libratek"},
    {M::balMicheletti, "TMcBALMicheletti", "Micheletti"},
    {M::balAlfa, "TMcBALAlfa", "Alfa"},
    {M::balToledo9091_8530_8540, "TMcBALToledo9091_8530_8540", "Toledo 9091 8530 8540"},
    {M::balWeightechWT1000, "TMcBALWeightechWT1000", "Weightech WT1000"},
    {M::balMarelCG62XL, "TMcBALMarelCG62XL", "Marel"},
    {M::balWeightechWT3000_ABS, "TMcBALWeightechWT3000_ABS", "Weightech WT3000_ABS"},
    {M::balToledo2090N, "TMcBALToledo2090N", "Toledo 2090N"},
    {M::balToledoBCS21, "TMcBALToledoBCS21", "Toledo BCS21"},
    {M::balPrecision, "TMcBALPrecision", "Precision"},
    {M::balDigitron_UL, "TMcBALDigitron_UL", "Digitron_UL"},
    {M::balLibratekWT3000IR, "TMcBALLibratekWT3000IR", "Libratek WT3000IR"},
    {M::balToledoTi420, "TMcBALToledoTi420", "Toledo Ti420"},
    {M::balWeightechWT27R_ETH, "TMcbalWeightechWT27R_ETH", "WeightechWT27R_ETH"},
    {M::balCapital, "TMcBALCapital", "Capital"},
    {M::balMarte, "TMcBALMarte", "Marte"},
    {M::balLenkeLK2500, "TMcBALLenkeLK2500", "Lenke LK2500"},
    {M::balWeighTRUTest, "TMcBALWeighTRUTest", "Weigh TRU-Test"},
    {M::balUranoUDC, "TMcBALUranoUDC", "UranoUDC"},
    {M::balSiciliano, "TMcBALSiciliano", "Siciliano"},
    {M::balTrentin, "TMcBALTrentin", "Trentin"},
    {M::balWeightechWT3000IR_ABS, "TMcBALWeightechWT3000IR_ABS", "Weightech WT3000IR_ABS"},
    {M::balRamuza, "TMcBALRamuza", "Ramuza"}};

TEST(BalancaModelos, CadaValorCriaSeuDriverComSeuTexto) {
    ASSERT_EQ(std::size(kModelos), size_t(kMcBALTotalModelos));
    TMcBAL bal;
    for (const Modelo& m : kModelos) {
        bal.SetModelo(m.modelo);
        EXPECT_STREQ(bal.Driver().ClassName(), m.classe);
        EXPECT_STREQ(TMcBAL::ClasseDoModelo(m.modelo), m.classe);
        EXPECT_EQ(bal.Driver().ModeloStr(), QString::fromLatin1(m.texto)) << m.classe;
        EXPECT_EQ(bal.Modelo(), m.modelo);
    }
}

TEST(BalancaModelos, CadaNomeDaConfiguracaoChegaAoSeuDriver) {
    const QStringList nomes = TKdBase::ListarModelosBalanca();
    ASSERT_EQ(nomes.size(), 37);
    for (int i = 0; i < nomes.size(); ++i) {
        const M m = TMcBAL::ModeloDaConfiguracao(i);
        EXPECT_EQ(static_cast<int>(m), i);
        QString esperado = QStringLiteral("TMcBAL") + nomes[i];
        if (nomes[i] == u"Nenhum" || nomes[i] == u"Generica")
            esperado = QStringLiteral("TMcBALClass");
        else if (nomes[i] == u"WeightechWT27R_ETH")
            esperado = QStringLiteral("TMcbalWeightechWT27R_ETH");
        EXPECT_EQ(QString::fromLatin1(TMcBAL::ClasseDoModelo(m)), esperado) << nomes[i].toStdString();
    }
    for (int fora : {-1, 37, 39})
        EXPECT_EQ(Mensagem([&] { TMcBAL::ModeloDaConfiguracao(fora); }),
                  QStringLiteral("Modelo de balança não reconhecido."));
}

TEST(BalancaModelos, DriverSemDonoERecusado) {
    EXPECT_EQ(Mensagem([] { TMcBALClass d(nullptr); }),
              QStringLiteral("Essa Classe deve ser instanciada por TMcBAL"));
}

// ---- model switch ----

TEST(BalancaTrocaDeModelo, GuardaLogEPosicoesEVoltaAPortaAoPadrao) {
    TMcBAL bal;
    int linhas = 0;
    bal.SetArqLOG(QStringLiteral("/tmp/nao-usado.txt"));
    bal.SetOnGravarLog([&](const QByteArray&, bool& tratado) {
        ++linhas;
        tratado = true;
    });
    bal.SetPosIni(3);
    bal.SetPosFim(7);
    bal.Device().SetBaud(4800);
    bal.Device().SetParity(TMcSerialParity::pEven);
    bal.SetModelo(M::balFilizola);
    EXPECT_EQ(bal.ArqLOG(), QStringLiteral("/tmp/nao-usado.txt"));
    EXPECT_EQ(bal.PosIni(), 3);
    EXPECT_EQ(bal.PosFim(), 7);
    EXPECT_EQ(bal.Device().Baud(), 9600);
    EXPECT_EQ(bal.Device().Parity(), TMcSerialParity::pNone);
    bal.Driver().GravaLog("linha");
    EXPECT_EQ(linhas, 1);
}

TEST(BalancaTrocaDeModelo, AtivoRecusaOutroModeloEIgnoraOMesmo) {
    RelogioFalso relogio;
    BalancaFalsa balanca;
    TMcBAL bal;
    bal.SetModelo(M::balToledo);
    bal.SetPorta(balanca.Porta());
    bal.Ativar();
    TMcBALClass* driver = &bal.Driver();
    bal.SetModelo(M::balToledo);
    EXPECT_EQ(&bal.Driver(), driver);
    EXPECT_EQ(Mensagem([&] { bal.SetModelo(M::balFilizola); }),
              QStringLiteral("Não é possível mudar o Modelo com McBAL Ativo"));
    EXPECT_EQ(bal.Modelo(), M::balToledo);
    EXPECT_EQ(&bal.Driver(), driver);
}

// ---- the wait loop ----

// The read time-outs the port was asked for, from the device trace.
QList<int> TemposDeLeitura(const QString& arquivo) {
    QList<int> tempos;
    static const QRegularExpression re(QStringLiteral("LeString\\((\\d+), "));
    for (auto it = re.globalMatch(QString::fromLatin1(testsupport::readFile(arquivo))); it.hasNext();)
        tempos << it.next().captured(1).toInt();
    return tempos;
}

TEST(BalancaLacoDeEspera, InstavelPedeDeNovoAteOPrazoComLeituraMinimaDeUmSegundo) {
    testsupport::TempDir dir;
    RelogioFalso relogio;
    BalancaFalsa balanca;
    balanca.Responder(B("XIIIII"));
    TMcBAL bal;
    bal.SetModelo(M::balGenerica);
    bal.SetPorta(balanca.Porta());
    bal.SetPosIni(2);
    bal.SetPosFim(5);
    bal.Device().SetArqLOG(dir.file(QStringLiteral("device.txt")));
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), -1);
    EXPECT_EQ(balanca.Pedidos(), 15);
    EXPECT_EQ(balanca.Recebido(), QByteArray(15, '\x05'));
    EXPECT_EQ(relogio.esperas(), QList<int>(15, 200));
    const QList<int> esperado = {2800, 2600, 2400, 2200, 2000, 1800, 1600, 1400,
                                 1200, 1000, 1000, 1000, 1000, 1000, 1000};
    EXPECT_EQ(TemposDeLeitura(dir.file(QStringLiteral("device.txt"))), esperado);
}

TEST(BalancaLacoDeEspera, RespostaSemNumeroParaNaPrimeira) {
    RelogioFalso relogio;
    BalancaFalsa balanca;
    balanca.Responder(B("X?????"));
    TMcBAL bal;
    bal.SetPorta(balanca.Porta());
    bal.SetPosIni(2);
    bal.SetPosFim(5);
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 0);
    EXPECT_EQ(balanca.Pedidos(), 1);
}

TEST(BalancaLacoDeEspera, BalancaMudaUmPedidoEUmaLeituraDoTempoRestante) {
    testsupport::TempDir dir;
    RelogioFalso relogio;
    BalancaFalsa balanca;
    TMcBAL bal;
    bal.SetPorta(balanca.Porta());
    bal.Device().SetArqLOG(dir.file(QStringLiteral("device.txt")));
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), -9);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio)
            .count();
    EXPECT_EQ(balanca.Recebido(), QByteArray(1, '\x05'));
    EXPECT_EQ(relogio.esperas(), QList<int>{200});
    EXPECT_EQ(TemposDeLeitura(dir.file(QStringLiteral("device.txt"))), QList<int>{2800});
    EXPECT_GE(ms, 2700);
    EXPECT_LT(ms, 3500);
}

// ---- reading and monitoring state ----

TEST(BalancaEstado, LePesoDevolveAtivoEMonitoramentoComoEstavam) {
    RelogioFalso relogio;
    BalancaFalsa balanca;
    balanca.Responder(B("<STX>001250<ETX>"));
    TMcBAL bal;
    bal.SetModelo(M::balToledo);
    bal.SetPorta(balanca.Porta());
    bal.SetMonitorarBalanca(true);
    double avisado = 0;
    QString resposta;
    bal.OnLePeso = [&](double p, const QString& r) {
        avisado = p;
        resposta = r;
        EXPECT_FALSE(bal.MonitorandoAgora());
    };
    EXPECT_DOUBLE_EQ(bal.LePeso(1000), 1.25);
    EXPECT_DOUBLE_EQ(avisado, 1.25);
    EXPECT_EQ(resposta.toLatin1(), B("<STX>001250<ETX>"));
    EXPECT_FALSE(bal.Ativo());
    EXPECT_FALSE(bal.Device().Ativo());
    EXPECT_TRUE(bal.MonitorarBalanca());
    EXPECT_FALSE(bal.MonitorandoAgora());

    bal.Ativar();
    EXPECT_TRUE(bal.MonitorandoAgora());
    EXPECT_DOUBLE_EQ(bal.LePeso(1000), 1.25);
    EXPECT_TRUE(bal.Ativo());
    EXPECT_TRUE(bal.MonitorandoAgora());
    bal.SetIntervalo(0);
    EXPECT_FALSE(bal.MonitorandoAgora());
    bal.SetIntervalo(-5);
    EXPECT_EQ(bal.Intervalo(), 0);
}

TEST(BalancaEstado, MonitoramentoLeSoOQueChegouSemPedir) {
    BalancaFalsa balanca;
    TMcBAL bal;
    bal.SetModelo(M::balToledo);
    bal.SetPorta(balanca.Porta());
    int avisos = 0;
    double peso = 0;
    bal.OnLePeso = [&](double p, const QString&) {
        ++avisos;
        peso = p;
    };
    bal.Ativar();
    bal.LeSerialTimer();
    EXPECT_EQ(avisos, 0);
    balanca.Enviar(B("<STX>002500<ETX>"));
    for (int i = 0; i < 100 && bal.Device().BytesParaLer() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bal.LeSerialTimer();
    EXPECT_EQ(avisos, 1);
    EXPECT_DOUBLE_EQ(peso, 2.5);
    EXPECT_TRUE(balanca.Recebido().isEmpty());
}

// ---- the log ----

TEST(BalancaLog, RegistraAtivacaoPedidoRespostaEResultado) {
    testsupport::TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("LogBal.txt"));
    RelogioFalso relogio;
    BalancaFalsa balanca;
    balanca.Responder(B("<STX>001250<ETX>"));
    TMcBAL bal;
    bal.SetModelo(M::balToledo);
    bal.SetPorta(balanca.Porta());
    bal.SetArqLOG(arquivo);
    bal.LePeso(1000);
    const QByteArray log = testsupport::readFile(arquivo);
    const QByteArray tracos(80, '-');
    EXPECT_TRUE(log.startsWith("-- 07/03 14:05:09:042 - \r\n" + tracos +
                               "\r\nATIVAR - 07/03/26 14:05:09:042 - Modelo: "
                               "Toledo - Porta: " +
                               balanca.Porta().toLatin1() +
                               "         Device: BAUD=9600 DATA=8 PARITY=N STOP=1"))
        << log.constData();
    EXPECT_TRUE(log.contains("\r\n" + tracos + "\r\n\r\n"));
    EXPECT_TRUE(log.contains("-- 07/03 14:05:09:042 -  - 14:05:09:042 TX -> \x05\r\n")) << log.constData();
    EXPECT_TRUE(
        log.contains("-- 07/03 14:05:09:242 -  - 14:05:09:242 RX <- " + B("<STX>001250<ETX>") + "\r\n"));
    EXPECT_TRUE(log.endsWith("-- 07/03 14:05:09:242 -               UltimoPesoLido: 1,25 - Resposta: " +
                             B("<STX>001250<ETX>") + " - Protocolo: Protocolo B\r\n"))
        << log.constData();
}

TEST(BalancaLog, SilencioRegistraMenosNoveComRespostaVazia) {
    testsupport::TempDir dir;
    const QString arquivo = dir.file(QStringLiteral("LogBal.txt"));
    RelogioFalso relogio;
    BalancaFalsa balanca;
    TMcBAL bal;
    bal.SetModelo(M::balDigitron);
    bal.SetPorta(balanca.Porta());
    bal.SetArqLOG(arquivo);
    EXPECT_DOUBLE_EQ(bal.LePeso(200), -9);
    EXPECT_TRUE(testsupport::readFile(arquivo).endsWith("UltimoPesoLido: -9 - Resposta: \r\n"));

    bal.SetModelo(M::balToledo);
    EXPECT_DOUBLE_EQ(bal.LePeso(200), -9);
    EXPECT_TRUE(testsupport::readFile(arquivo).endsWith(
        QStringLiteral("UltimoPesoLido: -9 - Resposta:  - Protocolo: Não Definido\r\n").toUtf8()));
}

TEST(BalancaLog, ModelosGenericosEscrevemGenerica) {
    for (M m : {M::balNenhum, M::balGenerica}) {
        QByteArray linhas;
        TMcBAL bal;
        bal.SetModelo(M::balFilizola);
        bal.SetModelo(m);
        bal.SetPorta(QString());
        bal.SetOnGravarLog([&](const QByteArray& l, bool&) { linhas += l; });
        bal.Ativar();
        EXPECT_TRUE(linhas.contains(" - Modelo: Generica - Porta: ")) << linhas.constData();
    }
}

TEST(BalancaLog, TratadoPeloManipuladorNaoChegaAoArquivoEArquivoRuimNaoParaALeitura) {
    testsupport::TempDir dir;
    RelogioFalso relogio;
    BalancaFalsa balanca;
    balanca.Responder(B("<STX>001250<ETX>"));
    TMcBAL bal;
    bal.SetModelo(M::balToledo);
    bal.SetPorta(balanca.Porta());
    const QString arquivo = dir.file(QStringLiteral("LogBal.txt"));
    bal.SetArqLOG(arquivo);
    QList<QByteArray> linhas;
    bal.SetOnGravarLog([&](const QByteArray& l, bool& tratado) {
        linhas << l;
        tratado = true;
    });
    EXPECT_DOUBLE_EQ(bal.LePeso(1000), 1.25);
    EXPECT_EQ(linhas.size(), 4); // activation, TX, RX, result
    EXPECT_FALSE(QFile::exists(arquivo));

    bal.SetOnGravarLog({});
    bal.SetArqLOG(dir.file(QStringLiteral("nao/existe/LogBal.txt")));
    EXPECT_DOUBLE_EQ(bal.LePeso(1000), 1.25);
}

// ---- price per kilogram ----

TEST(BalancaPrecoKg, ToledoERamuzaEnviamSeisDigitosEEsperamUmAck) {
    struct Caso {
        M modelo;
        Currency preco;
        const char* resposta;
        const char* enviado;
        bool ok;
    };
    const Caso casos[] = {{M::balToledo, Currency::fromRaw(234500), "<ACK>", "<STX>002345<ETX>", true},
                          {M::balToledo, Currency::fromRaw(75000), "<NAK>", "<STX>000750<ETX>", false},
                          {M::balRamuza, Currency::fromRaw(75000), "<ACK><ACK>", "<STX>000750<ETX>", false},
                          {M::balRamuza, Currency::fromRaw(12350), "<ACK>", "<STX>000124<ETX>", true},
                          {M::balToledo, Currency(123456), "<ACK>", "<STX>123456<ETX>", true}};
    for (const Caso& c : casos) {
        RelogioFalso relogio;
        BalancaFalsa balanca;
        balanca.Responder(B(c.resposta));
        TMcBAL bal;
        bal.SetModelo(c.modelo);
        bal.SetPorta(balanca.Porta());
        bal.Ativar();
        EXPECT_EQ(bal.Driver().EnviarPrecoKg(1000, c.preco), c.ok) << c.enviado;
        EXPECT_EQ(balanca.Recebido(), B(c.enviado));
    }
}

TEST(BalancaPrecoKg, SemRespostaEModelosSemOComando) {
    RelogioFalso relogio;
    BalancaFalsa balanca;
    TMcBAL bal;
    bal.SetModelo(M::balToledo);
    bal.SetPorta(balanca.Porta());
    bal.Ativar();
    EXPECT_THROW(bal.Driver().EnviarPrecoKg(200, Currency(1)), std::exception);
    bal.Desativar();
    for (M m : {M::balNenhum, M::balFilizola, M::balMagellan, M::balWeighTRUTest}) {
        bal.SetModelo(m);
        EXPECT_EQ(Mensagem([&] { bal.Driver().EnviarPrecoKg(200, Currency(1)); }),
                  QStringLiteral("Modelo ") + bal.Driver().ModeloStr() +
                      QStringLiteral(" não possui essa funcionalidade"));
    }
}

// ---- the checkout contract ----

TEST(BalancaCheckout, LeituraDoCaixaComModeloEPortaDaConfiguracao) {
    testsupport::TempDir dir;
    testsupport::DirGuard aqui(dir.path());
    RelogioFalso relogio;
    BalancaFalsa balanca;
    balanca.Responder(B("<STX>001250<ETX>"));
    EXPECT_DOUBLE_EQ(McBALLerPesoCheckout(2, balanca.Porta()), 1.25);
    EXPECT_TRUE(
        testsupport::readFile(dir.file(QStringLiteral("LogBal.txt"))).contains("UltimoPesoLido: 1,25"));

    // The generic models get no cutting positions from the checkout: every answer reads 0.
    balanca.Responder(B("X004750"));
    EXPECT_DOUBLE_EQ(McBALLerPesoCheckout(16, balanca.Porta()), 0);
    EXPECT_EQ(Mensagem([&] { McBALLerPesoCheckout(37, balanca.Porta()); }),
              QStringLiteral("Modelo de balança não reconhecido."));
}

TEST(BalancaCheckout, CodigosTemMensagemEPesoNao) {
    for (double codigo : {-1.0, -2.0, -9.0, -10.0, -11.0, -12.0}) {
        EXPECT_FALSE(McBALPesoValido(codigo));
        EXPECT_FALSE(McBALMensagemPeso(codigo).isEmpty()) << codigo;
    }
    // A weight, and 0 (no weight), are written as read.
    for (double peso : {0.0, 0.005, 1.25}) {
        EXPECT_TRUE(McBALPesoValido(peso)) << peso;
        EXPECT_TRUE(McBALMensagemPeso(peso).isEmpty()) << peso;
    }
}

} // namespace
