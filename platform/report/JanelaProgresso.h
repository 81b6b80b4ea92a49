#pragma once
// The report engine's progress window: a modeless dialog that tells which page is being prepared
// or written to PDF. It appears only when asked for and the program runs with widgets on a desktop
// (a QApplication with a screen, on its own thread); otherwise the object does nothing. The window
// closes when the object goes, also when the work it covers fails.
#include <QString>
#include <memory>

class QProgressDialog;

namespace relatorio {

class JanelaProgresso {
  public:
    JanelaProgresso(bool mostrar, const QString& titulo);
    ~JanelaProgresso();
    JanelaProgresso(const JanelaProgresso&) = delete;
    JanelaProgresso& operator=(const JanelaProgresso&) = delete;

    // "Preparando página n…": the total is not known while pages are made.
    void preparando(int pagina);
    // "Gerando PDF… página n de total".
    void gerandoPdf(int pagina, int total);

  private:
    void mostrar(const QString& texto, int valor, int maximo);

    std::unique_ptr<QProgressDialog> m_dialogo;
};

} // namespace relatorio
