#include "registers/importacao/ui/UnitProdutos_ImportarXML_Entrada.h"

#include "app/base/KdBase.h"
#include "platform/core/Relogio.h"
#include "registers/importacao/libImportNF.h"
#include "registers/importacao/ui/ApoioImportacao.h"
#include "registers/importacao/ui/UnitProdutos_ImportarXML_Entrada_Itens.h"
#include "registers/produtos/libProdutos.h"
#include "registers/ui/ApoioProdutos.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

// The empty date (day 0) shows as "NULL", as the picker of an unset date does.
const QDate kDataVazia(1899, 12, 30);

void definirData(QDateEdit* d, TDateTime data) {
    d->setDate(data == 0 ? kDataVazia : DateToQDate(data));
}
TDateTime lerData(const QDateEdit* d) {
    return d->date() == kDataVazia ? 0 : QDateToDateTime(d->date());
}

} // namespace

TFormProdutos_ImportarXML_Entrada::TFormProdutos_ImportarXML_Entrada(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormProdutos_ImportarXML_Entrada"));
    resize(900, 560);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(0, 0, 900, 400);

    auto* gPeriodo = new QGroupBox(QString::fromUtf8("Período"), this);
    // The two dates with their months' names, one above the other.
    gPeriodo->setGeometry(8, 408, 260, 84);
    dtpIni = new QDateEdit(gPeriodo);
    dtpIni->setObjectName(QStringLiteral("dtpIni"));
    dtpIni->setGeometry(8, 20, 0, 24);
    dtpFim = new QDateEdit(gPeriodo);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    dtpFim->setGeometry(8, 52, 0, 24);
    for (QDateEdit* d : {dtpIni, dtpFim}) {
        d->setCalendarPopup(true);
        DataPorExtenso(d);
        DataOpcional(d);
    }

    auto* gSituacao = new QGroupBox(QString::fromUtf8("Situação"), this);
    gSituacao->setGeometry(276, 408, 360, 52);
    RadioGroupSituacao = new QButtonGroup(this);
    const QStringList situacoes = {QStringLiteral("Não Adicionados"), QStringLiteral("Adicionados"),
                                   QStringLiteral("Ambos")};
    for (int i = 0; i < situacoes.size(); ++i) {
        auto* r = new QRadioButton(situacoes[i], gSituacao);
        r->setObjectName(QStringLiteral("RadioSituacao%1").arg(i));
        r->setGeometry(8 + i * 124 + (i > 0 ? 14 : 0), 22, i == 0 ? 136 : 110, 22);
        RadioGroupSituacao->addButton(r, i);
    }
    RadioGroupSituacao->button(0)->setChecked(true);

    auto* gBusca = new QGroupBox(QStringLiteral("Busca Razão ou CNPJ"), this);
    gBusca->setGeometry(644, 408, 248, 52);
    EditBusca = new QLineEdit(gBusca);
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    EditBusca->setMaxLength(14);
    EditBusca->setGeometry(8, 20, 232, 24);

    LabelQtdReg = new QLabel(QStringLiteral("0 registros encontrados"), this);
    LabelQtdReg->setObjectName(QStringLiteral("LabelQtdReg"));
    LabelQtdReg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelQtdReg->setGeometry(644, 466, 248, 20);

    auto acao = [this](const QString& texto, const char* nome, Qt::Key tecla) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QLatin1String(nome));
        a->setShortcut(tecla);
        addAction(a);
        return a;
    };
    ImportarXML = acao(QStringLiteral("F1 - Importar XML"), "ImportarXML", Qt::Key_F1);
    VisualizarItensXML =
        acao(QStringLiteral("F2 - Visualizar Itens do XML"), "VisualizarItensXML", Qt::Key_F2);
    ImprimirXML = acao(QStringLiteral("F3 - Imprimir XML"), "ImprimirXML", Qt::Key_F3);
    auto botao = [this](QAction* a, const char* nome, int x) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QLatin1String(nome));
        b->setGeometry(x, 494, 280, 36);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        return b;
    };
    btnImportar = botao(ImportarXML, "btnImportar", 8);
    btnVisualizar = botao(VisualizarItensXML, "btnVisualizar", 306);
    btnImprimir = botao(ImprimirXML, "btnImprimir", 604);

    Barra = new QProgressBar(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setGeometry(0, 540, 900, 20);

    AplicarPadroes();
    m_modelo = new TModeloGradeMascaras(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    DBGridDados->setItemDelegate(new TDelegadoPendente(this, [this](int linha) { return pendente(linha); }));

    // FormCreate
    Barra->hide();
    setWindowTitle(LegendaLoja(QStringLiteral("Xml de Entradas (Compras)")));
    if (DataModulo)
        definirData(dtpIni, TImportNF().DataPendenteMaisAntiga());
    definirData(dtpFim, TKdBase::FimDoMes(QDateTimeToDateTime(Relogio::atual().agora())));

    connect(ImportarXML, &QAction::triggered, this, [this] { ImportarXMLExecute(); });
    connect(VisualizarItensXML, &QAction::triggered, this, [this] { VisualizarItensXMLExecute(); });
    connect(ImprimirXML, &QAction::triggered, this, [this] { ImprimirXMLExecute(); });
    connect(dtpIni, &QDateEdit::dateChanged, this, [this] { Atualizar(0); });
    connect(dtpFim, &QDateEdit::dateChanged, this, [this] { Atualizar(0); });
    connect(RadioGroupSituacao, &QButtonGroup::idClicked, this, [this] { Atualizar(0); });
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { Atualizar(0); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] {
        if (btnVisualizar->isEnabled())
            btnVisualizar->click();
    });
    m_pronta = true;
    Atualizar(0);

    ConfigurarGrade(DBGridDados, BufDados, m_modelo,
                    {{"DATA", "Data", 0.15, true},
                     {"SERIE", "Série", 0.10, true},
                     {"NNF", "Número", 0.15, true},
                     {"CHAVE", "Chave", 0.47, true},
                     {"QTD_ITENS", "QTD Itens", 0.13, true}},
                    40, TTitulosGrade::ComoCelulas);
}

void TFormProdutos_ImportarXML_Entrada::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    Atualizar(0);
}

bool TFormProdutos_ImportarXML_Entrada::pendente(int linha) const {
    const int coluna = ColunaDe(BufDados, QStringLiteral("IMPORTADO"));
    if (m_quantidade <= 0 || coluna < 0 || linha < 0 || linha >= BufDados.RecordCount())
        return false;
    const TValorSQL& v = BufDados.Valor(linha, coluna);
    return !(v.tipo == TValorSQL::Tipo::Booleano && v.booleano);
}

void TFormProdutos_ImportarXML_Entrada::Atualizar(int id) {
    if (!m_pronta || !DataModulo)
        return;
    TProduto().ListarXMLEntrada(BufDados, RadioGroupSituacao->checkedId(), lerData(dtpIni), lerData(dtpFim),
                                EditBusca->text());
    m_quantidade = BufDados.RecordCount();
    if (id == 0 || !BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    VisualizarItensXML->setEnabled(m_quantidade > 0);
    ImprimirXML->setEnabled(m_quantidade > 0);
    btnVisualizar->setEnabled(m_quantidade > 0);
    btnImprimir->setEnabled(m_quantidade > 0);
    LabelQtdReg->setText(QString::number(m_quantidade) + QStringLiteral(" registros encontrados"));
}

void TFormProdutos_ImportarXML_Entrada::ImportarXMLExecute() {
    QStringList arquivos;
    if (!TKdBase::AbrirArquivos(QStringLiteral("Selecione os XMLs para importação"),
                                QStringLiteral("XMLs|*.xml"), arquivos))
        return;
    TImportNF imp;
    Barra->setMaximum(int(arquivos.size()));
    Barra->show();
    // The bar goes away however the loop ends; an error reaches the global handler, and the files
    // imported before it stay.
    struct Esconder {
        QProgressBar* barra;
        ~Esconder() { barra->hide(); }
    } esconder{Barra};
    for (int i = 0; i < arquivos.size(); ++i) {
        imp.Arquivo = arquivos[i];
        imp.TipoImportacao = 1;
        imp.ImportarXML();
        Barra->setValue(i);
        QApplication::processEvents();
    }
    definirData(dtpIni, imp.DataPendenteMaisAntiga());
    Atualizar(0);
    BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    TKdBase::MostrarAviso(QStringLiteral("Finalizado!"));
}

void TFormProdutos_ImportarXML_Entrada::VisualizarItensXMLExecute() {
    if (m_quantidade <= 0)
        return;
    const int id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    TFormProdutos_ImportarXML_Entrada_Itens f;
    FormProdutos_ImportarXML_Entrada_Itens = &f;
    f.SetDono(this);
    f.ID_XML_Entrada = id;
    f.Importado = BufDados.FieldByName(QStringLiteral("IMPORTADO")).AsBoolean();
    f.ID_Fornecedor = BufDados.FieldByName(QStringLiteral("ID_FORNECEDOR")).AsInteger();
    f.CNPJ_Emissor = BufDados.FieldByName(QStringLiteral("CNPJ_EMIT")).AsString();
    f.exec();
    FormProdutos_ImportarXML_Entrada_Itens = nullptr;
    Atualizar(id);
}

void TFormProdutos_ImportarXML_Entrada::ImprimirXMLExecute() {
    if (m_quantidade <= 0)
        return;
    TImportNF().ImprimirXMLEntrada(BufDados.FieldByName(QStringLiteral("ID")).AsInteger());
}
