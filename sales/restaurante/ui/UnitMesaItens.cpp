#include "sales/restaurante/ui/UnitMesaItens.h"

#include "app/base/KdBase.h"
#include "app/ui/KdInput.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "registers/produtos/libProdutos.h"
#include "sales/BufCaixa.h"
#include "sales/restaurante/libMesas.h"
#include "sales/restaurante/ui/ApoioJanelasRestaurante.h"
#include "sales/restaurante/ui/UnitPizza.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace restauranteui;

namespace {
constexpr int kSelecionado = 1; // the SELECIONADO column
}

TFormMesaItens::TFormMesaItens(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormMesaItens"));
    setWindowTitle(QStringLiteral("Itens das Mesas"));
    resize(900, 600);
    ArquivoBuf = QString::fromLatin1(TBufCaixa::kArquivo);
    LabelNumeroMesa = new QLabel(this);
    LabelNumeroMesa->setObjectName(QStringLiteral("LabelNumeroMesa"));
    LabelNumeroMesa->setGeometry(8, 8, 200, 30);
    LabelCaixaOcupado = new QLabel(QStringLiteral("Caixa Ocupado!"), this);
    LabelCaixaOcupado->setObjectName(QStringLiteral("LabelCaixaOcupado"));
    LabelCaixaOcupado->setGeometry(220, 8, 200, 30);
    LabelCaixaOcupado->setStyleSheet(QStringLiteral("color:red"));
    LabelCaixaOcupado->hide();
    auto* codigo = new QGroupBox(QStringLiteral("Código"), this);
    codigo->setGeometry(430, 2, 300, 52);
    EditCBarras = new QLineEdit(codigo);
    EditCBarras->setObjectName(QStringLiteral("EditCBarras"));
    EditCBarras->setGeometry(8, 20, 180, 24);
    VincularCampo(EditCBarras, TCampo::Digitos);
    LabelQTD = new QLabel(QStringLiteral("1,0000"), codigo);
    LabelQTD->setObjectName(QStringLiteral("LabelQTD"));
    LabelQTD->setGeometry(196, 20, 96, 24);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 60, 884, 380);
    LabelQTDItens = new QLabel(this);
    LabelQTDItens->setObjectName(QStringLiteral("LabelQTDItens"));
    LabelQTDItens->setGeometry(8, 446, 200, 22);
    auto* totalMesa = new QGroupBox(QStringLiteral("Total da Mesa"), this);
    totalMesa->setGeometry(500, 446, 190, 52);
    LabelTotalMesa = new QLabel(totalMesa);
    LabelTotalMesa->setObjectName(QStringLiteral("LabelTotalMesa"));
    LabelTotalMesa->setGeometry(8, 20, 174, 24);
    auto* totalSel = new QGroupBox(QStringLiteral("Total Selecionado"), this);
    totalSel->setGeometry(700, 446, 190, 52);
    LabelTotalSelecionado = new QLabel(totalSel);
    LabelTotalSelecionado->setObjectName(QStringLiteral("LabelTotalSelecionado"));
    LabelTotalSelecionado->setGeometry(8, 20, 174, 24);
    int x = 8;
    auto botao = [&](const char* texto, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(x, 550, 120, 40);
        b->setFocusPolicy(Qt::NoFocus);
        x += 126;
        return b;
    };
    btnExcluir = botao("F3 - Excluir Item", "btnExcluir");
    btnImprimirSelecionados = botao("F7 - Imprimir", "btnImprimirSelecionados");
    btnDescricao = botao("D - Descrição", "btnDescricao");
    btnQTDItem = botao("Q - Quantidade", "btnQTDItem");
    btnValorUnitario = botao("U - Valor Unitário", "btnValorUnitario");
    btnFaturar = botao("F - Faturar", "btnFaturar");
    btnFaturar1 = botao("S - Selecionar Todos", "btnFaturar1");

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    connect(btnExcluir, &QPushButton::clicked, this, [this] { ExcluirItemExecute(); });
    connect(btnImprimirSelecionados, &QPushButton::clicked, this, [this] { ImprimirExecute(); });
    connect(btnDescricao, &QPushButton::clicked, this, [this] { DescricaoExecute(); });
    connect(btnQTDItem, &QPushButton::clicked, this, [this] { QuantidadeExecute(); });
    connect(btnValorUnitario, &QPushButton::clicked, this, [this] { ValorUnExecute(); });
    connect(btnFaturar, &QPushButton::clicked, this, [this] { FaturarExecute(); });
    connect(btnFaturar1, &QPushButton::clicked, this, [this] { SelecionarExecute(); });
    connect(DBGridDados, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == kSelecionado)
            AlternarSelecao(i.row());
    });
    AplicarPadroes();
}

void TFormMesaItens::AoAtivar() {
    LabelNumeroMesa->setText(QStringLiteral("Mesa: ") +
                             QStringLiteral("%1").arg(ID_Mesa, 2, 10, QLatin1Char('0')));
    LabelCaixaOcupado->setVisible(BufCaixa && BufCaixa->RecordCount() > 0);
    CarregarItens(0);
    ConfigurarGrade(DBGridDados, BufDados, m_modelo,
                    {{"SELECIONADO", "X", 0.03, true},
                     {"CPROD", "Código", 0.12, true},
                     {"DESCR", "Descrição", 0.51, false},
                     {"QTD", "Qtd", 0.12, true, TColunaGrade::Formato::Texto, "#,##0.0000"},
                     {"VALOR", "Valor Un", 0.10, true, TColunaGrade::Formato::Texto, "#,##0.00"},
                     {"TOTAL", "Total", 0.12, true, TColunaGrade::Formato::Texto, "#,##0.00"}},
                    37);
}

void TFormMesaItens::CarregarItens(int id) {
    TMesas mesas;
    QTDItens = mesas.ListarItens(BufDados, ID_Mesa);
    if (!BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    for (QPushButton* b : {btnExcluir, btnQTDItem, btnValorUnitario, btnDescricao, btnFaturar1})
        b->setEnabled(QTDItens > 0);
    LabelQTDItens->setText(QString::number(QTDItens) + QStringLiteral(" itens"));
    LabelTotalMesa->setText(Reais(mesas.TotalMesa(), false));
    EditCBarras->setFocus();
    CalcularSelecao();
}

void TFormMesaItens::CalcularSelecao() {
    // The unit prices of the ticked rows, as the order ticket lists them.
    Currency soma;
    const int cValor = ColunaDe(BufDados, QStringLiteral("VALOR"));
    for (int l = 0; l < BufDados.RecordCount(); ++l)
        if (BufDados.Valor(l, kSelecionado).booleano)
            soma += TField(QString(), &BufDados.Valor(l, cValor)).AsCurrency();
    btnImprimirSelecionados->setEnabled(soma > Currency(0));
    btnFaturar->setEnabled(soma > Currency(0) && (!BufCaixa || BufCaixa->RecordCount() == 0));
    LabelTotalSelecionado->setText(Reais(soma, true));
}

void TFormMesaItens::AlternarSelecao(int linha) {
    if (linha < 0 || linha >= BufDados.RecordCount())
        return;
    BufDados.SetRecNo(linha + 1);
    TValorSQL v = BufDados.Valor(linha, kSelecionado);
    v.tipo = TValorSQL::Tipo::Booleano;
    v.booleano = !v.booleano;
    BufDados.SetValor(QStringLiteral("SELECIONADO"), v);
    CalcularSelecao();
}

void TFormMesaItens::SelecionarExecute() {
    const int atual = BufDados.RecNo();
    for (int l = 0; l < BufDados.RecordCount(); ++l)
        if (!BufDados.Valor(l, kSelecionado).booleano)
            AlternarSelecao(l);
    BufDados.SetRecNo(atual);
    CalcularSelecao();
}

void TFormMesaItens::VezesExecute() {
    // Only a text that is no number counts as 1: "0" gives 0.
    Currency qtd;
    if (!TKdInput::TextoParaValor(EditCBarras->text(), qtd))
        qtd = Currency(1);
    if (qtd > Currency(500))
        TKdBase::MostrarAviso(QStringLiteral("Atenção!\rQuantidade acima de 500 selecionada!"));
    if (qtd > Currency(7000)) {
        TKdBase::MostrarAviso(QStringLiteral(
            "Por motivo de segurança, não é permitido inserir quandidade acima de 7.000 (sete mil)!"));
        qtd = Currency(1);
    }
    LabelQTD->setText(TKdBase::FormatarValor(4, false, qtd));
    EditCBarras->clear();
}

void TFormMesaItens::InsereItemExecute() {
    // The search's choice is entered again, as often as the user picks a code; an empty choice ends it.
    for (;;) {
        const QString codigo = EditCBarras->text();
        const Currency qtd = LerMoeda(LabelQTD->text());
        QString busca;
        if (TKdBase::Aparar33(codigo).isEmpty())
            BuscaAtiva = true;
        if (!BuscaAtiva && TProduto().CodigoBarrasRepetido(codigo)) {
            // Several products share the barcode: the search starts from it.
            BuscaAtiva = true;
            busca = codigo;
        } else {
            TMesas mesas;
            if (mesas.InserirItem(ID_Mesa, codigo, qtd)) {
                BuscaAtiva = false;
                EditCBarras->clear();
                LabelQTD->setText(QStringLiteral("1,0000"));
                CarregarItens(mesas.ID_Item());
                return;
            }
            if (mesas.Recusado()) {
                // The product exists: no search opens, and the refused quantity is not kept.
                EditCBarras->clear();
                LabelQTD->setText(QStringLiteral("1,0000"));
                return;
            }
        }
        EditCBarras->setText(BuscarProduto ? BuscarProduto(this, busca) : QString());
        if (EditCBarras->text().isEmpty())
            return;
    }
}

void TFormMesaItens::QuantidadeExecute() {
    if (BufDados.IsEmpty())
        return;
    const int id = Inteiro(BufDados, "ID");
    Currency v = Moeda(BufDados, "QTD");
    if (Dialogos::atual().PedirValor(this, QStringLiteral("Quantidade do Item"),
                                     QStringLiteral("Digite a quantidade do item!"), v, 4))
        TMesas().AlterarQTD(id, v);
    CarregarItens(id);
}

void TFormMesaItens::ValorUnExecute() {
    if (BufDados.IsEmpty())
        return;
    const int id = Inteiro(BufDados, "ID");
    Currency v = Moeda(BufDados, "VALOR");
    if (Dialogos::atual().PedirValor(this, QStringLiteral("Valor Unitário do Item"),
                                     QStringLiteral("Digite o valor unitário do item!"), v, 2))
        TMesas().AlterarValor(id, v);
    CarregarItens(id);
}

void TFormMesaItens::DescricaoExecute() {
    if (BufDados.IsEmpty())
        return;
    const int id = Inteiro(BufDados, "ID");
    QString t = Texto(BufDados, "DESCR");
    if (Dialogos::atual().PedirTexto(this, QStringLiteral("Descrição do Item"),
                                     QStringLiteral("Digite a descrição do item!"), t, false))
        TMesas().AlterarDescricao(id, t);
    CarregarItens(id);
}

void TFormMesaItens::ExcluirItemExecute() {
    if (BufDados.IsEmpty() || !TKdBase::Confirmar(QStringLiteral("Deseja excluir o item selecionado?")))
        return;
    const int id = Inteiro(BufDados, "ID");
    const QString codigo = Texto(BufDados, "CPROD");
    TMesas().ExcluirItem(id, ID_Mesa, codigo);
    BufDados.Next();
    CarregarItens(BufDados.Eof() ? 0 : Inteiro(BufDados, "ID"));
}

void TFormMesaItens::ImprimirExecute() {
    // Asked for by the user: without a printer it says so instead of printing nothing.
    if (!TKdImpTerm::ImpressoraEscolhida())
        return;
    QList<TLinhaPedido> linhas;
    for (int l = 0; l < BufDados.RecordCount(); ++l) {
        auto v = [&](const char* c) {
            return TField(QString(), &BufDados.Valor(l, ColunaDe(BufDados, QString::fromLatin1(c))));
        };
        linhas << TLinhaPedido{BufDados.Valor(l, kSelecionado).booleano,
                               v("CPROD").AsString(),
                               v("DESCR").AsString(),
                               v("QTD").AsCurrency(),
                               v("VALOR").AsCurrency(),
                               v("TOTAL").AsCurrency()};
    }
    TKdImpTerm().Imprimir(LinhasPedidoMesa(ID_Mesa, linhas, QDateTimeToDateTime(Relogio::atual().agora())));
}

void TFormMesaItens::FaturarExecute() {
    if (!BufCaixa || !btnFaturar->isEnabled())
        return;
    if (!TKdBase::Confirmar(
            QStringLiteral("Deseja retirar os itens selecionados da mesa e manda-los para o caixa?")))
        return;
    QList<TItemMesa> itens;
    for (int l = 0; l < BufDados.RecordCount(); ++l) {
        if (!BufDados.Valor(l, kSelecionado).booleano)
            continue;
        auto v = [&](const char* c) {
            return TField(QString(), &BufDados.Valor(l, ColunaDe(BufDados, QString::fromLatin1(c))));
        };
        itens << TItemMesa{v("ID").AsInteger(),    v("ID_PRODUTO").AsInteger(), v("CPROD").AsString(),
                           v("DESCR").AsString(),  v("QTD").AsCurrency(),       v("VALOR").AsCurrency(),
                           v("TOTAL").AsCurrency()};
    }
    switch (FaturarMesa(itens, *BufCaixa, ArquivoBuf)) {
    case TResultadoFaturamento::Faturado:
        Faturado = true;
        accept();
        return;
    case TResultadoFaturamento::ErroBuffer:
        // Nothing was billed: the window stays as it was, its ticks kept for another try.
        TKdBase::MostrarAviso(QStringLiteral("Erro ao salvar itens no caixa!"));
        return;
    case TResultadoFaturamento::MesaAlterada:
        TKdBase::MostrarAviso(
            QStringLiteral("Os itens selecionados já foram faturados ou excluídos em outro caixa!"));
        break;
    }
    CarregarItens(Inteiro(BufDados, "ID"));
}

void TFormMesaItens::PizzaExecute() {
    TFormPizza f(this);
    f.SetDono(this);
    f.exec();
    if (f.OK)
        TMesas().InserirPizza(ID_Mesa, f.Descr, f.Valor);
    CarregarItens(0);
}

void TFormMesaItens::RolaItensCimaExecute(int passo) {
    if (QTDItens > 0 && !DBGridDados->hasFocus())
        MoverLinha(DBGridDados, passo);
}

void TFormMesaItens::keyPressEvent(QKeyEvent* e) {
    // Like the buttons, a key acts only while its action is available.
    switch (e->key()) {
    case Qt::Key_F3:
        if (btnExcluir->isEnabled())
            ExcluirItemExecute();
        break;
    case Qt::Key_F7:
        if (btnImprimirSelecionados->isEnabled())
            ImprimirExecute();
        break;
    case Qt::Key_Up:
        RolaItensCimaExecute(-1);
        break;
    case Qt::Key_Down:
        RolaItensCimaExecute(1);
        break;
    default:
        TKdPadrao::keyPressEvent(e);
        return;
    }
    e->accept();
}

void TFormMesaItens::AoPressionarTecla(QChar& tecla) {
    const bool noCodigo = QApplication::focusWidget() == EditCBarras;
    if (tecla == u'\r' && noCodigo) {
        tecla = QChar();
        InsereItemExecute();
        return;
    }
    // The multiplier is the numeric keypad's "*"; the main keyboard's is no digit and the code field drops
    // it.
    if (tecla == u'*' && noCodigo && TeclaDoTecladoNumerico()) {
        tecla = QChar();
        VezesExecute();
        return;
    }
    const QChar letra = tecla.toUpper();
    // The letter shortcuts of the actions, as the buttons show them.
    static const QString letras = QStringLiteral("DQUFSP");
    if (letras.contains(letra)) {
        const QChar t = letra;
        tecla = QChar();
        if (t == u'D')
            DescricaoExecute();
        else if (t == u'Q')
            QuantidadeExecute();
        else if (t == u'U')
            ValorUnExecute();
        else if (t == u'F')
            FaturarExecute();
        else if (t == u'S')
            SelecionarExecute();
        else
            PizzaExecute();
        return;
    }
    if (!noCodigo && !TKdBase::FiltrarTeclaNumero(tecla).isNull() && tecla.isDigit()) {
        EditCBarras->setFocus();
        EditCBarras->setText(QString(tecla));
        EditCBarras->setCursorPosition(1);
        tecla = QChar();
    }
}
