/*
 * Builds the command sets of seven printer families on top of TMcEscPosEpson. The Epson
 * constructor fills the Cmd table and the list of unsupported tags, then each constructor here
 * overwrites or clears what its family does differently. The Comando methods only build bytes from
 * the settings of m_posPrinter and leave sending to the caller, while LerStatus and the LerInfo
 * versions that query the device go through TxRx. Info is shared state: each LerInfo clears it,
 * adds its fields and returns the text from InfoTexto.
 */
#include "devices/posprinter/McEscPosDerivados.h"

#include "devices/ports/McDeviceLog.h"
#include "devices/posprinter/McPosBytes.h"
#include "devices/posprinter/McPosPrinter.h"

#include <algorithm>

using namespace mcpos;
using F = TMcPosTipoFonte;

namespace {
// An exchange whose failure only leaves its answer empty.
QByteArray perguntar(TMcPosPrinter* p, const QByteArray& cmd, uint8_t n, bool terminador) {
    try {
        return p->TxRx(cmd, n, 0, terminador);
    } catch (const std::exception&) {
        // Callers take the empty array as no answer, so one query the printer does not support
        // does not stop the rest of LerInfo.
        return {};
    }
}

QString latin(const QByteArray& b) {
    return QString::fromLatin1(b);
}

// One print-mode byte (ESC !) from the whole font state, as the Epson rule builds it, with the
// italic bit of the families that have one; invert is appended as its own command.
QByteArray modoImpressao(const TMcPosFonte& fonte, bool fonteBComoCondensado,
                         const QByteArray& ligaInvertido) {
    // ESC ! replaces the whole style at once, so every active attribute has to be in the byte:
    // bold plus double width gives 8 + 32 = 40, sent as 1B 21 28.
    int n = 0;
    if (fonte.Contem(F::ftCondensado) || (fonteBComoCondensado && fonte.Contem(F::ftFonteB)))
        n |= 1;
    if (fonte.Contem(F::ftNegrito))
        n |= 8;
    if (fonte.Contem(F::ftAlturaDupla))
        n |= 16;
    if (fonte.Contem(F::ftExpandido))
        n |= 32;
    if (fonte.Contem(F::ftItalico))
        n |= 64;
    if (fonte.Contem(F::ftSublinhado))
        n |= 128;
    QByteArray r = bytes({0x1B, 0x21, n});
    if (fonte.Contem(F::ftInvertido))
        r += ligaInvertido;
    return r;
}

TMcPosFonte fonteResultante(const TMcPosPrinter* p, F tipo, bool ligar) {
    // Works on a copy, so FonteStatus stays as it was while the copy shows the state after the
    // switch. With bold already on, switching underline on gives both, which modoImpressao turns
    // into 8 + 128 = 136.
    TMcPosFonte f = p->FonteStatus;
    if (ligar)
        f.Incluir(tipo);
    else
        f.Excluir(tipo);
    return f;
}

QByteArray qrEpson(const TMcConfigQRCode& q, const QByteArray& modelo, const QByteArray& codigo) {
    // The order matters: model, module size and error level are set before the data is stored, and
    // the last block prints what was stored. The length of the store block counts its own bytes 31
    // 50 30 besides the data, so 20 characters are announced as 23, sent as 17 00.
    return bytes({0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41}) + modelo + chr(0) +
           bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43}) + chr(q.LarguraModulo()) +
           bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45}) + dec(q.ErrorLevel()) +
           bytes({0x1D, 0x28, 0x6B}) + le16(static_cast<int>(codigo.size()) + 3) + bytes({0x31, 0x50, 0x30}) +
           codigo + bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
}

void remover(QStringList& l, std::initializer_list<const char*> tags) {
    for (const char* t : tags)
        l.removeAll(QLatin1String(t));
}

// Star and Sunmi select the code page behind FS . (cancel the Kanji mode first).
QByteArray paginaStar(TMcEscPosEpson& set, TMcPosPaginaCodigo p) {
    // The qualified name bypasses virtual dispatch. A plain call would reach the Star or Sunmi
    // override, which calls this function again without end. For a page the Epson set does not
    // know, only 1C 2E is left.
    return bytes({0x1C, 0x2E}) + set.TMcEscPosEpson::ComandoPaginaCodigo(p);
}
} // namespace

const QStringList& McPosTagsModoPagina() {
    static const QStringList tags{"<mp>",          "</mp>",           "</mp_imprimir>", "<mp_direcao>",
                                  "<mp_esquerda>", "<mp_topo>",       "<mp_largura>",   "<mp_altura>",
                                  "<mp_espaco>",   "</mp_configurar>"};
    return tags;
}

// ---- Diebold ----

TMcEscDiebold::TMcEscDiebold(TMcPosPrinter* dono) : TMcEscPosEpson(dono) {
    ModeloStr = QStringLiteral("EscDiebold");
    Cmd.DesligaExpandido = bytes({0x1B, 0x21, 0x00});
    // The Epson ComandoFonte sends LigaItalico again after each ESC ! while italic is on, so
    // filling this entry is what lets italic survive a change of another style.
    Cmd.LigaItalico = bytes({0x1B, 0x34});
    Cmd.DesligaItalico = bytes({0x1B, 0x35});
    TagsNaoSuportadas << QStringLiteral("<code128c>");
    // The Epson constructor has already run and listed the italic tags as unsupported; they come
    // off the list because the commands are now filled in.
    remover(TagsNaoSuportadas, {"<i>", "</i>"});
}

QByteArray TMcEscDiebold::ComandoCodBarras(const QByteArray& ATag, const QByteArray& ACodigo) {
    const TMcECFConfigBarras& c = m_posPrinter->ConfigBarras;
    return ComandoCodBarrasEscPosNo128ABC(ATag, ACodigo, c.MostrarCodigo, c.Altura, c.LarguraLinha);
}

QByteArray TMcEscDiebold::ComandoQrCode(const QByteArray& ACodigo) {
    const TMcConfigQRCode& q = m_posPrinter->ConfigQRCode;
    // Only two alignments are sent: 0 gives 0x30 and any other value gives 0x31. The blocks start
    // with 1B where Epson's start with 1D, and no model is sent.
    const int alinhamento = m_posPrinter->Alinhamento == 0 ? 0x30 : 0x31;
    return bytes({0x1B, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x42, alinhamento}) +
           bytes({0x1B, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43}) + chr(q.LarguraModulo()) +
           bytes({0x1B, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45}) + dec(q.ErrorLevel()) +
           bytes({0x1B, 0x28, 0x6B}) + le16(static_cast<int>(ACodigo.size()) + 3) +
           bytes({0x31, 0x50, 0x30}) + ACodigo + bytes({0x1B, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
}

QByteArray TMcEscDiebold::LerInfo() {
    Info.clear();
    AdicionarInfo(QStringLiteral("Fabricante"), QStringLiteral("Diebold"));
    return InfoTexto();
}

QByteArray TMcEscDiebold::ComandoLogo() {
    const TMcConfigLogo& l = m_posPrinter->ConfigLogo;
    const int n = std::min(keyCodesDecimal(l.KeyCode1, l.KeyCode2, 0), 9);
    return bytes({0x1D, 0x30, 0x39, n});
}

// ---- CustomPos ----

TMcEscCustomPos::TMcEscCustomPos(TMcPosPrinter* dono) : TMcEscPosEpson(dono) {
    ModeloStr = QStringLiteral("EscCustomPos");
    Cmd.CorteTotal = bytes({0x1B, 0x69});
    Cmd.CorteParcial = bytes({0x1B, 0x6D});
    // A cleared entry holds no bytes to send, and the beep and page-mode tags join the unsupported
    // list below so that table and list agree.
    Cmd.Beep.clear();
    Cmd.ImprimePagina.clear();
    Cmd.LigaModoPagina.clear();
    Cmd.DesligaModoPagina.clear();
    // Italic and condensed have no command of their own here. ComandoFonte carries them as bits 64
    // and 1 of ESC !, which is why the italic tags still leave the unsupported list.
    Cmd.LigaItalico.clear();
    Cmd.DesligaItalico.clear();
    Cmd.LigaCondensado.clear();
    Cmd.DesligaCondensado.clear();
    TagsNaoSuportadas << QStringLiteral("</beep>") << McPosTagsModoPagina();
    remover(TagsNaoSuportadas, {"<i>", "</i>"});
}

QByteArray TMcEscCustomPos::ComandoQrCode(const QByteArray& ACodigo) {
    const TMcConfigQRCode& q = m_posPrinter->ConfigQRCode;
    // The numbers differ from Epson's: model 2 is sent as 0 and any other as 1, the module is at
    // least 2 wide, and the error level goes as a raw byte instead of a digit. The store and print
    // blocks end their prefix in 31, not 30.
    return bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x41, q.Tipo() == 2 ? 0 : 1}) +
           bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x42, std::max(q.LarguraModulo(), 2)}) +
           bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, q.ErrorLevel()}) + bytes({0x1D, 0x28, 0x6B}) +
           le16(static_cast<int>(ACodigo.size()) + 3) + bytes({0x31, 0x50, 0x31}) + ACodigo +
           bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x31});
}

QByteArray TMcEscCustomPos::ComandoFonte(TMcPosTipoFonte TipoFonte, bool Ligar) {
    switch (TipoFonte) {
    case F::ftCondensado:
    case F::ftExpandido:
    case F::ftNegrito:
    case F::ftSublinhado:
    case F::ftItalico:
    case F::ftAlturaDupla:
        // These styles share the one ESC ! byte, so it is rebuilt from the whole state. Font B is
        // not in the list and takes the default path, hence the false.
        return modoImpressao(fonteResultante(m_posPrinter, TipoFonte, Ligar), false, Cmd.LigaInvertido);
    default:
        return TMcEscPosEpson::ComandoFonte(TipoFonte, Ligar);
    }
}

QByteArray TMcEscCustomPos::ComandoConfiguraModoPagina() {
    return {};
}

QByteArray TMcEscCustomPos::LerInfo() {
    Info.clear();
    AdicionarInfo(QStringLiteral("Fabricante"), QStringLiteral("CUSTOM"));
    AdicionarInfo(QStringLiteral("Firmware"),
                  latin(perguntar(m_posPrinter, bytes({0x1D, 0x49, 0x03}), 4, false)));
    QString modelo;
    QByteArray r;
    // The model can take two questions: the first reply decides which second one is sent. r holds
    // the last reply received, so if the second exchange fails it still has the first one, and
    // that is what gets shown as the model.
    try {
        r = m_posPrinter->TxRx(bytes({0x1D, 0x49, 0x01}), 1, 0, false);
        if (r == bytes({0x8E}) || r == bytes({0xFF})) {
            r = m_posPrinter->TxRx(bytes({0x1D, 0x49, 0xFF}), 2, 0, false);
            if (r == bytes({0x02, 0x0A}))
                modelo = QStringLiteral("K3");
            else if (r == bytes({0x02, 0x29}))
                modelo = QStringLiteral("Q3X");
            else if (r == bytes({0x02, 0x4F}))
                modelo = QStringLiteral("Q3X ETH");
        } else if (r == "_" || r == "e") {
            r = m_posPrinter->TxRx(bytes({0x1D, 0x49, 0x05}), 1, 0, false);
            if (r == bytes({0xBC}))
                modelo = QStringLiteral("KUBE II");
            else if (r == bytes({0xA6}))
                modelo = QStringLiteral("KUBE II ETH");
        }
    } catch (const std::exception&) {
    }
    if (modelo.isEmpty() && !r.isEmpty())
        modelo = latin(McTraduzirBytes(r));
    AdicionarInfo(QStringLiteral("Modelo"), modelo);
    const QByteArray g = perguntar(m_posPrinter, bytes({0x1D, 0x49, 0x02}), 1, false);
    // Without a reply the cutter line is left out instead of being reported as absent.
    if (!g.isEmpty())
        AdicionarInfoBool(QStringLiteral("Guilhotina"), bit(g, 1));
    return InfoTexto();
}

QByteArray TMcEscCustomPos::ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth,
                                                           int AHeight) {
    return ComandoImprimirImagemColumnStr(*m_posPrinter, RasterStr, AWidth, AHeight, true);
}

QByteArray TMcEscCustomPos::ComandoGravarLogoRasterStr(const QByteArray&, int, int) {
    // Throws instead of returning an empty command, so the caller learns that nothing was stored.
    throw EPosPrinterException(
        QStringLiteral("Comando GravarLogoRasterStr ainda não suportado na CustomPos"));
}

QByteArray TMcEscCustomPos::ComandoApagarLogo() {
    throw EPosPrinterException(QStringLiteral("Comando ApagarLogo ainda não suportado na CustomPos"));
}

// Replaces the Epson range of 32 to 126. The inherited ComandoLogo calls it only when KeyCode2 is
// not 0, a case this rule always refuses; with KeyCode2 = 0 the legacy command goes out without
// this check.
void TMcEscCustomPos::VerificarKeyCodes() {
    const TMcConfigLogo& l = m_posPrinter->ConfigLogo;
    if (l.KeyCode1 != 1 || l.KeyCode2 != 0)
        throw EPosPrinterException(QStringLiteral("Custom apenas aceitas KeyCode1=1, KeyCode2=0"));
}

// ---- Star ----

TMcEscPosStar::TMcEscPosStar(TMcPosPrinter* dono) : TMcEscPosEpson(dono) {
    ModeloStr = QStringLiteral("EscPosStar");
    Cmd.Beep = bytes({0x1B, 0x1D, 0x07, 0x01, 0x02, 0x05});
}

QByteArray TMcEscPosStar::ComandoQrCode(const QByteArray& ACodigo) {
    return TMcEscPosEpson::ComandoQrCode(ACodigo);
}

QByteArray TMcEscPosStar::ComandoPaginaCodigo(TMcPosPaginaCodigo APagCodigo) {
    return paginaStar(*this, APagCodigo);
}

QByteArray TMcEscPosStar::ComandoGaveta(int) {
    const TMcConfigGaveta& g = m_posPrinter->ConfigGaveta;
    // Integer division scales the time: 100 becomes 3, 255 becomes 8 and anything below 31 becomes
    // 0. The drawer number plays no part.
    return bytes({0x10, 0x14, 0x01, g.SinalInvertido ? 1 : 0, g.TempoOFF / 31});
}

void TMcEscPosStar::LerStatus(TMcPosStatus& AStatus) {
    using S = TMcPosTipoStatus;
    try {
        m_posPrinter->SetAtivo(true);
        QByteArray r = m_posPrinter->TxRx(bytes({0x1D, 0x72, 0x01}), 1, 0, false);
        if (!r.isEmpty()) {
            // Either bit of a pair is enough and the pairs are independent: 03 reports low paper,
            // 0C no paper, 0F both.
            if (bit(r, 0) || bit(r, 1))
                AStatus.Incluir(S::stPoucoPapel);
            if (bit(r, 2) || bit(r, 3))
                AStatus.Incluir(S::stSemPapel);
        }
        r = m_posPrinter->TxRx(bytes({0x1D, 0x72, 0x02}), 1, 0, false);
        if (bit(r, 0))
            AStatus.Incluir(S::stGavetaAberta);
    } catch (const std::exception&) {
        // Flags gathered before the failure stay in AStatus beside the error. A failure to open
        // the device lands here too, as SetAtivo is inside the try.
        AStatus.Incluir(S::stErroLeitura);
    }
}

QByteArray TMcEscPosStar::ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth,
                                                         int AHeight) {
    return ComandoImprimirImagemColumnStr(*m_posPrinter, RasterStr, AWidth, AHeight, false);
}

// ---- ZJiang ----

TMcEscZJiang::TMcEscZJiang(TMcPosPrinter* dono) : TMcEscPosEpson(dono) {
    ModeloStr = QStringLiteral("EscZJiang");
    Cmd.CorteTotal = bytes({0x1D, 0x56, 0x01});
    Cmd.Beep = bytes({0x1B, 0x42, 0x01, 0x03});
    Cmd.LigaModoPagina.clear();
    Cmd.DesligaModoPagina.clear();
    Cmd.ImprimePagina.clear();
    TagsNaoSuportadas << McPosTagsModoPagina();
}

QByteArray TMcEscZJiang::ComandoQrCode(const QByteArray& ACodigo) {
    const TMcConfigQRCode& q = m_posPrinter->ConfigQRCode;
    // One command carries everything: the error level as a letter, a module width of at most 8,
    // then the data. The length is that of the data alone, without the 3 extra bytes of Epson's
    // store block.
    return bytes({0x1B, 0x5A, 0x00, letraNivelQr(q.ErrorLevel(), 0x4C), std::min(q.LarguraModulo(), 8)}) +
           le16(static_cast<int>(ACodigo.size())) + ACodigo;
}

void TMcEscZJiang::VerificarKeyCodes() {
    const TMcConfigLogo& l = m_posPrinter->ConfigLogo;
    if (l.KeyCode1 != 1 || l.KeyCode2 != 0)
        throw EPosPrinterException(ModeloStr + QStringLiteral(" apenas aceitas KeyCode1=1, KeyCode2=0"));
}

// ---- GPrinter ----

TMcEscGPrinter::TMcEscGPrinter(TMcPosPrinter* dono) : TMcEscPosEpson(dono) {
    ModeloStr = QStringLiteral("EscGPrinter");
    Cmd.Beep = bytes({0x1B, 0x42, 0x01, 0x03});
}

// ---- Datecs ----

TMcEscDatecs::TMcEscDatecs(TMcPosPrinter* dono) : TMcEscPosEpson(dono) {
    ModeloStr = QStringLiteral("EscDatecs");
    Cmd.Beep = bytes({0x07});
}

QByteArray TMcEscDatecs::ComandoQrCode(const QByteArray& ACodigo) {
    const TMcConfigQRCode& q = m_posPrinter->ConfigQRCode;
    // Error levels count from 1 here, so 0 goes out as 1, and a module width of 16 is sent as 14.
    // The length covers only the data.
    return bytes({0x1D, 0x53, 0x00, 0x1D, 0x51, 0x06, std::min(q.LarguraModulo(), 14), q.ErrorLevel() + 1}) +
           le16(static_cast<int>(ACodigo.size())) + ACodigo;
}

QByteArray TMcEscDatecs::LerInfo() {
    Info.clear();
    AdicionarInfo(QStringLiteral("Fabricante"), QStringLiteral("Datecs"));
    QByteArray r = perguntar(m_posPrinter, bytes({0x1B, 0x5A}), 0, false);
    // One reply holds both fields, 22 characters of model and then 3 of firmware. With an empty
    // reply both come out empty, as mid and left stop at the end.
    AdicionarInfo(QStringLiteral("Firmware"), latin(r.mid(22, 3)));
    AdicionarInfo(QStringLiteral("Modelo"), latin(r.left(22)));
    r = perguntar(m_posPrinter, bytes({0x1B, 0x4E}), 0, false);
    AdicionarInfo(QStringLiteral("Serial"), latin(r));
    AdicionarInfoBool(QStringLiteral("Guilhotina"), false);
    return InfoTexto();
}

void TMcEscDatecs::VerificarKeyCodes() {
    const TMcConfigLogo& l = m_posPrinter->ConfigLogo;
    if (l.KeyCode1 != 1 || l.KeyCode2 != 0)
        throw EPosPrinterException(ModeloStr + QStringLiteral(" apenas aceitas KeyCode1=1, KeyCode2=0"));
}

// ---- Sunmi ----

TMcEscSunmi::TMcEscSunmi(TMcPosPrinter* dono) : TMcEscPosEpson(dono) {
    ModeloStr = QStringLiteral("EscSunmi");
    Cmd.FonteA = bytes({0x1B, 0x4D, 0x00});
    Cmd.Zera = bytes({0x1B, 0x40, 0x1B, 0x4D, 0x00});
    Cmd.Beep = bytes({0x1B, 0x1D, 0x07, 0x31, 0x02, 0x05});
    Cmd.LigaCondensado.clear();
    Cmd.DesligaCondensado.clear();
    // These tags go with the logo methods of this class, which return no bytes.
    TagsNaoSuportadas << QStringLiteral("</logo>") << QStringLiteral("<logo_kc1>")
                      << QStringLiteral("<logo_kc2>") << QStringLiteral("<logo_fatorx>")
                      << QStringLiteral("<logo_fatory>");
}

QByteArray TMcEscSunmi::ComandoQrCode(const QByteArray& ACodigo) {
    // The model is sent as the byte 00, not as Epson's digit.
    return qrEpson(m_posPrinter->ConfigQRCode, QByteArray(1, '\0'), ACodigo);
}

QByteArray TMcEscSunmi::ComandoPaginaCodigo(TMcPosPaginaCodigo APagCodigo) {
    return paginaStar(*this, APagCodigo);
}

QByteArray TMcEscSunmi::ComandoFonte(TMcPosTipoFonte TipoFonte, bool Ligar) {
    switch (TipoFonte) {
    case F::ftCondensado:
    case F::ftExpandido:
    case F::ftNegrito:
    case F::ftSublinhado:
    case F::ftItalico:
    case F::ftAlturaDupla:
    case F::ftFonteB:
        // Font B is in this list and counts as condensed: font B with bold gives 1 + 8 = 9.
        // Switching one of the two off leaves bit 0 set while the other is still on.
        return modoImpressao(fonteResultante(m_posPrinter, TipoFonte, Ligar), true, Cmd.LigaInvertido);
    default:
        return TMcEscPosEpson::ComandoFonte(TipoFonte, Ligar);
    }
}

QByteArray TMcEscSunmi::LerInfo() {
    Info.clear();
    QByteArray r = perguntar(m_posPrinter, bytes({0x1D, 0x49, 0x41}), 0, true);
    AdicionarInfo(QStringLiteral("Firmware"), latin(r));
    // The firmware reply doubles as a test of the connection. When it is empty the other three
    // questions are skipped and the result is empty, although Info already holds a Firmware entry.
    if (r.isEmpty())
        return {};
    r = perguntar(m_posPrinter, bytes({0x1D, 0x49, 0x42}), 0, true);
    AdicionarInfo(QStringLiteral("Fabricante"), latin(r));
    const bool sunmi = r.toLower().contains("sunmi");
    r = perguntar(m_posPrinter, bytes({0x1D, 0x49, 0x43}), 0, true);
    AdicionarInfo(QStringLiteral("Modelo"), latin(r));
    // The cutter is inferred, not asked for: the maker must contain "sunmi" and the model "nt",
    // both in lower case. It is worked out here because r is overwritten by the serial number
    // next.
    const bool guilhotina = sunmi && r.toLower().contains("nt");
    r = perguntar(m_posPrinter, bytes({0x1D, 0x49, 0x44}), 0, true);
    AdicionarInfo(QStringLiteral("Serial"), latin(r));
    AdicionarInfoBool(QStringLiteral("Guilhotina"), guilhotina);
    return InfoTexto();
}

QByteArray TMcEscSunmi::ComandoImprimirImagemRasterStr(const QByteArray& RasterStr, int AWidth, int AHeight) {
    return ComandoImprimirImagemColumnStr(*m_posPrinter, RasterStr, AWidth, AHeight, false);
}

QByteArray TMcEscSunmi::ComandoLogo() {
    // An empty command skips the logo without an error, where CustomPos throws when asked to store
    // or erase one.
    return {};
}

QByteArray TMcEscSunmi::ComandoGravarLogoRasterStr(const QByteArray&, int, int) {
    return {};
}

QByteArray TMcEscSunmi::ComandoApagarLogo() {
    return {};
}
