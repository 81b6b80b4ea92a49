#include "sales/restaurante/ui/UnitItensMesas.h"

#include "app/base/KdBase.h"
#include "platform/core/DateTime.h"
#include "sales/restaurante/libMesas.h"
#include "sales/restaurante/ui/ApoioJanelasRestaurante.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace restauranteui;

namespace {

// Row colours by state over the grid's own drawing.
class TModeloItensMesas : public TModeloGrade {
  public:
    TModeloItensMesas(TFormItensMesas* janela) : TModeloGrade(janela), m_janela(janela) {}
    QVariant data(const QModelIndex& i, int papel) const override {
        if ((papel == Qt::BackgroundRole || papel == Qt::ForegroundRole) && m_janela->QTDRegistros > 0) {
            const TMemDataset& d = m_janela->BufDados;
            const int cAtivo = ColunaDe(d, QStringLiteral("ATIVO")),
                      cFat = ColunaDe(d, QStringLiteral("FATURADO"));
            if (cAtivo >= 0 && cFat >= 0) {
                QColor fundo, fonte;
                const bool sel = m_janela->DBGridDados->currentIndex().row() == i.row();
                TFormItensMesas::CoresLinha(d.Valor(i.row(), cAtivo).booleano,
                                            d.Valor(i.row(), cFat).booleano, sel, fundo, fonte);
                const QColor& c = papel == Qt::BackgroundRole ? fundo : fonte;
                if (c.isValid())
                    return c;
            }
        }
        return TModeloGrade::data(i, papel);
    }

  private:
    TFormItensMesas* m_janela;
};

// 0x00BBGGRR as the colour it names.
QColor bgr(unsigned v) {
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

void TFormItensMesas::CoresLinha(bool ativo, bool faturado, bool selecionado, QColor& fundo, QColor& fonte) {
    fundo = fonte = QColor();
    if (faturado) {
        fundo = bgr(selecionado ? 0x008000 : 0xEFFBEF);
        fonte = bgr(selecionado ? 0xFFFFFF : 0x000000);
    } else if (!ativo) {
        fundo = bgr(selecionado ? 0x0000FF : 0xA9A9F5);
        fonte = bgr(selecionado ? 0xFFFFFF : 0x000000);
    }
}

TFormItensMesas::TFormItensMesas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormItensMesas"));
    setWindowTitle(QStringLiteral("Itens das Mesas"));
    resize(900, 560);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 8, 250, 52);
    dtpInicio = new QDateEdit(QDate::currentDate(), periodo);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpInicio->setGeometry(8, 20, 110, 24);
    dtpFim = new QDateEdit(QDate::currentDate(), periodo);
    dtpFim->setObjectName(QStringLiteral("dtpFim"));
    dtpFim->setGeometry(128, 20, 110, 24);
    auto* mesa = new QGroupBox(QStringLiteral("Mesa"), this);
    mesa->setGeometry(266, 8, 80, 52);
    EditMesas = new QLineEdit(mesa);
    EditMesas->setObjectName(QStringLiteral("EditMesas"));
    EditMesas->setGeometry(8, 20, 64, 24);
    VincularCampo(EditMesas, TCampo::Numero);
    auto* situacao = new QGroupBox(QStringLiteral("Situação"), this);
    situacao->setGeometry(354, 8, 400, 52);
    auto* grupo = new QButtonGroup(this);
    int x = 8;
    for (const char* t : {"Todas", "Faturadas", "Excluidas", "Pendentes"}) {
        auto* r = new QRadioButton(QString::fromUtf8(t), situacao);
        r->setGeometry(x, 22, 95, 22);
        grupo->addButton(r, int(RadioGroupSituacao.size()));
        RadioGroupSituacao << r;
        x += 97;
    }
    RadioGroupSituacao[0]->setChecked(true);
    btnRestaurar = new QPushButton(QStringLiteral("Restaurar"), this);
    btnRestaurar->setObjectName(QStringLiteral("btnRestaurar"));
    btnRestaurar->setGeometry(770, 18, 120, 34);

    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 68, 884, 410);
    auto* legenda = new QWidget(this);
    legenda->setGeometry(8, 484, 400, 24);
    auto* l = new QHBoxLayout(legenda);
    l->setContentsMargins(0, 0, 0, 0);
    for (auto [texto, cor] :
         {std::pair{"Pendentes", 0xFFFFFFu}, {"Faturadas", 0x008000u}, {"Excluídas", 0x0000FFu}}) {
        // The words themselves in the rows' colours.
        auto* rotulo = new QLabel(QString::fromUtf8(texto), legenda);
        rotulo->setObjectName(QStringLiteral("LabelLegenda") + QString::fromUtf8(texto).left(4));
        QPalette paleta = rotulo->palette();
        paleta.setColor(QPalette::WindowText, bgr(cor));
        rotulo->setPalette(paleta);
        l->addWidget(rotulo);
    }
    auto* total = new QGroupBox(QStringLiteral("Total"), this);
    total->setGeometry(700, 484, 192, 52);
    LabelTotal = new QLabel(total);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setGeometry(8, 20, 176, 24);
    LabelQTDItens = new QLabel(this);
    LabelQTDItens->setObjectName(QStringLiteral("LabelQTDItens"));
    LabelQTDItens->setGeometry(8, 516, 300, 20);

    auto* modelo = new TModeloItensMesas(this);
    LigarGrade(DBGridDados, &BufDados, modelo);
    auto recarregar = [this] { CarregarDados(Inteiro(BufDados, "ID")); };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarregar);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarregar);
    connect(EditMesas, &QLineEdit::textChanged, this, recarregar);
    connect(grupo, &QButtonGroup::idClicked, this, recarregar);
    connect(btnRestaurar, &QPushButton::clicked, this, [this] { btnRestaurarClick(); });
    AplicarPadroes();
    CarregarDados(0);
    ConfigurarGrade(DBGridDados, BufDados, modelo,
                    {{"ID_MESA", "Nº Mesa", 0.10, true, TColunaGrade::Formato::Texto, "00"},
                     {"DATA", "Data", 0.10, false},
                     {"HORA", "Hora", 0.10, false},
                     {"CPROD", "Código", 0.15, false},
                     {"DESCR", "Descrição", 0.25, false},
                     {"QTD", "QTD", 0.10, false, TColunaGrade::Formato::Texto, "#,##0.0000"},
                     {"VALOR", "Valor", 0.10, false, TColunaGrade::Formato::Texto, "#,##0.00"},
                     {"TOTAL", "Total", 0.10, false, TColunaGrade::Formato::Texto, "#,##0.00"}},
                    37);
}

int TFormItensMesas::Situacao() const {
    for (int i = 0; i < RadioGroupSituacao.size(); ++i)
        if (RadioGroupSituacao[i]->isChecked())
            return i;
    return 0;
}

void TFormItensMesas::CarregarDados(int id) {
    bool ok = false;
    int mesa = EditMesas->text().toInt(&ok);
    if (!ok) {
        mesa = 0;
        if (!EditMesas->text().isEmpty()) {
            const QSignalBlocker b(EditMesas);
            EditMesas->clear();
        }
    }
    const Currency total = TMesas().ListarItensMesas(
        BufDados, mesa, Situacao(), QDateToDateTime(dtpInicio->date()), QDateToDateTime(dtpFim->date()));
    QTDRegistros = BufDados.RecordCount();
    if (!BufDados.Locate(QStringLiteral("ID"), QString::number(id)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);
    LabelTotal->setText(Reais(total, false));
    LabelQTDItens->setText(QString::number(QTDRegistros) + QStringLiteral(" registros"));
}

void TFormItensMesas::btnRestaurarClick() {
    if (BufDados.IsEmpty())
        return;
    const int id = Inteiro(BufDados, "ID");
    const bool faturado = BufDados.FieldByName(QStringLiteral("FATURADO")).AsBoolean();
    const bool ativo = BufDados.FieldByName(QStringLiteral("ATIVO")).AsBoolean();
    if (faturado) {
        if (!TKdBase::Confirmar(QStringLiteral("Deseja reverter o status de Faturado do item selecionado?")))
            return;
        TMesas().ReverterFaturado(id);
    } else if (!ativo) {
        if (!TKdBase::Confirmar(QStringLiteral("Deseja restaurar item selecionado?")))
            return;
        TMesas().RestaurarItem(id);
    }
    CarregarDados(id);
}
