/*
 * Builds the byte commands of the Bematech dialect and reads the printer's status and
 * identification. The constructor fills the command table, and the Comando methods return bytes
 * for the caller to send, with sizes, times and positions taken from the settings of the owning
 * printer object. LerStatus and LerInfo, in contrast, talk to the device themselves through TxRx.
 * The Elgin class inherits all this and replaces the QR code, drawer and status parts.
 */
#include "devices/posprinter/McEscBematech.h"

#include "devices/posprinter/McEscPosEpson.h"
#include "devices/posprinter/McPosBytes.h"
#include "devices/posprinter/McPosPrinter.h"

#include <algorithm>

using namespace mcpos;

namespace {
// Turns a failed query into an empty answer, so LerInfo can go on to the next item instead of
// stopping at the first one the printer does not answer.
QByteArray perguntar(TMcPosPrinter* p, const QByteArray& cmd, uint8_t n) {
    try {
        return p->TxRx(cmd, n, 0, false);
    } catch (const std::exception&) {
        return {};
    }
}
} // namespace

TMcEscBematech::TMcEscBematech(TMcPosPrinter* dono) : TMcPosPrinterClass(dono) {
    ModeloStr = QStringLiteral("EscBematech");
    Cmd.Zera = bytes({0x1B, 0x40});
    Cmd.PuloDeLinha = bytes({0x0A});
    Cmd.EspacoEntreLinhasPadrao = bytes({0x1B, 0x32});
    Cmd.EspacoEntreLinhas = bytes({0x1B, 0x33});
    Cmd.LigaNegrito = bytes({0x1B, 0x45});
    Cmd.DesligaNegrito = bytes({0x1B, 0x46});
    Cmd.LigaExpandido = bytes({0x1B, 0x57, 0x01});
    Cmd.DesligaExpandido = bytes({0x1B, 0x57, 0x00});
    Cmd.LigaAlturaDupla = bytes({0x1B, 0x64, 0x01});
    Cmd.DesligaAlturaDupla = bytes({0x1B, 0x64, 0x00});
    Cmd.LigaSublinhado = bytes({0x1B, 0x2D, 0x01});
    Cmd.DesligaSublinhado = bytes({0x1B, 0x2D, 0x00});
    Cmd.LigaItalico = bytes({0x1B, 0x34});
    Cmd.DesligaItalico = bytes({0x1B, 0x35});
    Cmd.LigaCondensado = bytes({0x1B, 0x0F});
    Cmd.DesligaCondensado = bytes({0x1B, 0x48});
    // Clears the print mode and then repeats the bytes of DesligaCondensado and DesligaItalico,
    // since those two are switched by commands of their own.
    Cmd.FonteNormal = bytes({0x1B, 0x21, 0x00, 0x1B, 0x48, 0x1B, 0x35});
    // The two fonts are the condensed mode off and on, so these copies must come after the
    // condensed commands are set.
    Cmd.FonteA = Cmd.DesligaCondensado;
    Cmd.FonteB = Cmd.LigaCondensado;
    Cmd.AlinhadoEsquerda = bytes({0x1B, 0x61, 0x00});
    Cmd.AlinhadoCentro = bytes({0x1B, 0x61, 0x01});
    Cmd.AlinhadoDireita = bytes({0x1B, 0x61, 0x02});
    Cmd.CorteTotal = bytes({0x1B, 0x77});
    Cmd.CorteParcial = bytes({0x1B, 0x6D});
    Cmd.Beep = bytes({0x1B, 0x28, 0x41, 0x04, 0x00, 0x01, 0x02, 0x01, 0x00});
    TagsNaoSuportadas << QStringLiteral("<msi>") << QStringLiteral("<code128c>") << QStringLiteral("<mp>");
}

QByteArray TMcEscBematech::ComandoCodBarras(const QByteArray& ATag, const QByteArray& ACodigo) {
    const TMcECFConfigBarras& c = m_posPrinter->ConfigBarras;
    return ComandoCodBarrasEscPosNo128ABC(ATag, ACodigo, c.MostrarCodigo, c.Altura, c.LarguraLinha);
}

// The header carries twice the configured module width, so 4 is sent as 8, and then the byte count
// of the code, which covers the data alone.
QByteArray TMcEscBematech::ComandoQrCode(const QByteArray& ACodigo) {
    const TMcConfigQRCode& q = m_posPrinter->ConfigQRCode;
    return bytes({0x1D, 0x6B, 0x51, q.ErrorLevel(), q.LarguraModulo() * 2, 0x00, 0x01}) +
           le16(static_cast<int>(ACodigo.size())) + ACodigo;
}

QByteArray TMcEscBematech::ComandoPaginaCodigo(TMcPosPaginaCodigo APagCodigo) {
    switch (APagCodigo) {
    case TMcPosPaginaCodigo::pc437:
        return bytes({0x1B, 0x74, 3});
    case TMcPosPaginaCodigo::pc850:
        return bytes({0x1B, 0x74, 2});
    case TMcPosPaginaCodigo::pc860:
        return bytes({0x1B, 0x74, 4});
    case TMcPosPaginaCodigo::pcUTF8:
        return bytes({0x1B, 0x74, 8});
    // Any other page gives an empty command, so the printer stays on the page it has.
    default:
        return {};
    }
}

// The command has room for one time, so the longer of the two is sent: 50 on and 200 off gives
// 200. Numbers above 1 use the second drawer's command; 1, 0 and negatives use the first.
QByteArray TMcEscBematech::ComandoGaveta(int NumGaveta) {
    const TMcConfigGaveta& g = m_posPrinter->ConfigGaveta;
    const int t = std::max(g.TempoON, g.TempoOFF);
    return NumGaveta > 1 ? bytes({0x1B, 0x80, t}) : bytes({0x1B, 0x76, t});
}

QByteArray TMcEscBematech::ComandoInicializa() {
    // ESC/POS mode of the printer's command language.
    return TMcPosPrinterClass::ComandoInicializa() + bytes({0x1D, 0xF9, 0x20, 0x00});
}

// Adds flags to AStatus and clears none, so the caller decides what the set starts with. Bits come
// from the first two bytes of the answer. Bits 4 and 7 of the second byte are inverted: a clear
// bit means the drawer or the cover is open.
void TMcEscBematech::LerStatus(TMcPosStatus& AStatus) {
    using S = TMcPosTipoStatus;
    try {
        const QByteArray r = m_posPrinter->TxRx(bytes({0x1D, 0xF8, 0x31}), 5, 0, false);
        // The second byte is needed below. The exception is caught in this same method, so a short
        // answer ends as stErroLeitura, just like a failed exchange.
        if (r.size() < 2)
            throw EPosPrinterException(QStringLiteral("Leitura Status, retorno inválido"));
        if (bit(r, 2) || bit(r, 4))
            AStatus.Incluir(S::stImprimindo);
        if (bit(r, 3))
            AStatus.Incluir(S::stOffLine);
        if (bit(r, 1, 1))
            AStatus.Incluir(S::stPoucoPapel);
        if (bit(r, 2, 1) || bit(r, 5, 1))
            AStatus.Incluir(S::stSemPapel);
        if (!bit(r, 4, 1))
            AStatus.Incluir(S::stGavetaAberta);
        if (bit(r, 6, 1))
            AStatus.Incluir(S::stErro);
        if (!bit(r, 7, 1))
            AStatus.Incluir(S::stTampaAberta);
    } catch (const std::exception&) {
        AStatus.Incluir(S::stErroLeitura);
    }
}

QByteArray TMcEscBematech::LerInfo() {
    Info.clear();
    AdicionarInfo(QStringLiteral("Modelo"),
                  QString::fromLatin1(perguntar(m_posPrinter, bytes({0x1D, 0xF9, 0x27, 0x00}), 10)));
    AdicionarInfo(QStringLiteral("Serial"),
                  QString::fromLatin1(perguntar(m_posPrinter, bytes({0x1D, 0xF9, 0x27, 0x01}), 0)));
    AdicionarInfo(QStringLiteral("Firmware"),
                  QString::fromLatin1(perguntar(m_posPrinter, bytes({0x1D, 0xF9, 0x27, 0x03}), 3)));
    const QByteArray r = perguntar(m_posPrinter, bytes({0x1D, 0xF8, 0x31}), 5);
    // The cutter bit sits in the third byte and is clear when there is a cutter. With a shorter
    // answer the line is left out rather than reported as no cutter, while the three texts above
    // are added even when empty.
    if (r.size() >= 3)
        AdicionarInfoBool(QStringLiteral("Guilhotina"), !bit(r, 2, 2));
    return InfoTexto();
}

QByteArray TMcEscBematech::ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth,
                                                          int AHeight) {
    return ComandoImprimirImagemColumnStr(*m_posPrinter, RasterStr, AWidth, AHeight, true);
}

QByteArray TMcEscBematech::ComandoLogo() {
    const TMcConfigLogo& l = m_posPrinter->ConfigLogo;
    // A zero KeyCode2 means KeyCode1 alone names the logo; otherwise both codes are combined into
    // one number.
    const int n = l.KeyCode2 == 0 ? keyCodeNumerico(l.KeyCode1) : keyCodesDecimal(l.KeyCode1, l.KeyCode2, 1);
    // Width doubling counts 1 and height doubling 2, so factors 2 and 2 give 3, and 1 and 2 give
    // 2. Larger factors still only double.
    const int m = (l.FatorX > 1 ? 1 : 0) + (l.FatorY > 1 ? 2 : 0);
    return bytes({0x1C, 0x70, n, m});
}

// Called before a logo is stored or erased, so that a wrong position raises an error and no
// command is built.
void TMcEscBematech::VerificarKeyCodes(const TMcConfigLogo& logo) {
    if (logo.KeyCode1 != 1 || logo.KeyCode2 != 0)
        throw EPosPrinterException(QStringLiteral("Bematech apenas aceitas KeyCode1=1, KeyCode2=0"));
}

QByteArray TMcEscBematech::ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) {
    VerificarKeyCodes(m_posPrinter->ConfigLogo);
    return ComandoGravarLogoColumnStr(RasterStr, AWidth, AHeight, m_posPrinter->ConfigLogo.KeyCode1);
}

// Erases by storing a blank 1x1 picture over the logo.
QByteArray TMcEscBematech::ComandoApagarLogo() {
    VerificarKeyCodes(m_posPrinter->ConfigLogo);
    return ComandoGravarLogoColumnStr(QByteArray(1, '\0'), 1, 1, m_posPrinter->ConfigLogo.KeyCode1);
}

TMcEscElgin::TMcEscElgin(TMcPosPrinter* dono) : TMcEscBematech(dono) {
    ModeloStr = QStringLiteral("EscElgin");
}

// Two commands in one: the first sets module width and type, the second carries the code. No
// length is sent; the zero byte at the end closes the data.
QByteArray TMcEscElgin::ComandoQrCode(const QByteArray& ACodigo) {
    const TMcConfigQRCode& q = m_posPrinter->ConfigQRCode;
    return bytes({0x1D, 0x6F, 0x00, q.LarguraModulo(), 0x00, q.Tipo()}) +
           bytes({0x1D, 0x6B, 0x0B, letraNivelQr(q.ErrorLevel(), 0x4C), 0x41, 0x2C}) + ACodigo + chr(0);
}

// The drawer number is ignored, so every number gives the same command.
QByteArray TMcEscElgin::ComandoGaveta(int) {
    const TMcConfigGaveta& g = m_posPrinter->ConfigGaveta;
    return bytes({0x1B, 0x76, 0x6E, std::max(g.TempoOFF, g.TempoON)});
}

// Works from a single byte, where bits 0 and 3 are inverted: clear means off line and cover open.
// An empty answer adds no flag at all; only an exception adds stErroLeitura.
void TMcEscElgin::LerStatus(TMcPosStatus& AStatus) {
    using S = TMcPosTipoStatus;
    try {
        const QByteArray r = m_posPrinter->TxRx(bytes({0x05}), 1, 0, false);
        if (!r.isEmpty()) {
            if (!bit(r, 0))
                AStatus.Incluir(S::stOffLine);
            if (bit(r, 1))
                AStatus.Incluir(S::stSemPapel);
            if (bit(r, 2))
                AStatus.Incluir(S::stGavetaAberta);
            if (!bit(r, 3))
                AStatus.Incluir(S::stTampaAberta);
            if (bit(r, 4))
                AStatus.Incluir(S::stPoucoPapel);
        }
    } catch (const std::exception&) {
        AStatus.Incluir(S::stErroLeitura);
    }
}
