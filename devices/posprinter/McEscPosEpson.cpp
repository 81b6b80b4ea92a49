/*
 * Turns print requests into Epson ESC/POS byte sequences and decodes the replies to status,
 * identity and cheque queries. Fixed commands sit in the Cmd table, filled by the constructor and
 * altered by derived families; the methods cover what depends on settings, data or the current
 * font. The Comando methods only return bytes, while LerStatus, LerInfo and LeituraCheque exchange
 * data with the device. Logos have two forms, and KeyCode2 = 0 picks the legacy one for storing,
 * printing and erasing alike, so the key codes must stay the same between these calls.
 */
#include "devices/posprinter/McEscPosEpson.h"

#include "devices/posprinter/McPosBytes.h"
#include "devices/posprinter/McPosImagem.h"
#include "devices/posprinter/McPosPrinter.h"

#include <algorithm>
#include <cctype>

using namespace mcpos;

namespace {
// The bit-image data of GS ( L / GS 8 L, chosen by the size of what follows.
QByteArray cabecalhoGraficos(const QByteArray& dados) {
    // The short form holds its length in two bytes, so data over 65535 bytes needs the four-byte
    // form. 1000 bytes are announced as E8 03, 70000 as 70 11 01 00.
    if (dados.size() > 65535)
        return bytes({0x1D, 0x38, 0x4C}) + le32(dados.size()) + dados;
    return bytes({0x1D, 0x28, 0x4C}) + le16(static_cast<int>(dados.size())) + dados;
}

} // namespace

// Picks the barcode system from the tag and puts width, height and text position before the data.
// A tag outside the list returns the code alone, without a command, so it prints as ordinary text.
QByteArray ComandoCodBarrasEscPosEpson(const QByteArray& ATag, const QByteArray& ACodigo, bool AMostrarCodigo,
                                       int AAltura, int ALarguraLinha) {
    int sistema;
    QByteArray prefixo;
    if (ATag == "<upca>")
        sistema = 0x41;
    else if (ATag == "<upce>")
        sistema = 0x42;
    else if (ATag == "<ean13>")
        sistema = 0x43;
    else if (ATag == "<ean8>")
        sistema = 0x44;
    else if (ATag == "<code39>")
        sistema = 0x45;
    else if (ATag == "<inter>")
        sistema = 0x46;
    else if (ATag == "<codabar>")
        sistema = 0x47;
    else if (ATag == "<code93>")
        sistema = 0x48;
    else if (ATag == "<code128>" || ATag == "<code128b>")
        sistema = 0x49, prefixo = "{B";
    else if (ATag == "<code128a>")
        sistema = 0x49, prefixo = "{A";
    else if (ATag == "<code128c>")
        sistema = 0x49, prefixo = "{C";
    else if (ATag == "<msi>")
        sistema = 0x52;
    else
        return ACodigo;

    QByteArray dados = ACodigo;
    // Set C packs two digits into one byte. Anything that is not a digit is dropped, including a
    // {C already present in the code.
    if (ATag == "<code128c>") {
        QByteArray d;
        for (char c : ACodigo)
            if (c >= '0' && c <= '9')
                d += c;
        // An odd count gets a leading zero so that all digits pair up: 12345 becomes 012345, sent
        // as the byte values 1, 23 and 45.
        if (d.size() % 2)
            d.prepend('0');
        dados.clear();
        for (qsizetype i = 0; i < d.size(); i += 2)
            dados += chr((d[i] - '0') * 10 + (d[i + 1] - '0'));
    }
    // A code that starts with { brings its own code set and is left alone. Packed set C data
    // cannot be mistaken for one, as its bytes go no higher than 99 and { is 123.
    if (sistema == 0x49 && !dados.startsWith('{'))
        dados.prepend(prefixo);
    // Zero means the default, 2 for the width and 50 for the height. Other values are forced into
    // range: a width of 9 becomes 4 and a height of 300 becomes 255.
    const int w = ALarguraLinha == 0 ? 2 : std::clamp(ALarguraLinha, 1, 4);
    const int h = AAltura == 0 ? 50 : std::clamp(AAltura, 1, 255);
    const int t = AMostrarCodigo ? 2 : 0;
    // The length byte is taken after the prefix is added: ABC in set B is sent as {BABC with
    // length 5.
    return bytes({0x1D, 0x77, w, 0x1D, 0x68, h, 0x1D, 0x48, t, 0x1D, 0x6B, sistema}) +
           chr(static_cast<int>(dados.size())) + dados;
}

// For printers that take code 128 without a code-set selector: the Epson builder does the work,
// then the selector is cut out of the finished command. The three variants become one tag first,
// so set C digits are not packed in pairs here.
QByteArray ComandoCodBarrasEscPosNo128ABC(const QByteArray& ATag, const QByteArray& ACodigo,
                                          bool AMostrarCodigo, int AAltura, int ALarguraLinha) {
    QByteArray tag = ATag;
    if (tag == "<code128a>" || tag == "<code128b>" || tag == "<code128c>")
        tag = "<code128>";
    QByteArray r = ComandoCodBarrasEscPosEpson(tag, ACodigo, AMostrarCodigo, AAltura, ALarguraLinha);
    if (tag == "<code128>") {
        // header: 1D 77 w 1D 68 h 1D 48 t 1D 6B 49 len, then the data
        const qsizetype inicio = 13;
        const QByteArray dados = r.mid(inicio);
        if (dados.size() >= 2 && dados.at(0) == '{' &&
            std::isalpha(static_cast<unsigned char>(dados.at(1)))) {
            const QByteArray resto = dados.mid(2);
            // The length is the last of the 13 header bytes, so it is replaced together with the
            // data: {B12345 with length 7 becomes 12345 with length 5.
            r = r.left(inicio - 1) + chr(static_cast<int>(resto.size())) + resto;
        }
    }
    return r;
}

QByteArray ComandoImprimirImagemColumnStr(TMcPosPrinter& APosPrinter, const QByteArray& RasterStr, int AWidth,
                                          int AHeight, bool AddLF) {
    TMcPosPrinterClass& set = APosPrinter.PosPrinterClass();
    // The spacing is set to 16 for the slices and put back to the configured value at the end, or
    // the text after the image would keep the image's spacing.
    QByteArray r = set.ComandoEspacoEntreLinhas(16);
    // ESC * 33 takes 24 dots a column: an image one or two dots tall is sliced as three rows (blank below),
    // or its single-byte columns would leave the printer reading the next commands as image data.
    for (const QByteArray& fatia : McRasterParaColunas(RasterStr, AWidth, std::max(AHeight, 3), 3)) {
        // ESC * announces AWidth columns: a slice padded to a multiple of 8 is cut back to it, or
        // the spare columns would be read as text.
        r += bytes({0x1B, 0x2A, 0x21}) + le16(AWidth) + fatia.left(static_cast<qsizetype>(AWidth) * 3);
        if (AddLF)
            r += '\x0A';
    }
    r += set.ComandoEspacoEntreLinhas(APosPrinter.EspacoEntreLinhas);
    return r;
}

QByteArray ComandoGravarLogoColumnStr(const QByteArray& RasterStr, int AWidth, int AHeight, uint8_t KeyCode) {
    if (KeyCode != 1)
        throw EPosPrinterException(QStringLiteral(
            "McPosPrinter gravando Logo em modo Legado (FS q), somente aceita a posição \"1\""));
    QByteArray dados;
    for (const QByteArray& f : McRasterParaColunas(RasterStr, AWidth, AHeight, 0))
        dados += f;
    // The height is sent in groups of 8 dots, rounded up: 20 dots give 3. Data shorter than y * 8
    // * AWidth bytes is then filled with zeros, or the printer would read the next commands as
    // part of the image.
    const int y = (AHeight + 7) / 8;
    const qsizetype total = static_cast<qsizetype>(y) * 8 * AWidth;
    if (dados.size() < total)
        dados += QByteArray(total - dados.size(), '\0');
    return bytes({0x1C, 0x71, 0x01}) + le16(AWidth) + le16(y) + dados;
}

TMcEscPosEpson::TMcEscPosEpson(TMcPosPrinter* dono) : TMcPosPrinterClass(dono) {
    // Derived constructors run after this one, so a change to an entry here reaches each family
    // that does not replace it.
    ModeloStr = QStringLiteral("EscPosEpson");
    Cmd.Zera = bytes({0x1B, 0x40});
    Cmd.PuloDeLinha = bytes({0x0A});
    Cmd.PuloDePagina = bytes({0x0C});
    Cmd.EspacoEntreLinhasPadrao = bytes({0x1B, 0x32});
    Cmd.EspacoEntreLinhas = bytes({0x1B, 0x33});
    Cmd.FonteNormal = bytes({0x1B, 0x21, 0x00});
    Cmd.FonteA = bytes({0x1B, 0x4D, 0x00});
    Cmd.FonteB = bytes({0x1B, 0x4D, 0x01});
    Cmd.LigaNegrito = bytes({0x1B, 0x45, 0x01});
    Cmd.DesligaNegrito = bytes({0x1B, 0x45, 0x00});
    Cmd.LigaExpandido = bytes({0x1D, 0x21, 0x10});
    // GS ! sets width and height together, so this entry and DesligaAlturaDupla are the same bytes
    // and cancel both. ComandoFonte avoids the clash by sending all the active styles in one ESC !
    // byte.
    Cmd.DesligaExpandido = bytes({0x1D, 0x21, 0x00});
    Cmd.LigaAlturaDupla = bytes({0x1D, 0x21, 0x01});
    Cmd.DesligaAlturaDupla = bytes({0x1D, 0x21, 0x00});
    Cmd.LigaSublinhado = bytes({0x1B, 0x2D, 0x01});
    Cmd.DesligaSublinhado = bytes({0x1B, 0x2D, 0x00});
    Cmd.LigaInvertido = bytes({0x1D, 0x42, 0x01});
    Cmd.DesligaInvertido = bytes({0x1D, 0x42, 0x00});
    Cmd.LigaCondensado = bytes({0x0F});
    Cmd.DesligaCondensado = bytes({0x12});
    Cmd.AlinhadoEsquerda = bytes({0x1B, 0x61, 0x00});
    Cmd.AlinhadoCentro = bytes({0x1B, 0x61, 0x01});
    Cmd.AlinhadoDireita = bytes({0x1B, 0x61, 0x02});
    Cmd.CorteTotal = bytes({0x1D, 0x56, 0x00});
    Cmd.CorteParcial = bytes({0x1D, 0x56, 0x01});
    Cmd.Beep = bytes({0x1B, 0x28, 0x41, 0x05, 0x00, 0x61, 0x64, 0x01, 0x32, 0x32});
    Cmd.LigaModoPagina = bytes({0x1B, 0x4C});
    Cmd.DesligaModoPagina = bytes({0x1B, 0x53});
    Cmd.ImprimePagina = bytes({0x1B, 0x0C});
    TagsNaoSuportadas << QStringLiteral("<msi>") << QStringLiteral("<i>") << QStringLiteral("</i>");
}

QByteArray TMcEscPosEpson::ComandoCodBarras(const QByteArray& ATag, const QByteArray& ACodigo) {
    const TMcECFConfigBarras& c = m_posPrinter->ConfigBarras;
    return ComandoCodBarrasEscPosEpson(ATag, ACodigo, c.MostrarCodigo, c.Altura, c.LarguraLinha);
}

QByteArray TMcEscPosEpson::ComandoQrCode(const QByteArray& ACodigo) {
    const TMcConfigQRCode& q = m_posPrinter->ConfigQRCode;
    // Settings come first, then the data is stored, then printed. Model and error level go as
    // digits, the module width as a raw byte. The store length counts 31 50 30 too: 100 characters
    // give 103, sent as 67 00.
    return bytes({0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41}) + dec(q.Tipo()) + chr(0) +
           bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43}) + chr(q.LarguraModulo()) +
           bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45}) + dec(q.ErrorLevel()) +
           bytes({0x1D, 0x28, 0x6B}) + le16(static_cast<int>(ACodigo.size()) + 3) +
           bytes({0x31, 0x50, 0x30}) + ACodigo + bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
}

QByteArray TMcEscPosEpson::ComandoPaginaCodigo(TMcPosPaginaCodigo APagCodigo) {
    int n;
    switch (APagCodigo) {
    case TMcPosPaginaCodigo::pc437:
        n = 0;
        break;
    case TMcPosPaginaCodigo::pc850:
        n = 2;
        break;
    case TMcPosPaginaCodigo::pc852:
        n = 18;
        break;
    case TMcPosPaginaCodigo::pc860:
        n = 3;
        break;
    case TMcPosPaginaCodigo::pc1252:
        n = 16;
        break;
    default:
        // An unlisted page gives no command, so the printer stays on the page it had.
        return {};
    }
    return bytes({0x1B, 0x74, n});
}

QByteArray TMcEscPosEpson::ComandoGaveta(int NumGaveta) {
    const TMcConfigGaveta& g = m_posPrinter->ConfigGaveta;
    // Drawer 1 goes out as 0 and any higher number as 1, so the command tells at most two drawers
    // apart.
    return bytes({0x1B, 0x70, NumGaveta > 1 ? 1 : 0, g.TempoON, g.TempoOFF});
}

QByteArray TMcEscPosEpson::ComandoFonte(TMcPosTipoFonte TipoFonte, bool Ligar) {
    using F = TMcPosTipoFonte;
    TMcPosFonte fonte = m_posPrinter->FonteStatus;
    if (Ligar)
        fonte.Incluir(TipoFonte);
    else
        fonte.Excluir(TipoFonte);
    // ESC ! overwrites all the styles it covers, so the byte is built from the whole state. With
    // condensed and bold on, switching bold off gives 1, and condensed survives.
    if (TipoFonte == F::ftCondensado || TipoFonte == F::ftExpandido || TipoFonte == F::ftNegrito ||
        TipoFonte == F::ftSublinhado || TipoFonte == F::ftAlturaDupla) {
        int n = 0;
        if (fonte.Contem(F::ftCondensado))
            n |= 1;
        if (fonte.Contem(F::ftNegrito))
            n |= 8;
        if (fonte.Contem(F::ftAlturaDupla))
            n |= 16;
        if (fonte.Contem(F::ftExpandido))
            n |= 32;
        if (fonte.Contem(F::ftSublinhado))
            n |= 128;
        QByteArray r = bytes({0x1B, 0x21, n});
        // Inversion and italic have no bit in this byte, so they are sent again after it while
        // they are on. The constructor here does not fill LigaItalico; a family with italic does.
        if (fonte.Contem(F::ftInvertido))
            r += Cmd.LigaInvertido;
        if (fonte.Contem(F::ftItalico))
            r += Cmd.LigaItalico;
        return r;
    }
    return TMcPosPrinterClass::ComandoFonte(TipoFonte, Ligar);
}

QByteArray TMcEscPosEpson::ComandoConfiguraModoPagina() {
    const TMcConfigModoPagina& m = m_posPrinter->ConfigModoPagina;
    // Stays 0, left to right, if Direcao holds a value outside the four cases.
    int d = 0;
    switch (m.Direcao) {
    case TMcPosDirecao::dirEsquerdaParaDireita:
        d = 0;
        break;
    case TMcPosDirecao::dirTopoParaBaixo:
        d = 3;
        break;
    case TMcPosDirecao::dirDireitaParaEsquerda:
        d = 2;
        break;
    case TMcPosDirecao::dirBaixoParaTopo:
        d = 1;
        break;
    }
    return bytes({0x1B, 0x54, d}) + ComandoEspacoEntreLinhas(m.EspacoEntreLinhas) + bytes({0x1B, 0x57}) +
           le16(m.Esquerda) + le16(m.Topo) + le16(m.Largura) + le16(m.Altura);
}

QByteArray TMcEscPosEpson::ComandoPosicionaModoPagina(QPoint APoint) {
    return bytes({0x1B, 0x24}) + le16(APoint.x()) + bytes({0x1D, 0x24}) + le16(APoint.y());
}

QByteArray TMcEscPosEpson::ComandoEsperaCheque(uint8_t SegundosEspera) {
    // The wait is sent in tenths of a second: 5 seconds give 50.
    return bytes({0x1B, 0x3D, 0x01, 0x1B, 0x66, 0x00, SegundosEspera * 10, 0x1B, 0x4A, 0x00});
}

QByteArray TMcEscPosEpson::ComandoCarregaCheque(bool LerCMC7, uint8_t SegundosEspera) {
    // ComandoLerCMC7 already begins with the wait for the cheque, so only one of the two is sent.
    // With LerCMC7 the wait is 0 and SegundosEspera is not used.
    return (LerCMC7 ? ComandoLerCMC7(0) : ComandoEsperaCheque(SegundosEspera)) +
           bytes({0x1D, 0x28, 0x47, 0x02, 0x00, 0x30, 0x04}) +
           bytes({0x1D, 0x28, 0x47, 0x02, 0x00, 0x54, 0x01});
}

QByteArray TMcEscPosEpson::ComandoEjetarCheque() {
    // Two steps come from the Cmd table, so a family that clears DesligaModoPagina sends nothing
    // for that one.
    return bytes({0x10, 0x05, 0x03, 0x18}) + Cmd.DesligaModoPagina + bytes({0x1C, 0x61, 0x32}) +
           Cmd.PuloDePagina;
}

QByteArray TMcEscPosEpson::ComandoLerCMC7(uint8_t SegundosEspera) {
    return ComandoEsperaCheque(SegundosEspera) +
           bytes({0x1C, 0x28, 0x66, 0x08, 0x00, 0x00, 0xFF, 0x01, 0x01, 0x02, 0x01, 0x03, 0x00}) +
           bytes({0x1C, 0x61, 0x30, 0x01});
}

void TMcEscPosEpson::LerStatus(TMcPosStatus& AStatus) {
    using S = TMcPosTipoStatus;
    try {
        m_posPrinter->SetAtivo(true);
        QByteArray r = m_posPrinter->TxRx(bytes({0x10, 0x04, 0x01}), 1, 0, false);
        if (!r.isEmpty()) {
            // The drawer counts as open when its bit is clear, while the other bits report when
            // set: a reply of 12 hex means drawer open and nothing else. The size test keeps a
            // missing reply from being read as an open drawer.
            if (!bit(r, 2))
                AStatus.Incluir(S::stGavetaAberta);
            if (bit(r, 3))
                AStatus.Incluir(S::stOffLine);
            if (bit(r, 5))
                AStatus.Incluir(S::stErro);
            if (bit(r, 6))
                AStatus.Incluir(S::stImprimindo);
        }
        r = m_posPrinter->TxRx(bytes({0x10, 0x04, 0x02}), 1, 0, false);
        if (!r.isEmpty()) {
            if (bit(r, 2))
                AStatus.Incluir(S::stTampaAberta);
            if (bit(r, 3))
                AStatus.Incluir(S::stImprimindo);
            if (bit(r, 5))
                AStatus.Incluir(S::stSemPapel);
            if (bit(r, 6))
                AStatus.Incluir(S::stErro);
        }
        r = m_posPrinter->TxRx(bytes({0x10, 0x04, 0x04}), 1, 0, false);
        if (!r.isEmpty()) {
            // Here both bits of a pair must be set: 1E hex reports low paper, 72 hex no paper.
            if (bit(r, 2) && bit(r, 3))
                AStatus.Incluir(S::stPoucoPapel);
            if (bit(r, 5) && bit(r, 6))
                AStatus.Incluir(S::stSemPapel);
        }
        // The cheque sensors are queried only when InfoCheque gives 1. Both replies can set
        // stAguardandoSlip, stTOF and stBOF, so one of them is enough to raise the flag.
        if (m_posPrinter->InfoCheque() == 1) {
            r = m_posPrinter->TxRx(bytes({0x10, 0x04, 0x05}), 1, 0, false);
            if (!r.isEmpty()) {
                if (!bit(r, 2))
                    AStatus.Incluir(S::stSlip);
                if (bit(r, 3))
                    AStatus.Incluir(S::stAguardandoSlip);
                if (!bit(r, 5))
                    AStatus.Incluir(S::stTOF);
                if (!bit(r, 6))
                    AStatus.Incluir(S::stBOF);
            }
            r = m_posPrinter->TxRx(bytes({0x10, 0x04, 0x08, 0x01}), 1, 0, false);
            if (!r.isEmpty()) {
                if (!bit(r, 2))
                    AStatus.Incluir(S::stMICR);
                if (bit(r, 3))
                    AStatus.Incluir(S::stAguardandoSlip);
                if (!bit(r, 5))
                    AStatus.Incluir(S::stTOF);
                if (!bit(r, 6))
                    AStatus.Incluir(S::stBOF);
            }
        }
    } catch (const std::exception&) {
        // Flags found before the failure stay set, and the queries after it are not sent.
        AStatus.Incluir(S::stErroLeitura);
    }
}

QByteArray TMcEscPosEpson::LerInfo() {
    Info.clear();
    auto perguntar = [&](const QByteArray& cmd, uint8_t n, bool terminador) {
        try {
            return m_posPrinter->TxRx(cmd, n, 0, terminador);
        } catch (const std::exception&) {
            return QByteArray();
        }
    };
    AdicionarInfo(QStringLiteral("Fabricante"),
                  QString::fromLatin1(perguntar(bytes({0x1D, 0x49, 0x42}), 0, true)));
    AdicionarInfo(QStringLiteral("Firmware"),
                  QString::fromLatin1(perguntar(bytes({0x1D, 0x49, 0x41}), 0, true)));
    AdicionarInfo(QStringLiteral("Modelo"),
                  QString::fromLatin1(perguntar(bytes({0x1D, 0x49, 0x43}), 0, true)));
    QByteArray serial = perguntar(bytes({0x1D, 0x49, 0x44}), 0, true);
    // Asked again without expecting a terminator, for a printer whose serial reply does not carry
    // one.
    if (serial.isEmpty())
        serial = perguntar(bytes({0x1D, 0x49, 0x44}), 0, false);
    AdicionarInfo(QStringLiteral("Serial"), QString::fromLatin1(serial));
    const QByteArray r = perguntar(bytes({0x1D, 0x49, 0x32}), 1, false);
    if (!r.isEmpty()) {
        AdicionarInfoBool(QStringLiteral("Guilhotina"), bit(r, 1));
        AdicionarInfoBool(QStringLiteral("Cheque"), bit(r, 3));
        AdicionarInfoBool(QStringLiteral(" MICR"), bit(r, 3));
        AdicionarInfoBool(QStringLiteral("Autenticacao"), bit(r, 6));
    }
    return InfoTexto();
}

QByteArray TMcEscPosEpson::LeituraCheque() {
    // Waits at least 2 seconds for the reading: a configured 500 is raised to 2000, while 5000 is
    // kept.
    const int t = std::max(m_posPrinter->Device().TimeOutMilissegundos(), 2000);
    const QByteArray r = m_posPrinter->TxRx(bytes({0x1C, 0x62}), 0, t, true);
    // p is where the data starts, chosen by how the reply opens. An unknown opening leaves 0 and
    // leads to an empty result.
    int p = 0;
    if (r.startsWith('_'))
        p = 2;
    else if (r.startsWith("7*"))
        p = 3;
    else if (r.startsWith('='))
        p = 1;
    QByteArray resultado;
    // After _ or 7* the byte just before the data is a status, and a set bit 5 rejects the
    // reading; the size test makes sure that byte exists. A reply that opens with = has no status
    // byte and is used from its start.
    if (p > 0 && r.size() >= p) {
        if (p == 1)
            resultado = aparar(r);
        else if (!bit(r.mid(p - 1, 1), 5))
            resultado = aparar(r.mid(p));
    }
    if (!resultado.isEmpty()) {
        // Spaces are removed and whatever stands before the first = is cut: 12=34 5 becomes =345.
        // Without an = the whole text is returned.
        resultado.replace(" ", "");
        const qsizetype igual = resultado.indexOf('=');
        if (igual >= 0)
            resultado = resultado.mid(igual);
    }
    return resultado;
}

QByteArray TMcEscPosEpson::ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth,
                                                          int AHeight) {
    if (m_posPrinter->ConfigLogo.KeyCode2 == 0)
        return ComandoImprimirImagemColumnStr(*m_posPrinter, RasterStr, AWidth, AHeight, true);
    const QByteArray dados =
        bytes({0x30, 0x70, 0x30, 0x01, 0x01, 0x31}) + le16(AWidth) + le16(AHeight) + RasterStr;
    // The first command only stores the image in the printer's buffer; the one added here prints
    // it.
    return cabecalhoGraficos(dados) + bytes({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32});
}

// Both ends, 32 and 126, are accepted. The method is virtual, so the logo methods below apply the
// derived family's rule where there is one.
void TMcEscPosEpson::VerificarKeyCodes() {
    const TMcConfigLogo& l = m_posPrinter->ConfigLogo;
    if (l.KeyCode1 < 32 || l.KeyCode1 > 126)
        throw EPosPrinterException(QStringLiteral("KeyCode1 deve estar entre 32 a 126"));
    if (l.KeyCode2 < 32 || l.KeyCode2 > 126)
        throw EPosPrinterException(QStringLiteral("KeyCode2 deve estar entre 32 a 126"));
}

QByteArray TMcEscPosEpson::ComandoLogo() {
    const TMcConfigLogo& l = m_posPrinter->ConfigLogo;
    if (l.KeyCode2 == 0) {
        // In the legacy form scaling is on or off for each axis: FatorX 3 with FatorY 1 gives 1,
        // and both above 1 give 3.
        const int m = (l.FatorX > 1 ? 1 : 0) + (l.FatorY > 1 ? 2 : 0);
        return bytes({0x1C, 0x70, keyCodeNumerico(l.KeyCode1), m});
    }
    VerificarKeyCodes();
    return bytes({0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, l.KeyCode1, l.KeyCode2, l.FatorX, l.FatorY});
}

QByteArray TMcEscPosEpson::ComandoGravarLogoRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) {
    const TMcConfigLogo& l = m_posPrinter->ConfigLogo;
    // The legacy form takes only one position: ComandoGravarLogoColumnStr throws unless the
    // numeric code is 1.
    if (l.KeyCode2 == 0)
        return ComandoGravarLogoColumnStr(RasterStr, AWidth, AHeight, keyCodeNumerico(l.KeyCode1));
    VerificarKeyCodes();
    const QByteArray dados = bytes({0x30, 0x43, 0x30, l.KeyCode1, l.KeyCode2, 0x01}) + le16(AWidth) +
                             le16(AHeight) + bytes({0x31}) + RasterStr + bytes({0x01});
    return cabecalhoGraficos(dados);
}

QByteArray TMcEscPosEpson::ComandoApagarLogo() {
    const TMcConfigLogo& l = m_posPrinter->ConfigLogo;
    // The legacy branch erases by overwriting: a blank image of one dot is stored in place of the
    // logo, under the same position rule as storing.
    if (l.KeyCode2 == 0)
        return ComandoGravarLogoColumnStr(QByteArray(1, '\0'), 1, 1, keyCodeNumerico(l.KeyCode1));
    VerificarKeyCodes();
    return bytes({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, l.KeyCode1, l.KeyCode2});
}
