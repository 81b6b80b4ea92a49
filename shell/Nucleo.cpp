#include "shell/Nucleo.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "shell/UnitPrincipal.h"

TNucleo::TNucleo() = default;

TNucleo::~TNucleo() {
    Liberar();
}

TKdBase& TNucleo::CriarBase() {
    LiberarBase();
    m_base = std::make_unique<TKdBase>();
    Base = m_base.get();
    return *m_base;
}

TConfig& TNucleo::CriarConfig() {
    LiberarConfig();
    m_config = std::make_unique<TConfig>();
    Config = m_config.get();
    return *m_config;
}

TDataModulo& TNucleo::CriarDataModulo(const TParametrosBanco& parametros) {
    LiberarDataModulo();
    m_dataModulo = std::make_unique<TDataModulo>(parametros);
    DataModulo = m_dataModulo.get();
    return *m_dataModulo;
}

TFormPrincipal& TNucleo::CriarJanela(TServicosPrincipal servicos) {
    LiberarJanela();
    // The window sets FormPrincipal itself and clears it when it goes.
    m_janela = std::make_unique<TFormPrincipal>(std::move(servicos));
    return *m_janela;
}

void TNucleo::LiberarJanela() {
    m_janela.reset();
}

void TNucleo::LiberarDataModulo() {
    if (!m_dataModulo)
        return;
    // The global goes first, so nothing that runs while the module closes reaches a half-freed one; the
    // module disconnects as it goes.
    if (DataModulo == m_dataModulo.get())
        DataModulo = nullptr;
    m_dataModulo.reset();
}

void TNucleo::LiberarConfig() {
    if (!m_config)
        return;
    if (Config == m_config.get())
        Config = nullptr;
    m_config.reset();
}

void TNucleo::LiberarBase() {
    if (!m_base)
        return;
    if (Base == m_base.get())
        Base = nullptr;
    m_base.reset();
}

void TNucleo::Liberar() {
    LiberarJanela();
    LiberarDataModulo();
    LiberarConfig();
    LiberarBase();
}
