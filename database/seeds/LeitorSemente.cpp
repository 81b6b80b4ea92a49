/*
 * Loads a whole seed file into memory as raw byte lines, then cuts one field out of a line on
 * request. Loading comes first, and each load replaces the lines of the one before. A request
 * splits its line anew and decodes only the chosen field, so the delimiter and the encoding flag
 * take effect when reading, not when loading.
 */
#include "database/seeds/LeitorSemente.h"

#include "platform/core/Excecao.h"
#include "platform/core/Texto.h"

#include <QFile>

bool TLeitorSemente::Carregar(const QString& caminho) {
    m_linhas.clear();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray dados = f.readAll();
    if (dados.startsWith("\xEF\xBB\xBF"))
        dados.remove(0, 3);
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        const char c = dados[i];
        if (c != '\r' && c != '\n')
            continue;
        m_linhas.append(dados.mid(inicio, i - inicio));
        if (c == '\r' && i + 1 < dados.size() && dados[i + 1] == '\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < dados.size())
        m_linhas.append(dados.mid(inicio));
    return true;
}

QString TLeitorSemente::LerCampo(int linha, int coluna, bool trocarPonto) const {
    if (linha < 1 || linha > Count())
        throw Exception(QStringLiteral("List index (%1) out of bounds").arg(linha - 1));
    const QByteArray& l = m_linhas.at(linha - 1);
    QList<QByteArray> campos;
    const char aspas = '\'';
    qsizetype i = 0;
    while (i < l.size()) {
        QByteArray campo;
        // Quoting counts only at the field's first byte: 'a;b';c gives a;b and c, and a doubled
        // apostrophe inside quotes gives one.
        if (l[i] == aspas) {
            ++i;
            while (i < l.size()) {
                if (l[i] == aspas) {
                    if (i + 1 < l.size() && l[i + 1] == aspas) {
                        campo += aspas;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo += l[i++];
            }
            while (i < l.size() && l[i] != Delimitador)
                campo += l[i++];
        } else {
            while (i < l.size() && l[i] != Delimitador)
                campo += l[i++];
        }
        campos.append(campo);
        if (i < l.size()) {
            ++i; // the delimiter
            if (i == l.size())
                campos.append(QByteArray()); // a line ending with a delimiter
        }
    }
    // An empty line yields no fields, so even column 0 raises here.
    if (coluna < 0 || coluna >= campos.size())
        throw Exception(QStringLiteral("List index (%1) out of bounds").arg(coluna));
    QString texto =
        ConverteCP1252ToUTF8 ? Win1252ParaUtf8(campos.at(coluna)) : QString::fromUtf8(campos.at(coluna));
    if (trocarPonto)
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
    // Trimming comes after unquoting, so blanks at the ends of quoted text go too.
    qsizetype a = 0, b = texto.size();
    while (a < b && texto[a].unicode() < 33)
        ++a;
    while (b > a && texto[b - 1].unicode() < 33)
        --b;
    return texto.mid(a, b - a);
}
