#pragma once
// Drivers of the Toledo family, the Magellan and the Ramuza, and the self-checkout base that the
// Toledo and Ramuza share (they also take a price per kilogram).
#include "devices/scale/McBALClass.h"

class TMcBALSelfCheckout : public TMcBALClass {
  public:
    using TMcBALClass::TMcBALClass;
    const char* ClassName() const override { return "TMcBALSelfCheckout"; }
    // Status words become letters ("+III,III" -> "IIIII", "-III,III" -> "NNNNN", "+SSS,SSS" ->
    // "SSSSS") and the sign goes; a weight with a minus sign becomes "NNNNN", never a positive weight.
    static QString CorrigirRespostaPeso(const QString& texto);

  protected:
    // Steps shared by both parsers once the weight text is cut: correction, conversion, letters.
    double ConverterTextoPeso(const QString& texto, int decimais) const;
    void RegistrarResultado() override;

    QString m_protocolo = QStringLiteral("Não Definido");
};

class TMcBALToledo : public TMcBALSelfCheckout {
  public:
    explicit TMcBALToledo(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALToledo"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
    bool EnviarPrecoKg(int ATimeOut, Currency preco) override {
        return EnviarPrecoKgSelfCheckout(ATimeOut, preco);
    }

    QString InterpretarProtocoloA(const QString& resposta, int S);
    QString InterpretarProtocoloB(const QString& resposta, int S);
    QString InterpretarProtocoloC(const QString& resposta, int S);
    QString InterpretarProtocoloEth(const QString& resposta, int S);
    QString InterpretarProtocoloP03(const QString& resposta);

    const QString& Protocolo() const { return m_protocolo; }
    int Decimais() const { return m_decimais; }

  private:
    int m_decimais = 1000;
};

class TMcBALRamuza : public TMcBALSelfCheckout {
  public:
    explicit TMcBALRamuza(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALRamuza"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
    bool EnviarPrecoKg(int ATimeOut, Currency preco) override {
        return EnviarPrecoKgSelfCheckout(ATimeOut, preco);
    }

    QString InterpretarProtocoloSOF5A(const QString& resposta, int S, int E);
    QString InterpretarProtocoloSOF06(const QString& resposta, int S);
    const QString& Protocolo() const { return m_protocolo; }

  private:
    int m_decimais = 1000;
};

class TMcBALMagellan : public TMcBALClass {
  public:
    explicit TMcBALMagellan(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALMagellan"; }
    void SolicitarPeso() override;
    double InterpretarRespostaPeso(const QString& resposta) override;
    QString InterpretarProtocoloA(const QString& resposta);
    QString InterpretarProtocoloB(const QString& resposta);
    QString InterpretarProtocoloC(const QString& resposta);
    int Decimais() const { return m_decimais; }

  private:
    int m_decimais = 1000;
};

class TMcBALToledo2090 : public TMcBALClass {
  public:
    explicit TMcBALToledo2090(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALToledo2090"; }
    // ENQ without emptying the buffers first.
    void SolicitarPeso() override;
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALToledo2090N : public TMcBALClass {
  public:
    explicit TMcBALToledo2090N(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALToledo2090N"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

// Reads five lines; the weight counts when the last three agree.
class TMcBALToledo2180 : public TMcBALClass {
  public:
    explicit TMcBALToledo2180(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALToledo2180"; }
    void LerResposta(int ATimeOut) override;
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALToledoTi420 : public TMcBALToledo2180 {
  public:
    explicit TMcBALToledoTi420(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALToledoTi420"; }
};

class TMcBALToledo9091_8530_8540 : public TMcBALClass {
  public:
    explicit TMcBALToledo9091_8530_8540(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALToledo9091_8530_8540"; }
    // A raw count, not divided.
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALToledoBCS21 : public TMcBALClass {
  public:
    explicit TMcBALToledoBCS21(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALToledoBCS21"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
    QString InterpretarProtocoloC(const QString& resposta);
};
