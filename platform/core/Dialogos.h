#pragma once
// The one door through which the program asks and warns the user. The windows install a Qt
// implementation; tests install a fake that records the texts and gives scripted answers.
#include <QString>
#include <QStringList>

class Dialogos {
public:
    virtual ~Dialogos() = default;
    // Warning box: caption "Atenção", title "Aviso!".
    virtual void MostrarAviso(const QString& mensagem) = 0;
    // Yes/No question: caption "Atenção", title "Confirmação!", No as the default.
    virtual bool Confirmar(const QString& pergunta) = 0;

    static Dialogos& atual();
    // nullptr restores the default, which writes warnings to stderr and answers No.
    static void definir(Dialogos* dialogos);
};

// Fake for tests and for runs without a screen: records every text, answers from a queue (No when empty).
class DialogosGravados : public Dialogos {
public:
    void MostrarAviso(const QString& mensagem) override { avisos << mensagem; }
    bool Confirmar(const QString& pergunta) override {
        perguntas << pergunta;
        return respostas.isEmpty() ? false : respostas.takeFirst();
    }
    QStringList avisos;
    QStringList perguntas;
    QList<bool> respostas;
};

// Installs a fake for its lifetime and then gives the door back to whatever held it, so fakes nest.
class DialogosFalsos : public DialogosGravados {
public:
    DialogosFalsos() : m_anterior(&Dialogos::atual()) { Dialogos::definir(this); }
    ~DialogosFalsos() override { Dialogos::definir(m_anterior); }

private:
    Dialogos* m_anterior;
};
