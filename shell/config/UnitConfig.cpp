/*
 * Lists the program's settings in a searchable grid and edits one at a time in a text box, check
 * box or date box picked from the shape of its value. Choosing a row moves BufConfig to that
 * record, and the editors are filled from it, not from the grid, which shows secrets masked.
 * Editing locks the grid and the search until save or cancel, and both end in the same routine,
 * which reloads the list. Where a value is written depends on the record's LOCAL: the database
 * settings or the ini file.
 */
#include "shell/config/UnitConfig.h"

#include "app/base/KdBase.h"
#include "app/config/ConversoesConfig.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <optional>

namespace {

// Used for reading and for writing dates, so a saved date is recognised again on reload;
// FormaValor's slash positions, 2 and 5, depend on it too.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
// Fixed length, so the grid tells neither how long a secret is nor whether one is stored.
const QString kMascara = QStringLiteral("********");

// Gives an invalid date, not an error, when the text doesn't fit the format; FormaValor relies on
// that to turn down look-alikes.
QDate LerData(const QString& texto) {
    return QDate::fromString(texto.trimmed(), kFormatoData);
}

// None when the text was made under another key (another terminal's): never shown as the stored text. A
// text written in clear is read as clear, as the settings load reads it.
std::optional<QString> Decifrar(const QString& gravado) {
    const KdCrypt::TGravado lido = KdCrypt::LerGravado(gravado);
    if (lido.estado == KdCrypt::TGravado::Estado::Ilegivel)
        return std::nullopt;
    TKdBase::RegistrarSegredo(lido.claro); // kept out of the error log
    return lido.claro;
}

} // namespace

// The grid's view of the settings: the search by a part of the key, and secrets masked.
class TFiltroConfig : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Filtering is run again over the rows at once; an empty text lets every row through.
    void DefinirBusca(const QString& texto) {
        m_busca = texto;
        invalidateFilter();
    }
    // Column 0 is the key, 1 the value and 2 the place it is stored. The mask covers the edit role
    // as well as the display role, so code reading the value through the view's model gets
    // asterisks too; the real value must come from BufConfig.
    QVariant data(const QModelIndex& indice, int papel) const override {
        if (indice.column() == 1 && (papel == Qt::DisplayRole || papel == Qt::EditRole)) {
            const QModelIndex campo = indice.siblingAtColumn(0);
            const QModelIndex local = indice.siblingAtColumn(2);
            if (TFormConfig::EhSegredo(campo.data().toString(), local.data().toString()))
                return kMascara;
        }
        if (indice.column() == 2 && papel == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QSortFilterProxyModel::data(indice, papel);
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        static const QStringList titulos = {QStringLiteral("Campo"), QStringLiteral("Valor"),
                                            QStringLiteral("Sessão")};
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < titulos.size())
            return titulos.at(secao);
        if (o == Qt::Horizontal && papel == Qt::TextAlignmentRole && secao == 2)
            return int(Qt::AlignCenter);
        return QSortFilterProxyModel::headerData(secao, o, papel);
    }

  protected:
    // Looks only at the key in column 0, so a search never matches on a value and can't be used to
    // probe a masked one.
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override {
        if (m_busca.isEmpty())
            return true;
        // Literal, case included: an apostrophe or a wildcard is just a character of the key.
        return sourceModel()->index(linha, 0, pai).data().toString().contains(m_busca, Qt::CaseSensitive);
    }

  private:
    QString m_busca;
};

// The first match wins: date, then boolean, then number, then text. The size test comes first
// because at(5) needs six characters. "31/12/2024" is a date, while "31/02/2024" passes the slash
// test but isn't a real day and goes on to the later tests. Among texts the money conversion
// accepts, a comma makes Moeda, so "10,50" is Moeda and "15" is Inteiro.
TFormConfig::TForma TFormConfig::FormaValor(const QString& valor) {
    if (valor.size() >= 6 && valor.at(2) == u'/' && valor.at(5) == u'/') {
        // A text that only looks like a date stays a text rather than failing each time it is shown.
        if (LerData(valor).isValid())
            return TForma::Data;
    }
    const QString maiusculo = valor.toUpper();
    if (maiusculo == QLatin1String("TRUE") || maiusculo == QLatin1String("FALSE"))
        return TForma::Booleano;
    try {
        conversao::TextoParaMoeda(valor);
    } catch (const std::exception&) {
        return TForma::Texto;
    }
    return valor.contains(u',') ? TForma::Moeda : TForma::Inteiro;
}

// The key is compared without regard to case or outer spaces, the place exactly. The grid's mask,
// the editor's password mode and the encryption on save all rest on this answer, so a new secret
// setting has to be added here.
bool TFormConfig::EhSegredo(const QString& campo, const QString& local) {
    const QString c = campo.trimmed().toUpper();
    if (local == QLatin1String("DB"))
        return c == QLatin1String("NF_CERT_SENHA") || c == QLatin1String("NF_CSC");
    if (local == QLatin1String(TKdConfig::kSecao))
        return c == QLatin1String("SENHA BANCO");
    return false;
}

// Returns the message to show, or an empty text when the value is accepted. Secrets are measured
// by a rule of their own, on the clear text as typed.
QString TFormConfig::RecusaValor(const QString& campo, const QString& local, const QString& texto) {
    if (EhSegredo(campo, local))
        return TKdConfig::SegredoGrandeDemais(campo, QStringLiteral("Configurações"), texto);
    return TKdConfig::ValorGrandeDemais(campo, QStringLiteral("Configurações"), texto);
}

TFormConfig::TFormConfig(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormConfig"));
    resize(800, 560);

    DBGridConfig = new QTableView(this);
    DBGridConfig->setObjectName(QStringLiteral("DBGridConfig"));
    DBGridConfig->setGeometry(8, 8, 784, 400);
    m_filtro = new TFiltroConfig(this);
    // The grid works on the filter's rows, whose numbers differ from BufConfig's as soon as a
    // search hides something; positions must be mapped between the two.
    m_filtro->setSourceModel(&BufConfig);
    DBGridConfig->setModel(m_filtro);

    EditValor = new QLineEdit(this);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    EditValor->setGeometry(8, 416, 520, 28);
    CheckBoxValor = new QCheckBox(QStringLiteral("Desmarcado"), this);
    CheckBoxValor->setObjectName(QStringLiteral("CheckBoxValor"));
    dtpValor = new QDateEdit(this);
    dtpValor->setObjectName(QStringLiteral("dtpValor"));
    DataPorExtenso(dtpValor);
    dtpValor->setCalendarPopup(true);
    DataOpcional(dtpValor);

    btnEditar = new QPushButton(QStringLiteral("Editar"), this);
    btnEditar->setObjectName(QStringLiteral("btnEditar"));
    btnEditar->setGeometry(536, 416, 80, 28);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setGeometry(624, 416, 80, 28);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setGeometry(712, 416, 80, 28);

    GroupBoxBusca = new QGroupBox(QStringLiteral("Busca"), this);
    GroupBoxBusca->setObjectName(QStringLiteral("GroupBoxBusca"));
    GroupBoxBusca->setGeometry(8, 452, 520, 60);
    EditBusca = new QLineEdit(GroupBoxBusca);
    EditBusca->setObjectName(QStringLiteral("EditBusca"));
    EditBusca->setGeometry(8, 24, 504, 26);
    LabelQTDReg = new QLabel(QStringLiteral("0 configurações encontradas"), this);
    LabelQTDReg->setObjectName(QStringLiteral("LabelQTDReg"));
    LabelQTDReg->setGeometry(536, 476, 256, 22);
    LabelQTDReg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    AplicarPadroes();
    setWindowTitle(QStringLiteral("Configurações"));
    DefinirCaixa(EditValor, TCaixa::Normal);
    // The box takes what the save takes for the row chosen, and says so where the user types.
    LimitarPorRegra(EditValor, [this](const QString& texto) {
        return RecusaValor(valorAtual(QStringLiteral("CAMPO")), valorAtual(QStringLiteral("LOCAL")), texto);
    });
    // The three editors share one place; only one shows at a time.
    CheckBoxValor->setGeometry(EditValor->geometry());
    dtpValor->setGeometry(EditValor->geometry());

    // The selection model comes with setModel, so this connection has to follow it; setting
    // another model later would leave it attached to the old one.
    connect(DBGridConfig->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { linhaAtual(); });
    connect(DBGridConfig, &QTableView::doubleClicked, this, [this] {
        if (btnEditar->isEnabled())
            btnEditarClick();
    });
    connect(btnEditar, &QPushButton::clicked, this, &TFormConfig::btnEditarClick);
    // The button is passed on explicitly because btnSalvarClick tells a save from a cancel by its
    // sender.
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(btnSalvar); });
    LigarCancelar(btnCancelar, [this] { btnSalvarClick(btnCancelar); });
    connect(CheckBoxValor, &QCheckBox::stateChanged, this, &TFormConfig::CheckBoxValorChange);
    connect(EditBusca, &QLineEdit::textChanged, this, &TFormConfig::EditBuscaChange);

    // Running the cancel path gives the window its starting state: the list loaded, the editors
    // locked and the search empty. Nothing is written, since the sender isn't btnSalvar.
    btnSalvarClick(btnCancelar);
    // Set once the columns exist: 30, 60 and 10 per cent of the grid less its margins.
    const int largura = DBGridConfig->width() - 40;
    // With the 784-pixel grid, 744 remain after the margin, giving columns of 223, 446 and 74.
    DBGridConfig->horizontalHeader()->resizeSection(0, int(largura * 0.3));
    DBGridConfig->horizontalHeader()->resizeSection(1, int(largura * 0.6));
    DBGridConfig->horizontalHeader()->resizeSection(2, int(largura * 0.1));
}

// Reads the buffer's current record, not the grid's selection, so it is right only while
// linhaAtual keeps the two together. An empty list gives an empty text.
QString TFormConfig::valorAtual(const QString& campo) const {
    return BufConfig.IsEmpty() ? QString() : BufConfig.FieldByName(campo).AsString();
}

void TFormConfig::linhaAtual() {
    // Only a setting the user sees chosen is shown and edited: the search hiding it leaves none.
    const int linha = LinhaEscolhida(DBGridConfig);
    btnEditar->setEnabled(linha >= 0 && EditBusca->isEnabled());
    // With no row chosen, an empty text box stands in for the editors. The echo mode is reset
    // because the last row shown may have been a secret.
    if (linha < 0) {
        CheckBoxValor->hide();
        dtpValor->hide();
        EditValor->setEchoMode(QLineEdit::Normal);
        EditValor->clear();
        EditValor->show();
        return;
    }
    // Record numbers start at 1 and rows at 0, so row 4 is record 5. The move must come before the
    // editors are filled, as they read the current record.
    BufConfig.SetRecNo(linha + 1);
    DataSourceConfigDataChange();
}

// Searches only the rows the filter lets through, so a key hidden by the current search gives
// false. The match is exact, case included.
bool TFormConfig::SelecionarCampo(const QString& campo) {
    for (int i = 0; i < m_filtro->rowCount(); ++i) {
        const QModelIndex indice = m_filtro->index(i, 0);
        if (indice.data().toString() == campo) {
            DBGridConfig->setCurrentIndex(indice);
            // Called directly because choosing the row already selected raises no selection
            // signal.
            linhaAtual();
            return true;
        }
    }
    return false;
}

// Leaves exactly one editor showing. That matters beyond looks: btnSalvarClick works out from the
// visible editor which one holds the new value.
void TFormConfig::DataSourceConfigDataChange() {
    const QString valor = valorAtual(QStringLiteral("VALOR"));
    EditValor->hide();
    CheckBoxValor->hide();
    dtpValor->hide();
    EditValor->setEchoMode(QLineEdit::Normal);
    EditValor->setPlaceholderText(QString());
    if (EhSegredo(valorAtual(QStringLiteral("CAMPO")), valorAtual(QStringLiteral("LOCAL")))) {
        EditValor->setEchoMode(QLineEdit::Password);
        const std::optional<QString> claro = Decifrar(valor);
        // An unreadable secret leaves the box empty with a hint in its place, so the stored cipher
        // text is never taken for a password.
        EditValor->setText(claro.value_or(QString()));
        EditValor->setPlaceholderText(claro ? QString() : QStringLiteral("Gravado por outro terminal"));
        EditValor->show();
        return;
    }
    switch (FormaValor(valor)) {
    case TForma::Data:
        dtpValor->setDate(LerData(valor));
        dtpValor->show();
        break;
    case TForma::Booleano:
        // setChecked raises no signal when the state stays the same, so the caption is refreshed
        // by a direct call.
        CheckBoxValor->setChecked(conversao::TextoParaBool(valor));
        CheckBoxValorChange();
        CheckBoxValor->show();
        break;
    case TForma::Moeda:
        EditValor->setText(TKdBase::FormatarValorTexto(valor, 2, false));
        EditValor->show();
        break;
    case TForma::Inteiro:
    case TForma::Texto:
        EditValor->setText(valor);
        EditValor->show();
        break;
    }
}

// The grid and search are locked because the save takes its key and place from the current record,
// which must not move while a value is being typed. All three editors are enabled, though only one
// is visible.
void TFormConfig::btnEditarClick() {
    if (LinhaEscolhida(DBGridConfig) < 0)
        return;
    DBGridConfig->setEnabled(false);
    EditBusca->setEnabled(false);
    btnEditar->setEnabled(false);
    EditValor->setEnabled(true);
    CheckBoxValor->setEnabled(true);
    dtpValor->setEnabled(true);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    GuardarEstadoCampos();
}

void TFormConfig::btnSalvarClick(QObject* sender) {
    // Taken before anything else, since the reload at the end refills the buffer and needs this
    // key to return to the same setting.
    const QString chave = valorAtual(QStringLiteral("CAMPO"));
    if (sender == btnSalvar && !BufConfig.IsEmpty()) {
        QString local = valorAtual(QStringLiteral("LOCAL"));
        const bool segredo = EhSegredo(chave, local);
        // isVisibleTo asks whether the editor would show inside this window, so the answer holds
        // even while the window itself is hidden.
        const bool data = dtpValor->isVisibleTo(this);
        const bool marcado = CheckBoxValor->isVisibleTo(this);
        QString texto = TKdBase::Aparar33(EditValor->text());
        if (segredo) {
            // Registered before any later step can fail and put the typed secret in the error log.
            // The size is then checked on the clear text, before encryption, and a refusal returns
            // with editing still open.
            TKdBase::RegistrarSegredo(texto);
            if (const QString recusa = RecusaValor(chave, local, texto); !recusa.isEmpty()) {
                TKdBase::MostrarAviso(recusa);
                EditValor->setFocus();
                return;
            }
            texto = Encripta(texto);
        }
        // A secret another terminal wrote under its key is replaced only when the user says so.
        const bool alheio = segredo && !Decifrar(valorAtual(QStringLiteral("VALOR")));
        // A blank box keeps the other terminal's secret without asking; otherwise the user's
        // answer decides. Clearing the place makes both write branches below fail to match.
        if (alheio && (EditValor->text().trimmed().isEmpty() ||
                       !TKdBase::Confirmar(TKdConfig::MensagemSegredoIlegivel(chave) +
                                           QStringLiteral("\rSubstituir pelo valor digitado?")))) {
            texto.clear();
            local.clear(); // nothing is written
        }
        // The box's minimum date stands for no date and is saved as an empty text.
        const QString textoData =
            dtpValor->date() == dtpValor->minimumDate() ? QString() : dtpValor->date().toString(kFormatoData);
        // The visible check box wins, then the date box, then the text. A place that matches
        // neither branch is not written.
        if (local == QLatin1String("DB")) {
            const QString valor =
                marcado ? conversao::BoolParaTexto(CheckBoxValor->isChecked()) : (data ? textoData : texto);
            Config->GravarConfig(chave, valor);
            // A certificate password typed here belongs to the certificate chosen now, as one typed in
            // "Configurações Fiscais" does.
            if (segredo && !texto.isEmpty() && chave.trimmed().toUpper() == QLatin1String("NF_CERT_SENHA"))
                Config->GravarConfig(QStringLiteral("NF_CERT_SENHA_DONO"),
                                     Config->CertificadoEscolhidoParaSenha());
        } else if (local == QLatin1String(TKdConfig::kSecao) || local == QLatin1String(TConfig::kFiscal)) {
            TIniFile ini(QString::fromLatin1(TKdConfig::kArquivo));
            if (marcado)
                ini.WriteBool(local, chave, CheckBoxValor->isChecked());
            else
                ini.WriteString(local, chave, data ? textoData : texto);
        }
    }
    // Save and cancel share everything from here on.
    DBGridConfig->setEnabled(true);
    EditValor->setEnabled(false);
    EditBusca->setEnabled(true);
    EditBusca->clear();
    // Clearing an already empty box raises no signal, so the filter is refreshed directly. The
    // search box must be enabled by now, or the edit button would stay off.
    EditBuscaChange();
    CheckBoxValor->setEnabled(false);
    dtpValor->setEnabled(false);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    SoltarEstadoCampos();
    // Comes after the search is cleared, so the setting just edited can't be hidden when its row
    // is looked up.
    sairEdicao(chave);
}

void TFormConfig::sairEdicao(const QString& chave) {
    const int n = Config->ListarConfiguracoes(BufConfig, chave);
    // Kept before filtering, which can change the selection and so move the current record; it is
    // put back below. Record 12 is source row 11, then mapped to its row in the grid.
    const int atual = BufConfig.RecNo();
    EditBuscaChange();
    if (atual > 0) {
        const QModelIndex indice = m_filtro->mapFromSource(BufConfig.index(atual - 1, 0));
        DBGridConfig->setCurrentIndex(indice);
        BufConfig.SetRecNo(atual);
    }
    // Refills the editor from the reloaded record even if the selection didn't change, which is
    // how a cancel discards what was typed.
    linhaAtual();
    LabelQTDReg->setText(QString::number(n) + QStringLiteral(" configurações encontradas"));
}

void TFormConfig::CheckBoxValorChange() {
    CheckBoxValor->setText(CheckBoxValor->isChecked() ? QStringLiteral("Marcado")
                                                      : QStringLiteral("Desmarcado"));
}

// A search with no characters left after trimming shows the whole list. The edit button is worked
// out again because filtering may have hidden the chosen row.
void TFormConfig::EditBuscaChange() {
    const QString busca = TKdBase::Aparar33(EditBusca->text());
    FiltrarGrade(DBGridConfig,
                 [&] { m_filtro->DefinirBusca(TKdBase::ContarCaracteres(busca) > 0 ? busca : QString()); });
    const int n = QtdRegistros();
    btnEditar->setEnabled(LinhaEscolhida(DBGridConfig) >= 0 && EditBusca->isEnabled());
    LabelQTDReg->setText(QString::number(n) + QStringLiteral(" configurações encontradas"));
}

// Counts the rows that pass the search, not all the settings loaded.
int TFormConfig::QtdRegistros() const {
    return m_filtro->rowCount();
}
