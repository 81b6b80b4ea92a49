/*
 * Fills the command table for the EscEpsonP2 set and lists the tags it cannot carry out. The
 * constructor only prepares data; the table is then there for the base class to work with.
 */
#include "devices/posprinter/McEscEpsonP2.h"

#include "devices/posprinter/McPosBytes.h"

using namespace mcpos;

TMcEscEpsonP2::TMcEscEpsonP2(TMcPosPrinter* dono) : TMcPosPrinterClass(dono) {
    ModeloStr = QStringLiteral("EscEpsonP2");
    // The last byte is the one that turns condensed print on, so a reset leaves the printer
    // condensed, in line with FonteNormal below.
    Cmd.Zera = bytes({0x1B, 0x40, 0x0F});
    Cmd.PuloDeLinha = bytes({0x0A});
    Cmd.EspacoEntreLinhasPadrao = bytes({0x1B, 0x32});
    Cmd.EspacoEntreLinhas = bytes({0x1B, 0x30});
    Cmd.LigaNegrito = bytes({0x1B, 0x47});
    Cmd.DesligaNegrito = bytes({0x1B, 0x48});
    Cmd.LigaExpandido = bytes({0x1B, 0x57, 0x31});
    Cmd.DesligaExpandido = bytes({0x1B, 0x57, 0x30});
    Cmd.LigaSublinhado = bytes({0x1B, 0x2D, 0x01});
    Cmd.DesligaSublinhado = bytes({0x1B, 0x2D, 0x00});
    Cmd.LigaItalico = bytes({0x1B, 0x34});
    Cmd.DesligaItalico = bytes({0x1B, 0x35});
    Cmd.LigaCondensado = bytes({0x0F});
    Cmd.DesligaCondensado = bytes({0x12});
    // Condensed is the normal font here, and FonteA is the wider one with condensed off. These
    // copies must follow the two condensed commands, or they would be empty.
    Cmd.FonteNormal = Cmd.LigaCondensado;
    Cmd.FonteA = Cmd.DesligaCondensado;
    Cmd.FonteB = Cmd.LigaCondensado;
    // Bar codes, alignment, cuts, logo, drawer and beep get no command in the table above, so
    // their tags are declared unsupported.
    for (const char* t : {"<ean8>",         "<ean13>",
                          "<std>",          "<inter>",
                          "<code11>",       "<code39>",
                          "<code93>",       "<code128>",
                          "<upca>",         "<upce>",
                          "<codabar>",      "<msi>",
                          "<code128a>",     "<code128b>",
                          "<code128c>",     "<qrcode>",
                          "<ad>",           "<ae>",
                          "<ce>",           "<in>",
                          "</in>",          "</corte_parcial>",
                          "</corte_total>", "<logo_imprimir>",
                          "</abre_gaveta>", "<abre_gaveta>",
                          "</beep>",        "<mp>"})
        TagsNaoSuportadas << QLatin1String(t);
}
