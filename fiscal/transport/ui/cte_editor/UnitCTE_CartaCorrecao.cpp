#include "fiscal/transport/ui/cte_editor/UnitCTE_CartaCorrecao.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/CamposJanela.h"
#include "app/ui/ListaDocumentos.h"
#include "fiscal/transport/libCTE.h"

#include <QApplication>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace janelas;

namespace {

const QList<TColunaGrade> kColunas = {{"DATA_HORA", "Data/Hora", 0.18},
                                      {"SEQUENCIA", "Seq CCE", 0.08},
                                      {"CHAVE", "Chave NF", 0.44},
                                      {"CSTAT", "Status", 0.10},
                                      {"NPROT", "Protocolo", 0.20}};

// Only a registered letter (135) is green.
std::pair<QColor, QColor> coresCarta(int cstat, bool selecionada) {
    return CoresStatusEvento(cstat == 135 ? 135 : 0, selecionada);
}

} // namespace

// Each operation runs on a fresh engine.
TOperacoesCartaCorrecaoCTe TFormCTE_CartaCorrecao::Operacoes = [] {
    TOperacoesCartaCorrecaoCTe o;
    o.Listar = [](int idCte, TMemDataset& dados) {
        TCTE e;
        e.ID_CTE = idCte;
        e.ListarCartasCorrecao(dados);
    };
    auto preencher = [](TCTE& e, const TCartaCorrecaoCTe& c) {
        e.GRUPO = c.grupo;
        e.CAMPO = c.campo;
        e.VALOR = c.valor;
        e.NRO_ITEM = c.nroItem;
    };
    o.Inserir = [preencher](int idCte, const TCartaCorrecaoCTe& c) {
        TCTE e;
        e.ID_CTE = idCte;
        preencher(e, c);
        e.InserirCartaCorrecao();
        return e.ID_CartaCorrecao;
    };
    o.Alterar = [preencher](int id, const TCartaCorrecaoCTe& c) {
        TCTE e;
        e.ID_CartaCorrecao = id;
        preencher(e, c);
        e.AlterarCartaCorrecao();
    };
    o.Transmitir = [](int id) {
        TCTE e;
        e.ID_CartaCorrecao = id;
        e.TransmitirCartaCorrecao();
    };
    o.Excluir = [](int id) {
        TCTE e;
        e.ID_CartaCorrecao = id;
        e.ExcluirCartaCorrecao();
    };
    o.EnviarEmail = [](int id) {
        TCTE e;
        e.ID_CartaCorrecao = id;
        e.EnviarEmailCartaCorrecao();
    };
    o.Imprimir = [](const QByteArray& xml) { TCTE().ImprimirCartaCorrecao(xml); };
    o.Exportar = [](const QString& chave, int sequencia, const QByteArray& xml, const QString& pasta) {
        TCTE e;
        e.CHAVE = chave;
        e.SEQUENCIA = sequencia;
        e.ExportarCartaCorrecao(xml, pasta);
    };
    return o;
}();

TFormCTE_CartaCorrecao::TFormCTE_CartaCorrecao(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormCTE_CartaCorrecao"));
    resize(900, 540);
    DBGridDados = Grade(this, QStringLiteral("DBGridDados"), 8, 8, 884, 300);
    EditGrupo = Edit(this, QStringLiteral("Grupo"), QStringLiteral("EditGrupo"), 8, 314, 200);
    EditCampo = Edit(this, QStringLiteral("Campo"), QStringLiteral("EditCampo"), 214, 314, 200);
    EditValor = Edit(this, QStringLiteral("Valor"), QStringLiteral("EditValor"), 420, 314, 372);
    EditNroItem = Edit(this, QStringLiteral("Num Item"), QStringLiteral("EditNroItem"), 798, 314, 94);
    LabelStatus = new QLabel(QStringLiteral("Status:"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(8, 370, 884, 20);
    const struct {
        QPushButton** botao;
        const char* texto;
        const char* nome;
    } botoes[] = {{&btnNovo, "Nova", "btnNovo"},
                  {&btnEditar, "Editar", "btnEditar"},
                  {&btnSalvar, "Salvar", "btnSalvar"},
                  {&btnCancelar, "Cancelar", "btnCancelar"},
                  {&btnExcluir, "Excluir", "btnExcluir"},
                  {&btnImprimir, "Imprimir", "btnImprimir"},
                  {&btnTransmitir, "Transmitir", "btnTransmitir"},
                  {&btnExportar, "Exportar", "btnExportar"},
                  {&btnEmail, "Enviar por Email", "btnEmail"}};
    int n = 0;
    for (const auto& b : botoes) {
        *b.botao = Botao(this, QString::fromUtf8(b.texto), QString::fromLatin1(b.nome), 8 + (n % 5) * 178,
                         400 + (n / 5) * 40, 170);
        ++n;
    }
    m_modelo = new TModeloFinanceiro(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    // The group and the field are the layout's tag names ("ide", "natOp"): their case is kept.
    EditGrupo->setValidator(nullptr);
    EditCampo->setValidator(nullptr);
    VincularCampo(EditValor, TCampo::Texto);
    VincularCampo(EditNroItem, TCampo::Numero);
    SomenteDigitos(EditNroItem);
    setWindowTitle(LegendaLoja(QStringLiteral("Cartas de Correção do CTE")));

    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(false); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(true); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btnEmailClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(EditNroItem, &QLineEdit::editingFinished, this,
            [this] { EditNroItem->setText(QString::number(EditNroItem->text().trimmed().toInt())); });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarStatus(); });
    btnCancelarClick();
}

int TFormCTE_CartaCorrecao::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

bool TFormCTE_CartaCorrecao::registrada() const {
    return !BufDados.IsEmpty() && BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger() == 135;
}

void TFormCTE_CartaCorrecao::mostrarStatus() {
    LabelStatus->setText(
        QStringLiteral("Status: ") +
        (BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QStringLiteral("XMOTIVO")).AsString()));
    if (Estado != 0)
        return;
    for (QPushButton* b : {btnTransmitir, btnEditar, btnExcluir})
        b->setEnabled(QtdCartas > 0 && !registrada());
}

void TFormCTE_CartaCorrecao::Listar(int id) {
    Estado = 0;
    if (Indisponivel(Operacoes.Listar))
        return;
    Operacoes.Listar(ID_CTE, BufDados);
    m_modelo->Configurar(DBGridDados, BufDados, kColunas);
    ColorirStatus(DBGridDados, BufDados, coresCarta);
    Posicionar(DBGridDados, BufDados, id);
    QtdCartas = BufDados.RecordCount();
    btnCancelarClick();
}

void TFormCTE_CartaCorrecao::btnCancelarClick() {
    Estado = 0;
    DBGridDados->setEnabled(true);
    for (QLineEdit* e : {EditGrupo, EditCampo, EditValor, EditNroItem}) {
        e->setEnabled(false);
        e->clear();
    }
    EditNroItem->setText(QStringLiteral("1"));
    btnNovo->setEnabled(true);
    for (QPushButton* b : {btnTransmitir, btnImprimir, btnExportar, btnEmail, btnEditar, btnExcluir})
        b->setEnabled(QtdCartas > 0);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    mostrarStatus();
}

void TFormCTE_CartaCorrecao::btnNovoClick(bool editar) {
    if (editar) {
        if (BufDados.IsEmpty() || registrada())
            return;
        Estado = 3;
        EditGrupo->setText(BufDados.FieldByName(QStringLiteral("GRUPO")).AsString());
        EditCampo->setText(BufDados.FieldByName(QStringLiteral("CAMPO")).AsString());
        EditNroItem->setText(QString::number(BufDados.FieldByName(QStringLiteral("NRO_ITEM")).AsInteger()));
        EditValor->setText(BufDados.FieldByName(QStringLiteral("VALOR")).AsString());
    } else {
        Estado = 1;
    }
    DBGridDados->setEnabled(false);
    for (QLineEdit* e : {EditGrupo, EditCampo, EditValor, EditNroItem})
        e->setEnabled(true);
    EditGrupo->setFocus();
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(b == btnSalvar || b == btnCancelar);
}

void TFormCTE_CartaCorrecao::btnSalvarClick() {
    const struct {
        QLineEdit* edit;
        const char* aviso;
    } obrigatorios[] = {{EditGrupo, "Digite o Grupo da correção!"},
                        {EditCampo, "Digite o Campo da correção!"},
                        {EditValor, "Digite o Valor da correção!"}};
    for (const auto& o : obrigatorios)
        if (o.edit->text().trimmed().isEmpty()) {
            TKdBase::MostrarAviso(QString::fromUtf8(o.aviso));
            o.edit->setFocus();
            return;
        }
    TCartaCorrecaoCTe c;
    c.grupo = EditGrupo->text().trimmed();
    c.campo = EditCampo->text().trimmed();
    c.valor = EditValor->text().trimmed();
    c.nroItem = EditNroItem->text().trimmed().toInt();
    if (c.nroItem == 0) {
        TKdBase::MostrarAviso(QStringLiteral("Digite o Número do item da correção!"));
        EditNroItem->setFocus();
        return;
    }
    int id = idAtual();
    if (Estado == 1) {
        if (Indisponivel(Operacoes.Inserir))
            return;
        id = Operacoes.Inserir(ID_CTE, c);
    } else if (Estado == 3) {
        // A letter registered meanwhile is never rewritten.
        if (registrada() || Indisponivel(Operacoes.Alterar))
            return;
        Operacoes.Alterar(id, c);
    } else {
        return;
    }
    Listar(id);
}

void TFormCTE_CartaCorrecao::btnTransmitirClick() {
    if (BufDados.IsEmpty() || registrada() || Indisponivel(Operacoes.Transmitir))
        return;
    const int id = idAtual();
    // The list is reloaded also when the sending raises.
    struct Recarregar {
        TFormCTE_CartaCorrecao* j;
        int id;
        ~Recarregar() { j->Listar(id); }
    } recarregar{this, id};
    Operacoes.Transmitir(id);
}

void TFormCTE_CartaCorrecao::btnImprimirClick() {
    if (BufDados.IsEmpty() || Indisponivel(Operacoes.Imprimir))
        return;
    Operacoes.Imprimir(BufDados.FieldByName(QStringLiteral("XML")).AsBytes());
}

void TFormCTE_CartaCorrecao::btnExportarClick() {
    if (BufDados.IsEmpty())
        return;
    const QString chave = BufDados.FieldByName(QStringLiteral("CHAVE")).AsString();
    const QByteArray xml = BufDados.FieldByName(QStringLiteral("XML")).AsBytes();
    const int sequencia = BufDados.FieldByName(QStringLiteral("SEQUENCIA")).AsInteger();
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o local para exportação..."), pasta))
        return;
    if (Indisponivel(Operacoes.Exportar))
        return;
    Operacoes.Exportar(chave, sequencia, xml, pasta);
}

void TFormCTE_CartaCorrecao::btnEmailClick() {
    if (BufDados.IsEmpty() || Indisponivel(Operacoes.EnviarEmail))
        return;
    struct Reabilitar {
        QWidget* j;
        ~Reabilitar() { j->setEnabled(true); }
    } reabilitar{this};
    setEnabled(false);
    LabelStatus->setText(QStringLiteral("Status: Enviando Email..."));
    QApplication::processEvents();
    Operacoes.EnviarEmail(idAtual());
}

void TFormCTE_CartaCorrecao::btnExcluirClick() {
    if (BufDados.IsEmpty() || registrada() || Indisponivel(Operacoes.Excluir))
        return;
    const int id = idAtual();
    const int acima = IdAcima(BufDados);
    Operacoes.Excluir(id);
    Listar(acima);
}
