/*
 * Keeps an INI file in memory as sections of lines and writes the whole of it back after a change.
 * Loading splits the bytes into lines, each holding its original text and, for key lines, the
 * parsed key and value. Lookups go through achar and acharChave, while the writing methods change
 * the lines and then call gravar. The text of a line is what reaches the disk, so it has to be
 * kept in step with its parsed value.
 */
#include "platform/ini/KdIni.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

#include "platform/core/Excecao.h"

TIniFile::TIniFile(QString caminho) : m_caminho(std::move(caminho)) {
    carregar();
}

// A file that cannot be opened, such as one not created yet, leaves the object empty, and reads
// then return the caller's defaults.
void TIniFile::carregar() {
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly))
        return;
    interpretar(f.readAll());
}

void TIniFile::interpretar(const QByteArray& dados) {
    m_cabecalho.clear();
    m_secoes.clear();
    Secao* atual = nullptr;
    for (QByteArray bruta : dados.split('\n')) {
        if (bruta.endsWith('\r'))
            bruta.chop(1);
        const QString linha = QString::fromUtf8(bruta);
        const QString aparada = linha.trimmed();
        // Both brackets are required; a line like "[abc" is kept as an ordinary line of the
        // current section.
        if (aparada.startsWith('[') && aparada.endsWith(']')) {
            m_secoes.push_back({aparada.mid(1, aparada.size() - 2).trimmed(), {}});
            // Taken again after each push_back, because growing the vector may move the sections
            // and leave the earlier pointer dangling.
            atual = &m_secoes.back();
            continue;
        }
        Linha l{linha, {}, {}};
        const qsizetype eq = linha.indexOf('=');
        // The first '=' splits the line, so "a = 1 = 2" has key "a" and value "1 = 2". A line that
        // starts with '=' or with a comment mark keeps an empty key, which hides it from lookups
        // but not from saving.
        if (eq > 0 && !aparada.startsWith(';') && !aparada.startsWith('#')) {
            l.chave = linha.left(eq).trimmed();
            l.valor = linha.mid(eq + 1).trimmed();
        }
        (atual ? atual->linhas : m_cabecalho).push_back(l);
    }
    // The split leaves an empty last piece for a file that ends in a line break.
    auto& ultima = m_secoes.empty() ? m_cabecalho : m_secoes.back().linhas;
    // montar ends each line with a break, so keeping this piece would add one blank line to the
    // file on each load and save.
    if (!ultima.empty() && ultima.back().texto.isEmpty() && ultima.back().chave.isEmpty())
        ultima.pop_back();
}

QString TIniFile::Texto() const {
    return QString::fromUtf8(montar());
}

void TIniFile::SetTexto(const QString& texto) {
    interpretar(texto.toUtf8());
    gravar();
}

QByteArray TIniFile::montar() const {
    QByteArray saida;
    auto escrever = [&](const std::vector<Linha>& linhas) {
        for (const Linha& l : linhas) {
            saida += l.texto.toUtf8();
            saida += '\n';
        }
    };
    escrever(m_cabecalho);
    for (size_t i = 0; i < m_secoes.size(); ++i) {
        // Puts one blank line between sections unless the text already ends in one, so repeated
        // saves do not pile them up.
        if (i > 0 && (saida.isEmpty() || !saida.endsWith("\n\n")))
            saida += '\n';
        saida += '[' + m_secoes[i].nome.toUtf8() + "]\n";
        escrever(m_secoes[i].linhas);
    }
    return saida;
}

// A failure throws before the new content takes the file's name, so the old file stays. The change
// is already in memory by then, and the object and its file differ until a later write succeeds.
void TIniFile::gravar() const {
    if (m_caminho.isEmpty())
        return; // in memory only
    const QByteArray saida = montar();
    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(saida) != saida.size() || !f.commit())
        throw Exception(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_caminho, f.errorString()));
}

// With repeated section names the first one wins, and the lines of the others are not reached by
// reads or writes by key.
const TIniFile::Secao* TIniFile::achar(const QString& secao) const {
    for (const Secao& s : m_secoes)
        if (s.nome.compare(secao, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TIniFile::Secao* TIniFile::achar(const QString& secao) {
    return const_cast<Secao*>(static_cast<const TIniFile*>(this)->achar(secao));
}

// Searches inside sections only. Keys above the first section are not found here; ReadAllValues is
// the way to them.
const TIniFile::Linha* TIniFile::acharChave(const QString& secao, const QString& chave) const {
    const Secao* s = achar(secao);
    if (!s)
        return nullptr;
    for (const Linha& l : s->linhas)
        if (!l.chave.isEmpty() && l.chave.compare(chave, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QString TIniFile::ReadString(const QString& secao, const QString& chave, const QString& padrao) const {
    const Linha* l = acharChave(secao, chave);
    return l ? l->valor : padrao;
}

int TIniFile::ReadInteger(const QString& secao, const QString& chave, int padrao) const {
    const QString t = ReadString(secao, chave, QString());
    bool ok = false;
    // Handles hexadecimal by hand: "0x1F" gives 31. A missing key arrives as an empty text, fails
    // the conversion and gives the default.
    const int v =
        t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toInt(&ok, 16) : t.toInt(&ok);
    return ok ? v : padrao;
}

bool TIniFile::ReadBool(const QString& secao, const QString& chave, bool padrao) const {
    const QString t = ReadString(secao, chave, QString());
    if (t.isEmpty())
        return padrao;
    // A present text that does not begin with 1 is false, "true" included; the default is not used
    // for it.
    return t.startsWith('1');
}

void TIniFile::WriteString(const QString& secao, const QString& chave, const QString& valor) {
    Secao* s = achar(secao);
    if (!s) {
        m_secoes.push_back({secao, {}});
        s = &m_secoes.back();
    }
    bool achou = false;
    for (Linha& l : s->linhas) {
        if (!l.chave.isEmpty() && l.chave.compare(chave, Qt::CaseInsensitive) == 0) {
            l.valor = valor;
            // The key keeps the spelling found in the file, but the line is rebuilt without
            // spacing: "Cor = 1" set to 2 becomes "Cor=2".
            l.texto = l.chave + '=' + valor;
            achou = true;
            break;
        }
    }
    if (!achou) {
        // After the section's last key, before any trailing blank lines.
        auto pos = s->linhas.end();
        while (pos != s->linhas.begin() && std::prev(pos)->chave.isEmpty() &&
               std::prev(pos)->texto.trimmed().isEmpty())
            --pos;
        s->linhas.insert(pos, Linha{chave + '=' + valor, chave, valor});
    }
    gravar();
}

void TIniFile::WriteInteger(const QString& secao, const QString& chave, int valor) {
    WriteString(secao, chave, QString::number(valor));
}

void TIniFile::WriteBool(const QString& secao, const QString& chave, bool valor) {
    WriteString(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& secao) const {
    return achar(secao) != nullptr;
}

bool TIniFile::ValueExists(const QString& secao, const QString& chave) const {
    return acharChave(secao, chave) != nullptr;
}

void TIniFile::DeleteKey(const QString& secao, const QString& chave) {
    Secao* s = achar(secao);
    if (!s)
        return;
    const auto antes = s->linhas.size();
    // Removes all repeats of the key in the section; if only the first went, the next one would
    // answer later reads.
    std::erase_if(s->linhas, [&](const Linha& l) {
        return !l.chave.isEmpty() && l.chave.compare(chave, Qt::CaseInsensitive) == 0;
    });
    if (s->linhas.size() != antes)
        gravar();
}

void TIniFile::EraseSection(const QString& secao) {
    const auto antes = m_secoes.size();
    // Unlike the lookups, this takes out each section of that name, so no repeat comes into view
    // afterwards.
    std::erase_if(m_secoes, [&](const Secao& s) { return s.nome.compare(secao, Qt::CaseInsensitive) == 0; });
    if (m_secoes.size() != antes)
        gravar();
}

QStringList TIniFile::ReadSection(const QString& secao) const {
    QStringList r;
    if (const Secao* s = achar(secao))
        for (const Linha& l : s->linhas)
            if (!l.chave.isEmpty())
                r << l.chave;
    return r;
}

// Repeated keys are all returned, in order, so the caller decides which one counts.
std::vector<std::pair<QString, QString>> TIniFile::ReadAllValues() const {
    std::vector<std::pair<QString, QString>> r;
    auto juntar = [&r](const std::vector<Linha>& linhas) {
        for (const Linha& l : linhas)
            if (!l.chave.isEmpty())
                r.emplace_back(l.chave, l.valor);
    };
    juntar(m_cabecalho);
    for (const Secao& s : m_secoes)
        juntar(s.linhas);
    return r;
}

QStringList TIniFile::ReadSections() const {
    QStringList r;
    for (const Secao& s : m_secoes)
        r << s.nome;
    return r;
}
