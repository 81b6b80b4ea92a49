// The receipt printer component: the print pipeline, initialisation, buffer, status and information,
// TxRx, code pages and the trace.
#include "devices/ports/McDeviceErros.h"
#include "tests/devices/posprinter/ImpressoraTeste.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Stands once in front of the first data sent after an activation, so the tests below that compare
// whole sends have to include it.
const QByteArray kInicializa = hex("1B 32 1B 74 02"); // default spacing, code page 850

TEST(PosPrinter, ValoresIniciais) {
    TMcPosPrinter imp;
    EXPECT_EQ(imp.Modelo(), TMcPosPrinterModelo::ppTexto);
    EXPECT_EQ(imp.Device().TimeOutMilissegundos(), 300);
    EXPECT_EQ(imp.PaginaDeCodigo, TMcPosPaginaCodigo::pc850);
    EXPECT_EQ(imp.ColunasFonteNormal, 48);
    EXPECT_EQ(imp.FonteStatus, TMcPosFonte{TMcPosTipoFonte::ftNormal});
    EXPECT_EQ(imp.ConfigQRCode.Tipo(), 2);
    EXPECT_EQ(imp.ConfigQRCode.LarguraModulo(), 4);
    EXPECT_EQ(imp.ConfigGaveta.TempoON, 50);
    EXPECT_EQ(imp.ConfigGaveta.TempoOFF, 200);
    EXPECT_EQ(imp.ConfigLogo.KeyCode1, 32);
    // Adding or removing a built-in tag changes this total, so the number has to move with the tag
    // set.
    EXPECT_EQ(imp.TagProcessor().Tags().Count(), 78);
    EXPECT_EQ(imp.Cheques.LarguraPadrao(), 154);
    EXPECT_TRUE(imp.Cheques.Arquivo().endsWith(QStringLiteral("/McPosCheque.ini")));
}

// Printing before Ativar() is refused with an exception. The line is queued first so that the last
// check can show the buffer is emptied on the error path as well, and old lines don't reach a
// later receipt.
TEST(PosPrinter, NaoAtivo) {
    ImpressoraTeste t;
    t.imp.Buffer.Add(QByteArray("linha"));
    try {
        t.imp.Imprimir();
        FAIL();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Não está Ativo"));
    }
    EXPECT_EQ(t.imp.Buffer.Count(), 0); // cleared even so
}

TEST(PosPrinter, BufferCopiasEInicializacao) {
    ImpressoraTeste t;
    t.imp.Ativar();
    t.imp.Buffer.Add(QByteArray("um"));
    t.imp.Buffer.Add(QByteArray("dois"));
    t.imp.Buffer.Add(QByteArray("<n>tres</n>"));
    // The second argument, false, leaves out the closing line feed, and the last one is the number
    // of copies.
    t.imp.Imprimir("fim", false, true, true, 2);
    // Buffered lines are joined by line feeds, but none follows the last one, so the text argument
    // "fim" continues directly after "tres". The bold tags become 1B 21 08 and 1B 21 00.
    const QByteArray recibo = "um\ndois\n" + hex("1B 21 08") + "tres" + hex("1B 21 00") + "fim";
    ASSERT_EQ(t.envios.size(), 2);
    EXPECT_EQ(t.envios[0], kInicializa + recibo); // initialisation only before the first copy
    EXPECT_EQ(t.envios[1], recibo);
    EXPECT_EQ(t.imp.Buffer.Count(), 0);

    t.imp.Imprimir("x", false, true, true, 0); // no copy at all
    EXPECT_EQ(t.envios.size(), 2);
}

// EnviarStringDevice puts the set-up bytes in front of the first data unless the data is exactly
// the reset command or already contains them. Sending them twice would be harmless in content but
// would break the byte-for-byte comparisons here.
TEST(PosPrinter, InicializacaoNaoRepetida) {
    ImpressoraTeste t;
    t.imp.Ativar();
    t.imp.EnviarStringDevice(hex("1B 40")); // exactly Zera: sent alone
    EXPECT_EQ(t.enviado, hex("1B 40"));
    // ESC @ puts the printer back to its power-on settings, which drops the spacing and code page,
    // so a reset must not count as set-up done.
    EXPECT_FALSE(t.imp.ImpressoraInicializada);
    t.imp.EnviarStringDevice("A" + kInicializa); // already holds it
    EXPECT_TRUE(t.imp.ImpressoraInicializada);
    EXPECT_EQ(t.envios.last(), "A" + kInicializa);
    t.imp.Desativar();
    t.imp.Ativar(); // a new activation initialises again
    t.imp.EnviarStringDevice("B");
    EXPECT_EQ(t.envios.last(), kInicializa + "B");
}

TEST(PosPrinter, FinsDeLinhaEPulaLinha) {
    ImpressoraTeste t;
    t.imp.Ativar();
    // CR LF and a lone CR each become one LF. The text already ends in a line feed, and the second
    // argument, true, adds another, hence the two at the end.
    t.imp.Imprimir("a\r\nb\rc\n", true, true, true, 1);
    EXPECT_EQ(t.enviado, kInicializa + "a\nb\nc\n\n");
}

// LinhasBuffer is the number of lines the buffer may hold. With 2, the second Add still sends
// nothing; the third exceeds the limit and sends all three lines together, leaving the buffer
// empty.
TEST(PosPrinter, LinhasBufferEsvazia) {
    ImpressoraTeste t;
    t.imp.LinhasBuffer = 2;
    t.imp.Ativar();
    t.imp.Buffer.Add(QByteArray("1"));
    t.imp.Buffer.Add(QByteArray("2"));
    EXPECT_TRUE(t.enviado.isEmpty());
    t.imp.Buffer.Add(QByteArray("3"));
    EXPECT_EQ(t.enviado, kInicializa + "1\n2\n3");
    EXPECT_EQ(t.imp.Buffer.Count(), 0);
}

TEST(PosPrinter, CortaPapelDesligado) {
    ImpressoraTeste t;
    t.imp.LinhasEntreCupons = 2;
    // Each of the two LinhasEntreCupons lines is a space and a line feed (20 0A), and the full cut
    // 1D 56 00 comes after them.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("</corte_total>"), hex("20 0A 20 0A 1D 56 00"));
    t.imp.CortaPapel = false;
    // Turning the cutter off removes only the cut command; the paper still advances so that the
    // receipt can be torn by hand.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("</corte_total>"), hex("20 0A 20 0A"));
    t.imp.TipoCorte = TMcPosTipoCorte::ctParcial;
    t.imp.CortaPapel = true;
    // Unlike the explicit full-cut tag, this one follows TipoCorte, so ctParcial ends it with 01
    // instead of 00.
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("</corte>"), hex("20 0A 20 0A 1D 56 01"));
}

TEST(PosPrinter, ModeloTextoSemComandos) {
    ImpressoraTeste t(TMcPosPrinterModelo::ppTexto);
    const QByteArray r =
        t.imp.DecodificarTagsFormatacao("<e>A</e><n>B</n></ce></corte_total></abre_gaveta><mp></mp></lf><c></"
                                        "linha_simples></c><e></linha_dupla>");
    // Style, cut and drawer tags leave no command bytes in the text model, while feeds and rules
    // survive as plain characters. The double rule keeps 48 columns even though it comes after an
    // opening <e>.
    EXPECT_EQ(r, QByteArray("AB") + hex("20 0A") + QByteArray(48, '-') + QByteArray(48, '='));
    t.imp.LinhasEntreCupons = 3;
    EXPECT_EQ(t.imp.DecodificarTagsFormatacao("</pular_linhas>"), hex("20 0A 20 0A 20 0A"));
}

TEST(PosPrinter, TrocarModeloDesativaEValida) {
    ImpressoraTeste t;
    t.imp.Ativar();
    t.imp.SetModelo(TMcPosPrinterModelo::ppTexto);
    EXPECT_FALSE(t.imp.Ativo());
    EXPECT_EQ(t.imp.PosPrinterClass().ModeloStr, QStringLiteral("Texto"));
    try {
        t.imp.SetModelo(TMcPosPrinterModelo::ppExterno);
        FAIL();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nenhum Modelo Externo atribuído"));
    }
    // The refused change must leave the earlier model in force, not a half-made switch to a
    // missing class.
    EXPECT_EQ(t.imp.Modelo(), TMcPosPrinterModelo::ppTexto);
    TMcPosPrinterClass externo(&t.imp);
    externo.ModeloStr = QStringLiteral("Externo");
    // The component works with this very object and not a copy, as the address comparison below
    // shows, so the object has to stay alive while the external model is selected.
    t.imp.ModeloExterno = &externo;
    t.imp.SetModelo(TMcPosPrinterModelo::ppExterno);
    EXPECT_EQ(&t.imp.PosPrinterClass(), &externo);
    t.imp.SetModelo(TMcPosPrinterModelo::ppEscPosEpson);
    EXPECT_EQ(t.imp.PosPrinterClass().ModeloStr, QStringLiteral("EscPosEpson"));
}

TEST(PosPrinter, PaginasDeCodigo) {
    TMcPosPrinter imp;
    const QByteArray utf8 = QStringLiteral("Ação é Ñ").toUtf8();
    // The same text in one byte per letter. E7 followed by E3 cannot be valid UTF-8, because a
    // lead byte needs continuation bytes from 80 to BF, and that makes the two inputs
    // distinguishable.
    const QByteArray w1252 = QByteArray("A\xe7\xe3o \xe9 \xd1");
    struct Caso {
        TMcPosPaginaCodigo pagina;
        QByteArray esperado;
    } casos[] = {{TMcPosPaginaCodigo::pc850, QByteArray("A\x87\xc6o \x82 \xa5")},
                 {TMcPosPaginaCodigo::pc437, QByteArray("A\x87"
                                                        "ao \x82 \xa5")}, // 437 has no ã: its plain letter
                 {TMcPosPaginaCodigo::pc860, QByteArray("A\x87\x84o \x82 \xa5")},
                 {TMcPosPaginaCodigo::pc1252, w1252},
                 {TMcPosPaginaCodigo::pcUTF8, utf8},
                 {TMcPosPaginaCodigo::pcNone, QByteArray("Acao e N")}};
    for (const Caso& c : casos) {
        imp.PaginaDeCodigo = c.pagina;
        EXPECT_EQ(imp.CodificarPaginaDeCodigo(utf8), c.esperado) << static_cast<int>(c.pagina);
        // text already in Windows-1252 keeps its letters
        EXPECT_EQ(imp.CodificarPaginaDeCodigo(w1252), c.esperado) << static_cast<int>(c.pagina);
    }
    imp.PaginaDeCodigo = TMcPosPaginaCodigo::pcNone;
    // With no code page, the tab and the 01 byte each turn into a space, while line feed, carriage
    // return and backspace pass through.
    EXPECT_EQ(imp.CodificarPaginaDeCodigo(QByteArray("a\tb\x01\n\r\x08")), QByteArray("a b \n\r\x08"));
    // The multiplication and division signs have no plain letter to fall back on and become
    // spaces. The literal is split because a hex escape takes in every hex digit after it, so the
    // 3 and the 4 would otherwise join the escapes.
    EXPECT_EQ(imp.CodificarPaginaDeCodigo(QByteArray("2\xd7"
                                                     "3\xf7"
                                                     "4")),
              QByteArray("2 3 4"));
}

// A port that can't be read has to be reported without being opened: the status call returns
// stApenasEscrita and leaves the printer inactive, and the information call throws.
TEST(PosPrinter, StatusEmPortaSomenteEscrita) {
    TMcPosPrinter imp;
    imp.SetModelo(TMcPosPrinterModelo::ppEscPosEpson);
    SpoolerFalso spooler;
    imp.SetPorta(QStringLiteral("RAW:Qualquer"));
    EXPECT_EQ(imp.LerStatusImpressora(), TMcPosStatus{TMcPosTipoStatus::stApenasEscrita});
    EXPECT_FALSE(imp.Ativo());
    // Here -1 means that the presence of a cheque unit can't be known, as opposed to the 1
    // returned when the printer reports one.
    EXPECT_EQ(imp.InfoCheque(), -1);
    try {
        imp.LerInfoImpressora();
        FAIL();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Leitura de Informações não disponível na porta: dtRawPrinter"));
    }
}

TEST(PosPrinter, VerificarImpressoraRecusa) {
    struct Caso {
        // One byte per status query, in the order asked. They are converted with an explicit
        // length of 1 because "\x00" taken as a C string would give an empty answer instead of a
        // zero byte.
        const char* respostas[3];
        const char* mensagem;
    } casos[] = {{{"\x16", "\x04", "\x00"}, "Impressora com Tampa Aberta"},
                 {{"\x16", "\x20", "\x00"}, "Impressora Sem Papel"},
                 {{"\x1c", "\x00", "\x00"}, "Impressora Desligada"},
                 {{"\x34", "\x00", "\x00"}, "Impressora em Erro"}};
    // A new printer for each case keeps unread answers and status from one case out of the next.
    for (const Caso& c : casos) {
        ImpressoraTeste t;
        t.imp.VerificarImpressora = true;
        t.imp.Ativar();
        // the printer tells it has no cheque unit
        t.respostas = {QByteArray(c.respostas[0], 1), QByteArray(c.respostas[1], 1),
                       QByteArray(c.respostas[2], 1)};
        t.imp.Buffer.Add(QByteArray("x"));
        try {
            t.imp.Imprimir();
            FAIL() << c.mensagem;
        } catch (const EPosPrinterException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
        }
        EXPECT_EQ(t.imp.Buffer.Count(), 0);
    }
}

TEST(PosPrinter, GavetaEspera500EInverteSinal) {
    ImpressoraTeste t;
    t.imp.Ativar();
    t.imp.AbrirGaveta(2);
    // Drawer 2 is sent as 01, since the command counts from zero. 32 and C8 are the default
    // TempoON and TempoOFF, 50 and 200 in hexadecimal.
    EXPECT_EQ(t.enviado, kInicializa + hex("1B 70 01 32 C8"));
    EXPECT_EQ(t.relogio.esperas().last(), 500);

    // a drawer whose sensor reads inverted
    t.imp.ConfigGaveta.SinalInvertido = true;
    t.imp.InfoCheque(); // no information: cheque queries are left out
    // The first answer, 16, has bit 2 set. Without inversion that does not report an open drawer,
    // as StatusComChequeEFalhaDeLeitura shows with the same byte; with SinalInvertido it does.
    t.respostas = {hex("16"), hex("00"), hex("00")};
    const TMcPosStatus st = t.imp.LerStatusImpressora();
    EXPECT_TRUE(st.Contem(TMcPosTipoStatus::stGavetaAberta));
}

TEST(PosPrinter, TraceDoComponente) {
    ImpressoraTeste t;
    testsupport::TempDir dir;
    t.imp.ArqLOG = dir.file("imp.log");
    QList<QByteArray> vistos;
    // The handler sees every line before it is written, and setting tratado keeps that line out of
    // the file. This is why the tag lines are found in vistos but not in the log.
    t.imp.OnGravarLog = [&](const QByteArray& l, bool& tratado) {
        vistos << l;
        tratado = l.startsWith("TraduzirTag("); // these stay out of the file
    };
    t.imp.Ativar();
    t.imp.Imprimir("<n>a</n>");
    t.imp.Desativar();
    const QString log = QString::fromUtf8(testsupport::readFile(dir.file("imp.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("\r\n") + QString(80, u'-') +
                             QStringLiteral("\r\nATIVAR - 07/03/26 14:05:09:042\r\n"
                                            "  - Modelo.: EscPosEpson\r\n"
                                            "  - TimeOut: 300 milissegundos\r\n"
                                            "  - Porta..: DLL\r\n"
                                            "  - Tipo...: Hook\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "-- 07/03 14:05:09:042 - Imprimir, Copias:1, DecodificarTags:SIM, TraduzirTags:SIM\r\n")));
    // Control bytes are logged by name in brackets and printable ones as they are, so the set-up
    // bytes 1B 32 1B 74 02 read [ESC]2[ESC]t[STX].
    EXPECT_TRUE(
        log.contains(QStringLiteral(" - EnviarStringDevice([ESC]2[ESC]t[STX][ESC]![BS]a[ESC]![NUL])\r\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("TraduzirTag(")));
    EXPECT_TRUE(log.contains(QStringLiteral("DESATIVAR - 07/03/26")));
    EXPECT_TRUE(vistos.contains("TraduzirTag(<n>) -> [ESC]![BS]"));
}

// With ControlePorta the port is open only during a send. Imprimir works without a call to
// Ativar(), and afterwards the component counts as active while its device is closed.
TEST(PosPrinter, ControlePortaAbreEFechaPorEnvio) {
    testsupport::TempDir dir;
    TMcPosPrinter imp;
    imp.SetModelo(TMcPosPrinterModelo::ppEscPosEpson);
    imp.SetPorta(dir.file("saida.prn"));
    imp.ControlePorta = true;
    imp.Imprimir("a");
    EXPECT_TRUE(imp.Ativo());
    EXPECT_FALSE(imp.Device().Ativo());
    EXPECT_FALSE(imp.ImpressoraInicializada); // a file port forgets the set-up when closed
    imp.Imprimir("b");
    // each activation of a file starts it empty: the second send alone remains, initialised again
    EXPECT_EQ(testsupport::readFile(dir.file("saida.prn")), kInicializa + "b");
}

TEST(PosPrinter, InformacoesDaImpressora) {
    ImpressoraTeste t;
    t.imp.Ativar();
    // The leading underscore and the closing NUL are framing that must not reach the result; the
    // explicit lengths keep that NUL in the scripted bytes. The bare NUL is an empty first reply
    // to the serial number query, which is then sent again and gets X123.
    t.respostas = {QByteArray("_EPSON\0", 7), QByteArray("_1.02 ESC/POS\0", 14), QByteArray("_TM-T20\0", 8),
                   QByteArray("\0", 1),       QByteArray("X123\0", 5),           hex("4A")};
    const QByteArray info = t.imp.LerInfoImpressora();
    EXPECT_EQ(info, QByteArray("Fabricante=EPSON\r\nFirmware=1.02 ESC/POS\r\nModelo=TM-T20\r\nSerial=X123\r\n"
                               "Guilhotina=1\r\nCheque=1\r\n MICR=1\r\nAutenticacao=1\r\n"));
    const QList<QByteArray> cmds = {hex("1D 49 42"), hex("1D 49 41"), hex("1D 49 43"),
                                    hex("1D 49 44"), hex("1D 49 44"), hex("1D 49 32")};
    // The first sends are the bare queries, which shows that asking for information does not put
    // the set-up bytes in front.
    EXPECT_EQ(t.envios.mid(0, 6), cmds);
    EXPECT_TRUE(t.imp.Ativo());
}

TEST(PosPrinter, StatusComChequeEFalhaDeLeitura) {
    ImpressoraTeste t;
    t.imp.Ativar();
    // information first (cheque unit present), then the five status queries
    t.respostas = {QByteArray("\0", 1), QByteArray("\0", 1), QByteArray("\0", 1),
                   QByteArray("\0", 1), QByteArray("\0", 1), hex("08")};
    EXPECT_EQ(t.imp.InfoCheque(), 1);
    // Five answers are needed because the cheque unit was found above; without it three are
    // enough, as in the drawer test. The 0C has bits 2 and 3 set, the near-end paper sensors, and
    // gives stPoucoPapel.
    t.respostas = {hex("16"), hex("00"), hex("0C"), hex("00"), hex("08")};
    const TMcPosStatus st = t.imp.LerStatusImpressora();
    using S = TMcPosTipoStatus;
    EXPECT_EQ(st,
              (TMcPosStatus{S::stPoucoPapel, S::stSlip, S::stTOF, S::stBOF, S::stMICR, S::stAguardandoSlip}));

    // no answer at all: an empty set, not a reading error
    ImpressoraTeste mudo;
    mudo.imp.Ativar();
    EXPECT_TRUE(mudo.imp.LerStatusImpressora().Vazio());
}

// A listener that accepts and never answers.
struct Mudo {
    Mudo() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one, which getsockname then reads back.
        // There is no accept call: the kernel completes the connection from the listen queue, so
        // connecting and sending work and only the read runs out of time.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 1);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        porta = ntohs(a.sin_port);
    }
    ~Mudo() { ::close(fd); }
    int fd;
    int porta;
};

TEST(PosPrinter, TxRxEmTcpEspera1500) {
    // Declared before the printer so that it is destroyed after it, keeping the listener open for
    // the whole life of the connection.
    Mudo m;
    TMcPosPrinter imp;
    imp.SetModelo(TMcPosPrinterModelo::ppEscPosEpson);
    imp.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(m.porta));
    // A value chosen just for this test, so that the check at the end can tell a restored interval
    // from one left changed by TxRx.
    imp.Device().SetSendBytesInterval(7);
    imp.Ativar();
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_THROW(imp.TxRx(hex("10 04 01")), ESocketError);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio)
            .count();
    // The configured timeout is 300 ms, so a wait this long proves that TxRx raised it for the
    // exchange. The bounds leave 50 ms below 1500 for timer rounding and a full second above it
    // for a busy machine.
    EXPECT_GE(ms, 1450);
    EXPECT_LT(ms, 2500);
    // restored after the error
    EXPECT_EQ(imp.Device().TimeOutMilissegundos(), 300);
    EXPECT_EQ(imp.Device().SendBytesInterval(), 7);
    // a TCP status read that times out is a reading error
    EXPECT_TRUE(imp.LerStatusImpressora().Contem(TMcPosTipoStatus::stErroLeitura));
}

} // namespace
