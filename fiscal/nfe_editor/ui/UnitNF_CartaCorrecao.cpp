#include "fiscal/nfe_editor/ui/UnitNF_CartaCorrecao.h"

#include "app/base/KdBase.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace editornfui;

namespace {

const QList<TColunaGrade> kColunas = {{"DATA_HORA", "Data/Hora", 0.16}, {"SERIE", "Série NF", 0.07},
                                      {"NNF", "Número NF", 0.10},       {"SEQUENCIA", "Seq CCE", 0.07},
                                      {"CHAVE", "Chave NF", 0.38},      {"CSTAT", "Status", 0.07},
                                      {"NPROT", "Protocolo", 0.15}};

const QString kEnviada = QStringLiteral("Carta já enviada!");

} // namespace

// Each operation runs on a fresh engine; the letters are NF-e events (model 55).
TOperacoesCartaCorrecao TFormNF_CartaCorrecao::Operacoes = [] {
    TOperacoesCartaCorrecao o;
    o.Listar = [](int idNF, TMemDataset& dados) {
        TFiscal f;
        f.ID_NF = idNF;
        f.ListarCartasCorrecao(dados);
    };
    o.Inserir = [](int idNF, const QString& texto) {
        TFiscal f;
        f.ID_NF = idNF;
        f.XCORRECAO = texto;
        f.InserirCartaCorrecao();
        return f.ID;
    };
    o.Alterar = [](int id, const QString& texto) {
        TFiscal f;
        f.ID = id;
        f.XCORRECAO = texto;
        f.AlterarCartaCorrecao();
    };
    o.Enviar = [](int id, const QString& chave, int sequencia, const QString& texto) {
        TFiscal f;
        f.ID = id;
        f.CHAVE = chave;
        f.NSEQ_EVENTO = sequencia;
        f.XCORRECAO = texto;
        f.Modelo = 55;
        f.EnviarCartaCorrecao();
    };
    o.Imprimir = [](int id) {
        TFiscal f;
        f.ID = id;
        f.ImprimirCartaCorrecao(f.XMLCartaCorrecao());
    };
    o.EnviarEmail = [](int id) {
        TFiscal f;
        f.ID = id;
        f.Modelo = 55;
        f.EnviarEmailCartaCorrecao();
    };
    o.Excluir = [](int id) {
        TFiscal f;
        f.ID = id;
        f.ExcluirCartaCorrecao();
    };
    o.Exportar = [](const QString& chave, int sequencia, const QByteArray& xml, const QString& pasta) {
        TFiscal f;
        f.CHAVE = chave;
        f.NSEQ_EVENTO = sequencia;
        f.ExportarCartaCorrecao(xml, pasta);
    };
    return o;
}();

TFormNF_CartaCorrecao::TFormNF_CartaCorrecao(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_CartaCorrecao"));
    resize(900, 520);
    DBGridDados = Grade(this, QStringLiteral("DBGridDados"), 8, 8, 884, 300);
    auto* texto =
        new QGroupBox(QStringLiteral("Texto da Correção - Separ linhas com \";\" (ponto e vírgula)"), this);
    texto->setGeometry(8, 314, 884, 56);
    EditTexto = new QLineEdit(texto);
    EditTexto->setObjectName(QStringLiteral("EditTexto"));
    EditTexto->setGeometry(8, 22, 868, 26);
    EditTexto->setMaxLength(1000);
    LabelStatus = new QLabel(QStringLiteral("Status:"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(8, 376, 884, 20);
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
                         402 + (n / 5) * 40, 170);
        ++n;
    }
    m_modelo = new TModeloFinanceiro(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    VincularCampo(EditTexto, TCampo::Texto);
    setWindowTitle(LegendaLoja(QStringLiteral("Carta de Correção Eletrônica")));

    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(false); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(true); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btnEmailClick(); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarStatus(); });
    btnCancelarClick();
}

int TFormNF_CartaCorrecao::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

bool TFormNF_CartaCorrecao::enviada() const {
    if (BufDados.IsEmpty())
        return false;
    const int cstat = BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
    return cstat == 135 || cstat == 136;
}

void TFormNF_CartaCorrecao::mostrarStatus() {
    LabelStatus->setText(
        QStringLiteral("Status: ") +
        (BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QStringLiteral("XMOTIVO")).AsString()));
}

void TFormNF_CartaCorrecao::Listar(int id) {
    if (Indisponivel(Operacoes.Listar))
        return;
    Operacoes.Listar(ID_NF, BufDados);
    m_modelo->Configurar(DBGridDados, BufDados, kColunas);
    ColorirStatus(DBGridDados, BufDados, CoresStatusEvento);
    Posicionar(DBGridDados, BufDados, id);
    QtdCartas = BufDados.RecordCount();
    mostrarStatus();
    btnCancelarClick();
}

void TFormNF_CartaCorrecao::btnCancelarClick() {
    Estado = 0;
    DBGridDados->setEnabled(true);
    EditTexto->setEnabled(false);
    EditTexto->clear();
    btnNovo->setEnabled(true);
    for (QPushButton* b : {btnTransmitir, btnImprimir, btnExportar, btnEmail, btnEditar, btnExcluir})
        b->setEnabled(QtdCartas > 0);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
}

void TFormNF_CartaCorrecao::btnNovoClick(bool editar) {
    if (editar) {
        if (BufDados.IsEmpty())
            return;
        if (enviada()) {
            TKdBase::MostrarAviso(kEnviada);
            return;
        }
        Estado = 3;
        EditTexto->setText(BufDados.FieldByName(QStringLiteral("XCORRECAO")).AsString());
    } else {
        Estado = 1;
    }
    DBGridDados->setEnabled(false);
    EditTexto->setEnabled(true);
    EditTexto->setFocus();
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(b == btnSalvar || b == btnCancelar);
}

void TFormNF_CartaCorrecao::btnSalvarClick() {
    const QString texto = EditTexto->text().trimmed();
    int id = idAtual();
    if (Estado == 1) {
        if (Indisponivel(Operacoes.Inserir))
            return;
        id = Operacoes.Inserir(ID_NF, texto);
    } else if (Estado == 3) {
        // A letter sent meanwhile is not rewritten.
        if (enviada()) {
            TKdBase::MostrarAviso(kEnviada);
            return;
        }
        if (Indisponivel(Operacoes.Alterar))
            return;
        Operacoes.Alterar(id, texto);
    }
    Listar(id);
}

void TFormNF_CartaCorrecao::btnTransmitirClick() {
    if (BufDados.IsEmpty())
        return;
    if (enviada()) {
        TKdBase::MostrarAviso(kEnviada);
        return;
    }
    if (Indisponivel(Operacoes.Enviar))
        return;
    const int id = idAtual();
    const QString chave = BufDados.FieldByName(QStringLiteral("CHAVE")).AsString();
    const int sequencia = BufDados.FieldByName(QStringLiteral("SEQUENCIA")).AsInteger();
    const QString texto = BufDados.FieldByName(QStringLiteral("XCORRECAO")).AsString();
    setEnabled(false);
    LabelStatus->setText(QStringLiteral("Status: Transmitindo..."));
    QApplication::processEvents();
    // The window comes back, and the list is reloaded, also when the sending raises.
    try {
        Operacoes.Enviar(id, chave, sequencia, texto);
    } catch (...) {
        setEnabled(true);
        Listar(id);
        throw;
    }
    setEnabled(true);
    Listar(id);
}

void TFormNF_CartaCorrecao::btnImprimirClick() {
    if (BufDados.IsEmpty() || Indisponivel(Operacoes.Imprimir))
        return;
    Operacoes.Imprimir(idAtual());
}

void TFormNF_CartaCorrecao::btnExportarClick() {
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

void TFormNF_CartaCorrecao::btnEmailClick() {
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

void TFormNF_CartaCorrecao::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    const int id = idAtual();
    const int acima = IdAcima(BufDados);
    if (enviada()) {
        TKdBase::MostrarAviso(kEnviada);
        return;
    }
    if (Indisponivel(Operacoes.Excluir))
        return;
    Operacoes.Excluir(id);
    Listar(acima);
}
