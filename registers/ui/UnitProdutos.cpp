#include "registers/ui/UnitProdutos.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/usuarios/libUsuarios.h"
#include "database/KdDB.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "registers/produtos/libProdutos.h"
#include "registers/ui/ApoioProdutos.h"
#include "registers/ui/UnitProdutos2.h"
#include "registers/ui/UnitReportPessoas.h"
#include "registers/ui/UnitReportProdutos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

TFormProdutos* FormProdutos = nullptr;

namespace {

const QStringList kOrdens = {QString::fromUtf8("DESCRIÇÃO"),
                             QString::fromUtf8("CÓDIGO"),
                             QStringLiteral("GRUPO"),
                             QStringLiteral("NCM"),
                             QStringLiteral("ESTOQUE"),
                             QString::fromUtf8("DATA CRIAÇÃO"),
                             QString::fromUtf8("DATA ALTERTAÇÃO")};

QString quatro(Currency v) {
    return TKdBase::FormatarValor(4, false, v);
}

QString periodo(const QDateEdit* inicio, const QDateEdit* fim) {
    const QString f = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Período de ") + inicio->date().toString(f) + QStringLiteral(" à ") +
           fim->date().toString(f);
}

} // namespace

TFormProdutos::TFormProdutos(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormProdutos"));
    m_contagem = new QTimer(this);
    m_contagem->setSingleShot(true);
    m_contagem->setInterval(kPausaContagemMs);
    connect(m_contagem, &QTimer::timeout, this, &TFormProdutos::contar);
    resize(1000, 600);
    DBGridProdutos = new QTableView(this);
    DBGridProdutos->setObjectName(QStringLiteral("DBGridProdutos"));
    DBGridProdutos->setGeometry(8, 8, 984, 400);

    auto grupo = [this](const QString& titulo, int x, int y, int w, QWidget* campo) {
        auto* g = new QGroupBox(titulo, this);
        g->setGeometry(x, y, w, 50);
        campo->setParent(g);
        campo->setGeometry(8, 18, w - 16, 24);
        return g;
    };
    EditBusca = new QLineEdit;
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    // The checkout opens the picker on what was typed there, kept whole.
    LimitarDigitacao(EditBusca, 30);
    grupo(QStringLiteral("Busca"), 8, 412, 300, EditBusca);
    ComboBoxGrupo = new QComboBox;
    ComboBoxGrupo->setObjectName(QStringLiteral("ComboBoxGrupo"));
    grupo(QStringLiteral("Grupo"), 316, 412, 180, ComboBoxGrupo);
    ComboBoxOrdem = new QComboBox;
    ComboBoxOrdem->setObjectName(QStringLiteral("ComboBoxOrdem"));
    grupo(QStringLiteral("Ordenar por"), 504, 412, 160, ComboBoxOrdem);
    ComboBoxAscDesc = new QComboBox;
    ComboBoxAscDesc->setObjectName(QStringLiteral("ComboBoxAscDesc"));
    grupo(QStringLiteral("Ordem"), 672, 412, 120, ComboBoxAscDesc);
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(800, 430, 80, 22);
    CheckBoxAtivos->setChecked(true);

    auto* gEstoque = new QGroupBox(QString::fromUtf8("Condição do Estoque"), this);
    gEstoque->setGeometry(8, 464, 560, 44);
    RadioGroupEstoque = new QButtonGroup(this);
    const QStringList estoques = {QStringLiteral("Todos"), QStringLiteral("Menor que Zero"),
                                  QString::fromUtf8("Igual à Zero"), QStringLiteral("Maior que Zero"),
                                  QString::fromUtf8("Abaixo do Mínimo")};
    // Each choice as wide as its text in the font in use, so none is cut.
    int xEstoque = 8;
    for (int i = 0; i < estoques.size(); ++i) {
        auto* r = new QRadioButton(estoques[i], gEstoque);
        r->setObjectName(QStringLiteral("RadioEstoque%1").arg(i));
        r->setGeometry(xEstoque, 18, r->sizeHint().width(), 20);
        xEstoque += r->width() + 6;
        RadioGroupEstoque->addButton(r, i);
    }
    gEstoque->resize(qMax(560, xEstoque + 2), 44);
    auto* gPeriodo = new QGroupBox(QString::fromUtf8("Período"), this);
    gPeriodo->setGeometry(gEstoque->geometry().right() + 9, 464, 240, 44);
    dtpInicio = new QDateEdit(gPeriodo);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpInicio->setGeometry(8, 16, 108, 24);
    dtpFim = new QDateEdit(gPeriodo);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    dtpFim->setGeometry(124, 16, 108, 24);
    for (QDateEdit* d : {dtpInicio, dtpFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    LabelQTD = new QLabel(QStringLiteral("0 produtos encontrados"), this);
    LabelQTD->setObjectName(QStringLiteral("LabelQTD"));
    LabelQTD->setGeometry(gPeriodo->geometry().right() + 9, 480, 992 - gPeriodo->geometry().right() - 9, 20);

    auto botao = [this](const QString& texto, const QString& nome, int x) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setGeometry(x, 548, 116, 40);
        return b;
    };
    btnNovo = botao(QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8);
    btnEditar = botao(QStringLiteral("Editar"), QStringLiteral("btnEditar"), 132);
    btnClonar = botao(QStringLiteral("Clonar"), QStringLiteral("btnClonar"), 256);
    btnExcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 380);
    btnImprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 504);
    btnNCMInvalido = botao(QString::fromUtf8("NCMs Inválidos"), QStringLiteral("btnNCMInvalido"), 628);
    btnProdutosVencidos =
        botao(QStringLiteral("Produtos Vencidos"), QStringLiteral("btnProdutosVencidos"), 752);
    btnExportBalanca = new QToolButton(this);
    btnExportBalanca->setObjectName(QStringLiteral("btnExportBalanca"));
    btnExportBalanca->setText(QString::fromUtf8("Balança"));
    btnExportBalanca->setToolTip(QString::fromUtf8("Exportar produtos de Balança"));
    btnExportBalanca->setGeometry(876, 548, 116, 40);

    AplicarPadroes();
    m_modelo = new TModeloGradeMascaras(this);
    LigarGrade(DBGridProdutos, &BufDados, m_modelo);
    SetasMovemGrade(EditBusca, DBGridProdutos);

    // FormCreate
    m_verEstoque = permitido(int(TLocalAcesso::VER_ESTOQUE));
    const QDate hoje = Relogio::atual().agora().date();
    dtpInicio->setDate(hoje);
    dtpFim->setDate(hoje);
    setWindowTitle(LegendaLoja(QStringLiteral("Produtos")));
    // The stored group filter is the group's ID, so a group inserted before it does not move it.
    {
        TProduto p;
        TComboQt grupos(ComboBoxGrupo);
        p.Ler([&] { p.PreencherComboGrupos(grupos, true); });
    }
    const int grupoFiltro = Config ? Config->ProdFiltroGrupo() : 0;
    ComboBoxGrupo->setCurrentIndex(qMax(0, ComboBoxGrupo->findData(grupoFiltro)));
    ComboBoxOrdem->addItems(kOrdens);
    ComboBoxOrdem->setCurrentIndex(Config ? Config->ProdFiltroOrdCampo() : 0);
    ComboBoxAscDesc->addItems({QStringLiteral("Crescente"), QStringLiteral("Decrescente")});
    ComboBoxAscDesc->setCurrentIndex(Config ? Config->ProdFiltroOrdAscDesc() : 0);

    connect(EditBusca, &QLineEdit::textChanged, this, [this] { ComboBoxGrupoChange(EditBusca); });
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] { ComboBoxGrupoChange(CheckBoxAtivos); });
    connect(ComboBoxGrupo, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxGrupoChange(ComboBoxGrupo); });
    connect(ComboBoxOrdem, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxGrupoChange(ComboBoxOrdem); });
    connect(ComboBoxAscDesc, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxGrupoChange(ComboBoxAscDesc); });
    connect(RadioGroupEstoque, &QButtonGroup::idClicked, this,
            [this] { ComboBoxGrupoChange(RadioGroupEstoque); });
    // After a deletion the focus stays with the rows, where the next row is shown, not on "Novo".
    DefinirFocoDevolvido(DBGridProdutos);
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnClonarClick(btnNovo); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnClonarClick(btnEditar); });
    connect(btnClonar, &QPushButton::clicked, this, [this] { btnClonarClick(btnClonar); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnNCMInvalido, &QPushButton::clicked, this, [this] { btnNCMInvalidoClick(); });
    connect(btnProdutosVencidos, &QPushButton::clicked, this, [this] { btnProdutosVencidosClick(); });
    connect(btnExportBalanca, &QToolButton::clicked, this, [this] { btnExportBalancaClick(); });
    connect(DBGridProdutos, &QTableView::doubleClicked, this, [this] { DBGridProdutosDblClick(); });

    // Selecting the stock position stores it back and loads the list for the first time.
    m_criado = true;
    SelecionarFiltroEstoque(Config ? Config->ProdFiltroEstoque() : 0);
    ComboBoxGrupoChange(RadioGroupEstoque);
    // The search index loads once the window is up, so neither its opening nor its first keystroke waits.
    QTimer::singleShot(0, this, [this] {
        TProduto p;
        p.Ler([&] { p.AtualizarIndiceBusca(m_indiceBusca); });
    });

    ConfigurarGrade(
        DBGridProdutos, BufDados, m_modelo,
        {{"CPROD", "Código", 0.15, true},
         {"XPROD", "Descrição", 0.55, false},
         {"NCM", "NCM", 0.10, true},
         {"VENDA", "Valor", 0.10, true, TColunaGrade::Formato::Texto, "0.00"},
         {"ESTOQUE", "Estoque", 0.10, true, TColunaGrade::Formato::Texto, "0.0000", m_verEstoque}},
        40, TTitulosGrade::ComoCelulas);
}

bool TFormProdutos::permitido(int local) {
    return TUsuarios().VerificarPermissao(TLocalAcesso(local));
}

int TFormProdutos::FiltroEstoque() const {
    return qMax(0, RadioGroupEstoque->checkedId());
}

void TFormProdutos::SelecionarFiltroEstoque(int posicao) {
    if (QAbstractButton* b = RadioGroupEstoque->button(posicao))
        b->setChecked(true);
    else
        RadioGroupEstoque->button(0)->setChecked(true);
}

void TFormProdutos::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    if (Busca)
        EditBusca->setFocus();
}

int TFormProdutos::IDAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

void TFormProdutos::mostrarQuantidade() {
    m_quantidade = BufDados.Total();
    for (QPushButton* b : {btnClonar, btnExcluir, btnImprimir})
        b->setEnabled(m_quantidade > 0);
    btnEditar->setEnabled(m_quantidade > 0 && permitido(int(TLocalAcesso::ALTERA_PRODUTO)));
    LabelQTD->setText(ContagemPendente()
                          ? QStringLiteral("Mais de %1 produtos encontrados").arg(m_quantidade)
                          : QString::number(m_quantidade) + QStringLiteral(" produtos encontrados"));
}

bool TFormProdutos::ContagemPendente() const {
    return m_contagem->isActive() && BufDados.TemMais();
}

void TFormProdutos::contar() {
    // Another list may have replaced it, or the grid may have loaded it all: nothing left to count.
    if (!BufDados.TemMais())
        return;
    try {
        TProduto p;
        int total = 0;
        p.Ler([&] {
            total = p.ContarLista(CodigoSelecionado(ComboBoxGrupo), FiltroEstoque(), EditBusca->text(),
                                  CheckBoxAtivos->isChecked(), &m_indiceBusca);
        });
        BufDados.DefinirTotal(total);
    } catch (const std::exception& e) {
        TKdBase::MostrarAviso(MensagemDe(e));
    }
    mostrarQuantidade();
}

void TFormProdutos::Atualizar(int id) {
    // The row kept selected may lie past the first block: look as far as the list had been loaded,
    // never further (a keystroke must not load the whole list).
    const int carregadas = BufDados.RecordCount();
    TProduto p;
    p.Ler([&] {
        p.Listar(BufDados, CodigoSelecionado(ComboBoxGrupo), ComboBoxOrdem->currentIndex(),
                 ComboBoxAscDesc->currentIndex(), FiltroEstoque(), EditBusca->text(),
                 CheckBoxAtivos->isChecked(), false, &m_indiceBusca);
    });
    if (BufDados.TemMais())
        m_contagem->start();
    else
        m_contagem->stop();
    bool achou = BufDados.Locate(QStringLiteral("ID"), QString::number(id));
    while (!achou && BufDados.RecordCount() < carregadas && BufDados.BuscarMais())
        achou = BufDados.Locate(QStringLiteral("ID"), QString::number(id));
    if (!achou)
        BufDados.First();
    MostrarLinhaAtual(DBGridProdutos, BufDados);
    mostrarQuantidade();
}

void TFormProdutos::ComboBoxGrupoChange(QObject* sender) {
    if (!m_criado)
        return;
    const int id = IDAtual();
    if (Config) {
        if (sender == ComboBoxGrupo)
            Config->SetProdFiltroGrupo(CodigoSelecionado(ComboBoxGrupo));
        else if (sender == ComboBoxOrdem)
            Config->SetProdFiltroOrdCampo(ComboBoxOrdem->currentIndex());
        else if (sender == ComboBoxAscDesc)
            Config->SetProdFiltroOrdAscDesc(ComboBoxAscDesc->currentIndex());
        else if (sender == RadioGroupEstoque)
            Config->SetProdFiltroEstoque(FiltroEstoque());
    }
    if (sender == CheckBoxAtivos)
        btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir")
                                                        : QStringLiteral("Restaurar"));
    Atualizar(id);
}

void TFormProdutos::AoPressionarTecla(QChar& tecla) {
    if (tecla == QChar(13) && Busca && QApplication::focusWidget() == EditBusca) {
        tecla = QChar();
        DBGridProdutosDblClick();
    }
}

void TFormProdutos::DBGridProdutosDblClick() {
    // A pick on an empty list picks nothing and closes all the same.
    const bool vazia = BufDados.IsEmpty();
    if (Busca) {
        CPROD = vazia ? QString() : BufDados.FieldByName(QStringLiteral("CPROD")).AsString();
        ID_Produto = IDAtual();
        Descr = vazia ? QString() : BufDados.FieldByName(QStringLiteral("XPROD")).AsString();
        Valor = vazia ? Currency() : BufDados.FieldByName(QStringLiteral("VENDA")).AsCurrency();
        close();
    } else if (Vinculo) {
        DadosVinculo.CPROD = vazia ? QString() : BufDados.FieldByName(QStringLiteral("CPROD")).AsString();
        close();
    } else if (btnEditar->isEnabled()) {
        btnClonarClick(btnEditar);
    }
}

void TFormProdutos::btnClonarClick(QObject* sender) {
    const int id = IDAtual();
    const TAcao acao = sender == btnNovo     ? TAcao::acNovo
                       : sender == btnEditar ? TAcao::acEditar
                                             : TAcao::acClonar;
    // Editing needs the right to change products, however it is reached.
    if (acao == TAcao::acEditar && !permitido(int(TLocalAcesso::ALTERA_PRODUTO)))
        return;
    TFormProdutos2 f;
    f.SetDono(this);
    f.Acao = acao;
    f.ID_Produto = id;
    f.Vinculo = Vinculo;
    if (Vinculo && acao == TAcao::acNovo)
        prefixarVinculo(f);
    f.exec();
    const int novo = f.ID_Produto;
    if (f.VinculoSalvo) {
        DadosVinculo.CPROD = f.EditCPROD->text();
        close();
    } else {
        DadosVinculo.CPROD.clear();
    }
    Atualizar(novo);
}

void TFormProdutos::prefixarVinculo(TFormProdutos2& f) {
    const TDadosVinculo& d = DadosVinculo;
    const bool simples = Config && Config->CRT_Emissor() == 1;
    f.EditXPROD->setText(d.XPROD);
    f.EditINFADPROD->setText(d.INFADPROD);
    f.EditCUSTO->setText(quatro(d.CUSTO));
    f.EditLUCRO->setText(quatro(Config ? Config->MargemLucro() : Currency()));
    f.EditCUSTOExit(f.EditLUCRO);
    f.EditUCom->setText(d.UCOM);
    f.EditESTOQUE->setEnabled(false);
    f.EditESTOQUE->setText(QStringLiteral("0,0000"));
    f.EditMINIMO->setText(QStringLiteral("0,0000"));
    f.EditNCM->setText(d.NCM);
    f.EditCEST->setText(d.CEST);
    TFormProdutos2::SelecionarCodigo(f.ComboBoxORIGEM, 0);
    f.EditCEAN->setText(d.CEAN);
    f.EditCBARRA->setText(d.CBARRA);
    TFormProdutos2::SelecionarCodigo(f.ComboBoxGRUPO, 1);
    f.EditQTRIB->setText(QStringLiteral("1,0000"));
    f.EditUTRIB->setText(d.UTRIB);
    f.EditCEANTRIB->setText(d.CEANTRIB);
    f.EditCBARRATRIB->setText(d.CBARRATRIB);
    TFormProdutos2::SelecionarCodigo(f.ComboBoxFORNECEDOR, d.ID_FORNECEDOR);
    // An item bought under a CFOP ending in 1 (own production) is sold under 5102.
    int cfop = d.CFOP.mid(3, 1) == QLatin1String("1") ? 5102 : d.CFOP.toInt();
    int novoCfop = cfop, novoCst = d.ICMS_CST;
    if (Base)
        Base->AjustarCFOPCST(cfop, d.ICMS_CST, 1, 1, 65, novoCfop, novoCst);
    else
        TKdBase::AjustarCFOPCST(TConfigCFOP{}, cfop, d.ICMS_CST, 1, 1, 65, novoCfop, novoCst);
    TFormProdutos2::SelecionarCFOP(f.ComboBoxCFOP, novoCfop > 0 ? QString::number(novoCfop) : QString());
    TFormProdutos2::SelecionarCodigo(f.ComboBoxCstICMS, novoCst);
    f.EditICMS_PORCENT->setText(quatro(d.ICMS_PORCENT));
    f.EditICMS_PRED->setText(quatro(d.ICMS_PRED));
    f.EditPIS_COFINS_PRED->setText(QStringLiteral("0,0000"));
    TFormProdutos2::SelecionarTexto(f.ComboBoxCBENEF, simples ? QString() : d.CBENEF);
    f.EditIPI_PORCENT->setText(QStringLiteral("0,0000"));
    TFormProdutos2::SelecionarCodigo(f.ComboBoxCstPIS, d.PIS_CST);
    f.EditPIS_PORCENT->setText(quatro(d.PIS_PORCENT));
    TFormProdutos2::SelecionarCodigo(f.ComboBoxCstCOFINS, d.COFINS_CST);
    f.EditCOFINS_PORCENT->setText(quatro(d.COFINS_PORCENT));
    TFormProdutos2::SelecionarCodigo(f.ComboBoxANP, d.CPRODANP);
    f.EditCODIF->setText(d.CODIF);
    TFormProdutos2::SelecionarTexto(f.ComboBoxUFCONS, d.UFCONS);
    const std::pair<QLineEdit*, Currency> combustivel[] = {
        {f.EditQTEMP, d.QTEMP},         {f.EditPGLP, d.PGLP},   {f.EditPGNN, d.PGNN},
        {f.EditPGNI, d.PGNI},           {f.EditVPART, d.VPART}, {f.EditQBCPROD, d.QBCPROD},
        {f.EditVALIQPROD, d.VALIQPROD}, {f.EditVCIDE, d.VCIDE}, {f.EditADREMICMSRET, d.ADREMICMSRET}};
    for (const auto& [e, v] : combustivel)
        e->setText(quatro(v));
    const QDate hoje = Relogio::atual().agora().date();
    f.dtpFabricacao->setDate(hoje);
    f.dtpValidade->setDate(hoje);
    f.EditVALOR_PROMO->setText(QStringLiteral("0,00"));
    if (simples) {
        for (QLineEdit* e : {f.EditICMS_PORCENT, f.EditPIS_PORCENT, f.EditCOFINS_PORCENT})
            e->setText(QStringLiteral("0,0000"));
        TFormProdutos2::SelecionarCodigo(f.ComboBoxCstPIS, 49);
        TFormProdutos2::SelecionarCodigo(f.ComboBoxCstCOFINS, 49);
    }
    f.EditCPRODExit(f.EditCPROD);
    f.EditCUSTOExit(f.EditLUCRO);
    f.EditNCMExit();
    f.EditCESTExit();
    f.ComboBoxCFOPExit();
    f.EditCPRODExit(f.ComboBoxANP);
}

void TFormProdutos::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    // Deactivating or restoring a product is a change of the product.
    if (!permitido(int(TLocalAcesso::ALTERA_PRODUTO))) {
        TKdBase::MostrarAviso(QString::fromUtf8("Usuário sem permissão para alterar produtos!"));
        return;
    }
    const int id = IDAtual();
    BufDados.Prior();
    const int anterior = IDAtual();
    TProduto().AtivarDesativar(id, !CheckBoxAtivos->isChecked());
    Atualizar(anterior);
}

void TFormProdutos::btnNCMInvalidoClick() {
    // A list to look at: the right to change products only decides Editar, as in every reload.
    TProduto p;
    p.Ler([&] { p.ListarNCMInvalido(BufDados, CheckBoxAtivos->isChecked()); });
    BufDados.First();
    MostrarLinhaAtual(DBGridProdutos, BufDados);
    mostrarQuantidade();
}

void TFormProdutos::btnProdutosVencidosClick() {
    TProduto p;
    p.ATIVOS = CheckBoxAtivos->isChecked();
    p.Ler([&] {
        // No validity date at all gives the empty date, as the earliest one.
        if (dtpInicio->date() == Relogio::atual().agora().date()) {
            const TDateTime menor = p.ObterMenorValidade();
            dtpInicio->setDate(DataVazia(menor) ? QDate(1899, 12, 30) : DateToQDate(menor));
        }
        p.INICIO = QDateToDateTime(dtpInicio->date());
        p.FIM = QDateToDateTime(dtpFim->date());
        p.ListarVencidos(BufDados);
    });
    BufDados.First();
    MostrarLinhaAtual(DBGridProdutos, BufDados);
    mostrarQuantidade();
}

void TFormProdutos::btnImprimirClick() {
    int opcao = -1;
    const QStringList opcoes = {QStringLiteral("Listados"),
                                QString::fromUtf8("Todos Vendidos no Período"),
                                QString::fromUtf8("Selecionado Vendido no Período"),
                                QString::fromUtf8("Produtos Vencidos no Período"),
                                QString::fromUtf8("Produtos Vendidos por Vendedor no Período"),
                                QString::fromUtf8("Produtos Selecionado Vendidos por Vendedor no Período")};
    if (!Dialogos::atual().PedirOpcao(this, QStringLiteral("Imprimir"),
                                      QString::fromUtf8("Selecione a opção desejada."), opcoes, opcao))
        return;
    const TDateTime inicio = QDateToDateTime(dtpInicio->date()), fim = QDateToDateTime(dtpFim->date());
    // The report lists the whole list, not only the rows the grid has loaded so far.
    BufDados.BuscarTudo();
    switch (opcao) {
    case 0: {
        TFormReportProdutos r;
        CopiarDados(BufDados, r.Buf);
        kdrel::Visualizar(r.RLReportProdutos, this);
        break;
    }
    case 1:
    case 2: {
        TFormReportProdutosVendidosPeriodo r;
        TProduto p;
        p.Ler([&] { p.ListarVendidosPeriodo(r.Buf, opcao == 1 ? 0 : IDAtual(), inicio, fim); });
        r.RLLabelPeriodo->setTexto(periodo(dtpInicio, dtpFim));
        kdrel::Visualizar(r.RLReportProdutosVendidosPeriodo, this);
        break;
    }
    case 3: {
        btnProdutosVencidosClick();
        TFormReportProdutosVencidos r;
        CopiarDados(BufDados, r.Buf);
        kdrel::Visualizar(r.RLReportProdutosVencidos, this);
        break;
    }
    case 4:
    case 5: {
        TFormReportProdutosVendidosPeriodoVendedor r;
        TProduto p;
        p.Ler([&] { p.ListarVendidosPorVendedor(r.Buf, opcao == 4 ? 0 : IDAtual(), inicio, fim); });
        r.RLLabelPeriodo->setTexto(periodo(dtpInicio, dtpFim));
        kdrel::Visualizar(r.RLReportProdutosVendidosPeriodoVendedor, this);
        break;
    }
    default:
        break;
    }
}

void TFormProdutos::btnExportBalancaClick() {
    setEnabled(false);
    try {
        TProduto().ExportarBalanca();
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
}
