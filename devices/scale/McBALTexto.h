#pragma once
// Drivers whose weight is found by text tags ("PESO", "kg", "TARA:"), by line breaks or by fixed
// character positions.
#include "devices/scale/McBALQuadros.h"

class TMcBALUrano : public TMcBALAguardaPeso {
  public:
    explicit TMcBALUrano(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALUrano"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

// Asks with EOT; answers as the Urano.
class TMcBALUranoUDC : public TMcBALUrano {
  public:
    explicit TMcBALUranoUDC(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALUranoUDC"; }
    void SolicitarPeso() override;
};

// One read, 600 ms after the request.
class TMcBALUranoPOP : public TMcBALClass {
  public:
    explicit TMcBALUranoPOP(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALUranoPOP"; }
    double LePeso(int ATimeOut) override;
    double InterpretarRespostaPeso(const QString& resposta) override;
};

// Four lines; the weight counts when the last three agree.
class TMcBALLucasTec : public TMcBALClass {
  public:
    explicit TMcBALLucasTec(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALLucasTec"; }
    void LerResposta(int ATimeOut) override;
    double InterpretarRespostaPeso(const QString& resposta) override;
    // The number that stands before the tag (after the last space before it); 0 when none.
    static double ExtrairPeso(const QString& tag, const QString& texto);
};

class TMcBALMagna : public TMcBALClass {
  public:
    explicit TMcBALMagna(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALMagna"; }
    void SolicitarPeso() override;
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALSaturno : public TMcBALClass {
  public:
    explicit TMcBALSaturno(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALSaturno"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
    // Trimmed; the bytes 0xB0..0xB9 become digits; line breaks, also written as "[CR]"/"[LF]", go.
    static QString SanitizarRespostaPeso(const QString& texto);
};

class TMcBALAFTS : public TMcBALClass {
  public:
    explicit TMcBALAFTS(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALAFTS"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

// Never asks: reads until the deadline while nothing above 0 arrives. The weight is cut by
// PosIni/PosFim.
class TMcBALLibratek : public TMcBALClass {
  public:
    explicit TMcBALLibratek(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALLibratek"; }
    double LePeso(int ATimeOut) override;
    void LerResposta(int ATimeOut) override;
};

class TMcBALLibratekWT3000IR : public TMcBALClass {
  public:
    explicit TMcBALLibratekWT3000IR(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALLibratekWT3000IR"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALMicheletti : public TMcBALClass {
  public:
    explicit TMcBALMicheletti(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALMicheletti"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALAlfa : public TMcBALClass {
  public:
    explicit TMcBALAlfa(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALAlfa"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALWeightechWT1000 : public TMcBALAguardaPeso {
  public:
    explicit TMcBALWeightechWT1000(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALWeightechWT1000"; }
    double InterpretarRespostaPeso(const QString& resposta) override;

  protected:
    TMcBALWeightechWT1000(TMcBAL* dono, int tamanho, int inicioPeso, int fimPeso);

  private:
    int m_tamanho = 25, m_inicioPeso = 19, m_fimPeso = 25;
};

class TMcBALWeightechWT3000_ABS : public TMcBALWeightechWT1000 {
  public:
    explicit TMcBALWeightechWT3000_ABS(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALWeightechWT3000_ABS"; }
};

// The 19-character frame of the Weightech WT3000IR in its formats Fm1, Fm2 and Fm9: status (1-2:
// ST, US, OL), weight type (4-5: GS, NT, TR), sign (7), weight (8-15).
class TFormatoFm1Fm2Fm9Util {
  public:
    static QString TratarResposta(const QString& resposta);
    static bool RespostaValida(const QString& quadro);
    // 1 stable, 2 unstable, 3 overload, 4 overload with a minus sign; 0 unknown.
    static int ObterStatus(const QString& quadro);
    // 1 gross, 2 net, 3 tare; 0 unknown.
    static int ObterTipo(const QString& quadro);
    // 1 "+", 2 "-"; 0 unknown.
    static int ObterSinal(const QString& quadro);
    // The weight or a code (-9 for an invalid frame); returns whether the frame was valid.
    static bool Interpretar(const QString& resposta, double& peso);
};

class TMcBALWeightechWT3000IR_ABS : public TMcBALClass {
  public:
    explicit TMcBALWeightechWT3000IR_ABS(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALWeightechWT3000IR_ABS"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcbalWeightechWT27R_ETH : public TMcBALClass {
  public:
    explicit TMcbalWeightechWT27R_ETH(TMcBAL* dono);
    const char* ClassName() const override { return "TMcbalWeightechWT27R_ETH"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

class TMcBALCapital : public TMcBALClass {
  public:
    explicit TMcBALCapital(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALCapital"; }
    double InterpretarRespostaPeso(const QString& resposta) override;
};

// ENQ, then "D05"; the generic parser (needs PosIni/PosFim).
class TMcBALMarte : public TMcBALClass {
  public:
    explicit TMcBALMarte(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALMarte"; }
    void SolicitarPeso() override;
};

class TMcBALWeighTRUTest : public TMcBALAguardaPeso {
  public:
    explicit TMcBALWeighTRUTest(TMcBAL* dono);
    const char* ClassName() const override { return "TMcBALWeighTRUTest"; }
    void SolicitarPeso() override;
    // Reads what is waiting (within 200 ms, whatever the caller's time-out).
    void LerResposta(int ATimeOut) override;
    double InterpretarRespostaPeso(const QString& resposta) override;
};
