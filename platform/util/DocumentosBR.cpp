/*
 * Checks CPF, CNPJ and state registration numbers by recomputing their check digits from the
 * leading characters and comparing them with the ones written. Texts are first compacted to 0-9
 * and A-Z, so masks do not matter, while a stray letter stays and makes a digits-only number fail.
 * ErroIE is the entry for registrations: it settles the state, proves the text is digits only,
 * then hands it to that state's function, which returns an empty text or the reason. Those
 * functions test the length before indexing and rely on ErroIE for the digits-only part.
 */
#include "platform/util/DocumentosBR.h"

#include "platform/core/Texto.h"
#include "platform/util/Digitos.h"

#include <QStringList>
#include <vector>

namespace util {

namespace {

int valorCNPJ(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    // Letters continue the same scale as the digits, code minus 48: 'A' is 65 - 48 = 17 and 'Z' is
    // 42. Lower case gives -1, so callers upper-case first.
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - 48;
    return -1;
}

bool todosIguais(QStringView s) {
    for (QChar c : s)
        if (c != s[0])
            return false;
    return true;
}

// Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0; 2 to
// 10 give 9 to 1.
int dvPadrao(int soma) {
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// Weighted sum of the first pesos.size() digits of s.
int soma(QStringView s, const std::vector<int>& pesos, qsizetype inicio = 0) {
    int t = 0;
    // The number of weights decides how many digits are read, so callers can pass the whole
    // registration with its check digits. The text must reach inicio + pesos.size() characters,
    // and a letter would count as -1.
    for (size_t i = 0; i < pesos.size(); ++i)
        t += ValorDigito(s[inicio + qsizetype(i)]) * pesos[i];
    return t;
}

// Both ends are included: decrescente(9, 2) gives the eight weights 9 to 2, hence covers eight
// digits.
std::vector<int> decrescente(int de, int ate) {
    std::vector<int> p;
    for (int i = de; i >= ate; --i)
        p.push_back(i);
    return p;
}

const std::vector<int> kP2a9_13 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}; // 12 weights
const std::vector<int> kP2a9_11 = {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};    // 11 weights

int dig(QStringView s, qsizetype i) {
    return ValorDigito(s[i]);
}

const QString kTamanho = QStringLiteral("Tamanho da Inscrição Estadual inválido");
const QString kDigito = QStringLiteral("Dígito verificador da Inscrição Estadual inválido");
const QString kPrefixo = QStringLiteral("Inscrição Estadual não pertence ao estado");

// Two modulo-11 digits over 11 + 12 digits (AC and DF).
QString doisDigitos13(QStringView d) {
    if (d.size() != 13)
        return kTamanho;
    if (dvPadrao(soma(d, kP2a9_11)) != dig(d, 11))
        return kDigito;
    // Twelve weights reach d[11], so the first check digit, just confirmed, takes part in the
    // second.
    if (dvPadrao(soma(d, kP2a9_13)) != dig(d, 12))
        return kDigito;
    return {};
}

// Nine digits, weights 9..2 and the standard digit.
QString nove(QStringView d) {
    if (d.size() != 9)
        return kTamanho;
    return dvPadrao(soma(d, decrescente(9, 2))) == dig(d, 8) ? QString() : kDigito;
}

QString ieAC(QStringView d) {
    // The prefix is judged only at the right length; any other length falls through and is
    // reported as a length error.
    if (d.size() == 13 && !d.startsWith(u"01"))
        return kPrefixo;
    return doisDigitos13(d);
}

QString ieAL(QStringView d) {
    if (d.size() != 9)
        return kTamanho;
    if (!d.startsWith(u"24") || !QStringView(u"03578").contains(d[2]))
        return kPrefixo;
    // Multiplying by ten before the remainder gives the same digit as 11 minus the remainder. For
    // 24300000 the sum is 18 + 32 + 21 = 71, and 710 % 11 = 6, so 243000006 is valid.
    int r = (soma(d, decrescente(9, 2)) * 10) % 11;
    return (r == 10 ? 0 : r) == dig(d, 8) ? QString() : kDigito;
}

QString ieAP(QStringView d) {
    if (d.size() != 9)
        return kTamanho;
    if (!d.startsWith(u"03"))
        return kPrefixo;
    const qint64 n = d.first(8).toLongLong();
    int p = 0, dd = 0;
    // Two ranges of numbers add a constant p to the sum and choose the digit dd used when the
    // result is 11; numbers outside them keep 0 for both.
    if (n >= 3000001 && n <= 3017000) {
        p = 5;
        dd = 0;
    } else if (n >= 3017001 && n <= 3019022) {
        p = 9;
        dd = 1;
    }
    // The result runs from 1 to 11. For 03017001, p is 9 and the weighted sum 67, so 76 % 11 = 10
    // and the digit is 1.
    int dv = 11 - (p + soma(d, decrescente(9, 2))) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = dd;
    return dv == dig(d, 8) ? QString() : kDigito;
}

QString ieAM(QStringView d) {
    if (d.size() != 9)
        return kTamanho;
    const int s = soma(d, decrescente(9, 2));
    // The smallest weight is 2, so a sum below 11 is either 0 or 2 to 10. For 2 to 10 both
    // branches agree; a sum of 0 gives 11, which no digit matches, so nine zeros are refused.
    const int dv = s < 11 ? 11 - s : dvPadrao(s);
    return dv == dig(d, 8) ? QString() : kDigito;
}

QString ieBA(QStringView d) {
    if (d.size() != 8 && d.size() != 9)
        return kTamanho;
    const int n = int(d.size());
    // The modulus hangs on the first digit of an eight-digit number and on the second of a
    // nine-digit one: 6, 7 and 9 use modulo 11, the others modulo 10.
    const QChar teste = (n == 8) ? d[0] : d[1];
    const bool mod10 = QStringView(u"0123458").contains(teste);
    auto calc = [&](int s) {
        if (mod10) {
            int r = s % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return dvPadrao(s);
    };
    // The second digit is computed first, then takes part in the first.
    const int corpo = n - 2;
    const int dv2 = calc(soma(d, decrescente(corpo + 1, 2)));
    if (dv2 != dig(d, n - 1))
        return kDigito;
    // The second check digit is written last but weighs 2 here, so it is added by hand while the
    // weights stop at 3. For 100000 in modulo 10, dv2 comes from 7 and is 3; then 8 + 3 * 2 = 14
    // gives 6, so the number is 10000063.
    int s1 = soma(d, decrescente(corpo + 2, 3)) + dv2 * 2;
    return calc(s1) == dig(d, n - 2) ? QString() : kDigito;
}

QString ieDF(QStringView d) {
    if (d.size() == 13 && !d.startsWith(u"07") && !d.startsWith(u"08"))
        return kPrefixo;
    return doisDigitos13(d);
}

QString ieGO(QStringView d) {
    if (d.size() != 9)
        return kTamanho;
    const int pre = d.first(2).toInt();
    if (pre != 10 && pre != 11 && pre != 15 && !(pre >= 20 && pre <= 29))
        return kPrefixo;
    const int s = soma(d, decrescente(9, 2));
    const int r = s % 11;
    const qint64 n = d.first(8).toLongLong();
    // This one base is accepted with either 0 or 1 as its digit, so it must be settled before the
    // general rule.
    if (n == 11094402)
        return (dig(d, 8) == 0 || dig(d, 8) == 1) ? QString() : kDigito;
    int dv;
    if (r == 0)
        dv = 0;
    else if (r == 1)
        dv = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    else
        dv = 11 - r;
    return dv == dig(d, 8) ? QString() : kDigito;
}

QString ieMA(QStringView d) {
    if (d.size() == 9 && !d.startsWith(u"12"))
        return kPrefixo;
    return nove(d);
}

QString ieMT(QStringView d) {
    if (d.size() > 11)
        return kTamanho;
    // Shorter numbers are valid without their leading zeros; the sum and the digit must both read
    // the padded text, or the ten weights would run past its end.
    const QString p = ZerosEsquerda(d, 11);
    return dvPadrao(soma(p, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(p, 10) ? QString() : kDigito;
}

QString ieMS(QStringView d) {
    if (d.size() == 9 && !d.startsWith(u"28") && !d.startsWith(u"50"))
        return kPrefixo;
    return nove(d);
}

QString ieMG(QStringView d) {
    if (d.size() != 13)
        return kTamanho;
    // First digit: a zero goes in after the municipality code, weights 1, 2 alternating, digits of the
    // products added, up to the next multiple of ten.
    const QString x = d.first(3).toString() + u'0' + d.mid(3, 8).toString();
    int s = 0;
    for (int i = 0; i < 12; ++i) {
        // A product is at most 18, so adding its tens and units covers both of its digits: 9 * 2 =
        // 18 counts as 9.
        const int p = dig(x, i) * ((i % 2 == 0) ? 1 : 2);
        s += p / 10 + p % 10;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    const int dv1 = (10 - s % 10) % 10;
    if (dv1 != dig(d, 11))
        return kDigito;
    // Here the digits are taken as written, without the inserted zero, and the first check digit
    // is the twelfth one weighed.
    const int dv2 = dvPadrao(soma(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return dv2 == dig(d, 12) ? QString() : kDigito;
}

QString iePA(QStringView d) {
    if (d.size() == 9 && !d.startsWith(u"15"))
        return kPrefixo;
    return nove(d);
}

QString iePR(QStringView d) {
    if (d.size() != 10)
        return kTamanho;
    if (dvPadrao(soma(d, {3, 2, 7, 6, 5, 4, 3, 2})) != dig(d, 8))
        return kDigito;
    return dvPadrao(soma(d, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == dig(d, 9) ? QString() : kDigito;
}

// Digit that wraps 10 and 11 to 0 and 1 (old Pernambuco and Rondônia).
int dvMenos10(int s) {
    int dv = 11 - s % 11;
    // dv is 1 to 11 here. Unlike dvPadrao, remainder 0 gives 1 instead of 0; remainder 1 gives 0
    // in both.
    return dv >= 10 ? dv - 10 : dv;
}

QString iePE(QStringView d) {
    if (d.size() == 9) {
        if (dvPadrao(soma(d, decrescente(8, 2))) != dig(d, 7))
            return kDigito;
        return dvPadrao(soma(d, decrescente(9, 2))) == dig(d, 8) ? QString() : kDigito;
    }
    if (d.size() == 14)
        return dvMenos10(soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(d, 13) ? QString()
                                                                                         : kDigito;
    return kTamanho;
}

QString ieRJ(QStringView d) {
    if (d.size() != 8)
        return kTamanho;
    return dvPadrao(soma(d, {2, 7, 6, 5, 4, 3, 2})) == dig(d, 7) ? QString() : kDigito;
}

QString ieRN(QStringView d) {
    if (d.size() != 9 && d.size() != 10)
        return kTamanho;
    if (!d.startsWith(u"20"))
        return kPrefixo;
    const int n = int(d.size());
    // The weights start at the length itself, so nine or ten digits both leave exactly the last
    // one out of the sum.
    int r = (soma(d, decrescente(n, 2)) * 10) % 11;
    return (r == 10 ? 0 : r) == dig(d, n - 1) ? QString() : kDigito;
}

QString ieRS(QStringView d) {
    if (d.size() != 10)
        return kTamanho;
    return dvPadrao(soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(d, 9) ? QString() : kDigito;
}

QString ieRO(QStringView d) {
    if (d.size() == 14)
        return dvMenos10(soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(d, 13) ? QString()
                                                                                         : kDigito;
    if (d.size() == 9) // before 2000: municipality (3), company (5), digit
        return dvMenos10(soma(d, {6, 5, 4, 3, 2}, 3)) == dig(d, 8) ? QString() : kDigito;
    return kTamanho;
}

QString ieRR(QStringView d) {
    if (d.size() != 9)
        return kTamanho;
    if (!d.startsWith(u"24"))
        return kPrefixo;
    // The remainder of 9 is the digit itself, so it is never 9. For 24000000, 2 * 1 + 4 * 2 = 10
    // and 10 % 9 = 1.
    return soma(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == dig(d, 8) ? QString() : kDigito;
}

QString ieSP(QStringView d, bool produtorRural) {
    const std::vector<int> p1 = {1, 3, 4, 5, 6, 7, 8, 10};
    if (produtorRural) {
        if (d.size() != 12)
            return kTamanho;
        // The second remainder only turns 10 into 0. The digit sits in ninth place, and the three
        // digits after it are not checked in this form.
        return soma(d, p1) % 11 % 10 == dig(d, 8) ? QString() : kDigito;
    }
    if (d.size() != 12)
        return kTamanho;
    if (soma(d, p1) % 11 % 10 != dig(d, 8))
        return kDigito;
    // Eleven weights include the digit in ninth place, which is why that one is confirmed first.
    return soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10 == dig(d, 11) ? QString() : kDigito;
}

QString ieTO(QStringView d) {
    if (d.size() == 9)
        return nove(d);
    if (d.size() == 11) {
        const QStringView tipo = d.mid(2, 2);
        if (tipo != u"01" && tipo != u"02" && tipo != u"03" && tipo != u"99")
            return kDigito;
        // The two type digits take no part in the check: without them the eleven digits become the
        // nine-digit form.
        const QString x = d.first(2).toString() + d.mid(4).toString();
        return nove(x);
    }
    return kTamanho;
}

} // namespace

QString CompactarDocumento(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        // Upper-casing has to come before the filter, which would otherwise drop lower-case
        // letters.
        c = MaiusculaAscii(c);
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            r.append(c);
    }
    return r;
}

QString DigitosCPF(QStringView base) {
    if (base.size() != 9 || !SaoDigitos(base))
        return {};
    const QString b = base.toString();
    const int d1 = dvPadrao(soma(b, decrescente(10, 2)));
    const QString b10 = b + QChar(u'0' + d1);
    // The first digit joins the base before the second is computed. For 000000001 the sums are 2,
    // giving 9, then 3 + 9 * 2 = 21, giving 1: the digits are "91".
    const int d2 = dvPadrao(soma(b10, decrescente(11, 2)));
    return QString(QChar(u'0' + d1)) + QChar(u'0' + d2);
}

bool ValidarCPF(QStringView texto) {
    const QString d = CompactarDocumento(texto);
    // Equal digits need their own test because they satisfy the arithmetic: eleven ones give sums
    // 54 and 65, both with remainder 10 and digit 1.
    if (d.size() != 11 || !SaoDigitos(d) || todosIguais(d))
        return false;
    return DigitosCPF(QStringView(d).first(9)) == QStringView(d).last(2);
}

QString DigitosCNPJ(QStringView base) {
    if (base.size() != 12)
        return {};
    static const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 12; ++i) {
        const int v = valorCNPJ(base[i]);
        if (v < 0)
            return {};
        s1 += v * p1[i];
        s2 += v * p2[i];
    }
    const int d1 = dvPadrao(s1);
    // Both sums run in one pass, so the first digit can join the second only now, with weight 2.
    // For A followed by eleven zeros, 17 * 5 = 85 gives 3, then 17 * 6 + 3 * 2 = 108 gives 2.
    s2 += d1 * p2[12];
    const int d2 = dvPadrao(s2);
    return QString(QChar(u'0' + d1)) + QChar(u'0' + d2);
}

bool ValidarCNPJ(QStringView texto, bool alfanumerico) {
    const QString d = CompactarDocumento(texto);
    if (d.size() != 14 || todosIguais(d))
        return false;
    if (!SaoDigitos(QStringView(d).last(2)))
        return false;
    if (!alfanumerico && !SaoDigitos(d))
        return false;
    return DigitosCNPJ(QStringView(d).first(12)) == QStringView(d).last(2);
}

bool MesmoTitular(QStringView documento, QStringView titular) {
    const QString a = CompactarDocumento(documento), b = CompactarDocumento(titular);
    if (a.size() == 14 && b.size() == 14)
        return QStringView(a).first(8) == QStringView(b).first(8);
    // Requiring eleven characters keeps two empty or incomplete documents from matching each
    // other.
    return a.size() == 11 && a == b;
}

QString CNPJouCPFCompacto(QStringView texto) {
    return CompactarDocumento(texto);
}

bool DocumentoDeCPF(QStringView documento) {
    // SaoDigitos is false for an empty text, so the empty case has to be allowed explicitly.
    return documento.size() <= 11 && (documento.isEmpty() || SaoDigitos(documento));
}

bool DocumentoEscritoComoCNPJ(QStringView documento) {
    return documento.size() == 14;
}

const char* ElementoCNPJouCPF(QStringView documento) {
    return DocumentoEscritoComoCNPJ(documento) ? "CNPJ" : "CPF";
}

QString NomeDoDocumento(QStringView texto) {
    // Compacting comes first because a masked CPF is fourteen characters long and only its eleven
    // digits may count.
    return DocumentoDeCPF(CNPJouCPFCompacto(texto)) ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
}

QString CEPTexto(QStringView cep) {
    QString d;
    for (QChar c : cep)
        if (c >= u'0' && c <= u'9')
            d.append(c);
    // This also holds for no digits at all, since both counts are then 0. More than eight digits
    // are kept whole below.
    if (d.count(u'0') == d.size())
        return {};
    return d.size() < 8 ? d.rightJustified(8, u'0') : d;
}

bool SiglaUFValida(QStringView uf) {
    static const QStringList ufs = {u"AC"_qs, u"AL"_qs, u"AP"_qs, u"AM"_qs, u"BA"_qs, u"CE"_qs, u"DF"_qs,
                                    u"ES"_qs, u"GO"_qs, u"MA"_qs, u"MT"_qs, u"MS"_qs, u"MG"_qs, u"PA"_qs,
                                    u"PB"_qs, u"PR"_qs, u"PE"_qs, u"PI"_qs, u"RJ"_qs, u"RN"_qs, u"RS"_qs,
                                    u"RO"_qs, u"RR"_qs, u"SC"_qs, u"SP"_qs, u"SE"_qs, u"TO"_qs};
    return ufs.contains(uf.toString());
}

QString ErroIE(QStringView ie, QStringView ufTexto) {
    const QString uf = ufTexto.toString().trimmed().toUpper();
    if (!SiglaUFValida(uf))
        return QStringLiteral("UF inválida para a Inscrição Estadual");
    const QString compacto = CompactarDocumento(ie);
    // Only São Paulo loses the "P"; in another state it stays and fails the digits-only test.
    const bool rural = uf == u"SP" && compacto.startsWith(u'P');
    const QString d = rural ? compacto.mid(1) : compacto;
    if (d.isEmpty())
        return QStringLiteral("Inscrição Estadual não informada");
    // The state functions depend on this test, since a letter would silently enter their sums as
    // -1.
    if (!SaoDigitos(d))
        return QStringLiteral("Inscrição Estadual deve conter apenas números");
    if (uf == u"AC")
        return ieAC(d);
    if (uf == u"AL")
        return ieAL(d);
    if (uf == u"AP")
        return ieAP(d);
    if (uf == u"AM")
        return ieAM(d);
    if (uf == u"BA")
        return ieBA(d);
    if (uf == u"CE" || uf == u"ES" || uf == u"PB" || uf == u"PI" || uf == u"SC" || uf == u"SE")
        return nove(d);
    if (uf == u"DF")
        return ieDF(d);
    if (uf == u"GO")
        return ieGO(d);
    if (uf == u"MA")
        return ieMA(d);
    if (uf == u"MT")
        return ieMT(d);
    if (uf == u"MS")
        return ieMS(d);
    if (uf == u"MG")
        return ieMG(d);
    if (uf == u"PA")
        return iePA(d);
    if (uf == u"PR")
        return iePR(d);
    if (uf == u"PE")
        return iePE(d);
    if (uf == u"RJ")
        return ieRJ(d);
    if (uf == u"RN")
        return ieRN(d);
    if (uf == u"RS")
        return ieRS(d);
    if (uf == u"RO")
        return ieRO(d);
    if (uf == u"RR")
        return ieRR(d);
    if (uf == u"SP")
        return ieSP(d, rural);
    // Only TO is left here, given the list in SiglaUFValida; a state added to that list without a
    // branch above would be checked by this rule.
    return ieTO(d);
}

} // namespace util
