#pragma once
// The one owner of the program-wide objects. The program's code reaches them through the globals Base,
// Config, DataModulo and FormPrincipal, which never own: the nucleus sets each global when it creates the
// object and clears it when it frees it, and frees them in one order (the main window, the data module
// after disconnecting, Config, Base) however the program ends.
#include <memory>

class TConfig;
class TDataModulo;
class TFormPrincipal;
class TKdBase;
struct TParametrosBanco;
struct TServicosPrincipal;

class TNucleo {
  public:
    TNucleo();
    ~TNucleo();
    TNucleo(const TNucleo&) = delete;
    TNucleo& operator=(const TNucleo&) = delete;

    // Each one frees the object it replaces first.
    TKdBase& CriarBase();
    TConfig& CriarConfig();
    TDataModulo& CriarDataModulo(const TParametrosBanco& parametros);
    TFormPrincipal& CriarJanela(TServicosPrincipal servicos);

    void LiberarJanela();
    // Rolls back what is pending, disconnects and frees.
    void LiberarDataModulo();
    void LiberarConfig();
    void LiberarBase();
    // Everything still held, in the release order.
    void Liberar();

    TFormPrincipal* Janela() const { return m_janela.get(); }

  private:
    std::unique_ptr<TKdBase> m_base;
    std::unique_ptr<TConfig> m_config;
    std::unique_ptr<TDataModulo> m_dataModulo;
    std::unique_ptr<TFormPrincipal> m_janela;
};
