#pragma once
// The program's error handler in a test: a base object installed as Base, logging into a temporary current
// folder whose "Log_Erros.txt" the test reads back. Base and the folder are given back at the end.
#include "app/base/KdBase.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

class RegistroErros {
  public:
    RegistroErros() : m_guarda(m_pasta.path()), m_anterior(Base) { Base = &m_base; }
    ~RegistroErros() { Base = m_anterior; }
    RegistroErros(const RegistroErros&) = delete;
    RegistroErros& operator=(const RegistroErros&) = delete;

    // Everything logged so far.
    QString log() const { return QString::fromUtf8(readFile(m_pasta.file(QStringLiteral("Log_Erros.txt")))); }

  private:
    TempDir m_pasta;
    DirGuard m_guarda;
    TKdBase m_base;
    TKdBase* m_anterior;
};

} // namespace testsupport
