/*
 * Builds the three ICMS dialogs from one table of fields: each derived constructor pairs its edits
 * with columns of TCTE, and the base class creates, loads, saves and clears them by walking that
 * table. Activation loads the row of ID_CTE, so the id has to be set before then. Closing saves
 * through closeEvent or done, and m_gravado keeps one closing from writing twice.
 */
#include "fiscal/transport/ui/cte_editor/UnitCTE_ICMS.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/ArredondamentoEscrito.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Text that LerMoeda refuses counts as 0, so neither a save nor a calculation stops on it.
Currency lerValor(const QLineEdit* e) {
    Currency v;
    return janelas::LerMoeda(e->text(), v) ? v : Currency();
}

QString texto(Currency v) {
    return TKdBase::FormatarValor(2, false, v);
}

} // namespace

// The table holds the addresses of the edit pointers, taken before any edit exists; the loop below
// fills them in. Edits absent from the table stay null, as EditVCRED does in ICMS 00.
TFormCTE_ICMS::TFormCTE_ICMS(QWidget* parent, const QString& nome, const QString& titulo,
                             const QList<TCampoICMS>& campos)
    : TKdPadrao(parent), m_campos(campos) {
    setObjectName(nome);
    int y = 8;
    for (const TCampoICMS& c : m_campos) {
        *c.edit = janelas::Edit(this, QString::fromUtf8(c.titulo), QString::fromLatin1(c.nome), 8, y, 220);
        y += 54;
    }
    btnCalculaICMS = Botao(this, QStringLiteral("Calcular"), QStringLiteral("btnCalculaICMS"), 236, 28, 100);
    btnLimpaICMS = Botao(this, QStringLiteral("Limpar"), QStringLiteral("btnLimpaICMS"), 236, 62, 100);
    // Three fields leave y at 8 + 3 x 54 = 170, a height of 178; five give 286.
    resize(344, y + 8);
    AplicarPadroes();
    for (const TCampoICMS& c : m_campos) {
        VincularCampo(*c.edit, TCampo::Valor);
        LimitarPelaTabela(QStringLiteral("CTE_ICMS"), {*c.edit});
        (*c.edit)->setText(QStringLiteral("0,00"));
    }
    setWindowTitle(titulo);
    connect(btnCalculaICMS, &QPushButton::clicked, this, [this] { btnCalculaICMSClick(); });
    connect(btnLimpaICMS, &QPushButton::clicked, this, [this] { btnLimpaICMSClick(); });
}

void TFormCTE_ICMS::Carregar() {
    TCTE e;
    e.ID_CTE = ID_CTE;
    e.CarregarICMS();
    for (const TCampoICMS& c : m_campos)
        (*c.edit)->setText(texto(e.*c.coluna));
    // Loading arms the save again: the next closing writes the row even if nothing was edited.
    m_gravado = false;
}

void TFormCTE_ICMS::Gravar() {
    TCTE e;
    e.ID_CTE = ID_CTE;
    for (const TCampoICMS& c : m_campos)
        e.*c.coluna = lerValor(*c.edit);
    e.SalvarICMS();
    // Set after SalvarICMS returns, so if it throws, the next closing tries again.
    m_gravado = true;
}

void TFormCTE_ICMS::btnCalculaICMSClick() {
    Currency base = lerValor(EditVBC);
    // A base of 0, typed or unreadable, counts as not given. For example, a base of 150,55 at
    // 12,00 gives 18,066, shown as 18,07.
    if (base == Currency()) {
        base = VBC;
        EditVBC->setText(texto(base));
    }
    // The rate of the base computed exactly and rounded once, as it is stored and sent.
    const Currency icms = ProdutoComoEscrito(lerValor(EditPICMS), base, 2, 100);
    EditVICMS->setText(texto(icms));
}

// Only the screen is cleared here; the zeros reach the stored row when the dialog closes.
void TFormCTE_ICMS::btnLimpaICMSClick() {
    for (const TCampoICMS& c : m_campos)
        (*c.edit)->setText(QStringLiteral("0,00"));
}

// Saves before the base class handles the event, since done may run for the same closing;
// whichever comes second finds m_gravado set.
void TFormCTE_ICMS::closeEvent(QCloseEvent* e) {
    if (!m_gravado)
        Gravar();
    TKdPadrao::closeEvent(e);
}

// Covers closings that come with a result code; the row is written before a modal caller resumes.
void TFormCTE_ICMS::done(int resultado) {
    if (!m_gravado)
        Gravar();
    TKdPadrao::done(resultado);
}

// Entries appear top to bottom in this order. The calculation uses EditVBC, EditPICMS and
// EditVICMS in every dialog, so each table must contain them.
TFormCTE_ICMS_000::TFormCTE_ICMS_000(QWidget* parent)
    : TFormCTE_ICMS(parent, QStringLiteral("FormCTE_ICMS_000"), QStringLiteral("ICMS 00"),
                    {{&EditVBC, "EditVBC", "Base de Cálculo", &TCTE::VBC},
                     {&EditPICMS, "EditPICMS", "Alíquota ICMS", &TCTE::PICMS},
                     {&EditVICMS, "EditVICMS", "Valor ICMS", &TCTE::VICMS}}) {}

TFormCTE_ICMS_090::TFormCTE_ICMS_090(QWidget* parent)
    : TFormCTE_ICMS(parent, QStringLiteral("FormCTE_ICMS_090"), QStringLiteral("ICMS 90"),
                    {{&EditPREDBC, "EditPREDBC", "% Redução da Base", &TCTE::PREDBC},
                     {&EditVBC, "EditVBC", "Base de Cálculo", &TCTE::VBC},
                     {&EditPICMS, "EditPICMS", "Alíquota ICMS", &TCTE::PICMS},
                     {&EditVICMS, "EditVICMS", "Valor ICMS", &TCTE::VICMS},
                     {&EditVCRED, "EditVCRED", "Valor do Crédito", &TCTE::VCRED}}) {}

// Its calculate and clear buttons act as its twins' do, over its own fields; it has no default base.
TFormCTE_ICMS_OUT::TFormCTE_ICMS_OUT(QWidget* parent)
    : TFormCTE_ICMS(parent, QStringLiteral("FormCTE_ICMS_OUT"), QStringLiteral("ICMS Outra UF"),
                    {{&EditPREDBC, "EditPREDBC", "% Redução da Base", &TCTE::PREDBCOUTRAUF},
                     {&EditVBC, "EditVBC", "Base de Cálculo", &TCTE::VBCOUTRAUF},
                     {&EditPICMS, "EditPICMS", "Alíquota ICMS", &TCTE::PICMSOUTRAUF},
                     {&EditVICMS, "EditVICMS", "Valor ICMS", &TCTE::VICMSOUTRAUF}}) {}
