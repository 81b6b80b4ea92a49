#include "registers/ui/UnitVendedores.h"

#include "app/ui/ApoioJanelas.h"
#include "registers/pessoas/libVendedores.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <cmath>

TFormVendedores* FormVendedores = nullptr;

TFormVendedores::TFormVendedores(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormVendedores"));
    resize(420, 420);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 8, 404, 250);
    auto* grupo = new QGroupBox(QStringLiteral("Nome"), this);
    grupo->setGeometry(8, 264, 404, 50);
    EditNome = new QLineEdit(grupo);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    EditNome->setGeometry(8, 18, 388, 24);
    LimitarPelaTabela(QStringLiteral("VENDEDORES"), {EditNome});
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(16, 322, 100, 20);
    CheckBoxAtivos->setChecked(true);
    auto botao = [this](const QString& texto, const QString& nome, int x) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setGeometry(x, 376, 76, 34);
        return b;
    };
    btnNovo = botao(QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8);
    btnEditar = botao(QStringLiteral("Editar"), QStringLiteral("btnEditar"), 90);
    btnSalvar = botao(QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 172);
    btnCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 254);
    btnExcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 336);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(btnNovo); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(btnEditar); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] {
        Atualizar(0);
        btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir")
                                                        : QStringLiteral("Restaurar"));
    });
    AplicarPadroes();

    setWindowTitle(QStringLiteral("Vendedores"));
    Atualizar(0);
    const int largura = DBGridDados->width() - 40;
    const auto centro = Qt::AlignHCenter | Qt::AlignVCenter;
    m_modelo->DefinirColuna(0, QStringLiteral("Cód"), centro, centro);
    m_modelo->DefinirColuna(1, QStringLiteral("Nome"), Qt::AlignLeft | Qt::AlignVCenter,
                            Qt::AlignLeft | Qt::AlignVCenter);
    DBGridDados->setColumnWidth(0, int(std::trunc(largura * 0.2)));
    DBGridDados->setColumnWidth(1, int(std::trunc(largura * 0.8)));
}

int TFormVendedores::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormVendedores::Atualizar(int id) {
    m_quantidade = TVendedor().Listar(BufDados, id, CheckBoxAtivos->isChecked());
    MostrarLinhaAtual(DBGridDados, BufDados);
    btnCancelarClick();
}

void TFormVendedores::btnCancelarClick() {
    m_modo = 0;
    DBGridDados->setEnabled(true);
    EditNome->setEnabled(false);
    EditNome->clear();
    btnNovo->setEnabled(true);
    btnEditar->setEnabled(m_quantidade > 0);
    btnExcluir->setEnabled(m_quantidade > 0);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    CheckBoxAtivos->setEnabled(true);
    SoltarEstadoCampos();
}

void TFormVendedores::btnNovoClick(QObject* sender) {
    if (sender == btnEditar) {
        m_modo = 3;
        EditNome->setText(BufDados.FieldByName(QStringLiteral("NOME")).AsString());
    } else {
        m_modo = 1;
    }
    for (QWidget* w : {static_cast<QWidget*>(DBGridDados), static_cast<QWidget*>(btnNovo),
                       static_cast<QWidget*>(btnEditar), static_cast<QWidget*>(btnExcluir),
                       static_cast<QWidget*>(CheckBoxAtivos)})
        w->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(EditNome), static_cast<QWidget*>(btnSalvar),
                       static_cast<QWidget*>(btnCancelar)})
        w->setEnabled(true);
    EditNome->setFocus();
    GuardarEstadoCampos();
}

void TFormVendedores::btnSalvarClick() {
    int id = idAtual();
    TVendedor v;
    if (m_modo == 1)
        id = v.Inserir(EditNome->text());
    else if (m_modo == 3)
        v.Alterar(EditNome->text(), id);
    Atualizar(id);
}

void TFormVendedores::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    const int id = idAtual();
    BufDados.Prior();
    const int vizinho = idAtual();
    TVendedor().AtivarDesativar(id, !CheckBoxAtivos->isChecked());
    Atualizar(vizinho);
}

void TFormVendedores::DBGridDadosDblClick() {
    if (Busca) {
        ID_Vendedor = idAtual();
        close();
    } else if (btnEditar->isEnabled()) {
        btnNovoClick(btnEditar);
    }
}

void TFormVendedores::AoPressionarTecla(QChar& tecla) {
    if (tecla == QChar(13) && Busca && QApplication::focusWidget() == DBGridDados) {
        tecla = QChar();
        DBGridDadosDblClick();
    }
}
