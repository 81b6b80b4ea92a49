#pragma once
// One typed question in a small modal window: a CNPJ or CPF, a choice from a list, a date, a whole number,
// a password, a money value or a line of text. Each question returns true when confirmed with OK and
// writes its answer into the caller's variable on every return.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QWidget;
class QLabel;
class QLineEdit;
class QComboBox;
class QDateTimeEdit;
class TKdBtn;
class TinForm;

class TKdInput {
  public:
    enum class TTipo { Documento = 0, Lista = 1, Data = 4, Inteiro = 6, Senha = 7, Valor = 8, Texto = 9 };

    // dono: the asking window (it is kept centred behind the question), or nullptr.
    explicit TKdInput(QWidget* dono = nullptr);
    ~TKdInput();
    TKdInput(const TKdInput&) = delete;
    TKdInput& operator=(const TKdInput&) = delete;

    bool PedirCNPJ_CPF(QString& documento, bool formatado);
    bool PedirOpcao(const QString& titulo, const QString& pergunta, const QStringList& opcoes, int& indice);
    bool PedirData(const QString& titulo, const QString& pergunta, TDateTime& data);
    bool PedirInteiro(const QString& titulo, const QString& pergunta, int32_t& valor);
    bool PedirSenha(const QString& titulo, const QString& pergunta, QString& senha);
    // The password question as a certificate store asks for a PIN: one Enter in the edit confirms it.
    bool PedirPin(const QString& titulo, const QString& pergunta, QString& pin);
    bool PedirValor(const QString& titulo, const QString& pergunta, Currency& valor, int casas);
    bool PedirTexto(const QString& titulo, const QString& pergunta, QString& texto, bool permiteVazio);

    QWidget* Dono = nullptr;
    bool PermiteVazio = false;
    int Casas = 0;
    Currency Valor;
    TDateTime Data;
    int32_t Indice = -1;
    QString Texto;
    bool Confirmado = false;
    TTipo Tipo = TTipo::Texto;

    // The OK click: checks the answer of the current kind and closes the window when it stands.
    void Confirmar();
    // Converts a money text in the program's form ("1234,56", "-0,5"); false when it does not convert.
    static bool TextoParaValor(const QString& texto, Currency& valor);

    // While a question is open (tests drive the window through these).
    QLabel* Rotulo = nullptr;
    QLineEdit* Edit = nullptr;
    QComboBox* Combo = nullptr;
    QDateTimeEdit* Calendario = nullptr;
    TKdBtn* BotaoOK = nullptr;

  private:
    struct TFimPergunta;
    void montarJanela(const QString& titulo, const QString& pergunta);
    void criarEdit(const QString& texto);
    void criarBotaoOK();
    bool pedirSenha(const QString& titulo, const QString& pergunta, QString& senha, bool enterConfirma);
    bool mostrar();
    void fecharJanela();

    // The open question's window; the global inForm points at it while the question is open.
    std::unique_ptr<TinForm> m_janela;
};
