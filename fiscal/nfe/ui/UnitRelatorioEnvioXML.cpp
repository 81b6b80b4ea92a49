#include "fiscal/nfe/ui/UnitRelatorioEnvioXML.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Relogio.h"

#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// Only the time and the model are centred; the date and the two flags keep the left.
const QList<TColunaGrade> kColunas = {{"DATA", "Data", 0.2, false},
                                      {"HORA", "Hora", 0.2},
                                      {"MODELO", "Modelo", 0.2},
                                      {"POSSUI", "Emitido", 0.2, false},
                                      {"ENVIADO", "Enviado", 0.2, false}};

} // namespace

TFormRelatorioEnvioXML::TFormRelatorioEnvioXML(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormRelatorioEnvioXML"));
    resize(640, 440);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 272, 56);
    dtpInicio = SeletorData(periodo, QStringLiteral("dtpInicio"), 8, 22);
    dtpFim = SeletorData(periodo, QStringLiteral("dtpFim"), 140, 22);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 68, 624, 320);
    LabelReg = new QLabel(QStringLiteral("0 registros"), this);
    LabelReg->setObjectName(QStringLiteral("LabelReg"));
    LabelReg->setGeometry(8, 398, 200, 24);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 532, 394, 100);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("XMLs enviados à contabilidade")));
    // From 1 January of the current year to today.
    const QDate hoje = Relogio::atual().agora().date();
    dtpInicio->setDate(QDate(hoje.year(), 1, 1));
    dtpFim->setDate(hoje);
    btnExcluir->setEnabled(false);
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
}

void TFormRelatorioEnvioXML::AoAtivar() {
    Atualizar();
}

bool TFormRelatorioEnvioXML::event(QEvent* e) {
    // Every activation lists the period again (a new period is read then), from its first row.
    if (e->type() == QEvent::WindowActivate && Ativado())
        Atualizar();
    return TKdPadrao::event(e);
}

void TFormRelatorioEnvioXML::Atualizar(int id) {
    TFiscal f;
    f.ListarRelatorioXML(BufDados, DataDe(dtpInicio), DataDe(dtpFim));
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas, 37);
    btnExcluir->setEnabled(!BufDados.IsEmpty() && Config && Config->ADM());
    LabelReg->setText(QString::number(BufDados.RecordCount()) + QStringLiteral(" registros"));
    if (id <= 0 || !BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    if (!BufDados.IsEmpty())
        DBGridDados->selectRow(BufDados.RecNo() - 1);
}

void TFormRelatorioEnvioXML::btnExcluirClick() {
    if (BufDados.IsEmpty() || !Config || !Config->ADM())
        return;
    if (!TKdBase::Confirmar(QStringLiteral("Deseja excluir o registro selecionado?")))
        return;
    const int id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    // The row above keeps the place once this one is gone.
    int anterior = 0;
    if (BufDados.RecNo() > 1) {
        BufDados.Prior();
        anterior = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    }
    TFiscal f;
    f.ExcluirRelatorioXML(id);
    Atualizar(anterior);
}
