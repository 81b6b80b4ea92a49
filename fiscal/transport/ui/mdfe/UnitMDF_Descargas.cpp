#include "fiscal/transport/ui/mdfe/UnitMDF_Descargas.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/transport/libMDF.h"
#include "fiscal/transport/ui/mdfe/ApoioMDF.h"
#include "platform/util/ChaveAcesso.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QList<TColunaGrade> kColunasMunicipios = {{"XMUNDESCARGA", "Municípios", 1.0}};
const QList<TColunaGrade> kColunasDocumentos = {
    {"MODELO", "Mod", 0.1}, {"DOC", "Doc", 0.1}, {"CHAVE", "Chave", 0.8}};

int idAtual(const TMemDataset& dados) {
    return dados.IsEmpty() ? 0 : dados.FieldByName(QStringLiteral("ID")).AsInteger();
}

} // namespace

TFormMDF_Descargas::TFormMDF_Descargas(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormMDF_Descargas"));
    resize(900, 470);
    auto* municipios = new QGroupBox(QStringLiteral("Municípios de Descarga"), this);
    municipios->setGeometry(8, 4, 330, 460);
    ComboBoxUF =
        janelas::Combo(municipios, QStringLiteral("UF"), QStringLiteral("ComboBoxUF"), 8, 18, 80, {}, true);
    ComboBoxMun = janelas::Combo(municipios, QStringLiteral("Município"), QStringLiteral("ComboBoxMun"), 94,
                                 18, 228, {}, true);
    btnAddMun =
        Botao(municipios, QStringLiteral("Adicionar Município"), QStringLiteral("btnAddMun"), 8, 72, 153);
    btnDelMun =
        Botao(municipios, QStringLiteral("Remover Município"), QStringLiteral("btnDelMun"), 169, 72, 153);
    DBGridMunicipios = janelas::Grade(municipios, QStringLiteral("DBGridMunicipios"), 8, 106, 314, 346);
    auto* documentos = new QGroupBox(QStringLiteral("Documentos Descarregados"), this);
    documentos->setGeometry(344, 4, 548, 460);
    EditChave = janelas::Edit(documentos, QStringLiteral("Chave"), QStringLiteral("EditChave"), 8, 18, 532);
    btnAddDoc =
        Botao(documentos, QStringLiteral("Adicionar Documento"), QStringLiteral("btnAddDoc"), 8, 72, 160);
    btnDelDoc =
        Botao(documentos, QStringLiteral("Remover Documento"), QStringLiteral("btnDelDoc"), 176, 72, 160);
    DBGridDocumentos = janelas::Grade(documentos, QStringLiteral("DBGridDocumentos"), 8, 106, 532, 346);
    m_modeloMunicipios = new TModeloGrade(this);
    m_modeloDocumentos = new TModeloGrade(this);
    LigarGrade(DBGridMunicipios, &BufMunicipios, m_modeloMunicipios);
    LigarGrade(DBGridDocumentos, &BufDocumentos, m_modeloDocumentos);
    AplicarPadroes();
    setWindowTitle(QStringLiteral("Descargas do MDF"));
    janelas::CaracteresChave(EditChave);
    EditChave->installEventFilter(this);
    ComboBoxUF->installEventFilter(this);

    janelas::TComboTexto ufs(ComboBoxUF);
    TMDF::CarregarUFs(ufs);
    janelas::DefinirTexto(ComboBoxUF, Config ? Config->UFEmissor() : QString());
    ComboBoxUFChange();
    btnAddDoc->setEnabled(false);
    btnDelMun->setEnabled(false);
    btnDelDoc->setEnabled(false);

    connect(ComboBoxUF, &QComboBox::currentIndexChanged, this, [this] { ComboBoxUFChange(); });
    connect(btnAddMun, &QPushButton::clicked, this, [this] { btnAddMunClick(); });
    connect(btnDelMun, &QPushButton::clicked, this, [this] { btnDelMunClick(); });
    connect(btnAddDoc, &QPushButton::clicked, this, [this] { btnAddDocClick(); });
    connect(btnDelDoc, &QPushButton::clicked, this, [this] { btnDelDocClick(); });
    connect(DBGridMunicipios->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_carregando)
            municipioSelecionado();
    });
}

TFormMDF_Descargas::~TFormMDF_Descargas() = default;

void TFormMDF_Descargas::AoAtivar() {
    CarregarMunicipios(0);
    GuardarEstadoCampos();
}

bool TFormMDF_Descargas::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (objeto == EditChave)
            EditChaveExit();
        else if (objeto == ComboBoxUF)
            ComboBoxUFChange();
    }
    return TKdPadrao::eventFilter(objeto, e);
}

void TFormMDF_Descargas::CarregarMunicipios(int id) {
    {
        // The documents follow the selection once, after the whole list is in.
        m_carregando = true;
        TMDF m;
        m.ID_MDF = ID_MDF;
        m.ListarDescargas(BufMunicipios);
        ConfigurarGrade(DBGridMunicipios, BufMunicipios, m_modeloMunicipios, kColunasMunicipios);
        janelas::Posicionar(DBGridMunicipios, BufMunicipios, id);
        m_carregando = false;
    }
    municipioSelecionado();
    btnAddDoc->setEnabled(!BufMunicipios.IsEmpty());
    btnDelMun->setEnabled(!BufMunicipios.IsEmpty());
}

void TFormMDF_Descargas::municipioSelecionado() {
    IdDescarga = idAtual(BufMunicipios);
    CarregarDocumentos(0);
}

void TFormMDF_Descargas::CarregarDocumentos(int id) {
    TMDF().ListarDocumentosDescarga(IdDescarga, BufDocumentos);
    ConfigurarGrade(DBGridDocumentos, BufDocumentos, m_modeloDocumentos, kColunasDocumentos);
    janelas::Posicionar(DBGridDocumentos, BufDocumentos, id);
    btnDelDoc->setEnabled(!BufDocumentos.IsEmpty());
}

void TFormMDF_Descargas::ComboBoxUFChange() {
    // Leaving the state unchanged keeps the town chosen.
    if (ComboBoxUF->currentText() == m_ufMunicipios)
        return;
    m_ufMunicipios = ComboBoxUF->currentText();
    janelas::TComboTexto c(ComboBoxMun);
    TMDF::CarregarMunicipios(c, ComboBoxUF->currentText());
}

void TFormMDF_Descargas::btnAddMunClick() {
    int codigo = 0;
    QString nome;
    if (!ListaAceita(ComboBoxUF) || !mdfeui::MunicipioDaLista(ComboBoxMun, codigo, nome))
        return;
    TMDF m;
    m.ID_MDF = ID_MDF;
    const int id = m.InserirDescarga(ID_MDF, codigo, nome);
    CarregarMunicipios(id);
    // What is stored leaves nothing to lose; a refused town stays guarded.
    if (id > 0)
        GuardarEstadoCampos();
}

void TFormMDF_Descargas::btnDelMunClick() {
    const int id = idAtual(BufMunicipios);
    if (id <= 0)
        return;
    const int acima = janelas::IdAcima(BufMunicipios);
    TMDF().ExcluirDescarga(id);
    CarregarMunicipios(acima);
}

void TFormMDF_Descargas::EditChaveExit() {
    EditChave->setText(util::TextoId(EditChave->text()));
}

void TFormMDF_Descargas::btnAddDocClick() {
    if (IdDescarga <= 0)
        return;
    const QString chave = util::TextoChave(util::TextoId(EditChave->text()));
    if (!TKdBase::ValidarChaveAcesso(chave, false)) {
        TKdBase::MostrarAviso(QStringLiteral("Chave inválida!"));
        EditChave->setFocus();
        return;
    }
    const int modelo = chave.mid(20, 2).toInt();
    if (modelo != 55 && modelo != 57) {
        TKdBase::MostrarAviso(
            QStringLiteral("Modelo de documento inválido!\rSó é Permitido NFe 55 e CTe 57"));
        EditChave->setFocus();
        return;
    }
    {
        // A key of the kind the issuer type does not carry would be kept here and left out of every build:
        // the type is the one the editor shows, which its "Salvar" will store.
        int tipo = TPEMIT;
        if (tipo <= 0) {
            TMDF m;
            m.ID_MDF = ID_MDF;
            m.Carregar();
            tipo = m.TPEMIT;
        }
        if (const QString fora = TMDF::DocumentoDescargaForaDoTipo(tipo, modelo); !fora.isEmpty()) {
            TKdBase::MostrarAviso(fora);
            EditChave->setFocus();
            return;
        }
    }
    {
        // The key stays in its box after "Adicionar Documento": a second Enter would list it again.
        TMDF m;
        m.ID_MDF = ID_MDF;
        if (m.DocumentoDescargaListado(chave)) {
            TKdBase::MostrarAviso(QStringLiteral("Esta chave já está nos documentos de descarga do MDF-e!"));
            EditChave->setFocus();
            return;
        }
    }
    const int id = TMDF().InserirDocumentoDescarga(IdDescarga, modelo, chave);
    CarregarDocumentos(id);
    if (id > 0)
        GuardarEstadoCampos();
}

void TFormMDF_Descargas::btnDelDocClick() {
    const int id = idAtual(BufDocumentos);
    if (id <= 0)
        return;
    const int acima = janelas::IdAcima(BufDocumentos);
    TMDF().ExcluirDocumentoDescarga(id);
    CarregarDocumentos(acima);
}
