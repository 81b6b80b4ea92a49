/*
 * Turns typed values into the element text of fiscal XML fields, and element text back into
 * values, the form of the field choosing the path. For writing, FormatarCampo yields the text
 * together with flags that AlertaTamanhoCampo then reads, so emptiness is decided from the value's
 * form and not from the finished text; the text filter and the alert line are separate steps for
 * the caller. For reading, LerCampo hands the text to one of the Ler functions, whose numbers come
 * out as 0 when none can be made. Dates go by fixed positions or through a tolerant parser, as the
 * rules ask. No state is carried from one call to the next.
 */
#include "dfe/xml/McXmlCampos.h"

#include "platform/dfeutil/McStrUtil.h"

#include <QDate>
#include <QTime>
#include <limits>

namespace {

// Integer power in 128 bits, because the scaled decimals it divides are 128-bit too; an n of 0 or
// less gives 1, so a field with no decimal places is scaled by nothing.
__int128 potencia10(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Writes v with exactly n digits (n <= 4) at p and returns the position after them.
char* digitos(char* p, int v, int n) {
    // Filled from the right: a short number gets leading zeros (7 with n = 2 gives "07") and
    // digits beyond n are lost on the left (2024 with n = 2 gives "24").
    for (int i = n - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return p + n;
}

// The two time-only forms answer false: their emptiness is judged by hour, minute and second, not
// by the day.
bool ehData(TFormaCampo f) {
    switch (f) {
    case TFormaCampo::Data:
    case TFormaCampo::DataHora:
    case TFormaCampo::DataCompacta:
    case TFormaCampo::DataDMA:
    case TFormaCampo::DataMDA:
    case TFormaCampo::DataHoraCompacta:
    case TFormaCampo::DataCompactaDMA:
        return true;
    default:
        return false;
    }
}

// Works on the value as an integer scaled by 10^casas, so the whole-number test is exact. Both
// conversions have to succeed; otherwise the fixed fallback text stands, whatever casas says.
void formatarDecimal(TCampoFormatado& r, const TMcVariant& valor, int casas, int minimo, int ocorrencia,
                     QChar separador, bool suprimirDecimais) {
    __int128 escalado = 0;
    double numero = 0;
    if (valor.tryToEscalado(casas, escalado) && valor.tryToDouble(numero)) {
        // The value is scaled again to 10 places to see what the rounding dropped: 1.005 with 2
        // places gives 10050000000, whose remainder by 10^8 is 50000000, so the flag is set. With
        // 10 places or more the test is skipped and the flag stays false.
        __int128 fino = 0;
        if (casas < 10 && valor.tryToEscalado(10, fino))
            r.casasExcedidas = fino % potencia10(10 - casas) != 0;
        // With 2 places, 5.00 is held as 500; 500 % 100 is 0, so suppression writes 5, while 5.10
        // (510) keeps its two places.
        const __int128 pot = potencia10(casas);
        if (suprimirDecimais && escalado % pot == 0)
            r.texto = FormatarEscalado(escalado / pot, 0, separador);
        else
            r.texto = FormatarEscalado(escalado, casas, separador);
    } else {
        // Drops whatever a partly successful conversion left, so a value that is no number counts
        // as zero and, in an optional field, as empty.
        numero = 0;
        r.texto = QStringLiteral("0") + separador + QStringLiteral("00");
    }
    // Judged on the number before rounding: 0.001 with 2 places is written as zero, yet does not
    // count as empty.
    r.vazio = numero == 0 && ocorrencia == 0;
    r.texto = PadLeft(r.texto, minimo);
}

} // namespace

QString FormatarDataHoraCampo(TDateTime valor, TFormaCampo forma) {
    QDate d;
    QTime t;
    DecodificarDataHora(valor, d, t);
    // The longest form, DataHora, takes 19 characters. The length comes from p, so no terminator
    // is written; a longer form would need a larger buffer.
    char buf[20];
    char* p = buf;
    auto ano = [&] { p = digitos(p, d.year(), 4); };
    auto mes = [&] { p = digitos(p, d.month(), 2); };
    auto dia = [&] { p = digitos(p, d.day(), 2); };
    auto hora = [&](bool sep) {
        p = digitos(p, t.hour(), 2);
        if (sep)
            *p++ = ':';
        p = digitos(p, t.minute(), 2);
        if (sep)
            *p++ = ':';
        p = digitos(p, t.second(), 2);
    };
    // The comma operators run left to right and each part moves p on, so the order written in a
    // case is the order of the text.
    switch (forma) {
    case TFormaCampo::Data:
    case TFormaCampo::DataHora:
        ano(), *p++ = '-', mes(), *p++ = '-', dia();
        if (forma == TFormaCampo::DataHora)
            *p++ = 'T', hora(true);
        break;
    case TFormaCampo::DataCompacta:
    case TFormaCampo::DataHoraCompacta:
        ano(), mes(), dia();
        if (forma == TFormaCampo::DataHoraCompacta)
            hora(false);
        break;
    case TFormaCampo::DataDMA:
        dia(), *p++ = '/', mes(), *p++ = '/', ano();
        break;
    case TFormaCampo::DataMDA:
        mes(), *p++ = '/', dia(), *p++ = '/', ano();
        break;
    case TFormaCampo::DataCompactaDMA:
        dia(), mes(), ano();
        break;
    case TFormaCampo::Hora:
    case TFormaCampo::HoraCompacta:
        hora(forma == TFormaCampo::Hora);
        break;
    default:
        break;
    }
    return QString::fromLatin1(buf, p - buf);
}

TCampoFormatado FormatarCampo(TCampoXml campo, const TMcVariant& valor, int minimo, int ocorrencia,
                              QChar separadorDecimal, bool suprimirDecimais) {
    TCampoFormatado r;
    switch (campo.forma) {
    case TFormaCampo::SemTexto:
        break;
    case TFormaCampo::Omitida:
        r.vazio = true;
        break;
    case TFormaCampo::Texto:
    case TFormaCampo::Digitos:
        r.texto = TrimMc(valor.toString());
        r.vazio = r.texto.isEmpty();
        r.digitosInvalidos = campo.forma == TFormaCampo::Digitos && !SoDigitos(r.texto);
        break;
    case TFormaCampo::TextoOriginal:
        r.texto = valor.toString();
        r.vazio = r.texto.isEmpty();
        break;
    case TFormaCampo::TextoNumerico:
        r.texto = TrimMc(valor.toString());
        // Taken before the padding, which would otherwise turn an empty text into a run of zeros
        // that looks filled in.
        r.vazio = r.texto.isEmpty();
        r.texto = PadLeft(r.texto, minimo);
        break;
    case TFormaCampo::Inteiro:
    case TFormaCampo::Inteiro64: {
        int64_t v = 0;
        // A value that is no integer, or one outside 32 bits for Inteiro, is written as 0 rather
        // than cut to its low bits; in an optional field it then counts as empty.
        if (!valor.tryToInt64(v) ||
            (campo.forma == TFormaCampo::Inteiro &&
             (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())))
            v = 0;
        r.texto = PadLeft(QString::number(v), minimo);
        r.vazio = v == 0 && ocorrencia == 0;
        break;
    }
    case TFormaCampo::Decimal:
        formatarDecimal(r, valor, campo.casas, minimo, ocorrencia, separadorDecimal, suprimirDecimais);
        break;
    case TFormaCampo::Hora:
    case TFormaCampo::HoraCompacta: {
        const TDateTime v = valor.toDateTime();
        r.texto = FormatarDataHoraCampo(v, campo.forma);
        QDate d;
        QTime t;
        DecodificarDataHora(v, d, t);
        // Midnight counts as empty whatever ocorrencia says, although its text is still written.
        // The date part of the value plays no role.
        r.vazio = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
        break;
    }
    case TFormaCampo::Logico:
        r.texto = valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    default: // the date forms
        if (ehData(campo.forma)) {
            const TDateTime v = valor.toDateTime();
            r.texto = FormatarDataHoraCampo(v, campo.forma);
            QDate d;
            QTime t;
            DecodificarDataHora(v, d, t);
            // Day zero of TDateTime stands for "no date". Only the day is compared, so a DataHora
            // value of 0.5 (noon of that day) is empty as well.
            r.vazio = d == QDate(1899, 12, 30);
        }
        break;
    }
    return r;
}

namespace {
// Nothing for the filter to change: printable ASCII (or any text when accents stay), no double space
// when those go, no line break, no blank at either end. Most field texts are like this.
bool textoJaLimpo(const QString& texto, bool retirarEspacos, bool retirarAcentos) {
    const qsizetype n = texto.size();
    if (n == 0)
        return true;
    const char16_t* p = reinterpret_cast<const char16_t*>(texto.utf16());
    // Control characters count as blanks at the ends, like the space, so such a text goes through
    // the full filter and its trims.
    if (p[0] <= 0x20 || p[n - 1] <= 0x20)
        return false;
    // Looking at p[i + 1] stays inside the text: the last character was just shown not to be a
    // space, so the look-ahead test cannot reach the end.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c == u'\n' || c == u'\r' || (retirarAcentos && (c < 32 || c > 126)) ||
            (retirarEspacos && c == u' ' && p[i + 1] == u' '))
            return false;
    }
    return true;
}
} // namespace

QString FiltrarTextoCampo(const QString& texto, bool retirarEspacos, bool retirarAcentos, bool trocarQuebras,
                          const QString& quebra, bool sempreTrocarQuebras) {
    if (textoJaLimpo(texto, retirarEspacos, retirarAcentos))
        return texto;
    QString s = retirarAcentos ? TiraAcentos(texto) : texto;
    // Keeps a space only when the character before it in the result is no space, so a run of any
    // length shrinks to one: "a   b" becomes "a b". This comes after the accent removal, so spaces
    // that step may leave are collapsed too.
    if (retirarEspacos && s.contains(QStringLiteral("  "))) {
        QString c;
        c.reserve(s.size());
        for (QChar ch : s)
            if (ch != u' ' || c.isEmpty() || c.back() != u' ')
                c.append(ch);
        s = c;
    }
    // A text of nothing but blanks skips the replacement, since the break text put in place of its
    // line breaks would survive the final trim and make an empty field look filled.
    if (trocarQuebras && (sempreTrocarQuebras || !TrimMc(s).isEmpty()))
        s = ChangeLineBreak(s, quebra);
    return TrimMc(s);
}

QString AlertaTamanhoCampo(const TCampoFormatado& campo, int minimo, int maximo, int ocorrencia,
                           const TMcVariant& valor, int menorTamanhoCurto, bool curtoSoComValor) {
    static const QString nenhum = QStringLiteral("Nenhum valor informado");
    const qsizetype n = campo.texto.size();
    QString alerta;
    // With a minimum of 0, a required empty field passes without this alert. The later test for
    // excess length may still replace it, because vazio can go with a long padded text.
    if (ocorrencia == 1 && campo.vazio && minimo > 0)
        alerta = nenhum;
    else if (n < minimo && n >= menorTamanhoCurto && !(curtoSoComValor && campo.vazio))
        alerta = QStringLiteral("Tamanho menor que o mínimo permitido");
    if (n > maximo)
        alerta = QStringLiteral("Tamanho maior que o máximo permitido");
    // The bracket shows the value as it was given, not the padded or trimmed text: "A" in a field
    // of 2 to 60 characters, with menorTamanhoCurto 1, ends in " [A]".
    if (!alerta.isEmpty() && alerta != nenhum && !campo.vazio)
        alerta += QStringLiteral(" [") + valor.toString() + u']';
    return alerta;
}

QString FormatarAlertaCampo(const QString& formato, const QString& tagNivel, const QString& tag,
                            const QString& id, const QString& mensagem, const QString& descricao) {
    // The markers are replaced one after another over the growing text, so a marker that arrives
    // inside an earlier value, such as %MSG% within the id, is expanded by a later step.
    QString s = formato;
    s.replace(QStringLiteral("%TAGNIVEL%"), tagNivel);
    s.replace(QStringLiteral("%TAG%"), tag);
    s.replace(QStringLiteral("%ID%"), id);
    s.replace(QStringLiteral("%MSG%"), mensagem);
    s.replace(QStringLiteral("%DESCRICAO%"), TrimMc(descricao));
    return s;
}

// ---- reading ----

int64_t LerInteiroCampo(const QString& texto, bool bits64) {
    // Signs and separators go as well: "12.50" reads as 1250 and "-5" as 5.
    const QString d = OnlyNumber(texto);
    if (d.isEmpty())
        return 0;
    bool ok = false;
    // Read unsigned and then compared with the signed maximum, so excess gives 0 instead of
    // wrapping: "3000000000" is 0 in 32 bits and itself in 64.
    const qulonglong v = d.toULongLong(&ok);
    const auto maximo = bits64 ? static_cast<qulonglong>(std::numeric_limits<int64_t>::max())
                               : static_cast<qulonglong>(std::numeric_limits<int32_t>::max());
    return ok && v <= maximo ? static_cast<int64_t>(v) : 0;
}

double LerDecimalCampo(const QString& texto) {
    QString s = texto;
    // The last separator is the decimal one, the earlier ones are grouping: "1.234,56" becomes
    // "1234.56". A lone separator therefore counts as decimal, and "1.234" is a little over one,
    // not a thousand.
    const qsizetype ultimo = std::max(s.lastIndexOf(u'.'), s.lastIndexOf(u','));
    if (ultimo >= 0) {
        QString antes = s.left(ultimo);
        antes.remove(u'.');
        antes.remove(u',');
        s = antes + u'.' + s.mid(ultimo + 1);
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0.0;
}

Currency LerMoedaCampo(const QString& texto) {
    if (texto.isEmpty())
        return {};
    QString normal = texto;
    // A comma becomes the decimal point only when no point stands. With both present the text goes
    // on unchanged, and if the exact conversion refuses it LerDecimalCampo sorts out the
    // separators below.
    if (!normal.contains(u'.'))
        normal.replace(u',', u'.');
    // Currency holds ten-thousandths in 64 bits, hence 4 places: "10,50" gives 105000. The range
    // is tested on the 128-bit value before the cast, which would otherwise cut it.
    __int128 v = 0;
    if (TMcVariant(normal).tryToEscalado(4, v) && v <= std::numeric_limits<int64_t>::max() &&
        v >= std::numeric_limits<int64_t>::min())
        return Currency::fromRaw(static_cast<int64_t>(v));
    return Currency::fromDouble(static_cast<long double>(LerDecimalCampo(texto)));
}

double LerDecimalImplicitoCampo(const QString& texto, int casas) {
    bool ok = false;
    // OnlyNumber drops the sign, so it is taken from the first character of the original text:
    // "-1050" with 2 places gives -10.5. A text without digits, or with too many for 64 bits,
    // fails here and reads as 0.
    const qlonglong n = OnlyNumber(texto).toLongLong(&ok);
    if (!ok)
        return 0.0;
    return (texto.startsWith(u'-') ? -1.0 : 1.0) * static_cast<double>(n) /
           static_cast<double>(potencia10(casas));
}

namespace {

// Positions of year, month, day, hour, minute and second in a fixed form (-1: not there).
struct Posicoes {
    int a, m, d, h, mi, s;
};

Posicoes posicoesDe(TFormaCampo forma, const QString& t) {
    switch (forma) {
    case TFormaCampo::Data:
        return {0, 5, 8, -1, -1, -1};
    case TFormaCampo::DataHora:
        // A slash at index 2 marks the day-first writing, since in YYYY-MM-DD that place holds a
        // digit of the year.
        if (t.mid(2, 1) == u"/") {
            // DD/MM/YYYY, then 'T' or a blank before the time, or the time right away.
            const int ph = (t.mid(10, 1) == u"T" || t.mid(10, 1) == u" ") ? 11 : 10;
            return {6, 3, 0, ph, ph + 3, ph + 6};
        }
        return {0, 5, 8, 11, 14, 17};
    case TFormaCampo::DataCompacta:
        return {0, 4, 6, -1, -1, -1};
    case TFormaCampo::DataDMA:
        return {6, 3, 0, -1, -1, -1};
    case TFormaCampo::DataMDA:
        return {6, 0, 3, -1, -1, -1};
    case TFormaCampo::DataHoraCompacta:
        return {0, 4, 6, 8, 10, 12};
    case TFormaCampo::DataCompactaDMA:
        return {4, 2, 0, -1, -1, -1};
    case TFormaCampo::Hora:
        return {-1, -1, -1, 0, 3, 6};
    case TFormaCampo::HoraCompacta:
        return {-1, -1, -1, 0, 2, 4};
    default:
        return {-1, -1, -1, -1, -1, -1};
    }
}

} // namespace

TLeituraData LerDataHoraFixa(const QString& texto, TFormaCampo forma, bool segundosOpcionais) {
    TLeituraData r;
    if (texto.isEmpty())
        return r;
    const Posicoes p = posicoesDe(forma, texto);
    // Reads one part and tells whether to go on. A part the form lacks counts as 0; a text that
    // ends too early gives an empty piece, which is no number and so fails unless the part is
    // optional.
    auto parte = [&](int pos, int n, bool opcional, int& v) {
        if (pos < 0) {
            v = 0;
            return true;
        }
        bool ok = false;
        v = texto.mid(pos, n).toInt(&ok);
        if (ok || opcional) {
            v = ok ? v : 0;
            return true;
        }
        r.resultado = ResultadoData::Invalida;
        r.erro = QStringLiteral("'%1' não é um valor inteiro válido").arg(texto.mid(pos, n));
        return false;
    };
    int a, m, d, h, mi, s;
    if (!parte(p.a, 4, false, a) || !parte(p.m, 2, false, m) || !parte(p.d, 2, false, d) ||
        !parte(p.h, 2, false, h) || !parte(p.mi, 2, false, mi) || !parte(p.s, 2, segundosOpcionais, s))
        return r;
    // For forms without a time all three parts are 0, a valid midnight, so this test lets them
    // through.
    const QTime hora(h, mi, s);
    if (!hora.isValid()) {
        r.resultado = ResultadoData::Invalida;
        r.erro = QStringLiteral("'%1' não é uma hora válida").arg(texto);
        return r;
    }
    // Time-only forms leave here, before the date test, because their year, month and day are 0
    // and would make no date. The value is the fraction of a day: 12:00:00 is 43200000 ms, or 0.5.
    if (p.a < 0) {
        r.resultado = ResultadoData::Ok;
        r.valor = hora.msecsSinceStartOfDay() / 86400000.0;
        return r;
    }
    const QDate data(a, m, d);
    if (!data.isValid()) {
        r.resultado = ResultadoData::Invalida;
        r.erro = QStringLiteral("'%1' não é uma data válida").arg(texto);
        return r;
    }
    r.resultado = ResultadoData::Ok;
    r.valor = CodificarDataHora(data, hora);
    return r;
}

TLeituraData LerDataCampo(const QString& texto, TFormaCampo forma) {
    // Day-first digits without separators are read by their positions; the remaining forms go to
    // the parser with their order of parts.
    if (forma == TFormaCampo::DataCompactaDMA)
        return LerDataHoraFixa(texto, forma);
    const OrdemData ordem = forma == TFormaCampo::DataDMA   ? OrdemData::DMA
                            : forma == TFormaCampo::DataMDA ? OrdemData::MDA
                                                            : OrdemData::AMD;
    TLeituraData r;
    r.resultado = ParseDataHora(texto, ordem, r.valor);
    // Whatever the parser left in valor is cleared, so a failed reading yields 0.
    if (r.resultado != ResultadoData::Ok)
        r.valor = 0;
    if (r.resultado == ResultadoData::Invalida)
        r.erro = QStringLiteral("'%1' não é uma data válida").arg(texto);
    return r;
}

ResultadoCampo LerCampo(TCampoXml campo, const QString& texto, const TRegrasLeitura& regras,
                        TMcVariant& valor, QString& erro) {
    switch (campo.forma) {
    case TFormaCampo::SemTexto:
    case TFormaCampo::Omitida:
        return ResultadoCampo::Recusado;
    case TFormaCampo::Texto:
    case TFormaCampo::TextoOriginal:
    case TFormaCampo::TextoNumerico:
    case TFormaCampo::Digitos:
        // The text is passed on as it stands: Digitos is not checked and TextoNumerico keeps its
        // leading zeros.
        valor = texto;
        return ResultadoCampo::Ok;
    case TFormaCampo::Inteiro:
        // The cast loses nothing, because LerInteiroCampo without bits64 returns no value above
        // the 32-bit maximum.
        valor = static_cast<int>(LerInteiroCampo(texto, false));
        return ResultadoCampo::Ok;
    case TFormaCampo::Inteiro64:
        valor = static_cast<long long>(LerInteiroCampo(texto, true));
        return ResultadoCampo::Ok;
    case TFormaCampo::Decimal:
        valor =
            regras.decimaisImplicitos ? LerDecimalImplicitoCampo(texto, campo.casas) : LerDecimalCampo(texto);
        return ResultadoCampo::Ok;
    case TFormaCampo::Logico:
        valor = texto.compare(u"true", Qt::CaseInsensitive) == 0;
        return ResultadoCampo::Ok;
    default:
        break;
    }
    // Times always by position, and raising; dates by the rules.
    const bool hora = campo.forma == TFormaCampo::Hora || campo.forma == TFormaCampo::HoraCompacta;
    const bool porPosicao = hora || regras.datasPorPosicao;
    const TLeituraData d = porPosicao ? LerDataHoraFixa(texto, campo.forma, hora && regras.segundosOpcionais)
                                      : LerDataCampo(texto, campo.forma);
    // valor is set even when the reading fails, to date zero. Through the tolerant parser a bad
    // date still returns Ok, with the reason in erro, so a caller that cares has to look at erro
    // too.
    valor = TMcVariant::DataHora(d.resultado == ResultadoData::Ok ? d.valor : 0);
    erro = d.erro;
    return d.resultado == ResultadoData::Invalida && porPosicao ? ResultadoCampo::Invalido
                                                                : ResultadoCampo::Ok;
}
