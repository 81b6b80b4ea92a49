#include "fiscal/nfe/ui/UnitRelatFiscal.h"

#include "app/base/KdBase.h"
#include "app/relatorios/ApoioRelatorios.h"
#include "app/ui/ApoioJanelas.h"
#include "platform/core/Relogio.h"
#include "sales/relatorios/UnitReportRelat.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>

std::function<void(relatorio::Relatorio&, QWidget*)> TFormRelatFiscal::Visualizar =
    [](relatorio::Relatorio& r, QWidget* pai) {
        if (kdrel::Visualizar)
            kdrel::Visualizar(r, pai);
    };

TFormRelatFiscal::TFormRelatFiscal(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormRelatFiscal"));
    resize(420, 190);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 272, 56);
    dtpInicio = SeletorData(periodo, QStringLiteral("dtpInicio"), 8, 22);
    dtpFim = SeletorData(periodo, QStringLiteral("dtpFim"), 140, 22);
    auto* tipos = new QGroupBox(QStringLiteral("Tipo de Relatório"), this);
    tipos->setGeometry(8, 66, 404, 56);
    ComboBoxTipos = new QComboBox(tipos);
    ComboBoxTipos->setObjectName(QStringLiteral("ComboBoxTipos"));
    ComboBoxTipos->setGeometry(8, 22, 388, 26);
    ComboBoxTipos->addItem(QStringLiteral("Somas por CFOP no Período"), 1);
    ComboBoxTipos->setCurrentIndex(-1);
    btnGerar = Botao(this, QStringLiteral("Gerar"), QStringLiteral("btnGerar"), 312, 140, 100);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Relatórios Fiscais")));
    const TDateTime agora = QDateTimeToDateTime(Relogio::atual().agora());
    dtpInicio->setDate(DateToQDate(TKdBase::InicioDoMes(agora)));
    dtpFim->setDate(DateToQDate(TKdBase::FimDoMes(agora)));
    connect(btnGerar, &QPushButton::clicked, this, [this] { btnGerarClick(); });
}

void TFormRelatFiscal::btnGerarClick() {
    const int codigo = ComboBoxTipos->currentIndex() < 0 ? -1 : ComboBoxTipos->currentData().toInt();
    if (codigo <= 0)
        return;
    if (codigo == 1) {
        TFormReportRelat06 r;
        r.DataInicio = DataDe(dtpInicio);
        r.DataFim = FimDoDia(dtpFim);
        Visualizar(r.RLReportRelat06, this);
    }
}
