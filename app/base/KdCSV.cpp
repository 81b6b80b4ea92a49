/*
 * Loads a delimited text file as raw byte lines, hands out single fields on request and writes the
 * lines back to disk. Lines are split and decoded at each read, so changes to the delimiter, quote
 * or conversion options apply to the next LerCampo without reloading. Loaded and added lines share
 * one list, and Salvar writes all of it to the path set beforehand by DefinirArquivoSaida.
 * LerCampo checks against a stored count that adding a line does not update, so call Count()
 * before reading added lines.
 */
#include "app/base/KdCSV.h"

#include "app/base/KdBase.h"
#include "platform/core/Texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TKdCSV::TKdCSV() {
    Limpar();
}

void TKdCSV::Limpar() {
    m_linhas.clear();
    m_localLeitura.clear();
    m_localEscrita.clear();
    m_count = 0;
}

int TKdCSV::Count() {
    m_count = int(m_linhas.size());
    return m_count;
}

void TKdCSV::Carregar(const QString& nome) {
    m_linhas.clear();
    m_localLeitura = TKdBase::Aparar33(nome);
    QFile f(m_localLeitura);
    // A missing or unreadable file raises nothing: the list stays empty and LerCampo then warns
    // that there are no records.
    if (!m_localLeitura.isEmpty() && f.open(QIODevice::ReadOnly)) {
        // A UTF-8 byte order mark is dropped, as it would otherwise stick to the first field.
        QByteArray dados = f.readAll();
        if (dados.startsWith("\xEF\xBB\xBF"))
            dados.remove(0, 3);
        // Lines end at CR, LF or CR LF; a final break opens no empty line.
        qsizetype inicio = 0;
        const qsizetype n = dados.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (dados[i] == '\r' || dados[i] == '\n') {
                m_linhas << dados.mid(inicio, i - inicio);
                // CR LF counts as one break, yet blank lines are kept: "a", CR LF, CR LF, "b"
                // gives three lines, the second empty.
                if (dados[i] == '\r' && i + 1 < n && dados[i + 1] == '\n')
                    ++i;
                inicio = i + 1;
            }
        }
        if (inicio < n)
            m_linhas << dados.mid(inicio);
    }
    m_count = int(m_linhas.size());
}

void TKdCSV::DefinirArquivoSaida(const QString& nome) {
    const QString pasta = QFileInfo(nome).path();
    // mkdir creates a single level, so the parent folder must already exist.
    if (!pasta.isEmpty() && !QDir(pasta).exists())
        QDir().mkdir(pasta);
    m_localEscrita = nome;
}

// With ; and double quotes, the line "a;""b";;c; gives four fields: a;"b, an empty one, c and a
// last empty one.
QList<QByteArray> TKdCSV::Dividir(const QByteArray& linha) const {
    QList<QByteArray> campos;
    if (linha.isEmpty())
        return campos;
    // The line is still undecoded, so both marks are compared as single bytes. A null quote
    // character turns quoting off.
    const char d = char(Delimitador.unicode());
    const char q = char(TipoAspas.unicode());
    qsizetype i = 0;
    const qsizetype n = linha.size();
    for (;;) {
        QByteArray campo;
        if (q != 0 && i < n && linha[i] == q) {
            ++i;
            while (i < n) {
                if (linha[i] == q) {
                    if (i + 1 < n && linha[i + 1] == q) { // doubled quote stands for one
                        campo += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo += linha[i++];
            }
        }
        // Also picks up what follows a closing quote: "ab"c reads as abc.
        while (i < n && linha[i] != d)
            campo += linha[i++];
        campos << campo;
        if (i >= n)
            break;
        ++i; // past the delimiter; a delimiter at the end leaves an empty last field
        if (i == n) {
            campos << QByteArray();
            break;
        }
    }
    return campos;
}

// Lines count from 1 and columns from 0. The warned cases return with texto untouched; the other
// range errors raise an exception.
void TKdCSV::LerCampo(int linha, int coluna, bool trocarPonto, QString& texto) {
    if (m_count == 0) {
        TKdBase::MostrarAviso(QStringLiteral("Não há registros no arquivo para se ler!"));
        return;
    }
    if (linha > m_count) {
        TKdBase::MostrarAviso(QStringLiteral("A linha informada não existe!"));
        return;
    }
    if (Delimitador.isNull()) {
        TKdBase::MostrarAviso(QStringLiteral("Informe um delimitador para leitura!"));
        return;
    }
    if (linha < 1 || linha > m_linhas.size())
        throw Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(linha - 1));
    // A leading delimiter yields an empty first field, so in ;A;B column 0 must read index 1 to
    // get A.
    const int indice = coluna + (ComecaComDelimitador ? 1 : 0);
    const QList<QByteArray> campos = Dividir(m_linhas[linha - 1]);
    if (indice < 0 || indice >= campos.size())
        throw Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice));
    const QByteArray& bruto = campos[indice];
    QString campo = ConverteCP1252ToUTF8 ? Win1252ParaUtf8(bruto) : QString::fromUtf8(bruto);
    if (LimpaCaracteresEspeciais)
        campo = TKdBase::LimparTexto(campo, false);
    if (trocarPonto)
        campo.replace(u'.', u',');
    if (CharCase == TKdCSVCharCase::cccUppercase)
        campo = MaiusculasAscii(campo);
    else if (CharCase == TKdCSVCharCase::cccLowerCase)
        campo = MinusculasAscii(campo);
    texto = TKdBase::Aparar33(campo);
}

void TKdCSV::AdicionarLinha(const QString& linha) {
    m_linhas << linha.toUtf8();
}

void TKdCSV::Salvar() {
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
    // leaves the earlier file intact.
    QSaveFile f(m_localEscrita);
    if (m_localEscrita.isEmpty() || !f.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Não foi possível criar o arquivo \"%1\"").arg(m_localEscrita));
    for (const QByteArray& l : m_linhas) {
        f.write(l);
        f.write("\n");
    }
    // Earlier write errors also make commit fail, which is why the writes above are not tested one
    // by one.
    if (!f.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(m_localEscrita));
}
