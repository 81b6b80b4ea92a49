/*
 * Turns receipt text with embedded tags into printer bytes and sends them to a device port. Text
 * gathers in Buffer or goes straight to Imprimir, which changes its code page and line breaks, has
 * the tag processor call back into TraduzirTag and TraduzirTagBloco, and passes the result to
 * EnviarStringDevice. The command bytes come from the model object behind m_set, which SetModelo
 * swaps. Translating a tag also changes shared state such as FonteStatus and the Config members,
 * which later tags read, so order in the text matters. Ativar has to come before printing, unless
 * ControlePorta lets Imprimir do it and close the port after each transmission.
 */
#include "devices/posprinter/McPosPrinter.h"

#include "devices/ports/McDeviceLog.h"
#include "devices/ports/McUSBWinDeviceAPI.h"
#include "devices/posprinter/McEscBematech.h"
#include "devices/posprinter/McEscDaruma.h"
#include "devices/posprinter/McEscEpsonP2.h"
#include "devices/posprinter/McEscPosDerivados.h"
#include "devices/posprinter/McEscPosEpson.h"
#include "devices/posprinter/McEscPosHook.h"
#include "devices/posprinter/McPosImagem.h"
#include "devices/posprinter/McPosTags.h"
#include "platform/core/Relogio.h"
#include "platform/core/Texto.h"

#include <QFile>
#include <QHash>

#include <iconv.h>

// OnChange runs after the line is stored, so the handler sees the new count. The handler may empty
// the list through Clear, which calls OnChange a second time from inside this call, so nothing
// here may rely on the list once OnChange has run.
void TMcPosBuffer::Add(const QByteArray& linha) {
    m_linhas << linha;
    if (OnChange)
        OnChange();
}

void TMcPosBuffer::Clear() {
    m_linhas.clear();
    if (OnChange)
        OnChange();
}

// Each '<' is wrapped in its own block whose content comes back unchanged from TraduzirTagBloco,
// so the text prints literally: "a<b" becomes "a<ignorar_tags><</ignorar_tags>b". A '>' needs no
// such care, as without its '<' it opens no tag.
QByteArray McPosTextoSemTags(const QByteArray& texto) {
    if (!texto.contains('<'))
        return texto;
    QByteArray r;
    // One wrapped '<' adds 29 bytes (14 + 1 + 15 in place of 1), so the extra 32 cover a single
    // occurrence without growing; more of them just make the array grow.
    r.reserve(texto.size() + 32);
    for (char c : texto) {
        if (c == '<')
            r += "<ignorar_tags><</ignorar_tags>";
        else
            r += c;
    }
    return r;
}

QString McPosTextoSemTags(const QString& texto) {
    if (!texto.contains(u'<'))
        return texto;
    QString r = texto;
    return r.replace(QStringLiteral("<"), QStringLiteral("<ignorar_tags><</ignorar_tags>"));
}

namespace {
QByteArray traduzirLog(const QByteArray& s) {
    return McTraduzirBytes(s);
}

// UTF-8 sequences become Windows-1252; a byte that does not begin a valid sequence stays, so text
// already in Windows-1252 keeps its accented letters.
QByteArray paraWin1252(const QByteArray& s) {
    QByteArray r;
    r.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.constData());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            r += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the first bits of the code
        // point. C0 and C1 are left out because they could only begin overlong forms. For C3 A3,
        // extra is 1 and cp starts at 3; the next byte makes it (3 << 6) | 0x23 = 0xE3, which is
        // ã.
        int extra = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, cp = c & 0x07;
        bool valido = extra > 0;
        for (int k = 1; valido && k <= extra; ++k) {
            // The length test comes first, so a sequence cut off by the end of the text is refused
            // without reading past it. A Windows-1252 "ão" (E3 6F) fails on the second test: E3
            // announces two continuation bytes, but 6F is not one.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                valido = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Refuses three and four byte forms that encode a value a shorter form could hold, values
        // above 10FFFF and the surrogate range. The two byte overlongs need no test here, as their
        // lead bytes were never accepted.
        if (valido && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                       (cp >= 0xD800 && cp <= 0xDFFF)))
            valido = false;
        if (!valido) {
            // Only this one byte is consumed, not the whole supposed sequence, so the bytes after
            // it are examined afresh and may begin a valid sequence themselves.
            r += static_cast<char>(c);
            ++i;
            continue;
        }
        r += Utf8ParaWin1252(QString::fromUcs4(&cp, 1));
        i += extra + 1;
    }
    return r;
}

// Returns 0 when the byte has no plain counterpart, and callers take that as "decide yourself".
// The table is indexed from C0: ã is E3, so index 35, the fourth entry of the third row, gives
// 'a'. It needs exactly 64 entries, one for each byte up to FF.
char semAcento(unsigned char c) {
    static const char* const mapa =
        //  C0..FF
        "AAAAAAACEEEEIIII"
        "DNOOOOOxOUUUUYPs"
        "aaaaaaaceeeeiiii"
        "dnooooo/ouuuuypy";
    if (c >= 0xC0)
        return mapa[c - 0xC0];
    switch (c) {
    case 0x8A:
        return 'S';
    case 0x8C:
        return 'O';
    case 0x8E:
        return 'Z';
    case 0x9A:
        return 's';
    case 0x9C:
        return 'o';
    case 0x9E:
        return 'z';
    case 0x9F:
        return 'Y';
    default:
        return 0;
    }
}

// Windows-1252 to a DOS code page, byte by byte through a table built once with iconv. A character the
// page cannot hold prints plain (ã as a) or as '?': decided here, since the C library's own
// substitution follows the process locale.
QByteArray iconvDe1252(const QByteArray& s, const char* destino) {
    static QHash<QByteArray, QByteArray> tabelas;
    // The table for each destination is kept for the life of the process, and an empty one means
    // it has not been built yet. The reference stays valid because nothing else is inserted into
    // the hash while it is in use.
    QByteArray& tabela = tabelas[destino];
    if (tabela.isEmpty()) {
        tabela.resize(256);
        iconv_t cd = iconv_open(destino, "CP1252");
        for (int b = 0; b < 256; ++b) {
            char origem = static_cast<char>(b);
            char saida[8];
            char* in = &origem;
            size_t inLeft = 1;
            char* out = saida;
            size_t outLeft = sizeof saida;
            size_t r = static_cast<size_t>(-1);
            if (cd != reinterpret_cast<iconv_t>(-1)) {
                // Puts the converter back in its initial state before each byte, so that one
                // refused or partly converted does not influence the next.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                r = iconv(cd, &in, &inLeft, &out, &outLeft);
            }
            // A result of 0 excludes approximations, which iconv counts as non-reversible
            // conversions, and the length test keeps to code pages of one byte per character.
            // Anything else takes the fallback, and so does every byte when iconv_open failed:
            // ASCII as it is, accented letters plain, the rest '?'.
            if (r == 0 && out - saida == 1) {
                tabela[b] = saida[0];
            } else {
                const char plana = semAcento(static_cast<unsigned char>(b));
                tabela[b] = b < 0x80 ? static_cast<char>(b) : plana ? plana : '?';
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    QByteArray r = s;
    for (char& c : r)
        c = tabela[static_cast<unsigned char>(c)];
    return r;
}

// The whole trimmed text has to be a decimal number: " 12 " gives 12, while "12a", an empty block
// or a value too large for int gives padrao. The settings blocks pass their current value as
// padrao, so unreadable content changes nothing there.
int inteiroOu(const QByteArray& s, int padrao) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok, 10);
    return ok ? v : padrao;
}

// "0" false, other numbers true, and the words true and false; anything else keeps the value.
bool booleanoOu(const QByteArray& s, bool padrao) {
    const QByteArray t = s.trimmed().toLower();
    if (t == "true")
        return true;
    if (t == "false")
        return false;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? v != 0 : padrao;
}

bool soDigitos(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

TMcPosPrinter::TMcPosPrinter() : m_device(std::make_unique<TMcDevice>()) {
    m_device->SetTimeOutMilissegundos(300);
    // A receipt printer looks only at the general USB devices the table lists as receipt printers.
    m_device->APIUSB().FiltroTipoEquipamento = 1;
    m_setProprio = std::make_unique<TMcPosPrinterClass>(this);
    m_setProprio->RazaoColunaFonte = {1.0, 1.0};
    m_set = m_setProprio.get();
    RegistrarTags();
    // These callbacks capture this and read m_set at the time of the call, so they follow a change
    // of model without being set again.
    m_tagProcessor.OnTraduzirTag = [this](const QByteArray& t, QByteArray& r) { TraduzirTag(t, r); };
    m_tagProcessor.OnTraduzirTagBloco = [this](const QByteArray& t, const QByteArray& c, QByteArray& r) {
        TraduzirTagBloco(t, c, r);
    };
    m_tagProcessor.OnAdicionarComando = [this](const QByteArray& c) { AdicionarComando(c); };
    Buffer.OnChange = [this] { BufferMudou(); };
}

TMcPosPrinter::~TMcPosPrinter() {
    // The callbacks that point back into this object are taken out before its parts go: first the
    // buffer's, then the device's through LiberarImpressoraHook. The model goes last of these, as
    // it was built with a pointer to this printer.
    Buffer.OnChange = nullptr;
    LiberarImpressoraHook();
    m_setProprio.reset();
}

// Gives the tag processor only the name, the help text and whether a tag has a closing half. What
// a tag means is looked up by name when it is translated, in TraduzirTag or TraduzirTagBloco.
void TMcPosPrinter::RegistrarTags() {
    for (const TMcPosTagDef& d : McPosTagsLinguagem()) {
        TMcTag* t = m_tagProcessor.Tags().Nova();
        t->SetNome(d.Nome);
        t->Ajuda = QString::fromUtf8(d.Ajuda);
        t->EhBloco = d.EhBloco;
    }
}

void TMcPosPrinter::SetModelo(TMcPosPrinterModelo valor) {
    if (valor == m_modelo)
        return;
    // An active printer is deactivated before the model changes and is not activated again here;
    // the caller does that. This happens even if the next check then refuses the external model,
    // in which case the old model stays in place.
    if (m_ativo)
        Desativar();
    GravarLog("SetModelo(" + NomeModelo(valor).toLatin1() + ")", false, true);
    if (valor == TMcPosPrinterModelo::ppExterno && !ModeloExterno)
        throw EPosPrinterException(QStringLiteral("Nenhum Modelo Externo atribuído"));
    std::unique_ptr<TMcPosPrinterClass> novo;
    switch (valor) {
    case TMcPosPrinterModelo::ppTexto:
        novo = std::make_unique<TMcPosPrinterClass>(this);
        novo->RazaoColunaFonte = {1.0, 1.0};
        break;
    case TMcPosPrinterModelo::ppEscPosEpson:
        novo = std::make_unique<TMcEscPosEpson>(this);
        break;
    case TMcPosPrinterModelo::ppEscBematech:
        novo = std::make_unique<TMcEscBematech>(this);
        break;
    case TMcPosPrinterModelo::ppEscDaruma:
        novo = std::make_unique<TMcEscDaruma>(this);
        break;
    case TMcPosPrinterModelo::ppEscVox:
        novo = std::make_unique<TMcEscElgin>(this);
        break;
    case TMcPosPrinterModelo::ppEscDiebold:
        novo = std::make_unique<TMcEscDiebold>(this);
        break;
    case TMcPosPrinterModelo::ppEscEpsonP2:
        novo = std::make_unique<TMcEscEpsonP2>(this);
        break;
    case TMcPosPrinterModelo::ppCustomPos:
        novo = std::make_unique<TMcEscCustomPos>(this);
        break;
    case TMcPosPrinterModelo::ppEscPosStar:
        novo = std::make_unique<TMcEscPosStar>(this);
        break;
    case TMcPosPrinterModelo::ppEscZJiang:
        novo = std::make_unique<TMcEscZJiang>(this);
        break;
    case TMcPosPrinterModelo::ppEscGPrinter:
        novo = std::make_unique<TMcEscGPrinter>(this);
        break;
    case TMcPosPrinterModelo::ppEscDatecs:
        novo = std::make_unique<TMcEscDatecs>(this);
        break;
    case TMcPosPrinterModelo::ppEscSunmi:
        novo = std::make_unique<TMcEscSunmi>(this);
        break;
    case TMcPosPrinterModelo::ppExterno:
        break;
    }
    // An external model may have put its own handler in OnEnviarStringDevice, so leaving it puts
    // the saved one back. This has to run while m_set still points to the old model, since that is
    // how the case is recognised.
    if (m_set == ModeloExterno && ModeloExterno)
        OnEnviarStringDevice = m_onEnviarStringDeviceSalvo;
    // Moving novo in destroys the previous own model, so m_set must be pointed elsewhere at once.
    // For ppExterno novo is still null and m_set borrows ModeloExterno, which is not owned here
    // and has to outlive its use.
    m_setProprio = std::move(novo);
    m_set = m_setProprio ? m_setProprio.get() : ModeloExterno;
    m_modelo = valor;
}

// The width follows FonteStatus, so it changes while a text is being decoded, as font tags are
// met. Condensed wins when both fonts are on. The division is truncated: 48 columns with a
// condensed ratio of 0.65 give 73.
int TMcPosPrinter::Colunas() const {
    if (FonteStatus.Contem(TMcPosTipoFonte::ftCondensado))
        return static_cast<int>(ColunasFonteNormal / m_set->RazaoColunaFonte.Condensada);
    if (FonteStatus.Contem(TMcPosTipoFonte::ftExpandido))
        return static_cast<int>(ColunasFonteNormal / m_set->RazaoColunaFonte.Expandida);
    return ColunasFonteNormal;
}

void TMcPosPrinter::SetAtivo(bool v) {
    if (v == m_ativo)
        return;
    if (v)
        Ativar();
    else
        Desativar();
}

// -2 means not read since the last activation or deactivation, which makes InfoCheque ask the
// printer. -1, set by LerInfoValores, means the port cannot answer, and it is kept so that the
// question is not repeated.
void TMcPosPrinter::ZerarInfo() {
    m_infoGuilhotina = m_infoCheque = m_infoAutenticacao = m_infoMICR = -2;
}

void TMcPosPrinter::Ativar() {
    if (m_ativo)
        return;
    const QByteArray agora =
        Relogio::atual().agora().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")).toLatin1();
    const QByteArray traco(80, '-');
    QByteArray bloco = "\r\n" + traco + "\r\nATIVAR - " + agora +
                       "\r\n  - Modelo.: " + m_set->ModeloStr.toLatin1() +
                       "\r\n  - TimeOut: " + QByteArray::number(m_device->TimeOutMilissegundos()) +
                       " milissegundos\r\n  - Porta..: " + Porta().toUtf8() +
                       "\r\n  - Tipo...: " + NomeDeviceType(m_device->DeviceType()).mid(2, 20).toLatin1();
    if (m_device->EhSerial())
        bloco += "\r\n  - Params.: " + m_device->DeviceToString(false).toLatin1();
    bloco += "\r\n" + traco + "\r\n";
    GravarLog(bloco, false, false);
    // Has to come before the port is opened, because for a hook port it installs the callbacks
    // that do the opening, and it may also change the model.
    PrepararImpressoraHook();

    // Both values start out harmless: type 1 passes the test below and protocol 0 keeps the chosen
    // model. A detected protocol above 0 is taken as the ordinal of TMcPosPrinterModelo and
    // replaces the configured model, so the order of that enumeration matters. SetModelo is called
    // while m_ativo is still false and therefore deactivates nothing.
    uint8_t tipo = 1;
    int protocolo = 0;
    m_device->DetectarDispositivoUSB(tipo, protocolo);
    if (tipo >= 2)
        throw EPosPrinterException(
            QStringLiteral("Porta: %1 não está conectada a uma Impressora").arg(Porta()));
    if (protocolo > 0)
        SetModelo(static_cast<TMcPosPrinterModelo>(protocolo));

    // m_ativo is set only once the port has opened, so a failure here leaves the printer inactive.
    // It is set before Configurar so that a model that prints from there finds the printer active.
    // The initialised flag is cleared last, and so the first transmission after activation carries
    // the set-up again.
    m_device->Ativar();
    m_ativo = true;
    m_set->Configurar();
    ImpressoraInicializada = false;
    ZerarInfo();
}

void TMcPosPrinter::PrepararImpressoraHook() {
    if (m_device->DeviceType() != TMcDeviceType::dtHook) {
        LiberarImpressoraHook();
        return;
    }
    const QString u = Porta().toUpper();
    const qsizetype doisPontos = u.indexOf(u':');
    // The brand is what follows the first colon of the port name, in capitals: "X:marca" gives
    // "MARCA". It is compared exactly with Brand(), so a registered class can be chosen by port
    // name only if its brand is in capitals too.
    QString marca = doisPontos >= 0 ? u.mid(doisPontos + 1).trimmed() : QString();
    // A caller that wired the hook port itself, naming no brand, keeps its own callbacks.
    if (marca.isEmpty() && !m_impressoraHook && m_device->HookEnviaString())
        return;
    const QList<TMcPosPrinterHookClasse>& classes = ImpressorasHookRegistradas();
    // With no brand in the port name, the first registered class whose library is present is
    // taken, so the order of registration decides between several.
    if (marca.isEmpty()) {
        for (const TMcPosPrinterHookClasse& c : classes)
            if (c.ExisteBiblioteca()) {
                marca = c.Brand();
                break;
            }
        if (marca.isEmpty())
            throw EPosPrinterException(QStringLiteral("Nenhuma biblioteca de modo USB encontrada"));
    }
    // A hook object of the same brand is kept across activations, with its callbacks, and is not
    // initialised again. One of another brand is released first, which also takes its callbacks
    // off the device.
    if (m_impressoraHook) {
        if (m_impressoraHook->MarcaImpressora == marca)
            return;
        LiberarImpressoraHook();
    }
    const TMcPosPrinterHookClasse* classe = nullptr;
    for (const TMcPosPrinterHookClasse& c : classes)
        if (c.Brand() == marca) {
            classe = &c;
            break;
        }
    if (!classe)
        throw EPosPrinterException(QStringLiteral("Marca ") + marca +
                                   QStringLiteral(", não tem suporte em modo USB"));
    m_impressoraHook = classe->Criar();
    SetModelo(m_impressoraHook->ModeloPosPrinter);
    // The hooks go in before the library is initialised: when that fails, a later activation with
    // the same brand then fails on opening, instead of printing into a port with no callbacks.
    m_device->SetHookAtivar([this](const QString& APort, const QString&) {
        if (m_impressoraHook)
            m_impressoraHook->Abrir(APort);
    });
    m_device->SetHookDesativar([this](const QString&) {
        if (m_impressoraHook)
            m_impressoraHook->Fechar();
    });
    m_device->SetHookEnviaString([this](const QByteArray& cmd) {
        if (m_impressoraHook)
            m_impressoraHook->WriteData(cmd);
    });
    m_device->SetHookLeString([this](int NumBytes, int ATimeOut, QByteArray& Retorno) {
        Retorno.clear();
        if (m_impressoraHook)
            Retorno = m_impressoraHook->ReadData(NumBytes, ATimeOut);
    });
    m_impressoraHook->Inicializar();
}

void TMcPosPrinter::LiberarImpressoraHook() {
    if (!m_impressoraHook)
        return;
    // The callbacks go before the object they use is destroyed. Clearing HookEnviaString also
    // matters to PrepararImpressoraHook, which takes a callback present without a hook object as
    // one wired by the caller.
    m_device->SetHookAtivar(nullptr);
    m_device->SetHookDesativar(nullptr);
    m_device->SetHookEnviaString(nullptr);
    m_device->SetHookLeString(nullptr);
    m_impressoraHook.reset();
}

void TMcPosPrinter::Desativar() {
    if (!m_ativo)
        return;
    const QByteArray agora =
        Relogio::atual().agora().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")).toLatin1();
    const QByteArray traco(80, '-');
    GravarLog("\r\n" + traco + "\r\nDESATIVAR - " + agora + "\r\n" + traco + "\r\n", false, false);
    m_device->Desativar();
    m_ativo = false;
    ImpressoraInicializada = false;
    ZerarInfo();
}

// Opens only the device and leaves m_ativo alone: the printer can be active with its port closed,
// which is its normal state between transmissions when ControlePorta is on. Calling it on an open
// port does nothing.
void TMcPosPrinter::AtivarPorta() {
    if (m_device->Ativo())
        return;
    GravarLog("Ativando a porta: " + Porta().toUtf8(), false, true);
    m_device->Ativar();
}

void TMcPosPrinter::DesativarPorta() {
    if (!m_device->Ativo())
        return;
    GravarLog("Desativando a porta: " + Porta().toUtf8(), false, true);
    m_device->Desativar();
    // A printer behind a port that was closed is taken to have forgotten its set-up.
    if (!m_device->EhSerial())
        ImpressoraInicializada = false;
}

// Flushes once the count exceeds the limit: with LinhasBuffer at 10, the eleventh line sends all
// eleven. A limit of 0 or less leaves the buffer to grow until a print call. Imprimir clears the
// buffer, which calls this method again, but the count is then 0 and the recursion ends.
void TMcPosPrinter::BufferMudou() {
    if (LinhasBuffer > 0 && Buffer.Count() > LinhasBuffer) {
        GravarLog("Esvaziando Buffer: " + QByteArray::number(Buffer.Count()) + " linhas", false, true);
        Imprimir({}, false, true, true, 1);
    }
}

void TMcPosPrinter::Imprimir(const QByteArray& AString, bool PulaLinha, bool DecodificarTags,
                             bool CodificarPagina, int Copias) {
    QByteArray t;
    try {
        // Without ControlePorta the caller has to activate first; with it, an inactive printer is
        // activated here and stays active, only its port being closed after each transmission.
        if (!ControlePorta && !m_ativo)
            throw EPosPrinterException(QStringLiteral("Não está Ativo"));
        if (!m_ativo)
            Ativar();
        if (VerificarImpressora) {
            // The first match is reported, so an open cover hides missing paper. A port that
            // cannot be read yields only stApenasEscrita, which none of these tests looks for, so
            // printing goes on.
            const TMcPosStatus st = LerStatusImpressora(1);
            const char* erro = nullptr;
            if (st.Contem(TMcPosTipoStatus::stTampaAberta))
                erro = "com Tampa Aberta";
            else if (st.Contem(TMcPosTipoStatus::stSemPapel))
                erro = "Sem Papel";
            else if (st.Contem(TMcPosTipoStatus::stOffLine))
                erro = "Desligada";
            else if (st.Contem(TMcPosTipoStatus::stErro))
                erro = "em Erro";
            if (erro)
                throw EPosPrinterException(QStringLiteral("Impressora ") + QString::fromLatin1(erro));
        }
        t = Buffer.Linhas().join(m_set->Cmd.PuloDeLinha);
    } catch (...) {
        // The waiting lines are dropped on failure too, so the receipt that could not be printed
        // does not turn up at the head of the next one.
        Buffer.Clear();
        throw;
    }
    Buffer.Clear();
    t += AString;
    GravarLog("Imprimir, Copias:" + QByteArray::number(Copias) + ", DecodificarTags:" +
                  (DecodificarTags ? "SIM" : "NAO") + ", TraduzirTags:" + (TraduzirTags() ? "SIM" : "NAO"),
              false, true);
    GravarLog(t, true, true);
    // The code page comes before the tags are decoded, because it may rewrite any byte, including
    // those of printer commands. Tag names are plain ASCII and pass through unchanged.
    if (CodificarPagina)
        t = CodificarPaginaDeCodigo(t);
    const QByteArray pulo = m_set->Cmd.PuloDeLinha;
    // The CR LF pair is dealt with before the single characters, or it would count as two breaks.
    // With a printer break of LF, "A\r\nB\rC" becomes A, LF, B, LF, C.
    if (pulo != "\r\n")
        t.replace("\r\n", pulo);
    if (pulo != "\r")
        t.replace("\r", pulo);
    if (pulo != "\n")
        t.replace("\n", pulo);
    if (PulaLinha)
        t += pulo;
    // Decoding comes last so that the commands it yields, which may contain the values of CR or LF
    // or bytes above 7E, are not touched by the steps above.
    if (DecodificarTags)
        t = DecodificarTagsFormatacao(t);
    // The tags were decoded once, so all copies are the same bytes and the tag state does not
    // advance between them. With 0 copies or fewer nothing is sent, though the buffer has been
    // emptied and the tags have taken effect.
    for (int i = 0; i < Copias; ++i)
        EnviarStringDevice(t);
}

// Waiting text goes out first, so a command never overtakes lines added before it. The command
// itself is sent as it is, with no code page, line break or tag handling; an empty one merely
// flushes the buffer.
void TMcPosPrinter::ImprimirCmd(const QByteArray& AString) {
    if (Buffer.Count() > 0)
        Imprimir({}, false, true, true, 1);
    if (!AString.isEmpty())
        EnviarStringDevice(AString);
}

void TMcPosPrinter::AbrirGaveta(int NumGaveta) {
    GravarLog("AbrirGaveta", false, true);
    ImprimirCmd(m_set->ComandoGaveta(NumGaveta));
    Relogio::atual().esperar(500);
}

// Files, parallel ports and the raw printer queue are treated as write-only. Status and
// information requests check this first instead of waiting for an answer.
bool TMcPosPrinter::PortaLeRespostas() const {
    const TMcDeviceType t = m_device->DeviceType();
    return t != TMcDeviceType::dtFile && t != TMcDeviceType::dtParallel && t != TMcDeviceType::dtRawPrinter;
}

TMcPosStatus TMcPosPrinter::LerStatusImpressora(int Tentativas) {
    if (Tentativas < 2)
        Tentativas = 1;
    GravarLog("LerStatusImpressora( " + QByteArray::number(Tentativas) + " )", false, true);
    TMcPosStatus status;
    if (!PortaLeRespostas()) {
        status.Incluir(TMcPosTipoStatus::stApenasEscrita);
    } else {
        const bool estava = m_ativo;
        // Puts back the activity found on entry, on success and on failure alike, so asking for
        // the status of an inactive printer does not leave it active. With ControlePorta the port
        // is closed as well, and the next transmission opens it again.
        auto restaurar = [&] {
            SetAtivo(estava);
            if (ControlePorta)
                DesativarPorta();
        };
        try {
            Ativar();
            AtivarPorta();
            for (int i = 0; i < Tentativas; ++i) {
                // Each attempt starts empty, so states from a failed reading do not mix with the
                // next. The loop ends at the first reading without stErroLeitura; if all fail, the
                // last result is returned with that state in it.
                status = TMcPosStatus();
                m_set->LerStatus(status);
                if (!status.Contem(TMcPosTipoStatus::stErroLeitura))
                    break;
            }
            if (ConfigGaveta.SinalInvertido)
                status.Alternar(TMcPosTipoStatus::stGavetaAberta);
        } catch (...) {
            restaurar();
            throw;
        }
        restaurar();
    }
    QByteArray nomes;
    // Walks the enumeration by number, so stBOF has to remain its last state: one added after it
    // would be returned but missing from the log.
    for (int s = 0; s <= static_cast<int>(TMcPosTipoStatus::stBOF); ++s)
        if (status.Contem(static_cast<TMcPosTipoStatus>(s)))
            nomes += NomeTipoStatus(static_cast<TMcPosTipoStatus>(s)).toLatin1() + ", ";
    if (!nomes.isEmpty())
        GravarLog("   " + nomes, false, true);
    return status;
}

QByteArray TMcPosPrinter::LerInfoImpressora() {
    GravarLog("LerInfoImpressora", false, true);
    if (!PortaLeRespostas())
        throw EPosPrinterException(QStringLiteral("Leitura de Informações não disponível na porta: ") +
                                   NomeDeviceType(m_device->DeviceType()));
    const bool estava = m_ativo;
    auto restaurar = [&] {
        SetAtivo(estava);
        if (ControlePorta)
            DesativarPorta();
    };
    QByteArray r;
    try {
        Ativar();
        AtivarPorta();
        r = m_set->LerInfo();
        if (!r.isEmpty())
            GravarLog("   " + r, true, true);
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
    return r;
}

void TMcPosPrinter::LerInfoValores() {
    if (!PortaLeRespostas()) {
        m_infoGuilhotina = m_infoCheque = m_infoAutenticacao = m_infoMICR = -1;
        return;
    }
    // The values are assigned only after LerInfoImpressora returns, because on an inactive printer
    // that call activates and deactivates it, and both reset the values to -2. The answer is read
    // as lines of key=value; a missing key or an unreadable number counts as 0.
    const QList<QByteArray> linhas = LerInfoImpressora().split('\n');
    auto valor = [&](const QByteArray& chave) {
        for (QByteArray l : linhas) {
            if (l.endsWith('\r'))
                l.chop(1);
            if (l.startsWith(chave + '=')) {
                bool ok = false;
                const int v = l.mid(chave.size() + 1).trimmed().toInt(&ok);
                return ok ? v : 0;
            }
        }
        return 0;
    };
    m_infoGuilhotina = valor("Guilhotina");
    m_infoCheque = valor("Cheque");
    m_infoAutenticacao = valor("Autenticacao");
    m_infoMICR = valor(" MICR");
}

int TMcPosPrinter::InfoCheque() {
    if (m_infoCheque < -1)
        LerInfoValores();
    return m_infoCheque;
}
int TMcPosPrinter::InfoGuilhotina() {
    return m_infoGuilhotina;
}
int TMcPosPrinter::InfoAutenticacao() {
    return m_infoAutenticacao;
}
int TMcPosPrinter::InfoMICR() {
    return m_infoMICR;
}

QByteArray TMcPosPrinter::TxRx(const QByteArray& ACmd, uint8_t BytesToRead, int ATimeOut,
                               bool WaitForTerminator) {
    // Discards input left from an earlier exchange, so that what is read below belongs to this
    // command.
    m_device->Limpar();
    GravarLog("TX -> " + ACmd, true, true);
    // Zero asks for the device's own timeout, raised to 1500 ms over TCP: 300 becomes 1500, 2000
    // stays. A timeout given by the caller is used as it is, on TCP too.
    if (ATimeOut == 0) {
        ATimeOut = m_device->TimeOutMilissegundos();
        if (m_device->EhTCP() && ATimeOut < 1500)
            ATimeOut = 1500;
    }
    const int timeOutSalvo = m_device->TimeOutMilissegundos();
    const int intervaloSalvo = m_device->SendBytesInterval();
    QByteArray r;
    try {
        m_device->SetTimeOutMilissegundos(ATimeOut);
        if (!ACmd.isEmpty()) {
            // The pause between blocks is turned off for the command, and both it and the timeout
            // are put back on either way out, since normal printing on the same device depends on
            // them.
            m_device->SetSendBytesInterval(0);
            m_device->EnviaString(ACmd);
            Relogio::atual().esperar(10);
        }
        // BytesToRead has two meanings: normally the number of bytes to wait for, but with
        // WaitForTerminator the value of the byte that ends the answer, so 10 reads up to a line
        // feed.
        if (WaitForTerminator)
            r = m_device->LeString(ATimeOut, 0, QByteArray(1, static_cast<char>(BytesToRead)));
        else
            r = m_device->LeString(ATimeOut, BytesToRead, {});
    } catch (...) {
        m_device->SetTimeOutMilissegundos(timeOutSalvo);
        m_device->SetSendBytesInterval(intervaloSalvo);
        throw;
    }
    m_device->SetTimeOutMilissegundos(timeOutSalvo);
    m_device->SetSendBytesInterval(intervaloSalvo);
    GravarLog("RX <- " + r, true, true);
    return r;
}

void TMcPosPrinter::EnviarStringDevice(QByteArray AString) {
    if (AString.isEmpty())
        return;
    AtivarPorta();
    // The set-up is put in front of the first string after activation, or after a non-serial port
    // was closed, so with ControlePorta on such a port each transmission carries it. A string that
    // already contains it is left alone. The bare Zera command goes out without it and leaves the
    // flag false, so the set-up goes with the next string.
    if (!ImpressoraInicializada) {
        const QByteArray i = m_set->ComandoInicializa();
        ImpressoraInicializada = i.isEmpty() || AString.contains(i);
        if (!ImpressoraInicializada && AString != m_set->Cmd.Zera) {
            GravarLog("EnviarStringDevice - Inicializando: " + i, true, true);
            AString = i + AString;
            ImpressoraInicializada = true;
        }
    }
    // The handler gets the final bytes, set-up included. If it sets tratado, nothing is written to
    // the device, but the port has already been opened and is still closed afterwards under
    // ControlePorta.
    bool tratado = false;
    if (OnEnviarStringDevice)
        OnEnviarStringDevice(AString, tratado);
    try {
        if (tratado) {
            GravarLog("OnEnviarStringDevice(" + AString + ")", true, true);
        } else {
            GravarLog("EnviarStringDevice(" + AString + ")", true, true);
            m_device->EnviaString(AString);
        }
    } catch (...) {
        if (ControlePorta)
            DesativarPorta();
        throw;
    }
    if (ControlePorta)
        DesativarPorta();
}

QByteArray TMcPosPrinter::DecodificarTagsFormatacao(const QByteArray& ABinaryString) {
    QByteArray texto = ABinaryString;
    // The model may change the text before the tags are read and the bytes after, for sequences
    // that no single tag can settle.
    m_set->AntesDecodificarTags(texto);
    QByteArray r = m_tagProcessor.DecodificarTagsFormatacao(texto);
    m_set->DepoisDecodificarTags(r);
    return r;
}

QByteArray TMcPosPrinter::CodificarPaginaDeCodigo(const QByteArray& ATexto) const {
    // All pages start from Windows-1252, so input that mixes UTF-8 and Windows-1252 is made
    // uniform first, even when the output is UTF-8 again.
    const QByteArray w = paraWin1252(ATexto);
    switch (PaginaDeCodigo) {
    case TMcPosPaginaCodigo::pc437:
        return iconvDe1252(w, "CP437");
    case TMcPosPaginaCodigo::pc850:
        return iconvDe1252(w, "CP850");
    case TMcPosPaginaCodigo::pc852:
        return iconvDe1252(w, "CP852");
    case TMcPosPaginaCodigo::pc860:
        return iconvDe1252(w, "CP860");
    case TMcPosPaginaCodigo::pcUTF8:
        return Win1252ParaUtf8(w).toUtf8();
    case TMcPosPaginaCodigo::pc1252:
        return w;
    case TMcPosPaginaCodigo::pcNone:
        break;
    }
    QByteArray r = w;
    for (char& c : r) {
        // With no page the text is reduced to plain ASCII: ç (E7) becomes 'c'. Only backspace, LF
        // and CR survive among the control characters, so a raw ESC (1B) in the text becomes a
        // blank; commands have to come from tags or through ImprimirCmd. Both signs are tested
        // first because semAcento would give 'x' and '/' for them.
        const auto b = static_cast<unsigned char>(c);
        // The multiplication and division signs are no letters: they print as blanks too.
        if (b == 0xD7 || b == 0xF7)
            c = ' ';
        else if (const char s = semAcento(b))
            c = s;
        else if ((b < 0x20 || b > 0x7E) && b != 0x08 && b != 0x0A && b != 0x0D)
            c = ' ';
    }
    return r;
}

void TMcPosPrinter::GravarLog(const QByteArray& AString, bool Traduz, bool AdicionaTempo) {
    const QByteArray texto = Traduz ? traduzirLog(AString) : AString;
    bool tratado = false;
    // The handler sees every message, even with no log file set, and can keep it out of the file
    // by setting tratado.
    if (OnGravarLog)
        OnGravarLog(texto, tratado);
    if (tratado || ArqLOG.isEmpty())
        return;
    if (AdicionaTempo) {
        McGravarLinhaLog(ArqLOG, texto, " - ");
        return;
    }
    QFile f(ArqLOG);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(texto + "\r\n");
}

// Only yields the bytes and changes no state; AtualizarEstado does that afterwards, so a
// translation sees the state left by the tags before it.
QByteArray TMcPosPrinter::TraducaoSimples(const TMcPosTagDef& d) {
    const TMcPosComandos& c = m_set->Cmd;
    switch (d.Acao) {
    case TMcPosTagAcao::Fonte:
        return m_set->ComandoFonte(d.Fonte, d.Liga);
    case TMcPosTagAcao::Linha:
        return QByteArray(Colunas(), d.Valor);
    case TMcPosTagAcao::PularLinhas:
        return m_set->ComandoPuloLinhas(LinhasEntreCupons);
    case TMcPosTagAcao::Logo:
        return ConfigLogo.IgnorarLogo ? QByteArray() : m_set->ComandoLogo();
    case TMcPosTagAcao::Corte: {
        // A tag with its own command member cuts that way; one without it follows TipoCorte. The
        // paper is fed first so that the last lines clear the cutter, and the feed remains even
        // when CortaPapel is off.
        QByteArray TMcPosComandos::*corte = d.Cmd;
        if (!corte)
            corte = TipoCorte == TMcPosTipoCorte::ctParcial ? &TMcPosComandos::CorteParcial
                                                            : &TMcPosComandos::CorteTotal;
        return m_set->ComandoPuloLinhas(LinhasEntreCupons) + (CortaPapel ? c.*corte : QByteArray());
    }
    case TMcPosTagAcao::AbrirGaveta:
        return m_set->ComandoGaveta(1);
    case TMcPosTagAcao::Zera:
        return c.Zera + m_set->ComandoInicializa();
    case TMcPosTagAcao::PuloLinha:
        return m_set->ComandoPuloLinhas(1);
    case TMcPosTagAcao::RetornoCarro:
        return "\r";
    case TMcPosTagAcao::DesligaModoPagina:
        return c.ImprimePagina + c.DesligaModoPagina;
    case TMcPosTagAcao::ConfigurarModoPagina:
        return m_set->ComandoConfiguraModoPagina();
    default:
        return d.Cmd ? c.*d.Cmd : QByteArray();
    }
}

void TMcPosPrinter::AtualizarEstado(const TMcPosTagDef& d) {
    using F = TMcPosTipoFonte;
    switch (d.Acao) {
    case TMcPosTagAcao::Fonte:
        if (d.Liga)
            FonteStatus.Incluir(d.Fonte);
        else
            FonteStatus.Excluir(d.Fonte);
        break;
    case TMcPosTagAcao::FonteNormal:
        // Goes by the numeric order of the enumeration: whatever stands between ftCondensado and
        // ftAlturaDupla is switched off, and styles outside that range stay as they are.
        for (int f = static_cast<int>(F::ftCondensado); f <= static_cast<int>(F::ftAlturaDupla); ++f)
            FonteStatus.Excluir(static_cast<F>(f));
        break;
    case TMcPosTagAcao::Zera:
    case TMcPosTagAcao::Reset: {
        // Font B is carried over a reset of the styles. Zera marks the printer as initialised
        // because its translation already ends with the set-up commands, so EnviarStringDevice
        // need not add them again.
        const bool b = FonteStatus.Contem(F::ftFonteB);
        FonteStatus = TMcPosFonte{F::ftNormal};
        if (b)
            FonteStatus.Incluir(F::ftFonteB);
        ImpressoraInicializada = d.Acao == TMcPosTagAcao::Zera;
        break;
    }
    case TMcPosTagAcao::Alinhar:
        Alinhamento = d.Valor;
        break;
    case TMcPosTagAcao::LigaModoPagina:
        ModoPaginaLigado = true;
        break;
    case TMcPosTagAcao::DesligaModoPagina:
        ModoPaginaLigado = false;
        break;
    default:
        break;
    }
}

void TMcPosPrinter::TraduzirTag(const QByteArray& ATag, QByteArray& TagTraduzida) {
    TagTraduzida.clear();
    if (m_set->TagsNaoSuportadas.contains(QString::fromLatin1(ATag)))
        return;
    const TMcPosTagDef* d = McPosAcharTag(ATag);
    if (d && d->EhBloco)
        d = nullptr; // registered by hand as a single tag: not a tag of the language
    // The model's own translation has precedence over the table, even for tags the table does not
    // know. A tag the model lists as unsupported has already left above, with no bytes and no
    // change of state.
    QByteArray r;
    if (!m_set->TraduzirTagExtra(ATag, r) && d)
        r = TraducaoSimples(*d);
    // The state follows the tag even when the printer has no bytes for it.
    if (d)
        AtualizarEstado(*d);
    TagTraduzida = r;
    GravarLog("TraduzirTag(" + ATag + ") -> " + r, true, true);
}

QByteArray TMcPosPrinter::AjustarCodBarras(const QByteArray& ABarCode, const QByteArray& ABarCodeTag) {
    auto digitos = [&] {
        QByteArray d;
        for (char c : ABarCode)
            if (soDigitos(c))
                d += c;
        return d;
    };
    auto ajustar = [](QByteArray d, int n) {
        // Cuts on the right or fills with zeros on the left to exactly n digits: "123" for <ean8>
        // becomes "0000123", and a full 13 digit <ean13> loses its last digit, the check digit.
        return d.size() >= n ? d.left(n) : QByteArray(n - d.size(), '0') + d;
    };
    QByteArray r;
    const QByteArray& t = ABarCodeTag;
    if (t == "<upca>")
        r = ajustar(digitos(), 11);
    else if (t == "<ean13>")
        r = ajustar(digitos(), 12);
    else if (t == "<ean8>")
        r = ajustar(digitos(), 7);
    else if (t == "<upce>" || t == "<code128c>" || t == "<std>" || t == "<code11>" || t == "<msi>")
        r = digitos();
    else if (t == "<inter>") {
        r = digitos();
        // Interleaved codes encode digits in pairs, so an odd count gets a leading zero: "123"
        // becomes "0123".
        if (r.size() % 2)
            r.prepend('0');
    } else if (t == "<code39>") {
        for (char c : ABarCode)
            if (soDigitos(c) || (c >= 'A' && c <= 'Z') || QByteArray(" $%*+-./").contains(c))
                r += c;
    } else if (t == "<code93>") {
        for (char c : ABarCode)
            if (static_cast<unsigned char>(c) <= 0x7F)
                r += c;
    } else if (t == "<codabar>") {
        for (char c : ABarCode)
            if (soDigitos(c) || (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd') ||
                QByteArray("$+-./:").contains(c))
                r += c;
    } else {
        r = ABarCode;
    }
    // Limits the code to a length that still fits in one byte.
    return r.left(255);
}

QByteArray TMcPosPrinter::ProcessarComandoBMP(const QByteArray& ConteudoBloco) {
    qsizetype i = 0, j = ConteudoBloco.size();
    while (i < j && static_cast<unsigned char>(ConteudoBloco.at(i)) < 33)
        ++i;
    while (j > i && static_cast<unsigned char>(ConteudoBloco.at(j - 1)) < 33)
        --j;
    const QByteArray s = ConteudoBloco.mid(i, j - i);
    if (s.isEmpty())
        return {};
    // Content is told apart by its look, and digits are tested first because they would also pass
    // as Base64. ASCII art is recognised when its first ten bytes are digits, so its first row
    // needs ten columns or more: a line break within those ten bytes fails the test.
    const QByteArray inicio = s.left(10);
    if (std::all_of(inicio.begin(), inicio.end(), soDigitos)) {
        const McRaster r = McAsciiArtParaRaster(s);
        if (r.dados.isEmpty() || r.largura <= 0 || r.altura <= 0)
            return {};
        return m_set->ComandoImprimirImagemRasterStr(r.dados, r.largura, r.altura);
    }
    auto ehBase64 = [](const QByteArray& b) {
        if (b.size() % 4 != 0)
            return false;
        qsizetype fim = b.size();
        int iguais = 0;
        while (fim > 0 && b.at(fim - 1) == '=' && iguais < 2)
            --fim, ++iguais;
        for (qsizetype k = 0; k < fim; ++k) {
            const char c = b.at(k);
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || soDigitos(c) || c == '+' || c == '/'))
                return false;
        }
        return true;
    };
    // Base64 has to be unbroken, a multiple of four long and with at most two '=' at the end.
    // Whatever fails is taken as a file name: "logo.bmp" has eight characters, but the dot rules
    // it out.
    if (ehBase64(s))
        return m_set->ComandoImprimirImagemStream(QByteArray::fromBase64(s));
    return m_set->ComandoImprimirImagemArquivo(QString::fromUtf8(s));
}

QByteArray TMcPosPrinter::ProcessarPosicionaXY(const QByteArray& ConteudoBloco) {
    // "100,50" gives x 100 and y 50, and "100" alone gives y 0. A part that is not a number counts
    // as 0, including the second one in "100,50,7".
    const qsizetype v = ConteudoBloco.indexOf(',');
    const int x = inteiroOu(v < 0 ? ConteudoBloco : ConteudoBloco.left(v), 0);
    const int y = v < 0 ? 0 : inteiroOu(ConteudoBloco.mid(v + 1), 0);
    return m_set->ComandoPosicionaModoPagina(QPoint(x, y));
}

void TMcPosPrinter::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco,
                                     QByteArray& BlocoTraduzido) {
    // The content is the starting answer, so a block the model does not support still prints its
    // text without the formatting, whereas an unsupported single tag disappears.
    BlocoTraduzido = ConteudoBloco;
    if (m_set->TagsNaoSuportadas.contains(QString::fromLatin1(ATag)))
        return;
    if (m_set->TraduzirTagBlocoExtra(ATag, ConteudoBloco, BlocoTraduzido))
        return;
    const QByteArray& c = ConteudoBloco;
    QByteArray r;
    const TMcPosTagDef* d = McPosAcharTag(ATag);
    using A = TMcPosTagAcao;
    // A block not in the language keeps its content.
    switch (d && d->EhBloco ? d->Acao : A::IgnorarTags) {
    case A::BlocoAlinhado: {
        // The width is that of the font in force at this point. Longer content is cut; centred
        // text gets the odd blank on the right: 5 characters in 10 columns have 2 blanks before
        // and 3 after.
        const int col = Colunas();
        const qsizetype l = c.size();
        if (l >= col)
            r = c.left(col);
        else if (d->Valor == 0)
            r = c + QByteArray(col - l, ' ');
        else if (d->Valor == 2)
            r = QByteArray(col - l, ' ') + c;
        else {
            const qsizetype antes = (col - l) / 2;
            r = QByteArray(antes, ' ') + c + QByteArray(col - l - antes, ' ');
        }
        break;
    }
    case A::CodBarras:
        r = m_set->ComandoCodBarras(ATag, AjustarCodBarras(c, ATag));
        break;
    case A::QrCode:
        r = m_set->ComandoQrCode(c);
        break;
    case A::GavetaBloco:
        r = m_set->ComandoGaveta(inteiroOu(c, 1));
        break;
    case A::Imagem:
        r = ProcessarComandoBMP(c);
        break;
    case A::PosicionaXY:
        r = ProcessarPosicionaXY(c);
        break;
    case A::BarraMostrar:
        // From here on, the settings blocks leave r empty, so they print nothing. The new value
        // stays in the configuration for later tags and later prints, and content that cannot be
        // read keeps the old one.
        ConfigBarras.MostrarCodigo = booleanoOu(c, ConfigBarras.MostrarCodigo);
        break;
    case A::BarraLargura:
        ConfigBarras.LarguraLinha = inteiroOu(c, ConfigBarras.LarguraLinha);
        break;
    case A::BarraAltura:
        ConfigBarras.Altura = inteiroOu(c, ConfigBarras.Altura);
        break;
    case A::QrCodeTipo:
        ConfigQRCode.SetTipo(inteiroOu(c, ConfigQRCode.Tipo()));
        break;
    case A::QrCodeLargura:
        ConfigQRCode.SetLarguraModulo(inteiroOu(c, ConfigQRCode.LarguraModulo()));
        break;
    case A::QrCodeError:
        ConfigQRCode.SetErrorLevel(inteiroOu(c, ConfigQRCode.ErrorLevel()));
        break;
    case A::MpDirecao:
        // Unlike the other settings, unreadable content gives direction 0 here, and numbers are
        // held to 0 to 3 before the cast: "7" becomes 3.
        ConfigModoPagina.Direcao = static_cast<TMcPosDirecao>(std::clamp(inteiroOu(c, 0), 0, 3));
        break;
    case A::MpEsquerda:
        ConfigModoPagina.Esquerda = inteiroOu(c, ConfigModoPagina.Esquerda);
        break;
    case A::MpTopo:
        ConfigModoPagina.Topo = inteiroOu(c, ConfigModoPagina.Topo);
        break;
    case A::MpLargura:
        ConfigModoPagina.Largura = inteiroOu(c, ConfigModoPagina.Largura);
        break;
    case A::MpAltura:
        ConfigModoPagina.Altura = inteiroOu(c, ConfigModoPagina.Altura);
        break;
    case A::MpEspaco:
        ConfigModoPagina.EspacoEntreLinhas =
            static_cast<uint8_t>(inteiroOu(c, ConfigModoPagina.EspacoEntreLinhas));
        break;
    case A::LogoImprimir:
        // The tag says whether to print and the field whether to ignore, hence the two negations;
        // with unreadable content they cancel out and the field keeps its value.
        ConfigLogo.IgnorarLogo = !booleanoOu(c, !ConfigLogo.IgnorarLogo);
        break;
    case A::LogoKC1:
        ConfigLogo.KeyCode1 = static_cast<uint8_t>(inteiroOu(c, ConfigLogo.KeyCode1));
        break;
    case A::LogoKC2:
        ConfigLogo.KeyCode2 = static_cast<uint8_t>(inteiroOu(c, ConfigLogo.KeyCode2));
        break;
    case A::LogoFatorX:
        ConfigLogo.FatorX = static_cast<uint8_t>(inteiroOu(c, ConfigLogo.FatorX));
        break;
    case A::LogoFatorY:
        ConfigLogo.FatorY = static_cast<uint8_t>(inteiroOu(c, ConfigLogo.FatorY));
        break;
    default:
        r = c;
        break;
    }
    BlocoTraduzido = r;
    GravarLog("TraduzirTagBloco(" + ATag + ", " + c + ") -> " + r, true, true);
}

void TMcPosPrinter::AdicionarComando(const QByteArray& ACmd) {
    m_set->AdicionarComando(ACmd);
}
