/*
 * Turns the raw text a scale sends between control characters into a weight or a McBALCodigo
 * status. The InterpretarRespostaPeso methods find the frame marks, cut the weight field out by
 * position, read it as a number and pass it through Pesar; text that is no number is then searched
 * for a status letter in several of the drivers. Positions from Pos and RPosTexto count from 1,
 * with 0 for absent, while QString's own methods count from 0. What an unusable answer gives
 * differs by driver: 0 in some, FalhaLeitura in others.
 */
#include "devices/scale/McBALQuadros.h"

#include "devices/ports/McDevice.h"
#include "devices/ports/PortaSerial.h"
#include "devices/scale/McBALTipos.h"
#include "devices/scale/McBALUtil.h"
#include "platform/core/Relogio.h"
#include "platform/core/Texto.h"

using namespace mcbal;

namespace {
// A minus sign before a digit: the answer is a negative weight.
bool SinalNegativo(const QString& texto) {
    // The digit need not touch the sign: "-  12" is negative, while "12-" is not.
    const qsizetype menos = texto.indexOf(u'-');
    if (menos < 0)
        return false;
    for (qsizetype i = menos + 1; i < texto.size(); ++i)
        if (texto.at(i).isDigit())
            return true;
    return false;
}
} // namespace

int RPosTexto(const QString& sub, const QString& s) {
    // Without this test an empty sub would count as found.
    if (sub.isEmpty() || sub.size() > s.size())
        return 0;
    // lastIndexOf counts from 0 and gives -1 when absent, so adding 1 yields both the position
    // from 1 and the 0 for absent. "e" in "1E2E" gives 4.
    return static_cast<int>(MinusculasAscii(s).lastIndexOf(MinusculasAscii(sub))) + 1;
}

// ---- Filizola ----

TMcBALFilizola::TMcBALFilizola(TMcBAL* dono) : TMcBALAguardaPeso(dono) {
    m_modeloStr = QStringLiteral("Filizola");
}

// The field starts after the STX, or at the first character when there is none, since F is then 0.
// It ends before the ETX, else before the CR, else at the end of the text; size + 1 stands for a
// mark just past the last character, so that E - 1 still keeps it.
double TMcBALFilizola::InterpretarRespostaPeso(const QString& resposta) {
    const int F = Pos(QChar(STX), resposta);
    int E = Pos(QChar(ETX), resposta, F + 1);
    if (E == 0)
        E = Pos(QChar(CR), resposta, F + 1);
    if (E == 0)
        E = static_cast<int>(resposta.size()) + 1;
    QString texto = Aparar(Trecho(resposta, F + 1, E - 1));
    if (texto.isEmpty())
        return 0;
    texto = NormalizarSeparador(texto);
    double v = 0;
    bool ok;
    // A text of more than ten characters holds more than the weight: the first six are taken as
    // thousandths, so "012345012345" gives 12345 / 1000 = 12.345.
    if (texto.size() > 10) {
        ok = LerDecimal(Copiar(texto, 1, 6), v);
        v /= 1000;
    } else {
        ok = Converter(texto, 1000, v);
    }
    // Text that is no number may still carry a status letter; with no known letter the result is
    // 0.
    return ok ? Pesar(v) : CodigoLetra(LetraStatus(texto), 0);
}

// ---- Rinnert and Muller ----

TMcBALRinnert::TMcBALRinnert(TMcBAL* dono) : TMcBALAguardaPeso(dono) {
    m_modeloStr = QStringLiteral("Rinnert");
}

double TMcBALRinnert::InterpretarRespostaPeso(const QString& resposta) {
    QString w = resposta;
    const int mais = Pos(QChar(u'+'), resposta);
    // Seven characters hold a six-character weight and its ETX: "+01,250" followed by ETX leaves
    // "01,250" once the ETX is chopped below.
    if (mais > 0)
        w = Copiar(resposta, mais + 1, 7);
    if (w.endsWith(QChar(ETX))) {
        w.chop(1);
    } else if (SomenteDigitos()) {
        // The sign has to be tested before the filter below, which drops it: "-1250" would
        // otherwise come out as the positive weight 1250. An answer that ends in ETX does not pass
        // through here.
        if (SinalNegativo(w))
            return McBALCodigo::Negativo;
        QString digitos;
        for (QChar c : w)
            if (c.isDigit())
                digitos += c;
        w = digitos;
    }
    if (w.isEmpty())
        return 0;
    double v = 0;
    // LerDecimal takes no scale argument, unlike the Converter calls of the other drivers, so the
    // number is used as it is written.
    if (LerDecimal(NormalizarSeparador(w), v))
        return Pesar(v);
    return CodigoLetra(LetraStatus(w), 0);
}

TMcBALMuller::TMcBALMuller(TMcBAL* dono) : TMcBALRinnert(dono) {
    m_modeloStr = QStringLiteral("Muller");
}

// ---- Digitron ----

TMcBALDigitron::TMcBALDigitron(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Digitron");
}

double TMcBALDigitron::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return McBALCodigo::FalhaLeitura;
    // The window is ten characters from the start of the answer, so an STX is dropped just when it
    // comes first. The ETX and what follows it are cut: STX, "001234", ETX leaves "001234".
    QString w = Copiar(resposta, 1, 10);
    if (w.startsWith(QChar(STX)))
        w.remove(0, 1);
    const qsizetype etx = w.indexOf(QChar(ETX));
    if (etx >= 0)
        w = w.left(etx);
    if (w.isEmpty())
        return McBALCodigo::FalhaLeitura;
    w = NormalizarSeparador(w);
    double v = 0;
    // The scale argument is 100 here, against 1000 in the Filizola driver.
    if (Converter(w, 100, v))
        return Pesar(v);
    return CodigoLetra(LetraStatus(w), McBALCodigo::FalhaLeitura);
}

TMcBALDigitron_UL::TMcBALDigitron_UL(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Digitron_UL");
}

double TMcBALDigitron_UL::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return McBALCodigo::FalhaLeitura;
    QString w = Copiar(resposta, 1, 8);
    // The prefixes are tried once each in this order, so "DEF" before the digits is removed whole,
    // while a second "D" right after the first stays.
    for (char16_t c : {u'D', u'E', u'F', char16_t(0x40)})
        if (w.startsWith(QChar(c)))
            w.remove(0, 1);
    if (w.isEmpty())
        return McBALCodigo::FalhaLeitura;
    w = NormalizarSeparador(w);
    double v = 0;
    if (Converter(w, 100, v))
        return Pesar(v);
    return CodigoLetra(LetraStatus(w), McBALCodigo::FalhaLeitura);
}

// ---- Siciliano ----

TMcBALSiciliano::TMcBALSiciliano(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Siciliano");
}

// Tells two frame layouts apart by length, keeps the name of the one found in m_protocolo for the
// log, and brings both down to one text that is read at the end. A negative weight is written as
// the letter "N", so that it leaves through the same status letter path as a text from the scale.
double TMcBALSiciliano::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    const int F = Pos(QChar(STX), resposta);
    int fimIP09 = Pos(QChar(ETX), resposta, F + 1);
    if (fimIP09 == 0)
        fimIP09 = static_cast<int>(resposta.size()) + 1;
    // An IP09 frame has its ETX fourteen places after the STX: STX at 1, ETX at 15. With no ETX,
    // fimIP09 is one past the end, so an answer that stops after fourteen characters, STX
    // included, also counts as IP09.
    const bool ip09 = (resposta.at(0) == QChar(STX) && Car(resposta, 15) == QChar(ETX)) || fimIP09 == F + 14;
    int E = Pos(QChar(ETX), resposta, F + 1);
    if (E == 0)
        E = static_cast<int>(resposta.size());
    // The frame keeps its STX as character 1, and the fixed positions below count from there.
    const QString quadro = Trecho(resposta, F, E);
    QString texto;
    if (ip09) {
        m_protocolo = QStringLiteral("Protocolo IP09");
        texto = Car(quadro, 5) == u'-' ? QStringLiteral("N") : Trecho(quadro, 6, 11);
    } else {
        m_protocolo = QStringLiteral("Protocolo IP10");
        if (quadro.size() > 1) {
            double tara = 0, bruto = 0;
            // Both fields must be readable, because the net weight is worked out here: gross 12,5
            // and tare 2,5 give 10. A net of zero falls back to the gross value.
            if (!LerDecimal(Trecho(quadro, 16, 21), tara) || !LerDecimal(Trecho(quadro, 5, 10), bruto))
                return McBALCodigo::FalhaLeitura;
            const double liquido = bruto - tara;
            if (tara > bruto || Car(quadro, 4) == u'-')
                texto = QStringLiteral("N");
            else
                texto = FormatarNumero(liquido > 0 ? liquido : bruto);
        }
    }
    double v = 0;
    if (LerDecimal(NormalizarSeparador(texto), v))
        return Pesar(v);
    return CodigoLetra(LetraStatus(texto), 0);
}

// m_protocolo is set while an answer is interpreted, and an empty answer leaves the earlier value
// in place.
void TMcBALSiciliano::RegistrarResultado() {
    LogResultado(m_ultimaResposta, " - Resposta: ", QStringLiteral(" - Protocolo: ") + m_protocolo);
}

// ---- Trentin ----

TMcBALTrentin::TMcBALTrentin(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Trentin");
}

// Text already longer than largura comes back whole, not cut.
QString TMcBALTrentin::PadLeft(const QString& texto, int largura) {
    return texto.rightJustified(largura, u' ', false);
}

// Purges first, so that bytes left from an earlier answer are not read as the reply to this ENQ,
// then gives the scale 200 ms to answer. There is one read and no retry.
double TMcBALTrentin::LePeso(int ATimeOut) {
    m_device->Serial().Purgar();
    m_device->EnviaString(QByteArray(1, char(ENQ)));
    Relogio::atual().esperar(200);
    LerResposta(ATimeOut);
    return m_ultimoPesoLido;
}

// Clears the last weight and answer before reading, so a failed read cannot leave old values
// behind. An exception from the read or from the interpretation becomes FalhaLeitura and goes no
// further.
void TMcBALTrentin::LerResposta(int ATimeOut) {
    m_ultimoPesoLido = 0;
    m_ultimaResposta.clear();
    try {
        m_ultimaResposta = QString::fromLatin1(m_device->Serial().LerPacote(ATimeOut));
        m_ultimoPesoLido = InterpretarRespostaPeso(m_ultimaResposta);
    } catch (const std::exception&) {
        m_ultimoPesoLido = McBALCodigo::FalhaLeitura;
    }
}

double TMcBALTrentin::InterpretarRespostaPeso(const QString& resposta) {
    QString texto;
    if (!resposta.isEmpty() && resposta.contains(QChar(STX))) {
        m_protocolo = QStringLiteral("Protocolo Condec");
        const int F = Pos(QChar(STX), resposta);
        int E = Pos(QChar(CR), resposta, F + 1);
        if (E == 0)
            E = static_cast<int>(resposta.size());
        // Characters 3 to 9 counted from the STX, seven in all; the STX itself is character 1.
        texto = Trecho(Trecho(resposta, F, E), 3, 9);
    } else {
        const int cr = Pos(QChar(CR), resposta);
        // Without an STX the weight is the six characters before the CR. A CR at 7 gives P = 1; a
        // CR at 6 or none at all gives P below 1, and the weight is taken as "0".
        const int P = cr - 6;
        if (P < 1) {
            texto = QStringLiteral("0");
        } else {
            const QString seis = Copiar(resposta, P, 6);
            // This must come before the digits are picked out, since the sign would be lost there.
            if (SinalNegativo(seis))
                return McBALCodigo::Negativo;
            for (QChar c : seis)
                if (c.isDigit())
                    texto += c;
            texto = Aparar(texto);
        }
    }
    if (texto.isEmpty())
        return 0;
    double v = 0;
    if (Converter(NormalizarSeparador(texto), m_decimais, v))
        return Pesar(v);
    // Padding to three characters makes at(0) valid even when trimming leaves nothing. The letters
    // can come just from the STX branch, as the other one keeps digits alone: "MOV" gives
    // CondicaoC.
    switch (PadLeft(Aparar(texto), 3).at(0).unicode()) {
    case u'M':
        return McBALCodigo::CondicaoC;
    case u'O':
        return McBALCodigo::Sobrecarga;
    default:
        return 0;
    }
}

// ---- Precision ----

TMcBALPrecision::TMcBALPrecision(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Precision");
}

double TMcBALPrecision::InterpretarRespostaPeso(const QString& resposta) {
    const int F = Pos(QChar(STX), resposta);
    int E = Pos(QChar(CR), resposta, F + 1);
    // One past the end, so that E - F still covers the last character when no CR came.
    if (E == 0)
        E = static_cast<int>(resposta.size()) + 1;
    const QString quadro = Copiar(resposta, F, E - F);
    const QChar status = Car(quadro, 1).toUpper();
    QString peso = Aparar(Copiar(quadro, F + 2, 6));
    if (QStringLiteral("HILMT").contains(Car(quadro, 1)) && !Car(quadro, 1).isNull())
        peso.prepend(u'-');
    if (peso.isEmpty())
        return 0;
    double v = 0;
    // The number is read before the status is looked at, so an unreadable weight gives 0 whatever
    // the status says.
    if (!Converter(peso, 1000, v))
        return 0;
    switch (status.unicode()) {
    case u'G':
    case u'F':
        return 0;
    case u'A':
    case 0x40:
        return McBALCodigo::Instavel;
    case u'H':
    case u'T':
    case u'M':
    case u'L':
    case u'I':
        return McBALCodigo::Negativo;
    default:
        return Pesar(v);
    }
}

// ---- Lenke LK2500 ----

TMcBALLenkeLK2500::TMcBALLenkeLK2500(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Lenke LK2500");
}

double TMcBALLenkeLK2500::InterpretarRespostaPeso(const QString& resposta) {
    const int F = Pos(QChar(STX), resposta);
    int E = Pos(QChar(CR), resposta, F + 1);
    if (E == 0)
        E = static_cast<int>(resposta.size()) + 1;
    const QString quadro = Copiar(resposta, F, E - F);
    QString peso = Aparar(Copiar(quadro, F, 8));
    if (quadro.contains(QStringLiteral("MN")))
        peso.prepend(u'-');
    if (peso.isEmpty())
        return 0;
    double v = 0;
    if (!Converter(peso, 1000, v))
        return 0;
    // Reached just with a readable weight. MP and MN replace the number with a code; other text in
    // these two places lets the weight through.
    const QString status = Trecho(quadro, 9, 10).toUpper();
    if (status == u"MP")
        return McBALCodigo::Instavel;
    if (status == u"MN")
        return McBALCodigo::Negativo;
    return Pesar(v);
}

// ---- Lider ----

TMcBALLider::TMcBALLider(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Lider");
}

void TMcBALLider::RegistrarResultado() {
    LogResultado(m_ultimaResposta, " , Resposta: ");
}

double TMcBALLider::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    // The frame is SOH, the weight, "E" (stable) or "I" (unstable), STX; the last one counts.
    QString w = resposta;
    // A stable frame wins over an unstable one even if the unstable one came later; "I" is
    // searched for when there is no stable frame at all.
    int P = RPosTexto(QStringLiteral("E") + QChar(STX), resposta);
    if (P == 0)
        P = RPosTexto(QStringLiteral("I") + QChar(STX), resposta);
    if (P > 0) {
        // Cuts the text after the STX that ends the chosen frame, then drops what comes before the
        // last SOH. With SOH "1,00I" STX SOH "2,50E" STX this leaves the second frame, and 2,50 is
        // the weight.
        w = Copiar(resposta, 1, P + 1);
        const int Q = RPosTexto(QString(QChar(SOH)), w);
        if (Q > 0)
            w = Copiar(w, Q, static_cast<int>(w.size()));
    }
    if (w.startsWith(QChar(SOH)))
        w.remove(0, 1);
    if (w.endsWith(QChar(STX)))
        w.chop(1);
    // Blanks used as padding become zeros, so "  2,50E" reads as "002,50E" and the number has no
    // gaps.
    w.replace(u' ', u'0');
    w = NormalizarSeparador(w);
    const QChar c = w.isEmpty() ? QChar(u' ') : w.back();
    if (c == u'E' || c == u'I')
        w.chop(1);
    // Returned before the number is read, so an unstable frame counts as unstable even with
    // unreadable digits.
    if (c == u'I')
        return McBALCodigo::Instavel;
    double v = 0;
    if (c == u'E' && LerDecimal(w, v))
        return Pesar(v);
    return 0;
}

// ---- Marel CG62XL ----

TMcBALMarelCG62XL::TMcBALMarelCG62XL(TMcBAL* dono) : TMcBALAguardaPeso(dono) {
    m_modeloStr = QStringLiteral("Marel");
}

double TMcBALMarelCG62XL::InterpretarRespostaPeso(const QString& resposta) {
    const int S = UltimaPos(QChar(STX), resposta);
    // A side effect on the stored answer: it is cut to start at the last STX.
    m_ultimaResposta = Copiar(resposta, S, static_cast<int>(resposta.size()));
    const QString texto = NormalizarSeparador(Aparar(Copiar(resposta, S + 14, 9)));
    if (resposta.isEmpty())
        return McBALCodigo::FalhaLeitura;
    double v = 0;
    // With a comma the text is a decimal; without one it is a whole number that is not scaled
    // down, so "250" gives 250 and "2,50" gives 2.5.
    if (texto.contains(u',')) {
        if (LerDecimal(texto, v))
            return Pesar(v);
    } else {
        qint64 n = 0;
        if (LerInteiro(texto, n))
            return Pesar(static_cast<double>(n));
    }
    return CodigoLetra(LetraStatus(texto), McBALCodigo::FalhaLeitura);
}
