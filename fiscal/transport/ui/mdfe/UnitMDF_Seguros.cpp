#include "fiscal/transport/ui/mdfe/UnitMDF_Seguros.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/transport/libMDF.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QList<TColunaGrade> kColunasSeguradoras = {{"RAZAO", "Seguradora", 0.3},
                                                 {"CNPJ_SEGURADORA", "CNPJ", 0.16},
                                                 {"N_APOLICE", "Número Apólice", 0.18},
                                                 {"RESPONSAVEL", "Responsável", 0.16},
                                                 {"CNPJ_CPF_RESPONSAVEL", "Doc Responsável", 0.2}};
const QList<TColunaGrade> kColunasAverbacoes = {{"NUMERO", "Número", 1.0}};

int idAtual(const TMemDataset& dados) {
    return dados.IsEmpty() ? 0 : dados.FieldByName(QStringLiteral("ID")).AsInteger();
}

} // namespace

TFormMDF_Seguros::TFormMDF_Seguros(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormMDF_Seguros"));
    resize(900, 520);
    using janelas::Edit;
    auto* seguradoras = new QGroupBox(QStringLiteral("Seguradoras"), this);
    seguradoras->setGeometry(8, 4, 884, 300);
    EditRazao =
        Edit(seguradoras, QStringLiteral("Nome da Seguradora"), QStringLiteral("EditRazao"), 8, 18, 300);
    EditCNPJSeguradora = Edit(seguradoras, QStringLiteral("CNPJ da Seguradora"),
                              QStringLiteral("EditCNPJSeguradora"), 314, 18, 180);
    EditNApolice =
        Edit(seguradoras, QStringLiteral("Número da Apólice"), QStringLiteral("EditNApolice"), 500, 18, 180);
    ComboBoxResponsavelSeguro = janelas::Combo(seguradoras, QStringLiteral("Responsável Pelo Seguro"),
                                               QStringLiteral("ComboBoxResponsavelSeguro"), 8, 72, 200);
    EditCNPJ_CPF_Responsavel = Edit(seguradoras, QStringLiteral("CNPJ / CPF do Responsável pelo Seguro"),
                                    QStringLiteral("EditCNPJ_CPF_Responsavel"), 214, 72, 280);
    btnAdicionarSeguradora = Botao(seguradoras, QStringLiteral("Adicionar"),
                                   QStringLiteral("btnAdicionarSeguradora"), 686, 38, 90);
    btnExcluirSeguradora =
        Botao(seguradoras, QStringLiteral("Excluir"), QStringLiteral("btnExcluirSeguradora"), 782, 38, 90);
    DBGridSeguradoras = janelas::Grade(seguradoras, QStringLiteral("DBGridSeguradoras"), 8, 128, 868, 164);
    auto* averbacoes = new QGroupBox(QStringLiteral("Averbações"), this);
    averbacoes->setGeometry(8, 308, 884, 206);
    EditNAverbacao =
        Edit(averbacoes, QStringLiteral("Número da Averbação"), QStringLiteral("EditNAverbacao"), 8, 18, 300);
    btnAdicionarAverb =
        Botao(averbacoes, QStringLiteral("Adicionar"), QStringLiteral("btnAdicionarAverb"), 314, 38, 90);
    btnExcluirAverb =
        Botao(averbacoes, QStringLiteral("Excluir"), QStringLiteral("btnExcluirAverb"), 410, 38, 90);
    DBGridAverbacoes = janelas::Grade(averbacoes, QStringLiteral("DBGridAverbacoes"), 8, 72, 868, 126);
    m_modeloSeguradoras = new TModeloGrade(this);
    m_modeloAverbacoes = new TModeloGrade(this);
    LigarGrade(DBGridSeguradoras, &BufSeguradoras, m_modeloSeguradoras);
    LigarGrade(DBGridAverbacoes, &BufAverbacoes, m_modeloAverbacoes);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("MDF_SEGURO"), {EditRazao});
    LimitarPelaColuna(EditNApolice, QStringLiteral("MDF_SEGURO"), QStringLiteral("N_APOLICE"));
    LimitarPelaColuna(EditNAverbacao, QStringLiteral("MDF_SEGURO_AVERB"), QStringLiteral("NUMERO"));
    setWindowTitle(QStringLiteral("Seguradoras"));
    janelas::DocumentoComLetras(EditCNPJSeguradora);
    janelas::DocumentoComLetras(EditCNPJ_CPF_Responsavel);
    VincularCampo(EditCNPJSeguradora, TCampo::CNPJ_CPF);
    VincularCampo(EditCNPJ_CPF_Responsavel, TCampo::CNPJ_CPF);

    janelas::TComboTexto responsaveis(ComboBoxResponsavelSeguro);
    TMDF::CarregarResponsaveisSeguro(responsaveis);
    janelas::SelecionarCodigo(ComboBoxResponsavelSeguro, 1);
    ComboBoxResponsavelSeguroChange();
    btnExcluirSeguradora->setEnabled(false);
    btnAdicionarAverb->setEnabled(false);
    btnExcluirAverb->setEnabled(false);

    connect(ComboBoxResponsavelSeguro, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxResponsavelSeguroChange(); });
    connect(btnAdicionarSeguradora, &QPushButton::clicked, this, [this] { btnAdicionarSeguradoraClick(); });
    connect(btnExcluirSeguradora, &QPushButton::clicked, this, [this] { btnExcluirSeguradoraClick(); });
    connect(btnAdicionarAverb, &QPushButton::clicked, this, [this] { btnAdicionarAverbClick(); });
    connect(btnExcluirAverb, &QPushButton::clicked, this, [this] { btnExcluirAverbClick(); });
    connect(DBGridSeguradoras->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_carregando)
            seguradoraSelecionada();
    });
}

TFormMDF_Seguros::~TFormMDF_Seguros() = default;

void TFormMDF_Seguros::AoAtivar() {
    CarregarSeguradoras(0);
    GuardarEstadoCampos();
}

void TFormMDF_Seguros::ComboBoxResponsavelSeguroChange() {
    const bool emitente = janelas::Codigo(ComboBoxResponsavelSeguro) == 1;
    EditCNPJ_CPF_Responsavel->setText(emitente && Config ? TKdBase::FormatarCNPJ_CPF(Config->CNPJEmissor())
                                                         : QString());
    EditCNPJ_CPF_Responsavel->setEnabled(!emitente);
}

void TFormMDF_Seguros::CarregarSeguradoras(int id) {
    if (id == 0)
        id = IdSeguro;
    m_carregando = true;
    TMDF m;
    m.ID_MDF = ID_MDF;
    m.ListarSeguros(BufSeguradoras);
    QtdSeguros = BufSeguradoras.RecordCount();
    ConfigurarGrade(DBGridSeguradoras, BufSeguradoras, m_modeloSeguradoras, kColunasSeguradoras);
    janelas::Posicionar(DBGridSeguradoras, BufSeguradoras, id);
    m_carregando = false;
    btnExcluirSeguradora->setEnabled(QtdSeguros > 0);
    btnAdicionarAverb->setEnabled(QtdSeguros > 0);
    seguradoraSelecionada();
}

void TFormMDF_Seguros::seguradoraSelecionada() {
    IdSeguro = idAtual(BufSeguradoras);
    CarregarAverbacoes(0);
}

void TFormMDF_Seguros::CarregarAverbacoes(int id) {
    if (id == 0)
        id = idAtual(BufAverbacoes);
    TMDF().ListarAverbacoes(IdSeguro, BufAverbacoes);
    QtdAverbacoes = BufAverbacoes.RecordCount();
    ConfigurarGrade(DBGridAverbacoes, BufAverbacoes, m_modeloAverbacoes, kColunasAverbacoes);
    janelas::Posicionar(DBGridAverbacoes, BufAverbacoes, id);
    btnExcluirAverb->setEnabled(QtdAverbacoes > 0);
}

void TFormMDF_Seguros::btnAdicionarSeguradoraClick() {
    if (!janelas::DocumentoDaParteAceito(EditCNPJSeguradora, fiscal::TParteDocumento::Seguradora) ||
        !janelas::DocumentoDaParteAceito(EditCNPJ_CPF_Responsavel,
                                         fiscal::TParteDocumento::ResponsavelSeguro))
        return;
    TMDF m;
    m.ID_MDF = ID_MDF;
    m.SEGURADORA_RAZAO = EditRazao->text();
    m.SEGURADORA_CNPJ = EditCNPJSeguradora->text();
    m.SEGURO_NAPOLICE = EditNApolice->text();
    m.SEGURADORA_RESPONSAVEL_TIPO = std::max(0, janelas::Codigo(ComboBoxResponsavelSeguro));
    m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = EditCNPJ_CPF_Responsavel->text();
    const int id = m.InserirSeguro();
    for (QLineEdit* e : {EditRazao, EditCNPJSeguradora, EditNApolice})
        e->clear();
    ComboBoxResponsavelSeguroChange();
    EditRazao->setFocus();
    CarregarSeguradoras(id);
    GuardarEstadoCampos();
}

void TFormMDF_Seguros::btnExcluirSeguradoraClick() {
    const int id = idAtual(BufSeguradoras);
    if (id <= 0)
        return;
    const int acima = janelas::IdAcima(BufSeguradoras);
    TMDF().ExcluirSeguro(id);
    CarregarSeguradoras(acima > 0 ? acima : -1);
}

void TFormMDF_Seguros::btnAdicionarAverbClick() {
    if (IdSeguro <= 0)
        return;
    const int id = TMDF().InserirAverbacao(IdSeguro, EditNAverbacao->text());
    EditNAverbacao->clear();
    EditNAverbacao->setFocus();
    CarregarAverbacoes(id);
    GuardarEstadoCampos();
}

void TFormMDF_Seguros::btnExcluirAverbClick() {
    const int id = idAtual(BufAverbacoes);
    if (id <= 0)
        return;
    const int acima = janelas::IdAcima(BufAverbacoes);
    TMDF().ExcluirAverbacao(id);
    CarregarAverbacoes(acima > 0 ? acima : -1);
}
