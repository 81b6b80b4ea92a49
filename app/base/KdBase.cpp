/*
 * Turns amounts, dates, documents and typed keys into the forms the program shows and checks, and
 * passes messages to the dialog layer. Amounts are rounded first, then written as plain digits by
 * formatarBruto and dressed by montarNumero with point and comma. The text helpers build on each
 * other: LimparDocumento uses RemoverAcentos, which uses Aparar33, and the document formatting and
 * validation rest on that chain, so a change at the bottom reaches all of them. Apart from the
 * rounding mode, which Arredondar sets and restores, and the global Base pointer, which the
 * destructor clears, the helpers keep no state between calls.
 */
#include "app/base/KdBase.h"

#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Texto.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/McValidador.h"

#include <QDate>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <limits>

// Can be null, before an object is set and after it is destroyed, so users test it first.
TKdBase* Base = nullptr;

namespace {

const QString kErroCasas = QStringLiteral("Não é permitido precisão para arrendoamento maior que 10!");

// Doubles nearest to 10^-n; the rounding divides by these exactly as the original's extended arithmetic did.
constexpr std::array<double, 11> kPassos = {1.0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};

// Puts a point wherever a multiple of three digits remains: "1234567" has six left before the 2
// and three before the 5, giving "1.234.567". Expects digits only; a sign would be counted as a
// digit, which is why montarNumero adds it afterwards.
QString agrupar(const QString& inteiros) {
    QString r;
    const qsizetype n = inteiros.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            r.append(u'.');
        r.append(inteiros[i]);
    }
    return r;
}

// Builds "[-]int[,frac]" with Brazilian separators from plain digits.
QString montarNumero(bool negativo, const QString& inteiros, const QString& fracao, bool milhar) {
    QString r = negativo ? QStringLiteral("-") : QString();
    r += milhar ? agrupar(inteiros) : inteiros;
    // An empty fraction also drops the comma, so zero decimals give "12" and not "12,".
    if (!fracao.isEmpty())
        r += u',' + fracao;
    return r;
}

QString textoZero(uint8_t casas) {
    return casas == 0 ? QStringLiteral("0") : QStringLiteral("0,") + QString(casas, u'0');
}

// Fixed point with four decimals, written with casas (0..4) decimals; the value is already rounded there.
QString formatarBruto(int64_t bruto, uint8_t casas, bool milhar) {
    const bool negativo = bruto < 0;
    // Negated as unsigned because the lowest int64 has no positive counterpart and negating it as
    // signed would overflow.
    uint64_t abs = negativo ? uint64_t(0) - uint64_t(bruto) : uint64_t(bruto);
    // Round half away from zero to casas, as the format routine does (a no-op for pre-rounded values).
    uint64_t passo = 1;
    // passo is the weight of the last decimal kept. For 12,3456 (raw 123456) with two decimals it
    // is 100, and (123456 + 50) / 100 * 100 gives 123500, written "12,35".
    for (int i = casas; i < 4; ++i)
        passo *= 10;
    abs = (abs + passo / 2) / passo * passo;
    const QString inteiros = QString::number(abs / 10000);
    // Padded to four digits before the cut, or leading zeros would vanish: raw 10500 leaves 500,
    // which becomes "0500" and then "05", for "1,05".
    const QString fracao = QStringLiteral("%1").arg(abs % 10000, 4, 10, QChar(u'0')).left(casas);
    // A negative amount that rounds to nothing loses its sign: raw -4 with two decimals is "0,00",
    // not "-0,00".
    return montarNumero(negativo && abs != 0, inteiros, fracao, milhar);
}

bool abaixo33(QChar c) {
    return c.unicode() < 33;
}

// Ten is the last index of kPassos, so this check has to run before the table is read.
void exigirCasas(uint8_t casas) {
    if (casas > 10)
        throw Exception(kErroCasas);
}

} // namespace

TKdBase::TKdBase() = default;
TKdBase::~TKdBase() {
    m_timerADM.reset();
    // Only the object that Base points to clears it; destroying another instance leaves the
    // current one in place.
    if (Base == this)
        Base = nullptr;
}

// ---- formatting, rounding and text
// -----------------------------------------------------------------------------

double TKdBase::Arredondar(uint8_t casas, double valor) {
    exigirCasas(casas);
    // Round half to even in the processor's default mode, in 80-bit extended precision.
    const int modo = std::fegetround();
    // nearbyintl follows the thread's current rounding mode, so the mode is fixed here and put
    // back below. Any exit added in between must restore it too.
    std::fesetround(FE_TONEAREST);
    long double r;
    if (casas == 0) {
        // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        r = std::nearbyintl(static_cast<long double>(valor));
    } else {
        const long double passo = kPassos[casas];
        const long double n = std::nearbyintl(static_cast<long double>(valor) / passo);
        r = n * passo;
    }
    std::fesetround(modo);
    return static_cast<double>(r);
}

double TKdBase::Dividir(uint8_t casas, double dividendo, double divisor) {
    // A zero divisor gives 0 instead of infinity, so callers need no check of their own.
    if (dividendo == 0 || divisor == 0)
        return 0;
    return Arredondar(casas, dividendo / divisor);
}

// Splits total into equal parts and leaves in diferenca what the rounding could not spread. 100 in
// 3 parts with two decimals: p is 33.33, s is 99.99, diferenca is 0.01 and the part is 99.99 / 3 =
// 33.33. For 200 the parts are 66.67 and diferenca is -0.01, so it can be negative. With
// quantidade zero the part is 0 and diferenca holds the whole rounded total.
double TKdBase::DividirParcelas(double& diferenca, uint8_t casas, double total, double quantidade) {
    const double p = Dividir(casas, total, quantidade);
    const double s = Arredondar(casas, quantidade * p);
    diferenca = Arredondar(casas, total - s);
    return Dividir(casas, total - diferenca, quantidade);
}

QString TKdBase::FormatarValor(uint8_t casas, bool milhar, double valor) {
    exigirCasas(casas);
    const double r = Arredondar(casas, valor);
    // NaN and the infinities have no digits to show and are written as zero with the decimals
    // asked for.
    if (!std::isfinite(r))
        return textoZero(casas);
    // Up to four decimals the text comes from the money type; beyond its range, from the double.
    if (casas <= 4 && std::fabs(r) < 9.2e14)
        return formatarBruto(Currency::fromDouble(static_cast<long double>(r)).raw(), casas, milhar);
    const QString plano = QString::number(std::fabs(r), 'f', casas);
    const qsizetype ponto = plano.indexOf(u'.');
    return montarNumero(r < 0, plano.left(ponto), plano.mid(ponto + 1), milhar);
}

QString TKdBase::FormatarValor(uint8_t casas, bool milhar, Currency valor) {
    exigirCasas(casas);
    // The type holds four decimals, so there is nothing to round and further places are plain
    // zeros: 12,3456 with six decimals is "12,345600".
    if (casas >= 4) {
        QString t = formatarBruto(valor.raw(), 4, milhar);
        if (casas > 4)
            t += QString(casas - 4, u'0');
        return t;
    }
    // An amount is shown as it is stored, printed and sent: rounded by the one money rule (half away
    // from zero). Only the last cent of the range cannot go up; it is cut.
    int64_t passo = 1;
    for (int i = casas; i < 4; ++i)
        passo *= 10;
    try {
        return formatarBruto(ArredondarComoEscrito(valor, casas).raw(), casas, milhar);
    } catch (const EOverflow&) {
        // Integer division cuts toward zero. 922337203685477,5807 without decimals would round up
        // past the range, so it is shown ending in 477. The value now sits on a multiple of passo,
        // and formatarBruto does not move it again.
        return formatarBruto(valor.raw() / passo * passo, casas, milhar);
    }
}

QString TKdBase::FormatarValorTexto(const QString& texto, uint8_t casas, bool milhar) {
    const QString t = Aparar33(texto);
    // Only the comma is a decimal separator; a point (the thousands separator) makes it no number.
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    // Stays 0 for whatever is not a number, so no error reaches the caller: "abc", an empty text
    // and "1.234,56" (it has a point) all give "0,00" with two decimals. An exponent too large for
    // a double ends as 0 as well.
    double v = 0;
    if (numero.match(t).hasMatch()) {
        QString c = t;
        c.replace(u',', u'.');
        bool ok = false;
        v = c.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            v = 0;
    }
    return FormatarValor(casas, milhar, v);
}

QString TKdBase::FormatarCEP(int32_t cep) {
    QString s = cep < 0 ? u'-' + QStringLiteral("%1").arg(-int64_t(cep), 8, 10, QChar(u'0'))
                        : QStringLiteral("%1").arg(cep, 8, 10, QChar(u'0'));
    // Eight digits with leading zeros, then split five and three: 1310100 becomes "01310100" and
    // "01310-100".
    return s.left(5) + u'-' + s.mid(5, 3);
}

QString TKdBase::FormatarCEP(const QString& cep) {
    // Works on the digits alone, so a text already formatted comes out the same. No digits, or too
    // many for an int, gives "00000-000".
    return FormatarCEP(int32_t(ExtrairNumeros(cep, false).toInt()));
}

QString TKdBase::FormatarCNPJ_CPF(const QString& texto) {
    // Only the length after cleaning decides the layout, 14 for CNPJ and 11 for CPF; other lengths
    // give an empty text. Characters are not tested as digits, so a CNPJ with letters is formatted
    // too.
    const QString d = LimparDocumento(texto);
    if (d.size() == 14)
        return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' +
               d.mid(12, 2);
    if (d.size() == 11)
        return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
    return {};
}

QString TKdBase::FormatarFone(const QString& texto) {
    QString d = ExtrairNumeros(texto, false);
    if (d == u"0")
        d.clear();
    // Returned exactly as typed, since these numbers have no area code to put in brackets.
    if (d.startsWith(u"0800"))
        return texto;
    switch (d.size()) {
    case 8:
        return d.mid(0, 4) + u'-' + d.mid(4, 4);
    case 9:
        return d.mid(0, 5) + u'-' + d.mid(5, 4);
    case 10:
        return u'(' + d.mid(0, 2) + u") "_qs + d.mid(2, 4) + u'-' + d.mid(6, 4);
    case 11:
        // Eleven digits have two readings. With a leading 0 it is a trunk prefix, area and eight
        // digits: "01133334444" gives "(11) 3333-4444". Otherwise it is area and nine digits:
        // "11987654321" gives "(11) 98765-4321".
        if (d[0] == u'0')
            return u'(' + d.mid(1, 2) + u") "_qs + d.mid(3, 4) + u'-' + d.mid(7, 4);
        return u'(' + d.mid(0, 2) + u") "_qs + d.mid(2, 5) + u'-' + d.mid(7, 4);
    case 12:
        return u'(' + d.mid(1, 2) + u") "_qs + d.mid(3, 5) + u'-' + d.mid(8, 4);
    default:
        return {};
    }
}

QString TKdBase::FormatarFoneOuDigitos(const QString& texto) {
    const QString fone = FormatarFone(texto);
    const QString digitos = ExtrairNumeros(texto, true);
    // Keeps numbers that fit no layout instead of losing them: the 13 digits of "5511987654321"
    // come back bare, while "123" is too short and gives an empty text.
    return fone.isEmpty() && digitos.size() >= 6 && digitos.size() <= 14 ? digitos : fone;
}

// Trims control characters and the plain space at both ends. The no-break space is above 32 and
// stays; AparaTexto removes that one.
QString TKdBase::Aparar33(const QString& texto) {
    qsizetype i = 0, f = texto.size();
    while (i < f && abaixo33(texto[i]))
        ++i;
    while (f > i && abaixo33(texto[f - 1]))
        --f;
    return texto.mid(i, f - i);
}

namespace {

// The characters Windows-1252 stores (so a box and its column keep them) beyond the layouts' range
// (" " to "ÿ"), as the plain characters a shop would type for them; the typographic double quotes become
// the double quote the cleaning then removes.
QString dentroDosLeiautes(const QString& texto) {
    struct Troca {
        char16_t de;
        const char16_t* por;
    };
    static constexpr Troca tabela[] = {
        {u'€', u"EUR"}, {u'‚', u"'"}, {u'ƒ', u"f"},  {u'„', u"\""}, {u'…', u"..."}, {u'†', u"+"},
        {u'‡', u"+"},   {u'ˆ', u"^"}, {u'‰', u"%o"}, {u'Š', u"S"},  {u'‹', u"<"},   {u'Œ', u"OE"},
        {u'Ž', u"Z"},   {u'‘', u"'"}, {u'’', u"'"},  {u'“', u"\""}, {u'”', u"\""},  {u'•', u"-"},
        {u'–', u"-"},   {u'—', u"-"}, {u'˜', u"~"},  {u'™', u"TM"}, {u'š', u"s"},   {u'›', u">"},
        {u'œ', u"oe"},  {u'ž', u"z"}, {u'Ÿ', u"Y"}};
    // Text wholly within the range, the usual case, leaves here without being rebuilt.
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() <= 0xFF; }))
        return texto;
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const auto t = std::find_if(std::begin(tabela), std::end(tabela),
                                    [c](const Troca& x) { return x.de == c.unicode(); });
        // A character missing from the table passes unchanged, so the result can still hold some
        // beyond the range.
        if (t == std::end(tabela))
            r += c;
        else
            r += QString::fromUtf16(t->por);
    }
    return r;
}

} // namespace

QString TKdBase::LimparTexto(const QString& texto, bool maiusculas) {
    // The replacement comes first because it turns typographic double quotes into the plain one
    // that the next line removes.
    QString s = Aparar33(dentroDosLeiautes(texto));
    s.remove(u'"');
    s.remove(QChar(0x00A8));
    s.replace(u'&', u'E');
    s.remove(u'\n');
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return maiusculas ? MaiusculasAscii(s) : s;
}

QString TKdBase::RemoverAcentos(const QString& texto, bool maiusculas) {
    struct Troca {
        const char16_t* de;
        const char16_t* por;
    };
    static const Troca tabela[] = {
        {u"Á", u"A"}, {u"À", u"A"}, {u"Ã", u"A"}, {u"Ä", u"A"}, {u"Â", u"A"}, {u"É", u"E"}, {u"È", u"E"},
        {u"Ë", u"E"}, {u"Ê", u"E"}, {u"Í", u"I"}, {u"Ì", u"I"}, {u"Î", u"I"}, {u"Ï", u"I"}, {u"Ó", u"O"},
        {u"Ò", u"O"}, {u"Õ", u"O"}, {u"Ô", u"O"}, {u"Ö", u"O"}, {u"Ú", u"U"}, {u"Ù", u"U"}, {u"Û", u"U"},
        {u"Ü", u"U"}, {u"Ç", u"C"}, {u"á", u"a"}, {u"à", u"a"}, {u"ã", u"a"}, {u"ä", u"a"}, {u"â", u"a"},
        {u"é", u"e"}, {u"è", u"e"}, {u"ë", u"e"}, {u"ê", u"e"}, {u"í", u"i"}, {u"ì", u"i"}, {u"î", u"i"},
        {u"ï", u"i"}, {u"ó", u"o"}, {u"ò", u"o"}, {u"õ", u"o"}, {u"ô", u"o"}, {u"ö", u"o"}, {u"ú", u"u"},
        {u"ù", u"u"}, {u"û", u"u"}, {u"ü", u"u"}, {u"ç", u"c"}, {u"~", u""},  {u"^", u""},  {u"ª", u"A"},
        {u"º", u""},  {u"´", u""},  {u"`", u""},  {u"\"", u""}, {u"¨", u""},  {u"|", u""},  {u"&", u"E"},
        {u"\n", u""}, {u"  ", u" "}};
    QString s = Aparar33(texto);
    // Pairs apply in table order, each over the whole text. The double space is last so that it
    // also catches spaces brought together by a removed mark: "a ~ b" becomes "a  b" and then "a
    // b".
    for (const Troca& t : tabela)
        s.replace(QString::fromUtf16(t.de), QString::fromUtf16(t.por));
    return maiusculas ? MaiusculasAscii(s) : s;
}

QString TKdBase::LimparDocumento(const QString& texto) {
    // Upper-casing first lets the loop below name each letter once. The letters it drops are the
    // five that FiltrarTeclaDocumento refuses at the keyboard; others stay, for alphanumeric
    // documents. "12.345.678/0001-95" becomes "12345678000195".
    QString s = RemoverAcentos(texto, true);
    for (QChar c : {u'/', u'.', u'-', u'I', u'O', u'U', u'Q', u'F'})
        s.remove(c);
    return s;
}

QString TKdBase::ExtrairNumeros(const QString& texto, bool permiteVazio) {
    QString r;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r.append(c);
    // The "0" gives callers that convert the result something valid to parse; those that must tell
    // "no digits" from zero pass permiteVazio.
    if (r.isEmpty() && !permiteVazio)
        return QStringLiteral("0");
    return r;
}

int32_t TKdBase::ConverterInteiro(const QString& texto) {
    // Signs and separators are gone before the conversion, and a text without digits counts as 0.
    // What can still fail is a number beyond the int range, and that raises.
    const QString d = ExtrairNumeros(texto, false);
    bool ok = false;
    const int v = d.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" não é um valor inteiro válido").arg(d));
    return v;
}

QString TKdBase::PreencherEsquerda(const QString& texto, const QString& preenchimento, int tamanho) {
    if (preenchimento.isEmpty())
        return texto;
    QString r = texto;
    // The length is counted in UTF-8 bytes, not characters. The whole filler is added each time,
    // so one of several characters can overshoot: "5" filled with "ab" to 4 ends as "abab5". At
    // most 101 fillers are added, even if the size is not reached.
    for (int i = 0; i < 101 && r.toUtf8().size() < tamanho; ++i)
        r.prepend(preenchimento);
    return r;
}

// Counts code points, so a character stored as a surrogate pair is one. CopiarTexto and
// RemoverFinal use the same unit.
int TKdBase::ContarCaracteres(const QString& texto) {
    return int(texto.toUcs4().size());
}

// inicio counts from 1: ("Mercado", 3, 2) gives "rc". A start below 1 is taken as 1, and a count
// past the end is cut to what is left.
QString TKdBase::CopiarTexto(const QString& texto, int inicio, int quantidade) {
    const QList<uint> u = texto.toUcs4();
    if (inicio < 1)
        inicio = 1;
    if (inicio > u.size() || quantidade <= 0)
        return {};
    const qsizetype n = std::min<qsizetype>(quantidade, u.size() - (inicio - 1));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(u.constData()) + (inicio - 1), n);
}

QString TKdBase::RemoverFinal(const QString& texto, int quantidade) {
    // Removing as many characters as there are, or more, makes the count zero or negative, which
    // CopiarTexto answers with an empty text.
    return CopiarTexto(texto, 1, ContarCaracteres(texto) - quantidade);
}

QString TKdBase::ConverterMaiusculas(const QString& texto) {
    // Character by character: a letter whose upper case is longer (ß) stays as it is, and the text keeps
    // its length.
    QList<uint> u = texto.toUcs4();
    for (uint& c : u)
        c = QChar::toUpper(char32_t(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(u.constData()), u.size());
}

// Beyond what Aparar33 trims, this takes no-break spaces, direction marks and the byte order mark,
// which pasted text can carry unseen. Only the ends are touched.
QString TKdBase::AparaTexto(const QString& texto) {
    auto invisivel = [](char32_t c) {
        if (c <= 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xA0)
            return true;
        switch (c) {
        case 0x2007:
        case 0x2026:
        case 0x200E:
        case 0x200F:
        case 0xFEFF:
            return true;
        default:
            return false;
        }
    };
    const QList<uint> u = texto.toUcs4();
    qsizetype i = 0, f = u.size();
    while (i < f && invisivel(u[i]))
        ++i;
    while (f > i && invisivel(u[f - 1]))
        --f;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(u.constData()) + i, f - i);
}

bool TKdBase::EstaVazio(const QString& texto) {
    return Aparar33(texto).isEmpty();
}

TDateTime TKdBase::InicioDoMes(TDateTime data) {
    const QDate d = DateToQDate(data);
    return QDateToDateTime(QDate(d.year(), d.month(), 1));
}

TDateTime TKdBase::FimDoMes(TDateTime data) {
    const QDate d = DateToQDate(data);
    const QDate ultimo(d.year(), d.month(), d.daysInMonth());
    // One day less a millisecond, as a fraction of a day. For February 2024 the result is the 29th
    // at 23:59:59.999, so a "<=" comparison takes in the whole last day.
    return QDateToDateTime(ultimo) + 86399999.0 / 86400000.0;
}

int TKdBase::ExtrairMes(TDateTime data) {
    return DateToQDate(data).month();
}
int TKdBase::ExtrairAno(TDateTime data) {
    return DateToQDate(data).year();
}

QString TKdBase::BoolParaTexto(bool valor) {
    return valor ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
bool TKdBase::TextoParaBool(const QString& texto) {
    // Only "TRUE" counts, in any letter case and with blanks around it; "1", "S" and an empty text
    // are false.
    return Aparar33(MaiusculasAscii(texto)) == u"TRUE";
}
int TKdBase::BoolParaInteiro(bool valor) {
    return valor ? 1 : 0;
}
int TKdBase::LimitarTipoConexao(int valor) {
    return (valor >= 1 && valor <= 3) ? valor : 0;
}
TTipoConexao TKdBase::ParaTipoConexao(int valor) {
    // Clamped before the cast, so a stored number outside 0 to 3 becomes connection type 0.
    return static_cast<TTipoConexao>(LimitarTipoConexao(valor));
}

// An ordinary function: both texts are built before the call, whatever the condition, so neither
// argument may depend on the condition holding.
QString EscolherTexto(bool condicao, const QString& seVerdadeiro, const QString& seFalso) {
    return condicao ? seVerdadeiro : seFalso;
}

// ---- validation and key filters
// ------------------------------------------------------------------------------

bool TKdBase::ValidarEAN13(const QString& codigo) {
    // Thirteen bytes of the UTF-8 text, each worth its digit (anything else counts as 0).
    const QByteArray c = Aparar33(codigo).toUtf8();
    if (c.size() != 13)
        return false;
    const auto valor = [&](int i) { return c[i] >= '0' && c[i] <= '9' ? c[i] - '0' : 0; };
    int soma = 0;
    // Weights alternate 1 and 3 from the left. For 1234567890128 the sum is 26 + 3 * 22 = 92, its
    // last digit is 2 and the check digit is 10 - 2 = 8. A sum ending in 0 gives check digit 0,
    // not 10.
    for (int i = 0; i < 12; ++i)
        soma += valor(i) * ((i % 2 == 0) ? 1 : 3);
    const int ultimo = soma % 10;
    const int dv = ultimo == 0 ? 0 : 10 - ultimo;
    return dv == valor(12);
}

bool TKdBase::ValidarChaveAcesso(const QString& chave, bool permiteVazio) {
    // A typed key: separators go, letters are upper-cased and an alphanumeric CNPJ keeps them.
    // Only a text with nothing of a key in it is empty: a malformed one is not a key.
    const QString k = util::TextoId(chave);
    if (k.isEmpty() && permiteVazio)
        return true;
    return util::DigitoChaveAcessoConfere(util::TextoChave(k));
}

bool TKdBase::ValidarCNPJ_CPF(const QString& documento, bool permiteVazio) {
    const QString c = LimparDocumento(documento);
    // The cleaned text only picks the type, and any length but 14 is tested as a CPF; the
    // validator itself receives the text as typed.
    TMcValidador v(c.size() == 14 ? TMcValTipoDoc::docCNPJ : TMcValTipoDoc::docCPF, documento, {},
                   permiteVazio);
    return v.Validar();
}

bool TKdBase::ValidarIE(const QString& ie, const QString& uf, bool permiteVazio) {
    if (permiteVazio && EstaVazio(ie))
        return true;
    // Only digits reach the validator, so a text without any, such as "ISENTO", arrives as "0".
    TMcValidador v(TMcValTipoDoc::docInscEstadual, ExtrairNumeros(ie, false), ConverterMaiusculas(uf));
    return v.Validar();
}

bool TKdBase::ValidarEmail(const QString& email, bool permiteVazio) {
    // Emptiness is judged after cleaning, so a field holding only blanks or quotes counts as
    // empty. Beyond that the test just asks for an at sign and a point, in any position.
    const QString e = LimparTexto(email, false);
    if (e.isEmpty())
        return permiteVazio;
    return e.contains(u'@') && e.contains(u'.');
}

// Returns the character to insert; QChar(0) means the key is refused. Backspace and Enter pass so
// that editing still works, and a point comes out as the decimal comma.
QChar TKdBase::FiltrarTeclaNumero(QChar t) {
    if (t == u'\b' || t == u'\r' || (t >= u'0' && t <= u'9'))
        return t;
    if (t == u'.')
        return u',';
    return QChar(0);
}

// Judges one key without seeing the text around it, so a second comma or a minus in the middle
// still gets through; FormatarValorTexto later reads such a text as zero.
QChar TKdBase::FiltrarTeclaValor(QChar t) {
    if (t == u',' || t == u'-')
        return t;
    return FiltrarTeclaNumero(t);
}

QChar TKdBase::FiltrarTeclaDocumento(QChar t) {
    if (t == u'\b' || t == u'\r' || (t >= u'0' && t <= u'9'))
        return t;
    // The upper-case copy is only for the test; the key is returned in the case it was typed.
    const QChar m = MaiusculaAscii(t);
    if (m >= u'A' && m <= u'Z' && !QStringView(u"FIOQU").contains(m))
        return t;
    return QChar(0);
}

// ---- dialogs
// ---------------------------------------------------------------------------------------------------

void TKdBase::MostrarAviso(const QString& mensagem) {
    // The dialog object is asked for on each call and not kept, so one put in its place takes
    // effect at once.
    Dialogos::atual().MostrarAviso(mensagem);
}
bool TKdBase::Confirmar(const QString& pergunta) {
    return Dialogos::atual().Confirmar(pergunta);
}
