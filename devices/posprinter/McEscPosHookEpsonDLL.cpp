/*
 * Drives Epson printers through the vendor library, translating between raw ESC/POS traffic and
 * the library's separate calls. WriteData catches status and identification queries and only
 * remembers them; the next ReadData makes the matching library call and shapes its result like a
 * printer's reply. All other data goes straight to the library. The library reports success as 1
 * when opening, closing and sending.
 */
#include "devices/posprinter/McEscPosHookEpsonDLL.h"

#include "devices/posprinter/McPosBytes.h"

#include <QFileInfo>

using namespace mcpos;

TEpsonUSBPrinter::TEpsonUSBPrinter() {
    MarcaImpressora = Brand();
    NomeBiblioteca = Biblioteca();
}

TEpsonUSBPrinter::~TEpsonUSBPrinter() {
    try {
        Desinicializar();
    } catch (const std::exception&) {
        // A port that will not close is given up with the object.
    }
}

bool TEpsonUSBPrinter::ExisteBiblioteca() {
    return QFileInfo::exists(CaminhoBiblioteca(Biblioteca()));
}

TMcPosPrinterHookClasse TEpsonUSBPrinter::Classe() {
    return {&TEpsonUSBPrinter::Brand, &TEpsonUSBPrinter::ExisteBiblioteca,
            []() -> std::unique_ptr<TMcPosPrinterHook> { return std::make_unique<TEpsonUSBPrinter>(); }};
}

void TEpsonUSBPrinter::CarregarFuncoes() {
    if (Inicializada())
        return;
    CarregarFuncao("IniciaPorta", m_iniciaPorta);
    CarregarFuncao("FechaPorta", m_fechaPorta);
    CarregarFuncao("ComandoTX", m_comandoTX);
    CarregarFuncao("Le_Status", m_leStatus);
    CarregarFuncao("Le_Status_Slip", m_leStatusSlip);
    CarregarFuncao("Le_Status_Gaveta", m_leStatusGaveta);
    CarregarFuncao("LeModelo", m_leModelo);
    CarregarFuncao("LeNumeroSerie", m_leNumeroSerie);
    CarregarFuncao("LeMICR", m_leMICR);
}

bool TEpsonUSBPrinter::DescarregarFuncoes() {
    // Unloading goes through the base first; the pointers are then cleared because their code is
    // gone.
    const bool r = TMcPosPrinterHook::DescarregarFuncoes();
    m_iniciaPorta = nullptr;
    m_fechaPorta = nullptr;
    m_comandoTX = nullptr;
    m_leStatus = nullptr;
    m_leStatusSlip = nullptr;
    m_leStatusGaveta = nullptr;
    m_leModelo = nullptr;
    m_leNumeroSerie = nullptr;
    m_leMICR = nullptr;
    return r;
}

void TEpsonUSBPrinter::Inicializar() {
    TMcPosPrinterHook::Inicializar();
    // Zero and a blank mean that no query awaits an answer; a leftover one would be answered at
    // the wrong read.
    m_statusPendente = 0;
    m_infoPendente = ' ';
    m_modelo.clear();
}

void TEpsonUSBPrinter::Abrir(const QString& APort) {
    if (Conectada())
        return;
    TMcPosPrinterHook::Abrir(APort);
    try {
        // The local array keeps the text alive for the duration of the library call.
        const QByteArray porta = Porta.toLocal8Bit();
        if (m_iniciaPorta(porta.constData()) != 1)
            throw Exception(
                QStringLiteral("Erro ao Abrir porta %1 da impressora %2").arg(Porta, MarcaImpressora));
    } catch (...) {
        // Undoes the connected state that the base set before the library was asked to open the
        // port.
        m_conectada = false;
        Porta.clear();
        throw;
    }
}

void TEpsonUSBPrinter::Fechar() {
    if (!Conectada())
        return;
    // A refused close throws with the state untouched, so Fechar can be called again.
    if (m_fechaPorta() != 1)
        throw Exception(
            QStringLiteral("Erro ao Fechar a porta %1 da impressora %2").arg(Porta, MarcaImpressora));
    TMcPosPrinterHook::Fechar();
}

int TEpsonUSBPrinter::WriteData(const QByteArray& AData) {
    VerificarConectada();
    // The third byte selects the status: 10 04 02 stores 2, which ReadData answers. A query must
    // come alone in its buffer, since nothing from that buffer is sent on. The 0 returned means
    // that no bytes went to the library.
    if (AData.startsWith(bytes({0x10, 0x04}))) {
        m_statusPendente = AData.size() > 2 ? static_cast<uint8_t>(AData.at(2)) : 0;
        return 0;
    }
    if (AData.startsWith(bytes({0x1D, 0x49}))) {
        m_infoPendente = AData.size() > 2 ? AData.at(2) : ' ';
        return 0;
    }
    // ReadData has no case for 'b', so this query is answered with an empty array.
    if (AData.startsWith(bytes({0x1C, 0x62}))) {
        m_infoPendente = 'b';
        return 0;
    }
    const int r = m_comandoTX(AData.constData(), static_cast<int>(AData.size()));
    if (r != 1)
        throw Exception(QStringLiteral("Erro ao Enviar Dados para porta %1 da impressora %2")
                            .arg(Porta, MarcaImpressora));
    return r;
}

QByteArray TEpsonUSBPrinter::LeModelo() {
    // The name is cached only when one was read, so a failed call is repeated at the next request.
    if (m_modelo.isEmpty()) {
        QByteArray buffer(32, ' ');
        // The length is bounded by 32 in case the library writes no terminator; padding blanks are
        // then trimmed.
        if (m_leModelo(buffer.data()) == 1)
            m_modelo = aparar(buffer.left(static_cast<qsizetype>(qstrnlen(buffer.constData(), 32))));
    }
    return m_modelo;
}

QByteArray TEpsonUSBPrinter::ReadData(int, int) {
    VerificarConectada();
    // A pending status goes before a pending identification, which then waits for the following
    // read.
    if (m_statusPendente != 0) {
        int s = 0;
        int r;
        // Each case turns library codes into the bits that callers test in the reply byte. A code
        // without a branch sets no bit.
        switch (m_statusPendente) {
        case 1:
            if (m_leStatusGaveta() == 2)
                s |= 0x04;
            break;
        case 2:
            r = m_leStatus();
            if (r == 0)
                s |= 0x40;
            else if (r == 9)
                s |= 0x04;
            else if (r == 32)
                s |= 0x20;
            break;
        case 4:
            r = m_leStatus();
            if (r == 5)
                s |= 0x04;
            else if (r == 32)
                s |= 0x40;
            break;
        case 5: {
            // The blanks count as "not '1'" if the library writes nothing. An answer of "110"
            // gives 0x06, plus 0x08 for the first digit and 0x40 for the third: 0x4E.
            QByteArray buffer(4, ' ');
            m_leStatusSlip(buffer.data());
            s = 0x06;
            if (buffer.at(0) == '1')
                s |= 0x08;
            if (buffer.at(1) != '1')
                s |= 0x20;
            if (buffer.at(2) != '1')
                s |= 0x40;
            break;
        }
        default:
            break;
        }
        // Cleared after one answer, so a second read without a new query does not repeat it.
        m_statusPendente = 0;
        return QByteArray(1, chr(s));
    }
    if (m_infoPendente != ' ') {
        QByteArray r;
        switch (m_infoPendente) {
        case '2':
            // The reply is a single byte chosen by model name; an unreadable model falls into the
            // second choice.
            r = LeModelo().contains("H6000") ? bytes({0x0A}) : bytes({0x02});
            break;
        case 'A':
            r = "A";
            break;
        case 'B':
            r = "_EPSON";
            break;
        case 'C':
            r = LeModelo();
            break;
        case 'D': {
            QByteArray buffer(32, ' ');
            if (m_leNumeroSerie(buffer.data()) == 1)
                r = aparar(buffer.left(static_cast<qsizetype>(qstrnlen(buffer.constData(), 32))));
            break;
        }
        default:
            break;
        }
        m_infoPendente = ' ';
        return r;
    }
    // With no query pending there is nothing to report, since this class reads no raw data from
    // the library.
    return {};
}
