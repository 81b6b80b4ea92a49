#include "sales/financeiro/ui/UnitSangrias.h"

#include "app/base/KdBase.h"
#include "platform/core/Relogio.h"
#include "sales/financeiro/ApoioFinanceiro.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/libSangrias.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
const QList<TColunaGrade> kColunas = {{"DATA", "Data", 0.10},
                                      {"HORA", "Hora", 0.10},
                                      {"DESCR", "Descrição", 0.70, false},
                                      {"VALOR", "Valor", 0.10, true, TColunaGrade::Formato::Valor}};
} // namespace

TFormSangrias::TFormSangrias(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormSangrias"));
    resize(700, 520);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 270, 56);
    dtpInicio = SeletorData(periodo, QStringLiteral("dtpInicio"), 8, 22);
    dtpFim = SeletorData(periodo, QStringLiteral("dtpFim"), 138, 22);
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(290, 12, 90, 22);
    CheckBoxAtivos->setChecked(true);
    CheckBoxCaixaAtual = new QCheckBox(QStringLiteral("Caixa Atual"), this);
    CheckBoxCaixaAtual->setObjectName(QStringLiteral("CheckBoxCaixaAtual"));
    CheckBoxCaixaAtual->setGeometry(290, 36, 120, 22);
    CheckBoxCaixaAtual->setChecked(true);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 66, 684, 280);
    LabelQTDReg = new QLabel(QStringLiteral("0 Sangrias encontradas"), this);
    LabelQTDReg->setObjectName(QStringLiteral("LabelQTDReg"));
    LabelQTDReg->setGeometry(8, 350, 300, 20);
    auto* descr = new QGroupBox(QStringLiteral("Descrição"), this);
    descr->setGeometry(8, 374, 400, 56);
    EditDescr = new QLineEdit(descr);
    EditDescr->setObjectName(QStringLiteral("EditDescr"));
    EditDescr->setGeometry(8, 22, 384, 26);
    LimitarPelaTabela(QStringLiteral("SANGRIAS"), {EditDescr});
    auto* valor = new QGroupBox(QStringLiteral("Valor"), this);
    valor->setGeometry(416, 374, 120, 56);
    EditValor = new QLineEdit(valor);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    EditValor->setGeometry(8, 22, 104, 26);
    EditValor->setMaxLength(10);
    VincularCampo(EditValor, TCampo::Valor);
    auto* total = new QGroupBox(QStringLiteral("Total"), this);
    total->setGeometry(544, 374, 148, 56);
    LabelTotal = new QLabel(QStringLiteral("R$ 0,00"), total);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setGeometry(8, 22, 132, 26);
    btnNovo = Botao(this, QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8, 476);
    btnEditar = Botao(this, QStringLiteral("Editar"), QStringLiteral("btnEditar"), 100, 476);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 192, 476);
    btnCancelar = Botao(this, QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 284, 476);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 376, 476);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Sangrias")));
    const TDateTime hoje = QDateTimeToDateTime(Relogio::atual().agora());
    DefinirData(dtpInicio, TKdBase::InicioDoMes(hoje));
    DefinirData(dtpFim, TKdBase::FimDoMes(hoje));
    Atualizar(0);

    for (QDateEdit* e : {dtpInicio, dtpFim})
        connect(e, &QDateEdit::dateChanged, this, [this, e] { dtpInicioChange(e); });
    for (QCheckBox* c : {CheckBoxAtivos, CheckBoxCaixaAtual})
        connect(c, &QCheckBox::toggled, this, [this, c] { dtpInicioChange(c); });
    connect(EditDescr, &QLineEdit::editingFinished, this, [this] { EditDescrExit(); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(btnNovo); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(btnEditar); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
}

int TFormSangrias::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormSangrias::Atualizar(int id) {
    const int abertura = CheckBoxCaixaAtual->isChecked() ? TMovimentoCaixa().ObterAberturaAtual() : 0;
    TSangria s;
    m_quantidade =
        s.Listar(BufDados, CheckBoxAtivos->isChecked(), DataDe(dtpInicio), DataDe(dtpFim), abertura, id);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas, 40, TTitulosGrade::ComoCelulas);
    MostrarLinhaAtual(DBGridDados, BufDados);
    LabelQTDReg->setText(QString::number(m_quantidade) + QStringLiteral(" Sangrias encontradas"));
    LabelTotal->setText(TextoReais(s.SomaSangrias, false));
    btnCancelarClick();
}

void TFormSangrias::dtpInicioChange(QObject* sender) {
    Atualizar(0);
    if (sender == CheckBoxAtivos)
        btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir")
                                                        : QStringLiteral("Restaurar"));
}

void TFormSangrias::EditDescrExit() {
    EditDescr->setText(EditDescr->text().trimmed());
}

void TFormSangrias::btnCancelarClick() {
    m_modo = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{DBGridDados, dtpInicio, dtpFim, CheckBoxAtivos,
                                                      CheckBoxCaixaAtual, btnNovo})
        w->setEnabled(true);
    btnEditar->setEnabled(m_quantidade > 0);
    btnExcluir->setEnabled(m_quantidade > 0);
    for (QWidget* w : std::initializer_list<QWidget*>{btnSalvar, btnCancelar, EditDescr, EditValor})
        w->setEnabled(false);
    EditDescr->clear();
    EditValor->clear();
    SoltarEstadoCampos();
}

void TFormSangrias::btnNovoClick(QObject* sender) {
    if (sender == btnEditar) {
        if (BufDados.IsEmpty())
            return;
        m_modo = 3;
        EditDescr->setText(BufDados.FieldByName(QStringLiteral("DESCR")).AsString());
        EditValor->setText(
            financeiro::Valor2(BufDados.FieldByName(QStringLiteral("VALOR")).AsCurrency(), false));
    } else {
        m_modo = 1;
        EditDescr->clear();
        EditValor->clear();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DBGridDados, dtpInicio, dtpFim, CheckBoxAtivos,
                                                      CheckBoxCaixaAtual, btnNovo, btnEditar, btnExcluir})
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{EditDescr, EditValor, btnSalvar, btnCancelar})
        w->setEnabled(true);
    EditDescr->setFocus();
    GuardarEstadoCampos();
}

void TFormSangrias::btnSalvarClick() {
    int id = idAtual();
    Currency valor;
    bool numero = true;
    try {
        valor = financeiro::TextoParaValor(EditValor->text());
    } catch (const std::exception&) {
        numero = false;
    }
    // A withdrawal of nothing, or a negative one that would add to the drawer, is refused.
    if (!numero || valor <= Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor inválido"));
        EditValor->setFocus();
        return;
    }
    // Refused by name before anything is stored: a withdrawal is taken from the open cash.
    if (m_modo == 1 && TMovimentoCaixa().ObterAberturaAtual() <= 0) {
        TKdBase::MostrarAviso(TMovimentoCaixa::RecusaSemCaixa(QStringLiteral("a sangria")));
        return;
    }
    TSangria s;
    if (m_modo == 1)
        id = s.Inserir(EditDescr->text(), valor);
    else if (m_modo == 3)
        s.Alterar(id, EditDescr->text(), valor);
    Atualizar(id);
}

void TFormSangrias::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    const int id = idAtual();
    BufDados.Prior();
    const int vizinho = idAtual();
    TSangria().AtivarDesativar(id, !CheckBoxAtivos->isChecked());
    Atualizar(vizinho);
}
