#pragma once
// The one door through which the program asks and warns the user: warning and question boxes and the
// typed input box. The windows install a Qt implementation; tests install a fake that records the texts
// and gives scripted answers.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

class QWidget;

class Dialogos {
  public:
    virtual ~Dialogos() = default;
    // Warning box: caption "Atenção", title "Aviso!".
    virtual void MostrarAviso(const QString& mensagem) = 0;
    // Yes/No question: caption "Atenção", title "Confirmação!", No as the default.
    virtual bool Confirmar(const QString& pergunta) = 0;

    // The typed input box. Each question returns true when the operator confirmed it with OK, and writes
    // its answer into the caller's variable on every return (a question not confirmed leaves empty text,
    // -1, 0, or the current date there). dono: the asking window, which stays centred behind the box;
    // data classes pass nullptr.
    virtual bool PedirCNPJ_CPF(QWidget* dono, QString& documento, bool formatado) = 0;
    virtual bool PedirOpcao(QWidget* dono, const QString& titulo, const QString& pergunta,
                            const QStringList& opcoes, int& indice) = 0;
    virtual bool PedirData(QWidget* dono, const QString& titulo, const QString& pergunta,
                           TDateTime& data) = 0;
    virtual bool PedirInteiro(QWidget* dono, const QString& titulo, const QString& pergunta,
                              int32_t& valor) = 0;
    virtual bool PedirSenha(QWidget* dono, const QString& titulo, const QString& pergunta,
                            QString& senha) = 0;
    // A certificate's PIN, asked where the certificate store's own prompt would: a masked box that one
    // Enter confirms. Unless a door shows it otherwise, it is the password question.
    virtual bool PedirPin(QWidget* dono, const QString& titulo, const QString& pergunta, QString& pin) {
        return PedirSenha(dono, titulo, pergunta, pin);
    }
    // casas: decimal places (0 to 10) shown and kept in the answer.
    virtual bool PedirValor(QWidget* dono, const QString& titulo, const QString& pergunta, Currency& valor,
                            int casas) = 0;
    virtual bool PedirTexto(QWidget* dono, const QString& titulo, const QString& pergunta, QString& texto,
                            bool permiteVazio) = 0;

    static Dialogos& atual();
    // nullptr restores the default, which writes warnings to stderr, answers No and confirms no input.
    static void definir(Dialogos* dialogos);
};

// One input question as the fake received it.
struct TEntradaPedida {
    QString tipo; // the method's name: "PedirSenha", "PedirValor" ...
    QString titulo;
    QString pergunta;
    QVariant inicial; // what the box opened with (text, index, number, date, Currency; nothing for CNPJ/CPF)
    QStringList opcoes; // the list question's items
    QWidget* dono = nullptr;
};

// Fake for tests and for runs without a screen: records every text, answers from queues. An empty queue
// answers No and leaves an input question unconfirmed.
class DialogosGravados : public Dialogos {
  public:
    void MostrarAviso(const QString& mensagem) override { avisos << mensagem; }
    bool Confirmar(const QString& pergunta) override {
        perguntas << pergunta;
        return respostas.isEmpty() ? false : respostas.takeFirst();
    }
    bool PedirCNPJ_CPF(QWidget* dono, QString& documento, bool formatado) override;
    bool PedirOpcao(QWidget* dono, const QString& titulo, const QString& pergunta, const QStringList& opcoes,
                    int& indice) override;
    bool PedirData(QWidget* dono, const QString& titulo, const QString& pergunta, TDateTime& data) override;
    bool PedirInteiro(QWidget* dono, const QString& titulo, const QString& pergunta, int32_t& valor) override;
    bool PedirSenha(QWidget* dono, const QString& titulo, const QString& pergunta, QString& senha) override;
    bool PedirValor(QWidget* dono, const QString& titulo, const QString& pergunta, Currency& valor,
                    int casas) override;
    bool PedirTexto(QWidget* dono, const QString& titulo, const QString& pergunta, QString& texto,
                    bool permiteVazio) override;

    // The answer that leaves an input question unconfirmed (the operator closed the box).
    static QVariant Fechar() { return QVariant(); }

    QStringList avisos;
    QStringList perguntas;
    QList<bool> respostas;
    QList<TEntradaPedida> entradas;
    // Answers of the input questions in turn: the confirmed value (QString for CNPJ/CPF, password and
    // text; int for the list and the whole number; TDateTime for the date; Currency for money), or
    // Fechar(). A value of another type than the question's also leaves it unconfirmed.
    QList<QVariant> respostasEntrada;

  private:
    // Records the question and takes its answer; false when there is none of the type wanted.
    bool responder(TEntradaPedida entrada, QMetaType tipo, QVariant& resposta);
};

// Installs a fake for its lifetime and then gives the door back to whatever held it, so fakes nest.
class DialogosFalsos : public DialogosGravados {
  public:
    DialogosFalsos() : m_anterior(&Dialogos::atual()) { Dialogos::definir(this); }
    ~DialogosFalsos() override { Dialogos::definir(m_anterior); }

  private:
    Dialogos* m_anterior;
};
