#include "fiscal/nfe_editor/ui/UnitNF_3.h"

#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe_editor/ui/UnitNF_Duplicatas.h"
#include "fiscal/nfe_editor/ui/UnitNF_Intermed.h"
#include "fiscal/nfe_editor/ui/UnitNF_LocalEntregaRetirada.h"
#include "fiscal/nfe_editor/ui/UnitNF_Transporte.h"

#include <QPushButton>

#include <type_traits>

namespace {

template <class J> void abrir(QWidget* dono, int idNF, int tipo = -1) {
    J j(dono);
    j.SetDono(dono);
    j.ID_NF = idNF;
    if constexpr (std::is_same_v<J, TFormNF_LocalEntregaRetirada>)
        j.Tipo = tipo;
    janelas::MostrarModal(j);
}

} // namespace

TFormNF_3::TFormNF_3(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_3"));
    resize(460, 230);
    btnLocalEntrega =
        Botao(this, QStringLiteral("Local de Entrega quando diferente do endereço do Destinátario"),
              QStringLiteral("btnLocalEntrega"), 8, 8, 444);
    btnLocalRetirada =
        Botao(this, QStringLiteral("Local de Retirada quando diferente do endereço do Remetente"),
              QStringLiteral("btnLocalRetirada"), 8, 52, 444);
    btnIntermediador =
        Botao(this, QStringLiteral("Intermediador"), QStringLiteral("btnIntermediador"), 8, 96, 444);
    btnDuplicata = Botao(this, QStringLiteral("Duplicata"), QStringLiteral("btnDuplicata"), 8, 140, 444);
    btnTransporte =
        Botao(this, QStringLiteral("Frete / Transporte"), QStringLiteral("btnTransporte"), 8, 184, 444);
    AplicarPadroes();
    setWindowTitle(QStringLiteral("Outros dados da Nota"));
    connect(btnLocalEntrega, &QPushButton::clicked, this, [this] { btnLocalEntregaClick(0); });
    connect(btnLocalRetirada, &QPushButton::clicked, this, [this] { btnLocalEntregaClick(1); });
    connect(btnIntermediador, &QPushButton::clicked, this, [this] { btnIntermediadorClick(); });
    connect(btnDuplicata, &QPushButton::clicked, this, [this] { btnDuplicataClick(); });
    connect(btnTransporte, &QPushButton::clicked, this, [this] { btnTransporteClick(); });
}

void TFormNF_3::btnLocalEntregaClick(int tipo) {
    abrir<TFormNF_LocalEntregaRetirada>(this, ID_NF, tipo);
}

void TFormNF_3::btnIntermediadorClick() {
    abrir<TFormNF_Intermed>(this, ID_NF);
}

void TFormNF_3::btnDuplicataClick() {
    abrir<TFormNF_Duplicatas>(this, ID_NF);
}

void TFormNF_3::btnTransporteClick() {
    abrir<TFormNF_Transporte>(this, ID_NF);
}
