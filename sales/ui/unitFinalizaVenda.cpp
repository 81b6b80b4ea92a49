#include "sales/ui/unitFinalizaVenda.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdInput.h"
#include "app/ui/RotuloCortado.h"
#include "database/schema/Esquema.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "registers/pessoas/libClientes.h"
#include "sales/RegrasCaixa.h"
#include "sales/vendas/libVendas.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using T = TValorSQL::Tipo;

TValorSQL inteiro(int v) {
    TValorSQL r;
    r.tipo = T::Inteiro;
    r.inteiro = v;
    return r;
}
TValorSQL texto(const QString& v) {
    TValorSQL r;
    r.tipo = T::Texto;
    r.texto = v;
    return r;
}
TValorSQL dinheiro(Currency v) {
    TValorSQL r;
    r.tipo = T::Inteiro;
    r.inteiro = v.raw();
    r.escala = 4;
    return r;
}
TValorSQL dataSQL(TDateTime d) {
    TValorSQL r;
    r.tipo = T::Data;
    r.real = d;
    return r;
}

QString reais(Currency v) {
    return QStringLiteral("R$ ") + TKdBase::FormatarValor(2, false, v);
}

// Payment forms each sale type leaves out.
QList<int> excluidas(int tipo) {
    switch (tipo) {
    case TVenda::kTipoParcelada:
        return {1, 2, 3, 4, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90};
    case TVenda::kTipoConsignada:
        return {1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22};
    default:
        return {5, 90};
    }
}

// Money columns shown as "R$ 0,00" (Brazilian decimals), the rest as they are, everything centred.
class TModeloPagamentos : public TModeloGrade {
  public:
    TModeloPagamentos(QObject* pai, QList<int> dinheiro)
        : TModeloGrade(pai), m_dinheiro(std::move(dinheiro)) {}
    QVariant data(const QModelIndex& i, int papel) const override {
        if (papel == Qt::DisplayRole && m_dinheiro.contains(i.column())) {
            auto* m = static_cast<TMemDataset*>(sourceModel());
            const Currency v = Currency::fromRaw(m->Valor(i.row(), i.column()).inteiro);
            return QStringLiteral("R$ ") + TKdBase::FormatarValor(2, false, v);
        }
        if (papel == Qt::DisplayRole) {
            auto* m = static_cast<TMemDataset*>(sourceModel());
            const TValorSQL& v = m->Valor(i.row(), i.column());
            if (v.tipo == T::Data)
                return DateToQDate(v.real).toString(QStringLiteral("dd/MM/yyyy"));
        }
        return TModeloGrade::data(i, papel);
    }

  private:
    QList<int> m_dinheiro;
};

// The identification goes into the sale's note as the payment's cAut: the box and the grid hold what that
// column holds.
const QString kTabelaIdentificacao = QStringLiteral("NF_PAG");
const QString kColunaIdentificacao = QStringLiteral("CAUT");

} // namespace

TFormFinalizaVenda::TFormFinalizaVenda(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormFinalizaVenda"));
    setWindowTitle(TKdPadrao::LegendaLoja(QStringLiteral("Finalizando a venda...")));
    BufPagamentos.DefinirCampos(std::vector<TMemDataset::TFieldDef>{
        {QStringLiteral("ID_FORMA_PAGAMENTO"), T::Inteiro, 0},
        {QStringLiteral("ID_BANDEIRA"), T::Inteiro, 0},
        {QStringLiteral("FORMA_PAGAMENTO"), T::Texto, 30},
        {QStringLiteral("IDENTIFICACAO"), T::Texto,
         esquema::TamanhoTexto(kTabelaIdentificacao, kColunaIdentificacao)},
        {QStringLiteral("VALOR"), T::Inteiro, 0},
        {QStringLiteral("TROCO"), T::Inteiro, 0}});
    BufParcelas.DefinirCampos(std::vector<TMemDataset::TFieldDef>{{QStringLiteral("VENCIMENTO"), T::Data, 0},
                                                                  {QStringLiteral("PARCELA"), T::Texto, 5},
                                                                  {QStringLiteral("VALOR"), T::Inteiro, 0}});

    auto* raiz = new QVBoxLayout(this);
    LabelCliente = new QLabel(QStringLiteral("Consumidor"), this);
    LabelCliente->setObjectName(QStringLiteral("LabelCliente"));
    // A client at its longest (60 characters, document and state) goes on to a second line, never under
    // the F1 and F2 buttons beside it.
    LabelCliente->setWordWrap(true);
    auto* linhaCliente = new QHBoxLayout;
    auto* btnBuscaCliente = new QPushButton(QStringLiteral("F1"), this);
    btnBuscaCliente->setObjectName(QStringLiteral("btnBuscaCliente"));
    btnBuscaCliente->setToolTip(QStringLiteral("Busca Cliente"));
    auto* btnLimpaCliente = new QPushButton(QStringLiteral("F2"), this);
    btnLimpaCliente->setObjectName(QStringLiteral("btnLimpaCliente"));
    btnLimpaCliente->setToolTip(QStringLiteral("Limpa Cliente"));
    linhaCliente->addWidget(LabelCliente, 1);
    linhaCliente->addWidget(btnBuscaCliente);
    linhaCliente->addWidget(btnLimpaCliente);
    raiz->addLayout(linhaCliente);

    auto* form = new QGridLayout;
    auto rotulo = [&](const char* t, QWidget* w, int l, int c) {
        form->addWidget(new QLabel(QString::fromUtf8(t), this), l * 2, c);
        form->addWidget(w, l * 2 + 1, c);
    };
    LabelTotalVenda = new QLabel(this);
    EditValor = new QLineEdit(this);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    EditValor->setMaxLength(10);
    VincularCampo(EditValor, TCampo::Valor);
    LabelPago = new QLabel(this);
    ComboBoxFormaPagamento = new QComboBox(this);
    ComboBoxNParcelas = new QComboBox(this);
    EditIdentificacao = new QLineEdit(this);
    LimitarPelaColuna(EditIdentificacao, kTabelaIdentificacao, kColunaIdentificacao);
    LabelDescontos = new QLabel(this);
    ComboBoxTipoVenda = new QComboBox(this);
    LabelTroco = new QLabel(this);
    LabelRestante = new QLabel(this);
    ComboBoxCartoes = new QComboBox(this);
    rotulo("Total da Venda", LabelTotalVenda, 0, 0);
    rotulo("F11 - Tipo de Venda", ComboBoxTipoVenda, 0, 1);
    rotulo("Total de Descontos", LabelDescontos, 0, 2);
    rotulo("Forma de Pagamento", ComboBoxFormaPagamento, 1, 0);
    rotulo("Cartão", ComboBoxCartoes, 1, 1);
    rotulo("Núm. Parcelas", ComboBoxNParcelas, 1, 2);
    rotulo("Valor", EditValor, 2, 0);
    rotulo("Identificação do Pagamento", EditIdentificacao, 2, 1);
    rotulo("Pago", LabelPago, 2, 2);
    rotulo("Troco", LabelTroco, 3, 0);
    rotulo("Valor Restante", LabelRestante, 3, 1);
    raiz->addLayout(form);

    DBGridPagamentos = new QTableView(this);
    auto* mp = new TModeloPagamentos(this, {4, 5});
    mp->DefinirColuna(2, QStringLiteral("Tipo Pagamento"), Qt::AlignCenter, Qt::AlignCenter);
    mp->DefinirColuna(3, QStringLiteral("Identificação"), Qt::AlignCenter, Qt::AlignCenter);
    mp->DefinirColuna(4, QStringLiteral("Valor"), Qt::AlignCenter, Qt::AlignCenter);
    mp->DefinirColuna(5, QStringLiteral("Troco"), Qt::AlignCenter, Qt::AlignCenter);
    LigarGrade(DBGridPagamentos, &BufPagamentos, mp);
    DBGridPagamentos->setColumnHidden(0, true);
    DBGridPagamentos->setColumnHidden(1, true);
    DBGridParcelas = new QTableView(this);
    auto* mparc = new TModeloPagamentos(this, {2});
    mparc->DefinirColuna(0, QStringLiteral("Vencimento"), Qt::AlignCenter, Qt::AlignCenter);
    mparc->DefinirColuna(1, QStringLiteral("Parcela"), Qt::AlignCenter, Qt::AlignCenter);
    mparc->DefinirColuna(2, QStringLiteral("Valor"), Qt::AlignCenter, Qt::AlignCenter);
    LigarGrade(DBGridParcelas, &BufParcelas, mparc);
    auto* grades = new QHBoxLayout;
    auto* gp = new QGroupBox(QStringLiteral("Pagamentos"), this);
    (new QVBoxLayout(gp))->addWidget(DBGridPagamentos);
    auto* gparc = new QGroupBox(QStringLiteral("Parcelas"), this);
    (new QVBoxLayout(gparc))->addWidget(DBGridParcelas);
    grades->addWidget(gp, 3);
    grades->addWidget(gparc, 2);
    raiz->addLayout(grades);

    auto* emitir = new QGroupBox(QStringLiteral("Emitir"), this);
    auto* le = new QHBoxLayout(emitir);
    RadioGroupEmitir = new QButtonGroup(this);
    const char* itens[] = {"F7 - Nenhum", "F8 - Não Fiscal", "F9 - NFC 65", "F10 - NFE 55"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(itens[i]), emitir);
        RadioGroupEmitir->addButton(r, i);
        le->addWidget(r);
    }
    CheckBoxGerarCarne = new QCheckBox(this);
    CheckBoxGerarCarne->setObjectName(QStringLiteral("CheckBoxGerarCarne"));
    raiz->addWidget(emitir);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](QAction* a, const char* nome) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setEnabled(a->isEnabled());
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        botoes->addWidget(b);
        return b;
    };
    using K = QKeySequence;
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { BuscaClienteExecute(false); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { BuscaClienteExecute(true); });
    criarAcao(QStringLiteral("BuscaCliente"), QString(), K(Qt::Key_F1),
              [this] { BuscaClienteExecute(false); });
    criarAcao(QStringLiteral("LimpaCliente"), QString(), K(Qt::Key_F2),
              [this] { BuscaClienteExecute(true); });
    QPushButton* btnRegistrarPagamento =
        botao(criarAcao(QStringLiteral("RegistrarPagamento"), QStringLiteral("F3 - Registrar Pagamento"),
                        K(Qt::Key_F3), [this] { RegistrarPagamentoExecute(); }),
              "btnRegistrarPagamento");
    QPushButton* btnExcluirPagamento =
        botao(criarAcao(QStringLiteral("ExcluirPagamento"), QStringLiteral("F4 - Excluir Pagamento"),
                        K(Qt::Key_F4), [this] { ExcluirPagamentoExecute(); }),
              "btnExcluirPagamento");
    QPushButton* btnLimparParcelas =
        botao(criarAcao(QStringLiteral("LimpaParcelas"), QStringLiteral("F5 - Limpa Parcelas"), K(Qt::Key_F5),
                        [this] { LimpaParcelasExecute(); }),
              "btnLimparParcelas");
    QAction* carne = criarAcao(QStringLiteral("GerarCarne"), QStringLiteral("F6 - Gerar Carnê"),
                               K(Qt::Key_F6), [this] { GerarCarneExecute(); });
    CheckBoxGerarCarne->setText(carne->text());
    connect(CheckBoxGerarCarne, &QCheckBox::clicked, this, [this] { GerarCarneExecute(); });
    connect(carne, &QAction::changed, CheckBoxGerarCarne,
            [this, carne] { CheckBoxGerarCarne->setEnabled(carne->isEnabled()); });
    botoes->addWidget(CheckBoxGerarCarne);
    for (int i = 0; i < 4; ++i)
        criarAcao(QStringLiteral("Emitir%1").arg(i), QString(), K(Qt::Key(Qt::Key_F7 + i)),
                  [this, i] { EmitirExecute(i); });
    criarAcao(QStringLiteral("ReiniciaFoco"), QString(), K(Qt::Key_F11), [this] { ReiniciaFocoExecute(); });
    btnFecharVenda = botao(criarAcao(QStringLiteral("FecharVenda"), QStringLiteral("F12 - Fechar Venda"),
                                     K(Qt::Key_F12), [this] { FecharVendaExecute(); }),
                           "btnFecharVenda");
    raiz->addLayout(botoes);

    // The keyboard's road through the sale: type, form, brand, count, value, identification, F3, then the
    // grids, the booklet, the emission choice and F12. The buttons that throw away what was typed (F2,
    // F4, F5) answer their keys and clicks only: Enter and Tab never land on them, so an Enter passing
    // through the emission choice reaches "F12 - Fechar Venda", never "F4 - Excluir Pagamento".
    for (QPushButton* b : {btnLimpaCliente, btnExcluirPagamento, btnLimparParcelas})
        b->setFocusPolicy(Qt::ClickFocus);
    // Tab leaves a grid as it leaves any field (the arrows move within it).
    for (QTableView* g : {DBGridPagamentos, DBGridParcelas})
        g->setTabKeyNavigation(false);
    QList<QWidget*> ordem = {
        ComboBoxTipoVenda, ComboBoxFormaPagamento, ComboBoxCartoes,  ComboBoxNParcelas, EditValor,
        EditIdentificacao, btnRegistrarPagamento,  DBGridPagamentos, DBGridParcelas,    CheckBoxGerarCarne};
    for (QAbstractButton* r : RadioGroupEmitir->buttons())
        ordem << r;
    ordem << btnFecharVenda << btnBuscaCliente;
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    TVenda venda;
    TComboQt cartoes(ComboBoxCartoes);
    venda.PreencherComboBandeiras(cartoes);
    for (int i = 1; i <= 60; ++i)
        ComboBoxNParcelas->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    ComboBoxNParcelas->setCurrentIndex(-1);
    ComboBoxCartoes->setCurrentIndex(-1);
    ComboBoxNParcelas->setEnabled(false);
    ComboBoxCartoes->setEnabled(false);
    const int escolha = Config ? Config->FinalizaVendaTipoEmissao() : 0;
    if (QAbstractButton* b = RadioGroupEmitir->button(escolha >= 0 && escolha < 4 ? escolha : 0))
        b->setChecked(true);
    connect(RadioGroupEmitir, &QButtonGroup::idToggled, this, [](int id, bool marcado) {
        if (marcado && Config)
            Config->SetFinalizaVendaTipoEmissao(id);
    });
    connect(ComboBoxTipoVenda, &QComboBox::activated, this, [this] { ComboBoxTipoVendaChange(); });
    connect(ComboBoxFormaPagamento, &QComboBox::activated, this, [this] { ComboBoxFormaPagamentoChange(); });
    connect(EditValor, &QLineEdit::editingFinished, this, [this] { EditValorExit(); });
    connect(EditIdentificacao, &QLineEdit::editingFinished, this, [this] { EditIdentificacaoExit(); });
    AplicarPadroes();
    // After the house's fixed columns: the narrow instalment grid gives the value the room its dates and
    // numbers spare, so it is never cut; in the payments, form, value and change take the room their texts
    // need ("CARTÃO DE CRÉDITO" whole) and the free-text identification gets what is left, the one cut
    // when it is long.
    ColunasPeloTexto(DBGridParcelas);
    ColunasPeloTexto(DBGridPagamentos, {2, 4, 5}, 3);
}

TFormFinalizaVenda::~TFormFinalizaVenda() = default;

QAction* TFormFinalizaVenda::criarAcao(const QString& nome, const QString& legenda, const QKeySequence& tecla,
                                       const std::function<void()>& f) {
    auto* a = new QAction(legenda, this);
    a->setObjectName(nome);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [f] { f(); });
    addAction(a);
    m_acoes.insert(nome, a);
    return a;
}

void TFormFinalizaVenda::habilitar(const QString& nome, bool sim) {
    if (QAction* a = m_acoes.value(nome))
        a->setEnabled(sim);
}

void TFormFinalizaVenda::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    AtualizarCliente();
    AtualizarTotais();
    // The keyboard starts where F11 puts it back: the sale type.
    ReiniciaFocoExecute();
}

int TFormFinalizaVenda::Emissao() const {
    return RadioGroupEmitir->checkedId();
}

// ------------------------------------------------------------------ client and types

void TFormFinalizaVenda::AtualizarCliente() {
    TVenda venda;
    TRotuloCortado::MostrarNome(LabelCliente, QStringLiteral("Cliente Nº: ") + QString::number(Cliente) +
                                                  QStringLiteral(" - ") + pessoas::DescricaoCliente(Cliente));
    TComboQt tipos(ComboBoxTipoVenda);
    venda.PreencherComboTiposVenda(tipos, Cliente != TVenda::kConsumidor);
    ComboBoxTipoVendaChange();
}

void TFormFinalizaVenda::BuscaClienteExecute(bool limpar) {
    if (limpar) {
        Cliente = TVenda::kConsumidor;
        LimpaParcelasExecute();
    } else {
        int id = 0;
        if (BuscarCliente)
            id = BuscarCliente(this);
        else
            Dialogos::atual().PedirInteiro(this, QStringLiteral("Cliente"),
                                           QStringLiteral("Digite o número do cliente!"), id);
        if (id > 0)
            Cliente = id;
    }
    AtualizarCliente();
}

void TFormFinalizaVenda::ComboBoxTipoVendaChange() {
    const int tipo = CodigoSelecionado(ComboBoxTipoVenda);
    TComboQt formas(ComboBoxFormaPagamento);
    TVenda().PreencherComboFormasPagamento(formas, excluidas(tipo), false);
    ComboBoxNParcelas->setCurrentIndex(tipo == TVenda::kTipoParcelada ? 0 : -1);
    ComboBoxFormaPagamentoChange();
}

void TFormFinalizaVenda::ComboBoxFormaPagamentoChange() {
    const int forma = CodigoSelecionado(ComboBoxFormaPagamento);
    const bool cartao = forma == TVenda::kFormaCartaoCredito || forma == TVenda::kFormaCartaoDebito;
    ComboBoxCartoes->setEnabled(cartao);
    ComboBoxCartoes->setCurrentIndex(cartao && ComboBoxCartoes->count() > 0 ? 0 : -1);
    ComboBoxNParcelas->setEnabled(forma == TVenda::kFormaCreditoLoja);
    EditIdentificacao->setEnabled(forma != TVenda::kFormaCreditoLoja);
}

// ------------------------------------------------------------------ totals and payments

void TFormFinalizaVenda::AtualizarTotais() {
    Total = TDataModulo::SomarCampo(BufItensVenda, QStringLiteral("TOTAL"));
    Descontos = TDataModulo::SomarCampo(BufItensVenda, QStringLiteral("DESCONTO"));
    Pagamentos = TDataModulo::SomarCampo(BufPagamentos, QStringLiteral("VALOR"));
    Parcelas = TDataModulo::SomarCampo(BufParcelas, QStringLiteral("VALOR"));
    Troco = Currency();
    Pago = Pagamentos + Parcelas;
    Restante = Total - Pago;
    LabelTotalVenda->setText(reais(Total));
    LabelPago->setText(reais(Pago));
    LabelTroco->setText(reais(Troco));
    LabelDescontos->setText(reais(Descontos));
    LabelRestante->setText(reais(Restante));
    EditValor->setText(TKdBase::FormatarValor(2, false, Restante));
    const bool resta = Restante > Currency();
    habilitar(QStringLiteral("FecharVenda"), Restante == Currency());
    ComboBoxTipoVenda->setEnabled(resta);
    ComboBoxFormaPagamento->setEnabled(resta);
    EditValor->setEnabled(resta);
    EditIdentificacao->setEnabled(resta);
    habilitar(QStringLiteral("RegistrarPagamento"), resta);
    habilitar(QStringLiteral("ExcluirPagamento"), Pagamentos > Currency());
    habilitar(QStringLiteral("LimpaParcelas"), Parcelas > Currency());
    habilitar(QStringLiteral("GerarCarne"), Parcelas > Currency());
    if (Parcelas <= Currency())
        CheckBoxGerarCarne->setChecked(false);
    if (ComboBoxTipoVenda->count() > 0)
        ComboBoxTipoVenda->setCurrentIndex(0);
    ComboBoxTipoVendaChange();
    if (ComboBoxFormaPagamento->count() > 0)
        ComboBoxFormaPagamento->setCurrentIndex(0);
    ComboBoxFormaPagamentoChange();
    ComboBoxNParcelas->setCurrentIndex(-1);
    ComboBoxCartoes->setCurrentIndex(-1);
}

void TFormFinalizaVenda::EditValorExit() {
    Currency v;
    TKdInput::TextoParaValor(QString(EditValor->text()).remove(u'.'), v);
    EditValor->setText(TKdBase::FormatarValor(2, false, v));
    Troco = caixa::CalcularTroco(v, Restante);
    LabelTroco->setText(reais(Troco));
}

void TFormFinalizaVenda::EditIdentificacaoExit() {
    EditIdentificacao->setText(EditIdentificacao->text().trimmed());
}

void TFormFinalizaVenda::RegistrarPagamentoExecute() {
    const int forma = CodigoSelecionado(ComboBoxFormaPagamento);
    const QString ident = EditIdentificacao->text().trimmed();
    if (forma == TVenda::kFormaSemPagamento) {
        if (!TKdBase::Confirmar(QStringLiteral("Confirma o fechamento da venda em consignado?")))
            return;
        BufPagamentos.Clear();
        BufParcelas.Clear();
        BufPagamentos.AdicionarRegistro({inteiro(forma), inteiro(-1), texto(QStringLiteral("CONSIGNADO")),
                                         texto(ident), dinheiro(Currency()), dinheiro(Currency())});
        habilitar(QStringLiteral("FecharVenda"), true);
        FecharVendaExecute();
        return;
    }
    const int bandeira = ComboBoxCartoes->currentIndex() >= 0 ? CodigoSelecionado(ComboBoxCartoes) : -1;
    Currency digitado;
    TKdInput::TextoParaValor(QString(EditValor->text()).remove(u'.'), digitado);
    const int n = ComboBoxNParcelas->currentIndex() + 1;
    const caixa::TPagamentoCortado p = caixa::CortarPagamento(digitado, Restante);
    if (p.valor < Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor do pagamento ou parcela não pode ser negativo!"));
        return;
    }
    if (p.valor == Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("Valor do pagamento ou parcela não pode ser zerado!"));
        return;
    }
    if (n == 0) {
        BufPagamentos.AdicionarRegistro({inteiro(forma), inteiro(bandeira),
                                         texto(ComboBoxFormaPagamento->currentText().left(30)), texto(ident),
                                         dinheiro(p.valor), dinheiro(p.troco)});
    } else {
        TDateTime primeiro = QDateToDateTime(Relogio::atual().agora().date().addMonths(1));
        if (!Dialogos::atual().PedirData(this, QStringLiteral("Vencimento"),
                                         QStringLiteral("Escolha o vencimento da primeira parcela."),
                                         primeiro))
            return;
        for (const caixa::TParcela& parc : caixa::DividirParcelas(p.valor, n, primeiro))
            BufParcelas.AdicionarRegistro(
                {dataSQL(parc.vencimento), texto(parc.rotulo), dinheiro(parc.valor)});
    }
    AtualizarTotais();
    // The change of the payment just registered stays in sight until the next one is typed: the operator
    // still has it to hand over.
    if (n == 0)
        LabelTroco->setText(reais(p.troco));
    if (ComboBoxTipoVenda->isEnabled())
        ComboBoxTipoVenda->setFocus();
    else
        btnFecharVenda->setFocus();
}

void TFormFinalizaVenda::ExcluirPagamentoExecute() {
    const QModelIndex i = DBGridPagamentos->currentIndex();
    if (BufPagamentos.RecordCount() == 0)
        return;
    BufPagamentos.SetRecNo(i.isValid() ? i.row() + 1 : BufPagamentos.RecordCount());
    BufPagamentos.Delete();
    AtualizarTotais();
    ComboBoxTipoVenda->setFocus();
}

void TFormFinalizaVenda::LimpaParcelasExecute() {
    BufParcelas.Clear();
    AtualizarTotais();
}

void TFormFinalizaVenda::GerarCarneExecute() {
    CheckBoxGerarCarne->setChecked(true);
}

void TFormFinalizaVenda::EmitirExecute(int item) {
    if (QAbstractButton* b = RadioGroupEmitir->button(item))
        b->setChecked(true);
}

void TFormFinalizaVenda::ReiniciaFocoExecute() {
    if (ComboBoxTipoVenda->isEnabled())
        ComboBoxTipoVenda->setFocus();
}

// ------------------------------------------------------------------ finishing

void TFormFinalizaVenda::FecharVendaExecute() {
    if (!m_acoes.value(QStringLiteral("FecharVenda"))->isEnabled())
        return;
    habilitar(QStringLiteral("FecharVenda"), false);
    TVenda venda;
    venda.ID_Cliente = Cliente;
    const QModelIndex sel = DBGridPagamentos->currentIndex();
    if (BufPagamentos.RecordCount() > 0)
        BufPagamentos.SetRecNo(sel.isValid() ? sel.row() + 1 : 1);
    const bool consignado = BufPagamentos.RecordCount() > 0 &&
                            BufPagamentos.FieldByName(QStringLiteral("ID_FORMA_PAGAMENTO")).AsInteger() ==
                                TVenda::kFormaSemPagamento;
    if (consignado && venda.VerificarRestricoesCliente(Cliente, TVenda::kFormaSemPagamento, Total)) {
        habilitar(QStringLiteral("ExcluirPagamento"), true);
        habilitar(QStringLiteral("FecharVenda"), true);
        return;
    }
    if (venda.VerificarParcelasCliente(Cliente, BufParcelas)) {
        // Finishing is offered again at once: the operator may change the instalments or the client.
        habilitar(QStringLiteral("FecharVenda"), true);
        return;
    }
    venda.AntesDeConfirmar = AntesDeConfirmar;
    bool gravada = false;
    try {
        gravada = venda.Inserir(BufItensVenda, BufPagamentos, BufParcelas, CheckBoxGerarCarne->isChecked());
    } catch (const std::exception& e) {
        // As any unhandled failure: logged and shown; the sale stays in the window and finishing stays off
        // until the totals are recomputed.
        if (AoFalhar)
            AoFalhar();
        TKdBase::RegistrarFalha(e);
        return;
    }
    if (!gravada) {
        if (AoFalhar)
            AoFalhar();
        return;
    }
    VendaFinalizada = true;
    if (AoGravar)
        AoGravar();
    // The sale is stored: the window closes even when the emission fails, whose error the handler takes.
    try {
        EmitirDocumento(venda.ID_Venda);
    } catch (const std::exception& e) {
        TKdBase::RegistrarFalha(e);
    }
    accept();
}

bool TFormFinalizaVenda::NotaEmitida(int cstat) {
    return cstat == 100 || cstat == 99;
}

QString TFormFinalizaVenda::SemDocumento(int idVenda, const QString& documento, bool criada) {
    const QString venda = QStringLiteral("A venda nº %1 foi registrada").arg(idVenda);
    if (!criada)
        return venda + QStringLiteral(" sem ") + documento +
               QStringLiteral(": a nota não foi criada. A venda fica na lista de vendas, de onde a nota pode "
                              "ser emitida depois.");
    return venda + QStringLiteral(", mas a ") + documento +
           QStringLiteral(
               " não foi autorizada: a venda está sem documento fiscal. A nota pode ser conferida na "
               "lista de notas.");
}

int TFormFinalizaVenda::criarNota(int idVenda, int modelo, bool emitir) {
    // The note's row is stored before it is issued: a failure raised by the issue leaves a note that was
    // not authorised (-1), logged and shown as any unhandled failure.
    try {
        return CriarNFdaVenda(idVenda, modelo, emitir);
    } catch (const std::exception& e) {
        TKdBase::RegistrarFalha(e);
        return -1;
    }
}

void TFormFinalizaVenda::EmitirDocumento(int idVenda) {
    switch (Emissao()) {
    case 0:
        TKdImpTerm().AbrirGaveta();
        break;
    case 1: {
        TVenda v;
        v.ID_Venda = idVenda;
        v.ImprimirVenda();
        break;
    }
    case 2:
        if (Config && Config->AtivaNFC65() && CriarNFdaVenda) {
            // A note refused or not built leaves the sale stored without its document: the operator hears
            // what became of it, after whatever the refusal said.
            const int idNF = criarNota(idVenda, 65, true);
            if (idNF <= 0 || (SituacaoNF && !NotaEmitida(SituacaoNF(idNF))))
                TKdBase::MostrarAviso(SemDocumento(idVenda, QStringLiteral("NFC-e"), idNF != 0));
        }
        break;
    case 3:
        if (Config && Config->AtivaNFE55() && CriarNFdaVenda) {
            const int idNF = criarNota(idVenda, 55, false);
            if (idNF <= 0)
                TKdBase::MostrarAviso(SemDocumento(idVenda, QStringLiteral("NF-e"), idNF < 0));
            else if (AbrirEditorNF)
                AbrirEditorNF(this, idNF);
        }
        break;
    default:
        break;
    }
    if (!Config)
        return;
    if (Config->ManterPadraoSemEmissao())
        Config->SetFinalizaVendaTipoEmissao(0);
    else if (Config->ManterPadraoEmissao65())
        Config->SetFinalizaVendaTipoEmissao(2);
}
