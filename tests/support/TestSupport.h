#pragma once
// Fixtures shared by every test: temporary folders, the artifacts folder, the installed data.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace testsupport {

// A temporary folder removed at the end of the test (kept when MERCANTA_KEEP_TEMP is set).
class TempDir {
  public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& nome) const { return m_dir.filePath(nome); }

  private:
    QTemporaryDir m_dir;
};

// Makes a folder the process's current folder for its lifetime (the program resolves "./" paths there).
class DirGuard {
  public:
    explicit DirGuard(const QString& pasta);
    ~DirGuard();
    DirGuard(const DirGuard&) = delete;
    DirGuard& operator=(const DirGuard&) = delete;

  private:
    QString m_anterior;
};

// build/test-artifacts/<kind>, created when missing.
QString artifactsDir(const QString& kind);
// The program's installed copies: the official schemas ("nfe", "cte", "mdfe") and the reference tables.
QString schemasDir();
QString referenciaDir();
// The repository's root folder.
QString sourceDir();
// Whole contents of a file (empty when missing).
QByteArray readFile(const QString& caminho);
void writeFile(const QString& caminho, const QByteArray& dados);
// Runs a program with an argument list (no shell); its exit code (-1 when it did not end normally
// within a minute), its output and errors merged into `saida`.
int rodarPrograma(const QString& programa, const QStringList& argumentos, QByteArray* saida = nullptr);
// The message of what `f` throws, or "sem exceção".
QString falha(const std::function<void()>& f);

} // namespace testsupport
