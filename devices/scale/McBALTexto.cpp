/*
 * Reads scales whose answers are told apart mainly by words, status letters or fixed columns. The
 * usual path is a request, a read that stores m_ultimaResposta, and InterpretarRespostaPeso, which
 * cuts out the weight, normalises its separator and returns a weight through Pesar or a
 * McBALCodigo value. The Libratek and TRU-Test drivers replace the read step and store
 * m_ultimoPesoLido there themselves. Callers must treat 0 with care: several drivers return it for
 * an empty or unreadable answer as well as for an empty scale.
 */
#include "devices/scale/McBALTexto.h"

#include "devices/ports/McDevice.h"
#include "devices/scale/McBALTipos.h"
#include "devices/scale/McBALUtil.h"
#include "platform/core/Relogio.h"
#include "platform/core/Texto.h"

#include <algorithm>

using namespace mcbal;

namespace {
// "I" -1, "N" -2, anything else 0 (the Urano family has no overload letter).
double CodigoIN(const QString& texto) {
    const QChar c = LetraStatus(texto);
    if (c == u'I')
        return McBALCodigo::Instavel;
    if (c == u'N')
        return McBALCodigo::Negativo;
    return 0;
}
// Looks for a digit anywhere after the first minus sign, so blanks between them do not matter: "-
// 12" is true and "12-" is false.
bool SinalNegativo(const QString& texto) {
    const qsizetype menos = texto.indexOf(u'-');
    if (menos < 0)
        return false;
    for (qsizetype i = menos + 1; i < texto.size(); ++i)
        if (texto.at(i).isDigit())
            return true;
    return false;
}
// For drivers with no status letter to look for: unreadable text gives 0, the same as an empty
// scale.
double DecimalOuZero(const QString& texto) {
    double v = 0;
    return LerDecimal(texto, v) ? Pesar(v) : 0;
}
} // namespace

// ---- Urano ----

TMcBALUrano::TMcBALUrano(TMcBAL* dono) : TMcBALAguardaPeso(dono) {
    m_modeloStr = QStringLiteral("Urano");
}

// States are first turned into the one-letter texts "I" and "N", which skip the cutting below,
// fail as numbers and end in CodigoIN. Anything longer is the answer itself, with the weight
// between the mark at P and the unit.
double TMcBALUrano::InterpretarRespostaPeso(const QString& resposta) {
    int P = Pos(QChar(u':'), resposta);
    if (P == 0)
        P = Pos(QStringLiteral("N0"), resposta);
    const int peso = Pos(QStringLiteral("PESO"), resposta);
    QString w;
    // The character two places before "PESO" tells whether the weight is stable, a blank meaning
    // unstable. Without that word the first character of the answer is used.
    if (Car(resposta, peso > 0 ? peso - 2 : 1) == u' ')
        w = QStringLiteral("I");
    else if (Car(resposta, P + 1) == u'-')
        w = QStringLiteral("N");
    else
        w = resposta;
    if (w.size() > 1)
        w = Trecho(w, P + 2, Pos(QChar(u'g'), w) - 2);
    if (w.isEmpty())
        return 0;
    w = NormalizarSeparador(w);
    double v = 0;
    if (Converter(w, 1000, v))
        return Pesar(v);
    return CodigoIN(w);
}

TMcBALUranoUDC::TMcBALUranoUDC(TMcBAL* dono) : TMcBALUrano(dono) {
    m_modeloStr = QStringLiteral("UranoUDC");
}

// Just the request differs from the Urano driver; the answer is read in the same way.
void TMcBALUranoUDC::SolicitarPeso() {
    EnviarPedido(QString(QChar(EOT)));
}

// ---- Urano POP ----

TMcBALUranoPOP::TMcBALUranoPOP(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Urano");
}

// One request and one read, with 600 ms in between for the scale to send its text. An unstable
// weight is returned as it is, without asking again.
double TMcBALUranoPOP::LePeso(int ATimeOut) {
    SolicitarPeso();
    Relogio::atual().esperar(600);
    LerResposta(ATimeOut);
    return m_ultimoPesoLido;
}

double TMcBALUranoPOP::InterpretarRespostaPeso(const QString& resposta) {
    QString w;
    const int P = Pos(QStringLiteral("PESO L:"), resposta);
    const int K = Pos(QStringLiteral("kg"), resposta);
    if (P > 0) {
        // Sixteen characters hold the label and its weight. In "PESO L: 1,250kg" the colon is at 7
        // and the "g" at 15, which leaves characters 9 to 13: "1,250".
        w = Copiar(resposta, P, 16);
        const int dois = Pos(QChar(u':'), w);
        if (w.size() > 1)
            w = Trecho(w, dois + 2, Pos(QChar(u'g'), w) - 2);
    } else if (!resposta.contains(QStringLiteral("TARA:")) && K > 0) {
        // Without the label, six characters are taken and the one just before "kg" is left out: in
        // "01,250 kg" K is 8, so characters 1 to 6 give "01,250". An answer with "TARA:" is
        // refused here, so that a tare is not taken for the weight.
        w = Copiar(resposta, K - 7, 6);
    }
    if (w.isEmpty())
        return 0;
    w = NormalizarSeparador(w);
    double v = 0;
    if (Converter(w, 1000, v))
        return Pesar(v);
    return CodigoIN(w);
}

// ---- LucasTec ----

TMcBALLucasTec::TMcBALLucasTec(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("LucasTec");
}

void TMcBALLucasTec::LerResposta(int ATimeOut) {
    LerVariasVezes(ATimeOut, 4, 3, " , Resposta: ", true);
}

// The number stands before its tag, so this takes the last word in front of the first match: "x
// 2,500kg L" with the tag "kg L" gives "2,500". A number with no blank before it gives 0, as do a
// missing tag and an unreadable number. The value has not been through Pesar yet.
double TMcBALLucasTec::ExtrairPeso(const QString& tag, const QString& texto) {
    const qsizetype p = MinusculasAscii(texto).indexOf(MinusculasAscii(tag));
    if (p < 0)
        return 0;
    const QString antes = Aparar(texto.left(p));
    const qsizetype espaco = antes.lastIndexOf(u' ');
    if (antes.isEmpty() || espaco < 0)
        return 0;
    double v = 0;
    return Converter(NormalizarSeparador(antes.mid(espaco + 1)), 1000, v) ? v : 0;
}

double TMcBALLucasTec::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    const int F = Pos(QChar(STX), resposta);
    // F counts from 1 and mid from 0, so mid(F) starts right after the STX.
    const QString w = F > 0 ? resposta.mid(F) : resposta;
    // The gross tag with its final blank is the sign that the text is complete enough to use.
    // Unlike the search in ExtrairPeso, this one heeds upper and lower case.
    if (!w.contains(QStringLiteral("kg B ")))
        return 0;
    const double liquido = ExtrairPeso(QStringLiteral("kg L"), w);
    const double tara = ExtrairPeso(QStringLiteral("kg T"), w);
    const double bruto = ExtrairPeso(QStringLiteral("kg B"), w);
    // Compared before Pesar, on the plain values. A net weight that is zero or absent falls back
    // to the gross one: net 0 and gross 2,5 give 2.5.
    if (tara > bruto)
        return McBALCodigo::Negativo;
    return Pesar(liquido > 0 ? liquido : bruto);
}

// ---- Magna ----

TMcBALMagna::TMcBALMagna(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Magna");
}

void TMcBALMagna::SolicitarPeso() {
    EnviarPedido(QStringLiteral("P"));
}

double TMcBALMagna::InterpretarRespostaPeso(const QString& resposta) {
    QString w = Copiar(resposta, UltimaPos(QChar(TAB), resposta), UltimaPos(QChar(CR), resposta) - 1);
    const int A = Pos(QChar(u' '), w);
    int K = Pos(QChar(u'k'), w);
    if (K == 0)
        K = static_cast<int>(w.size());
    // Takes the text from the first blank up to, but not including, the "k" of the unit: "
    // 1,250kg" leaves " 1,250".
    w = Copiar(w, A, K - A);
    if (w.isEmpty())
        return 0;
    w = NormalizarSeparador(w);
    double v = 0;
    bool ok;
    // More than ten characters means the field holds more than the weight, so the first six are
    // read as thousandths. Shorter text goes to Converter whole.
    if (w.size() > 10) {
        ok = LerDecimal(Copiar(w, 1, 6), v);
        v /= 1000;
    } else {
        ok = Converter(w, 1000, v);
    }
    if (ok)
        return Pesar(v);
    // "N" is the one status letter with a code here; the others give 0.
    return LetraStatus(w) == u'N' ? McBALCodigo::Negativo : 0;
}

// ---- Saturno ----

TMcBALSaturno::TMcBALSaturno(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Saturno");
}

QString TMcBALSaturno::SanitizarRespostaPeso(const QString& texto) {
    QString w = Aparar(texto);
    // These bytes are the ASCII digits with the top bit set, so 0xB5 becomes "5". Without this
    // step they would not be read as digits.
    for (QChar& c : w)
        if (c.unicode() >= 0xB0 && c.unicode() <= 0xB9)
            c = QChar(u'0' + (c.unicode() - 0xB0));
    w.remove(QChar(CR));
    w.remove(QChar(LF));
    // The line ends may also arrive spelled out as text, so both forms are removed.
    w.remove(QStringLiteral("[CR]"));
    w.remove(QStringLiteral("[LF]"));
    return w;
}

double TMcBALSaturno::InterpretarRespostaPeso(const QString& resposta) {
    QString w = SanitizarRespostaPeso(resposta);
    // Trimmed again because removing the line ends can leave nothing but blanks.
    if (Aparar(w).isEmpty())
        return 0;
    w = MaiusculasAscii(w);
    // The weight stands before the status letter, so "001,25E" leaves "001,25". "E" is looked for
    // first, and "O" just when there is no "E"; with neither, nine characters are kept. The
    // upper-casing above lets small letters match too.
    if (w.contains(u'E'))
        w = w.left(w.indexOf(u'E'));
    else if (w.contains(u'O'))
        w = w.left(w.indexOf(u'O'));
    else
        w = w.left(9);
    if (w.isEmpty())
        return 0;
    double v = 0;
    if (LerDecimal(w, v))
        return Pesar(v);
    return CodigoLetra(LetraStatus(w), 0);
}

// ---- AFTS ----

TMcBALAFTS::TMcBALAFTS(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("AFTS");
}

double TMcBALAFTS::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    // The scale sends the weight digits last first.
    QString w = Aparar(Trecho(resposta, 2, 8));
    // Characters 2 to 8 sent as "052,100" become "001,250". The separator turns round with the
    // digits, so this has to come before the number is read.
    std::reverse(w.begin(), w.end());
    w = NormalizarSeparador(w);
    double v = 0;
    if (LerDecimal(w, v))
        return Pesar(v);
    return CodigoLetra(LetraStatus(w), 0);
}

// ---- Libratek ----

TMcBALLibratek::TMcBALLibratek(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Libratek");
}

// Sends no request and keeps reading until a weight above zero arrives or the time is up. Zero,
// unstable and negative results are all read again, so an empty scale takes the full ATimeOut. At
// the deadline the last result is returned; a time-out of zero returns 0 without a read.
double TMcBALLibratek::LePeso(int ATimeOut) {
    Relogio& relogio = Relogio::atual();
    double resultado = 0;
    m_ultimoPesoLido = 0;
    m_ultimaResposta.clear();
    const QDateTime limite = relogio.agora().addMSecs(ATimeOut);
    while (resultado <= 0 && relogio.agora() < limite) {
        // A read of 0 ms would fall back to the port's own time-out and overrun the deadline.
        LerResposta(static_cast<int>(std::max<qint64>(1, relogio.agora().msecsTo(limite))));
        resultado = m_ultimoPesoLido;
    }
    return resultado;
}

// Does the reading and the interpreting in one place, driven by the first two characters: ST for a
// stable weight, OL for overload, US for unstable. Any other start leaves the weight at 0. The
// result is logged at the end on failure too, with w empty if the read itself threw.
void TMcBALLibratek::LerResposta(int ATimeOut) {
    m_ultimoPesoLido = 0;
    m_ultimaResposta.clear();
    QString w;
    try {
        m_ultimaResposta = Ler(ATimeOut);
        LogRX(m_ultimaResposta, "- ");
        w = NormalizarSeparador(Aparar(Copiar(m_ultimaResposta, PosIni(), PosFim())));
        const QString status = m_ultimaResposta.left(2);
        if (status == u"ST") {
            double v = 0;
            // The throw leads to the catch below, which turns it into FalhaLeitura; for that,
            // Exception must derive from std::exception. The number is read before the sign, so
            // unreadable digits count as a failure even after a minus.
            if (!LerDecimal(w, v))
                throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(w));
            m_ultimoPesoLido = Car(m_ultimaResposta, 7) == u'-' ? McBALCodigo::Negativo : Pesar(v);
        } else if (status == u"OL") {
            m_ultimoPesoLido =
                Car(m_ultimaResposta, 7) == u'-' ? McBALCodigo::Negativo : McBALCodigo::Sobrecarga;
        } else if (status == u"US") {
            m_ultimoPesoLido = McBALCodigo::Instavel;
        }
    } catch (const std::exception&) {
        m_ultimoPesoLido = McBALCodigo::FalhaLeitura;
    }
    LogResultado(w, " , Resposta: ");
}

// ---- Libratek WT3000IR ----

TMcBALLibratekWT3000IR::TMcBALLibratekWT3000IR(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Libratek WT3000IR");
}

double TMcBALLibratekWT3000IR::InterpretarRespostaPeso(const QString& resposta) {
    const QString w = Aparar(NormalizarSeparador(Aparar(Copiar(resposta, 1, 19))));
    const QString status = resposta.left(2);
    // Starts as a failure, so an unknown status or unreadable digits need no branch of their own.
    double v = McBALCodigo::FalhaLeitura;
    if (status == u"ST") {
        double lido = 0;
        // In "ST,GS,+0012,345kg" the sign is character 7 and characters 8 to 15 are "0012,345".
        if (LerDecimal(Trecho(w, 8, 15), lido))
            // The sign stands in the 7th character; the digits after it carry none.
            v = Car(resposta, 7) == u'-' ? McBALCodigo::Negativo : Pesar(lido);
    } else if (status == u"OL") {
        v = Car(resposta, 7) == u'-' ? McBALCodigo::Negativo : McBALCodigo::Sobrecarga;
    } else if (status == u"US") {
        v = McBALCodigo::Instavel;
    }
    m_ultimoPesoLido = v;
    return v;
}

// ---- Micheletti ----

TMcBALMicheletti::TMcBALMicheletti(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Micheletti");
}

double TMcBALMicheletti::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    // Characters 4 to 10 hold the weight.
    return DecimalOuZero(NormalizarSeparador(Aparar(Trecho(resposta, 4, 10))));
}

// ---- Alfa ----

TMcBALAlfa::TMcBALAlfa(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Alfa");
}

double TMcBALAlfa::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    QString w = Trecho(resposta, 5, 10);
    if (w.isEmpty())
        return 0;
    w = NormalizarSeparador(w);
    double v = 0;
    bool ok;
    // With a comma the text is already a decimal. Without one the digits are hundredths: "001250"
    // gives 1250 / 100 = 12.5.
    if (w.contains(u',')) {
        ok = LerDecimal(w, v);
    } else {
        // Tested before the digits are picked out, as the filter would drop the sign.
        if (SinalNegativo(w))
            return McBALCodigo::Negativo;
        QString digitos;
        for (QChar c : w)
            if (c.isDigit())
                digitos += c;
        qint64 n = 0;
        ok = LerInteiro(digitos, n);
        v = static_cast<double>(n) / 100;
    }
    if (ok)
        return Pesar(v);
    // The letter is looked for in the whole answer, not just in the weight field.
    return CodigoLetra(LetraStatus(resposta), 0);
}

// ---- Weightech WT1000 and WT3000 ABS ----

TMcBALWeightechWT1000::TMcBALWeightechWT1000(TMcBAL* dono) : TMcBALWeightechWT1000(dono, 25, 19, 25) {
    m_modeloStr = QStringLiteral("Weightech WT1000");
}

// Shared with the WT3000_ABS, which differs in its frame length and columns alone. It does not set
// m_modeloStr, so each public constructor has to.
TMcBALWeightechWT1000::TMcBALWeightechWT1000(TMcBAL* dono, int tamanho, int inicioPeso, int fimPeso)
    : TMcBALAguardaPeso(dono), m_tamanho(tamanho), m_inicioPeso(inicioPeso), m_fimPeso(fimPeso) {}

double TMcBALWeightechWT1000::InterpretarRespostaPeso(const QString& resposta) {
    QString w = resposta;
    const int lf = Pos(QChar(LF), resposta);
    // Starting after the first line feed skips what may be the tail of an earlier frame.
    if (lf > 0)
        w = Copiar(resposta, lf + 1, m_tamanho);
    // The fixed columns hold just for a full frame, so a shorter one gives 0. As the lengths in
    // use are 25 and 16, this also makes at(0) valid.
    if (w.size() != m_tamanho)
        return 0;
    if (w.at(0) == u'1')
        return McBALCodigo::Instavel;
    return DecimalOuZero(NormalizarSeparador(Trecho(w, m_inicioPeso, m_fimPeso)));
}

// A 16-character frame with the weight in 8 to 14, seven characters as in the WT1000.
TMcBALWeightechWT3000_ABS::TMcBALWeightechWT3000_ABS(TMcBAL* dono) : TMcBALWeightechWT1000(dono, 16, 8, 14) {
    m_modeloStr = QStringLiteral("Weightech WT3000_ABS");
}

// ---- Weightech WT3000IR ABS ----

QString TFormatoFm1Fm2Fm9Util::TratarResposta(const QString& resposta) {
    QString t = Aparar(resposta);
    // An answer shorter than a frame is returned trimmed as it is; RespostaValida then rejects it
    // for its length.
    if (resposta.size() < 19)
        return t;
    if (t.contains(QChar(LF))) {
        // The last line; a part in double quotes stays whole.
        QStringList partes;
        QString atual;
        bool aspas = false;
        for (QChar c : t) {
            // The quote mark itself is not copied to the part, so quoted text comes out without
            // its quotes.
            if (c == u'"')
                aspas = !aspas;
            else if (c == QChar(LF) && !aspas) {
                partes << atual;
                atual.clear();
            } else
                atual += c;
        }
        partes << atual;
        t = partes.last();
    }
    return t.left(19);
}

// Gives 1 for stable, 2 for unstable, 3 for overload, 4 for overload with a minus sign, and 0 for
// an unknown status.
int TFormatoFm1Fm2Fm9Util::ObterStatus(const QString& quadro) {
    const QString s = quadro.left(2).toUpper();
    if (s == u"ST")
        return 1;
    if (s == u"US")
        return 2;
    if (s == u"OL")
        return ObterSinal(quadro) == 2 ? 4 : 3;
    return 0;
}

// Gives 0 for an unknown type, which is enough for RespostaValida to refuse the frame; Interpretar
// makes no other use of the type.
int TFormatoFm1Fm2Fm9Util::ObterTipo(const QString& quadro) {
    const QString s = Trecho(quadro, 4, 5).toUpper();
    if (s == u"GS")
        return 1;
    if (s == u"NT")
        return 2;
    if (s == u"TR")
        return 3;
    return 0;
}

int TFormatoFm1Fm2Fm9Util::ObterSinal(const QString& quadro) {
    const QChar c = Car(quadro, 7);
    return c == u'+' ? 1 : c == u'-' ? 2 : 0;
}

// All three codes use 0 for unknown, so a frame passes just when its length is 19 and status, type
// and sign are all recognised.
bool TFormatoFm1Fm2Fm9Util::RespostaValida(const QString& quadro) {
    return quadro.size() == 19 && ObterStatus(quadro) != 0 && ObterTipo(quadro) != 0 &&
           ObterSinal(quadro) != 0;
}

// Returns whether the frame was valid, not whether it held a weight: true can come with a status
// code in peso. On false, peso is FalhaLeitura.
bool TFormatoFm1Fm2Fm9Util::Interpretar(const QString& resposta, double& peso) {
    peso = McBALCodigo::FalhaLeitura;
    const QString t = TratarResposta(resposta);
    if (!RespostaValida(t))
        return false;
    switch (ObterStatus(t)) {
    case 1:
        // A stable weight with the minus sign is a negative weight, not the digits after it.
        peso = ObterSinal(t) == 2 ? McBALCodigo::Negativo
                                  : DecimalOuZero(Aparar(NormalizarSeparador(Aparar(Trecho(t, 8, 15)))));
        break;
    case 2:
        peso = McBALCodigo::Instavel;
        break;
    case 3:
        peso = McBALCodigo::Sobrecarga;
        break;
    // Status 0 was refused by RespostaValida, so what remains is 4, an overload below zero,
    // reported as a negative weight.
    default:
        peso = McBALCodigo::Negativo;
        break;
    }
    return true;
}

TMcBALWeightechWT3000IR_ABS::TMcBALWeightechWT3000IR_ABS(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Weightech WT3000IR_ABS");
}

double TMcBALWeightechWT3000IR_ABS::InterpretarRespostaPeso(const QString& resposta) {
    double peso = 0;
    // An invalid frame returns FalhaLeitura but does not touch m_ultimoPesoLido here.
    if (TFormatoFm1Fm2Fm9Util::Interpretar(resposta, peso))
        m_ultimoPesoLido = peso;
    return peso;
}

// ---- Weightech WT27R ETH ----

TMcbalWeightechWT27R_ETH::TMcbalWeightechWT27R_ETH(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("WeightechWT27R_ETH");
}

double TMcbalWeightechWT27R_ETH::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    QString t = Aparar(resposta);
    if (LetraStatus(t) == u'I')
        return McBALCodigo::Instavel;
    // Pads short text on the left so that character 9 exists; longer text is unchanged.
    t = t.rightJustified(9, u' ');
    if (Car(t, 9) == u'-')
        return McBALCodigo::Negativo;
    const QString w = Aparar(Trecho(t, 10, 15));
    // The weight must fill its six characters, as the value is judged by its fixed width.
    if (w.size() != 6)
        return 0;
    // Six nines are the overload mark, so they must be caught before they are read as a weight.
    if (w.toUpper() == u"999999")
        return McBALCodigo::Sobrecarga;
    double divisor = 1;
    // Without a comma, and with a unit other than kg in characters 4 and 5, the number is in
    // thousandths: "012500" gives 12.5. With kg or a comma it is used as written.
    if (!w.contains(u',') && MinusculasAscii(Aparar(Trecho(t, 4, 5))) != u"kg")
        divisor = 1000;
    double v = 0;
    return LerDecimal(NormalizarSeparador(w), v) ? Pesar(v / divisor) : 0;
}

// ---- Capital ----

TMcBALCapital::TMcBALCapital(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Capital");
}

double TMcBALCapital::InterpretarRespostaPeso(const QString& resposta) {
    // Searching back for the last "E" picks the newest weight when several have arrived. With
    // "E1,250x" and a CR at 8, characters 2 to 6 are taken: "1,250".
    const int E = UltimaPos(QChar(u'E'), resposta);
    const int C = Pos(QChar(CR), resposta, E + 1);
    // The character just before the CR is not part of the weight.
    const QString w = C == 0 ? Aparar(resposta.mid(E)) : Aparar(Trecho(resposta, E + 1, C - 2));
    if (w.isEmpty())
        return 0;
    return DecimalOuZero(NormalizarSeparador(w));
}

// ---- Marte ----

TMcBALMarte::TMcBALMarte(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Marte");
}

// D05 is sent in addition to the base class's request, not in place of it.
void TMcBALMarte::SolicitarPeso() {
    TMcBALClass::SolicitarPeso();
    m_device->Limpar();
    m_device->EnviaString(QByteArrayLiteral("D05"));
}

// ---- Weigh TRU-Test ----

TMcBALWeighTRUTest::TMcBALWeighTRUTest(TMcBAL* dono) : TMcBALAguardaPeso(dono) {
    m_modeloStr = QStringLiteral("Weigh TRU-Test");
}

void TMcBALWeighTRUTest::SolicitarPeso() {
    m_device->Limpar();
    m_device->EnviaString(QByteArrayLiteral("{RW}"));
}

// The time-out passed in is not used: this reads what is already waiting, with 200 ms of its own.
// Brackets are removed first, so "[U1,2]" is seen to start with "U" and counts as unstable. An
// answer with nothing left in it is a failed read.
void TMcBALWeighTRUTest::LerResposta(int) {
    m_ultimoPesoLido = 0;
    m_ultimaResposta.clear();
    QString w;
    try {
        // The mask keeps the count between 0 and 255, so 300 waiting bytes are counted as 44.
        const int n = m_device->BytesParaLer() & 0xFF;
        m_ultimaResposta = Ler(200, n);
        w = m_ultimaResposta;
        w.remove(u'[');
        w.remove(u']');
        LogRX(m_ultimaResposta);
        if (w.isEmpty())
            m_ultimoPesoLido = McBALCodigo::FalhaLeitura;
        else if (w.startsWith(u'U'))
            m_ultimoPesoLido = McBALCodigo::Instavel;
        else
            m_ultimoPesoLido = InterpretarRespostaPeso(w);
    } catch (const std::exception&) {
        LogResultado(w, " , Resposta: ");
        m_ultimoPesoLido = McBALCodigo::FalhaLeitura;
    }
}

double TMcBALWeighTRUTest::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    QString w = resposta;
    // LerResposta has already removed the brackets; doing it again lets this method take a raw
    // answer too.
    w.remove(u'[');
    w.remove(u']');
    // Read with a local comma; the program's own number format is never changed.
    return DecimalOuZero(NormalizarSeparador(w));
}
