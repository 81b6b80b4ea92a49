#include "fiscal/transport/ui/mdfe/UnitMDF_Condutores.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/transport/libMDF.h"
#include "fiscal/transport/ui/mdfe/ApoioMDF.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QList<TColunaGrade> kColunas = {
    {"XNOME", "Nome do Condutor", 0.45}, {"CPF", "CPF", 0.2}, {"EMAIL", "EMAIL", 0.35}};

} // namespace

TFormMDF_Condutores::TFormMDF_Condutores(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormMDF_Condutores"));
    resize(640, 420);
    DBGridDados = janelas::Grade(this, QStringLiteral("DBGridDados"), 8, 8, 624, 230);
    EditXNOME =
        janelas::Edit(this, QStringLiteral("Nome do Condutor"), QStringLiteral("EditXNOME"), 8, 244, 400);
    EditCPF = janelas::Edit(this, QStringLiteral("CPF"), QStringLiteral("EditCPF"), 414, 244, 218);
    EditEmail = janelas::Edit(this, QStringLiteral("Email"), QStringLiteral("EditEmail"), 8, 298, 624);
    btnNovo = Botao(this, QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8, 380, 118);
    btnEditar = Botao(this, QStringLiteral("Editar"), QStringLiteral("btnEditar"), 134, 380, 118);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 260, 380, 118);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 386, 380, 118);
    btnCancelar = Botao(this, QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 512, 380, 118);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("MDF_CONDUTORES"), {EditXNOME, EditEmail});
    setWindowTitle(QStringLiteral("Condutores do MDF"));
    DefinirCaixa(EditEmail, TCaixa::Minuscula);
    janelas::DocumentoSoDigitos(EditCPF); // a CPF has no letters
    VincularCampo(EditXNOME, TCampo::Texto);
    VincularCampo(EditCPF, TCampo::CNPJ_CPF);

    m_edicao = {DBGridDados, {EditXNOME, EditCPF, EditEmail}, btnNovo, btnEditar, btnExcluir, btnSalvar,
                btnCancelar};
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(1); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(3); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    btnCancelarClick();
}

TFormMDF_Condutores::~TFormMDF_Condutores() = default;

void TFormMDF_Condutores::AoAtivar() {
    Carregar(0);
}

void TFormMDF_Condutores::Carregar(int id) {
    TMDF m;
    m.ID_MDF = ID_MDF;
    m.ListarCondutores(BufDados);
    QtdCondutores = BufDados.RecordCount();
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    janelas::Posicionar(DBGridDados, BufDados, id);
    btnCancelarClick();
}

void TFormMDF_Condutores::btnCancelarClick() {
    Modo = 0;
    m_edicao.Navegar(QtdCondutores > 0);
    ColorirEdit(EditXNOME, QColor());
    ColorirEdit(EditCPF, QColor());
    SoltarEstadoCampos();
}

void TFormMDF_Condutores::btnNovoClick(int modo) {
    if (modo == 3) {
        if (BufDados.IsEmpty())
            return;
        EditXNOME->setText(BufDados.FieldByName(QStringLiteral("XNOME")).AsString());
        EditCPF->setText(TKdBase::FormatarCNPJ_CPF(BufDados.FieldByName(QStringLiteral("CPF")).AsString()));
        EditEmail->setText(BufDados.FieldByName(QStringLiteral("EMAIL")).AsString());
    }
    Modo = modo;
    m_edicao.Editar();
    EditXNOME->setFocus();
    GuardarEstadoCampos();
}

void TFormMDF_Condutores::btnSalvarClick() {
    if (Modo == 0)
        return;
    if (TKdBase::ContarCaracteres(EditXNOME->text().trimmed()) == 0) {
        RecusarNaCaixa(EditXNOME, QStringLiteral("Digite o nome do condutor!"));
        ColorirEdit(EditXNOME, CorInvalido);
        return;
    }
    // Only a CPF: the driver's column and the layout's condutor hold 11 digits, so a CNPJ that passes the
    // shared check would only fail at the database.
    if (TKdBase::ExtrairNumeros(EditCPF->text(), true).size() != 11 ||
        !TKdBase::ValidarCNPJ_CPF(EditCPF->text(), false)) {
        TKdBase::MostrarAviso(QStringLiteral("CPF inválido!"));
        EditCPF->setFocus();
        return;
    }
    TMDF m;
    m.ID_MDF = ID_MDF;
    int id = 0;
    if (Modo == 1) {
        id = m.InserirCondutor(ID_MDF, EditXNOME->text().trimmed(), EditCPF->text(),
                               EditEmail->text().trimmed());
    } else {
        id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
        m.AlterarCondutor(id, EditXNOME->text().trimmed(), EditCPF->text(), EditEmail->text().trimmed());
    }
    Carregar(id);
}

void TFormMDF_Condutores::btnExcluirClick() {
    if (BufDados.IsEmpty() || Modo != 0)
        return;
    const int id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    const int acima = janelas::IdAcima(BufDados);
    TMDF().ExcluirCondutor(id);
    Carregar(acima);
}
