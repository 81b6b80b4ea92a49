#include "fiscal/transport/ui/cteos/UnitCTEOS_CartaCorrecao.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/ListaDocumentos.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/transport/libCTEOS.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace editornfui;

namespace {

const QList<TColunaGrade> kColunas = {{"DATA_HORA", "Data/Hora", 0.20},
                                      {"SEQUENCIA", "Seq CCE", 0.10},
                                      {"CHAVE", "Chave NF", 0.40},
                                      {"CSTAT", "Status", 0.10},
                                      {"NPROT", "Protocolo", 0.20}};

// A registered letter (135) is final.
bool registrada(int cstat) {
    return cstat == 135;
}

} // namespace

TFormCTEOS_CartaCorrecao::TFormCTEOS_CartaCorrecao(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormCTEOS_CartaCorrecao"));
    resize(900, 520);
    DBGridDados = Grade(this, QStringLiteral("DBGridDados"), 8, 8, 884, 280);
    EditGrupo = Edit(this, QStringLiteral("Grupo"), QStringLiteral("EditGrupo"), 8, 294, 200);
    EditGrupo->setToolTip(QStringLiteral("Tag do Grupo onde será a correção"));
    EditGrupo->setMaxLength(20);
    EditCampo = Edit(this, QStringLiteral("Campo"), QStringLiteral("EditCampo"), 214, 294, 200);
    EditCampo->setToolTip(QStringLiteral("Tag do Campo onde será a correção"));
    EditCampo->setMaxLength(20);
    EditNroItem = Edit(this, QStringLiteral("Num Item"), QStringLiteral("EditNroItem"), 420, 294, 90);
    EditValor = Edit(this, QStringLiteral("Valor"), QStringLiteral("EditValor"), 8, 350, 884);
    EditValor->setToolTip(QStringLiteral("Valor correto do item que estava incorreto"));
    EditValor->setMaxLength(500);
    LabelStatus = new QLabel(QStringLiteral("Status:"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(8, 404, 884, 20);
    const struct {
        QPushButton** botao;
        const char* texto;
        const char* nome;
    } botoes[] = {{&btnNova, "Nova", "btnNova"},
                  {&btnEditar, "Editar", "btnEditar"},
                  {&btnSalvar, "Salvar", "btnSalvar"},
                  {&btnCancelar, "Cancelar", "btnCancelar"},
                  {&btnExcluir, "Excluir", "btnExcluir"},
                  {&btnImprimir, "Imprimir", "btnImprimir"},
                  {&btnTransmitir, "Transmitir", "btnTransmitir"},
                  {&btnExportar, "Exportar", "btnExportar"},
                  {&btnEnviarEmail, "Enviar por Email", "btnEnviarEmail"}};
    int n = 0;
    for (const auto& b : botoes) {
        *b.botao = Botao(this, QString::fromUtf8(b.texto), QString::fromLatin1(b.nome), 8 + (n % 5) * 178,
                         430 + (n / 5) * 40, 170);
        ++n;
    }
    m_modelo = new TModeloFinanceiro(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    for (QLineEdit* e : {EditGrupo, EditCampo, EditValor})
        VincularCampo(e, TCampo::Texto);
    SomenteDigitos(EditNroItem);
    setWindowTitle(LegendaLoja(QStringLiteral("Cartas de Correção do CTEOS")));

    connect(btnNova, &QPushButton::clicked, this, [this] { btnNovaClick(false); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovaClick(true); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnEnviarEmail, &QPushButton::clicked, this, [this] { btnEnviarEmailClick(); });
    connect(EditNroItem, &QLineEdit::editingFinished, this,
            [this] { EditNroItem->setText(QString::number(EditNroItem->text().trimmed().toInt())); });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarLinha(); });
    btnCancelarClick();
}

int TFormCTEOS_CartaCorrecao::IdAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

int TFormCTEOS_CartaCorrecao::CStatAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
}

void TFormCTEOS_CartaCorrecao::Listar(int idManter) {
    {
        TCTEOS e;
        e.ID = idManter;
        e.ID_CTEOS = ID_CTEOS;
        e.ListarCartasCorrecao(BufDados);
    }
    QtdCartas = BufDados.RecordCount();
    m_modelo->Configurar(DBGridDados, BufDados, kColunas);
    janelas::ColorirStatus(DBGridDados, BufDados, janelas::CoresStatusEvento);
    janelas::Posicionar(DBGridDados, BufDados, idManter);
    btnCancelarClick();
}

void TFormCTEOS_CartaCorrecao::mostrarLinha() {
    LabelStatus->setText(
        QStringLiteral("Status: ") +
        (BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QStringLiteral("XMOTIVO")).AsString()));
    if (Modo != TAcao::acNulo)
        return;
    const bool livre = QtdCartas > 0 && !registrada(CStatAtual());
    for (QPushButton* b : {btnTransmitir, btnEditar, btnExcluir})
        b->setEnabled(livre);
}

void TFormCTEOS_CartaCorrecao::btnCancelarClick() {
    Modo = TAcao::acNulo;
    DBGridDados->setEnabled(true);
    for (QLineEdit* e : {EditGrupo, EditCampo, EditValor, EditNroItem}) {
        e->setEnabled(false);
        e->clear();
    }
    EditNroItem->setText(QStringLiteral("1"));
    for (QPushButton* b : {btnTransmitir, btnImprimir, btnExportar, btnEnviarEmail, btnEditar, btnExcluir})
        b->setEnabled(QtdCartas > 0);
    btnNova->setEnabled(true);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    mostrarLinha();
}

void TFormCTEOS_CartaCorrecao::btnNovaClick(bool editar) {
    if (editar) {
        // A registered letter is final, whatever enabled the button.
        if (BufDados.IsEmpty() || registrada(CStatAtual()))
            return;
        Modo = TAcao::acEditar;
        EditGrupo->setText(BufDados.FieldByName(QStringLiteral("GRUPO")).AsString());
        EditCampo->setText(BufDados.FieldByName(QStringLiteral("CAMPO")).AsString());
        EditNroItem->setText(BufDados.FieldByName(QStringLiteral("NRO_ITEM")).AsString());
        EditValor->setText(BufDados.FieldByName(QStringLiteral("VALOR")).AsString());
    } else {
        Modo = TAcao::acNovo;
    }
    DBGridDados->setEnabled(false);
    for (QLineEdit* e : {EditGrupo, EditCampo, EditValor, EditNroItem})
        e->setEnabled(true);
    EditGrupo->setFocus();
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(b == btnSalvar || b == btnCancelar);
}

void TFormCTEOS_CartaCorrecao::btnSalvarClick() {
    const struct {
        QLineEdit* edit;
        const char* aviso;
    } exigidos[] = {{EditGrupo, "Digite o Grupo da correção!"},
                    {EditCampo, "Digite o Campo da correção!"},
                    {EditValor, "Digite o Valor da correção!"}};
    for (const auto& x : exigidos) {
        if (x.edit->text().trimmed().isEmpty()) {
            TKdBase::MostrarAviso(QString::fromUtf8(x.aviso));
            x.edit->setFocus();
            return;
        }
    }
    const int item = EditNroItem->text().trimmed().toInt();
    if (item == 0) {
        TKdBase::MostrarAviso(QStringLiteral("Digite o Número do item da correção!"));
        EditNroItem->setFocus();
        return;
    }
    TCTEOS e;
    e.ID_CTEOS = ID_CTEOS;
    e.ID_CartaCorrecao = IdAtual();
    e.GRUPO = EditGrupo->text().trimmed();
    e.CAMPO = EditCampo->text().trimmed();
    e.VALOR = EditValor->text().trimmed();
    e.NRO_ITEM = item;
    if (Modo == TAcao::acNovo) {
        e.InserirCartaCorrecao();
    } else if (Modo == TAcao::acEditar) {
        // A letter registered meanwhile is not rewritten.
        if (registrada(CStatAtual()))
            return btnCancelarClick();
        e.AlterarCartaCorrecao();
    }
    Listar(e.ID_CartaCorrecao);
}

void TFormCTEOS_CartaCorrecao::btnExcluirClick() {
    if (BufDados.IsEmpty() || registrada(CStatAtual()))
        return;
    const int acima = janelas::IdAcima(BufDados);
    {
        TCTEOS e;
        e.ID_CartaCorrecao = IdAtual();
        e.ExcluirCartaCorrecao();
    }
    Listar(acima);
}

void TFormCTEOS_CartaCorrecao::btnTransmitirClick() {
    if (BufDados.IsEmpty() || registrada(CStatAtual()))
        return;
    const int id = IdAtual();
    {
        TCTEOS e;
        e.ID_CTEOS = ID_CTEOS;
        e.ID_CartaCorrecao = id;
        e.TransmitirCartaCorrecao();
    }
    Listar(id);
}

void TFormCTEOS_CartaCorrecao::btnImprimirClick() {
    if (BufDados.IsEmpty())
        return;
    TCTEOS e;
    e.ImprimirCartaCorrecao(BufDados.FieldByName(QStringLiteral("XML")).AsBytes());
}

void TFormCTEOS_CartaCorrecao::btnExportarClick() {
    if (BufDados.IsEmpty())
        return;
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o local para exportação..."), pasta))
        return;
    TCTEOS e;
    e.CHAVE = BufDados.FieldByName(QStringLiteral("CHAVE")).AsString();
    e.SEQUENCIA = BufDados.FieldByName(QStringLiteral("SEQUENCIA")).AsInteger();
    e.ExportarCartaCorrecao(BufDados.FieldByName(QStringLiteral("XML")).AsBytes(), pasta);
}

void TFormCTEOS_CartaCorrecao::btnEnviarEmailClick() {
    if (BufDados.IsEmpty())
        return;
    struct Reabilitar {
        QWidget* j;
        ~Reabilitar() { j->setEnabled(true); }
    } reabilitar{this};
    setEnabled(false);
    LabelStatus->setText(QStringLiteral("Status: Enviando Email..."));
    LabelStatus->repaint();
    QApplication::processEvents();
    TCTEOS e;
    e.ID_CTEOS = ID_CTEOS;
    e.ID_CartaCorrecao = IdAtual();
    e.EnviarEmailCartaCorrecao();
}
