#include "sales/restaurante/ui/UnitPizza.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

TFormPizza::TFormPizza(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormPizza"));
    auto* qtd = new QGroupBox(QStringLiteral("QTD Sabores"), this);
    qtd->setGeometry(8, 8, 110, 52);
    SpinEditQTD = new QSpinBox(qtd);
    SpinEditQTD->setObjectName(QStringLiteral("SpinEditQTD"));
    SpinEditQTD->setGeometry(8, 20, 90, 24);
    SpinEditQTD->setRange(1, 4);
    auto* borda = new QGroupBox(QStringLiteral("Borda"), this);
    borda->setGeometry(126, 8, 380, 52);
    EditBorda = new QLineEdit(borda);
    EditBorda->setObjectName(QStringLiteral("EditBorda"));
    EditBorda->setGeometry(8, 20, 90, 24);
    LabelBorda = new QLabel(borda);
    LabelBorda->setObjectName(QStringLiteral("LabelBorda"));
    LabelBorda->setGeometry(106, 20, 266, 24);
    for (int k = 0; k < 4; ++k) {
        GrupoSabor[k] = new QGroupBox(QStringLiteral("Sabor %1").arg(k + 1, 2, 10, QLatin1Char('0')), this);
        GrupoSabor[k]->setGeometry(8, 64 + 50 * k, 498, 46);
        EditSabor[k] = new QLineEdit(GrupoSabor[k]);
        EditSabor[k]->setObjectName(QStringLiteral("EditSabor%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        EditSabor[k]->setGeometry(8, 16, 90, 24);
        LabelSabor[k] = new QLabel(GrupoSabor[k]);
        LabelSabor[k]->setObjectName(QStringLiteral("LabelSabor%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        LabelSabor[k]->setGeometry(106, 16, 384, 24);
    }
    MemoPizza = new QPlainTextEdit(this);
    MemoPizza->setObjectName(QStringLiteral("MemoPizza"));
    MemoPizza->setGeometry(514, 8, 300, 120);
    LabelTotal = new QLabel(QStringLiteral("Total: R$ 0,00"), this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setGeometry(514, 132, 300, 24);
    btnAdicionar = new QPushButton(QStringLiteral("Adicionar"), this);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar->setGeometry(514, 160, 140, 32);
    btnImprimirClick = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimirClick->setObjectName(QStringLiteral("btnImprimirClick"));
    btnImprimirClick->setGeometry(664, 160, 140, 32);

    connect(SpinEditQTD, &QSpinBox::valueChanged, this, [this] { SpinEditQTDChange(); });
    for (QLineEdit* e : {EditBorda, EditSabor[0], EditSabor[1], EditSabor[2], EditSabor[3]}) {
        connect(e, &QLineEdit::textChanged, this, [this] { EditBordaChange(); });
        // Codes are digits: the numeric key filter ("." typed as ",", other keys dropped).
        VincularCampo(e, TCampo::Digitos);
    }
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    connect(btnImprimirClick, &QPushButton::clicked, this, [this] { btnImprimirClickClick(); });
    AplicarPadroes();
    SpinEditQTDChange();
    setWindowTitle(QStringLiteral("Montagem de Pizza - ") + (Config ? Config->FantasiaEmissor() : QString()));
}

void TFormPizza::AoAtivar() {
    const QString codigo = Config ? Config->CProdPizza() : QStringLiteral("0");
    if (!ExisteProdutoPizza(codigo)) {
        // The code is set in the administrator's settings list; the shop is told where.
        TKdBase::MostrarAviso(
            QStringLiteral("CPROD_PIZZA ") + codigo +
            QStringLiteral(" em Config não encontrado!\rCadastre o produto da pizza e informe "
                           "o seu código em CPROD_PIZZA, no menu Sistema > Configurações "
                           "(ADM Login)."));
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

bool TFormPizza::eventFilter(QObject* objeto, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(objeto);
    if (edit && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && edit->text().isEmpty() &&
            BuscarProduto) {
            hide();
            edit->setText(BuscarProduto(this));
            show();
            edit->setFocus();
            return true;
        }
    }
    return TKdPadrao::eventFilter(objeto, e);
}

void TFormPizza::SpinEditQTDChange() {
    const int n = SpinEditQTD->value();
    for (int k = 1; k < 4; ++k)
        GrupoSabor[k]->setVisible(k < n);
    setFixedSize(822, TMontagemPizza::Altura(n));
    EditBordaChange();
}

void TFormPizza::EditBordaChange() {
    m_pizza.QtdSabores = SpinEditQTD->value();
    m_pizza.Borda = EditBorda->text();
    for (int k = 0; k < 4; ++k)
        m_pizza.Sabores[k] = EditSabor[k]->text();
    m_pizza.Recalcular(BuscarProdutoPizza);
    LabelBorda->setText(m_pizza.NomeBorda);
    for (int k = 0; k < 4; ++k)
        LabelSabor[k]->setText(m_pizza.NomesSabores[k]);
    MemoPizza->setPlainText(m_pizza.Memo);
    Valor = m_pizza.Valor;
    LabelTotal->setText(QStringLiteral("Total: R$ ") + TKdBase::FormatarValor(2, true, Valor));
    Descr = m_pizza.Descr;
}

void TFormPizza::btnAdicionarClick() {
    if (!m_pizza.Completa()) {
        TKdBase::MostrarAviso(
            QStringLiteral("Escolha todos os sabores de acordo com a quantidade selecionada!"));
        return;
    }
    OK = true;
    accept();
}

void TFormPizza::btnImprimirClickClick() {
    // Asked for by the user: without a printer it says so, and the pizza waits for "Adicionar".
    if (!TKdImpTerm::ImpressoraEscolhida())
        return;
    const TDateTime agora = QDateTimeToDateTime(Relogio::atual().agora());
    TKdImpTerm().Imprimir(
        LinhasTicketPizza(MemoPizza->toPlainText().split(u'\n'), Config ? Config->NCaixa() : 1, agora));
    btnAdicionarClick();
}
