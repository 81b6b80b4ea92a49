#pragma once
// The small calculator the checkout and the payments window open ("Kendaro"): keyboard-driven, exact to
// four decimals, its result handed back to the field that asked; and the paper tape those windows keep
// of it in MemCalc.txt.
#include "platform/core/Currency.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;

// The arithmetic, apart from the window: keys as the keyboard types them.
// Digits and "," build the number; "+", "-", "x" (or "*"), "/" apply the pending operation and start the
// next; "%" turns the number into that percentage of the running value; "=" settles; "C" clears; a
// backspace removes the last digit typed.
class TCalculadora {
  public:
    // False for a key the calculator does not know.
    bool Tecla(QChar tecla);
    Currency Visor() const { return m_visor; }
    // The display as the window shows it ("1.234,5" while typing it, "Erro" after a division by zero).
    QString TextoVisor() const;
    bool Erro() const { return m_erro; }

  private:
    void aplicarPendente();
    Currency m_visor;
    Currency m_acumulado;
    QString m_digitado;
    QChar m_operacao;
    bool m_erro = false;
};

// The tape: the lines of MemCalc.txt, a header for every opening, one line per operator and the result
// after "=". `Tecla` takes each key after the calculator handled it, `Visor` each new display value.
class TFitaCalculadora {
  public:
    explicit TFitaCalculadora(const QString& arquivo = QStringLiteral("MemCalc.txt"));
    // Loads the file (when there is one) and writes the opening's date and time between two rows of
    // asterisks.
    void Abrir(const QDateTime& agora);
    void Visor(Currency valor) { m_visor = valor; }
    void Tecla(QChar tecla);
    // Writes every line back, the old ones first; raises Exception when the file cannot be written.
    void Salvar() const;
    const QStringList& Linhas() const { return m_linhas; }

  private:
    QString m_arquivo;
    QStringList m_linhas;
    QString m_digitado;
    Currency m_visor;
};

class TFormCalculadora : public QDialog {
    Q_OBJECT
  public:
    explicit TFormCalculadora(QWidget* parent = nullptr);

    // Each key once the calculator handled it, and each new display value.
    std::function<void(QChar tecla)> CalcKey;
    std::function<void(Currency visor)> DisplayChange;

    TCalculadora& Calculadora() { return m_calc; }
    QLabel* LabelVisor;
    // Types a key as the keyboard would (the tests drive it this way).
    void Digitar(QChar tecla);
    // The result handed back: the display when the window closed with Enter.
    Currency Resultado() const { return m_calc.Visor(); }

    // Opens the calculator with its tape kept in MemCalc.txt; true with the result when the operator
    // closed it with Enter. Both checkout and payments window use it.
    static bool Executar(QWidget* dono, Currency& resultado);
    // How the window is shown (tests answer without a screen).
    static inline std::function<int(TFormCalculadora* janela)> ExecutarModal;

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    TCalculadora m_calc;
};
