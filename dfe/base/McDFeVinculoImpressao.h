#pragma once
// The link between a family's component and its printer, one mechanism for every family: the printer
// knows its component, the component its printer, and relinking or either side going away clears the
// other side. Each family's printer interface derives from it and adds its own print calls over its
// own document type (the hook: DANFE, DACTE, DAMDFE and their events), so the component prints
// through a linked printer without depending on the reports.
#include <functional>

template <class TComponente> class TMcDFeVinculoImpressao {
  public:
    TMcDFeVinculoImpressao() = default;
    // A printer that goes away while linked unlinks itself, whatever derives from it: the component
    // never keeps a pointer to it.
    virtual ~TMcDFeVinculoImpressao() {
        if (m_componente && m_desvincular)
            m_desvincular();
    }
    TMcDFeVinculoImpressao(const TMcDFeVinculoImpressao&) = delete;
    TMcDFeVinculoImpressao& operator=(const TMcDFeVinculoImpressao&) = delete;

    TComponente* Componente() const { return m_componente; }

    // Called by the component when it goes away; only clears the link.
    void Notification(const TComponente* removido) {
        if (removido == m_componente)
            m_componente = nullptr;
    }

    // What the component's printer setter does: `atual` is the component's own pointer, `setter` the
    // setter itself (a printer linked elsewhere is first unlinked from that component).
    template <class TVinculo>
    static void Vincular(TComponente& componente, TVinculo*& atual, TVinculo* novo,
                         void (TComponente::*setter)(TVinculo*)) {
        if (novo == atual)
            return;
        TVinculo* antigo = atual;
        atual = novo;
        if (antigo)
            base(antigo).m_componente = nullptr;
        if (novo) {
            TComponente* outro = base(novo).m_componente;
            if (outro && outro != &componente)
                (outro->*setter)(nullptr);
            base(novo).m_componente = &componente;
            // Only the component's field is cleared: by then nothing derived from the printer is left.
            base(novo).m_desvincular = [campo = &atual] { *campo = nullptr; };
        }
    }

  private:
    static TMcDFeVinculoImpressao& base(TMcDFeVinculoImpressao* v) { return *v; }
    TComponente* m_componente = nullptr;
    std::function<void()> m_desvincular;
};
