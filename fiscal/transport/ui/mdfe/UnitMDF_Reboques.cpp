#include "fiscal/transport/ui/mdfe/UnitMDF_Reboques.h"

#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/CaixaElemento.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/transport/libMDF.h"
#include "fiscal/transport/ui/mdfe/ApoioMDF.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QList<TColunaGrade> kColunas = {{"CINT", "Cód Interno", 0.14},
                                      {"PLACA", "Placa", 0.14},
                                      {"RENAVAM", "Renavam", 0.18},
                                      {"TARA", "Tara", 0.12},
                                      {"CAP_KG", "Cap. KG", 0.14},
                                      {"CAP_M3", "Cap. M3", 0.14},
                                      {"UF", "UF", 0.14}};

} // namespace

TFormMDF_Reboques::TFormMDF_Reboques(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormMDF_Reboques"));
    resize(720, 440);
    using janelas::Edit;
    DBGridDados = janelas::Grade(this, QStringLiteral("DBGridDados"), 8, 8, 704, 230);
    EditCINT = Edit(this, QStringLiteral("Cód Interno"), QStringLiteral("EditCINT"), 8, 244, 120);
    EditPLACA = Edit(this, QStringLiteral("Placa"), QStringLiteral("EditPLACA"), 134, 244, 110);
    EditRENAVAM = Edit(this, QStringLiteral("Renavam"), QStringLiteral("EditRENAVAM"), 250, 244, 150);
    EditTARA = Edit(this, QStringLiteral("Tara"), QStringLiteral("EditTARA"), 406, 244, 96);
    EditCAPKG = Edit(this, QStringLiteral("Cap. KG"), QStringLiteral("EditCAPKG"), 508, 244, 100);
    EditCAPM3 = Edit(this, QStringLiteral("Cap. M3"), QStringLiteral("EditCAPM3"), 614, 244, 98);
    ComboBoxTPCAR = janelas::Combo(this, QStringLiteral("Tipo de Carroceria"),
                                   QStringLiteral("ComboBoxTPCAR"), 8, 298, 220);
    ComboBoxUF =
        janelas::Combo(this, QStringLiteral("UF"), QStringLiteral("ComboBoxUF"), 234, 298, 90, {}, true);
    btnNovo = Botao(this, QStringLiteral("Novo"), QStringLiteral("btnNovo"), 8, 400, 134);
    btnEditar = Botao(this, QStringLiteral("Editar"), QStringLiteral("btnEditar"), 150, 400, 134);
    btnExcluir = Botao(this, QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), 292, 400, 134);
    btnSalvar = Botao(this, QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 434, 400, 134);
    btnCancelar = Botao(this, QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 576, 400, 134);
    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("MDF_REBOQUES"), {EditRENAVAM, EditCINT});
    VincularElemento(EditPLACA, TElemento::Placa, QStringLiteral("Placa"));
    setWindowTitle(QStringLiteral("Reboques do MDF"));
    for (QLineEdit* e : {EditTARA, EditCAPKG, EditCAPM3}) {
        mdfeui::CampoInteiro(e);
        janelas::SomenteDigitos(e);
    }
    for (QLineEdit* e : {EditCINT, EditPLACA, EditRENAVAM})
        VincularCampo(e, TCampo::Texto);
    janelas::TComboTexto tipos(ComboBoxTPCAR), ufs(ComboBoxUF);
    TMDF::CarregarTiposCarroceria(tipos);
    TMDF::CarregarUFs(ufs);

    m_edicao = {DBGridDados,
                {EditCINT, EditPLACA, EditRENAVAM, EditTARA, EditCAPKG, EditCAPM3, ComboBoxTPCAR, ComboBoxUF},
                btnNovo,
                btnEditar,
                btnExcluir,
                btnSalvar,
                btnCancelar};
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(1); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnNovoClick(3); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    LigarCancelar(btnCancelar, [this] { btnCancelarClick(); });
    btnCancelarClick();
}

TFormMDF_Reboques::~TFormMDF_Reboques() = default;

void TFormMDF_Reboques::AoAtivar() {
    Carregar(0);
}

void TFormMDF_Reboques::Carregar(int id) {
    TMDF m;
    m.ID_MDF = ID_MDF;
    m.ListarReboques(BufDados);
    QtdReboques = BufDados.RecordCount();
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    janelas::Posicionar(DBGridDados, BufDados, id);
    btnCancelarClick();
}

void TFormMDF_Reboques::btnCancelarClick() {
    Modo = 0;
    m_edicao.Navegar(QtdReboques > 0);
    SoltarEstadoCampos();
}

void TFormMDF_Reboques::btnNovoClick(int modo) {
    if (modo == 3) {
        if (BufDados.IsEmpty())
            return;
        auto campo = [this](const char* nome) { return BufDados.FieldByName(QString::fromLatin1(nome)); };
        EditCINT->setText(campo("CINT").AsString());
        EditPLACA->setText(campo("PLACA").AsString());
        EditRENAVAM->setText(campo("RENAVAM").AsString());
        EditTARA->setText(QString::number(campo("TARA").AsInteger()));
        EditCAPKG->setText(QString::number(campo("CAP_KG").AsInteger()));
        EditCAPM3->setText(QString::number(campo("CAP_M3").AsInteger()));
        janelas::DefinirTexto(ComboBoxUF, campo("UF").AsString());
        janelas::SelecionarCodigo(ComboBoxTPCAR, campo("TPCAR").AsInteger());
    } else {
        for (QLineEdit* e : {EditTARA, EditCAPKG, EditCAPM3})
            e->setText(QStringLiteral("0"));
        janelas::DefinirTexto(ComboBoxUF, Config ? Config->UFEmissor() : QString());
        ComboBoxTPCAR->setCurrentIndex(0);
    }
    Modo = modo;
    m_edicao.Editar();
    EditCINT->setFocus();
    GuardarEstadoCampos();
}

void TFormMDF_Reboques::btnSalvarClick() {
    if (Modo == 0 || !ConferirElemento(EditPLACA) || !ListasAceitas())
        return;
    TMDF::TReboque r;
    r.CINT = EditCINT->text();
    r.PLACA = EditPLACA->text();
    r.RENAVAM = EditRENAVAM->text();
    r.TARA = mdfeui::TextoInteiro(EditTARA->text());
    r.CAP_KG = mdfeui::TextoInteiro(EditCAPKG->text());
    r.CAP_M3 = mdfeui::TextoInteiro(EditCAPM3->text());
    r.TPCAR = std::max(0, janelas::Codigo(ComboBoxTPCAR));
    r.UF = TextoSelecionado(ComboBoxUF);
    TMDF m;
    m.ID_MDF = ID_MDF;
    int id = 0;
    if (Modo == 1) {
        id = m.InserirReboque(r);
    } else {
        id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
        m.AlterarReboque(id, r);
    }
    Carregar(id);
}

void TFormMDF_Reboques::btnExcluirClick() {
    if (BufDados.IsEmpty() || Modo != 0)
        return;
    const int id = BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    const int acima = janelas::IdAcima(BufDados);
    TMDF().ExcluirReboque(id);
    Carregar(acima);
}
