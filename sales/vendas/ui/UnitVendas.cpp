#include "sales/vendas/ui/UnitVendas.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "app/usuarios/libUsuarios.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/relatorios/UnitReportVendas.h"
#include "sales/vendas/libVendas.h"
#include "sales/vendas/ui/ApoioVendasUI.h"
#include "sales/vendas/ui/UnitPagamentos.h"
#include "sales/vendas/ui/UnitParcelas.h"
#include "sales/vendas/ui/UnitVendasItens.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {
using F = TColunaGrade::Formato;
const QList<TColunaGrade> kColunas = {{"ID", "ID", 0.10},
                                      {"DATA", "Data", 0.10},
                                      {"HORA", "Hora", 0.10},
                                      {"TIPO", "Tipo", 0.20},
                                      {"RAZAO", "Cliente", 0.30},
                                      {"VALOR", "Valor", 0.10, true, F::Valor},
                                      {"TROCO", "Troco", 0.10, true, F::Valor}};

QButtonGroup* grupoRadios(QWidget* pai, const QString& titulo, const QString& nome, const QStringList& itens,
                          int x, int y, int w) {
    auto* caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(nome);
    caixa->setGeometry(x, y, w, 22 + 20 * int(itens.size()));
    auto* g = new QButtonGroup(caixa);
    g->setObjectName(nome);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], caixa);
        r->setGeometry(8, 18 + 20 * i, w - 16, 20);
        g->addButton(r, i);
    }
    g->button(0)->setChecked(true);
    return g;
}

QLabel* rotulo(QWidget* pai, const QString& nome, int x, int y, int w) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, 20);
    return l;
}
} // namespace

TFormVendas::TFormVendas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormVendas"));
    resize(1000, 640);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 250, 56);
    dtpInicio = SeletorData(periodo, QStringLiteral("dtpInicio"), 8, 22);
    dtpFim = SeletorData(periodo, QStringLiteral("dtpFim"), 128, 22);
    btnFiltroPeriodo =
        Botao(this, QStringLiteral("Filtrar por período"), QStringLiteral("btnFiltroPeriodo"), 8, 64, 140);
    btnPendentesNF =
        Botao(this, QStringLiteral("Pendentes de NF"), QStringLiteral("btnPendentesNF"), 152, 64, 120);
    RadioGroupTipo =
        grupoRadios(this, QStringLiteral("Tipo Venda"), QStringLiteral("RadioGroupTipo"),
                    {QStringLiteral("Todas"), QStringLiteral("Á Vista"), QStringLiteral("Parcelada"),
                     QStringLiteral("Consignada"), QStringLiteral("Alterada")},
                    266, 4, 120);
    RadioGroupSituacao = grupoRadios(
        this, QStringLiteral("Situação"), QStringLiteral("RadioGroupSituacao"),
        {QStringLiteral("Todas"), QStringLiteral("Paga"), QStringLiteral("Pendente")}, 392, 4, 110);
    CheckBoxAtivas = new QCheckBox(QStringLiteral("Ativas"), this);
    CheckBoxAtivas->setObjectName(QStringLiteral("CheckBoxAtivas"));
    CheckBoxAtivas->setGeometry(392, 94, 100, 20);
    CheckBoxAtivas->setChecked(true);
    auto* forma = new QGroupBox(QStringLiteral("Forma de Pagamento"), this);
    forma->setGeometry(508, 4, 200, 56);
    ComboBoxFormaPagamento = new QComboBox(forma);
    ComboBoxFormaPagamento->setObjectName(QStringLiteral("ComboBoxFormaPagamento"));
    ComboBoxFormaPagamento->setGeometry(8, 22, 184, 24);
    GroupBoxIDCliente = new QGroupBox(QStringLiteral("ID Cliente"), this);
    GroupBoxIDCliente->setObjectName(QStringLiteral("GroupBoxIDCliente"));
    GroupBoxIDCliente->setGeometry(714, 4, 278, 56);
    EditIDCliente = new QLineEdit(GroupBoxIDCliente);
    EditIDCliente->setObjectName(QStringLiteral("EditIDCliente"));
    EditIDCliente->setGeometry(8, 22, 80, 24);
    btnBuscaCliente =
        Botao(GroupBoxIDCliente, QStringLiteral("Buscar"), QStringLiteral("btnBuscaCliente"), 94, 22, 80);
    btnLimpaCliente =
        Botao(GroupBoxIDCliente, QStringLiteral("Limpar"), QStringLiteral("btnLimpaCliente"), 180, 22, 80);
    // A client's caption (name, document, state) takes two lines under the filters beside it.
    LabelCliente = rotulo(this, QStringLiteral("LabelCliente"), 508, 62, 484);
    LabelCliente->setGeometry(508, 62, 484, 36);
    LabelCliente->setWordWrap(true);
    LabelCliente->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelTipoConsulta = rotulo(this, QStringLiteral("LabelTipoConsulta"), 508, 102, 484);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 134, 984, 348);
    // The authority's reason runs up to 255 characters: the status line takes the width and wraps.
    LabelStatus = rotulo(this, QStringLiteral("LabelStatus"), 8, 486, 984);
    LabelStatus->setGeometry(8, 486, 984, 42);
    LabelStatus->setWordWrap(true);
    LabelStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelQTDVendas = rotulo(this, QStringLiteral("LabelQTDVendas"), 700, 530, 292);
    LabelQTDVendas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* tot = new QLabel(QStringLiteral("Total das Vendas"), this);
    tot->setGeometry(8, 530, 120, 20);
    LabelTotalVendas = rotulo(this, QStringLiteral("LabelTotalVendas"), 130, 530, 140);
    auto* pg = new QLabel(QStringLiteral("Pago"), this);
    pg->setGeometry(280, 530, 50, 20);
    LabelPago = rotulo(this, QStringLiteral("LabelPago"), 330, 530, 140);
    auto* re = new QLabel(QStringLiteral("Restante"), this);
    re->setGeometry(480, 530, 70, 20);
    LabelRestante = rotulo(this, QStringLiteral("LabelRestante"), 550, 530, 140);
    btnItens = Botao(this, QStringLiteral("Itens da Venda"), QStringLiteral("btnItens"), 8, 560, 120);
    btnParcelas = Botao(this, QStringLiteral("Parcelas"), QStringLiteral("btnParcelas"), 134, 560, 100);
    btnPagamentos = Botao(this, QStringLiteral("Pagamentos"), QStringLiteral("btnPagamentos"), 240, 560, 100);
    btnExcluirVenda =
        Botao(this, QStringLiteral("Excluir Venda"), QStringLiteral("btnExcluirVenda"), 346, 560, 120);
    btnGerarNFC65 =
        Botao(this, QStringLiteral("Gerar NFC (65)"), QStringLiteral("btnGerarNFC65"), 472, 560, 120);
    btnGerarNFE55 =
        Botao(this, QStringLiteral("Gerar NFE (55)"), QStringLiteral("btnGerarNFE55"), 598, 560, 120);
    btnImprimir = Botao(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 892, 560, 100);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    VincularCampo(EditIDCliente, TCampo::Digitos);
    AplicarPadroes();
    AoDuploClique(GroupBoxIDCliente, [this] { GroupBoxIDClienteDblClick(); });
    setWindowTitle(LegendaLoja(QStringLiteral("Vendas")));

    const TDateTime hoje = QDateTimeToDateTime(Relogio::atual().agora());
    DefinirData(dtpInicio, TKdBase::InicioDoMes(hoje));
    DefinirData(dtpFim, TKdBase::FimDoMes(hoje));
    {
        TComboQt combo(ComboBoxFormaPagamento);
        TVenda().PreencherComboFormasPagamento(combo, {}, true);
    }
    m_permitido = TUsuarios().VerificarPermissao(TLocalAcesso::VER_VENDAS);
    if (!m_permitido)
        TKdBase::MostrarAviso(QStringLiteral("Você não tem permissão para acessar esse recurso!"));
    else
        CarregarDados(0);

    auto recarregar = [this] {
        if (!m_carregando)
            CarregarDados(0);
    };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarregar);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarregar);
    connect(RadioGroupTipo, &QButtonGroup::idClicked, this, recarregar);
    connect(RadioGroupSituacao, &QButtonGroup::idClicked, this, recarregar);
    connect(ComboBoxFormaPagamento, &QComboBox::currentIndexChanged, this, recarregar);
    connect(CheckBoxAtivas, &QCheckBox::toggled, this, [this, recarregar](bool marcada) {
        btnExcluirVenda->setText(marcada ? QStringLiteral("Excluir Venda")
                                         : QStringLiteral("Restaurar Venda"));
        recarregar();
    });
    connect(btnFiltroPeriodo, &QPushButton::clicked, this, [this] { CarregarDados(0); });
    connect(btnPendentesNF, &QPushButton::clicked, this, [this] { btnPendentesNFClick(); });
    connect(EditIDCliente, &QLineEdit::returnPressed, this, [this] { EditIDClienteEnter(); });
    connect(EditIDCliente, &QLineEdit::editingFinished, this, [this] {
        if (EditIDCliente->isEnabled())
            EditIDClienteEnter();
    });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(false); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(true); });
    connect(btnItens, &QPushButton::clicked, this, [this] { btnItensClick(); });
    connect(btnParcelas, &QPushButton::clicked, this, [this] { btnParcelasClick(); });
    connect(btnPagamentos, &QPushButton::clicked, this, [this] { btnPagamentosClick(); });
    connect(btnExcluirVenda, &QPushButton::clicked, this, [this] { btnExcluirVendaClick(); });
    connect(btnGerarNFC65, &QPushButton::clicked, this, [this] { btnGerarNFC65Click(); });
    connect(btnGerarNFE55, &QPushButton::clicked, this, [this] { btnGerarNFE55Click(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        LabelStatus->setText(
            QStringLiteral("Status: ") +
            (BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QStringLiteral("XMOTIVO")).AsString()));
    });
}

void TFormVendas::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    // Without the permission the window closes as soon as it is shown.
    if (!m_permitido)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

int TFormVendas::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormVendas::AtualizarCliente() {
    TRotuloCortado::MostrarNome(LabelCliente, vendasui::LegendaCliente(m_cliente));
    EditIDCliente->setEnabled(false);
    EditIDCliente->setText(QString::number(m_cliente));
    btnLimpaCliente->setEnabled(m_cliente > 0);
}

void TFormVendas::CarregarDados(int id) {
    m_carregando = true;
    AtualizarCliente();
    TVenda v;
    m_quantidade = v.ListarVendas(BufDados, id, CheckBoxAtivas->isChecked(), DataDe(dtpInicio),
                                  FimDoDia(dtpFim), CodigoSelecionado(ComboBoxFormaPagamento),
                                  RadioGroupSituacao->checkedId(), RadioGroupTipo->checkedId(), m_cliente);
    LabelTipoConsulta->setText(QStringLiteral("Tipo de Consulta: Por Período"));
    LabelTotalVendas->setText(TextoReais(v.TotalVenda, true));
    LabelPago->setText(TextoReais(v.Pago, true));
    LabelRestante->setText(TextoReais(v.TotalVenda - v.Pago, true));
    m_pendentesNF = false;
    atualizarBotoes();
    m_carregando = false;
}

void TFormVendas::btnPendentesNFClick() {
    m_carregando = true;
    TVenda v;
    v.ListarVendasPendentesNF(BufDados);
    m_quantidade = BufDados.RecordCount();
    LabelTipoConsulta->setText(QStringLiteral("Tipo de Consulta: Pendente de Nota Fiscal"));
    LabelTotalVendas->setText(TextoReais(v.TotalVenda, true));
    LabelPago->setText(TextoReais(v.Pago, true));
    LabelRestante->setText(TextoReais(v.TotalVenda - v.Pago, true));
    atualizarBotoes();
    m_pendentesNF = true;
    m_carregando = false;
}

void TFormVendas::atualizarBotoes() {
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    MostrarLinhaAtual(DBGridDados, BufDados);
    LabelQTDVendas->setText(QString::number(m_quantidade) + QStringLiteral(" vendas encontradas"));
    const bool tem = m_quantidade > 0;
    for (QPushButton* b : {btnImprimir, btnItens, btnParcelas, btnPagamentos, btnGerarNFC65, btnGerarNFE55})
        b->setEnabled(tem);
    btnExcluirVenda->setEnabled(tem && TUsuarios().VerificarPermissao(TLocalAcesso::EXCLUI_VENDA));
    LabelStatus->setText(QStringLiteral("Status: ") +
                         (tem ? BufDados.FieldByName(QStringLiteral("XMOTIVO")).AsString() : QString()));
}

void TFormVendas::DefinirCliente(int id) {
    m_cliente = id;
    if (!vendasui::DescricaoCliente(id).isEmpty()) {
        RadioGroupSituacao->button(2)->setChecked(true);
        const TDateTime antiga = TVenda().DataVendaPendenteMaisAntiga(id);
        if (antiga > 0) {
            m_carregando = true;
            DefinirData(dtpInicio, antiga);
            m_carregando = false;
        }
    }
    CarregarDados(0);
}

void TFormVendas::GroupBoxIDClienteDblClick() {
    EditIDCliente->setEnabled(true);
    EditIDCliente->setFocus();
}

void TFormVendas::EditIDClienteEnter() {
    const QString t = EditIDCliente->text().trimmed();
    DefinirCliente(t.isEmpty() ? vendasui::EscolherCliente(this) : t.toInt());
}

void TFormVendas::btnBuscaClienteClick(bool limpar) {
    if (limpar) {
        m_cliente = 0;
        CarregarDados(0);
        return;
    }
    const int id = vendasui::EscolherCliente(this);
    if (id > 0)
        DefinirCliente(id);
    else
        CarregarDados(0);
}

void TFormVendas::aposAlterar(int id) {
    TVenda().AtualizarTipoVenda(id);
    CarregarDados(id);
}

void TFormVendas::btnItensClick() {
    const int id = idAtual();
    if (id <= 0)
        return;
    {
        TFormVendasItens f(this);
        f.ID_Venda = id;
        f.IDCliente = BufDados.FieldByName(QStringLiteral("ID_CLIENTE")).AsInteger();
        vendasui::MostrarModal(f);
    }
    aposAlterar(id);
}

void TFormVendas::btnParcelasClick() {
    const int id = idAtual();
    if (id <= 0)
        return;
    {
        TFormParcelas f(this);
        f.ID_Venda = id;
        f.ID_Cliente = BufDados.FieldByName(QStringLiteral("ID_CLIENTE")).AsInteger();
        vendasui::MostrarModal(f);
    }
    aposAlterar(id);
}

void TFormVendas::btnPagamentosClick() {
    const int id = idAtual();
    if (id <= 0)
        return;
    {
        TFormPagamentos f(this);
        f.ID_Venda = id;
        f.ID_Cliente = BufDados.FieldByName(QStringLiteral("ID_CLIENTE")).AsInteger();
        vendasui::MostrarModal(f);
    }
    aposAlterar(id);
}

void TFormVendas::btnExcluirVendaClick() {
    const int id = idAtual();
    if (id <= 0)
        return;
    const bool ativas = CheckBoxAtivas->isChecked();
    QString motivo = QStringLiteral("Erro do Operador");
    if (!Dialogos::atual().PedirTexto(
            this, ativas ? QStringLiteral("Exclusão de Venda") : QStringLiteral("Restauração da Venda"),
            ativas ? QStringLiteral("Digite o motido da exclusão da venda")
                   : QStringLiteral("Digite o motido da restauração da venda"),
            motivo, false))
        return;
    if (TVenda().AtivarDesativarVenda(id, motivo, !ativas))
        TKdBase::MostrarAviso(ativas ? QStringLiteral("Venda excluída com sucesso!")
                                     : QStringLiteral("Venda restaurada com sucesso!"));
    CarregarDados(0);
}

void TFormVendas::DBGridDadosDblClick() {
    if (Busca) {
        if (m_quantidade > 0) {
            ID_Venda = idAtual();
            accept();
        }
        return;
    }
    if (btnItens->isEnabled())
        btnItensClick();
}

void TFormVendas::btnGerarNFC65Click() {
    const int id = idAtual();
    if (id <= 0)
        return;
    const int tipo = BufDados.FieldByName(QStringLiteral("ID_TIPO_VENDA")).AsInteger();
    if (tipo == TVenda::kTipoConsignada || tipo == TVenda::kTipoAlterada) {
        TKdBase::MostrarAviso(QStringLiteral("Reveja o pagamento da venda!"));
        return;
    }
    const int nf = TVenda().BuscarIDNFdaVenda(id);
    if (nf > 0) {
        if (ReimprimirNF)
            ReimprimirNF(nf, 65);
        return;
    }
    if (CriarNFdaVenda)
        CriarNFdaVenda(id, 65, true);
    if (m_pendentesNF)
        btnPendentesNFClick();
    else
        CarregarDados(id);
}

void TFormVendas::btnGerarNFE55Click() {
    const int id = idAtual();
    if (id <= 0)
        return;
    const int existente = TVenda().BuscarIDNFdaVenda(id);
    if (existente > 0) {
        if (ReimprimirNF)
            ReimprimirNF(existente, 55);
        return;
    }
    const int nf = CriarNFdaVenda ? CriarNFdaVenda(id, 55, false) : 0;
    if (nf <= 0)
        return;
    if (AbrirEditorNF)
        AbrirEditorNF(this, nf);
    if (m_pendentesNF)
        btnPendentesNFClick();
    else
        CarregarDados(id);
}

void TFormVendas::btnImprimirClick() {
    int opcao = 0;
    if (!Dialogos::atual().PedirOpcao(
            this, QStringLiteral("Imprimir"), QStringLiteral("Selecione a opção desejada."),
            {QStringLiteral("Listadas"), QStringLiteral("Listadas detalhadas"),
             QStringLiteral("Selecionada detalhada"), QStringLiteral("Selecionada detalhada CUPOM"),
             QStringLiteral("Venda detalhada modelo 02")},
            opcao))
        return;
    if (opcao == 3) {
        if (!TKdImpTerm::ImpressoraEscolhida())
            return;
        TVenda v;
        v.ID_Venda = idAtual();
        v.ImprimirVenda();
        return;
    }
    switch (opcao) {
    case 0: {
        TFormReportVendas f;
        kdrel::CopiarBuf(BufDados, f.Buf);
        kdrel::Visualizar(f.RLReportVendas, this);
        break;
    }
    case 1: {
        TFormReportVendasDetalhadas f;
        TVenda().ListarVendasDetalhadas(f.Buf, m_cliente, RadioGroupTipo->checkedId(),
                                        RadioGroupSituacao->checkedId(),
                                        CodigoSelecionado(ComboBoxFormaPagamento), DataDe(dtpInicio),
                                        FimDoDia(dtpFim), CheckBoxAtivas->isChecked());
        kdrel::Visualizar(f.RLReportVendasDetalhadas, this);
        break;
    }
    case 2:
    case 4:
        imprimirDetalhada(opcao == 4);
        break;
    default:
        break;
    }
}

void TFormVendas::imprimirDetalhada(bool modelo02) {
    TVenda v;
    v.ID_Venda = idAtual();
    const QString fantasia = Config ? Config->FantasiaEmissor() : QString();
    if (!modelo02) {
        TFormReportVendaDetalhada f;
        v.ListarVendaDetalhada(f.BufVenda, f.BufPag, f.BufParc, false);
        f.RLLabelFantasiaEmissor->setTexto(fantasia);
        kdrel::Visualizar(f.RLReportVendaDetalhada, this);
        return;
    }
    TFormReportVendaDetalhada02 f;
    v.ListarVendaDetalhada(f.BufVenda, f.BufPag, f.BufParc, true);
    f.RLLabelFantasiaEmissor->setTexto(
        fantasia + QStringLiteral(" - ") +
        TKdBase::FormatarFoneOuDigitos(Config ? Config->FoneEmissor() : QString()));
    const QString logo = Config ? Config->NF_Local_LogoNFe() : QString();
    if (!logo.isEmpty() && QFile::exists(logo))
        f.RLImageLogo->carregarArquivo(logo);
    kdrel::Visualizar(f.RLReportVendaDetalhada, this);
}

void TFormVendas::AbrirNaVenda(QWidget* dono, int idVenda, TDateTime data, int idCliente) {
    TFormVendas f(dono);
    if (!f.Permitido())
        return;
    f.SetDono(dono);
    f.m_carregando = true;
    DefinirData(f.dtpInicio, data);
    f.m_carregando = false;
    f.CarregarDados(idVenda);
    if (idCliente > 0) {
        f.EditIDCliente->setText(QString::number(idCliente));
        f.EditIDClienteEnter();
    }
    vendasui::MostrarModal(f);
}
