#pragma once
// INI files with the semantics the program's settings rely on: sections and keys found without regard to
// case, values unquoted and unescaped, a missing key giving the caller's default, new keys appended at
// the end of their section, and every write on disk when it returns (written to a temporary name and
// renamed, so a crash never leaves a torn file).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TIniFile {
  public:
    explicit TIniFile(QString caminho);
    // An INI object held in memory only: writes change it and never touch a disk.
    TIniFile() = default;

    // The whole content as text, and its replacement by a text (the in-memory use: tables carried as
    // resources, settings passed around as text). SetTexto on a file-bound object writes the file.
    QString Texto() const;
    void SetTexto(const QString& texto);

    const QString& FileName() const { return m_caminho; }

    QString ReadString(const QString& secao, const QString& chave, const QString& padrao) const;
    // Text that is not a whole number gives the default.
    int ReadInteger(const QString& secao, const QString& chave, int padrao) const;
    // True only when the text begins with "1"; empty or missing gives the default.
    bool ReadBool(const QString& secao, const QString& chave, bool padrao) const;

    void WriteString(const QString& secao, const QString& chave, const QString& valor);
    void WriteInteger(const QString& secao, const QString& chave, int valor);
    void WriteBool(const QString& secao, const QString& chave, bool valor);

    bool SectionExists(const QString& secao) const;
    bool ValueExists(const QString& secao, const QString& chave) const;
    void DeleteKey(const QString& secao, const QString& chave);
    void EraseSection(const QString& secao);
    QStringList ReadSection(const QString& secao) const; // key names, in file order
    QStringList ReadSections() const;
    // Every key and value in file order, sections ignored, the keys above the first section included
    // (files read as one flat list of settings).
    std::vector<std::pair<QString, QString>> ReadAllValues() const;

  private:
    struct Linha {
        QString texto; // the line as written: lines nobody changed go back to disk untouched
        QString chave; // empty for non key lines
        QString valor;
    };
    struct Secao {
        QString nome;
        std::vector<Linha> linhas;
    };

    void carregar();
    void interpretar(const QByteArray& dados);
    QByteArray montar() const;
    void gravar() const;
    const Secao* achar(const QString& secao) const;
    Secao* achar(const QString& secao);
    const Linha* acharChave(const QString& secao, const QString& chave) const;

    QString m_caminho;
    std::vector<Linha> m_cabecalho; // lines before the first section
    std::vector<Secao> m_secoes;
};
