// One reading against a fake scale on a pseudo-terminal, per driver family: the exact request bytes,
// the answers (stable, unstable, overload, negative, garbage, silence) and how many requests the
// model makes. The fixed waits go through the fake clock; read time-outs are real.
#include "devices/scale/McBAL.h"
#include "tests/devices/scale/BalancaFalsa.h"
#include "tests/devices/scale/Bytes.h"
#include "tests/support/RelogioFalso.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using M = TMcBALModelo;
using R = BalancaFalsa::Resposta;

// One row of the tables below. The rows fill the fields by position, so the order of the fields
// can't change without rewriting them; the ones at the end have defaults and are mostly left out.
struct Ciclo {
    // Becomes part of the test name, so it may hold letters, digits and underscores and must be
    // unique within its table.
    const char* nome;
    // The model decides how digits are read: 001250 gives 1.25 for balToledo but 1250 for
    // balToledo9091_8530_8540, and 00125 gives 1.25 for balDigitron.
    M modelo;
    // In the notation of B(). The line must carry exactly this, repeated once per expected
    // request.
    const char* pedido; // what one request puts on the line
    // The fake scale repeats the last answer if the driver asks again, so a driver that asks too
    // often fails on the request count and not for lack of an answer.
    QList<R> roteiro;   // one answer per request; an empty one is silence
    // Milliseconds allowed for the reading. An answer delayed by 300 is still read with 1000 here,
    // while one delayed by 600 misses a limit of 300 and gives -9.
    int timeout;
    // The weight, or a code in its place: 0 for an unreadable frame, -1 unstable, -2 negative, -9
    // no usable answer in time and -10 overload. A negative weight gives the bare code, so
    // "-0,500" is -2 and not -0.5. Toledo2180 gives -1 when the last of its five lines differs,
    // even after four equal ones.
    double esperado;
    int pedidos; // requests made (for scales that send unasked: 0, the test sends the first answer)
    // Needed when the driver sends something ahead of the real request: Marte sends an ENQ before
    // "D05", and without the trigger that ENQ would use up the answer.
    const char* gatilho = "";
    // Handed to the driver as they are. They matter for models that read by position: the Libratek
    // frame that gives 1.25 with 8 and 8 gives -9 with 0 and 0.
    int posIni = 0, posFim = 0;
    bool relogioReal = false; // loops that never wait need the real time to end
};

// GoogleTest prints the parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Ciclo& c) {
    return os << c.nome;
}

// The delay is in milliseconds and runs between the arrival of the request and the answer.
R r(const char* b, int atraso = 0) {
    return R{B(b), atraso};
}
// A request answered with this still counts, so the silent rows expect one request and -9.
const R kSilencio{};

class CicloBalanca : public testing::TestWithParam<Ciclo> {};

// Sets up the model, lets LePeso run one full reading against the scripted scale, then checks both
// sides: the weight the driver reports and the bytes and requests the scale saw.
TEST_P(CicloBalanca, PedidoRespostaEResultado) {
    const Ciclo& c = GetParam();
    // Declared before the scale and the driver, so it is destroyed after them and the clock stays
    // in place until both are gone.
    std::unique_ptr<testsupport::RelogioFalso> relogio;
    if (!c.relogioReal)
        relogio = std::make_unique<testsupport::RelogioFalso>();
    // Declared before the driver, so the driver is destroyed first, while the terminal behind its
    // port is still open.
    BalancaFalsa balanca;
    TMcBAL bal;
    bal.SetModelo(c.modelo);
    bal.SetPorta(balanca.Porta());
    bal.SetPosIni(c.posIni);
    bal.SetPosFim(c.posFim);
    // A scale that sends by itself gets no script. The port is opened here so the bytes arrive on
    // an open port, and LePeso has to find them without asking.
    if (c.pedidos == 0) {
        bal.Ativar();
        // Just the first entry is sent. LiderUltimoQuadro therefore holds both of its frames in
        // one entry: the unstable 1.000 and then the stable 2.500, which is the one that counts.
        balanca.Enviar(c.roteiro.first().bytes);
    } else {
        // Set before LePeso, which makes the request. The port isn't opened by the test on this
        // path, so LePeso has to do that itself.
        balanca.Responder(c.roteiro, B(c.gatilho));
    }
    const double lido = bal.LePeso(c.timeout);
    EXPECT_DOUBLE_EQ(lido, c.esperado);
    // The stored reading must match the returned one for the negative codes too, not just for real
    // weights.
    EXPECT_DOUBLE_EQ(bal.UltimoPesoLido(), c.esperado);
    QByteArray recebido = balanca.Recebido();
    if (*c.gatilho)
        // The second emptying of the port (Marte) may drop the ENQ still in the output queue.
        recebido.replace(B("<ENQ>"), QByteArray());
    // Three requests to a Filizola must leave three ENQ and nothing else. With 0 requests the
    // expected text is empty, so a single byte sent to a scale that transmits by itself fails
    // here.
    EXPECT_EQ(recebido, B(c.pedido).repeated(c.pedidos));
    // The bytes above show what was sent; this shows how many times the scale took it as a
    // request. It fails when the driver gives up early on an unstable weight or asks again after a
    // final answer.
    EXPECT_EQ(balanca.Pedidos(), c.pedidos);
}

// Toledo family, Magellan, Ramuza: one request, one read.
INSTANTIATE_TEST_SUITE_P(
    FamiliaToledo, CicloBalanca,
    testing::Values(
        Ciclo{"ToledoEstavel", M::balToledo, "<ENQ>", {r("<STX>001250<ETX>")}, 1000, 1.25, 1},
        Ciclo{"ToledoInstavel", M::balToledo, "<ENQ>", {r("<STX>+III,III<ETX>")}, 1000, -1, 1},
        Ciclo{"ToledoSobrecarga", M::balToledo, "<ENQ>", {r("<STX>+SSS,SSS<ETX>")}, 1000, -10, 1},
        Ciclo{"ToledoNegativo", M::balToledo, "<ENQ>", {r("<STX>-0,500<ETX>")}, 1000, -2, 1},
        Ciclo{"ToledoLixo", M::balToledo, "<ENQ>", {r("<STX>######<ETX>")}, 1000, 0, 1},
        Ciclo{"ToledoAtrasada", M::balToledo, "<ENQ>", {r("<STX>001250<ETX>", 300)}, 1000, 1.25, 1},
        Ciclo{"ToledoAtrasadaDemais", M::balToledo, "<ENQ>", {r("<STX>001250<ETX>", 600)}, 300, -9, 1},
        Ciclo{"ToledoSilencio", M::balToledo, "<ENQ>", {kSilencio}, 300, -9, 1},
        Ciclo{"Ramuza", M::balRamuza, "<ENQ>", {r("<STX>1,250kg<CR>")}, 1000, 1.25, 1},
        Ciclo{"Magellan", M::balMagellan, "W", {r("<STX>001250<ETX>")}, 1000, 1.25, 1},
        Ciclo{"Toledo2090",
              M::balToledo2090,
              "<ENQ>",
              {r("CAB<CR><LF><STX>Ax 0001250XXXXX<CR>")},
              1000,
              1.25,
              1},
        Ciclo{"Toledo2090N", M::balToledo2090N, "<ENQ>", {r("<STX>Ap 001250000000<ETX>")}, 1000, 1.25, 1},
        Ciclo{"Toledo9091", M::balToledo9091_8530_8540, "<ENQ>", {r("<STX>AB 001250")}, 1000, 1250, 1},
        Ciclo{"ToledoBCS21", M::balToledoBCS21, "<ENQ>", {r("<STX>S+0001,250<CR>")}, 1000, 1.25, 1},
        Ciclo{"Toledo2180CincoLinhas",
              M::balToledo2180,
              "<ENQ>",
              {r("`001,00<CR>`001,10<CR>`001,25<CR>`001,25<CR>`001,25<CR>")},
              1000,
              1.25,
              1},
        Ciclo{"Toledo2180UltimasDiferentes",
              M::balToledo2180,
              "<ENQ>",
              {r("`001,25<CR>`001,25<CR>`001,25<CR>`001,25<CR>`001,30<CR>")},
              1000,
              -1,
              1},
        Ciclo{"Ti420LinhaFaltando",
              M::balToledoTi420,
              "<ENQ>",
              {r("`001,25<CR>`001,25<CR>`001,25<CR>`001,25<CR>")},
              300,
              -9,
              1}),
    [](const auto& i) { return std::string(i.param.nome); });

// Control-character frames: the wait loop asks again only while the answer is unstable.
INSTANTIATE_TEST_SUITE_P(
    QuadrosDeControle, CicloBalanca,
    testing::Values(
        Ciclo{"FilizolaEstavel", M::balFilizola, "<ENQ>", {r("<STX>001250<ETX>")}, 3000, 1.25, 1},
        Ciclo{"FilizolaInstavelDepoisEstavel",
              M::balFilizola,
              "<ENQ>",
              {r("<STX>IIIII<ETX>"), r("<STX>IIIII<ETX>"), r("<STX>01,250<ETX>")},
              3000,
              1.25,
              3},
        Ciclo{"FilizolaSobrecarga", M::balFilizola, "<ENQ>", {r("<STX>SSSSS<ETX>")}, 3000, -10, 1},
        Ciclo{"FilizolaNegativo", M::balFilizola, "<ENQ>", {r("<STX>-01,250<ETX>")}, 3000, -2, 1},
        Ciclo{"FilizolaLixo", M::balFilizola, "<ENQ>", {r("<STX>#####<ETX>")}, 3000, 0, 1},
        Ciclo{"FilizolaSilencio", M::balFilizola, "<ENQ>", {kSilencio}, 1200, -9, 1},
        Ciclo{"RinnertInstavelDepoisEstavel",
              M::balRinnert,
              "<ENQ>",
              {r("IIIII"), r("+001,250<ETX>")},
              3000,
              1.25,
              2},
        Ciclo{"Muller", M::balMuller, "<ENQ>", {r("+01.250<ETX>")}, 3000, 1.25, 1},
        Ciclo{"Marel", M::balMarelCG62XL, "<ENQ>", {r("<STX>XXXXXXXXXXXXX  001,250")}, 3000, 1.25, 1},
        Ciclo{"Digitron", M::balDigitron, "<ENQ>", {r("<STX>00125<ETX>")}, 1000, 1.25, 1},
        Ciclo{"DigitronSilencio", M::balDigitron, "<ENQ>", {kSilencio}, 300, -9, 1},
        Ciclo{"DigitronUL", M::balDigitron_UL, "<ENQ>", {r("D<x40>00125")}, 1000, 1.25, 1},
        Ciclo{"Siciliano", M::balSiciliano, "<ENQ>", {r("<STX>AB 0002,0XXXXX0000,5<ETX>")}, 1000, 1.5, 1},
        Ciclo{"Trentin", M::balTrentin, "<ENQ>", {r("<STX>A001,250<CR>")}, 1000, 1.25, 1},
        Ciclo{"TrentinSilencio", M::balTrentin, "<ENQ>", {kSilencio}, 300, -9, 1},
        Ciclo{"PrecisionSemPedido", M::balPrecision, "", {r("<STX>001250<CR>")}, 1000, 1.25, 0},
        Ciclo{"LenkeSemPedido", M::balLenkeLK2500, "", {r("<STX>0001250GS<CR>")}, 1000, 1.25, 0},
        Ciclo{"LiderUltimoQuadro", M::balLider, "", {r("<SOH>01.000I<STX><SOH>02.500E<STX>")}, 3000, 2.5, 0},
        Ciclo{"LiderInstavelDepoisSilencio", M::balLider, "", {r("<SOH>01.250I<STX>")}, 1000, -9, 0}),
    [](const auto& i) { return std::string(i.param.nome); });

// Text, tags and fixed positions.
INSTANTIATE_TEST_SUITE_P(
    TextoEPosicoes, CicloBalanca,
    testing::Values(
        Ciclo{"UranoInstavelDepoisEstavel",
              M::balUrano,
              "<ENQ>",
              {r(" *PESO L:  1,250 kg"), r("PESO L:  1,250 kg")},
              3000,
              1.25,
              2},
        Ciclo{"UranoSilencio", M::balUrano, "<ENQ>", {kSilencio}, 1200, -9, 1},
        Ciclo{"UranoUDC", M::balUranoUDC, "<EOT>", {r("PESO L:  1,250 kg")}, 3000, 1.25, 1},
        Ciclo{"UranoPOPInstavelSemSegundoPedido",
              M::balUranoPOP,
              "<ENQ>",
              {r("PESO L: I     kg")},
              1000,
              -1,
              1},
        Ciclo{"UranoPOP", M::balUranoPOP, "<ENQ>", {r("PESO L: 1,250 kg")}, 1000, 1.25, 1},
        Ciclo{"LucasTecQuatroLinhas",
              M::balLucasTec,
              "<ENQ>",
              {r("<STX>P 9,000 kg L 0 kg T 9,000 kg B <CR><STX>P 1,000 kg L 0,250 kg T 1,250 kg B <CR>"
                 "<STX>P 1,000 kg L 0,250 kg T 1,250 kg B <CR><STX>P 1,000 kg L 0,250 kg T 1,250 kg B <CR>")},
              1000,
              1.0,
              1},
        Ciclo{"Magna", M::balMagna, "P", {r("X<TAB> 1,250 kg<CR>")}, 1000, 1.25, 1},
        Ciclo{"Saturno", M::balSaturno, "<ENQ>", {r("12,5E")}, 1000, 12.5, 1},
        Ciclo{"AFTS", M::balAFTS, "<ENQ>", {r("X052,1  ")}, 1000, 1.25, 1},
        Ciclo{"LibratekWT3000IR", M::balLibratekWT3000IR, "<ENQ>", {r("ST,GS,+0001.250kg  ")}, 1000, 1.25, 1},
        Ciclo{"Micheletti", M::balMicheletti, "<ENQ>", {r("ABC 01,250")}, 1000, 1.25, 1},
        Ciclo{"Alfa", M::balAlfa, "<ENQ>", {r("ABCD01,250")}, 1000, 1.25, 1},
        Ciclo{"WT1000InstavelDepoisEstavel",
              M::balWeightechWT1000,
              "<ENQ>",
              {r("<LF>1XXXXXXXXXXXXXXXXX001,250"), r("<LF>0XXXXXXXXXXXXXXXXX001,250")},
              3000,
              1.25,
              2},
        Ciclo{"WT3000ABS", M::balWeightechWT3000_ABS, "<ENQ>", {r("<LF>0XXXXXX001,250kg")}, 3000, 1.25, 1},
        Ciclo{"WT3000IRABS", M::balWeightechWT3000IR_ABS, "<ENQ>", {r("ST,GS,+0001.250kgXX")}, 1000, 1.25, 1},
        Ciclo{"WT27RETH", M::balWeightechWT27R_ETH, "<ENQ>", {r("ABCkg    001,25")}, 1000, 1.25, 1},
        Ciclo{"Capital", M::balCapital, "<ENQ>", {r("E 1,250X<CR>")}, 1000, 1.25, 1},
        Ciclo{"Marte", M::balMarte, "D05", {r("X004750")}, 1000, 4.75, 1, "D05", 2, 6},
        Ciclo{"WeighTRUTest", M::balWeighTRUTest, "{RW}", {r("[12.5]")}, 3000, 12.5, 1},
        Ciclo{"WeighTRUTestInstavelDepoisEstavel",
              M::balWeighTRUTest,
              "{RW}",
              {r("U"), r("[12.5]")},
              3000,
              12.5,
              2},
        Ciclo{
            "LibratekSemPedido", M::balLibratek, "", {r("ST,GS,+0001.250kg")}, 1000, 1.25, 0, "", 8, 8, true},
        // every value of 0 or below keeps it reading until the deadline
        Ciclo{"LibratekInstavelAteOPrazo",
              M::balLibratek,
              "",
              {r("US,GS,+0001.250kg")},
              500,
              -9,
              0,
              "",
              8,
              8,
              true},
        Ciclo{
            "LibratekSemPosicoes", M::balLibratek, "", {r("ST,GS,+0001.250kg")}, 500, -9, 0, "", 0, 0, true}),
    [](const auto& i) { return std::string(i.param.nome); });

} // namespace
