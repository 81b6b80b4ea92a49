#pragma once
// A zip writer that takes the files first and writes the archive in one call: libzip builds it under a
// temporary name and renames it over the old one, so a failure never leaves a torn archive behind.
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TKdZip {
  public:
    explicit TKdZip(QString arquivo) : m_arquivo(std::move(arquivo)) {}

    // One entry: the file on disk and its name inside the archive.
    void Adicionar(const QString& caminho, const QString& nome) { m_entradas.emplace_back(caminho, nome); }
    int Count() const { return int(m_entradas.size()); }

    // Percentage written so far (0 to 100), while Gravar runs.
    std::function<void(int percentual)> OnProgresso;

    // Writes the archive, replacing an existing one. False with the reason in Erro() when an entry cannot
    // be read or the archive cannot be written; the old archive, if any, is then left as it was.
    bool Gravar();
    const QString& Erro() const { return m_erro; }

  private:
    QString m_arquivo;
    std::vector<std::pair<QString, QString>> m_entradas;
    QString m_erro;
};
