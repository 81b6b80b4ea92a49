#include "fiscal/nfe_editor/ui/UnitRejeicaoNF.h"

#include "app/base/KdBase.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace editornfui;

namespace {

const QList<TColunaGrade> kColunas = {{"DATA_HORA", "Data Hora", 0.2},
                                      {"CHAVE", "Chave", 0.5},
                                      {"CSTAT", "Status", 0.1},
                                      {"PROTOCOLO", "Protocolo", 0.2}};

} // namespace

// Each operation runs on a fresh engine; the rejection is an NF-e event (model 55).
TOperacoesRejeicao TFormRejeicaoNF::Operacoes = [] {
    TOperacoesRejeicao o;
    o.Listar = [](TMemDataset& dados) {
        TFiscal f;
        f.ListarRejeicoes(dados);
    };
    o.Inserir = [](const QString& chave) {
        TFiscal f;
        f.CHAVE = chave;
        f.InserirRejeicao();
        return f.ID;
    };
    o.Rejeitar = [](const QString& chave) {
        TFiscal f;
        f.CHAVE = chave;
        f.Modelo = 55;
        f.RejeitarNFEntrada();
    };
    o.Imprimir = [](int id) {
        TFiscal f;
        f.ID = id;
        f.ImprimirRejeicao(f.XMLRejeicao());
    };
    o.Excluir = [](int id) {
        TFiscal f;
        f.ID = id;
        f.ExcluirRejeicao();
    };
    o.Exportar = [](const QString& chave, const QByteArray& xml, const QString& pasta) {
        TFiscal f;
        f.CHAVE = chave;
        f.ExportarRejeicao(xml, pasta);
    };
    return o;
}();

TFormRejeicaoNF::TFormRejeicaoNF(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormRejeicaoNF"));
    resize(900, 500);
    EditChave = Edit(this, QStringLiteral("Chave"), QStringLiteral("EditChave"), 8, 8, 520);
    btnAdicionarChave = Botao(this, QStringLiteral("Adicionar Chave da NF"),
                              QStringLiteral("btnAdicionarChave"), 534, 20, 180);
    DBGridDados = Grade(this, QStringLiteral("DBGridDados"), 8, 64, 884, 340);
    LabelStatus = new QLabel(QStringLiteral("Status:"), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(8, 410, 884, 20);
    btnTransmitir =
        Botao(this, QStringLiteral("Transmitir Selecionada"), QStringLiteral("btnTransmitir"), 8, 440, 200);
    btnImprimir = Botao(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), 216, 440, 120);
    btnExportar = Botao(this, QStringLiteral("Exportar"), QStringLiteral("btnExportar"), 344, 440, 120);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 772, 440, 120);
    m_modelo = new TModeloFinanceiro(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Rejeição de NF de Terceiros")));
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

int TFormRejeicaoNF::idAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

QString TFormRejeicaoNF::campo(const char* nome) const {
    return BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QString::fromLatin1(nome)).AsString();
}

void TFormRejeicaoNF::mostrarStatus() {
    LabelStatus->setText(QStringLiteral("Status: ") + campo("XMOTIVO"));
}

void TFormRejeicaoNF::Listar(int id) {
    if (Indisponivel(Operacoes.Listar))
        return;
    Operacoes.Listar(BufDados);
    QtdChaves = BufDados.RecordCount();
    m_modelo->Configurar(DBGridDados, BufDados, kColunas);
    ColorirStatus(DBGridDados, BufDados, CoresStatusEvento);
    Posicionar(DBGridDados, BufDados, id);
    mostrarStatus();
    for (QPushButton* b : {btnExcluir, btnTransmitir, btnImprimir, btnExportar})
        b->setEnabled(QtdChaves > 0);
}

void TFormRejeicaoNF::EditChaveExit() {
    EditChave->setText(TKdBase::ExtrairNumeros(EditChave->text(), true));
}

void TFormRejeicaoNF::btnAdicionarChaveClick() {
    const QString chave = TKdBase::ExtrairNumeros(EditChave->text(), true);
    if (!TKdBase::ValidarChaveAcesso(chave, false)) {
        TKdBase::MostrarAviso(QStringLiteral("Chave inválida!"));
        EditChave->setFocus();
        return;
    }
    if (Indisponivel(Operacoes.Inserir))
        return;
    Listar(Operacoes.Inserir(chave));
}

void TFormRejeicaoNF::btnTransmitirClick() {
    if (BufDados.IsEmpty() || Indisponivel(Operacoes.Rejeitar))
        return;
    const int id = idAtual();
    Operacoes.Rejeitar(campo("CHAVE"));
    Listar(id);
}

void TFormRejeicaoNF::btnImprimirClick() {
    if (BufDados.IsEmpty() || Indisponivel(Operacoes.Imprimir))
        return;
    Operacoes.Imprimir(idAtual());
}

void TFormRejeicaoNF::btnExportarClick() {
    if (BufDados.IsEmpty())
        return;
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o local para exportação..."), pasta))
        return;
    if (Indisponivel(Operacoes.Exportar))
        return;
    Operacoes.Exportar(campo("CHAVE"), BufDados.FieldByName(QStringLiteral("XML")).AsBytes(), pasta);
}

void TFormRejeicaoNF::btnExcluirClick() {
    if (BufDados.IsEmpty())
        return;
    const int cstat = BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
    if (cstat == 135 || cstat == 136) {
        TKdBase::MostrarAviso(QStringLiteral("Rejeição já enviada!"));
        return;
    }
    if (Indisponivel(Operacoes.Excluir))
        return;
    const int id = idAtual();
    const int acima = IdAcima(BufDados);
    Operacoes.Excluir(id);
    Listar(acima);
}
