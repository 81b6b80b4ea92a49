#include "sales/ui/unitDescAcres.h"

#include "app/base/KdBase.h"
#include "app/ui/KdInput.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormDescAcres::TFormDescAcres(QWidget* parent) : TKdPadrao(parent) {
    auto* raiz = new QVBoxLayout(this);
    GroupBoxValor = new QGroupBox(QStringLiteral("Valor"), this);
    auto* lv = new QHBoxLayout(GroupBoxValor);
    EditValor = new QLineEdit(QStringLiteral("0,0000"), GroupBoxValor);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    // Money keys, and the amount kept to 4 decimals on leaving the box (a money box would round it to 2
    // first: 0,0050 would become 0 and "Adicionar" would refuse it).
    VincularCampo(EditValor, TCampo::QTD);
    btnAdicionar = new QPushButton(QStringLiteral("Adicionar"), GroupBoxValor);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    lv->addWidget(EditValor);
    lv->addWidget(btnAdicionar);
    raiz->addWidget(GroupBoxValor);

    RadioGroupModo = new QGroupBox(QStringLiteral("Modo"), this);
    auto* lm = new QVBoxLayout(RadioGroupModo);
    Modos = new QButtonGroup(this);
    const char* itens[] = {"T - Aplicado no Valor Total", "U - Aplicado ao Valor Unitário",
                           "P - Aplicado por Porcentagem", "L - Limpar"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(itens[i]), RadioGroupModo);
        Modos->addButton(r, i);
        lm->addWidget(r);
    }
    Modos->button(0)->setChecked(true);
    raiz->addWidget(RadioGroupModo);

    auto acao = [this](const char* nome, int item) {
        auto* a = new QAction(QString::fromLatin1(nome), this);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, [this, item] { escolher(item); });
        addAction(a);
        return a;
    };
    ActionTotal = acao("ActionTotal", 0);
    ActionUnitario = acao("ActionUnitario", 1);
    ActionPorcentagem = acao("ActionPorcentagem", 2);
    ActionLimpar = acao("ActionLimpar", 3);
    connect(Modos, &QButtonGroup::idClicked, this, [this](int id) { escolher(id); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    AplicarPadroes();
}

void TFormDescAcres::SetValor(Currency v) {
    if (v != m_valor && v > Currency())
        m_valor = v;
}

void TFormDescAcres::showEvent(QShowEvent* e) {
    if (Operacao == TOperacao::toDesconto)
        setWindowTitle(QStringLiteral("Aplicando Desconto..."));
    else if (Operacao == TOperacao::toAcrescimo)
        setWindowTitle(QStringLiteral("Aplicando Acréscimo..."));
    TKdPadrao::showEvent(e);
    EditValor->setFocus();
    EditValor->selectAll();
}

void TFormDescAcres::escolher(int item) {
    Modos->button(item)->setChecked(true);
    switch (item) {
    case 0:
        Forma = caixa::TForma::tfTotal;
        break;
    case 1:
        Forma = caixa::TForma::tfUnitario;
        break;
    case 2:
        Forma = caixa::TForma::tfPorcentagem;
        break;
    default:
        // Clearing applies 0 in the way chosen before.
        Aplica = true;
        accept();
        break;
    }
}

void TFormDescAcres::AoPressionarTecla(QChar& tecla) {
    const QChar t = tecla.toUpper();
    const int item = t == u'T' ? 0 : t == u'U' ? 1 : t == u'P' ? 2 : t == u'L' ? 3 : -1;
    if (item >= 0) {
        escolher(item);
        tecla = QChar();
    }
}

void TFormDescAcres::EditValorExit() {
    EditValor->setText(TKdBase::FormatarValorTexto(EditValor->text(), 4, false));
}

void TFormDescAcres::btnAdicionarClick() {
    Currency v;
    if (TKdInput::TextoParaValor(EditValor->text().remove(u'.'), v))
        SetValor(v);
    if (m_valor > Currency()) {
        Aplica = true;
        accept();
    }
}
