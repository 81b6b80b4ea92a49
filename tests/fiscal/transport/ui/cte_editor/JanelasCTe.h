#pragma once
// The CT-e window tests: the engine's database fixture, a client picker and sub-windows answered in place
// (recorded by name and driven by the test instead of shown), and screenshots under test-artifacts/ui.
#include "app/ui/ApoioJanelas.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_2.h"
#include "tests/fiscal/transport/cte/BaseCTe.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace testecte {

class JanelasCTe : public BaseCTe {
  protected:
    void SetUp() override {
        BaseCTe::SetUp();
        janelas::MostrarModal = [this](QDialog& j) {
            abertas << j.objectName();
            if (aoAbrir)
                aoAbrir(j);
        };
        janelas::EscolherCliente = [this](QWidget*) { return clienteEscolhido; };
    }
    void TearDown() override {
        janelas::MostrarModal = m_modal;
        janelas::EscolherCliente = m_cliente;
        TFormCTE_2::GerarCTe = m_gerar;
        BaseCTe::TearDown();
    }
    // Leaving a field (the edit's own signal, as focus loss or Enter sends it).
    static void sair(QLineEdit* e) { Q_EMIT e->editingFinished(); }
    static void foto(QWidget& w, const QString& nome) {
        w.grab().save(testsupport::artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }
    QString onde(int id) const { return QStringLiteral(" FROM CTE WHERE ID = ") + QString::number(id); }

    QStringList abertas;
    std::function<void(QDialog&)> aoAbrir;
    int clienteEscolhido = 0;

  private:
    const decltype(janelas::MostrarModal) m_modal = janelas::MostrarModal;
    const decltype(janelas::EscolherCliente) m_cliente = janelas::EscolherCliente;
    const decltype(TFormCTE_2::GerarCTe) m_gerar = TFormCTE_2::GerarCTe;
};

} // namespace testecte
