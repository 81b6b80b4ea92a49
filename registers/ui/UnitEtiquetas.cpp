#include "registers/ui/UnitEtiquetas.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdInput.h"
#include "database/KdDB.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "registers/produtos/libProdutos.h"
#include "registers/ui/ApoioProdutos.h"
#include "registers/ui/KdEtiqueta.h"
#include "registers/ui/UnitProdutos.h"
#include "registers/ui/UnitReportProdutos.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

TFormEtiquetas* FormEtiquetas = nullptr;

namespace {

struct TModelo {
    int codigo;
    const char* texto;
};
const TModelo kModelos[] = {{0, "A4 5x3 cm, Max Cód 8 Caracteres"},
                            {20, "A4 5x3 cm c/ Promoção, Max Cód 8 Caracteres"},
                            {30, "Argox 3x 34x23mm Max Cód 4 Caracteres"}};

Currency lerValor(const QLineEdit* e) {
    Currency v;
    return TKdInput::TextoParaValor(e->text().trimmed(), v) ? v : Currency();
}

} // namespace

TFormEtiquetas::TFormEtiquetas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormEtiquetas"));
    resize(900, 560);
    auto grupo = [this](const QString& titulo, int x, int y, int w, QWidget* campo) {
        auto* g = new QGroupBox(titulo, this);
        g->setGeometry(x, y, w, 52);
        campo->setParent(g);
        campo->setGeometry(8, 20, w - 16, 24);
        return g;
    };
    // Sized here: the value boxes. The text boxes take their columns' sizes.
    auto edit = [this](const QString& nome, int tamanho = 0) {
        auto* e = new QLineEdit;
        e->setObjectName(nome);
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        e->installEventFilter(this);
        return e;
    };
    EditCPROD = edit(QStringLiteral("EditCPROD"));
    QGroupBox* gCodigo = grupo(QString::fromUtf8("Código"), 8, 8, 160, EditCPROD);
    EditCPROD->setGeometry(8, 20, 112, 24);
    btnConsultaProduto = new QToolButton(gCodigo);
    btnConsultaProduto->setObjectName(QStringLiteral("btnConsultaProduto"));
    btnConsultaProduto->setText(QStringLiteral("..."));
    btnConsultaProduto->setToolTip(QStringLiteral("Buscar produto cadastrado"));
    btnConsultaProduto->setGeometry(126, 20, 26, 24);
    EditXPROD = edit(QStringLiteral("EditXPROD"));
    grupo(QString::fromUtf8("Descrição"), 176, 8, 420, EditXPROD);
    EditUCOM = edit(QStringLiteral("EditUCOM"));
    LimitarPelaTabela(QStringLiteral("ETIQUETAS"), {EditCPROD, EditXPROD, EditUCOM});
    grupo(QStringLiteral("Unidade Med"), 604, 8, 100, EditUCOM);
    EditVUNCOM = edit(QStringLiteral("EditVUNCOM"), 0);
    VincularCampo(EditVUNCOM, TCampo::Valor);
    grupo(QString::fromUtf8("Valor Unitário"), 712, 8, 180, EditVUNCOM);
    EditQCOM = edit(QStringLiteral("EditQCOM"), 10);
    VincularCampo(EditQCOM, TCampo::Numero);
    grupo(QStringLiteral("QTD Etiqueta"), 8, 64, 120, EditQCOM);
    EditVALOR_PROMO = edit(QStringLiteral("EditVALOR_PROMO"), 0);
    VincularCampo(EditVALOR_PROMO, TCampo::Valor);
    // A price as long as its column holds; the queue keeps it as the till charges it.
    LigarAColuna(EditVUNCOM, QStringLiteral("ETIQUETAS"), QStringLiteral("VENDA"));
    LigarAColuna(EditVALOR_PROMO, QStringLiteral("ETIQUETAS"), QStringLiteral("VALOR_PROMO"));
    grupo(QStringLiteral("Valor Promo"), 136, 64, 120, EditVALOR_PROMO);
    ComboBoxModelo = new QComboBox;
    ComboBoxModelo->setObjectName(QStringLiteral("ComboBoxModelo"));
    grupo(QStringLiteral("Modelo"), 264, 64, 300, ComboBoxModelo);
    ComboBoxImpressora = new QComboBox;
    ComboBoxImpressora->setObjectName(QStringLiteral("ComboBoxImpressora"));
    grupo(QStringLiteral("Impressora"), 572, 64, 200, ComboBoxImpressora);
    EditAjusteMargem = edit(QStringLiteral("EditAjusteMargem"), 10);
    VincularCampo(EditAjusteMargem, TCampo::Numero);
    grupo(QStringLiteral("Ajuste Margem"), 780, 64, 112, EditAjusteMargem);

    auto botao = [this](const QString& texto, const QString& nome, int x, int w) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setGeometry(x, 124, w, 36);
        return b;
    };
    btnAdicionar =
        botao(QString::fromUtf8("Adicionar Etiquetas á Fila"), QStringLiteral("btnAdicionar"), 8, 200);
    btnExcluirSelecionada =
        botao(QStringLiteral("Excluir selecionada"), QStringLiteral("btnExcluirSelecionada"), 216, 180);
    btnExcluirTodas = botao(QStringLiteral("Excluir todas as etiquetas listadas"),
                            QStringLiteral("btnExcluirTodas"), 404, 260);
    btnGerar = botao(QStringLiteral("Gerar e Visualizar"), QStringLiteral("btnGerar"), 672, 220);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 168, 884, 384);
    AplicarPadroes();
    m_modelo = new TModeloGradeMascaras(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    InstalarFolhaEtiquetas();

    // FormCreate
    setWindowTitle(LegendaLoja(QStringLiteral("Etiquetas Code39")));
    for (const TModelo& m : kModelos)
        ComboBoxModelo->addItem(QString::fromUtf8(m.texto), m.codigo);
    ComboBoxModelo->setCurrentIndex(ComboBoxModelo->findData(Config ? Config->ModeloEtiqueta() : 0));
    EditQCOM->setText(QStringLiteral("1"));
    EditVUNCOM->setText(QStringLiteral("0,00"));
    EditVALOR_PROMO->setText(QStringLiteral("0,00"));
    Atualizar(0);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo,
                    {{"CPROD", "Código", 0.20, true},
                     {"XPROD", "Descrição", 0.40, false},
                     {"UCOM", "Unidade", 0.10, true},
                     {"VENDA", "Valor", 0.10, true, TColunaGrade::Formato::Texto, "#,##0.00"},
                     {"VALOR_PROMO", "Valor Promo", 0.10, true, TColunaGrade::Formato::Texto, "#,##0.00"},
                     {"QTD", "Quant.", 0.10, true}},
                    40, TTitulosGrade::ComoCelulas);
    ComboBoxImpressora->addItems(QPrinterInfo::availablePrinterNames());
    ComboBoxImpressora->setCurrentIndex(ComboBoxImpressora->findText(
        Config ? Config->ImpressoraEtiqueta() : QString(), Qt::MatchFixedString));
    EditAjusteMargem->setText(QString::number(Config ? Config->AjusteMargemEtiqueta() : 0));
    ComboBoxModeloChange();
    ForaDoEstado(ComboBoxModelo); // stored as it is chosen
    GuardarEstadoCampos();

    connect(ComboBoxModelo, &QComboBox::currentIndexChanged, this, [this] { ComboBoxModeloChange(); });
    connect(btnConsultaProduto, &QToolButton::clicked, this, [this] { btnConsultaProdutoClick(); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    connect(btnExcluirSelecionada, &QPushButton::clicked, this,
            [this] { btnExcluirSelecionadaClick(btnExcluirSelecionada); });
    connect(btnExcluirTodas, &QPushButton::clicked, this,
            [this] { btnExcluirSelecionadaClick(btnExcluirTodas); });
    connect(btnGerar, &QPushButton::clicked, this, [this] { btnGerarClick(); });
}

void TFormEtiquetas::ComboBoxModeloChange() {
    const int codigo = ComboBoxModelo->currentData().toInt();
    if (Config)
        Config->SetModeloEtiqueta(codigo);
    btnGerar->setText(codigo < 30 ? QStringLiteral("Gerar e Visualizar") : QStringLiteral("Imprimir"));
}

int TFormEtiquetas::IDAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormEtiquetas::Atualizar(int id) {
    TProduto p;
    p.Ler([&] { p.ListarEtiquetas(BufDados); });
    if (!BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    const bool linhas = !BufDados.IsEmpty();
    for (QPushButton* b : {btnExcluirSelecionada, btnExcluirTodas, btnGerar})
        b->setEnabled(linhas);
}

bool TFormEtiquetas::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == EditCPROD && SaiuDoCampo(e) && property("semSaida").toBool() == false)
        EditCPRODExit();
    return TKdPadrao::eventFilter(objeto, e);
}

void TFormEtiquetas::AoPressionarTecla(QChar& tecla) {
    if (tecla == QChar(13) && QApplication::focusWidget() == EditCPROD &&
        EditCPROD->text().trimmed().isEmpty()) {
        tecla = QChar();
        btnConsultaProdutoClick();
    }
}

void TFormEtiquetas::EditCPRODExit() {
    TProduto p;
    int id = 0;
    p.Ler([&] { id = p.ObterIDPorCodigo(EditCPROD->text().trimmed()); });
    if (id > 0)
        CarregarProduto(id);
}

void TFormEtiquetas::btnConsultaProdutoClick() {
    int id = 0;
    if (EscolherProduto) {
        id = EscolherProduto(this);
    } else {
        TFormProdutos f;
        f.SetDono(this);
        f.Busca = true;
        f.exec();
        id = f.ID_Produto;
    }
    if (id > 0) {
        // Moving on to the description must not run the code field's exit.
        setProperty("semSaida", true);
        EditXPROD->setFocus();
        setProperty("semSaida", false);
        CarregarProduto(id);
    }
}

void TFormEtiquetas::CarregarProduto(int id) {
    TProduto p;
    p.ID = id;
    p.Ler([&] { p.Carregar(); });
    EditCPROD->setText(p.CPROD);
    EditXPROD->setText(p.XPROD);
    EditUCOM->setText(p.UCOM);
    // The prices the till charges: 1,2250 is shown 1,23, as the label will print it.
    EditVUNCOM->setText(TKdBase::FormatarValor(2, false, ArredondarComoEscrito(p.VENDA)));
    EditVALOR_PROMO->setText(TKdBase::FormatarValor(2, false, ArredondarComoEscrito(p.VALOR_PROMO)));
}

void TFormEtiquetas::btnAdicionarClick() {
    TProduto p;
    p.CPROD = EditCPROD->text();
    p.XPROD = EditXPROD->text();
    p.UCOM = EditUCOM->text();
    p.VENDA = lerValor(EditVUNCOM);
    p.VALOR_PROMO = lerValor(EditVALOR_PROMO);
    bool ok = false;
    p.QTD_REG = EditQCOM->text().trimmed().toInt(&ok);
    if (!ok)
        p.QTD_REG = 0;
    p.InserirEtiqueta();
    Atualizar(p.ID);
    if (p.ID > 0)
        GuardarEstadoCampos();
}

void TFormEtiquetas::btnExcluirSelecionadaClick(QObject* sender) {
    if (BufDados.IsEmpty())
        return;
    const int id = IDAtual();
    const int atual = BufDados.RecNo();
    BufDados.Prior();
    const int anterior = IDAtual();
    BufDados.SetRecNo(atual);
    TProduto p;
    p.ID = id;
    p.ExcluirEtiqueta(sender == btnExcluirTodas ? 2 : 1);
    Atualizar(anterior);
}

void TFormEtiquetas::btnGerarClick() {
    const int modelo = ComboBoxModelo->currentData().toInt();
    if (modelo >= 30) {
        const int margem = TKdBase::ExtrairNumeros(EditAjusteMargem->text(), false).left(9).toInt();
        if (Config) {
            Config->SetImpressoraEtiqueta(ComboBoxImpressora->currentText());
            Config->SetAjusteMargemEtiqueta(margem);
        }
        TKdEtiqueta e(uint8_t(qMax(0, ComboBoxImpressora->currentIndex())));
        e.AjusteMargem = margem;
        if (AoImprimirRolo)
            AoImprimirRolo(e);
        e.Gerar(BufDados, modelo);
        GuardarEstadoCampos(); // the printer and its margin are stored
    } else {
        TProduto().GerarEtiquetas(BufDados, modelo);
    }
}
