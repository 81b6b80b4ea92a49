#pragma once
// Drivers whose answers the scale frames with control characters (STX, ETX, CR, SOH).
#include "devices/scale/McBALClass.h"

// Drivers that keep asking while the scale reports an unstable weight.
class TMcBALAguardaPeso : public TMcBALClass {
  public:
    using TMcBALClass::TMcBALClass;
    double LePeso(int ATimeOut) override { return AguardarPeso(ATimeOut, true); }
};

class TMcBALFilizola : public TMcBALAguardaPeso {
  public:
    explicit TMcBALFilizola(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALFilizola"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALRinnert : public TMcBALAguardaPeso {
  public:
    explicit TMcBALRinnert(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALRinnert"; }
    double InterpretarRespostaPeso(const QString& resposta) override;

  protected:
    // Without the final ETX the Muller keeps only the digits.
    virtual bool SomenteDigitos() const { return false; }
};

class TMcBALMuller : public TMcBALRinnert {
  public:
    explicit TMcBALMuller(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALMuller"; }

  protected:
    bool SomenteDigitos() const override { return true; }
};

class TMcBALDigitron : public TMcBALClass {
  public:
    explicit TMcBALDigitron(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALDigitron"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALDigitron_UL : public TMcBALClass {
  public:
    explicit TMcBALDigitron_UL(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALDigitron_UL"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALSiciliano : public TMcBALClass {
  public:
    explicit TMcBALSiciliano(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALSiciliano"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
    const QString& Protocolo() const { return m_protocolo; }

  protected:
    void RegistrarResultado() override;

  private:
    QString m_protocolo = QStringLiteral("Não Definido");
};

// Talks to the serial object directly and writes no scale log.
class TMcBALTrentin : public TMcBALClass {
  public:
    explicit TMcBALTrentin(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALTrentin"; }
    double LePeso(int ATimeOut) override;
    void LerResposta(int ATimeOut) override;
    double InterpretarRespostaPeso(const QString& resposta) override;
    static QString PadLeft(const QString& texto, int largura);
    const QString& Protocolo() const { return m_protocolo; }

  private:
    QString m_protocolo = QStringLiteral("Não Definido");
    int m_decimais = 1000;
};

// Scales that send by themselves: the request sends nothing.
class TMcBALPrecision : public TMcBALClass {
  public:
    explicit TMcBALPrecision(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALPrecision"; }
    void SolicitarPeso() override {}
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALLenkeLK2500 : public TMcBALClass {
  public:
    explicit TMcBALLenkeLK2500(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALLenkeLK2500"; }
    void SolicitarPeso() override {}
    double InterpretarRespostaPeso(const QString& resposta) override;
};

// Reads what the scale sends, never asking, until a frame is not unstable.
class TMcBALLider : public TMcBALClass {
  public:
    explicit TMcBALLider(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALLider"; }
    double LePeso(int ATimeOut) override { return AguardarPeso(ATimeOut, false); }
    double InterpretarRespostaPeso(const QString& resposta) override;

  protected:
    void RegistrarResultado() override;
};

// Last position of sub in s, ASCII letters compared ignoring case; 0 when absent.
int RPosTexto(const QString& sub, const QString& s);

class TMcBALMarelCG62XL : public TMcBALAguardaPeso {
  public:
    explicit TMcBALMarelCG62XL(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALMarelCG62XL"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};
