// The answer parsers of every model, through the component (no traffic): one table per family.
#include "devices/scale/McBAL.h"
#include "tests/devices/scale/Bytes.h"

#include <gtest/gtest.h>

namespace {

using M = TMcBALModelo;

struct Caso {
    M modelo;
    const char* resposta;
    double esperado;
    int posIni = 0, posFim = 0;
};

std::ostream& operator<<(std::ostream& os, const Caso& c) {
    return os << TMcBAL::ClasseDoModelo(c.modelo) << " \"" << c.resposta << "\"";
}

double Interpretar(const Caso& c) {
    TMcBAL bal;
    bal.SetModelo(c.modelo);
    bal.SetPosIni(c.posIni);
    bal.SetPosFim(c.posFim);
    return bal.InterpretarRespostaPeso(QString::fromLatin1(B(c.resposta)));
}

class BalancaParser : public testing::TestWithParam<Caso> {};
TEST_P(BalancaParser, LeOPesoOuOCodigo) {
    EXPECT_DOUBLE_EQ(Interpretar(GetParam()), GetParam().esperado);
}

// The generic parser (no model, generic, Marte): the text cut by PosIni/PosFim.
INSTANTIATE_TEST_SUITE_P(
    Generico, BalancaParser,
    testing::Values(Caso{M::balGenerica, "X004750YY", 4.75, 2, 6},
                    Caso{M::balGenerica, "X02,500YY", 2.5, 2, 6}, Caso{M::balNenhum, "X02.500YY", 2.5, 2, 6},
                    Caso{M::balMarte, "X004750", 4.75, 2, 6}, Caso{M::balGenerica, "004750", 0, 0, 0},
                    Caso{M::balGenerica, "", 0, 2, 6}, Caso{M::balGenerica, "XIIIII", -1, 2, 5},
                    Caso{M::balGenerica, "XNNNNN", -2, 2, 5}, Caso{M::balGenerica, "XSSSSS", -10, 2, 5},
                    Caso{M::balGenerica, "X######", 0, 2, 6},
                    // a minus sign is a negative weight, given as its code
                    Caso{M::balGenerica, "X-0,500", -2, 2, 6},
                    // a start below 1 counts from the first character
                    Caso{M::balGenerica, "1250", 1.25, -3, 4}));

INSTANTIATE_TEST_SUITE_P(
    FamiliaToledo, BalancaParser,
    testing::Values(
        Caso{M::balToledo, "<STX>+III,III<ETX>", -1}, Caso{M::balToledo, "<STX>-III,III<ETX>", -2},
        Caso{M::balToledo, "<STX>+SSS,SSS<ETX>", -10}, Caso{M::balToledo, "<STX>001250<ETX>", 1.25},
        Caso{M::balToledo, "<STX>01,250<ETX>", 1.25}, Caso{M::balToledo, "lixo<STX>01.250<ETX>", 1.25},
        // the correction drops a sign: a negative weight must not come out positive
        Caso{M::balToledo, "<STX>-0,500<ETX>", -2}, Caso{M::balToledo, "<STX>CCCCCC<ETX>", -11},
        Caso{M::balToledo, "<STX>EEEEEE<ETX>", -12}, Caso{M::balToledo, "<STX>######<ETX>", 0},
        Caso{M::balToledo, "", 0}, Caso{M::balToledo, "<STX>1,250kg<CR>", 1.25},
        Caso{M::balToledo, "<STX>A0012500000000000000<CR>", 1.25},
        Caso{M::balToledo, "<STX>A0012508000000000000<CR>", 12.5},
        Caso{M::balToledo, "<STX>02XXX001250000000000000000000000000000000000000000000000000<ETX>", 1.25},
        Caso{M::balToledo, "<STX>0 0001250000000<CR>", 1.25}, Caso{M::balRamuza, "<STX>001250<ETX>", 1.25},
        Caso{M::balRamuza, "<STX>1,250kg<CR>", 1.25}, Caso{M::balRamuza, "<STX>+III,III<ETX>", -1},
        Caso{M::balRamuza, "<STX>CCCC<ETX>", -11}, Caso{M::balRamuza, "<STX>-0,500<ETX>", -2},
        // the program's decimal comma is the separator, so 1,25 reads as 1.25
        Caso{M::balMagellan, "<STX>1,25<ETX>", 1.25}, Caso{M::balMagellan, "<STX>001250<ETX>", 1.25},
        Caso{M::balMagellan, "<STX>001250<CR>", 1.25}, Caso{M::balMagellan, "<STX>IIIII<ETX>", -1},
        Caso{M::balMagellan, "<STX>SSSSS<ETX>", -10}, Caso{M::balMagellan, "AB0012500000000000000", 1.25},
        Caso{M::balMagellan, "<STX>-1,25<ETX>", -2},
        Caso{M::balToledo2090, "CAB<CR><LF><STX>Ax 0001250XXXXXX<CR>", 12.5},
        Caso{M::balToledo2090, "CAB<CR><LF><STX>Ax 0001250XXXXX<CR>", 1.25},
        // the scale's negative flag: the weight is negative, given as its code
        Caso{M::balToledo2090, "CAB<CR><LF><STX>Ar 0001250XXXXXX<CR>", -2},
        Caso{M::balToledo2090, "CAB<CR><LF><STX>As 0001250XXXXXX<CR>", -10},
        Caso{M::balToledo2090, "<STX>Ax 0001250XXXXXX<CR>", -9}, Caso{M::balToledo2090, "", -9},
        Caso{M::balToledo2090, "CAB<CR><STX>Ax 0001250XXXX<CR>", -9},
        Caso{M::balToledo2090, "CAB<LF><STX>Ax #######XXXXX", -9},
        Caso{M::balToledo2090N, "<STX>Ap 001250000000<ETX>", 1.25},
        Caso{M::balToledo2090N, "<STX>Ax 001250000000<ETX>", -1},
        Caso{M::balToledo2090N, "<STX>Ar 001250000000<ETX>", -2},
        Caso{M::balToledo2090N, "<STX>AS 001250000000<ETX>", -10},
        Caso{M::balToledo2090N, "<STX>Ay 001250000,10<ETX>", -1},
        Caso{M::balToledo2090N, "<STX>As 001250000,10<ETX>", 0},
        Caso{M::balToledo2090N, "<STX>Ax 001250000,10<ETX>", 1.25},
        Caso{M::balToledo2090N, "<STX>Ap ######000000<ETX>", 0}, Caso{M::balToledo2180, "xx`001,25", 1.25},
        Caso{M::balToledo2180, "xx001,25", 0}, Caso{M::balToledoTi420, "`1.250  ", 1.25},
        Caso{M::balToledoTi420, "`abcdef", 0}, Caso{M::balToledo9091_8530_8540, "<STX>AB 001250", 1250},
        Caso{M::balToledo9091_8530_8540, "<STX>AB0012500", 1250},
        Caso{M::balToledo9091_8530_8540, "AB 001250", -9}, Caso{M::balToledo9091_8530_8540, "<STX>AB X", 0},
        Caso{M::balToledoBCS21, "<STX>S+0001,250<CR>", 1.25},
        Caso{M::balToledoBCS21, "<STX>s+0001.250", 1.25}, Caso{M::balToledoBCS21, "<STX>D+0001,250<CR>", -1},
        Caso{M::balToledoBCS21, "<STX>D-0001,250<CR>", -1},
        Caso{M::balToledoBCS21, "<STX>S-0001,250<CR>", -2}, Caso{M::balToledoBCS21, "<STX>XX<CR>", 0},
        Caso{M::balToledoBCS21, "<STX>S+abc<CR>", -9}));

INSTANTIATE_TEST_SUITE_P(
    QuadrosDeControle, BalancaParser,
    testing::Values(
        Caso{M::balFilizola, "<STX>01,250<ETX>", 1.25}, Caso{M::balFilizola, "<STX>001250<ETX>", 1.25},
        Caso{M::balFilizola, "<STX>001250<CR>", 1.25}, Caso{M::balFilizola, "<STX>IIIII<ETX>", -1},
        Caso{M::balFilizola, "<STX>NNNNN<ETX>", -2}, Caso{M::balFilizola, "<STX>SSSSS<ETX>", -10},
        Caso{M::balFilizola, "<STX>-01,250<ETX>", -2},
        Caso{M::balFilizola, "<STX>001250 kg bruto<ETX>", 1.25}, Caso{M::balFilizola, "<STX>#####<ETX>", 0},
        Caso{M::balRinnert, "+001,250<ETX>", 1.25}, Caso{M::balRinnert, "IIIII", -1},
        Caso{M::balRinnert, "-001,250<ETX>", -2}, Caso{M::balMuller, "+001.250", 1250},
        Caso{M::balMuller, "+01.250<ETX>", 1.25},
        // digits only would drop the sign
        Caso{M::balMuller, "-001.250", -2}, Caso{M::balDigitron, "", -9},
        Caso{M::balDigitron, "<STX>00125<ETX>", 1.25}, Caso{M::balDigitron, "<STX>IIIII<ETX>", -1},
        Caso{M::balDigitron, "<STX>#####<ETX>", -9}, Caso{M::balDigitron_UL, "D<x40>00125", 1.25},
        Caso{M::balDigitron_UL, "<x40>D00125", -9}, Caso{M::balDigitron_UL, "DEF<x40>1,25", 1.25},
        Caso{M::balSiciliano, "<STX>ABC 01,250XYZ<ETX>", 1.25},
        Caso{M::balSiciliano, "<STX>ABC-01,250XYZ<ETX>", -2},
        Caso{M::balSiciliano, "<STX>AB 0002,0XXXXX0000,5<ETX>", 1.5},
        Caso{M::balSiciliano, "<STX>AB 0002,0XXXXX0003,0<ETX>", -2},
        Caso{M::balSiciliano, "<STX>AB -002,0XXXXX0000,5<ETX>", -2},
        Caso{M::balSiciliano, "<STX>AB ######XXXXX0000,5<ETX>", -9}, Caso{M::balSiciliano, "", 0},
        Caso{M::balTrentin, "abc001250<CR>", 1.25}, Caso{M::balTrentin, "abc001250", 0},
        Caso{M::balTrentin, "<STX>A001,250<CR>", 1.25}, Caso{M::balTrentin, "<STX>AOOOOOOO<CR>", -10},
        Caso{M::balTrentin, "<STX>AMMMMMMM<CR>", -11}, Caso{M::balTrentin, "<STX>AOk", 0},
        Caso{M::balTrentin, "ab-01250<CR>", -2}, Caso{M::balPrecision, "A001250<CR>", -1},
        Caso{M::balPrecision, "<STX>001250<CR>", 1.25}, Caso{M::balPrecision, "G001250<CR>", 0},
        Caso{M::balPrecision, "H001250<CR>", -2}, Caso{M::balPrecision, "A######<CR>", 0},
        Caso{M::balLenkeLK2500, "<STX>0001250MP<CR>", -1}, Caso{M::balLenkeLK2500, "<STX>0001250MN<CR>", -2},
        Caso{M::balLenkeLK2500, "<STX>0001250GS<CR>", 1.25}, Caso{M::balLenkeLK2500, "<STX>#######GS<CR>", 0},
        Caso{M::balLider, "<SOH>01.250E<STX>", 1.25},
        Caso{M::balLider, "<SOH>01.000E<STX><SOH>02.500E<STX>", 2.5},
        Caso{M::balLider, "<SOH>01.250I<STX>", -1}, Caso{M::balLider, "<SOH> 1.250E<STX>", 1.25},
        Caso{M::balLider, "<SOH>-1.250E<STX>", -2}, Caso{M::balLider, "lixo", 0},
        Caso{M::balMarelCG62XL, "<STX>XXXXXXXXXXXXX  001,250", 1.25},
        Caso{M::balMarelCG62XL, "<STX>XXXXXXXXXXXXX123456789", 123456789},
        Caso{M::balMarelCG62XL, "<STX>XXXXXXXXXXXXXIIIIIIIII", -1},
        Caso{M::balMarelCG62XL, "<STX>XXXXXXXXXXXXX#########", -9}, Caso{M::balMarelCG62XL, "", -9}));

INSTANTIATE_TEST_SUITE_P(
    TextoEPosicoes, BalancaParser,
    testing::Values(
        Caso{M::balUrano, "PESO L:  1,250 kg", 1.25}, Caso{M::balUrano, " *PESO L:  1,250 kg", -1},
        Caso{M::balUrano, "PESO L:-1,250 kg", -2}, Caso{M::balUranoUDC, "PESO L:  1,250 kg", 1.25},
        Caso{M::balUrano, "PESO L:  #,### kg", 0}, Caso{M::balUranoPOP, "PESO L: 1,250 kg", 1.25},
        Caso{M::balUranoPOP, "TARA: 0,500 kg", 0}, Caso{M::balUranoPOP, "xx 1,250 kg", 1.25},
        Caso{M::balUranoPOP, "xxxxxxxx", 0}, Caso{M::balUranoPOP, "PESO L: I     kg", -1},
        // a weight with no space before it (the first one) reads 0: the gross counts
        Caso{M::balLucasTec, "<STX>  1,000 kg L   0,250 kg T   1,250 kg B ", 1.25},
        Caso{M::balLucasTec, "<STX>P 1,000 kg L 0,250 kg T 1,250 kg B ", 1.0},
        Caso{M::balLucasTec, "P 0 kg L 2,000 KG T 1,000 kg B ", -2},
        Caso{M::balLucasTec, "P 1,000 kg L 0,250 kg T 1,250 kg B", 0},
        Caso{M::balMagna, "X<TAB> 1,250 kg<CR>", 1.25}, Caso{M::balMagna, "X<TAB> N kg<CR>", -2},
        Caso{M::balMagna, "X<TAB> 001250kg<CR>", 1.25}, Caso{M::balSaturno, "12,5E", 12.5},
        Caso{M::balSaturno, "1<xB2>,<xB5>0E", 12.5}, Caso{M::balSaturno, "IIIII", -1},
        Caso{M::balSaturno, "SSSSS", -10}, Caso{M::balSaturno, "<CR><LF>", 0},
        Caso{M::balSaturno, "-1,5O", -2}, Caso{M::balAFTS, "X052,1  ", 1.25}, Caso{M::balAFTS, "XIIIII", -1},
        Caso{M::balAFTS, "", 0}, Caso{M::balLibratekWT3000IR, "ST,GS,+0001.250kg  ", 1.25},
        Caso{M::balLibratekWT3000IR, "US,GS,+0001.250kg  ", -1},
        Caso{M::balLibratekWT3000IR, "OL,GS,+0001.250kg  ", -10},
        Caso{M::balLibratekWT3000IR, "OL,GS,-0001.250kg  ", -2},
        Caso{M::balLibratekWT3000IR, "ST,GS,-0001.250kg  ", -2}, Caso{M::balLibratekWT3000IR, "XX,GS", -9},
        Caso{M::balLibratekWT3000IR, "ST,GS,+########kg", -9}, Caso{M::balMicheletti, "ABC 01,250", 1.25},
        Caso{M::balMicheletti, "ABC ######", 0}, Caso{M::balAlfa, "ABCD001250", 12.5},
        Caso{M::balAlfa, "ABCD01,250", 1.25}, Caso{M::balAlfa, "IBCDxxxxxx", -1},
        Caso{M::balAlfa, "ABCD-01250", -2},
        Caso{M::balWeightechWT1000, "CAB<LF>0XXXXXXXXXXXXXXXXX001,250", 1.25},
        Caso{M::balWeightechWT1000, "CAB<LF>1XXXXXXXXXXXXXXXXX001,250", -1},
        Caso{M::balWeightechWT1000, "CAB<LF>0XXXXXXXXXXXXXXXX001,250", 0},
        Caso{M::balWeightechWT1000, "0XXXXXXXXXXXXXXXXX001,2500", 0},
        Caso{M::balWeightechWT3000_ABS, "<LF>0XXXXXX001,250kg", 1.25},
        Caso{M::balWeightechWT3000_ABS, "<LF>1XXXXXX001,250kg", -1},
        Caso{M::balWeightechWT3000_ABS, "<LF>0XXXXXX-01,250kg", -2},
        Caso{M::balWeightechWT3000IR_ABS, "ST,GS,+0001.250kgXX", 1.25},
        Caso{M::balWeightechWT3000IR_ABS, "velho<LF>ST,NT,+0001.250kgXX", 1.25},
        Caso{M::balWeightechWT3000IR_ABS, "ol,GS,-0001.250kgXX", -2},
        Caso{M::balWeightechWT3000IR_ABS, "OL,GS,+0001.250kgXX", -10},
        Caso{M::balWeightechWT3000IR_ABS, "us,tr,+0001.250kgXX", -1},
        Caso{M::balWeightechWT3000IR_ABS, "ST,GS,-0001.250kgXX", -2},
        Caso{M::balWeightechWT3000IR_ABS, "ST,GS,+0001.250kgX", -9},
        Caso{M::balWeightechWT3000IR_ABS, "ST,XX,+0001.250kgXX", -9},
        Caso{M::balWeightechWT27R_ETH, "ABCkg    001,25", 1.25},
        Caso{M::balWeightechWT27R_ETH, "ABCg     001250", 1.25},
        Caso{M::balWeightechWT27R_ETH, "ABCkg   -001,25", -2}, Caso{M::balWeightechWT27R_ETH, "I", -1},
        Caso{M::balWeightechWT27R_ETH, "ABCkg    999999", -10},
        Caso{M::balWeightechWT27R_ETH, "ABCkg    0012", 0}, Caso{M::balCapital, "E 1,250X<CR>", 1.25},
        Caso{M::balCapital, "E1,250", 1.25}, Caso{M::balCapital, "E #,###X<CR>", 0},
        Caso{M::balWeighTRUTest, "[12.5]", 12.5}, Caso{M::balWeighTRUTest, "[abc]", 0},
        Caso{M::balWeighTRUTest, "[-2.5]", -2}));

// Conditions that stay with the driver object.
TEST(BalancaParserEstado, DivisorDaToledoFicaComODriverAteATrocaDeModelo) {
    TMcBAL bal;
    bal.SetModelo(M::balToledo);
    const QString b = QString::fromLatin1(B("<STX>001250<ETX>"));
    EXPECT_DOUBLE_EQ(bal.InterpretarRespostaPeso(b), 1.25);
    EXPECT_DOUBLE_EQ(bal.InterpretarRespostaPeso(QString::fromLatin1(B("<STX>A0012508000000000000<CR>"))),
                     12.5);
    EXPECT_DOUBLE_EQ(bal.InterpretarRespostaPeso(b), 12.5);
    bal.SetModelo(M::balRamuza);
    bal.SetModelo(M::balToledo);
    EXPECT_DOUBLE_EQ(bal.InterpretarRespostaPeso(b), 1.25);
}

TEST(BalancaParserEstado, EthCortaOQuadroEmUltimaResposta) {
    TMcBAL bal;
    bal.SetModelo(M::balToledo);
    const QByteArray resposta =
        B("lixo<STX>02XXX001250000000000000000000000000000000000000000000000000<ETX>fim");
    EXPECT_DOUBLE_EQ(bal.InterpretarRespostaPeso(QString::fromLatin1(resposta)), 1.25);
    EXPECT_EQ(bal.UltimaResposta().toLatin1(), resposta.mid(4, resposta.indexOf('\x03') - 4));
}

} // namespace
