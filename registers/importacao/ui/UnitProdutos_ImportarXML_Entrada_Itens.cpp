#include "registers/importacao/ui/UnitProdutos_ImportarXML_Entrada_Itens.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/usuarios/libUsuarios.h"
#include "platform/core/Dialogos.h"
#include "registers/importacao/libImportNF.h"
#include "registers/importacao/ui/ApoioImportacao.h"
#include "registers/produtos/libProdutos.h"
#include "registers/ui/ApoioProdutos.h"
#include "registers/ui/UnitProdutos.h"
#include "registers/ui/UnitProdutos2.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

TFormProdutos_ImportarXML_Entrada_Itens* FormProdutos_ImportarXML_Entrada_Itens = nullptr;

namespace {

const QString kIgnorado = QStringLiteral("IGNORADO");
const QString kSemVinculo =
    QStringLiteral("Todos os produtos devem estar vinculados ou marcados como ignorados!");

// The margin in its shortest general form: 30, 12,5.
QString margemTexto(Currency m) {
    QString t = QString::number(m.toDouble(), 'g', 15);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

Currency margemPadrao() {
    return Config ? Config->MargemLucro() : Currency();
}

} // namespace

TFormProdutos_ImportarXML_Entrada_Itens::TFormProdutos_ImportarXML_Entrada_Itens(QWidget* parent)
    : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormProdutos_ImportarXML_Entrada_Itens"));
    resize(1000, 600);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(0, 0, 1000, 420);
    LabelProdutoVinculado = new QLabel(QStringLiteral("Produto Vinculado:"), this);
    LabelProdutoVinculado->setObjectName(QStringLiteral("LabelProdutoVinculado"));
    LabelProdutoVinculado->setGeometry(8, 426, 760, 20);
    LabelReg = new QLabel(QStringLiteral("0 Itens"), this);
    LabelReg->setObjectName(QStringLiteral("LabelReg"));
    LabelReg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelReg->setGeometry(776, 426, 216, 20);

    struct Def {
        QAction** acao;
        const char* nome;
        const char* texto;
        Qt::Key tecla;
    };
    const Def defs[] = {
        {&FracionarItemSelecionado, "FracionarItemSelecionado", "F1 - Fracionar o Item Selecionado",
         Qt::Key_F1},
        {&RestauraQTDOriginal, "RestauraQTDOriginal", "F2 - Restaura a QTD Original", Qt::Key_F2},
        {&VincularProdutoSelecionado, "VincularProdutoSelecionado", "F3 - Vincular Produto Selecionado",
         Qt::Key_F3},
        {&IrProdutoVinculado, "IrProdutoVinculado", "F4 - Ir para o Produto Vinculado", Qt::Key_F4},
        {&AdicionarItensEstoque, "AdicionarItensEstoque", "F5 - Adicionar Itens ao Estoque", Qt::Key_F5},
        {&IgnorarItemEstoque, "IgnorarItemEstoque", "F6 - Ignorar item no Estoque", Qt::Key_F6},
        {&DesvincularSelecionado, "DesvincularSelecionado", "F7 - Desvincular Selecionado", Qt::Key_F7},
        {&EstornarEstoque, "EstornarEstoque", "F8 - Estornar Estoque", Qt::Key_F8},
        {&AjustarPrecoVendaAuto, "AjustarPrecoVendaAuto", "F9 - Ajustar Preço de Venda Automático",
         Qt::Key_F9},
    };
    for (int i = 0; i < int(std::size(defs)); ++i) {
        const Def& d = defs[i];
        auto* a = new QAction(QString::fromUtf8(d.texto), this);
        a->setObjectName(QLatin1String(d.nome));
        a->setShortcut(d.tecla);
        addAction(a);
        *d.acao = a;
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QStringLiteral("btn") + QLatin1String(d.nome));
        b->setGeometry(8 + (i % 3) * 330, 456 + (i / 3) * 46, 324, 40);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        if (a == VincularProdutoSelecionado)
            btnVincularProdutoSelecionado = b;
    }

    AplicarPadroes();
    m_modelo = new TModeloGradeMascaras(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    DBGridDados->setItemDelegate(
        new TDelegadoPendente(this, [this](int linha) { return pintarVermelho(linha); }));

    connect(FracionarItemSelecionado, &QAction::triggered, this,
            [this] { FracionarItemSelecionadoExecute(); });
    connect(RestauraQTDOriginal, &QAction::triggered, this, [this] { RestauraQTDOriginalExecute(); });
    connect(VincularProdutoSelecionado, &QAction::triggered, this,
            [this] { VincularProdutoSelecionadoExecute(); });
    connect(IrProdutoVinculado, &QAction::triggered, this, [this] { IrProdutoVinculadoExecute(); });
    connect(AdicionarItensEstoque, &QAction::triggered, this, [this] { AdicionarItensEstoqueExecute(); });
    connect(IgnorarItemEstoque, &QAction::triggered, this, [this] { IgnorarItemEstoqueExecute(); });
    connect(DesvincularSelecionado, &QAction::triggered, this, [this] { DesvincularSelecionadoExecute(); });
    connect(EstornarEstoque, &QAction::triggered, this, [this] { EstornarEstoqueExecute(); });
    connect(AjustarPrecoVendaAuto, &QAction::triggered, this, [this] { AjustarPrecoVendaAutoExecute(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] {
        if (btnVincularProdutoSelecionado->isEnabled())
            btnVincularProdutoSelecionado->click();
    });

    // FormCreate
    setWindowTitle(LegendaLoja(QStringLiteral("Itens do XML de Entrada")));
}

void TFormProdutos_ImportarXML_Entrada_Itens::AoAtivar() {
    VincularAnteriores();
    Atualizar(0);
}

int TFormProdutos_ImportarXML_Entrada_Itens::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

QString TFormProdutos_ImportarXML_Entrada_Itens::codigoAtual() const {
    return BufDados.IsEmpty() ? QString()
                              : BufDados.FieldByName(QStringLiteral("CPROD_INT")).AsString().trimmed();
}

bool TFormProdutos_ImportarXML_Entrada_Itens::pintarVermelho(int linha) const {
    if (m_quantidade <= 0 || linha < 0 || linha >= BufDados.RecordCount())
        return false;
    const int cprod = ColunaDe(BufDados, QStringLiteral("CPROD_INT"));
    const int custo = ColunaDe(BufDados, QStringLiteral("CUSTO"));
    const int venda = ColunaDe(BufDados, QStringLiteral("VENDA"));
    if (cprod < 0 || custo < 0 || venda < 0)
        return false;
    if (BufDados.Valor(linha, cprod).texto.trimmed() == kIgnorado)
        return false;
    auto moeda = [](const TValorSQL& v) {
        return v.tipo == TValorSQL::Tipo::Inteiro ? Currency::fromScaled(v.inteiro, v.escala) : Currency();
    };
    return moeda(BufDados.Valor(linha, custo)) > moeda(BufDados.Valor(linha, venda));
}

bool TFormProdutos_ImportarXML_Entrada_Itens::permitido(int local, const QString& mensagem) {
    if (TUsuarios().VerificarPermissao(TLocalAcesso(local)))
        return true;
    TKdBase::MostrarAviso(mensagem);
    return false;
}

void TFormProdutos_ImportarXML_Entrada_Itens::Atualizar(int id) {
    m_quantidade = TProduto().ListarItensXMLEntrada(BufDados, ID_XML_Entrada);
    LabelReg->setText(QString::number(m_quantidade) + QStringLiteral(" Itens"));
    if (id == 0 || !BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    ConfigurarGrade(DBGridDados, BufDados, m_modelo,
                    {{"CPROD_INT", "Código", 0.17, true},
                     {"XPROD", "Descrição", 0.43, false},
                     {"UCOM", "Unidade", 0.10, true},
                     {"QTD", "Quantidade", 0.10, true, TColunaGrade::Formato::Texto, "#,##0.0000"},
                     {"CUSTO", "Custo", 0.10, true, TColunaGrade::Formato::Texto, "#,##0.00"},
                     {"VENDA", "Venda", 0.10, true, TColunaGrade::Formato::Texto, "#,##0.00"}},
                    40);
    MostrarLinhaAtual(DBGridDados, BufDados);
    if (auto* s = DBGridDados->selectionModel()) {
        disconnect(s, nullptr, this, nullptr);
        connect(s, &QItemSelectionModel::currentRowChanged, this, [this] { DataSourceDadosDataChange(); });
    }
    DataSourceDadosDataChange();
}

void TFormProdutos_ImportarXML_Entrada_Itens::VincularAnteriores() {
    Atualizar(0);
    TImportNF().VincularCodigosAnteriores(BufDados, CNPJ_Emissor);
}

void TFormProdutos_ImportarXML_Entrada_Itens::DataSourceDadosDataChange() {
    const bool vazio = BufDados.IsEmpty();
    const bool fracionado = !vazio && BufDados.FieldByName(QStringLiteral("FRACIONADO")).AsBoolean();
    const QString codigo = codigoAtual();
    const bool semCodigo = codigo.isEmpty();
    const bool ignorado = codigo == kIgnorado;
    const bool pendente = !Importado && !vazio;
    EstornarEstoque->setEnabled(Importado);
    AdicionarItensEstoque->setEnabled(!Importado);
    AjustarPrecoVendaAuto->setEnabled(!Importado);
    FracionarItemSelecionado->setEnabled(pendente && !fracionado);
    RestauraQTDOriginal->setEnabled(pendente && fracionado);
    VincularProdutoSelecionado->setEnabled(pendente && (semCodigo || ignorado));
    IrProdutoVinculado->setEnabled(pendente && !semCodigo && !ignorado);
    IgnorarItemEstoque->setEnabled(pendente && semCodigo);
    DesvincularSelecionado->setEnabled(pendente && !semCodigo);
    const QString descr = vazio ? QString() : BufDados.FieldByName(QStringLiteral("DESCR")).AsString();
    const QString un = vazio ? QString() : BufDados.FieldByName(QStringLiteral("UN")).AsString();
    LabelProdutoVinculado->setText(QStringLiteral("Produto Vinculado: ") + descr + QStringLiteral(" - ") +
                                   un);
}

void TFormProdutos_ImportarXML_Entrada_Itens::FracionarItemSelecionadoExecute() {
    Currency valor = Currency::fromRaw(Currency::Escala);
    if (!Dialogos::atual().PedirValor(this, QStringLiteral("Fracionamento de Embalagem"),
                                      QStringLiteral("Digite a quantidade da Embalagem"), valor, 4))
        return;
    if (valor == Currency()) {
        TKdBase::MostrarAviso(QStringLiteral("A quantidade não pode ser Zero!"));
        return;
    }
    const int id = idAtual();
    TProduto().FracionarItem(id, valor);
    Atualizar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::RestauraQTDOriginalExecute() {
    const int id = idAtual();
    TProduto().RestaurarQtdOriginal(id);
    Atualizar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::VincularProdutoSelecionadoExecute() {
    const int id = idAtual();
    auto texto = [this](const char* c) { return BufDados.FieldByName(QLatin1String(c)).AsString(); };
    auto inteiro = [this](const char* c) { return BufDados.FieldByName(QLatin1String(c)).AsInteger(); };
    auto moeda = [this](const char* c) { return BufDados.FieldByName(QLatin1String(c)).AsCurrency(); };
    QString codigo;
    {
        TFormProdutos f;
        FormProdutos = &f;
        f.SetDono(this);
        f.Vinculo = true;
        TDadosVinculo& d = f.DadosVinculo;
        d.ID_FORNECEDOR = ID_Fornecedor;
        d.CBARRA = texto("CBARRA");
        d.CBARRATRIB = texto("CBARRATRIB");
        d.CEAN = texto("CEAN");
        d.CEANTRIB = texto("CEANTRIB");
        d.XPROD = texto("XPROD");
        d.NCM = texto("NCM");
        d.INFADPROD = texto("INFADPROD");
        d.CEST = texto("CEST");
        d.UCOM = texto("UCOM");
        d.UTRIB = texto("UTRIB");
        d.CBENEF = texto("CBENEF");
        d.CFOP = texto("CFOP");
        d.ICMS_CST = inteiro("ICMS_CST");
        d.ICMS_PORCENT = moeda("ICMS_PORCENT");
        d.IPI_CST = inteiro("IPI_CST");
        d.IPI_PORCENT = moeda("IPI_PORCENT");
        d.PIS_CST = inteiro("PIS_CST");
        d.PIS_PORCENT = moeda("PIS_PORCENT");
        d.COFINS_CST = inteiro("COFINS_CST");
        d.COFINS_PORCENT = moeda("COFINS_PORCENT");
        d.ADREMICMSRET = moeda("ADREMICMSRET");
        d.ICMS_PRED = moeda("ICMS_PRED");
        d.CPRODANP = inteiro("CPRODANP");
        d.DESCANP = texto("DESCANP");
        d.PGLP = moeda("PGLP");
        d.PGNN = moeda("PGNN");
        d.PGNI = moeda("PGNI");
        d.VPART = moeda("VPART");
        d.CODIF = texto("CODIF");
        d.QTEMP = moeda("QTEMP");
        d.QBCPROD = moeda("QBCPROD");
        d.VALIQPROD = moeda("VALIQPROD");
        d.VCIDE = moeda("VCIDE");
        d.UFCONS = texto("UFCONS");
        d.CUSTO = moeda("CUSTO");
        f.exec();
        codigo = f.DadosVinculo.CPROD;
        FormProdutos = nullptr;
    }
    if (codigo.isEmpty())
        return;
    TProduto().VincularItem(id, codigo);
    // Other items of the same code or description follow the link at once.
    VincularAnteriores();
    Atualizar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::IrProdutoVinculadoExecute() {
    const int id = idAtual();
    TFormProdutos2 f;
    f.SetDono(this);
    f.Acao = TAcao::acEditar;
    f.ID_Produto = TProduto().ObterIDPorCodigo(codigoAtual());
    f.exec();
    Atualizar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::IgnorarItemEstoqueExecute() {
    const int id = idAtual();
    TProduto().IgnorarItem(id);
    Atualizar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::DesvincularSelecionadoExecute() {
    const int id = idAtual();
    TProduto().DesvincularItem(id);
    Atualizar(id);
}

void TFormProdutos_ImportarXML_Entrada_Itens::AdicionarItensEstoqueExecute() {
    if (!permitido(int(TLocalAcesso::ALTERA_ESTOQUE),
                   QString::fromUtf8("Usuário sem permissão para alterar o estoque!")))
        return;
    AdicionarItensEstoque->setEnabled(false);
    DBGridDados->setEnabled(false);
    struct Reabrir {
        QTableView* grade;
        ~Reabrir() { grade->setEnabled(true); }
    } reabrir{DBGridDados};
    for (BufDados.First(); !BufDados.Eof(); BufDados.Next()) {
        const QString codigo = codigoAtual();
        if (codigo.isEmpty()) {
            MostrarLinhaAtual(DBGridDados, BufDados);
            TKdBase::MostrarAviso(kSemVinculo);
            DataSourceDadosDataChange();
            return;
        }
        const Currency custo = BufDados.FieldByName(QStringLiteral("CUSTO")).AsCurrency();
        if (codigo != kIgnorado && custo > BufDados.FieldByName(QStringLiteral("VENDA")).AsCurrency()) {
            const int id = idAtual();
            MostrarLinhaAtual(DBGridDados, BufDados);
            TKdBase::MostrarAviso(QStringLiteral("O custo não pode ser maior que a venda!"));
            const Currency margem = margemPadrao();
            if (TKdBase::Confirmar(QStringLiteral("Deseja corrigir o valor da venda com um lucro de ") +
                                   margemTexto(margem) + QStringLiteral("% sobre o custo?")) &&
                permitido(int(TLocalAcesso::ALTERA_VALOR_VENDA),
                          QString::fromUtf8("Usuário sem permissão para alterar o valor de venda!"))) {
                TProduto().AjustarPrecoVenda(codigo, custo, margem);
                Atualizar(id);
            } else {
                DataSourceDadosDataChange();
            }
            return;
        }
    }
    Importado = TProduto().AdicionarItensEstoque(BufDados, ID_XML_Entrada);
    close();
}

void TFormProdutos_ImportarXML_Entrada_Itens::EstornarEstoqueExecute() {
    if (!permitido(int(TLocalAcesso::ALTERA_ESTOQUE),
                   QString::fromUtf8("Usuário sem permissão para alterar o estoque!")))
        return;
    Importado = !TProduto().EstornarEstoque(BufDados, ID_XML_Entrada);
    Atualizar(0);
}

void TFormProdutos_ImportarXML_Entrada_Itens::AjustarPrecoVendaAutoExecute() {
    if (!permitido(int(TLocalAcesso::ALTERA_VALOR_VENDA),
                   QString::fromUtf8("Usuário sem permissão para alterar o valor de venda!")))
        return;
    Currency margem = margemPadrao();
    if (!Dialogos::atual().PedirValor(this, QStringLiteral("Margem de Lucro"),
                                      QStringLiteral("Digite a Margem de Lucro!"), margem, 2))
        return;
    if (!TKdBase::Confirmar(
            QStringLiteral("Deseja corrigir o valor de venda de todos os items listados com um lucro de ") +
            margemTexto(margem) + QStringLiteral("% sobre o custo?")))
        return;
    AjustarPrecoVendaAuto->setEnabled(false);
    struct Reabrir {
        QAction* acao;
        ~Reabrir() { acao->setEnabled(true); }
    } reabrir{AjustarPrecoVendaAuto};
    for (BufDados.First(); !BufDados.Eof(); BufDados.Next()) {
        const QString codigo = codigoAtual();
        if (codigo.isEmpty()) {
            TKdBase::MostrarAviso(kSemVinculo);
            return;
        }
        if (codigo != kIgnorado)
            TProduto().AjustarPrecoVenda(codigo, BufDados.FieldByName(QStringLiteral("CUSTO")).AsCurrency(),
                                         margem);
    }
    Atualizar(0);
}
