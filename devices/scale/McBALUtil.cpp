#include "devices/scale/McBALUtil.h"

#include "devices/scale/McBALTipos.h"

#include <cmath>

namespace mcbal {

int Pos(const QString& sub, const QString& s, int inicio) {
    if (sub.isEmpty() || inicio < 1)
        inicio = 1;
    const qsizetype i = s.indexOf(sub, inicio - 1);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

int Pos(QChar c, const QString& s, int inicio) {
    if (inicio < 1)
        inicio = 1;
    const qsizetype i = s.indexOf(c, inicio - 1);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

int UltimaPos(QChar c, const QString& s) {
    return static_cast<int>(s.lastIndexOf(c)) + 1;
}

QString Copiar(const QString& s, int inicio, int contagem) {
    if (inicio < 1)
        inicio = 1;
    if (contagem <= 0 || inicio > s.size())
        return {};
    return s.mid(inicio - 1, contagem);
}

QString Trecho(const QString& s, int de, int ate) {
    if (de < 1)
        de = 1;
    return Copiar(s, de, ate - de + 1);
}

QChar Car(const QString& s, int i) {
    return i >= 1 && i <= s.size() ? s.at(i - 1) : QChar();
}

QString Aparar(const QString& s) {
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i).unicode() <= 32)
        ++i;
    while (j > i && s.at(j - 1).unicode() <= 32)
        --j;
    return s.mid(i, j - i);
}

QString NormalizarSeparador(QString s) {
    s.replace(u'.', u',');
    return s;
}

QChar LetraStatus(const QString& texto) {
    const QString t = Aparar(texto);
    return t.isEmpty() ? QChar(u' ') : t.at(0);
}

double CodigoLetra(QChar letra, double outro) {
    switch (letra.unicode()) {
    case u'I':
        return McBALCodigo::Instavel;
    case u'N':
        return McBALCodigo::Negativo;
    case u'S':
        return McBALCodigo::Sobrecarga;
    default:
        return outro;
    }
}

namespace {
bool digito(QChar c) {
    return c >= u'0' && c <= u'9';
}
} // namespace

bool LerDecimal(const QString& texto, double& valor) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    QByteArray c;
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        c += static_cast<char>(t[i++].unicode());
    int digitos = 0;
    while (i < n && digito(t[i])) {
        c += static_cast<char>(t[i++].unicode());
        ++digitos;
    }
    if (i < n && t[i] == u',') {
        c += '.';
        ++i;
        while (i < n && digito(t[i])) {
            c += static_cast<char>(t[i++].unicode());
            ++digitos;
        }
    }
    if (digitos == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        c += 'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            c += static_cast<char>(t[i++].unicode());
        int exp = 0;
        while (i < n && digito(t[i])) {
            c += static_cast<char>(t[i++].unicode());
            ++exp;
        }
        if (exp == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    valor = v;
    return true;
}

bool LerInteiro(const QString& texto, qint64& valor) {
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && texto[i] == u' ')
        ++i;
    bool negativo = false;
    if (i < n && (texto[i] == u'+' || texto[i] == u'-'))
        negativo = texto[i++] == u'-';
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        if (!digito(texto[i]) || v > (INT64_MAX - 9) / 10)
            return false;
        v = v * 10 + (texto[i].unicode() - u'0');
    }
    valor = negativo ? -v : v;
    return true;
}

bool Converter(const QString& texto, double divisor, double& valor) {
    if (texto.contains(u','))
        return LerDecimal(texto, valor);
    qint64 inteiro = 0;
    if (!LerInteiro(texto, inteiro))
        return false;
    valor = static_cast<double>(inteiro) / divisor;
    return true;
}

double Pesar(double valor) {
    if (valor < 0)
        return McBALCodigo::Negativo;
    return valor == 0 ? 0.0 : valor;
}

QString FormatarNumero(double valor) {
    QString s = QString::number(valor, 'g', 15);
    s.replace(u'.', u',');
    s.replace(QStringLiteral("e+"), QStringLiteral("E"));
    s.replace(u'e', u'E');
    return s;
}

} // namespace mcbal
