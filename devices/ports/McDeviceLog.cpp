/*
 * Makes device traffic readable and appends it to a trace file. One function translates raw bytes
 * to text, the other writes a time-stamped line; they share no state, and the caller joins them
 * when a line holds device bytes.
 */
#include "devices/ports/McDeviceLog.h"

#include "platform/core/Relogio.h"

#include <QFile>

QByteArray McTraduzirBytes(const QByteArray& dados) {
    QByteArray saida;
    saida.reserve(dados.size() * 2);
    for (char c : dados) {
        // char may be signed: without the conversion byte 200 would come out as [-56] instead of
        // [200].
        const auto b = static_cast<unsigned char>(c);
        const char* nome = nullptr;
        switch (b) {
        case 0:
            nome = "[NUL]";
            break;
        case 1:
            nome = "[SOH]";
            break;
        case 2:
            nome = "[STX]";
            break;
        case 3:
            nome = "[ETX]";
            break;
        case 5:
            nome = "[ENQ]";
            break;
        case 6:
            nome = "[ACK]";
            break;
        case 8:
            nome = "[BS]";
            break;
        case 9:
            nome = "[TAB]";
            break;
        case 10:
            nome = "[LF]";
            break;
        case 12:
            nome = "[FF]";
            break;
        case 13:
            nome = "[CR]";
            break;
        case 17:
            nome = "[WAK]";
            break;
        case 21:
            nome = "[NAK]";
            break;
        case 27:
            nome = "[ESC]";
            break;
        case 28:
            nome = "[FS]";
            break;
        case 29:
            nome = "[GS]";
            break;
        default:
            break;
        }
        // Names come first, then printable characters, then decimals: 2 gives [STX], 65 gives A, 7
        // gives [7]. A literal "[" passes unchanged, so the text cannot be turned back into bytes
        // with certainty.
        if (nome)
            saida += nome;
        else if (b >= 32 && b <= 126)
            saida += c;
        else
            saida += '[' + QByteArray::number(b) + ']';
    }
    return saida;
}

void McGravarLinhaLog(const QString& arquivo, const QByteArray& texto, const char* separador) {
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // In this Qt format MM is the month and mm the minute. The file is opened for this one line
    // and closed when f goes out of scope.
    const QByteArray hora =
        Relogio::atual().agora().toString(QStringLiteral("dd/MM hh:mm:ss:zzz")).toLatin1();
    f.write("-- " + hora + separador + texto + "\r\n");
}
