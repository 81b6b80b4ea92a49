/*
 * Builds the Daruma byte commands and adapts the printer object to the model it finds. Configurar
 * asks for the identification through LerInfo, which leaves key=value lines in Info, and takes the
 * column count and model from there to choose the mode command and the condensed font ratio.
 * Configurado records that this was done, and ComandoInicializa then stops sending its default
 * mode. Status and identification are read from the device directly, while the other commands are
 * returned as bytes.
 */
#include "devices/posprinter/McEscDaruma.h"

#include "devices/posprinter/McPosBytes.h"
#include "devices/posprinter/McPosPrinter.h"

#include <algorithm>

using namespace mcpos;

namespace {
// An exchange that fails counts as an empty answer, so the remaining queries of LerInfo still run.
QByteArray perguntar(TMcPosPrinter* p, const QByteArray& cmd, uint8_t n) {
    try {
        return p->TxRx(cmd, n, 0, true);
    } catch (const std::exception&) {
        return {};
    }
}

// The value of a key=value line of the information, empty when absent.
QString valorInfo(const QStringList& info, const QString& chave) {
    // The equals sign is part of the prefix, so a key does not match a longer key that begins with
    // it.
    const QString prefixo = chave + u'=';
    for (const QString& l : info)
        if (l.startsWith(prefixo))
            return l.mid(prefixo.size());
    return {};
}

// Blanks around the number are accepted, so " 48 " gives 48; empty text or "48a" gives the
// default.
int inteiroOu(const QString& s, int padrao) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : padrao;
}

// The 1-based n-th character as text, empty when the answer is shorter.
QString caractere(const QByteArray& r, int n) {
    return r.size() >= n ? QString(QLatin1Char(r.at(n - 1))) : QString();
}
} // namespace

TMcEscDaruma::TMcEscDaruma(TMcPosPrinter* dono) : TMcPosPrinterClass(dono) {
    ModeloStr = QStringLiteral("EscDaruma");
    // Holds until Configurar knows the model.
    RazaoColunaFonte.Condensada = 0.8421;
    Cmd.Zera = bytes({0x1B, 0x40});
    Cmd.PuloDeLinha = bytes({0x0A});
    Cmd.EspacoEntreLinhasPadrao = bytes({0x1B, 0x32});
    Cmd.EspacoEntreLinhas = bytes({0x1B, 0x33});
    Cmd.FonteNormal = bytes({0x1B, 0x21, 0x00, 0x12});
    Cmd.FonteA = bytes({0x14});
    Cmd.FonteB = bytes({0x1B, 0x0F});
    Cmd.LigaNegrito = bytes({0x1B, 0x45});
    Cmd.DesligaNegrito = bytes({0x1B, 0x46});
    Cmd.LigaExpandido = bytes({0x1B, 0x57, 0x01});
    Cmd.DesligaExpandido = bytes({0x1B, 0x57, 0x00});
    Cmd.LigaAlturaDupla = bytes({0x1B, 0x77, 0x01});
    Cmd.DesligaAlturaDupla = bytes({0x1B, 0x77, 0x00});
    Cmd.LigaSublinhado = bytes({0x1B, 0x2D, 0x01});
    Cmd.DesligaSublinhado = bytes({0x1B, 0x2D, 0x00});
    Cmd.LigaItalico = bytes({0x1B, 0x34, 0x01});
    Cmd.DesligaItalico = bytes({0x1B, 0x34, 0x00});
    Cmd.LigaCondensado = bytes({0x1B, 0x0F});
    Cmd.DesligaCondensado = bytes({0x12});
    Cmd.AlinhadoEsquerda = bytes({0x1B, 0x6A, 0x00});
    Cmd.AlinhadoCentro = bytes({0x1B, 0x6A, 0x01});
    Cmd.AlinhadoDireita = bytes({0x1B, 0x6A, 0x02});
    // Both cuts send the same bytes, so a partial cut comes out the same as a total one.
    Cmd.CorteTotal = bytes({0x1B, 0x6D});
    Cmd.CorteParcial = bytes({0x1B, 0x6D});
    Cmd.Beep = bytes({0x07});
    TagsNaoSuportadas << QStringLiteral("<code128c>") << QStringLiteral("<mp>");
}

// Two command bytes and 40 characters, of which only the 31st, the mode, differs from X. The 30
// and 9 around it fix that position and must keep their lengths.
QByteArray TMcEscDaruma::ComandoConfiguraDaruma(char modo) {
    return bytes({0x1B, 0xC6}) + QByteArray(30, 'X') + modo + QByteArray(9, 'X');
}

QByteArray TMcEscDaruma::ComandoInicializa() {
    QByteArray r = TMcPosPrinterClass::ComandoInicializa();
    // Once Configurar has sent the mode for the model, adding the default here would overwrite it.
    if (!Configurado)
        r += ComandoConfiguraDaruma('1');
    return r;
}

// Only serial, TCP and hook devices are queried; with the others Configurado stays false and the
// default mode goes out with each initialization. The flag is set last, so an exception while
// sending leaves it false too.
void TMcEscDaruma::Configurar() {
    Configurado = false;
    const TMcDeviceType t = m_posPrinter->Device().DeviceType();
    if (t != TMcDeviceType::dtSerial && t != TMcDeviceType::dtTCP && t != TMcDeviceType::dtHook)
        return;
    // Must come first, as the values below are looked up in the Info it fills.
    LerInfo();
    // Without a Colunas line the configured column count is kept.
    m_posPrinter->ColunasFonteNormal =
        inteiroOu(valorInfo(Info, QStringLiteral("Colunas")), m_posPrinter->ColunasFonteNormal);
    // A missing or non-numeric model counts as 0 and takes the second branch. 20001 selects mode 0
    // and ratio 0.75; 20000 selects mode 1 and 0.8421.
    const int modelo = inteiroOu(valorInfo(Info, QStringLiteral("Modelo")), 0);
    char modo;
    if (modelo > 20000) {
        modo = '0';
        RazaoColunaFonte.Condensada = 0.75;
    } else {
        modo = '1';
        RazaoColunaFonte.Condensada = 0.8421;
    }
    m_posPrinter->Device().EnviaString(ComandoConfiguraDaruma(modo));
    Configurado = true;
}

QByteArray TMcEscDaruma::ComandoCodBarras(const QByteArray& ATag, const QByteArray& ACodigo) {
    static const std::pair<const char*, int> tipos[] = {
        {"<ean13>", 1},    {"<ean8>", 2},     {"<std>", 3},      {"<inter>", 4},  {"<code128>", 5},
        {"<code128a>", 5}, {"<code128b>", 5}, {"<code128c>", 5}, {"<code39>", 6}, {"<code93>", 7},
        {"<upca>", 8},     {"<codabar>", 9},  {"<msi>", 10},     {"<code11>", 11}};
    int t = 0;
    for (const auto& [tag, n] : tipos)
        if (ATag == tag)
            t = n;
    // An unknown tag returns the code itself, so its digits go out as plain text.
    if (t == 0)
        return ACodigo;
    const TMcECFConfigBarras& c = m_posPrinter->ConfigBarras;
    // Zero selects the smallest size, and other values are forced into range: width 1 becomes 2
    // and 9 becomes 5, height 30 becomes 50 and 300 becomes 200.
    const int w = c.LarguraLinha == 0 ? 2 : std::clamp(c.LarguraLinha, 2, 5);
    const int h = c.Altura == 0 ? 50 : std::clamp(c.Altura, 50, 200);
    return bytes({0x1B, 0x62, t, w, h, c.MostrarCodigo ? 1 : 0}) + ACodigo + chr(0);
}

QByteArray TMcEscDaruma::ComandoQrCode(const QByteArray& ACodigo) {
    TMcConfigQRCode& q = m_posPrinter->ConfigQRCode;
    // Taken before the setting is raised below. With width 2 and a 300-byte code, this code goes
    // out with 3 and the next one with 4.
    const int w = std::clamp(q.LarguraModulo(), 3, 7);
    int e = letraNivelQr(q.ErrorLevel(), 0x00);
    // Long codes need a larger module and an explicit level; the larger module holds from the next code.
    if (ACodigo.size() > 256) {
        if (q.LarguraModulo() < 4)
            q.SetLarguraModulo(4);
        if (e == 0)
            e = 0x4D;
    }
    // The length counts the width and level bytes as well, so 300 bytes of code are announced as
    // 302.
    return bytes({0x1B, 0x81}) + le16(static_cast<int>(ACodigo.size()) + 2) + chr(w) + chr(e) + ACodigo;
}

// Neither the drawer number nor the configured times have a place in this command.
QByteArray TMcEscDaruma::ComandoGaveta(int) {
    return bytes({0x1B, 0x70});
}

QByteArray TMcEscDaruma::ComandoLogo() {
    return bytes({0x16, 0x08, 0x16, 0x09});
}

// Sends two queries and merges their flags, so paper out, off line, cover open and error can come
// from either answer. Bit 4 is inverted in both. If the first query throws, the second is not
// sent; flags added before an exception stay beside stErroLeitura.
void TMcEscDaruma::LerStatus(TMcPosStatus& AStatus) {
    using S = TMcPosTipoStatus;
    try {
        QByteArray r = m_posPrinter->TxRx(bytes({0x05}), 1, 0, false);
        if (!r.isEmpty()) {
            if (bit(r, 0))
                AStatus.Incluir(S::stImprimindo);
            if (bit(r, 3))
                AStatus.Incluir(S::stErro);
            if (!bit(r, 4))
                AStatus.Incluir(S::stOffLine);
            if (bit(r, 5))
                AStatus.Incluir(S::stSemPapel);
            if (bit(r, 7))
                AStatus.Incluir(S::stTampaAberta);
        }
        r = m_posPrinter->TxRx(bytes({0x1D, 0x05}), 1, 0, false);
        if (!r.isEmpty()) {
            if (bit(r, 0))
                AStatus.Incluir(S::stPoucoPapel);
            if (bit(r, 1))
                AStatus.Incluir(S::stSemPapel);
            if (bit(r, 3))
                AStatus.Incluir(S::stOffLine);
            if (!bit(r, 4))
                AStatus.Incluir(S::stTampaAberta);
            if (bit(r, 6))
                AStatus.Incluir(S::stErro);
            if (bit(r, 7))
                AStatus.Incluir(S::stGavetaAberta);
        }
    } catch (const std::exception&) {
        AStatus.Incluir(S::stErroLeitura);
    }
}

QByteArray TMcEscDaruma::LerInfo() {
    Info.clear();
    AdicionarInfo(QStringLiteral("Fabricante"), QStringLiteral(":Daruma"));
    AdicionarInfo(QStringLiteral("Firmware"),
                  QString::fromLatin1(perguntar(m_posPrinter, bytes({0x1B, 0xC7}), 13)));
    AdicionarInfo(QStringLiteral("Modelo"),
                  QString::fromLatin1(perguntar(m_posPrinter, bytes({0x1B, 0xC3}), 13)));
    // The three lines below depend on one answer. If the query fails none of them is added, and
    // Configurar then finds no column count to adopt.
    try {
        const QByteArray r = m_posPrinter->TxRx(bytes({0x1B, 0xE5}), 13, 0, true);
        AdicionarInfo(QStringLiteral("Guilhotina"), caractere(r, 9));
        const QString c = caractere(r, 12);
        // Any character other than 1 or 2 means 48 columns, and so does an answer with fewer than
        // 12 bytes.
        const int colunas = c == u"1" ? 52 : c == u"2" ? 34 : 48;
        AdicionarInfo(QStringLiteral("Colunas"), QString::number(colunas));
        AdicionarInfo(QStringLiteral("CodPage"), caractere(r, 40));
    } catch (const std::exception&) {
    }
    return InfoTexto();
}
