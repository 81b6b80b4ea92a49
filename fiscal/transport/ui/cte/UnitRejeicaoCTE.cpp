#include "fiscal/transport/ui/cte/UnitRejeicaoCTE.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/ListaDocumentos.h"
#include "fiscal/transport/libCTE.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QList<TColunaGrade> kColunas = {{"DATA_HORA", "Data Hora", 0.2},
                                      {"CHAVE", "Chave", 0.5},
                                      {"CSTAT", "Status", 0.1},
                                      {"PROTOCOLO", "Protocolo", 0.2}};

QLineEdit* edit(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w) {
    auto* g = new QGroupBox(titulo, pai);
    g->setGeometry(x, y, w, 50);
    auto* e = new QLineEdit(g);
    e->setObjectName(nome);
    e->setGeometry(8, 20, w - 16, 24);
    return e;
}

} // namespace

TFormRejeicaoCTE::TFormRejeicaoCTE(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormRejeicaoCTE"));
    resize(900, 560);
    EditChave = edit(this, QStringLiteral("Chave"), QStringLiteral("EditChave"), 8, 8, 520);
    btnAdicionarChave = Botao(this, QStringLiteral("Adicionar Chave da NF"),
                              QStringLiteral("btnAdicionarChave"), 534, 20, 180);
    EditMotivo = edit(this, QStringLiteral("Motivo"), QStringLiteral("EditMotivo"), 8, 62, 884);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 120, 884, 340);
    DBGridDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridDados->setSelectionMode(QAbstractItemView::SingleSelection);
    LabelStatus = new QLabel(QStringLiteral("Status:"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(8, 466, 884, 20);
    btnTransmitir =
        Botao(this, QStringLiteral("Transmitir Selecionada"), QStringLiteral("btnTransmitir"), 8, 500, 200);
    btnImprimir = Botao(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 216, 500, 120);
    btnExportar = Botao(this, QStringLiteral("Exportar"), QStringLiteral("btnExportar"), 344, 500, 120);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 772, 500, 120);
    m_modelo = new TModeloFinanceiro(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    VincularCampo(EditMotivo, TCampo::Texto);
    setWindowTitle(QStringLiteral("Rejeição de CTE e CTEOS de Terceiros"));
    connect(EditChave, &QLineEdit::editingFinished, this, [this] { EditChaveExit(); });
    connect(btnAdicionarChave, &QPushButton::clicked, this, [this] { btnAdicionarChaveClick(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarStatus(); });
    for (QPushButton* b : {btnExcluir, btnTransmitir, btnImprimir, btnExportar})
        b->setEnabled(false);
}

int TFormRejeicaoCTE::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

QString TFormRejeicaoCTE::campo(const char* nome) const {
    return BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QString::fromLatin1(nome)).AsString();
}

void TFormRejeicaoCTE::mostrarStatus() {
    LabelStatus->setText(QStringLiteral("Status: ") + campo("XMOTIVO"));
}

void TFormRejeicaoCTE::Listar(int id) {
    {
        TCTE e;
        e.ListarRejeicoes(BufDados);
    }
    QtdRegistros = BufDados.RecordCount();
    m_modelo->Configurar(DBGridDados, BufDados, kColunas);
    // The columns in the window's order, whatever the order the rows come in (hidden ones after them).
    QHeaderView* h = DBGridDados->horizontalHeader();
    for (int i = 0; i < kColunas.size(); ++i) {
        const int coluna = ColunaDe(BufDados, QString::fromLatin1(kColunas[i].campo));
        if (coluna >= 0)
            h->moveSection(h->visualIndex(coluna), i);
    }
    janelas::ColorirStatus(DBGridDados, BufDados, janelas::CoresStatusEvento);
    janelas::Posicionar(DBGridDados, BufDados, id);
    mostrarStatus();
    for (QPushButton* b : {btnExcluir, btnTransmitir, btnImprimir, btnExportar})
        b->setEnabled(QtdRegistros > 0);
}

void TFormRejeicaoCTE::EditChaveExit() {
    EditChave->setText(TKdBase::ExtrairNumeros(EditChave->text(), true));
}

void TFormRejeicaoCTE::btnAdicionarChaveClick() {
    const QString chave = TKdBase::ExtrairNumeros(EditChave->text(), true);
    if (!TKdBase::ValidarChaveAcesso(chave, false)) {
        TKdBase::MostrarAviso(QStringLiteral("Chave inválida!"));
        EditChave->setFocus();
        return;
    }
    TCTE e;
    e.CHAVE = chave;
    e.InserirRejeicao();
    Listar(e.ID);
}

void TFormRejeicaoCTE::btnTransmitirClick() {
    if (BufDados.IsEmpty())
        return;
    const int id = idAtual();
    {
        TCTE e;
        e.ID = id;
        e.CHAVE = campo("CHAVE");
        e.TransmitirRejeicao(EditMotivo->text());
    }
    Listar(id);
}

void TFormRejeicaoCTE::btnImprimirClick() {
    if (BufDados.IsEmpty())
        return;
    TCTE e;
    e.ImprimirRejeicao(BufDados.FieldByName(QStringLiteral("XML")).AsBytes());
}

void TFormRejeicaoCTE::btnExportarClick() {
    if (BufDados.IsEmpty())
        return;
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o local para exportação..."), pasta))
        return;
    TCTE e;
    e.CHAVE = campo("CHAVE");
    e.ExportarRejeicao(BufDados.FieldByName(QStringLiteral("XML")).AsBytes(), pasta);
}

void TFormRejeicaoCTE::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    const int cstat = BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
    if (cstat == 135 || cstat == 136) {
        TKdBase::MostrarAviso(QStringLiteral("Rejeição já enviada!"));
        return;
    }
    const int acima = janelas::IdAcima(BufDados);
    {
        TCTE e;
        e.ID = idAtual();
        e.ExcluirRejeicao();
    }
    Listar(acima);
}
