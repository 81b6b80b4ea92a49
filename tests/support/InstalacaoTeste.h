#pragma once
// The installation file of a test, holding the given text; the previous one comes back at the end.
#include "app/base/Instalacao.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

class InstalacaoTeste {
  public:
    explicit InstalacaoTeste(const QByteArray& texto) : m_arquivo(m_pasta.file("Instalacao.ini")) {
        writeFile(m_arquivo, texto);
        qputenv("MERCANTA_INSTALACAO", m_arquivo.toLocal8Bit());
        Instalacao::recarregar();
    }
    ~InstalacaoTeste() {
        qunsetenv("MERCANTA_INSTALACAO");
        Instalacao::recarregar();
    }
    InstalacaoTeste(const InstalacaoTeste&) = delete;
    InstalacaoTeste& operator=(const InstalacaoTeste&) = delete;
    QString texto() const { return QString::fromUtf8(readFile(m_arquivo)); }

  private:
    TempDir m_pasta;
    QString m_arquivo;
};

} // namespace testsupport
