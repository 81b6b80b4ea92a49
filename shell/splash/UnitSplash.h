#pragma once
// The start-up splash: a shaped, borderless window that fades in and shows the progress of the start-up
// work of TSequenciaSplash, which it runs at its first activation.
#include "app/ui/KdPadrao.h"
#include "shell/splash/SequenciaSplash.h"

#include <QPixmap>

class QLabel;
class QProgressBar;

class TFormSplash : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormSplash(QWidget* parent = nullptr);

    void MostrarProgresso(int maximo, int posicao, const QString& titulo, const QString& texto);
    TSequenciaSplash& Sequencia() { return m_sequencia; }
    const QString& TextoStatus() const { return m_sequencia.TextoStatus; }
    // The whole sequence: outline and logo, fade-in, then the start-up work.
    void FormActivate();
    // Shows the splash and returns once its sequence has run (at the first activation, or at once
    // where the platform activates no window, as off screen). The sequence runs once.
    void Exibir();

    QLabel* LabelTitulo() const { return m_labelTitulo; }
    QLabel* LabelVisor() const { return m_labelVisor; }
    QProgressBar* Barra() const { return m_barra; }
    QLabel* ImagemLogo() const { return m_imageLogo; }

  protected:
    void AoAtivar() override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void AplicarRecorte();
    void ExecutarUmaVez();

    TSequenciaSplash m_sequencia;
    QPixmap m_logo;
    QLabel* m_imageLogo;
    QLabel* m_labelTitulo;
    QLabel* m_labelVisor;
    QProgressBar* m_barra;
    bool m_executado = false;
};
